#pragma once

#include <vector>

#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/UI/CanvasBatchBuilder.h"

namespace UI
{
// A renderer draws at most this many sub-meshes; later ones are ignored.
constexpr int kMaxCanvasSubMeshes = 8;

// What a canvas keeps of one linked renderer (or of a nested canvas's place
// among them) between frames, in the canvas root's space.
struct CanvasRenderEntry
{
    CanvasRenderEntry();
    SInt32 materials[kMaxCanvasSubMeshes];
    SubMesh subMeshes[kMaxCanvasSubMeshes];
    SInt32 usedSubMeshCount = 0;
    SInt32 mainTextureID = 0;
    SInt32 alphaTextureID = 0;
    Vector4f texelSize{0, 0, 0, 0};
    // One reference held, or null.
    SharedMeshData* meshData = nullptr;
    SInt32 entryIndex = 0;
    Matrix4x4f matrix;
    float localMin[3];
    float localMax[3];
    float rootMin[3];
    float rootMax[3];
    // (min.x, min.y, -max.x, -max.y) and (max.x, max.y, -min.x, -min.y):
    // overlap is one four-lane comparison.
    float rectMin[4];
    float rectMax[4];
    float color[4] = {1, 1, 1, 1};
    float inheritedAlpha = 1;
    float clipRect[4] = {0, 0, 0, 0};
    // 2: geometry changed, 4: colour only.
    UInt16 dirty = 0;
    bool alphaOnly = false;
    bool clipping = false;
    bool placeholder = false;
    bool flat = true;
    bool culled = false;
};

// Takes a reference on meshData (null allowed) and drops the old one.
void SetCanvasEntryMesh(CanvasRenderEntry& entry, SharedMeshData* meshData);
// Root-space bounds, rectangle vectors and flatness from the local bounds
// and the matrix.
void UpdateCanvasEntryBounds(CanvasRenderEntry& entry);

// Whether a material instance id names a loaded object.
typedef bool (*CanvasMaterialCheck)(SInt32 materialID);
bool IsCanvasMaterialLoaded(SInt32 materialID);

struct CanvasRecordTotals
{
    UInt32 vertexCount = 0;
    UInt32 indexCount = 0;
    float boundsMin[3];
    float boundsMax[3];
    bool boundsEmpty = true;
};

// The sort records of the entries: one per used sub-mesh (one for an entry
// without any); only the valid ones are kept, numbered in order, with their
// vertex and index sums and bounds. screenSpace: empty rectangles draw
// nothing.
void CollectCanvasSortRecords(const CanvasRenderEntry* entries, size_t count, bool screenSpace,
                              CanvasMaterialCheck materialLoaded, std::vector<CanvasDrawItem>& records,
                              CanvasRecordTotals& totals);

// The vertex layout of a canvas's channel flags (1 uv1, 2 uv2, 4 uv3,
// 8 normal, 16 tangent).
struct CanvasVertexLayout
{
    UInt32 stride;
    ShaderChannelMask channels;
    bool normal, uv1, uv2, uv3, tangent;
};
CanvasVertexLayout GetCanvasVertexLayout(int channelFlags);

// Fills the canvas buffers from the drawn instructions in order. Writes never
// pass the given sizes: an instruction that would is left out with a
// warning, as are indices naming no vertex of their mesh (written as the
// element's first vertex). Returns the vertices written.
UInt32 WriteCanvasGeometry(const CanvasDrawInstruction* instructions, size_t count, const CanvasVertexLayout& layout,
                           bool linear, UInt8* vertices, size_t vertexBytes, UInt16* indices, size_t indexBytes);

// A canvas's batch pass: parameters, records, order, batches and geometry.
struct CanvasBatchParams
{
    bool screenSpace = true;
    // Cell edge from the canvas rectangle (1 at least).
    int rectCellSize = 120;
    // Fraction of the records' extent a grid cell spans at least.
    float cellFraction = 0.1f;
    int channelFlags = 0;
    float alpha = 1;
    bool linear = false;
};
struct CanvasBatchOutput
{
    CanvasBatchData batches;
    CanvasVertexLayout layout{};
    CanvasRecordTotals totals;
    std::vector<CanvasDrawItem> records;
    // The records of each range of entries while the batch jobs run; kept
    // from pass to pass so that their memory is reused.
    std::vector<std::vector<CanvasDrawItem>> rangeRecords;
    std::vector<CanvasDrawItem> sorted;
    std::vector<CanvasDrawInstruction> instructions;
    // The geometry of the batches, one vertex and one index block.
    std::vector<UInt8> vertexData;
    std::vector<UInt16> indexData;
};
// Records, depths and order, and batches with their colours, on the calling
// thread (the canvas runs the same passes as jobs, see CanvasBatchJobs.h);
// the geometry is then written by WriteCanvasGeometry. A transparent canvas
// (alpha 0) gets no batches.
void BuildCanvasBatchOutput(CanvasBatchOutput& output, const CanvasRenderEntry* entries, size_t count,
                            const CanvasBatchParams& params, CanvasMaterialCheck materialLoaded);
} // namespace UI
