/*
 * Builds a 2D ragdoll from a skeleton's bones and feeds the simulated poses back into them. Start
 * stores the skeleton and its update source, which Apply needs. Apply makes one proxy object with
 * a collider and body per bone, hinges each proxy to its parent's, then subscribes the write-back
 * to the skeleton's world update. From then on each such update passes the proxies' poses to the
 * bones, blended by mix, until Remove destroys the proxies and unsubscribes. The table from bone
 * to proxy is the state these steps share, and it also tells whether a ragdoll is built.
 */
#include "plugins/SkeletalAnimation/PhysicsRagdoll2D.h"

#include <cmath>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Physics2D.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/BoneData.h"
#include "plugins/SkeletalAnimation/IkConstraint.h"
#include "plugins/SkeletalAnimation/PathConstraint.h"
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
using DazazEngine::Rigidbody2D;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Shared by every instance of this class: the first Start creates it and later ones reuse it.
DazazEngine::Transform* PhysicsRagdoll2D::parentSpaceProbe = nullptr;

// The exclusion list and the proxy table are allocated here because Apply and CreateBoneProxies
// use them without a null check.
PhysicsRagdoll2D::PhysicsRagdoll2D()
    : startBoneName(System::String::New("")), excludedBoneNames(ro2ded::New<NameList>()),
      boneProxies(ro2ded::New<ProxyTable>())
{
}

// Each call makes a new delegate, so unsubscribing does not pass the object that was subscribed.
// It relies on delegates being equal when target and method are equal, which is why adding and
// removing both go through here.
UpdateBonesDelegate* PhysicsRagdoll2D::WriteBackHandler()
{
    return UpdateBonesDelegate::Create(this, &PhysicsRagdoll2D::ApplyRagdollToSkeleton);
}

System::Collections::IEnumerator* PhysicsRagdoll2D::Start()
{
    // The engine's bool test is false for a destroyed object as well as for null, so a probe that
    // was destroyed meanwhile is made again.
    if (!Object::ObjectToBool(parentSpaceProbe))
    {
        auto* probe = ro2ded::New<GameObject>(System::String::New(PhysicsRagdoll::kProbeName));
        parentSpaceProbe = probe->get_transform();
        probe->set_hideFlags(1);
    }
    auto* renderer = GetComponent<SkeletonRenderer>();
    // The cast gives null when the renderer does not implement the interface. Start then stops
    // with skeleton unset.
    updateSource = ro2ded::As<IAnimatedSkeleton>(renderer);
    if (updateSource == nullptr)
    {
        GameLog::LogErrorWithContext(System::String::New(PhysicsRagdoll::kNotAnimated), this);
        return nullptr;
    }
    skeleton = IAnimatedSkeleton::get_SkeletonSlot(updateSource);
    // Returning null means there is no coroutine to run. The fields set above are enough for a
    // later manual call of Apply.
    if (!applyAtStart)
        return nullptr;
    auto* routine = ro2ded::New<StartRoutine>();
    routine->ragdoll = this;
    // The static_cast first reaches the object base, whose address then serves as the interface
    // pointer. FadeMixTo does the same.
    return reinterpret_cast<System::Collections::IEnumerator*>(static_cast<Ro2DedObject*>(routine));
}

