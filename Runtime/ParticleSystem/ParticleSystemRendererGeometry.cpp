// The particle renderer's part in a frame: the per-camera preparation of the
// geometry jobs, the render node and its draw callbacks.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ParticleSystem/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/ParticleTrailGeometry.h"
#include "Runtime/Renderers/DynamicGeometryFlatten.h"
#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace particle_renderer_geometry_detail
{
// Gives back the snapshots of the node's slots from the first one on and
// keeps the slots before it.
void DropMaterialsFrom(RenderNode& node, int first)
{
    // The loop runs up to the old count, so the count may drop only after it. Once lowered, the
    // released slots lie outside the node's list.
    for (int m = first; m < node.materialCount; ++m)
        ThreadSharedObject::Release(node.materials[m].sharedMaterialData, kMemMaterial);
    node.materialCount = first;
}

// Works for strides that are not powers of two: value 100 with stride 24 gives (100 + 23) / 24 =
// 5, then 5 * 24 = 120. A stride of 0 returns the value as it is, which also avoids dividing by
// zero.
SInt32 AlignUp(SInt32 value, SInt32 stride)
{
    return stride > 0 ? (value + stride - 1) / stride * stride : value;
}

// A range test that relies on the four billboard modes being the consecutive values 0 to 3. Mesh
// (4) and none (5) fall outside, so a new mode inserted between them would change the answer.
bool IsBillboardMode(int mode)
{
    return mode >= kParticleRenderBillboard && mode <= kParticleRenderVerticalBillboard;
}

// The device publishes the jobs' fence; the manager waits on it before the
// systems change their stores.
void KeepGeometryJobFence(JobFence& fence)
{
    // Slot 0 belongs to the particle geometry and slot 1 to the trails. The two are submitted one
    // after the other for the same camera, so sharing a slot would lose the first fence. Without a
    // manager the fence is not kept.
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->geometryJobFence[0] = fence;
}

void KeepTrailJobFence(JobFence& fence)
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->geometryJobFence[1] = fence;
}

// The trail vertex: position, colour, one texture coordinate.
constexpr UInt32 kTrailVertexChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);

// Three floats take bytes 0 to 11, the colour bytes 12 to 15 and two floats bytes 16 to 23, which
// makes the 24-byte vertex. The layout has to agree with LineVertex, whose size is the stride of
// the draw, and with the channels named in kTrailVertexChannels.
VertexChannelsLayout TrailVertexLayout()
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, UInt8(kVertexFormatFloat), 3};
    layout.channels[kShaderChannelColor] = {0, 12, UInt8(kVertexFormatColor), 4};
    layout.channels[kShaderChannelTexCoord0] = {0, 16, UInt8(kVertexFormatFloat), 2};
    return layout;
}

// A limit that overflowed: no minimum, or no maximum (-1).
float FiniteOr(float value, float replacement)
{
    // Catches NaN as well as both infinities: with a near plane of 0, a size of 0 gives 0 / 0 and
    // any other size a division by zero.
    return std::isfinite(value) ? value : replacement;
}

// The cast is unchecked, so it holds just for renderers of the particle system type. Both flatten
// functions pass it together with that type constant.
ParticleSystemRenderer* DrawableOf(BaseRenderer& base)
{
    return static_cast<ParticleSystemRenderer*>(&base);
}

// What the last preparation left for the renderer's draws, given back.
void ForgetLastGeometry(ParticleRenderData& data)
{
    // This gives back the renderer's own reference. A render node made from the last preparation
    // retained the record for itself and can still read its count.
    ThreadSharedObject::Release(data.drawnQuads);
    data.drawnQuads = nullptr;
    data.particleCount = 0;
    // The draw callbacks skip data without a chunk or with a zero count, so a node filled from
    // this state draws nothing. The offsets and mesh batches may stay stale because those tests
    // come before their use.
    data.geometryChunk = DynamicVBOHandle();
    data.trailChunk = DynamicVBOHandle();
    data.trailVertexCount = 0;
}

// The quads of a billboard node to draw: those its job kept in view.
SInt32 DrawnQuads(const ParticleRenderData& data)
{
    // No record means that no job counted the quads it kept, so the whole particle count is drawn.
    if (data.drawnQuads == nullptr)
        return data.particleCount;
    // The count comes from the job through shared memory. The clamp keeps the draw inside the
    // vertices reserved for this renderer, whatever the record holds.
    return std::clamp(data.drawnQuads->quads, SInt32(0), data.particleCount);
}
} // namespace particle_renderer_geometry_detail

