/*
 * Holds the splash-screen part of the player settings: its defaults, its stored layout, the repair
 * of non-finite numbers, and the zoom and timing values derived from them. PlayerSettings drives
 * it by calling Reset, Transfer and CheckStoredValues from its own methods of the same purpose.
 * The derived values are computed on each call from the current fields, so nothing has to be
 * refreshed after a load. The transfer code of the aspect-ratio flags is here too, as are the
 * explicit instantiations that let other source files link against these templates.
 */
#include "Runtime/Misc/PlayerSettingsSplashScreen.h"

#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"

namespace
{
// (34, 44, 54, 255) / 255.
constexpr ColorRGBA kDefaultBackgroundColor(34.0f / 255.0f, 44.0f / 255.0f, 54.0f / 255.0f, 1.0f);
constexpr float kFixedBackgroundZoom = 0.2f;
constexpr float kFixedLogoZoom = 0.6f;
// Used twice: as the floor for each logo and as the floor for the whole sequence.
constexpr float kMinimumLogoDuration = 2.0f;
} // namespace

// Stores a 12-byte reference and a 4-byte duration. The array reader in the header multiplies its
// count by kStoredLogoSize, so that constant has to change together with the fields here.
template <class TransferFunction> void SplashScreenLogo::Transfer(TransferFunction& transfer)
{
    TRANSFER(logo);
    TRANSFER(duration);
    transfer.Align();
}

PlayerSettingsSplashScreen::PlayerSettingsSplashScreen(PlayerSettings* owner) : m_SplashScreenLogos(kMemDynamicArray)
{
    // The owner is not kept. Most fields have no initializer, so they hold no defined value before
    // this call.
    Reset();
}

void PlayerSettingsSplashScreen::Reset()
{
    m_SplashScreenBackgroundColor = kDefaultBackgroundColor;
    m_ShowDazazSplashScreen = true;
    m_ShowDazazSplashLogo = true;
    m_SplashScreenOverlayOpacity = 1.0f;
    // In this mode the zoom getters return the fixed amounts, so the two stored zooms set below
    // have no effect until the mode becomes custom.
    m_SplashScreenAnimation = kSplashScreenAnimationFixedZoom;
    m_SplashScreenLogoStyle = kSplashScreenLogoStyleDefault;
    m_SplashScreenDrawMode = kSplashScreenDrawModeDefault;
    m_SplashScreenBackgroundAnimationZoom = 1.0f;
    m_SplashScreenLogoAnimationZoom = 1.0f;
    m_SplashScreenBackgroundLandscapeAspect = 1.0f;
    m_SplashScreenBackgroundPortraitAspect = 1.0f;
    m_SplashScreenBackgroundLandscapeUvs = SplashScreenRect();
    m_SplashScreenBackgroundPortraitUvs = SplashScreenRect();
    m_SplashScreenLogos.clear_dealloc();
    m_SplashScreenBackgroundLandscape = Texture2DReference();
    m_SplashScreenBackgroundPortrait = Texture2DReference();
    m_VirtualRealitySplashScreen = Texture2DReference();
}

// Covers the floating-point fields only; flags and enumerations pass unchecked. The fallback
// values repeat those in Reset, so a changed default has to be changed in both places.
void PlayerSettingsSplashScreen::CheckStoredValues(const Object& owner)
{
    using StoredValueCheck::CheckComponents;
    using StoredValueCheck::Finite;
    const StoredValueSite site(owner);
    const StoredValueContract finite = StoredValueContract::Finite();
    // Passes the colour as four consecutive floats starting at r, so the check relies on the
    // components lying next to each other in memory. The rectangles below are passed the same way,
    // starting at x.
    CheckComponents(site, "m_SplashScreenBackgroundColor", &m_SplashScreenBackgroundColor.r, 4, finite,
                    &kDefaultBackgroundColor.r);
    m_SplashScreenOverlayOpacity = Finite(site, "m_SplashScreenOverlayOpacity", m_SplashScreenOverlayOpacity, 1.0f);
    m_SplashScreenBackgroundAnimationZoom =
        Finite(site, "m_SplashScreenBackgroundAnimationZoom", m_SplashScreenBackgroundAnimationZoom, 1.0f);
    m_SplashScreenLogoAnimationZoom =
        Finite(site, "m_SplashScreenLogoAnimationZoom", m_SplashScreenLogoAnimationZoom, 1.0f);
    m_SplashScreenBackgroundLandscapeAspect =
        Finite(site, "m_SplashScreenBackgroundLandscapeAspect", m_SplashScreenBackgroundLandscapeAspect, 1.0f);
    m_SplashScreenBackgroundPortraitAspect =
        Finite(site, "m_SplashScreenBackgroundPortraitAspect", m_SplashScreenBackgroundPortraitAspect, 1.0f);
    // A default rectangle is (0, 0, 1, 1), the same value that Reset assigns.
    const SplashScreenRect fullRect;
    CheckComponents(site, "m_SplashScreenBackgroundLandscapeUvs", &m_SplashScreenBackgroundLandscapeUvs.x, 4, finite,
                    &fullRect.x);
    CheckComponents(site, "m_SplashScreenBackgroundPortraitUvs", &m_SplashScreenBackgroundPortraitUvs.x, 4, finite,
                    &fullRect.x);
    // An infinite duration would hold the player on its splash screen.
    for (size_t i = 0; i < m_SplashScreenLogos.size(); ++i)
        m_SplashScreenLogos[i].duration = Finite(site, FormatString("m_SplashScreenLogos[%zu].duration", i).c_str(),
                                                 m_SplashScreenLogos[i].duration, 0.0f);
}

