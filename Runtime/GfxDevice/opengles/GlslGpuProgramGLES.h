#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

class GfxDeviceGLES;
struct GLESCaps;

// One shader variant as a linked GL program: the text holds every stage in
// "#ifdef <STAGE>" blocks; each stage is patched for the driver, compiled,
// attributes are bound to fixed channels, and the program is reflected.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    enum
    {
        kImplementationKind = 6
    };
    // Stage slots: 1 vertex, 2 fragment, 3 geometry, 4 hull, 5 domain.
    enum Stage
    {
        kStageVertex = 1,
        kStageFragment = 2,
        kStageGeometry = 3,
        kStageHull = 4,
        kStageDomain = 5,
        kStageSlots = 6
    };

    GlslGpuProgramGLES(GfxDeviceGLES& device, int programType, const core::string& source, SubProgram* record);
    ~GlslGpuProgramGLES() override;

    GpuProgramParameters& GetParams() { return m_Params; }
    const GpuProgramParameters& GetParams() const { return m_Params; }
    UInt32 GetGLProgram() const { return m_Program; }
    bool HasStage(int stage) const { return stage > 0 && stage < kStageSlots && m_StagePresent[stage] != 0; }
    bool HasTessellation() const { return HasStage(kStageHull) || HasStage(kStageDomain); }
    int GetGeometryInputTopology() const { return m_GeometryInput; }
    int GetPatchSize() const { return m_PatchSize; }
    UInt32 GetClipPlaneMask() const { return m_ClipPlanes; }
    UInt32 GetChannelMask() const { return m_ChannelMask; }

    // Binds the program and uploads a prepared-values block; returns the
    // position after it.
    const UInt8* ApplyValues(const UInt8* data);
    // Gives a sub-program record what a made program tells its user: the
    // channels read, the reflected parameters and the properties used.
    void DescribeTo(SubProgram* record) const;

private:
    bool Create(const core::string& source);
    bool CompileAndLink(const core::string texts[kStageSlots]);
    void BindAttributes(const core::string& vertexText);
    // The steps of ApplyValues, each reading its block of the stream and
    // returning where the next one starts.
    const UInt8* ApplyValueBlock(const UInt8* data);
    const UInt8* UploadConstantBuffer(const GpuProgramParameters::ConstantBuffer& cb, const UInt8* data);
    const UInt8* ApplyBufferBlock(const UInt8* data);

    GfxDeviceGLES& m_Device;
    GpuProgramParameters m_Params;
    GpuProgramValueCache m_ValueCache;
    UInt32 m_Shaders[kStageSlots] = {0, 0, 0, 0, 0, 0};
    UInt8 m_StagePresent[kStageSlots] = {0, 0, 0, 0, 0, 0};
    UInt32 m_Program = 0;
    int m_GeometryInput = 0;
    int m_PatchSize = 0;
    UInt32 m_ClipPlanes = 0;
    UInt32 m_ChannelMask = 0;
};

// Source patching, exposed for tests.
// Length of the leading white space and "#version"/"#extension" lines.
size_t GetShaderHeaderLengthGLES(const core::string& text);
core::string InsertAdrenoDefineGLES(const core::string& text);
core::string PatchFragmentShaderGLES(const core::string& text, int level, const GLESCaps& caps, bool workaround);
core::string PatchVertexShaderGLES(const core::string& text, const GLESCaps& caps);
// Cuts a variant text into stage texts by slot (see GlslGpuProgramGLES::Stage).
void SplitShaderStagesGLES(const core::string& source, core::string texts[GlslGpuProgramGLES::kStageSlots]);

// Fills parameter tables from a linked program, which must be current.
void ReflectProgramGLES(GfxDeviceGLES& device, UInt32 program, GpuProgramParameters& params);

// Makes the device's GLSL programs (installed as the program factory).
GpuProgram* CreateGlslGpuProgramGLES(int programType, const core::string& source, void* record);
