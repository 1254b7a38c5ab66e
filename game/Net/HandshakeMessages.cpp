#include "game/Net/HandshakeMessages.h"

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/NetClient.h"
#include "game/Net/NetLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

HandshakeRequest::HandshakeRequest()
{
    InitHeader(1);
}

void HandshakeRequest::Send(NetClient* client)
{
    NetLog::Verbose("Sending the handshake request.");
    Serialize();
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->Send(buffer);
}

void HandshakeRequest::DefineClass(ro2ded::ClassBuilder<HandshakeRequest>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HandshakeRequest")
        .Parent<NetMessage>()
        .Constructor<>()
        .Method("Send", &HandshakeRequest::Send);
}

void HandshakeReply::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    params = ReadStringMap();
    value = ReadInt32();
    keyFlag = ReadInt32();
    keyMaterial = ReadByteBlock();
}

void HandshakeReply::Handle(NetClient* client)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->SetCipherKey(keyFlag != 0 ? keyMaterial : nullptr);
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    settings->set_selfRoute(static_cast<uint32_t>(header->route1));
    settings->set_peerRoute(static_cast<uint32_t>(header->route2));
    client->DispatchEvent(NetEvent::Make(kNetEventHandshakeDone));
}

void HandshakeReply::DefineClass(ro2ded::ClassBuilder<HandshakeReply>& c)
{
    c.Name("Assembly-CSharp.dll", "", "HandshakeReply")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("params", &HandshakeReply::params)
        .Field("value", &HandshakeReply::value)
        .Field("keyFlag", &HandshakeReply::keyFlag)
        .Field("keyMaterial", &HandshakeReply::keyMaterial)
        .Method("Deserialize", &HandshakeReply::Deserialize)
        .Method("Handle", &HandshakeReply::Handle);
}

void StateMessage::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    state = ReadByte();
    text = ReadString();
    NetLog::Info(text);
}

void StateMessage::Handle(NetClient* client)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->SetState(static_cast<uint32_t>(state));
}

void StateMessage::DefineClass(ro2ded::ClassBuilder<StateMessage>& c)
{
    c.Name("Assembly-CSharp.dll", "", "StateMessage")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("state", &StateMessage::state)
        .Field("text", &StateMessage::text)
        .Method("Deserialize", &StateMessage::Deserialize)
        .Method("Handle", &StateMessage::Handle);
}
