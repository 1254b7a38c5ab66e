// The native side of the managed SystemInfo class: device facts from the
// shell, graphics facts from the device's capability record.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/RenderLoops/MotionVectorRenderLoop.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/DeviceState.h"
#include "Runtime/core/threads/ProcessorCount.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ios/iPhoneInput.h"

namespace SystemInfoBindingsDetail
{
// Answers managed queries about the device, mostly by reading one field of the graphics capability
// record or making one platform call. Nothing is cached here, so each query reads its source
// again. Text answers go through String and graphics facts mostly through Caps, while a few
// answers combine several capabilities or are constants. The two format queries take an argument
// and check its range before indexing a table. The call table at the end binds managed names to
// these functions, and in a few rows directly to platform functions.
ScriptingStringPtr String(const char* text)
{
    // A null pointer becomes an empty managed string, so callers that pass on a raw char pointer
    // need no check of their own.
    return NewScriptingString(text != nullptr ? text : "");
}
const GraphicsCaps& Caps()
{
    return GetGraphicsCaps();
}

float BatteryLevel()
{
    return GetBatteryLevel();
}
int BatteryStatus()
{
    return GetBatteryStatus();
}
ScriptingStringPtr OperatingSystem()
{
    // Keep the text call and the conversion in one expression: a temporary string lives until the
    // full expression ends, whereas a saved c_str pointer could be left dangling.
    return String(GetOperatingSystemText().c_str());
}
// Constant answer, registered below for get_deviceType.
int One()
{
    return 1;
}
// Constant answer, registered below for get_supportsAudio.
bool True()
{
    return true;
}
ScriptingStringPtr ProcessorType()
{
    return String(GetProcessorTypeText().c_str());
}
int ProcessorFrequency()
{
    return GetProcessorFrequency();
}
int ProcessorCount()
{
    return GetProcessorCount();
}
int SystemMemorySize()
{
    return GetSystemMemorySizeMB();
}
int GraphicsMemorySize()
{
    return int(Caps().graphicsMemorySize);
}
ScriptingStringPtr GraphicsDeviceName()
{
    return String(Caps().graphicsDeviceName.c_str());
}
ScriptingStringPtr GraphicsDeviceVendor()
{
    return String(Caps().graphicsDeviceVendor.c_str());
}
int GraphicsDeviceID()
{
    return Caps().graphicsDeviceID;
}
int GraphicsDeviceVendorID()
{
    return Caps().graphicsDeviceVendorID;
}
int GraphicsDeviceType()
{
    // The device is asked only while one is active; otherwise the answer is 0.
    return IsGfxDeviceActive() ? int(GetGfxDevice().GetRenderer()) : 0;
}
bool GraphicsUVStartsAtTop()
{
    // The record stores the opposite fact, hence the negation.
    return !Caps().uvStartsAtBottom;
}
ScriptingStringPtr GraphicsDeviceVersion()
{
    return String(Caps().graphicsDeviceVersion.c_str());
}
int GraphicsShaderLevel()
{
    return Caps().graphicsShaderLevel;
}
// What device creation made, not what was asked for: an automatic request
// may end threaded, a threaded one may end direct.
bool GraphicsMultiThreaded()
{
    // Only mode 1 counts as multi-threaded; any other value answers false.
    return GetActiveGfxThreadingMode() == 1;
}
// Shadows are built in: the device must render shadow maps, cube targets
// and render textures.
bool SupportsShadows()
{
    const GraphicsCaps& caps = Caps();
    // Indices into the render texture format table, the same numbering SupportsRenderTextureFormat
    // accepts from scripts.
    const int kARGB32 = 0, kDepth = 1;
    // Either a native shadow map or a renderable depth format will do, but cube rendering and the
    // colour format are both required. A device with no native shadow map but with the other three
    // answers true; one with a native shadow map but no cube rendering answers false.
    return (caps.supportsNativeShadowMap || caps.supportsRenderTextureFormat[kDepth]) && caps.supportsRenderToCubemap &&
           caps.supportsRenderTextureFormat[kARGB32];
}
bool SupportsRawShadowDepthSampling()
{
    // Raw depth sampling is reported only along with shadow support, so the capability flag alone
    // is not enough.
    return SupportsShadows() && Caps().supportsRawShadowDepthSampling;
}
// The cameras' own answer: the graphics settings' motion-vector shader must
// run here and the device render its two-channel half-float target.
bool SupportsMotionVectors()
{
    return MotionVectorsSupported();
}
bool SupportsRenderToCubemap()
{
    return Caps().supportsRenderToCubemap;
}
bool SupportsImageEffects()
{
    // The record holds a level, not a flag: 0 means no support and every level above it answers
    // true.
    return Caps().imageEffectLevel > 0;
}
bool Supports3DTextures()
{
    return Caps().supports3DTextures;
}
bool Supports2DArrayTextures()
{
    return Caps().supports2DArrayTextures;
}
bool Supports3DRenderTextures()
{
    return Caps().supports3DRenderTextures;
}
bool SupportsCubemapArrayTextures()
{
    return Caps().supportsCubemapArrayTextures;
}
int CopyTextureSupport()
{
    // Handed over as the raw integer, not reduced to yes or no, so the managed side has to read
    // the same values.
    return Caps().copyTextureSupport;
}
bool SupportsComputeShaders()
{
    return Caps().supportsComputeShaders;
}
bool SupportsSparseTextures()
{
    return Caps().supportsSparseTextures != 0;
}
int SupportedRenderTargetCount()
{
    return Caps().supportedRenderTargetCount;
}
bool UsesReversedZBuffer()
{
    return Caps().usesReversedZBuffer;
}
bool SupportsRenderTextureFormat(int format)
{
    // The value comes from a script and is used as an array index, so it must be checked first.
    // Valid values run from 0 to kRenderTextureFormatCount - 1, and the check relies on the raise
    // not returning.
    if (format < 0 || format >= kRenderTextureFormatCount)
        RaiseArgumentException("Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
    return Caps().supportsRenderTextureFormat[format] != 0;
}
bool SupportsTextureFormat(int format)
{
    // The lower bound is 1 here, not 0 as for render texture formats: passing 0 raises an argument
    // error, while SupportsRenderTextureFormat looks 0 up.
    if (format < 1 || format >= kTextureFormatCount)
        RaiseArgumentException("Failed SupportsTextureFormat; format is not a valid TextureFormat");
    return Caps().supportsTextureFormat[format] != 0;
}
int NpotSupport()
{
    return Caps().npotSupport;
}
// The Call suffix on this and the next two functions keeps their names apart from the platform
// functions they wrap. With the same name, the inner function would hide the outer one and the
// unqualified call would find itself.
ScriptingStringPtr DeviceUniqueIdentifierCall()
{
    return String(DeviceUniqueIdentifier());
}
ScriptingStringPtr DeviceNameCall()
{
    return String(DeviceName());
}
ScriptingStringPtr DeviceModelCall()
{
    return String(DeviceModel());
}
bool SupportsGyroscope()
{
    return iPhoneInput::IsGyroAvailable();
}
bool SupportsVibration()
{
    // Decided by the kind of device, not by asking about the vibration hardware.
    return IsDeviceIPhone();
}
int MaxTextureSize()
{
    return Caps().maxTextureSize;
}
int MaxCubemapSize()
{
    return Caps().maxCubemapSize;
}

// Joins adjacent string literals, so "get_deviceName" becomes
// "DazazEngine.SystemInfo::get_deviceName". The name must therefore be a literal, not a variable.
#define SYSTEM_INFO(name, function) CORE_BINDING("DazazEngine.SystemInfo::" name, function)
// GetOperatingSystemKind, SupportsAccelerometer and SupportsLocationService are bound without a
// wrapper, so a change to their signatures reaches the managed side directly. A new query needs a
// row here as well as its function.
const ScriptingInternalCall kSystemInfoCalls[] = {
    SYSTEM_INFO("get_batteryLevel", BatteryLevel),
    SYSTEM_INFO("get_batteryStatus", BatteryStatus),
    SYSTEM_INFO("get_operatingSystem", OperatingSystem),
    SYSTEM_INFO("get_operatingSystemFamily", GetOperatingSystemKind),
    SYSTEM_INFO("get_processorType", ProcessorType),
    SYSTEM_INFO("get_processorFrequency", ProcessorFrequency),
    SYSTEM_INFO("get_processorCount", ProcessorCount),
    SYSTEM_INFO("get_systemMemorySize", SystemMemorySize),
    SYSTEM_INFO("get_graphicsMemorySize", GraphicsMemorySize),
    SYSTEM_INFO("get_graphicsDeviceName", GraphicsDeviceName),
    SYSTEM_INFO("get_graphicsDeviceVendor", GraphicsDeviceVendor),
    SYSTEM_INFO("get_graphicsDeviceID", GraphicsDeviceID),
    SYSTEM_INFO("get_graphicsDeviceVendorID", GraphicsDeviceVendorID),
    SYSTEM_INFO("get_graphicsDeviceType", GraphicsDeviceType),
    SYSTEM_INFO("get_graphicsUVStartsAtTop", GraphicsUVStartsAtTop),
    SYSTEM_INFO("get_graphicsDeviceVersion", GraphicsDeviceVersion),
    SYSTEM_INFO("get_graphicsShaderLevel", GraphicsShaderLevel),
    SYSTEM_INFO("get_graphicsMultiThreaded", GraphicsMultiThreaded),
    SYSTEM_INFO("get_supportsShadows", SupportsShadows),
    SYSTEM_INFO("get_supportsRawShadowDepthSampling", SupportsRawShadowDepthSampling),
    SYSTEM_INFO("get_supportsMotionVectors", SupportsMotionVectors),
    SYSTEM_INFO("get_supportsRenderToCubemap", SupportsRenderToCubemap),
    SYSTEM_INFO("get_supportsImageEffects", SupportsImageEffects),
    SYSTEM_INFO("get_supports3DTextures", Supports3DTextures),
    SYSTEM_INFO("get_supports2DArrayTextures", Supports2DArrayTextures),
    SYSTEM_INFO("get_supports3DRenderTextures", Supports3DRenderTextures),
    SYSTEM_INFO("get_supportsCubemapArrayTextures", SupportsCubemapArrayTextures),
    SYSTEM_INFO("get_copyTextureSupport", CopyTextureSupport),
    SYSTEM_INFO("get_supportsComputeShaders", SupportsComputeShaders),
    SYSTEM_INFO("get_supportsSparseTextures", SupportsSparseTextures),
    SYSTEM_INFO("get_supportedRenderTargetCount", SupportedRenderTargetCount),
    SYSTEM_INFO("get_usesReversedZBuffer", UsesReversedZBuffer),
    SYSTEM_INFO("SupportsRenderTextureFormat", SupportsRenderTextureFormat),
    SYSTEM_INFO("SupportsTextureFormat", SupportsTextureFormat),
    SYSTEM_INFO("get_npotSupport", NpotSupport),
    SYSTEM_INFO("get_deviceUniqueIdentifier", DeviceUniqueIdentifierCall),
    SYSTEM_INFO("get_deviceName", DeviceNameCall),
    SYSTEM_INFO("get_deviceModel", DeviceModelCall),
    SYSTEM_INFO("get_supportsAccelerometer", SupportsAccelerometer),
    SYSTEM_INFO("get_supportsGyroscope", SupportsGyroscope),
    SYSTEM_INFO("get_supportsLocationService", SupportsLocationService),
    SYSTEM_INFO("get_supportsVibration", SupportsVibration),
    SYSTEM_INFO("get_supportsAudio", True),
    SYSTEM_INFO("get_deviceType", One),
    SYSTEM_INFO("get_maxTextureSize", MaxTextureSize),
    SYSTEM_INFO("get_maxCubemapSize", MaxCubemapSize),
};
#undef SYSTEM_INFO
// Constructed at static initialisation, after the table above it, which it takes together with the
// managed class name.
const InternalCallGroup kSystemInfoGroup("DazazEngine.SystemInfo", kSystemInfoCalls);
} // namespace SystemInfoBindingsDetail
