#pragma once

#include <type_traits>

#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/SerializeTraits.h"

class Object;
class PlayerSettings;

// A rectangle of texture coordinates, serialized as "Rectf" (version 2).
struct SplashScreenRect
{
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;

    static const char* GetTypeString()
    {
        static const char* const name = SettingsTransferDetail::CommonOr("Rectf");
        return name;
    }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};

// One logo of the splash sequence: 16 bytes stored.
struct SplashScreenLogo
{
    DECLARE_SERIALIZE(SplashScreenLogo)

    SpriteReference logo;
    float duration = 0.0f;
};

// The splash-screen logo array. The binary readers size it to exactly the
// stored count (storage never shrinks; new elements are {null, 0}); the other
// backends treat it as any array.
template <>
struct SerializeTraits<dynamic_array<SplashScreenLogo>> : SerializeTraitsArray<dynamic_array<SplashScreenLogo>>
{
    // A logo reference (12 bytes) and its duration.
    static constexpr UInt64 kStoredLogoSize = 16;

    static const char* GetTypeString() { return FindCommonString("vector"); }
    template <class TransferFunction>
    static void Transfer(dynamic_array<SplashScreenLogo>& data, TransferFunction& transfer);
};

template <class TransferFunction>
void SerializeTraits<dynamic_array<SplashScreenLogo>>::Transfer(dynamic_array<SplashScreenLogo>& data,
                                                                TransferFunction& transfer)
{
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer> ||
                  std::is_same_v<TransferFunction, SwappedBinaryReadTransfer>)
    {
        SInt32 count;
        transfer.TransferBasicData(count);
        if (count < 0)
        {
            transfer.GetReader().ReportCorruptedData();
            return;
        }
        if (!transfer.GetReader().CheckRemaining(static_cast<UInt64>(count) * kStoredLogoSize))
            return;
        if (data.data() == nullptr && data.capacity() == 0)
            data.set_memory_label(transfer.GetMemoryLabel());
        data.resize_initialized(static_cast<size_t>(count), SplashScreenLogo(), true);
        for (SplashScreenLogo& logo : data)
            logo.Transfer(transfer);
    }
    else
        transfer.TransferSTLStyleArray(data);
}

// The stored enumerations hold any 32-bit value read from data.
enum SplashScreenAnimation : SInt32
{
    kSplashScreenAnimationNone = 0,
    kSplashScreenAnimationFixedZoom = 1,
    kSplashScreenAnimationCustomZoom = 2,
};

// Which of the two colour variants of the engine logo is drawn.
enum SplashScreenLogoStyle : SInt32
{
    kSplashScreenLogoStyleAlternate = 0,
    kSplashScreenLogoStyleDefault = 1,
};

// Only stored: nothing draws by it, and any stored value is kept.
enum SplashScreenDrawMode : SInt32
{
    kSplashScreenDrawModeDefault = 0,
};

// The splash-screen block of the player settings. Its fields are transferred
// straight into the settings' own node (no node of their own).
class PlayerSettingsSplashScreen
{
public:
    explicit PlayerSettingsSplashScreen(PlayerSettings* owner);

    // The initial values; the logo array is emptied and its storage freed.
    void Reset();
    // The stored numbers the splash drawing takes as they are: one that is
    // not finite is replaced by its reset value, in one line naming it.
    void CheckStoredValues(const Object& owner);

    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    bool IsShown() const { return m_ShowDazazSplashScreen; }
    float GetBackgroundLandscapeAspect() const { return m_SplashScreenBackgroundLandscapeAspect; }
    float GetBackgroundPortraitAspect() const { return m_SplashScreenBackgroundPortraitAspect; }
    const SplashScreenRect& GetBackgroundLandscapeUvs() const { return m_SplashScreenBackgroundLandscapeUvs; }
    const SplashScreenRect& GetBackgroundPortraitUvs() const { return m_SplashScreenBackgroundPortraitUvs; }
    InstanceID GetBackgroundLandscape() const { return m_SplashScreenBackgroundLandscape.instanceID; }
    InstanceID GetBackgroundPortrait() const { return m_SplashScreenBackgroundPortrait.instanceID; }

