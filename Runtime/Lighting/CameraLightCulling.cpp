#include "Runtime/Lighting/CameraLightCulling.h"

#include <algorithm>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace CameraLightCulling_cpp
{
void ReleaseLightList(void* lights)
{
    DeleteWithLabel(static_cast<CameraLightList*>(lights), kMemTempJobAlloc);
}
} // namespace CameraLightCulling_cpp

int CountCullingLights()
{
    return LightList::Exists() ? int(LightList::GetAll().size()) : 0;
}

void FillLightCullCameraInputs(const CullResults& results, LightCullCameraInputs& inputs)
{
    const CullingParameters& parameters = results.parameters;
    inputs.position = parameters.position;
    inputs.cullingMask = parameters.cullingMask;
    inputs.cullingPlaneCount = std::min<int>(parameters.cullingPlaneCount, 6);
    std::copy(parameters.cullingPlanes, parameters.cullingPlanes + inputs.cullingPlaneCount, inputs.cullingPlanes);
    inputs.stereo = results.stereo;
    const ShadowCullData* shadow = results.shadowCullData;
    if (shadow == nullptr)
        return;
    inputs.forward = shadow->viewDir;
    inputs.nearDistance = shadow->nearPlaneDistance;
    inputs.farDistance = shadow->farPlaneDistance;
    inputs.projectionNear = shadow->projectionNear;
    inputs.shadowDistance = shadow->shadowDistance;
    inputs.hasShadowCullSphere = shadow->useSphereCulling;
    inputs.shadowCullSphere = Sphere(shadow->shadowCullCenter, shadow->shadowCullRadius);
    Matrix4x4f worldToClip;
    Matrix4x4f::Invert(shadow->clipToWorld, worldToClip);
    inputs.viewProjection[0] = inputs.viewProjection[1] = worldToClip;
}

void ScheduleCameraLightCulling(CullResults& results)
{
    using namespace CameraLightCulling_cpp;
    if (results.lights != nullptr && results.releaseLights != nullptr)
        results.releaseLights(results.lights);
    LightCullCameraInputs inputs;
    FillLightCullCameraInputs(results, inputs);
    // The culling runs to its end here: callbacks may append records, and
    // the render loops read the list right after the cull.
    CameraLightList* list = NewWithLabel<CameraLightList>(kMemTempJobAlloc);
    if (list == nullptr)
    {
        // Out of memory (reported by the allocator): no lights this time.
        results.lights = nullptr;
        results.releaseLights = nullptr;
        return;
    }
    CullCameraLights(inputs, GetRegisteredLightData(), *list);
    results.lights = list;
    results.releaseLights = &ReleaseLightList;
}

const CameraLightList* GetCullResultsLights(const CullResults& results)
{
    if (results.releaseLights != &CameraLightCulling_cpp::ReleaseLightList)
        return nullptr;
    return static_cast<const CameraLightList*>(results.lights);
}
