/*
 * Small components that react to pointer events on an object: one switches another object on or
 * off, one sends a named message, and two tween a transform by an offset or a turn. The moving
 * ones record the rest pose once and compute each goal from that pose, so repeated events do not
 * add up. Selection is treated as hover when a controller is in use. On enabling, components that
 * have started replay hover from the pointer's present position.
 */
#include "plugins/UIToolkit/UIButtonEffects.h"

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/TweenRotation.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"

using DazazEngine::Object;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

namespace ui_button_effects
{
// Passed with SendMessage so that an object without a matching method is not an error.
constexpr int32_t kDontRequireReceiver = 1;

Vector3 Divide(Vector3 a, Vector3 b)
{
    return Vector3{a.x / b.x, a.y / b.y, a.z / b.z};
}

// Deselection passes under any control scheme, so a highlight can be cleared even if the scheme
// changed since it was set. Selection passes only with a controller.
bool SelectCountsAsHover(bool isSelected)
{
    return !isSelected || UICamera::GetControlScheme() == UICamera::Controller;
}

bool Highlighted(DazazEngine::Component* c)
{
    return UICamera::IsUnderPointer(c->get_gameObject());
}
} // namespace ui_button_effects

// --- Activate ----------------------------------------------------------------

void UIButtonActivate::OnClick()
{
    // Tests that the target is live, not this component's own enabled flag.
    if (Object::ObjectToBool(target))
        UITools::SetActive(target, activeState);
}

void UIButtonActivate::DefineClass(ro2ded::ClassBuilder<UIButtonActivate>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIButtonActivate")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &UIButtonActivate::target)
        .Field("activeState", &UIButtonActivate::activeState)
        .Method("OnClick", &UIButtonActivate::OnClick);
}

// --- Message -----------------------------------------------------------------

void UIButtonMessage::OnEnable()
{
    // The replayed hover can itself send the message: if the pointer is elsewhere and sendOn is
    // PointerExit, enabling the component sends it.
    if (started)
        OnHover(ui_button_effects::Highlighted(this));
}

void UIButtonMessage::OnHover(bool isOver)
{
    // One event method serves two triggers: entering matches PointerEnter and leaving matches
    // PointerExit. Other settings fall through silently.
    if (get_enabled() && ((isOver && sendOn == SendOn::PointerEnter) || (!isOver && sendOn == SendOn::PointerExit)))
        SendToTargets();
}

void UIButtonMessage::OnPress(bool isPressed)
{
    if (get_enabled() && ((isPressed && sendOn == SendOn::PressDown) || (!isPressed && sendOn == SendOn::PressUp)))
        SendToTargets();
}

void UIButtonMessage::OnSelect(bool isSelected)
{
    // Hands over to OnHover, so under a controller selection can trigger PointerEnter; deselection
    // can trigger PointerExit under any scheme.
    if (get_enabled() && ui_button_effects::SelectCountsAsHover(isSelected))
        OnHover(isSelected);
}

void UIButtonMessage::OnClick()
{
    if (get_enabled() && sendOn == SendOn::Click)
        SendToTargets();
}

void UIButtonMessage::OnDoubleClick()
{
    if (get_enabled() && sendOn == SendOn::DoubleClick)
        SendToTargets();
}

// Sends messageName with this component's object as the argument, even if the message goes to a
// different target. An empty name sends nothing.
void UIButtonMessage::SendToTargets()
{
    if (System::String::IsNullOrEmpty(messageName))
        return;
    // The fallback is stored in the field, so a null or destroyed target is replaced by this
    // object for later sends too.
    if (!Object::ObjectToBool(target))
        target = get_gameObject();
    DazazEngine::GameObject* sender = get_gameObject();
    if (!toChildren)
    {
        target->SendMessage(messageName, sender, ui_button_effects::kDontRequireReceiver);
        return;
    }
    // Fetches transforms as a way to reach the objects that hold them. The array is taken once,
    // before the first message goes out, so objects that a handler adds are not visited.
    System::ArrayOf<DazazEngine::Transform*>* all = target->GetComponentsInChildren<DazazEngine::Transform>();
    for (int32_t i = 0; all != nullptr && i < all->get_Length(); ++i)
        all->Data()[i]->get_gameObject()->SendMessage(messageName, sender, ui_button_effects::kDontRequireReceiver);
}

