#pragma once

#include "Runtime/core/Types.h"

class GfxDeviceStats;

// The record the graphics device hands the shell with each present: the
// frame's timing and draw counters in the widths the present hook passes them
// (nine 64-bit values, two 32-bit ones, one 64-bit value, three 32-bit ones,
// one 64-bit value, eight 32-bit ones). The shell's present callback takes it
// and does not read it.
struct DazazFrameStats
{
    UInt64 frameTimeNanoseconds;
    UInt64 dynamicBatchingTime;
    UInt64 renderTextureBytes;
    UInt64 dynamicVertexBytes;
    UInt64 dynamicIndexBytes;
    UInt64 vertexBufferBytes;
    UInt64 indexBufferBytes;
    UInt64 primitives;
    UInt64 vertices;
    SInt32 drawCalls;
    SInt32 batches;
    UInt64 dynamicBatchedVertices;
    SInt32 dynamicBatches;
    SInt32 dynamicBatchedDrawCalls;
    SInt32 renderTargetChanges;
    UInt64 screenBytes;
    SInt32 screenWidth;
    SInt32 screenHeight;
    SInt32 dynamicVertexCount;
    SInt32 dynamicIndexCount;
    SInt32 vertexBufferCount;
    SInt32 indexBufferCount;
    SInt32 grabs;
    SInt32 shadowCasters;
};

DazazFrameStats MakeFrameStats(const GfxDeviceStats& stats);
