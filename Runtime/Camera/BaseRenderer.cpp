/*
 * Copies renderers into RenderNodes, the flat records a render loop draws from, and manages the
 * queue that stores them. AddAsRenderNode leads to FlattenCommonData, which fills a slot in a
 * fixed order: transform data and flags, then lighting, which reads those flags, then materials. A
 * node holds counted references to its property sheet and material snapshots, and
 * RenderNodeQueue::CleanupNode gives them back. Material arrays come from RenderNodeScratch and
 * are not freed node by node.
 */
#include "Runtime/Camera/BaseRenderer.h"

#include <cstring>
#include <new>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/strings/FormatString.h"

namespace BaseRenderer_cpp
{

// The renderer component's default flags: shadows cast and received, motion
// vectors from the camera.
constexpr UInt32 kDefaultRendererFlags = 0x540;
// The index is stored in 16 bits, so this is the largest value the field can hold.
constexpr int kMaxLightmapIndex = 0xFFFF;

// The object only when it is in memory: flattening never loads.
Object* FindLoaded(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return id != kInstanceIDNone && map != nullptr ? map->FindObject(id) : nullptr;
}
} // namespace BaseRenderer_cpp

// Changes this node only. The renderer keeps its own flags, so the next flatten brings the probes
// back.
void RenderNode::DisableProbes()
{
    rendererFlags &= ~UInt32(kProbeUsageMask);
    probeProxyVolumeIndex = kNoProxyVolume;
    reflectionProbeIndices[0] = -1;
}

RenderNodeQueue::RenderNodeQueue(MemoryLabel inLabel) : allocator("RenderNodeQueue", inLabel), label(inLabel) {}

RenderNodeQueue::~RenderNodeQueue()
{
    Cleanup();
}

// Cleaning up first leaves Resize no nodes to carry over, so the slots start as default nodes. If
// the allocation fails, the queue stays empty with a nodeCount of 0.
void RenderNodeQueue::Reset(int count)
{
    Cleanup();
    Resize(count);
}

// Returns false only when a growing queue cannot get memory. Going from 5 to 3 cleans nodes 3 and
// 4 and moves 0 to 2; going from 3 to 5 moves three and constructs 3 and 4. A move to a new block
// invalidates pointers into nodes.
bool RenderNodeQueue::Resize(int count)
{
    if (count < 0)
        count = 0;
    if (count == nodeCount)
        return true;
    RenderNode* grown = nullptr;
    if (count > 0)
    {
        // The new block is obtained before anything is torn down, so a failure here still finds
        // the old nodes whole.
        grown = static_cast<RenderNode*>(AllocateWithLabel(sizeof(RenderNode) * size_t(count),
                                                           alignof(RenderNode) > 16 ? alignof(RenderNode) : 16, label));
        // Out of memory (reported by the allocator): a growing queue keeps
        // its nodes; a shrinking one keeps its block.
        if (grown == nullptr)
        {
            if (count > nodeCount)
                return false;
            for (int i = count; i < nodeCount; ++i)
                CleanupNode(i);
            nodeCount = count;
            return true;
        }
    }
    // Dropped nodes are cleaned while nodes still points to the old block, because CleanupNode and
    // the cleanup callback find them by index in this queue.
    for (int i = count; i < nodeCount; ++i)
        CleanupNode(i);
    if (count > 0)
    {
        const int kept = count < nodeCount ? count : nodeCount;
        // The bytes are moved and the references go with them. The old copies must therefore be
        // neither cleaned nor destroyed, or each reference would be released twice; the old block
        // is just freed.
        if (kept > 0)
            std::memcpy(static_cast<void*>(grown), nodes, sizeof(RenderNode) * size_t(kept));
        for (int i = kept; i < count; ++i)
            new (&grown[i]) RenderNode();
    }
    if (nodes != nullptr)
        FreeWithLabel(nodes, label);
    nodes = grown;
    nodeCount = count;
    return true;
}

