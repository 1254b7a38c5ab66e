/*
 * Turns billboard components into render nodes and writes their geometry when they are drawn.
 * Transform updates leave scale and yaw in the renderer; AddAsRenderNode copies them into a node
 * with a retained snapshot of the asset, so the draw callbacks work without the component. A batch
 * is arranged into groups of equal asset data, and jobs fill one dynamic chunk per group for a
 * single draw. ReleaseBillboardNode returns the snapshot's reference. The component is also a user
 * of its asset, which reports size changes and deletion.
 */
#include "Runtime/Renderers/BillboardRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/GfxDevice/DynamicVBO.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(BillboardRenderer, 227, kClassSealed);

namespace BillboardRenderer_cpp
{
constexpr float kTwoPi = 6.2831855f;
constexpr int kInstancesPerJob = 512;
constexpr UInt32 kBillboardChannels =
    (1u << kShaderChannelVertex) | (1u << kShaderChannelTexCoord0) | (1u << kShaderChannelTexCoord1);

// The offsets must match BillboardVertex: three floats of position take bytes 0 to 11, two of
// corner 12 to 19, and four of parameters 20 to 35.
VertexChannelsLayout BillboardVertexLayout()
{
    VertexChannelsLayout layout = {};
    layout.channels[kShaderChannelVertex] = {0, 0, UInt8(kVertexFormatFloat), 3};
    layout.channels[kShaderChannelTexCoord0] = {0, 12, UInt8(kVertexFormatFloat), 2};
    layout.channels[kShaderChannelTexCoord1] = {0, 20, UInt8(kVertexFormatFloat), 4};
    return layout;
}

// The instances of one batch, held by its geometry jobs.
struct InstanceList : public ThreadSharedObject
{
    InstanceList() : instances(kMemTempJobAlloc) {}
    dynamic_array<BillboardInstance> instances;
};

// One job's slice of a group. first and count select entries of the list, while baseVertex is
// counted from the start of the group's chunk.
struct GroupJob
{
    InstanceList* list;
    int first, count;
    UInt32 baseVertex;
};

// Writes one job's instances into the memory reserved for its item. Instances in a group share
// their data, so each takes the same number of vertices and indices and the write pointers advance
// by fixed steps.
void GroupGeometryJob(void* userData, unsigned index)
{
    GfxDynamicGeometryItem& item = static_cast<GfxDynamicGeometryItem*>(userData)[index];
    // reserved holds the byte distance from the item to its GroupJob, which works because
    // DrawGroup puts both in one block.
    GroupJob& job = *reinterpret_cast<GroupJob*>(reinterpret_cast<UInt8*>(&item) + item.reserved);
    if (item.vertexData != nullptr && item.indexData != nullptr)
    {
        BillboardVertex* vertices = static_cast<BillboardVertex*>(item.vertexData);
        UInt16* indices = static_cast<UInt16*>(item.indexData);
        for (int i = 0; i < job.count; ++i)
        {
            const BillboardInstance& instance = job.list->instances[size_t(job.first + i)];
            const UInt32 vertexCount = UInt32(instance.data->vertices.size());
            WriteBillboardInstance(instance, job.baseVertex + UInt32(i) * vertexCount, vertices, indices);
            vertices += vertexCount;
            indices += instance.data->indices.size();
        }
    }
    // Gives back the reference DrawGroup took for this job, also when there was no memory to write
    // to; otherwise the list would leak.
    ThreadSharedObject::Release(job.list, kMemTempJobAlloc);
}

void FreeGroupJobs(void* userData)
{
    // userData is the item array, which is the start of DrawGroup's block, so this frees the items
    // and the job records together.
    FreeWithLabel(userData, kMemTempJobAlloc);
}

// The shader values of one asset's data, through a temporary sheet.
void SetBillboardProperties(GfxDevice& device, const SharedBillboardData& data)
{
    static FastPropertyName info("dazaz_BillboardInfo"), size("dazaz_BillboardSize"),
        images("dazaz_BillboardImageTexCoords");
    ShaderPropertySheet sheet(kMemTempAlloc);
    const float imageCount = float(data.imageTexCoords.size());
    // The second value turns an angle into an image number: with 8 images it is 8 / 6.283 = 1.273,
    // and half a turn gives 4. With no images the division by zero yields infinity and the value
    // ends as 0.
    sheet.SetVector(info, Vector4f(imageCount, 1.0f / (kTwoPi / imageCount), 0, 0));
    sheet.SetVector(size, Vector4f(data.width, data.height, data.bottom, 0));
    if (!data.imageTexCoords.empty())
        sheet.SetArray(images, kShaderPropVector, data.imageTexCoords.data(), int(data.imageTexCoords.size()));
    // The hash covers the sheet's values, so it is computed after the last one is set.
    sheet.ComputeHash();
    device.SetShaderPropertiesShared(&sheet);
}

BillboardInstance InstanceOf(const RenderNode& node)
{
    const BillboardNodeData* data = static_cast<const BillboardNodeData*>(node.customData);
    BillboardInstance instance;
    // The pointer is borrowed; the node's own reference keeps the data alive until
    // ReleaseBillboardNode. A node without custom data yields null here, which
    // IsBillboardInstanceDrawable refuses.
    instance.data = data != nullptr ? data->data : nullptr;
    instance.position = node.worldMatrix.GetPosition();
    for (int i = 0; i < 4; ++i)
        instance.parameters[i] = data != nullptr ? data->parameters[i] : 0.0f;
    return instance;
}

UInt32 ChannelsOf(const void* passData)
{
    // Without pass data, the draw asks for all the channels that the billboard vertices provide.
    return passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : kBillboardChannels;
}

void ResetWorldMatrix(GfxDevice& device)
{
    // The vertices already carry world positions, so a matrix left by an earlier draw would move
    // them a second time.
    Matrix4x4f identity;
    identity.SetIdentity();
    device.SetWorldMatrixAndType(identity, 0);
}

void DrawSingle(const BillboardInstance& instance, const void* passData)
{
    if (!IsBillboardInstanceDrawable(instance) || !IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    ResetWorldMatrix(device);
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    const UInt32 vertexCount = UInt32(instance.data->vertices.size());
    const UInt32 indexCount = UInt32(instance.data->indices.size());
    DynamicVBOHandle chunk;
    if (vbo == nullptr ||
        !vbo->AcquireChunk(sizeof(BillboardVertex), vertexCount, indexCount, kPrimitiveTriangles, chunk) ||
        chunk.vertexData == nullptr || chunk.indexData == nullptr)
        return;
    // The chunk holds this one instance, so its indices start from vertex 0.
    WriteBillboardInstance(instance, 0, static_cast<BillboardVertex*>(chunk.vertexData), chunk.indexData);
    vbo->FinishChunk(chunk, vertexCount, indexCount);
    SetBillboardProperties(device, *instance.data);
    const DynamicDrawRange range = {UInt32(sizeof(BillboardVertex)), 0, vertexCount, 0, indexCount};
    vbo->DrawChunk(chunk, ChannelsOf(passData), kBillboardChannels,
                   device.GetVertexDeclaration(BillboardVertexLayout()), &range, 1);
}

// Draws one group with one call. The group must come from GroupBillboardInstances: it is not
// empty, its instances are drawable and they share one data block, so the first one supplies the
// counts and shader values for all.
void DrawGroup(InstanceList& list, const BillboardGroup& group, const void* passData)
{
    GfxDevice& device = GetGfxDevice();
    ResetWorldMatrix(device);
    const int count = group.end - group.begin;
    const SharedBillboardData& data = *list.instances[size_t(group.begin)].data;
    const UInt32 vertexCount = UInt32(data.vertices.size()), indexCount = UInt32(data.indices.size());
    const int jobs = BillboardJobCount(count);
    // The last job takes the remainder: 1025 instances make 2 jobs of 512 and 513.
    const int perJob = count / jobs;
    // Rounding up to a multiple of 16 keeps the job records behind the items aligned; 40 bytes of
    // items would become 48.
    const size_t itemsBytes = (sizeof(GfxDynamicGeometryItem) * size_t(jobs) + 15) & ~size_t(15);
    UInt8* block =
        static_cast<UInt8*>(AllocateWithLabel(itemsBytes + sizeof(GroupJob) * size_t(jobs), 16, kMemTempJobAlloc));
    // Out of memory (reported by the allocator): the group is not drawn.
    if (block == nullptr)
        return;
    GfxDynamicGeometryItem* items = reinterpret_cast<GfxDynamicGeometryItem*>(block);
    GroupJob* records = reinterpret_cast<GroupJob*>(block + itemsBytes);
    for (int j = 0; j < jobs; ++j)
    {
        GroupJob& job = records[j];
        job.list = &list;
        // One reference per job, released at the end of GroupGeometryJob, so the list outlives the
        // caller's own reference if a job still needs it.
        list.Retain();
        job.first = group.begin + j * perJob;
        job.count = j == jobs - 1 ? group.end - job.first : perJob;
        // Indices count from the start of the group, since one draw covers it all. With 4 vertices
        // each and 512 instances per job, the second job starts at vertex 2048.
        job.baseVertex = vertexCount * UInt32(job.first - group.begin);
        GfxDynamicGeometryItem& item = items[j];
        // Null until memory is assigned; GroupGeometryJob checks for this before it writes.
        item.vertexData = item.indexData = nullptr;
        item.vertexCount = SInt32(vertexCount) * job.count;
        item.indexCount = SInt32(indexCount) * job.count;
        item.vertexStride = SInt32(sizeof(BillboardVertex));
        item.reserved = SInt32(reinterpret_cast<UInt8*>(&job) - reinterpret_cast<UInt8*>(&item));
    }
    DynamicVBOHandle chunk;
    device.WriteDynamicGeometryAsync(reinterpret_cast<void*>(&GroupGeometryJob),
                                     reinterpret_cast<void*>(&FreeGroupJobs), nullptr, items, jobs, kPrimitiveTriangles,
                                     &chunk);
    // Pending writes are finished before the chunk is tested and drawn.
    device.FinishPendingDynamicGeometry();
    DynamicVBO* vbo = device.TryGetDynamicVBO();
    // Nothing is freed on this path: the list references belong to the jobs and the block to
    // FreeGroupJobs.
    if (vbo == nullptr || !chunk.HasChunk() || !vbo->IsHandleValid(chunk))
        return;
    SetBillboardProperties(device, data);
    const DynamicDrawRange range = {UInt32(sizeof(BillboardVertex)), 0, vertexCount * UInt32(count), 0,
                                    indexCount * UInt32(count)};
    vbo->DrawChunk(chunk, ChannelsOf(passData), kBillboardChannels,
                   device.GetVertexDeclaration(BillboardVertexLayout()), &range, 1);
}
} // namespace BillboardRenderer_cpp

// The null test comes first because the later ones read the data. Zero, negative and NaN scales
// all fail the comparison with 0, so a mirrored billboard is not drawn.
bool IsBillboardInstanceDrawable(const BillboardInstance& instance)
{
    // An asset without geometry (the reset state) or with indices outside
    // its vertices draws nothing.
    return instance.data != nullptr && instance.parameters[0] > 0.0f && instance.parameters[1] > 0.0f &&
           !instance.data->vertices.empty() && !instance.data->indices.empty() &&
           AreBillboardIndicesValid(*instance.data);
}

// Reorders the instances in place so that drawable ones with the same data pointer lie side by
// side, and returns the number of half-open ranges. For assets A, B, A, B the third entry is
// swapped into second place, which gives A, A, B, B and the groups 0 to 2 and 2 to 4. Instances
// that cannot be drawn end up outside the groups.
int GroupBillboardInstances(BillboardInstance* instances, int count, dynamic_array<BillboardGroup>& groups)
{
    groups.clear();
    int start = 0;
    while (start < count)
    {
        while (start < count && !IsBillboardInstanceDrawable(instances[start]))
            ++start;
        if (start >= count)
            break;
        const SharedBillboardData* data = instances[start].data;
        // 16-bit indices limit a group's vertices: an outline of 4 allows 16383 instances, or
        // 65532 vertices, and further ones start a new group. The drawable test has ruled out an
        // empty outline, so the division is defined. An outline above 65535 vertices still gets a
        // group of one.
        const int capacity = std::max(1, int(65535 / data->vertices.size()));
        int end = start + 1;
        for (int i = start + 1; i < count && end - start < capacity; ++i)
            if (instances[i].data == data && IsBillboardInstanceDrawable(instances[i]))
                std::swap(instances[i], instances[end++]);
        groups.push_back(BillboardGroup{start, end});
        start = end;
    }
    return int(groups.size());
}

int BillboardJobCount(int count)
{
    // Rounding down gives each job at least 512 instances once there are several: 1000 make one
    // job and 1536 make three. The minimum of 1 matters because DrawGroup divides by the result.
    return std::max(1, count / BillboardRenderer_cpp::kInstancesPerJob);
}

// Writes one instance to the start of both buffers, which must have room for its vertices and
// indices. baseVertex is the number its first vertex has within the chunk.
void WriteBillboardInstance(const BillboardInstance& instance, UInt32 baseVertex, BillboardVertex* vertices,
                            UInt16* indices)
{
    const SharedBillboardData& data = *instance.data;
    for (size_t i = 0; i < data.vertices.size(); ++i)
    {
        BillboardVertex& v = vertices[i];
        // Each vertex of an instance gets the same position; only the corner differs, which leaves
        // spreading the outline to the shader.
        v.position = instance.position;
        v.corner = data.vertices[i];
        std::memcpy(v.parameters, instance.parameters, sizeof(v.parameters));
    }
    for (size_t k = 0; k < data.indices.size(); ++k)
        indices[k] = UInt16(data.indices[k] + baseVertex);
}

void DrawBillboardNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData)
{
    (void)subMesh;
    const RenderNode& node = queue.nodes[nodeIndex];
    // The node's own properties go to the device before DrawSingle sets the billboard values.
    if (node.customProperties != nullptr && IsGfxDeviceActive())
        GetGfxDevice().SetShaderPropertiesCopied(node.customProperties);
    BillboardRenderer_cpp::DrawSingle(BillboardRenderer_cpp::InstanceOf(node), passData);
}

void DrawBillboardNodeBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData)
{
    using namespace BillboardRenderer_cpp;
    if (batch.count <= 0 || !IsGfxDeviceActive())
        return;
    const RenderNode& first = queue.nodes[batch.entries[0].nodeIndex];
    // The first entry's custom properties serve the whole batch; those of later entries are not
    // read.
    if (first.customProperties != nullptr)
        GetGfxDevice().SetShaderPropertiesCopied(first.customProperties);
    if (batch.count == 1)
    {
        DrawSingle(InstanceOf(first), passData);
        return;
    }
    InstanceList* list = NewWithLabel<InstanceList>(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): each billboard is drawn on
    // its own.
    if (list != nullptr && !list->instances.resize_uninitialized(size_t(batch.count)))
    {
        // No job has a reference yet, so this frees the list and the fallback below takes over.
        ThreadSharedObject::Release(list, kMemTempJobAlloc);
        list = nullptr;
    }
    if (list == nullptr)
    {
        for (int i = 0; i < batch.count; ++i)
            DrawSingle(InstanceOf(queue.nodes[batch.entries[i].nodeIndex]), passData);
        return;
    }
    for (int i = 0; i < batch.count; ++i)
        list->instances[size_t(i)] = InstanceOf(queue.nodes[batch.entries[i].nodeIndex]);
    dynamic_array<BillboardGroup> groups(kMemTempAlloc);
    // The list must be in its final order before the first DrawGroup, because jobs then read it by
    // index.
    GroupBillboardInstances(list->instances.data(), batch.count, groups);
    for (const BillboardGroup& group : groups)
        DrawGroup(*list, group, passData);
    // Drops the creator's reference; whoever releases last, this function or a job, frees the
    // list.
    ThreadSharedObject::Release(list, kMemTempJobAlloc);
}

