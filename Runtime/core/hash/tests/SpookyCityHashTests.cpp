/*
 * Pins the results of SpookyHash, Hash128 and CityHash64, so a change that alters a hash value
 * fails here. Three kinds of check complement each other: tables of fixed results, properties such
 * as independence from alignment, and a comparison with a second CityHash64 defined below. The
 * result tables share one generated message and hash its prefixes, so a row needs only a length,
 * plus seeds for SpookyHash.
 */
#include <gtest/gtest.h>

#include "Runtime/core/hash/CityHash.h"
#include "Runtime/core/hash/Hash128.h"
#include "Runtime/core/hash/SpookyHash.h"
#include "Runtime/core/tests/RandomBytes.h"

#include <cstring>
#include <vector>

namespace
{
// The message of the algorithm author's own test: byte i is i + 128.
std::vector<UInt8> AuthorTestMessage()
{
    // The cast wraps modulo 256: byte 127 is 255 and byte 128 is 0 again. The longest prefix used
    // by the tables is 511 bytes, so 512 are enough.
    std::vector<UInt8> buf(512);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = static_cast<UInt8>(i + 128);
    return buf;
}
} // namespace

// Published SpookyHash V2 results: the low 32 bits of the first word for the
// author's message of length 0..31 with both seeds 0.
TEST(SpookyHash, MatchesPublishedThirtyTwoBitResults)
{
    // The index is the message length. Entry 8, 0xee193982, is the low half of the full result
    // 0x65314472ee193982 that the next test expects for length 8.
    static const UInt32 expected[32] = {
        0x6bf50919, 0x70de1d26, 0xa2b37298, 0x35bc5fbf, 0x8223b279, 0x5bcb315e, 0x53fe88a1, 0xf9f1a233,
        0xee193982, 0x54f86f29, 0xc8772d36, 0x9ed60886, 0x5f23d1da, 0x1ed9f474, 0xf2ef0c89, 0x83ec01f9,
        0xf274736c, 0x7e9ac0df, 0xc7aed250, 0xb1015811, 0xe23470f5, 0x48ac20c4, 0xe2ab3cd5, 0x608f8363,
        0xd0639e68, 0xc4e8e7ab, 0x863c7c5b, 0x4ea63579, 0x99ae8622, 0x170c658b, 0x149ba493, 0x027bca7c,
    };
    const std::vector<UInt8> msg = AuthorTestMessage();
    for (size_t len = 0; len < 32; ++len)
    {
        // The two words are seeds on entry and results on return, so they must be zeroed afresh
        // for each length.
        UInt64 h1 = 0, h2 = 0;
        SpookyHash::Hash128(msg.data(), len, &h1, &h2);
        EXPECT_EQ(expected[len], static_cast<UInt32>(h1)) << "length " << len;
    }
}

