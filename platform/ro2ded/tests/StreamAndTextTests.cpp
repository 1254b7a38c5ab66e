// Memory streams, strict UTF-8 and Base64 of the class library.
#include <gtest/gtest.h>

#include <string>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Security/Cryptography/HMACSHA1.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace stream_and_text_tests
{
using System::ArrayOf;

// Tells whether body raised a managed exception that Is accepts for klass; a normal return and a
// managed exception of another class both answer false. The body is a plain function pointer, so a
// lambda passed here cannot capture, and callers hand it values through static variables.
bool Raises(void (*body)(), RuntimeClass* klass)
{
    try
    {
        body();
    }
    catch (const ro2ded::ManagedException& e)
    {
        return e.Is(klass);
    }
    return false;
}

TEST(StrictUtf8, AcceptsUtf8AndRefusesEverythingElse)
{
    struct Case
    {
        std::string bytes;
        bool valid;
    };
    // The strings are split at sequence lengths of two, three and four bytes and at the faults of
    // each. In the long rows the fault or sequence follows 7 to 23 ASCII bytes, so a check that
    // takes several bytes at a time meets it at different offsets.
    const Case cases[] = {
        {"", true},
        {"abc", true},
        {"\xC3\xA9", true},
        {"\xE2\x82\xAC", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC3", false},             // truncated
        {"\xC0\xAF", false},         // overlong
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\x80", false},             // a lone continuation
        {"\xFF", false},
        // Long ASCII runs around the faults and the sequences.
        {"abcdefgh\xC3", false},
        {"abcdefghijklmnop\x80", false},
        {"abcdefg\xC3\xA9"
         "zyxwvutsrq",
         true},
        {"abcdefghij\xE2\x82\xACklmnopqrstuvwxyz", true},
        {"abcdefghijklmnopqrstuvw\xED\xA0\x80", false},
    };
    for (const Case& c : cases)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(c.valid, System::Text::Utf8::IsValid(p, c.bytes.size())) << c.bytes;
        // Valid rows are also decoded and encoded again, which must give back the same bytes. The
        // others stop at IsValid, since DecodeStrict raises on such input, as the last check of
        // this test shows.
        if (c.valid)
        {
            EXPECT_EQ(c.bytes, System::Text::Utf8::DecodeStrict(p, c.bytes.size())->ToUtf8());
        }
    }
    // Encoding replaces a lone surrogate instead of failing.
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    // EF BF BD is U+FFFD, the replacement character. The literal is split because b is a hex digit
    // and would otherwise be read as part of the escape before it.
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b",
              System::Text::Utf8::Encode(System::String::New(lone, 3)));
    EXPECT_TRUE(Raises([] { System::Text::Utf8::DecodeStrict(reinterpret_cast<const uint8_t*>("\xC3"), 1); },
                       ro2ded::ClassOf<System::Text::DecoderFallbackException>()));
}

TEST(Base64, RoundTripsAndRefusesMalformedText)
{
    // Lengths 0 to 7 cover the empty array and each remainder modulo 3, so the text ends with no,
    // two or one padding character. For example, 4 bytes give 8 characters ending in two.
    for (int n = 0; n < 8; ++n)
    {
        auto* bytes = ArrayOf<uint8_t>::New(n);
        for (int i = 0; i < n; ++i)
            bytes->Data()[i] = static_cast<uint8_t>(0xF0 + i);
        auto* back = System::Convert::FromBase64String(System::Convert::ToBase64String(bytes));
        ASSERT_EQ(n, back->get_Length());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(bytes->Data()[i], back->Data()[i]);
    }
    // The first three bytes fill one group, Zm9v; the single byte left over takes two characters
    // and two of padding.
    EXPECT_EQ("Zm9vYg==",
              System::Convert::ToBase64String(System::Text::Utf8::GetBytes(System::String::New("foob")))->ToUtf8());
    // Blanks anywhere are skipped.
    auto* spaced = System::Convert::FromBase64String(System::String::New(" Zm9v\r\nYg =\t=\n"));
    EXPECT_EQ("foob", std::string(reinterpret_cast<const char*>(spaced->Data()), size_t(spaced->get_Length())));
    // In turn: a lone character, data after padding, a length that is not a multiple of four, too
    // much padding, a character outside the alphabet, and a letter beyond ASCII.
    for (const char* bad : {"A", "AB=C", "ABC", "AB===", "A*CD", "Zm9v\xc3\xa9Yg=="})
    {
        // Static so that the lambda can read it without a capture. It is assigned in a statement
        // of its own because a static initialiser would run only for the first text.
        static const char* text;
        text = bad;
        EXPECT_TRUE(Raises([] { System::Convert::FromBase64String(System::String::New(text)); },
                           ro2ded::ClassOf<System::FormatException>()))
            << bad;
    }
}

