#pragma once

#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/math/Vector2f.h"

// Pushes the Rigidbody2D of its game object every fixed step with a world
// force, a force in the body's frame and a torque in degrees.
class ConstantForce2D : public PhysicsUpdateBehaviour2D
{
    REGISTER_CLASS(ConstantForce2D, PhysicsUpdateBehaviour2D);
    DECLARE_OBJECT_SERIALIZE()

public:
    ConstantForce2D(MemoryLabel label, ObjectCreationMode mode);
    ~ConstantForce2D() override;

    void Reset() override;
    void CheckConsistency() override;
    void FixedUpdate() override;

    const Vector2f& GetForce() const { return m_Force; }
    void SetForce(const Vector2f& force) { m_Force = force; }
    const Vector2f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector2f& force) { m_RelativeForce = force; }
    float GetTorque() const { return m_Torque; }
    void SetTorque(float torque) { m_Torque = torque; }

private:
    Vector2f m_Force;
    Vector2f m_RelativeForce;
    float m_Torque;
};
