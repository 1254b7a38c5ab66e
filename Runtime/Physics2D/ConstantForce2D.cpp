/*
 * Applies two stored forces and a torque to the rigid body on the same game object at each
 * FixedUpdate. The body is looked up every time and nothing is cached, so a changed value, or a
 * body added or removed, counts from the next step.
 */
#include "Runtime/Physics2D/ConstantForce2D.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Physics2DUtility.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(ConstantForce2D, 247, kClassSealed);

ConstantForce2D::ConstantForce2D(MemoryLabel label, ObjectCreationMode mode)
    : PhysicsUpdateBehaviour2D(label, mode), m_Force(0, 0), m_RelativeForce(0, 0), m_Torque(0)
{
}

ConstantForce2D::~ConstantForce2D() = default;

void ConstantForce2D::Reset()
{
    Super::Reset();
    m_Force = Vector2f(0, 0);
    m_RelativeForce = Vector2f(0, 0);
    m_Torque = 0;
}

// One non-finite component clears its whole vector: (NaN, 5) becomes (0, 0), while the other
// fields keep their values.
void ConstantForce2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsFinite2D(m_Force))
        m_Force = Vector2f(0, 0);
    if (!IsFinite2D(m_RelativeForce))
        m_RelativeForce = Vector2f(0, 0);
    if (!std::isfinite(m_Torque))
        m_Torque = 0;
}

void ConstantForce2D::FixedUpdate()
{
    GameObject* go = GetGameObjectPtr();
    Rigidbody2D* body = go != nullptr ? go->QueryComponent<Rigidbody2D>() : nullptr;
    if (body == nullptr)
        return;
    body->AddForce(m_Force, 0);
    body->AddRelativeForce(m_RelativeForce, 0);
    // The stored torque is in degrees and is scaled by pi / 180 first: 90 becomes about 1.5708.
    body->AddTorque(m_Torque * 0.017453292f, 0);
}

template <class TransferFunction> void ConstantForce2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(AsStored2D(m_Force), "m_Force", 0x200000);
    transfer.Transfer(AsStored2D(m_RelativeForce), "m_RelativeForce", 0x200000);
    transfer.Transfer(m_Torque, "m_Torque");
}

IMPLEMENT_OBJECT_SERIALIZE(ConstantForce2D)
