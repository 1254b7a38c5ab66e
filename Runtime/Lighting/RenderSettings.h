#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/SphericalHarmonicsL2.h"

class DazazScene;
class Light;

inline constexpr char kMaterialReferenceTypeName[] = "PPtr<Material>";
inline constexpr char kCubemapReferenceTypeName[] = "PPtr<Cubemap>";
inline constexpr char kLightReferenceTypeName[] = "PPtr<Light>";

// The look of a scene's environment: fog, ambient lighting, halo and flare
// strengths, the default spot cookie and halo texture, the default
// reflection and the sun. Every scene file holds one; the active scene's sits
// in manager slot 26.
class RenderSettings : public LevelGameManager
{
    REGISTER_CLASS(RenderSettings, LevelGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 8;
    enum AmbientMode
    {
        kAmbientSkybox = 0,
        kAmbientTrilight = 1,
        kAmbientFlat = 3,
        kAmbientCustom = 4
    };

    RenderSettings(MemoryLabel label, ObjectCreationMode mode);
    ~RenderSettings() override;

    static void InitializeClass();
    static void PostInitializeClass();
    static void CleanupClass();

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;

    // Everything the settings feed into the global shader state.
    void ApplyRenderSettings();
    static void OnActiveSceneChanged(DazazScene* oldScene, DazazScene* newScene);
    void UpdateFinalAmbientProbe();
    void ApplyFog();
    void ApplyHaloTexture();
    void UpdateIndirectSpecularColor();
    // 0 halos and flares, 1 halos, 2 flares.
    void UpdateAllLightHalosAndFlares(int mode);
    void ApplyDefaultReflection();
    // The ambient built-ins the render loops need before drawing.
    void SetupAmbient() const;
    ColorRGBA GetLightModelAmbient() const;

    Light* GetSun() const;
    InstanceID GetDefaultSpotCookie() const { return m_SpotCookie.instanceID; }
    const ColorRGBA& GetAmbientSkyColor() const { return m_AmbientSkyColor; }
    const SphericalHarmonicsL2& GetFinalAmbientProbe() const { return m_FinalAmbientProbe; }
    const SphericalHarmonicsL2& GetAmbientProbe() const { return m_AmbientProbe; }
    const ColorRGBA& GetIndirectSpecularColor() const { return m_IndirectSpecularColor; }
    float GetHaloStrength() const { return m_HaloStrength; }
    float GetFlareStrength() const { return m_FlareStrength; }
    float GetFlareFadeSpeed() const { return m_FlareFadeSpeed; }
    bool GetUseFog() const { return m_Fog; }

    void SetUseFog(bool fog);
    void SetFogMode(int mode);
    void SetFogColor(const ColorRGBA& color);
    void SetFogDensity(float density);
    void SetLinearFogStart(float start);
    void SetLinearFogEnd(float end);
    void SetAmbientSkyColor(const ColorRGBA& color);
    void SetAmbientEquatorColor(const ColorRGBA& color);
    void SetAmbientGroundColor(const ColorRGBA& color);
    void SetAmbientMode(int mode);
    void SetAmbientIntensity(float intensity);
    void SetAmbientProbe(const SphericalHarmonicsL2& probe);
    void SetSubtractiveShadowColor(const ColorRGBA& color);
    void SetReflectionIntensity(float intensity);
    void SetReflectionBounces(int bounces);
    int GetReflectionBounces() const { return m_ReflectionBounces; }
    void SetDefaultReflectionMode(int mode);
    void SetDefaultReflectionResolution(int resolution);
    void SetCustomReflection(InstanceID cubemap);
    InstanceID GetCustomReflection() const { return m_CustomReflection.instanceID; }
    void SetHaloStrength(float strength);
    void SetFlareStrength(float strength);
    void SetFlareFadeSpeed(float speed);
    void SetSkyboxMaterial(InstanceID material);
    void SetSun(InstanceID light);
    // Recomputes the ambient probe from the skybox, or the final probe.
    void UpdateEnvironment();

    ColorRGBA m_AmbientSkyColor;
    ColorRGBA m_AmbientEquatorColor;
    ColorRGBA m_AmbientGroundColor;
    SphericalHarmonicsL2 m_AmbientProbe;
    float m_AmbientIntensity = 1.0f;
    SInt32 m_AmbientMode = 0;
    ColorRGBA m_SubtractiveShadowColor;
    SphericalHarmonicsL2 m_FinalAmbientProbe;
    float m_HaloStrength = 0.5f;
    float m_FlareStrength = 1.0f;
    float m_FlareFadeSpeed = 3.0f;
    bool m_Fog = false;
    SInt32 m_FogMode = 3;
    ColorRGBA m_FogColor;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    Texture2DReference m_SpotCookie;
    Texture2DReference m_HaloTexture;
    ForeignObjectReference<kMaterialReferenceTypeName> m_SkyboxMaterial;
    float m_ReflectionIntensity = 1.0f;
    SInt32 m_DefaultReflectionMode = 0;
    SInt32 m_DefaultReflectionResolution = 128;
    SInt32 m_ReflectionBounces = 1;
    ForeignObjectReference<kCubemapReferenceTypeName> m_CustomReflection;
    ForeignObjectReference<kCubemapReferenceTypeName> m_GeneratedSkyboxReflection;
    ForeignObjectReference<kLightReferenceTypeName> m_Sun;
    ColorRGBA m_IndirectSpecularColor;
};

// The active scene's settings (manager slot 26), or null.
RenderSettings* GetRenderSettings();

// 1 - exp(-(density * distance)^2).
float ComputeExpSquaredFogFactor(float density, float distance);

// The nearer power of two (a tie goes up), then clamped to 16..2048.
int ClosestReflectionResolution(int resolution);

// Managers created and destroyed with the render settings class that are
// built elsewhere (reflection probes, light-probe proxy volumes, custom
// render textures) and the skybox-probe computation: each entry may stay
// null, and its step is skipped.
struct RenderSettingsHooks
{
    void (*createManagers)() = nullptr;
    void (*destroyManagers)() = nullptr;
    // Hands the default reflection cubemap and intensity to the reflection
    // probes and refreshes their sample data.
    void (*setDefaultReflection)(InstanceID cubemap, float intensity) = nullptr;
    bool (*renderSkyboxAmbientProbe)(InstanceID skyboxMaterial, SphericalHarmonicsL2& probe) = nullptr;
};
RenderSettingsHooks& GetRenderSettingsHooks();
