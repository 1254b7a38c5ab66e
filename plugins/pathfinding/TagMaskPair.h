#pragma once

#include <cstdint>

#include "platform/ro2ded/System/String.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// Two tag masks, kept for older saved data.
struct TagMaskPair
{
    int32_t first = 0;
    int32_t second = 0;

    TagMaskPair() = default;
    TagMaskPair(int32_t first_, int32_t second_) : first(first_), second(second_) {}

    // Both masks in base 2 (two's complement digits, no leading zeros).
    System::String* ToString() const;

    static void DefineClass(ro2ded::ClassBuilder<TagMaskPair>& c);
};
} // namespace Pathfinding
