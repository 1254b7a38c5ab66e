#pragma once

#include "platform/ios/UIViewController.h"

// The root view controllers the shell switches between: one that rotates
// with the device within the enabled orientations, and one pinned to each
// interface orientation (1 portrait, 2 portrait upside down, 3 landscape
// right, 4 landscape left).
class DazazDefaultViewController : public UIViewController
{
public:
    unsigned supportedInterfaceOrientations() const override { return UIInterfaceOrientationMaskAll; }
    bool shouldAutorotate() const override { return true; }
};

class DazazPinnedViewController : public UIViewController
{
public:
    explicit DazazPinnedViewController(UIInterfaceOrientation orientation) : m_Pinned(orientation)
    {
        setInterfaceOrientation(orientation);
    }
    unsigned supportedInterfaceOrientations() const override { return 1u << m_Pinned; }
    bool shouldAutorotate() const override { return false; }
    UIInterfaceOrientation pinnedOrientation() const { return m_Pinned; }

private:
    UIInterfaceOrientation m_Pinned;
};

class DazazPortraitOnlyViewController : public DazazPinnedViewController
{
public:
    DazazPortraitOnlyViewController() : DazazPinnedViewController(UIInterfaceOrientationPortrait) {}
};
class DazazPortraitUpsideDownOnlyViewController : public DazazPinnedViewController
{
public:
    DazazPortraitUpsideDownOnlyViewController() : DazazPinnedViewController(UIInterfaceOrientationPortraitUpsideDown) {}
};
class DazazLandscapeRightOnlyViewController : public DazazPinnedViewController
{
public:
    DazazLandscapeRightOnlyViewController() : DazazPinnedViewController(UIInterfaceOrientationLandscapeRight) {}
};
class DazazLandscapeLeftOnlyViewController : public DazazPinnedViewController
{
public:
    DazazLandscapeLeftOnlyViewController() : DazazPinnedViewController(UIInterfaceOrientationLandscapeLeft) {}
};
