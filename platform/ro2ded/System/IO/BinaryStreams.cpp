/*
 * Reads and writes little-endian numbers and length-prefixed UTF-8 texts over a Stream. All
 * reading ends in ReadExactly and all writing in WriteBytes; both go straight to a MemoryStream's
 * bytes and stage the data in a managed array for other streams. Numbers are built and split by
 * shifts, so the host's byte order plays no part. Neither class keeps data between calls, so
 * reader and writer hold no state but the stream itself.
 */
#include "platform/ro2ded/System/IO/BinaryStreams.h"

#include <cstring>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace System::IO
{
BinaryReader::BinaryReader(Stream* input) : m_stream(input)
{
    if (input == nullptr)
        ro2ded::RaiseArgumentNullException("input");
}

void BinaryReader::ReadExactly(uint8_t* out, int32_t count)
{
    if (auto* memory = ro2ded::As<MemoryStream>(m_stream))
    {
        if (memory->m_length - memory->m_position < count)
        {
            // A short MemoryStream is left at its end, and nothing has been copied to the output.
            memory->m_position = memory->m_length;
            RaiseEndOfStreamException();
        }
        memcpy(out, memory->Data() + memory->m_position, static_cast<size_t>(count));
        memory->m_position += count;
        return;
    }
    auto* chunk = ArrayOf<uint8_t>::New(count);
    int32_t got = 0;
    // Read may deliver fewer bytes than asked, so the loop continues until count is reached or a
    // result of 0 marks the end.
    for (int32_t n; got < count && (n = m_stream->Read(chunk, got, count - got)) > 0;)
        got += n;
    if (got < count)
        RaiseEndOfStreamException();
    memcpy(out, chunk->Data(), static_cast<size_t>(count));
}

uint8_t BinaryReader::ReadByte()
{
    uint8_t b;
    ReadExactly(&b, 1);
    return b;
}

uint64_t BinaryReader::ReadLittle(int count)
{
    uint8_t bytes[8];
    ReadExactly(bytes, count);
    uint64_t value = 0;
    // Starts at the last byte, the most significant: 2C 01 00 00 gives 0, 0, 1, then (1 << 8) |
    // 0x2C = 300.
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return value;
}

int32_t BinaryReader::Read7BitEncodedInt()
{
    uint32_t value = 0;
    // Shifts 0, 7, 14, 21 and 28 allow five bytes. AC 02 decodes as 0x2C | (2 << 7) = 300; a fifth
    // byte that still has its top bit set ends the loop and raises.
    for (int shift = 0; shift < 35; shift += 7)
    {
        uint8_t b = ReadByte();
        value |= static_cast<uint32_t>(b & 0x7F) << shift;
        if ((b & 0x80) == 0)
            return static_cast<int32_t>(value);
    }
    ro2ded::RaiseFormatException("Too many bytes in what should have been a 7 bit encoded Int32.");
}

String* BinaryReader::ReadString()
{
    int32_t count = Read7BitEncodedInt();
    // The fifth byte can set bit 31, so a malformed prefix can decode to a negative count.
    if (count < 0)
        RaiseIOException(("Invalid string length " + std::to_string(count)).c_str());
    if (count == 0)
        return String::Empty();
    if (count > m_stream->get_Length() - m_stream->get_Position())
    {
        // Moves to the end, where a short read of a MemoryStream also leaves the position.
        m_stream->set_Position(m_stream->get_Length());
        RaiseEndOfStreamException();
    }
    auto* bytes = ArrayOf<uint8_t>::New(count);
    ReadExactly(bytes->Data(), count);
    return Text::Utf8::DecodeStrict(bytes->Data(), static_cast<size_t>(count));
}

void BinaryReader::DefineClass(ro2ded::ClassBuilder<BinaryReader>& c)
{
    c.Name("mscorlib.dll", "System.IO", "BinaryReader")
        .Constructor<Stream*>()
        .Method("ReadByte", &BinaryReader::ReadByte)
        .Method("ReadBoolean", &BinaryReader::ReadBoolean)
        .Method("ReadInt32", &BinaryReader::ReadInt32)
        .Method("ReadUInt32", &BinaryReader::ReadUInt32)
        .Method("ReadInt64", &BinaryReader::ReadInt64)
        .Method("ReadSingle", &BinaryReader::ReadSingle)
        .Method("ReadString", &BinaryReader::ReadString)
        .Method("get_BaseStream", &BinaryReader::get_BaseStream);
}

BinaryWriter::BinaryWriter(Stream* output) : m_stream(output)
{
    if (output == nullptr)
        ro2ded::RaiseArgumentNullException("output");
}

void BinaryWriter::WriteBytes(const uint8_t* bytes, int32_t count)
{
    if (auto* memory = ro2ded::As<MemoryStream>(m_stream))
        return memory->WriteRaw(bytes, count);
    auto* chunk = ArrayOf<uint8_t>::New(count);
    memcpy(chunk->Data(), bytes, static_cast<size_t>(count));
    m_stream->Write(chunk, 0, count);
}

void BinaryWriter::Write(uint8_t value)
{
    WriteBytes(&value, 1);
}

void BinaryWriter::WriteLittle(uint64_t value, int count)
{
    uint8_t bytes[8];
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    WriteBytes(bytes, count);
}

void BinaryWriter::Write7BitEncodedInt(int32_t value)
{
    uint32_t v = static_cast<uint32_t>(value);
    // Unsigned, so the shift brings in zeros and a negative value ends after five bytes. 300 is
    // written as AC, then 02.
    while (v >= 0x80)
    {
        Write(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    Write(static_cast<uint8_t>(v));
}

void BinaryWriter::Write(String* value)
{
    if (value == nullptr)
        ro2ded::RaiseArgumentNullException("value");
    std::string utf8 = Text::Utf8::Encode(value);
    // The prefix counts UTF-8 bytes, not characters, so the text must be encoded first. An empty
    // text is the single byte 0, which ReadString turns back into the empty string.
    Write7BitEncodedInt(static_cast<int32_t>(utf8.size()));
    WriteBytes(reinterpret_cast<const uint8_t*>(utf8.data()), static_cast<int32_t>(utf8.size()));
}

void BinaryWriter::DefineClass(ro2ded::ClassBuilder<BinaryWriter>& c)
{
    c.Name("mscorlib.dll", "System.IO", "BinaryWriter")
        .Constructor<Stream*>()
        .Method("Write", static_cast<void (BinaryWriter::*)(int32_t)>(&BinaryWriter::Write))
        .Method("Write", static_cast<void (BinaryWriter::*)(String*)>(&BinaryWriter::Write))
        .Method("Write", static_cast<void (BinaryWriter::*)(float)>(&BinaryWriter::Write))
        .Method("get_BaseStream", &BinaryWriter::get_BaseStream);
}
} // namespace System::IO
