/*
 * Renders a camera's opaque objects with deferred shading: they are drawn into a G-buffer, then
 * reflections and lights are drawn over it into a light buffer, which ends up in the camera's
 * target. DoDeferredRenderLoop is the entry and fixes the order: copy and sort the objects,
 * classify them, fill the G-buffer in device jobs, publish depth and G-buffer textures, draw
 * reflections and lights, run the final pass. The steps talk through shared state, namely the
 * device's built-in shader values, the global sheet and keywords, and the stencil buffer, so
 * moving one step can starve a later one. Objects that must be drawn forward go back to the caller
 * in a list, and a false result hands the whole opaque set back.
 */
#include "Runtime/RenderLoops/DeferredRenderLoop.h"

#include <cmath>
#include <cstring>

#include "Runtime/Batching/BatchingNames.h"
#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/CombineDepthNormals.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightProbeProxyVolumeManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/RendererLightingState.h"
#include "Runtime/Lighting/ScreenSpaceShadows.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/RenderLoops/DeferredRenderLoopShared.h"
#include "Runtime/RenderLoops/DepthPass.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopSort.h"
#include "Runtime/RenderLoops/SceneLighting.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/FormatString.h"

namespace deferred_render_loop
{
bool HasShadowCasterPass(const ShaderForm::RuntimeShader& runtime)
{
    // The lookup needs a place to write the pass index, but here only the presence of a pass
    // counts.
    int index = -1;
    return runtime.FindShadowCasterPass(index) != nullptr;
}

// Light modes of the passes the deferred loops draw.
const int kLightModeDeferred = 10;
// The shader's path table numbers the deferred shading path 4.
const int kShaderPathDeferred = 4;

// Writes straight into the device's built-in value table, so the value holds for later draws until
// something overwrites it. A name the table does not know is ignored without a message.
void SetBuiltinVector(const char* name, const Vector4f& value)
{
    int index = -1;
    if (!FindBuiltinVector(name, index))
        return;
    float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index];
    v[0] = value.x, v[1] = value.y, v[2] = value.z, v[3] = value.w;
}

// The matrix counterpart of SetBuiltinVector, with the same silent skip for an unknown name.
void SetBuiltinMatrix(const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinMatrix(name, index))
        GetGfxDevice().GetBuiltinParamValues().matrices[index] = value;
}

// Gives the matrix last written under this name, or identity for an unknown name, so the result
// can be used without a check. RenderDeferredLight uses it to hand the current light matrix to
// DeferredWorldToLight.
Matrix4x4f GetBuiltinMatrix(const char* name)
{
    int index = -1;
    if (!FindBuiltinMatrix(name, index))
        return Matrix4x4f::identity;
    return GetGfxDevice().GetBuiltinParamValues().matrices[index];
}

// Compares the tag of the light mode with the tags the material has switched off. A material with
// an empty list disables nothing. DrawObject asks this for each pass whose light mode matches.
bool PassDisabled(const SharedMaterialData& material, int lightMode)
{
    const ShaderTagID tag = GetLightModeTagID(lightMode);
    for (ShaderTagID disabled : material.disabledPasses)
        if (disabled == tag)
            return true;
    return false;
}

// Without graphics settings there is no shader choice to build from, so the result is null and
// callers must check it. The id in kept is updated through the reference; the callers pass
// function statics, so it survives from one render to the next.
Material* EnsureDeferredMaterial(int type, InstanceID& kept, int minimumPasses)
{
    GraphicsSettings* settings = GetGraphicsSettings();
    if (settings == nullptr)
        return nullptr;
    // The shading material is asked for with 2 passes, since pass 0 draws lights and pass 1 the
    // final blit. The reflections material is asked for with 1, and CompositeDeferredReflections
    // checks for its second pass itself.
    return GraphicsSettings::EnsureBuiltinMaterial(settings->GetBuiltinShaderSetting(type), kept, minimumPasses);
}

// With a null sheet or texture nothing is set, so the name keeps whatever was published under it
// before.
void PublishRenderTexture(ShaderPropertySheet* sheet, const char* name, RenderTexture* texture)
{
    if (sheet == nullptr || texture == nullptr)
        return;
    const TextureSheetBinding binding(*texture);
    sheet->SetTexture(FastPropertyName(name), &binding);
}

// The ambient, shadow-fade and lightmap-fade values both loops start with.
Vector4f SetupDeferredFadeAndAmbient(RenderLoopContext& context)
{
    // The context must have a camera and filled shadow culling data before this runs; neither is
    // checked here.
    Camera& camera = *context.camera;
    const LightingQualityValues quality = GetCurrentLightingQualityValues();
    const Vector4f fade = ComputeShadowFadeParams(camera.GetFar(), 1.0f, quality.shadowDistance, 0.0f);
    const Vector3f& center = context.shadowCullData.shadowCullCenter;
    // The fade is centred on the shadow culling centre, and w tells the shader which shape to
    // measure with: 1 for sphere culling, 0 otherwise.
    SetBuiltinVector("dazaz_ShadowFadeCenterAndType",
                     Vector4f(center.x, center.y, center.z, context.shadowCullData.useSphereCulling ? 1.0f : 0.0f));
    // Without render settings the ambient value of an earlier render stays in place.
    if (const RenderSettings* settings = GetRenderSettings())
    {
        const ColorRGBA ambient = DeferredAmbient(settings->GetAmbientSkyColor(), GetActiveColorSpace() == 1);
        SetBuiltinVector("dazaz_Ambient", Vector4f(ambient.r, ambient.g, ambient.b, ambient.a));
    }
    // The fade is returned instead of being written here because "dazaz_LightmapFade" takes
    // different values at different stages: one for the G-buffer, one before the lights and one
    // for each light pass.
    return fade;
}

// Turns the culling masks of the visible lights into the set of layers that need stencil bits. A
// null list gives 0. Hidden lights are left out, so they do not use up any of the bits handed out
// by AssignLightLayerStencilBits.
UInt32 ExcludedLayersOf(const CameraLightList* lights)
{
    if (lights == nullptr)
        return 0;
    dynamic_array<UInt32> masks(kMemTempAlloc);
    for (const CameraLightRecord& record : lights->records)
        if (record.visible)
            masks.push_back(record.cullingMask);
    return ExcludedLightLayers(masks.data(), int(masks.size()));
}

// The lighting snapshot of a deferred loop.
void CaptureDeferredLighting(const RenderLoopContext& context, LightingContext& out,
                             dynamic_array<LightProbeTetrahedron>& probeCells)
{
    // A context that carries its own scene lighting is read from there and nowhere else. The live
    // settings below serve just the contexts without one, so the two sources are never mixed in
    // one snapshot.
    if (const SceneLighting* scene = GetSceneLighting(context))
    {
        CaptureLightingContext(out, scene->ambient, scene->indirectScale,
                               scene->hasLightProbes ? &scene->probeArrays : nullptr);
        return;
    }
    // The ambient coefficients stay zero when there are no render settings.
    float ambient[kSHFloatCount] = {};
    if (const RenderSettings* settings = GetRenderSettings())
        std::memcpy(ambient, settings->GetAmbientProbe().sh, sizeof(ambient));
    const LightmapSettings* lightmaps = GetLightmapSettings();
    // Without lightmap settings the scale falls back to the value a default GISettings holds, so
    // the indirect light keeps a defined strength.
    const float indirectScale =
        lightmaps != nullptr ? lightmaps->GetGISettings().m_IndirectOutputScale : GISettings().m_IndirectOutputScale;
    LightProbeArrays probeArrays;
    const LightProbes* lightProbes = GetLightProbes();
    // probeCells is storage of the caller that is filled together with the arrays.
    // CreateDeferredLoop passes a member of the loop, which keeps the cells alive as long as the
    // snapshot next to them.
    if (lightProbes != nullptr)
        lightProbes->GetLightingArrays(probeCells, probeArrays);
    // The probe arrays are passed only when probes exist; null tells the capture that there are
    // none.
    CaptureLightingContext(out, ambient, indirectScale, lightProbes != nullptr ? &probeArrays : nullptr);
}
// Null means that the render has no light list, and the users of the result check for it. Scene
// lighting in the context wins; otherwise the registered light source is called, if one is
// registered.
const CameraLightList* DeferredLightsOf(const RenderLoopContext& context, const CullResults& cullResults)
{
    if (const SceneLighting* scene = GetSceneLighting(context))
        return scene->hasLights ? &scene->lights : nullptr;
    return GetForwardLightSource() != nullptr ? GetForwardLightSource()(cullResults) : nullptr;
}
} // namespace deferred_render_loop

// Gives the place where the render's temporaries are kept. The G-buffer, the reflections, the
// depth copy and the depth-normals step all ask here, so within one render they must reach the
// same object.
CameraStackState& DeferredStackState(RenderLoopContext& context)
{
    if (CameraManager* manager = GetCameraManager())
        if (CameraStackState* state = manager->GetCurrentStackState())
            return *state;
    // A camera rendered outside a stack keeps its deferred temporaries with
    // the render's context.
    if (context.ownStackState == nullptr)
        context.ownStackState = new CameraStackState();
    // The object is created on the first request and stored in the context, so a later call in the
    // same render finds it again instead of starting with an empty one.
    return *context.ownStackState;
}

// A context without an event queue still fires the event, with an empty queue in its place,
// because the call needs a queue to refer to.
void ExecuteDeferredCameraEvent(RenderLoopContext& context, int event)
{
    RenderNodeQueue empty;
    InvokeCameraEvent(*context.camera, event, ShaderPassContext::GetGlobal(),
                      context.eventNodeQueue != nullptr ? *context.eventNodeQueue : empty);
}

// True only for exactly one colour target together with this depth. While the several G-buffer
// targets are bound the count differs from 1, so the answer is false and RenderDeferredLight binds
// the light buffer.
bool BindingIs(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
    RenderSurfaceHandle bound;
    const int count = GetGfxDevice().GetActiveRenderSurfaces(colors, &bound);
    // Just the surface objects are compared; other members of the handles play no part.
    return count == 1 && colors[0].object == color.object && bound.object == depth.object;
}

// Binds one colour surface and one depth surface. The flags and the resolve of the targets being
// left are dealt with before the switch, because after SetRenderTargets the old binding is no
// longer current.
void BindColorAndDepth(RenderSurfaceHandle color, RenderSurfaceHandle depth, UInt32 flags)
{
    GfxRenderTargetSetup setup;
    setup.color[0] = color;
    setup.colorCount = 1;
    setup.depth = depth;
    RenderTexture::TakeBindingFlags(setup, flags);
    RenderTexture::ResolveTargetsLeaving(setup);
    GetGfxDevice().SetRenderTargets(setup);
}

// ---- Forward objects in the depth buffer ----

void AddForwardObjectsToDepth(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects,
                              RenderSurfaceHandle colorSurface, RenderSurfaceHandle depthSurface, bool allObjects)
{
    // Without objects or a shared scene the function returns before it touches the binding, so the
    // previous targets are still bound.
    if (objects.empty() || context.sharedScene == nullptr)
        return;
    dynamic_array<RenderObjectData> kept(kMemTempAlloc);
    const dynamic_array<RenderObjectData>* drawn = &objects;
    if (!allObjects)
    {
        // Only the main light's shadows need them: its receivers, drawn
        // with their caster pass.
        const RenderNodeQueue& queue = *context.renderNodes;
        for (const RenderObjectData& object : objects)
        {
            const RenderNode& node = queue.nodes[object.nodeIndex];
            const ShaderForm::RuntimeShader* runtime =
                object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
            // An object is kept when it receives shadows and its shader has a caster pass, since
            // that pass is what draws it into the depth. A missing shader or runtime shader drops
            // the object.
            if ((node.rendererFlags & RenderNode::kReceiveShadowsBit) != 0 && runtime != nullptr &&
                deferred_render_loop::HasShadowCasterPass(*runtime))
                kept.push_back(object);
        }
        if (kept.empty())
            return;
        drawn = &kept;
    }
    // From here the given surfaces stay bound after the return. PublishDeferredBuffers binds the
    // camera target again for an HDR camera for that reason.
    BindColorAndDepth(colorSurface, depthSurface, 0);
    GfxDevice& device = GetGfxDevice();
    const bool bias = GetGraphicsCaps().needsDepthBias;
    // The bias is global device state, so it is set just around this list and put back to zero
    // below; otherwise later draws would be shifted too.
    if (bias)
        device.SetGlobalDepthBias(1.0f, 0.0f);
    RenderDepthPassList(*drawn, *context.sharedScene, context.worldToCamera, context.noReplacement, false,
                        ShaderPassContext::GetGlobal());
    if (bias)
        device.SetGlobalDepthBias(0.0f, 0.0f);
}

// ---- Lights ----

