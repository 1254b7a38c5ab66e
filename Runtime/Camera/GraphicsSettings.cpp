/*
 * Keeps the project's rendering settings and serves them by number: built-in shader settings by
 * feature type, tier blocks by tier index. Values start from the member defaults or Reset and are
 * then overwritten when Transfer reads stored data. The two light flags are the exception to plain
 * assignment on reading: they pass through SetLightFlag, which calls an installed function so that
 * lights follow a change. That function pointer is shared by the whole process, not held per
 * settings object.
 */
#include "Runtime/Camera/GraphicsSettings.h"

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(GraphicsSettings, 30, 0);

namespace GraphicsSettings_cpp
{
void (*gRefreshAllLights)() = nullptr;
} // namespace GraphicsSettings_cpp

// The stream follows the order of these calls, so the mode comes first although the struct
// declares the shader first.
template <class TransferFunction> void BuiltinShaderSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Mode, "m_Mode");
    transfer.Transfer(m_Shader, "m_Shader");
}

template <class TransferFunction> void TierGraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(renderingPath, "renderingPath");
    transfer.Transfer(hdrMode, "hdrMode");
    transfer.Transfer(realtimeGICPUUsage, "realtimeGICPUUsage");
    transfer.Transfer(useCascadedShadowMaps, "useCascadedShadowMaps");
    transfer.Transfer(enableLPPV, "enableLPPV");
    transfer.Transfer(useHDR, "useHDR");
    // Three integers and three one-byte flags make 15 bytes, so the stream is padded before the
    // next tier block starts.
    transfer.Align();
}

GraphicsSettings::GraphicsSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AlwaysIncludedShaders(kMemRenderer), m_PreloadedShaders(kMemRenderer)
{
}

GraphicsSettings::~GraphicsSettings() {}

void GraphicsSettings::Reset()
{
    Super::Reset();
    // Relies on the enum running from 0 to 7 without gaps. A type added after kLensFlare needs a
    // new loop bound here and its own case in GetBuiltinShaderSetting, or it would share
    // m_Deferred. The loop sets the mode and leaves the shader reference alone.
    for (int type = kDeferredShading; type <= kLensFlare; ++type)
        GetBuiltinShaderSetting(type).m_Mode = 1;
    m_PreloadedShaders.clear();
    m_TierSettings_Tier1 = TierGraphicsSettings();
    m_TierSettings_Tier2 = TierGraphicsSettings();
    m_TierSettings_Tier3 = TierGraphicsSettings();
    m_TransparencySortMode = 0;
    m_TransparencySortAxis = Vector3f(0, 0, 1);
    // Both flags are assigned directly, so this step does not call RefreshAllLights.
    m_LightsUseLinearIntensity = false;
    m_LightsUseColorTemperature = false;
}

BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSetting(int type)
{
    switch (type)
    {
    case kDeferredReflections:
        return m_DeferredReflections;
    case kLegacyDeferredLighting:
        return m_LegacyDeferred;
    case kScreenSpaceShadows:
        return m_ScreenSpaceShadows;
    case kDepthNormals:
        return m_DepthNormals;
    case kMotionVectors:
        return m_MotionVectors;
    case kLightHalo:
        return m_LightHalo;
    case kLensFlare:
        return m_LensFlare;
    default:
        return m_Deferred;
    }
}

const BuiltinShaderSettings& GraphicsSettings::GetBuiltinShaderSetting(int type) const
{
    // The non-const overload only picks a member and writes nothing, so both versions can share
    // one switch.
    return const_cast<GraphicsSettings*>(this)->GetBuiltinShaderSetting(type);
}

InstanceID GraphicsSettings::GetSpritesDefaultMaterial(bool ignore) const
{
    return ignore ? kInstanceIDNone : m_SpritesDefaultMaterial.GetInstanceID();
}

TierGraphicsSettings& GraphicsSettings::GetTierSettings(int tier)
{
    // The index counts from 0 while the member names count from 1: tier 1 gives
    // m_TierSettings_Tier2. Out-of-range values clamp, so -1 gives the first block and 5 the
    // third.
    return tier <= 0 ? m_TierSettings_Tier1 : tier == 1 ? m_TierSettings_Tier2 : m_TierSettings_Tier3;
}

const TierGraphicsSettings& GraphicsSettings::GetTierSettings(int tier) const
{
    return const_cast<GraphicsSettings*>(this)->GetTierSettings(tier);
}

