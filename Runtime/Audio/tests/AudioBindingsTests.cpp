// The managed audio classes over their internal calls: clips made and fed
// by script, sample access with its range checks, clips read out of
// downloads, the microphone without record drivers and the source's calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/AudioReverbFilter.h"
#include "Runtime/Audio/AudioScriptingClasses.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/modules/IWWWStream.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioFilters.h"
#include "managed/engine/AudioListener.h"
#include "managed/engine/AudioSettings.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Microphone.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/audio/tests/KitTestAudio.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/HostileValueTable.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/TempFolder.h"

namespace audio_bindings_tests
{
using ManagedClip = DazazEngine::AudioClip;
using Floats = System::ArrayOf<float>;

KitMemorySink* gBindingsSink = nullptr;

void UseBindingsSink(FMOD::System* system)
{
    system->SetOutputSink(gBindingsSink);
}

// A download the test feeds by hand.
class TestDownload : public IWWWStream
{
public:
    explicit TestDownload(std::vector<uint8_t> bytes, bool done = true) : m_Bytes(std::move(bytes)), m_Done(done) {}
    ~TestDownload() override { ++destroyed; }
    static inline int destroyed = 0;
    bool IsDone() override { return m_Done; }
    void LockPartialData() override { ++locks; }
    void UnlockPartialData() override { --locks; }
    int GetEstimatedSize() override { return static_cast<int>(m_Bytes.size()); }
    const UInt8* GetPartialData() override { return m_Bytes.data(); }
    size_t GetPartialSize() override { return m_Bytes.size(); }
    std::vector<uint8_t> m_Bytes;
    bool m_Done;
    int locks = 0;
};

class AudioBindingsTest : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        EngineWorldTest::SetUp();
        // The engine-assembly manager of the fixture fills no core-library
        // table; the audio calls need its float and string classes.
        GetCommonScriptingClasses().floatClass = ro2ded::ClassOf<float>();
        GetCommonScriptingClasses().string = ro2ded::ClassOf<System::String>();
        ManagerTable::InitializeClasses();
        // The audio script methods are looked up once, in the assemblies
        // loaded then: a test of another world may have looked without the
        // engine's, which would leave every script callback unfound here.
        ReleaseAudioScriptingClasses();
        gBindingsSink = &sink;
        SetAudioKitSystemCreatedHook(UseBindingsSink);
        manager = CreateObject<AudioManager>();
        manager->Reset();
        SetManagerPtrInContext(kAudioManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        ASSERT_TRUE(manager->IsKitRunning());
    }

    void TearDown() override
    {
        for (Object* object : made)
            Object::Delete(object);
        made.clear();
        SetManagerPtrInContext(kAudioManager, nullptr);
        Object::Delete(manager);
        SetAudioKitSystemCreatedHook(nullptr);
        gBindingsSink = nullptr;
        EngineWorldTest::TearDown();
    }

    static Floats* Array(std::initializer_list<float> values)
    {
        Floats* array = Floats::New(static_cast<int32_t>(values.size()));
        int32_t i = 0;
        for (float v : values)
            (*array)[i++] = v;
        return array;
    }

    ::AudioClip* Native(ManagedClip* clip) { return GetNativeOrNull<::AudioClip>(clip); }

    // An enabled 2D source on a new game object, playing the clip.
    AudioSource* PlayOnSpeaker(ManagedClip* clip)
    {
        GameObject* go = Make("Speaker")->GetGameObjectPtr();
        AudioSource* source = CreateObject<AudioSource>();
        source->m_PlayOnAwake = false;
        source->SetSpatialBlend(0.0f);
        go->AddComponentInternal(source);
        source->SetEnabled(false);
        source->SetEnabled(true);
        source->SetAudioClip(Native(clip));
        source->Play(0.0);
        return source;
    }

    KitMemorySink sink;
    AudioManager* manager = nullptr;
    std::vector<Object*> made;
};

TEST_F(AudioBindingsTest, AScriptClipIsFilledByItsReaderAndDescribedByItsSound)
{
    int calls = 0;
    int filled = 0;
    auto* reader = ManagedClip::PCMReaderCallback::FromLambda(
        [&](Floats* data)
        {
            ++calls;
            for (int32_t i = 0; i < data->get_Length(); ++i)
                (*data)[i] = static_cast<float>(filled++ % 1000) / 1000.0f;
        });
    ManagedClip* clip = ManagedClip::Create(System::String::New("voice"), 44100, 2, 44100, false, reader);
    ASSERT_NE(nullptr, clip);
    ::AudioClip* native = Native(clip);
    ASSERT_NE(nullptr, native);
    // The reader holds this test's counters: the clip goes with the test (a
    // later kit restart reads every live clip again).
    made.push_back(native);
    EXPECT_STREQ("voice", native->GetName());
    EXPECT_GE(calls, 1);
    // 2 channels x 4 bytes x 44100 frames went through the reader.
    EXPECT_EQ(2 * 44100, filled);
    EXPECT_EQ(44100, clip->get_samples());
    EXPECT_EQ(2, clip->get_channels());
    EXPECT_EQ(44100, clip->get_frequency());
    EXPECT_NEAR(1.0f, clip->get_length(), 1e-3f);
    EXPECT_EQ(2, clip->get_loadState());

    Floats* back = Floats::New(4);
    ASSERT_TRUE(clip->GetData(back, 600));
    // Frame 600 starts at interleaved sample 1200.
    EXPECT_FLOAT_EQ(0.2f, (*back)[0]);
    EXPECT_FLOAT_EQ(0.201f, (*back)[1]);
}

TEST_F(AudioBindingsTest, AReaderThatRaisesLeavesTheSamplesAndAStreamWithoutReaderHasNoSampleAccess)
{
    auto* failing = ManagedClip::PCMReaderCallback::FromLambda(
        [](Floats* data)
        {
            (*data)[0] = 0.75f;
            ro2ded::RaiseInvalidOperationException("no samples today");
        });
    LogCapture log;
    ManagedClip* clip = ManagedClip::Create(System::String::New("broken"), 16, 1, 8000, false, failing);
    ASSERT_NE(nullptr, clip);
    // The raised call is logged and its array is not copied into the sound.
    EXPECT_EQ(1, log.CountMessages("no samples today", kLogTypeException));
    Floats* back = Floats::New(1);
    ASSERT_TRUE(clip->GetData(back, 0));
    EXPECT_FLOAT_EQ(0.0f, (*back)[0]);

    ManagedClip* stream = ManagedClip::Create(System::String::New("stream"), 16, 1, 8000, true);
    ASSERT_NE(nullptr, stream);
    EXPECT_FALSE(stream->GetData(back, 0));
    EXPECT_EQ(1, log.CountMessages("Cannot get data from streamed samples.", kLogTypeError));
}

TEST_F(AudioBindingsTest, AStreamedScriptClipIsReadFromItsReaderAsItPlays)
{
    int calls = 0;
    int32_t asked = 0;
    auto* reader = ManagedClip::PCMReaderCallback::FromLambda(
        [&](Floats* data)
        {
            ++calls;
            asked += data->get_Length();
            for (int32_t i = 0; i < data->get_Length(); ++i)
                (*data)[i] = 0.5f;
        });
    ManagedClip* clip = ManagedClip::Create(System::String::New("live"), 48000, 1, 48000, true, reader);
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(0, calls);

    AudioSource* source = PlayOnSpeaker(clip);
    sink.Clear();
    manager->Update();
    // One mixed block asked for about one block of frames.
    EXPECT_GE(calls, 1);
    EXPECT_GE(asked, 1024);
    EXPECT_LT(asked, 2 * 1024);
    const std::vector<float> left = kit_test::Side(sink.Samples(), 0);
    ASSERT_FALSE(left.empty());
    EXPECT_NEAR(0.5f, left[0], 1e-4f);
    EXPECT_NEAR(0.5f, left.back(), 1e-4f);
    manager->Update();
    EXPECT_GE(asked, 2048);
    source->Stop(true);
}

// A streamed script clip made with a position callback hears each seek of
// its playing source in frames; once removed the callback hears no more.
TEST_F(AudioBindingsTest, AStreamedScriptClipHearsEachSeekOfItsSourceUntilItsPositionCallbackIsRemoved)
{
    auto* reader = ManagedClip::PCMReaderCallback::FromLambda([](Floats*) {});
    std::vector<int32_t> seeks;
    auto* seeker = ManagedClip::PCMSetPositionCallback::FromLambda([&](int32_t frame) { seeks.push_back(frame); });
    ManagedClip* clip = ManagedClip::Create(System::String::New("seekable"), 48000, 1, 48000, true, reader, seeker);
    ASSERT_NE(nullptr, clip);
    made.push_back(Native(clip));
    AudioSource* source = PlayOnSpeaker(clip);
    manager->Update();
    auto* script = static_cast<DazazEngine::AudioSource*>(GetScriptingWrapper(source));
    seeks.clear();
    script->set_timeSamples(12000);
    EXPECT_EQ(std::vector<int32_t>{12000}, seeks);
    clip->remove_m_PCMSetPositionCallback(seeker);
    script->set_timeSamples(24000);
    EXPECT_EQ(std::vector<int32_t>{12000}, seeks);
    EXPECT_EQ(24000, script->get_timeSamples());
    source->Stop(true);
}

