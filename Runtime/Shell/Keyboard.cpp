/*
 * Runs the on-screen keyboard: one KeyboardDelegate owns a single-line and a multi-line input
 * field, and the free functions forward the engine's calls to it. KeyboardShow creates the
 * delegate when needed and stores the parameters; KeyboardShowUI then puts the field into the game
 * view and gives it the focus. The system's keyboard notifications come back through observers,
 * which place the field above the keyboard and update the area and the active flag. Requests that
 * may arrive without a delegate are kept in KeyboardProcess. Scheduled actions from the command
 * line drive the same delegate by frame number.
 */
#include "Runtime/Shell/Keyboard.h"

#include <algorithm>
#include <any>
#include <memory>
#include <vector>

#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/UIKeyboard.h"
#include "platform/ios/UITextField.h"
#include "platform/ios/UIView.h"

namespace KeyboardDetail
{
// State kept outside the delegate, because it can be set before a delegate exists. The game view
// also outlasts Destroy, which clears the other members but leaves that pointer in place.
struct KeyboardProcess
{
    std::unique_ptr<KeyboardDelegate> instance;
    UIView* gameView = nullptr;
    bool requestedInputHidden = false;
    bool inputHiddenPending = false;
    bool showRequested = false;
    std::vector<KeyboardFeedAction> scheduled;
};

KeyboardProcess& Process()
{
    // Allocated once and never freed, so it stays usable by code that runs during static
    // destruction at exit.
    static KeyboardProcess* process = new KeyboardProcess();
    return *process;
}

// The code points that count as emoji on their own.
const uint16_t kEmojiRanges[][2] = {
    {0x00A9, 0x00A9}, {0x00AE, 0x00AE}, {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139},
    {0x2194, 0x2199}, {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
    {0x23F8, 0x23FA}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0}, {0x25FB, 0x25FE}, {0x2600, 0x2604},
    {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615}, {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620},
    {0x2622, 0x2623}, {0x2626, 0x2626}, {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653},
    {0x2660, 0x2660}, {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B}, {0x267F, 0x267F},
    {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1}, {0x26AA, 0x26AB},
    {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8}, {0x26CE, 0x26CF}, {0x26D1, 0x26D1},
    {0x26D3, 0x26D4}, {0x26E9, 0x26EA}, {0x26F0, 0x26F5}, {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702},
    {0x2705, 0x2705}, {0x2708, 0x270D}, {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716},
    {0x271D, 0x271D}, {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2763, 0x2764}, {0x2795, 0x2797},
    {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935}, {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C},
    {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030}, {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

// Code points of UTF-8 text; a malformed byte stands for itself.
std::vector<uint32_t> CodePoints(const std::string& text)
{
    std::vector<uint32_t> points;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow, and the mask below keeps its
        // payload bits. For E2 82 AC, extra is 2 and the mask 0x0F, so the value grows from 2 to
        // 0x82 to 0x20AC. A stray continuation byte has extra 0 and is kept as it is.
        const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        // A sequence cut off by the end of the text would be read past its last byte. The lead
        // byte is taken alone instead, and decoding resumes at the next byte.
        if (extra > 0 && i + size_t(extra) >= text.size())
        {
            points.push_back(c);
            ++i;
            continue;
        }
        uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        points.push_back(cp);
        i += size_t(extra) + 1;
    }
    return points;
}

// Covers combining diacritics, combining marks for symbols (U+20E3, the keycap, among them) and
// the variation selectors.
bool IsCombining(uint32_t cp)
{
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x20D0 && cp <= 0x20FF) || (cp >= 0xFE00 && cp <= 0xFE0F);
}

int Utf16Length(const std::string& text)
{
    int length = 0;
    // Code points from U+10000 up take a surrogate pair in UTF-16, so U+1F600 counts as 2.
    // Selection offsets are in these units, not in bytes or code points.
    for (uint32_t cp : CodePoints(text))
        length += cp >= 0x10000 ? 2 : 1;
    return length;
}
} // namespace KeyboardDetail
using KeyboardDetail::Process;

