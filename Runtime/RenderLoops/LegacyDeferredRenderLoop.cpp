/*
 * Draws a camera's opaque objects twice with a screen-space light pass in between: base passes
 * write normals and specular power, the lights gather in a buffer, and final passes shade the
 * objects from that buffer. DoLegacyDeferredRenderLoop runs the steps in this order over one
 * LegacyLoopState, whose arrays the early steps fill and the later ones read. Objects without a
 * pre-pass sub-shader are added to the caller's forward list during the first step. The steps
 * share the camera target's depth, so their textures take its size. Depth and normals reach the
 * caller through DeferredLoopOutputs.
 */
#include <cstring>

#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/CombineDepthNormals.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RendererLightingState.h"
#include "Runtime/RenderLoops/DeferredRenderLoopShared.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

namespace legacy_deferred_render_loop
{
// Light modes handed to DrawDeferredObjects: the normals pass draws with 6, the final pass with 7.
const int kLightModePrePassBase = 6;
const int kLightModePrePassFinal = 7;
// The shader's path table numbers the pre-pass path 3.
const int kShaderPathPrePass = 3;
const int kLegacyARGB32 = 0;
const int kLegacyLinear = 1;

// The scene's lightmaps as the final pass binds them.
struct LightmapBindings
{
    LightmapTableEntries entries{kMemTempAlloc};
    SharedLightmapSettingsData* data = nullptr;

    // Without lightmap settings data stays null and the table stays unfilled; the destructor then
    // has nothing to give back.
    LightmapBindings()
    {
        const LightmapSettings* settings = GetLightmapSettings();
        if (settings == nullptr)
            return;
        // The settings come as a const pointer, but taking a counted reference needs a mutable
        // one, hence the cast. The destructor returns this reference.
        data = const_cast<LightmapSettings*>(settings)->AcquireSharedData();
        entries.Fill(*data);
    }
    ~LightmapBindings()
    {
        if (data != nullptr)
            data->Release();
    }
    // A copy would release the same reference a second time, so copying is ruled out.
    LightmapBindings(const LightmapBindings&) = delete;
    LightmapBindings& operator=(const LightmapBindings&) = delete;
};

// "Deferred NormalsSpec" over the camera's depth, cleared as the camera asks.
RenderTexture* BeginNormalsSpec(CameraStackState& stack, Camera& camera, RenderTexture* cameraTarget)
{
    // The texture takes the camera target's size because its colour surface is bound together with
    // that target's depth surface.
    RenderTexture* normals =
        stack.GetBuiltinTemporary(kBuiltinRTDeferredNormalsSpec, cameraTarget->GetWidth(), cameraTarget->GetHeight(), 0,
                                  kLegacyARGB32, 0, kLegacyLinear, 0, 1);
    // Returning here leaves the device's targets as they were, since nothing has been bound yet.
    if (normals == nullptr)
        return nullptr;
    normals->SetName("Deferred NormalsSpec");
    normals->SetFilterMode(0);
    normals->Create();
    // The loop binds the camera's depth here for the first time, so the camera's own clear flags
    // decide both the binding flags and what is cleared.
    const GBufferClear clear = ComputeGBufferClear(int(camera.GetClearFlags()));
    BindColorAndDepth(normals->GetColorSurfaceHandle(), cameraTarget->GetDepthSurfaceHandle(), clear.bindingFlags);
    const float zero[4] = {0, 0, 0, 0};
    GetGfxDevice().Clear(int(clear.clearFlags), zero, 1.0f, 0);
    return normals;
}

// OpenGL ES 2 cannot read the camera's depth back: the pre-pass objects are
// drawn again into a depth texture of their own.
RenderTexture* RenderLegacyBasePassDepth(CameraStackState& stack, RenderTexture* cameraTarget,
                                         const Matrix4x4f& worldToCamera, const DeferredObjectDraw& draw, UInt32 count)
{
    // Runs the base-pass draw a second time, so RenderLegacyNormalsSpecPass must have filled the
    // draw already and the arrays it points to must be unchanged. Unlike the normals texture, this
    // one brings its own depth surface.
    RenderTexture* depth = stack.GetBuiltinTemporary(kBuiltinRTDeferredBasePassDepth, cameraTarget->GetWidth(),
                                                     cameraTarget->GetHeight(), 2, 1, 0, kLegacyLinear, 0, 1);
    if (depth == nullptr)
        return nullptr;
    depth->SetName("Deferred BasePassDepth");
    depth->SetFilterMode(0);
    depth->Create();
    BindColorAndDepth(depth->GetColorSurfaceHandle(), depth->GetDepthSurfaceHandle(), 0);
    GfxDevice& device = GetGfxDevice();
    const float zero[4] = {0, 0, 0, 0};
    // 7 is 1 + 2 + 4: colour, depth and stencil are all cleared, whatever the camera's clear flags
    // say, because this texture comes from the pool and belongs to this pass alone.
    device.Clear(7, zero, 1.0f, 0);
    device.SetViewMatrix(worldToCamera);
    DrawDeferredObjects(draw, 0, count);
    return depth;
}

// What the loop's steps share: the sorted objects with their pre-pass
// sub-shaders and classification flags, the lighting snapshot, the
// light-layer bits and the shadow receivers' bounds.
struct LegacyLoopState
{
    // Keeps references to the context and the object list, so both must outlive the state. The
    // arrays start empty on the temporary allocator.
    LegacyLoopState(RenderLoopContext& loopContext, const dynamic_array<RenderObjectData>& opaqueObjects)
        : context(loopContext), objects(opaqueObjects), order(kMemTempAlloc), subShaders(kMemTempAlloc),
          flags(kMemTempAlloc)
    {
    }

