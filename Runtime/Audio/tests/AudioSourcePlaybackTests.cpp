#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioPluginInterface.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Audio/tests/AudioMixerTestConstant.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"

namespace audio_source_playback_tests
{
using audio_test::AudioWorld;

constexpr int kBlock = 1024;

std::string GroupName(FMOD::ChannelGroup* group)
{
    char name[64] = {};
    if (group != nullptr)
        group->getName(name, sizeof(name));
    return name;
}

FMOD::ChannelGroup* ParentOf(FMOD::ChannelGroup* group)
{
    FMOD::ChannelGroup* parent = nullptr;
    if (group != nullptr)
        group->getParentGroup(&parent);
    return parent;
}

// The left side of the mixed output.
std::vector<float> Left(const KitMemorySink& sink)
{
    return kit_test::Side(sink.Samples(), 0);
}

// The first frame index (of the left side) whose level is above a trace.
int Onset(const std::vector<float>& left)
{
    for (size_t i = 0; i < left.size(); ++i)
    {
        if (std::fabs(left[i]) > 1e-4f)
            return static_cast<int>(i);
    }
    return -1;
}

class PlaybackWorld : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        savedApplication = GetFileSystem().GetApplicationFolder();
        GetFileSystem().SetApplicationFolder((folder.path() + "/App").c_str());
        std::filesystem::create_directories(GetDataFolder().c_str());
        manager = LoadDefaultManager();
    }

    void TearDown() override
    {
        for (GameObject* go : roots)
            DestroyGameObjectHierarchy(*go);
        roots.clear();
        GetFileSystem().SetApplicationFolder(savedApplication.c_str());
        AudioWorld::TearDown();
    }

    // A sample bank with one mono float sub-sound of constant level, written
    // as a resource file of the data folder.
    void WriteBankResource(const char* name, float level, int frames, StreamedResource& resource)
    {
        std::vector<uint8_t> payload(static_cast<size_t>(frames) * 4);
        for (int i = 0; i < frames; ++i)
            std::memcpy(&payload[static_cast<size_t>(i) * 4], &level, 4);
        const std::vector<uint8_t> bank =
            kit_test::WriteBank({{kKitBankCodecFloat, 1, 48000, static_cast<uint32_t>(frames), 0, 0}}, {payload});
        const std::string path = std::string(GetDataFolder().c_str()) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bank.data(), 1, bank.size(), f);
        std::fclose(f);
        resource.m_Source = name;
        resource.m_Offset = 0;
        resource.m_Size = bank.size();
    }

    AudioClip* MakeClip(const char* name, float level, int frames)
    {
        AudioClip* clip = CreateObject<AudioClip>();
        clip->SetName(name);
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_BitsPerSample = 32;
        clip->m_Length = frames / 48000.0f;
        WriteBankResource((std::string(name) + ".resS").c_str(), level, frames, clip->m_Resource);
        return clip;
    }

    // An active game object with a 2D source playing nothing yet.
    AudioSource* MakeSource(AudioClip* clip, bool playOnAwake = false)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName("Speaker");
        go->AddComponentInternal(CreateObject<Transform>());
        AudioSource* source = CreateObject<AudioSource>();
        source->m_PlayOnAwake = playOnAwake;
        source->SetSpatialBlend(0.0f);
        source->m_audioClip = clip;
        go->AddComponentInternal(source);
        go->Activate();
        roots.push_back(go);
        return source;
    }

    // Runs the audio frame: the manager's update mixes one block.
    void Frame(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            manager->Update();
    }

    core::string savedApplication;
    AudioManager* manager = nullptr;
    std::vector<GameObject*> roots;
};

TEST_F(PlaybackWorld, ALoadedSceneSourcePlaysOnAwakeThroughItsGroupsAtItsVolume)
{
    ASSERT_NE(nullptr, manager);
    const std::string path = folder.path() + "/level0";
    {
        AudioClip* clip = MakeClip("tone", 0.5f, 48000);
        GameObject* go = CreateObject<GameObject>();
        go->SetName("Speaker");
        go->AddComponentInternal(CreateObject<Transform>());
        AudioSource* source = CreateObject<AudioSource>();
        source->m_audioClip = clip;
        source->m_Volume = 0.5f;
        source->SetSpatialBlend(0.0f);
        go->AddComponentInternal(source);
        go->Activate();
        ASSERT_TRUE(
            WriteObjectsToFile(core::string(path.c_str()), {{1, go}, {2, go->GetTransform()}, {3, source}, {4, clip}}));
        DestroyGameObjectHierarchy(*go);
        Object::Delete(clip);
    }
    const SInt64 locals[] = {1, 2, 3, 4};
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 4);
    ASSERT_EQ(4u, loaded.size());
    ASSERT_TRUE(loaded[0] != nullptr && loaded[0]->Is<GameObject>());
    roots.push_back(static_cast<GameObject*>(loaded[0]));
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<AudioSource>());
    AudioSource* source = static_cast<AudioSource*>(loaded[2]);

    // Waiting for the first update, already counted as playing.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ("ASrcDryGroup", GroupName(source->m_dryGroup));
    EXPECT_EQ("ASrcWetGroup", GroupName(source->m_wetGroup));
    EXPECT_EQ(source->m_wetGroup, ParentOf(source->m_dryGroup));
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), ParentOf(source->m_wetGroup));
    EXPECT_EQ("FX_UseVol", GroupName(ParentOf(source->m_wetGroup)));

    sink.Clear();
    Frame();
    const std::vector<float> left = Left(sink);
    ASSERT_EQ(static_cast<size_t>(kBlock), left.size());
    EXPECT_EQ(0, Onset(left));
    EXPECT_NEAR(0.25f, left[0], 1e-4f);
    EXPECT_NEAR(0.25f, left[kBlock - 1], 1e-4f);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(manager->IsSourceActive(*source));
    // Scripts read the last block of the source's own group.
    float wave[64] = {};
    source->GetOutputData(wave, 64, 0);
    EXPECT_NEAR(0.25f, wave[63], 1e-4f);
}

