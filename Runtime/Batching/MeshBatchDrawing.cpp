/*
 * Draws a batch of mesh nodes with as few device draws as the nodes allow. DrawMeshNodeBatch walks
 * the entries and picks a path: instancing when the batch has a layout, merged index ranges for
 * statically batched nodes, a combined world-space mesh for small dynamic ones, and otherwise the
 * node's own callback. For dynamic runs, DynamicBatchWriter sorts meshes into jobs and jobs into
 * chunks; the jobs transform vertices and rebase indices into memory the device provides, and the
 * chunk is drawn once they have finished. Index and vertex counts reserved by the writer must
 * match what the jobs write.
 */
#include "Runtime/Batching/MeshBatchDrawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "Runtime/Batching/InstancedNodes.h"
#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexTransformKernels.h"
#include "Runtime/core/jobs/JobQueue.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace mesh_batch_drawing
{
// Only kind 1 and kinds from 9 up carry mesh data; kinds 2 to 8 are turned away before their
// customData is cast.
constexpr int kMeshRendererKind = 1;
constexpr int kFirstOtherMeshKind = 9;
constexpr int kNeverBatchedTopology = 4;
constexpr UInt32 kMaxFirstIndexCount = 31999;
constexpr int kMinJobIndices = 4000;
constexpr UInt32 kOtherChannels = 0x7c;
constexpr int kHullShaderStage = 4;
constexpr int kDomainShaderStage = 5;

// Clamps the index, so -1 gives the first sub-mesh and a too large index the last. The list must
// not be empty; callers test that first.
const SubMesh& SubMeshOf(const SharedMeshData& data, int index)
{
    const int last = int(data.m_SubMeshes.size()) - 1;
    return data.m_SubMeshes[std::min(last, std::max(0, index))];
}

// Indices a sub-mesh adds to a run's budget; strips reserve room for their
// joins.
UInt32 RunIndices(const SubMesh& sm)
{
    // Three is the most a strip can add: two joining indices in front and one to make its count
    // even.
    return sm.indexCount + (sm.topology == kPrimitiveTriangleStrip ? 3 : 0);
}

// Everything GetMeshNodeStreams dereferences on the main mesh is tested here, including that it
// has at least one vertex.
bool HasStreams(const MeshNodeData& data)
{
    return data.meshBuffers != nullptr && data.meshBuffers->m_VertexFormat != nullptr && data.meshData != nullptr &&
           data.meshData->m_VertexData.GetVertexCount() > 0;
}

UInt32 ChannelBytes(const ChannelInfo& c)
{
    return UInt32(GetVertexFormatSize(c.format)) * c.dimension;
}

// Indices an item writes into its chunk.
UInt32 ItemIndexCount(GfxPrimitiveType topology, UInt32 count, bool firstInChunk)
{
    // Must agree with what CopyRebasedIndices writes. A strip of 5 indices takes 6 when first in
    // its chunk and 8 later, after the two joining indices.
    if (topology == kPrimitiveTriangleStrip)
        return count + (count & 1) + (firstInChunk ? 0 : 2);
    // Four quad indices become two triangles, and a remainder below four is dropped: 10 indices
    // give 2 quads, so 12.
    if (topology == kPrimitiveQuads)
        return count / 4 * 6;
    return count;
}

// Passed as the user pointer of the instanced draw callback. It lives on the stack of
// DrawMeshNodeBatch, which is enough because the callbacks run before that function returns.
struct InstancedDrawContext
{
    GfxDevice* device;
    UInt32 channels;
};

void DrawInstancedMesh(void* user, const RenderNode& node, int subMesh, int instanceCount)
{
    const InstancedDrawContext& ctx = *static_cast<const InstancedDrawContext*>(user);
    const MeshNodeData* data = GetMeshNodeData(node);
    MeshBuffers streams;
    // A node without usable streams or sub-meshes draws nothing, though its instances still hold
    // their places in the sheet.
    if (data == nullptr || !GetMeshNodeStreams(*ctx.device, *data, ctx.channels, streams) ||
        data->meshData->m_SubMeshes.empty())
        return;
    const SubMesh& sm = SubMeshOf(*data->meshData, subMesh);
    GfxDrawRange range = SubMeshDrawRange(sm, IsTessellating(*ctx.device));
    range.instanceCount = UInt32(instanceCount);
    ctx.device->DrawBuffers(streams.indexBuffer, streams.vertexStreams, streams.vertexStreamCount, &range, 1,
                            streams.vertexDecl, ctx.channels);
}

// A node lit by light probes (its own or the scene's) and not lightmapped:
// its instanced draws also split where lightmap values change.
bool NeedsProbeData(const RenderNode& node)
{
    return !NodeHasLightmap(node) &&
           (node.GetLightProbeUsage() != 0 || (node.rendererFlags & RenderNode::kProbesSuppliedBit) != 0);
}

void DrawAlone(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeItem& entry, const void* passData)
{
    const RenderNode& node = queue.nodes[entry.nodeIndex];
    // The callback draws with whatever matrix the device holds, so the node's own is set first. A
    // node without a callback draws nothing.
    device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
    if (node.drawCallback != nullptr)
        node.drawCallback(queue, entry.nodeIndex, entry.subMesh, passData);
}

} // namespace mesh_batch_drawing

const MeshNodeData* GetMeshNodeData(const RenderNode& node)
{
    const int kind = node.GetRendererType();
    // The kind decides what customData points at, so it has to be tested before the cast below.
    if (kind != mesh_batch_drawing::kMeshRendererKind && kind < mesh_batch_drawing::kFirstOtherMeshKind)
        return nullptr;
    const MeshNodeData* data = static_cast<const MeshNodeData*>(node.customData);
    return data != nullptr && data->meshData != nullptr ? data : nullptr;
}

