// The voxelizer's settings and grid reuse, rasterising input meshes into
// solid spans (heights, slopes, mirroring, area codes) and the two span
// filters.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/tests/VoxelTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace voxelizer_tests
{
using namespace Pathfinding;
using DazazEngine::Bounds;
using DazazEngine::Matrix4x4;
using DazazEngine::Vector3;
typedef std::vector<std::vector<int64_t>> Spans;

class VoxelizerTest : public VoxelTest
{
protected:
    // A voxelizer over the box from min to max, its grid made.
    static Voxelizer* Tile(float cellSize, float cellHeight, float maxSlope, Vector3 min, Vector3 max)
    {
        auto* v = ro2ded::New<Voxelizer>(cellHeight, cellSize, 0.3f, 1.0f, maxSlope);
        v->forcedBounds.SetMinMax(min, max);
        v->width = static_cast<int32_t>(std::lround((max.x - min.x) / cellSize));
        v->depth = static_cast<int32_t>(std::lround((max.z - min.z) / cellSize));
        v->inputMeshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
        v->Init();
        return v;
    }
    static ExtraMesh Mesh(std::initializer_list<Vector3> points, Matrix4x4 matrix = Matrix4x4::Matrix4x4Identity())
    {
        auto* vertices = System::ArrayOf<Vector3>::New(static_cast<int32_t>(points.size()));
        auto* triangles = System::ArrayOf<int32_t>::New(static_cast<int32_t>(points.size()));
        int32_t i = 0;
        for (const Vector3& p : points)
        {
            vertices->At(i) = p;
            triangles->At(i) = i;
            ++i;
        }
        ExtraMesh mesh(vertices, triangles, Bounds{}, matrix);
        mesh.RecalculateBounds();
        return mesh;
    }
    // One triangle at height y over the whole of a small tile, wound so
    // that its normal points up.
    static ExtraMesh FlatTriangle(float y) { return Mesh({{-10, y, -10}, {-10, y, 30}, {30, y, -10}}); }
};

TEST_F(VoxelizerTest, SettingsAreConvertedToCells)
{
    auto* v = ro2ded::New<Voxelizer>(0.5f, 0.2f, 1.25f, 2.2f, 30.0f);
    EXPECT_EQ(4u, v->walkableHeightVoxels);
    EXPECT_EQ(2, v->walkableClimbVoxels);
    EXPECT_EQ(4, ro2ded::New<Voxelizer>(0.5f, 0.2f, 1.75f, 2.2f, 30.0f)->walkableClimbVoxels);
    EXPECT_EQ(0u, ro2ded::New<Voxelizer>(0.5f, 0.2f, 1.75f, -2.2f, 30.0f)->walkableHeightVoxels);
    EXPECT_EQ(100, v->minRegionSize);
    EXPECT_EQ(20.0f, v->maxEdgeLength);
    EXPECT_EQ((Vector3{0.2f, 0.5f, 0.2f}), v->cellScale);
    EXPECT_EQ((Vector3{5, 2, 5}), v->inverseCellScale);
    ASSERT_NE(nullptr, v->debugText);

    // A grid of the same size is emptied and kept; another size replaces it.
    v->width = 4;
    v->depth = 3;
    v->Init();
    VoxelGrid* first = v->grid;
    first->AddLinkedSpan(2, 1, 2, 1, 0);
    v->Init();
    EXPECT_EQ(first, v->grid);
    EXPECT_EQ(0, first->CountAllSpans());
    v->depth = 5;
    v->Init();
    EXPECT_NE(first, v->grid);
    EXPECT_EQ(5, v->grid->depth);
}

TEST_F(VoxelizerTest, WorldPositionsRoundToCellsHalfToEven)
{
    auto* v = ro2ded::New<Voxelizer>(0.1f, 0.2f, 0.3f, 1.0f, 30.0f);
    int32_t x = -1, z = -1;
    v->WorldToCell(Vector3{0.1f, 0, 0.1f}, x, z);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, z);
    v->WorldToCell(Vector3{0.2f, 0, 0.4f}, x, z);
    EXPECT_EQ(0, x); // 0.5 rounds to 0
    EXPECT_EQ(2, z); // 1.5 rounds to 2
    v->WorldToCell(Vector3{-1, 0, 0}, x, z);
    EXPECT_EQ(-6, x); // no range check
}

