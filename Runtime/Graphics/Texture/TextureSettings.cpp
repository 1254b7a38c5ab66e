/*
 * Turns a texture's stored sampler settings into the parameters sent to the device, adjusted to
 * its capabilities and to a global anisotropy range. ApplyExplicit works on local copies, so the
 * stored wrap mode and anisotropy stay as they were set, while the two clamp functions overwrite
 * the filter mode in the settings they are given. A filter mode of 0 left by them also makes
 * ApplyExplicit send an anisotropy of 1.
 */
#include "Runtime/Graphics/Texture/TextureSettings.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/core/log/LogMessage.h"

namespace texturesettings
{
int gUserMinAniso = 1;
int gUserMaxAniso = 16;
} // namespace texturesettings

void SetGlobalAnisoLimits(int minAniso, int maxAniso)
{
    if (minAniso <= 0)
        ErrorString("gUserMinAniso < 1");
    if (maxAniso > 16)
        ErrorString("gUserMaxAniso > 16");
    // New limits reach a texture only when its settings are next applied; nothing here revisits
    // textures already set up.
    texturesettings::gUserMinAniso = minAniso;
    texturesettings::gUserMaxAniso = maxAniso;
}

void GetGlobalAnisoLimits(int& minAniso, int& maxAniso)
{
    minAniso = texturesettings::gUserMinAniso;
    maxAniso = texturesettings::gUserMaxAniso;
}

void TextureSettings::Apply(TextureID texture, int dimension, bool hasMipMap, int colorSpace, int samplerApplyMode,
                            bool npot) const
{
    // Without an active device the call does nothing and keeps nothing to send later.
    if (!IsGfxDeviceActive())
        return;
    ApplyExplicit(GetGfxDeviceSecondAccessor(), texture, dimension, hasMipMap, colorSpace, samplerApplyMode, npot);
}

void TextureSettings::ApplyExplicit(GfxDevice& device, TextureID texture, int dimension, bool hasMipMap, int colorSpace,
                                    int samplerApplyMode, bool npot) const
{
    int wrap = wrapMode;
    // Non-power-of-two 2D textures repeat only with full support.
    if (npot && GetGraphicsCaps().npotSupport < 2 && dimension == kTexDim2D)
        wrap = kTexWrapClamp;
    int anisotropy;
    // Zero anisotropy means off and is tested first, so the global minimum cannot raise it. With
    // limits 2 and 8, an aniso of 0 gives 1, 1 gives 2, 5 stays 5 and 12 gives 8.
    if (filterMode == 0 || aniso == 0)
        anisotropy = 1;
    else if (aniso < texturesettings::gUserMinAniso)
        anisotropy = texturesettings::gUserMinAniso;
    else
        anisotropy = aniso < texturesettings::gUserMaxAniso ? aniso : texturesettings::gUserMaxAniso;
    device.SetTextureParams(texture, TextureDimension(dimension), TextureFilterMode(filterMode), TextureWrapMode(wrap),
                            anisotropy, mipBias, hasMipMap, colorSpace, samplerApplyMode);
}

void TextureSettings::ClampFilterForFormat(TextureSettings& settings, TextureFormat format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if (IsHalfTextureFormat(format) && !caps.supportsHalfFloatFiltering)
        settings.filterMode = 0;
    if ((format == 6 || format == 18 || format == 19 || format == 20 || format == 23) && !caps.supportsFloatFiltering)
        settings.filterMode = 0;
}

void TextureSettings::ClampFilterForRenderTextureFormat(TextureSettings& settings, int format)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    if ((format == 1 || format == 2 || format == 3 || format == 13 || format == 15) && !caps.supportsHalfFloatFiltering)
        settings.filterMode = 0;
    if ((format == 11 || format == 12 || format == 14) && !caps.supportsFloatFiltering)
        settings.filterMode = 0;
    // Format 1 is also in the half-float test above, so it keeps its filter mode only when the
    // device has both capabilities.
    if (format == 1 && !caps.supportsDepthTextureFiltering)
        settings.filterMode = 0;
}
