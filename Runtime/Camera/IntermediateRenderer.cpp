/*
 * Holds renderers that exist for one frame without a component: they are created into a camera's
 * or the scene's list, turned into render nodes, and deleted when the list is cleared. Initialize
 * must run before a renderer is added, because the list copies its layer, shadow mode and bounds
 * at that moment. AddAsRenderNode then moves what drawing needs into scratch memory, with
 * references of the node's own. Mesh nodes are drawn through installed callbacks, canvas nodes
 * through the draw and cleanup functions at the end. Mesh and canvas renderers are allocated from
 * two pools shared by the whole module.
 */
#include "Runtime/Camera/IntermediateRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemoryPool.h"

namespace IntermediateRenderer_cpp
{
MeshNodeCallbacks gMeshNodeCallbacks;

MemoryPool* gMeshPool = nullptr;
MemoryPool* gCanvasPool = nullptr;

constexpr int kPoolBubbleBytes = 64 * 1024;

// Takes the pool pointer by reference so that the first call fills the global itself and later
// calls return the same pool.
MemoryPool& GetPool(MemoryPool*& pool, const char* name, size_t blockSize)
{
    if (pool == nullptr)
        pool = RequireAllocation(
            NewWithLabel<MemoryPool>(kMemRenderer, kMemRenderer, false, name, int(blockSize), kPoolBubbleBytes, 16),
            "a renderer pool");
    return *pool;
}

void DestroyPools(void*)
{
    // Every pooled renderer goes back before its pool does.
    ClearAllIntermediateRenderers();
    DeleteWithLabel(gMeshPool, kMemRenderer);
    DeleteWithLabel(gCanvasPool, kMemRenderer);
    // Reset so that a later GetPool call would build a new pool instead of returning a deleted
    // one.
    gMeshPool = gCanvasPool = nullptr;
}

// The pools come with the module and go at shut-down; a renderer made before
// start-up (tests) creates its pool on first use.
InitCleanupRegistration gPoolLifetime(
    [](void*)
    {
        GetPool(gMeshPool, "MeshIntermediateRenderer", sizeof(MeshIntermediateRenderer));
        GetPool(gCanvasPool, "CanvasBatchIntermediateRenderer", sizeof(CanvasBatchIntermediateRenderer));
    },
    &DestroyPools);

// Reads the upper three rows only, so the result is the scale along one axis, without translation
// or the bottom row.
float ColumnLength(const Matrix4x4f& m, int column)
{
    const float x = m.Get(0, column), y = m.Get(1, column), z = m.Get(2, column);
    return std::sqrt(x * x + y * y + z * z);
}

void ReleaseSheet(ShaderPropertySheet*& sheet)
{
    ThreadSharedObject::Release(sheet);
    sheet = nullptr;
}
} // namespace IntermediateRenderer_cpp

// A scale of (2, 2, 2) has squared lengths of 4, so it is not unit, but its ratio of longest to
// shortest is 1, which gives kind 1. A scale of (1, 1, 2) has a ratio of 2 and gives kind 2.
int GetTransformKind(const Matrix4x4f& matrix, float tolerance)
{
    using namespace IntermediateRenderer_cpp;
    float lengths[3];
    bool unit = true;
    for (int c = 0; c < 3; ++c)
    {
        lengths[c] = ColumnLength(matrix, c);
        // The tolerance applies to the squared length, so the length itself may be off by only
        // about half of it.
        const float squared = lengths[c] * lengths[c];
        unit = unit && squared >= 1.0f - tolerance && squared <= 1.0f + tolerance;
    }
    if (unit)
        return 0;
    const float shortest = std::min({lengths[0], lengths[1], lengths[2]});
    const float longest = std::max({lengths[0], lengths[1], lengths[2]});
    // Keeps a collapsed axis from becoming a division by zero below.
    if (shortest <= 0.0f)
        return 2;
    return longest / shortest < 1.0f + tolerance ? 1 : 2;
}

