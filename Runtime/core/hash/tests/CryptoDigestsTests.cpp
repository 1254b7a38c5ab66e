/*
 * Checks MD5, SHA-1 and HMAC-SHA-1 against fixed digests. Digests are written into byte arrays,
 * turned into lowercase hex by one helper and compared as text, so a failure prints readable
 * strings. Null pointers with size zero are passed as well, which pins that empty input needs no
 * buffer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "Runtime/core/hash/CryptoDigests.h"

namespace
{
template <size_t N> std::string Hex(const uint8_t (&digest)[N])
{
    std::string text;
    // Two hex digits plus the terminator that snprintf writes.
    char pair[3];
    for (uint8_t byte : digest)
    {
        std::snprintf(pair, sizeof(pair), "%02x", byte);
        text += pair;
    }
    return text;
}

// Published test vectors; a null buffer of no bytes is the empty message.
TEST(CryptoDigests, GiveThePublishedDigests)
{
    const struct
    {
        const char* text;
        const char* md5;
        const char* sha1;
    } cases[] = {
        {nullptr, "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    };
    for (const auto& c : cases)
    {
        // The null test comes first because a std::string cannot be built from a null pointer.
        const size_t size = c.text != nullptr ? std::string(c.text).size() : 0;
        uint8_t md5[crypto::kMd5Bytes];
        uint8_t sha1[crypto::kSha1Bytes];
        // Asserted, because the array is uninitialised and must not be compared after a failure.
        ASSERT_TRUE(crypto::Md5(c.text, size, md5));
        crypto::Sha1(c.text, size, sha1);
        EXPECT_EQ(c.md5, Hex(md5));
        EXPECT_EQ(c.sha1, Hex(sha1));
    }
}

TEST(CryptoDigests, HmacSha1GivesTheRfcDigestsAndTakesEmptyKeysAndMessages)
{
    const std::string key(20, '\x0b');
    const std::string message = "Hi There";
    uint8_t digest[crypto::kSha1Bytes];
    ASSERT_TRUE(crypto::HmacSha1(key.data(), key.size(), message.data(), message.size(), digest));
    EXPECT_EQ("b617318655057264e28bc0b6fb378c8ef146be00", Hex(digest));
    ASSERT_TRUE(crypto::HmacSha1(nullptr, 0, nullptr, 0, digest));
    EXPECT_EQ("fbdb1d1b18aa6c08324b7d64b71fb76370690e1d", Hex(digest));
}
} // namespace
