/*
 * Gives scripts the position, rotation, scale and hierarchy of a scene node, with the state itself
 * kept by the engine behind internal calls. Simple members pass straight through to one call,
 * using small helpers that turn by-reference results into return values. Euler angles, axis
 * directions, translation and rotation are worked out here from the basic getters and setters, so
 * limits placed on those setters hold for them too. Children are walked by an enumerator that
 * holds the transform and an index and asks for the count at each step. The class definitions at
 * the end publish all this under managed names.
 */
#include "managed/engine/Transform.h"

#include <cstring>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace TransformCalls
{
// The type argument is the native function's shape, with the transform first. It has to agree with
// the signature text by hand, since the compiler sees only a string.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Takes a second string that states the limits of the arguments, for calls whose values must be
// held within bounds before they reach the node.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;

#define TRANSFORM_CALL(name) "DazazEngine.Transform::" name
Call<void(Transform*, Vector3*)> getPosition(TRANSFORM_CALL("INTERNAL_get_position(DazazEngine.Vector3&)"));
// Positions and scales stay where a float position still means something: a
// scale of 1e30 passes "finite" and throws the node's children away.
Checked<void(Transform*, Vector3*)> setPosition(TRANSFORM_CALL("INTERNAL_set_position(DazazEngine.Vector3&)"),
                                                "[range -world world]");
Call<void(Transform*, Vector3*)> getLocalPosition(TRANSFORM_CALL("INTERNAL_get_localPosition(DazazEngine.Vector3&)"));
Checked<void(Transform*, Vector3*)> setLocalPosition(TRANSFORM_CALL("INTERNAL_set_localPosition(DazazEngine.Vector3&)"),
                                                     "[range -world world]");
Call<void(Transform*, Quaternion*)> getRotation(TRANSFORM_CALL("INTERNAL_get_rotation(DazazEngine.Quaternion&)"));
// Rotations use the plain call, with no limit text, unlike the position and scale setters around
// them.
Call<void(Transform*, Quaternion*)> setRotation(TRANSFORM_CALL("INTERNAL_set_rotation(DazazEngine.Quaternion&)"));
Call<void(Transform*, Quaternion*)>
    getLocalRotation(TRANSFORM_CALL("INTERNAL_get_localRotation(DazazEngine.Quaternion&)"));
Call<void(Transform*, Quaternion*)>
    setLocalRotation(TRANSFORM_CALL("INTERNAL_set_localRotation(DazazEngine.Quaternion&)"));
Call<void(Transform*, Vector3*)> getLocalScale(TRANSFORM_CALL("INTERNAL_get_localScale(DazazEngine.Vector3&)"));
Checked<void(Transform*, Vector3*)> setLocalScale(TRANSFORM_CALL("INTERNAL_set_localScale(DazazEngine.Vector3&)"),
                                                  "[range -world world]");
Call<void(Transform*, Vector3*)> getLossyScale(TRANSFORM_CALL("INTERNAL_get_lossyScale(DazazEngine.Vector3&)"));
Call<void(Transform*, Matrix4x4*)>
    getWorldToLocal(TRANSFORM_CALL("INTERNAL_get_worldToLocalMatrix(DazazEngine.Matrix4x4&)"));
Call<void(Transform*, Matrix4x4*)>
    getLocalToWorld(TRANSFORM_CALL("INTERNAL_get_localToWorldMatrix(DazazEngine.Matrix4x4&)"));
// The limit text has one entry for each argument after the transform: the position is held to the
// world range as in setPosition, and the rotation is accepted as it comes, as in setRotation.
Checked<void(Transform*, Vector3*, Quaternion*)> setPositionAndRotation(
    TRANSFORM_CALL(
        "INTERNAL_CALL_SetPositionAndRotation(DazazEngine.Transform,DazazEngine.Vector3&,DazazEngine.Quaternion&)"),
    "SetPositionAndRotation(position)[range -world world] [any]");
// These reach the node without the setters' finite check: a NaN angle, axis
// or up vector would reset the rotation to identity.
ro2ded::CheckedInternalCall<void(Transform*, Vector3*, float)> rotateAround(
    TRANSFORM_CALL("INTERNAL_CALL_RotateAroundInternal(DazazEngine.Transform,DazazEngine.Vector3&,System.Single)"),
    "RotateAround(axis)[finite] RotateAround(angle)[finite]");
// The target only has to be finite, not inside the world range, because it gives a direction to
// face and is not stored as a position.
ro2ded::CheckedInternalCall<void(Transform*, Vector3*, Vector3*)>
    lookAt(TRANSFORM_CALL("INTERNAL_CALL_LookAt(DazazEngine.Transform,DazazEngine.Vector3&,DazazEngine.Vector3&)"),
           "LookAt(worldPosition)[finite] LookAt(worldUp)[finite]");
// Declares one variable for each conversion, with the name pasted into the text by literal
// joining. The first vector is the input and the second the result; "TransformPoint" yields
// "DazazEngine.Transform::INTERNAL_CALL_TransformPoint(DazazEngine.Transform,DazazEngine.Vector3&,DazazEngine.Vector3&)".
#define TRANSFORM_CONVERSION(var, name)                                                                                \
    Call<void(Transform*, Vector3*, Vector3*)> var(                                                                    \
        TRANSFORM_CALL("INTERNAL_CALL_" name "(DazazEngine.Transform,DazazEngine.Vector3&,DazazEngine.Vector3&)"));
// All six variables have the same type, so a wrapper that names the wrong one still compiles and
// silently converts the wrong way.
TRANSFORM_CONVERSION(transformDirection, "TransformDirection")
TRANSFORM_CONVERSION(inverseTransformDirection, "InverseTransformDirection")
TRANSFORM_CONVERSION(transformVector, "TransformVector")
TRANSFORM_CONVERSION(inverseTransformVector, "InverseTransformVector")
TRANSFORM_CONVERSION(transformPoint, "TransformPoint")
TRANSFORM_CONVERSION(inverseTransformPoint, "InverseTransformPoint")
#undef TRANSFORM_CONVERSION
Call<Transform*(Transform*)> getParentInternal(TRANSFORM_CALL("get_parentInternal()"));
Call<void(Transform*, Transform*)> setParentInternal(TRANSFORM_CALL("set_parentInternal(DazazEngine.Transform)"));
Call<void(Transform*, Transform*, bool)> setParent(TRANSFORM_CALL("SetParent(DazazEngine.Transform,System.Boolean)"));
Call<Transform*(Transform*)> getRoot(TRANSFORM_CALL("get_root()"));
Call<int32_t(Transform*)> getChildCount(TRANSFORM_CALL("get_childCount()"));
Call<Transform*(Transform*, int32_t)> getChild(TRANSFORM_CALL("GetChild(System.Int32)"));
Call<void(Transform*)> detachChildren(TRANSFORM_CALL("DetachChildren()"));
Call<void(Transform*)> setAsFirstSibling(TRANSFORM_CALL("SetAsFirstSibling()"));
Call<void(Transform*)> setAsLastSibling(TRANSFORM_CALL("SetAsLastSibling()"));
Call<void(Transform*, int32_t)> setSiblingIndex(TRANSFORM_CALL("SetSiblingIndex(System.Int32)"));
Call<int32_t(Transform*)> getSiblingIndex(TRANSFORM_CALL("GetSiblingIndex()"));
Call<Transform*(Transform*, System::String*)> find(TRANSFORM_CALL("Find(System.String)"));
Call<bool(Transform*, Transform*)> isChildOf(TRANSFORM_CALL("IsChildOf(DazazEngine.Transform)"));
Call<bool(Transform*)> getHasChanged(TRANSFORM_CALL("get_hasChanged()"));
Call<void(Transform*, bool)> setHasChanged(TRANSFORM_CALL("set_hasChanged(System.Boolean)"));
Call<int32_t(Transform*)> getHierarchyCapacity(TRANSFORM_CALL("get_hierarchyCapacity()"));
// A request below the count (negatives too) is raised to it by the native,
// and one that cannot be allocated keeps the hierarchy as it is.
Call<void(Transform*, int32_t)> setHierarchyCapacity(TRANSFORM_CALL("set_hierarchyCapacity(System.Int32)"));
Call<int32_t(Transform*)> getHierarchyCount(TRANSFORM_CALL("get_hierarchyCount()"));
#undef TRANSFORM_CALL

// The getter and setter shapes: a zeroed local whose address the native side
// fills, or a copy of the new value.
template <typename V> V Get(Call<void(Transform*, V*)>& call, Transform* self)
{
    // The braces matter: should the call write nothing, the caller gets zeros and not whatever was
    // on the stack.
    V value{};
    call(self, &value);
    return value;
}
// The call's type is a template parameter because both plain and checked calls are passed in. The
// value is taken by copy, so the pointer handed over refers to this frame and the caller's
// variable cannot be changed through it.
template <typename CallOf, typename V> void Set(CallOf& call, Transform* self, V value)
{
    call(self, &value);
}
// Input and result are separate locals, so the native side can write the result without
// overwriting components it still has to read.
Vector3 Convert(Call<void(Transform*, Vector3*, Vector3*)>& call, Transform* self, Vector3 in)
{
    Vector3 out{};
    call(self, &in, &out);
    return out;
}
} // namespace TransformCalls