void PhysicsRagdoll2D::Apply()
{
    // The proxies of a first Apply stay in the table until Remove: building a
    // second set would collide with them. An Apply that failed before making
    // any proxy (a start bone not found) built nothing, so it may be retried.
    if (active && boneProxies->get_Count() > 0)
    {
        GameLog::LogWarningWithContext(System::String::New(PhysicsRagdoll::kAppliedTwice), this);
        return;
    }
    // Set before anything is built, so a failure further down leaves it true. That is why the
    // guard above also looks at the proxy count.
    active = true;
    mix = 1.0f;
    StartBone = ro2ded::NullCheck(skeleton)->FindBone(startBoneName);
    CreateBoneProxies(StartBone);
    Transform* startProxy = nullptr;
    // A start bone listed in excludedBoneNames gets no proxy, so the lookup fails and raises here
    // with the table still empty.
    if (!boneProxies->TryGetValue(ro2ded::NullCheck(StartBone), startProxy))
        ro2ded::RaiseNullReferenceException();
    RootRigidbody = ro2ded::NullCheck(startProxy)->GetComponent<Rigidbody2D>();
    // A kinematic root is not moved by forces or by its hinges, so the rest of the chain hangs
    // from it.
    RootRigidbody->set_bodyType(pinRoot ? DazazEngine::RigidbodyType2D::Kinematic
                                        : DazazEngine::RigidbodyType2D::Dynamic);
    // Must be set before the loop, because the other masses derive from it.
    RootRigidbody->set_mass(rootMass);
    auto* colliders = ro2ded::New<ColliderList>();
    // A parent has to be visited before its children, since a child's mass is read from its
    // parent's body. CreateBoneProxies adds parents first, and this loop relies on the table
    // keeping that order.
    for (auto entry : *boneProxies)
    {
        Bone* bone = entry.key;
        Transform* t = entry.value;
        colliders->Add(t->GetComponent<DazazEngine::Collider2D>());
        Transform* parentSpace = nullptr;
        if (bone == StartBone)
        {
            auto* root = ro2ded::New<GameObject>(System::String::New(PhysicsRagdoll::kProxyRootName));
            proxyRoot = root->get_transform();
            proxyRoot->SetParent(get_transform(), false);
            // The start proxy's pose is later read relative to proxyRoot, so proxyRoot stands
            // where the start bone's parent is. The root bone has no parent and uses its own
            // place.
            Bone* placed = bone == skeleton->get_RootBone() ? bone : bone->parent;
            proxyRoot->TransformSetLocalPosition(Vector3{placed->worldX, placed->worldY, 0.0f});
            proxyRoot->TransformSetLocalRotation(
                Quaternion::QuaternionEuler(0.0f, 0.0f, PhysicsRagdoll::AccumulatedRotation(placed)));
            parentSpace = proxyRoot;
            // World-space distance from this component to the start proxy at set-up.
            // get_EstimatedSkeletonPosition subtracts it again.
            const Vector3 offset = t->TransformGetPosition() - get_transform()->TransformGetPosition();
            rootOffset = Vector2{offset.x, offset.y};
        }
        else
            parentSpace = boneProxies->get_Item(bone->parent);
        // proxyRoot is created without a body, so the start bone leaves the loop here: it gets no
        // hinge and keeps rootMass. For other bones the parent lookup succeeds, because a bone is
        // reached only through a parent that already has a proxy.
        auto* parentBody = parentSpace->GetComponent<Rigidbody2D>();
        if (!Object::ObjectToBool(parentBody))
            continue;
        auto* joint = ro2ded::NullCheck(t->get_gameObject()->AddComponent<DazazEngine::HingeJoint2D>());
        joint->set_connectedBody(parentBody);
        // Puts the pivot at the child bone's origin, in the parent's space. With an unrotated,
        // unscaled parent at (1, 0) and a child at (3, 0) the anchor is (2, 0).
        const Vector3 anchor = parentSpace->TransformInverseTransformPoint(t->TransformGetPosition());
        joint->set_connectedAnchor(Vector2{anchor.x, anchor.y});
        auto* body = t->GetComponent<Rigidbody2D>();
        // Mass shrinks by the same factor at each level: with rootMass 20 and massFalloff 0.4, a
        // child of the start bone weighs 8 and a grandchild 3.2.
        body->set_mass(parentBody->get_mass() * massFalloff);
        DazazEngine::JointAngleLimits2D limits;
        // The range is symmetric: a rotationLimit of 20 allows -20 to 20 degrees.
        limits.m_LowerAngle = -rotationLimit;
        limits.m_UpperAngle = rotationLimit;
        joint->set_limits(limits);
        joint->set_useLimits(true);
    }
    // The collider taken from each proxy ignores those of all the others, not just its
    // neighbours', so overlapping limbs do not push each other apart.
    for (int32_t i = 0; i < colliders->get_Count(); ++i)
        for (int32_t j = 0; j < colliders->get_Count(); ++j)
            if (i != j)
                DazazEngine::Physics2D::IgnoreCollisionDefault(colliders->get_Item(i), colliders->get_Item(j));
    PhysicsRagdoll::FinishSetUp(this, skeleton, zeroIkWeights, zeroOtherConstraintWeights);
    // Subscribed last, when the table, proxyRoot and the joints that the write-back depends on are
    // complete.
    IAnimatedSkeleton::add_UpdateWorldSlot(ro2ded::NullCheck(updateSource), WriteBackHandler());
}

