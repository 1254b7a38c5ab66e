// The fill step: vertex buffers, colours (straight and premultiplied), draw
// order z, bounds, index buffers of regions and meshes, the quad fast path
// and 2D tangents.
#include <gtest/gtest.h>

#include <vector>

#include "plugins/SkeletalAnimation/MeshGeneratorBase.h"
#include "plugins/SkeletalAnimation/SubmeshInstruction.h"
#include "plugins/SkeletalAnimation/tests/MeshFillTests.h"
#include "tests/support/ManagedRaise.h"

namespace mesh_fill_tests
{
using namespace mesh_fill_support;
using DazazEngine::Color32;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
// The fill steps are static functions working on arrays and counters that the caller owns and
// passes by reference. A step may put a new array in the caller's pointer, so the tests compare
// pointers to tell a kept buffer from a replaced one, and plant marker values to see what was
// rewritten. Capacity is ensured first, then vertices are written, then triangle indices, and
// tangents are solved from the finished arrays.
typedef MeshGeneratorBase Fill;

// Copies the whole array, not just the used part, so a comparison also checks the buffer's length
// and its tail.
std::vector<int32_t> Ints(System::ArrayOf<int32_t>* array)
{
    return std::vector<int32_t>(array->Data(), array->Data() + array->get_Length());
}

// Buffers and running state of one fill, as a caller keeps them.
struct FillBuffers
{
    Fill::Vector3Array* vertices = nullptr;
    Fill::Vector2Array* uvs = nullptr;
    Fill::Color32Array* colors = nullptr;
    // Eight floats hold the x and y of four corners, enough for a region; a larger mesh makes the
    // fill replace the array.
    Fill::FloatArray* scratch = Keep(Fill::FloatArray::New(8));
    // Next vertex to write. A run continues from here, so a test that wants to start over resets
    // it to 0.
    int32_t vertexIndex = 0;
    // Minimum and maximum start inverted in x and y, so the first vertex written sets both. The z
    // values are the caller's and the fill leaves them alone.
    Vector3 boundsMin{1e9f, 1e9f, -1.0f};
    Vector3 boundsMax{-1e9f, -1e9f, 1.0f};

