/*
 * Keeps the solid spans of a tile in one pooled array, where slots below width * depth are the
 * column heads and later slots hold the spans above them. AddLinkedSpan takes extra slots from the
 * free stack first and from linkedSpanCount otherwise, grows the pool when that count reaches its
 * end, and gives back the slots that merging empties. A new grid is ready for use, and Reset must
 * run before it takes another tile. VoxelCell::AddSpan applies the same merge to a list of
 * separate nodes.
 */
#include "plugins/pathfinding/VoxelGrid.h"

#include <algorithm>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
VoxelGrid::VoxelGrid(int32_t width_, int32_t depth_) : width(width_), depth(depth_)
{
    // The product is taken in 64 bits, and the limit of INT32_MAX / 16 cells leaves room for eight
    // slots per cell plus the rounding within 32 bits.
    if (width_ < 0 || depth_ < 0 || static_cast<int64_t>(width_) * depth_ > INT32_MAX / 16)
        ro2ded::RaiseArgumentOutOfRangeException("width");
    freeSlots = System::ArrayOf<int32_t>::New(128);
    compactCells = System::ArrayOf<CompactCell>::New(width * depth);
    // Eight slots per column, rounded up to whole blocks of sixteen.
    const int32_t capacity = (static_cast<int32_t>(static_cast<float>(width * depth) * 8.0f) + 15) & ~15;
    linkedSpans = System::ArrayOf<LinkedSpan>::New(capacity);
    // Empty means all bits set, so the slots are filled explicitly; a zeroed slot would read as a
    // span from 0 to 0 linked to slot 0.
    std::fill(linkedSpans->Data(), linkedSpans->Data() + capacity, LinkedSpan());
    ResetLinkedSpans();
    dirOffsetX = System::ArrayOf<int32_t>::New(4);
    dirOffsetZ = System::ArrayOf<int32_t>::New(4);
    dirVectors = System::ArrayOf<DazazEngine::Vector3>::New(4);
    const int32_t dx[4] = {-1, 0, 1, 0};
    // Z steps are already multiplied by the row length, so both offsets add straight onto a cell
    // index: with width 10, direction 1 leads from cell 23 to 33. Directions i and (i + 2) & 3 are
    // opposites.
    const int32_t dz[4] = {0, width, 0, -width};
    const DazazEngine::Vector3 dv[4] = {{-1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, -1}};
    for (int i = 0; i < 4; ++i)
    {
        dirOffsetX->Data()[i] = dx[i];
        dirOffsetZ->Data()[i] = dz[i];
        dirVectors->Data()[i] = dv[i];
    }
}

void VoxelGrid::ResetLinkedSpans()
{
    // Slots from linkedSpanCount on were never handed out since the last
    // reset (growing fills them empty), so only those before it are cleared.
    const int32_t used = std::clamp(linkedSpanCount, 0, linkedSpans->get_Length());
    std::fill(linkedSpans->Data(), linkedSpans->Data() + used, LinkedSpan());
    // The first width * depth slots are reserved as column heads, so handing out starts behind
    // them. The clearing above needs the old count, so this assignment has to follow it.
    linkedSpanCount = width * depth;
    freeSlotCount = 0;
}

// Leaves compactSpans, compactSpanCount and the per-span arrays as they are; only the solid spans
// and the column runs are emptied.
void VoxelGrid::Reset()
{
    ResetLinkedSpans();
    CompactCell* cells = compactCells->Data();
    for (int32_t i = 0, n = compactCells->get_Length(); i < n; ++i)
        cells[i] = CompactCell(0, 0);
}

