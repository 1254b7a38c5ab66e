/*
 * Ties a key code and a modifier to the object the component sits on, and has static helpers that
 * turn such a pair into text and back. Enabled bindings enter one shared list and leave it when
 * disabled, so the list can be searched without a reference to a particular binding.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/GrowableList.h"

enum class UIKeyBindingModifier : int32_t
{
    Any = 0,
    Shift = 1,
    Control = 2,
    Alt = 3,
    // None is not the zero value: a binding whose modifier was never set holds Any, so None has to
    // be chosen explicitly.
    None = 4,
};
void DefineClass(ro2ded::ClassBuilder<UIKeyBindingModifier>& c);

enum class UIKeyBindingAction : int32_t
{
    PressAndClick = 0,
    Select = 1,
    All = 2,
};
void DefineClass(ro2ded::ClassBuilder<UIKeyBindingAction>& c);

// Lets a key, with an optional modifier, press and click or select the UI
// object it sits on; an input field is selected by its key, except by the
// key-up of the stroke that submitted it.
struct UIKeyBinding : DazazEngine::MonoBehaviour
{
    typedef UIKeyBindingModifier Modifier;
    typedef UIKeyBindingAction Action;

    static constexpr const char* kSeparator = "+";
    static constexpr const char* kShiftPrefix = "Shift+";
    static constexpr const char* kControlPrefix = "Control+";
    static constexpr const char* kAltPrefix = "Alt+";

    int32_t keyCode = 0;
    Modifier modifier = Modifier::Any;
    Action action = Action::PressAndClick;
    bool mIgnoreUp = false;
    bool mIsInput = false;
    bool mPress = false;

    static inline GrowableList<UIKeyBinding*>* sAllBindings = nullptr;

    static GrowableList<UIKeyBinding*>* AllBindings();
    // Drops the pointer alone; a binding that is already enabled gets into a later list only when
    // its OnEnable runs again.
    static void ForgetStatics() { sAllBindings = nullptr; }

    System::String* get_captionText();
    static bool IsBound(int32_t key);
    void OnEnable() { AllBindings()->Add(this); }
    void OnDisable() { AllBindings()->Remove(this); }
    void Start();
    void OnSubmit();
    // Asks the static overload about this binding's own modifier.
    bool IsModifierActive() { return IsModifierActive(modifier); }
    static bool IsModifierActive(Modifier m);
    void Update();
    void OnBindingPress(bool pressed);
    void OnBindingClick();
    System::String* ToStringImpl() { return GetString(keyCode, modifier); }
    static System::String* GetString(int32_t key, Modifier m);
    static bool GetKeyCode(System::String* text, int32_t& key, Modifier& m);
    static Modifier GetActiveModifier();

    static void DefineClass(ro2ded::ClassBuilder<UIKeyBinding>& c);
};
