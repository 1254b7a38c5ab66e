#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
struct AnimationCurve;
struct Transform;
} // namespace DazazEngine
struct SpringBoneCollider;

// One simulated bone of a chain, or a virtual bone past a leaf.
struct SpringBoneParticle : System::Object
{
    using Vector3 = DazazEngine::Vector3;

    DazazEngine::Transform* transform = nullptr;
    int32_t parentIndex = -1;
    float damping = 0.0f;
    float elasticity = 0.0f;
    float stiffness = 0.0f;
    float inert = 0.0f;
    float radius = 0.0f;
    float boneLength = 0.0f;
    Vector3 position{};
    Vector3 prevPosition{};
    Vector3 endOffset{};
    Vector3 initLocalPosition{};
    DazazEngine::Quaternion initLocalRotation = DazazEngine::Quaternion::identity();
    // The bone's world pose, worked out top-down once a frame: the steps
    // leave the hierarchy alone, so each walk up it would read the same.
    Vector3 worldPosition{};
    DazazEngine::Quaternion worldRotation = DazazEngine::Quaternion::identity();
    DazazEngine::Matrix4x4 localToWorld{};
    // The bone's local values as read with its pose, its position as last
    // set by the chain; kept for the rest of the frame so that each is asked
    // of the engine once.
    Vector3 localPosition{};
    DazazEngine::Quaternion localRotation = DazazEngine::Quaternion::identity();
    Vector3 localScale{1.0f, 1.0f, 1.0f};
    // Set while localToWorld waits to be worked out from the parent's pose:
    // a bone that is turned next has its matrix made anew then.
    bool localToWorldDue = false;

    static void DefineClass(ro2ded::ClassBuilder<SpringBoneParticle>& c);
};

// Makes the bones below a root sway behind the animated skeleton: Verlet
// point masses pulled back to their animated pose, kept out of colliders and
// held at their rest lengths, at a fixed step rate of at most three steps a
// frame.
struct SpringBoneChain : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    using Particles = System::Collections::Generic::List<SpringBoneParticle*>;
    using Colliders = System::Collections::Generic::List<SpringBoneCollider*>;
    using Transforms = System::Collections::Generic::List<DazazEngine::Transform*>;
    static constexpr int32_t kMaxStepsPerFrame = 3;

    DazazEngine::Transform* root = nullptr;
    float updateRate = 60.0f;
    // 0 normal, 1 with the physics step, 2 unscaled time.
    int32_t updateMode = 0;
    float damping = 0.1f;
    DazazEngine::AnimationCurve* dampingCurve = nullptr;
    float elasticity = 0.1f;
    DazazEngine::AnimationCurve* elasticityCurve = nullptr;
    float stiffness = 0.1f;
    DazazEngine::AnimationCurve* stiffnessCurve = nullptr;
    float inert = 0.0f;
    DazazEngine::AnimationCurve* inertCurve = nullptr;
    float radius = 0.0f;
    DazazEngine::AnimationCurve* radiusCurve = nullptr;
    float endLength = 0.0f;
    Vector3 endOffset{};
    Vector3 gravity{};
    Vector3 force{};
    Colliders* colliders = nullptr;
    Transforms* exclusions = nullptr;
    // 0 none, 1 the parent's X axis, 2 Y, 3 Z.
    int32_t freezeAxis = 0;
    bool distantDisable = false;
    DazazEngine::Transform* referenceObject = nullptr;
    float distanceToObject = 20.0f;
    Vector3 localGravity{};
    Vector3 objectMove{};
    Vector3 objectPrevPosition{};
    float boneTotalLength = 0.0f;
    float objectScale = 1.0f;
    float time = 0.0f;
    float weight = 1.0f;
    bool distantDisabled = false;
    Particles* particles = ro2ded::New<Particles>();

    void Start() { SetupParticles(); }
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void OnEnable() { ResetParticlesPosition(); }
    void OnDisable() { InitTransforms(); }
    void OnValidate();
    void SetWeight(float w);
    float GetWeight() { return weight; }
    // Puts every bone back to its set-up local pose before the animation.
    void InitTransforms();
    void SetupParticles();
    void ResetParticlesPosition();
    // One frame of simulation; returns the steps taken (0: the skip step ran).
    int32_t UpdateParticlesFrame(float deltaTime);
    void CheckDistance();
    bool FrozenByDistance() { return distantDisable && distantDisabled; }

    static void DefineClass(ro2ded::ClassBuilder<SpringBoneChain>& c);

private:
    void AppendParticles(DazazEngine::Transform* bone, int32_t parentIndex, float length);
    void CacheWorldPoses();
    void Integrate();
    void Constrain();
    void SkipStep();
    void ApplyToTransforms();
    float RestLength(SpringBoneParticle* p, SpringBoneParticle* parent);
};
