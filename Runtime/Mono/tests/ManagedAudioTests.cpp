// The script faces of the audio components over the engine's audio layer:
// clips fed by script played through a managed source into the kit's sink,
// the one-shot player at a position, the members that keep the engine's
// rules, the listener and the configuration event.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioFilters.h"
#include "managed/engine/AudioListener.h"
#include "managed/engine/AudioMixerGroup.h"
#include "managed/engine/AudioSettings.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/WWW.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/LoopbackHttpServer.h"

namespace managed_audio_tests
{
using ManagedClip = DazazEngine::AudioClip;
using ManagedSource = DazazEngine::AudioSource;
using Floats = System::ArrayOf<float>;

// The created-system hook is a plain function without captures, so the running test's sink reaches
// it through this global. SetUp points it at the fixture's member and TearDown sets it back to
// null.
KitMemorySink* gManagedAudioSink = nullptr;
// The value scripts read as the time scale in these tests. SetUp puts it back to 1, so a scale
// chosen by one test does not carry into the next.
float gTimeScale = 1.0f;

// Installed through SetAudioKitSystemCreatedHook, so the sound a test plays ends up in memory
// where its samples can be compared.
void UseManagedAudioSink(FMOD::System* system)
{
    system->SetOutputSink(gManagedAudioSink);
}

// The time manager's bindings are not part of this executable.
float TestTimeScale()
{
    return gTimeScale;
}

class ManagedAudioTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        // The one-shot player's delay depends on the time scale, so the name is bound to the
        // function above. The resolved calls are then forgotten, so that a lookup made before this
        // point does not stay in use.
        RegisterScriptingInternalCall("DazazEngine.Time::get_timeScale", &TestTimeScale);
        ro2ded::ForgetResolvedInternalCalls();
        gTimeScale = 1.0f;
        RegisterAudioModule();
        ManagerTable::InitializeClasses();
        // The sink pointer and the hook must both be in place before the manager awakes below. A
        // kit system created earlier would miss the hook and its output would not reach the sink.
        gManagedAudioSink = &sink;
        SetAudioKitSystemCreatedHook(UseManagedAudioSink);
        manager = CreateObject<AudioManager>();
        manager->Reset();
        SetManagerPtrInContext(kAudioManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(manager->IsKitRunning());
    }

    void TearDown() override
    {
        // A test that leaves early on a failed ASSERT can still have its handler attached, and
        // that handler captures a local of the test by reference. Clearing the static event keeps
        // it from being called later.
        DazazEngine::AudioSettings::OnAudioConfigurationChanged = nullptr;
        // Only objects made through the fixture are in this list. The one-shot objects are made by
        // the engine, so they are looked up by name and destroyed separately.
        m_Objects.DeleteAll();
        for (GameObject* go : OneShotObjects())
            DestroyObjectChecked(go, false);
        // The clips the test made go with it: the script readers they keep
        // point into the test's frame, and a later kit restart reloads every
        // live clip through its reader.
        dynamic_array<Object*> clips(kMemTempAlloc);
        // The clips are collected first and deleted in a second pass, so the search is over before
        // objects start to disappear.
        Object::FindAllDerivedObjects(TypeOf<::AudioClip>(), clips, true);
        for (Object* clip : clips)
            Object::Delete(clip);
        // The context lets go of the manager before the manager is deleted, so nothing can fetch a
        // dangling pointer from it. The base fixture is torn down last, the reverse of SetUp.
        SetManagerPtrInContext(kAudioManager, nullptr);
        Object::Delete(manager);
        SetAudioKitSystemCreatedHook(nullptr);
        gManagedAudioSink = nullptr;
        UnregisterAudioModule();
        ScriptBehaviourTest::TearDown();
    }

