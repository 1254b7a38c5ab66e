#pragma once

#include "Runtime/Shaders/FastPropertyName.h"

// The shader properties the terrain code drives its materials through; the
// terrain shaders declare exactly these names.
namespace TerrainProperties
{
// Detail layers and the detail renderer.
extern const FastPropertyName kDetailMainTex;
extern const FastPropertyName kCutoff;
extern const FastPropertyName kDetailAtlasMainTex;
extern const FastPropertyName kMaxDistanceSqr;
extern const FastPropertyName kCameraPosition;
extern const FastPropertyName kWaveAndDistance;
extern const FastPropertyName kWavingTint;
extern const FastPropertyName kCameraRight;
extern const FastPropertyName kCameraUp;
// Splat passes and the base map.
extern const FastPropertyName kControl;
extern const FastPropertyName kSpecColor;
extern const FastPropertyName kShininess;
extern const FastPropertyName kSmoothness;
extern const FastPropertyName kSpecularTex;
extern const FastPropertyName kMetallicTex;
extern const FastPropertyName kSplat[4];
extern const FastPropertyName kNormal[4];
extern const FastPropertyName kSpecular[4];
extern const FastPropertyName kMetallic[4];
extern const FastPropertyName kLayerSmoothness[4];
extern const FastPropertyName kBaseMapMainTex;
// Declared for the tree shaders.
extern const FastPropertyName kWind;
extern const FastPropertyName kWindQuality;
extern const FastPropertyName kWindEnabled;
} // namespace TerrainProperties
