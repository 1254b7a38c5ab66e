#pragma once

#include "Runtime/RenderLoops/RenderLoopContext.h"

namespace ShaderForm
{
class Pass;
}

// What a draw is made with; consecutive draws with equal states share the
// applied pass.
struct RenderLoopDrawState
{
    enum : UInt32
    {
        kSubShaderMask = 0x7FFF,
        kOddNegativeScale = 1u << 15,
        kLODFadeActive = 1u << 16,
        kLODFadeNegative = 1u << 17,
        kReceivesShadows = 1u << 18
    };
    const SharedMaterialData* material = nullptr;
    const Shader* shader = nullptr;
    const ShaderForm::Pass* pass = nullptr;
    UInt32 flags = 0;
    UInt32 lightmapIndices = 0;
};

// Why two draw states differ (the loops' statistics keep the numbers).
enum DrawStateChange : int
{
    kDrawStateSame = 0,
    kDrawStateOther = 1,
    kDrawStateMaterial = 3,
    kDrawStatePass = 4,
    kDrawStateOddNegativeScale = 5,
    kDrawStateReceivesShadows = 6,
    // The forward loop's: the object's lights.
    kDrawStateLights = 7,
    // The deferred loop's: the stencil reference's shadow-distance bit, its
    // light-layer bits.
    kDrawStateShadowDistance = 8,
    kDrawStateLightLayers = 9,
    kDrawStateLightmaps = 15
};
// Why two draw states differ, kDrawStateSame when they do not.
int DrawStateChanged(const RenderLoopDrawState& previous, const RenderLoopDrawState& current);
// The draw-state flag word of a node drawn with sub-shader or pass index.
UInt32 NodeDrawStateFlags(const RenderNode& node, int index);

// Draw the opaque-queue objects with their shadow-caster passes (the camera
// depth texture): over every render node of the scene, or over a list.
void RenderDepthPassAllNodes(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera,
                             const ShaderReplaceData& replacement, bool noDynamicBatching,
                             ShaderPassContext& passContext);
void RenderDepthPassList(const dynamic_array<RenderObjectData>& objects, SharedRendererScene& sharedScene,
                         const Matrix4x4f& worldToCamera, const ShaderReplaceData& replacement, bool noDynamicBatching,
                         ShaderPassContext& passContext);

// Draw objects with every pass of the replacement sub-shader their material
// selects by the replacement tag (the depth-normals texture).
void RenderReplacementPassAllNodes(SharedRendererScene& sharedScene, const Matrix4x4f& worldToCamera,
                                   const ShaderReplaceData& replacement, ShaderPassContext& passContext);
void RenderReplacementPassList(const dynamic_array<RenderObjectData>& objects, SharedRendererScene& sharedScene,
                               const Matrix4x4f& worldToCamera, const ShaderReplaceData& replacement,
                               ShaderPassContext& passContext);

// The pass record's 64-bit key: node static batch and material in the low
// word; distance class, static batch (or all ones) and the pass or
// sub-shader index in the high word.
UInt64 DepthPassSortKey(const RenderNode& node, const SharedMaterialData& material, float distance, int index);

// One job of a depth or replacement pass: its records [first, first + count).
class DepthOrReplacementPassScratch : public GfxDeviceAsyncCommand::ArgScratch
{
public:
    UInt32 first = 0;
    UInt32 count = 0;
};

// Jobs of a depth or replacement pass: the device's count, at most one per
// 256 records.
int DepthPassJobCount(int recordCount, int deviceJobCount);
// Splits recordCount records over the device's jobs (at most one per 256
// records) and runs job on each slice with pass as the argument block.
void IssueDepthOrReplacementJobs(int recordCount,
                                 void (*job)(GfxDeviceAsyncCommand::ArgScratch&, GfxDeviceAsyncCommand::Arg&),
                                 GfxDeviceAsyncCommand::Arg& pass);
