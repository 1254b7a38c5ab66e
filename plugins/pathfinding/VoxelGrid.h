#pragma once

#include <algorithm>
#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// One solid span of a column in the pooled span array. A slot with every
// bit set is empty.
struct LinkedSpan
{
    uint32_t bottom = 0xFFFFFFFFu;
    uint32_t top = 0xFFFFFFFFu;
    int32_t next = -1;
    int32_t area = -1;

    LinkedSpan() = default;
    LinkedSpan(uint32_t bottom_, uint32_t top_, int32_t area_) : bottom(bottom_), top(top_), area(area_) {}
    LinkedSpan(uint32_t bottom_, uint32_t top_, int32_t area_, int32_t next_)
        : bottom(bottom_), top(top_), next(next_), area(area_)
    {
    }
    void Construct(uint32_t b, uint32_t t, int32_t a) { *this = LinkedSpan(b, t, a); }
    void ConstructLinked(uint32_t b, uint32_t t, int32_t a, int32_t n) { *this = LinkedSpan(b, t, a, n); }

    static void DefineClass(ro2ded::ClassBuilder<LinkedSpan>& c);
};

// The run of open spans of one column.
struct CompactCell
{
    uint32_t index = 0;
    uint32_t count = 0;

    CompactCell() = default;
    CompactCell(uint32_t index_, uint32_t count_) : index(index_), count(count_) {}

    static void DefineClass(ro2ded::ClassBuilder<CompactCell>& c);
};

// The open space standing on one walkable floor, with a 6-bit link per
// direction to the open span of the neighbouring column it reaches.
struct CompactSpan
{
    static constexpr int32_t NotConnected = 0x3F;

    uint16_t y = 0;
    uint32_t connections = 0;
    uint32_t height = 0;
    int32_t region = 0;

    CompactSpan() = default;
    CompactSpan(uint16_t bottom, uint32_t height_) : y(bottom), connections(24), height(height_) {}
    void Construct(uint16_t bottom, uint32_t h) { *this = CompactSpan(bottom, h); }

    static int32_t Shift(int32_t dir) { return ((dir * 3) % 16) * 2; }
    void SetConnection(int32_t dir, int32_t value)
    {
        const int32_t shift = Shift(dir);
        connections = (connections & ~(0x3Fu << shift)) | ((static_cast<uint32_t>(value) & 0x3Fu) << shift);
    }
    int32_t GetConnection(int32_t dir) const { return static_cast<int32_t>((connections >> Shift(dir)) & 0x3Fu); }

    static void DefineClass(ro2ded::ClassBuilder<CompactSpan>& c);
};

// A node of the object-based form of a column.
struct SpanNode : System::Object
{
    uint32_t bottom = 0;
    uint32_t top = 0;
    SpanNode* next = nullptr;
    int32_t area = 0;

    SpanNode(uint32_t bottom_, uint32_t top_, int32_t area_) : bottom(bottom_), top(top_), area(area_) {}

    static void DefineClass(ro2ded::ClassBuilder<SpanNode>& c);
};

// One column as a list of span objects, with the insertion rule of the
// pooled form.
struct VoxelCell
{
    SpanNode* firstSpan = nullptr;

    void AddSpan(uint32_t bottom, uint32_t top, int32_t area, int32_t mergeThreshold);

    static void DefineClass(ro2ded::ClassBuilder<VoxelCell>& c);
};

// The voxels of one tile: solid spans as sorted per-column lists in one
// pooled array (slot = column index for the lowest span), and the open
// spans with their links and per-span arrays that the later passes fill.
struct VoxelGrid : System::Object
{
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    // The bottom of the space above a column's highest span: open sky.
    static constexpr uint32_t kOpenSky = 0x10000;

    int32_t width = 0;
    int32_t depth = 0;
    System::ArrayOf<CompactSpan>* compactSpans = nullptr;
    System::ArrayOf<CompactCell>* compactCells = nullptr;
    int32_t compactSpanCount = 0;
    System::ArrayOf<uint16_t>* workBuffer = nullptr;
    System::ArrayOf<int32_t>* areaTypes = nullptr;
    System::ArrayOf<uint16_t>* distances = nullptr;
    uint16_t maxDistance = 0;
    int32_t maxRegions = 0;
    System::ArrayOf<int32_t>* dirOffsetX = nullptr;
    System::ArrayOf<int32_t>* dirOffsetZ = nullptr;
    System::ArrayOf<DazazEngine::Vector3>* dirVectors = nullptr;
    int32_t linkedSpanCount = 0;
    System::ArrayOf<LinkedSpan>* linkedSpans = nullptr;
    System::ArrayOf<int32_t>* freeSlots = nullptr;
    int32_t freeSlotCount = 0;

    VoxelGrid(int32_t width, int32_t depth);

    void ResetLinkedSpans();
    void Reset();
    // Adds the span to the column, merging it with every span it overlaps
    // or touches; the merged span keeps the larger area code when its top
    // lies within mergeThreshold of the other's. A column outside the grid
    // raises the index error. Inline: the rasteriser adds a span per cell of
    // every triangle.
    void AddLinkedSpan(int32_t index, uint32_t bottom, uint32_t top, int32_t area, int32_t mergeThreshold);
    void FreeLinkedSpan(int32_t index);
    int32_t CountAllSpans();
    int32_t CountWalkableSpans();

    static void DefineClass(ro2ded::ClassBuilder<VoxelGrid>& c);

private:
    void GrowLinkedSpans();
};

inline void VoxelGrid::AddLinkedSpan(int32_t index, uint32_t bottom, uint32_t top, int32_t area, int32_t mergeThreshold)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(width * depth))
        ro2ded::RaiseIndexOutOfRangeException(nullptr);
    LinkedSpan* spans = linkedSpans->Data();
    if (spans[index].bottom == kEmpty)
    {
        spans[index] = LinkedSpan(bottom, top, area, -1);
        return;
    }
    int32_t prev = -1;
    int32_t cur = index;
    while (cur != -1)
    {
        LinkedSpan& c = spans[cur];
        if (c.bottom > top)
            break;
        if (c.top < bottom)
        {
            prev = cur;
            cur = c.next;
            continue;
        }
        bottom = std::min(bottom, c.bottom);
        top = std::max(top, c.top);
        const int64_t gap = static_cast<int64_t>(top) - static_cast<int64_t>(c.top);
        if ((gap < 0 ? -gap : gap) <= mergeThreshold)
            area = std::max(area, c.area);
        const int32_t next = c.next;
        if (prev == -1)
        {
            if (next == -1)
            {
                spans[index] = LinkedSpan(bottom, top, area, -1);
                return;
            }
            spans[index] = spans[next];
            FreeLinkedSpan(next);
        }
        else
        {
            spans[prev].next = next;
            FreeLinkedSpan(cur);
            cur = next;
        }
    }
    if (linkedSpanCount >= linkedSpans->get_Length())
    {
        GrowLinkedSpans();
        spans = linkedSpans->Data();
    }
    int32_t slot;
    if (freeSlotCount >= 1)
        slot = freeSlots->Data()[--freeSlotCount];
    else
        slot = linkedSpanCount++;
    if (prev == -1)
    {
        spans[slot] = spans[index];
        spans[index] = LinkedSpan(bottom, top, area, slot);
    }
    else
    {
        spans[slot] = LinkedSpan(bottom, top, area, spans[prev].next);
        spans[prev].next = slot;
    }
}

static_assert(sizeof(LinkedSpan) == 16);
static_assert(sizeof(CompactSpan) == 16);
} // namespace Pathfinding
