// The static text engine with a monospace bitmap font: markup codes,
// metrics, glyph records, measuring, fitting, wrapping, geometry, alignment
// and caret positions.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>

#include "managed/engine/Font.h"
#include "plugins/UIToolkit/UIGeometry.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/tests/UITextTestSupport.h"
#include "tests/support/SwappedInternalCalls.h"

using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_test_support::Text;

namespace ui_text_tests
{
struct MarkupCase
{
    const char* text;
    bool premultiply;
    Color top;
    bool recognised;
    int32_t consumed;
    int32_t pushed; // 1 pushed, 0 unchanged, -1 popped
    Color colour;
};

// Markup parsing needs managed strings and lists but no font or scene objects, so starting the
// runtime is enough. If that fails, the assertion stops the test.
class TextMarkup : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests")); }
};

TEST_F(TextMarkup, CodesConsumeTheirLengthAndChangeTheStackAsTheTableSays)
{
    const Color white{1, 1, 1, 1};
    const Color half{1, 1, 1, 0.5f};
    const float k = 128.0f / 255.0f;
    // A six-digit code takes its alpha from the top of the stack: over half, FF0000 becomes (1, 0,
    // 0, 0.5). An eight-digit code brings its own, so white and half give the same result.
    // Premultiplying scales by that alpha, the alpha itself included: 0.5 becomes 0.25. A bad hex
    // digit refuses the whole code and consumes nothing. An unclosed link code takes the rest of
    // the text, 15 characters.
    const MarkupCase cases[] = {
        {"[FF0000]x", false, half, true, 8, 1, {1, 0, 0, 0.5f}},
        {"[FF0000]x", true, half, true, 8, 1, {0.5f, 0, 0, 0.25f}},
        {"[FF000080]", true, white, true, 10, 1, {k, 0, 0, k * k}},
        {"[FF000080]", true, half, true, 10, 1, {k, 0, 0, k * k}},
        {"[ff0000]", false, white, true, 8, 1, {1, 0, 0, 1}},
        {"[FG0000]", false, white, false, 0, 0, {}},
        {"[0a1B2c]", false, white, true, 8, 1, {10 / 255.0f, 27 / 255.0f, 44 / 255.0f, 1}},
        {"[FF00008G]", false, white, false, 0, 0, {}},
        {"[ff0000a0]", false, white, true, 10, 1, {1, 0, 0, 160 / 255.0f}},
        {"[-]", false, white, true, 3, 0, {}},
        {"[url=http://a.b]link", false, white, true, 16, 0, {}},
        {"[url=http://a.b", false, white, true, 15, 0, {}},
        {"[80]", false, white, true, 4, 0, {}},
        {"[8G]", false, white, false, 0, 0, {}},
        {"[b]", false, white, true, 3, 0, {}},
        {"[/i]", false, white, true, 4, 0, {}},
        {"[sub]", false, white, true, 5, 0, {}},
        {"[/sup]", false, white, true, 6, 0, {}},
        {"[x]", false, white, false, 0, 0, {}},
        {"[", false, white, false, 0, 0, {}},
        {"a[", false, white, false, 0, 0, {}},
    };
    for (const MarkupCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        auto* stack = ro2ded::New<GrowableList<Color>>();
        stack->Add(c.top);
        int32_t index = 0;
        int32_t script = 0;
        bool b = false, i = false, u = false, s = false, ic = false;
        const bool ok = UIText::ParseMarkup(Text(c.text), index, stack, c.premultiply, script, b, i, u, s, ic);
        EXPECT_EQ(ok, c.recognised);
        EXPECT_EQ(index, c.consumed);
        EXPECT_EQ(stack->size, 1 + c.pushed);
        if (c.pushed == 1)
        {
            const Color got = stack->Get(1);
            EXPECT_NEAR(got.r, c.colour.r, 1e-5f);
            EXPECT_NEAR(got.g, c.colour.g, 1e-5f);
            EXPECT_NEAR(got.b, c.colour.b, 1e-5f);
            EXPECT_NEAR(got.a, c.colour.a, 1e-5f);
        }
    }
}

