/*
 * Works out what lighting an object's draw needs and sends it to the batcher, property sheet and
 * shader keywords, for forward and deferred loops. Prepare fills a record and compares it with
 * what was last sent, without changing that state; the sending methods then update both the values
 * and the memory of them. The forward side sends everything in ApplyBatch, while the deferred side
 * sends per-object values in Send and keeps ApplyBatch for keywords and textures. Forward additive
 * passes follow ApplyBatch with ApplyAdditiveLight, the draw and RestoreAdditiveLight, once per
 * light.
 */
#include "Runtime/Lighting/ObjectLighting.h"

#include <cstring>

#include "Runtime/Batching/RenderNodeBatcher.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/core/memory/MemoryLabel.h"

namespace
{
// The built-in keyword "SHADOWS_SHADOWMASK".
const int kShadowMaskKeyword = 15;
ShaderKeyword SingleCascadeKeyword()
{
    // Looked up by name on the first call, then reused.
    static const ShaderKeyword keyword = GetShaderKeywordIndex("SHADOWS_SINGLE_CASCADE");
    return keyword;
}
// What an additive pass of a local light changes on the sheet, put back
// after its draw.
const FastPropertyName& LightTextureName()
{
    // The same name serves the presence check, the save and the restore of the texture, so the
    // three cannot drift apart.
    static const FastPropertyName name("_LightTexture0");
    return name;
}
} // namespace

// Leaves m_SentBlend at its default; a derived constructor that sends a starting blend must store
// it there too, or the first comparison is made against the wrong value.
JobLighting::JobLighting(const LightingContext* lighting, bool proxyVolumes, RenderNodeBatcher& batcher,
                         ShaderPassContext& passContext)
    : m_LightingContext(lighting), m_ProxyVolumes(proxyVolumes), m_Batcher(batcher), m_PassContext(passContext),
      m_DrawValues(batcher, passContext)
{
    InitProbeVolumeTracker(m_VolumeTracker);
}

// Compares against the last sent state, so an object should be prepared after the one before it
// has been sent. The record must come in with default values, since some fields are written on
// certain paths alone.
void JobLighting::PrepareCommon(const ObjectLightingRequest& request, const ReflectionProbeArrays* probes,
                                const ReflectionProbeBlend& defaultBlend, ObjectLighting& out) const
{
    const RenderNode& node = *request.node;
    out.node = &node;
    out.lightMode = request.lightMode;
    out.lights = request.lights;
    // A request of 0 or 1 is taken as given; a negative one asks the node and the context's probe
    // flags.
    if (request.usesProbes >= 0)
        out.usesProbes = request.usesProbes != 0;
    else
        out.usesProbes =
            RendererUsesLightProbes(node, -1, (m_LightingContext->flags & LightingContext::kHasTetrahedra) != 0,
                                    (m_LightingContext->flags & LightingContext::kHasProbes) != 0);
    out.draw = DrawValuesOf(node);
    // Without probes, blend and blendChanged stay as they came in, so a fresh record never forces
    // a batch over reflections.
    if (probes != nullptr)
    {
        GetNodeReflectionProbeBlend(*probes, node, defaultBlend, out.blend);
        // A bytewise comparison: even 0.0 against -0.0 counts as a change, which costs a new
        // batch, while equal bytes mean the values were already sent.
        out.blendChanged = std::memcmp(&out.blend, &m_SentBlend, sizeof(out.blend)) != 0;
    }
    // A batch draws with one proxy volume.
    out.volumeChanged = m_ProxyVolumes && int(node.probeProxyVolumeIndex) != m_VolumeTracker.index;
}

void JobLighting::SendBlendAndVolume(const ObjectLighting& object, const ProbeVolumeData* volumes, int volumeCount)
{
    if (object.blendChanged)
    {
        SetReflectionProbeBlend(m_Batcher, object.blend);
        // Has to follow the send. Left out, later objects with this same blend would still be
        // flagged as changed and would each break the batch.
        m_SentBlend = object.blend;
    }
    if (m_ProxyVolumes)
        UpdateProbeVolume(m_VolumeTracker, volumes, volumeCount, *object.node, m_Batcher);
}

// Keeps a reference to inputs and pointers into the batcher and pass context, so all three must
// outlive this object. The sheet pointer is taken once, here, and does not follow a later change
// of passContext.properties.
ForwardJobLighting::ForwardJobLighting(const ForwardLightingInputs& inputs, RenderNodeBatcher& batcher,
                                       ShaderPassContext& passContext)
    : JobLighting(inputs.lighting, inputs.proxyVolumes, batcher, passContext),
      m_In(inputs), m_MaskTarget{&passContext, &batcher.GetBuiltins()}, m_SavedLightTexture(kMemTempJobAlloc)
{
    InitSHTracker(m_SHTracker, m_Batcher);
    InitReflectionProbeBlend(inputs.defaultReflection, m_Batcher.GetBuiltins());
    // Matches the blend just sent, so objects using the default reflection can batch from the
    // first draw.
    m_SentBlend = inputs.defaultReflection;
    m_LightState.builtins = &m_Batcher.GetBuiltins();
    m_LightState.keywords = &m_PassContext.keywords;
    m_LightState.properties = m_PassContext.properties;
}

