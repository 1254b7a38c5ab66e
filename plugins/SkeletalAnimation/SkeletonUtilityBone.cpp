/*
 * Keeps one engine Transform and one skeleton bone in step, with the direction set by the mode.
 * OnEnable finds the owning SkeletonUtility, registers with it and subscribes to its reset event;
 * OnDisable undoes both. Reset rebuilds the cached state and runs DoUpdate, which looks the bone
 * up by name when it has none and then carries the pose one way or the other. The valid flag ties
 * the two together: DoUpdate calls Reset while it is false, and Reset calls DoUpdate back once it
 * is true.
 */
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"

#include <cmath>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/BoneData.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonUtility.h"

namespace SkeletalAnimation
{
using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace
{
// The clamped interpolation of angles in degrees along the shorter way.
float LerpAngle(float a, float b, float t)
{
    // Taking off whole turns brings the difference into 0 to 360, even from a negative one. From
    // 350 to 10 it is -340, the floor gives -1 and delta becomes 20, so a half blend ends at 360
    // rather than 180.
    float delta = (b - a) - std::floor((b - a) / 360.0f) * 360.0f;
    // Float rounding can leave delta just outside the range, so it is clamped before the test for
    // the shorter way.
    delta = delta < 0.0f ? 0.0f : (delta > 360.0f ? 360.0f : delta);
    if (delta > 180.0f)
        delta -= 360.0f;
    return a + delta * Mathf::MathfClampUnit(t);
}

bool InheritsRotation(Bone* bone)
{
    // A set bit 0 means that the parent's rotation is not inherited: mode 6 (binary 110) gives
    // true, mode 7 (binary 111) gives false.
    return (static_cast<int32_t>(bone->data->transformMode) & 1) == 0;
}
} // namespace

void DefineClass(ro2ded::ClassBuilder<UtilityBoneMode>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "UtilityBoneMode")
        .Value("Follow", UtilityBoneMode::Follow)
        .Value("Override", UtilityBoneMode::Override);
}

bool SkeletonUtilityBone::BoneTransformModeIncompatible(Bone* bone)
{
    // Bit 1 alone decides: modes 2 and 6 are incompatible, mode 1 is not. A null bone raises.
    return (static_cast<int32_t>(ro2ded::NullCheck(bone)->data->transformMode) & 2) != 0;
}

void SkeletonUtilityBone::Reset()
{
    // A bone belongs to one skeleton, so the pointer is dropped and DoUpdate looks the name up
    // again in the current one.
    bone = nullptr;
    cachedTransform = get_transform();
    valid = Object::ObjectToBool(skeletonUtility) && Object::ObjectToBool(skeletonUtility->skeletonRenderer) &&
            skeletonUtility->skeletonRenderer->valid;
    if (!valid)
        return;
    skeletonTransform = skeletonUtility->get_transform();
    // OnEnable or an earlier Reset may have subscribed already, and a second subscription would
    // run the handler twice per event, so it is removed before it is added. Removal through a new
    // delegate works because delegates are equal by target and method.
    skeletonUtility->remove_OnReset(SkeletonUtilityDelegate::Create(this, &SkeletonUtilityBone::HandleOnReset));
    skeletonUtility->add_OnReset(SkeletonUtilityDelegate::Create(this, &SkeletonUtilityBone::HandleOnReset));
    DoUpdate();
}

void SkeletonUtilityBone::OnEnable()
{
    skeletonUtility = get_gameObject()->GetComponentInParent<SkeletonUtility>();
    // With no SkeletonUtility on this object or above it, nothing is registered and Reset leaves
    // valid false.
    if (!Object::ObjectToBool(skeletonUtility))
        return;
    skeletonUtility->RegisterBone(this);
    skeletonUtility->add_OnReset(SkeletonUtilityDelegate::Create(this, &SkeletonUtilityBone::HandleOnReset));
}

void SkeletonUtilityBone::HandleOnReset()
{
    Reset();
}

