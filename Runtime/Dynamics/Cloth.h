/*
 * Ties a skinned mesh to a PxCloth: settings, particle limits and collider lists sit in one group
 * of members, the runtime state of the kit cloth in a second. Setters change the first group,
 * while the kit object comes and goes through CreateKitCloth and ReleaseKitCloth. The cloth module
 * passes the skinned buffers in through SetSkinnedInput, steps the scene and then calls
 * ReadBackSimulation, possibly on a job thread. It takes the world bounds only after that job has
 * finished.
 */
#pragma once

#include <cfloat>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

class CapsuleCollider;
class SkinnedMeshRenderer;
class SphereCollider;
namespace physx
{
// Declared only, as this header needs nothing but pointers to them; code that calls into the kit
// must include its headers itself.
class PxCloth;
class PxScene;
} // namespace physx

// The limits of one particle: how far it may leave its skinned position and
// how far behind the skinned surface it must stay (largest float: none).
struct ClothConstrainCoefficients
{
    float maxDistance = FLT_MAX;
    float collisionSphereDistance = FLT_MAX;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    static const char* GetTypeString() { return "ClothConstrainCoefficients"; }
};
// Two 4-byte floats give 8 bytes, and the member functions add nothing. Another field or a virtual
// function would stop the build here instead of shifting every element of an array shared with
// managed code.
static_assert(sizeof(ClothConstrainCoefficients) == 8, "the managed ClothSkinningCoefficient layout");

struct ClothSphereColliderPair
{
    PPtr<SphereCollider> first;
    PPtr<SphereCollider> second;
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    // The reported type name is "pair", not the name of the struct, so renaming the struct leaves
    // it unchanged.
    static const char* GetTypeString() { return "pair"; }
};

namespace Dazaz
{
// Turns the mesh of the SkinnedMeshRenderer on its game object into a kit
// cloth in the cloth module's scene. The skinned pose drives the particles
// through motion and separation constraints; the simulated positions and
// normals are written back into the renderer's skinning output.
class Cloth : public Behaviour
{
    REGISTER_CLASS(Cloth, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    Cloth(MemoryLabel label, ObjectCreationMode mode);
    ~Cloth() override;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void OnGameObjectDestroying() override;
    void SetEnabled(bool enabled) override;
    void LateUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Settings: stored (clamped) always, handed to a live kit cloth.
    float GetStretchingStiffness() const { return m_StretchingStiffness; }
    void SetStretchingStiffness(float value);
    float GetBendingStiffness() const { return m_BendingStiffness; }
    void SetBendingStiffness(float value);
    void SetUseTethers(bool value);
    bool GetUseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool value);
    float GetDamping() const { return m_Damping; }
    void SetDamping(float value);
    float GetWorldAccelerationScale() const { return m_WorldAccelerationScale; }
    void SetWorldAccelerationScale(float value);
    float GetFriction() const { return m_Friction; }
    void SetFriction(float value);
    float GetCollisionMassScale() const { return m_CollisionMassScale; }
    void SetCollisionMassScale(float value);
    bool GetUseContinuousCollision() const { return m_UseContinuousCollision; }
    void SetUseContinuousCollision(bool value);
    bool GetUseVirtualParticles() const { return m_UseVirtualParticles; }
    void SetUseVirtualParticles(bool value);
    float GetSolverFrequency() const { return m_SolverFrequency; }
    void SetSolverFrequency(float value);
    float GetSleepThreshold() const { return m_SleepThreshold; }
    void SetSleepThreshold(float value);
    // Applied by the next late update.
    const Vector3f& GetExternalAcceleration() const { return m_ExternalAcceleration; }
    void SetExternalAcceleration(const Vector3f& value);
    const Vector3f& GetRandomAcceleration() const { return m_RandomAcceleration; }
    void SetRandomAcceleration(const Vector3f& value);
    float GetWorldVelocityScale() const { return m_WorldVelocityScale; }
    void SetWorldVelocityScale(float value);

    // Read-only, so the entries change through SetCoefficients. That call takes no length: its
    // array must hold at least as many entries as this one has now.
    const dynamic_array<ClothConstrainCoefficients>& GetCoefficients() const { return m_Coefficients; }
    // Copies exactly the current coefficient count; the caller checks it.
    void SetCoefficients(const ClothConstrainCoefficients* coefficients);
    // Both collider lists are handed out for direct editing. The accessors do nothing else, so an
    // edit made through them does not by itself reach a live kit cloth.
    dynamic_array<PPtr<CapsuleCollider>>& GetCapsuleColliders() { return m_CapsuleColliders; }
    dynamic_array<ClothSphereColliderPair>& GetSphereColliders() { return m_SphereColliders; }
    const dynamic_array<Vector3f>& GetParticlePositions() const { return m_Positions; }
    const dynamic_array<Vector3f>& GetParticleNormals() const { return m_Normals; }

