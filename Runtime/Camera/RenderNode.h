#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/memory/PageAllocator.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector4f.h"

class BaseRenderer;
class ShaderPropertySheet;
class ThreadSharedObject;
class SharedMaterialData;
struct RenderNodeQueue;

// One material of a flattened renderer: a snapshot of the material's shared
// data (released with the queue) and its custom render queue (-1 when the
// material is missing and the default one stands in).
struct RenderNodeMaterial
{
    SharedMaterialData* sharedMaterialData;
    SInt32 customRenderQueue;
};

// Where a renderer samples the light probes: the tetrahedron and the weights
// of its probes; the last word is the search hint for the next frame.
struct LightProbeSamplingCoordinates
{
    float weights[4] = {0, 0, 0, 0};
    SInt32 tetrahedronIndex = -1;
    SInt32 tetrahedronHint = -1;
};

struct InstancingLayout;

// One entry of a run to draw: the node and its sub-mesh.
struct RenderNodeItem
{
    int nodeIndex;
    int subMesh;
};

// What draw callbacks receive as passData: the applied pass's vertex channel
// mask.
struct RenderNodePass
{
    UInt32 channels;
};

// A run of nodes of one pass handed to the first node's batch-draw callback.
struct RenderNodeBatch
{
    const RenderNodeItem* entries = nullptr;
    int count = 0;
    bool dynamicBatching = false;
    bool instancing = false;
    bool batchingWithoutGraphicsJobs = false;
    // Null when the pass is not instanced.
    const InstancingLayout* instancingLayout = nullptr;
};

typedef void (*RenderNodeDrawCallback)(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData);
typedef void (*RenderNodeDrawBatchCallback)(const RenderNodeQueue& queue, const RenderNodeBatch& batch,
                                            const void* passData);
typedef void (*RenderNodeCleanupCallback)(RenderNodeQueue& queue, int nodeIndex);

// The flattened, job-safe copy of one visible renderer that every render
// loop, shadow pass and batcher reads instead of the renderer.
struct RenderNode
{
    enum : UInt32
    {
        // Renderer flag bits.
        kRendererTypeMask = 0x3F,
        kShadowCastingShift = 6,
        kReceiveShadowsBit = 1u << 8,
        kMotionVectorShift = 10,
        kVisibleBit = 1u << 12,
        kProbesSuppliedBit = 1u << 13,
        kReflectionProbeUsageShift = 14,
        kLightProbeUsageShift = 16,
        kProbeUsageMask = 0xFu << 14,
        // Transform type bit of an odd negative scale.
        kOddNegativeScale = 4
    };
    static constexpr UInt16 kNoLightmap = 0xFFFF;
    static constexpr UInt16 kNoProxyVolume = 0xFFFF;
    enum Kind : UInt8
    {
        kRendererNode = 0,
        // Drawn by its callback alone (projectors); its layer holds its
        // render queue.
        kCustomDrawNode = 1
    };

    Matrix4x4f worldMatrix;
    Matrix4x4f previousWorldMatrix;
    AABB worldAABB;
    AABB localAABB;
    UInt32 transformType = 0;
    // The renderer's own block, copied as it stands.
    UInt16 staticBatchFirstSubMesh = 0;
    UInt16 staticBatchSubMeshCount = 0;
    UInt32 sortingKey = 0x80008000u;
    UInt32 sortingGroupKey = 0xFFFFF000u;
    // Retained while the node lives; null: none.
    const ShaderPropertySheet* customProperties = nullptr;
    Vector4f lightmapST[2] = {Vector4f(1, 1, 0, 0), Vector4f(1, 1, 0, 0)};
    UInt16 lightmapIndex[2] = {kNoLightmap, kNoLightmap};
    SInt32 probeHint = -1;
    UInt32 rendererFlags = 0;
    // Filled by flattening.
    SInt32 reserved = 0;
    SInt32 layer = 0;
    SInt32 materialCount = 0;
    // A per-geometry key of the concrete renderer; equal keys share draw
    // buffers and sort together.
    SInt32 batchKey = 0;
    float lodFade = 0.0f;
    float sortDistanceBias = 0.0f;
    // The hash and the layout hash of customProperties (0 without them).
    UInt32 customPropertiesHashes[2] = {0, 0};
    UInt16 probeProxyVolumeIndex = kNoProxyVolume;
    UInt16 reserved2 = 0;
    SInt16 reflectionProbeIndices[2] = {-1, -1};
    AABB reflectionProbeBounds;
    LightProbeSamplingCoordinates lightProbeData;
    RenderNodeMaterial* materials = nullptr;
    void* customData = nullptr;
    RenderNodeDrawCallback drawCallback = nullptr;
    RenderNodeDrawCallback drawCallbackVariant = nullptr;
    RenderNodeDrawBatchCallback drawBatchCallback = nullptr;
    RenderNodeCleanupCallback cleanupCallback = nullptr;
    // Geometry the node draws, held while the node lives; null: none.
    ThreadSharedObject* sharedGeometry = nullptr;
    UInt32 batchFlags[2] = {0, 0};
    InstanceID rendererInstanceID = 0;
    BaseRenderer* renderer = nullptr;

