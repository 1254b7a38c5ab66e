/*
 * Draws the mesh named by a MeshFilter, with optional extra vertex streams from a second mesh.
 * UpdateCachedMesh resolves both references to pointers, links the renderer to those meshes and
 * refreshes the local box, which mesh change messages refresh again. Flattening uploads pending
 * mesh edits on the main thread, or leaves such renderers to it when run as a job, and fills each
 * node with a MeshRenderingData. That data holds references to the shared mesh objects until the
 * node's cleanup callback releases them, so drawing reads the node and not the renderer.
 */
#include "Runtime/Renderers/MeshRenderer.h"

#include <algorithm>
#include <cstddef>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(MeshRenderer, 23, kClassSealed);

namespace MeshRenderer_cpp
{
// Batch flag bit 0: the node may be batched; bit 1: not statically batched.
constexpr UInt32 kBatchableFlag = 1;
constexpr UInt32 kNotStaticBatchedFlag = 2;
// Limit for one draw, shared by the mesh's own streams, those of the additional mesh and the extra
// stream.
constexpr int kMaxStreams = 4;

// True while vertex or index edits still wait for UploadToGpu. Null gives false, so the optional
// streams mesh can be passed without a test.
bool HasPendingChanges(const Mesh* mesh)
{
    return mesh != nullptr && (mesh->m_Flags & (Mesh::kVertexDataDirty | Mesh::kIndexDataDirty)) != 0;
}

// Accepts null because the streams mesh, the replacement and the extra stream are optional.
void RetainShared(ThreadSharedObject* object)
{
    if (object != nullptr)
        object->Retain();
}

// Appends a buffer set's streams up to four in all, stopping at the first
// empty one; the number appended.
int AppendStreams(MeshBuffers& out, const SharedMeshRenderingData& buffers)
{
    int added = 0;
    for (int s = 0; s < kMaxStreams && buffers.m_VertexStreams[s].buffer != nullptr; ++s)
    {
        // A refused stream ends the loop uncounted, so the result tells callers how many really
        // went in.
        if (!out.AddStream(buffers.m_VertexStreams[s].buffer, UInt32(buffers.m_VertexStreams[s].stride)))
            break;
        ++added;
    }
    return added;
}

// The range must lie within the mesh and hold at least one sub-mesh; an empty one would leave the
// infinities in place and give NaN for the center. UpdateLocalAABB makes sure of both.
void UnionSubMeshBounds(const Mesh& mesh, UInt32 first, UInt32 count, AABB& out)
{
    // The box starts inside out, so the first sub-mesh replaces it whole. Boxes spanning 0 to 2
    // and 5 to 6 on an axis give center 3 and extent 3.
    Vector3f lo(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                std::numeric_limits<float>::infinity());
    Vector3f hi = -lo;
    for (UInt32 i = first; i < first + count; ++i)
    {
        const AABB& box = mesh.GetSubMesh(i).localAABB;
        const Vector3f boxMin = box.GetMin(), boxMax = box.GetMax();
        for (int axis = 0; axis < 3; ++axis)
        {
            lo[axis] = std::min(lo[axis], boxMin[axis]);
            hi[axis] = std::max(hi[axis], boxMax[axis]);
        }
    }
    out.m_Center = (lo + hi) * 0.5f;
    out.m_Extent = (hi - lo) * 0.5f;
}
} // namespace MeshRenderer_cpp

// The batch drawing reads the leading fields of a mesh node's data.
static_assert(offsetof(MeshRenderingData, meshData) == offsetof(MeshNodeData, meshData) &&
                  offsetof(MeshRenderingData, streamsMeshData) == offsetof(MeshNodeData, streamsMeshData) &&
                  offsetof(MeshRenderingData, meshBuffers) == offsetof(MeshNodeData, meshBuffers) &&
                  offsetof(MeshRenderingData, streamsMeshBuffers) == offsetof(MeshNodeData, streamsMeshBuffers),
              "mesh node data starts as the batch drawing expects");

// --- Mesh render data -----------------------------------------------------------