// Derives the part of the record that depends on the view, the transform and the screen size
// limits. It needs no camera: the view matrix alone is enough, and then the size limits are
// switched off.
void ParticleSystemRenderer::SetupRenderJob(ParticleSystemRenderer& renderer, ParticleSystem& system, Camera* camera,
                                            const Matrix4x4f& viewMatrix, ParticleRenderJob& job, float viewportWidth)
{
    using namespace particle_renderer_geometry_detail;
    const ParticleSystemState& state = system.GetState();
    const bool worldSpace = system.GetSettings().moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    // Particles simulated in world space are stored in world coordinates already. Applying the
    // system's matrix to them would move them twice.
    job.systemToWorld = worldSpace ? Matrix4x4f::identity : state.simulationToWorld;
    job.systemRotation = Matrix3x3f::identity;
    // The rotation is read from the transform and not from systemToWorld, so it is also present
    // for world-space simulation, where that matrix is the identity.
    if (Transform* transform = system.GetGameObject().GetTransform())
        QuaternionToMatrix(transform->GetRotation(), job.systemRotation);
    job.worldToView = viewMatrix;
    job.viewToWorld = Matrix4x4f::identity;
    // The affine inverse is valid for a plain view matrix. A projection must not be folded into
    // the matrix passed in.
    viewMatrix.InvertAffine(job.viewToWorld);
    MultiplyMatrices4x4(viewMatrix, job.systemToWorld, job.systemToView);
    // The third row of systemToView: its dot product with (x, y, z, 1) gives a particle's depth in
    // view space without transforming the whole position.
    job.viewDepthRow = Vector4f(job.systemToView.Get(2, 0), job.systemToView.Get(2, 1), job.systemToView.Get(2, 2),
                                job.systemToView.Get(2, 3));

    // All four limits start at zero and the branches below fill the pair that fits the projection.
    // The other pair stays zero in a perspective or orthographic view.
    job.minSizePerDepth = job.maxSizePerDepth = job.minSizeOrtho = job.maxSizeOrtho = 0.0f;
    // Drawn for a view matrix alone (no camera), no on-screen limit applies.
    if (camera == nullptr)
        job.maxSizeOrtho = -1.0f;
    else if (camera->GetOrthographic())
    {
        // An orthographic view shows a particle at the same size at any depth, so the limit is a
        // plain share of the viewport width. With a maximum of 0.5 and a width of 10, that is 5
        // world units.
        job.minSizeOrtho = FiniteOr(renderer.m_MinParticleSize * viewportWidth, 0.0f);
        job.maxSizeOrtho = FiniteOr(renderer.m_MaxParticleSize * viewportWidth, -1.0f);
    }
    else
    {
        // The visible width grows with depth, so the limit is stored per unit of depth. A maximum
        // of 0.5, a width of 0.8 and a near plane at 0.5 give 0.5 * -0.8 / 0.5 = -0.8. The minus
        // sign suits a view depth that is negative in front of the camera: at -10 the limit is 8,
        // half of the 16 units visible there.
        const float nearPlane = camera->GetNear();
        job.minSizePerDepth = FiniteOr(renderer.m_MinParticleSize * -viewportWidth / nearPlane, 0.0f);
        job.maxSizePerDepth = FiniteOr(renderer.m_MaxParticleSize * -viewportWidth / nearPlane, -1.0f);
    }
    job.cameraVelocity = camera != nullptr ? camera->GetVelocity() : Vector3f(0, 0, 0);
    job.systemScale = state.emitterScale;

    const UVModule& uv = system.GetModules().uv;
    // A disabled UV module counts as a sheet of one by one tile, so the packed counts are not left
    // at zero. The Y count is masked to the same width as X before it is shifted; higher bits of
    // either count are lost.
    UInt32 tiles = 1u | (1u << kParticleRenderTilesYShift);
    if (uv.GetEnabled())
        tiles = (UInt32(uv.tilesX) & kParticleRenderTilesXMask) |
                ((UInt32(uv.tilesY) & kParticleRenderTilesXMask) << kParticleRenderTilesYShift);
    // The tile counts own the low 24 bits. The top 8 bits keep what the record held before.
    job.renderFlags = (job.renderFlags & 0xFF000000u) | tiles;
}

namespace particle_renderer_geometry_detail
{
// The world width of the camera's viewport at its near plane (0 without a
// camera): the scale of the renderer's on-screen size limits.
float ViewportWidthAtNear(Camera* camera)
{
    // SetupRenderJob does not use the width when there is no camera, so the 0 never turns into a
    // limit.
    if (camera == nullptr)
        return 0.0f;
    const Rectf rect = camera->GetPixelRect();
    const float d = camera->GetNear();
    // Both points lie on the same edge of the pixel rectangle and at the near plane's depth, so
    // their distance is the viewport's width in world units, for perspective and orthographic
    // cameras alike.
    const Vector3f a = camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, d));
    const Vector3f b = camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, d));
    return Magnitude(b - a);
}

// The callers cast to ParticleSystemRenderer on the strength of this test. Null entries in the
// list are accepted and skipped.
bool IsParticleRenderer(const BaseRenderer* renderer)
{
    return renderer != nullptr && renderer->GetRendererType() == kRendererTypeParticleSystem;
}
} // namespace particle_renderer_geometry_detail

// What one camera's preparation collects: the batch of job records and
// descriptors, the renderers that got a job and those with trails, and the
// chunk's running sizes.
struct ParticleSystemRenderer::CameraPreparation
{
    // The batch has one place more than there are renderers, for the shared quad indices that
    // SubmitGeometryJobs appends.
    ParticleGeometryBatch batch;
    // Both lists lie in one temporary block owned by PrepareForCamera, with trailed pointing at
    // its second half. Only listed may be passed to the free call.
    ParticleSystemRenderer** listed = nullptr;
    ParticleSystemRenderer** trailed = nullptr;
    // jobs and listedCount rise together while renderers are placed. They part when the shared
    // quad item is added, which belongs to no renderer.
    int jobs = 0, listedCount = 0, maxQuads = 0, trailedCount = 0;
    // vertexBytes is the end of the vertices placed so far, in bytes, while meshIndices counts
    // indices and has to be multiplied by their size to become an offset.
    SInt32 vertexBytes = 0, meshIndices = 0;
};