void ForwardJobLighting::Prepare(const ObjectLightingRequest& request, ObjectLighting& out) const
{
    PrepareCommon(request, &m_In.probeArrays, m_In.defaultReflection, out);
    const RenderNode& node = *request.node;
    // The distance test comes last, so it runs for shadow receivers alone. The result gates both
    // the main light's keywords in ApplyBaseLights and the per-light maps in ApplyAdditiveLight.
    out.receives = m_In.haveShadowMaps && (node.rendererFlags & RenderNode::kReceiveShadowsBit) != 0 &&
                   (m_In.shadowCullData == nullptr || IsWithinShadowDistance(*m_In.shadowCullData, node.worldAABB));
}

void ForwardJobLighting::ApplyBatch(const ObjectLighting& object)
{
    const RenderNode& node = *object.node;
    m_DrawValues.Send(object.draw, ObjectDrawValueSender::kLODFadeKeyword | ObjectDrawValueSender::kTransformSign);
    UpdateLightmapScaleOffset(m_LightmapTracker, node, m_Batcher);
    m_DrawValues.Send(object.draw, ObjectDrawValueSender::kLODFade);
    SendBlendAndVolume(object, m_In.proxyVolumeRecords, m_In.proxyVolumeCount);
    ApplySH(object);
    const int mode = object.lightMode;
    if (mode == kPassLightForwardAdd)
    {
        // Drops what an earlier base pass left on, because ApplyAdditiveLight turns shadow
        // keywords on for a shadowed light but does not turn them off for an unshadowed one.
        ClearShadowKeywords(m_PassContext.keywords);
        return;
    }
    // Modes that match neither branch, such as kPassLightAlways, get no lights but still reach the
    // lightmap setup.
    if (mode == kPassLightForwardBase)
        ApplyBaseLights(object);
    else if (IsVertexLitLightMode(mode))
        ApplyVertexLights(object);
    LightingStateTarget lightmapTarget{&m_PassContext, &m_Batcher.GetBuiltins()};
    SetupLightmaps(*m_In.lightmaps, node.lightmapIndex[0], node.lightmapIndex[1], lightmapTarget);
}

int ForwardJobLighting::AdditiveLightCount(const ObjectLighting& object) const
{
    // Returning 0 for a missing light block keeps a loop over this count away from
    // ApplyAdditiveLight, which reads the block without a null check.
    return object.lights != nullptr ? object.lights->pixelLightCount : 0;
}

AdditiveLightScissor ForwardJobLighting::ApplyAdditiveLight(const ObjectLighting& object, int index)
{
    const ObjectLightAssignment& lights = *object.lights;
    const int count = lights.pixelLightCount;
    const CameraLightRecord& light = *lights.GetLights()[index];
    // The fade applies to the last light alone. With three lights, occlusion 0.8 and pixelFade
    // 0.5, index 2 gets 0.4 and an equally occluded index 0 keeps 0.8.
    const float factor = lights.GetLightOcclusion()[index] * (index == count - 1 ? lights.pixelFade : 1.0f);
    const bool local = light.lightType != kLightDirectional;
    // Saves the texture only when the sheet already holds one; otherwise there is no earlier value
    // to put back.
    m_AddRestoreTexture = local && m_LightState.properties != nullptr &&
                          m_LightState.properties->FindTextureOffset(LightTextureName()) >= 0;
    if (m_AddRestoreTexture)
    {
        // The scratch sheet is reused from light to light, so the previous copy is cleared first.
        // The save must come before SetupForwardAddLight writes this light's values to the sheet.
        m_SavedLightTexture.Clear(true);
        m_SavedLightTexture.CopyTextureProperty(LightTextureName(), *m_LightState.properties);
    }
    SetupForwardAddLight(*light.lightData, m_LightState, light.cookieBinding, m_In.fallbacks, factor);
    SetupLightShadowMask(m_In.shadowMaskMixing, *light.lightData, *m_In.lightmaps, object.node->lightmapIndex[0],
                         object.node->lightmapIndex[1], m_MaskTarget);
    // Only shadowed spot and point lights' draws sample a map; the main
    // light's values come back after it.
    m_AddShadow =
        (light.lightType == kLightSpot || light.lightType == kLightPoint) && object.receives &&
        m_In.shadowMaps != nullptr &&
        m_In.shadowMaps->SendLightShadowMap(*light.lightData, m_LightState.properties, m_Batcher.GetBuiltins());
    // Reached with m_AddShadow set only if the light had a map to send. Light type and shadow type
    // are this light's own, while projection and softness come from the main shadow settings; the
    // false is the screen-space argument.
    if (m_AddShadow)
        SetShadowKeywords(m_PassContext.keywords, light.lightType, light.lightData->m_Shadows.m_Type,
                          m_In.mainShadow.projection, false, m_In.mainShadow.soft);
    // screenRects is borrowed from the light's data, which must stay alive until the loop has set
    // its scissor. For a directional light the rectangles are filled in too, but enabled is false.
    AdditiveLightScissor scissor;
    scissor.enabled = local;
    scissor.screenRects = light.screenRects;
    scissor.stereo = light.stereo;
    return scissor;
}