bool GetMeshNodeStreams(GfxDevice& device, const MeshNodeData& data, UInt32 channels, MeshBuffers& out)
{
    out.Clear();
    if (!mesh_batch_drawing::HasStreams(data))
        return false;
    out.indexBuffer = data.meshBuffers->m_IndexBuffer;
    // Stops at the first missing buffer or when no further stream can be added; streams gathered
    // up to then are kept.
    for (const SharedMeshRenderingData::Stream& s : data.meshBuffers->m_VertexStreams)
        if (s.buffer == nullptr || !out.AddStream(s.buffer, UInt32(s.stride)))
            break;
    UInt32 present = data.meshData->m_VertexData.GetChannelMask();
    const MeshVertexFormat* second = nullptr;
    if (data.streamsMeshBuffers != nullptr && data.streamsMeshData != nullptr)
    {
        // The count before the second mesh's streams shows whether any was really added. Only then
        // do its channels count as present and its format enter the declaration; otherwise the
        // declaration would describe streams that are not bound.
        const int before = out.vertexStreamCount;
        for (const SharedMeshRenderingData::Stream& s : data.streamsMeshBuffers->m_VertexStreams)
            if (s.buffer == nullptr || !out.AddStream(s.buffer, UInt32(s.stride)))
                break;
        if (out.vertexStreamCount > before)
        {
            present |= data.streamsMeshData->m_VertexData.GetChannelMask();
            second = data.streamsMeshBuffers->m_VertexFormat;
        }
    }
    // Comes after both meshes' streams, because the default streams depend on which requested
    // channels are still absent from the combined mask.
    AddDefaultVertexStreams(device, out, data.meshData->m_VertexData.GetVertexCount(), channels, present);
    out.vertexDecl = data.meshBuffers->m_VertexFormat->GetVertexDeclaration(channels, second, false);
    return out.indexBuffer != nullptr || out.vertexStreamCount > 0;
}

UInt32 FillChannelMaskGaps(UInt32 mask)
{
    // Only bits 2 to 6 are filled; the others pass through unchanged.
    const UInt32 others = mask & mesh_batch_drawing::kOtherChannels;
    if (others == 0)
        return mask;
    const int lowest = std::countr_zero(others);
    const int highest = 31 - std::countl_zero(others);
    // Sets all bits from the lowest to the highest one in use. Mask 0x17 has 0x14 in this group,
    // so bits 2 to 4 are set and the result is 0x1f.
    const UInt32 span = ((1u << (highest + 1)) - 1u) & ~((1u << lowest) - 1u);
    return mask | span;
}

namespace mesh_batch_drawing
{
// Attributes per vertex that count against the batch limit: the channels in
// the mask's low byte. Constant over a run, so a run counts them once.
UInt32 CountedAttributes(UInt32 channelMask)
{
    // At most 8, since only the low byte is counted; mask 0x1f counts as 5.
    return UInt32(std::popcount(UInt8(channelMask)));
}

bool CanDynamicBatchMeshWith(const SharedMeshData& meshData, UInt32 attributes, UInt32 vertexCount)
{
    // The vertex limit is tested before the product below, which keeps that multiplication small.
    // A mesh without vertex data in memory cannot be transformed by the jobs.
    if (vertexCount > kDynamicBatchMaxVertices || meshData.m_VertexData.GetDataPtr() == nullptr)
        return false;
    if (attributes * vertexCount > kDynamicBatchMaxAttributes)
        return false;
    return meshData.m_VertexData.IsSimpleLayout();
}
} // namespace mesh_batch_drawing

bool CanDynamicBatchMesh(const SharedMeshData& meshData, UInt32 channelMask, UInt32 vertexCount)
{
    return mesh_batch_drawing::CanDynamicBatchMeshWith(meshData, mesh_batch_drawing::CountedAttributes(channelMask),
                                                       vertexCount);
}

// Compares only the channels from colour to the fourth texture coordinate that are in the mask.
// The jobs copy these as raw bytes under one declaration, so a mesh with another format or
// dimension would be read wrongly.
bool ChannelFormatsMatch(const SharedMeshData& meshData, UInt32 mask, const VertexChannelFormat* formats)
{
    for (int c = kShaderChannelColor; c <= kShaderChannelTexCoord3; ++c)
    {
        if ((mask & (1u << c)) == 0)
            continue;
        const ChannelInfo& info = meshData.m_VertexData.GetChannel(c);
        if (info.format != formats[c].format || info.dimension != formats[c].dimension)
            return false;
    }
    return true;
}

void FillBatchItemSource(const SharedMeshData& meshData, BatchVertexSource& out, UInt32 value)
{
    // Stores a pointer into the mesh, not a copy, so the mesh has to live until the item has been
    // transformed.
    out.vertices = &meshData.m_VertexData;
    out.value = value;
}

UInt32 BatchOutputStride(const ChannelInfo* channels, UInt32 outputChannels)
{
    UInt32 stride = 0;
    // Sums the sizes of the chosen channels with no padding: channels of 12, 12 and 8 bytes give a
    // stride of 32.
    for (int c = 0; c < kShaderChannelCount; ++c)
        if (outputChannels & (1u << c))
            stride += mesh_batch_drawing::ChannelBytes(channels[c]);
    return stride;
}

int CopyRebasedIndices(UInt16* out, const UInt16* src, int count, int firstVertex, int base, bool isStrip)
{
    // The difference wraps at 16 bits, and so do the additions, which makes a downward shift work
    // too. With firstVertex 100 and base 40 it is 65476, and index 103 becomes 65579 - 65536 = 43.
    const UInt16 d = UInt16(base - firstVertex);
    UInt16* o = out;
    if (count <= 0)
        return 0;
    // Repeats the previous strip's last index and this strip's first one, so the triangles between
    // them have no area. It reads out[-1], so a nonzero base requires indices written directly
    // before out.
    if (isStrip && base != 0)
    {
        *o = o[-1];
        ++o;
        *o++ = UInt16(src[0] + d);
    }
    // Eight indices at a time (the compiler's vector extension), then the
    // rest one by one.
    typedef UInt16 Lanes8 __attribute__((vector_size(16)));
    // Both buffers go through memcpy, since neither has to be aligned to 16 bytes.
    int i = 0;
    for (; i + 8 <= count; i += 8)
    {
        Lanes8 v;
        std::memcpy(&v, src + i, sizeof(v));
        v += d;
        std::memcpy(o + i, &v, sizeof(v));
    }
    // With 11 indices, the loop writes 0 to 7 and this step writes 3 to 10. It reads src again,
    // not the output, so the overlap is not shifted twice. Fewer than eight indices are left to
    // the scalar loop.
    if (i < count && count >= 8)
    {
        // The last eight again: rewriting a few indices with the same values
        // is cheaper than a scalar tail.
        Lanes8 v;
        std::memcpy(&v, src + count - 8, sizeof(v));
        v += d;
        std::memcpy(o + count - 8, &v, sizeof(v));
        i = count;
    }
    for (; i < count; ++i)
        o[i] = UInt16(src[i] + d);
    o += count;
    // An odd strip repeats its last index, so the next strip starts at an even position and keeps
    // its winding.
    if (isStrip && (count & 1))
    {
        *o = o[-1];
        ++o;
    }
    return int(o - out);
}

