/*
 * Collects consecutive draw entries that can share one draw call and hands each run to the nodes'
 * own draw callbacks. A caller first applies a pass, which fixes the pass handle, the batching
 * flags and the instancing layout, and then adds entries. Adding either extends the pending run,
 * or draws it and starts another. The pass, its flags and the per-object values belong to the run
 * already queued, so they may change only after that run has been flushed. RenderSingle bypasses
 * the queue and draws one node with instancing and batching switched off.
 */
#include "Runtime/Batching/RenderNodeBatcher.h"

#include "Runtime/Batching/BatchingNames.h"
#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderFormProgram.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace render_node_batcher
{
constexpr int kInitialPendingCapacity = 128;

// Every property of the block is a one-element instanced property of the
// layout with the same type, so its values travel per instance.
bool BlockFitsInstancing(const InstancingLayout& layout, const ShaderPropertySheet& block)
{
    const int wanted[3] = {InstancingLayout::kFloat, InstancingLayout::kVector, InstancingLayout::kMatrix};
    for (int type = kShaderPropFloat; type < kShaderPropTypeCount; ++type)
        for (int p = block.GetRangeBegin(type); p < block.GetRangeEnd(type); ++p)
        {
            // The type test must come first: wanted has three entries and is indexed by type, so a
            // type after matrix has to fail before the lookup. A block with no properties never
            // gets here and counts as fitting.
            if (type > kShaderPropMatrix || ShaderPropertySheet::DescriptorCount(block.GetDescriptor(p)) > 1 ||
                layout.FindKind(block.GetName(p)) != wanted[type])
                return false;
        }
    return true;
}
} // namespace render_node_batcher

RenderNodeBatcher::RenderNodeBatcher(ShaderPropertySheet* perObjectSheet, const RenderNodeQueue& queue,
                                     bool batchingAllowed, bool allowInstancing, bool graphicsJobs)
    : RenderNodeBatcher(GetGfxDevice(), perObjectSheet, queue, batchingAllowed, allowInstancing, graphicsJobs)
{
}

// Permission to instance is settled once here, from the caller's wish and the device's capability.
// ApplyPass then adds the conditions that depend on the material and the pass.
RenderNodeBatcher::RenderNodeBatcher(GfxDevice& device, ShaderPropertySheet* perObjectSheet,
                                     const RenderNodeQueue& queue, bool batchingAllowed, bool allowInstancing,
                                     bool graphicsJobs)
    : m_Builtins(&device.GetBuiltinParamValues()), m_Device(device), m_DrawProperties(kMemTempJobAlloc),
      m_Pending(kMemTempJobAlloc), m_BatchingAllowed(batchingAllowed),
      m_InstancingAllowed(allowInstancing && GetGraphicsCaps().supportsInstancing != 0), m_GraphicsJobs(graphicsJobs),
      m_Queue(queue)
{
    m_Pending.reserve(render_node_batcher::kInitialPendingCapacity);
}

RenderNodeBatcher::~RenderNodeBatcher() = default;

// DrawNodes calls the batch callback of the first entry for the whole run, so every queued entry
// must agree on both callbacks and both flag words.
bool RenderNodeBatcher::SameBatchKey(const RenderNode& node) const
{
    return node.drawCallback == m_DrawCallback && node.drawBatchCallback == m_DrawBatchCallback &&
           node.batchFlags[0] == m_BatchFlags[0] && node.batchFlags[1] == m_BatchFlags[1];
}

void RenderNodeBatcher::TakeBatchKey(const RenderNode& node)
{
    m_DrawCallback = node.drawCallback;
    m_DrawBatchCallback = node.drawBatchCallback;
    m_BatchFlags[0] = node.batchFlags[0];
    m_BatchFlags[1] = node.batchFlags[1];
}

// Forgetting the constant buffers matters as much as resetting the layout: SetAppliedPass rebuilds
// the layout only when a buffer pointer differs from the remembered one. The request bits in
// m_InstanceFlags are kept.
void RenderNodeBatcher::ResetInstancing()
{
    m_InstancingLayout.Reset();
    m_InstancingLayout.defaults = nullptr;
    for (const GpuProgramParameters*& id : m_ConstantBuffers)
        id = nullptr;
    m_InstanceFlags &= UInt8(~kInstancingActive);
}

