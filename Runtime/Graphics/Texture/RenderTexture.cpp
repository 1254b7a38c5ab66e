/*
 * Keeps a render texture's settings apart from the device surfaces that carry them out. Setters
 * and loading fill plain fields; creation checks these against the device's abilities, makes a
 * colour, a depth and sometimes a resolve surface, and records who owns them in a shared surface
 * map. Activation creates a texture on demand, hands its surfaces to the device, resolves
 * multisampled targets that are being left and sets the viewport. Release goes back the other way:
 * it leaves the active target first, then unregisters and destroys. A shared list of loaded
 * textures serves releasing or recreating them together.
 */
#include "Runtime/Graphics/Texture/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/modules/IVRModule.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"

IMPLEMENT_REGISTER_CLASS(RenderTexture, 84, kClassFlagNone);

void CreateRenderSurfaceMap();

namespace render_texture
{
// Textures enter at the front in AwakeAfterLoad and leave through UnlinkFromList. The pointers do
// not own the textures, so a texture has to unlink itself before it goes away.
dynamic_array<RenderTexture*>* gList = nullptr;
// Maps a device surface back to the texture it belongs to. Creation adds the entries and
// DestroySurfaces erases them before the surfaces go, because a stale key could match a later
// surface at the same address.
std::unordered_map<RenderSurfaceBase*, RenderTexture*>* gSurfaceMap = nullptr;
RenderTextureCameraQuery gCameraQuery;

// A float rectangle in whole pixels as cameras round theirs: left and
// bottom to the nearest, right and top truncated after adding one half.
GfxRect WholePixels(float x, float y, float width, float height)
{
    // An edge that rounds to zero or below becomes 0, which keeps a negative float out of the
    // unsigned conversion. With x = 0.4 and width = 99.3, left is 0 and the right edge is
    // int(100.2) = 100, so the width is 100. Rounding edges instead of widths lets neighbouring
    // rectangles share a border.
    const auto edge = [](float v) { return v + 0.5f > 0.0f ? int(UInt32(v + 0.5f)) : 0; };
    const int left = int(std::floor(x + 0.5f));
    const int bottom = int(std::floor(y + 0.5f));
    return GfxRect{left, bottom, edge(x + width) - left, edge(y + height) - bottom};
}

// Makes the list on first use, so textures can be loaded without a separate setup step.
dynamic_array<RenderTexture*>& List()
{
    if (gList == nullptr)
        gList = RequireAllocation(NewWithLabel<dynamic_array<RenderTexture*>>(kMemRenderer, kMemRenderer),
                                  "the render texture list");
    return *gList;
}

// A power of two has a single bit set, and subtracting one clears it while setting the bits below:
// 64 & 63 is 0, but 96 & 95 is 64. Zero and negative values are ruled out first, since 0 would
// pass the bit test.
bool IsPowerOfTwo(int v)
{
    return v > 0 && (v & (v - 1)) == 0;
}

int ColorBytesPerPixel(int format)
{
    switch (format)
    {
    case 16:
        return 1;
    case 4:
    case 5:
    case 6:
    case 15:
    case 25:
        return 2;
    case 2:
    case 9:
    case 10:
    case 12:
    case 18:
    case 24:
        return 8;
    case 11:
    case 17:
        return 16;
    // A format inside 0 to 25 without a case of its own counts as 4 bytes; a number outside the
    // range counts as 0, so it adds nothing to a size.
    default:
        return format >= 0 && format <= 25 ? 4 : 0;
    }
}

// For these two formats the picture lives in the depth surface. Creation therefore gives the main
// texture id to that surface, and mip maps and anisotropic filtering are switched off for them.
bool IsDepthColorFormat(int format)
{
    return format == 1 || format == 3;
}

// Resolves the device-default stand-ins 7 and 9 for the surfaces.
int ResolveFormat(int format)
{
    const bool linear = GetActiveColorSpace() == 1;
    if (format == 7)
        return GetGfxDevice().GetDefaultRTFormat(linear);
    if (format == 9)
        return GetGfxDevice().GetDefaultHDRRTFormat(linear);
    return format;
}

// The sample counts the device renders a colour format (its linear or sRGB
// table) and a depth format at: bit n for n samples.
UInt32 SupportedSampleMask(int colorFormat, bool sRGB, int depthFormat)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int* colorMasks = sRGB ? caps.supportedSampleCountMasks1 : caps.supportedSampleCountMasks0;
    const UInt32 color =
        colorFormat >= 0 && colorFormat < kSampleCountMaskTableSizes0 ? UInt32(colorMasks[colorFormat]) : 0;
    const UInt32 depth = depthFormat >= 0 && depthFormat < kSampleCountMaskTableSizes2
                             ? UInt32(caps.supportedSampleCountMasks2[depthFormat])
                             : 0;
    return color & depth;
}

void UnregisterSurface(RenderSurfaceHandle handle)
{
    if (handle.IsValid() && gSurfaceMap != nullptr)
        gSurfaceMap->erase(handle.object);
}

// The device marks a failed surface in its flags word, where the creation
// flags also live: the mark counts only when it was not asked for.
bool SurfaceOk(RenderSurfaceHandle handle, UInt32 requestedFlags)
{
    return handle.IsValid() &&
           ((handle.object->flags & kSurfaceCreateFailed) == 0 || (requestedFlags & kSurfaceCreateFailed) != 0);
}
} // namespace render_texture

// Does nothing when the map exists, so device setup and RegisterSurfaceOwner may both call it
// without losing entries.
void CreateRenderSurfaceMap()
{
    if (render_texture::gSurfaceMap == nullptr)
        render_texture::gSurfaceMap =
            RequireAllocation(NewWithLabel<std::unordered_map<RenderSurfaceBase*, RenderTexture*>>(kMemRenderer),
                              "the render surface map");
}

void DestroyRenderSurfaceMap()
{
    if (render_texture::gSurfaceMap != nullptr)
        DeleteWithLabel(render_texture::gSurfaceMap, kMemRenderer);
    // Cleared so that the null checks in lookup and unregistering hold afterwards and a later
    // registration builds a fresh map.
    render_texture::gSurfaceMap = nullptr;
}

void SetRenderTextureCameraQuery(const RenderTextureCameraQuery& query)
{
    // The query's function pointers may be null; the code here tests each one before calling it.
    render_texture::gCameraQuery = query;
}

const RenderTextureCameraQuery& GetRenderTextureCameraQuery()
{
    return render_texture::gCameraQuery;
}

