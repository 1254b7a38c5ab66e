#include "Runtime/BaseClasses/BehaviourManager.h"

#include "Runtime/BaseClasses/Behaviour.h"

BehaviourList::~BehaviourList()
{
    while (!empty())
        m_Head.next->Unlink();
    m_Head.prev = m_Head.next = nullptr;
}

void BehaviourList::splice_back(BehaviourList& other)
{
    if (other.empty())
        return;
    BehaviourListNode* first = other.m_Head.next;
    BehaviourListNode* last = other.m_Head.prev;
    other.m_Head.prev = other.m_Head.next = &other.m_Head;

    first->prev = m_Head.prev;
    m_Head.prev->next = first;
    last->next = &m_Head;
    m_Head.prev = last;
}

BaseBehaviourManager::~BaseBehaviourManager() {}

void BaseBehaviourManager::AddBehaviour(BehaviourListNode& node, int executionOrder)
{
    Lists& lists = m_Lists.try_emplace(executionOrder).first->second;
    node.Unlink();
    lists.pending.push_back(node);
}

void BaseBehaviourManager::RemoveBehaviour(BehaviourListNode& node)
{
    node.Unlink();
}

void BaseBehaviourManager::IntegrateLists()
{
    for (auto& entry : m_Lists)
        entry.second.live.splice_back(entry.second.pending);
}

template <void (Behaviour::*Slot)()> void BaseBehaviourManager::CommonUpdate()
{
    IntegrateLists();
    // Entries are never erased and map iterators survive insertions, so an
    // order created during the pass is simply met (its members still pending).
    for (auto& entry : m_Lists)
    {
        Lists& lists = entry.second;
        // Members still to update wait in a list of their own: whoever is
        // removed or re-added meanwhile leaves it and is not updated.
        BehaviourList waiting;
        waiting.splice_back(lists.live);
        while (!waiting.empty())
        {
            BehaviourListNode& node = waiting.front();
            lists.live.push_back(node);
            (node.owner->*Slot)();
        }
    }
}

void BehaviourManager::UpdateAll()
{
    CommonUpdate<&Behaviour::Update>();
}

void FixedBehaviourManager::UpdateAll()
{
    CommonUpdate<&Behaviour::FixedUpdate>();
}

void LateBehaviourManager::UpdateAll()
{
    CommonUpdate<&Behaviour::LateUpdate>();
}
