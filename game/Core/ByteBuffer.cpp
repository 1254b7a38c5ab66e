/*
 * Moves numbers, text and raw bytes in and out of one in-memory stream, most significant byte
 * first. The buffer, its reader and its writer point to the same stream, so a write leaves the
 * cursor behind the new bytes and the position must be set back before they can be read. Numbers
 * are normally taken straight from the stream's memory, and the reader steps in when that is
 * impossible or the data runs short. Compression swaps the whole contents, whatever the position
 * was. A small converter at the end hands the contents out as a byte array.
 */
#include "game/Core/ByteBuffer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ZlibCodec.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "platform/ro2ded/System/Type.h"

namespace byte_buffer
{
using Bytes = System::ArrayOf<uint8_t>;

// The byte image of a number, its least significant byte first.
template <typename T> uint64_t BitsOf(T value)
{
    // Zeroed first because a float fills only four of the eight bytes.
    uint64_t bits = 0;
    memcpy(&bits, &value, sizeof(T));
    return bits;
}

template <typename T> T FromBits(uint64_t bits)
{
    // The bit pattern is copied, not the numeric value converted: 0x3F800000 becomes 1.0f, where a
    // cast would give 1065353216.0f.
    T value;
    memcpy(&value, &bits, sizeof(T));
    return value;
}

void LogCompressionInput(const char* what)
{
    // Only logs; the caller goes on and must handle the empty input itself.
    GameLog::LogError(System::String::New(std::string(what) + ": no data to transform"));
}
} // namespace byte_buffer

uint8_t BigEndianReader::ReadByte()
{
    int32_t value = stream->ReadByte();
    // The stream reports its end as a negative number, which no byte value from 0 to 255 can be
    // mistaken for.
    if (value < 0)
        System::IO::RaiseEndOfStreamException();
    return static_cast<uint8_t>(value);
}

uint64_t BigEndianReader::ReadNumber(int k)
{
    // k may not exceed 8, since the result is gathered in 64 bits.
    auto* bytes = byte_buffer::Bytes::New(k);
    int32_t got = 0;
    // A stream may return fewer bytes than asked for, so reading goes on until k bytes are there
    // or nothing more comes.
    for (int32_t n; got < k && (n = stream->Read(bytes, got, k - got)) > 0;)
        got += n;
    if (got < k)
        ro2ded::RaiseIndexOutOfRangeException();
    // Each step moves the earlier bytes up by eight bits: 01 02 gives 0x01, then 0x0102, which is
    // 258.
    uint64_t value = 0;
    for (int i = 0; i < k; ++i)
        value = (value << 8) | bytes->Data()[i];
    return value;
}

System::String* BigEndianReader::ReadUtf8(int32_t count)
{
    // A count of zero returns before the stream is touched.
    if (count == 0)
        return System::String::Empty();
    std::vector<uint8_t> bytes;
    // The count may come from the data itself, so it does not decide the allocation: at most 4096
    // bytes are reserved here, and the vector grows only with bytes that really arrive.
    auto* chunk = byte_buffer::Bytes::New(count < 4096 ? count : 4096);
    while (static_cast<int32_t>(bytes.size()) < count)
    {
        int32_t want = count - static_cast<int32_t>(bytes.size());
        int32_t n = stream->Read(chunk, 0, want < chunk->get_Length() ? want : chunk->get_Length());
        // An early end is no error here: the bytes read so far are decoded as they are.
        if (n <= 0)
            break;
        bytes.insert(bytes.end(), chunk->Data(), chunk->Data() + n);
    }
    // Decoded only once everything is collected, because a character of several bytes may be split
    // between two chunks.
    return System::Text::Utf8::DecodeStrict(bytes.data(), bytes.size());
}

void BigEndianReader::DefineClass(ro2ded::ClassBuilder<BigEndianReader>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BigEndianReader")
        .Field("stream", &BigEndianReader::stream, ro2ded::kFieldPrivate)
        .Constructor<System::IO::Stream*>()
        .Method("ReadByte", &BigEndianReader::ReadByte);
}

void BigEndianWriter::WriteBytesReversed(System::ArrayOf<uint8_t>* bytes)
{
    const int32_t n = bytes->get_Length();
    // Reversed in a new array, so the caller's array keeps its order.
    auto* reversed = byte_buffer::Bytes::New(n);
    for (int32_t i = 0; i < n; ++i)
        reversed->Data()[i] = bytes->Data()[n - 1 - i];
    stream->Write(reversed, 0, n);
}