// Estimates the bytes of one sample; GetExtraMemorySize multiplies by the sample count. For 1024 x
// 512, colour format 0, dimension 2, mips and depth format 2, the colour part is 2097152 bytes,
// the mips add 699050 and the depth part 2097152, which makes 4893354.
SInt64 GetRenderTextureMemorySize(int width, int height, int volumeDepth, int colorFormat, int depthFormat,
                                  int dimension, bool mipmap)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    int bpp = render_texture::ColorBytesPerPixel(colorFormat);
    // With native support the depth surface itself is what gets sampled, so the colour side is
    // counted as taking no memory.
    if ((colorFormat == 3 && caps.supportsNativeShadowMap) || (colorFormat == 1 && caps.supportsNativeDepthTexture))
        bpp = 0;
    // Widening the first factor makes the whole product 64 bits wide. 32768 x 32768 at 4 bytes is
    // 4294967296, which a 32-bit int cannot hold.
    SInt64 size = SInt64(width) * height * bpp;
    if (dimension == 3 || dimension == 5 || dimension == 6)
        size *= volumeDepth;
    else if (dimension == 4)
        size *= 6;
    if (mipmap && caps.supportsRenderTextureMipmaps)
        size += size / 3;
    const int depthBytes = depthFormat == 1 ? 2 : depthFormat == 2 ? 4 : 0;
    return size + SInt64(depthBytes) * width * height;
}

RenderTexture::RenderTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode)
{
    m_TextureSettings.wrapMode = 1;
    // The second id is reserved up front, but it is bound to a depth surface only when creation
    // decides so; m_SecondaryTexIDUsed tells whether it is. Without a device no id is taken, which
    // is why the destructor tests for a valid one.
    if (IsGfxDeviceActive())
        m_SecondaryTexID = GetRealGfxDevice().CreateTextureID();
}

RenderTexture::~RenderTexture()
{
    if (m_SecondaryTexID.IsValid() && IsGfxDeviceActive())
        GetRealGfxDevice().FreeTextureID(m_SecondaryTexID);
    // Harmless after CleanupBeforeDestroy has already unlinked the texture, because m_InList is
    // false by then.
    UnlinkFromList();
}

void RenderTexture::Reset()
{
    Texture::Reset();
    // Set after the base class has reset, so the value matches what the constructor gives a new
    // texture.
    m_TextureSettings.wrapMode = 1;
}

const dynamic_array<RenderTexture*>& RenderTexture::GetRenderTextureList()
{
    return render_texture::List();
}

void RenderTexture::UnlinkFromList()
{
    // Leaving early for an unlisted texture saves the search and avoids creating the list just to
    // look into it.
    if (!m_InList)
        return;
    dynamic_array<RenderTexture*>& list = render_texture::List();
    auto it = std::find(list.begin(), list.end(), this);
    if (it != list.end())
        list.erase(it);
    m_InList = false;
}

// Dimensions 3, 5 and 6 take their layers from the volume depth, a cube (4) has its six faces, and
// the rest have one.
int RenderTexture::GetLayerCount() const
{
    if (m_Dimension == 3 || m_Dimension == 5 || m_Dimension == 6)
        return m_VolumeDepth;
    return m_Dimension == 4 ? 6 : 1;
}

// Uses the requested sample count, not the one creation settled on. Creation stores the result in
// m_RegisteredMemorySize so that the same amount is taken off the statistics later, whatever the
// fields hold by then.
size_t RenderTexture::GetExtraMemorySize() const
{
    return size_t(GetRenderTextureMemorySize(m_Width, m_Height, m_VolumeDepth, m_ColorFormat, m_DepthFormat,
                                             m_Dimension, GetMipMap()) *
                  m_AntiAliasing);
}

void RenderTexture::RefreshTexelSizeAndMips()
{
    // A zero side would divide by zero, so the former texel size stays. A 256 x 128 texture gets
    // 1/256 and 1/128.
    if (m_Width != 0 && m_Height != 0)
        m_TexelSize = Vector2f(1.0f / float(m_Width), 1.0f / float(m_Height));
    m_MipCount = GetMipMap() ? GetMipLevelCount(m_Width, m_Height, 1) : 1;
}

// Brings loaded values into the ranges the rest relies on, with dependent values after their
// sources: the cube's height follows its width before the power-of-two test, and texel size and
// mip count come last. The sample count is only clamped here, so a stored 3 stays 3 until creation
// lowers it to a count the device takes.
void RenderTexture::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Texture::AwakeAfterLoad(mode);
    m_Width = std::max(1, m_Width);
    m_Height = std::max(1, m_Height);
    m_VolumeDepth = std::max(1, m_VolumeDepth);
    m_AntiAliasing = std::clamp(m_AntiAliasing, 1, 8);
    if (render_texture::IsDepthColorFormat(m_ColorFormat))
        m_CreationFlags &= ~UInt32(kFlagMipMap);
    if (m_Dimension == 4)
        m_Height = m_Width;
    const bool npot = !render_texture::IsPowerOfTwo(m_Width) || !render_texture::IsPowerOfTwo(m_Height);
    // Wrap mode 0 is not kept for sizes that are not powers of two, and depth formats get mode 1
    // whatever was stored.
    if ((npot && m_TextureSettings.wrapMode == 0) || render_texture::IsDepthColorFormat(m_ColorFormat))
        m_TextureSettings.wrapMode = 1;
    // Unlinking first keeps a texture that awakes more than once from being listed twice.
    UnlinkFromList();
    dynamic_array<RenderTexture*>& list = render_texture::List();
    list.insert(list.begin(), this);
    m_InList = true;
    RefreshTexelSizeAndMips();
}

// The order matters: the camera side is told while the surfaces still exist, then they are
// released, then the texture leaves the list. The second id loses its map entry here, before the
// destructor gives the id back to the device.
void RenderTexture::CleanupBeforeDestroy()
{
    if (render_texture::gCameraQuery.textureDestroyed != nullptr)
        render_texture::gCameraQuery.textureDestroyed(this);
    Release();
    UnlinkFromList();
    TextureIdMap::RemoveTexture(m_SecondaryTexID);
    Texture::CleanupBeforeDestroy();
}

// Guards the setters: true means the change was refused and logged. Surfaces are built from the
// fields once, so a later change would leave the fields describing something the device does not
// have.
bool RenderTexture::RefuseWhenCreated(const char* message) const
{
    if (!IsCreated())
        return false;
    ErrorString(message, GetInstanceID());
    return true;
}

void RenderTexture::SetWidth(int width)
{
    if (RefuseWhenCreated("Setting width of already created render texture is not supported!"))
        return;
    // No range check here: a width of 0 or less is accepted and stops creation with an error
    // instead.
    m_Width = width;
    RefreshTexelSizeAndMips();
}

void RenderTexture::SetHeight(int height)
{
    if (RefuseWhenCreated("Setting height of already created render texture is not supported!"))
        return;
    m_Height = height;
    RefreshTexelSizeAndMips();
}

void RenderTexture::SetAntiAliasing(int samples)
{
    if (samples != 1 && samples != 2 && samples != 4 && samples != 8)
    {
        ErrorString("Invalid antiAliasing value (must be 1, 2, 4 or 8)", GetInstanceID());
        return;
    }
    // Comparing first makes setting the present value a silent no-op even on a created texture.
    // SetWidth, SetHeight, SetColorFormat and SetMipMap have no such test and log an error in that
    // case.
    if (samples == m_AntiAliasing ||
        RefuseWhenCreated("Setting anti-aliasing of already created render texture is not supported!"))
        return;
    // This is a request. Creation may settle on fewer samples and keeps the real count in
    // m_CreatedSamples.
    m_AntiAliasing = samples;
}

