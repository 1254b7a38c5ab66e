/*
 * Checks how audio clips turn their stored settings into kit creation flags, open their sounds,
 * and undo what scripts did to them. The first test works on clips made in memory; the others use
 * ClipWorld, which writes a tone and a clip asset to disk and answers an id. Each test then loads
 * that id itself, directly or on a second thread followed by integration, so the loading path is
 * part of what is tested. A clip that opens in the background moves on in the sound manager's
 * update, and mixed output appears in the sink after the audio manager's update, so the order of
 * those calls matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <thread>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/DataFolders.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "tests/support/LogCapture.h"

namespace audio_clip_tests
{
using audio_test::AudioWorld;

TEST_F(AudioWorld, ClipCreationModeFollowsLoadTypeFormatAndLength)
{
    // Each row gives one clip's settings and the exact mode and flags expected. The first two rows
    // differ only in length: at 0.3 s the mode has 0x200 and no handle flags, at 0.6 s it has 0x80
    // and flags 2, so the limit for a short stream lies between them.
    const struct
    {
        int channels, loadType;
        float length;
        int compression;
        bool tracker, background;
        UInt32 mode, flags;
    } cases[] = {
        // A short stereo stream is kept compressed in memory.
        {2, SampleClip::kStreaming, 0.3f, 2, false, false, 0x52 | 0x200, 0},
        {2, SampleClip::kStreaming, 0.6f, 2, false, false, 0x52 | 0x80, 2},
        // Multichannel compressed data is streamed.
        {6, SampleClip::kCompressedInMemory, 2.0f, 2, false, false, 0x52 | 0x80, 2},
        {6, SampleClip::kCompressedInMemory, 2.0f, 0, false, false, 0x52 | 0x200, 0},
        {1, SampleClip::kDecompressOnLoad, 1.0f, 5, false, false, 0x32 | 0x100, 0},
        {1, SampleClip::kDecompressOnLoad, 1.0f, 0, false, true, 0x52 | 0x10000 | 0x100, 0},
        // Tracker music loads blocking even when asked to load in the background.
        {2, SampleClip::kCompressedInMemory, 9.0f, 0, true, true, 0x52 | 0x4000 | 0x200, 2},
    };
    for (const auto& c : cases)
    {
        AudioClip* clip = CreateObject<AudioClip>();
        clip->m_Channels = c.channels;
        clip->m_LoadType = c.loadType;
        clip->m_Length = c.length;
        clip->m_CompressionFormat = c.compression;
        clip->m_IsTrackerFormat = c.tracker;
        clip->m_LoadInBackground = c.background;
        // Capturing starts before the two queries, because the tracker error comes from asking for
        // the mode and the flags, not from setting the fields.
        LogCapture log;
        EXPECT_EQ(c.mode, clip->GetCreationMode()) << c.channels << " " << c.loadType << " " << c.length;
        EXPECT_EQ(c.flags, clip->GetHandleFlags()) << c.channels << " " << c.loadType << " " << c.length;
        // The tracker row that asks for background loading must log the error twice over the two
        // queries; the other rows must log it zero times.
        EXPECT_EQ(
            c.tracker && c.background ? 2 : 0,
            log.CountMessages("At present background loading of tracked music files is not supported", kLogTypeError));
        Object::Delete(clip);
    }
}

// Points the application folder into the test's own folder, so that a clip's resource file is
// found through the data folder when the clip loads. The folder is process-wide state and has to
// be put back after each test.
class ClipWorld : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        savedApplication = GetFileSystem().GetApplicationFolder();
        GetFileSystem().SetApplicationFolder((folder.path() + "/App").c_str());
        // StoreClip opens its file with fopen, which creates no directories, so the data folder
        // must exist first.
        std::filesystem::create_directories(GetDataFolder().c_str());
        // The result is not checked here; tests assert that it is not null before using it.
        manager = LoadDefaultManager();
    }

    void TearDown() override
    {
        GetFileSystem().SetApplicationFolder(savedApplication.c_str());
        AudioWorld::TearDown();
    }

    // Writes a mono tone (after a few unrelated bytes) as the clip's
    // resource file, and the clip into an asset file; answers the clip's id.
    InstanceID StoreClip(const char* assetName, float level, int frames, bool background, int loadType,
                         const std::function<void(AudioClip&)>& edit = {})
    {
        std::vector<float> samples(static_cast<size_t>(frames), level);
        // These 16 bytes come before the sound, matching m_Offset below. A reader that ignored the
        // offset would meet 0xAB bytes instead of a WAV header.
        std::vector<uint8_t> bytes(16, 0xAB);
        const std::vector<uint8_t> wav = kit_test::Encode(samples, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        bytes.insert(bytes.end(), wav.begin(), wav.end());
        // The name is fixed, so a second call overwrites the first clip's resource. Two clips in
        // one test work because they store the same tone; different tones would need different
        // names.
        const std::string resourcePath = std::string(GetDataFolder().c_str()) + "/clip.resS";
        FILE* f = std::fopen(resourcePath.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);

        AudioClip* stored = CreateObject<AudioClip>();
        stored->SetName("tone");
        stored->m_Channels = 1;
        stored->m_Frequency = 48000;
        stored->m_BitsPerSample = 32;
        // Length in seconds follows from the frames: 4800 / 48000 gives 0.1 s.
        stored->m_Length = frames / 48000.0f;
        stored->m_LoadType = loadType;
        stored->m_LoadInBackground = background;
        stored->m_Resource.m_Source = "clip.resS";
        stored->m_Resource.m_Offset = 16;
        // Counts the WAV bytes alone, without the 16 bytes in front of them.
        stored->m_Resource.m_Size = wav.size();
        // The edit runs after the default fields are set and before the clip is written, so it can
        // override any of them. An empty function tests false and is skipped.
        if (edit)
            edit(*stored);
        SerializedFileWriter writer;
        writer.AddObject(1, *stored);
        Object::Delete(stored);
        const std::string path = folder.path() + "/" + assetName;
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        // The local identifier 1 is the one given to AddObject above; the two must agree.
        return GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    }

    core::string savedApplication;
    AudioManager* manager = nullptr;
};

TEST_F(ClipWorld, AStoredClipOpensItsSoundBlockingInTheBackgroundOrOnTheLoadingThread)
{
    ASSERT_NE(nullptr, manager);
    {
        SCOPED_TRACE("blocking");
        AudioClip* clip =
            dynamic_cast<AudioClip*>(GetPersistentManager().LoadObject(StoreClip("a.assets", 0.5f, 4800, false, 0)));
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ(SoundHandleAPI::kLoadStateLoaded, clip->GetLoadState());
        EXPECT_EQ(4800u, clip->GetSoundHandle()->GetLengthPCM());
        float data[4] = {};
        // Reads four samples from offset 100, inside the tone, so the last one must hold the
        // stored level.
        ASSERT_TRUE(clip->GetData(data, 4, 100));
        EXPECT_FLOAT_EQ(0.5f, data[3]);
    }
    {
        SCOPED_TRACE("background");
        AudioClip* clip =
            dynamic_cast<AudioClip*>(GetPersistentManager().LoadObject(StoreClip("b.assets", 0.5f, 4800, true, 0)));
        ASSERT_NE(nullptr, clip);
        // Nothing has updated the sound manager since the load, so the sound is still opening. An
        // update before this line would remove the state under test.
        EXPECT_EQ(SoundHandleAPI::kLoadStateOpeningContainer, clip->GetLoadState());
        // Playing before the sound is open gives a channel that starts once
        // it is.
        SoundChannel channel = clip->CreateChannel(false, 0);
        ASSERT_TRUE(channel.IsValid());
        EXPECT_EQ(nullptr, channel->GetFMODChannel());
        // One update finishes the opening and also gives the waiting channel its kit channel.
        GetSoundManager()->Update();
        EXPECT_EQ(SoundHandleAPI::kLoadStateLoaded, clip->GetLoadState());
        EXPECT_NE(nullptr, channel->GetFMODChannel());
        channel->Stop();
        EXPECT_FALSE(channel.IsValid());
    }
    {
        SCOPED_TRACE("loading thread");
        const InstanceID id = StoreClip("c.assets", 0.25f, 4800, false, 0);
        // The id is captured by value, and the thread is joined before integration, so the queue
        // is complete when this thread integrates it. The object is looked up only after that.
        std::thread loader([id] { GetPersistentManager().LoadObjectThreaded(id); });
        loader.join();
        GetPersistentManager().IntegrateAllQueuedObjects();
        AudioClip* clip = dynamic_cast<AudioClip*>(FindObjectFromInstanceID(id));
        ASSERT_NE(nullptr, clip);
        EXPECT_EQ(SoundHandleAPI::kLoadStateLoaded, clip->GetLoadState());
        // Drops earlier output, so the peak below comes from the next update alone. The tone is a
        // constant 0.25, which is therefore also its peak.
        sink.Clear();
        SoundChannel channel = clip->CreateChannel(false, 0);
        ASSERT_TRUE(channel.IsValid());
        manager->Update();
        EXPECT_NEAR(0.25f, kit_test::Peak(sink.Samples()), 1e-3f);
    }
}

// A stored description that is not a number or negative is reported and
// read as empty: it neither decides the kit mode (a short stream loads whole)
// nor reaches the scripts' queries.
TEST_F(ClipWorld, AStoredDescriptionWithoutAValueIsReportedAndReadAsEmpty)
{
    ASSERT_NE(nullptr, manager);
    // The capture covers storing, loading and the queries below, so a count of 1 also shows that
    // asking again does not repeat the report.
    LogCapture log;
    const InstanceID id = StoreClip("e.assets", 0.5f, 4800, false, SampleClip::kStreaming,
                                    [](AudioClip& clip)
                                    {
                                        clip.m_Length = std::nanf("");
                                        clip.m_Frequency = -48000;
                                    });
    AudioClip* clip = dynamic_cast<AudioClip*>(GetPersistentManager().LoadObject(id));
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(0.0f, clip->GetLengthSeconds());
    EXPECT_EQ(0, clip->GetFrequency());
    EXPECT_EQ(1, clip->GetChannelCount());
    EXPECT_EQ(0u, clip->GetCreationMode() & FMOD_CREATESTREAM);
    EXPECT_NE(0u, clip->GetCreationMode() & FMOD_CREATECOMPRESSEDSAMPLE);
    EXPECT_EQ(1, log.CountMessages("m_Length nan is not at least 0; 0 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_Frequency -48000 is not at least 0; 0 is used", kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("m_Channels", kLogTypeError));
}

TEST_F(ClipWorld, ScriptDataChangesMarkTheClipAndUnloadingReleasesTheSound)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip =
        dynamic_cast<AudioClip*>(GetPersistentManager().LoadObject(StoreClip("d.assets", 0.5f, 4800, false, 0)));
    ASSERT_NE(nullptr, clip);
    const float quiet[2] = {0.125f, -0.125f};
    ASSERT_TRUE(clip->SetData(quiet, 2, 0));
    float back[2] = {};
    ASSERT_TRUE(clip->GetData(back, 2, 0));
    EXPECT_FLOAT_EQ(-0.125f, back[1]);
    // This clip's sound is the only one alive, so unloading it must bring the live count to 0.
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(SoundHandleAPI::kLoadStateNone, clip->GetLoadState());
    EXPECT_EQ(0, GetSoundManager()->GetLiveCount());
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(SoundHandleAPI::kLoadStateLoaded, clip->GetLoadState());
    // A delayed start lands on the voice's start clock.
    SoundChannel channel = clip->CreateChannel(true, (UInt64(1) << 32) + 5);
    ASSERT_TRUE(channel.IsValid());
    UInt32 hi = 0, lo = 0;
    // The kit gives the 64-bit clock as two 32-bit halves: (1 << 32) + 5 reads back as hi 1 and lo
    // 5. A start time cut to 32 bits would show hi 0.
    channel->GetFMODChannel()->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(1u, hi);
    EXPECT_EQ(5u, lo);
}

// Leaving play mode, through the sound manager's callback, undoes what
// scripts did to clips: a clip that preloads its data is read again from its
// file, one a script loaded or wrote that does not preload unloads its data.
TEST_F(ClipWorld, ExitingPlayModeUndoesTheScriptChangesOfEveryChangedClip)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* preloading =
        dynamic_cast<AudioClip*>(GetPersistentManager().LoadObject(StoreClip("p.assets", 0.5f, 4800, false, 0)));
    AudioClip* plain = dynamic_cast<AudioClip*>(GetPersistentManager().LoadObject(
        StoreClip("q.assets", 0.5f, 4800, false, 0, [](AudioClip& clip) { clip.m_PreloadAudioData = false; })));
    ASSERT_NE(nullptr, preloading);
    ASSERT_NE(nullptr, plain);
    // This clip does not preload, so its data is loaded by hand before SetData can write to it.
    ASSERT_TRUE(plain->LoadAudioData());
    const float quiet[2] = {0.125f, -0.125f};
    ASSERT_TRUE(preloading->SetData(quiet, 2, 0));
    ASSERT_TRUE(plain->SetData(quiet, 2, 0));

    GetGlobalCallbacks().exitPlayMode.Invoke();
    EXPECT_EQ(SoundHandleAPI::kLoadStateNone, plain->GetLoadState());
    float back[2] = {};
    // The script wrote -0.125 to this sample; 0.5 shows that the file was read again.
    ASSERT_TRUE(preloading->GetData(back, 2, 0));
    EXPECT_FLOAT_EQ(0.5f, back[1]);
}
} // namespace audio_clip_tests
