#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/EventDelegate.h"

struct UIPopupList;

// Turns the popup list on its object into a chooser of the languages the
// loaded table lists.
struct LanguageSelection : DazazEngine::MonoBehaviour
{
    UIPopupList* popup = nullptr;

    // One callback object shared by every instance.
    static inline EventDelegate::Callback* sOnSelectionChanged = nullptr;
    static void ForgetStatics() { sOnSelectionChanged = nullptr; }

    void Awake();
    void Start();
    void Refresh();
    static void OnSelectionChanged();

    static void DefineClass(ro2ded::ClassBuilder<LanguageSelection>& c);
};