void RenderTexture::SetVolumeDepth(int depth)
{
    if (depth == m_VolumeDepth ||
        RefuseWhenCreated("Setting volume depth of already created render texture is not supported!"))
        return;
    m_VolumeDepth = depth;
}

void RenderTexture::SetColorFormat(int format)
{
    // Format 7 is replaced by the device's default at once when there is a device. Without one it
    // stays 7, passes the range check and is resolved by ResolveFormat at creation, as format 9
    // is.
    if (format == 7 && IsGfxDeviceActive())
        format = GetGfxDevice().GetDefaultRTFormat(GetActiveColorSpace() == 1);
    if (format < 0 || format > 25)
    {
        ErrorString("Invalid RenderTextureFormat!");
        return;
    }
    if (RefuseWhenCreated("Setting color format of already created render texture is not supported!"))
        return;
    m_ColorFormat = format;
    if (render_texture::IsDepthColorFormat(format) || (m_CreationFlags & kFlagEyeTexture))
        m_TextureSettings.aniso = 0;
}

void RenderTexture::SetDepthFormat(int format)
{
    if (format < 0 || format > 2)
    {
        ErrorString("Invalid DepthBufferFormat!");
        return;
    }
    if (format == m_DepthFormat ||
        RefuseWhenCreated("Setting depth format of already created render texture is not supported!"))
        return;
    m_DepthFormat = format;
}

void RenderTexture::SetDimension(int dimension)
{
    if (dimension < 2 || dimension > 6)
    {
        ErrorString(FormatString("Setting unsupported RenderTexture dimension %d (only 2D, Cube, 3D, 2DArray, "
                                 "CubeArray are supported)",
                                 dimension)
                        .c_str(),
                    GetInstanceID());
        return;
    }
    if (dimension == m_Dimension ||
        RefuseWhenCreated("Setting dimension of already created render texture is not supported!"))
        return;
    m_Dimension = dimension;
}

// Shared by SetMipMap and creation, so both apply the same rule. An unmet request is turned down
// without a message. The answer depends on m_Dimension, which therefore has to be set before
// asking.
bool RenderTexture::MipMapsAllowed(bool requested) const
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (!requested || !caps.supportsRenderTextureMipmaps)
        return false;
    // Volume targets with mips need volume render textures.
    return m_Dimension != 3 || caps.supports3DRenderTextures;
}

void RenderTexture::SetMipMap(bool mipmap)
{
    if (RefuseWhenCreated("Setting mipmap mode of already created render texture is not supported!"))
        return;
    SetCreationFlag(kFlagMipMap, MipMapsAllowed(mipmap));
    RefreshTexelSizeAndMips();
}

void RenderTexture::SetAutoGenerateMips(bool generate)
{
    if (generate == ((m_CreationFlags & kFlagGenerateMips) != 0) ||
        RefuseWhenCreated("Setting mipmap generation of already created render texture is not supported!"))
        return;
    SetCreationFlag(kFlagGenerateMips, generate);
}

void RenderTexture::SetSRGBReadWrite(bool srgb)
{
    bool hdrDefault = false;
    if (IsGfxDeviceActive())
        hdrDefault = m_ColorFormat == GetGfxDevice().GetDefaultHDRRTFormat(true);
    // sRGB takes effect only in colour space 1 and not for the default HDR format. The comparison
    // below uses this effective value, so asking for sRGB where it cannot apply is a silent no-op
    // on a texture without it. The colour format must be set beforehand.
    const bool effective = srgb && GetActiveColorSpace() == 1 && !hdrDefault;
    if (effective == GetSRGB() ||
        RefuseWhenCreated("Setting sRGB mode of already created render texture is not supported!"))
        return;
    SetCreationFlag(kFlagSRGB, effective);
}

void RenderTexture::SetVRUsage(int usage)
{
    if (usage == m_VRUsage || RefuseWhenCreated("Setting VR usage of already created render texture is not supported!"))
        return;
    m_VRUsage = usage;
}

void RenderTexture::SetEnableRandomWrite(bool enable)
{
    if (enable == ((m_CreationFlags & kFlagRandomWrite) != 0) ||
        RefuseWhenCreated("Setting random write mode of already created render texture is not supported!"))
        return;
    SetCreationFlag(kFlagRandomWrite, enable);
}

void RenderTexture::SetShadowSamplingMode(int mode)
{
    // Has no check for a created texture, because the mode belongs to the sampler settings and can
    // be applied to existing surfaces.
    if (m_ColorFormat != 3 || mode == m_ShadowSamplingMode)
        return;
    m_ShadowSamplingMode = mode;
    ApplySettings();
}

// The sample count returned is the requested one. The size is the current one, which creation may
// have halved.
RenderTextureDesc RenderTexture::GetRenderTextureDesc() const
{
    RenderTextureDesc d;
    d.width = m_Width;
    d.height = m_Height;
    d.antiAliasing = m_AntiAliasing;
    d.volumeDepth = m_VolumeDepth;
    d.colorFormat = m_ColorFormat;
    d.depthFormat = m_DepthFormat;
    d.dimension = m_Dimension;
    d.shadowSamplingMode = m_ShadowSamplingMode;
    d.vrUsage = m_VRUsage;
    d.flags = m_CreationFlags;
    return d;
}

void RenderTexture::SetRenderTextureDesc(const RenderTextureDesc& desc)
{
    if (RefuseWhenCreated("Setting render texture desc of already created render texture is not supported!"))
        return;
    // Every value goes through its setter, so a value a setter refuses never
    // reaches the fields (the format tables are indexed with them).
    m_VRUsage = desc.vrUsage;
    // Copies the whole word first, because several flags have no setter call below. The mip and
    // sRGB setters then drop their bits again where the device or colour space does not allow
    // them.
    m_CreationFlags = desc.flags;
    // The mip rule looks at the dimension: a valid one is in place before it
    // runs (an invalid one is reported by its setter below).
    if (desc.dimension >= 2 && desc.dimension <= 6)
        m_Dimension = desc.dimension;
    SetWidth(desc.width);
    SetHeight(desc.height);
    SetColorFormat(desc.colorFormat);
    SetDepthFormat(desc.depthFormat);
    SetMipMap((desc.flags & kFlagMipMap) != 0);
    SetSRGBReadWrite((desc.flags & kFlagSRGB) != 0);
    SetCreationFlag(kFlagBindAADepth, (desc.flags & kFlagBindAADepth) != 0);
    SetAntiAliasing(desc.antiAliasing);
    if (m_ColorFormat == 3)
        m_ShadowSamplingMode = desc.shadowSamplingMode;
    // A valid dimension was stored above, so this call finds it unchanged and returns quietly; its
    // purpose here is to report an invalid one.
    SetDimension(desc.dimension);
    SetVolumeDepth(desc.volumeDepth);
}