namespace mesh_batch_drawing
{
// The packed kernels read the position at the vertex start with the normal
// right after it, and the other channels as one block of whole words.
struct KernelChoice
{
    bool use = false;
    // Group 0 is position only, 1 adds the normal and 2 adds normal and tangent. extraWords counts
    // the four-byte words copied unchanged, from 0 to 5.
    int group = 0, extraWords = 0;
    UInt32 extraOffset = 0;
    VertexTransformKernel run = nullptr;
};

// Depends only on the channel table, the flags and the output channels. DynamicBatchJob relies on
// this when it keeps one choice for several items, so a test on anything else here needs a
// matching test there.
bool UsesKernel(const DynamicBatchItem& item, int& group, int& extraWords, UInt32& extraOffset)
{
    const ChannelInfo* c = item.source.vertices->GetChannels();
    const UInt32 out = item.channels;
    // Items that need renormalized directions go through the general loop, which handles that
    // flag.
    if (item.flags & DynamicBatchItem::kRenormalize)
        return false;
    const UInt8 stream = c[kShaderChannelVertex].stream;
    if (c[kShaderChannelVertex].offset != 0)
        return false;
    const bool normal = (out & (1u << kShaderChannelNormal)) != 0;
    const bool tangent = (out & (1u << kShaderChannelTangent)) != 0;
    // Offset 12 puts the normal directly behind a three-float position.
    if (normal && (c[kShaderChannelNormal].stream != stream || c[kShaderChannelNormal].offset != 12))
        return false;
    // No kernel group has a tangent without a normal, so that combination takes the general loop.
    if (tangent && (!normal || c[kShaderChannelTangent].stream != stream))
        return false;
    UInt32 bytes = 0, begin = 0xFFFFFFFFu, end = 0;
    for (int ch = kShaderChannelColor; ch <= kShaderChannelTexCoord3; ++ch)
        if (out & (1u << ch))
        {
            if (c[ch].stream != stream)
                return false;
            bytes += ChannelBytes(c[ch]);
            begin = std::min<UInt32>(begin, c[ch].offset);
            end = std::max<UInt32>(end, c[ch].offset + ChannelBytes(c[ch]));
        }
    // The extra channels must form one block without holes. Four bytes at offset 24 and eight at
    // 28 span 24 to 36, which equals their 12 bytes; with the second at 32 the span is 16 and the
    // kernel is refused.
    if (bytes != 0 && end - begin != bytes)
        return false;
    if (bytes % 4 != 0 || bytes / 4 > 5)
        return false;
    group = tangent ? 2 : normal ? 1 : 0;
    extraWords = int(bytes / 4);
    // Relative to the vertex start, which is the position's address because its offset was
    // required to be 0.
    extraOffset = bytes != 0 ? begin : 0;
    return true;
}

void TransformDirection(const float* m, const UInt8* src, float* out, bool renormalize)
{
    float v[3];
    std::memcpy(v, src, 12);
    // The matrix is stored by columns, so row r uses elements r, 4 + r and 8 + r. The translation
    // in 12 to 14 is left out, as a direction does not move.
    for (int r = 0; r < 3; ++r)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2];
    if (renormalize)
    {
        const float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
        // A direction of almost no length stays as it is, which avoids dividing by zero.
        if (length > 1e-20f)
            for (int r = 0; r < 3; ++r)
                out[r] /= length;
    }
}
} // namespace mesh_batch_drawing

namespace mesh_batch_drawing
{
KernelChoice ChooseKernel(const DynamicBatchItem& item)
{
    KernelChoice k;
    k.use = UsesKernel(item, k.group, k.extraWords, k.extraOffset);
    // Each group has six entries, one per word count from 0 to 5. Normal and tangent with two
    // extra words give entry 2 * 6 + 2 = 14.
    if (k.use)
        k.run = VertexTransformKernelTable[k.group * 6 + k.extraWords];
    return k;
}

int TransformWith(UInt8* out, const DynamicBatchItem& item, const KernelChoice& kernel);
} // namespace mesh_batch_drawing

int TransformBatchVertices(UInt8* out, const DynamicBatchItem& item)
{
    return mesh_batch_drawing::TransformWith(out, item, mesh_batch_drawing::ChooseKernel(item));
}

