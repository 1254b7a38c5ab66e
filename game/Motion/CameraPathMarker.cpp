/*
 * Converts a marker's point and Bezier handles between world space and the form they are stored
 * in. The stored vectors are in the object's rotated frame: pointOffset starts at the object's
 * position and the handles start at the offset point. Getters go through LocalToWorld and setters
 * through WorldToLocal, so moving or turning the object carries the whole control point along.
 */
#include "game/Motion/CameraPathMarker.h"

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector3;

System::String* CameraPathMarker::GetDisplayName()
{
    return System::String::IsNullOrEmpty(customName) ? markerName : customName;
}

// Only the rotation is applied, because this is a direction and length, not a place.
Vector3 CameraPathMarker::GetWorldOffset()
{
    return get_transform()->TransformGetRotation() * pointOffset;
}

void CameraPathMarker::SetWorldOffset(Vector3 v)
{
    pointOffset = Quaternion::QuaternionInverse(get_transform()->TransformGetRotation()) * v;
}

Vector3 CameraPathMarker::GetWorldPoint()
{
    return LocalToWorld(pointOffset);
}

void CameraPathMarker::SetWorldPoint(Vector3 p)
{
    pointOffset = WorldToLocal(p);
}

// Uses rotation and position but not the object's scale, so scaling the object leaves the curve as
// it is. WorldToLocal must stay its exact inverse.
Vector3 CameraPathMarker::LocalToWorld(Vector3 v)
{
    DazazEngine::Transform* t = get_transform();
    return t->TransformGetRotation() * v + t->TransformGetPosition();
}

// The position is subtracted before the rotation is undone, the reverse of the order in
// LocalToWorld.
Vector3 CameraPathMarker::WorldToLocal(Vector3 p)
{
    DazazEngine::Transform* t = get_transform();
    return Quaternion::QuaternionInverse(t->TransformGetRotation()) * (p - t->TransformGetPosition());
}

// With an unrotated object at (10,0,0), a pointOffset of (1,0,0) and an inHandle of (0,0,2), the
// handle point is (11,0,2).
Vector3 CameraPathMarker::GetInHandlePoint()
{
    return LocalToWorld(inHandle + pointOffset);
}

void CameraPathMarker::SetInHandlePoint(Vector3 p)
{
    inHandle = WorldToLocal(p) - pointOffset;
}

// The handle as a world direction from the marker's point, without the point itself.
Vector3 CameraPathMarker::GetInHandleVector()
{
    return get_transform()->TransformGetRotation() * inHandle;
}

void CameraPathMarker::SetInHandleVector(Vector3 v)
{
    inHandle = Quaternion::QuaternionInverse(get_transform()->TransformGetRotation()) * v;
}

Vector3 CameraPathMarker::GetOutHandlePoint()
{
    // outHandle is ignored while the handles are joined and may hold an old value then.
    const Vector3 h = splitHandles ? outHandle : -inHandle;
    return LocalToWorld(h + pointOffset);
}

void CameraPathMarker::SetOutHandlePoint(Vector3 p)
{
    // The offset is taken off because handles are stored relative to the offset point, not to the
    // object.
    const Vector3 d = WorldToLocal(p) - pointOffset;
    if (splitHandles)
        outHandle = d;
    else
        inHandle = -d;
}

void CameraPathMarker::SetSplitHandles(bool value)
{
    // Compared before the flag is stored, so setting the same value again does not overwrite an
    // edited out handle. On a switch an inHandle of (0,0,-2) gives an outHandle of (0,0,2).
    if (value != splitHandles)
        outHandle = -inHandle;
    splitHandles = value;
}

Vector3 CameraPathMarker::SetForward(Vector3 v)
{
    // A zero vector has no direction, so the stored forward is left unchanged.
    if (v == Vector3::zero())
        return Vector3::zero();
    forward = v.Vector3Normalized();
    return forward;
}

void CameraPathMarker::CopyTo(CameraPathMarker* target)
{
    ro2ded::NullCheck(target);
    target->customName = customName;
    target->markerIndex = markerIndex;
    target->percent = percent;
    target->adjustedPercent = adjustedPercent;
    // Moves the target's offset, not its object: with the source point at (5,0,0) and an unrotated
    // target at (3,0,0), the target's pointOffset becomes (2,0,0).
    target->SetWorldPoint(GetWorldPoint());
    // The mode is set before the handles because SetOutHandlePoint chooses by it which field to
    // write.
    target->SetSplitHandles(splitHandles);
    const Vector3 targetPosition = target->get_transform()->TransformGetPosition();
    target->SetInHandlePoint(inHandle + targetPosition);
    target->SetOutHandlePoint(outHandle + targetPosition);
}

void CameraPathMarker::DefineClass(ro2ded::ClassBuilder<CameraPathMarker>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathMarker")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("markerName", &CameraPathMarker::markerName)
        .Field("customName", &CameraPathMarker::customName)
        .Field("fullName", &CameraPathMarker::fullName)
        .Field("pointOffset", &CameraPathMarker::pointOffset)
        .Field("splitHandles", &CameraPathMarker::splitHandles)
        .Field("inHandle", &CameraPathMarker::inHandle)
        .Field("outHandle", &CameraPathMarker::outHandle)
        .Field("forward", &CameraPathMarker::forward)
        .Field("markerIndex", &CameraPathMarker::markerIndex)
        .Field("percent", &CameraPathMarker::percent)
        .Field("adjustedPercent", &CameraPathMarker::adjustedPercent)
        .Method("GetDisplayName", &CameraPathMarker::GetDisplayName)
        .Method("GetWorldOffset", &CameraPathMarker::GetWorldOffset)
        .Method("SetWorldOffset", &CameraPathMarker::SetWorldOffset)
        .Method("GetWorldPoint", &CameraPathMarker::GetWorldPoint)
        .Method("SetWorldPoint", &CameraPathMarker::SetWorldPoint)
        .Method("LocalToWorld", &CameraPathMarker::LocalToWorld)
        .Method("WorldToLocal", &CameraPathMarker::WorldToLocal)
        .Method("GetInHandlePoint", &CameraPathMarker::GetInHandlePoint)
        .Method("SetInHandlePoint", &CameraPathMarker::SetInHandlePoint)
        .Method("GetInHandleVector", &CameraPathMarker::GetInHandleVector)
        .Method("SetInHandleVector", &CameraPathMarker::SetInHandleVector)
        .Method("GetOutHandlePoint", &CameraPathMarker::GetOutHandlePoint)
        .Method("SetOutHandlePoint", &CameraPathMarker::SetOutHandlePoint)
        .Method("SetSplitHandles", &CameraPathMarker::SetSplitHandles)
        .Method("SetForward", &CameraPathMarker::SetForward)
        .Method("CopyTo", &CameraPathMarker::CopyTo);
}
