#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/hash/Hash128.h"

// Where each probe set's probes start among the scene's light probes.
struct ProbeSetMap
{
    struct Entry
    {
        Hash128 hash;
        SInt32 firstProbe;
    };
    dynamic_array<Entry> entries{kMemDynamicArray};

    // Index of the set's first probe, or -1.
    SInt32 FindOffset(const Hash128& hash) const
    {
        for (const Entry& entry : entries)
            if (entry.hash == hash)
                return entry.firstProbe;
        return -1;
    }
};
