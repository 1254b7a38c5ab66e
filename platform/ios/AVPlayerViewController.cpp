/*
 * Gives the movie controller a runtime class of its own, whose two methods answer the orientation
 * and status bar questions until others are installed. InstallFramework registers that class, the
 * constructor attaches it to each new controller, and the two overrides send their question to
 * whatever class the controller carries.
 */
#include "platform/ios/AVPlayerViewController.h"

#include "platform/ios/ObjCRuntime.h"

const char* const AVLayerVideoGravityResize = "AVLayerVideoGravityResize";
const char* const AVLayerVideoGravityResizeAspect = "AVLayerVideoGravityResizeAspect";
const char* const AVLayerVideoGravityResizeAspectFill = "AVLayerVideoGravityResizeAspectFill";

const char* const AVPlayerViewController::kSupportedOrientationsSelector = "supportedInterfaceOrientations";
const char* const AVPlayerViewController::kPrefersStatusBarHiddenSelector = "prefersStatusBarHidden";

namespace
{
unsigned PlatformSupportedOrientations(const AVPlayerViewController*)
{
    return UIInterfaceOrientationMaskAll;
}

bool PlatformPrefersStatusBarHidden(const AVPlayerViewController*)
{
    return false;
}

ObjCClass* gFrameworkClass = nullptr;
} // namespace

void AVPlayerViewController::InstallFramework()
{
    // A repeated call keeps the class already registered, along with any methods installed on it
    // since.
    if (gFrameworkClass != nullptr)
        return;
    gFrameworkClass = ObjCRegisterClass(kClassName, UIViewController::RuntimeClass(), kFrameworkPath);
    gFrameworkClass->addInstanceMethod(kSupportedOrientationsSelector, ObjCImp(&PlatformSupportedOrientations),
                                       "Q16@0:8");
    gFrameworkClass->addInstanceMethod(kPrefersStatusBarHiddenSelector, ObjCImp(&PlatformPrefersStatusBarHidden),
                                       "B16@0:8");
}

AVPlayerViewController::AVPlayerViewController()
{
    // Before InstallFramework has run, the controller keeps the runtime class its base gave it.
    if (gFrameworkClass != nullptr)
        setRuntimeClass(gFrameworkClass);
}

unsigned AVPlayerViewController::supportedInterfaceOrientations() const
{
    // The method is looked up on the class, so one installed later also answers for controllers
    // that already exist. Its signature must match SupportedOrientationsImp.
    return ObjCSend<unsigned>(runtimeClass(), kSupportedOrientationsSelector, this);
}

bool AVPlayerViewController::prefersStatusBarHidden() const
{
    return ObjCSend<bool>(runtimeClass(), kPrefersStatusBarHiddenSelector, this);
}
