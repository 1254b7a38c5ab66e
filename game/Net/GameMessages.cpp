#include "game/Net/GameMessages.h"

#include <cmath>
#include <string>

#include "Runtime/core/log/LogMessage.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/NetClient.h"
#include "game/Net/NetLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace game_messages
{
constexpr const char* kAssembly = "Assembly-CSharp.dll";

template <class Message> void AddQueries(ro2ded::ClassBuilder<Message>& c)
{
    c.Method("GetQuery1", &NetMessage::GetQuery1)
        .Method("GetQuery2", &NetMessage::GetQuery2)
        .Method("GetQuery3", &NetMessage::GetQuery3)
        .Method("GetQuery4", &NetMessage::GetQuery4);
}

void SendThrough(NetClient* client, ByteBuffer* bytes)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->Send(bytes);
}

// Both data messages hand their payload and the header's data flag on.
void RaiseData(NetClient* client, ByteArrayHolder* payload, NetMessageHeader* header)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    NetEvent* event = NetEvent::Make(kNetEventData);
    event->payload = payload;
    event->flag = header->HasDataFlag();
    client->DispatchEvent(event);
}

// Out of range or not a number: 0 rather than an undefined conversion.
int64_t StampOf(double stamp)
{
    return std::isfinite(stamp) && std::fabs(stamp) < 9.2e18 ? static_cast<int64_t>(stamp) : 0;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}
} // namespace game_messages

HeartbeatMessage::HeartbeatMessage()
{
    InitHeader(36);
}

void HeartbeatMessage::Send(NetClient* client)
{
    NetLog::Verbose("Sending a heartbeat.");
    WriteStringMap(ro2ded::New<SettingsTextMap>());
    WriteDouble(0.0);
    Serialize();
    game_messages::SendThrough(client, buffer);
}

void HeartbeatMessage::DefineClass(ro2ded::ClassBuilder<HeartbeatMessage>& c)
{
    c.Name(game_messages::kAssembly, "", "HeartbeatMessage")
        .Parent<NetMessage>()
        .Constructor<>()
        .Method("Send", &HeartbeatMessage::Send)
        .Method("Nothing", &HeartbeatMessage::Nothing);
    game_messages::AddQueries(c);
}

void HeartbeatReply::DefineClass(ro2ded::ClassBuilder<HeartbeatReply>& c)
{
    c.Name(game_messages::kAssembly, "", "HeartbeatReply")
        .Parent<NetMessage>()
        .Constructor<>()
        .Method("Deserialize", &HeartbeatReply::Deserialize)
        .Method("Nothing", &HeartbeatReply::Nothing);
    game_messages::AddQueries(c);
}

NoticeRequest::NoticeRequest()
{
    InitHeader(34);
}

void NoticeRequest::Send(NetClient* client)
{
    Serialize();
    game_messages::SendThrough(client, buffer);
}

void NoticeRequest::DefineClass(ro2ded::ClassBuilder<NoticeRequest>& c)
{
    c.Name(game_messages::kAssembly, "", "NoticeRequest")
        .Parent<NetMessage>()
        .Constructor<>()
        .Method("Send", &NoticeRequest::Send)
        .Method("Nothing", &NoticeRequest::Nothing);
    game_messages::AddQueries(c);
}

void ServerNotice::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    code = ReadInt32();
    text = ReadString();
    // A flood of notices is one kind per code: the first few lines of a code,
    // then a count.
    if (NetLog::InfoOn() && LogRepeatAllowsKind(("server notice of code " + std::to_string(code)).c_str(), kLogTypeLog))
        NetLog::Info(text);
}

void ServerNotice::Handle(NetClient* client)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    NetEvent* event = NetEvent::Make(kNetEventServerNotice);
    event->code = code;
    event->text = text;
    client->DispatchEvent(event);
}

void ServerNotice::DefineClass(ro2ded::ClassBuilder<ServerNotice>& c)
{
    c.Name(game_messages::kAssembly, "", "ServerNotice")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("code", &ServerNotice::code)
        .Field("text", &ServerNotice::text)
        .Method("Deserialize", &ServerNotice::Deserialize)
        .Method("Handle", &ServerNotice::Handle)
        .Method("get_code", &ServerNotice::get_code)
        .Method("get_text", &ServerNotice::get_text);
    game_messages::AddQueries(c);
}

HelloRequest::HelloRequest()
{
    InitHeader(16);
    const uint32_t size = NetContext::get_Settings()->get_helloSize();
    helloText = System::String::New(kHelloText);
    sizeA = static_cast<int32_t>(size);
    sizeB = static_cast<int32_t>(size);
    WriteString(helloText);
    WriteInt32(sizeA);
    WriteInt32(sizeB);
}

void HelloRequest::Send(NetClient* client)
{
    NetLog::Verbose("Sending the hello.");
    Serialize();
    game_messages::SendThrough(client, buffer);
}

