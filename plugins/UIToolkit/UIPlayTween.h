#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIPlayAnimation.h"

struct UITweener;

// Plays every tweener of one group on a target object (and optionally its
// children) forward or in reverse when an input event reaches its own
// object, and runs its finish list once all of them have finished. It may
// activate the target first and deactivate it when the group has finished
// in a chosen direction.
struct UIPlayTween : DazazEngine::MonoBehaviour
{
    DazazEngine::GameObject* tweenTarget = nullptr;
    int32_t tweenGroup = 0;
    UIPlayTrigger trigger = UIPlayTrigger::Click;
    UIPlayDirection playDirection = UIPlayDirection::Forward;
    bool resetOnPlay = false;
    bool resetIfDisabled = false;
    UIEnableCondition enableCondition = UIEnableCondition::SkipWhenInactive;
    UIDisableCondition disableCondition = UIDisableCondition::Never;
    bool includeChildren = false;
    EventDelegate::List* onFinished = ro2ded::New<EventDelegate::List>();
    DazazEngine::GameObject* legacyReceiver = nullptr;
    System::String* legacyMessageName = nullptr;
    System::ArrayOf<UITweener*>* tweeners = nullptr;
    bool started = false;
    int32_t activeCount = 0;
    bool activated = false;

    // The component whose finish list is running.
    static inline UIPlayTween* current = nullptr;

    void Play(bool forward);

    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy() { onFinished->Clear(); }
    void Update();
    void OnHover(bool isOver);
    void OnPress(bool isPressed);
    void OnSelect(bool isSelected);
    void OnClick();
    void OnDoubleClick();
    void OnToggle();
    void OnDragOver();
    void OnDragOut();
    void OnFinished();

    static void DefineClass(ro2ded::ClassBuilder<UIPlayTween>& c);
};