// Returns the reference taken in AddAsRenderNode. Clearing the pointer makes a second call
// harmless, and the stored label is used so that the asset itself is not needed. The record came
// from the request's scratch memory and is not freed here.
void ReleaseBillboardNode(RenderNodeQueue& queue, int nodeIndex)
{
    BillboardNodeData* data = static_cast<BillboardNodeData*>(queue.nodes[nodeIndex].customData);
    if (data != nullptr && data->data != nullptr)
    {
        ThreadSharedObject::Release(data->data, data->dataLabel);
        data->data = nullptr;
    }
}

// --- The component ---------------------------------------------------------------

BillboardRenderer::BillboardRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeBillboard, label, mode)
{
    SetShadowCastingMode(0);
    SetReceiveShadows(false);
    SetReflectionProbeUsage(0);
    SetLightProbeUsage(0);
    m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
}

BillboardRenderer::~BillboardRenderer() {}

void BillboardRenderer::InitializeClass()
{
    // From here on, transform changes of billboard renderers are handled by UpdateTransformInfos.
    GetRendererTransformUpdater().RegisterType(kRendererTypeBillboard, &BillboardRenderer::UpdateTransformInfos,
                                               &CreateRendererUpdateJobData, &CreateRendererUpdateJobDataForOne,
                                               &DestroyRendererUpdateJobData);
}