void DefineClass(ro2ded::ClassBuilder<UIButtonMessageSendOn>& c)
{
    c.NestedIn<UIButtonMessage>("SendOn");
    c.Value("Click", UIButtonMessageSendOn::Click);
    c.Value("PointerEnter", UIButtonMessageSendOn::PointerEnter);
    c.Value("PointerExit", UIButtonMessageSendOn::PointerExit);
    c.Value("PressDown", UIButtonMessageSendOn::PressDown);
    c.Value("PressUp", UIButtonMessageSendOn::PressUp);
    c.Value("DoubleClick", UIButtonMessageSendOn::DoubleClick);
}

// The started flag is registered as a private field, unlike the four settings above it.
void UIButtonMessage::DefineClass(ro2ded::ClassBuilder<UIButtonMessage>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIButtonMessage")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("target", &UIButtonMessage::target)
        .Field("messageName", &UIButtonMessage::messageName)
        .Field("sendOn", &UIButtonMessage::sendOn)
        .Field("toChildren", &UIButtonMessage::toChildren)
        .Field("started", &UIButtonMessage::started, ro2ded::kFieldPrivate)
        .Method("Start", &UIButtonMessage::Start)
        .Method("OnEnable", &UIButtonMessage::OnEnable)
        .Method("OnHover", &UIButtonMessage::OnHover)
        .Method("OnPress", &UIButtonMessage::OnPress)
        .Method("OnSelect", &UIButtonMessage::OnSelect)
        .Method("OnClick", &UIButtonMessage::OnClick)
        .Method("OnDoubleClick", &UIButtonMessage::OnDoubleClick)
        .Method("SendToTargets", &UIButtonMessage::SendToTargets);
}

// --- Offset ------------------------------------------------------------------

void UIButtonOffset::Start()
{
    // OnHover and OnPress call this too, since an event may arrive before the engine's own Start.
    // The guard keeps a later call from recording a position already moved by a tween as the rest
    // position.
    if (started)
        return;
    started = true;
    if (!Object::ObjectToBool(motionTarget))
        motionTarget = get_transform();
    // A local position, so the offsets are relative to the parent and still hold when the parent
    // moves.
    restPosition = motionTarget->TransformGetLocalPosition();
}

void UIButtonOffset::OnEnable()
{
    if (started)
        OnHover(ui_button_effects::Highlighted(this));
}

void UIButtonOffset::OnDisable()
{
    // Before Start there is no recorded rest position to go back to.
    if (!started || !Object::ObjectToBool(motionTarget))
        return;
    TweenPosition* tp = motionTarget->GetComponent<TweenPosition>();
    if (Object::ObjectToBool(tp))
    {
        // Puts the target back at once and stops the tween, so a disabled component does not leave
        // it displaced. Without a tween on the target nothing has to be undone.
        tp->set_value(restPosition);
        tp->set_enabled(false);
    }
}

// Takes an absolute local position, not an offset. Callers make sure motionTarget is set, by
// calling Start or testing it first.
void UIButtonOffset::TweenTo(Vector3 position)
{
    TweenPosition* tp = TweenPosition::Begin(motionTarget->get_gameObject(), duration, position);
    if (tp != nullptr)
        tp->method = UITweener::Method::EaseInOut;
}

void UIButtonOffset::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    // The goal is built from the rest position, not the current one. With rest {10, 5, 0} and
    // hoverValue {0, 2, 0} the goal is {10, 7, 0}, however often hover repeats or whatever tween
    // it interrupts.
    TweenTo(isOver ? restPosition + hoverValue : restPosition);
}

void UIButtonOffset::OnPress(bool isPressed)
{
    // Recorded before the enabled test, so a release that arrives while the component is disabled
    // still clears the flag and later drags are ignored.
    pressed = isPressed;
    if (!get_enabled())
        return;
    Start();
    // Pressed takes precedence. On release the pointer's position decides between the hover offset
    // and rest.
    TweenTo(isPressed                              ? restPosition + pressedValue
            : ui_button_effects::Highlighted(this) ? restPosition + hoverValue
                                                   : restPosition);
}

// Acts only while a press on this object is held. It moves to the hover offset, not the pressed
// one, and OnDragOut moves back to rest.
void UIButtonOffset::OnDragOver()
{
    if (pressed && Object::ObjectToBool(motionTarget))
        TweenTo(restPosition + hoverValue);
}

void UIButtonOffset::OnDragOut()
{
    if (pressed && Object::ObjectToBool(motionTarget))
        TweenTo(restPosition);
}

void UIButtonOffset::OnSelect(bool isSelected)
{
    if (get_enabled() && ui_button_effects::SelectCountsAsHover(isSelected))
        OnHover(isSelected);
}