// Ends the node's life, so it must run once per node; afterwards the slot is raw memory that has
// to be constructed again or freed.
void RenderNodeQueue::CleanupNode(int index)
{
    RenderNode& node = nodes[index];
    // The callback runs first, while the node's geometry, sheet and materials are still held.
    if (node.cleanupCallback != nullptr)
        node.cleanupCallback(*this, index);
    ThreadSharedObject::Release(node.sharedGeometry);
    // Balances the Retain in FlattenTransformData. The cast is needed because the node keeps the
    // sheet as const.
    ThreadSharedObject::Release(const_cast<ShaderPropertySheet*>(node.customProperties));
    // A flatten that failed leaves materials null, and then there is nothing to release.
    for (int m = 0; node.materials != nullptr && m < node.materialCount; ++m)
        ThreadSharedObject::Release(node.materials[m].sharedMaterialData, kMemMaterial);
    node.~RenderNode();
}

// Nodes go before the memory they lie in, and the allocator's pages go last, so cleanup callbacks
// run while the queue is still intact. A second call finds no nodes and a null block, which lets
// the destructor follow an explicit Cleanup.
void RenderNodeQueue::Cleanup()
{
    for (int i = 0; i < nodeCount; ++i)
        CleanupNode(i);
    if (nodes != nullptr)
        FreeWithLabel(nodes, label);
    nodes = nullptr;
    nodeCount = 0;
    rendererNodeCount = 0;
    customDrawNodeCount = 0;
    allocator.ReleaseAll();
}

// Hands out pieces of the current page by moving a mark forward; a piece is not freed on its own.
// Sizes round up to a multiple of 16, so 20 bytes take 32. Returns null when no page can be had.
void* RenderNodeScratch::Allocate(size_t bytes)
{
    // Keep every block pointer-aligned.
    bytes = (bytes + 15) & ~size_t(15);
    // What is left of the old page is given up when the request does not fit. A request larger
    // than the default page gets a page of its own size.
    if (buffer.page == nullptr || size_t(buffer.capacity - buffer.used) < bytes)
        buffer.NewPage(bytes > size_t(PageAllocator::kDefaultPageSize) ? bytes
                                                                       : size_t(PageAllocator::kDefaultPageSize));
    if (buffer.page == nullptr)
        return nullptr;
    void* block = buffer.page + buffer.used;
    buffer.used += SInt32(bytes);
    return block;
}

BaseRenderer::BaseRenderer(int rendererType)
{
    m_WorldMatrix.SetIdentity();
    m_PreviousWorldMatrix.SetIdentity();
    InitRendererData(rendererType);
}

// Sets the sheet pointer to null without releasing it, so it is meant for a renderer that holds no
// sheet yet.
void BaseRenderer::InitRendererData(int rendererType)
{
    m_StaticBatchFirstSubMesh = m_StaticBatchSubMeshCount = 0;
    m_SortingKey = 0x80008000u;
    m_SortingGroupKey = 0xFFFFF000u;
    m_CustomProperties = nullptr;
    m_LightmapST[0] = m_LightmapST[1] = Vector4f(1, 1, 0, 0);
    m_LightmapIndex[0] = m_LightmapIndex[1] = RenderNode::kNoLightmap;
    m_ProbeHint = -1;
    // The mask keeps a type that is too large from spilling into the flag bits above it.
    m_RendererFlags = (UInt32(rendererType) & RenderNode::kRendererTypeMask) | BaseRenderer_cpp::kDefaultRendererFlags;
}

BaseRenderer::~BaseRenderer()
{
    // Gives up the renderer's own reference only; nodes that retained the sheet keep it alive.
    ThreadSharedObject::Release(m_CustomProperties);
}

int BaseRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    return FlattenCommonData(queue, request);
}