void BillboardRenderer::CleanupClass() {}

void BillboardRenderer::CleanupBeforeDestroy()
{
    // Unregistering comes before the base cleanup, so the asset cannot call back into a renderer
    // that is going away.
    if (m_CachedAsset != nullptr)
        m_CachedAsset->RemoveUser(this);
    m_CachedAsset = nullptr;
    Super::CleanupBeforeDestroy();
}

void BillboardRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    RefreshAsset();
}

int BillboardRenderer::GetMaterialCount() const
{
    // The material belongs to the asset, so there is one at most. A set ID counts even if it does
    // not resolve; AddAsRenderNode checks that separately.
    return m_CachedAsset != nullptr && m_CachedAsset->GetMaterial().GetInstanceID() != kInstanceIDNone ? 1 : 0;
}

InstanceID BillboardRenderer::GetMaterialID(int index) const
{
    (void)index;
    return m_CachedAsset != nullptr ? m_CachedAsset->GetMaterial().GetInstanceID() : kInstanceIDNone;
}

void BillboardRenderer::OnAssetDeleted()
{
    // No RemoveUser is needed, since the asset emptied its list before calling. m_Billboard keeps
    // its ID.
    m_CachedAsset = nullptr;
    UpdateLocalBounds();
}

void BillboardRenderer::OnAssetBoundsChanged()
{
    UpdateLocalBounds();
}

