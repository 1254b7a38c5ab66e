#pragma once

#include <unordered_map>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles/ConstantBufferSetGLES.h"
#include "Runtime/GfxDevice/opengles/ContextMapGLES.h"
#include "Runtime/GfxDevice/opengles/GLWrapperGLES.h"

// The OpenGL ES device: always driven directly on the thread that owns its
// master context. This holds its foundation (context, GL layer, capabilities,
// textures and samplers); render targets, buffers, programs and draws build
// on it.
class GfxDeviceGLES : public GfxThreadableDevice
{
public:
    GfxDeviceGLES();
    ~GfxDeviceGLES() override;

    // Creates the master context at 'level' and fills the capabilities.
    virtual bool Init(int level);

    int GetNativeRenderingContext() override { return m_Level; }
    void Clear(int clearFlags, const float color[4], float depth, int stencil) override;
    const DeviceBlendState* CreateBlendState(const GfxBlendState&) override { return nullptr; }
    const DeviceDepthState* CreateDepthState(const GfxDepthState&) override { return nullptr; }
    const DeviceStencilState* CreateStencilState(const GfxStencilState&) override { return nullptr; }
    const DeviceRasterState* CreateRasterState(const GfxRasterState&) override { return nullptr; }
    void SetBlendState(const DeviceBlendState*) override {}
    void SetRasterState(const DeviceRasterState*) override {}
    void SetDepthState(const DeviceDepthState*) override {}
    void SetStencilState(const DeviceStencilState*, int) override {}
    void SetSRGBWrite(bool enable) override { m_SRGBWrite = enable; }
    bool GetSRGBWrite() override { return m_SRGBWrite; }
    void SetUserBackfaceMode(bool enable) override { m_UserBackfaceMode = enable; }
    void SetForceCullMode(int cullMode) override { m_ForceCullMode = cullMode; }
    void SetWireframe(bool wire) override { m_Wireframe = wire; }
    bool GetWireframe() const override { return m_Wireframe; }
    void SetNegativeScale(bool negative) override { m_NegativeScale = negative; }
    void SetViewport(const GfxRect& rect) override;
    GfxRect GetViewport() const override { return m_Viewport; }
    void SetScissorRect(const GfxRect& rect) override;
    void DisableScissor() override;
    bool IsScissorEnabled() const override { return m_ScissorEnabled; }
    GfxRect GetScissorRect() const override { return m_Scissor; }
    void SetTextures(int shaderType, int count, const GfxTextureParam* textures) override {}
    void SetTextureParams(TextureID texture, TextureDimension texDim, TextureFilterMode filter, TextureWrapMode wrap,
                          int anisoLevel, float mipBias, bool hasMipMap, int colorSpace,
                          int shadowSamplingMode) override;
    void SetShaderPropertiesShared(const ShaderPropertySheet*) override {}
    bool IsShaderActive(int shaderType) const override { return m_GL.GetCurrentProgram() != 0; }
    void DestroySubProgram(SubProgram*) override {}
    void SetShadersThreadable(GpuProgram* const[6], const GpuProgramParameters* const[6],
                              const UInt8* const[6]) override
    {
    }
    GfxBuffer* CreateBuffer(const GfxBufferDesc& desc, const void* initialData, UInt32 flags) override;
    void UpdateBuffer(GfxBuffer*, const void*, UInt32) override {}
    void* BeginBufferWrite(GfxBuffer*, size_t, size_t) override { return nullptr; }
    void EndBufferWrite(GfxBuffer*, size_t) override {}
    void DeleteBuffer(GfxBuffer* buffer) override;
    void ResolveColorSurface(RenderSurfaceHandle, RenderSurfaceHandle) override {}
    void DiscardContents(RenderSurfaceHandle&) override {}
    RenderSurfaceHandle GetActiveRenderColorSurface(int index) const override;
    RenderSurfaceHandle GetActiveRenderDepthSurface() const override { return m_BackBufferDepth; }
    int GetActiveRenderTargetCount() const override { return 1; }
    int RenderSurfaceStructMemorySize(bool) override { return sizeof(RenderSurfaceBase) + 16; }
    bool CreateColorRenderSurfacePlatform(RenderSurfaceBase*, RenderTextureFormat) override { return false; }
    bool CreateDepthRenderSurfacePlatform(RenderSurfaceBase*, DepthBufferFormat) override { return false; }
    void DestroyRenderSurfacePlatform(RenderSurfaceBase*) override {}
    void UploadTexture2D(TextureID texture, TextureDimension dim, const UInt8* data, int dataSize, int width,
                         int height, TextureFormat format, int mipCount, UInt32 uploadFlags, int extra,
                         int colorSpace) override;
    void UploadTextureSubData2D(TextureID texture, const UInt8* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, TextureFormat format, int colorSpace) override;
    void UploadTextureCube(TextureID, const UInt8*, int, int, int, TextureFormat, int, UInt32, int) override {}
    void UploadTexture3D(TextureID, const UInt8*, int, int, int, int, TextureFormat, int, UInt32) override {}
    void DeleteTexture(TextureID texture) override;
    bool IsValidState() override { return true; }
    void BeginFrame() override { m_InsideFrame = true; }
    void EndFrame() override;
    void PresentFrame() override;
    bool IsValidFrameState() override { return true; }
    void FinishRendering() override { m_GL.Submit(1); }
    bool CaptureScreenshot(int x, int y, int width, int height, UInt8* rgba32) override;
    bool ReadbackImage(ImageReference&, int, int, int, int, int, int) override { return false; }
    void GrabIntoRenderTexture(RenderSurfaceHandle, RenderSurfaceHandle, int, int, int, int) override {}
    void BeforeDrawCall() override {}
    void OnDeviceCreated() override {}
    void AcquireThreadOwnership() override;
    void ReleaseThreadOwnership() override;
    void BeginPluginEvent() override;
    void EndPluginEvent() override;
    void SetTextureName(TextureID texture, const char* name) override;
    DynamicVBO* CreateDynamicVBO() override { return nullptr; }
    void SetRenderTargetsImpl(const GfxRenderTargetSetup&) override {}

