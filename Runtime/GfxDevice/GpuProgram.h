#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

// One compiled shader program of a back end; owned by its sub-program.
class GpuProgram
{
public:
    GpuProgram();
    virtual ~GpuProgram() {}
    virtual bool IsSupported() const { return m_NotSupported == 0; }

    // 1 vertex, 2 fragment, 6 one program for vertex and fragment (the
    // OpenGL ES device's); -1 until known.
    SInt32 m_Stage = -1;
    UInt8 m_NotSupported = 0;
    UInt8 m_Flag = 0;
    SInt32 m_One = 1;
    SInt32 m_MetadataWords[8];
    // Which back end's program class this is (6: GLSL program of the OpenGL
    // ES device), so a device can tell its own programs apart.
    SInt32 m_ImplementationKind = 0;
};

class GpuProgramParameters;

// The part of a shader's sub-program that program creation reads and fills.
// The shader runtime derives its variants from it; a device's
// DestroySubProgram deletes them once it no longer needs them.
struct SubProgram
{
    virtual ~SubProgram() {}
    const char* shaderName = nullptr;
    // Vertex channels the program reads, one bit per channel.
    UInt32 channelMask = 0;
    // Set by back ends whose programs reflect their own parameters: the
    // program's parameter block, which replaces the serialized one.
    const GpuProgramParameters* reflectedParameters = nullptr;
    // Set by back ends that reflect: the property name ids the program
    // reads, ascending.
    dynamic_array<SInt32> usedPropertyIDs = dynamic_array<SInt32>(kMemTempAlloc);
};

enum GpuProgramTypeCode
{
    kGpuProgramNone = 1,
    kGpuProgramGLFirst = 2,
    kGpuProgramGLLast = 8,
    kGpuProgramMetalVS = 23,
    kGpuProgramMetalFS = 24,
    kGpuProgramSkipped = 25
};

// Back ends make their programs through these; null when no back end of the
// kind is present.
typedef GpuProgram* (*GpuProgramFactory)(int programType, const core::string& source, void* metadata);
void SetGLSLGpuProgramFactory(GpuProgramFactory factory);
void SetMetalGpuProgramFactory(GpuProgramFactory factory);

// A program of 'programType' for a device with renderer code 'renderer'.
GpuProgram* CreateGpuProgramForRenderer(int renderer, int programType, const core::string& source, void* metadata);
// Whether the shader loader drops sub-programs of this type on the current device.
bool ShouldSkipGpuProgramType(int programType);
bool ShouldSkipGpuProgramType(int renderer, int programType);

// The text of every "#ifdef <keyword>" block of 'text'; 'rest' (optional)
// receives what lies outside them.
core::string ExtractShaderStageSource(const char* keyword, const core::string& text, core::string* rest);