// Full 128-bit results around the short/long boundary (192 bytes) and the
// 96-byte block size, with zero and non-zero seeds. These were checked against
// the algorithm author's reference implementation.
TEST(SpookyHash, MatchesReferenceResultsAcrossPathBoundaries)
{
    struct Case
    {
        size_t length;
        UInt64 seed1, seed2;
        UInt64 h1, h2;
    };
    // With non-zero seeds, a path that ignored or swapped them would no longer match.
    const UInt64 s1 = 0x0123456789abcdefULL, s2 = 0xfedcba9876543210ULL;
    static const Case cases[] = {
        {0, 0, 0, 0x232706fc6bf50919ULL, 0x8b72ee65b4e851c7ULL},
        {8, 0, 0, 0x65314472ee193982ULL, 0xef2a350432174b2aULL},
        {12, 0, 0, 0xa8f791b35f23d1daULL, 0xa13de5a092ad7b9eULL},
        {15, 0, 0, 0x68e09c3383ec01f9ULL, 0x03fc84b7e6beb112ULL},
        {16, 0, 0, 0x8d4789b8f274736cULL, 0x571fc8b06e34f05dULL},
        {31, 0, 0, 0xf99c41b7027bca7cULL, 0xb7f22776b43a1e77ULL},
        {32, 0, 0, 0x8382f14fe5cfc8b6ULL, 0x97bee62a5b8d415eULL},
        {33, 0, 0, 0x423ca0e2ce01d9d7ULL, 0x5791311efe0e909dULL},
        {95, 0, 0, 0x792b56723abae1cbULL, 0xb490b0d4269e5fd1ULL},
        {96, 0, 0, 0x37d30c651499b81aULL, 0x045532f32c53d362ULL},
        {97, 0, 0, 0xd0d4c35da2993951ULL, 0x5648c75caf6609e7ULL},
        {191, 0, 0, 0x57067b56e13d9e19ULL, 0x2f4af0dc8be304d6ULL},
        {192, 0, 0, 0x246ed6ee77e012bdULL, 0xd3aeed226839e477ULL},
        {193, 0, 0, 0x2cc90c582d05114cULL, 0x8d535d63e790b65cULL},
        {288, 0, 0, 0x4371099947880140ULL, 0x34556b92bc6745a9ULL},
        {511, 0, 0, 0x7195ceb7cc1c8250ULL, 0x2e1729409b8fd713ULL},
        {0, s1, s2, 0x9650bc819f542799ULL, 0xf0d126948b81e07fULL},
        {15, s1, s2, 0x21cd5dcc81b6ecc8ULL, 0xaef4984fa0c205daULL},
        {191, s1, s2, 0x00048f3f2814b6bcULL, 0x714bbb0e1a7162dcULL},
        {192, s1, s2, 0x1d58c9181e4d0353ULL, 0xf9be7682ec7143c3ULL},
    };
    const std::vector<UInt8> msg = AuthorTestMessage();
    for (const Case& c : cases)
    {
        // The call overwrites its seeds, so it works on copies and the table stays constant.
        UInt64 h1 = c.seed1, h2 = c.seed2;
        SpookyHash::Hash128(msg.data(), c.length, &h1, &h2);
        EXPECT_EQ(c.h1, h1) << "length " << c.length << " seed " << c.seed1;
        EXPECT_EQ(c.h2, h2) << "length " << c.length << " seed " << c.seed1;
    }
}

TEST(SpookyHash, ShortPathServesExactlyTheMessagesBelow192Bytes)
{
    const std::vector<UInt8> msg = RandomBytes(256, 7);
    // 191 and 192 sit on either side of the switch. From 192 on the two paths must give different
    // results, which shows that Hash128 really left the short path.
    for (size_t len : {0u, 1u, 100u, 191u, 192u, 200u})
    {
        // Both calls start from the same non-zero seeds, so a difference can only come from the
        // path taken.
        UInt64 a1 = 3, a2 = 4, b1 = 3, b2 = 4;
        SpookyHash::Hash128(msg.data(), len, &a1, &a2);
        SpookyHash::Short(msg.data(), len, &b1, &b2);
        if (len < SpookyHash::kBufferSize)
            EXPECT_TRUE(a1 == b1 && a2 == b2) << len;
        else
            EXPECT_FALSE(a1 == b1 && a2 == b2) << len;
    }
}

TEST(SpookyHash, ResultDoesNotDependOnAlignment)
{
    const std::vector<UInt8> msg = RandomBytes(700, 11);
    for (size_t len : {5u, 13u, 40u, 191u, 192u, 500u})
    {
        UInt64 r1 = 0, r2 = 0;
        SpookyHash::Hash128(msg.data(), len, &r1, &r2);
        for (size_t offset = 1; offset < 8; ++offset)
        {
            // The eight spare bytes make room for the largest offset: a copy at offset 7 ends at
            // len + 7, still inside the buffer.
            std::vector<UInt8> shifted(len + 8);
            memcpy(shifted.data() + offset, msg.data(), len);
            UInt64 h1 = 0, h2 = 0;
            SpookyHash::Hash128(shifted.data() + offset, len, &h1, &h2);
            EXPECT_EQ(r1, h1) << len << "/" << offset;
            EXPECT_EQ(r2, h2) << len << "/" << offset;
        }
    }
}

