/*
 * Checks GenericDynamicVBO, which hands out per-frame chunks of vertex and index memory and draws
 * them. A chunk is acquired, written, finished with the counts really used, and then drawn through
 * its handle until the next frame. DrawRecordingDevice stands below the VBO and records what
 * reaches DrawBuffers, so the tests can follow the conversion from chunk and byte offsets to draw
 * ranges. Both ways of keeping buffers are covered: shared buffers filled chunk after chunk, and
 * buffers of the exact size.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/GenericDynamicVBO.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"

namespace dynamic_vbo_tests
{
// Keeps every DrawBuffers call: its ranges and the indices they read.
class DrawRecordingDevice : public FakeGfxDevice
{
public:
    struct Draw
    {
        GfxBuffer* indexBuffer;
        std::vector<GfxDrawRange> ranges;
        std::vector<UInt16> indices; // of the first range
        int streamCount;
    };
    void DrawBuffers(GfxBuffer* indexBuffer, const GfxVertexStream*, int streamCount, const GfxDrawRange* ranges,
                     int rangeCount, VertexDeclaration*, UInt32) override
    {
        // The ranges are copied because the caller's array need not outlive the call.
        Draw d{indexBuffer, std::vector<GfxDrawRange>(ranges, ranges + rangeCount), {}, streamCount};
        if (indexBuffer != nullptr && rangeCount > 0)
        {
            const FakeBuffer* b = static_cast<const FakeBuffer*>(indexBuffer);
            // indexStart counts indices, not bytes, so it is added after the cast to UInt16. The
            // values are copied at draw time, since the buffer may be written again in a later
            // frame.
            const UInt16* first = reinterpret_cast<const UInt16*>(b->bytes.data()) + ranges[0].indexStart;
            d.indices.assign(first, first + ranges[0].indexCount);
        }
        draws.push_back(d);
    }
    void* BeginBufferWrite(GfxBuffer* buffer, size_t offset, size_t size) override
    {
        // Refusing just this target lets vertex memory be acquired as usual, so a test can make
        // index memory alone run out.
        if (failIndexWrites && buffer->GetDesc().target == 2)
            return nullptr;
        return FakeGfxDevice::BeginBufferWrite(buffer, offset, size);
    }
    std::vector<Draw> draws;
    bool failIndexWrites = false;
};

class DynamicVBOTest : public ::testing::Test
{
protected:
    // The caps are global state. Resetting them on both sides keeps a test that changes them from
    // affecting others.
    void SetUp() override { ResetGraphicsCaps(); }
    void TearDown() override { ResetGraphicsCaps(); }

    GenericDynamicVBO& Make(int usage, UInt32 minVertex = 0, UInt32 minIndex = 0)
    {
        // The new VBO is built before reset destroys the old one, so both exist on the same device
        // for a moment.
        m_VBO.reset(new GenericDynamicVBO(device, usage, minVertex, minIndex, DynamicVBO::kCounterSetMain));
        return *m_VBO;
    }
    void NextFrame() { m_VBO->ResetFrameCounters(DynamicVBO::AdvanceMainFrame()); }

    // Acquires, fills vertices with their numbers, finishes with the counts.
    DynamicVBOHandle Chunk(UInt32 stride, UInt32 vertices, UInt32 indices, GfxPrimitiveType topology,
                           UInt32 finishVertices, const std::vector<UInt16>& writeIndices = {})
    {
        DynamicVBOHandle h;
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(m_VBO->AcquireChunk(stride, vertices, indices, topology, h));
        for (size_t i = 0; i < writeIndices.size(); ++i)
            h.indexData[i] = writeIndices[i];
        // The finished index count is the number of indices written, which may be below the
        // acquired count; writeIndices must not be longer than that acquired count.
        m_VBO->FinishChunk(h, finishVertices, UInt32(writeIndices.size()));
        return h;
    }

    // Declared before m_VBO so that it is destroyed after it; the VBO works on this device.
    DrawRecordingDevice device;
    std::unique_ptr<GenericDynamicVBO> m_VBO;
};

TEST_F(DynamicVBOTest, QuadChunksBecomeIndexedTriangles)
{
    struct Case
    {
        const char* name;
        UInt32 acquiredVertices, acquiredIndices, finishedVertices;
        std::vector<UInt16> callerIndices;
        std::vector<UInt16> expected; // empty: nothing drawn
    };
    // Whole quads alone are converted: 6 / 4 gives one quad and drops two vertices, 3 / 4 gives
    // none. With the caller's indices, 7 6 5 4 becomes 7 6 5, 7 5 4.
    const Case cases[] = {
        {"six vertices, extra two ignored", 6, 0, 6, {}, {0, 1, 2, 0, 2, 3}},
        {"three vertices draw nothing", 4, 0, 3, {}, {}},
        {"caller's indices, not vertex numbers",
         8,
         8,
         8,
         {7, 6, 5, 4, 3, 2, 1, 0},
         {7, 6, 5, 7, 5, 4, 3, 2, 1, 3, 1, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new VBO for each case means no chunk or handle carries over, also when the empty case
        // skips NextFrame.
        Make(GenericDynamicVBO::kUsageExactBuffers);
        device.draws.clear();
        DynamicVBOHandle h =
            Chunk(12, c.acquiredVertices, c.acquiredIndices, kPrimitiveQuads, c.finishedVertices, c.callerIndices);
        m_VBO->DrawChunk(h, 1, 1, nullptr, nullptr, 0);
        if (c.expected.empty())
        {
            EXPECT_TRUE(device.draws.empty());
            continue;
        }
        ASSERT_EQ(1u, device.draws.size());
        ASSERT_NE(nullptr, device.draws[0].indexBuffer);
        EXPECT_EQ(kPrimitiveTriangles, device.draws[0].ranges[0].topology);
        EXPECT_EQ(c.expected, device.draws[0].indices);
        NextFrame();
    }
}

TEST_F(DynamicVBOTest, FailedIndexMemoryInQuadConversionDrawsNothing)
{
    Make(GenericDynamicVBO::kUsageExactBuffers);
    device.failIndexWrites = true;
    // The chunk asks for no indices, so acquiring it succeeds; index memory is first needed by the
    // quad conversion. Without it the draw has to be dropped.
    DynamicVBOHandle h = Chunk(12, 8, 0, kPrimitiveQuads, 8);
    m_VBO->DrawChunk(h, 1, 1, nullptr, nullptr, 0);
    EXPECT_TRUE(device.draws.empty());
}

TEST_F(DynamicVBOTest, NonIndexedRangesTurnByteOffsetsIntoFirstVertex)
{
    Make(GenericDynamicVBO::kUsageSharedBuffers, 1024, 256);
    Chunk(16, 3, 0, kPrimitiveTriangles, 3); // occupies the first 48 bytes
    DynamicVBOHandle h = Chunk(16, 9, 0, kPrimitiveTriangles, 6);
    // The chunk starts at byte 48, so with stride 16 the first range begins at vertex 48 / 16 = 3
    // and the second at (48 + 48) / 16 = 6.
    const DynamicDrawRange ranges[2] = {{16, 0, 3, 0, 0}, {16, 48, 3, 0, 0}};
    m_VBO->DrawChunk(h, 1, 1, nullptr, ranges, 2);
    ASSERT_EQ(1u, device.draws.size());
    EXPECT_EQ(nullptr, device.draws[0].indexBuffer);
    EXPECT_EQ(3u, device.draws[0].ranges[0].firstVertex);
    EXPECT_EQ(6u, device.draws[0].ranges[1].firstVertex);
    // No ranges: the finished count, not the acquired one.
    m_VBO->DrawChunk(h, 1, 1, nullptr, nullptr, 0);
    EXPECT_EQ(6u, device.draws[1].ranges[0].vertexCount);
}

TEST_F(DynamicVBOTest, SharedBuffersAlignToTheNewStrideAndMoveOnAtTheExactEnd)
{
    GenericDynamicVBO& vbo = Make(GenericDynamicVBO::kUsageSharedBuffers, 256, 64);
    // 10 vertices of 12 bytes acquired, 5 written: the next chunk (stride 16)
    // starts at 60 aligned up to 64.
    Chunk(12, 10, 0, kPrimitiveTriangles, 5);
    // The next chunk follows the 5 * 12 = 60 bytes written, not the 120 acquired, which would have
    // put it at 128. A multiple of the stride is needed because the offset is later turned into a
    // first vertex.
    DynamicVBOHandle second = Chunk(16, 4, 0, kPrimitiveTriangles, 4);
    const GenericDynamicChunkState* s = static_cast<GenericDynamicChunkState*>(vbo.GetChunkState(second, false));
    EXPECT_EQ(64u, s->vertexByteOffset);
    EXPECT_EQ(vbo.GetVertexBuffers()[0], s->vertexBuffer);
    // 128 used; a chunk ending exactly at 256 starts a new buffer.
    DynamicVBOHandle third = Chunk(16, 8, 0, kPrimitiveTriangles, 8);
    s = static_cast<GenericDynamicChunkState*>(vbo.GetChunkState(third, false));
    EXPECT_EQ(0u, s->vertexByteOffset);
    ASSERT_EQ(2u, vbo.GetVertexBuffers().size());
    EXPECT_EQ(vbo.GetVertexBuffers()[1], s->vertexBuffer);
}

TEST_F(DynamicVBOTest, ExactBuffersAreRecreatedOnlyWhenTheSizeChanges)
{
    GenericDynamicVBO& vbo = Make(GenericDynamicVBO::kUsageExactBuffers);
    Chunk(16, 4, 0, kPrimitiveTriangles, 4);
    // Taken as a baseline, so the checks below count just the buffers made after the first chunk.
    const int created = device.buffersCreated;
    NextFrame();
    Chunk(16, 4, 0, kPrimitiveTriangles, 4);
    EXPECT_EQ(created, device.buffersCreated);
    ASSERT_EQ(1u, vbo.GetVertexBuffers().size());
    NextFrame();
    // The size goes from 4 * 16 = 64 to 5 * 16 = 80 bytes, which costs exactly one new buffer in
    // place of the old one.
    Chunk(16, 5, 0, kPrimitiveTriangles, 5);
    EXPECT_EQ(created + 1, device.buffersCreated);
    EXPECT_EQ(80u, vbo.GetVertexBuffers()[0]->GetBufferSize());
}

TEST_F(DynamicVBOTest, HandlesExpireAtTheFrameBoundary)
{
    GenericDynamicVBO& vbo = Make(GenericDynamicVBO::kUsageExactBuffers);
    DynamicVBOHandle invalid;
    // The current frame number alone does not make a handle valid; it also has to name a chunk
    // that was acquired.
    invalid.frame = DynamicVBO::GetMainFrame();
    EXPECT_FALSE(vbo.IsHandleValid(invalid));

    DynamicVBOHandle h;
    ASSERT_TRUE(vbo.AcquireChunk(4, 3, 0, kPrimitiveTriangles, h));
    const UInt32 firstId = h.chunkId;
    vbo.FinishChunk(h, 3, 0);
    ASSERT_TRUE(vbo.AcquireChunk(4, 3, 0, kPrimitiveTriangles, h));
    EXPECT_EQ(firstId, h.chunkId); // a valid handle keeps its chunk
    vbo.FinishChunk(h, 3, 0);
    Chunk(4, 3, 0, kPrimitiveTriangles, 3);
    NextFrame();
    EXPECT_FALSE(vbo.IsHandleValid(h));
    ASSERT_TRUE(vbo.AcquireChunk(4, 3, 0, kPrimitiveTriangles, h));
    EXPECT_TRUE(vbo.IsHandleValid(h));
    // Chunk numbers start again at 0 in a new frame, so an old number could match a new chunk; the
    // frame in the handle tells them apart.
    EXPECT_EQ(0u, h.chunkId);
}

TEST_F(DynamicVBOTest, OversizedAcquireFailsWithoutMemory)
{
    GenericDynamicVBO& vbo = Make(GenericDynamicVBO::kUsageSharedBuffers, 256, 64);
    DynamicVBOHandle h;
    // 65536 x 65537 wraps to 65536 bytes in 32 bits.
    EXPECT_FALSE(vbo.AcquireChunk(65536, 65537, 0, kPrimitiveTriangles, h));
    EXPECT_EQ(nullptr, h.vertexData);
    EXPECT_EQ(nullptr, h.indexData);
    EXPECT_EQ(0, device.buffersCreated);
}

TEST_F(DynamicVBOTest, ManyRangesDrawLikeFewer)
{
    Make(GenericDynamicVBO::kUsageExactBuffers);
    DynamicVBOHandle h = Chunk(8, 63 * 3, 63 * 3, kPrimitiveTriangles, 63 * 3, std::vector<UInt16>(63 * 3, 1));
    std::vector<DynamicDrawRange> ranges;
    for (UInt32 i = 0; i < 63; ++i)
        ranges.push_back({8, i * 24, 3, i * 6, 3});
    m_VBO->DrawChunk(h, 1, 1, nullptr, ranges.data(), 63);
    m_VBO->DrawChunk(h, 1, 1, nullptr, ranges.data(), 62);
    ASSERT_EQ(2u, device.draws.size());
    ASSERT_EQ(63u, device.draws[0].ranges.size());
    // The draws differ by one range, and the 62 they share have to come out the same.
    for (size_t i = 0; i < 62; ++i)
    {
        EXPECT_EQ(device.draws[1].ranges[i].indexStart, device.draws[0].ranges[i].indexStart);
        EXPECT_EQ(device.draws[1].ranges[i].baseVertex, device.draws[0].ranges[i].baseVertex);
    }
    EXPECT_EQ(186u, device.draws[0].ranges[62].indexStart);
    EXPECT_EQ(186u, device.draws[0].ranges[62].baseVertex);
}

TEST_F(DynamicVBOTest, MissingChannelsGetDefaultStreams)
{
    GetGraphicsCaps().supportedVertexChannels = 0xFF;
    Make(GenericDynamicVBO::kUsageExactBuffers);
    DynamicVBOHandle h = Chunk(12, 3, 0, kPrimitiveTriangles, 3);
    // Three channels are wanted and the chunk supplies one, so its own stream is joined by one
    // default stream for each of the two missing channels.
    m_VBO->DrawChunk(h, 0x1 | 0x4 | 0x2, 0x1, nullptr, nullptr, 0);
    ASSERT_EQ(1u, device.draws.size());
    EXPECT_EQ(3, device.draws[0].streamCount);
}
} // namespace dynamic_vbo_tests
