#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/ro2ded/System/Array.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// The graph archive's checksum: the reflected CRC-32 table step without the
// usual inversion before or after, so a chain of updates over pieces equals
// one update over the whole.
struct ArchiveChecksum
{
    static uint32_t Update(const uint8_t* bytes, size_t length, uint32_t reg);
    static uint32_t Compute(const uint8_t* bytes, size_t length);

    // Managed faces; no array counts as empty.
    static uint32_t UpdateArray(System::ArrayOf<uint8_t>* bytes, uint32_t reg);
    static uint32_t ComputeArray(System::ArrayOf<uint8_t>* bytes);

    static void DefineClass(ro2ded::ClassBuilder<ArchiveChecksum>& c);
};
} // namespace Pathfinding
