/*
 * Draws many copies of a mesh from renderers that live for one frame, taking the instance data
 * either from a property sheet or from an argument buffer. The two Create functions build a pooled
 * renderer and add it to a list; AddAsRenderNode later turns it into a render node whose NodeData
 * holds its own references. The node callbacks then draw from that data, and CleanupNode gives the
 * references back. Sheet-based draws end in DrawInstanceSheet, which splits the instances into
 * groups and calls back once per group. Command buffers enter through two hooks and share the same
 * drawing code.
 */
#include "Runtime/Batching/InstancedMeshRenderers.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuInstancing.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemoryPool.h"

namespace InstancedMeshRenderers_cpp
{
// Block size of both pools. The static_asserts in the two operator new functions stop the build if
// a renderer class outgrows it, so a new member may mean raising this value.
constexpr int kRendererBlockSize = 352;
// Caps the matrices stored per instanced renderer, and serves as the group size when a draw has no
// layout limit.
constexpr int kMaxArrayElements = 1023;
MemoryPool* gInstancedPool = nullptr;
MemoryPool* gIndirectPool = nullptr;

// Takes the pointer by reference so that a pool created here is stored in the global. The init
// callback below creates both pools up front; later calls normally just return them.
MemoryPool& GetPool(MemoryPool*& pool, const char* name)
{
    if (pool == nullptr)
        pool = RequireAllocation(
            NewWithLabel<MemoryPool>(kMemRenderer, kMemPoolAlloc, false, name, kRendererBlockSize, 64 * 1024, 16),
            "a renderer pool");
    return *pool;
}

InitCleanupRegistration gPoolLifetime(
    [](void*)
    {
        GetPool(gInstancedPool, "InstancedMeshIntermediateRenderer");
        GetPool(gIndirectPool, "IndirectMeshIntermediateRenderer");
    },
    [](void*)
    {
        // Renderers must go first: their memory lies in these pools, and their operator delete
        // uses the pool pointers without a null test.
        ClearAllIntermediateRenderers();
        DeleteWithLabel(gInstancedPool, kMemRenderer);
        DeleteWithLabel(gIndirectPool, kMemRenderer);
        gInstancedPool = gIndirectPool = nullptr;
    });

// Stored in NodeData::kind to choose the draw path. DrawItem tests only for kInstancedNode and
// treats any other value as indirect.
enum NodeKind
{
    kInstancedNode = 2,
    kIndirectNode = 4
};

// The node's frame data: the mesh part the batch drawing reads, then ours.
struct NodeData
{
    MeshNodeData mesh;
    SInt32 kind;
    // A counted reference owned by the node, null for indirect nodes.
    ShaderPropertySheet* instanceSheet;
    // Id and offset of the draw arguments, both 0 for instanced nodes. The id is turned into a
    // buffer handle only at draw time, and no reference is held, so the buffer has to exist until
    // then.
    SInt32 argumentBuffer;
    SInt32 argumentOffset;
};

const FastPropertyName& ObjectToWorldName()
{
    static const FastPropertyName name("dazaz_ObjectToWorldArray");
    return name;
}
const FastPropertyName& WorldToObjectName()
{
    static const FastPropertyName name("dazaz_WorldToObjectArray");
    return name;
}
const FastPropertyName& BaseInstanceName()
{
    static const FastPropertyName name("dazaz_BaseInstanceID");
    return name;
}

// Adds the common node and the retained mesh data; -1 without a mesh.
NodeData* AddMeshNode(BaseRenderer& renderer, Mesh* mesh, int subMesh, RenderNodeQueue& queue,
                      const BaseRenderer::FlattenRequest& request, int& index)
{
    index = -1;
    if (mesh == nullptr)
        return nullptr;
    // Pending vertex or index edits are uploaded before the node takes its references below, so
    // the draw sees them. Only meshes marked readable or keeping their vertices are handled here.
    if ((mesh->m_IsReadable || mesh->m_KeepVertices) &&
        (mesh->m_Flags & (Mesh::kVertexDataDirty | Mesh::kIndexDataDirty)) != 0)
        mesh->UploadToGpu();
    index = renderer.FlattenCommonData(queue, request);
    RenderNode& node = queue.nodes[index];
    node.batchKey = SInt32(mesh->GetMeshID());
    node.staticBatchFirstSubMesh = UInt16(subMesh);
    // Scratch memory is raw and no constructor runs, so each field needs an assignment: here, or
    // in AddAsRenderNode for kind. If the allocation fails, the node stays in the queue with null
    // customData and index remains valid; the callers then install no callbacks.
    NodeData* data = static_cast<NodeData*>(request.scratch->Allocate(sizeof(NodeData)));
    node.customData = data;
    if (data == nullptr)
        return nullptr;
    data->mesh.meshData = &mesh->GetSharedData();
    data->mesh.meshBuffers = &mesh->GetRenderingData();
    data->mesh.streamsMeshData = nullptr;
    data->mesh.streamsMeshBuffers = nullptr;
    // These references keep the data alive until CleanupNode, even if the renderer is destroyed in
    // between.
    data->mesh.meshData->Retain();
    data->mesh.meshBuffers->Retain();
    data->instanceSheet = nullptr;
    data->argumentBuffer = data->argumentOffset = 0;
    return data;
}

void PrepareDraw(GfxDevice& device)
{
    // Instance transforms come from an array or from the GPU, so there is no single matrix whose
    // sign could be used here.
    device.SetNegativeScale(false);
    ShaderPropertySheet base(kMemTempAlloc);
    base.SetFloat(BaseInstanceName(), 0.0f);
    device.SetShaderPropertiesShared(&base);
}

// Passed as the void* user argument through DrawInstanceSheet to DrawGroup. It sits on the
// caller's stack, which is enough because the group callbacks run before DrawInstanceSheet
// returns.
struct DrawContext
{
    GfxDevice* device;
    MeshBuffers buffers;
    GfxDrawRange range;
};

bool FetchBuffers(GfxDevice& device, const NodeData& data, int subMesh, UInt32 channels, DrawContext& ctx)
{
    ctx.device = &device;
    // The empty test has to come before the clamp below: with no sub-meshes, size() - 1 is -1, and
    // the min would yield -1 as the index.
    if (!GetMeshNodeStreams(device, data.mesh, channels, ctx.buffers) || data.mesh.meshData->m_SubMeshes.empty())
        return false;
    const auto& subMeshes = data.mesh.meshData->m_SubMeshes;
    // Out-of-range indices are clamped: with 3 sub-meshes, 5 selects the last (2) and -1 selects
    // 0.
    const SubMesh& sm = subMeshes[size_t(std::min(int(subMeshes.size()) - 1, std::max(0, subMesh)))];
    ctx.range = SubMeshDrawRange(sm, IsTessellating(device));
    return true;
}

// A mesh's own buffers and sub-mesh range (clamped to the last sub-mesh),
// for draws that come without a render node.
bool FetchMeshBuffers(GfxDevice& device, Mesh& mesh, int subMesh, UInt32 channels, DrawContext& ctx)
{
    ctx.device = &device;
    const int count = int(mesh.GetSubMeshCount());
    // count must be non-zero before std::clamp, whose upper bound would otherwise be -1 and below
    // the lower one.
    if (count == 0 || !mesh.GetMeshBuffers(ctx.buffers, ShaderChannelMask(channels)) ||
        ctx.buffers.indexBuffer == nullptr)
        return false;
    const MeshDrawRange range = mesh.GetSubMeshDrawRange(UInt32(std::clamp(subMesh, 0, count - 1)), false);
    ctx.range.topology = GfxPrimitiveType(range.topology);
    ctx.range.indexStart = range.firstByte / 2;
    ctx.range.indexCount = range.indexCount;
    ctx.range.firstVertex = range.firstVertex;
    ctx.range.vertexCount = range.vertexCount;
    // An empty sub-mesh reports false although ctx is filled in, so callers skip the draw.
    return range.indexCount > 0;
}

// The InstanceGroupDraw callback. Buffers and index range stay the same for all groups of a draw;
// only the instance count changes, and the group's shader properties are already on the device.
void DrawGroup(void* user, int instanceCount)
{
    DrawContext& ctx = *static_cast<DrawContext*>(user);
    ctx.range.instanceCount = UInt32(instanceCount);
    ctx.device->DrawBuffers(ctx.buffers.indexBuffer, ctx.buffers.vertexStreams, ctx.buffers.vertexStreamCount,
                            &ctx.range, 1, ctx.buffers.vertexDecl, ~0u);
}

// setupDone: the batched indirect draw set the negative scale and base
// instance once for all its items.
void DrawItem(GfxDevice& device, const RenderNode& node, int subMesh, UInt32 channels, const InstancingLayout* layout,
              bool setupDone = false)
{
    const NodeData* data = static_cast<const NodeData*>(node.customData);
    // customData is null when the scratch allocation failed, and meshData is null once CleanupNode
    // has run.
    if (data == nullptr || data->mesh.meshData == nullptr)
        return;
    DrawContext ctx;
    if (data->kind == kInstancedNode)
    {
        PrepareDraw(device);
        if (data->instanceSheet == nullptr || !FetchBuffers(device, *data, subMesh, channels, ctx))
            return;
        // A layout limit of 500 gives groups of at most 500. Without a layout, or with a limit of
        // 0 or less, kMaxArrayElements is used, because DrawInstanceSheet draws nothing for a
        // non-positive limit.
        const int k = layout != nullptr && layout->maxInstances > 0 ? layout->maxInstances : kMaxArrayElements;
        DrawInstanceSheet(device, *data->instanceSheet, layout, k, &DrawGroup, &ctx);
        return;
    }
    if (!setupDone)
        PrepareDraw(device);
    if (!FetchBuffers(device, *data, subMesh, channels, ctx))
        return;
    // Set for each item, since nodes in one batch can carry different property blocks.
    if (node.customProperties != nullptr)
        device.SetShaderPropertiesCopied(node.customProperties);
    // Index and instance counts come from the argument buffer, so only the topology of ctx.range
    // is used.
    device.DrawBuffersIndirect(ctx.buffers.indexBuffer, ctx.buffers.vertexStreams, ctx.buffers.vertexStreamCount,
                               ctx.buffers.vertexDecl, channels, ctx.range.topology,
                               ComputeBufferID(data->argumentBuffer), UInt32(data->argumentOffset));
}

UInt32 ChannelsOf(const void* passData)
{
    // Without pass data all bits are set, which requests every vertex channel.
    return passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : ~0u;
}

void DrawNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData)
{
    // A single node has no batch and therefore no layout: DrawInstanceSheet then sends the sheet
    // as it is, without inverse matrices or defaults.
    DrawItem(GetGfxDevice(), queue.nodes[nodeIndex], subMesh, ChannelsOf(passData), nullptr);
}