void BigEndianWriter::WriteNumber(uint64_t value, int k)
{
    // The little-endian image, written back to front, whatever the host's
    // own byte order.
    auto* image = byte_buffer::Bytes::New(k);
    // For 258 and k = 2 the image is 02 01, which the reversal sends out as 01 02.
    for (int i = 0; i < k; ++i)
        image->Data()[i] = static_cast<uint8_t>(value >> (8 * i));
    WriteBytesReversed(image);
}

void BigEndianWriter::DefineClass(ro2ded::ClassBuilder<BigEndianWriter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "BigEndianWriter")
        .Field("stream", &BigEndianWriter::stream, ro2ded::kFieldPrivate)
        .Constructor<System::IO::Stream*>()
        .Method("WriteBytesReversed", &BigEndianWriter::WriteBytesReversed);
}

ByteBuffer::ByteBuffer() : ByteBuffer(ro2ded::New<System::IO::MemoryStream>()) {}

// The other constructors all end up here, so stream, reader and writer are set together and refer
// to the same stream.
ByteBuffer::ByteBuffer(System::IO::MemoryStream* shared)
{
    if (shared == nullptr)
        ro2ded::RaiseArgumentException("A byte buffer needs a stream.", "stream");
    stream = shared;
    reader = ro2ded::New<BigEndianReader>(stream);
    writer = ro2ded::New<BigEndianWriter>(stream);
}

ByteBuffer::ByteBuffer(System::ArrayOf<uint8_t>* bytes) : ByteBuffer()
{
    // The delegated constructor has already run, so a null array is refused only after an empty
    // buffer was set up.
    if (bytes == nullptr)
        ro2ded::RaiseNullReferenceException();
    stream->Write(bytes, 0, bytes->get_Length());
    // Writing left the cursor at the end; without this the first read would find no data.
    stream->set_Position(0);
}

// A null holder and a holder of null bytes both reach the array constructor as null and raise its
// NullReferenceException.
ByteBuffer::ByteBuffer(ByteArrayHolder* holder) : ByteBuffer(holder != nullptr ? holder->bytes : nullptr) {}

uint32_t ByteBuffer::get_Length()
{
    return static_cast<uint32_t>(stream->get_Length());
}

int32_t ByteBuffer::get_Position()
{
    return static_cast<int32_t>(stream->get_Position());
}

void ByteBuffer::set_Position(int32_t value)
{
    if (value < 0)
        ro2ded::RaiseArgumentOutOfRangeException("value", "The position cannot be negative.");
    stream->set_Position(value);
}

int64_t ByteBuffer::get_Remaining()
{
    // Becomes negative when the position stands beyond the length, so callers should not take it
    // for a count unchecked.
    return stream->get_Length() - stream->get_Position();
}

int32_t ByteBuffer::get_Capacity()
{
    return stream->get_Capacity();
}

void ByteBuffer::set_Capacity(int32_t value)
{
    stream->set_Capacity(value);
}

void ByteBuffer::ReplaceContents(const uint8_t* bytes, size_t count)
{
    // Emptied first, or shorter new contents would leave the tail of the old ones behind. The
    // bytes passed in must not lie in the stream's own buffer; the callers here pass a ToArray
    // copy or a separate result. Afterwards the cursor stands at the end of the new contents.
    stream->SetLength(0);
    stream->set_Position(0);
    stream->WriteRaw(bytes, static_cast<int32_t>(count));
}

void ByteBuffer::Compress()
{
    // Takes the contents from the first byte, including those the cursor has already passed.
    System::ArrayOf<uint8_t>* bytes = ToArray();
    if (bytes->get_Length() == 0)
    {
        // The input comes back unchanged.
        byte_buffer::LogCompressionInput("Compress");
        ReplaceContents(bytes->Data(), 0);
        return;
    }
    std::vector<uint8_t> packed = ZlibCodec::Compress(bytes->Data(), static_cast<size_t>(bytes->get_Length()), 9);
    ReplaceContents(packed.data(), packed.size());
}

