// The media loader over the media stand-in: opening, readiness, playback to
// the end, seeking, stalls, errors, the audio settings and serving a byte
// range to the platform.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Audio/AVFoundationVideoPlayback.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/VideoAudioChannel.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Video/AVFoundationMediaLoader.h"
#include "Runtime/Video/VideoBufferPool.h"
#include "Runtime/core/threads/Thread.h"
#include "platform/media/MediaQueue.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MediaClipWriter.h"
#include "tests/support/TempFolder.h"

namespace
{
// What the callbacks reported, in order.
struct Events
{
    std::vector<std::string> seen;
    // target is the Events pointer registered along with the callback, which lets a static
    // function reach the test's own list.
    static void Error(void* target, const core::string& message)
    {
        static_cast<Events*>(target)->seen.push_back(std::string("error: ") + message.c_str());
    }
    static void Ready(void* target) { static_cast<Events*>(target)->seen.push_back("ready"); }
    static void End(void* target) { static_cast<Events*>(target)->seen.push_back("end"); }
    static void Seeked(void* target) { static_cast<Events*>(target)->seen.push_back("seeked"); }
};

// Drives one loader by hand: timers are manual and queued work runs when a test drains the main
// queue, so each test decides when the loader moves on from opening to ready.
class MediaLoader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Thread::SetCurrentThreadAsMain();
        // Work left over from an earlier test could refer to objects that are gone, so the queue
        // starts empty.
        media::ClearMainQueue();
        media::SetManualTimers(true);
        loader.SetErrorCallback(&Events::Error, &events);
        loader.SetReadyCallback(&Events::Ready, &events);
        loader.SetReachedEndCallback(&Events::End, &events);
    }
    void TearDown() override
    {
        // The loader closes before the queue is cleared, so whatever closing leaves queued is
        // dropped and cannot run after the fixture is destroyed.
        loader.Close();
        media::ClearMainQueue();
        media::SetManualTimers(false);
    }

    // Two calls with the default name use the same path, so a test that needs two clips at once
    // must pass a second name.
    std::string WriteClip(const media_test::ClipSpec& spec, const char* name = "clip.dzmv")
    {
        const std::string path = folder.path() + "/" + name;
        EXPECT_TRUE(media_test::WriteClipFile(path, spec));
        return path;
    }
    // The player loop: the main queue, until nothing is left.
    static void RunMainQueue()
    {
        // Work that runs here may queue more work, so one pass is not enough; the loop ends at the
        // first pass that reports zero.
        while (media::DrainMainQueue() != 0)
        {
        }
    }
    // Makes the same registrations as SetUp, for a test that goes on using the loader after failed
    // opens.
    void SetCallbacks()
    {
        loader.SetErrorCallback(&Events::Error, &events);
        loader.SetReadyCallback(&Events::Ready, &events);
        loader.SetReachedEndCallback(&Events::End, &events);
    }

    TempFolder folder{"medialoader"};
    // The order of these members matters: owner takes the address of playback and loader takes the
    // address of owner, so each is built before, and destroyed after, the one that points to it.
    AVFoundationVideoPlayback playback;
    PlayerPriv owner{nullptr, &playback};
    // The second argument is the split-alpha flag, off here; SplitAlphaHalvesTheWidth builds its
    // own loader with it on.
    AVFoundationMediaLoader loader{&owner, false};
    Events events;
};

