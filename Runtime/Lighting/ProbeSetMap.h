#pragma once

#include <algorithm>

#include "Runtime/Lighting/LightProbes.h"

// A light probe asset's probe sets sorted by hash (LightProbes::BuildProbeSetMap),
// kept by the caller for repeated lookups of where a set's probes start.
struct ProbeSetMap
{
    struct Entry
    {
        Hash128 key;
        ProbeSetIndex index;
    };
    dynamic_array<Entry> entries{kMemGI};

    // The offset of the set with this hash, or -1.
    SInt32 FindOffset(const Hash128& hash) const
    {
        const Entry* end = entries.data() + entries.size();
        const Entry* found =
            std::lower_bound(entries.data(), end, hash, [](const Entry& e, const Hash128& h) { return e.key < h; });
        if (found == end || hash < found->key)
            return -1;
        return found->index.m_Offset;
    }
};
