#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "plugins/UIToolkit/EventDelegate.h"

namespace DazazEngine
{
struct Animation;
struct Animator;
} // namespace DazazEngine

// Which event reaches a play trigger (the play-animation and play-tween
// components).
enum class UIPlayTrigger : int32_t
{
    Click = 0,
    Hover = 1,
    Press = 2,
    HoverEnter = 3,
    HoverExit = 4,
    PressDown = 5,
    PressUp = 6,
    ToggleChange = 7,
    ToggleOn = 8,
    ToggleOff = 9,
    DoubleClick = 10,
    Select = 11,
    SelectGain = 12,
    SelectLose = 13,
};
void DefineClass(ro2ded::ClassBuilder<UIPlayTrigger>& c);

// Whether a two-sided event (hover, press, select, toggle) in the given state
// reaches a trigger set to its both-ways, on or off kind.
inline bool UIPlayTriggerMatches(UIPlayTrigger trigger, bool state, UIPlayTrigger both, UIPlayTrigger on,
                                 UIPlayTrigger off)
{
    return trigger == both || (trigger == on && state) || (trigger == off && !state);
}

// What a play trigger enabled while a pointer is active takes as already
// activated: pressed for the press kinds, under the pointer for the hover
// kinds; other kinds keep their flag.
bool UIPlayTriggerActivatedOnEnable(UIPlayTrigger trigger, DazazEngine::GameObject* self, bool activated);

enum class UIPlayDirection : int32_t
{
    Reverse = -1,
    // Opposite to the last direction played.
    Toggle = 0,
    Forward = 1,
};
void DefineClass(ro2ded::ClassBuilder<UIPlayDirection>& c);

// What a play does with an animated object that is not active.
enum class UIEnableCondition : int32_t
{
    SkipWhenInactive = 0,
    ActivateThenPlay = 1,
    // Honoured by animator plays only.
    PlayWhenInactive = 2,
};
void DefineClass(ro2ded::ClassBuilder<UIEnableCondition>& c);

// When a finished play deactivates the animated object.
enum class UIDisableCondition : int32_t
{
    AfterReverse = -1,
    Never = 0,
    AfterForward = 1,
};
void DefineClass(ro2ded::ClassBuilder<UIDisableCondition>& c);

// Plays a legacy animation clip or an animator state forward or in reverse
// when an input event reaches its object, through the animation driver, and
// runs its own finish list when the driver reports the end.
struct UIPlayAnimation : DazazEngine::MonoBehaviour
{
    DazazEngine::Animation* animation = nullptr;
    DazazEngine::Animator* animator = nullptr;
    System::String* clipName = nullptr;
    UIPlayTrigger trigger = UIPlayTrigger::Click;
    UIPlayDirection playDirection = UIPlayDirection::Forward;
    bool resetOnPlay = false;
    bool clearSelection = false;
    UIEnableCondition enableCondition = UIEnableCondition::SkipWhenInactive;
    UIDisableCondition disableCondition = UIDisableCondition::Never;
    EventDelegate::List* onFinished = ro2ded::New<EventDelegate::List>();
    DazazEngine::GameObject* legacyReceiver = nullptr;
    System::String* legacyMessageName = nullptr;
    bool started = false;
    bool activated = false;
    bool highlightOnDrag = false;

    // The component whose finish list is running.
    static inline UIPlayAnimation* current = nullptr;

    bool get_dualState() { return trigger == UIPlayTrigger::Hover || trigger == UIPlayTrigger::Press; }
    void Play(bool forward) { Play(forward, true); }
    void Play(bool forward, bool onlyIfDifferent);
    void PlayForward() { Play(true, true); }
    void PlayReverse() { Play(false, true); }

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy() { onFinished->Clear(); }
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnClick();
    void OnDoubleClick();
    void OnSelect(bool isSelected);
    void OnToggle();
    void OnDragOver();
    void OnDragOut();
    void OnDrop(DazazEngine::GameObject* go);
    void OnFinished();

    static void DefineClass(ro2ded::ClassBuilder<UIPlayAnimation>& c);

private:
    bool HasTarget();
    bool FromSecondaryButton();
};
