#pragma once

#include <cstdint>

#include "game/Net/NetMessage.h"

struct ByteArrayHolder;

// The client's first message once the TCP connection is up (id 1): the
// handshake dictionary, flags, number and block, written in that order.
struct HandshakeRequestMessage : NetMessage
{
    HandshakeRequestMessage();
    void WriteDictionary(SettingsTextMap* map) { WriteStringMap(map); }
    void WriteFlags(SettingsIntList* flags) { WriteIntList(flags); }
    void WriteNumber(int32_t number) { WriteInt32(number); }
    void WriteBlock(ByteBuffer* block) { WriteByteBlock(block); }
    // The length written into the header; the buffer rewound.
    ByteBuffer* Pack() { return Serialize(); }
    void Send(NetClient* client);
    // The client never acts on an incoming request.
    void Receive(NetClient* client);
    // The buffer positioned at the body.
    ByteBuffer* GetBody();
    System::Object* GetQuery1() { return nullptr; }
    System::Object* GetQuery2() { return nullptr; }
    System::Object* GetQuery3() { return nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<HandshakeRequestMessage>& c);
};

// The server's answer to the handshake (id 2): whether to encipher, the key
// material and, in its header, the two connection values.
struct HandshakeReplyMessage : NetMessage
{
    SettingsTextMap* params = nullptr;
    int32_t value = 0;
    int32_t keyFlag = 0;
    ByteArrayHolder* keyMaterial = nullptr;

    void Deserialize(ByteBuffer* source);
    // Keys the stream (or leaves it plain for a zero flag), stores the
    // connection values and raises the handshake-done event.
    void Handle(NetClient* client);
    ByteBuffer* GetBody();
    ByteBuffer* GetBufferAtStart();
    System::Object* GetQuery1() { return nullptr; }
    System::Object* GetQuery2() { return nullptr; }
    System::Object* GetQuery3() { return nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<HandshakeReplyMessage>& c);
};

// The server's close notice (id 39): a reason code (0 to 255) and a text;
// the client reports the code as its close reason.
struct CloseNoticeMessage : NetMessage
{
    int32_t reason = 0;
    System::String* text = nullptr;

    static constexpr const char* kLogPrefix = "Close notice: ";

    void Deserialize(ByteBuffer* source);
    void Handle(NetClient* client);
    System::Object* GetQuery1() { return nullptr; }
    System::Object* GetQuery2() { return nullptr; }
    System::Object* GetQuery3() { return nullptr; }
    System::Object* GetQuery4() { return nullptr; }
    System::Object* GetQuery5() { return nullptr; }
    System::Object* GetQuery6() { return nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<CloseNoticeMessage>& c);
};
