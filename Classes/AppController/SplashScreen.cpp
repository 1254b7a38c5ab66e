/*
 * Builds the launch splash from the bundle's Info.plist and the device, keeps its artwork in step
 * with rotation and takes it down again, with a centred activity indicator handled separately.
 * SplashScreenController::create fills the shared gSplash, and the view, the rotation handlers and
 * the supported-orientation mask all read their decisions from it. An orientable splash picks new
 * artwork on a rotation, while a fixed one is turned back to its default orientation.
 * ShowSplashScreen must therefore run before gSplash means anything, and HideSplashScreen releases
 * the controller but leaves gSplash as it was.
 */
#include "Classes/AppController/SplashScreen.h"

#include <algorithm>
#include <sys/stat.h>

#include "Classes/AppController/EngineEntryPoints.h"
#include "Classes/AppController/OrientationSupport.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/ObjCRuntime.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/UIScreen.h"
#include "platform/ios/UIWindow.h"

extern bool gSystemVersionAtLeast7_0;
extern bool gSystemVersionAtLeast8_0;

namespace
{
SplashState gSplash;
std::unique_ptr<SplashScreenController> gController;
std::unique_ptr<ActivityIndicator> gIndicator;

// stat succeeds for a folder as well as for a file, so either kind of entry under the resource
// path counts as present.
bool BundleHas(const std::string& name)
{
    struct stat info;
    return stat((NSBundle::mainBundle().resourcePath() + "/" + name).c_str(), &info) == 0;
}

// Idiom 1 is the iPad and 0 the iPhone; any other gives null, which sends updateOrientation down
// the launch image path.
const char* StoryboardForIdiom(int idiom)
{
    return idiom == 1 ? "LaunchScreen-iPad" : (idiom == 0 ? "LaunchScreen-iPhone" : nullptr);
}

// Values above 4 become 1, portrait; 0 passes through unchanged.
int ClampOrientation(UIInterfaceOrientation orientation)
{
    return orientation > 4 ? 1 : int(orientation);
}
} // namespace

const SplashState& GetSplashState()
{
    return gSplash;
}

SplashScreen::~SplashScreen()
{
    FreeSubviews();
}

// Each view is detached before it is destroyed, so the parent keeps no pointer to a dead subview.
// The null check makes a second call harmless: HideSplashScreen calls this first and the
// destructor calls it again.
void SplashScreen::FreeSubviews()
{
    for (std::unique_ptr<UIView>* view : {&m_ImageView, &m_XibView})
        if (*view)
        {
            (*view)->removeFromSuperview();
            view->reset();
        }
}

void SplashScreen::layoutSubviews()
{
    if (m_XibView)
        m_XibView->setFrame(bounds());
    else if (m_ImageView)
        m_ImageView->setFrame(bounds());
}

// Runs once from create and then, for an orientable splash, before each rotation. The size is
// reported first, so the engine hears of it whether a storyboard or an image supplies the artwork.
void SplashScreen::updateOrientation(int orientation)
{
    const UIScreen& screen = UIScreen::mainScreen();
    // Bounds are in points and the report is in pixels: 375 x 667 at a native scale of 2 is
    // reported as 750 x 1334. A scale of 0 or less counts as 1.
    const double scale = screen.nativeScale() > 0 ? screen.nativeScale() : 1;
    ReportScreenSizeAndOrientation(SInt32(bounds().size.width * scale), SInt32(bounds().size.height * scale),
                                   orientation);
    const int idiom = UIDevice::currentDevice().userInterfaceIdiom();
    const char* storyboard = StoryboardForIdiom(idiom);
    if (storyboard != nullptr && gSplash.usesLaunchStoryboard && BundleHas(std::string(storyboard) + ".nib"))
    {
        // The nib is loaded once; its first object is the storyboard's view.
        if (!m_XibView)
        {
            m_XibView = std::make_unique<UIView>(bounds());
            addSubview(m_XibView.get());
        }
        return;
    }
    // The image is chosen by the whole screen's size in points, not by this view's bounds.
    LaunchImageQuery query;
    query.idiom = idiom;
    query.width = screen.bounds().size.width;
    query.height = screen.bounds().size.height;
    query.scale = screen.scale();
    query.orientation = orientation;
    // Only two answers exist here: 7 stands for every later system too, and 6 for everything
    // before it.
    query.systemMajor = gSystemVersionAtLeast7_0 ? 7 : 6;
    query.orientable = gSplash.splashOrientable;
    query.portraitAllowed = gSplash.portraitAllowed || gSplash.upsideDownAllowed;
    query.landscapeAllowed = gSplash.landscapeLeftAllowed || gSplash.landscapeRightAllowed;
    // The stand-in's asset catalog is the bundle folder: "<name>.png" there.
    const std::string catalog = LaunchImageCatalogName(query);
    // The catalog name wins only from system 7 on and when its PNG exists; otherwise the plain
    // file name is used. If that PNG is absent as well, the name stays set and the path is empty.
    m_ImageName = gSystemVersionAtLeast7_0 && BundleHas(catalog + ".png") ? catalog : LaunchImageFileName(query);
    m_ImagePath = BundleHas(m_ImageName + ".png") ? NSBundle::mainBundle().resourcePath() + "/" + m_ImageName + ".png"
                                                  : std::string();
    // The view is made on the first call only; later calls just replace the image name and path.
    if (!m_ImageView)
    {
        m_ImageView = std::make_unique<UIView>(bounds());
        addSubview(m_ImageView.get());
    }
}

