// The native side of "DazazEngine.QualitySettings": every call reads or
// writes the current level of the quality settings manager, which clamps and
// applies. Without a manager the getters answer 0 and the setters do nothing.

#include <algorithm>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace QualitySettingsBindings
{
// Reads one field of the current level, chosen by a pointer to member, so a single function serves
// fields of every type.
template <class T> T Read(T QualitySetting::*field)
{
    QualitySettings* settings = GetQualitySettings();
    // The level count is tested before GetCurrent, because with no levels there is no current one
    // to read. The fallback T() is 0 for numbers and false for flags.
    return settings != nullptr && settings->GetLevelCount() > 0 ? settings->GetCurrent().*field : T();
}

// The counterpart of Read goes through a setter method instead of the field, so the manager can
// adjust the value and act on the change. T is deduced from both arguments, so a value whose type
// differs from the setter's parameter does not compile.
template <class T> void Write(void (QualitySettings::*setter)(T), T value)
{
    if (QualitySettings* settings = GetQualitySettings())
        (settings->*setter)(value);
}

ScriptingArrayPtr GetNames()
{
    // The names are copied out first and the array is sized from that copy, so without a manager
    // the result is an empty array, not null.
    std::vector<core::string> names;
    if (QualitySettings* settings = GetQualitySettings())
        names = settings->GetQualityNames();
    // Elements are string references, so the element size is that of a pointer, whatever the
    // length of the names.
    ScriptingArrayPtr array =
        NewScriptingArray(ro2ded::ClassOf<System::String>(), sizeof(ScriptingStringPtr), int32_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        SetScriptingArrayStringElement(array, int32_t(i), NewScriptingString(names[i].c_str()));
    return array;
}
int GetQualityLevel()
{
    QualitySettings* settings = GetQualitySettings();
    // The 0 given without a manager is also the index of the first level, so a caller cannot tell
    // the two cases apart.
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}
// The index is forwarded as it came; the flag goes with it for the manager to interpret.
void SetQualityLevel(int index, bool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettings())
        settings->SetCurrentIndex(index, applyExpensiveChanges);
}
// Steps relative to the current index and leaves the end of the list to SetCurrentIndex: with
// index 5 current, it asks for 6.
void IncreaseLevel(bool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettings())
        settings->SetCurrentIndex(settings->GetCurrentIndex() + 1, applyExpensiveChanges);
}
// The same holds at the lower end: with index 0 current, it asks for -1.
void DecreaseLevel(bool applyExpensiveChanges)
{
    if (QualitySettings* settings = GetQualitySettings())
        settings->SetCurrentIndex(settings->GetCurrentIndex() - 1, applyExpensiveChanges);
}

// The getter and setter of one field of the current level.
#define DAZAZ_QUALITY_FIELD(T, field, setter)                                                                          \
    T Get_##field()                                                                                                    \
    {                                                                                                                  \
        return Read(&QualitySetting::field);                                                                           \
    }                                                                                                                  \
    void Set_##field(T value)                                                                                          \
    {                                                                                                                  \
        Write(&QualitySettings::setter, value);                                                                        \
    }
