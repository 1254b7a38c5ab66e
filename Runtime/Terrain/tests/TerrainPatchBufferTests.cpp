/*
 * Checks how a TerrainPatchTree fills, pools and drops the device buffers of its patches. SetUp
 * writes a height field with one raised sample and builds the tree over it; the tests then set a
 * patch's edge mask by hand, call PreparePatch and read the bytes and counters kept by the fake
 * device. TearDown destroys the tree before it compares buffers created with buffers deleted, so a
 * test must first give back any reference it took itself.
 */
#include <cstring>
#include <memory>

#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Terrain/TerrainPatchIndexCache.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/Terrain/tests/TerrainTestSupport.h"

namespace patch_buffer_tests
{
// Uploads land in the fake buffer's bytes.
class UploadingDevice : public FakeGfxDevice
{
public:
    void UpdateBuffer(GfxBuffer* buffer, const void* data, UInt32) override
    {
        FakeBuffer* fake = static_cast<FakeBuffer*>(buffer);
        // The size argument is ignored: as many bytes are copied as the fake buffer holds, so the
        // caller's data must be at least that long.
        std::memcpy(fake->bytes.data(), data, fake->bytes.size());
        ++uploads;
    }
    int uploads = 0;
};

class TerrainPatchBufferTest : public TerrainDataTest
{
protected:
    void SetUp() override
    {
        TerrainDataTest::SetUp();
        SetGfxDevice(&device);
        // With a height scale of 32766 the raw height 500 is expected back as exactly 500.0 in the
        // vertex.
        Map().SetScale(Vector3f(1, 32766, 1));
        Map().SetResolution(1);
        Map().SetRawHeight(8, 8, 500);
        Map().UpdatePatches(0, 0, 33, 33, false);
        tree = std::make_unique<TerrainPatchTree>(data->GetInstanceID(), Vector3f(0, 0, 0));
    }
    void TearDown() override
    {
        tree.reset();
        EXPECT_EQ(device.buffersCreated, device.buffersDeleted);
        SetGfxDevice(nullptr);
        TerrainDataTest::TearDown();
    }
    // FindPatch gives null outside the tree, so the coordinates passed here must exist.
    TerrainPatch& Patch(int x, int y, int level) { return *TerrainPatchTree::FindPatch(tree.get(), x, y, level); }

    UploadingDevice device;
    std::unique_ptr<TerrainPatchTree> tree;
};

TEST_F(TerrainPatchBufferTest, PatchVerticesAreUploadedWithTheTerrainLayout)
{
    TerrainPatch& patch = Patch(0, 0, 0);
    patch.edgeMask = 15;
    tree->PreparePatch(device, patch);
    ASSERT_NE(nullptr, patch.vertexBuffer);
    const FakeBuffer* buffer = static_cast<const FakeBuffer*>(patch.vertexBuffer->buffer);
    ASSERT_EQ(32u * 289u, buffer->bytes.size());
    EXPECT_EQ(1, buffer->GetDesc().target);
    EXPECT_EQ(1, buffer->GetDesc().usage);
    // Vertex (8, 8): position, normal, texture coordinate at 0, 12, 24.
    float vertex[8];
    std::memcpy(vertex, buffer->bytes.data() + 32 * (8 * 17 + 8), sizeof(vertex));
    EXPECT_EQ(8.0f, vertex[0]);
    EXPECT_EQ(500.0f, vertex[1]);
    EXPECT_EQ(8.0f, vertex[2]);
    // The coordinate spans the whole 32-unit terrain, not the 16-unit patch: 8 / 32 = 0.25.
    EXPECT_FLOAT_EQ(8.0f / 32.0f, vertex[6]);
    EXPECT_FLOAT_EQ(8.0f / 32.0f, vertex[7]);
    // The index buffer of the mask: a triangle list of 512 triangles.
    ASSERT_NE(nullptr, patch.indexBuffer);
    EXPECT_EQ(2, patch.indexBuffer->buffer->GetDesc().target);
    EXPECT_EQ(512u * 3u * 2u, patch.indexBuffer->buffer->GetBufferSize());
    EXPECT_EQ(patch.indexBuffer, tree->GetIndexBuffer(device, 15));
    // A clear bit stitches an edge and saves 8 triangles, so mask 0 gives 512 - 4 * 8 = 480.
    EXPECT_EQ(480u * 3u * 2u, tree->GetIndexBuffer(device, 0)->buffer->GetBufferSize());
}

TEST_F(TerrainPatchBufferTest, PooledBuffersAreReusedOnlyWhenNobodyElseHoldsThem)
{
    TerrainPatch& a = Patch(0, 0, 0);
    a.edgeMask = 15;
    tree->PreparePatch(device, a);
    SharedGfxBuffer* first = a.vertexBuffer;
    tree->ReleasePatch(a);
    ASSERT_EQ(1u, tree->GetFreeVertexBuffers().size());

    // Reused: the oldest pooled buffer, no new device buffer.
    const int created = device.buffersCreated;
    TerrainPatch& b = Patch(1, 0, 0);
    // The same mask as before, so its index buffer already exists and cannot disturb the count of
    // created buffers.
    b.edgeMask = 15;
    tree->PreparePatch(device, b);
    EXPECT_EQ(first, b.vertexBuffer);
    EXPECT_EQ(created, device.buffersCreated);
    EXPECT_TRUE(tree->GetFreeVertexBuffers().empty());

    // A draw in flight still holds it: released, and a new one is made.
    b.vertexBuffer->Retain();
    tree->ReleasePatch(b);
    TerrainPatch& c = Patch(1, 1, 0);
    c.edgeMask = 15;
    tree->PreparePatch(device, c);
    EXPECT_NE(first, c.vertexBuffer);
    EXPECT_EQ(created + 1, device.buffersCreated);
    // The tree has given up its reference; the one left is the test's own Retain, released next so
    // that TearDown's counts match.
    EXPECT_EQ(1, first->GetRefCount());
    SharedGfxBuffer::Release(first);
}

TEST_F(TerrainPatchBufferTest, StaleVerticesAreRebuiltAndDroppedResourcesComeBackOnDemand)
{
    TerrainPatch& patch = Patch(0, 0, 1);
    patch.edgeMask = 0;
    tree->PreparePatch(device, patch);
    const int uploads = device.uploads;
    tree->PreparePatch(device, patch);
    EXPECT_EQ(uploads, device.uploads);
    patch.flags |= TerrainPatch::kRebuildVertices;
    tree->PreparePatch(device, patch);
    // One upload more, not two: the index buffer is left as it was.
    EXPECT_EQ(uploads + 1, device.uploads);

    tree->ReleaseGfxResources();
    EXPECT_EQ(nullptr, patch.vertexBuffer);
    // The counts match while the tree is still alive, so pooled and index buffers are gone as
    // well.
    EXPECT_EQ(device.buffersCreated, device.buffersDeleted);
    tree->PreparePatch(device, patch);
    EXPECT_NE(nullptr, patch.vertexBuffer);
    EXPECT_NE(nullptr, patch.indexBuffer);
}
} // namespace patch_buffer_tests
