/*
 * Checks the step that turns text and its parameters into vertices, characters and lines placed
 * around a pivot. The fixture keeps parameters, result and error flags as members, so a test sets
 * what it needs, populates, and may change one value and populate again. The last test checks the
 * anchor offset by itself, with plain numbers.
 */
#include <gtest/gtest.h>

#include "Runtime/Text/TextGenerator.h"
#include "Runtime/Text/tests/TextTestFonts.h"

namespace text_generator_tests
{
class TextGeneratorPopulate : public TextWorldTest
{
protected:
    // Sets text and font on each call and leaves the other parameters as the test or an earlier
    // call set them.
    void Populate(const char* text)
    {
        params.text = text;
        params.font = testFont->font;
        TextGenerator::Populate(state, params, error);
    }

    TextGenerationParams params;
    TextGeneratorState state;
    unsigned error = 0;
};

TEST_F(TextGeneratorPopulate, EmptyTextGivesOneCharacterAndOneLine)
{
    params.extents = Vector2f(100.0f, 100.0f);
    Populate("");
    EXPECT_TRUE(state.populated);
    // The one character is the end of the text, which has a quad of four vertices even when
    // nothing is drawn.
    EXPECT_EQ(4, state.vertexCount);
    EXPECT_EQ(4u, state.vertices.size());
    EXPECT_EQ(1u, state.characters.size());
    EXPECT_EQ(1u, state.lines.size());
    EXPECT_EQ(0u, error);
}

TEST_F(TextGeneratorPopulate, NoFontIsErrorFour)
{
    // Calls the generator directly, since the helper would fill in the test font.
    params.text = "x";
    TextGenerator::Populate(state, params, error);
    EXPECT_EQ(unsigned(kTextGeneratorNoFont), error);
    EXPECT_FALSE(state.populated);
}

TEST_F(TextGeneratorPopulate, BestFitFindsTheLargestSizeThatFits)
{
    // A line of size s is s high with this font (ascent 0.8 s, descent
    // 0.2 s): 23 fits a 23.5 high box, 24 does not.
    params.extents = Vector2f(1000.0f, 23.5f);
    // The box is 1000 wide, so only its height limits the search.
    params.bestFit = true;
    params.bestFitMinSize = 10;
    params.bestFitMaxSize = 40;
    params.fontSize = 10;
    Populate("a");
    EXPECT_EQ(23, state.fontSizeUsed);
    EXPECT_TRUE(state.populated);
    // The static font keeps its own size for glyph lookups and says so.
    EXPECT_EQ(unsigned(TextRendering::kSizeIgnored), error);

    // A maximum below the minimum: the minimum bounds the search.
    params.bestFitMaxSize = 5;
    Populate("a");
    // The range 10 to 5 is empty, and the result is 10, not 5.
    EXPECT_EQ(10, state.fontSizeUsed);
}

TEST_F(TextGeneratorPopulate, BestFitSkippedWhenBothDirectionsOverflow)
{
    params.extents = Vector2f(10.0f, 10.0f);
    params.bestFit = true;
    params.bestFitMinSize = 10;
    params.bestFitMaxSize = 40;
    // With overflow allowed both ways no box limits the size, so the range 10 to 40 is not used.
    // The requested 600 is used instead, capped at 500.
    params.fontSize = 600;
    params.verticalOverflow = params.horizontalOverflow = 1;
    Populate("abcd");
    EXPECT_EQ(500, state.fontSizeUsed);
}

TEST_F(TextGeneratorPopulate, MiddleCentreAnchorCentresTheBlockOnThePivot)
{
    params.extents = Vector2f(100.0f, 100.0f);
    params.anchor = 4;
    params.pivot = Vector2f(0.5f, 0.5f);
    Populate("ab");
    // 10 wide, 10 high, centred on the origin; y points up.
    EXPECT_FLOAT_EQ(-5.0f, state.vertices[0].position.x);
    EXPECT_FLOAT_EQ(5.0f, state.vertices[0].position.y);
    // Vertex 0 is the upper left corner and vertex 3 the lower left one, so their y values are 10
    // apart, the height of the line.
    EXPECT_FLOAT_EQ(-5.0f, state.vertices[3].position.y);
    EXPECT_FLOAT_EQ(5.0f, state.lines[0].topY);
    EXPECT_FLOAT_EQ(-5.0f, state.characters[0].cursorPos.x);
    EXPECT_FLOAT_EQ(5.0f, state.characters[0].charWidth);
}

TEST_F(TextGeneratorPopulate, UpdateBoundsReportsTheTextSizeWhenOverflowing)
{
    params.extents = Vector2f(1.0f, 1.0f);
    params.horizontalOverflow = params.verticalOverflow = 1;
    params.updateBounds = true;
    Populate("abc");
    // The 1 by 1 box is replaced by the size of the text, three glyphs of 5 by one line of 10.
    EXPECT_FLOAT_EQ(15.0f, state.extentsWidth);
    EXPECT_FLOAT_EQ(10.0f, state.extentsHeight);
}

TEST(ComputeAnchorOffset, AnchorsAndPivots)
{
    const Rectf bounds(0.0f, 2.0f, 10.0f, 20.0f);
    const Vector2f extents(100.0f, 50.0f);
    struct Case
    {
        int anchor;
        Vector2f pivot;
        float x, y;
    };
    // Anchor 4 with a centred pivot moves the middle of the bounds, 2 + 10 = 12, to 0. Anchor 8
    // with the pivot at the lower left moves the bottom, 2 + 20 = 22, to 0 and x to the right edge
    // at 100; the text's own width is not taken off. Anchor 9 is out of range and gives no offset.
    const Case cases[] = {
        {0, Vector2f(0.0f, 1.0f), 0.0f, -2.0f},
        {4, Vector2f(0.5f, 0.5f), 0.0f, -12.0f},
        {8, Vector2f(0.0f, 0.0f), 100.0f, -22.0f},
        {9, Vector2f(0.0f, 1.0f), 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        const Vector3f offset = ComputeAnchorOffset(extents, bounds, c.anchor, c.pivot, true);
        EXPECT_FLOAT_EQ(c.x, offset.x) << c.anchor;
        EXPECT_FLOAT_EQ(c.y, offset.y) << c.anchor;
    }
}
} // namespace text_generator_tests
