/*
 * Keeps the playback state of one path animation and declares the calls that change it. Progress
 * is held in percentage, a fraction of the run, and animationTime scales it to seconds. The engine
 * enters through Awake, OnEnable, Start, Update and LateUpdate, while advancing time, checking
 * points and placing the object are separate methods working on the same fields. Listeners hang on
 * delegate fields, and Raise invokes one only if it is set.
 */
#pragma once

#include <cstdint>

#include "game/Motion/AtomicEventField.h"
#include "game/Motion/CameraPathEventTrack.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct Camera;
struct Transform;
} // namespace DazazEngine
namespace System
{
struct String;
}
struct BezierCameraPath;

// Carries no arguments, so a handler learns that something happened but must ask the animator for
// details such as the current percentage.
struct CameraPathAnimatorEvent : ro2ded::DelegateType<CameraPathAnimatorEvent, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathAnimatorEvent>& c);
};
// A type of its own because its handlers take an int32_t; a handler without parameters does not
// fit here.
struct CameraPathPointReached : ro2ded::DelegateType<CameraPathPointReached, void(int32_t)>
{
    static void DefineClass(ro2ded::ClassBuilder<CameraPathPointReached>& c);
};

// Moves an object (usually a camera) along the camera path on the same
// object: advances a percentage over time in one of six play modes, places
// and turns the object, drives the camera's lens from the path, fires the
// path's events and delays, and hands over to a linked next path.
struct CameraPathAnimator : DazazEngine::MonoBehaviour
{
    using Vector3 = DazazEngine::Vector3;
    using Quaternion = DazazEngine::Quaternion;

    // playMode keeps these numbers as a plain int32_t, so renumbering an enumerator changes what
    // an already stored value means. Nothing in the field's type stops a number outside the list.
    enum PlayMode : int32_t
    {
        kForward = 0,
        kLoop = 1,
        kReverse = 2,
        kReverseLoop = 3,
        kPingPong = 4,
        kStill = 5,
    };
    enum OrientationMode : int32_t
    {
        kPathOrientations = 0,
        kLookAtTarget = 1,
        kMouseLook = 2,
        kFollowPath = 3,
        kReverseFollowPath = 4,
        kFaceTargetFromPath = 5,
        kFacePathForward = 6,
        kFixedDirection = 7,
        kKeep = 8,
    };

    float minimumSpeed = 0.01f;
    DazazEngine::Transform* orientationTarget = nullptr;
    BezierCameraPath* path = nullptr;
    bool playOnStart = true;
    DazazEngine::Transform* animationObject = nullptr;
    DazazEngine::Camera* animationCamera = nullptr;
    bool isCamera = true;
    bool isPlaying = false;
    int32_t playMode = kForward;
    int32_t orientationMode = kPathOrientations;
    // Must be exactly 1.0f to count as forwards, because IsPingPongForward compares for equality;
    // a value such as 0.5 would read as backwards.
    float pingPongDirection = 1.0f;
    Vector3 fixedDirection{0.0f, 0.0f, 1.0f};
    bool showPreview = true;
    float animationTime = 10.0f;
    float speed = 10.0f;
    // A fraction rather than a number out of 100: 0.25 here with an animationTime of 10 is 2.5
    // seconds into the run.
    float percentage = 0.0f;
    float lastPercentage = 0.0f;
    float lookAheadOffset = 0.0f;
    float delayRemaining = 0.0f;
    float startPercentage = 0.0f;
    bool showScenePreview = true;
    Vector3 upVector{0.0f, 1.0f, 0.0f};
    float previewSize = 5.0f;
    float minimumPitch = -90.0f;
    float maximumPitch = 90.0f;
    bool smoothMouseLook = true;
    bool invertMouseLook = true;
    bool holdPose = false;
    Vector3 savedPosition{};
    Quaternion savedRotation{};
    // These delegate fields start out null and stay so until a handler is added, so null means no
    // listener and is not an error.
    CameraPathAnimatorEvent* Started = nullptr;
    CameraPathAnimatorEvent* Paused = nullptr;
    CameraPathAnimatorEvent* Stopped = nullptr;
    CameraPathAnimatorEvent* Finished = nullptr;
    CameraPathAnimatorEvent* Looped = nullptr;
    CameraPathAnimatorEvent* PingPongTurned = nullptr;
    CameraPathAnimatorEvent* PointReached = nullptr;
    // Does not fit Raise, which takes a CameraPathAnimatorEvent, so whoever invokes this field has
    // to make the null test itself.
    CameraPathPointReached* PointReachedIndex = nullptr;
    CameraPathEventCallback* CustomEvent = nullptr;

    // Each pair repeats the type and name of a field above; renaming or retyping an event field
    // means changing its line here as well.
    ATOMIC_EVENT_ACCESSORS(CameraPathAnimatorEvent, Started)
    ATOMIC_EVENT_ACCESSORS(CameraPathAnimatorEvent, Paused)
    ATOMIC_EVENT_ACCESSORS(CameraPathAnimatorEvent, Stopped)
    ATOMIC_EVENT_ACCESSORS(CameraPathAnimatorEvent, Finished)
    ATOMIC_EVENT_ACCESSORS(CameraPathAnimatorEvent, Looped)
    ATOMIC_EVENT_ACCESSORS(CameraPathAnimatorEvent, PingPongTurned)
    ATOMIC_EVENT_ACCESSORS(CameraPathAnimatorEvent, PointReached)
    ATOMIC_EVENT_ACCESSORS(CameraPathPointReached, PointReachedIndex)
    ATOMIC_EVENT_ACCESSORS(CameraPathEventCallback, CustomEvent)

    void Play();
    void Pause();
    void Stop();
    void Seek(float percent);
    void Reverse();
    void SetAnimationObject(DazazEngine::Transform* t);
    void SetSpeed(float value);
    void SetAnimationTime(float value);
    float ElapsedTime() { return animationTime * percentage; }
    bool IsReversed();
    bool IsPingPongForward() { return pingPongDirection == 1.0f; }
    void SetHoldPose(bool flag);
    void AdvanceTime() { AdvanceTime(true); }
    void AdvanceTime(bool advance);
    void CheckPointEvents();
    void UpdateAnimation();
    Quaternion Orientation(float percent);
    Quaternion MouseLook();
    // One frame: moves while playing, else hands over at the end.
    void FrameStep();
    void OnDelay(float seconds);
    void OnCustomEvent(System::String* name);
    BezierCameraPath* GetPath();

    // These getters hand back the stored field without recomputing it, so between updates they
    // give the value last written.
    bool get_isPlaying() { return isPlaying; }
    float get_percentage() { return percentage; }
    float get_speed() { return speed; }
    float get_animationTime() { return animationTime; }
    bool get_holdPose() { return holdPose; }

    // Engine notifications: discovery, handler registration and start.
    void Awake();
    void OnEnable();
    void Start();
    void Update();
    void LateUpdate();
    void RegisterHandlers();

    static void DefineClass(ro2ded::ClassBuilder<CameraPathAnimator>& c);

private:
    bool HasCamera();
    // The delegate pointer arrives by value, so the one tested for null is also the one invoked,
    // even if a handler changes the event field in the meantime.
    void Raise(CameraPathAnimatorEvent* e)
    {
        if (e != nullptr)
            e->Invoke();
    }
};