void DrawNodeBatch(const RenderNodeQueue& queue, const RenderNodeBatch& batch, const void* passData)
{
    GfxDevice& device = GetGfxDevice();
    if (batch.count <= 0)
        return;
    // The first node decides whether the setup is done once for the batch. If it is instanced or
    // has no data, indirect is false and each item does its own setup. Instanced items call
    // PrepareDraw regardless of the flag.
    const NodeData* first = static_cast<const NodeData*>(queue.nodes[batch.entries[0].nodeIndex].customData);
    const bool indirect = first != nullptr && first->kind == kIndirectNode;
    if (indirect)
        PrepareDraw(device);
    for (int i = 0; i < batch.count; ++i)
        DrawItem(device, queue.nodes[batch.entries[i].nodeIndex], batch.entries[i].subMesh, ChannelsOf(passData),
                 batch.instancingLayout, indirect);
}

// Gives back what AddMeshNode and AddAsRenderNode retained. The pointers are cleared so that a
// second call finds nothing to release and DrawItem skips the node.
void CleanupNode(RenderNodeQueue& queue, int nodeIndex)
{
    NodeData* data = static_cast<NodeData*>(queue.nodes[nodeIndex].customData);
    if (data == nullptr)
        return;
    if (data->mesh.meshData != nullptr)
        ThreadSharedObject::Release(data->mesh.meshData, data->mesh.meshData->m_Label);
    if (data->mesh.meshBuffers != nullptr)
        ThreadSharedObject::Release(data->mesh.meshBuffers, data->mesh.meshBuffers->m_Label);
    data->mesh.meshData = nullptr;
    data->mesh.meshBuffers = nullptr;
    if (data->instanceSheet != nullptr)
        ThreadSharedObject::Release(data->instanceSheet);
    data->instanceSheet = nullptr;
}

