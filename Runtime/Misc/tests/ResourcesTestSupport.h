#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/tests/BaseClassesTestSupport.h"
#include "Runtime/core/tests/LogCapture.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

namespace resources_test
{
template <typename T> T* Create()
{
    return static_cast<T*>(Object::CreateByType(TypeOf<T>(), kInstanceIDNone, kMemBaseObject));
}

// Writes an object (or structure) with the plain writer.
inline std::vector<UInt8> WriteObject(Object& object, SInt32 flags = 0)
{
    return serialize_test::WriteObjectBytes(object, flags);
}

template <class T> std::vector<UInt8> WriteStructure(T& data)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer;
    writer.GetWriter().Init(sink);
    writer.TransferRoot(data);
    writer.GetWriter().CompleteWriting();
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// Reads with the plain or the byte-swapping reader.
template <class Reader> void ReadObject(Object& object, const std::vector<UInt8>& data)
{
    serialize_test::ReadObjectBytes<Reader>(object, data);
}

template <class Reader, class T> void ReadStructure(T& data, const std::vector<UInt8>& stored)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(stored.begin(), stored.end());
    MemoryCacheReader cache(bytes);
    Reader reader;
    reader.GetReader().Init(cache, 0, bytes.size());
    reader.TransferRoot(data);
}

// Reads little-endian bytes laid out as tree describes through the type-tree
// reader.
inline void ReadWithTree(const TypeTree& tree, const std::vector<UInt8>& data, Object& target)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    target.TransferSafeRead(reader);
}

// Writes a stand-in structure of another layout and reads it into the object
// through the type-tree reader.
template <class Stored> void ReadThroughTypeTree(Stored& stored, Object& target)
{
    TypeTree tree;
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    ReadWithTree(tree, WriteStructure(stored), target);
}

// Little-endian (or big-endian) encoding of test data, independent of the
// transfer code.
struct ByteWriter
{
    std::vector<UInt8> out;
    bool bigEndian = false;

    void Int(UInt32 value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<UInt8>(value >> (8 * (bigEndian ? 3 - i : i))));
    }
    void Int64(UInt64 value)
    {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<UInt8>(value >> (8 * (bigEndian ? 7 - i : i))));
    }
    void Byte(UInt8 value) { out.push_back(value); }
    void Pad()
    {
        while (out.size() % 4 != 0)
            out.push_back(0);
    }
    void String(const std::string& text)
    {
        Int(static_cast<UInt32>(text.size()));
        out.insert(out.end(), text.begin(), text.end());
        Pad();
    }
    // A reference as stored without a file: the instance id as file ID.
    void Reference(SInt32 id)
    {
        Int(static_cast<UInt32>(id));
        Int64(0);
    }
};

// The type name, field name, byte size and meta flags of a node.
inline std::string Describe(const TypeTreeIterator& node)
{
    return std::string(node.Type()) + " " + node.Name();
}
} // namespace resources_test