int RenderNodeBatcher::ApplyPass(ShaderPassContext& context, SharedMaterialData& material, Shader* shader,
                                 ShaderForm::Pass* pass, int passIndex, int instancingRequest, bool disableBatching,
                                 GrabPassCache* extra, int lodFadeMode)
{
    // Nodes queued under the previous pass must not be drawn with this one.
    Flush();
    const BatchingKeywords& k = GetBatchingKeywords();
    const bool instancing = m_InstancingAllowed && (material.flags & SharedMaterialData::kInstancingEnabled) != 0 &&
                            pass != nullptr && pass->m_HasInstancingVariant;
    // At most one of the two keywords ends up enabled. With both request bits set, instancing wins
    // if it is available; if it is not, the procedural keyword is enabled instead.
    if ((instancingRequest & kRequestInstancing) && instancing)
    {
        context.keywords.Enable(k.instancingOn);
        context.keywords.Disable(k.proceduralInstancingOn);
    }
    else
    {
        context.keywords.Disable(k.instancingOn);
        if (instancingRequest & kRequestProceduralInstancing)
            context.keywords.Enable(k.proceduralInstancingOn);
        else
            context.keywords.Disable(k.proceduralInstancingOn);
    }
    ShaderForm::SubProgram* programs[ShaderForm::kProgramKindCount] = {};
    // The context's keywords must be settled before this call, which receives them with the
    // context and fills in the programs read below.
    const int handle = ApplyMaterialPassFromSnapshot(material, context, shader, pass, passIndex, extra, programs);
    const GpuProgramParameters* constantBuffers[6] = {};
    // A stage without a program yields null. The second bound keeps the index inside the
    // six-element array whatever the number of program kinds.
    for (int stage = 0; stage < ShaderForm::kProgramKindCount && stage < 6; ++stage)
        constantBuffers[stage] = programs[stage] != nullptr ? &programs[stage]->GetParameters() : nullptr;
    SetAppliedPass(handle, constantBuffers, context.keywords.IsEnabled(k.instancingOn), &material.properties,
                   disableBatching, lodFadeMode, instancingRequest);
    return handle;
}

void RenderNodeBatcher::SetAppliedPass(int passHandle, const GpuProgramParameters* const constantBuffers[6],
                                       bool instancingOn, const ShaderPropertySheet* materialProperties,
                                       bool disableBatching, int lodFadeMode, int instancingRequest)
{
    Flush();
    m_Pass = passHandle;
    // A handle of -1 has every bit set, so masking it without the test would mark a missing pass
    // as batchable. The fade mode takes two bits, and Add shifts it back out: mode 2 is stored as
    // binary 10.
    m_PassFlags = UInt8((passHandle != -1 ? (passHandle & kPassBatchable) : 0) |
                        (disableBatching ? kPassBatchingDisabled : 0) | ((lodFadeMode & 3) << kPassLODFadeShift));
    // Assigning rather than or-ing drops the active and block-fits bits of the previous pass. The
    // active bit returns only at the end of this method.
    m_InstanceFlags = UInt8((instancingRequest & 3) << kInstancingRequestShift);
    if (passHandle == -1 || !instancingOn)
    {
        ResetInstancing();
        return;
    }
    bool changed = false;
    for (int stage = 0; stage < 6; ++stage)
        changed |= constantBuffers[stage] != m_ConstantBuffers[stage];
    // Passes that use the same parameter objects keep the layout already built, so switching
    // material alone does not rebuild it.
    if (changed)
    {
        for (int stage = 0; stage < 6; ++stage)
            m_ConstantBuffers[stage] = constantBuffers[stage];
        m_InstancingLayout.Build(m_ConstantBuffers);
    }
    m_MaterialProperties = materialProperties;
    // Set even when the layout was kept, because two materials can share programs and still hold
    // different property values.
    m_InstancingLayout.defaults = materialProperties;
    // A layout without room for a single instance leaves instancing inactive, even though the
    // keyword is on.
    if (m_InstancingLayout.maxInstances > 0)
        m_InstanceFlags |= kInstancingActive;
}

