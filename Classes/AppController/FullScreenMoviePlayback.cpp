#include "Classes/AppController/FullScreenMoviePlayback.h"

#include <cmath>

#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/FullScreenMovie.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIWindow.h"
#include "platform/media/AssetReader.h"

namespace
{
// The current playback; a finished one is deleted from the main run loop,
// as finish may run inside its own notification or touch handlers.
MPVideoPlayback* gCurrentPlayback = nullptr;

UIView* RootView()
{
    return UIApplication::sharedApplication().keyWindow();
}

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
    MPVideoPlayback& m_Owner;
};

std::string ResolveMovieURL(const std::string& text)
{
    if (text.find("://") != std::string::npos || (!text.empty() && text[0] == '/'))
        return text;
    return std::string("file://") + BundlePath() + "/Data/Raw/" + text;
}

bool CheckScalingModeAspectFill(double videoWidth, double videoHeight, double screenWidth, double screenHeight)
{
    if (videoHeight <= 0 || screenHeight <= 0 || screenWidth <= 0)
        return false;
    const double videoAspect = videoWidth / videoHeight;
    const double screenAspect = screenWidth / screenHeight;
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

MPVideoPlayback::MPVideoPlayback(const std::string& url, const float bgColor[4], int controlStyle, int scalingMode,
                                 bool cancelOnTouch)
    : m_View(new MovieView(*this)), m_ControlMode(controlStyle), m_ScalingMode(scalingMode),
      m_CancelOnTouch(cancelOnTouch), m_Alive(std::make_shared<bool>(true))
{
    for (int i = 0; i < 4; ++i)
        m_BgColor[i] = bgColor[i];
    ChangePlayerPause(kPlayerPaused, true);
    m_Layout.viewDidLayoutSubviews = [this](const NSNotification&) { viewDidLayoutSubviews(); };
    RegisterViewControllerListener(m_Layout);
    std::weak_ptr<bool> alive = m_Alive;
    NSRunLoop::mainRunLoop().post(
        [this, alive, url]
        {
            if (!alive.expired())
                actuallyStartTheMovie(url);
        });
}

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
    if (m_Finished)
        return;
    m_Player = media::MoviePlayerController::Create(url);
    if (m_Player == nullptr)
        return; // the engine stays paused until a later finish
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

void MPVideoPlayback::finish()
{
    // Once: a later call (another notification, the deferred deletion) must
    // not resume an engine that a newer movie paused.
    if (m_Finished)
        return;
    m_Finished = true;
    if (m_Player != nullptr)
    {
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
    if (gCurrentPlayback == this)
    {
        gCurrentPlayback = nullptr;
        NSRunLoop::mainRunLoop().post([this] { delete this; });
    }
    if (GetPlayerState() != kPlayerRunning)
        ChangePlayerPause(kPlayerRunning, true);
}

void FullScreenMoviePlay(const std::string& pathOrURL, const float bgColor[4], int controlMode, int scalingMode)
{
    const std::string url = ResolveMovieURL(pathOrURL);
    if (gCurrentPlayback != nullptr)
        gCurrentPlayback->finish();
    gCurrentPlayback = new MPVideoPlayback(url, bgColor, MPVideoPlayback::ControlStyleForMode(controlMode), scalingMode,
                                           MPVideoPlayback::CancelsOnTouch(controlMode));
}

bool FullScreenMovieIsPlaying()
{
    return gCurrentPlayback != nullptr;
}

void FullScreenMovieTryResume()
{
    // The movie player is this host's only playback: a movie the system
    // paused while the application was away plays on from where it stopped.
    if (gCurrentPlayback == nullptr)
        return;
    media::MoviePlayerController* player = gCurrentPlayback->moviePlayer();
    if (player != nullptr && !player->isPlaying())
        player->play();
}

MPVideoPlayback* GetCurrentMoviePlayback()
{
    return gCurrentPlayback;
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
    static ShellMoviePlayer player;
    SetFullScreenMoviePlayer(&player);
}