Vector3 Transform::TransformGetPosition()
{
    return TransformCalls::Get(TransformCalls::getPosition, this);
}
void Transform::TransformSetPosition(Vector3 value)
{
    TransformCalls::Set(TransformCalls::setPosition, this, value);
}
Vector3 Transform::TransformGetLocalPosition()
{
    return TransformCalls::Get(TransformCalls::getLocalPosition, this);
}
void Transform::TransformSetLocalPosition(Vector3 value)
{
    TransformCalls::Set(TransformCalls::setLocalPosition, this, value);
}
Quaternion Transform::TransformGetRotation()
{
    return TransformCalls::Get(TransformCalls::getRotation, this);
}
void Transform::TransformSetRotation(Quaternion value)
{
    TransformCalls::Set(TransformCalls::setRotation, this, value);
}
Quaternion Transform::TransformGetLocalRotation()
{
    return TransformCalls::Get(TransformCalls::getLocalRotation, this);
}
void Transform::TransformSetLocalRotation(Quaternion value)
{
    TransformCalls::Set(TransformCalls::setLocalRotation, this, value);
}
Vector3 Transform::TransformGetLocalScale()
{
    return TransformCalls::Get(TransformCalls::getLocalScale, this);
}
void Transform::TransformSetLocalScale(Vector3 value)
{
    TransformCalls::Set(TransformCalls::setLocalScale, this, value);
}
Vector3 Transform::TransformGetLossyScale()
{
    return TransformCalls::Get(TransformCalls::getLossyScale, this);
}
Matrix4x4 Transform::TransformGetWorldToLocalMatrix()
{
    return TransformCalls::Get(TransformCalls::getWorldToLocal, this);
}
Matrix4x4 Transform::TransformGetLocalToWorldMatrix()
{
    return TransformCalls::Get(TransformCalls::getLocalToWorld, this);
}