// Expects UpdateVertexLayout to have run and particleCount to be set, since the layout is copied
// from the renderer and the quad record starts at that count. PlaceMeshJob in turn reads the
// finished record, for the sort and the worldSpace flag.
void ParticleSystemRenderer::FillJobRecord(ParticleSystemRenderer& renderer, ParticleSystem& system, Camera* camera,
                                           const Matrix4x4f& view, float viewportWidth, ParticleRenderJob& job)
{
    ParticleRenderData& data = renderer.m_RenderData;
    const bool meshMode = renderer.m_RenderMode == kParticleRenderMesh;
    job.particles = &system.GetParticles();
    // The job may run after this function returns, so it holds its own reference to the particle
    // store. If the renderer ends up without a job, PlaceMeshJob gives the reference back.
    job.particles->AddReference();
    // Just a pointer, with no reference taken: the modules have to outlive the job.
    job.modules = &system.GetModules();
    SetupRenderJob(renderer, system, camera, view, job, viewportWidth);
    job.renderMode = renderer.m_RenderMode;
    job.sortMode = renderer.m_SortMode;
    job.renderAlignment = renderer.m_RenderAlignment;
    const ShapeModule& shape = system.GetModules().shape;
    // A shape that aligns particles to their direction overrides the renderer's own alignment for
    // this job. The renderer's setting itself is left unchanged.
    if (shape.GetEnabled() && shape.alignToDirection)
        job.renderAlignment = kParticleAlignLocal;
    job.pivot = renderer.m_Pivot;
    job.normalDirection = renderer.m_NormalDirection;
    job.cameraVelocityScale = renderer.m_CameraVelocityScale;
    job.velocityScale = renderer.m_VelocityScale;
    job.lengthScale = renderer.m_LengthScale;
    job.customStreams = renderer.m_UseCustomVertexStreams;
    job.packedStreamBytes = renderer.m_PackedStreamBytes;
    job.vertexStride = renderer.m_VertexStride;
    // The size is that of the job's array, so that array must not grow beyond the renderer's list
    // of 39 ids and an end marker.
    std::memcpy(job.streams, renderer.m_ActiveVertexStreams, sizeof(job.streams));

    // Off-view quads are left out only where nothing else draws them:
    // a shadow caster's quads also serve the light.
    job.cullToView = camera != nullptr && renderer.GetShadowCastingMode() == 0;
    if (job.cullToView)
    {
        Matrix4x4f worldToClip;
        // The view is applied first and the projection second. The product starts from world
        // space, so the extracted planes are world-space planes.
        MultiplyMatrices4x4(camera->GetProjectionMatrix(), view, worldToClip);
        ExtractProjectionPlanes(worldToClip, job.viewPlanes);
        // The job counts the quads it keeps; the record starts at all,
        // and without it (out of memory) all are drawn.
        if (!job.customStreams && renderer.m_RenderMode != kParticleRenderStretch && !meshMode)
        {
            // Custom streams, stretched billboards and meshes get no record even when the cull
            // flag is set. Their pointer stays null after ForgetLastGeometry, and the draw then
            // takes every quad.
            data.drawnQuads = new (std::nothrow) ParticleDrawnQuads(data.particleCount);
            if (data.drawnQuads != nullptr)
            {
                // The record now has two holders that let go at different times: the renderer,
                // through ForgetLastGeometry, and the job, for which this reference is taken.
                data.drawnQuads->Retain();
                job.drawnQuads = data.drawnQuads;
            }
        }
    }
    job.uvStreamCount = renderer.m_UVStreamCount;
    job.worldSpace = system.GetSettings().moveWithTransform == ParticleSystemSettings::kSimulationWorld;
}

// Plans the mesh batches and reserves their vertices and indices in the chunk. On false the caller
// does not advance the job count, so the same slot serves the next renderer.
bool ParticleSystemRenderer::PlaceMeshJob(ParticleSystemRenderer& renderer, ParticleSystem& system,
                                          CameraPreparation& prep)
{
    ParticleRenderData& data = renderer.m_RenderData;
    ParticleRenderJob& job = prep.batch.jobs[prep.jobs];
    // The filled job record goes in because, with several meshes, the batch cuts depend on the
    // order in which the job will write the particles.
    SetupMeshBatches(renderer, job.meshBatches, system, &job);
    const SInt32 meshVertices = job.meshBatches.GetTotalVertices();
    if (job.meshBatches.meshCount == 0 || meshVertices == 0)
    {
        // No usable mesh: no job, and the store reference goes back.
        job.meshBatches.ReleaseMeshes();
        // The release must come before the record is reset, which wipes the pointer. The reset
        // itself matters because the slot is used again, by the next renderer or by the shared
        // quad indices.
        ReleaseParticleBuffer(job.particles);
        job = ParticleRenderJob();
        // With a zero count DrawMeshes skips the renderer. Its trails do not depend on this count
        // and can still be drawn.
        data.particleCount = 0;
        return false;
    }
    // The draw needs just the batch cuts. The mesh references belong to the job, so they are
    // cleared from this copy, which may outlive them.
    data.meshBatches = job.meshBatches;
    for (ParticleMeshBatches::MeshEntry& mesh : data.meshBatches.meshes)
        mesh = ParticleMeshBatches::MeshEntry();
    data.meshCount = job.meshBatches.meshCount;
    // Mesh vertices of a locally simulated system stay in its space and are moved by this matrix
    // at draw time.
    data.meshWorldMatrix = job.worldSpace ? Matrix4x4f::identity : system.GetState().simulationToWorld;
    // Mesh indices are packed one renderer after another. If the first renderer uses 36 indices,
    // the second starts at 36 * 2 = 72 bytes.
    data.indexByteOffset = prep.meshIndices * SInt32(sizeof(UInt16));
    GfxDynamicGeometryItem& item = prep.batch.items[prep.jobs];
    item.vertexCount = meshVertices;
    item.indexCount = job.meshBatches.GetTotalIndices();
    item.vertexStride = data.vertexStride;
    // Counted from the aligned offset, so the padding is included. After an end of 100 bytes and
    // with a stride of 24, the offset is 120, and 10 vertices move the end to 360.
    prep.vertexBytes = data.vertexByteOffset + meshVertices * data.vertexStride;
    prep.meshIndices += item.indexCount;
    return true;
}

