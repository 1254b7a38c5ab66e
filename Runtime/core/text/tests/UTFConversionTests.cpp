/*
 * Tables of short inputs pin down the edge cases of both directions, two further tests check where
 * the cursors stop, and a last one compares nearly the whole code space with iconv. The UTF-8
 * table runs through the whole-buffer function only, while each UTF-16 case runs through the
 * lenient wrapper and then the strict converter. Expected values are written out as literal bytes
 * and units, so the tables do not depend on the opposite conversion being right.
 */
#include <cerrno>
#include <iconv.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/text/UTFConversion.h"

namespace
{
struct UTF8Case
{
    const char* name;
    std::string bytes;
    bool ok;
    std::u16string units;
};

class UTF8ToUTF16Cases : public ::testing::TestWithParam<UTF8Case>
{
};

TEST_P(UTF8ToUTF16Cases, Converts)
{
    const UTF8Case& c = GetParam();
    // The extra element keeps the buffer non-empty for the "Empty" case.
    std::vector<char16_t> out(c.bytes.size() + 1, u'?');
    // A nonzero start shows that the call itself sets the count, also for empty and malformed
    // input.
    size_t count = 12345;
    EXPECT_EQ(UTF8ToUTF16(c.bytes.data(), c.bytes.size(), out.data(), count), c.ok);
    EXPECT_EQ(std::u16string(out.data(), count), c.units);
    EXPECT_LE(count, c.bytes.size()) << "one unit per byte is enough";
}

// Several cases sit on either side of a limit: F4 8F BF BF is the last code point and F4 90 80 80
// the first value past it. "IllegalAfterGoodText" expects no units although "ok" was valid,
// whereas the truncated cases keep their leading text. The names become test name suffixes, so
// they must be unique and made of characters gtest accepts.
INSTANTIATE_TEST_SUITE_P(Cases, UTF8ToUTF16Cases,
                         ::testing::Values(UTF8Case{"Ascii", "abc", true, u"abc"}, UTF8Case{"Empty", "", true, u""},
                                           UTF8Case{"TwoBytes", "\xC3\xA9", true, u"\u00E9"},
                                           UTF8Case{"Euro", "\xE2\x82\xAC", true, u"\u20AC"},
                                           UTF8Case{"LastBMP", "\xEF\xBF\xBF", true, u"\uFFFF"},
                                           UTF8Case{"Emoji", "\xF0\x9F\x98\x80", true, u"\xD83D\xDE00"},
                                           UTF8Case{"FirstSupplementary", "\xF0\x90\x80\x80", true, u"\xD800\xDC00"},
                                           UTF8Case{"LastCodePoint", "\xF4\x8F\xBF\xBF", true, u"\xDBFF\xDFFF"},
                                           UTF8Case{"OverlongZero", std::string("\xC0\x80", 2), false, u""},
                                           UTF8Case{"OverlongThreeBytes", "\xE0\x80\xAF", false, u""},
                                           UTF8Case{"EncodedSurrogate", "\xED\xA0\x80", false, u""},
                                           UTF8Case{"AboveUnicode", "\xF4\x90\x80\x80", false, u""},
                                           UTF8Case{"FirstByteF5", "\xF5\x80\x80\x80", false, u""},
                                           UTF8Case{"StrayContinuation", "a\x80z", false, u""},
                                           UTF8Case{"BadTrailingByte", "\xE2\x28\xAC", false, u""},
                                           UTF8Case{"FiveByteForm", "\xF8\x88\x80\x80\x80", false, u""},
                                           UTF8Case{"TruncatedAtEnd", "ab\xE2\x82", true, u"ab"},
                                           UTF8Case{"TruncatedEmojiAtEnd", "x\xF0\x9F\x98", true, u"x"},
                                           UTF8Case{"IllegalAfterGoodText", "ok\xC1\xBF", false, u""}),
                         [](const ::testing::TestParamInfo<UTF8Case>& info) { return std::string(info.param.name); });

TEST(ConvertUTF8ToUTF16, CursorsStopAtTheSequenceThatEnded)
{
    const std::string truncated = "ab\xE2\x82";
    const char* source = truncated.data();
    char16_t out[8];
    char16_t* target = out;
    EXPECT_EQ(ConvertUTF8ToUTF16(&source, truncated.data() + truncated.size(), &target, false), kUTFSourceExhausted);
    // The two bytes of the unfinished sequence stay unread, so a caller could continue from there
    // once more input arrives.
    EXPECT_EQ(source, truncated.data() + 2);
    EXPECT_EQ(target, out + 2);

    const std::string illegal = "a\xC0\x80";
    source = illegal.data();
    target = out;
    // Lenient mode does not excuse an overlong form: C0 80 still stops the conversion, with only
    // the "a" consumed.
    EXPECT_EQ(ConvertUTF8ToUTF16(&source, illegal.data() + illegal.size(), &target, true), kUTFSourceIllegal);
    EXPECT_EQ(source, illegal.data() + 1);
    EXPECT_EQ(target, out + 1);
}

struct UTF16Case
{
    const char* name;
    std::u16string units;
    UTFConversionResult strictResult;
    // Counted in UTF-16 units, not characters: "Pair" consumes 2, and "LoneLow" 0 because the
    // cursor stays on the offending unit.
    size_t strictConsumed;
    std::string lenientBytes;
};

class UTF16ToUTF8Cases : public ::testing::TestWithParam<UTF16Case>
{
};

TEST_P(UTF16ToUTF8Cases, StrictAndLenient)
{
    const UTF16Case& c = GetParam();
    std::vector<char> out(c.units.size() * 4 + 1);
    size_t count = 0;
    EXPECT_TRUE(UTF16ToUTF8(c.units.data(), c.units.size(), out.data(), count));
    EXPECT_EQ(std::string(out.data(), count), c.lenientBytes);

    // The strict run reuses the same buffer, so the lenient bytes have to be compared before this
    // point.
    const char16_t* source = c.units.data();
    char* target = out.data();
    EXPECT_EQ(ConvertUTF16ToUTF8(&source, c.units.data() + c.units.size(), &target, out.data() + out.size(), false),
              c.strictResult);
    EXPECT_EQ(static_cast<size_t>(source - c.units.data()), c.strictConsumed);
}

// "HighThenAscii" splits its literals because A is a hex digit and would otherwise be read as part
// of the escape before it. "HighAtEnd" succeeds even in strict mode, unlike the same surrogate
// followed by another unit. Unpaired surrogates come out as three bytes, D800 as ED A0 80.
INSTANTIATE_TEST_SUITE_P(
    Cases, UTF16ToUTF8Cases,
    ::testing::Values(UTF16Case{"Ascii", u"abc", kUTFConversionOK, 3, "abc"},
                      UTF16Case{"TwoAndThreeBytes", u"\u00E9\u20AC", kUTFConversionOK, 2, "\xC3\xA9\xE2\x82\xAC"},
                      UTF16Case{"Pair", u"\xD83D\xDE00", kUTFConversionOK, 2, "\xF0\x9F\x98\x80"},
                      UTF16Case{"LoneLow", u"\xDC00", kUTFSourceIllegal, 0, "\xED\xB0\x80"},
                      UTF16Case{"HighThenAscii",
                                u"x\xD800"
                                u"A",
                                kUTFSourceIllegal, 1,
                                "x\xED\xA0\x80"
                                "A"},
                      UTF16Case{"HighAtEnd", u"x\xD800", kUTFConversionOK, 2, "x\xED\xA0\x80"},
                      UTF16Case{"Nul", std::u16string(1, u'\0'), kUTFConversionOK, 1, std::string(1, '\0')}),
    [](const ::testing::TestParamInfo<UTF16Case>& info) { return std::string(info.param.name); });

TEST(ConvertUTF16ToUTF8, FullTargetStopsBeforeTheUnitThatDoesNotFit)
{
    const std::u16string units = u"a\xD83D\xDE00";
    // After "a" three bytes are left, one too few for the four that the pair needs.
    char out[4];
    const char16_t* source = units.data();
    char* target = out;
    EXPECT_EQ(ConvertUTF16ToUTF8(&source, units.data() + units.size(), &target, out + 4, true), kUTFTargetExhausted);
    EXPECT_EQ(source, units.data() + 1) << "the cursor stays at the high surrogate";
    // Nothing of the pair was written, although three bytes were free.
    EXPECT_EQ(target, out + 1);
}

// Every scalar value, checked against the C library's converter.
TEST(UTFConversion, AllScalarValuesMatchIconvBothWays)
{
    std::u16string units;
    // Starts at 1; the zero unit has its own case in the UTF-16 table.
    for (char32_t cp = 1; cp <= 0x10FFFF; ++cp)
    {
        // Surrogates are not scalar values, and iconv would reject them unpaired.
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        if (cp < 0x10000)
            units.push_back(static_cast<char16_t>(cp));
        else
        {
            // For 0x1F600 the remainder is 0xF600, whose upper part 0x3D gives D83D and whose low
            // ten bits 0x200 give DE00.
            units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        }
    }

    // The target encoding comes first. Naming the byte order matches how a little-endian machine
    // stores char16_t and leaves no byte order mark to deal with.
    iconv_t cd = iconv_open("UTF-8", "UTF-16LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string reference(units.size() * 4, '\0');
    char* in = reinterpret_cast<char*>(units.data());
    // iconv counts bytes, two for each unit.
    size_t inLeft = units.size() * 2;
    char* outPtr = reference.data();
    size_t outLeft = reference.size();
    ASSERT_NE(iconv(cd, &in, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1)) << errno;
    iconv_close(cd);
    // iconv lowered outLeft by what it wrote, so the difference is the length of the result.
    reference.resize(reference.size() - outLeft);

    std::string utf8(units.size() * 4, '\0');
    size_t byteCount = 0;
    ASSERT_TRUE(UTF16ToUTF8(units.data(), units.size(), utf8.data(), byteCount));
    utf8.resize(byteCount);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both strings, each over four
    // million bytes long.
    EXPECT_TRUE(utf8 == reference);

    // Decoding starts from iconv's bytes rather than from utf8, so an encoder error cannot hide a
    // matching decoder error. One unit per input byte is ample room, and the resize below trims
    // the rest.
    std::u16string back(reference.size(), u'\0');
    size_t unitCount = 0;
    ASSERT_TRUE(UTF8ToUTF16(reference.data(), reference.size(), back.data(), unitCount));
    back.resize(unitCount);
    EXPECT_TRUE(back == units);
}
} // namespace