// Call it after each additive draw and before the next ApplyAdditiveLight, which overwrites both
// flags and the saved texture. Skipping it would make the next save capture this light's texture
// instead of the original.
void ForwardJobLighting::RestoreAdditiveLight()
{
    if (m_AddShadow)
    {
        ClearShadowKeywords(m_PassContext.keywords);
        // No null check on shadowMaps is needed: m_AddShadow can be true only if that pointer was
        // set. Shadow keywords stay cleared for the next additive light; a new base batch sets its
        // own.
        if (m_In.mainShadow.active)
            m_In.shadowMaps->SendMainShadowMap(m_LightState.properties, m_Batcher.GetBuiltins());
    }
    if (m_AddRestoreTexture)
        m_LightState.properties->CopyTextureProperty(LightTextureName(), m_SavedLightTexture);
}

// Both branches go through m_SHTracker, so a switch between pass kinds still compares with the
// coefficients sent last.
void ForwardJobLighting::ApplySH(const ObjectLighting& object)
{
    if (object.lightMode == kPassLightForwardBase && object.lights != nullptr)
    {
        // The block's SH holds the ambient lighting (none for probe-lit
        // objects, whose probes come from the snapshot) with the lights
        // folded into it.
        float sh[kSHFloatCount];
        // Works on a copy, because the light block is shared input: adding the probes in place
        // would count them again the next time the block is used.
        std::memcpy(sh, object.lights->sh.sh, sizeof(sh));
        if (object.usesProbes)
        {
            float probeSH[kSHFloatCount];
            InterpolateProbeSH(*m_In.lighting, object.node->lightProbeData, probeSH);
            // Probe light adds to the block's terms: a block value of 0.2 and a probe value of 0.3
            // send 0.5.
            for (int c = 0; c < kSHFloatCount; ++c)
                sh[c] += probeSH[c];
        }
        if (std::memcmp(m_SHTracker.sh, sh, sizeof(sh)) != 0)
        {
            std::memcpy(m_SHTracker.sh, sh, sizeof(sh));
            SetSHCoefficients(m_Batcher, sh);
        }
    }
    else
        UpdateObjectSH(m_SHTracker, *m_In.lighting, *object.node, -1, false, m_Batcher);
}

void ForwardJobLighting::ApplyBaseLights(const ObjectLighting& object)
{
    const ObjectLightAssignment* lights = object.lights;
    if (lights != nullptr)
        SetupForwardBaseLights(*lights, m_LightState, m_In.fallbacks);
    // Cleared before the receiver test, so a non-receiver does not inherit the keywords of the
    // receiver drawn before it.
    ClearShadowKeywords(m_PassContext.keywords);
    if (m_In.mainShadow.active && object.receives)
    {
        SetShadowKeywords(m_PassContext.keywords, m_In.mainShadow.lightType, m_In.mainShadow.type,
                          m_In.mainShadow.projection, m_In.mainShadow.screenSpace, m_In.mainShadow.soft);
        if (m_In.mainShadow.singleCascade)
            m_PassContext.keywords.Enable(SingleCascadeKeyword());
    }
    // Without a usable main light the mask keyword is switched off explicitly, since it would
    // otherwise stay as the previous batch left it.
    if (lights != nullptr && lights->mainLight != nullptr && lights->mainLight->lightData != nullptr)
        SetupLightShadowMask(m_In.shadowMaskMixing, *lights->mainLight->lightData, *m_In.lightmaps,
                             object.node->lightmapIndex[0], object.node->lightmapIndex[1], m_MaskTarget);
    else
        m_PassContext.keywords.Disable(kShadowMaskKeyword);
}

