// The native side of "DazazEngine.Transform": thin adapters from managed
// arguments to the engine Transform.

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/FiniteValueCheck.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace TransformBindingsDetail
{
// Resolves a managed receiver to its engine Transform; the bindings below go through it first, so
// their bodies work on a reference and need no null test. Structs come in and go out through
// pointers to the caller's slots, and transforms go back to scripts through Wrap. Rotations set by
// a script pass IsRotationValue before they are stored, and a refused one leaves the transform as
// it was. Parents given to the SetParent bindings may be null and take the GetNativeOrNull road
// instead.
Transform& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Transform>(self);
}

ScriptingObjectPtr Wrap(Transform* transform)
{
    return GetScriptingWrapper(transform);
}

// A NaN or an infinity from a script would spread through the hierarchy and
// every renderer below it: the value is refused with a warning naming the
// object, and the transform keeps what it had. Positions and scales are not
// tested here: their managed declarations' contract ("[range -world world]",
// managed/engine/Transform.cpp) is the one road to these bodies and refuses
// them first.
[[gnu::cold]] [[gnu::noinline]] bool RefuseNonFiniteValue(Transform& transform, const char* property,
                                                          const float* components, int count)
{
    return CheckFiniteValue(FormatString("Transform.%s", property).c_str(), transform.GetName(), components, count,
                            transform.GetInstanceID());
}
bool IsFiniteValue(Transform& transform, const char* property, const float* components, int count)
{
    // The warning is formatted only for a refused value, out of line: this
    // runs on every position and rotation a script sets. One branch for all
    // the components.
    bool finite = true;
    // There is no early exit: one bad component turns the flag false and the rest cannot turn it
    // back, so (1, NaN, 0, 1) ends false.
    for (int i = 0; i < count; ++i)
        finite &= std::isfinite(components[i]);
    if (!finite) [[unlikely]]
        return RefuseNonFiniteValue(transform, property, components, count);
    return true;
}
inline bool IsFiniteValue(Transform& transform, const char* property, const Quaternionf& value)
{
    return IsFiniteValue(transform, property, value.GetPtr(), 4);
}

// A rotation too short to have a direction would be stored as the identity
// without a word: it is refused as the stored road refuses it (the same
// bound on the length), and the transform keeps what it had. One whose
// square leaves the float range would be stored as (0, 0, 0, 0): it is
// scaled by its largest component first and keeps its direction, as a
// stored one does.
[[gnu::cold]] [[gnu::noinline]] bool FitRotationToNormalize(Transform& transform, const char* property,
                                                            Quaternionf& value)
{
    // The sum is repeated in double because a float square can overflow: 1e20 squared is 1e40,
    // infinite as a float but an ordinary double. A huge rotation thus still compares as long.
    const double squared =
        double(value.x) * value.x + double(value.y) * value.y + double(value.z) * value.z + double(value.w) * value.w;
    // The bound is on the squared length, so it stands for a length of 1e-5: 2e-5 squares to 4e-10
    // and passes, 5e-6 squares to 2.5e-11 and is refused.
    if (squared >= 1e-10)
    {
        // The largest component cannot be zero here, since the squares sum to at least 1e-10.
        // After the division it is 1 or -1 and the squared length lies between 1 and 4: (3e20, 0,
        // 0, 4e20) becomes (0.75, 0, 0, 1).
        const float largest = std::max(std::max(std::fabs(value.x), std::fabs(value.y)),
                                       std::max(std::fabs(value.z), std::fabs(value.w)));
        value = value / largest;
        return true;
    }
    // The repeat key names the property but not the object, so different objects with the same bad
    // property share it. Only the message depends on the key; the value is refused either way.
    if (LogRepeatAllowsKind(FormatString("Transform.%s: too short to normalize", property).c_str(), kLogTypeWarning))
        WarningString(FormatString("Transform.%s of '%s' is left unchanged: (%s, %s, %s, %s) is too short to "
                                   "normalize",
                                   property, transform.GetName(), ShortestNumberText(value.x).c_str(),
                                   ShortestNumberText(value.y).c_str(), ShortestNumberText(value.z).c_str(),
                                   ShortestNumberText(value.w).c_str())
                          .c_str(),
                      transform.GetInstanceID());
    return false;
}
// Finite, and with a direction.
inline bool IsRotationValue(Transform& transform, const char* property, Quaternionf& value)
{
    // This must come first: the slow path below expects finite components, and an infinite one
    // would give NaN when divided by itself.
    if (!IsFiniteValue(transform, property, value))
        return false;
    // The quick test for ordinary rotations, done in float. Finite components can still sum to
    // infinity here, which fails the upper bound and goes to the double version.
    const float squared = value.x * value.x + value.y * value.y + value.z * value.z + value.w * value.w;
    // A value inside the bounds is passed on as it is, not scaled to unit length: (0, 0, 0, 2) has
    // a square of 4 and stays unchanged.
    if (!(squared >= 1e-10f && squared <= 1e30f)) [[unlikely]]
        return FitRotationToNormalize(transform, property, value);
    return true;
}

