#pragma once

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Lighting/ForwardLightShaderValues.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RendererLightingState.h"
#include "Runtime/math/Rectf.h"

class RenderNodeBatcher;
struct RenderNode;
struct ShadowCullData;
struct ShaderPassContext;

// A pass's light mode, as its shader state stores it.
enum ForwardPassLightMode
{
    kPassLightAlways = 0,
    kPassLightVertex = 1,
    kPassLightVertexLM = 2,
    kPassLightVertexLMRGBM = 3,
    kPassLightForwardBase = 4,
    kPassLightForwardAdd = 5
};

// The shadow maps that a forward loop drew (or took from the camera's cache)
// for its receivers.
class ForwardShadowReceivers
{
public:
    virtual ~ForwardShadowReceivers() = default;
    // Sends the light's map's receiver values; false when it has none.
    virtual bool SendLightShadowMap(const SharedLightData& light, ShaderPropertySheet* properties,
                                    BuiltinShaderParamValues& builtins) const = 0;
    // Sends the main light's values back after another light's draw.
    virtual void SendMainShadowMap(ShaderPropertySheet* properties, BuiltinShaderParamValues& builtins) const = 0;
};

// The main light's shadow as a forward loop's receivers sample it: whether
// there is one, its map is the screen-space mask, and what its keywords say.
// The loop holds one and its lighting inputs take it whole.
struct MainLightShadow
{
    bool active = false;
    bool screenSpace = false;
    int lightType = 0;
    int type = 0;
    int projection = 0;
    bool soft = false;
    bool singleCascade = true;
};

// What a forward draw job's lighting reads for all its objects.
struct ForwardLightingInputs
{
    const LightingContext* lighting = nullptr;
    ReflectionProbeArrays probeArrays;
    ReflectionProbeBlend defaultReflection;
    // Renderers sample their light-probe proxy volume from these records.
    bool proxyVolumes = false;
    const ProbeVolumeData* proxyVolumeRecords = nullptr;
    int proxyVolumeCount = 0;
    const LightmapTable* lightmaps = nullptr;
    // Lights mixed by shadow mask (mixed lighting mode 1).
    bool shadowMaskMixing = false;
    LightTextureFallbacks fallbacks;
    // The camera's pixel rectangle: additive passes of local lights scissor
    // to the light's part of it.
    Rectf cameraRect;
    // The main light's shadow map, which receivers' base passes sample, and
    // its keywords.
    MainLightShadow mainShadow;
    const ForwardShadowReceivers* shadowMaps = nullptr;
    // Receivers sample the maps only within the shadow distance of the
    // cull's shadow data (everywhere without it).
    bool haveShadowMaps = false;
    const ShadowCullData* shadowCullData = nullptr;
};

// What one object's draw needs of lighting for one pass, in every render
// loop: its lights, whether it receives shadows and samples probes, its draw
// values (LOD fade, transform sign), its reflection probe blend and whether
// that or its proxy volume differs from what was last sent (then it never
// shares the open batch). A loop's job lighting (a JobLighting) prepares it
// and sends it; the loop only draws.
struct ObjectLighting
{
    const RenderNode* node = nullptr;
    const ObjectLightAssignment* lights = nullptr;
    int lightMode = kPassLightAlways;
    bool receives = false;
    bool usesProbes = false;
    ObjectDrawValues draw;
    ReflectionProbeBlend blend;
    bool blendChanged = false;
    bool volumeChanged = false;
};

// What a loop tells its job lighting of one object's draw of one pass.
struct ObjectLightingRequest
{
    const RenderNode* node = nullptr;
    int lightMode = kPassLightAlways;
    // The loop's light block of the object (forward loops); null: none.
    const ObjectLightAssignment* lights = nullptr;
    // Whether the object samples light probes, as the loop worked it out
    // (1 or 0); -1: from the node and the lighting context.
    int usesProbes = -1;
};

// The one interface by which every render loop's draws take lighting: for
// each object the loop asks Prepare for its record and calls Send; when the
// object starts a new batch (its record's blendChanged or volumeChanged
// force one) it flushes, calls ApplyBatch and applies the pass. A loop holds
// one of the implementations (ForwardJobLighting, DeferredJobLighting) by its
// own type; a new loop takes one with its inputs rather than writing its own.
class JobLighting
{
public:
    virtual ~JobLighting() = default;
    virtual void Prepare(const ObjectLightingRequest& request, ObjectLighting& out) const = 0;
    // What goes with every object, batched or not (only what changed
    // reaches the batch).
    virtual void Send(const ObjectLighting& object) = 0;
    // What a new batch starts from.
    virtual void ApplyBatch(const ObjectLighting& object) = 0;

protected:
    JobLighting(const LightingContext* lighting, bool proxyVolumes, RenderNodeBatcher& batcher,
                ShaderPassContext& passContext);
    // The record's fields every job lighting fills alike: the request's, the
    // object's draw values, its probe blend against the last one sent (with
    // probes; null: none) and whether its proxy volume differs.
    void PrepareCommon(const ObjectLightingRequest& request, const ReflectionProbeArrays* probes,
                       const ReflectionProbeBlend& defaultBlend, ObjectLighting& out) const;
    // Sends a changed probe blend and, with proxy volumes, the volume.
    void SendBlendAndVolume(const ObjectLighting& object, const ProbeVolumeData* volumes, int volumeCount);

    const LightingContext* m_LightingContext;
    const bool m_ProxyVolumes;
    RenderNodeBatcher& m_Batcher;
    ShaderPassContext& m_PassContext;
    ObjectDrawValueSender m_DrawValues;
    ProbeVolumeTracker m_VolumeTracker;
    ReflectionProbeBlend m_SentBlend;
};