    // Background and logo zoom amounts of the animation mode: custom zoom
    // takes the stored zooms, fixed zoom 0.2 and 0.6, any other mode none.
    float GetBackgroundAnimationZoom() const;
    float GetLogoAnimationZoom() const;

    // Each logo shows for max(duration, 2) seconds; the whole sequence lasts
    // at least 2 seconds.
    static float GetLogoDisplayDuration(const SplashScreenLogo& logo);
    float GetTotalDuration() const;

    ColorRGBA m_SplashScreenBackgroundColor;
    bool m_ShowDazazSplashScreen;
    bool m_ShowDazazSplashLogo;
    float m_SplashScreenOverlayOpacity;
    SplashScreenAnimation m_SplashScreenAnimation;
    SplashScreenLogoStyle m_SplashScreenLogoStyle;
    SplashScreenDrawMode m_SplashScreenDrawMode;
    float m_SplashScreenBackgroundAnimationZoom;
    float m_SplashScreenLogoAnimationZoom;
    float m_SplashScreenBackgroundLandscapeAspect;
    float m_SplashScreenBackgroundPortraitAspect;
    SplashScreenRect m_SplashScreenBackgroundLandscapeUvs;
    SplashScreenRect m_SplashScreenBackgroundPortraitUvs;
    dynamic_array<SplashScreenLogo> m_SplashScreenLogos;
    Texture2DReference m_SplashScreenBackgroundLandscape;
    Texture2DReference m_SplashScreenBackgroundPortrait;
    Texture2DReference m_VirtualRealitySplashScreen;

private:
};

// The supported aspect ratios: five flags indexed by AspectRatio, stored in
// the order 4:3, 5:4, 16:10, 16:9, Others, then padded to 4 (8 bytes).
struct AspectRatios
{
    enum AspectRatio
    {
        kOthers = 0,
        k4by3 = 1,
        k5by4 = 2,
        k16by10 = 3,
        k16by9 = 4,
        kCount = 5,
    };
    static const char* const kNames[kCount];

    bool m_Ratios[kCount] = {true, true, true, true, true};

    static const char* GetTypeString() { return "AspectRatios"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// The per-device VR records. "cardboard" and "daydream" share the stored
// type name "Google" with different members.
struct VRDeviceNone
{
    static const char* GetTypeString() { return "DeviceNone"; }
    template <class TransferFunction> void Transfer(TransferFunction&) {}
};

struct VRCardboardSettings
{
    SInt32 depthFormat = 0;
    bool enableTransitionView = false;

    static const char* GetTypeString() { return "Google"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
        transfer.Align();
        transfer.Transfer(enableTransitionView, "enableTransitionView");
    }
};

struct VRDaydreamSettings
{
    SInt32 depthFormat = 0;
    bool useSustainedPerformanceMode = false;

    static const char* GetTypeString() { return "Google"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
        transfer.Transfer(useSustainedPerformanceMode, "useSustainedPerformanceMode");
        transfer.Align();
    }
};

struct VRHoloLensSettings
{
    SInt32 depthFormat = 1;

    static const char* GetTypeString() { return "HoloLens"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(depthFormat, "depthFormat");
    }
};

// 20 bytes stored: the three device records, each padded to 4.
struct VRSettings
{
    VRDeviceNone none;
    VRCardboardSettings cardboard;
    VRDaydreamSettings daydream;
    VRHoloLensSettings hololens;

    static const char* GetTypeString() { return "VRSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(none, "none");
        transfer.Align();
        transfer.Transfer(cardboard, "cardboard");
        transfer.Align();
        transfer.Transfer(daydream, "daydream");
        transfer.Align();
        transfer.Transfer(hololens, "hololens");
        transfer.Align();
    }
};
