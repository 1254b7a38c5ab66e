/*
 * Draws one camera: it runs the script callbacks, prepares the shared scene, binds the target,
 * sets the shader parameters, runs the render loop and effects, and cleans up. Render is the core;
 * RenderWithDefaultFunction leads to it directly, RenderStereo through an eye function, and
 * StandaloneRender wraps it for scripts with saving and restoring of the device state.
 * m_CurrentTargetTexture ties the steps together: the stack state or the camera's own settings
 * choose it, and the binding, the HDR keyword and the copy into an intermediate read it. Scripts
 * can run at several points, so validity is tested again after them. ApplyRenderSetup must precede
 * drawing, since shaders read the values it writes.
 */
#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BillboardCameraParams.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraRenderingState.h"
#include "Runtime/Camera/CameraSettingsReads.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/core/modules/IVRModule.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageIdentifier.h"

namespace CameraRender_cpp
{
MessageIdentifier kOnPreRender("OnPreRender", MessageIdentifier::kSendToScripts);
MessageIdentifier kOnPostRender("OnPostRender", MessageIdentifier::kSendToScripts);

constexpr int kDontDestroyHideFlag = 64;

// Cameras rendering now, nested ones (a reflection camera rendered from
// another camera's callbacks) included.
int gRenderDepth = 0;

// Shaders whose variants failed while a camera drew are repaired when its
// render ends, so the next camera of the frame draws with what they have
// left; a nested render leaves them to the outermost one, whose render
// loop may still hold the passes a repair would delete.
struct RepairShadersAtRenderEnd
{
    // A nested render takes the depth from 1 to 2 and back to 1, which repairs nothing; the
    // outermost one reaches 0 and does the repairs.
    RepairShadersAtRenderEnd() { ++gRenderDepth; }
    ~RepairShadersAtRenderEnd()
    {
        if (--gRenderDepth == 0)
            Shader::ProcessPendingRepairs();
    }
    RepairShadersAtRenderEnd(const RepairShadersAtRenderEnd&) = delete;
    RepairShadersAtRenderEnd& operator=(const RepairShadersAtRenderEnd&) = delete;
};
constexpr int kKeywordHDR = 22;

CameraRenderSettingsQuery gSettings;

// Render-texture formats of more than 8 bits per channel in floats.
bool IsHDRRenderFormat(int format)
{
    return format == 2 || format == 9 || format == 11 || format == 12 || format == 13 || format == 14 || format == 15 ||
           format == 22;
}

// The sRGB curve up to 1, and a plain 2.2 power above it for over-bright colours. 0.5 gives about
// 0.214 and 2.0 gives about 4.59. Negative input takes the linear branch and keeps its sign, so
// pow is never given a negative base.
float GammaToLinear(float v)
{
    if (v <= 0.04045f)
        return v / 12.92f;
    if (v < 1.0f)
        return std::pow((v + 0.055f) / 1.055f, 2.4f);
    if (v == 1.0f)
        return 1.0f;
    return std::pow(v, 2.2f);
}

// The name is built on the first call, not during static initialization, whose order across source
// files is not fixed.
FastPropertyName CameraDepthTextureName()
{
    static const FastPropertyName name("_CameraDepthTexture");
    return name;
}
FastPropertyName CameraDepthNormalsTextureName()
{
    static const FastPropertyName name("_CameraDepthNormalsTexture");
    return name;
}

// Copies the record out of the sheet, so overwriting the property later does not alter the saved
// copy. When the sheet has no such property, out is left untouched and the result is false.
bool ReadTextureRecord(const ShaderPropertySheet& sheet, FastPropertyName name, ShaderTextureRecord& out)
{
    const int offset = sheet.FindTextureOffset(name);
    if (offset < 0)
        return false;
    out = *reinterpret_cast<const ShaderTextureRecord*>(sheet.GetValues().data() + offset);
    return true;
}

// The pool's screen-target mode for the camera: 0 mono, else 2 when the
// device renders both eyes in one pass and 1 otherwise. A mono camera
// writes nothing into a pool that was never made. The device's single-pass
// stereo value answers "both eyes in one pass": the device keeps no
// stereo-target flag beside it, since nothing in the engine would set one
// and a flag never set would never choose mode 2.
void SetupStereoRenderBuffers(const Camera& camera)
{
    int mode = 0;
    if (camera.GetStereoEnabled())
        mode = IsGfxDeviceActive() && GetGfxDevice().GetSinglePassStereo() != 0 ? 2 : 1;
    if (mode != 0 || GetRenderBufferScreenTargetMode() != 0)
        GetRenderBufferManager().SetScreenTargetMode(mode);
}

// Counterpart of SetupStereoRenderBuffers. The mode belongs to the shared pool, so leaving it set
// would affect whoever asks the pool next.
void ResetStereoRenderBuffers()
{
    if (GetRenderBufferScreenTargetMode() != 0)
        GetRenderBufferManager().SetScreenTargetMode(0);
}
} // namespace CameraRender_cpp

// Records the device, manager and texture state that a camera render overwrites. Restore is its
// counterpart and expects a state filled by this method.
void CameraRenderingState::Save(ShaderPassContext& context)
{
    using namespace CameraRender_cpp;
    GfxDevice& device = GetGfxDevice();
    viewport = device.GetViewport();
    scissorOn = device.IsScissorEnabled();
    scissor = device.GetScissorRect();
    sRGBWrite = device.GetSRGBWrite();
    RenderTexture* active = Texture::FindTextureByID(0);
    // An id is kept instead of the pointer, so that Restore can notice when the texture was
    // destroyed in between.
    activeID = active != nullptr ? active->GetInstanceID() : 0;
    if (CameraManager* manager = GetCameraManager())
    {
        camera = manager->GetCurrentCameraID();
        stackState = manager->GetCurrentStackState();
    }
    view = device.GetViewMatrix();
    world = device.GetWorldMatrix();
    projection = device.GetProjectionMatrix();
    if (context.properties != nullptr)
    {
        hasDepthTexture = ReadTextureRecord(*context.properties, CameraDepthTextureName(), depthRecord);
        hasDepthNormalsTexture =
            ReadTextureRecord(*context.properties, CameraDepthNormalsTextureName(), depthNormalsRecord);
    }
}

