/*
 * Runs two-state controls and the helpers that switch components or objects along with them. A
 * click goes through the value setter into Set, which asks the validator, turns off the rest of
 * the group, stores the state, updates the indicator, notifies and finally plays the animation or
 * tweeners. Until Start has run in play mode, changes are only recorded, and Start then replays
 * the starting value through the same path. The helpers subscribe in Awake and read the static
 * current toggle, which is set only while a notification runs. Groups are searched through one
 * static list that toggles join when enabled and leave when disabled.
 */
#include "plugins/UIToolkit/UIToggle.h"

#include "managed/engine/Animation.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Application.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/TweenAlpha.h"
#include "plugins/UIToolkit/UIActiveAnimation.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UITweener.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::Object;

namespace ui_toggle
{
// Passed as SendMessage's option, so a receiver that lacks the named function is not an error.
constexpr int32_t kDontRequireReceiver = 1;
constexpr float kIndicatorFade = 0.15f;
} // namespace ui_toggle

// The list is created on first use, so callers go through here and not to the static field, which
// may still be null.
GrowableList<UIToggle*>* UIToggle::List()
{
    if (list == nullptr)
        list = ro2ded::New<GrowableList<UIToggle*>>();
    return list;
}

void UIToggle::set_value(bool v)
{
    // Before Start only the starting value is kept; the validator and listeners come in when Start
    // applies it.
    if (!isStarted)
        startsActive = v;
    else if (group == 0 || v || optionCanBeNone)
        Set(v, true);
}

bool UIToggle::get_isColliderEnabled()
{
    DazazEngine::Collider* c = GetComponent<DazazEngine::Collider>();
    // A 3D collider decides alone: if it is disabled, the 2D collider is not looked at. With
    // neither present the answer is false.
    if (Object::ObjectToBool(c))
        return c->get_enabled();
    DazazEngine::Collider2D* c2 = GetComponent<DazazEngine::Collider2D>();
    return Object::ObjectToBool(c2) && c2->get_enabled();
}

// Only enabled toggles are in the list, so a disabled one is not found even if it is active. The
// first match in list order wins, and null means that there is none.
UIToggle* UIToggle::GetActiveToggle(int32_t group)
{
    GrowableList<UIToggle*>* l = List();
    for (int32_t i = 0; i < l->size; ++i)
    {
        UIToggle* t = l->Get(i);
        if (t != nullptr && t->group == group && t->isActive)
            return t;
    }
    return nullptr;
}

// Decides between a gradual change and a jump, since a tween on an inactive object would not
// advance.
bool UIToggle::LiveAndActive()
{
    return get_enabled() && get_gameObject()->get_activeInHierarchy();
}

void UIToggle::Set(bool state, bool notify)
{
    // The validator is asked before anything is touched, so a refusal leaves the state, the group
    // and the indicator as they were. It is also asked before Start and when the state would not
    // change.
    if (validator != nullptr && !validator->Invoke(state))
        return;
    // Before Start the indicator follows at once, but the group, the listeners and the animations
    // are left out.
    if (!isStarted)
    {
        isActive = state;
        startsActive = state;
        if (Object::ObjectToBool(activeSprite))
            activeSprite->set_alpha(IndicatorAlpha(state));
        return;
    }
    // Stops repeated notifications, and makes the group walk below pass quickly over members that
    // are already off.
    if (state == isActive)
        return;
    // The others are switched off, with their own notifications, before this toggle stores its
    // state, so their listeners still see this one as off. The nested calls pass false and so do
    // not start a walk of their own.
    if (group != 0 && state)
    {
        // A callback may enable or disable toggles: the walk restarts
        // whenever the list's size changes.
        GrowableList<UIToggle*>* l = List();
        int32_t size = l->size;
        for (int32_t i = 0; i < size;)
        {
            UIToggle* t = l->Get(i);
            if (t != this && t != nullptr && t->group == group)
                t->Set(false, true);
            // If a callback disables one of five toggles at index 3, the entries may have shifted,
            // so the walk begins again at 0 with size 4. Members already switched off return early
            // from Set.
            if (l->size != size)
            {
                size = l->size;
                i = 0;
            }
            else
            {
                ++i;
            }
        }
    }
    isActive = state;
    if (Object::ObjectToBool(activeSprite))
    {
        // The fade needs a live object; otherwise the alpha is written directly so that the
        // indicator is right when it is shown again.
        if (!instantTween && LiveAndActive())
            TweenAlpha::Begin(activeSprite->get_gameObject(), ui_toggle::kIndicatorFade, IndicatorAlpha(state));
        else
            activeSprite->set_alpha(IndicatorAlpha(state));
    }
    // While a notification runs, a toggle changed by a listener still takes its new state and
    // indicator but notifies nobody, which keeps toggles that set each other from looping. The
    // group walk has already put current back to null, so this toggle can still notify after it.
    if (notify && current == nullptr)
    {
        UIToggle* previous = current;
        current = this;
        // The legacy receiver gets its message only when onChange holds no valid delegate.
        if (EventDelegate::IsValid(onChange))
            EventDelegate::Execute(onChange);
        else if (Object::ObjectToBool(legacyReceiver) && !System::String::IsNullOrEmpty(functionName))
            legacyReceiver->SendMessage(functionName, ro2ded::Box(isActive), ui_toggle::kDontRequireReceiver);
        current = previous;
    }
    PlayFeedback(state);
}

