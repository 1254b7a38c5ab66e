#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <utime.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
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

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the key tool with the arguments; its exit status, with what it wrote
// to the error stream in `errors`.
int RunKeyTool(const std::string& arguments, const std::string& errorFile, std::string& errors)
{
    const std::string command = std::string(DAZAZ_CODE_KEY_TOOL) + " " + arguments + " 2>" + errorFile + " >/dev/null";
    const int status = std::system(command.c_str());
    errors = ReadText(errorFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The public key file the tool writes, as the player's source includes it:
// a comment line, then the key's bytes as "0x..," numbers.
std::vector<uint8_t> PublicKeyOfInclude(const std::string& text)
{
    std::vector<uint8_t> bytes;
    const size_t body = text.find('\n');
    for (size_t at = text.find("0x", body); at != std::string::npos; at = text.find("0x", at + 2))
        bytes.push_back(uint8_t(std::strtoul(text.c_str() + at, nullptr, 16)));
    return bytes;
}

// The key tool makes a key once, for its owner alone; the public key it
// writes is the one a signer of that key signs with, and it is left alone
// when it has not changed (the player's check is compiled again only for
// another key). Its refusals end with their reason and a failing status.
TEST(CodeKeyTool, MakesAKeyOnceAndWritesItsPublicKeyForThePlayer)
{
    TempFolder folder("code-key-tool");
    const std::string dir = folder.path() + "/";
    const std::string errorFile = dir + "errors.txt";
    std::string errors;
    ASSERT_EQ(0, RunKeyTool("new " + dir + "a.key", errorFile, errors)) << errors;
    struct stat status;
    ASSERT_EQ(0, stat((dir + "a.key").c_str(), &status));
    EXPECT_EQ(0u, status.st_mode & 077) << "readable by others";
    codesign::Signer signer;
    std::string why;
    ASSERT_TRUE(signer.Load((dir + "a.key").c_str(), why)) << why;
    const std::string keyText = ReadText(dir + "a.key");

    ASSERT_EQ(0, RunKeyTool("public " + dir + "a.key " + dir + "a.inc", errorFile, errors)) << errors;
    const std::string include = ReadText(dir + "a.inc");
    EXPECT_EQ(0u, include.rfind("// The public key of ", 0)) << include;
    EXPECT_EQ(std::vector<uint8_t>(signer.PublicKey(), signer.PublicKey() + codesign::kPublicKeyBytes),
              PublicKeyOfInclude(include));
    // The same key again: the file keeps its time.
    utimbuf old = {1000, 1000};
    ASSERT_EQ(0, utime((dir + "a.inc").c_str(), &old));
    ASSERT_EQ(0, RunKeyTool("public " + dir + "a.key " + dir + "a.inc", errorFile, errors)) << errors;
    ASSERT_EQ(0, stat((dir + "a.inc").c_str(), &status));
    EXPECT_EQ(1000, status.st_mtime) << "rewritten without a change";
    EXPECT_EQ(include, ReadText(dir + "a.inc"));

    // "build" makes the key first when it is missing, then reads the one it
    // finds.
    ASSERT_EQ(0, RunKeyTool("build " + dir + "b.key " + dir + "b.inc", errorFile, errors)) << errors;
    codesign::Signer made;
    ASSERT_TRUE(made.Load((dir + "b.key").c_str(), why)) << why;
    EXPECT_EQ(std::vector<uint8_t>(made.PublicKey(), made.PublicKey() + codesign::kPublicKeyBytes),
              PublicKeyOfInclude(ReadText(dir + "b.inc")));
    ASSERT_EQ(0, RunKeyTool("build " + dir + "a.key " + dir + "c.inc", errorFile, errors)) << errors;
    EXPECT_EQ(include.substr(include.find('\n')), ReadText(dir + "c.inc").substr(include.find('\n')));

    std::ofstream(dir + "empty.key") << "# no key here\n";
    struct Case
    {
        const char* what;
        std::string arguments;
        int status;
        const char* error;
    } cases[] = {
        {"a key over an existing file", "new " + dir + "a.key", 1, "dazaz-code-key: cannot make the key file"},
        {"a missing key file", "public " + dir + "missing.key " + dir + "m.inc", 1,
         "dazaz-code-key: cannot read the key file"},
        {"a file without a key", "public " + dir + "empty.key " + dir + "e.inc", 1, "holds no key"},
        {"an output that cannot be written", "public " + dir + "a.key " + dir + "no/such/folder.inc", 1,
         "dazaz-code-key: cannot write"},
        {"no command", "", 2, "usage: dazaz-code-key new <key file>"},
        {"an unknown command", "old " + dir + "a.key", 2, "usage: dazaz-code-key new <key file>"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.status, RunKeyTool(c.arguments, errorFile, errors)) << c.what;
        EXPECT_NE(std::string::npos, errors.find(c.error)) << c.what << ": " << errors;
    }
    EXPECT_EQ(keyText, ReadText(dir + "a.key")) << "an existing key was changed";
    EXPECT_FALSE(std::filesystem::exists(dir + "m.inc"));
}
} // namespace