// Order matters here. The saved camera's setup runs first because it writes matrices and shader
// parameters of its own; the exact saved target, viewport and matrices then go on top of it.
void CameraRenderingState::Restore(ShaderPassContext& context)
{
    using namespace CameraRender_cpp;
    GfxDevice& device = GetGfxDevice();
    Camera* current = FindCameraFromID(camera);
    // If the saved camera has been destroyed, the manager gets no current camera, yet still gets
    // its saved stack state back.
    if (CameraManager* manager = GetCameraManager())
        manager->SetCurrentCamera(current, stackState);
    if (current != nullptr)
        current->ApplyRenderSetup(context, current->GetCameraMatrices(), 0);
    // The saved texture may have been destroyed by the render's scripts.
    RenderTexture* target = activeID != 0 ? PPtr<RenderTexture>::FromInstanceID(activeID).Get() : nullptr;
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    device.SetSRGBWrite(sRGBWrite);
    device.SetViewport(viewport);
    if (scissorOn)
        device.SetScissorRect(scissor);
    else
        device.DisableScissor();
    // These replace what ApplyRenderSetup derived from the camera, because the device may have
    // held other matrices when the state was saved.
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(view);
    device.SetWorldMatrix(world);
    // Reads projection and view back from the device, so it has to follow both assignments.
    UpdateDeviceFrustumPlanes();
    if (context.properties != nullptr)
    {
        // A property that had no record at save time is skipped, since depthRecord then holds
        // nothing to write back.
        if (hasDepthTexture)
            context.properties->SetTextureRaw(CameraDepthTextureName(), depthRecord);
        if (hasDepthNormalsTexture)
            context.properties->SetTextureRaw(CameraDepthNormalsTextureName(), depthNormalsRecord);
    }
}

namespace CameraRender_cpp
{
// Takes projection times view from the device, not from a camera, so the planes match whatever is
// set there. Each plane is stored as its normal in x, y, z and its distance in w.
void UpdateFrustumPlanes()
{
    GfxDevice& device = GetGfxDevice();
    Matrix4x4f viewProjection;
    MultiplyMatrices4x4(device.GetProjectionMatrix(), device.GetViewMatrix(), viewProjection);
    Plane planes[6];
    ExtractProjectionPlanes(viewProjection, planes);
    static const char* const kNames[6] = {"dazaz_CameraWorldClipPlanes0", "dazaz_CameraWorldClipPlanes1",
                                          "dazaz_CameraWorldClipPlanes2", "dazaz_CameraWorldClipPlanes3",
                                          "dazaz_CameraWorldClipPlanes4", "dazaz_CameraWorldClipPlanes5"};
    for (int i = 0; i < 6; ++i)
        SetDeviceBuiltinVector(
            kNames[i], Vector4f(planes[i].normal.x, planes[i].normal.y, planes[i].normal.z, planes[i].distance));
}
} // namespace CameraRender_cpp

// Writes straight into the device's built-in parameter values. A name that is not a built-in
// vector is ignored without a message.
void SetDeviceBuiltinVector(const char* name, const Vector4f& value)
{
    int index = -1;
    if (!FindBuiltinVector(name, index))
        return;
    float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index];
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
    v[3] = value.w;
}

void SetDeviceBuiltinMatrix(const char* name, const Matrix4x4f& value)
{
    int index = -1;
    if (FindBuiltinMatrix(name, index))
        GetGfxDevice().GetBuiltinParamValues().matrices[index] = value;
}

CameraRenderSettingsQuery& GetCameraRenderSettingsQuery()
{
    return CameraRender_cpp::gSettings;
}

void UpdateDeviceFrustumPlanes()
{
    CameraRender_cpp::UpdateFrustumPlanes();
}

Camera::DefaultPerformRenderFunction& Camera::DefaultPerformRenderFunction::Instance()
{
    static DefaultPerformRenderFunction instance;
    return instance;
}

// An installed render seam replaces the built-in loop completely. Without a seam and without a
// render loop nothing is drawn, which is why Render calls BeginRenderLoop first.
void Camera::DefaultPerformRenderFunction::Render(Camera& camera, int renderingPath, CullResults& results)
{
    if (void (*render)(Camera&, CullResults&, int) = GetCameraRenderSeams().render)
        render(camera, results, renderingPath);
    else if (RenderLoop* loop = camera.GetRenderLoop())
        DoRenderLoop(*loop, renderingPath, results, camera.GetShadowMapCache());
}

void Camera::RenderWithDefaultFunction(CullResults& results, int renderFlags)
{
    RenderWithDefaultFunction(results, ShaderPassContext::GetGlobal(), renderFlags);
}

void Camera::RenderWithDefaultFunction(CullResults& results, ShaderPassContext& context, int renderFlags)
{
    Render(results, context, nullptr, renderFlags, DefaultPerformRenderFunction::Instance());
}

bool Camera::UsesStereoCombinedCulling() const
{
    // One cull can serve both eyes only while the view and projection matrices are the implicit
    // ones and the eye mask is 3, both bits set. Matrices set by hand, or a single eye, lead to
    // separate culls. Mirror mode takes the combined path regardless.
    return m_StereoMirrorMode || (GetStereoEnabled() && m_ImplicitStereoViewMatrices &&
                                  m_ImplicitStereoProjectionMatrices && m_TargetEye == 3);
}

