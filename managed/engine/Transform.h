#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace System
{
struct String;
}

// The managed Transform: every member is an internal call of the
// "DazazEngine.Transform" family.
namespace DazazEngine
{
struct Transform : Component
{
    Vector3 get_position();
    void set_position(Vector3 value);
    Vector3 get_localPosition();
    void set_localPosition(Vector3 value);
    Quaternion get_rotation();
    void set_rotation(Quaternion value);
    Quaternion get_localRotation();
    void set_localRotation(Quaternion value);
    Vector3 get_localScale();
    void set_localScale(Vector3 value);
    Vector3 get_lossyScale();
    Matrix4x4 get_worldToLocalMatrix();
    Matrix4x4 get_localToWorldMatrix();

    void SetPositionAndRotation(Vector3 position, Quaternion rotation);
    // Angle in degrees (the internal call takes radians).
    void RotateAround(Vector3 axis, float angle);
    void LookAt(Vector3 worldPosition, Vector3 worldUp);
    void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3{0.0f, 1.0f, 0.0f}); }
    Vector3 TransformDirection(Vector3 direction);
    Vector3 InverseTransformDirection(Vector3 direction);
    Vector3 TransformVector(Vector3 vector);
    Vector3 InverseTransformVector(Vector3 vector);
    Vector3 TransformPoint(Vector3 position);
    Vector3 InverseTransformPoint(Vector3 position);

    Transform* get_parent() { return get_parentInternal(); }
    void set_parent(Transform* value) { set_parentInternal(value); }
    Transform* get_parentInternal();
    void set_parentInternal(Transform* value);
    void SetParent(Transform* parent) { SetParent(parent, true); }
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

    static void DefineClass(ro2ded::ClassBuilder<Transform>& c);
};
} // namespace DazazEngine
