#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/math/Vector3f.h"

class Shader;
class Material;

// The shader that serves one built-in rendering feature; mode 0 switches the
// feature off. Stored as "m_Mode" then "m_Shader".
struct BuiltinShaderSettings
{
    PPtr<Shader> m_Shader;
    SInt32 m_Mode = 1;

    static const char* GetTypeString() { return "BuiltinShaderSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// Rendering settings of one graphics tier.
struct TierGraphicsSettings
{
    SInt32 renderingPath = 0;
    SInt32 hdrMode = 0;
    SInt32 realtimeGICPUUsage = 0;
    bool useCascadedShadowMaps = false;
    bool enableLPPV = false;
    bool useHDR = false;

    static const char* GetTypeString() { return "TierGraphicsSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

inline constexpr char kShaderVariantCollectionReferenceTypeName[] = "PPtr<ShaderVariantCollection>";
inline constexpr char kMonoBehaviourReferenceTypeName[] = "PPtr<MonoBehaviour>";
typedef ForeignObjectReference<kShaderVariantCollectionReferenceTypeName> ShaderVariantCollectionReference;
typedef ForeignObjectReference<kMonoBehaviourReferenceTypeName> MonoBehaviourReference;

// The project's rendering configuration (manager slot 6): the shaders of the
// built-in rendering features, shaders always present, collections to warm
// up, the default sprite material, the render pipeline asset, transparency
// sorting and one block of settings per graphics tier.
class GraphicsSettings : public GlobalGameManager
{
    REGISTER_CLASS(GraphicsSettings, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 12;
    // Numbers of the built-in shader settings.
    enum BuiltinShaderType
    {
        kDeferredShading = 0,
        kDeferredReflections = 1,
        kLegacyDeferredLighting = 2,
        kScreenSpaceShadows = 3,
        kDepthNormals = 4,
        kMotionVectors = 5,
        kLightHalo = 6,
        kLensFlare = 7
    };
    enum
    {
        kTierCount = 3
    };

    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode);
    ~GraphicsSettings() override;

    void Reset() override;

    // Any number outside 0-7 gives the deferred shading setting.
    const BuiltinShaderSettings& GetBuiltinShaderSetting(int type) const;
    BuiltinShaderSettings& GetBuiltinShaderSetting(int type);

    // 0 when ignore is set.
    InstanceID GetSpritesDefaultMaterial(bool ignore) const;
    InstanceID GetCustomRenderPipeline() const { return m_CustomRenderPipeline.instanceID; }
    const TierGraphicsSettings& GetTierSettings(int tier) const;
    TierGraphicsSettings& GetTierSettings(int tier);

    // Keeps a render path's own material in step with the shader a built-in
    // setting names: made on first use (hide flags 61), re-targeted when the
    // setting names another shader. A missing shader leaves the slot alone; a
    // shader with fewer passes than the path needs is reported at every call
    // and leaves the slot alone too.
    static void EnsureBuiltinMaterial(const BuiltinShaderSettings& setting, Material*& material, int minimumPasses);
    // The same for a material a render path keeps across frames: kept by id,
    // so that it goes with the object world and a world that deleted it gets
    // a new one, never the deleted object.
    static Material* EnsureBuiltinMaterial(const BuiltinShaderSettings& setting, InstanceID& kept, int minimumPasses);

    // Resolves each preloaded collection in order; a resolved one would be
    // warmed up, but no collection asset class is loadable in this build.
    void WarmUpPreloadedShaders();
    // Lets every live light recompute its derived data.
    static void RefreshAllLights();
    // What RefreshAllLights calls; the lights module installs it (null: no
    // lights).
    static void SetRefreshAllLightsFunction(void (*function)());

    BuiltinShaderSettings m_Deferred;
    BuiltinShaderSettings m_DeferredReflections;
    BuiltinShaderSettings m_ScreenSpaceShadows;
    BuiltinShaderSettings m_LegacyDeferred;
    BuiltinShaderSettings m_MotionVectors;
    BuiltinShaderSettings m_DepthNormals;
    BuiltinShaderSettings m_LightHalo;
    BuiltinShaderSettings m_LensFlare;
    dynamic_array<PPtr<Shader>> m_AlwaysIncludedShaders;
    dynamic_array<ShaderVariantCollectionReference> m_PreloadedShaders;
    PPtr<Material> m_SpritesDefaultMaterial;
    MonoBehaviourReference m_CustomRenderPipeline;
    TierGraphicsSettings m_TierSettings_Tier1;
    TierGraphicsSettings m_TierSettings_Tier2;
    TierGraphicsSettings m_TierSettings_Tier3;
    SInt32 m_TransparencySortMode = 0;
    Vector3f m_TransparencySortAxis = Vector3f(0, 0, 1);
    bool m_LightsUseLinearIntensity = false;
    bool m_LightsUseColorTemperature = false;

private:
    void SetLightFlag(bool& flag, bool value);
};

// The loaded manager; null before the global managers are loaded.
GraphicsSettings* GetGraphicsSettings();
// The block of the device's active tier; a reset block when no settings
// are loaded.
const TierGraphicsSettings& GetActiveTierSettings();