    explicit FillBuffers(int32_t capacity)
    {
        Fill::EnsureVertexCapacity(capacity, vertices, uvs, colors);
        Keep(vertices);
        Keep(uvs);
        Keep(colors);
    }
    // Fills the draw-order slots from start up to but not including end. Vertex index, scratch and
    // bounds carry over from one run to the next.
    void Run(Skeleton* skeleton, int32_t start, int32_t end, float zSpacing, bool premultiply, bool meshes = true)
    {
        Fill::FillVertexData(skeleton, start, end, zSpacing, premultiply, vertices, uvs, colors, vertexIndex, scratch,
                             boundsMin, boundsMax, meshes);
    }
};

struct ColourCase
{
    bool premultiply;
    bool additive;
    Color32 expected;
};

TEST(MeshFill, HalfAlphaColoursStraightPremultipliedAndAdditive)
{
    // Half alpha is 0.5 * 255 = 127.5, cut to 127. Premultiplying scales white to 127 as well, and
    // an additive slot then gets alpha 0, so the blend adds its colour without dimming what lies
    // behind. Without premultiplying, the blend mode changes nothing in the vertex colour.
    const ColourCase cases[] = {
        {false, false, {255, 255, 255, 127}},
        {false, true, {255, 255, 255, 127}},
        {true, false, {127, 127, 127, 127}},
        {true, true, {127, 127, 127, 0}},
    };
    for (const ColourCase& c : cases)
    {
        Skeleton* skeleton = SlotsSkeleton(1);
        Slot* slot = DrawSlot(skeleton, 0);
        slot->data->blendMode = c.additive ? SlotBlendMode::Additive : SlotBlendMode::Normal;
        RegionAttachment* region = Region("half", 10, 10);
        region->a = 0.5f;
        slot->set_Attachment(region);
        FillBuffers fill(4);
        fill.Run(skeleton, 0, 1, 0.0f, c.premultiply);
        for (int32_t i = 0; i < 4; ++i)
        {
            const Color32 got = fill.colors->Data()[i];
            EXPECT_EQ(c.expected.r, got.r) << c.premultiply << c.additive;
            EXPECT_EQ(c.expected.g, got.g);
            EXPECT_EQ(c.expected.b, got.b);
            EXPECT_EQ(c.expected.a, got.a) << c.premultiply << c.additive;
        }
    }
}

// Each of the three sources halves a different channel, so a factor that was left out would show
// as 255 in its own channel.
TEST(MeshFill, TintSlotAndAttachmentColoursMultiply)
{
    Skeleton* skeleton = SlotsSkeleton(1);
    skeleton->r = 0.5f;
    Slot* slot = DrawSlot(skeleton, 0);
    slot->g = 0.5f;
    RegionAttachment* region = Region("tinted", 10, 10);
    region->b = 0.5f;
    slot->set_Attachment(region);
    FillBuffers fill(4);
    fill.Run(skeleton, 0, 1, 0.0f, false);
    const Color32 got = fill.colors->Data()[0];
    EXPECT_EQ(127, got.r);
    EXPECT_EQ(127, got.g);
    EXPECT_EQ(127, got.b);
    EXPECT_EQ(255, got.a);
}

TEST(MeshFill, RegionCornersInMeshOrderAtTheirDrawOrderDepth)
{
    Skeleton* skeleton = SlotsSkeleton(4);
    RegionAttachment* region = Region("quad", 20, 10);
    DrawSlot(skeleton, 3)->set_Attachment(region);
    FillBuffers fill(6);
    // Starts behind two existing vertices: four corners at indices 2 to 5 exactly fill the
    // capacity of 6.
    fill.vertexIndex = 2;
    fill.Run(skeleton, 1, 4, -0.01f, false);
    EXPECT_EQ(6, fill.vertexIndex);
    // Corners 0, 3, 1, 2: bottom-left, bottom-right, top-left, top-right.
    const float expected[4][2] = {{-10, -5}, {10, -5}, {-10, 5}, {10, 5}};
    // Maps the vertex order to the region's corner order. For i = 1 the corner is 3, so its uv is
    // read from floats 6 and 7.
    const int32_t uvCorner[4] = {0, 3, 1, 2};
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 v = fill.vertices->Data()[2 + i];
        EXPECT_FLOAT_EQ(expected[i][0], v.x) << i;
        EXPECT_FLOAT_EQ(expected[i][1], v.y) << i;
        // Depth comes from the slot's place in the whole draw order, 3 * -0.01, and not from its
        // offset of 2 within the range that starts at 1.
        EXPECT_FLOAT_EQ(3 * -0.01f, v.z) << i;
        EXPECT_EQ(region->uvs->Data()[uvCorner[i] * 2], fill.uvs->Data()[2 + i].x);
        EXPECT_EQ(region->uvs->Data()[uvCorner[i] * 2 + 1], fill.uvs->Data()[2 + i].y);
    }
    EXPECT_FLOAT_EQ(-10.0f, fill.boundsMin.x);
    EXPECT_FLOAT_EQ(-5.0f, fill.boundsMin.y);
    EXPECT_FLOAT_EQ(10.0f, fill.boundsMax.x);
    EXPECT_FLOAT_EQ(5.0f, fill.boundsMax.y);
    // The caller's z bounds stay.
    EXPECT_EQ(-1.0f, fill.boundsMin.z);
    EXPECT_EQ(1.0f, fill.boundsMax.z);
}

TEST(MeshFill, EmptySlotsWriteNothing)
{
    Skeleton* skeleton = SlotsSkeleton(3);
    FillBuffers fill(4);
    fill.Run(skeleton, 0, 3, 1.0f, true);
    EXPECT_EQ(0, fill.vertexIndex);
    // With nothing drawn the bounds stay inverted, minimum above maximum, so a caller has to
    // handle that before making a box of them.
    EXPECT_EQ(1e9f, fill.boundsMin.x);
    EXPECT_EQ(-1e9f, fill.boundsMax.y);
}

