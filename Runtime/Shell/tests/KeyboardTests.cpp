/*
 * Drives the on-screen keyboard from its opening to its end, through the engine's free functions
 * and through the single delegate object behind them. KeyboardShow sets the type, options and
 * text, and KeyboardShowUI then puts the input field into the game view. Typing, selecting, system
 * notifications and scheduled command line actions change the delegate's state, which the tests
 * read back through the getters. The delegate, its game view and the command line are shared by
 * the whole process, so tests that change them have to put them back.
 */
#include <gtest/gtest.h>

#include "Runtime/Shell/Keyboard.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/UIKeyboard.h"
#include "platform/ios/UITextField.h"
#include "platform/ios/UIView.h"
#include "tests/support/LogCapture.h"

namespace
{
class KeyboardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An instance left by an earlier test would bring its text and flags along, so each test
        // starts without one.
        KeyboardDelegate::Destroy();
        KeyboardDelegate::SetGameView(&view);
    }
    void TearDown() override
    {
        // The delegate goes first, while its view is still set and alive; the view is a fixture
        // member and is destroyed after this.
        KeyboardDelegate::Destroy();
        KeyboardDelegate::SetGameView(nullptr);
    }
    // The expected frames below are worked out from this size: 375 wide, with the bottom edge at y
    // = 667.
    UIView view{CGRectMake(0, 0, 375, 667)};
};

TEST_F(KeyboardTest, BeforeTheInstanceEverythingIsOff)
{
    // Starts at values other than 0 to show that the call writes both results even without an
    // instance.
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
    // The field opens with the cursor after the initial text, so typed text is appended to it.
    EXPECT_TRUE(KeyboardDelegate::Instance()->userTyped("def"));
    EXPECT_EQ(KeyboardGetText(), "abcdef");
    // Cancel drops what was typed and goes back to the text given to KeyboardShow. It also counts
    // as done, so a caller has to ask for both flags to tell it from a normal end.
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
        // Types 3 and 7 turn automatic capitals off (0); the other six keep the value 2.
        EXPECT_EQ(KeyboardDelegate::Instance()->autocapitalization(), type == 3 || type == 7 ? 0 : 2) << type;
    }
}

// A type outside the eight shows the default keyboard, and says so.
TEST_F(KeyboardTest, AKeyboardTypeOutsideTheEightShowsTheDefaultWithALine)
{
    // The values just past either end of the valid range 0 to 7, and one far beyond it.
    for (int type : {8, -1, 1 << 30})
    {
        // A new capture for each type, so that the count of one belongs to this call alone.
        LogCapture log;
        KeyboardShow(type, 1, false, false, 0, "", "");
        EXPECT_EQ(0, KeyboardDelegate::Instance()->keyboardType()) << type;
        EXPECT_EQ(1, log.CountMessages("TouchScreenKeyboard keyboardType", kLogTypeWarning)) << type;
    }
    // 7 is the last valid type and must pass without the warning.
    LogCapture log;
    KeyboardShow(7, 1, false, false, 0, "", "");
    EXPECT_EQ(0, log.CountMessages("TouchScreenKeyboard keyboardType", kLogTypeWarning));
}

TEST_F(KeyboardTest, HidingTheInputNeedsATextKeyboard)
{
    KeyboardShow(4, 1, false, false, 0, "", "");
    // Type 4 refuses the request without an error: the input stays visible and the return key
    // keeps its value 0. With type 0 below, the same call hides the input and changes the return
    // key to 9.
    KeyboardSetInputHidden(true);
    EXPECT_FALSE(KeyboardDelegate::Instance()->inputHidden());
    EXPECT_EQ(KeyboardDelegate::Instance()->returnKeyType(), 0);

    KeyboardShow(0, 1, false, false, 0, "", "");
    KeyboardSetInputHidden(true);
    EXPECT_TRUE(KeyboardDelegate::Instance()->inputHidden());
    EXPECT_EQ(KeyboardDelegate::Instance()->returnKeyType(), 9);
}

TEST_F(KeyboardTest, ASceneLoadHidesAShownKeyboard)
{
    // Without a keyboard nothing is made.
    HideOnScreenKeyboard();
    EXPECT_EQ(nullptr, KeyboardDelegate::Existing());
    KeyboardShow(0, 1, false, false, 0, "abc", "");
    KeyboardShowUI();
    ASSERT_TRUE(KeyboardIsActive());
    ASSERT_FALSE(KeyboardIsDone());
    HideOnScreenKeyboard();
    // Hiding ends the input as done and not canceled, so the text stays.
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_EQ(KeyboardGetText(), "abc");
}

