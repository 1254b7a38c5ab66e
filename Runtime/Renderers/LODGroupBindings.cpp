// The native side of "DazazEngine.LODGroup": the group's settings, forcing a
// level, refitting its bounds and the process-wide cross-fade duration.

#include "Runtime/Renderers/LODGroup.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LODGroupBindingsDetail
{
// Calls on a group resolve their managed object here and use the reference directly, so none of
// them tests for null itself. The two duration calls take no object and skip this.
LODGroup& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<LODGroup>(self);
}

// Managed booleans may carry any non-zero byte.
bool Normalised(bool value)
{
    // Reads the stored byte instead of testing the bool, because C++ lets the compiler assume a
    // bool holds only 0 or 1. A managed 2 compares unequal to 0 and comes out as a plain true.
    return *reinterpret_cast<const unsigned char*>(&value) != 0;
}

// The vector goes back through the caller's pointer rather than as a return value; the setter
// below reads its argument the same way.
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
    Self(self).SetAnimateCrossFading(Normalised(animate));
}
bool GetEnabled(ScriptingObjectPtr self)
{
    // This is the component's own flag and doesn't tell whether the group is registered with the
    // manager.
    return Self(self).GetEnabled();
}
void SetEnabled(ScriptingObjectPtr self, bool enabled)
{
    Self(self).SetEnabled(Normalised(enabled));
}
void RecalculateBounds(ScriptingObjectPtr self)
{
    Self(self).RecalculateBounds();
}
void ForceLOD(ScriptingObjectPtr self, int index)
{
    // Negative indices are passed on as they are, since they end forcing.
    Self(self).ForceLOD(index);
}
float GetCrossFadeAnimationDuration()
{
    const LODGroupManager* manager = GetLODGroupManagerPtr();
    // Reading must not create the manager: before there is one, the answer is 0.5 seconds.
    return manager != nullptr ? manager->GetCrossFadeAnimationDuration() : 0.5f;
}
void SetCrossFadeAnimationDuration(float seconds)
{
    // NaN is not above 0 either.
    if (!(seconds > 0.0f))
        RaiseArgumentException("Duration must be positive.");
    // A script may set the duration before anything has created the manager, and the next line
    // needs a reference to it. This runs on every set, so it has to tolerate a manager that
    // already exists.
    InitializeLODGroupManager();
    GetLODGroupManager().SetCrossFadeAnimationDuration(seconds);
}

// Adjacent literals join, so "get_size" becomes "DazazEngine.LODGroup::get_size". The cast drops
// the function's signature, so the compiler can't check it against the managed declaration; change
// both together.
#define LOD_GROUP_CALL(name, function)                                                                                 \
    {                                                                                                                  \
        "DazazEngine.LODGroup::" name, reinterpret_cast<const void*>(&function)                                        \
    }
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
    LOD_GROUP_CALL("ForceLOD", ForceLOD),
    LOD_GROUP_CALL("get_crossFadeAnimationDuration", GetCrossFadeAnimationDuration),
    LOD_GROUP_CALL("set_crossFadeAnimationDuration", SetCrossFadeAnimationDuration),
};
#undef LOD_GROUP_CALL
// Constructed during static initialisation, after the table above it in this file.
const InternalCallGroup kLODGroupGroup("DazazEngine.LODGroup", kLODGroupCalls);
} // namespace LODGroupBindingsDetail
