/*
 * Turns a skeleton into a physics ragdoll and writes the simulated pose back into its bones. Start
 * finds the skeleton and may schedule Apply, which builds one proxy object per bone, joins them
 * with hinges and subscribes a handler to the skeleton's world update. On each such update the
 * handler blends the bones' local pose toward the proxies by mix. The table of proxies links these
 * steps: Apply fills it, the handler reads it and Remove empties it and unsubscribes.
 */
#include "plugins/SkeletalAnimation/PhysicsRagdoll.h"

#include <cmath>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/PhysicsJoints.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/BoneData.h"
#include "plugins/SkeletalAnimation/IkConstraint.h"
#include "plugins/SkeletalAnimation/PathConstraint.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll2D.h"
#include "plugins/SkeletalAnimation/RagdollSteps.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonData.h"
#include "plugins/SkeletalAnimation/SkeletonUtility.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"
#include "plugins/SkeletalAnimation/Skin.h"
#include "plugins/SkeletalAnimation/Slot.h"
#include "plugins/SkeletalAnimation/TransformConstraint.h"

namespace SkeletalAnimation
{
using DazazEngine::GameObject;
using DazazEngine::Mathf;
using DazazEngine::Object;
using DazazEngine::Quaternion;
using DazazEngine::Rigidbody;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// One helper transform shared by all ragdolls of this class. Its pose has meaning only within one
// step of WritePoses, which sets it again for each bone.
DazazEngine::Transform* PhysicsRagdoll::parentSpaceProbe = nullptr;

// The first call only yields and the second runs Apply, so the ragdoll is built one step after
// Start. state is set to -1 before Apply, so a call after a raised exception does not run it
// again.
template <typename Ragdoll> bool RagdollStartRoutine<Ragdoll>::MoveNextImpl()
{
    if (state < 0)
        return false;
    if (state == 0)
    {
        state = 1;
        return true;
    }
    state = -1;
    ragdoll->Apply();
    return false;
}

template <typename Ragdoll> void RagdollStartRoutine<Ragdoll>::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

template <typename Ragdoll> void RagdollStartRoutine<Ragdoll>::DefineClass(ro2ded::ClassBuilder<RagdollStartRoutine>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    c.template NestedIn<Ragdoll>("StartRoutine")
        .template Implements<IEnumerator>()
        .template Implements<System::IDisposable>()
        .Field("ragdoll", &RagdollStartRoutine::ragdoll, ro2ded::kFieldPrivate)
        .Field("state", &RagdollStartRoutine::state, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &RagdollStartRoutine::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &RagdollStartRoutine::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &RagdollStartRoutine::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &RagdollStartRoutine::DisposeImpl);
}

// The template bodies live in this source file, so both ragdoll classes need their instantiation
// here for other sources to link against.
template struct RagdollStartRoutine<PhysicsRagdoll>;
template struct RagdollStartRoutine<PhysicsRagdoll2D>;

// Each step resets the bones to the setup pose and moves the mix along a smooth curve. It ends
// once the mix is no longer above 0, so a fade to 0 finishes by itself, while with a positive
// target it keeps stepping and holds the mix there.
bool PhysicsRagdoll::MixFade::MoveNextImpl()
{
    if (mix == nullptr || !(*mix > 0.0f))
        return false;
    skeleton->ResetBonesToSetupPose();
    // A duration of 0 reaches the target at once.
    float t = duration > 0.0f ? (DazazEngine::Time::get_time() - startTime) / duration : 1.0f;
    t = Mathf::MathfClampUnit(t);
    // Eases in and out: t = 0.25 becomes 0.1875 - 0.03125 = 0.15625, so a fade from 1 to 0 stands
    // at about 0.84 after a quarter of its time.
    t = -2.0f * t * t * t + 3.0f * t * t;
    *mix = target * t + startMix * (1.0f - t);
    return true;
}

void PhysicsRagdoll::MixFade::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void PhysicsRagdoll::MixFade::DefineClass(ro2ded::ClassBuilder<MixFade>& c)
{
    typedef System::Collections::IEnumerator IEnumerator;
    // The raw mix pointer is not among the registered fields, while the owner is.
    c.NestedIn<PhysicsRagdoll>("MixFade")
        .Implements<IEnumerator>()
        .Implements<System::IDisposable>()
        .Field("owner", &MixFade::owner, ro2ded::kFieldPrivate)
        .Field("skeleton", &MixFade::skeleton, ro2ded::kFieldPrivate)
        .Field("target", &MixFade::target, ro2ded::kFieldPrivate)
        .Field("duration", &MixFade::duration, ro2ded::kFieldPrivate)
        .Field("startTime", &MixFade::startTime, ro2ded::kFieldPrivate)
        .Field("startMix", &MixFade::startMix, ro2ded::kFieldPrivate)
        .Override(IEnumerator::MoveNextSlot, &MixFade::MoveNextImpl)
        .Override(IEnumerator::get_CurrentSlot, &MixFade::get_CurrentImpl)
        .Override(IEnumerator::ResetSlot, &MixFade::ResetImpl)
        .Override(System::IDisposable::DisposeSlot, &MixFade::DisposeImpl);
}

void PhysicsRagdoll::LayerFieldAttribute::DefineClass(ro2ded::ClassBuilder<LayerFieldAttribute>& c)
{
    c.NestedIn<PhysicsRagdoll>("LayerFieldAttribute").Parent<DazazEngine::PropertyAttribute>().Constructor<>();
}

// mix points at a float inside the owner, so the owner has to live as long as the fade, which
// keeps a reference to it. The start time and start value are taken here, not at the first step.
PhysicsRagdoll::MixFade* PhysicsRagdoll::NewMixFade(System::Object* owner, float* mix, Skeleton* skeleton, float target,
                                                    float duration)
{
    auto* fade = ro2ded::New<MixFade>();
    fade->owner = owner;
    fade->mix = mix;
    fade->skeleton = ro2ded::NullCheck(skeleton);
    fade->target = target;
    fade->duration = duration;
    fade->startTime = DazazEngine::Time::get_time();
    fade->startMix = *mix;
    return fade;
}

PhysicsRagdoll::PhysicsRagdoll()
    : startBoneName(System::String::New("")), excludedBoneNames(ro2ded::New<NameList>()),
      boneProxies(ro2ded::New<ProxyTable>())
{
}

// Makes a new delegate on each call. Adding and removing therefore depend on handlers being
// matched by object and method, not by identity.
UpdateBonesDelegate* PhysicsRagdoll::WriteBackHandler()
{
    return UpdateBonesDelegate::Create(this, &PhysicsRagdoll::ApplyRagdollToSkeleton);
}

// Runs as a coroutine only when applyAtStart is set; otherwise it returns null, and Apply has to
// be called from outside. Apply needs the skeleton found here, so it cannot come before Start.
System::Collections::IEnumerator* PhysicsRagdoll::Start()
{
    // The engine's own test also catches a probe that has been destroyed, which a plain null check
    // would miss.
    if (!Object::ObjectToBool(parentSpaceProbe))
    {
        auto* probe = ro2ded::New<GameObject>(System::String::New(kProbeName));
        parentSpaceProbe = probe->get_transform();
        probe->set_hideFlags(1);
    }
    auto* renderer = GetComponent<SkeletonRenderer>();
    updateSource = ro2ded::As<IAnimatedSkeleton>(renderer);
    if (updateSource == nullptr)
    {
        GameLog::LogErrorWithContext(System::String::New(kNotAnimated), this);
        return nullptr;
    }
    skeleton = IAnimatedSkeleton::get_SkeletonSlot(updateSource);
    if (!applyAtStart)
        return nullptr;
    auto* routine = ro2ded::New<StartRoutine>();
    routine->ragdoll = this;
    return reinterpret_cast<System::Collections::IEnumerator*>(static_cast<Ro2DedObject*>(routine));
}

// Removes what would compete with the ragdoll for the bones. Utility bones in Override mode are
// destroyed and their names logged in one warning. Constraints are switched off through their
// weights; the old weights are not kept, and Remove does not bring them back.
void PhysicsRagdoll::FinishSetUp(DazazEngine::Component* owner, Skeleton* skeleton, bool zeroIk, bool zeroOther)
{
    System::ArrayOf<SkeletonUtilityBone*>* utilityBones = owner->GetComponentsInChildren<SkeletonUtilityBone>();
    auto* destroyed = ro2ded::New<NameList>();
    for (SkeletonUtilityBone* utilityBone : *utilityBones)
    {
        if (utilityBone->mode != UtilityBoneMode::Override)
            continue;
        // The name is taken before the object is destroyed.
        destroyed->Add(utilityBone->get_gameObject()->get_name());
        Object::Destroy(utilityBone->get_gameObject(), 0.0f);
    }
    if (destroyed->get_Count() > 0)
        GameLog::LogWarningWithContext(
            System::String::Concat(System::String::New(kUtilityBonesDestroyed),
                                   System::String::Join(System::String::New(kNameSeparator), destroyed->ToArray())),
            owner);
    if (zeroIk)
        for (int32_t i = 0; i < skeleton->ikConstraints->Count; ++i)
            skeleton->ikConstraints->Items->Data()[i]->weight = 0.0f;
    if (zeroOther)
    {
        for (int32_t i = 0; i < skeleton->transformConstraints->Count; ++i)
        {
            TransformConstraint* constraint = skeleton->transformConstraints->Items->Data()[i];
            constraint->rotateWeight = constraint->translateWeight = 0.0f;
            constraint->scaleWeight = constraint->shearWeight = 0.0f;
        }
        for (int32_t i = 0; i < skeleton->pathConstraints->Count; ++i)
        {
            PathConstraint* constraint = skeleton->pathConstraints->Items->Data()[i];
            constraint->rotateWeight = constraint->translateWeight = 0.0f;
        }
    }
}

// Adds up the applied rotations from the bone to the root: 10, 20 and 30 degrees give 60. Scale,
// shear and flips play no part.
float PhysicsRagdoll::AccumulatedRotation(Bone* bone)
{
    float rotation = 0.0f;
    for (Bone* b = ro2ded::NullCheck(bone); b != nullptr; b = b->parent)
        rotation += b->appliedRotation;
    return rotation;
}

// Builds the ragdoll in a fixed order: proxies for the whole chain first, then joints between
// them, then collision rules, and the update handler last, when the table it reads is complete.
void PhysicsRagdoll::Apply()
{
    // The proxies of a first Apply stay in the table until Remove: building a
    // second set would collide with them. An Apply that failed before making
    // any proxy (a start bone not found) built nothing, so it may be retried.
    if (active && boneProxies->get_Count() > 0)
    {
        GameLog::LogWarningWithContext(System::String::New(kAppliedTwice), this);
        return;
    }
    active = true;
    mix = 1.0f;
    StartBone = ro2ded::NullCheck(skeleton)->FindBone(startBoneName);
    CreateBoneProxies(StartBone);
    Transform* startProxy = nullptr;
    // The start bone has no proxy if it is in excludedBoneNames, and then this raises.
    if (!boneProxies->TryGetValue(ro2ded::NullCheck(StartBone), startProxy))
        ro2ded::RaiseNullReferenceException();
    RootRigidbody = ro2ded::NullCheck(startProxy)->GetComponent<Rigidbody>();
    RootRigidbody->set_isKinematic(pinRoot);
    RootRigidbody->set_mass(rootMass);
    auto* colliders = ro2ded::New<ColliderList>();
    for (auto entry : *boneProxies)
    {
        Bone* bone = entry.key;
        Transform* t = entry.value;
        colliders->Add(t->GetComponent<DazazEngine::Collider>());
        Transform* parentSpace = nullptr;
        if (bone == StartBone)
        {
            auto* root = ro2ded::New<GameObject>(System::String::New(kProxyRootName));
            proxyRoot = root->get_transform();
            proxyRoot->SetParent(get_transform(), false);
            // The proxy root stands in for the parent of the start bone, so the start bone's local
            // pose can be measured against it like any other. The skeleton's root bone has no
            // parent, so its own place is used.
            Bone* placed = bone == skeleton->get_RootBone() ? bone : bone->parent;
            proxyRoot->TransformSetLocalPosition(Vector3{placed->worldX, placed->worldY, 0.0f});
            proxyRoot->TransformSetLocalRotation(Quaternion::QuaternionEuler(0.0f, 0.0f, AccumulatedRotation(placed)));
            parentSpace = proxyRoot;
            // The distance from this object to the start proxy at setup;
            // get_EstimatedSkeletonPosition subtracts it again.
            rootOffset = t->TransformGetPosition() - get_transform()->TransformGetPosition();
        }
        else
            parentSpace = boneProxies->get_Item(bone->parent);
        auto* parentBody = parentSpace->GetComponent<Rigidbody>();
        // The proxy root has no rigidbody, so the start bone gets no joint and keeps the mass and
        // kinematic setting given above.
        if (!Object::ObjectToBool(parentBody))
            continue;
        auto* joint = ro2ded::NullCheck(t->get_gameObject()->AddComponent<DazazEngine::HingeJoint>());
        joint->set_connectedBody(parentBody);
        // The anchor is given in the parent's own space, at the point where the child proxy
        // starts.
        joint->set_connectedAnchor(parentSpace->TransformInverseTransformPoint(t->TransformGetPosition()));
        joint->set_axis(Vector3{0.0f, 0.0f, 1.0f});
        auto* body = t->GetComponent<Rigidbody>();
        // Builds on the parent's final mass, so a parent has to be handled before its children;
        // CreateBoneProxies adds them in that order. With a root mass of 20 and a falloff of 0.4,
        // the next levels weigh 8 and 3.2.
        body->set_mass(parentBody->get_mass() * massFalloff);
        DazazEngine::JointLimits limits;
        limits.min = -rotationLimit;
        limits.max = rotationLimit;
        joint->set_limits(limits);
        joint->set_useLimits(true);
        joint->set_enableCollision(adjacentCollision);
    }
    // Visits each pair in both orders, so 5 colliders make 20 calls.
    for (int32_t i = 0; i < colliders->get_Count(); ++i)
        for (int32_t j = 0; j < colliders->get_Count(); ++j)
            if (i != j)
                DazazEngine::Physics::IgnoreCollisionDefault(colliders->get_Item(i), colliders->get_Item(j));
    FinishSetUp(this, skeleton, zeroIkWeights, zeroOtherConstraintWeights);
    IAnimatedSkeleton::add_UpdateWorldSlot(ro2ded::NullCheck(updateSource), WriteBackHandler());
}

// Makes the proxy for a bone, then recurses into its children. An excluded bone ends the
// recursion, so its whole branch gets no proxies. This also means that the parent of every proxied
// bone except the start bone is in the table, which Apply and WritePoses depend on.
void PhysicsRagdoll::CreateBoneProxies(Bone* bone)
{
    if (excludedBoneNames->Contains(ro2ded::NullCheck(bone)->data->name))
        return;
    auto* go = ro2ded::New<GameObject>(bone->data->name);
    go->set_layer(physicsLayer);
    Transform* t = go->get_transform();
    // Has to come before AttachBoundingBoxColliders, which looks the proxy up in the table.
    boneProxies->Add(bone, t);
    // All proxies are direct children of this object, not nested like the bones, so each can be
    // posed from the bone's world values.
    t->SetParent(get_transform(), true);
    t->TransformSetLocalPosition(Vector3{bone->worldX, bone->worldY, 0.0f});
    t->TransformSetLocalRotation(Quaternion::QuaternionEuler(0.0f, 0.0f, bone->get_WorldRotationX() - bone->shearX));
    t->TransformSetLocalScale(Vector3{bone->get_WorldScaleX(), bone->get_WorldScaleY(), 1.0f});
    // Without a matching bounding box, the collider is made from the bone's length. A box of
    // length 40 is centred at 20, because the bone starts at the proxy's origin and runs along x;
    // a bone of length 0 gets a sphere.
    if (AttachBoundingBoxColliders(bone)->get_Count() == 0)
    {
        const float length = bone->data->length;
        if (length != 0.0f)
        {
            auto* box = ro2ded::NullCheck(go->AddComponent<DazazEngine::BoxCollider>());
            box->BoxColliderSetSize(Vector3{length, thickness, thickness});
            box->BoxColliderSetCenter(Vector3{length / 2.0f, 0.0f, 0.0f});
        }
        else
            ro2ded::NullCheck(go->AddComponent<DazazEngine::SphereCollider>())->set_radius(thickness / 2.0f);
    }
    // Keeps the simulation in the skeleton's plane.
    ro2ded::NullCheck(go->AddComponent<Rigidbody>())
        ->set_constraints(DazazEngine::RigidbodyConstraints::FreezePositionZ);
    for (int32_t i = 0; i < bone->children->Count; ++i)
        CreateBoneProxies(bone->children->Items->Data()[i]);
}

// Adds one box collider per matching bounding box on the bone's slots and returns them; an empty
// list tells CreateBoneProxies to use its fallback. The skeleton's current skin comes first, then
// the default skin, and without either the list stays empty.
PhysicsRagdoll::ColliderList* PhysicsRagdoll::AttachBoundingBoxColliders(Bone* bone)
{
    auto* made = ro2ded::New<ColliderList>();
    Skin* skin = skeleton->skin != nullptr ? skeleton->skin : skeleton->data->defaultSkin;
    if (skin == nullptr)
        return made;
    Transform* proxy = boneProxies->get_Item(bone);
    auto* attachments = ro2ded::New<ItemArrayList<Attachment*>>();
    for (int32_t s = 0; s < skeleton->slots->Count; ++s)
    {
        Slot* slot = skeleton->slots->Items->Data()[s];
        if (slot->bone != bone)
            continue;
        // The list is reused, so it is emptied to keep attachments of the previous slot out.
        attachments->Clear(false);
        skin->FindAttachmentsForSlot(s, attachments);
        for (int32_t a = 0; a < attachments->Count; ++a)
        {
            auto* box = ro2ded::As<BoundingBoxAttachment>(attachments->Items->Data()[a]);
            // The name is lower-cased first, so its case does not matter, but the marker has to be
            // lower case to match.
            if (box == nullptr || !box->name->ToLower()->Contains(System::String::New(kBoxMarker)))
                continue;
            DazazEngine::Bounds bounds = SkeletonUtility::GetBoundingBoxBounds(box, thickness);
            auto* collider = ro2ded::NullCheck(proxy->get_gameObject()->AddComponent<DazazEngine::BoxCollider>());
            collider->BoxColliderSetCenter(bounds.get_center());
            collider->BoxColliderSetSize(bounds.get_size());
            made->Add(collider);
        }
    }
    return made;
}

// Converts each proxy's world pose into the local pose of its bone. The proxies are siblings, so
// the probe is placed on the parent's proxy and the child is measured in its space. The result is
// blended into x, y and rotation; bone scale is left alone.
void PhysicsRagdoll::WritePoses(Skeleton* skeleton, ProxyTable* boneProxies, Bone* startBone, Transform* proxyRoot,
                                Transform* probe, float mix)
{
    const bool flipX = skeleton->flipX, flipY = skeleton->flipY;
    const bool flipped = flipX || flipY;
    const bool mirrored = flipX != flipY;
    const float sign = mirrored ? -1.0f : 1.0f;
    const float t = Mathf::MathfClampUnit(mix);
    for (auto entry : *boneProxies)
    {
        Bone* bone = entry.key;
        Transform* proxy = entry.value;
        const bool isStart = bone == startBone;
        Transform* parentSpace = isStart ? proxyRoot : boneProxies->get_Item(bone->parent);
        // Position, rotation and scale must all be set before the two inverse transforms below, as
        // the probe still holds the previous bone's parent.
        probe->TransformSetPosition(parentSpace->TransformGetPosition());
        probe->TransformSetRotation(parentSpace->TransformGetRotation());
        probe->TransformSetLocalScale(parentSpace->TransformGetLocalScale());
        const Vector3 right = probe->TransformInverseTransformDirection(proxy->TransformGetRight());
        // The angle of the proxy's x axis as seen from the parent, in degrees.
        float rotation = std::atan2(right.y, right.x) * 57.29578f;
        const Vector3 local = probe->TransformInverseTransformPoint(proxy->TransformGetPosition());
        float px = local.x, py = local.y;
        if (flipped)
        {
            if (isStart)
            {
                if (flipY)
                    py = -py;
                if (flipX)
                    px = -px;
                // The start bone takes the whole flip. For a measured 30 degrees, flipX alone
                // gives -30 + 180 = 150, flipY alone gives -30, and both give 210.
                rotation = flipX ? sign * rotation + 180.0f : sign * rotation;
            }
            else if (mirrored)
            {
                py = -py;
                rotation = -rotation;
            }
        }
        // Blends from the value the bone holds now, so 0 keeps that pose and 1 takes the physics
        // pose: x = 10 toward 50 with t = 0.25 gives 20.
        bone->x = Mathf::MathfLerp(bone->x, px, t);
        bone->y = Mathf::MathfLerp(bone->y, py, t);
        bone->rotation = Mathf::MathfLerp(bone->rotation, rotation, t);
    }
}

void PhysicsRagdoll::ApplyRagdollToSkeleton(IAnimatedSkeleton*)
{
    WritePoses(skeleton, boneProxies, StartBone, proxyRoot, parentSpaceProbe, mix);
}

// Undoes Apply: the proxies are destroyed while the table still lists them, then the table is
// cleared, which allows a new Apply. Bones keep the pose last written.
void PhysicsRagdoll::Remove()
{
    active = false;
    for (auto entry : *boneProxies)
        Object::Destroy(entry.value->get_gameObject(), 0.0f);
    if (Object::ObjectToBool(proxyRoot))
        Object::Destroy(proxyRoot->get_gameObject(), 0.0f);
    boneProxies->Clear();
    if (updateSource != nullptr)
        IAnimatedSkeleton::remove_UpdateWorldSlot(updateSource, WriteBackHandler());
}

// Starts a coroutine that writes to this object's mix, which the handler reads on the next world
// update.
void PhysicsRagdoll::FadeMixTo(float target, float duration)
{
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(
        static_cast<Ro2DedObject*>(NewMixFade(this, &mix, skeleton, target, duration))));
}

