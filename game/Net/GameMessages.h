#pragma once

#include <cstdint>

#include "game/Net/NetMessage.h"

struct ByteArrayHolder;

// Sent every heartbeat period while the state is not Pending (id 36): an
// empty string map and a zero double, 28 bytes.
struct HeartbeatMessage : NetMessage
{
    HeartbeatMessage();
    void Send(NetClient* client);
    void Nothing() {}
    static void DefineClass(ro2ded::ClassBuilder<HeartbeatMessage>& c);
};

// For scripts: reads the header of a heartbeat answer only.
struct HeartbeatReply : NetMessage
{
    void Deserialize(ByteBuffer* source) { ReadHeader(source); }
    void Nothing() {}
    static void DefineClass(ro2ded::ClassBuilder<HeartbeatReply>& c);
};

// Sent by scripts (id 34): the header alone.
struct NoticeRequest : NetMessage
{
    NoticeRequest();
    void Send(NetClient* client);
    void Nothing() {}
    static void DefineClass(ro2ded::ClassBuilder<NoticeRequest>& c);
};

// A notice from the server (id 35).
struct ServerNotice : NetMessage
{
    int32_t code = 0;
    System::String* text = nullptr;

    void Deserialize(ByteBuffer* source);
    void Handle(NetClient* client);
    int32_t get_code() { return code; }
    System::String* get_text() { return text; }
    static void DefineClass(ro2ded::ClassBuilder<ServerNotice>& c);
};

// The hello after the handshake (id 16): a fixed text and the settings'
// hello size twice.
struct HelloRequest : NetMessage
{
    static constexpr const char* kHelloText = "hello";

    System::String* helloText = nullptr;
    int32_t sizeA = 0;
    int32_t sizeB = 0;

    HelloRequest();
    void Send(NetClient* client);
    void Nothing() {}
    static void DefineClass(ro2ded::ClassBuilder<HelloRequest>& c);
};

struct HelloReply : NetMessage
{
    System::String* helloText = nullptr;
    int32_t sizeA = 0;
    int32_t sizeB = 0;

    void Deserialize(ByteBuffer* source);
    void Handle(NetClient* client);
    static void DefineClass(ro2ded::ClassBuilder<HelloReply>& c);
};

// The login after the hello (id 32); its body is written by the builder.
struct LoginRequest : NetMessage
{
    static constexpr const char* kLoginText = "login";

    LoginRequest();
    // The request the pump sends, from the settings.
    static LoginRequest* FromSettings();
    void Send(NetClient* client);
    void Nothing() {}
    void Placeholder();
    static void DefineClass(ro2ded::ClassBuilder<LoginRequest>& c);
};

// The login answer (id 33): state, the alternative address and the
// routing values.
struct LoginReply : NetMessage
{
    SettingsTextMap* params = nullptr;
    int32_t value1 = 0;
    int32_t value2 = 0;
    int32_t state = 0;
    System::String* address = nullptr;
    NetStringList* names = nullptr;

    void Deserialize(ByteBuffer* source);
    void Handle(NetClient* client);
    static void DefineClass(ro2ded::ClassBuilder<LoginReply>& c);
};

struct RouteInfo : System::Object
{
    int32_t from = 0;
    int32_t target = 0;
    int32_t value = 0;

    static int32_t Size() { return 8; }
    static void DefineClass(ro2ded::ClassBuilder<RouteInfo>& c);
};

struct BroadcastInfo : System::Object
{
    int32_t from = 0;
    int64_t stamp = 0;
    int32_t value = 0;

    static void DefineClass(ro2ded::ClassBuilder<BroadcastInfo>& c);
};

// Data for one target (id 80). The header is written at Serialize, after
// SetTarget has put the target into route2.
struct RoutedDataOut : NetMessage
{
    RouteInfo* route = nullptr;
    ByteBuffer* payload = nullptr;

    RoutedDataOut();
    void SetTarget(int32_t target);
    void SetValue(int32_t value);
    void SetPayload(ByteBuffer* data) { payload = data; }
    ByteBuffer* Serialize();
    void Send(NetClient* client);
    void Nothing() {}
    static void DefineClass(ro2ded::ClassBuilder<RoutedDataOut>& c);
};

struct RoutedDataIn : NetMessage
{
    RouteInfo* route = nullptr;
    ByteArrayHolder* payload = nullptr;

    RoutedDataIn();
    explicit RoutedDataIn(ReceivedTag tag);
    void Deserialize(ByteBuffer* source);
    // Deserialize straight from received bytes; false (the fields then
    // undefined) when a read does not fit, and the stream form must run.
    bool ParseReceived(const uint8_t* bytes, int32_t length);
    void Handle(NetClient* client);
    static void DefineClass(ro2ded::ClassBuilder<RoutedDataIn>& c);
};

// Data for everyone (id 82).
struct BroadcastData : NetMessage
{
    BroadcastInfo* info = nullptr;
    ByteArrayHolder* payload = nullptr;

    BroadcastData();
    explicit BroadcastData(ReceivedTag tag);
    void Deserialize(ByteBuffer* source);
    // Deserialize straight from received bytes; false (the fields then
    // undefined) when a read does not fit, and the stream form must run.
    bool ParseReceived(const uint8_t* bytes, int32_t length);
    void Handle(NetClient* client);
    static void DefineClass(ro2ded::ClassBuilder<BroadcastData>& c);
};
