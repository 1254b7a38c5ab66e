#pragma once

#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector4f.h"

class ShaderPropertySheet;

namespace UI
{
// One UI draw call of a canvas, as the canvas collects it.
struct CanvasDrawItem
{
    UInt32 materialID = 0;
    UInt32 textureID = 0;
    UInt32 alphaTextureID = 0;
    Vector4f texelSize{0, 0, 0, 0};
    const void* geometry = nullptr;
    UInt32 firstElement = 0;
    UInt32 elementCount = 0;
    UInt32 vertexCount = 0;
    UInt32 baseVertex = 0;
    Matrix4x4f matrix;
    UInt32 listPosition = 0;
    // Screen-space bounds the render order tests for overlap.
    float screenMin[2] = {0, 0};
    float screenMax[2] = {0, 0};
    float worldMin[3] = {0, 0, 0};
    float worldMax[3] = {0, 0, 0};
    float color[4] = {1, 1, 1, 1};
    float inheritedAlpha = 1;
    // x, y, width, height.
    float clipRect[4] = {0, 0, 0, 0};
    bool alphaSampleAdd = false;
    bool clipping = false;
    // An instruction, not geometry: nothing batches across it.
    bool isBreak = false;
    bool valid = true;
    bool hasGeometry = true;
    // Lies in the canvas plane; anything else is ordered on its own level.
    bool flat = true;
};

// True when the two items cannot share a batch.
bool CanvasItemsDiffer(const CanvasDrawItem& a, const CanvasDrawItem& b);

// The render order: items get depths so that overlapping incompatible items
// keep their order, then sort by depth, material, texture and list position.
// Break items split the order.
void SortCanvasItems(const CanvasDrawItem* items, size_t count, std::vector<CanvasDrawItem>& output, float cellSize);

struct CanvasBatchRun
{
    // 1: a break item.
    UInt32 kind;
    UInt32 materialID;
    UInt32 firstSubBatch;
    UInt32 subBatchCount;
};
struct CanvasSubBatch
{
    ShaderPropertySheet* properties = nullptr;
    UInt32 firstElement = 0;
    UInt32 elementCount = 0;
    UInt32 itemCount = 0;
    // The sub-batch's vertex range in the canvas vertex buffer.
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
};
struct CanvasDrawInstruction
{
    const void* geometry = nullptr;
    UInt32 firstElement = 0;
    UInt32 elementCount = 0;
    UInt32 vertexCount = 0;
    UInt32 baseVertex = 0;
    Matrix4x4f matrix;
    float color[4] = {0, 0, 0, 0};
    UInt32 subBatchStart = 0;
    UInt32 subBatchFirstVertex = 0;
    bool drawn = false;
};
struct CanvasBatchData
{
    std::vector<CanvasBatchRun> runs;
    // Sheets are kept across rebuilds while nobody else holds them.
    std::vector<CanvasSubBatch> subBatches;
    UInt32 subBatchCount = 0;
    float boundsMin[3];
    float boundsMax[3];
    bool boundsEmpty = true;
    // The graphics device's asynchronous write of the batches' geometry
    // while one is pending (0: none).
    int writeHandle = 0;
};

// Sub-batches hold at most this many vertices (16-bit indices relative to the
// sub-batch's first vertex).
constexpr UInt32 kMaxSubBatchVertices = 0xFFFF;

// The canvas colour byte as the batches use it: /255, then gamma to linear
// when the project works in linear space.
float CanvasColorChannel(UInt8 value, bool linear);

// Runs and sub-batches of the sorted items; instructions get one entry per
// item. linear: the project's colour space is linear. An item of more
// vertices than a sub-batch holds is left out with a warning.
void BuildCanvasBatches(CanvasBatchData& batchData, const CanvasDrawItem* items,
                        std::vector<CanvasDrawInstruction>& instructions, size_t count, const UInt8 canvasColor[4],
                        bool linear);
// Releases the sheets, waits for the pending geometry write (its buffers must
// not be written while they go) and empties the records.
void ReleaseCanvasBatchBuffers(CanvasBatchData& batchData);
} // namespace UI
