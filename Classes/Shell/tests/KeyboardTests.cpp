#include <gtest/gtest.h>

#include "Classes/Shell/Keyboard.h"
#include "platform/ios/UIView.h"

namespace
{
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KeyboardDelegate::Destroy();
        KeyboardDelegate::SetGameView(&view);
    }
    void TearDown() override
    {
        KeyboardDelegate::Destroy();
        KeyboardDelegate::SetGameView(nullptr);
    }
    UIView view{CGRectMake(0, 0, 375, 667)};
};

TEST_F(KeyboardTest, BeforeTheInstanceEverythingIsOff)
{
    int location = 5, length = 5;
    KeyboardGetSelection(location, length);
    EXPECT_EQ(location, 0);
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_FALSE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(KeyboardCanGetSelection());
    EXPECT_EQ(KeyboardGetText(), "");
}

TEST_F(KeyboardTest, CancelAfterTypingGivesBackTheInitialText)
{
    KeyboardShow(0, 1, false, false, 0, "abc", "hint");
    KeyboardShowUI();
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_TRUE(KeyboardDelegate::Instance()->userTyped("def"));
    EXPECT_EQ(KeyboardGetText(), "abcdef");
    KeyboardDelegate::Instance()->textInputCancel();
    EXPECT_EQ(KeyboardGetText(), "abc");
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_TRUE(KeyboardWasCanceled());
}

TEST_F(KeyboardTest, UrlAndMailKeyboardsOpenWithoutCapitals)
{
    for (int type = 0; type <= 7; ++type)
    {
        KeyboardShow(type, 1, false, false, 0, "", "");
        EXPECT_EQ(KeyboardDelegate::Instance()->autocapitalization(), type == 3 || type == 7 ? 0 : 2) << type;
    }
}

TEST_F(KeyboardTest, HidingTheInputNeedsATextKeyboard)
{
    KeyboardShow(4, 1, false, false, 0, "", "");
    KeyboardSetInputHidden(true);
    EXPECT_FALSE(KeyboardDelegate::Instance()->inputHidden());
    EXPECT_EQ(KeyboardDelegate::Instance()->returnKeyType(), 0);

    KeyboardShow(0, 1, false, false, 0, "", "");
    KeyboardSetInputHidden(true);
    EXPECT_TRUE(KeyboardDelegate::Instance()->inputHidden());
    EXPECT_EQ(KeyboardDelegate::Instance()->returnKeyType(), 9);
}

TEST_F(KeyboardTest, EmojiTypedOrPastedChangesNothing)
{
    KeyboardShow(0, 1, false, false, 0, "ab", "");
    KeyboardDelegate& keyboard = *KeyboardDelegate::Instance();
    EXPECT_FALSE(keyboard.userTyped("\xE2\x9D\xA4"));             // U+2764
    EXPECT_FALSE(keyboard.userTyped("pasted \xE2\x9D\xA4 text")); // U+2764 inside
    EXPECT_FALSE(keyboard.userTyped("\xF0\x9F\x98\x80"));         // U+1F600
    EXPECT_FALSE(keyboard.userTyped("1\xE2\x83\xA3"));            // keycap
    EXPECT_EQ(KeyboardGetText(), "ab");
    EXPECT_TRUE(keyboard.userTyped("\xC3\xA9")); // U+00E9
    EXPECT_EQ(KeyboardGetText(), "ab\xC3\xA9");
    int location = 0, length = 0;
    KeyboardGetSelection(location, length);
    EXPECT_EQ(location, 3);
    keyboard.userSelected(0, 1);
    EXPECT_TRUE(keyboard.userTyped("X"));
    EXPECT_EQ(KeyboardGetText(), "Xb\xC3\xA9");
}

TEST_F(KeyboardTest, AFrameAtTheBottomCountsAsHiddenUnlessRotating)
{
    KeyboardShow(0, 1, false, false, 0, "", "");
    KeyboardShowUI();
    KeyboardDelegate& keyboard = *KeyboardDelegate::Instance();
    keyboard.keyboardDidShow(CGRectMake(0, 451, 375, 216));
    EXPECT_EQ(keyboard.queryArea().size.height, 256.0); // keyboard and its bar
    KeyboardDelegate::StartReorientation();
    keyboard.keyboardDidChangeFrame(CGRectMake(0, 667, 375, 216));
    EXPECT_EQ(keyboard.queryArea().size.height, 256.0);
    KeyboardDelegate::FinishReorientation();
    keyboard.keyboardDidChangeFrame(CGRectMake(0, 667, 375, 216));
    EXPECT_EQ(keyboard.queryArea().size.height, 0.0);
    EXPECT_TRUE(keyboard.active()); // the field still has the focus
}

TEST_F(KeyboardTest, TheDeferredShowRunsOnce)
{
    KeyboardShow(0, 1, false, false, 0, "", "");
    RequestDeferredKeyboardShow();
    RunDeferredKeyboardShow();
    EXPECT_EQ(view.subviews().size(), 1u);
    KeyboardHideUI();
    EXPECT_EQ(view.subviews().size(), 0u);
    RunDeferredKeyboardShow();
    EXPECT_EQ(view.subviews().size(), 0u);
}
} // namespace