// Recurses depth first and enters a bone in the table before its children, an order Apply needs.
void PhysicsRagdoll2D::CreateBoneProxies(Bone* bone)
{
    // Returning here also skips the children, so excluding one bone leaves out the whole branch
    // below it.
    if (excludedBoneNames->Contains(ro2ded::NullCheck(bone)->data->name))
        return;
    auto* go = ro2ded::New<GameObject>(bone->data->name);
    go->set_layer(physicsLayer);
    Transform* t = go->get_transform();
    boneProxies->Add(bone, t);
    // All proxies are siblings directly under this component, whatever the bone hierarchy. The
    // hinges alone link them, and the bones' world values can be used as local ones.
    t->SetParent(get_transform(), true);
    t->TransformSetLocalPosition(Vector3{bone->worldX, bone->worldY, 0.0f});
    // The world X rotation includes the bone's own shear, which is taken out to leave the plain
    // rotation: 50 degrees with a shearX of 10 gives 40.
    t->TransformSetLocalRotation(Quaternion::QuaternionEuler(0.0f, 0.0f, bone->get_WorldRotationX() - bone->shearX));
    t->TransformSetLocalScale(Vector3{bone->get_WorldScaleX(), bone->get_WorldScaleY(), 0.0f});
    // Bounding boxes drawn for the ragdoll take precedence. The generated shapes below are the
    // fallback, so every proxy ends up with a collider.
    if (AttachBoundingBoxColliders(bone, go, skeleton)->get_Count() == 0)
    {
        const float length = bone->data->length;
        if (length != 0.0f)
        {
            auto* box = ro2ded::NullCheck(go->AddComponent<DazazEngine::BoxCollider2D>());
            box->BoxCollider2DSetSize(Vector2{length, thickness});
            // A bone extends along X from its origin, so the box is shifted by half its length.
            // Length 2 and thickness 0.5 cover 0 to 2 in X and -0.25 to 0.25 in Y.
            box->Collider2DSetOffset(Vector2{length / 2.0f, 0.0f});
        }
        else
            ro2ded::NullCheck(go->AddComponent<DazazEngine::CircleCollider2D>())->set_radius(thickness / 2.0f);
    }
    // A bounding-box collider made above may have brought a kinematic body of
    // its own: the proxy has one body, simulated.
    Rigidbody2D* body = go->GetComponent<Rigidbody2D>();
    if (Object::ObjectToBool(body))
        body->set_bodyType(DazazEngine::RigidbodyType2D::Dynamic);
    else
        body = ro2ded::NullCheck(go->AddComponent<Rigidbody2D>());
    body->set_gravityScale(gravityScale);
    for (int32_t i = 0; i < bone->children->Count; ++i)
        CreateBoneProxies(bone->children->Items->Data()[i]);
}

// Adds a collider to go for each matching bounding box of the bone. The caller uses just the count
// of the returned list, where zero asks for a generated shape.
PhysicsRagdoll2D::ColliderList* PhysicsRagdoll2D::AttachBoundingBoxColliders(Bone* bone, GameObject* go,
                                                                             Skeleton* skeleton)
{
    auto* made = ro2ded::New<ColliderList>();
    // The default skin is searched only when no skin is set; the two are not combined.
    Skin* skin = skeleton->skin != nullptr ? skeleton->skin : skeleton->data->defaultSkin;
    if (skin == nullptr)
        return made;
    auto* attachments = ro2ded::New<ItemArrayList<Attachment*>>();
    for (int32_t s = 0; s < skeleton->slots->Count; ++s)
    {
        Slot* slot = skeleton->slots->Items->Data()[s];
        if (slot->bone != bone)
            continue;
        // The list is reused for all slots, so it is emptied to keep one slot's attachments from
        // being handled again for the next.
        attachments->Clear(false);
        skin->FindAttachmentsForSlot(s, attachments);
        for (int32_t a = 0; a < attachments->Count; ++a)
        {
            auto* box = ro2ded::As<BoundingBoxAttachment>(attachments->Items->Data()[a]);
            // The name is lowered before the search, so "Arm_Ragdoll" matches while "hitbox" does
            // not. Attachments of other kinds fail the cast and are skipped.
            if (box == nullptr || !box->name->ToLower()->Contains(System::String::New(PhysicsRagdoll::kBoxMarker)))
                continue;
            made->Add(SkeletonUtility::AddBoundingBoxAsComponent(box, slot, go, false));
        }
    }
    return made;
}

// The argument is not needed, as Start already took the skeleton from the same source. mix is read
// on each call, so a running fade shows at the next update.
void PhysicsRagdoll2D::ApplyRagdollToSkeleton(IAnimatedSkeleton*)
{
    PhysicsRagdoll::WritePoses(skeleton, boneProxies, StartBone, proxyRoot, parentSpaceProbe, mix);
}

