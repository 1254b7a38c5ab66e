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
const int kLightModePrePassBase = 6;
const int kLightModePrePassFinal = 7;
// The shader's path table numbers the pre-pass path 3.
const int kShaderPathPrePass = 3;
const int kLegacyARGB32 = 0;
const int kLegacyLinear = 1;

// The scene's lightmaps as the final pass binds them.
struct LightmapBindings
{
    dynamic_array<LightmapTable::StaticEntry> staticEntries{kMemTempAlloc};
    dynamic_array<LightmapTable::DynamicEntry> dynamicEntries{kMemTempAlloc};
    LightmapTable table;
    SharedLightmapSettingsData* data = nullptr;

    LightmapBindings()
    {
        const LightmapSettings* settings = GetLightmapSettings();
        if (settings == nullptr)
            return;
        data = const_cast<LightmapSettings*>(settings)->AcquireSharedData();
        for (const LightmapTextureIDs& ids : data->m_LightmapTextures)
            staticEntries.push_back(LightmapTable::StaticEntry{ids.color, ids.directional, ids.shadowMask});
        for (const LightmapTextureIDs& ids : data->m_RealtimeLightmapTextures)
            dynamicEntries.push_back(LightmapTable::DynamicEntry{ids.color, ids.directional, ids.shadowMask});
        table.lightmapsMode = data->m_LightmapsMode;
        table.staticEntries = staticEntries.data();
        table.staticCount = int(staticEntries.size());
        table.dynamicEntries = dynamicEntries.data();
        table.dynamicCount = int(dynamicEntries.size());
    }
    ~LightmapBindings()
    {
        if (data != nullptr)
            data->Release();
    }
    LightmapBindings(const LightmapBindings&) = delete;
    LightmapBindings& operator=(const LightmapBindings&) = delete;
};

// "Deferred NormalsSpec" over the camera's depth, cleared as the camera asks.
RenderTexture* BeginNormalsSpec(CameraStackState& stack, Camera& camera, RenderTexture* cameraTarget)
{
    RenderTexture* normals =
        stack.GetBuiltinTemporary(kBuiltinRTDeferredNormalsSpec, cameraTarget->GetWidth(), cameraTarget->GetHeight(), 0,
                                  kLegacyARGB32, 0, kLegacyLinear, 0, 1);
    if (normals == nullptr)
        return nullptr;
    normals->SetName("Deferred NormalsSpec");
    normals->SetFilterMode(0);
    normals->Create();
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
    device.Clear(7, zero, 1.0f, 0);
    device.SetViewMatrix(worldToCamera);
    DrawDeferredObjects(draw, 0, count);
    return depth;
}

// The objects' final passes, shaded with the light buffer.
void DrawFinalPasses(const dynamic_array<RenderObjectData>& objects, const dynamic_array<SInt32>& order,
                     const dynamic_array<SInt32>& subShaders, const DeferredObjectDraw& base,
                     const LightmapBindings& lightmaps)
{
    DeferredObjectDraw draw;
    draw.queue = base.queue;
    draw.passContext = base.passContext;
    draw.objects = objects.data();
    draw.order = order.data();
    draw.subShaders = subShaders.data();
    draw.lightMode = kLightModePrePassFinal;
    draw.stencil = false;
    draw.lighting.lighting = base.lighting.lighting;
    draw.lighting.lightmaps = &lightmaps.table;
    // The loop has set the decode values on the pass context.
    draw.lighting.sendLightmapDecode = false;
    draw.lighting.probeOcclusion = false;
    DrawDeferredObjects(draw, 0, UInt32(order.size()));
}
} // namespace legacy_deferred_render_loop

