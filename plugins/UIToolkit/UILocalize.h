#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"

// Puts the localized string of a key into the label, the placeholder of the
// input field that shows the label, or the sprite on its object, again at
// every language change.
struct UILocalize : DazazEngine::MonoBehaviour
{
    System::String* key = nullptr;
    bool mStarted = false;

    // The value is only written; reading it answers nothing, as for a
    // property without a getter.
    System::String* get_value() { return nullptr; }
    void set_value(System::String* value);
    void OnLocalize();
    void OnEnable();
    void Start();

    static void DefineClass(ro2ded::ClassBuilder<UILocalize>& c);
};
