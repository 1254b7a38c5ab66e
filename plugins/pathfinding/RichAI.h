/*
 * Declares an agent with a planning half and a steering half that meet in shared state. Planning
 * fills corridorPath; Update then sets frameDeltaTime and calls Step, which steers along a funnel
 * part or starts a LinkRoutine for a link part. The flags waitingForPath, traversingLink and
 * repathAfterLink keep the two coroutines, the seeker's callback and the frame step out of each
 * other's way. Four operations go through virtual slots, so callers use the plain names and
 * derived classes replace the Impl methods.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"

namespace DazazEngine
{
struct Animation;
struct CharacterController;
struct Transform;
} // namespace DazazEngine

namespace Pathfinding
{
struct CorridorPath;
struct FunnelCorridor;
struct LinkTraversal;
struct Path;
struct RVOController;
struct Seeker;

// Movement script for agents on navmesh graphs: plans with the seeker on
// its object, follows the corridor of the latest result through avoidance,
// a character controller or its own ground ray, and crosses links.
struct RichAI : DazazEngine::MonoBehaviour
{
    using PointList = System::Collections::Generic::List<DazazEngine::Vector3>;

    // Runs the re-planning check once a frame until the object's coroutines
    // stop.
    struct RepathLoop : System::Object
    {
        RichAI* agent = nullptr;
        // 0 before the first step, 1 while running, -1 once ended.
        int32_t state = 0;
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return nullptr; }
        void ResetImpl();
        void DisposeImpl() { state = -1; }
        static void DefineClass(ro2ded::ClassBuilder<RepathLoop>& c);
    };
    // Crosses one link part, then goes on with the next part.
    struct LinkRoutine : System::Object
    {
        RichAI* agent = nullptr;
        LinkTraversal* part = nullptr;
        // What the coroutine waits on: null until the next step, or a timed wait while the clip
        // plays.
        System::Object* current = nullptr;
        // 0 checks that the link can be crossed, 1 turns the agent and starts the clip, 2 finishes
        // after the wait, -1 is ended.
        int32_t state = 0;
        bool MoveNextImpl();
        System::Object* get_CurrentImpl() { return current; }
        void ResetImpl();
        void DisposeImpl() { state = -1; }
        static void DefineClass(ro2ded::ClassBuilder<LinkRoutine>& c);
    };

    DazazEngine::Transform* target = nullptr;
    bool showGizmos = true;
    bool autoRepath = false;
    // Seconds from the start of one automatic request to the earliest start of the next.
    float repathInterval = 0.5f;
    float maxSpeed = 1.0f;
    float acceleration = 5.0f;
    // Seconds in which braking aims to cover the remaining way; Step raises values under 0.001,
    // and NaN, to 0.001.
    float stoppingTime = 0.5f;
    // Degrees per second: 360 over a frame of 0.02 seconds allows 7.2 degrees.
    float turnRate = 360.0f;
    // Horizontal distance to a part's last corner below which the part counts as done.
    float partEndDistance = 0.01f;
    // Wall push works only while this and wallRange are both above zero.
    float wallForce = 3.0f;
    float wallRange = 1.0f;
    DazazEngine::Vector3 gravity{0, -9.82f, 0};
    bool groundRaycast = true;
    // All bits set, so the ground ray tests every layer.
    int32_t groundMask = -1;
    float groundRayHeight = 1.0f;
    int32_t corridorSimplification = 0;
    // Needed for crossing animated links; walking does without it.
    DazazEngine::Animation* animation = nullptr;
    bool exactStopping = true;
    bool slowWhenTurning = true;
    DazazEngine::Vector3 velocity{};
    // Null until the first usable result, which leaves Step nothing to follow; disabling does not
    // clear it.
    CorridorPath* corridorPath = nullptr;
    Seeker* seeker = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::CharacterController* characterController = nullptr;
    RVOController* avoidanceController = nullptr;
    DazazEngine::Vector3 lastSteeringPoint{};
    // Flat direction fixed when the current corner was chosen, so Step can tell when the agent has
    // passed that corner.
    DazazEngine::Vector3 steeringDirection{};
    bool waitingForPath = false;
    bool searchAllowed = false;
    // Set when a result arrived during a crossing and was dropped.
    bool repathAfterLink = false;
    bool traversingLink = false;
    bool atLastCorner = false;
    // Measured on the ground plane, without height.
    float distanceToCorner = 999.0f;
    PointList* cornerBuffer;
    // Wall segments as pairs of end points: entries 0 and 1 form the first, 2 and 3 the second.
    PointList* wallBuffer;
    bool started = false;
    float lastRepathTime = -9999.0f;
    // The running re-planning loop; a disabled component's coroutines go on
    // running, so OnDisable ends it.
    RepathLoop* repathLoop = nullptr;

    // Shared by all agents and rewritten by each Update just before its Step, so it holds for the
    // agent being stepped.
    static inline float frameDeltaTime = 0;
    static inline DazazEngine::Color groundRayColor{118 / 255.0f, 206 / 255.0f, 112 / 255.0f, 1};
    static inline DazazEngine::Color pathColor{8 / 255.0f, 78 / 255.0f, 194 / 255.0f, 1};

    RichAI();

    static inline ro2ded::VirtualSlot<void()> OnEnableSlot;
    static inline ro2ded::VirtualSlot<void()> RequestPathSlot;
    static inline ro2ded::VirtualSlot<void()> OnDestinationReachedSlot;
    static inline ro2ded::VirtualSlot<DazazEngine::Vector3(FunnelCorridor*)> UpdateCornersSlot;
    void OnEnable() { OnEnableSlot(this); }
    void RequestPath() { RequestPathSlot(this); }
    void OnDestinationReached() { OnDestinationReachedSlot(this); }
    DazazEngine::Vector3 UpdateCorners(FunnelCorridor* funnel) { return UpdateCornersSlot(this, funnel); }
    void OnEnableImpl();
    void RequestPathImpl();
    void OnDestinationReachedImpl() {}
    DazazEngine::Vector3 UpdateCornersImpl(FunnelCorridor* funnel);

    DazazEngine::Vector3 get_Velocity() const { return velocity; }
    bool get_IsTraversingLink() const { return traversingLink; }
    DazazEngine::Vector3 get_SteeringPoint() const { return lastSteeringPoint; }
    bool get_ApproachingPartEnd() const { return atLastCorner; }
    bool get_ApproachingPathEnd() const;
    float get_DistanceToCorner() const { return distanceToCorner; }

    void Awake();
    void Start();
    void OnDisable();
    void HandlePathResult(Path* path);
    void AdvancePart();

    void Update();
    // The frame's movement once frameDeltaTime is known.
    void Step();
    // Returns the position to use, and clears the vertical velocity when ground was hit.
    DazazEngine::Vector3 PlaceOnGround(DazazEngine::Vector3 position, float lastElevation);
    // True once the heading is within 5 degrees of the wanted one; false for a direction with no
    // horizontal part.
    bool TurnTowards(DazazEngine::Vector3 direction);
    System::Collections::IEnumerator* TraverseLink(LinkTraversal* part);
    void OnDrawGizmos();

    static void DefineClass(ro2ded::ClassBuilder<RichAI>& c);

private:
    void StopAvoidance();
    bool AvoidanceMoves();
    bool ControllerMoves();
};
} // namespace Pathfinding