void MeshRenderingData::Init(Mesh* mesh, Mesh* streamsMesh, InstanceID instanceID, MeshRenderingBuffer* replacement,
                             MeshRenderingBuffer* extra)
{
    using namespace MeshRenderer_cpp;
    // The mesh must not be null. Callers pass raw scratch memory with no constructor run, so each
    // pointer is assigned here, including the null ones that Release tests later.
    meshData = &mesh->GetSharedData();
    meshBuffers = &mesh->GetRenderingData();
    streamsMeshData = streamsMesh != nullptr ? &streamsMesh->GetSharedData() : nullptr;
    streamsMeshBuffers = streamsMesh != nullptr ? &streamsMesh->GetRenderingData() : nullptr;
    rendererInstanceID = instanceID;
    stream0Replacement = replacement;
    extraStream = extra;
    // One reference per object, given back in Release. They keep the shared data alive for the
    // node even if the mesh lets go of it first.
    RetainShared(meshData);
    RetainShared(meshBuffers);
    RetainShared(streamsMeshData);
    RetainShared(streamsMeshBuffers);
    RetainShared(stream0Replacement);
    RetainShared(extraStream);
}

void MeshRenderingData::Release()
{
    // Mesh data lives under the label it was made with.
    if (meshData != nullptr)
        ThreadSharedObject::Release(meshData, meshData->m_Label);
    if (meshBuffers != nullptr)
        ThreadSharedObject::Release(meshBuffers, meshBuffers->m_Label);
    if (streamsMeshData != nullptr)
        ThreadSharedObject::Release(streamsMeshData, streamsMeshData->m_Label);
    if (streamsMeshBuffers != nullptr)
        ThreadSharedObject::Release(streamsMeshBuffers, streamsMeshBuffers->m_Label);
    ThreadSharedObject::Release(stream0Replacement);
    ThreadSharedObject::Release(extraStream);
    // Cleared pointers keep released objects from being reached again; DrawMeshRenderNode, for
    // one, tests meshData before it draws.
    meshData = streamsMeshData = nullptr;
    meshBuffers = streamsMeshBuffers = nullptr;
    stream0Replacement = extraStream = nullptr;
}

// Collects the vertex buffers in a fixed order: the mesh's own, the additional mesh's, then the
// extra stream. With keepExisting they are added behind the streams already in out, and the
// caller's index buffer and vertex declaration stay.
bool MeshRenderingData::GetVertexStreams(ShaderChannelMask channels, MeshBuffers& out, bool keepExisting,
                                         bool useExtraStream) const
{
    using namespace MeshRenderer_cpp;
    const UInt32 vertexCount = meshData != nullptr ? meshData->m_VertexData.GetVertexCount() : 0;
    // Without buffers, a format or vertices nothing can be drawn. The output is cleared even with
    // keepExisting, so a caller must not go on using it after false.
    if (meshBuffers == nullptr || meshBuffers->m_VertexFormat == nullptr || vertexCount == 0)
    {
        out.Clear();
        return false;
    }
    if (!keepExisting)
    {
        out.Clear();
        out.indexBuffer = meshBuffers->m_IndexBuffer;
    }
    // Remembers where this mesh's streams begin. With two streams already present it is 2, and the
    // replacement must go there and not to index 0.
    const int firstStream = out.vertexStreamCount;
    AppendStreams(out, *meshBuffers);
    if (stream0Replacement != nullptr)
    {
        // A mesh without streams of its own has no slot to replace, so one is opened first.
        if (out.vertexStreamCount == firstStream)
            out.vertexStreamCount = firstStream + 1;
        out.vertexStreams[firstStream].buffer = stream0Replacement->buffer;
        out.vertexStreams[firstStream].stride = stream0Replacement->stride;
    }
    // From here two masks grow side by side: the channels that the streams provide and those that
    // the declaration has to cover.
    ShaderChannelMask available = meshData->m_VertexData.GetChannelMask();
    ShaderChannelMask wanted = channels;
    MeshVertexFormat* secondFormat = nullptr;
    // The second mesh counts only if at least one of its streams fitted. Otherwise its channels
    // would be marked available with no buffer behind them.
    if (streamsMeshBuffers != nullptr && streamsMeshData != nullptr && AppendStreams(out, *streamsMeshBuffers) > 0)
    {
        available |= streamsMeshData->m_VertexData.GetChannelMask();
        secondFormat = streamsMeshBuffers->m_VertexFormat;
    }
    // The extra stream adds the value 2 to both masks, so the declaration covers it even if the
    // shader did not ask for it. Its format also takes the place of the additional mesh's as
    // second format.
    if (useExtraStream && extraStream != nullptr && out.vertexStreamCount < kMaxStreams)
    {
        out.AddStream(extraStream->buffer, out.vertexStreams[firstStream].stride);
        available |= 2;
        wanted |= 2;
        secondFormat = extraStream->format;
    }
    if (!keepExisting)
    {
        // Comes after the other streams because it needs both finished masks.
        if (IsGfxDeviceActive())
            AddDefaultVertexStreams(GetGfxDevice(), out, vertexCount, wanted, available);
        out.vertexDecl = meshBuffers->m_VertexFormat->GetVertexDeclaration(wanted, secondFormat, false);
    }
    return out.indexBuffer != nullptr || out.vertexStreamCount > 0;
}

