/*
 * Builds the vertex data of particle draws in jobs. A batch holds geometry items and their render
 * jobs in one block, and ParticleGeometryJob gets from an item to its job through a byte offset.
 * For a drawable store it allocates scratch arrays, has PrepareFrame fill them with sorted order,
 * colours, sizes and sheet frames, and passes them to the billboard or mesh writer. Output that
 * cannot be written is zeroed so that it draws nothing. A job with particles ends by dropping its
 * references, so it can draw only once.
 */
#include "Runtime/ParticleSystem/ParticleGeometryJob.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/ParticleSystem/ParticleSorting.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace particle_geometry_job_detail
{
// Rounds up to a whole group of four lanes: 5 becomes 8, 8 stays 8 and 0 stays 0.
size_t Padded(size_t count)
{
    return (count + 3) & ~size_t(3);
}

// Uses only the upper 3x3 part, so translation is ignored; that suits directions and velocities
// but not positions.
Vector3f RotateByView(const Matrix4x4f& m, const Vector3f& v)
{
    return Vector3f(m.Get(0, 0) * v.x + m.Get(0, 1) * v.y + m.Get(0, 2) * v.z,
                    m.Get(1, 0) * v.x + m.Get(1, 1) * v.y + m.Get(1, 2) * v.z,
                    m.Get(2, 0) * v.x + m.Get(2, 1) * v.y + m.Get(2, 2) * v.z);
}

// Vectors no longer than 1e-5 become zero, which avoids dividing by a length near 0.
Vector3f UnitOrZero(const Vector3f& v)
{
    const float length = std::sqrt(Dot(v, v));
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

// Relies on the billboard modes having consecutive values: a mode added between these two would be
// drawn as quads.
bool IsBillboardMode(int mode)
{
    return mode >= kParticleRenderBillboard && mode <= kParticleRenderVerticalBillboard;
}
} // namespace particle_geometry_job_detail

// Carves all scratch arrays out of one 16-byte aligned block. Since n is a multiple of 4, each
// array of 4-byte values fills a multiple of 16 bytes and the next one starts aligned too: 5
// particles with a single size give 32 bytes of colours, then 32 of sizes, with sheet frames
// starting at byte 64. On failure the context is left reset and false is returned.
bool AllocateKernelContext(ParticleKernelContext& context, size_t count, bool sizes3D, bool sheetFrames, bool sorting)
{
    const size_t n = particle_geometry_job_detail::Padded(count);
    const size_t floats = n * 4;
    const size_t sizeArrays = sizes3D ? 3 : 1;
    size_t bytes = n * sizeof(UInt32) + sizeArrays * floats;
    if (sheetFrames)
        bytes += floats;
    if (sorting)
        bytes += n * sizeof(ParticleSortRecord);
    UInt8* block = static_cast<UInt8*>(AllocateWithLabel(bytes, 16, kMemTempJobAlloc));
    context = ParticleKernelContext();
    if (block == nullptr)
        return false;
    context.storage = block;
    context.colors = reinterpret_cast<UInt32*>(block);
    block += n * sizeof(UInt32);
    // With one size per particle the pointer never advances here, so all three axes share one
    // array and readers need no special case. With three it advances after the first two, and the
    // line after the loop steps past the last.
    for (size_t axis = 0; axis < 3; ++axis)
    {
        context.sizes[axis] = reinterpret_cast<float*>(block);
        if (axis + 1 < sizeArrays)
            block += floats;
    }
    block += floats;
    if (sheetFrames)
    {
        context.sheetFrames = reinterpret_cast<float*>(block);
        block += floats;
    }
    // The sort records come last, so their element size cannot disturb the alignment of the other
    // arrays.
    if (sorting)
        context.order = reinterpret_cast<ParticleSortRecord*>(block);
    return true;
}

// The context is reset after the free, so releasing it again does nothing.
void ReleaseKernelContext(ParticleKernelContext& context)
{
    if (context.storage != nullptr)
        FreeWithLabel(context.storage, kMemTempJobAlloc);
    context = ParticleKernelContext();
}

// Runs once per job: cameraVelocity is rotated into view space in place, so a second call would
// rotate it again. The context must have been allocated for this store's count and uses3DSize,
// because the copies and padding below write that many lanes.
void ParticleRenderJob::PrepareFrame(ParticleKernelContext& context)
{
    using namespace particle_geometry_job_detail;
    const ParticleBuffer& store = *particles;
    const size_t count = store.GetCount();
    cameraVelocity = RotateByView(worldToView, cameraVelocity);
    if (sortMode != kParticleSortNone && context.order != nullptr)
    {
        // A failed sort clears the order, so half-sorted records are never taken for a valid one.
        if (!SortParticles(sortMode, systemToView, store, const_cast<ParticleSortRecord*>(context.order)))
            context.order = nullptr;
    }
    else
        context.order = nullptr;

    // Render-time colours and sizes; lanes past the count repeat the last.
    UInt32* colors = const_cast<UInt32*>(context.colors);
    float* sizes[3] = {const_cast<float*>(context.sizes[0]), const_cast<float*>(context.sizes[1]),
                       const_cast<float*>(context.sizes[2])};
    if (modules != nullptr)
    {
        ParticleSystem::EvaluateRenderColors(*modules, store, colors, count);
        ParticleSystem::EvaluateRenderSizes(*modules, store, sizes, count);
    }
    else
    {
        std::memcpy(colors, store.color.data(), count * sizeof(UInt32));
        for (int axis = 0; axis < (store.uses3DSize ? 3 : 1); ++axis)
            std::memcpy(sizes[axis], store.size[axis].data(), count * sizeof(float));
    }
    // For 5 particles, lanes 5, 6 and 7 copy lane 4, so loops running four wide read defined
    // values. This must follow the evaluation above, which covers only the first count lanes.
    for (size_t i = count; i < Padded(count) && count != 0; ++i)
    {
        colors[i] = colors[count - 1];
        for (int axis = 0; axis < (store.uses3DSize ? 3 : 1); ++axis)
            sizes[axis][i] = sizes[axis][count - 1];
    }

    // Both tile counts are unpacked from the flags and must be at least 1, as they become
    // divisors. A 4 by 2 sheet gives 8 frames and tile sizes of 0.25 and 0.5.
    const float tilesX = float(renderFlags & kParticleRenderTilesXMask);
    const float tilesY = float((renderFlags >> kParticleRenderTilesYShift) & kParticleRenderTilesXMask);
    sheetFrameCount = tilesX * tilesY;
    invTilesX = 1.0f / tilesX;
    invTilesY = 1.0f / tilesY;

    // Plane axes in view space from the view rotation's columns.
    const Vector3f c0(worldToView.Get(0, 0), worldToView.Get(1, 0), worldToView.Get(2, 0));
    // Each column is a world axis as seen in view space; c1, for instance, is world up.
    const Vector3f c1(worldToView.Get(0, 1), worldToView.Get(1, 1), worldToView.Get(2, 1));
    const Vector3f c2(worldToView.Get(0, 2), worldToView.Get(1, 2), worldToView.Get(2, 2));
    if (renderMode == kParticleRenderVerticalBillboard)
    {
        rightAxis = RotateByView(worldToView, UnitOrZero(Vector3f(c2.z, 0, -c2.x)));
        // World up as the quad's up axis keeps vertical billboards upright however the camera is
        // pitched.
        upAxis = c1;
    }
    else
    {
        // World -X and +Z span the ground plane, which lays horizontal billboards flat. The
        // remaining modes receive the same axes.
        rightAxis = -c0;
        upAxis = c2;
    }

    // The sheet module's UV mask and flips.
    renderFlags &= ~(0x7Fu << kParticleRenderUVMaskShift);
    if (modules != nullptr)
    {
        const UVModule& uv = modules->uv;
        const UInt32 mask = UInt32(uv.uvChannelMask) & 31u;
        renderFlags |= mask << kParticleRenderUVMaskShift;
        flipU = uv.flipU;
        flipV = uv.flipV;
        if (mask != 0 && uv.GetEnabled() && (uv.flipU > 0.0f || uv.flipV > 0.0f))
            renderFlags |= kParticleRenderRandomFlip;
        // The flag is raised only after the array has been filled, so the frames are not announced
        // before they can be read.
        if (uv.GetEnabled() && context.sheetFrames != nullptr && count != 0)
        {
            uv.ComputeSheetPositions(store, const_cast<float*>(context.sheetFrames));
            renderFlags |= kParticleRenderSheetFrames;
        }
    }

    // Normals: a front part and a corner part weighted by the direction.
    Vector3f front(0, 0, 1);
    if (renderMode == kParticleRenderHorizontalBillboard || renderMode == kParticleRenderVerticalBillboard)
        front = RotateByView(worldToView, UnitOrZero(Cross(rightAxis, upAxis)));
    // normalDirection 0 leaves only the corner part and 1 only the front part. At 0.5 the front
    // weighs 0.707, and a billboard's corner scale is 0.707 * 0.707 = 0.5.
    const float angle = normalDirection * 1.5707964f;
    normalFront = RotateByView(viewToWorld, front * std::sin(angle));
    // The cosine of a quarter turn comes out as 4e-8 in float, not 0: flat
    // normals then skip the corner part instead of adding nothing to them.
    float corner = std::cos(angle);
    if (std::fabs(corner) < 1e-6f)
        corner = 0.0f;
    normalCornerScale = corner * (renderMode == kParticleRenderBillboard ? 0.70710677f : 1.0f);
}

ParticleGeometryBatch AllocateParticleGeometryBatch(int count)
{
    // The item bytes are rounded up to 16 so that the jobs behind them start aligned: 120 bytes of
    // items would put the first job at byte 128.
    const size_t itemsBytes = (sizeof(GfxDynamicGeometryItem) * size_t(count) + 15) & ~size_t(15);
    UInt8* block = static_cast<UInt8*>(
        AllocateWithLabel(itemsBytes + sizeof(ParticleRenderJob) * size_t(count), 16, kMemTempJobAlloc));
    ParticleGeometryBatch batch;
    if (block == nullptr)
    {
        // Out of memory (reported by the allocator): a batch of nothing.
        batch.items = nullptr;
        batch.jobs = nullptr;
        batch.count = 0;
        return batch;
    }
    batch.items = reinterpret_cast<GfxDynamicGeometryItem*>(block);
    batch.jobs = reinterpret_cast<ParticleRenderJob*>(block + itemsBytes);
    batch.count = count;
    for (int i = 0; i < count; ++i)
    {
        new (&batch.jobs[i]) ParticleRenderJob();
        GfxDynamicGeometryItem& item = batch.items[i];
        item = GfxDynamicGeometryItem{nullptr, nullptr, 0, 0, 0, 0};
        // A job callback gets only the items pointer and an index, so each item stores the
        // distance in bytes to its own job. Items must therefore stay where they are in the block.
        item.reserved = SInt32(reinterpret_cast<UInt8*>(&batch.jobs[i]) - reinterpret_cast<UInt8*>(&item));
    }
    return batch;
}

// Takes batch.items, the start of the block, and frees the jobs with it. No destructors run, so
// the jobs must have dropped their references before this.
void FreeParticleGeometryBatch(void* items)
{
    FreeWithLabel(items, kMemTempJobAlloc);
}

// Quad 1 gets indices 4, 5, 6 and 4, 6, 7: two triangles sharing a diagonal. A 16-bit index
// reaches at most 16384 quads (98304 indices), beyond which the base wraps to 0. Indices left over
// after the last whole six stay unwritten.
void WriteParticleQuadIndices(UInt16* indices, int indexCount)
{
    if (indices == nullptr)
        return;
    const int quads = indexCount / 6;
    for (int k = 0; k < quads; ++k)
    {
        const UInt16 b = UInt16(4 * k);
        UInt16* q = indices + 6 * k;
        q[0] = b;
        q[1] = UInt16(b + 1);
        q[2] = UInt16(b + 2);
        q[3] = b;
        q[4] = UInt16(b + 2);
        q[5] = UInt16(b + 3);
    }
}

// Tests a sphere around each quad and packs the survivors to the front in their old order. A unit
// quad has radius 0.707, so with its centre 0.5 behind a plane it stays, and at 0.8 it goes. The
// planes must face inward and share the vertices' space.
size_t CullParticleQuadsToView(ParticleVertex* vertices, size_t quads, const Plane planes[6])
{
    size_t kept = 0;
    for (size_t q = 0; q < quads; ++q)
    {
        const ParticleVertex* corners = vertices + 4 * q;
        Vector3f centre(0, 0, 0);
        for (int c = 0; c < 4; ++c)
            centre += Vector3f(corners[c].position[0], corners[c].position[1], corners[c].position[2]);
        centre *= 0.25f;
        float radiusSq = 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            const Vector3f d =
                Vector3f(corners[c].position[0], corners[c].position[1], corners[c].position[2]) - centre;
            radiusSq = std::max(radiusSq, Dot(d, d));
        }
        const float radius = std::sqrt(radiusSq);
        bool inside = true;
        // A NaN distance fails no test: such a quad is kept as it was.
        for (int p = 0; p < 6 && inside; ++p)
            inside = !(planes[p].GetDistanceToPoint(centre) < -radius);
        if (!inside)
            continue;
        // kept never exceeds q, so the copy lands only on quads already examined, and skipping
        // equal slots avoids copying a quad onto itself.
        if (kept != q)
            std::memcpy(vertices + 4 * kept, corners, 4 * sizeof(ParticleVertex));
        ++kept;
    }
    // The freed tail is zeroed, so drawing the full index range still shows no stale copies.
    std::memset(vertices + 4 * kept, 0, 4 * (quads - kept) * sizeof(ParticleVertex));
    return kept;
}

