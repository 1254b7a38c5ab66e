#pragma once

#include "Runtime/Batching/PerObjectLighting.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/ObjectLightLists.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/math/Vector4f.h"

class SharedLightmapSettingsData;
struct CullResults;
struct RenderLoopContext;

// The scene's lighting of one camera render, copied on the main thread when
// its shared scene is made, and read by every loop of that render: the cull's
// lights (each light's data held) with the per-object light lists of the
// scene's renderer nodes (a job started at the copy), the ambient and
// light-probe lighting, the reflection probes and the lightmaps.
class SceneLighting : public SharedSceneLighting
{
public:
    SceneLighting();
    // Waits for the light-list job, which reads the lights and the nodes.
    ~SceneLighting() override;
    SceneLighting(const SceneLighting&) = delete;
    SceneLighting& operator=(const SceneLighting&) = delete;

    // The lists of nodes 0 .. listNodes - 1, waited for; null when the cull
    // had no lights or the lists were made for another node count.
    const ObjectLightLists* WaitForLightLists(int nodeCount) const;

    // The cull's lights; hasLights false when it had none.
    CameraLightList lights;
    bool hasLights = false;
    mutable JobFence listFence;
    ObjectLightLists lists;
    int listNodes = 0;

    float ambient[kSHFloatCount] = {};
    float indirectScale = 1.0f;
    // The light probes' cells (copied) and the probe arrays over them.
    dynamic_array<LightProbeTetrahedron> probeCells{kMemTempJobAlloc};
    LightProbeArrays probeArrays;
    bool hasLightProbes = false;
    ReflectionProbeSnapshot probes;
    bool hasProbeManager = false;
    // Held while the scene lives; null without lightmap settings.
    bool hasLightmapSettings = false;
    SharedLightmapSettingsData* lightmapData = nullptr;
    Vector4f lightmapDecode = Vector4f(1, 1, 0, 0);
    Vector4f realtimeLightmapDecode = Vector4f(1, 1, 0, 0);
    int shadowMaskMode = 0;
    int lightProbeCount = 0;
};

// The render-loop module's maker of a shared scene's lighting.
SharedSceneLighting* MakeSceneLighting(CullResults& cullResults, SharedRendererScene& sharedScene);
// The lighting of the context's shared scene when the context draws that
// scene's own nodes; null otherwise (the loop then takes the lighting itself).
const SceneLighting* GetSceneLighting(const RenderLoopContext& context);