TEST(MeshFill, MeshesOnlyWhenIncludedAndTheScratchGrows)
{
    Skeleton* skeleton = SlotsSkeleton(2);
    // Ten floats make five vertices; with the quad's four that is the capacity of 9.
    DrawSlot(skeleton, 0)->set_Attachment(Mesh("tri", {0, 0, 4, 0, 0, 4, 4, 4, 2, 6}, {0, 1, 2}));
    DrawSlot(skeleton, 1)->set_Attachment(Region("quad", 2, 2));
    FillBuffers fill(9);
    // With meshes excluded only the quad is written, and the scratch array keeps its 8 floats.
    fill.Run(skeleton, 0, 2, 0.0f, false, false);
    EXPECT_EQ(4, fill.vertexIndex);
    EXPECT_EQ(8, fill.scratch->get_Length());

    // Without the reset the second run would begin at vertex 4 and need 13 places in buffers of 9.
    fill.vertexIndex = 0;
    fill.Run(skeleton, 0, 2, 0.5f, false, true);
    EXPECT_EQ(9, fill.vertexIndex);
    EXPECT_EQ(10, fill.scratch->get_Length());
    // Vertex 4 is the mesh's last pair (2, 6), the one that did not fit the old scratch. The quad
    // follows at vertex 5 with depth 1 * 0.5.
    EXPECT_FLOAT_EQ(2.0f, fill.vertices->Data()[4].x);
    EXPECT_FLOAT_EQ(6.0f, fill.vertices->Data()[4].y);
    EXPECT_FLOAT_EQ(0.8f, fill.uvs->Data()[4].x);
    EXPECT_FLOAT_EQ(0.5f, fill.vertices->Data()[5].z);
    EXPECT_FLOAT_EQ(6.0f, fill.boundsMax.y);
}

TEST(MeshFill, ShortBuffersRaiseAtTheFirstBadWrite)
{
    Skeleton* skeleton = SlotsSkeleton(1);
    DrawSlot(skeleton, 0)->set_Attachment(Region("quad", 2, 2));
    FillBuffers fill(3);
    // Three places for four corners: the bounds check comes with each write, not up front, so
    // vertices written before the exception remain, as the next check shows.
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { fill.Run(skeleton, 0, 1, 0.0f, false); }).className);
    EXPECT_FLOAT_EQ(-1.0f, fill.vertices->Data()[0].x);
    EXPECT_EQ("System.IndexOutOfRangeException",
              ManagedRaiseOf([&] { fill.Run(skeleton, 0, 2, 0.0f, false); }).className);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { fill.Run(nullptr, 0, 1, 0.0f, false); }).className);
}

TEST(MeshFill, VertexBuffersOnlyGrowAndTheirPositionTailIsZeroed)
{
    FillBuffers fill(4);
    Fill::Vector3Array* kept = fill.vertices;
    for (int32_t i = 0; i < 4; ++i)
    {
        fill.vertices->Data()[i] = Vector3{1, 2, 3};
        fill.colors->Data()[i] = Color32{9, 9, 9, 9};
    }
    // Returns whether new arrays were made. Asking for 2 of 4 keeps them and clears only the
    // positions from index 2 on; the colours there keep their old 9s.
    EXPECT_FALSE(Fill::EnsureVertexCapacity(2, fill.vertices, fill.uvs, fill.colors));
    EXPECT_EQ(kept, fill.vertices);
    EXPECT_EQ(1.0f, fill.vertices->Data()[1].x);
    EXPECT_EQ(0.0f, fill.vertices->Data()[2].x);
    EXPECT_EQ(0.0f, fill.vertices->Data()[3].z);
    EXPECT_EQ(9, fill.colors->Data()[3].r);

    // Growing allocates exactly the requested length and copies nothing over, so the first colour
    // is 0 and no longer 9. The caller must fill everything again.
    EXPECT_TRUE(Fill::EnsureVertexCapacity(5, fill.vertices, fill.uvs, fill.colors));
    EXPECT_EQ(5, fill.vertices->get_Length());
    EXPECT_EQ(5, fill.uvs->get_Length());
    EXPECT_EQ(5, fill.colors->get_Length());
    EXPECT_EQ(0, fill.colors->Data()[0].r);
}

