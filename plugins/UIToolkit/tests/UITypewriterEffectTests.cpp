// The typewriter over a label of the monospace font, stepped on the
// fixture's clock: rate, pauses, markup chunks, fades, completion.

#include <gtest/gtest.h>

#include <string>

#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIText.h"
#include "plugins/UIToolkit/UITypewriterEffect.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"
#include "tests/support/MonospaceFontData.h"

namespace typewriter_effect_tests
{
using namespace uitoolkit_test_support;

class TypewriterTest : public ToolkitClockTest
{
protected:
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        UIText::ResetStatics();
        m_Font = Add<UIFont>(MakeObject("font"));
        ui_text_test_support::FillMonospace(m_Font->get_fontData());
    }
    void TearDown() override
    {
        UIText::ResetStatics();
        UITypewriterEffect::activeNotifier = nullptr;
        ToolkitClockTest::TearDown();
    }
    UITypewriterEffect* Typewriter(const char* text)
    {
        DazazEngine::GameObject* go = MakeObject("typed");
        UILabel* label = Add<UILabel>(go);
        label->set_bitmapFont(m_Font);
        label->set_overflowMethod(UILabelOverflow::GrowToFit);
        label->set_text(Text(text));
        UITypewriterEffect* t = Add<UITypewriterEffect>(go);
        EventDelegate::Add(t->finishedCallbacks, EventDelegate::Callback::FromLambda(
                                                     [this, t]
                                                     {
                                                         EXPECT_EQ(t, UITypewriterEffect::activeNotifier);
                                                         ++m_Finished;
                                                     }));
        return t;
    }
    // One frame dt seconds later.
    std::string Frame(UITypewriterEffect* t, double dt)
    {
        Advance(dt);
        t->Update();
        return Shown(t);
    }
    // Enables it and runs the frame of the first chunk; later frames a whole
    // number of chunk times on fall between two reveal times.
    std::string Begin(UITypewriterEffect* t)
    {
        t->OnEnable();
        const std::string first = Frame(t, 0.001);
        Advance(0.002);
        return first;
    }
    static std::string Shown(UITypewriterEffect* t) { return ro2ded::ToUtf8(t->label->get_text()); }

    UIFont* m_Font = nullptr;
    int32_t m_Finished = 0;
};

TEST_F(TypewriterTest, FiveCharactersAtTwentyASecondShowFullyTwoTenthsOfASecondAfterTheFirst)
{
    UITypewriterEffect* t = Typewriter("HELLO");
    EXPECT_EQ("H", Begin(t));
    const char* expected[] = {"H", "HE", "HEL", "HELL"};
    for (int32_t i = 1; i < 4; ++i)
        EXPECT_EQ(expected[i], Frame(t, 0.05)) << i;
    EXPECT_EQ(0, m_Finished);
    EXPECT_TRUE(t->get_running());
    EXPECT_EQ("HELLO", Frame(t, 0.05));
    EXPECT_EQ(1, m_Finished);
    EXPECT_FALSE(t->get_running());
    // A late frame reveals several chunks at once.
    t->Restart();
    EXPECT_EQ(1, m_Finished);
    EXPECT_EQ("H", Shown(t));
    EXPECT_EQ("HELL", Frame(t, 0.16));
    // Restarting mid-way completes first (the finished list runs), then
    // starts over.
    t->Restart();
    EXPECT_EQ(2, m_Finished);
    EXPECT_EQ("H", Shown(t));
}

TEST_F(TypewriterTest, SentenceEndsFollowedByABlankAndLineBreaksPause)
{
    struct Case
    {
        const char* text;
        float punctuation, lineBreak;
        // What shows 0.1 s after the first chunk.
        const char* shown;
    } cases[] = {
        {"a. b", 0.5f, 0.0f, "a."},   {"3.14", 0.5f, 0.0f, "3.1"},   {"a!", 0.5f, 0.0f, "a!"},
        {"a\nbc", 0.0f, 0.5f, "a\n"}, {"a\nbc", 0.0f, 0.0f, "a\nb"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        UITypewriterEffect* t = Typewriter(c.text);
        t->punctuationDelay = c.punctuation;
        t->lineBreakDelay = c.lineBreak;
        Begin(t);
        Frame(t, 0.05);
        Frame(t, 0.05);
        EXPECT_EQ(c.shown, Shown(t));
        t->OnDisable();
    }
    // A rate below 1 acts as, and is stored as, 1.
    UITypewriterEffect* slow = Typewriter("ab");
    slow->revealRate = -3;
    EXPECT_EQ("a", Begin(slow));
    EXPECT_EQ(1, slow->revealRate);
    EXPECT_EQ("a", Frame(slow, 0.9));
    EXPECT_EQ("ab", Frame(slow, 0.11));
}

TEST_F(TypewriterTest, AMarkupTagIsRevealedWithTheLetterAfterIt)
{
    UITypewriterEffect* t = Typewriter("[FF0000]ab");
    EXPECT_EQ("[FF0000]a", Begin(t));
    EXPECT_EQ("[FF0000]ab", Frame(t, 0.05));
    EXPECT_EQ(1, m_Finished);
}

TEST_F(TypewriterTest, FadingChunksCarryAnAlphaTagEachAndKeepFullSizeHidesTheRest)
{
    UITypewriterEffect* t = Typewriter("abcdefghijklmnopqrst");
    t->fadeDuration = 1.0f;
    t->revealRate = 10;
    t->keepFullSize = true;
    Begin(t);
    for (int32_t i = 0; i < 9; ++i)
        Frame(t, 0.1);
    ASSERT_EQ(10, t->fades->size);
    const std::string shown = Shown(t);
    int32_t tags = 0;
    for (size_t at = shown.find('['); at != std::string::npos; at = shown.find('[', at + 1))
        ++tags;
    // One tag per fading chunk and the hiding marker before the rest.
    EXPECT_EQ(11, tags);
    EXPECT_EQ(0u, shown.find("[E6]a")) << shown;
    EXPECT_NE(std::string::npos, shown.find("[00]klmnopqrst"));
    // Chunks opaque after their second leave the list and show plainly.
    Frame(t, 0.1);
    EXPECT_EQ(0u, Shown(t).find("ab["));
    EXPECT_EQ(9, t->fades->size);
}

TEST_F(TypewriterTest, AnEmptyTextFinishesAtOnce)
{
    UITypewriterEffect* t = Typewriter("");
    t->OnEnable();
    Frame(t, 0.001);
    EXPECT_EQ(1, m_Finished);
    EXPECT_FALSE(t->get_running());
    Frame(t, 0.05);
    EXPECT_EQ(1, m_Finished);
}

TEST_F(TypewriterTest, DisablingMidwayShowsEverythingAndRunsTheFinishedList)
{
    UITypewriterEffect* t = Typewriter("HELLO");
    t->OnEnable();
    Frame(t, 0.001);
    t->OnDisable();
    EXPECT_EQ("HELLO", Shown(t));
    EXPECT_EQ(1, m_Finished);
    t->OnDisable();
    EXPECT_EQ(1, m_Finished);
}
} // namespace typewriter_effect_tests
