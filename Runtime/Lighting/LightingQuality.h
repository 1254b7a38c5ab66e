#pragma once

#include "Runtime/Lighting/RendererLightingState.h"

struct QualitySetting;
struct ObjectLightingInputs;
struct LightCullCameraInputs;

// The lighting values of one quality level.
LightingQualityValues GetLightingQualityValues(const QualitySetting& level);
// The values of the level in use; the defaults when no quality manager is
// loaded.
LightingQualityValues GetCurrentLightingQualityValues();

// The pixel light limit of the forward assignment.
void ApplyLightingQuality(const LightingQualityValues& quality, ObjectLightingInputs& inputs);
// How far the camera looks for shadows: up to its far plane, no further
// than the level allows, and nowhere when the level has shadows off.
float GetCameraShadowDistance(const LightingQualityValues& quality, float farDistance);
void ApplyLightingQuality(const LightingQualityValues& quality, LightCullCameraInputs& camera);

// The shadow keywords of a light pass under the level: cleared when the
// level or the light has no shadows, soft only when the level allows it.
void SetShadowKeywordsForQuality(ShaderKeywordSet& keywords, const LightingQualityValues& quality, int lightType,
                                 int shadowType, bool screenSpace);

// Camera culling reads the level in use through its services (registered at
// start-up).
void RegisterLightingQualityServices();
void UnregisterLightingQualityServices();
