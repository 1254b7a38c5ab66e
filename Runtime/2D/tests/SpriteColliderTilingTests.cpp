#include <gtest/gtest.h>

#include <vector>

#include "Runtime/2D/SpriteColliderTiling.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "tests/support/LogCapture.h"

namespace sprite_collider_tiling_tests
{
// A one-unit sprite with 0.25-unit borders and a centred pivot, drawn 2 x 1.
SpriteTilingInfo Bordered(int drawMode)
{
    SpriteTilingInfo info;
    info.border = Vector4f(0.25f, 0.25f, 0.25f, 0.25f);
    info.pivot = Vector2f(0.5f, 0.5f);
    info.spriteSize = Vector2f(1, 1);
    info.size = Vector2f(2, 1);
    info.drawMode = drawMode;
    return info;
}

ColliderPaths Paths(const std::vector<std::vector<Vector2f>>& paths)
{
    ColliderPaths out;
    for (const auto& p : paths)
    {
        ColliderPath path;
        for (const Vector2f& v : p)
            path.push_back(v);
        out.push_back(path);
    }
    return out;
}

void ExpectPath(const std::vector<Vector2f>& expected, const ColliderPath& actual)
{
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR(expected[i].x, actual[i].x, 1e-5f) << "point " << i;
        EXPECT_NEAR(expected[i].y, actual[i].y, 1e-5f) << "point " << i;
    }
}

ColliderPaths TileBox(const SpriteTilingInfo& info, const Vector2f& a, const Vector2f& b)
{
    ColliderPaths out;
    JobFence fence;
    ScheduleBoxColliderTiling(fence, info, a, b, out);
    SyncJobFence(fence);
    return out;
}

ColliderPaths TileOutline(const SpriteTilingInfo& info, const ColliderPaths& input)
{
    ColliderPaths out;
    JobFence fence;
    ScheduleColliderTiling(fence, info, 3, input, out);
    SyncJobFence(fence);
    return out;
}

TEST(SpriteColliderTiling, SettingsCompareExactlyButForTheThreshold)
{
    SpriteTilingInfo a = Bordered(2), b = a;
    b.threshold = a.threshold + 0.0000005f;
    EXPECT_TRUE(a == b);
    b.threshold = a.threshold + 0.00001f;
    EXPECT_FALSE(a == b);
    b = a;
    b.size.x += 0.0000005f;
    EXPECT_FALSE(a == b);
}

TEST(SpriteColliderTiling, BoxOverTheSpriteBecomesTheMeshRectangle)
{
    // The mesh runs from -(size * pivot) to -(size * pivot) + size.
    for (int mode : {1, 2})
    {
        const ColliderPaths out = TileBox(Bordered(mode), Vector2f(-0.5f, -0.5f), Vector2f(0.5f, 0.5f));
        ASSERT_EQ(1u, out.size()) << mode;
        ExpectPath({{-1, -0.5f}, {-1, 0.5f}, {1, 0.5f}, {1, -0.5f}}, out[0]);
    }
}

TEST(SpriteColliderTiling, BoxInTheCentreOfATiledSpriteGivesOneRectanglePerTile)
{
    // The centre cell: 0.5 units of sprite tiled three times over 1.5 units.
    const ColliderPaths out = TileBox(Bordered(2), Vector2f(-0.15f, -0.15f), Vector2f(0.15f, 0.15f));
    ASSERT_EQ(3u, out.size());
    for (int i = 0; i < 3; ++i)
        ExpectPath({{-0.65f + 0.5f * i, -0.15f},
                    {-0.65f + 0.5f * i, 0.15f},
                    {-0.35f + 0.5f * i, 0.15f},
                    {-0.35f + 0.5f * i, -0.15f}},
                   out[size_t(i)]);
}

TEST(SpriteColliderTiling, OutlinesScaleWithTheirCellAndKeepTheirDistanceOutside)
{
    // Inside the centre of a sliced sprite: stretched 3 times across.
    ColliderPaths out = TileOutline(Bordered(1), Paths({{{-0.1f, -0.1f}, {-0.1f, 0.1f}, {0.1f, 0.1f}, {0.1f, -0.1f}}}));
    ASSERT_EQ(1u, out.size());
    // The split walks from the last point on.
    ExpectPath({{0.3f, -0.1f}, {-0.3f, -0.1f}, {-0.3f, 0.1f}, {0.3f, 0.1f}}, out[0]);

    // 0.1 outside the sprite on every side stays 0.1 outside the drawn size.
    out = TileOutline(Bordered(1), Paths({{{-0.6f, -0.6f}, {-0.6f, 0.6f}, {0.6f, 0.6f}, {0.6f, -0.6f}}}));
    ASSERT_FALSE(out.empty());
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const ColliderPath& path : out)
        for (const Vector2f& p : path)
        {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    EXPECT_NEAR(-1.1f, minX, 1e-5f);
    EXPECT_NEAR(1.1f, maxX, 1e-5f);
    EXPECT_NEAR(-0.6f, minY, 1e-5f);
    EXPECT_NEAR(0.6f, maxY, 1e-5f);
}

