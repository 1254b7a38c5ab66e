/*
 * Turns presses, drags and clicks from an event listener into a stick offset and into begin, drag,
 * end and forward callbacks. A press only records its position; drag events add up time until
 * Begin shows the control, moves the base and raises onBegin. From then on drag events move the
 * thumb, and Update raises onDragging once a frame. Release takes a last offset, fades the control
 * out and raises onEnd. The locked and dragging flags steer these handlers, and currentOffset
 * carries the result to GetDirection. Start must have run first, as it finds the fade target and
 * hooks up the listener.
 */
#include "game/Utilities/VirtualJoystick.h"

#include <string>

#include "managed/engine/Camera.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIEventListener.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

using uitoolkit_live::Live;

namespace virtual_joystick
{
// Puts a widget back on its parent's origin; one that is not live is left alone, so callers need
// no check of their own.
void MoveToLocalOrigin(UIWidget* w)
{
    if (Live(w))
        w->get_transform()->TransformSetLocalPosition(Vector3{0.0f, 0.0f, 0.0f});
}

// The event camera's engine camera; without one the screen is world space.
Vector3 UiWorldToScreen(Vector3 p)
{
    DazazEngine::Camera* camera = UICamera::currentEngineCamera;
    return Live(camera) ? camera->CameraWorldToScreenPoint(p) : p;
}
} // namespace virtual_joystick
using virtual_joystick::MoveToLocalOrigin;
using virtual_joystick::UiWorldToScreen;

// Sizes the base to the stick's diameter and the thumb to a fixed share of it. A radius of 100
// gives a 200 by 200 base and an 80 by 80 thumb.
void VirtualJoystick::SetRadius(int32_t value)
{
    // Stored before the widget check, so clamping follows the new radius even when there is
    // nothing to resize.
    radius = value;
    if (!Live(baseWidget) || !Live(thumbWidget))
        return;
    baseWidget->set_width(2 * value);
    baseWidget->set_height(2 * value);
    // Read back from the base, so the thumb follows the size the base reports. The cast drops any
    // fraction.
    thumbWidget->set_width(static_cast<int32_t>(static_cast<float>(baseWidget->get_width()) * kThumbScale));
    thumbWidget->set_height(static_cast<int32_t>(static_cast<float>(baseWidget->get_height()) * kThumbScale));
}

// Maps the stick's x and y onto the ground plane's x and z as a unit vector. An offset of (30, 40)
// from a zero origin gives (0.6, 0, 0.8).
Vector3 VirtualJoystick::GetDirection()
{
    const Vector3 d{currentOffset.x - originOffset.x, 0.0f, currentOffset.y - originOffset.y};
    // A centred stick returns the zero vector as it is, since a vector without length has no
    // direction to normalize.
    return d.Vector3Length() > 0.0f ? d.Vector3Normalized() : d;
}

// From the base to the last touch, in world space and not clamped. Without a live base it is
// measured from the world origin.
Vector3 VirtualJoystick::GetTouchVector()
{
    const Vector3 base = Live(baseWidget) ? baseWidget->get_transform()->TransformGetPosition() : Vector3{};
    return UICamera::lastHitPoint - base;
}

// The direction of the touch vector scaled to a length of 0.1, however far the finger is from the
// base.
Vector3 VirtualJoystick::GetTouchDirection()
{
    return GetTouchVector().Vector3Normalized() * 0.1f;
}

// Goes from screen to world and then into the event camera's local space. Without a live camera
// the point comes back unchanged.
Vector3 VirtualJoystick::ScreenToLocal(Vector3 screenPoint)
{
    DazazEngine::Camera* camera = UICamera::currentEngineCamera;
    if (!Live(camera))
        return screenPoint;
    return camera->get_transform()->TransformInverseTransformPoint(camera->CameraScreenToWorldPoint(screenPoint));
}

void VirtualJoystick::Reset()
{
    MoveToLocalOrigin(baseWidget);
    MoveToLocalOrigin(thumbWidget);
    // Starts from the alpha now shown, so the control does not jump to full opacity before it
    // fades.
    FadeBetween(GetFadeAlpha(), idleAlpha);
}

void VirtualJoystick::Start()
{
    // Must come before SetAlphaNow below, which writes through fadeTarget and does nothing without
    // it.
    fadeTarget = GetComponent<UIAnchoredRect>();
    MoveToLocalOrigin(baseWidget);
    MoveToLocalOrigin(thumbWidget);
    if (Live(inputListener))
    {
        // Combine keeps handlers that others have already put on the listener; a plain assignment
        // would drop them.
        inputListener->onPress = ro2ded::Combine(
            inputListener->onPress, UIEventListener::BoolDelegate::Create(this, &VirtualJoystick::OnPress));
        inputListener->onDrag = ro2ded::Combine(
            inputListener->onDrag, UIEventListener::VectorDelegate::Create(this, &VirtualJoystick::OnDrag));
        inputListener->onClick = ro2ded::Combine(
            inputListener->onClick, UIEventListener::VoidDelegate::Create(this, &VirtualJoystick::OnForward));
    }
    SetRadius(radius);
    SetAlphaNow(idleAlpha);
}