// A capture the kit refuses (a channel the output lacks) is logged with the
// call's text and leaves the array as it was.
TEST_F(PlaybackWorld, ARefusedCaptureOfTheSourcesGroupIsLoggedWithItsCall)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.25f, 48000));
    source->Play(0.0);
    Frame();
    float wave[8] = {7.0f};
    LogCapture log;
    source->GetOutputData(wave, 8, 5);
    source->GetSpectrumData(wave, 8, 5, 0);
    EXPECT_EQ(1, log.CountMessages("Error executing m_dryGroup->getWaveData(samples, numSamples, channelOffset) (",
                                   kLogTypeError));
    EXPECT_EQ(1, log.CountMessages(
                     "Error executing m_dryGroup->getSpectrum(samples, numSamples, channelOffset, windowType) (",
                     kLogTypeError));
    EXPECT_EQ(7.0f, wave[0]);
    source->Stop(true);
}

TEST_F(PlaybackWorld, PlayTimesBecomeStartDelaysOnTheDSPTimeLineWithoutPausedTime)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeClip("tone", 0.5f, 48000 * 4);
    struct Case
    {
        const char* name;
        double time; // positive: seconds after the DSP time at Play
        bool pauseFirst;
        int onset; // in frames from the first block after Play
    };
    // Negative times count from the next update; positive ones are DSP
    // times, which leave out paused ticks of the clock.
    const Case cases[] = {
        {"now", 0.0, false, 0},
        {"half a second after the update", -0.5, false, 24000},
        {"at a DSP time", 0.5, false, 24000},
        {"at a DSP time after a pause", 0.5, true, 24000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AudioSource* source = MakeSource(clip);
        Frame(2);
        if (c.pauseFirst)
        {
            manager->SetListenerPause(true);
            Frame(2);
            manager->SetListenerPause(false);
        }
        const double time = c.time > 0.0 ? manager->GetDSPTime() + c.time : c.time;
        sink.Clear();
        source->Play(time);
        Frame(30);
        EXPECT_NEAR(c.onset, Onset(Left(sink)), 1);
        DestroyGameObjectHierarchy(*roots.back());
        roots.pop_back();
    }
}

TEST_F(PlaybackWorld, APauseShiftsBothScheduledDelaysByThePausedTicks)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeClip("tone", 0.5f, 48000 * 4);
    AudioSource* source = MakeSource(clip);
    source->Play(-1.0);
    Frame();
    ASSERT_TRUE(source->m_HasScheduledStartDelay);
    source->SetScheduledEndTime(3.0);
    SoundChannelInstance* instance = source->GetMainChannel().GetInstance();
    ASSERT_NE(nullptr, instance);
    UInt32 hi = 0, startBefore = 0, endBefore = 0;
    instance->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &startBefore);
    instance->getDelay(FMOD_DELAYTYPE_DSPCLOCK_END, &hi, &endBefore);
    manager->SetListenerPause(true);
    Frame(3);
    manager->SetListenerPause(false);
    UInt32 startAfter = 0, endAfter = 0;
    instance->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &startAfter);
    instance->getDelay(FMOD_DELAYTYPE_DSPCLOCK_END, &hi, &endAfter);
    EXPECT_EQ(startBefore + 3u * kBlock, startAfter);
    EXPECT_EQ(endBefore + 3u * kBlock, endAfter);
}

// Times too far out for the DSP clock end at its last tick instead of
// wrapping to one that has passed (which would start or end the voice now).
TEST_F(PlaybackWorld, ScheduledTimesBeyondTheDSPClockSaturateAtItsEnd)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeClip("tone", 0.5f, 48000 * 4);
    struct Case
    {
        const char* name;
        int delayType;
        bool audible;
        std::function<void(AudioSource&)> schedule;
    };
    const Case kCases[] = {
        {"delayed start", FMOD_DELAYTYPE_DSPCLOCK_START, false, [](AudioSource& s) { s.Play(-1e300); }},
        {"scheduled start", FMOD_DELAYTYPE_DSPCLOCK_START, false,
         [](AudioSource& s)
         {
             s.Play(0.0);
             s.SetScheduledStartTime(1e300);
         }},
        {"scheduled end", FMOD_DELAYTYPE_DSPCLOCK_END, true,
         [](AudioSource& s)
         {
             s.Play(0.0);
             s.SetScheduledEndTime(1e300);
         }},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.name);
        AudioSource* source = MakeSource(clip);
        c.schedule(*source);
        sink.Clear();
        Frame(2);
        SoundChannelInstance* instance = source->GetMainChannel().GetInstance();
        ASSERT_NE(nullptr, instance);
        UInt32 hi = 0, lo = 0;
        instance->getDelay(c.delayType, &hi, &lo);
        EXPECT_EQ(0xFFFFFFFFu, hi);
        EXPECT_EQ(0xFFFFFFFFu, lo);
        EXPECT_EQ(c.audible, Onset(Left(sink)) >= 0);
        source->Stop(true);
    }
}

