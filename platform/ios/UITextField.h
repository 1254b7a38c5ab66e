#pragma once

#include <string>

#include "platform/ios/UIKeyboard.h"
#include "platform/ios/UILabel.h"

enum UITextBorderStyle
{
    UITextBorderStyleNone = 0,
    UITextBorderStyleLine = 1,
    UITextBorderStyleBezel = 2,
    UITextBorderStyleRoundedRect = 3
};

// An editable line of text. Headless, a test types into it: typeText makes
// it the first responder (the keyboard rises) and appends the text.
class UITextField : public UIView
{
public:
    explicit UITextField(const CGRect& frame = CGRect()) : UIView(frame) {}

    const std::string& text() const { return m_Text; }
    void setText(const std::string& text) { m_Text = text; }
    const std::string& placeholder() const { return m_Placeholder; }
    void setPlaceholder(const std::string& text) { m_Placeholder = text; }
    void setBorderStyle(UITextBorderStyle style) { m_Border = style; }
    void setTextAlignment(NSTextAlignment alignment) { m_Alignment = alignment; }

    ~UITextField() override { resignFirstResponder(); }

    bool isFirstResponder() const { return m_Editing; }
    // The system keyboard rises with the first responder and goes with it.
    void becomeFirstResponder()
    {
        m_Editing = true;
        UIKeyboardFocusTaken(this);
    }
    void resignFirstResponder()
    {
        if (!m_Editing)
            return;
        m_Editing = false;
        UIKeyboardFocusGivenUp(this);
    }
    void endEditing() override { resignFirstResponder(); }
    void typeText(const std::string& text)
    {
        if (!m_Editing)
            becomeFirstResponder();
        m_Text += text;
    }

private:
    std::string m_Text;
    std::string m_Placeholder;
    UITextBorderStyle m_Border = UITextBorderStyleNone;
    NSTextAlignment m_Alignment = NSTextAlignmentLeft;
    bool m_Editing = false;
};
