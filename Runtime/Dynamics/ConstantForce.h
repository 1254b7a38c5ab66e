#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/math/Vector3f.h"

// Pushes the Rigidbody of its game object every fixed step with a world
// force, a body-space force, a world torque and a body-space torque.
class ConstantForce : public Behaviour
{
    REGISTER_CLASS(ConstantForce, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    ConstantForce(MemoryLabel label, ObjectCreationMode mode);
    ~ConstantForce() override;

    void Reset() override;
    void CheckConsistency() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Read and written as they stand; the next fixed step applies them.
    Vector3f& GetForce() { return m_Force; }
    Vector3f& GetRelativeForce() { return m_RelativeForce; }
    Vector3f& GetTorque() { return m_Torque; }
    Vector3f& GetRelativeTorque() { return m_RelativeTorque; }

private:
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;
    BehaviourListNode m_FixedUpdateNode;
};