TEST_F(KeyboardTest, EmojiTypedOrPastedChangesNothing)
{
    KeyboardShow(0, 1, false, false, 0, "ab", "");
    KeyboardDelegate& keyboard = *KeyboardDelegate::Instance();
    // False means the whole input was refused. In the next case the plain words around the symbol
    // are dropped with it, not just the symbol.
    EXPECT_FALSE(keyboard.userTyped("\xE2\x9D\xA4"));             // U+2764
    EXPECT_FALSE(keyboard.userTyped("pasted \xE2\x9D\xA4 text")); // U+2764 inside
    EXPECT_FALSE(keyboard.userTyped("\xF0\x9F\x98\x80"));         // U+1F600
    // Begins with an ordinary digit; the combining mark after it makes it a keycap, so looking at
    // the first character alone would let it in.
    EXPECT_FALSE(keyboard.userTyped("1\xE2\x83\xA3"));            // keycap
    EXPECT_EQ(KeyboardGetText(), "ab");
    // A letter outside ASCII is accepted, so the filter does not simply refuse multi-byte text.
    EXPECT_TRUE(keyboard.userTyped("\xC3\xA9")); // U+00E9
    EXPECT_EQ(KeyboardGetText(), "ab\xC3\xA9");
    int location = 0, length = 0;
    KeyboardGetSelection(location, length);
    // The location counts characters and not bytes: the text is four bytes of UTF-8, but the
    // cursor stands at 3.
    EXPECT_EQ(location, 3);
    // Typing replaces the selection: with the one character at 0 selected, "X" takes the place of
    // "a".
    keyboard.userSelected(0, 1);
    EXPECT_TRUE(keyboard.userTyped("X"));
    EXPECT_EQ(KeyboardGetText(), "Xb\xC3\xA9");
}

TEST_F(KeyboardTest, AFrameAtTheBottomCountsAsHiddenUnlessRotating)
{
    KeyboardShow(0, 1, false, false, 0, "", "");
    KeyboardShowUI();
    KeyboardDelegate& keyboard = *KeyboardDelegate::Instance();
    // 451 + 216 = 667, so the keyboard ends at the view's bottom edge. The covered area adds the
    // input bar's 40: 216 + 40 = 256.
    keyboard.keyboardDidShow(CGRectMake(0, 451, 375, 216));
    EXPECT_EQ(keyboard.queryArea().size.height, 256.0); // keyboard and its bar
    KeyboardDelegate::StartReorientation();
    // A top edge at 667 lies on the bottom of the view, which normally means hidden. Between
    // StartReorientation and FinishReorientation such a frame is passed over and the old area
    // stays.
    keyboard.keyboardDidChangeFrame(CGRectMake(0, 667, 375, 216));
    EXPECT_EQ(keyboard.queryArea().size.height, 256.0);
    KeyboardDelegate::FinishReorientation();
    // The same frame again, now that the rotation is over, does clear the area.
    keyboard.keyboardDidChangeFrame(CGRectMake(0, 667, 375, 216));
    EXPECT_EQ(keyboard.queryArea().size.height, 0.0);
    EXPECT_TRUE(keyboard.active()); // the field still has the focus
}

// The system keyboard rising and going with the field's focus tells the
// delegate where it is: the input bar sits on it while shown, and once it
// has gone the keyboard is no longer active and covers nothing.
TEST_F(KeyboardTest, TheSystemKeyboardsNotificationsPlaceAndHideTheInput)
{
    KeyboardShow(0, 1, false, false, 0, "", "");
    KeyboardShowUI();
    const CGRect shown = KeyboardDelegate::Instance()->queryArea();
    // The area starts at the top of the input bar: the view's height less the keyboard and the 40
    // of the bar.
    EXPECT_EQ(shown.origin.y, 667.0 - kUIKeyboardHeight - 40);
    EXPECT_EQ(shown.size.height, kUIKeyboardHeight + 40); // keyboard and its bar
    EXPECT_EQ(shown.size.width, 375.0);
    EXPECT_TRUE(KeyboardIsActive());

    KeyboardHideUI();
    EXPECT_TRUE(KeyboardIsDone());
    // Unlike a frame that only moves to the bottom, hiding takes the focus from the field, and so
    // the keyboard stops being active.
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(KeyboardDelegate::Instance()->queryArea().size.height, 0.0);
}

