/*
 * Builds and draws a depth pass from either the renderer nodes of a scene or a ready list of
 * objects. Both entry points create one shared pass, add a record for each material slot that
 * yields a shadow-caster pass, then sort the records and cut them into contiguous shares for
 * render jobs. Each job walks its share in key order and applies a shader pass only when the draw
 * state differs from the previous record's or the last apply failed. Records refer to nodes by
 * index, so the pass retains the scene until it is destroyed.
 */
#include "Runtime/RenderLoops/DepthPass.h"

#include <cstring>

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/RenderLoops/RenderLoopSort.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"

// Reports only the first difference found, testing material, then shader pass, then flags, then
// lightmaps. A lightmap change is therefore not reported as such when the flags differ as well.
int DrawStateChanged(const RenderLoopDrawState& previous, const RenderLoopDrawState& current)
{
    if (previous.material != current.material)
        return kDrawStateMaterial;
    if (previous.pass != current.pass || previous.shader != current.shader)
        return kDrawStatePass;
    if (previous.flags == current.flags)
        return previous.lightmapIndices == current.lightmapIndices ? kDrawStateSame : kDrawStateLightmaps;
    const UInt32 changed = previous.flags ^ current.flags;
    if (changed & RenderLoopDrawState::kOddNegativeScale)
        return kDrawStateOddNegativeScale;
    if (changed & RenderLoopDrawState::kReceivesShadows)
        return kDrawStateReceivesShadows;
    // A change only in the low index bits or in the LOD fade bits ends here.
    return kDrawStateOther;
}

// The index is cut to the bits of kSubShaderMask so that it cannot spill into the flag bits;
// DepthJob passes the pass index here.
UInt32 NodeDrawStateFlags(const RenderNode& node, int index)
{
    UInt32 flags = UInt32(index) & RenderLoopDrawState::kSubShaderMask;
    const ObjectDrawValues values = DrawValuesOf(node);
    if (values.negativeScale)
        flags |= RenderLoopDrawState::kOddNegativeScale;
    const int fade = values.lodFadeSign;
    if (fade != 0)
        flags |= RenderLoopDrawState::kLODFadeActive;
    // A negative fade sets both fade bits, a positive one only kLODFadeActive, so the two
    // directions never compare as the same state.
    if (fade < 0)
        flags |= RenderLoopDrawState::kLODFadeNegative;
    return flags;
}

// Compared as one unsigned number, the key orders by pass index first, then static batch bits,
// coarse distance, material constant key and first sub-mesh. Fields are masked to their width, so
// a pass index of 256 or more wraps to its low 8 bits.
UInt64 DepthPassSortKey(const RenderNode& node, const SharedMaterialData& material, float distance, int index)
{
    // Nodes carry no static batch index of their own yet: 0.
    const UInt32 staticBatch = 0;
    UInt32 distanceBits;
    // The copied bits of non-negative floats sort like the floats themselves; a negative distance
    // has the top bit set and lands behind them.
    std::memcpy(&distanceBits, &distance, 4);
    const UInt32 low = (staticBatch & 0xFFFF) | ((UInt32(node.staticBatchFirstSubMesh) & 0xFF) << 16) |
                       (((UInt32(material.constantKey) >> 1) & 0xFF) << 24);
    // Nodes outside a static batch get the largest value, 0x3FFF, and so follow the batched ones
    // of the same pass index.
    const UInt32 batchBits = node.staticBatchSubMeshCount > 0 ? (staticBatch & 0x3FFF) : 0x3FFF;
    // The shift keeps sign, exponent and one mantissa bit, which makes coarse distance buckets:
    // 4.0 and 5.0 both give 0x102, while 6.0 gives 0x103. Within a bucket the material key
    // decides, which brings equal materials together.
    const UInt32 high = (distanceBits >> 22) | (batchBits << 10) | ((UInt32(index) & 0xFF) << 24);
    return (UInt64(high) << 32) | low;
}

// One job per started block of 256 records, capped by the device's count and never below one. With
// 8 device jobs, 700 records give 700 / 256 + 1 = 3.
int DepthPassJobCount(int recordCount, int deviceJobCount)
{
    return std::max(1, std::min(deviceJobCount, recordCount / 256 + 1));
}