// Culls once for both eyes or once per eye, then draws each eye with its own matrices through
// eyeRender. The camera's matrices and viewport are borrowed for this and put back at the end.
// Without an eye function or a VR module it returns before changing anything.
void Camera::RenderStereo(int renderFlags, int cullFlags, PerformEyeRenderFunction* eyeRender)
{
    IVRModule* vr = GetVRModule();
    if (eyeRender == nullptr || vr == nullptr)
        return;
    // Culls and renders run scripts, which may destroy the camera: then
    // nothing of it is touched again.
    const InstanceID self = GetInstanceID();
    // While this is set, Render does not reset the target texture and EndRender keeps the shadow
    // maps, so the second eye can use both. This method does that clean-up itself after the last
    // eye.
    m_IsRenderingStereoEye = true;
    const CameraMatricesBackup matrices = BackupMatrices();
    const Rectf viewport = m_NormalizedViewPortRect;
    const float rect[4] = {viewport.x, viewport.y, viewport.width, viewport.height};

    // The mirror renders eye 0 only; else the eyes of the target-eye mask.
    const int firstEye = m_StereoMirrorMode || (m_TargetEye & 1) != 0 ? 0 : 1;
    // Mask 1 gives the loop 0 to 0, mask 2 gives 1 to 1 and mask 3 gives 0 to 1. Mask 0 gives 1 to
    // 0, so no eye is culled or drawn.
    const int lastEye = !m_StereoMirrorMode && (m_TargetEye & 2) != 0 ? 1 : 0;
    SetAspect(vr->GetEyeAspect(rect));
    const bool combined = UsesStereoCombinedCulling();
    vr->SetCombinedCulling(combined);

    // The combined cull fills entry 0 alone, and both eyes draw from it. Otherwise each eye fills
    // and reads its own entry.
    CullResults results[kStereoEyeCount];
    if (combined)
    {
        Matrix4x4f view, projection;
        vr->GetCombinedCullingMatrices(*this, view, projection);
        SetWorldToCameraMatrix(view);
        SetProjectionMatrix(projection);
        Cull(results[0], cullFlags | CameraCullingRequest::kStereoBothEyes);
    }
    else
    {
        m_IsRenderingStereoEye = false;
        for (int eye = firstEye; eye <= lastEye; ++eye)
        {
            SetWorldToCameraMatrix(GetStereoViewMatrix(eye));
            SetProjectionMatrix(GetStereoProjectionMatrix(eye));
            Cull(results[eye], cullFlags);
        }
        m_IsRenderingStereoEye = true;
    }
    if (FindCameraFromID(self) != this)
        return;
    // Called once for the pair of eyes; a call per eye would count the same frame twice.
    UpdateVelocity();

    for (int eye = firstEye; eye <= lastEye; ++eye)
    {
        vr->BeginEye(*this, eye);
        SetWorldToCameraMatrix(GetStereoViewMatrix(eye));
        SetProjectionMatrix(GetStereoProjectionMatrix(eye));
        (*eyeRender)(this, &results[combined ? 0 : eye], renderFlags);
        if (FindCameraFromID(self) != this)
            return;
        vr->EndEye(*this, eye);
        // Put back after each eye, so a viewport changed while drawing one eye does not carry over
        // to the next.
        m_NormalizedViewPortRect = viewport;
        if (m_ImplicitAspect)
            ResetAspect();
    }

    m_IsRenderingStereoEye = false;
    GetIntermediateRenderers().Clear(0);
    // The target texture is reset before the buffers are applied, because ApplyTargetBuffers binds
    // whatever m_CurrentTargetTexture names.
    m_CurrentTargetTexture = GetTargetTexture();
    ApplyTargetBuffers();
    GetShadowMapCache().ReleaseAll();
    m_NormalizedViewPortRect = viewport;
    // Undoes the per-eye SetWorldToCameraMatrix and SetProjectionMatrix calls, which would
    // otherwise stay on the camera as if a script had set them.
    RestoreMatrices(matrices);
    ResetAspect();
}

// Renders the camera once from finished cull results. Callbacks come first, then the scene
// preparation, then either the custom pipeline or the render loop, and EndRender last. An invalid
// camera or an invalid cull leaves without a message, whereas a camera that is already rendering
// gets a warning.
void Camera::Render(CullResults& results, ShaderPassContext& context, const CameraMatrices* matrices, int renderFlags,
                    PerformRenderFunction& function)
{
    using namespace CameraRender_cpp;
    if (!IsValidToRender() || !results.isValid)
        return;
    // A script called during the render may ask for the same camera again. The nested render would
    // overwrite the shared scene and the target in use, so it is refused.
    if (m_IsRendering)
    {
        WarningString("Attempting to render from a camera that is currently rendering. Create a copy of the camera "
                      "(Camera.CopyFrom) if you wish to do this.",
                      GetInstanceID());
        return;
    }
    GfxDevice& device = GetGfxDevice();
    // A frame opened here is not closed here. StandaloneRender opens its own beforehand, so that
    // it knows whether to end it.
    if (!device.IsInsideFrame())
        device.BeginFrame();
    m_IsRendering = true;
    // Lives until the function returns, so the repairs follow EndRender and also happen on the
    // early return below.
    const RepairShadersAtRenderEnd repairs;
    GetGlobalCallbacks().beforeCameraRender.Invoke(this);

    const bool callbacks = (renderFlags & kRenderFlagNoCallbacks) == 0;
    if (callbacks)
        SendPreRenderCallbacks();
    // OnPreRender may have changed the camera. The rendering flag has to be lowered by hand on
    // this path, or later renders of the camera would be refused.
    if (!IsValidToRender())
    {
        m_IsRendering = false;
        WarningString("After executing OnPreRender callback Camera is no longer valid to render.", GetInstanceID());
        return;
    }

    PrepareCamerasForRendering();
    // Follows the callbacks, so the nodes are built from the scene as the scripts left it.
    PrepareSharedScene(results);
    m_CurrentTargetTexture = GetTargetTexture();
    // Read after the callbacks: a camera that its own OnPreRender disables counts as disabled
    // here, unless the render is forced.
    const bool enabledOrForced = (renderFlags & kRenderFlagEvenWhenDisabled) != 0 || GetEnabled();
    // With a scriptable pipeline named in the graphics settings, the pipeline
    // renders this camera on its own (preview cameras keep the built-in path).
    void (*pipeline)(const dynamic_array<Camera*>&) = GetCameraHostServices().renderWithCustomPipeline;
    if (m_CameraType != kCameraTypePreview && pipeline != nullptr && IsCustomRenderPipelineActive())
    {
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        cameras.push_back(this);
        pipeline(cameras);
    }
    else
        RenderThroughRenderLoop(results, context, matrices, renderFlags, function, enabledOrForced);
    if (!m_IsRenderingStereoEye)
        m_CurrentTargetTexture = GetTargetTexture();
    // Lowered before EndRender, so the GUI layer and the last camera event run while the camera no
    // longer counts as rendering.
    m_IsRendering = false;
    EndRender(results, context, callbacks, enabledOrForced);
}