// Adds the index range to the streams. False means that there is nothing to draw, and range is
// then left unset.
bool MeshRenderingData::GetDrawBuffers(ShaderChannelMask channels, int subMesh, MeshBuffers& out, GfxDrawRange& range,
                                       bool keepExisting) const
{
    using namespace MeshRenderer_cpp;
    if (!GetVertexStreams(channels, out, keepExisting, false))
        return false;
    const dynamic_array<SubMesh>& subMeshes = meshData->m_SubMeshes;
    // Must come before the clamp: with no sub-meshes its upper limit would be -1, below the lower
    // one.
    if (subMeshes.empty())
        return false;
    // With three sub-meshes, index 7 draws the last one and -1 the first.
    subMesh = std::clamp(subMesh, 0, int(subMeshes.size()) - 1);
    // The range depends on the device's tessellation state at this moment, so it is worked out per
    // draw and not stored in the node.
    const bool tessellating = IsGfxDeviceActive() && IsTessellating(GetGfxDevice());
    range = SubMeshDrawRange(subMeshes[size_t(subMesh)], tessellating);
    return true;
}

void DrawMeshRenderNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(node.customData);
    // Node data is null when the scratch allocation failed in FillNodeMeshData; such a node draws
    // nothing.
    if (data == nullptr || data->meshData == nullptr || !IsGfxDeviceActive())
        return;
    // Without pass data the mesh is drawn with the full set of channels its vertex data has.
    const ShaderChannelMask channels = passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels
                                                           : data->meshData->m_VertexData.GetChannelMask();
    MeshBuffers buffers;
    GfxDrawRange range;
    if (!data->GetDrawBuffers(channels, subMesh, buffers, range, false))
        return;
    GfxDevice& device = GetGfxDevice();
    if (node.customProperties != nullptr)
        device.SetShaderPropertiesCopied(node.customProperties);
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                       buffers.vertexDecl, channels);
}

// Drops the references but not the memory, which came from the scratch allocator. Clearing
// customData makes a second call harmless.
void ReleaseMeshRenderNode(RenderNodeQueue& queue, int nodeIndex)
{
    RenderNode& node = queue.nodes[nodeIndex];
    if (MeshRenderingData* data = static_cast<MeshRenderingData*>(node.customData))
        data->Release();
    node.customData = nullptr;
}

namespace MeshRenderer_cpp
{
// DrawMesh nodes carry the same data as a mesh renderer's and draw through the
// same callbacks, so they batch with them.
void FillIntermediateNodeData(void* nodeData, Mesh& mesh, InstanceID rendererID)
{
    // Writes a whole MeshRenderingData, so the caller must provide the nodeDataSize that
    // InitializeClass registers.
    static_cast<MeshRenderingData*>(nodeData)->Init(&mesh, nullptr, rendererID, nullptr, nullptr);
}
} // namespace MeshRenderer_cpp

