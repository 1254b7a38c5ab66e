#pragma once

#include <rapidjson/allocators.h>

#include <cstddef>

// The RapidJSON allocator of the engine's JSON documents: blocks come from
// the engine's "TempAlloc" label (alignment 16); values are carved from
// pooled chunks of those blocks and released with their document.
class JsonTempAllocator
{
public:
    static const bool kNeedFree = true;
    void* Malloc(size_t size);
    void* Realloc(void* original, size_t originalSize, size_t newSize);
    static void Free(void* pointer);
};

typedef rapidjson::MemoryPoolAllocator<JsonTempAllocator> JsonPoolAllocator;