void IssueDepthOrReplacementJobs(int recordCount,
                                 void (*job)(GfxDeviceAsyncCommand::ArgScratch&, GfxDeviceAsyncCommand::Arg&),
                                 GfxDeviceAsyncCommand::Arg& pass)
{
    const int jobs = DepthPassJobCount(recordCount, GetGfxDevice().GetAsyncCommandJobCount());
    const int perJob = recordCount / jobs;
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> scratches(kMemTempAlloc);
    bool allScratches = scratches.reserve(size_t(jobs));
    for (int i = 0; i < jobs && allScratches; ++i)
    {
        DepthOrReplacementPassScratch* scratch = NewWithLabel<DepthOrReplacementPassScratch>(kMemTempJobAlloc);
        // Out of memory (reported by the allocator): the pass draws nothing,
        // since each job draws its own share of the records.
        allScratches = scratch != nullptr;
        if (!allScratches)
            break;
        scratch->first = UInt32(i * perJob);
        // The last job also takes the remainder of the division: 700 records in 3 jobs give shares
        // of 233, 233 and 234.
        scratch->count = UInt32(i == jobs - 1 ? recordCount - i * perJob : perJob);
        scratches.push_back(scratch);
    }
    if (allScratches)
        ExecuteRenderJobs(jobs, job, scratches.data(), pass);
    // Runs on the failure path too, so scratches allocated before the failure are released as
    // well.
    for (GfxDeviceAsyncCommand::ArgScratch* scratch : scratches)
        ThreadSharedObject::Release(scratch, kMemTempJobAlloc);
}

namespace depth_pass
{
// One draw: a material slot of a node with the pass chosen for it. The shader and pass pointers
// are not owned.
struct DepthRecord
{
    UInt64 sortKey;
    UInt32 nodeIndex;
    SInt32 passIndex;
    Shader* shader;
    UInt32 materialIndex;
    ShaderForm::Pass* pass;
};

// State shared by all jobs of one depth pass. It is filled before the jobs are issued, and the
// jobs only read it.
class DepthPass : public GfxDeviceAsyncCommand::Arg
{
public:
    explicit DepthPass(SharedRendererScene& scene) : sharedScene(&scene), records(kMemTempJobAlloc)
    {
        sharedScene->Retain();
    }
    ~DepthPass() override { ThreadSharedObject::Release(sharedScene); }

    SharedRendererScene* sharedScene;
    dynamic_array<DepthRecord> records;
    Matrix4x4f worldToCamera;
    SInt32 shadowProjection = 1;
    UInt8 batching = 0;
    UInt8 instancing = 1;
};

// A custom queue of zero or more overrides the shader's own; without a usable shader the result is
// 2000. The slot must have material data, which AddRecord tests first.
int QueueOf(const RenderNodeMaterial& slot)
{
    if (slot.customRenderQueue >= 0)
        return slot.customRenderQueue;
    const Shader* shader = slot.sharedMaterialData->shader;
    return shader != nullptr && shader->GetRuntimeShader() != nullptr ? shader->GetRuntimeShader()->m_RenderQueue
                                                                      : 2000;
}

// Adds at most one record. Queue 2500 is still drawn, 2501 is not, and a slot without a matching
// sub-shader or shadow-caster pass is silently left out of the depth.
void AddRecord(DepthPass& pass, const RenderNode& node, int nodeIndex, int slotIndex, float distance,
               const ShaderReplaceData& replacement)
{
    const RenderNodeMaterial& slot = node.materials[slotIndex];
    if (slot.sharedMaterialData == nullptr || QueueOf(slot) > 2500)
        return;
    const SharedMaterialData& material = *slot.sharedMaterialData;
    int sub;
    if (replacement.shader != nullptr)
        sub = SelectSubShaderIndex(material, replacement);
    else
        sub = material.shader != nullptr ? material.shader->GetActiveSubShaderIndex() : -1;
    if (sub < 0)
        return;
    Shader* shader = replacement.shader != nullptr ? replacement.shader : material.shader;
    int passIndex = 0;
    ShaderForm::Pass* caster = shader->GetShadowCasterPass(sub, passIndex);
    if (caster == nullptr)
        return;
    pass.records.push_back(DepthRecord{DepthPassSortKey(node, material, distance, passIndex), UInt32(nodeIndex),
                                       passIndex, shader, UInt32(slotIndex), caster});
}

void DepthJob(GfxDeviceAsyncCommand::ArgScratch& baseScratch, GfxDeviceAsyncCommand::Arg& baseArg)
{
    DepthOrReplacementPassScratch& scratch = static_cast<DepthOrReplacementPassScratch&>(baseScratch);
    DepthPass& pass = static_cast<DepthPass&>(baseArg);
    const RenderNodeQueue& queue = pass.sharedScene->renderNodes;
    // The context belongs to this job's scratch, so the keywords and properties set here are not
    // shared with the other jobs.
    ShaderPassContext& passContext = scratch.passContext;
    GfxDevice& device = GetGfxDevice();
    RenderNodeBatcher batcher(device, passContext.properties, queue, pass.batching != 0, pass.instancing != 0,
                              passContext.jobifiedRendering);
    device.SetViewMatrix(pass.worldToCamera);
    // Shadow-caster passes draw unbiased depth here: the bias a shadow map
    // left for them goes. The global depth bias stays the caller's.
    int shadowBias = -1;
    if (FindBuiltinVector("dazaz_LightShadowBias", shadowBias))
        std::memset(device.GetBuiltinParamValues().vectors[shadowBias], 0, sizeof(float) * 4);
    SetShadowKeywords(passContext.keywords, kLightDirectional, 1, pass.shadowProjection, false, false);
    ObjectDrawValueSender drawValues(batcher, passContext);
    RenderLoopDrawState previous;
    bool havePrevious = false;
    bool applied = false;
    for (UInt32 r = scratch.first; r < scratch.first + scratch.count; ++r)
    {
        const DepthRecord& record = pass.records[r];
        const RenderNode& node = queue.nodes[record.nodeIndex];
        SharedMaterialData& material = *node.materials[record.materialIndex].sharedMaterialData;
        RenderLoopDrawState state;
        state.material = &material;
        state.shader = record.shader;
        state.pass = record.pass;
        state.flags = NodeDrawStateFlags(node, record.passIndex);
        // Testing applied makes the next record try again after a failed apply, even when its
        // state is unchanged.
        if (!havePrevious || !applied || DrawStateChanged(previous, state) != 0)
        {
            // Items gathered so far belong to the old state and must be drawn before the new pass
            // is applied.
            batcher.Flush();
            applied = batcher.ApplyPass(passContext, material, record.shader, record.pass, record.passIndex,
                                        RenderNodeBatcher::kRequestInstancing, false) >= 0;
            previous = state;
            havePrevious = true;
        }
        // Sent for every node, since the state flags hold only the sign of the LOD fade.
        drawValues.Send(DrawValuesOf(node), ObjectDrawValueSender::kTransformSign | ObjectDrawValueSender::kLODFade);
        batcher.Add(RenderNodeItem{int(record.nodeIndex), NodeSubMesh(node, int(record.materialIndex))});
    }
    // Draws the last batch, which no later state change would flush.
    batcher.Flush();
}

// The caller receives the pass without records and must hand it to RunDepthPass, which releases
// it.
DepthPass* MakeDepthPass(SharedRendererScene& scene, const Matrix4x4f& worldToCamera, bool noDynamicBatching,
                         const ShaderPassContext& passContext)
{
    DepthPass* pass = NewWithLabel<DepthPass>(kMemTempJobAlloc, scene);
    // Out of memory (reported by the allocator): no depth pass this time.
    if (pass == nullptr)
        return nullptr;
    pass->worldToCamera = worldToCamera;
    pass->shadowProjection = GetCurrentLightingQualityValues().shadowProjection;
    pass->batching = RenderLoopBatchingAllowed(noDynamicBatching, passContext) ? 1 : 0;
    return pass;
}

// Consumes the pass: it is released here even when it has no records, and the caller must not use
// it afterwards. Sorting comes before the split because each job only sees neighbouring records
// within its own share.
void RunDepthPass(DepthPass* pass)
{
    RenderLoopSort(pass->records.data(), pass->records.data() + pass->records.size(),
                   [](const DepthRecord& a, const DepthRecord& b)
                   { return a.sortKey != b.sortKey ? a.sortKey < b.sortKey : a.materialIndex < b.materialIndex; });
    if (!pass->records.empty())
        IssueDepthOrReplacementJobs(int(pass->records.size()), &DepthJob, *pass);
    ThreadSharedObject::Release(pass, kMemTempJobAlloc);
}
} // namespace depth_pass