void ByteBuffer::Decompress()
{
    System::ArrayOf<uint8_t>* bytes = ToArray();
    if (bytes->get_Length() == 0)
    {
        byte_buffer::LogCompressionInput("Decompress");
        ReplaceContents(bytes->Data(), 0);
        return;
    }
    ZlibCodec::InflatedBytes plain;
    std::string error;
    // Damaged data fails before the contents are touched.
    if (!ZlibCodec::Decompress(bytes->Data(), static_cast<size_t>(bytes->get_Length()), plain, error, SIZE_MAX))
        System::IO::RaiseIOException(("Decompress: " + error).c_str());
    // Checked before ReplaceContents casts the size to int32_t, where a larger value could turn
    // negative.
    if (plain.size() > 0x7FFFFFC7)
        System::IO::RaiseIOException("Decompress: the data is too large for a byte buffer");
    ReplaceContents(plain.data(), plain.size());
}

System::ArrayOf<uint8_t>* ByteBuffer::GetBuffer()
{
    // Unlike ToArray this is the stream's own array, not a copy: it can be longer than the
    // contents, and changes to it show in the buffer.
    return stream->GetBuffer();
}

System::String* ByteBuffer::ToBase64()
{
    return System::Convert::ToBase64String(ToArray());
}

bool ByteBuffer::ReadBool()
{
    // Any byte other than zero counts as true, while WriteBool writes only 0 or 1.
    return ReadUInt8() != 0;
}

uint8_t ByteBuffer::ReadByte()
{
    return ReadUInt8();
}

void ByteBuffer::ReadBytes(System::ArrayOf<uint8_t>* destination, int32_t index, int32_t count)
{
    if (count < 0)
        ro2ded::RaiseArgumentOutOfRangeException("count", "Non-negative number required.");
    // Tested before the zero count, so a null destination fails even when nothing is asked for.
    if (destination == nullptr)
        ro2ded::RaiseNullReferenceException();
    if (count == 0)
        return;
    // No more than the data holds: the count comes from the caller.
    const int64_t left = stream->get_Length() - stream->get_Position();
    // With 3 bytes left and a count of 10 this gives 3, and a position beyond the end gives 0. The
    // caller is not told about the shortfall and can only see it by comparing positions.
    const int32_t want = static_cast<int32_t>(std::clamp<int64_t>(left, 0, count));
    auto* bytes = byte_buffer::Bytes::New(want);
    // The stream is read in full before anything is copied, so if the destination then proves too
    // short, the cursor has already moved past all the bytes read.
    int32_t got = 0;
    for (int32_t n; got < want && (n = stream->Read(bytes, got, want - got)) > 0;)
        got += n;
    // Copied one by one: a destination too short fails at its end with the
    // bytes before it copied.
    for (int32_t i = 0; i < got; ++i)
        destination->At(index + i) = bytes->Data()[i];
}

const uint8_t* ByteBuffer::InPlace(int32_t count)
{
    // Only over a plain, open memory stream that the reader shares, where
    // reading through the stream would copy the same bytes; anything else
    // (and a read past the end, with its exception) takes the reader.
    System::IO::MemoryStream* own = stream;
    // The class must match exactly, so a derived stream still has its own Read called. Subtracting
    // the position from the length, rather than adding count to it, cannot overflow once the
    // position is known not to be negative.
    if (reader == nullptr || reader->stream != own || own->klass != ro2ded::ClassOf<System::IO::MemoryStream>() ||
        own->m_closed || own->m_position < 0 || own->m_length - own->m_position < count)
        return nullptr;
    // The pointer holds only while the stream keeps this buffer; the callers use it at once,
    // before any write could replace it.
    const uint8_t* at = own->m_buffer->Data() + own->m_position;
    own->m_position += count;
    return at;
}

uint64_t ByteBuffer::ReadNumber(int count)
{
    // Numbers are read per field of every message: no temporary array.
    if (const uint8_t* at = InPlace(count))
    {
        uint64_t value = 0;
        for (int i = 0; i < count; ++i)
            value = (value << 8) | at[i];
        return value;
    }
    // With too few bytes left, the reader consumes the rest and raises IndexOutOfRangeException.
    return reader->ReadNumber(count);
}

double ByteBuffer::ReadDouble()
{
    return byte_buffer::FromBits<double>(ReadNumber(8));
}

float ByteBuffer::ReadFloat()
{
    return byte_buffer::FromBits<float>(ReadNumber(4));
}

int32_t ByteBuffer::ReadInt32()
{
    // Narrowed to 32 unsigned bits first, then read as signed: FF FF FF FE becomes -2.
    return static_cast<int32_t>(static_cast<uint32_t>(ReadNumber(4)));
}

int16_t ByteBuffer::ReadInt16()
{
    return static_cast<int16_t>(static_cast<uint16_t>(ReadNumber(2)));
}