void UIToggle::PlayFeedback(bool state)
{
    const UIPlayDirection d = state ? UIPlayDirection::Forward : UIPlayDirection::Reverse;
    UIActiveAnimation* player = nullptr;
    // Only the first target present plays: the animator, then the animation, then the tweeners.
    // PlayTweens does its own jumping, so player stays null for it.
    if (Object::ObjectToBool(animator))
        player = UIActiveAnimation::PlayAnimator(animator, nullptr, d, UIEnableCondition::PlayWhenInactive,
                                                 UIDisableCondition::Never);
    else if (Object::ObjectToBool(activeAnimation))
        player = UIActiveAnimation::Play(activeAnimation, nullptr, d, UIEnableCondition::PlayWhenInactive,
                                         UIDisableCondition::Never);
    else if (Object::ObjectToBool(tween))
        PlayTweens(state);
    else
        return;
    // An instant change, or one on an inactive object, goes straight to the final pose.
    if (player != nullptr && (instantTween || !LiveAndActive()))
        player->JumpToEnd();
}

void UIToggle::PlayTweens(bool state)
{
    const bool jump = instantTween || !LiveAndActive();
    auto play = [&](UITweener* t)
    {
        t->Play(state);
        // The factor is set to the end of the chosen direction, 1 for on and 0 for off.
        if (jump)
            t->set_tweenFactor(state ? 1.0f : 0.0f);
    };
    // Tween group 0 plays this tweener alone. With group 3, each tweener in group 3 on the object
    // or its children plays, including those on inactive objects.
    if (tween->tweenGroup == 0)
    {
        play(tween);
        return;
    }
    System::ArrayOf<UITweener*>* all = tween->get_gameObject()->GetComponentsInChildren<UITweener>(true);
    for (int32_t i = 0; all != nullptr && i < all->get_Length(); ++i)
    {
        UITweener* t = all->Data()[i];
        if (Object::ObjectToBool(t) && t->tweenGroup == tween->tweenGroup)
            play(t);
    }
}

void UIToggle::Start()
{
    if (isStarted)
        return;
    // The flag is cleared once carried over, so it cannot override a later change of startsActive.
    if (legacyStartsChecked)
    {
        legacyStartsChecked = false;
        startsActive = true;
    }
    if (DazazEngine::Application::get_isPlaying())
    {
        // The opposite state is stored first so that Set sees a change. With startsActive true,
        // isActive becomes false and Set(true) then runs the whole path, including the group and
        // the listeners. isStarted must be set before that call, or Set would only record the
        // value.
        isActive = !startsActive;
        isStarted = true;
        // The starting state appears without a fade or a visible animation, and the configured
        // setting is put back afterwards.
        const bool instant = instantTween;
        instantTween = true;
        Set(startsActive, true);
        instantTween = instant;
        return;
    }
    // Outside play mode the legacy references move to the newer fields, but only where those are
    // empty. isStarted stays false here, so this can run again.
    if (!Object::ObjectToBool(activeSprite) && Object::ObjectToBool(legacyCheckSprite))
    {
        activeSprite = legacyCheckSprite;
        legacyCheckSprite = nullptr;
    }
    if (!Object::ObjectToBool(activeAnimation) && Object::ObjectToBool(legacyCheckAnimation))
    {
        activeAnimation = legacyCheckAnimation;
        legacyCheckAnimation = nullptr;
    }
    // Set prefers valid onChange delegates, so the legacy receiver and its function name have no
    // more use.
    if (EventDelegate::IsValid(onChange))
    {
        legacyReceiver = nullptr;
        functionName = nullptr;
    }
}

