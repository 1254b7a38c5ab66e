#pragma once

#include <map>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/memory/LabelAllocator.h"
#include "Runtime/core/utilities/NonCopyable.h"

class Behaviour;

// A behaviour's membership in one manager: a node of a circular doubly linked
// list. Each behaviour class embeds one per manager it can join. A node is
// unlinked (both links null) or in exactly one list.
using BehaviourListNode = ListNode<Behaviour>;

// A circular list through a head whose owner is null.
class BehaviourList : NonCopyable
{
public:
    BehaviourList() { m_Head.prev = m_Head.next = &m_Head; }
    // Members left in the list become unlinked.
    ~BehaviourList();

    bool empty() const { return m_Head.next == &m_Head; }
    BehaviourListNode& front() { return *m_Head.next; }
    void push_back(BehaviourListNode& node) { node.InsertBefore(m_Head); }
    // Moves every node of other, in order, to the end of this list.
    void splice_back(BehaviourList& other);

private:
    BehaviourListNode m_Head;
};

// Members grouped by execution order (ascending), each group a live list that
// the update pass walks and a pending list of members added since this
// manager's last pass. Changes made during a pass never disturb it: a member
// removed is not updated again, a member added waits for the next pass. Main
// thread only; joining and leaving cost one map lookup and list links.
class BaseBehaviourManager : NonCopyable
{
public:
    BaseBehaviourManager() {}
    virtual ~BaseBehaviourManager();
    virtual void UpdateAll() = 0;

    // Appends the node to the pending list of its order, unlinking it first
    // from wherever it is.
    void AddBehaviour(BehaviourListNode& node, int executionOrder);
    void RemoveBehaviour(BehaviourListNode& node);
    // Moves each order's pending members to the end of its live list.
    void IntegrateLists();

protected:
    struct Lists
    {
        BehaviourList live;
        BehaviourList pending;
    };
    typedef std::map<int, Lists, std::less<int>, LabelAllocator<std::pair<const int, Lists>, kMemManager>> ListMap;

    // The pass: integrate, then each order's live members, calling Slot.
    template <void (Behaviour::*Slot)()> void CommonUpdate();

    ListMap m_Lists;
};

// Calls Behaviour::Update once per frame.
class BehaviourManager : public BaseBehaviourManager
{
public:
    void UpdateAll() override;
};

// Calls Behaviour::FixedUpdate once per fixed time step.
class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void UpdateAll() override;
};

// Calls Behaviour::LateUpdate once per frame after the Update pass.
class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void UpdateAll() override;
};

// The three managers exist from Behaviour's class initialisation to its
// class cleanup.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
