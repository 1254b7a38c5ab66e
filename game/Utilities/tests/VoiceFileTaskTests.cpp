// Voice clips and files on real clips of the audio manager: the microphone
// level, silence and re-timed copies, stored voice files loaded as clips on
// the main thread, and downloads into the voice folder from a loopback
// server.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/files/DataFolders.h"
#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/VoiceClipTools.h"
#include "game/Utilities/VoiceFileTask.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/AudioSource.h"
#include "managed/engine/Microphone.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScriptAudioManager.h"
#include "tests/support/TempFolder.h"

namespace voice_file_task_tests
{
namespace fs = std::filesystem;
using System::String;

// The folder provider is a plain function pointer and can capture nothing, so the fixture puts its
// temporary folder's path here for Documents() to hand out.
std::string gDocuments;
core::string Documents()
{
    return core::string(gDocuments.c_str());
}

KitRecordDriver Mic()
{
    KitRecordDriver driver;
    driver.name = "Mic";
    driver.caps = 0x10;
    return driver;
}

System::ArrayOf<float>* Floats(const std::vector<float>& values)
{
    auto* array = System::ArrayOf<float>::New(static_cast<int32_t>(values.size()));
    std::copy(values.begin(), values.end(), array->Data());
    return array;
}

// Counts the listed components that still convert to true; a reference whose object has been
// destroyed converts to false and is left out. The tests take 0 as proof that a carrier has gone.
int32_t LiveCarriers()
{
    int32_t live = 0;
    System::ArrayOf<DazazEngine::Object*>* all =
        DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<VoiceFileTask>());
    for (DazazEngine::Object* o : *all)
        live += DazazEngine::Object::ObjectToBool(o) ? 1 : 0;
    return live;
}

class VoiceFileTaskTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        gDocuments = m_Documents.path();
        SetShellFolderProvider(&Documents, nullptr);
        m_Audio = std::make_unique<ScriptAudioManager>(std::vector<KitRecordDriver>{Mic()});
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against an
        // audio manager that did not start.
        ASSERT_TRUE(m_Audio->Running());
    }
    // Undoes SetUp in reverse, with the world last. A provider left in place would let later tests
    // in the process resolve folders to the directory of a finished test.
    void TearDown() override
    {
        m_Audio.reset();
        SetShellFolderProvider(nullptr, nullptr);
        UtilityWorldTest::TearDown();
    }

    DazazEngine::AudioSource* SourceWith(DazazEngine::AudioClip* clip)
    {
        auto* source = AddTo<DazazEngine::AudioSource>("VoiceSource");
        source->set_clip(clip);
        return source;
    }
    // Checks the condition before each frame, so nothing is pumped when it already holds. At most
    // 500 frames with 5 ms pauses, about 2.5 s plus frame time, give pool threads and the server
    // room to work. The condition runs once more for the result, so it must not have side effects.
    template <typename F> bool FramesUntil(F done)
    {
        for (int32_t i = 0; i < 500 && !done(); ++i)
        {
            m_World.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }
    std::string Url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_Server.Port()) + path;
    }

    TempFolder m_Documents;
    std::unique_ptr<ScriptAudioManager> m_Audio;
    LoopbackHttpServer m_Server;
};