TEST(SpriteColliderTiling, ContinuousTilingCutsTheLastPieceAtItsFraction)
{
    SpriteTilingInfo info;
    info.spriteSize = Vector2f(1, 1);
    info.size = Vector2f(2.5f, 1);
    info.drawMode = 2;
    const ColliderPaths out = TileOutline(info, Paths({{{0, 0}, {0, 1}, {1, 1}, {1, 0}}}));
    ASSERT_EQ(3u, out.size());
    ExpectPath({{1, 0}, {0, 0}, {0, 1}, {1, 1}}, out[0]);
    ExpectPath({{2, 0}, {1, 0}, {1, 1}, {2, 1}}, out[1]);
    ExpectPath({{2.5f, 0}, {2, 0}, {2, 1}, {2.5f, 1}}, out[2]);
}

TEST(SpriteColliderTiling, SplitDropsNearDuplicatesAndCutsAtTheGrid)
{
    // An edge across the left border line gains the crossing in both cells;
    // a repeated point closer than 0.00001 is not added twice.
    ColliderPaths cells[9];
    SplitOutlineIntoCells(Bordered(1), Paths({{{-0.4f, 0.0f}, {-0.4f, 0.000001f}, {0.0f, 0.1f}, {0.0f, -0.1f}}}),
                          cells);
    ASSERT_EQ(1u, cells[3].size());
    ASSERT_EQ(1u, cells[4].size());
    // Cell 3's source corner is (-0.5, -0.25): the crossing of the line at
    // x = -0.25 comes first, then the point at -0.4.
    EXPECT_NEAR(0.25f, cells[3][0][0].x, 1e-6f);
    EXPECT_NEAR(0.1f, cells[3][0][1].x, 1e-6f);
    EXPECT_EQ(cells[3][0].size(), 3u);
    for (int c : {0, 1, 2, 5, 6, 7, 8})
        EXPECT_TRUE(cells[c].empty()) << c;
}
TEST(SpriteColliderTiling, ALayoutTooLargeForTheSpriteMeshGivesNoOutline)
{
    LogCapture log;
    // 0.5-unit centre tiles over 200 x 200 units: 160,000 tiles.
    SpriteTilingInfo info = Bordered(2);
    info.size = Vector2f(200, 200);
    EXPECT_TRUE(TileBox(info, Vector2f(-0.15f, -0.15f), Vector2f(0.15f, 0.15f)).empty());
    EXPECT_TRUE(TileOutline(info, Paths({{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}})).empty());
    EXPECT_EQ(2, log.CountMessages("Cannot generate the tiled collider outline", kLogTypeError));
    info.size = Vector2f(20, 20);
    EXPECT_FALSE(TileBox(info, Vector2f(-0.15f, -0.15f), Vector2f(0.15f, 0.15f)).empty());
}

// Continuous tiling of a bordered sprite drawn 1.75 long: its middle strip
// holds two and a half 0.5 tiles. An outline in the top border's middle cell
// (or, drawn tall, the right border's) crossing the half tile's inner edge
// is cut on that edge, at the crossing: no point past it, none undefined.
TEST(SpriteColliderTiling, AnOutlineCrossingAPartialTilesInnerEdgeIsCutAtTheCrossing)
{
    struct Case
    {
        const char* name;
        Vector2f size;
        std::vector<Vector2f> outline;
        std::vector<std::vector<Vector2f>> pieces;
    };
    const Case cases[] = {
        {"across, top border",
         Vector2f(1.75f, 1),
         {{-0.2f, 0.3f}, {0.2f, 0.3f}, {0.2f, 0.45f}, {-0.2f, 0.45f}},
         {{{-0.575f, 0.45f}, {-0.575f, 0.3f}, {-0.175f, 0.3f}, {-0.175f, 0.45f}},
          {{-0.075f, 0.45f}, {-0.075f, 0.3f}, {0.325f, 0.3f}, {0.325f, 0.45f}},
          {{0.425f, 0.45f}, {0.425f, 0.3f}, {0.625f, 0.3f}, {0.625f, 0.45f}}}},
        {"up, right border",
         Vector2f(1, 1.75f),
         {{0.3f, -0.2f}, {0.45f, -0.2f}, {0.45f, 0.2f}, {0.3f, 0.2f}},
         {{{0.3f, -0.175f}, {0.3f, -0.575f}, {0.45f, -0.575f}, {0.45f, -0.175f}},
          {{0.3f, 0.325f}, {0.3f, -0.075f}, {0.45f, -0.075f}, {0.45f, 0.325f}},
          {{0.3f, 0.625f}, {0.3f, 0.425f}, {0.45f, 0.425f}, {0.45f, 0.625f}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteTilingInfo info = Bordered(2);
        info.size = c.size;
        const ColliderPaths out = TileOutline(info, Paths({c.outline}));
        ASSERT_EQ(c.pieces.size(), out.size());
        for (size_t i = 0; i < out.size(); ++i)
            ExpectPath(c.pieces[i], out[i]);
    }
}
} // namespace sprite_collider_tiling_tests