// Fills of the pooled array's length (1024 frames of 4 channels) share it: a
// fill whose callback was removed, or raised, plays silence rather than the
// samples of the fill before.
TEST_F(AudioBindingsTest, AFillWithoutItsCallbackOrThatRaisesPlaysSilenceNotTheLastSamples)
{
    struct Case
    {
        const char* name;
        bool removeCallback;
    };
    for (const Case c : {Case{"callback removed", true}, Case{"callback raises", false}})
    {
        SCOPED_TRACE(c.name);
        bool fail = false;
        auto* reader = ManagedClip::PCMReaderCallback::FromLambda(
            [&](Floats* data)
            {
                if (fail)
                    ro2ded::RaiseInvalidOperationException("no samples today");
                for (int32_t i = 0; i < data->get_Length(); ++i)
                    (*data)[i] = 0.5f;
            });
        ManagedClip* clip = ManagedClip::Create(System::String::New("live"), 48000, 4, 48000, true, reader);
        ASSERT_NE(nullptr, clip);
        AudioSource* source = PlayOnSpeaker(clip);
        // The first block reads two frames more; the second fills the pool.
        manager->Update();
        sink.Clear();
        manager->Update();
        std::vector<float> left = kit_test::Side(sink.Samples(), 0);
        ASSERT_FALSE(left.empty());
        EXPECT_NEAR(0.5f, left.back(), 1e-4f);

        if (c.removeCallback)
            clip->remove_m_PCMReaderCallback(reader);
        else
            fail = true;
        LogCapture log;
        // The kit reads a block ahead: the second mix after the change is
        // made only of fills after it.
        manager->Update();
        sink.Clear();
        manager->Update();
        left = kit_test::Side(sink.Samples(), 0);
        ASSERT_FALSE(left.empty());
        EXPECT_EQ(0.0f, *std::max_element(left.begin(), left.end(),
                                          [](float a, float b) { return std::fabs(a) < std::fabs(b); }));
        source->Stop(true);
    }
}

// A native unit on the master group reads on the mixer thread outside
// any script callback: the thread is attached there from its start.
struct UnitReads
{
    static inline std::atomic<int> s_OffMain{0};
    static inline std::atomic<int> s_OffMainAttached{0};
    static inline std::thread::id s_Main;
    static FMOD_RESULT Read(FMOD_DSP_STATE*, float* in, float* out, unsigned int length, int inChannels,
                            int outChannels)
    {
        if (std::this_thread::get_id() != s_Main)
        {
            ++s_OffMain;
            s_OffMainAttached += IsScriptingThreadAttached() ? 1 : 0;
        }
        for (unsigned int i = 0; i < length * unsigned(outChannels); ++i)
            out[i] = inChannels == outChannels ? in[i] : 0.0f;
        return FMOD_OK;
    }
};

TEST_F(AudioBindingsTest, OnTheKitsMixerThreadAStreamedScriptClipPlaysAsOnTheMainThreadFromAnAttachedThread)
{
    struct Run
    {
        std::vector<float> left;
        std::set<std::thread::id> readerThreads;
        bool readerAttached = true;
        UInt64 tickMoved = 0;
    };
    auto play = [&](Run& run)
    {
        int32_t written = 0;
        auto* reader = ManagedClip::PCMReaderCallback::FromLambda(
            [&](Floats* data)
            {
                run.readerThreads.insert(std::this_thread::get_id());
                run.readerAttached = run.readerAttached && IsScriptingThreadAttached();
                for (int32_t i = 0; i < data->get_Length(); ++i)
                    (*data)[i] = static_cast<float>((written++ % 480) - 240) / 480.0f;
            });
        ManagedClip* clip = ManagedClip::Create(System::String::New("ramp"), 48000, 1, 48000, true, reader);
        ASSERT_NE(nullptr, clip);
        AudioSource* source = PlayOnSpeaker(clip);
        sink.Clear();
        const UInt64 tick = manager->GetHostSharedState().currentDSPTick.load();
        for (int frame = 0; frame < 4; ++frame)
            manager->Update();
        run.tickMoved = manager->GetHostSharedState().currentDSPTick.load() - tick;
        run.left = kit_test::Side(sink.Samples(), 0);
        source->Stop(true);
    };
    UnitReads::s_Main = std::this_thread::get_id();
    UnitReads::s_OffMain = 0;
    UnitReads::s_OffMainAttached = 0;
    FMOD_DSP_DESCRIPTION description = {};
    description.read = &UnitReads::Read;
    FMOD::DSP* unit = nullptr;
    FMOD::ChannelGroup* master = nullptr;
    ASSERT_EQ(FMOD_OK, manager->GetFMODSystem()->createDSP(&description, &unit));
    ASSERT_EQ(FMOD_OK, manager->GetFMODSystem()->getMasterChannelGroup(&master));
    ASSERT_EQ(FMOD_OK, master->addDSP(unit, nullptr));

    Run onMain, onMixer;
    play(onMain);
    EXPECT_EQ(0, UnitReads::s_OffMain.load());
    FMOD::System* system = manager->GetFMODSystem();
    UseAudioKitMixerThread(system);
    ASSERT_TRUE(system->HasMixerThread());
    EXPECT_FALSE(system->OnMixerThread());
    play(onMixer);

    // The same samples, block for block; the master unit still moves the
    // shared tick by every block.
    ASSERT_EQ(4u * 1024, onMain.left.size());
    EXPECT_EQ(onMain.left, onMixer.left);
    EXPECT_NEAR(-0.5f, onMixer.left[0], 1e-4f);
    EXPECT_EQ(4u * 1024, onMain.tickMoved);
    EXPECT_EQ(4u * 1024, onMixer.tickMoved);
    // Read on the main thread before; then on one other thread, attached to
    // the managed runtime.
    EXPECT_EQ(std::set<std::thread::id>{std::this_thread::get_id()}, onMain.readerThreads);
    ASSERT_EQ(1u, onMixer.readerThreads.size());
    EXPECT_NE(std::this_thread::get_id(), *onMixer.readerThreads.begin());
    EXPECT_TRUE(onMixer.readerAttached);
    EXPECT_GT(UnitReads::s_OffMain.load(), 0);
    EXPECT_EQ(UnitReads::s_OffMain.load(), UnitReads::s_OffMainAttached.load());
    unit->release();
    // The thread goes with its system.
    system->SetMixerThread(false);
    EXPECT_FALSE(system->HasMixerThread());
    manager->Update();
}

// A script's data longer than the whole clip: a set keeps the clip's length
// of samples and warns of the rest; a get copies the clip's length and says
// so, leaving the rest of the array alone.
TEST_F(AudioBindingsTest, DataLongerThanTheClipIsCutToItsLengthWithAWarning)
{
    ManagedClip* clip = ManagedClip::Create(System::String::New("pad"), 100, 1, 8000, false);
    ASSERT_NE(nullptr, clip);
    Floats* data = Floats::New(150);
    for (int i = 0; i < 150; ++i)
        (*data)[i] = float(i) / 150.0f;
    LogCapture log;
    ASSERT_TRUE(clip->SetData(data, 0));
    EXPECT_EQ(1, log.CountMessages("Data too long to fit the audioclip: pad. 50 sample(s) discarded", kLogTypeWarning));
    Floats* back = Floats::New(150);
    (*back)[120] = -1.0f;
    ASSERT_TRUE(clip->GetData(back, 0));
    EXPECT_EQ(1, log.CountMessages("Data longer than the AudioClip: pad. 100 sample(s) copied", kLogTypeWarning));
    for (int i = 0; i < 100; ++i)
        EXPECT_FLOAT_EQ((*data)[i], (*back)[i]) << i;
    EXPECT_EQ(-1.0f, (*back)[120]);
}

TEST_F(AudioBindingsTest, SampleAccessChecksItsOffsetAndDataAndRoundTrips)
{
    ManagedClip* clip = ManagedClip::Create(System::String::New("pad"), 100, 1, 8000, false);
    ASSERT_NE(nullptr, clip);
    ASSERT_TRUE(clip->SetData(Array({0.5f, -0.25f}), 98));
    Floats* back = Floats::New(2);
    ASSERT_TRUE(clip->GetData(back, 98));
    EXPECT_FLOAT_EQ(0.5f, (*back)[0]);
    EXPECT_FLOAT_EQ(-0.25f, (*back)[1]);

    struct Case
    {
        const char* name;
        bool set;
        int offset;
        Floats* data;
        const char* message;
    };
    const Case cases[] = {
        {"set at the length", true, 100, Array({1.0f}), "AudioClip.SetData failed; invalid offsetSamples"},
        {"set before the start", true, -1, Array({1.0f}), "AudioClip.SetData failed; invalid offsetSamples"},
        {"set nothing", true, 0, Floats::New(0), "AudioClip.SetData failed; invalid data"},
        {"get before the start", false, -1, Floats::New(1), "AudioClip.GetData failed; invalid offsetSamples"},
        {"get at the length", false, 100, Floats::New(1), "AudioClip.GetData failed; invalid offsetSamples"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const ManagedRaise raised =
            ManagedRaiseOf([&] { c.set ? clip->SetData(c.data, c.offset) : clip->GetData(c.data, c.offset); });
        EXPECT_EQ("System.ArgumentException", raised.className);
        EXPECT_EQ(c.message, raised.message);
    }
    // The last frame is a valid offset.
    EXPECT_TRUE(clip->SetData(Array({1.0f}), 99));
    ASSERT_TRUE(clip->GetData(back, 98));
    EXPECT_FLOAT_EQ(1.0f, (*back)[1]);

    // A clip without channels has no data to give.
    ::AudioClip* empty = CreateObject<::AudioClip>();
    made.push_back(empty);
    ManagedClip* emptyManaged = static_cast<ManagedClip*>(GetScriptingWrapper(empty));
    LogCapture log;
    EXPECT_FALSE(emptyManaged->GetData(back, 0));
    EXPECT_EQ(1, log.CountMessages("AudioClip.GetData failed; AudioClip  contains no data", kLogTypeError));
    // Setting samples reports under the same text.
    EXPECT_FALSE(emptyManaged->SetData(Array({1.0f}), 0));
    EXPECT_EQ(2, log.CountMessages("AudioClip.GetData failed; AudioClip  contains no data", kLogTypeError));
}

TEST_F(AudioBindingsTest, CreateChecksItsArgumentsAndADestroyedClipRaises)
{
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { ManagedClip::Create(nullptr, 0, 0, 0, false); }).className);
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([] { ManagedClip::Create(System::String::New("x"), 0, 0, 0, false); }).className);
    EXPECT_EQ("System.ArgumentException",
              ManagedRaiseOf([] { ManagedClip::Create(System::String::New("x"), 10, 0, 8000, false); }).className);

    ManagedClip* clip = ManagedClip::Create(System::String::New("gone"), 10, 1, 8000, false);
    Object::Delete(Native(clip));
    const ManagedRaise raised = ManagedRaiseOf([&] { clip->get_samples(); });
    EXPECT_EQ("System.NullReferenceException", raised.className);
    EXPECT_EQ("", raised.message);
}