// Returns the number of vertices written, which the caller multiplies by the output stride to find
// the next item's place. The kernel must have been chosen for the same channel layout, flags and
// output channels as this item.
int mesh_batch_drawing::TransformWith(UInt8* out, const DynamicBatchItem& item, const KernelChoice& kernel)
{
    const VertexData* source = item.source.vertices;
    if (item.vertexCount == 0 || source == nullptr || source->GetDataPtr() == nullptr)
        return 0;
    const ChannelInfo* c = source->GetChannels();
    const UInt8* bytes = source->GetDataPtr();
    const float* m = item.worldMatrix.m_Data;
    auto channelAt = [&](int ch, UInt32 vertex)
    {
        const ChannelInfo& info = c[ch];
        const StreamInfo& stream = source->GetStream(info.stream);
        // Start of the stream, then whole vertices, then the channel inside the vertex: with
        // stream offset 0, stride 32 and channel offset 12, vertex 3 is at byte 108.
        return bytes + stream.offset + size_t(vertex) * stream.stride + info.offset;
    };
    const int group = kernel.group, extraWords = kernel.extraWords;
    const UInt32 extraOffset = kernel.extraOffset;
    if (kernel.use)
    {
        const UInt32 stride = source->GetStream(c[kShaderChannelVertex].stream).stride;
        // All pointers given to the kernel start at the item's first vertex. Where a layout has no
        // extra words or no tangent, the vertex start is passed in their place instead of null.
        const UInt8* first = channelAt(kShaderChannelVertex, item.firstVertex);
        // The kernel the flag-word form picks for this layout with no flags,
        // without its per-call checks: the layout was checked when the kernel
        // was chosen.
        kernel.run(first, first + size_t(item.vertexCount) * stride, extraWords > 0 ? first + extraOffset : first, m,
                   out, int(stride), group == 2 ? channelAt(kShaderChannelTangent, item.firstVertex) : first);
        return int(item.vertexCount);
    }
    const bool renormalize = (item.flags & DynamicBatchItem::kRenormalize) != 0;
    UInt8* o = out;
    // General path, one vertex at a time. It must write the channels in the order of the writer's
    // declaration: position, normal, the others, tangent.
    for (UInt32 v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v)
    {
        float p[3], t[3];
        std::memcpy(p, channelAt(kShaderChannelVertex, v), 12);
        // Positions do take the translation, elements 12 to 14.
        for (int r = 0; r < 3; ++r)
            t[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        std::memcpy(o, t, 12);
        o += 12;
        if (item.channels & (1u << kShaderChannelNormal))
        {
            TransformDirection(m, channelAt(kShaderChannelNormal, v), t, renormalize);
            std::memcpy(o, t, 12);
            o += 12;
        }
        for (int ch = kShaderChannelColor; ch <= kShaderChannelTexCoord3; ++ch)
            if (item.channels & (1u << ch))
            {
                const UInt32 bytes = ChannelBytes(c[ch]);
                std::memcpy(o, channelAt(ch, v), bytes);
                o += bytes;
            }
        if (item.channels & (1u << kShaderChannelTangent))
        {
            const UInt8* tangent = channelAt(kShaderChannelTangent, v);
            TransformDirection(m, tangent, t, renormalize);
            std::memcpy(o, t, 12);
            // The fourth tangent component is copied untouched; only the first three are a
            // direction.
            std::memcpy(o + 12, tangent + 12, 4);
            o += 16;
        }
    }
    return int(item.vertexCount);
}

namespace mesh_batch_drawing
{
// One job of a chunk: consecutive items written into one vertex and index
// range.
struct DynamicBatchJobRecord
{
    GfxPrimitiveType topology;
    // Number of the job's first vertex within the chunk. If earlier jobs hold 300 vertices, this
    // is 300, and the job's indices count from there although its output pointer starts at its own
    // range.
    UInt32 baseVertex;
    int itemCount;
    DynamicBatchItem items[kDynamicBatchMaxItemsPerJob];
};

// One block per chunk: the descriptors of its jobs, then their records; the
// device reads the descriptors, the jobs their records (found through each
// descriptor's last word, the distance from it to its record). A block holds
// room for as many jobs as the chunk has opened so far and doubles when they
// fill it, up to kDynamicBatchMaxJobsPerChunk: a chunk of a few small meshes
// takes a few kB of frame memory, not the size of the fullest chunk (which
// the frame allocator's blocks cannot hold, so every chunk went to malloc).
struct DynamicBatchBlock
{
    static size_t RecordsOffset(int capacity)
    {
        const size_t align = alignof(DynamicBatchJobRecord);
        // Rounds the end of the descriptors up to the records' alignment: 40 bytes of descriptors
        // with an alignment of 16 put the records at 48.
        return (size_t(capacity) * sizeof(GfxDynamicGeometryItem) + align - 1) / align * align;
    }
    static size_t Bytes(int capacity)
    {
        return RecordsOffset(capacity) + size_t(capacity) * sizeof(DynamicBatchJobRecord);
    }

    // The descriptors lie at the very start, so their address is also the block's address;
    // FreeDynamicBatchJobs depends on that.
    GfxDynamicGeometryItem* Descriptors() { return reinterpret_cast<GfxDynamicGeometryItem*>(this); }
    DynamicBatchJobRecord* Records(int capacity)
    {
        return reinterpret_cast<DynamicBatchJobRecord*>(reinterpret_cast<UInt8*>(this) + RecordsOffset(capacity));
    }
    // Points descriptor `job` at its record.
    void Link(int capacity, int job)
    {
        // Distance from descriptor to record: the record's offset in the block minus the
        // descriptor's. It depends on the capacity and must be set again when the block grows.
        Descriptors()[job].reserved = SInt32(RecordsOffset(capacity) + size_t(job) * sizeof(DynamicBatchJobRecord) -
                                             size_t(job) * sizeof(GfxDynamicGeometryItem));
    }
};
static_assert(alignof(DynamicBatchJobRecord) <= 16 && alignof(GfxDynamicGeometryItem) <= 16, "block alignment");
static_assert(sizeof(GfxDynamicGeometryItem) * kDynamicBatchMaxJobsPerChunk +
                      sizeof(DynamicBatchJobRecord) * kDynamicBatchMaxJobsPerChunk + 16 <
                  size_t(INT32_MAX),
              "a record's distance from its descriptor fits the descriptor's last word");

// Runs once per descriptor, possibly beside other jobs of the chunk. It writes only to the ranges
// its descriptor names and reads its record, so the jobs need no lock.
void DynamicBatchJob(void* userData, unsigned index)
{
    GfxDynamicGeometryItem& descriptor = static_cast<GfxDynamicGeometryItem*>(userData)[index];
    const DynamicBatchJobRecord& job = *reinterpret_cast<const DynamicBatchJobRecord*>(
        reinterpret_cast<const UInt8*>(&descriptor) + descriptor.reserved);
    UInt8* vertexOut = static_cast<UInt8*>(descriptor.vertexData);
    UInt16* indexOut = static_cast<UInt16*>(descriptor.indexData);
    // The writer leaves both pointers at their defaults, so they are filled in after it hands the
    // descriptors over. Without memory for either one the job writes nothing.
    if (vertexOut == nullptr || indexOut == nullptr)
        return;
    dynamic_array<UInt16> quads(kMemTempJobAlloc);
    UInt32 base = job.baseVertex;
    KernelChoice kernel;
    for (int i = 0; i < job.itemCount; ++i)
    {
        const DynamicBatchItem& item = job.items[i];
        const UInt16* indices = item.indices;
        int count = int(item.indexCount);
        if (job.topology == kPrimitiveQuads)
        {
            quads.resize_uninitialized(size_t(count / 4) * 6);
            UInt16* q = quads.data();
            for (int k = 0; k + 4 <= count; k += 4)
            {
                // Quad a b c d becomes triangles a b c and a c d, which keeps its winding.
                const UInt16 a = indices[k], b = indices[k + 1], c = indices[k + 2], d = indices[k + 3];
                *q++ = a, *q++ = b, *q++ = c, *q++ = a, *q++ = c, *q++ = d;
            }
            indices = quads.data();
            count = count / 4 * 6;
        }
        // The base grows with each item: after a mesh of 24 vertices at the start of the chunk,
        // the next one's indices are moved to start at 24. The returned count includes joining and
        // padding indices, so the next item continues right behind them.
        indexOut += CopyRebasedIndices(indexOut, indices, count, int(item.firstVertex), int(base),
                                       job.topology == kPrimitiveTriangleStrip);
        // Items of one layout share the kernel choice.
        if (i == 0 ||
            (item.source.vertices != job.items[i - 1].source.vertices &&
             std::memcmp(item.source.vertices->GetChannels(), job.items[i - 1].source.vertices->GetChannels(),
                         sizeof(ChannelInfo) * kShaderChannelCount) != 0) ||
            item.flags != job.items[i - 1].flags || item.channels != job.items[i - 1].channels)
            kernel = ChooseKernel(item);
        vertexOut += size_t(TransformWith(vertexOut, item, kernel)) * descriptor.vertexStride;
        base += item.vertexCount;
    }
}

void FreeDynamicBatchJobs(void* userData)
{
    // Receives the descriptor array, whose address is that of the whole block, so this also frees
    // the records. The label must match the one GrowBlock allocates with.
    FreeWithLabel(userData, kMemTempJobAlloc);
}

} // namespace mesh_batch_drawing

GfxDrawRange SubMeshDrawRange(const SubMesh& subMesh, bool tessellating)
{
    GfxDrawRange range;
    range.topology = GfxPrimitiveType(subMesh.topology);
    // Indices are 16 bits wide, so a byte offset of 600 is index 300.
    range.indexStart = subMesh.firstByte / 2;
    range.indexCount = subMesh.indexCount;
    range.firstVertex = subMesh.firstVertex;
    range.vertexCount = subMesh.vertexCount;
    // Quads are drawn through the sub-mesh's stored triangle list unless tessellating, and strips
    // through it only when tessellating. The vertex range stays the same, as both lists use the
    // same vertices.
    if ((!tessellating && subMesh.topology == kPrimitiveQuads) ||
        (tessellating && subMesh.topology == kPrimitiveTriangleStrip))
    {
        range.topology = kPrimitiveTriangles;
        range.indexStart = subMesh.triangleListFirstByte / 2;
        range.indexCount = subMesh.triangleListIndexCount;
    }
    return range;
}

bool IsTessellating(GfxDevice& device)
{
    return device.IsShaderActive(mesh_batch_drawing::kHullShaderStage) ||
           device.IsShaderActive(mesh_batch_drawing::kDomainShaderStage);
}

void DrawStaticBatchRanges(GfxDevice& device, const Matrix4x4f& worldMatrix, const SharedMeshData& meshData,
                           const MeshBuffers& streams, const RenderNodeItem* entries, int count, UInt32 channelMask)
{
    if (count <= 0 || meshData.m_SubMeshes.empty())
        return;
    // Asked once for the whole run, since it decides which index list each range uses.
    const bool tessellating = IsTessellating(device);
    dynamic_array<GfxDrawRange> ranges(kMemTempAlloc);
    ranges.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const SubMesh& sm = mesh_batch_drawing::SubMeshOf(meshData, entries[i].subMesh);
        const GfxDrawRange r = SubMeshDrawRange(sm, tessellating);
        if (!ranges.empty())
        {
            GfxDrawRange& previous = ranges.back();
            // Joins ranges that follow each other in the index buffer: 36 indices from 0 and 24
            // from 36 become 60 from 0. Strips are kept apart, because running one into the next
            // would draw triangles between them.
            if (r.indexStart == previous.indexStart + previous.indexCount && r.topology == previous.topology &&
                (r.topology == kPrimitiveTriangles || r.topology == kPrimitiveQuads))
            {
                // The joined range must span the vertices of both parts, whichever comes first: 24
                // from 0 and 16 from 24 give 40 from 0.
                const UInt32 begin = std::min(previous.firstVertex, r.firstVertex);
                const UInt32 end = std::max(previous.firstVertex + previous.vertexCount, r.firstVertex + r.vertexCount);
                previous.indexCount += r.indexCount;
                previous.firstVertex = begin;
                previous.vertexCount = end - begin;
                continue;
            }
        }
        ranges.push_back(r);
    }
    // One matrix serves all ranges, so the entries of a static run have to share their world
    // transform.
    device.SetWorldMatrixAndType(worldMatrix, 0);
    device.DrawBuffers(streams.indexBuffer, streams.vertexStreams, streams.vertexStreamCount, ranges.data(),
                       int(ranges.size()), streams.vertexDecl, channelMask);
}

