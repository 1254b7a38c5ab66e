/*
 * Turns the registered cameras into drawn frames and answers other modules' questions about the
 * camera being drawn. A pass raises m_InsideRenderOrCull, groups a camera list into stacks,
 * renders them one by one, lowers the flag and then replays the additions and removals that
 * scripts requested meanwhile. Lists hold instance ids, which are resolved again after each step
 * that can run scripts, because such a step can destroy the camera. The free functions work on one
 * global manager and do nothing, or give a neutral answer, while it does not exist.
 * InstallCameraModule creates that manager and fills the hook tables through which the render
 * loop, textures, image effects and behaviours reach it.
 */
#include "Runtime/Camera/CameraManager.h"

#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"

#include <algorithm>

#include "Runtime/BaseClasses/CameraImageEffects.h"
#include "Runtime/BaseClasses/CameraRenderObjects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraGrabPass.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraSettingsReads.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/PlayerLoop/InstallPlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IParticleSystem.h"
#include "Runtime/core/modules/IVRModule.h"

namespace camera_manager
{
CameraManager* gManager = nullptr;
// Both steps run while m_InsideRenderOrCull is down, so a camera that a step adds or removes
// changes the lists at once instead of being queued.
void (*gAfterOffscreenStep)() = nullptr;
void (*gBeforeRenderStep)() = nullptr;

// The result is good only until the next script call: code that renders or culls has to resolve
// the id again afterwards and test for null.
Camera* Resolve(InstanceID id)
{
    return FindCameraFromID(id);
}

// Queued renderer changes enter the scene; a static section flagged for a
// rebuild (new occlusion data) is rebuilt from it.
void ApplySceneChanges()
{
    RendererScene* scene = GetRendererScene();
    if (scene == nullptr)
        return;
    // Pending changes go in first, so that a rebuild of the static section works on the current
    // set of renderers.
    scene->ApplyPendingChanges();
    if (scene->NeedsStaticRebuild())
    {
        // The flag is lowered before the build, so a request raised during the build stays set for
        // the next call.
        scene->SetNeedsStaticRebuild(false);
        scene->BuildStaticSection();
    }
}

// Removes each occurrence of the id and does nothing when it is absent, so callers need not test
// for membership first.
void RemoveAll(CameraManager::CameraList& list, InstanceID id)
{
    list.remove(id);
}

// RemoveCamera merely queues an id during a pass, so a camera switched off by a script is still
// listed in its stack. Asking the camera itself is what keeps it from being drawn.
bool IsRendering(const Camera& camera)
{
    return camera.IsAddedToManager();
}

// Only display 0 is active in this system.
bool IsDisplayActive(int display)
{
    return display == 0;
}

// What the render-texture code asks of the camera rendering now.
bool QueryIsRendering()
{
    // The flag is needed besides the camera: m_CurrentCamera keeps its id after a pass ends, so a
    // camera alone does not mean that one is rendering.
    return gManager != nullptr && gManager->GetCurrentCamera() != nullptr && gManager->IsInsideRenderOrCull();
}

// Each component is cut to an integer on its own, so a width of 100.7 gives 100. Without a current
// camera the rectangle keeps its default values.
GfxRect QueryScreenViewport()
{
    GfxRect rect;
    if (Camera* camera = gManager != nullptr ? gManager->GetCurrentCamera() : nullptr)
    {
        const Rectf pixels = camera->GetPixelRect();
        rect.x = int(pixels.x);
        rect.y = int(pixels.y);
        rect.width = int(pixels.width);
        rect.height = int(pixels.height);
    }
    return rect;
}

void QueryNormalizedViewport(float out[4])
{
    Camera* camera = gManager != nullptr ? gManager->GetCurrentCamera() : nullptr;
    // Without a current camera the answer is the full target: origin 0, 0 and size 1, 1.
    const Rectf r = camera != nullptr ? camera->GetNormalizedViewportRect() : Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    out[0] = r.x;
    out[1] = r.y;
    out[2] = r.width;
    out[3] = r.height;
}

// On false, width and height are left as the caller set them.
bool QueryPixelSize(int& width, int& height)
{
    Camera* camera = gManager != nullptr ? gManager->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const Rectf pixels = camera->GetPixelRect();
    width = int(pixels.width);
    height = int(pixels.height);
    return true;
}
} // namespace camera_manager

