/*
 * Hashes a buffer to 128 bits, with the two output words also serving as seeds on entry. Hash128
 * sends inputs shorter than kBufferSize to Short, which works on four 64-bit words. Longer ones
 * run through a twelve-word state: Mix takes whole 96-byte blocks, then End adds one padded block
 * and scrambles. Both roads bring the length or the tail's length into the result, so inputs that
 * differ only in trailing zero bytes do not end in the same padding.
 */
#include "Runtime/core/hash/SpookyHash.h"

#include <cstring>

#include "Runtime/core/hash/UnalignedFetch.h"

namespace
{
// Any odd constant that is not too regular; the published value.
constexpr UInt64 kConst = 0xdeadbeefdeadbeefULL;
constexpr size_t kNumVars = 12;
constexpr size_t kBlockSize = kNumVars * 8; // 96

// k must lie between 1 and 63, since 0 would shift right by 64, which is undefined. The callers
// here pass constants from 5 to 63.
inline UInt64 Rot64(UInt64 x, int k)
{
    return (x << k) | (x >> (64 - k));
}

// The words have no initial values, so Hash128 sets all twelve before the first Mix.
struct State
{
    UInt64 h0, h1, h2, h3, h4, h5, h6, h7, h8, h9, h10, h11;
};

// One 96-byte block into the 12-word state.
inline void Mix(const UInt8* data, State& s)
{
    // Twelve rows of five steps follow, one for each input word. Row i adds its word to h[i], then
    // touches h[i+2], h[i+11] and h[i] again, with indices wrapping at 12. Later rows read what
    // earlier rows wrote, so the rows can't be reordered without changing the hash.
    s.h0 += Fetch64(data + 0);
    s.h2 ^= s.h10;
    s.h11 ^= s.h0;
    s.h0 = Rot64(s.h0, 11);
    s.h11 += s.h1;
    s.h1 += Fetch64(data + 8);
    s.h3 ^= s.h11;
    s.h0 ^= s.h1;
    s.h1 = Rot64(s.h1, 32);
    s.h0 += s.h2;
    s.h2 += Fetch64(data + 16);
    s.h4 ^= s.h0;
    s.h1 ^= s.h2;
    s.h2 = Rot64(s.h2, 43);
    s.h1 += s.h3;
    s.h3 += Fetch64(data + 24);
    s.h5 ^= s.h1;
    s.h2 ^= s.h3;
    s.h3 = Rot64(s.h3, 31);
    s.h2 += s.h4;
    s.h4 += Fetch64(data + 32);
    s.h6 ^= s.h2;
    s.h3 ^= s.h4;
    s.h4 = Rot64(s.h4, 17);
    s.h3 += s.h5;
    s.h5 += Fetch64(data + 40);
    s.h7 ^= s.h3;
    s.h4 ^= s.h5;
    s.h5 = Rot64(s.h5, 28);
    s.h4 += s.h6;
    s.h6 += Fetch64(data + 48);
    s.h8 ^= s.h4;
    s.h5 ^= s.h6;
    s.h6 = Rot64(s.h6, 39);
    s.h5 += s.h7;
    s.h7 += Fetch64(data + 56);
    s.h9 ^= s.h5;
    s.h6 ^= s.h7;
    s.h7 = Rot64(s.h7, 57);
    s.h6 += s.h8;
    s.h8 += Fetch64(data + 64);
    s.h10 ^= s.h6;
    s.h7 ^= s.h8;
    s.h8 = Rot64(s.h8, 55);
    s.h7 += s.h9;
    s.h9 += Fetch64(data + 72);
    s.h11 ^= s.h7;
    s.h8 ^= s.h9;
    s.h9 = Rot64(s.h9, 54);
    s.h8 += s.h10;
    s.h10 += Fetch64(data + 80);
    s.h0 ^= s.h8;
    s.h9 ^= s.h10;
    s.h10 = Rot64(s.h10, 22);
    s.h9 += s.h11;
    s.h11 += Fetch64(data + 88);
    s.h1 ^= s.h9;
    s.h10 ^= s.h11;
    s.h11 = Rot64(s.h11, 46);
    s.h10 += s.h0;
}

// One scrambling round that takes no input: twelve rows of add, xor and rotate, moving one word
// along the state each time. End runs it three times so that the last block spreads through the
// state.
inline void EndPartial(State& s)
{
    s.h11 += s.h1;
    s.h2 ^= s.h11;
    s.h1 = Rot64(s.h1, 44);
    s.h0 += s.h2;
    s.h3 ^= s.h0;
    s.h2 = Rot64(s.h2, 15);
    s.h1 += s.h3;
    s.h4 ^= s.h1;
    s.h3 = Rot64(s.h3, 34);
    s.h2 += s.h4;
    s.h5 ^= s.h2;
    s.h4 = Rot64(s.h4, 21);
    s.h3 += s.h5;
    s.h6 ^= s.h3;
    s.h5 = Rot64(s.h5, 38);
    s.h4 += s.h6;
    s.h7 ^= s.h4;
    s.h6 = Rot64(s.h6, 33);
    s.h5 += s.h7;
    s.h8 ^= s.h5;
    s.h7 = Rot64(s.h7, 10);
    s.h6 += s.h8;
    s.h9 ^= s.h6;
    s.h8 = Rot64(s.h8, 13);
    s.h7 += s.h9;
    s.h10 ^= s.h7;
    s.h9 = Rot64(s.h9, 38);
    s.h8 += s.h10;
    s.h11 ^= s.h8;
    s.h10 = Rot64(s.h10, 53);
    s.h9 += s.h11;
    s.h0 ^= s.h9;
    s.h11 = Rot64(s.h11, 42);
    s.h10 += s.h0;
    s.h1 ^= s.h10;
    s.h0 = Rot64(s.h0, 54);
}

// Version 2 adds the last (padded) block into the state before the three
// final rounds.
inline void End(const UInt8* data, State& s)
{
    // Reads a full 96 bytes, so the caller has to pad the tail to a whole block.
    s.h0 += Fetch64(data + 0);
    s.h1 += Fetch64(data + 8);
    s.h2 += Fetch64(data + 16);
    s.h3 += Fetch64(data + 24);
    s.h4 += Fetch64(data + 32);
    s.h5 += Fetch64(data + 40);
    s.h6 += Fetch64(data + 48);
    s.h7 += Fetch64(data + 56);
    s.h8 += Fetch64(data + 64);
    s.h9 += Fetch64(data + 72);
    s.h10 += Fetch64(data + 80);
    s.h11 += Fetch64(data + 88);
    EndPartial(s);
    EndPartial(s);
    EndPartial(s);
}

// Stirs the four words of the short road in place, in twelve groups of rotate, add and xor. It
// takes no input itself; Short adds message words between calls.
inline void ShortMix(UInt64& h0, UInt64& h1, UInt64& h2, UInt64& h3)
{
    h2 = Rot64(h2, 50);
    h2 += h3;
    h0 ^= h2;
    h3 = Rot64(h3, 52);
    h3 += h0;
    h1 ^= h3;
    h0 = Rot64(h0, 30);
    h0 += h1;
    h2 ^= h0;
    h1 = Rot64(h1, 41);
    h1 += h2;
    h3 ^= h1;
    h2 = Rot64(h2, 54);
    h2 += h3;
    h0 ^= h2;
    h3 = Rot64(h3, 48);
    h3 += h0;
    h1 ^= h3;
    h0 = Rot64(h0, 38);
    h0 += h1;
    h2 ^= h0;
    h1 = Rot64(h1, 37);
    h1 += h2;
    h3 ^= h1;
    h2 = Rot64(h2, 62);
    h2 += h3;
    h0 ^= h2;
    h3 = Rot64(h3, 34);
    h3 += h0;
    h1 ^= h3;
    h0 = Rot64(h0, 5);
    h0 += h1;
    h2 ^= h0;
    h1 = Rot64(h1, 36);
    h1 += h2;
    h3 ^= h1;
}

// Final stirring for the short road. The last groups write h0 and then h1, the two words Short
// hands back.
inline void ShortEnd(UInt64& h0, UInt64& h1, UInt64& h2, UInt64& h3)
{
    h3 ^= h2;
    h2 = Rot64(h2, 15);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot64(h3, 52);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot64(h0, 26);
    h1 += h0;
    h2 ^= h1;
    h1 = Rot64(h1, 51);
    h2 += h1;
    h3 ^= h2;
    h2 = Rot64(h2, 28);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot64(h3, 9);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot64(h0, 47);
    h1 += h0;
    h2 ^= h1;
    h1 = Rot64(h1, 54);
    h2 += h1;
    h3 ^= h2;
    h2 = Rot64(h2, 32);
    h3 += h2;
    h0 ^= h3;
    h3 = Rot64(h3, 25);
    h0 += h3;
    h1 ^= h0;
    h0 = Rot64(h0, 63);
    h1 += h0;
}
} // namespace