    // The game objects the one-shot player made.
    static std::vector<GameObject*> OneShotObjects()
    {
        // Walks the whole instance map and matches on type and exact name, so a test object named
        // "One shot audio" would be counted as well. Results are gathered instead of acted on here
        // because destroying an object would change the map under the iterator.
        std::vector<GameObject*> found;
        for (auto it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
        {
            Object* object = it->value;
            if (object != nullptr && object->Is<GameObject>() && std::string(object->GetName()) == "One shot audio")
                found.push_back(static_cast<GameObject*>(object));
        }
        return found;
    }

    // An enabled source on a new game object, added the way scripts add one.
    ManagedSource* AddSource()
    {
        // Goes through the scripting type and returns the script-side wrapper, not the native
        // component. Tests that need the native one get it from Native().
        GameObject* go = MakeObject("Speaker");
        ScriptingObjectPtr wrapper =
            AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<ManagedSource>()));
        return static_cast<ManagedSource*>(reinterpret_cast<Ro2DedObject*>(wrapper));
    }

    // Dereferences without a check, so the source must be non-null and its native component still
    // alive.
    static ::AudioSource& Native(ManagedSource* source) { return *GetNativeOrNull<::AudioSource>(source); }

    // Makes a mono clip at 48000 Hz in which every sample is the same, so its length is frames /
    // 48000: 24000 frames last 0.5 s and 4800 last 0.1 s. The samples are written with SetData,
    // without a reader.
    static ManagedClip* ConstantClip(int32_t frames, float level)
    {
        ManagedClip* clip = ManagedClip::Create(System::String::New("level"), frames, 1, 48000, false);
        auto* samples = Floats::New(frames);
        for (int32_t i = 0; i < frames; ++i)
            (*samples)[i] = level;
        // EXPECT and not ASSERT, because a fatal gtest assertion returns void and cannot be used
        // in a function that returns a value.
        EXPECT_TRUE(clip->SetData(samples, 0));
        return clip;
    }

    // A member of the fixture, so it is destroyed only after TearDown has deleted the manager that
    // mixes into it.
    KitMemorySink sink;
    AudioManager* manager = nullptr;
};

TEST_F(ManagedAudioTest, AClipFedByItsReaderPlaysThroughTheManagedSourceIntoTheSink)
{
    // Counts across calls of the reader, so the ramp continues smoothly however the clip splits
    // its requests. Sample 0 is -0.5, sample 99 is 0.49 and sample 100 is -0.5 again.
    int32_t written = 0;
    auto* reader = ManagedClip::PCMReaderCallback::FromLambda(
        [&](Floats* data)
        {
            for (int32_t i = 0; i < data->get_Length(); ++i)
                (*data)[i] = static_cast<float>((written++ % 100) - 50) / 100.0f;
        });
    ManagedClip* clip = ManagedClip::Create(System::String::New("ramp"), 48000, 1, 48000, true, reader);
    ASSERT_NE(nullptr, clip);
    ManagedSource* source = AddSource();
    ASSERT_NE(nullptr, source);
    // Nothing may start before Play(), and a spatial blend of 0 takes position and distance out of
    // the level. That leaves one constant gain between the reader's samples and the sink's.
    source->set_playOnAwake(false);
    source->set_spatialBlend(0.0f);
    source->set_clip(clip);
    EXPECT_EQ(clip, source->get_clip());
    LogCapture log;
    source->Play();
    EXPECT_TRUE(source->get_isPlaying());
    // Play() starts at once, without the deprecation warning of a delay.
    EXPECT_EQ(0, log.CountMessages("Delayed playback", kLogTypeWarning));

    // Output collected so far is dropped, so index 0 below has to be the first sample of the ramp.
    sink.Clear();
    manager->Update();
    const std::vector<float> left = kit_test::Side(sink.Samples(), 0);
    // A fatal check, since the loop below indexes 200 samples. That is two full periods of the
    // ramp, so the wrap from 0.49 to -0.5 is covered too.
    ASSERT_GE(left.size(), 200u);
    // The reader's ramp, sample for sample, under the one gain of a centred
    // mono source.
    auto ramp = [](size_t i) { return static_cast<float>((static_cast<int>(i) % 100) - 50) / 100.0f; };
    // The gain is measured, not assumed. ramp(0) is -0.5 and can be divided by; a first sample of
    // -0.35, for example, gives a gain of 0.7.
    const float gain = left[0] / ramp(0);
    // Without this bound a silent output would pass, as a gain of 0 matches zeros everywhere in
    // the loop.
    EXPECT_GT(gain, 0.5f);
    for (size_t i = 0; i < 200; ++i)
        EXPECT_NEAR(gain * ramp(i), left[i], 1e-4f) << i;
    source->Stop();
    EXPECT_FALSE(source->get_isPlaying());
}

