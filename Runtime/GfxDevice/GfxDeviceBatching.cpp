/*
 * Merges several small meshes into one draw by transforming their vertices on the CPU.
 * BeginDynamicBatching acquires a chunk of the requested capacity, each DynamicBatchMesh appends
 * transformed vertices and rebased indices to it, and EndDynamicBatching draws the result and
 * updates the statistics. The calls must come in that order, as they share m_Batch; its chunkValid
 * flag turns the later calls into no-ops when no chunk was acquired.
 */
#include <chrono>
#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/VertexTransformKernels.h"
#include "Runtime/core/log/LogMessage.h"

namespace gfx_device_batching
{
// These channels hold directions, which must be transformed along with the position; the remaining
// ones are copied unchanged.
enum
{
    kChannelNormal = 0x2,
    kChannelTangent = 0x80
};

// Nanoseconds of a monotonic clock, so a difference of two readings is not upset by changes to the
// system time.
UInt64 NowTicks()
{
    return UInt64(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// Indices a mesh adds to a batch, with the strip join and the repeated last
// index of odd strips, and quads expanded to two triangles each.
UInt64 IndicesToWrite(GfxPrimitiveType topology, UInt32 indexCount, bool joinStrip)
{
    if (topology == kPrimitiveQuads)
        return UInt64(indexCount / 4) * 6;
    // Each strip is padded to an even length so that the next one starts at an even position and
    // keeps its winding. A joined strip of 5 indices takes 5 + 2 + 1 = 8.
    if (topology == kPrimitiveTriangleStrip)
        return UInt64(indexCount) + (joinStrip ? 2 : 0) + (indexCount & 1);
    return indexCount;
}

// Takes the number of indices written, so quads already count as triangles: one quad is 6 indices
// and 2 primitives. For strips the degenerate triangles of the joins are included.
int BatchPrimitives(GfxPrimitiveType topology, UInt64 n)
{
    switch (topology)
    {
    case kPrimitiveTriangles:
    case kPrimitiveQuads:
        return int(n / 3);
    case kPrimitiveTriangleStrip:
        return n >= 2 ? int(n - 2) : 0;
    case kPrimitiveLines:
        return int(n / 2);
    case kPrimitiveLineStrip:
        return n >= 1 ? int(n - 1) : 0;
    case kPrimitivePoints:
        return int(n);
    }
    return 0;
}

// Source vertices share the batch layout: position (3 floats), the normal
// after it when present, the tangent in the last 16 bytes when present,
// other channels in between, copied.
void TransformVertices(const Matrix4x4f& matrix, const UInt8* source, UInt32 count, UInt32 stride, UInt32 channels,
                       UInt8* destination)
{
    const bool normal = (channels & kChannelNormal) != 0;
    const bool tangent = (channels & kChannelTangent) != 0;
    const int fixedBytes = 12 + (normal ? 12 : 0) + (tangent ? 16 : 0);
    const int extraBytes = int(stride) - fixedBytes;
    if (count == 0 || extraBytes < 0)
        return;
    const int extraOffset = 12 + (normal ? 12 : 0);
    // The kernels cover up to five extra 4-byte values and have no group for a tangent without a
    // normal; other layouts use the loop below. A normal with 8 extra bytes picks entry 1 * 6 + 2
    // = 8.
    if (extraBytes % 4 == 0 && extraBytes / 4 <= 5 && (!tangent || normal))
    {
        const int group = tangent ? 2 : normal ? 1 : 0;
        VertexTransformKernelTable[group * 6 + extraBytes / 4](source, source + size_t(count) * stride,
                                                               source + extraOffset, matrix.m_Data, destination,
                                                               int(stride), source + stride - 16);
        return;
    }
    const float* m = matrix.m_Data;
    for (UInt32 v = 0; v < count; ++v, source += stride, destination += stride)
    {
        // Copying the whole vertex first keeps the other channels and the tangent's fourth float;
        // only the transformed parts are overwritten after it.
        std::memcpy(destination, source, stride);
        float p[3], o[3];
        std::memcpy(p, source, 12);
        for (int r = 0; r < 3; ++r)
            o[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r];
        std::memcpy(destination, o, 12);
        // Directions leave out the translation in m[12] to m[14]. They are not normalized, so a
        // scale in the matrix changes their length.
        auto direction = [&](int offset)
        {
            std::memcpy(p, source + offset, 12);
            for (int r = 0; r < 3; ++r)
                o[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2];
            std::memcpy(destination + offset, o, 12);
        };
        if (normal)
            direction(12);
        if (tangent)
            direction(int(stride) - 16);
    }
}
} // namespace gfx_device_batching

void GfxDevice::BeginDynamicBatching(UInt32 drawChannels, UInt32 availableChannels, UInt32 stride,
                                     VertexDeclaration* decl, size_t vertexCapacity, size_t indexCapacity,
                                     GfxPrimitiveType topology)
{
    DynamicBatchState& b = m_Batch;
    b.startTime = gfx_device_batching::NowTicks();
    b.drawChannels = drawChannels;
    b.availableChannels = availableChannels;
    b.vertexCapacity = vertexCapacity;
    // Four quad indices become six triangle indices, so a capacity of 100 grows to 150. The chunk
    // is therefore acquired as triangles, while b.topology stays quads to make DynamicBatchMesh
    // expand them.
    b.indexCapacity = topology == kPrimitiveQuads ? indexCapacity / 4 * 6 : indexCapacity;
    b.topology = topology;
    b.stride = stride;
    b.declaration = decl;
    b.verticesWritten = b.indicesWritten = b.meshes = 0;
    b.chunk = DynamicVBOChunk();
    DynamicVBO* vbo = TryGetDynamicVBO();
    b.chunkValid =
        vbo != nullptr && vbo->AcquireChunk(stride, UInt32(b.vertexCapacity), UInt32(b.indexCapacity),
                                            topology == kPrimitiveQuads ? kPrimitiveTriangles : topology, b.chunk);
    b.vertexWrite = static_cast<UInt8*>(b.chunk.vertexData);
    b.indexWrite = static_cast<UInt16*>(b.chunk.indexData);
}

void GfxDevice::DynamicBatchMesh(const Matrix4x4f& matrix, const void* vertexData, UInt32 firstVertex,
                                 UInt32 vertexCount, const UInt16* indices, UInt32 indexCount, bool, bool)
{
    using namespace gfx_device_batching;
    DynamicBatchState& b = m_Batch;
    if (!b.chunkValid)
        return;
    const bool join = b.topology == kPrimitiveTriangleStrip && b.verticesWritten > 0;
    const UInt64 indexTotal = IndicesToWrite(b.topology, indexCount, join);
    // The chunk holds what Begin asked for: a mesh that does not fit is refused.
    if (b.verticesWritten + vertexCount > b.vertexCapacity || b.indicesWritten + indexTotal > b.indexCapacity ||
        (indexTotal > 0 && b.indexWrite == nullptr) || (vertexCount > 0 && b.vertexWrite == nullptr))
    {
        WarningString("Dynamic batching: the mesh does not fit into the batch's vertex or index capacity; it is not "
                      "batched");
        return;
    }

    // Moves indices from the mesh's numbering to the batch's, relying on 16-bit wraparound. With
    // 10 vertices written and firstVertex 100 the rebase is 65446, and index 103 becomes 65549 -
    // 65536 = 13.
    const UInt16 rebase = UInt16(b.verticesWritten - firstVertex);
    UInt16* out = b.indexWrite;
    if (b.topology == kPrimitiveQuads)
    {
        // Quad 0 1 2 3 becomes 0 1 2 and 0 2 3. One to three leftover indices are dropped, as
        // IndicesToWrite counted.
        for (UInt32 q = 0; q + 4 <= indexCount; q += 4)
        {
            const UInt16 a = indices[q], c1 = indices[q + 1], c2 = indices[q + 2], d = indices[q + 3];
            const UInt16 quad[6] = {a, c1, c2, a, c2, d};
            for (UInt16 i : quad)
                *out++ = UInt16(i + rebase);
        }
    }
    else
    {
        // Repeats the last index of the previous strip and the first of this one, which gives
        // triangles without area between them: a strip ending in 7 and one starting at 8 meet as 7
        // 7 8 8.
        if (join && indexCount > 0)
        {
            *out = out[-1];
            ++out;
            *out++ = UInt16(indices[0] + rebase);
        }
        for (UInt32 i = 0; i < indexCount; ++i)
            *out++ = UInt16(indices[i] + rebase);
        if (b.topology == kPrimitiveTriangleStrip && (indexCount & 1))
        {
            *out = out[-1];
            ++out;
        }
    }
    const UInt64 written = UInt64(out - b.indexWrite);

    TransformVertices(matrix, static_cast<const UInt8*>(vertexData) + size_t(firstVertex) * b.stride, vertexCount,
                      b.stride, b.availableChannels, b.vertexWrite);
    b.indexWrite = out;
    b.vertexWrite += size_t(vertexCount) * b.stride;
    b.indicesWritten += written;
    b.verticesWritten += vertexCount;
    ++b.meshes;
}

void GfxDevice::EndDynamicBatching(int transformType)
{
    DynamicBatchState& b = m_Batch;
    if (!b.chunkValid)
        return;
    DynamicVBO& vbo = GetDynamicVBO();
    // The chunk was acquired at full capacity; it is finished with the amounts really written, and
    // this must come before the draw.
    vbo.FinishChunk(b.chunk, UInt32(b.verticesWritten), UInt32(b.indicesWritten));
    // The matrices of the meshes are already applied to the vertices, so the world matrix must be
    // identity or they would be transformed twice.
    Matrix4x4f identity;
    identity.SetIdentity();
    SetWorldMatrixAndType(identity, transformType);
    vbo.DrawChunk(b.chunk, b.drawChannels, b.availableChannels, b.declaration, nullptr, 0);
    b.chunk = DynamicVBOChunk();
    ++m_Stats.Counter(GfxDeviceStats::kDynamicBatches);
    m_Stats.Counter(GfxDeviceStats::kDynamicBatchedDrawCalls) += UInt32(b.meshes);
    m_Stats.Counter(GfxDeviceStats::kDynamicBatchedPrimitives) +=
        UInt32(gfx_device_batching::BatchPrimitives(b.topology, b.indicesWritten));
    m_Stats.Counter(GfxDeviceStats::kDynamicBatchedVertices) += UInt32(b.verticesWritten);
    // Covers everything since BeginDynamicBatching, including the caller's own work between the
    // calls.
    m_Stats.AddDynamicBatchingTime(gfx_device_batching::NowTicks() - b.startTime);
    // From here on further meshes or a second end are ignored until the next begin.
    b.chunkValid = false;
}