void SplashScreenController::create(UIWindow* window)
{
    const std::vector<std::string> allowed = NSBundle::mainBundle().infoStringArray("UISupportedInterfaceOrientations");
    const auto has = [&allowed](const char* name)
    { return std::find(allowed.begin(), allowed.end(), name) != allowed.end(); };
    // Starting from a fresh state keeps flags narrowed for an earlier splash out of this one.
    gSplash = SplashState();
    gSplash.portraitAllowed = has("UIInterfaceOrientationPortrait");
    gSplash.upsideDownAllowed = has("UIInterfaceOrientationPortraitUpsideDown");
    gSplash.landscapeRightAllowed = has("UIInterfaceOrientationLandscapeRight");
    gSplash.landscapeLeftAllowed = has("UIInterfaceOrientationLandscapeLeft");
    const int idiom = UIDevice::currentDevice().userInterfaceIdiom();
    const UIScreen& screen = UIScreen::mainScreen();
    gSplash.splashOrientable = IsSplashOrientable(idiom, screen.bounds().size.width, screen.bounds().size.height);
    const char* storyboard = GetLaunchStoryboardName();
    gSplash.usesLaunchStoryboard =
        gSystemVersionAtLeast8_0 && storyboard != nullptr &&
        std::string(storyboard) == (idiom != 0 ? "LaunchScreen-iPad" : "LaunchScreen-iPhone");
    // 3 is landscape right, used when a storyboard application allows no portrait at all; every
    // other case starts from portrait, 1.
    gSplash.defaultSplashOrientation =
        gSplash.usesLaunchStoryboard && !gSplash.portraitAllowed && !gSplash.upsideDownAllowed ? 3 : 1;

    auto splash = std::make_unique<SplashScreen>(screen.bounds());
    splash->setContentScaleFactor(screen.scale());
    // A fixed splash has to settle on one family of orientations, and portrait wins. With portrait
    // and both landscapes declared, only the portrait flag survives. In a landscape-only
    // storyboard application, right wins over left and the default stays 3; left alone changes it
    // to 4.
    if (!gSplash.splashOrientable)
    {
        if (gSplash.portraitAllowed || gSplash.upsideDownAllowed)
            gSplash.landscapeLeftAllowed = gSplash.landscapeRightAllowed = false;
        if (gSplash.landscapeLeftAllowed && gSplash.usesLaunchStoryboard)
        {
            if (gSplash.landscapeRightAllowed)
                gSplash.landscapeLeftAllowed = false;
            else
                gSplash.defaultSplashOrientation = 4;
        }
    }
    // The raw pointer is taken before release() empties the unique_ptr; afterwards m_Splash is how
    // the rotation handlers and HideSplashScreen reach the view.
    m_Splash = splash.get();
    setView(splash.release());
    // The window shows the root controller's view.
    if (window != nullptr)
        window->setRootViewController(this);
    // The screen hears the controller's own orientation; only the artwork of
    // a fixed splash is turned to its default one.
    const int orientation = ClampOrientation(interfaceOrientation());
    m_Splash->updateOrientation(orientation);
    OrientView(*this, *m_Splash, gSplash.splashOrientable ? orientation : gSplash.defaultSplashOrientation);
}