void BuildDeferredLightList(const CameraLightList* lights, dynamic_array<DeferredLightEntry>& out, bool& hasMain)
{
    // Main light goes last, the others keep their order. With records M, A, B, C, where M is the
    // main light and B is hidden, the list becomes A, C, M and hasMain is true. The entries point
    // into lights->records, so that array must not change or go away while the list is in use.
    out.clear();
    hasMain = false;
    if (lights == nullptr)
        return;
    // When hasMainLight is set, record 0 is the main light. The loop starts at 1 then, so that the
    // light is not listed twice.
    const size_t first = lights->hasMainLight ? 1 : 0;
    for (size_t i = first; i < lights->records.size(); ++i)
        if (lights->records[i].visible)
            out.push_back(DeferredLightEntry{&lights->records[i]});
    // The main light is added whatever its visible flag says, and hasMain is set only here. A true
    // hasMain therefore also means that lights is not null and that record 0 exists, which
    // PublishDeferredBuffers relies on.
    if (lights->hasMainLight && !lights->records.empty())
    {
        out.push_back(DeferredLightEntry{&lights->records[0]});
        hasMain = true;
    }
}

namespace deferred_render_loop
{
// The light volume meshes, remembered by instance id.
InstanceID g_VolumeMeshes[3] = {kInstanceIDNone, kInstanceIDNone, kInstanceIDNone};
// The order must match the slot numbers that VolumeMesh computes.
const char* const kVolumeMeshNames[3] = {"icosahedron.fbx", "icosphere.fbx", "pyramid.fbx"};

// Any kind other than the first two lands in slot 2, so a quad must not be asked for here.
// DrawLightVolume handles the quad before it calls this.
Mesh* VolumeMesh(DeferredLightVolumeMesh kind)
{
    const int slot = kind == kDeferredLightIcosahedron ? 0 : kind == kDeferredLightIcosphere ? 1 : 2;
    // The remembered id is resolved on each call and the type is checked; when it no longer leads
    // to a mesh, the resource is fetched again.
    if (Mesh* mesh = dynamic_cast<Mesh*>(PPtr<Object>::Dereference(g_VolumeMeshes[slot])))
        return mesh;
    Mesh* mesh =
        static_cast<Mesh*>(GetBuiltinResourceManager().GetResource(Mesh::GetClassTypeRecord(), kVolumeMeshNames[slot]));
    // A failed load stores no id, so the next light tries the load again. The caller must accept
    // null.
    g_VolumeMeshes[slot] = mesh != nullptr ? mesh->GetInstanceID() : kInstanceIDNone;
    return mesh;
}

// Shared by the marking of light volumes and of reflection probe boxes, so both work with one
// material and must set their own states after applying its pass.
InstanceID g_StencilWriteMaterial = kInstanceIDNone;

ShaderKeyword Keyword(const char* name)
{
    return GetShaderKeywordIndex(name);
}

void SetLightTypeKeywords(ShaderKeywordSet& keywords, int lightType, bool cookie)
{
    // The keyword indices are looked up once, on the first call, because this runs for each light.
    static const ShaderKeyword spot = Keyword("SPOT"), directional = Keyword("DIRECTIONAL"),
                               directionalCookie = Keyword("DIRECTIONAL_COOKIE"), point = Keyword("POINT"),
                               pointCookie = Keyword("POINT_COOKIE");
    // The five are switched off first, since they live in the global set and the previous light's
    // choice is still there. At most one is on afterwards.
    for (ShaderKeyword k : {spot, directional, directionalCookie, point, pointCookie})
        keywords.Disable(k);
    // A spot light uses the same keyword with and without a cookie. A directional light with a
    // cookie gets DIRECTIONAL_COOKIE alone, and a type not named here, such as an area light, gets
    // none.
    if (lightType == kLightSpot)
        keywords.Enable(spot);
    else if (lightType == kLightDirectional)
        keywords.Enable(cookie ? directionalCookie : directional);
    else if (lightType == kLightPoint)
        keywords.Enable(cookie ? pointCookie : point);
}

// Chooses how a light reads baked occlusion. The selector vector picks one channel of the mask,
// and both keywords are set or cleared on each path, so nothing is carried over from the light
// before.
void SetLightShadowMaskKeywords(ShaderKeywordSet& keywords, const CameraLightRecord& record)
{
    static const ShaderKeyword shadowMask = Keyword("SHADOWS_SHADOWMASK"), mixing = Keyword("LIGHTMAP_SHADOW_MIXING");
    const LightmapSettings* lightmaps = GetLightmapSettings();
    if (record.occlusionMaskChannel >= 0)
    {
        // One component becomes 1 and the rest stay 0: channel 2 gives (0, 0, 1, 0). The mask with
        // 3 keeps the index inside the four components.
        Vector4f selector(0, 0, 0, 0);
        (&selector.x)[record.occlusionMaskChannel & 3] = 1.0f;
        SetBuiltinVector("dazaz_OcclusionMaskSelector", selector);
        keywords.Enable(shadowMask);
        if (lightmaps != nullptr && lightmaps->GetShadowMaskMode() == 1)
            keywords.Enable(mixing);
        else
            keywords.Disable(mixing);
        return;
    }
    // A negative channel means that the light has no channel of its own. The selector then points
    // at the first component and the mask keyword goes off, while mixing depends on the light's
    // bake type alone.
    SetBuiltinVector("dazaz_OcclusionMaskSelector", Vector4f(1, 0, 0, 0));
    keywords.Disable(shadowMask);
    if (record.bakeType == 1)
        keywords.Enable(mixing);
    else
        keywords.Disable(mixing);
}

void SetLightCookie(const SharedLightData& light, Material& material)
{
    static const FastPropertyName kLightTexture0("_LightTexture0");
    Texture* cookie = light.ResolveCookie();
    // A light without a cookie gets the default spot cookie, whatever its type. Spot lights depend
    // on this, as their single keyword cannot tell the shader that no cookie is set. The result
    // can still be null when there are no render settings or the default does not resolve.
    if (cookie == nullptr)
        if (const RenderSettings* settings = GetRenderSettings())
            cookie = dynamic_cast<Texture*>(PPtr<Object>::Dereference(settings->GetDefaultSpotCookie()));
    material.SetTexture(kLightTexture0, cookie);
}

// Draws geometry only. The material pass must be applied already, with its channels passed in, and
// the stencil, raster and depth states set. Both the stencil mark and the light passes come
// through here, which makes them cover the same pixels.
void DrawLightVolume(GfxDevice& device, Camera& camera, const CameraLightRecord& record, bool asQuad, int channels)
{
    const SharedLightData& light = *record.lightData;
    // An area light keeps its range in a field of its own.
    const float range = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;
    // The same inputs as in RenderDeferredLight give the same volume, so the shape drawn here fits
    // the states chosen there. A change to the inputs must be made in both places.
    const DeferredLightVolume volume = ChooseDeferredLightVolume(light.m_Type, record.bakeType, record.crossesNearPlane,
                                                                 record.crossesFarPlane, record.screenRects[0].height);
    // The quad needs the full-screen projection that RenderDeferredLight sets when the volume is a
    // quad.
    if (asQuad || volume.mesh == kDeferredLightQuad)
    {
        // A stereo record draws the quad once per eye, a plain one just once.
        const int eyes = record.stereo ? 2 : 1;
        for (int eye = 0; eye < eyes; ++eye)
            DrawDeferredFullScreenQuad(device, camera, channels, Rectf(0, 0, 1, 1), camera.GetNear() * 1.001f);
        return;
    }
    Mesh* mesh = VolumeMesh(volume.mesh);
    // A light whose volume mesh cannot be loaded is left out without a message.
    if (mesh == nullptr)
        return;
    const Matrix4x4f matrix = DeferredLightVolumeMatrix(light.m_Type, light.m_LocalToWorld.GetPosition(),
                                                        light.m_LocalToWorld, range, light.m_CotanHalfSpotAngle);
    DrawMeshNow(channels, *mesh, -1, matrix, 0);
}
} // namespace deferred_render_loop

// Draws a quad in viewport units from 0 to 1, so the caller must have set the full-screen
// projection. Each corner carries the camera ray through that point as its normal, from which a
// shader can rebuild positions out of depth. The world matrix is left at identity.
void DrawDeferredFullScreenQuad(GfxDevice& device, Camera& camera, int channels, const Rectf& rect, float depth)
{
    // The corners of the full rectangle run (0,0), (0,1), (1,1), (1,0). This order fixes the
    // winding, so callers have to deal with inverted culling themselves.
    const float xs[4] = {rect.x, rect.x, rect.x + rect.width, rect.x + rect.width};
    const float ys[4] = {rect.y, rect.y + rect.height, rect.y + rect.height, rect.y};
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.ImmediateBegin(kPrimitiveQuads, channels);
    for (int i = 0; i < 4; ++i)
    {
        // The depth is used for the ray alone; the vertices lie at z 0. Callers pass the near
        // plane times 1.001, for example 0.3003 for a near plane at 0.3, which puts the point just
        // beyond the plane.
        const Vector3f ray = camera.ViewportToCameraPoint(Vector3f(xs[i], ys[i], depth));
        device.ImmediateNormal(ray.x, ray.y, ray.z);
        device.ImmediateTexCoordAll(xs[i], ys[i], 0.0f);
        device.ImmediateVertex(xs[i], ys[i], 0.0f);
    }
    device.ImmediateEnd();
}

namespace deferred_render_loop
{
// The setup values of a light's shadow map, from the light and quality.
ShadowMapSetupValues DeferredShadowMapSetup(const SharedLightData& light, const CameraLightRecord& record,
                                            const LightingQualityValues& quality, bool tierScreenSpace)
{
    ShadowMapSetupValues setup;
    setup.lightType = light.m_Type;
    setup.lightResolution = light.m_Shadows.m_Resolution;
    setup.lightCustomResolution = light.m_Shadows.m_CustomResolution;
    // The part of the screen the light covers is an input for the map's size, next to the
    // resolution settings of the light and of the quality level.
    setup.screenFraction = ShadowScreenFraction(record.screenRects, record.stereo);
    setup.qualityShadows = quality.shadows;
    setup.qualityShadowDistance = quality.shadowDistance;
    setup.qualityShadowProjection = quality.shadowProjection;
    setup.qualityShadowCascades = quality.shadowCascades;
    setup.qualityShadowResolution = quality.shadowResolution;
    setup.tierCascades = tierScreenSpace;
    return setup;
}

// A directional light's cascades gathered into the screen-space mask over
// the published depth; the mask hands the map itself back to the pool.
// False without a mask.
bool GatherDeferredShadowMask(const DeferredLightDrawInputs& in, SharedLightData* light, RenderTexture* map,
                              const LightingQualityValues& quality, CachedShadowMap& values)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    // The receiver values must be in place before the mask is rendered, because gathering the mask
    // means reading the cascades with them.
    SetBuiltinMatrix("dazaz_WorldToShadow0", values.worldToShadow[0]);
    // The receiver setup also writes keywords. They go into a throwaway set, so the global
    // keywords stay untouched until SetDeferredShadowReceiving chooses them.
    ShaderKeywordSet ignored;
    SetShadowReceiverParams(values.worldToShadow, values.cascadeCount, values.splitDistances, values.splitSpheres,
                            device.GetBuiltinParamValues(), ignored);
    if (global.properties != nullptr)
        global.properties->SetTextureWithDimension(FastPropertyName("_ShadowMapTexture"),
                                                   SInt32(map->GetTextureID().m_ID), kTexDim2D, 0);
    RenderTexture* mask =
        RenderScreenSpaceShadowMask(*in.camera, light, map, light->m_Shadows.m_Type, quality.shadowProjection, global);
    // Returning before values is changed leaves the caller with a plain failure, and the light is
    // then drawn without shadows.
    if (mask == nullptr)
        return false;
    // From here on the mask takes the place of the map: it is what the light samples and what is
    // cached or released later. The flag and the size must change with it, since the shadow
    // offsets are computed from the size and the keywords from the flag.
    values.shadowMap = mask;
    values.flags |= CachedShadowMap::kScreenSpaceMask;
    values.mapWidth = mask->GetWidth();
    values.mapHeight = mask->GetHeight();
    // Rendering the mask used other targets, so the light buffer and the camera depth are bound
    // again.
    BindColorAndDepth(in.colorSurface, in.depthSurface, 0);
    return true;
}

// The device's view, projection and viewport before a light's shadows.
struct SavedDeviceView
{
    Matrix4x4f view;
    Matrix4x4f projection;
    GfxRect viewport;
};

