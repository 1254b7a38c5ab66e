// The media stand-in: its clip reader, custom-scheme loading through a
// delegate, the playback of an item and the main queue and timers.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/media/MediaContainer.h"
#include "platform/media/MediaPlayer.h"
#include "platform/media/MediaQueue.h"
#include "tests/support/MediaClipWriter.h"
#include "tests/support/TempFolder.h"

namespace
{
using media_test::ClipSpec;

TEST(MediaClip, ReadsWhatTheWriterWrote)
{
    ClipSpec spec = media_test::RedGreenBlueClip();
    spec.alpha = true;
    // Four samples for two channels make two audio frames; the samples of one frame lie side by
    // side.
    spec.audio.push_back({"en", 2, 48000, {0.5f, -0.5f, 0.25f, -0.25f}});
    const std::vector<uint8_t> bytes = media_test::WriteClip(spec);
    media::ClipData clip;
    std::string error;
    ASSERT_TRUE(media::ReadClip(bytes.data(), bytes.size(), clip, error)) << error;
    EXPECT_TRUE(clip.hasAlpha);
    EXPECT_EQ(4u, clip.width);
    EXPECT_EQ(600u, clip.timeScale);
    ASSERT_EQ(3u, clip.frames.size());
    EXPECT_EQ(200u, clip.frames[1].timestamp);
    // BGRA: green is the second byte.
    EXPECT_EQ(0x00, clip.frames[1].bgra[0]);
    EXPECT_EQ(0xFF, clip.frames[1].bgra[1]);
    ASSERT_EQ(1u, clip.audioTracks.size());
    EXPECT_EQ("en", clip.audioTracks[0].language);
    EXPECT_EQ(2, clip.audioTracks[0].channels);
    EXPECT_EQ(4u, clip.audioTracks[0].samples.size());
}

// Most cases take a whole clip, damage one thing in it and expect the reader's exact reason. The
// bytes are changed by number, so a change to the clip layout means moving them.
TEST(MediaClip, RefusesWhatIsNotAWholeClip)
{
    const std::vector<uint8_t> good = media_test::WriteClip(media_test::RedGreenBlueClip());
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "not a media clip"});
    cases.push_back({"other magic", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "not a media clip"});
    cases.push_back({"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 20), "truncated clip header"});
    cases.push_back({"last frame cut", std::vector<uint8_t>(good.begin(), good.end() - 1), "truncated video frames"});
    std::vector<uint8_t> version = good;
    version[4] = 2;
    cases.push_back({"version", version, "unsupported clip version"});
    std::vector<uint8_t> huge = good;
    huge[8] = 0xFF, huge[9] = 0xFF, huge[10] = 0xFF, huge[11] = 0x7F;
    cases.push_back({"huge width", huge, "bad frame size"});
    std::vector<uint8_t> scale = good;
    std::fill(scale.begin() + 16, scale.begin() + 20, 0);
    cases.push_back({"no time scale", scale, "bad time scale"});
    std::vector<uint8_t> frames = good;
    // The largest 32-bit count. Multiplied by a frame's size in 32 bits it could wrap to a small
    // number, so this also tests that the reader's size check holds for huge counts.
    frames[32] = 0xFF, frames[33] = 0xFF, frames[34] = 0xFF, frames[35] = 0xFF;
    cases.push_back({"frame count", frames, "truncated video frames"});
    ClipSpec withAudio = media_test::RedGreenBlueClip();
    withAudio.audio.push_back({"en", 2, 8000, {0, 0}});
    std::vector<uint8_t> audio = media_test::WriteClip(withAudio);
    // The track's frame count (after language, channels and rate).
    audio[38 + 4 + 2 + 4 + 3] = 0x40;
    // The clip holds one stereo frame; the byte changed is the fourth of its count, so the track
    // now claims far more samples than follow.
    cases.push_back({"audio count", audio, "truncated audio samples"});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        media::ClipData clip;
        std::string error;
        EXPECT_FALSE(media::ReadClip(c.bytes.data(), c.bytes.size(), clip, error));
        EXPECT_EQ(c.error, error);
        // A refused clip hands over no frames, not even the two whole ones in front of a cut last
        // frame.
        EXPECT_TRUE(clip.frames.empty());
    }
}

// The main queue is one static for the whole process, so it is emptied before and after a test: a
// task left behind could hold references to locals of a test that has ended.
class MediaPlayback : public ::testing::Test
{
protected:
    void SetUp() override { media::ClearMainQueue(); }
    void TearDown() override { media::ClearMainQueue(); }

