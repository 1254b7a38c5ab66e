#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Physics2D/Physics2DQueries.h"
#include "Runtime/Physics2D/Physics2DRecords.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2WorldCallbacks.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"

class b2Joint;
class Collider2D;
class Joint2D;
struct RootMotionData;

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

enum RigidbodySleepMode2D
{
    kRigidbodySleepNever = 0,
    kRigidbodySleepStartAwake = 1,
    kRigidbodySleepStartAsleep = 2,
};

enum RigidbodyConstraints2D
{
    kFreezePositionX2D = 1,
    kFreezePositionY2D = 2,
    kFreezeRotation2D = 4,
};

// The component that makes a game object a body of the 2D world: it owns the
// solver body (while its game object is active), copies its settings onto it,
// keeps it and the Transform in step and carries out the script-facing body
// operations. Its solver body's user data is its b2BodyOwner, through which
// the solver's mass update reads the mass rules.
class Rigidbody2D : public Dazaz::Component, public b2BodyOwner
{
    REGISTER_CLASS(Rigidbody2D, Dazaz::Component);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMinMass = 0.0001f;
    static constexpr float kMaxValue = 1000000.0f;
    // Forces, torques and the speeds impulses give are held within this: far
    // beyond it the step's squared speeds overflow and the body is reset.
    static constexpr float kMaxForce = 1e12f;

    Rigidbody2D(MemoryLabel label, ObjectCreationMode mode);
    ~Rigidbody2D() override;

    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void CleanupBeforeDestroy() override;

    b2Body* GetBody() const { return m_Pose.body; }
    Rigidbody2DPoseBlock& GetPoseBlock() { return m_Pose; }
    const Rigidbody2DPoseBlock& GetPoseBlock() const { return m_Pose; }
    ListNode<Rigidbody2D>& GetDepthNode() { return m_DepthNode; }

    // Creates the solver body when there is none (also for joints that need
    // both of their bodies).
    void CreateBody();
    // The Rigidbody2D a collider on go sits on: go's own or the nearest
    // ancestor's, of an active game object and not ignored.
    static Rigidbody2D* FindAttachedRigidbody(GameObject& go, const Rigidbody2D* ignored);

    RigidbodyType2D GetBodyType() const { return static_cast<RigidbodyType2D>(m_Pose.bodyType); }
    // Loading forces the work even for an unchanged type.
    void SetBodyType(RigidbodyType2D type, bool force = false);
    bool GetSimulated() const { return m_Pose.simulated; }
    void SetSimulated(bool simulated, bool reset = true);
    int GetInterpolation() const { return m_Pose.interpolation; }
    void SetInterpolation(int mode);
    bool GetUseFullKinematicContacts() const { return m_UseFullKinematicContacts; }
    void SetUseFullKinematicContacts(bool value);
    float GetLinearDrag() const { return m_LinearDrag; }
    void SetLinearDrag(float drag);
    float GetAngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    float GetGravityScale() const { return m_GravityScale; }
    void SetGravityScale(float scale);
    PPtr<PhysicsMaterial2D> GetMaterial() const { return m_Material; }
    void SetMaterial(PPtr<PhysicsMaterial2D> material);
    void SetUseAutoMass(bool value);
    void SetMass(float mass);
    Vector2f GetCenterOfMass() const;
    void SetCenterOfMass(const Vector2f& center);
    Vector2f GetWorldCenterOfMass() const;
    float GetInertia() const;
    void SetInertia(float inertia);
    int GetConstraints() const { return m_Constraints; }
    void SetConstraints(int constraints);
    bool GetFreezeRotation() const { return (m_Constraints & kFreezeRotation2D) != 0; }
    void SetFreezeRotation(bool freeze);
    int GetSleepMode() const { return m_SleepingMode; }
    void SetSleepMode(int mode);
    int GetCollisionDetection() const { return m_CollisionDetection; }
    void SetCollisionDetection(int mode);
    b2Joint* GetFreezeJoint(int axis) const { return axis == 0 ? m_FreezeJointX : m_FreezeJointY; }

    // A solver body exists and its awake flag is clear.
    bool IsSleeping() const { return m_Pose.body != nullptr && !m_Pose.body->IsAwake(); }
    bool IsAwake() const { return !IsSleeping(); }
    void SetSleeping(bool sleeping);
    // Wakes the solver body (a static body is put to sleep instead).
    void WakeUp();
    // Linear velocity as the world reports it: (0, 0) without a solver body
    // or for a static body, the saved move velocity while one is pending.
    Vector2f GetReportedVelocity() const;
    // Angular velocity in radians per second by the same rules.
    float GetReportedAngularVelocity() const;

