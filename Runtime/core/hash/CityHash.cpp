/*
 * Hashes a buffer to 64 bits along one of four roads chosen by length: up to 16 bytes, 17 to 32,
 * 33 to 64, and longer. The short roads read from both ends of the buffer and let the reads
 * overlap, so no byte is missed and no read passes the end. The long road folds in the last 64
 * bytes first, then walks forward from the start in whole chunks. No state is kept between calls.
 */
#include "Runtime/core/hash/CityHash.h"

#include <utility>

#include "Runtime/core/hash/UnalignedFetch.h"

namespace
{
// The published primes.
constexpr UInt64 k0 = 0xc3a5c85c97cb3127ULL;
constexpr UInt64 k1 = 0xb492b66fbe98f273ULL;
constexpr UInt64 k2 = 0x9ae16a3b2f90404fULL;

inline UInt64 Rotate(UInt64 v, int shift)
{
    // A shift of 0 would make the left shift 64 bits wide, which is undefined for a 64-bit value.
    return shift == 0 ? v : ((v >> shift) | (v << (64 - shift)));
}

inline UInt64 ShiftMix(UInt64 v)
{
    return v ^ (v >> 47);
}

inline UInt64 HashLen16(UInt64 u, UInt64 v, UInt64 mul)
{
    UInt64 a = (u ^ v) * mul;
    a ^= (a >> 47);
    UInt64 b = (v ^ a) * mul;
    b ^= (b >> 47);
    b *= mul;
    return b;
}

// The 128-to-64 reduction with (u low, v high).
inline UInt64 HashLen16(UInt64 u, UInt64 v)
{
    return HashLen16(u, v, 0x9ddfea08eb382d69ULL);
}

UInt64 HashLen0to16(const UInt8* s, size_t len)
{
    if (len >= 8)
    {
        // k2 is odd and len * 2 is even, so the multiplier stays odd and multiplying by it loses
        // no information. It also brings the length into the hash.
        const UInt64 mul = k2 + len * 2;
        const UInt64 a = Fetch64(s) + k2;
        // Below 16 bytes the two reads overlap: with len 10 they cover bytes 0 to 7 and 2 to 9.
        const UInt64 b = Fetch64(s + len - 8);
        const UInt64 c = Rotate(b, 37) * mul + a;
        const UInt64 d = (Rotate(a, 25) + b) * mul;
        return HashLen16(c, d, mul);
    }
    if (len >= 4)
    {
        const UInt64 mul = k2 + len * 2;
        const UInt64 a = Fetch32(s);
        return HashLen16(len + (a << 3), Fetch32(s + len - 4), mul);
    }
    if (len > 0)
    {
        const UInt8 a = s[0];
        // The three picks may coincide: len 1 takes s[0] three times, len 2 takes s[0], s[1] and
        // s[1].
        const UInt8 b = s[len >> 1];
        const UInt8 c = s[len - 1];
        const UInt32 y = static_cast<UInt32>(a) + (static_cast<UInt32>(b) << 8);
        const UInt32 z = static_cast<UInt32>(len) + (static_cast<UInt32>(c) << 2);
        return ShiftMix(y * k2 ^ z * k0) * k2;
    }
    // The empty input hashes to a constant, and s is not read.
    return k2;
}

UInt64 HashLen17to32(const UInt8* s, size_t len)
{
    const UInt64 mul = k2 + len * 2;
    const UInt64 a = Fetch64(s) * k1;
    const UInt64 b = Fetch64(s + 8);
    const UInt64 c = Fetch64(s + len - 8) * mul;
    // The first 16 and last 16 bytes cover the whole input; at len 17 the tail reads start at byte
    // 1.
    const UInt64 d = Fetch64(s + len - 16) * k2;
    return HashLen16(Rotate(a + b, 43) + Rotate(c, 30) + d, a + Rotate(b + k2, 18) + c, mul);
}

inline std::pair<UInt64, UInt64> WeakHashLen32WithSeeds(UInt64 w, UInt64 x, UInt64 y, UInt64 z, UInt64 a, UInt64 b)
{
    a += w;
    b = Rotate(b + a + z, 21);
    // c has to be taken here, with w added but x and y not yet, because a goes on changing below.
    const UInt64 c = a;
    a += x;
    a += y;
    b += Rotate(a, 44);
    return {a + z, b + c};
}

inline std::pair<UInt64, UInt64> WeakHashLen32WithSeeds(const UInt8* s, UInt64 a, UInt64 b)
{
    return WeakHashLen32WithSeeds(Fetch64(s), Fetch64(s + 8), Fetch64(s + 16), Fetch64(s + 24), a, b);
}

UInt64 HashLen33to64(const UInt8* s, size_t len)
{
    const UInt64 mul = k2 + len * 2;
    UInt64 a = Fetch64(s) * k2;
    UInt64 b = Fetch64(s + 8);
    const UInt64 c = Fetch64(s + len - 24);
    const UInt64 d = Fetch64(s + len - 32);
    const UInt64 e = Fetch64(s + 16) * k2;
    const UInt64 f = Fetch64(s + 24) * 9;
    const UInt64 g = Fetch64(s + len - 8);
    const UInt64 h = Fetch64(s + len - 16) * mul;
    const UInt64 u = Rotate(a + g, 43) + (Rotate(b, 30) + c) * 9;
    const UInt64 v = ((a + g) ^ d) + f + 1;
    const UInt64 w = __builtin_bswap64((u + v) * mul) + h;
    const UInt64 x = Rotate(e + f, 42) + c;
    const UInt64 y = (__builtin_bswap64((v + w) * mul) + g) * mul;
    const UInt64 z = e + f + c;
    a = __builtin_bswap64((x + z) * mul + y) + b;
    b = ShiftMix((z + a) * mul + d + h) * mul;
    return b + x;
}
} // namespace