bool KeyboardDelegate::ContainsEmoji(const std::string& utf8)
{
    const std::vector<uint32_t> points = KeyboardDetail::CodePoints(utf8);
    for (size_t i = 0; i < points.size(); ++i)
    {
        const uint32_t u1 = points[i];
        // A mark belongs to the character before it and is not judged by itself. At index 0 there
        // is no such character, so it goes through the tests below.
        if (KeyboardDetail::IsCombining(u1) && i > 0)
            continue;
        if (u1 >= 0x10000)
        {
            // The table holds 16-bit values, so higher code points are decided by this one span:
            // U+1F600 is refused, U+20000 is let through.
            if (u1 >= 0x1D000 && u1 <= 0x1F9FF)
                return true;
            continue;
        }
        // A character directly followed by the keycap mark forms a keycap emoji, although a digit
        // such as "1" is not in the table.
        if (i + 1 < points.size() && points[i + 1] == 0x20E3)
            return true;
        for (const auto& range : KeyboardDetail::kEmojiRanges)
            if (u1 >= range[0] && u1 <= range[1])
                return true;
    }
    return false;
}

namespace KeyboardDetail
{
// The system keyboard's end frame moved from screen points into the game
// view's; false for a notification without one.
bool EndFrameInGameView(const NSNotification& notification, CGRect& frame)
{
    // The pointer form of any_cast yields null when the object is empty or holds another type,
    // where the reference form would throw.
    const CGRect* end = std::any_cast<CGRect>(&notification.userInfoObject);
    if (end == nullptr)
        return false;
    frame = *end;
    // With the view's origin at y 20, a keyboard at screen y 300 lies at 280 in the view. Without
    // a game view the frame stays in screen points.
    if (const UIView* view = Process().gameView)
    {
        frame.origin.x -= view->frame().origin.x;
        frame.origin.y -= view->frame().origin.y;
    }
    return true;
}
} // namespace KeyboardDetail

// The observers capture this, so their tokens are kept in m_Observers and must be removed before
// the object goes away, as Destroy does. The fields are raw pointers which Destroy deletes as
// well.
KeyboardDelegate::KeyboardDelegate()
    : m_TextView(new UITextField(CGRectMake(0, 480, 480, 30))), m_TextField(new UITextField(CGRectMake(0, 0, 120, 30)))
{
    m_TextView->setHidden(true);
    m_TextField->setBorderStyle(UITextBorderStyleRoundedRect);
    NSNotificationCenter& center = NSNotificationCenter::defaultCenter();
    m_Observers[0] = center.addObserver(UIKeyboardDidShowNotification, nullptr,
                                        [this](const NSNotification& note)
                                        {
                                            CGRect frame;
                                            if (KeyboardDetail::EndFrameInGameView(note, frame))
                                                keyboardDidShow(frame);
                                        });
    m_Observers[1] = center.addObserver(UIKeyboardWillHideNotification, nullptr,
                                        [this](const NSNotification&) { keyboardWillHide(); });
    m_Observers[2] = center.addObserver(UIKeyboardDidChangeFrameNotification, nullptr,
                                        [this](const NSNotification& note)
                                        {
                                            CGRect frame;
                                            if (KeyboardDetail::EndFrameInGameView(note, frame))
                                                keyboardDidChangeFrame(frame);
                                        });
    // Editing that ends by any road (the field's own return key, a view
    // ending the editing of its subviews) ends the keyboard's input.
    m_Observers[3] = center.addObserver(UITextFieldTextDidEndEditingNotification, nullptr,
                                        [this](const NSNotification&) { textInputDone(); });
}

void KeyboardDelegate::Initialize()
{
    if (Process().instance)
    {
        LogMessage("[KeyboardDelegate Initialize] called after creating keyboard", 0, "Classes/UI/Keyboard", 136,
                   kLogModeAssert, 0);
        return;
    }
    Process().instance.reset(new KeyboardDelegate());
}

KeyboardDelegate* KeyboardDelegate::Instance()
{
    if (!Process().instance)
        Process().instance.reset(new KeyboardDelegate());
    return Process().instance.get();
}

KeyboardDelegate* KeyboardDelegate::Existing()
{
    return Process().instance.get();
}

void KeyboardDelegate::SetGameView(UIView* view)
{
    Process().gameView = view;
}

void KeyboardDelegate::StartReorientation()
{
    if (KeyboardDelegate* keyboard = Existing(); keyboard != nullptr && keyboard->m_Active)
        keyboard->m_Rotating = true;
}

void KeyboardDelegate::FinishReorientation()
{
    if (KeyboardDelegate* keyboard = Existing())
        keyboard->m_Rotating = false;
}