TEST_F(PlaybackWorld, PauseThenPlayResumesAndOneShotsMixOverTheMainVoice)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeClip("tone", 0.25f, 48000 * 4);
    AudioClip* shotClip = MakeClip("shot", 0.125f, kBlock * 2);
    AudioSource* source = MakeSource(clip);
    source->Play(0.0);
    EXPECT_TRUE(source->IsPlaying());
    Frame(2);
    const UInt32 position = source->GetTimeSamples();
    EXPECT_EQ(2u * kBlock, position);

    source->Pause();
    EXPECT_FALSE(source->IsPlaying());
    sink.Clear();
    Frame(2);
    EXPECT_EQ(-1, Onset(Left(sink)));
    EXPECT_EQ(position, source->GetTimeSamples());

    // Play on a paused voice resumes where it stood.
    source->Play(0.0);
    EXPECT_TRUE(source->IsPlaying());
    sink.Clear();
    Frame();
    EXPECT_NEAR(0.25f, Left(sink)[0], 1e-4f);
    EXPECT_EQ(position + kBlock, source->GetTimeSamples());

    source->PlayOneShot(*shotClip, 0.5f);
    EXPECT_EQ(1, source->GetOneShotCount());
    sink.Clear();
    Frame();
    EXPECT_NEAR(0.25f + 0.125f * 0.5f, Left(sink)[0], 1e-4f);
    // The one-shot ends after its two blocks and leaves the source.
    Frame(2);
    EXPECT_EQ(0, source->GetOneShotCount());
    sink.Clear();
    Frame();
    EXPECT_NEAR(0.25f, Left(sink)[0], 1e-4f);

    source->Stop(true);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    EXPECT_FALSE(manager->IsSourceActive(*source));
}

// A voice, one-shot, video track or curve copy whose record cannot be had is
// not made and nothing plays; once memory is back the source plays again.
TEST_F(PlaybackWorld, AVoiceWhoseRecordCannotBeHadDoesNotPlay)
{
    EnsureMemorySystemStarted();
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeClip("tone", 0.25f, 48000 * 4);
    AudioSource* source = MakeSource(clip);
    AudioLowPassFilter* lowPass = CreateObject<AudioLowPassFilter>();
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemAudio);
        source->Play(0.0);
        source->PlayOneShot(*clip, 0.5f);
        EXPECT_EQ(nullptr, source->AddVideoChannel(2, 48000));
        EXPECT_EQ(nullptr, lowPass->CloneCustomLowpassLevelCurve());
    }
    Object::Delete(lowPass);
    EXPECT_EQ(0, source->GetOneShotCount());
    EXPECT_FALSE(source->HasVideoChannels());
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    sink.Clear();
    Frame();
    EXPECT_EQ(-1, Onset(Left(sink)));
    source->Play(0.0);
    EXPECT_TRUE(source->IsPlaying());
    sink.Clear();
    Frame();
    EXPECT_NEAR(0.25f, Left(sink)[0], 1e-4f);
}

// A tracker module's length is known only once the kit has rendered it: the
// kit grows its sample memory as it renders, through the engine's memory, and
// keeps what it rendered; when the growth cannot be had the clip does not
// load and nothing plays.
TEST_F(PlaybackWorld, ATrackerClipPlaysFromSampleMemoryTheKitGrows)
{
    EnsureMemorySystemStarted();
    ASSERT_NE(nullptr, manager);
    const std::vector<uint8_t> module = kit_test::WriteTinyModule();
    const std::vector<uint8_t> bank = kit_test::WriteBank({{FMOD_SOUND_TYPE_MOD, 2, 48000, 0, 0, 0}}, {module});
    const std::string path = std::string(GetDataFolder().c_str()) + "/tune.resS";
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    std::fwrite(bank.data(), 1, bank.size(), f);
    std::fclose(f);
    auto makeClip = [&]
    {
        AudioClip* clip = CreateObject<AudioClip>();
        clip->SetName("tune");
        clip->m_Channels = 2;
        clip->m_Frequency = 48000;
        clip->m_BitsPerSample = 16;
        clip->m_IsTrackerFormat = true;
        clip->m_Length = 0.1f;
        clip->m_Resource.m_Source = "tune.resS";
        clip->m_Resource.m_Offset = 0;
        clip->m_Resource.m_Size = bank.size();
        return clip;
    };

    AudioSource* source = nullptr;
    {
        // The first block is had, its growth is not.
        LogCapture log;
        ScopedFailingLabel failing(kMemFMODSample, 1);
        source = MakeSource(makeClip());
        source->Play(0.0);
        sink.Clear();
        Frame();
    }
    EXPECT_EQ(-1, Onset(Left(sink)));
    source->Stop(true);

    AudioClip* clip = makeClip();
    source->m_audioClip = clip;
    source->Play(0.0);
    sink.Clear();
    Frame();
    EXPECT_NE(-1, Onset(Left(sink)));
    // Several seconds rendered, far past the first block the kit gave out,
    // and the note rendered first is still there after the block grew.
    std::vector<float> start(2 * 4096);
    EXPECT_TRUE(clip->GetData(start.data(), 1, 4 * 48000));
    ASSERT_TRUE(clip->GetData(start.data(), 4096, 0));
    EXPECT_GT(*std::max_element(start.begin(), start.end()), 0.01f);
}