// Editing that ends outside the delegate (the game view ending the editing
// of its subviews) ends the keyboard's input as the Done button does: done,
// not canceled, the text kept, the field gone from the view.
TEST_F(KeyboardTest, AFieldsEndOfEditingByAnotherRoadEndsTheInput)
{
    KeyboardShow(0, 1, false, false, 0, "abc", "");
    KeyboardShowUI();
    EXPECT_TRUE(KeyboardDelegate::Instance()->userTyped("d"));
    // The field must be in the view at this point, or endEditing would have nothing to end.
    ASSERT_EQ(1u, view.subviews().size());
    view.endEditing();
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(KeyboardGetText(), "abcd");
    EXPECT_TRUE(view.subviews().empty());
}

// The system keyboard's did-show before the engine ever chose an input
// leaves the delegate inactive and covering nothing; once it has chosen one,
// the same notification places it.
TEST_F(KeyboardTest, ADidShowBeforeAnyInputWasChosenIsNotTheDelegates)
{
    // Makes the delegate without choosing an input, which KeyboardShow would do.
    KeyboardDelegate::Initialize();
    NSNotification shown;
    shown.name = UIKeyboardDidShowNotification;
    shown.userInfoObject = UIKeyboardShownFrame();
    // Posted by hand, so the delegate hears of a system keyboard that its own field did not raise.
    NSNotificationCenter::defaultCenter().postNotification(shown);
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ(KeyboardDelegate::Instance()->queryArea().size.height, 0.0);

    KeyboardShow(0, 1, false, false, 0, "", "");
    NSNotificationCenter::defaultCenter().postNotification(shown);
    // KeyboardShowUI was not called: after KeyboardShow the notification alone makes the keyboard
    // active.
    EXPECT_TRUE(KeyboardIsActive());
    EXPECT_EQ(KeyboardDelegate::Instance()->queryArea().size.height, kUIKeyboardHeight + 40);
}

TEST_F(KeyboardTest, TheDeferredShowRunsOnce)
{
    KeyboardShow(0, 1, false, false, 0, "", "");
    RequestDeferredKeyboardShow();
    RunDeferredKeyboardShow();
    EXPECT_EQ(view.subviews().size(), 1u);
    KeyboardHideUI();
    EXPECT_EQ(view.subviews().size(), 0u);
    // The first run used up the request. If it were still pending, the field would come back into
    // the view here.
    RunDeferredKeyboardShow();
    EXPECT_EQ(view.subviews().size(), 0u);
}

