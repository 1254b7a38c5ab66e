/*
 * Keeps a tree of Transforms in step with a skeleton's bones and builds 2D colliders from its
 * bounding boxes. Registered bones and constraints sit in two lists; CollectBones looks through
 * them and decides which update events of the animation component are needed. UpdateLocal settles
 * pending registrations, UpdateWorld and UpdateComplete join in when CollectBones has subscribed
 * them, and all three passes call DoUpdate on the bones. The tree hangs from boneRoot, and without
 * it CollectBones empties both lists. The collider functions are static and use none of this
 * state.
 */
#include "plugins/SkeletalAnimation/SkeletonUtility.h"

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/IkConstraint.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"
#include "plugins/SkeletalAnimation/SkeletonAnimator.h"
#include "plugins/SkeletalAnimation/SkeletonExtensions.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"
#include "plugins/SkeletalAnimation/Skin.h"
#include "plugins/SkeletalAnimation/Slot.h"
#include "plugins/SkeletalAnimation/SlotData.h"
#include "plugins/SkeletalAnimation/TransformConstraint.h"
#include "plugins/SkeletalAnimation/UtilityBoneConstraint.h"

namespace SkeletalAnimation
{
using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::Transform;
using DazazEngine::Vector3;

namespace
{
// The parent is set first because the local values that follow are relative to it; set earlier,
// they could be altered by the change of parent.
void PlaceAtOrigin(Transform* transform, Transform* parent)
{
    transform->TransformSetParent(parent);
    transform->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
    transform->TransformSetLocalRotation(DazazEngine::Quaternion::identity());
    transform->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
}

// Looks for a SkeletonAnimation first and a SkeletonAnimator second, so the former wins if both
// are present. Null means that neither is there, and the callers then run without update events.
IAnimatedSkeleton* AnimatedOn(DazazEngine::Component* component)
{
    if (auto* animation =
            ro2ded::As<SkeletonAnimation>(component->ComponentGetComponent(System::Type::Of<SkeletonAnimation>())))
        return static_cast<IAnimatedSkeleton*>(static_cast<Ro2DedObject*>(animation));
    if (auto* animator =
            ro2ded::As<SkeletonAnimator>(component->ComponentGetComponent(System::Type::Of<SkeletonAnimator>())))
        return static_cast<IAnimatedSkeleton*>(static_cast<Ro2DedObject*>(animator));
    return nullptr;
}
} // namespace

void SkeletonUtilityDelegate::DefineClass(ro2ded::ClassBuilder<SkeletonUtilityDelegate>& c)
{
    DefineDelegate(c, kSkeletalAssembly, kSkeletalNamespace, "SkeletonUtilityDelegate");
}

SkeletonUtility::SkeletonUtility()
    : utilityBones(ro2ded::New<BoneList>()), utilityConstraints(ro2ded::New<ConstraintList>())
{
}

void SkeletonUtility::add_OnReset(SkeletonUtilityDelegate* value)
{
    DazazEngine::ChangeStaticEvent(OnReset, value, true);
}
void SkeletonUtility::remove_OnReset(SkeletonUtilityDelegate* value)
{
    DazazEngine::ChangeStaticEvent(OnReset, value, false);
}

// A bone already in the list is ignored, so DoUpdate is not called twice for it in one pass. The
// collection itself is put off to the next UpdateLocal, which lets several registrations share one
// CollectBones.
void SkeletonUtility::RegisterBone(SkeletonUtilityBone* bone)
{
    if (utilityBones->Contains(bone))
        return;
    utilityBones->Add(bone);
    needToReprocessBones = true;
}
// Takes the bone out of later passes at once. It does not ask for a new collection, so the event
// subscriptions stay as they are.
void SkeletonUtility::UnregisterBone(SkeletonUtilityBone* bone)
{
    utilityBones->Remove(bone);
}
// Follows the same path as RegisterBone: duplicates are dropped, and the raised flag makes the
// next UpdateLocal subscribe UpdateWorld and UpdateComplete for the constraint.
void SkeletonUtility::RegisterConstraint(UtilityBoneConstraint* constraint)
{
    if (utilityConstraints->Contains(constraint))
        return;
    utilityConstraints->Add(constraint);
    needToReprocessBones = true;
}
void SkeletonUtility::UnregisterConstraint(UtilityBoneConstraint* constraint)
{
    utilityConstraints->Remove(constraint);
}

// Makes the root on first use and hands back the same one afterwards. It starts with an identity
// local transform under this component, so the bones below it begin in the component's own space.
Transform* SkeletonUtility::GetBoneRoot()
{
    if (Object::ObjectToBool(boneRoot))
        return boneRoot;
    auto* root = ro2ded::New<GameObject>(System::String::New(kBoneRootName));
    PlaceAtOrigin(root->get_transform(), get_transform());
    boneRoot = root->get_transform();
    return boneRoot;
}

GameObject* SkeletonUtility::SpawnRoot(UtilityBoneMode mode, bool position, bool rotation, bool scale)
{
    // Called for its side effect: boneRoot has to exist before it is passed as the parent below,
    // and before CollectBones, which would otherwise clear the lists.
    GetBoneRoot();
    Skeleton* skeleton = ro2ded::NullCheck(skeletonRenderer)->get_Skeleton();
    GameObject* made =
        SpawnBone(ro2ded::NullCheck(skeleton)->get_RootBone(), boneRoot, mode, position, rotation, scale);
    CollectBones();
    return made;
}

GameObject* SkeletonUtility::SpawnHierarchy(UtilityBoneMode mode, bool position, bool rotation, bool scale)
{
    GetBoneRoot();
    Skeleton* skeleton = ro2ded::NullCheck(skeletonRenderer)->get_Skeleton();
    GameObject* made =
        SpawnBoneRecursively(ro2ded::NullCheck(skeleton)->get_RootBone(), boneRoot, mode, position, rotation, scale);
    CollectBones();
    return made;
}

// Goes depth first, making the parent before its children because they need its Transform. For a
// root with children a and b, where a has a child c, the order is root, a, c, b. The result is the
// object of the bone passed in, not the last one made.
GameObject* SkeletonUtility::SpawnBoneRecursively(Bone* bone, Transform* parent, UtilityBoneMode mode, bool position,
                                                  bool rotation, bool scale)
{
    GameObject* made = SpawnBone(bone, parent, mode, position, rotation, scale);
    for (int32_t i = 0; i < bone->children->Count; ++i)
        SpawnBoneRecursively(bone->children->Items->Data()[i], made->get_transform(), mode, position, rotation, scale);
    return made;
}

GameObject* SkeletonUtility::SpawnBone(Bone* bone, Transform* parent, UtilityBoneMode mode, bool position,
                                       bool rotation, bool scale)
{
    ro2ded::NullCheck(bone);
    auto* go = ro2ded::New<GameObject>(bone->data->name);
    Transform* transform = go->get_transform();
    transform->TransformSetParent(parent);
    SkeletonUtilityBone* utilityBone = ro2ded::NullCheck(go->AddComponent<SkeletonUtilityBone>());
    // The owner and the options are filled in before Reset runs, so they are in place for it.
    utilityBone->skeletonUtility = this;
    utilityBone->position = position;
    utilityBone->rotation = rotation;
    utilityBone->scale = scale;
    utilityBone->mode = mode;
    utilityBone->zPosition = true;
    utilityBone->Reset();
    // The binding is written after Reset, so these values stand whatever Reset did to the same
    // fields. CollectBones skips a utility bone whose bone is null.
    utilityBone->bone = bone;
    utilityBone->boneName = bone->data->name;
    utilityBone->valid = true;
    // An Override bone drives the skeleton from its Transform, so it starts from the bone's
    // present pose. Rotation and position are copied only if asked for, while the scale is written
    // in either case.
    if (mode == UtilityBoneMode::Override)
    {
        if (rotation)
            transform->TransformSetLocalRotation(
                DazazEngine::Quaternion::QuaternionEuler(0.0f, 0.0f, bone->appliedRotation));
        if (position)
            transform->TransformSetLocalPosition(Vector3{bone->x, bone->y, 0.0f});
        transform->TransformSetLocalScale(Vector3{bone->scaleX, bone->scaleY, 0.0f});
    }
    return go;
}

// Builds a new delegate on each call. Removing a handler with one of these works because delegates
// compare by target and method, not by identity.
UpdateBonesDelegate* SkeletonUtility::Handler(void (SkeletonUtility::*member)(IAnimatedSkeleton*))
{
    return UpdateBonesDelegate::Create(this, member);
}

// Finds the components it depends on and subscribes to them. A renderer that is neither assigned
// nor found raises at the null check; a missing animation component is accepted, and then the
// bones get no update events from here.
void SkeletonUtility::OnEnable()
{
    if (!Object::ObjectToBool(skeletonRenderer))
        skeletonRenderer = GetComponent<SkeletonRenderer>();
    if (skeletonAnimation == nullptr)
        skeletonAnimation = AnimatedOn(this);
    // Removing before adding leaves one subscription even if this runs again without an OnDisable
    // in between; a second one would run the handler twice per event.
    ro2ded::NullCheck(skeletonRenderer)
        ->remove_Rebuilt(SkeletonRendererDelegate::Create(this, &SkeletonUtility::HandleRendererReset));
    skeletonRenderer->add_Rebuilt(SkeletonRendererDelegate::Create(this, &SkeletonUtility::HandleRendererReset));
    if (skeletonAnimation != nullptr)
    {
        IAnimatedSkeleton::remove_UpdateLocalSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateLocal));
        IAnimatedSkeleton::add_UpdateLocalSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateLocal));
    }
    CollectBones();
}

