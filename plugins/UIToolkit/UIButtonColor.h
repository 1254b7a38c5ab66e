/*
 * Declares the colour-state base for buttons and the enum of its states. Overridable operations
 * come in three parts: a slot, a wrapper with the public name that calls through the slot, and a
 * Color-prefixed body that is this class's own version. Callers use the wrapper to reach the most
 * derived body, while an override calls the Color body directly to extend it.
 */
#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/UIWidget.h"

// Declared outside the class but registered as nested in UIButtonColor, where the alias State
// names it.
enum class UIButtonColorState : int32_t
{
    Normal = 0,
    Hover = 1,
    Pressed = 2,
    Disabled = 3,
};
void DefineClass(ro2ded::ClassBuilder<UIButtonColorState>& c);

// Four visual states of an interactive object, each with a colour that the
// colour target is tweened to as the event camera reports hover and press.
struct UIButtonColor : UIWidgetContainer
{
    typedef UIButtonColorState State;

    DazazEngine::GameObject* colourTarget = nullptr;
    // Components run from 0 to 1, so the byte values are divided by 255: 212 becomes about 0.83.
    DazazEngine::Color hoverColour{212.0f / 255.0f, 220.0f / 255.0f, 235.0f / 255.0f, 1.0f};
    DazazEngine::Color pressedColour{134.0f / 255.0f, 173.0f / 255.0f, 246.0f / 255.0f, 1.0f};
    DazazEngine::Color disabledColour{0.5f, 0.5f, 0.5f, 1.0f};
    // Length given to the colour tween; an instant change skips it.
    float duration = 0.2f;
    DazazEngine::Color startingColour{};
    DazazEngine::Color normalColour{};
    // False again after an initialisation that found no colour on the target, which allows another
    // attempt.
    bool initialised = false;
    UIWidget* widget = nullptr;
    // Change it through ChangeState; writing the field directly starts no tween.
    State state = State::Normal;

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<bool()> getIsInteractiveSlot;
    // An override must not call its own wrapper to reach the base, since that would dispatch back
    // to the override without end.
    bool get_isInteractive() { return getIsInteractiveSlot(this); }
    static inline ro2ded::VirtualSlot<void(bool)> setIsInteractiveSlot;
    void set_isInteractive(bool value) { setIsInteractiveSlot(this, value); }
    static inline ro2ded::VirtualSlot<void()> InitialiseSlot;
    void Initialise() { InitialiseSlot(this); }
    static inline ro2ded::VirtualSlot<void(bool)> OnHoverSlot;
    void OnHover(bool isOver) { OnHoverSlot(this, isOver); }
    static inline ro2ded::VirtualSlot<void(bool)> OnPressSlot;
    void OnPress(bool isPressed) { OnPressSlot(this, isPressed); }
    static inline ro2ded::VirtualSlot<void(State, bool)> ChangeStateSlot;
    void ChangeState(State value, bool instant) { ChangeStateSlot(this, value, instant); }

    State get_state() { return state; }
    void set_state(State value) { ChangeState(value, false); }
    DazazEngine::Color get_normalColour();
    void set_normalColour(DazazEngine::Color value);
    void RestoreNormalColour() { set_normalColour(startingColour); }
    void EnsureInitialised();
    void TweenToStateColour(bool instant);

    void Start();
    void OnEnable();
    void OnDisable();
    void OnDragOver();
    void OnDragOut();

    // The bodies of the slots.
    bool ColorGetIsInteractive() { return get_enabled(); }
    void ColorSetIsInteractive(bool value) { set_enabled(value); }
    void ColorInitialise();
    void ColorOnHover(bool isOver);
    void ColorOnPress(bool isPressed);
    void ColorChangeState(State value, bool instant);

    static void DefineClass(ro2ded::ClassBuilder<UIButtonColor>& c);
};
