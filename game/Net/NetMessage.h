#pragma once

#include <cstdint>

#include "game/Core/NetMessageHeader.h"
#include "game/Net/ConnectionSettings.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
struct ByteBuffer;
struct ByteArrayHolder;
struct NetClient;

using NetStringList = System::Collections::Generic::List<System::String*>;

// A bounded big-endian reader straight over received bytes, for the
// frequent data messages: no stream and no copy of the message. A read that
// does not fit what is left sets failed and yields 0; the caller then parses
// the message through a stream, whose read raises its own exception.
struct NetWireReader
{
    const uint8_t* at = nullptr;
    int64_t left = 0;
    bool failed = false;

    NetWireReader(const uint8_t* bytes, int32_t count) : at(bytes), left(count) {}

    uint64_t Number(int count)
    {
        if (failed || left < count)
        {
            failed = true;
            return 0;
        }
        uint64_t value = 0;
        for (int n = 0; n < count; ++n)
            value = (value << 8) | at[n];
        at += count;
        left -= count;
        return value;
    }
    int32_t Int32() { return static_cast<int32_t>(static_cast<uint32_t>(Number(4))); }
    uint32_t UInt32() { return static_cast<uint32_t>(Number(4)); }
    int32_t UInt16() { return static_cast<int32_t>(Number(2)); }
    int32_t UInt8() { return static_cast<int32_t>(Number(1)); }
    double Double();
    // Passes over count items of itemSize bytes; fails as the stream's
    // count check does when they cannot fit.
    void Skip(uint32_t count, int64_t itemSize);
    // The bytes of a byte block, which stay where they are; null with
    // failed set when its count is negative or exceeds what is left.
    const uint8_t* Block(int32_t& count);
};

// The base of every game-server message: its bytes and its 16-byte header,
// with the typed big-endian writers and readers of the message bodies.
// Counts read from a message are checked against the bytes left before they
// are used, so a damaged message fails its read instead of allocating or
// looping on a count it cannot hold.
struct NetMessage : System::Object
{
    ByteBuffer* buffer = nullptr;
    NetMessageHeader* header = nullptr;

    NetMessage();
    // For the receive path: the dispatcher hands the received buffer to
    // ReadHeader at once, so no empty buffer is made for it.
    struct ReceivedTag
    {
    };
    explicit NetMessage(ReceivedTag);

    void SetHeader(int32_t messageId);
    void WriteMessageHeader();
    void InitHeader(int32_t messageId);
    void ReadHeader(ByteBuffer* source);
    // ReadHeader over received bytes; buffer is left as it is.
    void ReadReceivedHeader(NetWireReader& source);
    NetMessageHeader* GetHeader() { return header; }
    // The queries every game message answers scripts with; none holds a value.
    System::Object* GetQuery1() { return nullptr; }
    System::Object* GetQuery2() { return nullptr; }
    System::Object* GetQuery3() { return nullptr; }
    System::Object* GetQuery4() { return nullptr; }
    // Patches the length at offset 0 and rewinds; the same bytes every call.
    ByteBuffer* Serialize();

    void WriteByte(int32_t value);
    void WriteBool(bool value);
    void WriteInt16(int32_t value);
    void WriteUInt16(int32_t value);
    void WriteInt32(int32_t value);
    void WriteUInt32(int32_t value);
    void WriteFloat(float value);
    void WriteDouble(double value);
    void WriteString(System::String* text);
    void WriteByteBlock(ByteBuffer* other);
    void WriteRawBytes(ByteBuffer* other);
    void WriteIntList(SettingsIntList* list);
    void WriteStringList(NetStringList* list);
    void WriteStringMap(SettingsTextMap* map);
    void WriteUnsupported1(System::Object* value);
    void WriteUnsupported2(System::Object* value);

    int32_t ReadByte();
    bool ReadBool();
    int32_t ReadInt16();
    int32_t ReadUInt16();
    int32_t ReadInt32();
    uint32_t ReadUInt32();
    float ReadFloat();
    double ReadDouble();
    System::String* ReadString();
    ByteArrayHolder* ReadByteBlock();
    SettingsIntList* ReadIntList();
    NetStringList* ReadStringList();
    SettingsTextMap* ReadStringMap();
    ByteArrayHolder* ReadToEnd();
    System::Object* ReadUnsupported1();
    System::Object* ReadUnsupported2();

    // A byte block's payload as handed on: its own copy of the bytes.
    static ByteArrayHolder* CopyBlock(const uint8_t* bytes, int32_t count);
    // The byte block that ends a received data message, copied; null when
    // it, or any read before it, did not fit.
    static ByteArrayHolder* ReceivedBlock(NetWireReader& source);

    // Bytes left after the read position.
    int64_t Remaining();
    // Raises when count items of at least itemSize bytes each cannot fit in
    // what is left.
    void CheckCount(uint32_t count, int64_t itemSize);

    static void DefineClass(ro2ded::ClassBuilder<NetMessage>& c);
};
