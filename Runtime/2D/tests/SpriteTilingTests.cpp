/*
 * Checks how a sprite is cut into up to nine cells, how many quads those cells need, and the mesh
 * that GenerateSlicedMesh fills from them. The plain tests call the cell and count functions
 * directly. The fixture's tests go through Generate, which waits for the job before the mesh is
 * read. When no job is scheduled, the result is a single stretched quad, and its corners are in
 * another order than those of a tiled quad.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteColliderTiling.h"
#include "Runtime/2D/SpriteTiling.h"
#include "Runtime/2D/tests/SpriteTestSupport.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace sprite_tiling_tests
{
using sprite_test::SpriteTest;

// The index is the cell's place in the 3 x 3 grid, row * 3 + column from the lower left. It keeps
// that value when other cells are dropped, so it can differ from the position in the array.
struct ExpectedCell
{
    int index;
    float sx, sy, sw, sh; // source position and size
    float x, y, w, h;     // target position and size
};

void ExpectCells(const std::vector<ExpectedCell>& expected, const SliceCell* cells, int count)
{
    // A wrong count leaves this helper at once, so the loop does not read cells that were not
    // filled or expected values that do not exist.
    ASSERT_EQ(int(expected.size()), count);
    for (int i = 0; i < count; ++i)
    {
        const ExpectedCell& e = expected[size_t(i)];
        const SliceCell& c = cells[i];
        EXPECT_EQ(e.index, c.index) << "cell " << i;
        EXPECT_NEAR(e.sx, c.sourcePosition.x, 1e-5f) << "cell " << i;
        EXPECT_NEAR(e.sy, c.sourcePosition.y, 1e-5f) << "cell " << i;
        EXPECT_NEAR(e.sw, c.sourceSize.x, 1e-5f) << "cell " << i;
        EXPECT_NEAR(e.sh, c.sourceSize.y, 1e-5f) << "cell " << i;
        EXPECT_NEAR(e.x, c.position.x, 1e-5f) << "cell " << i;
        EXPECT_NEAR(e.y, c.position.y, 1e-5f) << "cell " << i;
        EXPECT_NEAR(e.w, c.size.x, 1e-5f) << "cell " << i;
        EXPECT_NEAR(e.h, c.size.y, 1e-5f) << "cell " << i;
    }
}

TEST(SpriteTiling, SliceCellsFollowBordersSizeAndSign)
{
    SliceCell cells[kMaxSliceCells];
    // No border: one cell over the whole size.
    int n = ComputeSliceCells(Vector4f(0, 0, 0, 0), Vector2f(-1, -0.5f), Vector2f(2, 1), Vector2f(1, 1), cells);
    // A lone cell is the centre one, index 4.
    ExpectCells({{4, 0, 0, 1, 1, -1, -0.5f, 2, 1}}, cells, n);

    // Borders of 0.25 on a one-unit sprite stretched to 2 x 1: corners keep
    // their size, edges stretch one way, the centre both.
    n = ComputeSliceCells(Vector4f(0.25f, 0.25f, 0.25f, 0.25f), Vector2f(0, 0), Vector2f(2, 1), Vector2f(1, 1), cells);
    ExpectCells({{0, 0, 0, 0.25f, 0.25f, 0, 0, 0.25f, 0.25f},
                 {1, 0.25f, 0, 0.5f, 0.25f, 0.25f, 0, 1.5f, 0.25f},
                 {2, 0.75f, 0, 0.25f, 0.25f, 1.75f, 0, 0.25f, 0.25f},
                 {3, 0, 0.25f, 0.25f, 0.5f, 0, 0.25f, 0.25f, 0.5f},
                 {4, 0.25f, 0.25f, 0.5f, 0.5f, 0.25f, 0.25f, 1.5f, 0.5f},
                 {5, 0.75f, 0.25f, 0.25f, 0.5f, 1.75f, 0.25f, 0.25f, 0.5f},
                 {6, 0, 0.75f, 0.25f, 0.25f, 0, 0.75f, 0.25f, 0.25f},
                 {7, 0.25f, 0.75f, 0.5f, 0.25f, 0.25f, 0.75f, 1.5f, 0.25f},
                 {8, 0.75f, 0.75f, 0.25f, 0.25f, 1.75f, 0.75f, 0.25f, 0.25f}},
                cells, n);

    // Narrower than its borders: they shrink to half and the middle column goes.
    n = ComputeSliceCells(Vector4f(0.4f, 0.4f, 0.4f, 0.4f), Vector2f(0, 0), Vector2f(0.4f, 2), Vector2f(1, 1), cells);
    ExpectCells({{0, 0, 0, 0.4f, 0.4f, 0, 0, 0.2f, 0.4f},
                 {2, 0.6f, 0, 0.4f, 0.4f, 0.2f, 0, 0.2f, 0.4f},
                 {3, 0, 0.4f, 0.4f, 0.2f, 0, 0.4f, 0.2f, 1.2f},
                 {5, 0.6f, 0.4f, 0.4f, 0.2f, 0.2f, 0.4f, 0.2f, 1.2f},
                 {6, 0, 0.6f, 0.4f, 0.4f, 0, 1.6f, 0.2f, 0.4f},
                 {8, 0.6f, 0.6f, 0.4f, 0.4f, 0.2f, 1.6f, 0.2f, 0.4f}},
                cells, n);

    // A negative size flips: the cells still cover origin .. origin + size.
    n = ComputeSliceCells(Vector4f(0, 0, 0, 0), Vector2f(1, 0.5f), Vector2f(-2, -1), Vector2f(1, 1), cells);
    ExpectCells({{4, 0, 0, 1, 1, -1, -0.5f, 2, 1}}, cells, n);
}

TEST(SpriteTiling, GeometryCountsFollowTheTilingMode)
{
    // A centre cell with a source of 1 x 1 and a target of 2.5 x 2.4, so the target size is also
    // the number of tiles along each axis.
    const SliceCell cell = {4, Vector2f(0, 0), Vector2f(1, 1), Vector2f(0, 0), Vector2f(2.5f, 2.4f)};
    struct Case
    {
        int drawMode;
        bool adaptive;
        float threshold;
        UInt32 vertices;
    } cases[] = {
        {1, false, 0.5f, 4},         // sliced: one quad
        {2, false, 0.5f, 3 * 3 * 4}, // continuous: ceil(2.5) x ceil(2.4)
        {2, true, 0.5f, 2 * 2 * 4},  // adaptive: fractions 0.5 and 0.4 are not above 0.5
        {2, true, 0.3f, 3 * 3 * 4},  // both fractions above 0.3
    };
    for (const Case& c : cases)
    {
        UInt32 vertices = 0, indices = 0;
        CountSliceGeometry(c.threshold, c.drawMode, c.adaptive, &cell, 1, vertices, indices);
        EXPECT_EQ(c.vertices, vertices) << c.drawMode << " " << c.adaptive << " " << c.threshold;
        // Four vertices and six indices per quad: 36 vertices go with 54 indices.
        EXPECT_EQ(c.vertices / 4 * 6, indices);
    }
}

class SpriteTilingTest : public SpriteTest
{
protected:
    // A one-unit sprite over the whole of a 100 x 100 texture (texture
    // coordinates 0 .. 1), pivot at its lower-left corner.
    void SetUp() override
    {
        // The base set-up has to run first, because the texture and sprite are created in the
        // object world it prepares.
        SpriteTest::SetUp();
        texture = MakeTexture(100, 100);
        sprite = MakeSprite(texture, Rectf(0, 0, 100, 100), Vector2f(0, 0));
    }
    // Runs one generation to its end and returns whether a job was scheduled. It reads the sprite
    // member, so a test can assign another sprite before calling it.
    bool Generate(SpriteRenderData& rd, const Vector2f& size, int drawMode, bool adaptive, float threshold)
    {
        JobFence fence;
        const bool scheduled =
            GenerateSlicedMesh(fence, rd.AcquireWriteableData(), size, drawMode, adaptive, *sprite, threshold);
        // The job writes into rd, so the caller may look at the mesh only after this wait.
        SyncJobFence(fence);
        // A count of one means that no reference taken for the job is left and rd is the sole
        // holder of the mesh.
        EXPECT_EQ(1, rd.GetMesh().GetRefCount());
        return scheduled;
    }
    // Vertex i's position and uv.
    static void ExpectVertex(const SpriteRenderData& rd, UInt32 i, float x, float y, float u, float v)
    {
        EXPECT_NEAR(x, rd.GetPosition(i).x, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(y, rd.GetPosition(i).y, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(u, rd.GetUV(i).x, 1e-5f) << "vertex " << i;
        EXPECT_NEAR(v, rd.GetUV(i).y, 1e-5f) << "vertex " << i;
    }
    Texture2D* texture = nullptr;
    Sprite* sprite = nullptr;
};

TEST_F(SpriteTilingTest, ContinuousTilingCutsTheLastTileWithItsTexture)
{
    SpriteRenderData rd;
    ASSERT_TRUE(Generate(rd, Vector2f(2.5f, 1), 2, false, 0.5f));
    // A width of 2.5 takes 3 tiles of one unit, so 3 * 4 vertices and 3 * 6 indices.
    ASSERT_EQ(12u, rd.GetVertexCount());
    ASSERT_EQ(18u, rd.GetMesh().GetIndexCount());
    ASSERT_EQ(1u, rd.GetMesh().m_SubMeshes.size());
    EXPECT_EQ(18u, rd.GetMesh().m_SubMeshes[0].indexCount);
    // Tiles 0 and 1 whole, tile 2 half wide showing half the texture.
    ExpectVertex(rd, 0, 0, 0, 0, 0);
    // A tile's corners run lower left, lower right, upper right, upper left, and tile n starts at
    // vertex 4 * n.
    ExpectVertex(rd, 1, 1, 0, 1, 0);
    ExpectVertex(rd, 2, 1, 1, 1, 1);
    ExpectVertex(rd, 3, 0, 1, 0, 1);
    ExpectVertex(rd, 4, 1, 0, 0, 0);
    ExpectVertex(rd, 8, 2, 0, 0, 0);
    ExpectVertex(rd, 9, 2.5f, 0, 0.5f, 0);
    ExpectVertex(rd, 10, 2.5f, 1, 0.5f, 1);
    // The last tile's indices start at 2 * 6 = 12 and count from its first vertex, 8: the pattern
    // 0, 2, 1, 0, 3, 2 gives 8, 10, 9, 8, 11, 10.
    const UInt16* indices = rd.GetMesh().GetIndices();
    const UInt16 expected[] = {8, 10, 9, 8, 11, 10};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], indices[12 + i]);
}

// The fraction 0.4 of 2.4 tiles is not above the threshold of 0.5, so two tiles remain and each is
// stretched to 2.4 / 2 = 1.2 units. Each still shows the full texture, with u from 0 to 1.
TEST_F(SpriteTilingTest, AdaptiveTilingStretchesWholeTiles)
{
    SpriteRenderData rd;
    ASSERT_TRUE(Generate(rd, Vector2f(2.4f, 1), 2, true, 0.5f));
    ASSERT_EQ(8u, rd.GetVertexCount());
    ExpectVertex(rd, 0, 0, 0, 0, 0);
    ExpectVertex(rd, 1, 1.2f, 0, 1, 0);
    ExpectVertex(rd, 4, 1.2f, 0, 0, 0);
    ExpectVertex(rd, 6, 2.4f, 1, 1, 1);
}

TEST_F(SpriteTilingTest, SlicedCornersKeepTheirSizeAndTextureAboutThePivot)
{
    Sprite* bordered = MakeSprite(texture, Rectf(0, 0, 100, 100), Vector2f(0.5f, 0.5f), 0, Vector4f(25, 25, 25, 25));
    // Generate uses the member, so the bordered sprite has to take its place here.
    sprite = bordered;
    SpriteRenderData rd;
    ASSERT_TRUE(Generate(rd, Vector2f(2, 1), 1, false, 0.5f));
    // Nine cells with one quad each; cell n starts at vertex 4 * n.
    ASSERT_EQ(36u, rd.GetVertexCount());
    // Lower-left corner cell: 0.25 units square at -(pivot * size).
    ExpectVertex(rd, 0, -1, -0.5f, 0, 0);
    ExpectVertex(rd, 2, -0.75f, -0.25f, 0.25f, 0.25f);
    // The bottom edge stretches 0.5 units of texture over 1.5 units.
    ExpectVertex(rd, 5, 0.75f, -0.5f, 0.75f, 0);
    // Upper-right corner.
    ExpectVertex(rd, 34, 1, 0.5f, 1, 1);
}

TEST_F(SpriteTilingTest, TooMuchGeometryGivesOneStretchedQuadAndAnError)
{
    SpriteRenderData rd;
    LogCapture log;
    // 300 x 300 tiles are 90000 quads, which gives the 360000 vertices and 540000 indices in the
    // message.
    EXPECT_FALSE(Generate(rd, Vector2f(300, 300), 2, false, 0.5f));
    EXPECT_EQ(1, log.CountMessages("Cannot generate 9 slice most likely because the size is too big. Requires 360000 "
                                   "vertices and 540000 indices",
                                   kLogTypeError));
    ASSERT_EQ(4u, rd.GetVertexCount());
    // The fallback quad runs lower left, upper left, upper right, lower right, unlike a tile, and
    // has its own index pattern to match.
    ExpectVertex(rd, 0, 0, 0, 0, 0);
    ExpectVertex(rd, 1, 0, 300, 0, 1);
    ExpectVertex(rd, 2, 300, 300, 1, 1);
    ExpectVertex(rd, 3, 300, 0, 1, 0);
    const UInt16 expected[] = {0, 1, 3, 1, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], rd.GetMesh().GetIndices()[i]);

    // A zero size counts nothing: the quad, without the message.
    LogCapture quiet;
    EXPECT_FALSE(Generate(rd, Vector2f(0, 0), 2, false, 0.5f));
    EXPECT_EQ(0, quiet.CountMessages("Cannot generate 9 slice", kLogTypeError));
    EXPECT_EQ(4u, rd.GetVertexCount());
}
// A tiling whose job record cannot be had schedules nothing: the sprite is
// drawn as one quad (without the too-big line) and a collider gets no paths.
TEST_F(SpriteTilingTest, ATilingWhoseJobCannotBeHadSchedulesNothing)
{
    // The memory system must be running before a label can be made to fail.
    EnsureMemorySystemStarted();
    SpriteRenderData rd;
    SpriteTilingInfo info;
    info.border = Vector4f(0.25f, 0.25f, 0.25f, 0.25f);
    info.pivot = Vector2f(0.5f, 0.5f);
    info.spriteSize = Vector2f(1, 1);
    info.size = Vector2f(2, 1);
    info.drawMode = 1;
    ColliderPaths boxes;
    // The outputs start with one path, so being empty at the end shows that the calls cleared them
    // and did not just leave them alone.
    boxes.resize(1);
    ColliderPaths outlines;
    outlines.resize(1);
    ColliderPaths input;
    input.resize(1);
    for (const Vector2f& p : {Vector2f(-1, -0.5f), Vector2f(1, -0.5f), Vector2f(1, 0.5f), Vector2f(-1, 0.5f)})
        input[0].push_back(p);
    LogCapture log;
    {
        // Allocations with this label fail until the block ends. The waits inside it must return
        // even though nothing was scheduled on their fences.
        ScopedFailingLabel failing(kMemTempJobAlloc);
        EXPECT_FALSE(Generate(rd, Vector2f(2.5f, 1), 2, false, 0.5f));
        JobFence fence;
        ScheduleBoxColliderTiling(fence, info, Vector2f(-1, -0.5f), Vector2f(1, 0.5f), boxes);
        SyncJobFence(fence);
        JobFence outlineFence;
        ScheduleColliderTiling(outlineFence, info, 3, input, outlines);
        SyncJobFence(outlineFence);
    }
    EXPECT_EQ(0, log.CountMessages("Cannot generate 9 slice", kLogTypeError));
    ASSERT_EQ(4u, rd.GetVertexCount());
    // Vertex 2 is the fallback quad's upper-right corner: the full size of 2.5 x 1 with the whole
    // texture stretched over it.
    ExpectVertex(rd, 2, 2.5f, 1, 1, 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(outlines.empty());
    // With the label working again, the same render data can be filled by a real job: 3 tiles of 4
    // vertices.
    EXPECT_TRUE(Generate(rd, Vector2f(2.5f, 1), 2, false, 0.5f));
    EXPECT_EQ(12u, rd.GetVertexCount());
}
} // namespace sprite_tiling_tests