// Derived from the world rotation at each read; no angles are stored on this side. Angles a full
// turn apart describe the same rotation, so the values read back need not be the ones that were
// set.
Vector3 Transform::TransformGetEulerAngles()
{
    return TransformGetRotation().QuaternionGetEulerAngles();
}
void Transform::TransformSetEulerAngles(Vector3 value)
{
    TransformSetRotation(Quaternion::QuaternionEulerFromVector(value));
}
Vector3 Transform::TransformGetLocalEulerAngles()
{
    return TransformGetLocalRotation().QuaternionGetEulerAngles();
}
// Works on the rotation relative to the parent, where TransformSetEulerAngles replaces the world
// rotation. The two agree only while the parent adds no rotation of its own.
void Transform::TransformSetLocalEulerAngles(Vector3 value)
{
    TransformSetLocalRotation(Quaternion::QuaternionEulerFromVector(value));
}
Vector3 Transform::TransformGetRight()
{
    // Turns the unit x axis by the world rotation alone, so the node's scale does not enter into
    // the result. The up and forward getters do the same with y and z.
    return Quaternion::QuaternionRotateVector(TransformGetRotation(), Vector3{1.0f, 0.0f, 0.0f});
}
void Transform::TransformSetRight(Vector3 value)
{
    // The new rotation is built from the fixed x axis to the given direction and replaces the old
    // one, which is not read. Any earlier roll about that direction is therefore lost.
    TransformSetRotation(Quaternion::QuaternionFromToRotation(Vector3{1.0f, 0.0f, 0.0f}, value));
}
Vector3 Transform::TransformGetUp()
{
    return Quaternion::QuaternionRotateVector(TransformGetRotation(), Vector3{0.0f, 1.0f, 0.0f});
}
void Transform::TransformSetUp(Vector3 value)
{
    TransformSetRotation(Quaternion::QuaternionFromToRotation(Vector3{0.0f, 1.0f, 0.0f}, value));
}
Vector3 Transform::TransformGetForward()
{
    return Quaternion::QuaternionRotateVector(TransformGetRotation(), Vector3{0.0f, 0.0f, 1.0f});
}
void Transform::TransformSetForward(Vector3 value)
{
    // Uses a look rotation where the right and up setters use a from-to rotation, so the roll
    // about the new direction is settled by that function and not by the shortest turn.
    TransformSetRotation(Quaternion::QuaternionLookRotation(value));
}