// Draws the light's shadow map (a directional light's as the screen-space
// mask), putting back the saved view, projection and viewport and the
// device's camera values; false when it has none.
bool DrawDeferredLightShadowMap(const DeferredLightDrawInputs& in, const CameraLightRecord& record,
                                const LightingQualityValues& quality, bool tierScreenSpace,
                                const SavedDeviceView& saved, CachedShadowMap& values)
{
    // A light without casters, or without a job for its map, returns false before any device state
    // is changed.
    SharedLightData* light = record.lightData;
    const ShadowCullingContext* casters = GetCullResultsShadowCasters(*in.cullResults);
    const ShadowCasterCullResult* lightCasters = casters != nullptr ? casters->Find(light) : nullptr;
    if (lightCasters == nullptr)
        return false;
    // A replacement shader of the camera applies to the shadow casters as well.
    ShaderReplaceData replacement;
    replacement.shader = in.cullResults->replacementShader;
    replacement.tag = in.cullResults->replacementTag;
    ShadowMapJobHeader* header = StartShadowMapJob(
        *in.cullResults->shadowCullData, light, *lightCasters, in.cullResults->sceneInput, in.receiverBounds,
        DeferredShadowMapSetup(*light, record, quality, tierScreenSpace), replacement);
    if (header == nullptr)
        return false;
    GfxDevice& device = GetGfxDevice();
    // The shadow job is drawn with the camera's own view on the device; the view that was current
    // before comes back from saved below.
    device.SetViewMatrix(in.context->worldToCamera);
    // The map's own camera values (clip planes, z-buffer and projection
    // parameters, the projection's flip) must not reach the light passes.
    GfxDeviceState savedState;
    device.SaveState(savedState);
    RenderTexture* map = RenderShadowMap(*header, ShaderPassContext::GetGlobal(), 0);
    device.RestoreState(savedState);
    // The receiver values are read out of the header, so this must happen before the header is
    // released.
    if (map != nullptr)
        values = ShadowMapReceiverValues(*header, map);
    // Released whether or not a map came out, as the header is finished with in both cases.
    ReleaseShadowMapJobHeader(header);
    // These are put back before the test for a missing map, so a failed map leaves the same
    // matrices and viewport as a successful one.
    device.SetProjectionMatrix(saved.projection);
    device.SetViewMatrix(saved.view);
    device.SetViewport(saved.viewport);
    if (map == nullptr)
        return false;
    // A directional light needs the extra gathering step, and its failure counts as having no
    // shadow. For the other types the map is used as it is.
    return light->m_Type != kLightDirectional || GatherDeferredShadowMask(in, light, map, quality, values);
}

// The receiving values and shadow keywords of the light's passes.
void SetDeferredShadowReceiving(const SharedLightData& light, const CachedShadowMap& values, Material& material,
                                const LightingQualityValues& quality)
{
    // Expects values to describe either a map or a gathered mask; the flags tell which. Must run
    // before the light's SetMaterialPass, as it sets keywords, built-in values and a texture of
    // the material.
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    const bool cube = (values.flags & CachedShadowMap::kCube) != 0;
    const bool screenSpace = (values.flags & CachedShadowMap::kScreenSpaceMask) != 0;
    SetBuiltinMatrix("dazaz_WorldToShadow0", values.worldToShadow[0]);
    // Cascade splits exist for directional lights only, so the other types get by with the single
    // matrix set above.
    if (light.m_Type == kLightDirectional)
    {
        ShaderKeywordSet ignored;
        SetShadowReceiverParams(values.worldToShadow, values.cascadeCount, values.splitDistances, values.splitSpheres,
                                device.GetBuiltinParamValues(), ignored);
    }
    // A cube map is compared by distance from the light, so it needs the position and range as
    // well.
    if (cube)
        SetBuiltinVector("_LightPositionRange", values.lightPositionRange);
    Vector4f offsets[4];
    // Offsets for sampling neighbouring texels depend on the size of the texture being read, which
    // is the mask's size after a gather.
    DeferredShadowOffsets(values.mapWidth, values.mapHeight, offsets);
    const char* const offsetNames[4] = {"_ShadowOffsets0", "_ShadowOffsets1", "_ShadowOffsets2", "_ShadowOffsets3"};
    for (int i = 0; i < 4; ++i)
        SetBuiltinVector(offsetNames[i], offsets[i]);
    material.SetTexture(FastPropertyName("_ShadowMapTexture"), values.shadowMap);
    // The lowest quality level that still has shadows overrides the light: with quality 1 a light
    // of type 2 is drawn as type 1. At higher levels the light's own type counts.
    const int shadowType = quality.shadows == 1 ? 1 : light.m_Shadows.m_Type;
    // Cleared before they are set, so that no shadow keyword of the previous light stays on beside
    // the new ones.
    ClearShadowKeywords(global.keywords);
    SetShadowKeywords(global.keywords, light.m_Type, shadowType, quality.shadowProjection, screenSpace,
                      AreSoftShadowsEnabled(quality.shadows, quality.shadowDistance));
}

// A light's shadow map for its light passes: the camera's cached one, or
// one drawn now (a directional light's gathered into the screen-space mask)
// and kept in the cache when forward receivers need it too, else handed
// back through releaseAfter once the light is drawn. Sets the receiving
// values and shadow keywords; false (nothing set) without a map.
bool SetupDeferredLightShadows(const DeferredLightDrawInputs& in, const CameraLightRecord& record, Material& material,
                               RenderTexture*& releaseAfter)
{
    // Set at once, so the caller can test the pointer after any way out of this function.
    releaseAfter = nullptr;
    SharedLightData* light = record.lightData;
    // Each of these leaves the light unshadowed: no culling data, a light with shadows off, or no
    // visible shadow on screen. The check comes before anything is saved or drawn.
    if (in.cullResults == nullptr || in.context == nullptr || in.cullResults->shadowCullData == nullptr ||
        light == nullptr || light->m_Shadows.m_Type == 0 || !record.castsVisibleShadows)
        return false;
    const LightingQualityValues quality = GetCurrentLightingQualityValues();
    if (quality.shadows == 0)
        return false;
    GfxDevice& device = GetGfxDevice();
    // The cache is keyed by the light's owner id. A light without an owner has no key, so it
    // neither looks up nor stores a map.
    ShadowMapCache* cache = light->m_OwnerID != kInstanceIDNone ? in.context->shadowMapCache : nullptr;
    const CachedShadowMap* cached = cache != nullptr ? cache->Find(int(light->m_OwnerID)) : nullptr;
    // Taken before any shadow work, because drawing a map replaces all three.
    SavedDeviceView saved;
    saved.view = device.GetViewMatrix();
    saved.projection = device.GetProjectionMatrix();
    saved.viewport = device.GetViewport();
    const GraphicsSettings* settings = GetGraphicsSettings();
    const bool tierScreenSpace =
        settings != nullptr && settings->GetTierSettings(GetGraphicsCaps().activeTier).useCascadedShadowMaps;
    CachedShadowMap values;
    // A cached map is used as it stands, including the flags that tell whether it is already a
    // screen-space mask. It stays with the cache, so releaseAfter remains null.
    if (cached != nullptr && cached->shadowMap != nullptr)
        values = *cached;
    else
    {
        if (!DrawDeferredLightShadowMap(in, record, quality, tierScreenSpace, saved, values))
            return false;
        // With forward receivers a point light's map is kept, and so is a directional light's when
        // the tier uses cascaded maps. A directional light without that setting is not kept, even
        // when forward objects receive shadows.
        const bool keep = in.forwardReceivers && !(light->m_Type == kLightDirectional && !tierScreenSpace);
        // Exactly one side takes the new map: the cache or releaseAfter. Doing both would hand
        // back a texture that the cache still offers, and doing neither would leave it taken.
        if (keep && cache != nullptr)
            cache->Add(int(light->m_OwnerID), values);
        else
            releaseAfter = values.shadowMap;
    }
    SetDeferredShadowReceiving(*light, values, material, quality);
    // Needed on the cached path too, so the light volume is drawn with the camera's matrices
    // whichever way the map was found.
    device.SetProjectionMatrix(saved.projection);
    device.SetViewMatrix(saved.view);
    device.SetNegativeScale(false);
    return true;
}
} // namespace deferred_render_loop

namespace deferred_render_loop
{
// "_LightAsQuad", "_LightPos", "_LightDir" and "_LightColor" of a light's
// passes on the global sheet.
void SetDeferredLightSheetValues(const SharedLightData& light, bool asQuad, float range)
{
    // These values live on the global sheet and are overwritten by each light, so they must be set
    // after the shadow map and before the light's passes.
    ShaderPropertySheet* sheet = ShaderPassContext::GetGlobal().properties;
    if (sheet == nullptr)
        return;
    const Vector3f position = light.m_LocalToWorld.GetPosition();
    const Vector3f direction = NormalizeSafe(light.m_LocalToWorld.GetAxisZ());
    sheet->SetFloat(FastPropertyName("_LightAsQuad"), asQuad ? 1.0f : 0.0f);
    // w holds one over the squared range, so a range of 10 gives 0.01. A range of zero gives 0,
    // which avoids the division.
    sheet->SetVector(FastPropertyName("_LightPos"),
                     Vector4f(position.x, position.y, position.z, range != 0.0f ? 1.0f / (range * range) : 0.0f));
    sheet->SetVector(FastPropertyName("_LightDir"), Vector4f(direction.x, direction.y, direction.z, 0.0f));
    const ColorRGBA& color = light.m_FinalColor;
    sheet->SetVector(FastPropertyName("_LightColor"), Vector4f(color.r, color.g, color.b, color.a));
}

// Marks the light volume's pixels in the stencil with the built-in stencil
// write shader; false when it is missing (the passes then test no mark).
bool MarkDeferredLightVolume(GfxDevice& device, Camera& camera, const CameraLightRecord& record,
                             const DeferredLightVolume& volume, UInt32 layerRead)
{
    // The mark and the light passes form a pair: the passes' stencil test counts on the mark only
    // when this returned true, which travels as the marked argument.
    Material* mark = GetOrCreateBuiltinEffectMaterial(g_StencilWriteMaterial, "Hidden/Internal-StencilWrite");
    if (mark == nullptr)
        return false;
    const int channels = SetMaterialPass(*mark, 0, ShaderPassContext::GetGlobal());
    UInt32 reference = 0;
    // The state depends on the layer bits to be read, and the matching reference value comes back
    // through the second argument.
    const GfxStencilState stencil = LightVolumeMarkStencilState(layerRead, reference);
    GfxBlendState blend;
    // Marking must leave the light buffer as it is, so no colour channel is written. Only the
    // stencil may change.
    blend.targets[0].writeMask = 0;
    blend.flags = 1;
    GfxRasterState raster;
    raster.cullMode = 0;
    GfxDepthState depth;
    // The depth belongs to the whole scene and is tested by the following lights, so the volume
    // must not write into it.
    depth.depthWrite = 0;
    depth.depthFunc = 4;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetDepthState(device.CreateDepthState(depth));
    // The states come after SetMaterialPass, so that any states the pass applies do not replace
    // them.
    device.SetStencilState(device.CreateStencilState(stencil), int(reference));
    if (channels >= 0)
        DrawLightVolume(device, camera, record, volume.asQuad, channels);
    // Back to a default blend state, so the switched-off colour writes do not outlive the mark.
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));
    return true;
}

// The light's passes over its volume, each with its fades, blend, stencil,
// raster and depth states.
void DrawDeferredLightPasses(const DeferredLightDrawInputs& in, const CameraLightRecord& record,
                             const DeferredLightVolume& volume, const DeferredLightPass* passes, int passCount,
                             bool marked)
{
    // Expects keywords, shadow values, the light's sheet values and the targets to be ready. What
    // is left to set here differs from pass to pass or has to follow the material pass.
    GfxDevice& device = GetGfxDevice();
    Material& material = *in.lightMaterial;
    for (int p = 0; p < passCount; ++p)
    {
        Vector4f lightmapFade, shadowData;
        // The fade depends on the pass number and the light's shadow strength, so a light drawn in
        // two passes can fade differently in each.
        DeferredLightPassFade(in.fade, record.lightData->m_Shadows.m_Strength, p, lightmapFade, shadowData);
        SetBuiltinVector("dazaz_LightmapFade", lightmapFade);
        SetBuiltinVector("_LightShadowData", shadowData);
        if (in.setBlend)
        {
            // The blend factors follow the kind of light buffer and reach the shader as material
            // values. They must be set before SetMaterialPass, which applies the pass.
            int src = 0, dst = 0;
            DeferredLightBlend(in.hdr, src, dst);
            material.SetFloat(FastPropertyName("_SrcBlend"), float(src));
            material.SetFloat(FastPropertyName("_DstBlend"), float(dst));
        }
        const int channels = SetMaterialPass(material, in.passIndex, ShaderPassContext::GetGlobal());
        // A negative result means that the pass could not be applied; drawing anyway would use the
        // state of something else.
        if (channels < 0)
            continue;
        UInt32 reference = 0;
        // Without a mark the state must not test for one, or the light would lose its pixels.
        const GfxStencilState stencil = DeferredLightStencilState(passes[p], marked, reference);
        device.SetStencilState(device.CreateStencilState(stencil), int(reference));
        GfxRasterState raster;
        GfxDepthState depth;
        // The side of the volume that is drawn and its depth test depend on whether the camera
        // planes cut the volume.
        DeferredLightRasterState(volume, raster, depth);
        device.SetRasterState(device.CreateRasterState(raster));
        device.SetDepthState(device.CreateDepthState(depth));
        DrawLightVolume(device, *in.camera, record, volume.asQuad, channels);
    }
}
} // namespace deferred_render_loop

