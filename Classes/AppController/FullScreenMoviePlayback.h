#pragma once

#include <memory>
#include <string>

#include "Classes/AppController/DazazViewControllers.h"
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
    bool cancelOnTouch() const { return m_CancelOnTouch; }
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

// The shell's entry points for the engine's full-screen movie call.
void FullScreenMoviePlay(const std::string& pathOrURL, const float bgColor[4], int controlMode, int scalingMode);
bool FullScreenMovieIsPlaying();
// Plays on the shown movie when it stopped playing.
void FullScreenMovieTryResume();
// The current playback, or null.
MPVideoPlayback* GetCurrentMoviePlayback();
// Makes these entry points the engine's full-screen movie player.
void InstallFullScreenMoviePlayback();
