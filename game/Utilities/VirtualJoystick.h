/*
 * Declares the on-screen stick's settings, drag state and callbacks, with small accessors for
 * scripts. The listener's handlers change the state, Update reports a running drag, and readers
 * take the result from the offsets or GetDirection.
 */
#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

// Declared by name alone, since this header holds nothing but pointers to them.
struct UIAnchoredRect;
struct UIWidget;
struct UIEventListener;

// An on-screen thumb stick: the base jumps to the press, the thumb follows
// the finger inside the radius, and the control fades between an idle alpha
// and full opacity. Driven by the event listener's press, drag and click.
struct VirtualJoystick : DazazEngine::MonoBehaviour
{
    // Delegate without arguments, the type of onBegin, onDragging and onEnd.
    struct Callback : ro2ded::DelegateType<Callback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<Callback>& c);
    };
    // Delegate that hands the clicked object on to onForward.
    struct ForwardCallback : ro2ded::DelegateType<ForwardCallback, void(DazazEngine::GameObject*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ForwardCallback>& c);
    };

    // Seconds of drag events needed before a press becomes a drag; a shorter touch does not move
    // the base.
    static constexpr float kBeginDelay = 0.1f;
    static constexpr float kFadeSeconds = 0.5f;
    // Thumb size as a share of the base size.
    static constexpr float kThumbScale = 0.4f;
    static constexpr const char* kTweenId = "VirtualJoystickFade";

    // Found by Start on this control's own object; the fades write its alpha.
    UIAnchoredRect* fadeTarget = nullptr;
    UIWidget* baseWidget = nullptr;
    UIWidget* thumbWidget = nullptr;
    UIEventListener* inputListener = nullptr;
    bool recenterOnRelease = true;
    // The callbacks may stay null; each is checked before it is invoked.
    Callback* onBegin = nullptr;
    Callback* onDragging = nullptr;
    Callback* onEnd = nullptr;
    ForwardCallback* onForward = nullptr;
    bool clampToRadius = true;
    int32_t radius = 100;
    // Alpha at rest. At 0 the control is invisible until a drag begins.
    float idleAlpha = 0.0f;
    // The currentOffset of the thumb update before the last one.
    DazazEngine::Vector2 previousOffset{};
    DazazEngine::Vector2 currentOffset{};
    // Subtracted from currentOffset in GetDirection; at (0, 0) the direction is that of the thumb
    // itself.
    DazazEngine::Vector2 originOffset{};
    float holdTimer = kBeginDelay;
    // The fixed text and a number of this control's own: tweens are killed
    // by their text, so two joysticks must not share one.
    System::String* tweenId = NewFadeTweenId();
    // World point of the last press made while unlocked; Begin moves the base there.
    DazazEngine::Vector3 pressPosition{};
    // Blocks new drags and holds back onDragging.
    bool locked = false;
    bool dragging = false;
    bool scriptFlag = false;

    void SetRadius(int32_t value);
    int32_t get_radius() { return radius; }
    float get_idleAlpha() { return idleAlpha; }
    bool get_clampToRadius() { return clampToRadius; }
    DazazEngine::Vector2 get_previousOffset() { return previousOffset; }
    DazazEngine::Vector2 get_currentOffset() { return currentOffset; }
    bool get_locked() { return locked; }
    // Only sets the flag. A drag in progress is ended by the next press, drag or release event.
    void set_locked(bool value) { locked = value; }
    // The inverse of set_locked on the same flag: SetEnabled(false) locks the control.
    void SetEnabled(bool value) { locked = !value; }
    bool get_dragging() { return dragging; }
    void set_dragging(bool value) { dragging = value; }
    bool get_scriptFlag() { return scriptFlag; }
    void set_scriptFlag(bool value) { scriptFlag = value; }
    DazazEngine::Vector3 GetDirection();
    DazazEngine::Vector3 GetTouchVector();
    DazazEngine::Vector3 GetTouchDirection();
    static DazazEngine::Vector3 ScreenToLocal(DazazEngine::Vector3 screenPoint);
    void Reset();

    void Start();
    void Update();
    void OnDestroy();

    void OnPress(DazazEngine::GameObject* go, bool pressed);
    // Called by OnPress when the press ends, not hooked to the listener itself.
    void OnRelease();
    void OnDrag(DazazEngine::GameObject* go, DazazEngine::Vector2 delta);
    void OnForward(DazazEngine::GameObject* go);

    void UpdateThumb();
    void Begin();
    static System::String* NewFadeTweenId();
    void FadeBetween(float from, float to);
    void SetAlphaNow(float alpha);
    float GetFadeAlpha();
    void SetFadeAlpha(float alpha);

    static void DefineClass(ro2ded::ClassBuilder<VirtualJoystick>& c);
};