void GetPosition(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetPosition();
}
void SetPosition(ScriptingObjectPtr self, Vector3f* value)
{
    Self(self).SetPosition(*value);
}
void GetLocalPosition(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetLocalPosition();
}
void SetLocalPosition(ScriptingObjectPtr self, Vector3f* value)
{
    Self(self).SetLocalPosition(*value);
}
void GetRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = Self(self).GetRotation();
}
void SetRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    Transform& transform = Self(self);
    // The check takes the value by reference and may rescale it, so the store must come after it
    // and use the same slot. The caller's quaternion can therefore change.
    if (IsRotationValue(transform, "rotation", *value))
        transform.SetRotation(*value);
}
void GetLocalRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    *value = Self(self).GetLocalRotation();
}
void SetLocalRotation(ScriptingObjectPtr self, Quaternionf* value)
{
    Transform& transform = Self(self);
    if (IsRotationValue(transform, "localRotation", *value))
        transform.SetLocalRotation(*value);
}
void GetLocalScale(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetLocalScale();
}
void SetLocalScale(ScriptingObjectPtr self, Vector3f* value)
{
    Self(self).SetLocalScale(*value);
}
// Three numbers cannot hold the skew that rotated children of unevenly scaled parents get, so this
// is an approximation. The table has no setter for it.
void GetLossyScale(ScriptingObjectPtr self, Vector3f* value)
{
    *value = Self(self).GetWorldScaleLossy();
}
void GetWorldToLocalMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    *value = Self(self).GetWorldToLocalMatrix();
}
void GetLocalToWorldMatrix(ScriptingObjectPtr self, Matrix4x4f* value)
{
    // Composed in the caller's slot: no copy of the matrix on the way out.
    Self(self).GetLocalToWorldMatrix(*value);
}
void SetPositionAndRotation(ScriptingObjectPtr self, Vector3f* position, Quaternionf* rotation)
{
    Transform& transform = Self(self);
    // The two are set together or not at all: a refused rotation also drops the new position. The
    // warning uses the same property name as SetRotation and so shares its repeat key.
    if (IsRotationValue(transform, "rotation", *rotation))
        transform.SetPositionAndRotation(*position, *rotation);
}
void RotateAroundInternal(ScriptingObjectPtr self, Vector3f* axis, float angle)
{
    Self(self).RotateAround(*axis, angle);
}

void LookAt(ScriptingObjectPtr self, Vector3f* target, Vector3f* up)
{
    Transform& transform = Self(self);
    // World space, from the transform to the target, and not normalized: from (0, 0, 2) to (0, 0,
    // 5) it is (0, 0, 3).
    const Vector3f direction = *target - transform.GetPosition();
    Quaternionf rotation;
    // Reached when direction and up give no rotation between them; the length then tells a missing
    // direction from one that is only unusable with this up.
    if (!LookRotationToQuaternion(direction, *up, &rotation))
    {
        const float length = Magnitude(direction);
        // Written as a negation so that a NaN length also returns. A target at the transform's own
        // position leaves the rotation alone.
        if (!(length > 1e-5f))
            return;
        // The fallback turns the forward axis +Z straight onto the direction and ignores up, so up
        // has no say in the roll. The division supplies a unit vector: (0, 3, 0) becomes (0, 1,
        // 0).
        rotation = FromToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), direction / length);
    }
    transform.SetRotation(rotation);
}

// The member function is a template argument, so each conversion becomes a plain function with its
// own address for the call table. The result is computed before it is written, so in and out may
// be the same slot.
template <Vector3f (Transform::*Convert)(const Vector3f&) const>
void Conversion(ScriptingObjectPtr self, Vector3f* in, Vector3f* out)
{
    *out = (Self(self).*Convert)(*in);
}

