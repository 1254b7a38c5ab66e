#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/core/object/Object.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "tests/support/LogCapture.h"

namespace serialize_test
{
inline const char* const kCorrupted =
    "The file 'MemoryStream' is corrupted! Remove it and launch dazaz again!\n[Position out of bounds!]";

inline size_t CountCorrupted(const LogCapture& log)
{
    return static_cast<size_t>(std::count_if(log.messages.begin(), log.messages.end(),
                                             [](const LogCapture::Message& m) { return m.text == kCorrupted; }));
}

inline dynamic_array<UInt8> Bytes(const std::vector<UInt8>& bytes)
{
    dynamic_array<UInt8> out(kMemTempAlloc);
    out.assign(bytes.begin(), bytes.end());
    return out;
}

template <class T> dynamic_array<UInt8> WriteBinary(T& data, SInt32 flags = 0)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(data);
    EXPECT_TRUE(transfer.GetWriter().CompleteWriting());
    return bytes;
}

// Reads data with TReader over the bytes; returns the end position.
template <class TReader, class T> UInt64 ReadBinary(const dynamic_array<UInt8>& bytes, T& data, SInt32 flags = 0)
{
    MemoryCacheReader cache(bytes);
    TReader transfer(flags);
    transfer.GetReader().Init(cache, 0, bytes.size());
    transfer.TransferRoot(data);
    return transfer.GetReader().End();
}

// An engine object's binary form, written through its own write slot.
inline std::vector<UInt8> WriteObjectBytes(Object& object, SInt32 flags = 0)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(flags);
    transfer.GetWriter().Init(cache);
    object.TransferWrite(transfer);
    transfer.GetWriter().CompleteWriting();
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Reads an engine object with the plain or the byte-swapping reader through
// its own read slot; false when the reader flagged the data.
template <class TReader> bool ReadObjectBytes(Object& object, const std::vector<UInt8>& data)
{
    const dynamic_array<UInt8> bytes = Bytes(data);
    MemoryCacheReader cache(bytes);
    TReader transfer;
    transfer.GetReader().Init(cache, 0, bytes.size());
    if constexpr (std::is_same_v<TReader, SwappedBinaryReadTransfer>)
        object.TransferReadSwapped(transfer);
    else
        object.TransferRead(transfer);
    return !transfer.GetReader().HasError();
}

// Reads an engine object through the type-tree reader from data laid out
// as tree describes (an older stored version, say); false when the reader
// flagged the data.
inline bool ReadObjectWithTypeTree(Object& object, const TypeTree& tree, const std::vector<UInt8>& data,
                                   SInt32 flags = 0)
{
    const dynamic_array<UInt8> bytes = Bytes(data);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, flags, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, bytes.size());
    object.TransferSafeRead(transfer);
    transfer.GetReader().End();
    return !transfer.GetReader().HasError();
}

// A test-side big-endian encoder, independent of the transfers.
class BigEndianBytes
{
public:
    template <class T> BigEndianBytes& Put(T value)
    {
        UInt8 raw[sizeof(T)];
        memcpy(raw, &value, sizeof(T));
        for (size_t i = sizeof(T); i > 0; --i)
            bytes.push_back(raw[i - 1]);
        return *this;
    }
    BigEndianBytes& Counted(const std::string& text) { return Text(text); }
    BigEndianBytes& Text(const std::string& text)
    {
        Put(static_cast<SInt32>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Align();
    }
    BigEndianBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    std::vector<UInt8> bytes;
};

// Little-endian counterpart for hand-made layouts.
class LittleEndianBytes
{
public:
    template <class T> LittleEndianBytes& Put(T value)
    {
        const UInt8* raw = reinterpret_cast<const UInt8*>(&value);
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
        return *this;
    }
    LittleEndianBytes& Text(const std::string& text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
        return *this;
    }
    // A stored string: int32 byte count, the bytes, padding to 4.
    LittleEndianBytes& Counted(const std::string& text)
    {
        Put(static_cast<SInt32>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
        return Align();
    }
    LittleEndianBytes& Align()
    {
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        return *this;
    }
    std::vector<UInt8> bytes;
};
} // namespace serialize_test
