#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/AvoidanceWorker.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
struct AgentQuadtree;
struct AvoidanceAgent;
struct ObstacleCorner;
struct VelocityScratch;

enum VelocitySolver : int32_t
{
    kSampling = 0,
    kGradientDecent = 1,
};

// Local avoidance of one scene: the agents, obstacle rings and quadtree, and
// the fixed-rate step that moves the agents and picks their next velocities.
// Between steps the agents only interpolate.
struct AvoidanceSimulation : System::Object
{
    using AgentList = System::Collections::Generic::List<AvoidanceAgent*>;
    using CornerList = System::Collections::Generic::List<ObstacleCorner*>;

    bool computeBetweenFrames = true;
    float stepInterval = 0.05f;
    bool interpolatePositions = true;
    // Empty when the simulation runs on the calling thread only.
    System::ArrayOf<AvoidanceWorker*>* workers = nullptr;
    AgentList* agents = nullptr;
    CornerList* obstacles = nullptr;
    int32_t velocitySolver = kSampling;
    AgentQuadtree* quadtree = nullptr;
    float descentCutoffFactor = 0.05f;
    float descentStepScale = 1.5f;
    float stepLength = 0.0f;
    float previousStepLength = 0.0f;
    // Negative until the first Update.
    float lastStepTime = -99999.0f;
    float interpolationStart = -9999.0f;
    bool relinkObstacles = false;
    // Set by every change to the obstacle registry; the next step takes it.
    bool obstaclesChanged = false;
    bool twoPassVelocities = false;
    float wallThickness = 1.0f;
    VelocityScratch* mainScratch = nullptr;

    AvoidanceSimulation(int32_t workerCount, bool computeBetweenFrames);

    bool GetMultithreading() const { return workers != nullptr && workers->get_Length() > 0; }
    float GetStepInterval() const { return stepInterval; }
    void SetStepInterval(float value) { stepInterval = value > 0.0f ? value : 0.0f; }
    float GetWallThickness() const { return wallThickness; }
    void SetWallThickness(float value) { wallThickness = value > 0.0f ? value : 0.0f; }
    bool GetInterpolatePositions() const { return interpolatePositions; }
    void SetInterpolatePositions(bool value) { interpolatePositions = value; }
    bool GetTwoPassVelocities() const { return twoPassVelocities; }
    void SetTwoPassVelocities(bool value) { twoPassVelocities = value; }
    float GetStepLength() const { return stepLength; }
    float GetPreviousStepLength() const { return previousStepLength; }
    AgentList* GetAgents() const { return agents; }
    CornerList* GetObstacles() const { return obstacles; }
    AgentQuadtree* GetQuadtree() const { return quadtree; }

    // Runs at most one step, then interpolates, at the frame's game time.
    void Update();
    // Update at a given game time `now`.
    void Advance(float now);
    void BuildQuadtree();
    void MarkObstaclesForRelink() { relinkObstacles = true; }
    // Tells the next step that the obstacle rings changed.
    void UpdateObstacles() { obstaclesChanged = true; }
    AvoidanceAgent* AddAgent(DazazEngine::Vector3 position);
    AvoidanceAgent* AddAgent(AvoidanceAgent* agent);
    void RemoveAgent(AvoidanceAgent* agent);
    void ClearAgents();
    // Ends every worker thread; the lists stay as they are.
    void OnDestroy();
    // A simulation nobody destroyed still ends its workers.
    void FinalizeOwn() { OnDestroy(); }
    // Builds a closed ring from the vertices, transformed by `matrix`, and
    // returns its first corner.
    ObstacleCorner* AddObstacle(System::ArrayOf<DazazEngine::Vector3>* vertices, float height,
                                DazazEngine::Matrix4x4 matrix, int32_t layer);
    ObstacleCorner* AddObstacle(System::ArrayOf<DazazEngine::Vector3>* vertices, float height);
    // A two-corner wall from a to b; its back edge is ignored.
    ObstacleCorner* AddObstacle(DazazEngine::Vector3 a, DazazEngine::Vector3 b, float height);
    // Registers an existing ring again.
    void AddObstacle(ObstacleCorner* first);
    void RemoveObstacle(ObstacleCorner* first);
    // Moves a ring's corners to the vertices placed by `matrix`.
    void UpdateObstacle(ObstacleCorner* first, System::ArrayOf<DazazEngine::Vector3>* vertices,
                        DazazEngine::Matrix4x4 matrix);

    static void DefineClass(ro2ded::ClassBuilder<AvoidanceSimulation>& c);

private:
    void InterpolateAll(float f);
    void RelinkObstacles();
    // With workers computing between frames, waits for their current task so
    // that no worker reads a list while it changes.
    void WaitForWorkers();
    void RunOnWorkers(int32_t task);
    void StepOnWorkers();
    void Step(float now);
};
} // namespace Pathfinding
