/*
 * Hashes a buffer in stages: 16-byte stripes through four separate accumulators, then remaining
 * 4-byte words, then single bytes, then a final mix. Words are read as little-endian, so the
 * result does not depend on the machine's byte order.
 */
#include "Runtime/core/hash/xxHash32.h"

#include <cstring>

namespace
{
constexpr UInt32 kPrime1 = 0x9E3779B1u;
constexpr UInt32 kPrime2 = 0x85EBCA77u;
constexpr UInt32 kPrime3 = 0xC2B2AE3Du;
constexpr UInt32 kPrime4 = 0x27D4EB2Fu;
constexpr UInt32 kPrime5 = 0x165667B1u;

inline UInt32 RotateLeft(UInt32 x, int r)
{
    // r must be from 1 to 31, since a shift by 32 is undefined.
    return (x << r) | (x >> (32 - r));
}

// Little-endian load from any address.
inline UInt32 Read32(const UInt8* p)
{
    UInt32 v;
    memcpy(&v, p, sizeof(v));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap32(v);
#endif
    return v;
}

inline UInt32 Round(UInt32 accumulator, UInt32 input)
{
    accumulator += input * kPrime2;
    accumulator = RotateLeft(accumulator, 13);
    return accumulator * kPrime1;
}
} // namespace

UInt32 ComputeXXHash32(const void* data, size_t length, UInt32 seed)
{
    const UInt8* p = static_cast<const UInt8*>(data);
    const UInt8* end = p + length;
    UInt32 h;
    if (length >= 16)
    {
        // The last position where a full stripe still fits. For 35 bytes it is offset 19, so
        // stripes start at 0 and 16 and three bytes remain for the byte loop.
        const UInt8* limit = end - 16;
        UInt32 v1 = seed + kPrime1 + kPrime2;
        UInt32 v2 = seed + kPrime2;
        UInt32 v3 = seed;
        UInt32 v4 = seed - kPrime1;
        do
        {
            v1 = Round(v1, Read32(p));
            v2 = Round(v2, Read32(p + 4));
            v3 = Round(v3, Read32(p + 8));
            v4 = Round(v4, Read32(p + 12));
            p += 16;
        } while (p <= limit);
        h = RotateLeft(v1, 1) + RotateLeft(v2, 7) + RotateLeft(v3, 12) + RotateLeft(v4, 18);
    }
    else
    {
        h = seed + kPrime5;
    }
    // Only the low 32 bits of the length enter the hash.
    h += static_cast<UInt32>(length);
    while (end - p >= 4)
    {
        h += Read32(p) * kPrime3;
        h = RotateLeft(h, 17) * kPrime4;
        p += 4;
    }
    while (p < end)
    {
        h += *p * kPrime5;
        h = RotateLeft(h, 11) * kPrime1;
        ++p;
    }
    // The right shifts carry high bits down, which the multiplications alone cannot do.
    h ^= h >> 15;
    h *= kPrime2;
    h ^= h >> 13;
    h *= kPrime3;
    h ^= h >> 16;
    return h;
}