Camera* FindCameraFromID(InstanceID id)
{
    // The lookup does not load, so asking for an id cannot bring an object into memory. The class
    // is checked before the static_cast because an id may belong to an object of another type.
    Object* object = id != kInstanceIDNone ? FindObjectFromInstanceID(id, kFindObjectDontLoad) : nullptr;
    return object != nullptr && object->Is<Camera>() ? static_cast<Camera*>(object) : nullptr;
}

CameraManager* GetCameraManager()
{
    return camera_manager::gManager;
}

// A second call keeps the existing manager and its lists.
void CreateCameraManager()
{
    if (camera_manager::gManager == nullptr)
        camera_manager::gManager = RequireAllocation(NewWithLabel<CameraManager>(kMemRenderer), "the CameraManager");
}

// The pointer is cleared after the delete because the hook functions and the per-frame entry
// points use it to tell whether a manager exists.
void DestroyCameraManager()
{
    DeleteWithLabel(camera_manager::gManager, kMemRenderer);
    camera_manager::gManager = nullptr;
}

// Registers a camera, or moves one that is already registered to the place its present depth and
// target call for. During a pass the request is only queued, because the lists must not change
// under the code that walks them; ProcessPendingCameras calls this again later.
void CameraManager::AddCamera(Camera* camera)
{
    const InstanceID id = camera != nullptr ? camera->GetInstanceID() : 0;
    if (m_InsideRenderOrCull)
    {
        // The last request wins: adding cancels a removal queued earlier in the same pass. An id
        // may be queued twice, but the replay takes it out of the lists before inserting, so it
        // ends up there once.
        camera_manager::RemoveAll(m_CamerasToRemove, id);
        m_CamerasToAdd.push_back(id);
        return;
    }
    // Leaving both lists first is what makes a repeated call a move, for example when the camera
    // has gained a target texture and changes from one list to the other.
    camera_manager::RemoveAll(m_CamerasToAdd, id);
    camera_manager::RemoveAll(m_CamerasToRemove, id);
    camera_manager::RemoveAll(m_Cameras, id);
    camera_manager::RemoveAll(m_OffscreenCameras, id);
    if (camera == nullptr)
        return;
    // Explicit buffers of a render texture draw off screen as well.
    const bool offscreen = camera->GetTargetTexture() != nullptr || camera->GetTargetBufferTexture(0) != nullptr;
    CameraList& list = offscreen ? m_OffscreenCameras : m_Cameras;
    // With depths -1, 0, 0, 5 in the list, a new camera of depth 0 goes in just before the 5,
    // behind the two equal ones. Ids that no longer resolve are stepped over in this search.
    const float depth = camera->GetDepth();
    // Before the first deeper camera: equal depths keep the order of adding.
    auto it = std::find_if(list.begin(), list.end(),
                           [depth](InstanceID other)
                           {
                               const Camera* c = camera_manager::Resolve(other);
                               return c != nullptr && c->GetDepth() > depth;
                           });
    list.insert(it, id);
}

// Takes the id out of both queues first, so a removal also cancels an addition still waiting.
// During a pass the id is then queued for removal; outside one it leaves the lists immediately.
void CameraManager::RemoveCamera(Camera* camera)
{
    const InstanceID id = camera != nullptr ? camera->GetInstanceID() : 0;
    camera_manager::RemoveAll(m_CamerasToAdd, id);
    camera_manager::RemoveAll(m_CamerasToRemove, id);
    if (m_InsideRenderOrCull)
        m_CamerasToRemove.push_back(id);
    else
    {
        camera_manager::RemoveAll(m_Cameras, id);
        camera_manager::RemoveAll(m_OffscreenCameras, id);
        // The current camera must not stay an unregistered one: the first on-screen camera takes
        // over, or 0 when there is none.
        if (id == m_CurrentCamera)
            m_CurrentCamera = m_Cameras.empty() ? 0 : m_Cameras.front();
    }
}

// Replays what was queued during a pass, removals before additions. The caller must have lowered
// m_InsideRenderOrCull first; otherwise AddCamera would put each id straight back into the queue.
void CameraManager::ProcessPendingCameras()
{
    // Cameras may have been destroyed meanwhile: their ids still leave.
    CameraList removals;
    removals.swap(m_CamerasToRemove);
    for (InstanceID id : removals)
    {
        camera_manager::RemoveAll(m_CamerasToAdd, id);
        camera_manager::RemoveAll(m_Cameras, id);
        camera_manager::RemoveAll(m_OffscreenCameras, id);
        if (id == m_CurrentCamera)
            m_CurrentCamera = m_Cameras.empty() ? 0 : m_Cameras.front();
    }
    CameraList additions;
    // The queue is swapped into a local list because AddCamera erases the id from m_CamerasToAdd,
    // which would invalidate the iterator of a loop running over that member.
    additions.swap(m_CamerasToAdd);
    for (InstanceID id : additions)
        if (Camera* camera = camera_manager::Resolve(id))
            AddCamera(camera);
}

