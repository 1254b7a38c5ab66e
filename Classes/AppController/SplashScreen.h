#pragma once

#include <memory>
#include <string>

#include "Classes/AppController/DazazViewControllers.h"
#include "platform/ios/UIView.h"

class UIWindow;

// The launch artwork shown again from launch until the game view shows: the
// launch storyboard's view when the bundle has its nib, else the launch
// image that fits the device, screen and orientation. Main thread.
class SplashScreen : public UIView
{
public:
    explicit SplashScreen(const CGRect& frame) : UIView(frame) {}
    ~SplashScreen() override;
    // Reports the splash's size to the screen state and shows the artwork.
    void updateOrientation(int orientation);
    void layoutSubviews() override;
    void FreeSubviews();

    // The launch image file chosen last ("" before one is chosen or with the storyboard).
    const std::string& imageName() const { return m_ImageName; }
    bool showsImage() const { return m_ImageView != nullptr && !m_ImagePath.empty(); }
    bool showsStoryboard() const { return m_XibView != nullptr; }

private:
    std::unique_ptr<UIView> m_ImageView;
    std::unique_ptr<UIView> m_XibView;
    std::string m_ImageName;
    std::string m_ImagePath;
};

class SplashScreenController : public DazazViewControllerBase
{
public:
    void create(UIWindow* window);
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override { return true; }
    SplashScreen* splash() const { return m_Splash; }

    // Installs the splash's own rotation handlers into its runtime class: an
    // orientable splash shows the artwork of the new orientation, another is
    // turned back to its own.
    SplashScreenController();
    static ObjCClass* RuntimeClass();

private:
    SplashScreen* m_Splash = nullptr; // owned as the controller's view
};

// What the splash was set up with (process-wide, set by create).
struct SplashState
{
    bool portraitAllowed = false, upsideDownAllowed = false;
    bool landscapeRightAllowed = false, landscapeLeftAllowed = false;
    bool splashOrientable = false;
    bool usesLaunchStoryboard = false;
    int defaultSplashOrientation = 1;
};
const SplashState& GetSplashState();

void ShowSplashScreen(UIWindow* window);
void HideSplashScreen();
SplashScreenController* GetSplashScreenController();

// The loading indicator over the splash; style -1 (or below) shows nothing.
class ActivityIndicator : public UIView
{
public:
    explicit ActivityIndicator(int style) : m_Style(style) {}
    void show(UIView* parent);
    void layoutSubviews() override;
    bool isAnimating() const { return m_Animating; }
    void stopAnimating() { m_Animating = false; }

private:
    UIView* m_Parent = nullptr;
    int m_Style;
    bool m_Animating = false;
};
void ShowActivityIndicator(UIView* parent, int style);
void HideActivityIndicator();
ActivityIndicator* GetActivityIndicator();
