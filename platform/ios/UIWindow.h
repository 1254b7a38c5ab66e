#pragma once

#include "platform/ios/UIView.h"

class UIScreen;
class UIViewController;

// The application's window: shows its root controller's view.
class UIWindow : public UIView
{
public:
    explicit UIWindow(const CGRect& frame);
    ~UIWindow() override;

    UIViewController* rootViewController() const { return m_Root; }
    // The controller is not owned; its view becomes the window's subview.
    void setRootViewController(UIViewController* controller);

    // Shows the window and makes it the application's key window.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

protected:
    UIWindow* AsWindow() override { return this; }

private:
    UIViewController* m_Root;
};
