#pragma once

#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/core/callbacks/CallbackArray.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"

class BaseRenderer;
class Camera;
class Shader;
struct CullResults;

// Renderer types that can register a handler for their visible renderers.
const int kCullingRendererTypeCount = 10;

// Handlers of the visible renderers of one renderer type, run after every
// camera cull that saw some: (renderers, count, camera, view matrix).
typedef CallbackArray4<BaseRenderer* const*, int, Camera*, const Matrix4x4f*> VisibleRendererCallbacks;
// The handler array of a renderer type (0 .. kCullingRendererTypeCount - 1).
VisibleRendererCallbacks& GetVisibleRendererCallbacks(int rendererType);

// Work of other modules that a camera cull schedules or asks about. Each
// module installs its entries; a null entry means the module is absent:
// nothing to update, no culling groups, no lights, shadows off.
struct CameraCullingServices
{
    // Brings the world matrices and bounds of every renderer up to date.
    void (*updateAllRenderers)() = nullptr;
    // Runs the culling groups that target this camera, with their events.
    void (*cullCullingGroups)(Camera& camera, const CullingParameters& parameters) = nullptr;
    // The camera's own one-frame renderers as a culling list.
    void (*fillCameraRendererList)(Camera& camera, CullingNodeList& list) = nullptr;
    // The lights of the light list and whether light-culling handlers are
    // registered: with neither, a cull schedules no light work.
    int (*lightCount)() = nullptr;
    bool (*hasLightCullingHandlers)() = nullptr;
    // Schedules light and reflection-probe culling into the results' light
    // fence; what it finds it keeps in the results' light block.
    void (*scheduleLightCulling)(CullResults& results) = nullptr;
    // Finds each shadowed light's casters among the scene's node lists while
    // the cull still holds them; keeps them in the results' shadow block.
    void (*cullShadowCasters)(CullResults& results) = nullptr;
    // The current quality level: shadows (0 off), shadow distance, shadow
    // projection.
    int (*qualityShadows)() = nullptr;
    float (*qualityShadowDistance)() = nullptr;
    int (*qualityShadowProjection)() = nullptr;
    // The scene's lightmap mode.
    int (*lightmapMode)() = nullptr;
};
CameraCullingServices& GetCameraCullingServices();

// Parameters over explicit planes (shadow culling): the view values of
// source, then the planes, the mask and no layer culling.
void InitCullingParametersFromPlanes(CullingParameters& parameters, const CullingParameters& source,
                                     const Plane* planes, int planeCount, UInt32 cullingMask);

// What one camera cull produces and the camera's render consumes: the
// visible nodes of each culling list, the renderers that hear
// "OnWillRenderObject", the visible renderers of each type with a handler,
// the lights (kept by the light-culling code) and the parameters the cull
// used. Lives for one cull and render; not copyable.
struct CullResults
{
    CullResults();
    ~CullResults();
    CullResults(const CullResults&) = delete;
    CullResults& operator=(const CullResults&) = delete;

    // Starts collecting will-render renderers and per-type visible lists
    // once the scene cull is done; its fence is gatheringFence.
    void ScheduleVisibleNodeGathering();
    // Sends "OnWillRenderObject" to the collected renderers while the
    // renderer scene holds back additions and removals.
    void SendWillRenderObject();
    // Marks the results as lightless when there is nothing to cull, else
    // hands the light culling to its module.
    void ScheduleLightCulling();
    // Waits for every job that writes the results.
    void SyncAll();

    JobFence sceneCullingFence;
    JobFence occlusionFence;
    JobFence lightCullingFence;
    JobFence lightPrepassFence;
    // Per culling list the visible node indices (job-temporary memory).
    SceneCullingOutput visible;
    // Owned by the occlusion module when one exists (never in this build).
    void* occlusionData = nullptr;
    JobFence gatheringFence;
    dynamic_array<BaseRenderer*> willRenderObject;
    dynamic_array<BaseRenderer*> visibleByType[kCullingRendererTypeCount];

    // The light block of the light-culling code and how it is released.
    void* lights = nullptr;
    void (*releaseLights)(void* lights) = nullptr;
    // Hands back what the lights' command buffers obtained while the
    // camera's render executed them (null: nothing to hand back).
    void (*cleanupLightsAfterRender)(void* lights) = nullptr;
    // The shadowed lights' casters (kept by the lighting code) and how they
    // are released.
    void* shadowCasters = nullptr;
    void (*releaseShadowCasters)(void* casters) = nullptr;
    bool hasNoLights = false;
    bool mainLightShadows = false;

    // The node arrays of the five culling lists and the test set-up.
    SceneCullingInput sceneInput;
    // The terrain list's nodes and boxes (terrain trees), held for the cull
    // and the render.
    dynamic_array<SceneNode> terrainNodes;
    dynamic_array<AABB> terrainBounds;
    CullingParameters parameters;
    ShadowCullData* shadowCullData = nullptr;
    Shader* replacementShader = nullptr;
    SInt32 replacementTag = 0;
    const void* occlusionOverride = nullptr;
    SInt32 occlusionOverrideData = 0;
    // A callback over each range of nodes after the scene tests; set by the
    // caller before culling (cubemap faces), null otherwise.
    SceneUserCulling userCulling = nullptr;
    void* userCullingData = nullptr;
    bool cullShadowCasters = false;
    bool stereo = false;
    bool lightmapModeOne = false;
    bool useOcclusion = false;
    SInt32 renderingPath = 0;

    // The LOD selection of the cull's camera per LOD data provider; the
    // arrays belong to the providers and stay valid until their next
    // update of this camera.
    static const int kMaxLODProviders = 8;
    LODDataArrays lodData[kMaxLODProviders];
    const UInt8* lodSelection[kMaxLODProviders] = {};
    SInt32 lodSelectionGroupCounts[kMaxLODProviders] = {};
    int lodDataCount = 0;
    bool isValid = false;
};
