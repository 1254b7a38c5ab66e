/*
 * Checks how markup in UTF-16 text becomes a flat list of format changes. A valid tag pair gives
 * an opening and a closing record, each with the start and length of its tag in UTF-16 units, its
 * flags and its value. Markup that does not pair up gives no records, which leaves the text as it
 * was typed. Most tests go through one helper that parses a whole string; the last calls the tag
 * name step by itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Text/RichTextParser.h"

namespace rich_text_parser_tests
{
// Passes the length explicitly and starts from an empty list, so no records carry over between
// calls.
FormatChangeList Parse(const std::u16string& text)
{
    FormatChangeList list;
    RichTextParser::ParseTags(text.data(), int(text.size()), list);
    return list;
}

TEST(RichTextParser, MalformedMarkupLeavesPlainText)
{
    const std::u16string cases[] = {
        u"<b>unclosed",       // no closing tag
        u"<b>a<i>b</b>c</i>", // crossed tags
        u"a</b>",             // closing without opening
        u"<x=1>a</x>",        // attribute name used as a tag
        u"<width=3>",         // likewise
        u"<b>a</b>\u4E78",    // a CJK unit after the tags is text
    };
    // The first five cases must give nothing at all. In the crossed case even the tags that could
    // be paired are dropped, so a list is not left half valid.
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Parse(cases[i]).empty()) << i;
    // The last case is the contrast: its bold pair is valid and stays so with an unusual character
    // behind it.
    EXPECT_EQ(2u, Parse(cases[5]).size());
}

TEST(RichTextParser, TagLettersMatchOnlyWholeAsciiUnits)
{
    // U+4E62 has the low byte of 'b', U+4E78 that of 'x': neither is a tag.
    EXPECT_TRUE(Parse(u"<\u4E62>hidden</\u4E62>").empty());
    FormatChangeList list = Parse(u"<b>x</b><\u4E78>");
    // The unknown tag after the bold pair is left as text and does not cancel the two records
    // before it.
    ASSERT_EQ(2u, list.size());
    EXPECT_EQ(FormatChange::kBold, list[0].flags);
    EXPECT_EQ(FormatChange::kBold | FormatChange::kClosing, list[1].flags);
}

TEST(RichTextParser, BoldRecordsCoverTheirTags)
{
    FormatChangeList list = Parse(u"a<b>x</B>");
    ASSERT_EQ(2u, list.size());
    // The a is unit 0, the opening tag covers 1 to 3, x is 4 and the closing tag covers 5 to 8.
    // The upper case B closes the lower case b.
    EXPECT_EQ(1, list[0].start);
    EXPECT_EQ(3, list[0].length);
    EXPECT_EQ(5, list[1].start);
    EXPECT_EQ(4, list[1].length);
}

TEST(RichTextParser, ColourValues)
{
    struct Case
    {
        std::u16string text;
        ColorRGBA32 color;
    };
    // Three or four hex digits are doubled, so F00 is FF0000 and abcd is AABBCCDD; without alpha
    // digits alpha is 255. Five digits, an empty value or an unknown name give white.
    const Case cases[] = {
        {u"<COLOR=#F00>a</color>", ColorRGBA32(255, 0, 0, 255)},
        {u"<color='#00ff00'>a</color>", ColorRGBA32(0, 255, 0, 255)},
        {u"<color=''>a</color>", ColorRGBA32(255, 255, 255, 255)},
        {u"<color=#12345678>a</color>", ColorRGBA32(0x12, 0x34, 0x56, 0x78)},
        {u"<color=#abcd>a</color>", ColorRGBA32(0xaa, 0xbb, 0xcc, 0xdd)},
        {u"<color=LightBlue>a</color>", ColorRGBA32(0xad, 0xd8, 0xe6, 255)},
        {u"<color=#12345>a</color>", ColorRGBA32(255, 255, 255, 255)},
        {u"<color=nope>a</color>", ColorRGBA32(255, 255, 255, 255)},
    };
    for (const Case& c : cases)
    {
        FormatChangeList list = Parse(c.text);
        // A colour that can't be read still gives both records, so its tags count as markup.
        ASSERT_EQ(2u, list.size());
        EXPECT_EQ(FormatChange::kColor, list[0].flags);
        EXPECT_TRUE(c.color == ColorRGBA32(list[0].color[0], list[0].color[1], list[0].color[2], list[0].color[3]))
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST(RichTextParser, SizeAndMaterialTakeTheLeadingInteger)
{
    FormatChangeList list = Parse(u"<size=20px><material=3>a</material></size><size=abc></size>");
    // The records follow the text: size opens, material opens, material closes, size closes, then
    // the second size opens and closes. Index 4 is therefore the opening of the size without a
    // number, which becomes 0.
    ASSERT_EQ(6u, list.size());
    EXPECT_EQ(20, list[0].size);
    EXPECT_EQ(FormatChange::kSize, list[0].flags);
    EXPECT_EQ(3, list[1].materialIndex);
    EXPECT_EQ(0, list[4].size);
}

TEST(RichTextParser, QuadOpensAndClosesAtOnce)
{
    FormatChangeList list = Parse(u"a<quad material=1 size=20 width=0.5 height=1>b");
    ASSERT_EQ(2u, list.size());
    const FormatChange& quad = list[0];
    EXPECT_EQ(1, quad.start);
    // The tag runs from unit 1 through its closing bracket: 5 units for the bracket and name, 38
    // for the attributes with their spaces, and 1 for the end.
    EXPECT_EQ(44, quad.length);
    EXPECT_EQ(FormatChange::kQuad | FormatChange::kMaterial | FormatChange::kSize, quad.flags);
    EXPECT_EQ(1, quad.materialIndex);
    EXPECT_EQ(20, quad.size);
    EXPECT_FLOAT_EQ(0.5f, quad.quadWidth);
    EXPECT_FLOAT_EQ(1.0f, quad.quadHeight);
    EXPECT_EQ(quad.flags | FormatChange::kClosing, list[1].flags);
    // A quad has no closing tag in the text, so its closing record covers no units.
    EXPECT_EQ(0, list[1].length);
}

TEST(RichTextParser, TagNameNeedsItsTerminator)
{
    const std::u16string text = u"<bold> <b =1> <quad x=1>";
    int position = 0;
    bool closing = false;
    EXPECT_EQ(-1, RichTextParser::ParseTagName(text.data(), int(text.size()), position, closing));
    // A failed match leaves the position where it was, so the caller can go on treating the
    // bracket as text.
    EXPECT_EQ(0, position);
    position = 7;
    // Unit 7 starts the second tag. A space may not follow the name b, while quad below needs one
    // before its attributes.
    EXPECT_EQ(-1, RichTextParser::ParseTagName(text.data(), int(text.size()), position, closing));
    position = 14;
    EXPECT_EQ(RichTextParser::kTagQuad, RichTextParser::ParseTagName(text.data(), int(text.size()), position, closing));
    // On success the position is just past the name: 14 plus the bracket and four letters is 19,
    // the space before the attributes.
    EXPECT_EQ(19, position);
}
} // namespace rich_text_parser_tests
