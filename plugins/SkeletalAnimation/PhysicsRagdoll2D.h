/*
 * Declares the 2D ragdoll component with its settings, its live state and the calls that apply,
 * fade, move and remove it. The shared templates in RagdollSteps take the ragdoll as a template
 * parameter and use active, boneProxies, skeleton, updateSource and ApplyRagdollToSkeleton by
 * name. Renaming one of these, or making it private, stops those templates from compiling for this
 * class.
 */
#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll.h"

namespace SkeletalAnimation
{
// The 2D-physics ragdoll: bones made into Rigidbody2D proxies linked by
// limited HingeJoint2D, written back as the 3D ragdoll does.
struct PhysicsRagdoll2D : DazazEngine::MonoBehaviour
{
    // These are the 3D ragdoll's own types under a second name, so DefineSkeletalClasses lists
    // them under PhysicsRagdoll alone. ColliderList and StartRoutine are distinct types here and
    // have their own entries there.
    typedef PhysicsRagdoll::ProxyTable ProxyTable;
    typedef PhysicsRagdoll::NameList NameList;
    typedef System::Collections::Generic::List<DazazEngine::Collider2D*> ColliderList;

    typedef RagdollStartRoutine<PhysicsRagdoll2D> StartRoutine;

    static DazazEngine::Transform* parentSpaceProbe;

    System::String* startBoneName = nullptr;
    NameList* excludedBoneNames = nullptr;
    bool applyAtStart = false;
    bool zeroIkWeights = true;
    bool zeroOtherConstraintWeights = false;
    bool pinRoot = false;
    float gravityScale = 1.0f;
    float thickness = 0.125f;
    float rotationLimit = 20.0f;
    float rootMass = 20.0f;
    float massFalloff = 0.4f;
    int32_t physicsLayer = 0;
    float mix = 1.0f;
    IAnimatedSkeleton* updateSource = nullptr;
    Skeleton* skeleton = nullptr;
    // Keyed by bone, with the Transform of the bone's proxy as value; RagdollSteps gets each body
    // from that Transform with GetComponent.
    ProxyTable* boneProxies = nullptr;
    DazazEngine::Transform* proxyRoot = nullptr;
    DazazEngine::Rigidbody2D* RootRigidbody = nullptr;
    Bone* StartBone = nullptr;
    // Kept in two dimensions; get_RootOffset adds z = 0, so (3, -2) is returned as (3, -2, 0).
    DazazEngine::Vector2 rootOffset{0.0f, 0.0f};
    // While this is false, RagdollSteps::Bodies returns an empty array and
    // RagdollSteps::MoveSkeletonTo logs a warning and changes nothing.
    bool active = false;

    PhysicsRagdoll2D();

    DazazEngine::Rigidbody2D* get_RootRigidbody() { return RootRigidbody; }
    void set_RootRigidbody(DazazEngine::Rigidbody2D* value) { RootRigidbody = value; }
    Bone* get_StartBone() { return StartBone; }
    void set_StartBone(Bone* value) { StartBone = value; }
    DazazEngine::Vector3 get_RootOffset() { return DazazEngine::Vector3{rootOffset.x, rootOffset.y, 0.0f}; }
    bool get_IsActive() { return active; }
    System::ArrayOf<DazazEngine::Rigidbody2D*>* get_Rigidbodies();
    DazazEngine::Vector3 get_EstimatedSkeletonPosition();
    static DazazEngine::Vector3 FlipScale(bool flipX, bool flipY);

    System::Collections::IEnumerator* Start();
    void Apply();
    void Remove();
    void FadeMixTo(float target, float duration);
    void MoveSkeletonTo(DazazEngine::Vector3 worldPosition);
    DazazEngine::Rigidbody2D* FindRigidbody(System::String* boneName);
    void OnDestroy();

    void CreateBoneProxies(Bone* bone);
    static ColliderList* AttachBoundingBoxColliders(Bone* bone, DazazEngine::GameObject* go, Skeleton* skeleton);
    void ApplyRagdollToSkeleton(IAnimatedSkeleton* animated);

    static void DefineClass(ro2ded::ClassBuilder<PhysicsRagdoll2D>& c);

private:
    UpdateBonesDelegate* WriteBackHandler();
};
} // namespace SkeletalAnimation
