/*
 * Starts the tweeners of one group when a matching event arrives, and follows them until they
 * finish. The event handlers test the trigger and call Play with a direction; Play collects the
 * tweeners, counts those it starts and hooks OnFinished to each. OnFinished counts them down and
 * runs the finish list at zero. Separately, Update polls the same collected array to decide
 * whether the target should be deactivated, then drops the array so the check happens once per
 * play.
 */
#include "plugins/UIToolkit/UIPlayTween.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIToggle.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UITweener.h"

using DazazEngine::Object;

namespace ui_play_tween
{
constexpr int32_t kDontRequireReceiver = 1;
} // namespace ui_play_tween

// The requested direction comes from the event: true for entering, pressing or gaining, false for
// the opposite. If no collected tweener belongs to tweenGroup, activeCount stays 0 and the finish
// list does not run for this play.
void UIPlayTween::Play(bool forward)
{
    activeCount = 0;
    DazazEngine::GameObject* go = Object::ObjectToBool(tweenTarget) ? tweenTarget : get_gameObject();
    if (!UITools::GetActive(go))
    {
        // The tweeners array is left as it was on this path, so an earlier play can still be
        // completed by Update.
        if (enableCondition != UIEnableCondition::ActivateThenPlay)
            return;
        UITools::SetActive(go, true);
    }
    tweeners = includeChildren ? go->GetComponentsInChildren<UITweener>() : go->GetComponents<UITweener>();
    if (tweeners == nullptr || tweeners->get_Length() == 0)
    {
        // With nothing to animate there is no finish to wait for, so a target that would be
        // deactivated afterwards is deactivated at once, whatever direction was chosen.
        if (disableCondition != UIDisableCondition::Never && tweenTarget != nullptr)
            UITools::SetActive(tweenTarget, false);
        return;
    }
    // Flips the event's direction: with Reverse, OnHover(true) plays backward and OnHover(false)
    // plays forward. Toggle ignores the value, as each tweener picks its own way.
    if (playDirection == UIPlayDirection::Reverse)
        forward = !forward;
    bool activatedHere = false;
    // The tweeners are collected before any of them plays, so a callback
    // that replaces the array does not change this play.
    System::ArrayOf<UITweener*>* playing = tweeners;
    for (int32_t i = 0; i < playing->get_Length(); ++i)
    {
        UITweener* tw = playing->Data()[i];
        if (!Object::ObjectToBool(tw) || tw->tweenGroup != tweenGroup)
            continue;
        // The flag limits this to one activation attempt per play, even if the object still reads
        // as inactive afterwards.
        if (!activatedHere && !UITools::GetActive(go))
        {
            activatedHere = true;
            UITools::SetActive(go, true);
        }
        ++activeCount;
        EventDelegate::Callback* done = EventDelegate::Callback::Create(this, &UIPlayTween::OnFinished);
        if (playDirection == UIPlayDirection::Toggle)
        {
            EventDelegate::Add(tw->onFinished, done, true);
            tw->Toggle();
            continue;
        }
        // Play comes before the reset so that the tweener already has its direction when it is
        // sent to its beginning. The finish callback is added after this block, just ahead of the
        // play that is meant to be counted.
        if (resetOnPlay || (resetIfDisabled && !tw->get_enabled()))
        {
            tw->Play(forward);
            tw->ResetToBeginning();
        }
        EventDelegate::Add(tw->onFinished, done, true);
        tw->Play(forward);
    }
}

