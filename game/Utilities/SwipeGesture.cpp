/*
 * Turns press and drag events into a swipe direction. A press starts the clock, each long enough
 * drag sets, confirms or cancels the direction, and the release reports it. The found direction,
 * the press time and the cancelled flag carry the state between the events, so they must come in
 * the order press, drags, release.
 */
#include "game/Utilities/SwipeGesture.h"

#include "managed/engine/Mathf.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/Objects.h"

using DazazEngine::Vector2;

void SwipeGesture::OnPress(bool pressed)
{
    if (pressed)
    {
        found = SwipeDirection::None;
        pressTime = DazazEngine::Time::get_realtimeSinceStartup();
    }
    else if (!cancelled && found != SwipeDirection::None)
    {
        if (DazazEngine::Object::ObjectToBool(messageTarget) && messageName != nullptr && messageName->get_Length() > 0)
            messageTarget->SendMessage(messageName, ro2ded::Box(found), 0);
        if (onSwipe != nullptr)
            onSwipe->Invoke(found);
    }
    // Cleared on press and release alike, so a cancelled gesture silences only its own drags and
    // release.
    cancelled = false;
}

void SwipeGesture::OnDrag(Vector2 delta)
{
    if (cancelled)
        return;
    const float m = delta.Vector2Length();
    if (m < minDistance)
        return;
    const float t = DazazEngine::Time::get_realtimeSinceStartup() - pressTime;
    // The length of this one delta over the time since the press: 30 units at 0.1 s give 300. A
    // time of zero gives speed 0 instead of a division by zero.
    lastSpeed = t > 0.0f ? m / t : 0.0f;
    if (lastSpeed >= minSpeed)
    {
        const SwipeDirection d = DirectionOf(delta.Vector2Normalized());
        // A later drag must agree with the direction already found; a turn, a diagonal or a
        // direction outside the mask falls through to the cancel below.
        if (d != SwipeDirection::None && IsAllowed(d) && (found == SwipeDirection::None || found == d))
        {
            found = d;
            return;
        }
    }
    cancelled = true;
}

// True when the mask holds every bit of the direction. With mask 5 (Right and Up), Up gives 4 & ~5
// = 0 and passes, Left gives 2 and fails. The default mask 0 allows nothing.
bool SwipeGesture::IsAllowed(SwipeDirection direction)
{
    const int32_t d = static_cast<int32_t>(direction);
    return d != 0 && (d & ~allowedDirections) == 0;
}

SwipeDirection SwipeGesture::DirectionOf(Vector2 v)
{
    // Tolerance 0.2 gives e = 0.8: (0.96, 0.28) is Right, (0.7, 0.7) is None. With e below about
    // 0.7 two axes can pass at once, and the horizontal tests win by coming first.
    const float e = DazazEngine::Mathf::MathfClampUnit(1.0f - tolerance);
    if (v.x >= e)
        return SwipeDirection::Right;
    if (-v.x >= e)
        return SwipeDirection::Left;
    if (v.y >= e)
        return SwipeDirection::Up;
    if (-v.y >= e)
        return SwipeDirection::Down;
    return SwipeDirection::None;
}

void DefineClass(ro2ded::ClassBuilder<SwipeDirection>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SwipeDirection");
    c.Value("None", SwipeDirection::None);
    c.Value("Right", SwipeDirection::Right);
    c.Value("Left", SwipeDirection::Left);
    c.Value("Up", SwipeDirection::Up);
    c.Value("Down", SwipeDirection::Down);
}

void SwipeGesture::SwipeCallback::DefineClass(ro2ded::ClassBuilder<SwipeCallback>& c)
{
    c.NestedIn<SwipeGesture>("SwipeCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &SwipeCallback::Invoke);
}

void SwipeGesture::DefineClass(ro2ded::ClassBuilder<SwipeGesture>& c)
{
    c.Name("Assembly-CSharp.dll", "", "SwipeGesture")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("messageTarget", &SwipeGesture::messageTarget)
        .Field("messageName", &SwipeGesture::messageName)
        .Field("allowedDirections", &SwipeGesture::allowedDirections)
        .Field("minDistance", &SwipeGesture::minDistance)
        .Field("minSpeed", &SwipeGesture::minSpeed)
        .Field("tolerance", &SwipeGesture::tolerance)
        .Field("onSwipe", &SwipeGesture::onSwipe)
        .Field("found", &SwipeGesture::found, ro2ded::kFieldPrivate)
        .Field("lastSpeed", &SwipeGesture::lastSpeed, ro2ded::kFieldPrivate)
        .Field("pressTime", &SwipeGesture::pressTime, ro2ded::kFieldPrivate)
        .Field("cancelled", &SwipeGesture::cancelled, ro2ded::kFieldPrivate)
        .Method("OnPress", &SwipeGesture::OnPress)
        .Method("OnDrag", &SwipeGesture::OnDrag)
        .Method("IsAllowed", &SwipeGesture::IsAllowed)
        .Method("ClearSwipeCallback", &SwipeGesture::ClearSwipeCallback);
}
