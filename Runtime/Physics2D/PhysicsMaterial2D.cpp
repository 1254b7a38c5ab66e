/*
 * Clamps a material's friction and bounciness, and puts 2D fixed-step behaviours on and off the
 * fixed-update list. The setters clamp at once, while Transfer reads loaded values as they are and
 * leaves CheckConsistency to bring them into range. The behaviour base stores no data of its own:
 * it owns one list node and links that node in and out.
 */
#include "Runtime/Physics2D/PhysicsMaterial2D.h"

#include <algorithm>

IMPLEMENT_REGISTER_CLASS(PhysicsMaterial2D, 62, 0);
IMPLEMENT_REGISTER_CLASS(PhysicsUpdateBehaviour2D, 246, kClassAbstract);

namespace
{
// For example, -1 gives 0, 0.4 stays 0.4, and both 250000 and infinity give 100000.
float ClampMaterialValue(float value)
{
    // NaN fails both tests and is kept out as 0.
    return value > 0 ? std::min(value, PhysicsMaterial2D::kMaxValue) : 0.0f;
}
} // namespace

PhysicsMaterial2D::PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_Friction(0.4f), m_Bounciness(0.0f)
{
}

PhysicsMaterial2D::~PhysicsMaterial2D() = default;

void PhysicsMaterial2D::Reset()
{
    Super::Reset();
    m_Friction = 0.4f;
    m_Bounciness = 0.0f;
}

void PhysicsMaterial2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Friction = ClampMaterialValue(m_Friction);
    m_Bounciness = ClampMaterialValue(m_Bounciness);
}

void PhysicsMaterial2D::SetFriction(float friction)
{
    m_Friction = ClampMaterialValue(friction);
}

void PhysicsMaterial2D::SetBounciness(float bounciness)
{
    m_Bounciness = ClampMaterialValue(bounciness);
}

template <class TransferFunction> void PhysicsMaterial2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Friction, "friction");
    transfer.Transfer(m_Bounciness, "bounciness");
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsMaterial2D)

PhysicsUpdateBehaviour2D::PhysicsUpdateBehaviour2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_FixedUpdateNode(this)
{
}

PhysicsUpdateBehaviour2D::~PhysicsUpdateBehaviour2D() = default;

// RemoveFromManager must be given this same node, since the node is what ties the object to its
// place in the list.
void PhysicsUpdateBehaviour2D::AddToManager()
{
    GetFixedBehaviourManager().AddBehaviour(m_FixedUpdateNode, -1);
}

void PhysicsUpdateBehaviour2D::RemoveFromManager()
{
    GetFixedBehaviourManager().RemoveBehaviour(m_FixedUpdateNode);
}

template <class TransferFunction> void PhysicsUpdateBehaviour2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(PhysicsUpdateBehaviour2D)
