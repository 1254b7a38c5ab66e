/*
 * Moves an object along a path by keeping a percentage from 0 to 1 and stepping it each frame. A
 * playing frame has a fixed order: the pose is set from the current percentage, point events are
 * raised for the stretch since the last check, then the percentage moves on. Outside kStill the
 * pose step also derives the duration that the time step divides by, so it has to come first.
 * Objects with a camera are stepped in LateUpdate, others in Update. Delays and custom events come
 * back through handlers registered in OnEnable.
 */
#include "game/Motion/CameraPathAnimator.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "game/Motion/BezierCameraPath.h"
#include "game/Motion/CameraPathEventTrack.h"
#include "game/Motion/CameraPathLensTrack.h"
#include "game/Motion/CameraPathWeightTrack.h"
#include "game/Motion/CameraTweaks.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Input.h"
#include "managed/engine/Object.h"
#include "managed/engine/Screen.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector3;

namespace camera_path_animator
{
// The object's name is joined between prefix and suffix without a separator, so the spaces at
// their inner ends are needed.
constexpr const char* kMissingObjectPrefix = "Camera path animator on ";
constexpr const char* kMissingObjectSuffix = " has no object to animate";
constexpr const char* kSpeedListWarning = "The path's speed track sets the speed; the value is kept for later";
constexpr const char* kDurationWarning = "The duration follows the speed in this play mode; the value is kept";
constexpr const char* kNoCameraWarning = "There is no camera in the scene";
constexpr const char* kMissingTargetWarning = "This orientation mode needs an orientation target";

// Uses the engine's own truth test, which need not agree with a plain comparison of the pointer
// with null.
bool AnimatorLive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}
} // namespace camera_path_animator
using namespace camera_path_animator;

void CameraPathAnimatorEvent::DefineClass(ro2ded::ClassBuilder<CameraPathAnimatorEvent>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathAnimatorEvent");
}

void CameraPathPointReached::DefineClass(ro2ded::ClassBuilder<CameraPathPointReached>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathPointReached");
}

// Looks the path up on the same object when the stored one is not live, and keeps the result for
// later calls. The lookup can still find nothing, so callers test the result or pass it through
// NullCheck.
BezierCameraPath* CameraPathAnimator::GetPath()
{
    if (!AnimatorLive(path))
        path = GetComponent<BezierCameraPath>();
    return path;
}

// The sign of pingPongDirection counts in every play mode, so a forward mode reads as forward only
// while that value is not negative.
bool CameraPathAnimator::IsReversed()
{
    return playMode == kReverse || playMode == kReverseLoop || pingPongDirection < 0.0f;
}

// Works out isCamera afresh on each call, so the flag follows an object or camera that has gone
// since the last frame.
bool CameraPathAnimator::HasCamera()
{
    isCamera = AnimatorLive(animationObject) && AnimatorLive(animationCamera);
    return isCamera;
}

// Starts a run or resumes one, depending on the percentage. Only at the run's starting end, 0
// forward or 1 reversed, is Started raised and the event track set back; at 0.4, for example, play
// just continues from there.
void CameraPathAnimator::Play()
{
    isPlaying = true;
    float s = 0.0f;
    if (IsReversed())
    {
        if (percentage != 1.0f)
        {
            // Without this, the next point check would measure from an old position and report
            // points that this run never passed.
            lastPercentage = percentage;
            return;
        }
        Raise(Started);
        s = 1.0f;
    }
    else
    {
        if (percentage != 0.0f)
        {
            lastPercentage = percentage;
            return;
        }
        Raise(Started);
    }
    // The event track keeps a last position of its own, separate from lastPercentage, so a new run
    // has to set it to the starting end as well.
    if (BezierCameraPath* p = GetPath(); AnimatorLive(p) && AnimatorLive(p->eventList))
        p->eventList->lastPosition = s;
    lastPercentage = percentage;
}

// Leaves the percentage alone, so a later Play resumes from the same place, while Stop goes back
// to 0.
void CameraPathAnimator::Pause()
{
    isPlaying = false;
    Raise(Paused);
}

void CameraPathAnimator::Stop()
{
    isPlaying = false;
    percentage = 0.0f;
    Raise(Stopped);
}

