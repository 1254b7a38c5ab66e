/*
 * Checks how small meshes are merged into one dynamic vertex chunk: begin with a layout and a
 * capacity, add meshes, then end to commit and draw. The fake device's recording VBO keeps the
 * committed bytes and indices, and the frame statistics show what was counted. Indices have to be
 * rebased per mesh, strips joined, quads turned into triangles and positions moved by the mesh's
 * matrix.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "tests/support/LogCapture.h"

namespace dynamic_batching_tests
{
namespace
{
// Positions only: 12-byte vertices.
std::vector<float> Positions(int count, float base)
{
    // Vertex i has x = base + i, so a position read back from the batch tells which vertex it came
    // from.
    std::vector<float> p;
    for (int i = 0; i < count; ++i)
        p.insert(p.end(), {base + float(i), 0.0f, 0.0f});
    return p;
}

class DynamicBatching : public ::testing::Test
{
protected:
    void Begin(GfxPrimitiveType topology, size_t vertices, size_t indices)
    {
        device.BeginDynamicBatching(1, 1, 12, nullptr, vertices, indices, topology);
    }
    void Add(const std::vector<UInt16>& indices, int vertexCount, const Matrix4x4f& m = Identity())
    {
        // The vector dies when Add returns, so DynamicBatchMesh has to have read the positions by
        // then.
        const std::vector<float> p = Positions(vertexCount, 0.0f);
        device.DynamicBatchMesh(m, p.data(), 0, UInt32(vertexCount), indices.data(), UInt32(indices.size()), false,
                                false);
    }
    static Matrix4x4f Identity()
    {
        Matrix4x4f m;
        m.SetIdentity();
        return m;
    }
    FakeGfxDevice device;
};

TEST_F(DynamicBatching, StripsAreJoined)
{
    Begin(kPrimitiveTriangleStrip, 100, 100);
    Add({0, 1, 2, 3}, 4);
    Add({0, 1, 2, 3}, 4);
    Add({0, 1, 2, 3, 4}, 5);
    device.EndDynamicBatching(0);
    ASSERT_EQ(device.VBO().committed.size(), 1u);
    // A join repeats the last index of one strip and the first of the next (3, 4, then 7, 8),
    // which draws zero-area triangles and keeps each strip starting at an even place, so its
    // winding holds. The five-index strip repeats its last index to reach an even total of 18.
    // That strip has 18 - 2 = 16 primitives, joins included.
    const std::vector<UInt16> expected = {0, 1, 2, 3, 3, 4, 4, 5, 6, 7, 7, 8, 8, 9, 10, 11, 12, 12};
    EXPECT_EQ(device.VBO().committed[0].indices, expected);
    EXPECT_TRUE(device.VBO().committed[0].drawn);
    EXPECT_EQ(device.GetFrameStats().Counter(GfxDeviceStats::kDynamicBatches), 1u);
    EXPECT_EQ(device.GetFrameStats().Counter(GfxDeviceStats::kDynamicBatchedDrawCalls), 3u);
    EXPECT_EQ(device.GetFrameStats().Counter(GfxDeviceStats::kDynamicBatchedPrimitives), 16u);
    EXPECT_EQ(device.GetFrameStats().Counter(GfxDeviceStats::kDynamicBatchedVertices), 13u);
}

TEST_F(DynamicBatching, QuadsBecomeTrianglesRebased)
{
    Begin(kPrimitiveQuads, 100, 16);
    Add({0, 1, 2, 3}, 4);
    const std::vector<UInt16> quads = {0, 1, 2, 3, 4, 5, 6, 7};
    const std::vector<float> p = Positions(8, 0.0f);
    Matrix4x4f translate = Identity();
    translate.Get(0, 3) = 10.0f;
    device.DynamicBatchMesh(translate, p.data(), 0, 8, quads.data(), 8, false, false);
    device.EndDynamicBatching(0);
    const RecordingDynamicVBO::Committed& c = device.VBO().committed.at(0);
    // A quad a b c d becomes a b c, a c d, and the second mesh's indices are raised by the 4
    // vertices before it. The capacity of 16 is measured against the 12 quad indices, not the 18
    // that come out.
    const std::vector<UInt16> expected = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7, 8, 9, 10, 8, 10, 11};
    EXPECT_EQ(c.indices, expected);
    float x = 0;
    std::memcpy(&x, &c.bytes[12 * 5], 4);
    EXPECT_EQ(x, 11.0f); // second mesh's vertex 1, moved by the world matrix
    EXPECT_EQ(device.GetFrameStats().Counter(GfxDeviceStats::kDynamicBatchedPrimitives), 6u);
}

// A refused mesh leaves the batch as it was: the last mesh is rebased by 3, the vertices of the
// first mesh alone, and fills the capacity to 6 of 6.
TEST_F(DynamicBatching, MeshesPastTheCapacityAreRefused)
{
    LogCapture log;
    Begin(kPrimitiveTriangles, 6, 6);
    Add({0, 1, 2}, 3);
    Add({0, 1, 2, 0, 2, 3}, 4); // 7 indices in all: refused
    Add({0, 1, 2}, 4);          // 7 vertices in all: refused
    Add({0, 1, 2}, 3);          // fits exactly
    device.EndDynamicBatching(0);
    EXPECT_EQ(log.CountMessages("Dynamic batching: the mesh does not fit", kLogTypeWarning), 2);
    const RecordingDynamicVBO::Committed& c = device.VBO().committed.at(0);
    EXPECT_EQ(c.vertexCount, 6u);
    EXPECT_EQ(c.indices, (std::vector<UInt16>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(device.GetFrameStats().Counter(GfxDeviceStats::kDynamicBatchedDrawCalls), 2u);
}

TEST_F(DynamicBatching, NothingWithoutAChunk)
{
    device.EndDynamicBatching(0); // end without begin
    // Begin gets no memory, and the calls that follow have to cope with that: nothing is committed
    // and no batch is counted.
    device.VBO().failAcquire = true;
    Begin(kPrimitiveTriangles, 6, 6);
    Add({0, 1, 2}, 3);
    device.EndDynamicBatching(0);
    EXPECT_TRUE(device.VBO().committed.empty());
    EXPECT_EQ(device.GetFrameStats().Counter(GfxDeviceStats::kDynamicBatches), 0u);
}
} // namespace
} // namespace dynamic_batching_tests
