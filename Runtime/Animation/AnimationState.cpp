/*
 * Runs the clock of one playing clip: it turns passed time into a position inside the clip, fires
 * the clip events on the way and steps a fading weight. UpdateTime is the entry for a step; it
 * moves the time by the speed, wraps it, hands the stretch to FireEvents and ends in UpdateFading,
 * whose result tells that the state stopped. The event cursor, eventIndex plus two bits of flags,
 * is shared with SetTime, SetSpeed and Stop, which mark it for a new search; FireEvents reads that
 * mark to notice a handler that moved the state. The clip's range is cached, so clip changes must
 * come through OnClipChanged.
 */
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimationEventDispatch.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animation.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Ro2DedObject.h"

namespace
{
// Without a time manager the clock reads 0, and a state enabled then counts its next step from 0.
double StateClockNow()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetCurTime() : 0.0;
}

// Zero is a sign of its own, so a speed going from 1 to 0 counts as a change of direction in
// SetSpeed and FireEvents.
int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
} // namespace

AnimationState::AnimationState() : clipUsersNode(this) {}

AnimationState::~AnimationState()
{
    Destroy();
}

// Modes 1 and 8 hold the nearer end, 2 repeats, 4 runs back and forth, others return t as it is.
// With a range of 1 to 3 and t = 4.5, u is 3.5 and the length 2: mode 2 takes off one whole length
// and gives 2.5, mode 4 has a = 1.5 and gives 1 + (2 - 1.5) = 1.5.
float AnimationState::WrapTime(float t, std::pair<float, float> range, int mode)
{
    const float start = range.first, stop = range.second;
    // The stop itself counts as outside the range: at t = stop mode 2 lands on the start again,
    // while mode 4 stays on the stop, its turning point.
    if (t >= stop)
    {
        if (mode == 1 || mode == 8)
            return stop;
    }
    else if (t < start)
    {
        if (mode == 1 || mode == 8)
            return start;
    }
    else
        return t;
    if (mode != 2 && mode != 4)
        return t;
    // A one-key clip has no length to repeat over.
    const float length = stop - start;
    if (!(length > 0.0f))
        return start;
    const float u = t - start;
    if (mode == 2)
        return start + (u - length * std::floor(u / length));
    const float a = u - 2.0f * length * std::floor(u / (2.0f * length)) - length;
    return start + (length - std::fabs(a));
}

void AnimationState::RefreshFromClip()
{
    const std::pair<float, float> range = clip->GetRange();
    rangeStart = range.first;
    rangeStop = range.second;
    if (!clip->GetEvents().empty())
        flags |= kHasEvents;
    else
        flags &= ~kHasEvents;
}

void AnimationState::Init(const core::string& stateName, AnimationClip* stateClip, int mode, bool isClone,
                          double startTime)
{
    clip = stateClip;
    if (isClone)
        flags |= kIsClone;
    else
        flags &= ~kIsClone;
    if (clip != nullptr)
    {
        // Comes before SetWrapMode below, which takes the wrapped time and the stop time from the
        // range cached here.
        RefreshFromClip();
        clipUsersNode.InsertBefore(clip->GetStateUsers());
        name = stateName;
    }
    blendMode = 0;
    weight = 0.0f;
    wrappedTime = 0.0f;
    fadeLength = 0.0f;
    eventIndex = -1;
    time = 0.0;
    lastGlobalTime = startTime;
    layer = 0;
    speed = 1.0f;
    syncedSpeed = 1.0f;
    // Keeps the event and clone bits set above, and the curve ownership bit, without which
    // ReleaseCurves would skip the delete and leak the array.
    flags &= kKeptOnInit;
    SetCursorState(kCursorResync);
    SetWrapMode(mode);
    time = 0.0;
    wrappedTime = WrapTime(0.0f);
    SetCursorState(kCursorResync);
    dirtyMask = kDirtyBindings | kDirtySort;
}

// A clip passed in is not stored: the state refreshes from the clip it already holds. Null lets
// the clip go but leaves the cached range as it was.
void AnimationState::OnClipChanged(AnimationClip* changed)
{
    if (changed == nullptr)
    {
        clip = nullptr;
        flags &= ~kHasEvents;
    }
    else if (clip != nullptr)
        RefreshFromClip();
    dirtyMask |= kDirtyBindings;
}

void AnimationState::AllocateCurves(size_t count)
{
    ReleaseCurves();
    // A count of 0 still allocates one entry, so curves is not null afterwards; the parentheses
    // set the entries to null.
    curves = new const void*[count > 0 ? count : 1]();
    flags |= kOwnsCurves;
}

void AnimationState::ReleaseCurves()
{
    if ((flags & kOwnsCurves) != 0)
        delete[] curves;
    curves = nullptr;
    flags &= ~kOwnsCurves;
}

