#pragma once

// A fake device whose dynamic VBO hands out chunk memory reused from call to
// call and counts its draws, for benchmarks of code that fills dynamic buffers.
#include <vector>

#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"

namespace bench_support
{
// A dynamic VBO whose chunk memory is reused from call to call.
class ReusedVBO : public DynamicVBO
{
public:
    ReusedVBO() : DynamicVBO(kCounterSetMain) {}
    bool AcquireChunk(UInt32 stride, UInt32 vertexCount, UInt32 indexCount, GfxPrimitiveType,
                      DynamicVBOHandle& out) override
    {
        if (vertices.size() < size_t(stride) * vertexCount)
            vertices.resize(size_t(stride) * vertexCount);
        if (indices.size() < indexCount)
            indices.resize(indexCount);
        out.vertexData = vertices.data();
        out.indexData = indices.data();
        out.chunkId = 0;
        return true;
    }
    void FinishChunk(DynamicVBOHandle&, UInt32, UInt32) override {}
    void DrawChunk(const DynamicVBOHandle&, UInt32, UInt32, VertexDeclaration*, const DynamicDrawRange*, int) override
    {
        ++draws;
    }
    void* AllocateVertexMemory(UInt32, DynamicVBOHandle&) override { return nullptr; }
    UInt16* AllocateIndexMemory(UInt32, DynamicVBOHandle&) override { return nullptr; }
    void DrawChunkRanges(const DynamicVBOHandle&, UInt32, UInt32, VertexDeclaration*, const GfxDrawRange*, int,
                         UInt32) override
    {
    }
    void CommitChunk(DynamicVBOHandle&, UInt32, UInt32) override {}

    std::vector<UInt8> vertices;
    std::vector<UInt16> indices;
    int draws = 0;
};

class BenchDevice : public FakeGfxDevice
{
public:
    DynamicVBO* CreateDynamicVBO() override { return NewWithLabel<ReusedVBO>(kMemGfxDevice); }
};
} // namespace bench_support
