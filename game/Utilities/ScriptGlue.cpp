/*
 * Passes text messages on to a script handler and restarts UI tweens. The lettered entry points
 * wrap their message in a tag and the plain one leaves it as it is; all four then go through
 * Forward, which logs before it calls the handler. The receiver is looked up by its object's name
 * on each request instead of being held in a static pointer, so the object in the scene is the
 * shared state.
 */
#include "game/Utilities/ScriptGlue.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/UITweener.h"

namespace script_glue
{
// The prefix brings the opening bracket and the closing one is added here: "[a:" with the message
// "hi" gives "[a:hi]".
System::String* Framed(const char* prefix, System::String* message)
{
    return System::String::New(std::string(prefix) + ro2ded::ToUtf8(message) + "]");
}
} // namespace script_glue

void ScriptMessageHandler::DefineClass(ro2ded::ClassBuilder<ScriptMessageHandler>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "ScriptMessageHandler");
}

ScriptMessageReceiver* ScriptMessageReceiver::GetInstance()
{
    DazazEngine::GameObject* found = DazazEngine::GameObject::Find(System::String::New(kObjectName));
    // This is not a plain null test because a destroyed engine object also counts as missing, in
    // which case a new one is made.
    if (!DazazEngine::Object::ObjectToBool(found))
    {
        auto* created = ro2ded::New<DazazEngine::GameObject>(System::String::New(kObjectName));
        // Without this the object would go away with its scene, and the handler set on its
        // receiver with it.
        DazazEngine::Object::DontDestroyOnLoad(created);
        return created->AddComponent<ScriptMessageReceiver>();
    }
    return found->GetComponent<ScriptMessageReceiver>();
}

void ScriptMessageReceiver::Forward(const char* logPrefix, System::String* text)
{
    GameLog::Log(System::String::New(std::string(logPrefix) + ro2ded::ToUtf8(text)));
    // A message that comes before a handler is set is logged and then dropped; it is not kept for
    // later.
    if (onMessage != nullptr)
        onMessage->Invoke(text);
}

void ScriptMessageReceiver::HandleMessageA(System::String* message)
{
    Forward("ScriptMessageReceiver A: ", script_glue::Framed("[a:", message));
}

void ScriptMessageReceiver::HandleMessageB(System::String* message)
{
    Forward("ScriptMessageReceiver B: ", script_glue::Framed("[b:", message));
}

void ScriptMessageReceiver::HandleMessageC(System::String* message)
{
    Forward("ScriptMessageReceiver C: ", script_glue::Framed("[c:", message));
}

void ScriptMessageReceiver::HandlePlainMessage(System::String* message)
{
    Forward("ScriptMessageReceiver: ", message);
}

void ScriptMessageReceiver::DefineClass(ro2ded::ClassBuilder<ScriptMessageReceiver>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ScriptMessageReceiver")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("onMessage", &ScriptMessageReceiver::onMessage)
        .Method("GetInstance", &ScriptMessageReceiver::GetInstance)
        .Method("get_onMessage", &ScriptMessageReceiver::get_onMessage)
        .Method("set_onMessage", &ScriptMessageReceiver::set_onMessage)
        .Method("HandleMessageA", &ScriptMessageReceiver::HandleMessageA)
        .Method("HandleMessageB", &ScriptMessageReceiver::HandleMessageB)
        .Method("HandleMessageC", &ScriptMessageReceiver::HandleMessageC)
        .Method("HandlePlainMessage", &ScriptMessageReceiver::HandlePlainMessage);
}

void TweenRestarter::Restart(UITweener* tweener)
{
    // Checked first so that a missing tweener raises before anything is touched.
    ro2ded::NullCheck(tweener);
    tweener->set_enabled(true);
    tweener->ResetToBeginning();
}

void TweenRestarter::DefineClass(ro2ded::ClassBuilder<TweenRestarter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TweenRestarter").Constructor<>().Method("Restart", &TweenRestarter::Restart);
}
