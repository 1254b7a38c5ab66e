/*
 * Fills a SceneLighting from the forward light source, the render and lightmap settings and the
 * probe managers, leaving a field at its default where its source is absent. The lights are copied
 * before the light-list job is scheduled, because the job works on the copy. Its fence is then
 * waited for by whoever asks for the lists first, or by the destructor. GetSceneLighting gives the
 * result back to the loops.
 */
#include "Runtime/RenderLoops/SceneLighting.h"

#include <cstring>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/core/jobs/JobSystem.h"

SceneLighting::SceneLighting() = default;

SceneLighting::~SceneLighting()
{
    // Must come first: the lights and lists the job works on are members and are destroyed right
    // after this body.
    if (!listFence.IsEmpty())
        SyncJobFence(listFence);
    if (lightmapData != nullptr)
        lightmapData->Release();
}

// A count that differs from the one the lists were made for returns null without waiting: lists
// for 40 nodes are not handed out for 41.
const ObjectLightLists* SceneLighting::WaitForLightLists(int nodeCount) const
{
    if (!hasLights || nodeCount != listNodes)
        return nullptr;
    if (!listFence.IsEmpty())
        SyncJobFence(listFence);
    return &lists;
}

SharedSceneLighting* MakeSceneLighting(CullResults& cullResults, SharedRendererScene& sharedScene)
{
    SceneLighting* lighting = new SceneLighting();
    const ForwardLightSource source = GetForwardLightSource();
    // Without a source, or when it returns no list, hasLights stays false and no job is started.
    if (const CameraLightList* lights = source != nullptr ? source(cullResults) : nullptr)
    {
        for (const CameraLightRecord& record : lights->records)
            lighting->lights.AddRetained(record);
        lighting->lights.hasMainLight = lights->hasMainLight;
        lighting->lights.directionalCount = lights->directionalCount;
        lighting->lights.visibleSpotCount = lights->visibleSpotCount;
        lighting->lights.visiblePointCount = lights->visiblePointCount;
        lighting->lights.offScreenSpotCount = lights->offScreenSpotCount;
        lighting->lights.offScreenPointCount = lights->offScreenPointCount;
        lighting->lights.directionalShadows = lights->directionalShadows;
        lighting->lights.directionalMask = lights->directionalMask;
        lighting->lights.localMask = lights->localMask;
        lighting->hasLights = true;
        // Every renderer node's lights, best first; callback nodes have none.
        const RenderNodeQueue& queue = sharedScene.renderNodes;
        // Ten nodes with three custom-draw ones give 7, so the lists cover indices 0 to 6. That
        // relies on the custom-draw nodes standing last in the queue.
        lighting->listNodes =
            queue.nodeCount - queue.customDrawNodeCount > 0 ? queue.nodeCount - queue.customDrawNodeCount : 0;
        ObjectLightListInputs inputs;
        inputs.renderingPath = cullResults.renderingPath;
        // From here until the fence is synced the job may be reading the lights and nodes, so
        // neither may change.
        ScheduleObjectLightLists(lighting->listFence, inputs, queue.nodes, lighting->listNodes, lighting->lights,
                                 lighting->lists);
    }
    if (const RenderSettings* settings = GetRenderSettings())
        std::memcpy(lighting->ambient, settings->GetAmbientProbe().sh, sizeof(lighting->ambient));
    LightmapSettings* lightmaps = GetLightmapSettings();
    lighting->indirectScale =
        lightmaps != nullptr ? lightmaps->GetGISettings().m_IndirectOutputScale : GISettings().m_IndirectOutputScale;
    if (const LightProbes* probes = GetLightProbes())
    {
        probes->GetLightingArrays(lighting->probeCells, lighting->probeArrays);
        lighting->hasLightProbes = true;
        lighting->lightProbeCount = int(probes->GetProbeCount());
    }
    if (const ReflectionProbeManager* probeManager = GetReflectionProbeManager())
    {
        lighting->probes.Capture(probeManager);
        lighting->hasProbeManager = true;
    }
    if (lightmaps != nullptr)
    {
        lighting->hasLightmapSettings = true;
        // The reference taken here is the one the destructor releases.
        lighting->lightmapData = lightmaps->AcquireSharedData();
        lighting->lightmapDecode = lightmaps->GetLightmapDecodeValues();
        lighting->realtimeLightmapDecode = lightmaps->GetRealtimeLightmapDecodeValues();
        lighting->shadowMaskMode = lightmaps->GetShadowMaskMode();
    }
    return lighting;
}

const SceneLighting* GetSceneLighting(const RenderLoopContext& context)
{
    const SharedRendererScene* scene = context.sharedScene;
    // The queue is compared by address: a context with a node queue of its own gets null even if
    // the scene has lighting.
    if (scene == nullptr || scene->lighting == nullptr || context.renderNodes != &scene->renderNodes)
        return nullptr;
    return static_cast<const SceneLighting*>(scene->lighting);
}
