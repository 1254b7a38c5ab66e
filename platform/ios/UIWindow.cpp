/*
 * A window starts hidden, shows one controller's view as a subview and can become the
 * application's key window. The root is asked for its system appearance only once the window is
 * key: when a key window gets a new root, or when a window that has one is made key.
 */
#include "platform/ios/UIWindow.h"

#include "platform/ios/UIApplication.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIViewController.h"

namespace
{
// A new key window root is asked what the system shows around the app.
void AskRootForSystemAppearance(UIViewController& root)
{
    root.setNeedsStatusBarAppearanceUpdate();
    root.setNeedsUpdateOfScreenEdgesDeferringSystemGestures();
    root.setNeedsUpdateOfHomeIndicatorAutoHidden();
}
} // namespace

UIWindow::UIWindow(const CGRect& frame) : UIView(frame), m_Root(nullptr)
{
    setHidden(true);
}

UIWindow::~UIWindow()
{
    // The application would otherwise go on naming this window as its key window after it is gone.
    UIApplication& app = UIApplication::sharedApplication();
    if (app.keyWindow() == this)
        app.setKeyWindow(nullptr);
}

void UIWindow::setRootViewController(UIViewController* controller)
{
    if (m_Root != nullptr && m_Root->isViewLoaded())
        m_Root->view()->removeFromSuperview();
    m_Root = controller;
    if (controller != nullptr)
    {
        UIView* view = controller->view();
        view->setFrame(bounds());
        addSubview(view);
        if (isKeyWindow())
            AskRootForSystemAppearance(*controller);
    }
}

void UIWindow::makeKeyAndVisible()
{
    setHidden(false);
    // Comes before the root is asked, so that the root finds its window already key.
    UIApplication::sharedApplication().setKeyWindow(this);
    if (m_Root != nullptr)
        AskRootForSystemAppearance(*m_Root);
}

bool UIWindow::isKeyWindow() const
{
    return UIApplication::sharedApplication().keyWindow() == this;
}