void CameraPathAnimator::Seek(float percent)
{
    // Setting both values to the same number makes the point check below return at once, so a jump
    // does not report the points it skips.
    percentage = lastPercentage = std::clamp(percent, 0.0f, 1.0f);
    // With false the percentage does not move, but a running delay still loses one frame's time.
    AdvanceTime(false);
    CheckPointEvents();
    const bool playing = isPlaying;
    // UpdateAnimation does nothing while not playing, so the flag is raised for this one call to
    // show the new pose on a paused animator. The former value is then put back.
    isPlaying = true;
    UpdateAnimation();
    isPlaying = playing;
}

// Changes direction without touching the percentage, so the object turns where it is. kStill has
// no opposite and stays as it is.
void CameraPathAnimator::Reverse()
{
    switch (playMode)
    {
    case kForward:
        playMode = kReverse;
        break;
    case kLoop:
        playMode = kReverseLoop;
        break;
    case kReverse:
        playMode = kForward;
        break;
    case kReverseLoop:
        playMode = kLoop;
        break;
    case kPingPong:
        pingPongDirection = pingPongDirection == -1.0f ? 1.0f : -1.0f;
        break;
    default:
        break;
    }
}

void CameraPathAnimator::SetAnimationObject(DazazEngine::Transform* t)
{
    // On null the old animationCamera stays stored, but it does no harm to the choice of update
    // step, because HasCamera also requires a live animationObject.
    animationObject = t;
    if (t != nullptr)
    {
        animationCamera = t->GetComponentInChildren<DazazEngine::Camera>();
        isCamera = AnimatorLive(animationCamera);
    }
    else
        isCamera = false;
}

void CameraPathAnimator::SetSpeed(float value)
{
    if (BezierCameraPath* p = GetPath(); AnimatorLive(p) && p->SpeedListInUse())
        GameLog::LogWarning(System::String::New(kSpeedListWarning));
    // The value is stored even when the speed track is in charge, and UpdateAnimation uses it once
    // the track is no longer in use. Anything below minimumSpeed is raised to it.
    speed = std::max(value, minimumSpeed);
}

void CameraPathAnimator::SetAnimationTime(float value)
{
    if (playMode != kStill)
        GameLog::LogWarning(System::String::New(kDurationWarning));
    // Outside kStill, the next UpdateAnimation that runs while playing replaces this with length
    // divided by speed, so a set duration lasts only in kStill. Negative values become 0.
    animationTime = std::max(value, 0.0f);
}

// Turning the flag on stores the object's world pose and turning it off puts that pose back.
// Repeating the current value does neither, so a second call with true cannot overwrite the stored
// pose.
void CameraPathAnimator::SetHoldPose(bool flag)
{
    if (flag != holdPose && AnimatorLive(animationObject) && playMode != kStill)
    {
        if (flag)
        {
            savedPosition = animationObject->TransformGetPosition();
            savedRotation = animationObject->TransformGetRotation();
        }
        else
        {
            animationObject->TransformSetPosition(savedPosition);
            animationObject->TransformSetRotation(savedRotation);
        }
    }
    holdPose = flag;
}

