#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"

#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/DataBufferPoolGLES.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace
{
// Format-table row of an uncompressed colour texture format; compressed
// uploads come with the texture records of the surface layer.
int RowForTextureFormat(const EnumTablesGLES& tables, TextureFormat format, int colorSpace)
{
    const int row = tables.GetTextureFormatRow(format, colorSpace == 1 && GetGraphicsCaps().supportsSRGB);
    const GLFormatDesc& desc = tables.GetFormatDesc(row);
    if (desc.flags & (kGLFormatCompressed | kGLFormatDepth | kGLFormatStencil) || desc.bytes == 0)
        return kGLFormatNone;
    return row;
}

class GfxBufferGLES : public GfxBuffer
{
public:
    explicit GfxBufferGLES(const GfxBufferDesc& desc) : GfxBuffer(desc) {}
    UInt32 name = 0;
};
} // namespace

GfxDeviceGLES::GfxDeviceGLES() : GfxThreadableDevice(kMemGfxDevice) {}

GfxDeviceGLES::~GfxDeviceGLES()
{
    if (m_Initialized)
    {
        GetGfxShellServices().makeMasterContextCurrent();
        for (auto& entry : m_Textures)
            m_GL.DeleteTexture(entry.second.name);
        for (UInt32& sampler : m_DefaultSamplers)
            m_GL.DeleteSampler(sampler);
        GetGlobalCallbacks().gfxDeviceEvent.Invoke(1);
    }
    ReleaseSharedResources();
    // Pooled buffers go while the wrapper and its context still exist.
    m_ConstantBuffers.Destroy();
    DataBufferPoolGLES::Destroy();
    m_Contexts.DestroyAll();
    if (m_Initialized)
        GetGfxShellServices().releaseMasterContext();
}

void GfxDeviceGLES::EndFrame()
{
    DataBufferPoolGLES::Get().OnFrameEnd();
    m_InsideFrame = false;
}

bool GfxDeviceGLES::Init(int level)
{
    GfxShellServices& shell = GetGfxShellServices();
    if (!shell.createMasterGraphicsContext(level == kGLLevelES20 ? 2 : 3))
        return false;
    m_GL.SetTransformDirtyFlag(&m_TransformDirty);
    m_GL.Init(&m_Contexts, level);
    m_Level = GetGraphicsCaps().gles.level;
    m_Renderer = m_Level == kGLLevelES20     ? kGfxRendererOpenGLES20
                 : IsGLLevelDesktop(m_Level) ? kGfxRendererOpenGLCore
                                             : kGfxRendererOpenGLES3x;
    m_MaxBufferedFrames = 1;
    m_Contexts.MakeCurrent(m_GL, ContextMapGLES::kMasterContext);
    m_Initialized = true;
    GetGlobalCallbacks().gfxDeviceEvent.Invoke(0);
    return true;
}

void GfxDeviceGLES::Clear(int clearFlags, const float color[4], float depth, int stencil)
{
    UInt32 flags = 0;
    if (clearFlags & 1)
        flags |= GL_COLOR_BUFFER_BIT;
    if (clearFlags & 2)
        flags |= GL_DEPTH_BUFFER_BIT;
    if (clearFlags & 4)
        flags |= GL_STENCIL_BUFFER_BIT;
    m_GL.Clear(flags, color, false, depth, stencil);
}

void GfxDeviceGLES::SetViewport(const GfxRect& rect)
{
    m_Viewport = rect;
    m_GL.gl.glViewport(rect.x, rect.y, rect.width, rect.height);
}

void GfxDeviceGLES::SetScissorRect(const GfxRect& rect)
{
    m_Scissor = rect;
    m_ScissorEnabled = true;
    m_GL.gl.glScissor(rect.x, rect.y, rect.width, rect.height);
    m_GL.Enable(kGLCapScissorTest);
}

void GfxDeviceGLES::DisableScissor()
{
    m_ScissorEnabled = false;
    m_GL.Disable(kGLCapScissorTest);
}

GfxBuffer* GfxDeviceGLES::CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32)
{
    GfxBufferGLES* buffer = NewWithLabel<GfxBufferGLES>(kMemGfxDevice, desc);
    m_GL.gl.glGenBuffers(1, &buffer->name);
    const UInt32 target = m_GL.BindBuffer(buffer->name, kGLBufferArray);
    m_GL.gl.glBufferData(target, desc.size, initialData, GL_STATIC_DRAW);
    return buffer;
}

