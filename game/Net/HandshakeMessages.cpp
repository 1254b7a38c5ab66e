#include "game/Net/HandshakeMessages.h"

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/NetClient.h"
#include "game/Net/NetLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

HandshakeRequestMessage::HandshakeRequestMessage()
{
    InitHeader(1);
}

void HandshakeRequestMessage::Send(NetClient* client)
{
    NetLog::Verbose("Sending the handshake request.");
    Pack();
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->Send(buffer);
}

void HandshakeRequestMessage::Receive(NetClient*)
{
    NetLog::Info("A handshake request came in; the client does not answer one.");
}

ByteBuffer* HandshakeRequestMessage::GetBody()
{
    buffer->set_Position(NetMessageHeader::kSize);
    return buffer;
}

void HandshakeRequestMessage::DefineClass(ro2ded::ClassBuilder<HandshakeRequestMessage>& c)
{
    using M = HandshakeRequestMessage;
    c.Name("Assembly-CSharp.dll", "", "HandshakeRequestMessage")
        .Parent<NetMessage>()
        .Constructor<>()
        .Method("WriteDictionary", &M::WriteDictionary)
        .Method("WriteFlags", &M::WriteFlags)
        .Method("WriteNumber", &M::WriteNumber)
        .Method("WriteBlock", &M::WriteBlock)
        .Method("Pack", &M::Pack)
        .Method("Send", &M::Send)
        .Method("Receive", &M::Receive)
        .Method("GetBody", &M::GetBody)
        .Method("GetQuery1", &M::GetQuery1)
        .Method("GetQuery2", &M::GetQuery2)
        .Method("GetQuery3", &M::GetQuery3);
}

void HandshakeReplyMessage::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    params = ReadStringMap();
    value = ReadInt32();
    keyFlag = ReadInt32();
    keyMaterial = ReadByteBlock();
}

void HandshakeReplyMessage::Handle(NetClient* client)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->SetCipherKey(keyFlag != 0 ? keyMaterial : nullptr);
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    settings->set_selfRoute(static_cast<uint32_t>(header->route1));
    settings->set_peerRoute(static_cast<uint32_t>(header->route2));
    client->DispatchEvent(NetEvent::Make(kNetEventHandshakeDone));
}

ByteBuffer* HandshakeReplyMessage::GetBody()
{
    buffer->set_Position(NetMessageHeader::kSize);
    return buffer;
}

ByteBuffer* HandshakeReplyMessage::GetBufferAtStart()
{
    buffer->set_Position(0);
    return buffer;
}

void HandshakeReplyMessage::DefineClass(ro2ded::ClassBuilder<HandshakeReplyMessage>& c)
{
    using M = HandshakeReplyMessage;
    c.Name("Assembly-CSharp.dll", "", "HandshakeReplyMessage")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("params", &M::params)
        .Field("value", &M::value)
        .Field("keyFlag", &M::keyFlag)
        .Field("keyMaterial", &M::keyMaterial)
        .Method("Deserialize", &M::Deserialize)
        .Method("Handle", &M::Handle)
        .Method("GetBody", &M::GetBody)
        .Method("GetBufferAtStart", &M::GetBufferAtStart)
        .Method("GetQuery1", &M::GetQuery1)
        .Method("GetQuery2", &M::GetQuery2)
        .Method("GetQuery3", &M::GetQuery3);
}

void CloseNoticeMessage::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    reason = ReadByte() & 0xFF;
    text = ReadString();
    NetLog::Info(System::String::Concat(System::String::New(kLogPrefix), text));
}

void CloseNoticeMessage::Handle(NetClient* client)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->SetState(static_cast<uint32_t>(reason));
}

void CloseNoticeMessage::DefineClass(ro2ded::ClassBuilder<CloseNoticeMessage>& c)
{
    using M = CloseNoticeMessage;
    c.Name("Assembly-CSharp.dll", "", "CloseNoticeMessage")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("reason", &M::reason)
        .Field("text", &M::text)
        .Method("Deserialize", &M::Deserialize)
        .Method("Handle", &M::Handle)
        .Method("GetQuery1", &M::GetQuery1)
        .Method("GetQuery2", &M::GetQuery2)
        .Method("GetQuery3", &M::GetQuery3)
        .Method("GetQuery4", &M::GetQuery4)
        .Method("GetQuery5", &M::GetQuery5)
        .Method("GetQuery6", &M::GetQuery6);
}