void UIButtonOffset::DefineClass(ro2ded::ClassBuilder<UIButtonOffset>& c)
{
    // TweenTo is left unregistered, as it is a helper of the event methods; pressed is registered
    // as private state beside the rest position.
    c.Name(uitoolkit::kAssembly, "", "UIButtonOffset")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("motionTarget", &UIButtonOffset::motionTarget)
        .Field("hoverValue", &UIButtonOffset::hoverValue)
        .Field("pressedValue", &UIButtonOffset::pressedValue)
        .Field("duration", &UIButtonOffset::duration)
        .Field("restPosition", &UIButtonOffset::restPosition, ro2ded::kFieldPrivate)
        .Field("started", &UIButtonOffset::started, ro2ded::kFieldPrivate)
        .Field("pressed", &UIButtonOffset::pressed, ro2ded::kFieldPrivate)
        .Method("Start", &UIButtonOffset::Start)
        .Method("OnEnable", &UIButtonOffset::OnEnable)
        .Method("OnDisable", &UIButtonOffset::OnDisable)
        .Method("OnHover", &UIButtonOffset::OnHover)
        .Method("OnPress", &UIButtonOffset::OnPress)
        .Method("OnDragOver", &UIButtonOffset::OnDragOver)
        .Method("OnDragOut", &UIButtonOffset::OnDragOut)
        .Method("OnSelect", &UIButtonOffset::OnSelect);
}

// --- Rotation ----------------------------------------------------------------

void UIButtonRotation::Start()
{
    // The same one-time guard as in UIButtonOffset: a second run could take a half-turned pose for
    // the rest rotation.
    if (started)
        return;
    started = true;
    if (!Object::ObjectToBool(motionTarget))
        motionTarget = get_transform();
    restRotation = motionTarget->TransformGetLocalRotation();
}

void UIButtonRotation::OnEnable()
{
    if (started)
        OnHover(ui_button_effects::Highlighted(this));
}

void UIButtonRotation::OnDisable()
{
    if (!started || !Object::ObjectToBool(motionTarget))
        return;
    TweenRotation* tr = motionTarget->GetComponent<TweenRotation>();
    if (Object::ObjectToBool(tr))
    {
        // Returns the target to its rest rotation at once, then switches the tween off.
        tr->set_value(restRotation);
        tr->set_enabled(false);
    }
}

// Multiplication order matters: with the rest rotation on the left, the extra turn is made about
// the axes of the rested object. A rest of 90 degrees about z with a turn of 10 about z gives 100.
Quaternion UIButtonRotation::Turned(Vector3 euler)
{
    return restRotation * Quaternion::QuaternionEulerFromVector(euler);
}

void UIButtonRotation::TweenTo(Quaternion rotation)
{
    TweenRotation* tr = TweenRotation::Begin(motionTarget->get_gameObject(), duration, rotation);
    if (tr != nullptr)
        tr->method = UITweener::Method::EaseInOut;
}

void UIButtonRotation::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    Start();
    // Each goal is a full rotation derived from rest, so interrupting a tween halfway does not
    // shift later goals.
    TweenTo(isOver ? Turned(hoverValue) : restRotation);
}

// Keeps no pressed flag, as this component has no drag handlers that would need it.
void UIButtonRotation::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    Start();
    TweenTo(isPressed                              ? Turned(pressedValue)
            : ui_button_effects::Highlighted(this) ? Turned(hoverValue)
                                                   : restRotation);
}

void UIButtonRotation::OnSelect(bool isSelected)
{
    // A selection made without a controller is dropped here, leaving hover to the pointer.
    if (get_enabled() && ui_button_effects::SelectCountsAsHover(isSelected))
        OnHover(isSelected);
}

void UIButtonRotation::DefineClass(ro2ded::ClassBuilder<UIButtonRotation>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIButtonRotation")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("motionTarget", &UIButtonRotation::motionTarget)
        .Field("hoverValue", &UIButtonRotation::hoverValue)
        .Field("pressedValue", &UIButtonRotation::pressedValue)
        .Field("duration", &UIButtonRotation::duration)
        .Field("restRotation", &UIButtonRotation::restRotation, ro2ded::kFieldPrivate)
        .Field("started", &UIButtonRotation::started, ro2ded::kFieldPrivate)
        .Method("Start", &UIButtonRotation::Start)
        .Method("OnEnable", &UIButtonRotation::OnEnable)
        .Method("OnDisable", &UIButtonRotation::OnDisable)
        .Method("OnHover", &UIButtonRotation::OnHover)
        .Method("OnPress", &UIButtonRotation::OnPress)
        .Method("OnSelect", &UIButtonRotation::OnSelect);
}
