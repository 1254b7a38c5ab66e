#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

struct GraphicsCaps;

// A value the context cannot represent: sent to GL unchanged, which rejects it.
constexpr UInt32 kGLUnsupported = 0xBEEFBEEF;

enum GLEnableCap
{
    kGLCapBlend = 0,
    kGLCapCullFace = 1,
    kGLCapDebugOutput = 2,
    kGLCapDebugOutputSynchronous = 3,
    kGLCapDepthTest = 4,
    kGLCapDither = 5,
    kGLCapFramebufferSRGB = 6,
    kGLCapLineSmooth = 7,
    kGLCapMultisample = 8,
    kGLCapPolygonOffsetFill = 9,
    kGLCapPolygonOffsetLine = 10,
    kGLCapRasterizerDiscard = 11,
    kGLCapAlphaToCoverage = 12,
    kGLCapScissorTest = 13,
    kGLCapStencilTest = 14,
    kGLCapCubeMapSeamless = 15,
    kGLCapProgramPointSize = 16,
    kGLCapCount
};

enum GLBufferKind
{
    kGLBufferElementArray = 0,
    kGLBufferArray = 1,
    kGLBufferCopyWrite = 2,
    kGLBufferCopyRead = 3,
    kGLBufferDispatchIndirect = 4,
    kGLBufferDrawIndirect = 5,
    kGLBufferUniform = 6,
    kGLBufferTransformFeedback = 7,
    kGLBufferShaderStorage = 8,
    kGLBufferAtomicCounter = 9,
    kGLBufferKindCount
};

enum GLFormatFlags
{
    kGLFormatCompressed = 1,
    kGLFormatBlock4x4 = 2,
    kGLFormatStorage = 4,
    kGLFormatDepth = 8,
    kGLFormatStencil = 16,
    kGLFormatFloat = 32,
    kGLFormatHalf = 64,
    kGLFormatInteger = 128
};

struct GLFormatDesc
{
    UInt32 internalFormat;
    UInt32 externalFormat;
    UInt32 type;
    UInt32 flags;
    UInt32 swizzleRow;
    UInt32 bytes;
};

// Well-known rows of the format table.
enum GLFormat
{
    kGLFormatNone = 0,
    kGLFormatRGB8 = 1,
    kGLFormatSRGB8 = 2,
    kGLFormatRGBA8 = 3,
    kGLFormatSRGB8A8 = 4,
    kGLFormatRowCount = 84
};

// A blend description in GL terms.
struct BlendStateGLES
{
    GfxBlendState source;
    UInt16 values[8][6]; // source colour, destination colour, source alpha, destination alpha, colour op, alpha op
    UInt8 modes[8];      // 1 min/max, 2 advanced, 3 both
    UInt8 enabled;
};

// A stencil description in GL terms.
struct StencilStateGLES
{
    GfxStencilState source;
    UInt16 values[8]; // front function, pass, fail, depth-fail; then back
};

// Engine values translated to GL, built once per context level.
class EnumTablesGLES
{
public:
    void Init(const GraphicsCaps& caps, int level);

    int GetTextureFormatRow(int textureFormat, bool sRGB) const;
    // -1 when the format has no row.
    int GetRenderTextureFormatRow(int renderTextureFormat, bool sRGB) const;
    int GetDepthFormatRow(int kind) const;
    static int GetSRGBPartner(int row);
    const UInt32* GetSwizzle(int swizzleRow) const;
    bool IsDepthStencilFormat(int row) const
    {
        const UInt32 both = kGLFormatDepth | kGLFormatStencil;
        return (GetFormatDesc(row).flags & both) == both;
    }
    bool IsFloatFormat(int row) const { return GetFormatDesc(row).flags & (kGLFormatFloat | kGLFormatHalf); }
    bool IsIntegerFormat(int row) const { return GetFormatDesc(row).flags & kGLFormatInteger; }
    const GLFormatDesc& GetFormatDesc(int row) const
    {
        return m_Formats[row < 0 || row >= kGLFormatRowCount ? 0 : row];
    }
    UInt32 GetTarget(TextureDimension dim) const;
    TextureDimension GetDimensionForTarget(UInt32 target) const;
    UInt32 GetEnableCap(GLEnableCap cap) const { return m_EnableCaps[cap]; }
    UInt32 GetBufferTarget(GLBufferKind kind) const { return m_BufferTargets[kind]; }
    UInt32 GetLabelType(int kind) const;
    UInt32 GetFramebufferTarget(int which) const { return m_FramebufferTargets[which & 1]; }
    UInt32 GetPrimitive(GfxPrimitiveType type) const;
    UInt32 GetMinFilter(TextureFilterMode filter, bool hasMips) const;
    UInt32 GetMagFilter(TextureFilterMode filter) const;
    UInt32 GetWrap(TextureWrapMode wrap) const;
    UInt32 GetCompareFunction(int compare) const;
    UInt32 GetStencilOp(int op) const;
    UInt32 GetSRGBDecode(int skip) const;
    UInt32 GetBlendFactor(int factor) const;
    UInt32 GetBlendOp(int op) const;
    // The dimension a GLSL sampler type samples, -1 when none.
    int GetDimensionForSamplerType(UInt32 glType) const;
    // The row of a texture created outside the engine.
    int GetRowForInternalFormat(UInt32 glInternalFormat) const;

    BlendStateGLES TranslateBlendState(const GfxBlendState& desc) const;
    StencilStateGLES TranslateStencilState(const GfxStencilState& desc) const;

private:
    GLFormatDesc m_Formats[kGLFormatRowCount] = {};
    UInt32 m_Targets[8] = {};
    UInt32 m_EnableCaps[kGLCapCount] = {};
    UInt32 m_BufferTargets[kGLBufferKindCount] = {};
    UInt32 m_FramebufferTargets[2] = {};
};
