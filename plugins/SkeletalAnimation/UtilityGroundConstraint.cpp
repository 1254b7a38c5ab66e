/*
 * Each update casts from above the bone, turns the hit into a floor height, lifts the Transform if
 * it lies below that floor and copies its local position into the skeleton bone. lastHitY carries
 * the floor from one update to the next, which limits how fast it moves while playing. Outside
 * play mode a hit sets the new floor without easing.
 */
#include "plugins/SkeletalAnimation/UtilityGroundConstraint.h"

#include <limits>

#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Physics2D.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"

namespace SkeletalAnimation
{
using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

void UtilityGroundConstraint::OnEnableImpl()
{
    // The override takes the base method's slot, so registration happens only through this call.
    BaseOnEnable();
    // Easing starts at the bone's present height. Otherwise the first update would ease from the
    // field's 0 or from a height left over from before a disable.
    lastHitY = get_transform()->TransformGetPosition().y;
}

void UtilityGroundConstraint::OnDisableImpl()
{
    BaseOnDisable();
}

void UtilityGroundConstraint::DoUpdateImpl()
{
    DazazEngine::Transform* t = get_transform();
    const Vector3 position = t->TransformGetPosition();
    // Starting castDistance above the bone lets the cast find ground the bone has already sunk
    // into. With y = 2, castDistance 5 and groundOffset 0.5, a ray straight down starts at 7, is
    // 5.5 long and ends at 1.5.
    rayOrigin = position + Vector3{castOffset, castDistance, 0.0f};
    // If nothing is hit outside play mode this value stays, and the maximum below then leaves the
    // bone's height as it is.
    hitY = std::numeric_limits<float>::lowest();
    const float length = castDistance + groundOffset;
    const int32_t mask = groundMask.m_Mask;
    bool hit = false;
    float hitPointY = 0.0f;
    if (use2D)
    {
        const Vector2 origin{rayOrigin.x, rayOrigin.y};
        const Vector2 direction{rayDirection.x, rayDirection.y};
        DazazEngine::RaycastHit2D found =
            useRadius ? DazazEngine::Physics2D::Physics2DCircleCastMask(origin, castRadius, direction, length, mask)
                      : DazazEngine::Physics2D::RaycastMask(origin, direction, length, mask);
        // The 2D casts return a result even on a miss, so the collider decides whether it counts.
        hit = DazazEngine::Object::ObjectToBool(found.m_Collider);
        hitPointY = found.m_Point.y;
    }
    else
    {
        DazazEngine::RaycastHit found{};
        hit = useRadius ? DazazEngine::Physics::PhysicsSphereCastHitMask(rayOrigin, castRadius, rayDirection, found,
                                                                         length, mask)
                        : DazazEngine::Physics::RaycastHitMask(rayOrigin, rayDirection, found, length, mask);
        hitPointY = found.m_Point.y;
    }
    const bool playing = DazazEngine::Application::get_isPlaying();
    // The furthest the floor may move in this update: at speed 5 and a frame of 0.02 seconds, 0.1,
    // so a floor going from 1 to 2 is first set to 1.1.
    const float step = adjustSpeed * DazazEngine::Time::get_deltaTime();
    if (hit)
    {
        hitY = hitPointY + groundOffset;
        if (playing)
            hitY = Mathf::MathfMoveTowards(lastHitY, hitY, step);
    }
    else if (playing)
        hitY = Mathf::MathfMoveTowards(lastHitY, position.y, step);
    Vector3 moved = t->TransformGetPosition();
    // The maximum only lifts the bone, never lowers it. The minimum uses the old floor while the
    // floor rises and the new one while it sinks: with the bone at 0.5, lastHitY 1 and hitY 1.1,
    // the bone goes to 1.
    moved.y = Mathf::MathfMax(moved.y, Mathf::MathfMin(lastHitY, hitY));
    t->TransformSetPosition(moved);
    Bone* bone = ro2ded::NullCheck(ro2ded::NullCheck(utilityBone)->bone);
    // Read back after the world position is set, so that the bone receives the value relative to
    // its parent.
    const Vector3 local = t->TransformGetLocalPosition();
    bone->x = local.x;
    bone->y = local.y;
    // Stored last, because the easing and the minimum above need the previous floor.
    lastHitY = hitY;
}

void UtilityGroundConstraint::DefineClass(ro2ded::ClassBuilder<UtilityGroundConstraint>& c)
{
    typedef UtilityGroundConstraint G;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "UtilityGroundConstraint")
        .Parent<UtilityBoneConstraint>()
        .Field("groundMask", &G::groundMask, ro2ded::kFieldPublic)
        .Field("use2D", &G::use2D, ro2ded::kFieldPublic)
        .Field("useRadius", &G::useRadius, ro2ded::kFieldPublic)
        .Field("castRadius", &G::castRadius, ro2ded::kFieldPublic)
        .Field("castDistance", &G::castDistance, ro2ded::kFieldPublic)
        .Field("castOffset", &G::castOffset, ro2ded::kFieldPublic)
        .Field("groundOffset", &G::groundOffset, ro2ded::kFieldPublic)
        .Field("adjustSpeed", &G::adjustSpeed, ro2ded::kFieldPublic)
        .Field("rayOrigin", &G::rayOrigin, ro2ded::kFieldPrivate)
        .Field("rayDirection", &G::rayDirection, ro2ded::kFieldPrivate)
        .Field("hitY", &G::hitY, ro2ded::kFieldPrivate)
        .Field("lastHitY", &G::lastHitY, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(UtilityBoneConstraint::OnEnableSlot, &G::OnEnableImpl)
        .Override(UtilityBoneConstraint::OnDisableSlot, &G::OnDisableImpl)
        .Override(UtilityBoneConstraint::DoUpdateSlot, &G::DoUpdateImpl);
}
} // namespace SkeletalAnimation