// ---- IntermediateRenderer ----

IntermediateRenderer::IntermediateRenderer() : BaseRenderer(kRendererType)
{
    m_LightProbeVolumeOverride = PPtr<GameObject>();
    m_ProbeAnchor = PPtr<Transform>();
}

IntermediateRenderer::~IntermediateRenderer()
{
    // Balances the RendererBecameVisible call made in Initialize.
    RendererBecameInvisible();
    // Gives up the renderer's own reference. The custom properties may be the same sheet, but they
    // hold a separate reference.
    IntermediateRenderer_cpp::ReleaseSheet(m_Properties);
    // The base releases the custom properties.
}

void* IntermediateRenderer::operator new(size_t size)
{
    return RequireAllocation(AllocateWithLabel(size, 16, kMemRenderer), "an intermediate renderer");
}

void IntermediateRenderer::operator delete(void* memory)
{
    FreeWithLabel(memory, kMemRenderer);
}

void IntermediateRenderer::Initialize(const Matrix4x4f& matrix, const AABB& localBounds, InstanceID material, int layer,
                                      int shadowCastingMode, bool receiveShadows)
{
    m_Material = material;
    // The cast turns a negative layer into a huge unsigned number, so one comparison catches both
    // ends: -1 becomes 4294967295 and ends up as layer 0.
    m_Layer = UInt32(layer) > 31 ? 0 : layer;
    // Six bits are cleared from the shadow field upwards, but only the lowest two are filled from
    // the mode, so stray higher bits in the argument can't reach neighbouring flags.
    m_RendererFlags &= ~(0x3Fu << RenderNode::kShadowCastingShift);
    m_RendererFlags |= (UInt32(shadowCastingMode) & 3) << RenderNode::kShadowCastingShift;
    if (receiveShadows)
        m_RendererFlags |= RenderNode::kReceiveShadowsBit;
    m_WorldMatrix = matrix;
    m_TransformType = UInt32(GetTransformKind(matrix, 1e-5f));
    m_LocalAABB = localBounds;
    // Derived from the matrix and local bounds just stored. The list copies this box when the
    // renderer is added, so it has to be final by then.
    m_WorldAABB = TransformAABBAffine(localBounds, matrix);
    // Drawn for this frame only: always counted as visible.
    RendererBecameVisible();
}

// Fills a sheet owned by this renderer, so the caller may change or reuse the block afterwards.
// The sheet is then installed as the custom properties, which adds a second reference to it.
void IntermediateRenderer::SetPropertyBlock(ShaderPropertySheet& block)
{
    if (m_Properties != nullptr && m_Properties->GetHash() == block.GetHash())
        return;
    // A count of one means that only this renderer holds the sheet and may overwrite it. While the
    // sheet is also installed as the custom properties the count is at least two, so a changed
    // block then goes into a fresh copy.
    if (m_Properties != nullptr && m_Properties->GetRefCount() != 1)
    {
        // Nodes of an earlier render still read the shared sheet.
        ShaderPropertySheet* copy = new ShaderPropertySheet(kMemShader, *m_Properties);
        ThreadSharedObject::Release(m_Properties);
        m_Properties = copy;
    }
    else if (m_Properties == nullptr)
        m_Properties = new ShaderPropertySheet(kMemShader);
    m_Properties->CopyFrom(block);
    SetCustomProperties(m_Properties);
}

void IntermediateRenderer::SetCustomProperties(ShaderPropertySheet* sheet)
{
    if (sheet == m_CustomProperties)
        return;
    // The new sheet is retained before the old one is released, so the member never points to a
    // sheet without a reference. Null simply empties the slot.
    if (sheet != nullptr)
        sheet->Retain();
    ThreadSharedObject::Release(m_CustomProperties);
    m_CustomProperties = sheet;
}

// ---- IntermediateRenderers ----

