/*
 * Manages what a camera draws into: a render texture, explicit buffers or the screen, and also its
 * depth textures and cubemap faces. SetTargetTexture and SetTargetBuffers both go through
 * SetTargetBuffersInternal, which stores the buffers and informs the manager, and both set the
 * explicit-buffers flag after it. When a surface is released or a texture destroyed, the cameras
 * are searched for references to it. RenderDepthTextures decides which depth passes run and then
 * calls them. RenderToCubemap borrows the camera, points it at a work texture for the faces and
 * then sets its target again.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraRenderingState.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IVRModule.h"

namespace CameraTargets_cpp
{
constexpr int kKeywordSoftParticles = 21;

// Gives null both for ID 0, which stands for the screen, and for a texture that no longer exists;
// callers who must tell these apart check the ID themselves.
RenderTexture* ResolveRenderTexture(InstanceID id)
{
    return id != 0 ? PPtr<RenderTexture>::FromInstanceID(id).Get() : nullptr;
}

// Binds one texture under two shader names. A context without a property sheet, or a null texture,
// leaves both names as they were.
void PublishTexture(ShaderPassContext& context, const char* name, const char* lastName, RenderTexture* texture)
{
    if (context.properties == nullptr || texture == nullptr)
        return;
    const TextureSheetBinding binding(*texture);
    context.properties->SetTexture(FastPropertyName(name), &binding);
    context.properties->SetTexture(FastPropertyName(lastName), &binding);
}

// The quality callbacks may be null, and a missing one counts as shadows off. A shadow distance of
// 0 also turns them off, whatever the quality level.
bool ShadowsEnabled()
{
    const CameraCullingServices& services = GetCameraCullingServices();
    return GetGraphicsCaps().supportsNativeShadowMap && services.qualityShadows != nullptr &&
           services.qualityShadows() > 0 && services.qualityShadowDistance != nullptr &&
           services.qualityShadowDistance() > 0.0f;
}

// CameraStackState::SetupForSingleCamera makes the same test, and the two have to agree on which
// paths are deferred.
bool IsDeferredPath(int path)
{
    return path == Camera::kRenderPathPrePass || path == Camera::kRenderPathDeferred;
}

// The rows of each cube face's view rotation: right, up, and the third
// row, which is minus the direction the face looks along (+x, -x, +y, -y,
// +z, -z).
const float kCubeFaceAxes[6][3][3] = {{{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}}, {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}},
                                      {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}},   {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
                                      {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}},  {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}}};

// Formats a readable cubemap can take faces in.
bool IsCubemapRenderFormat(int format)
{
    if (format == 3 || format == 4 || format == 5 || format == 6 || format == 17 || format == 20)
        return true;
    // Format 1 passes on OpenGL ES alone; on other devices it is refused like the formats not
    // listed above.
    return format == 1 && IsGLLevelES(GetGraphicsCaps().glContextLevel);
}
} // namespace CameraTargets_cpp

// ---- Targets ----

void Camera::SetTargetTexture(RenderTexture* texture)
{
    RenderSurfaceHandle color, depth;
    if (texture != nullptr)
    {
        // The texture has to be created before its handles are read, so that they refer to
        // existing surfaces.
        texture->Create();
        color = texture->GetColorSurfaceHandle();
        depth = texture->GetDepthSurfaceHandle();
    }
    else if (IsGfxDeviceActive())
    {
        // A null texture means the screen. Without an active device both handles stay empty.
        color = GetGfxDevice().GetBackBufferColorSurface();
        depth = GetGfxDevice().GetBackBufferDepthSurface();
    }
    RenderTexture* textures[1] = {texture};
    SetTargetBuffersInternal(texture, 1, &color, depth, textures);
    // Cleared after the shared setter, and also when that returned early because nothing changed.
    // SetTargetBuffers sets the flag at the same point.
    m_HasExplicitTargetBuffers = false;
}

void Camera::SetTargetBuffersInternal(RenderTexture* texture, int colorCount, const RenderSurfaceHandle* colors,
                                      RenderSurfaceHandle depth, RenderTexture* const* textures)
{
    // Keeps the loops below within the fixed arrays. A count of 0 becomes 1, so colors and
    // textures need at least one entry.
    colorCount = std::clamp(colorCount, 1, int(kMaxSupportedRenderTargets));
    const InstanceID newID = texture != nullptr ? texture->GetInstanceID() : 0;
    if (newID == m_TargetTexture.GetInstanceID())
    {
        // An equal ID settles it for a real texture. For null the ID is 0 with the screen as well
        // as with explicit buffers, so count, depth and each colour surface are compared too.
        bool same = texture != nullptr;
        if (!same && colorCount == m_TargetColorBufferCount && depth.object == m_TargetDepthBuffer.object)
        {
            same = true;
            for (int i = 0; i < colorCount; ++i)
                same = same && colors[i].object == m_TargetColorBuffers[i].object;
        }
        if (same)
            return;
    }

    // These describe the old target and have to be read before the members below change.
    // Afterwards wasOnscreen would describe the new one.
    CameraManager* manager = GetCameraManager();
    const bool registered = manager != nullptr && IsAddedToManager();
    const bool wasCurrent = registered && manager->GetCurrentCamera() == this;
    const bool wasOnscreen = GetTargetTexture() == nullptr && m_TargetBufferTextures[0] == nullptr;

    m_TargetTexture = PPtr<RenderTexture>(texture);
    m_CurrentTargetTexture = GetTargetTexture();
    for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
    {
        m_TargetColorBuffers[i] = i < colorCount ? colors[i] : RenderSurfaceHandle();
        m_TargetBufferTextures[i] = i < colorCount ? textures[i] : nullptr;
    }
    m_TargetColorBufferCount = colorCount;
    m_TargetDepthBuffer = depth;
    // An aspect ratio that was not set by hand follows the size of the new target, so this comes
    // after the buffers are stored.
    if (m_ImplicitAspect)
        ResetAspect();

    if (!registered)
        return;
    // A camera that is not being rendered, or that moves to or from the screen, is registered
    // again. A camera switched from texture A to texture B while it renders keeps its
    // registration, and only the running stack's key is changed.
    if (wasOnscreen || !wasCurrent || (texture == nullptr && m_TargetBufferTextures[0] == nullptr))
        ReRegisterWithManager();
    else if (CameraStackState* state = manager->GetCurrentStackState())
        // The camera being rendered gets another texture: its stack follows.
        state->SetKeyTargetTexture(texture);
}

void Camera::SetTargetBuffers(int colorCount, const RenderBuffer* colors, const RenderBuffer& depth)
{
    using CameraTargets_cpp::ResolveRenderTexture;
    // The count is clamped here too, because the loops below index colors and the local arrays
    // before SetTargetBuffersInternal is reached.
    colorCount = std::clamp(colorCount, 1, int(kMaxSupportedRenderTargets));
    GfxDevice* device = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
    // A script's buffer record keeps its surface pointer past the surface's
    // life: one whose render texture was released or destroyed since, or
    // that no live texture or the back buffer owns, would be read freed.
    const auto isLive = [device](const RenderBuffer& buffer)
    {
        const RenderSurfaceBase* surface = buffer.surface.object;
        // An empty surface stands for the screen's and is filled in further down.
        if (surface == nullptr)
            return true;
        // A record without a render texture may only name one of the back buffer's surfaces, which
        // cannot be checked without a device.
        if (buffer.renderTexture == 0)
            return device != nullptr && (surface == device->GetBackBufferColorSurface().object ||
                                         surface == device->GetBackBufferDepthSurface().object);
        const RenderTexture* texture = ResolveRenderTexture(buffer.renderTexture);
        // The texture may have been created again with new surfaces since the record was made, so
        // finding it alive is not enough: the recorded surface must still be one of its own.
        return texture != nullptr && (surface == texture->GetColorSurfaceHandle().object ||
                                      surface == texture->GetResolvedColorSurfaceHandle().object ||
                                      surface == texture->GetDepthSurfaceHandle().object);
    };
    bool live = isLive(depth);
    for (int i = 0; i < colorCount && live; ++i)
        live = isLive(colors[i]);
    // This and the later checks return before a member has changed, so a refused call leaves the
    // camera with its previous target.
    if (!live)
    {
        ErrorString("Camera.SetTargetBuffers: a render buffer whose render texture was released or destroyed cannot "
                    "be a target.",
                    GetInstanceID());
        return;
    }
    RenderSurfaceHandle surfaces[kMaxSupportedRenderTargets];
    RenderTexture* textures[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < colorCount; ++i)
    {
        surfaces[i] = colors[i].surface;
        // The screen's surface is filled in now so that the size check below has something to
        // measure.
        if (!surfaces[i].IsValid() && device != nullptr)
            surfaces[i] = device->GetBackBufferColorSurface();
        textures[i] = ResolveRenderTexture(colors[i].renderTexture);
    }
    RenderSurfaceHandle depthSurface = depth.surface;
    if (!depthSurface.IsValid() && device != nullptr)
        depthSurface = device->GetBackBufferDepthSurface();
    RenderTexture* depthTexture = ResolveRenderTexture(depth.renderTexture);

    // Each colour buffer is compared with the first. With a texture in slot 0 and the screen in
    // slot 1, textures[1] is null while textures[0] is not, and the call is refused.
    for (int i = 1; i < colorCount; ++i)
        if ((textures[i] != nullptr) != (textures[0] != nullptr))
        {
            ErrorString("You're trying to mix color buffers from RenderTexture and from screen.");
            return;
        }
    // Since the colour buffers agree by now, comparing depth with the first one covers them all.
    if ((depthTexture != nullptr) != (textures[0] != nullptr))
    {
        ErrorString("You're trying to mix color and depth buffers from RenderTexture and from screen.");
        return;
    }
    const auto sizeOf = [](RenderSurfaceHandle handle, int& width, int& height)
    {
        width = handle.IsValid() ? handle.object->width : 0;
        height = handle.IsValid() ? handle.object->height : 0;
    };
    int width0, height0, width, height;
    sizeOf(surfaces[0], width0, height0);
    // The loop runs one step past the colours to take in depth. With two colours, i = 1 checks the
    // second colour and i = 2 the depth surface, both against the first colour.
    for (int i = 1; i <= colorCount; ++i)
    {
        sizeOf(i < colorCount ? surfaces[i] : depthSurface, width, height);
        if (width != width0 || height != height0)
        {
            ErrorString("Camera.SetTargetBuffers can only accept RenderBuffers with same size.");
            return;
        }
    }
    // The texture argument is null even for buffers that belong to render textures; those are kept
    // per slot in the textures array, which is how such a camera is told from one on the screen.
    SetTargetBuffersInternal(nullptr, colorCount, surfaces, depthSurface, textures);
    m_HasExplicitTargetBuffers = true;
}

void Camera::OnRenderSurfaceReleased(RenderSurfaceBase* surface, RenderTexture* texture)
{
    for (Camera* camera : GetAllCameras())
    {
        // Compares IDs, so the camera's reference is not resolved while the texture is on its way
        // out.
        const bool isTarget = texture != nullptr && camera->m_TargetTexture.GetInstanceID() == texture->GetInstanceID();
        const bool isCurrent = texture != nullptr && camera->m_CurrentTargetTexture == texture;
        bool isBuffer = camera->m_TargetDepthBuffer.object == surface;
        for (int i = 0; i < camera->m_TargetColorBufferCount && i < kMaxSupportedRenderTargets; ++i)
            isBuffer = isBuffer || camera->m_TargetColorBuffers[i].object == surface;
        // The handles are dropped directly instead of through SetTargetTexture. The camera's
        // m_TargetTexture is left alone, so it still refers to the texture once its surfaces are
        // gone.
        if (isBuffer || isTarget)
        {
            camera->m_TargetColorBuffers[0] = RenderSurfaceHandle();
            camera->m_TargetDepthBuffer = RenderSurfaceHandle();
            camera->m_TargetColorBufferCount = 1;
        }
        if (isCurrent)
            camera->m_CurrentTargetTexture = nullptr;
        // The message is limited to enabled cameras that use this surface through
        // SetTargetBuffers; a camera aimed at the texture itself is reported by
        // OnRenderTextureDestroyed.
        if (isBuffer && camera->m_HasExplicitTargetBuffers && camera->m_TargetTexture.GetInstanceID() == 0 &&
            camera->GetEnabled())
            ErrorString("Releasing render texture whose render buffer is set as Camera's target buffer with "
                        "Camera.SetTargetBuffers!",
                        camera->GetInstanceID());
    }
}

void Camera::OnRenderTextureDestroyed(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    const InstanceID id = texture->GetInstanceID();
    // The cameras are collected first because SetTargetTexture can register a camera again, which
    // should not happen while the camera list is being walked.
    dynamic_array<Camera*> targeting(kMemTempAlloc);
    for (Camera* camera : GetAllCameras())
        if (camera->m_TargetTexture.GetInstanceID() == id)
            targeting.push_back(camera);
    for (Camera* camera : targeting)
    {
        camera->SetTargetTexture(nullptr);
        if (camera->GetEnabled())
            ErrorString("Releasing render texture that is set as Camera.targetTexture!", camera->GetInstanceID());
    }
    // The running stack's key holds a plain pointer to the texture. Sending the current camera
    // back to the screen registers it again but does not touch that key, so the key is cleared
    // here.
    if (CameraManager* manager = GetCameraManager())
        if (CameraStackState* state = manager->GetCurrentStackState())
            if (state->GetKey().targetTexture == texture)
                state->SetKeyTargetTexture(nullptr);
}

RenderTexture* Camera::GetBuiltinTexture(int type)
{
    // Answered before the manager is consulted, so the camera's current target is available even
    // when no stack is being rendered.
    if (type == 2)
        return m_CurrentTargetTexture;
    CameraManager* manager = GetCameraManager();
    CameraStackState* state = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    if (state == nullptr)
        return nullptr;
    if (type == 1)
        return Texture::FindTextureByID(0);
    // Types outside the slot table name no texture.
    if (type < 0 || type >= kBuiltinRTTypeCount)
        return nullptr;
    // Only looks the slot up. A type that was not yet requested through GetBuiltinTemporary in
    // this stack gives null.
    return state->GetBuiltinSlot(type);
}

// ---- Depth textures ----

void Camera::RenderDepthTextures(CullResults& results, ShaderPassContext& context)
{
    using namespace CameraTargets_cpp;
    // Soft particles need scene depth, so the keyword starts off and is enabled again below once
    // depth is known to be available.
    context.keywords.Disable(kKeywordSoftParticles);
    const CameraRenderSettingsQuery& settings = GetCameraRenderSettingsQuery();
    // A missing callback counts as soft particles allowed, while an orthographic camera goes
    // without them in any case.
    const bool softOff = m_Orthographic || (settings.softParticles != nullptr && !settings.softParticles());
    const int path = GetRenderingPath();
    const bool deferred = IsDeferredPath(path);
    const GraphicsCaps& caps = GetGraphicsCaps();
    // The deferred paths publish their own depth when the device can bind
    // depth as a texture.
    const bool deferredProvidesDepth = caps.supportsNativeDepthTexture != 0;
    if (deferred && !softOff)
        context.keywords.Enable(kKeywordSoftParticles);
    // Works on a copy, so bits added for this frame do not stay in the camera's own mode.
    int mode = m_DepthTextureMode;
    if (deferred && !deferredProvidesDepth)
        mode |= kDepthTexDepthBit;
    // Screen-space shadows of the main light read the depth texture, so a forward camera gets one
    // even if nobody asked. All the conditions have to hold, including that no replacement shader
    // is in use.
    if (!deferred)
    {
        const GraphicsSettings* graphics = GetGraphicsSettings();
        const bool screenSpaceShadows = graphics != nullptr && graphics->GetBuiltinShaderSetting(3).m_Mode != 0;
        if (results.replacementShader == nullptr && GetActiveTierSettings().useCascadedShadowMaps &&
            screenSpaceShadows && results.mainLightShadows && ShadowsEnabled())
            mode |= kDepthTexDepthBit;
    }
    // If a deferred camera asks for both textures and the device can bind depth, both bits go, the
    // mode becomes 0 and no pass runs here. If the device cannot bind depth, the depth bit added
    // above stays and the depth pass is drawn.
    if (deferred)
    {
        if (deferredProvidesDepth)
            mode &= ~kDepthTexDepthBit;
        mode &= ~kDepthTexDepthNormalsBit;
    }
    mode &= kDepthTexDepthBit | kDepthTexDepthNormalsBit;
    // Format 1 is the colour format RenderDepthTexture requests from the pool, and without it
    // neither depth pass runs. Soft particles enabled above for a deferred camera stay enabled on
    // this return.
    if (mode == 0 || !caps.supportsRenderTextureFormat[1] || !IsValidToRender())
        return;
    if ((mode & kDepthTexDepthBit) != 0 && !softOff)
        context.keywords.Enable(kKeywordSoftParticles);
    if ((mode & kDepthTexDepthBit) != 0)
        RenderDepthTexture(results, context);
    if ((mode & kDepthTexDepthNormalsBit) != 0)
        RenderDepthNormalsTexture(results, context);
    // OpenGL ES and core keep the depth target bound otherwise.
    if (IsGLLevelES(caps.glContextLevel) || IsGLLevelDesktop(caps.glContextLevel))
        RenderTexture::SetActive(m_CurrentTargetTexture, 0, -1, 0, 0);
}

void Camera::RenderDepthTexture(CullResults&, ShaderPassContext& context)
{
    RenderBufferManager& pool = GetRenderBufferManager();
    // The previous texture goes back before a new one is taken, so the camera holds at most one.
    if (m_DepthTexture != nullptr)
    {
        pool.ReleaseTempBuffer(m_DepthTexture);
        m_DepthTexture = nullptr;
    }
    // A stereo camera's depth matches its share of an eye texture; both eyes
    // of an array eye texture get a slice.
    int width = -1, height = -1, volumeDepth = 1;
    UInt32 flags = 0;
    IVRModule* vr = GetVRModule();
    if (vr != nullptr && GetStereoEnabled())
    {
        int eyeWidth = 0, eyeHeight = 0;
        vr->GetEyeTextureSize(eyeWidth, eyeHeight);
        // Rounds half up as the stack's own eye sizes do, so the two match: an eye 1440 wide with
        // a viewport 0.5 wide gives 720.
        width = int(std::floor(m_NormalizedViewPortRect.width * float(eyeWidth) + 0.5f));
        height = int(std::floor(m_NormalizedViewPortRect.height * float(eyeHeight) + 0.5f));
        if (vr->GetEyeTextureDimension() == 5)
        {
            // The 2D array bit of the pool's request flags, the same 0x20 that GetBuiltinTemporary
            // adds for array eyes.
            flags = 32;
            volumeDepth = 2;
        }
    }
    m_DepthTexture = pool.GetTempBufferForSize(width, height, 2, 1, flags, volumeDepth, 1, 1, 0);
    // On failure neither the events nor the publishing below take place, and m_DepthTexture stays
    // null.
    if (m_DepthTexture == nullptr)
        return;
    m_DepthTexture->SetName("Camera DepthTexture");
    m_DepthTexture->SetFilterMode(0);
    RenderTexture::SetActive(m_DepthTexture, 0, -1, 0, 0);
    // Pixels that no object covers keep the value 1 in both colour and depth.
    const float white[4] = {1, 1, 1, 1};
    GetGfxDevice().Clear(7, white, 1.0f, 0);
    ApplyRenderSetup(context, GetCameraMatrices(), 0);
    if (vr != nullptr)
    {
        const Rectf& r = m_NormalizedViewPortRect;
        const float rect[4] = {r.x, r.y, r.width, r.height};
        vr->OnDepthTextureSetup();
        vr->SetDepthTextureViewport(rect);
    }

    // Runs with the depth texture bound and cleared, so commands attached to this event draw into
    // it. The event at the end comes after publishing, when shaders can already find the texture
    // by name.
    ExecuteCameraEvent(kCameraEventBeforeDepthTexture, context);
    // Without a shared scene nothing is drawn, yet the cleared texture is still published.
    if (m_SharedScene != nullptr)
        RenderDepthTexturePass(*m_SharedScene, GetWorldToCameraMatrix(), context);
    GetGfxDevice().SetNegativeScale(false);
    CameraTargets_cpp::PublishTexture(context, "_CameraDepthTexture", "_LastCameraDepthTexture", m_DepthTexture);
    ExecuteCameraEvent(kCameraEventAfterDepthTexture, context);
}

void Camera::RenderDepthNormalsTexture(CullResults&, ShaderPassContext& context)
{
    // The pass depends on built-in shader setting 4: with mode 0 or no shader it ends here, before
    // a texture is requested.
    const GraphicsSettings* graphics = GetGraphicsSettings();
    if (graphics == nullptr)
        return;
    const BuiltinShaderSettings& setting = graphics->GetBuiltinShaderSetting(4);
    Shader* shader = setting.m_Shader;
    if (setting.m_Mode == 0 || shader == nullptr)
        return;
    RenderBufferManager& pool = GetRenderBufferManager();
    // As with the depth texture, the old one goes back to the pool before another is requested.
    if (m_DepthNormalsTexture != nullptr)
    {
        pool.ReleaseTempBuffer(m_DepthNormalsTexture);
        m_DepthNormalsTexture = nullptr;
    }
    const IVRModule* vr = GetVRModule();
    // A VR module chooses the depth format itself; without one it is 2, the value
    // RenderDepthTexture uses.
    const int depthFormat = vr != nullptr ? vr->GetDepthNormalsDepthFormat() : 2;
    m_DepthNormalsTexture = pool.GetTempBufferForSize(-1, -1, depthFormat, 0, 0, 1, 1, 1, 0);
    if (m_DepthNormalsTexture == nullptr)
        return;
    m_DepthNormalsTexture->SetName("Camera DepthNormalsTexture");
    m_DepthNormalsTexture->SetFilterMode(0);
    RenderTexture::SetActive(m_DepthNormalsTexture, 0, -1, 0, 0);
    const float clearColor[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    GetGfxDevice().Clear(7, clearColor, 1.0f, 0);
    ApplyRenderSetup(context, GetCameraMatrices(), 0);

    // The order matches RenderDepthTexture: target bound and cleared, first event, scene,
    // publishing, last event.
    ExecuteCameraEvent(kCameraEventBeforeDepthNormalsTexture, context);
    if (m_SharedScene != nullptr)
        RenderDepthNormalsTexturePass(*m_SharedScene, GetWorldToCameraMatrix(), shader, context);
    GetGfxDevice().SetNegativeScale(false);
    CameraTargets_cpp::PublishTexture(context, "_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture",
                                      m_DepthNormalsTexture);
    ExecuteCameraEvent(kCameraEventAfterDepthNormalsTexture, context);
}

// ---- Cubemaps ----

bool Camera::RenderToCubemap(Texture* texture, int faceMask, SceneUserCulling cullCallback, void* cullData)
{
    using namespace CameraTargets_cpp;
    // A null texture fails both casts and ends in the last error below. Of the two kinds accepted,
    // a Cubemap has its faces read back as pixels, while a cube render texture gets them by a copy
    // on the device.
    Cubemap* cubemap = dynamic_cast<Cubemap*>(texture);
    RenderTexture* cubeTarget = dynamic_cast<RenderTexture*>(texture);
    int colorFormat = 0;
    int antiAliasing = 1;
    if (cubemap != nullptr)
    {
        // The faces are written with ReadPixels, which needs the cubemap's pixel memory to be
        // accessible.
        if (!cubemap->IsReadable())
        {
            ErrorString("Unable to render to cubemap, make sure it's marked as'Readable'");
            return false;
        }
        if (!IsCubemapRenderFormat(cubemap->GetTextureFormat()))
        {
            ErrorString("Unsupported texture format to render to cubemap - needs to be RGBA32, ARGB32, RGB24, "
                        "RGBAFloat or RGBAHalf",
                        GetInstanceID());
            return false;
        }
        // The work texture uses the device's default format here and no multisampling; for a cube
        // render texture it takes over both format and sample count.
        colorFormat = GetGfxDevice().GetDefaultRTFormat(false);
    }
    else if (cubeTarget != nullptr)
    {
        if (cubeTarget->GetDimension() != kTexDimCUBE)
        {
            ErrorString("Render texture must be a cubemap", GetInstanceID());
            return false;
        }
        colorFormat = cubeTarget->GetColorFormat();
        antiAliasing = cubeTarget->GetAntiAliasing();
    }
    else
    {
        ErrorString("A valid Cubemap texture or render texture must be provided", GetInstanceID());
        return false;
    }
    if (!GetGraphicsCaps().supportsRenderToCubemap)
        return false;
    GfxDevice& device = GetGfxDevice();
    // May be called inside a frame or outside one. A frame begun here has to be ended on each way
    // out below, and a frame that was already running must not be.
    const bool beganFrame = !device.IsInsideFrame();
    if (beganFrame)
    {
        device.BeginFrame();
        if (!device.IsValidFrameState())
        {
            device.EndFrame();
            return false;
        }
    }
    PrepareCamerasForRendering();
    const int size = texture->GetDataWidth();
    RenderBufferManager& pool = GetRenderBufferManager();
    // A flat texture the size of one face. Each face is rendered into it and then moved to the
    // cube.
    RenderTexture* work = pool.GetTempBufferForSize(size, size, 2, colorFormat, 0, 1, 0, antiAliasing, 0);
    if (work == nullptr)
    {
        ErrorString("Error while rendering to cubemap - failed to get temporary render texture", GetInstanceID());
        if (beganFrame)
            device.EndFrame();
        return false;
    }

    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    CameraRenderingState savedState;
    // Saved before the camera is retargeted, so that the state from before this call comes back at
    // the end.
    savedState.Save(context);
    // Kept as an ID because the target may be destroyed while the faces render; it then resolves
    // to null, and the camera returns to the screen.
    const InstanceID savedTarget = m_TargetTexture.GetInstanceID();
    // Done before the scope opens, since the scope builds its stack key from the camera's target
    // at that moment.
    SetTargetTexture(work);
    {
        SingleCameraRenderScope scope(this);
        if (CameraManager* manager = GetCameraManager())
            manager->SetCurrentCamera(this, &scope.GetState());
        m_TargetTexture = PPtr<RenderTexture>(work);

        const int savedPath = m_RenderingPath;
        const float savedFov = m_FieldOfView;
        const float savedAspect = m_Aspect;
        const bool savedImplicitAspect = m_ImplicitAspect;
        // At 90 degrees with aspect 1 a face reaches exactly as far sideways as it is distant,
        // since tan 45 is 1. The six views therefore meet at their edges without gap or overlap.
        m_FieldOfView = 90.0f;
        m_SavedFieldOfView = -1.0f;
        m_Aspect = 1.0f;
        m_ImplicitAspect = false;
        // The fields were written directly, so the matrices derived from them have to be marked
        // for rebuilding.
        m_DirtyProjectionMatrix = m_DirtyWorldToClipMatrix = m_DirtyNonObliqueProjectionMatrix = true;
        const int path = GetRenderingPath();
        // Forward and deferred are kept; whatever other path the camera would use is replaced by
        // forward for these faces.
        if (path != kRenderPathForward && path != kRenderPathDeferred)
            m_RenderingPath = kRenderPathForward;

        Matrix4x4f translation;
        // Moves the camera's position to the origin. The faces share this step and differ only in
        // the rotation applied after it.
        translation.SetTranslate(-GetPosition());
        // Cube faces seen from inside: both windings must draw.
        const bool savedBackface = device.GetUserBackfaceMode();
        device.SetUserBackfaceMode(true);
        if (cubeTarget != nullptr)
            cubeTarget->DiscardContents(true, true);
        for (int face = 0; face < 6; ++face)
        {
            // Bit n selects face n: a mask of 9 renders faces 0 and 3, which are +x and -y, and 63
            // renders all six.
            if ((faceMask & (1 << face)) == 0)
                continue;
            // Set again for each face, so that a target left over from rendering the previous one
            // does not carry on.
            m_CurrentTargetTexture = work;
            const float(*axes)[3] = kCubeFaceAxes[face];
            Matrix4x4f rotation;
            rotation.SetBasisTransposed(Vector3f(axes[0][0], axes[0][1], axes[0][2]),
                                        Vector3f(axes[1][0], axes[1][1], axes[1][2]),
                                        Vector3f(axes[2][0], axes[2][1], axes[2][2]));
            // For face 0, a point 5 units along +x from the camera becomes (0, 0, -5): straight
            // ahead, since the view looks along negative z.
            m_WorldToCameraMatrix = rotation * translation;
            // Marks the matrix as set by hand, so that it is not rebuilt from the transform and
            // the face's rotation lost.
            m_ImplicitWorldToCameraMatrix = false;
            m_DirtyWorldToClipMatrix = true;

            // Culling is done anew for each face because each looks in another direction. The
            // caller's callback and its data go along each time.
            CullResults results;
            results.userCulling = cullCallback;
            results.userCullingData = cullData;
            CullWithReplacement(nullptr, "", results);
            UpdateVelocity();
            // The flags let a disabled camera render and have the viewport set, so the method also
            // works for a camera kept off just for this purpose.
            Render(results, context, nullptr, kRenderFlagEvenWhenDisabled | kRenderFlagSetViewport,
                   DefaultPerformRenderFunction::Instance());
            // Cleared after each face so that these renderers do not pile up from one face to the
            // next.
            m_IntermediateRenderers->Clear(0);

            if (cubemap != nullptr)
            {
                RenderTexture::SetActive(work, 0, -1, 0, 0);
                // A device that renders textures with a flipped projection
                // reads them back upside down.
                cubemap->ReadPixels(face, 0, 0, size, size, 0, 0, device.GetInvertProjectionMatrix() ? 1 : 0);
            }
            else if (Material* copy = GetBlitCopyMaterial(false))
            {
                // The face index picks the side of the cube that the copy below writes to.
                RenderTexture::SetActive(cubeTarget, 0, face, 0, 12);
                device.IgnoreNextUnresolveOnCurrentRenderTarget();
                GraphicsHelper::Blit(context, work, cubeTarget, 0, *copy, -1, 0, face, Vector2f(1.0f, 1.0f),
                                     Vector2f(0.0f, 0.0f));
            }
        }
        m_RenderingPath = savedPath;
        // Hands the view matrix back to the transform. The dirty flags that follow make the
        // matrices used for the last face give way to rebuilt ones.
        m_ImplicitWorldToCameraMatrix = true;
        m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = true;
        m_DirtyWorldToClipMatrix = m_DirtyNonObliqueProjectionMatrix = true;
        m_FieldOfView = savedFov;
        m_Aspect = savedAspect;
        m_ImplicitAspect = savedImplicitAspect;
        device.SetUserBackfaceMode(savedBackface);
    }
    // The work texture's surfaces must not stay in the explicit buffers, so
    // the saved target is stored in full even when it is the same texture.
    SetTargetTexture(CameraTargets_cpp::ResolveRenderTexture(savedTarget));
    savedState.Restore(context);
    // Released after the camera has its old target back, so that the pool does not receive a
    // texture the camera still draws to.
    pool.ReleaseTempBuffer(work);
    // ReadPixels changed the cubemap's pixel memory; a single Apply after the last face uploads
    // all of them together.
    if (cubemap != nullptr)
    {
        cubemap->SetStoredColorSpace(1);
        cubemap->Apply();
    }
    if (beganFrame)
        device.EndFrame();
    return true;
}
