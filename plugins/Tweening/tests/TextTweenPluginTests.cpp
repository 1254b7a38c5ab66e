// The text plug-in: revealing over a longer start text, rich-text tags kept
// whole and closed again, scramble runs from their tables (with the engine's
// generator seeded), small custom sets and a trailing '<'.
#include <gtest/gtest.h>

#include <string>

#include "managed/engine/Random.h"
#include "plugins/Tweening/TextTweenPlugin.h"
#include "plugins/Tweening/tests/TweenTestSupport.h"
#include "tests/support/ScriptWorld.h"

namespace text_tween_plugin_tests
{
using namespace tween_test_support;
using namespace Tweening;
// Drives text tweens by hand and compares the exact string written to the target. Each test makes
// a tween over a FakeTarget, sets its options before the first step, then moves it with ApplyAt or
// a scheduler tick and reads the text back. Most expected strings follow from one sum: the
// position times the number of visible characters in the end text gives how many are revealed, and
// the rest comes from the start text, scramble characters or nothing. The fixture resets the
// library state around each test and seeds the random generator, which the scramble tests depend
// on.
typedef TypedTween<System::String*, System::String*, TextOptions> TextTween;

class TextTweenPluginTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("tweening_tests")); }
    void SetUp() override
    {
        ResetLibraryState();
        // Ticked by hand: no driver object is made.
        TweenFactory::initialized = true;
        // A fixed seed gives each test the same sequence of draws, so a scramble failure can be
        // repeated.
        DazazEngine::Random::InitState(20261218);
    }
    void TearDown() override
    {
        ResetLibraryState();
        // The flag was raised with no driver behind it, so it must not stay set for whatever uses
        // the factory next.
        TweenFactory::initialized = false;
    }

    // The target lives on the test's stack, where the collector sees its text.
    static TextTween* Make(FakeTarget<System::String*>& target, const char* from, const char* to)
    {
        // The start text has to be in the target before the tween starts, since it is read from
        // there.
        target.value = System::String::New(from);
        return MakeTyped<System::String*, System::String*, TextOptions>(target, System::String::New(to));
    }
};

std::string Written(const FakeTarget<System::String*>& target)
{
    // Dereferences the target's text, so a test that begins without one must check for null first.
    return target.value->ToUtf8();
}

TEST_F(TextTweenPluginTest, ALongerStartTextShrinksAsTheEndTextGrows)
{
    FakeTarget<System::String*> target;
    TextTween* t = Make(target, "UVWXYZ", "ab");
    ASSERT_TRUE(ApplyAt(t, 0.5f));
    // The length moves from 6 to 2, so it is 4 half way: one revealed character, then three of the
    // start text from index 1. The start text thus loses characters at both ends.
    EXPECT_EQ(Written(target), "aVWX");
    ASSERT_TRUE(ApplyAt(t, 0.0f));
    EXPECT_EQ(Written(target), "UVWXYZ");
    ASSERT_TRUE(ApplyAt(t, 1.0f));
    EXPECT_EQ(Written(target), "ab");
    // A shorter start text is overwritten one for one.
    TextTween* growing = Make(target, "xyz", "abcdef");
    ASSERT_TRUE(ApplyAt(growing, 0.5f));
    // Three of six characters are revealed and cover all of "xyz". At one sixth only "a" is, and
    // "yz" still shows behind it.
    EXPECT_EQ(Written(target), "abc");
    ASSERT_TRUE(ApplyAt(growing, 1.0f / 6.0f));
    EXPECT_EQ(Written(target), "ayz");
}

TEST_F(TextTweenPluginTest, RichTextKeepsTagsWholeAndClosesThem)
{
    FakeTarget<System::String*> target;
    TextTween* t = Make(target, "", "<b>hello</b>");
    t->options.richText = true;
    ASSERT_TRUE(ApplyAt(t, 0.4f));
    // Only the letters of "hello" count; the raw string with its tags has 12 characters.
    EXPECT_EQ(t->options.deltaPlainLength, 5);
    // 0.4 of 5 is two letters. The opening tag is copied without using up any of them, and the
    // closing tag is added although the text has not reached it.
    EXPECT_EQ(Written(target), "<b>he</b>");
    ASSERT_TRUE(ApplyAt(t, 0.0f));
    EXPECT_EQ(Written(target), "");
    // Speed is measured in visible characters per second: 5 / 5 = 1. Counting the tags would give
    // 12 / 5 = 2.4.
    EXPECT_FLOAT_EQ(t->plugin->SpeedToDuration(t->options, 5.0f, t->deltaValue), 1.0f);

    TextTween* colour = Make(target, "", "<#f00>red</color> x");
    colour->options.richText = true;
    ASSERT_TRUE(ApplyAt(colour, 0.4f));
    // "red x" has five visible characters, so two are shown. The short colour form must be closed
    // with the full color tag, not with one built from its own text.
    EXPECT_EQ(Written(target), "<#f00>re</color>");
}