namespace
{
// Each ends with the platform controller's own implementation.
void SplashWillRotate(UIViewController* self, UIInterfaceOrientation to, double duration)
{
    SplashScreen* splash = static_cast<SplashScreenController*>(self)->splash();
    if (gSplash.splashOrientable && splash != nullptr)
        splash->updateOrientation(ClampOrientation(to));
    ObjCSend<void>(UIViewController::RuntimeClass(), UIViewController::kWillRotateSelector, self, to, duration);
}

void SplashDidRotate(UIViewController* self, UIInterfaceOrientation from)
{
    SplashScreen* splash = static_cast<SplashScreenController*>(self)->splash();
    // A fixed splash keeps its artwork, so once the rotation is over the view is turned back to
    // the default orientation.
    if (!gSplash.splashOrientable && splash != nullptr)
        OrientView(*self, *splash, gSplash.defaultSplashOrientation);
    ObjCSend<void>(UIViewController::RuntimeClass(), UIViewController::kDidRotateSelector, self, from);
}

void SplashWillTransition(UIViewController* self, CGSize size, UIViewControllerTransitionCoordinator* coordinator)
{
    SplashScreenController* controller = static_cast<SplashScreenController*>(self);
    const CGAffineTransform none{0, 0, 0, 0, 0, 0};
    // This callback brings a size rather than an orientation, so the next one is worked out from
    // the current one and the coordinator's transform. Without a coordinator an all-zero transform
    // is passed.
    const int next = OrientationAfterTransform(InterfaceOrientationOfController(*controller),
                                               coordinator != nullptr ? coordinator->targetTransform() : none);
    if (gSplash.splashOrientable && controller->splash() != nullptr)
        controller->splash()->updateOrientation(next);
    // A fixed splash is turned back during the transition's animation. The lambda holds a bare
    // controller pointer, so the controller must outlive the transition.
    if (coordinator != nullptr)
        coordinator->animateAlongsideTransition(
            [controller]
            {
                if (!gSplash.splashOrientable && controller->splash() != nullptr)
                    OrientView(*controller, *controller->splash(), gSplash.defaultSplashOrientation);
            });
    ObjCSend<void>(UIViewController::RuntimeClass(), UIViewController::kViewWillTransitionSelector, self, size,
                   coordinator);
}
} // namespace

ObjCClass* SplashScreenController::RuntimeClass()
{
    // The static local registers the class on the first call only; later calls return the same
    // pointer.
    static ObjCClass* const cls = ObjCRegisterClass("SplashScreenController", DazazViewControllerBase::RuntimeClass());
    return cls;
}

SplashScreenController::SplashScreenController()
{
    setRuntimeClass(RuntimeClass());
    // The handlers belong to the class, not to one instance, which is why each finds its
    // controller through self.
    AddViewControllerRotationHandling(RuntimeClass(), &SplashWillRotate, &SplashDidRotate, &SplashWillTransition);
}

unsigned SplashScreenController::supportedInterfaceOrientations() const
{
    // Each bit is 1 shifted by the orientation's number: portrait 1 gives 2, landscape left 4
    // gives 16. Portrait with landscape right gives 2 + 8 = 10. The flags are those left after
    // create narrowed them.
    return (gSplash.portraitAllowed ? 2u : 0u) | (gSplash.upsideDownAllowed ? 4u : 0u) |
           (gSplash.landscapeRightAllowed ? 8u : 0u) | (gSplash.landscapeLeftAllowed ? 16u : 0u);
}

void ShowSplashScreen(UIWindow* window)
{
    gController = std::make_unique<SplashScreenController>();
    gController->create(window);
}

void HideSplashScreen()
{
    if (gController == nullptr)
        return;
    SplashScreen* splash = gController->splash();
    // The window is read while the splash is still attached to it. Its root controller is cleared
    // only if it is still this one, so a successor already installed stays in place.
    if (UIWindow* window = splash != nullptr ? splash->window() : nullptr)
        if (window->rootViewController() == gController.get())
            window->setRootViewController(nullptr);
    if (splash != nullptr)
    {
        splash->removeFromSuperview();
        splash->FreeSubviews();
    }
    gController.reset();
}

SplashScreenController* GetSplashScreenController()
{
    return gController.get();
}

void ActivityIndicator::show(UIView* parent)
{
    m_Parent = parent;
    if (parent != nullptr)
        parent->addSubview(this);
    // Set even for a null parent, in which case the layout below does nothing.
    m_Animating = true;
    layoutSubviews();
}

void ActivityIndicator::layoutSubviews()
{
    if (m_Parent == nullptr)
        return;
    const CGRect parent = m_Parent->bounds();
    CGRect frame = this->frame();
    // Centres the indicator and keeps its size: 20 wide in a parent 320 wide gives x = 160 - 10 =
    // 150.
    frame.origin.x = parent.size.width / 2 - frame.size.width / 2;
    frame.origin.y = parent.size.height / 2 - frame.size.height / 2;
    setFrame(frame);
}

void ShowActivityIndicator(UIView* parent, int style)
{
    // A negative style means no indicator. One already showing stays as it is, even if another
    // parent or style is asked for.
    if (style < 0 || gIndicator != nullptr)
        return;
    gIndicator = std::make_unique<ActivityIndicator>(style);
    gIndicator->setContentScaleFactor(UIScreen::mainScreen().scale());
    gIndicator->show(parent);
}

void HideActivityIndicator()
{
    if (gIndicator == nullptr)
        return;
    gIndicator->stopAnimating();
    gIndicator->removeFromSuperview();
    gIndicator.reset();
}

ActivityIndicator* GetActivityIndicator()
{
    return gIndicator.get();
}