TEST_F(TextMarkup, PopNeverEmptiesTheStackAndStylesAndAlphaCodesSetState)
{
    auto* stack = ro2ded::New<GrowableList<Color>>();
    stack->Add(Color{1, 1, 1, 1});
    stack->Add(Color{1, 0, 0, 1});
    int32_t script = 0;
    bool b = false, it = false, u = false, s = false, ic = false;
    // The first [-] pops red; the second finds only the bottom colour and leaves it, but is still
    // consumed. [80] pushes nothing: its value goes to the static markupAlpha.
    System::String* t = Text("[-][-][b][i][u][s][c][sub][80]");
    int32_t index = 0;
    // Only ParseMarkup moves the index. The ASSERT is needed here: after a refused code the index
    // would stay put and the loop would not end.
    while (index < t->get_Length())
        ASSERT_TRUE(UIText::ParseMarkup(t, index, stack, false, script, b, it, u, s, ic)) << index;
    EXPECT_EQ(stack->size, 1);
    EXPECT_TRUE(b && it && u && s && ic);
    EXPECT_EQ(script, 1);
    EXPECT_FLOAT_EQ(UIText::markupAlpha, 128.0f / 255.0f);
}

TEST_F(TextMarkup, ColourParsersReadTheirDigitsAndRefuseDigitsPastTheText)
{
    const Color rgb = UIText::ParseColorRgb(Text("x80ff00"), 1);
    EXPECT_FLOAT_EQ(rgb.r, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(rgb.g, 1.0f);
    EXPECT_FLOAT_EQ(rgb.b, 0.0f);
    EXPECT_FLOAT_EQ(rgb.a, 1.0f);
    EXPECT_FLOAT_EQ(UIText::ParseColorRgba(Text("00000080"), 0).a, 128.0f / 255.0f);
    // The index points at the bracket, and the digits follow at index + 1 and index + 2:
    // hexadecimal 40 is 64.
    EXPECT_FLOAT_EQ(UIText::ParseAlphaHex(Text("[40]"), 0), 64.0f / 255.0f);

    // Digits the text does not have are the index error, never a read
    // behind the text.
    const std::function<void()> calls[] = {
        [] { UIText::ParseColorRgb(Text("FF00"), 0); },    [] { UIText::ParseColorRgb(Text("FFFFFF"), 1); },
        [] { UIText::ParseColorRgb(Text("FFFFFF"), -1); }, [] { UIText::ParseColorRgba(Text("FFFFFF"), 0); },
        [] { UIText::ParseAlphaHex(Text("[8"), 0); },      [] { UIText::ParseAlphaHex(Text("[80]"), 3); },
        [] { UITools::HexToColor(Text("ABC"), 0); },
    };
    // Each call reaches at least one character outside its text. Six digits from index 1 of
    // FFFFFF, for example, end at index 6, while the last valid index is 5.
    for (size_t k = 0; k < std::size(calls); ++k)
        EXPECT_THROW(calls[k](), ro2ded::ManagedException) << "call " << k;
}

TEST_F(TextMarkup, StripEncodeAndLinkHelpers)
{
    EXPECT_EQ(ro2ded::ToUtf8(UIText::StripSymbols(Text("a[FF0000]b[-]c"))), "abc");
    EXPECT_EQ(ro2ded::ToUtf8(UIText::StripSymbols(Text("[b][FF0000]x[x]"))), "x[x]");
    EXPECT_EQ(UIText::StripSymbols(nullptr), nullptr);
    // Codes back to back, a code cut off by the end, an unclosed link code,
    // and a text without codes that comes back as it was.
    EXPECT_EQ(ro2ded::ToUtf8(UIText::StripSymbols(Text("[b][i]ab[/i][/b]c[FF0000"))), "abc[FF0000");
    EXPECT_EQ(ro2ded::ToUtf8(UIText::StripSymbols(Text("x[url=never closed"))), "x");
    System::String* plain = Text("no codes [here");
    // The pointers are compared: with nothing to strip, the same string object comes back, and a
    // lone bracket is nothing to strip.
    EXPECT_EQ(UIText::StripSymbols(plain), plain);
    // Many codes in one long text strip in one pass.
    std::string many;
    for (int k = 0; k < 20000; ++k)
        many += "[b]x[/b]";
    EXPECT_EQ(ro2ded::ToUtf8(UIText::StripSymbols(Text(many.c_str()))), std::string(20000, 'x'));
    EXPECT_EQ(ro2ded::ToUtf8(UIText::EncodeColor(Color{1, 0.5f, 0, 1})), "FF8000");
    EXPECT_EQ(ro2ded::ToUtf8(UIText::EncodeColorRgba(Color{0, 0, 0, 0})), "00000000");
    EXPECT_EQ(ro2ded::ToUtf8(UIText::EncodeAlphaHex(2.0f)), "FF");
    EXPECT_EQ(ro2ded::ToUtf8(UIText::WrapInColor(Text("x"), Color{0, 1, 0, 1})), "[00FF00]x[-]");

    // A marker followed by '/' leaves the text and skips 7 characters.
    System::String* t = Text("see http:///x");
    int32_t index = 0;
    // True means that a marker was found, even though the text is unchanged. The index must still
    // move on, or a caller looping until false would find the same marker again: it lies at 4, and
    // 4 + 7 = 11.
    EXPECT_TRUE(UIText::LinkifyNextUrl(t, index, Text("http://")));
    EXPECT_EQ(ro2ded::ToUtf8(t), "see http:///x");
    EXPECT_EQ(index, 11);

    System::String* u = Text("go http://a.b/c now");
    // The call replaces the string in u. The link code keeps the full address, while the shown
    // text drops the scheme and the path.
    UIText::LinkifyUrls(u);
    EXPECT_EQ(ro2ded::ToUtf8(u), "go [url=http://a.b/c][u]a.b[/u][/url] now");
    // The result's codes are all skipped by the parser.
    EXPECT_EQ(ro2ded::ToUtf8(UIText::StripSymbols(u)), "go a.b now");

    System::String* w = Text("Say Hello");
    index = 0;
    EXPECT_TRUE(UIText::LinkifyKeyword(w, index, Text("hello"), Text("greet")));
    EXPECT_EQ(ro2ded::ToUtf8(w), "Say [url=greet][u]Hello[/u][/url]");
    // The index ends behind the inserted codes, so the next call does not find the keyword inside
    // the link just made.
    EXPECT_EQ(index, w->get_Length());
    EXPECT_FALSE(UIText::LinkifyKeyword(w, index, Text("hello"), Text("greet")));
}

using ui_text_test_support::TextEngineTest;

TEST_F(TextEngineTest, DerivedMetricsRoundHalvesToEven)
{
    struct Case
    {
        int32_t size;
        float density, spacingY, scale;
        int32_t pixelSize;
        float lineAdvance;
    };
    // 16 at density 2 gives 8 pixels. 13 / 2 = 6.5 rounds to the even 6, but the line advance
    // stays 13, because it comes from the requested size and not from the rounded pixels. The last
    // row is (16 + 2) x 0.5 = 9.
    const Case cases[] = {{16, 1, 0, 1, 16, 16}, {16, 2, 0, 1, 8, 16}, {13, 2, 0, 1, 6, 13}, {16, 1, 2, 0.5f, 16, 9}};
    for (const Case& c : cases)
    {
        UIText::requestedSize = c.size;
        UIText::densityScale = c.density;
        UIText::extraSpacingY = c.spacingY;
        UIText::sizeScale = c.scale;
        UIText::RefreshMetrics();
        EXPECT_EQ(UIText::pixelSize, c.pixelSize);
        EXPECT_FLOAT_EQ(UIText::lineAdvance, c.lineAdvance);
    }
}

TEST_F(TextEngineTest, SymbolsNeedMarkupParsingASymbolFontWithSymbolsAndAMode)
{
    m_Font->AddSymbol(Text("#x"), Text("x"));
    UIText::symbolFont = m_Font;
    UIText::symbolMode = UITextSymbolMode::Plain;
    // The other conditions are in place at first, so each step below changes one alone.
    // symbolsActive is worked out in RefreshMetrics, so each change needs a refresh before it is
    // read.
    UIText::parseMarkup = false;
    UIText::RefreshMetrics();
    EXPECT_FALSE(UIText::symbolsActive);
    UIText::parseMarkup = true;
    UIText::RefreshMetrics();
    EXPECT_TRUE(UIText::symbolsActive);
    UIText::symbolMode = UITextSymbolMode::None;
    UIText::RefreshMetrics();
    EXPECT_FALSE(UIText::symbolsActive);
}

TEST_F(TextEngineTest, BitmapGlyphsCarryKerningThinSpacesAndUnroundedScaling)
{
    BitmapFontData* data = m_Font->get_fontData();
    // In this font 'b' has x offset 1, width 8 and advance 10. After an 'a' the kerning of -2
    // shifts both side edges, to -1 and 7, and narrows the advance to 10 - 2 = 8; the y edges do
    // not change.
    data->GetGlyph('b')->SetKerning('a', -2);
    TextGlyph* g = UIText::LoadGlyph('b', 'a');
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->posMin.x, 1 - 2);
    EXPECT_FLOAT_EQ(g->posMax.x, 1 - 2 + 8);
    EXPECT_FLOAT_EQ(g->posMax.y, -2);
    EXPECT_FLOAT_EQ(g->posMin.y, -14);
    EXPECT_FLOAT_EQ(g->advance, 8);
    EXPECT_FLOAT_EQ(UIText::GlyphAdvance('b', 'a'), 8);
    // Texel corners: 'b' is cell 66 (column 2, row 4).
    EXPECT_FLOAT_EQ(g->uv0.x, 20);
    // A cell is 10 by 16 texels and the glyph fills 8 by 12 from its corner, so x runs from 2 x 10
    // = 20 to 28 and y from 4 x 16 = 64 to 76. uv0 has the lower edge and uv2 the upper one.
    EXPECT_FLOAT_EQ(g->uv0.y, 64 + 12);
    EXPECT_FLOAT_EQ(g->uv2.x, 28);
    EXPECT_FLOAT_EQ(g->uv2.y, 64);

    // A thin space advances half a space, also without a previous character.
    EXPECT_FLOAT_EQ(UIText::GlyphAdvance(0x2009, 0), 5);
    EXPECT_FLOAT_EQ(UIText::LoadGlyph(0x2009, 0)->advance, 5);

    // The new scale takes effect without a refresh. The right edge is (1 + 8) x 0.3 = 2.7 and is
    // not rounded to whole pixels.
    UIText::sizeScale = 0.3f;
    g = UIText::LoadGlyph('b', 0);
    EXPECT_FLOAT_EQ(g->posMax.x, 9 * 0.3f);
    EXPECT_FLOAT_EQ(g->advance, 3.0f);

    // A character the bitmap font lacks draws nothing.
    EXPECT_EQ(UIText::LoadGlyph(0x4E00, 0), nullptr);
    EXPECT_FLOAT_EQ(UIText::GlyphAdvance(0x4E00, 0), 0);
}