IntermediateRenderers::IntermediateRenderers() : nodes(kMemDynamicArray), bounds(kMemDynamicArray) {}

IntermediateRenderers::~IntermediateRenderers()
{
    Clear(0);
}

// The list takes ownership: Clear deletes the renderer. Nodes and bounds are parallel arrays, so
// both must grow together to keep one index valid for the two.
void IntermediateRenderers::Add(BaseRenderer* renderer)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = UInt32(renderer->GetLayer());
    node.targetIndex = -1;
    node.cullingWord = 0;
    // Moves the two-bit shadow mode to the top of the node's flags: mode 2 becomes 0x80000000. It
    // is a copy, so changing the renderer later does not alter the node.
    node.flags = ((renderer->m_RendererFlags >> RenderNode::kShadowCastingShift) & 3u) << 30;
    nodes.push_back(node);
    bounds.push_back(renderer->m_WorldAABB);
}

// Deletes from the given index to the end and keeps what comes before. With five renderers and
// first = 3, entries 3 and 4 go and 0 to 2 stay; an index at or past the count does nothing.
void IntermediateRenderers::Clear(int first)
{
    if (first < 0)
        first = 0;
    for (int i = first; i < GetCount(); ++i)
    {
        // The destructor is virtual, so this reaches the operator delete of the actual class and
        // the memory returns to the pool or label it came from.
        delete nodes[size_t(i)].renderer;
        nodes[size_t(i)].renderer = nullptr;
    }
    if (first < GetCount())
    {
        nodes.resize_uninitialized(size_t(first));
        bounds.resize_uninitialized(size_t(first));
    }
}

// Null when no camera is given and there is no renderer scene; the mesh Create overload that takes
// a camera then makes nothing and returns null.
IntermediateRenderers* GetIntermediateRenderersFor(Camera* camera)
{
    if (camera != nullptr)
        return &camera->GetIntermediateRenderers();
    RendererScene* scene = GetRendererScene();
    return scene != nullptr ? &scene->GetIntermediateRenderers() : nullptr;
}

// ---- MeshIntermediateRenderer ----

void SetMeshNodeCallbacks(const MeshNodeCallbacks& callbacks)
{
    // Nodes copy the function pointers when they are built, so a change here affects only nodes
    // added afterwards.
    IntermediateRenderer_cpp::gMeshNodeCallbacks = callbacks;
}

const MeshNodeCallbacks& GetMeshNodeCallbacks()
{
    return IntermediateRenderer_cpp::gMeshNodeCallbacks;
}

void* MeshIntermediateRenderer::operator new(size_t size)
{
    using namespace IntermediateRenderer_cpp;
    return GetPool(gMeshPool, "MeshIntermediateRenderer", sizeof(MeshIntermediateRenderer)).Allocate(size);
}

void MeshIntermediateRenderer::operator delete(void* memory)
{
    // The pool exists whenever there is something to delete, since allocation created it and
    // DestroyPools clears the renderers before deleting the pool.
    IntermediateRenderer_cpp::gMeshPool->Deallocate(memory);
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh, InstanceID material,
                                                           int layer, int shadowCastingMode, bool receiveShadows,
                                                           int subMeshIndex, Camera* camera)
{
    IntermediateRenderers* list = GetIntermediateRenderersFor(camera);
    if (list == nullptr)
        return nullptr;
    return Create(matrix, mesh, material, layer, shadowCastingMode, receiveShadows, subMeshIndex, *list);
}

MeshIntermediateRenderer* MeshIntermediateRenderer::Create(const Matrix4x4f& matrix, Mesh* mesh, InstanceID material,
                                                           int layer, int shadowCastingMode, bool receiveShadows,
                                                           int subMeshIndex, IntermediateRenderers& list)
{
    MeshIntermediateRenderer* renderer = new MeshIntermediateRenderer();
    renderer->InitializeMesh(mesh, subMeshIndex);
    // A null mesh is accepted: the renderer gets default bounds and still joins the list, but
    // AddAsRenderNode adds no node for it.
    const AABB bounds = mesh != nullptr ? mesh->GetBounds() : AABB();
    renderer->Initialize(matrix, bounds, material, layer, shadowCastingMode, receiveShadows);
    list.Add(renderer);
    return renderer;
}

