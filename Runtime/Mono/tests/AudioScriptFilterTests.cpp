// Script components that read audio: their filter unit joins the chain of the
// source on their game object and the script's output reaches the sink.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "managed/engine/AudioClip.h"
#include "platform/audio/tests/KitTestAudio.h"

namespace audio_script_filter_tests
{
KitMemorySink* gFilterSink = nullptr;

void UseFilterSink(FMOD::System* system)
{
    system->SetOutputSink(gFilterSink);
}

class AudioScriptFilterTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        ScriptTests::AudioFilterScript::s_Throws = false;
        RegisterAudioModule();
        ManagerTable::InitializeClasses();
        gFilterSink = &sink;
        SetAudioKitSystemCreatedHook(UseFilterSink);
        manager = CreateObject<AudioManager>();
        manager->Reset();
        SetManagerPtrInContext(kAudioManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(manager->IsKitRunning());
    }

    void TearDown() override
    {
        m_Objects.DeleteAll();
        SetManagerPtrInContext(kAudioManager, nullptr);
        Object::Delete(manager);
        SetAudioKitSystemCreatedHook(nullptr);
        gFilterSink = nullptr;
        UnregisterAudioModule();
        ScriptBehaviourTest::TearDown();
    }

    // A looping mono clip of constant level made the way scripts make one.
    ::AudioClip* MakeClip(float level)
    {
        DazazEngine::AudioClip* clip =
            DazazEngine::AudioClip::Create(System::String::New("level"), 4800, 1, 48000, false);
        if (clip == nullptr)
            return nullptr;
        auto* samples = System::ArrayOf<float>::New(4800);
        for (int32_t i = 0; i < 4800; ++i)
            (*samples)[i] = level;
        if (!clip->SetData(samples, 0))
            return nullptr;
        return GetNativeOrNull<::AudioClip>(clip);
    }

    AudioSource* AddSource(GameObject* go, ::AudioClip* clip)
    {
        AudioSource* source = CreateObject<AudioSource>();
        source->Reset();
        source->m_PlayOnAwake = false;
        source->SetSpatialBlend(0.0f);
        source->m_Loop = true;
        source->m_audioClip = clip;
        go->AddComponentInternal(source);
        return source;
    }

    // The left level of the last of count mixed blocks.
    float Level(int count = 3)
    {
        for (int i = 0; i < count; ++i)
        {
            sink.Clear();
            manager->Update();
        }
        const std::vector<float> left = kit_test::Side(sink.Samples(), 0);
        return left.empty() ? -1.0f : left.back();
    }

    int FilterCalls(const std::string& entry) const
    {
        return static_cast<int>(std::count(Journal().begin(), Journal().end(), entry));
    }

    KitMemorySink sink;
    AudioManager* manager = nullptr;
};

TEST_F(AudioScriptFilterTest, AScriptThatDoublesTheSamplesDoublesTheSourceInTheSink)
{
    ::AudioClip* clip = MakeClip(0.25f);
    ASSERT_NE(nullptr, clip);
    GameObject* go = MakeObject("Speaker");
    AudioSource* source = AddSource(go, clip);
    MonoBehaviour* script = AddScript(go, ClassOfScript<ScriptTests::AudioFilterScript>());
    ASSERT_NE(nullptr, script);
    source->SetEnabled(false);
    source->SetEnabled(true);
    source->Play(0.0);

    ASSERT_NE(nullptr, script->GetAudioCustomFilter());
    EXPECT_TRUE(script->IsAddedToManager());
    EXPECT_TRUE(script->GetEnabled());
    FMOD::DSP* unit = script->GetAudioCustomFilterDSP();
    ASSERT_NE(nullptr, unit);
    void* userData = nullptr;
    unit->getUserData(&userData);
    EXPECT_EQ(script->GetAudioCustomFilter(), userData);
    bool bypass = true;
    unit->getBypass(&bypass);
    EXPECT_FALSE(bypass);

    EXPECT_NEAR(0.5f, Level(), 1e-4f);
    // Blocks of 1024 stereo frames, interleaved.
    EXPECT_GE(FilterCalls("AudioFilter:2048:2"), 1);

    // Disabled: bypassed, the signal passes unchanged and the script rests.
    script->SetEnabled(false);
    Journal().clear();
    EXPECT_NEAR(0.25f, Level(), 1e-4f);
    EXPECT_EQ(0, FilterCalls("AudioFilter:2048:2"));
    script->SetEnabled(true);
    EXPECT_EQ(unit, script->GetAudioCustomFilterDSP());
    EXPECT_NEAR(0.5f, Level(), 1e-4f);
}