// Command buffers draw instanced and indirect meshes through the same
// instance grouping and indirect draw as the one-frame renderers.
void CommandBufferMeshInstanced(Mesh& mesh, int subMesh, UInt32 channels, const ShaderPropertySheet& instances,
                                const InstancingLayout& layout)
{
    GfxDevice& device = GetGfxDevice();
    PrepareDraw(device);
    DrawContext ctx;
    // The layout's limit is passed on without the kMaxArrayElements fallback that DrawItem
    // applies, so a limit of 0 draws nothing.
    if (FetchMeshBuffers(device, mesh, subMesh, channels, ctx))
        DrawInstanceSheet(device, instances, &layout, layout.maxInstances, &DrawGroup, &ctx);
}

void CommandBufferMeshIndirect(Mesh& mesh, int subMesh, UInt32 channels, int argumentBuffer, UInt32 argumentOffset)
{
    GfxDevice& device = GetGfxDevice();
    DrawContext ctx;
    // Also returns for an empty sub-mesh, even though the counts would come from the argument
    // buffer.
    if (!FetchMeshBuffers(device, mesh, subMesh, channels, ctx))
        return;
    device.DrawBuffersIndirect(ctx.buffers.indexBuffer, ctx.buffers.vertexStreams, ctx.buffers.vertexStreamCount,
                               ctx.buffers.vertexDecl, channels, ctx.range.topology, ComputeBufferID(argumentBuffer),
                               argumentOffset);
}

