#pragma once

#include <list>
#include <map>

#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"

class Behaviour;
class Camera;
class Projector;

// The registry of the cameras that take part in rendering: enabled cameras
// in two lists ordered by depth (on-screen, and those with a target
// texture), the camera rendering now, and list changes deferred while a list
// renders. Lists hold instance ids; ids that no longer resolve are skipped.
class CameraManager
{
public:
    typedef std::list<InstanceID> CameraList;

    CameraManager() = default;
    CameraManager(const CameraManager&) = delete;
    CameraManager& operator=(const CameraManager&) = delete;

    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);
    void ProcessPendingCameras();

    Camera* GetCurrentCamera() const;
    InstanceID GetCurrentCameraID() const { return m_CurrentCamera; }
    void SetCurrentCamera(Camera* camera, CameraStackState* state);
    void SetCurrentCameraOnly(Camera* camera);
    void SetCurrentStackStateOnly(CameraStackState* state) { m_CurrentStackState = state; }
    CameraStackState* GetCurrentStackState() const { return m_CurrentStackState; }

    const CameraList& GetOnscreenCameras() const { return m_Cameras; }
    const CameraList& GetOffscreenCameras() const { return m_OffscreenCameras; }
    // On-screen cameras, then off-screen ones.
    size_t GetAllCamerasCount() const { return m_Cameras.size() + m_OffscreenCameras.size(); }
    // Fills out with the cameras that resolve; false (and an error) when
    // capacity cannot hold the count.
    bool GetAllCameras(Camera** out, size_t capacity, size_t& written) const;

    void BuildCameraStacks(const CameraList& cameras, dynamic_array<CameraStack>& stacks) const;
    void RenderOffscreenCameras();
    void RenderCameras(int display, void (*perCamera)(Camera&) = nullptr);

    // Destroys the one-frame renderers of every camera (off-screen first).
    void ClearIntermediateRenderers();
    bool AnyCameraNeedsMotionVectors() const;
    void UpdatePreviousMatrices();
    void ResetCameraAspects();

    // Projectors by render queue; equal queues keep their insertion order.
    void AddProjector(Projector* projector, int renderQueue) { m_Projectors.insert({renderQueue, projector}); }
    void RemoveProjector(Projector* projector);
    const std::multimap<int, Projector*>& GetProjectors() const { return m_Projectors; }

    // Script behaviours whose script implements "OnRenderObject", called in
    // list order after each camera's render.
    void AddRenderObjectCallback(Behaviour* behaviour);
    void RemoveRenderObjectCallback(Behaviour* behaviour);
    // Each entry goes back to the end of the list just before it is called,
    // so callbacks that enable or disable behaviours neither lose nor repeat
    // entries.
    void InvokeRenderObjectCallbacks();
    const std::list<Behaviour*>& GetRenderObjectCallbacks() const { return m_RenderObjectCallbacks; }

    bool IsInsideRenderOrCull() const { return m_InsideRenderOrCull; }
    // Frames in which some enabled camera asked for motion vectors.
    int GetMotionVectorFrameCount() const { return m_MotionVectorFrames; }
    void CountMotionVectorFrame() { ++m_MotionVectorFrames; }

private:
    // display < 0: the off-screen pass, which renders whatever the display.
    void RenderStacks(const dynamic_array<CameraStack>& stacks, int display, void (*perCamera)(Camera&));

    InstanceID m_CurrentCamera = 0;
    CameraStackState* m_CurrentStackState = nullptr;
    CameraList m_Cameras;
    CameraList m_OffscreenCameras;
    CameraList m_CamerasToAdd;
    CameraList m_CamerasToRemove;
    bool m_InsideRenderOrCull = false;
    std::multimap<int, Projector*> m_Projectors;
    int m_MotionVectorFrames = 0;
    std::list<Behaviour*> m_RenderObjectCallbacks;
    // The entries still to call of each invocation in progress (they nest
    // when a callback renders a camera).
    dynamic_array<std::list<Behaviour*>*> m_RenderObjectWalks;
};

// How a behaviour's "OnRenderObject" is called: sets the call of the
// render-object hooks, which the scripting side installs (nothing is called
// without it).
void SetRenderObjectCallbackRunner(void (*run)(Behaviour& behaviour));

// Called once per frame after the off-screen cameras have rendered (the
// reflection probes' frame step); null: nothing.
void SetCameraAfterOffscreenStep(void (*step)());
// Called once per frame before any camera renders (the light-probe proxy
// volumes' refresh); null: nothing.
void SetCameraBeforeRenderStep(void (*step)());

// The live camera of an instance id; null for 0, for ids of destroyed
// objects and of other classes (nothing is loaded).
Camera* FindCameraFromID(InstanceID id);

// The end-of-frame clean-up: the global one-frame renderers, then those of
// every camera of the manager.
void ClearAllIntermediateRenderers();

// Null before CreateCameraManager and after DestroyCameraManager.
CameraManager* GetCameraManager();
void CreateCameraManager();
void DestroyCameraManager();

// The camera module's parts of the frame: the pre-frame step of the time
// hook (when some camera needs motion vectors), the preparation before
// rendering, and the off-screen and per-display camera passes of the global
// manager (nothing without one), which the app shell hands to the player.
bool CamerasNeedPreFrameStep();
void RunCameraPreFrameStep();
void PrepareCamerasForRendering();
void RenderOffscreenCamerasOfManager();
void RenderCamerasOfManager(int display);
// Creates the manager, installs the time hook's pre-frame step, answers
// the render-texture pool's questions about the current camera and lets
// components of other modules add image effects to their game object's
// camera and behaviours to the render-object list; Uninstall undoes it.
void InstallCameraModule();
void UninstallCameraModule();
