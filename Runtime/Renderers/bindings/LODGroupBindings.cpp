// The native side of "DazazEngine.LODGroup": the group's settings and levels,
// forcing a level, refitting its bounds and the process-wide cross-fade
// duration.

#include <vector>

#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LODGroupBindingsDetail
{
// Raises a managed exception when the object has no native group, so callers need no null test.
// The two cross-fade duration calls are static on the managed side and do not use it.
LODGroup& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<LODGroup>(self);
}

// The vector is returned through a pointer to the caller's storage and not as a return value, so
// the managed declaration needs a matching out parameter.
void GetLocalReferencePoint(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetLocalReferencePoint();
}
void SetLocalReferencePoint(ScriptingObjectPtr self, Vector3f* value)
{
    Self(self).SetLocalReferencePoint(*value);
}
float GetSize(ScriptingObjectPtr self)
{
    return Self(self).GetSize();
}
void SetSize(ScriptingObjectPtr self, float size)
{
    Self(self).SetSize(size);
}
int GetLODCount(ScriptingObjectPtr self)
{
    return Self(self).GetLODCount();
}
int GetFadeMode(ScriptingObjectPtr self)
{
    return Self(self).GetFadeMode();
}
void SetFadeMode(ScriptingObjectPtr self, int mode)
{
    Self(self).SetFadeMode(mode);
}
bool GetAnimateCrossFading(ScriptingObjectPtr self)
{
    return Self(self).GetAnimateCrossFading();
}
void SetAnimateCrossFading(ScriptingObjectPtr self, bool animate)
{
    Self(self).SetAnimateCrossFading(animate);
}
bool GetEnabled(ScriptingObjectPtr self)
{
    return Self(self).GetEnabled();
}
void SetEnabled(ScriptingObjectPtr self, bool enabled)
{
    Self(self).SetEnabled(enabled);
}
void RecalculateBounds(ScriptingObjectPtr self)
{
    Self(self).RecalculateBounds();
}
void ForceLOD(ScriptingObjectPtr self, int index)
{
    Self(self).ForceLOD(index);
}
float GetCrossFadeAnimationDuration()
{
    const LODGroupManager* manager = GetLODGroupManagerPtr();
    return manager != nullptr ? manager->GetCrossFadeAnimationDuration() : 0.5f;
}
void SetCrossFadeAnimationDuration(float seconds)
{
    // NaN is not above 0 either.
    if (!(seconds > 0.0f))
        RaiseArgumentException("Duration must be positive.");
    // The manager is created on demand, so a duration set before any exists is not lost. This
    // comes after the check, so a refused value, 0 included, creates nothing, and before
    // GetLODGroupManager, which returns a reference and needs the manager to exist.
    InitializeLODGroupManager();
    GetLODGroupManager().SetCrossFadeAnimationDuration(seconds);
}

// The managed LOD value as it lies in an array: height, fade width, then
// the renderer array.
struct ManagedLOD
{
    // The field order is part of the contract with the managed struct, since array elements are
    // read and written in place through this type.
    float screenRelativeTransitionHeight;
    float fadeTransitionWidth;
    // Lies at offset 8, straight after the two 4-byte floats, so there is no padding.
    ScriptingArrayPtr renderers;
};
// 4 + 4 + 8 bytes, which holds for 8-byte pointers. The check catches a changed size but not two
// swapped floats.
static_assert(sizeof(ManagedLOD) == 16, "the managed value's layout");

