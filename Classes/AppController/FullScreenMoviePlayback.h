#pragma once

#include <memory>
#include <string>

#include "Classes/AppController/DazazViewControllers.h"
#include "Classes/AppController/VideoPlayer.h"
#include "platform/ios/AVPlayerViewController.h"
#include "platform/ios/UIColor.h"
#include "platform/ios/UIView.h"
#include "platform/media/MoviePlayerController.h"

// Full-screen movies over the game view. The engine pauses while a movie
// runs; the movie ends at its end, on an error, or on the first touch when
// the caller asked for that, and the engine then resumes. One movie at a
// time: a new one finishes the one before. Main thread.

// The movie's location: a text with "://" is a URL as written, one that
// begins with "/" a file path, anything else a file in the bundle's
// "Data/Raw" folder (as a file URL).
std::string ResolveMovieURL(const std::string& text);

// Whether the movie's aspect matches the screen's to within one pixel of
// the movie's size.
bool CheckScalingModeAspectFill(double videoWidth, double videoHeight, double screenWidth, double screenHeight);

// The movie-player playback: its view lies over the root view (the key
// window here) with the movie player's settings.
class MPVideoPlayback
{
public:
    // Engine modes: control 0 full, 1 minimal, 2 cancel on input, 3 hidden;
    // scaling 0 none, 1 aspect fit, 2 aspect fill, 3 fill.
    static int ControlStyleForMode(int controlMode);
    static bool CancelsOnTouch(int controlMode) { return controlMode == 2; }

    // Pauses the engine and schedules the start on the main run loop.
    MPVideoPlayback(const std::string& url, const float bgColor[4], int controlStyle, int scalingMode,
                    bool cancelOnTouch);
    ~MPVideoPlayback();
    MPVideoPlayback(const MPVideoPlayback&) = delete;
    MPVideoPlayback& operator=(const MPVideoPlayback&) = delete;

    // Removes the movie and resumes the engine when it is paused; safe to
    // call more than once.
    void finish();

    media::MoviePlayerController* moviePlayer() { return m_Player.get(); }
    UIView& movieView();
    void viewDidLayoutSubviews();

private:
    class MovieView;
    void actuallyStartTheMovie(const std::string& url);
    void observe(media::MoviePlayerController::Notification notification);

    std::unique_ptr<media::MoviePlayerController> m_Player;
    std::unique_ptr<MovieView> m_View;
    float m_BgColor[4];
    int m_ControlMode;
    int m_ScalingMode;
    bool m_CancelOnTouch;
    bool m_Finished = false;
    // The root view's layout, followed from creation to finish.
    ViewControllerListener m_Layout;
    // The audio route changes while the movie player exists (0: none).
    int m_RouteObserver = 0;
    std::shared_ptr<bool> m_Alive;
};

// The player-view-controller playback: the platform's movie controller fed
// by a video player, presented over the top-most controller once the movie
// can play. Used whenever the AVKit framework has its controller class.
class AVKitVideoPlayback final : public VideoPlayerDelegate, public UIViewControllerTransitioningDelegate
{
public:
    // Loads the framework once and looks its controller class up; with it,
    // installs the controller's orientation and status-bar answers.
    static bool IsSupported();
    // Engine control mode 0 and 1 show the controls; scaling mode to the
    // controller's video gravity.
    static bool ShowsControlsForMode(int controlMode) { return controlMode == 0 || controlMode == 1; }
    static const char* VideoGravityForMode(int scalingMode);

    // Pauses the engine and schedules the start on the main run loop.
    AVKitVideoPlayback(const std::string& url, const float bgColor[4], bool showControls, const char* videoGravity,
                       bool cancelOnTouch);
    ~AVKitVideoPlayback();
    AVKitVideoPlayback(const AVKitVideoPlayback&) = delete;
    AVKitVideoPlayback& operator=(const AVKitVideoPlayback&) = delete;

    // Dismisses the controller, unloads the player and resumes the engine
    // when it is paused; safe to call more than once.
    void finish();

    AVPlayerViewController* videoViewController() { return m_Controller.get(); }
    // The colour behind the movie, once the controller exists.
    UIColor backgroundColor() const;
    VideoPlayer* videoPlayer() { return m_Player.get(); }

    void onPlayerReady() override;
    void onPlayerDidFinishPlayingVideo() override { finish(); }
    void onPlayerError(const std::string&) override { finish(); }
    void onPlayerTryResume();
    // The cancel recogniser's action: the first touch-down ends the movie.
    void handleTap();
    void* animationControllerForDismissedController(UIViewController* dismissed) override;

private:
    class PlayerView;
    void actuallyStartTheMovie(const std::string& url);

    std::unique_ptr<AVPlayerViewController> m_Controller;
    std::unique_ptr<VideoPlayer> m_Player;
    float m_BgColor[4];
    std::string m_VideoGravity;
    bool m_ShowControls;
    bool m_CancelOnTouch;
    bool m_Finished = false;
    std::shared_ptr<bool> m_Alive;
};

// The shell's entry points for the engine's full-screen movie call.
void FullScreenMoviePlay(const std::string& pathOrURL, const float bgColor[4], int controlMode, int scalingMode);
bool FullScreenMovieIsPlaying();
// Plays on the shown movie when it stopped playing.
void FullScreenMovieTryResume();
// The current playbacks, or null.
MPVideoPlayback* GetCurrentMoviePlayback();
AVKitVideoPlayback* GetCurrentAVKitPlayback();
// Makes these entry points the engine's full-screen movie player.
void InstallFullScreenMoviePlayback();
