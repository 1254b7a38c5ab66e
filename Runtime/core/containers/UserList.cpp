#include "Runtime/core/containers/UserList.h"

#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/Object.h"

UserList::UserList(Object* owner, MemoryLabel label) : m_Owner(owner), m_Links(label) {}

UserList::~UserList()
{
    for (Delivery* delivery = m_Deliveries; delivery != nullptr; delivery = delivery->outer)
        delivery->listDestroyed = true;
    Clear();
}

void UserList::AddUser(UserList& other)
{
    const SInt32 indexHere = static_cast<SInt32>(m_Links.size());
    const SInt32 indexThere = static_cast<SInt32>(other.m_Links.size()) + (&other == this ? 1 : 0);
    m_Links.push_back(Link{&other, indexThere});
    other.m_Links.push_back(Link{this, indexHere});
}

void UserList::MoveLink(size_t from, size_t to)
{
    const Link moved = m_Links[from];
    m_Links[to] = moved;
    if (moved.IsNode())
        static_cast<UserListNode*>(moved.peer)->m_Index = static_cast<SInt32>(to);
    else
        static_cast<UserList*>(moved.peer)->SetBackIndex(moved.backIndex, static_cast<SInt32>(to));
}

void UserList::RemoveLink(size_t index)
{
    // The freed slot is filled from the end. While deliveries run, each one's
    // links still to reach must stay below its position: a slot freed below
    // a position takes the last link still to reach there (which moves that
    // position down), and only a slot at or above every position takes the
    // list's last link.
    size_t hole = index;
    for (;;)
    {
        size_t boundary = 0;
        for (const Delivery* delivery = m_Deliveries; delivery != nullptr; delivery = delivery->outer)
        {
            if (delivery->position > hole && (boundary == 0 || delivery->position < boundary))
                boundary = delivery->position;
        }
        if (boundary == 0)
            break;
        if (boundary - 1 != hole)
            MoveLink(boundary - 1, hole);
        hole = boundary - 1;
        for (Delivery* delivery = m_Deliveries; delivery != nullptr; delivery = delivery->outer)
        {
            if (delivery->position == boundary)
                delivery->position = hole;
        }
    }
    const size_t last = m_Links.size() - 1;
    if (hole != last)
        MoveLink(last, hole);
    m_Links.pop_back();
}

void UserList::Clear()
{
    // Every link goes, so deliveries running on this list have nothing left
    // to reach.
    for (Delivery* delivery = m_Deliveries; delivery != nullptr; delivery = delivery->outer)
        delivery->position = 0;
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
    // Handlers may unlink peers, which moves links; RemoveLink keeps the links
    // this delivery has yet to reach below its position, so one pass from the
    // end reaches each of them once.
    Delivery delivery{m_Links.size(), m_Deliveries, false};
    m_Deliveries = &delivery;
    MessageHandler& handler = GetMessageHandler();
    while (delivery.position > 0)
    {
        // A handler destroyed the owner: nothing of this list may be touched.
        if (delivery.listDestroyed)
            return;
        --delivery.position;
        Object* receiver = GetPeerOwner(delivery.position);
        if (receiver == nullptr)
            continue;
        const UInt32 typeIndex = receiver->GetRuntimeTypeIndex();
        if (handler.HasMessageCallback(typeIndex, message.messageID))
            handler.HandleMessage(typeIndex, receiver, message.messageID, data);
    }
    if (!delivery.listDestroyed)
        m_Deliveries = delivery.outer;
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