TEST_F(MediaLoader, APlayedClipGoesFromOpenToItsEnd)
{
    ASSERT_TRUE(loader.OpenWithURL(core::string(WriteClip(media_test::RedGreenBlueClip()).c_str())));
    // The open only starts the load. Until the queue is drained the width is 0 and the time scale
    // reads 1000000000; afterwards they are the clip's 4 and 600.
    EXPECT_FALSE(loader.IsReady());
    EXPECT_EQ(0u, loader.GetWidth());
    EXPECT_EQ(1000000000, loader.GetTimeScale());
    // Playing before the player is ready only records the wish.
    loader.Play();
    EXPECT_FALSE(loader.IsPlaying());
    // Draining brings readiness, and the Play recorded above then takes effect without a second
    // call.
    RunMainQueue();
    EXPECT_EQ((std::vector<std::string>{"ready"}), events.seen);
    EXPECT_TRUE(loader.IsReady());
    EXPECT_TRUE(loader.IsPlaying());
    EXPECT_EQ(4u, loader.GetWidth());
    EXPECT_EQ(600, loader.GetTimeScale());
    EXPECT_DOUBLE_EQ(1.0, loader.GetDuration());
    EXPECT_FLOAT_EQ(1.0f, loader.GetPlaybackRate());

    // Frames reach the output in timestamp order as time passes.
    std::vector<uint32_t> colours;
    // Twelve steps of 0.1 s run past the end of the 1 s clip. The frame is fetched before time
    // advances, so red shows at 0, green (due at 0.333 s) at the fifth pass with time 0.4, and
    // blue (due at 0.667 s) at the eighth with time 0.7.
    for (int tick = 0; tick < 12; ++tick)
    {
        bool fresh = false;
        const media::VideoFrameData* frame = loader.GetPlayerOutput()->CopyFrameForCurrentTime(fresh);
        // Passes that see the same frame again are skipped through fresh, so each colour is noted
        // once. The bytes lie blue first, hence 2, 1, 0 to build 0xRRGGBB.
        if (fresh)
            colours.push_back(uint32_t(frame->bgra[2]) << 16 | uint32_t(frame->bgra[1]) << 8 | frame->bgra[0]);
        loader.GetPlayer()->Advance(0.1);
        RunMainQueue();
    }
    EXPECT_EQ((std::vector<uint32_t>{0xFF0000, 0x00FF00, 0x0000FF}), colours);
    // The end is reported once, although the loop goes on advancing after it.
    EXPECT_EQ((std::vector<std::string>{"ready", "end"}), events.seen);
    EXPECT_FALSE(loader.IsPlaying());
}

TEST_F(MediaLoader, SeeksReportCompletionAndStallsResume)
{
    ASSERT_TRUE(loader.OpenWithURL(core::string(WriteClip(media_test::RedGreenBlueClip()).c_str())));
    RunMainQueue();
    // The seek gets its own callback for this one call, separate from the three registered in
    // SetUp.
    loader.SeekTo(0.5, &Events::Seeked, &events);
    RunMainQueue();
    EXPECT_EQ((std::vector<std::string>{"ready", "seeked"}), events.seen);
    EXPECT_DOUBLE_EQ(0.5, loader.GetCurrentTime());

    LogCapture log;
    // The stall happens at the time the seek left, which is why the warning must print 0.50s; the
    // forced resume must not move that time.
    loader.GetPlayerOutput()->InjectStall();
    RunMainQueue();
    EXPECT_EQ(1, log.CountMessages("Video playback stalled at 0.50s. Forcing resume.\n\nUnable to maintain real-time "
                                   "playback of clip.",
                                   kLogTypeWarning));
    EXPECT_DOUBLE_EQ(0.5, loader.GetCurrentTime());

    // A terminated loader calls nobody back.
    loader.SeekTo(0.25, &Events::Seeked, &events);
    // The output is stopped before the queue is drained, so a completion still waiting there must
    // be dropped: the list stays at "ready" and "seeked".
    loader.StopOutput();
    RunMainQueue();
    EXPECT_EQ(2u, events.seen.size());
}

// Stepping goes through the loader: nothing before the item is ready, then
// one frame a step until the last.
TEST_F(MediaLoader, StepsMoveFrameByFrameOnceReady)
{
    // Stepping is refused both with no clip open and with one still loading. StepForwards is
    // called without a clip anyway, to show that it can be called too early.
    EXPECT_FALSE(loader.CanStep());
    loader.StepForwards();
    ASSERT_TRUE(loader.OpenWithURL(core::string(WriteClip(media_test::RedGreenBlueClip()).c_str())));
    EXPECT_FALSE(loader.CanStep());
    RunMainQueue();
    ASSERT_TRUE(loader.IsReady());
    // The three frames start at 0, 200 and 400 on a scale of 600 units a second, so two steps lead
    // from the first frame to the last.
    const double expected[] = {200.0 / 600.0, 400.0 / 600.0};
    for (double time : expected)
    {
        ASSERT_TRUE(loader.CanStep());
        loader.StepForwards();
        EXPECT_DOUBLE_EQ(time, loader.GetCurrentTime());
    }
    // On the last frame a further step leaves the time at 400/600; it neither wraps to the start
    // nor runs on to the clip's end at 1.0.
    EXPECT_FALSE(loader.CanStep());
    loader.StepForwards();
    EXPECT_DOUBLE_EQ(400.0 / 600.0, loader.GetCurrentTime());
}

