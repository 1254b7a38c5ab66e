#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Text/TextLayoutBuilder.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "tests/support/LogCapture.h"

namespace text_layout_builder_tests
{
class TextLayout : public TextWorldTest
{
protected:
    // Lays text out with the settings the test adjusted; returns whether it
    // fitted.
    bool Run(const std::u16string& text, TextRendering::Font* font = nullptr)
    {
        // The settings hold a bare pointer to the text, so the text is copied into a member that
        // stays alive after this call returns.
        utf16 = text;
        settings.text = utf16.data();
        settings.length = int(utf16.size());
        settings.font = font != nullptr ? font : testFont->font;
        // Room for four vertices per character and four more for the quad at the end of the text.
        vertices.resize_initialized(utf16.size() * 4 + 4, UIVertex());
        // The builder is new on each run, but the settings are not: a test that runs twice keeps
        // each setting it does not change.
        builder.reset(new TextLayoutBuilder(settings, vertices));
        builder->Prepare();
        return builder->Layout(&error);
    }
    // Whether character i's quad has area.
    bool HasArea(int i) const
    {
        // The corners run upper left, upper right, lower right, lower left, so 0 to 1 spans the
        // width and 0 to 3 the height.
        const UIVertex* v = &vertices[4 * i];
        return v[0].position.x != v[1].position.x && v[0].position.y != v[3].position.y;
    }
    float Left(int i) const { return vertices[4 * i].position.x; }
    float Right(int i) const { return vertices[4 * i + 1].position.x; }

