// The particle renderer's part in a frame: the per-camera preparation of the
// geometry jobs, the render node and its draw callbacks.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ParticleSystem/ParticleGeometryJob.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Renderers/DynamicGeometryFlatten.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace particle_renderer_geometry_detail
{
SInt32 AlignUp(SInt32 value, SInt32 stride)
{
    return stride > 0 ? (value + stride - 1) / stride * stride : value;
}

bool IsBillboardMode(int mode)
{
    return mode >= kParticleRenderBillboard && mode <= kParticleRenderVerticalBillboard;
}

// The device publishes the jobs' fence; the manager waits on it before the
// systems change their stores.
void KeepGeometryJobFence(JobFence& fence)
{
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->geometryJobFence[0] = fence;
}

// A limit that overflowed: no minimum, or no maximum (-1).
float FiniteOr(float value, float replacement)
{
    return std::isfinite(value) ? value : replacement;
}

ParticleSystem* SystemOf(const ParticleSystemRenderer& renderer)
{
    GameObject* go = renderer.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
}

ParticleSystemRenderer* DrawableOf(BaseRenderer& base)
{
    return static_cast<ParticleSystemRenderer*>(&base);
}
} // namespace particle_renderer_geometry_detail

void ParticleSystemRenderer::SetupRenderJob(ParticleSystemRenderer& renderer, ParticleSystem& system, Camera* camera,
                                            const Matrix4x4f& viewMatrix, ParticleRenderJob& job, float viewportWidth)
{
    using namespace particle_renderer_geometry_detail;
    const ParticleSystemState& state = system.GetState();
    const bool worldSpace = system.GetSettings().moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    job.systemToWorld = worldSpace ? Matrix4x4f::identity : state.simulationToWorld;
    job.systemRotation = Matrix3x3f::identity;
    if (Transform* transform = system.GetGameObject().GetTransform())
        QuaternionToMatrix(transform->GetRotation(), job.systemRotation);
    job.worldToView = viewMatrix;
    job.viewToWorld = Matrix4x4f::identity;
    viewMatrix.InvertAffine(job.viewToWorld);
    MultiplyMatrices4x4(viewMatrix, job.systemToWorld, job.systemToView);
    job.viewDepthRow = Vector4f(job.systemToView.Get(2, 0), job.systemToView.Get(2, 1), job.systemToView.Get(2, 2),
                                job.systemToView.Get(2, 3));

    job.minSizePerDepth = job.maxSizePerDepth = job.minSizeOrtho = job.maxSizeOrtho = 0.0f;
    // Drawn for a view matrix alone (no camera), no on-screen limit applies.
    if (camera == nullptr)
        job.maxSizeOrtho = -1.0f;
    else if (camera->GetOrthographic())
    {
        job.minSizeOrtho = FiniteOr(renderer.m_MinParticleSize * viewportWidth, 0.0f);
        job.maxSizeOrtho = FiniteOr(renderer.m_MaxParticleSize * viewportWidth, -1.0f);
    }
    else
    {
        const float nearPlane = camera->GetNear();
        job.minSizePerDepth = FiniteOr(renderer.m_MinParticleSize * -viewportWidth / nearPlane, 0.0f);
        job.maxSizePerDepth = FiniteOr(renderer.m_MaxParticleSize * -viewportWidth / nearPlane, -1.0f);
    }
    job.cameraVelocity = camera != nullptr ? camera->GetVelocity() : Vector3f(0, 0, 0);
    job.systemScale = state.emitterScale;

    const UVModule& uv = system.GetModules().uv;
    UInt32 tiles = 1u | (1u << kParticleRenderTilesYShift);
    if (uv.GetEnabled())
        tiles = (UInt32(uv.tilesX) & kParticleRenderTilesXMask) |
                ((UInt32(uv.tilesY) & kParticleRenderTilesXMask) << kParticleRenderTilesYShift);
    job.renderFlags = (job.renderFlags & 0xFF000000u) | tiles;
}