    // Writes the clip to the test's folder, opens it by file URL and drains the queue once. The
    // two checks on done show that the callback waits for the drain and does not run inside the
    // load call.
    std::shared_ptr<media::Asset> LoadedAsset(const ClipSpec& spec)
    {
        const std::string path = folder.path() + "/clip.dzmv";
        EXPECT_TRUE(media_test::WriteClipFile(path, spec));
        std::shared_ptr<media::Asset> asset = media::Asset::Create("file://" + path, true);
        bool done = false;
        asset->LoadValuesAsynchronously({"tracks", "playable"}, [&] { done = true; });
        EXPECT_FALSE(done);
        media::DrainMainQueue();
        EXPECT_TRUE(done);
        return asset;
    }

    TempFolder folder{"media"};
};

TEST_F(MediaPlayback, AssetsOfOtherFilesFailToLoad)
{
    const std::string path = folder.path() + "/other.mp4";
    WriteTestFile(path, "ftypisom....");
    for (const std::string& url : {path, folder.path() + "/missing.dzmv", std::string("https://example.invalid/a")})
    {
        SCOPED_TRACE(url);
        std::shared_ptr<media::Asset> asset = media::Asset::Create(url, true);
        asset->LoadValuesAsynchronously({"tracks", "playable"}, [] {});
        media::DrainMainQueue();
        EXPECT_EQ(media::kKeyStatusFailed, asset->StatusOfValue("tracks"));
        // Nobody asked for the duration, so its status stays unknown while that of the requested
        // tracks is failed.
        EXPECT_EQ(media::kKeyStatusUnknown, asset->StatusOfValue("duration"));
        EXPECT_FALSE(asset->IsPlayable());
        EXPECT_FALSE(asset->GetLoadError().empty());
        EXPECT_EQ(nullptr, media::PlayerItem::Create(asset));
    }
}

TEST_F(MediaPlayback, PlaysFramesInOrderToTheEnd)
{
    std::shared_ptr<media::Asset> asset = LoadedAsset(media_test::RedGreenBlueClip());
    EXPECT_EQ(media::kKeyStatusLoaded, asset->StatusOfValue("tracks"));
    EXPECT_DOUBLE_EQ(1.0, asset->GetDurationSeconds());
    std::shared_ptr<media::PlayerItem> item = media::PlayerItem::Create(asset);
    ASSERT_NE(nullptr, item);
    std::vector<media::ItemStatus> statuses;
    item->ObserveStatus([&](media::ItemStatus status) { statuses.push_back(status); });
    int ends = 0;
    item->SetEndHandler([&] { ++ends; });
    media::Player player(item);
    media::DrainMainQueue();
    EXPECT_EQ((std::vector<media::ItemStatus>{media::kItemStatusUnknown, media::kItemStatusReadyToPlay}), statuses);
    item->SetVideoOutputAttached(true);
    player.SetRate(1);
    std::vector<uint64_t> shown;
    // Frames start at 0, 1/3 and 2/3 s. In steps of 0.1 s the second is first due at tick 4 (0.4
    // s) and the third at tick 7 (0.7 s); twelve ticks make 1.2 s, past the end at 1 s.
    for (int tick = 0; tick < 12; ++tick)
    {
        bool fresh = false;
        const media::VideoFrameData* frame = item->CopyFrameForCurrentTime(fresh);
        if (fresh)
            shown.push_back(frame->timestamp);
        player.Advance(0.1);
        media::DrainMainQueue();
    }
    EXPECT_EQ((std::vector<uint64_t>{0, 200, 400}), shown);
    // The ticks after the end must not call the handler again, and reaching the end sets the rate
    // back to 0.
    EXPECT_EQ(1, ends);
    EXPECT_EQ(0, player.GetRate());
}

TEST_F(MediaPlayback, SeeksExactlyAndOnlyTheLastSeekFinishes)
{
    std::shared_ptr<media::PlayerItem> item = media::PlayerItem::Create(LoadedAsset(media_test::RedGreenBlueClip()));
    media::Player player(item);
    std::vector<bool> finished;
    player.SeekTo(media::MediaTime::FromSeconds(0.25, 600), [&](bool f) { finished.push_back(f); });
    player.SeekTo(media::MediaTime::FromSeconds(0.5, 600), [&](bool f) { finished.push_back(f); });
    // The position moves at once, before the drain: 0.5 s x 600 = 300.
    EXPECT_EQ(300, item->GetCurrentTime().value);
    media::DrainMainQueue();
    // The second seek overtakes the first, whose handler gets false; the handlers run in the order
    // of the calls.
    EXPECT_EQ((std::vector<bool>{false, true}), finished);
    EXPECT_TRUE(item->CanStepForward());
    item->StepForward();
    // From 300 the step goes to the next frame's timestamp, 400, not on by a frame's length to
    // 500. That is the last frame, so no further step is possible.
    EXPECT_EQ(400, item->GetCurrentTime().value);
    EXPECT_FALSE(item->CanStepForward());
}

