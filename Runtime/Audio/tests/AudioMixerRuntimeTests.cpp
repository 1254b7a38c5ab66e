// The mixer runtime over a hand-made constant: a master with two groups, an
// embedded fader, a send into a ducking compressor and a built-in low-pass.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/Audio/mixer/AudioMixerGroup.h"
#include "Runtime/Audio/mixer/AudioMixerRuntime.h"
#include "Runtime/Audio/tests/AudioMixerTestConstant.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/audio/AudioKit.h"
#include "tests/support/LogCapture.h"

namespace audio_mixer_runtime_tests
{
using audio_test::AudioWorld;

using namespace audio_mixer_test;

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

bool Bypassed(FMOD::DSP* unit)
{
    bool bypass = false;
    unit->getBypass(&bypass);
    return bypass;
}

class MixerRuntimeWorld : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        manager = LoadDefaultManager();
        ASSERT_NE(nullptr, manager);
        system = manager->GetFMODSystem();
        constant = &builder.Build();
    }

    void TearDown() override
    {
        for (AudioMixerMemory* memory : made)
            AudioMixerRuntime::DestroyMemory(memory, *constant, system, allocator);
        AudioWorld::TearDown();
    }

    AudioMixerMemory* Make(int32_t startSnapshot, bool suspendWhenSilent = false)
    {
        AudioMixerMemory* memory =
            AudioMixerRuntime::CreateMemory(*constant, system, allocator, startSnapshot, suspendWhenSilent);
        if (memory != nullptr)
            made.push_back(memory);
        return memory;
    }

    AudioManager* manager = nullptr;
    FMOD::System* system = nullptr;
    ConstantBuilder builder;
    const AudioMixerConstant* constant = nullptr;
    AudioMixerAllocator allocator{&MixerTestAllocate, &MixerTestDeallocate, nullptr};
    std::vector<AudioMixerMemory*> made;
};

TEST_F(MixerRuntimeWorld, AFreshMixerIsParkedUnderItsMuteGroupUntilItsOutputIsConnected)
{
    AudioMixerMemory* memory = Make(0);
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ("Master", GroupName(memory->channelGroups[0]));
    EXPECT_EQ("Sfx", GroupName(memory->channelGroups[2]));
    EXPECT_EQ("MuteGroup", GroupName(ParentOf(memory->channelGroups[0])));
    bool mute = false;
    memory->muteGroup->getMute(&mute);
    EXPECT_TRUE(mute);
    EXPECT_EQ(memory->channelGroups[0], ParentOf(memory->channelGroups[1]));
    AudioMixerRuntime::ConnectOutput(*memory, manager->GetChannelGroup_FX_UseVolume());
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), ParentOf(memory->channelGroups[0]));

    // The embedded fader takes the music group's gain from the VU stage.
    EXPECT_NE(0u, memory->embeddedFaders[1].flags.load() & kFaderFlagApplyGain);
    EXPECT_EQ(0u, memory->vuFaders[1].flags.load() & kFaderFlagApplyGain);
    EXPECT_NEAR(1.0f, memory->embeddedFaders[1].targetGain.load(), 0.01f);
    EXPECT_NEAR(1.0f, memory->vuFaders[2].targetGain.load(), 0.01f);
    // Every effect has its unit; the send writes into the duck's buffer.
    for (int e = 0; e < kEffectCount; ++e)
        EXPECT_NE(nullptr, memory->effects[e].unit) << e;
    EXPECT_NE(nullptr, memory->effects[kDuck].sideChainBuffer);
    EXPECT_EQ(memory->effects[kDuck].sideChainBuffer, memory->effects[kSend].sideChainBuffer);
    EXPECT_FLOAT_EQ(5000.0f,
                    [&]
                    {
                        float v = 0.0f;
                        memory->effects[kLowPass].unit->getParameter(0, &v, nullptr, 0);
                        return v;
                    }());
}

