/*
 * Pins down the text forms of raw bytes, Hash128 and GUID. Hash128 text lists the bytes in memory
 * order with the high digit first and is also parsed back, whereas GUID text lists each 32-bit
 * word from its lowest digit up. Parsing a Hash128 reports no error here, so the tests fix what
 * malformed text turns into.
 */
#include <cstring>
#include <random>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/core/strings/HexString.h"
#include "Runtime/core/tests/CoreStringTestPrinter.h"
#include "Runtime/core/utilities/GUID.h"

namespace
{
TEST(HexString, BytesToHexAndBack)
{
    const UInt8 bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    // Eight digits and a terminator; zero filling keeps the text terminated for the comparison.
    char text[9] = {};
    BytesToHexString(bytes, sizeof(bytes), text);
    EXPECT_STREQ(text, "00ab7f10");

    for (const char* hex : {"00AB", "00ab"})
    {
        // The 0xEE filler differs from both expected bytes, so a byte left unwritten cannot pass
        // as 0x00.
        UInt8 out[2] = {0xEE, 0xEE};
        HexStringToBytes(hex, 2, out);
        EXPECT_EQ(out[0], 0x00) << hex;
        EXPECT_EQ(out[1], 0xAB) << hex;
    }
}

Hash128 SequentialHash()
{
    Hash128 h;
    // 17 is 0x11, so byte i reads as its own digit twice: 10 * 17 = 0xAA and 15 * 17 = 0xFF.
    for (int i = 0; i < 16; ++i)
        h.GetBytes()[i] = static_cast<UInt8>(i * 17);
    return h;
}

TEST(HexString, Hash128TextForms)
{
    const char* expected = "00112233445566778899aabbccddeeff";
    EXPECT_EQ(Hash128ToString(SequentialHash()), expected);
    EXPECT_EQ(Hash128ToString(0x33221100u, 0x77665544u, 0xBBAA9988u, 0xFFEEDDCCu), expected)
        << "words are laid out little-endian";
    EXPECT_EQ(StringToHash128(core::string(expected)), SequentialHash());
    EXPECT_EQ(StringToHash128(core::string("00112233445566778899AABBCCDDEEFF")), SequentialHash());
}

TEST(HexString, StringToHash128LenientCases)
{
    struct Case
    {
        const char* text;
        const char* expected; // Hash128ToString of the result
    };
    // Digits are taken in pairs and a leftover last digit is dropped, so "ab1" gives only the byte
    // ab. A character that is not a hex digit counts as 0, so "G1" gives 01. Missing bytes are 0
    // and digits past the 32nd are ignored.
    const Case cases[] = {
        {"", "00000000000000000000000000000000"},
        {"f", "00000000000000000000000000000000"},
        {"G1", "01000000000000000000000000000000"},
        {"ab1", "ab000000000000000000000000000000"},
        {"zz12", "00120000000000000000000000000000"},
        {"00112233445566778899aabbccddeeff77", "00112233445566778899aabbccddeeff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hash128ToString(StringToHash128(c.text, strlen(c.text))), c.expected) << c.text;
}

TEST(HexString, Hash128RoundTrip)
{
    std::mt19937_64 rng(42);
    for (int i = 0; i < 100; ++i)
    {
        // C++ leaves the order of the two rng() calls open, so the halves may swap between
        // compilers; the round trip holds either way.
        Hash128 h(rng(), rng());
        EXPECT_EQ(StringToHash128(Hash128ToString(h)), h);
    }
}

TEST(GUID, TextFormWritesEachWordLeastSignificantNibbleFirst)
{
    EXPECT_EQ(GuidToString(GUID()), "00000000000000000000000000000000");
    EXPECT_EQ(GuidToString(GUID(1, 0, 0, 0)), "10000000000000000000000000000000");
    // 0x12345678 is written as "87654321" and 0xF as "f0000000".
    EXPECT_EQ(GuidToString(GUID(0x12345678u, 0, 0xABCDEF01u, 0xF)), "8765432100000000"
                                                                    "10fedcbaf0000000");
}

TEST(GUID, NewGuidIsRandomVersion4)
{
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i)
    {
        GUID g = NewGuid();
        UInt8 bytes[16];
        memcpy(bytes, g.data, sizeof(bytes));
        // The high four bits of byte 6 hold the version, 4, and the top two bits of byte 8 the
        // variant, binary 10.
        EXPECT_EQ(bytes[6] >> 4, 4);
        EXPECT_EQ(bytes[8] >> 6, 2);
        core::string text = GuidToString(g);
        EXPECT_EQ(text.size(), 32u);
        seen.insert(text.c_str());
    }
    EXPECT_EQ(seen.size(), 64u);
}
} // namespace