void CameraPathAnimator::AdvanceTime(bool advance)
{
    // In this mode time does not drive the percentage, and a running delay is not counted down
    // either.
    if (orientationMode == kFaceTargetFromPath)
        return;
    const float dt = DazazEngine::Time::get_deltaTime();
    // The frame that uses up the delay does not move the object as well. With 0.05 s left and
    // frames of 0.02 s, the rest goes 0.03, 0.01, -0.01, and movement starts again on the fourth
    // frame.
    if (delayRemaining > 0.0f)
    {
        delayRemaining -= dt;
        return;
    }
    if (advance)
    {
        // The share of the path covered in this frame: with a duration of 5 s and a frame of 0.02
        // s, g is 0.004.
        const float g = dt / animationTime;
        switch (playMode)
        {
        case kLoop:
            if (percentage >= 1.0f)
            {
                // lastPercentage goes back too, so the next point check covers only the new lap.
                // The clamp below held the previous step at 1, so the end is shown for a frame
                // before the wrap, and any overshoot is dropped.
                percentage = lastPercentage = 0.0f;
                Raise(Looped);
            }
            percentage += g;
            break;
        case kReverse:
            if (percentage <= 0.0f)
            {
                // The end is noticed one step after it was reached, so the pose at 0 has been
                // shown before Finished is raised.
                percentage = 0.0f;
                isPlaying = false;
                Raise(Finished);
            }
            else
                percentage -= g;
            break;
        case kReverseLoop:
            if (percentage <= 0.0f)
            {
                percentage = lastPercentage = 1.0f;
                Raise(Looped);
            }
            percentage -= g;
            break;
        case kPingPong:
            percentage += g * pingPongDirection;
            // The turn happens within the step: with g at 0.01, 0.995 becomes 1.005 and then 0.99.
            // lastPercentage is set to 1 so that the next point check covers 0.99 to 1 and
            // includes a point at the very end.
            if (percentage >= 1.0f)
            {
                percentage = 1.0f - g;
                lastPercentage = 1.0f;
                pingPongDirection = -1.0f;
                Raise(PingPongTurned);
            }
            if (percentage <= 0.0f)
            {
                percentage = g;
                lastPercentage = 0.0f;
                pingPongDirection = 1.0f;
                Raise(PingPongTurned);
            }
            break;
        // kForward and kStill both land here, so the percentage also runs on in kStill, where the
        // position is not updated.
        default:
            if (percentage >= 1.0f)
            {
                // The percentage stays at 1 with playing off, which is the state FrameStep looks
                // for before it hands over to the next path.
                isPlaying = false;
                Raise(Finished);
            }
            else
                percentage += g;
            break;
        }
    }
    percentage = std::clamp(percentage, 0.0f, 1.0f);
}

void CameraPathAnimator::CheckPointEvents()
{
    if (percentage == lastPercentage)
        return;
    // A change of nearly the whole range is taken as a jump from one end to the other, not as
    // travel, so no points are reported for it.
    if (std::fabs(percentage - lastPercentage) > 0.999f)
    {
        lastPercentage = percentage;
        return;
    }
    BezierCameraPath* p = GetPath();
    const float lo = std::min(lastPercentage, percentage), hi = std::max(lastPercentage, percentage);
    const int32_t n = ro2ded::NullCheck(p)->RealPointCount();
    const float curves = static_cast<float>(p->CurveCount());
    for (int32_t i = 0; i < n; ++i)
    {
        // Points are placed by index, not distance: with 4 curves, point 1 is at 0.25, so a step
        // from 0.24 to 0.26 in either direction reports it. Both ends of the stretch count, which
        // lets points at 0 and 1 be reported.
        const float at = static_cast<float>(i) / curves;
        if (lo <= at && at <= hi)
        {
            Raise(PointReached);
            if (PointReachedIndex != nullptr)
                PointReachedIndex->Invoke(i);
        }
    }
    lastPercentage = percentage;
}

void CameraPathAnimator::UpdateAnimation()
{
    // Tested before isPlaying, so Seek reports the missing object too. Clearing isPlaying keeps
    // the error from being logged again on each frame.
    if (!AnimatorLive(animationObject))
    {
        const std::string name = get_gameObject()->get_name()->ToUtf8();
        GameLog::LogError(System::String::New(kMissingObjectPrefix + name + kMissingObjectSuffix));
        isPlaying = false;
        percentage = 0.0f;
        Raise(Stopped);
        return;
    }
    if (!isPlaying)
        return;
    BezierCameraPath* p = ro2ded::NullCheck(GetPath());
    if (playMode != kStill)
    {
        // The speed track replaces both the set speed and the easing. Otherwise, with length 50,
        // speed 10 and ease 0.5, v is 5 and the duration becomes 10 s; the lower bound keeps a
        // zero ease from stopping the object for good, provided minimumSpeed is above 0.
        const float v = p->SpeedListInUse() ? p->SpeedAt(percentage) : speed * p->EaseAt(percentage);
        animationTime = p->totalLength / std::max(v, minimumSpeed);
        animationObject->TransformSetLocalPosition(p->PositionAt(percentage));
    }
    // kKeep has to skip the assignment: Orientation multiplies by this component's own rotation,
    // so writing its result back would add that rotation again each frame.
    if (orientationMode != kKeep)
        animationObject->TransformSetRotation(Orientation(percentage));
    // Without a live and enabled lens track the camera keeps whatever lens values it has.
    if (HasCamera() && AnimatorLive(p->fieldOfViewList) && p->fieldOfViewList->enabled)
    {
        if (animationCamera->get_orthographic())
            animationCamera->set_orthographicSize(p->OrthographicSizeAt(percentage));
        else
            CameraTweaks::SetFieldOfView(animationCamera, p->FieldOfViewAt(percentage));
    }
    // Comes after the pose, and before AdvanceTime in a playing frame, so a delay set by a handler
    // during this call already holds back the step of the same frame.
    p->ProcessEventsAndDelays(percentage);
}

