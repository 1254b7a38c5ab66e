/*
 * Keeps the player's build options from their defaults through loading to the systems that use
 * them. Reset gives each serialized field a starting value, Transfer moves the fields in one fixed
 * order, CheckConsistency pulls a few stored values back into range, and AwakeAfterLoad pushes the
 * default cursor and the stack-trace types out. The cursor travels through a file-wide hook
 * pointer, so it is applied only once hooks are installed and a graphics device is active. The
 * free functions at the end look the instance up in the manager table and cope with its absence.
 */
#include "Runtime/Misc/PlayerSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(PlayerSettings, 129, 0);

namespace
{
// The load modes after which the default cursor is handed over.
constexpr int kLoadModeDidLoadFromDisk = 1;
constexpr int kLoadModeDidLoadThreaded = 2;

// Shared by all PlayerSettings code in this file and null until hooks are installed.
// ApplyDefaultCursor is its only reader.
const PlayerSettingsCursorHooks* gCursorHooks = nullptr;
} // namespace

// Keeps the pointer and not a copy, so the hooks structure must outlive its use here; passing null
// removes the hooks again. Installing hooks does not apply the cursor by itself: that waits for
// PostInitializeClass or the next load from disk.
void SetPlayerSettingsCursorHooks(const PlayerSettingsCursorHooks* hooks)
{
    gCursorHooks = hooks;
}

PlayerSettings::PlayerSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), companyName(kMemString), productName(kMemString),
      m_StackTraceTypes(kMemDynamicArray), macAppStoreCategory(kMemString), bundleVersion(kMemString),
      preloadedAssets(kMemDynamicArray), cloudProjectId(kMemString), projectName(kMemString),
      organizationId(kMemString), m_SplashScreen(this), m_AbsoluteURL(kMemString), m_SrcValue(kMemString)
{
    // The plain numbers and flags have no initializers in the class, so they are indeterminate
    // until this call. The two run-time texts m_AbsoluteURL and m_SrcValue are not touched by
    // Reset and simply start empty.
    PlayerSettings::Reset();
}

PlayerSettings::~PlayerSettings() {}

