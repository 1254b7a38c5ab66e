#include "game/Net/NetMessage.h"

#include <cstring>

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "game/Net/NetLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"

namespace net_message
{
constexpr const char* kUnsupported = "This field type is not carried by the protocol.";
}

NetMessage::NetMessage() : buffer(ro2ded::New<ByteBuffer>()), header(ro2ded::New<NetMessageHeader>()) {}

NetMessage::NetMessage(ReceivedTag) : header(ro2ded::New<NetMessageHeader>()) {}

void NetMessage::SetHeader(int32_t messageId)
{
    ConnectionSettingsSource* settings = NetContext::get_Settings();
    header->length = 0;
    header->route1 = static_cast<int32_t>(settings->get_peerRoute());
    header->route2 = static_cast<int32_t>(settings->get_selfRoute());
    header->messageId = messageId;
    header->flags1 = 0;
    header->flags2 = 0;
}

void NetMessage::WriteMessageHeader()
{
    buffer->WriteInt32(header->length);
    buffer->WriteInt32(header->route1);
    buffer->WriteInt32(header->route2);
    buffer->WriteInt16(static_cast<int16_t>(header->messageId));
    buffer->WriteByte(static_cast<uint8_t>(header->flags1));
    buffer->WriteByte(static_cast<uint8_t>(header->flags2));
}

void NetMessage::InitHeader(int32_t messageId)
{
    SetHeader(messageId);
    WriteMessageHeader();
}

void NetMessage::ReadHeader(ByteBuffer* source)
{
    if (source == nullptr)
        ro2ded::RaiseNullReferenceException();
    buffer = source;
    header->length = buffer->ReadInt32();
    header->route1 = buffer->ReadInt32();
    header->route2 = buffer->ReadInt32();
    header->messageId = buffer->ReadUInt16();
    header->flags1 = buffer->ReadUInt8();
    header->flags2 = buffer->ReadUInt8();
}

void NetMessage::ReadReceivedHeader(NetWireReader& source)
{
    header->length = source.Int32();
    header->route1 = source.Int32();
    header->route2 = source.Int32();
    header->messageId = source.UInt16();
    header->flags1 = source.UInt8();
    header->flags2 = source.UInt8();
}

