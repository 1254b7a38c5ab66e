// Digests as text, the request stub's answers and the message header's two
// accessors.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/NetMessageHeader.h"
#include "game/Utilities/AndroidRequestStub.h"
#include "game/Utilities/Md5Util.h"
#include "game/Utilities/tests/TestText.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace digest_and_stub_tests
{
using System::String;

using utilities_test_text::B;
using utilities_test_text::U;

// The runtime is started once for the whole suite, before the first test makes a managed string or
// array.
class DigestTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
};

TEST_F(DigestTest, TextDigestsAreLowerCaseAndByteDigestsUpperCaseWithoutSeparators)
{
    struct Case
    {
        const char* text;
        const char* digest;
    };
    // Empty text is a valid input with a digest of its own, unlike null, which raises.
    const Case cases[] = {{"", "d41d8cd98f00b204e9800998ecf8427e"},
                          {"abc", "900150983cd24fb0d6963f7d28e17f72"},
                          {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(U(Md5Util::HashText(String::New(c.text))), c.digest) << c.text;
        // The byte digest must be the same sixteen bytes written in capitals, so the expected text
        // is derived from the lower-case one. The cast to unsigned char is needed because toupper
        // is undefined for negative values.
        std::string upper = c.digest;
        for (char& ch : upper)
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        EXPECT_EQ(U(Md5Util::HashBytes(B(c.text))), upper) << c.text;
    }
    // Text is hashed as UTF-8: "é" is two bytes.
    EXPECT_EQ(U(Md5Util::HashText(String::New(std::u16string_view(u"\u00e9")))),
              U(Md5Util::HashText(String::New("\xc3\xa9"))));
    // ASCII has no code for this letter and its encoder puts a question mark in its place, so the
    // digest equals that of "?". This shows that the encoding passed in is really the one used.
    EXPECT_EQ(U(Md5Util::HashTextWithEncoding(System::Text::Encoding::get_ASCII(),
                                              String::New(std::u16string_view(u"\u00e9")))),
              U(Md5Util::HashText(String::New("?"))));
}

TEST_F(DigestTest, FileDigestMatchesItsBytesAndAMissingFileGivesEmptyTextAndOneError)
{
    TempFolder folder("md5util");
    std::string path = folder.path() + "/data.bin";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before HashFile opens it.
    std::ofstream(path, std::ios::binary) << "abc";
    EXPECT_EQ(U(Md5Util::HashFile(String::New(path))), "900150983CD24FB0D6963F7D28E17F72");

    // Capturing starts after the successful digest, so only messages about the missing file are
    // counted.
    LogCapture capture;
    EXPECT_EQ(U(Md5Util::HashFile(String::New(folder.path() + "/missing.bin"))), "");
    // Only messages of the error type count; others may be logged without failing the test.
    int errors = 0;
    for (const auto& message : capture.messages)
        errors += message.type == kLogTypeError ? 1 : 0;
    EXPECT_EQ(errors, 1);
}

TEST_F(DigestTest, AByteHolderIsHashedByItsBytes)
{
    EXPECT_EQ(U(Md5Util::HashBlob(ro2ded::New<ByteArrayHolder>(B("abc")))), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_FALSE(ManagedRaiseOf([] { Md5Util::HashBlob(nullptr); }).className.empty());
    // A holder made without bytes raises as a null holder does; it is not hashed as if it were
    // empty.
    EXPECT_FALSE(ManagedRaiseOf([] { Md5Util::HashBlob(ro2ded::New<ByteArrayHolder>()); }).className.empty());
}

TEST_F(DigestTest, NullArgumentsRaise)
{
    // Null is refused, not treated as empty: an empty text gives the digest in the first row of
    // the table above.
    EXPECT_FALSE(ManagedRaiseOf([] { Md5Util::HashBytes(nullptr); }).className.empty());
    EXPECT_FALSE(ManagedRaiseOf([] { Md5Util::HashText(nullptr); }).className.empty());
}

TEST_F(DigestTest, RequestStubRefusesEmptyArgumentsAndAnswersAnErrorOtherwise)
{
    using Entry = String* (*)(String*, String*, String*);
    // The three entry points share one signature, so each goes through the same four checks.
    const Entry entries[] = {&AndroidRequestStub::RequestFirst, &AndroidRequestStub::RequestSecond,
                             &AndroidRequestStub::RequestThird};
    String* a = String::New("Obj");
    for (Entry entry : entries)
    {
        EXPECT_EQ(U(entry(a, a, a)), AndroidRequestStub::kUnsupported);
        // Each position is spoiled once while the other two stay valid, by null in the first and
        // third and by an empty string in the second. A check that skipped one position would
        // return the other answer.
        EXPECT_EQ(U(entry(nullptr, a, a)), AndroidRequestStub::kMissingArgument);
        EXPECT_EQ(U(entry(a, String::New(""), a)), AndroidRequestStub::kMissingArgument);
        EXPECT_EQ(U(entry(a, a, nullptr)), AndroidRequestStub::kMissingArgument);
    }
}

TEST_F(DigestTest, HeaderIsSixteenBytesAndItsFlagIsBitZeroOfTheSecondFlagByte)
{
    EXPECT_EQ(NetMessageHeader::GetSize(), 16);
    auto* header = ro2ded::New<NetMessageHeader>();
    EXPECT_FALSE(NetMessageHeader::HasFlag(header));
    // The same bit in the first flag byte must have no effect.
    header->flags1 = 1;
    EXPECT_FALSE(NetMessageHeader::HasFlag(header));
    // 3 is binary 11, so bit zero is set. The 2 used below is binary 10: not zero, yet the flag is
    // off, which a plain test against zero would get wrong.
    header->flags2 = 3;
    EXPECT_TRUE(NetMessageHeader::HasFlag(header));
    header->flags2 = 2;
    EXPECT_FALSE(NetMessageHeader::HasFlag(header));
    EXPECT_FALSE(ManagedRaiseOf([] { NetMessageHeader::HasFlag(nullptr); }).className.empty());
}
} // namespace digest_and_stub_tests