uint8_t ByteBuffer::ReadUInt8()
{
    if (const uint8_t* at = InPlace(1))
        return *at;
    // At the end this raises EndOfStreamException, whereas the wider numbers raise
    // IndexOutOfRangeException.
    return reader->ReadByte();
}

uint32_t ByteBuffer::ReadUInt32()
{
    return static_cast<uint32_t>(ReadNumber(4));
}

uint16_t ByteBuffer::ReadUInt16()
{
    return static_cast<uint16_t>(ReadNumber(2));
}

System::String* ByteBuffer::ReadString()
{
    // The 16-bit count is in bytes, not characters. If fewer bytes follow than it announces, the
    // text is made from those present.
    return reader->ReadUtf8(ReadUInt16());
}

System::String* ByteBuffer::ReadUtf8(uint32_t count)
{
    // Keeps the cast below from producing a negative count.
    if (count >= 0x80000000u)
        ro2ded::RaiseArgumentOutOfRangeException("count", "The count must be below 2^31.");
    return reader->ReadUtf8(static_cast<int32_t>(count));
}

System::ArrayOf<uint8_t>* ByteBuffer::ToArray()
{
    // Copies the whole contents, whatever the position, and leaves the cursor where it is.
    return stream->ToArray();
}

void ByteBuffer::WriteBool(bool value)
{
    stream->WriteByte(value ? 1 : 0);
}

void ByteBuffer::WriteByte(uint8_t value)
{
    stream->WriteByte(value);
}

void ByteBuffer::WriteBytes(System::ArrayOf<uint8_t>* bytes)
{
    if (bytes == nullptr)
        return;
    // A managed exception from the stream is logged and goes no further, so the caller does not
    // learn that the write failed.
    try
    {
        stream->Write(bytes, 0, bytes->get_Length());
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::Log(e.GetException());
    }
}

void ByteBuffer::WriteBase64(System::String* text)
{
    // Decoded whole first: invalid text writes nothing.
    WriteBytes(System::Convert::FromBase64String(text));
}

void ByteBuffer::WriteBytes(System::ArrayOf<uint8_t>* bytes, int32_t offset, int32_t count)
{
    // Tested before the array, so a null array passes as long as nothing is to be written. With a
    // positive count it raises, unlike the overload without a range.
    if (count <= 0)
        return;
    if (bytes == nullptr)
        ro2ded::RaiseNullReferenceException();
    // Goes byte by byte, so a range that runs off the array fails with the bytes before that point
    // already written.
    for (int32_t i = 0; i < count; ++i)
        stream->WriteByte(bytes->At(offset + i));
}

void ByteBuffer::WriteDouble(double value)
{
    writer->WriteNumber(byte_buffer::BitsOf(value), 8);
}

void ByteBuffer::WriteFloat(float value)
{
    // 1.0f has the bits 0x3F800000 and is written as 3F 80 00 00.
    writer->WriteNumber(byte_buffer::BitsOf(value), 4);
}

void ByteBuffer::WriteInt32(int32_t value)
{
    writer->WriteNumber(static_cast<uint32_t>(value), 4);
}

void ByteBuffer::WriteInt16(int16_t value)
{
    writer->WriteNumber(static_cast<uint16_t>(value), 2);
}

void ByteBuffer::WriteUInt32(uint32_t value)
{
    writer->WriteNumber(value, 4);
}

void ByteBuffer::WriteString(System::String* text)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("s");
    std::string utf8 = System::Text::Utf8::Encode(text);
    // Checked before the first write, so a refused text leaves the stream as it was.
    if (utf8.size() > 0xFFFF)
        ro2ded::RaiseArgumentException("The text is longer than 65,535 UTF-8 bytes and cannot be counted in 16 bits.",
                                       "text");
    // The prefix counts encoded bytes: a single é goes out as 00 02 C3 A9.
    writer->WriteNumber(utf8.size(), 2);
    stream->WriteRaw(reinterpret_cast<const uint8_t*>(utf8.data()), static_cast<int32_t>(utf8.size()));
}

void ByteBuffer::WriteUtf8(System::String* text)
{
    if (text == nullptr)
        ro2ded::RaiseArgumentNullException("s");
    // No count is written, so whoever reads it back must know the byte length to pass to ReadUtf8.
    std::string utf8 = System::Text::Utf8::Encode(text);
    stream->WriteRaw(reinterpret_cast<const uint8_t*>(utf8.data()), static_cast<int32_t>(utf8.size()));
}

