/*
 * Turns input events on an object into animation plays. The handlers filter by enabled state,
 * trigger kind and, for presses and clicks, pointer, then call Play, which works out a direction
 * and hands the target to UIActiveAnimation. If finish callbacks exist, Play hooks OnFinished onto
 * the returned driver to run them at the end. The activated flag links the handlers: two-way
 * triggers play only when it changes. Start must have run before OnEnable replays the hover state.
 */
#include "plugins/UIToolkit/UIPlayAnimation.h"

#include "managed/engine/Animation.h"
#include "managed/engine/Animator.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UIActiveAnimation.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIToggle.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using DazazEngine::Object;

namespace ui_play_animation
{
// Passed to SendMessage so that a receiver without a matching method is not reported as an error.
constexpr int32_t kDontRequireReceiver = 1;
} // namespace ui_play_animation

void DefineClass(ro2ded::ClassBuilder<UIPlayTrigger>& c)
{
    typedef UIPlayTrigger T;
    c.Name(uitoolkit::kAssembly, "", "UIPlayTrigger")
        .Value("Click", T::Click)
        .Value("Hover", T::Hover)
        .Value("Press", T::Press)
        .Value("HoverEnter", T::HoverEnter)
        .Value("HoverExit", T::HoverExit)
        .Value("PressDown", T::PressDown)
        .Value("PressUp", T::PressUp)
        .Value("ToggleChange", T::ToggleChange)
        .Value("ToggleOn", T::ToggleOn)
        .Value("ToggleOff", T::ToggleOff)
        .Value("DoubleClick", T::DoubleClick)
        .Value("Select", T::Select)
        .Value("SelectGain", T::SelectGain)
        .Value("SelectLose", T::SelectLose);
}

// The numbers behind these names matter: Play reverses a direction by negating it, which works
// because Reverse is -1, Toggle 0 and Forward 1.
void DefineClass(ro2ded::ClassBuilder<UIPlayDirection>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIPlayDirection")
        .Value("Reverse", UIPlayDirection::Reverse)
        .Value("Toggle", UIPlayDirection::Toggle)
        .Value("Forward", UIPlayDirection::Forward);
}

void DefineClass(ro2ded::ClassBuilder<UIEnableCondition>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIEnableCondition")
        .Value("SkipWhenInactive", UIEnableCondition::SkipWhenInactive)
        .Value("ActivateThenPlay", UIEnableCondition::ActivateThenPlay)
        .Value("PlayWhenInactive", UIEnableCondition::PlayWhenInactive);
}

void DefineClass(ro2ded::ClassBuilder<UIDisableCondition>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDisableCondition")
        .Value("AfterReverse", UIDisableCondition::AfterReverse)
        .Value("Never", UIDisableCondition::Never)
        .Value("AfterForward", UIDisableCondition::AfterForward);
}

bool UIPlayAnimation::HasTarget()
{
    return Object::ObjectToBool(animation) || Object::ObjectToBool(animator);
}

// Presses, clicks and double clicks from pointers -2 and -3 are ignored through this test; hover,
// select and toggle events do not consult it.
bool UIPlayAnimation::FromSecondaryButton()
{
    return UICamera::activePointerId == -2 || UICamera::activePointerId == -3;
}

// The flag forward means "on" rather than a fixed direction, since playDirection may turn it
// round. With onlyIfDifferent false, activated is neither checked nor changed, so the call plays
// every time.
void UIPlayAnimation::Play(bool forward, bool onlyIfDifferent)
{
    if (!HasTarget())
        return;
    if (onlyIfDifferent)
    {
        if (activated == forward)
            return;
        // Stored before the driver is asked to play, so the new state stands even if no driver
        // comes back.
        activated = forward;
    }
    // Clears the selection only when this object holds it; a selection elsewhere is left alone.
    if (clearSelection && UICamera::get_selectionTarget() == get_gameObject())
        UICamera::set_selectionTarget(nullptr);
    // With playDirection Forward (1), an "off" event gives -1, Reverse; with Reverse (-1) it gives
    // 1, Forward. Toggle is 0 and stays 0 either way.
    const UIPlayDirection d =
        forward ? playDirection : static_cast<UIPlayDirection>(-static_cast<int32_t>(playDirection));
    // A legacy animation takes precedence when both targets are set.
    UIActiveAnimation* driver =
        Object::ObjectToBool(animation)
            ? UIActiveAnimation::Play(animation, clipName, d, enableCondition, disableCondition)
            : UIActiveAnimation::PlayAnimator(animator, clipName, d, enableCondition, disableCondition);
    // Without a driver there is nothing to rewind and no end to wait for.
    if (driver == nullptr)
        return;
    if (resetOnPlay)
        driver->Rewind();
    // The count is read now, so a callback added to a list that was empty at this point is not
    // reached by this play.
    if (onFinished->get_Count() > 0)
        EventDelegate::Add(driver->finishedCallbacks,
                           EventDelegate::Callback::Create(this, &UIPlayAnimation::OnFinished), true);
}

