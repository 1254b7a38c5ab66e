/*
 * Hashes the four lattice corners around the point through the doubled permutation, takes a
 * gradient value at each, and blends them with a smooth weight per axis.
 */
#include "Runtime/math/PerlinNoise.h"

#include <cmath>

#include "Runtime/math/ImprovedNoisePermutation.h"

namespace
{
// The permutation twice in a row, so index sums up to 511 need no wrapping.
struct DoubledPermutation
{
    int p[512];
    DoubledPermutation()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kImprovedNoisePermutation[i & 255];
    }
};
const DoubledPermutation kDoubled;

float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}
float NoiseLerp(float t, float a, float b)
{
    return a + t * (b - a);
}
// The lattice cell of t >= 0 modulo 256 without an out-of-range conversion
// for huge or non-finite values.
int LatticeIndex(float whole)
{
    const float wrapped = std::fmod(whole, 256.0f);
    // An infinite or non-number input makes fmod return a non-number, which fails both comparisons
    // and lands on cell 0.
    return wrapped >= 0.0f && wrapped < 256.0f ? static_cast<int>(wrapped) : 0;
}
float CornerGradient(int hash, float dx, float dy)
{
    const int h = hash & 15;
    const float a = h < 8 ? dx : dy;
    // Gradients that would use the third axis contribute 0 here, since the point lies at z = 0.
    const float b = h < 4 ? dy : (h == 12 || h == 14 ? dx : 0.0f);
    return ((h & 1) == 0 ? a : -a) + ((h & 2) == 0 ? b : -b);
}
} // namespace

float PerlinNoise2D(float x, float y)
{
    const int* p = kDoubled.p;
    x = std::fabs(x);
    y = std::fabs(y);
    const float wholeX = std::trunc(x);
    const float wholeY = std::trunc(y);
    const float fx = x - wholeX;
    const float fy = y - wholeY;
    const float u = Fade(fx < 1.0f ? fx : 1.0f);
    const float v = Fade(fy < 1.0f ? fy : 1.0f);
    const int i = LatticeIndex(wholeX);
    const int j = LatticeIndex(wholeY);
    // With i and j at most 255, A reaches 510 and A + 1 reaches 511, the last entry of the doubled
    // table; p[i + 1] likewise needs index 256.
    const int A = p[i] + j;
    const int B = p[i + 1] + j;
    const float s00 = CornerGradient(p[p[A]], fx, fy);
    const float s10 = CornerGradient(p[p[B]], fx - 1.0f, fy);
    const float s01 = CornerGradient(p[p[A + 1]], fx, fy - 1.0f);
    const float s11 = CornerGradient(p[p[B + 1]], fx - 1.0f, fy - 1.0f);
    return NoiseLerp(v, NoiseLerp(u, s00, s10), NoiseLerp(u, s01, s11));
}