// A send into a receive: the receive is a side-chain target with its own
// unit, and the send writes into the receive's buffer.
TEST_F(MixerRuntimeWorld, ASendIntoAReceiveSharesTheReceivesBuffer)
{
    ConstantBuilder receiving;
    const AudioMixerConstant& withReceive = receiving.Build(kMixerEffectReceive);
    AudioMixerMemory* memory = AudioMixerRuntime::CreateMemory(withReceive, system, allocator, 0, false);
    ASSERT_NE(nullptr, memory);
    EXPECT_NE(nullptr, memory->effects[kDuck].unit);
    char name[32] = {};
    memory->effects[kDuck].unit->getInfo(name, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("Receive", name);
    EXPECT_NE(nullptr, memory->effects[kDuck].sideChainBuffer);
    EXPECT_EQ(memory->effects[kDuck].sideChainBuffer, memory->effects[kSend].sideChainBuffer);
    EXPECT_NE(nullptr, memory->effects[kSend].unit);
    AudioMixerRuntime::DestroyMemory(memory, withReceive, system, allocator);
}

TEST_F(MixerRuntimeWorld, StartSnapshotsAreClampedAndTakeEffectAtOnce)
{
    AudioMixerMemory* low = Make(-3);
    ASSERT_NE(nullptr, low);
    EXPECT_EQ(0u, low->targetSnapshot);
    AudioMixerMemory* high = Make(3);
    ASSERT_NE(nullptr, high);
    EXPECT_EQ(2u, high->targetSnapshot);

    // Snapshot 1 at creation: the music group silent and high, the send off
    // (bypassed at level 0) while the duck is never bypassed.
    AudioMixerMemory* quiet = Make(1);
    ASSERT_NE(nullptr, quiet);
    EXPECT_EQ(0.0f, quiet->embeddedFaders[1].targetGain.load());
    float pitch = 0.0f;
    quiet->channelGroups[1]->getPitch(&pitch);
    EXPECT_FLOAT_EQ(1.5f, pitch);
    EXPECT_TRUE(Bypassed(quiet->effects[kSend].unit));
    EXPECT_FALSE(Bypassed(quiet->effects[kDuck].unit));
    float cutoff = 0.0f;
    quiet->effects[kLowPass].unit->getParameter(0, &cutoff, nullptr, 0);
    EXPECT_FLOAT_EQ(1000.0f, cutoff);
}

TEST_F(MixerRuntimeWorld, TransitionsWaitOrJumpByTheirTypeAndExposedValuesOverride)
{
    AudioMixerMemory* memory = Make(0);
    ASSERT_NE(nullptr, memory);
    struct Case
    {
        uint32_t snapshot;
        float firstStep;
        float musicGainAfterFirstStep;
    };
    // Type 5 keeps the start until the end; type 4 jumps at the first step.
    const Case cases[] = {{1, 0.5f, 1.0f}, {2, 0.001f, 0.0f}};
    for (const Case& c : cases)
    {
        std::memcpy(memory->startValues, constant->snapshots[0].values.Get(), kValueCount * sizeof(float));
        memory->targetSnapshot = c.snapshot;
        memory->transitionTime = 1.0f;
        memory->transitionProgress = 0.0f;
        AudioMixerRuntime::Update(*constant, *memory, system, c.firstStep, 0.0f);
        EXPECT_NEAR(c.musicGainAfterFirstStep, memory->embeddedFaders[1].targetGain.load(), 0.01f) << c.snapshot;
        AudioMixerRuntime::Update(*constant, *memory, system, 1.0f, 0.0f);
        EXPECT_EQ(0.0f, memory->embeddedFaders[1].targetGain.load()) << c.snapshot;
        // Back to neutral for the next case.
        memory->transitionTime = 0.0f;
        memory->targetSnapshot = 0;
        AudioMixerRuntime::Update(*constant, *memory, system, 0.0f, 0.0f);
    }

    memory->exposedValues[0] = 0.5f;
    AudioMixerRuntime::Update(*constant, *memory, system, 0.0f, 0.0f);
    float pitch = 0.0f;
    memory->channelGroups[2]->getPitch(&pitch);
    EXPECT_FLOAT_EQ(0.5f, pitch);
}

TEST_F(MixerRuntimeWorld, MutedGroupsRouteIntoTheMuteGroupAndUnknownGroupsGiveNothing)
{
    AudioMixerMemory* memory = Make(0);
    ASSERT_NE(nullptr, memory);
    const uint32_t sfx[4] = {108, 109, 110, 111};
    const uint32_t unknown[4] = {1, 2, 3, 4};
    EXPECT_EQ(2u, AudioMixerRuntime::FindGroupIndex(*constant, sfx));
    EXPECT_EQ(memory->channelGroups[2], AudioMixerRuntime::GetGroupChannelGroup(*constant, *memory, sfx));
    AudioMixerRuntime::SetGroupMuted(*constant, *memory, 2, true);
    EXPECT_EQ(memory->muteGroup, AudioMixerRuntime::GetGroupChannelGroup(*constant, *memory, sfx));
    // The built-in unit of the group is no plug-in: no state to mark.
    AudioMixerRuntime::SetGroupMuted(*constant, *memory, 2, false);
    EXPECT_EQ(memory->channelGroups[2], AudioMixerRuntime::GetGroupChannelGroup(*constant, *memory, sfx));
    EXPECT_EQ(kMixerNoIndex, AudioMixerRuntime::FindGroupIndex(*constant, unknown));
    EXPECT_EQ(nullptr, AudioMixerRuntime::GetGroupChannelGroup(*constant, *memory, unknown));
}

TEST_F(MixerRuntimeWorld, DecibelsBecomeGainsAndASilentMixerSuspendsUntilWoken)
{
    EXPECT_EQ(0.0f, AudioMixerRuntime::DecibelToGain(-80.0f));
    EXPECT_GT(AudioMixerRuntime::DecibelToGain(-79.9f), 0.0f);
    EXPECT_NEAR(1.0f, AudioMixerRuntime::DecibelToGain(0.0f), 0.01f);
    EXPECT_NEAR(0.5f, AudioMixerRuntime::DecibelToGain(-6.0206f), 0.01f);

    AudioMixerMemory* memory = Make(0, true);
    ASSERT_NE(nullptr, memory);
    FMOD::DSP* head = nullptr;
    memory->channelGroups[0]->getDSPHead(&head);
    ASSERT_NE(nullptr, head);
    bool active = true;
    // Nothing plays and nothing was heard: asleep from the first update.
    head->getActive(&active);
    EXPECT_FALSE(active);
    EXPECT_EQ(-1, memory->vuFaders[0].holdCounter.load());
    AudioMixerRuntime::SetSuspended(*memory, false);
    head->getActive(&active);
    EXPECT_TRUE(active);
    // Woken with a second of samples before it may sleep again.
    AudioMixerRuntime::SetSuspended(*memory, false);
    EXPECT_EQ(48000, memory->vuFaders[0].holdCounter.load());
    AudioMixerRuntime::Update(*constant, *memory, system, 0.0f, 10000.0f);
    head->getActive(&active);
    EXPECT_TRUE(active);
}
// A suspended mixer wakes at the update after a voice starts in any of its
// groups, its top group or one below it.
TEST_F(MixerRuntimeWorld, AVoiceInAnyGroupWakesASuspendedMixerAtTheNextUpdate)
{
    std::vector<float> dc(4800, 0.5f);
    FMOD_CREATESOUNDEXINFO info{};
    info.length = static_cast<unsigned int>(dc.size() * sizeof(float));
    info.numchannels = 1;
    info.defaultfrequency = 48000;
    info.format = FMOD_SOUND_FORMAT_PCMFLOAT;
    FMOD::Sound* sound = nullptr;
    ASSERT_EQ(FMOD_OK, system->createSound(reinterpret_cast<const char*>(dc.data()),
                                           FMOD_OPENMEMORY | FMOD_OPENRAW | FMOD_LOOP_NORMAL, &info, &sound));
    for (int group : {0, 2})
    {
        SCOPED_TRACE(group);
        AudioMixerMemory* memory = Make(0, true);
        ASSERT_NE(nullptr, memory);
        FMOD::DSP* head = nullptr;
        memory->channelGroups[0]->getDSPHead(&head);
        bool active = true;
        head->getActive(&active);
        ASSERT_FALSE(active);

        FMOD::Channel* channel = nullptr;
        ASSERT_EQ(FMOD_OK, system->playSound(-1, sound, true, &channel));
        channel->setChannelGroup(memory->channelGroups[group]);
        channel->setPaused(false);
        AudioMixerRuntime::Update(*constant, *memory, system, 0.0f, 10000.0f);
        head->getActive(&active);
        EXPECT_TRUE(active);
        // Awake, the next update while it plays gives it a second of samples.
        EXPECT_EQ(-1, memory->vuFaders[0].holdCounter.load());
        AudioMixerRuntime::Update(*constant, *memory, system, 0.0f, 10000.0f);
        EXPECT_EQ(48000, memory->vuFaders[0].holdCounter.load());
        channel->stop();
    }
    sound->release();
}

TEST_F(MixerRuntimeWorld, SoloMutesEveryOtherGroupAncestorsIncludedAndMuteMutesDescendants)
{
    AudioMixerGroupConstant* groups = constant->groups.Get();
    bool muted[3] = {};
    groups[1].solo = true;
    AudioMixer::ComputeMutedGroups(*constant, muted);
    EXPECT_TRUE(muted[0]);
    EXPECT_FALSE(muted[1]);
    EXPECT_TRUE(muted[2]);
    groups[1].solo = false;
    groups[0].mute = true;
    AudioMixer::ComputeMutedGroups(*constant, muted);
    EXPECT_TRUE(muted[0] && muted[1] && muted[2]);
    groups[0].mute = false;
    groups[2].mute = true;
    AudioMixer::ComputeMutedGroups(*constant, muted);
    EXPECT_FALSE(muted[0] || muted[1]);
    EXPECT_TRUE(muted[2]);
    groups[2].mute = false;
}

// A group of the mixer under the given id, named by its mixer reference.
AudioMixerGroup* MakeGroup(InstanceID mixer, const GUID& id)
{
    AudioMixerGroup* group = CreateObject<AudioMixerGroup>();
    group->m_AudioMixer.SetInstanceID(mixer);
    group->m_GroupID = id;
    return group;
}

constexpr InstanceID kMusicMixerID = InstanceID(9001);
constexpr InstanceID kVoicesMixerID = InstanceID(9003);
const GUID kSfxGroupID(108, 109, 110, 111);

TEST_F(MixerRuntimeWorld, MixersConnectTheirOutputChainAndLiveThroughTheManager)
{
    AudioMixer music("Music", *constant, allocator);
    AudioMixer voices("Voices", *constant, allocator);
    music.m_InstanceID = kMusicMixerID;
    voices.m_InstanceID = kVoicesMixerID;
    // Voices plays into the music mixer's "Sfx" group.
    AudioMixerGroup* sfx = MakeGroup(kMusicMixerID, kSfxGroupID);
    voices.m_OutputGroup = sfx;
    manager->AddMixer(music);
    manager->AddMixer(voices);
    manager->Update();
    ASSERT_NE(nullptr, music.GetMemory());
    ASSERT_NE(nullptr, voices.GetMemory());
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), ParentOf(music.GetMemory()->channelGroups[0]));
    EXPECT_EQ(music.GetMemory()->channelGroups[2], ParentOf(voices.GetMemory()->channelGroups[0]));

    // Suspension off: the runtime is given threshold 0.
    voices.m_EnableSuspend = false;
    EXPECT_EQ(0.0f, voices.GetLinearSuspendThreshold());
    voices.m_EnableSuspend = true;
    voices.m_SuspendThreshold = -10.0f;
    EXPECT_NEAR(0.1f, voices.GetLinearSuspendThreshold(), 0.002f);

    // An output group the other mixer does not have: the device output.
    AudioMixerGroup* unknown = MakeGroup(kMusicMixerID, GUID(9, 9, 9, 9));
    voices.m_OutputGroup = unknown;
    {
        LogCapture log;
        voices.ConnectToOutput();
        EXPECT_EQ(
            1, log.CountMessages("Invalid AudioMixerGroup output for mixer: Voices, routing directly to device output.",
                                 kLogTypeError));
    }
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), ParentOf(voices.GetMemory()->channelGroups[0]));

    // A kit restart releases the runtimes; the next update makes them again.
    manager->RestartKitSystem();
    EXPECT_EQ(nullptr, music.GetMemory());
    manager->Update();
    EXPECT_NE(nullptr, music.GetMemory());
    music.WakeUp();
}