void ParticleGeometryJob(void* itemsPointer, unsigned index)
{
    using namespace particle_geometry_job_detail;
    GfxDynamicGeometryItem& item = static_cast<GfxDynamicGeometryItem*>(itemsPointer)[index];
    ParticleRenderJob& job = *reinterpret_cast<ParticleRenderJob*>(reinterpret_cast<UInt8*>(&item) + item.reserved);
    // An item without particles holds no store reference, so it returns before the releases below.
    // If it also has no vertex data, it only fills the quad indices.
    if (job.particles == nullptr)
    {
        if (item.vertexData == nullptr)
            WriteParticleQuadIndices(static_cast<UInt16*>(item.indexData), item.indexCount);
        return;
    }
    ParticleBuffer& store = *job.particles;
    const size_t count = store.GetCount();
    if (item.vertexData != nullptr && count != 0 && IsBillboardMode(job.renderMode))
    {
        const size_t vertexBytes = size_t(item.vertexCount) * size_t(item.vertexStride);
        const SInt32 expectedStride = job.customStreams ? SInt32(job.vertexStride) : SInt32(sizeof(ParticleVertex));
        bool written = false;
        // Room is checked for the padded count because the kernel works on whole groups of four: 5
        // particles need 8 quads, or 32 vertices.
        if (item.vertexStride == expectedStride && Padded(count) * 4 <= size_t(item.vertexCount))
        {
            ParticleKernelContext context;
            // Without the kernel's scratch (out of memory, reported) the
            // quads are collapsed below.
            const bool sheetFrames = job.modules != nullptr && job.modules->uv.GetEnabled();
            if (AllocateKernelContext(context, count, store.uses3DSize != 0, sheetFrames,
                                      job.sortMode != kParticleSortNone))
            {
                job.PrepareFrame(context);
                written = WriteBillboardGeometry(item.vertexData, job, store, context);
                // Quads off the view would only cost the rasterizer. The
                // padding lanes repeat the last particle: kept among the
                // drawn quads they would draw it again.
                if (written && job.cullToView && !job.customStreams && job.renderMode != kParticleRenderStretch)
                {
                    ParticleVertex* quads = static_cast<ParticleVertex*>(item.vertexData);
                    // Culling sees only the real particles, so kept excludes the padding. The
                    // result must be stored before drawnQuads is released at the end.
                    const size_t kept = CullParticleQuadsToView(quads, count, job.viewPlanes);
                    std::memset(quads + 4 * count, 0, 4 * (Padded(count) - count) * sizeof(ParticleVertex));
                    if (job.drawnQuads != nullptr)
                        job.drawnQuads->quads = SInt32(kept);
                }
                ReleaseKernelContext(context);
            }
        }
        // A layout the job does not know: collapsed quads draw nothing.
        if (!written)
        {
            // The whole vertex range is cleared, since the buffer's earlier contents are not known
            // to be drawable.
            std::memset(item.vertexData, 0, vertexBytes);
            if (job.drawnQuads != nullptr)
                job.drawnQuads->quads = 0;
        }
    }
    else if (item.vertexData != nullptr && count != 0 && job.renderMode == kParticleRenderMesh)
    {
        bool written = false;
        if (item.vertexStride == SInt32(job.vertexStride))
        {
            ParticleKernelContext context;
            const bool sheetFrames = job.modules != nullptr && job.modules->uv.GetEnabled();
            if (AllocateKernelContext(context, count, store.uses3DSize != 0, sheetFrames,
                                      job.sortMode != kParticleSortNone))
            {
                job.PrepareFrame(context);
                ParticleSystemRenderer::WriteMeshParticles(
                    job.meshBatches, job, store, context, item.vertexData, static_cast<UInt16*>(item.indexData),
                    size_t(std::max(item.vertexCount, 0)), size_t(std::max(item.indexCount, 0)));
                ReleaseKernelContext(context);
                written = true;
            }
        }
        // Nothing written: degenerate triangles draw nothing.
        if (!written)
        {
            std::memset(item.vertexData, 0, size_t(item.vertexCount) * size_t(item.vertexStride));
            if (item.indexData != nullptr)
                std::memset(item.indexData, 0, size_t(item.indexCount) * sizeof(UInt16));
        }
    }
    // Reached on success and failure alike, so each job with particles drops its references once.
    // The store goes last, through the local reference: this may be its final owner, and the
    // modules it owns are freed with it, so nothing may read either afterwards.
    job.meshBatches.ReleaseMeshes();
    ThreadSharedObject::Release(job.drawnQuads);
    job.drawnQuads = nullptr;
    job.particles = nullptr;
    job.modules = nullptr;
    ReleaseParticleBuffer(&store);
}
