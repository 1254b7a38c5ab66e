#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "Runtime/CodeSigning/sign/CodeSigningKeyFile.h"
#include "tests/support/TempFolder.h"

namespace
{
// The build's key signs what the player's check takes; nothing else passes
// it: a changed byte of the data or of the signature, another key's
// signature, data cut short or grown.
TEST(CodeSigner, OnlyTheBuildsSignatureOfTheBytesThemselvesVerifies)
{
    const codesign::Signer& build = codesign::Signer::Build();
    ASSERT_TRUE(build.Ready());
    EXPECT_EQ(0, std::memcmp(build.PublicKey(), codesign::BuildPublicKey(), codesign::kPublicKeyBytes))
        << "the key file is not the one the player was built with";
    std::vector<uint8_t> signedForm = {'c', 'o', 'd', 'e', 0, 1, 2, 3};
    build.Append(signedForm);
    ASSERT_EQ(8u, codesign::SignedBodyLength(signedForm.data(), signedForm.size()));

    std::vector<uint8_t> empty;
    build.Append(empty);
    EXPECT_EQ(0u, codesign::SignedBodyLength(empty.data(), empty.size())) << "a signature alone";
    EXPECT_TRUE(codesign::Verify(nullptr, 0, empty.data())) << "the empty message is signed";

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    for (const size_t at : {size_t(0), size_t(7), size_t(8), signedForm.size() - 1})
    {
        std::vector<uint8_t> changed = signedForm;
        changed[at] ^= 0x80;
        cases.push_back({at < 8 ? "a byte of the data changed" : "a byte of the signature changed", changed});
    }
    std::vector<uint8_t> other(signedForm.begin(), signedForm.begin() + 8);
    codesign::Signer::Generate().Append(other);
    cases.push_back({"another key's signature", other});
    cases.push_back({"cut short", std::vector<uint8_t>(signedForm.begin(), signedForm.end() - 1)});
    std::vector<uint8_t> grown = signedForm;
    grown.push_back(0);
    cases.push_back({"grown by a byte", grown});
    cases.push_back({"shorter than a signature", std::vector<uint8_t>(signedForm.begin(), signedForm.begin() + 63)});
    for (const Case& c : cases)
        EXPECT_EQ(0u, codesign::SignedBodyLength(c.bytes.data(), c.bytes.size())) << c.what;
    EXPECT_EQ(0u, codesign::SignedBodyLength(nullptr, 100));
    // Another key's own signature is its own.
    const codesign::Signer key = codesign::Signer::Generate();
    std::vector<uint8_t> mine = {1, 2, 3};
    uint8_t signature[codesign::kSignatureBytes];
    key.Sign(mine.data(), mine.size(), signature);
    EXPECT_TRUE(codesign::VerifyWithKey(mine.data(), mine.size(), signature, key.PublicKey()));
    EXPECT_FALSE(codesign::Verify(mine.data(), mine.size(), signature));
}

// A key file is written for its owner alone and read back as the same key;
// a file that holds no key is refused with a reason, and an existing file is
// never overwritten.
TEST(CodeSigner, KeyFilesHoldOneKeyForTheirOwner)
{
    TempFolder folder("code-key");
    const std::string path = folder.path() + "/release.key";
    uint8_t seed[codesign::kSeedBytes];
    for (size_t i = 0; i < sizeof(seed); ++i)
        seed[i] = uint8_t(i * 7 + 1);
    std::string why;
    ASSERT_TRUE(codesign::WriteNewKeyFile(path, seed, why)) << why;
    struct stat status;
    ASSERT_EQ(0, stat(path.c_str(), &status));
    EXPECT_EQ(0u, status.st_mode & 077) << "readable by others";
    EXPECT_FALSE(codesign::WriteNewKeyFile(path, seed, why));
    codesign::Signer signer;
    ASSERT_TRUE(signer.Load(path.c_str(), why)) << why;
    uint8_t again[codesign::kSeedBytes] = {};
    ASSERT_TRUE(codesign::ReadKeyFile(path, again, why));
    EXPECT_EQ(0, std::memcmp(seed, again, sizeof(seed)));

    struct Case
    {
        const char* what;
        std::string text;
    } cases[] = {
        {"an empty file", ""},
        {"a comment alone", "# a key\n"},
        {"too few digits", "# key\n" + std::string(63, 'a') + "\n"},
        {"too many digits", std::string(66, 'a') + "\n"},
        {"not hexadecimal", std::string(63, 'a') + "g\n"},
    };
    for (const Case& c : cases)
    {
        const std::string bad = folder.path() + "/bad.key";
        std::ofstream(bad, std::ios::trunc) << c.text;
        why.clear();
        EXPECT_FALSE(signer.Load(bad.c_str(), why)) << c.what;
        EXPECT_FALSE(signer.Ready()) << c.what;
        EXPECT_NE(std::string::npos, why.find("holds no key")) << c.what << ": " << why;
    }
    EXPECT_FALSE(signer.Load((folder.path() + "/missing.key").c_str(), why));
    EXPECT_NE(std::string::npos, why.find("cannot read the key file")) << why;
}
} // namespace
