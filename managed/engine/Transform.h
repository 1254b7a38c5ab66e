/*
 * Declares the transform component that scripts see, together with the enumerator over its
 * children. Much of the surface is made of short inline forms: they pack loose floats into a
 * Vector3, fill in the Self space or an up vector, or convert an angle, and then forward to a
 * fuller member that is declared here without a body. A change in behaviour therefore belongs in
 * that fuller member, and the short forms follow it. The enumerator keeps a pointer to its
 * transform and an index, so a walk holds no copy of the child list.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace System
{
// Named here and used through pointers alone, so the header can do without their full definitions.
struct String;
namespace Collections
{
struct IEnumerator;
}
} // namespace System

// The managed Transform: every member is an internal call of the
// "DazazEngine.Transform" family.
namespace DazazEngine
{
// Space arguments: 0 is world space, 1 (Self) local space; Self is the
// default of every member without one.
enum Space : int32_t
{
    // The members below take the space as a plain int32_t, so the compiler accepts any integer
    // there, not just these two.
    kSpaceWorld = 0,
    kSpaceSelf = 1,
};

// Declared ahead because Transform returns a pointer to it, while its own definition below needs
// Transform.
struct TransformEnumerator;

// Overloads carry distinct names, such as Translate with XYZ, Self or Relative endings, so that
// taking a member's address never needs a cast to choose between them.
struct Transform : Component
{
    Vector3 TransformGetPosition();
    void TransformSetPosition(Vector3 value);
    Vector3 TransformGetLocalPosition();
    void TransformSetLocalPosition(Vector3 value);
    Quaternion TransformGetRotation();
    void TransformSetRotation(Quaternion value);
    Quaternion TransformGetLocalRotation();
    void TransformSetLocalRotation(Quaternion value);
    Vector3 TransformGetLocalScale();
    void TransformSetLocalScale(Vector3 value);
    Vector3 TransformGetLossyScale();
    Matrix4x4 TransformGetWorldToLocalMatrix();
    Matrix4x4 TransformGetLocalToWorldMatrix();

    Vector3 TransformGetEulerAngles();
    void TransformSetEulerAngles(Vector3 value);
    Vector3 TransformGetLocalEulerAngles();
    void TransformSetLocalEulerAngles(Vector3 value);
    Vector3 TransformGetRight();
    void TransformSetRight(Vector3 value);
    Vector3 TransformGetUp();
    void TransformSetUp(Vector3 value);
    Vector3 TransformGetForward();
    void TransformSetForward(Vector3 value);

    void TransformSetPositionAndRotation(Vector3 position, Quaternion rotation);
    void TransformTranslate(Vector3 translation, int32_t relativeTo);
    // Moves along the transform's own axes; a caller that means world axes has to pass kSpaceWorld
    // to the full form.
    void TransformTranslateSelf(Vector3 translation) { TransformTranslate(translation, kSpaceSelf); }
    void TransformTranslateXYZ(float x, float y, float z, int32_t relativeTo)
    {
        TransformTranslate(Vector3{x, y, z}, relativeTo);
    }
    void TransformTranslateXYZSelf(float x, float y, float z) { TransformTranslate(Vector3{x, y, z}, kSpaceSelf); }
    // Here relativeTo is another transform whose axes give the direction, unlike the int32_t space
    // of the same name above.
    void TransformTranslateRelative(Vector3 translation, Transform* relativeTo);
    void TransformTranslateXYZRelative(float x, float y, float z, Transform* relativeTo)
    {
        TransformTranslateRelative(Vector3{x, y, z}, relativeTo);
    }
    // Angles in degrees.
    void TransformRotateEuler(Vector3 eulerAngles, int32_t relativeTo);
    void TransformRotateEulerSelf(Vector3 eulerAngles) { TransformRotateEuler(eulerAngles, kSpaceSelf); }
    // The three floats are angles about x, y and z in that order, not an axis.
    void TransformRotateEulerXYZ(float x, float y, float z, int32_t relativeTo)
    {
        TransformRotateEuler(Vector3{x, y, z}, relativeTo);
    }
    void TransformRotateEulerXYZSelf(float x, float y, float z) { TransformRotateEuler(Vector3{x, y, z}, kSpaceSelf); }
    void TransformRotateAroundAxis(Vector3 axis, float angle, int32_t relativeTo);
    void TransformRotateAroundAxisSelf(Vector3 axis, float angle)
    {
        TransformRotateAroundAxis(axis, angle, kSpaceSelf);
    }
    void TransformRotateAround(Vector3 point, Vector3 axis, float angle);
    // The older form: a world-space axis, the angle in degrees.
    void TransformRotateAroundWorldAxis(Vector3 axis, float angle)
    {
        // The factor is pi / 180: 90 degrees reaches the internal call as about 1.5708. Passing
        // degrees straight to that call would turn about 57 times too far.
        TransformRotateAroundInternal(axis, angle * 0.017453292f);
    }
    // Angle in radians, as the internal call takes it.
    void TransformRotateAroundInternal(Vector3 axis, float angle);
    void TransformLookAtWithUp(Vector3 worldPosition, Vector3 worldUp);
    // Up defaults to the world y axis. A view direction parallel to it leaves the roll
    // undetermined, so such callers should pass their own up vector.
    void TransformLookAt(Vector3 worldPosition) { TransformLookAtWithUp(worldPosition, Vector3{0.0f, 1.0f, 0.0f}); }
    void TransformLookAtTargetWithUp(Transform* target, Vector3 worldUp);
    void TransformLookAtTarget(Transform* target) { TransformLookAtTargetWithUp(target, Vector3{0.0f, 1.0f, 0.0f}); }

    Vector3 TransformTransformDirection(Vector3 direction);
    Vector3 TransformInverseTransformDirection(Vector3 direction);
    Vector3 TransformTransformVector(Vector3 vector);
    Vector3 TransformInverseTransformVector(Vector3 vector);
    Vector3 TransformTransformPoint(Vector3 position);
    Vector3 TransformInverseTransformPoint(Vector3 position);
    Vector3 TransformTransformDirectionXYZ(float x, float y, float z)
    {
        return TransformTransformDirection(Vector3{x, y, z});
    }
    Vector3 TransformInverseTransformDirectionXYZ(float x, float y, float z)
    {
        return TransformInverseTransformDirection(Vector3{x, y, z});
    }
    Vector3 TransformTransformVectorXYZ(float x, float y, float z)
    {
        return TransformTransformVector(Vector3{x, y, z});
    }
    Vector3 TransformInverseTransformVectorXYZ(float x, float y, float z)
    {
        return TransformInverseTransformVector(Vector3{x, y, z});
    }
    Vector3 TransformTransformPointXYZ(float x, float y, float z) { return TransformTransformPoint(Vector3{x, y, z}); }
    Vector3 TransformInverseTransformPointXYZ(float x, float y, float z)
    {
        return TransformInverseTransformPoint(Vector3{x, y, z});
    }

    // Reads through the internal getter without further work, whereas the setter is defined out of
    // line.
    Transform* TransformGetParent() { return get_parentInternal(); }
    void TransformSetParent(Transform* value);
    // Passes true for worldPositionStays, so the object stays where it is in the world; call
    // SetParent with false to keep the local values instead.
    void TransformSetParentKeepWorld(Transform* parent) { SetParent(parent, true); }
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    void SetParent(Transform* parent, bool worldPositionStays);
    Transform* get_root();
    int32_t get_childCount();
    Transform* GetChild(int32_t index);
    void DetachChildren();
    void SetAsFirstSibling();
    void SetAsLastSibling();
    void SetSiblingIndex(int32_t index);
    int32_t GetSiblingIndex();
    Transform* Find(System::String* name);
    bool IsChildOf(Transform* parent);
    bool get_hasChanged();
    void set_hasChanged(bool value);
    int32_t get_hierarchyCapacity();
    void set_hierarchyCapacity(int32_t value);
    int32_t get_hierarchyCount();
    TransformEnumerator* TransformGetEnumerator();
    // The same walk as TransformGetEnumerator, typed as the interface for callers that know just
    // IEnumerator.
    System::Collections::IEnumerator* TransformGetEnumeratorAsInterface();

    static void DefineClass(ro2ded::ClassBuilder<Transform>& c);
};

// Walks a transform's children by index; the child count is asked again at
// every step, so children removed during the walk end it early.
struct TransformEnumerator : System::Object
{
    // The transform whose children are walked. It starts as null, so whoever creates the
    // enumerator has to set it before the first step.
    Transform* outer = nullptr;
    // -1 stands before the first child, so a step must come before the first read. With three
    // children the index goes -1, 0, 1, 2.
    int32_t currentIndex = -1;

    bool TransformEnumeratorMoveNext();
    System::Object* TransformEnumeratorGetCurrent();
    // Rewinds the index and leaves outer alone, so the same enumerator can walk the children again
    // as they are by then.
    void TransformEnumeratorReset() { currentIndex = -1; }

    static void DefineClass(ro2ded::ClassBuilder<TransformEnumerator>& c);
};
} // namespace DazazEngine
