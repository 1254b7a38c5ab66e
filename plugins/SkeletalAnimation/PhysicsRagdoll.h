#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/EngineAttributes.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace SkeletalAnimation
{
// A ragdoll's start as a coroutine: waits one frame, then applies (both
// ragdolls; defined in PhysicsRagdoll.cpp).
template <typename Ragdoll> struct RagdollStartRoutine : System::Object
{
    Ragdoll* ragdoll = nullptr;
    int32_t state = 0;
    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl();
    void DisposeImpl() { state = -1; }
    static void DefineClass(ro2ded::ClassBuilder<RagdollStartRoutine>& c);
};

// Turns a chain of bones into 3D rigid bodies linked by limited hinges and
// writes the simulated poses back into the bones, blended by mix.
struct PhysicsRagdoll : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::Dictionary<Bone*, DazazEngine::Transform*> ProxyTable;
    typedef System::Collections::Generic::List<System::String*> NameList;
    typedef System::Collections::Generic::List<DazazEngine::Collider*> ColliderList;

    typedef RagdollStartRoutine<PhysicsRagdoll> StartRoutine;

    // Eases mix to a target over a duration, resetting the bones to the
    // setup pose each frame, while mix stays above 0 (both ragdolls).
    struct MixFade : System::Object
    {
        System::Object* owner = nullptr; // keeps the ragdoll that holds mix
        float* mix = nullptr;
        Skeleton* skeleton = nullptr;
        float target = 0.0f;
        float duration = 0.0f;
        float startTime = 0.0f;
        float startMix = 0.0f;
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return nullptr; }
        void ResetImpl();
        void DisposeImpl() { mix = nullptr; }
        static void DefineClass(ro2ded::ClassBuilder<MixFade>& c);
    };
    // Marks an int field as a layer index, so the inspector shows a layer
    // picker (both ragdolls' physicsLayer).
    struct LayerFieldAttribute : DazazEngine::PropertyAttribute
    {
        static void DefineClass(ro2ded::ClassBuilder<LayerFieldAttribute>& c);
    };

    static MixFade* NewMixFade(System::Object* owner, float* mix, Skeleton* skeleton, float target, float duration);

    static constexpr const char* kProbeName = "PhysicsRagdoll Parent Space Probe";
    static constexpr const char* kProxyRootName = "PhysicsRagdoll Root";
    static constexpr const char* kNotAnimated =
        "PhysicsRagdoll needs a skeleton component that raises the world-update notification.";
    static constexpr const char* kUtilityBonesDestroyed = "PhysicsRagdoll destroyed the override utility bones: ";
    static constexpr const char* kNameSeparator = ", ";
    static constexpr const char* kNotActive = "PhysicsRagdoll is not active: MoveSkeletonTo does nothing.";
    static constexpr const char* kAppliedTwice = "PhysicsRagdoll is applied already: call Remove before Apply.";
    static constexpr const char* kBoxMarker = "ragdoll";

    static DazazEngine::Transform* parentSpaceProbe;

    System::String* startBoneName = nullptr;
    NameList* excludedBoneNames = nullptr;
    bool applyAtStart = false;
    bool zeroIkWeights = true;
    bool zeroOtherConstraintWeights = false;
    bool pinRoot = false;
    bool adjacentCollision = false;
    float thickness = 0.125f;
    float rotationLimit = 20.0f;
    float rootMass = 20.0f;
    float massFalloff = 0.4f;
    int32_t physicsLayer = 0;
    float mix = 1.0f;
    IAnimatedSkeleton* updateSource = nullptr;
    Skeleton* skeleton = nullptr;
    ProxyTable* boneProxies = nullptr;
    DazazEngine::Transform* proxyRoot = nullptr;
    DazazEngine::Rigidbody* RootRigidbody = nullptr;
    Bone* StartBone = nullptr;
    DazazEngine::Vector3 rootOffset{0.0f, 0.0f, 0.0f};
    bool active = false;

    PhysicsRagdoll();

    DazazEngine::Rigidbody* get_RootRigidbody() { return RootRigidbody; }
    void set_RootRigidbody(DazazEngine::Rigidbody* value) { RootRigidbody = value; }
    Bone* get_StartBone() { return StartBone; }
    void set_StartBone(Bone* value) { StartBone = value; }
    DazazEngine::Vector3 get_RootOffset() { return rootOffset; }
    bool get_IsActive() { return active; }
    System::ArrayOf<DazazEngine::Rigidbody*>* get_Rigidbodies();
    DazazEngine::Vector3 get_EstimatedSkeletonPosition();

    System::Collections::IEnumerator* Start();
    void Apply();
    void Remove();
    void FadeMixTo(float target, float duration);
    void MoveSkeletonTo(DazazEngine::Vector3 worldPosition);
    DazazEngine::Rigidbody* FindRigidbody(System::String* boneName);
    void OnDestroy();
    static float AccumulatedRotation(Bone* bone);

    void CreateBoneProxies(Bone* bone);
    ColliderList* AttachBoundingBoxColliders(Bone* bone);
    void ApplyRagdollToSkeleton(IAnimatedSkeleton* animated);
    // The write-back of both ragdolls: each proxy's pose in its parent's
    // space (the proxy root for the start bone), mirrored by the flip, into
    // the bone's local position and rotation.
    static void WritePoses(Skeleton* skeleton, ProxyTable* boneProxies, Bone* startBone,
                           DazazEngine::Transform* proxyRoot, DazazEngine::Transform* probe, float mix);

    // The last set-up steps of both ragdolls: the override utility bones
    // below the owner go (one warning names them), then the constraint
    // weights asked for are zeroed.
    static void FinishSetUp(DazazEngine::Component* owner, Skeleton* skeleton, bool zeroIk, bool zeroOther);

    static void DefineClass(ro2ded::ClassBuilder<PhysicsRagdoll>& c);

private:
    UpdateBonesDelegate* WriteBackHandler();
};
} // namespace SkeletalAnimation