TEST(MeshFill, TriangleIndicesOfRegionsAndMeshesFromTheFirstVertex)
{
    // Slot 1 stays empty and must add neither indices nor an offset to the mesh after it.
    Skeleton* skeleton = SlotsSkeleton(3);
    DrawSlot(skeleton, 0)->set_Attachment(Region("quad", 2, 2));
    DrawSlot(skeleton, 2)->set_Attachment(Mesh("tri", {0, 0, 1, 0, 0, 1}, {0, 2, 1}));
    System::ArrayOf<int32_t>* triangles = System::ArrayOf<int32_t>::New(12);
    // A marker that no index below equals, so the zeroed tail cannot be mistaken for untouched
    // memory.
    for (int32_t i = 0; i < 12; ++i)
        triangles->Data()[i] = 77;
    System::ArrayOf<int32_t>* before = triangles;
    // The last submesh keeps its longer buffer with a zeroed tail.
    Fill::FillTriangleIndices(triangles, skeleton, 9, 10, 0, 3, true);
    EXPECT_EQ(before, triangles);
    // The quad takes vertices 10 to 13, so the mesh starts at 14 and its {0, 2, 1} becomes 14, 16,
    // 15. Nine indices are used and three zeros remain, which form a triangle without area.
    EXPECT_EQ((std::vector<int32_t>{10, 12, 11, 12, 13, 11, 14, 16, 15, 0, 0, 0}), Ints(triangles));
    // Any other submesh gets a buffer of exactly its count.
    Fill::FillTriangleIndices(triangles, skeleton, 9, 0, 0, 3, false);
    EXPECT_NE(before, triangles);
    EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 2, 3, 1, 4, 6, 5}), Ints(triangles));
    // A larger count grows the last submesh's buffer too.
    Fill::FillTriangleIndices(triangles, skeleton, 12, 0, 0, 3, true);
    // The buffer had shrunk to 9, so a count of 12 needs a new one even for the last submesh.
    EXPECT_EQ(12, triangles->get_Length());
}

TEST(MeshFill, QuadTrianglesSkipTheRewriteWhenUnchanged)
{
    System::ArrayOf<int32_t>* triangles = System::ArrayOf<int32_t>::New(12);
    // Start values that match no real request, so the first call is sure to write.
    int32_t storedCount = 0, storedFirst = -1;
    Fill::FillQuadTriangles(triangles, storedCount, storedFirst, 4, 12, false);
    // Quad k starts at vertex 4 + 4k and uses offsets 0, 2, 1, 2, 3, 1; for k = 1 that gives 8,
    // 10, 9, 10, 11, 9.
    EXPECT_EQ((std::vector<int32_t>{4, 6, 5, 6, 7, 5, 8, 10, 9, 10, 11, 9}), Ints(triangles));
    EXPECT_EQ(12, storedCount);
    EXPECT_EQ(4, storedFirst);
    // Planted to detect a rewrite: the same count and first vertex must leave it, whereas a
    // rewrite would put 4 back. A caller that changes the array by other means must therefore also
    // reset the stored values.
    triangles->Data()[0] = -5;
    Fill::FillQuadTriangles(triangles, storedCount, storedFirst, 4, 12, false);
    EXPECT_EQ(-5, triangles->Data()[0]);
    // The last submesh with fewer quads: tail zeroed, buffer kept.
    System::ArrayOf<int32_t>* kept = triangles;
    Fill::FillQuadTriangles(triangles, storedCount, storedFirst, 0, 6, true);
    EXPECT_EQ(kept, triangles);
    EXPECT_EQ((std::vector<int32_t>{0, 2, 1, 2, 3, 1, 0, 0, 0, 0, 0, 0}), Ints(triangles));
    // Any other count change allocates.
    Fill::FillQuadTriangles(triangles, storedCount, storedFirst, 0, 18, false);
    EXPECT_EQ(18, triangles->get_Length());
    // Eighteen indices are three quads; the last starts at vertex 8 and ends with 8 + 1 = 9.
    EXPECT_EQ(9, triangles->Data()[17]);
}

TEST(MeshFill, SubmeshStoresAreAddedNeverRemoved)
{
    auto* stores = Keep(ro2ded::New<ItemArrayList<SubmeshTriangleStore*>>());
    auto* instructions = System::ArrayOf<SubmeshInstruction>::New(3);
    // Despite its name triangleCount counts indices: 12 gives an array of 12 entries, or four
    // triangles.
    instructions->Data()[0].triangleCount = 6;
    instructions->Data()[1].triangleCount = 12;
    instructions->Data()[2].triangleCount = 3;
    EXPECT_TRUE(Fill::EnsureSubmeshBuffers(stores, 2, instructions));
    ASSERT_EQ(2, stores->Count);
    EXPECT_EQ(12, stores->Items->Data()[1]->triangles->get_Length());
    // A first vertex of -1 marks a store that has not been filled, so the quad path cannot skip
    // its first write.
    EXPECT_EQ(-1, stores->Items->Data()[1]->firstVertex);
    // Fewer submeshes than stores returns false and keeps the spare store for later use.
    EXPECT_FALSE(Fill::EnsureSubmeshBuffers(stores, 1, instructions));
    EXPECT_EQ(2, stores->Count);
    EXPECT_TRUE(Fill::EnsureSubmeshBuffers(stores, 3, instructions));
    EXPECT_EQ(3, stores->Items->Data()[2]->triangles->get_Length());
}