// --- The component -------------------------------------------------------------

MeshRenderer::MeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeMesh, label, mode), m_MeshNode(this), m_StreamsMeshNode(this)
{
    // No mesh is cached yet, so this sets a zero box and marks the bounds.
    UpdateLocalAABB();
}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::InitializeClass()
{
    // Changed bounds and changed mesh data share a handler, since either can alter the local box.
    RegisterMessageHandler<&MeshRenderer::OnMeshChanged>(kDidModifyMeshBounds);
    RegisterMessageHandler<&MeshRenderer::OnMeshChanged>(kDidModifyMesh);
    RegisterMessageHandler<&MeshRenderer::OnMeshDeleted>(kDidDeleteMesh);
    RegisterPrepareRenderNodesCallbacks(kRendererTypeMesh, &MeshRenderer::PrepareRenderNodes,
                                        &MeshRenderer::PrepareRenderNodesJob, nullptr, nullptr);
    GetRendererTransformUpdater().RegisterType(kRendererTypeMesh, &MeshRenderer::UpdateTransformInfos,
                                               &CreateRendererUpdateJobData, &CreateRendererUpdateJobDataForOne,
                                               &DestroyRendererUpdateJobData);
    MeshNodeCallbacks intermediate;
    intermediate.nodeDataSize = sizeof(MeshRenderingData);
    intermediate.fillNodeData = &MeshRenderer_cpp::FillIntermediateNodeData;
    intermediate.draw = &DrawMeshRenderNode;
    intermediate.drawBatch = &DrawMeshNodeBatch;
    intermediate.cleanup = &ReleaseMeshRenderNode;
    SetMeshNodeCallbacks(intermediate);
}

void MeshRenderer::CleanupClass()
{
    UnregisterPrepareRenderNodesCallbacks(kRendererTypeMesh);
    // An empty set replaces the callbacks, so none of the functions registered above is still
    // referred to there.
    SetMeshNodeCallbacks(MeshNodeCallbacks());
}

void MeshRenderer::CleanupBeforeDestroy()
{
    // The nodes are members of this object. Unlinking them first keeps the meshes from holding
    // links into a renderer that is being destroyed.
    m_MeshNode.Unlink();
    m_StreamsMeshNode.Unlink();
    Super::CleanupBeforeDestroy();
}

void MeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // The streams reference has been loaded by now and can be resolved to a pointer.
    UpdateCachedMesh();
}

int MeshRenderer::GetStaticBatchIndex() const
{
    // The ID of the combined mesh serves as the index, so renderers batched into the same mesh
    // share it. Zero means no static batch.
    return m_CachedMesh != nullptr && m_StaticBatchSubMeshCount != 0 ? int(m_CachedMesh->GetInstanceID()) : 0;
}

void MeshRenderer::SetFilterMeshID(InstanceID mesh)
{
    m_FilterMeshID = mesh;
    UpdateCachedMesh();
}

Mesh* MeshRenderer::GetAdditionalVertexStreams() const
{
    return m_AdditionalVertexStreams.Get();
}

void MeshRenderer::SetAdditionalVertexStreams(Mesh* mesh)
{
    m_AdditionalVertexStreams = PPtr<Mesh>(mesh);
    UpdateCachedMesh();
}

// Brings the cached pointers, the mesh links and the local box in line with the stored IDs. It has
// to run after either ID changes.
void MeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = PPtr<Mesh>::FromInstanceID(m_FilterMeshID).Get();
    // Going from one mesh to another, or to none, clears the batch range. A renderer that had no
    // mesh keeps the range it has, so receiving its first mesh does not undo batching.
    if (mesh != m_CachedMesh)
    {
        // A mesh change ends static batching.
        if (m_CachedMesh != nullptr)
            ClearStaticBatchInfo();
        m_CachedMesh = mesh;
        // The node leaves the old mesh before it joins the new one, so change messages come from
        // the current mesh.
        m_MeshNode.Unlink();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
    }
    Mesh* streams = m_AdditionalVertexStreams.Get();
    if (streams != m_CachedStreamsMesh)
    {
        m_CachedStreamsMesh = streams;
        m_StreamsMeshNode.Unlink();
        if (streams != nullptr)
            streams->AddObjectUser(m_StreamsMeshNode);
    }
    // Runs even when both pointers are unchanged, which also marks the bounds.
    UpdateLocalAABB();
}