TEST_F(PlaybackWorld, PositionsDisabledSourcesAndClipChanges)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeClip("tone", 0.25f, 48000 * 4);
    AudioSource* source = MakeSource(nullptr);
    // Without a clip nothing plays, the time is 0 and setting it keeps 0.
    source->SetTime(2.0f);
    EXPECT_EQ(0u, source->GetTimeSamples());
    EXPECT_FLOAT_EQ(0.0f, source->GetTime());
    EXPECT_TRUE(source->IsVirtual());
    source->Play(0.0);
    EXPECT_FALSE(source->IsPlaying());

    source->SetAudioClip(clip);
    source->SetTime(0.5f);
    EXPECT_EQ(24000u, source->GetTimeSamples());
    EXPECT_FLOAT_EQ(0.5f, source->GetTime());
    source->Play(0.0);
    Frame();
    EXPECT_EQ(24000u + kBlock, source->GetTimeSamples());

    // A new clip stops the voice; the same clip again changes nothing.
    AudioClip* other = MakeClip("other", 0.25f, 4800);
    source->SetAudioClip(clip);
    EXPECT_TRUE(source->GetMainChannel().IsValid());
    source->SetAudioClip(other);
    EXPECT_FALSE(source->GetMainChannel().IsValid());

    // A disabled source warns, starts nothing and keeps no kit groups.
    source->SetEnabled(false);
    EXPECT_EQ(nullptr, source->m_dryGroup);
    EXPECT_EQ(nullptr, source->m_wetGroup);
    LogCapture log;
    source->Play(0.0);
    EXPECT_EQ(1, log.CountMessages("Can not play a disabled audio source", kLogTypeWarning));
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    // With audio disabled nothing is said.
    source->SetEnabled(true);
    manager->m_DisableAudio = true;
    LogCapture quiet;
    source->Play(0.0);
    EXPECT_EQ(0, quiet.CountMessages("Can not play a disabled audio source", kLogTypeWarning));
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    manager->m_DisableAudio = false;
}

TEST_F(PlaybackWorld, RoutingFollowsTheBypassAndVolumeFlags)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.25f, 4800));
    source->SetupGroups();
    struct Case
    {
        bool bypassEffects, bypassListener, ignoreVolume;
        const char* parent;
    };
    const Case cases[] = {
        {false, false, false, "FX_UseVol"},  {false, false, true, "FX_IgnoreVol"},
        {false, true, false, "NoFX_UseVol"}, {false, true, true, "NoFX_IgnoreVol"},
        {true, false, false, "FX_UseVol"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.parent);
        source->SetIgnoreListenerVolume(c.ignoreVolume);
        source->SetBypassListenerEffects(c.bypassListener);
        source->SetBypassEffects(c.bypassEffects);
        EXPECT_EQ(c.parent, GroupName(ParentOf(source->m_wetGroup)));
        // Bypassing effects hangs the voices' group beside the chain.
        EXPECT_EQ(c.bypassEffects ? c.parent : "ASrcWetGroup", GroupName(ParentOf(source->m_dryGroup)));
    }
}

TEST_F(PlaybackWorld, ParameterSettersClampAndReachTheVoices)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.5f, 48000));
    source->SetSpatialBlend(2.0f);
    EXPECT_FLOAT_EQ(1.0f, source->GetSpatialBlend());
    source->SetReverbZoneMix(2.0f);
    EXPECT_FLOAT_EQ(1.1f, source->GetReverbZoneMix());
    source->SetSpread(400.0f);
    EXPECT_FLOAT_EQ(360.0f, source->GetSpread());
    source->SetPriority(300);
    EXPECT_EQ(256, source->m_Priority);
    source->SetDopplerLevel(-1.0f);
    EXPECT_FLOAT_EQ(0.0f, source->m_DopplerLevel);
    source->SetMinDistance(5.0f);
    source->SetMaxDistance(2.0f);
    EXPECT_FLOAT_EQ(5.0f, source->GetMaxDistance());

    LogCapture log;
    source->SetPitch(std::numeric_limits<float>::infinity());
    source->SetPitch(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(1.0f, source->m_Pitch);
    EXPECT_EQ(1, log.CountMessages("Attempt to set pitch to infinite value in AudioSource::SetPitch ignored!",
                                   kLogTypeWarning));
    EXPECT_EQ(
        1, log.CountMessages("Attempt to set pitch to NaN value in AudioSource::SetPitch ignored!", kLogTypeWarning));

    // A playing 2D voice follows the volume, the pan and the reverb mix.
    source->SetSpatialBlend(0.0f);
    source->SetReverbZoneMix(0.5f);
    source->Play(0.0);
    Frame();
    source->SetVolume(0.5f);
    source->SetPan(-1.0f);
    sink.Clear();
    Frame();
    ASSERT_FALSE(sink.Samples().empty());
    EXPECT_NEAR(0.0f, kit_test::Peak(kit_test::Side(sink.Samples(), 1)), 1e-4f);
    EXPECT_GT(kit_test::Peak(Left(sink)), 0.2f);
    SoundChannelInstance* instance = source->GetMainChannel().GetInstance();
    ASSERT_NE(nullptr, instance);
    FMOD_REVERB_CHANNELPROPERTIES props{};
    instance->getReverbProperties(&props);
    EXPECT_EQ(-602, props.room);
    source->SetBypassReverbZones(true);
    source->UpdateChannels3D();
    instance->getReverbProperties(&props);
    EXPECT_EQ(-10000, props.room);
}

// A source whose clip still loads in the background plays from the moment
// it is told: its voice waits for the sound and starts with a frame that
// finds it loaded.
TEST_F(PlaybackWorld, ASourceWhoseClipStillLoadsIsPlayingWhileItsVoiceWaits)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeClip("later", 0.5f, 48000);
    clip->m_LoadInBackground = true;
    AudioSource* source = MakeSource(clip);
    source->Play(0.0);
    SoundChannelInstance* instance = source->GetMainChannel().GetInstance();
    ASSERT_NE(nullptr, instance);
    ASSERT_TRUE(instance->IsWaiting());
    EXPECT_TRUE(source->IsPlaying());
    // The audio module's frame: the manager's update, then the sounds'.
    AudioModule module;
    int frames = 0;
    while (frames < 10 && source->GetMainChannel().GetInstance() != nullptr && source->GetMainChannel()->IsWaiting())
    {
        module.Update();
        ++frames;
        EXPECT_TRUE(source->IsPlaying()) << frames;
    }
    instance = source->GetMainChannel().GetInstance();
    ASSERT_NE(nullptr, instance);
    EXPECT_FALSE(instance->IsWaiting()) << "still waiting after " << frames << " frames";
    EXPECT_NE(nullptr, instance->GetFMODChannel());
    EXPECT_TRUE(source->IsPlaying());
    source->Stop(true);
}

