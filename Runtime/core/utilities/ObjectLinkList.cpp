#include "Runtime/core/utilities/ObjectLinkList.h"

#include <algorithm>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/object/Object.h"

void ObjectLinkNode::Unlink()
{
    if (m_List == nullptr)
        return;
    m_List->RemoveAt(m_Index);
    m_List = nullptr;
    m_Index = -1;
}

ObjectLinkList::Entry& ObjectLinkList::Append(void* target, SInt32 backIndex)
{
    // Doubling growth, first growth to one entry.
    if (m_Entries.size() == m_Entries.capacity())
        Reserve(m_Entries.capacity() == 0 ? 1 : m_Entries.capacity() * 2);
    m_Entries.push_back(Entry{target, backIndex});
    return m_Entries.back();
}

void ObjectLinkList::AddNode(ObjectLinkNode& node)
{
    node.Unlink();
    node.m_List = this;
    node.m_Index = static_cast<SInt32>(m_Entries.size());
    Append(&node, -1);
}

void ObjectLinkList::Link(ObjectLinkList& other)
{
    // Both entries would land in this list and each would name the same
    // position as its partner, so every later removal would repair the
    // wrong entry.
    if (&other == this)
    {
        ErrorString("ObjectLinkList::Link: a list cannot be linked to itself");
        return;
    }
    const SInt32 mySize = static_cast<SInt32>(m_Entries.size());
    const SInt32 otherSize = static_cast<SInt32>(other.m_Entries.size());
    Append(&other, otherSize);
    other.Append(this, mySize);
}

void ObjectLinkList::RemoveAt(SInt32 index)
{
    const SInt32 last = static_cast<SInt32>(m_Entries.size()) - 1;
    if (index < 0 || index > last)
        return;
    if (index != last)
    {
        // The last entry moves into the gap; its one pointer back follows.
        const Entry moved = m_Entries[last];
        m_Entries[index] = moved;
        if (moved.backIndex == -1)
            static_cast<ObjectLinkNode*>(moved.target)->m_Index = index;
        else
            static_cast<ObjectLinkList*>(moved.target)->m_Entries[moved.backIndex].backIndex = index;
    }
    m_Entries.pop_back();
    ++m_Removals;
}

ObjectLinkList::~ObjectLinkList()
{
    for (Delivery* delivery = m_Deliveries; delivery != nullptr; delivery = delivery->outer)
        delivery->listDestroyed = true;
    Clear();
}

void ObjectLinkList::Clear()
{
    // From the last entry: removing the partner's entry never moves one of
    // this list's entries (a list is never linked to itself).
    while (!m_Entries.empty())
    {
        const SInt32 last = static_cast<SInt32>(m_Entries.size()) - 1;
        const Entry entry = m_Entries[last];
        m_Entries.pop_back();
        if (entry.backIndex == -1)
        {
            ObjectLinkNode* node = static_cast<ObjectLinkNode*>(entry.target);
            node->m_List = nullptr;
            node->m_Index = -1;
        }
        else
            static_cast<ObjectLinkList*>(entry.target)->RemoveAt(entry.backIndex);
    }
    m_Entries.clear();
    m_Entries.shrink_to_fit();
    ++m_Removals;
}

void ObjectLinkList::Reserve(size_t count)
{
    if (count > m_Entries.capacity())
        m_Entries.reserve(count);
}

void ObjectLinkList::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    MessageHandler& handler = GetMessageHandler();
    // A receiver that removes an entry below the current position makes the
    // removal swap the last entry, already visited, into an unvisited place:
    // once anything was removed, targets already visited are skipped.
    const UInt32 removalsAtStart = m_Removals;
    dynamic_array<const void*> visited(kMemTempAlloc);
    Delivery delivery{m_Deliveries, false};
    m_Deliveries = &delivery;
    size_t position = m_Entries.size();
    while (position > 0)
    {
        --position;
        const Entry entry = m_Entries[position];
        if (m_Removals != removalsAtStart && std::find(visited.begin(), visited.end(), entry.target) != visited.end())
            continue;
        visited.push_back(entry.target);
        Object* owner = entry.backIndex == -1 ? static_cast<ObjectLinkNode*>(entry.target)->GetOwner()
                                              : static_cast<ObjectLinkList*>(entry.target)->GetOwner();
        if (owner != nullptr && handler.HasMessageCallback(owner->GetRuntimeTypeIndex(), message.messageID))
            handler.HandleMessage(owner->GetRuntimeTypeIndex(), owner, message.messageID, data);
        // A receiver destroyed the owner: nothing of this list may be touched.
        if (delivery.listDestroyed)
            return;
        // Receivers may have removed entries.
        if (position > m_Entries.size())
            position = m_Entries.size();
    }
    m_Deliveries = delivery.outer;
}