namespace engine_glyphs
{
// Character records with fractional edges, as a dynamic font rendered at a
// pixel scale reports them: the text engine takes the records' whole-number
// edges.
bool CharacterInfoOf(DazazEngine::Font*, char16_t ch, DazazEngine::CharacterInfo* info, int32_t, DazazEngine::FontStyle)
{
    *info = DazazEngine::CharacterInfo{};
    // The height is negative, so the rect runs down from its y: the bottom is 12.6 - 15.8 = -3.2.
    // The text engine measures ')' to place its baseline and needs only these edges.
    if (ch == u')')
        info->vert = DazazEngine::Rect{0.0f, 12.6f, 5.0f, -15.8f};
    else if (ch == u'x')
    {
        info->vert = DazazEngine::Rect{1.5f, 9.7f, 4.75f, -10.4f};
        info->width = 7.6f;
    }
    else
        return false;
    return true;
}
void RequestNothing(DazazEngine::Font*, System::String*, int32_t, DazazEngine::FontStyle) {}
} // namespace engine_glyphs

TEST_F(TextEngineTest, EngineGlyphsUseTheWholeNumberEdgesOfTheCharacterRecord)
{
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.Font::GetCharacterInfo(System.Char,DazazEngine.CharacterInfo&,System.Int32,"
               "DazazEngine.FontStyle)",
               &engine_glyphs::CharacterInfoOf);
    calls.Swap("DazazEngine.Font::RequestCharactersInTexture(System.String,System.Int32,DazazEngine.FontStyle)",
               &engine_glyphs::RequestNothing);
    // The fixture chose the bitmap font; it has to go for the engine font to be used. The calls
    // are swapped before RefreshMetrics because that already asks for the ')' record.
    UIText::bitmapFont = nullptr;
    UIText::engineFont = ro2ded::New<DazazEngine::Font>(Text("probe"));
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(UIText::engineFont));
    UIText::RefreshMetrics();
    // Top 12 and bottom -3 of ')': 12 + (16 - 12 - 3) / 2 = 12.5, halves to even.
    EXPECT_FLOAT_EQ(UIText::baselineOffset, 12);
    TextGlyph* g = UIText::LoadGlyph('x', 0);
    ASSERT_NE(g, nullptr);
    EXPECT_FLOAT_EQ(g->posMin.x, 1);
    EXPECT_FLOAT_EQ(g->posMax.x, 6);
    EXPECT_FLOAT_EQ(g->posMin.y, 9 - 12);
    // Edges are cut towards zero: the lower edge 9.7 - 10.4 = -0.7 becomes 0, where rounding down
    // would give -1. In the same way 1.5 becomes 1, the right edge 6.25 becomes 6 and the width
    // 7.6 becomes 7.
    EXPECT_FLOAT_EQ(g->posMax.y, 0 - 12);
    EXPECT_FLOAT_EQ(g->advance, 7);
    EXPECT_FLOAT_EQ(UIText::GlyphAdvance('x', 0), 7);
    EXPECT_EQ(UIText::LoadGlyph('y', 0), nullptr);
}

