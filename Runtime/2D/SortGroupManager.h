#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector3f.h"

class Renderer;
class Transform;
struct SortingGroupEntry;

// The shared record of one sorting group: its members sort at its position
// with its key.
struct SortGroupRecord
{
    Vector3f centre;
    Vector3f extents; // always (1, 1, 1)
    UInt32 sortKey;
};

struct SortGroupListNode
{
    SortGroupListNode* prev;
    SortGroupListNode* next;
};

enum
{
    kNoSortGroup = 0xFFFFF
};

// What a sorting-group component carries for the manager. Components that
// group renderers implement it beside their Behaviour; none is registered in
// this engine, so every search finds no group.
class SortingGroup
{
public:
    virtual ~SortingGroup() = default;
    // Enabled, with its game object active.
    virtual bool IsEnabledAndActive() const = 0;
    virtual void UpdateGroup() = 0;
    virtual Transform* GetGroupTransform() const = 0;

    UInt32 groupIndex = kNoSortGroup;
    // Bits 0-7 the dirty flag, bits 8-27 the index of the enclosing group.
    UInt32 nestingWord = UInt32(kNoSortGroup) << 8;
    // Layer value in the low half, order in the high half.
    UInt32 layerAndOrder = 0;
    SortingGroup* topLevelGroup = this;
    SortGroupListNode updateNode = {nullptr, nullptr};

    UInt32 GetEnclosingIndex() const { return (nestingWord >> 8) & 0xFFFFF; }
    UInt32 GetSortKey() const;
};

struct SortGroupManager
{
    SortGroupManager();
    dynamic_array<SortingGroup*> groups;
    dynamic_array<SortGroupRecord> records;
    SortGroupListNode updateList;
};

// The one manager, from start-up to shut-down; null outside.
SortGroupManager* GetSortGroupManager();

SortingGroup* FindEnclosingSortGroup(Renderer& renderer);
void RefreshRendererSortGroup(Renderer& renderer);
// The per-frame step (player-loop slot 85 while the manager exists).
void UpdateSortGroups();
void CopySortGroupRecords(const SortGroupManager* manager, dynamic_array<SortingGroupEntry>& destination);
