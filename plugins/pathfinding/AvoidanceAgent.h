#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
struct AvoidanceSimulation;
struct ObstacleCorner;
struct VelocityObstacle;
struct VelocityScratch;

// One local-avoidance participant: an upright cylinder moving in x-z. Each
// parameter exists twice: the public copy that its controller writes at any
// time and the simulation copy that CommitParameters refreshes once a step,
// when no solver runs, so the controller never races a worker.
struct AvoidanceAgent : System::Object
{
    using AgentList = System::Collections::Generic::List<AvoidanceAgent*>;
    using CornerList = System::Collections::Generic::List<ObstacleCorner*>;
    using FloatList = System::Collections::Generic::List<float>;

    DazazEngine::Vector3 interpolatedPosition{};
    // Position after the last step: the interpolation target.
    DazazEngine::Vector3 position{};
    DazazEngine::Vector3 desiredVelocity{};

    float simRadius = 0.0f;
    float simHeight = 0.0f;
    float simMaxSpeed = 0.0f;
    float simNeighbourRange = 0.0f;
    float simAgentLookAhead = 0.0f;
    float simObstacleLookAhead = 0.0f;
    bool simLocked = false;
    int32_t simAvoidanceLayer = 0;
    int32_t simAvoidsLayers = 0;
    int32_t simNeighbourLimit = 0;
    DazazEngine::Vector3 simPosition{};
    DazazEngine::Vector3 simDesiredVelocity{};
    DazazEngine::Vector3 previousPosition{};

    int32_t avoidanceLayer = 1;
    int32_t avoidsLayers = -1;
    bool locked = false;
    float radius = 5.0f;
    float height = 5.0f;
    float maxSpeed = 2.0f;
    float neighbourRange = 15.0f;
    float agentLookAhead = 2.0f;
    float obstacleLookAhead = 2.0f;
    DazazEngine::Vector3 velocity{};
    bool drawDebug = false;
    int32_t neighbourLimit = 10;

    AvoidanceAgent* nextInNode = nullptr;
    DazazEngine::Vector3 simVelocity{};
    // Chosen by the last solve, applied at the next step; y is always 0.
    DazazEngine::Vector3 newVelocity{};
    AvoidanceSimulation* simulation = nullptr;

    // Parallel lists, ascending by squared horizontal distance.
    AgentList* neighbours = nullptr;
    FloatList* neighbourDistancesSq = nullptr;
    CornerList* obstacleNeighbours = nullptr;
    CornerList* obstacleNeighboursPending = nullptr;
    FloatList* obstacleDistancesSq = nullptr;

    static float goalVelocityWeight;
    static float goalGradientScale;
    static float overlapPenalty;

    explicit AvoidanceAgent(DazazEngine::Vector3 p);

    DazazEngine::Vector3 GetInterpolatedPosition() const { return interpolatedPosition; }
    DazazEngine::Vector3 GetPosition() const { return position; }
    void SetPosition(DazazEngine::Vector3 v) { position = v; }
    DazazEngine::Vector3 GetDesiredVelocity() const { return desiredVelocity; }
    void SetDesiredVelocity(DazazEngine::Vector3 v) { desiredVelocity = v; }
    DazazEngine::Vector3 GetVelocity() const { return velocity; }
    void SetVelocity(DazazEngine::Vector3 v) { velocity = v; }
    bool GetLocked() const { return locked; }
    void SetLocked(bool v) { locked = v; }
    float GetRadius() const { return radius; }
    void SetRadius(float v) { radius = v; }
    float GetHeight() const { return height; }
    void SetHeight(float v) { height = v; }
    float GetMaxSpeed() const { return maxSpeed; }
    void SetMaxSpeed(float v) { maxSpeed = v; }
    float GetNeighbourRange() const { return neighbourRange; }
    void SetNeighbourRange(float v) { neighbourRange = v; }
    float GetAgentLookAhead() const { return agentLookAhead; }
    void SetAgentLookAhead(float v) { agentLookAhead = v; }
    float GetObstacleLookAhead() const { return obstacleLookAhead; }
    void SetObstacleLookAhead(float v) { obstacleLookAhead = v; }
    int32_t GetAvoidanceLayer() const { return avoidanceLayer; }
    void SetAvoidanceLayer(int32_t v) { avoidanceLayer = v; }
    int32_t GetAvoidsLayers() const { return avoidsLayers; }
    void SetAvoidsLayers(int32_t v) { avoidsLayers = v; }
    int32_t GetNeighbourLimit() const { return neighbourLimit; }
    void SetNeighbourLimit(int32_t v) { neighbourLimit = v; }
    bool GetDrawDebug() const { return drawDebug; }
    void SetDrawDebug(bool v) { drawDebug = v; }
    // Always null: the neighbouring corners are internal to the solver.
    CornerList* GetObstacleNeighbours() const { return nullptr; }

    void JumpTo(DazazEngine::Vector3 p);
    void SetElevation(float y);
    void CommitParameters();
    void Integrate();
    void Interpolate(float f);
    void CalculateNeighbours();
    // Returns the squared search range left after offering `other`.
    float InsertAgentNeighbour(AvoidanceAgent* other, float rangeSq);
    void InsertObstacleNeighbour(ObstacleCorner* corner, float rangeSq);
    // Picks newVelocity from the velocity obstacles of walls and neighbours.
    void CalculateVelocity(VelocityScratch* scratch);
    // Gradient descent from `start` over the penalty field; returns the last
    // point scored and the best score seen.
    DazazEngine::Vector2 Descend(const VelocityObstacle* vos, int32_t count, DazazEngine::Vector2 start, float cutoff,
                                 float& bestScore);

    static DazazEngine::Vector3 To3D(float x, float y) { return {x, 0.0f, y}; }
    static float Sqr(float x) { return x * x; }
    static DazazEngine::Color HeatColor(float v);
    static void DrawArc(DazazEngine::Vector2 centre, float radius, float from, float to, DazazEngine::Color colour);
    static void DrawCircle(DazazEngine::Vector2 centre, float radius, DazazEngine::Color colour);
    static void DrawVelocityObstacle(DazazEngine::Vector2 centre, float radius, DazazEngine::Vector2 apex);
    static void DrawCross(DazazEngine::Vector2 position, DazazEngine::Color colour, float size);
    static void DrawCross(DazazEngine::Vector2 position, float size);

    static void DefineClass(ro2ded::ClassBuilder<AvoidanceAgent>& c);

private:
    DazazEngine::Vector2 SolveGradient(const VelocityObstacle* vos, int32_t count);
    DazazEngine::Vector2 SolveSampling(VelocityScratch* scratch, const VelocityObstacle* vos, int32_t count);
};
} // namespace Pathfinding
