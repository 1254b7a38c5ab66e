/*
 * Checks the height map's grid, its patch errors and height ranges, and the heights, normals and
 * vertices read from it. Most tests size the map, write raw heights and then read results; errors,
 * ranges and bounds follow a change of height only after UpdatePatches has run over the changed
 * samples. Raw heights run up to 32766 for the full height, so tests that want raw values back as
 * world heights set the vertical scale to 32766.
 */
#include <cmath>
#include <limits>

#include <cstring>

#include "Runtime/Terrain/tests/TerrainTestSupport.h"
#include "Runtime/serialize/CopySerialized.h"

namespace heightmap_tests
{
using HeightmapTest = TerrainDataTest;

TEST_F(HeightmapTest, LevelCountSetsTheGridAndThePatchArrays)
{
    struct Case
    {
        int levels;
        int side;
        size_t patches;
    };
    // The side is 16 * 2^levels + 1 samples. The patches form a quadtree that ends in one root:
    // level count 2 has 16 + 4 + 1 = 21 of them. Each patch has one error but a pair of heights,
    // hence the factor of 2 below.
    const Case cases[] = {{0, 17, 1}, {1, 33, 5}, {2, 65, 21}, {3, 129, 85}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.levels);
        Map().SetResolution(c.levels);
        EXPECT_EQ(c.side, Map().GetWidth());
        EXPECT_EQ(c.side, Map().GetHeight());
        EXPECT_EQ(size_t(c.side) * c.side, Map().GetRawHeights().size());
        EXPECT_EQ(c.patches, Map().GetPrecomputedErrors().size());
        EXPECT_EQ(2 * c.patches, Map().GetMinMaxPatchHeights().size());
        // The root is the last entry.
        EXPECT_EQ(c.patches - 1, Map().GetPatchIndex(0, 0, c.levels));
    }
    Map().SetResolution(0);
    EXPECT_EQ(0.0f, Map().GetPrecomputedErrors()[0]);
}

