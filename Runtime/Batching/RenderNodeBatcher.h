#pragma once

#include "Runtime/Camera/ObjectDrawValueSender.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GpuInstancing.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/containers/dynamic_array.h"

class GfxDevice;
class GpuProgramParameters;
class GrabPassCache;
class Shader;
class SharedMaterialData;
struct BuiltinShaderParamValues;
struct ShaderPassContext;
namespace ShaderForm
{
class Pass;
}

// Sits between a render loop and the renderers: the loop applies a pass and
// adds nodes; consecutive nodes that can be drawn together go to their batch
// callback in one run, others are drawn alone. Per-draw values written into
// the draw properties reach the device before the next draw. One per job or
// pass, on the stack. The batch an object's draw values go through
// (ObjectDrawValueSender).
class RenderNodeBatcher final : public ObjectDrawValueBatch
{
public:
    enum PassFlags
    {
        kPassBatchable = 1,
        kPassBatchingDisabled = 2,
        kPassLODFadeShift = 2,
        kPassLODFadeMask = 3 << kPassLODFadeShift
    };
    enum InstanceFlags
    {
        kInstancingActive = 1,
        kInstancingRequestShift = 2,
        kInstancingRequestMask = 3 << kInstancingRequestShift,
        kInstancingBlockFits = 16
    };
    // Bits of the instancing request an ApplyPass receives.
    enum
    {
        kRequestInstancing = 1,
        kRequestProceduralInstancing = 2
    };

    // The job's per-object sheet stays with the job: nothing the batcher
    // draws reads it.
    RenderNodeBatcher(ShaderPropertySheet* perObjectSheet, const RenderNodeQueue& queue, bool batchingAllowed,
                      bool allowInstancing, bool graphicsJobs);
    RenderNodeBatcher(GfxDevice& device, ShaderPropertySheet* perObjectSheet, const RenderNodeQueue& queue,
                      bool batchingAllowed, bool allowInstancing, bool graphicsJobs);
    ~RenderNodeBatcher();
    RenderNodeBatcher(const RenderNodeBatcher&) = delete;
    RenderNodeBatcher& operator=(const RenderNodeBatcher&) = delete;

    // Applies one pass for the nodes added next; returns its handle (the
    // vertex channel mask) or -1. lodFadeMode is the shader's LOD cross-fade
    // mode (0 none, 1 per object, 2 only while fading).
    int ApplyPass(ShaderPassContext& context, SharedMaterialData& material, Shader* shader, ShaderForm::Pass* pass,
                  int passIndex, int instancingRequest, bool disableBatching, GrabPassCache* extra = nullptr,
                  int lodFadeMode = 0);
    // What ApplyPass records of an applied pass: its handle, the parameter
    // tables of its six stage programs (null: none) and whether it runs with
    // "INSTANCING_ON".
    void SetAppliedPass(int passHandle, const GpuProgramParameters* const constantBuffers[6], bool instancingOn,
                        const ShaderPropertySheet* materialProperties, bool disableBatching, int lodFadeMode,
                        int instancingRequest = 0);
    void Add(const RenderNodeItem& entry);
    // Whether the node may join the batch being built without applying the
    // pass again: 0, or why not (1 another instancing request, 13 the pass
    // has no instancing layout, 14 its property block does not fit it).
    // nodeFlags is the node's 16-bit renderer flag word.
    int CheckInstancingCompatible(const RenderNode& node, UInt32 nodeFlags);
    void Flush();
    void DrawNodes(const RenderNodeItem* entries, int count, int pass);
    // Applies the pass without instancing and draws the one node; with
    // customDraw the node's variant callback draws it.
    void RenderSingle(ShaderPassContext& context, SharedMaterialData& material, Shader* shader, ShaderForm::Pass* pass,
                      int passIndex, int nodeIndex, int subMesh, bool customDraw, GrabPassCache* extra = nullptr,
                      int lodFadeMode = 0);
    void CommitDrawProperties();

    DynamicPropertySheet& GetDrawProperties() { return m_DrawProperties; }
    BuiltinShaderParamValues& GetBuiltins() override { return *m_Builtins; }
    // The fade through the draw properties when it changed (UpdateLODFade).
    void SendLODFade(LODFadeTracker& tracker, float fade) override;
    UInt8 GetInstanceFlags() const { return m_InstanceFlags; }
    bool IsInstancing() const { return m_InstancingLayout.maxInstances > 0; }
    const InstancingLayout& GetInstancingLayout() const { return m_InstancingLayout; }

private:
    bool SameBatchKey(const RenderNode& node) const;
    void TakeBatchKey(const RenderNode& node);
    void ResetInstancing();

    BuiltinShaderParamValues* m_Builtins;
    GfxDevice& m_Device;
    DynamicPropertySheet m_DrawProperties;
    dynamic_array<RenderNodeItem> m_Pending;
    bool m_BatchingAllowed;
    bool m_InstancingAllowed;
    bool m_GraphicsJobs;
    const RenderNodeQueue& m_Queue;
    // Batch key of the pending nodes.
    RenderNodeDrawCallback m_DrawCallback = nullptr;
    RenderNodeDrawBatchCallback m_DrawBatchCallback = nullptr;
    UInt32 m_BatchFlags[2] = {0, 0};
    int m_Pass = -1;
    UInt8 m_PassFlags = 0;
    SInt32 m_LastNodeKey = 0;
    const GpuProgramParameters* m_ConstantBuffers[6] = {};
    InstancingLayout m_InstancingLayout;
    const ShaderPropertySheet* m_MaterialProperties = nullptr;
    UInt8 m_InstanceFlags = 0;
    // The property-block layout key CheckInstancingCompatible last tested.
    UInt32 m_CheckedBlockKey = 0;
};

// A holder of the device's built-in block for the sheets that write per-draw
// values (the batcher itself is one).
struct BuiltinBlockHolder
{
    BuiltinShaderParamValues* builtins = nullptr;
    GfxDevice* device = nullptr;
};
void BindBuiltinBlock(BuiltinBlockHolder& holder, GfxDevice& device);