bool DoLegacyDeferredRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaqueObjects,
                                dynamic_array<RenderObjectData>& forwardLeftovers, CullResults& cullResults,
                                DeferredLoopOutputs& outputs)
{
    using namespace legacy_deferred_render_loop;
    using namespace deferred_render_loop;
    outputs = DeferredLoopOutputs();
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    if (cameraTarget == nullptr)
    {
        LogMessage("The deferred lighting path needs the camera to render into a texture; the camera renders forward.",
                   0, __FILE__, __LINE__, kLogModeScriptingWarning, 0);
        return false;
    }
    const bool hdr = camera.GetHDR() && IsFloatRenderTextureFormat(cameraTarget->GetColorFormat());
    LightingContext lighting;
    dynamic_array<LightProbeTetrahedron> probeCells(kMemTempAlloc);
    CaptureDeferredLighting(context, lighting, probeCells);
    dynamic_array<SInt32> order(kMemTempAlloc);
    SortDeferredOrder(context, opaqueObjects, order, true);
    const Vector4f fade = SetupDeferredFadeAndAmbient(context);
    SetBuiltinVector("dazaz_LightmapFade", fade);
    cameraTarget->Create();
    const CameraLightList* lights = DeferredLightsOf(context, cullResults);
    LightLayerStencilBits layerBits;
    AssignLightLayerStencilBits(layerBits, ExcludedLayersOf(lights));
    const bool savedApplyStencil = global.applyStencilState;
    global.applyStencilState = false;

    // Normals and specular power of the objects with pre-pass passes; the
    // others go forward.
    CameraStackState& stack = DeferredStackState(context);
    RenderTexture* normals = BeginNormalsSpec(stack, camera, cameraTarget);
    if (normals == nullptr)
    {
        global.applyStencilState = savedApplyStencil;
        return false;
    }
    device.SetViewMatrix(context.worldToCamera);
    ExecuteDeferredCameraEvent(context, 4);
    dynamic_array<SInt32> subShaders(kMemTempAlloc);
    subShaders.resize_uninitialized(order.size());
    const RenderNodeQueue& queue = *context.renderNodes;
    dynamic_array<UInt8> flags(kMemTempAlloc);
    flags.resize_initialized(order.size(), 0);
    MinMaxBounds receiverBounds;
    bool forwardReceiver = false;
    for (size_t i = 0; i < order.size(); ++i)
    {
        const RenderObjectData& object = opaqueObjects[order[i]];
        subShaders[i] = DeferredSubShaderIndex(object, kShaderPathPrePass);
        const RenderNode& node = queue.nodes[object.nodeIndex];
        const bool within = IsWithinShadowDistance(context.shadowCullData, node.worldAABB) ||
                            context.shadowCullData.shadowDistance <= 0.0f;
        if (within)
            flags[i] = kDeferredWithinShadowDistance;
        if (subShaders[i] < 0)
        {
            if (within && (node.rendererFlags & RenderNode::kReceiveShadowsBit) != 0)
            {
                receiverBounds.Encapsulate(node.worldAABB.GetMin());
                receiverBounds.Encapsulate(node.worldAABB.GetMax());
                forwardReceiver = true;
            }
            forwardLeftovers.push_back(object);
        }
        else if (within && (node.rendererFlags & RenderNode::kReceiveShadowsBit) != 0)
        {
            receiverBounds.Encapsulate(node.worldAABB.GetMin());
            receiverBounds.Encapsulate(node.worldAABB.GetMax());
        }
    }
    DeferredObjectDraw draw;
    draw.queue = &queue;
    draw.passContext = &global;
    draw.objects = opaqueObjects.data();
    draw.order = order.data();
    draw.subShaders = subShaders.data();
    draw.forwardFlags = flags.data();
    draw.layerBits = &layerBits;
    draw.lighting.lighting = &lighting;
    draw.batching = false;
    draw.lightMode = kLightModePrePassBase;
    DrawDeferredObjects(draw, 0, UInt32(order.size()));
    ExecuteDeferredCameraEvent(context, 5);
    outputs.depthTexture = normals;
    if (receiverBounds.min.x <= receiverBounds.max.x)
    {
        receiverBounds.min -= Vector3f(0.01f, 0.01f, 0.01f);
        receiverBounds.max += Vector3f(0.01f, 0.01f, 0.01f);
    }

    dynamic_array<DeferredLightEntry> lightList(kMemTempAlloc);
    bool hasMain = false;
    BuildDeferredLightList(lights, lightList, hasMain);
    const GraphicsCaps& caps = GetGraphicsCaps();
    const RenderSurfaceHandle depthSurface = cameraTarget->GetDepthSurfaceHandle();
    const bool mainDirectionalShadows = hasMain && lights->records[0].lightType == kLightDirectional &&
                                        lights->records[0].lightData != nullptr &&
                                        lights->records[0].lightData->m_Shadows.m_Type != 0;
    const bool depthMode = (camera.GetDepthTextureMode() & Camera::kDepthTexDepthBit) != 0;
    RenderSurfaceHandle sourceColor = normals->GetColorSurfaceHandle();
    RenderSurfaceHandle sourceDepth = depthSurface;
    if (device.GetRenderer() == kGfxRendererOpenGLES20)
        if (RenderTexture* basePass =
                RenderLegacyBasePassDepth(stack, cameraTarget, context.worldToCamera, draw, UInt32(order.size())))
        {
            outputs.depthTexture = basePass;
            outputs.depthIsCopy = true;
            sourceColor = basePass->GetColorSurfaceHandle();
            sourceDepth = basePass->GetDepthSurfaceHandle();
        }
    if (caps.supportsNativeDepthTexture && (depthMode || mainDirectionalShadows))
        AddForwardObjectsToDepth(context, forwardLeftovers, sourceColor, sourceDepth, depthMode);
    if (RenderTexture* copy = ResolveDeferredDepth(device, stack, cameraTarget->GetWidth(), cameraTarget->GetHeight(),
                                                   cameraTarget->GetDepthFormat()))
    {
        outputs.depthTexture = copy;
        outputs.depthIsCopy = true;
    }

    // The lights, into the light buffer over the camera's depth.
    RenderTexture* lightBuffer = nullptr;
    static InstanceID s_LightMaterialID = kInstanceIDNone;
    Material* lightMaterial = EnsureDeferredMaterial(GraphicsSettings::kLegacyDeferredLighting, s_LightMaterialID, 2);
    if (lightMaterial != nullptr)
    {
        PublishDeferredDepth(outputs.depthTexture, normals);
        PublishRenderTexture(global.properties, "_CameraNormalsTexture", normals);
        PublishRenderTexture(global.properties, "_LastCameraNormalsTexture", normals);
        if (!lightList.empty())
        {
            const int hdrFormat = int(device.GetDefaultHDRRTFormat(true));
            lightBuffer =
                stack.GetBuiltinTemporary(kBuiltinRTLightBuffer, cameraTarget->GetWidth(), cameraTarget->GetHeight(), 0,
                                          hdr ? hdrFormat : kLegacyARGB32, 0, kLegacyLinear, 0, 1);
        }
        if (lightBuffer != nullptr)
        {
            lightBuffer->SetName("Light Buffer");
            lightBuffer->SetFilterMode(0);
            lightBuffer->Create();
            BindColorAndDepth(lightBuffer->GetColorSurfaceHandle(), depthSurface, 4);
            const float black[4] = {0, 0, 0, 0};
            const float white[4] = {1, 1, 1, 1};
            device.Clear(1, hdr ? black : white, 1.0f, 0);
            DeferredLightDrawInputs in;
            in.camera = &camera;
            in.lightMaterial = lightMaterial;
            // The pass picks the blend: pass 1 adds (HDR), pass 0 multiplies.
            in.passIndex = hdr ? 1 : 0;
            in.setBlend = false;
            in.hdr = hdr;
            in.fade = fade;
            in.layerBits = &layerBits;
            in.colorSurface = lightBuffer->GetColorSurfaceHandle();
            in.depthSurface = depthSurface;
            in.context = &context;
            in.cullResults = &cullResults;
            in.receiverBounds = &receiverBounds;
            in.forwardReceivers = forwardReceiver;
            RenderDeferredLightList(in, lightList);
        }
        SetBuiltinVector("dazaz_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));
        if (lightBuffer == nullptr)
            lightBuffer = MakeFakeLightBuffer(device, stack, hdr);
    }
    global.applyStencilState = savedApplyStencil;
    if (camera.GetClearStencilAfterLightingPass())
    {
        RenderTexture::SetActive(cameraTarget, 0, -1, 0, 0);
        const float zero[4] = {0, 0, 0, 0};
        device.Clear(4, zero, 1.0f, 0);
    }

    // The final pass.
    device.SetNegativeScale(false);
    RenderTexture::SetActive(cameraTarget, 0, -1, 0, 0);
    camera.Clear(true);
    if (global.properties != nullptr)
    {
        const float scale[2] = {1, 1}, offset[2] = {0, 0};
        Texture* constant = hdr ? static_cast<Texture*>(GetBlackTexture()) : static_cast<Texture*>(GetWhiteTexture());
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
        LightmapBindings lightmaps;
        DrawFinalPasses(opaqueObjects, order, subShaders, draw, lightmaps);
    }
    ExecuteDeferredCameraEvent(context, 9);
    if ((camera.GetDepthTextureMode() & Camera::kDepthTexDepthNormalsBit) != 0)
    {
        outputs.depthNormalsTexture = CombineDepthNormals(global, &stack);
        RenderTexture::SetActive(cameraTarget, 0, -1, 0, 0);
    }
    device.SetViewMatrix(context.worldToCamera);
    device.SetNegativeScale(false);
    return true;
}
