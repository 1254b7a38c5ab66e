#pragma once

// What the two deferred loops share beyond DeferredRenderLoop.h: drawing a
// slice of sorted objects with one light mode's passes, the camera stack's
// temporaries, events, bindings and published textures.

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Lighting/ObjectLighting.h"
#include "Runtime/RenderLoops/DeferredRenderLoop.h"
#include "Runtime/RenderLoops/DepthPass.h"
#include "Runtime/core/containers/dynamic_array.h"

class CameraStackState;

// One slice of a deferred loop's objects drawn with the passes of a light
// mode (the G-buffer's "DEFERRED", the pre-pass "PREPASSBASE" and
// "PREPASSFINAL"): each object takes its lighting from the lighting module's
// DeferredJobLighting (ObjectLighting.h), joins the open batch when nothing
// differs, else flushes, has the batch's lighting sent and applies its pass.
struct DeferredObjectDraw
{
    const RenderNodeQueue* queue = nullptr;
    ShaderPassContext* passContext = nullptr;
    const RenderObjectData* objects = nullptr;
    const SInt32* order = nullptr;
    // Per sorted position: the sub-shader drawn (-1: none).
    const SInt32* subShaders = nullptr;
    // Per sorted position: the classification flags; null: every object
    // within the shadow distance and none drawn forward.
    const UInt8* forwardFlags = nullptr;
    const LightLayerStencilBits* layerBits = nullptr;
    DeferredLightingInputs lighting;
    bool batching = false;
    int lightMode = 10;
    // The G-buffer's stencil reference set after each pass, and the negative
    // scale reset after the slice (the pre-pass final pass sets neither).
    bool stencil = true;
};
void DrawDeferredObjects(const DeferredObjectDraw& draw, UInt32 begin, UInt32 end);

// The sub-shader of an object for a path of the shader's path table (3
// pre-pass, 4 deferred shading): its replacement's, or the shader's default
// one (-1: none).
int DeferredSubShaderIndex(const RenderObjectData& object, int path);
// Fills order with 0..n-1 sorted by the deferred (or legacy) order.
void SortDeferredOrder(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects,
                       dynamic_array<SInt32>& order, bool legacy);
// The camera stack whose built-in temporaries the loops take; a camera
// rendered outside a stack keeps them with its render's context.
CameraStackState& DeferredStackState(RenderLoopContext& context);
void ExecuteDeferredCameraEvent(RenderLoopContext& context, int event);
void BindColorAndDepth(RenderSurfaceHandle color, RenderSurfaceHandle depth, UInt32 flags);
// "_CameraDepthTexture" and "_LastCameraDepthTexture", sized as the camera
// target, when depth can be sampled.
void PublishDeferredDepth(RenderTexture* depth, RenderTexture* cameraTarget);
// Every light of the list into the bound light buffer, between camera
// events 6 and 7.
void RenderDeferredLightList(const DeferredLightDrawInputs& in, const dynamic_array<DeferredLightEntry>& lights);

namespace deferred_render_loop
{
void SetBuiltinVector(const char* name, const Vector4f& value);
// The material of a built-in shader setting, made or re-targeted as the
// setting asks; null without one. kept remembers it by instance id.
Material* EnsureDeferredMaterial(int type, InstanceID& kept, int minimumPasses);
void PublishRenderTexture(ShaderPropertySheet* sheet, const char* name, RenderTexture* texture);
// Sets "dazaz_ShadowFadeCenterAndType" and "dazaz_Ambient"; the loop's fade
// vector.
Vector4f SetupDeferredFadeAndAmbient(RenderLoopContext& context);
UInt32 ExcludedLayersOf(const CameraLightList* lights);
// The scene's light probes' cells go into probeCells, which the caller keeps
// as long as the snapshot; a context over its shared scene's nodes takes the
// scene's lighting instead (its cells live with the scene).
void CaptureDeferredLighting(const RenderLoopContext& context, LightingContext& out,
                             dynamic_array<LightProbeTetrahedron>& probeCells);
// The scene's reflection probes the objects blend: the shared scene's copy
// for a context over its nodes.
void CaptureDeferredReflectionProbes(const RenderLoopContext& context, ReflectionProbeSnapshot& out);
// The cull's lights: the shared scene's copy for a context over its nodes.
const CameraLightList* DeferredLightsOf(const RenderLoopContext& context, const CullResults& cullResults);
} // namespace deferred_render_loop