void AnimationState::Destroy()
{
    clip = nullptr;
    mixingTransforms.clear();
    clipUsersNode.Unlink();
    ReleaseCurves();
    name.clear();
    parentName.clear();
    // The managed object is reached through the handle, so its pointer to this state is cleared
    // before the handle is released.
    if (wrapperHandle.HasHandle())
    {
        // The managed state fails cleanly from now on.
        if (ScriptingObjectPtr wrapper = wrapperHandle.Resolve())
            *reinterpret_cast<void**>(static_cast<char*>(wrapper) + ro2ded::kCachedPtrOffset) = nullptr;
        wrapperHandle.Release();
    }
}

ScriptingObjectPtr AnimationState::GetScriptingWrapper()
{
    return GetTrackedReferenceWrapper(this, wrapperHandle, ro2ded::ClassOf<DazazEngine::AnimationState>());
}

// Modes 0 and 1 end at the edge the speed heads for, the stop when it is zero or positive and the
// start when negative. The other modes get an infinite stop time and so no automatic fade out.
void AnimationState::UpdateStopTime(float speedSign)
{
    if (wrapMode == 0 || wrapMode == 1)
        stopTime = speedSign >= 0.0f ? rangeStop : rangeStart;
    else
        stopTime = speedSign >= 0.0f ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
}

void AnimationState::SetWrapMode(int mode)
{
    wrapMode = mode;
    wrappedTime = WrapTime(float(time));
    UpdateStopTime(syncedSpeed);
}

void AnimationState::SetSpeed(float newSpeed)
{
    const int cursor = GetCursorState();
    if (cursor != kCursorHeld && Sign(newSpeed) != Sign(speed))
        SetCursorState(kCursorResync);
    else if (cursor == kCursorHeld && newSpeed != 0.0f)
    {
        // A held cursor still points at the event whose handler set the speed to 0, so it steps
        // past that event in the new direction. In mode 4 odd cycles run through the clip
        // backwards: with a range of 0 to 2 and time 3, floor(1.5) is 1, and a positive speed
        // moves the cursor down by one.
        int direction = Sign(newSpeed);
        const float length = rangeStop - rangeStart;
        if (wrapMode == 4 && length > 0.0f && (long long)std::floor((time - rangeStart) / length) % 2 != 0)
            direction = -direction;
        SetCursorState(kCursorValid);
        eventIndex += direction;
    }
    speed = syncedSpeed = newSpeed;
    UpdateStopTime(newSpeed);
}

void AnimationState::SetTime(float t)
{
    time = t;
    wrappedTime = WrapTime(t);
    SetCursorState(kCursorResync);
}

void AnimationState::SetEnabled(bool enabled)
{
    // Restarts the clock just when going from disabled to enabled, so the time spent disabled is
    // not played as one big step.
    if (enabled && !GetEnabled())
        lastGlobalTime = StateClockNow();
    if (enabled)
        flags |= kEnabled;
    else
        flags &= ~kEnabled;
}

void AnimationState::Stop()
{
    // Has to look at the enabled flag before it is cleared below; a state already disabled is not
    // marked for deletion.
    if (GetEnabled() && (flags & kAutoCleanup) != 0)
        flags |= kPendingDelete;
    flags &= ~kEnabled;
    time = 0.0;
    wrappedTime = WrapTime(0.0f);
    flags &= ~(kFading | kEnabled | kStopWhenFaded);
    SetCursorState(kCursorResync);
}

void AnimationState::SetupFade(bool stopWhenFaded, float target, float length)
{
    // The fade speed is weight per second: from weight 0.2 to target 1 in 0.4 seconds gives 2. A
    // running fade to the same target keeps its speed if that is faster. A speed near 0 becomes
    // 100000, so the next step of positive length overshoots and ends the fade.
    const float newSpeed = length > 0.001f ? (target - weight) / length : (target - weight) * 100000.0f;
    const bool sameFade = (flags & kFading) != 0 && std::fabs(fadeTarget - target) < 0.0001f;
    if (!(sameFade && std::fabs(fadeSpeed) > std::fabs(newSpeed)))
        fadeSpeed = newSpeed;
    if (std::fabs(fadeSpeed) <= 0.0001f)
        fadeSpeed = 100000.0f;
    fadeTarget = target;
    flags |= kFading;
    if (stopWhenFaded)
        flags |= kStopWhenFaded;
    else
        flags &= ~kStopWhenFaded;
    flags &= ~kAutoFadeOutStarted;
}

