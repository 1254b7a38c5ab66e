#pragma once

#include <cstdint>

#include "game/Net/NetMessage.h"

struct ByteArrayHolder;

// The client's first message once the TCP connection is up (id 1).
struct HandshakeRequest : NetMessage
{
    HandshakeRequest();
    void Send(NetClient* client);
    static void DefineClass(ro2ded::ClassBuilder<HandshakeRequest>& c);
};

// The server's answer to the handshake (id 2): whether to encipher, the key
// material and the routing values.
struct HandshakeReply : NetMessage
{
    SettingsTextMap* params = nullptr;
    int32_t value = 0;
    int32_t keyFlag = 0;
    ByteArrayHolder* keyMaterial = nullptr;

    void Deserialize(ByteBuffer* source);
    void Handle(NetClient* client);
    static void DefineClass(ro2ded::ClassBuilder<HandshakeReply>& c);
};

// The server setting the connection state (id 39).
struct StateMessage : NetMessage
{
    int32_t state = 0;
    System::String* text = nullptr;

    void Deserialize(ByteBuffer* source);
    void Handle(NetClient* client);
    static void DefineClass(ro2ded::ClassBuilder<StateMessage>& c);
};
