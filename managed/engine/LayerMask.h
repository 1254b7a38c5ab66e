#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"

// A set of the 32 layers as scripts keep it in their fields: serialized and
// turned to and from JSON as one bit field. The layer-name lookups come with
// the tag manager's scripting calls.
namespace DazazEngine
{
struct LayerMask
{
    int32_t m_Mask = 0;
    static void DefineClass(ro2ded::ClassBuilder<LayerMask>& c);
};
static_assert(sizeof(LayerMask) == 4, "a layer mask is a 4-byte value");
} // namespace DazazEngine
