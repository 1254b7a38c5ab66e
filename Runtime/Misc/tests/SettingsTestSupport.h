#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/tests/BaseClassesTestSupport.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"

namespace settings_test
{
template <typename T> T* Create()
{
    return CreateObject<T>();
}

// Deletes the object when the holder goes.
template <typename T> using Created = ScopedObject<T>;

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

// Reads with the plain or the byte-swapping reader; false when the reader
// flagged the data.
template <class Reader> bool ReadObject(Object& object, const std::vector<UInt8>& data)
{
    return serialize_test::ReadObjectBytes<Reader>(object, data);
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

// Writes a stand-in of another layout and reads it into target through the
// type-tree reader, under the given root type name.
template <class Stored, class Target> void ReadThroughTypeTree(Stored& stored, Target& target)
{
    TypeTree tree;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    if constexpr (std::is_base_of_v<Object, Stored>)
    {
        GenerateTypeTree(static_cast<Object&>(stored), tree, 0);
        const std::vector<UInt8> written = WriteObject(stored);
        bytes.assign(written.begin(), written.end());
    }
    else
    {
        {
            TypeTreeBuildTransfer builder(tree, 0);
            builder.TransferRoot(stored);
        }
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        writer.TransferRoot(stored);
        writer.GetWriter().CompleteWriting();
    }
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    if constexpr (std::is_base_of_v<Object, Target>)
        static_cast<Object&>(target).TransferSafeRead(reader);
    else
        reader.TransferRoot(target);
}

// Encoding of expected data, independent of the transfer code, in either
// byte order.
struct ByteWriter
{
    explicit ByteWriter(bool big = false) : bigEndian(big) {}

    std::vector<UInt8> out;
    bool bigEndian;

    void Int(UInt32 value)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<UInt8>(value >> (8 * (bigEndian ? 3 - i : i))));
    }
    void Long(UInt64 value)
    {
        for (int i = 0; i < 8; ++i)
            out.push_back(static_cast<UInt8>(value >> (8 * (bigEndian ? 7 - i : i))));
    }
    void Float(float value)
    {
        UInt32 bits;
        memcpy(&bits, &value, 4);
        Int(bits);
    }
    void Byte(UInt8 value) { out.push_back(value); }
    void Bool(bool value) { out.push_back(value ? 1 : 0); }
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
    // A reference as the plain writer stores it without a file: the id as
    // the file ID, path ID 0.
    void Reference(SInt32 id)
    {
        Int(static_cast<UInt32>(id));
        Long(0);
    }
};

// Counts the children of a type-tree node.
inline int CountChildren(const TypeTreeIterator& node)
{
    int count = 0;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
        ++count;
    return count;
}

inline TypeTreeIterator FindChild(const TypeTreeIterator& node, const char* name)
{
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        if (strcmp(child.Name(), name) == 0)
            return child;
    }
    return TypeTreeIterator();
}

// A fresh registry with the default converters.
inline void SetUpSettingsRegistry()
{
    SetUpBaseClassesRegistry();
    RegisterDefaultConverters();
}
} // namespace settings_test
