/*
 * Plays one full-screen movie at a time over the paused engine and resumes the engine when the
 * movie ends. FullScreenMoviePlay picks the AVKit playback when its controller class can be found,
 * else the movie-player one. Both follow the same course: the constructor pauses the engine and
 * queues the real start on the main run loop, and every ending goes through finish, which takes
 * effect once, releases the player, clears the current-playback pointer, queues the object's own
 * deletion and resumes the engine. Playbacks must therefore be made with new, and a caller must
 * not keep a pointer to one past its finish.
 */
#include "Classes/AppController/FullScreenMoviePlayback.h"

#include <cmath>

#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DazazView.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/FullScreenMovie.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/ObjCRuntime.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIColor.h"
#include "platform/ios/UIWindow.h"
#include "platform/media/AssetReader.h"

namespace
{
// The current playback; a finished one is deleted from the main run loop,
// as finish may run inside its own notification or touch handlers.
MPVideoPlayback* gCurrentPlayback = nullptr;
// IsSupported keeps its answer for the life of the process, so FullScreenMoviePlay fills just one
// of these two pointers.
AVKitVideoPlayback* gCurrentAVKitPlayback = nullptr;

UIView* RootView()
{
    return UIApplication::sharedApplication().keyWindow();
}

// The origin is zero because the result is used as the frame of a subview of the root. Without a
// key window the rectangle is empty, which CheckScalingModeAspectFill answers with false.
CGRect RootBounds()
{
    UIView* root = RootView();
    return root != nullptr ? CGRect{{0, 0}, root->frame().size} : CGRect();
}
} // namespace

// The movie's view; with cancel-on-touch the first touch-down ends the
// movie, as a tap recogniser that fires at once would.
class MPVideoPlayback::MovieView : public UIView
{
public:
    explicit MovieView(MPVideoPlayback& owner) : m_Owner(owner) {}
    void touchesBegan(const UITouchSet&, const UITouchSet&) override
    {
        if (m_Owner.m_CancelOnTouch)
            m_Owner.finish();
    }

private:
    // The playback owns this view through m_View, so the reference outlives it.
    MPVideoPlayback& m_Owner;
};

std::string ResolveMovieURL(const std::string& text)
{
    if (text.find("://") != std::string::npos || (!text.empty() && text[0] == '/'))
        return text;
    return std::string("file://") + BundlePath() + "/Data/Raw/" + text;
}

// Tells whether the video's shape is so close to the screen's that filling the screen crops next
// to nothing. A 1280x720 video on a 667x375 screen has an aspect ratio quotient of about 0.9995;
// the products 1279.36 and 719.64 round up to 1280 and 720, so the answer is true. A 1024x768
// video on 1920x1080 gives 768 for the width and is refused.
bool CheckScalingModeAspectFill(double videoWidth, double videoHeight, double screenWidth, double screenHeight)
{
    if (videoHeight <= 0 || screenHeight <= 0 || screenWidth <= 0)
        return false;
    const double videoAspect = videoWidth / videoHeight;
    const double screenAspect = screenWidth / screenHeight;
    // The cast to float drops the tiny excess a double product may carry; without it, ceil could
    // turn an exact match such as 1280 into 1281.
    return videoWidth == std::ceil(float(videoWidth * videoAspect / screenAspect)) &&
           videoHeight == std::ceil(float(videoHeight * videoAspect / screenAspect));
}

int MPVideoPlayback::ControlStyleForMode(int controlMode)
{
    switch (controlMode)
    {
    case 0:
        return media::MoviePlayerController::kControlStyleFullscreen;
    case 1:
        return media::MoviePlayerController::kControlStyleEmbedded;
    default:
        return media::MoviePlayerController::kControlStyleNone;
    }
}

