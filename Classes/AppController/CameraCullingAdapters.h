#pragma once

class Camera;
struct CullingParameters;
struct CullingNodeList;

// The program's side of camera culling: the culling groups, the camera's
// one-frame renderers, the light list, the lightmap mode, the quality
// level's LOD settings and the scripting side's pre-cull event. Installed with the camera module, removed with it.
void InstallCameraCullingServices();
void UninstallCameraCullingServices();

// The adapters themselves (the services point at them).
void CullCullingGroupsForCamera(Camera& camera, const CullingParameters& parameters);
void FillCameraIntermediateRendererList(Camera& camera, CullingNodeList& list);
int CurrentLightmapMode();
void RaiseManagedPreCull(Camera& camera);
// The quality level's LOD bias and maximum LOD level reach the process's
// LOD group manager.
void ApplyQualityLODBias(float bias);
void ApplyQualityMaximumLODLevel(int level);