// [0, 1]; NaN counts as 0.
float Clamp01(float value)
{
    // The order of the tests matters: NaN fails the first comparison and ends at 0, whereas a test
    // for values below 0 would let it through.
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Raises instead of returning null, so the result can go straight into an array allocation.
ScriptingClassPtr ManagedClass(const char* name)
{
    ScriptingClassPtr klass = ClassForNativeTypeName(name);
    if (klass == nullptr)
        RaiseNullException("no managed class %s", name);
    return klass;
}

// Builds a snapshot: an array of level values, each with its own renderer array. Scripts that edit
// it must pass it back through SetLODs for the group to change.
ScriptingArrayPtr GetLODs(ScriptingObjectPtr self)
{
    const std::vector<LOD>& levels = Self(self).GetLODs();
    ScriptingClassPtr rendererClass = ManagedClass("Renderer");
    // The levels are value types stored inline, hence the 16-byte element size; the renderer
    // arrays below hold references and use the pointer size.
    ScriptingArrayPtr array = NewScriptingArray(ManagedClass("LOD"), sizeof(ManagedLOD), int32_t(levels.size()));
    for (size_t i = 0; i < levels.size(); ++i)
    {
        const LOD& level = levels[i];
        const int32_t count = int32_t(level.renderers.size());
        ScriptingArrayPtr renderers = NewScriptingArray(rendererClass, sizeof(ScriptingObjectPtr), count);
        // Each renderer keeps its index, so the managed array lines up with the native level.
        for (int32_t r = 0; r < count; ++r)
            SetScriptingArrayElement(renderers, r, GetScriptingWrapper(level.renderers[size_t(r)].renderer.Get()));
        // The element's address is taken after the inner array has been allocated and filled, so
        // it is not held across those allocations.
        ManagedLOD* element =
            static_cast<ManagedLOD*>(ScriptingArrayElementAddress(array, int32_t(i), sizeof(ManagedLOD)));
        element->screenRelativeTransitionHeight = level.screenRelativeHeight;
        element->fadeTransitionWidth = level.fadeTransitionWidth;
        element->renderers = renderers;
    }
    return array;
}

// Levels must get coarser: a height at or above the previous one refuses
// the whole list.
void SetLODs(ScriptingObjectPtr self, ScriptingArrayPtr lods)
{
    LODGroup& group = Self(self);
    if (lods == nullptr)
        RaiseArgumentNullException("lods");
    int32_t count = GetScriptingArrayLength(lods);
    // Too many levels are not an error: the surplus at the end of the array, which would be the
    // coarsest levels, is dropped with a warning.
    if (count > kMaximumLODLevels)
    {
        WarningString(FormatString("SetLODs: Attempting to set more then the maximum number of LODS (%i) clamping",
                                   kMaximumLODLevels)
                          .c_str(),
                      group.GetInstanceID());
        count = kMaximumLODLevels;
    }
    // Levels are collected here first and reach the group only after all of them have passed, so a
    // refusal halfway leaves the group as it was.
    std::vector<LOD> levels(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const ManagedLOD& element =
            *static_cast<const ManagedLOD*>(ScriptingArrayElementAddress(lods, i, sizeof(ManagedLOD)));
        LOD& level = levels[size_t(i)];
        // Clamping comes before the comparison, so heights of 1.5 and 1.2 both become 1 and the
        // second level is refused.
        level.screenRelativeHeight = Clamp01(element.screenRelativeTransitionHeight);
        // The first level has nothing to be compared with. Heights 0.6, 0.3, 0.1 pass, while 0.6,
        // 0.6 fails at the second level because equal counts as not coarser.
        if (i > 0 && level.screenRelativeHeight >= levels[size_t(i - 1)].screenRelativeHeight)
        {
            ErrorString("SetLODs: Attempting to set LOD where the screen relative size is greater then or equal to a "
                        "higher detail LOD level.",
                        group.GetInstanceID());
            // The script gets a logged error and no exception, and the group keeps its earlier
            // levels.
            return;
        }
        level.fadeTransitionWidth = Clamp01(element.fadeTransitionWidth);
        const int32_t rendererCount = GetScriptingArrayLength(element.renderers);
        level.renderers.resize_initialized(size_t(rendererCount));
        for (int32_t r = 0; r < rendererCount; ++r)
        {
            // An entry without a native renderer keeps its slot with ID 0 and is not skipped, so
            // the later renderers stay at the script's indices.
            Renderer* renderer = GetNativeOrNull<Renderer>(GetScriptingArrayObjectElement(element.renderers, r));
            level.renderers[size_t(r)].renderer.SetInstanceID(renderer != nullptr ? renderer->GetInstanceID() : 0);
        }
    }
    // The levels go in before the bounds are refitted, so the refit works on the new renderers.
    group.SetLODs(levels);
    group.RecalculateBounds();
}

#define LOD_GROUP_CALL(name, function)                                                                                 \
    {                                                                                                                  \
        "DazazEngine.LODGroup::" name, &function                                                                       \
    }
// The names must match the managed declarations exactly. The INTERNAL_ entries are those that pass
// a vector by pointer.
const ScriptingInternalCall kLODGroupCalls[] = {
    LOD_GROUP_CALL("INTERNAL_get_localReferencePoint", GetLocalReferencePoint),
    LOD_GROUP_CALL("INTERNAL_set_localReferencePoint", SetLocalReferencePoint),
    LOD_GROUP_CALL("get_size", GetSize),
    LOD_GROUP_CALL("set_size", SetSize),
    LOD_GROUP_CALL("get_lodCount", GetLODCount),
    LOD_GROUP_CALL("get_fadeMode", GetFadeMode),
    LOD_GROUP_CALL("set_fadeMode", SetFadeMode),
    LOD_GROUP_CALL("get_animateCrossFading", GetAnimateCrossFading),
    LOD_GROUP_CALL("set_animateCrossFading", SetAnimateCrossFading),
    LOD_GROUP_CALL("get_enabled", GetEnabled),
    LOD_GROUP_CALL("set_enabled", SetEnabled),
    LOD_GROUP_CALL("RecalculateBounds", RecalculateBounds),
    LOD_GROUP_CALL("GetLODs", GetLODs),
    LOD_GROUP_CALL("SetLODs", SetLODs),
    LOD_GROUP_CALL("ForceLOD", ForceLOD),
    LOD_GROUP_CALL("get_crossFadeAnimationDuration", GetCrossFadeAnimationDuration),
    LOD_GROUP_CALL("set_crossFadeAnimationDuration", SetCrossFadeAnimationDuration),
};
#undef LOD_GROUP_CALL
// Constructing this constant hands the table over, so it is needed although no code here refers to
// it.
const InternalCallGroup kLODGroupGroup("DazazEngine.LODGroup", kLODGroupCalls);
} // namespace LODGroupBindingsDetail
