#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/GrowableList.h"

struct UIWidget;
struct UITweener;
namespace DazazEngine
{
struct Animation;
struct Animator;
} // namespace DazazEngine

// A two-state control: a checkbox alone, a radio button when toggles share a
// non-zero group. A change shows or hides an indicator, plays an animation or
// a tweener and notifies; every enabled toggle is listed so that a group can be searched.
struct UIToggle : DazazEngine::MonoBehaviour
{
    struct Validate : ro2ded::DelegateType<Validate, bool(bool)>
    {
        static void DefineClass(ro2ded::ClassBuilder<Validate>& c);
    };

    static constexpr const char* kDefaultFunctionName = "OnActivate";

    int32_t group = 0;
    UIWidget* activeSprite = nullptr;
    bool invertSpriteState = false;
    DazazEngine::Animation* activeAnimation = nullptr;
    DazazEngine::Animator* animator = nullptr;
    UITweener* tween = nullptr;
    bool startsActive = false;
    bool instantTween = false;
    bool optionCanBeNone = false;
    EventDelegate::List* onChange = ro2ded::New<EventDelegate::List>();
    Validate* validator = nullptr;
    UIWidget* legacyCheckSprite = nullptr;
    DazazEngine::Animation* legacyCheckAnimation = nullptr;
    DazazEngine::GameObject* legacyReceiver = nullptr;
    System::String* functionName = System::String::New(kDefaultFunctionName);
    bool legacyStartsChecked = false;
    bool isActive = true;
    bool isStarted = false;

    static inline GrowableList<UIToggle*>* list = nullptr;
    // The toggle whose change notifications are running.
    static inline UIToggle* current = nullptr;

    static GrowableList<UIToggle*>* List();
    bool get_value() { return isStarted ? isActive : startsActive; }
    void set_value(bool v);
    bool get_isColliderEnabled();
    void Set(bool state, bool notify);
    static UIToggle* GetActiveToggle(int32_t group);

    void OnEnable() { List()->Add(this); }
    void OnDisable() { List()->Remove(this); }
    void Start();
    void OnClick();
    void ReleaseListeners();

    static void DefineClass(ro2ded::ClassBuilder<UIToggle>& c);

private:
    float IndicatorAlpha(bool state) const { return (state != invertSpriteState) ? 1.0f : 0.0f; }
    bool LiveAndActive();
    void PlayFeedback(bool state);
    void PlayTweens(bool state);
};

// Enables and disables behaviours as the toggle on its object changes.
struct UIToggledComponents : DazazEngine::MonoBehaviour
{
    System::Collections::Generic::List<DazazEngine::MonoBehaviour*>* activate =
        ro2ded::New<System::Collections::Generic::List<DazazEngine::MonoBehaviour*>>();
    System::Collections::Generic::List<DazazEngine::MonoBehaviour*>* deactivate =
        ro2ded::New<System::Collections::Generic::List<DazazEngine::MonoBehaviour*>>();
    DazazEngine::MonoBehaviour* legacyTarget = nullptr;
    bool legacyInverse = false;

    void Awake();
    void Toggle();
    void ReleaseListeners();
    static void DefineClass(ro2ded::ClassBuilder<UIToggledComponents>& c);
};

// Activates and deactivates objects as the toggle on its object changes.
struct UIToggledObjects : DazazEngine::MonoBehaviour
{
    System::Collections::Generic::List<DazazEngine::GameObject*>* activate =
        ro2ded::New<System::Collections::Generic::List<DazazEngine::GameObject*>>();
    System::Collections::Generic::List<DazazEngine::GameObject*>* deactivate =
        ro2ded::New<System::Collections::Generic::List<DazazEngine::GameObject*>>();
    DazazEngine::GameObject* legacyTarget = nullptr;
    bool legacyInverse = false;

    void Awake();
    void Toggle();
    void ReleaseListeners();
    static void DefineClass(ro2ded::ClassBuilder<UIToggledObjects>& c);
};
