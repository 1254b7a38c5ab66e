#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"

struct UIPopupList;
struct UIToggle;
struct UIProgressBar;

// Keeps the state of the option control on its object in the preferences:
// a popup list's choice, a toggle, a bar's value, or else the name of the
// child toggle that is on.
struct UISavedOption : DazazEngine::MonoBehaviour
{
    // Derived keys are kept apart from the game's own preference keys.
    static constexpr const char* kKeyPrefix = "UI Saved Option: ";

    System::String* saveKey = nullptr;
    UIPopupList* popupList = nullptr;
    UIToggle* toggle = nullptr;
    UIProgressBar* bar = nullptr;

    System::String* get_key();
    void Awake();
    void OnEnable();
    void OnDisable();
    void StoreSelection();
    void StoreToggleState();
    void StoreBarValue();

    static void DefineClass(ro2ded::ClassBuilder<UISavedOption>& c);
};