// Must run after creation has settled the second id and m_ColorSpace, since both are read here.
// The filter is clamped for the format before anything is applied, and the second id gets the same
// settings so that depth is sampled like the main texture.
void RenderTexture::ApplySettings()
{
    const int dimension = GetDimension();
    const bool mips = HasMipMap();
    if (render_texture::IsDepthColorFormat(m_ColorFormat) || m_SecondaryTexIDUsed ||
        (m_CreationFlags & kFlagEyeTexture))
        m_TextureSettings.aniso = 0;
    TextureSettings::ClampFilterForRenderTextureFormat(m_TextureSettings, m_ColorFormat);
    const bool npot = !render_texture::IsPowerOfTwo(m_Width) || !render_texture::IsPowerOfTwo(m_Height);
    // Outside colour space 1 the texture's own colour space is ignored and 0 is applied.
    const int colorSpace = GetActiveColorSpace() == 1 ? m_ColorSpace : 0;
    m_TextureSettings.Apply(m_TexID, dimension, mips, colorSpace, m_ShadowSamplingMode, npot);
    if (m_SecondaryTexIDUsed)
        m_TextureSettings.Apply(m_SecondaryTexID, dimension, mips, colorSpace, m_ShadowSamplingMode, npot);
}

// Differs from RefreshTexelSizeAndMips in taking creation's decision on mips, not the flag,
// because creation can drop mips that the flag still asks for.
void RenderTexture::UpdateTexelSize(bool mipmaps)
{
    m_MipCount = 1;
    if (m_Width != 0 && m_Height != 0)
    {
        m_TexelSize = Vector2f(1.0f / float(m_Width), 1.0f / float(m_Height));
        if (mipmaps)
        {
            int m = std::max(m_Width, m_Height), levels = 0;
            // Counts halvings of the longer side down to 1: for 256 x 64 the values 256, 128, ...
            // 1 make 9 levels.
            while (m > 0)
            {
                ++levels;
                m >>= 1;
            }
            m_MipCount = levels;
        }
    }
}

bool RenderTexture::NeedsFlippedProjection() const
{
    return (m_CreationFlags & kFlagAllowVerticalFlip) && !GetGraphicsCaps().uvStartsAtBottom;
}

bool RenderTexture::Create()
{
    return CreateWithSurfaces(RenderSurfaceHandle(), RenderSurfaceHandle());
}

