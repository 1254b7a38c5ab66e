// Watershed regions: border strips, flooding and expansion, the id limit,
// and the filter that drops small islands and those no surface marker
// vouches for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/RelevantGraphSurface.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "plugins/pathfinding/tests/VoxelTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace voxel_region_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
// Regions are checked at two levels: whole runs of BuildRegions over a finished distance field,
// and single steps such as the small-region filter fed with ids written by hand. Ids 2 to 5 carry
// the border flag and name the four border strips, flooded regions count up from 6, and 0 means no
// region. The markers that can vouch for a region hang on one static list, which is emptied
// between cases and after each test so that none leaks into the next.
typedef System::ArrayOf<uint16_t> UShorts;

// Built on the scene world and not on a plain test, because surface markers are components and
// need game objects.
class VoxelRegionTest : public VoxelTestOn<grid_test_world::GridWorldTest>
{
protected:
    void TearDown() override
    {
        // The list head is static and would outlive the scene, so it is dropped before the base
        // class takes the objects down.
        RelevantGraphSurface::root = nullptr;
        VoxelTestOn<grid_test_world::GridWorldTest>::TearDown();
    }

    // Region ids per open span, set by hand (storage order).
    static UShorts* Regions(Voxelizer* v, std::initializer_list<int32_t> ids)
    {
        UShorts* r = UShorts::New(v->grid->compactSpanCount);
        int32_t i = 0;
        for (int32_t id : ids)
            r->At(i++) = static_cast<uint16_t>(id);
        return r;
    }
    static std::vector<int32_t> Ids(UShorts* r) { return std::vector<int32_t>(r->Data(), r->Data() + r->get_Length()); }
    // A surface marker in the scene, listed by its own enabling.
    RelevantGraphSurface* Marker(Vector3 position, float maxRange)
    {
        // The object is made inactive and activated last, so the marker has its position and range
        // by the time enabling puts it on the list.
        GameObject* go = objects.Make("Surface", false);
        go->GetTransform()->SetPosition(Vector3f(position.x, position.y, position.z));
        auto* m = reinterpret_cast<RelevantGraphSurface*>(
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<RelevantGraphSurface>())));
        m->maxRange = maxRange;
        go->Activate();
        return m;
    }
};

TEST_F(VoxelRegionTest, NoDistanceGivesNoRegion)
{
    Voxelizer* v = Make(3, 1);
    Floor(v, 0, 3, 0, 1, 3);
    Field(v);
    ASSERT_EQ(0, v->grid->maxDistance);
    v->BuildRegions();
    // In a single row each span lacks neighbours along z, so each distance is 0 and nothing is
    // flooded. maxRegions is one past the last id given out, which leaves it at 6, the first id a
    // flood would take.
    EXPECT_EQ(6, v->grid->maxRegions);
    for (int32_t x = 0; x < 3; ++x)
        EXPECT_EQ(0, RegionAt(v, x, 0));
}

TEST_F(VoxelRegionTest, BorderStripsKeepTheirIdsAndTheInsideIsOneRegion)
{
    Voxelizer* v = Make(10, 10);
    Floor(v, 0, 10, 0, 10, 3);
    Field(v);
    v->borderSize = 3;
    // A minimum of 0 keeps the size filter from removing regions, so the ids seen are those the
    // flood gave.
    v->minRegionSize = 0;
    v->BuildRegions();
    // Where strips overlap the later one wins.
    EXPECT_EQ(0x8002, RegionAt(v, 1, 5));
    EXPECT_EQ(0x8003, RegionAt(v, 8, 5));
    EXPECT_EQ(0x8004, RegionAt(v, 5, 1));
    // The strips are painted low x, high x, low z, high z. Corner (0, 0) lies in the first and the
    // third, and ends with the third's id. A border of 3 leaves x and z from 3 to 6 for the flood.
    EXPECT_EQ(0x8004, RegionAt(v, 0, 0));
    EXPECT_EQ(0x8005, RegionAt(v, 5, 8));
    EXPECT_EQ(0x8005, RegionAt(v, 9, 9));
    for (int32_t z = 3; z < 7; ++z)
        for (int32_t x = 3; x < 7; ++x)
            EXPECT_EQ(6, RegionAt(v, x, z)) << x << "," << z;
    EXPECT_EQ(7, v->grid->maxRegions);

    // Without strips every walkable span is flooded; separate patches get
    // ids in the order the flood reaches them.
    Voxelizer* patches = Make(11, 5);
    // The empty column at x = 5 parts the two patches of 5 x 5.
    Floor(patches, 0, 5, 0, 5, 3);
    Floor(patches, 6, 11, 0, 5, 3);
    Field(patches);
    patches->minRegionSize = 0;
    patches->BuildRegions();
    std::set<int32_t> left, right;
    for (int32_t z = 0; z < 5; ++z)
        for (int32_t x = 0; x < 5; ++x)
        {
            left.insert(RegionAt(patches, x, z));
            right.insert(RegionAt(patches, x + 6, z));
        }
    EXPECT_EQ(std::set<int32_t>{6}, left);
    EXPECT_EQ(std::set<int32_t>{7}, right);
}

