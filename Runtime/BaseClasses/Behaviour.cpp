/*
 * Keeps each behaviour's membership in its update managers in step with its active state and
 * enabled flag, and owns the three global managers. Waking and enabling go through
 * UpdateManagerRegistration, while deactivation and destruction leave directly. m_IsAdded records
 * the membership, so AddToManager and RemoveFromManager are called in strict alternation.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/core/memory/MemorySystem.h"

IMPLEMENT_REGISTER_CLASS(Behaviour, 8, kClassAbstract);

namespace
{
// Stored as a byte that the editor shows as a check box.
constexpr UInt32 kEnabledMetaFlags = 0x101;

BehaviourManager* gBehaviourManager = nullptr;
FixedBehaviourManager* gFixedBehaviourManager = nullptr;
LateBehaviourManager* gLateBehaviourManager = nullptr;
} // namespace

// The three getters dereference without a test, so they may be used only between InitializeClass
// and CleanupClass.
BehaviourManager& GetBehaviourManager()
{
    return *gBehaviourManager;
}

FixedBehaviourManager& GetFixedBehaviourManager()
{
    return *gFixedBehaviourManager;
}

LateBehaviourManager& GetLateBehaviourManager()
{
    return *gLateBehaviourManager;
}

Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode)
    : Dazaz::Component(label, mode), m_Enabled(1), m_IsAdded(false)
{
}

Behaviour::~Behaviour() {}

void Behaviour::InitializeClass()
{
    // Class set-up may run again without a clean-up between: the managers
    // (and the behaviours they hold) are kept.
    if (gBehaviourManager == nullptr)
        gBehaviourManager = RequireAllocation(NewWithLabel<BehaviourManager>(kMemManager), "the BehaviourManager");
    if (gFixedBehaviourManager == nullptr)
        gFixedBehaviourManager =
            RequireAllocation(NewWithLabel<FixedBehaviourManager>(kMemManager), "the FixedBehaviourManager");
    if (gLateBehaviourManager == nullptr)
        gLateBehaviourManager =
            RequireAllocation(NewWithLabel<LateBehaviourManager>(kMemManager), "the LateBehaviourManager");
}

void Behaviour::CleanupClass()
{
    DeleteWithLabel(gBehaviourManager, kMemManager);
    DeleteWithLabel(gFixedBehaviourManager, kMemManager);
    DeleteWithLabel(gLateBehaviourManager, kMemManager);
    // Null pointers let a later InitializeClass create fresh managers.
    gBehaviourManager = nullptr;
    gFixedBehaviourManager = nullptr;
    gLateBehaviourManager = nullptr;
}

void Behaviour::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UpdateManagerRegistration(IsActive());
}

void Behaviour::CleanupBeforeDestroy()
{
    // Done here rather than in the destructor, where a virtual call would no longer reach the
    // derived class's RemoveFromManager. Nothing happens if Deactivate already removed it.
    if (m_IsAdded)
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
    Super::CleanupBeforeDestroy();
}

// m_Enabled is left alone, so a later awake while active joins the managers again.
void Behaviour::Deactivate(DeactivateOperation operation)
{
    if (m_IsAdded)
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
    Super::Deactivate(operation);
}

void Behaviour::SetEnabled(bool enabled)
{
    if ((m_Enabled != 0) == enabled)
        return;
    m_Enabled = enabled ? 1 : 0;
    UpdateManagerRegistration(IsActive());
}

void Behaviour::UpdateManagerRegistration(bool active)
{
    const bool wanted = active && m_Enabled != 0;
    if (wanted && !m_IsAdded)
    {
        // Set before the call, so a nested update sees the new state and does not add twice.
        m_IsAdded = true;
        AddToManager();
    }
    else if (!wanted && m_IsAdded)
    {
        m_IsAdded = false;
        RemoveFromManager();
    }
}

template <class TransferFunction> void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kEnabledMetaFlags);
    // The flag is a single byte, so alignment is restored for whatever follows.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Behaviour)
