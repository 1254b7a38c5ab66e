#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"

// Where a pass's lighting values go: the device's built-in values, the
// pass's keywords and (for light textures) its property sheet.
struct LightPassState
{
    BuiltinShaderParamValues* builtins = nullptr;
    ShaderKeywordSet* keywords = nullptr;
    ShaderPropertySheet* properties = nullptr;
};

// Light texture fallbacks of spot and point lights without cookies.
struct LightTextureFallbacks
{
    const ShaderTextureInfo* spot = nullptr;
    const ShaderTextureInfo* point = nullptr;
};

void SetLightTypeKeywords(const SharedLightData& light, LightPassState& state);
void CalculateWorldToLightMatrix(const SharedLightData& light, Matrix4x4f& out);
void SetLightColorAndTexture(const SharedLightData& light, LightPassState& state, const LightCookieBinding& cookie,
                             const LightTextureFallbacks& fallbacks, float factor);
void SetupForwardBaseLights(const ObjectLightAssignment& assignment, LightPassState& state,
                            const LightTextureFallbacks& fallbacks);
void SetupForwardAddLight(const SharedLightData& light, LightPassState& state, const LightCookieBinding& cookie,
                          const LightTextureFallbacks& fallbacks, float factor);
void SetupVertexLitLights(const ObjectLightAssignment& assignment, LightPassState& state);
void SetupVertexLights(int count, const LightShadingData* lights, LightPassState& state);
// rects: the light's normalized rectangle per eye; cameraRect in pixels.
void SetLightScissorRect(const Rectf rects[2], bool stereo, const Rectf& cameraRect, bool addCameraOffset,
                         GfxDevice& device);
void SetScissorEnabled(bool enable, const GfxRect& rect, GfxDevice& device);