// Chained hashing depends on each field's width: a 4-byte then an 8-byte value
// differs from the same 12 bytes in one call.
TEST(SpookyHash, ChainingDependsOnFieldWidths)
{
    const UInt32 i4 = 0x11223344u;
    const UInt64 i8 = 0x5566778899aabbccULL;
    // The fields are copied back to back. A struct of the two could have four padding bytes
    // between them, which would be hashed too.
    UInt8 joined[12];
    memcpy(joined, &i4, 4);
    memcpy(joined + 4, &i8, 8);

    // A default Hash128 is zero, so the chained, joined and two-word hashes all start from the
    // same seeds.
    Hash128 chained;
    SpookyHash::Hash128(&i4, sizeof(i4), chained);
    SpookyHash::Hash128(&i8, sizeof(i8), chained);

    Hash128 once;
    SpookyHash::Hash128(joined, sizeof(joined), once);
    EXPECT_NE(chained, once);

    // The chained form is the two-word form with the previous result as seeds.
    UInt64 h1 = 0, h2 = 0;
    SpookyHash::Hash128(&i4, 4, &h1, &h2);
    SpookyHash::Hash128(&i8, 8, &h1, &h2);
    EXPECT_EQ(Hash128(h1, h2), chained);
    // The fixed value catches a change that alters both forms in the same way, which the
    // comparison above would miss.
    EXPECT_EQ(Hash128(0x588137fc493db5eaULL, 0x4d2b17f019c2a9daULL), chained);
}