void GfxDeviceGLES::DeleteBuffer(GfxBuffer* buffer)
{
    if (!buffer)
        return;
    GfxBufferGLES* gles = static_cast<GfxBufferGLES*>(buffer);
    if (m_Initialized && gles->name)
        m_GL.gl.glDeleteBuffers(1, &gles->name);
    DeleteWithLabel(gles, kMemGfxDevice);
}

RenderSurfaceHandle GfxDeviceGLES::GetActiveRenderColorSurface(int index) const
{
    return index == 0 ? m_BackBufferColor : RenderSurfaceHandle();
}

UInt32 GfxDeviceGLES::GetGLTexture(TextureID texture) const
{
    auto found = m_Textures.find(texture.m_ID);
    return found == m_Textures.end() ? 0 : found->second.name;
}

void GfxDeviceGLES::UploadTexture2D(TextureID texture, TextureDimension dim, const UInt8* data, int dataSize, int width,
                                    int height, TextureFormat format, int mipCount, UInt32, int, int colorSpace)
{
    const int row = RowForTextureFormat(m_GL.GetEnumTables(), format, colorSpace);
    if (row == kGLFormatNone || width < 1 || height < 1 || mipCount < 1)
    {
        ErrorString("Texture upload with an unsupported format or size");
        return;
    }
    const GLFormatDesc& desc = m_GL.GetEnumTables().GetFormatDesc(row);
    // Every level must lie inside the data given.
    size_t needed = 0;
    for (int level = 0; level < mipCount; ++level)
        needed += size_t(std::max(1, width >> level)) * std::max(1, height >> level) * desc.bytes;
    if (!data || dataSize < 0 || size_t(dataSize) < needed)
    {
        ErrorString("Texture upload data is smaller than its size and format need");
        return;
    }
    const UInt32 target = m_GL.GetEnumTables().GetTarget(dim == kTexDimNone ? kTexDim2D : dim);
    TextureRecord& record = m_Textures[texture.m_ID];
    if (record.name)
        m_GL.DeleteTexture(record.name);
    record.target = target;
    record.name = m_GL.CreateTexture(target, row, mipCount, width, height, 1);
    const UInt8* level0 = data;
    for (int level = 0; level < mipCount; ++level)
    {
        const int w = std::max(1, width >> level), h = std::max(1, height >> level);
        const int size = w * h * desc.bytes;
        m_GL.UploadTexture(record.name, target, 0, row, level, w, h, 1, size, level0);
        level0 += size;
    }
    RegisterNativeTexture(texture, record.name, kTexDim2D);
}

void GfxDeviceGLES::UploadTextureSubData2D(TextureID texture, const UInt8* data, int dataSize, int mipLevel, int x,
                                           int y, int width, int height, TextureFormat format, int colorSpace)
{
    auto found = m_Textures.find(texture.m_ID);
    const int row = RowForTextureFormat(m_GL.GetEnumTables(), format, colorSpace);
    if (found == m_Textures.end() || row == kGLFormatNone || !data || width < 0 || height < 0 ||
        size_t(dataSize) < size_t(width) * height * m_GL.GetEnumTables().GetFormatDesc(row).bytes)
    {
        ErrorString("Texture sub-upload to an unknown texture or with too little data");
        return;
    }
    m_GL.UploadTextureSubData(found->second.name, found->second.target, row, mipLevel, x, y, 0, width, height, 1,
                              dataSize, data);
}

void GfxDeviceGLES::SetTextureParams(TextureID texture, TextureDimension, TextureFilterMode filter,
                                     TextureWrapMode wrap, int anisoLevel, float mipBias, bool hasMipMap, int,
                                     int shadowSamplingMode)
{
    auto found = m_Textures.find(texture.m_ID);
    if (found == m_Textures.end())
        return;
    if (m_GL.GetActiveUnit() < 0)
        m_GL.ActiveTexture(0);
    const UInt32 previous = m_GL.GetUnitTexture(m_GL.GetActiveUnit());
    m_GL.BindTextureOnActiveUnit(found->second.name, found->second.target);
    const TextureFilterMode effective = !hasMipMap && filter == kTexFilterTrilinear ? kTexFilterBilinear : filter;
    m_GL.SetSamplerParams(found->second.target, effective, wrap, anisoLevel, hasMipMap, shadowSamplingMode, mipBias, 0);
    m_GL.BindTextureOnActiveUnit(previous, found->second.target);
}