    // Position, rotation (degrees) and velocities (degrees per second).
    Vector2f GetPosition() const;
    void SetPosition(const Vector2f& position);
    float GetRotation() const;
    void SetRotation(float degrees);
    Vector2f GetVelocity() const { return GetReportedVelocity(); }
    void SetVelocity(const Vector2f& velocity);
    float GetAngularVelocity() const { return GetReportedAngularVelocity() * 57.29578f; }
    void SetAngularVelocity(float degrees);
    // Reach the target in one fixed step; the old velocity comes back after it.
    void MovePosition(const Vector2f& position);
    void MoveRotation(float degrees);
    void RestoreMovePosition();
    void RestoreMoveRotation();

    // Mode 0 is a force, any other value an impulse.
    void AddForce(const Vector2f& force, int mode = 0);
    void AddRelativeForce(const Vector2f& force, int mode = 0);
    void AddForceAtPosition(const Vector2f& force, const Vector2f& point, int mode = 0);
    void AddTorque(float torque, int mode = 0);

    Vector2f GetPoint(const Vector2f& world) const;
    Vector2f GetRelativePoint(const Vector2f& local) const;
    Vector2f GetVector(const Vector2f& world) const;
    Vector2f GetRelativeVector(const Vector2f& local) const;
    Vector2f GetPointVelocity(const Vector2f& world) const;
    Vector2f GetRelativePointVelocity(const Vector2f& local) const;

    // The colliders with fixtures on the solver body, each once, by address.
    void GetAttachedColliders(dynamic_array<Collider2D*>& colliders) const;
    int GetAttachedColliderCount() const;
    bool IsTouching(Collider2D& other) const;
    bool IsTouching(Collider2D& other, const ContactFilter2D& filter) const;
    bool IsTouching(const ContactFilter2D& filter) const;
    bool IsTouchingLayers(int layerMask) const;
    bool OverlapPoint(const Vector2f& point) const;
    int OverlapCollider(const ContactFilter2D& filter, Collider2DList& results) const;
    // Every attached collider swept along direction, this body's shapes
    // skipped; hits sorted by fraction, at most capacity copied out.
    int Cast(const Vector2f& direction, RaycastHit2DRecord* results, int capacity, float distance) const;
    int Cast(const Vector2f& direction, const ContactFilter2D& filter, RaycastHit2DRecord* results, int capacity,
             float distance) const;

    // b2BodyOwner
    bool GetUseAutoMass() const override { return m_UseAutoMass; }
    float32 GetMass() const override { return m_Mass; }
    void SetAutoMass(float32 mass) override { m_Mass = mass; }
    bool GetCenterOfMassOverride(b2Vec2* localCenter) const override;
    bool GetInertiaOverride(float32* inertia) const override;
    void UpdateConstraints(bool destroyOnly) override;

private:
    // operation: the deactivation that destroys it, -1 for none.
    void DestroyBody(int operation = -1);
    void ResetPoses();
    // The joint components whose solver joints end at this body.
    void CollectAttachedJoints(dynamic_array<Joint2D*>& joints) const;
    // Colliders of the game object and its children build their fixtures
    // again (onto this body, or past it when ignored is this body).
    void RecreateColliderShapes(Rigidbody2D* ignored);
    void RefreshColliderFiltering();
    void ApplyForce(const b2Vec2& force, int mode);
    void ApplyTorque(float torque, int mode);
    int CastColliders(const Vector2f& direction, const ContactFilter2D* filter, RaycastHit2DRecord* results,
                      int capacity, float distance) const;
    void OnTransformChangedMessage(int changeMask);
    void OnLayersChangedMessage();
    void OnAnimatorMoveBuiltin(RootMotionData& motion);

    Rigidbody2DPoseBlock m_Pose;
    ListNode<Rigidbody2D> m_DepthNode;
    PPtr<PhysicsMaterial2D> m_Material;
    float m_Mass;
    float m_LinearDrag;
    float m_AngularDrag;
    float m_GravityScale;
    int m_SleepingMode;
    int m_CollisionDetection;
    int m_Constraints;
    bool m_UseAutoMass;
    bool m_UseFullKinematicContacts;
    b2Joint* m_FreezeJointX = nullptr;
    b2Joint* m_FreezeJointY = nullptr;
    Vector2f m_CenterOfMassOverride = Vector2f(0, 0);
    bool m_HasCenterOfMassOverride = false;
    float m_InertiaOverride = 1.0f;
    bool m_HasInertiaOverride = false;
};