void GraphicsSettings::WarmUpPreloadedShaders()
{
    for (const ShaderVariantCollectionReference& collection : m_PreloadedShaders)
        PPtr<Object>::Dereference(collection.instanceID);
}

void GraphicsSettings::RefreshAllLights()
{
    // The pointer is null until a function is installed, and a flag may change before then.
    if (GraphicsSettings_cpp::gRefreshAllLights != nullptr)
        GraphicsSettings_cpp::gRefreshAllLights();
}

void GraphicsSettings::SetRefreshAllLightsFunction(void (*function)())
{
    GraphicsSettings_cpp::gRefreshAllLights = function;
}

void GraphicsSettings::SetLightFlag(bool& flag, bool value)
{
    // An unchanged flag costs no refresh of the lights.
    if (flag == value)
        return;
    // Stored before the refresh, so that a callback reading the flag finds the new value.
    flag = value;
    RefreshAllLights();
}

template <class TransferFunction> void GraphicsSettings::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(kSerializedVersion);
    // Depth-normals is stored before motion vectors.
    transfer.Transfer(m_Deferred, "m_Deferred");
    transfer.Transfer(m_DeferredReflections, "m_DeferredReflections");
    transfer.Transfer(m_ScreenSpaceShadows, "m_ScreenSpaceShadows");
    transfer.Transfer(m_LegacyDeferred, "m_LegacyDeferred");
    transfer.Transfer(m_DepthNormals, "m_DepthNormals");
    transfer.Transfer(m_MotionVectors, "m_MotionVectors");
    transfer.Transfer(m_LightHalo, "m_LightHalo");
    transfer.Transfer(m_LensFlare, "m_LensFlare");
    transfer.Transfer(m_AlwaysIncludedShaders, "m_AlwaysIncludedShaders");
    transfer.Transfer(m_PreloadedShaders, "m_PreloadedShaders");
    transfer.Transfer(m_SpritesDefaultMaterial, "m_SpritesDefaultMaterial");
    transfer.Transfer(m_CustomRenderPipeline, "m_CustomRenderPipeline");
    transfer.Transfer(m_TransparencySortMode, "m_TransparencySortMode");
    transfer.Transfer(AsSerialized(m_TransparencySortAxis), "m_TransparencySortAxis", kVectorBodyMetaFlag);
    transfer.Transfer(m_TierSettings_Tier1, "m_TierSettings_Tier1");
    transfer.Transfer(m_TierSettings_Tier2, "m_TierSettings_Tier2");
    transfer.Transfer(m_TierSettings_Tier3, "m_TierSettings_Tier3");
    // Reading goes through locals because SetLightFlag must compare the new value with the one
    // still in the member.
    if constexpr (TransferFunction::kIsReading)
    {
        // A changed flag changes how every light derives its colour.
        bool linearIntensity = m_LightsUseLinearIntensity;
        transfer.Transfer(linearIntensity, "m_LightsUseLinearIntensity");
        bool colorTemperature = m_LightsUseColorTemperature;
        transfer.Transfer(colorTemperature, "m_LightsUseColorTemperature");
        // Older settings predate both flags.
        if (transfer.IsStoredVersionAtMost(10))
            linearIntensity = colorTemperature = false;
        // With a stored version of 10 both locals are false here, so lights refresh only for a
        // flag that was true. If both flags change, the refresh runs twice, and the first run
        // still finds the old colour temperature flag.
        SetLightFlag(m_LightsUseLinearIntensity, linearIntensity);
        SetLightFlag(m_LightsUseColorTemperature, colorTemperature);
    }
    else
    {
        // Names and order must match the reading branch.
        transfer.Transfer(m_LightsUseLinearIntensity, "m_LightsUseLinearIntensity");
        transfer.Transfer(m_LightsUseColorTemperature, "m_LightsUseColorTemperature");
    }
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

GraphicsSettings* GetGraphicsSettings()
{
    // The cast also gives null when the slot holds an object of another type.
    return dynamic_cast<GraphicsSettings*>(GetManagerFromTable(kGraphicsSettings));
}

const TierGraphicsSettings& GetActiveTierSettings()
{
    // Static because the function returns a reference, which must outlive the call.
    static const TierGraphicsSettings kResetTier;
    const GraphicsSettings* settings = GetGraphicsSettings();
    return settings != nullptr ? settings->GetTierSettings(GetGraphicsCaps().activeTier) : kResetTier;
}
