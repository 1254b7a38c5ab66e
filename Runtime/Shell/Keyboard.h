#pragma once

#include <cstdint>
#include <string>

#include "platform/ios/CGGeometry.h"

class UIView;
class UITextField;

// The on-screen keyboard: one process-wide delegate that owns an off-screen
// single-line field and a multi-line view, takes the keyboard's text,
// selection, area and status, and answers the engine's keyboard calls.
// Headless: the system keyboard's notifications come from the stand-in's
// keyboard (it rises and goes with the first responder), the user's typing
// from the feed operations at the end. Main thread.
struct KeyboardParams
{
    const char* text = nullptr; // UTF-8, may be null
    const char* placeholder = nullptr;
    int64_t keyboardType = 0; // the system's keyboard type
    int64_t autocorrectionType = 0;
    int64_t keyboardAppearance = 0;
    bool multiline = false;
    bool secure = false;
};

class KeyboardDelegate
{
public:
    // Once at launch; a second call is reported as an error.
    static void Initialize();
    static KeyboardDelegate* Instance();
    // Null before the instance is made.
    static KeyboardDelegate* Existing();
    // The view the editing control is added to (the engine's game view).
    static void SetGameView(UIView* view);
    // Around interface rotations: the system hiding the keyboard meanwhile
    // does not count.
    static void StartReorientation();
    static void FinishReorientation();
    // The instance and the process-wide requests go (tests).
    static void Destroy();

    void setKeyboardParams(const KeyboardParams& params);
    void show();
    void hide();
    void textInputDone() { hide(); }
    void textInputCancel();
    void updateInputHidden();
    void shouldHideInput(bool hide);

    CGRect queryArea() const;
    // (offset of the selection start, selection length) in UTF-16 units.
    void querySelection(int& location, int& length) const;
    std::string getText() const;
    void setText(const std::string& text);

    bool active() const { return m_Active; }
    bool done() const { return m_Done; }
    bool canceled() const { return m_Canceled; }
    bool inputHidden() const { return m_InputHidden; }
    bool multiline() const { return m_Multiline; }
    bool secure() const { return m_Secure; }
    int autocapitalization() const { return m_Autocapitalization; }
    int returnKeyType() const { return m_ReturnKey; }
    int64_t keyboardType() const { return m_KeyboardType; }

    // The feed: the user types or pastes at the selection (refused when it
    // holds an emoji), selects, or the system keyboard reports its frame in
    // game-view points (shown, changed, hiding).
    bool userTyped(const std::string& utf8);
    void userSelected(int location, int length);
    void keyboardDidShow(const CGRect& frame);
    void keyboardDidChangeFrame(const CGRect& frame);
    void keyboardWillHide();

    // The emoji rule for a replacement text (UTF-8).
    static bool ContainsEmoji(const std::string& utf8);

private:
    KeyboardDelegate();
    void positionInput(const CGRect& rect, double x, double y);
    void systemHideKeyboard();
    UITextField& control() const;

    UITextField* m_TextView;
    UITextField* m_TextField;
    std::string m_InitialText;
    int64_t m_KeyboardType = 0;
    int m_Autocapitalization = 0;
    int m_ReturnKey = 0;
    CGRect m_Area{};
    CGRect m_EditFrame{};
    int m_SelectionStart = 0, m_SelectionLength = 0;
    bool m_Multiline = false, m_Secure = false, m_InputHidden = false, m_Active = false, m_Done = false,
         m_Canceled = false;
    bool m_Rotating = false, m_EditHidden = true, m_Shown = false;
    // The control that takes the focus, chosen with the parameters; none
    // before them, when the keyboard's rising is another control's.
    UITextField* m_InputView = nullptr;
    // The system keyboard's did show, will hide and did change frame, and
    // any text field's end of editing.
    uint64_t m_Observers[4] = {};
};

// The engine's side (indexes as scripts give them).
void KeyboardShow(int keyboardType, int autocorrection, bool multiline, bool secure, int appearance, const char* text,
                  const char* placeholder);
void KeyboardShowUI();
void KeyboardHideUI();
// Hides the keyboard only when one is shown (a scene load's first step).
void HideOnScreenKeyboard();
void KeyboardSetText(const char* utf8);
std::string KeyboardGetText();
bool KeyboardIsActive();
bool KeyboardIsDone();
bool KeyboardWasCanceled();
void KeyboardSetInputHidden(bool hidden);
bool KeyboardCanGetSelection();
void KeyboardGetSelection(int& location, int& length);
// A construction asks for the keyboard; the shell's repaint shows it once.
void RequestDeferredKeyboardShow();
void RunDeferredKeyboardShow();

// The command line's feed for the user at the keyboard: each "-keyboard"
// value is "<frame>:<action>", the action one of "type=<text>" (UTF-8, typed
// at the selection), "select=<start>,<length>" (UTF-16 units), "done" or
// "cancel"; several actions may be joined by ';'. Frames count as the
// touches' do, from 1.
struct KeyboardFeedAction
{
    enum Kind
    {
        kType,
        kSelect,
        kDone,
        kCancel,
    };
    int frame = 1;
    Kind kind = kDone;
    std::string text;
    int location = 0, length = 0;
};
// False for anything but the forms above (a frame from 1, a start and a
// length from 0).
bool ParseKeyboardFeedAction(const std::string& value, KeyboardFeedAction& action);
// Reads the "-keyboard" values, reporting and skipping malformed ones.
void ApplyKeyboardCommandLine();
// Acts out the actions of frame on the shown keyboard; with no keyboard
// shown they are reported and dropped.
void FeedScheduledKeyboardActions(int frame);
