/*
 * Implements an abstract byte stream dispatched through virtual slots, a memory-backed stream, and
 * the I/O exceptions with their raise helpers. Callers enter through the base wrappers, which go
 * through a slot to the override registered in DefineClass; single-byte calls take the same route
 * with a one-element array. The memory stream keeps storage, length and position apart: 0 <=
 * length <= capacity holds, while the position may lie past the length. Writes and length changes
 * first secure capacity, which may replace the storage array, and only then touch bytes. Closing
 * sets a flag that the reading and changing operations test.
 */
#include "platform/ro2ded/System/IO/Stream.h"

#include <algorithm>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace System::IO
{
namespace stream_detail
{
// Rejects a bad slice before a pointer is formed from it. Offset plus count is never computed, so
// it cannot overflow: with length 10, offset 8 and count 3, 10 - 8 = 2 is less than 3 and raises.
// Offset 10 with count 0 passes as an empty slice.
void CheckRange(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    if (buffer == nullptr)
        ro2ded::RaiseArgumentNullException("buffer");
    if (offset < 0 || count < 0)
        ro2ded::RaiseArgumentOutOfRangeException(offset < 0 ? "offset" : "count", "Non-negative number required.");
    if (static_cast<int64_t>(buffer->get_Length()) - offset < count)
        ro2ded::RaiseArgumentException("Offset and length were out of bounds for the array.");
}
} // namespace stream_detail

// Goes through ReadSlot, so a subclass needs no version of its own. The byte is widened unsigned:
// 0xFF comes back as 255 and cannot be confused with the -1 for the end. Each call allocates an
// array, so bulk reads are better served by Read.
int32_t Stream::ReadByte()
{
    ArrayOf<uint8_t>* one = ArrayOf<uint8_t>::New(1);
    return Read(one, 0, 1) == 1 ? one->Data()[0] : -1;
}

void Stream::WriteByte(uint8_t value)
{
    ArrayOf<uint8_t>* one = ArrayOf<uint8_t>::New(1);
    one->Data()[0] = value;
    Write(one, 0, 1);
}

void Stream::DefineClass(ro2ded::ClassBuilder<Stream>& c)
{
    c.Name("mscorlib.dll", "System.IO", "Stream")
        .Abstract()
        .AbstractMethod("Read", ReadSlot)
        .AbstractMethod("Write", WriteSlot)
        .AbstractMethod("get_Length", get_LengthSlot)
        .AbstractMethod("get_Position", get_PositionSlot)
        .AbstractMethod("set_Position", set_PositionSlot)
        .AbstractMethod("SetLength", SetLengthSlot)
        .Virtual("Flush", FlushSlot, &Stream::FlushImpl)
        .Virtual("Close", CloseSlot, &Stream::CloseImpl)
        .Virtual("get_CanSeek", get_CanSeekSlot, &Stream::get_CanSeekImpl)
        .Method("ReadByte", &Stream::ReadByte)
        .Method("WriteByte", &Stream::WriteByte)
        .Method("Dispose", &Stream::Dispose);
}

// The array is shared, not copied: writes show up in the caller's array. The position starts at 0,
// so writing overwrites existing data, and since capacity equals length a write past the end
// raises NotSupportedException.
MemoryStream::MemoryStream(ArrayOf<uint8_t>* buffer, bool writable)
{
    if (buffer == nullptr)
        ro2ded::RaiseArgumentNullException("buffer");
    m_buffer = buffer;
    m_length = buffer->get_Length();
    m_expandable = false;
    m_exposable = false;
    m_writable = writable;
}

// GetBuffer, ToArray and the length and position getters do not call this, so the data can still
// be fetched after Close, which leaves m_buffer in place.
void MemoryStream::CheckOpen()
{
    if (m_closed)
        ro2ded::Raise(ro2ded::New<ObjectDisposedException>(String::New("Cannot access a closed Stream.")));
}

int32_t MemoryStream::ReadImpl(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    stream_detail::CheckRange(buffer, offset, count);
    CheckOpen();
    // The position may be beyond the length, so this test must precede the subtraction below. It
    // also covers a stream with no storage yet, where m_buffer is null and m_length is 0.
    if (m_position >= m_length)
        return 0;
    // A short read is normal: with length 10, position 7 and count 8, n is 3 and the position ends
    // at 10.
    int32_t n = static_cast<int32_t>(std::min<int64_t>(count, m_length - m_position));
    if (n > 0)
        memmove(buffer->Data() + offset, m_buffer->Data() + m_position, static_cast<size_t>(n));
    m_position += n;
    return n;
}

// Makes room for needed bytes in total, not extra bytes. It raises before any data, length or
// position has changed, so a refused write leaves the stream as it was.
void MemoryStream::EnsureCapacity(int64_t needed)
{
    if (needed > 0x7FFFFFC7)
        RaiseIOException("Stream was too long.");
    if (needed <= get_Capacity())
        return;
    if (!m_expandable)
        ro2ded::RaiseNotSupportedException("Memory stream is not expandable.");
    // Growth at least doubles, which keeps many small appends cheap. A first write of 10 bytes
    // gets 256; needing 300 with capacity 256 gets 512. The doubling is done in 64 bits so it
    // cannot wrap, and the cap below cannot fall under needed, which was checked above.
    int64_t capacity = std::max<int64_t>({needed, 256, static_cast<int64_t>(get_Capacity()) * 2});
    set_Capacity(static_cast<int32_t>(std::min<int64_t>(capacity, 0x7FFFFFC7)));
}

void MemoryStream::WriteImpl(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
{
    stream_detail::CheckRange(buffer, offset, count);
    WriteRaw(buffer->Data() + offset, count);
}

// Shared by the managed Write and native callers; the caller vouches for bytes and count, as there
// is no array to check against. The open and writable tests come before the count test, so even an
// empty write raises on a closed or read-only stream.
void MemoryStream::WriteRaw(const uint8_t* bytes, int32_t count)
{
    CheckOpen();
    if (!m_writable)
        ro2ded::RaiseNotSupportedException("Stream does not support writing.");
    if (count <= 0)
        return;
    int64_t end = m_position + count;
    // This may swap m_buffer for a larger array, so the data pointer has to be fetched after it.
    // The gap fill matters because storage can still hold old bytes from before a SetLength cut:
    // length 4, position 6 and 3 new bytes zero bytes 4 and 5 and end at length 9.
    EnsureCapacity(end);
    // A gap left by a position past the end reads as zeros.
    if (m_position > m_length)
        memset(m_buffer->Data() + m_length, 0, static_cast<size_t>(m_position - m_length));
    memmove(m_buffer->Data() + m_position, bytes, static_cast<size_t>(count));
    m_position = end;
    // Overwriting in the middle moves the position but keeps the length.
    if (end > m_length)
        m_length = static_cast<int32_t>(end);
}

// A position past the end is accepted and allocates nothing: reads there return 0, and the next
// non-empty write fills the gap.
void MemoryStream::set_PositionImpl(int64_t value)
{
    CheckOpen();
    if (value < 0 || value > 0x7FFFFFFF)
        ro2ded::RaiseArgumentOutOfRangeException("value", "The position must be non-negative and fit in 31 bits.");
    m_position = value;
}

void MemoryStream::SetLengthImpl(int64_t value)
{
    CheckOpen();
    if (value < 0 || value > 0x7FFFFFC7)
        ro2ded::RaiseArgumentOutOfRangeException("value", "Stream length must be non-negative and fit in 31 bits.");
    if (!m_writable)
        ro2ded::RaiseNotSupportedException("Stream does not support writing.");
    // Must come before the fill, which writes up to value. Shrinking keeps the storage, so the
    // added range is cleared explicitly when the stream grows again.
    EnsureCapacity(value);
    if (value > m_length)
        memset(m_buffer->Data() + m_length, 0, static_cast<size_t>(value - m_length));
    m_length = static_cast<int32_t>(value);
    // A cut pulls the position back to the new end: position 8 with a new length of 5 becomes 5.
    if (m_position > value)
        m_position = value;
}

void MemoryStream::set_Capacity(int32_t value)
{
    CheckOpen();
    // As m_length is never negative, this turns away negative capacities too.
    if (value < m_length)
        ro2ded::RaiseArgumentOutOfRangeException("value", "Capacity cannot be less than the current size.");
    // Tested before m_expandable, so a fixed stream accepts its own current capacity.
    if (value == get_Capacity())
        return;
    if (!m_expandable)
        ro2ded::RaiseNotSupportedException("Memory stream is not expandable.");
    ArrayOf<uint8_t>* grown = ArrayOf<uint8_t>::New(value);
    if (m_length > 0)
        memcpy(grown->Data(), m_buffer->Data(), static_cast<size_t>(m_length));
    // An array handed out earlier by GetBuffer is no longer the stream's storage from here on.
    m_buffer = grown;
}

// Returns the live array, whose length is the capacity; only the first m_length bytes are data. An
// unused stream gets an empty array, so the result is not null.
ArrayOf<uint8_t>* MemoryStream::GetBuffer()
{
    if (!m_exposable)
        ro2ded::Raise(ro2ded::New<UnauthorizedAccessException>(
            String::New("MemoryStream's internal buffer cannot be accessed.")));
    if (m_buffer == nullptr)
        m_buffer = ArrayOf<uint8_t>::New(0);
    return m_buffer;
}

// Copies exactly m_length bytes from the start, whatever the position is.
ArrayOf<uint8_t>* MemoryStream::ToArray()
{
    ArrayOf<uint8_t>* copy = ArrayOf<uint8_t>::New(m_length);
    if (m_length > 0)
        memcpy(copy->Data(), m_buffer->Data(), static_cast<size_t>(m_length));
    return copy;
}

// FlushSlot and get_CanSeekSlot are not overridden, so the base versions apply: Flush does nothing
// and get_CanSeek is true.
void MemoryStream::DefineClass(ro2ded::ClassBuilder<MemoryStream>& c)
{
    c.Name("mscorlib.dll", "System.IO", "MemoryStream")
        .Parent<Stream>()
        .Constructor<ArrayOf<uint8_t>*>()
        .Override(ReadSlot, &MemoryStream::ReadImpl)
        .Override(WriteSlot, &MemoryStream::WriteImpl)
        .Override(get_LengthSlot, &MemoryStream::get_LengthImpl)
        .Override(get_PositionSlot, &MemoryStream::get_PositionImpl)
        .Override(set_PositionSlot, &MemoryStream::set_PositionImpl)
        .Override(SetLengthSlot, &MemoryStream::SetLengthImpl)
        .Override(CloseSlot, &MemoryStream::CloseImpl)
        .Method("get_Capacity", &MemoryStream::get_Capacity)
        .Method("set_Capacity", &MemoryStream::set_Capacity)
        .Method("GetBuffer", &MemoryStream::GetBuffer)
        .Method("ToArray", &MemoryStream::ToArray);
}

IOException::IOException() : SystemException(String::New("I/O error occurred.")) {}
void IOException::DefineClass(ro2ded::ClassBuilder<IOException>& c)
{
    c.Name("mscorlib.dll", "System.IO", "IOException").Parent<SystemException>().Constructor<String*>();
}

// Defines what the matching macro in the header declares, so a new exception needs an entry in
// both lists. The managed name is the C++ name turned into text, so renaming the struct renames
// the managed class.
#define RO2DED_IO_EXCEPTION_BODY(NAME, TEXT)                                                                           \
    NAME::NAME() : IOException(String::New(TEXT)) {}                                                                   \
    void NAME::DefineClass(ro2ded::ClassBuilder<NAME>& c)                                                              \
    {                                                                                                                  \
        c.Name("mscorlib.dll", "System.IO", #NAME).Parent<IOException>().Constructor<String*>();                       \
    }
RO2DED_IO_EXCEPTION_BODY(EndOfStreamException, "Unable to read beyond the end of the stream.")
RO2DED_IO_EXCEPTION_BODY(FileNotFoundException, "Unable to find the specified file.")
RO2DED_IO_EXCEPTION_BODY(DirectoryNotFoundException, "Could not find a part of the path.")
RO2DED_IO_EXCEPTION_BODY(FileLoadException, "Could not load the file.")
#undef RO2DED_IO_EXCEPTION_BODY

void RaiseIOException(const char* message)
{
    ro2ded::Raise(ro2ded::New<IOException>(String::New(message)));
}

void RaiseEndOfStreamException()
{
    ro2ded::Raise(ro2ded::New<EndOfStreamException>());
}

void RaiseFileNotFoundException(const char* message)
{
    ro2ded::Raise(ro2ded::New<FileNotFoundException>(String::New(message)));
}
} // namespace System::IO

namespace System
{
// Derives from SystemException, not IOException, so what GetBuffer raises does not count as an I/O
// error.
UnauthorizedAccessException::UnauthorizedAccessException()
    : SystemException(String::New("Attempted to perform an unauthorized operation."))
{
}

void UnauthorizedAccessException::DefineClass(ro2ded::ClassBuilder<UnauthorizedAccessException>& c)
{
    c.Name("mscorlib.dll", "System", "UnauthorizedAccessException").Parent<SystemException>().Constructor<String*>();
}
} // namespace System