// The mode can be any stored integer. With mode 2 the stored zoom is returned, with mode 1 the
// result is 0.2, and an unknown mode such as 7 falls through to 0 like mode 0.
float PlayerSettingsSplashScreen::GetBackgroundAnimationZoom() const
{
    if (m_SplashScreenAnimation == kSplashScreenAnimationCustomZoom)
        return m_SplashScreenBackgroundAnimationZoom;
    return m_SplashScreenAnimation == kSplashScreenAnimationFixedZoom ? kFixedBackgroundZoom : 0.0f;
}

float PlayerSettingsSplashScreen::GetLogoAnimationZoom() const
{
    if (m_SplashScreenAnimation == kSplashScreenAnimationCustomZoom)
        return m_SplashScreenLogoAnimationZoom;
    return m_SplashScreenAnimation == kSplashScreenAnimationFixedZoom ? kFixedLogoZoom : 0.0f;
}

float PlayerSettingsSplashScreen::GetLogoDisplayDuration(const SplashScreenLogo& logo)
{
    // A duration of 0 or 1.5 gives 2, while 3.5 stays 3.5. The comparison is false for NaN, so
    // that also gives 2, but positive infinity would pass through; CheckStoredValues replaces it
    // beforehand.
    return logo.duration > kMinimumLogoDuration ? logo.duration : kMinimumLogoDuration;
}

// Logos of 0.5 and 3 seconds give 2 + 3 = 5. Entries count even when their logo reference is
// empty.
float PlayerSettingsSplashScreen::GetTotalDuration() const
{
    float total = 0.0f;
    for (const SplashScreenLogo& logo : m_SplashScreenLogos)
        total += GetLogoDisplayDuration(logo);
    // One logo already brings the sum to 2, so this floor matters only for an empty list.
    return total > kMinimumLogoDuration ? total : kMinimumLogoDuration;
}

// Sets no version of its own, because the fields land in the node of the settings, whose version
// PlayerSettings::Transfer has already set.
template <class TransferFunction> void PlayerSettingsSplashScreen::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(AsSerialized(m_SplashScreenBackgroundColor), "m_SplashScreenBackgroundColor",
                      kVectorBodyMetaFlag);
    TRANSFER(m_ShowDazazSplashScreen);
    TRANSFER(m_ShowDazazSplashLogo);
    transfer.Align();
    TRANSFER(m_SplashScreenOverlayOpacity);
    TransferEnumAsInt(transfer, m_SplashScreenAnimation, "m_SplashScreenAnimation");
    TransferEnumAsInt(transfer, m_SplashScreenLogoStyle, "m_SplashScreenLogoStyle");
    TransferEnumAsInt(transfer, m_SplashScreenDrawMode, "m_SplashScreenDrawMode");
    transfer.Align();
    TRANSFER(m_SplashScreenBackgroundAnimationZoom);
    TRANSFER(m_SplashScreenLogoAnimationZoom);
    TRANSFER(m_SplashScreenBackgroundLandscapeAspect);
    TRANSFER(m_SplashScreenBackgroundPortraitAspect);
    TRANSFER(m_SplashScreenBackgroundLandscapeUvs);
    TRANSFER(m_SplashScreenBackgroundPortraitUvs);
    // Binary readers reject a negative count, or one needing more than the remaining input at 16
    // bytes per logo, before they resize: 100 logos need 1600 bytes. A rejected array keeps its
    // earlier contents.
    TRANSFER(m_SplashScreenLogos);
    TRANSFER(m_SplashScreenBackgroundLandscape);
    TRANSFER(m_SplashScreenBackgroundPortrait);
    TRANSFER(m_VirtualRealitySplashScreen);
}

// Indexed by AspectRatio, so the order follows the enumeration and not the stored order. The texts
// are also the stored field names.
const char* const AspectRatios::kNames[kCount] = {"Others", "4:3", "5:4", "16:10", "16:9"};

template <class TransferFunction> void AspectRatios::Transfer(TransferFunction& transfer)
{
    // Stored order differs from the in-memory order: "Others" comes last.
    static const AspectRatio kStoredOrder[kCount] = {k4by3, k5by4, k16by10, k16by9, kOthers};
    // Each flag is looked up by its ratio: the first one stored is m_Ratios[1] as "4:3" and the
    // last is m_Ratios[0] as "Others". Looping over the array directly would assign stored flags
    // to the wrong ratios.
    for (AspectRatio ratio : kStoredOrder)
        transfer.Transfer(m_Ratios[ratio], kNames[ratio]);
    transfer.Align();
}

// The Transfer bodies are defined in this source file, so other files can link only to the
// versions instantiated here. A new transfer type needs its own line in this macro.
#define DAZAZ_INSTANTIATE_SETTINGS_RECORD(TYPE)                                                                        \
    template void TYPE::Transfer(BinaryWriteTransfer&);                                                                \
    template void TYPE::Transfer(BinaryReadTransfer&);                                                                 \
    template void TYPE::Transfer(SwappedBinaryReadTransfer&);                                                          \
    template void TYPE::Transfer(PPtrRemapTransfer&);                                                                  \
    template void TYPE::Transfer(TypeTreeBuildTransfer&);                                                              \
    template void TYPE::Transfer(TypeTreeReadTransfer&);

// Lists the records whose Transfer is defined above; the rectangle and VR records define theirs in
// the header and need no entry.
DAZAZ_INSTANTIATE_SETTINGS_RECORD(PlayerSettingsSplashScreen)
DAZAZ_INSTANTIATE_SETTINGS_RECORD(AspectRatios)
DAZAZ_INSTANTIATE_SETTINGS_RECORD(SplashScreenLogo)
#undef DAZAZ_INSTANTIATE_SETTINGS_RECORD