void SkeletonUtilityBone::OnDisable()
{
    // The utility may have been destroyed before this component, which leaves nothing to
    // unsubscribe from.
    if (!Object::ObjectToBool(skeletonUtility))
        return;
    skeletonUtility->remove_OnReset(SkeletonUtilityDelegate::Create(this, &SkeletonUtilityBone::HandleOnReset));
    skeletonUtility->UnregisterBone(this);
}

void SkeletonUtilityBone::DoUpdate()
{
    if (!valid)
    {
        // Reset runs DoUpdate itself when it succeeds, so going on from here would do the work
        // twice. The nested call finds valid true and does not come back here.
        Reset();
        return;
    }
    Skeleton* skeleton = ro2ded::NullCheck(skeletonUtility->skeletonRenderer)->skeleton;
    if (bone == nullptr)
    {
        // A missing name is accepted quietly; the bone stays null and the name is checked again on
        // the next call.
        if (boneName == nullptr || boneName->get_Length() == 0)
            return;
        bone = ro2ded::NullCheck(skeleton)->FindBone(boneName);
        if (bone == nullptr)
        {
            GameLog::LogErrorWithContext(System::String::Concat(System::String::New(kBoneNotFound), boneName), this);
            return;
        }
    }
    // Mirroring on one axis reverses the sense of rotation, while mirroring on both is a plain
    // half turn. With flipX set and flipY clear, flip is -1.
    const float flip = skeleton->flipX == skeleton->flipY ? 1.0f : -1.0f;
    Transform* t = cachedTransform;
    if (mode == UtilityBoneMode::Override)
    {
        // The blend starts from the bone's current value, so it must not run twice on the same
        // pose: with alpha 0.5, x 0 and target 10, one pass gives 5 and a second would give 7.5.
        if (transformLerpComplete)
            return;
        if (Object::ObjectToBool(parentReference))
        {
            if (position)
            {
                // The world position is expressed in the space of parentReference, which need not
                // be the Transform's real parent.
                Vector3 p = parentReference->TransformInverseTransformPoint(t->TransformGetPosition());
                bone->x = Mathf::MathfLerp(bone->x, p.x, overrideAlpha);
                bone->y = Mathf::MathfLerp(bone->y, p.y, overrideAlpha);
            }
            if (rotation)
            {
                // The angle is recovered from the up direction: looking along z with up at (-1, 0,
                // 0) gives a z angle of 90.
                Vector3 up = parentReference->TransformInverseTransformDirection(t->TransformGetUp());
                float z =
                    Quaternion::QuaternionLookRotationUp(Vector3{0.0f, 0.0f, 1.0f}, up).QuaternionGetEulerAngles().z;
                // Euler angles come back as 0 to 360 while a bone's rotation may be negative. From
                // -10 to 350 LerpAngle sees no difference, where a plain blend would swing the
                // bone round.
                float r = LerpAngle(bone->rotation, z, overrideAlpha);
                bone->rotation = r;
                bone->appliedRotation = r;
            }
            if (scale)
            {
                // Scale is the local scale in this branch too; parentReference matters for
                // position and rotation.
                Vector3 s = t->TransformGetLocalScale();
                bone->scaleX = Mathf::MathfLerp(bone->scaleX, s.x, overrideAlpha);
                bone->scaleY = Mathf::MathfLerp(bone->scaleY, s.y, overrideAlpha);
            }
            incompatibleTransformMode = BoneTransformModeIncompatible(bone);
        }
        else
        {
            if (position)
            {
                Vector3 p = t->TransformGetLocalPosition();
                bone->x = Mathf::MathfLerp(bone->x, p.x, overrideAlpha);
                bone->y = Mathf::MathfLerp(bone->y, p.y, overrideAlpha);
            }
            if (rotation)
            {
                float r = LerpAngle(bone->rotation, t->TransformGetLocalEulerAngles().z, overrideAlpha);
                bone->rotation = r;
                bone->appliedRotation = r;
            }
            if (scale)
            {
                Vector3 s = t->TransformGetLocalScale();
                bone->scaleX = Mathf::MathfLerp(bone->scaleX, s.x, overrideAlpha);
                bone->scaleY = Mathf::MathfLerp(bone->scaleY, s.y, overrideAlpha);
            }
        }
        transformLerpComplete = true;
    }
    else if (mode == UtilityBoneMode::Follow)
    {
        // The applied values may be out of date, so they are recomputed before anything below
        // reads them.
        if (!bone->appliedValid)
            bone->UpdateAppliedTransform();
        if (position)
            t->TransformSetLocalPosition(Vector3{bone->appliedX, bone->appliedY, 0.0f});
        if (rotation)
        {
            // A bone that inherits rotation can take its applied angle as a local one. For the
            // others the parents' rotation would be added wrongly, so the world rotation is built
            // from the skeleton's own: with e.z 10 and a bone world rotation of 30, the result is
            // 40, or -20 when flip is -1.
            if (InheritsRotation(bone))
                t->TransformSetLocalRotation(Quaternion::QuaternionEuler(0.0f, 0.0f, bone->appliedRotation));
            else
            {
                Vector3 e = skeletonTransform->TransformGetRotation().QuaternionGetEulerAngles();
                t->TransformSetRotation(Quaternion::QuaternionEuler(e.x, e.y, e.z + flip * bone->get_WorldRotationX()));
            }
        }
        if (scale)
        {
            t->TransformSetLocalScale(Vector3{bone->appliedScaleX, bone->appliedScaleY, 1.0f});
            incompatibleTransformMode = BoneTransformModeIncompatible(bone);
        }
    }
}

