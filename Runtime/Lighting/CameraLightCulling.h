#pragma once

struct CullResults;
struct CameraLightList;
struct LightCullCameraInputs;

// The lighting side of a camera cull: what the culling services ask of the
// light list, and the camera's culled lights kept in the cull results.

// The number of registered lights (0 before the light list exists).
int CountCullingLights();
// Fills the light-culling inputs from a cull's parameters and shadow data.
void FillLightCullCameraInputs(const CullResults& results, LightCullCameraInputs& inputs);
// Culls the registered lights for the cull's camera into a light list that
// the results own (their light block) until they are destroyed.
void ScheduleCameraLightCulling(CullResults& results);
// The light list a cull found; null when it culled no lights.
const CameraLightList* GetCullResultsLights(const CullResults& results);