void Transform::TransformSetPositionAndRotation(Vector3 position, Quaternion rotation)
{
    // One call carries both values, so this side never leaves the node with the new position and
    // the old rotation, as two separate setters would in between.
    TransformCalls::setPositionAndRotation(this, &position, &rotation);
}
void Transform::TransformTranslate(Vector3 translation, int32_t relativeTo)
{
    const Vector3 position = TransformGetPosition();
    // Only the world value is tested, so any other number means the node's own axes. For a node at
    // (1, 0, 0) whose forward is +x, a translation of (0, 0, 2) becomes (2, 0, 0) and the node
    // ends at (3, 0, 0).
    if (relativeTo == kSpaceWorld)
        TransformSetPosition(position + translation);
    else
        TransformSetPosition(position + TransformTransformDirection(translation));
}
void Transform::TransformTranslateRelative(Vector3 translation, Transform* relativeTo)
{
    // The start is this node's own position; the other transform lends only its axes, and its
    // position plays no part.
    const Vector3 position = TransformGetPosition();
    // Without a usable reference transform the translation is taken along the world axes, so the
    // move still happens.
    if (Object::ObjectToBool(relativeTo))
        TransformSetPosition(position + relativeTo->TransformTransformDirection(translation));
    else
        TransformSetPosition(position + translation);
}
void Transform::TransformRotateEuler(Vector3 eulerAngles, int32_t relativeTo)
{
    const Quaternion q = Quaternion::QuaternionEuler(eulerAngles.x, eulerAngles.y, eulerAngles.z);
    // Here the own-axes value is the one tested, so any other number means world axes, the reverse
    // of TransformTranslate. Multiplying on the right applies the new turn in the node's own axes.
    if (relativeTo == kSpaceSelf)
    {
        TransformSetLocalRotation(TransformGetLocalRotation() * q);
        // Without this return the turn would be applied a second time by the world path below.
        return;
    }
    // The world rotation is read once for each of its three uses.
    const Quaternion inner = Quaternion::QuaternionInverse(TransformGetRotation()) * q;
    const Quaternion turned = inner * TransformGetRotation();
    // With R as the world rotation, the product is R * (R inverse * q * R), which reduces to q *
    // R: the turn is applied about the world axes after the existing rotation. All three reads
    // come before the write, so they see the same R.
    TransformSetRotation(TransformGetRotation() * turned);
}
void Transform::TransformRotateAroundAxis(Vector3 axis, float angle, int32_t relativeTo)
{
    // The internal call is given a world axis, as in TransformRotateAround, so an axis in the
    // node's own space is converted first. This has to come before the turn, which would change
    // the conversion.
    if (relativeTo == kSpaceSelf)
        axis = ro2ded::NullCheck(get_transform())->TransformTransformDirection(axis);
    // The factor is pi / 180, so callers give degrees and the internal call gets radians: 90
    // becomes about 1.5708.
    TransformRotateAroundInternal(axis, angle * 0.017453292f);
}
// Moves the node along a circle about the point, then turns the node itself by the same angle.
// With the point at (1, 0, 0), the node at (3, 0, 0) and 180 degrees about y, the offset (2, 0, 0)
// becomes (-2, 0, 0) and the node ends at (-1, 0, 0).
void Transform::TransformRotateAround(Vector3 point, Vector3 axis, float angle)
{
    const Vector3 position = TransformGetPosition();
    // This function takes the angle as the caller gave it; only the internal call at the end gets
    // it in radians. Scaling it once for both would break the orbit.
    const Quaternion q = Quaternion::QuaternionAngleAxis(angle, axis);
    const Vector3 offset = Quaternion::QuaternionRotateVector(q, position - point);
    TransformSetPosition(point + offset);
    // The position is already final here. Without this step the node would travel around the point
    // but keep facing as before.
    TransformRotateAroundInternal(axis, angle * 0.017453292f);
}
// The angle is in radians here, unlike the public rotation methods. Scripts can reach this one by
// name as well, and nothing converts the angle for them.
void Transform::TransformRotateAroundInternal(Vector3 axis, float angle)
{
    TransformCalls::rotateAround(this, &axis, angle);
}
void Transform::TransformLookAtWithUp(Vector3 worldPosition, Vector3 worldUp)
{
    TransformCalls::lookAt(this, &worldPosition, &worldUp);
}
void Transform::TransformLookAtTargetWithUp(Transform* target, Vector3 worldUp)
{
    // With no usable target nothing happens: the rotation stays as it was and no error is raised.
    // The target's position is read once, so the node does not follow it afterwards.
    if (Object::ObjectToBool(target))
        TransformLookAtWithUp(target->TransformGetPosition(), worldUp);
}
// Also the base of the own-axes forms of TransformTranslate and TransformRotateAroundAxis, and of
// TransformTranslateRelative, so a change here shifts their results too.
Vector3 Transform::TransformTransformDirection(Vector3 direction)
{
    return TransformCalls::Convert(TransformCalls::transformDirection, this, direction);
}
Vector3 Transform::TransformInverseTransformDirection(Vector3 direction)
{
    return TransformCalls::Convert(TransformCalls::inverseTransformDirection, this, direction);
}
Vector3 Transform::TransformTransformVector(Vector3 vector)
{
    return TransformCalls::Convert(TransformCalls::transformVector, this, vector);
}
Vector3 Transform::TransformInverseTransformVector(Vector3 vector)
{
    return TransformCalls::Convert(TransformCalls::inverseTransformVector, this, vector);
}
Vector3 Transform::TransformTransformPoint(Vector3 position)
{
    return TransformCalls::Convert(TransformCalls::transformPoint, this, position);
}
Vector3 Transform::TransformInverseTransformPoint(Vector3 position)
{
    return TransformCalls::Convert(TransformCalls::inverseTransformPoint, this, position);
}