// Called once for each tweener that finishes. With three started, activeCount goes 3, 2, 1, 0 and
// the last call alone gets past the test. A finish that arrives while another component's list is
// running is counted but runs no list.
void UIPlayTween::OnFinished()
{
    if (--activeCount != 0 || current != nullptr)
        return;
    current = this;
    try
    {
        EventDelegate::Execute(onFinished);
        if (Object::ObjectToBool(legacyReceiver) && !System::String::IsNullOrEmpty(legacyMessageName))
            legacyReceiver->SendMessage(legacyMessageName, nullptr, ui_play_tween::kDontRequireReceiver);
    }
    catch (...)
    {
        // The static must be cleared before the exception leaves, or every later OnFinished on any
        // component would stop at the test above.
        current = nullptr;
        throw;
    }
    // The legacy message is therefore sent for the first completed play only, while onFinished
    // runs for later ones too.
    legacyReceiver = nullptr;
    current = nullptr;
}

// Waits until no tweener of the group is enabled, then decides once. An empty or fully skipped
// array leaves allMatch true, so the target is deactivated in that case as well.
void UIPlayTween::Update()
{
    if (disableCondition == UIDisableCondition::Never || tweeners == nullptr)
        return;
    bool allMatch = true;
    for (int32_t i = 0; i < tweeners->get_Length(); ++i)
    {
        UITweener* tw = tweeners->Data()[i];
        if (!Object::ObjectToBool(tw) || tw->tweenGroup != tweenGroup)
            continue;
        if (tw->get_enabled())
            return;
        // The two enums are compared by their integer values. One tweener that ended in another
        // direction is enough to keep the target active.
        if (static_cast<int32_t>(tw->get_direction()) != static_cast<int32_t>(disableCondition))
            allMatch = false;
    }
    if (allMatch && tweenTarget != nullptr)
        UITools::SetActive(tweenTarget, false);
    tweeners = nullptr;
}

void UIPlayTween::Awake()
{
    // A valid finish list takes precedence, so the legacy receiver is dropped to avoid reporting
    // the same finish twice.
    if (Object::ObjectToBool(legacyReceiver) && EventDelegate::IsValid(onFinished))
    {
        legacyReceiver = nullptr;
        legacyMessageName = nullptr;
    }
}

void UIPlayTween::Start()
{
    started = true;
    if (tweenTarget == nullptr)
        tweenTarget = get_gameObject();
}

void UIPlayTween::OnEnable()
{
    // The first OnEnable runs before Start, so it skips this. On later ones the hover state is
    // brought up to date, because the pointer may have moved on or off the object while the
    // component was disabled.
    if (started)
        OnHover(UICamera::get_objectUnderPointer() == get_gameObject());
    activated = UIPlayTriggerActivatedOnEnable(trigger, get_gameObject(), activated);
    UIToggle* toggle = GetComponent<UIToggle>();
    if (Object::ObjectToBool(toggle))
        EventDelegate::Add(toggle->onChange, EventDelegate::Callback::Create(this, &UIPlayTween::OnToggle));
}

void UIPlayTween::OnDisable()
{
    // The callback built here is a new object, so the removal relies on delegates being matched by
    // target and method. Without it, each disable and enable would leave another OnToggle on the
    // toggle's list.
    UIToggle* toggle = GetComponent<UIToggle>();
    if (Object::ObjectToBool(toggle))
        EventDelegate::Remove(toggle->onChange, EventDelegate::Callback::Create(this, &UIPlayTween::OnToggle));
}

void UIPlayTween::OnHover(bool isOver)
{
    if (!get_enabled())
        return;
    if (UIPlayTriggerMatches(trigger, isOver, UIPlayTrigger::Hover, UIPlayTrigger::HoverEnter,
                             UIPlayTrigger::HoverExit))
    {
        // Set for the two-way Hover trigger alone; HoverEnter and HoverExit have no opposite play
        // to owe. OnPress and OnSelect follow the same pattern.
        activated = isOver && trigger == UIPlayTrigger::Hover;
        Play(isOver);
    }
}

void UIPlayTween::OnPress(bool isPressed)
{
    if (!get_enabled())
        return;
    if (UIPlayTriggerMatches(trigger, isPressed, UIPlayTrigger::Press, UIPlayTrigger::PressDown,
                             UIPlayTrigger::PressUp))
    {
        activated = isPressed && trigger == UIPlayTrigger::Press;
        Play(isPressed);
    }
}