// The index must lie within the queue, and the slot must hold no references, since its pointers
// are overwritten without a release. A failure in FlattenMaterials is not passed on: the node then
// simply has no materials.
int BaseRenderer::FlattenCommonData(RenderNodeQueue& queue, const FlattenRequest& request)
{
    RenderNode& node = queue.nodes[request.nodeIndex];
    FlattenTransformData(node, request.lodFade);
    FlattenLightingData(node);
    FlattenMaterials(*request.scratch, node);
    // Callbacks are cleared here, so code that wants its own must set them after this call
    // returns.
    node.customData = nullptr;
    node.drawCallback = nullptr;
    node.drawCallbackVariant = nullptr;
    node.drawBatchCallback = nullptr;
    node.cleanupCallback = nullptr;
    node.batchFlags[0] = node.batchFlags[1] = 0;
    return request.nodeIndex;
}

// Values are copied, so later changes to the renderer do not reach a queued node. The sheet is the
// exception: it is shared by reference.
void BaseRenderer::FlattenTransformData(RenderNode& node, float lodFade) const
{
    node.reserved = 0;
    node.batchKey = 0;
    node.reflectionProbeIndices[0] = node.reflectionProbeIndices[1] = -1;
    node.probeProxyVolumeIndex = RenderNode::kNoProxyVolume;
    node.batchFlags[0] = node.batchFlags[1] = 0;
    node.worldMatrix = m_WorldMatrix;
    node.previousWorldMatrix = m_PreviousWorldMatrix;
    node.worldAABB = m_WorldAABB;
    node.localAABB = m_LocalAABB;
    node.transformType = m_TransformType;
    node.staticBatchFirstSubMesh = m_StaticBatchFirstSubMesh;
    node.staticBatchSubMeshCount = m_StaticBatchSubMeshCount;
    node.sortingKey = m_SortingKey;
    node.sortingGroupKey = m_SortingGroupKey;
    node.customProperties = m_CustomProperties;
    node.lightmapST[0] = m_LightmapST[0];
    node.lightmapST[1] = m_LightmapST[1];
    node.lightmapIndex[0] = m_LightmapIndex[0];
    node.lightmapIndex[1] = m_LightmapIndex[1];
    node.probeHint = m_ProbeHint;
    node.rendererFlags = m_RendererFlags;
    if (m_CustomProperties != nullptr)
    {
        // The node holds the sheet past the renderer's next change.
        m_CustomProperties->Retain();
        // Content hash first, layout hash second. Nodes without a sheet get 0 for both and so
        // compare as having the same property block.
        node.customPropertiesHashes[0] = m_CustomProperties->GetHash();
        node.customPropertiesHashes[1] = m_CustomProperties->GetLayoutHash();
    }
    else
        node.customPropertiesHashes[0] = node.customPropertiesHashes[1] = 0;
    node.lodFade = lodFade;
    node.layer = GetLayer();
    node.rendererInstanceID = GetRendererInstanceID();
    // A plain pointer: the node takes no reference that would keep the renderer alive.
    node.renderer = const_cast<BaseRenderer*>(this);
}

