// Memory streams, strict UTF-8 and Base64 of the class library.
#include <gtest/gtest.h>

#include <string>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace stream_and_text_tests
{
using System::ArrayOf;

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
        {"abcdefg\xC3\xA9" "zyxwvutsrq", true},
        {"abcdefghij\xE2\x82\xACklmnopqrstuvwxyz", true},
        {"abcdefghijklmnopqrstuvw\xED\xA0\x80", false},
    };
    for (const Case& c : cases)
    {
        const auto* p = reinterpret_cast<const uint8_t*>(c.bytes.data());
        EXPECT_EQ(c.valid, System::Text::Utf8::IsValid(p, c.bytes.size())) << c.bytes;
        if (c.valid)
            EXPECT_EQ(c.bytes, System::Text::Utf8::DecodeStrict(p, c.bytes.size())->ToUtf8());
    }
    // Encoding replaces a lone surrogate instead of failing.
    const char16_t lone[] = {u'a', 0xD800, u'b'};
    EXPECT_EQ("a\xEF\xBF\xBD"
              "b",
              System::Text::Utf8::Encode(System::String::New(lone, 3)));
    EXPECT_TRUE(Raises([] { System::Text::Utf8::DecodeStrict(reinterpret_cast<const uint8_t*>("\xC3"), 1); },
                       ro2ded::ClassOf<System::Text::DecoderFallbackException>()));
}

TEST(Base64, RoundTripsAndRefusesMalformedText)
{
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
    EXPECT_EQ("Zm9vYg==",
              System::Convert::ToBase64String(System::Text::Utf8::GetBytes(System::String::New("foob")))->ToUtf8());
    for (const char* bad : {"A", "AB=C", "ABC", "AB===", "A*CD"})
    {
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
    stream->set_Position(4);
    stream->WriteByte(2);
    EXPECT_EQ(5, stream->get_Length());
    auto* all = stream->ToArray();
    EXPECT_EQ(0, all->Data()[2]);
    stream->set_Position(0);
    auto* read = ArrayOf<uint8_t>::New(10);
    EXPECT_EQ(5, stream->Read(read, 0, 10));
    EXPECT_EQ(0, stream->Read(read, 0, 10));
    EXPECT_EQ(-1, stream->ReadByte());
    stream->SetLength(2);
    EXPECT_EQ(2, stream->get_Position());

    static System::IO::MemoryStream* fixed;
    fixed = ro2ded::New<System::IO::MemoryStream>(ArrayOf<uint8_t>::New(2));
    fixed->WriteByte(7);
    EXPECT_TRUE(
        Raises([] { fixed->Write(ArrayOf<uint8_t>::New(2), 0, 2); }, ro2ded::ClassOf<System::NotSupportedException>()));
    EXPECT_TRUE(Raises([] { fixed->GetBuffer(); }, ro2ded::ClassOf<System::UnauthorizedAccessException>()));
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
    EXPECT_TRUE(Raises([] { System::Security::Cryptography::MD5::Create()->ComputeHash(nullptr); },
                       ro2ded::ClassOf<System::ArgumentNullException>()));
}
} // namespace stream_and_text_tests
