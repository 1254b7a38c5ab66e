#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/EventDelegate.h"

enum class UITweenerMethod : int32_t
{
    Linear = 0,
    EaseIn = 1,
    EaseOut = 2,
    EaseInOut = 3,
    BounceIn = 4,
    BounceOut = 5,
};
void DefineClass(ro2ded::ClassBuilder<UITweenerMethod>& c);

enum class UITweenerStyle : int32_t
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
};
void DefineClass(ro2ded::ClassBuilder<UITweenerStyle>& c);

enum class UITweenerDirection : int32_t
{
    Reverse = -1,
    Forward = 1,
};
void DefineClass(ro2ded::ClassBuilder<UITweenerDirection>& c);

// The base of the toolkit's property animators: timing, direction, repeat
// styles, easing and the finish notifications. A concrete tweener only turns
// an eased factor into its property (OnUpdate) and may capture the present
// value as its start or end.
struct UITweener : DazazEngine::MonoBehaviour
{
    typedef UITweenerMethod Method;
    typedef UITweenerStyle Style;
    typedef UITweenerDirection Direction;

    Method method = Method::Linear;
    Style style = Style::Once;
    DazazEngine::AnimationCurve* animationCurve = DefaultCurve();
    bool ignoreTimeScale = true;
    float delay = 0.0f;
    float duration = 1.0f;
    bool steeperCurves = false;
    int32_t tweenGroup = 0;
    EventDelegate::List* onFinished = ro2ded::New<EventDelegate::List>();
    DazazEngine::GameObject* legacyReceiver = nullptr;
    System::String* legacyMessageName = nullptr;
    bool started = false;
    float startTime = 0.0f;
    float cachedDuration = 0.0f;
    float storedAmountPerDelta = 1000.0f;
    float factor = 0.0f;
    EventDelegate::List* pendingFinished = nullptr;

    // The tweener whose finish notifications are running.
    static inline UITweener* current = nullptr;

    // Slots the base adds, in order.
    static inline ro2ded::VirtualSlot<void(float, bool)> OnUpdateSlot;
    void OnUpdate(float f, bool isFinished) { OnUpdateSlot(this, f, isFinished); }
    static inline ro2ded::VirtualSlot<void()> SetStartToCurrentValueSlot;
    void SetStartToCurrentValue() { SetStartToCurrentValueSlot(this); }
    static inline ro2ded::VirtualSlot<void()> SetEndToCurrentValueSlot;
    void SetEndToCurrentValue() { SetEndToCurrentValueSlot(this); }

    float get_amountPerDelta();
    float get_tweenFactor() { return factor; }
    void set_tweenFactor(float value);
    // A zero-length tweener reports the rate 1000 whichever way it plays, so
    // its direction is read from the stored sign: a reverse pass that landed
    // on 0 reports Reverse.
    Direction get_direction()
    {
        const float rate = duration == 0.0f ? storedAmountPerDelta : get_amountPerDelta();
        return rate < 0.0f ? Direction::Reverse : Direction::Forward;
    }

    void Play(bool forward);
    void PlayDefault() { Play(true); }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void ResetToBeginning();
    void Toggle();
    void Sample(float f, bool isFinished);

    void SetOnFinished(EventDelegate::Callback* del);
    void SetOnFinished(EventDelegate* del);
    void AddOnFinished(EventDelegate::Callback* del);
    void AddOnFinished(EventDelegate* del);
    void RemoveOnFinished(EventDelegate* del);

    void Start() { Update(); }
    void Update();
    void OnDisable() { started = false; }
    void Reset();
    void ReleaseListeners() { onFinished->Clear(); }

    // A Begin of no length lands on the end at once, as finished but
    // without the finish notifications, and stops the tweener.
    void LandIfInstant(float beginDuration)
    {
        if (beginDuration > 0.0f)
            return;
        Sample(1.0f, true);
        set_enabled(false);
    }

    static float BounceLogic(float x);
    // A new curve with the two keys a tweener starts with: 0 -> 0, 1 -> 1.
    static DazazEngine::AnimationCurve* DefaultCurve();

    // Gets (or adds) the group-0 T on go, resets its timing, style and
    // curve and enables it; null, logged, when it cannot be added.
    template <typename T> static T* Begin(DazazEngine::GameObject* go, float duration);

    static void DefineClass(ro2ded::ClassBuilder<UITweener>& c);

private:
    static UITweener* BeginOfType(DazazEngine::GameObject* go, float duration, System::Type* type);
    void Finish();
    void CaptureNothing() {}
};

template <typename T> T* UITweener::Begin(DazazEngine::GameObject* go, float duration)
{
    return static_cast<T*>(BeginOfType(go, duration, System::Type::Of<T>()));
}