TEST_F(HeightmapTest, LevelCountOutsideTheLimitIsRefusedBeforeAnythingIsSized)
{
    // The largest int is among the cases because a side of 16 * 2^levels would not fit an int
    // there, so the check has to come before any size is computed. After each refusal the map
    // holds the 17 x 17 grid of level 0.
    for (int levels : {-1, 12, 40, std::numeric_limits<int>::max()})
    {
        SCOPED_TRACE(levels);
        LogCapture log;
        Map().SetResolution(levels);
        EXPECT_EQ(1, log.CountMessages("height-field level count of", kLogTypeError));
        EXPECT_EQ(0, Map().GetLevels());
        EXPECT_EQ(17, Map().GetWidth());
        EXPECT_EQ(size_t(17 * 17), Map().GetRawHeights().size());
    }
    LogCapture log;
    Map().SetResolution(Heightmap::kMaxLevels - 7);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(HeightmapTest, StoredHeightsThatDoNotFillTheirGridAreRefused)
{
    Map().SetResolution(2);
    Map().SetRawHeight(3, 3, 99);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    WriteObjectToVector(*data, bytes, 0);
    // The height field is the last record; its level count sits before the
    // three floats of the scale.
    ASSERT_GE(bytes.size(), 16u);
    struct Case
    {
        SInt32 levels;
        bool refused;
    };
    // The stored heights remain the 65 x 65 = 4225 of level 2 while only the level count before
    // them is changed. Level 3 would need 129 x 129 = 16641, so it is refused although it is a
    // valid level count in itself.
    for (const Case& c : {Case{2, false}, Case{3, true}, Case{9, true}, Case{11, true}})
    {
        SCOPED_TRACE(c.levels);
        std::memcpy(bytes.data() + bytes.size() - 16, &c.levels, 4);
        ScopedObject<TerrainData> copy;
        ReadObjectFromVector(*copy, bytes, 0);
        // The capture begins after the read, so it counts what CheckConsistency logs and nothing
        // from reading the object.
        LogCapture log;
        copy->CheckConsistency();
        const Heightmap& read = copy->GetHeightmap();
        EXPECT_EQ(c.refused ? 1 : 0, log.CountMessages("an empty height field is used", kLogTypeError));
        EXPECT_EQ(c.refused ? 0 : 2, read.GetLevels());
        EXPECT_EQ(c.refused ? 17 : 65, read.GetWidth());
        EXPECT_EQ(size_t(read.GetWidth()) * read.GetWidth(), read.GetRawHeights().size());
        EXPECT_EQ(c.refused ? 0 : 99, read.GetRawHeight(3, 3));
    }
    // A new asset of level 0 quietly becomes its 17 x 17 zeros.
    ScopedObject<TerrainData> fresh;
    LogCapture log;
    fresh->CheckConsistency();
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(size_t(289), fresh->GetHeightmap().GetRawHeights().size());
}

TEST_F(HeightmapTest, PlanarGridHasNoErrorAndARaisedSampleGivesItsDeviation)
{
    Map().SetResolution(2);
    for (int x = 0; x < 65; ++x)
        for (int z = 0; z < 65; ++z)
            Map().SetRawHeight(x, z, SInt16(10 * x + 3 * z));
    Map().UpdatePatches(0, 0, 65, 65, false);
    // Bilinear interpolation reproduces a plane exactly, so at every level the skipped samples lie
    // just where the coarser cells predict them. The errors can therefore be compared with 0
    // without a tolerance.
    for (float error : Map().GetPrecomputedErrors())
        EXPECT_EQ(0.0f, error);

    // (1, 1) is the middle of the level-1 cell (0..2, 0..2); the bilinear
    // prediction there is the plane's 13.
    Map().SetRawHeight(1, 1, SInt16(13 + 400));
    Map().UpdatePatches(0, 0, 65, 65, false);
    // Errors are stored as a fraction of the full height: a deviation of 400 raw units becomes 400
    // / 32766.
    EXPECT_FLOAT_EQ(400.0f / 32766.0f, Map().GetPrecomputedErrors()[Map().GetPatchIndex(0, 0, 1)]);
    // Patch (1, 0) of level 1 starts at sample 32 and does not hold (1, 1). The level-0 patch does
    // hold it but uses every sample, so it has nothing to predict and stays at 0.
    EXPECT_EQ(0.0f, Map().GetPrecomputedErrors()[Map().GetPatchIndex(1, 0, 1)]);
    EXPECT_EQ(0.0f, Map().GetPrecomputedErrors()[Map().GetPatchIndex(0, 0, 0)]);
    // Level 2 predicts (1, 1) from its 4-sample cell.
    EXPECT_FLOAT_EQ(400.0f / 32766.0f, Map().GetPrecomputedErrors()[Map().GetPatchIndex(0, 0, 2)]);
}

TEST_F(HeightmapTest, PatchRangesAndBounds)
{
    Map().SetResolution(1);
    Map().SetScale(Vector3f(2, 100, 3));
    Map().UpdatePatches(0, 0, 33, 33, false);
    const AABB flat = Map().GetPatchBounds(1, 0, 0);
    // A flat patch still gets a small vertical extent, so its box is not degenerate. Patch (1, 0)
    // spans samples 16 to 32 in x and 0 to 16 in z; the middles 24 and 8 times the scales 2 and 3
    // give the centre (48, 24).
    EXPECT_FLOAT_EQ(0.0001f, flat.m_Extent.y);
    EXPECT_FLOAT_EQ(48.0f, flat.m_Center.x);
    EXPECT_FLOAT_EQ(24.0f, flat.m_Center.z);

    Map().SetRawHeight(20, 5, 32766);
    // An update of one sample has to reach the patch that holds it and the parents above. Sample
    // 20 lies in the second patch along x, so that patch and the root get a maximum of 1, while
    // patch (0, 1) keeps 0.
    Map().UpdatePatches(20, 5, 1, 1, false);
    const dynamic_array<float>& ranges = Map().GetMinMaxPatchHeights();
    EXPECT_EQ(1.0f, ranges[2 * Map().GetPatchIndex(1, 0, 0) + 1]);
    EXPECT_EQ(0.0f, ranges[2 * Map().GetPatchIndex(0, 1, 0) + 1]);
    EXPECT_EQ(1.0f, ranges[2 * Map().GetPatchIndex(0, 0, 1) + 1]);
    const AABB raised = Map().GetPatchBounds(0, 0, 1);
    // The root's range of 0 to 1 times the height scale 100 gives a box from 0 to 100, with centre
    // and extent both 50.
    EXPECT_FLOAT_EQ(50.0f, raised.m_Center.y);
    EXPECT_FLOAT_EQ(50.0f, raised.m_Extent.y);
    // GetPatchError returns the stored error in world units, so the ratio of the two is the height
    // scale.
    EXPECT_FLOAT_EQ(100.0f, Map().GetPatchError(0, 0, 1) / Map().GetPrecomputedErrors()[Map().GetPatchIndex(0, 0, 1)]);

    // With true as the last argument the errors of the touched patches become infinite instead of
    // being measured. Patch (1, 1) does not hold sample (0, 0) and keeps a finite error.
    Map().UpdatePatches(0, 0, 1, 1, true);
    EXPECT_TRUE(std::isinf(Map().GetPrecomputedErrors()[Map().GetPatchIndex(0, 0, 0)]));
    EXPECT_FALSE(std::isinf(Map().GetPrecomputedErrors()[Map().GetPatchIndex(1, 1, 0)]));
}

TEST_F(HeightmapTest, InterpolatedHeightSplitsTheCellAlongItsDiagonalAndClampsTheFarEdge)
{
    Map().SetResolution(0);
    Map().SetScale(Vector3f(1, 32766, 1));
    Map().SetRawHeight(0, 0, 0);
    Map().SetRawHeight(1, 0, 100);
    Map().SetRawHeight(0, 1, 200);
    Map().SetRawHeight(1, 1, 1000);
    // 32766 stands for exactly the full height.
    Map().SetRawHeight(16, 16, 32766);
    EXPECT_EQ(32766.0f, Map().GetInterpolatedHeight(1.0f, 1.0f));
    Map().SetScale(Vector3f(1, 7.5f, 1));
    EXPECT_EQ(7.5f, Map().GetInterpolatedHeight(1.0f, 1.0f));
    Map().SetScale(Vector3f(1, 32766, 1));

    const float cell = 1.0f / 16.0f;
    // tx > tz: h00 + tx (h10 - h00) + tz (h11 - h10).
    EXPECT_FLOAT_EQ(0.5f * 100 + 0.25f * 900, Map().GetInterpolatedHeight(0.5f * cell, 0.25f * cell));
    // On the diagonal the second form: h00 + tx (h11 - h01) + tz (h01 - h00).
    EXPECT_FLOAT_EQ(0.5f * 800 + 0.5f * 200, Map().GetInterpolatedHeight(0.5f * cell, 0.5f * cell));
    EXPECT_FLOAT_EQ(0.25f * 800 + 0.5f * 200, Map().GetInterpolatedHeight(0.25f * cell, 0.5f * cell));
    // u = 1 reads column 16 with x1 clamped.
    Map().SetRawHeight(16, 0, 500);
    EXPECT_FLOAT_EQ(500.0f, Map().GetInterpolatedHeight(1.0f, 0.0f));
    // Points past the grid on either side read the clamped edge samples
    // for both corners there, whatever their fraction beyond the edge.
    const struct
    {
        float u, v, height;
    } outside[] = {{-0.3f, 0.5f * cell, 0.5f * 200}, {1.3f, 0.0f, 500.0f}, {0.5f * cell, -0.3f, 0.5f * 100}};
    for (const auto& c : outside)
        EXPECT_FLOAT_EQ(c.height, Map().GetInterpolatedHeight(c.u, c.v)) << c.u << " " << c.v;
}

TEST_F(HeightmapTest, NormalsFollowTheSlope)
{
    Map().SetResolution(0);
    Map().SetScale(Vector3f(1, 32766, 1));
    for (int x = 0; x < 17; ++x)
        for (int z = 0; z < 17; ++z)
            Map().SetRawHeight(x, z, SInt16(x));
    // The height rises by one unit per unit of x, a slope of 45 degrees, so the x and y parts of
    // the normal are equal in size. The point is in the middle of the grid, where no neighbour is
    // clamped.
    const Vector3f n = Map().GetInterpolatedNormal(0.5f, 0.5f);
    // gx = 8 per sample step along x: normal (-8, 8, 0) normalised.
    EXPECT_NEAR(-std::sqrt(0.5f), n.x, 1e-5f);
    EXPECT_NEAR(std::sqrt(0.5f), n.y, 1e-5f);
    EXPECT_NEAR(0.0f, n.z, 1e-6f);
}

TEST_F(HeightmapTest, GetHeightsReadsRowsAlongZAndStopsAtTheLastEntry)
{
    Map().SetResolution(0);
    Map().SetRawHeight(2, 3, 16383);
    Map().SetRawHeight(16, 16, 32766);
    float out[4];
    Map().GetHeights(2, 3, 2, 2, out);
    EXPECT_FLOAT_EQ(16383.0f / 32766.0f, out[0]);
    EXPECT_EQ(0.0f, out[1]);
    // A 2 x 2 read from the last sample leaves the grid in both directions. Each entry falls back
    // on sample (16, 16), so all four are 32766 / 32766 = 1.
    Map().GetHeights(16, 16, 2, 2, out);
    for (float v : out)
        EXPECT_EQ(1.0f, v);
}

TEST_F(HeightmapTest, PatchVerticesSampleEveryStepOfTheirLevel)
{
    Map().SetResolution(1);
    Map().SetScale(Vector3f(2, 32766, 3));
    Map().SetRawHeight(32, 2, 77);
    // A patch has 17 x 17 = 289 vertices at any level. The strides are in bytes: 12 is three
    // floats and 8 is two, so the arrays are filled without gaps.
    float positions[289 * 3], normals[289 * 3], uvs[289 * 2];
    Map().FillPatchVertices(0, 0, 1, nullptr, positions, 12, normals, 12, uvs, 8);
    // Vertex (16, 1) is sample (32, 2).
    const int v = 16 * 17 + 1;
    // At level 1 a vertex steps over two samples, and the x index picks the block of 17. Sample
    // (32, 2) times the scale (2, 3) lies at x = 64, z = 6.
    EXPECT_EQ(64.0f, positions[3 * v]);
    EXPECT_EQ(77.0f, positions[3 * v + 1]);
    EXPECT_EQ(6.0f, positions[3 * v + 2]);
    EXPECT_EQ(1.0f, uvs[2 * v]);
    EXPECT_FLOAT_EQ(2.0f / 32.0f, uvs[2 * v + 1]);
    EXPECT_EQ(1.0f, normals[1]);
}
} // namespace heightmap_tests
