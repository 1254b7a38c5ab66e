/*
 * Broadcasts a message in two passes: instance IDs are gathered from the tagged and untagged
 * active lists, then each is resolved again and sent to. No list node is held while a handler
 * runs.
 */
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/Object.h"

namespace
{
void CollectList(const GameObjectListNode& head, dynamic_array<InstanceID>& ids)
{
    // The walk ends on returning to the head, so a head outside a ring is left out first.
    if (!head.IsLinked())
        return;
    for (const GameObjectListNode* node = head.next; node != &head; node = node->next)
    {
        if (node->owner != nullptr)
            ids.push_back(node->owner->GetInstanceID());
    }
}
} // namespace

void SendMessageToAllGameObjects(const MessageIdentifier& message, MessageData& data)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    GameObjectActiveLists& lists = GetActiveGameObjectLists();
    CollectList(lists.tagged, ids);
    CollectList(lists.untagged, ids);
    for (InstanceID id : ids)
    {
        // Looked up afresh, because an earlier handler may have destroyed the object and a kept
        // pointer would dangle.
        Object* object = GetInstanceIDMap()->FindObject(id);
        if (object == nullptr || !object->Is<GameObject>())
            continue;
        GameObject* gameObject = static_cast<GameObject*>(object);
        if (gameObject->IsActive())
            gameObject->SendMessageAny(message, data);
    }
}
