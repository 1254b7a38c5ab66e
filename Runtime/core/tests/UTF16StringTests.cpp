/*
 * Tests a UTF-16 string built from UTF-8, with its ownership and memory labels, and then the hash
 * that turns a UTF-16 property name into a number. The hash is compared with zlib's CRC-32 over
 * the same name written as UTF-8.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <zlib.h>

#include "Runtime/core/strings/PropertyNameUtils.h"
#include "Runtime/core/strings/UTF16String.h"

namespace
{
std::u16string Units(const UTF16String& s)
{
    return std::u16string(s.GetChars(), s.GetChars() + s.GetLength());
}

TEST(UTF16String, ConvertsUtf8)
{
    // The accented letter and the euro sign become one unit each, and the four-byte emoji becomes
    // a surrogate pair, so the text has 10 units.
    UTF16String s("h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x98\x80", kMemUTF16String);
    EXPECT_EQ(Units(s), u"h\u00E9llo \u20AC \U0001F600");
    EXPECT_TRUE(s.OwnsChars());
    EXPECT_EQ(s.GetLabel(), kMemUTF16String);
}

TEST(UTF16String, EmptyTextOwnsNothing)
{
    UTF16String s("", kMemUTF16String);
    EXPECT_EQ(s.GetChars(), nullptr);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_FALSE(s.OwnsChars());

    UTF16String copy(s);
    EXPECT_FALSE(copy.OwnsChars());
    EXPECT_EQ(copy.GetChars(), nullptr);
}

TEST(UTF16String, MalformedTextGivesLengthZeroButKeepsBuffer)
{
    // C0 80 is an overlong form of zero and not valid UTF-8. The valid "ab" before it is not kept
    // either: the length is 0 for the whole text.
    UTF16String s("ab\xC0\x80", kMemUTF16String);
    EXPECT_EQ(s.GetLength(), 0);
    EXPECT_TRUE(s.OwnsChars());
    EXPECT_NE(s.GetChars(), nullptr);
}

TEST(UTF16String, CopyAndAssignmentOwnTheirUnits)
{
    UTF16String a("first", kMemUTF16String);
    // The copy has its own buffer under the label passed here, not the label of its source.
    UTF16String b(a, kMemUtility);
    EXPECT_EQ(Units(b), u"first");
    EXPECT_NE(b.GetChars(), a.GetChars());
    EXPECT_EQ(b.GetLabel(), kMemUtility);

    UTF16String c("second text", kMemUTF16String);
    c = a;
    EXPECT_EQ(Units(c), u"first");
    UTF16String& sameString = c;
    c = sameString;
    EXPECT_EQ(Units(c), u"first");
    // Assigning an empty string gives up the units held before, so ownership ends as well.
    c = UTF16String(kMemUTF16String);
    EXPECT_EQ(c.GetLength(), 0);
    EXPECT_FALSE(c.OwnsChars());
}

SInt32 ZlibCRC(const std::string& utf8)
{
    uLong crc =
        crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(utf8.data()), static_cast<uInt>(utf8.size()));
    // uLong can be 64 bits wide, so the value is narrowed to 32 bits before its sign is
    // reinterpreted.
    return static_cast<SInt32>(static_cast<UInt32>(crc));
}

TEST(PropertyNameFromString, CrcOfUtf8Bytes)
{
    struct Case
    {
        std::u16string name;
        std::string utf8;
    };
    // The 300-character names are run as pure ASCII and with one other character at the very end,
    // after a long ASCII start.
    const Case cases[] = {
        {u"_MainTex", "_MainTex"},
        {u"", ""},
        {u"_Color\u00E9", "_Color\xC3\xA9"},
        {u"\u6F22\u5B57", "\xE6\xBC\xA2\xE5\xAD\x97"},
        {u"x\U0001F600", "x\xF0\x9F\x98\x80"},
        {std::u16string(300, u'a'), std::string(300, 'a')},
        {std::u16string(300, u'a') + u"\u00E9", std::string(300, 'a') + "\xC3\xA9"},
        // A zero unit: every byte of an ASCII name counts, a name with other
        // characters ends at the zero.
        {std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
        {std::u16string(u"\u00E9\0b", 3), "\xC3\xA9"},
        {std::u16string(300, u'\u00E9') + std::u16string(u"\0b", 2),
         []
         {
             std::string s;
             for (int i = 0; i < 300; ++i)
                 s += "\xC3\xA9";
             return s;
         }()},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(PropertyNameFromString(c.name.data(), static_cast<SInt32>(c.name.size())), ZlibCRC(c.utf8)) << c.utf8;
    }
    // Null is accepted with length zero and gives 0, the same as the CRC of no bytes.
    EXPECT_EQ(PropertyNameFromString(nullptr, 0), 0);
}
} // namespace