// Raises onDragging each frame while a drag runs, so a finger held still keeps steering though no
// drag event arrives.
void VirtualJoystick::Update()
{
    if (!locked && dragging && onDragging != nullptr)
        onDragging->Invoke();
}

void VirtualJoystick::OnDestroy()
{
    // Lets go of the subscribers, so the destroyed control no longer refers to them.
    onBegin = nullptr;
    onDragging = nullptr;
    onEnd = nullptr;
    onForward = nullptr;
}

void VirtualJoystick::OnPress(GameObject*, bool pressed)
{
    if (!pressed)
    {
        OnRelease();
        return;
    }
    // A locked control does not take the press position or restart the timer.
    if (!locked)
    {
        pressPosition = UICamera::lastHitPoint;
        holdTimer = 0.0f;
    }
    // Every press starts without a drag; OnDrag sets the flag once the delay has passed.
    dragging = false;
}

void VirtualJoystick::OnRelease()
{
    // When locked, the drag ends quietly: no fade, no recentring and no onEnd.
    if (locked)
    {
        dragging = false;
        return;
    }
    // Takes the final offset before the widgets are recentred. Recentring leaves currentOffset
    // alone, so onEnd handlers can still read the last direction.
    UpdateThumb();
    FadeBetween(1.0f, idleAlpha);
    dragging = false;
    if (recenterOnRelease)
    {
        MoveToLocalOrigin(thumbWidget);
        MoveToLocalOrigin(baseWidget);
    }
    // Raised last, with dragging already false. A press too short to reach Begin gets here too, so
    // onEnd can come without an onBegin.
    if (onEnd != nullptr)
        onEnd->Invoke();
}

void VirtualJoystick::OnDrag(GameObject*, Vector2)
{
    if (locked)
    {
        dragging = false;
        return;
    }
    // Time adds up in drag events alone. With frames of 0.03 s the sums are 0.03, 0.06, 0.09 and
    // 0.12, so the fourth event passes the 0.1 s delay.
    holdTimer += DazazEngine::Time::get_deltaTime();
    if (holdTimer > kBeginDelay && !dragging)
    {
        holdTimer = 0.0f;
        // Set before Begin, so onBegin handlers already see the control as dragging.
        dragging = true;
        Begin();
    }
    if (dragging)
        UpdateThumb();
}

void VirtualJoystick::OnForward(GameObject* go)
{
    if (onForward != nullptr)
        onForward->Invoke(go);
}

void VirtualJoystick::UpdateThumb()
{
    const Vector3 t = UiWorldToScreen(UICamera::lastHitPoint);
    const Vector3 b =
        UiWorldToScreen(Live(baseWidget) ? baseWidget->get_transform()->TransformGetPosition() : Vector3{});
    // Both points went through the same conversion, so the difference is in screen units when an
    // event camera is live, else in world units.
    Vector3 o = t - b;
    const float r = static_cast<float>(radius);
    // Compares squares to spare a square root. With radius 100 an offset of (120, 160) is 200 long
    // and is cut back to (60, 80).
    if (clampToRadius && o.x * o.x + o.y * o.y + o.z * o.z > r * r)
        o = o.Vector3Normalized() * r;
    if (Live(thumbWidget))
        thumbWidget->get_transform()->TransformSetLocalPosition(o);
    // Must precede the next line, or both fields would hold the new offset.
    previousOffset = currentOffset;
    currentOffset = Vector2{o.x, o.y};
}

void VirtualJoystick::Begin()
{
    // Kills a fade-out still running from the last release, which would otherwise go on dimming
    // the control during the new drag.
    SetAlphaNow(1.0f);
    UpdateThumb();
    // The base moves to where the press began. OnDrag updates the thumb again right after this
    // method, now measured from the moved base.
    if (Live(baseWidget))
        baseWidget->get_transform()->TransformSetPosition(pressPosition);
    if (onBegin != nullptr)
        onBegin->Invoke();
}

System::String* VirtualJoystick::NewFadeTweenId()
{
    // Made on the main thread with the component; the numbers follow the
    // order controls are made in, so runs stay alike.
    static uint32_t made = 0;
    // Counts up before use, so the first control gets the fixed text followed by #1.
    return System::String::New(std::string(kTweenId) + "#" + std::to_string(++made));
}

// Jumps to the first alpha, then tweens to the second in half a second. Equal values return early
// and leave the shown alpha untouched.
void VirtualJoystick::FadeBetween(float from, float to)
{
    if (from == to)
        return;
    SetFadeAlpha(from);
    auto* tween = Tweening::TweenFactory::To(Tweening::ValueReader<float>::Create(this, &VirtualJoystick::GetFadeAlpha),
                                             Tweening::ValueWriter<float>::Create(this, &VirtualJoystick::SetFadeAlpha),
                                             to, kFadeSeconds);
    // The tag is how SetAlphaNow finds this tween; untagged, it could not be stopped by tweenId.
    Tweening::TweenSetup::SetTag(tween, tweenId);
}

