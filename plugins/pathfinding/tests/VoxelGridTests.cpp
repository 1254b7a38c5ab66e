// The voxel grid's solid span lists (insertion with merging, slot reuse and
// growth), the object-based column form, and the packed open-span links.
#include <gtest/gtest.h>

#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/pathfinding/VoxelGrid.h"
#include "plugins/pathfinding/tests/VoxelTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace voxel_grid_tests
{
using namespace Pathfinding;
typedef std::vector<std::vector<int64_t>> Spans;

class VoxelGridTest : public VoxelTest
{
};

TEST_F(VoxelGridTest, OverlappingSpansMergeAndFreeTheirSlots)
{
    VoxelGrid* g = ro2ded::New<VoxelGrid>(4, 4);
    g->AddLinkedSpan(0, 5, 10, 1, 1);
    EXPECT_EQ((Spans{{5, 10, 1}}), Column(g, 0));
    g->AddLinkedSpan(0, 12, 15, 2, 1);
    EXPECT_EQ(16, g->linkedSpans->At(0).next);
    EXPECT_EQ((Spans{{5, 10, 1}, {12, 15, 2}}), Column(g, 0));
    // Merged with the head (area 3 kept: the tops differ by 2), then with
    // the span above (the tops are equal: the larger area, 3).
    g->AddLinkedSpan(0, 10, 12, 3, 1);
    EXPECT_EQ((Spans{{5, 15, 3}}), Column(g, 0));
    ASSERT_EQ(1, g->freeSlotCount);
    EXPECT_EQ(16, g->freeSlots->At(0));
    // The freed slot is handed out again.
    g->AddLinkedSpan(0, 20, 21, 1, 1);
    EXPECT_EQ(0, g->freeSlotCount);
    EXPECT_EQ(16, g->linkedSpans->At(0).next);
    EXPECT_EQ(2, g->CountAllSpans());
}

TEST_F(VoxelGridTest, InsertionCasesKeepColumnsSortedAndDisjoint)
{
    struct Case
    {
        std::vector<std::vector<int64_t>> adds; // bottom, top, area
        Spans expected;
    };
    const Case cases[] = {
        {{{5, 10, 1}, {10, 12, 1}}, {{5, 12, 1}}},              // touching spans merge
        {{{5, 10, 1}, {11, 11, 1}}, {{5, 10, 1}, {11, 11, 1}}}, // a gap of one keeps two
        {{{5, 10, 1}, {1, 2, 2}}, {{1, 2, 2}, {5, 10, 1}}},     // below the head becomes the head
        {{{5, 10, 1}, {20, 30, 2}, {1, 40, 0}}, {{1, 40, 0}}},  // swallowing every span
        {{{5, 10, 0}, {9, 11, 4}}, {{5, 11, 4}}},               // within the climb: larger area
        {{{5, 10, 4}, {2, 6, 0}}, {{2, 10, 4}}},                // the old top stays: larger area
        {{{5, 10, 4}, {8, 20, 0}}, {{5, 20, 0}}},               // a top above the climb: its area
    };
    for (const Case& c : cases)
    {
        VoxelGrid* g = ro2ded::New<VoxelGrid>(2, 2);
        VoxelCell cell;
        for (const auto& add : c.adds)
        {
            g->AddLinkedSpan(3, static_cast<uint32_t>(add[0]), static_cast<uint32_t>(add[1]),
                             static_cast<int32_t>(add[2]), 1);
            cell.AddSpan(static_cast<uint32_t>(add[0]), static_cast<uint32_t>(add[1]), static_cast<int32_t>(add[2]), 1);
        }
        EXPECT_EQ(c.expected, Column(g, 3));
        Spans objects;
        for (SpanNode* n = cell.firstSpan; n != nullptr; n = n->next)
            objects.push_back({n->bottom, n->top, n->area});
        EXPECT_EQ(c.expected, objects);
    }
}

TEST_F(VoxelGridTest, StorageGrowsWhenNeverUsedSlotsRunOutAndIsReset)
{
    VoxelGrid* g = ro2ded::New<VoxelGrid>(16, 16);
    ASSERT_EQ(2048, g->linkedSpans->get_Length());
    EXPECT_EQ(256, g->linkedSpanCount);
    EXPECT_EQ(16, g->dirOffsetZ->At(1));
    EXPECT_EQ(-16, g->dirOffsetZ->At(3));
    // 1792 spans above the heads fill the storage; freed slots waiting do
    // not stop the next insertion from growing it.
    for (int32_t s = 0; s < 8; ++s)
        for (int32_t c = 0; c < 256; ++c)
            g->AddLinkedSpan(c, s * 4, s * 4 + 1, 1, 0);
    EXPECT_EQ(2048, g->linkedSpanCount);
    LogCapture log;
    g->AddLinkedSpan(0, 0, 29, 1, 0); // column 0 merges into its head
    EXPECT_EQ(7, g->freeSlotCount);
    EXPECT_EQ(2048, g->linkedSpans->get_Length());
    g->AddLinkedSpan(1, 100, 101, 1, 0);
    EXPECT_EQ(4096, g->linkedSpans->get_Length());
    EXPECT_EQ(1, log.CountMessages("grew", kLogTypeLog));
    EXPECT_EQ(6, g->freeSlotCount);
    EXPECT_EQ(9, static_cast<int32_t>(Column(g, 1).size()));
    EXPECT_EQ((Spans{{0, 29, 1}}), Column(g, 0));
    EXPECT_EQ(256 * 8 - 7 + 1, g->CountAllSpans());

    g->compactCells->At(5) = CompactCell(7, 2);
    g->Reset();
    EXPECT_EQ(0, g->CountAllSpans());
    EXPECT_EQ(256, g->linkedSpanCount);
    EXPECT_EQ(0, g->freeSlotCount);
    EXPECT_EQ(0u, g->compactCells->At(5).count);
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { g->AddLinkedSpan(256, 0, 1, 1, 0); }).className);
    // A slot outside the storage is never put on the free stack, where the
    // next insertion would write it.
    for (int32_t slot : {-1, 4096})
        EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { g->FreeLinkedSpan(slot); }).className)
            << slot;
    EXPECT_EQ(0, g->freeSlotCount);
}