void UIToggle::OnClick()
{
    // The click goes through set_value, so the radio button rule applies to it as well.
    if (get_enabled() && get_isColliderEnabled() && UICamera::activePointerId != -2)
        set_value(!get_value());
}

void UIToggle::ReleaseListeners()
{
    // The list is emptied but kept, so onChange must not be null here and can still take new
    // delegates afterwards.
    onChange->Clear();
    validator = nullptr;
}

// Registered as a sealed delegate class nested in UIToggle; Set invokes it with the requested
// state and goes on only if it returns true.
void UIToggle::Validate::DefineClass(ro2ded::ClassBuilder<Validate>& c)
{
    c.NestedIn<UIToggle>("Validate").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &Validate::Invoke);
}

// get_isChecked and set_isChecked are second names for the value accessors, so both pairs share
// one behaviour.
void UIToggle::DefineClass(ro2ded::ClassBuilder<UIToggle>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIToggle")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("group", &UIToggle::group)
        .Field("activeSprite", &UIToggle::activeSprite)
        .Field("invertSpriteState", &UIToggle::invertSpriteState)
        .Field("activeAnimation", &UIToggle::activeAnimation)
        .Field("animator", &UIToggle::animator)
        .Field("tween", &UIToggle::tween)
        .Field("startsActive", &UIToggle::startsActive)
        .Field("instantTween", &UIToggle::instantTween)
        .Field("optionCanBeNone", &UIToggle::optionCanBeNone)
        .Field("onChange", &UIToggle::onChange)
        .Field("validator", &UIToggle::validator)
        .Field("legacyCheckSprite", &UIToggle::legacyCheckSprite)
        .Field("legacyCheckAnimation", &UIToggle::legacyCheckAnimation)
        .Field("legacyReceiver", &UIToggle::legacyReceiver)
        .Field("functionName", &UIToggle::functionName)
        .Field("legacyStartsChecked", &UIToggle::legacyStartsChecked)
        .Field("isActive", &UIToggle::isActive, ro2ded::kFieldPrivate)
        .Field("isStarted", &UIToggle::isStarted, ro2ded::kFieldPrivate)
        .StaticField("list", &UIToggle::list)
        .StaticField("current", &UIToggle::current)
        .Method("get_value", &UIToggle::get_value)
        .Method("set_value", &UIToggle::set_value)
        .Method("get_isChecked", &UIToggle::get_value)
        .Method("set_isChecked", &UIToggle::set_value)
        .Method("get_isColliderEnabled", &UIToggle::get_isColliderEnabled)
        .Method("Set", &UIToggle::Set)
        .Method("GetActiveToggle", &UIToggle::GetActiveToggle)
        .Method("OnEnable", &UIToggle::OnEnable)
        .Method("OnDisable", &UIToggle::OnDisable)
        .Method("Start", &UIToggle::Start)
        .Method("OnClick", &UIToggle::OnClick)
        .Method("ReleaseListeners", &UIToggle::ReleaseListeners);
}

// --- Toggled components and objects -------------------------------------------------

