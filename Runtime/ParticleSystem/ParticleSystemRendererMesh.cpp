// Mesh particles: the batch plan of the preparation and the job that writes
// every particle as a transformed copy of its mesh.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/ParticleSystem/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSorting.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Quaternionf.h"

namespace particle_mesh_detail
{
// Goes into ParticleRandom01 together with each particle's seed when a mesh is picked, so a
// different value would deal existing particles different meshes.
constexpr UInt32 kMeshStream = 0xBC524E5Fu;
// Upper bound on the vertices that all batches of one plan can hold together; it appears only in
// the warning, while the cutting itself tests each batch on its own.
constexpr int kWarnLimit = ParticleMeshBatches::kMaxBatches * ParticleMeshBatches::kBatchVertexLimit;

// n floats of a vertex channel (zeros when the channel is absent or not
// stored as floats).
void ReadFloats(const VertexData& data, int channel, UInt32 vertex, int n, float* out)
{
    // Zeroing first lets every early return, and every component the channel lacks, leave a
    // defined value: asking for 3 floats of a 2-component channel yields x, y, 0.
    std::fill(out, out + n, 0.0f);
    const ChannelInfo& info = data.GetChannel(channel);
    if (!data.HasChannel(channel) || info.format != kVertexFormatFloat)
        return;
    const StrideIterator it = data.GetChannelPointer(channel, vertex);
    if (it.pointer == nullptr)
        return;
    // The smaller of the two counts bounds the copy on both sides: it neither overruns out nor
    // reads into the channel that follows in the vertex.
    std::memcpy(out, it.pointer, sizeof(float) * size_t(std::min(n, int(info.dimension))));
}

// The mesh's colour of a vertex as four bytes (white without colours).
UInt32 ReadColor(const VertexData& data, UInt32 vertex)
{
    UInt8 c[4] = {255, 255, 255, 255};
    const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
    if (data.HasChannel(kShaderChannelColor))
    {
        const StrideIterator it = data.GetChannelPointer(kShaderChannelColor, vertex);
        if (it.pointer != nullptr && info.format == kVertexFormatColor)
            std::memcpy(c, it.pointer, 4);
        else if (it.pointer != nullptr && info.format == kVertexFormatFloat)
        {
            // Starting at one keeps alpha opaque when the channel stores only three floats. Each
            // value is then clamped and rounded to the nearest byte, so 0.5 becomes 127.5 + 0.5 =
            // 128.
            float f[4] = {1, 1, 1, 1};
            std::memcpy(f, it.pointer, sizeof(float) * size_t(std::min(4, int(info.dimension))));
            for (int k = 0; k < 4; ++k)
                c[k] = UInt8(std::clamp(f[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    UInt32 packed;
    std::memcpy(&packed, c, 4);
    return packed;
}

// Multiplies two packed colours byte by byte. Adding 1 to the mesh byte lets a shift stand in for
// a division by 255 and keeps white neutral: 200 with 255 gives 200 * 256 >> 8 = 200, 200 with 127
// gives 100, and a mesh byte of 0 gives 0.
UInt32 MultiplyColor(UInt32 particle, UInt32 mesh)
{
    UInt8 p[4], m[4], out[4];
    std::memcpy(p, &particle, 4);
    std::memcpy(m, &mesh, 4);
    for (int k = 0; k < 4; ++k)
        out[k] = UInt8((UInt32(p[k]) * (UInt32(m[k]) + 1)) >> 8);
    UInt32 packed;
    std::memcpy(&packed, out, 4);
    return packed;
}

// Tells whether a stream id occurs in the list, which ends at the end marker or at full capacity,
// whichever comes first; entries behind the marker are ignored.
bool Lists(const UInt8* streams, int id)
{
    for (int i = 0; i < kParticleVertexStreamCapacity && streams[i] != kParticleVertexStreamEnd; ++i)
        if (streams[i] == id)
            return true;
    return false;
}

// The particle's tile for texture set k: frame F's tile for set 0, the one
// after for the others (wrapped inside the sheet).
void SheetUV(const ParticleRenderJob& job, float frame, int set, float& u, float& v)
{
    // The frame is a fraction of the whole sheet. With 8 tiles in 4 columns, 0.7 gives F = 5.6, so
    // set 0 shows tile 5 and the other sets show tile 6.
    const float F = job.sheetFrameCount * frame;
    float tile = std::floor(F) + (set == 0 ? 0.0f : 1.0f);
    // Needed at the end of the sheet: with 8 tiles and F = 7.2 the following tile would be 8,
    // which wraps to 0. A frame of exactly 1 wraps set 0 the same way.
    if (tile >= job.sheetFrameCount)
        tile -= job.sheetFrameCount * std::floor(tile / job.sheetFrameCount);
    // The low flag bits carry the column count, which must not be zero because the row is found by
    // dividing by it.
    const float tilesX = float(job.renderFlags & kParticleRenderTilesXMask);
    const float row = std::floor(tile / tilesX);
    const float column = tile - tilesX * row;
    // Shrinks the mesh's coordinates to one tile and moves them there. Rows count down from the
    // top while v grows upwards: for tile 5 of a 4 by 2 sheet (row 1, column 1), u becomes 0.25u +
    // 0.25 and v becomes 1 - 0.5 - 0.5 + 0.5v.
    u = job.invTilesX * u + job.invTilesX * column;
    v = 1.0f - job.invTilesY - job.invTilesY * row + job.invTilesY * v;
}

// Bundles what stays the same for all particles of one job, so that WriteVertices takes only
// per-particle values. It holds references and borrowed pointers, so the job, buffers, records and
// slots must outlive it.
struct MeshWriter
{
    const ParticleRenderJob& job;
    const ParticleBuffer& particles;
    const ParticleKernelContext& context;
    bool hasNormal, hasColor, hasTangent, custom, frames;
    int uvSets;
    size_t packed;
    // One record of packed bytes per particle, filled by WriteParticleStreams before the writer
    // runs. WriteVertices patches it in place, so its contents change from vertex to vertex.
    UInt8* records;
    UInt8* const* slots;

    // Each entry of slots points into the record of particle 0, so its distance from records is
    // the stream's offset in every record. The result is null for a stream that is not in the
    // record, which also covers custom streams with no packed bytes.
    UInt8* Slot(size_t particle, int id) const
    {
        return slots[id] != nullptr ? records + particle * packed + (slots[id] - records) : nullptr;
    }

    // The vertices of one particle's copy of mesh.
    UInt8* WriteVertices(const ParticleMeshBatches::MeshEntry& mesh, size_t i, UInt32 color, const Matrix4x4f& matrix,
                         const Matrix3x3f& rotation, const Vector3f& pivot, UInt8* out) const
    {
        const VertexData& data = mesh.meshData->m_VertexData;
        const UInt32 vertexCount = data.GetVertexCount();
        const float frame = frames ? context.sheetFrames[i] : 0.0f;
        const UInt32 mask = (job.renderFlags >> kParticleRenderUVMaskShift) & 31u;
        if (custom && packed > 0)
        {
            // Per particle, before its vertices.
            const Vector3f velocity =
                rotation.MultiplyVector3(Vector3f(particles.velocity[0][i] + particles.animatedVelocity[0][i],
                                                  particles.velocity[1][i] + particles.animatedVelocity[1][i],
                                                  particles.velocity[2][i] + particles.animatedVelocity[2][i]));
            if (UInt8* slot = Slot(i, kParticleVertexStreamVelocity))
                std::memcpy(slot, &velocity, sizeof(Vector3f));
            if (UInt8* slot = Slot(i, kParticleVertexStreamSpeed))
            {
                const float speed = Magnitude(velocity);
                std::memcpy(slot, &speed, sizeof(float));
            }
            if (UInt8* slot = Slot(i, kParticleVertexStreamCenter))
            {
                // Taken from the matrix translation, so the centre is the particle's position
                // without the pivot, which is added to the vertices only.
                const Vector3f centre = matrix.GetPosition();
                std::memcpy(slot, &centre, sizeof(Vector3f));
            }
        }
        for (UInt32 v = 0; v < vertexCount; ++v)
        {
            // Appends to the output and moves on. The order of the calls below is the vertex
            // layout, and their sizes must add up to job.vertexStride, because the caller places
            // the next particle by stride and not by the returned pointer.
            auto put = [&out](const void* value, size_t bytes)
            {
                std::memcpy(out, value, bytes);
                out += bytes;
            };
            float p[3];
            ReadFloats(data, kShaderChannelVertex, v, 3, p);
            const Vector3f position = matrix.MultiplyPoint3(Vector3f(p[0], p[1], p[2]) + pivot);
            put(&position, sizeof(Vector3f));
            if (hasNormal)
            {
                float n[3];
                ReadFloats(data, kShaderChannelNormal, v, 3, n);
                // Uses the rotation without the scale, so a normal keeps its length even for a
                // particle of size zero.
                const Vector3f normal = rotation.MultiplyVector3(Vector3f(n[0], n[1], n[2]));
                put(&normal, sizeof(Vector3f));
            }
            if (hasColor)
            {
                const UInt32 c = MultiplyColor(color, ReadColor(data, v));
                put(&c, sizeof(UInt32));
            }
            // Custom streams go through all four sets because any of them may have a slot in the
            // record; otherwise just the sets in the vertex layout are written.
            for (int k = 0; k < (custom ? 4 : uvSets); ++k)
            {
                float uv[2];
                ReadFloats(data, kShaderChannelTexCoord0 + k, v, 2, uv);
                // Each texture set has its own mask bit, so a mesh can animate one set and keep
                // the plain coordinates of another.
                const bool sheet = frames && (mask & (1u << k)) != 0;
                if (sheet)
                    SheetUV(job, frame, k, uv[0], uv[1]);
                if (custom)
                {
                    if (UInt8* slot = Slot(i, kParticleVertexStreamUv0 + k))
                        std::memcpy(slot, uv, sizeof(uv));
                    continue;
                }
                put(uv, sizeof(uv));
                if (k == 1)
                {
                    // The second set carries two extra floats: the blend weight towards the next
                    // tile and the running frame. F = 5.6 gives 0.6 and 5.6; both are zero when
                    // the set isn't animated, so the layout stays the same.
                    const float F = job.sheetFrameCount * frame;
                    const float rest[2] = {sheet ? F - std::floor(F) : 0.0f, sheet ? F : 0.0f};
                    put(rest, sizeof(rest));
                }
            }
            if (custom && packed > 0)
            {
                // The corner index and the texture coordinates differ per vertex, so they are
                // patched into the particle's record before it is copied out as a block; copying
                // earlier would give this vertex the values of the one before.
                if (UInt8* slot = Slot(i, kParticleVertexStreamCornerIndex))
                {
                    const float index = float(v);
                    std::memcpy(slot, &index, sizeof(float));
                }
                put(records + i * packed, packed);
            }
            if (hasTangent)
            {
                float t[4];
                ReadFloats(data, kShaderChannelTangent, v, 4, t);
                const Vector3f tangent = rotation.MultiplyVector3(Vector3f(t[0], t[1], t[2]));
                put(&tangent, sizeof(Vector3f));
                // The fourth component is a sign for the bitangent, not a direction, so it is
                // copied unrotated.
                put(&t[3], sizeof(float));
            }
        }
        return out;
    }
};

// The rotation of particle i: its 3D rotation, or its z rotation about its
// axis of rotation.
Quaternionf ParticleRotation(const ParticleBuffer& particles, size_t i)
{
    if (particles.uses3DRotation)
        return EulerToQuaternion(Vector3f(particles.rotation[0][i], particles.rotation[1][i], particles.rotation[2][i]),
                                 kOrderZXY);
    Vector3f axis(0, 1, 0);
    if (particles.hasAxisOfRotation)
    {
        const Vector3f a(particles.axisOfRotation[0][i], particles.axisOfRotation[1][i],
                         particles.axisOfRotation[2][i]);
        const float length = Magnitude(a);
        // An axis too short to normalise keeps the default Y axis, which avoids dividing by almost
        // zero.
        if (length > 1e-5f)
            axis = a / length;
    }
    // The rotation array may be empty when nothing rotates. The quaternion uses half the angle in
    // radians: a quarter turn about Y gives (0, 0.707, 0, 0.707).
    const float angle = particles.rotation[2].empty() ? 0.0f : particles.rotation[2][i];
    const float s = std::sin(angle * 0.5f);
    return Quaternionf(axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f));
}
} // namespace particle_mesh_detail

// Gives back the references taken by SetupMeshBatches, so it must not run before the job has
// finished reading the plan. Nulling the pointers lets a second call release nothing twice.
void ParticleMeshBatches::ReleaseMeshes()
{
    for (MeshEntry& mesh : meshes)
    {
        if (mesh.meshData != nullptr)
            ThreadSharedObject::Release(mesh.meshData, mesh.meshData->GetMemoryLabel());
        mesh.meshData = nullptr;
        mesh.indices = nullptr;
    }
}

// Cuts 0 to 1 into meshCount equal parts and returns the part the particle's random number falls
// in; with 3 meshes, 0.5 lies between 0.333 and 0.667 and picks mesh 1. A value on a shared border
// goes to the lower mesh. The result depends only on seed and count, which lets the plan and the
// job agree without storing the choice.
int ChooseParticleMesh(UInt32 randomSeed, int meshCount)
{
    if (meshCount <= 1)
        return 0;
    const float r = ParticleRandom01(randomSeed, particle_mesh_detail::kMeshStream);
    const float n = float(meshCount);
    for (int c = 0; c < meshCount; ++c)
        if (float(c) / n <= r && r <= float(c + 1) / n)
            return c;
    return 0;
}

// Retains the active meshes, then walks the particles once to find where each batch ends, storing
// running totals of particles, vertices and indices. WriteMeshParticles repeats the same walk, so
// mesh choice, order and cut test must match in both.
void ParticleSystemRenderer::SetupMeshBatches(ParticleSystemRenderer& renderer, ParticleMeshBatches& batches,
                                              ParticleSystem& system, const ParticleRenderJob* sortJob)
{
    using namespace particle_mesh_detail;
    batches = ParticleMeshBatches();
    for (int k = 0; k < kParticleMeshSlots; ++k)
    {
        // The first missing or empty mesh ends the list and later slots are ignored, so entries 0
        // to meshCount - 1 are all usable by ChooseParticleMesh.
        Mesh* mesh = renderer.m_ActiveMeshes[k];
        if (mesh == nullptr || mesh->GetVertexCount() == 0)
            break;
        ParticleMeshBatches::MeshEntry& entry = batches.meshes[k];
        entry.meshData = &mesh->GetSharedData();
        // Keeps the mesh data alive for the job. This happens before the early return for zero
        // particles, so ReleaseMeshes is due even for a plan without batches.
        entry.meshData->Retain();
        if (renderer.m_MeshTrianglesConverted[k])
        {
            // These indices belong to the renderer's own array and aren't covered by the reference
            // on the mesh data; the array must not be resized while the plan is in use.
            entry.indices = renderer.m_MeshTriangleIndices[k].data();
            entry.indexCount = SInt32(renderer.m_MeshTriangleIndices[k].size());
        }
        else
        {
            entry.indices = entry.meshData->GetIndices();
            entry.indexCount = SInt32(entry.meshData->GetIndexCount());
        }
        batches.maxMeshVertexCount = std::max(batches.maxMeshVertexCount, SInt32(mesh->GetVertexCount()));
        ++batches.meshCount;
    }
    const ParticleBuffer& particles = system.GetParticles();
    const size_t count = particles.GetCount();
    if (batches.meshCount == 0 || count == 0)
        return;
    // With several meshes the cuts depend on the order the job writes in:
    // the plan walks the particles in the same drawing order.
    ParticleSortRecord* order = nullptr;
    // With a single mesh every copy has the same vertex count, so the cuts fall at the same places
    // in any order and the sort can be skipped.
    if (batches.meshCount > 1 && sortJob != nullptr && sortJob->sortMode != kParticleSortNone)
    {
        // Room is rounded up to a multiple of four records, so 5 particles get 8. If the
        // allocation or the sort fails, the walk falls back to buffer order.
        order = static_cast<ParticleSortRecord*>(
            AllocateWithLabel(sizeof(ParticleSortRecord) * ((count + 3) & ~size_t(3)), 16, kMemTempAlloc));
        if (order != nullptr && !SortParticles(sortJob->sortMode, sortJob->systemToView, particles, order))
        {
            FreeWithLabel(order, kMemTempAlloc);
            order = nullptr;
        }
    }
    // Vertices so far, indices so far, and the vertex at which the current batch began.
    SInt64 e = 0, s = 0, f = 0;
    bool full = false;
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = order != nullptr ? size_t(order[k].index) : k;
        const ParticleMeshBatches::MeshEntry& mesh =
            batches.meshes[ChooseParticleMesh(particles.randomSeed[i], batches.meshCount)];
        const SInt64 V = mesh.meshData->m_VertexData.GetVertexCount();
        // A batch stays strictly below the limit, and the particle that would reach it opens the
        // next one. With a limit of 100 and 30-vertex meshes, the cuts would come before particles
        // 3 and 6, at vertices 90 and 180.
        if (e + V >= f + ParticleMeshBatches::kBatchVertexLimit)
        {
            batches.batchEndParticle[batches.batchCount] = SInt32(k);
            batches.batchEndVertex[batches.batchCount] = SInt32(e);
            batches.batchEndIndex[batches.batchCount] = SInt32(s);
            ++batches.batchCount;
            f = e;
            // The last allowed batch has just been closed, so this particle and all after it are
            // dropped. Stopping here also keeps the writes inside the batch arrays.
            if (batches.batchCount == ParticleMeshBatches::kMaxBatches)
            {
                full = true;
                break;
            }
        }
        s += mesh.indexCount;
        e += V;
    }
    FreeWithLabel(order, kMemTempAlloc);
    // Closes the batch still open at the end of the walk; a full plan has none.
    if (!full)
    {
        batches.batchEndParticle[batches.batchCount] = SInt32(count);
        batches.batchEndVertex[batches.batchCount] = SInt32(e);
        batches.batchEndIndex[batches.batchCount] = SInt32(s);
        ++batches.batchCount;
        return;
    }
    // The reported number is an estimate that treats every particle as a copy of mesh 0. With
    // mixed meshes it could fall below the limit, so it is raised to at least one above it.
    const size_t first = size_t(batches.meshes[0].meshData->m_VertexData.GetVertexCount());
    WarningString(FormatString("Mesh particle system has too many vertices - some particles will be ignored (%zu "
                               "exceeds limit of %d)",
                               std::max(count * first, size_t(kWarnLimit + 1)), kWarnLimit)
                      .c_str(),
                  renderer.GetInstanceID());
}

// Fills the buffers in drawing order, each particle taking the next whole run of vertices and
// indices. A null indexOutput is allowed and writes vertices only.
void ParticleSystemRenderer::WriteMeshParticles(const ParticleMeshBatches& batches, const ParticleRenderJob& job,
                                                const ParticleBuffer& particles, const ParticleKernelContext& context,
                                                void* vertexOutput, UInt16* indexOutput, size_t vertexCapacity,
                                                size_t indexCapacity)
{
    using namespace particle_mesh_detail;
    const size_t count = particles.GetCount();
    if (count == 0 || batches.meshCount == 0 || batches.batchCount == 0 || vertexOutput == nullptr)
        return;
    const size_t padded = (count + 3) & ~size_t(3);
    const bool custom = job.customStreams;
    const size_t packed = custom ? job.packedStreamBytes : 0;
    UInt8* records = nullptr;
    if (packed > 0)
    {
        records = static_cast<UInt8*>(AllocateWithLabel(packed * padded, 16, kMemTempAlloc));
        // Out of memory (reported by the allocator): nothing is written.
        if (records == nullptr)
            return;
    }
    // Starts all null, so streams that WriteParticleStreams doesn't place are skipped by the
    // writer.
    UInt8* slots[kParticleVertexStreamListEnd] = {};
    if (packed > 0)
        WriteParticleStreams(job.streams, records, packed, particles.uses3DRotation != 0, job, particles, context,
                             slots);
    const MeshWriter writer{job,
                            particles,
                            context,
                            Lists(job.streams, kParticleVertexStreamNormal),
                            Lists(job.streams, kParticleVertexStreamColor),
                            Lists(job.streams, kParticleVertexStreamTangent),
                            custom,
                            (job.renderFlags & kParticleRenderSheetFrames) != 0 && context.sheetFrames != nullptr,
                            int(job.uvStreamCount),
                            packed,
                            records,
                            slots};
    const size_t stride = job.vertexStride;
    UInt8* out = static_cast<UInt8*>(vertexOutput);
    const float* sizesX = context.sizes[0];
    // Missing Y or Z sizes fall back to X, so the loop can read all three without a test.
    const float* sizesY = context.sizes[1] != nullptr ? context.sizes[1] : sizesX;
    const float* sizesZ = context.sizes[2] != nullptr ? context.sizes[2] : sizesX;
    // The job follows the plan's cuts and never writes past what the plan
    // reserved.
    const size_t totalVertices = std::min(size_t(batches.GetTotalVertices()), vertexCapacity);
    const size_t totalIndices = std::min(size_t(batches.GetTotalIndices()), indexCapacity);
    size_t written = 0, indicesWritten = 0, inBatch = 0;
    int batch = 0;
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = context.order != nullptr ? size_t(context.order[k].index) : k;
        // Skips order records whose index lies outside the buffer.
        if (i >= count)
            continue;
        const int chosen = ChooseParticleMesh(particles.randomSeed[i], batches.meshCount);
        const ParticleMeshBatches::MeshEntry& mesh = batches.meshes[chosen];
        const size_t V = mesh.meshData->m_VertexData.GetVertexCount();
        // The plan's cut test in another form: inBatch equals its vertices so far minus the batch
        // start. Change both together, or the indices won't match the planned batches.
        if (V + inBatch >= ParticleMeshBatches::kBatchVertexLimit)
        {
            if (++batch >= ParticleMeshBatches::kMaxBatches)
                break;
            inBatch = 0;
        }
        // Stops before a copy that doesn't fit as a whole, so no mesh is written in part.
        if (written + V > totalVertices || indicesWritten + size_t(mesh.indexCount) > totalIndices)
            break;
        const bool alive = particles.agePercent[i] < 100.0f;
        Vector3f size(sizesX[i], sizesY[i], sizesZ[i]);
        if (!particles.uses3DSize)
            size = Vector3f(sizesX[i], sizesX[i], sizesX[i]);
        // Dead particles were counted by the plan, so they keep their place in the buffers; size
        // zero collapses the copy to a point, and its triangles cover nothing.
        if (!alive)
            size = Vector3f(0, 0, 0);
        const Vector3f pivot(job.pivot.x * size.x, -(job.pivot.z * size.y), job.pivot.y * size.z);
        Matrix4x4f matrix;
        matrix.SetTR(Vector3f(particles.position[0][i], particles.position[1][i], particles.position[2][i]),
                     ParticleRotation(particles, i));
        // Must be taken before the scaling below, or size and system scale would leak into
        // normals, tangents and velocity.
        const Matrix3x3f rotation(matrix);
        matrix.Scale(size);
        if (job.worldSpace)
            matrix.Scale(job.systemScale);
        writer.WriteVertices(mesh, i, context.colors[i], matrix, rotation, pivot, out + written * stride);
        // Indices count from the start of the batch, not of the buffer: in the third 30-vertex
        // copy of a batch, mesh index 5 becomes 65.
        if (indexOutput != nullptr)
            for (SInt32 n = 0; n < mesh.indexCount; ++n)
                indexOutput[indicesWritten + size_t(n)] = UInt16(mesh.indices[n] + inBatch);
        written += V;
        indicesWritten += size_t(mesh.indexCount);
        inBatch += V;
    }
    // What the cut left out draws nothing.
    if (written < totalVertices)
        std::memset(out + written * stride, 0, (totalVertices - written) * stride);
    if (indexOutput != nullptr && indicesWritten < totalIndices)
        std::memset(indexOutput + indicesWritten, 0, (totalIndices - indicesWritten) * sizeof(UInt16));
    FreeWithLabel(records, kMemTempAlloc);
}