TEST(MemoryStreamTest, GrowsFillsGapsAndGuardsAFixedArray)
{
    auto* stream = ro2ded::New<System::IO::MemoryStream>();
    stream->WriteByte(1);
    // Moving past the end does not lengthen the stream by itself; the next write does. Bytes 0 and
    // 4 are written here, so the length is 5 and bytes 1 to 3 must read as zero.
    stream->set_Position(4);
    stream->WriteByte(2);
    EXPECT_EQ(5, stream->get_Length());
    auto* all = stream->ToArray();
    EXPECT_EQ(0, all->Data()[2]);
    stream->set_Position(0);
    auto* read = ArrayOf<uint8_t>::New(10);
    // A read asking for 10 bytes gives the 5 there are. At the end Read answers 0 and ReadByte
    // answers -1, and neither raises.
    EXPECT_EQ(5, stream->Read(read, 0, 10));
    EXPECT_EQ(0, stream->Read(read, 0, 10));
    EXPECT_EQ(-1, stream->ReadByte());
    // Shortening below the position pulls the position back to the new end, here from 5 to 2.
    stream->SetLength(2);
    EXPECT_EQ(2, stream->get_Position());

    static System::IO::MemoryStream* fixed;
    // A stream over a given array cannot grow: with one of two bytes used, writing two more would
    // need three. Its array is not handed out by GetBuffer either.
    fixed = ro2ded::New<System::IO::MemoryStream>(ArrayOf<uint8_t>::New(2));
    fixed->WriteByte(7);
    EXPECT_TRUE(
        Raises([] { fixed->Write(ArrayOf<uint8_t>::New(2), 0, 2); }, ro2ded::ClassOf<System::NotSupportedException>()));
    EXPECT_TRUE(Raises([] { fixed->GetBuffer(); }, ro2ded::ClassOf<System::UnauthorizedAccessException>()));
    // Offset 1 plus count 2 goes past the end of the two-byte target array, so the arguments are
    // refused.
    EXPECT_TRUE(
        Raises([] { fixed->Read(ArrayOf<uint8_t>::New(2), 1, 2); }, ro2ded::ClassOf<System::ArgumentException>()));
}
TEST(Md5, DigestsOfKnownTexts)
{
    struct Case
    {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {{"", "D41D8CD98F00B204E9800998ECF8427E"},
                          {"abc", "900150983CD24FB0D6963F7D28E17F72"},
                          {"The quick brown fox jumps over the lazy dog", "9E107D9D372BB6826BD81D3542A419D6"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.digest, System::Security::Cryptography::MD5::HexDigest(
                                System::Text::Utf8::GetBytes(System::String::New(c.text)))
                                ->ToUtf8());
    // A null array raises, unlike an empty one, which has the digest of the first row.
    EXPECT_TRUE(Raises([] { System::Security::Cryptography::MD5::Create()->ComputeHash(nullptr); },
                       ro2ded::ClassOf<System::ArgumentNullException>()));
}
// The test vectors of RFC 2202, including keys longer than the 64-byte block.
TEST(HmacSha1, Rfc2202Vectors)
{
    // Key and data are std::string because they hold raw bytes, with a length of their own.
    struct Case
    {
        std::string key;
        std::string data;
        const char* digest;
    };
    const Case cases[] = {
        {std::string(20, '\x0b'), "Hi There", "B617318655057264E28BC0B6FB378C8EF146BE00"},
        {"Jefe", "what do ya want for nothing?", "EFFCDF6AE5EB2FA2D27416D5F184DF9C259A7C79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125D7342B9AC11CD91A39AF48AA17B4F63F175D3"},
        {"\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19",
         std::string(50, '\xcd'), "4C9007F4026250C6BC8414F9BF50C86C2D7235DA"},
        {std::string(20, '\x0c'), "Test With Truncation", "4C1A03424B55E07FE7F27BE1D58BB9324A9A5A04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "AA4AE5E15272D00E95705637CE8A3B55ED402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "E8E99D0F45237D786D6BBAA7965C7808BBFF1A91"},
    };
    // Copies the bytes as they are. Going through System::String, as the MD5 test does, would turn
    // values such as 0xAA into text and change the key.
    auto bytes = [](const std::string& text)
    {
        auto* array = ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
        std::copy(text.begin(), text.end(), array->Data());
        return array;
    };
    for (const Case& c : cases)
    {
        ArrayOf<uint8_t>* digest =
            ro2ded::New<System::Security::Cryptography::HMACSHA1>(bytes(c.key))->ComputeHash(bytes(c.data));
        // Stops the test on a wrong length, since the loop below reads exactly 20 bytes.
        ASSERT_EQ(20, digest->get_Length());
        std::string hex;
        for (int32_t i = 0; i < 20; ++i)
        {
            static const char kHex[] = "0123456789ABCDEF";
            // High half first, so the byte 0xB6 becomes B and then 6, in upper case like the
            // expected digests.
            hex += kHex[digest->Data()[i] >> 4];
            hex += kHex[digest->Data()[i] & 15];
        }
        EXPECT_EQ(c.digest, hex) << c.data;
    }
    EXPECT_TRUE(Raises([] { ro2ded::New<System::Security::Cryptography::HMACSHA1>(nullptr); },
                       ro2ded::ClassOf<System::ArgumentNullException>()));
}
} // namespace stream_and_text_tests