TEST_F(VoxelRegionTest, RegionIdsStopBelowTheBorderFlag)
{
    // 65536 spans, none linked to another (neighbours 5 cells apart): one
    // region each, far more than there are ids.
    Voxelizer* v = Make(256, 256);
    for (int32_t z = 0; z < 256; ++z)
        for (int32_t x = 0; x < 256; ++x)
            Floor(v, x, x + 1, z, z + 1, 3 + 5 * ((x + z) % 2));
    Field(v);
    // Without links each distance is 0, and a maximum of 0 would end the pass with no region at
    // all. Raising it by hand makes the flood run.
    v->grid->maxDistance = 2;
    v->minRegionSize = 0;
    LogCapture log;
    v->BuildRegions();
    EXPECT_EQ(1, log.CountMessages("more regions than region ids", kLogTypeError));
    // The highest id is 0x7FFF, since the next bit marks border strips, and maxRegions is one past
    // it.
    EXPECT_EQ(0x8000, v->grid->maxRegions);
    int32_t unassigned = 0, highest = 0;
    for (int32_t i = 0; i < v->grid->compactSpanCount; ++i)
    {
        const int32_t r = v->grid->compactSpans->At(i).region;
        ASSERT_EQ(0, r & Voxelizer::BorderRegionFlag) << i;
        unassigned += r == 0;
        highest = std::max(highest, r);
    }
    EXPECT_EQ(0x7FFF, highest);
    // Ids 6 to 0x7FFF make 32767 - 5 = 32762 regions of one span each, so 65536 - 32762 = 32774
    // spans stay at 0. The error is still logged once, not once per span.
    EXPECT_EQ(65536 - (0x7FFF - 5), unassigned);
}

TEST_F(VoxelRegionTest, EntriesRefuseSpansAndBuffersTheyCannotUse)
{
    Voxelizer* v = Make(4, 4);
    Floor(v, 0, 4, 0, 4, 3);
    Field(v);
    const int32_t n = v->grid->compactSpanCount, i = SpanAt(v, 1, 1);
    UShorts *reg = UShorts::New(n), *dist = UShorts::New(n), *reg2 = UShorts::New(n), *dist2 = UShorts::New(n);
    UShorts* tooShort = UShorts::New(n - 1);
    auto* list = ro2ded::New<System::Collections::Generic::List<int32_t>>();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        const char* raised;
    };
    // Each call has one bad argument and is otherwise usable. The second argument of FloodRegion
    // is a row offset, z * width: 4 is row 1 of this grid, so (1, 4) is the cell that owns span i,
    // while (2, 4) is its neighbour.
    const Case cases[] = {
        {"flood without regions", [&] { v->FloodRegion(1, 4, i, 2, 6, nullptr, dist, list); },
         "System.NullReferenceException"},
        {"flood into short distances", [&] { v->FloodRegion(1, 4, i, 2, 6, reg, tooShort, list); },
         "System.IndexOutOfRangeException"},
        {"flood from another cell's span", [&] { v->FloodRegion(2, 4, i, 2, 6, reg, dist, list); },
         "System.IndexOutOfRangeException"},
        {"flood from outside", [&] { v->FloodRegion(1, -400, i, 2, 6, reg, dist, list); },
         "System.IndexOutOfRangeException"},
        {"expand into short regions", [&] { v->ExpandRegions(8, 0, reg, dist, tooShort, dist2, list); },
         "System.IndexOutOfRangeException"},
        {"expand without distances", [&] { v->ExpandRegions(8, 0, reg, nullptr, reg2, dist2, list); },
         "System.NullReferenceException"},
        {"paint short regions", [&] { v->PaintRectRegion(0, 4, 0, 4, 6, tooShort); },
         "System.IndexOutOfRangeException"},
        {"filter short regions", [&] { v->FilterSmallRegions(tooShort, 10, 7); }, "System.IndexOutOfRangeException"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.raised, ManagedRaiseOf(c.call).className) << c.what;
    // The refused calls must leave the regions untouched, so the arguments have to be checked
    // before the first write.
    EXPECT_EQ(std::vector<int32_t>(n, 0), Ids(reg)) << "nothing flooded";
}