void UIPlayTween::OnSelect(bool isSelected)
{
    if (!get_enabled())
        return;
    if (UIPlayTriggerMatches(trigger, isSelected, UIPlayTrigger::Select, UIPlayTrigger::SelectGain,
                             UIPlayTrigger::SelectLose))
    {
        activated = isSelected && trigger == UIPlayTrigger::Select;
        Play(isSelected);
    }
}

void UIPlayTween::OnClick()
{
    if (get_enabled() && trigger == UIPlayTrigger::Click)
        Play(true);
}

void UIPlayTween::OnDoubleClick()
{
    if (get_enabled() && trigger == UIPlayTrigger::DoubleClick)
        Play(true);
}

void UIPlayTween::OnToggle()
{
    // The toggle is read from its static, which is set while a toggle is reporting; a call from
    // elsewhere finds null and does nothing.
    UIToggle* toggle = UIToggle::current;
    if (!get_enabled() || toggle == nullptr)
        return;
    const bool value = toggle->get_value();
    if (UIPlayTriggerMatches(trigger, value, UIPlayTrigger::ToggleChange, UIPlayTrigger::ToggleOn,
                             UIPlayTrigger::ToggleOff))
        Play(value);
}

void UIPlayTween::OnDragOver()
{
    if (trigger == UIPlayTrigger::Hover)
        OnHover(true);
}

// Undoes a two-way play when a drag leaves. With the Hover trigger, OnDragOver sets activated and
// plays forward, then this clears it and plays back; a second OnDragOut does nothing.
void UIPlayTween::OnDragOut()
{
    if (get_enabled() && activated)
    {
        activated = false;
        Play(false);
    }
}

void UIPlayTween::DefineClass(ro2ded::ClassBuilder<UIPlayTween>& c)
{
    typedef UIPlayTween P;
    c.Name(uitoolkit::kAssembly, "", "UIPlayTween")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("current", &P::current)
        .Field("tweenTarget", &P::tweenTarget)
        .Field("tweenGroup", &P::tweenGroup)
        .Field("trigger", &P::trigger)
        .Field("playDirection", &P::playDirection)
        .Field("resetOnPlay", &P::resetOnPlay)
        .Field("resetIfDisabled", &P::resetIfDisabled)
        .Field("enableCondition", &P::enableCondition)
        .Field("disableCondition", &P::disableCondition)
        .Field("includeChildren", &P::includeChildren)
        .Field("onFinished", &P::onFinished)
        .Field("legacyReceiver", &P::legacyReceiver, ro2ded::kFieldPrivate)
        .Field("legacyMessageName", &P::legacyMessageName, ro2ded::kFieldPrivate)
        .Field("tweeners", &P::tweeners, ro2ded::kFieldPrivate)
        .Field("started", &P::started, ro2ded::kFieldPrivate)
        .Field("activeCount", &P::activeCount, ro2ded::kFieldPrivate)
        .Field("activated", &P::activated, ro2ded::kFieldPrivate)
        .Method("Play", &P::Play)
        .Method("Awake", &P::Awake)
        .Method("Start", &P::Start)
        .Method("OnEnable", &P::OnEnable)
        .Method("OnDisable", &P::OnDisable)
        .Method("OnDestroy", &P::OnDestroy)
        .Method("Update", &P::Update)
        .Method("OnHover", &P::OnHover)
        .Method("OnPress", &P::OnPress)
        .Method("OnSelect", &P::OnSelect)
        .Method("OnClick", &P::OnClick)
        .Method("OnDoubleClick", &P::OnDoubleClick)
        .Method("OnToggle", &P::OnToggle)
        .Method("OnDragOver", &P::OnDragOver)
        .Method("OnDragOut", &P::OnDragOut)
        .Method("OnFinished", &P::OnFinished);
}
