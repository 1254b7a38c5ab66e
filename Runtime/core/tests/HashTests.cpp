/*
 * Compares CRC-32 and xxHash32 with results obtained independently of the engine: published check
 * values, published sanity vectors and zlib's crc32. The CRC is carried through begin, update and
 * end, so it is tested both in one go and in pieces, while xxHash32 takes the whole input and a
 * seed in one call. Input comes from fixed text, a small generator or RandomBytes called with
 * fixed arguments.
 */
#include <cstring>
#include <vector>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/tests/RandomBytes.h"

namespace
{
UInt32 OneShotCRC(const void* data, size_t length)
{
    return CRC32End(CRC32Update(CRC32Begin(), data, length));
}

TEST(CRC32, PublishedCheckValues)
{
    EXPECT_EQ(OneShotCRC("", 0), 0u);
    EXPECT_EQ(OneShotCRC("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(OneShotCRC("The quick brown fox jumps over the lazy dog", 43), 0x414FA339u);
}

TEST(CRC32, MatchesZlibOverLengthsAndPieces)
{
    // The lengths sit on and next to 4, 8, 16 and 256 byte boundaries, and 65537 is one byte past
    // 64 KiB.
    const size_t lengths[] = {1, 3, 4, 7, 8, 15, 16, 255, 256, 1000, 65537};
    for (size_t length : lengths)
    {
        std::vector<UInt8> data = RandomBytes(length, static_cast<unsigned>(length));
        // The inner call with Z_NULL returns zlib's starting value, which the outer call continues
        // from.
        uLong reference = crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(length));
        EXPECT_EQ(OneShotCRC(data.data(), length), static_cast<UInt32>(reference)) << length;

        // The same value fed in three uneven pieces.
        size_t a = length / 3, b = length / 2;
        // Length 1000 splits into 333, 167 and 500 bytes. Length 1 gives a = b = 0, so the first
        // two updates get no bytes and must leave the state unchanged.
        UInt32 crc = CRC32Begin();
        crc = CRC32Update(crc, data.data(), a);
        crc = CRC32Update(crc, data.data() + a, b - a);
        crc = CRC32Update(crc, data.data() + b, length - b);
        EXPECT_EQ(CRC32End(crc), static_cast<UInt32>(reference)) << length;
    }
}

// The buffer of the published xxHash sanity tests: bytes from a 64-bit
// multiplicative generator.
std::vector<UInt8> XXHashSanityBuffer(size_t length)
{
    std::vector<UInt8> buffer(length);
    // The start value is below 2^32, so its top byte and therefore buffer[0] is 0. The
    // multiplication wraps modulo 2^64.
    UInt64 generator = 2654435761u;
    for (size_t i = 0; i < length; ++i)
    {
        buffer[i] = static_cast<UInt8>(generator >> 56);
        generator *= 11400714785074694797ull;
    }
    return buffer;
}

TEST(XXHash32, PublishedSanityVectors)
{
    const UInt32 kPrime = 2654435761u;
    struct Case
    {
        size_t length;
        UInt32 seed;
        UInt32 expected;
    };
    // xxHash32 consumes 16-byte stripes: 0, 1 and 14 stay below one, while 222 is 13 stripes and a
    // 14-byte tail.
    const Case cases[] = {
        {0, 0, 0x02CC5D05u},  {0, kPrime, 0x36B78AE7u},  {1, 0, 0xCF65B03Eu},   {1, kPrime, 0xB4545AA4u},
        {14, 0, 0x1208E7E2u}, {14, kPrime, 0x6AF1D1FEu}, {222, 0, 0x5BD11DBDu}, {222, kPrime, 0x58803C5Fu},
    };
    std::vector<UInt8> buffer = XXHashSanityBuffer(256);
    for (const Case& c : cases)
        EXPECT_EQ(ComputeXXHash32(buffer.data(), c.length, c.seed), c.expected) << c.length << " seed " << c.seed;
}

TEST(XXHash32, PublishedTextVectors)
{
    EXPECT_EQ(ComputeXXHash32("a", 1, 0), 0x550D7456u);
    EXPECT_EQ(ComputeXXHash32("abc", 3, 0), 0x32D153FFu);
    EXPECT_EQ(ComputeXXHash32("The quick brown fox jumps over the lazy dog", 43, 0), 0xE85EA4DEu);
}

TEST(XXHash32, UnalignedInputHashesLikeAligned)
{
    std::vector<UInt8> data = RandomBytes(1000, 7);
    // The 16-byte alignment guarantees that offsets 1 to 3 are misaligned for 4-byte reads, and
    // 1100 bytes leave room for 999 plus the offset.
    alignas(16) UInt8 storage[1100];
    for (size_t length : {3u, 16u, 17u, 100u, 999u})
    {
        memcpy(storage, data.data(), length);
        UInt32 aligned = ComputeXXHash32(storage, length, kEngineXXHash32Seed);
        for (size_t offset = 1; offset < 4; ++offset)
        {
            memcpy(storage + offset, data.data(), length);
            EXPECT_EQ(ComputeXXHash32(storage + offset, length, kEngineXXHash32Seed), aligned)
                << "length " << length << " offset " << offset;
        }
    }
}
} // namespace
