// Open spans from solid ones, their neighbour links, erosion and the
// distance field with its blur.
#include <gtest/gtest.h>

#include <algorithm>

#include "plugins/pathfinding/tests/VoxelTestWorld.h"
#include "tests/support/LogCapture.h"

namespace voxel_field_tests
{
using namespace Pathfinding;
// The tests lay solid spans into tiny grids by hand, run the voxel passes on them and compare the
// stored numbers with results worked out on paper. The order of calls matters: open spans come
// first, then the links between them, and only then erosion, distances or blur, which find
// neighbours through those links. Results are read per open span, so an expected value is looked
// up by a span's index and not by its column.
typedef System::ArrayOf<uint16_t> UShorts;

class VoxelFieldTest : public VoxelTest
{
protected:
    // Gives the raw distances, without blur. The buffer has one entry per open span, so
    // BuildCompactField and BuildConnections must have run before. Each entry starts at 0xFFFF,
    // the farthest value, and the pass's return value, the maximum, is dropped here.
    static UShorts* Distances(Voxelizer* v)
    {
        UShorts* d = UShorts::New(v->grid->compactSpanCount);
        std::fill(d->Data(), d->Data() + d->get_Length(), static_cast<uint16_t>(0xFFFF));
        v->CalculateDistanceField(d);
        return d;
    }
};

TEST_F(VoxelFieldTest, WalkableSpansBecomeOpenSpansWithTheRoomAboveThem)
{
    Voxelizer* v = Make(2, 1);
    v->grid->AddLinkedSpan(0, 0, 2, 1, 0);
    v->grid->AddLinkedSpan(0, 30, 40, 3, 0);
    v->grid->AddLinkedSpan(1, 0, 5, 0, 0); // not walkable: no open span
    v->BuildCompactField();
    ASSERT_EQ(2, v->grid->compactSpanCount);
    const CompactSpan& low = v->grid->compactSpans->At(0);
    const CompactSpan& high = v->grid->compactSpans->At(1);
    // An open span starts at the top of its solid span and ends at the bottom of the next: 30 - 2
    // = 28. The last one has nothing above it and runs to 65536, so 65536 - 40 = 65496.
    EXPECT_EQ(2, low.y);
    EXPECT_EQ(28u, low.height);
    EXPECT_EQ(40, high.y);
    EXPECT_EQ(65496u, high.height);
    EXPECT_EQ(3, v->grid->areaTypes->At(1));
    // A cell holds the index of its column's first open span and their count. With a count of 0
    // the index means nothing, so test the count first.
    EXPECT_EQ(0u, v->grid->compactCells->At(0).index);
    EXPECT_EQ(2u, v->grid->compactCells->At(0).count);
    EXPECT_EQ(0u, v->grid->compactCells->At(1).count);

    // The arrays are kept for a field that fits them.
    auto* spans = v->grid->compactSpans;
    v->Init();
    v->grid->AddLinkedSpan(1, 0, 5, 1, 0);
    v->BuildCompactField();
    // One span fits in the array made for two, so it is used again. Entries past compactSpanCount
    // can therefore be left over from an earlier field, and the array's length is no guide to the
    // spans in use.
    EXPECT_EQ(spans, v->grid->compactSpans);
    EXPECT_EQ(1, v->grid->compactSpanCount);
    EXPECT_EQ(0u, v->grid->compactCells->At(1).index);

    LogCapture log;
    // Cells are 1 high, so this asks for a walkable height of 70000 cells, more than the 65535
    // that 16 bits hold. The capture is opened before Make so that the warning counts whether it
    // comes from setup or from the pass.
    Voxelizer* tall = Make(1, 1, 1, 70000);
    tall->grid->AddLinkedSpan(0, 0, 1, 1, 0);
    tall->BuildCompactField();
    EXPECT_EQ(1, log.CountMessages("65535", kLogTypeWarning));
    EXPECT_EQ(0xFFFFu, tall->grid->compactSpans->At(0).height);
}

TEST_F(VoxelFieldTest, NeighboursLinkWithinTheClimbAndWithRoomToPass)
{
    struct Case
    {
        uint32_t neighbourTop;
        int32_t link;
    };
    // The span itself has its top at 3 and the climb is 1, so tops 2 to 4 link and 1 and 5 do not.
    // A link holds the position within the neighbour's column, 0 for its lowest open span, not an
    // index into compactSpans.
    const Case cases[] = {{3, 0}, {4, 0}, {5, CompactSpan::NotConnected}, {2, 0}, {1, CompactSpan::NotConnected}};
    for (const Case& c : cases)
    {
        Voxelizer* v = Make(2, 1);
        Floor(v, 0, 1, 0, 1, 3);
        Floor(v, 1, 2, 0, 1, c.neighbourTop);
        v->BuildCompactField();
        v->BuildConnections();
        const CompactSpan& s = v->grid->compactSpans->At(0);
        EXPECT_EQ(c.link, s.GetConnection(2)) << c.neighbourTop;
        EXPECT_EQ(CompactSpan::NotConnected, s.GetConnection(0));
        EXPECT_EQ(CompactSpan::NotConnected, s.GetConnection(1));
        EXPECT_EQ(CompactSpan::NotConnected, s.GetConnection(3));
    }

    // The neighbour's lowest floor is too low to share the height; the next
    // one is linked at position 1.
    Voxelizer* v = Make(2, 1, 2, 2);
    // The floor at 4 is level with its neighbour's lowest floor, but that one has only 5 - 4 = 1
    // cell of room where 2 are needed. The next top, 6, is just within the climb of 2.
    v->grid->AddLinkedSpan(0, 3, 4, 1, 0);
    v->grid->AddLinkedSpan(1, 0, 4, 1, 0);
    v->grid->AddLinkedSpan(1, 5, 6, 1, 0);
    v->BuildCompactField();
    v->BuildConnections();
    EXPECT_EQ(1, v->grid->compactSpans->At(0).GetConnection(2));

    // Positions 63 and up do not fit a link: each one that would do is
    // reported, and the direction is left unlinked.
    Voxelizer* deep = Make(2, 1, 3, 2);
    // The 63 low floors have tops 1 to 187 and take positions 0 to 62, all far below 1000. The
    // tops 1000 and 1003 are both within the climb of 3 and sit at positions 63 and 64, hence two
    // errors. The value 63 itself stands for NotConnected, so 62 is the last position a link can
    // hold.
    deep->grid->AddLinkedSpan(0, 999, 1000, 1, 0);
    for (uint32_t k = 0; k < 63; ++k)
        deep->grid->AddLinkedSpan(1, k * 3, k * 3 + 1, 1, 0);
    deep->grid->AddLinkedSpan(1, 999, 1000, 1, 0);
    deep->grid->AddLinkedSpan(1, 1002, 1003, 1, 0);
    deep->BuildCompactField();
    LogCapture log;
    deep->BuildConnections();
    EXPECT_EQ(2, log.CountMessages("too high", kLogTypeError));
    EXPECT_EQ(CompactSpan::NotConnected, deep->grid->compactSpans->At(0).GetConnection(2));
}

TEST_F(VoxelFieldTest, DistancesGrowByTwoPerStepFromTheEdge)
{
    Voxelizer* v = Make(9, 9);
    Floor(v, 0, 9, 0, 9, 3);
    v->BuildCompactField();
    v->BuildConnections();
    UShorts* d = Distances(v);
    const int32_t expected[5] = {0, 2, 4, 6, 8};
    for (int32_t x = 0; x < 5; ++x)
        EXPECT_EQ(expected[x], d->At(SpanAt(v, x, 4))) << x;
    // The nearest edge decides: one straight step from x = 0 gives 2, however far the corner
    // counts.
    EXPECT_EQ(2, d->At(SpanAt(v, 1, 1)));
    // Run again over the finished array, the pass returns the largest distance: 8 at the centre,
    // four steps from each side.
    EXPECT_EQ(8, v->CalculateDistanceField(d));

    // A lone span is an edge, eroded by any radius.
    Voxelizer* lone = Make(3, 3);
    Floor(lone, 1, 2, 1, 2, 3);
    lone->BuildCompactField();
    lone->BuildConnections();
    EXPECT_EQ(0, Distances(lone)->At(0));
    lone->ErodeWalkableArea(1);
    EXPECT_EQ(0, lone->grid->areaTypes->At(0));
}

TEST_F(VoxelFieldTest, ErosionClearsSpansCloserThanTheRadius)
{
    Voxelizer* v = Make(9, 9);
    Floor(v, 0, 9, 0, 9, 3);
    v->BuildCompactField();
    v->BuildConnections();
    UShorts* before = Distances(v);
    v->ErodeWalkableArea(2);
    int32_t eroded = 0;
    for (int32_t i = 0; i < v->grid->compactSpanCount; ++i)
    {
        // A radius of 2 cells is a distance of 4, as each step counts 2. Distances 0 and 2 are
        // cleared, and 4 itself stays.
        EXPECT_EQ(before->At(i) < 4 ? 0 : 1, v->grid->areaTypes->At(i)) << i;
        eroded += v->grid->areaTypes->At(i) == 0;
    }
    // What survives is x and z from 2 to 6, a square of 5 x 5.
    EXPECT_EQ(81 - 25, eroded);
    ASSERT_NE(nullptr, v->grid->workBuffer);
}

TEST_F(VoxelFieldTest, BlurLeavesSmallDistancesAndAveragesLargeOnes)
{
    Voxelizer* v = Make(3, 3);
    Floor(v, 0, 3, 0, 3, 3);
    v->BuildCompactField();
    v->BuildConnections();
    const int32_t centre = SpanAt(v, 1, 1);
    struct Case
    {
        uint16_t centre, others, expected;
    };
    // Below 20 a distance is copied. From 20 on it becomes the mean of the 3 x 3 block in whole
    // numbers: (20 + 8 * 0) / 9 gives 2, and (40 + 8 * 30) / 9 = 280 / 9 gives 31.
    const Case cases[] = {{19, 0, 19}, {20, 0, 2}, {30, 30, 30}, {40, 30, 31}};
    for (const Case& c : cases)
    {
        UShorts* src = UShorts::New(9);
        UShorts* dst = UShorts::New(9);
        std::fill(src->Data(), src->Data() + 9, c.others);
        src->At(centre) = c.centre;
        EXPECT_EQ(dst, v->BoxBlur(src, dst));
        EXPECT_EQ(c.expected, dst->At(centre)) << c.centre;
    }

    // A missing neighbour counts the span itself twice for that side.
    Voxelizer* gap = Make(3, 3);
    for (int32_t column : {0, 1, 2, 4, 5, 6, 7, 8}) // all but (0, 1)
        gap->grid->AddLinkedSpan(column, 2, 3, 1, 0);
    gap->BuildCompactField();
    gap->BuildConnections();
    UShorts* src = UShorts::New(8);
    UShorts* dst = UShorts::New(8);
    std::fill(src->Data(), src->Data() + 8, static_cast<uint16_t>(30));
    src->At(SpanAt(gap, 1, 1)) = 40;
    gap->BoxBlur(src, dst);
    // The span gives 40, the missing side 2 * 40, and the other three sides two spans of 30 each:
    // 40 + 80 + 180 = 300, and 300 / 9 gives 33.
    EXPECT_EQ(33, dst->At(SpanAt(gap, 1, 1)));

    // The pass itself: unblurred maximum, blurred distances.
    Voxelizer* plane = Make(9, 9);
    Floor(plane, 0, 9, 0, 9, 3);
    Field(plane);
    EXPECT_EQ(8, plane->grid->maxDistance);
    EXPECT_EQ(8, plane->grid->distances->At(SpanAt(plane, 4, 4)));
}
} // namespace voxel_field_tests
