#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct Transform;
}
namespace Pathfinding
{
struct Path;
struct Seeker;
} // namespace Pathfinding

// Forever: asks its follower for the seconds to wait, then waits them.
struct FollowerRepathRoutine : System::Object
{
    float lastWait = 0.0f;
    System::Func<float>* trySearch = nullptr;
    System::Object* current = nullptr;
    bool disposing = false;
    int32_t state = 0;

    static FollowerRepathRoutine* New(System::Func<float>* trySearch);
    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    void Dispose() { disposing = true; }
    static void DefineClass(ro2ded::ClassBuilder<FollowerRepathRoutine>& c);
};

// Follows a pathfinding path exactly along its waypoints at a set speed,
// asking the seeker for a new path at a fixed interval and blending from
// the old motion into each new path.
struct AISimpleLerp : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    static constexpr float kNever = -9999.0f;

    float repathInterval = 0.5f;
    DazazEngine::Transform* target = nullptr;
    bool canSearch = true;
    bool canMove = true;
    float speed = 3.0f;
    bool enableRotation = true;
    bool rotateIn2D = false;
    float rotationSpeed = 10.0f;
    bool smoothPathSwitch = true;
    float pathSwitchBlendSpeed = 5.0f;
    Pathfinding::Seeker* seeker = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    float lastRepathTime = kNever;
    Pathfinding::Path* path = nullptr;
    int32_t waypointIndex = 0;
    float segmentProgress = 0.0f;
    bool targetReached = false;
    bool repathAllowed = true;
    Vector3 switchOrigin{};
    Vector3 switchMotion{};
    float switchStartTime = kNever;
    bool startDone = false;

    static inline ro2ded::VirtualSlot<void()> AwakeSlot;
    static inline ro2ded::VirtualSlot<void()> StartSlot;
    static inline ro2ded::VirtualSlot<void()> OnEnableSlot;
    static inline ro2ded::VirtualSlot<void()> SearchPathSlot;
    static inline ro2ded::VirtualSlot<void()> ForceSearchPathSlot;
    static inline ro2ded::VirtualSlot<void()> OnTargetReachedSlot;
    static inline ro2ded::VirtualSlot<void(Pathfinding::Path*)> OnPathCompleteSlot;
    static inline ro2ded::VirtualSlot<void()> ConfigurePathSwitchSlot;
    static inline ro2ded::VirtualSlot<Vector3()> GetFeetPositionSlot;
    static inline ro2ded::VirtualSlot<void()> ConfigureNewPathSlot;
    static inline ro2ded::VirtualSlot<void()> UpdateSlot;
    static inline ro2ded::VirtualSlot<Vector3(Vector3&)> CalculateNextPositionSlot;

    void Awake() { AwakeSlot(this); }
    void Start() { StartSlot(this); }
    void OnEnable() { OnEnableSlot(this); }
    void SearchPath() { SearchPathSlot(this); }
    void ForceSearchPath() { ForceSearchPathSlot(this); }
    void OnTargetReached() { OnTargetReachedSlot(this); }
    void OnPathComplete(Pathfinding::Path* p) { OnPathCompleteSlot(this, p); }
    void ConfigurePathSwitch() { ConfigurePathSwitchSlot(this); }
    Vector3 GetFeetPosition() { return GetFeetPositionSlot(this); }
    void ConfigureNewPath() { ConfigureNewPathSlot(this); }
    void Update() { UpdateSlot(this); }
    Vector3 CalculateNextPosition(Vector3& direction) { return CalculateNextPositionSlot(this, direction); }

    void OnDisable();
    float TrySearchPath();
    bool get_TargetReached() { return targetReached; }
    void set_TargetReached(bool value) { targetReached = value; }

    void AwakeImpl();
    void StartImpl();
    void OnEnableImpl();
    void SearchPathImpl() { ForceSearchPath(); }
    void ForceSearchPathImpl();
    void OnTargetReachedImpl() {}
    void OnPathCompleteImpl(Pathfinding::Path* p);
    void ConfigurePathSwitchImpl();
    Vector3 GetFeetPositionImpl();
    void ConfigureNewPathImpl();
    void UpdateImpl();
    Vector3 CalculateNextPositionImpl(Vector3& direction);

    static void DefineClass(ro2ded::ClassBuilder<AISimpleLerp>& c);
};