bool AnimationState::StepFade(bool finish, float dt)
{
    weight += fadeSpeed * dt;
    const bool ended =
        finish || (fadeSpeed > 0.0f && weight > fadeTarget) || (fadeSpeed <= 0.0f && weight < fadeTarget);
    if (!ended)
        return false;
    weight = fadeTarget;
    const bool stop = (flags & kStopWhenFaded) != 0;
    flags &= ~(kFading | kAutoFadeOutStarted);
    if (!stop)
        return false;
    // Saved before Stop sets the wrapped time back to the start.
    stoppedWrappedTime = wrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float dt)
{
    bool result = false;
    if ((flags & kAutoFadeOutStarted) == 0 && (wrapMode == 0 || wrapMode == 1))
    {
        // How far the time is past the point where the fade out begins. With a stop time of 2, a
        // fade length of 0.5 and time 1.6 going forward, the fade was due at 1.5, so it is stepped
        // by the 0.1 already passed.
        const float remaining =
            speed >= 0.0f ? float(time - (stopTime - fadeLength)) : float((stopTime + fadeLength) - time);
        if (remaining > 0.0f)
        {
            SetupFade(true, 0.0f, fadeLength);
            // Set after SetupFade, which clears this flag.
            flags |= kAutoFadeOutStarted;
            result = StepFade(fadeLength == 0.0f, remaining);
        }
    }
    if ((flags & kFading) != 0)
        return StepFade(false, dt);
    return result;
}

// An event at clip time e belongs to the state time timeBase + (e - eventBase), or timeBase - (e -
// eventBase) with reverseTimeBase: turning back at 2 with a time base of 6, an event at 1.5 lies
// at 6.5. The walk stops at the first event beyond limit, so it relies on events in rising time.
bool AnimationState::FireEvents(bool forward, Dazaz::Component& target, bool reverseTimeBase, float limit,
                                float eventBase, float timeBase)
{
    if (clip == nullptr)
        return true;
    const AnimationClip::Events& events = clip->GetEvents();
    const int count = int(events.size());
    if (GetCursorState() == kCursorResync)
    {
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[i].time >= wrappedTime)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (events[i].time <= wrappedTime)
                    found = i;
        }
        if (found >= 0)
        {
            eventIndex = found;
            SetCursorState(kCursorValid);
        }
        else
            SetCursorState(kCursorNoEventAhead);
    }
    if (GetCursorState() == kCursorNoEventAhead)
        return true;
    const float startSpeed = syncedSpeed;
    const float startWrapped = wrappedTime;
    while (eventIndex >= 0)
    {
        // The handler may change the clip's events: read them afresh.
        if (clip == nullptr || eventIndex >= int(clip->GetEvents().size()))
            return true;
        AnimationEvent event = clip->GetEvents()[size_t(eventIndex)];
        const float eventTime = event.time;
        if ((forward && eventTime > limit) || (!forward && eventTime < limit))
            return true;
        FireAnimationEvent(event, target, this, nullptr, nullptr);
        if (GetCursorState() == kCursorResync)
        {
            // The same direction means the handler set the time or stopped the state; that new
            // position stands.
            if (Sign(startSpeed) == Sign(syncedSpeed))
                return false;
            // With the wrapped time untouched the handler changed the speed's sign. The state is
            // then put on the event's time and the cursor moves past the event the other way, or
            // is held at speed 0, so the event does not fire twice.
            if (wrappedTime == startWrapped)
            {
                const float offset = eventTime - eventBase;
                time = double(reverseTimeBase ? -offset : offset) + timeBase;
                wrappedTime = eventTime;
                if (syncedSpeed == 0.0f)
                    SetCursorState(kCursorHeld);
                else
                {
                    eventIndex += forward ? -1 : 1;
                    SetCursorState(kCursorValid);
                }
            }
            return false;
        }
        eventIndex += forward ? 1 : -1;
    }
    return true;
}