// A script's download of a sound file makes a clip whose sound is made from
// the bytes the request holds: the clip has the file's samples and plays
// them through a managed source into the sink.
TEST_F(ManagedAudioTest, AClipFromADownloadPlaysTheDownloadedSamples)
{
    LoopbackHttpServer server;
    // 4800 samples at 48000 Hz make 0.1 s. The float format stores 0.25 exactly, so the file adds
    // no rounding of its own.
    const std::vector<uint8_t> wav =
        kit_test::Encode(std::vector<float>(4800, 0.25f), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    // Built from an iterator range because the file contains zero bytes, at which a C string would
    // end.
    server.Route("/tone.wav", std::string(wav.begin(), wav.end()));
    auto* www = ro2ded::New<DazazEngine::WWW>(System::String::New(server.Url("/tone.wav").c_str()));
    // The request is polled against a steady clock, so a download that never finishes fails the
    // assertion after ten seconds instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!www->get_isDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(www->get_isDone());
    // 20: a WAV file.
    ManagedClip* clip = www->GetAudioClip(false, false, 20);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(4800, clip->get_samples());
    ManagedSource* source = AddSource();
    ASSERT_NE(nullptr, source);
    source->set_playOnAwake(false);
    source->set_spatialBlend(0.0f);
    source->set_clip(clip);
    source->Play();
    sink.Clear();
    manager->Update();
    const std::vector<float> left = kit_test::Side(sink.Samples(), 0);
    ASSERT_GE(left.size(), 100u);
    // The level after the source's gain is not fixed here, only that it is clearly above silence.
    // The loop then checks that the output is as flat as the file.
    EXPECT_GT(left[0], 0.1f);
    for (size_t i = 0; i < 100; ++i)
        EXPECT_NEAR(left[0], left[i], 1e-5f) << i;
    // The source stops before the request is disposed, because the clip's sound comes from the
    // bytes that request holds.
    source->Stop();
    www->Dispose();
    server.Stop();
}

TEST_F(ManagedAudioTest, PlayClipAtPointDestroysItsObjectAfterTheClipInScaledGameTime)
{
    struct Case
    {
        float timeScale;
        double delay; // seconds of game time for a clip of 0.5 s
    };
    // The delay is the clip's length times the time scale, with the scale held at 0.01 or more:
    // 0.5 * 2 = 1.0, while scales of 0 and 0.005 both give 0.5 * 0.01 = 0.005. With no lower limit
    // a scale of 0 would leave no time at all.
    const Case cases[] = {{1.0f, 0.5}, {2.0f, 1.0}, {0.0f, 0.005}, {0.005f, 0.005}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timeScale);
        // Set before the clip is played, so that the delay of the new object is worked out with
        // this case's scale.
        gTimeScale = c.timeScale;
        ManagedClip* clip = ConstantClip(24000, 0.25f);
        ASSERT_NEAR(0.5f, clip->get_length(), 1e-6f);
        ManagedSource::AudioSourcePlayClipAtPoint(clip, DazazEngine::Vector3{1.0f, 2.0f, 3.0f}, 0.5f);

        std::vector<GameObject*> made = OneShotObjects();
        // Exactly one also relies on the previous case's object being gone, which the end of each
        // pass checks.
        ASSERT_EQ(1u, made.size());
        EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), made[0]->GetTransform()->GetPosition());
        ::AudioSource* source = made[0]->QueryComponent<::AudioSource>();
        ASSERT_NE(nullptr, source);
        EXPECT_EQ(GetNativeOrNull<::AudioClip>(clip), source->GetAudioClip());
        EXPECT_FLOAT_EQ(1.0f, source->GetSpatialBlend());
        EXPECT_FLOAT_EQ(0.5f, source->m_Volume);
        EXPECT_TRUE(source->IsPlaying());

        // The two frames bracket the moment of destruction. For a delay of 0.5 the object must
        // still exist at 0.45 and be gone at 0.55.
        Frame(c.delay * 0.9);
        EXPECT_EQ(1u, OneShotObjects().size());
        Frame(c.delay * 0.2);
        EXPECT_TRUE(OneShotObjects().empty());
    }
}

