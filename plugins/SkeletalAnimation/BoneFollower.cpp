/*
 * Places a Transform on one bone of a skeleton renderer, frame by frame. Initialize caches the
 * bone and the skeleton's Transform and subscribes to the renderer's Rebuilt event, which runs
 * Initialize again. LateUpdate reads the bone's world values and writes position, rotation and
 * scale, or retries Initialize while the follower is not valid.
 */
#include "plugins/SkeletalAnimation/BoneFollower.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/NameAttributes.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
using DazazEngine::Object;
using DazazEngine::Quaternion;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace
{
Ro2DedObject* NewBoneFollowerMenu()
{
    return ro2ded::New<DazazEngine::ComponentMenuAttribute>(System::String::New("Skeletal Animation/BoneFollower"));
}
} // namespace

// Each call makes a new delegate, so removing a handler relies on delegates being matched by
// target and method, not by object identity.
SkeletonRendererDelegate* BoneFollower::RebuildHandler()
{
    return SkeletonRendererDelegate::Create(this, &BoneFollower::HandleRebuildRenderer);
}

void BoneFollower::set_SkeletonRenderer(SkeletonRenderer* value)
{
    skeletonRenderer = value;
    Initialize();
}

void BoneFollower::Initialize()
{
    // Cleared first, so a run that stops early leaves no bone of an earlier skeleton behind.
    bone = nullptr;
    valid = Object::ObjectToBool(skeletonRenderer) && skeletonRenderer->valid;
    if (!valid)
        return;
    skeletonTransform = skeletonRenderer->get_transform();
    // Removing before adding keeps a single subscription, since this method runs again on each
    // rebuild.
    skeletonRenderer->remove_Rebuilt(RebuildHandler());
    skeletonRenderer->add_Rebuilt(RebuildHandler());
    // Without a name the follower counts as valid but has no bone, and LateUpdate returns quietly.
    if (boneName == nullptr || boneName->get_Length() == 0)
        return;
    bone = ro2ded::NullCheck(skeletonRenderer->skeleton)->FindBone(boneName);
}

void BoneFollower::HandleRebuildRenderer(SkeletonRenderer*)
{
    Initialize();
}

void BoneFollower::Awake()
{
    // When this is off, the first LateUpdate initializes instead, because valid starts false.
    if (initializeOnAwake)
        Initialize();
}

void BoneFollower::OnDestroy()
{
    if (Object::ObjectToBool(skeletonRenderer))
        skeletonRenderer->remove_Rebuilt(RebuildHandler());
}

void BoneFollower::LateUpdate()
{
    if (!valid)
    {
        // Even a successful run ends here, so following starts on the next LateUpdate.
        Initialize();
        return;
    }
    if (bone == nullptr)
    {
        if (boneName == nullptr || boneName->get_Length() == 0)
            return;
        // Repeated on each LateUpdate until the bone turns up, so a wrong name logs an error every
        // time.
        bone = ro2ded::NullCheck(skeletonRenderer->skeleton)->FindBone(boneName);
        if (bone == nullptr)
        {
            GameLog::LogErrorWithContext(System::String::Concat(System::String::New(kBoneNotFound), boneName), this);
            return;
        }
    }
    Transform* t = get_transform();
    // For a direct child of the skeleton's Transform the bone's coordinates are already local
    // ones; otherwise they are converted to world space. followZPosition puts the object in the
    // skeleton's plane, and without it the object keeps its own z.
    if (Object::ObjectCompareEngineObjects(t->TransformGetParent(), skeletonTransform))
    {
        const float z = followZPosition ? 0.0f : t->TransformGetLocalPosition().z;
        t->TransformSetLocalPosition(Vector3{bone->worldX, bone->worldY, z});
        if (followBoneRotation)
            t->TransformSetLocalRotation(Quaternion::QuaternionEuler(0.0f, 0.0f, bone->get_WorldRotationX()));
    }
    else
    {
        Vector3 p = skeletonTransform->TransformTransformPoint(Vector3{bone->worldX, bone->worldY, 0.0f});
        if (!followZPosition)
            p.z = t->TransformGetPosition().z;
        t->TransformSetPosition(p);
        if (followBoneRotation)
        {
            // The bone's angle is added to the skeleton's z angle: 30 and 45 give 75.
            Vector3 e = skeletonTransform->TransformGetRotation().QuaternionGetEulerAngles();
            t->TransformSetRotation(Quaternion::QuaternionEuler(e.x, e.y, e.z + bone->get_WorldRotationX()));
        }
    }
    // The scale is written even with followLocalScale off, so a scale set elsewhere on this
    // Transform is lost.
    Vector3 s = followLocalScale ? Vector3{bone->scaleX, bone->scaleY, 1.0f} : Vector3{1.0f, 1.0f, 1.0f};
    if (followSkeletonFlip)
    {
        Skeleton* skeleton = bone->skeleton;
        // flipX alone gives an unrotated root bone an X axis at 180, and y = -1 completes the
        // mirror. Both flips together are a half turn, which the rotation already covers.
        s.y *= skeleton->flipX != skeleton->flipY ? -1.0f : 1.0f;
    }
    t->TransformSetLocalScale(s);
}

void BoneFollower::DefineClass(ro2ded::ClassBuilder<BoneFollower>& c)
{
    typedef BoneFollower F;
    // valid and bone are marked as not serialized because Initialize finds them again at run time.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "BoneFollower")
        .Parent<DazazEngine::MonoBehaviour>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(&NewBoneFollowerMenu)
        .Field("skeletonRenderer", &F::skeletonRenderer, ro2ded::kFieldPublic)
        .Field("boneName", &F::boneName, ro2ded::kFieldPublic)
        .MemberAttribute<BoneNameAttribute>(&NewBoneName<"skeletonRenderer">)
        .Field("followZPosition", &F::followZPosition, ro2ded::kFieldPublic)
        .Field("followBoneRotation", &F::followBoneRotation, ro2ded::kFieldPublic)
        .Field("followSkeletonFlip", &F::followSkeletonFlip, ro2ded::kFieldPublic)
        .Field("followLocalScale", &F::followLocalScale, ro2ded::kFieldPublic)
        .Field("initializeOnAwake", &F::initializeOnAwake, ro2ded::kFieldPublic)
        .MemberAttribute<DazazEngine::Serialization::FormerlySerializedAsAttribute>(
            &DazazEngine::Serialization::FormerName<"resetOnAwake">)
        .Field("valid", &F::valid, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("bone", &F::bone, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("skeletonTransform", &F::skeletonTransform, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_SkeletonRenderer", &F::get_SkeletonRenderer)
        .Method("set_SkeletonRenderer", &F::set_SkeletonRenderer)
        .Method("Initialize", &F::Initialize)
        .Method("HandleRebuildRenderer", &F::HandleRebuildRenderer)
        .Method("Awake", &F::Awake)
        .Method("OnDestroy", &F::OnDestroy)
        .Method("LateUpdate", &F::LateUpdate);
}
} // namespace SkeletalAnimation
