#pragma once

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/math/Matrix3x3f.h"

class GfxDevice;

// The leading fields of the customData of every mesh-drawing node (mesh
// renderers, renderer kind 1, and the other mesh-based kinds from 9 up):
// counted references held for the node's frame.
struct MeshNodeData
{
    SharedMeshData* meshData;
    SharedMeshData* streamsMeshData;             // null: no additional streams
    SharedMeshRenderingData* meshBuffers;        // null: not uploaded
    SharedMeshRenderingData* streamsMeshBuffers; // null with streamsMeshData
};

enum
{
    kDynamicBatchMaxVertices = 300,
    kDynamicBatchMaxAttributes = 900,
    kDynamicBatchMaxDrawVertices = 0x10000,
    kDynamicBatchMaxDrawIndices = 32000,
    kDynamicBatchMaxItemsPerJob = 64,
    kDynamicBatchMaxJobsPerChunk = 88,
    kStaticBatchMaxIndices = 0xC000
};

// The device range of a sub-mesh. The device counts the first index in
// indices, not bytes. Quads are drawn from their triangle-list copy, and so
// are strips while a tessellation stage is bound.
GfxDrawRange SubMeshDrawRange(const SubMesh& subMesh, bool tessellating);

// Whether the bound shader has a hull or domain stage.
bool IsTessellating(GfxDevice& device);

// The node's mesh data, or null for nodes that draw no mesh.
const MeshNodeData* GetMeshNodeData(const RenderNode& node);

// The device buffers of a mesh node for the channels: index buffer, vertex
// streams (additional streams after the mesh's own), default data for
// channels the meshes lack, and the declaration. False when the mesh has no
// buffers, no format or no vertices.
bool GetMeshNodeStreams(GfxDevice& device, const MeshNodeData& data, UInt32 channels, MeshBuffers& out);

// The batch-draw callback of mesh nodes.
void DrawMeshNodeBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData);

// Merged index ranges of consecutive sub-meshes of one static batch, drawn
// with one call.
void DrawStaticBatchRanges(GfxDevice& device, const Matrix4x4f& worldMatrix, const SharedMeshData& meshData,
                           const MeshBuffers& streams, const RenderNodeItem* entries, int count, UInt32 channelMask);

// Small meshes transformed into one dynamic draw (per chunk).
void DrawDynamicBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeItem* entries, int count,
                      UInt32 channelMask, UInt32 meshChannels, const VertexChannelFormat* firstLayoutFormats,
                      GfxPrimitiveType topology);

// Writes src[i] + base - firstVertex (16-bit); a strip after the job's first
// one (base != 0) is joined by two repeated indices and an odd strip ends
// with its last index twice. Returns the indices written.
int CopyRebasedIndices(UInt16* out, const UInt16* src, int count, int firstVertex, int base, bool isStrip);

// Where one mesh's vertices come from: its CPU vertex data (layout, streams
// and bytes), which outlives the jobs that read it.
struct BatchVertexSource
{
    const VertexData* vertices = nullptr;
    UInt32 value = 0;
};
struct DynamicBatchItem
{
    enum
    {
        kRenormalize = 0x10
    };
    UInt32 flags = 0;
    UInt32 channels = 0; // output channels (position always)
    Matrix4x4f worldMatrix;
    BatchVertexSource source;
    const UInt16* indices = nullptr;
    UInt32 indexCount = 0;
    UInt32 firstVertex = 0;
    UInt32 vertexCount = 0;
};
// Transforms the item's vertices into the packed output layout (position,
// normal, the other channels in order, tangent); returns the vertex count.
// Layouts whose other channels form one block of the position's stream go
// through the flag-word form below.
int TransformBatchVertices(UInt8* out, const DynamicBatchItem& item);

// Flag bits of the low word of TransformBatchVertices' flags; the high word
// is the packed colour written under kBatchVertexColor.
enum BatchVertexFlags : UInt32
{
    kBatchVertexGenerateNormal = 0x01,
    kBatchVertexColor = 0x02,
    kBatchVertexZeroPad = 0x04,
    kBatchVertexGenerateTangent = 0x08,
    kBatchVertexInverseTransposeNormals = 0x10,
    kBatchVertexNegativeGenerated = 0x20,
    kBatchVertexMirrorX = 0x40,
    kBatchVertexMirrorY = 0x80
};

// Copies count vertices into destination, tightly packed: position (by the
// matrix, mirrored under 0x40/0x80), normal (source at normalOffset, or
// generated), colour word, the block of further channels (extraInfo: size in
// the high 32 bits, stride in the low ones; none when extraSource is null),
// 8 zero bytes, tangent (source at tangentOffset, or generated from the
// unmirrored matrix). Offsets of -1 mean the source has no such channel.
void TransformBatchVertices(void* destination, const Matrix4x4f& matrix, int count, const void* source,
                            int normalOffset, int tangentOffset, int sourceStride, const void* extraSource,
                            UInt64 extraInfo, UInt64 flags);
// For sprite vertices (position then uv, 20 bytes, the uv block right after
// the position, no source normal or tangent): the vertex kernel the above
// takes for these flags, or null when it takes another path. It depends on
// the low word only, so a run of sprites asks once per mirror state.
typedef void (*SpriteVertexKernel)(const void* source, const void* sourceEnd, const float* matrix, void* destination,
                                   UInt32 color);
SpriteVertexKernel ChooseSpriteVertexKernel(UInt64 flags);
// The position matrix such a kernel takes: x and y columns times -1 under
// 0x40 and 0x80.
void MirrorBatchMatrix(const Matrix4x4f& matrix, UInt64 flags, float out[16]);
// The general path of the above: every flag and layout, with the normal
// matrix already derived (the upper 3x3, or its inverse transpose).
void TransformBatchVerticesGeneric(void* destination, const Matrix4x4f& matrix, int count, const void* source,
                                   int normalOffset, int tangentOffset, int sourceStride, const void* extraSource,
                                   UInt64 extraInfo, UInt64 flags, const Matrix3x3f& normalMatrix);
// Bytes of one output vertex of the channels (sizes from the source layout).
UInt32 BatchOutputStride(const ChannelInfo* channels, UInt32 outputChannels);

bool CanDynamicBatchMesh(const SharedMeshData& meshData, UInt32 channelMask, UInt32 vertexCount);
UInt32 FillChannelMaskGaps(UInt32 mask);
bool ChannelFormatsMatch(const SharedMeshData& meshData, UInt32 mask, const VertexChannelFormat* formats);
inline bool IsLayoutBatchable(const ChannelInfo channels[kShaderChannelCount])
{
    return IsSimpleVertexLayout(channels);
}
void FillBatchItemSource(const SharedMeshData& meshData, BatchVertexSource& out, UInt32 value);