// The hooks are set only between init and cleanup; outside that span they are null.
InitCleanupRegistration gCommandBufferDraws(
    [](void*)
    {
        CommandBufferDrawer& drawer = GetCommandBufferDrawer();
        drawer.meshInstanced = &CommandBufferMeshInstanced;
        drawer.meshIndirect = &CommandBufferMeshIndirect;
    },
    [](void*)
    {
        CommandBufferDrawer& drawer = GetCommandBufferDrawer();
        drawer.meshInstanced = nullptr;
        drawer.meshIndirect = nullptr;
    });

// Called only once a node has its NodeData. The cleanup callback balances the references taken for
// it, so a node must not get the draw callbacks without it.
void InstallCallbacks(RenderNode& node)
{
    node.drawCallback = &DrawNode;
    node.drawBatchCallback = &DrawNodeBatch;
    node.cleanupCallback = &CleanupNode;
}

// The affine inverses of matrices[0 .. n - 1].
std::vector<Matrix4x4f> Inverses(const Matrix4x4f* matrices, int n)
{
    std::vector<Matrix4x4f> out(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        matrices[i].InvertAffine(out[size_t(i)]);
    return out;
}

// A per-instance property of the pass's layout and where the instance sheet
// holds it (-1: it does not).
struct InstanceProperty
{
    FastPropertyName name;
    int type;
    // Size of one element, not of the whole array.
    int bytes;
    int position;
};

int SheetTypeOf(int kind)
{
    // Anything other than float or vector maps to matrix, so kOrdinary entries have to be filtered
    // out first, as PerInstanceProperties does. The byte sizes chosen there must follow the same
    // mapping.
    return kind == InstancingLayout::kFloat    ? kShaderPropFloat
           : kind == InstancingLayout::kVector ? kShaderPropVector
                                               : kShaderPropMatrix;
}

std::vector<InstanceProperty> PerInstanceProperties(const InstancingLayout* layout, const ShaderPropertySheet& sheet)
{
    std::vector<InstanceProperty> out;
    if (layout == nullptr)
        return out;
    for (const std::pair<SInt32, int>& entry : layout->properties)
    {
        if (entry.second == InstancingLayout::kOrdinary)
            continue;
        InstanceProperty p;
        // The layout stores property ids, so the name is filled in directly without a string
        // lookup.
        p.name.index = entry.first;
        p.type = SheetTypeOf(entry.second);
        // One element takes 4 bytes as a float, 16 as a vector of four floats and 64 as a 4x4
        // matrix.
        p.bytes = entry.second == InstancingLayout::kFloat ? 4 : entry.second == InstancingLayout::kVector ? 16 : 64;
        p.position = sheet.FindPropertyIndex(p.name, p.type);
        out.push_back(p);
    }
    return out;
}

// The layout's default value of the property, zeros when it has none.
void DefaultValue(const InstancingLayout* layout, const InstanceProperty& p, UInt8* out)
{
    // Zeroed first, so the result is defined even without a layout, a defaults sheet or a matching
    // entry.
    std::memset(out, 0, size_t(p.bytes));
    const ShaderPropertySheet* defaults = layout != nullptr ? layout->defaults : nullptr;
    const int at = defaults != nullptr ? defaults->FindPropertyIndex(p.name, p.type) : -1;
    if (at >= 0)
        std::memcpy(out, defaults->GetValueAt(at), size_t(p.bytes));
}

// An n-element array of the property: elements first .. first + n - 1 of
// the instance sheet's own, the default past its end (or for all of them
// when the sheet lacks the property).
void SetSlice(ShaderPropertySheet& out, const ShaderPropertySheet& sheet, const InstancingLayout* layout,
              const InstanceProperty& p, int first, int n)
{
    const int position = out.AddArray(p.name, p.type, n);
    if (position < 0)
        return;
    UInt8* values = const_cast<UInt8*>(out.GetValueAt(position));
    // Number of elements the instance sheet holds; 0 when it lacks the property, which sends every
    // element to the default loop.
    const int own = p.position >= 0 ? ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(p.position)) : 0;
    // With own = 10, first = 8 and n = 4, two elements (8 and 9) are copied and the last two take
    // the default. With first = 12 the difference is -2, clamped to 0, so all four are defaults.
    const int copied = std::clamp(own - first, 0, n);
    if (copied > 0)
        std::memcpy(values, sheet.GetValueAt(p.position) + size_t(first) * size_t(p.bytes),
                    size_t(copied) * size_t(p.bytes));
    for (int i = copied; i < n; ++i)
        DefaultValue(layout, p, values + size_t(i) * size_t(p.bytes));
}

