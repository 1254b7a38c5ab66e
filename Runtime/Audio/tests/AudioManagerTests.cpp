/*
 * Runs the audio manager against a kit whose mixed output lands in a sink, so clocks, volumes and
 * samples can be compared with exact numbers. Most cases use the AudioWorld fixture: loading a
 * manager with chosen stored settings starts the kit, and each Update then mixes one block and
 * moves the DSP clock on by its length. A kit failure has to be set through NextKitSetUp before
 * the load, or on the FMOD system once that exists. The configuration-change handlers are plain
 * functions that share file-level statics, so a case clears the ones it reads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/EffectPluginHost.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/files/MemoryFileSystem.h"
#include "tests/support/LogCapture.h"

namespace audio_manager_tests
{
using audio_test::AudioWorld;
using audio_test::NextKitSetUp;

// The buffer is zeroed, so a call that writes nothing gives an empty string and a failed
// comparison instead of stray characters.
static std::string GroupName(FMOD::ChannelGroup* group)
{
    char name[64] = {};
    group->getName(name, sizeof(name));
    return name;
}

static FMOD::ChannelGroup* ParentOf(FMOD::ChannelGroup* group)
{
    FMOD::ChannelGroup* parent = nullptr;
    group->getParentGroup(&parent);
    return parent;
}

// Follows the stored numbers into the running kit and checks the tree they act on: below the
// master, FX and NoFX each have an ignore-volume group that holds a use-volume group.
TEST_F(AudioWorld, StoredSettingsStartTheKitWithTheGroupTree)
{
    AudioManager* manager = LoadManager(
        [](AudioManager& m)
        {
            m.m_Volume = 0.75f;
            m.m_RealVoiceCount = 12;
            m.m_VirtualVoiceCount = 100;
            m.m_SampleRate = 44100;
            m.m_DSPBufferSize = 512;
        });
    ASSERT_NE(nullptr, manager);
    ASSERT_TRUE(manager->IsKitRunning());
    FMOD::ChannelGroup* master = manager->GetMasterChannelGroup();
    EXPECT_EQ("FX_IgnoreVol", GroupName(manager->GetChannelGroup_FX_IgnoreVolume()));
    EXPECT_EQ(master, ParentOf(manager->GetChannelGroup_FX_IgnoreVolume()));
    EXPECT_EQ(manager->GetChannelGroup_FX_IgnoreVolume(), ParentOf(manager->GetChannelGroup_FX_UseVolume()));
    EXPECT_EQ("NoFX_UseVol", GroupName(manager->GetChannelGroup_NoFX_UseVolume()));
    EXPECT_EQ(master, ParentOf(manager->GetChannelGroup_NoFX_IgnoreVolume()));
    EXPECT_EQ(manager->GetChannelGroup_NoFX_IgnoreVolume(), ParentOf(manager->GetChannelGroup_NoFX_UseVolume()));
    // The stored volume follows the two volume-following groups only.
    float volume = 0.0f;
    manager->GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_FLOAT_EQ(0.75f, volume);
    manager->GetChannelGroup_NoFX_IgnoreVolume()->getVolume(&volume);
    EXPECT_FLOAT_EQ(1.0f, volume);
    const AudioConfiguration configuration = manager->GetConfiguration();
    EXPECT_EQ(44100, configuration.sampleRate);
    EXPECT_EQ(512, configuration.dspBufferSize);
    EXPECT_EQ(12, configuration.numRealVoices);
    EXPECT_EQ(100, configuration.numVirtualVoices);
    EXPECT_EQ(2, configuration.speakerMode);
    // The configuration is the manager's own answer; asking the FMOD system as well shows that the
    // 12 real voices reached the kit.
    int channels = 0;
    manager->GetFMODSystem()->getSoftwareChannels(&channels);
    EXPECT_EQ(12, channels);

    // The master unit, built through the plug-in host, moves the shared tick
    // on by every mixed block.
    ASSERT_NE(nullptr, manager->GetMasterDSP());
    char name[32] = {};
    manager->GetMasterDSP()->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("MasterDSP", name);
    const UInt64 before = manager->GetHostSharedState().currentDSPTick.load();
    manager->Update();
    manager->Update();
    // Two updates of one 512-frame block each make 1024 ticks, counted from wherever the tick
    // stood before.
    EXPECT_EQ(before + 2 * 512, manager->GetHostSharedState().currentDSPTick.load());
    EXPECT_EQ(manager->GetDSPClock(), manager->GetHostSharedState().currentDSPTick.load());
    EXPECT_EQ(44100, manager->GetHostSharedState().sampleRate.load());
}

// Each stored value lies outside its range and loads as the nearest bound: volume -1 becomes 0,
// 300 real voices become 255, a rate of 200000 becomes 96000 and 0 virtual voices become 1.
TEST_F(AudioWorld, SettingsAreClampedWhenLoaded)
{
    AudioManager* manager = LoadManager(
        [](AudioManager& m)
        {
            m.m_Volume = -1.0f;
            m.m_RealVoiceCount = 300;
            m.m_SampleRate = 200000;
            m.m_VirtualVoiceCount = 0;
        });
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(0.0f, manager->m_Volume);
    EXPECT_EQ(255, manager->m_RealVoiceCount);
    EXPECT_EQ(96000, manager->m_SampleRate);
    EXPECT_EQ(1, manager->m_VirtualVoiceCount);
    EXPECT_EQ(96000, manager->GetConfiguration().sampleRate);
    // The load tried only the upper bound of the real voice count; calling CheckConsistency
    // directly covers the lower one without another kit start.
    manager->m_RealVoiceCount = 0;
    manager->CheckConsistency();
    EXPECT_EQ(1, manager->m_RealVoiceCount);
}

// The clamps bound stored numbers but a NaN would pass them on to the kit's
// groups and 3D settings: it is reported and the field's reset value used,
// while an infinity is still clamped.
TEST_F(AudioWorld, StoredNaNSettingsAreReportedAndTheirResetValuesUsed)
{
    LogCapture log;
    AudioManager* manager = LoadManager(
        [](AudioManager& m)
        {
            m.m_Volume = std::nanf("");
            m.m_RolloffScale = std::nanf("");
            m.m_DopplerFactor = INFINITY;
        });
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(1.0f, manager->m_Volume);
    EXPECT_EQ(1.0f, manager->m_RolloffScale);
    // Infinity does compare with the bounds, so it ends at the upper one, 10, and no Doppler error
    // is expected below.
    EXPECT_EQ(10.0f, manager->m_DopplerFactor);
    EXPECT_FLOAT_EQ(1.0f, manager->GetListenerVolume());
    float volume = 0.0f;
    manager->GetChannelGroup_FX_UseVolume()->getVolume(&volume);
    EXPECT_FLOAT_EQ(1.0f, volume);
    EXPECT_EQ(1, log.CountMessages("m_Volume nan is not finite; 1 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Rolloff Scale nan is not finite; 1 is used", kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("Doppler Factor", kLogTypeError));
    // No kit call was refused on the way.
    EXPECT_EQ(0, log.CountMessages("Error executing", kLogTypeError));
}

// Plays a constant signal so that a single output sample shows the gain: 0.8 at listener volume
// 0.5 must come out as 0.4.
TEST_F(AudioWorld, ListenerVolumeScalesTheMixOfUseVolumeGroups)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    FMOD::System* system = manager->GetFMODSystem();
    std::vector<float> dc(48000, 0.8f);
    FMOD_CREATESOUNDEXINFO info{};
    info.length = static_cast<unsigned int>(dc.size() * sizeof(float));
    info.numchannels = 1;
    info.defaultfrequency = 48000;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(dc.data()),
                                           FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL, &info, &sound));
    FMOD::Channel* channel = nullptr;
    // The channel starts paused so that nothing is mixed from it before it sits in the group under
    // test.
    system->playSound(-1, sound, true, &channel);
    channel->setChannelGroup(manager->GetChannelGroup_NoFX_UseVolume());
    channel->setPaused(false);
    manager->SetListenerVolume(0.5f);
    // Clearing the sink drops earlier blocks, so one update leaves 1024 frames of two channels,
    // hence 2048 samples.
    sink.Clear();
    manager->Update();
    ASSERT_EQ(2048u, sink.Samples().size());
    EXPECT_FLOAT_EQ(0.4f, sink.Samples()[100]);
    EXPECT_FLOAT_EQ(0.5f, manager->GetListenerVolume());
}

// Blocks that pass during a pause must not count as DSP time, whichever of the two pauses is set.
// One block of 1024 frames at 48000 Hz is about 21.3 ms.
TEST_F(AudioWorld, DSPTimeStandsStillWhilePausedAndResumesWithoutAJump)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    const double block = 1024.0 / 48000.0;
    const double started = manager->GetDSPTime();
    manager->Update();
    manager->Update();
    EXPECT_NEAR(started + 2 * block, manager->GetDSPTime(), 1e-9);

    struct Case
    {
        bool listener;
    };
    // Both cases run on the same manager, so the second starts with ticks gathered by the first
    // and shows whether the sum is kept.
    for (const Case c : {Case{true}, Case{false}})
    {
        const double atPause = manager->GetDSPTime();
        if (c.listener)
            manager->SetListenerPause(true);
        else
            manager->SetApplicationPause(true);
        // Setting the same value again changes nothing.
        if (c.listener)
            manager->SetListenerPause(true);
        for (int i = 0; i < 3; ++i)
            manager->Update();
        EXPECT_DOUBLE_EQ(atPause, manager->GetDSPTime());
        if (c.listener)
            manager->SetListenerPause(false);
        else
            manager->SetApplicationPause(false);
        // Ending the pause must not move the time by itself. Were the three paused blocks not
        // taken off, it would jump by 64 ms.
        EXPECT_DOUBLE_EQ(atPause, manager->GetDSPTime());
        manager->Update();
        EXPECT_NEAR(atPause + block, manager->GetDSPTime(), 1e-9);
    }
    // Two cases with three paused updates each make 6 blocks; the repeated SetListenerPause(true)
    // must not add any.
    EXPECT_EQ(6u * 1024u, manager->GetAccumulatedPauseTicks());
    EXPECT_TRUE(manager->ShouldSourcePause(false) == false);
    manager->SetListenerPause(true);
    EXPECT_TRUE(manager->ShouldSourcePause(false));
    // Passing true leaves the listener pause out of the answer, as for a source that ignores it.
    EXPECT_FALSE(manager->ShouldSourcePause(true));
}

// A listener pause set before the kit runs is dropped by the kit's start, so time runs from the
// first block instead of standing still.
TEST_F(AudioWorld, ListenerPauseSetBeforeTheKitRanEndsWithItsStart)
{
    AudioManager* manager = CreateObject<AudioManager>();
    manager->Reset();
    manager->SetListenerPause(true);
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(manager->IsKitRunning());
    EXPECT_FALSE(manager->GetListenerPause());
    const double block = 1024.0 / 48000.0;
    const double started = manager->GetDSPTime();
    manager->Update();
    manager->Update();
    EXPECT_NEAR(started + 2 * block, manager->GetDSPTime(), 1e-9);
    // The pause bookkeeping works again from here.
    manager->SetListenerPause(true);
    manager->Update();
    EXPECT_NEAR(started + 2 * block, manager->GetDSPTime(), 1e-9);
    manager->SetListenerPause(false);
    manager->Update();
    EXPECT_NEAR(started + 3 * block, manager->GetDSPTime(), 1e-9);
}

// The reported time must go on from where it was although the kit restarts, perhaps at another
// rate. The four cases combine a kept and a halved sample rate with a pause that ends before the
// restart or lasts across it.
TEST_F(AudioWorld, DSPTimeCarriesOnAcrossAKitRestart)
{
    struct Case
    {
        int sampleRate;  // of the restarted kit
        bool pausedOver; // the listener pause is held across the restart
    };
    for (const Case c : {Case{48000, false}, Case{24000, false}, Case{48000, true}, Case{24000, true}})
    {
        SCOPED_TRACE(testing::Message() << c.sampleRate << (c.pausedOver ? " paused" : ""));
        AudioManager* manager = LoadDefaultManager();
        ASSERT_NE(nullptr, manager);
        // Four counted blocks followed by two paused ones set the kit's clock and the reported
        // time 2048 ticks apart before the restart.
        for (int i = 0; i < 4; ++i)
            manager->Update();
        // Paused ticks before the restart must not be taken off the new clock.
        manager->SetListenerPause(true);
        manager->Update();
        manager->Update();
        if (!c.pausedOver)
            manager->SetListenerPause(false);
        const double before = manager->GetDSPTime();
        ASSERT_GT(before, 0.0);

        // The restart itself, without the update that SetConfiguration adds.
        manager->m_SampleRate = c.sampleRate;
        manager->RestartKitSystem();
        ASSERT_EQ(c.sampleRate, manager->GetOutputSampleRate());
        // One sample at the new rate is allowed as error, which leaves room for rounding the
        // carried time to a whole tick.
        EXPECT_NEAR(before, manager->GetDSPTime(), 1.0 / c.sampleRate);
        manager->Update();
        if (c.pausedOver)
        {
            EXPECT_NEAR(before, manager->GetDSPTime(), 1.0 / c.sampleRate);
            manager->SetListenerPause(false);
            EXPECT_NEAR(before, manager->GetDSPTime(), 1.0 / c.sampleRate);
            manager->Update();
        }
        // In both branches exactly one unpaused block has passed since the restart: 1024 ticks,
        // about 42.7 ms at 24000 Hz.
        EXPECT_NEAR(before + 1024.0 / c.sampleRate, manager->GetDSPTime(), 1.0 / c.sampleRate);
        // The context pointer is cleared before the delete so that nothing reaches the dead
        // manager through it.
        SetManagerPtrInContext(kAudioManager, nullptr);
        Object::DeleteLocked(manager);
    }
}

// Lets the start fail at a different point of the group creation in each round. The manager must
// then act as stopped until a later start succeeds.
TEST_F(AudioWorld, ChannelGroupFailureAtStartLeavesTheKitStopped)
{
    for (int failing = 0; failing < 4; ++failing)
    {
        SCOPED_TRACE(failing);
        NextKitSetUp().failGroupCreationAfter = failing;
        LogCapture log;
        AudioManager* manager = LoadManager([](AudioManager& m) { m.m_Volume = 0.5f; });
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(1, log.CountMessages("FMOD failed to setup channel groups ... ", kLogTypeError));
        // The system is kept, but no entry point sees a half-built tree.
        ASSERT_NE(nullptr, manager->GetFMODSystem());
        EXPECT_FALSE(manager->IsKitRunning());
        EXPECT_EQ(nullptr, manager->GetMasterChannelGroup());
        EXPECT_EQ(nullptr, manager->GetChannelGroup_FX_IgnoreVolume());
        EXPECT_EQ(nullptr, manager->GetMasterDSP());
        // These calls run on the stopped kit and must not start it, not even the restart: time and
        // sample rate are still 0 afterwards.
        manager->SetListenerVolume(0.25f);
        manager->Update();
        manager->FixedUpdate();
        manager->SetListenerPause(true);
        manager->SetListenerPause(false);
        manager->RestartKitSystem();
        EXPECT_EQ(0.0, manager->GetDSPTime());
        EXPECT_EQ(0, manager->GetConfiguration().sampleRate);
        EXPECT_FALSE(manager->SetConfiguration(AudioConfiguration{2, 1024, 48000, 32, 512}));

        // A later start inits the kept system again.
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(manager->IsKitRunning());
        float volume = 0.0f;
        manager->GetChannelGroup_NoFX_UseVolume()->getVolume(&volume);
        // The group gets the stored 0.5; the 0.25 passed to SetListenerVolume while the kit was
        // stopped does not show up here.
        EXPECT_FLOAT_EQ(0.5f, volume);
        SetManagerPtrInContext(kAudioManager, nullptr);
        Object::DeleteLocked(manager);
    }
}

// The reported time depends on pause ticks gathered on the old clock. When a restart fails
// halfway, the next start must not take those ticks off a clock that begins anew.
TEST_F(AudioWorld, KitStoppedByAFailedRestartStartsAgainWithASaneDSPTime)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    for (int i = 0; i < 3; ++i)
        manager->Update();
    manager->SetListenerPause(true);
    for (int i = 0; i < 3; ++i)
        manager->Update();
    manager->SetListenerPause(false);
    // The kit already exists, so the failure is set on its system and hits the groups that the
    // restart creates.
    manager->GetFMODSystem()->FailChannelGroupCreation(2, FMOD_ERR_MEMORY);
    {
        LogCapture log;
        manager->RestartKitSystem();
    }
    ASSERT_FALSE(manager->IsKitRunning());
    manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_TRUE(manager->IsKitRunning());
    const double started = manager->GetDSPTime();
    // Both bounds matter: leftover pause ticks could push the time below zero or, in unsigned
    // arithmetic, wrap it to a huge value.
    EXPECT_GE(started, 0.0);
    EXPECT_LT(started, 0.1);
    manager->Update();
    EXPECT_NEAR(started + 1024.0 / 48000.0, manager->GetDSPTime(), 1e-9);
}

// The handlers get no user pointer, so they report through these statics, which keep their values
// from one case to the next.
static int gArrayCalls = 0;
static std::vector<bool> gInvokedWith;
static AudioManager* gNested = nullptr;
static void CountConfigurationChange()
{
    ++gArrayCalls;
    // A handler that sets the configuration again nests the dispatch.
    if (gNested != nullptr)
        gNested->SetConfiguration(gNested->GetConfiguration());
}
// The flag is false after SetConfiguration and after the restart for a lost device, and true when
// a device change selects the output again.
static void RecordInvocation(bool deviceWasChanged)
{
    gInvokedWith.push_back(deviceWasChanged);
}

TEST_F(AudioWorld, SetConfigurationRestartsTheKitAndNotifiesAtMostTwiceNested)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    gArrayCalls = 0;
    gInvokedWith.clear();
    gNested = nullptr;
    SetAudioConfigurationChangedInvoker(RecordInvocation);
    GetGlobalCallbacks().audioConfigurationChanged.Register(CountConfigurationChange);

    AudioConfiguration configuration = manager->GetConfiguration();
    FMOD::System* systemBefore = manager->GetFMODSystem();
    configuration.sampleRate = 22050;
    configuration.numRealVoices = 8;
    EXPECT_TRUE(manager->SetConfiguration(configuration));
    EXPECT_EQ(systemBefore, manager->GetFMODSystem()); // restarted, not recreated
    EXPECT_EQ(22050, manager->GetConfiguration().sampleRate);
    EXPECT_EQ(8, manager->GetConfiguration().numRealVoices);
    EXPECT_EQ(1, gArrayCalls);
    EXPECT_EQ(std::vector<bool>{false}, gInvokedWith);

    LogCapture log;
    gNested = manager;
    EXPECT_TRUE(manager->SetConfiguration(configuration));
    gNested = nullptr;
    // The 1 is the plain call above. The second call dispatches once, the handler's own
    // SetConfiguration dispatches again, and the attempt after that is aborted with the error
    // below, which leaves 2 more calls.
    EXPECT_EQ(1 + 2, gArrayCalls);
    EXPECT_EQ(1, log.CountMessages("It appears that OnAudioConfigurationChanged is being called recursively and "
                                   "therefore the calls have been aborted after two recursions.",
                                   kLogTypeError));
    GetGlobalCallbacks().audioConfigurationChanged.Unregister(CountConfigurationChange);
}

// With audio disabled there is no FMOD system, and the calls below answer null, false or 0.
// Capturing starts before the load, so messages from loading would count too.
TEST_F(AudioWorld, DisabledAudioAnswersNeutrallyWithoutLogging)
{
    LogCapture log;
    AudioManager* manager = LoadManager([](AudioManager& m) { m.m_DisableAudio = true; });
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(nullptr, manager->GetFMODSystem());
    EXPECT_FALSE(manager->IsKitRunning());
    const AudioConfiguration configuration = manager->GetConfiguration();
    EXPECT_EQ(0, configuration.sampleRate);
    EXPECT_EQ(0, configuration.numRealVoices);
    EXPECT_FALSE(manager->SetConfiguration(configuration));
    EXPECT_EQ(0.0, manager->GetDSPTime());
    EXPECT_EQ(0u, manager->GetDSPClock());
    EXPECT_EQ(0, manager->GetOutputDriverCount());
    manager->Update();
    manager->SetListenerPause(true);
    int count = -1;
    EXPECT_EQ(nullptr, GetEffectPluginDefinitions(count));
    EXPECT_EQ(0, count);
    EXPECT_TRUE(log.messages.empty());
}

// Without a driver the kit starts on FMOD's no-sound output instead of failing: nothing reaches
// the sink, but the time still moves on.
TEST_F(AudioWorld, WithoutAnOutputDeviceTheKitRunsSilentAndScriptsGetAConfiguration)
{
    NextKitSetUp().driverCount = 0;
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    ASSERT_TRUE(manager->IsKitRunning());
    int output = -1;
    manager->GetFMODSystem()->getOutput(&output);
    EXPECT_EQ(FMOD_OUTPUTTYPE_NOSOUND, output);
    const AudioConfiguration configuration = manager->GetConfiguration();
    EXPECT_EQ(48000, configuration.sampleRate);
    EXPECT_EQ(32, configuration.numRealVoices);
    sink.Clear();
    manager->Update();
    EXPECT_TRUE(sink.Samples().empty());
    EXPECT_GT(manager->GetDSPTime(), 0.0);
}

// The kit refuses the stored 22050 Hz; the start must still succeed, at 48000, and the refusal
// must not surface as an error.
TEST_F(AudioWorld, RejectedSampleRateIsRetriedOnceWithTheOutputRate)
{
    NextKitSetUp().rejectRateChanges = true;
    LogCapture log;
    AudioManager* manager = LoadManager([](AudioManager& m) { m.m_SampleRate = 22050; });
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(48000, manager->GetConfiguration().sampleRate);
    EXPECT_EQ(0, log.CountMessages("FMOD failed", kLogTypeError));
}

TEST_F(AudioWorld, DeviceChangeToAMissingOutputWarnsAndRestartsTheKit)
{
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    FMOD_GUID present{};
    manager->GetFMODSystem()->getDriverInfo(0, nullptr, 0, &present);
    EXPECT_TRUE(manager->SelectOutputDriverByGUID(&present));
    // A null GUID selects the default output, and that is the choice the first device change below
    // selects again.
    EXPECT_TRUE(manager->SelectOutputDriverByGUID(nullptr));

    FMOD_GUID gone{};
    gone.data[0] = 0x42;
    EXPECT_FALSE(manager->SelectOutputDriverByGUID(&gone));
    gInvokedWith.clear();
    SetAudioConfigurationChangedInvoker(RecordInvocation);

    // The stored output is the default one: a device-list change selects it
    // again and tells scripts the device changed.
    manager->GetFMODSystem()->InjectDeviceListChange();
    manager->Update();
    EXPECT_EQ(std::vector<bool>{true}, gInvokedWith);

    // A chosen second device that goes away: warning, then a kit restart.
    manager->GetFMODSystem()->SetDriverCount(2);
    FMOD_GUID second{};
    manager->GetFMODSystem()->getDriverInfo(1, nullptr, 0, &second);
    EXPECT_TRUE(manager->SelectOutputDriverByGUID(&second));
    // This update runs before the record is cleared, so a notification about the added device
    // cannot pass for the one under test.
    manager->Update();
    gInvokedWith.clear();
    // A count of 1 removes driver index 1, the selected one, so its GUID is no longer found.
    manager->GetFMODSystem()->SetDriverCount(1);
    manager->GetFMODSystem()->InjectDeviceListChange();
    LogCapture log;
    manager->Update();
    EXPECT_EQ(1, log.CountMessages("Default audio device was changed, but the audio system failed to initialize it "
                                   "(No errors.). Attempting to reset sound system.",
                                   kLogTypeWarning));
    EXPECT_EQ(std::vector<bool>{false}, gInvokedWith); // the restart's notification
    EXPECT_TRUE(manager->IsKitRunning());
}

// The module can be registered before a manager exists: it answers neutrally at first and must
// reach a manager that is loaded later. Unregistering has to take back the slots, their owner
// names and the pause event.
TEST_F(AudioWorld, ModuleRegistrationOwnsItsThreeHooks)
{
    EXPECT_EQ(nullptr, GetAudioModule());
    RegisterAudioModule();
    ASSERT_NE(nullptr, GetAudioModule());
    for (int slot : {36, 72, 86})
    {
        EXPECT_NE(nullptr, GetPlayerLoopHooks().slots[slot]) << slot;
        EXPECT_STREQ("audio", GetPlayerLoopHookOwner(slot)) << slot;
    }
    // Without an audio manager the module answers its neutral values.
    IAudio* audio = GetAudioModule();
    EXPECT_TRUE(audio->IsAudioDisabled());
    EXPECT_FALSE(audio->SelectOutputDevice(nullptr));
    EXPECT_EQ(0, audio->GetOutputDeviceCount());
    audio->SetApplicationPause(true);
    audio->Update();

    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    EXPECT_FALSE(audio->IsAudioDisabled());
    EXPECT_EQ(1, audio->GetOutputDeviceCount());
    const UInt64 clock = manager->GetDSPClock();
    CallPlayerLoopHook(72);
    EXPECT_EQ(clock + 1024, manager->GetDSPClock());
    // The player's pause event is the application pause.
    GetGlobalCallbacks().pauseChanged.Invoke(true);
    // With true the listener pause plays no part, so the answer shows the application pause alone.
    EXPECT_TRUE(manager->ShouldSourcePause(true));
    GetGlobalCallbacks().pauseChanged.Invoke(false);
    EXPECT_FALSE(manager->ShouldSourcePause(true));

    UnregisterAudioModule();
    EXPECT_EQ(nullptr, GetAudioModule());
    GetGlobalCallbacks().pauseChanged.Invoke(true);
    EXPECT_FALSE(manager->ShouldSourcePause(true));
    for (int slot : {36, 72, 86})
    {
        EXPECT_EQ(nullptr, GetPlayerLoopHooks().slots[slot]) << slot;
        EXPECT_EQ(nullptr, GetPlayerLoopHookOwner(slot)) << slot;
    }
}

// Needs no kit, since both answers come from the name. They are separate: the MP3 row has a known
// type, 13, but is not supported.
TEST(AudioModuleFormats, SupportedFormatsByExtension)
{
    AudioModule module;
    // The upper-case extension must be recognised too, and the dot in a host name must not start
    // an extension, so that row gives type 0.
    const struct
    {
        const char* name;
        bool supported;
        int type;
    } cases[] = {
        {"music.ogg", true, 14},   {"http://host/a/song.MP3", false, 13},
        {"clip.wav", true, 20},    {"tune.xm", true, 21},
        {"noextension", false, 0}, {"http://host.com/path", false, 0},
        {"archive.s3m", true, 17}, {"old.mod", true, 12},
        {"song.it", true, 10},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(c.supported, module.IsFormatSupported(c.name)) << c.name;
        EXPECT_EQ(c.type, GetAudioTypeFromExtension(c.name)) << c.name;
    }
}

// The kit's file names resolve inside the data folder only, whatever the
// current folder is and wherever links on disk lead.
TEST_F(AudioWorld, KitFileNamesStayInsideTheDataRoots)
{
    const core::string savedApplication = GetFileSystem().GetApplicationFolder();
    // The data folder follows from the application folder, so this must come before GetDataFolder
    // is asked. The setting is global and is put back at the end.
    GetFileSystem().SetApplicationFolder((folder.path() + "/App").c_str());
    const std::string data = GetDataFolder().c_str();
    std::filesystem::create_directories(data + "/sub");
    std::vector<float> samples(4800, 0.25f);
    for (const std::string& file : {data + "/clip.raw", data + "/sub/nested.raw", folder.path() + "/outside.raw"})
    {
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(samples.data(), sizeof(float), samples.size(), f);
        std::fclose(f);
    }
    std::error_code linkError;
    // The first two links lead out of the data folder, to a file and to a directory that do exist;
    // the third stays inside and must keep working.
    std::filesystem::create_symlink(folder.path() + "/outside.raw", data + "/escape.raw", linkError);
    ASSERT_FALSE(linkError);
    std::filesystem::create_directory_symlink(folder.path(), data + "/escapedir", linkError);
    ASSERT_FALSE(linkError);
    std::filesystem::create_symlink(data + "/clip.raw", data + "/alias.raw", linkError);
    ASSERT_FALSE(linkError);

    // Two dots count only as a whole path part, so a..b passes, and its missing file shows that a
    // name can resolve without the file being there. Backslashes act as slashes, so a parent step
    // written with them is refused as well. An accepted link keeps its own name, not its target's.
    const struct
    {
        const char* name;
        // Path below the data folder, or null when refused.
        const char* resolved;
    } cases[] = {
        {"clip.raw", "clip.raw"},
        {"sub/nested.raw", "sub/nested.raw"},
        {"sub\\nested.raw", "sub/nested.raw"},
        {"a..b/missing.raw", "a..b/missing.raw"},
        {"alias.raw", "alias.raw"},
        {"../outside.raw", nullptr},
        {"sub/../../outside.raw", nullptr},
        {"..\\outside.raw", nullptr},
        {"/etc/passwd", nullptr},
        {"\\server\\share.raw", nullptr},
        {"~/outside.raw", nullptr},
        {"C:/outside.raw", nullptr},
        {"c:outside.raw", nullptr},
        {"escape.raw", nullptr},
        {"escapedir/outside.raw", nullptr},
    };
    LogCapture log;
    int refused = 0;
    for (const auto& c : cases)
    {
        // The preset text shows whether a refusal really empties the path instead of leaving the
        // old one in place.
        core::string path("stale");
        const bool accepted = KitFileNameToPath(c.name, path);
        EXPECT_EQ(c.resolved != nullptr, accepted) << c.name;
        if (c.resolved != nullptr)
            EXPECT_EQ(data + "/" + c.resolved, std::string(path.c_str())) << c.name;
        else
        {
            EXPECT_TRUE(path.empty()) << c.name;
            ++refused;
        }
    }
    EXPECT_EQ(refused, log.CountMessages("was refused", kLogTypeError));

    // A name that a mounted file system claims is that file system's own.
    MemoryFileSystem memory("audiotest:/");
    // Unlike a drive letter, the prefix of a mounted file system is accepted and the name comes
    // back unchanged, but a parent step is still refused.
    ASSERT_TRUE(GetFileSystem().Mount(&memory));
    core::string memoryPath;
    EXPECT_TRUE(KitFileNameToPath("audiotest:/sub/clip.raw", memoryPath));
    EXPECT_STREQ("audiotest:/sub/clip.raw", memoryPath.c_str());
    EXPECT_FALSE(KitFileNameToPath("audiotest:/../clip.raw", memoryPath));
    GetFileSystem().Unmount(&memory);

    // The kit opens data files through the engine's files; the current
    // folder, here one with its own "clip.raw", plays no part.
    AudioManager* manager = LoadDefaultManager();
    ASSERT_NE(nullptr, manager);
    {
        // This file holds only 10 samples, so the length read below tells which clip.raw was
        // opened.
        FILE* f = std::fopen((folder.path() + "/clip.raw").c_str(), "wb");
        ASSERT_NE(nullptr, f);
        std::fwrite(samples.data(), sizeof(float), 10, f);
        std::fclose(f);
    }
    const core::string previous = GetFileSystem().SetCurrentDirectory(folder.path().c_str());
    FMOD_CREATESOUNDEXINFO info{};
    info.numchannels = 1;
    info.defaultfrequency = 48000;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    // The offset is in bytes: 400 bytes are 100 floats, which leaves 4700 of the 4800 samples in
    // the data folder's file.
    info.fileoffset = 4 * 100;
    FMOD::Sound* sound = nullptr;
    EXPECT_EQ(FMOD_OK, manager->GetFMODSystem()->createSound("clip.raw", FMOD_OPENRAW, &info, &sound));
    unsigned int frames = 0;
    if (sound != nullptr)
        sound->getLength(&frames, FMOD_TIMEUNIT_PCM);
    EXPECT_EQ(4700u, frames);
    if (sound != nullptr)
        sound->release();
    for (const char* name : {"../outside.raw", "escape.raw"})
        EXPECT_EQ(FMOD_ERR_FILE_NOTFOUND, manager->GetFMODSystem()->createSound(name, FMOD_OPENRAW, &info, &sound))
            << name;
    GetFileSystem().SetCurrentDirectory(previous.c_str());
    GetFileSystem().SetApplicationFolder(savedApplication.c_str());
}
} // namespace audio_manager_tests
