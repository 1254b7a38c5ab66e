/*
 * Turns per-object and per-light lighting choices into shader keywords, built-in texture slots and
 * sub-shader picks for the draw code. A scene's lightmap snapshot is first flattened into a table
 * of texture ids, which the lightmap and shadow-mask functions then index with the two 16-bit
 * lightmap indices of a node. Their results go into the caller's LightingStateTarget, so a keyword
 * or slot that a call does not touch keeps its value from the previous batch. The remaining
 * functions answer questions about shadows, passes and replacement shaders from their arguments
 * and the device caps, and store nothing.
 */
#include "Runtime/Lighting/RendererLightingState.h"

#include <algorithm>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace RendererLightingStateDetail
{
// The values are indices into the keyword set, so they must agree with the keyword registry.
// ClearShadowKeywords walks from kShadowsDepth to kShadowsSingleCascade as one range, so those six
// have to stay contiguous.
enum
{
    kShadowsDepth = 5,
    kShadowsScreen = 6,
    kShadowsCube = 7,
    kShadowsSoft = 8,
    kShadowsSplitSpheres = 9,
    kShadowsSingleCascade = 10,
    kLightmapOn = 11,
    kDirLightmapCombined = 12,
    kDynamicLightmapOn = 13,
    kLightmapShadowMixing = 14,
    kShadowsShadowMask = 15
};
const int kDimension2D = 2;
// Both 0xFFFE and 0xFFFF mean that a node has no lightmap; the indices 0 to 65533 refer to table
// entries.
const UInt16 kFirstNoLightmap = 0xFFFE;

void SetKeyword(ShaderKeywordSet& keywords, int keyword, bool on)
{
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}

// A name that is not a built-in texture is skipped without a message. The slot's own
// renderTargetValue is passed back in, so binding a texture here leaves that value unchanged.
void SetSlot(BuiltinShaderParamValues& builtins, const char* name, SInt32 textureID)
{
    int index = -1;
    if (!FindBuiltinTexture(name, index))
        return;
    BuiltinShaderParamValues::TexEnv& slot = builtins.textures[index];
    SetBuiltinTexture(slot, textureID, kDimension2D, slot.renderTargetValue, name);
}

// An index past the end of the table yields an entry of zero ids instead of a read out of bounds.
// With three entries, index 2 gives the last one and index 3 gives zeros.
LightmapTable::StaticEntry StaticEntryAt(const LightmapTable& table, UInt16 index)
{
    return index < table.staticCount ? table.staticEntries[index] : LightmapTable::StaticEntry();
}

SInt32 WhiteTextureID()
{
    Texture2D* white = GetWhiteTexture();
    return white != nullptr ? SInt32(white->GetTextureID().m_ID) : 0;
}
} // namespace RendererLightingStateDetail

void SetBuiltinTexture(BuiltinShaderParamValues::TexEnv& slot, SInt32 textureID, int dimension, SInt32 extra,
                       const char* propertyName)
{
    slot.textureID = textureID;
    slot.dimension = dimension;
    // Clearing a slot with id 0 and dimension 0 is not reported, and a slot declared with
    // dimension 1 takes any dimension without a message.
    if ((textureID != 0 || dimension != 0) && slot.declaredDimension != 1 && slot.declaredDimension != dimension)
        ErrorString(FormatString("Error assigning %s texture to %s texture property '%s': Dimensions must match",
                                 GetTextureDimensionName(dimension), GetTextureDimensionName(slot.declaredDimension),
                                 propertyName)
                        .c_str());
    slot.renderTargetValue = extra;
}

