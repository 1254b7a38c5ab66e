#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Vector2f.h"

class b2Body;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

// Every joint setting is clamped; a NaN from a script counts as 0, brought
// into the range, so it never reaches the solver.
inline float ClampJoint2D(float value, float lower, float upper)
{
    if (value != value)
        value = 0.0f;
    return value < lower ? lower : (value > upper ? upper : value);
}

// Ties the Rigidbody2D of its game object to a connected Rigidbody2D (or the
// world's ground body) through one solver joint. The solver joint exists only
// while the component is enabled on an active game object, is rebuilt from
// the fields whenever a field that the solver cannot take in place changes,
// and breaks the component when its reaction passes a finite break force or
// break torque. Each concrete class builds its own solver joint definition.
class Joint2D : public Behaviour
{
    REGISTER_CLASS(Joint2D, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMinStep = 0.0001f;

    Joint2D(MemoryLabel label, ObjectCreationMode mode);
    ~Joint2D() override;

    // Older data named the collision flag for the connected bodies.
    static void InitializeClass();
    static void CleanupClass() {}

    void Reset() override;
    void CheckConsistency() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Deactivate(DeactivateOperation operation) override;
    void CleanupBeforeDestroy() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    virtual void CreateJoint() = 0;
    // reset drops what a class caches across recreations (reference angles).
    virtual void DestroyJoint(bool resetCachedState);
    virtual bool UsesReversedBodyOrder() const { return false; }
    virtual bool CanConnectBody() const { return true; }

    void RecreateJoint(bool resetCachedState);

    Rigidbody2D* GetConnectedBody() const;
    void SetConnectedBody(InstanceID id);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);
    Vector2f GetReactionForce(float timeStep) const;
    float GetReactionTorque(float timeStep) const;

    b2Joint* GetSolverJoint() const { return m_Joint; }
    // The own game object's Rigidbody2D's solver body (created when missing);
    // null without a Rigidbody2D.
    b2Body* GetOwnSolverBody() const;
    // The connected body's solver body, or the ground body without one.
    b2Body* GetConnectedSolverBody() const;
    ListNode<Joint2D>& GetBreakNode() { return m_BreakNode; }
    // Front of the manager's break list unless both thresholds are infinite.
    void UpdateBreakRegistration();

protected:
    // The common guard of every creation: the own game object is active and
    // so is the connected body's, when one is named.
    bool CanCreate() const;
    // The tail of every creation: picks the bodies, builds the solver joint,
    // wakes both bodies and registers for breaking.
    void CreateSolverJoint(b2JointDef& def);

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_EnableCollision;
    float m_BreakForce;
    float m_BreakTorque;

private:
    InstanceID m_LastConnectedBody = kInstanceIDNone;
    b2Joint* m_Joint = nullptr;
    ListNode<Joint2D> m_BreakNode;
    bool m_WarnedNoBody = false;
};

// A joint with an anchor on each body; the connected anchor can follow the
// anchor's world point at every creation.
class AnchoredJoint2D : public Joint2D
{
    REGISTER_CLASS(AnchoredJoint2D, Joint2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode);
    ~AnchoredJoint2D() override;

    void Reset() override;
    void CheckConsistency() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector2f& anchor);
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector2f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool value);

    // The local anchors of both bodies (scaled); auto-configures the
    // connected anchor when asked.
    void ComputeLocalAnchors(Vector2f& localAnchorA, Vector2f& localAnchorB);
    float GetAnchorDistance(const Vector2f& localAnchorA, const Vector2f& localAnchorB) const;

protected:
    Vector2f ConnectedScale() const;
    // Non-finite anchors become (0, 0).
    void CheckAnchors();

    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
    bool m_AutoConfigureConnectedAnchor;
};