TEST_F(VoxelizerTest, FlatTrianglesGiveOneCellHighSpans)
{
    struct Case
    {
        float y;
        Spans expected;
    };
    const Case cases[] = {{3.0f, {{3, 4, 1}}}, {3.2f, {{3, 4, 1}}}, {-0.3f, {{0, 1, 1}}}, {-1.2f, {}}};
    for (const Case& c : cases)
    {
        Voxelizer* v = Tile(1, 1, 45, {0, 0, 0}, {4, 10, 4});
        ExtraMesh mesh = FlatTriangle(c.y);
        mesh.bounds = v->forcedBounds; // the meshes below the tile are still rasterised
        v->inputMeshes->Add(mesh);
        v->VoxelizeInput();
        EXPECT_EQ(c.expected, Column(v->grid, 1 + 1 * 4)) << c.y;
        EXPECT_EQ(c.expected.empty() ? 0 : 16, v->grid->CountAllSpans()) << c.y;
    }
}

TEST_F(VoxelizerTest, MeshPlacementAreaCodesAndSkippedMeshes)
{
    // Mirrored on x: still walkable, the triangle's order is swapped back.
    Voxelizer* mirrored = Tile(1, 1, 45, {0, 0, 0}, {4, 10, 4});
    mirrored->inputMeshes->Add(Mesh(
        {{-10, 1, -10}, {-10, 1, 30}, {30, 1, -10}},
        Matrix4x4::Matrix4x4Multiply(Matrix4x4::Matrix4x4Translate({2, 0, 2}), Matrix4x4::Matrix4x4Scale({-1, 1, 1}))));
    mirrored->VoxelizeInput();
    EXPECT_EQ((Spans{{1, 2, 1}}), Column(mirrored->grid, 5));

    // Wound downward without a mirror: too steep (its normal points down).
    Voxelizer* down = Tile(1, 1, 45, {0, 0, 0}, {4, 10, 4});
    down->inputMeshes->Add(Mesh({{-10, 1, -10}, {30, 1, -10}, {-10, 1, 30}}));
    down->VoxelizeInput();
    EXPECT_EQ((Spans{{1, 2, 0}}), Column(down->grid, 5));

    Voxelizer* coded = Tile(1, 1, 45, {0, 0, 0}, {4, 10, 4});
    ExtraMesh five = FlatTriangle(2);
    five.area = 5;
    coded->inputMeshes->Add(five);
    coded->VoxelizeInput();
    EXPECT_EQ((Spans{{2, 3, 6}}), Column(coded->grid, 5));

    // Right edge at voxel x 0 (world 0.5): skipped; a little more is not.
    Voxelizer* left = Tile(1, 1, 45, {0, 0, 0}, {4, 10, 4});
    const auto strip = [](float right) {
        return Mesh({{-5, 1, -10}, {-5, 1, 30}, {right, 1, 30}, {-5, 1, -10}, {right, 1, 30}, {right, 1, -10}});
    };
    left->inputMeshes->Add(strip(0.5f));
    left->VoxelizeInput();
    EXPECT_EQ(0, left->grid->CountAllSpans());
    left->inputMeshes->Add(strip(0.6f));
    left->VoxelizeInput();
    EXPECT_EQ((Spans{{1, 2, 1}}), Column(left->grid, 4));
    EXPECT_EQ(4, left->grid->CountAllSpans());

    // A mesh whose box misses the tile is not read at all.
    Voxelizer* far = Tile(1, 1, 45, {0, 0, 0}, {4, 10, 4});
    ExtraMesh away = FlatTriangle(2);
    away.bounds.SetMinMax({50, 0, 50}, {60, 1, 60});
    away.triangles = System::ArrayOf<int32_t>::New(3);
    away.triangles->At(0) = 99;
    far->inputMeshes->Add(away);
    far->VoxelizeInput();
    EXPECT_EQ(0, far->grid->CountAllSpans());
}

TEST_F(VoxelizerTest, RampsSteeperThanTheSlopeLimitAreNotWalkable)
{
    // The limit is taken in voxel space, where heights are stretched by
    // cellSize / cellHeight = 2.
    for (const float degrees : {20.0f, 29.0f, 31.0f, 45.0f})
    {
        Voxelizer* v = Tile(0.2f, 0.1f, 30, {0, 0, 0}, {4, 4, 4});
        const float rise = 3 * std::tan(degrees * 3.14159265f / 180);
        v->inputMeshes->Add(Mesh({{0.5f, 0, 0.5f}, {0.5f, 0, 3.5f}, {3.5f, rise, 0.5f}}));
        v->VoxelizeInput();
        EXPECT_LT(0, v->grid->CountAllSpans()) << degrees;
        const bool walkable = v->grid->CountWalkableSpans() > 0;
        EXPECT_EQ(degrees < 30, walkable) << degrees;
        if (walkable)
        {
            EXPECT_EQ(v->grid->CountAllSpans(), v->grid->CountWalkableSpans()) << degrees;
        }
    }
}