// The static current doubles as a lock across all components: a finish that arrives while another
// list is running returns at once, without running its own callbacks.
void UIPlayAnimation::OnFinished()
{
    if (current != nullptr)
        return;
    current = this;
    try
    {
        EventDelegate::Execute(onFinished);
        if (Object::ObjectToBool(legacyReceiver) && !System::String::IsNullOrEmpty(legacyMessageName))
            legacyReceiver->SendMessage(legacyMessageName, nullptr, ui_play_animation::kDontRequireReceiver);
    }
    catch (...)
    {
        // Without this reset an exception in a callback would leave current set, and every later
        // finish on any component would return at the guard.
        current = nullptr;
        throw;
    }
    // Cleared after the first completed run, so the legacy message goes out at most once.
    legacyReceiver = nullptr;
    current = nullptr;
}

// Copies the button's drag setting once; later changes to the button are not followed. A valid
// finish list also displaces the legacy receiver, so the two do not both fire.
void UIPlayAnimation::Awake()
{
    UIButton* button = GetComponent<UIButton>();
    if (Object::ObjectToBool(button))
        highlightOnDrag = button->highlightOnAnyDrag;
    if (Object::ObjectToBool(legacyReceiver) && EventDelegate::IsValid(onFinished))
    {
        legacyReceiver = nullptr;
        legacyMessageName = nullptr;
    }
}

// Searches the children only for a target not already assigned, with the animator first. Once an
// animator is present the method returns, so no legacy animation is looked up. The component found
// is disabled so that it does not run by itself ahead of a trigger.
void UIPlayAnimation::Start()
{
    started = true;
    if (animation == nullptr && animator == nullptr)
        animator = GetComponentInChildren<DazazEngine::Animator>();
    if (Object::ObjectToBool(animator))
    {
        if (animator->get_enabled())
            animator->set_enabled(false);
        return;
    }
    if (animation == nullptr)
        animation = GetComponentInChildren<DazazEngine::Animation>();
    if (Object::ObjectToBool(animation) && animation->get_enabled())
        animation->set_enabled(false);
}

// With trigger Press and this object held down, the result is true, so a following OnPress(true)
// is skipped as no change and OnPress(false) plays the way back. PressUp and HoverExit leave the
// flag untouched, as does a null pointer.
bool UIPlayTriggerActivatedOnEnable(UIPlayTrigger trigger, DazazEngine::GameObject* self, bool activated)
{
    PointerState* p = UICamera::activePointer;
    if (p == nullptr)
        return activated;
    if (trigger == UIPlayTrigger::PressDown || trigger == UIPlayTrigger::Press)
        activated = p->pressedObject == self;
    if (trigger == UIPlayTrigger::Hover || trigger == UIPlayTrigger::HoverEnter)
        activated = p->underPointer == self;
    return activated;
}

void UIPlayAnimation::OnEnable()
{
    // Must come before activated is recomputed. For a Hover trigger with the pointer already over
    // the object, the recomputed flag would be true and Play would drop the call as no change.
    if (started)
        OnHover(UICamera::get_objectUnderPointer() == get_gameObject());
    activated = UIPlayTriggerActivatedOnEnable(trigger, get_gameObject(), activated);
    UIToggle* toggle = GetComponent<UIToggle>();
    if (Object::ObjectToBool(toggle))
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::Create(this, &UIPlayAnimation::OnToggle));
}

// Undoes the registration made in OnEnable, naming the same object and method, so that repeated
// enabling does not pile up entries.
void UIPlayAnimation::OnDisable()
{
    UIToggle* toggle = GetComponent<UIToggle>();
    if (Object::ObjectToBool(toggle))
        EventDelegate::Remove(toggle->onChange, EventDelegate::Callback::Create(this, &UIPlayAnimation::OnToggle));
}

// A Hover trigger plays only on a change of state, while HoverEnter and HoverExit play on each
// matching event. HoverExit passes false on, so with playDirection Forward it plays in Reverse.
void UIPlayAnimation::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if (UIPlayTriggerMatches(trigger, isOver, UIPlayTrigger::Hover, UIPlayTrigger::HoverEnter,
                             UIPlayTrigger::HoverExit))
        Play(isOver, get_dualState());
}

void UIPlayAnimation::OnPress(bool isPressed)
{
    if (!get_enabled() || FromSecondaryButton())
        return;
    if (UIPlayTriggerMatches(trigger, isPressed, UIPlayTrigger::Press, UIPlayTrigger::PressDown,
                             UIPlayTrigger::PressUp))
        Play(isPressed, get_dualState());
}