void ParticleSystemRenderer::PlaceBillboardJob(ParticleSystemRenderer& renderer, size_t particles,
                                               CameraPreparation& prep)
{
    ParticleRenderData& data = renderer.m_RenderData;
    // The room is rounded up to a multiple of four quads: 5 particles reserve 8 quads, or 32
    // vertices. The particle count stays at 5, so the spare quads are not drawn.
    const int quads = int((particles + 3) & ~size_t(3));
    // The largest count is kept and not the sum, because all billboard renderers draw from the
    // same index range.
    prep.maxQuads = std::max(prep.maxQuads, quads);
    GfxDynamicGeometryItem& item = prep.batch.items[prep.jobs];
    item.vertexCount = 4 * quads;
    item.indexCount = 0;
    item.vertexStride = data.vertexStride;
    prep.vertexBytes = data.vertexByteOffset + 4 * quads * data.vertexStride;
}

// Decides whether a renderer takes part in this camera's preparation and assigns its place in the
// chunk. The order of the renderers sets the order of their vertices.
void ParticleSystemRenderer::PrepareRenderer(ParticleSystemRenderer& renderer, Camera* camera, const Matrix4x4f& view,
                                             float viewportWidth, CameraPreparation& prep)
{
    using namespace particle_renderer_geometry_detail;
    ParticleRenderData& data = renderer.m_RenderData;
    ParticleSystem* system = renderer.GetSystem();
    size_t particles = 0;
    if (system != nullptr)
    {
        // The sync has to come before the particle count and the stores are read, since the
        // system's jobs may still be changing them.
        system->SyncJobs(false);
        particles = system->GetParticleCount();
    }
    // Done before any early return, so a renderer that lost its system or its particles does not
    // go on drawing the previous preparation's geometry.
    ForgetLastGeometry(data);
    data.particleCount = SInt32(particles);
    if (particles == 0)
        return;
    // May change the stride, the format and the stream list, so it has to precede both the copies
    // below and FillJobRecord.
    renderer.UpdateVertexLayout();
    data.vertexStride = renderer.m_VertexStride;
    data.vertexFormat = renderer.m_VertexFormat;
    data.meshCount = 0;
    const Vector3f& scale = system->GetState().emitterScale;
    // One or three negative axes mirror the system; two amount to a rotation. A scale of (-1, 1,
    // 1) gives 1 % 2 = 1 and true, (-1, -1, 1) gives 2 % 2 = 0 and false.
    data.oddNegativeScale = ((scale.x < 0.0f) + (scale.y < 0.0f) + (scale.z < 0.0f)) % 2 == 1;
    data.meshBatches = ParticleMeshBatches();
    const TrailModule& trail = system->GetModules().trail;
    // Trails are noted before the render mode is tested, so a renderer whose mode draws no
    // particles still gets its trails.
    if (trail.GetEnabled() && trail.estimatedVertexCount != 0 && system->GetParticles().hasTrails)
        prep.trailed[prep.trailedCount++] = &renderer;
    const bool meshMode = renderer.m_RenderMode == kParticleRenderMesh;
    if (!IsBillboardMode(renderer.m_RenderMode) && !meshMode)
        return;

    // The slot is provisional until the job count rises at the end of this function.
    FillJobRecord(renderer, *system, camera, view, viewportWidth, prep.batch.jobs[prep.jobs]);
    // Starts the renderer on a whole multiple of its own stride, since renderers with different
    // strides share the chunk. Both placement functions compute the new end from this offset, so
    // it has to be set before them.
    data.vertexByteOffset = AlignUp(prep.vertexBytes, data.vertexStride);
    if (meshMode)
    {
        if (!PlaceMeshJob(renderer, *system, prep))
            return;
    }
    else
        PlaceBillboardJob(renderer, particles, prep);
    // Reached once a place is certain. From here on the renderer receives the chunk handle in
    // SubmitGeometryJobs.
    prep.listed[prep.listedCount++] = &renderer;
    ++prep.jobs;
}

