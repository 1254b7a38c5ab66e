// Input fields over a monospace label: the character rules, editing at the
// selection with a character limit, setting and storing the value, the
// notifications, and what the label shows (password mask, scrolling).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Shell/Keyboard.h"
#include "managed/engine/Camera.h"
#include "managed/engine/PlayerPrefs.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"
#include "plugins/UIToolkit/tests/UITextTestSupport.h"
#include "tests/support/SwappedInternalCalls.h"

namespace ui_input_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::PlayerPrefs;

// Listener that writes field notifications to the shared call log, which the tests read through
// JoinedLog. A change arriving while UIInput::current is null gets its own wording, so a wrong
// sender shows up as a text mismatch; a submission needs current to be set.
struct InputProbe : DazazEngine::MonoBehaviour
{
    void Changed()
    {
        UIInput* i = UIInput::current;
        CallLog().push_back(i == nullptr ? "change without current" : "change:" + ro2ded::ToUtf8(i->get_value()));
    }
    void Submitted() { CallLog().push_back("submit:" + ro2ded::ToUtf8(UIInput::current->get_value())); }
    static void DefineClass(ro2ded::ClassBuilder<InputProbe>& c)
    {
        c.Name("UIInputTests.dll", "UIToolkitTests", "InputProbe")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Changed", &InputProbe::Changed)
            .Method("Submitted", &InputProbe::Submitted);
    }
};

// Returning 0 drops the character. The text so far and the position are ignored, so the verdict
// depends on the character alone.
char16_t DigitsOnly(System::String*, int32_t, char16_t ch)
{
    return (ch >= u'0' && ch <= u'9') ? ch : 0;
}

// Keys that keyHook reports as down. The hooks are free functions without access to the fixture,
// so the key lists are statics that SetUp empties.
std::vector<int32_t>& Held()
{
    static std::vector<int32_t> keys;
    return keys;
}
// Keys that went down in the coming frame. Frame empties the list after the update, so a test must
// add a key just before the Frame call meant to see it.
std::vector<int32_t>& Pressed()
{
    static std::vector<int32_t> keys;
    return keys;
}
bool Has(const std::vector<int32_t>& keys, int32_t key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}
bool KeyHeld(int32_t key)
{
    return Has(Held(), key);
}
bool KeyPressed(int32_t key)
{
    return Has(Pressed(), key);
}
// Serves as keyUpHook, so no test ever sees a key being released.
bool NoKey(int32_t)
{
    return false;
}
// A desktop player: typed text and the input method in place of the touch keyboard.
int32_t DesktopPlatform()
{
    return 2;
}