// Leaves the engine paused at once, though the movie itself opens later from the run loop.
// controlStyle is already a player style, as ControlStyleForMode returns it, and is kept in
// m_ControlMode.
MPVideoPlayback::MPVideoPlayback(const std::string& url, const float bgColor[4], int controlStyle, int scalingMode,
                                 bool cancelOnTouch)
    : m_View(new MovieView(*this)), m_ControlMode(controlStyle), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Alive(std::make_shared<bool>(true))
{
    for (int i = 0; i < 4; ++i)
        m_BgColor[i] = bgColor[i];
    ChangePlayerPause(kPlayerPaused, true);
    // The listener captures this, so finish has to unregister it before the object is deleted.
    m_Layout.viewDidLayoutSubviews = [this](const NSNotification&) { viewDidLayoutSubviews(); };
    RegisterViewControllerListener(m_Layout);
    // The queued block holds a weak reference only: if the playback is deleted before the block
    // runs, the token has expired and this is not touched.
    std::weak_ptr<bool> alive = m_Alive;
    NSRunLoop::mainRunLoop().post(
        [this, alive, url]
        {
            if (!alive.expired())
                actuallyStartTheMovie(url);
        });
}

// After a normal ending finish has already run and returns at once here. The token is dropped
// first, so a start still queued finds it expired.
MPVideoPlayback::~MPVideoPlayback()
{
    m_Alive.reset();
    finish();
}

UIView& MPVideoPlayback::movieView()
{
    return *m_View;
}

void MPVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    // finish may have come between the constructor and this queued call, for instance when a
    // second movie was requested straight after the first.
    if (m_Finished)
        return;
    std::string error;
    m_Player = media::MoviePlayerController::Create(url, error);
    if (m_Player == nullptr)
    {
        // Nothing would ever finish a movie that did not open: end it as a
        // failed movie ends, so the engine resumes and the caller goes on.
        ErrorString(FormatString("The movie \"%s\" cannot be played: %s", url.c_str(), error.c_str()).c_str());
        finish();
        return;
    }
    m_Player->setBackgroundColor(m_BgColor);
    m_Player->prepareToPlay();
    m_Player->setControlStyle(m_ControlMode);
    m_Player->setScalingMode(m_ScalingMode);
    m_Player->addObserver([this](media::MoviePlayerController::Notification n) { observe(n); });
    // A changed audio route (headphones out) stops the system's playback;
    // the movie plays on.
    m_RouteObserver = media::AudioSession::AddRouteChangeObserver(
        [this]
        {
            if (m_Player != nullptr)
                m_Player->play();
        });
    m_View->setFrame(RootBounds());
    if (UIView* root = RootView())
        root->addSubview(m_View.get());
    m_Player->play();
}

// Turns the player's notifications into an ending or a scaling change. A movie whose source type
// or media types come back as 0 is ended like one that played through, so the engine does not stay
// paused behind it.
void MPVideoPlayback::observe(media::MoviePlayerController::Notification notification)
{
    if (m_Player == nullptr)
        return;
    switch (notification)
    {
    case media::MoviePlayerController::kPlaybackDidFinish:
    case media::MoviePlayerController::kDidExitFullscreen:
        finish();
        break;
    case media::MoviePlayerController::kSourceTypeAvailable:
        if (m_Player->sourceType() == 0)
            finish();
        break;
    case media::MoviePlayerController::kMediaTypesAvailable:
        if (m_Player->movieMediaTypes() == 0)
            finish();
        break;
    case media::MoviePlayerController::kNaturalSizeAvailable:
    {
        const CGRect bounds = RootBounds();
        // Only aspect-fit is changed, and only when the shapes nearly match; this avoids hairline
        // bars at the edges. The size is not known before this notification, so the choice cannot
        // be made at the start.
        if (m_Player->scalingMode() == media::MoviePlayerController::kScalingAspectFit &&
            CheckScalingModeAspectFill(m_Player->naturalWidth(), m_Player->naturalHeight(), bounds.size.width,
                                       bounds.size.height))
            m_Player->setScalingMode(media::MoviePlayerController::kScalingAspectFill);
        break;
    }
    }
}

void MPVideoPlayback::viewDidLayoutSubviews()
{
    m_View->setFrame(RootBounds());
}