void BillboardRenderer::SetBillboard(InstanceID asset)
{
    if (m_Billboard.GetInstanceID() == asset)
        return;
    m_Billboard.SetInstanceID(asset);
    RefreshAsset();
}

// Brings the cached pointer in line with m_Billboard and moves the user registration from the old
// asset to the new one. It runs after loading and after SetBillboard; either asset may be null.
void BillboardRenderer::RefreshAsset()
{
    BillboardAsset* asset = m_Billboard;
    if (asset == m_CachedAsset)
        return;
    if (m_CachedAsset != nullptr)
        m_CachedAsset->RemoveUser(this);
    m_CachedAsset = asset;
    UpdateLocalBounds();
    if (asset != nullptr)
        asset->AddUser(this);
}

void BillboardRenderer::UpdateLocalBounds()
{
    m_LocalAABB = m_CachedAsset != nullptr ? m_CachedAsset->GetBounds() : AABB(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    // The new box is stored first, so that code reacting to the change reads the current one.
    BoundsChanged();
}

// Returns the node's index, or a negative number when there is no asset, no loaded material or no
// common data.
int BillboardRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    PPtr<Material> material;
    material.SetInstanceID(GetMaterialID(0));
    if (m_CachedAsset == nullptr || material.Get() == nullptr)
        return -1;
    const int index = FlattenCommonData(queue, request);
    if (index < 0)
        return index;
    RenderNode& node = queue.nodes[index];
    BillboardNodeData* data = static_cast<BillboardNodeData*>(request.scratch->Allocate(sizeof(BillboardNodeData)));
    // Without scratch memory the node stays queued but gets no billboard data or callbacks. No
    // reference has been taken yet, so nothing leaks.
    if (data == nullptr)
        return index;
    data->data = m_CachedAsset->AcquireSharedData();
    data->dataLabel = m_CachedAsset->GetMemoryLabel();
    // Copied by value, so a later transform update does not alter a node already queued.
    std::memcpy(data->parameters, m_Parameters, sizeof(data->parameters));
    data->rendererInstanceID = GetInstanceID();
    node.customData = data;
    node.drawCallback = &DrawBillboardNode;
    node.drawBatchCallback = &DrawBillboardNodeBatch;
    node.cleanupCallback = &ReleaseBillboardNode;
    node.batchFlags[0] = 1;
    return index;
}