// The scene stays locked while scripts run, and the Lock and Unlock calls must remain paired if a
// return is ever added between them.
void Camera::SendPreRenderCallbacks()
{
    using namespace CameraRender_cpp;
    RendererScene* scene = GetRendererScene();
    if (scene != nullptr)
        scene->Lock();
    const int hideFlags = GetHideFlags();
    SetHideFlags(hideFlags | kDontDestroyHideFlag);
    RenderTexture* targetBefore = m_CurrentTargetTexture;
    if (GameObject* go = GetGameObjectPtr())
    {
        MessageData data;
        go->SendMessageAny(kOnPreRender, data);
    }
    // A callback may have given the camera another target. It is bound right away with its
    // viewport, so the pre-render event that follows already works on the new one.
    if (m_CurrentTargetTexture != targetBefore)
        ApplyViewport();
    const CameraHostServices& host = GetCameraHostServices();
    if (host.raisePreRender != nullptr && host.isScriptingRunning != nullptr && host.isScriptingRunning())
        host.raisePreRender(*this);
    // The extra bit is dropped only if it was clear before. The flags are read afresh, so other
    // bits changed by scripts survive: 1 becomes 65, a script adding 2 makes it 67, and 3 remains.
    if ((hideFlags & kDontDestroyHideFlag) == 0)
        SetHideFlags(GetHideFlags() & ~kDontDestroyHideFlag);
    if (scene != nullptr)
        scene->Unlock();
}

// The built-in path: depth textures, setup, the render loop, then halos, flares and image effects.
// A disabled camera that is not forced still runs the loop, but gets none of the steps after it.
void Camera::RenderThroughRenderLoop(CullResults& results, ShaderPassContext& context, const CameraMatrices* matrices,
                                     int renderFlags, PerformRenderFunction& function, bool enabledOrForced)
{
    RenderDepthTextures(results, context);
    if (CameraManager* manager = GetCameraManager())
        if (CameraStackState* state = manager->GetCurrentStackState())
            m_CurrentTargetTexture = state->GetCurrentTarget();
    // The target has to be chosen before this call, which reads its format for the HDR keyword and
    // binds it when the viewport flag is set. Matrices passed by the caller take precedence over
    // the camera's own.
    ApplyRenderSetup(context, matrices != nullptr ? *matrices : GetCameraMatrices(), renderFlags);
    if (IsValidToRender())
    {
        BeginRenderLoop(results);
        function.Render(*this, results.renderingPath, results);
        FinishRender(renderFlags);
    }
    if (enabledOrForced)
    {
        // A replacement render draws the scene's geometry only: no halos, no
        // flares and no "OnRenderObject" callbacks.
        if (results.replacementShader == nullptr)
            RenderHalosAndFlares(results, context);
        if (m_RenderLoop != nullptr)
        {
            // The stereo mode is switched on just around the effects, so that the screen-sized
            // buffers they take from the pool suit the eyes, and off again for everyone else.
            CameraRender_cpp::SetupStereoRenderBuffers(*this);
            RenderImageFiltersWithEvents(*m_RenderLoop, false);
            CameraRender_cpp::ResetStereoRenderBuffers();
        }
    }
    // Outside the validity test above, so a context is released even when the loop was skipped.
    if (m_RenderLoop != nullptr)
        ReleaseRenderLoopContext(*m_RenderLoop);
}

void Camera::EndRender(CullResults& results, ShaderPassContext& context, bool callbacks, bool enabledOrForced)
{
    if (enabledOrForced)
    {
        const CameraRenderSeams& seams = GetCameraRenderSeams();
        if (callbacks && seams.renderGUILayer != nullptr)
            seams.renderGUILayer(*this, context);
        ExecuteCameraEvent(kCameraEventAfterEverything, context);
    }
    // Jobs still working on the cull results must finish before the lights are cleaned up and the
    // shared scene and frame state are released below.
    results.SyncAll();
    // The command buffers of the lights and of the camera hand back the
    // temporaries and materials their execution obtained this render.
    if (results.lights != nullptr && results.cleanupLightsAfterRender != nullptr)
        results.cleanupLightsAfterRender(results.lights);
    m_RenderEvents.CleanupAfterRender();
    ReleaseSharedScene();
    // The eyes of a stereo render share their shadow maps; the stereo render
    // empties the cache after the last eye.
    if (!m_IsRenderingStereoEye)
        m_ShadowMapCache->ReleaseAll();
    ClearFrameState();
}

// The render-object callbacks come last here and before the image effects, so the effects also
// process what those callbacks draw.
void Camera::RenderHalosAndFlares(const CullResults& results, ShaderPassContext& context)
{
    const Matrix4x4f view = GetWorldToCameraMatrix();
    const CameraRenderSeams& seams = GetCameraRenderSeams();
    if (seams.renderHalos != nullptr)
        seams.renderHalos(results, context, view);
    if (seams.renderFlares != nullptr)
        seams.renderFlares(*this, context, view);
    if (CameraManager* manager = GetCameraManager())
        manager->InvokeRenderObjectCallbacks();
}

// Effects are stored in the render loop, which is created on demand, so a camera without a loop
// has none. BuildCameraStacks uses the answer to decide whether a stack needs an intermediate
// target.
bool Camera::HasImageEffects() const
{
    if (m_RenderLoop == nullptr)
        return false;
    for (bool opaque : {true, false})
    {
        const ImageFilterList* list = GetRenderLoopImageFilters(*m_RenderLoop, opaque);
        if (list != nullptr && !list->empty())
            return true;
    }
    return false;
}

// Searches both lists because the filter passed in may not carry the opaque flag it was added
// with.
void Camera::RemoveImageFilter(const ImageFilter& filter)
{
    if (m_RenderLoop == nullptr)
        return;
    for (bool opaque : {true, false})
        if (ImageFilterList* list = GetRenderLoopImageFilters(*m_RenderLoop, opaque))
            ImageFilters::RemoveImageFilter(*list, filter.owner, filter.callback);
}

void Camera::AddImageFilter(const ImageFilter& filter)
{
    if (m_RenderLoop == nullptr)
        m_RenderLoop = CreateRenderLoop(*this);
    if (m_RenderLoop == nullptr)
        return;
    // Removing first keeps each pair of owner and callback registered once, and moves the effect
    // to the other list when its opaque flag has changed.
    RemoveImageFilter(filter);
    if (ImageFilterList* list = GetRenderLoopImageFilters(*m_RenderLoop, filter.opaque != 0))
        ImageFilters::AddImageFilter(*list, filter);
}