// The one way out for every ending: a touch, a notification, a failed opening, a newer movie or
// the destructor. It is safe to call before the movie has started, when m_Player is still null.
void MPVideoPlayback::finish()
{
    // Once: a later call (another notification, the deferred deletion) must
    // not resume an engine that a newer movie paused.
    if (m_Finished)
        return;
    // Set before the player is torn down, so that anything which calls back in during the steps
    // below returns at once.
    m_Finished = true;
    if (m_Player != nullptr)
    {
        // Observers go first, so that the pause and stop below do not come back as further
        // notifications.
        m_Player->removeAllObservers();
        media::AudioSession::RemoveRouteChangeObserver(m_RouteObserver);
        m_RouteObserver = 0;
        m_View->removeFromSuperview();
        m_Player->pause();
        m_Player->stop();
        m_Player.reset();
    }
    m_View->removeFromSuperview();
    UnregisterViewControllerListener(m_Layout);
    // Only the current playback clears the pointer and queues its own deletion. The pointer is
    // cleared now, not at deletion, so FullScreenMovieIsPlaying turns false immediately and a new
    // movie can take the slot.
    if (gCurrentPlayback == this)
    {
        gCurrentPlayback = nullptr;
        NSRunLoop::mainRunLoop().post([this] { delete this; });
    }
    if (GetPlayerState() != kPlayerRunning)
        ChangePlayerPause(kPlayerRunning, true);
}

// ---- The player-view-controller playback ----

namespace
{
// The controller class found in the framework, once looked for.
ObjCClass* gPlayerViewControllerClass = nullptr;

// Installed as a method of the system's controller class, so that the movie allows the same
// orientations as the app's root controller; with no root, all are allowed.
unsigned PlayerControllerSupportedOrientations(const AVPlayerViewController*)
{
    DazazAppController* app = GetAppController();
    UIViewController* root = app != nullptr ? app->rootViewController() : nullptr;
    return root != nullptr ? root->supportedInterfaceOrientations() : unsigned(UIInterfaceOrientationMaskAll);
}

// While a movie's controller exists, the status bar is shown exactly when the playback controls
// are. Otherwise the root controller decides, and without one the shell's own setting.
bool PlayerControllerPrefersStatusBarHidden(const AVPlayerViewController*)
{
    if (gCurrentAVKitPlayback != nullptr && gCurrentAVKitPlayback->videoViewController() != nullptr)
        return !gCurrentAVKitPlayback->videoViewController()->showsPlaybackControls();
    DazazAppController* app = GetAppController();
    UIViewController* root = app != nullptr ? app->rootViewController() : nullptr;
    return root != nullptr ? root->prefersStatusBarHidden() : DazazViewControllerBase::StatusBarHidden();
}

UIViewController* TopMostController()
{
    DazazAppController* app = GetAppController();
    return app != nullptr ? app->topMostController() : nullptr;
}
} // namespace

// The controller's view: the colour behind the movie, and with
// cancel-on-touch the first touch-down ends the movie, as the cancel
// recogniser on it would.
class AVKitVideoPlayback::PlayerView : public UIView
{
public:
    PlayerView(AVKitVideoPlayback& owner, const CGRect& frame, const UIColor& background)
        : UIView(frame), m_Owner(owner), m_Background(background)
    {
    }
    void touchesBegan(const UITouchSet&, const UITouchSet&) override { m_Owner.handleTap(); }
    const UIColor& backgroundColor() const { return m_Background; }

private:
    AVKitVideoPlayback& m_Owner;
    UIColor m_Background;
};

// The cast holds because actuallyStartTheMovie gives the controller a PlayerView right after
// making it.
UIColor AVKitVideoPlayback::backgroundColor() const
{
    return m_Controller != nullptr ? static_cast<PlayerView*>(m_Controller->view())->backgroundColor() : UIColor();
}

bool AVKitVideoPlayback::IsSupported()
{
    // A static initialiser, so the class lookup and the two method replacements happen once; the
    // replacements affect the class as a whole, not a single controller.
    static const bool initialized = []
    {
        gPlayerViewControllerClass =
            ObjCBundleClassNamed(AVPlayerViewController::kFrameworkPath, AVPlayerViewController::kClassName);
        if (gPlayerViewControllerClass != nullptr)
        {
            ObjCSetKnownInstanceMethod(gPlayerViewControllerClass,
                                       AVPlayerViewController::kSupportedOrientationsSelector,
                                       ObjCImp(&PlayerControllerSupportedOrientations));
            ObjCSetKnownInstanceMethod(gPlayerViewControllerClass,
                                       AVPlayerViewController::kPrefersStatusBarHiddenSelector,
                                       ObjCImp(&PlayerControllerPrefersStatusBarHidden));
        }
        return true;
    }();
    (void)initialized;
    return gPlayerViewControllerClass != nullptr;
}

