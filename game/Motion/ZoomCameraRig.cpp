/*
 * Moves a camera rig after a target and drives the field of view of its child cameras from two
 * sources: pinch steps and a timed zoom. Update turns touches into pinchStep, which is added to
 * the cameras on the following updates while a target is followed, and a countdown lets it fade
 * after the fingers stop. ZoomTo runs a second countdown towards restFov. Both write through
 * ApplyFov, which holds the limits, and a new pinch step deactivates both countdowns. Start must
 * run first, since it fills in the transform and the camera list.
 */
#include "game/Motion/ZoomCameraRig.h"

#include <algorithm>

#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/SceneObjectHelpers.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Camera;
using DazazEngine::Object;
using DazazEngine::Touch;
using DazazEngine::Vector2;

namespace
{
constexpr int32_t kPhaseMoved = 1;

System::String* Name(const char* text)
{
    return System::String::New(text);
}
} // namespace

void ZoomCameraRig::Start()
{
    rigTransform = get_transform();
    // The list is taken once, so cameras added below the rig later are not zoomed.
    cameras = GetComponentsInChildren<Camera>();
    Reset();
}

// Start calls this too, so values set on these fields before Start are lost and pinching stays off
// until pinchEnabled is set and pinchBlocked cleared. The limits maxFov and minFov, the target and
// the cameras are left alone.
void ZoomCameraRig::Reset()
{
    restFov = 30.0f;
    zoomWhileFollowing = true;
    pinchEnabled = false;
    pinchBlocked = true;
    pinching = false;
    maxPinchStep = 0.5f;
    minPinchStep = -0.5f;
    spareFactor = 5.0f;
    pinchStep = 0.0f;
    lastTouch0 = {};
    lastTouch1 = {};
}

void ZoomCameraRig::Follow()
{
    if (Object::ObjectToBool(followTarget))
        SceneObjectHelpers::SetPositionIfChanged(rigTransform, false, followTarget->TransformGetPosition());
}

void ZoomCameraRig::MoveTo(Vector3 position)
{
    SceneObjectHelpers::SetPositionIfChanged(rigTransform, false, position);
}

void ZoomCameraRig::SetFollowTarget(DazazEngine::Transform* target)
{
    followTarget = target;
    zoomWhileFollowing = true;
    Follow();
}

// Zooms back to restFov over one second. With the target gone, UpdateWithTouches no longer applies
// pinch steps.
void ZoomCameraRig::ClearFollowTarget()
{
    ZoomTo(1.0f);
    followTarget = nullptr;
    zoomWhileFollowing = false;
}

void ZoomCameraRig::ClearFollowTargetTo(float fov, float duration)
{
    restFov = fov;
    // The sign is turned round, so a positive duration sets the new field of view at once, while 0
    // still takes the 0.5 s default.
    ZoomTo(-duration);
    followTarget = nullptr;
    zoomWhileFollowing = false;
}

// Returns the countdown that does the zoom, or null when there are no cameras, no timer manager,
// or the value was set at once.
CountdownTimerEntry* ZoomCameraRig::ZoomTo(float duration)
{
    if (cameras == nullptr || cameras->get_Length() == 0)
        return nullptr;
    TimerManager* timers = TimerManager::get_Instance();
    if (timers == nullptr)
        return nullptr;
    if (CountdownTimerEntry* running = timers->FindTimer(Name(kZoomTimerName)))
        return running;
    if (duration == 0.0f)
        duration = 0.5f;
    if (duration < 0.0f)
    {
        ApplyFov(cameras, false, restFov);
        return nullptr;
    }
    Camera* first = (*cameras)[0];
    // The first camera alone gives the starting value, and the others are set to the same values
    // as it during the zoom.
    const float delta = restFov - first->get_fieldOfView();
    ZoomCameraRig* self = this;
    auto* tick = TimerTickCallback::FromLambda(
        [self, first, delta, duration](float remaining)
        {
            // From 20 to 30 over 0.5 s, delta is 10, so 0.25 s remaining gives 30 - 10 * 0.25 /
            // 0.5 = 25. restFov is read at each tick, so changing it during a zoom moves the end
            // value, while delta stays as captured. The check covers a first camera destroyed in
            // the meantime.
            if (Object::ObjectToBool(first))
                self->ApplyFov(self->cameras, false, self->restFov - delta * remaining / duration);
        });
    return timers->AddTimer(Name(kZoomTimerName), tick, TimerCompleteCallback::Create(this, &ZoomCameraRig::ClearStep),
                            false, duration, 0.01f);
}