void PlayerSettings::InitializeClass()
{
    // In each call the second name is the one found in older data and the third is the name
    // Transfer uses now. Renaming a member therefore needs a new entry here, and the third name of
    // an existing entry has to follow the member. This helps only reads that match fields by name;
    // plain binary reads go by position.
    RegisterRenamedField("PlayerSettings", "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterRenamedField("PlayerSettings", "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterRenamedField("PlayerSettings", "iPhoneBundleVersion", "bundleVersion");
    RegisterRenamedField("PlayerSettings", "enableHWStatistics", "submitAnalytics");
    RegisterRenamedField("PlayerSettings", "preloadShaders", "keepLoadedShadersAlive");
    RegisterRenamedField("PlayerSettings", "Override IPod Music", "muteOtherAudioSources");
    RegisterRenamedField("PlayerSettings", "singlePassStereoRendering", "m_StereoRenderingPath");
}

void PlayerSettings::PostInitializeClass()
{
    // The settings may not exist yet at this point. In that case the cursor is applied later by
    // AwakeAfterLoad.
    if (const PlayerSettings* settings = GetPlayerSettings())
        settings->ApplyDefaultCursor();
}

void PlayerSettings::CleanupClass() {}

void PlayerSettings::Reset()
{
    Super::Reset();
    productGUID = GUID();
    AndroidProfiler = false;
    // This default lies outside the indices 0 to 3 that IsAutorotateAllowed answers, so handing it
    // straight to that method would log an error and give false.
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    companyName.clear();
    productName.clear();
    defaultCursor = Texture2DReference();
    cursorHotspot = Vector2f(0.0f, 0.0f);
    m_HolographicTrackingLossScreen = Texture2DReference();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_StereoRenderingPath = 0;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_StackTraceTypes.clear();
    // The clear before this matters: resizing gives the default only to elements it adds, so
    // entries left in the table would keep their old values.
    m_StackTraceTypes.resize_initialized(kStackTraceTypeCount, kStackTraceLogScriptOnly);
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    tizenShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    muteOtherAudioSources = false;
    prepareIOSForRecording = false;
    // A bit mask read by the GetDeferSystemGestures getters: 1 top, 2 left, 4 bottom, 8 right. A
    // value of 5 defers top and bottom; 0 defers none.
    deferSystemGesturesMode = 0;
    hideHomeButton = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    useMacAppStoreValidation = false;
    macAppStoreCategory = "public.app-category.games";
    gpuSkinning = false;
    graphicsJobs = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = false;
    allowFullscreenSwitch = true;
    graphicsJobMode = 0;
    // Must not be 0, because Transfer turns a 0 in this field into 1.
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    ignoreAlphaClear = false;
    xboxOneResolution = 0;
    xboxOneSResolution = 0;
    xboxOneXResolution = 3;
    xboxOneMonoLoggingLevel = 0;
    xboxOneLoggingLevel = 1;
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    // A fresh AspectRatios has all five flags set, so every ratio starts as supported.
    m_SupportedAspectRatios = AspectRatios();
    bundleVersion = "1.0";
    preloadedAssets.clear_dealloc();
    metroInputSource = kMetroInputSourceDefault;
    m_HolographicPauseOnTrackingLoss = true;
    xboxOneDisableKinectGpuReservation = false;
    xboxOneEnable7thCore = false;
    // The defaults come from the member initializers of the device records, which are not all
    // zero: the HoloLens depth format starts at 1.
    vrSettings = VRSettings();
    protectGraphicsMemory = false;
    useHDRDisplay = false;
    cloudProjectId.clear();
    projectName.clear();
    organizationId.clear();
    cloudEnabled = false;
    enableNewInputSystem = false;
    // The splash block owns its defaults. It has already reset itself once in its own constructor,
    // but a later Reset of the settings reaches it only through this call.
    m_SplashScreen.Reset();
}

// Repairs values in memory after a load. The colour space is clamped without a message, so a
// stored 5 becomes 1 and a stored -3 becomes 0, which keeps GetActiveColorSpace free to use -1 for
// missing settings.
void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    if (m_ActiveColorSpace < 0)
        m_ActiveColorSpace = 0;
    else if (m_ActiveColorSpace > 1)
        m_ActiveColorSpace = 1;
    // One entry per log type: a table of any other length is not trusted as
    // a whole, so every log type starts again from the default.
    if (m_StackTraceTypes.size() != static_cast<size_t>(kStackTraceTypeCount))
    {
        m_StackTraceTypes.clear();
        m_StackTraceTypes.resize_initialized(kStackTraceTypeCount, kStackTraceLogScriptOnly);
    }
    // The settings object is passed along so that a report about a splash value can be tied to its
    // owner.
    m_SplashScreen.CheckStoredValues(*this);
    // An entry that names no detail would print every line of that log type
    // in the long form without a trace, and scripts would read it back.
    const StoredValueSite site(*this);
    // The table has its full length by now, so each log type is covered. A value outside
    // kStackTraceLogNone to kStackTraceLogFull becomes kStackTraceLogScriptOnly, and the other
    // entries stay as stored.
    for (size_t i = 0; i < m_StackTraceTypes.size(); ++i)
        m_StackTraceTypes[i] = StoredValueCheck::Check(
            site, FormatString("m_StackTraceTypes[%zu]", i).c_str(), int(m_StackTraceTypes[i]),
            StoredValueContract::Between(kStackTraceLogNone, kStackTraceLogFull), int(kStackTraceLogScriptOnly));
}

void PlayerSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Other modes leave the cursor alone, while the stack-trace types below are handed to the
    // logging code in every mode.
    if (mode == kLoadModeDidLoadFromDisk || mode == kLoadModeDidLoadThreaded)
        ApplyDefaultCursor();
    // Only entries that exist: the consistency check may not have run.
    for (int i = 0; i < kStackTraceTypeCount && static_cast<size_t>(i) < m_StackTraceTypes.size(); ++i)
        SetLogStackTraceType(static_cast<LogType>(i), static_cast<StackTraceLogType>(m_StackTraceTypes[i]));
}

void PlayerSettings::ApplyDefaultCursor() const
{
    // Both the structure and its function pointers are optional, so each is tested before use.
    if (gCursorHooks == nullptr || gCursorHooks->setDefaultCursor == nullptr)
        return;
    // A missing device query counts as having no device. The call is skipped silently and is not
    // queued, so a later load or PostInitializeClass has to try again.
    if (gCursorHooks->isGraphicsDeviceActive == nullptr || !gCursorHooks->isGraphicsDeviceActive())
        return;
    // The instance ID is passed on without checking that a texture is set, so the hook also
    // receives the ID of an empty reference.
    gCursorHooks->setDefaultCursor(defaultCursor.instanceID, cursorHotspot);
}