void KeyboardDelegate::Destroy()
{
    if (KeyboardDelegate* keyboard = Existing())
    {
        // The order matters: hide still uses the fields, and giving up the focus can send
        // notifications to the observers. Only after that are the observers removed, then the
        // fields deleted, and last the delegate itself released.
        keyboard->hide();
        for (uint64_t token : keyboard->m_Observers)
            NSNotificationCenter::defaultCenter().removeObserver(token);
        delete keyboard->m_TextView;
        delete keyboard->m_TextField;
    }
    KeyboardDetail::KeyboardProcess& process = Process();
    process.instance.reset();
    process.requestedInputHidden = process.inputHiddenPending = process.showRequested = false;
    process.scheduled.clear();
}

// The result follows m_Multiline, so that flag must not change while a field is on screen, or
// later calls would reach the other field.
UITextField& KeyboardDelegate::control() const
{
    return m_Multiline ? *m_TextView : *m_TextField;
}

void KeyboardDelegate::setKeyboardParams(const KeyboardParams& params)
{
    // Hiding has to come before m_Multiline is overwritten, as hide finds the field to remove
    // through control(). It also sets m_Done, which is why the flags are reset at the end of this
    // method.
    if (m_Active)
        hide();
    m_InitialText = params.text != nullptr ? params.text : "";
    m_Multiline = params.multiline;
    m_Secure = params.secure;
    m_KeyboardType = params.keyboardType;
    // No capitals for URLs (3) and e-mail addresses (7); sentences else.
    m_Autocapitalization = params.keyboardType == 3 || params.keyboardType == 7 ? 0 : 2;
    UITextField& input = control();
    input.setText(m_InitialText);
    if (!m_Multiline)
        input.setPlaceholder(params.placeholder != nullptr ? params.placeholder : "");
    // The caret starts behind the last character with nothing selected.
    m_SelectionStart = KeyboardDetail::Utf16Length(m_InitialText);
    m_SelectionLength = 0;
    // Until this is set, keyboardDidShow ignores the system's notifications.
    m_InputView = &input;
    // Reads m_KeyboardType, so it must follow the assignment above. The pending flag is left alone
    // here and is consumed by updateInputHidden.
    shouldHideInput(Process().requestedInputHidden);
    m_Done = m_Canceled = false;
    m_Active = true;
}

void KeyboardDelegate::show()
{
    // The field counts as hidden until positionInput has given it a place, so queryArea does not
    // include a stale edit frame in the meantime.
    m_EditHidden = true;
    m_Shown = true;
    if (UIView* view = Process().gameView)
        view->addSubview(m_Multiline ? static_cast<UIView*>(m_TextView) : m_TextField);
    // UIKit gives the focus only to a view that is in a window's hierarchy, so the field is added
    // to the game view first.
    control().becomeFirstResponder();
}

// Takes the focus away, removes the field from its parent and marks the input as done. It does not
// touch m_Active; systemHideKeyboard updates that when the system reports the keyboard going away.
// Calling it twice is harmless for the view, since the parent is checked first.
void KeyboardDelegate::hide()
{
    control().resignFirstResponder();
    UIView* edit = m_Multiline ? static_cast<UIView*>(m_TextView) : m_TextField;
    if (edit->superview() != nullptr)
        edit->removeFromSuperview();
    m_EditHidden = true;
    m_Shown = false;
    m_Done = true;
}

void KeyboardDelegate::textInputCancel()
{
    // Set before hiding, so that code reacting to the end of editing already gets the initial text
    // from getText.
    m_Canceled = true;
    hide();
}

// A request to hide the input field is honoured for keyboard types 0, 1, 2, 3 and 7. With another
// type the field stays visible whatever was asked.
void KeyboardDelegate::shouldHideInput(bool hide)
{
    const int64_t t = m_KeyboardType;
    m_InputHidden = hide && (t == 0 || t == 1 || t == 2 || t == 3 || t == 7);
}

void KeyboardDelegate::updateInputHidden()
{
    KeyboardDetail::KeyboardProcess& process = Process();
    // A changed request is applied here once and the flag cleared. Without a pending change, the
    // value computed earlier for this keyboard is kept.
    if (process.inputHiddenPending)
    {
        shouldHideInput(process.requestedInputHidden);
        process.inputHiddenPending = false;
    }
    m_ReturnKey = m_InputHidden ? 9 : 0;
    m_EditHidden = m_InputHidden;
    control().setHidden(m_InputHidden);
}