    TextLayoutSettings settings;
    std::u16string utf16;
    dynamic_array<UIVertex> vertices;
    std::unique_ptr<TextLayoutBuilder> builder;
    unsigned error = 0;
};

TEST_F(TextLayout, EmptyTextIsOneLineOfOneZeroAreaQuad)
{
    EXPECT_TRUE(Run(u""));
    EXPECT_EQ(4, builder->GetVertexCount());
    EXPECT_FALSE(HasArea(0));
    EXPECT_EQ(1u, builder->GetLines().size());
    for (int m = 0; m < TextLayoutBuilder::kMaxMaterials; ++m)
        EXPECT_TRUE(builder->GetIndices(m).empty());
}

TEST_F(TextLayout, GlyphsAdvanceOnTheBaselineAndFirstLineDropsByTheAscent)
{
    EXPECT_TRUE(Run(u"ab"));
    EXPECT_EQ(12, builder->GetVertexCount());
    EXPECT_FLOAT_EQ(0.0f, Left(0));
    EXPECT_FLOAT_EQ(5.0f, Left(1));
    // Top of the glyph at y 0 (8 above a baseline 8 down), bottom 2 below it.
    EXPECT_FLOAT_EQ(0.0f, vertices[0].position.y);
    EXPECT_FLOAT_EQ(10.0f, vertices[3].position.y);
    const dynamic_array<UInt16>& indices = builder->GetIndices(0);
    // Three quads have vertices but only two have indices, as the end quad is not drawn. The
    // second quad's indices are 1, 2, 0 and 2, 3, 0 plus its first vertex, 4.
    ASSERT_EQ(12u, indices.size());
    const UInt16 expected[6] = {5, 6, 4, 6, 7, 4};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(expected[i], indices[6 + i]);
    const Rectf bounds = builder->GetBounds();
    EXPECT_FLOAT_EQ(10.0f, bounds.width);
    EXPECT_FLOAT_EQ(0.0f, bounds.y);
    EXPECT_FLOAT_EQ(10.0f, bounds.height);
}

TEST_F(TextLayout, TabsMoveToTheNextStop)
{
    struct Case
    {
        std::u16string text;
        int tabSize;
        float expectedX; // cursor x of the character after the tab
    };
    // Stops are 4 * 5 = 20 apart. The text abcd ends exactly on the stop at 20, and its tab still
    // moves on to 40.
    const Case cases[] = {
        {u"\tx", 4, 20.0f},
        {u"a\tx", 4, 20.0f},
        {u"abcd\tx", 4, 40.0f},
        // A tab width of 0 advances one space instead of dividing by zero.
        {u"a\tx", 0, 10.0f},
    };
    for (const Case& c : cases)
    {
        settings.tabSize = c.tabSize;
        EXPECT_TRUE(Run(c.text));
        EXPECT_FLOAT_EQ(c.expectedX, builder->GetCursorPositions()[int(c.text.size()) - 1].x)
            << std::string(c.text.begin(), c.text.end());
    }
}

TEST_F(TextLayout, OverlongWordBreaksBeforeTheOverflowingCharacter)
{
    settings.maxWidth = 12.0f;
    // Two glyphs take 10 of the 12 units and a third would reach 15. With no space to wrap at, the
    // word is split and the run reports that the text did not fit.
    EXPECT_FALSE(Run(u"abcd"));
    ASSERT_EQ(2u, builder->GetLines().size());
    EXPECT_EQ(2, builder->GetLines()[1].startCharIdx);
    EXPECT_FLOAT_EQ(0.0f, Left(2));
    EXPECT_FLOAT_EQ(5.0f, Left(3));
    // Lines are 12 apart, though glyphs are 10 high.
    EXPECT_FLOAT_EQ(vertices[0].position.y + 12.0f, vertices[8].position.y);
}

TEST_F(TextLayout, WrappingAtASpaceKeepsTheWordWholeAndFits)
{
    settings.maxWidth = 22.0f;
    // The units up to c take 20 of 22 and d would reach 25. The break goes back to the space, so c
    // moves down too and the new line starts at character 3.
    EXPECT_TRUE(Run(u"ab cd"));
    ASSERT_EQ(2u, builder->GetLines().size());
    EXPECT_EQ(3, builder->GetLines()[1].startCharIdx);
    EXPECT_FLOAT_EQ(0.0f, Left(3));
}

TEST_F(TextLayout, AlignmentPlacesLinesAroundZero)
{
    // Right-aligned wrapped line: the space before the wrap does not count.
    settings.alignment = 2;
    settings.maxWidth = 12.0f;
    EXPECT_TRUE(Run(u"ab cd"));
    // Right alignment puts the end of each line at 0, so ab covers -10 to 0.
    EXPECT_FLOAT_EQ(0.0f, Right(1));
    EXPECT_FLOAT_EQ(0.0f, Right(4));
    // Spaces before a line end do count.
    settings.maxWidth = 0.0f;
    EXPECT_TRUE(Run(u"ab  "));
    EXPECT_FLOAT_EQ(-15.0f, Left(1));
    // Centred lines are centred on 0.
    settings.alignment = 1;
    EXPECT_TRUE(Run(u"a\nbcd"));
    EXPECT_FLOAT_EQ(-2.5f, Left(0));
    // Character 1 is the line break, so b is character 2; its line is 15 wide and starts at -7.5.
    EXPECT_FLOAT_EQ(-7.5f, Left(2));
    EXPECT_FLOAT_EQ(-7.5f, builder->GetBounds().x);
    EXPECT_FLOAT_EQ(15.0f, builder->GetBounds().width);
}

TEST_F(TextLayout, TagCharactersStayInvisible)
{
    settings.richText = true;
    EXPECT_TRUE(Run(u"<b>x</b>"));
    // Eight characters and the end quad: invisible tag characters keep their vertices, which keeps
    // indices in step with the text.
    EXPECT_EQ(9 * 4, builder->GetVertexCount());
    int withArea = 0;
    for (int i = 0; i < 9; ++i)
        withArea += HasArea(i) ? 1 : 0;
    EXPECT_EQ(1, withArea);
    EXPECT_TRUE(HasArea(3));
    // Bold on a static font is dropped and reported.
    EXPECT_EQ(unsigned(TextRendering::kStyleIgnored), error);

    // Unclosed tags lay out as text.
    EXPECT_TRUE(Run(u"<b>x"));
    EXPECT_TRUE(HasArea(0));
}

TEST_F(TextLayout, ColourAndSizeTagsChangeTheQuads)
{
    settings.richText = true;
    EXPECT_TRUE(Run(u"<color=#F00>x</color>y"));
    // The opening tag is 12 characters long, so x is character 12. The closing tag fills 13 to 20
    // and y is character 21, back in the base colour.
    EXPECT_TRUE(ColorRGBA32(255, 0, 0, 255) == vertices[4 * 12].color);
    EXPECT_TRUE(ColorRGBA32(255, 255, 255, 255) == vertices[4 * 21].color);
}

TEST_F(TextLayout, QuadTagDrawsOneQuadOfTheCurrentSize)
{
    settings.richText = true;
    const std::u16string text = u"a<quad material=1 size=20 width=0.5 height=1>";
    EXPECT_TRUE(Run(text));
    // The a uses material 0 and the quad material 1.
    EXPECT_EQ(2, builder->GetMaterialCount());
    EXPECT_TRUE(HasArea(1));
    EXPECT_FLOAT_EQ(20.0f, vertices[4 * 1 + 3].position.y - vertices[4 * 1].position.y);
    // The width is the tag's 0.5 times the size of 20. The same 0.5 is the right edge's texture
    // coordinate, so the quad shows half of the texture's width.
    EXPECT_FLOAT_EQ(10.0f, Right(1) - Left(1));
    EXPECT_FLOAT_EQ(0.5f, vertices[4 * 1 + 1].uv0.x);
    EXPECT_EQ(6u, builder->GetIndices(1).size());
    for (int i = 2; i < int(text.size()); ++i)
        EXPECT_FALSE(HasArea(i)) << i;
}

TEST_F(TextLayout, QuadOfNoHeightHasNoWidth)
{
    settings.richText = true;
    EXPECT_TRUE(Run(u"<quad height=0>x"));
    EXPECT_FLOAT_EQ(0.0f, Right(0) - Left(0));
    EXPECT_TRUE(std::isfinite(builder->GetBounds().width));
    // The tag is 15 characters long, so x is character 15, and the pen has not moved before it.
    EXPECT_FLOAT_EQ(0.0f, Left(15));
}

TEST_F(TextLayout, MaterialIndexAboveSevenWarnsAndUsesZero)
{
    LogCapture log;
    settings.richText = true;
    EXPECT_TRUE(Run(u"<material=9>x</material>"));
    EXPECT_EQ(1, log.CountMessages("Only 8 materials are allowed per TextMesh.", kLogTypeWarning));
    // Index 9 adds no material: the text falls back to material 0, the only one in use.
    EXPECT_EQ(1, builder->GetMaterialCount());
}

TEST_F(TextLayout, LinesBelowTheMaximumHeightAreDropped)
{
    settings.maxHeight = 5.0f;
    EXPECT_FALSE(Run(u"ab"));
    // The single line is 10 high and does not fit in 5, so even the end quad is missing.
    EXPECT_EQ(0, builder->GetVertexCount());

    settings.maxHeight = 15.0f;
    EXPECT_FALSE(Run(u"a\nb"));
    // The first line fits in 15, while the second would end at 12 + 10 = 22. The 8 vertices belong
    // to a and the line break.
    EXPECT_EQ(8, builder->GetVertexCount());
    EXPECT_EQ(1u, builder->GetLines().size());

    settings.generateOutOfBounds = true;
    EXPECT_FALSE(Run(u"a\nb"));
    // With this setting the dropped line is built too, along with the end quad, but the run still
    // reports that the text did not fit.
    EXPECT_EQ(16, builder->GetVertexCount());
}

TEST_F(TextLayout, TooLongTextIsCut)
{
    LogCapture log;
    EXPECT_TRUE(Run(std::u16string(16390, u'a')));
    EXPECT_EQ(1, log.CountMessages("String too long for TextMeshGenerator. Cutting off characters.", kLogTypeError));
    EXPECT_EQ(16382, builder->GetCharacterCount());
    // The 16382 characters kept and the end quad make 16383 quads of 4 vertices, which stays
    // within the range of the 16-bit indices.
    EXPECT_EQ(65532, builder->GetVertexCount());
}

TEST_F(TextLayout, KerningMovesThePen)
{
    // The pair is ordered: V after A starts at 5 - 2 = 3, but A after V has no entry and takes the
    // full advance, to 8.
    testFont->font->GetImpl().GetKerningValues()[std::make_pair(UInt16('A'), UInt16('V'))] = -2.0f;
    EXPECT_TRUE(Run(u"AVA"));
    EXPECT_FLOAT_EQ(3.0f, Left(1));
    EXPECT_FLOAT_EQ(8.0f, Left(2));
}

TEST_F(TextLayout, PixelCorrectSnapsToThePixelGrid)
{
    // Needs a font of its own, because advances of 5 already lie on the pixel grid. With 5.3 the
    // second glyph snaps to 5 when the setting is on and stays at 5.3 when it is off.
    TestFont font({{'a', 5.3f}});
    settings.pixelCorrect = true;
    EXPECT_TRUE(Run(u"aa", font.font));
    EXPECT_FLOAT_EQ(5.0f, Left(1));
    settings.pixelCorrect = false;
    EXPECT_TRUE(Run(u"aa", font.font));
    EXPECT_FLOAT_EQ(5.3f, Left(1));
}
} // namespace text_layout_builder_tests
