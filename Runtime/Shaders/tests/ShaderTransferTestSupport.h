/*
 * Carries a test record through serialization and back by three routes: plain binary, byte-swapped
 * binary and a type tree that describes the stored layout. In each route the record's own Transfer
 * method sets the fields and their order, so both sides follow the same description. The
 * big-endian writer feeds the swapped route, and one more helper runs the reference remapper over
 * a record.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/PPtrRemapTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

namespace shader_transfer_test
{
// Walks a record's Transfer like a writer but emits big-endian bytes, so the
// byte-swapping reader has data that the project's writer cannot make.
class BigEndianRecordWriter
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = true;

    void SetVersion(int) {}
    // No stored version ever matches, so a Transfer that asks takes its path for current data.
    bool IsStoredVersion(int) const { return false; }
    void Align()
    {
        // Pads to a multiple of 4 counted from the start of the buffer: 7 bytes grow to 8, and 8
        // stay 8.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    template <class T> void Transfer(T& data, const char*, UInt32 = 0)
    {
        // The order of the tests matters: a string also has size() and begin(), so it must be
        // caught before the container branch, which adds no padding after its elements.
        if constexpr (std::is_arithmetic_v<T>)
            Put(data);
        else if constexpr (std::is_same_v<T, core::string>)
        {
            // The string "abc" becomes 00 00 00 03 61 62 63 and one zero of padding, 8 bytes in
            // all.
            Put(static_cast<SInt32>(data.size()));
            bytes.insert(bytes.end(), data.begin(), data.end());
            Align();
        }
        else if constexpr (requires {
                               data.size();
                               data.begin();
                           })
        {
            Put(static_cast<SInt32>(data.size()));
            for (auto& element : data)
                Transfer(element, "data");
        }
        else
            data.Transfer(*this);
    }

    std::vector<UInt8> bytes;

private:
    template <class T> void Put(T value)
    {
        UInt8 raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        // Copies from the last byte to the first, which gives big-endian output on a little-endian
        // host.
        for (size_t i = sizeof(T); i > 0; --i)
            bytes.push_back(raw[i - 1]);
    }
};

template <class T> dynamic_array<UInt8> WriteLittleEndian(T& record)
{
    return serialize_test::WriteBinary(record);
}

template <class T> void ReadPlain(const dynamic_array<UInt8>& bytes, T& record)
{
    serialize_test::ReadBinary<BinaryReadTransfer>(bytes, record);
}

template <class T> void ReadSwapped(T& source, T& record)
{
    BigEndianRecordWriter writer;
    source.Transfer(writer);
    serialize_test::ReadBinary<SwappedBinaryReadTransfer>(serialize_test::Bytes(writer.bytes), record);
}

// Builds the type tree of stored (a record of any layout), writes it, and
// reads the bytes into target through the checked reader.
template <class Stored, class Target> void ReadChecked(Stored& stored, Target& target)
{
    // The tree and the bytes must both come from stored; target may have another layout, and the
    // reader matches it against the tree.
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    const dynamic_array<UInt8> bytes = serialize_test::WriteBinary(stored);
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    reader.TransferRoot(target);
}

template <class T> void VisitReferences(T& record)
{
    PPtrRemapTransfer remap(0, true);
    remap.TransferRoot(record);
}
} // namespace shader_transfer_test
