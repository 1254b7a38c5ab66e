/*
 * Receives connection events and messages for one shared PlayerConnection object and passes them
 * on to listeners. The static callbacks fetch that object through get_instance, which creates it
 * when it is missing, and then raise a player-id event or hand a message to
 * PlayerConnectionEvents. Messages are routed by GUID: Dispatch brings the incoming id and the
 * subscriptions' ids into one text form, collects the matches and then invokes their callbacks.
 * The DefineClass functions register the types and their members with the ro2ded runtime.
 */
#include "managed/engine/PlayerConnection.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"

namespace DazazEngine::Networking::PlayerConnection
{
namespace PlayerConnectionDetail
{
// A GUID's text in its canonical form (lower-case, 8-4-4-4-12); the forms
// with dashes, braces, parentheses or none are read. FormatException for
// anything else.
std::string CanonicalGuid(System::String* text)
{
    std::string in = ro2ded::NullCheck(text)->Trim()->ToUtf8();
    // 38 characters are a dashed GUID of 36 plus one matching pair of brackets, so substr(1, 36)
    // drops just the first and last character. A mixed pair such as '{' with ')' stays at 38, fits
    // neither length below and ends in the FormatException.
    if (in.size() == 38 && ((in.front() == '{' && in.back() == '}') || (in.front() == '(' && in.back() == ')')))
        in = in.substr(1, 36);
    std::string digits;
    if (in.size() == 36)
    {
        for (size_t i = 0; i < in.size(); ++i)
        {
            // In 8-4-4-4-12 the dashes follow the groups: 8, then 8 + 1 + 4 = 13, 18 and 23.
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            // A dash in a digit's place, or the reverse, empties digits and moves i to the end,
            // which stops the loop; the empty string then fails the length check.
            if (dash != (in[i] == '-'))
                digits.clear(), i = in.size();
            else if (!dash)
                digits.push_back(in[i]);
        }
    }
    else if (in.size() == 32)
        digits = in;
    bool valid = digits.size() == 32;
    for (char& ch : digits)
    {
        // The casts to unsigned char are needed because isxdigit and tolower are undefined for
        // negative char values, which the bytes of non-ASCII UTF-8 text can be.
        valid = valid && std::isxdigit(static_cast<unsigned char>(ch));
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    if (!valid)
        ro2ded::RaiseFormatException(
            "Guid should contain 32 digits with 4 dashes (xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx).");
    // The offsets 0, 8, 12, 16 and 20 need the 32 digits checked above:
    // 00112233445566778899AABBCCDDEEFF becomes 00112233-4455-6677-8899-aabbccddeeff.
    return digits.substr(0, 8) + "-" + digits.substr(8, 4) + "-" + digits.substr(12, 4) + "-" + digits.substr(16, 4) +
           "-" + digits.substr(20);
}
} // namespace PlayerConnectionDetail

PlayerConnectionEvents::PlayerConnectionEvents()
{
    subscriptions = ro2ded::New<System::Collections::Generic::List<MessageSubscription*>>();
    connectedEvent = ro2ded::New<PlayerIdEvent>();
    disconnectedEvent = ro2ded::New<PlayerIdEvent>();
}

void PlayerConnectionEvents::Dispatch(System::String* messageId, int32_t playerId, System::ArrayOf<uint8_t>* data)
{
    const std::string guid = PlayerConnectionDetail::CanonicalGuid(messageId);
    // Matches are gathered first and invoked afterwards, so a callback that adds or removes
    // subscriptions does not disturb the walk over the list or change who gets this message.
    std::vector<MessageSubscription*> matching;
    for (int32_t i = 0; i < subscriptions->get_Count(); ++i)
    {
        MessageSubscription* subscription = subscriptions->get_Item(i);
        // Both sides are compared in canonical form, so an id stored with braces or upper-case
        // digits still matches. Stored ids must be valid GUIDs: a malformed one raises here,
        // before a callback has run.
        if (PlayerConnectionDetail::CanonicalGuid(ro2ded::NullCheck(subscription)->messageTypeId) == guid)
            matching.push_back(subscription);
    }
    if (matching.empty())
    {
        Debug::DebugLogError(System::String::New("No actions found for messageId: " + guid));
        return;
    }
    // One argument object serves all callbacks of the message, so a change one listener makes to
    // it is seen by those called later.
    auto* args = ro2ded::New<PlayerMessageArgs>();
    args->playerId = playerId;
    args->data = data;
    for (MessageSubscription* subscription : matching)
        ro2ded::NullCheck(subscription->callback)->Invoke(args);
}

PlayerConnection::PlayerConnection()
{
    events = ro2ded::New<PlayerConnectionEvents>();
    connectedPlayers = ro2ded::New<System::Collections::Generic::List<int32_t>>();
}

PlayerConnection* PlayerConnection::get_instance()
{
    // The test uses the engine's own Object equality instead of a plain pointer comparison; when
    // that reports null, a new object replaces the old pointer.
    if (Object::ObjectEqual(instanceObject, nullptr))
        return CreateInstance();
    return instanceObject;
}

PlayerConnection* PlayerConnection::CreateInstance()
{
    instanceObject = static_cast<PlayerConnection*>(
        ScriptableObject::ScriptableObjectCreateInstance(System::Type::Of<PlayerConnection>()));
    ro2ded::NullCheck(instanceObject)->set_hideFlags(61);
    return instanceObject;
}

void PlayerConnection::ConnectedCallbackInternal(int32_t playerId)
{
    PlayerConnection* connection = get_instance();
    // The id is added before the event fires, so the list already holds the new player while
    // listeners run.
    connection->connectedPlayers->Add(playerId);
    connection->events->connectedEvent->Invoke(playerId);
}

void PlayerConnection::DisconnectedCallback(int32_t playerId)
{
    get_instance()->events->disconnectedEvent->Invoke(playerId);
}

void PlayerConnection::MessageCallbackInternal(System::IntPtr data, uint64_t size, uint64_t player,
                                               System::String* messageId)
{
    // Stays null for an empty message, whose data pointer is not looked at; listeners must
    // therefore expect null data in PlayerMessageArgs.
    System::ArrayOf<uint8_t>* bytes = nullptr;
    if (size != 0)
    {
        // The two limits raise different messages: 2147483648 passes this test and is stopped by
        // the next one as too large for an array. Together they make the narrowing cast of size
        // below lossless.
        if (size > static_cast<uint64_t>(INT64_MAX))
            ro2ded::RaiseOverflowException("Arithmetic operation resulted in an overflow.");
        if (size > static_cast<uint64_t>(INT32_MAX))
            ro2ded::RaiseOverflowException("Array dimensions exceeded supported range.");
        bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(size));
        if (data.m_value == nullptr)
            ro2ded::RaiseNullReferenceException();
        // The payload is copied, so listeners do not depend on how long the caller's buffer lives.
        memcpy(bytes->Data(), data.m_value, static_cast<size_t>(size));
    }
    // Only the low 32 bits of player are kept and read as signed: 4294967295 arrives as -1.
    get_instance()->events->Dispatch(messageId, static_cast<int32_t>(static_cast<uint32_t>(player)), bytes);
}

void PlayerMessageArgs::DefineClass(ro2ded::ClassBuilder<PlayerMessageArgs>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Networking.PlayerConnection", "PlayerMessageArgs")
        .Parent<System::Object>()
        .Field("playerId", &PlayerMessageArgs::playerId)
        .Field("data", &PlayerMessageArgs::data);
}

void PlayerIdEvent::DefineClass(ro2ded::ClassBuilder<PlayerIdEvent>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Networking.PlayerConnection", "PlayerIdEvent")
        .Parent<Events::DazazEvent1<int32_t>>()
        .Constructor<>();
}

void PlayerMessageEvent::DefineClass(ro2ded::ClassBuilder<PlayerMessageEvent>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Networking.PlayerConnection", "PlayerMessageEvent")
        .Parent<Events::DazazEvent1<PlayerMessageArgs*>>()
        .Constructor<>();
}

void MessageSubscription::DefineClass(ro2ded::ClassBuilder<MessageSubscription>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Networking.PlayerConnection", "MessageSubscription")
        .Parent<System::Object>()
        .Field("messageTypeId", &MessageSubscription::messageTypeId, ro2ded::kFieldPrivate)
        .Field("subscriberCount", &MessageSubscription::subscriberCount)
        .Field("callback", &MessageSubscription::callback)
        .Constructor<>();
}

void PlayerConnectionEvents::DefineClass(ro2ded::ClassBuilder<PlayerConnectionEvents>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.Networking.PlayerConnection", "PlayerConnectionEvents")
        .Parent<System::Object>()
        .Field("subscriptions", &PlayerConnectionEvents::subscriptions)
        .Field("connectedEvent", &PlayerConnectionEvents::connectedEvent)
        .Field("disconnectedEvent", &PlayerConnectionEvents::disconnectedEvent)
        .Constructor<>();
}

void PlayerConnection::DefineClass(ro2ded::ClassBuilder<PlayerConnection>& c)
{
    // CreateInstance is not among the registered methods; get_instance is the registered way to
    // the object.
    c.Name(kEngineAssembly, "DazazEngine.Networking.PlayerConnection", "PlayerConnection")
        .Parent<ScriptableObject>()
        .Field("events", &PlayerConnection::events, ro2ded::kFieldPrivate)
        .Field("connectedPlayers", &PlayerConnection::connectedPlayers, ro2ded::kFieldPrivate)
        .StaticField("instanceObject", &PlayerConnection::instanceObject, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_instance", &PlayerConnection::get_instance)
        .Method("ConnectedCallbackInternal", &PlayerConnection::ConnectedCallbackInternal)
        .Method("DisconnectedCallback", &PlayerConnection::DisconnectedCallback)
        .Method("MessageCallbackInternal", &PlayerConnection::MessageCallbackInternal);
}
} // namespace DazazEngine::Networking::PlayerConnection