Camera* CameraManager::GetCurrentCamera() const
{
    return camera_manager::Resolve(m_CurrentCamera);
}

void CameraManager::SetCurrentCamera(Camera* camera, CameraStackState* state)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
    m_CurrentStackState = state;
}

// Leaves the stack state as it is, so a camera made current in the middle of a stack still finds
// that stack's shared target.
void CameraManager::SetCurrentCameraOnly(Camera* camera)
{
    m_CurrentCamera = camera != nullptr ? camera->GetInstanceID() : 0;
}

// Capacity is compared with the number of listed ids, while written counts the cameras that
// resolve. With three ids, one of them destroyed, the array needs room for 3 and written becomes
// 2.
bool CameraManager::GetAllCameras(Camera** out, size_t capacity, size_t& written) const
{
    written = 0;
    if (capacity < GetAllCamerasCount())
    {
        ErrorString("Passed in array to fill with cameras is to small to hold the number of cameras. Use "
                    "Camera.allCamerasCount to get the needed size.");
        return false;
    }
    for (const CameraList* list : {&m_Cameras, &m_OffscreenCameras})
        for (InstanceID id : *list)
            if (Camera* camera = camera_manager::Resolve(id))
                out[written++] = camera;
    return true;
}

// The map is keyed by render queue, so finding a projector takes a walk over all entries; each one
// that holds it is erased, whatever its queue.
void CameraManager::RemoveProjector(Projector* projector)
{
    for (auto it = m_Projectors.begin(); it != m_Projectors.end();)
        it = it->second == projector ? m_Projectors.erase(it) : std::next(it);
}

void SetRenderObjectCallbackRunner(void (*run)(Behaviour& behaviour))
{
    GetCameraRenderObjectHooks().call = run;
}

// Removing first keeps a behaviour in the list at most once and moves it to the end. It also drops
// it from invocations in progress, so one that is added again during a walk waits for the next
// walk.
void CameraManager::AddRenderObjectCallback(Behaviour* behaviour)
{
    RemoveRenderObjectCallback(behaviour);
    m_RenderObjectCallbacks.push_back(behaviour);
}

// The walks in progress must lose the entry too, or they would call a behaviour that has just been
// removed and may be about to be destroyed.
void CameraManager::RemoveRenderObjectCallback(Behaviour* behaviour)
{
    m_RenderObjectCallbacks.remove(behaviour);
    for (std::list<Behaviour*>* walk : m_RenderObjectWalks)
        walk->remove(behaviour);
}

// With A, B, C registered, all three move to remaining, and each returns to the member list just
// before its call. If A's callback removes B, C is next. If A's callback renders a camera, the
// nested invocation finds just A in the member list, while B and C stay with the outer one.
void CameraManager::InvokeRenderObjectCallbacks()
{
    std::list<Behaviour*> remaining;
    remaining.splice(remaining.end(), m_RenderObjectCallbacks);
    // Registers a pointer to a local list, so it has to be popped before this function returns.
    // Nested invocations push and pop in stack order.
    m_RenderObjectWalks.push_back(&remaining);
    while (!remaining.empty())
    {
        Behaviour* behaviour = remaining.front();
        m_RenderObjectCallbacks.splice(m_RenderObjectCallbacks.end(), remaining, remaining.begin());
        if (void (*run)(Behaviour&) = GetCameraRenderObjectHooks().call)
            run(*behaviour);
    }
    m_RenderObjectWalks.pop_back();
}