CountdownTimerEntry* ZoomCameraRig::ZoomOut(float duration)
{
    // The new rest value outlasts this zoom: a later ClearFollowTarget goes to it as well.
    restFov = maxFov;
    return ZoomTo(duration);
}

CountdownTimerEntry* ZoomCameraRig::ZoomIn(float duration)
{
    restFov = minFov;
    return ZoomTo(duration);
}

// A relative value is added to each camera's own field of view, so differences between cameras
// last until one meets a limit. Destroyed cameras are skipped.
void ZoomCameraRig::ApplyFov(System::ArrayOf<Camera*>* targets, bool relative, float value)
{
    if (targets == nullptr)
        return;
    for (int32_t i = 0; i < targets->get_Length(); ++i)
    {
        Camera* camera = (*targets)[i];
        if (!Object::ObjectToBool(camera))
            continue;
        const float fov = relative ? camera->get_fieldOfView() + value : value;
        // std::clamp requires minFov not to exceed maxFov. With the defaults, a value of 50 ends
        // at 38.
        camera->set_fieldOfView(std::clamp(fov, minFov, maxFov));
    }
}

bool ZoomCameraRig::StopNamedTimer(System::String* name)
{
    TimerManager* timers = TimerManager::get_Instance();
    CountdownTimerEntry* entry = timers != nullptr ? timers->FindTimer(name) : nullptr;
    if (entry == nullptr)
        return false;
    // Only the flag is cleared here; the completion callback is not called from this method.
    entry->active = false;
    return true;
}

bool ZoomCameraRig::IsPinchClosing(Vector2 previous0, Vector2 previous1, Vector2 current0, Vector2 current1)
{
    const Vector2 before = previous0 - previous1, now = current0 - current1;
    // Squared lengths are enough for the comparison. Fingers 100 apart and now 80 give 10000 >=
    // 6400, so closing; an unchanged distance counts as closing too.
    return Vector2::Vector2Dot(before, before) >= Vector2::Vector2Dot(now, now);
}

bool ZoomCameraRig::TakePendingObject()
{
    const bool carries = Object::ObjectToBool(pendingObject) && pendingObject->GetComponent<Camera>() != nullptr;
    pendingObject = nullptr;
    return carries;
}

void ZoomCameraRig::Update()
{
    const int32_t count = DazazEngine::Input::get_touchCount();
    const Touch none{};
    UpdateWithTouches(count, count > 0 ? DazazEngine::Input::InputGetTouch(0) : none,
                      count > 1 ? DazazEngine::Input::InputGetTouch(1) : none);
}

void ZoomCameraRig::UpdateWithTouches(int32_t touchCount, Touch touch0, Touch touch1)
{
    // Applies the step left by an earlier update, ahead of the pinch checks, so a fading step
    // still acts after pinching has been blocked. A step found below takes effect on the next
    // update.
    if (pinchStep != 0.0f && Object::ObjectToBool(followTarget) && zoomWhileFollowing)
        ApplyFov(cameras, true, pinchStep);
    if (!pinchEnabled || pinchBlocked)
        return;
    if (touchCount < 2)
    {
        // With one finger left, the stored positions and the pinching flag are kept; they are
        // cleared only when no finger remains.
        if (touchCount == 0)
        {
            pinching = false;
            lastTouch0 = {};
            lastTouch1 = {};
        }
    }
    else
    {
        pinching = true;
        if (touch0.phase == kPhaseMoved || touch1.phase == kPhaseMoved)
        {
            const Vector2 current0 = touch0.position, current1 = touch1.position;
            const Vector2 zero{};
            // A zero position means nothing has been stored yet, so the first movement of a pinch
            // only records where the fingers are.
            if (lastTouch0 != zero && lastTouch1 != zero)
            {
                // Only the direction of the pinch counts, not its speed: closing widens the view
                // by 0.5, opening narrows it by 0.5.
                const float raw = IsPinchClosing(lastTouch0, lastTouch1, current0, current1) ? kPinchStep : -kPinchStep;
                const float step = std::clamp(raw, minPinchStep, maxPinchStep);
                lastTouch0 = current0;
                lastTouch1 = current1;
                if (step != 0.0f)
                {
                    // A fading countdown would shrink the new step and a running zoom would
                    // overwrite its result, so both are deactivated before the step is stored.
                    StopNamedTimer(Name(kInertiaTimerName));
                    StopNamedTimer(Name(kZoomTimerName));
                    pinchStep = step;
                    return;
                }
            }
            else
            {
                lastTouch0 = current0;
                lastTouch1 = current1;
            }
        }
    }
    // Reached with a step only when this update produced no new one, which is when the fade
    // begins. HasTimer keeps later updates from starting it again.
    if (pinchStep == 0.0f)
        return;
    TimerManager* timers = TimerManager::get_Instance();
    if (timers == nullptr || timers->HasTimer(Name(kInertiaTimerName)))
        return;
    timers->AddTimer(Name(kInertiaTimerName), TimerTickCallback::Create(this, &ZoomCameraRig::OnInertiaTick),
                     TimerCompleteCallback::Create(this, &ZoomCameraRig::ClearStep), false, 0.5f, 0.01f);
}