TEST_F(PlaybackWorld, WithASpatializerTheKitsPanningIsOffAndTheDistanceGainMovesToTheVoices)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.5f, 48000));
    // A custom roll-off of 0.5 everywhere and a fully 3D source.
    source->SetRolloffMode(kRolloffCustom);
    source->rolloffCustomCurve.AddKey(KeyframeTpl<float>(0.0f, 0.5f, 0.0f, 0.0f));
    source->SetSpatialBlend(1.0f);
    source->SetSpread(90.0f);
    source->SetPan(0.5f);
    source->GetGameObject().GetTransform()->SetPosition(Vector3f(1.0f, 0.0f, 0.0f));
    // A listener 5 along z.
    GameObject* ear = CreateObject<GameObject>();
    ear->SetName("Ear");
    ear->AddComponentInternal(CreateObject<Transform>());
    ear->AddComponentInternal(CreateObject<AudioListener>());
    ear->GetTransform()->SetPosition(Vector3f(0.0f, 0.0f, 5.0f));
    ear->Activate();
    roots.push_back(ear);
    source->Play(0.0);
    Frame();
    FMOD::DSP* unit = nullptr;
    ASSERT_EQ(FMOD_OK, manager->GetFMODSystem()->createDSPByType(FMOD_DSP_TYPE_MIXER, &unit));
    EffectPluginSpatializerData data{};
    source->m_SpatializerDSP = unit;
    source->m_SpatializerData = &data;
    source->UpdateChannels3D();
    // The plug-in gets the source's place and the listener's world-to-local.
    EXPECT_FLOAT_EQ(1.0f, data.sourceMatrix[12]);
    EXPECT_FLOAT_EQ(-5.0f, data.listenerMatrix[14]);

    SoundChannelInstance* instance = source->GetMainChannel().GetInstance();
    ASSERT_NE(nullptr, instance);
    FMOD::Channel* voice = instance->GetFMODChannel();
    ASSERT_NE(nullptr, voice);
    float level = -1.0f, pan = -1.0f;
    voice->get3DLevel(&level);
    voice->getPan(&pan);
    EXPECT_FLOAT_EQ(0.0f, level);
    EXPECT_FLOAT_EQ(0.0f, pan);
    // The plug-in is told what the kit no longer does.
    EXPECT_FLOAT_EQ(1.0f, data.spatialBlend);
    EXPECT_FLOAT_EQ(90.0f, data.spread);
    EXPECT_FLOAT_EQ(0.5f, data.stereoPan);
    // Before effects, the distance gain scales the voices themselves.
    EXPECT_FLOAT_EQ(0.5f, instance->m_Volume);

    source->Stop(true);
    source->m_SpatializerDSP = nullptr;
    source->m_SpatializerData = nullptr;
    unit->release();
}

// A fully 3D source is heard on the side of the listener it is on, at its
// distance gain: the listener's orientation reaches the kit, which pans each
// voice by the listener's right, so turning the listener round swaps the
// sides. The voice stays 3D when the source sets its loop at play.
TEST_F(PlaybackWorld, AThreeDSourceIsHeardOnTheListenersSideOfItAtItsDistanceGain)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.5f, 48000 * 4));
    source->SetSpatialBlend(1.0f);
    source->GetGameObject().GetTransform()->SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    GameObject* ear = CreateObject<GameObject>();
    ear->SetName("Ear");
    ear->AddComponentInternal(CreateObject<Transform>());
    ear->AddComponentInternal(CreateObject<AudioListener>());
    ear->Activate();
    roots.push_back(ear);
    source->Play(0.0);
    const struct
    {
        const char* what;
        Quaternionf facing;
        int silentSide;
    } cases[] = {{"facing +z", Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), 0},
                 {"turned round", Quaternionf(0.0f, 1.0f, 0.0f, 0.0f), 1}};
    for (const auto& c : cases)
    {
        ear->GetTransform()->SetRotation(c.facing);
        Frame();
        sink.Clear();
        Frame();
        const std::vector<float> silent = kit_test::Side(sink.Samples(), c.silentSide);
        const std::vector<float> heard = kit_test::Side(sink.Samples(), 1 - c.silentSide);
        ASSERT_EQ(static_cast<size_t>(kBlock), heard.size()) << c.what;
        EXPECT_EQ(-1, Onset(silent)) << c.what;
        EXPECT_NEAR(0.5f * source->GetDistanceGain(), heard[kBlock / 2], 1e-4f) << c.what;
    }
    EXPECT_NEAR(0.2f, source->GetDistanceGain(), 1e-5f);
    source->Stop(true);
}

// A plug-in's distance attenuation that halves the gain and counts how often
// the source asks for it: once per volume pass over the voices.
int HalveAndCount(void* state, float, float gain, float* outGain)
{
    ++*static_cast<int*>(state);
    *outGain = gain * 0.5f;
    return 0;
}