TEST_F(AudioScriptFilterTest, AScriptThatRaisesIsLoggedAndItsBlockIsLeftUnwritten)
{
    ::AudioClip* clip = MakeClip(0.25f);
    ASSERT_NE(nullptr, clip);
    GameObject* go = MakeObject("Speaker");
    AudioSource* source = AddSource(go, clip);
    ASSERT_NE(nullptr, AddScript(go, ClassOfScript<ScriptTests::AudioFilterScript>()));
    source->SetEnabled(false);
    source->SetEnabled(true);
    source->Play(0.0);
    ScriptTests::AudioFilterScript::s_Throws = true;
    LogCapture log;
    // The kit heard of success and kept the block as it came in.
    EXPECT_NEAR(0.25f, Level(2), 1e-4f);
    EXPECT_GE(FilterCalls("AudioFilter:2048:2"), 2);
    EXPECT_GE(log.CountMessages("filter failed", kLogTypeException), 1);
}

TEST_F(AudioScriptFilterTest, AListenerTakesTheScriptFilterAndForgetsItWhenDestroyed)
{
    GameObject* go = MakeObject("Ear", false);
    MonoBehaviour* script = AddScript(go, ClassOfScript<ScriptTests::AudioFilterScript>());
    ASSERT_NE(nullptr, script);
    AudioListener* listener = CreateObject<AudioListener>();
    go->AddComponentInternal(listener);
    go->Activate();
    listener->ApplyFilters();
    AudioCustomFilter* filter = script->GetAudioCustomFilter();
    ASSERT_NE(nullptr, filter);
    EXPECT_TRUE(filter->HasLiveListener());

    // A kit shut-down releases the unit; the filter object stays.
    manager->RestartKitSystem();
    EXPECT_EQ(filter, script->GetAudioCustomFilter());
    EXPECT_NE(nullptr, script->GetAudioCustomFilterDSP());

    go->RemoveComponentAtIndex(go->GetComponentIndex(listener));
    Object::Delete(listener);
    EXPECT_FALSE(filter->HasLiveListener());

    // Nothing chains the unit now: a restart still releases it and makes it
    // again with the bypass it had.
    script->SetEnabled(false);
    FMOD::DSP* before = script->GetAudioCustomFilterDSP();
    ASSERT_NE(nullptr, before);
    manager->RestartKitSystem();
    FMOD::DSP* after = script->GetAudioCustomFilterDSP();
    ASSERT_NE(nullptr, after);
    bool bypass = false;
    after->getBypass(&bypass);
    EXPECT_TRUE(bypass);
    EXPECT_TRUE(filter->m_SavedBypassState);
    script->SetEnabled(true);
    after->getBypass(&bypass);
    EXPECT_FALSE(bypass);
}
// A source without a clip plays its script filter as its voice; a listener
// on the object holds the filter only while it exists.
TEST_F(AudioScriptFilterTest, ASourceWithoutAClipPlaysTheScriptFilterUnlessALiveListenerHoldsIt)
{
    const char* kBothAttached =
        "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
        "instantiated separately, the custom script DSP filter components may only be used by either the AudioSource "
        "or AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected "
        "to this.";
    GameObject* go = MakeObject("Both", false);
    MonoBehaviour* script = AddScript(go, ClassOfScript<ScriptTests::AudioFilterScript>());
    ASSERT_NE(nullptr, script);
    AudioSource* source = AddSource(go, nullptr);
    AudioListener* listener = CreateObject<AudioListener>();
    go->AddComponentInternal(listener);
    go->Activate();
    listener->ApplyFilters();
    {
        LogCapture log;
        source->Play(0.0);
        EXPECT_EQ(1, log.CountMessages(kBothAttached, kLogTypeWarning));
        EXPECT_FALSE(source->IsPlaying());
    }

    // The listener goes: the filter is free for the source, which plays it.
    go->RemoveComponentAtIndex(go->GetComponentIndex(listener));
    Object::Delete(listener);
    {
        LogCapture log;
        source->Play(0.0);
        EXPECT_EQ(0, log.CountMessages(kBothAttached, kLogTypeWarning));
        EXPECT_EQ(0, log.CountMessages("Sound could not be played", kLogTypeError));
    }
    EXPECT_TRUE(source->IsPlaying());
    ASSERT_NE(nullptr, script->GetAudioCustomFilter());
    EXPECT_EQ(source, script->GetAudioCustomFilter()->m_PlayingSource);
    // The script makes the voice: blocks of the output's frames and channels.
    Journal().clear();
    Level(2);
    EXPECT_GE(FilterCalls("AudioFilter:2048:2"), 1);

    source->Stop(true);
    EXPECT_EQ(nullptr, script->GetAudioCustomFilter()->m_PlayingSource);
}
} // namespace audio_script_filter_tests