void PassAndRelease(GfxDevice& device, ShaderPropertySheet* sheet)
{
    // The device takes a copy, which is why the creator's reference can be dropped right after.
    device.SetShaderPropertiesCopied(sheet);
    ThreadSharedObject::Release(sheet);
}
} // namespace InstancedMeshRenderers_cpp

void DrawInstanceSheet(GfxDevice& device, const ShaderPropertySheet& sheet, const InstancingLayout* layout,
                       int maxInstances, InstanceGroupDraw drawMesh, void* user)
{
    using namespace InstancedMeshRenderers_cpp;
    const int position = sheet.FindPropertyIndex(ObjectToWorldName(), kShaderPropMatrix);
    // Without object-to-world matrices there is no instance count to draw by. A maxInstances of 0
    // would keep the group loop below from ever advancing.
    if (position < 0 || maxInstances <= 0)
        return;
    const int m = ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(position));
    // Points into the sheet's own storage, so the sheet must stay unchanged until the last group
    // is drawn.
    const Matrix4x4f* matrices = reinterpret_cast<const Matrix4x4f*>(sheet.GetValueAt(position));
    // Without a layout the matrices are all the renderer knows to send.
    const bool objectToWorld = layout == nullptr || layout->usesObjectToWorld;
    const bool worldToObject = layout != nullptr && layout->usesWorldToObject;
    const std::vector<InstanceProperty> properties = PerInstanceProperties(layout, sheet);

    // Properties the caller's block did not give read the layout's defaults.
    int shortest = m;
    // shortest becomes the smallest element count among the matrices and the per-instance
    // properties the sheet holds; lacking notes whether it misses any. Together they decide what
    // must be padded or defaulted.
    bool lacking = false;
    for (const InstanceProperty& p : properties)
    {
        if (p.position < 0)
            lacking = true;
        else
            shortest = std::min(shortest, ShaderPropertySheet::DescriptorCount(sheet.GetDescriptor(p.position)));
    }
    if (lacking && m > 0)
    {
        // The first group is the largest, so one array of its size serves all groups. With m =
        // 1200 and a limit of 500 the groups are 500, 500 and 200, and the defaults have 500
        // elements. They are sent once, since the per-group sheets below leave these properties
        // out.
        const int n = std::min(maxInstances, m);
        ShaderPropertySheet* defaults = new ShaderPropertySheet(kMemTempAlloc);
        for (const InstanceProperty& p : properties)
            if (p.position < 0)
                SetSlice(*defaults, sheet, layout, p, 0, n);
        PassAndRelease(device, defaults);
    }

    for (int g = 0; g < m; g += maxInstances)
    {
        const int n = std::min(maxInstances, m - g);
        // Group 0 starts at element 0, so the sheet can be passed without slicing if each array
        // covers the group. With n = 500 and a property of 300 elements, shortest is 300 and the
        // slicing branch runs instead, padding 200 elements with the default.
        if (g == 0 && shortest >= n)
        {
            device.SetShaderPropertiesCopied(&sheet);
            if (worldToObject)
            {
                ShaderPropertySheet* inverse = new ShaderPropertySheet(kMemTempAlloc);
                // The temporary vector lives only to the end of this statement, so SetArray has to
                // copy the values.
                inverse->SetArray(WorldToObjectName(), kShaderPropMatrix, Inverses(matrices, n).data(), n);
                PassAndRelease(device, inverse);
            }
        }
        else
        {
            // Later groups need their data moved to the front of the arrays, as shader indices
            // restart at 0 for each group. In the 1200 example the third group has g = 1000 and n
            // = 200, so its element 0 is instance 1000.
            ShaderPropertySheet* group = new ShaderPropertySheet(kMemTempAlloc);
            for (const InstanceProperty& p : properties)
                if (p.position >= 0)
                    SetSlice(*group, sheet, layout, p, g, n);
            if (objectToWorld)
                group->SetArray(ObjectToWorldName(), kShaderPropMatrix, matrices + g, n);
            if (worldToObject)
                group->SetArray(WorldToObjectName(), kShaderPropMatrix, Inverses(matrices + g, n).data(), n);
            PassAndRelease(device, group);
        }
        // Has to follow the property calls above, because the next group overwrites the same
        // properties.
        drawMesh(user, n);
    }
}

