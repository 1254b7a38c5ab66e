#pragma once

#include <string>

#include "platform/ios/UIView.h"

enum NSTextAlignment
{
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2
};

// A line of text: what it shows and how; nothing is drawn headless.
class UILabel : public UIView
{
public:
    explicit UILabel(const CGRect& frame = CGRect()) : UIView(frame) {}

    const std::string& text() const { return m_Text; }
    void setText(const std::string& text) { m_Text = text; }
    // The system font's point size.
    double fontSize() const { return m_FontSize; }
    void setFontSize(double size) { m_FontSize = size; }
    void setTextAlignment(NSTextAlignment alignment) { m_Alignment = alignment; }

private:
    std::string m_Text;
    double m_FontSize = 17.0;
    NSTextAlignment m_Alignment = NSTextAlignmentLeft;
};
