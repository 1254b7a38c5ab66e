#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct Transform;
}
namespace Pathfinding
{
struct FunnelModifier;
struct NearestNodeConstraint;
struct SimpleSmoothModifier;
struct Path;
struct Seeker;
} // namespace Pathfinding

// (reached, new position, old position), after every frame that moved.
struct AgentMovedHandler
    : ro2ded::DelegateType<AgentMovedHandler, void(bool, DazazEngine::Vector3, DazazEngine::Vector3)>
{
    static void DefineClass(ro2ded::ClassBuilder<AgentMovedHandler>& c);
};
struct AgentReachedHandler : ro2ded::DelegateType<AgentReachedHandler, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<AgentReachedHandler>& c);
};
struct PathSearchRoutine;

// Walks pathfinding paths at a constant speed along their segments, turning
// towards the direction of travel in the ground plane and blending from an
// old path onto a new one; reports moves and the arrival.
struct PathFollowAgent : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    using Points = System::Collections::Generic::List<Vector3>;
    static constexpr float kNever = -9999.0f;

    AgentMovedHandler* onMoved = nullptr;
    AgentReachedHandler* onReached = nullptr;
    bool isMoving = false;
    // The seeker's path modifiers: the funnel, then the smoother.
    Pathfinding::FunnelModifier* funnel = nullptr;
    Pathfinding::SimpleSmoothModifier* smoother = nullptr;
    static constexpr float kSmoothStrength = 0.5f;
    static constexpr float kSmoothMaxSegmentLength = 10.0f;
    float repathRate = 0.5f;
    Vector3 targetPosition{};
    bool canSearch = true;
    bool canMove = true;
    float speed = 3.0f;
    float rotationSpeed = 10.0f;
    bool interpolatePathSwitches = true;
    float switchPathInterpolationSpeed = 5.0f;
    Pathfinding::Seeker* seeker = nullptr;
    DazazEngine::Transform* ownTransform = nullptr;
    float lastRepath = kNever;
    Pathfinding::Path* path = nullptr;
    int32_t currentWaypointIndex = 0;
    float distanceAlongSegment = 0.0f;
    bool targetReached = false;
    bool canSearchAgain = true;
    Vector3 previousMovementOrigin{};
    Vector3 previousMovementDirection{};
    float previousMovementStartTime = kNever;
    bool startHasRun = false;
    bool waitingForPath = false;
    bool stopped = false;
    Vector3 lastUnchangedPosition{};
    int32_t appliedGraphMode = -1;
    int32_t requestedGraphMode = 0;
    bool graphModePending = false;
    int32_t currentNavmeshNodeIndex = 0;
    // The graphs the agent's searches may use (mode 1: all, mode 0: all but
    // graph 1); passed with every search.
    int32_t graphMask = -1;

    static inline Pathfinding::NearestNodeConstraint* sharedNearestConstraint = nullptr;

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    // One movement frame of deltaTime seconds at game time now.
    void MovementFrame(float deltaTime, float now);

    void SetMovedHandler(AgentMovedHandler* handler) { onMoved = handler; }
    void SetReachedHandler(AgentReachedHandler* handler) { onReached = handler; }
    void ClearHandlers();
    bool IsFollowingPath() { return path != nullptr && !targetReached; }
    bool IsTargetReached() { return targetReached; }
    void SetTargetReached(bool value) { targetReached = value; }
    Vector3 GetFeetPosition();
    // Seconds until the next search may run (0 after it ran).
    float TrySearchPath();
    float TrySearchPathAt(float now);
    // A routine that tries a search and waits the seconds that returns,
    // forever; scripts start it, the agent never does.
    PathSearchRoutine* RepeatTrySearchPath();
    void SearchPath(Vector3 target);
    void SearchPathAt(Vector3 target, float now);
    void SetWaitingForPath(bool value) { waitingForPath = value; }
    void FireTargetReached();
    void OnPathComplete(Pathfinding::Path* p);
    void OnPathCompleteAt(Pathfinding::Path* p, float now);
    Points* GetPathPoints();
    void StopPath();
    // The point s behind the agent on the line from its next waypoint through
    // it, in the x-y plane.
    Vector3 GetPointBehind(float s);
    // The library's default constraint admitting nodes of tag 0 only.
    static Pathfinding::NearestNodeConstraint* GetSharedNearestConstraint();
    // Switches at once and keeps the path.
    void SetGraphMode(int32_t mode);
    // Drops the path and switches now, or at wake-up without a seeker yet.
    void RequestGraphMode(int32_t mode);
    // The navigation mesh's height under (x, z) along the held path.
    bool FindNavmeshHeight(Vector3 p, float& height);

    static void DefineClass(ro2ded::ClassBuilder<PathFollowAgent>& c);

private:
    void ConfigureSwitchBlend(float now);
    void ConfigureNewPath();
    void Apply(Vector3 next, Vector3 direction, float deltaTime);
    bool SetPosition(Vector3 p);
    void ReleasePath();
    void SwitchGraphMode(bool full);
};

// Forever: TrySearchPath, then wait the seconds it returned.
struct PathSearchRoutine : System::Object
{
    PathFollowAgent* owner = nullptr;
    System::Object* current = nullptr;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    void Dispose() { owner = nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<PathSearchRoutine>& c);
};