TEST_F(TextEngineTest, MeasuringAndFittingFromTheEnd)
{
    Vector2 size = UIText::MeasureText(Text("a\nbc"));
    EXPECT_FLOAT_EQ(size.x, 20);
    EXPECT_FLOAT_EQ(size.y, 2 * UIText::lineAdvance);
    size = UIText::MeasureText(Text("a\n"));
    EXPECT_FLOAT_EQ(size.x, 10);
    EXPECT_FLOAT_EQ(size.y, 2 * UIText::lineAdvance);
    EXPECT_EQ(UIText::MeasureText(Text("")).x, 0);

    // Each character is 10 wide, so 20 and 25 both hold only the last two and the offset is 1; 30
    // holds all three. A width of 0 gives offset 0, not the text's length.
    const std::pair<int32_t, int32_t> fits[] = {{20, 1}, {25, 1}, {30, 0}, {0, 0}};
    for (const auto& [width, offset] : fits)
    {
        UIText::wrapWidth = width;
        EXPECT_EQ(UIText::FitOffsetFromEnd(Text("abc")), offset) << width;
    }
    UIText::wrapWidth = 20;
    EXPECT_EQ(ro2ded::ToUtf8(UIText::TailThatFits(Text("abc"))), "bc");
}

TEST_F(TextEngineTest, WrappingBreaksByCharacterAndLimitsLines)
{
    struct Case
    {
        const char* text;
        int32_t width, lines;
        bool ellipsis;
        const char* result;
        bool whole;
    };
    // At 10 per character, width 25 holds two letters. A line limit of 0 is no limit. The dots
    // count against the width: 60 holds six characters, three letters and three dots.
    const Case cases[] = {
        {"abc", 25, 0, false, "ab\nc", true},
        // The blank that overflows starts no line; a letter does.
        {"ab cd", 20, 0, false, "ab\ncd", true},
        {"abcd", 20, 1, false, "ab", false},
        {"abcdefgh", 60, 1, true, "abc...", false},
        {"a\nb\nc", 100, 2, false, "a\nb", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        UIText::wrapWidth = c.width;
        UIText::lineLimit = c.lines;
        UIText::RefreshMetrics();
        System::String* out = nullptr;
        EXPECT_EQ(UIText::WrapToRegion(Text(c.text), out, false, false, c.ellipsis), c.whole);
        EXPECT_EQ(ro2ded::ToUtf8(out), c.result);
    }
    // A region lower than one line holds no line at all.
    UIText::lineLimit = 0;
    UIText::wrapWidth = 100;
    UIText::wrapHeight = 10;
    System::String* out = nullptr;
    EXPECT_FALSE(UIText::WrapToRegion(Text("a"), out, false));
    EXPECT_EQ(ro2ded::ToUtf8(out), "");
}

// Keeping the character count: a blank that overflows becomes the line break,
// so every input character keeps its place; a break that falls on no blank
// inserts nothing.
TEST_F(TextEngineTest, WrappingThatKeepsTheCharacterCountTurnsAnOverflowingBlankIntoTheBreak)
{
    // At 10 per character, "ab " fills 30 exactly. In row two the second blank overflows and turns
    // into the break; in row three the 'c' overflows and the blank before it is turned. The
    // lengths stay 6 and 5. Row four has no blank, so it comes back unbroken though it is wider
    // than 20.
    const struct
    {
        const char* text;
        int32_t width;
        const char* result;
    } cases[] = {
        {"ab cd", 20, "ab\ncd"},
        {"ab  cd", 30, "ab \ncd"},
        {"ab cd", 30, "ab\ncd"},
        {"abcd", 20, "abcd"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        UIText::wrapWidth = c.width;
        UIText::lineLimit = 0;
        UIText::RefreshMetrics();
        System::String* out = nullptr;
        EXPECT_TRUE(UIText::WrapToRegion(Text(c.text), out, true, false, false));
        EXPECT_EQ(ro2ded::ToUtf8(out), c.result);
    }
}

TEST_F(TextEngineTest, WrappingInColourModeCarriesOpenColoursAcrossBreaks)
{
    // The symbol does not occur in the text. It is there because a symbol font without symbols
    // leaves symbolsActive false, and this test needs it true.
    m_Font->AddSymbol(Text("#zz"), Text("none"));
    UIText::symbolFont = m_Font;
    UIText::symbolMode = UITextSymbolMode::Plain;
    UIText::parseMarkup = true;
    UIText::wrapWidth = 20;
    UIText::tintColor = Color{1, 1, 1, 1};
    UIText::RefreshMetrics();
    ASSERT_TRUE(UIText::symbolsActive);
    System::String* out = nullptr;
    // In this three-argument form the flag selects colour mode; in the five-argument calls above,
    // the flag in the same place keeps the character count.
    EXPECT_TRUE(UIText::WrapToRegion(Text("[FF0000]abc"), out, true));
    // The break closes the pending text once and every open colour once
    // more (a surplus pop is harmless: the stack never drops below one),
    // then the next line re-opens them bottom first.
    EXPECT_EQ(ro2ded::ToUtf8(out), "[FFFFFF][FF0000]ab[-][-][-]\n[FFFFFF][FF0000]c[-]");
    // The stack is static and shared between calls, so a colour left on it could tint the next
    // text.
    EXPECT_EQ(UIText::colorStack->size, 0);
}

TEST_F(TextEngineTest, GeometryHasFourEntriesPerGlyphSixteenWhenBoldAndMapsIntoTheAtlas)
{
    UIText::parseMarkup = true;
    UIText::RefreshMetrics();
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    auto* u = ro2ded::New<GrowableList<Vector2>>();
    auto* c = ro2ded::New<GrowableList<Color>>();
    UIText::BuildGeometry(Text("ab c\n[b]d[/b]"), v, u, c, nullptr);
    // a, b and c give one quad of 4 entries each; the bold d is drawn as four quads, 16 entries.
    // The blank and the line break add none, so 'c' starts at entry 8 and 'd' at 12.
    EXPECT_EQ(v->size, 3 * 4 + 16);
    EXPECT_EQ(u->size, v->size);
    EXPECT_EQ(c->size, v->size);
    EXPECT_EQ(UIText::colorStack->size, 0);
    // 'a' at the pen origin: x from offsetX, y down from -offsetY.
    EXPECT_FLOAT_EQ(v->Get(0).x, 1);
    EXPECT_FLOAT_EQ(v->Get(0).y, -14);
    EXPECT_FLOAT_EQ(v->Get(1).y, -2);
    EXPECT_FLOAT_EQ(v->Get(2).x, 9);
    // 'c' after the blank: pen at 30.
    EXPECT_FLOAT_EQ(v->Get(8).x, 31);
    // The bold 'd' is on the second line.
    EXPECT_FLOAT_EQ(v->Get(12).y, -14 - 16 + UIText::boldOffsets[1]);
    // Texels into the font's own texture (uv rect 0..1, y flipped).
    EXPECT_FLOAT_EQ(u->Get(0).x, 10.0f / 160.0f);
    // 'a' is cell 65, column 1 and row 4, in a texture of 160 by 96. Its lower edge lies 64 + 12 =
    // 76 texels from the top, and the subtraction from 1 makes v count from the bottom.
    EXPECT_FLOAT_EQ(u->Get(0).y, 1.0f - (64.0f + 12.0f) / 96.0f);
}

// A build looks each glyph up once: within it a repeated character keeps
// its kerning per neighbour, and the next build sees the font as edited.
TEST_F(TextEngineTest, GeometryBuildsSeeTheGlyphTableAsItIsAtEachBuild)
{
    BitmapFontData* data = m_Font->get_fontData();
    data->GetGlyph('b')->SetKerning('a', -2);
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    const auto build = [&](const char* text)
    {
        // Cleared first so that sizes and indices count from this build alone.
        v->Clear();
        UIText::BuildGeometry(Text(text), v, nullptr, nullptr, nullptr);
    };
    // "abab": the second 'b' follows an 'a' too, the second 'a' a 'b'.
    build("abab");
    ASSERT_EQ(v->size, 16);
    EXPECT_FLOAT_EQ(v->Get(4).x, 10 + 1 - 2);
    // Kerning narrows the advance too, so the pen stands at 10, 18 and 28 for the last three
    // letters. Only a 'b' after an 'a' is shifted by -2, which gives 9, 19 and 27.
    EXPECT_FLOAT_EQ(v->Get(8).x, 10 + 8 + 1);
    EXPECT_FLOAT_EQ(v->Get(12).x, 10 + 8 + 10 + 1 - 2);

    data->GetGlyph('b')->width = 3;
    data->GetGlyph('b')->SetKerning('a', 0);
    build("ab");
    ASSERT_EQ(v->size, 8);
    EXPECT_FLOAT_EQ(v->Get(4).x, 10 + 1);
    EXPECT_FLOAT_EQ(v->Get(6).x, 10 + 1 + 3);

    // A character with no glyph draws nothing, then draws once it has one.
    build("a\177a");
    EXPECT_EQ(v->size, 8);
    // 0x7f is the character written as octal 177 in the text. The true asks for the missing glyph
    // to be created, and the next build finds it without any refresh in between.
    BitmapGlyph* added = data->GetGlyph(0x7f, true);
    added->width = 4;
    added->height = 4;
    added->advance = 6;
    build("a\177a");
    EXPECT_EQ(v->size, 12);
}

TEST_F(TextEngineTest, ColoursFollowTheMarkupTintAndPackedChannels)
{
    UIText::parseMarkup = true;
    UIText::tintColor = Color{1, 1, 1, 0.5f};
    UIText::RefreshMetrics();
    // A glyph in a packed channel has its colour scaled by 0.49, alpha included, and 0.51 added to
    // the chosen channel, red for 4. With a tint alpha of 0.5 the result's alpha is 0.245.
    m_Font->get_fontData()->GetGlyph('p')->channel = 4;
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    auto* c = ro2ded::New<GrowableList<Color>>();
    UIText::BuildGeometry(Text("a[00FF00]b[-]p"), v, nullptr, c, nullptr);
    ASSERT_EQ(c->size, 12);
    EXPECT_EQ(c->Get(0), (Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(c->Get(4), (Color{0, 1, 0, 0.5f}));
    const Color packed = c->Get(8);
    EXPECT_NEAR(packed.r, 0.49f + 0.51f, 1e-6f);
    EXPECT_NEAR(packed.g, 0.49f, 1e-6f);
    EXPECT_NEAR(packed.a, 0.49f * 0.5f, 1e-6f);
}

TEST_F(TextEngineTest, AligningFromANegativeIndexIsTheIndexErrorAndMovesNothing)
{
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    // Two characters of four vertices, with x from 0 to 70 all different, so that even a partial
    // shift before the error would show below.
    for (int i = 0; i < 8; ++i)
        v->Add(Vector3{static_cast<float>(10 * i), 0, 0});
    UIText::boxWidth = 100;
    // Justified walks from the second character on.
    const std::pair<UITextAlignment, int32_t> cases[] = {
        {UITextAlignment::Right, -1}, {UITextAlignment::Center, -4}, {UITextAlignment::Justified, -8}};
    for (const auto& [alignment, from] : cases)
    {
        UIText::textAlignment = alignment;
        EXPECT_THROW(UIText::AlignLine(v, from, 75), ro2ded::ManagedException) << static_cast<int>(alignment);
        for (int i = 0; i < 8; ++i)
            EXPECT_FLOAT_EQ(v->Get(i).x, 10 * i) << static_cast<int>(alignment);
    }
    // An empty list has nothing to move from any index at or past its end.
    UIText::textAlignment = UITextAlignment::Right;
    auto* empty = ro2ded::New<GrowableList<Vector3>>();
    UIText::AlignLine(empty, 0, 10);
    UIText::AlignLine(v, 8, 10);
    EXPECT_FLOAT_EQ(v->Get(7).x, 70);
}

TEST_F(TextEngineTest, AlignmentShiftsEachLineInsideTheBox)
{
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    UIText::boxWidth = 100;
    UIText::textAlignment = UITextAlignment::Right;
    UIText::BuildGeometry(Text("abcdef\nabcdefghijkl"), v, nullptr, nullptr, nullptr);
    ASSERT_EQ(v->size, 18 * 4);
    // abcdef is 60 wide, so it moves right by 100 - 60 = 40. The second line starts at entry 6 x 4
    // = 24; it is 120 wide, and its shift would be negative.
    EXPECT_FLOAT_EQ(v->Get(0).x, 1 + 40);
    // The second line is wider than the box and stays.
    EXPECT_FLOAT_EQ(v->Get(24).x, 1);

    auto* w = ro2ded::New<GrowableList<Vector3>>();
    for (int i = 0; i < 4; ++i)
        w->Add(Vector3{0, 0, 0});
    UIText::textAlignment = UITextAlignment::Center;
    UIText::boxWidth = 101;
    UIText::AlignLine(w, 0, 60);
    EXPECT_FLOAT_EQ(w->Get(0).x, 20.5f);
    UIText::textAlignment = UITextAlignment::Justified;
    // Four vertices are a single character, so there is no gap to widen and it keeps the place
    // that centring gave it, (101 - 60) / 2 = 20.5.
    UIText::AlignLine(w, 0, 60);
    EXPECT_FLOAT_EQ(w->Get(0).x, 20.5f);
}

TEST_F(TextEngineTest, PositionWalksAndLookupsRefuseMissingListsWithTheNullReferenceError)
{
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    auto* idx = ro2ded::New<GrowableList<int32_t>>();
    const std::function<void()> calls[] = {
        [&] { UIText::BuildCaretStops(Text("ab"), nullptr, idx); },
        [&] { UIText::BuildCaretStops(Text("ab"), v, nullptr); },
        [&] { UIText::BuildCharacterBoxes(Text("ab"), nullptr, idx); },
        [&] { UIText::BuildCharacterBoxes(Text("ab"), v, nullptr); },
        [&] {
            UIText::CharacterAtPointExact(nullptr, idx, Vector2{0, 0});
        },
        [&] {
            UIText::CharacterAtPointExact(v, nullptr, Vector2{0, 0});
        },
        [&] {
            UIText::CharacterNearPoint(nullptr, idx, Vector2{0, 0});
        },
        [&] {
            UIText::CharacterNearPoint(v, nullptr, Vector2{0, 0});
        },
    };
    for (size_t k = 0; k < std::size(calls); ++k)
    {
        v->Clear();
        idx->Clear();
        EXPECT_THROW(calls[k](), ro2ded::ManagedException) << "call " << k;
        // Nothing was half-written into the list that was given.
        EXPECT_EQ(v->size, 0) << "call " << k;
        EXPECT_EQ(idx->size, 0) << "call " << k;
    }
}

TEST_F(TextEngineTest, CaretStopsBoxesAndSelection)
{
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    auto* idx = ro2ded::New<GrowableList<int32_t>>();
    UIText::BuildCaretStops(Text("abc"), v, idx);
    // Each character gives two stops, one on either side, so inner positions occur twice: 10 ends
    // 'a' and starts 'b', both times with index 1.
    const float xs[] = {0, 10, 10, 20, 20, 30};
    const int32_t is[] = {0, 1, 1, 2, 2, 3};
    ASSERT_EQ(v->size, 6);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_FLOAT_EQ(v->Get(k).x, xs[k]);
        EXPECT_EQ(idx->Get(k), is[k]);
    }
    // The nearest line wins over a nearer x on another line.
    v->Clear();
    idx->Clear();
    UIText::BuildCaretStops(Text("a\nbcdef"), v, idx);
    // The stops around 'f' are x 40 with index 6 and x 50 with index 7. 48 is nearer to 50, while
    // 45 is equally far from both. A y of -24 is the middle of the second line, which spans -16 to
    // -32.
    EXPECT_EQ(UIText::CharacterNearPoint(v, idx, Vector2{48, -24}), 7);
    // Equally near stops: the earlier wins.
    EXPECT_EQ(UIText::CharacterNearPoint(v, idx, Vector2{45, -24}), 6);
    EXPECT_EQ(UIText::CharacterNearPoint(v, idx, Vector2{45, -4}), 1);

    v->Clear();
    idx->Clear();
    UIText::wrapWidth = 20;
    UIText::BuildCharacterBoxes(Text("abc"), v, idx);
    ASSERT_EQ(idx->size, 3);
    // Each character has two corners in the list, so entry 4 is the first corner of 'c'. Only two
    // characters fit into 20, which puts it at the start of the second line with its lower edge at
    // -32.
    EXPECT_FLOAT_EQ(v->Get(4).x, 0);
    EXPECT_FLOAT_EQ(v->Get(4).y, -16 - 16);
    EXPECT_EQ(UIText::CharacterAtPointExact(v, idx, Vector2{5, -30}), 2);
    // No box holds this point, and the result 0 is also the index of the first character, so a
    // caller cannot tell the two apart.
    EXPECT_EQ(UIText::CharacterAtPointExact(v, idx, Vector2{50, 50}), 0);

    UIText::wrapWidth = 1000000;
    auto* caret = ro2ded::New<GrowableList<Vector3>>();
    auto* sel = ro2ded::New<GrowableList<Vector3>>();
    UIText::BuildCaretAndSelection(Text("abcd"), 1, 3, caret, sel);
    ASSERT_EQ(caret->size, 4);
    // The caret stands at the end index 3, x 30, and its quad starts 1 to the left. The selection
    // covers indices 1 to 3, x 10 to 30.
    EXPECT_FLOAT_EQ(caret->Get(0).x, 29);
    ASSERT_EQ(sel->size, 4);
    EXPECT_FLOAT_EQ(sel->Get(0).x, 10);
    EXPECT_FLOAT_EQ(sel->Get(2).x, 30);

    caret->Clear();
    // An empty text still gets a caret, 2 wide and centred on x 0, and the selection list may be
    // null.
    UIText::BuildCaretAndSelection(Text(""), 0, 0, caret, nullptr);
    ASSERT_EQ(caret->size, 4);
    EXPECT_FLOAT_EQ(caret->Get(0).x, -1);
    EXPECT_FLOAT_EQ(caret->Get(2).x, 1);
    EXPECT_FLOAT_EQ(caret->Get(0).y, -16);
}
} // namespace ui_text_tests