void Transform::TransformSetParent(Transform* value)
{
    // Re-parenting a rect transform through the property keeps its world
    // position, which is rarely what a layout wants.
    const RuntimeClass* klass = ro2ded::GetObjectClass(this);
    // The null test must come first, since the name is read through the pointer. The object's own
    // class is compared by name and namespace, so a class derived from RectTransform under another
    // name gets no warning, nor does a class called RectTransform in another namespace.
    if (klass != nullptr && std::strcmp(klass->name, "RectTransform") == 0 &&
        std::strcmp(klass->namespaze, kEngineNamespace) == 0)
        Debug::DebugLogWarningWithContext(
            System::String::New("Parent of RectTransform is being set with parent property. Consider using the "
                                "SetParent method instead, with the worldPositionStays argument set to false. This "
                                "will retain local orientation and scale rather than world orientation and scale, "
                                "which can prevent common UI scaling issues."),
            this);
    // Runs whether or not the warning was logged: the warning is advice and does not stop the
    // change of parent.
    set_parentInternal(value);
}
Transform* Transform::get_parentInternal()
{
    return TransformCalls::getParentInternal(this);
}
// Skips the RectTransform check; callers that want the warning go through TransformSetParent.
void Transform::set_parentInternal(Transform* value)
{
    TransformCalls::setParentInternal(this, value);
}
// The caller states whether the world position stays, so the warning of the property setter does
// not apply on this path.
void Transform::SetParent(Transform* parent, bool worldPositionStays)
{
    TransformCalls::setParent(this, parent, worldPositionStays);
}
Transform* Transform::get_root()
{
    return TransformCalls::getRoot(this);
}
int32_t Transform::get_childCount()
{
    return TransformCalls::getChildCount(this);
}
// The index goes to the native call unchecked, so the range from 0 to get_childCount() - 1 is not
// enforced on this side.
Transform* Transform::GetChild(int32_t index)
{
    return TransformCalls::getChild(this, index);
}
void Transform::DetachChildren()
{
    TransformCalls::detachChildren(this);
}
void Transform::SetAsFirstSibling()
{
    TransformCalls::setAsFirstSibling(this);
}
void Transform::SetAsLastSibling()
{
    TransformCalls::setAsLastSibling(this);
}
void Transform::SetSiblingIndex(int32_t index)
{
    TransformCalls::setSiblingIndex(this, index);
}
int32_t Transform::GetSiblingIndex()
{
    return TransformCalls::getSiblingIndex(this);
}
Transform* Transform::Find(System::String* name)
{
    return TransformCalls::find(this, name);
}
bool Transform::IsChildOf(Transform* parent)
{
    return TransformCalls::isChildOf(this, parent);
}
bool Transform::get_hasChanged()
{
    return TransformCalls::getHasChanged(this);
}
void Transform::set_hasChanged(bool value)
{
    TransformCalls::setHasChanged(this, value);
}
int32_t Transform::get_hierarchyCapacity()
{
    return TransformCalls::getHierarchyCapacity(this);
}
void Transform::set_hierarchyCapacity(int32_t value)
{
    // The value in force can differ from the request: asking for 5 in a hierarchy of 8 is raised
    // to 8. Read get_hierarchyCapacity afterwards to learn the result.
    TransformCalls::setHierarchyCapacity(this, value);
}
int32_t Transform::get_hierarchyCount()
{
    return TransformCalls::getHierarchyCount(this);
}

