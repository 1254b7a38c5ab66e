/*
 * Tweens a button to a larger or smaller scale while it is held and corrects its box collider once
 * the press tween ends. Start records the rest scale and collider size once, and later targets are
 * computed from those records rather than from the current state, so repeated presses do not add
 * up.
 */
#include "plugins/UIToolkit/UIButtonScale.h"

#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/TweenScale.h"
#include "plugins/UIToolkit/UIButtonEffects.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;
using DazazEngine::Vector3;

void UIButtonScale::Start()
{
    // OnPress calls this too, and a second pass could record a scale in mid-tween as the rest
    // scale.
    if (started)
        return;
    started = true;
    if (!Object::ObjectToBool(motionTarget))
        motionTarget = get_transform();
    restScale = motionTarget->TransformGetLocalScale();
    collider = motionTarget->GetComponent<DazazEngine::BoxCollider>();
    if (Object::ObjectToBool(collider))
        colliderSize = collider->BoxColliderGetSize();
}

void UIButtonScale::OnDisable()
{
    if (!started || !Object::ObjectToBool(motionTarget))
        return;
    if (Object::ObjectToBool(collider))
        collider->BoxColliderSetSize(colliderSize);
    if (Object::ObjectToBool(lastTween))
    {
        // The value goes back first; switching the tween off then keeps it from moving the scale
        // again.
        lastTween->set_value(restScale);
        lastTween->set_enabled(false);
    }
}

void UIButtonScale::OnPress(bool isPressed)
{
    // Stored even when the component is disabled, because AfterPressTween reads the latest state.
    pressed = isPressed;
    if (!get_enabled())
        return;
    Start();
    // With a rest scale of 2, a press at 1.05 heads for 2.1. A release under the pointer goes to
    // the hover scale, not to rest.
    const Vector3 to = isPressed                                    ? Vector3::Vector3ScaleOf(restScale, pressedValue)
                       : UICamera::IsUnderPointer(get_gameObject()) ? Vector3::Vector3ScaleOf(restScale, hoverValue)
                                                                    : restScale;
    lastTween = TweenScale::Begin(motionTarget->get_gameObject(), duration, to);
    if (lastTween == nullptr)
        return;
    lastTween->method = UITweener::Method::EaseInOut;
    // A press changes the collider only after its tween; a release restores it at once.
    if (isPressed)
        lastTween->SetOnFinished(EventDelegate::Callback::Create(this, &UIButtonScale::AfterPressTween));
    else if (Object::ObjectToBool(collider))
        collider->BoxColliderSetSize(colliderSize);
}

void UIButtonScale::AfterPressTween()
{
    if (!Object::ObjectToBool(collider))
        return;
    // A size of 100 at 1.05 becomes about 95.24, which scales back to 100. If the release came
    // first, pressed is false and the full size is written.
    collider->BoxColliderSetSize(pressed ? ui_button_effects::Divide(colliderSize, pressedValue) : colliderSize);
}

void UIButtonScale::DefineClass(ro2ded::ClassBuilder<UIButtonScale>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIButtonScale")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("motionTarget", &UIButtonScale::motionTarget)
        .Field("hoverValue", &UIButtonScale::hoverValue)
        .Field("pressedValue", &UIButtonScale::pressedValue)
        .Field("duration", &UIButtonScale::duration)
        .Field("restScale", &UIButtonScale::restScale, ro2ded::kFieldPrivate)
        .Field("started", &UIButtonScale::started, ro2ded::kFieldPrivate)
        .Field("collider", &UIButtonScale::collider, ro2ded::kFieldPrivate)
        .Field("colliderSize", &UIButtonScale::colliderSize, ro2ded::kFieldPrivate)
        .Field("lastTween", &UIButtonScale::lastTween, ro2ded::kFieldPrivate)
        .Field("pressed", &UIButtonScale::pressed, ro2ded::kFieldPrivate)
        .Method("Start", &UIButtonScale::Start)
        .Method("OnDisable", &UIButtonScale::OnDisable)
        .Method("OnPress", &UIButtonScale::OnPress)
        .Method("AfterPressTween", &UIButtonScale::AfterPressTween);
}