void ZoomCameraRig::OnInertiaTick(float remaining)
{
    // The factor 2 matches the 0.5 s countdown: it falls from 1 to 0, so change them together. The
    // factors multiply up: a step of 0.5 becomes 0.4 at 0.4 s remaining, then 0.24 if the next
    // tick comes at 0.3 s.
    pinchStep = pinchStep * (2.0f * remaining);
}

// Ends both countdowns. A step left over would otherwise go on changing the view on each update.
void ZoomCameraRig::ClearStep()
{
    pinchStep = 0.0f;
}

void ZoomCameraRig::DefineClass(ro2ded::ClassBuilder<ZoomCameraRig>& c)
{
    // LateUpdate is bound to Follow, so the rig moves after the frame's Update calls. The second
    // Follow entry and ClearFollowTarget are bound to the variants that ignore their argument.
    c.Name("Assembly-CSharp.dll", "", "ZoomCameraRig")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("maxFov", &ZoomCameraRig::maxFov)
        .Field("minFov", &ZoomCameraRig::minFov)
        .Field("followTarget", &ZoomCameraRig::followTarget)
        .Field("zoomWhileFollowing", &ZoomCameraRig::zoomWhileFollowing)
        .Field("pinchEnabled", &ZoomCameraRig::pinchEnabled)
        .Field("pinchBlocked", &ZoomCameraRig::pinchBlocked)
        .Field("pinching", &ZoomCameraRig::pinching)
        .Field("maxPinchStep", &ZoomCameraRig::maxPinchStep)
        .Field("minPinchStep", &ZoomCameraRig::minPinchStep)
        .Field("spareFactor", &ZoomCameraRig::spareFactor)
        .Field("rigTransform", &ZoomCameraRig::rigTransform)
        .Field("cameras", &ZoomCameraRig::cameras)
        .Field("pinchStep", &ZoomCameraRig::pinchStep)
        .Field("lastTouch0", &ZoomCameraRig::lastTouch0)
        .Field("lastTouch1", &ZoomCameraRig::lastTouch1)
        .Field("restFov", &ZoomCameraRig::restFov)
        .Field("pendingObject", &ZoomCameraRig::pendingObject)
        .Method("Start", &ZoomCameraRig::Start)
        .Method("Update", &ZoomCameraRig::Update)
        .Method("LateUpdate", &ZoomCameraRig::Follow)
        .Method("Reset", &ZoomCameraRig::Reset)
        .Method("Follow", &ZoomCameraRig::Follow)
        .Method("Follow", &ZoomCameraRig::FollowIgnoring)
        .Method("MoveTo", &ZoomCameraRig::MoveTo)
        .Method("SetFollowTarget", &ZoomCameraRig::SetFollowTarget)
        .Method("ClearFollowTarget", &ZoomCameraRig::ClearFollowTargetIgnoring)
        .Method("ClearFollowTargetTo", &ZoomCameraRig::ClearFollowTargetTo)
        .Method("ZoomTo", &ZoomCameraRig::ZoomTo)
        .Method("ZoomOut", &ZoomCameraRig::ZoomOut)
        .Method("ZoomIn", &ZoomCameraRig::ZoomIn)
        .Method("ApplyFov", &ZoomCameraRig::ApplyFov)
        .Method("StopNamedTimer", &ZoomCameraRig::StopNamedTimer)
        .Method("IsPinchClosing", &ZoomCameraRig::IsPinchClosing)
        .Method("SetPendingObject", &ZoomCameraRig::SetPendingObject)
        .Method("TakePendingObject", &ZoomCameraRig::TakePendingObject);
}