void ParticleSystemRenderer::PrepareForCamera(BaseRenderer* const* renderers, int count, Camera* camera,
                                              const Matrix4x4f* worldToCamera)
{
    using namespace particle_renderer_geometry_detail;
    if (count <= 0)
        return;
    Matrix4x4f view = Matrix4x4f::identity;
    if (worldToCamera != nullptr)
        view = *worldToCamera;
    else if (camera != nullptr)
        view = camera->GetWorldToCameraMatrix();
    // The world width of the viewport at the near plane.
    float viewportWidth = 0.0f;
    if (camera != nullptr)
    {
        const Rectf rect = camera->GetPixelRect();
        const float d = camera->GetNear();
        const Vector3f a = camera->ScreenToWorldPoint(Vector3f(rect.x, rect.y, d));
        const Vector3f b = camera->ScreenToWorldPoint(Vector3f(rect.x + rect.width, rect.y, d));
        viewportWidth = Magnitude(b - a);
    }

    ParticleGeometryBatch batch = AllocateParticleGeometryBatch(count + 1);
    ParticleSystemRenderer** listed = static_cast<ParticleSystemRenderer**>(
        AllocateWithLabel(sizeof(ParticleSystemRenderer*) * size_t(count), 16, kMemTempAlloc));
    if (batch.items == nullptr || listed == nullptr)
    {
        // Out of memory (reported by the allocator): no particle geometry
        // this time, and none of the last one is drawn again.
        if (batch.items != nullptr)
            FreeParticleGeometryBatch(batch.items);
        FreeWithLabel(listed, kMemTempAlloc);
        for (int i = 0; i < count; ++i)
        {
            if (renderers[i] == nullptr || renderers[i]->GetRendererType() != kRendererTypeParticleSystem)
                continue;
            ParticleRenderData& data = static_cast<ParticleSystemRenderer&>(*renderers[i]).m_RenderData;
            data.particleCount = 0;
            data.geometryChunk = DynamicVBOHandle();
            data.trailChunk = DynamicVBOHandle();
            data.trailVertexCount = 0;
        }
        return;
    }
    int jobs = 0, listedCount = 0, maxQuads = 0;
    SInt32 vertexBytes = 0;
    for (int i = 0; i < count; ++i)
    {
        if (renderers[i] == nullptr || renderers[i]->GetRendererType() != kRendererTypeParticleSystem)
            continue;
        ParticleSystemRenderer& renderer = static_cast<ParticleSystemRenderer&>(*renderers[i]);
        ParticleRenderData& data = renderer.m_RenderData;
        ParticleSystem* system = SystemOf(renderer);
        size_t particles = 0;
        if (system != nullptr)
        {
            system->SyncJobs(false);
            particles = system->GetParticleCount();
        }
        data.particleCount = SInt32(particles);
        data.geometryChunk = DynamicVBOHandle();
        data.trailChunk = DynamicVBOHandle();
        data.trailVertexCount = 0;
        if (particles == 0)
            continue;
        renderer.UpdateVertexLayout();
        data.vertexStride = renderer.m_VertexStride;
        data.vertexFormat = renderer.m_VertexFormat;
        data.meshCount = 0;
        const Vector3f& scale = system->GetState().emitterScale;
        data.oddNegativeScale = ((scale.x < 0.0f) + (scale.y < 0.0f) + (scale.z < 0.0f)) % 2 == 1;
        // Mesh particles are built from mesh batches, which this renderer
        // does not make yet: they get no job.
        if (!IsBillboardMode(renderer.m_RenderMode))
            continue;

        ParticleRenderJob& job = batch.jobs[jobs];
        job.particles = &system->GetParticles();
        job.particles->AddReference();
        job.modules = &system->GetModules();
        SetupRenderJob(renderer, *system, camera, view, job, viewportWidth);
        job.renderMode = renderer.m_RenderMode;
        job.sortMode = renderer.m_SortMode;
        job.renderAlignment = renderer.m_RenderAlignment;
        const ShapeModule& shape = system->GetModules().shape;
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
        std::memcpy(job.streams, renderer.m_ActiveVertexStreams, sizeof(job.streams));

        data.vertexByteOffset = AlignUp(vertexBytes, data.vertexStride);
        // Billboards draw from the shared quad indices at the chunk's start.
        data.indexByteOffset = 0;
        const int quads = int((particles + 3) & ~size_t(3));
        maxQuads = std::max(maxQuads, quads);
        GfxDynamicGeometryItem& item = batch.items[jobs];
        item.vertexCount = 4 * quads;
        item.indexCount = 0;
        item.vertexStride = data.vertexStride;
        vertexBytes = data.vertexByteOffset + 4 * quads * data.vertexStride;
        listed[listedCount++] = &renderer;
        ++jobs;
    }
    if (maxQuads != 0)
    {
        GfxDynamicGeometryItem& item = batch.items[jobs];
        item.vertexCount = 0;
        item.indexCount = std::min(maxQuads, kParticleMaxSharedQuads) * 6;
        item.vertexStride = 1;
        ++jobs;
    }
    if (jobs == 0)
        FreeParticleGeometryBatch(batch.items);
    else if (!IsGfxDeviceActive())
    {
        // Nowhere to write: the jobs only let go of their stores.
        for (int j = 0; j < jobs; ++j)
            ParticleGeometryJob(batch.items, unsigned(j));
        FreeParticleGeometryBatch(batch.items);
    }
    else
    {
        GfxDevice& device = GetGfxDevice();
        DynamicVBOHandle chunk;
        device.WriteDynamicGeometryAsync(
            reinterpret_cast<void*>(&ParticleGeometryJob), reinterpret_cast<void*>(&FreeParticleGeometryBatch),
            reinterpret_cast<void*>(&KeepGeometryJobFence), batch.items, jobs, kPrimitiveTriangles, &chunk);
        for (int i = 0; i < listedCount; ++i)
            listed[i]->m_RenderData.geometryChunk = chunk;
        if (ParticleSystemManager* manager = GetParticleSystemManager())
            manager->geometryFence[0] = device.InsertCPUFence();
    }
    FreeWithLabel(listed, kMemTempAlloc);
}