// Modes 1 and 3 keep the whole picture, with the aspect preserved or stretched; every other value,
// 0 and 2 included, fills the screen and crops.
const char* AVKitVideoPlayback::VideoGravityForMode(int scalingMode)
{
    switch (scalingMode)
    {
    case 1:
        return AVLayerVideoGravityResizeAspect;
    case 3:
        return AVLayerVideoGravityResize;
    default:
        return AVLayerVideoGravityResizeAspectFill;
    }
}

// Pauses the engine now and starts later under the same weak-token guard as the movie player's
// constructor.
AVKitVideoPlayback::AVKitVideoPlayback(const std::string& url, const float bgColor[4], bool showControls,
                                       const char* videoGravity, bool cancelOnTouch)
    : m_VideoGravity(videoGravity), m_ShowControls(showControls), m_CancelOnTouch(cancelOnTouch),
      m_Alive(std::make_shared<bool>(true))
{
    ChangePlayerPause(kPlayerPaused, true);
    for (int i = 0; i < 4; ++i)
        m_BgColor[i] = bgColor[i];
    std::weak_ptr<bool> alive = m_Alive;
    NSRunLoop::mainRunLoop().post(
        [this, alive, url]
        {
            if (!alive.expired())
                actuallyStartTheMovie(url);
        });
}

AVKitVideoPlayback::~AVKitVideoPlayback()
{
    m_Alive.reset();
    finish();
}

// Prepares the controller and begins loading, but shows nothing yet: onPlayerReady presents the
// controller once the video can play.
void AVKitVideoPlayback::actuallyStartTheMovie(const std::string& url)
{
    if (m_Finished)
        return;
    m_Controller = std::make_unique<AVPlayerViewController>();
    m_Controller->setShowsPlaybackControls(m_ShowControls);
    m_Controller->setView(new PlayerView(*this, m_Controller->view()->frame(),
                                         UIColor{m_BgColor[0], m_BgColor[1], m_BgColor[2], m_BgColor[3]}));
    m_Controller->setVideoGravity(m_VideoGravity);
    // This delegate is how a dismissal by the user is noticed, through
    // animationControllerForDismissedController.
    m_Controller->setTransitioningDelegate(this);
    m_Controller->setAllowsPictureInPicturePlayback(false);
    // Made after the controller is fully set up, since onPlayerReady needs both and returns if
    // either is null.
    m_Player = std::make_unique<VideoPlayer>(this);
    m_Player->loadVideo(url);
}

// Attaches the loaded player, settles the gravity now that the video's size is known, starts
// playback and presents the controller.
void AVKitVideoPlayback::onPlayerReady()
{
    if (m_Finished || m_Controller == nullptr || m_Player == nullptr)
        return;
    m_Controller->setPlayer(m_Player->playerShared());
    const CGRect bounds = RootBounds();
    if (CheckScalingModeAspectFill(m_Player->videoWidth(), m_Player->videoHeight(), bounds.size.width,
                                   bounds.size.height) &&
        m_VideoGravity == AVLayerVideoGravityResizeAspect)
    {
        m_VideoGravity = AVLayerVideoGravityResizeAspectFill;
        m_Controller->setVideoGravity(m_VideoGravity);
    }
    m_Player->playVideoPlayer();
    UIViewController* top = TopMostController();
    // The video may report ready more than once; presenting a controller that is already on top or
    // on its way there is avoided.
    if (top != nullptr && top != m_Controller.get() && !m_Controller->isBeingPresented())
        top->presentViewController(m_Controller.get());
}

void AVKitVideoPlayback::onPlayerTryResume()
{
    if (m_Player != nullptr && !m_Player->isPlaying())
        m_Player->resume();
}

void AVKitVideoPlayback::handleTap()
{
    if (m_CancelOnTouch)
        finish();
}

// The system asks for an animation when a controller is being dismissed; the question is used as
// the signal that the movie is over. Returning null leaves the standard animation in place.
void* AVKitVideoPlayback::animationControllerForDismissedController(UIViewController* dismissed)
{
    if (dismissed == m_Controller.get())
        finish();
    return nullptr;
}

