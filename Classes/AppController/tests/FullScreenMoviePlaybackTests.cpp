/*
 * Plays small generated clips through the movie playback and checks how a movie starts, how it
 * ends and how it pauses the engine. A play call only schedules the start, so the tests run the
 * main run loop's due items before they look at the current playback. Pauses and resumes arrive
 * through a global callback that appends to one shared list, and comparing the whole list shows a
 * missing or doubled change as well as a wrong one. The fixture finishes whatever movie a test
 * left and drains the run loop again before it takes the managers away.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/AppController/FullScreenMoviePlayback.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/FullScreenMovie.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIWindow.h"
#include "platform/media/AssetReader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaClipWriter.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

namespace full_screen_movie_playback_tests
{
// One entry for each pause change, true for paused and false for resumed. It is global because the
// registered callback is a plain function with no fixture to write to.
std::vector<bool> gPauseChanges;
void RecordPause(bool paused)
{
    gPauseChanges.push_back(paused);
}

class FullScreenMoviePlaybackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The object world comes first, since the build settings below are created in it as an
        // engine object. TearDown ends it last for the same reason.
        StartObjectWorld([](TypeRegistry&) {});
        m_Settings = CreateObject<BuildSettings>();
        SetManagerPtrInContext(kBuildSettings, m_Settings);
        m_Window.makeKeyAndVisible();
        // The tests run due items by hand from this thread, so the main run loop is bound to it
        // before anything is scheduled.
        NSRunLoop::mainRunLoop().bindToCurrentThread();
        gPauseChanges.clear();
        GetGlobalCallbacks().pauseChanged.Register(&RecordPause);
        // A failed write is fatal here, so the test body does not run and a missing clip is not
        // mistaken for a playback error.
        for (const char* name : {"a.mp4", "b.mp4", "intro.mp4"})
            ASSERT_TRUE(media_test::WriteClipFile(Clip(name), media_test::RedGreenBlueClip()));
    }
    void TearDown() override
    {
        // A test that stopped half way may leave a movie playing. It is finished and the run loop
        // drained while the callback and the settings still exist, so that nothing scheduled runs
        // on into the next test.
        if (MPVideoPlayback* playback = GetCurrentMoviePlayback())
            playback->finish();
        NSRunLoop::mainRunLoop().runDueItems();
        GetGlobalCallbacks().pauseChanged.Unregister(&RecordPause);
        // The player state outlives the fixture, so a test that ended while paused would otherwise
        // start the next one paused.
        SetPlayerStateValue(kPlayerRunning);
        // The context lets go of the pointer before the object is deleted, so that a lookup cannot
        // return a deleted manager.
        SetManagerPtrInContext(kBuildSettings, nullptr);
        Object::Delete(m_Settings);
        StopObjectWorld();
    }
    // Plays and runs the scheduled start.
    MPVideoPlayback* Play(const std::string& movie, int controlMode, int scalingMode = 1)
    {
        const float black[4] = {0, 0, 0, 1};
        FullScreenMoviePlay(movie, black, controlMode, scalingMode);
        NSRunLoop::mainRunLoop().runDueItems();
        // Null here means that the movie already ended while it was starting, as one that cannot
        // be opened does.
        return GetCurrentMoviePlayback();
    }
    // The touch sets are empty, so whether the movie ends depends on the control mode and not on
    // where the touch was.
    static void Touch(MPVideoPlayback& playback) { playback.movieView().touchesBegan(UITouchSet(), UITouchSet()); }
    // A file of the test's folder, by its absolute path (the fixture wrote
    // clips "a.mp4", "b.mp4" and "intro.mp4").
    std::string Clip(const std::string& name) const { return m_Movies.path() + "/" + name; }

    TempFolder m_Movies;
    UIWindow m_Window{CGRect{{0, 0}, {1136, 640}}};
    BuildSettings* m_Settings = nullptr;
};

TEST_F(FullScreenMoviePlaybackTest, NamesResolveToRawDataPathsAndURLs)
{
    const std::string raw = std::string("file://") + BundlePath() + "/Data/Raw/";
    const struct
    {
        const char* text;
        std::string url;
    } cases[] = {
        {"intro.mp4", raw + "intro.mp4"},
        {"movies/intro.mp4", raw + "movies/intro.mp4"},
        {"/var/movies/intro.mp4", "/var/movies/intro.mp4"},
        {"https://example.invalid/intro.mp4", "https://example.invalid/intro.mp4"},
        {"file:///tmp/a.mp4", "file:///tmp/a.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.url, ResolveMovieURL(c.text)) << c.text;
    // A path and a file URL are played as they are.
    for (const std::string& text : {Clip("a.mp4"), "file://" + Clip("b.mp4")})
    {
        // The second pass starts its movie while the first is still playing, and the current
        // playback must then be the newer one.
        MPVideoPlayback* playback = Play(text, 0);
        ASSERT_NE(nullptr, playback);
        ASSERT_NE(nullptr, playback->moviePlayer());
        EXPECT_EQ(text, playback->moviePlayer()->contentURL());
    }
}

// A movie that cannot be opened ends at once as a failed movie ends: one
// line names it and why, the engine is paused and resumed once, and no
// playback stays behind.
TEST_F(FullScreenMoviePlaybackTest, AMovieThatCannotBeOpenedEndsAtOnceWithALine)
{
    const std::string wav = Clip("bell.wav");
    // The explicit length of 16 keeps the zero bytes, at which the literal would otherwise end.
    // The file begins like a sound file and holds nothing to play.
    WriteTestFile(wav, std::string("RIFF\x24\0\0\0WAVEfmt ", 16));
    const std::string truncated = Clip("cut.mp4");
    const std::vector<uint8_t> clip = media_test::WriteClip(media_test::RedGreenBlueClip());
    WriteTestFile(truncated, std::string(clip.begin(), clip.begin() + long(clip.size() / 2)));
    // The texts fail in different ways: missing from the raw data folder, missing at an absolute
    // path, a sound file, a movie cut in half, a folder, and a host under the reserved .invalid
    // domain, which does not resolve.
    const std::string texts[] = {"nosuch.mp4", Clip("nosuch.mp4"), wav,
                                 truncated,    m_Movies.path(),    "https://example.invalid/intro.mp4"};
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        // SetUp empties the list only once, and each text has to show its own pause and resume.
        gPauseChanges.clear();
        LogCapture log;
        EXPECT_EQ(nullptr, Play(text, 2));
        EXPECT_FALSE(FullScreenMovieIsPlaying());
        EXPECT_EQ(kPlayerRunning, GetPlayerState());
        EXPECT_EQ((std::vector<bool>{true, false}), gPauseChanges);
        ASSERT_EQ(1u, log.messages.size());
        // A find result of 0 means that the message begins with this text. It names the resolved
        // address, not the text passed in, and the reason after the colon is not compared.
        EXPECT_EQ(0u, log.messages[0].text.find("The movie \"" + ResolveMovieURL(text) + "\" cannot be played: "))
            << log.messages[0].text;
        NSRunLoop::mainRunLoop().runDueItems();
    }
}

// Modes 2 and 3 both hide the controls and differ only in whether a touch ends the movie.
TEST_F(FullScreenMoviePlaybackTest, ControlModesSetTheStyleAndWhetherATouchEndsTheMovie)
{
    const struct
    {
        int mode;
        int style;
        bool touchEnds;
    } cases[] = {
        {0, media::MoviePlayerController::kControlStyleFullscreen, false},
        {1, media::MoviePlayerController::kControlStyleEmbedded, false},
        {2, media::MoviePlayerController::kControlStyleNone, true},
        {3, media::MoviePlayerController::kControlStyleNone, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        MPVideoPlayback* playback = Play(Clip("intro.mp4"), c.mode);
        ASSERT_NE(nullptr, playback);
        EXPECT_EQ(kPlayerPaused, GetPlayerState());
        EXPECT_EQ(c.style, playback->moviePlayer()->controlStyle());
        EXPECT_TRUE(playback->moviePlayer()->isPlaying());
        EXPECT_EQ(&m_Window, playback->movieView().superview());
        Touch(*playback);
        // The touch ends the movie within the event itself: the run loop has not turned in
        // between, and the state is already back to running.
        EXPECT_EQ(!c.touchEnds, FullScreenMovieIsPlaying());
        EXPECT_EQ(c.touchEnds ? kPlayerRunning : kPlayerPaused, GetPlayerState());
        // Modes that ignored the touch are ended by hand, so that both ways of ending meet the
        // same checks below.
        if (FullScreenMovieIsPlaying())
            playback->finish();
        // The ended playback is read before the run loop turns again. Keep these reads above the
        // drain, as the test does not own the pointer.
        EXPECT_EQ(nullptr, playback->movieView().superview());
        EXPECT_EQ(kPlayerRunning, GetPlayerState());
        NSRunLoop::mainRunLoop().runDueItems();
    }
}

TEST_F(FullScreenMoviePlaybackTest, ASecondMovieFinishesTheFirstAndFinishResumesOnce)
{
    MPVideoPlayback* first = Play(Clip("a.mp4"), 0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(std::vector<bool>{true}, gPauseChanges);
    // Starting the second movie finishes the first, so the first pointer is not used after this
    // call.
    MPVideoPlayback* second = Play(Clip("b.mp4"), 0);
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(Clip("b.mp4"), second->moviePlayer()->contentURL());
    // Resumed for the first's end, paused again for the second.
    EXPECT_EQ((std::vector<bool>{true, false, true}), gPauseChanges);

    second->moviePlayer()->Post(media::MoviePlayerController::kPlaybackDidFinish);
    EXPECT_FALSE(FullScreenMovieIsPlaying());
    // The notification has already ended the movie. This second finish must add no resume, so the
    // list grows by a single false.
    second->finish();
    EXPECT_EQ((std::vector<bool>{true, false, true, false}), gPauseChanges);
}

TEST_F(FullScreenMoviePlaybackTest, WhatTheMovieReportsEndsItOrFillsTheScreen)
{
    using Movie = media::MoviePlayerController;
    {
        // The screen's aspect with aspect fit: filled.
        MPVideoPlayback* playback = Play(Clip("a.mp4"), 0, 1);
        // 568 by 320 and the window's 1136 by 640 both give 1.775, so filling cuts nothing off and
        // replaces the requested fit.
        playback->moviePlayer()->SetNaturalSize(568, 320);
        playback->moviePlayer()->Post(Movie::kNaturalSizeAvailable);
        EXPECT_EQ(Movie::kScalingAspectFill, playback->moviePlayer()->scalingMode());
        playback->finish();
    }
    {
        MPVideoPlayback* playback = Play(Clip("a.mp4"), 0, 1);
        // 640 by 480 gives 1.33 against the window's 1.775. Filling would cut the picture, so the
        // fit stays.
        playback->moviePlayer()->SetNaturalSize(640, 480);
        playback->moviePlayer()->Post(Movie::kNaturalSizeAvailable);
        EXPECT_EQ(Movie::kScalingAspectFit, playback->moviePlayer()->scalingMode());
        playback->finish();
    }
    // Either notification ends the movie and resumes the engine without a finish call from the
    // test.
    for (Movie::Notification empty : {Movie::kSourceTypeAvailable, Movie::kMediaTypesAvailable})
    {
        MPVideoPlayback* playback = Play(Clip("a.mp4"), 0, 1);
        playback->moviePlayer()->Post(empty);
        EXPECT_FALSE(FullScreenMovieIsPlaying()) << empty;
        EXPECT_EQ(kPlayerRunning, GetPlayerState());
        NSRunLoop::mainRunLoop().runDueItems();
    }
    EXPECT_TRUE(CheckScalingModeAspectFill(1136, 640, 568, 320));
    EXPECT_FALSE(CheckScalingModeAspectFill(640, 480, 1136, 640));
}
// While the movie is shown, an audio route change plays it on and a layout
// of the root view fits the movie's view to it; after finish neither reaches
// the playback.
TEST_F(FullScreenMoviePlaybackTest, RouteChangesPlayOnAndLayoutsFitTheMovieUntilFinish)
{
    MPVideoPlayback* playback = Play(Clip("a.mp4"), 0);
    ASSERT_NE(nullptr, playback);
    // Paused first, so that the route change has something to undo; a movie still playing would
    // pass the check without any handler.
    playback->moviePlayer()->pause();
    media::AudioSession::PostRouteChange();
    EXPECT_TRUE(playback->moviePlayer()->isPlaying());

    m_Window.setFrame(CGRect{{0, 0}, {640, 1136}});
    // The movie's view is fitted in answer to this notification, so the window must have its new
    // frame before it is posted.
    NSNotificationCenter::defaultCenter().postNotification("kDazazViewDidLayoutSubviews");
    EXPECT_EQ(640, playback->movieView().frame().size.width);
    EXPECT_EQ(1136, playback->movieView().frame().size.height);

    playback->finish();
    // The size differs from the last one on purpose: a playback that still listened would take the
    // width back to 1136, so the 640 below shows that it does not.
    m_Window.setFrame(CGRect{{0, 0}, {1136, 640}});
    NSNotificationCenter::defaultCenter().postNotification("kDazazViewDidLayoutSubviews");
    media::AudioSession::PostRouteChange();
    EXPECT_EQ(640, playback->movieView().frame().size.width);
    EXPECT_EQ(std::vector<bool>({true, false}), gPauseChanges);
}

// Coming back to a shown movie-player movie that the system paused leaves
// it paused (only the framework's playback resumes); the engine stays paused
// for it.
TEST_F(FullScreenMoviePlaybackTest, TryResumeLeavesAMoviePlayersMovieAsItIs)
{
    // With no movie shown there is nothing to resume, and the call must simply return.
    FullScreenMovieTryResume();
    MPVideoPlayback* playback = Play(Clip("a.mp4"), 0);
    ASSERT_NE(nullptr, playback);
    ASSERT_TRUE(playback->moviePlayer()->isPlaying());
    playback->moviePlayer()->pause();
    FullScreenMovieTryResume();
    EXPECT_FALSE(playback->moviePlayer()->isPlaying());
    EXPECT_TRUE(FullScreenMovieIsPlaying());
    EXPECT_EQ(std::vector<bool>{true}, gPauseChanges);
    playback->finish();
    // After the end, the call must not bring the movie back.
    FullScreenMovieTryResume();
    EXPECT_FALSE(FullScreenMovieIsPlaying());
}

// The engine's movie call reaches this playback once it is installed.
TEST_F(FullScreenMoviePlaybackTest, TheEngineMovieCallPlaysThroughTheShell)
{
    InstallFullScreenMoviePlayback();
    const unsigned char red[4] = {255, 0, 0, 255};
    // The last two arguments are control mode 3 and scaling mode 2, which must arrive as aspect
    // fill. The colour goes in as bytes and reaches the player as floats, red 255 as 1.0.
    PlayFullScreenMovie(Clip("intro.mp4"), red, 3, 2);
    NSRunLoop::mainRunLoop().runDueItems();
    MPVideoPlayback* playback = GetCurrentMoviePlayback();
    ASSERT_NE(nullptr, playback);
    EXPECT_TRUE(GetFullScreenMoviePlayer()->IsPlaying());
    EXPECT_EQ(media::MoviePlayerController::kScalingAspectFill, playback->moviePlayer()->scalingMode());
    EXPECT_EQ(1.0f, playback->moviePlayer()->backgroundColor()[0]);
    playback->finish();
    // The installed player is global and would stay in place for later tests, so it is taken out
    // again.
    SetFullScreenMoviePlayer(nullptr);
}
} // namespace full_screen_movie_playback_tests
