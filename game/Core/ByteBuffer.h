#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
struct Type;
} // namespace System

struct ByteArrayHolder;

// Reads most significant byte first at the stream's own position; keeps no
// bytes or cursor of its own.
struct BigEndianReader : System::Object
{
    System::IO::Stream* stream = nullptr;

    explicit BigEndianReader(System::IO::Stream* stream) : stream(stream) {}

    // One byte; EndOfStreamException at the end, the cursor unchanged.
    uint8_t ReadByte();
    // k bytes (k <= 8) into out, most significant first; fewer left:
    // IndexOutOfRangeException with the bytes read consumed.
    uint64_t ReadNumber(int k);
    // Up to count bytes of UTF-8, strictly decoded.
    System::String* ReadUtf8(int32_t count);

    static void DefineClass(ro2ded::ClassBuilder<BigEndianReader>& c);
};

// Appends at the stream's position, most significant byte first.
struct BigEndianWriter : System::Object
{
    System::IO::Stream* stream = nullptr;

    explicit BigEndianWriter(System::IO::Stream* stream) : stream(stream) {}

    // The array from its last byte to its first.
    void WriteBytesReversed(System::ArrayOf<uint8_t>* bytes);
    // The low k bytes of value, most significant first.
    void WriteNumber(uint64_t value, int k);

    static void DefineClass(ro2ded::ClassBuilder<BigEndianWriter>& c);
};

// The byte container of the binary protocol: one in-memory stream that a
// big-endian reader and writer share, so reading and writing move one cursor.
struct ByteBuffer : System::Object
{
    System::IO::MemoryStream* stream = nullptr;
    BigEndianReader* reader = nullptr;
    BigEndianWriter* writer = nullptr;

    ByteBuffer();
    // Shares the caller's stream (ArgumentException for null).
    explicit ByteBuffer(System::IO::MemoryStream* stream);
    // A copy of the bytes, ready to read from the first one.
    explicit ByteBuffer(System::ArrayOf<uint8_t>* bytes);
    explicit ByteBuffer(ByteArrayHolder* holder);

    uint32_t get_Length();
    int32_t get_Position();
    void set_Position(int32_t value);
    System::IO::MemoryStream* get_Stream() { return stream; }
    int64_t get_Remaining();
    int32_t get_Capacity();
    void set_Capacity(int32_t value);

    void Compress();
    System::ArrayOf<uint8_t>* GetBuffer();
    System::String* ToBase64();
    bool ReadBool();
    uint8_t ReadByte();
    void ReadBytes(System::ArrayOf<uint8_t>* destination, int32_t index, int32_t count);
    double ReadDouble();
    float ReadFloat();
    int32_t ReadInt32();
    int16_t ReadInt16();
    uint8_t ReadUInt8();
    uint32_t ReadUInt32();
    uint16_t ReadUInt16();
    System::String* ReadString();
    System::String* ReadUtf8(uint32_t count);
    System::ArrayOf<uint8_t>* ToArray();
    void Decompress();
    void WriteBool(bool value);
    void WriteByte(uint8_t value);
    void WriteBytes(System::ArrayOf<uint8_t>* bytes);
    void WriteBase64(System::String* text);
    void WriteBytes(System::ArrayOf<uint8_t>* bytes, int32_t offset, int32_t count);
    void WriteDouble(double value);
    void WriteFloat(float value);
    void WriteInt32(int32_t value);
    void WriteInt16(int16_t value);
    void WriteUInt32(uint32_t value);
    // ArgumentException for a text of more than 65,535 UTF-8 bytes, which
    // the 16-bit count cannot describe.
    void WriteString(System::String* text);
    void WriteUtf8(System::String* text);

    static void DefineClass(ro2ded::ClassBuilder<ByteBuffer>& c);

private:
    void ReplaceContents(const uint8_t* bytes, size_t count);
    // The next count bytes where they lie, the position moved past them;
    // null when the reader's own path must read them.
    const uint8_t* InPlace(int32_t count);
    uint64_t ReadNumber(int count);
};

// Converts a ByteBuffer to the byte-array type (its ToArray bytes).
struct ByteBufferConverter : System::Object
{
    bool CanConvertTo(System::Type* destinationType);
    // NullReferenceException for a value that is not a ByteBuffer;
    // NotSupportedException for other target types.
    System::Object* ConvertTo(System::Object* value, System::Type* destinationType);

    static void DefineClass(ro2ded::ClassBuilder<ByteBufferConverter>& c);
};
