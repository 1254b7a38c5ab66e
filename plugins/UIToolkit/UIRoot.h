#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

// The top of a user interface. Enabled roots are listed so that a message
// can reach every interface at once.
struct UIRoot : DazazEngine::MonoBehaviour
{
    static inline System::Collections::Generic::List<UIRoot*>* list = nullptr;

    static System::Collections::Generic::List<UIRoot*>* Roots();
    void OnEnable();
    void OnDisable();
    // Sends the message to every object below each live root; no receiver is
    // required.
    static void Broadcast(System::String* funcName);

    static void DefineClass(ro2ded::ClassBuilder<UIRoot>& c);
};