TEST_F(MediaPlayback, TapsGetTheDecodedAudioByPlane)
{
    ClipSpec spec = media_test::RedGreenBlueClip();
    spec.audio.push_back({"en", 2, 10, {}});
    // Ten frames at 10 per second make one second of sound. Left counts up and right counts down,
    // so swapped or mixed channels would show.
    for (int i = 0; i < 10; ++i)
        spec.audio[0].samples.insert(spec.audio[0].samples.end(), {float(i), float(-i)});
    std::shared_ptr<media::PlayerItem> item = media::PlayerItem::Create(LoadedAsset(spec));
    std::vector<float> left, right;
    media::AudioMixInput input;
    input.tap = [&](const float* const* planes, uint16_t channels, uint32_t frames)
    {
        // Stops before planes[1] is read if there are not two channels. The samples are appended,
        // so the result does not depend on how many blocks one Advance delivers.
        ASSERT_EQ(2, channels);
        left.insert(left.end(), planes[0], planes[0] + frames);
        right.insert(right.end(), planes[1], planes[1] + frames);
    };
    item->SetAudioMix({input});
    media::Player player(item);
    player.SetRate(1);
    player.Advance(0.5);
    EXPECT_EQ((std::vector<float>{0, 1, 2, 3, 4}), left);
    EXPECT_EQ((std::vector<float>{0, -1, -2, -3, -4}), right);
    item->SetAudioTrackEnabled(0, false);
    // 0.2 s would bring two more frames; with the track disabled the tap gets none and the count
    // stays at 5.
    player.Advance(0.2);
    EXPECT_EQ(5u, left.size());
}

