#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/RenderLoops/DeferredShading.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/math/Rectf.h"

class Material;
class Mesh;
struct CameraLightRecord;
struct CameraLightList;

// The two deferred loops of a camera: the G-buffer loop (rendering path 3)
// and the light pre-pass loop (path 2). Both draw the opaque objects that
// have passes of their kind, light the result with one volume per light and
// hand the others back for forward drawing.

// What a deferred loop hands back: the texture whose surfaces hold the
// scene's depth, the depth-normals texture (not made by these loops yet)
// and whether the depth was copied into a texture of its own.
struct DeferredLoopOutputs
{
    RenderTexture* depthTexture = nullptr;
    RenderTexture* depthNormalsTexture = nullptr;
    bool depthIsCopy = false;
};

// Path 3. forwardLeftovers (empty) receives the objects to draw forward.
// False when the loop cannot run for this camera (no deferred material, or
// G-buffer targets the pool cannot give): nothing is drawn and every opaque
// object is left for the forward loop.
bool DoDeferredRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaqueObjects,
                          dynamic_array<RenderObjectData>& forwardLeftovers, CullResults& cullResults,
                          DeferredLoopOutputs& outputs);
// Path 2, with the same contract.
bool DoLegacyDeferredRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaqueObjects,
                                dynamic_array<RenderObjectData>& forwardLeftovers, CullResults& cullResults,
                                DeferredLoopOutputs& outputs);

// Draws forward objects into the depth buffer bound with colorSurface. With
// allObjects false (only the main light's shadows need them) only shadow
// receivers whose material has a caster pass are drawn.
void AddForwardObjectsToDepth(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects,
                              RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface, bool allObjects);

// The light list of a deferred loop: the additional lights in culling
// order, then the main light (when the cull has one).
struct DeferredLightEntry
{
    const CameraLightRecord* record = nullptr;
};
void BuildDeferredLightList(const CameraLightList* lights, dynamic_array<DeferredLightEntry>& out, bool& hasMain);

// One light into the bound light buffer, with the already chosen material
// pass (passIndex) of lightMaterial. hdr picks the blend of the deferred
// material's "_SrcBlend"/"_DstBlend" (setBlend false: the pass's own).
struct DeferredLightDrawInputs
{
    Camera* camera = nullptr;
    Material* lightMaterial = nullptr;
    int passIndex = 0;
    bool setBlend = true;
    bool hdr = false;
    Vector4f fade = Vector4f(0, 0, 0, 0);
    const LightLayerStencilBits* layerBits = nullptr;
    RenderSurfaceHandle colorSurface;
    RenderSurfaceHandle depthSurface;
    // Shadows: the render's context (its shadow map cache) and cull results,
    // the bounds of the shadow receivers and whether any of them is drawn
    // forward (then a drawn map stays in the cache for the forward pass).
    // Without cull results no light casts shadows.
    RenderLoopContext* context = nullptr;
    CullResults* cullResults = nullptr;
    const MinMaxBounds* receiverBounds = nullptr;
    bool forwardReceivers = false;
};
void RenderDeferredLight(const DeferredLightDrawInputs& in, const CameraLightRecord& record);
// The camera-space view rays of a viewport quad at depth, as normals.
void DrawDeferredFullScreenQuad(GfxDevice& device, Camera& camera, int channels, const Rectf& rect, float depth);
