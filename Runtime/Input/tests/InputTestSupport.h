/*
 * Helpers for writing objects to bytes, reading them back and composing expected bytes by hand.
 * ReadThroughTypeTree serializes a differently laid out struct together with its type tree and
 * lets the target read it by field name, while ByteWriter builds reference data without the
 * transfer code under test.
 */
#pragma once

#include <vector>

#include "Runtime/BaseClasses/tests/BaseClassesTestSupport.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/ScriptedClock.h"

inline std::vector<UInt8> WriteObject(Object& object, SInt32 flags = 0)
{
    return serialize_test::WriteObjectBytes(object, flags);
}

template <class Reader> void ReadObject(Object& object, const std::vector<UInt8>& data)
{
    serialize_test::ReadObjectBytes<Reader>(object, data);
}

// Writes a stand-in of another layout and reads it into the object through
// the type-tree reader.
template <class Stored> void ReadThroughTypeTree(Stored& stored, Object& target)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    // The tree and the bytes must come from the same stored object, because the reader finds its
    // way through the bytes with that tree.
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        writer.TransferRoot(stored);
        // The buffer may be read only after writing is completed, so the writer's scope ends
        // before the reader starts.
        writer.GetWriter().CompleteWriting();
    }
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    target.TransferSafeRead(reader);
}

// Little-endian encoding of test data, independent of the transfer code.
struct ByteWriter
{
    std::vector<UInt8> out;
    void Int(UInt32 value)
    {
        // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<UInt8>(value >> (8 * i)));
    }
    void Float(float value)
    {
        UInt32 bits;
        memcpy(&bits, &value, 4);
        Int(bits);
    }
    void Byte(UInt8 value) { out.push_back(value); }
    void Pad()
    {
        // Alignment counts from the start of the buffer. The text "ab" takes four bytes of length,
        // two characters and two zeros.
        while (out.size() % 4 != 0)
            out.push_back(0);
    }
    void String(const std::string& text)
    {
        Int(static_cast<UInt32>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        Pad();
    }
};
