/*
 * Builds the device description in two steps and writes it out as JSON members. The full
 * constructor sets the identifying values and hashes them at once, so the hash can be compared
 * before FillDetails queries the platform, the build settings and the graphics capabilities.
 * WriteFields then emits what the fields hold, without querying anything itself. Several UInt32
 * fields are bit masks whose positions belong to the sent format, so a bit must not be moved or
 * reused.
 */
#include "Runtime/Cloud/DeviceInfoEvent.h"

#include "Runtime/Cloud/ConnectEvents.h"
#include "Runtime/Cloud/EventJsonWriter.h"
#include "Runtime/CoreBindings/ApplicationBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/core/threads/ProcessorCount.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "platform/ios/iPhoneInput.h"

namespace DazazEngine::Connect
{
namespace
{
const UInt32 kHashSeed = 0x8F37154B;

core::string Text(const char* text)
{
    // Platform queries may hand back null, which becomes an empty string here.
    return core::string(text != nullptr ? text : "", kMemCloudService);
}

void WriteStrings(EventJsonWriter& writer, const char* name, const dynamic_array<core::string>& list)
{
    // An empty list leaves out the member altogether instead of writing an empty array.
    if (list.empty())
        return;
    writer.Key(name);
    writer.StartArray();
    for (const core::string& item : list)
        writer.String(item);
    writer.EndArray();
}

UInt32 Bit(bool set, int bit)
{
    // The unsigned literal matters: bit 31 is used below and would not fit a signed int. Bit(true,
    // 5) gives 32.
    return set ? (1u << bit) : 0u;
}

bool Supports(const UInt8* table, int count, int format)
{
    // The range check comes first, so a format number outside the capability table counts as
    // unsupported instead of reading past its end.
    return format >= 0 && format < count && table[format] != 0;
}
} // namespace

DeviceInfoEvent::DeviceInfoEvent(const core::string& applicationVersion)
    : CloudServiceEvent("deviceInfo", 2), appVersion(applicationVersion)
{
    osVersion = FormatString("%s %s", Text(DeviceSystemName()).c_str(), Text(DeviceSystemVersion()).c_str());
    engineVersion = kEngineVersionText;
    // This platform layer cannot tell a modified device apart.
    rootedJailbroken = false;
    if (BuildSettings* build = GetBuildSettingsPointer())
        debugBuild = build->isDebugBuild;
    // The hash is taken once, from the values as they stand here. Changing one of these public
    // fields later leaves deviceInfoHash stale unless ComputeHash is called again.
    deviceInfoHash =
        ComputeHash(osVersion, appVersion, engineVersion, rootedJailbroken, debugBuild, vrDeviceName, vrDeviceModel);
}

// Leaves the identifying values and the hash at their defaults, since WriteFields stops before
// reaching them for this form.
DeviceInfoEvent::DeviceInfoEvent(const core::string& id, bool trackingEnabled)
    : CloudServiceEvent("deviceInfo", 2), advertisingId(id), adsTracking(trackingEnabled)
{
}

UInt32 DeviceInfoEvent::ComputeHash(const core::string& osVersion, const core::string& appVersion,
                                    const core::string& engineVersion, bool rootedJailbroken, bool debugBuild,
                                    const core::string& vrDeviceName, const core::string& vrDeviceModel)
{
    // The flags enter as digits: "iOS 17.0", "1.2", "E", false, true and two empty texts give "iOS
    // 17.01.2E01". Changing the order, the format or the seed changes the hash of an unchanged
    // device, which then looks like a changed one.
    const core::string text =
        FormatString("%s%s%s%d%d%s%s", osVersion.c_str(), appVersion.c_str(), engineVersion.c_str(),
                     rootedJailbroken ? 1 : 0, debugBuild ? 1 : 0, vrDeviceName.c_str(), vrDeviceModel.c_str());
    return ComputeXXHash32(text.c_str(), text.size(), kHashSeed);
}

// Touches none of the values that went into the hash, so deviceInfoHash stays valid whether or not
// this runs.
void DeviceInfoEvent::FillDetails()
{
    BuildSettings* build = GetBuildSettingsPointer();
    // Without build settings the two lists and the build version stay empty, and the rest is still
    // gathered.
    if (build != nullptr)
    {
        vrDevices = build->enabledVRDevices;
        buildTags = build->buildTags;
        appBuildVersion = build->GetVersion();
    }
    model = Text(DeviceModel());
    deviceName = Text(DeviceName());
    cpu = "UNKNOWN";
    cpuCount = static_cast<UInt32>(GetProcessorCount());
    ram = static_cast<UInt32>(GetPhysicalMemoryMB());
    // Without a screen manager the screen text stays empty and dpi stays 0.
    if (ScreenManager* screenManager = GetScreenManager())
    {
        screen = FormatString("%u x %u", static_cast<unsigned>(screenManager->GetWidth()),
                              static_cast<unsigned>(screenManager->GetHeight()));
        dpi = static_cast<UInt32>(screenManager->GetDPI());
    }
    lang = Text(DevicePreferredLanguage());
    // Decided by the model text alone, so a model such as "iPad8,1" leaves bit 5 clear.
    const bool iPhone = BeginsWith(model.c_str(), "iPhone");
    // Bit 7 is constant, so the mask is never 0. An iPhone with only a gyroscope and an
    // accelerometer gives 1 + 2 + 32 + 128 = 163.
    sensors = Bit(iPhoneInput::IsGyroAvailable(), 0) | Bit(SupportsAccelerometer(), 1) |
              Bit(SupportsLocationService(), 2) | Bit(iPhoneInput::IsHeadingAvailable(), 3) |
              Bit(iPhoneInput::IsMultiTouchEnabled(), 4) | Bit(iPhone, 5) |
              Bit(iPhoneInput::IsTouchPressureSupported(), 6) | Bit(true, 7);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The four constant bits make 0xC0000840; only bits 24 and 25 depend on the device.
    flags = Bit(true, 6) | Bit(true, 11) | Bit(true, 30) | Bit(true, 31) | Bit(caps.supportsNativeDepthTexture, 24) |
            Bit(caps.supportsNativeShadowMap, 25);
    appName = GetBundleIdentifier();
    const int installMode = GetInstallMode();
    appInstallMode = GetInstallModeText(installMode);
    // Mode 1 is the one GetInstallModeText calls "store"; other modes report an empty store name.
    appInstallStore = installMode == 1 ? "Apple Store" : "";
    gfxDeviceId = caps.graphicsDeviceID;
    gfxDeviceVendorId = caps.graphicsDeviceVendorID;
    gfxName = caps.graphicsDeviceName;
    gfxVendor = caps.graphicsDeviceVendor;
    gfxDriver = caps.versionDetailString;
    // Needs gfxDriver from the line before, because that text is cut out of the version.
    gfxVersion = GetGraphicsVersionText(caps.graphicsDeviceVersion, gfxDriver);
    gfxShader = static_cast<UInt32>(caps.graphicsShaderLevel);
    // GetGfxDevice is called only when a device is active; otherwise 0 is reported.
    gfxApi = IsGfxDeviceActive() ? static_cast<UInt32>(GetGfxDevice().GetRenderer()) : 0;
    vram = static_cast<UInt32>(caps.graphicsMemorySize);
    const int textureFormats[] = {12, 33, 34, 36, 47, 57, 20, 17, 18};
    // Bit 0 is always set and entry i of the list reports at bit i + 1, so the list order is part
    // of the sent format. If only format 33 (entry 1) is supported, the result is 1 + 4 = 5. The
    // loop bound must follow the list length.
    gfxTex = 1;
    for (int i = 0; i < 9; ++i)
        gfxTex |= Bit(Supports(caps.supportsTextureFormat, kTextureFormatCount, textureFormats[i]), i + 1);
    const int renderFormats[] = {1, 3, 2, 11, 8, 14, 13};
    // Same scheme: seven formats fill bits 1 to 7, which is why 3D render textures take bit 8. A
    // format added to the list would collide with it.
    gfxRt = 1;
    for (int i = 0; i < 7; ++i)
        gfxRt |= Bit(Supports(caps.supportsRenderTextureFormat, kRenderTextureFormatCount, renderFormats[i]), i + 1);
    gfxRt |= Bit(caps.supports3DRenderTextures, 8);
    // Missing build settings count as no shadows, which clears bit 22 whatever the hardware
    // supports.
    const bool shadows = build != nullptr && build->hasShadows;
    // Bits 0 and 14 are constant. Bit 21 is inverted: it is set when uvStartsAtBottom is false.
    gfxFlags = Bit(true, 0) | Bit(caps.npotSupport == 2, 1) | Bit(caps.supportsComputeShaders, 2) |
               Bit(caps.supportsInstancing, 3) | Bit(caps.supportsRenderToCubemap, 4) |
               Bit(caps.supportsShadowComparisonSampler, 5) | Bit(caps.supportsSparseTextures != 0, 6) |
               Bit(caps.supportsHalfFloatVertex, 7) | Bit(caps.supportsMultisample, 8) | Bit(caps.supportsSRGB, 9) |
               Bit(caps.supportsGPUSkinning, 10) | Bit(caps.supportsTimerQuery, 11) |
               Bit(caps.hasSharedDynamicVBO, 12) | Bit(caps.supports3DTextures, 13) | Bit(true, 14) |
               Bit(GetActiveGfxThreadingMode() == 1, 15) | Bit(caps.supports2DArrayTextures, 16) |
               Bit(caps.supportsCubemapArrayTextures, 17) | Bit(caps.imageEffectLevel > 0, 18) |
               Bit(MotionVectorsSupported(), 19) | Bit(caps.usesReversedZBuffer, 20) | Bit(!caps.uvStartsAtBottom, 21) |
               Bit(shadows && caps.supportsRawShadowDepthSampling, 22);
    maxTextureSize = caps.maxTextureSize;
    copyTextureSupport = static_cast<UInt32>(caps.copyTextureSupport);
    maxCubemapSize = caps.maxCubemapSize;
    renderTargetCount = caps.supportedRenderTargetCount;
}

void DeviceInfoEvent::WriteFields(EventJsonWriter& writer) const
{
    CloudServiceEvent::WriteFields(writer);
    // No separate flag records the form: a non-empty advertising id selects the short one, and the
    // return keeps the device fields out of it.
    if (!advertisingId.empty())
    {
        writer.Key("adsid");
        writer.String(advertisingId);
        writer.Key("ads_tracking");
        writer.Bool(adsTracking);
        return;
    }
    // These helpers pair each key with its value, as the writer expects a value right after a key.
    const auto text = [&](const char* name, const core::string& value)
    {
        writer.Key(name);
        writer.String(value);
    };
    const auto u32 = [&](const char* name, UInt32 value)
    {
        writer.Key(name);
        writer.Uint64(value);
    };
    const auto i32 = [&](const char* name, SInt32 value)
    {
        writer.Key(name);
        writer.Int(value);
    };
    text("os_ver", osVersion);
    text("app_ver", appVersion);
    writer.Key("rooted_jailbroken");
    writer.Bool(rootedJailbroken);
    writer.Key("debug_build");
    writer.Bool(debugBuild);
    // The two VR texts are left out when empty, while the other texts are written even as "".
    if (!vrDeviceName.empty())
        text("vr_device_name", vrDeviceName);
    if (!vrDeviceModel.empty())
        text("vr_device_model", vrDeviceModel);
    WriteStrings(writer, "vr_devices", vrDevices);
    WriteStrings(writer, "build_tags", buildTags);
    u32("device_info_hash", deviceInfoHash);
    text("make", core::string(CommonHeader::kPlatform));
    text("model", model);
    text("device_name", deviceName);
    text("cpu", cpu);
    u32("cpu_count", cpuCount);
    // Constant: FillDetails gathers no clock frequency.
    u32("cpu_freq", 0);
    u32("ram", ram);
    u32("vram", vram);
    text("screen", screen);
    u32("dpi", dpi);
    text("lang", lang);
    u32("sensors", sensors);
    u32("flags", flags);
    text("app_name", appName);
    text("app_install_mode", appInstallMode);
    text("app_install_store", appInstallStore);
    text("app_build_ver", appBuildVersion);
    i32("gfx_device_id", gfxDeviceId);
    i32("gfx_device_vendor_id", gfxDeviceVendorId);
    text("gfx_name", gfxName);
    text("gfx_vendor", gfxVendor);
    text("gfx_ver", gfxVersion);
    text("gfx_driver", gfxDriver);
    u32("gfx_shader", gfxShader);
    u32("gfx_api", gfxApi);
    u32("gfx_tex", gfxTex);
    u32("gfx_rt", gfxRt);
    u32("gfx_flags", gfxFlags);
    i32("max_texture_size", maxTextureSize);
    u32("copy_texture_support", copyTextureSupport);
    i32("max_cubemap_size", maxCubemapSize);
    i32("render_target_count", renderTargetCount);
}

const char* GetInstallModeText(int mode)
{
    static const char* const kTexts[] = {"store", "dev_release", "adhoc", "enterprise", "editor"};
    // Modes count from 1 and the table from 0, so mode 3 reads entry 2, "adhoc". Modes 0 and 6
    // give "".
    return mode >= 1 && mode <= 5 ? kTexts[mode - 1] : "";
}

core::string GetGraphicsVersionText(const core::string& version, const core::string& driver)
{
    if (driver.empty())
        return version;
    const size_t at = version.find(driver);
    // Position 0 has no character before it to remove, and position 1 would leave nothing in front
    // of the cut, so both keep the full text.
    if (at == core::string::npos || at < 2)
        return version;
    core::string text(version);
    // For "Metal 14.2" and driver "14.2" the match is at 6, so five characters go from position 5
    // and "Metal" remains. Only the first occurrence is cut.
    text.erase(at - 1, driver.size() + 1);
    return text;
}
} // namespace DazazEngine::Connect
