/*
 * Tests how fonts are stored and read back, and how the glyph table then answers lookups. The
 * structs at the top reproduce older stored layouts; ReadOld writes one of them and loads it into
 * a current Font through the type-tree reader. Other tests write a real Font, some after damaging
 * a field or the bytes, and check what a reader keeps, replaces or reports. The remaining ones
 * fill a FontImpl by hand and check key order, case mapping, size limits and positions along a
 * text.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Text/tests/FontTestSupport.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace font_asset_tests
{
using namespace serialize_test;
using TextRendering::CharacterInfo;
using TextRendering::Font;
using TextRendering::FontImpl;

// A plain stand-alone copy of the four stored floats. The macro is given the name Rectf, not the
// struct's own, as the fixtures imitate the stored types.
struct StoredRectf
{
    DECLARE_SERIALIZE(Rectf)
    float x = 0, y = 0, width = 0, height = 0;
};
template <class TransferFunction> void StoredRectf::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(width);
    TRANSFER(height);
}

// A glyph record as version 1 stored it: the advance was "width".
struct CharacterInfoVersion1
{
    DECLARE_SERIALIZE(CharacterInfo)
    UInt32 index = 0;
    StoredRectf uv, vert;
    float width = 0;
    bool flipped = false;
};
template <class TransferFunction> void CharacterInfoVersion1::Transfer(TransferFunction& transfer)
{
    // The version goes in ahead of the fields, so that the reader knows to convert the record
    // instead of taking it as a current one.
    transfer.SetVersion(1);
    TRANSFER(index);
    TRANSFER(uv);
    TRANSFER(vert);
    TRANSFER(width);
    TRANSFER(flipped);
    // The flag is a single byte, so the record ends at 4 + 16 + 16 + 4 + 1 = 41 bytes and is
    // padded to 44.
    transfer.Align();
}

// One entry of m_PerCharacterKerning: first is a character code that still includes the ASCII
// start offset, second the advance as a fraction of a cell.
struct KerningPair
{
    DECLARE_SERIALIZE(pair)
    SInt32 first = 0;
    float second = 0;
};
template <class TransferFunction> void KerningPair::Transfer(TransferFunction& transfer)
{
    TRANSFER(first);
    TRANSFER(second);
}

// A font as version 3 stored it: a grid font with per-character advances,
// no descent.
struct FontVersion3
{
    DECLARE_SERIALIZE(Font)
    core::string m_Name{"grid"};
    float m_LineSpacing = 1.0f;
    // Has a fraction on purpose: the current size is an integer, and 12.9 must arrive as 12.
    float m_FontSize = 12.9f;
    SInt32 m_AsciiStartOffset = 32;
    bool m_GridFont = true;
    // 16 columns by 8 rows make 128 cells, and the conversion adds one glyph for each.
    SInt32 m_FontCountX = 16, m_FontCountY = 8;
    std::vector<KerningPair> m_PerCharacterKerning;
    SInt32 m_ConvertCase = 0;
    std::vector<CharacterInfoVersion1> m_CharacterRects;
    // No descent is stored beside it; the conversion test expects 0.75 - 1 = -0.25.
    float m_Ascent = 0.75f;
};
template <class TransferFunction> void FontVersion3::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    TRANSFER(m_Name);
    transfer.Align();
    TRANSFER(m_LineSpacing);
    TRANSFER(m_FontSize);
    TRANSFER(m_AsciiStartOffset);
    TRANSFER(m_GridFont);
    // Brings the counts back to a four-byte boundary after the one-byte flag.
    transfer.Align();
    TRANSFER(m_FontCountX);
    TRANSFER(m_FontCountY);
    TRANSFER(m_PerCharacterKerning);
    TRANSFER(m_ConvertCase);
    TRANSFER(m_CharacterRects);
    TRANSFER(m_Ascent);
}

class FontAssetTest : public FontTest
{
protected:
    // Reads fixture data of another layout through the type-tree reader.
    template <class Fixture> Font* ReadOld(Fixture& fixture)
    {
        // The tree describes the fixture and not the current Font, which lets the reader find the
        // stored fields although the two layouts differ.
        TypeTree tree;
        GenerateTypeTree(fixture, tree, 0);
        const dynamic_array<UInt8> written = WriteBinary(fixture);
        Font* font = NewFont();
        // An EXPECT, because gtest's fatal ASSERT macros return without a value and so cannot be
        // used in a function that returns one. The font is handed back even if the read failed.
        EXPECT_TRUE(ReadObjectWithTypeTree(*font, tree, std::vector<UInt8>(written.begin(), written.end())));
        return font;
    }

    // Neighbouring indices get different flip flags: 33 is flipped, 34 is not. Index -1 is not
    // flipped either, since -1 % 2 is -1 in C++.
    static CharacterInfo Glyph(int index, float advance, int size = 0)
    {
        CharacterInfo glyph;
        glyph.index = index;
        // Sums of powers of two, which floats hold exactly, so the tests can compare rectangles
        // for equality.
        glyph.uv = Rectf(0.25f, 0.5f, 0.125f, 0.0625f);
        glyph.vert = Rectf(1, 9, 7, -10);
        glyph.advance = advance;
        glyph.size = size;
        glyph.flipped = index % 2 == 1;
        return glyph;
    }
};

TEST_F(FontAssetTest, StaticFontRoundTripsThroughEveryReader)
{
    Font* source = NewFont();
    source->SetName("static");
    source->SetLineSpacing(14.5f);
    source->SetFontSize(12);
    FontImpl& impl = source->GetImpl();
    impl.SetAsciiStartOffset(32);
    impl.SetCharacterPadding(2);
    impl.SetAscent(11.7f);
    impl.SetDescent(-3.0f);
    impl.SetDefaultStyle(1);
    impl.SetFontRenderingMode(2);
    impl.GetCharacterRects().push_back(Glyph(33, 6.0f));
    impl.GetCharacterRects().push_back(Glyph(34, 7.5f));
    impl.GetKerningValues()[{65, 86}] = -1.5f;
    impl.GetKerningValues()[{84, 111}] = -0.75f;
    for (int i = 0; i < 5; ++i)
        impl.GetFontData().push_back(0xAB);
    source->GetImpl().SetFontNames({});

    const std::vector<UInt8> bytes = WriteObjectBytes(*source);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    // The tree tells which bytes form one number, so a copy in the other byte order can be made
    // without the Font's own code.
    std::vector<UInt8> swapped = bytes;
    ASSERT_TRUE(SwapObjectDataByTypeTree(tree.Root(), swapped.data(), swapped.size()));

    // Reader 0 takes the bytes as written, reader 1 the swapped copy, and reader 2 the original
    // bytes matched through the type tree. All three must give the same font.
    for (int reader = 0; reader < 3; ++reader)
    {
        Font* read = NewFont();
        bool ok = false;
        if (reader == 0)
            ok = ReadObjectBytes<BinaryReadTransfer>(*read, bytes);
        else if (reader == 1)
            ok = ReadObjectBytes<SwappedBinaryReadTransfer>(*read, swapped);
        else
            ok = ReadObjectWithTypeTree(*read, tree, bytes);
        ASSERT_TRUE(ok) << reader;
        EXPECT_STREQ(read->GetName(), "static");
        EXPECT_EQ(read->GetLineSpacing(), 14.5f);
        EXPECT_EQ(read->GetFontSize(), 12);
        const FontImpl& got = read->GetImpl();
        EXPECT_EQ(got.GetAsciiStartOffset(), 32);
        EXPECT_EQ(got.GetCharacterPadding(), 2);
        EXPECT_EQ(got.GetAscent(), 11.7f);
        EXPECT_EQ(got.GetDescent(), -3.0f);
        EXPECT_EQ(got.GetDefaultStyle(), 1u);
        EXPECT_EQ(got.GetFontRenderingMode(), 2);
        EXPECT_EQ(got.GetKerningValues(), impl.GetKerningValues());
        EXPECT_EQ(read->GetImpl().GetFontData().size(), 5u);
        ASSERT_EQ(got.GetCharacterRects().size(), 2u);
        for (size_t i = 0; i < 2; ++i)
        {
            const CharacterInfo& a = impl.GetCharacterRects()[i];
            const CharacterInfo& b = got.GetCharacterRects()[i];
            EXPECT_EQ(a.index, b.index);
            EXPECT_EQ(a.uv, b.uv);
            EXPECT_EQ(a.vert, b.vert);
            EXPECT_EQ(a.advance, b.advance);
            EXPECT_EQ(a.flipped, b.flipped);
            // Not stored: the defaults of a new entry.
            EXPECT_EQ(b.size, 0);
            EXPECT_EQ(b.scale, 1.0f);
        }
    }
    // 44 bytes per stored glyph: index, two rectangles, advance, flag, padding.
    Font* one = NewFont();
    one->GetImpl().GetCharacterRects().push_back(Glyph(1, 1.0f));
    // Two otherwise equal fonts are subtracted, so everything but the one glyph cancels out.
    EXPECT_EQ(WriteObjectBytes(*one).size() - WriteObjectBytes(*NewFont()).size(), 44u);
}

TEST_F(FontAssetTest, DynamicFontStoresNoGlyphs)
{
    Font* source = NewFont();
    source->GetImpl().SetConvertCase(TextRendering::kDynamicFont);
    source->GetImpl().AddCharacterEntry(Rectf(0, 0, 0.1f, -0.1f), Rectf(0, 8, 6, -9), 'A', false, 16, 0, 7.0f, 1.0f);
    const std::vector<UInt8> bytes = WriteObjectBytes(*source);

    Font* stat = NewFont();
    const size_t emptySize = WriteObjectBytes(*stat).size();
    // The source holds a glyph for 'A', yet takes no more room than a font without glyphs.
    EXPECT_EQ(bytes.size(), emptySize);

    // A reader that finds glyphs stored with a dynamic font drops them.
    Font* withGlyphs = NewFont();
    // Left static, because a dynamic font would not write the glyph this part needs in the bytes.
    withGlyphs->GetImpl().GetCharacterRects().push_back(Glyph(65, 7.0f));
    std::vector<UInt8> stored = WriteObjectBytes(*withGlyphs);
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*withGlyphs), tree, 0);
    // m_ConvertCase is the int right before the glyph count (1).
    const SInt32 one = 1, dynamicCase = TextRendering::kDynamicFont;
    size_t at = 0;
    // Steps through the aligned ints for a 0 followed by a 1. The loop does not stop at a match,
    // so the last such pair counts, and the bound keeps both four-byte reads inside the buffer.
    for (size_t i = 0; i + 8 <= stored.size(); i += 4)
    {
        SInt32 a, b;
        memcpy(&a, &stored[i], 4);
        memcpy(&b, &stored[i + 4], 4);
        if (a == 0 && b == one)
            at = i;
    }
    // Position 0 doubles as "not found".
    ASSERT_NE(at, 0u);
    // The bytes now claim a dynamic font while still carrying one glyph, a mix the writer does not
    // produce itself.
    memcpy(&stored[at], &dynamicCase, 4);
    Font* read = NewFont();
    ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*read, stored));
    EXPECT_TRUE(read->IsDynamic());
    EXPECT_TRUE(read->GetImpl().GetCharacterRects().empty());
}

TEST_F(FontAssetTest, VersionThreeGridFontConverts)
{
    FontVersion3 old;
    // Less the start offset of 32, the codes name cells 5, 17 and 17. Cell 17 appears twice to
    // show which pair prevails.
    old.m_PerCharacterKerning = {{32 + 5, 0.5f}, {32 + 17, 0.25f}, {32 + 17, 0.375f}};
    CharacterInfoVersion1 legacy;
    legacy.index = 200;
    // Only the vertex rectangle gets a width; the record's own width field stays 0. The advance of
    // 9 expected below therefore has to come from the rectangle.
    legacy.vert.width = 9.0f;
    old.m_CharacterRects.push_back(legacy);
    Font* font = ReadOld(old);

    EXPECT_EQ(font->GetFontSize(), 12); // 12.9 stored
    const FontImpl& impl = font->GetImpl();
    EXPECT_FLOAT_EQ(impl.GetDescent(), 0.75f - 1.0f);
    // The stored glyph comes first and the 16 * 8 = 128 cells follow, so cell n sits at position 1
    // + n.
    ASSERT_EQ(impl.GetCharacterRects().size(), 129u);
    // The stored version-1 glyph takes its advance from its width.
    EXPECT_EQ(impl.GetCharacterRects()[0].advance, 9.0f);
    // Cell 17 is column 1 of row 1, as 17 = 1 * 16 + 1. Its x is 1/16. Rows count from the top
    // while v grows upwards, so y is the cell's lower edge: 1 - 2/8 = 0.75.
    const CharacterInfo& entry17 = impl.GetCharacterRects()[1 + 17];
    EXPECT_EQ(entry17.index, 17);
    EXPECT_FLOAT_EQ(entry17.uv.x, 1.0f / 16);
    EXPECT_FLOAT_EQ(entry17.uv.y, 1.0f - 2.0f / 8);
    EXPECT_FLOAT_EQ(entry17.uv.width, 1.0f / 16);
    EXPECT_FLOAT_EQ(entry17.uv.height, 1.0f / 8);
    EXPECT_EQ(entry17.advance, 0.375f); // the last matching pair wins
    EXPECT_EQ(impl.GetCharacterRects()[1 + 5].advance, 0.5f);
    // With no texture yet the scale is the negative value -16; AwakeAfterLoad below turns it into
    // 1/16.
    EXPECT_EQ(impl.GetPixelScale(), -16.0f);

    // Awake against a 256-pixel texture: cells of 16 pixels.
    Texture2D* texture = CreateObject<Texture2D>();
    created.push_back(texture);
    texture->Reset();
    // 256 / 16 and 128 / 8 both give 16, so the cells are square.
    ASSERT_TRUE(texture->InitTexture(256, 128, 1, 0, 1, -1, 0));
    font->SetTexture(PPtr<Texture>(texture));
    font->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_FLOAT_EQ(impl.GetPixelScale(), 1.0f / 16);
    const CharacterInfo& awake17 = impl.GetCharacterRects()[1 + 17];
    EXPECT_EQ(awake17.vert, Rectf(0, 0, 16, -16));
    // Advances and line spacing were fractions of a cell until now: 0.375 becomes 6 pixels, and a
    // spacing of 1 becomes 16.
    EXPECT_FLOAT_EQ(awake17.advance, 0.375f * 16);
    EXPECT_FLOAT_EQ(font->GetLineSpacing(), 16.0f);
}

TEST_F(FontAssetTest, GridCountsFromTheFileMustBePositiveAndBounded)
{
    // The third pair has a positive product, 16, so looking at the product alone would let it
    // through. The last pair multiplies to 2^32, which 32 bits cannot hold.
    const std::pair<int, int> cases[] = {{0, 8}, {16, -1}, {-4, -4}, {65536, 65536}};
    for (const auto& counts : cases)
    {
        LogCapture log;
        FontVersion3 old;
        old.m_FontCountX = counts.first;
        old.m_FontCountY = counts.second;
        Font* font = ReadOld(old);
        EXPECT_TRUE(font->GetImpl().GetCharacterRects().empty()) << counts.first << "x" << counts.second;
        // One message per bad font, not one per cell or per count.
        EXPECT_EQ(log.CountMessages("invalid character grid", kLogTypeError), 1);
    }
}

// The stored size is a float turned into the integer size: values no int
// holds are named and replaced by 0, every other one cuts toward zero.
TEST_F(FontAssetTest, StoredSizeNoIntHoldsIsReplaced)
{
    // 2147483520 is the largest float below 2^31, as floats there lie 128 apart, and -2147483648
    // is exactly the lowest int. Both convert and must not be reported, while 3e9 and -3e9 lie
    // just beyond what an int can hold.
    const struct
    {
        float stored;
        int size;
        bool reported;
    } cases[] = {{std::nanf(""), 0, true},
                 {INFINITY, 0, true},
                 {-INFINITY, 0, true},
                 {3e9f, 0, true},
                 {-3e9f, 0, true},
                 {2147483520.0f, 2147483520, false},
                 {-2147483648.0f, -2147483647 - 1, false},
                 {-12.9f, -12, false}};
    for (const auto& c : cases)
    {
        LogCapture log;
        FontVersion3 old;
        old.m_FontSize = c.stored;
        Font* font = ReadOld(old);
        EXPECT_EQ(c.size, font->GetFontSize()) << c.stored;
        // The message starts with the font's name, here the "grid" that FontVersion3 stores by
        // default.
        EXPECT_EQ(c.reported ? 1 : 0, log.CountMessages("Font 'grid': m_FontSize", kLogTypeError)) << c.stored;
    }
}

// Stored metrics that are not finite, and a padding or spacing outside the
// texture, are named and replaced by the defaults; the other fields stay.
TEST_F(FontAssetTest, StoredMetricsAndPackingOutsideTheirRangesAreReplaced)
{
    // One row per damaged field: damage puts the bad value into the source before it is written,
    // and replaced checks for the default after reading. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Case
    {
        const char* field;
        void (*damage)(Font&);
        bool (*replaced)(const Font&);
    };
    const Case cases[] = {
        {"m_LineSpacing", [](Font& f) { f.SetLineSpacing(INFINITY); },
         [](const Font& f) { return f.GetLineSpacing() == 0.1f; }},
        {"m_Tracking", [](Font& f) { f.GetImpl().SetTracking(std::nanf("")); },
         [](const Font& f) { return f.GetImpl().GetTracking() == 1.0f; }},
        {"m_Ascent", [](Font& f) { f.GetImpl().SetAscent(-INFINITY); },
         [](const Font& f) { return f.GetImpl().GetAscent() == 0.0f; }},
        {"m_PixelScale", [](Font& f) { f.GetImpl().SetPixelScale(std::nanf("")); },
         [](const Font& f) { return f.GetImpl().GetPixelScale() == 0.1f; }},
        {"m_CharacterPadding", [](Font& f) { f.GetImpl().SetCharacterPadding(-3); },
         [](const Font& f) { return f.GetImpl().GetCharacterPadding() == 1; }},
        {"m_CharacterPadding", [](Font& f) { f.GetImpl().SetCharacterPadding(1 << 30); },
         [](const Font& f) { return f.GetImpl().GetCharacterPadding() == 1; }},
        {"m_CharacterSpacing", [](Font& f) { f.GetImpl().SetCharacterSpacing(5000); },
         [](const Font& f) { return f.GetImpl().GetCharacterSpacing() == 0; }},
    };
    for (const Case& c : cases)
    {
        Font* source = NewFont();
        source->SetName("damaged");
        // These values differ from the defaults the rows expect, so a replaced field can be told
        // from one that was kept.
        source->SetLineSpacing(14.5f);
        source->GetImpl().SetCharacterPadding(2);
        source->GetImpl().SetCharacterSpacing(3);
        source->GetImpl().SetAscent(11.0f);
        c.damage(*source);
        const std::vector<UInt8> bytes = WriteObjectBytes(*source);
        Font* read = NewFont();
        LogCapture log;
        ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*read, bytes)) << c.field;
        EXPECT_TRUE(c.replaced(*read)) << c.field;
        // The first count shows that the message names the damaged field, the second that no other
        // field of this font was reported along with it.
        EXPECT_EQ(1, log.CountMessages(std::string("Font 'damaged': ") + c.field, kLogTypeError)) << c.field;
        EXPECT_EQ(1, log.CountMessages("Font 'damaged'", kLogTypeError)) << c.field;
    }
    // Values in range are kept as stored.
    Font* source = NewFont();
    // 4096 is still accepted, while the 5000 used for the spacing above is not.
    source->GetImpl().SetCharacterPadding(4096);
    source->GetImpl().SetCharacterSpacing(0);
    // A negative scale is legitimate: a grid font carries -16 until it has a texture.
    source->GetImpl().SetPixelScale(-16.0f);
    Font* read = NewFont();
    LogCapture log;
    ASSERT_TRUE(ReadObjectBytes<BinaryReadTransfer>(*read, WriteObjectBytes(*source)));
    EXPECT_EQ(4096, read->GetImpl().GetCharacterPadding());
    EXPECT_EQ(-16.0f, read->GetImpl().GetPixelScale());
    EXPECT_EQ(0, log.CountMessages("Font '", kLogTypeError));
}

TEST_F(FontAssetTest, CacheOrdersByIndexSizeStyleDescendingScale)
{
    auto key = [](int index, int size, int style, float scale)
    {
        CharacterInfo c;
        c.index = index;
        c.size = size;
        c.style = style;
        c.scale = scale;
        return c;
    };
    // Where a row differs in two fields, the earlier key has to win: index 1 with size 50 precedes
    // index 2 with size 10. Compared unsigned, -1 is the largest value, so as an index it comes
    // last, but as a style, where larger goes first, it precedes 3. Equal keys must give false, as
    // a strict ordering requires.
    struct Case
    {
        CharacterInfo a, b;
        bool less;
    };
    const Case cases[] = {
        {key(1, 50, 0, 1), key(2, 10, 0, 1), true},  // index first
        {key(5, 0, 0, 1), key(-1, 0, 0, 1), true},   // unsigned: -1 sorts last
        {key(3, 10, 0, 1), key(3, 12, 0, 1), true},  // size ascending
        {key(3, 12, 2, 1), key(3, 12, 1, 1), true},  // style descending
        {key(3, 12, 1, 1), key(3, 12, 2, 1), false}, //
        {key(3, 12, 1, 1), key(3, 12, 1, 2), true},  // scale ascending
        {key(3, 12, 1, 1), key(3, 12, 1, 1), false}, // equal keys
        {key(3, 12, -1, 1), key(3, 12, 3, 1), true}, // style compared unsigned
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextRendering::CharacterCacheLess(c.a, c.b), c.less)
            << c.a.index << "/" << c.a.size << "/" << c.a.style << "/" << c.a.scale;
}

TEST_F(FontAssetTest, StaticLookupsResolvePositionSizeStyleAndCase)
{
    Font* font = NewFont();
    font->SetFontSize(12);
    FontImpl& impl = font->GetImpl();
    // An index of -1 asks for the glyph's position in the array to be used as its index, so this
    // one becomes 0 and the one at position 7 becomes 7.
    impl.GetCharacterRects().push_back(Glyph(-1, 1.0f)); // position 0
    for (int i = 1; i < 7; ++i)
        impl.GetCharacterRects().push_back(Glyph(100 + i, 1.0f));
    impl.GetCharacterRects().push_back(Glyph(-1, 4.0f));  // position 7
    impl.GetCharacterRects().push_back(Glyph('A', 5.0f)); // first of two equal keys
    impl.GetCharacterRects().push_back(Glyph('A', 9.0f));
    // Resolves the open values: indices of -1 take the position, and sizes of 0 take the font's
    // size, here 12.
    impl.RebuildCharacterCache();

    EXPECT_EQ(impl.GetCharacterRects()[7].index, 7);
    EXPECT_EQ(impl.GetCharacterRects()[7].size, 12);
    // Ten glyphs went in; the two for 'A' share a key and only the first is kept, which is why its
    // advance is 5 and not 9.
    EXPECT_EQ(impl.GetCharacterCache().size(), 9u);
    EXPECT_EQ(impl.GetCharacterAdvance(7, 0, 0, nullptr, 1.0f), 4.0f);
    EXPECT_EQ(impl.GetCharacterAdvance('A', 12, 0, nullptr, 1.0f), 5.0f);

    // Another size is looked up as size 0 (nothing), any style as style 0.
    unsigned flags = 0;
    // The glyphs have size 12, so neither 20 nor the fallback size 0 finds one. The flags still
    // report which parts of the request were set aside.
    EXPECT_FALSE(impl.IsCharacterCached('A', 20, 3, &flags, 1.0f));
    EXPECT_EQ(flags, unsigned(TextRendering::kSizeIgnored | TextRendering::kStyleIgnored));
    flags = 0;
    EXPECT_TRUE(impl.IsCharacterCached('A', 12, 3, &flags, 1.0f));
    EXPECT_EQ(flags, unsigned(TextRendering::kStyleIgnored));
    // With no font size set the glyph keeps size 0, and the fallback from size 20 does find it.
    Font* sizeless = NewFont();
    sizeless->GetImpl().GetCharacterRects().push_back(Glyph('A', 5.0f));
    sizeless->GetImpl().RebuildCharacterCache();
    EXPECT_TRUE(sizeless->GetImpl().IsCharacterCached('A', 20, 0, nullptr, 1.0f));

    // Tracking multiplies the advance, 5 * 2 = 10; a missing glyph stays at 0.
    impl.SetTracking(2.0f);
    EXPECT_EQ(impl.GetCharacterAdvance('A', 0, 0, nullptr, 1.0f), 10.0f);
    EXPECT_EQ(impl.GetCharacterAdvance('B', 0, 0, nullptr, 1.0f), 0.0f);
    // Starts from values that are not the defaults, so the checks prove that a miss resets the
    // outputs instead of leaving them alone.
    Rectf vert(1, 1, 1, 1), uv(1, 1, 1, 1);
    bool flipped = true;
    EXPECT_FALSE(impl.GetCharacterRects('B', 0, 0, vert, uv, flipped, nullptr, 1.0f));
    EXPECT_EQ(vert, Rectf());
    EXPECT_FALSE(flipped);

    // Mode 1 maps to upper case before the lookup: 'a' finds the glyph for 'A', while 'b' becomes
    // 'B', which the font lacks.
    impl.SetConvertCase(1);
    EXPECT_TRUE(impl.HasCharacter('a'));
    EXPECT_FALSE(impl.HasCharacter('b'));
}

TEST_F(FontAssetTest, CaseMappingTouchesAsciiOnly)
{
    Font* font = NewFont();
    FontImpl& impl = font->GetImpl();
    impl.SetAsciiStartOffset(32);
    // Mode 1 folds to upper case, 2 to lower case, and 0 leaves the code alone; then the start
    // offset is taken off, so 'a' gives 65 - 32 = 33. Cut to one byte, 0x141 would be 0x41, an
    // 'A', and 0x161 would be 0x61, an 'a'; both would then be folded wrongly. As a signed byte,
    // 233 would turn into -23.
    const struct
    {
        int convertCase;
        unsigned code;
        int index;
    } cases[] = {
        {1, 'a', 'A' - 32},
        {1, 'A', 'A' - 32},
        {2, 'Q', 'q' - 32},
        {0, 'q', 'q' - 32},
        // Codes from 128 stay whole instead of being folded as signed bytes.
        {1, 233, 233 - 32},
        {2, 0x141, 0x141 - 32},
        {1, 0x161, 0x161 - 32},
    };
    for (const auto& c : cases)
    {
        impl.SetConvertCase(c.convertCase);
        EXPECT_EQ(impl.MapCharacter(c.code), c.index) << c.code;
    }
}

TEST_F(FontAssetTest, SizesAbove500AreLookedUpAt500)
{
    Font* font = NewFont();
    font->SetFontSize(16);
    FontImpl& impl = font->GetImpl();
    impl.SetConvertCase(TextRendering::kDynamicFont);
    // The only glyph is stored at size 500. A request for 800 is cut down to 500 and finds it,
    // while 499 is looked up as it is and finds nothing.
    impl.AddCharacterEntry(Rectf(), Rectf(0, 0, 1, -1), 'x', false, 500, 0, 3.0f, 1.0f);
    EXPECT_TRUE(impl.IsCharacterCached('x', 800, 0, nullptr, 1.0f));
    EXPECT_FALSE(impl.IsCharacterCached('x', 499, 0, nullptr, 1.0f));
    // Dynamic fonts answer for every code from 32, glyph or not.
    EXPECT_FALSE(impl.HasCharacter(31));
    EXPECT_TRUE(impl.HasCharacter(32));
    EXPECT_TRUE(impl.HasCharacter(0x4E00));
}

TEST_F(FontAssetTest, CharacterIndexAtPositionWalksTheAdvances)
{
    Font* font = NewFont();
    FontImpl& impl = font->GetImpl();
    for (char c : {'a', 'b', 'c'})
        impl.GetCharacterRects().push_back(Glyph(c, 5.0f));
    impl.RebuildCharacterCache();
    const std::vector<UInt16> text = Utf16("abc");
    const std::vector<UInt16> withGap = Utf16("azc");
    // Each advance is 5, so the characters begin at 0, 5 and 10. A position on a boundary belongs
    // to the next character, and the end of the text at 15 gives the count, 3.
    EXPECT_EQ(impl.GetCharacterIndexAtPosition(text.data(), 3, 0, 0, 4.9f), 0);
    EXPECT_EQ(impl.GetCharacterIndexAtPosition(text.data(), 3, 0, 0, 5.0f), 1);
    EXPECT_EQ(impl.GetCharacterIndexAtPosition(text.data(), 3, 0, 0, 15.0f), 3);
    EXPECT_EQ(impl.GetCharacterIndexAtPosition(text.data(), 0, 0, 0, 1.0f), 0);
    // The walk passes 'a' at 5 and meets 'z', which has no glyph, before it reaches 7. The answer
    // is -1 instead of a guess at the next character.
    EXPECT_EQ(impl.GetCharacterIndexAtPosition(withGap.data(), 3, 0, 0, 7.0f), -1);
}
} // namespace font_asset_tests