// Replaces the array, so a pointer taken from linkedSpans->Data() before the call no longer refers
// to the live storage; AddLinkedSpan fetches it again.
void VoxelGrid::GrowLinkedSpans()
{
    const int32_t capacity = linkedSpans->get_Length();
    if (capacity > INT32_MAX / 2)
        ro2ded::RaiseOutOfMemoryException(static_cast<size_t>(capacity) * 2 * sizeof(LinkedSpan));
    auto* grown = System::ArrayOf<LinkedSpan>::New(capacity * 2);
    LinkedSpan* to = grown->Data();
    const LinkedSpan* from = linkedSpans->Data();
    for (int32_t i = 0; i < linkedSpanCount; ++i)
        to[i] = from[i];
    const LinkedSpan empty;
    for (int32_t i = linkedSpanCount; i < capacity * 2; ++i)
        to[i] = empty;
    linkedSpans = grown;
    GameLog::Log(System::String::New("Voxel span storage grew to " + std::to_string(capacity * 2) + " slots"));
}

// The slot must already be out of its list and be freed once, or two spans would share it.
// AddLinkedSpan does not free a column head: it copies the next span into the head and frees that
// span's old slot.
void VoxelGrid::FreeLinkedSpan(int32_t index)
{
    // A freed slot is handed out again and written: it must lie in the
    // storage (which never shrinks).
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(linkedSpans->get_Length()))
        ro2ded::RaiseIndexOutOfRangeException("The slot lies outside the span storage");
    if (freeSlotCount == freeSlots->get_Length())
    {
        auto* grown = System::ArrayOf<int32_t>::New(freeSlots->get_Length() * 4);
        std::copy(freeSlots->Data(), freeSlots->Data() + freeSlotCount, grown->Data());
        freeSlots = grown;
    }
    freeSlots->Data()[freeSlotCount++] = index;
}

// An empty column still has its head slot, and the test of bottom keeps that slot from being
// counted.
int32_t VoxelGrid::CountAllSpans()
{
    int32_t count = 0;
    const LinkedSpan* spans = linkedSpans->Data();
    for (int32_t c = 0, n = width * depth; c < n; ++c)
        for (int32_t s = c; s != -1 && spans[s].bottom != kEmpty; s = spans[s].next)
            ++count;
    return count;
}

int32_t VoxelGrid::CountWalkableSpans()
{
    int32_t count = 0;
    const LinkedSpan* spans = linkedSpans->Data();
    for (int32_t c = 0, n = width * depth; c < n; ++c)
        for (int32_t s = c; s != -1 && spans[s].bottom != kEmpty; s = spans[s].next)
            if (spans[s].area != 0)
                ++count;
    return count;
}

// Keeps the list sorted from the bottom up with gaps between its spans. With 0-5 and 10-12 stored,
// adding 5-10 at threshold 1 absorbs both into 0-12: the first leaves the area alone (tops 10 and
// 5), the second has an equal top of 12 and so passes on its area if larger.
void VoxelCell::AddSpan(uint32_t bottom, uint32_t top, int32_t area, int32_t mergeThreshold)
{
    SpanNode* added = ro2ded::New<SpanNode>(bottom, top, area);
    if (firstSpan == nullptr)
    {
        firstSpan = added;
        return;
    }
    SpanNode* prev = nullptr;
    SpanNode* cur = firstSpan;
    while (cur != nullptr)
    {
        // Both tests are strict, so spans that merely touch are merged.
        if (cur->bottom > added->top)
            break;
        if (cur->top < added->bottom)
        {
            prev = cur;
            cur = cur->next;
            continue;
        }
        added->bottom = std::min(added->bottom, cur->bottom);
        added->top = std::max(added->top, cur->top);
        // added->top is already the larger top, so the gap is 0 whenever the old span reached at
        // least as high as the new one.
        const int64_t gap = static_cast<int64_t>(added->top) - static_cast<int64_t>(cur->top);
        if ((gap < 0 ? -gap : gap) <= mergeThreshold)
            added->area = std::max(added->area, cur->area);
        // Unlinked: the walk goes on with its successor.
        SpanNode* next = cur->next;
        // prev stays put, because the removed node's successor now follows it.
        if (prev == nullptr)
            firstSpan = next;
        else
            prev->next = next;
        cur = next;
    }
    if (prev == nullptr)
    {
        added->next = firstSpan;
        firstSpan = added;
    }
    else
    {
        added->next = prev->next;
        prev->next = added;
    }
}

