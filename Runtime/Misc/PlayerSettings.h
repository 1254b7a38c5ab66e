#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/PlayerSettingsSplashScreen.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/utilities/GUID.h"
#include "Runtime/math/Vector2f.h"

// Only stored for another target; any stored value is kept.
enum MetroInputSource : SInt32
{
    kMetroInputSourceDefault = 0,
};

// The options the build chose for the player (manager slot 0). Read through
// plain getters; the serialized settings are public members named as they
// are stored, most of them only carried for other targets and written back
// unchanged.
class PlayerSettings : public GlobalGameManager
{
    REGISTER_CLASS(PlayerSettings, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 11;
    // One stack-trace setting per entry of the logging table.
    static constexpr int kStackTraceTypeCount = 6;

    PlayerSettings(MemoryLabel label, ObjectCreationMode mode);
    ~PlayerSettings() override;

    // Registers the field names of older files.
    static void InitializeClass();
    // Hands the default cursor to the cursor code when the manager exists.
    static void PostInitializeClass();
    static void CleanupClass();

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // Orientation index 0 portrait, 1 portrait upside down, 2 landscape
    // right, 3 landscape left; another index logs and answers false.
    bool IsAutorotateAllowed(int orientation) const;
    bool IsOrientationAllowed(int orientation) const { return IsAutorotateAllowed(orientation); }

    int GetPlayerSettingsColorSpace() const { return m_ActiveColorSpace; }
    int GetDefaultScreenOrientation() const { return defaultScreenOrientation; }
    bool GetUseOSAutorotation() const { return useOSAutorotation; }
    int GetAccelerometerFrequency() const { return accelerometerFrequency; }
    int GetIOSAppInBackgroundBehavior() const { return iosAppInBackgroundBehavior; }
    bool GetDeferSystemGesturesTop() const { return (deferSystemGesturesMode & 1) != 0; }
    bool GetDeferSystemGesturesLeft() const { return (deferSystemGesturesMode & 2) != 0; }
    bool GetDeferSystemGesturesBottom() const { return (deferSystemGesturesMode & 4) != 0; }
    bool GetDeferSystemGesturesRight() const { return (deferSystemGesturesMode & 8) != 0; }
    bool GetHideHomeButton() const { return hideHomeButton; }
    bool GetDisableDepthAndStencilBuffers() const { return disableDepthAndStencilBuffers; }
    bool GetRunInBackground() const { return runInBackground; }
    const core::string& GetProductName() const { return productName; }
    const core::string& GetCompanyName() const { return companyName; }
    const core::string& GetCloudProjectId() const { return cloudProjectId; }
    const GUID& GetProductGUID() const { return productGUID; }

    PlayerSettingsSplashScreen& GetSplashScreen() { return m_SplashScreen; }
    bool IsSplashScreenShown() const { return m_SplashScreen.IsShown(); }
    float GetSplashOverlayOpacity() const { return m_SplashScreen.m_SplashScreenOverlayOpacity; }

    // Run-time texts behind the managed URL properties; nothing sets them.
    const core::string& GetAbsoluteURL() const { return m_AbsoluteURL; }
    const core::string& GetSrcValue() const { return m_SrcValue; }

    // Serialized settings, in transfer order.
    GUID productGUID;
    bool AndroidProfiler;
    SInt32 defaultScreenOrientation;
    SInt32 targetDevice;
    bool useOnDemandResources;
    SInt32 accelerometerFrequency;
    core::string companyName;
    core::string productName;
    Texture2DReference defaultCursor;
    Vector2f cursorHotspot;
    Texture2DReference m_HolographicTrackingLossScreen;
    SInt32 defaultScreenWidth;
    SInt32 defaultScreenHeight;
    SInt32 defaultScreenWidthWeb;
    SInt32 defaultScreenHeightWeb;
    SInt32 m_StereoRenderingPath;
    SInt32 m_ActiveColorSpace;
    bool m_MTRendering;
    bool m_MobileMTRendering;
    dynamic_array<SInt32> m_StackTraceTypes;
    SInt32 iosShowActivityIndicatorOnLoading;
    SInt32 androidShowActivityIndicatorOnLoading;
    SInt32 tizenShowActivityIndicatorOnLoading;
    SInt32 iosAppInBackgroundBehavior;
    SInt32 displayResolutionDialog;
    bool iosAllowHTTPDownload;
    bool allowedAutorotateToPortrait;
    bool allowedAutorotateToPortraitUpsideDown;
    bool allowedAutorotateToLandscapeRight;
    bool allowedAutorotateToLandscapeLeft;
    bool useOSAutorotation;
    bool use32BitDisplayBuffer;
    bool disableDepthAndStencilBuffers;
    bool defaultIsFullScreen;
    bool defaultIsNativeResolution;
    bool runInBackground;
    bool captureSingleScreen;
    bool muteOtherAudioSources;
    bool prepareIOSForRecording; // stored as "Prepare IOS For Recording"
    SInt32 deferSystemGesturesMode;
    bool hideHomeButton;
    bool submitAnalytics;
    bool usePlayerLog;
    bool bakeCollisionMeshes;
    bool forceSingleInstance;
    bool resizableWindow;
    bool useMacAppStoreValidation;
    core::string macAppStoreCategory;
    bool gpuSkinning;
    bool graphicsJobs;
    bool xboxPIXTextureCapture;
    bool xboxEnableAvatar;
    bool xboxEnableKinect;
    bool xboxEnableKinectAutoTracking;
    bool xboxEnableFitness;
    bool visibleInBackground;
    bool allowFullscreenSwitch;
    SInt32 graphicsJobMode;
    SInt32 macFullscreenMode;
    SInt32 d3d9FullscreenMode;
    SInt32 d3d11FullscreenMode;
    UInt32 xboxSpeechDB;
    bool xboxEnableHeadOrientation;
    bool xboxEnableGuest;
    bool xboxEnablePIXSampling;
    bool n3dsDisableStereoscopicView;
    bool n3dsEnableSharedListOpt;
    bool n3dsEnableVSync;
    bool ignoreAlphaClear;
    SInt32 xboxOneResolution;
    SInt32 xboxOneSResolution;
    SInt32 xboxOneXResolution;
    SInt32 xboxOneMonoLoggingLevel;
    SInt32 xboxOneLoggingLevel;
    SInt32 videoMemoryForVertexBuffers;
    SInt32 psp2PowerMode;
    bool psp2AcquireBGM;
    SInt32 wiiUTVResolution;
    SInt32 wiiUGamePadMSAA;
    bool wiiUSupportsNunchuk;
    bool wiiUSupportsClassicController;
    bool wiiUSupportsBalanceBoard;
    bool wiiUSupportsMotionPlus;
    bool wiiUSupportsProController;
    bool wiiUAllowScreenCapture;
    SInt32 wiiUControllerCount;
    AspectRatios m_SupportedAspectRatios;
    core::string bundleVersion;
    dynamic_array<PPtr<Object>> preloadedAssets;
    MetroInputSource metroInputSource;
    bool m_HolographicPauseOnTrackingLoss;
    bool xboxOneDisableKinectGpuReservation;
    bool xboxOneEnable7thCore;
    VRSettings vrSettings;
    bool protectGraphicsMemory;
    bool useHDRDisplay;
    core::string cloudProjectId;
    core::string projectName;
    core::string organizationId;
    bool cloudEnabled;
    bool enableNewInputSystem;

private:
    void ApplyDefaultCursor() const;

    PlayerSettingsSplashScreen m_SplashScreen;
    core::string m_AbsoluteURL;
    core::string m_SrcValue;
};

// The manager of slot 0; null before it is loaded.
PlayerSettings* GetPlayerSettings();
PlayerSettings* GetPlayerSettingsPointer();

// The loaded colour space (0 gamma, 1 linear), or -1 without settings.
int GetActiveColorSpace();

// What the settings need of the cursor code, which lives above this module:
// the graphics start-up installs it. Without it (or while it reports no
// graphics device) the default cursor is left alone.
struct PlayerSettingsCursorHooks
{
    bool (*isGraphicsDeviceActive)();
    void (*setDefaultCursor)(InstanceID texture, const Vector2f& hotspot);
};
void SetPlayerSettingsCursorHooks(const PlayerSettingsCursorHooks* hooks);