// Uses the whole mesh's bounds, or for a static batch just the sub-meshes belonging to this
// renderer, as the combined mesh covers other objects too.
void MeshRenderer::UpdateLocalAABB()
{
    if (m_CachedMesh == nullptr)
        m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    else if (m_StaticBatchSubMeshCount == 0)
        m_LocalAABB = m_CachedMesh->GetBounds();
    else
    {
        // The range comes from the combined mesh's writer; a mesh that has
        // fewer sub-meshes since then must not be read past its end.
        const UInt32 subMeshes = m_CachedMesh->GetSubMeshCount();
        // Limiting first before the subtraction keeps it from wrapping below zero. In a mesh of 5
        // sub-meshes, first 3 with count 4 becomes count 2, and first 9 becomes 5 with count 0,
        // which gives a zero box.
        const UInt32 first = std::min<UInt32>(m_StaticBatchFirstSubMesh, subMeshes);
        const UInt32 count = std::min<UInt32>(m_StaticBatchSubMeshCount, subMeshes - first);
        if (count == 0)
            m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        else if (count == 1)
            m_LocalAABB = m_CachedMesh->GetSubMesh(first).localAABB;
        else
            MeshRenderer_cpp::UnionSubMeshBounds(*m_CachedMesh, first, count, m_LocalAABB);
    }
    BoundsChanged();
}

void MeshRenderer::OnMeshChanged()
{
    UpdateLocalAABB();
}

// The stored IDs stay, so a later UpdateCachedMesh resolves them again and links to whatever it
// finds.
void MeshRenderer::OnMeshDeleted()
{
    m_CachedMesh = nullptr;
    m_CachedStreamsMesh = nullptr;
    UpdateLocalAABB();
}

// Needs a cached mesh; both flattening paths test for one first.
void MeshRenderer::FillNodeMeshData(RenderNode& node, RenderNodeScratch& scratch) const
{
    MeshRenderingData* data = static_cast<MeshRenderingData*>(scratch.Allocate(sizeof(MeshRenderingData)));
    // If scratch memory runs out the node stays valid with null data, which the draw and cleanup
    // callbacks accept.
    if (data != nullptr)
        data->Init(m_CachedMesh, m_CachedStreamsMesh, GetInstanceID(), nullptr, nullptr);
    node.customData = data;
    // Nodes of the same mesh get equal keys.
    node.batchKey = SInt32(m_CachedMesh->GetMeshID());
    node.drawBatchCallback = &DrawMeshNodeBatch;
    node.drawCallback = &DrawMeshRenderNode;
    node.cleanupCallback = &ReleaseMeshRenderNode;
}

int MeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    // Without a mesh there is no node, which -1 reports.
    if (m_CachedMesh == nullptr)
        return -1;
    // The node refers to the mesh's GPU buffers, so pending edits are uploaded before it is
    // filled.
    if (MeshRenderer_cpp::HasPendingChanges(m_CachedMesh))
        m_CachedMesh->UploadToGpu();
    const int index = FlattenCommonData(queue, request);
    FillNodeMeshData(queue.nodes[index], *request.scratch);
    return index;
}