// What an additive light's draw changes on the device, which the loop sets
// around the draw: a local light's part of the camera as the scissor.
struct AdditiveLightScissor
{
    bool enabled = false;
    const Rectf* screenRects = nullptr;
    bool stereo = false;
};

// The lighting side of a forward draw job: prepares each object's record in
// one call and sends its values, keeping what it last sent (SH, proxy volume,
// LOD fade, lightmap scale-offset, probe blend) so that unchanged values are
// not sent again. Values go to the batch's built-ins and sheet and the pass
// context's keywords; the loop flushes, applies passes, draws and sets the
// device's state.
class ForwardJobLighting final : public JobLighting
{
public:
    // Sends the default reflection and the starting SH.
    ForwardJobLighting(const ForwardLightingInputs& inputs, RenderNodeBatcher& batcher, ShaderPassContext& passContext);

    // The request's lights and usesProbes: the loop's light block and probe
    // use of the object.
    void Prepare(const ObjectLightingRequest& request, ObjectLighting& out) const override;
    // Objects that join a batch share all of its values: nothing.
    void Send(const ObjectLighting&) override {}

    // Everything a new batch starts from: LOD fade, transform sign, lightmap
    // scale-offset, reflection probes (a changed blend only), the proxy
    // volume and the SH; then the pass's lights (base: with the main light's
    // shadow keywords for a receiver and its shadow mask; vertex lit: with
    // the lightmap matrix) and, but for additive passes, which set their
    // lights one by one, the lightmaps. Vertex-lit passes draw in world
    // space: the loop sets an identity world matrix after it
    // (IsVertexLitLightMode).
    void ApplyBatch(const ObjectLighting& object) override;

    // Additive passes draw once per pixel light beyond the main one.
    int AdditiveLightCount(const ObjectLighting& object) const;
    // One additive light's values, its shadow mask and (for a shadowed spot
    // or point light of a receiver) its map; a local light hands the loop
    // its part of the camera to scissor to (SetLightScissorRect with the
    // camera rectangle, DisableScissor after the draw).
    AdditiveLightScissor ApplyAdditiveLight(const ObjectLighting& object, int index);
    // Puts back what the last additive light changed: the main light's
    // shadow values and the sheet's light texture.
    void RestoreAdditiveLight();

private:
    void ApplySH(const ObjectLighting& object);
    void ApplyBaseLights(const ObjectLighting& object);
    void ApplyVertexLights(const ObjectLighting& object);

    const ForwardLightingInputs& m_In;
    LightProbeTracker m_SHTracker;
    LightmapTracker m_LightmapTracker;
    LightPassState m_LightState;
    LightingStateTarget m_MaskTarget;
    ShaderPropertySheet m_SavedLightTexture;
    // The additive light being drawn.
    bool m_AddShadow = false;
    bool m_AddRestoreTexture = false;
};

// Vertex-lit passes, whose lights the loop draws in world space.
bool IsVertexLitLightMode(int lightMode);

// What a deferred loop's object draws (the G-buffer, the light pre-pass's
// base and final passes) read of lighting for all their objects.
struct DeferredLightingInputs
{
    const LightingContext* lighting = nullptr;
    // Null: the objects take no reflection probes here (with blackProbes
    // both probe slots hold the black cube, the G-buffer's reflections
    // coming later in their own pass).
    const ReflectionProbeSnapshot* probes = nullptr;
    bool blackProbes = false;
    // Null: no lightmap keywords and textures are set.
    const LightmapTable* lightmaps = nullptr;
    // Whether objects send their lightmap scale-offset and SH (the pre-pass
    // base pass writes normals alone and sends neither).
    bool lightmapScaleOffsetAndSH = true;
    // The lightmaps' decode values, sent first unless the loop has set them
    // (the final pass).
    bool sendLightmapDecode = true;
    Vector4f lightmapDecode = Vector4f(1, 1, 0, 0);
    Vector4f dynamicLightmapDecode = Vector4f(1, 1, 0, 0);
    // Probe occlusion starts unoccluded and, with shadow-mask mode 1, follows
    // each probe-lit object's probes (not in the final pass).
    bool probeOcclusion = true;
    // Sets "SHADOWS_SHADOWMASK" and "dazaz_ShadowMask" by shadowMaskMode for
    // each new batch.
    bool setShadowMask = false;
    int shadowMaskMode = 0;
    // Whether objects sample light-probe proxy volumes, and the volumes'
    // records by index.
    bool proxyVolumes = false;
    const ProbeVolumeData* proxyVolumeRecords = nullptr;
    int proxyVolumeCount = 0;
};

// The lighting side of a deferred loop's object draw, as ForwardJobLighting
// is the forward loop's: prepares each object's record, sends its values
// every object (only what changed reaches the batch) and what a new batch
// starts from.
class DeferredJobLighting final : public JobLighting
{
public:
    // Sends the decode values, the starting SH and probe occlusion and the
    // default (or black) reflection.
    DeferredJobLighting(const DeferredLightingInputs& inputs, RenderNodeBatcher& batcher,
                        ShaderPassContext& passContext);

    void Prepare(const ObjectLightingRequest& request, ObjectLighting& out) const override;
    // The object's values: lightmap scale-offset, LOD fade, SH (probes or
    // ambient), probe occlusion, a changed probe blend and the proxy volume.
    void Send(const ObjectLighting& object) override;
    // What a new batch starts from: the LOD fade keyword, the transform
    // sign, the lightmaps and the shadow mask.
    void ApplyBatch(const ObjectLighting& object) override;

private:
    const DeferredLightingInputs& m_In;
    ReflectionProbeArrays m_ProbeArrays;
    LightProbeTracker m_SHTracker;
    ProbeOcclusionTracker m_OcclusionTracker;
    LightmapTracker m_LightmapTracker;
};
