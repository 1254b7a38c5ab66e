#pragma once

#include <random>
#include <vector>

#include "Runtime/core/Types.h"

// length pseudo-random bytes, the same for the same seed on every run.
inline std::vector<UInt8> RandomBytes(size_t length, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<UInt8> bytes(length);
    for (UInt8& b : bytes)
        b = static_cast<UInt8>(rng());
    return bytes;
}
