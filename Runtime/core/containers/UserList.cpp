#include "Runtime/core/containers/UserList.h"

#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/Object.h"

UserList::UserList(Object* owner, MemoryLabel label) : m_Owner(owner), m_Links(label) {}

void UserList::AddUser(UserList& other)
{
    const SInt32 indexHere = static_cast<SInt32>(m_Links.size());
    const SInt32 indexThere = static_cast<SInt32>(other.m_Links.size()) + (&other == this ? 1 : 0);
    m_Links.push_back(Link{&other, indexThere});
    other.m_Links.push_back(Link{this, indexHere});
}

void UserList::RemoveLink(size_t index)
{
    const size_t last = m_Links.size() - 1;
    if (index != last)
    {
        const Link moved = m_Links[last];
        m_Links[index] = moved;
        if (moved.IsNode())
            static_cast<UserListNode*>(moved.peer)->m_Index = static_cast<SInt32>(index);
        else
            static_cast<UserList*>(moved.peer)->SetBackIndex(moved.backIndex, static_cast<SInt32>(index));
    }
    m_Links.pop_back();
}

void UserList::Clear()
{
    // Each peer's removal may move links of this list (two links between the
    // same pair), so take them from the end one by one.
    while (!m_Links.empty())
    {
        const size_t index = m_Links.size() - 1;
        const Link link = m_Links[index];
        m_Links.pop_back();
        if (link.IsNode())
        {
            UserListNode* node = static_cast<UserListNode*>(link.peer);
            node->m_Target = nullptr;
            node->m_Index = -1;
        }
        else
        {
            UserList* peer = static_cast<UserList*>(link.peer);
            if (peer == this)
                continue;
            peer->RemoveLink(static_cast<size_t>(link.backIndex));
        }
    }
    m_Links.clear_dealloc();
}

Object* UserList::GetPeerOwner(size_t index) const
{
    const Link& link = m_Links[index];
    return link.IsNode() ? static_cast<UserListNode*>(link.peer)->m_Owner : static_cast<UserList*>(link.peer)->m_Owner;
}

void UserList::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (m_Links.empty())
        return;
    // Handlers may unlink peers, which moves the last link into the freed
    // slot; walking the live array would then visit a moved peer twice. Walk
    // a snapshot instead and deliver only to peers that are still linked.
    dynamic_array<void*> peers(kMemTempAlloc);
    peers.reserve(m_Links.size());
    for (const Link& link : m_Links)
        peers.push_back(link.peer);
    MessageHandler& handler = GetMessageHandler();
    for (size_t position = peers.size(); position-- > 0;)
    {
        size_t linkIndex = m_Links.size();
        for (size_t i = 0; i < m_Links.size(); ++i)
        {
            if (m_Links[i].peer == peers[position])
            {
                linkIndex = i;
                break;
            }
        }
        if (linkIndex == m_Links.size())
            continue;
        Object* receiver = GetPeerOwner(linkIndex);
        if (receiver == nullptr)
            continue;
        const UInt32 typeIndex = receiver->GetRuntimeTypeIndex();
        if (handler.HasMessageCallback(typeIndex, message.messageID))
            handler.HandleMessage(typeIndex, receiver, message.messageID, data);
    }
}

void UserListNode::SetTarget(UserList& list)
{
    Clear();
    m_Index = static_cast<SInt32>(list.m_Links.size());
    m_Target = &list;
    list.m_Links.push_back(UserList::Link{this, -1});
}

void UserListNode::Clear()
{
    if (m_Target == nullptr)
        return;
    m_Target->RemoveLink(static_cast<size_t>(m_Index));
    m_Target = nullptr;
    m_Index = -1;
}
