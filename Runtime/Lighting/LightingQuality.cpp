#include "Runtime/Lighting/LightingQuality.h"

#include <algorithm>

#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/QualitySettings.h"

LightingQualityValues GetLightingQualityValues(const QualitySetting& level)
{
    LightingQualityValues out;
    out.shadows = level.shadows;
    out.shadowDistance = level.shadowDistance;
    out.softVegetation = level.softVegetation;
    out.pixelLightCount = level.pixelLightCount;
    out.shadowProjection = level.shadowProjection;
    out.shadowCascades = level.shadowCascades;
    out.softParticles = level.softParticles;
    return out;
}

LightingQualityValues GetCurrentLightingQualityValues()
{
    const QualitySettings* settings = GetQualitySettings();
    if (settings == nullptr || settings->GetLevelCount() == 0)
        return LightingQualityValues();
    return GetLightingQualityValues(settings->GetCurrent());
}

void ApplyLightingQuality(const LightingQualityValues& quality, ObjectLightingInputs& inputs)
{
    inputs.pixelLightLimit = quality.pixelLightCount;
}

float GetCameraShadowDistance(const LightingQualityValues& quality, float farDistance)
{
    if (!AreShadowsEnabled(quality, true))
        return 0.0f;
    return std::min(farDistance, quality.shadowDistance);
}

void ApplyLightingQuality(const LightingQualityValues& quality, LightCullCameraInputs& camera)
{
    camera.shadowDistance = GetCameraShadowDistance(quality, camera.farDistance);
}

void SetShadowKeywordsForQuality(ShaderKeywordSet& keywords, const LightingQualityValues& quality, int lightType,
                                 int shadowType, bool screenSpace)
{
    if (shadowType == 0 || !AreShadowsEnabled(quality, true))
    {
        ClearShadowKeywords(keywords);
        return;
    }
    SetShadowKeywords(keywords, lightType, shadowType, quality.shadowProjection, screenSpace,
                      AreSoftShadowsEnabled(quality.shadows, quality.shadowDistance));
}
