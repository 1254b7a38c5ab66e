/*
 * Pushes four stored vectors into the Rigidbody of the same game object on every fixed update.
 * AddToManager and RemoveFromManager enter and withdraw the member node that brings the
 * FixedUpdate calls. The vectors are stored as read and repaired in CheckConsistency, so
 * FixedUpdate passes them on without testing them again.
 */
#include "Runtime/Dynamics/ConstantForce.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/PhysicsSerialize.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"

IMPLEMENT_REGISTER_CLASS(ConstantForce, 75, 0);

ConstantForce::ConstantForce(MemoryLabel label, ObjectCreationMode mode)
    : Super(label, mode), m_Force(0, 0, 0), m_RelativeForce(0, 0, 0), m_Torque(0, 0, 0), m_RelativeTorque(0, 0, 0),
      m_FixedUpdateNode(this)
{
}

ConstantForce::~ConstantForce() {}

template <class TransferFunction> void ConstantForce::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(AsStored(m_Force), "m_Force");
    transfer.Transfer(AsStored(m_RelativeForce), "m_RelativeForce");
    transfer.Transfer(AsStored(m_Torque), "m_Torque");
    transfer.Transfer(AsStored(m_RelativeTorque), "m_RelativeTorque");
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce)

void ConstantForce::Reset()
{
    Super::Reset();
    // The chained assignment runs from the right, so the four vectors end up equal to the one zero
    // built here.
    m_Force = m_RelativeForce = m_Torque = m_RelativeTorque = Vector3f(0, 0, 0);
}

// Vectors read from a file that are not numbers would reach the kit every
// step: each takes zero.
void ConstantForce::CheckConsistency()
{
    Super::CheckConsistency();
    const StoredValueSite site(*this);
    const float zero[3] = {0, 0, 0};
    const StoredValueContract finite = StoredValueContract::Finite();
    // The check gets the address of x and a count of 3, so it relies on x, y and z lying next to
    // each other as floats in Vector3f.
    StoredValueCheck::CheckComponents(site, "m_Force", &m_Force.x, 3, finite, zero);
    StoredValueCheck::CheckComponents(site, "m_RelativeForce", &m_RelativeForce.x, 3, finite, zero);
    StoredValueCheck::CheckComponents(site, "m_Torque", &m_Torque.x, 3, finite, zero);
    StoredValueCheck::CheckComponents(site, "m_RelativeTorque", &m_RelativeTorque.x, 3, finite, zero);
}

void ConstantForce::FixedUpdate()
{
    Rigidbody* body = GetGameObject().QueryComponent<Rigidbody>();
    // The body is looked up anew on each step, so one added later is picked up by the next step.
    // Until then every step reports the error and applies nothing.
    if (body == nullptr)
    {
        ErrorString("ConstantForce requires a Rigidbody component, but non is present.", GetInstanceID());
        return;
    }
    // The body ignores zero vectors, kinematic bodies and bodies outside the scene.
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    body->AddTorque(m_Torque, 0);
    body->AddRelativeTorque(m_RelativeTorque, 0);
}

void ConstantForce::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void ConstantForce::RemoveFromManager()
{
    // This must be the node that AddToManager entered, since the node is what identifies the
    // registration.
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}