TEST_F(AudioBindingsTest, AScriptClipTooLargeForTheKitIsRefused)
{
    // 8 channels x 4 bytes x 2^28 frames does not fit 32 bits.
    LogCapture log;
    ManagedClip* clip = ManagedClip::Create(System::String::New("huge"), 1 << 28, 8, 48000, false);
    ASSERT_NE(nullptr, clip);
    EXPECT_FALSE(Native(clip)->GetSoundHandle().IsValid());
    EXPECT_EQ(0, clip->get_samples());
}

TEST_F(AudioBindingsTest, DownloadedClipsTakeTheirTypeFromTheURLAndWaitForTheirBytes)
{
    const std::vector<uint8_t> wav =
        kit_test::Encode(std::vector<float>(4800, 0.5f), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    AudioModule audio;
    {
        LogCapture log;
        TestDownload download(wav);
        EXPECT_EQ(nullptr, audio.CreateAudioClipFromWWW(&download, "http://127.0.0.1/sound", false, false, 0));
        EXPECT_EQ(1, log.CountMessages("Unable to determine the audio type from the URL (http://127.0.0.1/sound) . "
                                       "Please specify the type.",
                                       kLogTypeError));
        EXPECT_EQ(nullptr, audio.CreateAudioClipFromWWW(&download, "http://127.0.0.1/song.XM", true, false, 0));
        EXPECT_EQ(1, log.CountMessages("Tracker files (XM/IT/MOD/S3M) cannot be streamed in realtime but must be "
                                       "fully downloaded before they can play.",
                                       kLogTypeError));
    }
    // A finished WAV download plays from its bytes.
    Object* made1 = audio.CreateAudioClipFromWWW(new TestDownload(wav), "http://127.0.0.1/a/tone.WAV", false, false, 0);
    ASSERT_NE(nullptr, made1);
    made.push_back(made1);
    ::AudioClip* clip = static_cast<::AudioClip*>(made1);
    ASSERT_NE(nullptr, clip->GetExtensionData());
    EXPECT_EQ(20, clip->GetExtensionData()->suggestedType);
    EXPECT_TRUE(clip->ReadyToPlay());
    EXPECT_EQ(4800, clip->GetSampleCount());
    EXPECT_EQ(1, clip->GetChannelCount());
    float data[2] = {};
    ASSERT_TRUE(clip->GetData(data, 2, 10));
    EXPECT_FLOAT_EQ(0.5f, data[1]);

    // A download still running and not streamed has no sound yet, and asks
    // again on every call until it is done.
    TestDownload* pending = new TestDownload(wav, false);
    Object* made2 = audio.CreateAudioClipFromWWW(pending, "http://127.0.0.1/b.wav", false, false, 0);
    ASSERT_NE(nullptr, made2);
    made.push_back(made2);
    ::AudioClip* later = static_cast<::AudioClip*>(made2);
    EXPECT_FALSE(later->ReadyToPlay());
    EXPECT_FALSE(later->ReadyToPlay());
    pending->m_Done = true;
    EXPECT_TRUE(later->ReadyToPlay());
    EXPECT_EQ(4800, later->GetSampleCount());
    EXPECT_EQ(0, pending->locks);
    // A clip owns its download: destroying it destroys the download too.
    const int destroyedBefore = TestDownload::destroyed;
    made.pop_back();
    Object::Delete(made2);
    EXPECT_EQ(destroyedBefore + 1, TestDownload::destroyed);
}

TEST_F(AudioBindingsTest, WithoutRecordDriversTheMicrophoneListsNothingAndStartsNothing)
{
    using Devices = System::ArrayOf<System::String*>;
    auto* getDevices = ro2ded::ResolveTypedInternalCall<Devices*()>("DazazEngine.Microphone::get_devices");
    auto* start = ro2ded::ResolveTypedInternalCall<ManagedClip*(System::String*, bool, int32_t, int32_t)>(
        "DazazEngine.Microphone::Start");
    auto* isRecording = ro2ded::ResolveTypedInternalCall<bool(System::String*)>("DazazEngine.Microphone::IsRecording");
    ASSERT_NE(nullptr, getDevices);
    ASSERT_NE(nullptr, start);
    ASSERT_NE(nullptr, isRecording);
    Devices* devices = getDevices();
    ASSERT_NE(nullptr, devices);
    EXPECT_EQ(0, devices->get_Length());
    EXPECT_EQ(nullptr, start(nullptr, false, 1, 44100));
    EXPECT_FALSE(isRecording(nullptr));
}

TEST_F(AudioBindingsTest, TheManagedMicrophoneOfANameWithoutADeviceDoesNothing)
{
    System::String* name = System::String::New("Nowhere");
    EXPECT_EQ(nullptr, DazazEngine::Microphone::Start(name, true, 1, 44100));
    EXPECT_FALSE(DazazEngine::Microphone::IsRecording(name));
    EXPECT_EQ(0, DazazEngine::Microphone::GetPosition(name));
    DazazEngine::Microphone::End(name);
    int32_t minFreq = -7, maxFreq = -9;
    DazazEngine::Microphone::GetDeviceCaps(name, minFreq, maxFreq);
    EXPECT_EQ(-7, minFreq);
    EXPECT_EQ(-9, maxFreq);
    ASSERT_NE(nullptr, DazazEngine::Microphone::get_devices());
    EXPECT_EQ(0, DazazEngine::Microphone::get_devices()->get_Length());
}

// The managed capability query answers the frequencies of the driver the
// name picks; a name no driver has picks the first, as recording does.
TEST_F(AudioBindingsTest, TheManagedMicrophoneAnswersTheFrequenciesOfTheNamedDevice)
{
    KitRecordDriver mic;
    mic.name = "Mic";
    mic.guid.data[0] = 1;
    mic.minFrequency = 11025;
    mic.maxFrequency = 44100;
    KitRecordDriver line;
    line.name = "Line";
    line.guid.data[0] = 2;
    line.minFrequency = 8000;
    line.maxFrequency = 96000;
    manager->GetFMODSystem()->SetRecordDrivers({mic, line});
    struct Case
    {
        const char* name;
        int32_t minFreq;
        int32_t maxFreq;
    };
    const Case cases[] = {{"Mic", 11025, 44100}, {"Line", 8000, 96000}, {"Elsewhere", 11025, 44100}};
    for (const Case& c : cases)
    {
        int32_t minFreq = -7, maxFreq = -9;
        DazazEngine::Microphone::GetDeviceCaps(System::String::New(c.name), minFreq, maxFreq);
        EXPECT_EQ(c.minFreq, minFreq) << c.name;
        EXPECT_EQ(c.maxFreq, maxFreq) << c.name;
    }
}

TEST_F(AudioBindingsTest, SourceCallsPlayPauseAndCheckScriptValues)
{
    EXPECT_EQ(nullptr, ro2ded::ResolveTypedInternalCall<void(System::Object*)>("DazazEngine.AudioSource::Pause"));
    auto* pause =
        ro2ded::ResolveTypedInternalCall<void(System::Object*)>("DazazEngine.AudioSource::INTERNAL_CALL_Pause");
    auto* play = ro2ded::ResolveTypedInternalCall<void(System::Object*, uint64_t)>("DazazEngine.AudioSource::Play");
    auto* isPlaying = ro2ded::ResolveTypedInternalCall<bool(System::Object*)>("DazazEngine.AudioSource::get_isPlaying");
    auto* setPitch =
        ro2ded::ResolveTypedInternalCall<void(System::Object*, float)>("DazazEngine.AudioSource::set_pitch");
    auto* setBlend =
        ro2ded::ResolveTypedInternalCall<void(System::Object*, float)>("DazazEngine.AudioSource::set_spatialBlend");
    auto* getBlend =
        ro2ded::ResolveTypedInternalCall<float(System::Object*)>("DazazEngine.AudioSource::get_spatialBlend");
    auto* setClip =
        ro2ded::ResolveTypedInternalCall<void(System::Object*, System::Object*)>("DazazEngine.AudioSource::set_clip");
    auto* playOneShot = ro2ded::ResolveTypedInternalCall<void(System::Object*, System::Object*, float)>(
        "DazazEngine.AudioSource::PlayOneShot");
    ASSERT_TRUE(pause && play && isPlaying && setPitch && setBlend && getBlend && setClip && playOneShot);

    GameObject* go = Make("Speaker")->GetGameObjectPtr();
    AudioSource* source = CreateObject<AudioSource>();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    source->SetEnabled(false);
    source->SetEnabled(true);
    System::Object* managed = static_cast<System::Object*>(GetScriptingWrapper(source));
    ASSERT_NE(nullptr, managed);

    ManagedClip* clip = ManagedClip::Create(System::String::New("tone"), 48000, 1, 48000, false);
    ASSERT_TRUE(clip->SetData(Array({0.25f, 0.25f, 0.25f}), 0));
    setClip(managed, clip);
    EXPECT_EQ(Native(clip), source->GetAudioClip());
    // The old managed form counts samples at 44100 Hz and is deprecated.
    {
        LogCapture log;
        play(managed, 44100);
        EXPECT_EQ(1, log.CountMessages(
                         "Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                         kLogTypeWarning));
        EXPECT_DOUBLE_EQ(-1.0, source->m_ScheduledTime);
    }
    EXPECT_TRUE(isPlaying(managed));
    pause(managed);
    EXPECT_FALSE(isPlaying(managed));
    // A null clip plays no one-shot.
    playOneShot(managed, nullptr, 1.0f);
    EXPECT_EQ(0, source->GetOneShotCount());

    {
        LogCapture log;
        setPitch(managed, std::numeric_limits<float>::infinity());
        setPitch(managed, std::numeric_limits<float>::quiet_NaN());
        EXPECT_EQ(1, log.CountMessages("Attempt to set pitch to infinite value from script ignored!", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Attempt to set pitch to NaN value from script ignored!", kLogTypeWarning));
        EXPECT_FLOAT_EQ(1.0f, source->m_Pitch);
    }
    setBlend(managed, 2.0f);
    EXPECT_FLOAT_EQ(1.0f, getBlend(managed));
    source->Stop(true);
}

// Script floats are clamped into each property's range; a NaN is in none and
// is refused with the old value kept, and distances refuse infinities too.
TEST_F(AudioBindingsTest, SourceFloatPropertiesRefuseNaNAndClampTheRest)
{
    GameObject* go = Make("Speaker")->GetGameObjectPtr();
    AudioSource* source = CreateObject<AudioSource>();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    System::Object* managed = static_cast<System::Object*>(GetScriptingWrapper(source));
    ASSERT_NE(nullptr, managed);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* member;
        float value;
        const char* refusal; // null: accepted
        float reads;
    } cases[] = {
        {"volume", 0.5f, nullptr, 0.5f},
        {"volume", nan, "AudioSource.volume: nan is not finite", 0.5f},
        {"volume", inf, nullptr, 1.0f},
        {"panStereo", -0.25f, nullptr, -0.25f},
        {"panStereo", nan, "AudioSource.panStereo: nan is not finite", -0.25f},
        {"dopplerLevel", 2.0f, nullptr, 2.0f},
        {"dopplerLevel", nan, "AudioSource.dopplerLevel: nan is not finite", 2.0f},
        {"spatialBlend", 0.75f, nullptr, 0.75f},
        {"spatialBlend", nan, "AudioSource.spatialBlend: nan is not finite", 0.75f},
        {"reverbZoneMix", 0.5f, nullptr, 0.5f},
        {"reverbZoneMix", nan, "AudioSource.reverbZoneMix: nan is not finite", 0.5f},
        {"spread", 90.0f, nullptr, 90.0f},
        {"spread", nan, "AudioSource.spread: nan is not finite", 90.0f},
        {"spread", inf, nullptr, 360.0f},
        {"minDistance", 2.0f, nullptr, 2.0f},
        {"minDistance", nan, "AudioSource.minDistance: nan is not finite", 2.0f},
        {"minDistance", inf, "AudioSource.minDistance: inf is not finite", 2.0f},
        {"maxDistance", 40.0f, nullptr, 40.0f},
        {"maxDistance", inf, "AudioSource.maxDistance: inf is not finite", 40.0f},
        {"maxDistance", nan, "AudioSource.maxDistance: nan is not finite", 40.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.member << " " << c.value);
        const std::string prefix = std::string("DazazEngine.AudioSource::");
        auto* set =
            ro2ded::ResolveTypedInternalCall<void(System::Object*, float)>((prefix + "set_" + c.member).c_str());
        auto* get = ro2ded::ResolveTypedInternalCall<float(System::Object*)>((prefix + "get_" + c.member).c_str());
        ASSERT_TRUE(set && get);
        LogCapture log;
        set(managed, c.value);
        EXPECT_FLOAT_EQ(c.reads, get(managed));
        if (c.refusal != nullptr)
            EXPECT_EQ(1, log.CountMessages(c.refusal, kLogTypeWarning));
        else
            EXPECT_EQ(0, log.CountMessages("is not finite", kLogTypeWarning));
    }
}

// A finite pitch outside the range the source's consistency check keeps
// (1e30 reads the clip far past its end) is refused with its range.
TEST_F(AudioBindingsTest, SourcePitchOutsideItsRangeIsRefused)
{
    GameObject* go = Make("Speaker")->GetGameObjectPtr();
    AudioSource* source = CreateObject<AudioSource>();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    System::Object* managed = static_cast<System::Object*>(GetScriptingWrapper(source));
    ASSERT_NE(nullptr, managed);
    auto* setPitch =
        ro2ded::ResolveTypedInternalCall<void(System::Object*, float)>("DazazEngine.AudioSource::set_pitch");
    ASSERT_NE(nullptr, setPitch);
    using namespace hostile_values;
    ExpectRefused({{"AudioSource.pitch",
                    "in [-3, 3]",
                    1.5,
                    {1e30, -1e30, 3.5, -4, kIntMax},
                    [&](double v) { setPitch(managed, float(v)); },
                    [&] { return double(source->m_Pitch); }}});
    setPitch(managed, -3.0f);
    EXPECT_FLOAT_EQ(-3.0f, source->m_Pitch);
}

// Script curves: refused without keys or with an unknown type; kept over the
// normalised distance otherwise, and read back as a copy.
TEST_F(AudioBindingsTest, SourceCustomCurvesFromScriptsAreCheckedAndNormalised)
{
    auto* setCurve = ro2ded::ResolveTypedInternalCall<void(System::Object*, int32_t, System::Object*)>(
        "DazazEngine.AudioSource::SetCustomCurve");
    auto* getCurve = ro2ded::ResolveTypedInternalCall<System::Object*(System::Object*, int32_t)>(
        "DazazEngine.AudioSource::GetCustomCurve");
    ASSERT_TRUE(setCurve && getCurve);
    GameObject* go = Make("Speaker")->GetGameObjectPtr();
    AudioSource* source = CreateObject<AudioSource>();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    System::Object* managed = static_cast<System::Object*>(GetScriptingWrapper(source));
    ASSERT_NE(nullptr, managed);
    source->SetSpread(90.0f);

    auto curveOf = [](std::initializer_list<std::pair<float, float>> keys)
    {
        auto* curve = ro2ded::New<DazazEngine::AnimationCurve>();
        for (const auto& key : keys)
            curve->AddKey(key.first, key.second);
        return curve;
    };
    struct Case
    {
        const char* name;
        int type;
        DazazEngine::AnimationCurve* curve;
        const char* message;
        LogType logType;
    } refused[] = {
        {"no keys", 3, curveOf({}),
         "AudioSource.SetCustomCurve must be passed an AnimationCurve with at least 1 element.", kLogTypeError},
        {"unknown type", 4, curveOf({{0.0f, 1.0f}}),
         "Unknown AudioSourceCurveType passed to AudioSource.SetCustomCurve.", kLogTypeError},
    };
    for (const Case& c : refused)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        setCurve(managed, c.type, c.curve);
        EXPECT_EQ(1, log.CountMessages(c.message, c.logType));
        ASSERT_EQ(1, source->spreadCustomCurve.GetKeyCount());
        EXPECT_FLOAT_EQ(90.0f, source->GetSpread());
    }

    setCurve(managed, 3, curveOf({{0.0f, 0.0f}, {50.0f, 1.0f}}));
    ASSERT_EQ(2, source->spreadCustomCurve.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f, source->spreadCustomCurve.GetKey(1).time);
    auto* copy = static_cast<DazazEngine::AnimationCurve*>(getCurve(managed, 3));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(2, copy->get_length());
    EXPECT_EQ(1.0f, copy->get_Item(1).m_Time);
    LogCapture log;
    EXPECT_EQ(nullptr, getCurve(managed, -1));
    EXPECT_EQ(1,
              log.CountMessages("Unknown AudioSourceCurveType passed to AudioSource.GetCustomCurve.", kLogTypeError));
}

TEST_F(AudioBindingsTest, ListenerCallsReachTheManagerAndCaptureTheOutput)
{
    auto* setVolume = ro2ded::ResolveTypedInternalCall<void(float)>("DazazEngine.AudioListener::set_volume");
    auto* getVolume = ro2ded::ResolveTypedInternalCall<float()>("DazazEngine.AudioListener::get_volume");
    auto* setPause = ro2ded::ResolveTypedInternalCall<void(bool)>("DazazEngine.AudioListener::set_pause");
    auto* getPause = ro2ded::ResolveTypedInternalCall<bool()>("DazazEngine.AudioListener::get_pause");
    auto* setMode = ro2ded::ResolveTypedInternalCall<void(System::Object*, int32_t)>(
        "DazazEngine.AudioListener::set_velocityUpdateMode");
    auto* getMode =
        ro2ded::ResolveTypedInternalCall<int32_t(System::Object*)>("DazazEngine.AudioListener::get_velocityUpdateMode");
    auto* output =
        ro2ded::ResolveTypedInternalCall<void(Floats*, int32_t)>("DazazEngine.AudioListener::GetOutputDataHelper");
    auto* spectrum = ro2ded::ResolveTypedInternalCall<void(Floats*, int32_t, int32_t)>(
        "DazazEngine.AudioListener::GetSpectrumDataHelper");
    ASSERT_TRUE(setVolume && getVolume && setPause && getPause && setMode && getMode && output && spectrum);

    setVolume(0.25f);
    EXPECT_FLOAT_EQ(0.25f, manager->GetListenerVolume());
    EXPECT_FLOAT_EQ(0.25f, getVolume());
    {
        // No number is no volume: refused with one line, the old one kept.
        LogCapture log;
        setVolume(std::numeric_limits<float>::quiet_NaN());
        setVolume(std::numeric_limits<float>::infinity());
        EXPECT_FLOAT_EQ(0.25f, getVolume());
        EXPECT_EQ(1, log.CountMessages("AudioListener.volume: nan is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("AudioListener.volume: inf is not finite", kLogTypeWarning));
        EXPECT_EQ(0, log.CountMessages("Error executing", kLogTypeError));
    }
    setPause(true);
    EXPECT_TRUE(manager->GetListenerPause());
    EXPECT_TRUE(getPause());
    setPause(false);

    GameObject* go = Make("Ear")->GetGameObjectPtr();
    AudioListener* listener = CreateObject<AudioListener>();
    go->AddComponentInternal(listener);
    System::Object* managed = static_cast<System::Object*>(GetScriptingWrapper(listener));
    ASSERT_NE(nullptr, managed);
    setMode(managed, 5);
    EXPECT_EQ(5, listener->GetVelocityUpdateMode());
    EXPECT_EQ(5, getMode(managed));
    ExpectManagedRaise<System::NullReferenceException>([&] { getMode(nullptr); });

    // The stand-in mixes stereo: channel 2 is past the output.
    Floats* samples = Array({7.0f, 7.0f, 7.0f, 7.0f});
    output(samples, 0);
    EXPECT_EQ(0.0f, (*samples)[0]); // silence captured
    struct Case
    {
        int channel;
        bool spectrumCall;
        const char* message;
    } invalid[] = {
        {2, false, "AudioListener.GetOutputDataHelper failed; invalid channel"},
        {-1, false, "AudioListener.GetOutputDataHelper failed; invalid channel"},
        {2, true, "AudioListener.GetSpectrumDataHelper failed; invalid channel"},
    };
    for (const Case& c : invalid)
    {
        const ManagedRaise raised = ManagedRaiseOf(
            [&]
            {
                if (c.spectrumCall)
                    spectrum(samples, c.channel, 0);
                else
                    output(samples, c.channel);
            });
        EXPECT_EQ("System.ArgumentException", raised.className);
        EXPECT_EQ(c.message, raised.message);
    }

    // With audio disabled each call logs once and leaves the array alone.
    SetManagerPtrInContext(kAudioManager, nullptr);
    AudioManager* disabled = CreateObject<AudioManager>();
    made.push_back(disabled);
    disabled->Reset();
    disabled->m_DisableAudio = true;
    SetManagerPtrInContext(kAudioManager, disabled);
    (*samples)[0] = 7.0f;
    {
        LogCapture log;
        output(samples, 0);
        spectrum(samples, 0, 0);
        EXPECT_EQ(1, log.CountMessages("Audio system is disabled, so AudioSettings.GetOutputData cannot be called. "
                                       "Please check the audio project settings.",
                                       kLogTypeError));
        EXPECT_EQ(1, log.CountMessages("Audio system is disabled, so AudioSettings.GetSpectrumData cannot be "
                                       "called. Please check the audio project settings.",
                                       kLogTypeError));
    }
    EXPECT_EQ(7.0f, (*samples)[0]);
    SetManagerPtrInContext(kAudioManager, manager);
}
// Script values that would reach the kit as a NaN or an infinity (the
// listener volume, start and end times of a source) are refused with a
// warning; the listener keeps its volume and the source plays nothing.
TEST_F(AudioBindingsTest, ScriptTimesAndVolumesTheKitCannotHoldAreRefused)
{
    DazazEngine::AudioListener::set_volume(0.25f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    {
        LogCapture log;
        DazazEngine::AudioListener::set_volume(nan);
        DazazEngine::AudioListener::set_volume(-inf);
        EXPECT_EQ(1, log.CountMessages("AudioListener.volume: nan is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("AudioListener.volume: -inf is not finite", kLogTypeWarning));
        EXPECT_EQ(0, log.CountMessages("Error executing", kLogTypeError));
    }
    EXPECT_FLOAT_EQ(0.25f, DazazEngine::AudioListener::get_volume());
    EXPECT_FLOAT_EQ(0.25f, manager->GetListenerVolume());

    GameObject* go = Make("Speaker")->GetGameObjectPtr();
    AudioSource* source = CreateObject<AudioSource>();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    source->SetEnabled(false);
    source->SetEnabled(true);
    auto* managed = static_cast<DazazEngine::AudioSource*>(GetScriptingWrapper(source));
    ASSERT_NE(nullptr, managed);
    ManagedClip* clip = ManagedClip::Create(System::String::New("tone"), 48000, 1, 48000, false);
    managed->set_clip(clip);
    struct Case
    {
        std::function<void()> call;
        const char* warning;
    };
    const Case kCases[] = {
        {[&] { managed->PlayDelayed(nan); }, "AudioSource.PlayDelayed: nan is not finite"},
        {[&] { managed->PlayDelayed(inf); }, "AudioSource.PlayDelayed: inf is not finite"},
        {[&] { managed->PlayScheduled(std::numeric_limits<double>::infinity()); },
         "AudioSource.PlayScheduled: inf is not finite"},
        {[&] { managed->PlayScheduled(std::numeric_limits<double>::quiet_NaN()); },
         "AudioSource.PlayScheduled: nan is not finite"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.warning);
        LogCapture log;
        c.call();
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning));
        EXPECT_FALSE(source->IsPlaying());
    }
    // A playing voice keeps its delays when the new time is refused.
    managed->PlayDelayed(0.5f);
    ASSERT_TRUE(source->IsPlaying());
    manager->Update();
    SoundChannelInstance* instance = source->GetMainChannel().GetInstance();
    ASSERT_NE(nullptr, instance);
    UInt32 hi = 0, lo = 0;
    instance->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    const UInt64 start = (UInt64(hi) << 32) | lo;
    {
        LogCapture log;
        managed->SetScheduledStartTime(std::numeric_limits<double>::quiet_NaN());
        managed->SetScheduledEndTime(-std::numeric_limits<double>::infinity());
        EXPECT_EQ(1, log.CountMessages("AudioSource.SetScheduledStartTime: nan is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("AudioSource.SetScheduledEndTime: -inf is not finite", kLogTypeWarning));
    }
    instance->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(start, (UInt64(hi) << 32) | lo);
    EXPECT_FALSE(source->m_HasScheduledEndDelay);
    // With the listener paused, a voice follows the pause only while the
    // script has it heed the listener.
    DazazEngine::AudioListener::set_pause(true);
    managed->set_ignoreListenerPause(true);
    EXPECT_TRUE(managed->get_ignoreListenerPause());
    EXPECT_EQ(0u, source->m_PauseStartClock);
    managed->set_ignoreListenerPause(false);
    EXPECT_FALSE(managed->get_ignoreListenerPause());
    EXPECT_EQ(manager->GetDSPClock(), source->m_PauseStartClock);
    DazazEngine::AudioListener::set_pause(false);
    source->Stop(true);

    // A position without a value or before the first sample keeps the one
    // the source has.
    managed->set_timeSamples(2400);
    {
        LogCapture log;
        managed->set_time(nan);
        managed->set_timeSamples(-1);
        EXPECT_EQ(1, log.CountMessages("AudioSource.time: nan is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("AudioSource.timeSamples: -1 is not finite and at least 0", kLogTypeWarning));
    }
    EXPECT_EQ(2400, managed->get_timeSamples());
    EXPECT_FLOAT_EQ(0.05f, managed->get_time());

    // A one-shot without a volume scale is not started.
    {
        LogCapture log;
        managed->PlayOneShot(clip, nan);
        EXPECT_EQ(1, log.CountMessages("AudioSource.PlayOneShot: nan is not finite", kLogTypeWarning));
    }
    EXPECT_EQ(0, source->GetOneShotCount());
    managed->PlayOneShot(clip, 0.5f);
    EXPECT_EQ(1, source->GetOneShotCount());
    source->Stop(true);
}

// A playing source from a script: its position moves the voice, the
// scheduled start and end reach the voice as clock ticks after the DSP time
// the script reads, and its output and spectrum are those of what it mixed.
TEST_F(AudioBindingsTest, APlayingSourceTakesItsTimeScheduleAndOutputFromAScript)
{
    ManagedClip* clip = ManagedClip::Create(System::String::New("tone"), 48000, 1, 48000, false);
    std::vector<float> data(48000, 0.5f);
    ASSERT_TRUE(Native(clip)->SetData(data.data(), 48000, 0));
    AudioSource* source = PlayOnSpeaker(clip);
    auto* managed = static_cast<DazazEngine::AudioSource*>(GetScriptingWrapper(source));
    ASSERT_NE(nullptr, managed);
    manager->Update();
    SoundChannelInstance* instance = source->GetMainChannel().GetInstance();
    ASSERT_NE(nullptr, instance);

    managed->set_time(0.25f);
    EXPECT_EQ(12000, managed->get_timeSamples());
    EXPECT_FLOAT_EQ(0.25f, managed->get_time());

    const double now = DazazEngine::AudioSettings::get_dspTime();
    EXPECT_EQ(manager->GetDSPTime(), now);
    const int rate = DazazEngine::AudioSettings::get_outputSampleRate();
    ASSERT_GT(rate, 0);
    const auto delay = [&](int type)
    {
        UInt32 hi = 0, lo = 0;
        instance->getDelay(type, &hi, &lo);
        return (UInt64(hi) << 32) | lo;
    };
    managed->SetScheduledStartTime(now + 1.0);
    managed->SetScheduledEndTime(now + 3.0);
    EXPECT_TRUE(source->m_HasScheduledEndDelay);
    EXPECT_EQ(AudioDSPClockAfter(manager->GetAccumulatedPauseTicks(), now + 1.0, rate),
              delay(FMOD_DELAYTYPE_DSPCLOCK_START));
    EXPECT_EQ(AudioDSPClockAfter(manager->GetAccumulatedPauseTicks(), now + 3.0, rate),
              delay(FMOD_DELAYTYPE_DSPCLOCK_END));
    managed->SetScheduledStartTime(0.0);
    managed->SetScheduledEndTime(now + 100.0);

    // The last mixed block, on the left side; silence past the source's
    // block is not asked for.
    manager->Update();
    Floats* output = Array({7.0f, 7.0f, 7.0f, 7.0f});
    managed->AudioSourceGetOutputData(output, 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(0.5f, (*output)[i], 1e-4f) << i;
    // A constant block has all of its energy in the first bin.
    Floats* spectrum = Array({7.0f, 7.0f, 7.0f, 7.0f});
    managed->AudioSourceGetSpectrumData(spectrum, 0, 0);
    EXPECT_NEAR(0.5f, (*spectrum)[0], 1e-3f);
    for (int i = 1; i < 4; ++i)
        EXPECT_LT((*spectrum)[i], 0.5f) << i;

    // Without a spatializer the flag is only kept.
    managed->set_spatializePostEffects(true);
    EXPECT_TRUE(managed->get_spatializePostEffects());
    managed->set_spatializePostEffects(false);
    EXPECT_FALSE(managed->get_spatializePostEffects());

    // Paused and resumed from a script; a real voice is not virtual.
    managed->AudioSourcePause();
    EXPECT_FALSE(managed->get_isPlaying());
    managed->AudioSourceUnPause();
    EXPECT_TRUE(managed->get_isPlaying());
    EXPECT_FALSE(managed->get_isVirtual());
    // Scheduled from a script: the frame's update starts the new voice at
    // the clock tick of the time given.
    const double later = DazazEngine::AudioSettings::get_dspTime() + 2.0;
    managed->PlayScheduled(later);
    EXPECT_TRUE(managed->get_isPlaying());
    manager->Update();
    SoundChannelInstance* scheduled = source->GetMainChannel().GetInstance();
    ASSERT_NE(nullptr, scheduled);
    UInt32 hi = 0, lo = 0;
    scheduled->getDelay(FMOD_DELAYTYPE_DSPCLOCK_START, &hi, &lo);
    EXPECT_EQ(AudioDSPClockAfter(manager->GetAccumulatedPauseTicks(), later, rate), (UInt64(hi) << 32) | lo);
    source->Stop(true);
}

// The older settings members restart the kit with the rate or speaker mode
// a script sets, each with its line; the driver's own mode reads as the kit
// gives it.
TEST_F(AudioBindingsTest, TheOlderSettingsMembersRestartTheKitWithTheScriptsRateAndMode)
{
    EXPECT_EQ(manager->GetDriverSpeakerMode(), DazazEngine::AudioSettings::get_driverCapabilities());
    {
        LogCapture log;
        DazazEngine::AudioSettings::set_outputSampleRate(24000);
        EXPECT_EQ(1, log.CountMessages("Setting AudioSettings.outputSampleRate is deprecated and has been replaced by "
                                       "audio project settings and the AudioSettings.GetConfiguration/"
                                       "AudioSettings.Reset API.",
                                       kLogTypeWarning));
        EXPECT_EQ(0, log.CountMessages("Setting AudioSettings.outputSampleRate failed", kLogTypeWarning));
    }
    ASSERT_TRUE(manager->IsKitRunning());
    EXPECT_EQ(24000, DazazEngine::AudioSettings::get_outputSampleRate());
    {
        LogCapture log;
        DazazEngine::AudioSettings::set_speakerMode(1);
        EXPECT_EQ(1, log.CountMessages("Setting AudioSettings.speakerMode is deprecated and has been replaced by audio "
                                       "project settings and the AudioSettings.GetConfiguration/AudioSettings.Reset "
                                       "API.",
                                       kLogTypeWarning));
    }
    ASSERT_TRUE(manager->IsKitRunning());
    EXPECT_EQ(1, DazazEngine::AudioSettings::get_speakerMode());
}

// A clip's load members from a script: its load settings read back, and a
// script unloads and loads its data again.
TEST_F(AudioBindingsTest, AClipsLoadMembersFromAScript)
{
    ManagedClip* clip = ManagedClip::Create(System::String::New("tone"), 4800, 1, 48000, false);
    ::AudioClip* native = Native(clip);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ(native->m_LoadType, clip->get_loadType());
    EXPECT_EQ(native->m_PreloadAudioData, clip->get_preloadAudioData());
    EXPECT_EQ(native->m_LoadInBackground, clip->get_loadInBackground());
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_TRUE(clip->LoadAudioData());
    EXPECT_EQ(native->GetScriptLoadState(), clip->get_loadState());
}

// A script reads a stored clip's load state as its sound opens: one that
// loads in the background reads opening until the sound manager's update has
// opened it, then loaded; one whose resource is missing has no sound and
// reads none, with the kit's error and a line naming the clip.
TEST_F(AudioBindingsTest, AScriptReadsAStoredClipsLoadStateAsItsSoundOpens)
{
    // The resource beside the player's data, where stored clips name it.
    TempFolder folder;
    const core::string savedApplication = GetFileSystem().GetApplicationFolder();
    GetFileSystem().SetApplicationFolder((folder.path() + "/App").c_str());
    std::filesystem::create_directories(GetDataFolder().c_str());
    const std::vector<uint8_t> wav =
        kit_test::Encode(std::vector<float>(4800, 0.5f), 1, 48000, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const std::string resource = "clip.resS";
    WriteTestFile(std::string(GetDataFolder().c_str()) + "/" + resource,
                  std::string(16, '\xAB') + std::string(wav.begin(), wav.end()));
    // A clip as its stored fields read, woken as the loader wakes it.
    const auto stored = [&](const std::string& source, bool background)
    {
        ::AudioClip* clip = CreateObject<::AudioClip>();
        made.push_back(clip);
        clip->SetName("tone");
        clip->m_Channels = 1;
        clip->m_Frequency = 48000;
        clip->m_BitsPerSample = 32;
        clip->m_Length = 0.1f;
        clip->m_LoadType = SampleClip::kDecompressOnLoad;
        clip->m_LoadInBackground = background;
        clip->m_Resource.m_Source = source.c_str();
        clip->m_Resource.m_Offset = 16;
        clip->m_Resource.m_Size = wav.size();
        clip->AwakeAfterLoad(kDefaultAwakeFromLoad);
        return static_cast<ManagedClip*>(GetScriptingWrapper(clip));
    };
    {
        LogCapture quiet;
        EXPECT_EQ(2, stored(resource, false)->get_loadState());
        ManagedClip* background = stored(resource, true);
        EXPECT_EQ(1, background->get_loadState());
        GetSoundManager()->Update();
        EXPECT_EQ(2, background->get_loadState());
        EXPECT_EQ(4800, background->get_samples());
        EXPECT_FALSE(quiet.Contains("cannot be opened")) << quiet.ConsoleText();
    }

    // The kit names the resource, the clip's load the clip (and the file it
    // came from, none here).
    LogCapture log;
    EXPECT_EQ(0, stored("missing.resS", false)->get_loadState());
    EXPECT_TRUE(log.Contains("Cannot create FMOD::Sound instance for resource")) << log.ConsoleText();
    EXPECT_TRUE(log.Contains("(not from a file): AudioClip 'tone': m_Resource 'missing.resS' cannot be opened: the "
                             "clip has no sound, and what plays it stays silent"))
        << log.ConsoleText();
    GetFileSystem().SetApplicationFolder(savedApplication.c_str());
}

// The low-pass cutoff and the zone's numbers are clamped by their own rules,
// which bound an infinity; a NaN has no bound and is refused, the member
// keeping its value.
TEST_F(AudioBindingsTest, ClampedFilterAndZoneSettersRefuseANaN)
{
    using Setter = void(System::Object*, float);
    using Getter = float(System::Object*);
    GameObject* go = Make("Room")->GetGameObjectPtr();
    ::AudioLowPassFilter* lowPass = CreateObject<AudioLowPassFilter>();
    lowPass->Reset();
    go->AddComponentInternal(lowPass);
    AudioReverbZone* zone = CreateObject<AudioReverbZone>();
    zone->Reset();
    go->AddComponentInternal(zone);
    auto managed = [](Object* object) { return static_cast<System::Object*>(GetScriptingWrapper(object)); };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* member;
        Object* target;
        float value;
        float expected; // what the getter reads afterwards
        bool refused;
    };
    const Case kCases[] = {
        {"AudioLowPassFilter::cutoffFrequency", lowPass, nan, 5000.0f, true},
        {"AudioLowPassFilter::cutoffFrequency", lowPass, std::numeric_limits<float>::infinity(), 22000.0f, false},
        {"AudioReverbZone::minDistance", zone, nan, 10.0f, true},
        {"AudioReverbZone::maxDistance", zone, nan, 15.0f, true},
        {"AudioReverbZone::decayTime", zone, nan, 1.49f, true},
        {"AudioReverbZone::decayTime", zone, 1e30f, 20.0f, false},
        {"AudioReverbZone::reflectionsDelay", zone, nan, 0.007f, true},
        {"AudioReverbZone::HFReference", zone, nan, 5000.0f, true},
        {"AudioReverbZone::LFReference", zone, nan, 250.0f, true},
        {"AudioReverbZone::diffusion", zone, nan, 100.0f, true},
        {"AudioReverbZone::density", zone, nan, 100.0f, true},
    };
    lowPass->SetCutoffFrequency(5000.0f);
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.member);
        const std::string name = std::string("DazazEngine.") + c.member;
        const std::string member = name.substr(name.find("::") + 2);
        auto* set =
            ro2ded::ResolveTypedInternalCall<Setter>((name.substr(0, name.find("::") + 2) + "set_" + member).c_str());
        auto* get =
            ro2ded::ResolveTypedInternalCall<Getter>((name.substr(0, name.find("::") + 2) + "get_" + member).c_str());
        ASSERT_TRUE(set && get);
        const std::string warning =
            std::string(c.member).replace(std::string(c.member).find("::"), 2, ".") + ": nan is not finite";
        LogCapture log;
        set(managed(c.target), c.value);
        EXPECT_EQ(c.refused ? 1 : 0, log.CountMessages(warning, kLogTypeWarning));
        EXPECT_NEAR(c.expected, get(managed(c.target)), c.expected * 1e-4f);
    }
}

TEST_F(AudioBindingsTest, FilterCallsStoreScriptValuesUnclampedAndPushThem)
{
    using Setter = void(System::Object*, float);
    using Getter = float(System::Object*);
    auto* setEchoDelay = ro2ded::ResolveTypedInternalCall<Setter>("DazazEngine.AudioEchoFilter::set_delay");
    auto* getEchoDelay = ro2ded::ResolveTypedInternalCall<Getter>("DazazEngine.AudioEchoFilter::get_delay");
    auto* setCutoff = ro2ded::ResolveTypedInternalCall<Setter>("DazazEngine.AudioLowPassFilter::set_cutoffFrequency");
    auto* getCutoff = ro2ded::ResolveTypedInternalCall<Getter>("DazazEngine.AudioLowPassFilter::get_cutoffFrequency");
    auto* setCurve = ro2ded::ResolveTypedInternalCall<void(System::Object*, System::Object*)>(
        "DazazEngine.AudioLowPassFilter::set_customCutoffCurve");
    auto* getCurve = ro2ded::ResolveTypedInternalCall<System::Object*(System::Object*)>(
        "DazazEngine.AudioLowPassFilter::get_customCutoffCurve");
    auto* setRoom = ro2ded::ResolveTypedInternalCall<Setter>("DazazEngine.AudioReverbFilter::set_room");
    auto* setDry = ro2ded::ResolveTypedInternalCall<Setter>("DazazEngine.AudioReverbFilter::set_dryLevel");
    auto* setPreset = ro2ded::ResolveTypedInternalCall<void(System::Object*, int32_t)>(
        "DazazEngine.AudioReverbFilter::set_reverbPreset");
    auto* setChorusDelay = ro2ded::ResolveTypedInternalCall<Setter>("DazazEngine.AudioChorusFilter::set_delay");
    ASSERT_TRUE(setEchoDelay && getEchoDelay && setCutoff && getCutoff && setCurve && getCurve && setRoom && setDry &&
                setPreset && setChorusDelay);
    // Every filter member named for scripts has a body.
    const char* names[] = {"DazazEngine.AudioHighPassFilter::set_highpassResonanceQ",
                           "DazazEngine.AudioDistortionFilter::get_distortionLevel",
                           "DazazEngine.AudioReverbFilter::get_lfReference",
                           "DazazEngine.AudioLowPassFilter::get_lowpassResonanceQ"};
    for (const char* name : names)
        EXPECT_NE(nullptr, ro2ded::ResolveInternalCall(name)) << name;

    GameObject* go = Make("Filters")->GetGameObjectPtr();
    ::AudioEchoFilter* echo = CreateObject<AudioEchoFilter>();
    ::AudioLowPassFilter* lowPass = CreateObject<AudioLowPassFilter>();
    ::AudioReverbFilter* reverb = CreateObject<AudioReverbFilter>();
    AudioChorusFilter* chorus = CreateObject<AudioChorusFilter>();
    for (AudioFilter* filter : std::initializer_list<AudioFilter*>{echo, lowPass, reverb, chorus})
    {
        filter->Reset();
        go->AddComponentInternal(filter);
        filter->SetEnabled(false);
        filter->SetEnabled(true);
        ASSERT_NE(nullptr, filter->GetDSP());
    }
    auto managed = [](Object* object) { return static_cast<System::Object*>(GetScriptingWrapper(object)); };
    auto param = [](AudioFilter* filter, int index)
    {
        float value = 0.0f;
        filter->GetDSP()->getParameter(index, &value, nullptr, 0);
        return value;
    };

    setEchoDelay(managed(echo), 2.9f);
    EXPECT_EQ(2u, echo->m_Delay);
    EXPECT_EQ(2.0f, getEchoDelay(managed(echo)));
    EXPECT_EQ(2.0f, param(echo, 0));
    setChorusDelay(managed(chorus), 0.0f);
    EXPECT_EQ(0.0f, chorus->m_Delay);
    EXPECT_EQ(0.0f, param(chorus, 4));

    setCutoff(managed(lowPass), 22000.0f);
    EXPECT_EQ(22000.0f, getCutoff(managed(lowPass)));
    setCutoff(managed(lowPass), 5.0f);
    EXPECT_EQ(10.0f, getCutoff(managed(lowPass)));

    auto* curve = ro2ded::New<DazazEngine::AnimationCurve>();
    curve->AddKey(0.0f, 1.0f);
    curve->AddKey(25.0f, 0.5f);
    curve->AddKey(50.0f, 0.0f);
    setCurve(managed(lowPass), curve);
    ASSERT_EQ(3, lowPass->GetCustomLowpassLevelCurve().GetKeyCount());
    EXPECT_EQ(0.5f, lowPass->GetCustomLowpassLevelCurve().GetKey(1).time);
    EXPECT_EQ(1.0f, lowPass->GetCustomLowpassLevelCurve().GetKey(2).time);
    auto* copy = static_cast<DazazEngine::AnimationCurve*>(getCurve(managed(lowPass)));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(3, copy->get_length());
    EXPECT_EQ(1.0f, copy->get_Item(2).m_Time);
    {
        LogCapture log;
        setCurve(managed(lowPass), ro2ded::New<DazazEngine::AnimationCurve>());
        setCurve(managed(lowPass), nullptr);
        EXPECT_EQ(2,
                  log.CountMessages(
                      "AudioLowPassFilter.customCutoffCurve must be passed an AnimationCurve with at least 1 element.",
                      kLogTypeError));
        EXPECT_EQ(3, lowPass->GetCustomLowpassLevelCurve().GetKeyCount());
    }

    setPreset(managed(reverb), 3);
    setRoom(managed(reverb), -500.0f);
    setDry(managed(reverb), -500.0f);
    EXPECT_EQ(-1000.0f, reverb->m_Room);
    EXPECT_EQ(-1000.0f, param(reverb, 1));
    EXPECT_EQ(-500.0f, param(reverb, 0));

    ExpectManagedRaise<System::NullReferenceException>([&] { getEchoDelay(nullptr); });

    // Reverb zones clamp in their setters.
    auto* setZoneHF = ro2ded::ResolveTypedInternalCall<Setter>("DazazEngine.AudioReverbZone::set_HFReference");
    auto* setZoneMin = ro2ded::ResolveTypedInternalCall<Setter>("DazazEngine.AudioReverbZone::set_minDistance");
    auto* setZoneMax = ro2ded::ResolveTypedInternalCall<Setter>("DazazEngine.AudioReverbZone::set_maxDistance");
    auto* setZoneRoom =
        ro2ded::ResolveTypedInternalCall<void(System::Object*, int32_t)>("DazazEngine.AudioReverbZone::set_room");
    auto* getZoneRoom =
        ro2ded::ResolveTypedInternalCall<int32_t(System::Object*)>("DazazEngine.AudioReverbZone::get_room");
    ASSERT_TRUE(setZoneHF && setZoneMin && setZoneMax && setZoneRoom && getZoneRoom);
    AudioReverbZone* zone = CreateObject<AudioReverbZone>();
    zone->Reset();
    go->AddComponentInternal(zone);
    setZoneHF(managed(zone), 500.0f);
    EXPECT_EQ(1000.0f, zone->m_HFReference);
    setZoneMin(managed(zone), 20.0f);
    setZoneMax(managed(zone), 5.0f);
    EXPECT_EQ(20.0f, zone->m_MaxDistance);
    setZoneRoom(managed(zone), 300);
    EXPECT_EQ(0, getZoneRoom(managed(zone)));
}

// The velocity update and rolloff modes are three each, reverb presets 27 and
// the user preset; another number from a script is refused and the component
// keeps its mode.
TEST_F(AudioBindingsTest, ScriptModesOutsideTheirValuesAreRefused)
{
    GameObject* go = Make("Ears")->GetGameObjectPtr();
    AudioSource* source = CreateObject<AudioSource>();
    source->m_PlayOnAwake = false;
    go->AddComponentInternal(source);
    AudioListener* listener = CreateObject<AudioListener>();
    go->AddComponentInternal(listener);
    ::AudioReverbFilter* reverb = CreateObject<::AudioReverbFilter>();
    reverb->Reset();
    go->AddComponentInternal(reverb);
    AudioReverbZone* zone = CreateObject<AudioReverbZone>();
    zone->Reset();
    go->AddComponentInternal(zone);
    auto* managedSource = static_cast<DazazEngine::AudioSource*>(GetScriptingWrapper(source));
    auto* managedListener = static_cast<DazazEngine::AudioListener*>(GetScriptingWrapper(listener));
    auto* managedReverb = static_cast<DazazEngine::AudioReverbFilter*>(GetScriptingWrapper(reverb));
    auto* managedZone = static_cast<DazazEngine::AudioReverbZone*>(GetScriptingWrapper(zone));
    managedReverb->set_reverbPreset(27);
    managedZone->set_reverbPreset(3);
    managedSource->set_rolloffMode(1);
    managedSource->set_velocityUpdateMode(2);
    managedListener->set_velocityUpdateMode(1);
    struct Case
    {
        std::function<void(int32_t)> set;
        std::function<int32_t()> get;
        int32_t kept;
        const char* member;
    };
    const Case kCases[] = {
        {[&](int32_t v) { managedSource->set_rolloffMode(v); }, [&] { return managedSource->get_rolloffMode(); }, 1,
         "AudioSource.rolloffMode"},
        {[&](int32_t v) { managedSource->set_velocityUpdateMode(v); },
         [&] { return managedSource->get_velocityUpdateMode(); }, 2, "AudioSource.velocityUpdateMode"},
        {[&](int32_t v) { managedListener->set_velocityUpdateMode(v); },
         [&] { return managedListener->get_velocityUpdateMode(); }, 1, "AudioListener.velocityUpdateMode"},
        {[&](int32_t v) { managedReverb->set_reverbPreset(v); }, [&] { return managedReverb->get_reverbPreset(); }, 27,
         "AudioReverbFilter.reverbPreset"},
        {[&](int32_t v) { managedZone->set_reverbPreset(v); }, [&] { return managedZone->get_reverbPreset(); }, 3,
         "AudioReverbZone.reverbPreset"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.member);
        ASSERT_EQ(c.kept, c.get());
        LogCapture log;
        const bool preset = std::string(c.member).find("reverbPreset") != std::string::npos;
        const int32_t above = preset ? 28 : 3;
        const std::string range = preset ? " is not in [0, 27]" : " is not in [0, 2]";
        c.set(above);
        c.set(-1);
        EXPECT_EQ(1, log.CountMessages(c.member + (": " + std::to_string(above)) + range, kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages(std::string(c.member) + ": -1" + range, kLogTypeWarning));
        EXPECT_EQ(c.kept, c.get());
    }
}

// Filter settings are stored unclamped, so a script number without a value
// would stay in the filter: it is refused through the managed class and the
// setting kept.
TEST_F(AudioBindingsTest, ManagedFilterSettersRefuseNumbersThatAreNotFinite)
{
    GameObject* go = Make("Filters")->GetGameObjectPtr();
    ::AudioChorusFilter* chorus = CreateObject<::AudioChorusFilter>();
    ::AudioDistortionFilter* distortion = CreateObject<::AudioDistortionFilter>();
    ::AudioEchoFilter* echo = CreateObject<::AudioEchoFilter>();
    ::AudioHighPassFilter* highPass = CreateObject<::AudioHighPassFilter>();
    ::AudioLowPassFilter* lowPass = CreateObject<::AudioLowPassFilter>();
    ::AudioReverbFilter* reverb = CreateObject<::AudioReverbFilter>();
    for (::AudioFilter* filter :
         std::initializer_list<::AudioFilter*>{chorus, distortion, echo, highPass, lowPass, reverb})
    {
        filter->Reset();
        go->AddComponentInternal(filter);
    }
    auto* mChorus = static_cast<DazazEngine::AudioChorusFilter*>(GetScriptingWrapper(chorus));
    auto* mDistortion = static_cast<DazazEngine::AudioDistortionFilter*>(GetScriptingWrapper(distortion));
    auto* mEcho = static_cast<DazazEngine::AudioEchoFilter*>(GetScriptingWrapper(echo));
    auto* mHighPass = static_cast<DazazEngine::AudioHighPassFilter*>(GetScriptingWrapper(highPass));
    auto* mLowPass = static_cast<DazazEngine::AudioLowPassFilter*>(GetScriptingWrapper(lowPass));
    auto* mReverb = static_cast<DazazEngine::AudioReverbFilter*>(GetScriptingWrapper(reverb));
    struct Case
    {
        const char* member;
        std::function<void(float)> set;
        std::function<float()> get;
    };
    const Case kCases[] = {
        {"AudioChorusFilter.dryMix", [&](float v) { mChorus->set_dryMix(v); }, [&] { return mChorus->get_dryMix(); }},
        {"AudioChorusFilter.depth", [&](float v) { mChorus->set_depth(v); }, [&] { return mChorus->get_depth(); }},
        {"AudioDistortionFilter.distortionLevel", [&](float v) { mDistortion->set_distortionLevel(v); },
         [&] { return mDistortion->get_distortionLevel(); }},
        {"AudioEchoFilter.decayRatio", [&](float v) { mEcho->set_decayRatio(v); },
         [&] { return mEcho->get_decayRatio(); }},
        {"AudioEchoFilter.wetMix", [&](float v) { mEcho->set_wetMix(v); }, [&] { return mEcho->get_wetMix(); }},
        {"AudioHighPassFilter.cutoffFrequency", [&](float v) { mHighPass->set_cutoffFrequency(v); },
         [&] { return mHighPass->get_cutoffFrequency(); }},
        {"AudioHighPassFilter.highpassResonanceQ", [&](float v) { mHighPass->set_highpassResonanceQ(v); },
         [&] { return mHighPass->get_highpassResonanceQ(); }},
        {"AudioLowPassFilter.lowpassResonanceQ", [&](float v) { mLowPass->set_lowpassResonanceQ(v); },
         [&] { return mLowPass->get_lowpassResonanceQ(); }},
        {"AudioReverbFilter.dryLevel", [&](float v) { mReverb->set_dryLevel(v); },
         [&] { return mReverb->get_dryLevel(); }},
        {"AudioReverbFilter.reflectionsDelay", [&](float v) { mReverb->set_reflectionsDelay(v); },
         [&] { return mReverb->get_reflectionsDelay(); }},
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.member);
        c.set(0.25f);
        ASSERT_EQ(0.25f, c.get());
        LogCapture log;
        c.set(nan);
        c.set(-inf);
        EXPECT_EQ(1, log.CountMessages(std::string(c.member) + ": nan is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages(std::string(c.member) + ": -inf is not finite", kLogTypeWarning));
        EXPECT_EQ(0.25f, c.get());
    }
}
// The audio members scripts can reach, by class.
struct AudioCallNames
{
    const char* className;
    std::vector<const char*> members;
};
const AudioCallNames kAudioCallNames[] = {
    {"AudioSettings",
     {"get_driverCapabilities", "get_speakerMode", "set_speakerMode", "get_dspTime", "get_outputSampleRate",
      "set_outputSampleRate", "GetDSPBufferSize", "INTERNAL_CALL_GetConfiguration", "INTERNAL_CALL_Reset"}},
    {"AudioClip",
     {"get_length", "get_samples", "get_channels", "get_frequency", "get_loadType", "LoadAudioData", "UnloadAudioData",
      "get_preloadAudioData", "get_loadState", "get_loadInBackground", "GetData", "SetData", "Construct_Internal",
      "Init_Internal"}},
    {"AudioListener",
     {"get_volume", "set_volume", "get_pause", "set_pause", "get_velocityUpdateMode", "set_velocityUpdateMode",
      "GetOutputDataHelper", "GetSpectrumDataHelper"}},
    {"AudioSource",
     {"get_volume",
      "set_volume",
      "get_pitch",
      "set_pitch",
      "get_time",
      "set_time",
      "get_timeSamples",
      "set_timeSamples",
      "get_clip",
      "set_clip",
      "get_outputAudioMixerGroup",
      "set_outputAudioMixerGroup",
      "Play",
      "PlayDelayed",
      "PlayScheduled",
      "SetScheduledStartTime",
      "SetScheduledEndTime",
      "Stop",
      "INTERNAL_CALL_Pause",
      "INTERNAL_CALL_UnPause",
      "get_isPlaying",
      "get_isVirtual",
      "PlayOneShot",
      "get_loop",
      "set_loop",
      "get_ignoreListenerVolume",
      "set_ignoreListenerVolume",
      "get_playOnAwake",
      "set_playOnAwake",
      "get_ignoreListenerPause",
      "set_ignoreListenerPause",
      "get_velocityUpdateMode",
      "set_velocityUpdateMode",
      "get_panStereo",
      "set_panStereo",
      "get_spatialBlend",
      "set_spatialBlend",
      "get_spatialize",
      "set_spatialize",
      "get_spatializePostEffects",
      "set_spatializePostEffects",
      "SetCustomCurve",
      "GetCustomCurve",
      "get_reverbZoneMix",
      "set_reverbZoneMix",
      "get_bypassEffects",
      "set_bypassEffects",
      "get_bypassListenerEffects",
      "set_bypassListenerEffects",
      "get_bypassReverbZones",
      "set_bypassReverbZones",
      "get_dopplerLevel",
      "set_dopplerLevel",
      "get_spread",
      "set_spread",
      "get_priority",
      "set_priority",
      "get_mute",
      "set_mute",
      "get_minDistance",
      "set_minDistance",
      "get_maxDistance",
      "set_maxDistance",
      "get_rolloffMode",
      "set_rolloffMode",
      "GetOutputDataHelper",
      "GetSpectrumDataHelper",
      "SetSpatializerFloat",
      "GetSpatializerFloat"}},
    {"AudioReverbZone",
     {"get_minDistance",  "set_minDistance", "get_maxDistance", "set_maxDistance",      "get_reverbPreset",
      "set_reverbPreset", "get_room",        "set_room",        "get_roomHF",           "set_roomHF",
      "get_roomLF",       "set_roomLF",      "get_decayTime",   "set_decayTime",        "get_decayHFRatio",
      "set_decayHFRatio", "get_reflections", "set_reflections", "get_reflectionsDelay", "set_reflectionsDelay",
      "get_reverb",       "set_reverb",      "get_reverbDelay", "set_reverbDelay",      "get_HFReference",
      "set_HFReference",  "get_LFReference", "set_LFReference", "get_diffusion",        "set_diffusion",
      "get_density",      "set_density"}},
    {"AudioLowPassFilter",
     {"get_cutoffFrequency", "set_cutoffFrequency", "get_customCutoffCurve", "set_customCutoffCurve",
      "get_lowpassResonanceQ", "set_lowpassResonanceQ"}},
    {"AudioHighPassFilter",
     {"get_cutoffFrequency", "set_cutoffFrequency", "get_highpassResonanceQ", "set_highpassResonanceQ"}},
    {"AudioDistortionFilter", {"get_distortionLevel", "set_distortionLevel"}},
    {"AudioEchoFilter",
     {"get_delay", "set_delay", "get_decayRatio", "set_decayRatio", "get_dryMix", "set_dryMix", "get_wetMix",
      "set_wetMix"}},
    {"AudioChorusFilter",
     {"get_dryMix", "set_dryMix", "get_wetMix1", "set_wetMix1", "get_wetMix2", "set_wetMix2", "get_wetMix3",
      "set_wetMix3", "get_delay", "set_delay", "get_rate", "set_rate", "get_depth", "set_depth"}},
    {"AudioReverbFilter",
     {"get_reverbPreset",
      "set_reverbPreset",
      "get_dryLevel",
      "set_dryLevel",
      "get_room",
      "set_room",
      "get_roomHF",
      "set_roomHF",
      "get_decayTime",
      "set_decayTime",
      "get_decayHFRatio",
      "set_decayHFRatio",
      "get_reflectionsLevel",
      "set_reflectionsLevel",
      "get_reflectionsDelay",
      "set_reflectionsDelay",
      "get_reverbLevel",
      "set_reverbLevel",
      "get_reverbDelay",
      "set_reverbDelay",
      "get_diffusion",
      "set_diffusion",
      "get_density",
      "set_density",
      "get_hfReference",
      "set_hfReference",
      "get_roomLF",
      "set_roomLF",
      "get_lfReference",
      "set_lfReference"}},
    {"Microphone", {"Start", "End", "get_devices", "IsRecording", "GetPosition", "GetDeviceCaps"}},
};

TEST_F(AudioBindingsTest, EveryAudioMemberHasItsBodyAndNoMixerClassHasAny)
{
    int count = 0;
    for (const AudioCallNames& entry : kAudioCallNames)
    {
        for (const char* member : entry.members)
        {
            const std::string name = std::string("DazazEngine.") + entry.className + "::" + member;
            EXPECT_NE(nullptr, ro2ded::ResolveInternalCall(name.c_str())) << name;
            ++count;
        }
    }
    EXPECT_EQ(202, count);
    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall("DazazEngine.AudioSource::Pause"));
    EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall("DazazEngine.AudioSource::UnPause"));
    const char* mixerCalls[] = {"DazazEngine.Audio.AudioMixer::TransitionToSnapshot",
                                "DazazEngine.Audio.AudioMixer::SetFloat", "DazazEngine.Audio.AudioMixer::GetFloat",
                                "DazazEngine.Audio.AudioMixer::FindSnapshot",
                                "DazazEngine.Audio.AudioMixerSnapshot::TransitionTo"};
    for (const char* name : mixerCalls)
        EXPECT_EQ(nullptr, ro2ded::ResolveInternalCall(name)) << name;
}
} // namespace audio_bindings_tests