// Reads 32 bytes per loop pass, then 16 if that many are left, then a tail of at most 15. With
// length 55 that is one pass, one 16-byte step and case 7 of the switch. hash1 and hash2 must hold
// the seeds on entry, as they are read before being overwritten.
void SpookyHash::Short(const void* message, size_t length, UInt64* hash1, UInt64* hash2)
{
    const UInt8* p = static_cast<const UInt8*>(message);
    size_t remainder = length % 32;
    UInt64 a = *hash1;
    UInt64 b = *hash2;
    UInt64 c = kConst;
    UInt64 d = kConst;

    // Below 16 bytes remainder already equals length, and the switch does all the work. From 16 to
    // 31 the loop makes no pass and only the 16-byte step runs.
    if (length > 15)
    {
        const UInt8* end = p + (length / 32) * 32;
        for (; p < end; p += 32)
        {
            c += Fetch64(p);
            d += Fetch64(p + 8);
            ShortMix(a, b, c, d);
            // These two words go in after the mix and are stirred by the next ShortMix or by
            // ShortEnd.
            a += Fetch64(p + 16);
            b += Fetch64(p + 24);
        }
        if (remainder >= 16)
        {
            c += Fetch64(p);
            d += Fetch64(p + 8);
            ShortMix(a, b, c, d);
            p += 16;
            remainder -= 16;
        }
    }

    // The last 0..15 bytes and the length.
    d += static_cast<UInt64>(length) << 56;
    // The length's low eight bits sit in bits 56 to 63 of d. The highest tail byte, p[14], lands
    // in bits 48 to 55, so the two never overlap. Cases fall through from the last byte down until
    // a word read can cover the rest.
    switch (remainder)
    {
    case 15:
        d += static_cast<UInt64>(p[14]) << 48;
        [[fallthrough]];
    case 14:
        d += static_cast<UInt64>(p[13]) << 40;
        [[fallthrough]];
    case 13:
        d += static_cast<UInt64>(p[12]) << 32;
        [[fallthrough]];
    case 12:
        // Bytes 8 to 11 fill the low half of d, below the bytes 12 to 14 added by the cases above.
        d += Fetch32(p + 8);
        c += Fetch64(p);
        break;
    case 11:
        // With 9 to 11 bytes left, a four-byte read at p + 8 would pass the end, so these go in
        // one at a time.
        d += static_cast<UInt64>(p[10]) << 16;
        [[fallthrough]];
    case 10:
        d += static_cast<UInt64>(p[9]) << 8;
        [[fallthrough]];
    case 9:
        d += static_cast<UInt64>(p[8]);
        [[fallthrough]];
    case 8:
        c += Fetch64(p);
        break;
    case 7:
        c += static_cast<UInt64>(p[6]) << 48;
        [[fallthrough]];
    case 6:
        c += static_cast<UInt64>(p[5]) << 40;
        [[fallthrough]];
    case 5:
        c += static_cast<UInt64>(p[4]) << 32;
        [[fallthrough]];
    case 4:
        c += Fetch32(p);
        break;
    case 3:
        c += static_cast<UInt64>(p[2]) << 16;
        [[fallthrough]];
    case 2:
        c += static_cast<UInt64>(p[1]) << 8;
        [[fallthrough]];
    case 1:
        c += static_cast<UInt64>(p[0]);
        break;
    // Reached for length 0 and for multiples of 16. No byte is read here.
    case 0:
        c += kConst;
        d += kConst;
        break;
    }
    ShortEnd(a, b, c, d);
    *hash1 = a;
    *hash2 = b;
}

