// The glyph table of a bitmap font page as a stored font gives it: kerning
// pairs, trimming, and lookups over damaged glyph lists.

#include <gtest/gtest.h>

#include "plugins/UIToolkit/BitmapFontData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptProperties.h"
#include "tests/support/ScriptWorld.h"

namespace bitmap_font_data_tests
{
class BitmapFontDataTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests")); }

    static BitmapGlyph* Glyph(int32_t id)
    {
        auto* g = ro2ded::New<BitmapGlyph>();
        g->index = id;
        return g;
    }
};

TEST_F(BitmapFontDataTest, KerningPairsAndTrimming)
{
    BitmapGlyph* g = Glyph('b');
    g->SetKerning(65, -2);
    g->SetKerning(65, -2);
    EXPECT_EQ(2, g->kerning->get_Count());
    EXPECT_EQ(-2, g->GetKerning(65));
    EXPECT_EQ(0, g->GetKerning(66));
    EXPECT_EQ(0, g->GetKerning(0));

    g->x = -4;
    g->y = 10;
    g->width = 20;
    g->height = 95;
    g->Trim(0, 0, 100, 100);
    EXPECT_EQ(0, g->x);
    EXPECT_EQ(10, g->y);
    EXPECT_EQ(16, g->width);
    EXPECT_EQ(90, g->height);
    EXPECT_EQ(4, g->offsetX);
}

// A stored font whose kerning list lost its last amount, or whose glyph list
// repeats an id or holds a missing glyph, still answers every other lookup:
// the first glyph of an id is kept, and the damage is reported.
TEST_F(BitmapFontDataTest, DamagedGlyphListsKeepTheirOtherGlyphs)
{
    BitmapGlyph* odd = Glyph('c');
    odd->SetKerning(65, -2);
    odd->kerning->Add(70);
    EXPECT_EQ(0, odd->GetKerning(70));
    EXPECT_EQ(-2, odd->GetKerning(65));

    auto* font = ro2ded::New<BitmapFontData>();
    BitmapGlyph* first = Glyph(65);
    BitmapGlyph* later = Glyph(90);
    font->glyphs->Add(first);
    font->glyphs->Add(Glyph(65));
    font->glyphs->Add(nullptr);
    font->glyphs->Add(later);
    LogCapture log;
    EXPECT_EQ(first, font->GetGlyph(65));
    EXPECT_EQ(later, font->GetGlyph(90));
    EXPECT_EQ(nullptr, font->GetGlyph(91));
    EXPECT_EQ(1, log.CountMessages("glyph id 65 appears twice", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("glyph 2 is missing", kLogTypeWarning));

    BitmapGlyph* made = font->GetGlyph(200, true);
    EXPECT_EQ(made, font->GetGlyph(200, true));
    EXPECT_EQ(5, font->GlyphCount());
}

// A font with no usable glyph reports its damage once, not at every lookup of
// every build; a glyph added to its list later is still found.
TEST_F(BitmapFontDataTest, AFontWithNoUsableGlyphReportsItOnce)
{
    auto* font = ro2ded::New<BitmapFontData>();
    font->glyphs->Add(nullptr);
    font->glyphs->Add(nullptr);
    LogCapture log;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(nullptr, font->GetGlyph('a' + i % 26));
    EXPECT_EQ(1, log.CountMessages("glyph 0 is missing", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("glyph 1 is missing", kLogTypeWarning));

    BitmapGlyph* added = Glyph('q');
    font->glyphs->Add(added);
    EXPECT_EQ(added, font->GetGlyph('q'));
    EXPECT_EQ(2, log.CountMessages("glyph 0 is missing", kLogTypeWarning));
}

// Scripts and stored fonts reach the page's sizes, texture name and glyph
// list by their properties; each keeps what it is given.
TEST_F(BitmapFontDataTest, ThePagesScriptPropertiesKeepWhatTheyAreGiven)
{
    auto* font = ro2ded::New<BitmapFontData>();
    font->set_textureName(System::String::New("page"));
    const ScriptPropertyCheck check = CheckScriptProperties(font, {}, ro2ded::ClassOf<System::Object>());
    for (const std::string& failure : check.failures)
        ADD_FAILURE() << failure;
    EXPECT_EQ(3, check.roundTrips) << "the glyph size and the texture width and height";
    EXPECT_GE(check.getters, 2);
    EXPECT_EQ("page", ro2ded::ToUtf8(font->get_textureName()));
}
} // namespace bitmap_font_data_tests
