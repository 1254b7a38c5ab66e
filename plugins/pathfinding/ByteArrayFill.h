#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Fills a byte array with one value: 32 bytes one by one, then block copies
// that double the filled prefix.
struct ByteArrayFill
{
    static void Fill(System::ArrayOf<uint8_t>* bytes, uint8_t value);

    static void DefineClass(ro2ded::ClassBuilder<ByteArrayFill>& c);
};
} // namespace Pathfinding