    RenderLoopContext& context;
    const dynamic_array<RenderObjectData>& objects;
    RenderTexture* cameraTarget = nullptr;
    bool hdr = false;
    LightingContext lighting;
    dynamic_array<LightProbeTetrahedron> probeCells{kMemTempAlloc};
    // The reflection probes the base passes blend.
    ReflectionProbeSnapshot probes;
    // Holds indices into objects in draw order. subShaders and flags run parallel to order, not to
    // objects: if order starts with 4, then subShaders[0] and flags[0] describe objects[4].
    dynamic_array<SInt32> order;
    dynamic_array<SInt32> subShaders;
    dynamic_array<UInt8> flags;
    LightLayerStencilBits layerBits;
    // Covers receivers of both kinds, pre-pass and forward. While no receiver has been added its
    // min lies above its max, which the normals pass tests for.
    MinMaxBounds receiverBounds;
    // A forward object within the shadow distance receives shadows.
    bool forwardReceiver = false;
    // The pre-pass base passes' draw, over all objects in order.
    DeferredObjectDraw draw;
};

// Each object's pre-pass sub-shader and shadow-distance flag; the objects
// without one go forward. The shadow receivers within the shadow distance
// widen the receiver bounds.
void ClassifyLegacyObjects(LegacyLoopState& state, dynamic_array<RenderObjectData>& forwardLeftovers)
{
    // Walks the objects in sorted order, so the forward list receives its objects in that order
    // too. order must be filled before this runs.
    const RenderLoopContext& context = state.context;
    const RenderNodeQueue& queue = *context.renderNodes;
    // Each sub-shader entry is written in the loop and needs no initial value. A flag is written
    // only for objects within the shadow distance, so the flags have to start at 0.
    state.subShaders.resize_uninitialized(state.order.size());
    state.flags.resize_initialized(state.order.size(), 0);
    for (size_t i = 0; i < state.order.size(); ++i)
    {
        const RenderObjectData& object = state.objects[state.order[i]];
        // A negative index means that the object's shader has no sub-shader for the pre-pass path.
        state.subShaders[i] = DeferredSubShaderIndex(object, kShaderPathPrePass);
        const RenderNode& node = queue.nodes[object.nodeIndex];
        // With a shadow distance of 0 or less each object counts as within it, whatever the bounds
        // test says.
        const bool within = IsWithinShadowDistance(context.shadowCullData, node.worldAABB) ||
                            context.shadowCullData.shadowDistance <= 0.0f;
        if (within)
            state.flags[i] = kDeferredWithinShadowDistance;
        const bool receiver = within && (node.rendererFlags & RenderNode::kReceiveShadowsBit) != 0;
        if (receiver)
        {
            // Both corners are added, so the bounds end up enclosing the whole box of the node and
            // not just its centre.
            state.receiverBounds.Encapsulate(node.worldAABB.GetMin());
            state.receiverBounds.Encapsulate(node.worldAABB.GetMax());
        }
        // The object is copied to the forward list but keeps its place in order with the negative
        // index. That keeps the three arrays parallel, and later draws still pass the full count.
        if (state.subShaders[i] < 0)
        {
            state.forwardReceiver = state.forwardReceiver || receiver;
            forwardLeftovers.push_back(object);
        }
    }
}

// "Deferred NormalsSpec" with the pre-pass base passes of the objects that
// have them, between camera events 4 and 5; null (nothing drawn) when the
// pool cannot give it.
RenderTexture* RenderLegacyNormalsSpecPass(LegacyLoopState& state, dynamic_array<RenderObjectData>& forwardLeftovers)
{
    RenderLoopContext& context = state.context;
    RenderTexture* normals = BeginNormalsSpec(DeferredStackState(context), *context.camera, state.cameraTarget);
    // This return comes before the classification, so forwardLeftovers is still as the caller gave
    // it.
    if (normals == nullptr)
        return nullptr;
    GetGfxDevice().SetViewMatrix(context.worldToCamera);
    HandViewportToVRModule(*context.camera);
    // Event 4 runs once the normals target is bound and cleared and the view is set, but before
    // the first object is drawn.
    ExecuteDeferredCameraEvent(context, 4);
    ClassifyLegacyObjects(state, forwardLeftovers);
    // The draw stores raw pointers into the state's arrays, so it is filled only after
    // ClassifyLegacyObjects has sized them. Resizing an array later would leave the draw pointing
    // at freed memory, and RenderLegacyDepth may run the same draw again.
    DeferredObjectDraw& draw = state.draw;
    draw.queue = context.renderNodes;
    draw.passContext = &ShaderPassContext::GetGlobal();
    draw.objects = state.objects.data();
    draw.order = state.order.data();
    draw.subShaders = state.subShaders.data();
    draw.forwardFlags = state.flags.data();
    draw.layerBits = &state.layerBits;
    // Normals and specular power take the LOD fade and the probe blend
    // alone.
    DeferredLightingInputs& lighting = draw.lighting;
    lighting.lighting = &state.lighting;
    lighting.probes = &state.probes;
    lighting.lightmapScaleOffsetAndSH = false;
    lighting.probeOcclusion = false;
    lighting.sendLightmapDecode = false;
    draw.batching = false;
    draw.lightMode = kLightModePrePassBase;
    DrawDeferredObjects(draw, 0, UInt32(state.order.size()));
    ExecuteDeferredCameraEvent(context, 5);
    // False when no receiver was found, and the empty box then stays empty. Otherwise it grows by
    // 0.01 on each side: a flat floor with y from 0 to 0 becomes -0.01 to 0.01 and so gets some
    // thickness.
    if (state.receiverBounds.min.x <= state.receiverBounds.max.x)
    {
        state.receiverBounds.min -= Vector3f(0.01f, 0.01f, 0.01f);
        state.receiverBounds.max += Vector3f(0.01f, 0.01f, 0.01f);
    }
    return normals;
}

// The scene's depth for the light pass: on OpenGL ES 2 drawn again into
// "Deferred BasePassDepth", with the forward objects added where the camera
// or the main light's shadows need them, else resolved into a copy on the
// back ends that take one.
void RenderLegacyDepth(LegacyLoopState& state, RenderTexture* normals, const CameraLightList* lights, bool hasMain,
                       const dynamic_array<RenderObjectData>& forwardLeftovers, DeferredLoopOutputs& outputs)
{
    RenderLoopContext& context = state.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    CameraStackState& stack = DeferredStackState(context);
    RenderTexture* cameraTarget = state.cameraTarget;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const RenderSurfaceHandle depthSurface = cameraTarget->GetDepthSurfaceHandle();
    // When there is a main light it is record 0. hasMain is tested first because lights may only
    // be read when it is set, and lightData is tested before its shadow settings are read.
    const bool mainDirectionalShadows = hasMain && lights->records[0].lightType == kLightDirectional &&
                                        lights->records[0].lightData != nullptr &&
                                        lights->records[0].lightData->m_Shadows.m_Type != 0;
    const bool depthMode = (camera.GetDepthTextureMode() & Camera::kDepthTexDepthBit) != 0;
    // The surfaces that forward objects are added to: by default the normals' colour with the
    // camera's depth, replaced as a pair when the base-pass depth texture is made.
    RenderSurfaceHandle sourceColor = normals->GetColorSurfaceHandle();
    RenderSurfaceHandle sourceDepth = depthSurface;
    // If the pool cannot give the texture, the default surfaces stay and outputs.depthTexture
    // remains the normals texture set by the caller.
    if (device.GetRenderer() == kGfxRendererOpenGLES20)
        if (RenderTexture* basePass = RenderLegacyBasePassDepth(stack, cameraTarget, context.worldToCamera, state.draw,
                                                                UInt32(state.order.size())))
        {
            outputs.depthTexture = basePass;
            outputs.depthIsCopy = true;
            sourceColor = basePass->GetColorSurfaceHandle();
            sourceDepth = basePass->GetDepthSurfaceHandle();
        }
    // The forward objects have not been drawn yet, so the depth lacks them. They are added before
    // the resolve below; added afterwards they would be missing from the copy.
    if (caps.supportsNativeDepthTexture && (depthMode || mainDirectionalShadows))
        AddForwardObjectsToDepth(context, forwardLeftovers, sourceColor, sourceDepth, depthMode);
    // A copy takes the place of whatever depth texture was chosen before. Without one the outputs
    // stay as they are.
    if (RenderTexture* copy = ResolveDeferredDepth(device, stack, cameraTarget->GetWidth(), cameraTarget->GetHeight(),
                                                   cameraTarget->GetDepthFormat()))
    {
        outputs.depthTexture = copy;
        outputs.depthIsCopy = true;
    }
}

// The lights into the "Light Buffer" over the camera's depth, made when
// there are lights, else the 16x16 "Fake Light Buffer"; null (the final pass
// reads a constant) without the light material.
RenderTexture* RenderLegacyLightPass(LegacyLoopState& state, RenderTexture* normals, const Vector4f& fade,
                                     CullResults& cullResults, const dynamic_array<DeferredLightEntry>& lightList,
                                     const DeferredLoopOutputs& outputs)
{
    using namespace deferred_render_loop;
    // The material is remembered by id between calls, so later frames can find it again instead of
    // making a new one.
    static InstanceID s_LightMaterialID = kInstanceIDNone;
    Material* lightMaterial = EnsureDeferredMaterial(GraphicsSettings::kLegacyDeferredLighting, s_LightMaterialID, 2);
    if (lightMaterial == nullptr)
        return nullptr;
    RenderLoopContext& context = state.context;
    RenderTexture* cameraTarget = state.cameraTarget;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    CameraStackState& stack = DeferredStackState(context);
    const bool hdr = state.hdr;
    // outputs.depthTexture is the normals texture itself unless RenderLegacyDepth has replaced it.
    // Both are published before the first light is drawn.
    PublishDeferredDepth(outputs.depthTexture, normals);
    PublishRenderTexture(global.properties, "_CameraNormalsTexture", normals);
    PublishRenderTexture(global.properties, "_LastCameraNormalsTexture", normals);
    RenderTexture* lightBuffer = nullptr;
    if (!lightList.empty())
    {
        const int hdrFormat = int(device.GetDefaultHDRRTFormat(true));
        lightBuffer =
            stack.GetBuiltinTemporary(kBuiltinRTLightBuffer, cameraTarget->GetWidth(), cameraTarget->GetHeight(), 0,
                                      hdr ? hdrFormat : kLegacyARGB32, 0, kLegacyLinear, 0, 1);
    }
    if (lightBuffer != nullptr)
    {
        const RenderSurfaceHandle depthSurface = cameraTarget->GetDepthSurfaceHandle();
        lightBuffer->SetName("Light Buffer");
        lightBuffer->SetFilterMode(0);
        lightBuffer->Create();
        BindColorAndDepth(lightBuffer->GetColorSurfaceHandle(), depthSurface, 4);
        const float black[4] = {0, 0, 0, 0};
        const float white[4] = {1, 1, 1, 1};
        // The start value has to be neutral for the blend. Adding starts from 0: lights of 0.5 and
        // 0.25 give 0.75. Multiplying starts from 1: factors of 0.5 and 0.25 give 0.125, while a
        // start from 0 would stay 0.
        device.Clear(1, hdr ? black : white, 1.0f, 0);
        DeferredLightDrawInputs in;
        in.camera = context.camera;
        in.lightMaterial = lightMaterial;
        // The pass picks the blend: pass 1 adds (HDR), pass 0 multiplies.
        in.passIndex = hdr ? 1 : 0;
        in.setBlend = false;
        in.hdr = hdr;
        in.fade = fade;
        in.layerBits = &state.layerBits;
        in.colorSurface = lightBuffer->GetColorSurfaceHandle();
        in.depthSurface = depthSurface;
        in.context = &context;
        in.cullResults = &cullResults;
        in.receiverBounds = &state.receiverBounds;
        in.forwardReceivers = state.forwardReceiver;
        RenderDeferredLightList(in, lightList);
    }
    // Replaces the fade that the loop published at its start: x and y stay the same, z and w
    // become 1 for the final pass.
    SetBuiltinVector("dazaz_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
    // Reached without a buffer in two cases: the light list is empty, or the pool could not give
    // the full-size buffer.
    if (lightBuffer == nullptr)
        lightBuffer = MakeFakeLightBuffer(device, stack, hdr);
    return lightBuffer;
}

// The objects' final passes into the camera target, shaded with the light
// buffer (without one a constant: black in HDR, else white), between camera
// events 8 and 9.
void RenderLegacyFinalPass(LegacyLoopState& state, RenderTexture* lightBuffer)
{
    RenderLoopContext& context = state.context;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    device.SetNegativeScale(false);
    // The light pass leaves other surfaces bound, and the camera's clear acts on the active
    // target, so the camera target is made active first.
    RenderTexture::SetActive(state.cameraTarget, 0, -1, 0, 0);
    context.camera->Clear(true);
    if (global.properties != nullptr)
    {
        const float scale[2] = {1, 1}, offset[2] = {0, 0};
        // These are the values the light buffer is cleared to, so the constant reads like a buffer
        // that no light has touched.
        Texture* constant =
            state.hdr ? static_cast<Texture*>(GetBlackTexture()) : static_cast<Texture*>(GetWhiteTexture());
        if (lightBuffer != nullptr)
        {
            const TextureSheetBinding binding(*lightBuffer);
            global.properties->SetTextureWithScaleOffset(FastPropertyName("_LightBuffer"), &binding, scale, offset);
        }
        else if (constant != nullptr)
        {
            const TextureSheetBinding binding(*constant);
            global.properties->SetTextureWithScaleOffset(FastPropertyName("_LightBuffer"), &binding, scale, offset);
        }
    }
    ExecuteDeferredCameraEvent(context, 8);
    if (const LightmapSettings* settings = GetLightmapSettings())
        SetLightmapDecodeValues(settings->GetLightmapDecodeValues(), settings->GetRealtimeLightmapDecodeValues(),
                                global);
    device.SetViewMatrix(context.worldToCamera);
    {
        // Lives in this scope only, so the lightmap reference is held while the objects are drawn
        // and dropped before event 9 runs.
        const LightmapBindings lightmaps;
        // A fresh draw instead of state.draw: it reuses the same order and sub-shaders but takes
        // the final light mode and the lightmaps, and leaves out the layer bits and stencil, which
        // served the light pass.
        DeferredObjectDraw draw;
        draw.queue = context.renderNodes;
        draw.passContext = &global;
        draw.objects = state.objects.data();
        draw.order = state.order.data();
        draw.subShaders = state.subShaders.data();
        draw.lightMode = kLightModePrePassFinal;
        draw.stencil = false;
        draw.lighting.lighting = &state.lighting;
        draw.lighting.lightmaps = &lightmaps.entries.table;
        // The decode values are on the pass context already.
        draw.lighting.sendLightmapDecode = false;
        draw.lighting.probeOcclusion = false;
        DrawDeferredObjects(draw, 0, UInt32(state.order.size()));
    }
    ExecuteDeferredCameraEvent(context, 9);
}
} // namespace legacy_deferred_render_loop

// Returns false when the camera has no target texture or the normals texture is not to be had. In
// both cases no object has been drawn and forwardLeftovers has not been added to, so the whole
// list can still be drawn another way.
bool DoLegacyDeferredRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaqueObjects,
                                dynamic_array<RenderObjectData>& forwardLeftovers, CullResults& cullResults,
                                DeferredLoopOutputs& outputs)
{
    using namespace legacy_deferred_render_loop;
    using namespace deferred_render_loop;
    // Reset first, so a false return leaves default outputs and nothing from an earlier call.
    outputs = DeferredLoopOutputs();
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    LegacyLoopState state(context, opaqueObjects);
    state.cameraTarget = camera.GetCurrentTargetTexture();
    if (state.cameraTarget == nullptr)
    {
        LogMessage("The deferred lighting path needs the camera to render into a texture; the camera renders forward.",
                   0, __FILE__, __LINE__, kLogModeScriptingWarning, 0);
        return false;
    }
    // HDR needs both the camera's setting and a float target. An HDR camera with an 8-bit target
    // takes the multiplying path.
    state.hdr = camera.GetHDR() && IsFloatRenderTextureFormat(state.cameraTarget->GetColorFormat());
    CaptureDeferredLighting(context, state.lighting, state.probeCells);
    CaptureDeferredReflectionProbes(context, state.probes);
    // Fills order, from which the later steps take their counts and array sizes.
    SortDeferredOrder(context, opaqueObjects, state.order, true);
    const Vector4f fade = SetupDeferredFadeAndAmbient(context);
    SetBuiltinVector("dazaz_LightmapFade", fade);
    // The passes below read the target's surface handles, so it has to be created by now.
    state.cameraTarget->Create();
    const CameraLightList* lights = DeferredLightsOf(context, cullResults);
    // Assigned before the base passes because they and the light pass are given the same bits; the
    // two have to agree on which bit stands for which layers.
    AssignLightLayerStencilBits(state.layerBits, ExcludedLayersOf(lights));
    // Off from the normals pass to the end of the light pass. Each way out of that stretch has to
    // put the saved value back, as the failure branch below does, or later draws would inherit the
    // change.
    const bool savedApplyStencil = global.applyStencilState;
    global.applyStencilState = false;

    // Normals and specular power of the objects with pre-pass passes; the
    // others go forward.
    RenderTexture* normals = RenderLegacyNormalsSpecPass(state, forwardLeftovers);
    if (normals == nullptr)
    {
        global.applyStencilState = savedApplyStencil;
        return false;
    }
    // The normals texture stands in as the depth source until RenderLegacyDepth finds a better
    // one.
    outputs.depthTexture = normals;
    dynamic_array<DeferredLightEntry> lightList(kMemTempAlloc);
    bool hasMain = false;
    BuildDeferredLightList(lights, lightList, hasMain);
    RenderLegacyDepth(state, normals, lights, hasMain, forwardLeftovers, outputs);
    RenderTexture* lightBuffer = RenderLegacyLightPass(state, normals, fade, cullResults, lightList, outputs);
    // Restored before the final pass, so the objects there are drawn under the caller's setting.
    global.applyStencilState = savedApplyStencil;
    if (camera.GetClearStencilAfterLightingPass())
    {
        // The light pass may have left another target active, so the camera target is bound again.
        // Flag 4 clears its stencil alone; colour and depth stay for the final pass.
        RenderTexture::SetActive(state.cameraTarget, 0, -1, 0, 0);
        const float zero[4] = {0, 0, 0, 0};
        device.Clear(4, zero, 1.0f, 0);
    }
    RenderLegacyFinalPass(state, lightBuffer);
    if ((camera.GetDepthTextureMode() & Camera::kDepthTexDepthNormalsBit) != 0)
    {
        outputs.depthNormalsTexture = CombineDepthNormals(global, &DeferredStackState(context));
        // Combining draws into a texture of its own, so the camera target is made active again for
        // whatever the caller draws next.
        RenderTexture::SetActive(state.cameraTarget, 0, -1, 0, 0);
    }
    device.SetViewMatrix(context.worldToCamera);
    device.SetNegativeScale(false);
    return true;
}