// The empty queue satisfies ExecuteEvent, which takes a node queue; the early return avoids
// creating one for cameras without command buffers.
void Camera::ExecuteCameraEvent(int event, ShaderPassContext& context)
{
    if (m_RenderEvents.GetTotalCount() == 0)
        return;
    RenderNodeQueue queue(kMemTempAlloc);
    m_RenderEvents.ExecuteEvent(event, -1, context, queue);
}

namespace CameraRender_cpp
{
SortingGroupRecordsCopier gSortingGroupRecordsCopier = nullptr;
}

void SetSortingGroupRecordsCopier(SortingGroupRecordsCopier copier)
{
    CameraRender_cpp::gSortingGroupRecordsCopier = copier;
}

// Without a copier the destination is emptied, so it cannot keep records from an earlier use.
void CopySortingGroupRecordsInto(dynamic_array<SortingGroupEntry>& destination)
{
    if (CameraRender_cpp::gSortingGroupRecordsCopier != nullptr)
        CameraRender_cpp::gSortingGroupRecordsCopier(destination);
    else
        destination.clear();
}

// Builds the flattened nodes and lighting that the render loop reads, in this order: sorting
// groups, then nodes, then lighting, which takes the half-filled scene as input. A scene left from
// before is released first.
void Camera::PrepareSharedScene(CullResults& results)
{
    ReleaseSharedScene();
    // Plain new: whoever drops the last reference (a render-loop context may)
    // deletes it.
    m_SharedScene = new SharedRendererScene();
    CopySortingGroupRecordsInto(m_SharedScene->sortingGroups);
    // The scene cull must be done before its visible lists are read.
    SyncJobFence(results.sceneCullingFence);
    PrepareRenderNodes(MakeVisibleLists(results.sceneInput, results.visible),
                       kPrepareFlattenLighting | kPrepareAppendProjectorNodes, m_SharedScene->renderNodes);
    // The cull's lights are done by now (its light culling was waited for).
    m_SharedScene->lighting = MakeSharedSceneLighting(results, *m_SharedScene);
}

void Camera::ReleaseSharedScene()
{
    if (m_SharedScene == nullptr)
        return;
    // Jobs that still read the nodes hold references of their own.
    ThreadSharedObject::Release(m_SharedScene);
    // Cleared so that a second release does nothing; this runs both before a new scene is prepared
    // and at the end of the render.
    m_SharedScene = nullptr;
}

// Creates what the loop needs: the loop itself on first use, and a context over the shared scene
// for this render. It then fills an intermediate target when the stack draws into one.
void Camera::BeginRenderLoop(CullResults&)
{
    if (m_RenderLoop == nullptr)
        m_RenderLoop = CreateRenderLoop(*this);
    if (m_RenderLoop != nullptr && m_SharedScene != nullptr)
        CreateRenderLoopContext(*this, *m_SharedScene, *m_RenderLoop);
    CameraManager* manager = GetCameraManager();
    CameraStackState* state = manager != nullptr ? manager->GetCurrentStackState() : nullptr;
    if (state == nullptr)
        return;
    // Just the stack's first camera copies, and just when its clear flags keep the colour. A sky
    // or solid clear would overwrite the copy, and later cameras already draw over what the first
    // one left.
    const int kind = state->GetTargetKind();
    if (kind != 1 && kind != 2 && state->GetFirstCamera() == this &&
        (m_ClearFlags == kDepthOnly || m_ClearFlags == kDontClear))
        CopyTargetIntoIntermediate(*state);
}

// Brings the picture already in the final target into the intermediate, so a camera that does not
// clear colour draws on top of it. Nothing is copied when the camera draws straight into the final
// target.
void Camera::CopyTargetIntoIntermediate(const CameraStackState& state)
{
    // A stereo stack ends in the VR module's eye texture.
    RenderTexture* finalTarget = GetStereoEnabled() ? state.EyeTexture() : GetTargetTexture();
    if (m_CurrentTargetTexture == nullptr || m_CurrentTargetTexture == finalTarget)
        return;
    GfxDevice& device = GetGfxDevice();
    RenderTexture* previous = Texture::FindTextureByID(0);
    Rectf rect = RoundCameraPixelRect(GetScreenViewportRect());
    // Converts the rectangle to the opposite vertical origin. In a target 1080 high, a rectangle
    // at y 100 with height 300 moves to 1080 - 100 - 300 = 680.
    if (finalTarget != nullptr && GetGraphicsCaps().uvStartsAtBottom)
        rect.y = float(finalTarget->GetHeight()) - rect.y - rect.height;
    RenderTexture::SetActive(finalTarget, 0, -1, 0, 0);
    const int x = int(rect.x), y = int(rect.y), width = int(rect.width), height = int(rect.height);
    RenderTexture& intermediate = *m_CurrentTargetTexture;
    const int intermediateSamples = std::max(1, intermediate.GetAntiAliasing());
    int targetSamples = 1;
    if (finalTarget != nullptr)
        targetSamples = std::max(1, finalTarget->GetAntiAliasing());
    else if (RenderSurfaceHandle back = device.GetBackBufferColorSurface(); back.IsValid())
        targetSamples = std::max(1, back.object->samples);
    // The grab resolves multisampled sources itself, but it writes only a
    // texture's resolved surface: a multisampled intermediate would lose the
    // copy to the resolve of what the cameras then draw. Such an intermediate
    // (with equal counts too) takes the copy through a temporary of one
    // rectangle, blitted into its samples.
    if (targetSamples == intermediateSamples && intermediateSamples == 1)
        intermediate.GrabCurrentTarget(x, y, width, height);
    else
    {
        RenderBufferManager& pool = GetRenderBufferManager();
        // Sizes are raised to at least 1 because a viewport of zero width or height would
        // otherwise ask for an empty texture.
        RenderTexture* temporary =
            pool.GetTempBufferForSize(std::max(1, width), std::max(1, height), 0, intermediate.GetColorFormat(), 0, 1,
                                      intermediate.GetSRGB() ? 1 : 0, intermediateSamples, 0);
        if (temporary != nullptr)
        {
            temporary->GrabCurrentTarget(x, y, width, height);
            GraphicsHelper::BlitCopy(ShaderPassContext::GetGlobal(), temporary, &intermediate, 0, true);
            pool.ReleaseTempBuffer(temporary);
        }
    }
    // The grab fills colour, not depth, so depth and stencil are cleared here (6 is the depth bit
    // 2 plus the stencil bit 4 of ClearRect). Depth-only cameras need no such step: their normal
    // clear does it, whereas ClearRect returns at once for kDontClear.
    if (m_ClearFlags == kDontClear)
    {
        RenderTexture::SetActive(m_CurrentTargetTexture, 0, -1, 0, 0);
        const float black[4] = {0, 0, 0, 0};
        device.Clear(6, black, 1.0f, 0);
    }
    // The copy changed the active target, so the one that was bound on entry is put back for the
    // render loop.
    RenderTexture::SetActive(previous, 0, -1, 0, 0);
}

