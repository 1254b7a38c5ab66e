#pragma once

#include "platform/ios/CGGeometry.h"

class UITextField;

// The system keyboard: it rises when a text control becomes the first
// responder and goes when the last one resigns. Each change is posted on the
// default notification centre with no sender, the keyboard's end frame (in
// screen points) as the notification's userInfoObject (a CGRect): did show
// and did change frame when it rises, will hide and did change frame (the
// frame below the screen) when it goes; a text control giving up the focus
// then posts its end of editing, with itself as the sender. Main thread.
extern const char* const UIKeyboardDidShowNotification;
extern const char* const UIKeyboardWillHideNotification;
extern const char* const UIKeyboardDidChangeFrameNotification;
extern const char* const UITextFieldTextDidEndEditingNotification;

// The keyboard's height in points, at the bottom of the main screen.
constexpr double kUIKeyboardHeight = 216;

// The frame of the shown keyboard on the main screen.
CGRect UIKeyboardShownFrame();

// The text controls' side: focus taken, given up, or its control deleted.
void UIKeyboardFocusTaken(const UITextField* control);
void UIKeyboardFocusGivenUp(const UITextField* control);
