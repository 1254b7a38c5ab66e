/*
 * Runs the light and shadow-caster culling for one camera and keeps both outcomes in its
 * CullResults as untyped pointers, each paired with the function that frees it.
 * ScheduleCameraLightCulling goes first: it turns the cull's parameters into light inputs and
 * stores a CameraLightList. CullCameraShadowCasters then reads that list, builds a
 * ShadowCullingContext with one entry per shadowed light and, if occlusion is used, passes the
 * entries to the occlusion module. The getters recognise their own data by comparing the stored
 * release function, so that pointer serves as a type tag as well as a deleter.
 */
#include "Runtime/Lighting/CameraLightCulling.h"

#include <algorithm>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IOcclusion.h"

namespace CameraLightCulling_cpp
{
// The label has to match the one ScheduleCameraLightCulling allocates with. GetCullResultsLights
// also compares against this function's address.
void ReleaseLightList(void* lights)
{
    DeleteWithLabel(static_cast<CameraLightList*>(lights), kMemTempJobAlloc);
}

// Reads the list, so it has to run before the release function frees it.
void CleanupLightListAfterRender(void* lights)
{
    for (const CameraLightRecord& record : static_cast<const CameraLightList*>(lights)->records)
        if (record.lightData != nullptr)
            record.lightData->CleanupCommandBuffersAfterRender();
}

void ReleaseShadowCullingContext(void* context)
{
    DeleteWithLabel(static_cast<ShadowCullingContext*>(context), kMemTempJobAlloc);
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
    // At most six planes are taken: a cull with ten planes passes on its first six.
    inputs.cullingPlaneCount = std::min<int>(parameters.cullingPlaneCount, 6);
    std::copy(parameters.cullingPlanes, parameters.cullingPlanes + inputs.cullingPlaneCount, inputs.cullingPlanes);
    inputs.stereo = results.stereo;
    const ShadowCullData* shadow = results.shadowCullData;
    // Without shadow data the remaining fields, matrices included, keep the values the caller's
    // struct came with.
    if (shadow == nullptr)
        return;
    inputs.forward = shadow->viewDir;
    inputs.nearDistance = shadow->nearPlaneDistance;
    inputs.farDistance = shadow->farPlaneDistance;
    inputs.projectionNear = shadow->projectionNear;
    inputs.shadowDistance = shadow->shadowDistance;
    inputs.hasShadowCullSphere = shadow->useSphereCulling;
    inputs.shadowCullSphere = Sphere(shadow->shadowCullCenter, shadow->shadowCullRadius);
    // The shadow data holds clip-to-world, so it is inverted here. Both eyes start with this
    // matrix, and a stereo cull replaces them below.
    Matrix4x4f worldToClip;
    Matrix4x4f::Invert(shadow->clipToWorld, worldToClip);
    inputs.viewProjection[0] = inputs.viewProjection[1] = worldToClip;
    // A cull for both eyes sizes each light on each eye.
    if (inputs.stereo && shadow->isStereo)
        for (int eye = 0; eye < 2; ++eye)
            inputs.viewProjection[eye] = shadow->stereoWorldToClip[eye];
}

void ScheduleCameraLightCulling(CullResults& results)
{
    using namespace CameraLightCulling_cpp;
    // Results that are culled again give up their former list first, as the pointer to it is
    // overwritten below.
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
        // With no release function set, GetCullResultsLights returns null and nothing tries to
        // free the old list again.
        results.releaseLights = nullptr;
        results.cleanupLightsAfterRender = nullptr;
        return;
    }
    CullCameraLights(inputs, GetRegisteredLightData(), *list);
    results.lights = list;
    results.releaseLights = &ReleaseLightList;
    results.cleanupLightsAfterRender = &CleanupLightListAfterRender;
}

const CameraLightList* GetCullResultsLights(const CullResults& results)
{
    // Another release function means the block is empty or was not filled by
    // ScheduleCameraLightCulling, and the cast below would then be wrong.
    if (results.releaseLights != &CameraLightCulling_cpp::ReleaseLightList)
        return nullptr;
    return static_cast<const CameraLightList*>(results.lights);
}

ShadowCullingContext::~ShadowCullingContext()
{
    // If the module is already gone, the handles are dropped without a call. The entries
    // themselves are freed after this body, when the vector is destroyed.
    IOcclusion* occlusion = GetOcclusionModule();
    for (const std::unique_ptr<ShadowedLightCasters>& entry : lights)
        if (entry->occlusionHandle != nullptr && occlusion != nullptr)
            occlusion->DestroyShadowData(entry->occlusionHandle);
}

