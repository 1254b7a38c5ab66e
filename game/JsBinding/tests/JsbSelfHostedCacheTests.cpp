/*
 * Checks that a stored form of the engine's self-hosted code is accepted only when intact, and
 * that a session can start from it. StoredForm makes one valid form; the first test alters copies
 * of it in memory, and Resigned gives those with a changed header a fresh signature, so the header
 * alone has to refuse them. The second test goes through files in a child process: refused files
 * first, then one accepted file, then an engine restart that runs script on the accepted bytes.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/CodeSigning/sign/CodeSigner.h"
#include "game/JsBinding/JsbAheadCompile.h"
#include "game/JsBinding/JsbSelfHostedCache.h"
#include "game/JsBinding/tests/JsbTestSession.h"
#include "tests/support/ChildTest.h"
#include "tests/support/TempFolder.h"

namespace JsbSelfHostedCacheTests
{
using JsbTests::JsbSession;

// The stored form as the tool writes it, signed with the build's key, made
// on a thread of its own (the test's thread has the session's context).
std::vector<uint8_t> StoredForm()
{
    std::vector<uint8_t> stored;
    // Joined at once, so the captured reference cannot outlive the vector and the result is
    // complete before it is read.
    std::thread([&stored] { stored = jsb::EncodeSelfHostedCode(); }).join();
    // A failed encode stays empty instead of becoming a lone signature, so callers can test for
    // emptiness.
    if (!stored.empty())
        codesign::Signer::Build().Append(stored);
    return stored;
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The temporary stream closes at the end of this statement, so the whole content is written
    // before the next call opens the file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The body signed again (by the build's key unless another is given): only
// what the header says can refuse it then.
std::vector<uint8_t> Resigned(std::vector<uint8_t> stored, const codesign::Signer& signer = codesign::Signer::Build())
{
    // The old signature has to go first, or it would be signed as part of the body. Input shorter
    // than a signature would make this subtraction wrap.
    stored.resize(stored.size() - codesign::kSignatureBytes);
    signer.Append(stored);
    return stored;
}

// The header is the name, a 4-byte length and the build id.
constexpr size_t kNameBytes = 20;

TEST_F(JsbSession, AStoredSelfHostedFormOpensOnlyWhenThisBuildSignedAndMadeIt)
{
    const std::vector<uint8_t> stored = StoredForm();
    // Leaves at least one byte between the length field and the signature, so the fixed offsets
    // changed below stay inside the signed body.
    ASSERT_GT(stored.size(), kNameBytes + 4 + codesign::kSignatureBytes);
    const JS::SelfHostedCache whole = jsb::OpenSignedSelfHosted(stored.data(), stored.size());
    ASSERT_FALSE(whole.empty());
    // The opened view points into the caller's buffer and ends where the signature begins, so the
    // buffer must outlive the view.
    EXPECT_EQ(stored.data() + stored.size() - codesign::kSignatureBytes, whole.data() + whole.size());

    struct Case
    {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    std::vector<uint8_t> flipped = stored;
    // Keeps the old signature, unlike the header cases below, so here the signature is what no
    // longer matches.
    flipped[stored.size() / 2] ^= 0x40;
    cases.push_back({"a byte of the engine's bytes changed", flipped});
    std::vector<uint8_t> signatureFlipped = stored;
    signatureFlipped.back() ^= 0x01;
    cases.push_back({"a byte of the signature changed", signatureFlipped});
    cases.push_back({"signed with another key", Resigned(stored, codesign::Signer::Generate())});
    cases.push_back(
        {"without its signature", std::vector<uint8_t>(stored.begin(), stored.end() - codesign::kSignatureBytes)});
    std::vector<uint8_t> otherBuild = stored;
    // Offset 20 + 4 = 24 is the first byte of the build id.
    otherBuild[kNameBytes + 4] ^= 0x01;
    cases.push_back({"another build's id", Resigned(otherBuild)});
    std::vector<uint8_t> longerId = stored;
    // This is the low byte of the length: an id of 40 bytes would be read as 41 and take in the
    // first engine byte.
    longerId[kNameBytes] += 1;
    cases.push_back({"an id length past the id", Resigned(longerId)});
    std::vector<uint8_t> hugeId = stored;
    // The high byte of the length, which makes it at least 0xFF000000, far beyond the data.
    hugeId[kNameBytes + 3] = 0xFF;
    cases.push_back({"an id length past the data", Resigned(hugeId)});
    std::vector<uint8_t> otherName = stored;
    otherName[0] ^= 0x20;
    cases.push_back({"another file's name", Resigned(otherName)});
    // The length is stored low byte first and two bytes are enough here: 0x28, 0x01 gives 40 + 256
    // = 296.
    const uint32_t idLength = uint32_t(stored[kNameBytes]) | uint32_t(stored[kNameBytes + 1]) << 8;
    std::vector<uint8_t> headerOnly(stored.begin(), stored.begin() + kNameBytes + 4 + idLength);
    // Validly signed with a correct header, so only the lack of engine bytes is left to refuse it.
    codesign::Signer::Build().Append(headerOnly);
    cases.push_back({"no engine bytes", headerOnly});
    cases.push_back({"cut short", std::vector<uint8_t>(stored.begin(), stored.end() - 1)});
    cases.push_back(
        {"the signature alone", std::vector<uint8_t>(stored.end() - codesign::kSignatureBytes, stored.end())});
    for (const Case& c : cases)
        EXPECT_TRUE(jsb::OpenSignedSelfHosted(c.bytes.data(), c.bytes.size()).empty()) << c.what;
    EXPECT_TRUE(jsb::OpenSignedSelfHosted(nullptr, 0).empty());
}

// A session started beside a stored form decodes it: no compile-ahead helper
// runs when no source is queued, and the self-hosted code works. A refused
// file changes nothing.
TEST_F(JsbSession, SessionsDecodeTheStoredSelfHostedFormWithoutAHelper)
{
    const std::vector<uint8_t> stored = StoredForm();
    ASSERT_FALSE(stored.empty());
    // The accepted file is state of the whole process and the engine is restarted here, so a child
    // keeps both away from the other tests.
    test_support::ExpectPassesInChild(
        [&stored]
        {
            TempFolder folder("jsb-self-hosted");
            const std::string damaged = folder.path() + "/damaged.cache";
            std::vector<uint8_t> bytes = stored;
            bytes[bytes.size() / 3] ^= 0x10;
            WriteBytes(damaged, bytes);
            EXPECT_FALSE(jsb::UseSelfHostedCache(damaged.c_str()));
            EXPECT_FALSE(jsb::UseSelfHostedCache((folder.path() + "/missing.cache").c_str()));
            EXPECT_FALSE(jsb::UseSelfHostedCache(folder.path().c_str()));
            // The three refusals must not use up the single acceptance that the good file needs
            // next.
            EXPECT_TRUE(jsb::SelfHostedCacheInUse().empty());

            const std::string path = folder.path() + "/SelfHosted.cache";
            WriteBytes(path, stored);
            ASSERT_TRUE(jsb::UseSelfHostedCache(path.c_str()));
            EXPECT_FALSE(jsb::UseSelfHostedCache(path.c_str())) << "only the first accepted file counts";
            // The file may be cut short or go: the bytes every runtime
            // decodes were read, so they all stay readable.
            ASSERT_EQ(0, truncate(path.c_str(), 16));
            std::remove(path.c_str());
            const JS::SelfHostedCache kept = jsb::SelfHostedCacheInUse();
            // More than the 16 bytes left in the file, so the loop below reads beyond the cut.
            ASSERT_GT(kept.size(), 16u);
            // Adding up touches every byte. Pages still mapped from the shortened file would read
            // as zeros or end the child with a bus error.
            unsigned sum = 0;
            for (uint8_t byte : kept)
                sum += byte;
            EXPECT_NE(0u, sum);

            jsb::CompileSourcesAhead({});
            EXPECT_TRUE(jsb::SelfHostedAhead().empty()) << "a helper encoded the self-hosted code again";
            // SetUp started this session before the file was accepted, so only a new start can
            // show that the stored form is used.
            jsb_ShutdownEngine(0);
            ASSERT_EQ(0, jsb_InitEngine(JsbTests::OnError, JsbTests::OnCsCall, JsbTests::OnRequire,
                                        JsbTests::OnFinalize, JsbTests::OnPrint));
            // Runs sorting, padding, mapping and Array.from; a wrong result throws, which makes
            // Eval's answer differ from 1.
            EXPECT_EQ(1, Eval("if ([3, 1, 2].sort().join() !== '1,2,3' || 'a'.padStart(3, '-') !== '--a' ||"
                              "    [1, 2].map(x => x * 2).join() !== '2,4' || Array.from('ab').length !== 2)"
                              "  throw new Error('self-hosted code');"));
            EXPECT_TRUE(JsbTests::Calls().errors.empty());
        });
}
} // namespace JsbSelfHostedCacheTests