void Camera::FinishRender(int renderFlags)
{
    using namespace CameraRender_cpp;
    if ((renderFlags & kRenderFlagNoCallbacks) == 0)
    {
        if (GameObject* go = GetGameObjectPtr())
        {
            MessageData data;
            go->SendMessageAny(kOnPostRender, data);
        }
        const CameraHostServices& host = GetCameraHostServices();
        if (host.raisePostRender != nullptr && host.isScriptingRunning != nullptr && host.isScriptingRunning())
            host.raisePostRender(*this);
    }
    // A forced render reports to the module in any case; otherwise the camera must be enabled and
    // realtime GI must be running.
    if (IEnlighten* gi = GetEnlightenModule(); gi != nullptr && ((renderFlags & kRenderFlagEvenWhenDisabled) != 0 ||
                                                                 (GetEnabled() && gi->IsRealtimeGIRunning())))
        gi->OnCameraRendered();
    GetGfxDevice().SetNegativeScale(false);
}

void Camera::SetupRender(ShaderPassContext& context, int renderFlags)
{
    ApplyRenderSetup(context, GetCameraMatrices(), renderFlags);
}

// Makes the device and shader state match this camera. Restore and SetupCurrent use it too, so it
// must stay free of drawing and of script callbacks.
void Camera::ApplyRenderSetup(ShaderPassContext& context, const CameraMatrices& matrices, int renderFlags)
{
    using namespace CameraRender_cpp;
    SetupStereoRenderBuffers(*this);
    // Decided by the format of the texture in use, not by the camera's HDR setting. Without a
    // texture the keyword is switched off, which also clears what a previous camera left on.
    m_UsingHDR = m_CurrentTargetTexture != nullptr && IsHDRRenderFormat(m_CurrentTargetTexture->GetColorFormat());
    if (m_UsingHDR)
        context.keywords.Enable(kKeywordHDR);
    else
        context.keywords.Disable(kKeywordHDR);
    if ((renderFlags & kRenderFlagSetViewport) != 0)
        ApplyViewport();
    GfxDevice& device = GetGfxDevice();
    // Both matrices must be on the device before SetCameraShaderParams, whose frustum planes are
    // computed from the device's copies.
    device.SetProjectionMatrix(matrices.projection);
    device.SetViewMatrix(matrices.worldToCamera);
    SetCameraShaderParams(context, matrices);
    bool (*faceCamera)() = GetCameraHostServices().billboardsFaceCameraPosition;
    SetBillboardCameraParams(context.keywords, device.GetBuiltinParamValues(), faceCamera != nullptr && faceCamera(),
                             matrices.worldToCamera, matrices.position);
    ResetStereoRenderBuffers();
}

// Binds the target and sets the pixel viewport for it. The result is true when colour slot 0 is
// the back buffer; then the screen rectangle applies, otherwise the rectangle within the texture.
bool Camera::ApplyViewport()
{
    if (m_CurrentTargetTexture != nullptr)
        RenderTexture::CreateIfNeeded(m_CurrentTargetTexture);
    const bool backBuffer = ApplyTargetBuffers();
    Rectf area = backBuffer ? GetScreenViewportRect() : GetRenderRectangle();
    // A stereo camera draws from the corner of each eye's target.
    if (GetRenderBufferScreenTargetMode() != 0)
        area.x = area.y = 0.0f;
    const Rectf rect = RoundCameraPixelRect(area);
    GfxRect viewport;
    viewport.x = int(rect.x);
    viewport.y = int(rect.y);
    viewport.width = int(rect.width);
    viewport.height = int(rect.height);
    GetGfxDevice().SetViewport(viewport);
    return backBuffer;
}

// Binds the current target texture if there is one, else the camera's own buffers, with the back
// buffer filling in for a missing first colour or depth buffer.
bool Camera::ApplyTargetBuffers()
{
    GfxDevice& device = GetGfxDevice();
    GfxRenderTargetSetup setup;
    if (m_CurrentTargetTexture != nullptr)
    {
        RenderTexture::CreateIfNeeded(m_CurrentTargetTexture);
        setup.color[0] = m_CurrentTargetTexture->GetColorSurfaceHandle();
        setup.colorCount = 1;
        setup.depth = m_CurrentTargetTexture->GetDepthSurfaceHandle();
    }
    else
    {
        // Clamped to between 1 and the supported maximum, so a camera with no colour buffers set
        // still has slot 0, which then falls back to the back buffer.
        const int count = std::max(1, std::min<int>(m_TargetColorBufferCount, kMaxSupportedRenderTargets));
        for (int i = 0; i < count; ++i)
            setup.color[i] = m_TargetColorBuffers[i];
        if (!setup.color[0].IsValid())
            setup.color[0] = device.GetBackBufferColorSurface();
        setup.colorCount = count;
        setup.depth = m_TargetDepthBuffer.IsValid() ? m_TargetDepthBuffer : device.GetBackBufferDepthSurface();
        if (!m_HasExplicitTargetBuffers)
            m_CurrentTargetTexture = m_TargetBufferTextures[0];
    }
    setup.mipLevel = 0;
    setup.cubemapFace = -1;
    setup.depthSlice = 0;
    // Runs while the old targets are still bound, since SetRenderTargets replaces them.
    RenderTexture::ResolveTargetsLeaving(setup);
    device.SetRenderTargets(setup);
    return setup.color[0].object == device.GetBackBufferColorSurface().object;
}

