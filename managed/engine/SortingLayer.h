#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace DazazEngine
{
// Sorting layers by their unique id; the value orders them.
struct SortingLayer
{
    int32_t m_Id = 0;

    // The layer's order value; 0 for an id that names no layer.
    static int32_t GetLayerValueFromID(int32_t id);

    static void DefineClass(ro2ded::ClassBuilder<SortingLayer>& c);
};
} // namespace DazazEngine
