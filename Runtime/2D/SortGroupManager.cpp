/*
 * Finds the sorting group around a renderer and turns the manager's groups into records that the
 * scene copies. Refreshing a renderer marks its group dirty and queues the top-level group at the
 * head of an intrusive list. The player-loop step then calls UpdateGroup on the queued groups and
 * fills the record array, in which record i belongs to groups[i]. The create and destroy callbacks
 * bound the manager's life and also install and remove the hooks that lead here.
 */
#include "Runtime/2D/SortGroupManager.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/init/InitCleanupRegistry.h"

// The check covers the size alone; the copy is raw bytes, so the fields must also agree in order
// and type.
static_assert(sizeof(SortGroupRecord) == sizeof(SortingGroupEntry), "records copy into the scene as one block");

namespace SortGroupManager_cpp
{
constexpr int kSortGroupsHookSlot = PlayerLoopSlot::SortingGroupsUpdate;
SortGroupManager* gSortGroupManager = nullptr;

void Unlink(SortGroupListNode& node)
{
    // A null link means that the node is in no list, so unlinking twice does nothing.
    if (node.next == nullptr)
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

// The nearest group on the game object or its ancestors.
SortingGroup* GroupInParent(Transform* transform)
{
    for (; transform != nullptr; transform = transform->GetParent())
    {
        GameObject* go = transform->GetGameObjectPtr();
        if (go == nullptr)
            continue;
        // The group interface sits beside the component's own base class, hence the dynamic_cast.
        // The first match in component order wins.
        for (int c = 0; c < go->GetComponentCount(); ++c)
            if (SortingGroup* group = dynamic_cast<SortingGroup*>(go->GetComponentPtrAtIndex(c)))
                return group;
    }
    return nullptr;
}

void CreateSortGroupManager(void*)
{
    gSortGroupManager = RequireAllocation(NewWithLabel<SortGroupManager>(kMemRenderer), "the SortGroupManager");
    SetPlayerLoopHook(kSortGroupsHookSlot, &UpdateSortGroups, "sprites");
    Renderer::SetSortGroupRefresher(&RefreshRendererSortGroup);
    SetSortingGroupRecordsCopier([](dynamic_array<SortingGroupEntry>& out)
                                 { CopySortGroupRecords(gSortGroupManager, out); });
}

void DestroySortGroupManager(void*)
{
    // The hooks go first, so that none of them can reach the manager once it is deleted.
    SetSortingGroupRecordsCopier(nullptr);
    Renderer::SetSortGroupRefresher(nullptr);
    SetPlayerLoopHook(kSortGroupsHookSlot, nullptr, "sprites");
    if (gSortGroupManager == nullptr)
        return;
    // Takes the list head out of the ring, so groups still queued link to each other and not into
    // freed memory.
    Unlink(gSortGroupManager->updateList);
    DeleteWithLabel(gSortGroupManager, kMemRenderer);
    gSortGroupManager = nullptr;
}

InitCleanupRegistration gSortGroupManagerRegistration(&CreateSortGroupManager, &DestroySortGroupManager);
} // namespace SortGroupManager_cpp

UInt32 SortingGroup::GetSortKey() const
{
    // Adds 0x8000 to each signed half and puts the layer above the order, so an unsigned
    // comparison sorts by layer and then by order. Layer 1 with order -1 is stored as 0xFFFF0001
    // and gives 0x80017FFF; layer 0 with order 0 gives 0x80008000.
    const SInt32 w = SInt32(layerAndOrder);
    return UInt32(w >> 16) + (layerAndOrder << 16) - 0x7fff8000u;
}

SortGroupManager::SortGroupManager() : groups(kMemDynamicArray), records(kMemDynamicArray)
{
    // The empty list is a ring of the head alone, which spares insertion and removal any null
    // checks.
    updateList.prev = updateList.next = &updateList;
}

SortGroupManager* GetSortGroupManager()
{
    return SortGroupManager_cpp::gSortGroupManager;
}

SortingGroup* FindEnclosingSortGroup(Renderer& renderer)
{
    GameObject* go = renderer.GetGameObjectPtr();
    Transform* from = go != nullptr ? go->GetTransform() : nullptr;
    while (from != nullptr)
    {
        SortingGroup* group = SortGroupManager_cpp::GroupInParent(from);
        if (group == nullptr)
            return nullptr;
        if (group->IsEnabledAndActive() && group->groupIndex != kNoSortGroup)
            return group;
        // The search goes on above a group that is disabled or has no index; starting from the
        // same transform would find it again.
        Transform* at = group->GetGroupTransform();
        from = at != nullptr ? at->GetParent() : nullptr;
    }
    return nullptr;
}

void RefreshRendererSortGroup(Renderer& renderer)
{
    SortingGroup* group = FindEnclosingSortGroup(renderer);
    if (group == nullptr)
    {
        renderer.SetSortingGroupIndex(kNoSortGroup);
        return;
    }
    // Sets the low byte to 1 and keeps the enclosing group's index in the bits above it.
    group->nestingWord = (group->nestingWord & ~0xFFu) | 1u;
    SortGroupManager* manager = SortGroupManager_cpp::gSortGroupManager;
    SortingGroup* top = group->topLevelGroup;
    if (manager == nullptr || top == nullptr || top->groupIndex == kNoSortGroup)
        return;
    SortGroupListNode& node = top->updateNode;
    // Already at the head, so there is nothing to move. Elsewhere in the list the node is unlinked
    // first, which keeps it from being queued twice.
    if (manager->updateList.next == &node)
        return;
    SortGroupManager_cpp::Unlink(node);
    node.next = manager->updateList.next;
    node.prev = &manager->updateList;
    manager->updateList.next->prev = &node;
    manager->updateList.next = &node;
}

void UpdateSortGroups()
{
    SortGroupManager* manager = SortGroupManager_cpp::gSortGroupManager;
    if (manager == nullptr || manager->groups.empty())
        return;
    for (SortGroupListNode* n = manager->updateList.next; n != &manager->updateList;)
    {
        // Read before the call, because UpdateGroup may take its own node off the list.
        SortGroupListNode* next = n->next;
        // A component is not standard layout; its node is a plain member
        // (no virtual base between), whose offset both compilers give.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
        SortingGroup* group =
            reinterpret_cast<SortingGroup*>(reinterpret_cast<char*>(n) - offsetof(SortingGroup, updateNode));
#pragma GCC diagnostic pop
        group->UpdateGroup();
        n = next;
    }
    const size_t count = manager->groups.size();
    if (manager->records.capacity() < count)
        manager->records.reserve(count);
    manager->records.resize_initialized(count, SortGroupRecord{Vector3f(0, 0, 0), Vector3f(1, 1, 1), 0});
    for (size_t i = 0; i < count; ++i)
    {
        SortingGroup* group = manager->groups[i];
        // Null entries and groups nested in another are passed over, but they keep their slot so
        // that the indexes still match.
        if (group == nullptr || group->GetEnclosingIndex() != kNoSortGroup)
            continue;
        Transform* transform = group->GetGroupTransform();
        SortGroupRecord& record = manager->records[i];
        record.centre = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
        record.extents = Vector3f(1, 1, 1);
        record.sortKey = group->GetSortKey();
    }
}

void CopySortGroupRecords(const SortGroupManager* manager, dynamic_array<SortingGroupEntry>& destination)
{
    // Without a manager the destination becomes empty.
    const size_t count = manager != nullptr ? manager->records.size() : 0;
    destination.resize_uninitialized(count);
    if (count != 0)
        std::memcpy(static_cast<void*>(destination.data()), manager->records.data(), count * sizeof(SortGroupRecord));
}
