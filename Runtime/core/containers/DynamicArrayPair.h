#pragma once

#include "Runtime/core/containers/dynamic_array.h"

// Two dynamic arrays side by side, as the realtime lighting fills them with
// temporary lists. Destruction gives back both buffers, first then second.
template <typename A, typename B> struct DynamicArrayPair
{
    explicit DynamicArrayPair(MemoryLabel label = kMemTempAlloc) : first(label), second(label) {}
    DynamicArrayPair(const DynamicArrayPair&) = delete;
    DynamicArrayPair& operator=(const DynamicArrayPair&) = delete;
    ~DynamicArrayPair()
    {
        first.clear_dealloc();
        second.clear_dealloc();
    }

    dynamic_array<A> first;
    dynamic_array<B> second;
};
