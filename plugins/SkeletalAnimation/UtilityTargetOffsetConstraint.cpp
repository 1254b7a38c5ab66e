/*
 * Moves a group of Transforms together toward a target point. Enabling in play mode records their
 * local rest positions and the centre of the box around them; each update turns the direction from
 * that centre to the target into one shared shift and steps every live Transform toward its
 * shifted rest position. The rest positions are local to each Transform's parent but are converted
 * through this object's Transform, so the two agree for its direct children.
 */
#include "plugins/SkeletalAnimation/UtilityTargetOffsetConstraint.h"

#include "managed/engine/Application.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
using DazazEngine::Transform;
using DazazEngine::Vector3;

void UtilityTargetOffsetConstraint::OnEnableImpl()
{
    if (!DazazEngine::Application::get_isPlaying())
        return;
    BaseOnEnable();
    System::ArrayOf<Transform*>* transforms = ro2ded::NullCheck(offsetTransforms);
    DazazEngine::Bounds bounds;
    // The box starts as a point at the first Transform, so the origin does not count as part of
    // it. Local x values of 2 and 4 give a centre of 3, where a box begun at 0 would give 2.
    bounds.BoundsConstruct(ro2ded::NullCheck(transforms->At(0))->TransformGetLocalPosition(),
                           Vector3{0.0f, 0.0f, 0.0f});
    restPositions = System::ArrayOf<Vector3>::New(transforms->get_Length());
    for (int32_t i = 0; i < transforms->get_Length(); ++i)
    {
        restPositions->At(i) = ro2ded::NullCheck(transforms->At(i))->TransformGetLocalPosition();
        bounds.Encapsulate(restPositions->At(i));
    }
    restCenter = bounds.get_center();
}

void UtilityTargetOffsetConstraint::OnDisableImpl()
{
    // Mirrors the test in OnEnableImpl: outside play mode nothing was registered, and
    // skeletonUtility may still be null.
    if (DazazEngine::Application::get_isPlaying())
        BaseOnDisable();
}

void UtilityTargetOffsetConstraint::DoUpdateImpl()
{
    // An OnEnable that failed on missing Transforms (it reported so) left no
    // rest position for each of them: nothing to move.
    if (offsetTransforms == nullptr || restPositions == nullptr ||
        restPositions->get_Length() != offsetTransforms->get_Length())
        return;
    // Without a live target the stored targetPosition is used, which is either the value set on
    // the field or the last place a target was seen.
    if (DazazEngine::Object::ObjectToBool(target))
        targetPosition = target->TransformGetPosition();
    Transform* t = get_transform();
    Vector3 direction = targetPosition - t->TransformTransformPoint(restCenter);
    // Only longer distances are cut to length 1, so the shift fades out as the target nears the
    // centre. With radius 0.5, a distance of 3 gives a shift of 0.5 and a distance of 0.4 gives
    // 0.2.
    if (direction.Vector3Length() > 1.0f)
        direction.Vector3Normalize();
    const float step = speed * DazazEngine::Time::get_deltaTime();
    for (int32_t i = 0; i < offsetTransforms->get_Length(); ++i)
    {
        Transform* moved = offsetTransforms->At(i);
        // Skips an empty or destroyed entry without stopping the others; the index still pairs
        // each Transform with its own rest position.
        if (!DazazEngine::Object::ObjectToBool(moved))
            continue;
        // The same shift is added to each rest position, so the goals keep their spacing.
        Vector3 goal = t->TransformTransformPoint(restPositions->At(i)) + direction * radius;
        moved->TransformSetPosition(Vector3::Vector3StepTowards(moved->TransformGetPosition(), goal, step));
    }
}

void UtilityTargetOffsetConstraint::DefineClass(ro2ded::ClassBuilder<UtilityTargetOffsetConstraint>& c)
{
    typedef UtilityTargetOffsetConstraint O;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "UtilityTargetOffsetConstraint")
        .Parent<UtilityBoneConstraint>()
        .Field("offsetTransforms", &O::offsetTransforms, ro2ded::kFieldPublic)
        .Field("radius", &O::radius, ro2ded::kFieldPublic)
        .Field("target", &O::target, ro2ded::kFieldPublic)
        .Field("targetPosition", &O::targetPosition, ro2ded::kFieldPublic)
        .Field("speed", &O::speed, ro2ded::kFieldPublic)
        .Field("restPositions", &O::restPositions, ro2ded::kFieldPrivate)
        .Field("restCenter", &O::restCenter, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(UtilityBoneConstraint::OnEnableSlot, &O::OnEnableImpl)
        .Override(UtilityBoneConstraint::OnDisableSlot, &O::OnDisableImpl)
        .Override(UtilityBoneConstraint::DoUpdateSlot, &O::DoUpdateImpl);
}
} // namespace SkeletalAnimation