void VirtualJoystick::SetAlphaNow(float alpha)
{
    // Kill first: a tween left running would overwrite the alpha set on the next line.
    Tweening::TweenFactory::Kill(tweenId, false);
    SetFadeAlpha(alpha);
}

// Without a live target it reads as 0, so a running tween still gets a value.
float VirtualJoystick::GetFadeAlpha()
{
    return Live(fadeTarget) ? fadeTarget->get_alpha() : 0.0f;
}

void VirtualJoystick::SetFadeAlpha(float alpha)
{
    if (Live(fadeTarget))
        fadeTarget->set_alpha(alpha);
}

void VirtualJoystick::Callback::DefineClass(ro2ded::ClassBuilder<Callback>& c)
{
    c.NestedIn<VirtualJoystick>("Callback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Callback::Invoke);
}

void VirtualJoystick::ForwardCallback::DefineClass(ro2ded::ClassBuilder<ForwardCallback>& c)
{
    c.NestedIn<VirtualJoystick>("ForwardCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ForwardCallback::Invoke);
}

// Registers fields and methods by text, so renaming a C++ member does not change its registered
// name. OnRelease and the thumb, begin and fade helpers are not registered and are reached through
// the other methods.
void VirtualJoystick::DefineClass(ro2ded::ClassBuilder<VirtualJoystick>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VirtualJoystick")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("fadeTarget", &VirtualJoystick::fadeTarget, ro2ded::kFieldPrivate)
        .Field("baseWidget", &VirtualJoystick::baseWidget)
        .Field("thumbWidget", &VirtualJoystick::thumbWidget)
        .Field("inputListener", &VirtualJoystick::inputListener)
        .Field("recenterOnRelease", &VirtualJoystick::recenterOnRelease)
        .Field("onBegin", &VirtualJoystick::onBegin)
        .Field("onDragging", &VirtualJoystick::onDragging)
        .Field("onEnd", &VirtualJoystick::onEnd)
        .Field("onForward", &VirtualJoystick::onForward)
        .Field("clampToRadius", &VirtualJoystick::clampToRadius)
        .Field("radius", &VirtualJoystick::radius)
        .Field("idleAlpha", &VirtualJoystick::idleAlpha)
        .Field("previousOffset", &VirtualJoystick::previousOffset, ro2ded::kFieldPrivate)
        .Field("currentOffset", &VirtualJoystick::currentOffset, ro2ded::kFieldPrivate)
        .Field("originOffset", &VirtualJoystick::originOffset)
        .Field("holdTimer", &VirtualJoystick::holdTimer, ro2ded::kFieldPrivate)
        .Field("tweenId", &VirtualJoystick::tweenId, ro2ded::kFieldPrivate)
        .Field("pressPosition", &VirtualJoystick::pressPosition, ro2ded::kFieldPrivate)
        .Field("locked", &VirtualJoystick::locked, ro2ded::kFieldPrivate)
        .Field("dragging", &VirtualJoystick::dragging, ro2ded::kFieldPrivate)
        .Field("scriptFlag", &VirtualJoystick::scriptFlag, ro2ded::kFieldPrivate)
        .Method("SetRadius", &VirtualJoystick::SetRadius)
        .Method("get_radius", &VirtualJoystick::get_radius)
        .Method("get_idleAlpha", &VirtualJoystick::get_idleAlpha)
        .Method("get_clampToRadius", &VirtualJoystick::get_clampToRadius)
        .Method("get_previousOffset", &VirtualJoystick::get_previousOffset)
        .Method("get_currentOffset", &VirtualJoystick::get_currentOffset)
        .Method("get_locked", &VirtualJoystick::get_locked)
        .Method("set_locked", &VirtualJoystick::set_locked)
        .Method("SetEnabled", &VirtualJoystick::SetEnabled)
        .Method("get_dragging", &VirtualJoystick::get_dragging)
        .Method("set_dragging", &VirtualJoystick::set_dragging)
        .Method("get_scriptFlag", &VirtualJoystick::get_scriptFlag)
        .Method("set_scriptFlag", &VirtualJoystick::set_scriptFlag)
        .Method("GetDirection", &VirtualJoystick::GetDirection)
        .Method("GetTouchVector", &VirtualJoystick::GetTouchVector)
        .Method("GetTouchDirection", &VirtualJoystick::GetTouchDirection)
        .Method("ScreenToLocal", &VirtualJoystick::ScreenToLocal)
        .Method("Reset", &VirtualJoystick::Reset)
        .Method("Start", &VirtualJoystick::Start)
        .Method("Update", &VirtualJoystick::Update)
        .Method("OnDestroy", &VirtualJoystick::OnDestroy)
        .Method("OnPress", &VirtualJoystick::OnPress)
        .Method("OnDrag", &VirtualJoystick::OnDrag)
        .Method("OnForward", &VirtualJoystick::OnForward);
}
