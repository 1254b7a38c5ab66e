#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Events/GenericEvents.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"

// The managed end of the player connection: the native side calls the three
// static entry points when a peer connects, disconnects or sends a message;
// the connection keeps the connected ids and forwards each event.
namespace DazazEngine::Networking::PlayerConnection
{
struct PlayerMessageArgs : System::Object
{
    int32_t playerId = 0;
    System::ArrayOf<uint8_t>* data = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<PlayerMessageArgs>& c);
};

struct PlayerIdEvent : Events::DazazEvent1<int32_t>
{
    static void DefineClass(ro2ded::ClassBuilder<PlayerIdEvent>& c);
};

struct PlayerMessageEvent : Events::DazazEvent1<PlayerMessageArgs*>
{
    static void DefineClass(ro2ded::ClassBuilder<PlayerMessageEvent>& c);
};

struct MessageSubscription : System::Object
{
    // The message type's GUID in text form.
    System::String* messageTypeId = nullptr;
    int32_t subscriberCount = 0;
    PlayerMessageEvent* callback = nullptr;

    MessageSubscription() { callback = ro2ded::New<PlayerMessageEvent>(); }
    static void DefineClass(ro2ded::ClassBuilder<MessageSubscription>& c);
};

struct PlayerConnectionEvents : System::Object
{
    System::Collections::Generic::List<MessageSubscription*>* subscriptions = nullptr;
    PlayerIdEvent* connectedEvent = nullptr;
    PlayerIdEvent* disconnectedEvent = nullptr;

    PlayerConnectionEvents();
    // Hands the message to every subscription of its type, in list order;
    // one error line when none has that type.
    void Dispatch(System::String* messageId, int32_t playerId, System::ArrayOf<uint8_t>* data);
    static void DefineClass(ro2ded::ClassBuilder<PlayerConnectionEvents>& c);
};

struct PlayerConnection : ScriptableObject
{
    PlayerConnectionEvents* events = nullptr;
    System::Collections::Generic::List<int32_t>* connectedPlayers = nullptr;

    static inline PlayerConnection* instanceObject = nullptr;

    PlayerConnection();
    static PlayerConnection* get_instance();
    static PlayerConnection* CreateInstance();

    static void ConnectedCallbackInternal(int32_t playerId);
    static void DisconnectedCallback(int32_t playerId);
    static void MessageCallbackInternal(System::IntPtr data, uint64_t size, uint64_t player, System::String* messageId);

    static void DefineClass(ro2ded::ClassBuilder<PlayerConnection>& c);
};
} // namespace DazazEngine::Networking::PlayerConnection
