#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ios/UIViewController.h"

enum UIAlertActionStyle
{
    UIAlertActionStyleDefault = 0,
    UIAlertActionStyleCancel = 1,
    UIAlertActionStyleDestructive = 2
};

struct UIAlertAction
{
    std::string title;
    UIAlertActionStyle style = UIAlertActionStyleDefault;
    std::function<void()> handler;
};

// An alert with a title, a message and its actions, presented over a
// controller; choosing an action dismisses the alert, then runs the
// action's handler.
class UIAlertController : public UIViewController
{
public:
    UIAlertController(std::string title, std::string message) : m_Title(std::move(title)), m_Message(std::move(message))
    {
    }

    const std::string& title() const { return m_Title; }
    const std::string& message() const { return m_Message; }
    void addAction(UIAlertAction action) { m_Actions.push_back(std::move(action)); }
    const std::vector<UIAlertAction>& actions() const { return m_Actions; }

    void chooseAction(size_t index)
    {
        if (index >= m_Actions.size())
            return;
        std::function<void()> handler = m_Actions[index].handler;
        dismissViewController();
        if (handler)
            handler();
    }

private:
    std::string m_Title;
    std::string m_Message;
    std::vector<UIAlertAction> m_Actions;
};
