// The native side of "DazazEngine.CullingGroup". The script object keeps its
// native group in its first field, right after the object header; indices
// from scripts are checked here before they reach the group's arrays.

#include <limits>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/CullingGroup/CullingGroup.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace CullingGroupBindingsDetail
{
// Distance in bytes from the start of a script object to the field holding its native group.
// NativeField adds it to the raw address with no look at the object's class, so it must match the
// managed layout.
constexpr size_t kNativeGroupOffset = 16;

// Returns the field itself, not a copy of the pointer, so Init and Dispose can write through it.
// self must not be null, because the offset would be added to the null address; the callers test
// that first.
CullingGroup*& NativeField(ScriptingObjectPtr self)
{
    return *reinterpret_cast<CullingGroup**>(reinterpret_cast<char*>(self) + kNativeGroupOffset);
}

// A disposed group (or a null object) raises, as every record-carrying
// managed object does.
CullingGroup& Self(ScriptingObjectPtr self)
{
    // Tests the object before reading its field, then lets both null cases end in the same raise,
    // so callers can use the returned reference without a check of their own.
    CullingGroup* group = self != nullptr ? NativeField(self) : nullptr;
    if (group == nullptr)
        RaiseNullException("GetRef");
    return *group;
}

// The cast to unsigned lets one comparison refuse both ends: with 2 spheres, -1 becomes 4294967295
// and fails just as 2 does. The group's IsVisible and GetDistance read the state array unchecked,
// so this has to run first.
int CheckedIndex(const CullingGroup& group, int index)
{
    if (UInt32(index) >= UInt32(group.GetSphereCount()))
        RaiseIndexOutOfRangeException("Sphere index is out of range.");
    return index;
}

// A second Init keeps the group already in the field, since overwriting it would lose the object's
// pointer to that group.
void Init(ScriptingObjectPtr self)
{
    if (self != nullptr && NativeField(self) == nullptr)
        NativeField(self) = CreateCullingGroup(self);
}
void Dispose(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    CullingGroup* group = NativeField(self);
    // Cleared before the destruction, so the object already counts as disposed if the group has to
    // outlive this call because it is sending events. A repeated Dispose then passes on null,
    // which is ignored.
    NativeField(self) = nullptr;
    DestroyCullingGroup(group);
}
bool GetEnabled(ScriptingObjectPtr self)
{
    return Self(self).GetEnabled();
}
void SetEnabled(ScriptingObjectPtr self, bool enabled)
{
    // Managed booleans may carry any non-zero byte.
    Self(self).SetEnabled(*reinterpret_cast<const unsigned char*>(&enabled) != 0);
}
// The group stores an instance id, so the camera is looked up again at each call.
ScriptingObjectPtr GetTargetCamera(ScriptingObjectPtr self)
{
    return GetScriptingWrapper(FindObjectFromInstanceID(Self(self).GetTargetCamera()));
}
void SetTargetCamera(ScriptingObjectPtr self, ScriptingObjectPtr camera)
{
    CullingGroup& group = Self(self);
    // A null camera and one without a native object both end as kInstanceIDNone, which clears the
    // target.
    Object* native = camera != nullptr ? GetCachedNativePtr(camera) : nullptr;
    group.SetTargetCamera(native != nullptr ? native->GetInstanceID() : kInstanceIDNone);
}
void SetBoundingSpheres(ScriptingObjectPtr self, ScriptingArrayPtr spheres)
{
    Self(self).SetBoundingSpheres(spheres);
}
void SetBoundingSphereCount(ScriptingObjectPtr self, int count)
{
    Self(self).SetBoundingSphereCount(count);
}
// Unlike IsVisible and GetDistance, a bad index does not raise here: the group logs an error and
// stays unchanged.
void EraseSwapBack(ScriptingObjectPtr self, int index)
{
    Self(self).EraseSwapBack(index);
}
int QueryIndices(ScriptingObjectPtr self, bool visible, int distanceIndex, int options, ScriptingArrayPtr result,
                 int firstIndex)
{
    CullingGroup& group = Self(self);
    if (firstIndex < 0)
        RaiseIndexOutOfRangeException("firstIndex must not be negative.");
    // Past the last sphere nothing is scanned (and first + length can't
    // overflow below).
    if (firstIndex >= group.GetSphereCount())
        return 0;
    // Without a result array the group gets a null pointer and length 0, and then just counts the
    // matches.
    int* out = result != nullptr ? ScriptingArrayElements<int>(result) : nullptr;
    const int length = result != nullptr ? GetScriptingArrayLength(result) : 0;
    return group.QueryIndices(*reinterpret_cast<const unsigned char*>(&visible) != 0, distanceIndex, options, out,
                              firstIndex, length);
}
bool IsVisible(ScriptingObjectPtr self, int index)
{
    CullingGroup& group = Self(self);
    return group.IsVisible(CheckedIndex(group, index));
}
int GetDistance(ScriptingObjectPtr self, int index)
{
    CullingGroup& group = Self(self);
    return group.GetDistance(CheckedIndex(group, index));
}
// Bands are compared squared: a NaN or negative limit would pass the order
// check and break it. +infinity stays a limit (the last band's).
bool KeepsDistanceContract(const float* distances, int count)
{
    // The contract accepts finite values from 0 up, so the loop lets +infinity through before
    // asking it. For {-10, 5} the loop ends at -10.
    const ValueContract distance = ValueContract::Range(0.0, std::numeric_limits<double>::infinity());
    for (int i = 0; i < count; ++i)
        if (distances[i] != std::numeric_limits<float>::infinity() &&
            !KeepsContract("CullingGroup.SetBoundingDistances", distances[i], distance))
            return false;
    return true;
}
void SetBoundingDistances(ScriptingObjectPtr self, ScriptingArrayPtr distances)
{
    CullingGroup& group = Self(self);
    if (distances == nullptr)
        group.SetBoundingDistances(nullptr, 0);
    else
    {
        const float* values = ScriptingArrayElements<float>(distances);
        const int count = GetScriptingArrayLength(distances);
        // After a refusal the group keeps its previous bands. Order and the maximum count are
        // checked by the group itself.
        if (KeepsDistanceContract(values, count))
            group.SetBoundingDistances(values, count);
    }
}
void SetDistanceReferencePointVector(ScriptingObjectPtr self, Vector3f* point)
{
    Self(self).SetDistanceReferencePoint(*point);
}
void SetDistanceReferencePointTransform(ScriptingObjectPtr self, ScriptingObjectPtr transform)
{
    CullingGroup& group = Self(self);
    Object* native = transform != nullptr ? GetCachedNativePtr(transform) : nullptr;
    group.SetDistanceReferenceTransform(native != nullptr ? native->GetInstanceID() : kInstanceIDNone);
}

// Adjacent string literals join at compile time, so "Init" becomes
// "DazazEngine.CullingGroup::Init", the name the call is found by.
#define CULLING_GROUP_CALL(name, function)                                                                             \
    {                                                                                                                  \
        "DazazEngine.CullingGroup::" name, &function                                                                   \
    }
// The two forms of SetDistanceReferencePoint need different names here, since a call is found by
// name alone, without its parameters.
const ScriptingInternalCall kCullingGroupCalls[] = {
    CULLING_GROUP_CALL("Init", Init),
    CULLING_GROUP_CALL("Dispose", Dispose),
    // The script side has logged its error; the group goes as by Dispose.
    CULLING_GROUP_CALL("FinalizerFailure", Dispose),
    CULLING_GROUP_CALL("get_enabled", GetEnabled),
    CULLING_GROUP_CALL("set_enabled", SetEnabled),
    CULLING_GROUP_CALL("get_targetCamera", GetTargetCamera),
    CULLING_GROUP_CALL("set_targetCamera", SetTargetCamera),
    CULLING_GROUP_CALL("SetBoundingSpheres", SetBoundingSpheres),
    CULLING_GROUP_CALL("SetBoundingSphereCount", SetBoundingSphereCount),
    CULLING_GROUP_CALL("EraseSwapBack", EraseSwapBack),
    CULLING_GROUP_CALL("QueryIndices", QueryIndices),
    CULLING_GROUP_CALL("IsVisible", IsVisible),
    CULLING_GROUP_CALL("GetDistance", GetDistance),
    CULLING_GROUP_CALL("SetBoundingDistances", SetBoundingDistances),
    CULLING_GROUP_CALL("INTERNAL_CALL_SetDistanceReferencePoint", SetDistanceReferencePointVector),
    CULLING_GROUP_CALL("SetDistanceReferencePoint", SetDistanceReferencePointTransform),
};
#undef CULLING_GROUP_CALL
const InternalCallGroup kCullingGroupGroup("DazazEngine.CullingGroup", kCullingGroupCalls);
} // namespace CullingGroupBindingsDetail