// Runs fields without a real player loop: the fixture owns the clock, the input manager and the
// key hooks, and the tests call Start and Update by hand. A field therefore only moves on when a
// test drives it.
class InputTest : public ToolkitClockTest
{
protected:
    static void SetUpTestSuite()
    {
        ro2ded::RegisterAssembly("UIInputTests.dll", [] { ro2ded::DefineClasses<InputProbe>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIInputTests.dll"));
    }
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        UIText::ResetStatics();
        m_Font = Add<UIFont>(MakeObject("font"));
        ui_text_test_support::FillMonospace(m_Font->get_fontData());
        // The font must be in place before the metrics are refreshed, because they are computed
        // from it.
        UIText::bitmapFont = m_Font;
        UIText::RefreshMetrics();
        m_Input = CreateObject<InputManager>();
        m_Input->Reset();
        // The fixture's own manager goes into the manager table so that code asking the table for
        // input gets the text, keys and compositions the test feeds in.
        SetManagerPtrInContext(kInputManager, m_Input);
        UIInput::ForgetStatics();
        UICamera::ForgetStatics();
        Held().clear();
        Pressed().clear();
        KeyboardDelegate::Destroy();
        // The hooks are installed after UICamera::ForgetStatics, so that reset cannot undo them.
        // TearDown calls it again for the next test.
        UICamera::keyDownHook = UICamera::KeyQuery::Create(&KeyPressed);
        UICamera::keyHook = UICamera::KeyQuery::Create(&KeyHeld);
        UICamera::keyUpHook = UICamera::KeyQuery::Create(&NoKey);
        CallLog().clear();
        // Preferences outlive a test, so the key is removed at both ends and a value left by an
        // aborted run cannot leak in.
        PlayerPrefs::DeleteKey(Text(kKey));
    }
    void TearDown() override
    {
        PlayerPrefs::DeleteKey(Text(kKey));
        KeyboardDelegate::Destroy();
        UIInput::ForgetStatics();
        UICamera::ForgetStatics();
        UIText::ResetStatics();
        // The table entry is cleared before the manager is deleted, so the table never points at a
        // freed object.
        SetManagerPtrInContext(kInputManager, nullptr);
        ::Object::Delete(m_Input);
        ToolkitClockTest::TearDown();
    }
    // An event camera that sees every layer, for the submit keys.
    UICamera* EventCamera()
    {
        GameObject* go = MakeObject("eye");
        DazazEngine::Camera* cam = Add<DazazEngine::Camera>(go);
        cam->set_orthographic(true);
        UICamera* events = Add<UICamera>(go);
        // Enables the camera by hand only if adding the component has not already listed it, which
        // avoids registering it twice.
        if (UICamera::List()->IndexOf(events) < 0)
            events->OnEnable();
        return events;
    }
    // One frame: the clock moves, the typed text arrives and the field updates.
    void Frame(UIInput* input, const char* typed = "")
    {
        // Moving the clock is what makes this a new frame for the field. Tests that call Update
        // directly stay in the current frame, and some rely on that to check what must not happen
        // yet.
        Advance(0.02);
        m_Input->NewFrame();
        // The text is appended after NewFrame so that it belongs to the frame the field is about
        // to process.
        m_Input->AppendInputString(typed);
        input->Update();
        Pressed().clear();
    }
    UIFont* m_Font = nullptr;
    InputManager* m_Input = nullptr;
    // Puts the label, the field and the probe on one object and leaves Start to the caller, since
    // savedAs, inputType and similar settings have to be made before it.
    UIInput* MakeInput(const char* placeholder = "Name?")
    {
        GameObject* go = MakeObject("input");
        UILabel* label = Add<UILabel>(go);
        label->set_bitmapFont(m_Font);
        label->set_overflowMethod(UILabelOverflow::ClipContent);
        // The text already on the label becomes the field's placeholder once the field starts, so
        // it has to be set here.
        label->set_text(Text(placeholder));
        UIInput* input = Add<UIInput>(go);
        input->label = label;
        InputProbe* probe = Add<InputProbe>(go);
        EventDelegate::Add(input->onChange, ro2ded::New<EventDelegate>(probe, Text("Changed")));
        EventDelegate::Add(input->onSubmit, ro2ded::New<EventDelegate>(probe, Text("Submitted")));
        return input;
    }
    // Types the characters one by one, as the per-frame input inserts them.
    static std::string Type(UIInput* input, const char* typed)
    {
        // Inserting one character at a time matters because the rules look at what was accepted
        // before. It steps by bytes, so the typed text must be ASCII.
        for (const char* c = typed; *c != '\0'; ++c)
            input->Insert(System::String::New(std::string_view(c, 1)));
        return ro2ded::ToUtf8(input->get_value());
    }
    static constexpr const char* kKey = "ui input test value";
};

TEST_F(InputTest, EachRuleFiltersTypedCharactersAsTheyArrive)
{
    struct Case
    {
        int32_t validation;
        const char* typed;
        const char* kept;
    };
    // In "-12-3" the first minus is kept because it leads and the second is dropped, giving
    // "-123". In ".5.2-" the second point and the late minus go, leaving ".52". Name also
    // collapses the double space in "ann  lee" and capitalises after it.
    const Case cases[] = {
        {UIInput::Integer, "-12-3", "-123"},
        {UIInput::Integer, "1-2", "12"},
        {UIInput::Float, ".5.2-", ".52"},
        {UIInput::Float, "-1.2.3", "-1.23"},
        {UIInput::Username, "AbC_1", "abc1"},
        {UIInput::Alphanumeric, "a_B9!", "aB9"},
        {UIInput::Name, "john smith", "John Smith"},
        {UIInput::Name, "ann  lee", "Ann Lee"},
        {UIInput::Name, "JOHN", "John"},
        {UIInput::Filename, "a\t\n\"*/:;<>\\^`|b.txt", "ab.txt"},
        {UIInput::None, "any_thing!", "any_thing!"},
    };
    for (const Case& c : cases)
    {
        // A new field for each case keeps the accepted text of one case from influencing the next.
        UIInput* input = MakeInput();
        input->validation = c.validation;
        EXPECT_EQ(c.kept, Type(input, c.typed)) << c.validation << " " << c.typed;
    }
}

TEST_F(InputTest, ACallerValidatorReplacesTheRuleAndTheLimitKeepsTheFirstInsertedCharacters)
{
    UIInput* input = MakeInput();
    input->validation = UIInput::Alphanumeric;
    // The alphanumeric rule alone would let "a12b" through, so the result "12" shows that the
    // validator is used in its place.
    input->onValidate = UIInput::OnValidate::Create(&DigitsOnly);
    EXPECT_EQ("12", Type(input, "a1_2b"));

    UIInput* limited = MakeInput();
    limited->characterLimit = 3;
    limited->Set(Text("xy"), false);
    // The selection covers all of "xy", so its two characters no longer count towards the limit of
    // 3, and "abc" fits out of "abcd".
    limited->mSelectionStart = 0;
    limited->mSelectionEnd = 2;
    limited->Insert(Text("abcd"));
    EXPECT_EQ("abc", ro2ded::ToUtf8(limited->get_value()));
    EXPECT_EQ(3, limited->mSelectionEnd);
    limited->characterLimit = 2;
    // Validate applies the limit by itself to a whole string, without going through the selection.
    EXPECT_EQ("ab", ro2ded::ToUtf8(limited->Validate(Text("abcd"))));
}

TEST_F(InputTest, EditingReplacesTheSelectionAndBackspaceDeletesBeforeTheCaret)
{
    UIInput* input = MakeInput();
    input->Set(Text("hello"), false);
    // The start is included and the end is not, so 1 to 3 in "hello" splits it into "h", "el" and
    // "lo".
    input->mSelectionStart = 1;
    input->mSelectionEnd = 3;
    EXPECT_EQ("h", ro2ded::ToUtf8(input->GetLeftText()));
    EXPECT_EQ("el", ro2ded::ToUtf8(input->GetSelection()));
    EXPECT_EQ("lo", ro2ded::ToUtf8(input->GetRightText()));
    input->Insert(Text("EY"));
    EXPECT_EQ("hEYlo", ro2ded::ToUtf8(input->get_value()));
    // Two characters inserted at 1 leave the caret at 3, so the backspace that follows removes the
    // "Y" at index 2.
    EXPECT_EQ(3, input->mSelectionStart);
    input->DoBackspace();
    EXPECT_EQ("hElo", ro2ded::ToUtf8(input->get_value()));
    // With the caret at the start and nothing selected there is nothing to delete, and the value
    // has to stay as it is.
    input->mSelectionStart = input->mSelectionEnd = 0;
    input->DoBackspace();
    EXPECT_EQ("hElo", ro2ded::ToUtf8(input->get_value()));
}

TEST_F(InputTest, SetNotifiesOnlyOnChangeAndAStartedUnselectedFieldStoresItsValue)
{
    UIInput* input = MakeInput();
    // The key is set before Start, which both reads a stored value and lets later Set calls write
    // one.
    input->savedAs = Text(kKey);
    input->Start();
    // Clears whatever starting the field may have logged, so only the Set calls are counted.
    CallLog().clear();
    input->Set(Text("abc"), true);
    input->Set(Text("abc"), true);
    EXPECT_EQ("change:abc", JoinedLog());
    EXPECT_EQ("abc", ro2ded::ToUtf8(PlayerPrefs::GetString(Text(kKey), nullptr)));
    // An empty value removes the key instead of storing an empty string. The false only silences
    // the notification and does not stop the store.
    input->Set(System::String::Empty(), false);
    EXPECT_FALSE(PlayerPrefs::HasKey(Text(kKey)));

    UIInput* loaded = MakeInput();
    // The value must be in the preferences before Start, since that is when the field loads it.
    PlayerPrefs::PlayerPrefsSetString(Text(kKey), Text("stored"));
    loaded->savedAs = Text(kKey);
    loaded->Start();
    EXPECT_EQ("stored", ro2ded::ToUtf8(loaded->get_value()));
}

TEST_F(InputTest, APasswordIsNeverStoredInThePreferences)
{
    UIInput* input = MakeInput();
    // The type is set before Start and the value passes through both Set and Submit, so neither
    // way of saving may write it.
    input->inputType = UIInput::Password;
    input->savedAs = Text(kKey);
    input->Start();
    input->Set(Text("secret"), false);
    input->Submit();
    EXPECT_FALSE(PlayerPrefs::HasKey(Text(kKey)));
}

TEST_F(InputTest, SubmitRunsItsListOnceAndANestedChangeIsNotNotified)
{
    UIInput* input = MakeInput();
    input->Start();
    input->Set(Text("v"), false);
    CallLog().clear();
    input->Submit();
    EXPECT_EQ("submit:v", JoinedLog());
    CallLog().clear();
    // A non-null current is the state inside a running callback. Another field changed then takes
    // its new value but announces nothing, even though true asks for a notification.
    UIInput::current = input;
    UIInput* other = MakeInput();
    other->Set(Text("w"), true);
    EXPECT_EQ("", JoinedLog());
    EXPECT_EQ("w", ro2ded::ToUtf8(other->get_value()));
    // Left set, current would keep silencing the notifications of later changes.
    UIInput::current = nullptr;
}

TEST_F(InputTest, TheLabelShowsThePlaceholderAMaskPerCharacterAndTheValue)
{
    UIInput* input = MakeInput("Type here");
    input->Start();
    EXPECT_EQ("Type here", ro2ded::ToUtf8(input->label->get_text()));
    input->Set(Text("abc"), false);
    EXPECT_EQ("abc", ro2ded::ToUtf8(input->label->get_text()));
    input->inputType = UIInput::Password;
    // Changing the type does not redraw the label by itself; the new value does, showing one mask
    // character for each of its five letters.
    input->Set(Text("abcde"), false);
    EXPECT_EQ("*****", ro2ded::ToUtf8(input->label->get_text()));
    // A font without the mask's glyph shows the fallback mask.
    UIFont* letters = Add<UIFont>(MakeObject("letters"));
    // Only the letters a to z get a glyph, so the "*" mask cannot be drawn and the field has to
    // fall back to "|".
    for (int32_t ch = 'a'; ch <= 'z'; ++ch)
        letters->get_fontData()->GetGlyph(ch, true)->advance = 10;
    input->label->set_bitmapFont(letters);
    input->UpdateLabel();
    EXPECT_EQ("|||||", ro2ded::ToUtf8(input->label->get_text()));
}

TEST_F(InputTest, ASelectedClampedSingleLineScrollsToKeepTheCaretVisible)
{
    UIInput* input = MakeInput("");
    input->label->set_maxLines(1);
    input->label->set_width(50);
    input->label->set_height(20);
    input->Start();
    input->Set(Text("abcdefghij"), false);
    // Selecting through the static skips the event system, so only the drawing logic is exercised.
    // It has to be reset by hand at the end.
    UIInput::selection = input;
    input->mSelectionStart = input->mSelectionEnd = 10;
    input->UpdateLabel();
    // With the caret after the tenth character the line no longer fits in 50 units, so drawing
    // starts further in and is aligned right to keep the end in view.
    EXPECT_GT(UIInput::drawStart, 0);
    EXPECT_EQ(UILabelTextAlignment::Right, input->label->get_alignment());
    // Only the last character is compared, because how many fit before it depends on the font's
    // widths.
    EXPECT_EQ("j",
              ro2ded::ToUtf8(input->label->get_text()).substr(ro2ded::ToUtf8(input->label->get_text()).size() - 1));
    // Moving the caret to the front must undo the scroll: drawing starts at 0 again and the
    // alignment returns to the left.
    input->mSelectionStart = input->mSelectionEnd = 0;
    input->UpdateLabel();
    EXPECT_EQ(0, UIInput::drawStart);
    EXPECT_EQ(UILabelTextAlignment::Left, input->label->get_alignment());
    EXPECT_EQ('a', ro2ded::ToUtf8(input->label->get_text())[0]);
    UIInput::selection = nullptr;
}
// Keys the event system sends a selected field: a cancel key of its event
// camera or Tab ends the selection, and one key per frame is taken.
TEST_F(InputTest, ACancelKeyOrTabEndsTheSelectionOncePerFrame)
{
    UIInput* input = MakeInput();
    input->Start();
    // The field is selected directly here, so it is given the event camera by hand; its cancel
    // keys come from there.
    input->mCam = EventCamera();
    const struct
    {
        int32_t key;
        bool nextFrame;
        bool selectedAfter;
    } keys[] = {
        {input->mCam->cancelKeyPrimary, true, false},
        {input->mCam->cancelKeySecondary, true, false},
        {9, true, false},
        {9, false, true}, // a second key in the frame that took one
        {65, true, true}, // other keys leave it selected
    };
    for (const auto& k : keys)
    {
        if (k.nextFrame)
            Frame(input);
        // An earlier key may have ended the selection, so it is renewed before every key is sent.
        input->set_isSelected(true);
        ASSERT_TRUE(input->get_isSelected());
        UICamera::SendNotification(input->get_gameObject(), Text("OnKey"), ro2ded::Box(k.key));
        EXPECT_EQ(k.selectedAfter, input->get_isSelected()) << "key " << k.key;
    }
    input->set_isSelected(false);
}

TEST_F(InputTest, TheTouchKeyboardOpensTheFrameAfterTheClickAndItsTextIsSubmittedOnDone)
{
    UIInput* input = MakeInput();
    input->inputType = UIInput::Password;
    input->Start();
    UICamera::set_selectionTarget(input->get_gameObject());
    EXPECT_TRUE(input->get_isSelected());
    EXPECT_TRUE(UICamera::get_textInputFocused());
    // The clock has not moved since the selection, so this update still counts as the frame of the
    // click.
    input->Update();
    EXPECT_EQ(nullptr, KeyboardDelegate::Existing()) << "the frame of the click opens nothing";
    Frame(input);
    ASSERT_NE(nullptr, KeyboardDelegate::Existing());
    KeyboardDelegate& keyboard = *KeyboardDelegate::Existing();
    ASSERT_TRUE(keyboard.active());
    EXPECT_FALSE(keyboard.multiline());
    EXPECT_EQ("", keyboard.getText()) << "the keyboard opens on the empty value";
    ASSERT_TRUE(keyboard.userTyped("Ab1"));
    // The typed text reaches the value in the field's own update. The label masks it while the
    // value keeps the real characters.
    Frame(input);
    EXPECT_EQ("Ab1", ro2ded::ToUtf8(input->get_value()));
    EXPECT_EQ("***", ro2ded::ToUtf8(input->label->get_text()));
    CallLog().clear();
    keyboard.textInputDone();
    // The field notices the finished keyboard in its next update, where it submits, gives up the
    // selection and lets go of the keyboard.
    Frame(input);
    EXPECT_EQ("submit:Ab1", JoinedLog());
    EXPECT_FALSE(input->get_isSelected());
    EXPECT_EQ(nullptr, UIInput::keyboard);
}

TEST_F(InputTest, AHiddenKeyboardLineSelectsAllAndTurnsADeletedPlaceholderIntoOneBackspace)
{
    UIInput* input = MakeInput();
    // A hidden input on a one-line label makes the field do its own editing: the keyboard holds a
    // fixed placeholder instead of the value, and changes to it are read as typing or deleting.
    input->hideInput = true;
    input->label->set_maxLines(1);
    input->Start();
    input->Set(Text("old"), false);
    UICamera::set_selectionTarget(input->get_gameObject());
    input->Update();
    EXPECT_EQ(input->mSelectionStart, input->mSelectionEnd) << "nothing is selected in the frame of the click";
    // Selecting everything waits for the frame after the click. The range 0 to 3 covers "old", so
    // the typed "xy" replaces it instead of being appended.
    Frame(input);
    EXPECT_EQ(0, input->mSelectionStart);
    EXPECT_EQ(3, input->mSelectionEnd);
    ASSERT_NE(nullptr, KeyboardDelegate::Existing());
    KeyboardDelegate& keyboard = *KeyboardDelegate::Existing();
    EXPECT_TRUE(keyboard.inputHidden());
    EXPECT_EQ(UIInput::kHiddenPlaceholder, keyboard.getText());
    ASSERT_TRUE(keyboard.userTyped("xy"));
    Frame(input);
    EXPECT_EQ("xy", ro2ded::ToUtf8(input->get_value()));
    // The placeholder is put back after each change, so the next edit is again compared with the
    // same starting text.
    EXPECT_EQ(UIInput::kHiddenPlaceholder, keyboard.getText());
    // The keyboard's backspace: the character before the caret is selected and replaced by nothing.
    int caret = 0, selected = 0;
    // Deleting eats into the placeholder, not the value. The field sees the placeholder damaged,
    // removes one character before its own caret, and "xy" becomes "x".
    keyboard.querySelection(caret, selected);
    keyboard.userSelected(caret - 1, 1);
    ASSERT_TRUE(keyboard.userTyped(""));
    Frame(input);
    EXPECT_EQ("x", ro2ded::ToUtf8(input->get_value()));
    EXPECT_EQ(UIInput::kHiddenPlaceholder, keyboard.getText());
    // The edits above have logged changes, so the log is emptied before checking that cancelling
    // adds nothing.
    CallLog().clear();
    keyboard.textInputCancel();
    Frame(input);
    EXPECT_EQ("", JoinedLog()) << "a cancelled keyboard does not submit";
    EXPECT_FALSE(input->get_isSelected());
}

TEST_F(InputTest, ReturnInAMultiLineFieldSubmitsOrBreaksTheLineByControlAndOnReturnKey)
{
    struct Case
    {
        int32_t onReturnKey;
        bool control;
        const char* value;
        const char* log;
    };
    // Holding control reverses the setting: with 1, Return submits and control breaks the line;
    // with 0, it is the other way round. A submission leaves the value alone and a line break is
    // reported as a change.
    const Case cases[] = {
        {1, false, "ab", "submit:ab"},
        {1, true, "ab\n", "change:ab\n"},
        {0, false, "ab\n", "change:ab\n"},
        {0, true, "ab", "submit:ab"},
    };
    EventCamera();
    for (const Case& c : cases)
    {
        UIInput* input = MakeInput();
        // Zero lifts the one-line limit, without which Return could not break the line.
        input->label->set_maxLines(0);
        input->onReturnKey = c.onReturnKey;
        // Otherwise focusing would select "ab" and the line break would replace it instead of
        // following it.
        input->selectAllTextOnFocus = false;
        input->Start();
        input->Set(Text("ab"), false);
        UICamera::set_selectionTarget(input->get_gameObject());
        // Lets the field take the focus in a frame of its own. The log is cleared afterwards, so
        // it holds only what Return causes.
        Frame(input);
        CallLog().clear();
        m_Input->SetKeyState(306, c.control);
        // Queued after the focusing frame, because Frame empties the pressed keys once the field
        // has updated.
        Pressed().push_back(13);
        Frame(input);
        m_Input->SetKeyState(306, false);
        EXPECT_EQ(c.value, ro2ded::ToUtf8(input->get_value())) << c.onReturnKey << c.control;
        EXPECT_EQ(c.log, JoinedLog()) << c.onReturnKey << c.control;
        // Deselects this field before the next case creates and selects another one.
        UICamera::set_selectionTarget(nullptr);
    }
}
TEST_F(InputTest, OffTouchPlatformsTheInputMethodsTextIsShownAtTheCaretAndTypedTextWaitsForIt)
{
    SwappedInternalCalls calls;
    calls.Swap("DazazEngine.Application::get_platform()", &DesktopPlatform);
    UIInput* input = MakeInput("");
    // Keeps the caret after "ab" with nothing selected, so the composition is added to the text
    // rather than shown in place of it.
    input->selectAllTextOnFocus = false;
    input->Start();
    input->Set(Text("ab"), false);
    UICamera::set_selectionTarget(input->get_gameObject());
    input->Update();
    Frame(input);
    EXPECT_EQ(nullptr, KeyboardDelegate::Existing()) << "no touch keyboard off touch platforms";
    EXPECT_EQ(1, m_Input->GetIMECompositionMode());

    // Text typed while a composition is open is the input method's own, not the field's.
    CallLog().clear();
    m_Input->SetCompositionString("ka");
    Frame(input, "x");
    EXPECT_EQ("ab", ro2ded::ToUtf8(input->get_value()));
    EXPECT_EQ("abka", ro2ded::ToUtf8(input->label->get_text()));
    // The two characters of the composition count in the caret's position, 2 + 2 = 4, although the
    // value still has only two. The typed "x" is discarded.
    EXPECT_EQ(4, input->mSelectionEnd);
    // The opening composition is announced as a change even though the value it reports is still
    // "ab".
    EXPECT_EQ("change:ab", JoinedLog());
    Frame(input);
    EXPECT_EQ("change:ab", JoinedLog()) << "an unchanged composition notifies once";

    // The composition is committed as typed text.
    CallLog().clear();
    // The composition is emptied before the frame that delivers "K". Were it still open, the typed
    // text would be ignored as the "x" was.
    m_Input->SetCompositionString("");
    Frame(input, "K");
    EXPECT_EQ("abK", ro2ded::ToUtf8(input->get_value()));
    EXPECT_EQ("abK", ro2ded::ToUtf8(input->label->get_text()));
    EXPECT_EQ(input->mSelectionStart, input->mSelectionEnd);

    UICamera::set_selectionTarget(nullptr);
    EXPECT_EQ(0, m_Input->GetIMECompositionMode()) << "deselecting hands the input method back";
}

TEST_F(InputTest, AnEmptyUnselectedFieldShowsAnOpenCompositionInsteadOfThePlaceholder)
{
    UIInput* input = MakeInput("Name?");
    input->Start();
    EXPECT_EQ("Name?", ro2ded::ToUtf8(input->label->get_text()));
    m_Input->SetCompositionString("ka");
    // Nothing is selected and no frame runs, so the label is refreshed by hand after each change
    // of the composition.
    input->UpdateLabel();
    // An unselected field does not draw the composition itself; it only drops the placeholder and
    // switches to the active colour. Once the composition is empty, the placeholder comes back.
    EXPECT_EQ("", ro2ded::ToUtf8(input->label->get_text()));
    EXPECT_EQ(input->activeTextColor, input->label->get_color());
    m_Input->SetCompositionString("");
    input->UpdateLabel();
    EXPECT_EQ("Name?", ro2ded::ToUtf8(input->label->get_text()));
}
} // namespace ui_input_tests
