#pragma once

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System
{
struct String;
}

struct UITweener;

struct ScriptMessageHandler : ro2ded::DelegateType<ScriptMessageHandler, void(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<ScriptMessageHandler>& c);
};

// Receives messages for the game's scripts on one persistent object of a
// fixed name (also reached by sending a message to that object by name);
// each entry point logs its text and hands it to the scripts' handler.
struct ScriptMessageReceiver : DazazEngine::MonoBehaviour
{
    static constexpr const char* kObjectName = "ScriptMessageReceiver";

    ScriptMessageHandler* onMessage = nullptr;

    // Makes the object (kept across scene loads) on first use; an object of
    // that name without a receiver gives null.
    static ScriptMessageReceiver* GetInstance();

    ScriptMessageHandler* get_onMessage() { return onMessage; }
    void set_onMessage(ScriptMessageHandler* handler) { onMessage = handler; }

    void HandleMessageA(System::String* message);
    void HandleMessageB(System::String* message);
    void HandleMessageC(System::String* message);
    void HandlePlainMessage(System::String* message);

    static void DefineClass(ro2ded::ClassBuilder<ScriptMessageReceiver>& c);

private:
    void Forward(const char* logPrefix, System::String* text);
};

// Switches a UI tweener on and restarts it from its beginning.
struct TweenRestarter : System::Object
{
    // NullReferenceException without a tweener.
    static void Restart(UITweener* tweener);

    static void DefineClass(ro2ded::ClassBuilder<TweenRestarter>& c);
};
