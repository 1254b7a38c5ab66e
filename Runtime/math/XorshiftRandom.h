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
    // One step: the next 32-bit output.
    UInt32 Get()
    {
        const UInt32 t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }
    // One step as a float in [0, 1]: the low 23 bits times 1 / 8388607.
    float GetFloat()
    {
        constexpr float kScale = 1.0f / 8388607.0f;
        return float(Get() & 0x7FFFFFu) * kScale;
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
    // One step of every lane: four 32-bit words.
    void Get4(UInt32 out[4])
    {
        for (int k = 0; k < 4; ++k)
        {
            const UInt32 t = x[k] ^ (x[k] << 11);
            x[k] = y[k];
            y[k] = z[k];
            z[k] = w[k];
            w[k] = w[k] ^ (w[k] >> 19) ^ t ^ (t >> 8);
            out[k] = w[k];
        }
    }
    // One step of every lane as floats in [0, 1].
    void GetFloat4(float out[4])
    {
        UInt32 words[4];
        Get4(words);
        constexpr float kScale = 1.0f / 8388607.0f;
        for (int k = 0; k < 4; ++k)
            out[k] = float(words[k] & 0x7FFFFFu) * kScale;
    }
};

// Other subsystems spell the generators with a capital S.
using XorShiftRandom = XorshiftRandom;
using XorShiftRandom4 = XorshiftRandom4;

// The one generator behind the scripting random API, seeded from the calendar
// time at start-up.
XorshiftRandom& GetScriptingRandom();