void GfxDeviceGLES::DeleteTexture(TextureID texture)
{
    auto found = m_Textures.find(texture.m_ID);
    if (found == m_Textures.end())
        return;
    const UInt32 name = found->second.name;
    for (UnitState& unit : m_Units)
        if (unit.name == name)
            unit = UnitState(); // the next bind of this unit is never skipped
    m_GL.DeleteTexture(found->second.name);
    m_Textures.erase(found);
    UnregisterNativeTexture(texture);
}

void GfxDeviceGLES::BindTextureState(UInt32 name, UInt32 target, int unit, int samplerKind)
{
    if (m_ActiveUnit != unit)
    {
        m_ActiveUnit = unit;
        m_GL.ActiveTexture(unit);
    }
    UnitState& state = m_Units[unit];
    if (samplerKind != state.samplerKind && GetGraphicsCaps().supportsComputeShaders)
    {
        UInt32 sampler = 0;
        if (samplerKind >= 0 && samplerKind < 4)
        {
            if (!m_DefaultSamplers[samplerKind])
                m_DefaultSamplers[samplerKind] =
                    m_GL.CreateSampler(samplerKind & 1 ? kTexFilterBilinear : kTexFilterNearest,
                                       samplerKind & 2 ? kTexWrapRepeat : kTexWrapClamp, 0);
            sampler = m_DefaultSamplers[samplerKind];
        }
        m_GL.BindSampler(unit, sampler);
        state.samplerKind = samplerKind;
    }
    if (unit >= m_HighestUnit)
        m_HighestUnit = unit + 1;
    else if (state.name == name)
        return;
    m_GL.BindTextureOnActiveUnit(name, target);
    state.name = name;
    state.target = target;
}

void GfxDeviceGLES::SetProgramState(UInt32 program, bool hasTessellation, int patchVertices, UInt32 clipPlanes)
{
    if (m_GL.GetCurrentProgram() != program)
        m_GL.UseProgram(program, hasTessellation);
    if (hasTessellation && GetGraphicsCaps().gles.hasTessellationShaders)
        m_GL.SetPatchVertices(patchVertices);
    m_GL.SetClipPlanes(clipPlanes);
    m_TransformDirty = 1;
}

void GfxDeviceGLES::PresentFrame()
{
    GetGfxShellServices().presentFrame();
}

bool GfxDeviceGLES::CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32)
{
    if (!rgba32 || width <= 0 || height <= 0)
        return false;
    m_GL.BindFramebuffer(1, PerContextName{0, m_GL.GetContext()});
    m_GL.gl.glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba32);
    return true;
}

void GfxDeviceGLES::AcquireThreadOwnership()
{
    GetGfxShellServices().makeMasterContextCurrent();
    m_Contexts.MakeCurrent(m_GL, ContextMapGLES::kMasterContext);
}

void GfxDeviceGLES::ReleaseThreadOwnership()
{
    GetGfxShellServices().clearCurrentContext();
}

void GfxDeviceGLES::BeginPluginEvent()
{
    m_GL.CheckGLError("OPENGL NATIVE PLUG-IN ERROR", __FILE__, __LINE__);
}

void GfxDeviceGLES::EndPluginEvent()
{
    m_GL.CheckGLError("OPENGL NATIVE PLUG-IN ERROR", __FILE__, __LINE__);
    m_Contexts.MakeCurrent(m_GL, ContextMapGLES::kMasterContext);
    InvalidateState();
}

void GfxDeviceGLES::SetTextureName(TextureID texture, const char* name)
{
    if (UInt32 gl = GetGLTexture(texture))
        m_GL.ObjectLabel(7, gl, name);
}

GfxDeviceGLES* CreateGfxDeviceGLES()
{
    GfxDeviceGLES* device = NewWithLabel<GfxDeviceGLES>(kMemGfxDevice);
    // ES 3.0 semantics, as on the devices this runs on.
    if (!device->Init(kGLLevelES30))
    {
        DeleteWithLabel(device, kMemGfxDevice);
        return nullptr;
    }
    return device;
}