// Fills the built-in values shaders read about the camera. The planes and the projection sign come
// from the device, so the target and matrices must be set before this is called.
void Camera::SetCameraShaderParams(ShaderPassContext& context, const CameraMatrices& matrices)
{
    using namespace CameraRender_cpp;
    GfxDevice& device = GetGfxDevice();
    SetDeviceBuiltinVector("_WorldSpaceCameraPos",
                           Vector4f(matrices.position.x, matrices.position.y, matrices.position.z, 0.0f));
    Matrix4x4f worldToCamera;
    // Negates the z row of the view matrix: a point with view-space z of -5 gets 5 here. The
    // inverse is taken after the flip, so the two matrices remain exact opposites.
    worldToCamera.SetScale(Vector3f(1.0f, 1.0f, -1.0f));
    worldToCamera *= matrices.worldToCamera;
    Matrix4x4f cameraToWorld;
    worldToCamera.InvertAffine(cameraToWorld);
    SetDeviceBuiltinMatrix("dazaz_WorldToCamera", worldToCamera);
    SetDeviceBuiltinMatrix("dazaz_CameraToWorld", cameraToWorld);
    if (context.properties != nullptr)
    {
        Matrix4x4f reflection = worldToCamera;
        // Position and the bottom row are neutralised, so the matrix turns directions without
        // moving them. Multiplying flipY on the right inverts the y of the input before the
        // rotation applies.
        reflection.SetPosition(Vector3f::zero);
        reflection.Get(3, 0) = reflection.Get(3, 1) = reflection.Get(3, 2) = 0.0f;
        reflection.Get(3, 3) = 1.0f;
        Matrix4x4f flipY;
        flipY.SetScale(Vector3f(1.0f, -1.0f, 1.0f));
        static const FastPropertyName kReflection("_Reflection");
        context.properties->SetMatrix(kReflection, reflection * flipY, 0);
    }
    UpdateFrustumPlanes();

    const float nearPlane = GetProjectionNear();
    const float farPlane = GetProjectionFar();
    SetDeviceBuiltinVector("_ProjectionParams", Vector4f(device.GetInvertProjectionMatrix() ? -1.0f : 1.0f, nearPlane,
                                                         farPlane, 1.0f / farPlane));
    const Rectf screen = GetScreenViewportRect();
    // A zero-size viewport (a camera rect of no width or height) has no pixel
    // to step over: its reciprocal terms stay 1 instead of infinite.
    const auto stepOver = [](float size) { return size > 0.0f ? 1.0f + 1.0f / size : 1.0f; };
    // For a 1920 pixel width the third term is 1 + 1/1920, about 1.00052; subtracting 1 gives the
    // width of a pixel in normalized units.
    SetDeviceBuiltinVector("_ScreenParams",
                           Vector4f(screen.width, screen.height, stepOver(screen.width), stepOver(screen.height)));
    // The x and y terms make 1 / (x * depth + y) the distance as a fraction of the far plane. With
    // near 0.5 and far 1000, r is 2000: the normal pair (-1999, 2000) maps depth 0 to 1/2000 and
    // depth 1 to 1, and the reversed pair (1999, 1) maps them the other way round. A near plane of
    // 0 must not be divided by.
    const float r = nearPlane != 0.0f ? farPlane / nearPlane : farPlane;
    if (GetGraphicsCaps().usesReversedZBuffer)
        SetDeviceBuiltinVector("_ZBufferParams", Vector4f(r - 1.0f, 1.0f, (r - 1.0f) / farPlane, 1.0f / farPlane));
    else
        SetDeviceBuiltinVector("_ZBufferParams", Vector4f(1.0f - r, r, (1.0f - r) / farPlane, r / farPlane));
    const Matrix4x4f& projection = matrices.projection;
    // Judged by the matrix, whose bottom row is 0, 0, 0, 1 when there is no perspective divide, so
    // a projection set by hand is classified correctly too.
    const bool orthographic = projection.Get(3, 0) == 0.0f && projection.Get(3, 1) == 0.0f &&
                              projection.Get(3, 2) == 0.0f && projection.Get(3, 3) == 1.0f;
    // Half extents of the orthographic view: size 5 with aspect 1.5 gives 7.5 by 5. The last term
    // is 1 for an orthographic projection and 0 otherwise.
    SetDeviceBuiltinVector("dazaz_OrthoParams", Vector4f(m_OrthographicSize * m_Aspect, m_OrthographicSize, 0.0f,
                                                         orthographic ? 1.0f : 0.0f));
    Matrix4x4f inverseProjection;
    Matrix4x4f::Invert(projection, inverseProjection);
    SetDeviceBuiltinMatrix("dazaz_CameraProjection", projection);
    SetDeviceBuiltinMatrix("dazaz_CameraInvProjection", inverseProjection);
}

// Null clears the current camera, its stack state and the active texture. Otherwise the camera is
// made current and set up with its viewport, while the stack state stays.
void Camera::SetupCurrent(Camera* camera)
{
    CameraManager* manager = GetCameraManager();
    if (camera == nullptr)
    {
        if (manager != nullptr)
            manager->SetCurrentCamera(nullptr, nullptr);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        return;
    }
    if (manager != nullptr)
        manager->SetCurrentCameraOnly(camera);
    camera->ApplyRenderSetup(ShaderPassContext::GetGlobal(), camera->GetCameraMatrices(),
                             kRenderFlagEvenWhenDisabled | kRenderFlagSetViewport);
}

// ---- Clearing and the sky ----

Material* Camera::GetSkyboxMaterial() const
{
    // The object's own Skybox wins only if it is enabled and has a material; in every other case
    // the scene-wide setting applies. The result may be null, so callers have to test it.
    if (GameObject* go = GetGameObjectPtr())
        if (Skybox* skybox = go->QueryComponent<Skybox>())
            if (skybox->GetEnabled())
                if (Material* material = skybox->GetMaterial())
                    return material;
    const CameraRenderSettingsQuery& settings = CameraRender_cpp::gSettings;
    return settings.skyboxMaterial != nullptr ? settings.skyboxMaterial() : nullptr;
}