// Collects again because the call in OnEnable returns early if the renderer had no skeleton yet.
void SkeletonUtility::Start()
{
    CollectBones();
}

// Undoes the subscriptions of both OnEnable and CollectBones. UpdateWorld and UpdateComplete may
// not have been added, and removing an absent delegate changes nothing.
void SkeletonUtility::OnDisable()
{
    ro2ded::NullCheck(skeletonRenderer)
        ->remove_Rebuilt(SkeletonRendererDelegate::Create(this, &SkeletonUtility::HandleRendererReset));
    if (skeletonAnimation == nullptr)
        return;
    IAnimatedSkeleton::remove_UpdateLocalSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateLocal));
    IAnimatedSkeleton::remove_UpdateWorldSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateWorld));
    IAnimatedSkeleton::remove_UpdateCompleteSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateComplete));
}

// Listeners are told first, so that changes they make to the bones or lists are already in place
// when CollectBones looks at them.
void SkeletonUtility::HandleRendererReset(SkeletonRenderer*)
{
    if (OnReset != nullptr)
        OnReset->Invoke();
    CollectBones();
}

// Works out from the registered bones and constraints which later passes are needed. It raises the
// two has flags but does not lower them, so a pass that was needed once is subscribed again on
// later calls. Both early returns leave needToReprocessBones as it was, so a pending request is
// tried again at the next UpdateLocal.
void SkeletonUtility::CollectBones()
{
    Skeleton* skeleton = ro2ded::NullCheck(skeletonRenderer)->skeleton;
    if (skeleton == nullptr)
        return;
    if (!Object::ObjectToBool(boneRoot))
    {
        utilityBones->Clear();
        utilityConstraints->Clear();
        return;
    }
    // Bones that an IK or transform constraint aims at are listed because a utility bone bound to
    // one of them needs the extra passes just as a registered constraint does.
    auto* targets = ro2ded::New<ItemArrayList<Bone*>>();
    for (int32_t i = 0; i < skeleton->ikConstraints->Count; ++i)
        targets->Add(skeleton->ikConstraints->Items->Data()[i]->target);
    for (int32_t i = 0; i < skeleton->transformConstraints->Count; ++i)
        targets->Add(skeleton->transformConstraints->Items->Data()[i]->target);
    for (SkeletonUtilityBone* utilityBone : *utilityBones)
    {
        if (utilityBone->bone == nullptr)
            continue;
        if (utilityBone->mode == UtilityBoneMode::Override)
            hasTransformBones = true;
        if (targets->Contains(utilityBone->bone))
            hasUtilityConstraints = true;
    }
    if (utilityConstraints->get_Count() > 0)
        hasUtilityConstraints = true;
    // UpdateWorld serves both cases, UpdateComplete only constraints. A single Override bone that
    // no constraint targets gets UpdateWorld alone; a bone in another mode that is an IK target
    // gets both. Handlers come off first so that repeated calls do not stack them.
    if (skeletonAnimation != nullptr)
    {
        IAnimatedSkeleton::remove_UpdateWorldSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateWorld));
        IAnimatedSkeleton::remove_UpdateCompleteSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateComplete));
        if (hasTransformBones || hasUtilityConstraints)
            IAnimatedSkeleton::add_UpdateWorldSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateWorld));
        if (hasUtilityConstraints)
            IAnimatedSkeleton::add_UpdateCompleteSlot(skeletonAnimation, Handler(&SkeletonUtility::UpdateComplete));
    }
    needToReprocessBones = false;
}