// Checks the settings, settles sample count and mips, hands out the texture ids, makes the
// surfaces and registers them. A valid alias handle is used in place of a new surface, and
// DestroySurfaces later passes it to the device like the others. Returns true at once when already
// created; a failure is logged and leaves no surfaces behind, except that a missing device returns
// false silently.
bool RenderTexture::CreateWithSurfaces(RenderSurfaceHandle aliasColor, RenderSurfaceHandle aliasDepth)
{
    if (IsCreated())
        return true;
    // Clears handles that may remain although the texture does not count as created, so that they
    // are not overwritten below.
    DestroySurfaces();
    if (!IsGfxDeviceActive())
        return false;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const int id = GetInstanceID();
    if (m_Width <= 0 || m_Height <= 0)
    {
        ErrorString("RenderTexture.Create failed: width & height must be larger than 0", id);
        return false;
    }
    if (m_Dimension == 4 && (m_Width != m_Height || !render_texture::IsPowerOfTwo(m_Width)))
    {
        ErrorString("RenderTexture.Create failed: cube maps must be power of two and width must match height", id);
        return false;
    }
    // Stays true through the halving below, since a halved power of two, or the minimum of 4, is
    // again a power of two.
    const bool pot = render_texture::IsPowerOfTwo(m_Width) && render_texture::IsPowerOfTwo(m_Height);
    if (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
    {
        if (!pot)
        {
            ErrorString("RenderTexture.Create failed: requested size is too large.", id);
            return false;
        }
        // The halving never goes below 4, so a device limit of 3 or less is turned down before
        // trying.
        if (caps.maxRenderBufferSize <= 3)
        {
            ErrorString(FormatString("RenderTexture.Create failed: maxRenderTextureSize(%d) is too small",
                                     caps.maxRenderBufferSize)
                            .c_str(),
                        id);
            return false;
        }
        // Halve down to 4x4 at most: a device refusing even that fails
        // instead of looping for ever.
        while (!device.IsRenderTargetSizeSupported(m_Width, m_Height, m_ColorFormat, m_DepthFormat))
        {
            if (m_Width <= 4 && m_Height <= 4)
            {
                ErrorString("RenderTexture.Create failed: requested size is too large.", id);
                return false;
            }
            // Both sides shrink together. If the device takes 4096 at most, 16384 x 256 becomes
            // 8192 x 128 and then 4096 x 64. The smaller size stays in the fields, so the texture
            // reports what it really has and later creations start from it.
            m_Width = std::max(4, m_Width / 2);
            m_Height = std::max(4, m_Height / 2);
        }
    }
    const int resolvedFormat = render_texture::ResolveFormat(m_ColorFormat);
    // The range test comes first because the resolved format indexes the capability tables. The
    // m_ColorFormat field keeps the unresolved number.
    if (resolvedFormat < 0 || resolvedFormat > 25 || !caps.supportsRenderTextureFormat[resolvedFormat])
    {
        ErrorString(FormatString("RenderTexture.Create failed: format unsupported - %d.", m_ColorFormat).c_str(), id);
        return false;
    }
    if ((m_CreationFlags & kFlagRandomWrite) && !caps.supportsRandomWriteFormat[resolvedFormat])
    {
        ErrorString(
            FormatString("RenderTexture.Create failed: format unsupported for random writes - %d.", m_ColorFormat)
                .c_str(),
            id);
        return false;
    }
    if (!pot && caps.npotRenderTextureSupport == 0)
    {
        ErrorString("RenderTexture.Create failed: non-power-of-two sizes not supported.", id);
        return false;
    }
    const bool depthOnly = render_texture::IsDepthColorFormat(m_ColorFormat);
    if (m_Dimension == 4 && (!caps.supportsRenderToCubemap || depthOnly))
    {
        ErrorString("RenderTexture.Create failed: cubemap not supported.", id);
        return false;
    }
    if (m_Dimension == 3 &&
        (!caps.supports3DTextures || (!caps.supports3DRenderTextures && !(m_CreationFlags & kFlagRandomWrite))))
    {
        ErrorString("RenderTexture.Create failed: volume texture not supported.", id);
        return false;
    }
    if (m_Dimension == 5 && !caps.supports2DArrayTextures)
    {
        ErrorString("RenderTexture.Create failed: 2DArray textures are not supported.", id);
        return false;
    }
    if (m_Dimension == 6 && !caps.supportsCubemapArrayTextures)
    {
        ErrorString("RenderTexture.Create failed: CubeArray textures are not supported.", id);
        return false;
    }
    // Formats 1 and 3 with native support store their data in the depth surface, so a texture
    // without one would have nothing to sample.
    if (m_DepthFormat == 0 && ((m_ColorFormat == 1 && caps.supportsNativeDepthTexture) ||
                               (m_ColorFormat == 3 && caps.supportsNativeShadowMap)))
    {
        WarningString("RenderTexture.Create: Depth|ShadowMap RenderTexture requested without a depth buffer. "
                      "Changing to a 16 bit depth buffer.",
                      id);
        m_DepthFormat = 1;
    }
    bool mips = MipMapsAllowed(GetMipMap());
    // Support level 0 was refused above, level 1 allows such sizes without mips, and 2 or more
    // allows both.
    if (!pot && caps.npotRenderTextureSupport < 2)
        mips = false;

    // Samples: the largest count at most the request that the device takes.
    int samples = 1;
    // Volumes, cubes and cube arrays stay at one sample; a 2D array needs multiview support as
    // well.
    if (caps.supportsMultisample && (m_Dimension == 2 || (m_Dimension == 5 && caps.supportsMultiviewMultisample)))
    {
        const UInt32 mask = render_texture::SupportedSampleMask(resolvedFormat, GetSRGB(), m_DepthFormat);
        samples = std::clamp(m_AntiAliasing, 1, 8);
        // Halves until the device agrees. A request of 8 with bits 1, 2 and 4 set ends at 4; a
        // request of 3 without bit 3 goes straight to 1. One sample needs no bit, so the loop
        // always ends.
        while (samples > 1 && !(mask & (1u << samples)))
            samples >>= 1;
    }
    const bool multisampled = samples >= 2;
    bool needsResolve = false;
    if (multisampled)
    {
        mips = false;
        needsResolve = true; // this device cannot sample multisampled textures
    }
    // Kept apart from m_AntiAliasing because ResolveTargetsLeaving must know whether the surface
    // really is multisampled.
    m_CreatedSamples = samples;

    // Which surface carries the texture id.
    TextureID colorID, resolveID, depthID;
    m_SecondaryTexIDUsed = false;
    // The main id goes to the surface that shaders will read. For depth formats that is the depth
    // surface, and a multisampled one gets it only with kFlagBindAADepth. Otherwise it is the
    // resolve surface when multisampled and the colour surface when not.
    if (depthOnly)
    {
        if (!multisampled || (m_CreationFlags & kFlagBindAADepth))
            depthID = m_TexID;
    }
    else
    {
        if (needsResolve)
            resolveID = m_TexID;
        else
            colorID = m_TexID;
        // Beside a readable colour surface, depth can be sampled too through the second id. With 4
        // samples, depth stays without an id and only the resolve surface carries one.
        if (m_DepthFormat != 0 && caps.supportsDepthStencilTexture && !multisampled)
        {
            depthID = m_SecondaryTexID;
            m_SecondaryTexIDUsed = true;
        }
    }

    // The device's surface flags have their own bit layout, so the creation flags are translated
    // one by one instead of being copied.
    UInt32 colorFlags = 0;
    if (mips)
        colorFlags |= 0x02;
    if (m_CreationFlags & kFlagSRGB)
        colorFlags |= 0x04;
    if (m_CreationFlags & kFlagRandomWrite)
        colorFlags |= 0x10;
    if (m_CreationFlags & kFlagGenerateMips)
        colorFlags |= 0x80;
    if (depthOnly)
        colorFlags |= 0x40;
    if (m_Memoryless)
        colorFlags |= 0x400;
    if (m_VRUsage != 0)
        colorFlags |= 0x200;
    const TextureDimension dim = TextureDimension(m_Dimension);
    if (aliasColor.IsValid())
        m_ColorHandle = aliasColor;
    else
        m_ColorHandle = device.CreateRenderColorSurface(colorID, m_Width, m_Height, samples, m_VolumeDepth, dim,
                                                        resolvedFormat, colorFlags);
    // Without this surface the resolve handle stays invalid, and both ResolveAntiAliasedSurface
    // and ResolveTargetsLeaving then skip the texture's own resolve.
    if (needsResolve && !(m_CreationFlags & kFlagNoResolvedSurface))
        m_ResolvedColorHandle = device.CreateRenderColorSurface(resolveID, m_Width, m_Height, 1, m_VolumeDepth, dim,
                                                                resolvedFormat, colorFlags);

    // The bits do not all match those in colorFlags: 0x40 marks a depth colour format there, but
    // here a depth surface with neither a format nor a texture id.
    UInt32 depthFlags = 0;
    if (m_ColorFormat == 3)
    {
        // Format 3 starts at sampling mode 0 with every creation; SetShadowSamplingMode applies
        // another one afterwards.
        m_ShadowSamplingMode = 0;
        depthFlags |= 0x08;
    }
    if (m_CreationFlags & 0x40)
        depthFlags |= 0x20;
    if (m_DepthFormat == 0 && !depthID.IsValid())
        depthFlags |= 0x40;
    // A depth surface is requested even for depth format 0, with flags telling the device so. That
    // gives the texture a depth handle to bind and lets the success test below ask for a valid one
    // in every case.
    if (m_DepthFormat == 0)
        depthFlags |= 0x1000;
    if (m_VRUsage != 0)
        depthFlags |= 0x200;
    if (aliasDepth.IsValid())
        m_DepthHandle = aliasDepth;
    else
        m_DepthHandle = device.CreateRenderDepthSurface(depthID, m_Width, m_Height, samples, m_VolumeDepth, dim,
                                                        m_DepthFormat, depthFlags);

    const bool resolveOk =
        !m_ResolvedColorHandle.IsValid() || render_texture::SurfaceOk(m_ResolvedColorHandle, colorFlags);
    // An alias is compared with its own flags, so for it the failure mark never counts and a valid
    // handle suffices. New surfaces are compared with the flags they were requested with.
    if (render_texture::SurfaceOk(m_ColorHandle, aliasColor.IsValid() ? m_ColorHandle.object->flags : colorFlags) &&
        render_texture::SurfaceOk(m_DepthHandle, aliasDepth.IsValid() ? m_DepthHandle.object->flags : depthFlags) &&
        resolveOk)
    {
        // The amount is stored before it is added, and DestroySurfaces subtracts this stored
        // number. Changing one side without the other would make the statistics drift.
        m_RegisteredMemorySize = SInt64(GetExtraMemorySize());
        device.GetFrameStats().AddRenderTextureBytes(m_RegisteredMemorySize);
        TextureIdMap::UpdateTexture(m_TexID, this);
        if (m_SecondaryTexIDUsed)
            TextureIdMap::UpdateTexture(m_SecondaryTexID, this);
        const char* name = GetName();
        device.SetRenderSurfaceName(m_ColorHandle, name);
        device.SetRenderSurfaceName(m_DepthHandle, name);
        RegisterSurfaceOwner(m_ColorHandle, this);
        RegisterSurfaceOwner(m_DepthHandle, this);
        RegisterSurfaceOwner(m_ResolvedColorHandle, this);
        // Set before ApplySettings, which reads it.
        m_ColorSpace = (m_CreationFlags & kFlagSRGB) ? 1 : 0;
        UpdateTexelSize(mips);
        ApplySettings();
        return true;
    }
    ErrorString("RenderTexture.Create failed", id);
    // Hands back whichever surfaces were made. The memory size is registered only on success, so a
    // failed attempt does not add to the statistics.
    DestroySurfaces();
    return false;
}

// Returns null for a null texture and also when creation fails, so SetActive falls back to the
// back buffer in both cases.
RenderTexture* RenderTexture::CreateIfNeeded(RenderTexture* texture)
{
    if (texture == nullptr)
        return nullptr;
    texture->Create();
    return texture->IsCreated() ? texture : nullptr;
}

void RenderTexture::DestroySurfaces()
{
    // Makes a second call harmless: the statistics are not reduced twice.
    if (!m_ColorHandle.IsValid() && !m_DepthHandle.IsValid() && !m_ResolvedColorHandle.IsValid())
        return;
    // Ownership entries go first, while the handles still name the surfaces. This happens even
    // without a device, since the map does not depend on one.
    render_texture::UnregisterSurface(m_ColorHandle);
    render_texture::UnregisterSurface(m_DepthHandle);
    render_texture::UnregisterSurface(m_ResolvedColorHandle);
    if (IsGfxDeviceActive())
    {
        GfxDevice& device = GetGfxDevice();
        device.GetFrameStats().AddRenderTextureBytes(-m_RegisteredMemorySize);
        device.DestroyRenderSurface(m_ColorHandle);
        device.DestroyRenderSurface(m_ResolvedColorHandle);
        device.DestroyRenderSurface(m_DepthHandle);
    }
    m_RegisteredMemorySize = 0;
    m_ColorHandle = m_ResolvedColorHandle = m_DepthHandle = RenderSurfaceHandle();
    m_CreatedSamples = 1;
}

// Invalid handles are skipped, so callers may pass a resolve surface that was never made.
// Registering a surface again replaces its former owner.
void RenderTexture::RegisterSurfaceOwner(RenderSurfaceHandle handle, RenderTexture* owner)
{
    // A device set without InitializeGfxDevice's steps gets the map here.
    if (render_texture::gSurfaceMap == nullptr)
        CreateRenderSurfaceMap();
    if (handle.IsValid())
        (*render_texture::gSurfaceMap)[handle.object] = owner;
}

RenderTexture* RenderTexture::FindByRenderSurface(RenderSurfaceBase* surface)
{
    if (surface == nullptr || render_texture::gSurfaceMap == nullptr)
        return nullptr;
    auto it = render_texture::gSurfaceMap->find(surface);
    return it != render_texture::gSurfaceMap->end() ? it->second : nullptr;
}

// With the back buffer (or nothing) as colour target, the owner of the
// active depth surface answers: a texture whose depth alone is bound counts
// as active, so that releasing it first moves the device off its surface.
RenderTexture* Texture::FindTextureByID(int index)
{
    if (!IsGfxDeviceActive())
        return nullptr;
    GfxDevice& device = GetGfxDevice();
    if (RenderTexture* rt = RenderTexture::FindByRenderSurface(device.GetActiveRenderColorSurface(index).object))
        return rt;
    return RenderTexture::FindByRenderSurface(device.GetActiveRenderDepthSurface().object);
}

void RenderTexture::Release()
{
    if (!IsCreated())
        return;
    // The device must not keep a destroyed surface as its target, so the back buffer is selected
    // first. The surfaces are still registered at this point, so that switch can also resolve a
    // multisampled target on its way out.
    if (FindTextureByID(0) == this)
    {
        ErrorString("Releasing render texture that is set to be RenderTexture.active!", GetInstanceID());
        SetActive(nullptr, 0, -1, 0, 0);
    }
    // Told before the destruction, while the surface pointers are still valid to compare or look
    // up.
    if (render_texture::gCameraQuery.surfaceReleased != nullptr)
        for (RenderSurfaceHandle handle : {m_ColorHandle, m_ResolvedColorHandle, m_DepthHandle})
            if (handle.IsValid())
                render_texture::gCameraQuery.surfaceReleased(handle.object, this);
    DestroySurfaces();
}

void RenderTexture::ReleaseAll()
{
    // Selecting the back buffer first keeps Release from finding a texture active and logging an
    // error for it.
    SetActive(nullptr, 0, -1, 0, 0);
    // Walks a copy, so the loop does not depend on the shared list staying unchanged while
    // textures are released.
    dynamic_array<RenderTexture*> copy = render_texture::List();
    for (RenderTexture* rt : copy)
        rt->Release();
}

void RenderTexture::RecreateAll()
{
    SetActive(nullptr, 0, -1, 0, 0);
    // Noted before anything is released, because Release ends the created state that decides which
    // textures are made again. Textures without surfaces stay that way.
    dynamic_array<RenderTexture*> created(kMemTempAlloc);
    for (RenderTexture* rt : render_texture::List())
        if (rt->IsCreated())
            created.push_back(rt);
    for (RenderTexture* rt : created)
    {
        rt->Release();
        rt->Create();
    }
}

// Hands the device layer the functions it needs from here: selecting the back buffer, making and
// destroying the surface map, and reloading.
void RenderTexture::InstallBackBufferActivation()
{
    SetBackBufferActivation([] { SetActive(nullptr, 0, -1, 0, 0); });
    SetRenderSurfaceMapSteps(&CreateRenderSurfaceMap, &DestroyRenderSurfaceMap);
    // A re-created device (a lost context) gets the textures again and the
    // render textures that existed are made anew, with the back buffer
    // active meanwhile.
    SetGfxTextureReloader(
        [](UInt32 flags)
        {
            // The two bits are independent: 4 reloads ordinary textures and 1 recreates render
            // textures. When both are set, ordinary textures come first.
            if (flags & 4)
                Texture::ReloadAll(true, true, false);
            if (flags & 1)
                RecreateAll();
        });
}

// Selects one texture, or the back buffer for null. A texture that cannot be created also ends at
// the back buffer, so a caller cannot assume that its texture is bound afterwards.
void RenderTexture::SetActive(RenderTexture* texture, int mipLevel, int cubeFace, int depthSlice, UInt32 flags)
{
    if (!IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    RenderSurfaceHandle color, depth;
    RenderTexture* target = CreateIfNeeded(texture);
    if (target != nullptr)
    {
        color = target->m_ColorHandle;
        depth = target->m_DepthHandle;
        if (!target->HasMipMap())
            mipLevel = 0;
    }
    else
    {
        color = device.GetBackBufferColorSurface();
        depth = device.GetBackBufferDepthSurface();
        mipLevel = 0;
    }

    SetActiveMultiple(1, &color, depth, &target, mipLevel, cubeFace, depthSlice, flags);
}

// Builds one setup from the surfaces and flags, resolves the targets being left, binds, and then
// sets viewport and projection flip. The first texture decides mip count, viewport and flip for
// the whole set. A count above the supported number of targets is cut, not refused.
void RenderTexture::SetActiveMultiple(int count, const RenderSurfaceHandle* colors, RenderSurfaceHandle depth,
                                      RenderTexture* const* textures, int mipLevel, int cubeFace, int depthSlice,
                                      UInt32 flags)
{
    if (!IsGfxDeviceActive() || count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    count = std::min(count, int(kMaxSupportedRenderTargets));
    const RenderSurfaceHandle color = colors[0];
    RenderTexture* target = textures[0];
    GfxRenderTargetSetup setup;
    setup.colorCount = count;
    setup.depth = depth;
    // The surfaces' one-shot actions belong to this selection.
    for (int i = 0; i < count; ++i)
    {
        setup.color[i] = colors[i];
        if (RenderSurfaceBase* surface = colors[i].object)
        {
            setup.colorLoadAction[i] = surface->loadAction;
            setup.colorStoreAction[i] = surface->storeAction;
            // Cleared once taken, so the next selection of this surface starts from action 0
            // unless someone sets it again.
            surface->loadAction = surface->storeAction = 0;
        }
    }
    if (RenderSurfaceBase* surface = depth.object)
    {
        setup.depthLoadAction = surface->loadAction;
        setup.depthStoreAction = surface->storeAction;
        surface->loadAction = surface->storeAction = 0;
    }
    // Runs after the surfaces' own actions are copied, because the flags override the load
    // actions.
    TakeBindingFlags(setup, flags);
    const int surfaceMips = target != nullptr ? target->GetMipCount() : 1;
    // Limits the level to those that exist: level 12 of a texture with 9 levels becomes 8, and a
    // negative level becomes 0.
    setup.mipLevel = std::clamp(mipLevel, 0, std::max(0, surfaceMips - 1));
    setup.cubemapFace = cubeFace;
    setup.depthSlice = depthSlice;

    // Has to come before SetRenderTargets, because it asks the device which targets are still
    // active.
    ResolveTargetsLeaving(setup);
    device.SetRenderTargets(setup);

    // Flag 0x01 leaves the viewport as it was.
    if (!(flags & 0x01) && color.IsValid())
    {
        // The size of the selected level: 1024 x 512 at level 3 is 128 x 64. The minimum of 1
        // covers the short side of narrow textures, where the shift would reach 0.
        const int w = std::max(1, color.object->width >> setup.mipLevel);
        const int h = std::max(1, color.object->height >> setup.mipLevel);
        // Non-zero only while a stereo camera of a VR module sets up.
        const int mode = GetRenderBufferScreenTargetMode();
        const RenderTextureCameraQuery& camera = render_texture::gCameraQuery;
        const bool cameraRendering = camera.isRendering != nullptr && camera.isRendering();
        GfxRect rect;
        if (target != nullptr && mode == 0)
            rect = GfxRect{0, 0, w, h};
        else if (cameraRendering)
        {
            // Textures in mode 0 were dealt with above, so what gets here is the screen. It takes
            // the camera's viewport in either mode.
            if ((target == nullptr || mode == 0) && camera.screenViewport != nullptr)
                rect = camera.screenViewport();
            // The screen without a viewport query has no texture to ask.
            else if (target != nullptr && (target->m_CreationFlags & kFlagEyeTexture) &&
                     camera.normalizedViewport != nullptr)
            {
                float n[4];
                camera.normalizedViewport(n);
                rect = render_texture::WholePixels(n[0] * float(w), n[1] * float(h), n[2] * float(w), n[3] * float(h));
            }
            else if (target != nullptr)
            {
                const IVRModule* vr = GetVRModule();
                const float scale = vr != nullptr ? vr->GetViewportScale() : 1.0f;
                // The module's scale shrinks the used part of the texture: 1001 x 600 at 0.5 gives
                // 501 x 300 after rounding.
                rect = render_texture::WholePixels(0.0f, 0.0f, float(w) * scale, float(h) * scale);
            }
            else
                rect = GfxRect{0, 0, w, h};
        }
        else if (mode == 0)
        {
            // Outside camera rendering the screen's size comes from the screen manager, else from
            // the back buffer surface, and finally from the bound colour surface.
            if (const ScreenManager* screen = GetScreenManager())
                rect = GfxRect{0, 0, screen->GetWidth(), screen->GetHeight()};
            else
            {
                RenderSurfaceHandle back = device.GetBackBufferColorSurface();
                rect = back.IsValid() ? GfxRect{0, 0, back.object->width, back.object->height} : GfxRect{0, 0, w, h};
            }
        }
        else
            rect = target != nullptr ? GfxRect{0, 0, target->m_Width, target->m_Height} : GfxRect{0, 0, w, h};
        device.SetViewport(rect);
    }
    // Set on every selection, so that a flip needed by the former target does not carry over; the
    // back buffer always turns it off.
    device.SetInvertProjectionMatrix(target != nullptr && target->NeedsFlippedProjection());
}

// Translates the caller's flags to the setup's own bits: 0x10 and 0x20 pass unchanged, 0x04
// becomes 0x01, 0x08 becomes 0x02 and 0x02 becomes 0x08. Flags of 0x2C thus give 0x23, with every
// colour and the depth load action set to 2.
void RenderTexture::TakeBindingFlags(GfxRenderTargetSetup& setup, UInt32 flags)
{
    const int colors = std::clamp(setup.colorCount, 0, int(kMaxSupportedRenderTargets));
    if (flags & 0x04)
        for (int i = 0; i < colors; ++i)
            setup.colorLoadAction[i] = 2;
    if (flags & 0x08)
        setup.depthLoadAction = 2;
    setup.flags =
        (flags & 0x30) | ((flags & 0x04) ? 0x01 : 0) | ((flags & 0x08) ? 0x02 : 0) | ((flags & 0x02) ? 0x08 : 0);
}

// Reads the translated flags, so TakeBindingFlags must have run. Bit 0x20 skips resolving
// altogether.
void RenderTexture::ResolveTargetsLeaving(const GfxRenderTargetSetup& setup)
{
    // Anti-aliased targets that stop being rendered into are resolved once.
    if ((setup.flags & 0x20) || !IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    const int active = device.GetActiveRenderTargetCount();
    for (int i = 0; i < active; ++i)
    {
        RenderSurfaceHandle old = device.GetActiveRenderColorSurface(i);
        if (!old.IsValid())
            continue;
        bool staying = false;
        // A target that is bound again keeps its samples and need not be resolved yet. With bit
        // 0x08 the loop does not run, so every active target counts as leaving.
        for (int c = 0; c < setup.colorCount && !(setup.flags & 0x08); ++c)
            staying = staying || old.object == setup.color[c].object;
        if (staying)
            continue;
        RenderTexture* owner = FindByRenderSurface(old.object);
        // The surface must be the owner's multisampled colour surface: surfaces without an owner,
        // single-sampled ones and the resolve surface itself have nothing to resolve.
        if (owner != nullptr && owner->m_CreatedSamples > 1 && owner->m_ColorHandle.object == old.object &&
            !(owner->m_CreationFlags & kFlagNoResolvedSurface))
            owner->ResolveAntiAliasedSurface(owner);
    }
}

// The object it is called on receives the result. Called with another texture, it resolves into
// this texture's colour surface; without a destination surface it does nothing.
void RenderTexture::ResolveAntiAliasedSurface(RenderTexture* source)
{
    if (source == nullptr || !source->m_ColorHandle.IsValid() || !IsGfxDeviceActive())
        return;
    // A texture resolves its own multisampled surface into its resolve surface.
    RenderSurfaceHandle destination = source == this ? m_ResolvedColorHandle : m_ColorHandle;
    if (!destination.IsValid())
        return;
    GetGfxDevice().ResolveColorSurface(source->m_ColorHandle, destination);
}

void RenderTexture::DiscardContents(bool discardColor, bool discardDepth)
{
    if (!IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    // The multisampled and the resolved surface hold the same picture, so both are given up
    // together.
    if (discardColor)
    {
        if (m_ColorHandle.IsValid())
            device.DiscardContents(m_ColorHandle);
        if (m_ResolvedColorHandle.IsValid())
            device.DiscardContents(m_ResolvedColorHandle);
    }
    if (discardDepth && m_DepthHandle.IsValid())
        device.DiscardContents(m_DepthHandle);
}

void RenderTexture::MarkRestoreExpected()
{
    if (!IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    device.IgnoreNextUnresolveOnRS(m_ColorHandle);
    device.IgnoreNextUnresolveOnRS(m_DepthHandle);
    device.IgnoreNextUnresolveOnRS(m_ResolvedColorHandle);
}

// Meant for textures that have mips but leave their generation to the caller. The other cases log
// an error and never reach the device.
void RenderTexture::GenerateMips()
{
    if (!m_ColorHandle.IsValid())
    {
        ErrorString("RenderTexture.GenerateMips failed: render texture is not rendered into yet, or does not have a "
                    "color surface.",
                    GetInstanceID());
        return;
    }
    if (!GetMipMap())
    {
        ErrorString("RenderTexture.GenerateMips failed: render texture does not have mip maps (set useMipMap to true).",
                    GetInstanceID());
        return;
    }
    if (m_CreationFlags & kFlagGenerateMips)
    {
        ErrorString("RenderTexture.GenerateMips failed:  mipmaps for this render texture are generated automatically "
                    "(set autoGenerateMips to false to disable that behavior).",
                    GetInstanceID());
        return;
    }
    GetGfxDevice().GenerateRenderSurfaceMips(m_ColorHandle);
}

// Cuts the part left of or below the texture off the size before moving the origin to 0. At a
// width of 256, x = -20 with width 100 becomes 0 and 80, x = 200 becomes 56 wide, and x = 300
// gives width 0 instead of a negative one.
void RenderTexture::ClampGrabRect(int& x, int& y, int& width, int& height) const
{
    if (x < 0)
    {
        width += x;
        x = 0;
    }
    if (y < 0)
    {
        height += y;
        y = 0;
    }
    // Within what is left after the offset, so the rectangle stays inside.
    width = std::max(0, std::min(width, m_Width - x));
    height = std::max(0, std::min(height, m_Height - y));
}

// Creates the texture when needed; the result is not looked at, because a failed creation leaves
// an invalid target and ends the call below. An anti-aliased texture receives the picture in its
// resolve surface.
void RenderTexture::GrabCurrentTarget(int x, int y, int width, int height)
{
    if (!IsCreated())
        Create();
    RenderSurfaceHandle target = m_AntiAliasing > 1 ? m_ResolvedColorHandle : m_ColorHandle;
    if (!target.IsValid() || !IsGfxDeviceActive())
        return;
    ClampGrabRect(x, y, width, height);
    GfxDevice& device = GetGfxDevice();
    device.GrabIntoRenderTexture(target, m_DepthHandle, x, y, width, height);
    device.GetFrameStats().CountGrab();
}

void RenderTexture::SetTexelSizeYSign(RenderTexture* texture, bool positive)
{
    if (texture == nullptr || GetGraphicsCaps().uvStartsAtBottom)
        return;
    // Takes the absolute value first, so repeated calls with the same argument do not flip the
    // sign back and forth.
    const float h = texture->m_TexelSize.y < 0 ? -texture->m_TexelSize.y : texture->m_TexelSize.y;
    texture->m_TexelSize.y = positive ? h : -h;
}

// Of the depth formats 0 to 2, only 2 has stencil here. Null asks about the back buffer, as it
// selects the back buffer in SetActive.
bool RenderTexture::SupportsStencil(const RenderTexture* texture)
{
    if (texture != nullptr)
        return texture->m_DepthFormat > 1;
    return GetGraphicsCaps().backBufferDepthFormat > 1;
}

template <class TransferFunction> void RenderTexture::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // The fields below are plain values without object references, so a pass that only remaps
    // references ends with the base class.
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        transfer.Transfer(m_Width, "m_Width");
        transfer.Transfer(m_Height, "m_Height");
        transfer.Transfer(m_AntiAliasing, "m_AntiAliasing");
        transfer.Transfer(m_DepthFormat, "m_DepthFormat");
        transfer.Transfer(m_ColorFormat, "m_ColorFormat");
        // These three settings are stored as separate bools but live as bits in m_CreationFlags,
        // so they go through locals and are packed again after reading. The names and their order
        // form the stored layout and must stay as they are for existing data.
        bool mipMap = (m_CreationFlags & kFlagMipMap) != 0;
        bool generate = (m_CreationFlags & kFlagGenerateMips) != 0;
        bool srgb = (m_CreationFlags & kFlagSRGB) != 0;
        transfer.Transfer(mipMap, "m_MipMap");
        transfer.Transfer(generate, "m_GenerateMips");
        transfer.Transfer(srgb, "m_SRGB");
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
        {
            // Replaces the lowest three bits and keeps the other creation flags, which are not
            // stored.
            m_CreationFlags = (m_CreationFlags & ~UInt32(7)) | (mipMap ? kFlagMipMap : 0u) |
                              (generate ? kFlagGenerateMips : 0u) | (srgb ? kFlagSRGB : 0u);
        }
        transfer.Transfer(m_TextureSettings, "m_TextureSettings");
        transfer.Transfer(m_Dimension, "m_Dimension");
        transfer.Transfer(m_VolumeDepth, "m_VolumeDepth");
        if constexpr (TransferFunction::kIsReading)
        {
            // Stored values outside the known ranges are not kept (format
            // tables are indexed with them): a new texture's are used.
            const StoredValueSite site(*this);
            // Size, sample count and volume depth are not checked here; AwakeAfterLoad brings
            // those into range.
            m_ColorFormat =
                StoredValueCheck::Check(site, "m_ColorFormat", m_ColorFormat, StoredValueContract::Between(0, 25), 0);
            m_DepthFormat =
                StoredValueCheck::Check(site, "m_DepthFormat", m_DepthFormat, StoredValueContract::Between(0, 2), 2);
            m_Dimension =
                StoredValueCheck::Check(site, "m_Dimension", m_Dimension, StoredValueContract::Between(2, 6), 2);
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RenderTexture)
