/*
 * Supplies camera culling and camera render settings with the current quality level, the scene's
 * skybox material and the reflection capture state. It does so by installing function pointers,
 * which a static registration object sets up and takes down. The functions look their values up on
 * every call, so a changed quality level takes effect without registering again.
 */
#include "Runtime/Lighting/LightingQuality.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/core/init/InitCleanupRegistry.h"

LightingQualityValues GetLightingQualityValues(const QualitySetting& level)
{
    LightingQualityValues out;
    out.shadows = level.shadows;
    out.shadowDistance = level.shadowDistance;
    out.softVegetation = level.softVegetation;
    out.pixelLightCount = level.pixelLightCount;
    out.shadowProjection = level.shadowProjection;
    out.shadowCascades = level.shadowCascades;
    out.shadowResolution = level.shadowResolution;
    out.softParticles = level.softParticles;
    return out;
}

LightingQualityValues GetCurrentLightingQualityValues()
{
    const QualitySettings* settings = GetQualitySettings();
    // Without settings or levels there is no current level to read, so the struct's default values
    // are returned.
    if (settings == nullptr || settings->GetLevelCount() == 0)
        return LightingQualityValues();
    return GetLightingQualityValues(settings->GetCurrent());
}

namespace LightingQuality_cpp
{
int CurrentShadows()
{
    return GetCurrentLightingQualityValues().shadows;
}
float CurrentShadowDistance()
{
    return GetCurrentLightingQualityValues().shadowDistance;
}
int CurrentShadowProjection()
{
    return GetCurrentLightingQualityValues().shadowProjection;
}
Material* SceneSkyboxMaterial()
{
    const RenderSettings* settings = GetRenderSettings();
    // Resolved from the instance ID on each call, so no material pointer is held between calls.
    return settings != nullptr ? PPtr<Material>::FromInstanceID(settings->m_SkyboxMaterial.instanceID).Get() : nullptr;
}
bool CurrentSoftParticles()
{
    const QualitySettings* quality = GetQualitySettings();
    // Soft particles count as enabled when there are no quality settings.
    return quality == nullptr || quality->GetCurrent().softParticles;
}
// The skybox drops the sun's colour while a probe captures the scene.
bool CapturingReflectionProbe()
{
    return ReflectionProbeManager::GetCapturesInProgress() > 0;
}
void Register(void*)
{
    RegisterLightingQualityServices();
}
void Unregister(void*)
{
    UnregisterLightingQualityServices();
}
// Constructing this static object is what hands both callbacks to the init and cleanup registry;
// nothing else here calls them.
const InitCleanupRegistration gCullingQuality(&Register, &Unregister, 0);
} // namespace LightingQuality_cpp

void RegisterLightingQualityServices()
{
    using namespace LightingQuality_cpp;
    CameraCullingServices& services = GetCameraCullingServices();
    services.qualityShadows = &CurrentShadows;
    services.qualityShadowDistance = &CurrentShadowDistance;
    services.qualityShadowProjection = &CurrentShadowProjection;
    CameraRenderSettingsQuery& settings = GetCameraRenderSettingsQuery();
    settings.skyboxMaterial = &SceneSkyboxMaterial;
    settings.softParticles = &CurrentSoftParticles;
    settings.isRenderingReflectionProbe = &CapturingReflectionProbe;
}

void UnregisterLightingQualityServices()
{
    CameraCullingServices& services = GetCameraCullingServices();
    services.qualityShadows = nullptr;
    services.qualityShadowDistance = nullptr;
    services.qualityShadowProjection = nullptr;
    // Resets the whole query to its defaults, not just the three members set at registration.
    GetCameraRenderSettingsQuery() = CameraRenderSettingsQuery();
}