void ParticleSystemRenderer::SubmitGeometryJobs(CameraPreparation& prep)
{
    using namespace particle_renderer_geometry_detail;
    // Billboards draw from the shared quad indices, which follow the mesh
    // indices in the chunk.
    for (int i = 0; i < prep.listedCount; ++i)
        if (prep.listed[i]->m_RenderMode != kParticleRenderMesh)
            prep.listed[i]->m_RenderData.indexByteOffset = prep.meshIndices * SInt32(sizeof(UInt16));
    // One extra item without vertices carries the quad indices, six to a quad: a largest count of
    // 8 gives 48 indices. It has to be the last item, because the billboards' index offset was set
    // to the end of all mesh indices. Above the shared limit the range stops growing, and
    // DrawBillboards reuses it in several ranges.
    if (prep.maxQuads != 0)
    {
        GfxDynamicGeometryItem& item = prep.batch.items[prep.jobs];
        item.vertexCount = 0;
        item.indexCount = std::min(prep.maxQuads, kParticleMaxSharedQuads) * 6;
        item.vertexStride = 1;
        ++prep.jobs;
    }
    // Nothing was placed, so no device call will free the batch and it has to be freed here.
    if (prep.jobs == 0)
        FreeParticleGeometryBatch(prep.batch.items);
    else if (!IsGfxDeviceActive())
    {
        // Nowhere to write: the jobs only let go of their stores.
        for (int j = 0; j < prep.jobs; ++j)
            ParticleGeometryJob(prep.batch.items, unsigned(j));
        FreeParticleGeometryBatch(prep.batch.items);
    }
    else
    {
        GfxDevice& device = GetGfxDevice();
        DynamicVBOHandle chunk;
        // The batch passes to the device together with the function that frees it, so it must not
        // be touched or freed here afterwards. The functions travel as untyped pointers, so the
        // compiler cannot check their signatures against the device's calls.
        device.WriteDynamicGeometryAsync(
            reinterpret_cast<void*>(&ParticleGeometryJob), reinterpret_cast<void*>(&FreeParticleGeometryBatch),
            reinterpret_cast<void*>(&KeepGeometryJobFence), prep.batch.items, prep.jobs, kPrimitiveTriangles, &chunk);
        // The renderers share one chunk and differ by their byte offsets within it.
        for (int i = 0; i < prep.listedCount; ++i)
            prep.listed[i]->m_RenderData.geometryChunk = chunk;
        // Inserted after the write has been handed over; an earlier fence would not cover it.
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->geometryFence[0] = device.InsertCPUFence();
    }
}

void ParticleSystemRenderer::PrepareForCamera(BaseRenderer* const* renderers, int count, Camera* camera,
                                              const Matrix4x4f* worldToCamera)
{
    using namespace particle_renderer_geometry_detail;
    if (count <= 0)
        return;
    // A matrix passed in wins over the camera's own, while the size limits and culling still use
    // the camera. With neither, the view is the identity.
    Matrix4x4f view = Matrix4x4f::identity;
    if (worldToCamera != nullptr)
        view = *worldToCamera;
    else if (camera != nullptr)
        view = camera->GetWorldToCameraMatrix();
    const float viewportWidth = ViewportWidthAtNear(camera);

    CameraPreparation prep;
    prep.batch = AllocateParticleGeometryBatch(count + 1);
    // Two arrays of count pointers in one block. A renderer enters either array at most once per
    // entry in the list, so neither half can overflow.
    prep.listed = static_cast<ParticleSystemRenderer**>(
        AllocateWithLabel(sizeof(ParticleSystemRenderer*) * size_t(count) * 2, 16, kMemTempAlloc));
    if (prep.batch.items == nullptr || prep.listed == nullptr)
    {
        // Out of memory (reported by the allocator): no particle geometry
        // this time, and none of the last one is drawn again.
        if (prep.batch.items != nullptr)
            FreeParticleGeometryBatch(prep.batch.items);
        FreeWithLabel(prep.listed, kMemTempAlloc);
        for (int i = 0; i < count; ++i)
            if (IsParticleRenderer(renderers[i]))
                ForgetLastGeometry(static_cast<ParticleSystemRenderer&>(*renderers[i]).m_RenderData);
        return;
    }
    // Renderers with trails, in the second half of listed.
    prep.trailed = prep.listed + count;
    for (int i = 0; i < count; ++i)
        if (IsParticleRenderer(renderers[i]))
            PrepareRenderer(static_cast<ParticleSystemRenderer&>(*renderers[i]), camera, view, viewportWidth, prep);
    // Has to follow the whole loop: the start of the shared quad indices is known only when every
    // mesh renderer has added its own.
    SubmitGeometryJobs(prep);
    if (prep.trailedCount > 0)
        PrepareTrails(prep.trailed, prep.trailedCount, view);
    // Freed after PrepareTrails, which reads its renderer list from the second half of this block.
    FreeWithLabel(prep.listed, kMemTempAlloc);
}

