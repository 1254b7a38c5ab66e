#pragma once

#include <string>
#include <vector>

#include "Runtime/Misc/tests/SettingsTestSupport.h"

// The resource tests share the settings tests' helpers (object creation,
// plain and swapped reads and writes, the type-tree reader, the byte writer).
namespace resources_test
{
using namespace settings_test;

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

// The type name, field name, byte size and meta flags of a node.
inline std::string Describe(const TypeTreeIterator& node)
{
    return std::string(node.Type()) + " " + node.Name();
}
} // namespace resources_test
