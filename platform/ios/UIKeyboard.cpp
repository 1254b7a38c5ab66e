/*
 * Tracks which text control holds the focus and turns changes of that single pointer into keyboard
 * notifications. Taking the focus posts only when no control held it, and giving it up posts only
 * for the current holder, so moves between controls are silent.
 */
#include "platform/ios/UIKeyboard.h"

#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/UIScreen.h"

const char* const UIKeyboardDidShowNotification = "UIKeyboardDidShowNotification";
const char* const UIKeyboardWillHideNotification = "UIKeyboardWillHideNotification";
const char* const UIKeyboardDidChangeFrameNotification = "UIKeyboardDidChangeFrameNotification";
const char* const UITextFieldTextDidEndEditingNotification = "UITextFieldTextDidEndEditingNotification";

namespace UIKeyboard_cpp
{
// The control that holds the focus; null while the keyboard is down.
const UITextField* gFocused = nullptr;

void Post(const char* name, const CGRect& frame)
{
    NSNotification notification;
    notification.name = name;
    notification.userInfoObject = frame;
    NSNotificationCenter::defaultCenter().postNotification(notification);
}
} // namespace UIKeyboard_cpp

CGRect UIKeyboardShownFrame()
{
    const CGRect screen = UIScreen::mainScreen().bounds();
    // On a screen 480 points high the frame starts at y = 264.
    return CGRectMake(0, screen.size.height - kUIKeyboardHeight, screen.size.width, kUIKeyboardHeight);
}

void UIKeyboardFocusTaken(const UITextField* control)
{
    using namespace UIKeyboard_cpp;
    // Focus moving between controls leaves the keyboard up.
    const bool rises = gFocused == nullptr;
    // Stored before posting, so a control that takes the focus during a post counts as a move and
    // does not raise the keyboard again.
    gFocused = control;
    if (!rises)
        return;
    const CGRect frame = UIKeyboardShownFrame();
    Post(UIKeyboardDidShowNotification, frame);
    Post(UIKeyboardDidChangeFrameNotification, frame);
}

void UIKeyboardFocusGivenUp(const UITextField* control)
{
    using namespace UIKeyboard_cpp;
    // After the focus moves from one control to another, the first one's giving up ends here and
    // posts nothing.
    if (gFocused != control)
        return;
    gFocused = nullptr;
    CGRect frame = UIKeyboardShownFrame();
    Post(UIKeyboardWillHideNotification, frame);
    // Moved down by its own height, from 264 to 480 on a 480-point screen, the frame lies just
    // below the edge.
    frame.origin.y += frame.size.height;
    Post(UIKeyboardDidChangeFrameNotification, frame);
    NSNotificationCenter::defaultCenter().postNotification(UITextFieldTextDidEndEditingNotification, control);
}