// Builds the rotation for the mode and then applies this component's own rotation on top, so
// turning the animator's object offsets the view in its local axes. kFaceTargetFromPath without a
// target is the exception and returns plain identity.
Quaternion CameraPathAnimator::Orientation(float percent)
{
    BezierCameraPath* p = ro2ded::NullCheck(GetPath());
    Quaternion r = Quaternion::identity();
    switch (orientationMode)
    {
    case kPathOrientations:
        r = p->OrientationAt(percent, false);
        break;
    case kLookAtTarget:
    {
        const Vector3 at = p->PositionAt(percent);
        // Without a live target the view falls back to the +Z direction instead of failing.
        r = AnimatorLive(orientationTarget)
                ? Quaternion::QuaternionLookRotationUp(orientationTarget->TransformGetPosition() - at, upVector)
                : Quaternion::QuaternionLookRotationUp({0.0f, 0.0f, 1.0f}, upVector);
        break;
    }
    case kMouseLook:
        r = Quaternion::QuaternionLookRotation(p->DirectionAt(percent)) * MouseLook();
        break;
    case kFollowPath:
    case kReverseFollowPath:
    {
        const Vector3 d = p->DirectionAt(percent);
        const Vector3 f = get_transform()->TransformGetForward();
        // The tilt is spread over the Euler angles by this component's forward vector: with
        // forward (0, 0, 1) and a tilt of 10, the angles are (0, 0, -10), a pure roll.
        r = Quaternion::QuaternionLookRotation(orientationMode == kFollowPath ? d : -d) *
            Quaternion::QuaternionEulerFromVector(f * -p->TiltAt(percent));
        break;
    }
    case kFaceTargetFromPath:
    {
        if (!AnimatorLive(orientationTarget))
            return Quaternion::identity();
        const Vector3 target = orientationTarget->TransformGetPosition();
        // The percentage passed in is not used here; the viewpoint is the path position nearest to
        // the target. The offset shifts it along the path and the clamp keeps it on: 0.95 plus 0.1
        // gives 1.
        const float n = p->NearestPercent(target);
        const Vector3 at = p->PositionAt(std::clamp(n + lookAheadOffset, 0.0f, 1.0f));
        r = Quaternion::QuaternionLookRotation(target - at);
        break;
    }
    // Looks along the fixed +Z axis and does not read the path's direction.
    case kFacePathForward:
        r = Quaternion::QuaternionLookRotation({0.0f, 0.0f, 1.0f});
        break;
    case kFixedDirection:
        r = Quaternion::QuaternionLookRotation(fixedDirection);
        break;
    case kKeep:
        r = ro2ded::NullCheck(animationObject)->TransformGetRotation();
        break;
    default:
        break;
    }
    return r * get_transform()->TransformGetRotation();
}

// Turns the pointer's place on the screen into angles, with the centre as zero, so nothing builds
// up between frames. On a 1920 by 1000 screen, the pointer at (1440, 750) gives a yaw of 45 and a
// pitch of -45 before the pitch limits; yaw has no limits of its own.
Quaternion CameraPathAnimator::MouseLook()
{
    if (!AnimatorLive(animationObject))
        return Quaternion::identity();
    const float w = static_cast<float>(DazazEngine::Screen::get_width());
    const float h = static_cast<float>(DazazEngine::Screen::get_height());
    const Vector3 mouse = DazazEngine::Input::InputGetMousePosition();
    const float pitch = std::clamp((h - mouse.y - 0.5f * h) / h * 180.0f, minimumPitch, maximumPitch);
    const float yaw = (mouse.x - 0.5f * w) / w * 180.0f;
    return Quaternion::QuaternionEuler(pitch, yaw, 0.0f);
}