// Fills nodes for a run of renderers. The job and main-thread versions differ in what they do with
// a mesh that still needs an upload.
template <bool kJob> void MeshRenderer::PrepareRun(PrepareRenderNodesContext& context)
{
    using namespace MeshRenderer_cpp;
    for (; context.position < context.end; ++context.position)
    {
        bool stop = false;
        BaseRenderer* base = GetPrepareRenderer(context, kRendererTypeMesh, stop);
        // Breaking out leaves context.position on the renderer that stopped the run, while
        // continue steps past it.
        if (stop)
            break;
        if (base == nullptr)
            continue;
        MeshRenderer& renderer = static_cast<MeshRenderer&>(static_cast<Renderer&>(*base));
        if (renderer.m_CachedMesh == nullptr)
            continue;
        if constexpr (kJob)
        {
            if (HasPendingChanges(renderer.m_CachedMesh) || HasPendingChanges(renderer.m_CachedStreamsMesh))
            {
                // The job does not upload. It records the index of the renderer instead and
                // produces no node for it.
                context.AddSkippedIndex();
                continue;
            }
        }
        else
        {
            if (HasPendingChanges(renderer.m_CachedMesh))
                renderer.m_CachedMesh->UploadToGpu();
            if (HasPendingChanges(renderer.m_CachedStreamsMesh))
                renderer.m_CachedStreamsMesh->UploadToGpu();
        }
        // The slot is merely borrowed until nodeIndex advances at the end; if flattening fails,
        // the next renderer writes over it.
        RenderNode& node = context.nodes[context.nodeIndex];
        // A material that is not ready sends the renderer to the main thread.
        if (!FlattenPreparedNode(context, renderer, node, kJob))
            continue;
        renderer.FillNodeMeshData(node, *context.scratch);
        // The XOR turns the opt-out into an opt-in and relies on the field being 0 or 1. A plain
        // renderer gets 1 | 2 = 3, one that opted out gets 2, and a statically batched one without
        // opt-out gets 1.
        node.batchFlags[0] = (UInt32(renderer.m_NodeBatchOptOut) ^ kBatchableFlag) |
                             (renderer.m_StaticBatchSubMeshCount == 0 ? kNotStaticBatchedFlag : 0);
        ++context.nodeIndex;
    }
}

void MeshRenderer::PrepareRenderNodes(PrepareRenderNodesContext& context)
{
    PrepareRun<false>(context);
}

void MeshRenderer::PrepareRenderNodesJob(PrepareRenderNodesContext& context)
{
    PrepareRun<true>(context);
}

void MeshRenderer::UpdateTransformInfos(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                        unsigned count)
{
    // Renderers are found for a block first: the look-ups of a block do not
    // depend on each other, so their memory reads overlap.
    constexpr unsigned kBlock = 32;
    MeshRenderer* renderers[kBlock];
    for (unsigned start = first; start < first + count; start += kBlock)
    {
        // The last block may be shorter: 70 items are handled as 32, 32 and 6.
        const unsigned n = std::min(kBlock, first + count - start);
        for (unsigned k = 0; k < n; ++k)
        {
            Transform* transform = items[start + k].hierarchy->transforms[items[start + k].index];
            GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
            // A missing renderer is stored as null so that index k still matches items[start + k]
            // in the second loop.
            renderers[k] = go != nullptr ? go->QueryComponent<MeshRenderer>() : nullptr;
        }
        for (unsigned k = 0; k < n; ++k)
        {
            MeshRenderer* renderer = renderers[k];
            if (renderer == nullptr)
                continue;
            TransformAccess access = items[start + k];
            // A batched renderer is placed by its render transform rather than its own, because it
            // draws from the combined mesh. Without such a transform the access is null, and the
            // identity matrix with type 0 is written.
            if (renderer->IsPartOfStaticBatch())
            {
                Transform* root = renderer->GetRenderTransform();
                access = root != nullptr ? root->GetTransformAccess() : TransformAccess::Null();
            }
            Matrix4x4f world = Matrix4x4f::identity;
            UInt32 type = 0;
            if (access.hierarchy != nullptr)
            {
                ::GetLocalToWorldMatrix(access, world);
                type = ::GetWorldTransformType(access);
            }
            RendererTransformUpdater::WriteTransformInfo(*renderer, world, type, *data);
        }
    }
}

// The filter's mesh ID is not saved here; MeshFilter passes it on again in its own AwakeAfterLoad.
template <class TransferFunction> void MeshRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AdditionalVertexStreams, "m_AdditionalVertexStreams", kHideInEditorMask);
}

IMPLEMENT_OBJECT_SERIALIZE(MeshRenderer)