    void SetEnabledFading(bool enabled, float seconds);
    void ClearTransformMotion();
    void UpdateColliders();
    void CreateKitCloth();
    void ReleaseKitCloth();
    void ApplySettings();
    bool CheckMeshChanged(SkinnedMeshRenderer& renderer);
    void UpdateCollisionSpheres();
    void SetSkinnedInput(void* vertices, void* normals, int stride);
    // Reached in two ways: from the simulation job, once the scene's results are fetched, and
    // directly from the module's SetSkinnedInput when an immediate read back is asked for. The
    // code must therefore be fit to run on a job thread.
    void ReadBackSimulation();

    // Null while no kit cloth exists; callers test this first, as FinishClothSimulation does
    // before it uses the bounds.
    physx::PxCloth* GetKitCloth() const { return m_KitCloth; }
    UInt32 GetParticleCount() const { return m_ParticleCount; }
    // In world space; FinishClothSimulation converts it to the renderer's local space after
    // waiting for the job.
    const AABB& GetWorldBounds() const { return m_WorldBounds; }
    float GetBlend() const { return m_Blend; }
    const dynamic_array<Vector4f>& GetCollisionSpheres() const { return m_CollisionSpheres; }
    // The sphere pairs handed to the kit as capsules.
    const dynamic_array<std::pair<UInt32, UInt32>>& GetCapsulePairs() const { return m_CapsulePairs; }

private:
    SkinnedMeshRenderer* GetRenderer() const;
    void ComputeNormals();
    void UpdateSleepCount(bool sleep);
    void ReleaseKitObjects();
    void ReadWorldBounds();

    // The settings have no initialisers here, unlike the runtime state further down. A new float
    // or bool in this group is indeterminate until the constructor, Reset or loading gives it a
    // value.
    float m_StretchingStiffness;
    float m_BendingStiffness;
    bool m_UseTethers;
    bool m_UseGravity;
    float m_Damping;
    Vector3f m_ExternalAcceleration;
    Vector3f m_RandomAcceleration;
    float m_WorldVelocityScale;
    float m_WorldAccelerationScale;
    float m_Friction;
    float m_CollisionMassScale;
    bool m_UseContinuousCollision;
    bool m_UseVirtualParticles;
    float m_SolverFrequency;
    float m_SleepThreshold;
    dynamic_array<ClothConstrainCoefficients> m_Coefficients;
    dynamic_array<PPtr<CapsuleCollider>> m_CapsuleColliders;
    dynamic_array<ClothSphereColliderPair> m_SphereColliders;

    // A raw pointer, so destroying the component frees nothing by itself. The kit cloth's userData
    // leads back to this component, which must not go away while the kit cloth is still in the
    // scene.
    physx::PxCloth* m_KitCloth = nullptr;
    // Dependable only while a cloth lives in the scene: the simulation job releases a scene that
    // holds none.
    physx::PxScene* m_ClothScene = nullptr;
    // Kept as an ID, so a comparison with the current mesh never has to follow a pointer to one
    // that was destroyed.
    InstanceID m_Mesh = kInstanceIDNone;
    UInt32 m_ParticleCount = 0;
    UInt32 m_MeshVertexCount = 0;
    // 16-bit entries reach particles 0 to 65535, which caps what this map can address.
    dynamic_array<UInt16> m_VertexToParticle;
    dynamic_array<UInt16> m_Triangles;
    dynamic_array<Vector3f> m_Positions;
    dynamic_array<Vector3f> m_Normals;
    dynamic_array<InstanceID> m_SphereIDs;
    dynamic_array<Vector4f> m_CollisionSpheres;
    // The kit describes a cloth capsule by the indices of two spheres, so reordering the spheres
    // would change what these pairs join.
    dynamic_array<std::pair<UInt32, UInt32>> m_CapsulePairs;
    UInt32 m_LiveCapsuleColliders = 0;
    AABB m_WorldBounds;
    // Byte pointers, so that the stride counts bytes: with a stride of 32, vertex 2 starts at byte
    // 64.
    UInt8* m_OutVertices = nullptr;
    UInt8* m_OutNormals = nullptr;
    int m_OutStride = 0;
    // Starts at 0 while the target is 1, so a new component begins away from its target instead of
    // on it.
    float m_Blend = 0.0f;
    float m_BlendTarget = 1.0f;
    float m_FadeTime = 0.1f;
    int m_SleepCount = 0;
    bool m_SleptByComponent = false;
    bool m_WakeRequested = false;
    // Starts true because no earlier position exists yet from which a motion could be measured.
    bool m_Teleport = true;
    bool m_HasFixedParticles = false;
    Vector3f m_LastPosition;
    BehaviourListNode m_LateUpdateNode;
};
} // namespace Dazaz