// Needs FlattenTransformData to have run, because it reads the node's flags. It also writes
// m_ProbeHint back, so one renderer must not be flattened by two threads at once.
void BaseRenderer::FlattenLightingData(RenderNode& node)
{
    // An anchor that is not in memory counts as none.
    Object* anchorObject = BaseRenderer_cpp::FindLoaded(m_ProbeAnchor.GetInstanceID());
    // The ID may name an object of another type, so the type is checked before the cast.
    const Transform* anchor = anchorObject != nullptr && anchorObject->IsDerivedFrom(Transform::GetClassTypeRecord())
                                  ? static_cast<const Transform*>(anchorObject)
                                  : nullptr;
    // An anchor carrying a probe forces it; otherwise the anchor moves the
    // lookup bounds.
    node.reflectionProbeBounds = m_WorldAABB;
    node.reflectionProbeIndices[0] = node.reflectionProbeIndices[1] = -1;
    if (RenderNodeAnchorProbeLookup lookup = GetRenderNodeAnchorProbeLookup())
        lookup(anchor, m_WorldAABB, node.reflectionProbeBounds, node.reflectionProbeIndices[0],
               node.reflectionProbeIndices[1]);
    else if (anchor != nullptr)
        node.reflectionProbeBounds.m_Center = anchor->GetPosition();

    // Usage 2 without a volume in use falls back to blending.
    node.probeProxyVolumeIndex = RenderNode::kNoProxyVolume;
    if (node.GetLightProbeUsage() == 2)
    {
        const RenderNodeProxyVolumeLookup lookup = GetRenderNodeProxyVolumeLookup();
        const int volume = lookup != nullptr ? lookup(*this) : -1;
        // The upper limit keeps a real volume from being mistaken for kNoProxyVolume once it is
        // narrowed to 16 bits.
        if (volume >= 0 && volume < RenderNode::kNoProxyVolume)
            node.probeProxyVolumeIndex = UInt16(volume);
    }
    // Clears the two usage bits and writes 1 in place of 2. Only the node's copy changes, so the
    // renderer asks for a volume again at the next flatten.
    if (node.GetLightProbeUsage() == 2 && node.probeProxyVolumeIndex == RenderNode::kNoProxyVolume)
        node.rendererFlags = (node.rendererFlags & ~(3u << RenderNode::kLightProbeUsageShift)) |
                             (1u << RenderNode::kLightProbeUsageShift);
    // Read again, because the fallback above may have turned 2 into 1. Usages 0 and 3 leave both
    // the probe data and the stored hint as they were.
    const int usage = node.GetLightProbeUsage();
    if (usage == 0 || usage == 3)
        return;
    // Supplied probe data and a scene without light probes both leave the
    // coordinates empty; the search hint carries over. Otherwise the cell
    // around the anchor (or the bounds' centre) is found from the cell of
    // the last frame, and kept for the next.
    node.lightProbeData = LightProbeSamplingCoordinates();
    node.lightProbeData.tetrahedronHint = m_ProbeHint;
    if ((node.rendererFlags & RenderNode::kProbesSuppliedBit) != 0)
        return;
    // The cell comes from the probes' owner, not from a captured lighting
    // context: culling flattens before any render loop captures one, and the
    // cell depends only on the probe positions the owner holds. The loops
    // blend the probes' values from their own capture.
    if (RenderNodeLightProbeLocator locate = GetRenderNodeLightProbeLocator())
    {
        locate(anchor != nullptr ? anchor->GetPosition() : m_WorldAABB.m_Center, node.lightProbeData);
        m_ProbeHint = node.lightProbeData.tetrahedronHint;
        // FlattenTransformData copied the hint from before the search, so the node's copy is
        // refreshed.
        node.probeHint = m_ProbeHint;
    }
}

// Each slot that does not resolve to a material gets the default one, so false means only that
// scratch memory ran out. The snapshots taken here are released by CleanupNode.
bool BaseRenderer::FlattenMaterials(RenderNodeScratch& scratch, RenderNode& node) const
{
    const int count = GetMaterialCount();
    node.materialCount = count < 1 ? 0 : count;
    node.materials = nullptr;
    if (count < 1)
        return true;
    node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial) * size_t(count)));
    if (node.materials == nullptr)
    {
        // The count must drop with the null array, so that nothing indexes into it.
        node.materialCount = 0;
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        // Scratch memory is not constructed, so both fields of the slot have to be assigned on
        // either path.
        RenderNodeMaterial& slot = node.materials[i];
        if (Material* material = PPtr<Material>::FromInstanceID(GetMaterialID(i)).Get())
        {
            slot.sharedMaterialData = material->AcquireSharedDataSnapshot();
            slot.customRenderQueue = material->GetCustomRenderQueue();
            continue;
        }
        Material* fallback = Material::GetDefaultMaterial();
        slot.sharedMaterialData = fallback != nullptr ? fallback->AcquireSharedDataSnapshot() : nullptr;
        slot.customRenderQueue = -1;
    }
    return true;
}