// Each line yields a pair such as Get_pixelLightCount and Set_pixelLightCount. The type must fit
// both the field and the setter's parameter. Field and setter names may differ, as with
// textureQuality and SetMasterTextureLimit, so both are spelled out. Since reads take the field
// while writes pass through the setter, a value read back may not be the one written.
DAZAZ_QUALITY_FIELD(SInt32, pixelLightCount, SetPixelLightCount)
DAZAZ_QUALITY_FIELD(SInt32, shadows, SetShadows)
DAZAZ_QUALITY_FIELD(SInt32, shadowProjection, SetShadowProjection)
DAZAZ_QUALITY_FIELD(SInt32, shadowCascades, SetShadowCascades)
DAZAZ_QUALITY_FIELD(float, shadowDistance, SetShadowDistance)
DAZAZ_QUALITY_FIELD(SInt32, shadowResolution, SetShadowResolution)
DAZAZ_QUALITY_FIELD(float, shadowNearPlaneOffset, SetShadowNearPlaneOffset)
DAZAZ_QUALITY_FIELD(float, shadowCascade2Split, SetShadowCascade2Split)
DAZAZ_QUALITY_FIELD(SInt32, textureQuality, SetMasterTextureLimit)
DAZAZ_QUALITY_FIELD(SInt32, anisotropicTextures, SetAnisotropicFiltering)
DAZAZ_QUALITY_FIELD(float, lodBias, SetLODBias)
DAZAZ_QUALITY_FIELD(SInt32, maximumLODLevel, SetMaximumLODLevel)
DAZAZ_QUALITY_FIELD(SInt32, particleRaycastBudget, SetParticleRaycastBudget)
DAZAZ_QUALITY_FIELD(bool, softParticles, SetSoftParticles)
DAZAZ_QUALITY_FIELD(bool, softVegetation, SetSoftVegetation)
DAZAZ_QUALITY_FIELD(bool, realtimeReflectionProbes, SetRealtimeReflectionProbes)
DAZAZ_QUALITY_FIELD(bool, billboardsFaceCameraPosition, SetBillboardsFaceCameraPosition)
DAZAZ_QUALITY_FIELD(SInt32, vSyncCount, SetVSyncCount)
DAZAZ_QUALITY_FIELD(SInt32, antiAliasing, SetAntiAliasing)
DAZAZ_QUALITY_FIELD(SInt32, blendWeights, SetBlendWeights)
DAZAZ_QUALITY_FIELD(SInt32, asyncUploadTimeSlice, SetAsyncUploadTimeSlice)
DAZAZ_QUALITY_FIELD(SInt32, asyncUploadBufferSize, SetAsyncUploadBufferSize)
#undef DAZAZ_QUALITY_FIELD

void GetShadowCascade4Split(Vector3f* value)
{
    *value = Read(&QualitySetting::shadowCascade4Split);
}
// Takes the vector by pointer, as the getter does, and repeats the manager test of Write instead
// of calling it.
void SetShadowCascade4Split(Vector3f* value)
{
    if (QualitySettings* settings = GetQualitySettings())
        settings->SetShadowCascade4Split(*value);
}

// The device's frame queue, limited to -1 (the device's choice) .. 10.
int GetMaxQueuedFrames()
{
    // This setting belongs to the graphics device and not to a quality level, so it bypasses Read
    // and answers 0 while no device is active.
    return IsGfxDeviceActive() ? GetGfxDevice().GetMaxBufferedFrames() : 0;
}
void SetMaxQueuedFrames(int frames)
{
    // A request of 15 becomes 10 and one of -5 becomes -1. Without an active device the value is
    // dropped, not kept for later.
    if (IsGfxDeviceActive())
        GetGfxDevice().SetMaxBufferedFrames(std::clamp(frames, -1, 10));
}

// Serves both the desired and the active color space in the table below, so the two managed
// properties give the same answer. It does not consult the quality settings manager.
int GetColorSpace()
{
    return GetActiveColorSpace();
}

// Names the entry type explicitly, so each use is a complete expression and two of them can stand
// side by side in the property macro.
#define DAZAZ_QUALITY_BINDING(name, function)                                                                          \
    ScriptingInternalCall                                                                                              \
    {                                                                                                                  \
        "DazazEngine.QualitySettings::" name, &function                                                                \
    }