void ByteBuffer::DefineClass(ro2ded::ClassBuilder<ByteBuffer>& c)
{
    using Bytes = System::ArrayOf<uint8_t>;
    // Both WriteBytes overloads are registered under one name; the casts choose which is meant,
    // since the bare member name would be ambiguous.
    c.Name("Assembly-CSharp.dll", "", "ByteBuffer")
        .Field("stream", &ByteBuffer::stream, ro2ded::kFieldPrivate)
        .Field("reader", &ByteBuffer::reader, ro2ded::kFieldPrivate)
        .Field("writer", &ByteBuffer::writer, ro2ded::kFieldPrivate)
        .Constructor<System::IO::MemoryStream*>()
        .Constructor<Bytes*>()
        .Constructor<ByteArrayHolder*>()
        .Method("get_Length", &ByteBuffer::get_Length)
        .Method("get_Position", &ByteBuffer::get_Position)
        .Method("set_Position", &ByteBuffer::set_Position)
        .Method("get_Stream", &ByteBuffer::get_Stream)
        .Method("get_Remaining", &ByteBuffer::get_Remaining)
        .Method("get_Capacity", &ByteBuffer::get_Capacity)
        .Method("set_Capacity", &ByteBuffer::set_Capacity)
        .Method("Compress", &ByteBuffer::Compress)
        .Method("GetBuffer", &ByteBuffer::GetBuffer)
        .Method("ToBase64", &ByteBuffer::ToBase64)
        .Method("ReadBool", &ByteBuffer::ReadBool)
        .Method("ReadByte", &ByteBuffer::ReadByte)
        .Method("ReadBytes", &ByteBuffer::ReadBytes)
        .Method("ReadDouble", &ByteBuffer::ReadDouble)
        .Method("ReadFloat", &ByteBuffer::ReadFloat)
        .Method("ReadInt32", &ByteBuffer::ReadInt32)
        .Method("ReadInt16", &ByteBuffer::ReadInt16)
        .Method("ReadUInt8", &ByteBuffer::ReadUInt8)
        .Method("ReadUInt32", &ByteBuffer::ReadUInt32)
        .Method("ReadUInt16", &ByteBuffer::ReadUInt16)
        .Method("ReadString", &ByteBuffer::ReadString)
        .Method("ReadUtf8", &ByteBuffer::ReadUtf8)
        .Method("ToArray", &ByteBuffer::ToArray)
        .Method("Decompress", &ByteBuffer::Decompress)
        .Method("WriteBool", &ByteBuffer::WriteBool)
        .Method("WriteByte", &ByteBuffer::WriteByte)
        .Method("WriteBytes", static_cast<void (ByteBuffer::*)(Bytes*)>(&ByteBuffer::WriteBytes))
        .Method("WriteBase64", &ByteBuffer::WriteBase64)
        .Method("WriteBytes", static_cast<void (ByteBuffer::*)(Bytes*, int32_t, int32_t)>(&ByteBuffer::WriteBytes))
        .Method("WriteDouble", &ByteBuffer::WriteDouble)
        .Method("WriteFloat", &ByteBuffer::WriteFloat)
        .Method("WriteInt32", &ByteBuffer::WriteInt32)
        .Method("WriteInt16", &ByteBuffer::WriteInt16)
        .Method("WriteUInt32", &ByteBuffer::WriteUInt32)
        .Method("WriteString", &ByteBuffer::WriteString)
        .Method("WriteUtf8", &ByteBuffer::WriteUtf8);
}

bool ByteBufferConverter::CanConvertTo(System::Type* destinationType)
{
    return System::Type::GetClass(destinationType) == ro2ded::ClassOf<System::ArrayOf<uint8_t>>();
}

System::Object* ByteBufferConverter::ConvertTo(System::Object* value, System::Type* destinationType)
{
    // A null value and an object of another class both give null here, and this is reported before
    // the target type is looked at.
    auto* buffer = ro2ded::As<ByteBuffer>(value);
    if (buffer == nullptr)
        ro2ded::RaiseNullReferenceException();
    if (!CanConvertTo(destinationType))
        ro2ded::RaiseNotSupportedException("ByteBuffer converts only to a byte array.");
    return buffer->ToArray();
}

void ByteBufferConverter::DefineClass(ro2ded::ClassBuilder<ByteBufferConverter>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ByteBufferConverter")
        .Method("CanConvertTo", &ByteBufferConverter::CanConvertTo)
        .Method("ConvertTo", &ByteBufferConverter::ConvertTo);
}