// ---- instanced ----

void* InstancedMeshIntermediateRenderer::operator new(size_t size)
{
    using namespace InstancedMeshRenderers_cpp;
    static_assert(sizeof(InstancedMeshIntermediateRenderer) <= size_t(kRendererBlockSize), "fits its pool block");
    return GetPool(gInstancedPool, "InstancedMeshIntermediateRenderer").Allocate(size);
}

void InstancedMeshIntermediateRenderer::operator delete(void* memory)
{
    // The pointer is non-null here: the object's memory came from operator new, which creates the
    // pool if needed, and cleanup clears the renderers before dropping it.
    InstancedMeshRenderers_cpp::gInstancedPool->Deallocate(memory);
}

// Drops only the renderer's own reference to the sheet. Nodes that retained it keep it alive until
// their cleanup.
InstancedMeshIntermediateRenderer::~InstancedMeshIntermediateRenderer()
{
    m_MeshUser.Unlink();
    if (m_InstanceSheet != nullptr)
        ThreadSharedObject::Release(m_InstanceSheet);
    m_InstanceSheet = nullptr;
}

InstancedMeshIntermediateRenderer* CreateInstancedMeshRenderer(Mesh* mesh, int subMesh, InstanceID material,
                                                               const Matrix4x4f* matrices, int count,
                                                               ShaderPropertySheet* properties, int shadowCasting,
                                                               bool receiveShadows, int layer,
                                                               IntermediateRenderers& list)
{
    using namespace InstancedMeshRenderers_cpp;
    // A null matrix array counts as no instances, and a negative count becomes 0.
    count = matrices != nullptr ? std::max(count, 0) : 0;
    const float inf = std::numeric_limits<float>::infinity();
    // Starts inverted, so the first instance's box replaces both corners and later ones only widen
    // them.
    Vector3f lo(inf, inf, inf), hi(-inf, -inf, -inf);
    const AABB local = mesh != nullptr ? mesh->GetBounds() : AABB();
    for (int i = 0; i < count; ++i)
    {
        const AABB world = TransformAABBAffine(local, matrices[i]);
        const Vector3f a = world.GetMin(), b = world.m_Center + world.m_Extent;
        lo = Vector3f(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
        hi = Vector3f(std::max(hi.x, b.x), std::max(hi.y, b.y), std::max(hi.z, b.z));
    }
    // Boxes spanning x 0 to 2 and 5 to 7 give lo.x = 0 and hi.x = 7, so centre and half-extent are
    // both 3.5.
    const Vector3f centre = (lo + hi) * 0.5f, extents = (hi - lo) * 0.5f;

    InstancedMeshIntermediateRenderer* renderer = new InstancedMeshIntermediateRenderer();
    renderer->m_Mesh = mesh;
    renderer->m_SubMeshIndex = subMesh;
    if (mesh != nullptr)
        mesh->AddAssetUser(renderer->m_MeshUser);
    Matrix4x4f transform;
    // The renderer's transform is only a shift to the centre, with a box around the origin, which
    // together reproduce the world bounds. The real instance transforms travel in the sheet.
    transform.SetTranslate(centre);
    renderer->Initialize(transform, AABB(Vector3f(0, 0, 0), extents), material, layer, shadowCasting, receiveShadows);

    ShaderPropertySheet* sheet = new ShaderPropertySheet(kMemTempJobAlloc);
    const int blockCount = properties != nullptr ? properties->GetPropertyCount() : 0;
    const size_t blockBytes = properties != nullptr ? properties->GetValues().size() : 0;
    // Room for the caller's properties plus the matrix array, so that filling the sheet need not
    // grow it: 10 instances take 640 bytes on top of the block's values.
    sheet->Reserve(blockCount + 1);
    sheet->ReserveValues(size_t(count) * sizeof(Matrix4x4f) + blockBytes);
    if (properties != nullptr)
        sheet->CopyFrom(*properties);
    // With no instances the array is left out, and DrawInstanceSheet returns early unless the
    // caller's block brought one under that name.
    if (count > 0)
        sheet->SetArray(ObjectToWorldName(), kShaderPropMatrix, matrices, std::min(count, kMaxArrayElements));
    // The creation reference passes to the renderer, whose destructor releases it.
    renderer->m_InstanceSheet = sheet;
    list.Add(renderer);
    return renderer;
}

int InstancedMeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    using namespace InstancedMeshRenderers_cpp;
    int index;
    NodeData* data = AddMeshNode(*this, m_Mesh, m_SubMeshIndex, queue, request, index);
    if (data != nullptr)
    {
        data->kind = kInstancedNode;
        // The node takes its own reference, since it may outlive the renderer; CleanupNode
        // releases it.
        if (m_InstanceSheet != nullptr)
            m_InstanceSheet->Retain();
        data->instanceSheet = m_InstanceSheet;
        InstallCallbacks(queue.nodes[index]);
    }
    return index;
}

