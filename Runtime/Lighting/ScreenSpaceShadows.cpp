/*
 * Resolves a light's shadow map into a screen-sized mask that the following light pass samples.
 * RenderScreenSpaceShadowMask drives it: it gets the material from the graphics settings, takes a
 * temporary target from the render buffer pool, picks the sub-shader for the wanted filter and
 * draws one quad carrying far-plane points. Along the way it switches the context's shadow
 * keywords from the state the mask pass needs to the state the light pass needs. It takes over the
 * shadow map it is given and returns it to the pool on every path.
 */
#include "Runtime/Lighting/ScreenSpaceShadows.h"

#include <cmath>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/Lighting/RendererLightingState.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IVRModule.h"

namespace ScreenSpaceShadows_cpp
{
// Kept by id: the material goes with the object world.
InstanceID gMaskMaterial = kInstanceIDNone;
// Registered below as the cleanup step, so the stored id does not outlive the material it refers
// to.
void ForgetMaskMaterial(void*)
{
    gMaskMaterial = kInstanceIDNone;
}
const InitCleanupRegistration gMaskMaterialCleanup(nullptr, &ForgetMaskMaterial, 0);

struct MaskKeywords
{
    ShaderKeyword depth = GetShaderKeywordIndex("SHADOWS_DEPTH");
    ShaderKeyword screen = GetShaderKeywordIndex("SHADOWS_SCREEN");
    ShaderKeyword cube = GetShaderKeywordIndex("SHADOWS_CUBE");
    ShaderKeyword soft = GetShaderKeywordIndex("SHADOWS_SOFT");
    ShaderKeyword splitSpheres = GetShaderKeywordIndex("SHADOWS_SPLIT_SPHERES");
};
// The function-local static delays the name lookups until the first call instead of running them
// during static initialization.
const MaskKeywords& Keywords()
{
    static const MaskKeywords keywords;
    return keywords;
}

void SetKeyword(ShaderKeywordSet& keywords, ShaderKeyword keyword, bool on)
{
    if (on)
        keywords.Enable(keyword);
    else
        keywords.Disable(keyword);
}

// The light's command buffers around the mask run as part of a light pass.
void ExecuteMaskEvent(const SharedLightData& light, int event, ShaderPassContext& context, RenderNodeQueue& queue)
{
    // The caller's lightPass value is put back afterwards, so the passes that follow do not see
    // the value set for the command buffers.
    const UInt8 saved = context.lightPass;
    context.lightPass = 1;
    light.ExecuteCommandBuffers(event, -1, context, queue);
    context.lightPass = saved;
}

// The graphics settings' screen-space-shadows material and shader; warns
// once and gives null when the setting is off or has neither.
Material* MaskMaterial(Shader*& shader)
{
    GraphicsSettings* settings = GetGraphicsSettings();
    const BuiltinShaderSettings* setting =
        settings != nullptr ? &settings->GetBuiltinShaderSetting(GraphicsSettings::kScreenSpaceShadows) : nullptr;
    Material* material = setting != nullptr && setting->m_Mode != 0
                             ? GraphicsSettings::EnsureBuiltinMaterial(*setting, gMaskMaterial, 1)
                             : nullptr;
    shader = setting != nullptr && setting->m_Mode != 0 ? static_cast<Shader*>(setting->m_Shader) : nullptr;
    if (shader != nullptr && material != nullptr)
        return material;
    // One flag covers every cause, so a material that cannot be made gives the same single message
    // as a setting that is off, and later calls return null silently.
    static bool warned = false;
    if (!warned)
    {
        warned = true;
        WarningString("Screenspace cascaded shadow map support is disabled in graphics settings");
    }
    return nullptr;
}

// The sub-shader of the filter the camera and quality call for, found by its
// "ShadowmapFilter" tag (0 when none has it).
int MaskSubShader(Camera& camera, Shader& shader, int shadowType)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    const LightingQualityValues quality = GetCurrentLightingQualityValues();
    ScreenSpaceShadowFilterInput input;
    input.shadowType = shadowType;
    input.qualityShadows = quality.shadows;
    input.qualityShadowDistance = quality.shadowDistance;
    input.softShadowsAllowed = AreSoftShadowsEnabled(quality.shadows, quality.shadowDistance);
    input.shaderLevel = caps.graphicsShaderLevel;
    input.explicitProjection = !camera.IsProjectionMatrixImplicit();
    input.projection = camera.GetProjectionMatrix();
    const ShaderTagID filterTag = GetShaderTagID("ShadowmapFilter");
    // FindSubShaderWithTag gives a negative index when no sub-shader has the tag value, so this
    // asks whether the shader offers the soft variant before it is chosen.
    input.hasSoftInverseVariant =
        shader.FindSubShaderWithTag(filterTag, GetShaderTagID("PCF_5x5_FORCE_INV_PROJECTION_IN_PS")) >= 0;
    const char* filter = ChooseScreenSpaceShadowFilter(input);
    // A null filter name stands for the default and goes straight to sub-shader 0; a name the
    // shader lacks ends there too.
    const int subShader = filter != nullptr ? shader.FindSubShaderWithTag(filterTag, GetShaderTagID(filter)) : 0;
    return subShader < 0 ? 0 : subShader;
}