UInt64 CityHash64(const void* data, size_t len)
{
    const UInt8* s = static_cast<const UInt8*>(data);
    if (len <= 32)
        return len <= 16 ? HashLen0to16(s, len) : HashLen17to32(s, len);
    if (len <= 64)
        return HashLen33to64(s, len);

    // Longer inputs: hash the end first, then loop over 64-byte chunks keeping
    // 56 bytes of state (v, w, x, y, z).
    UInt64 x = Fetch64(s + len - 40);
    UInt64 y = Fetch64(s + len - 16) + Fetch64(s + len - 56);
    UInt64 z = HashLen16(Fetch64(s + len - 48) + len, Fetch64(s + len - 24));
    std::pair<UInt64, UInt64> v = WeakHashLen32WithSeeds(s + len - 64, len, z);
    std::pair<UInt64, UInt64> w = WeakHashLen32WithSeeds(s + len - 32, y + k1, x);
    x = x * k1 + Fetch64(s);

    // From here len counts loop bytes: 65 and 128 both give 64, one pass, and 129 gives 128, two.
    // What the loop leaves over lies in the last 64 bytes, already read above. The true length
    // must go into z and v before this line overwrites it.
    len = (len - 1) & ~static_cast<size_t>(63);
    do
    {
        x = Rotate(x + y + v.first + Fetch64(s + 8), 37) * k1;
        y = Rotate(y + v.second + Fetch64(s + 48), 42) * k1;
        x ^= w.second;
        y += v.first + Fetch64(s + 40);
        z = Rotate(z + w.first, 33) * k1;
        v = WeakHashLen32WithSeeds(s, v.second * k1, x + w.first);
        w = WeakHashLen32WithSeeds(s + 32, z + w.second, y + Fetch64(s + 16));
        std::swap(z, x);
        s += 64;
        len -= 64;
    } while (len != 0);
    return HashLen16(HashLen16(v.first, w.first) + ShiftMix(y) * k1 + z, HashLen16(v.second, w.second) + x);
}
