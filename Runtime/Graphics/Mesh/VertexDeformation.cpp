/*
 * Deforms skinned mesh vertices on the CPU by adding blend shape deltas and then applying weighted
 * bone matrices. A reference-counted SkinningRecord carries the inputs, output pointer, matrices
 * and weights through the whole path. SkinningJobBody runs DeformSkinnedMesh, which waits for the
 * pose, blends into a temporary buffer when shapes are present, and skins with a device kernel or,
 * if none fits, the generic loops. The blend functions index without bounds checks, so their data
 * has to satisfy AreBlendShapesConsistent first. The device shares ownership of records through a
 * release callback installed during static initialisation.
 */
#include <algorithm>
#include <cstring>
#include <new>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/SkinningKernels.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinningRecord.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace VertexDeformation_cpp
{
// Rounds up to a multiple of 64, so 100 gives 128 and 64 stays 64.
size_t AlignRecord(size_t bytes)
{
    return (bytes + 63) & ~size_t(63);
}

// Blend matrix of one vertex's influences.
template <int kBones> void BlendMatrix(const SkinningRecord& r, int vertex, float out[16])
{
    // Matrices are column-major: TransformLane takes the translation from elements 12 to 14.
    // Weights are used as stored, so influences that do not sum to one scale the result.
    const Matrix4x4f* m = r.skinMatrices;
    if constexpr (kBones == 1)
    {
        // With one bone the influence array is just a bone index per vertex, with no weights.
        const UInt32 index = static_cast<const UInt32*>(r.boneInfluences)[vertex];
        std::memcpy(out, m[index].GetPtr(), sizeof(float) * 16);
    }
    else
    {
        const float* weights;
        const UInt32* indices;
        if constexpr (kBones == 2)
        {
            const BoneInfluence2& b = static_cast<const BoneInfluence2*>(r.boneInfluences)[vertex];
            weights = b.weight;
            indices = b.boneIndex;
        }
        else
        {
            const BoneInfluence4& b = static_cast<const BoneInfluence4*>(r.boneInfluences)[vertex];
            weights = b.weight;
            indices = b.boneIndex;
        }
        for (int e = 0; e < 16; ++e)
            out[e] = weights[0] * m[indices[0]].GetPtr()[e];
        for (int k = 1; k < kBones; ++k)
            for (int e = 0; e < 16; ++e)
                out[e] += weights[k] * m[indices[k]].GetPtr()[e];
    }
}

// One 16-byte lane: xyz transformed (w = 1 adds the translation), the fourth
// float is the source's.
void TransformLane(const float m[16], const UInt8* src, UInt8* dst, bool point)
{
    float in[4], out[4];
    // The whole lane is read into a local before anything is written, so src and dst may be the
    // same address.
    std::memcpy(in, src, 16);
    for (int row = 0; row < 3; ++row)
        out[row] = m[row] * in[0] + m[row + 4] * in[1] + m[row + 8] * in[2] + (point ? m[row + 12] : 0.0f);
    out[3] = in[3];
    std::memcpy(dst, out, 16);
}

// A position lane writes 16 bytes for a 12-byte value, so its last four land on whatever follows,
// carrying the source's bits. In a packed vertex that is the normal's x, which the normal lane
// then overwrites; skinning the position after the normal would put the unskinned x back.
template <int kBones, int kChannels> void SkinOne(const SkinningRecord& r, int vertex, const UInt8* src, UInt8* dst)
{
    float m[16];
    BlendMatrix<kBones>(r, vertex, m);
    TransformLane(m, src, dst, true);
    if constexpr (kChannels >= 1)
        TransformLane(m, src + r.normalOffset, dst + r.normalOffset, false);
    if constexpr (kChannels >= 2)
    {
        // The tangent's w is its handedness: kept from the source.
        TransformLane(m, src + r.tangentOffset, dst + r.tangentOffset, false);
        std::memcpy(dst + r.tangentOffset + 12, src + r.tangentOffset + 12, 4);
    }
}

// Vertices must be processed in ascending order. With a 12-byte stride each position lane spills
// four bytes into the next output vertex, and that vertex is written afterwards.
template <int kBones, int kChannels> void SkinAll(const SkinningRecord& r)
{
    const UInt8* src = static_cast<const UInt8*>(r.sourceVertices);
    UInt8* dst = static_cast<UInt8*>(r.outputVertices);
    const int count = r.vertexCount;
    if (count <= 0)
        return;
    for (int v = 0; v < count - 1; ++v)
        SkinOne<kBones, kChannels>(r, v, src + size_t(v) * size_t(r.sourceStride),
                                   dst + size_t(v) * size_t(r.outputStride));
    // The last vertex's 16-byte lanes could run past either buffer: it goes
    // through a scratch vertex.
    alignas(16) UInt8 scratchIn[256 + 16] = {};
    // For ten 12-byte vertices the last lane would start at byte 108 and end at 124, four bytes
    // past the 120-byte buffer. The extra 16 bytes of scratch absorb that overrun.
    alignas(16) UInt8 scratchOut[256 + 16] = {};
    const size_t inBytes = std::min<size_t>(size_t(r.sourceStride), 256);
    const size_t outBytes = std::min<size_t>(size_t(r.outputStride), 256);
    std::memcpy(scratchIn, src + size_t(count - 1) * size_t(r.sourceStride), inBytes);
    // Starting from the input lets bytes that no lane writes, such as extra channels, reach the
    // output unchanged.
    std::memcpy(scratchOut, scratchIn, inBytes);
    SkinOne<kBones, kChannels>(r, count - 1, scratchIn, scratchOut);
    std::memcpy(dst + size_t(count - 1) * size_t(r.outputStride), scratchOut, outBytes);
}

// Tangents are skinned only together with normals; a record with tangents alone gets positions
// only.
template <int kBones> void SkinByChannels(const SkinningRecord& r)
{
    if (!r.hasNormals)
        SkinAll<kBones, 0>(r);
    else if (!r.hasTangents)
        SkinAll<kBones, 1>(r);
    else
        SkinAll<kBones, 2>(r);
}

// Frame pair of one channel at weight w: calls apply(frame, weight) for the
// frames that contribute.
template <class Apply>
void ForEachChannelFrame(const BlendShapeData& data, const MeshBlendShapeChannel& channel, float w, Apply apply)
{
    const int first = channel.frameIndex;
    const int n = channel.frameCount;
    if (n <= 0)
        return;
    const float* full = data.fullWeights.data() + first;
    // Below the first frame the shape fades in from the base mesh: with a first full weight of 50,
    // w = 25 applies that frame at 0.5. A single frame takes this path for every w, and a result
    // above one is limited later by the apply functions.
    if (w < full[0] || n == 1)
    {
        apply(first, w / full[0]);
        return;
    }
    // Stopping at n - 2 keeps k + 1 a valid frame. For full weights 20, 60, 100 and w = 80, k ends
    // at 1 and t is 0.5, so the last two frames get half each. With w = 120, t becomes 1.5; the
    // apply functions cap the last frame at one.
    int k = 0;
    while (k < n - 2 && full[k + 1] < w)
        ++k;
    const float t = (w - full[k]) / (full[k + 1] - full[k]);
    apply(first + k, 1.0f - t);
    apply(first + k + 1, t);
}

// Every contributing (shape, weight) of the record's active channels.
template <class Apply> void ForEachActiveFrame(const SkinningRecord& record, Apply apply)
{
    const BlendShapeData& data = *record.blendShapes;
    // The smaller count wins, so neither the record's weights nor the mesh's channels are read
    // past their end.
    const int channels = std::min<int>(record.blendShapeCount, int(data.channels.size()));
    for (int i = 0; i < channels; ++i)
    {
        const float w = record.blendWeights[i];
        if (w <= kBlendShapeWeightEpsilon)
            continue;
        ForEachChannelFrame(data, data.channels[size_t(i)], w,
                            [&](int frame, float weight) { apply(data.shapes[size_t(frame)], weight); });
    }
}
} // namespace VertexDeformation_cpp

