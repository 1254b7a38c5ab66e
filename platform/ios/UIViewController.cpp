#include "platform/ios/UIViewController.h"

#include <atomic>

#include "platform/ios/UIApplication.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIWindow.h"

namespace
{
UIInterfaceOrientation s_DeviceOrientation = UIInterfaceOrientationPortrait;
std::atomic<int> s_AttemptRotationCount{0};
} // namespace

UIViewController::UIViewController() : m_Orientation(UIInterfaceOrientationPortrait) {}

UIViewController::~UIViewController() = default;

UIView* UIViewController::view()
{
    if (!m_View)
        loadView();
    return m_View.get();
}

void UIViewController::setView(UIView* view)
{
    m_View.reset(view);
}

void UIViewController::loadView()
{
    m_View.reset(new UIView(UIScreen::mainScreen().bounds()));
}

void UIViewController::setDeviceOrientation(UIInterfaceOrientation orientation)
{
    s_DeviceOrientation = orientation;
}

UIInterfaceOrientation UIViewController::deviceOrientation()
{
    return s_DeviceOrientation;
}

void UIViewController::attemptRotationToDeviceOrientation()
{
    ++s_AttemptRotationCount;
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    UIViewController* root = window ? window->rootViewController() : nullptr;
    if (root == nullptr || !root->shouldAutorotate())
        return;
    if ((root->supportedInterfaceOrientations() & (1u << s_DeviceOrientation)) != 0)
        root->setInterfaceOrientation(s_DeviceOrientation);
}

int UIViewController::attemptRotationCount()
{
    return s_AttemptRotationCount.load();
}
