/*
 * Draws a scene's renderer nodes with a replacement shader instead of their materials' own
 * shaders. Both entry points make a ReplacementPass, fill it with one record for each material
 * slot that has a matching sub-shader, and hand it to RunPass, which sorts the records and issues
 * jobs over them. Each job resolves a range of the sorted records back to nodes and materials of
 * the shared scene and draws them through a batcher. The records hold indices rather than copies,
 * so the pass keeps a reference to the scene.
 */
#include "Runtime/RenderLoops/DepthPass.h"

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/RenderLoops/RenderLoopSort.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"

namespace replacement_pass
{
// One material slot of one node, with the values the sort compares copied in, so sorting never has
// to visit the nodes.
struct ReplacementRecord
{
    // Compared only between records whose sortingKey is equal.
    UInt64 sortKey;
    UInt32 nodeIndex;
    SInt32 subShaderIndex;
    Shader* shader;
    // Index of the slot in the node's materials; the job also gets the sub-mesh from it.
    UInt32 materialIndex;
    UInt32 sortingKey;
    UInt32 sortingGroupKey;
    // A canvas batch's running number inside its canvas (0 for other nodes).
    UInt16 canvasOrder;
};

class ReplacementPass : public GfxDeviceAsyncCommand::Arg
{
public:
    explicit ReplacementPass(SharedRendererScene& scene) : sharedScene(&scene), records(kMemTempJobAlloc)
    {
        // Paired with the Release in the destructor, so the nodes that the records index stay
        // alive as long as the pass does.
        sharedScene->Retain();
    }
    ~ReplacementPass() override { ThreadSharedObject::Release(sharedScene); }

    SharedRendererScene* sharedScene;
    dynamic_array<ReplacementRecord> records;
    Matrix4x4f worldToCamera;
    UInt8 batching = 0;
};

// Appends at most one record. A slot without material data adds nothing, so a pass can end up with
// fewer records than slots, or none.
void AddRecord(ReplacementPass& pass, const RenderNode& node, int nodeIndex, int slotIndex, float distance,
               const ShaderReplaceData& replacement)
{
    const RenderNodeMaterial& slot = node.materials[slotIndex];
    if (slot.sharedMaterialData == nullptr)
        return;
    // Materials without a matching sub-shader are not drawn.
    const int sub = SelectSubShaderIndex(*slot.sharedMaterialData, replacement);
    if (sub < 0)
        return;
    pass.records.push_back(ReplacementRecord{DepthPassSortKey(node, *slot.sharedMaterialData, distance, sub),
                                             UInt32(nodeIndex), sub, replacement.shader, UInt32(slotIndex),
                                             node.sortingKey, node.sortingGroupKey, node.reserved2});
}

// Draws records first to first + count - 1 of the sorted array: first 64 with count 32 covers 64
// to 95. The pass is shared between ranges, so it is only read here.
void ReplacementJob(GfxDeviceAsyncCommand::ArgScratch& baseScratch, GfxDeviceAsyncCommand::Arg& baseArg)
{
    DepthOrReplacementPassScratch& scratch = static_cast<DepthOrReplacementPassScratch&>(baseScratch);
    ReplacementPass& pass = static_cast<ReplacementPass&>(baseArg);
    const RenderNodeQueue& queue = pass.sharedScene->renderNodes;
    ShaderPassContext& passContext = scratch.passContext;
    GfxDevice& device = GetGfxDevice();
    RenderNodeBatcher batcher(device, passContext.properties, queue, pass.batching != 0, true,
                              passContext.jobifiedRendering);
    device.SetViewMatrix(pass.worldToCamera);
    ObjectDrawValueSender drawValues(batcher, passContext);
    for (UInt32 r = scratch.first; r < scratch.first + scratch.count; ++r)
    {
        const ReplacementRecord& record = pass.records[r];
        const RenderNode& node = queue.nodes[record.nodeIndex];
        SharedMaterialData& material = *node.materials[record.materialIndex].sharedMaterialData;
        // Sent once per record, ahead of the pass loop, because these values belong to the node
        // and hold for each shader pass drawn from it.
        drawValues.Send(DrawValuesOf(node),
                        ObjectDrawValueSender::kLODFadeDirect | ObjectDrawValueSender::kTransformSign);
        // The sub-shader index was chosen when the record was made. It is checked again against
        // the runtime shader, so an index beyond its list skips the record instead of reading past
        // the end.
        const ShaderForm::RuntimeShader* runtime = record.shader->GetRuntimeShader();
        if (runtime == nullptr || record.subShaderIndex >= runtime->GetSubShaderCount())
            continue;
        const ShaderForm::SubShader& sub = runtime->GetSubShader(record.subShaderIndex);
        // Every pass of the sub-shader, each as its own draw.
        for (int p = 0; p < int(sub.m_Passes.size()); ++p)
            batcher.RenderSingle(passContext, material, record.shader, sub.m_Passes[p], p, int(record.nodeIndex),
                                 NodeSubMesh(node, int(record.materialIndex)), false);
    }
    // Issues what the batcher still holds once the last record of the range is through.
    batcher.Flush();
}

// The new pass has no records yet and carries one reference, which RunPass gives back.
ReplacementPass* MakePass(SharedRendererScene& scene, const Matrix4x4f& worldToCamera,
                          const ShaderPassContext& passContext)
{
    ReplacementPass* pass = NewWithLabel<ReplacementPass>(kMemTempJobAlloc, scene);
    // Out of memory (reported by the allocator): no replacement pass this
    // time.
    if (pass == nullptr)
        return nullptr;
    pass->worldToCamera = worldToCamera;
    pass->batching = RenderLoopBatchingAllowed(false, passContext) ? 1 : 0;
    return pass;
}

// Uses up the pass: the caller must not touch it after this call.
void RunPass(ReplacementPass* pass)
{
    RenderLoopSort(pass->records.data(), pass->records.data() + pass->records.size(),
                   [](const ReplacementRecord& a, const ReplacementRecord& b)
                   {
                       // Keys are compared in turn. As (sortingKey, sortKey, canvasOrder), the
                       // records (1,9,0), (1,4,2), (1,4,5), (0,7,0) come out as (0,7,0), (1,4,5),
                       // (1,4,2), (1,9,0).
                       if (a.sortingKey != b.sortingKey)
                           return a.sortingKey < b.sortingKey;
                       if (a.sortKey != b.sortKey)
                           return a.sortKey < b.sortKey;
                       // Descending, unlike the two keys above. Records equal in all three have no
                       // fixed order once the array is longer than the insertion sort's limit.
                       return a.canvasOrder > b.canvasOrder;
                   });
    // With no matching slot there is nothing to issue, but the pass is still released below.
    if (!pass->records.empty())
        IssueDepthOrReplacementJobs(int(pass->records.size()), &ReplacementJob, *pass);
    ThreadSharedObject::Release(pass, kMemTempJobAlloc);
}
} // namespace replacement_pass