namespace mesh_batch_drawing
{
// Builds the chunks of one dynamic batch and draws each.
class DynamicBatchWriter
{
public:
    // The output layout takes its formats from the first mesh.
    // At most `expectedItems` meshes are added: the first block has room
    // for the jobs they fill when each job takes its most items.
    DynamicBatchWriter(GfxDevice& device, const RenderNodeQueue& queue, UInt32 channelMask, UInt32 meshChannels,
                       const VertexChannelFormat* formats, GfxPrimitiveType topology, int expectedItems)
        : m_Device(device), m_Queue(queue), m_ChannelMask(channelMask),
          m_OutputChannels(meshChannels | (1u << kShaderChannelVertex)), m_Topology(topology),
          m_FirstBlockJobs(std::clamp((std::max(expectedItems, 0) + int(kDynamicBatchMaxItemsPerJob) - 1) /
                                          int(kDynamicBatchMaxItemsPerJob),
                                      kFewestBlockJobs, int(kDynamicBatchMaxJobsPerChunk)))
    {
        // Packed in channel order: position, normal, the others, tangent.
        VertexChannelsLayout out = {};
        UInt32 offset = 0;
        for (int ch = 0; ch < kShaderChannelCount; ++ch)
            if (m_OutputChannels & (1u << ch))
            {
                // All channels go into stream 0, each directly behind the one before it; the final
                // offset is the stride the jobs advance by.
                out.channels[ch] = {0, UInt8(offset), formats[ch].format, formats[ch].dimension};
                offset += UInt32(GetVertexFormatSize(formats[ch].format)) * formats[ch].dimension;
            }
        m_Stride = offset;
        m_Declaration = device.GetVertexDeclaration(out);
        JobQueue* jobs = GetJobQueue();
        const int workers = jobs != nullptr ? jobs->GetWorkerCount() : 0;
        // Divides a full draw's indices among the workers but gives a job no fewer than 4000, so
        // small batches are not cut into tiny jobs. Without workers the divisor is 1.
        m_JobBudget =
            std::max<UInt32>(kMinJobIndices, UInt32(kDynamicBatchMaxDrawIndices) / UInt32(std::max(1, workers)));
    }
    ~DynamicBatchWriter()
    {
        // DrawChunk clears m_Block when it hands a block to the device, so a block still held here
        // was not given away and belongs to the writer.
        if (m_Block != nullptr)
            FreeWithLabel(m_Block, kMemTempJobAlloc);
    }