// One quad; texture coordinate 1 is the corner's point on the far plane in
// view space, z negated.
// The clip-space corner on the far plane through the inverse projection,
// divided by its w.
Vector3f FarCorner(const Matrix4x4f& inverseProjection, const float c[2])
{
    // Maps a corner from 0..1 to -1..1 and puts it at clip depth 1. Corner (1, 0) becomes (1, -1,
    // 1).
    const Vector3f clip(c[0] * 2 - 1, c[1] * 2 - 1, 1);
    const Vector3f far = inverseProjection.MultiplyPoint3(clip);
    // The bottom row of the inverse gives w. For an OpenGL-style perspective with near 1 and far
    // 101, w is 1/101 and the divide moves the point to view depth z = -101, which the quad passes
    // on as 101. An orthographic matrix gives w = 1, so nothing changes.
    const float w = inverseProjection.Get(3, 0) * clip.x + inverseProjection.Get(3, 1) * clip.y +
                    inverseProjection.Get(3, 2) * clip.z + inverseProjection.Get(3, 3);
    return w != 0.0f ? far / w : far;
}

// One quad; texture coordinate 1 is the corner's point on the far plane in
// view space, z negated, and for a stereo camera coordinate 2 the same for
// the second eye.
void DrawMaskQuad(GfxDevice& device, const Matrix4x4f& projection, const Matrix4x4f* secondEye, int channels)
{
    Matrix4x4f inverseProjection, inverseSecond;
    Matrix4x4f::Invert(projection, inverseProjection);
    if (secondEye != nullptr)
        Matrix4x4f::Invert(*secondEye, inverseSecond);
    // A negative channel mask from SetPass means there is no pass to draw with, so the target
    // keeps its cleared contents.
    if (channels < 0)
        return;
    device.ImmediateBegin(kPrimitiveQuads, channels);
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const float* c : corners)
    {
        const Vector3f far = FarCorner(inverseProjection, c);
        device.ImmediateTexCoord(0, c[0], c[1], 0);
        device.ImmediateTexCoord(1, far.x, far.y, -far.z);
        if (secondEye != nullptr)
        {
            const Vector3f second = FarCorner(inverseSecond, c);
            device.ImmediateTexCoord(2, second.x, second.y, -second.z);
        }
        // The position runs from 0 to 1 to fit the caller's orthographic projection, so the quad
        // covers the whole target, and 0.1 lies within its depth range.
        device.ImmediateVertex(c[0], c[1], 0.1f);
    }
    device.ImmediateEnd();
}
} // namespace ScreenSpaceShadows_cpp

const char* ChooseScreenSpaceShadowFilter(const ScreenSpaceShadowFilterInput& in)
{
    // Soft filtering needs all of these at once; one failed test falls back to a hard filter.
    const bool pcf = in.shadowType == 2 && in.qualityShadows >= 2 && in.qualityShadowDistance > 0.0f &&
                     in.softShadowsAllowed && in.shaderLevel > 29;
    const Matrix4x4f& p = in.projection;
    // Tests whether the bottom row differs from (0, 0, 0, 1). An explicit perspective matrix with
    // (0, 0, -1, 0) there counts, an explicit orthographic one does not, and neither does an
    // implicit projection.
    const bool inverse = in.explicitProjection &&
                         (p.Get(3, 0) != 0.0f || p.Get(3, 1) != 0.0f || p.Get(3, 2) != 0.0f || p.Get(3, 3) != 1.0f);
    // Soft filtering takes priority over the inverse-projection variant: without that variant the
    // plain PCF filter is used.
    if (pcf)
        return inverse && in.hasSoftInverseVariant ? "PCF_5x5_FORCE_INV_PROJECTION_IN_PS" : "PCF_5x5";
    return inverse ? "HardShadow_FORCE_INV_PROJECTION_IN_PS" : nullptr;
}

