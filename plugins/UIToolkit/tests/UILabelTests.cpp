// Text labels over a monospace bitmap font: properties, processing and
// shrinking, automatic sizing, geometry with effects and pivots, the
// character, word and link queries; and the font asset's replacement
// chains.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "managed/engine/Component.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISprite.h"
#include "tests/support/ScriptProperties.h"

#include "managed/engine/PhysicsComponents.h"
#include "plugins/UIToolkit/FontSymbol.h"
#include "plugins/UIToolkit/UIGeometry.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIProgressBar.h"
#include "plugins/UIToolkit/tests/UITextTestSupport.h"

using DazazEngine::Color;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_test_support::Text;

namespace ui_label_tests
{
// Checks labels and fonts against the bitmap font that the shared base fixture supplies, whose
// usual glyph is 10 wide and 16 high at size 16; most expected numbers follow from that. Tests
// often write a label's or font's fields directly to bring about a state, then call the
// processing, fill or migration method by hand and read the result. Geometry arrives in three
// parallel lists with four vertices per glyph. The later tests use the same base without the label
// helpers, for replacement chains, symbols and the glyph table.
class LabelTest : public ui_text_test_support::TextEngineTest
{
protected:
    // With a top-left pivot the text runs right and down from the origin, so the position queries
    // use positive x and negative y. The default overflow, ClipContent, keeps a size given by
    // SetDimensions, where a growing label would take the size of its text.
    UILabel* MakeLabel(const char* text, UILabelOverflow overflow = UILabelOverflow::ClipContent)
    {
        DazazEngine::GameObject* go = MakeObject("label");
        UILabel* label = Add<UILabel>(go);
        label->set_bitmapFont(m_Font);
        label->set_overflowMethod(overflow);
        label->set_pivot(UIWidgetPivot::TopLeft);
        label->set_text(Text(text));
        return label;
    }
    // Vertices, texture coordinates and colours share one index, so the three lists must have
    // equal lengths. New lists on each call make the count cover a single fill.
    int32_t FillCount(UILabel* label)
    {
        auto* v = ro2ded::New<GrowableList<Vector3>>();
        auto* u = ro2ded::New<GrowableList<Vector2>>();
        auto* c = ro2ded::New<GrowableList<Color>>();
        label->OnFill(v, u, c);
        EXPECT_EQ(u->size, v->size);
        EXPECT_EQ(c->size, v->size);
        return v->size;
    }
};

TEST_F(LabelTest, ANewLabelHasTheDocumentedDefaultsAndClampsItsFontSize)
{
    UILabel* label = Add<UILabel>(MakeObject("fresh"));
    EXPECT_EQ(label->get_overflowMethod(), UILabelOverflow::GrowToFit);
    EXPECT_EQ(label->get_fontSize(), 16);
    EXPECT_TRUE(label->get_markupEnabled());
    EXPECT_EQ(label->get_effectOffset().x, 1.0f);
    EXPECT_EQ(label->get_scriptValue(), -1);
    // Sizes are held within 0 to 256: 300 is stored as 256, -5 as 0, and 20 stays.
    const std::pair<int32_t, int32_t> sizes[] = {{300, 256}, {-5, 0}, {20, 20}};
    for (const auto& [set, stored] : sizes)
    {
        label->set_fontSize(set);
        EXPECT_EQ(label->get_fontSize(), stored);
    }
    label->set_maxLines(-3);
    EXPECT_EQ(label->get_maxLines(), 0);
    // Single-line is expressed through the line limit, which then reads 1.
    label->set_isMultiline(false);
    EXPECT_EQ(label->get_maxLines(), 1);
    label->set_maxLines(5);
    // Switching multi-line on keeps a limit that is already above one: 5 stays 5.
    label->set_isMultiline(true);
    EXPECT_EQ(label->get_maxLines(), 5);
}

// Scripts reach the text and widget components by their properties: each
// keeps what it is given, from the component's own class down to the
// engine's behaviour class.
TEST_F(LabelTest, TextAndWidgetComponentsKeepWhatTheirScriptPropertiesAreGiven)
{
    DazazEngine::GameObject* go = MakeObject("panel");
    UIPanel* panel = Add<UIPanel>(go);
    UILabel* label = Add<UILabel>(MakeObject("label", go));
    label->set_text(System::String::New("Hello"));
    UISprite* sprite = Add<UISprite>(MakeObject("sprite", go));
    UIInput* input = Add<UIInput>(MakeObject("input", go));
    // The input field gets a label of its own before its properties are checked.
    input->label = Add<UILabel>(MakeObject("input label", input->get_gameObject()));
    // A growing label takes the size of its text; only a focused input has a
    // cursor and a selection.
    const std::pair<System::Object*, std::set<std::string>> components[] = {
        {panel, {}},
        {label, {"textWidth", "textHeight", "width", "height"}},
        {sprite, {}},
        {input, {"cursorPosition", "selectionStart", "selectionEnd"}}};
    int roundTrips = 0;
    for (const auto& [component, skipped] : components)
    {
        const ScriptPropertyCheck check =
            CheckScriptProperties(component, skipped, ro2ded::ClassOf<DazazEngine::MonoBehaviour>());
        for (const std::string& failure : check.failures)
            ADD_FAILURE() << ro2ded::GetObjectClass(component)->name << ": " << failure;
        roundTrips += check.roundTrips;
    }
    // Guards against a check that finds no properties and so reports no failure: the four
    // components together must give more than 30 round trips.
    EXPECT_GT(roundTrips, 30);
}

TEST_F(LabelTest, AssigningOneKindOfFontClearsTheOther)
{
    UILabel* label = MakeLabel("a");
    EXPECT_EQ(label->get_bitmapFont(), m_Font);
    // A texture is no font: the dynamic font is cleared, the bitmap font
    // stays.
    label->set_currentFont(ro2ded::New<DazazEngine::Texture2D>());
    EXPECT_EQ(label->get_bitmapFont(), m_Font);
    // With the dynamic font cleared before and the bitmap font cleared now, no font is left to
    // make the label valid.
    label->set_bitmapFont(nullptr);
    EXPECT_FALSE(label->get_isValid());
}

TEST_F(LabelTest, ShrinkingScalesTheFontUntilTheTextFits)
{
    struct Case
    {
        int32_t fontSize, width;
        float scale;
        int32_t finalSize;
    };
    // "abcd" is 40 wide at 16, 30 at 12; a width of 2 never fits.
    const Case cases[] = {{16, 30, 0.75f, 12}, {16, 2, 2.0f / 16.0f, 2}, {15, 2, 1.0f / 15.0f, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.width);
        UILabel* label = MakeLabel("abcd", UILabelOverflow::ShrinkContent);
        m_Font->set_defaultSize(c.fontSize);
        // The record's size is written directly because set_defaultSize does not change it on a
        // font with valid data, as the font size test below shows.
        m_Font->get_fontData()->charSize = c.fontSize;
        label->set_fontSize(c.fontSize);
        // One line at most, and a height of 100, leave the width as the only limit; otherwise the
        // text could wrap instead of shrinking.
        label->set_maxLines(1);
        label->SetDimensions(c.width, 100);
        // A marker that no layout of "abcd" gives, so it shows whether ProcessText stored a new
        // size.
        label->mPrintedSize = Vector2{7, 7};
        label->ProcessText(false, true);
        // The font size itself is not reduced; the shrinking is kept in the scale, and the final
        // size is their product. 16 x 0.75 gives 12, at which four glyphs take 4 x 7.5 = 30. When
        // nothing fits, the search ends at 2 from 16 and at 1 from 15.
        EXPECT_EQ(label->mFinalSize, c.fontSize);
        EXPECT_FLOAT_EQ(label->mScale, c.scale);
        EXPECT_EQ(label->get_finalFontSize(), c.finalSize);
        if (c.width == 2)
            EXPECT_FLOAT_EQ(label->mPrintedSize.x, 7); // never fitted: the old size stays
        else
            EXPECT_EQ(ro2ded::ToUtf8(label->mPrintedText), "abcd");
    }
    // The last row leaves the font's record at 15, while later checks expect 16.
    m_Font->get_fontData()->charSize = 16;
}

TEST_F(LabelTest, GrowingLabelsTakeThePrintedSizeMadeEven)
{
    BitmapGlyph* wide = m_Font->get_fontData()->GetGlyph('w');
    // An odd advance, so the rounding up to an even width can be seen: 101 becomes 102. Only this
    // glyph changes.
    wide->advance = 101;
    UILabel* label = MakeLabel("w", UILabelOverflow::GrowToFit);
    // The spacing counts even for a single line: 16 + 17 = 33, which is then made even as 34.
    label->set_spacingY(17);
    label->ProcessText(false, true);
    EXPECT_FLOAT_EQ(label->mPrintedSize.x, 101);
    EXPECT_FLOAT_EQ(label->mPrintedSize.y, 33);
    EXPECT_EQ(label->get_width(), 102);
    EXPECT_EQ(label->get_height(), 34);

    // An empty text is laid out as one blank: the size of a space.
    UILabel* empty = MakeLabel("", UILabelOverflow::ClipContent);
    empty->FitSizeToText();
    EXPECT_EQ(empty->get_width(), 10);
    EXPECT_EQ(empty->get_height(), 16);
    // Pixel-perfect never shrinks and keeps at least 2 x 2.
    UILabel* big = MakeLabel("a", UILabelOverflow::ClipContent);
    // One glyph needs only 10 x 16, so any shrinking towards the text would show.
    big->SetDimensions(300, 200);
    big->MakePixelPerfect();
    EXPECT_EQ(big->get_width(), 300);
    EXPECT_EQ(big->get_height(), 200);
}

TEST_F(LabelTest, EffectsCopyTheTextAndTheCallbackGetsTheLastRange)
{
    // Each factor counts the text itself plus its copies: one for a shadow, four for an outline,
    // eight for a full outline. "ab" has 2 x 4 = 8 vertices, so an outline gives 8 x 5 = 40.
    const std::pair<UILabelEffect, int32_t> cases[] = {{UILabelEffect::None, 1},
                                                       {UILabelEffect::Shadow, 2},
                                                       {UILabelEffect::Outline, 5},
                                                       {UILabelEffect::OutlineFull, 9}};
    for (const auto& [effect, factor] : cases)
    {
        UILabel* label = MakeLabel("ab");
        label->set_effect(effect);
        EXPECT_EQ(FillCount(label), 8 * factor);
    }
    UILabel* shadowed = MakeLabel("a");
    shadowed->set_effect(UILabelEffect::Shadow);
    shadowed->finalAlpha = 0.5f;
    auto* v = ro2ded::New<GrowableList<Vector3>>();
    auto* u = ro2ded::New<GrowableList<Vector2>>();
    auto* c = ro2ded::New<GrowableList<Color>>();
    shadowed->OnFill(v, u, c);
    ASSERT_EQ(v->size, 8);
    // Copies are written before the text, so vertices 0 to 3 are the shadow and 4 to 7 the glyph.
    // The shadow lies one unit to the right and one down.
    EXPECT_FLOAT_EQ(v->Get(0).x, v->Get(4).x + 1);
    EXPECT_FLOAT_EQ(v->Get(0).y, v->Get(4).y - 1);
    // The label's alpha of 0.5 reaches both parts; the shadow ends at half of the glyph's alpha,
    // 0.25.
    EXPECT_EQ(c->Get(0), (Color{0, 0, 0, 0.25f}));
    EXPECT_EQ(c->Get(4), (Color{1, 1, 1, 0.5f}));

    // A packed font draws neither copies nor the callback.
    UILabel* packed = MakeLabel("ab");
    packed->set_effect(UILabelEffect::Outline);
    m_Font->mPacked = 1;
    EXPECT_EQ(FillCount(packed), 8);
    // The flag sits on the shared font, so it is put back after use.
    m_Font->mPacked = 0;
}

TEST_F(LabelTest, PivotShiftsRoundHalvesToEven)
{
    // Half of 25 is 12.5 and goes to 12, half of 27 is 13.5 and goes to 14. Rounding halves away
    // from zero would give 13 for the first, so the two odd widths together tell the rules apart.
    const std::pair<int32_t, float> cases[] = {{25, -12.0f}, {27, -14.0f}, {100, -50.0f}};
    for (const auto& [w, shift] : cases)
    {
        UILabel* label = MakeLabel("a");
        label->set_pivot(UIWidgetPivot::Center);
        label->SetDimensions(w, 40);
        // With a printed width of 0 the horizontal shift depends on the label's width alone. A
        // text 20 high centred on the pivot has its top 10 above it.
        label->mPrintedSize = Vector2{0, 20};
        auto* v = ro2ded::New<GrowableList<Vector3>>();
        v->Add(Vector3{0, 0, 0});
        // The offset is returned and also added to the vertices, here from index 0 on, so both are
        // checked.
        const Vector2 d = label->ShiftToPivot(v, 0);
        EXPECT_FLOAT_EQ(d.x, shift);
        EXPECT_FLOAT_EQ(d.y, 10.0f);
        EXPECT_FLOAT_EQ(v->Get(0).x, shift);
    }
}

// A gradient label blends each glyph from the bottom colour at its lower
// edge towards the top colour at its upper edge; without the gradient every
// vertex takes the label's colour.
TEST_F(LabelTest, AGradientLabelTintsGlyphEdgesBetweenItsTwoColours)
{
    const Color top{1, 0, 0, 1}, bottom{0, 0, 1, 1};
    for (const bool gradient : {true, false})
    {
        SCOPED_TRACE(gradient);
        UILabel* label = MakeLabel("ab");
        label->set_gradient(gradient);
        label->set_gradientTop(top);
        label->set_gradientBottom(bottom);
        auto* v = ro2ded::New<GrowableList<Vector3>>();
        auto* u = ro2ded::New<GrowableList<Vector2>>();
        auto* c = ro2ded::New<GrowableList<Color>>();
        label->OnFill(v, u, c);
        ASSERT_EQ(c->size, 8);
        for (int32_t glyph = 0; glyph < 2; ++glyph)
        {
            // Vertices 0 and 3 are the lower edge, 1 and 2 the upper.
            const Color low = c->Get(4 * glyph), high = c->Get(4 * glyph + 1);
            EXPECT_LT(v->Get(4 * glyph).y, v->Get(4 * glyph + 1).y);
            EXPECT_EQ(low, c->Get(4 * glyph + 3));
            EXPECT_EQ(high, c->Get(4 * glyph + 2));
            if (gradient)
            {
                // Only the order of the two edges is checked, not their exact colours. Pure red
                // above and pure blue below make red plus blue equal 1 at any point of the blend,
                // which proves that both channels use the same fraction.
                EXPECT_GT(high.r, low.r);
                EXPECT_GT(low.b, high.b);
                EXPECT_FLOAT_EQ(low.r + low.b, 1.0f);
            }
            else
            {
                // Without the gradient the red and blue set above must have no effect, so the
                // glyph stays white.
                EXPECT_EQ(low, (Color{1, 1, 1, 1}));
                EXPECT_EQ(high, low);
            }
        }
    }
}

TEST_F(LabelTest, WordLinkAndKeyQueries)
{
    UILabel* label = MakeLabel("go [url=http://x]here[/url] now");
    label->SetDimensions(1000, 100);
    // Indices count the markup too: 3 is the opening bracket of the link tag, 18 is the first "e"
    // of "here", and 29 is the "o" of "now", beyond the closing tag. Indices outside the link,
    // negative ones included, give null.
    EXPECT_EQ(ro2ded::ToUtf8(label->GetLinkAtCharacterIndex(3)), "http://x");
    EXPECT_EQ(ro2ded::ToUtf8(label->GetLinkAtCharacterIndex(18)), "http://x");
    EXPECT_EQ(label->GetLinkAtCharacterIndex(29), nullptr);
    EXPECT_EQ(label->GetLinkAtCharacterIndex(0), nullptr);
    EXPECT_EQ(label->GetLinkAtCharacterIndex(-1), nullptr);
    EXPECT_EQ(ro2ded::ToUtf8(label->GetWordAtCharacterIndex(0)), "go");
    // Index 2 is the blank after "go", which belongs to no word.
    EXPECT_EQ(label->GetWordAtCharacterIndex(2), nullptr);

    UILabel* lines = MakeLabel("ab\ncd");
    lines->SetDimensions(1000, 100);
    const int32_t length = lines->get_printedText()->get_Length();
    // The text has indices 0 to 4, with the line break at 2. Moving down from the last line gives
    // the end, 5, and moving up from the first line gives 0. Moving down from "b" at 1 keeps the
    // column and reaches "d" at 4. A key that is no movement, such as 65, returns the index
    // unchanged.
    EXPECT_EQ(lines->MoveCharacterIndex(4, 274), length);
    EXPECT_EQ(lines->MoveCharacterIndex(1, 273), 0);
    EXPECT_EQ(lines->MoveCharacterIndex(1, 274), 4);
    EXPECT_EQ(lines->MoveCharacterIndex(1, 65), 1);
    // Far below the text the nearest line still answers; exact boxes don't.
    EXPECT_EQ(lines->GetCharacterAtPosition(Vector2{15, -500}, false), 4);
    // A miss in exact mode gives 0, which is also the index of the first character.
    EXPECT_EQ(lines->GetCharacterAtPosition(Vector2{15, -500}, true), 0);
    // x = 15 falls in the second column, from 10 to 20, and y = -20 in the second line, from -16
    // to -32; that is "d".
    EXPECT_EQ(lines->GetCharacterAtPosition(Vector2{15, -20}, true), 4);
}

TEST_F(LabelTest, WrapAndCountWithoutAFontGiveTheNeutralAnswer)
{
    UILabel* label = Add<UILabel>(MakeObject("fontless"));
    // Starts with a text of its own, so it shows that Wrap writes its output even when it returns
    // false.
    System::String* out = Text("x");
    EXPECT_FALSE(label->Wrap(Text("abc"), out));
    EXPECT_EQ(ro2ded::ToUtf8(out), "");
    EXPECT_EQ(label->CountCharsToDrop(Text("abc")), 0);

    UILabel* fonted = MakeLabel("abc");
    // A width of 20 holds two glyphs of 10. The count treats the text as one line and drops the
    // third character, although the height has room for more lines; Wrap moves that character to a
    // second line instead.
    fonted->SetDimensions(20, 100);
    EXPECT_EQ(fonted->CountCharsToDrop(Text("abc")), 1);
    EXPECT_TRUE(fonted->Wrap(Text("abc"), out));
    EXPECT_EQ(ro2ded::ToUtf8(out), "ab\nc");
}

TEST_F(LabelTest, OldDataMigratesToAnOverflowAndSingleLineOnce)
{
    struct Case
    {
        int32_t legacyWidth, maxLines;
        UILabelOverflow overflow;
        int32_t width;
    };
    // An old width without a line limit becomes shrinking, with a limit it becomes growing in
    // height, and no old width means growing in both directions. The -1 marks a width that is not
    // checked, since such a label takes it from its text.
    const Case cases[] = {{300, 0, UILabelOverflow::ShrinkContent, 300},
                          {300, 2, UILabelOverflow::GrowHeight, 300},
                          {0, 0, UILabelOverflow::GrowToFit, -1}};
    for (const Case& c : cases)
    {
        // Width alone would not tell the first two rows apart; this gives 3000, 3002 and 0.
        SCOPED_TRACE(c.legacyWidth * 10 + c.maxLines);
        UILabel* label = MakeLabel("ab");
        // Written to the fields directly, past the setters, to imitate loaded old data.
        label->mLegacyWidth = c.legacyWidth;
        label->mMaxLines = c.maxLines;
        label->MigrateSettings();
        EXPECT_EQ(label->get_overflowMethod(), c.overflow);
        if (c.width > 0)
        {
            EXPECT_EQ(label->get_width(), c.width);
        }
        // The old width is used up by the migration, so it no longer counts as data to convert.
        EXPECT_EQ(label->mLegacyWidth, 0);
        EXPECT_EQ(label->get_fontSize(), 16);
    }
    // The migrated label's box collider takes its new rectangle.
    UILabel* boxed = MakeLabel("ab");
    // The collider has to be on the object before the migration, which is what resizes it.
    auto* box = Add<DazazEngine::BoxCollider>(boxed->get_gameObject());
    boxed->mLegacyWidth = 300;
    boxed->MigrateSettings();
    EXPECT_EQ(box->BoxColliderGetSize().x, 300.0f);
    EXPECT_EQ(box->BoxColliderGetSize().y, float(boxed->get_height()));

    UILabel* old = MakeLabel("ab");
    // A cleared flag marks data from before the line limit was upgraded. OnStart then turns the
    // limit of 3 into a single line and sets the flag.
    old->mLinesUpgraded = false;
    old->mMaxLines = 3;
    old->OnStart();
    EXPECT_EQ(old->get_maxLines(), 1);
    EXPECT_TRUE(old->mLinesUpgraded);

    // Null and empty texts: nothing to change, the empty string is stored.
    UILabel* t = MakeLabel("x");
    t->set_text(nullptr);
    EXPECT_EQ(ro2ded::ToUtf8(t->get_text()), "");
    EXPECT_NE(t->get_text(), nullptr);
    // The second null meets a label that has just taken one, so the unchanged case must keep a
    // non-null string too.
    t->set_text(nullptr);
    EXPECT_NE(t->get_text(), nullptr);
}

// Labels hung on a bar's change list show the bar that is changing; called
// with no bar changing they keep their text.
TEST_F(LabelTest, ProgressTextShowsTheChangingBar)
{
    UILabel* valueLabel = MakeLabel("before");
    UILabel* percentLabel = MakeLabel("before");
    // Called directly, outside any change of a bar, so there is no value to show and the text must
    // stay.
    valueLabel->ShowProgressValue();
    percentLabel->ShowProgressPercent();
    EXPECT_EQ(ro2ded::ToUtf8(valueLabel->get_text()), "before");
    EXPECT_EQ(ro2ded::ToUtf8(percentLabel->get_text()), "before");

    auto* bar = Add<UIProgressBar>(MakeObject("bar"));
    bar->Start();
    // Both labels hang on the same list, so one change of the bar updates the two texts. The
    // handlers take no argument and find the bar through the change in progress.
    EventDelegate::Add(bar->onChange, EventDelegate::Callback::Create(valueLabel, &UILabel::ShowProgressValue));
    EventDelegate::Add(bar->onChange, EventDelegate::Callback::Create(percentLabel, &UILabel::ShowProgressPercent));
    struct Case
    {
        float value;
        const char* shown;
        const char* percent;
    };
    // 0.125 separates the two roundings: the value goes up to 0.13, while 12.5 percent goes to the
    // even 12. Each row's value differs from the one before, so each is a real change.
    const Case cases[] = {{0.5f, "0.50", "50%"}, {0.125f, "0.13", "12%"}, {0.0f, "0.00", "0%"}, {1.0f, "1.00", "100%"}};
    for (const Case& c : cases)
    {
        bar->set_value(c.value);
        EXPECT_EQ(ro2ded::ToUtf8(valueLabel->get_text()), c.shown);
        EXPECT_EQ(ro2ded::ToUtf8(percentLabel->get_text()), c.percent);
    }
}

using FontTest = ui_text_test_support::TextEngineTest;

TEST_F(FontTest, ReplacementsNeverFormTwoFontCyclesAndLongerLoopsEnd)
{
    UIFont* a = m_Font;
    UIFont* b = Add<UIFont>(MakeObject("b"));
    UIFont* c = Add<UIFont>(MakeObject("c"));
    // The font itself counts as no replacement.
    a->set_replacement(a);
    EXPECT_EQ(a->get_replacement(), nullptr);
    a->set_symbolFont(a);
    EXPECT_EQ(a->get_symbolFont(), nullptr);

    b->set_replacement(a);
    // Closing a cycle of two drops the older link: b loses its replacement and a gets the new one.
    a->set_replacement(b);
    EXPECT_EQ(a->get_replacement(), b);
    EXPECT_EQ(b->get_replacement(), nullptr);

    c->set_symbolFont(b);
    // Assigning the font to itself is ignored and does not clear the symbol font already set.
    c->set_symbolFont(c);
    EXPECT_EQ(c->get_symbolFont(), b);
    c->set_symbolFont(nullptr);

    // a -> b -> c -> a: every walk stops after one round.
    b->set_replacement(c);
    // Only cycles of two are broken on assignment, so this loop of three stays and the walks
    // themselves must end.
    c->set_replacement(a);
    EXPECT_EQ(c->get_replacement(), a);
    // The walk goes from a to b to c and stops where the next step would return to its start, so c
    // is the final font.
    EXPECT_EQ(a->FinalFont(), c);
    EXPECT_TRUE(a->RefersTo(c));
    // The check here is that the call returns at all, since it runs on a loop.
    a->MarkAsChanged();
    EXPECT_TRUE(UIFont::AreRelated(b, c));
    EXPECT_FALSE(UIFont::AreRelated(a, nullptr));
}

TEST_F(FontTest, SizesValidityAndSymbolBookkeeping)
{
    UIFont* f = m_Font;
    f->get_fontData()->charSize = 20;
    EXPECT_EQ(f->get_defaultSize(), 20);
    f->set_defaultSize(30);
    // While the font has valid data its size comes from the record: the 30 just set changes
    // neither the answer nor the record.
    EXPECT_EQ(f->get_defaultSize(), 20);
    EXPECT_EQ(f->get_fontData()->charSize, 20);
    EXPECT_TRUE(f->get_isValid());

    UIFont* front = Add<UIFont>(MakeObject("front"));
    front->set_replacement(f);
    // A font that stands in front of another hands out the other's record but does not count as
    // valid itself.
    EXPECT_FALSE(front->get_isValid());
    EXPECT_EQ(front->get_fontData(), f->get_fontData());

    f->AddSymbol(Text("#a"), Text("smile"));
    EXPECT_TRUE(f->get_hasSymbols());
    EXPECT_TRUE(f->UsesSprite(Text("smile")));
    // The old sequence is gone after the rename and the same entry answers to the new one, so the
    // symbol is moved and not copied.
    f->RenameSymbol(Text("#a"), Text("#b"));
    EXPECT_EQ(f->GetSymbol(Text("#a"), false), nullptr);
    EXPECT_EQ(f->GetSymbol(Text("#b"), false)->Length(), 2);
    // Removing an unknown sequence must leave the existing symbol alone.
    f->RemoveSymbol(Text("#zz"));
    f->RemoveSymbol(Text("#b"));
    EXPECT_FALSE(f->get_hasSymbols());
    // Without an atlas no symbol validates.
    f->AddSymbol(Text("#a"), Text("smile"));
    // GetSymbol finds an entry by its sequence alone, but matching in a text also needs the symbol
    // to validate against an atlas.
    EXPECT_EQ(f->MatchSymbol(Text("#a"), 0, 2), nullptr);
}

TEST_F(FontTest, AFrontFontAnswersWithTheFinalFontsSymbolsAndADroppedRecordReadsEmpty)
{
    UIFont* back = m_Font;
    UIFont* front = Add<UIFont>(MakeObject("front"));
    back->AddSymbol(Text("#a"), Text("smile"));
    front->set_replacement(back);
    EXPECT_TRUE(front->get_hasSymbols());
    // Pointers are compared: the front font returns the same list object, not a copy.
    EXPECT_EQ(front->get_symbols(), back->get_symbols());

    // Taking the replacement away again leaves the front font without a record.
    front->set_replacement(nullptr);
    EXPECT_FALSE(front->get_hasSymbols());
    EXPECT_EQ(front->get_fontData(), nullptr);
    ASSERT_NE(front->get_spriteName(), nullptr);
    EXPECT_EQ(ro2ded::ToUtf8(front->get_spriteName()), "");
    // Without a record the default size is the font's own 16, and get_fontData gives null.
    EXPECT_EQ(front->get_defaultSize(), 16);
    front->set_spriteName(Text("glyphs"));
    front->set_textureWidth(64);
    EXPECT_EQ(ro2ded::ToUtf8(front->get_spriteName()), "");
    // The setters have no record to write to, so the width of 64 is lost and the getter answers 1.
    EXPECT_EQ(front->get_textureWidth(), 1);
}

TEST_F(FontTest, GlyphTableLookupsKerningAndTrim)
{
    auto* data = ro2ded::New<BitmapFontData>();
    EXPECT_FALSE(data->IsValid());
    // The second argument asks for a missing glyph to be created; repeating the call returns the
    // same glyph and adds no other.
    BitmapGlyph* g = data->GetGlyph(200, true);
    EXPECT_EQ(data->GetGlyph(200, true), g);
    EXPECT_EQ(data->GlyphCount(), 1);
    g->SetKerning(65, -2);
    g->SetKerning(65, -2);
    // Kerning is a flat list of character and amount, so one pair takes two entries. Setting the
    // same character again overwrites its amount; adding it again would give 4.
    EXPECT_EQ(g->kerning->get_Count(), 2);
    EXPECT_EQ(g->GetKerning(65), -2);
    EXPECT_EQ(g->GetKerning(66), 0);
    g->x = -4;
    g->y = 10;
    g->width = 20;
    g->height = 95;
    // Cuts the glyph to the area from 0 to 100. On the left 4 units are lost, so the width goes
    // from 20 to 16 and offsetX takes up the 4 to keep the drawn part in place. At the far end 10
    // + 95 = 105 exceeds 100, so the height becomes 90.
    data->Trim(0, 0, 100, 100);
    EXPECT_EQ(g->x, 0);
    EXPECT_EQ(g->width, 16);
    EXPECT_EQ(g->offsetX, 4);
    EXPECT_EQ(g->height, 90);
    data->Clear();
    // Without the create argument a missing glyph gives null, so this lookup does not refill the
    // cleared table.
    EXPECT_EQ(data->GetGlyph(200), nullptr);
}

TEST_F(FontTest, SymbolMetricsFollowTheEngineSize)
{
    auto* s = ro2ded::New<FontSymbol>();
    s->width = 10;
    s->height = 32;
    s->offsetY = 8;
    // The metrics read this static on each call, so it must be set before they are asked. At 20
    // the symbol keeps its own 10 x 32.
    UIText::requestedSize = 20;
    EXPECT_EQ(s->ScaledWidth(), 10);
    EXPECT_EQ(s->ScaledHeight(), 32);
    EXPECT_EQ(s->ScaledOffsetY(), 2);
    s->width = s->height = 20;
    UIText::requestedSize = 40;
    // A 20 x 20 symbol doubles at a requested size of 40. The vertical offset does not follow the
    // same factor: the stored 8 gives 2 in the first setting and 8 here.
    EXPECT_EQ(s->ScaledWidth(), 40);
    EXPECT_EQ(s->ScaledHeight(), 40);
    EXPECT_EQ(s->ScaledOffsetY(), 8);
    // A height of 0 leaves no ratio to scale by, and the width then comes out as 0.
    s->height = 0;
    EXPECT_EQ(s->ScaledWidth(), 0);
}
} // namespace ui_label_tests