TEST_F(ManagedAudioTest, PlayClipAtPointWithANullClipRaisesBeforeMakingAnything)
{
    // RaisedBy runs the call and hands back the exception it raised, so the class name can be
    // compared and the test can go on to look for leftover objects.
    const RaisedException raised = RaisedBy(
        [] {
            ManagedSource::AudioSourcePlayClipAtPoint(nullptr, DazazEngine::Vector3{0.0f, 0.0f, 0.0f});
        });
    EXPECT_EQ("NullReferenceException", raised.className);
    // No playing object is left behind that nothing would destroy.
    EXPECT_TRUE(OneShotObjects().empty());
}

TEST_F(ManagedAudioTest, SourceMembersKeepTheEngineRules)
{
    ManagedSource* source = AddSource();
    ASSERT_NE(nullptr, source);
    ::AudioSource& native = Native(source);

    struct FloatCase
    {
        const char* name;
        // Member pointers let one loop drive every property. A property whose setter or getter has
        // another signature needs its own lines below.
        void (ManagedSource::*set)(float);
        float (ManagedSource::*get)();
        float value;
        float expected;
    };
    // The rows share one source and depend on their order. The infinite pitch expects the 1.5 set
    // by the row before it, and a maximum distance of 5 becomes 20 only because the minimum was
    // just set to 20.
    const FloatCase floats[] = {
        {"volume", &ManagedSource::set_volume, &ManagedSource::get_volume, 0.25f, 0.25f},
        {"pitch", &ManagedSource::set_pitch, &ManagedSource::get_pitch, 1.5f, 1.5f},
        {"pitch infinite is ignored", &ManagedSource::set_pitch, &ManagedSource::get_pitch, INFINITY, 1.5f},
        {"panStereo clamps", &ManagedSource::set_panStereo, &ManagedSource::get_panStereo, -3.0f, -1.0f},
        {"spatialBlend clamps", &ManagedSource::set_spatialBlend, &ManagedSource::get_spatialBlend, 2.0f, 1.0f},
        {"dopplerLevel", &ManagedSource::set_dopplerLevel, &ManagedSource::get_dopplerLevel, 2.0f, 2.0f},
        {"minDistance", &ManagedSource::set_minDistance, &ManagedSource::get_minDistance, 20.0f, 20.0f},
        // The maximum is clamped to the minimum.
        {"maxDistance below the minimum", &ManagedSource::set_maxDistance, &ManagedSource::get_maxDistance, 5.0f,
         20.0f},
        {"maxDistance", &ManagedSource::set_maxDistance, &ManagedSource::get_maxDistance, 80.0f, 80.0f},
    };
    for (const FloatCase& c : floats)
    {
        SCOPED_TRACE(c.name);
        (source->*c.set)(c.value);
        EXPECT_FLOAT_EQ(c.expected, (source->*c.get)());
    }
    struct BoolCase
    {
        const char* name;
        void (ManagedSource::*set)(bool);
        bool (ManagedSource::*get)();
    };
    const BoolCase bools[] = {
        {"loop", &ManagedSource::set_loop, &ManagedSource::get_loop},
        {"mute", &ManagedSource::set_mute, &ManagedSource::get_mute},
        {"ignoreListenerVolume", &ManagedSource::set_ignoreListenerVolume, &ManagedSource::get_ignoreListenerVolume},
        {"bypassEffects", &ManagedSource::set_bypassEffects, &ManagedSource::get_bypassEffects},
        {"bypassReverbZones", &ManagedSource::set_bypassReverbZones, &ManagedSource::get_bypassReverbZones},
        {"playOnAwake", &ManagedSource::set_playOnAwake, &ManagedSource::get_playOnAwake},
    };
    // Each switch is set both ways, so a getter stuck on either value fails whatever the default
    // is.
    for (const BoolCase& c : bools)
    {
        SCOPED_TRACE(c.name);
        (source->*c.set)(true);
        EXPECT_TRUE((source->*c.get)());
        (source->*c.set)(false);
        EXPECT_FALSE((source->*c.get)());
    }
    source->set_priority(17);
    EXPECT_EQ(17, source->get_priority());
    source->set_rolloffMode(1);
    EXPECT_EQ(1, source->get_rolloffMode());

    // A curve type outside 0 to 3 has no curve.
    {
        // The capture lives only in this block and counts the error that the bad curve type is
        // expected to log.
        LogCapture log;
        EXPECT_EQ(nullptr, source->GetCustomCurve(4));
        EXPECT_EQ(
            1, log.CountMessages("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.", kLogTypeError));
    }
    // The test has set no curve on the source, yet a valid type still yields one.
    EXPECT_NE(nullptr, source->GetCustomCurve(0));

    // PlayOneShot(clip) plays at volume scale 1; a null clip plays nothing.
    ManagedClip* clip = ConstantClip(4800, 0.25f);
    // The null call comes first, while the count is still 0, so a one-shot wrongly started by it
    // could not hide behind the real one.
    source->PlayOneShot(nullptr);
    EXPECT_EQ(0, native.GetOneShotCount());
    source->PlayOneShot(clip);
    EXPECT_EQ(1, native.GetOneShotCount());
    float value = 7.0f;
    // The test sets up no spatializer, and both the read and the write answer false instead of
    // raising.
    EXPECT_FALSE(source->GetSpatializerFloat(0, value));
    EXPECT_FALSE(source->SetSpatializerFloat(0, 1.0f));

    // The output group is the stored one, null by default.
    EXPECT_EQ(nullptr, source->get_outputAudioMixerGroup());
    source->set_outputAudioMixerGroup(nullptr);
    EXPECT_EQ(nullptr, source->get_outputAudioMixerGroup());
    // Looks the class up by assembly, namespace and name, so it must be defined under exactly
    // these names and not merely exist as a C++ type.
    EXPECT_NE(nullptr,
              ro2ded::ClassFromName(ro2ded::OpenAssembly("DazazEngine.dll"), "DazazEngine.Audio", "AudioMixerGroup"));
    // The one-shot started above may still be sounding, so the source is stopped before the
    // fixture destroys it.
    native.Stop(true);
}

