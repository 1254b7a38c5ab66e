#pragma once

#include <utility>

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/core/containers/dynamic_array.h"

struct ShaderPassContext;
class Material;
class SharedLightmapSettingsData;
class Shader;

// The scene's lightmaps as the draw code binds them.
struct LightmapTable
{
    struct StaticEntry
    {
        SInt32 lightmap = 0;
        SInt32 directional = 0;
        SInt32 shadowMask = 0;
    };
    struct DynamicEntry
    {
        SInt32 lightmap = 0;
        SInt32 directionality = 0;
        SInt32 third = 0;
    };
    // 2 turns the directional keyword off.
    SInt32 lightmapsMode = 0;
    // 1: the dynamic lightmaps are directional.
    SInt32 dynamicDirectionality = 0;
    const StaticEntry* staticEntries = nullptr;
    int staticCount = 0;
    const DynamicEntry* dynamicEntries = nullptr;
    int dynamicCount = 0;
};

// A lightmap snapshot's textures as a table; the table points into the
// entries, so it is neither copied nor moved.
struct LightmapTableEntries
{
    explicit LightmapTableEntries(MemoryLabel label) : staticEntries(label), dynamicEntries(label) {}
    LightmapTableEntries(const LightmapTableEntries&) = delete;
    LightmapTableEntries& operator=(const LightmapTableEntries&) = delete;
    void Fill(const SharedLightmapSettingsData& data);

    dynamic_array<LightmapTable::StaticEntry> staticEntries;
    dynamic_array<LightmapTable::DynamicEntry> dynamicEntries;
    LightmapTable table;
};

// Where lighting state goes: the pass's keywords and sheet and the device's
// built-in slots.
struct LightingStateTarget
{
    ShaderPassContext* context = nullptr;
    BuiltinShaderParamValues* builtins = nullptr;
};

// Stores id, dimension and extra in a built-in texture slot; a dimension the
// slot does not take is reported and stored all the same.
void SetBuiltinTexture(BuiltinShaderParamValues::TexEnv& slot, SInt32 textureID, int dimension, SInt32 extra,
                       const char* propertyName);
void SetupLightmaps(const LightmapTable& table, UInt16 staticIndex, UInt16 dynamicIndex, LightingStateTarget& target);
void SetLightmapDecodeValues(const Vector4f& staticHDR, const Vector4f& dynamicHDR, ShaderPassContext& context);
void SetupLightShadowMask(bool useShadowMaskMixing, const SharedLightData& light, const LightmapTable& table,
                          UInt16 staticIndex, UInt16 dynamicIndex, LightingStateTarget& target);
// The shadow mask of a new batch in the deferred loops: with shadow-mask
// mode 1 "SHADOWS_SHADOWMASK" and the object's baked shadow mask (white
// without one), otherwise the keyword off and white.
void SetShadowMaskTexture(int shadowMaskMode, const LightmapTable* table, UInt16 staticIndex,
                          LightingStateTarget& target);
// Whether a node without lightmaps is lit by probes. The render loops decide
// this from each object's own probe data as they fill it, so none asks here.
bool NodeUsesLightProbes(const RenderNode& node, bool probesPresent, bool suppliedProbes);

void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, int shadowProjection,
                       bool screenSpace, bool softAllowed);
void ClearShadowKeywords(ShaderKeywordSet& keywords);

// The quality level's values these questions read.
struct LightingQualityValues
{
    // 0 none, 1 hard only, 2 hard and soft.
    int shadows = 2;
    float shadowDistance = 150.0f;
    // The level's soft-vegetation flag, read here instead of through a getter
    // of its own: the values are taken from the level once per loop.
    bool softVegetation = true;
    // Additional pixel lights per object (render mode 0).
    int pixelLightCount = 4;
    // 1: stable fit (split spheres).
    int shadowProjection = 1;
    int shadowCascades = 4;
    // 0 low ... 3 very high; a light whose own resolution is -1 takes it.
    int shadowResolution = 2;
    bool softParticles = true;
};
bool AreShadowsSupported();
bool AreShadowsEnabled(const LightingQualityValues& quality, bool requireDistance);
bool AreSoftShadowsEnabled(int shadowsSetting, float shadowDistance);
bool IsPassAllowedByQuality(const LightingQualityValues& quality, int passIndex, const Material& material);

// tagOverrides: the object's sorted {tag name, value} pairs; shader may be null (no tags of its own).
int GetReplacementSubShaderIndex(const Shader* shader, const Shader* replacement, SInt32 replacementTag,
                                 const std::pair<SInt32, SInt32>* tagOverrides, int overrideCount);