// The mixer a group names may be destroyed while another mixer still plays
// into that group: the next connection finds it gone, routes to the device
// output with the error, and later updates and wake-ups go on without it.
TEST_F(MixerRuntimeWorld, AnOutputGroupWhoseMixerWasDestroyedRoutesToTheDeviceOutput)
{
    AudioMixer voices("Voices", *constant, allocator);
    voices.m_InstanceID = kVoicesMixerID;
    voices.m_OutputGroup = MakeGroup(kMusicMixerID, kSfxGroupID);
    manager->AddMixer(voices);
    {
        AudioMixer music("Music", *constant, allocator);
        music.m_InstanceID = kMusicMixerID;
        manager->AddMixer(music);
        manager->Update();
        ASSERT_NE(nullptr, music.GetMemory());
        EXPECT_EQ(music.GetMemory()->channelGroups[2], ParentOf(voices.GetMemory()->channelGroups[0]));
    }
    LogCapture log;
    voices.ConnectToOutput();
    EXPECT_EQ(1,
              log.CountMessages("Invalid AudioMixerGroup output for mixer: Voices, routing directly to device output.",
                                kLogTypeError));
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), ParentOf(voices.GetMemory()->channelGroups[0]));
    // The chain walks stop at the missing mixer.
    voices.UpdateMuteSolo();
    voices.WakeUp();
    manager->Update();
    EXPECT_EQ(manager->GetChannelGroup_FX_UseVolume(), ParentOf(voices.GetMemory()->channelGroups[0]));
    EXPECT_EQ(0, log.CountMessages("Mixer is not initialized", kLogTypeError));
}
} // namespace audio_mixer_runtime_tests