void ForwardJobLighting::ApplyVertexLights(const ObjectLighting& object)
{
    // The two lightmapped vertex modes need the matrix; plain kPassLightVertex goes without it.
    if (object.lightMode != kPassLightVertex)
        SetLightmapMatrix(*object.node, m_Batcher.GetBuiltins());
    if (object.lights != nullptr)
        SetupVertexLitLights(*object.lights, m_LightState);
}

// ApplyBatch picks its branch by this test, so a new vertex-lit mode has to be added here to get
// its lights.
bool IsVertexLitLightMode(int lightMode)
{
    return lightMode == kPassLightVertex || lightMode == kPassLightVertexLM || lightMode == kPassLightVertexLMRGBM;
}

// Holds inputs by reference, so they must outlive this object. The probe arrays are fetched once
// here and reused by Prepare for each object.
DeferredJobLighting::DeferredJobLighting(const DeferredLightingInputs& inputs, RenderNodeBatcher& batcher,
                                         ShaderPassContext& passContext)
    : JobLighting(inputs.lighting, inputs.proxyVolumes, batcher, passContext), m_In(inputs),
      m_ProbeArrays(inputs.probes != nullptr ? inputs.probes->GetArrays() : ReflectionProbeArrays())
{
    if (m_In.sendLightmapDecode)
        SetLightmapDecodeValues(m_In.lightmapDecode, m_In.dynamicLightmapDecode, m_PassContext);
    // The tracker is started under the same flag that guards its use in Send; the two conditions
    // have to stay in step, as do those for probe occlusion.
    if (m_In.lightmapScaleOffsetAndSH)
        InitSHTracker(m_SHTracker, m_Batcher);
    if (m_In.probeOcclusion)
        InitProbeOcclusionTracker(m_OcclusionTracker, m_Batcher);
    if (m_In.probes != nullptr)
    {
        m_SentBlend = m_In.probes->defaultBlend;
        InitReflectionProbeBlend(m_SentBlend, m_Batcher.GetBuiltins());
    }
    else if (m_In.blackProbes)
    {
        // m_SentBlend needs no update here: with null probes Prepare makes no blend comparison, so
        // this job lighting sends no other blend over the black one.
        ReflectionProbeBlend black;
        black.probes[0].textureID = black.probes[1].textureID = SInt32(GetBlackCubeTextureID().m_ID);
        InitReflectionProbeBlend(black, m_Batcher.GetBuiltins());
    }
}

void DeferredJobLighting::Prepare(const ObjectLightingRequest& request, ObjectLighting& out) const
{
    // With null arrays PrepareCommon does not read the default blend, so an empty one will do as
    // the argument.
    if (m_In.probes != nullptr)
        PrepareCommon(request, &m_ProbeArrays, m_In.probes->defaultBlend, out);
    else
        PrepareCommon(request, nullptr, ReflectionProbeBlend(), out);
}

void DeferredJobLighting::Send(const ObjectLighting& object)
{
    const RenderNode& node = *object.node;
    if (m_In.lightmapScaleOffsetAndSH)
        UpdateLightmapScaleOffset(m_LightmapTracker, node, m_Batcher);
    // The fade value goes out with each object, while its keyword waits for ApplyBatch, because a
    // keyword holds for a whole batch.
    m_DrawValues.Send(object.draw, ObjectDrawValueSender::kLODFade);
    if (m_In.lightmapScaleOffsetAndSH)
        UpdateObjectSH(m_SHTracker, *m_In.lighting, node, -1, object.usesProbes, m_Batcher);
    // Shadow-mask shading takes a probe-lit object's occlusion from its probes.
    if (m_In.probeOcclusion && object.usesProbes && m_In.shadowMaskMode == 1)
        UpdateProbeOcclusion(m_OcclusionTracker, *m_In.lighting, node, -1, true, m_Batcher);
    // With null probes, blendChanged stays false in a fresh record and just the proxy volume can
    // go out.
    SendBlendAndVolume(object, m_In.proxyVolumeRecords, m_In.proxyVolumeCount);
}

void DeferredJobLighting::ApplyBatch(const ObjectLighting& object)
{
    const RenderNode& node = *object.node;
    m_DrawValues.Send(object.draw, ObjectDrawValueSender::kLODFadeKeyword | ObjectDrawValueSender::kTransformSign);
    LightingStateTarget target{&m_PassContext, &m_Batcher.GetBuiltins()};
    // SetupLightmaps is given the dereferenced table, so the null check is required; the shadow
    // mask call below takes the pointer itself and also runs without a table.
    if (m_In.lightmaps != nullptr)
        SetupLightmaps(*m_In.lightmaps, node.lightmapIndex[0], node.lightmapIndex[1], target);
    if (m_In.setShadowMask)
        SetShadowMaskTexture(m_In.shadowMaskMode, m_In.lightmaps, node.lightmapIndex[0], target);
}