// Places the input field directly above the keyboard, where y is the keyboard's top edge in the
// game view. For a single line and y 264, the field gets y 224 and height 40. The multi-line field
// is 75 or 100 high, depending on the screen's density.
void KeyboardDelegate::positionInput(const CGRect& rect, double x, double y)
{
    // No safe-area insets on this screen.
    const double w = rect.size.width;
    if (m_Multiline)
    {
        const double h = DeviceDpi() > 300 ? 75 : 100;
        m_EditFrame = CGRectMake(0, y - h, w, h);
    }
    else
    {
        m_EditFrame = CGRectMake(0, y - 40, rect.size.width, 40);
        CGRect field = m_TextField->frame();
        field.size.width = w - 174;
        m_TextField->setFrame(field);
    }
    m_Area = CGRectMake(x, y, rect.size.width, rect.size.height);
    // Only a starting value: updateInputHidden replaces it with m_InputHidden, so a hidden input
    // stays hidden after each repositioning.
    m_EditHidden = false;
    updateInputHidden();
}

void KeyboardDelegate::keyboardDidShow(const CGRect& frame)
{
    if (m_InputView == nullptr)
        return;
    const UIView* view = Process().gameView;
    // The keyboard is taken to stand on the view's bottom edge, so its own y is not used when a
    // view exists. A view 320 high and a keyboard 162 high give a top edge of 158.
    const double height = view != nullptr ? view->frame().size.height : frame.origin.y + frame.size.height;
    positionInput(frame, frame.origin.x, height - frame.size.height);
    m_Active = true;
}

void KeyboardDelegate::keyboardDidChangeFrame(const CGRect& frame)
{
    m_Active = true;
    const UIView* view = Process().gameView;
    // A keyboard whose top is at or below the view's bottom has left the screen and is treated as
    // hidden. Without a view, bottom equals the frame's own y, so the test holds and the hiding
    // branch is taken.
    const double bottom = view != nullptr ? view->bounds().size.height : frame.origin.y;
    if (frame.origin.y >= bottom)
        systemHideKeyboard();
    else
        positionInput(frame, frame.origin.x, frame.origin.y);
}

void KeyboardDelegate::keyboardWillHide()
{
    systemHideKeyboard();
}

void KeyboardDelegate::systemHideKeyboard()
{
    // While the screen turns, the system may hide the keyboard for a moment. Ignoring that keeps
    // the area and the active flag until FinishReorientation clears m_Rotating.
    if (m_Rotating)
        return;
    // If the field still has the focus the input goes on, so the keyboard stays active although it
    // covers no area.
    m_Active = control().isFirstResponder();
    m_EditHidden = true;
    m_Area = CGRect();
}

// Returns the smallest rectangle around keyboard and input field, or the keyboard's alone when the
// field is hidden. A keyboard at y 264 with height 216 and a field at y 224 with height 40 give y
// 224 and height 256.
CGRect KeyboardDelegate::queryArea() const
{
    if (m_EditHidden)
        return m_Area;
    const double x0 = std::min(m_Area.origin.x, m_EditFrame.origin.x),
                 y0 = std::min(m_Area.origin.y, m_EditFrame.origin.y);
    const double x1 = std::max(m_Area.origin.x + m_Area.size.width, m_EditFrame.origin.x + m_EditFrame.size.width);
    const double y1 = std::max(m_Area.origin.y + m_Area.size.height, m_EditFrame.origin.y + m_EditFrame.size.height);
    return CGRectMake(x0, y0, x1 - x0, y1 - y0);
}

void KeyboardDelegate::querySelection(int& location, int& length) const
{
    location = m_SelectionStart;
    length = m_SelectionLength;
}

std::string KeyboardDelegate::getText() const
{
    return m_Canceled ? m_InitialText : control().text();
}

void KeyboardDelegate::setText(const std::string& text)
{
    control().setText(text);
    m_SelectionStart = KeyboardDetail::Utf16Length(text);
    m_SelectionLength = 0;
}

