#pragma once

#include <bit>

#include "Runtime/core/Types.h"
#include "Runtime/math/XorshiftRandom.h"

// A particle's random number in [0, 1] for one use: the particle's seed and a
// salt that differs per use give the same number every frame, so a particle
// keeps its choice between two values over its life.
inline float ParticleRandom01(UInt32 seed, UInt32 salt)
{
    const UInt32 u = seed + salt;
    const UInt32 v = u ^ (u << 11);
    const UInt32 w = u * 0x6AB51B9Du + 0x714ACB3Fu;
    const UInt32 bits = (w ^ (w >> 19) ^ v ^ (v >> 8)) & 0x7FFFFFu;
    // The float just above 2^-23, 1 / 8388607: the largest draw is exactly 1.
    constexpr float kScale = std::bit_cast<float>(0x34000001u);
    return float(bits) * kScale;
}

// The first count draws of the generator seeded with seed + salt, for modules
// that keep one random number per axis.
inline void ParticleRandomDraws(UInt32 seed, UInt32 salt, float* out, int count)
{
    XorshiftRandom random;
    random.Seed(seed + salt);
    for (int i = 0; i < count; ++i)
        out[i] = random.GetFloat();
}

// Every lane in the state of one generator seeded with seed: the modules'
// stream before the system seeds it per lane.
inline void SeedEveryLaneAlike(XorshiftRandom4& random, UInt32 seed)
{
    XorshiftRandom lane;
    lane.Seed(seed);
    for (int k = 0; k < 4; ++k)
    {
        random.x[k] = lane.x;
        random.y[k] = lane.y;
        random.z[k] = lane.z;
        random.w[k] = lane.w;
    }
}