void LinkedSpan::DefineClass(ro2ded::ClassBuilder<LinkedSpan>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "LinkedSpan")
        .Field("bottom", &LinkedSpan::bottom)
        .Field("top", &LinkedSpan::top)
        .Field("next", &LinkedSpan::next)
        .Field("area", &LinkedSpan::area)
        .ConstructorBody(&LinkedSpan::Construct)
        .ConstructorBody(&LinkedSpan::ConstructLinked);
}

void CompactCell::DefineClass(ro2ded::ClassBuilder<CompactCell>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "CompactCell")
        .Field("index", &CompactCell::index)
        .Field("count", &CompactCell::count)
        .Constructor<uint32_t, uint32_t>();
}

void CompactSpan::DefineClass(ro2ded::ClassBuilder<CompactSpan>& c)
{
    // Directions 0 to 3 occupy the 6-bit fields at bits 0, 6, 12 and 18 of connections.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "CompactSpan")
        .Field("y", &CompactSpan::y)
        .Field("connections", &CompactSpan::connections)
        .Field("height", &CompactSpan::height)
        .Field("region", &CompactSpan::region)
        .ConstructorBody(&CompactSpan::Construct)
        .Method("SetConnection", &CompactSpan::SetConnection)
        .Method("GetConnection", &CompactSpan::GetConnection);
}

void SpanNode::DefineClass(ro2ded::ClassBuilder<SpanNode>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "SpanNode")
        .Field("bottom", &SpanNode::bottom)
        .Field("top", &SpanNode::top)
        .Field("next", &SpanNode::next)
        .Field("area", &SpanNode::area)
        .Constructor<uint32_t, uint32_t, int32_t>();
}

void VoxelCell::DefineClass(ro2ded::ClassBuilder<VoxelCell>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "VoxelCell")
        .Field("firstSpan", &VoxelCell::firstSpan)
        .Method("AddSpan", &VoxelCell::AddSpan);
}

void VoxelGrid::DefineClass(ro2ded::ClassBuilder<VoxelGrid>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "VoxelGrid")
        .Field("width", &VoxelGrid::width)
        .Field("depth", &VoxelGrid::depth)
        .Field("compactSpans", &VoxelGrid::compactSpans)
        .Field("compactCells", &VoxelGrid::compactCells)
        .Field("compactSpanCount", &VoxelGrid::compactSpanCount)
        .Field("workBuffer", &VoxelGrid::workBuffer)
        .Field("areaTypes", &VoxelGrid::areaTypes)
        .Field("distances", &VoxelGrid::distances)
        .Field("maxDistance", &VoxelGrid::maxDistance)
        .Field("maxRegions", &VoxelGrid::maxRegions)
        .Field("dirOffsetX", &VoxelGrid::dirOffsetX)
        .Field("dirOffsetZ", &VoxelGrid::dirOffsetZ)
        .Field("dirVectors", &VoxelGrid::dirVectors)
        .Field("linkedSpanCount", &VoxelGrid::linkedSpanCount)
        .Field("linkedSpans", &VoxelGrid::linkedSpans)
        .Field("freeSlots", &VoxelGrid::freeSlots)
        .Field("freeSlotCount", &VoxelGrid::freeSlotCount)
        .Constructor<int32_t, int32_t>()
        .Method("ResetLinkedSpans", &VoxelGrid::ResetLinkedSpans)
        .Method("Reset", &VoxelGrid::Reset)
        .Method("AddLinkedSpan", &VoxelGrid::AddLinkedSpan)
        .Method("FreeLinkedSpan", &VoxelGrid::FreeLinkedSpan)
        .Method("CountAllSpans", &VoxelGrid::CountAllSpans)
        .Method("CountWalkableSpans", &VoxelGrid::CountWalkableSpans);
}
} // namespace Pathfinding
