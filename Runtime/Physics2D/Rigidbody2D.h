#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2WorldCallbacks.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"

class PhysicsMaterial2D;
class Rigidbody2D;

// The component's body types; the solver numbers them the other way round.
enum RigidbodyType2D
{
    kRigidbodyType2DDynamic = 0,
    kRigidbodyType2DKinematic = 1,
    kRigidbodyType2DStatic = 2,
};

// The one mapping between the two numberings, either way (2 - type). A stored
// type above 2 acts as static.
inline int MapBodyType2D(int type)
{
    return type < 0 || type > 2 ? 0 : 2 - type;
}
inline b2BodyType ToSolverBodyType(RigidbodyType2D type)
{
    return static_cast<b2BodyType>(MapBodyType2D(type));
}
inline RigidbodyType2D FromSolverBodyType(b2BodyType type)
{
    return static_cast<RigidbodyType2D>(MapBodyType2D(type));
}

enum RigidbodyInterpolation2D
{
    kRigidbodyInterpolation2DNone = 0,
    kRigidbodyInterpolation2DInterpolate = 1,
    kRigidbodyInterpolation2DExtrapolate = 2,
};

struct Pose2D
{
    Vector3f position = Vector3f(0, 0, 0);
    Quaternionf rotation = Quaternionf(0, 0, 0, 1);
};

// What the 2D world reads and writes of a body around each step.
struct Rigidbody2DPoseBlock
{
    explicit Rigidbody2DPoseBlock(Rigidbody2D* owner) : interpolationNode(owner) {}

    bool simulated = true;
    int interpolation = kRigidbodyInterpolation2DNone;
    int bodyType = kRigidbodyType2DDynamic;
    b2Body* body = nullptr;
    Pose2D beforeStep;
    Pose2D afterStep;
    Pose2D lastWritten;
    bool hasInterpolationPose = false;
    // Set while physics itself moves the Transform.
    bool writingTransform = false;
    bool hasMoveVelocity = false;
    Vector2f moveVelocity = Vector2f(0, 0);
    bool hasMoveAngularVelocity = false;
    float moveAngularVelocity = 0;
    ListNode<Rigidbody2D> interpolationNode;
};

// The 2D rigid body as far as the world and the colliders need it: its solver
// body (created while its game object is active), its body type, simulation
// and interpolation switches, drags, gravity scale and automatic mass. Its
// solver body's user data is its b2BodyOwner, through which the solver's mass
// update reads the mass rules.
class Rigidbody2D : public Dazaz::Component, public b2BodyOwner
{
    REGISTER_CLASS(Rigidbody2D, Dazaz::Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void CleanupBeforeDestroy() override;

    b2Body* GetBody() const { return m_Pose.body; }
    Rigidbody2DPoseBlock& GetPoseBlock() { return m_Pose; }
    const Rigidbody2DPoseBlock& GetPoseBlock() const { return m_Pose; }
    ListNode<Rigidbody2D>& GetDepthNode() { return m_DepthNode; }

    RigidbodyType2D GetBodyType() const { return static_cast<RigidbodyType2D>(m_Pose.bodyType); }
    void SetBodyType(RigidbodyType2D type);
    bool GetSimulated() const { return m_Pose.simulated; }
    int GetInterpolation() const { return m_Pose.interpolation; }
    void SetInterpolation(int mode);
    bool GetUseFullKinematicContacts() const { return m_UseFullKinematicContacts; }
    void SetUseFullKinematicContacts(bool value) { m_UseFullKinematicContacts = value; }
    float GetLinearDrag() const { return m_LinearDrag; }
    float GetAngularDrag() const { return m_AngularDrag; }
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material) { m_Material = material; }
    void SetUseAutoMass(bool value);
    void SetMass(float mass);

    // A solver body exists and its awake flag is clear.
    bool IsSleeping() const { return m_Pose.body != nullptr && !m_Pose.body->IsAwake(); }
    // Wakes the solver body (a static body is put to sleep instead).
    void WakeUp();
    // Linear velocity as the world reports it: (0, 0) without a solver body
    // or for a static body, the saved move velocity while one is pending.
    Vector2f GetReportedVelocity() const;
    // Angular velocity in radians per second by the same rules.
    float GetReportedAngularVelocity() const;

    // b2BodyOwner
    bool GetUseAutoMass() const override { return m_UseAutoMass; }
    float32 GetMass() const override { return m_Mass; }
    void SetAutoMass(float32 mass) override { m_Mass = mass; }
    bool GetCenterOfMassOverride(b2Vec2*) const override { return false; }
    bool GetInertiaOverride(float32*) const override { return false; }
    void UpdateConstraints(bool) override {}

private:
    void CreateBody();
    void DestroyBody();
    // Colliders of the game object and its children build their fixtures
    // again (onto this body, or past it when ignored is this body).
    void RecreateColliderShapes(Rigidbody2D* ignored);
    void OnTransformChangedMessage(int changeMask);

    Rigidbody2DPoseBlock m_Pose;
    ListNode<Rigidbody2D> m_DepthNode;
    PPtr<PhysicsMaterial2D> m_Material;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    bool m_UseAutoMass;
    bool m_UseFullKinematicContacts;
};
