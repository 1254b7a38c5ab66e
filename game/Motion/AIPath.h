/*
 * Declares the path follower's tunable settings, its running state and its overridable steps. The
 * plain-named wrappers call through virtual slots and the Impl methods hold the default behaviour,
 * so code that calls an Impl directly bypasses any override. The engine types are only forward
 * declared, as the header uses nothing but pointers to them.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
struct CharacterController;
struct Rigidbody;
struct Transform;
} // namespace DazazEngine
namespace Pathfinding
{
struct Path;
struct RVOController;
struct Seeker;
} // namespace Pathfinding

// Steers an agent along a pathfinding path: a target point a little ahead
// on the current segment, a limited turn towards it, forward motion that
// slows near the end, through the avoidance controller, character
// controller, rigidbody or transform the object has.
struct AIPath : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    // Lies far enough back that elapsed time counts as long: at time 0 the difference is 9999,
    // well outside the catch-up window.
    static constexpr float kNever = -9999.0f;
    // A waypoint passed this recently still stands for where catching up starts.
    static constexpr float kCatchUpWindow = 0.3f;

    float repathInterval = 0.5f;
    DazazEngine::Transform* target = nullptr;
    bool canSearch = true;
    bool canMove = true;
    float speed = 3.0f;
    float turningSpeed = 5.0f;
    // Velocity is scaled by distance divided by this, so it must be above zero.
    float slowdownDistance = 0.6f;
    // Measured on the ground plane. It must be above zero, because OnPathCompleteImpl divides by
    // it.
    float waypointPickDistance = 2.0f;
    float lookAheadDistance = 1.0f;
    // Tested only on the last segment, against the flattened distance to the target point.
    float arrivalDistance = 0.2f;
    bool catchUpOnNewPath = true;
    float minimumMoveScale = 0.05f;
    Pathfinding::Seeker* seeker = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    float lastRepathTime = kNever;
    Pathfinding::Path* path = nullptr;
    DazazEngine::CharacterController* characterController = nullptr;
    Pathfinding::RVOController* avoidanceController = nullptr;
    DazazEngine::Rigidbody* body = nullptr;
    // End of the segment being followed, whose start is the waypoint before it.
    int32_t waypointIndex = 0;
    bool targetReached = false;
    bool repathAllowed = true;
    // Where the agent stood when it passed a waypoint, not the waypoint's own position.
    Vector3 lastWaypointPassPosition{};
    float lastWaypointPassTime = kNever;
    bool startDone = false;
    Vector3 targetPoint{};
    // Written by CalculateVelocity and read by UpdateImpl for the turn. It is not normalised.
    Vector3 targetDirection{};

    // Static, so one slot serves all instances and the object passed in selects the
    // implementation.
    static inline ro2ded::VirtualSlot<void()> AwakeSlot;
    static inline ro2ded::VirtualSlot<void()> StartSlot;
    static inline ro2ded::VirtualSlot<void()> OnEnableSlot;
    static inline ro2ded::VirtualSlot<void()> SearchPathSlot;
    static inline ro2ded::VirtualSlot<void()> OnTargetReachedSlot;
    static inline ro2ded::VirtualSlot<void(Pathfinding::Path*)> OnPathCompleteSlot;
    static inline ro2ded::VirtualSlot<Vector3()> GetFeetPositionSlot;
    static inline ro2ded::VirtualSlot<void()> UpdateSlot;
    static inline ro2ded::VirtualSlot<void(Vector3)> RotateTowardsSlot;

    void Awake() { AwakeSlot(this); }
    void Start() { StartSlot(this); }
    void OnEnable() { OnEnableSlot(this); }
    void SearchPath() { SearchPathSlot(this); }
    void OnTargetReached() { OnTargetReachedSlot(this); }
    void OnPathComplete(Pathfinding::Path* p) { OnPathCompleteSlot(this, p); }
    Vector3 GetFeetPosition() { return GetFeetPositionSlot(this); }
    void Update() { UpdateSlot(this); }
    void RotateTowards(Vector3 direction) { RotateTowardsSlot(this, direction); }

    void OnDisable();
    float TrySearchPath();
    Vector3 CalculateVelocity(Vector3 currentPosition);
    Vector3 CalculateTargetPoint(Vector3 p, Vector3 a, Vector3 b);
    static float XZSqrMagnitude(Vector3 a, Vector3 b);
    bool get_TargetReached() { return targetReached; }

    void AwakeImpl();
    void StartImpl();
    void OnEnableImpl();
    void SearchPathImpl();
    // Does nothing by default and exists as a hook for overrides.
    void OnTargetReachedImpl() {}
    void OnPathCompleteImpl(Pathfinding::Path* p);
    Vector3 GetFeetPositionImpl();
    void UpdateImpl();
    void RotateTowardsImpl(Vector3 direction);

    static void DefineClass(ro2ded::ClassBuilder<AIPath>& c);
};
