#pragma once

#include <functional>
#include <string>

#include "platform/ios/UIColor.h"
#include "platform/ios/UIView.h"

// A button of the system type with a title for the normal state and one
// touch-up-inside action; a test taps it.
class UIButton : public UIView
{
public:
    explicit UIButton(const CGRect& frame = CGRect()) : UIView(frame) {}

    const std::string& title() const { return m_Title; }
    void setTitle(const std::string& title) { m_Title = title; }
    void setBackgroundColor(const UIColor& colour) { m_Background = colour; }
    void setTouchUpInsideAction(std::function<void()> action) { m_Action = std::move(action); }
    void tap()
    {
        if (m_Action)
            m_Action();
    }

private:
    std::string m_Title;
    UIColor m_Background;
    std::function<void()> m_Action;
};
