#pragma once
// Scans over index runs, written as plain reductions without early exits so
// the compiler vectorises them: a 10,000-vertex mesh has 30,000 indices, and
// every index change scans them for the range and again for the bounds.
#include <algorithm>
#include <cstdint>

namespace mesh_index_scan
{
struct IndexRange
{
    std::uint32_t lowest;
    std::uint32_t highest;
};

// The lowest and highest of count indices; count must be above 0. The
// indices are biased into signed words, for which every x86-64 processor has
// a vector minimum and maximum.
inline IndexRange ScanIndexRange(const std::uint16_t* indices, std::uint32_t count)
{
    std::int16_t lowest = 0x7FFF, highest = -0x8000;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::int16_t biased = std::int16_t(indices[i] ^ 0x8000u);
        lowest = std::min(lowest, biased);
        highest = std::max(highest, biased);
    }
    return {std::uint32_t(std::uint16_t(lowest) ^ 0x8000u), std::uint32_t(std::uint16_t(highest) ^ 0x8000u)};
}

// Writes count 32-bit indices as 16-bit ones and returns the range of what
// was written (count above 0), in one pass.
inline IndexRange NarrowIndices(const std::uint32_t* in, std::uint32_t count, std::uint16_t* out)
{
    std::int16_t lowest = 0x7FFF, highest = -0x8000;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        const std::uint16_t index = std::uint16_t(in[i]);
        out[i] = index;
        const std::int16_t biased = std::int16_t(index ^ 0x8000u);
        lowest = std::min(lowest, biased);
        highest = std::max(highest, biased);
    }
    return {std::uint32_t(std::uint16_t(lowest) ^ 0x8000u), std::uint32_t(std::uint16_t(highest) ^ 0x8000u)};
}

// Whether any of count indices of 16 or 32 bits is limit or more.
inline bool AnyIndexAtOrAbove(const void* indices, std::uint32_t count, bool sixteenBit, std::uint32_t limit)
{
    if (sixteenBit)
        return count != 0 && ScanIndexRange(static_cast<const std::uint16_t*>(indices), count).highest >= limit;
    const std::uint32_t* in = static_cast<const std::uint32_t*>(indices);
    std::uint32_t above = 0;
    for (std::uint32_t i = 0; i < count; ++i)
        above |= in[i] >= limit ? 1u : 0u;
    return above != 0;
}
} // namespace mesh_index_scan