// Passes false for onlyIfDifferent, so each click plays again and activated keeps its value.
void UIPlayAnimation::OnClick()
{
    if (get_enabled() && !FromSecondaryButton() && trigger == UIPlayTrigger::Click)
        Play(true, false);
}

void UIPlayAnimation::OnDoubleClick()
{
    if (get_enabled() && !FromSecondaryButton() && trigger == UIPlayTrigger::DoubleClick)
        Play(true, false);
}

// get_dualState is false for the select kinds, so even Select plays again when the same state is
// reported twice.
void UIPlayAnimation::OnSelect(bool isSelected)
{
    if (!get_enabled())
        return;
    if (UIPlayTriggerMatches(trigger, isSelected, UIPlayTrigger::Select, UIPlayTrigger::SelectGain,
                             UIPlayTrigger::SelectLose))
        Play(isSelected, get_dualState());
}

// The callback has no arguments, so the toggle is taken from UIToggle::current; if that is null
// there is no value to read and nothing plays.
void UIPlayAnimation::OnToggle()
{
    UIToggle* toggle = UIToggle::current;
    if (!get_enabled() || toggle == nullptr)
        return;
    const bool value = toggle->get_value();
    if (UIPlayTriggerMatches(trigger, value, UIPlayTrigger::ToggleChange, UIPlayTrigger::ToggleOn,
                             UIPlayTrigger::ToggleOff))
        Play(value, get_dualState());
}

// Applies to Hover and Press only. It plays when this object is the one being dragged, or for any
// drag when a Press trigger has highlightOnDrag set.
void UIPlayAnimation::OnDragOver()
{
    if (!get_enabled() || !get_dualState())
        return;
    PointerState* p = UICamera::activePointer;
    if ((p != nullptr && p->draggedObject == get_gameObject()) || (highlightOnDrag && trigger == UIPlayTrigger::Press))
        Play(true, true);
}

// Nothing happens while the pointer is still over this object, nor when activated is already
// false.
void UIPlayAnimation::OnDragOut()
{
    if (get_enabled() && get_dualState() && UICamera::get_objectUnderPointer() != get_gameObject())
        Play(false, true);
}

// Ignores its argument and judges by the pointer's draggedObject: a drop of something else
// switches a Press trigger off, a drop of this object itself does not.
void UIPlayAnimation::OnDrop(DazazEngine::GameObject*)
{
    if (!get_enabled() || trigger != UIPlayTrigger::Press)
        return;
    PointerState* p = UICamera::activePointer;
    if (p == nullptr || p->draggedObject != get_gameObject())
        Play(false, true);
}

// Play has two overloads, so each needs a cast to pick the member whose address is registered.
void UIPlayAnimation::DefineClass(ro2ded::ClassBuilder<UIPlayAnimation>& c)
{
    typedef UIPlayAnimation P;
    c.Name(uitoolkit::kAssembly, "", "UIPlayAnimation")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("current", &P::current)
        .Field("animation", &P::animation)
        .Field("animator", &P::animator)
        .Field("clipName", &P::clipName)
        .Field("trigger", &P::trigger)
        .Field("playDirection", &P::playDirection)
        .Field("resetOnPlay", &P::resetOnPlay)
        .Field("clearSelection", &P::clearSelection)
        .Field("enableCondition", &P::enableCondition)
        .Field("disableCondition", &P::disableCondition)
        .Field("onFinished", &P::onFinished)
        .Field("legacyReceiver", &P::legacyReceiver, ro2ded::kFieldPrivate)
        .Field("legacyMessageName", &P::legacyMessageName, ro2ded::kFieldPrivate)
        .Field("started", &P::started, ro2ded::kFieldPrivate)
        .Field("activated", &P::activated, ro2ded::kFieldPrivate)
        .Field("highlightOnDrag", &P::highlightOnDrag, ro2ded::kFieldPrivate)
        .Method("get_dualState", &P::get_dualState)
        .Method("Play", static_cast<void (P::*)(bool)>(&P::Play))
        .Method("Play", static_cast<void (P::*)(bool, bool)>(&P::Play))
        .Method("PlayForward", &P::PlayForward)
        .Method("PlayReverse", &P::PlayReverse)
        .Method("Awake", &P::Awake)
        .Method("Start", &P::Start)
        .Method("OnEnable", &P::OnEnable)
        .Method("OnDisable", &P::OnDisable)
        .Method("OnDestroy", &P::OnDestroy)
        .Method("OnHover", &P::OnHover)
        .Method("OnPress", &P::OnPress)
        .Method("OnClick", &P::OnClick)
        .Method("OnDoubleClick", &P::OnDoubleClick)
        .Method("OnSelect", &P::OnSelect)
        .Method("OnToggle", &P::OnToggle)
        .Method("OnDragOver", &P::OnDragOver)
        .Method("OnDragOut", &P::OnDragOut)
        .Method("OnDrop", &P::OnDrop)
        .Method("OnFinished", &P::OnFinished);
}