ScriptingObjectPtr GetParentInternal(ScriptingObjectPtr self)
{
    return Wrap(Self(self).GetParent());
}
// The property form has no flag to pass, so it asks for the world position to be kept; SetParent
// leaves that choice to the script. A null parent is a valid request in both and detaches the
// transform, as DetachChildren does with nullptr.
void SetParentInternal(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Self(self).SetParent(GetNativeOrNull<Transform>(parent), true);
}
void SetParent(ScriptingObjectPtr self, ScriptingObjectPtr parent, bool worldPositionStays)
{
    Self(self).SetParent(GetNativeOrNull<Transform>(parent), worldPositionStays);
}
ScriptingObjectPtr GetRoot(ScriptingObjectPtr self)
{
    return Wrap(&Self(self).GetRoot());
}
int GetChildCount(ScriptingObjectPtr self)
{
    return Self(self).GetChildrenCount();
}
ScriptingObjectPtr GetChild(ScriptingObjectPtr self, int index)
{
    Transform& transform = Self(self);
    // Both ends are tested before the engine is asked for a reference: with three children, 0 to 2
    // pass, while -1 and 3 raise.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseDazazException("Transform child out of bounds");
    return Wrap(&transform.GetChild(index));
}
void DetachChildren(ScriptingObjectPtr self)
{
    Transform& transform = Self(self);
    // Each child leaves in turn; a refused change must not loop forever.
    while (transform.GetChildrenCount() != 0)
    {
        // Index 0 is taken each time because a child that leaves moves the next one into its
        // place; a rising index would skip every other child.
        Transform& child = transform.GetChild(0);
        child.SetParent(nullptr, true);
        // The same child still in front means its change was refused: the loop stops, and it and
        // those behind it stay attached. The count is read first because the last child may just
        // have left, and then there is no child 0.
        if (transform.GetChildrenCount() != 0 && &transform.GetChild(0) == &child)
            break;
    }
}
void SetAsFirstSibling(ScriptingObjectPtr self)
{
    Self(self).SetSiblingIndex(0);
}
void SetAsLastSibling(ScriptingObjectPtr self)
{
    // The largest int stands for "past every sibling" and relies on the engine's SetSiblingIndex
    // to bring it down to the last place.
    Self(self).SetSiblingIndex(2147483647);
}
void SetSiblingIndex(ScriptingObjectPtr self, int index)
{
    Self(self).SetSiblingIndex(index);
}
int GetSiblingIndex(ScriptingObjectPtr self)
{
    return Self(self).GetSiblingIndex();
}
ScriptingObjectPtr Find(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Transform& transform = Self(self);
    core::string path;
    // A refused name ends the call with null and no search is made.
    if (!ScriptingStringToCoreStringChecked(name, "Transform.Find", "name", path))
        return nullptr;
    return Wrap(transform.Find(path.c_str(), false));
}
bool IsChildOf(ScriptingObjectPtr self, ScriptingObjectPtr parent)
{
    Transform& transform = Self(self);
    // The parent goes through Self as well, so unlike in SetParent a null one is not an accepted
    // value here.
    return transform.IsChildOf(Self(parent));
}
bool GetHasChanged(ScriptingObjectPtr self)
{
    return Self(self).GetHasChanged();
}
void SetHasChanged(ScriptingObjectPtr self, bool value)
{
    Self(self).SetHasChanged(value);
}
int GetHierarchyCapacity(ScriptingObjectPtr self)
{
    return int(Self(self).GetHierarchyCapacity());
}
void SetHierarchyCapacity(ScriptingObjectPtr self, int capacity)
{
    Transform& transform = Self(self);
    // The count is made signed so that a negative capacity compares as too small; compared
    // unsigned, -1 would look like 4294967295 and pass.
    const int count = int(transform.GetHierarchyCount());
    if (capacity < count)
    {
        // The text is built before capacity is overwritten, so it shows what the script asked for:
        // 3 with 10 transforms warns with both numbers and then sets 10.
        const core::string message = FormatString(
            "Changing desired transform hierarchy capacity (%i) to the current transform count (%i)", capacity, count);
        WarningString(message.c_str());
        capacity = count;
    }
    // Capacity is at least the count by now, so it is not negative and the cast cannot wrap.
    transform.SetHierarchyCapacity(UInt32(capacity));
}
int GetHierarchyCount(ScriptingObjectPtr self)
{
    return int(Self(self).GetHierarchyCount());
}

