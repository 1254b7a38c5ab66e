#pragma once

#include <memory>
#include <vector>

#include "Runtime/Lighting/ShadowCulling.h"

struct CullResults;
struct CameraLightList;
struct LightCullCameraInputs;
class SharedLightData;
struct SceneCullingInput;
struct ShadowCullData;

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

// Per light of the cull's list that casts visible shadows, the casters that
// can throw them into the view.
struct ShadowedLightCasters
{
    const SharedLightData* light = nullptr;
    ShadowCasterCullResult casters;
    // The occlusion module's handle for the light (cull with occlusion
    // only), released with the context.
    void* occlusionHandle = nullptr;
};
struct ShadowCullingContext
{
    ShadowCullingContext() = default;
    ~ShadowCullingContext();
    ShadowCullingContext(const ShadowCullingContext&) = delete;
    ShadowCullingContext& operator=(const ShadowCullingContext&) = delete;

    std::vector<std::unique_ptr<ShadowedLightCasters>> lights;
    // Null when the light has no caster cull.
    const ShadowCasterCullResult* Find(const SharedLightData* light) const;
};
// Culls the casters of each light of the list that casts visible shadows
// and has shadows on, once per light.
void CullShadowCastersOfLights(const CameraLightList& lights, const SceneCullingInput& input,
                               const ShadowCullData& cull, ShadowCullingContext& context);
// With occlusion on for the cull, hands each shadowed light to the occlusion
// module (a handle from the cull's visibility buffer) and, for a directional
// light, its visible casters' bounds.
void PassShadowCastersToOcclusion(const SceneCullingInput& input, void* visibilityBuffer,
                                  ShadowCullingContext& context);
// Culls the casters of every shadowed light of the cull's light list into
// the results' shadow block.
void CullCameraShadowCasters(CullResults& results);
// The casters a cull found; null when it culled none.
const ShadowCullingContext* GetCullResultsShadowCasters(const CullResults& results);