bool KeyboardDelegate::userTyped(const std::string& utf8)
{
    if (ContainsEmoji(utf8))
        return false;
    // The typed text replaces the selection (offsets in UTF-16 units).
    const std::string current = control().text();
    // A four-byte character adds two entries with the same offset, one for each surrogate. The
    // text "a" followed by U+1F600 gives 0, 1, 5, 5, so a position inside the pair maps to its end
    // and the character is never split.
    std::vector<size_t> offsets{0}; // byte offset of each UTF-16 position
    for (size_t i = 0; i < current.size();)
    {
        const unsigned char c = static_cast<unsigned char>(current[i]);
        const size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // Clamped because a sequence cut off at the end would otherwise give an offset beyond the
        // text, on which substr would throw.
        i = std::min(current.size(), i + n);
        if (n == 4)
            offsets.push_back(i);
        offsets.push_back(i);
    }
    const size_t last = offsets.size() - 1;
    // Both ends are held within the table, since the field's text may have become shorter since
    // the selection was stored.
    const size_t start = offsets[std::min(size_t(std::max(m_SelectionStart, 0)), last)];
    const size_t end = offsets[std::min(size_t(std::max(m_SelectionStart + m_SelectionLength, 0)), last)];
    control().setText(current.substr(0, start) + utf8 + current.substr(end));
    m_SelectionStart += KeyboardDetail::Utf16Length(utf8);
    m_SelectionLength = 0;
    return true;
}

void KeyboardDelegate::userSelected(int location, int length)
{
    const int size = KeyboardDetail::Utf16Length(control().text());
    m_SelectionStart = std::clamp(location, 0, size);
    // The length is limited to what remains after the start: in a text of 5 units, location 3 and
    // length 9 select 2 units.
    m_SelectionLength = std::clamp(length, 0, size - m_SelectionStart);
}

// Only prepares the keyboard; nothing appears until KeyboardShowUI runs, directly or through the
// deferred request. Null texts are accepted and become empty in setKeyboardParams.
void KeyboardShow(int keyboardType, int autocorrection, bool multiline, bool secure, int appearance, const char* text,
                  const char* placeholder)
{
    KeyboardParams params;
    params.text = text;
    params.placeholder = placeholder;
    params.keyboardType = keyboardType >= 0 && keyboardType <= 7 ? keyboardType : 0;
    if (params.keyboardType != keyboardType)
        WarningString(FormatString("TouchScreenKeyboard keyboardType %d is not one of 0 to 7; the default keyboard (0) "
                                   "is shown",
                                   keyboardType)
                          .c_str());
    params.autocorrectionType = autocorrection == 0 ? 1 : 0;
    params.keyboardAppearance = appearance == 1 ? 1 : 0;
    params.multiline = multiline;
    params.secure = secure;
    KeyboardDelegate::Instance()->setKeyboardParams(params);
}

void KeyboardShowUI()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->show();
}

void KeyboardHideUI()
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->hide();
}

void HideOnScreenKeyboard()
{
    // Unlike KeyboardHideUI, this leaves an inactive keyboard alone, so its done flag is not set
    // by a mere precaution.
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing(); keyboard != nullptr && keyboard->active())
        keyboard->hide();
}

void KeyboardSetText(const char* utf8)
{
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->setText(utf8 != nullptr ? utf8 : "");
}

std::string KeyboardGetText()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr ? keyboard->getText() : std::string();
}

bool KeyboardIsActive()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->active();
}

bool KeyboardIsDone()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->done();
}

bool KeyboardWasCanceled()
{
    KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    return keyboard != nullptr && keyboard->canceled();
}

void KeyboardSetInputHidden(bool hidden)
{
    // Recorded even without a keyboard, since setKeyboardParams reads it for the next one. An
    // active keyboard takes the change over at once.
    Process().requestedInputHidden = hidden;
    Process().inputHiddenPending = true;
    if (KeyboardIsActive())
        KeyboardDelegate::Existing()->updateInputHidden();
}

bool KeyboardCanGetSelection()
{
    return KeyboardDelegate::Existing() != nullptr;
}

void KeyboardGetSelection(int& location, int& length)
{
    location = length = 0;
    if (KeyboardDelegate* keyboard = KeyboardDelegate::Existing())
        keyboard->querySelection(location, length);
}

void RequestDeferredKeyboardShow()
{
    Process().showRequested = true;
}

void RunDeferredKeyboardShow()
{
    if (!Process().showRequested)
        return;
    // Cleared before showing, so several requests lead to one show and a request made during it is
    // kept for the next run.
    Process().showRequested = false;
    KeyboardShowUI();
}

