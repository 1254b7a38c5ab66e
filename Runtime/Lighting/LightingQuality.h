#pragma once

#include "Runtime/Lighting/RendererLightingState.h"

struct QualitySetting;

// The lighting values of one quality level.
LightingQualityValues GetLightingQualityValues(const QualitySetting& level);
// The values of the level in use; the defaults when no quality manager is
// loaded.
LightingQualityValues GetCurrentLightingQualityValues();

// Camera culling reads the level in use through its services (registered at
// start-up).
void RegisterLightingQualityServices();
void UnregisterLightingQualityServices();