void RenderNodeBatcher::Add(const RenderNodeItem& entry)
{
    if (m_Pass == -1)
    {
        // Queued entries go too: their values are about to be cleared.
        m_DrawProperties.CommitPending();
        m_DrawProperties.Clear(true);
        return;
    }
    // This does not flush, so whoever changes a per-object value must flush first; otherwise
    // entries still queued would be drawn with the new value.
    CommitDrawProperties();
    const RenderNode& node = m_Queue.nodes[entry.nodeIndex];
    const bool instancing = IsInstancing();
    // Without instancing the run shares the first node's property block, so
    // a node with another block starts a new run.
    if (!SameBatchKey(node) ||
        (!instancing && !m_Pending.empty() && SInt32(node.customPropertiesHashes[0]) != m_LastNodeKey))
    {
        Flush();
        TakeBatchKey(node);
    }
    if (!instancing)
    {
        const int lodFadeMode = (m_PassFlags & kPassLODFadeMask) >> kPassLODFadeShift;
        // Such a node is drawn at once and alone. Fade mode 1 always does this, while mode 2 does
        // so only for a node in mid-fade: a lodFade of 0.5 is drawn alone, 0 may join a run.
        if ((m_PassFlags & kPassBatchable) == 0 || (node.batchFlags[0] & 1) == 0 || lodFadeMode == 1 ||
            (lodFadeMode == 2 && node.lodFade != 0.0f))
        {
            // The waiting run goes first, which keeps the draws in the order they were added.
            Flush();
            DrawNodes(&entry, 1, m_Pass);
            m_LastNodeKey = SInt32(node.customPropertiesHashes[0]);
            return;
        }
    }
    // Only the first node of a run records its key and has its block tested. Later nodes of an
    // instanced run are queued without a test here; CheckInstancingCompatible is what reports a
    // block that does not fit.
    if (m_Pending.empty())
    {
        m_LastNodeKey = SInt32(node.customPropertiesHashes[0]);
        if (instancing)
        {
            const bool fits = node.customPropertiesHashes[1] == 0 || node.customProperties == nullptr ||
                              render_node_batcher::BlockFitsInstancing(m_InstancingLayout, *node.customProperties);
            if (fits)
                m_InstanceFlags |= kInstancingBlockFits;
            else
            {
                m_InstanceFlags &= UInt8(~kInstancingBlockFits);
                // A block that cannot travel per instance is given to the device whole and applies
                // to the run.
                m_Device.SetShaderPropertiesCopied(node.customProperties);
            }
        }
    }
    m_Pending.push_back(entry);
}

// Returns 0 when the node can join the current run, 1 when its instancing request differs from the
// pass's, 13 when its block differs without instancing, and 14 when a block does not fit the
// layout. The request sits in bits 1 and 2 of nodeFlags, so a value of 4 gives request 2.
int RenderNodeBatcher::CheckInstancingCompatible(const RenderNode& node, UInt32 nodeFlags)
{
    if ((m_InstanceFlags & kInstancingActive) != 0 &&
        ((nodeFlags >> 1) & 3) != UInt32((m_InstanceFlags & kInstancingRequestMask) >> kInstancingRequestShift))
        return 1;
    if (SInt32(node.customPropertiesHashes[0]) == m_LastNodeKey)
        return 0;
    if (!IsInstancing())
        return 13;
    const UInt32 key = node.customPropertiesHashes[1];
    // The result for the block tested last is kept in the flag, so consecutive nodes with the same
    // block skip the property walk.
    if (key == m_CheckedBlockKey)
        return (m_InstanceFlags & kInstancingBlockFits) != 0 ? 0 : 14;
    const bool fitted = (m_InstanceFlags & kInstancingBlockFits) != 0;
    m_CheckedBlockKey = key;
    const bool fits = key == 0 || node.customProperties == nullptr ||
                      render_node_batcher::BlockFitsInstancing(m_InstancingLayout, *node.customProperties);
    if (fits)
        m_InstanceFlags |= kInstancingBlockFits;
    else
        m_InstanceFlags &= UInt8(~kInstancingBlockFits);
    // The flag's earlier value speaks for the preceding block, so both that one and the new one
    // must fit.
    return fitted && fits ? 0 : 14;
}