// An action is written as a frame, a colon and a verb, with "=" before the verb's value. All text
// after the first "=" is taken as it stands, so "2:type=a:b=c" types "a:b=c", and an empty text is
// allowed. Frames start at 1, verbs are case-sensitive and select takes exactly two numbers,
// neither negative. 99999999999 is refused because it does not fit a 32-bit int.
TEST_F(KeyboardTest, FeedActionsParseOnlyInTheirForms)
{
    struct Case
    {
        const char* value;
        bool ok;
        KeyboardFeedAction::Kind kind;
        int frame;
        const char* text;
        int location, length;
    };
    const Case cases[] = {
        {"3:type=hello", true, KeyboardFeedAction::kType, 3, "hello", 0, 0},
        {"1:type=", true, KeyboardFeedAction::kType, 1, "", 0, 0},
        {"2:type=a:b=c", true, KeyboardFeedAction::kType, 2, "a:b=c", 0, 0},
        {"4:select=1,2", true, KeyboardFeedAction::kSelect, 4, "", 1, 2},
        {"5:done", true, KeyboardFeedAction::kDone, 5, "", 0, 0},
        {"6:cancel", true, KeyboardFeedAction::kCancel, 6, "", 0, 0},
        {"0:done", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
        {"-1:done", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
        {"x:done", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
        {"done", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
        {"2:Done", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
        {"2:select=1", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
        {"2:select=-1,2", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
        {"2:select=1,2,3", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
        {"99999999999:done", false, KeyboardFeedAction::kDone, 0, "", 0, 0},
    };
    for (const Case& c : cases)
    {
        KeyboardFeedAction action;
        // A frame no valid value can give: a refused value must leave the caller's action
        // untouched.
        action.frame = -7;
        ASSERT_EQ(c.ok, ParseKeyboardFeedAction(c.value, action)) << c.value;
        if (!c.ok)
        {
            EXPECT_EQ(-7, action.frame) << "left as it was: " << c.value;
            continue;
        }
        EXPECT_EQ(c.kind, action.kind) << c.value;
        EXPECT_EQ(c.frame, action.frame) << c.value;
        EXPECT_EQ(c.text, action.text) << c.value;
        EXPECT_EQ(c.location, action.location) << c.value;
        EXPECT_EQ(c.length, action.length) << c.value;
    }
}

// The command line's actions act on the shown keyboard in their frames; a
// malformed value and an action without a keyboard are reported.
TEST_F(KeyboardTest, TheCommandLineTypesSelectsAndEndsTheEditingFrameByFrame)
{
    // One option takes several values, up to the next option, and a semicolon separates actions
    // within a value. The "-touch" at the end checks that its value is not read as a keyboard
    // action.
    const char* const args[] = {"player", "-keyboard", "1:type=lost", "2:type=hello;3:select=0,1", "4:type=J", "bad",
                                "5:done", "-touch",    "1,1"};
    InitCommandLine(9, args);
    LogCapture log;
    ApplyKeyboardCommandLine();
    // Only the malformed value is dropped; the actions before and after it stay scheduled.
    EXPECT_EQ(1, log.CountMessages("Ignoring the input feed value -keyboard bad", kLogTypeError));
    // The action of frame 1 falls due before a keyboard is shown. It is lost with a warning and
    // not kept for later, which is why the text after frame 2 is "hello" alone.
    FeedScheduledKeyboardActions(1);
    EXPECT_EQ(1, log.CountMessages("", kLogTypeWarning)) << "no keyboard yet";

    KeyboardShow(0, 1, false, false, 0, "", "");
    KeyboardShowUI();
    FeedScheduledKeyboardActions(2);
    EXPECT_EQ("hello", KeyboardGetText());
    // Frame 3 selects the first character and frame 4 types over it: "hello" becomes "Jello".
    FeedScheduledKeyboardActions(3);
    FeedScheduledKeyboardActions(4);
    EXPECT_EQ("Jello", KeyboardGetText());
    EXPECT_FALSE(KeyboardIsDone());
    FeedScheduledKeyboardActions(5);
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardWasCanceled());
    // Still the one warning from frame 1, so frames 2 to 5 all found their keyboard.
    EXPECT_EQ(1, log.CountMessages("", kLogTypeWarning));

    const char* const none[] = {"player"};
    InitCommandLine(1, none);
    // Applying a command line without the option leaves nothing scheduled, so feeding frame 2
    // again types nothing. It also keeps these actions out of later tests.
    ApplyKeyboardCommandLine();
    KeyboardShow(0, 1, false, false, 0, "", "");
    FeedScheduledKeyboardActions(2);
    EXPECT_EQ("", KeyboardGetText());
}

// A cancel from the command line ends the editing as canceled: the keyboard
// hides with the text it opened with, and a later action of the line finds
// none shown.
TEST_F(KeyboardTest, TheCommandLinesCancelEndsTheEditingAsCanceled)
{
    const char* const args[] = {"player", "-keyboard", "1:type=draft;2:cancel;3:type=late"};
    InitCommandLine(3, args);
    ApplyKeyboardCommandLine();
    KeyboardShow(0, 1, false, false, 0, "start", "");
    KeyboardShowUI();
    FeedScheduledKeyboardActions(1);
    EXPECT_EQ("startdraft", KeyboardGetText());
    // The cancel throws away "draft" and leaves "start", the text the keyboard opened with.
    FeedScheduledKeyboardActions(2);
    EXPECT_TRUE(KeyboardWasCanceled());
    EXPECT_TRUE(KeyboardIsDone());
    EXPECT_FALSE(KeyboardIsActive());
    EXPECT_EQ("start", KeyboardGetText());
    // Begun only now, so that it holds just what the late action of frame 3 logs.
    LogCapture log;
    FeedScheduledKeyboardActions(3);
    EXPECT_EQ(1,
              log.CountMessages("No on-screen keyboard is shown for the -keyboard action of frame 3", kLogTypeWarning));
    EXPECT_EQ("start", KeyboardGetText());
    const char* const none[] = {"player"};
    InitCommandLine(1, none);
    ApplyKeyboardCommandLine();
}
} // namespace