void AVKitVideoPlayback::finish()
{
    // Once, as for the movie player: a later call must not resume an engine
    // that a newer movie paused.
    if (m_Finished)
        return;
    m_Finished = true;
    // Dismisses only a controller that is on top and not already leaving. A movie ended before it
    // was ready was never presented, and one closed by the user is being dismissed already.
    if (m_Controller != nullptr && TopMostController() == m_Controller.get() && !m_Controller->isBeingDismissed())
    {
        // Told to us again as a dismissal, which finds us finished.
        m_Controller->dismissViewController();
    }
    if (m_Player != nullptr)
        m_Player->unloadPlayer();
    // The controller lives on until the run loop deletes it, so it must stop referring to this
    // playback first.
    if (m_Controller != nullptr)
        m_Controller->setTransitioningDelegate(nullptr);
    // Dropped from the main run loop: finish may run inside the player's
    // error report or a touch of the controller's view.
    if (m_Player != nullptr || m_Controller != nullptr)
    {
        // Ownership moves to the queued block. Both members are null from here on, so a late
        // onPlayerReady or onPlayerTryResume does nothing.
        VideoPlayer* player = m_Player.release();
        AVPlayerViewController* controller = m_Controller.release();
        NSRunLoop::mainRunLoop().post(
            [player, controller]
            {
                delete player;
                delete controller;
            });
    }
    if (gCurrentAVKitPlayback == this)
    {
        gCurrentAVKitPlayback = nullptr;
        // Queued after the block above, because the controller's view holds a reference to this
        // playback.
        NSRunLoop::mainRunLoop().post([this] { delete this; });
    }
    if (GetPlayerState() != kPlayerRunning)
        ChangePlayerPause(kPlayerRunning, true);
}

// ---- The shell's entry points ----

void FullScreenMoviePlay(const std::string& pathOrURL, const float bgColor[4], int controlMode, int scalingMode)
{
    const std::string url = ResolveMovieURL(pathOrURL);
    if (AVKitVideoPlayback::IsSupported())
    {
        // The old movie is finished before the new one is made. Finishing resumes the engine and
        // the new constructor pauses it again; in the opposite order the engine would run behind
        // the new movie.
        if (gCurrentAVKitPlayback != nullptr)
            gCurrentAVKitPlayback->finish();
        gCurrentAVKitPlayback = new AVKitVideoPlayback(
            url, bgColor, AVKitVideoPlayback::ShowsControlsForMode(controlMode),
            AVKitVideoPlayback::VideoGravityForMode(scalingMode), MPVideoPlayback::CancelsOnTouch(controlMode));
        return;
    }
    if (gCurrentPlayback != nullptr)
        gCurrentPlayback->finish();
    gCurrentPlayback = new MPVideoPlayback(url, bgColor, MPVideoPlayback::ControlStyleForMode(controlMode), scalingMode,
                                           MPVideoPlayback::CancelsOnTouch(controlMode));
}

// True from the moment FullScreenMoviePlay returns, even though the movie has not opened yet,
// until finish clears the pointer.
bool FullScreenMovieIsPlaying()
{
    return gCurrentPlayback != nullptr || gCurrentAVKitPlayback != nullptr;
}

void FullScreenMovieTryResume()
{
    // Only the framework's playback resumes itself; a movie player's movie
    // that stopped while the application was away waits for its controls.
    if (gCurrentAVKitPlayback != nullptr)
        gCurrentAVKitPlayback->onPlayerTryResume();
}

// The result may be null and is valid only until that playback's deletion runs on the main run
// loop.
MPVideoPlayback* GetCurrentMoviePlayback()
{
    return gCurrentPlayback;
}

AVKitVideoPlayback* GetCurrentAVKitPlayback()
{
    return gCurrentAVKitPlayback;
}

namespace
{
class ShellMoviePlayer : public FullScreenMoviePlayer
{
public:
    bool IsPlaying() const override { return FullScreenMovieIsPlaying(); }
    void Play(const std::string& path, const float color[4], int controlMode, int scalingMode) override
    {
        FullScreenMoviePlay(path, color, controlMode, scalingMode);
    }
};
} // namespace

void InstallFullScreenMoviePlayback()
{
    // Static because the engine keeps the address; repeated calls install the same object.
    static ShellMoviePlayer player;
    SetFullScreenMoviePlayer(&player);
}
