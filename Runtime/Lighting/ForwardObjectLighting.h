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
    bool mainLightShadows = false;
    bool screenSpaceShadows = false;
    int shadowLightType = 0;
    int shadowType = 0;
    int shadowProjection = 0;
    bool softShadows = false;
    bool singleCascade = true;
    const ForwardShadowReceivers* shadowMaps = nullptr;
    // Receivers sample the maps only within the shadow distance of the
    // cull's shadow data (everywhere without it).
    bool haveShadowMaps = false;
    const ShadowCullData* shadowCullData = nullptr;
};

// What one object's draw needs of lighting for one pass: its lights, whether
// it receives shadows and samples probes, its LOD fade and transform sign,
// its reflection probe blend and whether that or its proxy volume differs
// from what was last sent (then it never shares the open batch).
struct ForwardObjectLighting
{
    const RenderNode* node = nullptr;
    const ObjectLightAssignment* lights = nullptr;
    int lightMode = kPassLightAlways;
    bool receives = false;
    bool usesProbes = false;
    // -1, 0 or 1, as the LOD fade keyword takes it.
    int lodFade = 0;
    bool negativeScale = false;
    ReflectionProbeBlend blend;
    bool blendChanged = false;
    bool volumeChanged = false;
};

// The lighting side of a forward draw job: prepares each object's record in
// one call and sends it, keeping what it last sent (SH, proxy volume, LOD
// fade, lightmap scale-offset, probe blend) so that unchanged values are not
// sent again.
class ForwardJobLighting
{
public:
    // Sends the default reflection and the starting SH.
    ForwardJobLighting(const ForwardLightingInputs& inputs, RenderNodeBatcher& batcher, ShaderPassContext& passContext,
                       GfxDevice& device);

    // lights and usesProbes: the loop's light block and probe use of the
    // object.
    void Prepare(int lightMode, const RenderNode& node, const ObjectLightAssignment* lights, bool usesProbes,
                 ForwardObjectLighting& out) const;

    // Everything a new batch starts from: LOD fade, transform sign, lightmap
    // scale-offset, reflection probes (a changed blend only), the proxy
    // volume and the SH; then the pass's lights (base: with the main light's
    // shadow keywords for a receiver and its shadow mask; vertex lit: with
    // the lightmap and world matrices) and, but for additive passes, which
    // set their lights one by one, the lightmaps.
    void Apply(const ForwardObjectLighting& object);

    // Additive passes draw once per pixel light beyond the main one.
    int AdditiveLightCount(const ForwardObjectLighting& object) const;
    // One additive light's values, its shadow mask and (for a shadowed spot
    // or point light of a receiver) its map; local lights scissor to their
    // part of the camera.
    void ApplyAdditiveLight(const ForwardObjectLighting& object, int index);
    // Puts back what the last additive light changed: the scissor, the main
    // light's shadow values and the sheet's light texture.
    void RestoreAdditiveLight();

private:
    void ApplySH(const ForwardObjectLighting& object);
    void ApplyBaseLights(const ForwardObjectLighting& object);
    void ApplyVertexLights(const ForwardObjectLighting& object);

    const ForwardLightingInputs& m_In;
    RenderNodeBatcher& m_Batcher;
    ShaderPassContext& m_PassContext;
    GfxDevice& m_Device;
    LightProbeTracker m_SHTracker;
    ProbeVolumeTracker m_VolumeTracker;
    LODFadeTracker m_LODTracker;
    LightmapTracker m_LightmapTracker;
    ReflectionProbeBlend m_SentBlend;
    LightPassState m_LightState;
    LightingStateTarget m_MaskTarget;
    ShaderPropertySheet m_SavedLightTexture;
    // The additive light being drawn.
    bool m_AddShadow = false;
    bool m_AddLocal = false;
    bool m_AddRestoreTexture = false;
};