// Each call makes a new enumerator, so nested loops over the same transform keep separate indexes.
// The owner is set after construction and must be there before the first step, because both
// stepping and reading null-check it.
TransformEnumerator* Transform::TransformGetEnumerator()
{
    auto* enumerator = ro2ded::New<TransformEnumerator>();
    enumerator->outer = this;
    return enumerator;
}

System::Collections::IEnumerator* Transform::TransformGetEnumeratorAsInterface()
{
    // The interface slot needs the IEnumerator view of the object, while C++ callers of
    // TransformGetEnumerator keep the concrete type.
    return ro2ded::AsInterface<System::Collections::IEnumerator>(TransformGetEnumerator());
}

bool TransformEnumerator::TransformEnumeratorMoveNext()
{
    // The index advances before the test, so it has to start at -1 for the first step to land on
    // child 0. With two children the steps give 0 and 1 as true, then 2 as false. It advances on a
    // false result too.
    const int32_t next = ++currentIndex;
    // The count is read afresh at each step, so changes made during a loop show at once. If the
    // child at index 0 is detached and the others move down, the next step goes to index 1 and
    // passes over the one now at 0.
    return next < ro2ded::NullCheck(outer)->get_childCount();
}
System::Object* TransformEnumerator::TransformEnumeratorGetCurrent()
{
    // Uses the index as it stands, so this is meaningful only after a step that returned true;
    // before the first step or past the end, an index outside the children goes to GetChild.
    return ro2ded::NullCheck(outer)->GetChild(currentIndex);
}