// Draws one light into the light buffer. Keywords and matrices come first, then the shadow map,
// then the light's sheet values, then the target check, and last the mark and the passes. The
// shadow step changes device state, so what it could spoil is set or checked again after it.
void RenderDeferredLight(const DeferredLightDrawInputs& in, const CameraLightRecord& record)
{
    using namespace deferred_render_loop;
    if (record.lightData == nullptr || in.lightMaterial == nullptr || in.camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    Camera& camera = *in.camera;
    const SharedLightData& light = *record.lightData;
    Material& material = *in.lightMaterial;
    const float range = light.m_Type == kLightArea ? light.m_AreaRange : light.m_Range;

    SetLightTypeKeywords(global.keywords, light.m_Type, light.m_HasCookie);
    SetLightShadowMaskKeywords(global.keywords, record);
    // The current matrix is handed in along with the light's own data, so the new value can depend
    // on what was set before.
    SetBuiltinMatrix("dazaz_WorldToLight",
                     DeferredWorldToLight(light.m_Type, light.m_WorldToLocal, light.m_CotanHalfSpotAngle, range,
                                          light.m_CookieSize, GetBuiltinMatrix("dazaz_WorldToLight")));
    SetLightCookie(light, material);

    // Chosen once for the whole light: asQuad controls the projection, the culling and the sheet
    // value, and stencilMark the marking.
    const DeferredLightVolume volume = ChooseDeferredLightVolume(light.m_Type, record.bakeType, record.crossesNearPlane,
                                                                 record.crossesFarPlane, record.screenRects[0].height);
    RenderTexture* releaseAfter = nullptr;
    // On failure nothing has been set, so the shadow keywords of the light before would still be
    // on. They have to be cleared here.
    if (!SetupDeferredLightShadows(in, record, material, releaseAfter))
        ClearShadowKeywords(global.keywords);
    // After the shadow map, whose drawing leaves values of its own.
    SetDeferredLightSheetValues(light, volume.asQuad, range);
    material.SetTexture(FastPropertyName("_LightTextureB0"), GetAttenuationTexture());

    // The binding is usually right after a light without a new shadow map, and binding again is
    // skipped then. With jobified rendering the targets are bound regardless.
    if (!BindingIs(in.colorSurface, in.depthSurface) || global.jobifiedRendering)
        BindColorAndDepth(in.colorSurface, in.depthSurface, 0);

    DeferredLightPass passes[2];
    // No layer bits means 0, so no layer is tested in the stencil.
    const UInt32 layerRead = in.layerBits != nullptr ? LightLayerReadBits(*in.layerBits, record.cullingMask) : 0;
    // The count is at most the two entries of the array. It depends on the light's bake type and
    // on whether excluded layers must be read.
    const int passCount = DeferredLightPasses(record.bakeType, layerRead, passes);

    // Inverted culling would drop the full-screen quad, whose winding is fixed.
    if (volume.asQuad && device.GetUserBackfaceMode())
        device.SetForceCullMode(0);
    // View and projection come back when the light is done.
    const SavedDeviceViewProjection savedMatrices(device);
    // Must follow the saving of the matrices, or the full-screen projection would be saved in
    // place of the camera's.
    if (volume.asQuad)
        SetFullScreenOrthoProjection(device, 0.0f, camera.GetFar());
    // A volume that asks for no mark skips the extra draw. If the mark is asked for but its shader
    // is missing, the light is still drawn, just without that test.
    const bool marked = volume.stencilMark && MarkDeferredLightVolume(device, camera, record, volume, layerRead);
    DrawDeferredLightPasses(in, record, volume, passes, passCount, marked);
    // Undoes the forced mode set for the quad. It is harmless for lights that never forced one.
    device.SetForceCullMode(-1);
    // The passes sample this map, so it can go back to the pool only after the last of them.
    if (releaseAfter != nullptr)
        GetRenderBufferManager().ReleaseTempBuffer(releaseAfter);
}

// Draws the lights in list order, which puts the main light last. The device's matrices and
// wireframe setting are the same after the call as before it, while shadow keywords end up cleared
// and the stencil off.
void RenderDeferredLightList(const DeferredLightDrawInputs& in, const dynamic_array<DeferredLightEntry>& lights)
{
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    // With wireframe on, the volumes and quads would light just their edges, so it is off during
    // the lights and put back at the end.
    const bool wireframe = device.GetWireframe();
    device.SetWireframe(false);
    device.SetNegativeScale(false);
    const GfxStencilState off;
    const DeviceStencilState* stencilOff = device.CreateStencilState(off);
    device.SetStencilState(stencilOff, 0);
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    device.SetWorldMatrix(Matrix4x4f::identity);
    // Event 6 fires after the states are neutral and before the first light, event 7 after the
    // last. Both fire even when the list is empty.
    ExecuteDeferredCameraEvent(*in.camera->GetRenderLoop()->context, 6);
    for (const DeferredLightEntry& entry : lights)
    {
        // Each light starts from the same camera matrices and with the stencil off, whatever the
        // light before it or an event did.
        device.SetViewMatrix(savedView);
        device.SetProjectionMatrix(savedProjection);
        device.SetStencilState(stencilOff, 0);
        RenderDeferredLight(in, *entry.record);
    }
    // The last light's shadow keywords would otherwise stay on for whatever is drawn next.
    ClearShadowKeywords(global.keywords);
    device.SetStencilState(stencilOff, 0);
    ExecuteDeferredCameraEvent(*in.camera->GetRenderLoop()->context, 7);
    device.SetWorldMatrix(savedWorld);
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
    device.SetWireframe(wireframe);
}

// ---- Reflections ----

namespace deferred_render_loop
{
// The probe's cubemap by its mode; null when it has none.
Texture* DeferredProbeTexture(const ReflectionProbe& probe)
{
    InstanceID id = kInstanceIDNone;
    switch (probe.GetMode())
    {
    case ReflectionProbe::kModeBaked:
        id = probe.GetBakedTextureID();
        break;
    case ReflectionProbe::kModeRealtime:
        // A realtime probe is used as soon as its texture has been created. Until then it shows
        // its custom baked texture, so the area is not without a reflection.
        if (RenderTexture* realtime = probe.GetRealtimeTexture())
            if (realtime->IsCreated())
                return realtime;
        id = probe.GetCustomBakedTextureID();
        break;
    case ReflectionProbe::kModeCustom:
        id = probe.GetCustomBakedTextureID();
        break;
    // An unknown mode is reported and treated as having no cubemap. The caller accepts null.
    default:
        LogMessage(FormatString("Unknown probe mode: %d", probe.GetMode()).c_str(), 0, __FILE__, __LINE__,
                   kLogModeError, 0);
        return nullptr;
    }
    // An id that leads to nothing, or to something that is not a texture, ends as null as well.
    return dynamic_cast<Texture*>(PPtr<Object>::Dereference(id));
}

// "dazaz_SpecCube0" and its box, position and blend values.
void SetDeferredProbeValues(Texture* texture, const Vector4f& decode, const DeferredProbeValues& values)
{
    // Reuses the two-probe blend record of forward objects for a single probe: the weight is 1, so
    // only the first slot counts as a probe.
    ReflectionProbeBlend record;
    record.weight = 1.0f;
    ReflectionProbeBlend::Probe& probe = record.probes[0];
    probe.textureID = texture != nullptr ? SInt32(texture->GetTextureID().m_ID) : 0;
    probe.hdrDecode = decode;
    const Vector3f min(values.boxMin.x, values.boxMin.y, values.boxMin.z);
    const Vector3f max(values.boxMax.x, values.boxMax.y, values.boxMax.z);
    // For an unbounded box the usual formula adds infinities of opposite sign, which gives no
    // number. The centre is set to the origin instead and the half size taken from the maximum.
    // One component is tested for the whole box.
    if (std::isinf(min.x))
    {
        probe.boxCenter = Vector3f(0, 0, 0);
        probe.boxHalfSize = max;
    }
    else
    {
        // A box from (-2, 0, -2) to (4, 6, 2) gives the centre (1, 3, 0) and the half size (3, 3,
        // 2).
        probe.boxCenter = (min + max) * 0.5f;
        probe.boxHalfSize = (max - min) * 0.5f;
    }
    probe.position = values.probePosition;
    // The second slot carries the blend parameters in its position field, where the shader for
    // deferred reflections looks for them.
    record.probes[1].position = values.blendParams;
    InitReflectionProbeBlend(record, GetGfxDevice().GetBuiltinParamValues());
}

// Both faces get the same test, and op is used for all three outcomes, so it has the same effect
// whether the stencil or depth test fails or passes. Masks are cut to 8 bits, the width of the
// stencil.
void ApplyStencilTest(GfxDevice& device, UInt32 reference, UInt32 readMask, UInt32 writeMask, UInt8 op)
{
    GfxStencilState stencil;
    stencil.enabled = 1;
    stencil.readMask = UInt8(readMask);
    stencil.writeMask = UInt8(writeMask);
    stencil.front = stencil.back = GfxStencilFaceDesc{3, op, op, op};
    device.SetStencilState(device.CreateStencilState(stencil), int(reference));
}
} // namespace deferred_render_loop

namespace deferred_render_loop
{
// The view of the reflection pass: the camera's planes, position and view
// direction, and the states a probe's box draws with.
struct ReflectionPassView
{
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    Vector3f position;
    Vector3f view;
    // Taken once before the first reflection is drawn. Both drawing functions put these back at
    // their end, so each probe starts with the camera's matrices and not with the full-screen ones
    // of its predecessor.
    Matrix4x4f savedView;
    Matrix4x4f savedProjection;
};

// The default reflection over every non-background pixel, as one full-screen
// quad.
void DrawDefaultReflection(GfxDevice& device, Camera& camera, Material& material, const ReflectionPassView& pass)
{
    // Needs the default reflection's texture and values, and the blend factors on the material, to
    // be set by the caller first.
    GfxDepthState always;
    always.depthWrite = 0;
    always.depthFunc = 8;
    SetFullScreenOrthoProjection(device, 0.0f, pass.farPlane);
    const int channels = SetMaterialPass(material, 0, ShaderPassContext::GetGlobal());
    // The depth test and the stencil test are set after SetMaterialPass, so that they are the ones
    // in force for the quad.
    device.SetDepthState(device.CreateDepthState(always));
    ApplyStencilTest(device, kDeferredStencilNonBackground, kDeferredStencilNonBackground, 0xFF, 0);
    if (channels >= 0)
        DrawDeferredFullScreenQuad(device, camera, channels, Rectf(0, 0, 1, 1), pass.nearPlane * 1.001f);
    // Also reached when the pass could not be applied, as the projection was changed either way.
    device.SetViewMatrix(pass.savedView);
    device.SetProjectionMatrix(pass.savedProjection);
}

// Marks a probe box's pixels in the stencil; false when the stencil write
// shader is missing.
bool MarkReflectionProbeBox(GfxDevice& device, Mesh& cube, const DeferredProbeValues& values)
{
    Material* mark = GetOrCreateBuiltinEffectMaterial(g_StencilWriteMaterial, "Hidden/Internal-StencilWrite");
    if (mark == nullptr)
        return false;
    const int channels = SetMaterialPass(*mark, 0, ShaderPassContext::GetGlobal());
    UInt32 reference = 0;
    // The box borrows the stencil state of the light volumes, with no layer bits to read. The
    // reference that comes with it is replaced in the next line, so that just the non-background
    // bit is compared.
    GfxStencilState stencil = LightVolumeMarkStencilState(0, reference);
    reference = kDeferredStencilNonBackground;
    GfxBlendState blend;
    blend.targets[0].writeMask = 0;
    blend.flags = 1;
    GfxRasterState raster;
    raster.cullMode = 0;
    GfxDepthState depth;
    depth.depthWrite = 0;
    device.SetBlendState(device.CreateBlendState(blend));
    device.SetRasterState(device.CreateRasterState(raster));
    device.SetDepthState(device.CreateDepthState(depth));
    device.SetStencilState(device.CreateStencilState(stencil), int(reference));
    // The box is drawn with the same matrix as in the blending draw that follows, so the mark and
    // the draw cover the same pixels.
    if (channels >= 0)
        DrawMeshNow(channels, cube, -1, values.volume, 0);
    // Colour writes were off for the mark and must be on again for the reflection itself.
    device.SetBlendState(device.CreateBlendState(GfxBlendState()));
    return true;
}

// One active probe blended over its box: the box marked in the stencil and
// drawn, or a full-screen quad when the box holds both camera planes.
void DrawReflectionProbeBox(GfxDevice& device, Camera& camera, Material& material, Mesh* cube,
                            const DeferredProbeBox& box, const ReflectionPassView& pass)
{
    const DeferredProbeValues values = ComputeDeferredProbeValues(box);
    Texture* texture = DeferredProbeTexture(*box.probe);
    // The decode values belong to this texture and to the probe's intensity, so both are worked
    // out together for each probe. A probe without a texture comes through here with null.
    SetDeferredProbeValues(texture, ReflectionProbe::ComputeDecodeValues(texture, box.probe->GetIntensity()), values);
    bool crossesNear = false, crossesFar = false;
    ClassifyDeferredProbeVolume(box, pass.position, pass.view, pass.nearPlane, pass.farPlane, crossesNear, crossesFar);
    // Marking needs a box that the camera planes do not cut, because a cut box has holes where the
    // count of its faces would be wrong.
    const bool marked = !crossesNear && !crossesFar && cube != nullptr && MarkReflectionProbeBox(device, *cube, values);
    // Comes after the mark, which has applied a pass of another material.
    const int channels = SetMaterialPass(material, 0, ShaderPassContext::GetGlobal());
    if (channels < 0)
        return;
    // When the box reaches across both planes none of its faces is sure to be seen, so the whole
    // screen is drawn instead of the box.
    if (crossesNear && crossesFar)
    {
        // As for lights, inverted culling would drop the quad; the forced mode is removed right
        // after the draw.
        if (device.GetUserBackfaceMode())
            device.SetForceCullMode(0);
        SetFullScreenOrthoProjection(device, 0.0f, pass.farPlane);
        DrawDeferredFullScreenQuad(device, camera, channels, Rectf(0, 0, 1, 1), pass.nearPlane * 1.001f);
        device.SetForceCullMode(-1);
    }
    else
    {
        // With the near plane inside the box its front faces are cut away. They are culled and the
        // far side is drawn with the depth comparison turned round, which keeps the pixels in
        // front of that side.
        if (crossesNear)
        {
            GfxRasterState frontCull;
            frontCull.cullMode = 1;
            GfxDepthState greater;
            greater.depthWrite = 0;
            greater.depthFunc = 5;
            device.SetRasterState(device.CreateRasterState(frontCull));
            device.SetDepthState(device.CreateDepthState(greater));
        }
        // The test reads two bits, 0x80 and 0x10, and may write only the light volume bit. The
        // other stencil bits, among them those of the light layers, stay as they are for later
        // boxes and lights.
        if (marked)
            ApplyStencilTest(device, 0x90, 0x90, kDeferredStencilLightVolume, 1);
        else
            ApplyStencilTest(device, kDeferredStencilNonBackground, kDeferredStencilNonBackground, 0xFF, 0);
        // Without the cube mesh the probe is skipped, but the matrices below are still put back.
        if (cube != nullptr)
            DrawMeshNow(channels, *cube, -1, values.volume, 0);
    }
    device.SetViewMatrix(pass.savedView);
    device.SetProjectionMatrix(pass.savedProjection);
}
} // namespace deferred_render_loop

// Collects the reflections in a temporary of the camera target's size: the default reflection
// first, then the probe boxes blended over it. Returns that texture for the composite step, or
// null when it could not be had. The texture belongs to the stack state, so the caller does not
// release it.
RenderTexture* RenderDeferredReflections(RenderLoopContext& context, Material& material, RenderTexture* cameraTarget,
                                         bool hdr, const LightingContext& lighting)
{
    using namespace deferred_render_loop;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    Camera& camera = *context.camera;
    CameraStackState& stack = DeferredStackState(context);
    RenderTexture* reflections =
        stack.GetBuiltinTemporary(kBuiltinRTReflections, cameraTarget->GetWidth(), cameraTarget->GetHeight(), 0,
                                  ChooseCameraTargetFormat(hdr, true, 0), 0, 0, 0, 1);
    if (reflections == nullptr)
        return nullptr;
    reflections->SetName("Deferred Reflections");
    reflections->SetFilterMode(0);
    reflections->Create();
    // The camera's own depth is bound, so its depth and stencil from the G-buffer decide which
    // pixels get a reflection.
    const RenderSurfaceHandle depthSurface = cameraTarget->GetDepthSurfaceHandle();
    BindColorAndDepth(reflections->GetColorSurfaceHandle(), depthSurface, 0);
    const float zero[4] = {0, 0, 0, 0};
    // Starts from zero colour, so nothing from an earlier use of the temporary shows through. The
    // depth is still needed and is not part of this clear.
    device.Clear(1, zero, 1.0f, 0);
    device.SetNegativeScale(false);
    ExecuteDeferredCameraEvent(context, 21);

    ReflectionPassView pass;
    pass.nearPlane = camera.GetNear();
    pass.farPlane = camera.GetFar();
    const Vector3f axis = camera.GetCameraToWorldMatrix().GetAxisZ();
    // The camera's z axis points backwards, so the view direction is its negative. An axis too
    // short to normalise gives a zero vector rather than a division by almost nothing.
    pass.view = Magnitude(axis) > 0.00001f ? -Normalize(axis) : Vector3f(0, 0, 0);
    pass.position = context.cameraPosition;
    const DeviceStencilState* stencilOff = device.CreateStencilState(GfxStencilState());
    device.SetStencilState(stencilOff, 0);

    ReflectionProbeManager* manager = GetReflectionProbeManager();
    // Starts as true, so without a manager the default reflection is not drawn, although its
    // values are still set from the black cube.
    bool isFallback = true;
    Texture* defaultTexture =
        manager != nullptr ? manager->GetDefaultTexture(isFallback) : static_cast<Texture*>(GetBlackCubeTexture());
    SetDeferredProbeValues(defaultTexture,
                           manager != nullptr ? manager->GetDefaultDecodeValues(defaultTexture) : Vector4f(1, 1, 0, 0),
                           DefaultReflectionValues());
    if (global.properties != nullptr)
    {
        global.properties->SetFloat(FastPropertyName("_LightAsQuad"), 1.0f);
        // The reflection passes have no object of their own, so they get the scene's ambient
        // coefficients.
        SetSHCoefficients(*global.properties, device.GetBuiltinParamValues(), lighting.ambientSH);
    }
    // These factors are meant for the default reflection, the first thing drawn into the cleared
    // target. They change below, before the probes.
    material.SetFloat(FastPropertyName("_SrcBlend"), 1.0f);
    material.SetFloat(FastPropertyName("_DstBlend"), 0.0f);

    pass.savedView = device.GetViewMatrix();
    pass.savedProjection = device.GetProjectionMatrix();
    // A fallback texture is no real default reflection, so the quad is left out for it.
    if (manager != nullptr && !isFallback)
        DrawDefaultReflection(device, camera, material, pass);

    dynamic_array<DeferredProbeBox> boxes(kMemTempAlloc);
    if (manager != nullptr)
        for (ReflectionProbe* probe : manager->GetActiveProbes())
            boxes.push_back(MakeDeferredProbeBox(probe));
    // The order matters because each box is blended over the result of the ones before it.
    SortDeferredProbeBoxes(boxes.data(), boxes.size());
    // Must be set before the first box, since each box applies the material pass with the values
    // it finds here.
    material.SetFloat(FastPropertyName("_SrcBlend"), 5.0f);
    material.SetFloat(FastPropertyName("_DstBlend"), 10.0f);
    Mesh* cube = static_cast<Mesh*>(GetBuiltinResourceManager().GetResource(Mesh::GetClassTypeRecord(), "Cube.fbx"));
    // Entries without a probe are stepped over; drawing one reads its texture and intensity.
    for (const DeferredProbeBox& box : boxes)
        if (box.probe != nullptr)
            DrawReflectionProbeBox(device, camera, material, cube, box, pass);
    device.SetStencilState(stencilOff, 0);
    ExecuteDeferredCameraEvent(context, 22);
    return reflections;
}

// Adds the collected reflections to the light buffer with the material's second pass. It leaves
// the light buffer and depth bound, which suits the lights that come next.
void CompositeDeferredReflections(RenderLoopContext& context, Material& material, RenderTexture* reflections,
                                  RenderSurfaceHandle lightBuffer, RenderSurfaceHandle depthSurface, bool hdr)
{
    using namespace deferred_render_loop;
    const Shader* shader = material.GetShader();
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    // The material is only guaranteed one pass when it is created, so a shader without a second
    // one ends the step here before any state is changed.
    if (runtime == nullptr || runtime->GetActiveSubShader().m_Passes.size() < 2)
        return;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    int src = 0, dst = 0;
    // The same choice as for the lights, as both are gathered in the same buffer with the same
    // encoding.
    DeferredLightBlend(hdr, src, dst);
    material.SetFloat(FastPropertyName("_SrcBlend"), float(src));
    material.SetFloat(FastPropertyName("_DstBlend"), float(dst));
    if (global.properties != nullptr)
    {
        if (reflections != nullptr)
            PublishRenderTexture(global.properties, "_CameraReflectionsTexture", reflections);
        global.properties->SetFloat(FastPropertyName("_LightAsQuad"), 1.0f);
    }
    // The reflections texture was a target until now. It has to be unbound before the shader can
    // read it.
    BindColorAndDepth(lightBuffer, depthSurface, 0);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    Camera& camera = *context.camera;
    SetFullScreenOrthoProjection(device, 0.0f, camera.GetFar());
    const int channels = SetMaterialPass(material, 1, global);
    if (channels >= 0)
        DrawDeferredFullScreenQuad(device, camera, channels, Rectf(0, 0, 1, 1), camera.GetNear() * 1.001f);
    // The light passes that follow work with the camera's matrices.
    device.SetViewMatrix(savedView);
    device.SetProjectionMatrix(savedProjection);
}

// ---- The G-buffer loop ----

class DeferredRenderLoop : public GfxDeviceAsyncCommand::Arg
{
public:
    DeferredRenderLoop()
        : nodes(kMemTempJobAlloc), forwardFlags(kMemTempJobAlloc), order(kMemTempJobAlloc),
          deferredSubShaders(kMemTempJobAlloc), usesLightProbes(kMemTempJobAlloc)
    {
    }
    // Gives back the reference that CaptureDeferredLightmaps took. It runs when the last reference
    // to the loop goes, so jobs that still hold the loop can read the lightmaps.
    ~DeferredRenderLoop() override
    {
        if (lightmapData != nullptr)
            lightmapData->Release();
    }

    // Not owned by the loop. The job scratches hold references to the context while jobs may run.
    RenderLoopContext* context = nullptr;
    SharedLightmapSettingsData* lightmapData = nullptr;
    // The G-buffer jobs bind the objects' lightmaps from this table over
    // lightmapData (empty without it).
    LightmapTableEntries lightmapEntries{kMemTempJobAlloc};
    // A copy, so sorting and the jobs do not depend on the caller's array.
    dynamic_array<RenderObjectData> nodes;
    // Indexed by sorted position, like the two arrays below, and not by the index in nodes.
    dynamic_array<UInt8> forwardFlags;
    // Maps a sorted position to an index in nodes: with the order 2, 0, 1 the first object drawn
    // is nodes[2].
    dynamic_array<SInt32> order;
    // Per sorted position: the "DEFERRED" sub-shader (-1 none) and whether
    // the renderer is lit by light probes.
    dynamic_array<SInt32> deferredSubShaders;
    dynamic_array<UInt8> usesLightProbes;
    // Must be assigned before the G-buffer is drawn, since the objects write these bits and the
    // lights test them later.
    LightLayerStencilBits lightLayerBits;
    // These defaults stay when there are no lightmap settings.
    Vector4f lightmapDecode = Vector4f(1, 1, 0, 0);
    Vector4f dynamicLightmapDecode = Vector4f(1, 1, 0, 0);
    LightingContext lighting;
    // The cells of the scene's light probes the snapshot samples.
    dynamic_array<LightProbeTetrahedron> probeCells{kMemTempJobAlloc};
    // Handed to the jobs only when reflections are not deferred.
    ReflectionProbeSnapshot probes;
    bool proxyVolumes = false;
    dynamic_array<ProbeVolumeData> proxyVolumeRecords{kMemTempJobAlloc};
    enum : UInt8
    {
        kDeferredReflections = 1,
        kBatchingAllowed = 2
    };
    UInt8 flags = kBatchingAllowed;
    // Set before the objects are classified and the targets planned, as both depend on it.
    int shadowMaskMode = 0;
};

class DeferredRenderLoopScratch : public GfxDeviceAsyncCommand::ArgScratch
{
public:
    // Each scratch takes its own reference to the context, because its job may run later on
    // another thread.
    explicit DeferredRenderLoopScratch(RenderLoopContext* retained) : context(retained) { context->Retain(); }
    ~DeferredRenderLoopScratch() override { JobDone(); }
    // Drops the reference to the context and forgets the pointer, so the context is not held
    // longer than the job needs it.
    void JobDone() override
    {
        ThreadSharedObject::Release(context);
        context = nullptr;
    }

    GfxStencilState stencilState;
    RenderLoopContext* context;
    int shadowMaskMode = 0;
    UInt8 mainLightMixed = 0;
    // A half-open range of sorted positions: begin is drawn, end is not.
    UInt32 begin = 0;
    UInt32 end = 0;
};

// Why two G-buffer draws differ: the draw state's reason, else the stencil
// reference's.
int DeferredDrawStateChanged(const RenderLoopDrawState& previous, UInt32 previousStencil,
                             const RenderLoopDrawState& current, UInt32 currentStencil)
{
    // The draw state is asked first, so a stencil difference is reported only when the state is
    // otherwise the same.
    if (const int reason = DrawStateChanged(previous, current))
        return reason;
    // The exclusive or leaves a bit set wherever the two references differ. When several groups
    // differ, the shadow distance is reported before the light layers.
    const UInt32 diff = previousStencil ^ currentStencil;
    if (diff == 0)
        return kDrawStateSame;
    if (diff & kDeferredStencilOutsideShadowDistance)
        return kDrawStateShadowDistance;
    if (diff & kDeferredStencilLightLayers)
        return kDrawStateLightLayers;
    return kDrawStateOther;
}

namespace deferred_render_loop
{
// One slice of sorted objects drawn top to bottom: an object takes its
// lighting record and has its values sent; each pass of the light mode joins
// the open batch when nothing differs, else flushes, has the batch's lighting
// sent, applies the pass and sets the stencil reference.
class DeferredDrawRun
{
public:
    // Keeps a reference to draw, which therefore has to outlive the run. The stencil state is
    // created once and only its reference changes between batches; without stencil it stays null
    // and is never set.
    explicit DeferredDrawRun(const DeferredObjectDraw& draw)
        : m_Draw(draw), m_Queue(*draw.queue), m_PassContext(*draw.passContext), m_Device(GetGfxDevice()),
          m_Batcher(m_Device, m_PassContext.properties, m_Queue, draw.batching, true, m_PassContext.jobifiedRendering),
          m_Lighting(draw.lighting, m_Batcher, m_PassContext),
          m_StencilState(draw.stencil ? m_Device.CreateStencilState(GBufferStencilState()) : nullptr)
    {
    }

    void Run(UInt32 begin, UInt32 end)
    {
        for (UInt32 i = begin; i < end; ++i)
            DrawObject(i);
        // The last batch is still open when the loop ends, so without this flush its objects would
        // be missing.
        m_Batcher.Flush();
        // Applying a pass may have left the instancing keyword on, and the pass context goes on
        // being used after the run.
        m_PassContext.keywords.Disable(GetBatchingKeywords().instancingOn);
        if (m_Draw.stencil)
            m_Device.SetNegativeScale(false);
    }

private:
    void DrawObject(UInt32 i)
    {
        // The object is found through the order, while sub-shader and flags are read at the sorted
        // position itself. Mixing up the two indices would pair an object with another's
        // sub-shader.
        const RenderObjectData& object = m_Draw.objects[m_Draw.order[i]];
        const int sub = m_Draw.subShaders[i];
        // Objects without a matching sub-shader and those marked for the forward loop are skipped.
        // Drawing the latter here as well would render them twice.
        if (sub < 0 || (m_Draw.forwardFlags != nullptr && (m_Draw.forwardFlags[i] & kDeferredRenderedForward) != 0))
            return;
        const RenderNode& node = m_Queue.nodes[object.nodeIndex];
        const ShaderForm::RuntimeShader* runtime = object.shader->GetRuntimeShader();
        if (runtime == nullptr)
            return;
        ObjectLighting lighting;
        ObjectLightingRequest request;
        request.node = &node;
        m_Lighting.Prepare(request, lighting);
        m_Lighting.Send(lighting);
        // Changed probe blends or volumes are not part of the draw state compared below.
        // Forgetting the previous state forces a new batch, so objects with different lighting are
        // not merged.
        if (lighting.blendChanged || lighting.volumeChanged)
            m_HavePrevious = false;
        const UInt32 stencil = m_Draw.stencil ? StencilReference(i, node, lighting) : 0;
        SharedMaterialData& material = *node.materials[object.materialIndex].sharedMaterialData;
        const ShaderForm::SubShader& subShader = runtime->GetSubShader(sub);
        for (int p = 0; p < int(subShader.m_Passes.size()); ++p)
        {
            ShaderForm::Pass* pass = subShader.m_Passes[p];
            // A sub-shader can hold passes for several light modes, of which just the one being
            // drawn is taken. The material can also switch that mode off.
            if (pass == nullptr || pass->m_State.m_LightModeIndex != m_Draw.lightMode ||
                PassDisabled(material, m_Draw.lightMode))
                continue;
            DrawPass(object, node, material, sub, pass, p, lighting, stencil);
        }
    }

    UInt32 StencilReference(UInt32 i, const RenderNode& node, const ObjectLighting& lighting) const
    {
        const bool within = m_Draw.forwardFlags == nullptr || (m_Draw.forwardFlags[i] & kDeferredWithinShadowDistance);
        // The two highest index values do not name a lightmap, so an object counts as lightmapped
        // only below both of them.
        const bool lightmapped = node.lightmapIndex[0] < RenderNode::kNoLightmap - 1;
        // Bits the device reserves for itself are added, so the objects write them along with
        // their own.
        return DeferredStencilReference(lightmapped || lighting.usesProbes, within, *m_Draw.layerBits,
                                        int(node.layer)) |
               UInt32(m_Device.GetStencilRefBits());
    }

    void DrawPass(const RenderObjectData& object, const RenderNode& node, SharedMaterialData& material, int sub,
                  ShaderForm::Pass* pass, int p, const ObjectLighting& lighting, UInt32 stencil)
    {
        RenderLoopDrawState state;
        state.material = &material;
        state.shader = object.shader;
        state.pass = pass;
        state.flags = NodeDrawStateFlags(node, sub);
        // Both 16-bit indices share one number, which makes them one comparison: 3 and 5 become 5
        // * 65536 + 3, which is 327683.
        state.lightmapIndices = UInt32(node.lightmapIndex[0]) | (UInt32(node.lightmapIndex[1]) << 16);
        // The first object of a run always opens a batch. After that a different state, a
        // different stencil reference or a node that cannot be instanced with the open batch
        // starts a new one.
        const bool changed = !m_HavePrevious ||
                             DeferredDrawStateChanged(m_Previous, m_PreviousStencil, state, stencil) != 0 ||
                             m_Batcher.CheckInstancingCompatible(node, node.rendererFlags & 0xFFFF) != 0;
        if (changed)
        {
            // The open batch has to be drawn with the pass and stencil still in force, so it goes
            // out before either changes.
            m_Batcher.Flush();
            m_Lighting.ApplyBatch(lighting);
            const int instancing = (material.flags & SharedMaterialData::kInstancingEnabled) != 0
                                       ? RenderNodeBatcher::kRequestInstancing
                                       : 0;
            m_Batcher.ApplyPass(m_PassContext, material, object.shader, pass, p, instancing, false);
            // Set after the pass was applied, so that this reference is the one used by the batch.
            if (m_Draw.stencil)
                m_Device.SetStencilState(m_StencilState, int(stencil));
            // Remembered only when a batch starts, because an unchanged draw equals the stored
            // state anyway.
            m_Previous = state;
            m_PreviousStencil = stencil;
            m_HavePrevious = true;
        }
        m_Batcher.Add(RenderNodeItem{int(object.nodeIndex), object.subMeshIndex});
    }

    const DeferredObjectDraw& m_Draw;
    const RenderNodeQueue& m_Queue;
    ShaderPassContext& m_PassContext;
    GfxDevice& m_Device;
    // Members are built in the order they are declared. The batcher uses the device, pass context
    // and queue, and the lighting uses the batcher, so these lines must keep their order.
    RenderNodeBatcher m_Batcher;
    DeferredJobLighting m_Lighting;
    const DeviceStencilState* m_StencilState;
    RenderLoopDrawState m_Previous;
    UInt32 m_PreviousStencil = 0;
    bool m_HavePrevious = false;
};
} // namespace deferred_render_loop

// Draws a range of sorted positions at once on the calling thread. The run ends with its own
// flush, so nothing is left pending after the return.
void DrawDeferredObjects(const DeferredObjectDraw& draw, UInt32 begin, UInt32 end)
{
    deferred_render_loop::DeferredDrawRun run(draw);
    run.Run(begin, end);
}

namespace deferred_render_loop
{
void RenderGBufferJob(GfxDeviceAsyncCommand::ArgScratch& baseScratch, GfxDeviceAsyncCommand::Arg& baseLoop)
{
    // The casts hold because RenderGBuffer starts this job with these two types and no others.
    DeferredRenderLoopScratch& scratch = static_cast<DeferredRenderLoopScratch&>(baseScratch);
    DeferredRenderLoop& loop = static_cast<DeferredRenderLoop&>(baseLoop);
    DeferredObjectDraw draw;
    draw.queue = loop.context->renderNodes;
    // Each job works with the pass context of its own scratch. The loop is shared by the jobs, so
    // they must only read it.
    draw.passContext = &scratch.passContext;
    draw.objects = loop.nodes.data();
    draw.order = loop.order.data();
    draw.subShaders = loop.deferredSubShaders.data();
    draw.forwardFlags = loop.forwardFlags.data();
    draw.layerBits = &loop.lightLayerBits;
    draw.batching = (loop.flags & DeferredRenderLoop::kBatchingAllowed) != 0;
    draw.lightMode = kLightModeDeferred;
    DeferredLightingInputs& lighting = draw.lighting;
    lighting.lighting = &loop.lighting;
    // With deferred reflections the probes come later, in their own pass.
    const bool deferredReflections = (loop.flags & DeferredRenderLoop::kDeferredReflections) != 0;
    // Deferred reflections replace the probes by black ones. Otherwise a surface would get its
    // reflection twice, in the G-buffer and again in the reflection pass.
    lighting.probes = deferredReflections ? nullptr : &loop.probes;
    lighting.blackProbes = deferredReflections;
    lighting.lightmapDecode = loop.lightmapDecode;
    lighting.dynamicLightmapDecode = loop.dynamicLightmapDecode;
    lighting.lightmaps = &loop.lightmapEntries.table;
    lighting.setShadowMask = true;
    lighting.shadowMaskMode = scratch.shadowMaskMode;
    lighting.proxyVolumes = loop.proxyVolumes;
    lighting.proxyVolumeRecords = loop.proxyVolumeRecords.data();
    lighting.proxyVolumeCount = int(loop.proxyVolumeRecords.size());
    DeferredDrawRun run(draw);
    run.Run(scratch.begin, scratch.end);
}

// An index already chosen for the object wins over the shader's own table. Without either the
// result is -1, which DrawObject takes as nothing to draw. The path is not checked against the
// size of the table.
int DeferredSubShaderOf(const RenderObjectData& object, int path)
{
    if (object.subShaderIndex >= 0)
        return object.subShaderIndex;
    const ShaderForm::RuntimeShader* runtime = object.shader != nullptr ? object.shader->GetRuntimeShader() : nullptr;
    return runtime != nullptr ? runtime->m_SubShaderIndexForPath[path] : -1;
}
} // namespace deferred_render_loop

int DeferredSubShaderIndex(const RenderObjectData& object, int path)
{
    return deferred_render_loop::DeferredSubShaderOf(object, path);
}

// Sorts indices and leaves the objects where they are. The result is only valid for the array
// passed in, so the caller has to use it with that same array.
void SortDeferredOrder(RenderLoopContext& context, const dynamic_array<RenderObjectData>& objects,
                       dynamic_array<SInt32>& order, bool legacy)
{
    order.resize_uninitialized(objects.size());
    for (size_t i = 0; i < objects.size(); ++i)
        order[i] = SInt32(i);
    // Holds a pointer into the objects and the nodes, so neither may change while the sort runs.
    const DeferredSortInputs in{
        objects.data(), context.renderNodes->nodes,
        DeferredFrontToBack(context.camera->GetOpaqueSortMode(), GetGraphicsCaps().hasHiddenSurfaceRemoval != 0)};
    // The two comparisons serve different kinds of loop; this loop passes false.
    if (legacy)
        RenderLoopSort(order.data(), order.data() + order.size(),
                       [&in](SInt32 a, SInt32 b) { return CompareLegacyObjects(in, a, b); });
    else
        RenderLoopSort(order.data(), order.data() + order.size(),
                       [&in](SInt32 a, SInt32 b) { return CompareDeferredObjects(in, a, b); });
}

void PublishDeferredDepth(RenderTexture* depth, RenderTexture* cameraTarget)
{
    ShaderPropertySheet* sheet = ShaderPassContext::GetGlobal().properties;
    // Without native depth textures nothing is published here and the names keep their earlier
    // values.
    if (sheet == nullptr || depth == nullptr || !GetGraphicsCaps().supportsNativeDepthTexture)
        return;
    const TextureID id = depth->GetTextureID();
    // The size comes from the camera target when there is one, otherwise from the depth texture
    // itself.
    const int width = cameraTarget != nullptr ? cameraTarget->GetGpuWidth() : depth->GetGpuWidth();
    const int height = cameraTarget != nullptr ? cameraTarget->GetGpuHeight() : depth->GetGpuHeight();
    // Texel sizes: 1 / 1920 for a width of 1920. A width of zero gives 0 instead of a division by
    // zero.
    const float tx = width > 0 ? 1.0f / float(width) : 0.0f;
    const float ty = height > 0 ? 1.0f / float(height) : 0.0f;
    sheet->SetTextureFromID(FastPropertyName("_CameraDepthTexture"), SInt32(id.m_ID), width, height, tx, ty);
    sheet->SetTextureFromID(FastPropertyName("_LastCameraDepthTexture"), SInt32(id.m_ID), width, height, tx, ty);
}

namespace deferred_render_loop
{
// The loop over a copy of the opaque objects in deferred order, with the
// lighting snapshot, the proxy volumes and the reflection probes; null
// without memory.
DeferredRenderLoop* CreateDeferredLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaqueObjects)
{
    // The new loop carries one reference for the caller, which DoDeferredRenderLoop releases on
    // both of its ways out after this point.
    DeferredRenderLoop* loop = NewWithLabel<DeferredRenderLoop>(kMemTempJobAlloc);
    if (loop == nullptr)
        return nullptr;
    loop->context = &context;
    if (!RenderLoopBatchingAllowed(false, ShaderPassContext::GetGlobal()))
        loop->flags &= ~UInt8(DeferredRenderLoop::kBatchingAllowed);
    loop->nodes.assign(opaqueObjects.begin(), opaqueObjects.end());
    // Sorted over the loop's own copy, so the indices fit the array the jobs read.
    SortDeferredOrder(context, loop->nodes, loop->order, false);
    CaptureDeferredLighting(context, loop->lighting, loop->probeCells);
    // The scene's light probes decide, whether or not the snapshot holds them.
    const SceneLighting* sceneLighting = GetSceneLighting(context);
    loop->proxyVolumes =
        ProxyVolumesEnabled(sceneLighting != nullptr ? sceneLighting->hasLightProbes : GetLightProbes() != nullptr);
    // The records are copied only when volumes are in use, and the jobs read that copy instead of
    // the manager.
    if (const LightProbeProxyVolumeManager* volumes = GetLightProbeProxyVolumeManager(); volumes && loop->proxyVolumes)
        loop->proxyVolumeRecords = volumes->GetRenderRecords();
    CaptureDeferredReflectionProbes(context, loop->probes);
    return loop;
}

void CaptureDeferredReflectionProbes(const RenderLoopContext& context, ReflectionProbeSnapshot& out)
{
    // Scene lighting in the context settles the matter even when it has no probe manager; the
    // snapshot then stays as it was and the live manager is not asked.
    if (const SceneLighting* scene = GetSceneLighting(context))
    {
        if (scene->hasProbeManager)
        {
            out.culling = scene->probes.culling;
            out.samples = scene->probes.samples;
            out.defaultBlend = scene->probes.defaultBlend;
        }
    }
    else if (const ReflectionProbeManager* probeManager = GetReflectionProbeManager())
        out.Capture(probeManager);
}

// Each object's "DEFERRED" sub-shader and probe use, and the objects that go
// forward instead (into forwardLeftovers) with the shadow receivers' bounds.
void ClassifyDeferredLoopObjects(DeferredRenderLoop& loop, bool mainLightMixed,
                                 dynamic_array<RenderObjectData>& forwardLeftovers, DeferredClassifyResult& classified)
{
    // Runs after sorting and capturing the lighting, and after the shadow mask mode is set,
    // because it reads the results of all three.
    const RenderLoopContext& context = *loop.context;
    const RenderNodeQueue& queue = *context.renderNodes;
    const bool tetrahedra = (loop.lighting.flags & LightingContext::kHasTetrahedra) != 0;
    const bool probesPresent = (loop.lighting.flags & LightingContext::kHasProbes) != 0;
    const size_t n = loop.nodes.size();
    loop.deferredSubShaders.resize_uninitialized(n);
    loop.usesLightProbes.resize_uninitialized(n);
    for (size_t i = 0; i < n; ++i)
    {
        // Goes through the order, so both arrays are filled by sorted position, the way the jobs
        // read them.
        const RenderObjectData& object = loop.nodes[loop.order[i]];
        loop.deferredSubShaders[i] = DeferredSubShaderOf(object, kShaderPathDeferred);
        loop.usesLightProbes[i] =
            RendererUsesLightProbes(queue.nodes[object.nodeIndex], -1, tetrahedra, probesPresent) ? 1 : 0;
    }
    // The inputs only point into the loop's arrays, so these must be complete and must not be
    // resized until the classification is done.
    DeferredClassifyInputs classify;
    classify.objects = loop.nodes.data();
    classify.nodes = queue.nodes;
    classify.order = loop.order.data();
    classify.deferredSubShaders = loop.deferredSubShaders.data();
    classify.usesLightProbes = loop.usesLightProbes.data();
    classify.count = int(n);
    classify.shadowDistance = context.shadowCullData.shadowDistance;
    classify.viewDirection = context.shadowCullData.viewDir;
    classify.shadowMaskMode = loop.shadowMaskMode;
    classify.mainLightMixed = mainLightMixed;
    ClassifyDeferredObjects(classify, classified, forwardLeftovers);
    // The flags are copied into the loop because the jobs see the loop but not the caller's
    // result. The caller keeps classified for the receivers' bounds.
    loop.forwardFlags.assign(classified.flags.begin(), classified.flags.end());
}

// The lightmap data and decode values the G-buffer jobs read.
void CaptureDeferredLightmaps(DeferredRenderLoop& loop)
{
    // Either source leaves the loop with a reference of its own, which its destructor gives back.
    // The data from the scene belongs to the scene, so it is retained here first.
    if (const SceneLighting* scene = GetSceneLighting(*loop.context))
    {
        if (scene->hasLightmapSettings)
        {
            if (scene->lightmapData != nullptr)
                scene->lightmapData->Retain();
            loop.lightmapData = scene->lightmapData;
            loop.lightmapDecode = scene->lightmapDecode;
            loop.dynamicLightmapDecode = scene->realtimeLightmapDecode;
        }
    }
    else if (const LightmapSettings* lightmaps = GetLightmapSettings())
    {
        loop.lightmapData = const_cast<LightmapSettings*>(lightmaps)->AcquireSharedData();
        loop.lightmapDecode = lightmaps->GetLightmapDecodeValues();
        loop.dynamicLightmapDecode = lightmaps->GetRealtimeLightmapDecodeValues();
    }
    // The table is filled from the data held by the loop, and this must be done before the jobs
    // start.
    if (loop.lightmapData != nullptr)
        loop.lightmapEntries.Fill(*loop.lightmapData);
}

// The G-buffer of a render: its targets (target 3 the light buffer, the
// camera's own target in HDR) over the camera target's depth.
struct GBuffer
{
    // Decided by RenderGBuffer and read by the later steps, which must agree on how light is
    // stored.
    bool hdr = false;
    RenderTexture* targets[kGBufferTargetCount] = {};
    int targetCount = 0;
    RenderSurfaceHandle depthSurface;
};

// Sets up the G-buffer over the camera's depth and draws it between camera
// events 4 and 5; false (nothing drawn) when the pool cannot give its
// targets.
bool RenderGBuffer(DeferredRenderLoop& loop, RenderTexture* cameraTarget, bool mainLightMixed, GBuffer& out)
{
    RenderLoopContext& context = *loop.context;
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    // The camera's wish alone is not enough: its target must have a float format, since that
    // target then serves as the light buffer.
    out.hdr = camera.GetHDR() && IsFloatRenderTextureFormat(cameraTarget->GetColorFormat());
    GBufferTargetDesc plan[kGBufferTargetCount];
    PlanGBufferTargets(out.hdr, loop.shadowMaskMode, GetGraphicsCaps().supportsRenderTextureFormat[8] != 0, plan);
    CameraStackState& stack = DeferredStackState(context);
    // Carries what the callback needs to take temporaries of the camera target's size from the
    // stack state.
    GBufferPool pool{&stack, cameraTarget->GetWidth(), cameraTarget->GetHeight()};
    out.depthSurface = cameraTarget->GetDepthSurfaceHandle();
    device.SetNegativeScale(false);
    if (out.hdr)
    {
        // In HDR the emission and ambient light go straight into the camera's target, so its
        // normal clear has to happen before the G-buffer is set up.
        RenderTexture::SetActive(cameraTarget, 0, -1, 0, 0);
        camera.Clear(true);
    }
    // On failure the function leaves before any event fires or any object is drawn, and the caller
    // turns to forward rendering.
    if (!SetupGBuffer(plan, cameraTarget, out.depthSurface, int(camera.GetClearFlags()), &TakeGBufferTemporary, &pool,
                      out.targets, out.targetCount))
        return false;
    // Set after the targets are bound and before event 4, so commands attached to the event
    // already see the camera's view.
    device.SetViewMatrix(context.worldToCamera);
    HandViewportToVRModule(camera);
    ExecuteDeferredCameraEvent(context, 4);
    // Has to be done before the jobs start, as they bind lightmaps from the loop.
    CaptureDeferredLightmaps(loop);

    // The sorted objects in slices, one device job each (all or none: a job
    // scratch that cannot be had draws nothing).
    dynamic_array<DeferredJobSlice> slices(kMemTempAlloc);
    // The split considers how many jobs the device can run and the smallest slice worth a job.
    SplitDeferredJobs(int(loop.nodes.size()), device.GetAsyncCommandJobCount(), device.GetMinItemsPerAsyncJob(),
                      slices);
    dynamic_array<DeferredRenderLoopScratch*> scratches(kMemTempAlloc);
    dynamic_array<GfxDeviceAsyncCommand::ArgScratch*> jobScratches(kMemTempAlloc);
    for (const DeferredJobSlice& slice : slices)
    {
        DeferredRenderLoopScratch* scratch = NewWithLabel<DeferredRenderLoopScratch>(kMemTempJobAlloc, &context);
        // Stopping here leaves fewer scratches than slices, which the check below notices.
        if (scratch == nullptr)
            break;
        scratch->stencilState = GBufferStencilState();
        scratch->shadowMaskMode = loop.shadowMaskMode;
        scratch->mainLightMixed = mainLightMixed ? 1 : 0;
        scratch->begin = slice.begin;
        scratch->end = slice.end;
        scratches.push_back(scratch);
        jobScratches.push_back(scratch);
    }
    if (scratches.size() == slices.size())
        ExecuteRenderJobs(int(jobScratches.size()), &RenderGBufferJob, jobScratches.data(), loop);
    // Fires even when nothing was drawn, so the pair of events stays complete.
    ExecuteDeferredCameraEvent(context, 5);
    // The references made above are given up here, whether or not the jobs were started.
    for (DeferredRenderLoopScratch* scratch : scratches)
        ThreadSharedObject::Release(scratch, kMemTempJobAlloc);
    return true;
}

// The forward objects in the depth where the camera or the main light's
// shadows need them, the depth copy of the OpenGL back ends, and the depth
// and G-buffer textures published.
void PublishDeferredBuffers(RenderLoopContext& context, const GBuffer& gbuffer, RenderTexture* cameraTarget,
                            const CameraLightList* lights, bool hasMain,
                            const dynamic_array<RenderObjectData>& forwardLeftovers, DeferredLoopOutputs& outputs)
{
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    const GraphicsCaps& caps = GetGraphicsCaps();
    // hasMain comes first in the test because it is what guarantees the light list and its record
    // 0.
    const bool mainDirectionalShadows = hasMain && lights->records[0].lightType == kLightDirectional &&
                                        lights->records[0].lightData != nullptr &&
                                        lights->records[0].lightData->m_Shadows.m_Type != 0;
    // Forward objects are missing from the depth after the G-buffer. They are added when the
    // camera wants a depth texture, or when the main light's screen-space shadows need the depth
    // of their receivers.
    if (caps.supportsNativeDepthTexture &&
        ((camera.GetDepthTextureMode() & Camera::kDepthTexDepthBit) != 0 || mainDirectionalShadows))
    {
        // With a camera depth texture all leftovers are drawn, otherwise just those that receive
        // shadows.
        AddForwardObjectsToDepth(context, forwardLeftovers, gbuffer.targets[0]->GetColorSurfaceHandle(),
                                 gbuffer.depthSurface, (camera.GetDepthTextureMode() & Camera::kDepthTexDepthBit) != 0);
        if (gbuffer.hdr)
            BindColorAndDepth(cameraTarget->GetColorSurfaceHandle(), gbuffer.depthSurface, 0);
    }
    CameraStackState& stack = DeferredStackState(context);
    // A copy replaces the texture the caller put into outputs, and the flag records that. Without
    // a copy the earlier texture stays and is the one published.
    if (RenderTexture* copy = ResolveDeferredDepth(device, stack, cameraTarget->GetWidth(), cameraTarget->GetHeight(),
                                                   cameraTarget->GetDepthFormat()))
    {
        outputs.depthTexture = copy;
        outputs.depthIsCopy = true;
    }
    PublishDeferredDepth(outputs.depthTexture, cameraTarget);
    const char* const names[kGBufferTargetCount] = {"_CameraGBufferTexture0", "_CameraGBufferTexture1",
                                                    "_CameraGBufferTexture2", "_CameraGBufferTexture3",
                                                    "_CameraGBufferTexture4"};
    // Goes by the number of targets set up, so a fifth texture is published only when the plan had
    // one.
    for (int i = 0; i < gbuffer.targetCount; ++i)
        PublishRenderTexture(ShaderPassContext::GetGlobal().properties, names[i], gbuffer.targets[i]);
}

// Reflections (when on), then every light into the light buffer (target 3).
void RenderDeferredLightPass(DeferredRenderLoop& loop, const GBuffer& gbuffer, RenderTexture* cameraTarget,
                             Material& deferredMaterial, Material* reflectionsMaterial, const Vector4f& fade,
                             const DeferredClassifyResult& classified, CullResults& cullResults,
                             const dynamic_array<DeferredLightEntry>& lightList)
{
    RenderLoopContext& context = *loop.context;
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    // The flag is set only when the reflections material exists, which is why the pointer can be
    // used here without a test.
    if ((loop.flags & DeferredRenderLoop::kDeferredReflections) != 0)
    {
        RenderTexture* reflections =
            RenderDeferredReflections(context, *reflectionsMaterial, cameraTarget, gbuffer.hdr, loop.lighting);
        CompositeDeferredReflections(context, *reflectionsMaterial, reflections,
                                     gbuffer.targets[3]->GetColorSurfaceHandle(), gbuffer.depthSurface, gbuffer.hdr);
    }
    // During the G-buffer the last two components were 1; now the complete fade is needed. The
    // light passes write their own versions afterwards.
    SetBuiltinVector("dazaz_LightmapFade", fade);
    if (gbuffer.targets[2] != nullptr)
    {
        PublishRenderTexture(global.properties, "_CameraNormalsTexture", gbuffer.targets[2]);
        PublishRenderTexture(global.properties, "_LastCameraNormalsTexture", gbuffer.targets[2]);
    }
    DeferredLightDrawInputs in;
    in.camera = context.camera;
    in.lightMaterial = &deferredMaterial;
    in.passIndex = 0;
    in.setBlend = true;
    in.hdr = gbuffer.hdr;
    in.fade = fade;
    in.layerBits = &loop.lightLayerBits;
    // The lights add to target 3, which already holds what the G-buffer pass and the reflections
    // wrote.
    in.colorSurface = gbuffer.targets[3]->GetColorSurfaceHandle();
    in.depthSurface = gbuffer.depthSurface;
    in.context = &context;
    in.cullResults = &cullResults;
    // Points into the caller's result, which stays alive until the lights are drawn.
    in.receiverBounds = &classified.receiverBounds;
    // Valid bounds mean that forward objects receive shadows. The shadow maps are then kept in the
    // cache instead of being released after each light.
    in.forwardReceivers = classified.receiverBoundsValid;
    RenderDeferredLightList(in, lightList);
}

// The light buffer into the camera target between camera events 8 and 9;
// an HDR camera's target is the light buffer itself.
void RenderDeferredFinalPass(RenderLoopContext& context, const GBuffer& gbuffer, RenderTexture* cameraTarget,
                             Material& deferredMaterial)
{
    // Nothing has to be copied, but both events still fire, so commands attached to them run for
    // HDR cameras too.
    if (gbuffer.hdr)
    {
        ExecuteDeferredCameraEvent(context, 8);
        ExecuteDeferredCameraEvent(context, 9);
        return;
    }
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    // The encoded light buffer decoded into the camera target.
    device.SetNegativeScale(false);
    // Switches away from the light buffer, which is about to be read, and keeps the depth, whose
    // stencil tells objects from background.
    BindColorAndDepth(cameraTarget->GetColorSurfaceHandle(), gbuffer.depthSurface, 0);
    device.SetWireframe(false);
    if (global.properties != nullptr)
        global.properties->SetFloat(FastPropertyName("_StencilNonBackground"), 128.0f);
    // The target gets the camera's background first; the blit then puts the lit pixels over it.
    context.camera->Clear(true);
    const float scale[2] = {1, 1}, offset[2] = {0, 0};
    if (global.properties != nullptr)
    {
        const TextureSheetBinding binding(*gbuffer.targets[3]);
        // Published before event 8, so commands attached to it can read the light buffer.
        global.properties->SetTextureWithScaleOffset(FastPropertyName("_LightBuffer"), &binding, scale, offset);
    }
    ExecuteDeferredCameraEvent(context, 8);
    // Uses the second pass of the shading material; the first one draws the lights.
    GraphicsHelper::Blit(global, gbuffer.targets[3], cameraTarget, 0, deferredMaterial, 1, 0, -1, Vector2f(1, 1),
                         Vector2f(0, 0));
    ExecuteDeferredCameraEvent(context, 9);
}
} // namespace deferred_render_loop

