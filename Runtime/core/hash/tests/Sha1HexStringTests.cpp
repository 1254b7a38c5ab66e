/*
 * Checks that SHA-1 text is 40 lowercase hex digits and, where a digest is given, that it matches.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/hash/Sha1HexString.h"

namespace
{
TEST(Sha1HexString, GivesTheStandardDigestsAsLowercaseHex)
{
    struct Case
    {
        std::string input;
        const char* digest;
    };
    // The last input holds a zero byte, so its length of 2 is given explicitly; its null digest
    // means only the length and character set are checked.
    const Case cases[] = {
        {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq", "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
        {std::string("\0\xff", 2), nullptr},
    };
    for (const Case& c : cases)
    {
        const core::string text = Sha1HexString(c.input.data(), c.input.size());
        ASSERT_EQ(text.size(), 40u);
        EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), core::string::npos);
        if (c.digest)
        {
            EXPECT_STREQ(text.c_str(), c.digest);
        }
    }
}
} // namespace