// Overloads are separate C++ functions registered under one managed name: six for Translate, six
// for Rotate, four for LookAt. A new overload needs its own function and its own line here.
// Implementing IEnumerable and filling its slot is what lets a script loop over the children
// directly.
void Transform::DefineClass(ro2ded::ClassBuilder<Transform>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Transform")
        .Parent<Component>()
        .Implements<System::Collections::IEnumerable>()
        .Method("get_position", &Transform::TransformGetPosition)
        .Method("set_position", &Transform::TransformSetPosition)
        .Method("get_localPosition", &Transform::TransformGetLocalPosition)
        .Method("set_localPosition", &Transform::TransformSetLocalPosition)
        .Method("get_rotation", &Transform::TransformGetRotation)
        .Method("set_rotation", &Transform::TransformSetRotation)
        .Method("get_localRotation", &Transform::TransformGetLocalRotation)
        .Method("set_localRotation", &Transform::TransformSetLocalRotation)
        .Method("get_localScale", &Transform::TransformGetLocalScale)
        .Method("set_localScale", &Transform::TransformSetLocalScale)
        .Method("get_lossyScale", &Transform::TransformGetLossyScale)
        .Method("get_worldToLocalMatrix", &Transform::TransformGetWorldToLocalMatrix)
        .Method("get_localToWorldMatrix", &Transform::TransformGetLocalToWorldMatrix)
        .Method("get_eulerAngles", &Transform::TransformGetEulerAngles)
        .Method("set_eulerAngles", &Transform::TransformSetEulerAngles)
        .Method("get_localEulerAngles", &Transform::TransformGetLocalEulerAngles)
        .Method("set_localEulerAngles", &Transform::TransformSetLocalEulerAngles)
        .Method("get_right", &Transform::TransformGetRight)
        .Method("set_right", &Transform::TransformSetRight)
        .Method("get_up", &Transform::TransformGetUp)
        .Method("set_up", &Transform::TransformSetUp)
        .Method("get_forward", &Transform::TransformGetForward)
        .Method("set_forward", &Transform::TransformSetForward)
        .Method("get_parent", &Transform::TransformGetParent)
        .Method("set_parent", &Transform::TransformSetParent)
        .Method("get_parentInternal", &Transform::get_parentInternal)
        .Method("set_parentInternal", &Transform::set_parentInternal)
        .Method("SetParent", &Transform::TransformSetParentKeepWorld)
        .Method("SetParent", &Transform::SetParent)
        .Method("SetPositionAndRotation", &Transform::TransformSetPositionAndRotation)
        .Method("Translate", &Transform::TransformTranslateSelf)
        .Method("Translate", &Transform::TransformTranslate)
        .Method("Translate", &Transform::TransformTranslateXYZSelf)
        .Method("Translate", &Transform::TransformTranslateXYZ)
        .Method("Translate", &Transform::TransformTranslateRelative)
        .Method("Translate", &Transform::TransformTranslateXYZRelative)
        .Method("Rotate", &Transform::TransformRotateEulerSelf)
        .Method("Rotate", &Transform::TransformRotateEuler)
        .Method("Rotate", &Transform::TransformRotateEulerXYZSelf)
        .Method("Rotate", &Transform::TransformRotateEulerXYZ)
        .Method("Rotate", &Transform::TransformRotateAroundAxisSelf)
        .Method("Rotate", &Transform::TransformRotateAroundAxis)
        .Method("RotateAround", &Transform::TransformRotateAround)
        .Method("RotateAround", &Transform::TransformRotateAroundWorldAxis)
        .Method("RotateAroundInternal", &Transform::TransformRotateAroundInternal)
        .Method("LookAt", &Transform::TransformLookAt)
        .Method("LookAt", &Transform::TransformLookAtWithUp)
        .Method("LookAt", &Transform::TransformLookAtTarget)
        .Method("LookAt", &Transform::TransformLookAtTargetWithUp)
        .Method("TransformDirection", &Transform::TransformTransformDirection)
        .Method("TransformDirection", &Transform::TransformTransformDirectionXYZ)
        .Method("InverseTransformDirection", &Transform::TransformInverseTransformDirection)
        .Method("InverseTransformDirection", &Transform::TransformInverseTransformDirectionXYZ)
        .Method("TransformVector", &Transform::TransformTransformVector)
        .Method("TransformVector", &Transform::TransformTransformVectorXYZ)
        .Method("InverseTransformVector", &Transform::TransformInverseTransformVector)
        .Method("InverseTransformVector", &Transform::TransformInverseTransformVectorXYZ)
        .Method("TransformPoint", &Transform::TransformTransformPoint)
        .Method("TransformPoint", &Transform::TransformTransformPointXYZ)
        .Method("InverseTransformPoint", &Transform::TransformInverseTransformPoint)
        .Method("InverseTransformPoint", &Transform::TransformInverseTransformPointXYZ)
        .Method("get_root", &Transform::get_root)
        .Method("get_childCount", &Transform::get_childCount)
        .Method("GetChild", &Transform::GetChild)
        .Method("DetachChildren", &Transform::DetachChildren)
        .Method("SetAsFirstSibling", &Transform::SetAsFirstSibling)
        .Method("SetAsLastSibling", &Transform::SetAsLastSibling)
        .Method("SetSiblingIndex", &Transform::SetSiblingIndex)
        .Method("GetSiblingIndex", &Transform::GetSiblingIndex)
        .Method("Find", &Transform::Find)
        .Method("IsChildOf", &Transform::IsChildOf)
        .Method("get_hasChanged", &Transform::get_hasChanged)
        .Method("set_hasChanged", &Transform::set_hasChanged)
        .Method("get_hierarchyCapacity", &Transform::get_hierarchyCapacity)
        .Method("set_hierarchyCapacity", &Transform::set_hierarchyCapacity)
        .Method("get_hierarchyCount", &Transform::get_hierarchyCount)
        .Override(System::Collections::IEnumerable::GetEnumeratorSlot, &Transform::TransformGetEnumeratorAsInterface);
}

// The enumerator's methods are registered only as overrides of the interface slots, so managed
// code steps through it as an IEnumerator. Both fields are registered as private.
void TransformEnumerator::DefineClass(ro2ded::ClassBuilder<TransformEnumerator>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.Name(kEngineAssembly, kEngineNamespace, "TransformEnumerator")
        .Implements<IEnumerator>()
        .Field("outer", &TransformEnumerator::outer, ro2ded::kFieldPrivate)
        .Field("currentIndex", &TransformEnumerator::currentIndex, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &TransformEnumerator::TransformEnumeratorMoveNext)
        .Override(IEnumerator::get_CurrentSlot, &TransformEnumerator::TransformEnumeratorGetCurrent)
        .Override(IEnumerator::ResetSlot, &TransformEnumerator::TransformEnumeratorReset);
}
} // namespace DazazEngine