// All or nothing: a set ID whose material is not in memory, or whose snapshot cannot be taken now,
// fails the whole node. Only a slot with no ID falls back to the default material.
bool BaseRenderer::FlattenMaterialsNoLoad(RenderNodeScratch& scratch, RenderNode& node) const
{
    const int count = GetMaterialCount();
    node.materialCount = count < 1 ? 0 : count;
    node.materials = nullptr;
    if (count < 1)
        return true;
    node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial) * size_t(count)));
    if (node.materials == nullptr)
    {
        node.materialCount = 0;
        return false;
    }
    for (int i = 0; i < count; ++i)
    {
        RenderNodeMaterial& slot = node.materials[i];
        const InstanceID id = GetMaterialID(i);
        Object* object = BaseRenderer_cpp::FindLoaded(id);
        Material* material = object != nullptr && object->IsDerivedFrom(Material::GetClassTypeRecord())
                                 ? static_cast<Material*>(object)
                                 : nullptr;
        // Starting from null lets one test below catch both a material that is not loaded and a
        // snapshot that was refused.
        slot.sharedMaterialData = nullptr;
        if (material != nullptr)
        {
            slot.sharedMaterialData = material->TryAcquireSharedDataSnapshot();
            slot.customRenderQueue = material->GetCustomRenderQueue();
        }
        else if (id == kInstanceIDNone)
        {
            Material* fallback = Material::GetDefaultMaterial();
            slot.sharedMaterialData = fallback != nullptr ? fallback->AcquireSharedDataSnapshot() : nullptr;
            slot.customRenderQueue = -1;
            // Skips the test below, so a missing default material leaves a null snapshot in the
            // slot and does not fail the node.
            continue;
        }
        if (slot.sharedMaterialData == nullptr)
        {
            // The main thread flattens this renderer instead.
            for (int j = 0; j < i; ++j)
                ThreadSharedObject::Release(node.materials[j].sharedMaterialData, kMemMaterial);
            // With three materials and a failure at index 2, slots 0 and 1 have just been
            // released. Dropping the array keeps CleanupNode from releasing them again.
            node.materials = nullptr;
            node.materialCount = 0;
            return false;
        }
    }
    return true;
}

int BaseRenderer::GetLightmapIndex(int which) const
{
    // Masking keeps the access inside the two entries: 0 and 1 pick their own, and 2 wraps to
    // entry 0.
    const UInt16 index = m_LightmapIndex[which & 1];
    return index == RenderNode::kNoLightmap ? -1 : int(index);
}

// -1 clears the index silently. Other values outside 0 to 65535, such as -2 or 70000, also clear
// it but log an error.
void BaseRenderer::SetLightmapIndex(int value, int which)
{
    UInt16& stored = m_LightmapIndex[which & 1];
    if (value == -1)
        stored = RenderNode::kNoLightmap;
    else if (value >= 0 && value <= BaseRenderer_cpp::kMaxLightmapIndex)
        stored = UInt16(value); // 65535 is itself "none", stored without a word
    else
    {
        stored = RenderNode::kNoLightmap;
        ErrorString(FormatString("Lightmap index must be less than %d", BaseRenderer_cpp::kMaxLightmapIndex).c_str());
    }
}

void BaseRenderer::SetLightProbeUsage(int usage)
{
    // Replaces the two usage bits and keeps the other flags. Only the low two bits of the argument
    // count, so 5 is stored as 1.
    m_RendererFlags = (m_RendererFlags & ~(3u << RenderNode::kLightProbeUsageShift)) |
                      (UInt32(usage & 3) << RenderNode::kLightProbeUsageShift);
}

// Reports this one renderer to the callbacks registered for its type. The type picks the callback
// list, so one outside the culling range is ignored.
void BaseRenderer::InvokeRendererCallbacks()
{
    const int type = GetRendererType();
    if (type < 0 || type >= kCullingRendererTypeCount)
        return;
    CameraManager* manager = GetCameraManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    // Without a current camera the callbacks get a null camera and an identity view matrix.
    Matrix4x4f view;
    view.SetIdentity();
    if (camera != nullptr)
        view = camera->GetWorldToCameraMatrix();
    // Invoke takes an array of renderers with a count; the address of this local serves as an
    // array of one.
    BaseRenderer* self = this;
    GetVisibleRendererCallbacks(type).Invoke(&self, 1, camera, &view);
}
