// The on-screen keyboard as the user drives it: typing over the selection,
// deleting backwards, done against cancel, and a closed keyboard that takes
// no more typing.

#include <gtest/gtest.h>

#include "platform/ios/UIKeyboard.h"

namespace
{
// The keyboard is one shared object, so its text, selection and count of openings outlast a test.
// Resetting on both sides lets the last test expect exactly two openings.
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override { keyboard.reset(); }
    void TearDown() override { keyboard.reset(); }
    UIKeyboard& keyboard = UIKeyboard::sharedKeyboard();
};

TEST_F(KeyboardTest, TypingReplacesTheSelectionAndBackspaceDeletesOneCharacter)
{
    UIKeyboard::Options options;
    options.secure = true;
    keyboard.open("hello", options, "name");
    EXPECT_TRUE(keyboard.isActive());
    EXPECT_TRUE(keyboard.options().secure);
    EXPECT_EQ(5, keyboard.selectionStart());
    // The arguments are a start and a length: "ell" gives way to "EY", and the caret lands behind
    // it at 1 + 2 = 3.
    keyboard.select(1, 3);
    keyboard.type("EY");
    EXPECT_EQ("hEYo", keyboard.text());
    EXPECT_EQ(3, keyboard.selectionStart());
    keyboard.deleteBackward();
    EXPECT_EQ("hEo", keyboard.text());
    // A start beyond the text is pulled back to its end, 3, where no length is left to select.
    keyboard.select(99, 5);
    EXPECT_EQ(3, keyboard.selectionStart());
    EXPECT_EQ(0, keyboard.selectionLength());
    keyboard.setText("\xC3\xA9");
    keyboard.deleteBackward();
    EXPECT_EQ("", keyboard.text()) << "a two-byte character goes at once";
    // Deleting from empty text must change nothing.
    keyboard.deleteBackward();
    EXPECT_EQ("", keyboard.text());
}

TEST_F(KeyboardTest, DoneAndCancelCloseTheKeyboardAndOnlyCancelIsReportedAsSuch)
{
    const struct
    {
        bool cancel;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases)
    {
        // There is no reset between the cases, so the openings add up, and opening must replace
        // the "ab" left by the previous round.
        keyboard.open("", UIKeyboard::Options{}, "");
        keyboard.type("ab");
        c.cancel ? keyboard.cancel() : keyboard.pressDone();
        EXPECT_FALSE(keyboard.isActive());
        EXPECT_TRUE(keyboard.isDone());
        EXPECT_EQ(c.cancel, keyboard.wasCanceled());
        keyboard.type("c");
        EXPECT_EQ("ab", keyboard.text()) << "a closed keyboard takes no typing";
    }
    EXPECT_EQ(2u, keyboard.openings());
}
} // namespace