TEST_F(ManagedAudioTest, ReverbZoneLevelsAreWholeNumbersAndTheReverbFilterKeepsFractions)
{
    GameObject* go = MakeObject("Room");
    // Returns the wrapper as the common base object. Each caller casts it to the class it has just
    // asked for, so the two must name the same type.
    auto add = [&](ScriptingClassPtr klass)
    { return reinterpret_cast<Ro2DedObject*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(klass))); };
    // Filters go on an object that has a source.
    ASSERT_NE(nullptr, add(ro2ded::ClassOf<ManagedSource>()));
    auto* zone = static_cast<DazazEngine::AudioReverbZone*>(add(ro2ded::ClassOf<DazazEngine::AudioReverbZone>()));
    auto* filter = static_cast<DazazEngine::AudioReverbFilter*>(add(ro2ded::ClassOf<DazazEngine::AudioReverbFilter>()));
    ASSERT_NE(nullptr, zone);
    ASSERT_NE(nullptr, filter);
    // The zone takes an integer and the filter a float. The half in -1200.5 would be lost if the
    // filter went through a whole number as the zone does.
    zone->set_room(-1200);
    EXPECT_EQ(-1200, zone->get_room());
    filter->set_room(-1200.5f);
    EXPECT_FLOAT_EQ(-1200.5f, filter->get_room());
    // The two classes spell this member differently, HFReference and hfReference, and both
    // spellings are part of what scripts see.
    zone->set_HFReference(4000.0f);
    EXPECT_FLOAT_EQ(4000.0f, zone->get_HFReference());
    filter->set_hfReference(6000.0f);
    EXPECT_FLOAT_EQ(6000.0f, filter->get_hfReference());

    auto* lowPass =
        static_cast<DazazEngine::AudioLowPassFilter*>(add(ro2ded::ClassOf<DazazEngine::AudioLowPassFilter>()));
    ASSERT_NE(nullptr, lowPass);
    lowPass->set_lowpassResonanceQ(3.0f);
    EXPECT_FLOAT_EQ(3.0f, lowPass->get_lowpassResonanceQ());
    EXPECT_NE(nullptr, lowPass->get_customCutoffCurve());
}