MeshIntermediateRenderer::~MeshIntermediateRenderer()
{
    // Leaves the mesh's user list, which would otherwise keep pointing at a destroyed listener.
    m_MeshUser.Unlink();
}

void MeshIntermediateRenderer::InitializeMesh(Mesh* mesh, int subMeshIndex)
{
    m_Mesh = mesh;
    m_SubMeshIndex = subMeshIndex;
    if (mesh == nullptr)
        return;
    // A list node can sit in one list only, so it leaves any earlier mesh before joining this one.
    m_MeshUser.Unlink();
    mesh->AddAssetUser(m_MeshUser);
    // An index outside the mesh falls back to the first sub-mesh: with three sub-meshes, both 3
    // and -1 become 0.
    if (subMeshIndex < 0 || UInt32(subMeshIndex) >= mesh->GetSubMeshCount())
        m_SubMeshIndex = 0;
}

int MeshIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    // The mesh is null if none was given or if it has been deleted since, because OnAssetDeleted
    // clears it. The value -1 tells the caller that no node was added.
    if (m_Mesh == nullptr)
        return -1;
    // Pending vertex or index changes are uploaded before the node is built, so that it draws the
    // current data. This applies to meshes flagged as readable or as keeping their vertices.
    if ((m_Mesh->m_IsReadable || m_Mesh->m_KeepVertices) &&
        (m_Mesh->m_Flags & (Mesh::kVertexDataDirty | Mesh::kIndexDataDirty)) != 0)
        m_Mesh->UploadToGpu();
    const int index = FlattenCommonData(queue, request);
    RenderNode& node = queue.nodes[index];
    node.batchKey = SInt32(m_Mesh->GetMeshID());
    node.staticBatchFirstSubMesh = UInt16(m_SubMeshIndex);
    const MeshNodeCallbacks& callbacks = IntermediateRenderer_cpp::gMeshNodeCallbacks;
    node.customData = callbacks.nodeDataSize != 0 ? request.scratch->Allocate(callbacks.nodeDataSize) : nullptr;

    // One slot for the material of the drawn sub-mesh; this may load it.
    for (int m = 0; node.materials != nullptr && m < node.materialCount; ++m)
        ThreadSharedObject::Release(node.materials[m].sharedMaterialData, kMemMaterial);
    node.materials = static_cast<RenderNodeMaterial*>(request.scratch->Allocate(sizeof(RenderNodeMaterial)));
    node.materialCount = node.materials != nullptr ? 1 : 0;
    if (node.materials != nullptr)
    {
        Material* material = PPtr<Material>::FromInstanceID(GetMaterialID(m_SubMeshIndex)).Get();
        // A missing material is drawn with the default one, but the custom queue is then -1 and
        // not the default material's own value.
        Material* used = material != nullptr ? material : Material::GetDefaultMaterial();
        node.materials[0].sharedMaterialData = used != nullptr ? used->AcquireSharedDataSnapshot() : nullptr;
        node.materials[0].customRenderQueue = material != nullptr ? material->GetCustomRenderQueue() : -1;
    }

    if (node.customData != nullptr && callbacks.fillNodeData != nullptr)
        callbacks.fillNodeData(node.customData, *m_Mesh, GetRendererInstanceID());
    node.batchFlags[0] = 3;
    node.drawCallback = callbacks.draw;
    node.drawBatchCallback = callbacks.drawBatch;
    // Without node data there is nothing to clean up, so the callback is left out.
    node.cleanupCallback = node.customData != nullptr ? callbacks.cleanup : nullptr;
    return index;
}

