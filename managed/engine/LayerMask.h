#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"

namespace System
{
struct String;
template <typename T> struct ArrayOf;
} // namespace System

// A set of the 32 layers as scripts keep it in their fields: serialized and
// turned to and from JSON as one bit field; the layer names come from the tag
// manager.
namespace DazazEngine
{
struct LayerMask
{
    int32_t m_Mask = 0;
    static System::String* LayerToName(int32_t layer);
    // -1 when no layer has the name.
    static int32_t NameToLayer(System::String* layerName);
    // The bits of the named layers; names no layer has are skipped.
    static int32_t LayerMaskGetMask(System::ArrayOf<System::String*>* layerNames);
    static int32_t LayerMaskToInt(LayerMask mask) { return mask.m_Mask; }
    static LayerMask LayerMaskFromInt(int32_t value) { return LayerMask{value}; }
    int32_t LayerMaskGetValue() const { return m_Mask; }
    void LayerMaskSetValue(int32_t value) { m_Mask = value; }
    static void DefineClass(ro2ded::ClassBuilder<LayerMask>& c);
};
static_assert(sizeof(LayerMask) == 4, "a layer mask is a 4-byte value");
} // namespace DazazEngine