void RenderReplacementPassAllNodes(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera,
                                   const ShaderReplaceData& replacement, ShaderPassContext& passContext)
{
    using namespace replacement_pass;
    const RenderNodeQueue& queue = sharedScene.renderNodes;
    if (queue.nodeCount == 0 || replacement.shader == nullptr)
        return;
    ReplacementPass* pass = MakePass(sharedScene, worldToCamera, passContext);
    if (pass == nullptr)
        return;
    const int nodeCount = RendererNodeCount(queue);
    for (int n = 0; n < nodeCount; ++n)
    {
        const RenderNode& node = queue.nodes[n];
        // Measured once per node at the centre of its bounds and shared by its slots; it goes into
        // the sort key.
        const float distance = ViewSpaceZ(worldToCamera, node.worldAABB.m_Center);
        for (int j = 0; j < node.materialCount; ++j)
            AddRecord(*pass, node, n, j, distance, replacement);
    }
    RunPass(pass);
}

// Draws just the listed objects, each naming one node, one slot and its own sort distance. The
// node indices are used as they come, so the list must belong to this shared scene.
void RenderReplacementPassList(const dynamic_array<RenderObjectData>& objects, SharedRendererScene& sharedScene,
                               const Matrix4x4f& worldToCamera, const ShaderReplaceData& replacement,
                               ShaderPassContext& passContext)
{
    using namespace replacement_pass;
    if (objects.empty() || replacement.shader == nullptr)
        return;
    ReplacementPass* pass = MakePass(sharedScene, worldToCamera, passContext);
    if (pass == nullptr)
        return;
    for (const RenderObjectData& object : objects)
        AddRecord(*pass, sharedScene.renderNodes.nodes[object.nodeIndex], int(object.nodeIndex), object.materialIndex,
                  object.sortDistance, replacement);
    RunPass(pass);
}
