#pragma once

#include "Runtime/math/Matrix4x4f.h"

// What decides how the screen-space shadow mask filters the shadow map.
struct ScreenSpaceShadowFilterInput
{
    // 2: soft.
    int shadowType = 1;
    // The quality level's "shadows" and "shadowDistance".
    int qualityShadows = 2;
    float qualityShadowDistance = 150.0f;
    bool softShadowsAllowed = true;
    int shaderLevel = 30;
    // The camera's projection and whether it was set explicitly.
    bool explicitProjection = false;
    Matrix4x4f projection = Matrix4x4f::identity;
    // Whether the mask shader has the soft inverse-projection variant.
    bool hasSoftInverseVariant = true;
};

// The "ShadowmapFilter" tag value of the mask shader's sub-shader to use;
// null: sub-shader 0. An explicit projection that is not affine in w needs
// the variant that rebuilds positions with the inverse projection.
const char* ChooseScreenSpaceShadowFilter(const ScreenSpaceShadowFilterInput& input);

class Camera;
class RenderTexture;
class SharedLightData;
struct ShaderPassContext;

// Applies a cascaded directional shadow map through a screen-space mask: a
// full-screen pass of the graphics settings' screen-space-shadows shader
// writes the light's shadowing into a screen-size temporary texture, and the
// pass context's keywords are left for the light pass that reads it
// ("SHADOWS_SCREEN"). The light's command buffers run before and after the
// pass. The shadow map goes back to the pool. Null (with one warning per
// process) when the settings have the shader switched off.
RenderTexture* RenderScreenSpaceShadowMask(Camera& camera, const SharedLightData* light, RenderTexture* shadowMap,
                                           int shadowType, int shadowProjection, ShaderPassContext& context);