TEST(MeshFill, BoundsFromMinAndMax)
{
    const DazazEngine::Bounds bounds = Fill::BoundsFromMinMax(Vector3{-2, 0, -1}, Vector3{4, 2, 1});
    // Centre x is (-2 + 4) / 2 = 1 and extent x is half the size, (4 - -2) / 2 = 3.
    EXPECT_FLOAT_EQ(1.0f, bounds.m_Center.x);
    EXPECT_FLOAT_EQ(1.0f, bounds.m_Center.y);
    EXPECT_FLOAT_EQ(3.0f, bounds.m_Extents.x);
    EXPECT_FLOAT_EQ(1.0f, bounds.m_Extents.z);
}

TEST(MeshFill, TangentsFromTexturedTrianglesAndDegenerateOnes)
{
    // Triangle 0..2 maps x to u and y to v, triangle 3..5 has equal uvs
    // (d = 0), triangle 6..8 maps y to -v; vertex 9 is in no triangle.
    const int32_t n = 10;
    auto* vertices = System::ArrayOf<Vector3>::New(n);
    auto* uvs = System::ArrayOf<Vector2>::New(n);
    // Each triangle has three vertices of its own, so no direction is mixed in from a neighbour
    // and each result can be traced to one triangle.
    const float positions[9][2] = {{0, 0}, {2, 0}, {0, 2}, {0, 0}, {1, 0}, {0, 1}, {0, 0}, {2, 0}, {0, 2}};
    const float coords[9][2] = {{0, 0},       {1, 0}, {0, 1}, {0.5f, 0.5f}, {0.5f, 0.5f},
                                {0.5f, 0.5f}, {0, 0}, {1, 0}, {0, -1}};
    // Stops at 9 of 10, leaving vertex 9 at zero and outside the index list.
    for (int32_t i = 0; i < 9; ++i)
    {
        vertices->Data()[i] = Vector3{positions[i][0], positions[i][1], 0};
        uvs->Data()[i] = Vector2{coords[i][0], coords[i][1]};
    }
    auto* triangles = System::ArrayOf<int32_t>::New(9);
    for (int32_t i = 0; i < 9; ++i)
        triangles->Data()[i] = i;
    Fill::Vector4Array* tangents = nullptr;
    Fill::Vector2Array* work = nullptr;
    Fill::EnsureTangentBuffers(tangents, work, n);
    ASSERT_EQ(n, tangents->get_Length());
    // The work array has room for two directions per vertex, one along u and one along v.
    ASSERT_EQ(2 * n, work->get_Length());
    Fill::SolveTangentDirections(work, triangles, 9, vertices, uvs, n);
    // Reads the directions that SolveTangentDirections left in work, so it must run second and
    // with the same vertex count.
    Fill::WriteTangents(tangents, work, n);
    // s along x, normalised; t along +y gives handedness -1, along -y +1.
    EXPECT_FLOAT_EQ(1.0f, tangents->Data()[1].x);
    EXPECT_FLOAT_EQ(0.0f, tangents->Data()[1].y);
    EXPECT_FLOAT_EQ(-1.0f, tangents->Data()[1].w);
    EXPECT_FLOAT_EQ(1.0f, tangents->Data()[7].x);
    EXPECT_FLOAT_EQ(1.0f, tangents->Data()[7].w);
    // Zero directions stay zero.
    EXPECT_EQ(0.0f, tangents->Data()[4].x);
    // Equal uvs give a zero determinant; the solver must not divide by it, or vertex 4 would hold
    // values that are not numbers.
    EXPECT_EQ(0.0f, tangents->Data()[4].y);
    EXPECT_EQ(0.0f, tangents->Data()[9].x);
    // Buffers long enough are kept.
    Fill::Vector4Array* kept = tangents;
    // Four vertices fit in the arrays made for ten, so the same tangents array comes back at its
    // old length.
    Fill::EnsureTangentBuffers(tangents, work, 4);
    EXPECT_EQ(kept, tangents);
}
} // namespace mesh_fill_tests