// The class prefix joins name as adjacent string literals, so name must be a literal too. The
// Conversion entries fit as one macro argument because they hold no comma.
#define TRANSFORM_ENTRY(name, function)                                                                                \
    {                                                                                                                  \
        "DazazEngine.Transform::" name, &function                                                                      \
    }
// Entries whose names start with INTERNAL_ pass vectors, quaternions and matrices by pointer; the
// others take and return plain values and object references. A function's parameters must stay in
// step with the managed declaration of the name beside it.
const ScriptingInternalCall kTransformCalls[] = {
    TRANSFORM_ENTRY("INTERNAL_get_position", GetPosition),
    TRANSFORM_ENTRY("INTERNAL_set_position", SetPosition),
    TRANSFORM_ENTRY("INTERNAL_get_localPosition", GetLocalPosition),
    TRANSFORM_ENTRY("INTERNAL_set_localPosition", SetLocalPosition),
    TRANSFORM_ENTRY("INTERNAL_get_rotation", GetRotation),
    TRANSFORM_ENTRY("INTERNAL_set_rotation", SetRotation),
    TRANSFORM_ENTRY("INTERNAL_get_localRotation", GetLocalRotation),
    TRANSFORM_ENTRY("INTERNAL_set_localRotation", SetLocalRotation),
    TRANSFORM_ENTRY("INTERNAL_get_localScale", GetLocalScale),
    TRANSFORM_ENTRY("INTERNAL_set_localScale", SetLocalScale),
    TRANSFORM_ENTRY("INTERNAL_get_lossyScale", GetLossyScale),
    TRANSFORM_ENTRY("INTERNAL_get_worldToLocalMatrix", GetWorldToLocalMatrix),
    TRANSFORM_ENTRY("INTERNAL_get_localToWorldMatrix", GetLocalToWorldMatrix),
    TRANSFORM_ENTRY("INTERNAL_CALL_SetPositionAndRotation", SetPositionAndRotation),
    TRANSFORM_ENTRY("INTERNAL_CALL_RotateAroundInternal", RotateAroundInternal),
    TRANSFORM_ENTRY("INTERNAL_CALL_LookAt", LookAt),
    TRANSFORM_ENTRY("INTERNAL_CALL_TransformDirection", Conversion<&Transform::TransformDirection>),
    TRANSFORM_ENTRY("INTERNAL_CALL_InverseTransformDirection", Conversion<&Transform::InverseTransformDirection>),
    TRANSFORM_ENTRY("INTERNAL_CALL_TransformVector", Conversion<&Transform::TransformVector>),
    TRANSFORM_ENTRY("INTERNAL_CALL_InverseTransformVector", Conversion<&Transform::InverseTransformVector>),
    TRANSFORM_ENTRY("INTERNAL_CALL_TransformPoint", Conversion<&Transform::TransformPoint>),
    TRANSFORM_ENTRY("INTERNAL_CALL_InverseTransformPoint", Conversion<&Transform::InverseTransformPoint>),
    TRANSFORM_ENTRY("get_parentInternal", GetParentInternal),
    TRANSFORM_ENTRY("set_parentInternal", SetParentInternal),
    TRANSFORM_ENTRY("SetParent", SetParent),
    TRANSFORM_ENTRY("get_root", GetRoot),
    TRANSFORM_ENTRY("get_childCount", GetChildCount),
    TRANSFORM_ENTRY("GetChild", GetChild),
    TRANSFORM_ENTRY("DetachChildren", DetachChildren),
    TRANSFORM_ENTRY("SetAsFirstSibling", SetAsFirstSibling),
    TRANSFORM_ENTRY("SetAsLastSibling", SetAsLastSibling),
    TRANSFORM_ENTRY("SetSiblingIndex", SetSiblingIndex),
    TRANSFORM_ENTRY("GetSiblingIndex", GetSiblingIndex),
    TRANSFORM_ENTRY("Find", Find),
    TRANSFORM_ENTRY("IsChildOf", IsChildOf),
    TRANSFORM_ENTRY("get_hasChanged", GetHasChanged),
    TRANSFORM_ENTRY("set_hasChanged", SetHasChanged),
    TRANSFORM_ENTRY("get_hierarchyCapacity", GetHierarchyCapacity),
    TRANSFORM_ENTRY("set_hierarchyCapacity", SetHierarchyCapacity),
    TRANSFORM_ENTRY("get_hierarchyCount", GetHierarchyCount),
};
#undef TRANSFORM_ENTRY

const InternalCallGroup kTransformGroup("DazazEngine.Transform", kTransformCalls);
} // namespace TransformBindingsDetail