namespace KeyboardDetail
{
// A whole decimal number in [minimum, 1e9] and nothing more.
bool ParseCount(const std::string& text, int minimum, int& value)
{
    // Ten digits at most keep the sum far inside long long, so the range check below sees the true
    // value before it is narrowed to int.
    if (text.empty() || text.size() > 10)
        return false;
    long long parsed = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        parsed = parsed * 10 + (c - '0');
    }
    if (parsed < minimum || parsed > 1000000000LL)
        return false;
    value = int(parsed);
    return true;
}
} // namespace KeyboardDetail

// Reads "frame:what", for example "120:type=hi", "130:select=0,2" or "140:done". The frame must be
// at least 1. The caller's action is written only when the whole value is valid.
bool ParseKeyboardFeedAction(const std::string& value, KeyboardFeedAction& action)
{
    const size_t colon = value.find(':');
    if (colon == std::string::npos)
        return false;
    KeyboardFeedAction parsed;
    if (!KeyboardDetail::ParseCount(value.substr(0, colon), 1, parsed.frame))
        return false;
    // Only the first colon separates, so typed text may contain more of them: "5:type=a:b" types
    // "a:b".
    const std::string what = value.substr(colon + 1);
    if (what == "done")
        parsed.kind = KeyboardFeedAction::kDone;
    else if (what == "cancel")
        parsed.kind = KeyboardFeedAction::kCancel;
    else if (what.compare(0, 5, "type=") == 0)
    {
        parsed.kind = KeyboardFeedAction::kType;
        parsed.text = what.substr(5);
    }
    else if (what.compare(0, 7, "select=") == 0)
    {
        parsed.kind = KeyboardFeedAction::kSelect;
        const std::string range = what.substr(7);
        const size_t comma = range.find(',');
        if (comma == std::string::npos || !KeyboardDetail::ParseCount(range.substr(0, comma), 0, parsed.location) ||
            !KeyboardDetail::ParseCount(range.substr(comma + 1), 0, parsed.length))
            return false;
    }
    else
        return false;
    action = parsed;
    return true;
}

void ApplyKeyboardCommandLine()
{
    std::vector<KeyboardFeedAction>& scheduled = Process().scheduled;
    scheduled.clear();
    for (const core::string& argument : GetCommandLineOptionValues("keyboard"))
    {
        const std::string text(argument.c_str());
        // One option value may hold several actions: "10:type=ab;20:done" gives two. The split
        // comes before parsing, so typed text cannot contain a semicolon. An empty piece, as after
        // a trailing semicolon, is reported and skipped.
        for (size_t start = 0;;)
        {
            const size_t end = text.find(';', start);
            const std::string value = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            KeyboardFeedAction action;
            if (ParseKeyboardFeedAction(value, action))
                scheduled.push_back(action);
            else
                ErrorString(("Ignoring the input feed value -keyboard " + value).c_str());
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
    }
}

void FeedScheduledKeyboardActions(int frame)
{
    // Copied: an action may end the editing, whose owner may show another
    // keyboard.
    const std::vector<KeyboardFeedAction> scheduled = Process().scheduled;
    for (const KeyboardFeedAction& action : scheduled)
    {
        // Frames must match exactly, so an action whose number is not passed in does not run.
        // Actions of the same frame run in the order they were given.
        if (action.frame != frame)
            continue;
        // Looked up again for each action, because the one before may have ended the input or
        // replaced the keyboard. After a "cancel", a further action in the same frame ends in the
        // warning below unless a new keyboard has become active.
        KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
        if (keyboard == nullptr || !keyboard->active() || keyboard->done())
        {
            WarningString(
                ("No on-screen keyboard is shown for the -keyboard action of frame " + std::to_string(frame)).c_str());
            continue;
        }
        switch (action.kind)
        {
        case KeyboardFeedAction::kType:
            if (!keyboard->userTyped(action.text))
                WarningString("The keyboard refused the typed text of a -keyboard action");
            break;
        case KeyboardFeedAction::kSelect:
            keyboard->userSelected(action.location, action.length);
            break;
        case KeyboardFeedAction::kDone:
            keyboard->textInputDone();
            break;
        case KeyboardFeedAction::kCancel:
            keyboard->textInputCancel();
            break;
        }
    }
}