// Pending registrations are settled first, so new bones take part in this very pass.
// transformLerpComplete is cleared here and not in the two later passes, which therefore see what
// DoUpdate left in it.
void SkeletonUtility::UpdateLocal(IAnimatedSkeleton*)
{
    if (needToReprocessBones)
        CollectBones();
    for (SkeletonUtilityBone* utilityBone : *utilityBones)
        utilityBone->transformLerpComplete = false;
    UpdateAllBones();
}

// Bones are refreshed before the constraints run, so the constraints work from Transforms that
// match this stage of the update.
void SkeletonUtility::UpdateWorld(IAnimatedSkeleton*)
{
    UpdateAllBones();
    for (UtilityBoneConstraint* constraint : *utilityConstraints)
        constraint->DoUpdate();
}

void SkeletonUtility::UpdateComplete(IAnimatedSkeleton*)
{
    UpdateAllBones();
}

void SkeletonUtility::UpdateAllBones()
{
    // With a skeleton present but no root, CollectBones empties the lists and the loop below has
    // nothing to do.
    if (!Object::ObjectToBool(boneRoot))
        CollectBones();
    for (SkeletonUtilityBone* utilityBone : *utilityBones)
        utilityBone->DoUpdate();
}

// Mirrors the whole tree through the root's scale instead of touching single bones: flipX set and
// flipY clear give (-1, 1, 1).
void SkeletonUtility::Update()
{
    Skeleton* skeleton = ro2ded::NullCheck(skeletonRenderer)->skeleton;
    if (skeleton == nullptr || !Object::ObjectToBool(boneRoot))
        return;
    boneRoot->TransformSetLocalScale(Vector3{skeleton->flipX ? -1.0f : 1.0f, skeleton->flipY ? -1.0f : 1.0f, 1.0f});
}