void HelloRequest::DefineClass(ro2ded::ClassBuilder<HelloRequest>& c)
{
    c.Name(game_messages::kAssembly, "", "HelloRequest")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("helloText", &HelloRequest::helloText)
        .Field("sizeA", &HelloRequest::sizeA)
        .Field("sizeB", &HelloRequest::sizeB)
        .Method("Send", &HelloRequest::Send)
        .Method("Nothing", &HelloRequest::Nothing);
    game_messages::AddQueries(c);
}

void HelloReply::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    helloText = ReadString();
    sizeA = ReadInt32();
    sizeB = ReadInt32();
}

void HelloReply::Handle(NetClient* client)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    client->DispatchEvent(NetEvent::Make(kNetEventHelloDone));
}

void HelloReply::DefineClass(ro2ded::ClassBuilder<HelloReply>& c)
{
    c.Name(game_messages::kAssembly, "", "HelloReply")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("helloText", &HelloReply::helloText)
        .Field("sizeA", &HelloReply::sizeA)
        .Field("sizeB", &HelloReply::sizeB)
        .Method("Deserialize", &HelloReply::Deserialize)
        .Method("Handle", &HelloReply::Handle);
    game_messages::AddQueries(c);
}

LoginRequest::LoginRequest()
{
    InitHeader(32);
}

LoginRequest* LoginRequest::FromSettings()
{
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    auto* request = ro2ded::New<LoginRequest>();
    System::String* loginText = System::String::New(kLoginText);
    request->WriteStringMap(settings->get_textParams());
    request->WriteInt32(static_cast<int32_t>(settings->get_peerRoute()));
    request->WriteString(settings->get_clientTag());
    auto* names = ro2ded::New<NetStringList>();
    names->Add(loginText);
    request->WriteStringList(names);
    request->WriteString(loginText);
    return request;
}

void LoginRequest::Send(NetClient* client)
{
    NetLog::Verbose("Sending the login request.");
    Serialize();
    game_messages::SendThrough(client, buffer);
}

void LoginRequest::Placeholder()
{
    NetLog::Info("This login step is not used.");
}

void LoginRequest::DefineClass(ro2ded::ClassBuilder<LoginRequest>& c)
{
    c.Name(game_messages::kAssembly, "", "LoginRequest")
        .Parent<NetMessage>()
        .Constructor<>()
        .Method("Send", &LoginRequest::Send)
        .Method("WriteStringMap", &NetMessage::WriteStringMap)
        .Method("WriteInt32", &NetMessage::WriteInt32)
        .Method("WriteString", &NetMessage::WriteString)
        .Method("WriteStringList", &NetMessage::WriteStringList)
        .Method("Nothing", &LoginRequest::Nothing)
        .Method("Placeholder", &LoginRequest::Placeholder);
    game_messages::AddQueries(c);
}

void LoginReply::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    params = ReadStringMap();
    value1 = ReadInt32();
    value2 = ReadInt32();
    if (NetLog::InfoOn())
        NetLog::Info(std::to_string(value2).c_str());
    state = ReadByte();
    address = ReadString();
    const std::string text = address->ToUtf8();
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        ro2ded::RaiseFormatException("The login reply's address has no port.");
    const std::string port = text.substr(colon + 1);
    // Parsed before anything is stored, so a bad port changes nothing.
    const int32_t portNumber = NetClient::ParseInt32(port.substr(0, port.find(':')));
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    settings->set_redirectHost(System::String::New(game_messages::Trim(text.substr(0, colon))));
    settings->set_redirectPort(portNumber);
    names = ReadStringList();
}

void LoginReply::Handle(NetClient* client)
{
    if (client == nullptr)
        ro2ded::RaiseNullReferenceException();
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    settings->set_selfRoute(static_cast<uint32_t>(header->route1));
    settings->set_peerRoute(static_cast<uint32_t>(header->route2));
    client->SetState(static_cast<uint32_t>(state));
    client->DispatchEvent(NetEvent::Make(kNetEventLoginComplete));
}

void LoginReply::DefineClass(ro2ded::ClassBuilder<LoginReply>& c)
{
    c.Name(game_messages::kAssembly, "", "LoginReply")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("params", &LoginReply::params)
        .Field("value1", &LoginReply::value1)
        .Field("value2", &LoginReply::value2)
        .Field("state", &LoginReply::state)
        .Field("address", &LoginReply::address)
        .Field("names", &LoginReply::names)
        .Method("Deserialize", &LoginReply::Deserialize)
        .Method("Handle", &LoginReply::Handle);
    game_messages::AddQueries(c);
}

void RouteInfo::DefineClass(ro2ded::ClassBuilder<RouteInfo>& c)
{
    c.Name(game_messages::kAssembly, "", "RouteInfo")
        .Field("from", &RouteInfo::from)
        .Field("target", &RouteInfo::target)
        .Field("value", &RouteInfo::value)
        .Method("Size", &RouteInfo::Size);
}