// ---- indirect ----

void* IndirectMeshIntermediateRenderer::operator new(size_t size)
{
    using namespace InstancedMeshRenderers_cpp;
    static_assert(sizeof(IndirectMeshIntermediateRenderer) <= size_t(kRendererBlockSize), "fits its pool block");
    return GetPool(gIndirectPool, "IndirectMeshIntermediateRenderer").Allocate(size);
}

void IndirectMeshIntermediateRenderer::operator delete(void* memory)
{
    InstancedMeshRenderers_cpp::gIndirectPool->Deallocate(memory);
}

IndirectMeshIntermediateRenderer::~IndirectMeshIntermediateRenderer()
{
    // Ends the link made by AddAssetUser at creation, before the member's memory returns to the
    // pool.
    m_MeshUser.Unlink();
}

IndirectMeshIntermediateRenderer* CreateIndirectMeshRenderer(Mesh* mesh, int subMesh, InstanceID material,
                                                             const AABB& bounds, ShaderPropertySheet* properties,
                                                             int shadowCasting, bool receiveShadows, int layer,
                                                             IntermediateRenderers& list, int argumentBuffer,
                                                             int argumentOffset)
{
    // Id 0 means no argument buffer, so nothing is created or added to the list, and callers must
    // expect null.
    if (argumentBuffer == 0)
        return nullptr;
    IndirectMeshIntermediateRenderer* renderer = new IndirectMeshIntermediateRenderer();
    renderer->m_Mesh = mesh;
    renderer->m_SubMeshIndex = subMesh;
    renderer->m_ArgumentBuffer = argumentBuffer;
    renderer->m_ArgumentOffset = argumentOffset;
    if (mesh != nullptr)
        mesh->AddAssetUser(renderer->m_MeshUser);
    Matrix4x4f transform;
    // The CPU does not see the instance positions, so the bounds come from the caller. They are
    // split into a shift and an origin-centred box, as for instanced renderers.
    transform.SetTranslate(bounds.m_Center);
    renderer->Initialize(transform, AABB(Vector3f(0, 0, 0), bounds.m_Extent), material, layer, shadowCasting,
                         receiveShadows);
    if (properties != nullptr)
    {
        // Hashed before it is handed over, so the renderer receives a block whose hash matches its
        // values. The caller's own sheet is updated by this.
        properties->ComputeHash();
        renderer->SetPropertyBlock(*properties);
    }
    list.Add(renderer);
    return renderer;
}

int IndirectMeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    using namespace InstancedMeshRenderers_cpp;
    int index;
    NodeData* data = AddMeshNode(*this, m_Mesh, m_SubMeshIndex, queue, request, index);
    if (data != nullptr)
    {
        // AddMeshNode leaves kind unset and the arguments at 0, so they must be filled in before
        // the node is drawn.
        data->kind = kIndirectNode;
        data->argumentBuffer = m_ArgumentBuffer;
        data->argumentOffset = m_ArgumentOffset;
        InstallCallbacks(queue.nodes[index]);
    }
    return index;
}