TEST_F(VoxelizerTest, BadInputRaisesBeforeAnythingIsWritten)
{
    Voxelizer* v = Tile(1, 1, 45, {1, 0, 1}, {5, 10, 5});
    v->inputMeshes = nullptr;
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { v->VoxelizeInput(); }).className);
    EXPECT_EQ((Vector3{0, 0, 0}), v->gridOrigin);
    EXPECT_EQ(0, v->grid->CountAllSpans());

    v->inputMeshes = ro2ded::New<System::Collections::Generic::List<ExtraMesh>>();
    ExtraMesh mesh = FlatTriangle(2);
    mesh.triangles->At(2) = 3;
    v->inputMeshes->Add(mesh);
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { v->VoxelizeInput(); }).className);
    ExtraMesh none(System::ArrayOf<Vector3>::New(0), System::ArrayOf<int32_t>::New(0), Bounds{});
    EXPECT_EQ("System.IndexOutOfRangeException", ManagedRaiseOf([&] { none.RecalculateBounds(); }).className);
}

TEST_F(VoxelizerTest, LedgesAndGridEdgesBecomeUnwalkable)
{
    // A floor over the whole grid keeps its inner 3 x 3; a 3 x 3 floor in
    // the middle keeps only its centre, the rest stands at a drop.
    struct Case
    {
        int32_t from, to;
        std::vector<int32_t> walkable; // column indices
    };
    const Case cases[] = {{0, 5, {6, 7, 8, 11, 12, 13, 16, 17, 18}}, {1, 4, {12}}};
    for (const Case& c : cases)
    {
        Voxelizer* v = Make(5, 5);
        Floor(v, c.from, c.to, c.from, c.to, 3);
        v->FilterLedges(v->walkableHeightVoxels, v->walkableClimbVoxels, 1, 1, Vector3{});
        std::vector<int32_t> walkable;
        for (int32_t column = 0; column < 25; ++column)
            if (v->grid->linkedSpans->At(column).bottom != VoxelGrid::kEmpty &&
                v->grid->linkedSpans->At(column).area != 0)
                walkable.push_back(column);
        EXPECT_EQ(c.walkable, walkable);
    }
    // A step within the climb is no ledge, nor is the foot of a higher one;
    // the top of a drop larger than the climb is.
    Voxelizer* steps = Make(5, 5);
    Floor(steps, 0, 5, 0, 5, 3);
    steps->grid->AddLinkedSpan(12, 3, 4, 1, 1); // centre one higher
    steps->grid->AddLinkedSpan(13, 3, 6, 1, 1); // its neighbour three higher
    steps->FilterLedges(steps->walkableHeightVoxels, steps->walkableClimbVoxels, 1, 1, Vector3{});
    EXPECT_EQ(1, steps->grid->linkedSpans->At(11).area);
    EXPECT_EQ(1, steps->grid->linkedSpans->At(12).area);
    EXPECT_EQ(0, steps->grid->linkedSpans->At(13).area);
}

TEST_F(VoxelizerTest, SpansWithTooLittleRoomAboveBecomeUnwalkable)
{
    Voxelizer* v = Make(3, 1);
    v->grid->AddLinkedSpan(0, 0, 2, 1, 0);
    v->grid->AddLinkedSpan(0, 11, 12, 1, 0); // 9 above the top
    v->grid->AddLinkedSpan(1, 0, 2, 1, 0);
    v->grid->AddLinkedSpan(1, 12, 13, 1, 0); // 10 above the top
    v->grid->AddLinkedSpan(2, 65525, 65526, 1, 0);
    v->FilterLowHeightSpans(10, 1, 1, Vector3{});
    EXPECT_EQ((Spans{{0, 2, 0}, {11, 12, 1}}), Column(v->grid, 0));
    EXPECT_EQ((Spans{{0, 2, 1}, {12, 13, 1}}), Column(v->grid, 1));
    // Open sky above: a gap of 0x10000 - top.
    EXPECT_EQ((Spans{{65525, 65526, 1}}), Column(v->grid, 2));
    v->FilterLowHeightSpans(11, 1, 1, Vector3{});
    EXPECT_EQ(0, v->grid->linkedSpans->At(2).area);
}
} // namespace voxelizer_tests

namespace voxelizer_tests
{
TEST_F(VoxelizerTest, OnlyOverlappingSpansAreReported)
{
    Voxelizer* v = Make(2, 2);
    Floor(v, 0, 2, 0, 2, 3);
    v->grid->AddLinkedSpan(1, 8, 9, 1, 0);
    LogCapture log;
    v->DrawOverlappingSpans();
    EXPECT_EQ(0, log.CountMessages("overlaps", kLogTypeLog));
    // Written past the insertion rule: a span reaching into the one above.
    v->grid->linkedSpans->At(0) = LinkedSpan(0, 10, 1, 5);
    v->grid->linkedSpans->At(5) = LinkedSpan(5, 12, 1, -1);
    v->DrawOverlappingSpans();
    EXPECT_EQ(1, log.CountMessages("10 overlaps 5", kLogTypeLog));
}
} // namespace voxelizer_tests