// Groups neighbouring enabled cameras with equal keys so that they can share one target. Keys in
// the order X, X, Y, X give three stacks, not two, because merging the last X with the first ones
// would break the depth order.
void CameraManager::BuildCameraStacks(const CameraList& list, dynamic_array<CameraStack>& stacks) const
{
    stacks.clear();
    CameraStackKey previousKey;
    for (InstanceID id : list)
    {
        Camera* camera = camera_manager::Resolve(id);
        if (camera == nullptr || !camera->GetEnabled())
            continue;
        const CameraStackKey key = CameraStackKey::FromCamera(*camera);
        // Only cameras adjacent in depth order share a stack.
        if (stacks.empty() || key != previousKey)
        {
            stacks.push_back(CameraStack());
            stacks.back().key = key;
        }
        previousKey = key;
        CameraStack& stack = stacks.back();
        stack.cameras.push_back(id);
        // The wishes are combined with "or": the cameras of a stack draw into the same target, so
        // one that needs an intermediate texture or HDR decides for all of them.
        stack.needsIntermediate |= camera->HasImageEffects() || camera->GetForceIntoRT();
        stack.hdr |= camera->GetHDR();
        stack.msaa |= camera->GetAllowMSAA();
        stack.hasCommandBuffers |= camera->GetCommandBufferCount() > 0;
        const int path = camera->GetRenderingPath();
        stack.deferred |= path == Camera::kRenderPathPrePass || path == Camera::kRenderPathDeferred;
    }
    const int samples = GetQualityMultisampleCount();
    const bool tierHDR = GetTierAllowsHDR();
    for (CameraStack& stack : stacks)
    {
        // One deferred camera switches multisampling off for its whole stack, even when the
        // quality level asks for 4 samples.
        if (stack.deferred || samples <= 1)
            stack.msaa = false;
        if (!tierHDR)
            stack.hdr = false;
    }
}

// Renders each stack between BeginStack and EndStack. Within a stack, each camera goes through the
// skip tests, culling, drawing and clean-up before the next one starts. A display of 0 or more
// also filters by target display, since the stacks hold the cameras of all displays.
void CameraManager::RenderStacks(const dynamic_array<CameraStack>& stacks, int display, void (*perCamera)(Camera&))
{
    CameraStackState state;
    for (size_t i = 0; i < stacks.size(); ++i)
    {
        state.Reset();
        m_CurrentStackState = &state;
        state.BeginStack(stacks[i], i == 0);
        for (InstanceID id : stacks[i].cameras)
        {
            Camera* camera = camera_manager::Resolve(id);
            state.SetCurrentCamera(camera);
            // An earlier camera's scripts may have destroyed or disabled this one since the stacks
            // were built.
            if (camera == nullptr || !camera_manager::IsRendering(*camera))
                continue;
            // Display -1 skips this test. For display 1 nothing is drawn even by cameras that
            // target it, because just display 0 counts as active.
            if (display >= 0 && (camera->GetTargetDisplay() != display || !camera_manager::IsDisplayActive(display)))
                continue;
            if (RendererScene* scene = GetRendererScene())
                scene->BeginCameraRender();
            state.SetCurrentCamera(camera);
            m_CurrentCamera = id;
            // On screen a stereo camera renders per eye through a VR module
            // that is ready, and draws nothing this frame otherwise.
            if (display >= 0 && camera->GetStereoEnabled())
            {
                if (const IVRModule* vr = GetVRModule(); vr != nullptr && vr->IsReady())
                {
                    DefaultPerformEyeRenderFunction eyeRender;
                    camera->RenderStereo(4, 0, &eyeRender);
                }
            }
            else
            {
                CullResults results;
                camera->Cull(results, 0);
                // Culling runs scripts, which may disable or destroy the camera.
                camera = camera_manager::Resolve(id);
                if (camera != nullptr && camera_manager::IsRendering(*camera))
                {
                    camera->UpdateVelocity();
                    camera->RenderWithDefaultFunction(results, 4);
                }
            }
            // What was submitted for this camera was drawn (or never will be).
            if ((camera = camera_manager::Resolve(id)) != nullptr)
                camera->GetIntermediateRenderers().Clear(0);
            // Renderer changes queued while this camera was drawn enter the scene here, so the
            // next camera culls the updated scene.
            camera_manager::ApplySceneChanges();
            if (perCamera != nullptr && (camera = camera_manager::Resolve(id)) != nullptr)
                perCamera(*camera);
        }
        state.EndStack();
        state.ReleaseTemporaries();
        // The state is a local variable, so the member must not keep pointing at it once the
        // stacks are done.
        m_CurrentStackState = nullptr;
    }
}

void CameraManager::RenderOffscreenCameras()
{
    // The off-screen cameras render first each frame.
    if (camera_manager::gBeforeRenderStep != nullptr)
        camera_manager::gBeforeRenderStep();
    m_InsideRenderOrCull = true;
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(m_OffscreenCameras, stacks);
    RenderStacks(stacks, -1, nullptr);
    // Lowered before the queued changes are replayed, and these are applied before the after-step
    // runs, so that step sees the updated lists.
    m_InsideRenderOrCull = false;
    ProcessPendingCameras();
    if (camera_manager::gAfterOffscreenStep != nullptr)
        camera_manager::gAfterOffscreenStep();
}

