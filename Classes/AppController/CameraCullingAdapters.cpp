/*
 * Plugs the engine's culling groups, light lists, lightmap mode, LOD settings and scripting events
 * into the camera code through tables of function pointers. Installing fills slots in three shared
 * tables: the camera culling services, the camera host services and the quality-settings hooks.
 * Uninstalling sets the same slots back to null. The adapters hold no state and look up managers,
 * settings and script methods at the time of the call.
 */
#include "Classes/AppController/CameraCullingAdapters.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/CullingGroup/CullingGroup.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

void CullCullingGroupsForCamera(Camera& camera, const CullingParameters& parameters)
{
    CullingGroupCameraInput input;
    // Planes and count must come from the same parameters, since the count is the only limit that
    // goes along with the planes.
    input.planes = parameters.cullingPlanes;
    input.planeCount = parameters.cullingPlaneCount;
    input.useExternalCulling = parameters.useExternalCulling;
    input.camera = camera.GetInstanceID();
    CullCullingGroups(input);
}

void FillCameraIntermediateRendererList(Camera& camera, CullingNodeList& list)
{
    // The list borrows the camera's own storage, so its pointers hold only until those renderers
    // change. One count covers both arrays: bounds and nodes must stay the same length.
    IntermediateRenderers& renderers = camera.GetIntermediateRenderers();
    list.bounds = renderers.bounds.data();
    list.nodes = renderers.nodes.data();
    list.count = renderers.GetCount();
}

int CurrentLightmapMode()
{
    // Having no lightmap settings is a normal case here and reads as mode 0.
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

// The managed camera event behind method, with the camera's wrapper.
void RaiseManagedCameraEvent(Camera& camera, const ScriptingMethodPtr& method)
{
    // Both a null method and a camera without a wrapper end the call quietly, so the raise
    // functions below need no checks of their own.
    if (method.IsNull())
        return;
    ScriptingObjectPtr wrapper = GetScriptingWrapper(&camera);
    if (!wrapper)
        return;
    ManagedInvocation invocation(method);
    invocation.AddObject(wrapper);
    invocation.Invoke(nullptr);
}

void RaiseManagedPreCull(Camera& camera)
{
    RaiseManagedCameraEvent(camera, GetCoreScriptingClasses().camera_FireOnPreCull);
}

void RaiseManagedPreRender(Camera& camera)
{
    RaiseManagedCameraEvent(camera, GetCoreScriptingClasses().camera_FireOnPreRender);
}

void RaiseManagedPostRender(Camera& camera)
{
    RaiseManagedCameraEvent(camera, GetCoreScriptingClasses().camera_FireOnPostRender);
}

void ApplyQualityLODBias(float bias)
{
    // With no manager the value is dropped, not kept for a manager created later.
    if (LODGroupManager* manager = GetLODGroupManagerPtr())
        manager->SetLODBias(bias);
}

void ApplyQualityMaximumLODLevel(int level)
{
    if (LODGroupManager* manager = GetLODGroupManagerPtr())
        manager->SetMaximumLODLevel(level);
}

void InstallCameraCullingServices()
{
    // Each slot set here needs its counterpart in UninstallCameraCullingServices, or the table
    // would keep pointing at an adapter after removal.
    CameraCullingServices& services = GetCameraCullingServices();
    services.cullCullingGroups = &CullCullingGroupsForCamera;
    services.fillCameraRendererList = &FillCameraIntermediateRendererList;
    services.lightCount = &CountCullingLights;
    services.hasLightCullingHandlers = &HasLightCullingCallbacks;
    services.scheduleLightCulling = &ScheduleCameraLightCulling;
    services.cullShadowCasters = &CullCameraShadowCasters;
    services.lightmapMode = &CurrentLightmapMode;
    GetCameraHostServices().raisePreCull = &RaiseManagedPreCull;
    GetCameraHostServices().raisePreRender = &RaiseManagedPreRender;
    GetCameraHostServices().raisePostRender = &RaiseManagedPostRender;
    QualitySettingsHooks& quality = GetQualitySettingsHooks();
    quality.setLODBias = &ApplyQualityLODBias;
    quality.setMaximumLODLevel = &ApplyQualityMaximumLODLevel;
}

void UninstallCameraCullingServices()
{
    CameraCullingServices& services = GetCameraCullingServices();
    services.cullCullingGroups = nullptr;
    services.fillCameraRendererList = nullptr;
    services.lightCount = nullptr;
    services.hasLightCullingHandlers = nullptr;
    services.scheduleLightCulling = nullptr;
    services.cullShadowCasters = nullptr;
    services.lightmapMode = nullptr;
    GetCameraHostServices().raisePreCull = nullptr;
    GetCameraHostServices().raisePreRender = nullptr;
    GetCameraHostServices().raisePostRender = nullptr;
    QualitySettingsHooks& quality = GetQualitySettingsHooks();
    quality.setLODBias = nullptr;
    quality.setMaximumLODLevel = nullptr;
}