// The 3D pass places every voice and then sets the volume of all of them
// once: each voice ends at the same level as when the volume followed every
// voice, and the pass asks for the distance gain once, however many voices
// play.
TEST_F(PlaybackWorld, OneThreeDPassSetsTheVolumeOfAllVoicesOnce)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.5f, 48000));
    AudioClip* shot = MakeClip("shot", 0.25f, 48000);
    source->SetRolloffMode(kRolloffCustom);
    source->rolloffCustomCurve.AddKey(KeyframeTpl<float>(0.0f, 0.5f, 0.0f, 0.0f));
    source->SetSpatialBlend(1.0f);
    source->SetVolume(0.8f);
    source->Play(0.0);
    constexpr int kShots = 6;
    for (int i = 0; i < kShots; ++i)
        source->PlayOneShot(*shot, 1.0f);
    ASSERT_EQ(kShots, source->GetOneShotCount());
    FMOD::DSP* unit = nullptr;
    ASSERT_EQ(FMOD_OK, manager->GetFMODSystem()->createDSPByType(FMOD_DSP_TYPE_MIXER, &unit));
    int asked = 0;
    ASSERT_EQ(FMOD_OK, unit->setUserData(&asked));
    EffectPluginSpatializerData data{};
    data.distanceAttenuationCallback = reinterpret_cast<void*>(&HalveAndCount);
    source->m_SpatializerDSP = unit;
    source->m_SpatializerData = &data;

    source->UpdateChannels3D();
    EXPECT_EQ(1, asked);
    // Volume 0.8, roll-off 0.5 halved by the plug-in, before effects.
    std::vector<SoundChannelInstance*> voices{source->GetMainChannel().GetInstance()};
    for (ListNode<AudioSource::OneShot>* node = source->m_OneShots.next; node != &source->m_OneShots; node = node->next)
        voices.push_back(node->owner->m_Channel.GetInstance());
    ASSERT_EQ(size_t(kShots + 1), voices.size());
    for (SoundChannelInstance* instance : voices)
    {
        ASSERT_NE(nullptr, instance);
        EXPECT_FLOAT_EQ(0.8f * 0.25f, instance->m_Volume);
    }

    source->Stop(true);
    source->m_SpatializerDSP = nullptr;
    source->m_SpatializerData = nullptr;
    unit->release();
}

TEST(AudioSourceFormulas, ReverbRoomLevelsAndDopplerPitch)
{
    const struct
    {
        float mix;
        int room;
    } rooms[] = {{0.0f, -10000}, {-1.0f, -10000}, {0.5f, -602}, {1.0f, 0}, {1.1f, 1000}, {2.0f, 1000}};
    for (const auto& c : rooms)
        EXPECT_EQ(c.room, AudioSourceReverbRoomLevel(c.mix)) << c.mix;
    // Moving apart at 34 units/s: 0.9 at full 3D, 1 in 2D.
    EXPECT_NEAR(0.9f, AudioSourceDopplerPitch(1.0f, 1.0f, 1.0f, 34.0f), 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, AudioSourceDopplerPitch(0.0f, 1.0f, 1.0f, 34.0f));
    // Approaching at the speed of sound and beyond never gives a negative
    // or zero pitch.
    EXPECT_GT(AudioSourceDopplerPitch(1.0f, 5.0f, 1.0f, 1000.0f), 0.0f);
}

TEST_F(PlaybackWorld, CustomCurvesAreNormalisedUnlessTheyEndAtOrBeforeTimeZero)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(nullptr);
    AnimationCurve curve;
    curve.AddKey(KeyframeTpl<float>(0.0f, 1.0f, 0.0f, 0.0f));
    curve.AddKey(KeyframeTpl<float>(50.0f, 0.0f, 0.0f, 0.0f));
    source->SetCustomCurve(0, curve);
    ASSERT_EQ(2, source->rolloffCustomCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, source->rolloffCustomCurve.GetKey(1).time);

    AnimationCurve single;
    single.AddKey(KeyframeTpl<float>(0.0f, 0.25f, 0.0f, 0.0f));
    source->SetCustomCurve(1, single);
    ASSERT_EQ(1, source->panLevelCustomCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, source->panLevelCustomCurve.GetKey(0).time);
    EXPECT_FLOAT_EQ(0.25f, source->EvaluateDistanceCurve(source->panLevelCustomCurve, 100.0f));
    source->m_MaxDistance = 0.0f;
    // With no maximum distance a curve of several keys gives its first key.
    EXPECT_FLOAT_EQ(1.0f, source->EvaluateDistanceCurve(source->rolloffCustomCurve, 0.7f));
}

TEST_F(PlaybackWorld, StopStaysValidWhenTheVoiceEndsInsideTheKitsStop)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.25f, 48000));
    source->Play(0.0);
    Frame();
    SoundChannel copy = source->GetMainChannel();
    ASSERT_TRUE(copy.IsValid());
    // The kit ends the voice inside stop(); the source hears of it through
    // ForgetChannel while Stop runs.
    source->Stop(true);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    EXPECT_FALSE(source->IsPlaying());
    Frame();
}

TEST_F(PlaybackWorld, AKitRestartReleasesTheSourcesGroupsAndPlayCreatesThemAgain)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.25f, 48000));
    source->Play(0.0);
    Frame();
    ASSERT_NE(nullptr, source->m_dryGroup);
    manager->RestartKitSystem();
    EXPECT_EQ(nullptr, source->m_dryGroup);
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    source->Play(0.0);
    sink.Clear();
    Frame();
    EXPECT_NEAR(0.25f, Left(sink)[0], 1e-4f);
}
// A struck bell: a 880 Hz partial decaying over a second, as a 16-bit WAV
// file of the data folder at 44100 Hz mono.
AudioClip* MakeBellClip(const char* name, double seconds)
{
    const int rate = 44100;
    std::vector<float> frames = kit_test::Sine(880.0, rate, seconds, 0.8f);
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i] *= static_cast<float>(std::exp(-3.0 * static_cast<double>(i) / rate));
    const std::vector<uint8_t> wav = kit_test::Encode(frames, 1, rate, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const std::string path = std::string(GetDataFolder().c_str()) + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(wav.data(), 1, wav.size(), f);
    std::fclose(f);
    AudioClip* clip = CreateObject<AudioClip>();
    clip->SetName("bell");
    clip->m_Channels = 1;
    clip->m_Frequency = rate;
    clip->m_BitsPerSample = 16;
    clip->m_Length = static_cast<float>(seconds);
    clip->m_Resource.m_Source = name;
    clip->m_Resource.m_Offset = 0;
    clip->m_Resource.m_Size = wav.size();
    return clip;
}