TEST_F(TextTweenPluginTest, ATrailingOpenBracketIsPlainText)
{
    FakeTarget<System::String*> target;
    EXPECT_EQ(TextTweenPlugin::StripTags(u"ab<"), u"ab<");
    // Complete tags are dropped, but a '<' with no '>' after it is kept together with what
    // follows.
    EXPECT_EQ(TextTweenPlugin::StripTags(u"<i>a</i>b<c"), u"ab<c");
    TextTween* t = Make(target, "", "ab<");
    t->options.richText = true;
    ASSERT_TRUE(ApplyAt(t, 1.0f));
    EXPECT_EQ(t->options.deltaPlainLength, 3);
    EXPECT_EQ(Written(target), "ab<");
    ASSERT_TRUE(ApplyAt(t, 0.5f));
    // Half of three is 1.5, which reveals two characters.
    EXPECT_EQ(Written(target), "ab");
}

TEST_F(TextTweenPluginTest, ScrambleRunsDrawFromTheirTableAndNeverRepeatAStart)
{
    FakeTarget<System::String*> target;
    TextTween* t = Make(target, "", "abcdef");
    t->options.scrambleMode = ScrambleSet::Digits;
    // The last start is static state of TextScrambler, so it is read before the first write to let
    // the first pass be compared too.
    int32_t previous = TextScrambler::lastStart;
    // Repeated because a single draw could differ from the one before by chance.
    for (int i = 0; i < 20; ++i)
    {
        ASSERT_TRUE(ApplyAt(t, 0.5f));
        const std::string written = Written(target);
        ASSERT_EQ(written.size(), 6u);
        // The revealed half must stay readable; only the three places still hidden are filled with
        // digits, which keeps the full length of six.
        EXPECT_EQ(written.substr(0, 3), "abc");
        for (size_t k = 3; k < 6; ++k)
            EXPECT_TRUE(written[k] >= '0' && written[k] <= '9') << written;
        EXPECT_NE(TextScrambler::lastStart, previous);
        previous = TextScrambler::lastStart;
    }
    // The tables hold what their names say.
    EXPECT_EQ(TextScrambler::Table(ScrambleSet::Uppercase).size(), 25u);
    for (char16_t c : TextScrambler::Table(ScrambleSet::Lowercase))
        EXPECT_TRUE(c >= u'a' && c <= u'z');
    EXPECT_EQ(TextScrambler::Table(ScrambleSet::All).size(), 60u);
}

TEST_F(TextTweenPluginTest, CustomSetsBelowTwoCharactersUseTheWholeTable)
{
    FakeTarget<System::String*> target;
    TextTween* t = Make(target, "", "abcd");
    t->options.scrambleMode = ScrambleSet::Custom;
    const std::u16string all(TextScrambler::Table(ScrambleSet::All));
    // Size -1 stands for no array at all, 0 for an empty one. Two is the smallest set that is used
    // as given.
    for (int32_t size : {-1, 0, 1, 2})
    {
        System::ArrayOf<char16_t>* chars = nullptr;
        if (size >= 0)
        {
            chars = System::ArrayOf<char16_t>::New(size);
            for (int32_t i = 0; i < size; ++i)
                chars->At(i) = i == 0 ? u'*' : u'+';
        }
        t->options.scrambleChars = chars;
        for (int run = 0; run < 3; ++run)
        {
            // At position 0 nothing is revealed, so all four characters written come from the
            // scramble set.
            ASSERT_TRUE(ApplyAt(t, 0.0f));
            const std::u16string written(target.value->View());
            ASSERT_EQ(written.size(), 4u) << size;
            for (char16_t c : written)
            {
                if (size == 2)
                    EXPECT_TRUE(c == u'*' || c == u'+');
                else
                    EXPECT_NE(all.find(c), std::u16string::npos);
            }
        }
    }
}

TEST_F(TextTweenPluginTest, ATargetWithoutTextStartsFromEmptyText)
{
    FakeTarget<System::String*> target;
    TextTween* t = MakeTyped<System::String*, System::String*, TextOptions>(target, System::String::New("hey"));
    // Goes through the scheduler, so a start-up that failed on the missing text would show as a
    // killed tween.
    TweenScheduler::Tick(UpdateChannel::Frame, 0.5f, 0.5f);
    EXPECT_TRUE(t->alive);
    EXPECT_EQ(t->options.beginPlainLength, 0);
    ASSERT_NE(target.value, nullptr);
    EXPECT_EQ(Written(target), "he");
}

TEST_F(TextTweenPluginTest, RelativeCumulativeTextAppendsTheEndTextPerLoop)
{
    FakeTarget<System::String*> target;
    TextTween* t = Make(target, "go", "on");
    t->relative = true;
    t->loopMode = LoopMode::Cumulative;
    ASSERT_TRUE(t->Initialize());
    // Set by hand in place of playing two loops.
    t->loopsDone = 2;
    ASSERT_TRUE(ApplyAt(t, 0.5f));
    // Two finished loops turn the start into "go" + "on" + "on", and half of the third "on" adds
    // one "o".
    EXPECT_EQ(Written(target), "goonono");
}
} // namespace text_tween_plugin_tests