// A delegate that serves the clip's bytes in small answers.
class ServingDelegate : public media::ResourceLoaderDelegate
{
public:
    explicit ServingDelegate(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    bool ShouldWaitForLoadingOfRequestedResource(media::LoadingRequest& request) override
    {
        if (request.GetScheme() != "custom")
            return false;
        if (request.HasContentInformationRequest())
            request.SetContentInformation("public.mpeg-4", m_Bytes.size(), true);
        if (request.HasDataRequest())
        {
            const size_t at = size_t(request.GetRequestedOffset());
            // At most 100 bytes per answer, fewer at the end. The offset must not lie past the
            // end, or the unsigned subtraction would wrap.
            const size_t n = std::min<size_t>(100, m_Bytes.size() - at);
            request.RespondWithData(m_Bytes.data() + at, n, [this] { ++released; });
            request.FinishLoading();
        }
        ++requests;
        return true;
    }
    int requests = 0;
    int released = 0;

private:
    std::vector<uint8_t> m_Bytes;
};

TEST_F(MediaPlayback, CustomSchemeAssetsLoadThroughTheirDelegate)
{
    const std::vector<uint8_t> bytes = media_test::WriteClip(media_test::RedGreenBlueClip());
    // Declared before the asset and so destroyed after it, as the asset is given its address.
    ServingDelegate delegate(bytes);
    std::shared_ptr<media::Asset> asset = media::Asset::Create("custom://clip", true);
    asset->SetResourceLoaderDelegate(&delegate);
    asset->LoadValuesAsynchronously({"tracks"}, [] {});
    media::DrainMainQueue();
    EXPECT_TRUE(asset->IsPlayable()) << asset->GetLoadError();
    // One request for the content information, then one for every 100 bytes begun: 250 bytes would
    // make 1 + 3 = 4.
    EXPECT_EQ(1 + int((bytes.size() + 99) / 100), delegate.requests);
    EXPECT_EQ(delegate.requests - 1, delegate.released);
    // Without a delegate the scheme has no bytes.
    std::shared_ptr<media::Asset> bare = media::Asset::Create("custom://clip", true);
    bare->LoadValuesAsynchronously({"tracks"}, [] {});
    EXPECT_FALSE(bare->IsPlayable());
}

// A delegate that keeps answering a request after the platform cancelled
// it: the clip sits in front of other bytes, and the delegate answers the
// whole range in 1000-byte pieces, ignoring the cancel.
class DeafDelegate : public media::ResourceLoaderDelegate
{
public:
    explicit DeafDelegate(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    bool ShouldWaitForLoadingOfRequestedResource(media::LoadingRequest& request) override
    {
        if (request.HasContentInformationRequest())
            request.SetContentInformation("public.mpeg-4", m_Bytes.size(), true);
        inCall = true;
        for (size_t at = size_t(request.GetRequestedOffset()); request.HasDataRequest() && at < m_Bytes.size();
             at += 1000)
        {
            // Checked before each answer, so it holds the offset of the first piece sent after the
            // cancel; 0 stands for no cancel seen yet.
            if (request.IsCancelled() && cancelledAt == 0)
                cancelledAt = at;
            request.RespondWithData(m_Bytes.data() + at, std::min<size_t>(1000, m_Bytes.size() - at), {});
        }
        request.FinishLoading();
        inCall = false;
        return true;
    }
    void DidCancelLoadingRequest(media::LoadingRequest& request) override
    {
        cancels.push_back(inCall ? "during the call" : "after the call");
        keptBytes = request.GetReceivedData().size();
    }
    bool inCall = false;
    size_t cancelledAt = 0;
    size_t keptBytes = 0;
    std::vector<std::string> cancels;

private:
    std::vector<uint8_t> m_Bytes;
};

TEST_F(MediaPlayback, TheRestOfARequestIsCancelledOnceTheClipIsWhole)
{
    const std::vector<uint8_t> clip = media_test::WriteClip(media_test::RedGreenBlueClip());
    std::vector<uint8_t> bytes = clip;
    bytes.insert(bytes.end(), 50000, 0xCD);
    DeafDelegate delegate(bytes);
    std::shared_ptr<media::Asset> asset = media::Asset::Create("custom://packed", true);
    asset->SetResourceLoaderDelegate(&delegate);
    asset->LoadValuesAsynchronously({"tracks"}, [] {});
    media::DrainMainQueue();
    EXPECT_TRUE(asset->IsPlayable()) << asset->GetLoadError();
    // Cancelled at the answer that completed the clip, told once afterwards;
    // what came after the cancel was dropped.
    const size_t whole = (clip.size() + 999) / 1000 * 1000;
    // The size rounded up to whole pieces: a clip of 250 bytes would give 1000. The piece that
    // completes the clip is kept and the cancel shows at the next offset, so cancelledAt and
    // keptBytes are equal.
    EXPECT_EQ(whole, delegate.cancelledAt);
    EXPECT_EQ(std::vector<std::string>{"after the call"}, delegate.cancels);
    EXPECT_EQ(whole, delegate.keptBytes);
    ASSERT_EQ(1u, asset->GetLoadingHistory().size());
    EXPECT_TRUE(asset->GetLoadingHistory()[0].cancelled);
    // The history also counts the answers dropped after the cancel.
    EXPECT_EQ((bytes.size() + 999) / 1000, asset->GetLoadingHistory()[0].responses.size());
}

TEST(MediaQueue, TimersFireAtOnceAndThenOnTicksUntilCancelled)
{
    // Must come before Start, which decides then whether to list the timer or give it a thread. In
    // manual mode Start itself does not tick; the first FireTimers does.
    media::SetManualTimers(true);
    int ticks = 0;
    media::RepeatingTimer timer;
    timer.Start(1.0, [&] { ++ticks; });
    EXPECT_TRUE(timer.IsRunning());
    media::FireTimers();
    media::FireTimers();
    EXPECT_EQ(2, ticks);
    timer.Cancel();
    media::FireTimers();
    EXPECT_EQ(2, ticks);
    EXPECT_FALSE(timer.IsRunning());
    // The mode is global, so left on it would keep later tests' timers from getting a thread.
    media::SetManualTimers(false);
}

TEST(MediaQueue, ARealTimerFiresOnItsThreadAndCanCancelItself)
{
    std::atomic<int> ticks{0};
    media::RepeatingTimer timer;
    timer.Start(0.001,
                [&]
                {
                    // Cancel runs on the timer's own thread here, so it detaches that thread
                    // instead of joining it; the loop then finds running false and makes no fourth
                    // tick.
                    if (++ticks == 3)
                        timer.Cancel();
                });
    // Start sets running before the thread exists, so the loop cannot end early. The limit of 2000
    // sleeps keeps a broken timer from hanging the test.
    for (int i = 0; i < 2000 && timer.IsRunning(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_EQ(3, ticks.load());
}
} // namespace