bool AnimationState::UpdateTime(Dazaz::Component* eventTarget, double now)
{
    const float dt = float(now - lastGlobalTime);
    // Moved on even at speed 0, so a paused state does not catch up later; its fade still runs.
    lastGlobalTime = now;
    const float step = dt * syncedSpeed;
    if (step == 0.0f)
        return UpdateFading(dt);

    const double oldTime = time;
    const float oldWrapped = wrappedTime;
    time += step;
    const float w = wrappedTime + step;
    const float start = rangeStart, stop = rangeStop;
    const double length = double(stop) - double(start);
    float wrapped = w;
    switch (wrapMode)
    {
    case 0:
        wrapped = w;
        break;
    case 1:
    case 8:
        wrapped = time < start ? start : (time > stop ? stop : float(time));
        break;
    case 2:
        if (w >= stop || w < start)
        {
            // A one-key clip has no length to repeat over.
            if (!(length > 0.0))
                wrapped = start;
            else
            {
                const double u = time - start;
                wrapped = float(start + (u - length * std::floor(u / length)));
            }
        }
        break;
    case 4:
        if (!(length > 0.0))
            wrapped = start;
        else
        {
            const float l = float(length), t = float(time);
            const float a = (t - start) - 2.0f * l * std::floor((t - start) / (2.0f * l)) - l;
            wrapped = start + (l - std::fabs(a));
        }
        break;
    default:
        LogMessage("Unknown wrapMode", 0, "", 0, kLogModeError, kInstanceIDNone);
        wrapped = w;
        break;
    }

    if ((flags & kHasEvents) != 0 && eventTarget != nullptr && clip != nullptr)
    {
        const bool forward = syncedSpeed >= 0.0f;
        const float oldTimeF = float(oldTime);
        const bool repeating = (wrapMode == 2 || wrapMode == 4) && length > 0.0;
        if (!repeating || (wrapMode == 2 && w >= start && w < stop))
            FireEvents(forward, *eventTarget, false, wrapped, oldWrapped, oldTimeF);
        else if (wrapMode == 2)
        {
            // A step over the edge fires in two stretches. In a range of 0 to 2, a step of 0.5
            // from 1.8 first runs to 2, then from 0 to 0.3 with a time base 0.2 later.
            const float end = forward ? stop : start;
            if (FireEvents(forward, *eventTarget, false, end, oldWrapped, oldTimeF))
            {
                const int count = int(clip->GetEvents().size());
                eventIndex = forward ? 0 : count - 1;
                SetCursorState(count > 0 ? kCursorValid : kCursorNoEventAhead);
                const float other = forward ? start : stop;
                FireEvents(forward, *eventTarget, false, wrapped, other, oldTimeF + (end - oldWrapped));
            }
        }
        else
        {
            // Back and forth: the old cycle's direction, and a turn when the
            // step leaves that cycle.
            const double oldCycle = std::floor((oldTime - start) / length);
            const double newCycle = std::floor((time - start) / length);
            const bool oddCycle = std::fmod(std::fabs(oldCycle), 2.0) != 0.0;
            // Odd cycles play the clip backwards, so at a positive speed cycle 0 travels forward
            // and cycle 1 backward.
            const bool travelForward = forward != oddCycle;
            if (oldCycle == newCycle)
                FireEvents(travelForward, *eventTarget, false, wrapped, oldWrapped, oldTimeF);
            else
            {
                const float turn = travelForward ? stop : start;
                if (FireEvents(travelForward, *eventTarget, false, turn, oldWrapped, oldTimeF))
                {
                    // Back from the turn, not firing an event on it twice.
                    const AnimationClip::Events& events = clip->GetEvents();
                    int cursor = -1;
                    if (travelForward)
                    {
                        for (int i = int(events.size()) - 1; i >= 0 && cursor < 0; --i)
                            if (events[size_t(i)].time < turn)
                                cursor = i;
                    }
                    else
                    {
                        for (int i = 0; i < int(events.size()) && cursor < 0; ++i)
                            if (events[size_t(i)].time > turn)
                                cursor = i;
                    }
                    eventIndex = cursor;
                    SetCursorState(cursor >= 0 ? kCursorValid : kCursorNoEventAhead);
                    FireEvents(!travelForward, *eventTarget, true, wrapped, turn,
                               oldTimeF + std::fabs(turn - oldWrapped));
                }
            }
        }
    }
    // If an event handler moved the state, its wrapped time is kept instead of this step's.
    if (wrappedTime == oldWrapped)
        wrappedTime = wrapped;
    return UpdateFading(dt);
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    // Adding a transform again keeps the recursive setting of its first entry, as emplace does not
    // overwrite.
    mixingTransforms.emplace(transform.GetInstanceID(), recursive);
    dirtyMask |= kDirtyBindings;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    if (mixingTransforms.erase(transform.GetInstanceID()) == 0)
        LogMessage(FormatString("RemoveMixingTransform couldn't find transform '%s' in a list of mixing transforms. "
                                "You can only remove transforms that have been added through AddMixingTransform",
                                transform.GetName())
                       .c_str(),
                   0, "", 0, kLogModeError, kInstanceIDNone);
    dirtyMask |= kDirtyBindings;
}

// An empty list mixes every transform. A recursive entry covers its transform and those below it,
// another entry just its own; recursive entries whose transform is not loaded are skipped.
bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    if (mixingTransforms.empty())
        return true;
    for (const auto& [id, recursive] : mixingTransforms)
    {
        if (!recursive)
        {
            if (transform.GetInstanceID() == id)
                return true;
            continue;
        }
        Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad);
        Transform* root = dynamic_cast<Transform*>(object);
        if (root == nullptr)
            continue;
        for (Transform* t = &transform; t != nullptr; t = t->GetParent())
            if (t == root)
                return true;
    }
    return false;
}