TEST_F(ManagedAudioTest, ListenerAndSettingsReachTheManagerAndTheConfigurationEventFires)
{
    // The volume is read back from the native manager as well as from the script getter, so a
    // value merely kept on the script side would fail.
    DazazEngine::AudioListener::set_volume(0.5f);
    EXPECT_FLOAT_EQ(0.5f, manager->GetListenerVolume());
    EXPECT_FLOAT_EQ(0.5f, DazazEngine::AudioListener::get_volume());
    DazazEngine::AudioListener::set_pause(true);
    EXPECT_TRUE(DazazEngine::AudioListener::get_pause());
    DazazEngine::AudioListener::set_pause(false);

    // This same configuration is passed to Reset below, so the kit restarts without any setting
    // changing.
    const DazazEngine::AudioConfiguration config = DazazEngine::AudioSettings::GetConfiguration();
    EXPECT_EQ(48000, config.sampleRate);
    EXPECT_EQ(1024, config.dspBufferSize);
    int32_t length = 0, buffers = 0;
    DazazEngine::AudioSettings::GetDSPBufferSize(length, buffers);
    EXPECT_EQ(1024, length);
    EXPECT_EQ(48000, DazazEngine::AudioSettings::get_outputSampleRate());

    // Keeps one entry per notification, so a single comparison checks both how often the event
    // fired and the flag it carried.
    std::vector<bool> notified;
    auto* handler = DazazEngine::AudioSettings::AudioSettingsChangeHandler::FromLambda(
        [&](bool deviceWasChanged) { notified.push_back(deviceWasChanged); });
    DazazEngine::AudioSettings::add_OnAudioConfigurationChanged(handler);
    ASSERT_TRUE(DazazEngine::AudioSettings::Reset(config));
    manager->Update();
    // Exactly one notification, and its flag is false because the reset was asked for by script
    // and not caused by a device change.
    EXPECT_EQ(std::vector<bool>{false}, notified);
    // After removal a second reset must leave the count at 1. The handler also writes to a local,
    // so it should not stay attached beyond the test.
    DazazEngine::AudioSettings::remove_OnAudioConfigurationChanged(handler);
    ASSERT_TRUE(DazazEngine::AudioSettings::Reset(config));
    manager->Update();
    EXPECT_EQ(1u, notified.size());
}
} // namespace managed_audio_tests

namespace managed_audio_tests
{
// A restart of the kit (a configuration reset) drops every sound: a clip made
// by script makes its sound again from its reader, as stored clips reload.
TEST_F(ManagedAudioTest, AScriptClipPlaysAgainFromItsReaderAfterAConfigurationReset)
{
    // Counts reader calls, which shows when the clip makes its sound: once on creation and once
    // more for the reset.
    int fills = 0;
    auto* reader = ManagedClip::PCMReaderCallback::FromLambda(
        [&](Floats* data)
        {
            ++fills;
            for (int32_t i = 0; i < data->get_Length(); ++i)
                (*data)[i] = 0.25f;
        });
    ManagedClip* clip = ManagedClip::Create(System::String::New("voice"), 4800, 1, 48000, false, reader);
    ASSERT_NE(nullptr, clip);
    ASSERT_EQ(1, fills);
    ManagedSource* source = AddSource();
    source->set_playOnAwake(false);
    source->set_spatialBlend(0.0f);
    // The clip lasts only 0.1 s and the last mixed sample is checked below. Without looping, the
    // sound could end before that sample and leave silence there.
    source->set_loop(true);
    source->set_clip(clip);

    ASSERT_TRUE(DazazEngine::AudioSettings::Reset(DazazEngine::AudioSettings::GetConfiguration()));
    EXPECT_EQ(4800, clip->get_samples());
    // Checked before any manager update, so the refill has to happen within the reset itself.
    EXPECT_EQ(2, fills);
    // A one-element array read at offset 100 fetches just that sample, showing that the clip holds
    // data again before it is played.
    Floats* back = Floats::New(1);
    ASSERT_TRUE(clip->GetData(back, 100));
    EXPECT_FLOAT_EQ(0.25f, (*back)[0]);
    source->Play();
    sink.Clear();
    manager->Update();
    const std::vector<float> left = kit_test::Side(sink.Samples(), 0);
    ASSERT_FALSE(left.empty());
    EXPECT_GT(left.back(), 0.1f);
    source->Stop();
}
} // namespace managed_audio_tests
