/*
 * Checks how a GUIStyle picks its visual state, lays out image and text, builds selection
 * rectangles and measures content. The first fixture sets a font's line spacing by hand, so its
 * tests can expect exact numbers. The second installs a fake graphics device and a text module and
 * measures with a system font, so its tests mostly compare results with each other or with padding
 * sums. Both fixtures start an object world before creating engine objects and delete those
 * objects before stopping it.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Text/tests/FontTestSupport.h"
#include "Runtime/core/modules/ITextRendering.h"
#include "tests/support/ObjectWorld.h"

namespace gui_style_tests
{
class GUIStyleTest : public ::testing::Test
{
protected:
    // The object world must be running before the texture and font are created. The spacing of 18
    // is the one-line height that the measuring test expects.
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        m_Background = CreateObject<Texture2D>();
        m_Background->Reset();
        m_Font = CreateObject<TextRendering::Font>();
        m_Font->Reset();
        m_Font->SetLineSpacing(18.0f);
    }
    void TearDown() override
    {
        Object::Delete(m_Background);
        Object::Delete(m_Font);
        StopObjectWorld();
    }

    // Each test runs on a new fixture object, so a test that disables the GUI here does not affect
    // the next one.
    GUIDisplayState m_State;
    Texture2D* m_Background = nullptr;
    TextRendering::Font* m_Font = nullptr;
};

TEST_F(GUIStyleTest, OnlyStatesWithABackgroundAreChosenAndADisabledGUIDrawsNormal)
{
    // Only normal, active and on-focused get a background. Hover gets just a text colour, which
    // shows that a colour alone does not make a state eligible.
    GUIStyle style;
    style.m_Normal.m_Background = m_Background;
    style.m_Normal.m_TextColor = ColorRGBA(1, 0, 0, 1);
    style.m_Hover.m_TextColor = ColorRGBA(0, 1, 0, 1);
    style.m_Active.m_Background = m_Background;
    style.m_OnFocused.m_Background = m_Background;

    EXPECT_EQ(&style.m_Normal, &style.SelectStyleState(m_State, true, false, false, false))
        << "a hover state without background never shows";
    // The flags after the state are hover, active, on and focus. Active wins here because hover is
    // set with it.
    EXPECT_EQ(&style.m_Active, &style.SelectStyleState(m_State, true, true, false, false));
    EXPECT_EQ(&style.m_Normal, &style.SelectStyleState(m_State, false, true, false, false)) << "active needs hover too";
    EXPECT_EQ(&style.m_OnFocused, &style.SelectStyleState(m_State, false, false, true, true));
    EXPECT_EQ(&style.m_Normal, &style.SelectStyleState(m_State, false, false, true, false))
        << "on-normal without background falls back to normal";

    // From here on hover, active and focus are ignored, and only the on flag still chooses between
    // normal and on-normal.
    m_State.enabled = false;
    EXPECT_EQ(&style.m_Normal, &style.SelectStyleState(m_State, true, true, false, true));
    style.m_OnNormal.m_Background = m_Background;
    // On-focused has a background and focus is set, yet the disabled GUI still takes on-normal now
    // that it has a background too.
    EXPECT_EQ(&style.m_OnNormal, &style.SelectStyleState(m_State, true, true, true, true));
}

TEST_F(GUIStyleTest, ContentLayoutFitsImagesWithoutEnlargingThem)
{
    // One table row: the box and content sizes go in, and the two rectangles are expected back. An
    // empty Rectf() is expected for the part that the image position leaves out.
    struct Case
    {
        const char* what;
        Rectf box;
        Vector2f image, text;
        int position;
        Rectf imageRect, textRect;
    };
    // With the image above, the needed width is max(10, 30) = 30, so the image starts at (30 - 10)
    // / 2 = 10. The text follows at y 10 with no gap, whereas image left adds one pixel: 10 + 1 =
    // 11.
    const Case cases[] = {
        {"image only, 2x2 in 1x1", Rectf(0, 0, 1, 1), Vector2f(2, 2), Vector2f(0, 0), kImageOnly, Rectf(0, 0, 1, 1),
         Rectf()},
        {"image only, 2x2 in 10x10 stays 2x2", Rectf(0, 0, 10, 10), Vector2f(2, 2), Vector2f(0, 0), kImageOnly,
         Rectf(0, 0, 2, 2), Rectf()},
        {"image left: text one pixel after the image", Rectf(0, 0, 100, 10), Vector2f(10, 10), Vector2f(30, 10),
         kImageLeft, Rectf(0, 0, 10, 10), Rectf(11, 0, 30, 10)},
        {"image above: both centred on the wider", Rectf(0, 0, 100, 100), Vector2f(10, 10), Vector2f(30, 12),
         kImageAbove, Rectf(10, 0, 10, 10), Rectf(0, 10, 30, 12)},
        {"text only ignores the image", Rectf(5, 5, 100, 100), Vector2f(10, 10), Vector2f(30, 12), kTextOnly, Rectf(),
         Rectf(5, 5, 30, 12)},
    };
    for (const Case& c : cases)
    {
        // Alignment 0 keeps the content at the box's top left, so the expected positions show only
        // the effect of the image position.
        const GUIContentLayout layout = LayoutGUIContent(c.box, c.image, c.text, c.position, 0, Vector2f(0, 0));
        EXPECT_EQ(c.imageRect, layout.imageRect) << c.what;
        EXPECT_EQ(c.textRect, layout.textRect) << c.what;
    }
    // Middle-centre alignment puts the needed size in the box's middle.
    const GUIContentLayout centred =
        LayoutGUIContent(Rectf(0, 0, 10, 10), Vector2f(2, 2), Vector2f(0, 0), kImageOnly, 4, Vector2f(0, 0));
    // The free space is 10 - 2 = 8 on each axis, and half of it, 4, goes before the image.
    EXPECT_EQ(Rectf(4, 4, 2, 2), centred.imageRect);
}

TEST_F(GUIStyleTest, ASelectionDrawsOneQuadPerLinePart)
{
    // At a line height of 20 this box holds exactly three lines, starting at y 0, 20 and 40.
    const Rectf box(0, 0, 100, 60);
    EXPECT_EQ(1u, GetSelectionRects(Vector2f(10, 0), Vector2f(40, 0), box, 20).size());
    // The quad reaches one pixel past the end position: 40 - 10 + 1 = 31.
    EXPECT_EQ(Rectf(10, 0, 31, 20), GetSelectionRects(Vector2f(10, 0), Vector2f(40, 0), box, 20)[0]);
    const std::vector<Rectf> three = GetSelectionRects(Vector2f(10, 0), Vector2f(30, 40), box, 20);
    ASSERT_EQ(3u, three.size());
    // The first part runs from the start to the box's right edge, 100 - 10 = 90. The middle part
    // takes the full width, and the last runs from the left edge to 30 + 1 = 31.
    EXPECT_EQ(Rectf(10, 0, 90, 20), three[0]);
    EXPECT_EQ(Rectf(0, 20, 100, 20), three[1]);
    EXPECT_EQ(Rectf(0, 40, 31, 20), three[2]);
    EXPECT_EQ(2u, GetSelectionRects(Vector2f(10, 0), Vector2f(0, 40), box, 20).size())
        << "ending at the line's start: no last part";
}

TEST_F(GUIStyleTest, MeasuringWithoutTextAndWithFixedSizes)
{
    GUIStyle style;
    style.m_Font = m_Font;
    style.m_Padding.top = 2;
    style.m_Padding.bottom = 3;
    style.m_Padding.left = 4;
    style.m_Padding.right = 1;
    // Width is the padding alone, 4 + 1 = 5. Height is 2 + 3 of padding plus the font's line
    // spacing of 18, which makes 23.
    EXPECT_EQ(Vector2f(5, 23), style.CalcSize(m_State, GUIContent())) << "empty content measures one line";
    style.m_ImagePosition = kImageOnly;
    EXPECT_EQ(Vector2f(5, 5), style.CalcSize(m_State, GUIContent())) << "image only: no line";
    // Fixed sizes replace the measured ones completely: padding, text and the width passed to
    // CalcHeight no longer matter.
    style.m_FixedWidth = 40;
    style.m_FixedHeight = 12;
    GUIContent content;
    content.text = u"whatever the text";
    EXPECT_EQ(Vector2f(40, 12), style.CalcSize(m_State, content));
    float minWidth = 0, maxWidth = 0;
    style.CalcMinMaxWidth(m_State, content, minWidth, maxWidth);
    EXPECT_EQ(40, minWidth);
    EXPECT_EQ(40, maxWidth);
    EXPECT_EQ(12, style.CalcHeight(m_State, content, 100));

    // The line height scales with the style's font size.
    style.m_FontSize = 0;
    // A font size of 0 leaves the font's own line spacing unscaled.
    EXPECT_FLOAT_EQ(18.0f, style.GetLineHeight());
}

TEST_F(GUIStyleTest, ImagesShrinkToTheirConstraints)
{
    Texture2D* image = CreateObject<Texture2D>();
    image->Reset();
    image->InitTexture(100, 50, TextureFormat(4), 0, 1, -1, 0);
    GUIStyle style;
    style.m_Font = m_Font;
    GUIContent content;
    content.image = image->GetInstanceID();
    // No text: the width constraint alone decides.
    const Vector2f byWidth = style.CalcSizeWithConstraints(m_State, content, Vector2f(60, 0));
    EXPECT_FLOAT_EQ(60, byWidth.x);
    EXPECT_FLOAT_EQ(30, byWidth.y);
    // Here the scale is 20 / 50 = 0.4, which gives a width of 40.
    EXPECT_EQ(Vector2f(40, 20), style.CalcSizeWithConstraints(m_State, content, Vector2f(0, 20)))
        << "taller than the height constraint: scaled down proportionally";
    EXPECT_EQ(Vector2f(100, 50), style.CalcSizeWithConstraints(m_State, content, Vector2f(0, 0)));
    style.m_ImagePosition = kImageAbove;
    EXPECT_EQ(Vector2f(40, 20), style.CalcSizeWithConstraints(m_State, content, Vector2f(0, 20)));
    float minWidth = 0, maxWidth = 0;
    style.m_ImagePosition = kImageLeft;
    style.CalcMinMaxWidth(m_State, content, minWidth, maxWidth);
    // Without text the image's width is both minimum and maximum, and the one-pixel gap of the
    // image-left layout is not added.
    EXPECT_EQ(100, minWidth);
    EXPECT_EQ(100, maxWidth);
    Object::Delete(image);
}
} // namespace gui_style_tests

namespace gui_style_tests
{
// Text measured with a dynamic system font through the text module.
class GUIStyleTextTest : public ::testing::Test
{
protected:
    // The previous device and text module are remembered because the replacements are members of
    // this fixture and must not stay installed after it is gone. The font is created last, once
    // both are in place.
    void SetUp() override
    {
        SetFontTestCaps();
        m_PreviousDevice = IsGfxDeviceActive() ? &GetGfxDevice() : nullptr;
        SetGfxDevice(&m_Device);
        StartObjectWorld([](TypeRegistry&) {});
        m_Previous = GetTextRenderingModule();
        SetTextRenderingModule(&m_Text);
        m_Font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 16);
        ASSERT_NE(nullptr, m_Font);
        m_Style.m_Font = m_Font;
    }
    // Runs even when the font assertion in SetUp fails, hence the null check. The generator is
    // flushed first, while the font, the text module and the fake device still exist.
    void TearDown() override
    {
        TextMeshGenerator::Flush();
        SetTextRenderingModule(m_Previous);
        if (m_Font != nullptr)
            Object::Delete(m_Font);
        StopObjectWorld();
        SetGfxDevice(m_PreviousDevice);
        ResetGraphicsCaps();
    }
    static GUIContent Text(const char16_t* text)
    {
        GUIContent content;
        content.text = text;
        return content;
    }

    FakeGfxDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
    TextRendering::TextRenderingModule m_Text;
    TextRendering::ITextRendering* m_Previous = nullptr;
    TextRendering::Font* m_Font = nullptr;
    GUIStyle m_Style;
    GUIDisplayState m_State;
};

TEST_F(GUIStyleTextTest, WordWrappedTextNeverAsksMoreThan32PixelsAsItsMinimum)
{
    const GUIContent content = Text(u"A rather long line of words that wraps");
    m_Style.m_Padding.left = 3;
    m_Style.m_Padding.right = 4;
    float minWidth = 0, maxWidth = 0;
    m_Style.CalcMinMaxWidth(m_State, content, minWidth, maxWidth);
    // The padding adds 3 + 4 = 7, so this requires the text itself to be wider than 39. That keeps
    // the unwrapped minimum clearly apart from the wrapped one below.
    EXPECT_GT(maxWidth, 39.0f + 7.0f);
    EXPECT_EQ(maxWidth, minWidth) << "without wrapping both are the text's width";
    m_Style.m_WordWrap = true;
    m_Style.CalcMinMaxWidth(m_State, content, minWidth, maxWidth);
    // The 32 pixel cap applies to the text alone, and the padding comes on top: 32 + 7 = 39.
    EXPECT_EQ(39.0f, minWidth);

    // Wrapped into a narrow width the text gets taller than one line.
    const float oneLine = m_Style.CalcHeight(m_State, content, 1000.0f);
    EXPECT_GT(m_Style.CalcHeight(m_State, content, 60.0f), oneLine);
    const Vector2f size = m_Style.CalcSize(m_State, content);
    EXPECT_GT(size.x, 7.0f);
    EXPECT_GT(size.y, 0.0f);
}

TEST_F(GUIStyleTextTest, CursorPositionsFollowTheTextAndMapBackToIndices)
{
    const GUIContent content = Text(u"abcdef");
    const Rectf rect(0, 0, 200, 30);
    const Vector2f start = m_Style.GetCursorPixelPosition(m_State, rect, content, 0);
    const Vector2f third = m_Style.GetCursorPixelPosition(m_State, rect, content, 3);
    EXPECT_GT(third.x, start.x);
    // The small offset moves the point off the cursor's edge and into the cell after index 3, so
    // the lookup does not depend on rounding at the boundary.
    EXPECT_EQ(3, m_Style.GetCursorStringIndex(m_State, rect, content, third + Vector2f(0.5f, 2.0f)));
    EXPECT_GT(m_Style.GetNumCharactersThatFitWithinWidth(u"abcdef", 1000.0f), 0);
}
} // namespace gui_style_tests
