#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

// The description by which render textures are requested and pooled.
struct RenderTextureDesc
{
    int width = 256;
    int height = 256;
    int antiAliasing = 1;
    int volumeDepth = 1;
    int colorFormat = 0;
    int depthFormat = 2;
    int dimension = 2;
    int shadowSamplingMode = 2;
    int vrUsage = 0;
    UInt32 flags = 0x82;
};

// A texture whose pixels live only on the device: a description, and once
// created, a colour surface, a resolved colour surface for anti-aliased
// targets and a depth surface. A created render texture keeps its
// description until it is released.
class RenderTexture : public Texture
{
    REGISTER_CLASS(RenderTexture, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum CreationFlags : UInt32
    {
        kFlagMipMap = 0x1,
        kFlagGenerateMips = 0x2,
        kFlagSRGB = 0x4,
        kFlagEyeTexture = 0x8,
        kFlagRandomWrite = 0x10,
        kFlagCreatedFromScript = 0x20,
        kFlagAllowVerticalFlip = 0x80,
        kFlagNoResolvedSurface = 0x100,
        kFlagBindAADepth = 0x200
    };

    RenderTexture(MemoryLabel label, ObjectCreationMode mode);
    ~RenderTexture() override;

    static void InitializeClass() {}
    static void CleanupClass() {}

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CleanupBeforeDestroy() override;
    size_t GetExtraMemorySize() const override;

    // Texture
    void ApplySettings() override;
    int GetSamplerApplyMode() const override { return m_ShadowSamplingMode; }
    bool QueryFormatMode() const override { return m_ColorFormat == 1 || m_ColorFormat == 3; }
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetLayerCount() const override;
    int GetDimension() const override { return m_Dimension; }
    int GetRenderTargetValue() const override { return m_VRUsage; }
    void UnloadFromGpu(bool) override {}
    void UploadToGpu() override {}
    bool ExtractImage(ImageReference&, int, bool, int) const override { return false; }

    // Description; each setter refuses (with its message) on a created one.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetAntiAliasing(int samples);
    void SetVolumeDepth(int depth);
    void SetColorFormat(int format);
    void SetDepthFormat(int format);
    void SetDimension(int dimension);
    void SetMipMap(bool mipmap);
    void SetAutoGenerateMips(bool generate);
    void SetSRGBReadWrite(bool srgb);
    void SetVRUsage(int usage);
    void SetEnableRandomWrite(bool enable);
    void SetShadowSamplingMode(int mode);
    void SetRenderTextureDesc(const RenderTextureDesc& desc);
    RenderTextureDesc GetRenderTextureDesc() const;

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetAntiAliasing() const { return m_AntiAliasing; }
    int GetVolumeDepth() const { return m_VolumeDepth; }
    int GetColorFormat() const { return m_ColorFormat; }
    int GetDepthFormat() const { return m_DepthFormat; }
    UInt32 GetCreationFlags() const { return m_CreationFlags; }
    void SetCreationFlag(UInt32 flag, bool on)
    {
        m_CreationFlags = on ? (m_CreationFlags | flag) : (m_CreationFlags & ~flag);
    }
    bool GetMipMap() const { return (m_CreationFlags & kFlagMipMap) != 0; }
    bool GetSRGB() const { return (m_CreationFlags & kFlagSRGB) != 0; }
    bool IsCreated() const { return m_ColorHandle.IsValid() || m_DepthHandle.IsValid(); }
    RenderSurfaceHandle GetColorSurfaceHandle() const { return m_ColorHandle; }
    RenderSurfaceHandle GetResolvedColorSurfaceHandle() const { return m_ResolvedColorHandle; }
    RenderSurfaceHandle GetDepthSurfaceHandle() const { return m_DepthHandle; }
    TextureID GetSecondaryTextureID() const { return m_SecondaryTexID; }
    // Whether the depth surface is bound to the secondary texture id.
    bool IsSecondaryTextureIDUsed() const { return m_SecondaryTexIDUsed; }
    // Samples the surfaces were created with (1 until created).
    int GetCreatedSamples() const { return m_CreatedSamples; }

    // Creation and activation.
    bool Create();
    bool CreateWithSurfaces(RenderSurfaceHandle aliasColor, RenderSurfaceHandle aliasDepth);
    static RenderTexture* CreateIfNeeded(RenderTexture* texture);
    void DestroySurfaces();
    void Release();
    static void ReleaseAll();
    // Makes the back buffer active, then every created render texture anew.
    static void RecreateAll();
    // Has every device created from now on start with the back buffer as
    // its active target, and a re-created device reload the textures and
    // release the render textures.
    static void InstallBackBufferActivation();
    // Null selects the back buffer.
    static void SetActive(RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice, UInt32 flags);
    // Up to kMaxSupportedRenderTargets colour surfaces with one depth
    // surface, as SetActive binds one: the surfaces' one-shot load and store
    // actions, the binding flags, anti-aliased targets left resolved, the
    // viewport and the projection's flip from the first colour surface and
    // its render texture (textures[i] may be null, as for the back buffer).
    static void SetActiveMultiple(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                  RenderTexture* const* textures, int mipLevel, int cubeFace, int depthSlice,
                                  UInt32 flags);
    // SetActive's binding flags, for code that binds surfaces itself: 0x04
    // the colour contents and 0x08 the depth contents need not be loaded,
    // 0x02 resolves every anti-aliased target left, 0x10 and 0x20 pass as
    // they are; 0x01 (keep the viewport) is the caller's.
    static void TakeBindingFlags(GfxRenderTargetSetup& setup, UInt32 flags);
    static RenderTexture* FindByRenderSurface(RenderSurfaceBase* surface);
    // Resolves the anti-aliased render textures that the setup stops
    // rendering into (flag 0x20 skips it, 0x08 resolves every one).
    static void ResolveTargetsLeaving(const GfxRenderTargetSetup& setup);
    // Keeps the render-surface map pointing at the surface's render texture.
    static void RegisterSurfaceOwner(RenderSurfaceHandle handle, RenderTexture* owner);
    bool MipMapsAllowed(bool requested) const;
    bool NeedsFlippedProjection() const;
    void UpdateTexelSize(bool mipmaps);

    void DiscardContents(bool discardColor, bool discardDepth);
    void MarkRestoreExpected();
    void GenerateMips();
    void ResolveAntiAliasedSurface(RenderTexture* source);
    void ClampGrabRect(int& x, int& y, int& width, int& height) const;
    void GrabCurrentTarget(int x, int y, int width, int height);
    static void SetTexelSizeYSign(RenderTexture* texture, bool positive);
    static bool SupportsStencil(const RenderTexture* texture);

    // The render texture list, front to back (newest waking first).
    static const dynamic_array<RenderTexture*>& GetRenderTextureList();

private:
    void RefreshTexelSizeAndMips();
    bool RefuseWhenCreated(const char* message) const;
    void UnlinkFromList();

    int m_Width = 256;
    int m_Height = 256;
    int m_AntiAliasing = 1;
    int m_VolumeDepth = 1;
    int m_ColorFormat = 0;
    int m_DepthFormat = 2;
    int m_Dimension = 2;
    int m_ShadowSamplingMode = 2;
    int m_VRUsage = 0;
    UInt32 m_CreationFlags = 0x82;
    TextureID m_SecondaryTexID;
    RenderSurfaceHandle m_ColorHandle;
    RenderSurfaceHandle m_ResolvedColorHandle;
    RenderSurfaceHandle m_DepthHandle;
    SInt64 m_RegisteredMemorySize = 0;
    bool m_InList = false;
    bool m_SecondaryTexIDUsed = false;
    bool m_Memoryless = false;
    int m_CreatedSamples = 1;
};

// Bytes a render texture of that description takes (without samples).
SInt64 GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                  int dimension, bool mipmap);

// The render surface -> render texture map; lives with the graphics device.
void CreateRenderSurfaceMap();
void DestroyRenderSurfaceMap();

// What the render-target code asks of the camera currently rendering; none
// set means no camera renders. Pixel rectangles are whole pixels.
struct RenderTextureCameraQuery
{
    bool (*isRendering)() = nullptr;
    GfxRect (*screenViewport)() = nullptr;
    // The camera's normalised viewport rectangle (x, y, width, height).
    void (*normalizedViewport)(float out[4]) = nullptr;
    // Pixel size of the current camera, for temporary textures; false with
    // no current camera.
    bool (*pixelSize)(int& width, int& height) = nullptr;
    // A surface of the texture is about to be destroyed (colour, resolved
    // colour, depth, in that order): cameras drawing into it let go.
    void (*surfaceReleased)(RenderSurfaceBase* surface, RenderTexture* texture) = nullptr;
    // The texture is about to be destroyed: cameras targeting it go back to
    // the screen.
    void (*textureDestroyed)(RenderTexture* texture) = nullptr;
};
void SetRenderTextureCameraQuery(const RenderTextureCameraQuery& query);
const RenderTextureCameraQuery& GetRenderTextureCameraQuery();
