/*
 * Owns the scene's avoidance simulation, creating it on first need and stepping it once per frame.
 * Awake and GetSimulation lead to the same creation code, so whichever runs first makes the
 * simulation and later calls reuse it. Each Update pushes the component's settings before it
 * steps, which lets changed values take effect while the game runs. Stored values are checked
 * after deserialization.
 */
#include "plugins/pathfinding/RVOSimulator.h"

#include <algorithm>

#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/StoredComponentValues.h"

namespace Pathfinding
{
void RVOSimulator::Awake()
{
    // Keeps the division below from meeting zero or giving a negative interval.
    if (stepsPerSecond <= 0)
        stepsPerSecond = 1;
    // An obstacle may have asked for the simulation before the engine calls Awake. Creating a
    // second one here would lose the walls already added to the first.
    if (simulation != nullptr)
        return;
    const int32_t workers = AstarPath::CalculateThreadCount(workerThreads);
    // The worker count and computeBetweenFrames are handed over only here. PushSettings does not
    // send them again, so changing those fields later does not alter an existing simulation.
    simulation = ro2ded::New<AvoidanceSimulation>(workers, computeBetweenFrames);
    simulation->interpolatePositions = interpolatePositions;
    // Steps per second become seconds per step: 20 gives 0.05.
    simulation->SetStepInterval(1.0f / stepsPerSecond);
}

AvoidanceSimulation* RVOSimulator::GetSimulation()
{
    // Makes the result usable whatever order the engine wakes components in.
    if (simulation == nullptr)
        Awake();
    return simulation;
}

void RVOSimulator::PushSettings()
{
    // Repeated from Awake because the field may have been changed since then.
    if (stepsPerSecond <= 0)
        stepsPerSecond = 1;
    // These two weights are static members of AvoidanceAgent, so they apply to all agents. With
    // several simulators the last one to push sets them for everyone.
    AvoidanceAgent::goalVelocityWeight = goalVelocityWeight;
    AvoidanceAgent::overlapPenalty = overlapPenalty;
    AvoidanceSimulation* sim = GetSimulation();
    sim->SetStepInterval(1.0f / stepsPerSecond);
    sim->interpolatePositions = interpolatePositions;
    sim->descentCutoffFactor = descentCutoffFactor;
    sim->descentStepScale = descentStepScale;
    sim->velocitySolver = velocitySolver;
    sim->twoPassVelocities = twoPassVelocities;
    sim->SetWallThickness(wallThickness);
}

void RVOSimulator::Update()
{
    PushSettings();
    // The pointer can be used without a check because PushSettings has just gone through
    // GetSimulation, which creates a missing simulation.
    simulation->Update();
}

void RVOSimulator::OnDestroy()
{
    // The component can be destroyed before anything has created a simulation.
    if (simulation != nullptr)
        simulation->OnDestroy();
}

void RVOSimulator::OnAfterDeserializeOwn()
{
    const StoredValueSite site = StoredSiteOf(this, "RVOSimulator");
    // Pairs each float with its stored name and the default to use when the value is not finite. A
    // new float setting needs a row here to be covered by the loop below.
    const struct
    {
        const char* name;
        float RVOSimulator::*field;
        float fallback;
    } floats[] = {
        {"descentCutoffFactor", &RVOSimulator::descentCutoffFactor, 0.05f},
        {"descentStepScale", &RVOSimulator::descentStepScale, 1.5f},
        {"overlapPenalty", &RVOSimulator::overlapPenalty, 30.0f},
        {"wallThickness", &RVOSimulator::wallThickness, 1.0f},
        {"goalVelocityWeight", &RVOSimulator::goalVelocityWeight, 0.1f},
    };
    for (const auto& f : floats)
        this->*f.field = StoredValueCheck::Finite(site, f.name, this->*f.field, f.fallback);
    // The solver has to lie between kSampling and kGradientDecent, with kGradientDecent as the
    // fallback. stepsPerSecond is not checked in this method, since Awake and PushSettings raise
    // it to at least 1.
    velocitySolver = StoredValueCheck::Check(site, "velocitySolver", velocitySolver,
                                             StoredValueContract::Between(kSampling, kGradientDecent), kGradientDecent);
    // The lower bound admits the automatic thread setting, which CalculateThreadCount receives in
    // Awake. The fallback is two threads.
    workerThreads = StoredValueCheck::Check(site, "workerThreads", workerThreads,
                                            StoredValueContract::Between(AstarPath::kThreadsAutoAllCores, AstarPath::kMostStoredPathThreads), 2);
}

void RVOSimulator::DefineClass(ro2ded::ClassBuilder<RVOSimulator>& c)
{
    using R = RVOSimulator;
    // Declaring the callback interface and binding both of its slots is what makes the check of
    // stored values run after loading.
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "RVOSimulator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Implements<DazazEngine::ISerializationCallbackReceiver>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            {
                return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
                    System::String::New("Pathfinding/Local Avoidance/RVO Simulator"));
            })
        .Field("computeBetweenFrames", &R::computeBetweenFrames)
        .Field("interpolatePositions", &R::interpolatePositions)
        .Field("stepsPerSecond", &R::stepsPerSecond)
        .Field("workerThreads", &R::workerThreads)
        .Field("descentCutoffFactor", &R::descentCutoffFactor)
        .Field("descentStepScale", &R::descentStepScale)
        .Field("overlapPenalty", &R::overlapPenalty)
        .Field("wallThickness", &R::wallThickness)
        .Field("goalVelocityWeight", &R::goalVelocityWeight)
        .Field("velocitySolver", &R::velocitySolver)
        .Field("twoPassVelocities", &R::twoPassVelocities)
        .Field("simulation", &R::simulation, ro2ded::kFieldPrivate)
        .Method("Awake", &R::Awake)
        .Method("GetSimulation", &R::GetSimulation)
        .Method("Update", &R::Update)
        .Method("OnDestroy", &R::OnDestroy)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnBeforeSerializeSlot, &R::OnBeforeSerializeOwn)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnAfterDeserializeSlot, &R::OnAfterDeserializeOwn);
}
} // namespace Pathfinding
