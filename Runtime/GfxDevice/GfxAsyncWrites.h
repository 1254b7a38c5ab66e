#pragma once

#include <atomic>
#include <mutex>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"

// What a write job receives: where to write and how much.
struct GfxAsyncWriteOutput
{
    void* vertexData;
    void* indexData;
    SInt32 vertexSize;
    SInt32 indexSize;
};

// One request of WriteBuffersAsync; the low 24 bits of the handle are the
// write id.
struct GfxAsyncWriteRequest
{
    SInt32 handle;
    GfxAsyncWriteOutput* output;
    GfxBuffer* vertexBuffer; // null: none
    SInt32 vertexOffset;
    SInt32 vertexSize;
    GfxBuffer* indexBuffer; // null: none
    SInt32 indexOffset;
    SInt32 indexSize;
};

// One item of WriteDynamicGeometryAsync; the device fills the pointers.
struct GfxDynamicGeometryItem
{
    void* vertexData;
    void* indexData;
    SInt32 vertexCount;
    SInt32 indexCount;
    SInt32 vertexStride;
    SInt32 reserved;
};

// Called after the dynamic-geometry jobs are scheduled, with their fence.
typedef void (*GfxAfterScheduleFunc)(JobFence& fence);

// Buffers mapped for job threads, and the pending dynamic-geometry chunk.
struct GfxAsyncWriteState
{
    struct Entry
    {
        GfxBuffer* vertexBuffer;
        GfxBuffer* indexBuffer;
        SInt32 vertexBytes;
        SInt32 indexBytes;
        JobFence fence;
    };
    dynamic_array<Entry> entries = dynamic_array<Entry>(kMemGfxDevice);
    DynamicVBOChunk chunk;
    SInt32 chunkVertices = 0;
    SInt32 chunkIndices = 0;
    std::atomic<SInt32> pending{0};
    JobFence geometryFence;
    std::mutex mutex;

    // Outstanding write handles: 24-bit ids with a generation above them.
    dynamic_array<UInt32> generations = dynamic_array<UInt32>(kMemGfxDevice);
    dynamic_array<UInt32> freeIds = dynamic_array<UInt32>(kMemGfxDevice);
};

// The chunk stride of dynamic-geometry items: the least common multiple of
// their strides (0 when one is 0), and the chunk vertex count covering them.
UInt32 ComputeDynamicGeometryLayout(const GfxDynamicGeometryItem* items, int count, UInt32& vertexCount,
                                    UInt32& indexCount);