const ShadowCasterCullResult* ShadowCullingContext::Find(const SharedLightData* light) const
{
    // Each entry is its own heap object, so the returned pointer survives growth of the vector and
    // stays valid as long as the context.
    for (const std::unique_ptr<ShadowedLightCasters>& entry : lights)
        if (entry->light == light)
            return &entry->casters;
    return nullptr;
}

void CullShadowCastersOfLights(const CameraLightList& lights, const SceneCullingInput& input,
                               const ShadowCullData& cull, ShadowCullingContext& context)
{
    const LightmapSettings* lightmaps = GetLightmapSettings();
    const bool shadowmaskMode = lightmaps != nullptr && lightmaps->GetShadowMaskMode() == 1;
    for (const CameraLightRecord& record : lights.records)
    {
        // The Find call keeps a light with several records from being culled twice; its first
        // eligible record makes the entry.
        if (!record.castsVisibleShadows || record.lightData == nullptr || record.lightData->m_Shadows.m_Type == 0 ||
            context.Find(record.lightData) != nullptr)
            continue;
        std::unique_ptr<ShadowedLightCasters> entry = std::make_unique<ShadowedLightCasters>();
        entry->light = record.lightData;
        CullShadowCastersForLight(input, cull, *record.lightData, shadowmaskMode, true, entry->casters);
        // The entry is added even if no caster was found, so Find returns an empty result for such
        // a light rather than null.
        context.lights.push_back(std::move(entry));
    }
}

void PassShadowCastersToOcclusion(const SceneCullingInput& input, void* visibilityBuffer, ShadowCullingContext& context)
{
    IOcclusion* occlusion = GetOcclusionModule();
    if (occlusion == nullptr || visibilityBuffer == nullptr)
        return;
    dynamic_array<float> minMax(kMemTempAlloc);
    for (const std::unique_ptr<ShadowedLightCasters>& entry : context.lights)
    {
        // An entry that already has a handle is left alone, since the destructor can release only
        // the one handle stored in it.
        if (entry->occlusionHandle != nullptr)
            continue;
        entry->occlusionHandle = occlusion->CreateShadowData(visibilityBuffer, entry->light->m_Type);
        if (entry->occlusionHandle == nullptr || entry->light->m_Type != kLightDirectional)
            continue;
        // One buffer serves all lights, so the previous light's bounds must be cleared out.
        minMax.clear();
        for (int list = 0; list < kCullingListCount; ++list)
            for (int index : entry->casters.casters[list])
            {
                // The caster indices point into the input's lists, so this must be the same scene
                // input the casters were culled from.
                const AABB& bounds = input.lists[list].bounds[index];
                const Vector3f lo = bounds.GetMin();
                const Vector3f hi = bounds.GetMax();
                for (float v : {lo.x, lo.y, lo.z, hi.x, hi.y, hi.z})
                    minMax.push_back(v);
            }
        // Six floats describe one caster, so 18 floats give a count of 3. A directional light
        // without casters passes a count of 0.
        occlusion->SetShadowCasterBounds(entry->occlusionHandle, minMax.data(), int(minMax.size() / 6));
    }
}

void CullCameraShadowCasters(CullResults& results)
{
    using namespace CameraLightCulling_cpp;
    if (results.shadowCasters != nullptr && results.releaseShadowCasters != nullptr)
        results.releaseShadowCasters(results.shadowCasters);
    // Cleared before the early returns below, so that none of them leaves a pointer to the context
    // just released.
    results.shadowCasters = nullptr;
    results.releaseShadowCasters = nullptr;
    // The lights come from the stored list, so ScheduleCameraLightCulling must have run on these
    // results before.
    const CameraLightList* list = GetCullResultsLights(results);
    if (list == nullptr || results.shadowCullData == nullptr)
        return;
    ShadowCullingContext* context = NewWithLabel<ShadowCullingContext>(kMemTempJobAlloc);
    // Out of memory (reported by the allocator): no shadows this time.
    if (context == nullptr)
        return;
    CullShadowCastersOfLights(*list, results.sceneInput, *results.shadowCullData, *context);
    if (results.useOcclusion)
        PassShadowCastersToOcclusion(results.sceneInput, results.occlusionData, *context);
    results.shadowCasters = context;
    results.releaseShadowCasters = &ReleaseShadowCullingContext;
}

const ShadowCullingContext* GetCullResultsShadowCasters(const CullResults& results)
{
    // Same tag test as for the light list: only a context stored by CullCameraShadowCasters
    // passes.
    if (results.releaseShadowCasters != &CameraLightCulling_cpp::ReleaseShadowCullingContext)
        return nullptr;
    return static_cast<const ShadowCullingContext*>(results.shadowCasters);
}