TEST_F(PlaybackWorld, ABellPlaysThroughTheModuleHookToItsEndAndItsSourceFallsIdle)
{
    ASSERT_NE(nullptr, manager);
    RegisterAudioModule();
    AudioClip* bell = MakeBellClip("bell.wav", 0.5);
    AudioSource* source = MakeSource(bell, true);
    source->m_Volume = 0.5f;
    source->ApplyParameters();
    ASSERT_TRUE(source->IsPlaying());
    sink.Clear();
    LogCapture log;
    // Half a second of sound is 24000 output frames: 24 blocks, with a few
    // more frames for the voice's end to come back from the kit.
    for (int frame = 0; frame < 30; ++frame)
        CallPlayerLoopHook(72);
    const std::vector<float> left = Left(sink);
    ASSERT_EQ(30u * kBlock, left.size());
    EXPECT_LE(Onset(left), 1);
    // Resampled to the 48000 Hz output, at the bell's pitch; the source's
    // volume halves the struck level (a centred voice keeps full level on
    // both sides).
    const std::vector<float> strike(left.begin(), left.begin() + 4800);
    EXPECT_NEAR(880.0, kit_test::Frequency(strike, 48000), 3.0);
    EXPECT_NEAR(0.8f * 0.5f, kit_test::Peak(strike), 0.02f);
    // The decay is in the samples: the last tenth of the bell is far below
    // the strike.
    const std::vector<float> tail(left.begin() + 21600, left.begin() + 24000);
    EXPECT_LT(kit_test::Peak(tail), 0.35f * kit_test::Peak(strike));
    // After its end: silence and the voice is gone, quietly (the end of a
    // voice is no error). The source keeps its filter chain, and so its
    // place in the per-frame update, until it is stopped.
    const std::vector<float> after(left.begin() + 24100, left.end());
    EXPECT_LT(kit_test::Peak(after), 1e-4f);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    EXPECT_TRUE(manager->IsSourceActive(*source));
    // Struck again, it rings again.
    source->Play(0.0);
    sink.Clear();
    CallPlayerLoopHook(72);
    EXPECT_TRUE(manager->IsSourceActive(*source));
    EXPECT_NEAR(880.0, kit_test::Frequency(Left(sink), 48000), 3.0);
    source->Stop(true);
    EXPECT_FALSE(manager->IsSourceActive(*source));
    UnregisterAudioModule();
}

// A streamed bell cannot be wound back once it has played out: its end lets
// the clip go of the finished stream, and struck again it opens a fresh one
// and rings.
TEST_F(PlaybackWorld, AStreamedBellThatPlayedOutRingsAgainFromAFreshStream)
{
    ASSERT_NE(nullptr, manager);
    RegisterAudioModule();
    AudioClip* bell = MakeBellClip("streamed-bell.wav", 0.5);
    bell->m_LoadType = SampleClip::kStreaming;
    // A stored clip counts its samples from its stored length and rate.
    EXPECT_EQ(22050, bell->GetSampleCount());
    AudioSource* source = MakeSource(bell, true);
    ASSERT_TRUE(source->IsPlaying());
    LogCapture log;
    for (int frame = 0; frame < 30; ++frame)
        CallPlayerLoopHook(72);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FALSE(source->GetMainChannel().IsValid());
    EXPECT_FALSE(bell->GetSoundHandle().IsValid()) << "the finished stream is let go";
    source->Play(0.0);
    sink.Clear();
    CallPlayerLoopHook(72);
    EXPECT_TRUE(bell->GetSoundHandle().IsValid());
    EXPECT_NEAR(880.0, kit_test::Frequency(Left(sink), 48000), 3.0);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    source->Stop(true);
    UnregisterAudioModule();
}

TEST_F(PlaybackWorld, AKitRestartReloadsStoredClipsAndLetsMadeOnesPlayAgain)
{
    ASSERT_NE(nullptr, manager);
    const std::string path = folder.path() + "/level0";
    {
        AudioClip* clip = MakeClip("stored", 0.5f, 48000);
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{1, clip}}));
        Object::Delete(clip);
    }
    // Loaded as an asset is, on its first reference.
    const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(core::string(path.c_str()), 1);
    Object* loaded = GetPersistentManager().LoadObject(id);
    ASSERT_TRUE(loaded != nullptr && loaded->Is<AudioClip>());
    AudioClip* stored = static_cast<AudioClip*>(loaded);
    ASSERT_TRUE(stored->IsPersistent());
    AudioClip* made = MakeClip("made", 0.25f, 48000);
    AudioSource* source = MakeSource(made);
    source->Play(0.0);
    Frame();
    ASSERT_TRUE(stored->GetSoundHandle().IsValid());
    ASSERT_TRUE(made->GetSoundHandle().IsValid());

    manager->RestartKitSystem();
    // The stored clip preloads again from its file; the made one lost its
    // sound with the old kit and makes it again when it plays.
    EXPECT_TRUE(stored->GetSoundHandle().IsValid());
    EXPECT_FALSE(made->GetSoundHandle().IsValid());
    source->Play(0.0);
    sink.Clear();
    Frame();
    EXPECT_NEAR(0.25f, Left(sink)[0], 1e-4f);
    source->Stop(true);
    source->SetAudioClip(stored);
    source->Play(0.0);
    sink.Clear();
    Frame();
    EXPECT_NEAR(0.5f, Left(sink)[0], 1e-4f);
}

