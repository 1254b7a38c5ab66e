#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Pathfinding
{
// The container of a saved graph set: named entries kept in the order their
// names were first added. Stored form, little-endian, nothing else:
//   int32 entry count; per entry: name (7-bit-group varint byte length, UTF-8),
//   int32 data length, data.
struct GraphArchiveEntry
{
    std::string name;
    std::vector<uint8_t> data;
};

class GraphArchive
{
public:
    // A name that exists keeps its place and takes the new data.
    void Add(const std::string& name, std::vector<uint8_t> data);
    const GraphArchiveEntry* Get(const std::string& name) const;
    bool Contains(const std::string& name) const { return Get(name) != nullptr; }
    const std::vector<GraphArchiveEntry>& Entries() const { return m_Entries; }

    std::vector<uint8_t> Save() const;
    // Every count, length and name is checked against the bytes that are
    // left before use: false with the reason in error for anything that does
    // not fit, is negative or is not UTF-8.
    static bool Read(const uint8_t* bytes, size_t size, GraphArchive& archive, std::string& error);

private:
    std::vector<GraphArchiveEntry> m_Entries;
    std::unordered_map<std::string, size_t> m_Index;
};
} // namespace Pathfinding
