#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/serialize/ObjectSerialize.h"

// The friction and bounciness that colliders read when they build their
// fixtures; a later change reaches only fixtures built after it.
class PhysicsMaterial2D : public NamedObject
{
    REGISTER_CLASS(PhysicsMaterial2D, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr float kMaxValue = 100000.0f;

    PhysicsMaterial2D(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsMaterial2D() override;

    void Reset() override;
    void CheckConsistency() override;

    float GetFriction() const { return m_Friction; }
    // Clamped to [0, 100000].
    void SetFriction(float friction);
    float GetBounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness);

private:
    float m_Friction;
    float m_Bounciness;
};

// The base of 2D behaviours that act once per fixed step: on the fixed-update
// behaviour list (execution order -1) while added to their manager.
class PhysicsUpdateBehaviour2D : public Behaviour
{
    REGISTER_CLASS(PhysicsUpdateBehaviour2D, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    PhysicsUpdateBehaviour2D(MemoryLabel label, ObjectCreationMode mode);
    ~PhysicsUpdateBehaviour2D() override;

    void AddToManager() override;
    void RemoveFromManager() override;
    bool IsOnFixedUpdateList() const { return m_FixedUpdateNode.IsLinked(); }

private:
    BehaviourListNode m_FixedUpdateNode;
};