// Expands to two table entries. The first argument is the managed name and the second the native
// field, and they can differ: masterTextureLimit with textureQuality binds
// "get_masterTextureLimit" to Get_textureQuality.
#define DAZAZ_QUALITY_PROPERTY(property, field)                                                                        \
    DAZAZ_QUALITY_BINDING("get_" #property, Get_##field), DAZAZ_QUALITY_BINDING("set_" #property, Set_##field)
// A new level field needs both an accessor line above and a property line here; the accessors
// alone are not visible to managed code. The vector property is bound by hand, because its
// functions pass a pointer and its managed names carry the INTERNAL_ prefix.
const ScriptingInternalCall kQualitySettingsCalls[] = {
    DAZAZ_QUALITY_BINDING("get_names", GetNames),
    DAZAZ_QUALITY_BINDING("GetQualityLevel", GetQualityLevel),
    DAZAZ_QUALITY_BINDING("SetQualityLevel", SetQualityLevel),
    DAZAZ_QUALITY_BINDING("IncreaseLevel", IncreaseLevel),
    DAZAZ_QUALITY_BINDING("DecreaseLevel", DecreaseLevel),
    DAZAZ_QUALITY_PROPERTY(pixelLightCount, pixelLightCount),
    DAZAZ_QUALITY_PROPERTY(shadows, shadows),
    DAZAZ_QUALITY_PROPERTY(shadowProjection, shadowProjection),
    DAZAZ_QUALITY_PROPERTY(shadowCascades, shadowCascades),
    DAZAZ_QUALITY_PROPERTY(shadowDistance, shadowDistance),
    DAZAZ_QUALITY_PROPERTY(shadowResolution, shadowResolution),
    DAZAZ_QUALITY_PROPERTY(shadowNearPlaneOffset, shadowNearPlaneOffset),
    DAZAZ_QUALITY_PROPERTY(shadowCascade2Split, shadowCascade2Split),
    DAZAZ_QUALITY_BINDING("INTERNAL_get_shadowCascade4Split", GetShadowCascade4Split),
    DAZAZ_QUALITY_BINDING("INTERNAL_set_shadowCascade4Split", SetShadowCascade4Split),
    DAZAZ_QUALITY_PROPERTY(masterTextureLimit, textureQuality),
    DAZAZ_QUALITY_PROPERTY(anisotropicFiltering, anisotropicTextures),
    DAZAZ_QUALITY_PROPERTY(lodBias, lodBias),
    DAZAZ_QUALITY_PROPERTY(maximumLODLevel, maximumLODLevel),
    DAZAZ_QUALITY_PROPERTY(particleRaycastBudget, particleRaycastBudget),
    DAZAZ_QUALITY_PROPERTY(softParticles, softParticles),
    DAZAZ_QUALITY_PROPERTY(softVegetation, softVegetation),
    DAZAZ_QUALITY_PROPERTY(realtimeReflectionProbes, realtimeReflectionProbes),
    DAZAZ_QUALITY_PROPERTY(billboardsFaceCameraPosition, billboardsFaceCameraPosition),
    DAZAZ_QUALITY_BINDING("get_maxQueuedFrames", GetMaxQueuedFrames),
    DAZAZ_QUALITY_BINDING("set_maxQueuedFrames", SetMaxQueuedFrames),
    DAZAZ_QUALITY_PROPERTY(vSyncCount, vSyncCount),
    DAZAZ_QUALITY_PROPERTY(antiAliasing, antiAliasing),
    DAZAZ_QUALITY_PROPERTY(blendWeights, blendWeights),
    DAZAZ_QUALITY_PROPERTY(asyncUploadTimeSlice, asyncUploadTimeSlice),
    DAZAZ_QUALITY_PROPERTY(asyncUploadBufferSize, asyncUploadBufferSize),
    DAZAZ_QUALITY_BINDING("get_desiredColorSpace", GetColorSpace),
    DAZAZ_QUALITY_BINDING("get_activeColorSpace", GetColorSpace),
};
#undef DAZAZ_QUALITY_PROPERTY
#undef DAZAZ_QUALITY_BINDING
// Being const at namespace scope, this object is local to the source file, and its construction
// alone passes the table on. It has to stay after the table.
const InternalCallGroup kQualitySettingsGroup("DazazEngine.QualitySettings", kQualitySettingsCalls);
} // namespace QualitySettingsBindings