TEST_F(VoxelRegionTest, SmallIslandsAreRemovedWholeLargeOnesKept)
{
    // Two touching regions of 60 spans, a gap, an isolated region of 100.
    Voxelizer* v = Make(23, 10);
    Floor(v, 0, 12, 0, 10, 3);
    Floor(v, 13, 23, 0, 10, 3);
    Field(v);
    UShorts* reg = UShorts::New(v->grid->compactSpanCount);
    for (int32_t z = 0; z < 10; ++z)
        for (int32_t x = 0; x < 23; ++x)
            if (SpanAt(v, x, z) >= 0)
                reg->At(SpanAt(v, x, z)) = static_cast<uint16_t>(x < 6 ? 6 : (x < 12 ? 7 : 8));
    // Linked regions are weighed together: 60 + 60 = 120 is above 100, so both stay although each
    // alone is too small. The isolated region has exactly 100 and goes, as the size must exceed
    // the minimum. The 9 is one past the highest id in use.
    v->FilterSmallRegions(reg, 100, 9);
    EXPECT_EQ(6, reg->At(SpanAt(v, 0, 0)));
    EXPECT_EQ(7, reg->At(SpanAt(v, 11, 9)));
    EXPECT_EQ(0, reg->At(SpanAt(v, 13, 0)));
    EXPECT_EQ(0, reg->At(SpanAt(v, 22, 9)));

    // minSize 99: the isolated region counts as large enough.
    UShorts* again = UShorts::New(v->grid->compactSpanCount);
    // The first run cleared region 8 in place, so its zeros are turned back into 8 for the second.
    for (int32_t i = 0; i < reg->get_Length(); ++i)
        again->At(i) = reg->At(i) == 0 ? 8 : reg->At(i);
    v->FilterSmallRegions(again, 99, 9);
    EXPECT_EQ(8, again->At(SpanAt(v, 22, 9)));
}

TEST_F(VoxelRegionTest, BorderContactAndSurfaceMarkersDecideWhatStays)
{
    // Spans along x: a border strip span, region 6 (two spans), a gap,
    // region 7 (two spans).
    Voxelizer* v = Make(7, 1);
    Floor(v, 0, 3, 0, 1, 3);
    Floor(v, 4, 6, 0, 1, 3);
    Field(v);
    const auto run = [&](int32_t mode, int32_t minSize)
    {
        v->relevantSurfaceMode = mode;
        // The filter writes into the array it is given, so each run gets fresh ids. The five
        // values stand for x = 0, 1, 2, 4 and 5, as the gap at 3 has no span.
        UShorts* reg = Regions(v, {0x8002, 6, 6, 7, 7});
        v->FilterSmallRegions(reg, minSize, 8);
        return Ids(reg);
    };
    // Touching a border strip keeps 6 whatever its size.
    EXPECT_EQ((std::vector<int32_t>{0x8002, 6, 6, 0, 0}), run(0, 100));

    struct Case
    {
        int32_t mode;
        Vector3 marker;
        float maxRange;
        std::vector<int32_t> expected;
    };
    // The marker at x = 4.5 stands over region 7, whose floor is at height 3. In mode 2 only a
    // marker saves a region, so 6 goes in spite of its border contact; in mode 1 either will do. A
    // range of 2.9 counts as 2 whole cells and misses a marker 3 above, while a range equal to the
    // distance reaches it.
    const Case cases[] = {
        {2, {4.5f, 3.5f, 0.5f}, 1, {0x8002, 0, 0, 7, 7}},    // only the vouched one
        {1, {4.5f, 3.5f, 0.5f}, 1, {0x8002, 6, 6, 7, 7}},    // a border contact is enough
        {2, {10.5f, 3.5f, 0.5f}, 1, {0x8002, 0, 0, 0, 0}},   // outside the tile: nothing
        {2, {4.5f, 6.0f, 0.5f}, 2.9f, {0x8002, 0, 0, 0, 0}}, // 3 above, range 2
        {2, {4.5f, 6.0f, 0.5f}, 3.0f, {0x8002, 0, 0, 7, 7}}, // within range 3
        {0, {4.5f, 6.0f, 0.5f}, 0.0f, {0x8002, 6, 6, 7, 7}}, // mode 0: markers ignored
    };
    for (const Case& c : cases)
    {
        RelevantGraphSurface::root = nullptr;
        Marker(c.marker, c.maxRange);
        // With a minimum size of 0 no region is too small, which leaves the markers and the border
        // contact to decide.
        EXPECT_EQ(c.expected, run(c.mode, 0)) << c.mode << " " << c.marker.x << " " << c.marker.y;
    }
}
} // namespace voxel_region_tests