void CameraPathAnimator::FrameStep()
{
    if (isPlaying)
    {
        UpdateAnimation();
        CheckPointEvents();
        AdvanceTime(true);
        return;
    }
    BezierCameraPath* p = GetPath();
    // Reached when play has ended at 1. Resetting the percentage to 0 makes the handover happen
    // once, and it is reset even when the next path has no animator.
    if (AnimatorLive(p) && AnimatorLive(p->nextPath) && percentage >= 1.0f)
    {
        if (CameraPathAnimator* next = p->nextPath->GetComponent<CameraPathAnimator>(); AnimatorLive(next))
            next->Play();
        isPlaying = false;
        percentage = 0.0f;
        Raise(Stopped);
    }
}

// A positive time replaces any delay still running. Zero or less pauses until Play is called,
// which then resumes from the current percentage.
void CameraPathAnimator::OnDelay(float seconds)
{
    if (seconds > 0.0f)
        delayRemaining = seconds;
    else
    {
        isPlaying = false;
        Raise(Paused);
    }
}

void CameraPathAnimator::OnCustomEvent(System::String* name)
{
    if (CustomEvent != nullptr)
        CustomEvent->Invoke(name);
}

void CameraPathAnimator::RegisterHandlers()
{
    BezierCameraPath* p = GetPath();
    if (!AnimatorLive(p))
        return;
    // The tracks may still be null at this point, so they have to be ensured before the listeners
    // are added.
    p->EnsureLists();
    p->eventList->AddEventListener(CameraPathEventCallback::Create(this, &CameraPathAnimator::OnCustomEvent));
    p->delayList->AddValueListener(CameraPathWeightCallback::Create(this, &CameraPathAnimator::OnDelay));
}

void CameraPathAnimator::Awake()
{
    if (AnimatorLive(animationObject))
    {
        animationCamera = animationObject->GetComponentInChildren<DazazEngine::Camera>();
        isCamera = AnimatorLive(animationCamera);
    }
    else
        isCamera = false;
    if (DazazEngine::Camera::get_allCamerasCount() == 0)
    {
        GameLog::LogWarning(System::String::New(kNoCameraWarning));
        isCamera = false;
    }
    // startPercentage is measured from the run's own starting end, so 0.2 becomes 0.8 when
    // reversed. Only a value of 0 puts the animator where Play raises Started.
    percentage = IsReversed() ? 1.0f - startPercentage : startPercentage;
}

void CameraPathAnimator::OnEnable()
{
    RegisterHandlers();
    // Looks for the camera again, as the object's children may have changed since Awake.
    if (AnimatorLive(animationObject))
        animationCamera = animationObject->GetComponentInChildren<DazazEngine::Camera>();
}

void CameraPathAnimator::Start()
{
    if (playOnStart)
        Play();
    // Only a warning: play goes on, and Orientation has a fallback for both modes when the target
    // is missing.
    if (DazazEngine::Application::get_isPlaying() && !AnimatorLive(orientationTarget) &&
        (orientationMode == kLookAtTarget || orientationMode == kFaceTargetFromPath))
        GameLog::LogWarningWithContext(System::String::New(kMissingTargetWarning), get_transform());
}

void CameraPathAnimator::Update()
{
    if (!HasCamera())
        FrameStep();
}

// Complements Update through the opposite test, so a frame is stepped once as long as the camera's
// state does not change in between. Running late lets a camera see targets that moved during
// Update.
void CameraPathAnimator::LateUpdate()
{
    if (HasCamera())
        FrameStep();
}