    // What instanced sprite drawing reads; kept here until the sprite
    // renderer flattens its own data into customData.
    UInt32 lightingKey = 0;
    float spriteColor[4] = {1, 1, 1, 1};
    UInt8 flipX = 0, flipY = 0;
    UInt8 kind = kRendererNode;

    int GetRendererType() const { return int(rendererFlags & kRendererTypeMask); }
    int GetLightProbeUsage() const { return int((rendererFlags >> kLightProbeUsageShift) & 3); }
    int GetReflectionProbeUsage() const { return int((rendererFlags >> kReflectionProbeUsageShift) & 3); }
    // Clears both probe usages and the probe indices (sprites draw without
    // probes).
    void DisableProbes();
};

// An object's per-draw values, as every pass gives them to the device: the
// transform's sign (an odd count of negative scales turns the faces) and the
// sign of its LOD fade (0: not fading, -1: fading out).
inline bool HasOddNegativeScale(const RenderNode& node)
{
    return (node.transformType & RenderNode::kOddNegativeScale) != 0;
}
// Every pass signs a fade by this one rule: a fade that is not a number
// counts as +1, as a fading-in one.
inline int LODFadeSignOf(float fade)
{
    return fade != 0.0f ? (fade < 0.0f ? -1 : 1) : 0;
}
inline int LODFadeSign(const RenderNode& node)
{
    return LODFadeSignOf(node.lodFade);
}

// What every pass gives the device of an object for its draw besides its
// geometry and material, read from the node in one place (DrawValuesOf);
// ObjectDrawValueSender (Runtime/Camera/ObjectDrawValueSender.h) sends it.
struct ObjectDrawValues
{
    float lodFade = 0.0f;
    // -1, 0 or 1, as the LOD fade keyword takes it.
    int lodFadeSign = 0;
    bool negativeScale = false;
};
inline ObjectDrawValues DrawValuesOf(const RenderNode& node)
{
    ObjectDrawValues values;
    values.lodFade = node.lodFade;
    values.lodFadeSign = LODFadeSign(node);
    values.negativeScale = HasOddNegativeScale(node);
    return values;
}

// Static-batch sub-mesh of a node's material slot: first sub-mesh + slot,
// clamped to the batch's last sub-mesh.
inline int NodeSubMesh(const RenderNode& node, int slot)
{
    const int count = node.staticBatchSubMeshCount;
    return node.staticBatchFirstSubMesh + (count == 0 || slot < count ? slot : count - 1);
}

// The nodes of one frame and the pages their per-node data (material slots,
// custom data) is carved from; both are released in one piece.
struct RenderNodeQueue
{
    explicit RenderNodeQueue(MemoryLabel label = kMemRenderer);
    ~RenderNodeQueue();
    RenderNodeQueue(const RenderNodeQueue&) = delete;
    RenderNodeQueue& operator=(const RenderNodeQueue&) = delete;

    // count default nodes; the previous frame's nodes are cleaned up first.
    void Reset(int count);
    // Exactly count nodes: nodes below it are kept, nodes past it are
    // cleaned up, new ones are default. False when the nodes cannot be had
    // (the queue is left as it was).
    bool Resize(int count);
    // Runs the nodes' clean-up callbacks, releases their property sheets and
    // material snapshots and returns the pages.
    void Cleanup();

    RenderNode* nodes = nullptr;
    int nodeCount = 0;
    PageAllocator allocator;
    MemoryLabel label;
    // Renderer nodes occupy [0, rendererNodeCount); custom-draw nodes
    // follow them.
    int rendererNodeCount = 0;
    int customDrawNodeCount = 0;
    // Draws whole runs in place of the nodes' own batch drawing (sprites
    // hand theirs over); null: none.
    RenderNodeDrawBatchCallback customBatchRenderer = nullptr;

private:
    void CleanupNode(int index);
};

// The frame scratch memory one flattening job carves from.
struct RenderNodeScratch
{
    explicit RenderNodeScratch(RenderNodeQueue& queue) { buffer.Init(&queue.allocator); }
    // bytes from the current page, starting a page of max(bytes, 32768)
    // when it cannot hold them; null when no page is left.
    void* Allocate(size_t bytes);

    PageBuffer buffer;
};