// Handles the items from first up to first + count. Entries without a transform, game object or
// billboard renderer are skipped.
void BillboardRenderer::UpdateTransformInfos(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                             unsigned count)
{
    using namespace BillboardRenderer_cpp;
    for (unsigned k = first; k < first + count; ++k)
    {
        Transform* transform = items[k].hierarchy->transforms[items[k].index];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        BillboardRenderer* renderer = go != nullptr ? go->QueryComponent<BillboardRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        Vector3f position;
        Quaternionf rotation;
        ::GetWorldPositionAndRotation(items[k], position, rotation);
        const Vector3f s = ::GetWorldScaleLossy(items[k]);
        float yaw = QuaternionToEuler(rotation, kOrderZXY).y;
        // Wraps the yaw into one positive turn: -1.571 is -0.25 turns, floor gives -1, and adding
        // 6.283 makes 4.712.
        yaw = yaw - std::floor(yaw / kTwoPi) * kTwoPi;
        // The first two parameters are also what IsBillboardInstanceDrawable tests, so a scale of
        // 0 hides the billboard.
        renderer->m_Parameters[0] = s.x;
        renderer->m_Parameters[1] = s.y;
        renderer->m_Parameters[2] = yaw;
        // No rotation in the matrix; depth scales like width.
        Matrix4x4f world;
        world.SetIdentity();
        world.m_Data[0] = s.x;
        world.m_Data[5] = s.y;
        world.m_Data[10] = s.x;
        // Elements 12 to 14 hold the translation and 0, 5 and 10 the scale. The yaw travels only
        // in the parameters.
        world.m_Data[12] = position.x;
        world.m_Data[13] = position.y;
        world.m_Data[14] = position.z;
        RendererTransformUpdater::WriteTransformInfo(*renderer, world, ::GetWorldTransformType(items[k]), *data);
    }
}

template <class TransferFunction> void BillboardRenderer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Only the asset reference is stored; AwakeAfterLoad finds the cached pointer and bounds
    // again, and the transform update refills scale and yaw.
    transfer.Transfer(m_Billboard, "m_Billboard");
}

IMPLEMENT_OBJECT_SERIALIZE(BillboardRenderer)
