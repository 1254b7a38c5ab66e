#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/ObjectEventPool.h"

void Object::AddEvent(ObjectEventCallback callback, void* userData)
{
    ObjectEventNode* node = AllocateObjectEventNode(callback, userData);
    if (node == nullptr)
        return;
    node->next = m_EventList;
    m_EventList = node;
}

void Object::RemoveEvent(ObjectEventCallback callback, void* userData)
{
    for (ObjectEventNode** link = &m_EventList; *link != nullptr; link = &(*link)->next)
    {
        ObjectEventNode* node = *link;
        if (node->callback == callback && node->userData == userData)
        {
            *link = node->next;
            ReleaseObjectEventNode(node);
            return;
        }
    }
}

bool Object::HasEvent(ObjectEventCallback callback, void* userData) const
{
    for (const ObjectEventNode* node = m_EventList; node != nullptr; node = node->next)
    {
        if (node->callback == callback && node->userData == userData)
            return true;
    }
    return false;
}

void Object::InvokeEvent(int eventCode)
{
    // Take a reference on every node first and walk that snapshot: a
    // callback may remove nodes (its own or others), which unlinks them from
    // the list; the snapshot still reaches them, sees that they were removed
    // (count 1) and lets them go.
    const size_t kInlineCount = 16;
    ObjectEventNode* inlineNodes[kInlineCount];
    dynamic_array<ObjectEventNode*> nodes(kMemTempAlloc);
    nodes.assign_external(inlineNodes, 0, kInlineCount);
    for (ObjectEventNode* node = m_EventList; node != nullptr; node = node->next)
    {
        RetainObjectEventNode(node);
        nodes.push_back(node);
    }

    for (size_t i = 0; i < nodes.size(); ++i)
    {
        ObjectEventNode* node = nodes[i];
        if (node->referenceCount.load(std::memory_order_acquire) > 1)
            node->callback(node->userData, this, eventCode);
        ReleaseObjectEventNode(node);
    }
}
