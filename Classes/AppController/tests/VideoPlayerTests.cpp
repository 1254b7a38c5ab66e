#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/AppController/VideoPlayer.h"
#include "platform/media/AssetReader.h"
#include "platform/media/MediaQueue.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaClipWriter.h"
#include "tests/support/TempFolder.h"

namespace video_player_tests
{
struct Events : VideoPlayerDelegate
{
    int ready = 0;
    int finished = 0;
    std::vector<std::string> errors;
    void onPlayerReady() override { ++ready; }
    void onPlayerDidFinishPlayingVideo() override { ++finished; }
    void onPlayerError(const std::string& error) override { errors.push_back(error); }
};

class VideoPlayerTest : public ::testing::Test
{
protected:
    static void RunMainQueue()
    {
        while (media::DrainMainQueue() != 0)
        {
        }
    }
    std::string Clip()
    {
        const std::string path = folder.path() + "/clip.dzmv";
        EXPECT_TRUE(media_test::WriteClipFile(path, media_test::RedGreenBlueClip()));
        return path;
    }
    // Loads and runs the queued work until the player is ready.
    void Load(const std::string& url)
    {
        ASSERT_TRUE(player.loadVideo(url));
        RunMainQueue();
    }

    TempFolder folder{"videoplayer"};
    Events events;
    VideoPlayer player{&events};
};

TEST_F(VideoPlayerTest, ReadinessNeedsBothObservationsAndIsToldOnce)
{
    EXPECT_EQ(0.0f, player.durationSeconds());
    Load(Clip());
    EXPECT_EQ(1, events.ready);
    EXPECT_TRUE(player.readyToPlay());
    EXPECT_FLOAT_EQ(1.0f, player.durationSeconds());
    EXPECT_EQ(4.0, player.videoWidth());
    // The same item again: the player rewinds, nothing is told twice.
    Load(Clip());
    RunMainQueue();
    EXPECT_EQ(1, events.ready);
    EXPECT_TRUE(events.errors.empty());
}

TEST_F(VideoPlayerTest, AFailingTracksKeyReportsPrepareAssetOnce)
{
    LogCapture log;
    Load(folder.path() + "/missing.dzmv");
    EXPECT_EQ(0, events.ready);
    ASSERT_EQ(1u, events.errors.size());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("[prepareAsset]Error: "));
    EXPECT_FALSE(player.playVideoPlayer());
}

TEST_F(VideoPlayerTest, ANetworkURLDoesNotPlayToATexture)
{
    EXPECT_TRUE(VideoPlayer::CanPlayToTexture("file:///tmp/a.dzmv"));
    EXPECT_FALSE(VideoPlayer::CanPlayToTexture("https://example.invalid/a.dzmv"));
    EXPECT_FALSE(player.playToTexture()); // not ready

    const std::string url = "https://example.invalid/clip.dzmv";
    media::Asset::ServeNetworkURL(url, media_test::WriteClip(media_test::RedGreenBlueClip()));
    Load(url);
    media::Asset::ServeNetworkURL(url, {});
    ASSERT_TRUE(player.readyToPlay());
    LogCapture log;
    EXPECT_FALSE(player.playToTexture());
    EXPECT_NE(std::string::npos, log.ConsoleText().find("[prepareReader]Error: non-file url. no video to texture.\n"));
    EXPECT_FALSE(player.isPlaying());
    EXPECT_EQ(1u, events.errors.size());
    // It still plays bare.
    EXPECT_TRUE(player.playVideoPlayer());
}

// A view shows the player once it is ready and keeps it after the movie is
// unloaded, until the view lets it go.
TEST_F(VideoPlayerTest, PlayingToAViewGivesItThePlayer)
{
    VideoPlayerView view;
    EXPECT_FALSE(player.playToView(view)) << "not ready";
    EXPECT_EQ(nullptr, view.player());
    Load(Clip());
    ASSERT_TRUE(player.playToView(view));
    ASSERT_NE(nullptr, view.player());
    EXPECT_EQ(player.player(), view.player());
    EXPECT_TRUE(player.isPlaying());
    player.unloadPlayer();
    EXPECT_EQ(nullptr, player.player());
    ASSERT_NE(nullptr, view.player());
    EXPECT_EQ(0.0f, view.player()->GetRate()) << "paused by the unload";
    view.setPlayer(nullptr);
    EXPECT_EQ(nullptr, view.player());
}

// The volume reaches every audio track of the item, and only once the
// player is ready.
TEST_F(VideoPlayerTest, AudioVolumeMixesEveryAudioTrackOfTheItem)
{
    EXPECT_FALSE(player.setAudioVolume(0.5f)) << "not ready";
    media_test::ClipSpec spec = media_test::RedGreenBlueClip();
    spec.audio = {{"en", 1, 8000, std::vector<float>(800, 0.5f)}, {"fr", 2, 8000, std::vector<float>(1600, 0.25f)}};
    const std::string path = folder.path() + "/voices.dzmv";
    ASSERT_TRUE(media_test::WriteClipFile(path, spec));
    Load(path);
    ASSERT_TRUE(player.setAudioVolume(0.25f));
    const std::vector<media::AudioMixInput>& mix = player.player()->GetCurrentItem()->GetAudioMix();
    ASSERT_EQ(2u, mix.size());
    for (size_t i = 0; i < mix.size(); ++i)
    {
        EXPECT_EQ(i, mix[i].track);
        EXPECT_FLOAT_EQ(0.25f, mix[i].volume);
        EXPECT_FALSE(mix[i].tap);
    }
}

// Seeking keeps fractions of a second.
TEST_F(VideoPlayerTest, SeekingKeepsFractionsOfASecond)
{
    Load(Clip());
    ASSERT_TRUE(player.playVideoPlayer());
    player.seekTo(0.5f);
    RunMainQueue();
    EXPECT_DOUBLE_EQ(0.5, player.player()->GetCurrentItem()->GetCurrentTime().Seconds());
}

TEST_F(VideoPlayerTest, FramesFollowTheClockAndAnUnchangedClockReadsNothing)
{
    Load(Clip());
    ASSERT_TRUE(player.playToTexture());
    EXPECT_TRUE(player.isPlaying());
    player.player()->Advance(0.1);
    player.curFrameTexture();
    const int read = player.samplesRead();
    EXPECT_EQ(2, read); // up to the first frame later than the clock
    const std::intptr_t texture = player.curFrameTexture();
    EXPECT_EQ(texture, player.curFrameTexture());
    EXPECT_EQ(read, player.samplesRead());
    player.player()->Advance(0.3);
    player.curFrameTexture();
    EXPECT_EQ(3, player.samplesRead());
    // Out of samples: nothing more to show.
    player.player()->Advance(0.5);
    EXPECT_EQ(0, player.curFrameTexture());
}

// An audio route change restarts a stopped player once; a video paused
// afterwards stays paused.
TEST_F(VideoPlayerTest, ARouteChangeRestartsThePlayerOnce)
{
    Load(Clip());
    ASSERT_TRUE(player.playToTexture());
    player.player()->Pause(); // the route change stopped it
    media::AudioSession::PostRouteChange();
    player.player()->Advance(0.1);
    player.curFrameTexture();
    EXPECT_TRUE(player.isPlaying());
    player.pause();
    for (int frame = 0; frame < 3; ++frame)
    {
        player.curFrameTexture();
        EXPECT_FALSE(player.isPlaying()) << frame;
    }
}
} // namespace video_player_tests
