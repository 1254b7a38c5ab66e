/*
 * Plays sine tones through audio filters and checks both the parameters of their kit units and the
 * sound that reaches the sink. A value travels from a component's field through its Update to the
 * kit unit, which sits in the chain of a source's or listener's channel group; the manager's
 * update then mixes a block into the sink. Small helpers read a unit, walk a group's chain and
 * measure loudness, while FilterWorld builds the objects and destroys them before the audio world
 * goes. Further tests load, copy and clone components to see where values are clamped and where
 * they stay as stored. Restarting the kit frees its units, so tests ask for a unit again after a
 * restart.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/tests/AudioTestWorld.h"
#include "Runtime/BaseClasses/CloneObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/CopySerialized.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"

namespace audio_filter_tests
{
using audio_test::AudioWorld;

// Starts from NaN, which equals nothing and is near nothing, so a missing unit or a failed read
// makes the comparison in the test fail instead of crashing.
float Param(FMOD::DSP* dsp, int index)
{
    float value = std::nanf("");
    if (dsp != nullptr)
        dsp->getParameter(index, &value, nullptr, 0);
    return value;
}

// Unlike Param, this needs a unit that is not null; callers assert that first.
bool Bypassed(FMOD::DSP* dsp)
{
    bool bypass = false;
    dsp->getBypass(&bypass);
    return bypass;
}

// Whether the unit sits in the group's chain (added units stack above the
// group's head).
bool InGroupChain(FMOD::ChannelGroup* group, FMOD::DSP* dsp)
{
    FMOD::DSP* head = nullptr;
    if (group == nullptr || dsp == nullptr || group->getDSPHead(&head) != FMOD_OK)
        return false;
    // Walks down from the unit through input 0 until it meets the head. The head itself counts as
    // being in the chain.
    FMOD::DSP* d = dsp;
    // The bound ends the walk even if the units were linked in a circle; a head more than 31 steps
    // below is not found.
    for (int i = 0; i < 32 && d != nullptr; ++i)
    {
        if (d == head)
            return true;
        int inputs = 0;
        d->getNumInputs(&inputs);
        FMOD::DSP* below = nullptr;
        // The bottom of the graph was reached without meeting the head, so the unit belongs to
        // another chain or to none.
        if (inputs == 0 || d->getInput(0, &below, nullptr) != FMOD_OK)
            return false;
        d = below;
    }
    return false;
}

// Root mean square of the samples from the given index on. The sum is kept in double so that many
// small squares are not lost to rounding, and an empty range gives 0 instead of dividing by zero.
float Rms(const std::vector<float>& samples, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < samples.size(); ++i)
        sum += static_cast<double>(samples[i]) * samples[i];
    return samples.size() > from ? static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size() - from)))
                                 : 0.0f;
}

// Owns the objects a test makes: roots lists the living ones, and TearDown destroys them. A test
// that destroys a listed object must take it off the list, and one that loads or clones an object
// must list or destroy it itself.
class FilterWorld : public AudioWorld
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
        // Objects go while the audio world is still up, so sources, filters and zones can let go
        // of their kit objects before the base class tears it down.
        for (GameObject* go : roots)
            DestroyGameObjectHierarchy(*go);
        roots.clear();
        GetFileSystem().SetApplicationFolder(savedApplication.c_str());
        AudioWorld::TearDown();
    }

    // A looping mono clip holding a sine tone of the given frequency.
    AudioClip* MakeToneClip(float hertz, int frames = 48000)
    {
        // Four bytes for each frame: one channel of 32-bit float.
        std::vector<uint8_t> payload(static_cast<size_t>(frames) * 4);
        for (int i = 0; i < frames; ++i)
        {
            // With the default 48000 frames the clip lasts one second, so a tone of whole hertz
            // ends on a full cycle and loops without a jump. The amplitude of 0.5 gives an RMS of
            // 0.5 / sqrt(2), about 0.354, which the tests compare against.
            const float v = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * hertz * i / 48000.0));
            std::memcpy(&payload[static_cast<size_t>(i) * 4], &v, 4);
        }
        const std::vector<uint8_t> bank =
            kit_test::WriteBank({{kKitBankCodecFloat, 1, 48000, static_cast<uint32_t>(frames), 0, 0}}, {payload});
        // The counter gives each clip its own resource file, so a later clip in the same test does
        // not overwrite an earlier one.
        const std::string name = "tone" + std::to_string(clipCount++) + ".resS";
        const std::string path = std::string(GetDataFolder().c_str()) + "/" + name;
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(bank.data(), 1, bank.size(), f);
        std::fclose(f);
        AudioClip* clip = CreateObject<AudioClip>();
        clip->SetName("tone");
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_BitsPerSample = 32;
        clip->m_Length = frames / 48000.0f;
        clip->m_Resource.m_Source = name.c_str();
        clip->m_Resource.m_Offset = 0;
        // The file holds nothing but the bank, so the resource covers it from offset 0 to its end.
        clip->m_Resource.m_Size = bank.size();
        return clip;
    }

    // The object gets its transform first and is not activated here; callers add components and
    // then activate it, or let MakePlayingSource do so.
    GameObject* MakeObject(const char* name)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        go->AddComponentInternal(CreateObject<Transform>());
        roots.push_back(go);
        return go;
    }

    // Puts the filter on the object directly, without the AddComponent call that AddLive makes. It
    // suits filters added before the object is activated or its source plays. Reset comes first,
    // so a test changes single fields on top of the default values.
    template <class T> T* AddFilter(GameObject* go)
    {
        T* filter = CreateObject<T>();
        filter->Reset();
        go->AddComponentInternal(filter);
        return filter;
    }

    // Added as the engine adds components: the object hears of it.
    template <class T> T* AddLive(GameObject* go)
    {
        return static_cast<T*>(AddComponent(*go, T::GetClassTypeRecord(), nullptr, nullptr));
    }

    // A 2D looping source on an active object, with the filters added first.
    AudioSource* MakePlayingSource(GameObject* go, AudioClip* clip)
    {
        AudioSource* source = CreateObject<AudioSource>();
        // Reset has to come before the settings below, which it would otherwise overwrite.
        source->Reset();
        // Keeps activation from starting the sound, so that the Play call below is the one start.
        source->m_PlayOnAwake = false;
        // Fully 2D, so the distance to a listener does not change the level that the tests
        // measure.
        source->SetSpatialBlend(0.0f);
        source->m_Loop = true;
        source->m_audioClip = clip;
        go->AddComponentInternal(source);
        go->Activate();
        source->Play(0.0);
        return source;
    }

    // Mixes count blocks and gives the left side of the last one.
    std::vector<float> LastBlock(int count = 4)
    {
        for (int i = 0; i < count; ++i)
        {
            // Clearing before each update leaves the last block alone in the sink. The earlier
            // blocks give filters time to settle after a change.
            sink.Clear();
            manager->Update();
        }
        return kit_test::Side(sink.Samples(), 0);
    }

    core::string savedApplication;
    AudioManager* manager = nullptr;
    std::vector<GameObject*> roots;
    int clipCount = 0;
};

TEST_F(FilterWorld, ALowPassOnASourceCutsAToneInTheSinkAndBypassRestoresIt)
{
    ASSERT_NE(nullptr, manager);
    // The tone lies at 12.5 times the 400 Hz cutoff set below, far enough above it for the filter
    // to remove nearly all of it.
    AudioClip* clip = MakeToneClip(5000.0f);
    GameObject* go = MakeObject("Speaker");
    AudioLowPassFilter* lowPass = AddFilter<AudioLowPassFilter>(go);
    lowPass->SetCutoffFrequency(400.0f);
    AudioSource* source = MakePlayingSource(go, clip);

    FMOD::DSP* unit = lowPass->GetDSP();
    ASSERT_NE(nullptr, unit);
    EXPECT_TRUE(InGroupChain(source->m_wetGroup, unit));
    EXPECT_FALSE(Bypassed(unit));
    // Blocks are mixed before the cutoff is read, because the source writes the cutoff to the unit
    // while it updates.
    const float filtered = Rms(LastBlock(), 0);
    // The source set the unit's cutoff from the curve at its distance.
    EXPECT_NEAR(400.0f, Param(unit, 0), 0.5f);

    // Disabling bypasses the unit instead of removing it, so its place in the chain and its
    // pointer survive until it is enabled again.
    lowPass->SetEnabled(false);
    EXPECT_TRUE(Bypassed(unit));
    EXPECT_EQ(unit, lowPass->GetDSP()); // stays in the chain
    EXPECT_TRUE(InGroupChain(source->m_wetGroup, unit));
    const float open = Rms(LastBlock(), 0);
    // 0.5 amplitude sine: RMS 0.354 on each side.
    EXPECT_NEAR(0.3536f, open, 0.02f);
    // With an open level of about 0.354, the filtered tone must stay below about 0.018.
    EXPECT_LT(filtered, open * 0.05f);

    lowPass->SetEnabled(true);
    EXPECT_EQ(unit, lowPass->GetDSP());
    EXPECT_FALSE(Bypassed(unit));
    EXPECT_LT(Rms(LastBlock(), 0), open * 0.05f);
}

TEST_F(FilterWorld, FiltersJoinTheChainInComponentOrderAndEachChangesTheSignal)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeToneClip(200.0f);
    GameObject* go = MakeObject("Speaker");
    AudioSource* source = MakePlayingSource(go, clip);
    const float dry = Rms(LastBlock(), 0);
    // The checks below are ratios to this level, so it must first be shown that the tone is heard
    // at all.
    ASSERT_GT(dry, 0.3f);

    // Added to a playing source's object: in the chain at once.
    AudioHighPassFilter* highPass = AddLive<AudioHighPassFilter>(go);
    ASSERT_NE(nullptr, highPass->GetDSP());
    highPass->m_CutoffFrequency = 8000.0f;
    // Writing the field alone does not reach the kit; Update pushes it to the unit.
    highPass->Update();
    EXPECT_TRUE(InGroupChain(source->m_wetGroup, highPass->GetDSP()));
    EXPECT_EQ(8000.0f, Param(highPass->GetDSP(), 0));
    EXPECT_LT(Rms(LastBlock(), 0), dry * 0.05f);
    // The high-pass stays in the chain but is bypassed. Left on, it would remove the 200 Hz tone
    // before the distortion could be measured.
    highPass->SetEnabled(false);

    AudioDistortionFilter* distortion = AddLive<AudioDistortionFilter>(go);
    distortion->m_DistortionLevel = 1.0f;
    distortion->Update();
    // Hard drive squares the sine: its RMS rises towards the peak.
    EXPECT_GT(Rms(LastBlock(), 0), dry * 1.2f);
    EXPECT_TRUE(InGroupChain(source->m_wetGroup, distortion->GetDSP()));
    EXPECT_TRUE(InGroupChain(source->m_wetGroup, highPass->GetDSP()));
}

TEST_F(FilterWorld, AWetOnlyChorusDelaysTheToneAndAReverbsRoomLevelSetsWhatIsHeard)
{
    ASSERT_NE(nullptr, manager);
    AudioClip* clip = MakeToneClip(200.0f);
    GameObject* go = MakeObject("Chorus");
    AudioChorusFilter* chorus = AddFilter<AudioChorusFilter>(go);
    MakePlayingSource(go, clip);
    // With no dry signal and no depth, what is heard is the tone at a fixed delay. These values
    // are pushed before the first block is mixed, so the delay line still starts empty.
    chorus->m_DryMix = 0.0f;
    chorus->m_WetMix1 = 1.0f;
    chorus->m_Delay = 40.0f;
    chorus->m_Depth = 0.0f;
    chorus->Update();
    ASSERT_TRUE(InGroupChain(go->QueryComponent<AudioSource>()->m_wetGroup, chorus->GetDSP()));
    // 40 ms at 48 kHz: the first 1920 frames are the empty delay line.
    sink.Clear();
    manager->Update();
    const std::vector<float> first = kit_test::Side(sink.Samples(), 0);
    ASSERT_GE(first.size(), 1024u);
    // 1024 frames lie well inside the 1920 silent ones, so the check does not depend on exactly
    // where the tone begins.
    EXPECT_LT(Rms(std::vector<float>(first.begin(), first.begin() + 1024), 0), 1e-4f);
    // After four more blocks the delay line is full and the tone comes out at its normal level.
    EXPECT_NEAR(0.3536f, Rms(LastBlock(), 0), 0.03f);

    // A reverb with its dry level at the floor: what is heard is the
    // room's comb, at the room level.
    const struct
    {
        float room;
        // The bounds are loose because the comb changes the level of the tone. With the room at 0
        // it must be clearly audible, at least 0.1; with the room at -10000 it must be nearly
        // silent, at most 0.01.
        float lowest, highest;
    } cases[] = {{0.0f, 0.1f, 2.0f}, {-10000.0f, 0.0f, 0.01f}};
    for (const auto& c : cases)
    {
        GameObject* roomGo = MakeObject("Room");
        AudioReverbFilter* reverb = AddFilter<AudioReverbFilter>(roomGo);
        AudioSource* source = MakePlayingSource(roomGo, clip);
        reverb->m_DryLevel = -10000.0f;
        reverb->m_Room = c.room;
        reverb->m_DecayTime = 1.0f;
        reverb->Update();
        ASSERT_TRUE(InGroupChain(source->m_wetGroup, reverb->GetDSP()));
        // The chorus source from the first part still loops; unless it is stopped, its tone would
        // be measured along with the room.
        go->QueryComponent<AudioSource>()->Stop(true);
        // Eight blocks instead of the default four give the room's echoes longer to build up.
        const float heard = Rms(LastBlock(8), 0);
        EXPECT_GE(heard, c.lowest) << c.room;
        EXPECT_LE(heard, c.highest) << c.room;
        // Stops this room's source, so that the next case hears only its own room.
        source->Stop(true);
    }
}

// Values reach a filter here in three ways: written to the field, given to the script setter, or
// copied from another filter. Only the copy is followed by the consistency check, so only there
// are limits expected.
TEST_F(FilterWorld, ConsistencyClampsWhileLoadsAndScriptValuesReachTheKitUnchanged)
{
    ASSERT_NE(nullptr, manager);
    GameObject* go = MakeObject("Filters");
    AudioChorusFilter* chorus = AddFilter<AudioChorusFilter>(go);
    AudioEchoFilter* echo = AddFilter<AudioEchoFilter>(go);
    AudioHighPassFilter* highPass = AddFilter<AudioHighPassFilter>(go);
    AudioReverbFilter* reverb = AddFilter<AudioReverbFilter>(go);
    go->Activate();

    // Out of range values are pushed as they stand.
    chorus->m_Delay = 0.0f;
    chorus->m_Rate = 25.0f;
    chorus->Update();
    EXPECT_EQ(0.0f, Param(chorus->GetDSP(), 4));
    EXPECT_EQ(25.0f, Param(chorus->GetDSP(), 5));
    // The delay is stored as a whole number, so 2.9 is cut to 2, not rounded to 3. It also stays
    // below the 10 that the consistency check would enforce.
    echo->SetDelayFromScript(2.9f);
    echo->Update();
    EXPECT_EQ(2u, echo->m_Delay);
    EXPECT_EQ(2.0f, Param(echo->GetDSP(), 0));

    // Values copied into a live filter (Object::CopySerialized, as the
    // engine copies one object's settings into another) are clamped by the
    // consistency check that follows the copy.
    GameObject* stored = MakeObject("Stored");
    AudioChorusFilter* chorusFrom = AddFilter<AudioChorusFilter>(stored);
    AudioEchoFilter* echoFrom = AddFilter<AudioEchoFilter>(stored);
    AudioHighPassFilter* highPassFrom = AddFilter<AudioHighPassFilter>(stored);
    AudioReverbFilter* reverbFrom = AddFilter<AudioReverbFilter>(stored);
    struct Case
    {
        // Pointers to the fields let one table cover several filter classes: the value goes into
        // the source filter's field and is checked in the target's.
        float* from;
        float* field;
        float stored;
        float afterCheck;
    };
    // The reflections delay of 5 comes through unchanged. The NaN does too: comparisons with NaN
    // are false, so a clamp built on them leaves it in place.
    const Case cases[] = {
        {&chorusFrom->m_Delay, &chorus->m_Delay, 0.0f, 0.1f},
        {&chorusFrom->m_Rate, &chorus->m_Rate, 25.0f, 20.0f},
        {&highPassFrom->m_CutoffFrequency, &highPass->m_CutoffFrequency, 5.0f, 10.0f},
        {&highPassFrom->m_HighpassResonanceQ, &highPass->m_HighpassResonanceQ, 0.5f, 1.0f},
        {&reverbFrom->m_LFReference, &reverb->m_LFReference, 50000.0f, 10000.0f},
        {&reverbFrom->m_ReflectionsDelay, &reverb->m_ReflectionsDelay, 5.0f, 5.0f},
        {&chorusFrom->m_Depth, &chorus->m_Depth, std::nanf(""), std::nanf("")},
    };
    // The fields are all filled before the first copy, because one copy carries the whole filter
    // and so serves several rows.
    for (const Case& c : cases)
        *c.from = c.stored;
    Object::CopySerialized(*chorusFrom, *chorus);
    Object::CopySerialized(*highPassFrom, *highPass);
    Object::CopySerialized(*reverbFrom, *reverb);
    for (const Case& c : cases)
    {
        // NaN is not equal to itself, so EXPECT_EQ could not confirm it.
        if (std::isnan(c.afterCheck))
            EXPECT_TRUE(std::isnan(*c.field));
        else
            EXPECT_EQ(c.afterCheck, *c.field);
    }

    // Stored delay and the delay after the check, with limits of 10 and 5000. 0xFFFFFFFF ends at
    // 10, not 5000: read as a signed number it is -1 and so falls below the lower limit.
    const UInt32 delays[][2] = {{3, 10}, {9000, 5000}, {0xFFFFFFFFu, 10}, {700, 700}};
    for (const auto& d : delays)
    {
        echoFrom->m_Delay = d[0];
        Object::CopySerialized(*echoFrom, *echo);
        EXPECT_EQ(d[1], echo->m_Delay) << d[0];
    }
    // The script setter cuts to a whole number and stops at 0, but does not apply the limits of 10
    // and 5000. Negative and NaN inputs need handling before the conversion, since converting them
    // to an unsigned integer is undefined in C++.
    const float scriptDelays[][2] = {{-4.0f, 0.0f}, {12.99f, 12.0f}, {std::nanf(""), 0.0f}};
    for (const auto& d : scriptDelays)
    {
        echo->SetDelayFromScript(d[0]);
        EXPECT_EQ(static_cast<UInt32>(d[1]), echo->m_Delay);
    }
}

// The curve holds levels from 0 to 1, and a level maps to a cutoff as level * 21990 + 10 Hz. This
// test looks at the component's own values and needs no playing sound.
TEST_F(FilterWorld, LowPassCutoffMappingAndScriptCurves)
{
    GameObject* go = MakeObject("Filters");
    AudioLowPassFilter* lowPass = AddFilter<AudioLowPassFilter>(go);
    ASSERT_EQ(1, lowPass->GetCustomLowpassLevelCurve().GetKeyCount());
    // The default cutoff corresponds to a level of about 0.2273: 0.2273 * 21990 + 10 is close to
    // 5008.
    EXPECT_NEAR(5007.73f, lowPass->GetCutoffFrequency(), 0.01f);

    // Level 0.5 gives 10995 + 10 = 11005. Levels outside 0 to 1 are held to that range first, so
    // -1 gives 10 and 3 gives 22000.
    const float mapping[][2] = {{0.5f, 11005.0f}, {-1.0f, 10.0f}, {3.0f, 22000.0f}, {0.0f, 10.0f}};
    for (const auto& m : mapping)
        EXPECT_FLOAT_EQ(m[1], AudioLowPassFilter::LevelToCutoff(m[0])) << m[0];

    lowPass->SetCutoffFrequency(22000.0f);
    EXPECT_EQ(1.0f, lowPass->GetCustomLowpassLevelCurve().GetKey(0).value);
    EXPECT_EQ(22000.0f, lowPass->GetCutoffFrequency());
    // 5 Hz is below the lowest cutoff, so it is stored as level 0 and reads back as 10, not 5.
    lowPass->SetCutoffFrequency(5.0f);
    EXPECT_EQ(0.0f, lowPass->GetCustomLowpassLevelCurve().GetKey(0).value);
    EXPECT_EQ(10.0f, lowPass->GetCutoffFrequency());

    // The curve's times run from 0 to 50, and storing divides them by the last one: 0, 25 and 50
    // become 0, 0.5 and 1.
    AnimationCurve script;
    script.AddKey(KeyframeTpl<float>(0.0f, 1.0f, 0.0f, 2.0f));
    script.AddKey(KeyframeTpl<float>(25.0f, 0.5f, 1.0f, 1.0f));
    script.AddKey(KeyframeTpl<float>(50.0f, 0.0f, -1.0f, 0.0f));
    lowPass->SetCustomLowpassLevelCurve(script);
    const AnimationCurve& stored = lowPass->GetCustomLowpassLevelCurve();
    ASSERT_EQ(3, stored.GetKeyCount());
    EXPECT_EQ(0.0f, stored.GetKey(0).time);
    EXPECT_EQ(0.5f, stored.GetKey(1).time);
    EXPECT_EQ(1.0f, stored.GetKey(2).time);
    // Squeezing time by 50 makes slopes 50 times steeper, so that the curve keeps its shape: 2
    // becomes 100, and -1 becomes -50.
    EXPECT_EQ(100.0f, stored.GetKey(0).outSlope);
    EXPECT_EQ(-50.0f, stored.GetKey(2).inSlope);

    // The same script curve again: the stored (normalised) one is kept.
    AnimationCurve normalised = stored;
    // The argument is a copy because stored refers to the curve inside the filter, which this call
    // may replace.
    lowPass->SetCustomLowpassLevelCurve(normalised);
    EXPECT_EQ(1.0f, lowPass->GetCustomLowpassLevelCurve().GetKey(2).time);

    // A single key at time 0 has no range to normalise: no infinite times.
    AnimationCurve single;
    single.AddKey(KeyframeTpl<float>(0.0f, 0.75f, 0.0f, 0.0f));
    lowPass->SetCustomLowpassLevelCurve(single);
    ASSERT_EQ(1, lowPass->GetCustomLowpassLevelCurve().GetKeyCount());
    EXPECT_EQ(0.0f, lowPass->GetCustomLowpassLevelCurve().GetKey(0).time);
    // 0.75 * 21990 + 10 gives 16502.5 Hz.
    EXPECT_FLOAT_EQ(0.75f * 21990.0f + 10.0f, lowPass->GetCutoffFrequency());

    AnimationCurve* clone = lowPass->CloneCustomLowpassLevelCurve();
    EXPECT_TRUE(AudioCurvesEqual(*clone, lowPass->GetCustomLowpassLevelCurve()));
    // The clone belongs to the caller and is freed here with the audio memory label.
    DeleteWithLabel(clone, kMemAudio);
}

// On a listener the filters join the manager's group instead of a source's. The low-pass cutoff
// then comes from the curve's first key, as there is no source distance at which to read the
// curve.
TEST_F(FilterWorld, ListenerFiltersSitOnTheIgnoreVolumeGroupAndTheLowPassTakesItsFirstKey)
{
    ASSERT_NE(nullptr, manager);
    GameObject* go = MakeObject("Ear");
    AudioLowPassFilter* lowPass = AddFilter<AudioLowPassFilter>(go);
    lowPass->SetCutoffFrequency(11005.0f); // level 0.5
    AudioListener* listener = CreateObject<AudioListener>();
    go->AddComponentInternal(listener);
    go->Activate();

    FMOD::DSP* unit = lowPass->GetDSP();
    ASSERT_NE(nullptr, unit);
    EXPECT_TRUE(InGroupChain(manager->GetChannelGroup_FX_IgnoreVolume(), unit));
    // The level of 0.5 maps back to 0.5 * 21990 + 10 = 11005, and it is in the unit as soon as the
    // object is active, with no Update call in the test.
    EXPECT_FLOAT_EQ(11005.0f, Param(unit, 0));

    // A filter added later joins through the added-component message.
    AudioEchoFilter* echo = AddLive<AudioEchoFilter>(go);
    ASSERT_NE(nullptr, echo->GetDSP());
    EXPECT_TRUE(InGroupChain(manager->GetChannelGroup_FX_IgnoreVolume(), echo->GetDSP()));

    // A kit restart releases the units and attaches new ones.
    manager->RestartKitSystem();
    ASSERT_NE(nullptr, manager->GetFMODSystem());
    // The unit is asked for again, because the pointer taken before the restart refers to a freed
    // one. The group is fetched anew in each check for the same reason.
    ASSERT_NE(nullptr, lowPass->GetDSP());
    EXPECT_TRUE(InGroupChain(manager->GetChannelGroup_FX_IgnoreVolume(), lowPass->GetDSP()));
    EXPECT_TRUE(InGroupChain(manager->GetChannelGroup_FX_IgnoreVolume(), echo->GetDSP()));
}

// A kit shut-down frees every unit of the kit: a filter no source or
// listener reaches must not keep its pointer.
TEST_F(FilterWorld, AKitRestartReleasesTheUnitsOfFiltersNothingChains)
{
    ASSERT_NE(nullptr, manager);
    GameObject* go = MakeObject("Alone");
    AudioDistortionFilter* distortion = AddFilter<AudioDistortionFilter>(go);
    go->Activate();
    // Even without a source or listener on the object, the filter has a unit once the object is
    // active.
    ASSERT_NE(nullptr, distortion->GetDSP());
    manager->RestartKitSystem();
    // With no source or listener to attach it again, the filter stays without a unit after the
    // restart until one is asked for.
    EXPECT_EQ(nullptr, distortion->GetDSP());
    // A unit made on demand does not receive the component's values by itself; they arrive with
    // the next Update, as the two parameter checks show.
    ASSERT_NE(nullptr, distortion->GetOrCreateDSP());
    EXPECT_EQ(0.5f, Param(distortion->GetDSP(), 0)); // kit default until a push
    distortion->m_DistortionLevel = 0.25f;
    distortion->Update();
    EXPECT_EQ(0.25f, Param(distortion->GetDSP(), 0));
    // Destroyed after the kit is gone: nothing left to release.
    manager->RestartKitSystem();
    DestroyGameObjectHierarchy(*go);
    // The object is already destroyed, so it must leave the list or TearDown would destroy it a
    // second time.
    roots.erase(std::find(roots.begin(), roots.end(), go));
}

// A clone of an object with filters and a listener carries each filter's
// values, and its own filters play them.
TEST_F(FilterWorld, AClonesFiltersKeepTheirValuesAndPushThem)
{
    ASSERT_NE(nullptr, manager);
    GameObject* go = MakeObject("Hall");
    AudioReverbFilter* reverb = AddFilter<AudioReverbFilter>(go);
    AudioEchoFilter* echo = AddFilter<AudioEchoFilter>(go);
    AudioDistortionFilter* distortion = AddFilter<AudioDistortionFilter>(go);
    AudioHighPassFilter* highPass = AddFilter<AudioHighPassFilter>(go);
    AudioListener* ear = CreateObject<AudioListener>();
    ear->Reset();
    go->AddComponentInternal(ear);
    // The values are set before the object is activated and cloned, so the clone has to take them
    // from the original's components.
    reverb->m_Room = -1500.0f;
    reverb->m_DecayTime = 2.5f;
    echo->m_Delay = 320;
    echo->m_DecayRatio = 0.25f;
    distortion->m_DistortionLevel = 0.75f;
    highPass->m_CutoffFrequency = 1200.0f;
    go->Activate();
    GameObject* copy = static_cast<GameObject*>(CloneObject(*go));
    ASSERT_NE(nullptr, copy);
    AudioReverbFilter* reverbCopy = copy->QueryComponent<AudioReverbFilter>();
    AudioEchoFilter* echoCopy = copy->QueryComponent<AudioEchoFilter>();
    ASSERT_NE(nullptr, reverbCopy);
    ASSERT_NE(nullptr, echoCopy);
    // The clone must have a filter of its own; sharing the original's would make the value checks
    // below pass without any copying.
    EXPECT_NE(reverb, reverbCopy);
    EXPECT_EQ(-1500.0f, reverbCopy->m_Room);
    EXPECT_EQ(2.5f, reverbCopy->m_DecayTime);
    EXPECT_EQ(320u, echoCopy->m_Delay);
    EXPECT_EQ(0.25f, echoCopy->m_DecayRatio);
    ASSERT_NE(nullptr, copy->QueryComponent<AudioDistortionFilter>());
    EXPECT_EQ(0.75f, copy->QueryComponent<AudioDistortionFilter>()->m_DistortionLevel);
    ASSERT_NE(nullptr, copy->QueryComponent<AudioHighPassFilter>());
    EXPECT_EQ(1200.0f, copy->QueryComponent<AudioHighPassFilter>()->m_CutoffFrequency);
    EXPECT_NE(nullptr, copy->QueryComponent<AudioListener>());
    // Pushes the clone's values into its own unit, where parameter 1 is the room level.
    reverbCopy->Update();
    FMOD::DSP* unit = reverbCopy->GetDSP();
    ASSERT_NE(nullptr, unit);
    EXPECT_EQ(-1500.0f, Param(unit, 1));
    // The clone was not made by MakeObject and is not in roots, so it is destroyed here.
    DestroyGameObjectHierarchy(*copy);
}

// With a preset from the table, Update first copies the preset's row over the component's room
// fields and then pushes them. With the user preset, the fields go to the kit as they are.
TEST_F(FilterWorld, ReverbPresetsOverwriteTheRoomBeforeThePush)
{
    ASSERT_NE(nullptr, manager);
    GameObject* go = MakeObject("Room");
    AudioReverbFilter* reverb = AddFilter<AudioReverbFilter>(go);
    go->Activate();
    FMOD::DSP* unit = reverb->GetDSP();
    ASSERT_NE(nullptr, unit);
    EXPECT_EQ(AudioReverbFilter::kUserPreset, reverb->GetReverbPreset());

    // User preset: the fields as set.
    reverb->m_Room = -2000.0f;
    reverb->m_DecayTime = 3.0f;
    reverb->Update();
    EXPECT_EQ(-2000.0f, Param(unit, 1));
    EXPECT_EQ(3.0f, Param(unit, 3));

    reverb->SetReverbPreset(3);
    // Both fields are set after the preset was chosen. The room level is lost to the preset at
    // Update, going from -500 to -1000, while the dry level is not part of the preset and keeps
    // its -500.
    reverb->m_Room = -500.0f;
    reverb->m_DryLevel = -500.0f;
    reverb->Update();
    EXPECT_EQ(-1000.0f, reverb->m_Room);
    EXPECT_EQ(-1000.0f, Param(unit, 1));
    EXPECT_EQ(-500.0f, Param(unit, 0));
    EXPECT_EQ(-454.0f, Param(unit, 2));
    EXPECT_FLOAT_EQ(0.4f, Param(unit, 3));
    EXPECT_EQ(-1646.0f, Param(unit, 5));
    EXPECT_EQ(53.0f, Param(unit, 7));
    EXPECT_EQ(250.0f, Param(unit, 13));

    // Outside the table nothing is copied.
    reverb->SetReverbPreset(40);
    // With no row to copy, the field goes to the kit as it stands, just as with the user preset.
    reverb->m_Room = -700.0f;
    reverb->Update();
    EXPECT_EQ(-700.0f, Param(unit, 1));
}
// A low-pass filter as class version 2 stored it: its curve over world
// distance.
struct OldLowPassRecord
{
    // The order of the transfers below is the order of the bytes in the file, and the names given
    // there go into the type tree, so neither can change without changing the stored layout.
    PPtr<GameObject> gameObject;
    bool enabled = true;
    float resonance = 2.0f;
    SerializedAnimationCurve curve;

    // Carries the filter's own class name, so the stored data is described as that class and not
    // as this record.
    static const char* GetTypeString() { return "AudioLowPassFilter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(gameObject, "m_GameObject");
        transfer.Transfer(enabled, "m_Enabled");
        // The bool takes one byte; aligning pads the data before the float that follows.
        transfer.Align();
        // Marks the data as version 2, which tells the loader that the curve's times are still
        // world distances.
        transfer.SetVersion(2);
        transfer.Transfer(resonance, "m_LowpassResonanceQ");
        transfer.Transfer(curve, "lowpassLevelCustomCurve");
    }
};

// Writes an object with a source of that range and an old low-pass filter
// (keys at 0 and 250), loads and wakes it, and gives the filter.
AudioLowPassFilter* LoadOldLowPass(const std::string& path, float maxDistance, bool withSource)
{
    {
        GameObject* go = CreateObject<GameObject>();
        go->AddComponentInternal(CreateObject<Transform>());
        AudioSource* source = CreateObject<AudioSource>();
        source->Reset();
        source->m_PlayOnAwake = false;
        source->m_MaxDistance = maxDistance;
        // Gives the object a component to refer to under identifier 4. Its own data is not
        // written; the old record takes its place in the file.
        AudioLowPassFilter* placeholder = CreateObject<AudioLowPassFilter>();
        if (withSource)
            go->AddComponentInternal(source);
        go->AddComponentInternal(placeholder);
        // Maps the live objects to the identifiers used in the file. Identifier 3 is left for the
        // source and stays unused when there is none.
        std::vector<std::pair<SInt64, Object*>> objects = {{1, go}, {2, go->GetTransform()}, {4, placeholder}};
        if (withSource)
            objects.push_back({3, source});
        // Has to live while the objects and the record are serialised, since their pointers to
        // each other are written as these local identifiers.
        ScopedLocalIdentifiers identifiers(objects);
        SerializedFileWriter writer;
        writer.AddObject(1, *go);
        writer.AddObject(2, *go->GetTransform());
        if (withSource)
            writer.AddObject(3, *source);
        OldLowPassRecord record;
        record.gameObject = go;
        record.curve.AddKey(KeyframeTpl<float>(0.0f, 1.0f, 0.0f, 0.0f));
        record.curve.AddKey(KeyframeTpl<float>(250.0f, 0.0f, 0.0f, 0.0f));
        TypeTree tree(kMemTypeTree);
        // The tree is built from the record, so the file describes the old layout and not that of
        // the current filter class.
        GenerateTypeTree(record, tree, 0);
        dynamic_array<UInt8> data(kMemTempAlloc);
        {
            MemoryCacheWriter cache(data);
            BinaryWriteTransfer transfer(kSerializeForFile);
            transfer.GetWriter().Init(cache);
            record.Transfer(transfer);
            // Completes the writing before data is handed to the file writer below; until then the
            // buffer may not hold all the bytes.
            transfer.GetWriter().CompleteWriting();
        }
        writer.AddObjectData(4, 169, data.data(), data.size(), tree);
        const bool written = writer.WriteToFile(path.c_str());
        DestroyGameObjectHierarchy(*go);
        // A source that was not added to the object is not destroyed with it and has to be deleted
        // separately.
        if (!withSource)
            Object::Delete(source);
        if (!written)
            return nullptr;
    }
    // The filter's identifier comes last in both lists, so it is the last loaded object whether or
    // not there is a source.
    const SInt64 locals[] = {1, 2, 3, 4};
    const SInt64 localsWithoutSource[] = {1, 2, 4};
    const std::vector<Object*> loaded = withSource ? LoadAndWakeSceneObjects(path.c_str(), locals, 4)
                                                   : LoadAndWakeSceneObjects(path.c_str(), localsWithoutSource, 3);
    Object* last = loaded.empty() ? nullptr : loaded.back();
    // Gives null if the load failed or made another type. Otherwise the filter's object now lives
    // in the world, and the caller adds it to roots.
    return last != nullptr && last->Is<AudioLowPassFilter>() ? static_cast<AudioLowPassFilter*>(last) : nullptr;
}

TEST_F(FilterWorld, FiltersReadFromAFileKeepTheirStoredValuesAndPushThem)
{
    ASSERT_NE(nullptr, manager);
    const std::string path = folder.path() + "/chorus.assets";
    {
        // The written objects are destroyed at the end of this block, so the values checked later
        // can only come from the file.
        GameObject* go = CreateObject<GameObject>();
        go->AddComponentInternal(CreateObject<Transform>());
        AudioChorusFilter* chorus = CreateObject<AudioChorusFilter>();
        chorus->Reset();
        chorus->m_Delay = 0.0f;
        chorus->m_Rate = 25.0f;
        go->AddComponentInternal(chorus);
        AudioDistortionFilter* distortion = CreateObject<AudioDistortionFilter>();
        distortion->Reset();
        distortion->m_DistortionLevel = 3.0f;
        go->AddComponentInternal(distortion);
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()),
                                       {{1, go}, {2, go->GetTransform()}, {3, chorus}, {4, distortion}}));
        DestroyGameObjectHierarchy(*go);
    }
    // The loaded objects follow this order, which is why the chorus is at index 2 and the
    // distortion at index 3.
    const SInt64 locals[] = {1, 2, 3, 4};
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 4);
    ASSERT_EQ(4u, loaded.size());
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<AudioChorusFilter>());
    ASSERT_TRUE(loaded[3] != nullptr && loaded[3]->Is<AudioDistortionFilter>());
    AudioChorusFilter* chorus = static_cast<AudioChorusFilter*>(loaded[2]);
    AudioDistortionFilter* distortion = static_cast<AudioDistortionFilter*>(loaded[3]);
    // Loading made this object, not MakeObject, so it is listed here for TearDown to destroy.
    roots.push_back(chorus->GetGameObjectPtr());
    EXPECT_EQ(0.0f, chorus->m_Delay);
    EXPECT_EQ(25.0f, chorus->m_Rate);
    EXPECT_EQ(3.0f, distortion->m_DistortionLevel) << "the load's pass keeps what the file holds";
    chorus->GetGameObjectPtr()->Activate();
    ASSERT_NE(nullptr, chorus->GetDSP());
    // Activation pushes the stored values to the unit without clamping: a delay of 0 and a rate of
    // 25 reach the kit, though the check below would make them 0.1 and 20.
    EXPECT_EQ(0.0f, Param(chorus->GetDSP(), 4));
    EXPECT_EQ(25.0f, Param(chorus->GetDSP(), 5));
    // Asked for afterwards, the pass clamps.
    chorus->CheckConsistency();
    EXPECT_EQ(0.1f, chorus->m_Delay);
    EXPECT_EQ(20.0f, chorus->m_Rate);
    distortion->CheckConsistency();
    EXPECT_EQ(1.0f, distortion->m_DistortionLevel);
}

TEST_F(FilterWorld, AnOldLowPassCurveIsNormalisedByItsSourcesRangeWhenThereIsOne)
{
    struct Case
    {
        bool withSource;
        float maxDistance;
        float lastKeyTime;
    };
    // The last key is stored at distance 250. With a source whose range is 500 it moves to 250 /
    // 500 = 0.5; without one there is no range to divide by and it stays at 250.
    const Case cases[] = {{true, 500.0f, 0.5f}, {false, 500.0f, 250.0f}};
    int index = 0;
    for (const Case& c : cases)
    {
        // A new file name for each case, so that the second load does not meet the first one's
        // file.
        const std::string path = folder.path() + "/old" + std::to_string(index++) + ".assets";
        AudioLowPassFilter* filter = LoadOldLowPass(path, c.maxDistance, c.withSource);
        ASSERT_NE(nullptr, filter);
        roots.push_back(filter->GetGameObjectPtr());
        // The filter still reports an old curve after the load, whether or not a source allowed it
        // to be normalised.
        EXPECT_TRUE(filter->IsOldCurve());
        EXPECT_EQ(2.0f, filter->m_LowpassResonanceQ);
        const AnimationCurve& curve = filter->GetCustomLowpassLevelCurve();
        ASSERT_EQ(2, curve.GetKeyCount());
        EXPECT_EQ(c.lastKeyTime, curve.GetKey(1).time) << c.withSource << " " << c.maxDistance;
    }
}
// Without a reverb this gives all zeros, so a test that expects other values fails instead of
// crashing.
FMOD_REVERB_PROPERTIES KitProperties(FMOD::Reverb* reverb)
{
    FMOD_REVERB_PROPERTIES properties{};
    if (reverb != nullptr)
        reverb->getProperties(&properties);
    return properties;
}

// A zone read from a file is clamped as it loads; a NaN, which no clamp
// bounds, is reported and the zone's construction value reaches the kit.
TEST_F(FilterWorld, AStoredZoneNaNIsReportedAndItsConstructionValueSent)
{
    ASSERT_NE(nullptr, manager);
    const std::string path = folder.path() + "/zone.assets";
    {
        GameObject* go = CreateObject<GameObject>();
        go->AddComponentInternal(CreateObject<Transform>());
        AudioReverbZone* zone = CreateObject<AudioReverbZone>();
        zone->Reset();
        // With this preset the zone's own room values are used instead of a row of the preset
        // table, so the decay time below is what gets sent.
        zone->m_ReverbPreset = 27;
        // Two NaN values and one that is merely too large: the NaNs are replaced and reported,
        // while the density of 300 is clamped to 100 without a message.
        zone->m_MinDistance = std::nanf("");
        zone->m_DecayTime = std::nanf("");
        zone->m_Density = 300.0f;
        go->AddComponentInternal(zone);
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{1, go}, {2, go->GetTransform()}, {3, zone}}));
        DestroyGameObjectHierarchy(*go);
    }
    // Capturing starts after the file is written, so the counts cover only loading and activation.
    LogCapture log;
    const SInt64 locals[] = {1, 2, 3};
    const std::vector<Object*> loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 3);
    ASSERT_EQ(3u, loaded.size());
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<AudioReverbZone>());
    AudioReverbZone* zone = static_cast<AudioReverbZone*>(loaded[2]);
    roots.push_back(zone->GetGameObjectPtr());
    zone->GetGameObjectPtr()->Activate();
    EXPECT_EQ(10.0f, zone->m_MinDistance);
    EXPECT_FLOAT_EQ(1.49f, zone->m_DecayTime);
    EXPECT_EQ(100.0f, zone->m_Density);
    EXPECT_EQ(1, log.CountMessages("m_MinDistance nan is not finite; 10 is used", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("m_DecayTime nan is not finite; 1.49 is used", kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("m_Density", kLogTypeError));
    ASSERT_NE(nullptr, zone->GetKitReverb());
    FMOD_REVERB_PROPERTIES sent{};
    zone->GetKitReverb()->getProperties(&sent);
    // The replacement must also reach the kit, not just the component's field.
    EXPECT_FLOAT_EQ(1.49f, sent.decayTime);
    FMOD_VECTOR position{};
    float minDistance = 0.0f, maxDistance = 0.0f;
    zone->GetKitReverb()->get3DAttributes(&position, &minDistance, &maxDistance);
    EXPECT_EQ(10.0f, minDistance);
    EXPECT_EQ(15.0f, maxDistance);
}

// Follows one zone through its life: sending its room, being disabled and enabled, clamping,
// changing presets, moving and surviving kit restarts. Each part continues from the state the
// previous one left.
TEST_F(FilterWorld, ReverbZonesSendTheirRoomAndFollowTheirObject)
{
    ASSERT_NE(nullptr, manager);
    GameObject* go = MakeObject("Cave");
    // The position is set before activation, so the reverb has to be placed correctly from the
    // start and not only by a later update.
    go->GetTransform()->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    AudioReverbZone* zone = CreateObject<AudioReverbZone>();
    zone->Reset();
    zone->m_ReverbPreset = 27;
    zone->m_Room = -2000;
    go->AddComponentInternal(zone);
    go->Activate();
    FMOD::Reverb* reverb = zone->GetKitReverb();
    ASSERT_NE(nullptr, reverb);
    bool active = false;
    reverb->getActive(&active);
    EXPECT_TRUE(active);
    // User-defined: row 0 with the zone's own room values.
    FMOD_REVERB_PROPERTIES sent = KitProperties(reverb);
    EXPECT_EQ(-2000, sent.room);
    EXPECT_EQ(-1, sent.environment);
    EXPECT_EQ(0x33Fu, sent.flags);
    EXPECT_EQ(zone->m_RoomHF, sent.roomHF);
    FMOD_VECTOR position{};
    float minDistance = 0.0f, maxDistance = 0.0f;
    reverb->get3DAttributes(&position, &minDistance, &maxDistance);
    EXPECT_EQ(2.0f, position.y);
    EXPECT_EQ(10.0f, minDistance);
    EXPECT_EQ(15.0f, maxDistance);

    // Disabled, the zone leaves the manager's zones and its reverb stops;
    // enabled again, it is back.
    EXPECT_TRUE(zone->m_Node.IsLinked());
    zone->SetEnabled(false);
    EXPECT_FALSE(zone->m_Node.IsLinked());
    // The same pointer is still used here: disabling stops the reverb but keeps it.
    reverb->getActive(&active);
    EXPECT_FALSE(active);
    zone->SetEnabled(true);
    EXPECT_TRUE(zone->m_Node.IsLinked());

    // Setters clamp as they store.
    zone->SetMinDistance(20.0f);
    // The maximum may not fall below the minimum, so 5 is raised to the minimum of 20.
    zone->SetMaxDistance(5.0f);
    EXPECT_EQ(20.0f, zone->m_MaxDistance);
    zone->SetMinDistance(-3.0f);
    EXPECT_EQ(0.0f, zone->m_MinDistance);
    zone->m_HFReference = 500.0f;
    // Writing the field directly skips the setters' clamping, so it is asked for here; 500 is
    // raised to the lower limit of 1000.
    zone->ApplyClampsAndUpdate();
    EXPECT_EQ(1000.0f, zone->m_HFReference);

    // A preset change reads at once and reaches the kit at its next update.
    zone->SetReverbPreset(1);
    zone->UpdateKitReverb();
    // The fields change at once, but the kit still holds preset 1, whose roomHF is -100. The next
    // setter call sends the zone to the kit, and only then does -3300 appear there.
    zone->SetReverbPreset(16);
    EXPECT_EQ(-1000, zone->m_Room);
    EXPECT_EQ(79.0f, zone->m_Diffusion);
    EXPECT_EQ(-100, KitProperties(reverb).roomHF);
    zone->SetMaxDistance(30.0f);
    EXPECT_EQ(-3300, KitProperties(reverb).roomHF);

    // Moved with the object at the next audio update.
    go->GetTransform()->SetPosition(Vector3f(7.0f, 0.0f, 0.0f));
    manager->Update();
    reverb->get3DAttributes(&position, &minDistance, &maxDistance);
    EXPECT_EQ(7.0f, position.x);

    zone->SetEnabled(false);
    reverb->getActive(&active);
    EXPECT_FALSE(active);
    zone->SetEnabled(true);
    // Disabling and enabling without a restart in between brings back the same reverb instead of
    // making another.
    EXPECT_EQ(reverb, zone->GetKitReverb());
    // A kit restart makes a new reverb with the same room.
    manager->RestartKitSystem();
    // The old pointer is no longer valid after the restart, so the reverb is asked for again.
    ASSERT_NE(nullptr, zone->GetKitReverb());
    EXPECT_EQ(-3300, KitProperties(zone->GetKitReverb()).roomHF);

    // A disabled zone's reverb goes with the kit too; enabling makes one.
    zone->SetEnabled(false);
    manager->RestartKitSystem();
    // The restart does not make a reverb for a disabled zone; the pointer is cleared, so enabling
    // knows to create one.
    EXPECT_EQ(nullptr, zone->GetKitReverb());
    zone->SetEnabled(true);
    EXPECT_NE(nullptr, zone->GetKitReverb());
}
} // namespace audio_filter_tests
