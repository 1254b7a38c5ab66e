// The native side of "DazazEngine.LightmapSettings": the active scene's
// lightmaps, their mode and its light-probe asset. Without lightmap settings
// the getters answer nothing and the setters do nothing.
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LightmapSettingsBindings
{
namespace
{
// The managed lightmap record: its three textures right after the object
// header, in this order.
struct ManagedLightmapData
{
    // Two 8-byte pointers fill the first 16 bytes. They are here only to place the fields that
    // follow and are not read.
    void* header[2];
    ScriptingObjectPtr color;
    ScriptingObjectPtr directional;
    ScriptingObjectPtr shadowMask;
};
// Pins the first texture field at offset 16; the other two references follow at 24 and 32. A
// header of another size would make Record read and write the wrong managed memory.
static_assert(offsetof(ManagedLightmapData, color) == 16, "the managed record's layout");

// Views a managed object as the struct above with no null or type check. Callers therefore pass a
// record they have just created or have already tested for null.
ManagedLightmapData& Record(ScriptingObjectPtr data)
{
    return *reinterpret_cast<ManagedLightmapData*>(data);
}

ScriptingObjectPtr WrapperOf(InstanceID id)
{
    // An empty texture slot becomes a managed null without any wrapper lookup.
    return id == kInstanceIDNone ? nullptr : GetScriptingWrapperForInstanceID(id);
}

// Builds new records on each call. Editing a returned record does not reach the scene until the
// array is assigned back through SetLightmaps.
ScriptingArrayPtr GetLightmaps()
{
    ScriptingClassPtr recordClass = GetCoreScriptingClasses().lightmapData;
    if (recordClass == nullptr)
        RaiseNullException("no managed class LightmapData");
    const LightmapSettings* settings = GetLightmapSettings();
    // Missing settings give a count of 0, so the caller gets an empty array rather than null, and
    // the loop never touches the null pointer.
    const int32_t count = settings != nullptr ? int32_t(settings->GetLightmaps().size()) : 0;
    // The elements are references to records, so the element size is that of a pointer and not
    // that of the record.
    ScriptingArrayPtr array = NewScriptingArray(recordClass, sizeof(ScriptingObjectPtr), count);
    for (int32_t i = 0; i < count; ++i)
    {
        const LightmapData& entry = settings->GetLightmaps()[size_t(i)];
        ScriptingObjectPtr record = NewScriptingObject(recordClass);
        Record(record).color = WrapperOf(entry.m_Lightmap.instanceID);
        Record(record).directional = WrapperOf(entry.m_DirLightmap.instanceID);
        Record(record).shadowMask = WrapperOf(entry.m_ShadowMask.instanceID);
        SetScriptingArrayElement(array, i, record);
    }
    return array;
}

// A null element refuses the whole list and keeps the scene's lightmaps.
void SetLightmaps(ScriptingArrayPtr lightmaps)
{
    // The new list is assembled in temporary memory and handed over only after the loop, which is
    // why an exception midway leaves the scene as it was.
    dynamic_array<LightmapData> entries(kMemTempAlloc);
    // A null array is treated as an empty one, so assigning null hands the settings an empty list.
    const int32_t count = lightmaps != nullptr ? GetScriptingArrayLength(lightmaps) : 0;
    entries.resize_initialized(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ScriptingObjectPtr record = GetScriptingArrayObjectElement(lightmaps, i);
        if (record == nullptr)
            RaiseNullException("Element %d is null", int(i));
        LightmapData& entry = entries[size_t(i)];
        // Textures are carried over as instance IDs, so no native texture pointer is needed here.
        entry.m_Lightmap.instanceID = GetInstanceIDFromScriptingObject(Record(record).color);
        entry.m_DirLightmap.instanceID = GetInstanceIDFromScriptingObject(Record(record).directional);
        entry.m_ShadowMask.instanceID = GetInstanceIDFromScriptingObject(Record(record).shadowMask);
    }
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmaps(entries);
}

int GetLightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}
void SetLightmapsMode(int mode)
{
    // The unsigned cast folds both bounds into one test: -1 becomes 4294967295 and fails like 2
    // does, leaving 0 and 1. It runs before the settings lookup, so a bad mode raises even when
    // there are no settings.
    if (UInt32(mode) > 1)
        RaiseArgumentException("Invalid value for lightmaps mode");
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmapsMode(mode);
}

ScriptingObjectPtr GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    // The settings yield an ID, which WrapperOf turns into a managed object, or null for no asset.
    return settings != nullptr ? WrapperOf(settings->GetLightProbesID()) : nullptr;
}
// Goes through the lookup that gives null instead of raising, so assigning a managed null passes
// null on to the settings.
void SetLightProbes(ScriptingObjectPtr probes)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightProbes(GetNativeOrNull<LightProbes>(probes));
}

#define LIGHTMAP_SETTINGS_CALL(name, function)                                                                         \
    {                                                                                                                  \
        "DazazEngine.LightmapSettings::" name, &function                                                               \
    }
// These are static calls: none takes a self object, and each one fetches the settings anew instead
// of keeping a pointer.
const ScriptingInternalCall kLightmapSettingsCalls[] = {
    LIGHTMAP_SETTINGS_CALL("get_lightmaps", GetLightmaps),
    LIGHTMAP_SETTINGS_CALL("set_lightmaps", SetLightmaps),
    LIGHTMAP_SETTINGS_CALL("get_lightmapsMode", GetLightmapsMode),
    LIGHTMAP_SETTINGS_CALL("set_lightmapsMode", SetLightmapsMode),
    LIGHTMAP_SETTINGS_CALL("get_lightProbes", GetLightProbes),
    LIGHTMAP_SETTINGS_CALL("set_lightProbes", SetLightProbes),
};
#undef LIGHTMAP_SETTINGS_CALL
// Takes the table defined just above, so the two must keep this order.
const InternalCallGroup kLightmapSettingsGroup("DazazEngine.LightmapSettings", kLightmapSettingsCalls);
} // namespace
} // namespace LightmapSettingsBindings
