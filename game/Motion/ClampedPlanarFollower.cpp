/*
 * Moves the object once a frame towards a target's x and y, limits the result to the range set by
 * minX, maxX, minY and maxY, and keeps its z. Update eases or jumps through Follow, while
 * SetTarget, Resume, SetBounds and StopFollowing place the object at once through SnapToTarget and
 * ApplyPosition. Both routes store the local position from before the move. Awake has to run
 * first, because SnapToTarget does nothing until cachedTransform is set.
 */
#include "game/Motion/ClampedPlanarFollower.h"

#include "game/Utilities/SceneObjectHelpers.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Object.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"

using DazazEngine::Vector3;

void ClampedPlanarFollower::Awake()
{
    cachedTransform = get_transform();
    lastLocalPosition = cachedTransform->TransformGetLocalPosition();
}

void ClampedPlanarFollower::Update()
{
    Follow(DazazEngine::Time::get_deltaTime());
}

void ClampedPlanarFollower::Follow(float dt)
{
    if (!DazazEngine::Object::ObjectToBool(target) || !following)
        return;
    DazazEngine::Transform* own = get_transform();
    lastLocalPosition = own->TransformGetLocalPosition();
    const Vector3 c = own->TransformGetPosition();
    const Vector3 goal = target->TransformGetPosition();
    // The share covered is dt * smoothSpeed: at 0.02 s and the default speed of 5 it is 0.1, so a
    // gap of 10 units shrinks by 1. Clamping comes after easing, so a target outside the rectangle
    // brings the object to rest at its edge.
    const Vector3 p = smooth ? Vector3::Vector3Lerp(c, goal, dt * smoothSpeed) : goal;
    SceneObjectHelpers::SetPositionIfChanged(
        own, false,
        {DazazEngine::Mathf::MathfClamp(p.x, minX, maxX), DazazEngine::Mathf::MathfClamp(p.y, minY, maxY), c.z});
}

void ClampedPlanarFollower::SetTarget(DazazEngine::Transform* t)
{
    target = t;
    // A null target leaves the object where it stands, with no final snap.
    if (t == nullptr)
    {
        following = false;
        return;
    }
    following = true;
    SnapToTarget();
}

void ClampedPlanarFollower::SnapToTarget()
{
    if (DazazEngine::Object::ObjectToBool(target) && DazazEngine::Object::ObjectToBool(cachedTransform))
        ApplyPosition(target->TransformGetPosition());
}

void ClampedPlanarFollower::Resume()
{
    // Resuming without a target is harmless to the position: the snap does nothing and Follow
    // tests the target again.
    SnapToTarget();
    following = true;
}

void ClampedPlanarFollower::SetBounds(float newMinX, float newMaxX, float newMinY, float newMaxY)
{
    minX = newMinX;
    maxX = newMaxX;
    minY = newMinY;
    maxY = newMaxY;
    // Applies the new limits at once, even while following is off, as long as there is a target.
    SnapToTarget();
}

void ClampedPlanarFollower::StopFollowing()
{
    // The snap reads target, so it has to come before the field is cleared. With smoothing on, it
    // skips the remaining easing.
    if (DazazEngine::Object::ObjectToBool(cachedTransform))
        SnapToTarget();
    target = nullptr;
    following = false;
}

void ClampedPlanarFollower::ApplyPosition(Vector3 p)
{
    DazazEngine::Transform* own = get_transform();
    lastLocalPosition = own->TransformGetLocalPosition();
    const float z = own->TransformGetPosition().z;
    SceneObjectHelpers::SetPositionIfChanged(
        own, false,
        {DazazEngine::Mathf::MathfClamp(p.x, minX, maxX), DazazEngine::Mathf::MathfClamp(p.y, minY, maxY), z});
}

void ClampedPlanarFollower::DefineClass(ro2ded::ClassBuilder<ClampedPlanarFollower>& c)
{
    using F = ClampedPlanarFollower;
    c.Name("Assembly-CSharp.dll", "", "ClampedPlanarFollower")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("target", &F::target)
        .Field("following", &F::following)
        .Field("smooth", &F::smooth)
        .Field("smoothSpeed", &F::smoothSpeed)
        .Field("minX", &F::minX)
        .Field("maxX", &F::maxX)
        .Field("minY", &F::minY)
        .Field("maxY", &F::maxY)
        .Field("cachedTransform", &F::cachedTransform, ro2ded::kFieldPrivate)
        .Field("lastLocalPosition", &F::lastLocalPosition, ro2ded::kFieldPrivate)
        .Method("Awake", &F::Awake)
        .Method("Update", &F::Update)
        .Method("SetTarget", &F::SetTarget)
        .Method("SnapToTarget", &F::SnapToTarget)
        .Method("Resume", &F::Resume)
        .Method("SetBounds", &F::SetBounds)
        .Method("StopFollowing", &F::StopFollowing)
        .Method("ApplyPosition", &F::ApplyPosition)
        .Method("get_cachedTransform", &F::get_cachedTransform);
}
