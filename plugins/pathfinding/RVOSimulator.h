#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"

namespace Pathfinding
{
// The scene's local-avoidance settings and their simulation. The worker
// count and computing between frames take effect when the simulation is
// created; every other setting is pushed into it every frame.
struct RVOSimulator : DazazEngine::MonoBehaviour
{
    bool computeBetweenFrames = false;
    bool interpolatePositions = true;
    int32_t stepsPerSecond = 20;
    // A ThreadCountSetting: 0 none, positive a count, negative automatic.
    int32_t workerThreads = 2;
    float descentCutoffFactor = 0.05f;
    float descentStepScale = 1.5f;
    float overlapPenalty = 30.0f;
    float wallThickness = 1.0f;
    float goalVelocityWeight = 0.1f;
    int32_t velocitySolver = kGradientDecent;
    bool twoPassVelocities = false;
    AvoidanceSimulation* simulation = nullptr;

    void Awake();
    AvoidanceSimulation* GetSimulation();
    void Update();
    // Steps 1-4 of the frame update: repairs and pushes the settings.
    void PushSettings();
    void OnDestroy();
    // A loaded scene's settings: a value that is not finite, or a solver or
    // thread setting out of its range, is refused and the default kept.
    void OnAfterDeserializeOwn();
    void OnBeforeSerializeOwn() {}

    static void DefineClass(ro2ded::ClassBuilder<RVOSimulator>& c);
};
} // namespace Pathfinding