// An item that fails while it plays is reported with the asset's URL and the
// item's own error text.
TEST_F(MediaLoader, AnItemThatFailsIsReportedWithItsError)
{
    const std::string path = WriteClip(media_test::RedGreenBlueClip());
    ASSERT_TRUE(loader.OpenWithURL(core::string(path.c_str())));
    RunMainQueue();
    ASSERT_TRUE(loader.IsReady());
    loader.GetPlayer()->GetCurrentItem()->InjectFailure("frame 2 is damaged");
    RunMainQueue();
    // Entry 0 is the "ready" of the first drain, so the failure must add exactly one entry.
    ASSERT_EQ(2u, events.seen.size());
    EXPECT_EQ("error: Error decoding " + loader.GetPlayer()->GetCurrentItem()->GetAsset()->GetURL() +
                  "\nframe 2 is damaged",
              events.seen[1]);
}

TEST_F(MediaLoader, OpenFailuresSetStatusTwoAndClose)
{
    // An empty text or path.
    EXPECT_FALSE(loader.OpenWithURL(core::string()));
    EXPECT_EQ(AVFoundationMediaLoader::kStatusFailed, loader.GetStatus());
    // The status is set back to 0 after each failure; otherwise the next check would pass on the
    // value left by the one before.
    loader.SetStatus(0);
    EXPECT_FALSE(loader.OpenWithFile(core::string(), 0, 0));
    EXPECT_EQ(AVFoundationMediaLoader::kStatusFailed, loader.GetStatus());
    loader.SetStatus(0);
    // A missing file.
    EXPECT_FALSE(loader.OpenWithFile(core::string((folder.path() + "/missing").c_str()), 0, 0));
    EXPECT_EQ(AVFoundationMediaLoader::kStatusFailed, loader.GetStatus());
    // A second open without a close fails.
    SetCallbacks();
    const std::string path = WriteClip(media_test::RedGreenBlueClip());
    ASSERT_TRUE(loader.OpenWithFile(core::string(path.c_str()), 0, 0));
    // The path is the same valid clip, so the refusal comes from the loader being in use and not
    // from the file. The failed status then stands for the loader as a whole.
    EXPECT_FALSE(loader.OpenWithFile(core::string(path.c_str()), 0, 0));
    EXPECT_EQ(AVFoundationMediaLoader::kStatusFailed, loader.GetStatus());
    EXPECT_FALSE(loader.IsReady());
}

TEST_F(MediaLoader, AFileUrlInCapitalsOpensTheLocalPath)
{
    const std::string path = WriteClip(media_test::RedGreenBlueClip());
    // The scheme of a file URL is matched without regard to case, while the path after it keeps
    // its own spelling.
    ASSERT_TRUE(loader.OpenWithURL(core::string(("FILE://" + path).c_str())));
    RunMainQueue();
    EXPECT_TRUE(loader.IsReady());
}

TEST_F(MediaLoader, WhatDoesNotLoadIsRetriedThenReported)
{
    const std::string path = folder.path() + "/other.mp4";
    // The file exists, so the open itself succeeds; only its contents are no clip, and that comes
    // out later through the error callback while the queue is drained.
    WriteTestFile(path, "not a clip");
    ASSERT_TRUE(loader.OpenWithURL(core::string(path.c_str())));
    RunMainQueue();
    ASSERT_EQ(1u, events.seen.size());
    EXPECT_EQ("error: Player failed to load \"file://" + path + "\"", events.seen[0]);
    EXPECT_EQ(AVFoundationMediaLoader::kStatusFailed, loader.GetStatus());
    EXPECT_FALSE(loader.IsReady());
}