// One block holds the record, then the matrices, then the blend weights, so a single free releases
// them all. The counts passed in are not stored, and the matrices and weights are not filled here;
// both are left to the caller. Returns null when the allocation fails.
SkinningRecord* AllocateSkinningRecord(int boneCount, int blendShapeCount)
{
    using namespace VertexDeformation_cpp;
    const size_t header = AlignRecord(sizeof(SkinningRecord));
    // There is room for one matrix even without bones, because DeformSkinnedMesh can apply matrix
    // 0 to a boneless record.
    const size_t matrices = sizeof(Matrix4x4f) * size_t(std::max(boneCount, 1));
    const size_t weights = sizeof(float) * size_t(std::max(blendShapeCount, 0));
    UInt8* block = static_cast<UInt8*>(AllocateWithLabel(header + matrices + weights, 64, kMemTempJobAlloc));
    if (block == nullptr)
        return nullptr;
    // Value-initialised: every field zero, then the count and the flag.
    SkinningRecord* record = new (block) SkinningRecord();
    record->referenceCount.store(1, std::memory_order_relaxed);
    record->releaseWhenDone = true;
    record->skinMatrices = reinterpret_cast<Matrix4x4f*>(block + header);
    record->blendWeights = reinterpret_cast<float*>(block + header + matrices);
    return record;
}