// Resolves the names in turn to a skin, an attachment and a bounding box, then builds the collider
// object. Each failed step logs its reason and returns null before an object is made. A null or
// empty skinName selects the default skin.
DazazEngine::PolygonCollider2D* SkeletonUtility::AddBoundingBox(Skeleton* skeleton, System::String* skinName,
                                                                System::String* slotName,
                                                                System::String* attachmentName, Transform* parent,
                                                                bool isTrigger)
{
    SkeletonData* data = ro2ded::NullCheck(skeleton)->data;
    Skin* skin = skinName == nullptr || skinName->get_Length() == 0 ? data->defaultSkin : data->FindSkin(skinName);
    if (skin == nullptr)
    {
        GameLog::LogError(System::String::Concat(System::String::New(kSkinNotFoundLead), skinName,
                                                 System::String::New(kSkinNotFoundTail)));
        return nullptr;
    }
    Attachment* attachment = skin->GetAttachment(skeleton->FindSlotIndex(slotName), attachmentName);
    if (attachment == nullptr)
    {
        auto* args = System::ArrayOf<System::Object*>::New(3);
        args->Data()[0] = slotName;
        args->Data()[1] = attachmentName;
        args->Data()[2] = skin->name;
        GameLog::Log(System::String::Format(System::String::New(kAttachmentNotFound), args));
        return nullptr;
    }
    auto* box = ro2ded::As<BoundingBoxAttachment>(attachment);
    if (box == nullptr)
    {
        GameLog::Log(System::String::Format(System::String::New(kNotBoundingBox), attachmentName));
        return nullptr;
    }
    return AddBoundingBoxGameObject(box->name, box, skeleton->FindSlot(slotName), parent, isTrigger);
}

