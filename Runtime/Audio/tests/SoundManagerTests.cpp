/*
 * Checks the sound manager, its handles and its channels by driving them against the test kit and
 * reading back both the kit's state and the mixed samples. Sounds come from two routes: WAV files
 * written to the data folder and opened through GetHandle, or user-format sounds made directly
 * with CreateSoundInternal. A channel either gets a kit voice at once or waits with its settings
 * buffered until a later Update binds it, and many tests turn on that difference. Each test must
 * call Start first, because the sound manager is reached through the global GetSoundManager.
 * GetSoundManager()->Update() advances loading and disposal, while manager->Update() also mixes
 * into the sink.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/core/files/DataFolders.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "tests/support/LogCapture.h"

namespace sound_manager_tests
{
using audio_test::AudioWorld;

// A clip as the sound layer sees it.
class FakeClip : public SoundOwnerClip
{
public:
    // The record gets a pointer back to this clip, and the clip holds on to the record until its
    // own destructor releases it.
    FakeClip() : record(NewWithLabel<SoundOwnerClipData>(kMemAudio, this)) {}
    ~FakeClip()
    {
        // The back pointer is cleared before the release because a sound may still hold the
        // record. A holder that outlives the clip then finds null instead of a destroyed object.
        record->m_Clip = nullptr;
        record->Release();
    }
    InstanceID GetSoundOwnerInstanceID() const override { return InstanceID(); }
    const char* GetSoundOwnerName() const override { return "fake"; }
    int GetSoundOwnerCompressionFormat() const override { return compressionFormat; }
    UInt32 GetSoundOwnerSampleCount() const override { return sampleCount; }
    bool GetSoundOwnerPreloadsAudioData() const override { return true; }
    bool IsSoundOwnerPersistent() const override { return false; }
    // Only counts the call; the fake has no stream of its own to take back.
    void ReleaseSoundHandleOf(SoundChannelInstance*) override { ++streamsHandedBack; }
    void ReloadFromFile() override {}
    bool UnloadAudioData() override { return true; }

    SoundOwnerClipData* record;
    int compressionFormat = 0;
    UInt32 sampleCount = 0;
    int streamsHandedBack = 0;
};

// A source that records what its voices tell it.
class RecordingSource : public SoundChannelSource
{
public:
    // Voices reach this object through the raw m_Source pointer, so a test keeps it alive for as
    // long as a voice may still report to it. The count shows whether an ending voice told its
    // source exactly once.
    void ForgetChannel(WeakPtrSharedData*) override { ++forgotten; }
    void UpdateEffectsActivity(bool) override { ++effectUpdates; }
    // Unity gain, so multiplying by it leaves a voice's level as it was.
    float GetKitRolloffGain() override { return 1.0f; }
    int forgotten = 0;
    int effectUpdates = 0;
};

// Fixture that adds a private application folder, tone files and user sounds to AudioWorld. It
// starts no manager by itself, so that each test can pass its own settings to Start.
class SoundWorld : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        // The folder is process-wide state, so the old value is kept before it is replaced and
        // TearDown puts it back for the tests that follow.
        savedApplication = GetFileSystem().GetApplicationFolder();
        GetFileSystem().SetApplicationFolder((folder.path() + "/App").c_str());
        // Runs after the switch so that the directory is made under the new application folder.
        // WriteTone relies on it, since fopen does not create missing directories.
        std::filesystem::create_directories(GetDataFolder().c_str());
    }

    void TearDown() override
    {
        GetFileSystem().SetApplicationFolder(savedApplication.c_str());
        AudioWorld::TearDown();
    }

    // The callback can adjust the manager's settings as it is loaded; by default it changes
    // nothing. False means that the manager or the sound manager is missing, and tests assert on
    // it because later calls go straight through GetSoundManager().
    bool Start(const std::function<void(AudioManager&)>& settings = [](AudioManager&) {})
    {
        manager = LoadManager(settings);
        return manager != nullptr && GetSoundManager() != nullptr;
    }

    // A mono WAV of constant level in the data folder, as a resource.
    StreamedResource WriteTone(const char* name, float level, int frames)
    {
        // One value per frame is enough for mono. At 48000 Hz, 4800 frames last 100 ms and 48000
        // frames last one second. The constant level makes the expected peak of a mix plain
        // arithmetic.
        std::vector<float> samples(static_cast<size_t>(frames), level);
        std::vector<uint8_t> bytes = kit_test::Encode(samples, 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
        const std::string path = std::string(GetDataFolder().c_str()) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
        StreamedResource resource;
        // Only the bare name goes into the resource, although the file is written by its full
        // path, so finding it again depends on the data folder set up by SetUp.
        resource.m_Source = name;
        resource.m_Offset = 0;
        // The size covers the whole encoded file, header included, to match the offset of 0.
        resource.m_Size = bytes.size();
        return resource;
    }

    // A user sound of frames x channels in the given sample format.
    SoundHandle MakeUserSound(int format, int channels, unsigned int frames, UInt32 extraMode = 0, UInt32 flags = 0,
                              SoundOwnerClipData* owner = nullptr)
    {
        // Bytes per sample. Formats not listed fall through to 4, which is right for PCMFLOAT.
        const int width = format == FMOD_SOUND_FORMAT_PCM8    ? 1
                          : format == FMOD_SOUND_FORMAT_PCM16 ? 2
                          : format == FMOD_SOUND_FORMAT_PCM24 ? 3
                                                              : 4;
        FMOD_CREATESOUNDEXINFO info{};
        info.cbsize = sizeof(info);
        // The length is in bytes, not frames: 4800 mono float frames give 4800 * 1 * 4 = 19200.
        info.length = frames * channels * width;
        info.numchannels = channels;
        info.defaultfrequency = 48000;
        info.format = format;
        SoundHandle handle;
        // FMOD_OPENUSER makes the kit take rate, channels, format and length from info instead of
        // from a file. The result comes back through the handle parameter, so callers test
        // handle.IsValid().
        GetSoundManager()->CreateSoundInternal("user", FMOD_OPENUSER | FMOD_CREATESAMPLE | FMOD_SOFTWARE | extraMode,
                                               &info, handle, flags, owner);
        return handle;
    }

    // Gives null in two cases: the instance is gone because its voice ended, or it exists but
    // still waits for a kit voice. Tests that need to tell them apart also check IsValid().
    static FMOD::Channel* Voice(const SoundChannel& channel)
    {
        return channel.GetInstance() != nullptr ? channel->GetFMODChannel() : nullptr;
    }

    static int CountLoading() { return GetSoundManager()->GetLoadingCount(); }

    core::string savedApplication;
    AudioManager* manager = nullptr;
};

// A non-blocking open returns a valid handle while the container is still opening, so the channel
// made from it has no kit voice yet. Until it is bound it reports itself as waiting, virtual and
// not playing, and its setters go to a buffer. The Update that finishes the load creates the voice
// and replays that buffer onto it.
TEST_F(SoundWorld, AChannelMadeBeforeItsSoundLoadsReplaysItsParametersAtBinding)
{
    ASSERT_TRUE(Start());
    const StreamedResource resource = WriteTone("tone.wav", 0.5f, 48000);
    SoundHandle handle = GetSoundManager()->GetHandle(resource, -1, FMOD_NONBLOCKING | FMOD_SOFTWARE | FMOD_LOOP_NORMAL,
                                                      kSoundHandleShareable, nullptr, false);
    ASSERT_TRUE(handle.IsValid());
    EXPECT_EQ(SoundHandleAPI::kLoadStateOpeningContainer, handle->GetLoadState());

    // Created paused, so the later change of m_Paused to false is what the bound voice must show.
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_TRUE(channel->IsWaiting());
    bool flag = false;
    channel->isVirtual(&flag);
    EXPECT_TRUE(flag);
    channel->isPlaying(&flag);
    EXPECT_FALSE(flag);
    // Set twice before binding: the last value is the one applied.
    channel->setPriority(10);
    channel->setPriority(20);
    channel->set3DMinMaxDistance(2.0f, 7.0f);
    channel->setDelay(FMOD_DELAYTYPE_DSPCLOCK_END, 1, 2);
    channel->setChannelGroup(manager->GetChannelGroup_FX_UseVolume());
    channel->m_Volume = 0.5f;
    // Writing m_Volume alone only changes the field; UpdateVolume is what passes it on. The same
    // holds for m_Paused and UpdatePauseState below.
    channel->UpdateVolume();
    channel->m_Paused = false;
    channel->UpdatePauseState();
    // A pan level of 0 makes the voice fully 2D, so the 3D distances set above do not attenuate
    // the level measured at the end.
    channel->set3DPanLevel(0.0f);

    // A single Update takes the sound from opening to loaded and binds the waiting channel.
    GetSoundManager()->Update();
    EXPECT_EQ(SoundHandleAPI::kLoadStateLoaded, handle->GetLoadState());
    FMOD::Channel* voice = Voice(channel);
    ASSERT_NE(nullptr, voice);
    EXPECT_FALSE(channel->IsWaiting());
    int priority = 0;
    voice->getPriority(&priority);
    EXPECT_EQ(20, priority);
    float minDist = 0, maxDist = 0;
    voice->get3DMinMaxDistance(&minDist, &maxDist);
    EXPECT_FLOAT_EQ(2.0f, minDist);
    EXPECT_FLOAT_EQ(7.0f, maxDist);
    FMOD::ChannelGroup* group = nullptr;
    voice->getChannelGroup(&group);
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), group);
    float volume = 0;
    voice->getVolume(&volume);
    EXPECT_FLOAT_EQ(0.5f, volume);
    // Starts as the opposite of the expected value, so a getter that wrote nothing would fail the
    // check.
    bool paused = true;
    voice->getPaused(&paused);
    EXPECT_FALSE(paused);

    // The mixed signal is the tone at the channel's volume.
    sink.Clear();
    manager->Update();
    ASSERT_FALSE(sink.Samples().empty());
    // A tone of 0.5 at a channel volume of 0.5 gives 0.25.
    EXPECT_NEAR(0.25f, kit_test::Peak(sink.Samples()), 1e-3f);
}

// A user sound is ready at once, so its channel is bound on creation and each setter both fills
// the buffer and calls the kit. The kit's side holds the clamped values: a minimum distance of -1
// becomes 0 and a pan level of 1.5 becomes 1.
TEST_F(SoundWorld, BoundSettersClampWhileBufferedOnesKeepTheirValues)
{
    ASSERT_TRUE(Start());
    SoundHandle handle = MakeUserSound(FMOD_SOUND_FORMAT_PCMFLOAT, 1, 4800);
    ASSERT_TRUE(handle.IsValid());
    SoundChannel bound = handle.CreateChannel(true);
    ASSERT_NE(nullptr, Voice(bound));

    bound->set3DMinMaxDistance(-1.0f, 5.0f);
    bound->set3DPanLevel(1.5f);
    bound->set3DSpread(400.0f);
    float minDist = 0, maxDist = 0, level = 0;
    Voice(bound)->get3DMinMaxDistance(&minDist, &maxDist);
    Voice(bound)->get3DLevel(&level);
    EXPECT_FLOAT_EQ(0.0f, minDist);
    EXPECT_FLOAT_EQ(5.0f, maxDist);
    EXPECT_FLOAT_EQ(1.0f, level);
    // The buffer keeps what the owner set.
    EXPECT_FLOAT_EQ(-1.0f, bound->GetBuffer().minDistance);
    EXPECT_FLOAT_EQ(1.5f, bound->GetBuffer().panLevel);
    EXPECT_FLOAT_EQ(400.0f, bound->GetBuffer().spread);

    // getDelay answers from the buffer, never from the kit.
    bound->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 12345);
    // Changes the kit's copy behind the instance's back. Had getDelay asked the kit, the check
    // below would see 99 instead of 12345.
    Voice(bound)->setDelay(FMOD_DELAYTYPE_DSPCLOCK_START, 0, 99);
    // Both start at values other than the expected ones, so the checks prove that getDelay wrote
    // each of them.
    UInt32 hi = 1, lo = 0;
    EXPECT_EQ(FMOD_OK, bound->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo));
    EXPECT_EQ(0u, hi);
    EXPECT_EQ(12345u, lo);
}

// Calls on a voice the kit has dropped fail; each failure names its call.
TEST_F(SoundWorld, FailedCallsOnADroppedVoiceAreLoggedWithTheirCallTexts)
{
    ASSERT_TRUE(Start());
    SoundHandle handle = MakeUserSound(FMOD_SOUND_FORMAT_PCMFLOAT, 1, 4800);
    ASSERT_TRUE(handle.IsValid());
    SoundChannel bound = handle.CreateChannel(true);
    FMOD::Channel* dropped = Voice(bound);
    ASSERT_NE(nullptr, dropped);
    // The kit lets the voice go without calling back.
    dropped->setCallback(nullptr);
    // With the callback removed, nothing tells the instance that its voice ended. It stays alive
    // and keeps pointing at a kit handle that is no longer valid, which is the state this test
    // needs.
    dropped->stop();
    SoundChannelInstance* instance = bound.GetInstance();

    // Made from an empty handle, this channel has an instance but no sound and no voice, so its
    // settings can only be buffered.
    SoundChannel unbound = SoundChannel::Create(SoundHandle(), true);
    ASSERT_TRUE(unbound.IsValid());
    const FMOD_VECTOR pos{1.0f, 2.0f, 3.0f};
    // Puts 3D attributes into the buffer so that the replay has that call to make, and to fail.
    unbound->set3DAttributes(&pos, &pos);
    {
        LogCapture log;
        instance->Stop();
        // Replaying the buffer onto the dropped voice.
        unbound->SetFMODChannel(dropped);
        // The log quotes the text of the failing expression, so renaming a variable at one of
        // these calls in the sound layer changes the message expected here. The first text comes
        // from Stop on the old instance. Each must appear exactly once.
        const char* calls[] = {"m_FMODChannel->stop()", "fmodchannel->setUserData(&m_UserData)",
                               "channel->set3DAttributes(&pos, &vel)", "m_FMODChannel->setVolume(mixVolume)"};
        for (const char* call : calls)
            EXPECT_EQ(
                1, log.CountMessages(std::string("Error executing ") + call + " (An invalid object handle was used.)",
                                     kLogTypeError))
                << call;
    }
    // Both instances let go of the dead voice before they are deleted, so that their cleanup makes
    // no more calls on it.
    unbound->SetFMODChannel(nullptr);
    unbound->Stop();
    instance->SetFMODChannel(nullptr);
    // An instance is normally destroyed when the kit reports the end of its voice. That report
    // never comes here, so the test deletes both instances itself.
    DeleteWithLabel(unbound.GetInstance(), kMemAudio);
    DeleteWithLabel(instance, kMemAudio);
}

// If the kit will not start a voice, CreateChannel still returns a valid channel. It waits like
// one whose sound is loading, buffers its settings and is tried again on later Updates.
TEST_F(SoundWorld, AVoiceTheKitCannotStartYetWaitsForALaterFrame)
{
    ASSERT_TRUE(Start());
    SoundHandle handle = MakeUserSound(FMOD_SOUND_FORMAT_PCMFLOAT, 1, 4800);
    ASSERT_TRUE(handle.IsValid());
    // Sets a sound that was ready back to loading, which makes the kit refuse to start a voice on
    // it.
    handle->GetFMODSound()->SetOpenState(FMOD_OPENSTATE_LOADING);
    LogCapture log;
    SoundChannel channel = handle.CreateChannel(true);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_EQ(nullptr, Voice(channel));
    EXPECT_EQ(1, log.CountMessages("Streaming system overload -- deferring playback. FMOD Error: ", kLogTypeWarning));
    channel->setPriority(7);

    // The sound is still loading, so this attempt must leave the channel waiting rather than drop
    // it.
    GetSoundManager()->Update();
    EXPECT_EQ(nullptr, Voice(channel));
    handle->GetFMODSound()->SetOpenState(FMOD_OPENSTATE_READY);
    GetSoundManager()->Update();
    ASSERT_NE(nullptr, Voice(channel));
    int priority = 0;
    Voice(channel)->getPriority(&priority);
    // The 7 was set while no voice existed, so it can only have come from the buffer.
    EXPECT_EQ(7, priority);
}

TEST_F(SoundWorld, RunningOutOfVirtualChannelsLogsAndGivesNoChannel)
{
    // With room for two voices, the third CreateChannel is the first to go over the limit.
    ASSERT_TRUE(Start([](AudioManager& m) { m.m_VirtualVoiceCount = 2; }));
    SoundHandle handle = MakeUserSound(FMOD_SOUND_FORMAT_PCMFLOAT, 1, 4800);
    // Both channels are created paused, so neither plays out and frees its place before the third
    // is requested.
    SoundChannel first = handle.CreateChannel(true);
    SoundChannel second = handle.CreateChannel(true);
    ASSERT_TRUE(first.IsValid() && second.IsValid());
    LogCapture log;
    SoundChannel third = handle.CreateChannel(true);
    EXPECT_FALSE(third.IsValid());
    EXPECT_EQ(1, log.CountMessages("Ran out of virtual channels. Sound will not be played.", kLogTypeWarning));
}

// SoundChannel copies refer to one shared instance without keeping it alive. When the kit reports
// the end of the voice the instance is destroyed, and every copy turns invalid together.
TEST_F(SoundWorld, TheEndOfAVoiceDestroysItsInstanceForEveryHandle)
{
    ASSERT_TRUE(Start());
    SoundHandle handle = MakeUserSound(FMOD_SOUND_FORMAT_PCMFLOAT, 1, 512);
    RecordingSource source;
    SoundChannel stopped = handle.CreateChannel(true);
    SoundChannel copy = stopped;
    // Attached by hand so that the end of the voice has a source to notify.
    stopped->m_Source = &source;
    stopped->Stop();
    // The kit ends the voice inside stop(): no handle reaches it any more.
    EXPECT_FALSE(stopped.IsValid());
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(1, source.forgotten);

    // A voice that plays out ends through the kit's update.
    SoundChannel played = handle.CreateChannel(false);
    SoundChannel playedCopy = played;
    ASSERT_TRUE(played.IsValid());
    // The sound is 512 frames, about 10.7 ms at 48000 Hz, so a few updates are enough to play it
    // out. The limit of 4 keeps a voice that never ends from hanging the test.
    for (int i = 0; i < 4 && played.IsValid(); ++i)
        manager->Update();
    EXPECT_FALSE(played.IsValid());
    EXPECT_FALSE(playedCopy.IsValid());
}

// Without a kit voice there is no end callback to destroy the instance. Stop therefore tells the
// source at once and marks the request, and the instance itself lives on until the next Update.
TEST_F(SoundWorld, StoppingAWaitingChannelDetachesItAndItNeverStarts)
{
    ASSERT_TRUE(Start());
    const StreamedResource resource = WriteTone("wait.wav", 0.5f, 4800);
    SoundHandle handle =
        GetSoundManager()->GetHandle(resource, -1, FMOD_NONBLOCKING | FMOD_SOFTWARE, 0, nullptr, false);
    SoundChannel channel = handle.CreateChannel(false);
    RecordingSource source;
    channel->m_Source = &source;
    // After this the channel no longer reports to the source, although the instance is still
    // valid.
    channel->Stop();
    EXPECT_EQ(1, source.forgotten);
    ASSERT_TRUE(channel.IsValid());
    EXPECT_TRUE(channel->IsStopRequested());
    GetSoundManager()->Update();
    // All its waiting voices were stopped, so the sound itself is let go.
    EXPECT_FALSE(channel.IsValid());
    EXPECT_FALSE(handle.IsValid());
    // Starts at -1, so a 0 below must have been written by the kit.
    int playing = -1;
    manager->GetFMODSystem()->getChannelsPlaying(&playing);
    EXPECT_EQ(0, playing);
}

// The inputs are multiples of 1/8, which each of the four formats stores exactly. The exception is
// +1.0 in the integer formats, which lies one code above their largest value.
TEST_F(SoundWorld, SetDataAndGetDataRoundTripEveryPlainFormat)
{
    ASSERT_TRUE(Start());
    const struct
    {
        int format;
        float step; // one code of the format
    } cases[] = {
        {FMOD_SOUND_FORMAT_PCM8, 1.0f / 128},
        {FMOD_SOUND_FORMAT_PCM16, 1.0f / 32768},
        {FMOD_SOUND_FORMAT_PCM24, 1.0f / 8388608},
        {FMOD_SOUND_FORMAT_PCMFLOAT, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.format);
        // Four stereo frames hold exactly the eight values of the in array. SetData and GetData
        // count in frames, so they are passed 4 and not 8.
        SoundHandle handle = MakeUserSound(c.format, 2, 4);
        ASSERT_TRUE(handle.IsValid());
        // Full scale stores the largest positive code, not a wrapped one.
        const float in[8] = {1.0f, -1.0f, 0.5f, -0.25f, 0.0f, 0.75f, 0.125f, -0.5f};
        ASSERT_TRUE(handle->SetData(in, 4, 0));
        float out[8] = {};
        ASSERT_TRUE(handle->GetData(out, 4, 0));
        // PCM8 tops out at 127/128, so 1.0 reads back as 1 - 1/128 = 0.9921875. Float has a step
        // of 0 and returns 1.0 unchanged.
        EXPECT_NEAR(c.step == 0.0f ? 1.0f : 1.0f - c.step, out[0], 1e-7f);
        for (int i = 1; i < 8; ++i)
            EXPECT_NEAR(in[i], out[i], 1e-7f) << i;

        // Writing past the end continues at the start of the sound.
        const float tail[4] = {0.25f, 0.25f, -0.125f, -0.125f};
        // Two frames written at frame 3 of 4: the first fills frame 3, samples 6 and 7, and the
        // second wraps to frame 0, samples 0 and 1. That is why out[6] becomes 0.25 and out[0]
        // becomes -0.125.
        ASSERT_TRUE(handle->SetData(tail, 2, 3));
        ASSERT_TRUE(handle->GetData(out, 4, 0));
        EXPECT_FLOAT_EQ(-0.125f, out[0]);
        EXPECT_FLOAT_EQ(0.25f, out[6]);
    }
}

TEST_F(SoundWorld, GetDataFailsWhenTheKitHandsBackMoreThanAsked)
{
    ASSERT_TRUE(Start());
    SoundHandle handle = MakeUserSound(FMOD_SOUND_FORMAT_PCM16, 1, 8);
    const float in[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    ASSERT_TRUE(handle->SetData(in, 4, 0));
    // Makes the kit's next lock return more data than was requested. GetData has to notice this
    // before copying, since the caller's array has room for 4 samples only.
    handle->GetFMODSound()->SetLockOverrun(4);
    float out[4] = {};
    LogCapture log;
    EXPECT_FALSE(handle->GetData(out, 4, 0));
    EXPECT_EQ(1, log.CountMessages("Array can not hold the number of samples (4)", kLogTypeWarning));
    // Still zero, so the failed call copied nothing.
    EXPECT_FLOAT_EQ(0.0f, out[0]);
    // The overrun affected one lock only, and the same request now succeeds. The failure left the
    // sound readable.
    EXPECT_TRUE(handle->GetData(out, 4, 0));
    EXPECT_FLOAT_EQ(0.5f, out[0]);
}

// A stream does not keep its whole sample data in memory to be overwritten, and a write into a
// shared sound would be heard by its other users. Each refusal returns false and logs its own
// message.
TEST_F(SoundWorld, SetDataRefusesStreamsAndSharedSounds)
{
    ASSERT_TRUE(Start());
    const float in[2] = {0.5f, 0.5f};
    LogCapture log;
    SoundHandle stream = MakeUserSound(FMOD_SOUND_FORMAT_PCMFLOAT, 1, 16, FMOD_CREATESTREAM);
    ASSERT_TRUE(stream.IsValid());
    EXPECT_FALSE(stream->SetData(in, 2, 0));
    EXPECT_EQ(1, log.CountMessages("Cannot set data on streamed samples.", kLogTypeError));
    SoundHandle shared = MakeUserSound(FMOD_SOUND_FORMAT_PCMFLOAT, 1, 16, 0, kSoundHandleShareable);
    EXPECT_FALSE(shared->SetData(in, 2, 0));
    EXPECT_EQ(1, log.CountMessages("Cannot set data on shared sample", kLogTypeError));
}

// GetHandle reuses an instance only if that instance was created shareable and the mode matches.
// The flag of the later request does not matter: b passes 0 and still receives a's instance.
TEST_F(SoundWorld, UsersOfOneSharedResourceGetOneInstance)
{
    ASSERT_TRUE(Start());
    const StreamedResource resource = WriteTone("shared.wav", 0.25f, 4800);
    SoundManager* sounds = GetSoundManager();
    const UInt32 mode = FMOD_SOFTWARE | FMOD_CREATESAMPLE;
    // Only an instance made shareable is handed to further users.
    SoundHandle unshared = sounds->GetHandle(resource, -1, mode, 0, nullptr, false);
    SoundHandle a = sounds->GetHandle(resource, -1, mode, kSoundHandleShareable, nullptr, false);
    SoundHandle b = sounds->GetHandle(resource, -1, mode, 0, nullptr, false);
    ASSERT_TRUE(a.IsValid());
    // The mode has no FMOD_NONBLOCKING, so the load is complete when GetHandle returns and no
    // Update is needed.
    EXPECT_EQ(SoundHandleAPI::kLoadStateLoaded, a->GetLoadState());
    EXPECT_NE(unshared.GetInstance(), a.GetInstance());
    EXPECT_EQ(a.GetInstance(), b.GetInstance());
    // The last argument forces a new instance, even though a shareable one with the same mode
    // exists.
    SoundHandle forced = sounds->GetHandle(resource, -1, mode, kSoundHandleShareable, nullptr, true);
    EXPECT_NE(a.GetInstance(), forced.GetInstance());
    SoundHandle otherMode = sounds->GetHandle(resource, -1, mode | FMOD_LOOP_NORMAL, 0, nullptr, false);
    EXPECT_NE(a.GetInstance(), otherMode.GetInstance());
    EXPECT_EQ(4800u, a->GetLengthPCM());
    EXPECT_EQ(1, a->GetNumChannels());
    EXPECT_FLOAT_EQ(48000.0f, a->GetFrequency());
    // 4800 frames / 48000 Hz = 0.1 s, which is 100 ms.
    EXPECT_FLOAT_EQ(100.0f, a->GetLengthMS());
}

// A stream has a single play position and cannot play twice at once. With one channel allowed per
// instance, a second CreateChannel needs another instance of the same sound, linked to the first
// in a ring.
TEST_F(SoundWorld, AOneChannelSoundPlaysTwiceThroughASecondInstanceOfItsRing)
{
    ASSERT_TRUE(Start());
    const StreamedResource resource = WriteTone("stream.wav", 0.25f, 48000);
    SoundHandle handle = GetSoundManager()->GetHandle(resource, -1, FMOD_SOFTWARE | FMOD_CREATESTREAM,
                                                      kSoundHandleOneChannelPerInstance, nullptr, false);
    // A copy is used because CreateChannel may point the handle it is called on at another
    // instance. Here the first call finds its instance free and stays; the second moves on to a
    // sibling.
    SoundHandle first = handle;
    SoundChannel a = first.CreateChannel(false);
    SoundHandle second = handle;
    SoundChannel b = second.CreateChannel(false);
    ASSERT_NE(nullptr, Voice(a));
    ASSERT_NE(nullptr, Voice(b));
    EXPECT_EQ(handle.GetInstance(), first.GetInstance());
    EXPECT_NE(first.GetInstance(), second.GetInstance());
    // With two members, each one's next sibling is the other.
    EXPECT_EQ(second.GetInstance(), first.GetInstance()->GetNextSibling());
    EXPECT_EQ(first.GetInstance(), second.GetInstance()->GetNextSibling());
    sink.Clear();
    manager->Update();
    // Both voices are heard together: 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(0.5f, kit_test::Peak(sink.Samples()), 1e-3f);
}

// Releasing the last handle has different results depending on the load. A sound still loading for
// a clip stays live until that clip is unloaded, whereas a loaded sound without a clip goes at the
// next Update.
TEST_F(SoundWorld, LastHandleOfALoadingSoundKeepsItUntilItsClipUnloads)
{
    ASSERT_TRUE(Start());
    const StreamedResource resource = WriteTone("late.wav", 0.25f, 4800);
    FakeClip clip;
    ListNode<SoundOwnerClip> clipNode(&clip);
    SoundHandle handle =
        GetSoundManager()->GetHandle(resource, -1, FMOD_NONBLOCKING | FMOD_SOFTWARE, 0, clip.record, false);
    // This was the only handle, yet the live count below stays at 1 even after an Update.
    handle.Release();
    GetSoundManager()->Update();
    EXPECT_EQ(1, GetSoundManager()->GetLiveCount());
    GetSoundManager()->UnloadClip(&clip, resource, clipNode);
    GetSoundManager()->Update();
    EXPECT_EQ(0, GetSoundManager()->GetLiveCount());

    // Loaded at once: the last handle disposes it.
    SoundHandle loaded = GetSoundManager()->GetHandle(resource, -1, FMOD_SOFTWARE, 0, nullptr, false);
    GetSoundManager()->Update();
    EXPECT_EQ(1, GetSoundManager()->GetLiveCount());
    loaded.Release();
    GetSoundManager()->Update();
    EXPECT_EQ(0, GetSoundManager()->GetLiveCount());
}

TEST_F(SoundWorld, AACSoundsLoopPastTheDecoderPriming)
{
    ASSERT_TRUE(Start());
    const StreamedResource resource = WriteTone("aac.wav", 0.25f, 9600);
    FakeClip clip;
    // Both fields are set before GetHandle, because the sound layer reads them through the clip's
    // record while it sets up the sound.
    clip.compressionFormat = 7;
    clip.sampleCount = 4800;
    SoundHandle handle = GetSoundManager()->GetHandle(resource, -1, FMOD_SOFTWARE, 0, clip.record, false);
    ASSERT_TRUE(handle.IsValid());
    unsigned int start = 0, end = 0;
    handle->GetFMODSound()->getLoopPoints(&start, FMOD_TIMEUNIT_PCM, &end, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(2112u, start);
    // The loop runs from 2112 to 2112 + 4800 = 6912. Its length comes from the clip's sample
    // count, not from the 9600 frames of the file, which is long enough to contain the end point.
    EXPECT_EQ(2112u + 4800u, end);
}

TEST_F(SoundWorld, ASoundThatNeverFinishesOpeningIsReleasedAfterABoundedWait)
{
    ASSERT_TRUE(Start());
    const StreamedResource resource = WriteTone("stall.wav", 0.25f, 4800);
    SoundManager* sounds = GetSoundManager();
    // A short limit keeps the test quick, since the stalled sounds below use up the wait in full.
    sounds->SetDisposeWaitLimit(0.05);
    SoundHandle handle = sounds->GetHandle(resource, -1, FMOD_NONBLOCKING | FMOD_SOFTWARE, 0, nullptr, false);
    ASSERT_TRUE(handle.IsValid());
    // Nothing in the test sets this container back to ready, so a wait without a limit would never
    // end.
    handle.GetInstance()->GetFMODContainer()->SetOpenState(FMOD_OPENSTATE_LOADING);
    sounds->Update();
    EXPECT_EQ(1, sounds->GetLoadingCount());
    FakeClip clip;
    ListNode<SoundOwnerClip> clipNode(&clip);
    // Unloading waits for the dispose list, which the stalled sound holds.
    sounds->UnloadClip(nullptr, resource, clipNode);
    EXPECT_FALSE(handle.IsValid());
    sounds->Update();
    // The stalled sound is gone from the dispose list as well as from the loading count.
    EXPECT_EQ(0, sounds->GetDisposedWalked());
    EXPECT_EQ(0, sounds->GetLoadingCount());

    // The manager's own teardown is bounded the same way.
    SoundHandle again = sounds->GetHandle(resource, -1, FMOD_NONBLOCKING | FMOD_SOFTWARE, 0, nullptr, false);
    // Stalls a second sound, so that shutdown starts with one that cannot finish opening.
    again.GetInstance()->GetFMODContainer()->SetOpenState(FMOD_OPENSTATE_LOADING);
    manager->ShutdownKitSystem();
    EXPECT_EQ(nullptr, GetSoundManager());
}
} // namespace sound_manager_tests