    // The GL texture name of an engine texture, 0 when none.
    UInt32 GetGLTexture(TextureID texture) const;
    // Makes a program current with its tessellation and clip-plane state.
    void SetProgramState(UInt32 program, bool hasTessellation, int patchVertices, UInt32 clipPlanes);
    // Set when the transform-related bindings (program, element buffer) changed.
    bool IsTransformDirty() const { return m_TransformDirty != 0; }
    void ClearTransformDirty() { m_TransformDirty = 0; }

    // Binds a texture for sampling on a unit through the device-level cache.
    void BindTextureState(UInt32 name, UInt32 target, int unit, int samplerKind);

    GLWrapperGLES& GetGL() { return m_GL; }
    ConstantBufferSetGLES& GetConstantBuffers() { return m_ConstantBuffers; }
    ContextMapGLES& GetContextMap() { return m_Contexts; }
    int GetLevel() const { return m_Level; }

private:
    struct TextureRecord
    {
        UInt32 name;
        UInt32 target;
    };
    struct UnitState
    {
        UInt32 name = kGLInvalidName;
        int samplerKind = 4;
        UInt32 target = 0;
    };

    GLWrapperGLES m_GL;
    ContextMapGLES m_Contexts;
    int m_Level = 0;
    bool m_SRGBWrite = false;
    bool m_Wireframe = false;
    bool m_NegativeScale = false;
    bool m_ScissorEnabled = false;
    GfxRect m_Viewport;
    GfxRect m_Scissor;
    std::unordered_map<UInt32, TextureRecord> m_Textures;
    UnitState m_Units[GLWrapperGLES::kMaxTextureUnits];
    int m_ActiveUnit = -1;
    int m_HighestUnit = 0;
    UInt32 m_DefaultSamplers[4] = {0, 0, 0, 0};
    UInt8 m_TransformDirty = 0;
    ConstantBufferSetGLES m_ConstantBuffers;
};

// Makes and initialises the OpenGL ES device; null when start-up fails.
GfxDeviceGLES* CreateGfxDeviceGLES();