    bool Add(const RenderNodeItem& entry)
    {
        const RenderNode& node = m_Queue.nodes[entry.nodeIndex];
        const MeshNodeData* data = GetMeshNodeData(node);
        if (data == nullptr || data->meshData->m_SubMeshes.empty())
            return false;
        return Add(entry, node, *data->meshData, SubMeshOf(*data->meshData, entry.subMesh));
    }

    // Whether the sub-mesh has something to draw inside the mesh's data.
    static bool Writable(const SharedMeshData& mesh, const SubMesh& sm)
    {
        // Widening to size_t before the additions keeps large offsets from wrapping around and
        // passing the test. Byte offsets are halved because indices are 16 bits wide.
        return sm.indexCount != 0 && sm.vertexCount != 0 && mesh.m_VertexData.GetDataPtr() != nullptr &&
               size_t(sm.firstByte) / 2 + sm.indexCount <= mesh.GetIndexCount() &&
               size_t(sm.firstVertex) + sm.vertexCount <= mesh.m_VertexData.GetVertexCount();
    }

    // False when the sub-mesh is not Writable.
    bool Add(const RenderNodeItem& entry, const RenderNode& node, const SharedMeshData& mesh, const SubMesh& sm)
    {
        if (!Writable(mesh, sm))
            return false;
        UInt32 indices = ItemIndexCount(m_Topology, sm.indexCount, m_ChunkItems == 0);
        // Adding the mesh would overfill the chunk or need vertex numbers beyond 16 bits, or a
        // strip job has closed it. An empty chunk skips this test, so drawing it early cannot
        // repeat without end.
        if (m_ChunkItems > 0 && (m_ChunkIndices + indices >= UInt32(kDynamicBatchMaxDrawIndices) ||
                                 m_ChunkVertices + sm.vertexCount > 0xFFFFu || m_ChunkClosed))
        {
            DrawChunk();
            // As the first item of a new chunk a strip needs no joining indices, so its count is
            // smaller than the one computed above.
            indices = ItemIndexCount(m_Topology, sm.indexCount, true);
        }
        if (m_Block == nullptr)
        {
            // Out of memory (reported by the allocator): the node is drawn
            // on its own, as one the batch cannot take.
            if (!GrowBlock(m_FirstBlockJobs))
                return false;
            m_JobCount = 0;
            m_JobOpen = false;
        }
        if (!m_JobOpen)
        {
            // The chunk has no room for another job, so it is drawn and the mesh added again. The
            // second call finds an empty chunk and cannot come back here.
            if (m_JobCount == kDynamicBatchMaxJobsPerChunk)
            {
                DrawChunk();
                return Add(entry, node, mesh, sm);
            }
            // Doubles from the first size, for example 2, 4, 8, up to the chunk's limit.
            if (m_JobCount == m_BlockJobs && !GrowBlock(std::min(2 * m_BlockJobs, int(kDynamicBatchMaxJobsPerChunk))))
                return false;
            DynamicBatchJobRecord& job = m_Block->Records(m_BlockJobs)[m_JobCount];
            job.topology = m_Topology;
            job.baseVertex = m_ChunkVertices;
            job.itemCount = 0;
            GfxDynamicGeometryItem& d = m_Block->Descriptors()[m_JobCount];
            d = GfxDynamicGeometryItem();
            d.vertexStride = SInt32(m_Stride);
            m_Block->Link(m_BlockJobs, m_JobCount);
            ++m_JobCount;
            m_JobOpen = true;
        }
        // Looked up again from the block on each call, since GrowBlock may have moved the records
        // since the last one.
        DynamicBatchJobRecord& job = m_Block->Records(m_BlockJobs)[m_JobCount - 1];
        GfxDynamicGeometryItem& d = m_Block->Descriptors()[m_JobCount - 1];
        DynamicBatchItem& item = job.items[job.itemCount++];
        // Bit 2 of the transform type asks for renormalized directions, which also sends the item
        // down the general path instead of a kernel.
        item.flags = (node.transformType & 2) != 0 ? DynamicBatchItem::kRenormalize : 0;
        item.channels = m_OutputChannels;
        item.worldMatrix = node.worldMatrix;
        FillBatchItemSource(mesh, item.source, 0);
        item.indices = mesh.GetIndices() + sm.firstByte / 2;
        item.indexCount = sm.indexCount;
        item.firstVertex = sm.firstVertex;
        item.vertexCount = sm.vertexCount;
        // The chunk's first node lends its custom properties to the whole draw.
        if (m_ChunkItems == 0)
            m_FirstNode = entry.nodeIndex;
        ++m_ChunkItems;
        d.vertexCount += SInt32(sm.vertexCount);
        // Uses the count with joins and padding, because this is the space the job really fills.
        d.indexCount += SInt32(indices);
        m_ChunkVertices += sm.vertexCount;
        m_ChunkIndices += indices;
        // A job ends once it reaches the index budget or its item limit. The test follows the
        // addition, so a job can go over the budget by part of one mesh.
        if (UInt32(d.indexCount) >= m_JobBudget || job.itemCount == kDynamicBatchMaxItemsPerJob)
        {
            m_JobOpen = false;
            // Strips are joined to the previous index, so a chunk of strips
            // is one job.
            if (m_Topology == kPrimitiveTriangleStrip)
                m_ChunkClosed = true;
        }
        return true;
    }

    // A block with room for `capacity` jobs holding the open ones; false
    // (the block as it was) when the memory cannot be had.
    bool GrowBlock(int capacity)
    {
        // The old block is released only after its contents are copied, so a failed allocation
        // leaves the writer as it was.
        DynamicBatchBlock* grown = static_cast<DynamicBatchBlock*>(
            AllocateWithLabel(DynamicBatchBlock::Bytes(capacity), 16, kMemTempJobAlloc));
        if (grown == nullptr)
            return false;
        if (m_Block != nullptr)
        {
            std::memcpy(static_cast<void*>(grown->Descriptors()), m_Block->Descriptors(),
                        size_t(m_JobCount) * sizeof(GfxDynamicGeometryItem));
            // The records move to another offset because it depends on the capacity, so they are
            // copied apart from the descriptors.
            std::memcpy(static_cast<void*>(grown->Records(capacity)), m_Block->Records(m_BlockJobs),
                        size_t(m_JobCount) * sizeof(DynamicBatchJobRecord));
            FreeWithLabel(m_Block, kMemTempJobAlloc);
        }
        m_Block = grown;
        m_BlockJobs = capacity;
        // Distances copied from the old block fit its capacity only, so each open job is linked
        // again.
        for (int job = 0; job < m_JobCount; ++job)
            m_Block->Link(capacity, job);
        return true;
    }