namespace ui_toggle
{
// The older single target joins a list only while both lists are empty.
template <typename T, typename L> void MoveLegacyTarget(T*& legacy, bool inverse, L* activate, L* deactivate)
{
    if (!Object::ObjectToBool(legacy))
        return;
    // An inverse target joins the deactivate list. The field stays set after the target is added,
    // and a later call that finds a list filled clears it without adding the target twice.
    if (activate->get_Count() == 0 && deactivate->get_Count() == 0)
        (inverse ? deactivate : activate)->Add(legacy);
    else
        legacy = nullptr;
}

// The handler is given by name, so the string must match a method of the owner. Without a toggle
// on the same object nothing is subscribed.
void Register(DazazEngine::MonoBehaviour* owner, const char* method)
{
    UIToggle* toggle = owner->GetComponent<UIToggle>();
    if (Object::ObjectToBool(toggle))
        EventDelegate::Add(toggle->onChange, ro2ded::New<EventDelegate>(owner, System::String::New(method)));
}

// Set stores the new state before it notifies, so listeners read the new value here. Outside a
// notification the answer is false.
bool CurrentValue()
{
    return UIToggle::current != nullptr && UIToggle::current->get_value();
}
} // namespace ui_toggle

void UIToggledComponents::Awake()
{
    // The lists are completed before subscribing. Awake comes before Start, so the toggle's
    // starting notification already reaches this component.
    ui_toggle::MoveLegacyTarget(legacyTarget, legacyInverse, activate, deactivate);
    ui_toggle::Register(this, "Toggle");
}

void UIToggledComponents::Toggle()
{
    if (!get_enabled())
        return;
    const bool v = ui_toggle::CurrentValue();
    for (int32_t i = 0; i < activate->get_Count(); ++i)
        ro2ded::NullCheck(activate->get_Item(i))->set_enabled(v);
    for (int32_t i = 0; i < deactivate->get_Count(); ++i)
        ro2ded::NullCheck(deactivate->get_Item(i))->set_enabled(!v);
}

void UIToggledComponents::ReleaseListeners()
{
    activate->Clear();
    deactivate->Clear();
}

void UIToggledComponents::DefineClass(ro2ded::ClassBuilder<UIToggledComponents>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIToggledComponents")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("activate", &UIToggledComponents::activate)
        .Field("deactivate", &UIToggledComponents::deactivate)
        .Field("legacyTarget", &UIToggledComponents::legacyTarget)
        .Field("legacyInverse", &UIToggledComponents::legacyInverse)
        .Method("Awake", &UIToggledComponents::Awake)
        .Method("Toggle", &UIToggledComponents::Toggle)
        .Method("ReleaseListeners", &UIToggledComponents::ReleaseListeners);
}

void UIToggledObjects::Awake()
{
    ui_toggle::MoveLegacyTarget(legacyTarget, legacyInverse, activate, deactivate);
    ui_toggle::Register(this, "Toggle");
}

void UIToggledObjects::Toggle()
{
    const bool v = ui_toggle::CurrentValue();
    // ReleaseListeners sets both lists to null, so a notification that arrives after it ends here.
    if (!get_enabled() || activate == nullptr || deactivate == nullptr)
        return;
    for (int32_t i = 0; i < activate->get_Count(); ++i)
        if (DazazEngine::GameObject* go = activate->get_Item(i); go != nullptr)
            UITools::SetActive(go, v);
    for (int32_t i = 0; i < deactivate->get_Count(); ++i)
        if (DazazEngine::GameObject* go = deactivate->get_Item(i); go != nullptr)
            UITools::SetActive(go, !v);
}

void UIToggledObjects::ReleaseListeners()
{
    activate = nullptr;
    deactivate = nullptr;
}

// Toggle must stay registered under this name, because Awake subscribes it by that string.
void UIToggledObjects::DefineClass(ro2ded::ClassBuilder<UIToggledObjects>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIToggledObjects")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("activate", &UIToggledObjects::activate)
        .Field("deactivate", &UIToggledObjects::deactivate)
        .Field("legacyTarget", &UIToggledObjects::legacyTarget)
        .Field("legacyInverse", &UIToggledObjects::legacyInverse)
        .Method("Awake", &UIToggledObjects::Awake)
        .Method("Toggle", &UIToggledObjects::Toggle)
        .Method("ReleaseListeners", &UIToggledObjects::ReleaseListeners);
}
