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
        const char* sha256;
    } cases[] = {
        {nullptr, "d41d8cd98f00b204e9800998ecf8427e", "da39a3ee5e6b4b0d3255bfef95601890afd80709",
         "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72", "a9993e364706816aba3e25717850c26c9cd0d89d",
         "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& c : cases)
    {
        const size_t size = c.text != nullptr ? std::string(c.text).size() : 0;
        uint8_t md5[crypto::kMd5Bytes];
        uint8_t sha1[crypto::kSha1Bytes];
        uint8_t sha256[crypto::kSha256Bytes];
        ASSERT_TRUE(crypto::Md5(c.text, size, md5));
        crypto::Sha1(c.text, size, sha1);
        crypto::Sha256(c.text, size, sha256);
        EXPECT_EQ(c.md5, Hex(md5));
        EXPECT_EQ(c.sha1, Hex(sha1));
        EXPECT_EQ(c.sha256, Hex(sha256));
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

TEST(CryptoDigests, ConstantTimeEqualComparesEveryByte)
{
    const uint8_t a[] = {1, 2, 3, 4};
    const struct
    {
        uint8_t other[4];
        size_t size;
        bool equal;
    } cases[] = {{{1, 2, 3, 4}, 4, true}, {{1, 2, 3, 5}, 4, false}, {{0, 2, 3, 4}, 4, false},
                 {{1, 2, 3, 5}, 3, true}, {{9, 9, 9, 9}, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.equal, crypto::ConstantTimeEqual(a, c.other, c.size)) << c.size;
}
} // namespace
