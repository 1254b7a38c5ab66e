#pragma once

#include "managed/engine/Component.h"

namespace System
{
struct String;
}

// The sample's receiver of the channel SDK's events: the SDK bridge queues
// each result as a JSON text {"type", "code", "data"} for the object
// "_SdkMessageHandler", method "OnSdkCallback". The game plays without a
// login, so it notes the kind and the code of each event and keeps the last
// kind; the data (a login's names the session) is never logged.
struct HarbourSdkEvents : DazazEngine::MonoBehaviour
{
    System::String* lastType = nullptr;
    int32_t lastCode = -1;

    void OnSdkCallback(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<HarbourSdkEvents>& c);
};
