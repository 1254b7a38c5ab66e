#include "managed/engine/Transform.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace TransformCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;

#define TRANSFORM_CALL(name) "DazazEngine.Transform::" name
Call<void(Transform*, Vector3*)> getPosition(TRANSFORM_CALL("INTERNAL_get_position(DazazEngine.Vector3&)"));
Call<void(Transform*, Vector3*)> setPosition(TRANSFORM_CALL("INTERNAL_set_position(DazazEngine.Vector3&)"));
Call<void(Transform*, Vector3*)> getLocalPosition(TRANSFORM_CALL("INTERNAL_get_localPosition(DazazEngine.Vector3&)"));
Call<void(Transform*, Vector3*)> setLocalPosition(TRANSFORM_CALL("INTERNAL_set_localPosition(DazazEngine.Vector3&)"));
Call<void(Transform*, Quaternion*)> getRotation(TRANSFORM_CALL("INTERNAL_get_rotation(DazazEngine.Quaternion&)"));
Call<void(Transform*, Quaternion*)> setRotation(TRANSFORM_CALL("INTERNAL_set_rotation(DazazEngine.Quaternion&)"));
Call<void(Transform*, Quaternion*)>
    getLocalRotation(TRANSFORM_CALL("INTERNAL_get_localRotation(DazazEngine.Quaternion&)"));
Call<void(Transform*, Quaternion*)>
    setLocalRotation(TRANSFORM_CALL("INTERNAL_set_localRotation(DazazEngine.Quaternion&)"));
Call<void(Transform*, Vector3*)> getLocalScale(TRANSFORM_CALL("INTERNAL_get_localScale(DazazEngine.Vector3&)"));
Call<void(Transform*, Vector3*)> setLocalScale(TRANSFORM_CALL("INTERNAL_set_localScale(DazazEngine.Vector3&)"));
Call<void(Transform*, Vector3*)> getLossyScale(TRANSFORM_CALL("INTERNAL_get_lossyScale(DazazEngine.Vector3&)"));
Call<void(Transform*, Matrix4x4*)>
    getWorldToLocal(TRANSFORM_CALL("INTERNAL_get_worldToLocalMatrix(DazazEngine.Matrix4x4&)"));
Call<void(Transform*, Matrix4x4*)>
    getLocalToWorld(TRANSFORM_CALL("INTERNAL_get_localToWorldMatrix(DazazEngine.Matrix4x4&)"));
Call<void(Transform*, Vector3*, Quaternion*)> setPositionAndRotation(TRANSFORM_CALL(
    "INTERNAL_CALL_SetPositionAndRotation(DazazEngine.Transform,DazazEngine.Vector3&,DazazEngine.Quaternion&)"));
Call<void(Transform*, Vector3*, float)> rotateAround(
    TRANSFORM_CALL("INTERNAL_CALL_RotateAroundInternal(DazazEngine.Transform,DazazEngine.Vector3&,System.Single)"));
Call<void(Transform*, Vector3*, Vector3*)>
    lookAt(TRANSFORM_CALL("INTERNAL_CALL_LookAt(DazazEngine.Transform,DazazEngine.Vector3&,DazazEngine.Vector3&)"));
#define TRANSFORM_CONVERSION(var, name)                                                                                \
    Call<void(Transform*, Vector3*, Vector3*)> var(                                                                    \
        TRANSFORM_CALL("INTERNAL_CALL_" name "(DazazEngine.Transform,DazazEngine.Vector3&,DazazEngine.Vector3&)"));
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
Call<void(Transform*, int32_t)> setHierarchyCapacity(TRANSFORM_CALL("set_hierarchyCapacity(System.Int32)"));
Call<int32_t(Transform*)> getHierarchyCount(TRANSFORM_CALL("get_hierarchyCount()"));
#undef TRANSFORM_CALL

// The getter and setter shapes: a zeroed local whose address the native side
// fills, or a copy of the new value.
template <typename V> V Get(Call<void(Transform*, V*)>& call, Transform* self)
{
    V value{};
    call(self, &value);
    return value;
}
template <typename V> void Set(Call<void(Transform*, V*)>& call, Transform* self, V value)
{
    call(self, &value);
}
Vector3 Convert(Call<void(Transform*, Vector3*, Vector3*)>& call, Transform* self, Vector3 in)
{
    Vector3 out{};
    call(self, &in, &out);
    return out;
}
} // namespace TransformCalls