// Reads only the four allowed flags; useOSAutorotation plays no part in the answer.
// IsOrientationAllowed forwards here and so logs in the same way for a bad index.
bool PlayerSettings::IsAutorotateAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        LogMessage("orientation out of range", 0, "", 337, kLogModeError, 0);
        return false;
    }
}

// Serves reading, writing and the other transfer kinds with one body, so the order of the calls
// and each Align are part of the stored layout. Moving, adding or removing a field shifts
// everything after it for readers that go by position.
template <class TransferFunction> void PlayerSettings::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    transfer.SetVersion(kSerializedVersion);

    transfer.Transfer(AsSerialized(productGUID), "productGUID");
    TRANSFER(AndroidProfiler);
    // Flags take one byte each, and Align pads to the next multiple of 4 so that the following
    // number starts there: one flag here is followed by three bytes of padding.
    transfer.Align();
    TRANSFER(defaultScreenOrientation);
    TRANSFER(targetDevice);
    TRANSFER(useOnDemandResources);
    transfer.Align();
    TRANSFER(accelerometerFrequency);
    transfer.Align();
    TRANSFER(companyName);
    TRANSFER(productName);
    TRANSFER(defaultCursor);
    transfer.Transfer(AsSerialized(cursorHotspot), "cursorHotspot", kVectorBodyMetaFlag);
    // The splash fields are written in the middle of this node, although the member is declared
    // after all the public settings. The call must stay between the cursor hotspot and the
    // tracking-loss texture.
    m_SplashScreen.Transfer(transfer);
    TRANSFER(m_HolographicTrackingLossScreen);
    TRANSFER(defaultScreenWidth);
    TRANSFER(defaultScreenHeight);
    TRANSFER(defaultScreenWidthWeb);
    TRANSFER(defaultScreenHeightWeb);
    TRANSFER(m_StereoRenderingPath);
    TRANSFER(m_ActiveColorSpace);
    TRANSFER(m_MTRendering);
    TRANSFER(m_MobileMTRendering);
    transfer.Align();
    TRANSFER(m_StackTraceTypes);
    TRANSFER(iosShowActivityIndicatorOnLoading);
    TRANSFER(androidShowActivityIndicatorOnLoading);
    TRANSFER(tizenShowActivityIndicatorOnLoading);
    TRANSFER(iosAppInBackgroundBehavior);
    TRANSFER(displayResolutionDialog);
    TRANSFER(iosAllowHTTPDownload);
    TRANSFER(allowedAutorotateToPortrait);
    TRANSFER(allowedAutorotateToPortraitUpsideDown);
    TRANSFER(allowedAutorotateToLandscapeRight);
    TRANSFER(allowedAutorotateToLandscapeLeft);
    TRANSFER(useOSAutorotation);
    TRANSFER(use32BitDisplayBuffer);
    TRANSFER(disableDepthAndStencilBuffers);
    // Eight flags precede this, so they already fill 8 bytes and the padding is empty. A ninth
    // flag in the group would make it 12.
    transfer.Align();
    TRANSFER(defaultIsFullScreen);
    TRANSFER(defaultIsNativeResolution);
    TRANSFER(runInBackground);
    TRANSFER(captureSingleScreen);
    TRANSFER(muteOtherAudioSources);
    // The stored name contains spaces and cannot be a member name, so it is spelled out here.
    transfer.Transfer(prepareIOSForRecording, "Prepare IOS For Recording");
    transfer.Align();
    TRANSFER(deferSystemGesturesMode);
    TRANSFER(hideHomeButton);
    TRANSFER(submitAnalytics);
    TRANSFER(usePlayerLog);
    TRANSFER(bakeCollisionMeshes);
    TRANSFER(forceSingleInstance);
    TRANSFER(resizableWindow);
    TRANSFER(useMacAppStoreValidation);
    transfer.Align();
    TRANSFER(macAppStoreCategory);
    TRANSFER(gpuSkinning);
    TRANSFER(graphicsJobs);
    TRANSFER(xboxPIXTextureCapture);
    TRANSFER(xboxEnableAvatar);
    TRANSFER(xboxEnableKinect);
    TRANSFER(xboxEnableKinectAutoTracking);
    TRANSFER(xboxEnableFitness);
    TRANSFER(visibleInBackground);
    TRANSFER(allowFullscreenSwitch);
    transfer.Align();
    TRANSFER(graphicsJobMode);
    TRANSFER(macFullscreenMode);
    // 0 is not a valid mode: every pass leaves it as 1.
    if (macFullscreenMode == 0)
        macFullscreenMode = 1;
    TRANSFER(d3d9FullscreenMode);
    TRANSFER(d3d11FullscreenMode);
    transfer.Align();
    TRANSFER(xboxSpeechDB);
    TRANSFER(xboxEnableHeadOrientation);
    // This flag and the next two are each padded on their own and take 12 bytes together; as one
    // group they would take 4. Merging the Align calls would change the layout.
    transfer.Align();
    TRANSFER(xboxEnableGuest);
    transfer.Align();
    TRANSFER(xboxEnablePIXSampling);
    transfer.Align();
    TRANSFER(n3dsDisableStereoscopicView);
    TRANSFER(n3dsEnableSharedListOpt);
    TRANSFER(n3dsEnableVSync);
    TRANSFER(ignoreAlphaClear);
    transfer.Align();
    TRANSFER(xboxOneResolution);
    TRANSFER(xboxOneSResolution);
    TRANSFER(xboxOneXResolution);
    TRANSFER(xboxOneMonoLoggingLevel);
    TRANSFER(xboxOneLoggingLevel);
    TRANSFER(videoMemoryForVertexBuffers);
    TRANSFER(psp2PowerMode);
    TRANSFER(psp2AcquireBGM);
    transfer.Align();
    TRANSFER(wiiUTVResolution);
    TRANSFER(wiiUGamePadMSAA);
    TRANSFER(wiiUSupportsNunchuk);
    TRANSFER(wiiUSupportsClassicController);
    TRANSFER(wiiUSupportsBalanceBoard);
    TRANSFER(wiiUSupportsMotionPlus);
    TRANSFER(wiiUSupportsProController);
    TRANSFER(wiiUAllowScreenCapture);
    transfer.Align();
    TRANSFER(wiiUControllerCount);
    TRANSFER(m_SupportedAspectRatios);
    TRANSFER(bundleVersion);
    TRANSFER(preloadedAssets);
    // The enumeration is carried as a plain integer, and CheckConsistency does not look at it, so
    // an unknown value survives a load and save.
    TransferEnumAsInt(transfer, metroInputSource, "metroInputSource");
    TRANSFER(m_HolographicPauseOnTrackingLoss);
    TRANSFER(xboxOneDisableKinectGpuReservation);
    TRANSFER(xboxOneEnable7thCore);
    transfer.Align();
    TRANSFER(vrSettings);
    transfer.Align();
    TRANSFER(protectGraphicsMemory);
    transfer.Align();
    TRANSFER(useHDRDisplay);
    transfer.Align();
    TRANSFER(cloudProjectId);
    TRANSFER(projectName);
    TRANSFER(organizationId);
    TRANSFER(cloudEnabled);
    TRANSFER(enableNewInputSystem);
}

IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

PlayerSettings* GetPlayerSettings()
{
    GameManager* manager = GetManagerFromTable(kPlayerSettings);
    // The type test guards the static_cast: an object of another class in the slot is treated like
    // an empty slot. Callers have to handle null.
    if (manager == nullptr || !manager->Is<PlayerSettings>())
        return nullptr;
    return static_cast<PlayerSettings*>(manager);
}

// Same checks as GetPlayerSettings, but it goes through the table's pointer lookup instead.
PlayerSettings* GetPlayerSettingsPointer()
{
    GameManager* manager = GetManagerPointerFromTable(kPlayerSettings);
    if (manager == nullptr || !manager->Is<PlayerSettings>())
        return nullptr;
    return static_cast<PlayerSettings*>(manager);
}

int GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettings();
    // The -1 means that there are no settings, so callers must test for it before using the result
    // as a colour space.
    return settings != nullptr ? settings->GetPlayerSettingsColorSpace() : -1;
}