    void DrawChunk()
    {
        if (m_Block == nullptr || m_JobCount == 0)
            return;
        DynamicBatchBlock* block = m_Block;
        // Cleared before the call, because from then on the block belongs to the device and the
        // destructor must not free it too.
        m_Block = nullptr;
        DynamicVBOChunk chunk;
        // The device frees the block once the jobs have run.
        m_Device.WriteDynamicGeometryAsync(
            reinterpret_cast<void*>(&DynamicBatchJob), reinterpret_cast<void*>(&FreeDynamicBatchJobs), nullptr,
            block->Descriptors(), m_JobCount, m_Topology == kPrimitiveQuads ? kPrimitiveTriangles : m_Topology, &chunk);
        const RenderNode& first = m_Queue.nodes[m_FirstNode];
        if (first.customProperties != nullptr)
            m_Device.SetShaderPropertiesCopied(first.customProperties);
        Matrix4x4f identity;
        identity.SetIdentity();
        // The jobs write world-space vertices, so a node's matrix here would transform them a
        // second time.
        m_Device.SetWorldMatrixAndType(identity, 0);
        // The jobs read the meshes only until this returns; the nodes' own
        // references keep them alive that long, so the batch takes none.
        m_Device.FinishPendingDynamicGeometry();
        // Without a chunk there is nothing to draw from; the counters below are reset either way,
        // so the next mesh starts afresh.
        if (chunk.HasChunk())
            m_Device.GetDynamicVBO().DrawChunk(chunk, m_ChannelMask, m_OutputChannels, m_Declaration, nullptr, 0);
        m_JobCount = 0;
        m_JobOpen = false;
        m_ChunkClosed = false;
        m_ChunkItems = 0;
        m_ChunkVertices = m_ChunkIndices = 0;
    }

private:
    GfxDevice& m_Device;
    const RenderNodeQueue& m_Queue;
    // Channels the shader pass asks for, while m_OutputChannels are those the jobs write; the
    // latter always include the position.
    UInt32 m_ChannelMask;
    UInt32 m_OutputChannels;
    GfxPrimitiveType m_Topology;
    UInt32 m_Stride = 0;
    VertexDeclaration* m_Declaration = nullptr;
    UInt32 m_JobBudget = kMinJobIndices;
    // Jobs a chunk's first block holds at least: most chunks of small
    // meshes need one or two.
    static constexpr int kFewestBlockJobs = 2;
    int m_FirstBlockJobs;
    DynamicBatchBlock* m_Block = nullptr;
    int m_BlockJobs = 0;
    int m_JobCount = 0;
    bool m_JobOpen = false;
    // Set when a strip job ends. A second job could not join its first strip, since the index
    // before its range belongs to another job.
    bool m_ChunkClosed = false;
    int m_ChunkItems = 0;
    int m_FirstNode = 0;
    // Vertices and indices of the open chunk over all its jobs, while a descriptor counts only its
    // own.
    UInt32 m_ChunkVertices = 0;
    UInt32 m_ChunkIndices = 0;
};
} // namespace mesh_batch_drawing

void DrawDynamicBatch(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeItem* entries, int count,
                      UInt32 channelMask, UInt32 meshChannels, const VertexChannelFormat* firstLayoutFormats,
                      GfxPrimitiveType topology)
{
    if (count <= 0)
        return;
    mesh_batch_drawing::DynamicBatchWriter writer(device, queue, channelMask, meshChannels, firstLayoutFormats,
                                                  topology, count);
    for (int i = 0; i < count; ++i)
        writer.Add(entries[i]);
    // Draws the last chunk, which Add leaves open; without this call the meshes since the last
    // full chunk would not appear.
    writer.DrawChunk();
}

