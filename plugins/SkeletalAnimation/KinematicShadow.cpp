/*
 * Runs joint physics on a clone of this object and feeds the result back into the original bones.
 * Start makes the clone, pairs bones by name and then splits the roles: the original loses its
 * joints, rigidbodies and colliders, the clone its utility bones. From then on FixedUpdate moves
 * the clone's root body to this object's pose and copies the paired local poses the other way.
 * Start has to run first, since it sets shadowRoot and fills the pair list.
 */
#include "plugins/SkeletalAnimation/KinematicShadow.h"

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsJoints.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/SkeletonUtilityBone.h"

namespace SkeletalAnimation
{
using DazazEngine::Component;
using DazazEngine::GameObject;
using DazazEngine::Object;
using DazazEngine::Transform;
using DazazEngine::Vector3;

// dest is the original bone, which is written; src is the clone's bone, which is read.
void TransformPair::DefineClass(ro2ded::ClassBuilder<TransformPair>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "TransformPair")
        .Field("dest", &TransformPair::dest, ro2ded::kFieldPublic)
        .Field("src", &TransformPair::src, ro2ded::kFieldPublic);
}

KinematicShadow::KinematicShadow() : shadowPairs(ro2ded::New<PairList>()) {}

void KinematicShadow::DestroyComponents(System::ArrayOf<Component*>* components)
{
    for (Component* component : *ro2ded::NullCheck(components))
        Object::Destroy(component, 0.0f);
}

void KinematicShadow::Start()
{
    Transform* self = get_transform();
    shadowRoot = ro2ded::Cast<GameObject>(Object::ObjectInstantiate(get_gameObject()));
    // The clone carries this component too; left in place, it could go on to clone itself in turn.
    Object::Destroy(shadowRoot->GetComponent<KinematicShadow>(), 0.0f);
    Transform* shadow = shadowRoot->get_transform();
    shadow->TransformSetPosition(self->TransformGetPosition());
    shadow->TransformSetRotation(self->TransformGetRotation());
    // World length of one local x unit. Only x is measured, so the object is taken to be scaled
    // evenly.
    const float scale = Vector3::Vector3Distance(self->TransformGetPosition(),
                                                 self->TransformTransformPoint(Vector3{1.0f, 0.0f, 0.0f}));
    shadow->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
    if (!detached)
        shadow->SetParent(Object::ObjectToBool(shadowParent) ? shadowParent : self->get_root(), true);
    if (hideShadow)
        shadowRoot->set_hideFlags(1);
    // The clone's root now has scale 1, so the anchors have to carry the lost scale: at scale 2,
    // an anchor at 0.5 moves to 1.
    for (DazazEngine::Joint* joint : *shadowRoot->GetComponentsInChildren<DazazEngine::Joint>())
        joint->set_connectedAnchor(joint->get_connectedAnchor() * scale);
    System::ArrayOf<SkeletonUtilityBone*>* sources = GetComponentsInChildren<SkeletonUtilityBone>();
    System::ArrayOf<SkeletonUtilityBone*>* shadows = shadowRoot->GetComponentsInChildren<SkeletonUtilityBone>();
    for (SkeletonUtilityBone* source : *sources)
    {
        // The root has no pair, because FixedUpdate drives it in the opposite direction.
        if (Object::ObjectCompareEngineObjects(source->get_gameObject(), get_gameObject()))
            continue;
        for (SkeletonUtilityBone* candidate : *shadows)
        {
            // Only a clone bone with a rigidbody is simulated and worth copying. The first match
            // wins, and a source without one gets no pair.
            if (!Object::ObjectToBool(candidate->GetComponent<DazazEngine::Rigidbody>()) ||
                !System::String::Equals(candidate->boneName, source->boneName))
                continue;
            shadowPairs->Add(TransformPair{source->get_transform(), candidate->get_transform()});
            break;
        }
    }
    // The cast leaves the element pointers unadjusted, so it relies on Component lying at the
    // start of each element type.
    auto asComponents = [](auto* array) { return reinterpret_cast<System::ArrayOf<Component*>*>(array); };
    // Has to follow the pairing, which reads these components. The pairs keep Transforms, so they
    // outlast the removal.
    DestroyComponents(asComponents(shadows));
    DestroyComponents(asComponents(GetComponentsInChildren<DazazEngine::Joint>()));
    DestroyComponents(asComponents(GetComponentsInChildren<DazazEngine::Rigidbody>()));
    DestroyComponents(asComponents(GetComponentsInChildren<DazazEngine::Collider>()));
}

// Raises if the clone's root has no Rigidbody, so this object needs one when Start clones it.
void KinematicShadow::FixedUpdate()
{
    auto* body = ro2ded::NullCheck(shadowRoot)->GetComponent<DazazEngine::Rigidbody>();
    ro2ded::NullCheck(body)->MovePosition(get_transform()->TransformGetPosition());
    body->MoveRotation(get_transform()->TransformGetRotation());
    for (TransformPair pair : *shadowPairs)
    {
        // Local poses are copied, so each bone moves relative to its own parent and the original
        // keeps its own scale.
        pair.dest->TransformSetLocalPosition(pair.src->TransformGetLocalPosition());
        pair.dest->TransformSetLocalRotation(pair.src->TransformGetLocalRotation());
    }
}

// Start reads the three public settings once; changing them later does not affect a clone that
// already exists.
void KinematicShadow::DefineClass(ro2ded::ClassBuilder<KinematicShadow>& c)
{
    typedef KinematicShadow K;
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "KinematicShadow")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("detached", &K::detached, ro2ded::kFieldPublic)
        .Field("shadowParent", &K::shadowParent, ro2ded::kFieldPublic)
        .Field("hideShadow", &K::hideShadow, ro2ded::kFieldPublic)
        .Field("shadowRoot", &K::shadowRoot, ro2ded::kFieldPrivate)
        .Field("shadowPairs", &K::shadowPairs, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("Start", &K::Start)
        .Method("FixedUpdate", &K::FixedUpdate)
        .Method("DestroyComponents", &K::DestroyComponents);
}
} // namespace SkeletalAnimation