DazazEngine::PolygonCollider2D* SkeletonUtility::AddBoundingBoxGameObject(System::String* name,
                                                                          BoundingBoxAttachment* box, Slot* slot,
                                                                          Transform* parent, bool isTrigger)
{
    // The box's own name stands in for a null or empty one. A name of "head" gives an object
    // called "[BoundingBox]head".
    System::String* shown = name == nullptr || name->get_Length() == 0 ? ro2ded::NullCheck(box)->name : name;
    auto* go = ro2ded::New<GameObject>(System::String::Concat(System::String::New(kColliderPrefix), shown));
    PlaceAtOrigin(go->get_transform(), parent);
    return AddBoundingBoxAsComponent(box, slot, go, isTrigger);
}

// Adds the collider to an existing object. A null box returns null before the object is touched,
// while a null object or slot raises.
DazazEngine::PolygonCollider2D* SkeletonUtility::AddBoundingBoxAsComponent(BoundingBoxAttachment* box, Slot* slot,
                                                                           GameObject* gameObject, bool isTrigger)
{
    if (box == nullptr)
        return nullptr;
    ro2ded::NullCheck(gameObject);
    // Off the root bone the collider moves on its own and gets a body, made kinematic and free of
    // gravity so that physics does not pull it away from the bone. A body already on the object is
    // kept with its settings.
    if (ro2ded::NullCheck(slot)->bone != slot->get_Skeleton()->get_RootBone() &&
        !Object::ObjectToBool(gameObject->GetComponent<DazazEngine::Rigidbody2D>()))
    {
        auto* body = ro2ded::NullCheck(gameObject->AddComponent<DazazEngine::Rigidbody2D>());
        body->set_bodyType(DazazEngine::RigidbodyType2D::Kinematic);
        body->set_gravityScale(0.0f);
    }
    auto* collider = ro2ded::NullCheck(gameObject->AddComponent<DazazEngine::PolygonCollider2D>());
    collider->set_isTrigger(isTrigger);
    SetColliderPointsLocal(collider, slot, box);
    return collider;
}

// Writes the box's points to path 0, so calling it again replaces the earlier shape. A weighted
// box is reported with a warning but still gets its points; a null box leaves the collider
// untouched.
void SkeletonUtility::SetColliderPointsLocal(DazazEngine::PolygonCollider2D* collider, Slot* slot,
                                             BoundingBoxAttachment* box)
{
    if (box == nullptr)
        return;
    if (box->bones != nullptr)
        GameLog::LogWarning(System::String::New(kWeightedBox));
    ro2ded::NullCheck(collider)->SetPath(0, SkeletonExtensions::GetLocalVertices(box, slot, nullptr));
}