DazazEngine::PolygonCollider2D* SkeletonUtilityBone::AddBoundingBox(System::String* skinName, System::String* slotName,
                                                                    System::String* attachmentName)
{
    // The bone must have been resolved by DoUpdate before this call; a null one raises.
    return SkeletonUtility::AddBoundingBox(ro2ded::NullCheck(bone)->skeleton, skinName, slotName, attachmentName,
                                           get_transform(), true);
}

void SkeletonUtilityBone::DefineClass(ro2ded::ClassBuilder<SkeletonUtilityBone>& c)
{
    typedef SkeletonUtilityBone B;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonUtilityBone")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("boneName", &B::boneName, ro2ded::kFieldPublic)
        .Field("parentReference", &B::parentReference, ro2ded::kFieldPublic)
        .Field("mode", &B::mode, ro2ded::kFieldPublic)
        .Field("position", &B::position, ro2ded::kFieldPublic)
        .Field("rotation", &B::rotation, ro2ded::kFieldPublic)
        .Field("scale", &B::scale, ro2ded::kFieldPublic)
        .Field("zPosition", &B::zPosition, ro2ded::kFieldPublic)
        .Field("overrideAlpha", &B::overrideAlpha, ro2ded::kFieldPublic)
        .Field("skeletonUtility", &B::skeletonUtility, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("bone", &B::bone, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("transformLerpComplete", &B::transformLerpComplete, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("valid", &B::valid, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("cachedTransform", &B::cachedTransform, ro2ded::kFieldPrivate)
        .Field("skeletonTransform", &B::skeletonTransform, ro2ded::kFieldPrivate)
        .Field("incompatibleTransformMode", &B::incompatibleTransformMode, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_IncompatibleTransformMode", &B::get_IncompatibleTransformMode)
        .Method("BoneTransformModeIncompatible", &B::BoneTransformModeIncompatible)
        .Method("Reset", &B::Reset)
        .Method("OnEnable", &B::OnEnable)
        .Method("HandleOnReset", &B::HandleOnReset)
        .Method("OnDisable", &B::OnDisable)
        .Method("DoUpdate", &B::DoUpdate)
        .Method("AddBoundingBox", &B::AddBoundingBox);
}
} // namespace SkeletalAnimation