double NetWireReader::Double()
{
    const uint64_t bits = Number(8);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void NetWireReader::Skip(uint32_t count, int64_t itemSize)
{
    const int64_t bytes = static_cast<int64_t>(count) * itemSize;
    if (failed || bytes > left)
    {
        failed = true;
        return;
    }
    at += bytes;
    left -= bytes;
}

const uint8_t* NetWireReader::Block(int32_t& count)
{
    count = Int32();
    if (failed || count < 0 || count > left)
    {
        failed = true;
        return nullptr;
    }
    const uint8_t* bytes = at;
    at += count;
    left -= count;
    return bytes;
}

ByteBuffer* NetMessage::Serialize()
{
    buffer->set_Position(0);
    header->length = static_cast<int32_t>(buffer->get_Length());
    buffer->WriteInt32(header->length);
    buffer->set_Position(0);
    return buffer;
}

void NetMessage::WriteByte(int32_t value)
{
    buffer->WriteByte(static_cast<uint8_t>(value));
}

void NetMessage::WriteBool(bool value)
{
    buffer->WriteByte(value ? 1 : 0);
}

void NetMessage::WriteInt16(int32_t value)
{
    buffer->WriteInt16(static_cast<int16_t>(value));
}

void NetMessage::WriteUInt16(int32_t value)
{
    buffer->WriteInt16(static_cast<int16_t>(value));
}

void NetMessage::WriteInt32(int32_t value)
{
    buffer->WriteInt32(value);
}

void NetMessage::WriteUInt32(int32_t value)
{
    buffer->WriteInt32(value);
}

void NetMessage::WriteFloat(float value)
{
    buffer->WriteFloat(value);
}

void NetMessage::WriteDouble(double value)
{
    buffer->WriteDouble(value);
}

void NetMessage::WriteString(System::String* text)
{
    buffer->WriteString(text != nullptr ? text : System::String::Empty());
}

void NetMessage::WriteByteBlock(ByteBuffer* other)
{
    if (other == nullptr)
        ro2ded::RaiseNullReferenceException();
    const int32_t count = static_cast<int32_t>(other->get_Length());
    buffer->WriteInt32(count);
    if (count > 0)
        buffer->stream->WriteRaw(other->stream->Data(), count);
}

void NetMessage::WriteRawBytes(ByteBuffer* other)
{
    if (other == nullptr)
        ro2ded::RaiseNullReferenceException();
    const int32_t count = static_cast<int32_t>(other->get_Length());
    if (count > 0)
        buffer->stream->WriteRaw(other->stream->Data(), count);
}

void NetMessage::WriteIntList(SettingsIntList* list)
{
    if (list == nullptr)
        ro2ded::RaiseNullReferenceException();
    buffer->WriteInt32(list->get_Count());
    for (int32_t n = 0; n < list->get_Count(); ++n)
        buffer->WriteInt32(list->get_Item(n));
}

void NetMessage::WriteStringList(NetStringList* list)
{
    if (list == nullptr)
        ro2ded::RaiseNullReferenceException();
    buffer->WriteInt32(list->get_Count());
    for (int32_t n = 0; n < list->get_Count(); ++n)
        WriteString(list->get_Item(n));
}

void NetMessage::WriteStringMap(SettingsTextMap* map)
{
    if (map == nullptr)
        ro2ded::RaiseNullReferenceException();
    buffer->WriteInt32(map->get_Count());
    for (auto pair : *map)
    {
        WriteString(pair.key);
        WriteString(pair.value);
    }
}

void NetMessage::WriteUnsupported1(System::Object*)
{
    NetLog::Info(System::String::New(net_message::kUnsupported));
}

void NetMessage::WriteUnsupported2(System::Object*)
{
    NetLog::Info(System::String::New(net_message::kUnsupported));
}

int64_t NetMessage::Remaining()
{
    const int64_t left = buffer->stream->get_Length() - buffer->stream->get_Position();
    return left > 0 ? left : 0;
}

void NetMessage::CheckCount(uint32_t count, int64_t itemSize)
{
    if (static_cast<int64_t>(count) * itemSize > Remaining())
        ro2ded::RaiseIndexOutOfRangeException("A count in the message exceeds the bytes that follow it.");
}

int32_t NetMessage::ReadByte()
{
    return buffer->ReadUInt8();
}

bool NetMessage::ReadBool()
{
    // Only 1 is true on the wire.
    return buffer->ReadUInt8() == 1;
}

int32_t NetMessage::ReadInt16()
{
    return buffer->ReadInt16();
}

int32_t NetMessage::ReadUInt16()
{
    return buffer->ReadUInt16();
}

int32_t NetMessage::ReadInt32()
{
    return buffer->ReadInt32();
}

uint32_t NetMessage::ReadUInt32()
{
    return buffer->ReadUInt32();
}

float NetMessage::ReadFloat()
{
    return buffer->ReadFloat();
}

double NetMessage::ReadDouble()
{
    return buffer->ReadDouble();
}

System::String* NetMessage::ReadString()
{
    // The length is checked as a count is: a string may not run past the
    // message, where a short read would hand on what follows it.
    const uint32_t count = buffer->ReadUInt16();
    CheckCount(count, 1);
    return buffer->ReadUtf8(count);
}

ByteArrayHolder* NetMessage::ReadByteBlock()
{
    const int32_t count = buffer->ReadInt32();
    if (count < 0)
        ro2ded::RaiseArgumentOutOfRangeException("count", "A byte block cannot have a negative length.");
    CheckCount(static_cast<uint32_t>(count), 1);
    System::IO::MemoryStream* stream = buffer->stream;
    ByteArrayHolder* block = CopyBlock(stream->Data() + stream->get_Position(), count);
    stream->set_Position(stream->get_Position() + count);
    return block;
}

ByteArrayHolder* NetMessage::ReceivedBlock(NetWireReader& source)
{
    int32_t count = 0;
    const uint8_t* block = source.Block(count);
    return source.failed ? nullptr : CopyBlock(block, count);
}

ByteArrayHolder* NetMessage::CopyBlock(const uint8_t* bytes, int32_t count)
{
    auto* copy = System::ArrayOf<uint8_t>::New(count);
    if (count > 0)
        std::memcpy(copy->Data(), bytes, static_cast<size_t>(count));
    return ro2ded::New<ByteArrayHolder>(copy);
}

SettingsIntList* NetMessage::ReadIntList()
{
    const uint32_t count = buffer->ReadUInt32();
    CheckCount(count, 4);
    auto* list = ro2ded::New<SettingsIntList>(static_cast<int32_t>(count));
    for (uint32_t n = 0; n < count; ++n)
        list->Add(buffer->ReadInt32());
    return list;
}

NetStringList* NetMessage::ReadStringList()
{
    const uint32_t count = buffer->ReadUInt32();
    CheckCount(count, 2);
    auto* list = ro2ded::New<NetStringList>(static_cast<int32_t>(count));
    for (uint32_t n = 0; n < count; ++n)
        list->Add(ReadString());
    return list;
}

SettingsTextMap* NetMessage::ReadStringMap()
{
    const uint32_t count = buffer->ReadUInt32();
    CheckCount(count, 4);
    auto* map = ro2ded::New<SettingsTextMap>();
    for (uint32_t n = 0; n < count; ++n)
    {
        System::String* key = ReadString();
        System::String* value = ReadString();
        map->set_Item(key, value);
    }
    return map;
}

ByteArrayHolder* NetMessage::ReadToEnd()
{
    System::IO::MemoryStream* stream = buffer->stream;
    const int32_t length = static_cast<int32_t>(stream->get_Length());
    auto* bytes = System::ArrayOf<uint8_t>::New(length);
    const int64_t left = Remaining();
    if (left > 0)
        std::memcpy(bytes->Data(), stream->Data() + stream->get_Position(), static_cast<size_t>(left));
    stream->set_Position(length);
    return ro2ded::New<ByteArrayHolder>(bytes);
}

System::Object* NetMessage::ReadUnsupported1()
{
    NetLog::Info(System::String::New(net_message::kUnsupported));
    return nullptr;
}

System::Object* NetMessage::ReadUnsupported2()
{
    NetLog::Info(System::String::New(net_message::kUnsupported));
    return nullptr;
}

void NetMessage::DefineClass(ro2ded::ClassBuilder<NetMessage>& c)
{
    using M = NetMessage;
    c.Name("Assembly-CSharp.dll", "", "NetMessage")
        .Constructor<>()
        .Field("buffer", &M::buffer)
        .Field("header", &M::header)
        .Method("SetHeader", &M::SetHeader)
        .Method("WriteMessageHeader", &M::WriteMessageHeader)
        .Method("InitHeader", &M::InitHeader)
        .Method("ReadHeader", &M::ReadHeader)
        .Method("GetHeader", &M::GetHeader)
        .Method("Serialize", &M::Serialize)
        .Method("WriteByte", &M::WriteByte)
        .Method("WriteBool", &M::WriteBool)
        .Method("WriteInt16", &M::WriteInt16)
        .Method("WriteUInt16", &M::WriteUInt16)
        .Method("WriteInt32", &M::WriteInt32)
        .Method("WriteUInt32", &M::WriteUInt32)
        .Method("WriteFloat", &M::WriteFloat)
        .Method("WriteDouble", &M::WriteDouble)
        .Method("WriteString", &M::WriteString)
        .Method("WriteByteBlock", &M::WriteByteBlock)
        .Method("WriteRawBytes", &M::WriteRawBytes)
        .Method("WriteIntList", &M::WriteIntList)
        .Method("WriteStringList", &M::WriteStringList)
        .Method("WriteStringMap", &M::WriteStringMap)
        .Method("WriteUnsupported1", &M::WriteUnsupported1)
        .Method("WriteUnsupported2", &M::WriteUnsupported2)
        .Method("ReadByte", &M::ReadByte)
        .Method("ReadBool", &M::ReadBool)
        .Method("ReadInt16", &M::ReadInt16)
        .Method("ReadUInt16", &M::ReadUInt16)
        .Method("ReadInt32", &M::ReadInt32)
        .Method("ReadUInt32", &M::ReadUInt32)
        .Method("ReadFloat", &M::ReadFloat)
        .Method("ReadDouble", &M::ReadDouble)
        .Method("ReadString", &M::ReadString)
        .Method("ReadByteBlock", &M::ReadByteBlock)
        .Method("ReadIntList", &M::ReadIntList)
        .Method("ReadStringList", &M::ReadStringList)
        .Method("ReadStringMap", &M::ReadStringMap)
        .Method("ReadToEnd", &M::ReadToEnd)
        .Method("ReadUnsupported1", &M::ReadUnsupported1)
        .Method("ReadUnsupported2", &M::ReadUnsupported2);
}