void SpookyHash::Hash128(const void* message, size_t length, UInt64* hash1, UInt64* hash2)
{
    if (length < kBufferSize)
    {
        Short(message, length, hash1, hash2);
        return;
    }

    State s;
    // The two seeds and the constant repeat through the state in threes.
    s.h0 = s.h3 = s.h6 = s.h9 = *hash1;
    s.h1 = s.h4 = s.h7 = s.h10 = *hash2;
    s.h2 = s.h5 = s.h8 = s.h11 = kConst;

    const UInt8* p = static_cast<const UInt8*>(message);
    // Rounds down to whole blocks: 200 bytes give 192 for the loop and 8 for the tail.
    const UInt8* end = p + (length / kBlockSize) * kBlockSize;
    for (; p < end; p += kBlockSize)
        Mix(p, s);

    // The last partial block, zero-padded, its length in the final byte.
    const size_t remainder = length - (end - static_cast<const UInt8*>(message));
    // The remainder is at most 95, so the last byte is free for the count. For 200 bytes the block
    // holds 8 message bytes, zeros, and 8 in last[95]. A length that is a multiple of 96 still
    // gets a block, all zeros.
    UInt8 last[kBlockSize];
    memcpy(last, end, remainder);
    memset(last + remainder, 0, kBlockSize - remainder);
    last[kBlockSize - 1] = static_cast<UInt8>(remainder);

    End(last, s);
    *hash1 = s.h0;
    *hash2 = s.h1;
}
