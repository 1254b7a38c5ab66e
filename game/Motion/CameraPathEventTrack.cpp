/*
 * Fires the event keys that lie between the play head's last position and its new one.
 * OnPlayHeadMoved compares the new position with lastPosition, then either invokes the onEvent
 * delegate or hands the key to SendKeyMessage, which turns the key's text into the argument of a
 * message to its target. The keys live in the base track's sorted list, and BindEvents has to run
 * before they follow changes of the path.
 */
#include "game/Motion/CameraPathEventTrack.h"

#include <cmath>
#include <string>

#include "game/Motion/CameraPathDirector.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Primitives.h"
#include "platform/ro2ded/System/String.h"

namespace
{
// With this option a target that has no method of the given name is not treated as an error.
constexpr int32_t kDontRequireReceiver = 1;
}

// The name is set even when the track is already bound, because key names and error texts are
// built from it.
void CameraPathEventTrack::BindEvents(CameraPathDirector* d)
{
    trackName = System::String::New(kEventTrackName);
    BindTrack(d);
}

// The new key keeps its defaults, so until it is edited it calls back with kDefaultArgument.
CameraPathEventKey* CameraPathEventTrack::CreateOnMarker(CameraPathMarker* m)
{
    auto* key = NewKey<CameraPathEventKey>();
    AddKeyOnMarker(key, m);
    return key;
}

CameraPathEventKey* CameraPathEventTrack::CreateBetween(CameraPathMarker* from, CameraPathMarker* to, float fraction)
{
    // Checked before NewKey, so a refused fraction leaves no unused key behind.
    if (!CheckKeyFraction("CameraPathEventTrack.CreateBetween fraction", fraction))
        return nullptr;
    auto* key = NewKey<CameraPathEventKey>();
    AddKeyBetween(key, from, to, fraction);
    return key;
}

// Works in both directions: a move from 0.30 to 0.42 fires a key at 0.35, and so does the move
// back.
void CameraPathEventTrack::OnPlayHeadMoved(float x)
{
    // A looping path that wraps from 0.95 to 0.05 moves by 0.9, so only the position is taken over
    // and the keys in between stay silent. A move of exactly 0.5 still counts as play.
    if (std::fabs(x - lastPosition) > kJump)
    {
        lastPosition = x;
        return;
    }
    const float last = lastPosition;
    KeyList* list = GetKeys();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        auto* key = static_cast<CameraPathEventKey*>(list->get_Item(i));
        const float p = key->GetPosition();
        // Written as a negated test so that a key whose position is NaN fails both comparisons and
        // is skipped.
        if (!((last <= p && p <= x) || (x <= p && p <= last)))
            continue;
        if (key->action == CameraPathEventKey::kCallback)
        {
            if (onEvent != nullptr)
                onEvent->Invoke(key->argument);
        }
        else if (key->action == CameraPathEventKey::kSendMessage)
            SendKeyMessage(key);
    }
    lastPosition = x;
}

// The parameter is parsed from text at each send, so a bad text shows up only when the key fires.
void CameraPathEventTrack::SendKeyMessage(CameraPathEventKey* key)
{
    if (!DazazEngine::Object::ObjectToBool(key->target))
    {
        const std::string name = key->GetDisplayName() != nullptr ? key->GetDisplayName()->ToUtf8() : std::string();
        GameLog::LogErrorWithContext(System::String::New(("Camera path event " + name + " has no target").c_str()),
                                     director);
        return;
    }
    switch (key->parameterType)
    {
    case CameraPathEventKey::kNone:
        key->target->SendMessageOptions(key->methodName, kDontRequireReceiver);
        break;
    case CameraPathEventKey::kFloat:
    {
        // Unparsable text raises to the caller.
        const float value = System::Single::Parse(key->parameterText);
        // A NaN is logged but still sent, whereas the integer case below returns without sending.
        if (std::isnan(value))
            GameLog::LogError(System::String::New("Camera path event parameter is not a number"));
        key->target->SendMessage(key->methodName, ro2ded::Box(value), kDontRequireReceiver);
        break;
    }
    case CameraPathEventKey::kInteger:
    {
        // TryParse reports failure by its result, so unlike the float case bad text raises nothing
        // here.
        int32_t value = 0;
        if (!System::Int32::TryParse(key->parameterText, value))
        {
            GameLog::LogError(System::String::New("Camera path event parameter is not an integer"));
            return;
        }
        key->target->SendMessage(key->methodName, ro2ded::Box(value), kDontRequireReceiver);
        break;
    }
    case CameraPathEventKey::kString:
        key->target->SendMessage(key->methodName, key->parameterText, kDontRequireReceiver);
        break;
    default:
        break;
    }
}

void CameraPathEventCallback::DefineClass(ro2ded::ClassBuilder<CameraPathEventCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathEventCallback");
}

void CameraPathEventKey::DefineClass(ro2ded::ClassBuilder<CameraPathEventKey>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathEventKey")
        .Parent<CameraPathKey>()
        .Constructor<>()
        .Field("action", &CameraPathEventKey::action)
        .Field("argument", &CameraPathEventKey::argument)
        .Field("target", &CameraPathEventKey::target)
        .Field("methodName", &CameraPathEventKey::methodName)
        .Field("parameterText", &CameraPathEventKey::parameterText)
        .Field("parameterType", &CameraPathEventKey::parameterType);
}

// Only the Bind slot is overridden; Unbind stays with the base track, since BindEvents adds no
// handlers of its own.
void CameraPathEventTrack::DefineClass(ro2ded::ClassBuilder<CameraPathEventTrack>& c)
{
    c.Name("Assembly-CSharp.dll", "", "CameraPathEventTrack")
        .Parent<CameraPathTrack>()
        .Constructor<>()
        .Field("onEvent", &CameraPathEventTrack::onEvent)
        .Field("lastPosition", &CameraPathEventTrack::lastPosition)
        .Override(CameraPathTrack::BindSlot, &CameraPathEventTrack::BindEvents)
        .Method("AddEventListener", &CameraPathEventTrack::AddEventListener)
        .Method("RemoveEventListener", &CameraPathEventTrack::RemoveEventListener)
        .Method("CreateOnMarker", &CameraPathEventTrack::CreateOnMarker)
        .Method("CreateBetween", &CameraPathEventTrack::CreateBetween)
        .Method("OnPlayHeadMoved", &CameraPathEventTrack::OnPlayHeadMoved);
}