void SetupLightmaps(const LightmapTable& table, UInt16 s, UInt16 d, LightingStateTarget& target)
{
    using namespace RendererLightingStateDetail;
    ShaderKeywordSet& keywords = target.context->keywords;
    // One usable index is enough: s = 0xFFFF with d = 3 still counts as lightmapped, while 0xFFFF
    // with 0xFFFE does not.
    const bool anyLightmap = !(s >= kFirstNoLightmap && d >= kFirstNoLightmap);
    SetKeyword(keywords, kDirLightmapCombined,
               anyLightmap && table.lightmapsMode != 2 && table.dynamicDirectionality == 1);
    SetKeyword(keywords, kLightmapOn, s < kFirstNoLightmap);
    // Without a static lightmap the two slots keep their earlier textures; the keyword cleared
    // above is what selects the variant without a lightmap.
    if (s < kFirstNoLightmap)
    {
        const LightmapTable::StaticEntry entry = StaticEntryAt(table, s);
        SetSlot(*target.builtins, "dazaz_Lightmap", entry.lightmap);
        SetSlot(*target.builtins, "dazaz_LightmapInd", entry.directional);
    }
    SetKeyword(keywords, kDynamicLightmapOn, d < kFirstNoLightmap);
    if (d < kFirstNoLightmap)
    {
        const LightmapTable::DynamicEntry entry =
            d < table.dynamicCount ? table.dynamicEntries[d] : LightmapTable::DynamicEntry();
        SetSlot(*target.builtins, "dazaz_DynamicLightmap", entry.lightmap);
        // For non-directional dynamic maps this slot is left as it was.
        if (table.dynamicDirectionality != 0)
            SetSlot(*target.builtins, "dazaz_DynamicDirectionality", entry.directionality);
    }
}

void SetLightmapDecodeValues(const Vector4f& staticHDR, const Vector4f& dynamicHDR, ShaderPassContext& context)
{
    static const FastPropertyName kLightmapHDR("dazaz_Lightmap_HDR");
    static const FastPropertyName kDynamicLightmapHDR("dazaz_DynamicLightmap_HDR");
    // A pass context may come without a property sheet, and then there is nowhere to put the
    // decode values.
    if (context.properties == nullptr)
        return;
    context.properties->SetVector(kLightmapHDR, staticHDR);
    context.properties->SetVector(kDynamicLightmapHDR, dynamicHDR);
}

void SetupLightShadowMask(bool useShadowMaskMixing, const SharedLightData& light, const LightmapTable& table, UInt16 s,
                          UInt16 d, LightingStateTarget& target)
{
    using namespace RendererLightingStateDetail;
    (void)d;
    const bool shadowMaskLight = (light.GetLightmappingMask() & 8) != 0;
    // Stays -1 when the built-in vector is not found, which the range test below relies on to skip
    // the write.
    int selector = -1;
    FindBuiltinVector("dazaz_OcclusionMaskSelector", selector);
    const int channel = light.occlusionMaskChannel;
    // The selector is a one-hot vector. Channel 2 gives (0, 0, 1, 0) for a shadow-mask light, and
    // any other light with a valid channel gets (1, 0, 0, 0). A channel outside 0 to 3 leaves the
    // vector untouched.
    if (channel >= 0 && channel < 4 && selector >= 0)
    {
        float* v = target.builtins->vectors[selector];
        v[0] = v[1] = v[2] = v[3] = 0.0f;
        v[channel] = 1.0f;
        if (!shadowMaskLight)
            v[0] = 1.0f, v[1] = v[2] = v[3] = 0.0f;
    }
    ShaderKeywordSet& keywords = target.context->keywords;
    // White is the fallback for a light without a shadow mask, for a node without a static
    // lightmap and for an entry whose mask id is 0.
    SInt32 texture = WhiteTextureID();
    if (shadowMaskLight)
    {
        keywords.Enable(kShadowsShadowMask);
        SetKeyword(keywords, kLightmapShadowMixing, useShadowMaskMixing);
        const SInt32 mask = s < kFirstNoLightmap ? StaticEntryAt(table, s).shadowMask : 0;
        if (mask != 0)
            texture = mask;
    }
    else
    {
        keywords.Disable(kShadowsShadowMask);
        // Here the mixing keyword follows the light's bake type, and useShadowMaskMixing has no
        // effect.
        SetKeyword(keywords, kLightmapShadowMixing, light.GetLightBakeType() != 0);
    }
    SetSlot(*target.builtins, "dazaz_ShadowMask", texture);
}