TEST_F(PlaybackWorld, AVirtualizeEffectsChangeSwitchesThePlayingSourcesUnitsAtOnce)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* source = MakeSource(MakeClip("tone", 0.25f, 48000 * 2));
    AudioLowPassFilter* lowPass = CreateObject<AudioLowPassFilter>();
    source->GetGameObject().AddComponentInternal(lowPass);
    source->SetBypassEffects(true);
    source->Play(0.0);
    Frame();
    FMOD::DSP* unit = lowPass->GetOrCreateDSP();
    ASSERT_NE(nullptr, unit);
    unit->setActive(true);
    // The same kit configuration: no restart, but the playing source's
    // built-in units follow the setting (bypassed effects stay inactive).
    manager->m_VirtualizeEffects = !manager->m_VirtualizeEffects;
    FMOD::System* system = manager->GetFMODSystem();
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(system, manager->GetFMODSystem());
    EXPECT_TRUE(source->GetMainChannel().IsValid());
    bool active = true;
    unit->getActive(&active);
    EXPECT_FALSE(active);
}
// Two mixers made from a constant: "Voices" plays into the "Sfx" group of
// "Music"; both may suspend when silent (threshold 40 dB).
class MixerPlaybackWorld : public PlaybackWorld
{
protected:
    static constexpr InstanceID kMusicID = InstanceID(9001);
    static constexpr InstanceID kVoicesID = InstanceID(9003);
    static constexpr InstanceID kLateID = InstanceID(9005);

    AudioMixerGroup* MakeGroup(InstanceID mixer, const GUID& id)
    {
        AudioMixerGroup* group = CreateObject<AudioMixerGroup>();
        group->m_AudioMixer.SetInstanceID(mixer);
        group->m_GroupID = id;
        return group;
    }

    static bool Awake(const AudioMixer& mixer)
    {
        FMOD::DSP* head = nullptr;
        mixer.GetMemory()->channelGroups[0]->getDSPHead(&head);
        bool active = false;
        head->getActive(&active);
        return active;
    }

    void Prepare(AudioMixer& mixer, InstanceID id)
    {
        mixer.m_InstanceID = id;
        mixer.m_SuspendThreshold = 40.0f;
        manager->AddMixer(mixer);
    }

    audio_mixer_test::ConstantBuilder builder;
    const AudioMixerConstant& constant = builder.Build();
    AudioMixerAllocator allocator{&audio_mixer_test::MixerTestAllocate, &audio_mixer_test::MixerTestDeallocate,
                                  nullptr};
    const GUID kMusicGroup{104, 105, 106, 107};
    const GUID kSfxGroup{108, 109, 110, 111};
};

TEST_F(MixerPlaybackWorld, PlayingIntoAMixerGroupRoutesThereAndWakesTheMixerChain)
{
    ASSERT_NE(nullptr, manager);
    AudioMixer music("Music", constant, allocator);
    AudioMixer voices("Voices", constant, allocator);
    Prepare(music, kMusicID);
    Prepare(voices, kVoicesID);
    voices.m_OutputGroup = MakeGroup(kMusicID, kSfxGroup);
    // Silent, both mixers fall asleep at their first update.
    Frame();
    ASSERT_NE(nullptr, voices.GetMemory());
    ASSERT_NE(nullptr, music.GetMemory());
    EXPECT_FALSE(Awake(voices));
    EXPECT_FALSE(Awake(music));

    AudioSource* source = MakeSource(MakeClip("tone", 0.25f, 48000));
    source->SetOutputAudioMixerGroup(MakeGroup(kVoicesID, kMusicGroup)->GetInstanceID());
    source->Play(0.0);
    // Awake at once, before any update, up the whole output chain.
    EXPECT_TRUE(Awake(voices));
    EXPECT_TRUE(Awake(music));
    EXPECT_EQ(voices.GetMemory()->channelGroups[1], ParentOf(source->m_wetGroup));
    Frame(2);
    EXPECT_EQ(voices.GetMemory()->channelGroups[1], ParentOf(source->m_wetGroup));
    source->Stop(true);
}

// A source already playing into a group of a mixer the manager does not
// have yet plays into the manager's groups; when that mixer connects its
// output, it takes the source over.
TEST_F(MixerPlaybackWorld, AMixerConnectingItsOutputReRoutesTheActiveSourcesOfItsGroups)
{
    ASSERT_NE(nullptr, manager);
    AudioSource* into = MakeSource(MakeClip("tone", 0.25f, 48000));
    AudioSource* other = MakeSource(MakeClip("other", 0.25f, 48000));
    into->SetOutputAudioMixerGroup(MakeGroup(kLateID, kSfxGroup)->GetInstanceID());
    other->SetOutputAudioMixerGroup(MakeGroup(kMusicID, kSfxGroup)->GetInstanceID());
    into->Play(0.0);
    other->Play(0.0);
    Frame();
    ASSERT_TRUE(manager->IsSourceActive(*into));
    EXPECT_EQ("FX_UseVol", GroupName(ParentOf(into->m_wetGroup)));

    AudioMixer late("Late", constant, allocator);
    Prepare(late, kLateID);
    Frame();
    ASSERT_NE(nullptr, late.GetMemory());
    EXPECT_EQ(late.GetMemory()->channelGroups[2], ParentOf(into->m_wetGroup));
    // A source of another mixer's group stays where it was.
    EXPECT_EQ("FX_UseVol", GroupName(ParentOf(other->m_wetGroup)));
    into->Stop(true);
    other->Stop(true);
}
} // namespace audio_source_playback_tests
