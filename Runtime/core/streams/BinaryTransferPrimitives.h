#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/streams/CachedStreamReader.h"
#include "Runtime/core/streams/CachedStreamWriter.h"

// The small read and write steps under the binary transfer backends: plain
// streams are little-endian; the swapped reader reads streams written
// big-endian. Strings are stored as an int32 byte length followed by the bytes
// (no terminator); the caller aligns to 4 afterwards. TString is an engine or
// standard string (size, data, resize with a fill character).

inline UInt32 ReadSwappedUInt32(CachedStreamReader& reader)
{
    UInt32 value;
    reader.ReadValue(value);
    return __builtin_bswap32(value);
}

inline SInt32 ReadSwappedInt32(CachedStreamReader& reader)
{
    return static_cast<SInt32>(ReadSwappedUInt32(reader));
}

// The stored bytes 01 02 .. 08 give 0x0102030405060708.
inline SInt64 ReadSwappedInt64(CachedStreamReader& reader)
{
    UInt64 value;
    reader.ReadValue(value);
    return static_cast<SInt64>(__builtin_bswap64(value));
}

// The length, then each byte.
template <typename TString> void WriteStringBinary(CachedStreamWriter& writer, const TString& text)
{
    const SInt32 length = static_cast<SInt32>(text.size());
    writer.WriteValue(length);
    const char* bytes = text.data();
    for (SInt32 i = 0; i < length; ++i)
        writer.WriteByte(bytes[i]);
}

namespace BinaryTransferDetail
{
// A stored length is trusted only as far as the stream has bytes left: a
// damaged length would otherwise size the string before any byte is read.
inline bool AcceptStringLength(CachedStreamReader& reader, SInt32 length)
{
    return reader.CheckRemaining(static_cast<UInt64>(static_cast<SInt64>(length)));
}
} // namespace BinaryTransferDetail

// Reads the length and then all bytes in one read. A length beyond the bytes
// left reports the corrupted file and leaves the string unchanged (false).
template <typename TString> bool ReadStringBinary(CachedStreamReader& reader, TString& text)
{
    SInt32 length;
    reader.ReadValue(length);
    if (!BinaryTransferDetail::AcceptStringLength(reader, length))
        return false;
    // New bytes are filled with 0x01 before they are read.
    text.resize(static_cast<size_t>(length), static_cast<char>(1));
    if (length != 0)
        reader.Read(&text[0], static_cast<UInt64>(length));
    return true;
}

// The byte-swapped form: a big-endian length, then the bytes one by one.
template <typename TString> bool ReadStringSwapped(CachedStreamReader& reader, TString& text)
{
    const SInt32 length = ReadSwappedInt32(reader);
    if (!BinaryTransferDetail::AcceptStringLength(reader, length))
        return false;
    text.resize(static_cast<size_t>(length), static_cast<char>(1));
    for (SInt32 i = 0; i < length; ++i)
        reader.ReadByte(text[i]);
    return true;
}