void RenderDepthPassAllNodes(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera,
                             const ShaderReplaceData& replacement, bool noDynamicBatching,
                             ShaderPassContext& passContext)
{
    using namespace depth_pass;
    const RenderNodeQueue& queue = sharedScene.renderNodes;
    if (queue.nodeCount == 0)
        return;
    DepthPass* pass = MakeDepthPass(sharedScene, worldToCamera, noDynamicBatching, passContext);
    if (pass == nullptr)
        return;
    const int nodeCount = RendererNodeCount(queue);
    for (int n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.nodes[n];
        // Shadows-only renderers stay out of the depth texture.
        if (((node.rendererFlags >> RenderNode::kShadowCastingShift) & 3) == 3)
            continue;
        // One distance, taken at the centre of the bounds, serves all material slots of the node.
        const float distance = ViewSpaceZ(worldToCamera, node.worldAABB.m_Center);
        for (int j = 0; j < node.materialCount; ++j)
            AddRecord(*pass, node, n, j, distance, replacement);
    }
    RunDepthPass(pass);
}

// Each list entry stands for one material slot and brings its own sort distance. Shadows-only
// renderers are not filtered here, so the list decides what is drawn.
void RenderDepthPassList(const dynamic_array<RenderObjectData>& objects, SharedRendererScene& sharedScene,
                         const Matrix4x4f& worldToCamera, const ShaderReplaceData& replacement, bool noDynamicBatching,
                         ShaderPassContext& passContext)
{
    using namespace depth_pass;
    if (objects.empty())
        return;
    DepthPass* pass = MakeDepthPass(sharedScene, worldToCamera, noDynamicBatching, passContext);
    if (pass == nullptr)
        return;
    for (const RenderObjectData& object : objects)
        AddRecord(*pass, sharedScene.renderNodes.nodes[object.nodeIndex], int(object.nodeIndex), object.materialIndex,
                  object.sortDistance, replacement);
    RunDepthPass(pass);
}
