#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
// Array copies of graph building.
struct PathfindingArrays
{
    // A new array of the first n elements (all of them when n exceeds the
    // length).
    template <typename T> static System::ArrayOf<T>* ShrinkCopy(System::ArrayOf<T>* array, int32_t n)
    {
        const int32_t kept = std::min(n, ro2ded::NullCheck(array)->get_Length());
        auto* copy = System::ArrayOf<T>::New(kept);
        std::copy(array->Data(), array->Data() + kept, copy->Data());
        return copy;
    }

    static void DefineClass(ro2ded::ClassBuilder<PathfindingArrays>& c)
    {
        c.Name(kPathfindingAssembly, kPathfindingNamespace, "PathfindingArrays");
    }
};
} // namespace Pathfinding