void RenderNodeBatcher::Flush()
{
    if (m_Pending.empty())
        return;
    DrawNodes(m_Pending.data(), int(m_Pending.size()), m_Pass);
    // Cleared only after drawing, since the callbacks read the entries through a pointer into this
    // array.
    m_Pending.clear();
}

void RenderNodeBatcher::DrawNodes(const RenderNodeItem* entries, int count, int pass)
{
    if (count <= 0)
        return;
    const RenderNodePass passData = {UInt32(pass)};
    const RenderNode* nodes = m_Queue.nodes;
    const bool instancing = IsInstancing();
    const RenderNode& first = nodes[entries[0].nodeIndex];
    // An instanced run of one still takes the batch callback, if there is one, because its values
    // travel through the instancing layout.
    if ((count == 1 && !instancing) || first.drawBatchCallback == nullptr)
    {
        // Nodes without a batch callback are drawn one by one.
        for (int i = 0; i < count; ++i)
        {
            const RenderNode& node = nodes[entries[i].nodeIndex];
            m_Device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
            if (node.drawCallback != nullptr)
                node.drawCallback(m_Queue, entries[i].nodeIndex, entries[i].subMesh, &passData);
        }
        return;
    }
    const bool callerDisabled = (m_PassFlags & kPassBatchingDisabled) != 0;
    RenderNodeBatch batch;
    batch.entries = entries;
    batch.count = count;
    batch.dynamicBatching = m_BatchingAllowed && !callerDisabled;
    batch.instancing = instancing;
    batch.batchingWithoutGraphicsJobs = !m_GraphicsJobs && !callerDisabled;
    batch.instancingLayout = instancing ? &m_InstancingLayout : nullptr;
    first.drawBatchCallback(m_Queue, batch, &passData);
}

void RenderNodeBatcher::RenderSingle(ShaderPassContext& context, SharedMaterialData& material, Shader* shader,
                                     ShaderForm::Pass* pass, int passIndex, int nodeIndex, int subMesh, bool customDraw,
                                     GrabPassCache* extra, int lodFadeMode)
{
    Flush();
    context.keywords.Disable(GetBatchingKeywords().instancingOn);
    ResetInstancing();
    ShaderForm::SubProgram* programs[ShaderForm::kProgramKindCount] = {};
    const int handle = ApplyMaterialPassFromSnapshot(material, context, shader, pass, passIndex, extra, programs);
    const GpuProgramParameters* none[6] = {};
    // Batching is passed as disabled, and the null buffers go unused because instancing is off.
    SetAppliedPass(handle, none, false, &material.properties, true, lodFadeMode);
    // Runs before the handle is tested, so the per-object values are used up even when the pass
    // could not be applied and cannot leak into the next draw.
    CommitDrawProperties();
    if (handle == -1)
        return;
    const RenderNode& node = m_Queue.nodes[nodeIndex];
    if (customDraw)
    {
        const RenderNodePass passData = {UInt32(handle)};
        m_Device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
        if (node.drawCallbackVariant != nullptr)
            node.drawCallbackVariant(m_Queue, nodeIndex, subMesh, &passData);
        return;
    }
    const RenderNodeItem entry = {nodeIndex, subMesh};
    DrawNodes(&entry, 1, handle);
}

void RenderNodeBatcher::CommitDrawProperties()
{
    // Both tests are needed: values still waiting to be committed may not show in the property
    // count.
    if (m_DrawProperties.GetPropertyCount() == 0 && !m_DrawProperties.HasPendingProperties())
        return;
    m_DrawProperties.CommitPending();
    m_Device.SetShaderPropertiesShared(&m_DrawProperties);
    m_DrawProperties.Clear(true);
}

void BindBuiltinBlock(BuiltinBlockHolder& holder, GfxDevice& device)
{
    // Both pointers come from the same device and are not owned, so the holder must not be used
    // after that device is gone.
    holder.builtins = &device.GetBuiltinParamValues();
    holder.device = &device;
}

void RenderNodeBatcher::SendLODFade(LODFadeTracker& tracker, float fade)
{
    UpdateLODFade(tracker, fade, *this);
}