void CameraPathAnimator::DefineClass(ro2ded::ClassBuilder<CameraPathAnimator>& c)
{
    using A = CameraPathAnimator;
    // Names are tied to members only by these lines, so renaming a C++ member does not change its
    // registered name. The step functions, such as AdvanceTime and UpdateAnimation, are not
    // registered; Seek and the engine callbacks are the registered ways to reach them.
    c.Name("Assembly-CSharp.dll", "", "CameraPathAnimator")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("minimumSpeed", &A::minimumSpeed)
        .Field("orientationTarget", &A::orientationTarget)
        .Field("path", &A::path, ro2ded::kFieldPrivate)
        .Field("playOnStart", &A::playOnStart)
        .Field("animationObject", &A::animationObject)
        .Field("animationCamera", &A::animationCamera, ro2ded::kFieldPrivate)
        .Field("isCamera", &A::isCamera, ro2ded::kFieldPrivate)
        .Field("isPlaying", &A::isPlaying, ro2ded::kFieldPrivate)
        .Field("playMode", &A::playMode)
        .Field("orientationMode", &A::orientationMode)
        .Field("pingPongDirection", &A::pingPongDirection, ro2ded::kFieldPrivate)
        .Field("fixedDirection", &A::fixedDirection)
        .Field("showPreview", &A::showPreview)
        .Field("animationTime", &A::animationTime, ro2ded::kFieldPrivate)
        .Field("speed", &A::speed, ro2ded::kFieldPrivate)
        .Field("percentage", &A::percentage, ro2ded::kFieldPrivate)
        .Field("lastPercentage", &A::lastPercentage, ro2ded::kFieldPrivate)
        .Field("lookAheadOffset", &A::lookAheadOffset)
        .Field("delayRemaining", &A::delayRemaining, ro2ded::kFieldPrivate)
        .Field("startPercentage", &A::startPercentage)
        .Field("showScenePreview", &A::showScenePreview)
        .Field("upVector", &A::upVector)
        .Field("previewSize", &A::previewSize)
        .Field("minimumPitch", &A::minimumPitch)
        .Field("maximumPitch", &A::maximumPitch)
        .Field("smoothMouseLook", &A::smoothMouseLook)
        .Field("invertMouseLook", &A::invertMouseLook)
        .Field("holdPose", &A::holdPose, ro2ded::kFieldPrivate)
        .Field("savedPosition", &A::savedPosition, ro2ded::kFieldPrivate)
        .Field("savedRotation", &A::savedRotation, ro2ded::kFieldPrivate)
        .Field("Started", &A::Started)
        .Field("Paused", &A::Paused)
        .Field("Stopped", &A::Stopped)
        .Field("Finished", &A::Finished)
        .Field("Looped", &A::Looped)
        .Field("PingPongTurned", &A::PingPongTurned)
        .Field("PointReached", &A::PointReached)
        .Field("PointReachedIndex", &A::PointReachedIndex)
        .Field("CustomEvent", &A::CustomEvent)
        .Method("add_Started", &A::add_Started)
        .Method("remove_Started", &A::remove_Started)
        .Method("add_Paused", &A::add_Paused)
        .Method("remove_Paused", &A::remove_Paused)
        .Method("add_Stopped", &A::add_Stopped)
        .Method("remove_Stopped", &A::remove_Stopped)
        .Method("add_Finished", &A::add_Finished)
        .Method("remove_Finished", &A::remove_Finished)
        .Method("add_Looped", &A::add_Looped)
        .Method("remove_Looped", &A::remove_Looped)
        .Method("add_PingPongTurned", &A::add_PingPongTurned)
        .Method("remove_PingPongTurned", &A::remove_PingPongTurned)
        .Method("add_PointReached", &A::add_PointReached)
        .Method("remove_PointReached", &A::remove_PointReached)
        .Method("add_PointReachedIndex", &A::add_PointReachedIndex)
        .Method("remove_PointReachedIndex", &A::remove_PointReachedIndex)
        .Method("add_CustomEvent", &A::add_CustomEvent)
        .Method("remove_CustomEvent", &A::remove_CustomEvent)
        .Method("Awake", &A::Awake)
        .Method("OnEnable", &A::OnEnable)
        .Method("Start", &A::Start)
        .Method("Update", &A::Update)
        .Method("LateUpdate", &A::LateUpdate)
        .Method("Play", &A::Play)
        .Method("Pause", &A::Pause)
        .Method("Stop", &A::Stop)
        .Method("Seek", &A::Seek)
        .Method("Reverse", &A::Reverse)
        .Method("SetAnimationObject", &A::SetAnimationObject)
        .Method("SetSpeed", &A::SetSpeed)
        .Method("SetAnimationTime", &A::SetAnimationTime)
        .Method("ElapsedTime", &A::ElapsedTime)
        .Method("IsReversed", &A::IsReversed)
        .Method("IsPingPongForward", &A::IsPingPongForward)
        .Method("SetHoldPose", &A::SetHoldPose)
        .Method("OnDelay", &A::OnDelay)
        .Method("OnCustomEvent", &A::OnCustomEvent)
        .Method("get_isPlaying", &A::get_isPlaying)
        .Method("get_percentage", &A::get_percentage)
        .Method("get_speed", &A::get_speed)
        .Method("get_animationTime", &A::get_animationTime)
        .Method("get_holdPose", &A::get_holdPose)
        .Method("GetPath", &A::GetPath);
}