TEST_F(VoxelGridTest, SpanRecordsAreMadeWithOrWithoutTheirNextSlot)
{
    struct Case
    {
        int32_t arity;
        int32_t next;
    };
    for (const Case& c : {Case{3, -1}, Case{4, 17}})
    {
        const ro2ded::MethodInfo* constructor = ro2ded::FindMethod(ro2ded::ClassOf<LinkedSpan>(), ".ctor", c.arity);
        ASSERT_NE(nullptr, constructor) << c.arity;
        Ro2DedObject* args[] = {ro2ded::Box(uint32_t(5)), ro2ded::Box(uint32_t(10)), ro2ded::Box(int32_t(2)),
                                ro2ded::Box(int32_t(17))};
        LinkedSpan made(1, 1, 1, 99);
        Ro2DedObject* raised = nullptr;
        ro2ded::RuntimeInvokeOnValue(constructor, &made, args, &raised);
        EXPECT_EQ(nullptr, raised) << c.arity;
        EXPECT_EQ(5u, made.bottom);
        EXPECT_EQ(10u, made.top);
        EXPECT_EQ(2, made.area);
        EXPECT_EQ(c.next, made.next) << c.arity;
    }
}

TEST_F(VoxelGridTest, LinksArePackedSixBitsPerDirection)
{
    CompactSpan s(3, 10);
    EXPECT_EQ(24u, s.connections);
    s.connections = 0xFFFFFFFFu;
    for (int32_t d = 0; d < 4; ++d)
        EXPECT_EQ(CompactSpan::NotConnected, s.GetConnection(d));
    s.SetConnection(2, 70);
    EXPECT_EQ(6, s.GetConnection(2));
    EXPECT_EQ(63, s.GetConnection(1));
    EXPECT_EQ(63, s.GetConnection(3));
    s.SetConnection(0, 5);
    EXPECT_EQ(5, s.GetConnection(0));
    EXPECT_EQ(6, s.GetConnection(2));
}
} // namespace voxel_grid_tests