TEST(Hash128, BytesAreTheWordsInLittleEndianOrder)
{
    // The lowest byte of the first word is 0x00 and the highest byte of the second is 0x0f, so
    // byte i must equal i.
    const Hash128 h(0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(i, h.GetBytes()[i]);
    // The first word decides the order and the second only breaks ties: (0, 9) comes before (1, 0)
    // although 9 is larger.
    EXPECT_TRUE(Hash128(1, 0) < Hash128(1, 1));
    EXPECT_TRUE(Hash128(0, 9) < Hash128(1, 0));
    EXPECT_EQ(Hash128(), Hash128(0, 0));
}

namespace
{
// A second CityHash64 v1.1, written plainly from the published description
// (index arithmetic over a byte vector, no shared helpers), to check the
// engine's version on every length class.
struct PlainCity
{
    // Held by reference, so the vector must outlive this object.
    const std::vector<UInt8>& bytes;
    size_t base;

    // Starts at the highest address and shifts upwards, so the value is little-endian on any
    // machine: bytes 01 02 followed by zeros give 0x0201.
    UInt64 U64(size_t i) const
    {
        UInt64 v = 0;
        for (int k = 7; k >= 0; --k)
            v = (v << 8) | bytes[base + i + k];
        return v;
    }
    // Returns 64 bits so that a later shift, such as the one by 3 for lengths 4 to 7, does not
    // lose the top bits.
    UInt64 U32(size_t i) const
    {
        UInt64 v = 0;
        for (int k = 3; k >= 0; --k)
            v = (v << 8) | bytes[base + i + k];
        return v;
    }
    // A zero rotation is handled apart because shifting a 64-bit value by 64 is undefined.
    static UInt64 Ror(UInt64 v, int s) { return s == 0 ? v : (v >> s) | (v << (64 - s)); }
    static UInt64 Swap(UInt64 v)
    {
        UInt64 r = 0;
        // Takes the lowest byte first and pushes it up, which reverses the byte order: 0x01
        // becomes 0x0100000000000000.
        for (int k = 0; k < 8; ++k)
            r = (r << 8) | ((v >> (8 * k)) & 0xff);
        return r;
    }
    static UInt64 Mix16(UInt64 u, UInt64 v, UInt64 mul)
    {
        UInt64 a = (u ^ v) * mul;
        // Multiplication carries only towards higher bits; the shift by 47 brings high bits back
        // down before the next multiplication.
        a = a ^ (a >> 47);
        UInt64 b = (v ^ a) * mul;
        b = b ^ (b >> 47);
        return b * mul;
    }

    // Picks a formula by length. The caller must ensure that base + len stays within the vector.
    // Inputs that are no multiple of a word are covered by loads counted back from the end, which
    // may overlap the front loads, so no branch needs a byte-by-byte tail.
    UInt64 Hash(size_t len) const
    {
        const UInt64 K0 = 0xc3a5c85c97cb3127ULL, K1 = 0xb492b66fbe98f273ULL, K2 = 0x9ae16a3b2f90404fULL;
        const UInt64 KMUL = 0x9ddfea08eb382d69ULL;
        const UInt64 mul = K2 + 2 * static_cast<UInt64>(len);
        if (len == 0)
            return K2;
        // Uses the first, middle and last byte, which covers every byte of 1 to 3. At length 1 all
        // three are the same byte; at length 2 the middle and last coincide.
        if (len < 4)
        {
            const UInt32 y = bytes[base] + (static_cast<UInt32>(bytes[base + len / 2]) << 8);
            const UInt32 z = static_cast<UInt32>(len) + (static_cast<UInt32>(bytes[base + len - 1]) << 2);
            UInt64 t = static_cast<UInt64>(y) * K2 ^ static_cast<UInt64>(z) * K0;
            return (t ^ (t >> 47)) * K2;
        }
        // Two 4-byte loads cover 4 to 7 bytes: at length 5 they read bytes 0-3 and 1-4.
        if (len < 8)
            return Mix16(len + (U32(0) << 3), U32(len - 4), mul);
        // Same scheme with 8-byte loads: at length 12 they read bytes 0-7 and 4-11.
        if (len <= 16)
        {
            const UInt64 a = U64(0) + K2, b = U64(len - 8);
            return Mix16(Ror(b, 37) * mul + a, (Ror(a, 25) + b) * mul, mul);
        }
        // Two words from the front and two from the end; at length 17 these are bytes 0-15 and
        // 1-16.
        if (len <= 32)
        {
            const UInt64 a = U64(0) * K1, b = U64(8), c = U64(len - 8) * mul, d = U64(len - 16) * K2;
            return Mix16(Ror(a + b, 43) + Ror(c, 30) + d, a + Ror(b + K2, 18) + c, mul);
        }
        // Four words from the front and four from the end; at length 64 they just meet without
        // overlapping.
        if (len <= 64)
        {
            UInt64 a = U64(0) * K2, b = U64(8);
            const UInt64 c = U64(len - 24), d = U64(len - 32), e = U64(16) * K2, f = U64(24) * 9;
            const UInt64 g = U64(len - 8), h = U64(len - 16) * mul;
            const UInt64 u = Ror(a + g, 43) + (Ror(b, 30) + c) * 9;
            const UInt64 v = ((a + g) ^ d) + f + 1;
            const UInt64 w = Swap((u + v) * mul) + h;
            const UInt64 x = Ror(e + f, 42) + c;
            const UInt64 y = (Swap((v + w) * mul) + g) * mul;
            const UInt64 z = e + f + c;
            a = Swap((x + z) * mul + y) + b;
            b = (((z + a) * mul + d + h) ^ (((z + a) * mul + d + h) >> 47)) * mul;
            return b + x;
        }
        // Mixes 32 bytes at the given offset into a pair of words. The seeds are taken by value
        // and the outputs are written last, so an output may be a variable that also fed a seed.
        auto weak = [&](size_t at, UInt64 a, UInt64 b, UInt64& outFirst, UInt64& outSecond)
        {
            const UInt64 w = U64(at), x = U64(at + 8), y = U64(at + 16), z = U64(at + 24);
            a += w;
            b = Ror(b + a + z, 21);
            const UInt64 c = a;
            a += x + y;
            b += Ror(a, 44);
            outFirst = a + z;
            outSecond = b + c;
        };
        // The state is seeded from the last 64 bytes before the loop runs, so the loop can leave
        // out the final chunk.
        UInt64 x = U64(len - 40);
        UInt64 y = U64(len - 16) + U64(len - 56);
        UInt64 z = Mix16(U64(len - 48) + len, U64(len - 24), KMUL);
        UInt64 v1, v2, w1, w2;
        weak(len - 64, len, z, v1, v2);
        weak(len - 32, y + K1, x, w1, w2);
        x = x * K1 + U64(0);
        // Subtracting 1 leaves the final chunk out even when it is full: 65 and 128 bytes give one
        // round, 129 gives two. At 65 the round reads bytes 0-63 and the seeding has read bytes
        // 1-64.
        const size_t chunks = (len - 1) / 64;
        for (size_t i = 0; i < chunks; ++i)
        {
            const size_t at = i * 64;
            // The order of the steps matters: x, y and z must take the old v and w words before
            // the two weak calls replace them, and the seed x + w1 needs the x already combined
            // with w2.
            x = Ror(x + y + v1 + U64(at + 8), 37) * K1;
            y = Ror(y + v2 + U64(at + 48), 42) * K1;
            x ^= w2;
            y += v1 + U64(at + 40);
            z = Ror(z + w1, 33) * K1;
            const UInt64 nv2Seed = v2 * K1, nvSeed2 = x + w1;
            weak(at, nv2Seed, nvSeed2, v1, v2);
            const UInt64 nwSeed1 = z + w2, nwSeed2 = y + U64(at + 16);
            weak(at + 32, nwSeed1, nwSeed2, w1, w2);
            const UInt64 t = z;
            z = x;
            x = t;
        }
        return Mix16(Mix16(v1, w1, KMUL) + (y ^ (y >> 47)) * K1 + z, Mix16(v2, w2, KMUL) + x, KMUL);
    }
};
} // namespace

TEST(CityHash64, EmptyInputGivesThePublishedConstant)
{
    // A null pointer is accepted with length zero, and a valid pointer gives the same constant.
    EXPECT_EQ(0x9ae16a3b2f90404fULL, CityHash64(nullptr, 0));
    const UInt8 byte = 1;
    EXPECT_EQ(0x9ae16a3b2f90404fULL, CityHash64(&byte, 0));
}

// Results for the author-style message at every length class. Lengths up to
// 32 and above 64 were checked against two independent implementations; the
// plain version below covers 33..64 as well.
TEST(CityHash64, MatchesReferenceResultsForEachLengthClass)
{
    struct Case
    {
        size_t length;
        UInt64 hash;
    };
    static const Case cases[] = {
        {1, 0xcfdbf970cdad6541ULL},   {3, 0xf97ebbeb82adab0cULL},   {4, 0x8ccc23913f160284ULL},
        {7, 0xc4279928747c5fb1ULL},   {8, 0xd4bc186892b02b00ULL},   {12, 0x0505d1b461b02a09ULL},
        {16, 0xf1a041d1f85c84a6ULL},  {17, 0xbd81db8513e7f655ULL},  {24, 0x979e1d5f0bc62cc9ULL},
        {32, 0x5c9edf17dfe734e3ULL},  {33, 0xe6ff28a1fc026688ULL},  {48, 0x4bf652c4ec2d68c6ULL},
        {64, 0x0c60d2738a2b9a95ULL},  {65, 0xffb795677c7e33ccULL},  {100, 0xbdce4f79fa3629f4ULL},
        {128, 0x8a761fb22bb777c7ULL}, {129, 0x8ac6ffabc07a68a2ULL}, {200, 0x57005eda57ca5484ULL},
        {511, 0x2a140504806697deULL},
    };
    const std::vector<UInt8> msg = AuthorTestMessage();
    for (const Case& c : cases)
        EXPECT_EQ(c.hash, CityHash64(msg.data(), c.length)) << "length " << c.length;
}

TEST(CityHash64, TwelveByteGridKeys)
{
    // The all-zero cell and a typical cell (-3, 7, 12) as three int32 values.
    const SInt32 zero[3] = {0, 0, 0};
    EXPECT_EQ(0x42f81f1554e61bb1ULL, CityHash64(zero, sizeof(zero)));
    const SInt32 cell[3] = {-3, 7, 12};
    // The plain version reads from a byte vector, so the cell is copied into one.
    std::vector<UInt8> bytes(12);
    memcpy(bytes.data(), cell, 12);
    // The inner parentheses are needed: without them the macro would split its arguments at the
    // comma inside the braces.
    EXPECT_EQ((PlainCity{bytes, 0}.Hash(12)), CityHash64(cell, sizeof(cell)));
}

TEST(CityHash64, AgreesWithAPlainSecondImplementationOnEveryLength)
{
    // 1100 bytes cover the furthest read, base 3 plus length 1000.
    const std::vector<UInt8> data = RandomBytes(1100, 2024);
    // Base 3 makes the word loads start at a different alignment. The lengths run past every class
    // limit and through many rounds of the 64-byte loop.
    for (size_t base : {0u, 3u})
        for (size_t len = 0; len <= 1000; ++len)
            ASSERT_EQ((PlainCity{data, base}.Hash(len)), CityHash64(data.data() + base, len)) << "length " << len;
}