namespace mesh_batch_drawing
{
// The node's mesh and sub-mesh when it has drawable geometry.
struct NodeGeometry
{
    const MeshNodeData* data = nullptr;
    const SubMesh* subMesh = nullptr;
};

NodeGeometry GeometryOf(const RenderNode& node, int subMesh)
{
    NodeGeometry g;
    g.data = GetMeshNodeData(node);
    // A null data pointer is the sign for no geometry, and subMesh is then null too, so callers
    // need to test only data.
    if (g.data == nullptr || !HasStreams(*g.data) || g.data->meshData->m_SubMeshes.empty())
        g.data = nullptr;
    else
        g.subMesh = &SubMeshOf(*g.data->meshData, subMesh);
    return g;
}

// Statically batched nodes after 'first' that continue its run.
int StaticRunLength(const RenderNodeQueue& queue, const RenderNodeBatch& batch, int first, UInt32 channelMask)
{
    const RenderNode& a = queue.nodes[batch.entries[first].nodeIndex];
    const NodeGeometry ga = GeometryOf(a, batch.entries[first].subMesh);
    const UInt32 channels = ga.data->meshData->m_VertexData.GetChannelMask() & channelMask;
    // The first entry counts even if it exceeds the budget alone. The returned length is therefore
    // at least 1, which lets the caller's loop advance.
    UInt32 running = RunIndices(*ga.subMesh);
    int end = first + 1;
    for (; end < batch.count; ++end)
    {
        const RenderNode& b = queue.nodes[batch.entries[end].nodeIndex];
        const NodeGeometry gb = GeometryOf(b, batch.entries[end].subMesh);
        // The run is drawn with the first node's buffers, channels and declaration, so any
        // difference in them ends it, as does a change of material key or a full index budget.
        if (gb.data == nullptr || b.staticBatchSubMeshCount == 0 || b.batchKey != a.batchKey ||
            gb.subMesh->topology != ga.subMesh->topology || gb.data->meshBuffers != ga.data->meshBuffers ||
            gb.data->streamsMeshBuffers != ga.data->streamsMeshBuffers ||
            (gb.data->meshData->m_VertexData.GetChannelMask() & channelMask) != channels ||
            running + RunIndices(*gb.subMesh) > kStaticBatchMaxIndices)
            break;
        running += RunIndices(*gb.subMesh);
    }
    return end - first;
}

// Needs a node with geometry, as g is dereferenced without a test. A mirrored node is refused
// because its triangles turn the other way, and a batch has one winding for all its meshes.
bool CanStartDynamicRun(const RenderNode& node, const NodeGeometry& g, const RenderNodeBatch& batch, UInt32 filled)
{
    const SubMesh& sm = *g.subMesh;
    // A strip counts one index more here, so the largest first strip has 31998 indices and the
    // largest list 31999.
    const UInt32 firstIndices = sm.indexCount + (sm.topology == kPrimitiveTriangleStrip ? 1 : 0);
    return g.data->streamsMeshData == nullptr && sm.topology != kNeverBatchedTopology &&
           firstIndices <= kMaxFirstIndexCount && batch.dynamicBatching && !HasOddNegativeScale(node) &&
           CanDynamicBatchMesh(*g.data->meshData, filled, sm.vertexCount);
}

// The dynamic run that starts at 'first' and ends before the first entry
// that cannot join it, drawn by DrawDynamicBatch; returns the entries
// consumed, 0 when fewer than two meshes can be written (nothing is drawn
// then). Entries without indices or vertices ride along undrawn.
int DrawDynamicRun(GfxDevice& device, const RenderNodeQueue& queue, const RenderNodeBatch& batch, int first,
                   const NodeGeometry& ga, UInt32 channelMask, UInt32 filled)
{
    const SharedMeshData& firstMesh = *ga.data->meshData;
    VertexChannelFormat formats[kShaderChannelCount];
    firstMesh.m_VertexData.GetChannelFormats(formats);
    // Channels the first mesh really has. The others must have exactly the same ones, because the
    // output layout is fixed for the batch.
    const UInt32 channels = firstMesh.m_VertexData.GetChannelMask() & filled;
    // Counts only meshes the writer will accept; a run with fewer than two of them is not worth
    // batching.
    int members = DynamicBatchWriter::Writable(firstMesh, *ga.subMesh) ? 1 : 0;
    UInt32 vertices = ga.subMesh->vertexCount;
    UInt32 indices = RunIndices(*ga.subMesh);
    const UInt32 attributes = CountedAttributes(filled);
    int end = first + 1;
    for (; end < batch.count; ++end)
    {
        const RenderNodeItem& entry = batch.entries[end];
        const RenderNode& b = queue.nodes[entry.nodeIndex];
        const NodeGeometry gb = GeometryOf(b, entry.subMesh);
        if (gb.data == nullptr || b.staticBatchSubMeshCount != 0 || HasOddNegativeScale(b) ||
            (b.GetRendererType() == kMeshRendererKind && gb.data->streamsMeshData != nullptr))
            break;
        const SubMesh& sm = *gb.subMesh;
        // An empty sub-mesh neither ends the run nor adds to its totals.
        if (sm.indexCount == 0 || sm.vertexCount == 0)
            continue;
        const SharedMeshData& mesh = *gb.data->meshData;
        if (sm.topology != ga.subMesh->topology || !CanDynamicBatchMeshWith(mesh, attributes, sm.vertexCount) ||
            vertices + sm.vertexCount >= UInt32(kDynamicBatchMaxDrawVertices) ||
            indices + RunIndices(sm) > UInt32(kDynamicBatchMaxDrawIndices) ||
            !ChannelFormatsMatch(mesh, filled, formats) || (mesh.m_VertexData.GetChannelMask() & filled) != channels)
            break;
        vertices += sm.vertexCount;
        indices += RunIndices(sm);
        members += DynamicBatchWriter::Writable(mesh, sm) ? 1 : 0;
    }
    // Nothing has been sent to the device yet, so the caller can still draw the first entry by
    // itself and try again from the next.
    if (members < 2)
        return 0;
    DrawDynamicBatch(device, queue, batch.entries + first, end - first, channelMask, channels, formats,
                     GfxPrimitiveType(ga.subMesh->topology));
    return end - first;
}
} // namespace mesh_batch_drawing

void DrawMeshNodeBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData)
{
    using namespace mesh_batch_drawing;
    if (batch.count <= 0)
        return;
    GfxDevice& device = GetGfxDevice();
    // Without pass data no channels are requested.
    const UInt32 channelMask = passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : 0;
    if (batch.instancingLayout != nullptr)
    {
        InstancedDrawContext ctx = {&device, channelMask};
        // The first entry decides for the whole batch whether lightmap changes also split the
        // draws.
        if (NeedsProbeData(queue.nodes[batch.entries[0].nodeIndex]))
            DrawInstancedNodesWithLightProbes(*batch.instancingLayout, queue.nodes, batch.entries, batch.count,
                                              &DrawInstancedMesh, &ctx);
        else
            DrawInstancedNodes(*batch.instancingLayout, queue.nodes, batch.entries, batch.count, &DrawInstancedMesh,
                               &ctx);
        return;
    }
    const RenderNode& firstNode = queue.nodes[batch.entries[0].nodeIndex];
    if (firstNode.customProperties != nullptr)
        device.SetShaderPropertiesCopied(firstNode.customProperties);
    // Used only to judge and lay out dynamic batches; the draws themselves still get the pass's
    // own mask.
    const UInt32 filled = FillChannelMaskGaps(channelMask);
    int i = 0;
    // Each branch moves i on by at least one. With two joinable static nodes, three small dynamic
    // ones and a large one, i goes 0, 2, 5, 6 and three paths draw once each.
    while (i < batch.count)
    {
        const RenderNodeItem& entry = batch.entries[i];
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        const NodeGeometry g = GeometryOf(node, entry.subMesh);
        if (g.data == nullptr)
        {
            ++i;
            continue;
        }
        if (node.staticBatchSubMeshCount != 0)
        {
            const int length = StaticRunLength(queue, batch, i, channelMask);
            MeshBuffers streams;
            if (GetMeshNodeStreams(device, *g.data, channelMask, streams))
                DrawStaticBatchRanges(device, node.worldMatrix, *g.data->meshData, streams, batch.entries + i, length,
                                      channelMask);
            // Advances even when no streams were found, so an undrawable static run is skipped
            // instead of being tried again.
            i += length;
            continue;
        }
        if (g.subMesh->indexCount == 0 || g.subMesh->vertexCount == 0)
        {
            ++i;
            continue;
        }
        if (CanStartDynamicRun(node, g, batch, filled))
        {
            const int length = DrawDynamicRun(device, queue, batch, i, g, channelMask, filled);
            // Zero means no batch was drawn, and the entry then falls through to its own callback
            // below.
            if (length > 0)
            {
                i += length;
                continue;
            }
        }
        DrawAlone(device, queue, entry, passData);
        ++i;
    }
}
