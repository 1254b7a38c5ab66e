#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

namespace System::IO
{
// System.IO.BinaryReader: little-endian numbers and texts of a 7-bit
// encoded UTF-8 byte count followed by the bytes. Reading past the end
// raises EndOfStreamException; a count larger than the data left or a
// malformed count raises before anything is allocated.
struct BinaryReader : Object
{
    Stream* m_stream = nullptr;

    explicit BinaryReader(Stream* input);

    uint8_t ReadByte();
    bool ReadBoolean() { return ReadByte() != 0; }
    int32_t ReadInt32() { return static_cast<int32_t>(ReadLittle(4)); }
    uint32_t ReadUInt32() { return static_cast<uint32_t>(ReadLittle(4)); }
    int64_t ReadInt64() { return static_cast<int64_t>(ReadLittle(8)); }
    // IEEE single precision, little-endian like the integers.
    float ReadSingle()
    {
        const uint32_t bits = static_cast<uint32_t>(ReadLittle(4));
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Strict UTF-8 (DecoderFallbackException on invalid bytes).
    String* ReadString();
    int32_t Read7BitEncodedInt();
    Stream* get_BaseStream() { return m_stream; }

    static void DefineClass(ro2ded::ClassBuilder<BinaryReader>& c);

private:
    uint64_t ReadLittle(int count);
    void ReadExactly(uint8_t* out, int32_t count);
};

// System.IO.BinaryWriter: the writing side of BinaryReader.
struct BinaryWriter : Object
{
    Stream* m_stream = nullptr;

    explicit BinaryWriter(Stream* output);

    void Write(uint8_t value);
    void Write(bool value) { Write(static_cast<uint8_t>(value ? 1 : 0)); }
    void Write(int32_t value) { WriteLittle(static_cast<uint32_t>(value), 4); }
    void Write(uint32_t value) { WriteLittle(value, 4); }
    void Write(int64_t value) { WriteLittle(static_cast<uint64_t>(value), 8); }
    void Write(float value)
    {
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        WriteLittle(bits, 4);
    }
    // Null raises ArgumentNullException.
    void Write(String* value);
    void Write7BitEncodedInt(int32_t value);
    Stream* get_BaseStream() { return m_stream; }

    static void DefineClass(ro2ded::ClassBuilder<BinaryWriter>& c);

private:
    void WriteLittle(uint64_t value, int count);
    void WriteBytes(const uint8_t* bytes, int32_t count);
};
} // namespace System::IO