void SetCameraAfterOffscreenStep(void (*step)())
{
    camera_manager::gAfterOffscreenStep = step;
}

void SetCameraBeforeRenderStep(void (*step)())
{
    camera_manager::gBeforeRenderStep = step;
}

// Draws the on-screen cameras of one display. With a custom pipeline active, the cameras are
// handed over in depth order without stacks, and perCamera is not called; otherwise the built-in
// stack pass runs.
void CameraManager::RenderCameras(int display, void (*perCamera)(Camera&))
{
    // A scriptable render pipeline renders the display's cameras itself, all
    // in one call.
    if (IsCustomRenderPipelineActive())
    {
        dynamic_array<Camera*> cameras(kMemTempAlloc);
        for (InstanceID id : m_Cameras)
            if (Camera* camera = camera_manager::Resolve(id);
                camera != nullptr && camera->GetTargetDisplay() == display)
                cameras.push_back(camera);
        if (RendererScene* scene = GetRendererScene())
            scene->BeginCameraRender();
        if (auto render = GetCameraHostServices().renderWithCustomPipeline)
            render(cameras);
        camera_manager::ApplySceneChanges();
        return;
    }
    m_InsideRenderOrCull = true;
    dynamic_array<CameraStack> stacks;
    BuildCameraStacks(m_Cameras, stacks);
    RenderStacks(stacks, display, perCamera);
    m_InsideRenderOrCull = false;
    ProcessPendingCameras();
}

void CameraManager::ClearIntermediateRenderers()
{
    for (CameraList* list : {&m_OffscreenCameras, &m_Cameras})
        for (InstanceID id : *list)
            if (Camera* camera = camera_manager::Resolve(id))
                camera->GetIntermediateRenderers().Clear(0);
}

void ClearAllIntermediateRenderers()
{
    if (RendererScene* scene = GetRendererScene())
        scene->GetIntermediateRenderers().Clear(0);
    if (CameraManager* manager = camera_manager::gManager)
        manager->ClearIntermediateRenderers();
}

bool CameraManager::AnyCameraNeedsMotionVectors() const
{
    for (const CameraList* list : {&m_Cameras, &m_OffscreenCameras})
        for (InstanceID id : *list)
        {
            const Camera* camera = camera_manager::Resolve(id);
            if (camera != nullptr && const_cast<Camera*>(camera)->GetEnabled() &&
                (camera->GetDepthTextureMode() & Camera::kDepthTexMotionVectorsBit) != 0)
                return true;
        }
    return false;
}

// Covers cameras in both lists, enabled or not, so a camera switched on later does not start from
// matrices older than the last run.
void CameraManager::UpdatePreviousMatrices()
{
    for (CameraList* list : {&m_Cameras, &m_OffscreenCameras})
        for (InstanceID id : *list)
            if (Camera* camera = camera_manager::Resolve(id))
                camera->UpdatePreviousViewProjectionMatrix();
}

// An aspect that was set explicitly is kept; only on-screen cameras with an implicit one are
// reset.
void CameraManager::ResetCameraAspects()
{
    for (InstanceID id : m_Cameras)
    {
        Camera* camera = camera_manager::Resolve(id);
        if (camera != nullptr && camera->GetImplicitAspect())
            camera->ResetAspect();
    }
}

// ---- The frame ----

bool CamerasNeedPreFrameStep()
{
    return camera_manager::gManager != nullptr && camera_manager::gManager->AnyCameraNeedsMotionVectors();
}

// The counter rises by one per run, however many cameras want motion vectors.
void RunCameraPreFrameStep()
{
    if (CameraManager* manager = camera_manager::gManager)
    {
        manager->CountMotionVectorFrame();
        manager->UpdatePreviousMatrices();
    }
}

// Runs more than once per frame: Camera::Render calls it for each camera, and a script render
// calls it once more before culling.
void PrepareCamerasForRendering()
{
    // Particle update jobs still pending (no finish hook since they were
    // queued, or a scene load in between) complete before anything renders.
    // The render-texture and light updates that run here belong to modules
    // this build does not have.
    if (IParticleSystem* particles = GetParticleSystemModule())
        particles->SyncAllSystems();
    RunRendererSceneUpdateStep();
}