// The caller must not use shadowMap after this call, even when the result is null. The returned
// mask comes from the same pool and has not been released here.
RenderTexture* RenderScreenSpaceShadowMask(Camera& camera, const SharedLightData* light, RenderTexture* shadowMap,
                                           int shadowType, int shadowProjection, ShaderPassContext& context)
{
    using namespace ScreenSpaceShadows_cpp;
    RenderBufferManager& pool = GetRenderBufferManager();
    Shader* shader = nullptr;
    Material* material = MaskMaterial(shader);
    // This exit comes before any keyword change, so the context is as the caller left it.
    if (material == nullptr)
    {
        pool.ReleaseTempBuffer(shadowMap);
        return nullptr;
    }

    const MaskKeywords& k = Keywords();
    // Starts from a clean set so that keywords of an earlier light cannot pick a wrong variant;
    // the mask pass itself reads the map as a depth shadow map.
    for (ShaderKeyword keyword : {k.depth, k.screen, k.cube, k.soft, k.splitSpheres})
        context.keywords.Disable(keyword);
    context.keywords.Enable(k.depth);
    // Worked out once because the same value is set again for the light pass, after command
    // buffers may have run.
    const bool splitSpheres = shadowProjection == 1 && shadowType != 0;
    SetKeyword(context.keywords, k.splitSpheres, splitSpheres);

    // A stereo camera's mask is its viewport's share of the VR eye texture,
    // a slice per eye when the device renders the eyes as array slices.
    int width = -1, height = -1, volumeDepth = 1;
    UInt32 flags = 0;
    const IVRModule* vr = GetVRModule();
    const bool stereo = vr != nullptr && camera.GetStereoEnabled();
    if (stereo)
    {
        int eyeWidth = 0, eyeHeight = 0;
        vr->GetEyeTextureSize(eyeWidth, eyeHeight);
        const Rectf& viewport = camera.GetNormalizedViewportRect();
        // Adding 0.5 before floor rounds to the nearest pixel: half of an eye texture 1001 wide is
        // 500.5, which becomes 501.
        width = int(std::floor(viewport.width * float(eyeWidth) + 0.5f));
        height = int(std::floor(viewport.height * float(eyeHeight) + 0.5f));
        if (vr->GetStereoRenderingPath() == 5)
        {
            flags = 32;
            volumeDepth = 2;
        }
    }
    // Without stereo the width and height are still -1, which leaves the choice of size to the
    // pool.
    RenderTexture* mask = pool.GetTempBufferForSize(width, height, 0, 0, flags, volumeDepth, 1, 1, 0);
    if (mask == nullptr)
    {
        pool.ReleaseTempBuffer(shadowMap);
        return nullptr;
    }
    mask->SetName("Screenspace ShadowMap");
    RenderTexture::SetActive(mask, 0, -1, 0, 0);
    GfxDevice& device = GetGfxDevice();
    const float white[4] = {1, 1, 1, 1};
    // White is what remains wherever the quad does not draw.
    device.Clear(1, white, 1.0f, 0);

    // The device matrices are shared with the rest of the frame, so they are saved here and
    // restored once the quad is drawn.
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    Matrix4x4f ortho;
    ortho.SetOrtho(0, 1, 0, 1, -1, 100);
    device.SetProjectionMatrix(ortho);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetWorldMatrix(Matrix4x4f::identity);
    static const FastPropertyName kShadowMapTexture("_ShadowMapTexture");
    // Has to come before SetPass, which applies the material's properties for the draw.
    material->SetTexture(kShadowMapTexture, shadowMap);
    RenderNodeQueue eventQueue;
    // These command buffers run with the mask active and the orthographic matrices set, before the
    // pass is applied, so state they change does not replace that of the mask pass.
    if (light != nullptr)
        ExecuteMaskEvent(*light, SharedLightData::kLightEventBeforeScreenspaceMask, context, eventQueue);

    const int channels = material->SetPass(0, context, MaskSubShader(camera, *shader, shadowType));
    // The quad takes its far-plane points from the camera's projection, not from the orthographic
    // one now set on the device.
    DrawMaskQuad(device, camera.GetProjectionMatrix(), stereo ? &camera.GetStereoProjectionMatrix(1) : nullptr,
                 channels);
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    // Released only after the draw that samples it.
    pool.ReleaseTempBuffer(shadowMap);

    // What the light pass that follows samples.
    SetKeyword(context.keywords, k.soft, shadowType == 2);
    SetKeyword(context.keywords, k.splitSpheres, splitSpheres);
    context.keywords.Enable(k.screen);
    context.keywords.Disable(k.depth);
    context.keywords.Disable(k.cube);
    // Runs after the switch, so these command buffers see the keywords of the light pass.
    if (light != nullptr)
        ExecuteMaskEvent(*light, SharedLightData::kLightEventAfterScreenspaceMask, context, eventQueue);
    // Both events share this queue, so it is cleaned up after the second one.
    eventQueue.Cleanup();
    return mask;
}
