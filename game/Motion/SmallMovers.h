#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

namespace DazazEngine
{
struct Transform;
}

// Steps forward and turns about its up axis by fixed amounts every frame.
struct CirclingMover : DazazEngine::MonoBehaviour
{
    float stepDistance = 0.0f;
    float turnAngle = 0.0f;

    void Update();
    static void DefineClass(ro2ded::ClassBuilder<CirclingMover>& c);
};

// Turns by a per-frame step scaled by the game's time scale.
struct TimeScaleRotator : DazazEngine::MonoBehaviour
{
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Vector3 eulerStep{0.0f, 1.0f, 0.0f};

    void Start();
    void Update();
    static void DefineClass(ro2ded::ClassBuilder<TimeScaleRotator>& c);
};

// Clears every trail under its object, inactive ones too, so that a reused
// object draws no streak from where it was.
struct TrailClearer : DazazEngine::MonoBehaviour
{
    void Start();
    static void DefineClass(ro2ded::ClassBuilder<TrailClearer>& c);
};

struct TimedRigFollower;

// One glide of a rig follower: the moved transform and its timer's name.
struct RigGlideStep : System::Object
{
    DazazEngine::Transform* moved = nullptr;
    System::String* timerName = nullptr;
    TimedRigFollower* owner = nullptr;

    void Run();
    void OnComplete();
    static void DefineClass(ro2ded::ClassBuilder<RigGlideStep>& c);
};

// Glides a rig (the parent of a bound view) towards a target in short timer
// steps, each covering most of the remaining way, and can put the rig and
// its view into a fixed preset pose.
struct TimedRigFollower : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    static constexpr const char* kTimerName = "TimedRigFollower.glide";
    static constexpr float kStepSeconds = 0.08f;
    static constexpr float kStepInterval = 0.1f;
    static constexpr float kSettled = 1e-4f;

    DazazEngine::Component* target = nullptr;
    bool hasTarget = false;
    Vector3 targetPosition{};
    Vector3 fallbackPosition{};
    DazazEngine::Transform* view = nullptr;
    DazazEngine::Transform* rig = nullptr;
    float followFactor = 0.2f;

    void Bind(DazazEngine::Transform* newView);
    void SetFallbackPosition(float x, float y, float z) { fallbackPosition = {x, y, z}; }
    void SetTarget(DazazEngine::Component* newTarget);
    void GlideToFallback() { GlideTo(fallbackPosition.x, fallbackPosition.y, fallbackPosition.z); }
    void ResetPositions();
    void ApplyPresetPose();
    void GlideTo(float x, float y, float z);
    // Each follower glides under its own timer, so that one follower's glide
    // does not restart (and take over) another's.
    System::String* GlideTimerName();

    static void DefineClass(ro2ded::ClassBuilder<TimedRigFollower>& c);
};