void BroadcastInfo::DefineClass(ro2ded::ClassBuilder<BroadcastInfo>& c)
{
    c.Name(game_messages::kAssembly, "", "BroadcastInfo")
        .Field("from", &BroadcastInfo::from)
        .Field("stamp", &BroadcastInfo::stamp)
        .Field("value", &BroadcastInfo::value);
}

RoutedDataOut::RoutedDataOut() : route(ro2ded::New<RouteInfo>())
{
    SetHeader(80);
}

void RoutedDataOut::SetTarget(int32_t target)
{
    route->target = target;
    header->route2 = target;
}

void RoutedDataOut::SetValue(int32_t value)
{
    route->value = value;
}

ByteBuffer* RoutedDataOut::Serialize()
{
    // Built once: a second call rewrites the same bytes from the start.
    buffer->set_Position(0);
    buffer->stream->SetLength(0);
    WriteMessageHeader();
    WriteInt32(route->target);
    WriteInt32(route->value);
    WriteByteBlock(payload);
    return NetMessage::Serialize();
}

void RoutedDataOut::Send(NetClient* client)
{
    Serialize();
    game_messages::SendThrough(client, buffer);
}

void RoutedDataOut::DefineClass(ro2ded::ClassBuilder<RoutedDataOut>& c)
{
    c.Name(game_messages::kAssembly, "", "RoutedDataOut")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("route", &RoutedDataOut::route)
        .Field("payload", &RoutedDataOut::payload)
        .Method("SetTarget", &RoutedDataOut::SetTarget)
        .Method("SetValue", &RoutedDataOut::SetValue)
        .Method("SetPayload", &RoutedDataOut::SetPayload)
        .Method("Serialize", &RoutedDataOut::Serialize)
        .Method("Send", &RoutedDataOut::Send)
        .Method("Nothing", &RoutedDataOut::Nothing);
    game_messages::AddQueries(c);
}

RoutedDataIn::RoutedDataIn() : route(ro2ded::New<RouteInfo>()) {}

RoutedDataIn::RoutedDataIn(ReceivedTag tag) : NetMessage(tag), route(ro2ded::New<RouteInfo>()) {}

void RoutedDataIn::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    route->from = header->route1;
    route->target = ReadInt32();
    route->value = ReadInt32();
    payload = ReadByteBlock();
}

bool RoutedDataIn::ParseReceived(const uint8_t* bytes, int32_t length)
{
    NetWireReader source(bytes, length);
    ReadReceivedHeader(source);
    route->from = header->route1;
    route->target = source.Int32();
    route->value = source.Int32();
    payload = ReceivedBlock(source);
    return payload != nullptr;
}

void RoutedDataIn::Handle(NetClient* client)
{
    game_messages::RaiseData(client, payload, header);
}

void RoutedDataIn::DefineClass(ro2ded::ClassBuilder<RoutedDataIn>& c)
{
    c.Name(game_messages::kAssembly, "", "RoutedDataIn")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("route", &RoutedDataIn::route)
        .Field("payload", &RoutedDataIn::payload)
        .Method("Deserialize", &RoutedDataIn::Deserialize)
        .Method("Handle", &RoutedDataIn::Handle);
    game_messages::AddQueries(c);
}

BroadcastData::BroadcastData() : info(ro2ded::New<BroadcastInfo>()) {}

BroadcastData::BroadcastData(ReceivedTag tag) : NetMessage(tag), info(ro2ded::New<BroadcastInfo>()) {}

void BroadcastData::Deserialize(ByteBuffer* source)
{
    ReadHeader(source);
    info->from = header->route1;
    info->stamp = game_messages::StampOf(ReadDouble());
    info->value = ReadInt32();
    ReadIntList();
    payload = ReadByteBlock();
}

bool BroadcastData::ParseReceived(const uint8_t* bytes, int32_t length)
{
    NetWireReader source(bytes, length);
    ReadReceivedHeader(source);
    info->from = header->route1;
    info->stamp = game_messages::StampOf(source.Double());
    info->value = source.Int32();
    // The list is read and dropped: only its bounds matter.
    source.Skip(source.UInt32(), 4);
    payload = ReceivedBlock(source);
    return payload != nullptr;
}

void BroadcastData::Handle(NetClient* client)
{
    game_messages::RaiseData(client, payload, header);
}

void BroadcastData::DefineClass(ro2ded::ClassBuilder<BroadcastData>& c)
{
    c.Name(game_messages::kAssembly, "", "BroadcastData")
        .Parent<NetMessage>()
        .Constructor<>()
        .Field("info", &BroadcastData::info)
        .Field("payload", &BroadcastData::payload)
        .Method("Deserialize", &BroadcastData::Deserialize)
        .Method("Handle", &BroadcastData::Handle);
    game_messages::AddQueries(c);
}
