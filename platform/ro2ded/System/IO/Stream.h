#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Object.h"

namespace System::IO
{
enum class SeekOrigin : int32_t
{
    Begin = 0,
    Current = 1,
    End = 2
};

// System.IO.Stream: the byte stream every reader, writer and archive works
// over. Subclasses override the slots; the rest is built on them.
struct Stream : Object
{
    static inline ro2ded::VirtualSlot<int32_t(ArrayOf<uint8_t>*, int32_t, int32_t)> ReadSlot;
    static inline ro2ded::VirtualSlot<void(ArrayOf<uint8_t>*, int32_t, int32_t)> WriteSlot;
    static inline ro2ded::VirtualSlot<int64_t()> get_LengthSlot;
    static inline ro2ded::VirtualSlot<int64_t()> get_PositionSlot;
    static inline ro2ded::VirtualSlot<void(int64_t)> set_PositionSlot;
    static inline ro2ded::VirtualSlot<void(int64_t)> SetLengthSlot;
    static inline ro2ded::VirtualSlot<void()> FlushSlot;
    static inline ro2ded::VirtualSlot<void()> CloseSlot;
    static inline ro2ded::VirtualSlot<bool()> get_CanSeekSlot;

    // Up to count bytes into buffer[offset..]; 0 at the end of the data.
    int32_t Read(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count)
    {
        return ReadSlot(this, buffer, offset, count);
    }
    void Write(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count) { WriteSlot(this, buffer, offset, count); }
    int64_t get_Length() { return get_LengthSlot(this); }
    int64_t get_Position() { return get_PositionSlot(this); }
    void set_Position(int64_t value) { set_PositionSlot(this, value); }
    void SetLength(int64_t value) { SetLengthSlot(this, value); }
    void Flush() { FlushSlot(this); }
    void Close() { CloseSlot(this); }
    void Dispose() { Close(); }
    bool get_CanSeek() { return get_CanSeekSlot(this); }
    // One byte, or -1 at the end of the data.
    int32_t ReadByte();
    void WriteByte(uint8_t value);
    // The rest of this stream into destination, through a buffer of that size.

    void FlushImpl() {}
    void CloseImpl() {}
    bool get_CanSeekImpl() { return true; }

    static void DefineClass(ro2ded::ClassBuilder<Stream>& c);
};

// System.IO.MemoryStream: bytes in a managed array. A stream made over a
// caller's array keeps that array: it cannot grow and does not hand it out.
struct MemoryStream : Stream
{
    ArrayOf<uint8_t>* m_buffer = nullptr;
    int32_t m_length = 0;
    int64_t m_position = 0;
    bool m_expandable = true;
    bool m_exposable = true;
    bool m_writable = true;
    bool m_closed = false;

    MemoryStream() = default;
    // Over the array itself, its whole length as data.
    explicit MemoryStream(ArrayOf<uint8_t>* buffer, bool writable = true);

    int32_t ReadImpl(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    void WriteImpl(ArrayOf<uint8_t>* buffer, int32_t offset, int32_t count);
    int64_t get_LengthImpl() { return m_length; }
    int64_t get_PositionImpl() { return m_position; }
    void set_PositionImpl(int64_t value);
    void SetLengthImpl(int64_t value);
    void CloseImpl() { m_closed = true; }

    int32_t get_Capacity() { return m_buffer != nullptr ? m_buffer->get_Length() : 0; }
    void set_Capacity(int32_t value);
    // The storage itself (UnauthorizedAccessException when not exposable).
    ArrayOf<uint8_t>* GetBuffer();
    ArrayOf<uint8_t>* ToArray();
    // Appends raw bytes (the native side's fast path).
    void WriteRaw(const uint8_t* bytes, int32_t count);
    const uint8_t* Data() const { return m_buffer != nullptr ? m_buffer->Data() : nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<MemoryStream>& c);

private:
    void EnsureCapacity(int64_t needed);
    void CheckOpen();
};

struct IOException : SystemException
{
    IOException();
    explicit IOException(String* message, Exception* innerException = nullptr)
        : SystemException(message, innerException)
    {
    }
    static void DefineClass(ro2ded::ClassBuilder<IOException>& c);
};

#define RO2DED_IO_EXCEPTION(NAME)                                                                                      \
    struct NAME : IOException                                                                                          \
    {                                                                                                                  \
        NAME();                                                                                                        \
        explicit NAME(String* message, Exception* innerException = nullptr) : IOException(message, innerException) {}  \
        static void DefineClass(ro2ded::ClassBuilder<NAME>& c);                                                        \
    };
RO2DED_IO_EXCEPTION(EndOfStreamException)
RO2DED_IO_EXCEPTION(FileNotFoundException)
RO2DED_IO_EXCEPTION(DirectoryNotFoundException)
RO2DED_IO_EXCEPTION(FileLoadException)
#undef RO2DED_IO_EXCEPTION

// Raises the IO exception with a UTF-8 message.
[[noreturn]] void RaiseIOException(const char* message);
[[noreturn]] void RaiseEndOfStreamException();
[[noreturn]] void RaiseFileNotFoundException(const char* message);
} // namespace System::IO

namespace System
{
struct UnauthorizedAccessException : SystemException
{
    UnauthorizedAccessException();
    explicit UnauthorizedAccessException(String* message, Exception* innerException = nullptr)
        : SystemException(message, innerException)
    {
    }
    static void DefineClass(ro2ded::ClassBuilder<UnauthorizedAccessException>& c);
};
} // namespace System