void Camera::Clear(bool colorOnly)
{
    using namespace CameraRender_cpp;
    const bool hasSkybox = m_ClearFlags == kSkybox && GetSkyboxMaterial() != nullptr;
    ColorRGBA color = m_BackGroundColor;
    int kind = int(m_ClearFlags);
    // The sky will cover the colour, so black with zero alpha serves on devices that need a colour
    // clear beneath it.
    if (hasSkybox)
        color = ColorRGBA(0, 0, 0, 0);
    else
    {
        // Clear flags 1 without a sky behave as a solid colour.
        if (kind == kSkybox)
            kind = kSolidColor;
        // The background is converted when the active colour space is 1; alpha is coverage, not
        // light, and passes through unchanged.
        if (GetActiveColorSpace() == 1)
            color = ColorRGBA(GammaToLinear(color.r), GammaToLinear(color.g), GammaToLinear(color.b), color.a);
    }
    ClearRect(kind, color, hasSkybox, colorOnly, GetRenderRectangle());
}

// Turns the clear kind into device flags and clears just the given rectangle. A sky kind with
// hasSkybox normally gives 2 | 4 = 6, leaving colour to the sky, and 7 on devices that require the
// colour clear.
void Camera::ClearRect(int clearKind, const ColorRGBA& color, bool hasSkybox, bool colorOnly, const Rectf& rect)
{
    enum
    {
        kColor = 1,
        kDepth = 2,
        kStencil = 4
    };
    int flags;
    switch (clearKind)
    {
    case kDontClear:
        return;
    case kSkybox:
        flags = hasSkybox && !GetGraphicsCaps().requiresColorClearUnderSkybox ? kDepth | kStencil
                                                                              : kColor | kDepth | kStencil;
        break;
    case kDepthOnly:
        flags = kDepth | kStencil;
        break;
    default:
        flags = kColor | kDepth | kStencil;
        break;
    }
    // A depth-only clear limited to colour gives 6 & 1 = 0, and the function then returns without
    // touching the device.
    if (colorOnly)
        flags &= kColor;
    if (flags == 0)
        return;
    GfxDevice& device = GetGfxDevice();
    Rectf pixels = RoundCameraPixelRect(rect);
    // With a VR module the clear starts at the target's origin.
    if (GetVRModule() != nullptr)
        pixels.x = pixels.y = 0.0f;
    GfxRect scissor;
    scissor.x = int(pixels.x);
    scissor.y = int(pixels.y);
    scissor.width = int(pixels.width);
    scissor.height = int(pixels.height);
    // The scissor is what confines the clear to the camera's rectangle; it is switched off
    // afterwards so that it does not cut the drawing that follows.
    device.SetScissorRect(scissor);
    const float values[4] = {color.r, color.g, color.b, color.a};
    // Not timed into the frame statistics: they hold no clear time and
    // nothing in this system would read one.
    device.Clear(flags, values, 1.0f, 0);
    device.DisableScissor();
}

// Without sky clear flags or a material the two camera events are skipped along with the sky, so
// command buffers attached to them do not run.
void Camera::RenderSkybox(ShaderPassContext& context)
{
    if (m_ClearFlags != kSkybox)
        return;
    Material* material = GetSkyboxMaterial();
    if (material == nullptr)
        return;
    ExecuteCameraEvent(kCameraEventBeforeSkybox, context);
    ::RenderSkybox(material, *this, context);
    ExecuteCameraEvent(kCameraEventAfterSkybox, context);
}

// Draws the sky whatever the clear flags say and raises no camera events. It leaves its projection
// and view matrices on the device, so a caller that goes on drawing has to set its own.
void Camera::ClearWithSkybox(bool clearDepth)
{
    Material* material = GetSkyboxMaterial();
    if (material == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    // The sky gets a near plane a hundred times closer than the camera's: 0.3 becomes 0.003. The
    // planes are updated after both matrices because they are derived from them.
    device.SetProjectionMatrix(GetSkyboxProjectionMatrix(m_NearClip * 0.01f));
    device.SetViewMatrix(GetWorldToCameraMatrix());
    CameraRender_cpp::UpdateFrustumPlanes();
    if (clearDepth)
    {
        const float black[4] = {0, 0, 0, 0};
        device.Clear(6, black, 1.0f, 0);
    }
    ::RenderSkybox(material, *this, ShaderPassContext::GetGlobal());
}

// ---- Script renders ----

void Camera::StandaloneRender(int renderFlags, Shader* replacement, const char* replacementTag)
{
    using namespace CameraRender_cpp;
    // A render of the same camera requested by its own callbacks is ignored without a message. The
    // flag is lowered again at the very end.
    if (m_IsRenderingFromScript)
        return;
    m_IsRenderingFromScript = true;
    PrepareCamerasForRendering();
    if (m_CameraType != kCameraTypePreview)
    {
        if (void (*prepare)() = GetCameraHostServices().prepareScriptRender)
            prepare();
        GetGlobalCallbacks().beforeScriptCameraRender.Invoke(this);
    }
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    CameraRenderingState saved;
    const bool restore = (renderFlags & kRenderFlagDontRestoreState) == 0;
    if (restore)
        saved.Save(context);
    {
        // The block limits this scope: it ends before Restore runs, so the restored current camera
        // and stack state are the last to be written. Saving happens before it for the same
        // reason.
        SingleCameraRenderScope scope(this);
        if (m_ImplicitAspect)
            ResetAspect();
        CullResults results;
        CullWithReplacement(replacement, replacementTag != nullptr ? replacementTag : "", results);
        GfxDevice& device = GetGfxDevice();
        // Only a frame begun here is ended here; inside another camera's render the outer code
        // still needs its frame open.
        const bool beganFrame = !device.IsInsideFrame();
        if (beganFrame)
            device.BeginFrame();
        if (device.IsValidFrameState())
        {
            UpdateVelocity();
            // A script may render a disabled camera, so the render is forced. That also brings in
            // the effects, the GUI layer and the final event.
            int flags = renderFlags | kRenderFlagEvenWhenDisabled;
            // A replacement render runs without OnPreRender, OnPostRender and the GUI layer.
            if (replacement != nullptr)
                flags |= kRenderFlagNoCallbacks;
            RenderWithDefaultFunction(results, context, flags);
            // The one-frame renderers are cleared only once this render has used them.
            m_IntermediateRenderers->Clear(0);
        }
        if (beganFrame)
            device.EndFrame();
    }
    if (restore)
        saved.Restore(context);
    m_IsRenderingFromScript = false;
}