Vector3 Transform::get_position()
{
    return TransformCalls::Get(TransformCalls::getPosition, this);
}
void Transform::set_position(Vector3 value)
{
    TransformCalls::Set(TransformCalls::setPosition, this, value);
}
Vector3 Transform::get_localPosition()
{
    return TransformCalls::Get(TransformCalls::getLocalPosition, this);
}
void Transform::set_localPosition(Vector3 value)
{
    TransformCalls::Set(TransformCalls::setLocalPosition, this, value);
}
Quaternion Transform::get_rotation()
{
    return TransformCalls::Get(TransformCalls::getRotation, this);
}
void Transform::set_rotation(Quaternion value)
{
    TransformCalls::Set(TransformCalls::setRotation, this, value);
}
Quaternion Transform::get_localRotation()
{
    return TransformCalls::Get(TransformCalls::getLocalRotation, this);
}
void Transform::set_localRotation(Quaternion value)
{
    TransformCalls::Set(TransformCalls::setLocalRotation, this, value);
}
Vector3 Transform::get_localScale()
{
    return TransformCalls::Get(TransformCalls::getLocalScale, this);
}
void Transform::set_localScale(Vector3 value)
{
    TransformCalls::Set(TransformCalls::setLocalScale, this, value);
}
Vector3 Transform::get_lossyScale()
{
    return TransformCalls::Get(TransformCalls::getLossyScale, this);
}
Matrix4x4 Transform::get_worldToLocalMatrix()
{
    return TransformCalls::Get(TransformCalls::getWorldToLocal, this);
}
Matrix4x4 Transform::get_localToWorldMatrix()
{
    return TransformCalls::Get(TransformCalls::getLocalToWorld, this);
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation)
{
    TransformCalls::setPositionAndRotation(this, &position, &rotation);
}
void Transform::RotateAround(Vector3 axis, float angle)
{
    TransformCalls::rotateAround(this, &axis, angle * 0.017453292f);
}
void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp)
{
    TransformCalls::lookAt(this, &worldPosition, &worldUp);
}
Vector3 Transform::TransformDirection(Vector3 direction)
{
    return TransformCalls::Convert(TransformCalls::transformDirection, this, direction);
}
Vector3 Transform::InverseTransformDirection(Vector3 direction)
{
    return TransformCalls::Convert(TransformCalls::inverseTransformDirection, this, direction);
}
Vector3 Transform::TransformVector(Vector3 vector)
{
    return TransformCalls::Convert(TransformCalls::transformVector, this, vector);
}
Vector3 Transform::InverseTransformVector(Vector3 vector)
{
    return TransformCalls::Convert(TransformCalls::inverseTransformVector, this, vector);
}
Vector3 Transform::TransformPoint(Vector3 position)
{
    return TransformCalls::Convert(TransformCalls::transformPoint, this, position);
}
Vector3 Transform::InverseTransformPoint(Vector3 position)
{
    return TransformCalls::Convert(TransformCalls::inverseTransformPoint, this, position);
}

Transform* Transform::get_parentInternal()
{
    return TransformCalls::getParentInternal(this);
}
void Transform::set_parentInternal(Transform* value)
{
    TransformCalls::setParentInternal(this, value);
}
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
    TransformCalls::setHierarchyCapacity(this, value);
}
int32_t Transform::get_hierarchyCount()
{
    return TransformCalls::getHierarchyCount(this);
}

void Transform::DefineClass(ro2ded::ClassBuilder<Transform>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Transform")
        .Parent<Component>()
        .Method("get_position", &Transform::get_position)
        .Method("set_position", &Transform::set_position)
        .Method("get_localPosition", &Transform::get_localPosition)
        .Method("set_localPosition", &Transform::set_localPosition)
        .Method("get_rotation", &Transform::get_rotation)
        .Method("set_rotation", &Transform::set_rotation)
        .Method("get_localRotation", &Transform::get_localRotation)
        .Method("set_localRotation", &Transform::set_localRotation)
        .Method("get_localScale", &Transform::get_localScale)
        .Method("set_localScale", &Transform::set_localScale)
        .Method("get_parent", &Transform::get_parent)
        .Method("set_parent", &Transform::set_parent)
        .Method("get_childCount", &Transform::get_childCount)
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", &Transform::Find);
}
} // namespace DazazEngine
