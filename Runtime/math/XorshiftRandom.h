#pragma once

#include "Runtime/core/Types.h"

// State of the xorshift128 generator behind the engine's pseudo-random numbers.
class XorshiftRandom
{
public:
    UInt32 x, y, z, w;

    // Each word is the previous one times 1812433253 plus 1 (modulo 2^32),
    // starting from x = seed.
    void Seed(UInt32 seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }
};

// Four independent xorshift128 states in structure-of-arrays form, so that
// four lanes step together.
class XorshiftRandom4
{
public:
    UInt32 x[4], y[4], z[4], w[4];

    // Lane k is seeded like XorshiftRandom::Seed with seed + 367 * k.
    void Seed(UInt32 seed)
    {
        for (int k = 0; k < 4; ++k)
        {
            XorshiftRandom lane;
            lane.Seed(seed + 367u * static_cast<UInt32>(k));
            x[k] = lane.x;
            y[k] = lane.y;
            z[k] = lane.z;
            w[k] = lane.w;
        }
    }
};

// Other subsystems spell the generators with a capital S.
using XorShiftRandom = XorshiftRandom;
using XorShiftRandom4 = XorshiftRandom4;

// The one generator behind the scripting random API, seeded from the calendar
// time at start-up.
XorshiftRandom& GetScriptingRandom();