void ParticleSystemRenderer::PrepareTrails(ParticleSystemRenderer* const* renderers, int count, const Matrix4x4f& view)
{
    using namespace particle_renderer_geometry_detail;
    ParticleTrailBatch batch = AllocateParticleTrailBatch(count);
    // Out of memory (reported by the allocator): no trails this time.
    if (batch.items == nullptr)
        return;
    Matrix4x4f viewToWorld = Matrix4x4f::identity;
    view.InvertAffine(viewToWorld);
    // A 64-bit sum, so the limit test below sees the true total and not a wrapped one.
    SInt64 vertices = 0;
    int jobs = 0;
    for (int i = 0; i < count; ++i)
    {
        ParticleSystemRenderer& renderer = *renderers[i];
        ParticleSystem* system = renderer.GetSystem();
        if (system == nullptr)
            continue;
        const TrailModule& trail = system->GetModules().trail;
        const ParticleSystemState& state = system->GetState();
        const bool worldSpace = system->GetSettings().moveWithTransform == ParticleSystemSettings::kSimulationWorld;
        // One strip of 24-byte vertices for every trail of the camera: a
        // renderer that would take it past what a draw can address waits.
        const SInt64 estimate = SInt64(trail.estimatedVertexCount);
        // The limit is 2147483647 / 24 = 89478485 vertices, which keeps the byte offsets within a
        // signed 32-bit value. A renderer that is passed over keeps the zero trail count set by
        // ForgetLastGeometry, and a smaller one later in the list may still fit.
        if (vertices + estimate > SInt64(0x7FFFFFFF) / SInt64(sizeof(LineVertex)))
            continue;
        ParticleTrailJob& job = batch.jobs[jobs];
        job.particles = &system->GetParticles();
        job.particles->AddReference();
        job.modules = &system->GetModules();
        // Conversion is needed when the trails live in world space but the particles do not. The
        // points are then in world space when the view is applied, so viewMatrix is the view
        // alone; otherwise it includes the system's matrix.
        job.toWorld = trail.worldSpace && !worldSpace;
        const Matrix4x4f systemToWorld = worldSpace ? Matrix4x4f::identity : state.simulationToWorld;
        if (job.toWorld)
            job.viewMatrix = view;
        else
            MultiplyMatrices4x4(view, systemToWorld, job.viewMatrix);
        job.viewToWorld = viewToWorld;
        job.systemToWorld = state.simulationToWorld;
        job.systemScale = state.emitterScale;
        job.sizeAffectsWidth = trail.sizeAffectsWidth;
        job.inheritParticleColor = trail.inheritParticleColor;
        job.meshMode = renderer.m_RenderMode == kParticleRenderMesh;
        GfxDynamicGeometryItem& item = batch.items[jobs];
        // The estimate is both the room reserved and the number of vertices drawn. Unlike the
        // billboard quads, no smaller count comes back from the job.
        item.vertexCount = SInt32(estimate);
        item.indexCount = 0;
        item.vertexStride = SInt32(sizeof(LineVertex));
        ParticleRenderData& data = renderer.m_RenderData;
        // Taken before the running total is raised: after a first renderer with 100 vertices, the
        // second starts at 100 * 24 = 2400 bytes.
        data.trailVertexByteOffset = SInt32(vertices * SInt64(sizeof(LineVertex)));
        data.trailVertexCount = SInt32(estimate);
        vertices += estimate;
        ++jobs;
    }
    if (jobs == 0)
    {
        FreeParticleTrailBatch(batch.items);
        return;
    }
    if (!IsGfxDeviceActive())
    {
        // The jobs run on the spot so that they give back the particle references taken above.
        for (int j = 0; j < jobs; ++j)
            ParticleTrailGeometryJob(batch.items, unsigned(j));
        FreeParticleTrailBatch(batch.items);
        // The counts were set while the jobs were built. No chunk exists for them, so they go back
        // to zero and DrawTrails skips these renderers.
        for (int i = 0; i < count; ++i)
            renderers[i]->m_RenderData.trailVertexCount = 0;
        return;
    }
    GfxDevice& device = GetGfxDevice();
    DynamicVBOHandle chunk;
    device.WriteDynamicGeometryAsync(
        reinterpret_cast<void*>(&ParticleTrailGeometryJob), reinterpret_cast<void*>(&FreeParticleTrailBatch),
        reinterpret_cast<void*>(&KeepTrailJobFence), batch.items, jobs, kPrimitiveTriangleStrip, &chunk);
    // A zero count marks a renderer that was passed over above, so it gets no chunk.
    for (int i = 0; i < count; ++i)
        if (renderers[i]->m_RenderData.trailVertexCount != 0)
            renderers[i]->m_RenderData.trailChunk = chunk;
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->geometryFence[1] = device.InsertCPUFence();
}

// Gives the node its own copy of the last preparation, so that preparing the renderer for another
// camera does not change what this node draws.
bool ParticleSystemRenderer::FillRenderNode(RenderNode& node, RenderNodeScratch& scratch) const
{
    ParticleRenderNodeData* copy =
        static_cast<ParticleRenderNodeData*>(scratch.Allocate(sizeof(ParticleRenderNodeData)));
    if (copy == nullptr)
        return false;
    // The copy lives in scratch memory and its destructor is not run: the cleanup callback stays
    // null. Anything in it that needs releasing must be held by the node in some other way.
    new (copy) ParticleRenderNodeData{m_RenderData, SInt32(m_RenderMode)};
    node.customData = copy;
    node.sortDistanceBias = GetSortingFudge();
    // The node draws as many quads as the job kept, also after the
    // renderer's next preparation.
    if (m_RenderData.drawnQuads != nullptr)
    {
        m_RenderData.drawnQuads->Retain();
        // The copy above holds the same pointer without a reference of its own. This field carries
        // the reference that keeps it valid.
        node.sharedGeometry = m_RenderData.drawnQuads;
    }
    const bool meshMode = m_RenderMode == kParticleRenderMesh;
    // A mode that draws no particles also takes the billboard callbacks. They skip its particles
    // by mode but still draw its trails.
    node.drawCallback =
        meshMode ? &ParticleSystemRenderer::DrawMeshesSingle : &ParticleSystemRenderer::DrawBillboardsSingle;
    node.drawBatchCallback = meshMode ? &ParticleSystemRenderer::DrawMeshes : &ParticleSystemRenderer::DrawBillboards;
    node.cleanupCallback = nullptr;
    node.batchFlags[0] = 1;
    // DrawBillboards uses the first node's format for the whole batch, so nodes with different
    // stream layouts need different keys.
    node.batchKey = SInt32(m_VertexStreamsHash);
    // An empty trail slot draws nothing: drawn with the default material it
    // would only bind the error shader's program for no pixel.
    if (node.materials != nullptr && node.materialCount > 1 && GetMaterialID(1) == kInstanceIDNone)
    {
        particle_renderer_geometry_detail::DropMaterialsFrom(node, 1);
    }
    return true;
}

int ParticleSystemRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    const int index = FlattenCommonData(queue, request);
    // A negative index means that no node was added, and it goes to the caller unchanged. Using it
    // below would read outside the node array.
    if (index < 0)
        return index;
    FillRenderNode(queue.nodes[index], *request.scratch);
    return index;
}

void ParticleSystemRenderer::FlattenVisibleNodes(PrepareRenderNodesContext& context)
{
    FlattenRendererNodeRun<false>(context, kRendererTypeParticleSystem, &particle_renderer_geometry_detail::DrawableOf,
                                  [](ParticleSystemRenderer& renderer, RenderNode& node, RenderNodeScratch& scratch)
                                  { return renderer.FillRenderNode(node, scratch); });
}

// Does the same as FlattenVisibleNodes except for the template flag. Both end in FillRenderNode,
// so a change there reaches either path.
void ParticleSystemRenderer::FlattenVisibleNodesJob(PrepareRenderNodesContext& context)
{
    FlattenRendererNodeRun<true>(context, kRendererTypeParticleSystem, &particle_renderer_geometry_detail::DrawableOf,
                                 [](ParticleSystemRenderer& renderer, RenderNode& node, RenderNodeScratch& scratch)
                                 { return renderer.FillRenderNode(node, scratch); });
}

void ParticleSystemRenderer::DrawBillboards(const RenderNodeQueue& queue, const RenderNodeBatch& batch,
                                            const void* passData)
{
    using namespace particle_renderer_geometry_detail;
    if (batch.count <= 0 || !IsGfxDeviceActive())
        return;
    // Trails and particles split the batch by sub-mesh: DrawTrails takes the entries with index 1,
    // and the loop below skips exactly those.
    DrawTrails(queue, batch, passData);
    GfxDevice& device = GetGfxDevice();
    // The jobs that write the chunk finish before any of it is drawn.
    device.FinishPendingDynamicGeometry();
    // Fetched after the pending writes are finished. That wait also has to come before DrawnQuads,
    // since the jobs store the quad counts it reads.
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    if (vbo == nullptr)
        return;
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);

    // The ranges of all nodes are gathered first and go to the device in one draw call at the end.
    dynamic_array<DynamicDrawRange> ranges(kMemTempAlloc);
    const ParticleRenderData* first = nullptr;
    for (int e = 0; e < batch.count; ++e)
    {
        const RenderNodeItem& entry = batch.entries[e];
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        const ParticleRenderNodeData* copy = static_cast<const ParticleRenderNodeData*>(node.customData);
        if (copy == nullptr || entry.subMesh == 1 || !IsBillboardMode(copy->renderMode) ||
            copy->data.particleCount == 0 || !copy->data.geometryChunk.HasChunk())
            continue;
        const ParticleRenderData& data = copy->data;
        // The job has run: only the quads it kept in view are drawn.
        const SInt32 drawn = DrawnQuads(data);
        if (drawn == 0)
            continue;
        // Nodes batched together share the layout, hence the chunk and the
        // declaration of the first.
        if (first == nullptr)
            first = &data;
        if (node.customProperties != nullptr)
            device.SetShaderPropertiesCopied(node.customProperties);
        UInt32 vertexOffset = UInt32(data.vertexByteOffset);
        // The shared indices cover a limited number of quads, so a larger system is drawn in
        // pieces. The index offset stays the same while the vertex offset moves on by the vertices
        // already covered. Five quads fit one piece of 20 vertices and 30 indices.
        for (int done = 0; done < drawn;)
        {
            const int quads = std::min(drawn - done, kParticleMaxSharedQuads);
            ranges.push_back(DynamicDrawRange{UInt32(data.vertexStride), vertexOffset, UInt32(4 * quads),
                                              UInt32(data.indexByteOffset), UInt32(6 * quads)});
            vertexOffset += UInt32(4 * quads * data.vertexStride);
            done += quads;
        }
    }
    // The handle may have expired since the preparation, so it is checked again just before the
    // draw.
    if (first == nullptr || ranges.empty() || !vbo->IsHandleValid(first->geometryChunk))
        return;
    // Without pass data, every channel the format offers is used. A missing format leaves the mask
    // at 0 and the declaration null.
    const UInt32 available = first->vertexFormat != nullptr ? first->vertexFormat->GetChannelMask() : 0;
    const UInt32 channels = passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : available;
    VertexDeclaration* declaration =
        first->vertexFormat != nullptr ? first->vertexFormat->GetVertexDeclaration(channels, nullptr, false) : nullptr;
    vbo->DrawChunk(first->geometryChunk, channels, available, declaration, ranges.data(), int(ranges.size()));
}

void ParticleSystemRenderer::DrawBillboardsSingle(const RenderNodeQueue& queue, int nodeIndex, int materialIndex,
                                                  const void* passData)
{
    // The entry lives on the stack, which is enough because the batch is consumed before this call
    // returns. The material index becomes the sub-mesh, so index 1 leads to the trails.
    const RenderNodeItem entry = {nodeIndex, materialIndex};
    RenderNodeBatch batch;
    batch.entries = &entry;
    batch.count = 1;
    DrawBillboards(queue, batch, passData);
}