void PhysicsRagdoll2D::Remove()
{
    active = false;
    for (auto entry : *boneProxies)
        Object::Destroy(entry.value->get_gameObject(), 0.0f);
    // proxyRoot is not in the table and has to be destroyed separately. The test covers a ragdoll
    // that was never built.
    if (Object::ObjectToBool(proxyRoot))
        Object::Destroy(proxyRoot->get_gameObject(), 0.0f);
    // An empty table is what lets Apply build again, and it drops the references to the destroyed
    // proxies.
    boneProxies->Clear();
    if (updateSource != nullptr)
        IAnimatedSkeleton::remove_UpdateWorldSlot(updateSource, WriteBackHandler());
}

void PhysicsRagdoll2D::FadeMixTo(float target, float duration)
{
    MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(
        static_cast<Ro2DedObject*>(PhysicsRagdoll::NewMixFade(this, &mix, skeleton, target, duration))));
}

void PhysicsRagdoll2D::OnDestroy()
{
    // After Remove, active is false and the handler is already gone, so there is nothing to
    // unsubscribe.
    if (active && updateSource != nullptr)
        IAnimatedSkeleton::remove_UpdateWorldSlot(updateSource, WriteBackHandler());
}

void PhysicsRagdoll2D::MoveSkeletonTo(Vector3 worldPosition)
{
    RagdollSteps::MoveSkeletonTo(*this, worldPosition);
}

Rigidbody2D* PhysicsRagdoll2D::FindRigidbody(System::String* boneName)
{
    return RagdollSteps::FindBody<Rigidbody2D>(*this, boneName);
}

System::ArrayOf<Rigidbody2D*>* PhysicsRagdoll2D::get_Rigidbodies()
{
    return RagdollSteps::Bodies<Rigidbody2D>(*this);
}

// Works back from the simulated root body to where the component would be. With a rootOffset of
// (2, 4) and the body at (6, 4) the result is (4, 0, 0). Before Apply has set RootRigidbody, the
// null check raises.
Vector3 PhysicsRagdoll2D::get_EstimatedSkeletonPosition()
{
    const Vector2 p = ro2ded::NullCheck(RootRigidbody)->get_position();
    return Vector3{p.x - rootOffset.x, p.y - rootOffset.y, 0.0f};
}

Vector3 PhysicsRagdoll2D::FlipScale(bool flipX, bool flipY)
{
    return Vector3{flipX ? -1.0f : 1.0f, flipY ? -1.0f : 1.0f, 1.0f};
}

// MemberAttribute applies to the field registered just before it, so the layer attribute must stay
// directly after physicsLayer.
void PhysicsRagdoll2D::DefineClass(ro2ded::ClassBuilder<PhysicsRagdoll2D>& c)
{
    typedef PhysicsRagdoll2D R;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PhysicsRagdoll2D")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("parentSpaceProbe", &R::parentSpaceProbe, ro2ded::kFieldPrivate)
        .Field("startBoneName", &R::startBoneName, ro2ded::kFieldPublic)
        .Field("excludedBoneNames", &R::excludedBoneNames, ro2ded::kFieldPublic)
        .Field("applyAtStart", &R::applyAtStart, ro2ded::kFieldPublic)
        .Field("zeroIkWeights", &R::zeroIkWeights, ro2ded::kFieldPublic)
        .Field("zeroOtherConstraintWeights", &R::zeroOtherConstraintWeights, ro2ded::kFieldPublic)
        .Field("pinRoot", &R::pinRoot, ro2ded::kFieldPublic)
        .Field("gravityScale", &R::gravityScale, ro2ded::kFieldPublic)
        .Field("thickness", &R::thickness, ro2ded::kFieldPublic)
        .Field("rotationLimit", &R::rotationLimit, ro2ded::kFieldPublic)
        .Field("rootMass", &R::rootMass, ro2ded::kFieldPublic)
        .Field("massFalloff", &R::massFalloff, ro2ded::kFieldPublic)
        .Field("physicsLayer", &R::physicsLayer, ro2ded::kFieldPublic)
        .MemberAttribute<PhysicsRagdoll::LayerFieldAttribute>()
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
        .Method("FlipScale", &R::FlipScale)
        .Method("CreateBoneProxies", &R::CreateBoneProxies)
        .Method("AttachBoundingBoxColliders", &R::AttachBoundingBoxColliders)
        .Method("ApplyRagdollToSkeleton", &R::ApplyRagdollToSkeleton);
}
} // namespace SkeletalAnimation