bool DoDeferredRenderLoop(RenderLoopContext& context, const dynamic_array<RenderObjectData>& opaqueObjects,
                          dynamic_array<RenderObjectData>& forwardLeftovers, CullResults& cullResults,
                          DeferredLoopOutputs& outputs)
{
    using namespace deferred_render_loop;
    // True means that the opaque objects are dealt with and forwardLeftovers holds those left for
    // the forward loop. False means that the caller has to draw the whole opaque set forward.
    // Outputs are reset first, so an early return leaves no textures from an earlier render in
    // them.
    outputs = DeferredLoopOutputs();
    Camera& camera = *context.camera;
    GfxDevice& device = GetGfxDevice();
    ShaderPassContext& global = ShaderPassContext::GetGlobal();
    // Lights and shadows change the global keywords, so the set found here is put back at the end
    // and after a failed G-buffer.
    const ShaderKeywordSet savedKeywords = global.keywords;
    static InstanceID s_DeferredMaterial = kInstanceIDNone;
    static InstanceID s_ReflectionsMaterial = kInstanceIDNone;
    Material* deferredMaterial = EnsureDeferredMaterial(GraphicsSettings::kDeferredShading, s_DeferredMaterial, 2);
    // Without the shading material nothing is drawn, and the result does not ask for a forward
    // render either.
    if (deferredMaterial == nullptr)
        return true;
    RenderTexture* cameraTarget = camera.GetCurrentTargetTexture();
    // The loop needs the target's own depth surface and size, which a camera without a texture
    // cannot give. This is the one early exit that asks for forward rendering.
    if (cameraTarget == nullptr)
    {
        LogMessage("Deferred shading needs the camera to render into a texture; the camera renders forward.", 0,
                   __FILE__, __LINE__, kLogModeScriptingWarning, 0);
        return false;
    }
    DeferredRenderLoop* loop = CreateDeferredLoop(context, opaqueObjects);
    if (loop == nullptr)
        return true;

    const CameraLightList* lights = DeferredLightsOf(context, cullResults);
    // A list can say it has a main light and still be empty, so the size is checked before record
    // 0 is read.
    const bool mainLightMixed =
        lights != nullptr && lights->hasMainLight && !lights->records.empty() && lights->records[0].bakeType == 1;
    // Either a directional or a local light that uses a mask is enough. Whether there is room for
    // the extra target is decided from the number the device supports.
    const bool needsShadowMask = lights != nullptr && (lights->directionalMask || lights->localMask);
    loop->shadowMaskMode = DeferredShadowMaskMode(needsShadowMask, GetGraphicsCaps().supportedRenderTargetCount);
    DeferredClassifyResult classified;
    ClassifyDeferredLoopObjects(*loop, mainLightMixed, forwardLeftovers, classified);

    const Vector4f fade = SetupDeferredFadeAndAmbient(context);
    // The target must exist before its depth surface is taken for the G-buffer.
    cameraTarget->Create();
    // Done before the objects are drawn, because they write the layer bits that the lights compare
    // later.
    AssignLightLayerStencilBits(loop->lightLayerBits, ExcludedLayersOf(lights));
    Material* reflectionsMaterial =
        EnsureDeferredMaterial(GraphicsSettings::kDeferredReflections, s_ReflectionsMaterial, 1);
    // The null test stands first; a material implies that the graphics settings read in the next
    // line exist.
    if (reflectionsMaterial != nullptr &&
        GetGraphicsSettings()->GetBuiltinShaderSetting(GraphicsSettings::kDeferredReflections).m_Mode != 0)
        loop->flags |= DeferredRenderLoop::kDeferredReflections;
    // Off while this loop sets the stencil reference itself for each batch and each light, so
    // applying a pass does not replace it.
    const bool savedApplyStencil = global.applyStencilState;
    global.applyStencilState = false;
    // For the G-buffer just the first two fade components count; the others are 1 until the light
    // pass sets the complete value.
    SetBuiltinVector("dazaz_LightmapFade", Vector4f(fade.x, fade.y, 1.0f, 1.0f));

    GBuffer gbuffer;
    if (!RenderGBuffer(*loop, cameraTarget, mainLightMixed, gbuffer))
    {
        // Abandoned: the camera renders every opaque object forward.
        global.applyStencilState = savedApplyStencil;
        global.keywords = savedKeywords;
        // The caller now draws the whole opaque set, so objects still in this list would be
        // rendered twice.
        forwardLeftovers.clear();
        ThreadSharedObject::Release(loop, kMemTempJobAlloc);
        return false;
    }
    // The first G-buffer target stands for the depth at this point; PublishDeferredBuffers
    // replaces it when a copy was made.
    outputs.depthTexture = gbuffer.targets[0];
    WidenReceiverBounds(classified);
    dynamic_array<DeferredLightEntry> lightList(kMemTempAlloc);
    bool hasMain = false;
    // The entries point into lights, which stays unchanged until the lights are drawn.
    BuildDeferredLightList(lights, lightList, hasMain);
    PublishDeferredBuffers(context, gbuffer, cameraTarget, lights, hasMain, forwardLeftovers, outputs);
    RenderDeferredLightPass(*loop, gbuffer, cameraTarget, *deferredMaterial, reflectionsMaterial, fade, classified,
                            cullResults, lightList);
    // The final blit goes through a normal material pass, so it runs with the caller's stencil
    // setting again.
    global.applyStencilState = savedApplyStencil;
    RenderDeferredFinalPass(context, gbuffer, cameraTarget, *deferredMaterial);

    // A camera that asks for depth-normals gets them from the buffers just
    // published; the camera itself renders none on a deferred path.
    if ((camera.GetDepthTextureMode() & Camera::kDepthTexDepthNormalsBit) != 0)
        outputs.depthNormalsTexture = CombineDepthNormals(global, &DeferredStackState(context));
    // The steps above may have left other targets bound, while the following loops draw into the
    // camera's.
    RenderTexture::SetActive(cameraTarget, 0, -1, 0, 0);
    // Some cameras want the stencil free for later draws. This is possible only now, after the
    // last step that reads the G-buffer's stencil bits.
    if (camera.GetClearStencilAfterLightingPass())
    {
        const float zero[4] = {0, 0, 0, 0};
        device.Clear(4, zero, 1.0f, 0);
    }
    device.SetViewMatrix(context.worldToCamera);
    device.SetNegativeScale(false);
    SetWorldTransformSign(device.GetBuiltinParamValues(), false);
    // Gives up the creator's reference. Nothing below uses the loop any more.
    ThreadSharedObject::Release(loop, kMemTempJobAlloc);
    global.keywords = savedKeywords;
    return true;
}