void ParticleSystemRenderer::DrawTrails(const RenderNodeQueue& queue, const RenderNodeBatch& batch,
                                        const void* passData)
{
    using namespace particle_renderer_geometry_detail;
    if (batch.count <= 0 || !IsGfxDeviceActive())
        return;
    dynamic_array<DynamicDrawRange> ranges(kMemTempAlloc);
    const ParticleRenderData* first = nullptr;
    for (int e = 0; e < batch.count; ++e)
    {
        const RenderNodeItem& entry = batch.entries[e];
        const ParticleRenderNodeData* copy =
            static_cast<const ParticleRenderNodeData*>(queue.nodes[entry.nodeIndex].customData);
        if (copy == nullptr || entry.subMesh != 1 || copy->data.trailVertexCount <= 0 ||
            !copy->data.trailChunk.HasChunk())
            continue;
        if (first == nullptr)
            first = &copy->data;
        // A strip is drawn straight from its vertices, hence no index offset and no index count.
        ranges.push_back(DynamicDrawRange{UInt32(sizeof(LineVertex)), UInt32(copy->data.trailVertexByteOffset),
                                          UInt32(copy->data.trailVertexCount), 0, 0});
    }
    // Leaves before waiting for the geometry jobs, so a batch without trails costs no wait here.
    if (first == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    device.FinishPendingDynamicGeometry();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    if (vbo == nullptr || !vbo->IsHandleValid(first->trailChunk))
        return;
    const RenderNode& node = queue.nodes[batch.entries[0].nodeIndex];
    if (node.customProperties != nullptr)
        device.SetShaderPropertiesCopied(node.customProperties);
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);
    const UInt32 channels =
        passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : kTrailVertexChannels;
    // The declaration comes from the fixed trail layout and not from the node's vertex format,
    // which describes the particles.
    vbo->DrawChunk(first->trailChunk, channels, kTrailVertexChannels, device.GetVertexDeclaration(TrailVertexLayout()),
                   ranges.data(), int(ranges.size()));
}

// Draws node by node, unlike the billboards, because each node may have its own world matrix and
// mirroring.
void ParticleSystemRenderer::DrawMeshes(const RenderNodeQueue& queue, const RenderNodeBatch& batch,
                                        const void* passData)
{
    if (batch.count <= 0 || !IsGfxDeviceActive())
        return;
    DrawTrails(queue, batch, passData);
    GfxDevice& device = GetGfxDevice();
    device.FinishPendingDynamicGeometry();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    if (vbo == nullptr)
        return;
    for (int e = 0; e < batch.count; ++e)
    {
        const RenderNodeItem& entry = batch.entries[e];
        const RenderNode& node = queue.nodes[entry.nodeIndex];
        const ParticleRenderNodeData* copy = static_cast<const ParticleRenderNodeData*>(node.customData);
        // The handle is checked per node, as these nodes are not joined into one draw and may
        // refer to different chunks.
        if (copy == nullptr || entry.subMesh == 1 || copy->renderMode != kParticleRenderMesh ||
            copy->data.particleCount == 0 || !copy->data.geometryChunk.HasChunk() ||
            !vbo->IsHandleValid(copy->data.geometryChunk))
            continue;
        const ParticleRenderData& data = copy->data;
        const ParticleMeshBatches& plan = data.meshBatches;
        // Sized for the largest plan, so batchCount must not exceed kMaxBatches.
        DynamicDrawRange ranges[ParticleMeshBatches::kMaxBatches];
        int rangeCount = 0;
        for (int b = 0; b < plan.batchCount; ++b)
        {
            // The plan stores running ends, so a batch starts where the one before it stopped:
            // vertex ends of 100 and 250 mean 0 to 100 and 100 to 250.
            const SInt32 v0 = b == 0 ? 0 : plan.batchEndVertex[b - 1];
            const SInt32 i0 = b == 0 ? 0 : plan.batchEndIndex[b - 1];
            const SInt32 vertices = plan.batchEndVertex[b] - v0, indices = plan.batchEndIndex[b] - i0;
            if (vertices <= 0 || indices <= 0)
                continue;
            // Moving the vertex offset to the batch's start lets its 16-bit indices count from
            // there. With a stride of 32, an offset of 320 and v0 = 100, the range starts at byte
            // 3520; with an index offset of 72 and i0 = 150, its indices start at byte 372.
            ranges[rangeCount++] = DynamicDrawRange{
                UInt32(data.vertexStride), UInt32(data.vertexByteOffset + v0 * data.vertexStride), UInt32(vertices),
                UInt32(data.indexByteOffset + i0 * SInt32(sizeof(UInt16))), UInt32(indices)};
        }
        // Tested before any device state is set, so a node without a usable batch leaves no
        // properties or matrix behind.
        if (rangeCount == 0)
            continue;
        if (node.customProperties != nullptr)
            device.SetShaderPropertiesCopied(node.customProperties);
        // A mirrored system flips the faces.
        device.SetWorldMatrixAndType(data.meshWorldMatrix, data.oddNegativeScale ? 4 : 0);
        const UInt32 available = data.vertexFormat != nullptr ? data.vertexFormat->GetChannelMask() : 0;
        const UInt32 channels =
            passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : available;
        VertexDeclaration* declaration =
            data.vertexFormat != nullptr ? data.vertexFormat->GetVertexDeclaration(channels, nullptr, false) : nullptr;
        vbo->DrawChunk(data.geometryChunk, channels, available, declaration, ranges, rangeCount);
    }
}

void ParticleSystemRenderer::DrawMeshesSingle(const RenderNodeQueue& queue, int nodeIndex, int materialIndex,
                                              const void* passData)
{
    // As in DrawBillboardsSingle, the batch points at a local entry that is read before the call
    // returns.
    const RenderNodeItem entry = {nodeIndex, materialIndex};
    RenderNodeBatch batch;
    batch.entries = &entry;
    batch.count = 1;
    DrawMeshes(queue, batch, passData);
}