void SetShadowMaskTexture(int shadowMaskMode, const LightmapTable* table, UInt16 s, LightingStateTarget& target)
{
    using namespace RendererLightingStateDetail;
    SInt32 texture = WhiteTextureID();
    if (shadowMaskMode == 1)
    {
        target.context->keywords.Enable(kShadowsShadowMask);
        // The table may be null in this function, in which case white is bound even with the
        // keyword on.
        const SInt32 mask = table != nullptr && s < kFirstNoLightmap ? StaticEntryAt(*table, s).shadowMask : 0;
        if (mask != 0)
            texture = mask;
    }
    else
        target.context->keywords.Disable(kShadowsShadowMask);
    SetSlot(*target.builtins, "dazaz_ShadowMask", texture);
}

void LightmapTableEntries::Fill(const SharedLightmapSettingsData& data)
{
    // Clearing first lets the same object be filled again for another snapshot.
    staticEntries.clear();
    dynamicEntries.clear();
    for (const LightmapTextureIDs& ids : data.m_LightmapTextures)
        staticEntries.push_back(LightmapTable::StaticEntry{ids.color, ids.directional, ids.shadowMask});
    for (const LightmapTextureIDs& ids : data.m_RealtimeLightmapTextures)
        dynamicEntries.push_back(LightmapTable::DynamicEntry{ids.color, ids.directional, ids.shadowMask});
    table.lightmapsMode = data.m_LightmapsMode;
    // The settings store one directional mode for baked and realtime maps
    // alike; it is what makes the dynamic maps directional.
    table.dynamicDirectionality = data.m_LightmapsMode == SharedLightmapSettingsData::kDirectional ? 1 : 0;
    // The pointers are taken after the last push_back, because growing an array can move its
    // storage. Adding entries later would need these four fields set again.
    table.staticEntries = staticEntries.data();
    table.staticCount = int(staticEntries.size());
    table.dynamicEntries = dynamicEntries.data();
    table.dynamicCount = int(dynamicEntries.size());
}

bool NodeUsesLightProbes(const RenderNode& node, bool probesPresent, bool suppliedProbes)
{
    using namespace RendererLightingStateDetail;
    // A static or a dynamic lightmap alone rules probes out, so indices {0xFFFF, 3} return false
    // whatever the probe flags say.
    if (node.lightmapIndex[0] < kFirstNoLightmap || node.lightmapIndex[1] < kFirstNoLightmap)
        return false;
    return (node.GetLightProbeUsage() != 0 && probesPresent) ||
           ((node.rendererFlags & RenderNode::kProbesSuppliedBit) != 0 && suppliedProbes);
}

// Soft shadows need shadowType 2 as well as softAllowed, and split spheres need a directional
// light that casts shadows. kShadowsSingleCascade is not touched here.
void SetShadowKeywords(ShaderKeywordSet& keywords, int lightType, int shadowType, int shadowProjection,
                       bool screenSpace, bool softAllowed)
{
    using namespace RendererLightingStateDetail;
    SetKeyword(keywords, kShadowsSoft, shadowType == 2 && softAllowed);
    SetKeyword(keywords, kShadowsSplitSpheres,
               shadowProjection == 1 && shadowType != 0 && lightType == kLightDirectional);
    // Screen space wins over the light type: a point light with screenSpace set gets the screen
    // keyword, without it the cube keyword, and other lights get depth. The loop then switches the
    // two losers off, so exactly one of the three is on.
    const int chosen = screenSpace ? kShadowsScreen : lightType == kLightPoint ? kShadowsCube : kShadowsDepth;
    for (int keyword : {kShadowsScreen, kShadowsCube, kShadowsDepth})
        SetKeyword(keywords, keyword, keyword == chosen);
}