// Relaxed order is enough because the caller must already hold a reference, which keeps the record
// alive.
void RetainSkinningRecord(SkinningRecord* record)
{
    if (record != nullptr)
        record->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseSkinningRecord(SkinningRecord* record)
{
    // fetch_sub returns the count before the decrement, so 1 marks the last owner. The
    // acquire-release order makes the other owners' writes visible before the record is destroyed.
    if (record == nullptr || record->referenceCount.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Work behind the fence has to finish before the block holding the record, matrices and
    // weights is freed.
    if (!record->animatorPoseFence.IsEmpty())
        SyncJobFence(record->animatorPoseFence);
    if (record->meshData != nullptr)
        ThreadSharedObject::Release(record->meshData, record->meshData->m_Label);
    record->~SkinningRecord();
    FreeWithLabel(record, kMemTempJobAlloc);
}

namespace VertexDeformation_cpp
{
// The device drops the reference a pose upload hands it.
void ReleasePoseRecord(const void* poseData)
{
    ReleaseSkinningRecord(const_cast<SkinningRecord*>(static_cast<const SkinningRecord*>(poseData)));
}
// The comma expression exists for its side effect: initialising this constant registers the
// callback, and the value is just true.
const bool gPoseRecordReleaseInstalled = (SetSkinPoseDataRelease(&ReleasePoseRecord), true);
} // namespace VertexDeformation_cpp

// Checks every index the apply functions follow: channel to shapes and full weights, shape to
// delta vertices, and delta to mesh vertex.
bool AreBlendShapesConsistent(const BlendShapeData& shapes, UInt32 vertexCount)
{
    const UInt64 shapeCount = shapes.shapes.size();
    if (shapes.fullWeights.size() < shapeCount)
        return false;
    for (const MeshBlendShapeChannel& channel : shapes.channels)
        if (channel.frameIndex < 0 || channel.frameCount < 0 ||
            UInt64(channel.frameIndex) + UInt64(channel.frameCount) > shapeCount)
            return false;
    // The sum is taken in 64 bits because in 32 bits 0xFFFFFFFF + 1 would wrap to 0 and pass.
    for (const MeshBlendShape& shape : shapes.shapes)
        if (UInt64(shape.firstVertex) + UInt64(shape.vertexCount) > shapes.vertices.size())
            return false;
    for (const BlendShapeVertex& vertex : shapes.vertices)
        if (vertex.index >= vertexCount)
            return false;
    return true;
}

// Adds deltas in place, so the destination must already hold the base vertices at the source
// stride, with float positions at offset 0. Normals and tangents are not renormalised.
void ApplyBlendShapeFrame(const MeshBlendShape& shape, const BlendShapeData& data, const SkinningRecord& record,
                          void* destination, float weight)
{
    if (weight <= kBlendShapeWeightEpsilon)
        return;
    // Weights past a frame's full weight do not extrapolate: 1.5 is applied as 1.
    weight = std::min(weight, 1.0f);
    UInt8* out = static_cast<UInt8*>(destination);
    const bool normals = record.hasNormals && shape.hasNormals;
    const bool tangents = normals && record.hasTangents && shape.hasTangents;
    for (UInt32 i = 0; i < shape.vertexCount; ++i)
    {
        const BlendShapeVertex& delta = data.vertices[shape.firstVertex + i];
        UInt8* vertex = out + size_t(delta.index) * size_t(record.sourceStride);
        float* p = reinterpret_cast<float*>(vertex);
        for (int c = 0; c < 3; ++c)
            p[c] += weight * delta.vertex[c];
        if (normals)
        {
            float* n = reinterpret_cast<float*>(vertex + record.normalOffset);
            for (int c = 0; c < 3; ++c)
                n[c] += weight * delta.normal[c];
        }
        if (tangents)
        {
            float* t = reinterpret_cast<float*>(vertex + record.tangentOffset);
            for (int c = 0; c < 3; ++c)
                t[c] += weight * delta.tangent[c];
        }
    }
}

void ApplyBlendShapes(const SkinningRecord& record, void* destination)
{
    using namespace VertexDeformation_cpp;
    // The deltas are sparse, so vertices that no shape touches get their values from this copy.
    std::memcpy(destination, record.sourceVertices, size_t(record.vertexCount) * size_t(record.sourceStride));
    ForEachActiveFrame(record, [&](const MeshBlendShape& shape, float weight)
                       { ApplyBlendShapeFrame(shape, *record.blendShapes, record, destination, weight); });
}

// Gives the blended values of four vertices without deforming the whole mesh. Arrays are grouped
// by component (four x, four y, four z), so the y of vertex 2 is element 1 * 4 + 2 = 6.
void ApplyBlendShapeFrameToFour(const MeshBlendShape& shape, const BlendShapeData& data, const SkinningRecord& record,
                                const UInt32 indices[4], float positions[12], float normals[12], float weight)
{
    if (weight <= kBlendShapeWeightEpsilon)
        return;
    weight = std::min(weight, 1.0f);
    const BlendShapeVertex* begin = data.vertices.data() + shape.firstVertex;
    const BlendShapeVertex* end = begin + shape.vertexCount;
    for (int k = 0; k < 4; ++k)
    {
        // The binary search needs each shape's deltas sorted by ascending vertex index. A vertex
        // that is not found is simply not moved by this shape.
        const BlendShapeVertex* found = std::lower_bound(
            begin, end, indices[k], [](const BlendShapeVertex& v, UInt32 index) { return v.index < index; });
        if (found == end || found->index != indices[k])
            continue;
        for (int c = 0; c < 3; ++c)
            positions[c * 4 + k] += weight * found->vertex[c];
        if (record.hasNormals && shape.hasNormals && normals != nullptr)
            for (int c = 0; c < 3; ++c)
                normals[c * 4 + k] += weight * found->normal[c];
    }
}

// Positions and normals must come in holding the base values, since deltas are added to them;
// normals may be null.
void ApplyBlendShapesToFour(const SkinningRecord& record, const UInt32 indices[4], float positions[12],
                            float normals[12])
{
    using namespace VertexDeformation_cpp;
    if (record.blendShapes == nullptr)
        return;
    ForEachActiveFrame(
        record, [&](const MeshBlendShape& shape, float weight)
        { ApplyBlendShapeFrameToFour(shape, *record.blendShapes, record, indices, positions, normals, weight); });
}

// Bone counts other than 1, 2 and 4 leave the output untouched.
void SkinVerticesGeneric(const SkinningRecord& record)
{
    using namespace VertexDeformation_cpp;
    switch (record.bonesPerVertex)
    {
    case 1:
        SkinByChannels<1>(record);
        break;
    case 2:
        SkinByChannels<2>(record);
        break;
    case 4:
        SkinByChannels<4>(record);
        break;
    default:
        break;
    }
}

// True means the generic path is not needed; false asks the caller to fall back to it.
bool SkinVerticesOptimized(const SkinningRecord& record)
{
    if (record.hasTangents && !record.hasNormals)
        return false;
    // The device kernels read packed position / normal / tangent streams.
    const int packedStride = !record.hasNormals ? 12 : (!record.hasTangents ? 24 : 40);
    // The kernels get no strides or offsets, so only the exact packing is accepted: 12 bytes of
    // position, 12 of normal, 16 of tangent.
    if (record.sourceStride != packedStride || record.outputStride != packedStride ||
        (record.hasNormals && record.normalOffset != 12) || (record.hasTangents && record.tangentOffset != 24))
        return false;
    // The generic path has no case for these counts either, so falling back would gain nothing.
    if (record.bonesPerVertex != 1 && record.bonesPerVertex != 2 && record.bonesPerVertex != 4)
        return true;
    SkinningKernel kernel = SelectSkinningKernel(record.bonesPerVertex, record.hasNormals, record.hasTangents);
    if (kernel == nullptr)
        return false;
    const UInt8* source = static_cast<const UInt8*>(record.sourceVertices);
    kernel(record.skinMatrices->GetPtr(), source, source + size_t(record.vertexCount) * size_t(record.sourceStride),
           record.boneInfluences, record.outputVertices);
    return true;
}

void DeformSkinnedMesh(SkinningRecord& record)
{
    // The wait comes before any matrix is read, and also before the early return.
    if (!record.animatorPoseFence.IsEmpty())
        SyncJobFence(record.animatorPoseFence);
    if (record.outputVertices == nullptr || record.vertexCount <= 0)
        return;
    // Sized by the source stride; the block copies into the output rely on both strides being
    // equal.
    const size_t bytes = size_t(record.vertexCount) * size_t(record.sourceStride);
    const bool bones = record.boneCount > 0;
    const bool shapes = record.blendShapes != nullptr && record.blendShapeCount > 0;
    if (!bones && !shapes)
    {
        std::memcpy(record.outputVertices, record.sourceVertices, bytes);
        // A matrix without bones is the cloth root's rotation-scale.
        if (record.skinMatrices != nullptr)
        {
            const Matrix4x4f& m = record.skinMatrices[0];
            UInt8* out = static_cast<UInt8*>(record.outputVertices);
            for (int v = 0; v < record.vertexCount; ++v)
            {
                float* p = reinterpret_cast<float*>(out + size_t(v) * size_t(record.outputStride));
                // Only positions are changed, and without translation.
                const Vector3f q = m.MultiplyVector3(Vector3f(p[0], p[1], p[2]));
                p[0] = q.x;
                p[1] = q.y;
                p[2] = q.z;
            }
        }
        return;
    }
    void* blended = nullptr;
    if (shapes)
    {
        // A 16-byte read at a 12-byte value in the last vertex would run past the vertices; the
        // spare bytes keep it inside the block.
        blended = AllocateWithLabel(bytes + 16, 16, kMemTempAlloc);
        // Out of memory (the allocator reported it): skinned without the
        // blend shapes, or the vertices as they are.
        if (blended == nullptr && !bones)
        {
            if (record.outputVertices != record.sourceVertices)
                std::memcpy(record.outputVertices, record.sourceVertices, bytes);
            return;
        }
        if (blended != nullptr)
            ApplyBlendShapes(record, blended);
        if (!bones)
        {
            std::memcpy(record.outputVertices, blended, bytes);
            FreeWithLabel(blended, kMemTempAlloc);
            return;
        }
    }
    // Both skinning paths read sourceVertices, so the record is pointed at the blended copy for
    // the duration. This makes the call unsuitable for running twice at once on one record.
    const void* original = record.sourceVertices;
    if (blended != nullptr)
        record.sourceVertices = blended;
    // Channels the kernels do not write (a first stream holding more than
    // position, normal and tangent) come over as they are.
    const int skinnedBytes = !record.hasNormals ? 12 : (!record.hasTangents ? 24 : 40);
    // This must precede skinning, which then overwrites the skinned channels. With a 48-byte
    // stride and tangents, bytes 40 to 47 of each vertex arrive only through this copy.
    if (record.sourceStride > skinnedBytes && record.outputVertices != record.sourceVertices)
        std::memcpy(record.outputVertices, record.sourceVertices, bytes);
    if (!SkinVerticesOptimized(record))
        SkinVerticesGeneric(record);
    // The record can outlive this call, so it must not keep a pointer to the temporary buffer
    // freed next.
    record.sourceVertices = original;
    if (blended != nullptr)
        FreeWithLabel(blended, kMemTempAlloc);
}

void SkinningJobBody(void* pointer)
{
    SkinningRecord* record = static_cast<SkinningRecord*>(pointer);
    // A write pointer, when set, replaces the output chosen earlier.
    if (record->writePointer != nullptr)
        record->outputVertices = record->writePointer;
    DeformSkinnedMesh(*record);
    // The job gives up one reference here and must not touch the record afterwards.
    // AllocateSkinningRecord sets the flag, so an owner that needs the record after the job has to
    // retain it beforehand or clear the flag.
    if (record->releaseWhenDone)
        ReleaseSkinningRecord(record);
}