// Measures the raw x, y pairs of the box, without the pose of a bone. For vertices 0,0, 4,0, 4,2
// and depth 1 the bounds grow from a point to size (4, 2, 0) around (2, 1, 0), and end with size
// (4, 2, 1). At least one pair is required.
DazazEngine::Bounds SkeletonUtility::GetBoundingBoxBounds(BoundingBoxAttachment* box, float depth)
{
    System::ArrayOf<float>* vertices = ro2ded::NullCheck(ro2ded::NullCheck(box)->vertices);
    DazazEngine::Bounds bounds;
    // Starting at the first vertex rather than at zero keeps the origin out of the result when the
    // box lies away from it.
    bounds.BoundsConstruct(Vector3{vertices->At(0), vertices->At(1), 0.0f}, Vector3{0.0f, 0.0f, 0.0f});
    // Testing i + 1 stops before a leftover single float at the end of the array.
    for (int32_t i = 2; i + 1 < vertices->get_Length(); i += 2)
        bounds.Encapsulate(Vector3{vertices->At(i), vertices->At(i + 1), 0.0f});
    Vector3 size = bounds.get_size();
    // Setting the size keeps the centre, so a depth of 1 reaches from -0.5 to 0.5 in z.
    bounds.set_size(Vector3{size.x, size.y, depth});
    return bounds;
}

// Registers the members under string names, so renaming one in C++ means changing its string with
// care for whoever looks it up. The renderer, the animation and both lists are marked as not
// serialized, which fits their being refilled at run time; boneRoot carries no such mark.
void SkeletonUtility::DefineClass(ro2ded::ClassBuilder<SkeletonUtility>& c)
{
    typedef SkeletonUtility U;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonUtility")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("OnReset", &U::OnReset, ro2ded::kFieldPrivate)
        .Field("boneRoot", &U::boneRoot, ro2ded::kFieldPublic)
        .Field("skeletonRenderer", &U::skeletonRenderer, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("skeletonAnimation", &U::skeletonAnimation, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("utilityBones", &U::utilityBones, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("utilityConstraints", &U::utilityConstraints, ro2ded::kFieldPublic | ro2ded::kFieldNotSerialized)
        .Field("hasTransformBones", &U::hasTransformBones, ro2ded::kFieldPrivate)
        .Field("hasUtilityConstraints", &U::hasUtilityConstraints, ro2ded::kFieldPrivate)
        .Field("needToReprocessBones", &U::needToReprocessBones, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("add_OnReset", &U::add_OnReset)
        .Method("remove_OnReset", &U::remove_OnReset)
        .Method("RegisterBone", &U::RegisterBone)
        .Method("UnregisterBone", &U::UnregisterBone)
        .Method("RegisterConstraint", &U::RegisterConstraint)
        .Method("UnregisterConstraint", &U::UnregisterConstraint)
        .Method("GetBoneRoot", &U::GetBoneRoot)
        .Method("SpawnRoot", &U::SpawnRoot)
        .Method("SpawnHierarchy", &U::SpawnHierarchy)
        .Method("SpawnBoneRecursively", &U::SpawnBoneRecursively)
        .Method("SpawnBone", &U::SpawnBone)
        .Method("OnEnable", &U::OnEnable)
        .Method("Start", &U::Start)
        .Method("OnDisable", &U::OnDisable)
        .Method("Update", &U::Update)
        .Method("HandleRendererReset", &U::HandleRendererReset)
        .Method("CollectBones", &U::CollectBones)
        .Method("UpdateLocal", &U::UpdateLocal)
        .Method("UpdateWorld", &U::UpdateWorld)
        .Method("UpdateComplete", &U::UpdateComplete)
        .Method("UpdateAllBones", &U::UpdateAllBones)
        .Method("AddBoundingBox", &U::AddBoundingBox)
        .Method("AddBoundingBoxGameObject", &U::AddBoundingBoxGameObject)
        .Method("AddBoundingBoxAsComponent", &U::AddBoundingBoxAsComponent)
        .Method("SetColliderPointsLocal", &U::SetColliderPointsLocal)
        .Method("GetBoundingBoxBounds", &U::GetBoundingBoxBounds);
}
} // namespace SkeletalAnimation