namespace camera_manager
{
void ClearCameraTarget(Camera& camera)
{
    camera.Clear(false);
}

void DrawCameraSkybox(Camera& camera)
{
    camera.RenderSkybox(ShaderPassContext::GetGlobal());
}

void RestoreCameraTarget(Camera& camera, int flags)
{
    camera.SetupRender(ShaderPassContext::GetGlobal(), flags);
}

// An object without a camera drops the request silently. The owner and callback together identify
// the effect when it is removed.
void AddImageEffect(GameObject& gameObject, Object& owner, CameraImageEffectCallback callback, bool transformsToLDR,
                    bool opaque)
{
    if (Camera* camera = gameObject.QueryComponent<Camera>())
        camera->AddImageFilter(ImageFilter{&owner, callback, UInt8(transformsToLDR), UInt8(opaque)});
}

void RemoveImageEffect(GameObject& gameObject, Object& owner, CameraImageEffectCallback callback)
{
    // The two flags can be 0 here because removal compares the owner and callback and searches
    // both the opaque and the final list.
    if (Camera* camera = gameObject.QueryComponent<Camera>())
        camera->RemoveImageFilter(ImageFilter{&owner, callback, 0, 0});
}

void AddRenderObject(Behaviour& behaviour)
{
    if (gManager != nullptr)
        gManager->AddRenderObjectCallback(&behaviour);
}

void RemoveRenderObject(Behaviour& behaviour)
{
    if (gManager != nullptr)
        gManager->RemoveRenderObjectCallback(&behaviour);
}
} // namespace camera_manager

// The manager comes first because the hooks installed after it lead to it.
void InstallCameraModule()
{
    CreateCameraManager();
    CameraRenderSteps& steps = GetCameraRenderSteps();
    steps.clear = &camera_manager::ClearCameraTarget;
    steps.renderSkybox = &camera_manager::DrawCameraSkybox;
    steps.restoreTarget = &camera_manager::RestoreCameraTarget;
    SetCameraPreFrameStep(&CamerasNeedPreFrameStep, &RunCameraPreFrameStep);
    SetPlayerLoopHook(kRendererSceneFrameEndSlot, &RendererSceneFrameEndHook, "camera manager");
    RenderTextureCameraQuery query;
    query.isRendering = &camera_manager::QueryIsRendering;
    query.screenViewport = &camera_manager::QueryScreenViewport;
    query.normalizedViewport = &camera_manager::QueryNormalizedViewport;
    query.pixelSize = &camera_manager::QueryPixelSize;
    query.surfaceReleased = &Camera::OnRenderSurfaceReleased;
    query.textureDestroyed = &Camera::OnRenderTextureDestroyed;
    SetRenderTextureCameraQuery(query);
    CameraImageEffectHooks& effects = GetCameraImageEffectHooks();
    effects.add = &camera_manager::AddImageEffect;
    effects.remove = &camera_manager::RemoveImageEffect;
    CameraRenderObjectHooks& renderObjects = GetCameraRenderObjectHooks();
    // The add and remove entries are set here, not the call entry, which belongs to
    // SetRenderObjectCallbackRunner.
    renderObjects.add = &camera_manager::AddRenderObject;
    renderObjects.remove = &camera_manager::RemoveRenderObject;
    InstallGrabPassEnvironment();
}

// Hooks are cleared before the manager goes, so no caller is led to a manager that is being
// destroyed. The render-object call entry is left as it is, since its installer owns it.
void UninstallCameraModule()
{
    UninstallGrabPassEnvironment();
    GetCameraRenderSteps() = CameraRenderSteps();
    SetCameraPreFrameStep(nullptr, nullptr);
    SetPlayerLoopHook(kRendererSceneFrameEndSlot, nullptr, "camera manager");
    SetRenderTextureCameraQuery(RenderTextureCameraQuery());
    GetCameraImageEffectHooks().add = nullptr;
    GetCameraImageEffectHooks().remove = nullptr;
    GetCameraRenderObjectHooks().add = nullptr;
    GetCameraRenderObjectHooks().remove = nullptr;
    DestroyCameraManager();
}

void RenderOffscreenCamerasOfManager()
{
    if (CameraManager* manager = camera_manager::gManager)
        manager->RenderOffscreenCameras();
}

void RenderCamerasOfManager(int display)
{
    if (CameraManager* manager = camera_manager::gManager)
        manager->RenderCameras(display);
}