void ClearShadowKeywords(ShaderKeywordSet& keywords)
{
    using namespace RendererLightingStateDetail;
    for (int keyword = kShadowsDepth; keyword <= kShadowsSingleCascade; ++keyword)
        keywords.Disable(keyword);
}

bool AreShadowsSupported()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.supportsNativeShadowMap != 0 && caps.supportsShadowComparisonSampler != 0 &&
           caps.supportsNativeDepthTexture != 0;
}

// With requireDistance false a shadow distance of 0 still counts as enabled, but the device caps
// and the quality setting must allow shadows either way.
bool AreShadowsEnabled(const LightingQualityValues& quality, bool requireDistance)
{
    return AreShadowsSupported() && quality.shadows != 0 && (quality.shadowDistance > 0.0f || !requireDistance);
}

bool AreSoftShadowsEnabled(int shadowsSetting, float shadowDistance)
{
    // No capability of this device family disallows soft shadows.
    return shadowsSetting > 1 && shadowDistance > 0.0f;
}

bool IsPassAllowedByQuality(const LightingQualityValues& quality, int passIndex, const Material& material)
{
    // Soft vegetation lets every pass through, so the shader is looked at only when the quality
    // level turns it off. Whatever cannot be resolved below, such as a missing shader or a pass
    // index out of range, is allowed too.
    if (quality.softVegetation)
        return true;
    const Shader* shader = material.GetShader();
    const ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return true;
    const ShaderForm::SubShader& sub = runtime->GetActiveSubShader();
    if (passIndex < 0 || passIndex >= int(sub.m_Passes.size()))
        return true;
    // Bit 0 of the pass flags marks a pass that is dropped without soft vegetation.
    return (sub.m_Passes[passIndex]->m_PassFlags & 1) == 0;
}

// Returns a sub-shader index, or -1 when the object has no match in the replacement shader.
int GetReplacementSubShaderIndex(const Shader* shader, const Shader* replacement, SInt32 replacementTag,
                                 const std::pair<SInt32, SInt32>* tagOverrides, int overrideCount)
{
    const ShaderForm::RuntimeShader* own = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (replacement == nullptr)
        return own != nullptr ? own->m_ActiveSubShader : 0;
    // Without a tag to match on, the replacement's first sub-shader serves every object.
    if (replacementTag <= 0)
        return 0;
    SInt32 value = -1;
    const std::pair<SInt32, SInt32>* end = tagOverrides + overrideCount;
    // The binary search needs tagOverrides sorted by tag name; in an unsorted list an existing
    // entry can be missed.
    const std::pair<SInt32, SInt32>* found =
        std::lower_bound(tagOverrides, end, replacementTag,
                         [](const std::pair<SInt32, SInt32>& entry, SInt32 tag) { return entry.first < tag; });
    // An override hides the shader's own tag, even when its value is negative, which ends in -1
    // below.
    if (found != end && found->first == replacementTag)
        value = found->second;
    else if (own != nullptr && own->GetSubShaderCount() > 0)
    {
        const auto& tags = own->GetActiveSubShader().m_Tags;
        const auto it = tags.find(replacementTag);
        if (it != tags.end())
            value = it->second;
    }
    if (value < 0)
        return -1;
    const ShaderForm::RuntimeShader* other = replacement->GetRuntimeShader();
    if (other == nullptr)
        return -1;
    // The first match wins. If sub-shaders 1 and 3 both carry the value, 1 is returned.
    for (int i = 0; i < other->GetSubShaderCount(); ++i)
    {
        const auto& tags = other->GetSubShader(i).m_Tags;
        const auto it = tags.find(replacementTag);
        if (it != tags.end() && it->second == value)
            return i;
    }
    return -1;
}