// ---- CanvasBatchIntermediateRenderer ----

void* CanvasBatchIntermediateRenderer::operator new(size_t size)
{
    using namespace IntermediateRenderer_cpp;
    return GetPool(gCanvasPool, "CanvasBatchIntermediateRenderer", sizeof(CanvasBatchIntermediateRenderer))
        .Allocate(size);
}

void CanvasBatchIntermediateRenderer::operator delete(void* memory)
{
    IntermediateRenderer_cpp::gCanvasPool->Deallocate(memory);
}

CanvasBatchIntermediateRenderer* CanvasBatchIntermediateRenderer::Create(
    ListNode<AssetUser>* canvasUsers, SharedGfxBuffer* vertexBuffer, VertexDeclaration* vertexDeclaration, int stride,
    SharedGfxBuffer* indexBuffer, const Matrix4x4f& matrix, UInt16 batchOrder, const AABB& worldBounds,
    InstanceID material, int layer, int shadowCastingMode, bool receiveShadows, IntermediateRenderers& list)
{
    CanvasBatchIntermediateRenderer* renderer = new CanvasBatchIntermediateRenderer();
    // Links the renderer into the canvas's user list, through which OnAssetDeleted reaches it when
    // the canvas goes away.
    if (canvasUsers != nullptr)
        renderer->m_CanvasUser.InsertAfter(*canvasUsers);
    renderer->m_BatchOrder = batchOrder;
    // The renderer holds its own references to both buffers until ReleaseResources. The vertex
    // declaration is stored as a plain pointer without one.
    if (vertexBuffer != nullptr)
        vertexBuffer->Retain();
    if (indexBuffer != nullptr)
        indexBuffer->Retain();
    renderer->m_VertexBuffer = vertexBuffer;
    renderer->m_IndexBuffer = indexBuffer;
    renderer->m_Stride = stride;
    renderer->m_VertexDeclaration = vertexDeclaration;
    renderer->Initialize(matrix, worldBounds, material, layer, shadowCastingMode, receiveShadows);
    list.Add(renderer);
    return renderer;
}

CanvasBatchIntermediateRenderer::~CanvasBatchIntermediateRenderer()
{
    m_CanvasUser.Unlink();
    ReleaseResources();
}

// Runs from both OnAssetDeleted and the destructor. The pointers are nulled after release, so a
// second run does not give up the same references twice.
void CanvasBatchIntermediateRenderer::ReleaseResources()
{
    // A canvas's sheets are made in the shader label (the batch builder's);
    // the last holder frees them there.
    for (CanvasDrawRecord& record : m_Records)
    {
        ThreadSharedObject::Release(record.properties, kMemShader);
        record.properties = nullptr;
    }
    ThreadSharedObject::Release(m_VertexBuffer, kMemGeometry);
    ThreadSharedObject::Release(m_IndexBuffer, kMemGeometry);
    m_VertexBuffer = m_IndexBuffer = nullptr;
}

void CanvasBatchIntermediateRenderer::OnAssetDeleted()
{
    // Must come before the records are cleared, since it walks them to release their sheets. Nodes
    // already built are unaffected, as they hold references of their own.
    ReleaseResources();
    m_Records.clear_dealloc();
}

void CanvasBatchIntermediateRenderer::AddDrawRecord(const GfxDrawRange& range, ShaderPropertySheet* properties)
{
    if (properties != nullptr)
        properties->Retain();
    // Doubles the capacity when full (1, 2, 4, 8), so adding many sub-batches does not reallocate
    // for each record.
    if (m_Records.size() == m_Records.capacity())
        m_Records.reserve(m_Records.capacity() == 0 ? 1 : m_Records.capacity() * 2);
    m_Records.push_back(CanvasDrawRecord{range, properties});
}

int CanvasBatchIntermediateRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    // A batch without records has nothing to draw, either because none were added yet or because
    // its canvas is gone.
    if (m_Records.empty())
        return -1;
    const int index = FlattenCommonData(queue, request);
    RenderNode& node = queue.nodes[index];
    CanvasBatchNodeData* data =
        static_cast<CanvasBatchNodeData*>(request.scratch->Allocate(sizeof(CanvasBatchNodeData)));
    CanvasDrawRecord* records =
        static_cast<CanvasDrawRecord*>(request.scratch->Allocate(sizeof(CanvasDrawRecord) * m_Records.size()));
    // If scratch memory runs out, the node stays in the queue without canvas data or callbacks.
    // The buffers and sheets are retained after this check, so none of those references is left
    // behind.
    if (data == nullptr || records == nullptr)
        return index;
    node.customData = data;
    node.reserved2 = m_BatchOrder;
    node.drawCallback = &CanvasBatchDraw;
    node.cleanupCallback = &CanvasBatchCleanup;
    if (m_VertexBuffer != nullptr)
        m_VertexBuffer->Retain();
    if (m_IndexBuffer != nullptr)
        m_IndexBuffer->Retain();
    data->vertexBuffer = m_VertexBuffer;
    data->indexBuffer = m_IndexBuffer;
    data->stride = m_Stride;
    data->vertexDeclaration = m_VertexDeclaration;
    data->recordCount = int(m_Records.size());
    data->records = records;
    // The raw copy duplicates the sheet pointers without counting them, so the loop below takes
    // one reference for each copied record. CanvasBatchCleanup gives these back, which lets the
    // renderer be destroyed before its node is drawn.
    std::memcpy(static_cast<void*>(records), m_Records.data(), sizeof(CanvasDrawRecord) * m_Records.size());
    for (int i = 0; i < data->recordCount; ++i)
        if (records[i].properties != nullptr)
            records[i].properties->Retain();
    return index;
}

// Issues one draw per record, all from the same vertex stream and index buffer. The sub-mesh
// argument is ignored because the records already describe the whole batch.
void CanvasBatchDraw(const RenderNodeQueue& queue, int nodeIndex, int, const void* passData)
{
    const CanvasBatchNodeData* data = static_cast<const CanvasBatchNodeData*>(queue.nodes[nodeIndex].customData);
    if (data == nullptr)
        return;
    // Without pass data every channel bit is set, so no vertex channel is masked out.
    const UInt32 channels = passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels : ~0u;
    GfxDevice& device = GetGfxDevice();
    GfxVertexStream stream;
    stream.buffer = data->vertexBuffer != nullptr ? data->vertexBuffer->buffer : nullptr;
    stream.stride = UInt32(data->stride);
    GfxBuffer* indices = data->indexBuffer != nullptr ? data->indexBuffer->buffer : nullptr;
    for (int i = 0; i < data->recordCount; ++i)
    {
        const CanvasDrawRecord& record = data->records[i];
        if (record.properties != nullptr)
            device.SetShaderPropertiesShared(record.properties);
        device.DrawBuffers(indices, &stream, 1, &record.range, 1, data->vertexDeclaration, channels);
    }
}

// Returns the references taken in AddAsRenderNode, with the same memory labels as
// ReleaseResources, because either side may be the last holder. The data block and record array
// are scratch memory and are not freed here.
void CanvasBatchCleanup(RenderNodeQueue& queue, int nodeIndex)
{
    CanvasBatchNodeData* data = static_cast<CanvasBatchNodeData*>(queue.nodes[nodeIndex].customData);
    if (data == nullptr)
        return;
    ThreadSharedObject::Release(data->vertexBuffer, kMemGeometry);
    ThreadSharedObject::Release(data->indexBuffer, kMemGeometry);
    data->vertexBuffer = data->indexBuffer = nullptr;
    for (int i = 0; i < data->recordCount; ++i)
    {
        ThreadSharedObject::Release(data->records[i].properties, kMemShader);
        data->records[i].properties = nullptr;
    }
}