bool ParticleSystemRenderer::FillRenderNode(RenderNode& node, RenderNodeScratch& scratch) const
{
    ParticleRenderNodeData* copy =
        static_cast<ParticleRenderNodeData*>(scratch.Allocate(sizeof(ParticleRenderNodeData)));
    if (copy == nullptr)
        return false;
    new (copy) ParticleRenderNodeData{m_RenderData, SInt32(m_RenderMode)};
    node.customData = copy;
    node.sortDistanceBias = GetSortingFudge();
    node.drawCallback = &ParticleSystemRenderer::DrawBillboardsSingle;
    node.drawBatchCallback = &ParticleSystemRenderer::DrawBillboards;
    node.cleanupCallback = nullptr;
    node.batchFlags[0] = 1;
    node.batchKey = SInt32(m_VertexStreamsHash);
    return true;
}

int ParticleSystemRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    const int index = FlattenCommonData(queue, request);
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
    GfxDevice& device = GetGfxDevice();
    // The jobs that write the chunk finish before any of it is drawn.
    device.FinishPendingDynamicGeometry();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    if (vbo == nullptr)
        return;
    device.SetWorldMatrixAndType(Matrix4x4f::identity, 0);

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
        // Nodes batched together share the layout, hence the chunk and the
        // declaration of the first.
        if (first == nullptr)
            first = &data;
        if (node.customProperties != nullptr)
            device.SetShaderPropertiesCopied(node.customProperties);
        UInt32 vertexOffset = UInt32(data.vertexByteOffset);
        for (int done = 0; done < data.particleCount;)
        {
            const int quads = std::min(data.particleCount - done, kParticleMaxSharedQuads);
            ranges.push_back(DynamicDrawRange{UInt32(data.vertexStride), vertexOffset, UInt32(4 * quads),
                                              UInt32(data.indexByteOffset), UInt32(6 * quads)});
            vertexOffset += UInt32(4 * quads * data.vertexStride);
            done += quads;
        }
    }
    if (first == nullptr || ranges.empty() || !vbo->IsHandleValid(first->geometryChunk))
        return;
    const UInt32 available = first->vertexFormat != nullptr ? first->vertexFormat->GetChannelMask() : 0;
    const UInt32 channels = passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : available;
    VertexDeclaration* declaration =
        first->vertexFormat != nullptr ? first->vertexFormat->GetVertexDeclaration(channels, nullptr, false) : nullptr;
    vbo->DrawChunk(first->geometryChunk, channels, available, declaration, ranges.data(), int(ranges.size()));
}

void ParticleSystemRenderer::DrawBillboardsSingle(const RenderNodeQueue& queue, int nodeIndex, int materialIndex,
                                                  const void* passData)
{
    const RenderNodeItem entry = {nodeIndex, materialIndex};
    RenderNodeBatch batch;
    batch.entries = &entry;
    batch.count = 1;
    DrawBillboards(queue, batch, passData);
}