TEST(VoiceLevel, ARisingRunAddsUpAndNegativeSamplesNeverCount)
{
    struct Case
    {
        std::vector<float> window;
        float level;
    };
    // A sample adds to the level when it is above the largest one so far, which starts at 0. So
    // 0.2, 0.1, 0.3, 0.6 gives 0.2 + 0.3 + 0.6 = 1.1, while in 0.5, 0.1, 0.2 the first sample
    // hides the rest and the level stays 0.5.
    const Case cases[] = {
        {{0.1f, 0.2f, 0.4f, 0, 0, 0, 0, 0}, 0.7f},
        {{0.5f, 0.1f, 0.2f, 0, 0, 0, 0, 0}, 0.5f},
        {{-0.5f, -0.1f, 0, 0, 0, 0, 0, 0}, 0.0f},
        {{0.2f, 0.1f, 0.3f, 0.6f, 0, 0, 0, 0}, 1.1f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.level, VoiceClipTools::LevelOf(c.window.data(), 8), 1e-6f) << c.level;
}

TEST_F(VoiceFileTaskTest, TheMicrophoneLevelReadsTheWindowBeforeTheWritePositionFromSampleZero)
{
    auto* tools = AddTo<VoiceClipTools>("VoiceTools");
    DazazEngine::AudioClip* idle = DazazEngine::AudioClip::Create(String::New("idle"), 100, 1, 8000, false);
    idle->SetData(Floats({0.5f, 0.5f}), 0);
    // Not recording: 0 whatever the clip holds.
    EXPECT_EQ(0.0f, tools->GetMicrophoneLevel(SourceWith(idle)));

    DazazEngine::AudioClip* recording = DazazEngine::Microphone::Start(nullptr, true, 1, 8000);
    ASSERT_NE(nullptr, recording);
    ASSERT_TRUE(DazazEngine::Microphone::IsRecording(nullptr));
    // With the position below 9 the window starts at sample 0, which is where the next line puts
    // its values. A later position would read other samples.
    ASSERT_LT(DazazEngine::Microphone::GetPosition(nullptr), 9);
    // The ninth value is a marker outside the eight-sample window. Were it read too, the level
    // would be 0.1 + 0.2 + 0.4 + 0.9 = 1.6 instead of 0.7.
    recording->SetData(Floats({0.1f, 0.2f, 0.4f, 0, 0, 0, 0, 0, 0.9f}), 0);
    EXPECT_NEAR(0.7f, tools->GetMicrophoneLevel(SourceWith(recording)), 1e-4f);
    LogCapture capture;
    // Recording is still on here, so this reaches the missing clip instead of stopping at the idle
    // microphone; it must answer 0 and log an error.
    EXPECT_EQ(0.0f, tools->GetMicrophoneLevel(SourceWith(nullptr)));
    EXPECT_EQ(1, capture.CountMessages("", kLogTypeError));
    DazazEngine::Microphone::End(nullptr);
}

TEST_F(VoiceFileTaskTest, SilenceAndCopiesAtAnotherRate)
{
    auto* tools = AddTo<VoiceClipTools>("VoiceTools");
    DazazEngine::AudioClip* stereo = DazazEngine::AudioClip::Create(String::New("stereo"), 1000, 2, 22050, false);
    DazazEngine::AudioSource* source = SourceWith(stereo);
    EXPECT_FALSE(tools->HasSound(source));
    // The offset counts samples per channel, so the first value written is 998 * 2 = 1996 and 0.25
    // lands at index 1999, the very last. HasSound has to scan the whole clip to find it.
    stereo->SetData(Floats({0, 0, 0, 0.25f}), 998);
    EXPECT_TRUE(tools->HasSound(source));

    DazazEngine::AudioClip* copy = tools->CopyWithFrequency(source, 8000);
    ASSERT_NE(nullptr, copy);
    // Every value of the source becomes a sample of the copy.
    EXPECT_EQ(2000, copy->get_samples());
    EXPECT_EQ(2, copy->get_channels());
    EXPECT_EQ(8000, copy->get_frequency());
    // The copy has 2000 samples on two channels, hence 4000 values. Finding 0.25 again at index
    // 1999 shows the values moved over one for one, with no resampling.
    auto* values = System::ArrayOf<float>::New(4000);
    copy->GetData(values, 0);
    EXPECT_EQ(0.25f, values->Data()[1999]);

    LogCapture capture;
    DazazEngine::AudioSource* empty = SourceWith(nullptr);
    EXPECT_FALSE(tools->HasSound(empty));
    EXPECT_EQ(nullptr, tools->CopyWithFrequency(empty, 8000));
    EXPECT_EQ(2, capture.CountMessages("", kLogTypeError));
}

TEST_F(VoiceFileTaskTest, AStoredVoiceFileBecomesAClipOnTheMainThreadAndTheCarrierGoes)
{
    // 800 samples are five whole frames of 160, so encoding drops nothing and the loaded clip can
    // be compared by its exact length.
    std::vector<float> tone(800);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(static_cast<float>(i) * 0.2f);
    System::ArrayOf<uint8_t>* amr = AmrCodec::Encode(Floats(tone), 800, true);
    const std::string stored = m_Documents.path() + "/message.amr";
    // The temporary stream closes at the end of the statement, so the bytes are written out before
    // the load opens the file.
    std::ofstream(stored, std::ios::binary).write(reinterpret_cast<const char*>(amr->Data()), amr->get_Length());
    const std::string empty = m_Documents.path() + "/empty.amr";
    std::ofstream(empty, std::ios::binary).write("#!AMR\n", 6);
    // One-byte empty frames each decode to a whole frame: more samples than
    // an array holds. The script still hears back.
    const std::string oversized = m_Documents.path() + "/oversized.amr";
    {
        // With 160 samples to a frame the count is 2147483647 / 160 + 1 = 13421773 frames, which
        // would decode to 2147483680 samples, just past the int32 limit. The block releases the 13
        // MB string before the loads start.
        std::string bytes = "#!AMR\n";
        bytes.append(INT32_MAX / AmrCodec::kFrameSamples + 1, static_cast<char>(15 << 3));
        std::ofstream(oversized, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    struct Case
    {
        std::string path;
        bool clip;
    };
    const Case cases[] = {
        {stored, true}, {empty, false}, {oversized, false}, {m_Documents.path() + "/missing.amr", false}};
    for (const Case& c : cases)
    {
        int calls = 0;
        DazazEngine::AudioClip* clip = nullptr;
        std::thread::id thread;
        VoiceFileTask::LoadVoiceClip(String::New(c.path), VoiceClipCallback::FromLambda(
                                                              [&](DazazEngine::AudioClip* loaded)
                                                              {
                                                                  ++calls;
                                                                  clip = loaded;
                                                                  thread = std::this_thread::get_id();
                                                              }));
        // The read finishes on a pool thread, which only hands over.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // No frame has been pumped yet, so the callback cannot have run even if the read is long
        // done, and the carrier is still there to deliver it.
        EXPECT_EQ(0, calls) << c.path;
        EXPECT_EQ(1, LiveCarriers());
        ASSERT_TRUE(FramesUntil([&] { return calls > 0; })) << c.path;
        // One more frame lets the carrier's removal take effect and would expose a second
        // callback.
        m_World.Frame();
        EXPECT_EQ(1, calls);
        EXPECT_EQ(std::this_thread::get_id(), thread);
        EXPECT_EQ(0, LiveCarriers()) << c.path;
        ASSERT_EQ(c.clip, clip != nullptr) << c.path;
        if (clip == nullptr)
            continue;
        EXPECT_EQ(800, clip->get_samples());
        EXPECT_EQ(1, clip->get_channels());
        EXPECT_EQ(8000, clip->get_frequency());
    }
}

// Callbacks of both kinds go into one list as text, so a single comparison checks their values,
// their number and their order.
struct Outcome
{
    std::vector<std::string> calls;
};

VoiceDoneCallback* DoneInto(Outcome& outcome)
{
    return VoiceDoneCallback::FromLambda([&outcome](bool ok)
                                         { outcome.calls.push_back(ok ? "done(true)" : "done(false)"); });
}
VoiceErrorCallback* ErrorInto(Outcome& outcome)
{
    return VoiceErrorCallback::FromLambda([&outcome](int32_t code, String*)
                                          { outcome.calls.push_back("error(" + std::to_string(code) + ")"); });
}

// Whether this process holds the file open.
bool HoldsOpen(const std::string& path)
{
    std::error_code error;
    // Links in /proc/self/fd point at resolved paths, so the wanted path is resolved too. If the
    // file does not exist the result is empty and no descriptor matches.
    const fs::path wanted = fs::canonical(path, error);
    for (const auto& entry : fs::directory_iterator("/proc/self/fd", error))
    {
        // A descriptor may be closed by another thread between the listing and this read. Its own
        // error code lets that entry be passed over without ending the search.
        std::error_code linkError;
        const fs::path target = fs::read_symlink(entry.path(), linkError);
        if (!linkError && target == wanted)
            return true;
    }
    return false;
}

// A carrier that goes while its read is on the pool (as at shut-down, which
// destroys every game object) waits for that read: nothing of it is left
// running, the file is closed and the script hears nothing more.
TEST_F(VoiceFileTaskTest, ACarrierThatGoesMidReadLeavesNoReadRunning)
{
    std::vector<float> tone(800, 0.25f);
    System::ArrayOf<uint8_t>* amr = AmrCodec::Encode(Floats(tone), 800, true);
    const std::string stored = m_Documents.path() + "/pending.amr";
    std::ofstream(stored, std::ios::binary).write(reinterpret_cast<const char*>(amr->Data()), amr->get_Length());
    int calls = 0;
    VoiceFileTask::LoadVoiceClip(String::New(stored),
                                 VoiceClipCallback::FromLambda([&](DazazEngine::AudioClip*) { ++calls; }));
    ASSERT_EQ(1, LiveCarriers());
    DestroyAllScriptGameObjects();
    EXPECT_EQ(0, LiveCarriers());
    // This has to come before WaitForIdle: once the pool is idle the file would be closed either
    // way, and a read that outlived its carrier would go unnoticed.
    EXPECT_FALSE(HoldsOpen(stored)) << "the read still runs after its carrier went";
    // Draining the pool and then running a frame gives a late hand-over its chance to call back,
    // so the count of 0 means something.
    System::Threading::ThreadPool::WaitForIdle();
    m_World.Frame();
    EXPECT_EQ(0, calls);
}

// The instance form of the download works on the component it is called on
// (no carrier of its own) and takes that component's game object at the end.
TEST_F(VoiceFileTaskTest, TheInstanceFormDownloadsOnItsOwnComponent)
{
    m_Server.Route("/own.amr", std::string("#!AMR\nown", 9));
    const ro2ded::MethodInfo* instanceForm = nullptr;
    // The static and the instance form share a name, so the lookup also tells them apart by
    // IsStatic and the parameter count.
    for (const ro2ded::MethodInfo* method : ro2ded::ClassOf<VoiceFileTask>()->methods)
        if (std::string(method->name) == "DownloadVoiceFile" && !method->IsStatic() && method->parameterCount == 4)
            instanceForm = method;
    ASSERT_NE(nullptr, instanceForm);

    auto* own = AddTo<VoiceFileTask>("OwnVoiceCarrier");
    Outcome outcome;
    Ro2DedObject* arguments[] = {String::New(Url("/own.amr")), String::New("own.amr"), DoneInto(outcome),
                                 ErrorInto(outcome)};
    Ro2DedObject* raised = nullptr;
    ro2ded::RuntimeInvoke(instanceForm, own, arguments, &raised);
    ASSERT_EQ(nullptr, raised);
    // The one live carrier is the component added above, so the call made no second one.
    EXPECT_EQ(1, LiveCarriers());
    ASSERT_TRUE(FramesUntil([&] { return !outcome.calls.empty(); }));
    m_World.Frame();
    EXPECT_EQ(std::vector<std::string>{"done(true)"}, outcome.calls);
    EXPECT_EQ(0, LiveCarriers());
    EXPECT_TRUE(fs::exists(std::string(VoiceFileTask::VoiceFolder()->ToUtf8()) + "/own.amr"));
}

// A download whose file cannot be stored answers the script as a failed
// download does, and its carrier goes.
TEST_F(VoiceFileTaskTest, AFileThatCannotBeStoredFailsTheDownloadAndTheCarrierGoes)
{
    m_Server.Route("/w.amr", std::string("#!AMR\nw", 7));
    const std::string folder = std::string(VoiceFileTask::VoiceFolder()->ToUtf8());
    // A folder under the very name the download wants means the file cannot be put in place.
    fs::create_directories(folder + "/taken.amr");
    // A plain file named blocked keeps the folder of the same name from being made, so
    // blocked/w.amr has nowhere to go.
    std::ofstream(folder + "/blocked", std::ios::binary) << "a file where a folder should be";
    for (const char* name : {"blocked/w.amr", "taken.amr"})
    {
        Outcome outcome;
        LogCapture capture;
        VoiceFileTask::DownloadVoiceFile(String::New(Url("/w.amr")), String::New(name), DoneInto(outcome),
                                         ErrorInto(outcome));
        ASSERT_TRUE(FramesUntil([&] { return outcome.calls.size() >= 2; })) << name;
        m_World.Frame();
        EXPECT_EQ((std::vector<std::string>{"error(4)", "done(false)"}), outcome.calls) << name;
        EXPECT_EQ(0, LiveCarriers()) << name;
        EXPECT_EQ(1, capture.CountMessages("voice download failed", kLogTypeError)) << name;
    }
    EXPECT_TRUE(fs::is_directory(folder + "/taken.amr"));
}

TEST_F(VoiceFileTaskTest, DownloadsLandInTheVoiceFolderWithTheirFolders)
{
    m_Server.Route("/a.amr", std::string("#!AMR\nfirst", 11));
    m_Server.Route("/b.amr", std::string("#!AMR\nsecond", 12));
    Outcome first, second;
    // Neither peer nor peer/7 exists in this test's fresh folder, so the download has to create
    // both levels.
    VoiceFileTask::DownloadVoiceFile(String::New(Url("/a.amr")), String::New("peer/7/a.amr"), DoneInto(first),
                                     ErrorInto(first));
    VoiceFileTask::DownloadVoiceFile(String::New(Url("/b.amr")), String::New("b.amr"), DoneInto(second),
                                     ErrorInto(second));
    EXPECT_EQ(2, LiveCarriers());
    ASSERT_TRUE(FramesUntil([&] { return !first.calls.empty() && !second.calls.empty(); }));
    m_World.Frame();
    EXPECT_EQ(std::vector<std::string>{"done(true)"}, first.calls);
    EXPECT_EQ(std::vector<std::string>{"done(true)"}, second.calls);
    EXPECT_EQ(0, LiveCarriers());
    const std::string folder = std::string(VoiceFileTask::VoiceFolder()->ToUtf8());
    auto content = [](const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(std::string("#!AMR\nfirst", 11), content(folder + "/peer/7/a.amr"));
    EXPECT_EQ(std::string("#!AMR\nsecond", 12), content(folder + "/b.amr"));
}

TEST_F(VoiceFileTaskTest, AFailedDownloadReportsTheErrorBeforeTheOutcome)
{
    LoopbackHttpReply missing;
    missing.status = 404;
    missing.reason = "Not Found";
    m_Server.Route("/gone.amr", missing);
    Outcome outcome;
    LogCapture capture;
    VoiceFileTask::DownloadVoiceFile(String::New(Url("/gone.amr")), String::New("gone.amr"), DoneInto(outcome),
                                     ErrorInto(outcome));
    ASSERT_TRUE(FramesUntil([&] { return outcome.calls.size() >= 2; }));
    m_World.Frame();
    EXPECT_EQ((std::vector<std::string>{"error(4)", "done(false)"}), outcome.calls);
    EXPECT_EQ(0, LiveCarriers());
    EXPECT_FALSE(fs::exists(std::string(VoiceFileTask::VoiceFolder()->ToUtf8()) + "/gone.amr"));
}

TEST_F(VoiceFileTaskTest, FileNamesThatLeaveTheVoiceFolderAreRefused)
{
    m_Server.Route("/v.amr", std::string("#!AMR\nv", 7));
    // Four ways out: straight to the parent, down into a and then two levels up, an absolute path,
    // and a drive prefix. The route above answers normally, so the refusal rests on the name
    // alone.
    const char* names[] = {"../outside/v.amr", "a/../../outside/v.amr", "/tmp/outside-voice.amr", "C:/outside/v.amr"};
    for (const char* name : names)
    {
        Outcome outcome;
        LogCapture capture;
        VoiceFileTask::DownloadVoiceFile(String::New(Url("/v.amr")), String::New(name), DoneInto(outcome),
                                         ErrorInto(outcome));
        ASSERT_TRUE(FramesUntil([&] { return outcome.calls.size() >= 2; })) << name;
        m_World.Frame();
        EXPECT_EQ((std::vector<std::string>{"error(4)", "done(false)"}), outcome.calls) << name;
        EXPECT_EQ(0, LiveCarriers());
    }
    // Nothing was written or made beside the voice folder.
    EXPECT_FALSE(fs::exists(m_Documents.path() + "/outside"));
    EXPECT_FALSE(fs::exists("/tmp/outside-voice.amr"));
    // On Linux C: is an ordinary folder name, so a name that slipped through would land inside the
    // voice folder and not beside it.
    EXPECT_FALSE(fs::exists(std::string(VoiceFileTask::VoiceFolder()->ToUtf8()) + "/C:"));
}
} // namespace voice_file_task_tests