// Takes the handler off the skeleton so that it is not called for a destroyed ragdoll. After
// Remove, active is false and nothing is left to unsubscribe.
void PhysicsRagdoll::OnDestroy()
{
    if (active && updateSource != nullptr)
        IAnimatedSkeleton::remove_UpdateWorldSlot(updateSource, WriteBackHandler());
}

void PhysicsRagdoll::MoveSkeletonTo(Vector3 worldPosition)
{
    RagdollSteps::MoveSkeletonTo(*this, worldPosition);
}

Rigidbody* PhysicsRagdoll::FindRigidbody(System::String* boneName)
{
    return RagdollSteps::FindBody<Rigidbody>(*this, boneName);
}

System::ArrayOf<Rigidbody*>* PhysicsRagdoll::get_Rigidbodies()
{
    return RagdollSteps::Bodies<Rigidbody>(*this);
}

// Works only after Apply has set RootRigidbody. With an offset of (0, 2, 0) and the body at (5, 3,
// 0), the result is (5, 1, 0); rotation of the body is not considered.
Vector3 PhysicsRagdoll::get_EstimatedSkeletonPosition()
{
    return ro2ded::NullCheck(RootRigidbody)->get_position() - rootOffset;
}

// The settings are registered as public fields, the state built by Start and Apply as private
// ones.
void PhysicsRagdoll::DefineClass(ro2ded::ClassBuilder<PhysicsRagdoll>& c)
{
    typedef PhysicsRagdoll R;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PhysicsRagdoll")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("parentSpaceProbe", &R::parentSpaceProbe, ro2ded::kFieldPrivate)
        .Field("startBoneName", &R::startBoneName, ro2ded::kFieldPublic)
        .Field("excludedBoneNames", &R::excludedBoneNames, ro2ded::kFieldPublic)
        .Field("applyAtStart", &R::applyAtStart, ro2ded::kFieldPublic)
        .Field("zeroIkWeights", &R::zeroIkWeights, ro2ded::kFieldPublic)
        .Field("zeroOtherConstraintWeights", &R::zeroOtherConstraintWeights, ro2ded::kFieldPublic)
        .Field("pinRoot", &R::pinRoot, ro2ded::kFieldPublic)
        .Field("adjacentCollision", &R::adjacentCollision, ro2ded::kFieldPublic)
        .Field("thickness", &R::thickness, ro2ded::kFieldPublic)
        .Field("rotationLimit", &R::rotationLimit, ro2ded::kFieldPublic)
        .Field("rootMass", &R::rootMass, ro2ded::kFieldPublic)
        .Field("massFalloff", &R::massFalloff, ro2ded::kFieldPublic)
        .Field("physicsLayer", &R::physicsLayer, ro2ded::kFieldPublic)
        .Field("mix", &R::mix, ro2ded::kFieldPublic)
        .Field("updateSource", &R::updateSource, ro2ded::kFieldPrivate)
        .Field("skeleton", &R::skeleton, ro2ded::kFieldPrivate)
        .Field("boneProxies", &R::boneProxies, ro2ded::kFieldPrivate)
        .Field("proxyRoot", &R::proxyRoot, ro2ded::kFieldPrivate)
        .Field("RootRigidbody", &R::RootRigidbody, ro2ded::kFieldPrivate)
        .Field("StartBone", &R::StartBone, ro2ded::kFieldPrivate)
        .Field("rootOffset", &R::rootOffset, ro2ded::kFieldPrivate)
        .Field("active", &R::active, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_RootRigidbody", &R::get_RootRigidbody)
        .Method("set_RootRigidbody", &R::set_RootRigidbody)
        .Method("get_StartBone", &R::get_StartBone)
        .Method("set_StartBone", &R::set_StartBone)
        .Method("get_RootOffset", &R::get_RootOffset)
        .Method("get_IsActive", &R::get_IsActive)
        .Method("get_Rigidbodies", &R::get_Rigidbodies)
        .Method("get_EstimatedSkeletonPosition", &R::get_EstimatedSkeletonPosition)
        .Method("Start", &R::Start)
        .Method("Apply", &R::Apply)
        .Method("Remove", &R::Remove)
        .Method("FadeMixTo", &R::FadeMixTo)
        .Method("MoveSkeletonTo", &R::MoveSkeletonTo)
        .Method("FindRigidbody", &R::FindRigidbody)
        .Method("OnDestroy", &R::OnDestroy)
        .Method("AccumulatedRotation", &R::AccumulatedRotation)
        .Method("CreateBoneProxies", &R::CreateBoneProxies)
        .Method("AttachBoundingBoxColliders", &R::AttachBoundingBoxColliders)
        .Method("ApplyRagdollToSkeleton", &R::ApplyRagdollToSkeleton);
}
} // namespace SkeletalAnimation