TEST_F(MediaLoader, SplitAlphaHalvesTheWidth)
{
    media_test::ClipSpec spec = media_test::RedGreenBlueClip();
    // The stored picture is 1024 wide. With the flag on, the loader reports half of that, 512, and
    // leaves the height as it is.
    spec.width = 1024;
    spec.height = 512;
    spec.frames.resize(1);
    // The flag is passed at construction, so the fixture's loader, built with it off, cannot be
    // used here.
    PlayerPriv splitOwner{nullptr, &playback};
    AVFoundationMediaLoader split(&splitOwner, true);
    ASSERT_TRUE(split.OpenWithURL(core::string(WriteClip(spec).c_str())));
    // Before the tracks are known: the split flag alone.
    EXPECT_EQ(1, split.GetPixelFormat());
    RunMainQueue();
    EXPECT_EQ(512u, split.GetWidth());
    EXPECT_EQ(512u, split.GetHeight());
    EXPECT_EQ(1, split.GetPixelFormat());
}

// Only a first description of the 4444 codec at depth 32 carries alpha.
TEST(VideoTrackAlpha, OnlyTheFirstDescriptionOfThe4444CodecAtDepth32HasAlpha)
{
    using media::FormatDescription;
    const FormatDescription alpha{media::kAlphaCodecSubType, true, 32};
    // The single-entry cases differ from the passing description in one point each: the depth, the
    // codec, or whether a depth is given at all. The last two put a second description behind the
    // first to show that it changes nothing either way.
    const struct
    {
        const char* name;
        std::vector<FormatDescription> descriptions;
        bool hasAlpha;
    } cases[] = {
        {"4444 at 32", {alpha}, true},
        {"4444 at 24", {{media::kAlphaCodecSubType, true, 24}}, false},
        {"another codec at 32", {{media::kPlainCodecSubType, true, 32}}, false},
        {"no depth", {{media::kAlphaCodecSubType, false, 32}}, false},
        {"no descriptions", {}, false},
        {"a later description would pass", {{media::kAlphaCodecSubType, true, 24}, alpha}, false},
        {"later ones are not looked at", {alpha, {media::kPlainCodecSubType, true, 24}}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hasAlpha, AVFoundationMediaLoader::VideoTrackHasAlpha(c.descriptions)) << c.name;
    // The cases above use the constant by name and would pass with another value, so the value
    // itself is pinned here.
    EXPECT_EQ(0x61703468u, media::kAlphaCodecSubType);
}

// The loader reports the track's alpha as its pixel format once the tracks
// are known.
TEST_F(MediaLoader, ThePixelFormatTellsWhetherTheTrackCarriesAlpha)
{
    for (bool alpha : {false, true})
    {
        media_test::ClipSpec spec = media_test::RedGreenBlueClip();
        spec.alpha = alpha;
        spec.frames.resize(1);
        // These locals hide the fixture's owner and loader, so each pass begins with a new loader
        // that knows no tracks yet.
        PlayerPriv owner{nullptr, &playback};
        AVFoundationMediaLoader loader(&owner, false);
        ASSERT_TRUE(loader.OpenWithURL(core::string(WriteClip(spec).c_str())));
        // Both clips read 0 at this point, even the one with alpha, since the format is taken from
        // the tracks only after the drain.
        EXPECT_EQ(0, loader.GetPixelFormat());
        RunMainQueue();
        EXPECT_EQ(alpha ? 1 : 0, loader.GetPixelFormat()) << alpha;
    }
}

TEST_F(MediaLoader, LoopAndAudioSettingsWaitForTheirTracks)
{
    media_test::ClipSpec spec = media_test::RedGreenBlueClip();
    // Each track has 2 channels at 8 Hz and 16 samples: 16 / 2 / 8 = 1 second, the length of the
    // clip.
    for (const char* language : {"en", "fr", "de"})
        spec.audio.push_back({language, 2, 8, std::vector<float>(16, 0.5f)});
    playback.SetAudioTrackCount(3);
    // Null stands in place of an AudioSource, as this test is about the direct volume and mute and
    // not about feeding a source.
    for (size_t i = 0; i < 3; ++i)
        playback.SetAudioTrackTarget(i, nullptr, true);
    ASSERT_TRUE(loader.OpenWithURL(core::string(WriteClip(spec).c_str())));
    // Unlike Play, a loop setting made before the drain is not remembered, so it has to be made
    // again below.
    loader.SetLoop(true);
    EXPECT_FALSE(loader.GetLoop());
    RunMainQueue();
    loader.SetLoop(true);
    EXPECT_TRUE(loader.GetLoop());
    EXPECT_EQ(3, loader.GetNumAudioTracks());
    EXPECT_STREQ("fr", loader.GetAudioLanguageCode(1).c_str());
    // The tracks are numbered 0 to 2, so 3 is the first index out of range. Queries for it give
    // neutral answers: an empty code, 0 channels, not muted and volume 0.
    EXPECT_TRUE(loader.GetAudioLanguageCode(3).empty());
    EXPECT_EQ(2, loader.GetNumAudioChannels(2));
    EXPECT_EQ(0, loader.GetNumAudioChannels(3));

    loader.SetDirectAudioVolume(0.25f, 2);
    loader.SetDirectAudioMute(true, 2);
    EXPECT_TRUE(loader.GetDirectAudioMute(2));
    EXPECT_FLOAT_EQ(0.25f, loader.GetDirectAudioVolume(2));
    // Only track 2 was changed, so the mix holds one entry and it sits at index 0, not 2. Muting
    // puts 0 in the mix while the loader still reports 0.25, and that kept value returns when the
    // mute is lifted.
    ASSERT_EQ(1u, loader.GetPlayerOutput()->GetAudioMix().size());
    EXPECT_FLOAT_EQ(0.0f, loader.GetPlayerOutput()->GetAudioMix()[0].volume);
    loader.SetDirectAudioMute(false, 2);
    EXPECT_FLOAT_EQ(0.25f, loader.GetPlayerOutput()->GetAudioMix()[0].volume);
    EXPECT_FALSE(loader.GetDirectAudioMute(3));
    EXPECT_FLOAT_EQ(0.0f, loader.GetDirectAudioVolume(3));
}

// A clip's audio track sent to an audio source: the loader configures the
// source's channel when the player is ready and the samples of the played
// time reach the source's ring in order.
class MediaLoaderWithAudio : public audio_test::AudioWorld
{
};

TEST_F(MediaLoaderWithAudio, AnAudioTrackSentToASourceReachesItsRingAsTheClipPlays)
{
    // The base here is AudioWorld and not MediaLoader, so the thread, queue and timer setup is
    // repeated, and the last two lines of the test undo it.
    Thread::SetCurrentThreadAsMain();
    media::ClearMainQueue();
    media::SetManualTimers(true);
    ASSERT_NE(nullptr, LoadDefaultManager());
    GameObject* go = CreateObject<GameObject>();
    go->AddComponentInternal(CreateObject<Transform>());
    AudioSource* source = CreateObject<AudioSource>();
    source->Reset();
    // Cleared before the object is activated, so that activation does not start the source by
    // itself.
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    go->Activate();

    media_test::ClipSpec spec = media_test::RedGreenBlueClip();
    // 16000 stereo samples are 8000 frames, which at 8000 Hz last 1 second like the picture.
    std::vector<float> samples(16000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = float(i % 1000) / 1000.0f;
    spec.audio.push_back({"en", 2, 8000, samples});
    TempFolder folder{"medialoaderaudio"};
    const std::string path = folder.path() + "/clip.dzmv";
    ASSERT_TRUE(media_test::WriteClipFile(path, spec));

    AVFoundationVideoPlayback playback;
    playback.SetAudioTrackCount(1);
    playback.SetAudioTrackTarget(0, source, true);
    PlayerPriv owner{nullptr, &playback};
    {
        // The inner scope destroys the loader before the queue is cleared below, while playback
        // and owner, which it points to, are still alive.
        AVFoundationMediaLoader loader{&owner, false};
        ASSERT_TRUE(loader.OpenWithURL(core::string(path.c_str())));
        loader.Play();
        while (media::DrainMainQueue() != 0)
        {
        }
        ASSERT_TRUE(loader.IsPlaying());
        const AVFoundationVideoPlayback::AudioTrack* track = playback.GetAudioTrack(0);
        // The provider holds the ring that is read further down, so without it the test cannot go
        // on.
        ASSERT_NE(nullptr, track->provider);
        EXPECT_EQ(2, track->channelCount);
        loader.GetPlayer()->Advance(0.1);
        while (media::DrainMainQueue() != 0)
        {
        }
        // 0.1 s of 8 kHz stereo: 800 frames (1600 samples), the clip's first.
        std::vector<float> out(1600, -1.0f);
        // The buffer was filled with -1, which the ramp from 0 to 0.999 does not contain, so a
        // sample that was not written counts as wrong.
        EXPECT_EQ(1600u, SampleRing::ReadFrames(track->provider->ring, out.data(), 1600, 2));
        // Mismatches are counted and reported once with the first index; an expectation inside the
        // loop could print up to 1600 failures.
        int wrong = 0, firstWrong = -1;
        for (size_t i = 0; i < out.size(); ++i)
            if (std::abs(out[i] - samples[i]) > 1e-6f)
            {
                if (firstWrong < 0)
                    firstWrong = int(i);
                ++wrong;
            }
        EXPECT_EQ(0, wrong) << "first at " << firstWrong << ": " << (firstWrong >= 0 ? out[size_t(firstWrong)] : 0.0f);
        loader.Close();
    }
    media::ClearMainQueue();
    media::SetManualTimers(false);
}

// A rate set before the player is ready waits for Play; set while playing
// it reaches the player at once; while paused it is only kept.
TEST_F(MediaLoader, ThePlaybackRateWaitsForPlayback)
{
    ASSERT_TRUE(loader.OpenWithURL(core::string(WriteClip(media_test::RedGreenBlueClip()).c_str())));
    loader.SetPlaybackRate(2.0f);
    EXPECT_FLOAT_EQ(2.0f, loader.GetPlaybackRate());
    RunMainQueue();
    ASSERT_TRUE(loader.IsReady());
    // The loader's rate is the wish and the player's rate is what runs now: the first already
    // reads 2.0 while the second stays 0 until Play.
    EXPECT_FLOAT_EQ(0.0f, loader.GetPlayer()->GetRate()) << "not playing yet";
    loader.Play();
    EXPECT_FLOAT_EQ(2.0f, loader.GetPlayer()->GetRate());
    loader.SetPlaybackRate(0.5f);
    EXPECT_FLOAT_EQ(0.5f, loader.GetPlayer()->GetRate());
    loader.Pause();
    loader.SetPlaybackRate(3.0f);
    // The same split holds in a pause: 3.0 is kept, the player stays at 0, and the next Play
    // applies it.
    EXPECT_FLOAT_EQ(3.0f, loader.GetPlaybackRate());
    EXPECT_FLOAT_EQ(0.0f, loader.GetPlayer()->GetRate()) << "paused";
    loader.Play();
    EXPECT_FLOAT_EQ(3.0f, loader.GetPlayer()->GetRate());
}

TEST_F(MediaLoader, OnlyTheServingSchemeIsSupported)
{
    // The match is exact, so the same letters in capitals are refused, unlike the file scheme that
    // OpenWithURL accepts in capitals.
    const struct
    {
        const char* scheme;
        bool supported;
    } cases[] = {{"virevorevo", true}, {"VIREVOREVO", false}, {"file", false}, {"https", false}, {"", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.supported, AVFoundationMediaLoader::SchemeSupported(c.scheme)) << c.scheme;
}

// A clip of 393,216 bytes of frames packed at offset 1000 of a larger file.
class MediaLoaderServing : public MediaLoader
{
protected:
    void SetUp() override
    {
        // The base setup comes first because the open at the end needs the callbacks and the
        // manual timers in place.
        MediaLoader::SetUp();
        media_test::ClipSpec spec = media_test::RedGreenBlueClip();
        // 128 x 128 pixels of 4 bytes are 65536 bytes a frame, and six frames make 393216, the
        // size of three whole blocks.
        spec.width = spec.height = 128;
        // Resizing keeps the three coloured frames and appends three copies of the grey one given
        // here.
        spec.frames.resize(6, {0, 0xFF808080u});
        clip = media_test::WriteClip(spec);
        // The clip lies between filler bytes, so data served from a wrong offset shows up in the
        // comparison in Serve.
        std::vector<uint8_t> packed(1000, 0xAB);
        packed.insert(packed.end(), clip.begin(), clip.end());
        packed.insert(packed.end(), 500, 0xCD);
        path = folder.path() + "/packed.bin";
        FILE* out = std::fopen(path.c_str(), "wb");
        ASSERT_NE(nullptr, out);
        std::fwrite(packed.data(), 1, packed.size(), out);
        std::fclose(out);
        ASSERT_TRUE(loader.OpenWithFile(core::string(path.c_str()), 1000, clip.size()));
    }

    // Sends one data request straight to the loader and returns the sizes of the pieces it was
    // answered with. The offset counts from the start of the clip, so offset 0 is byte 1000 of the
    // packed file. answered is the loader's return value; finished is the state of the request.
    std::vector<size_t> Serve(uint64_t offset, uint64_t length, bool& answered, bool& finished)
    {
        media::LoadingRequest request("virevorevo://" + path, false, true, offset, length);
        answered = loader.ShouldWaitForLoadingOfRequestedResource(request);
        finished = request.IsFinished();
        // A request beyond the end receives nothing, and clip.data() + offset would then point
        // outside the clip, so the comparison is skipped.
        if (!request.GetReceivedData().empty())
        {
            EXPECT_EQ(0, std::memcmp(request.GetReceivedData().data(), clip.data() + offset,
                                     request.GetReceivedData().size()));
        }
        return request.GetResponseSizes();
    }

    std::vector<uint8_t> clip;
    std::string path;
};

TEST_F(MediaLoaderServing, APackedClipPlaysThroughTheScheme)
{
    // The flags are the reverse of those in Serve: this request asks for the content information
    // and for no bytes.
    media::LoadingRequest info("virevorevo://" + path, true, false, 0, 0);
    EXPECT_TRUE(loader.ShouldWaitForLoadingOfRequestedResource(info));
    EXPECT_EQ("public.mpeg-4", info.GetContentType());
    // The length is that of the clip alone; the 1000 bytes before it and the 500 after it are not
    // counted.
    EXPECT_EQ(clip.size(), info.GetContentLength());
    EXPECT_TRUE(info.IsByteRangeAccessSupported());
    media::LoadingRequest other("file://" + path, true, false, 0, 0);
    EXPECT_FALSE(loader.ShouldWaitForLoadingOfRequestedResource(other));
    RunMainQueue();
    EXPECT_TRUE(loader.IsReady());
    EXPECT_EQ(128u, loader.GetWidth());
}

TEST_F(MediaLoaderServing, RequestsAreAnsweredInBlocks)
{
    // Ranges inside the clip, across its end and beyond it follow. The first splits 300000 bytes
    // into 131072 + 131072 + 37856.
    bool answered = false, finished = false;
    // Before the tracks are known: up to 8 MiB in blocks.
    EXPECT_EQ((std::vector<size_t>{131072, 131072, 37856}), Serve(0, 300000, answered, finished));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(finished);
    // A request past the end gets what is there and stays unfinished.
    EXPECT_EQ((std::vector<size_t>{100}), Serve(clip.size() - 100, 300000, answered, finished));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(finished);
    // The same last 100 bytes, asked for exactly, make a complete answer.
    EXPECT_EQ((std::vector<size_t>{100}), Serve(clip.size() - 100, 100, answered, finished));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(finished);
    // Beyond the end: nothing, and the request stays unfinished.
    EXPECT_EQ(std::vector<size_t>{}, Serve(clip.size() + 10, 1000, answered, finished));
    EXPECT_FALSE(answered);
    EXPECT_FALSE(finished);
    RunMainQueue();
    // Knowing the tracks changes how much one request gets: the range that gave three pieces above
    // now gives one, and still counts as finished.
    ASSERT_TRUE(loader.IsAssetTracksReady());
    // Afterwards one block a request.
    EXPECT_EQ((std::vector<size_t>{131072}), Serve(0, 300000, answered, finished));
    EXPECT_TRUE(answered);
    EXPECT_TRUE(finished);
    // The platform let go of each block before the next was taken.
    EXPECT_GE(VideoBufferPool::GetIdleBlockCount(), 1u);
}
// A clip packed in front of other data and opened with size 0 (to the
// file's end): the platform cancels its data request once it holds the
// whole clip, the loader stops answering at the next block and still
// finishes the request, and the clip plays.
TEST_F(MediaLoader, ARequestThePlatformCancelsStopsBeingServed)
{
    media_test::ClipSpec spec = media_test::RedGreenBlueClip();
    spec.width = spec.height = 128;
    spec.frames.resize(6, {0, 0xFF808080u});
    const std::vector<uint8_t> clip = media_test::WriteClip(spec);
    std::vector<uint8_t> packed(1000, 0xAB);
    packed.insert(packed.end(), clip.begin(), clip.end());
    // 4 MiB are 32 further blocks, so serving on to the file's end would give a clearly longer
    // list than stopping after the clip.
    const size_t trailing = 4 * 1024 * 1024;
    packed.insert(packed.end(), trailing, 0xCD);
    const std::string path = folder.path() + "/packed.bin";
    FILE* out = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, out);
    std::fwrite(packed.data(), 1, packed.size(), out);
    std::fclose(out);

    ASSERT_TRUE(loader.OpenWithFile(core::string(path.c_str()), 1000, 0));
    RunMainQueue();
    ASSERT_TRUE(loader.IsReady());
    EXPECT_EQ(128u, loader.GetWidth());
    ASSERT_NE(nullptr, loader.GetPlayerOutput());
    const std::vector<media::LoadingRequestRecord>& history = loader.GetPlayerOutput()->GetAsset()->GetLoadingHistory();
    ASSERT_EQ(1u, history.size());
    EXPECT_EQ(0u, history[0].offset);
    // With size 0 the length runs from offset 1000 to the end of the file, so the trailing data is
    // part of the request.
    EXPECT_EQ(clip.size() + trailing, history[0].length);
    EXPECT_TRUE(history[0].cancelled);
    EXPECT_TRUE(history[0].finished);
    // Whole blocks up to the one that completed the clip, none after it.
    const size_t blocks = (clip.size() + VideoBufferPool::kBlockSize - 1) / VideoBufferPool::kBlockSize;
    // The count rounds up: 393216 bytes would take 3 blocks and one byte more would take 4. The
    // last block is whole too, because trailing data fills its rest.
    EXPECT_EQ(std::vector<size_t>(blocks, size_t(VideoBufferPool::kBlockSize)), history[0].responses);
    // The cancelled request must not surface as an error; readiness is the only event.
    EXPECT_EQ(std::vector<std::string>{"ready"}, events.seen);
}
} // namespace

#ifdef DAZAZ_MEDIA_PLAY_TOOL
namespace
{
// The command-line player prints the loader's events, for a clip file and
// for a clip packed in a larger file.
TEST(MediaPlayTool, PlaysAClipToItsEnd)
{
    TempFolder folder("mediaplay");
    const std::vector<uint8_t> clip = media_test::WriteClip(media_test::RedGreenBlueClip());
    const std::string plain = folder.path() + "/rgb.dzmv";
    const std::string packed = folder.path() + "/packed.bin";
    // The string is built from iterators, so zero bytes in the clip do not cut it short.
    WriteTestFile(plain, std::string(clip.begin(), clip.end()));
    WriteTestFile(packed, "header:" + std::string(clip.begin(), clip.end()) + ":trailer");
    // "header:" is 7 characters long, which is the offset passed here; the size stops the tool
    // before ":trailer".
    const std::string arguments[] = {plain, packed + " 7 " + std::to_string(clip.size())};
    for (const std::string& args : arguments)
    {
        SCOPED_TRACE(args);
        // Error output is joined to the normal output, so an unexpected message also breaks the
        // comparison.
        FILE* pipe = popen((std::string(DAZAZ_MEDIA_PLAY_TOOL) + " " + args + " 2>&1").c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        std::string output;
        char line[256];
        while (std::fgets(line, sizeof(line), pipe) != nullptr)
            output += line;
        // pclose gives the exit status of the command, and 0 means that it ended normally with
        // code 0.
        EXPECT_EQ(0, pclose(pipe));
        // Both argument forms must print the same text, so the packed clip has to play just like
        // the plain one.
        EXPECT_EQ("ready\nsize 4x4 duration 1.000\nframe 0.000 #ff0000\nframe 0.333 #00ff00\nframe 0.667 "
                  "#0000ff\nend\n",
                  output);
    }
}
} // namespace
#endif
