// Sending recorded voice messages: encoding a copy of the clip on a worker,
// uploading to a loopback storage service, recognition through the web text
// requester against a loopback service, and the script's callbacks on the
// main thread in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/ThreadTask.h"
#include "game/Utilities/UploadSigner.h"
#include "game/Utilities/VoiceFileTask.h"
#include "game/Utilities/VoiceSendTask.h"
#include "game/Utilities/WebTextRequester.h"
#include "game/Utilities/tests/TestText.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/Microphone.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/FakeMicrophone.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScriptAudioManager.h"

namespace voice_send_task_tests
{
using System::String;

using utilities_test_text::U;

VoiceSendTask* LiveTask()
{
    System::ArrayOf<DazazEngine::Object*>* all =
        DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<VoiceSendTask>());
    for (DazazEngine::Object* o : *all)
        if (DazazEngine::Object::ObjectToBool(o))
            return static_cast<VoiceSendTask*>(o);
    return nullptr;
}

std::vector<VoiceSendTask*> LiveTasks()
{
    std::vector<VoiceSendTask*> live;
    System::ArrayOf<DazazEngine::Object*>* all =
        DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<VoiceSendTask>());
    for (DazazEngine::Object* o : *all)
        if (DazazEngine::Object::ObjectToBool(o))
            live.push_back(static_cast<VoiceSendTask*>(o));
    return live;
}

// A route whose answers wait while the gate is shut (at most 10 s).
struct Gate
{
    // Atomic because the test opens and shuts it while a server handler is waiting on it.
    std::atomic<bool> open{true};
    // After 10000 waits of 1 ms it returns as if the gate were open, so a test that fails with the
    // gate shut does not hold the server for good.
    void Wait() const
    {
        for (int waited = 0; !open.load() && waited < 10000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

class VoiceSendTaskTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Audio = std::make_unique<ScriptAudioManager>();
        ASSERT_TRUE(m_Audio->Running());
        UploadConfig::EnsureDefaults();
        m_SavedUrl = UploadConfig::uploadUrl;
        UploadConfig::uploadUrl = String::New(m_Server.Url("/upload"));
        m_Server.Handle("/upload",
                        [this](const LoopbackHttpRequest&)
                        {
                            m_UploadGate.Wait();
                            LoopbackHttpReply reply;
                            reply.status = m_UploadStatus.load();
                            reply.body = "{}";
                            return reply;
                        });
        // The recognition service wraps its text in the requester's markers.
        m_Server.Handle("/recognize",
                        [this](const LoopbackHttpRequest&)
                        {
                            m_RecognitionGate.Wait();
                            LoopbackHttpReply reply;
                            // Taken after the gate, so Answer() can still change the text while a
                            // request waits, and the reply carries the text in force once the gate
                            // opens.
                            std::lock_guard<std::mutex> lock(m_AnswerLock);
                            reply.body =
                                std::string(WebTextRequester::kStartMarker) + m_Answer + WebTextRequester::kEndMarker;
                            return reply;
                        });
        // The requester is held in a static, so one left by an earlier test in the process would
        // otherwise be used again.
        WebTextRequester::instance = nullptr;
        WebTextRequester::serviceKey = nullptr;
        WebTextRequester::baseAddress = String::New(m_Server.Url("/"));
    }
    void TearDown() override
    {
        // Handlers may still wait at a gate; opening both first keeps the shutdown below from
        // waiting out their 10 s.
        m_UploadGate.open = true;
        m_RecognitionGate.open = true;
        if (DazazEngine::Object::ObjectToBool(WebTextRequester::instance))
            WebTextRequester::instance->StopRequests();
        WebTextRequester::instance = nullptr;
        WebTextRequester::baseAddress = nullptr;
        UploadConfig::uploadUrl = m_SavedUrl;
        TimerManager::instance = nullptr;
        m_Audio.reset();
        UtilityWorldTest::TearDown();
        // The handlers use this fixture's gates, status and answer, and these members are
        // destroyed before m_Server because they are declared after it. Stopping the server here
        // ends the handlers while those members still exist.
        m_Server.Stop();
    }
    void Answer(const std::string& text)
    {
        std::lock_guard<std::mutex> lock(m_AnswerLock);
        m_Answer = text;
    }
    // Compares the start of the target, since a recognition target goes on with its query. Earlier
    // cases of a loop stay in the server's list, so callers take the last entry or a difference of
    // counts.
    std::vector<LoopbackHttpRequest> RequestsTo(const std::string& path)
    {
        std::vector<LoopbackHttpRequest> found;
        for (const LoopbackHttpRequest& request : m_Server.Requests())
            if (request.target.compare(0, path.size(), path) == 0)
                found.push_back(request);
        return found;
    }
    // Every exchange of the requester has ended (answered or failed).
    bool RecognitionsEnded()
    {
        WebTextRequester* requester = WebTextRequester::instance;
        if (!DazazEngine::Object::ObjectToBool(requester))
            return true;
        for (int32_t i = 0; i < requester->routines->get_Count(); ++i)
            if (!requester->routines->get_Item(i)->get_Finished())
                return false;
        return true;
    }

    DazazEngine::AudioClip* Clip(int32_t samples)
    {
        DazazEngine::AudioClip* clip = DazazEngine::AudioClip::Create(String::New("voice"), samples, 1, 8000, false);
        auto* tone = System::ArrayOf<float>::New(samples);
        // A square wave of 40 samples a period, 200 Hz at 8000 Hz, gives the encoder something
        // other than silence.
        for (int32_t i = 0; i < samples; ++i)
            tone->Data()[i] = (i % 40 < 20) ? 0.3f : -0.3f;
        clip->SetData(tone, 0);
        return clip;
    }
    // The tests vary just the clip, the count and the recognition id; the other values are fixed
    // so that the results can be checked for 5, 1.5 and extra. The callbacks take notes in the
    // order they arrive and keep the last result objects.
    void Send(DazazEngine::AudioClip* clip, int32_t sampleCount, int64_t recognitionId = 77)
    {
        VoiceSendTask::Send(String::New("msg-1.amr"), clip, recognitionId, 5, 1.5f, String::New("extra"), sampleCount,
                            String::New("voices"),
                            VoiceRecognizedCallback::FromLambda(
                                [this](VoiceMessageInfo* info)
                                {
                                    Note("recognized(" + U(info->text) + ")");
                                    m_Info = info;
                                }),
                            VoiceUploadedCallback::FromLambda(
                                [this](VoiceUploadResult* result)
                                {
                                    Note(std::string("uploaded(") + (result->success ? "true" : "false") + ")");
                                    m_Result = result;
                                }),
                            VoiceErrorCallback::FromLambda([this](int32_t code, String*)
                                                           { Note("error(" + std::to_string(code) + ")"); }));
    }
    void Note(const std::string& event)
    {
        m_Events.push_back(event);
        // A call from another thread adds an extra entry, so the comparisons of the event list
        // fail without a separate check in the tests.
        if (std::this_thread::get_id() != m_Main)
            m_Events.push_back("off the main thread");
    }
    // Stops after 400 frames with 5 ms pauses, about 2 s plus frame time. The condition is tested
    // before each frame and once more for the result, so it must not change anything.
    template <typename F> bool FramesUntil(F done)
    {
        for (int32_t i = 0; i < 400 && !done(); ++i)
        {
            m_World.Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return done();
    }

    std::unique_ptr<ScriptAudioManager> m_Audio;
    LoopbackHttpServer m_Server;
    Gate m_UploadGate;
    Gate m_RecognitionGate;
    std::atomic<int> m_UploadStatus{200};
    std::mutex m_AnswerLock;
    std::string m_Answer = "hello";
    String* m_SavedUrl = nullptr;
    std::vector<std::string> m_Events;
    VoiceMessageInfo* m_Info = nullptr;
    VoiceUploadResult* m_Result = nullptr;
    std::thread::id m_Main = std::this_thread::get_id();
};

TEST_F(VoiceSendTaskTest, TheCountAskedForGetsTenPercentHeadroomAndTheClipBoundsIt)
{
    struct Case
    {
        int32_t clipSamples;
        int32_t sampleCount;
        int32_t frames;
    };
    // 1000 asked for becomes 1100 with the headroom. A clip of 800 cuts that to 800, five frames
    // of 160; a clip of 2000 leaves 1100, which is six whole frames, the 140 samples over being
    // dropped. The huge count in the last case is bounded by the clip to 800 again.
    for (const Case& c : {Case{800, 1000, 5}, Case{2000, 1000, 6}, Case{800, 100000000, 5}})
    {
        m_Events.clear();
        Send(Clip(c.clipSamples), c.sampleCount);
        // The copy holds what is encoded: a count far past the clip takes
        // no more room than the clip.
        ASSERT_NE(nullptr, LiveTask());
        EXPECT_EQ(std::min(c.clipSamples, 1100), LiveTask()->samples->get_Length()) << c.sampleCount;
        ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= 2 && LiveTask() == nullptr; })) << c.clipSamples;
        // Six bytes of file header, then 32 bytes a frame: 166 for five frames, 198 for six.
        const std::string length = std::to_string(6 + 32 * c.frames);
        // The same voice data goes to recognition, under the message's id.
        LoopbackHttpRequest recognition = RequestsTo("/recognize").back();
        EXPECT_EQ(length, recognition.Header(WebTextRequester::kLengthHeader)) << c.clipSamples;
        EXPECT_EQ(6u + 32 * c.frames, recognition.body.size()) << c.clipSamples;
        EXPECT_EQ(0u, recognition.body.find("#!AMR\n"));
        EXPECT_NE(std::string::npos, recognition.target.find("rate=77&")) << recognition.target;
        // The upload is a form with several parts. The voice part starts at the file header and
        // must end exactly where the next boundary line begins, so no byte is cut or added.
        std::string body = RequestsTo("/upload").back().body;
        size_t content = body.find("#!AMR\n");
        ASSERT_NE(std::string::npos, content);
        EXPECT_EQ(content + 6 + 32 * c.frames, body.find("\n--", content)) << c.clipSamples;
        EXPECT_EQ(recognition.body, body.substr(content, recognition.body.size()));
        // The file name is the upload's key.
        EXPECT_NE(std::string::npos, body.find("\n\nmsg-1.amr\n--")) << body.substr(0, content);
    }
    ASSERT_NE(nullptr, m_Info);
    ASSERT_NE(nullptr, m_Result);
    EXPECT_EQ("hello", U(m_Info->text));
    EXPECT_EQ(5, m_Info->id);
    EXPECT_EQ("msg-1.amr", U(m_Info->fileName));
    EXPECT_EQ(1.5f, m_Result->userValue);
    EXPECT_EQ("extra", U(m_Result->userText));
}

// A message recorded with the microphone (from a fake one hearing a tone)
// is sent whole: one second at 8 kHz is 50 voice frames.
TEST_F(VoiceSendTaskTest, AMessageRecordedWithTheMicrophoneIsSentAndRecognised)
{
    m_Audio.reset();
    m_Audio = std::make_unique<ScriptAudioManager>(
        std::vector<KitRecordDriver>{fake_microphone::Hearing(fake_microphone::Tone(220.0f, 0.5f, 1.0f))});
    ASSERT_TRUE(m_Audio->Running());
    DazazEngine::AudioClip* recording = DazazEngine::Microphone::Start(nullptr, false, 1, 8000);
    ASSERT_NE(nullptr, recording);
    // The recording does not loop, so it ends by itself after its one second; updating the manager
    // is what moves it on, and the limit of 1000 keeps a stuck recording from hanging the test.
    for (int i = 0; i < 1000 && DazazEngine::Microphone::IsRecording(nullptr); ++i)
        m_Audio->Manager().Update();
    ASSERT_FALSE(DazazEngine::Microphone::IsRecording(nullptr));

    // 8000 with headroom is 8800, but the clip holds 8000: 50 frames, or 6 + 32 * 50 = 1606 bytes.
    Send(recording, 8000);
    ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= 2 && LiveTask() == nullptr; }));
    // Upload and recognition run independently, so their callbacks may come in either order; a
    // sorted copy is compared.
    std::vector<std::string> events = m_Events;
    std::sort(events.begin(), events.end());
    EXPECT_EQ((std::vector<std::string>{"recognized(hello)", "uploaded(true)"}), events);
    LoopbackHttpRequest recognition = RequestsTo("/recognize").back();
    ASSERT_EQ(6u + 32 * 50, recognition.body.size());
    // Voice, not the silence of a microphone that heard nothing.
    auto* silence = System::ArrayOf<float>::New(8000);
    // Silence of the same length gives the same number of bytes, so only the content can tell the
    // two apart.
    System::ArrayOf<uint8_t>* quiet = AmrCodec::Encode(silence, 8000, true);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(quiet->Data()), quiet->get_Length()), recognition.body);
}

TEST_F(VoiceSendTaskTest, ATrailingFullWidthCommaIsDropped)
{
    struct Case
    {
        // The bytes EF BC 8C are the full-width comma in UTF-8. It goes at the end, even if
        // nothing is left, and stays inside a text. The literals are split before b because it
        // would otherwise be read as one more hex digit of the escape.
        const char* answer;
        std::string text;
    };
    // The second answer is the comma written as the service's escape.
    for (const Case& c : {Case{"abc\xEF\xBC\x8C", "abc"}, Case{"\\uff0c", ""},
                          Case{"a\xEF\xBC\x8C"
                               "b",
                               "a\xEF\xBC\x8C"
                               "b"}})
    {
        m_Events.clear();
        Answer(c.answer);
        Send(Clip(800), 800);
        ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= 2 && LiveTask() == nullptr; }));
        std::vector<std::string> events = m_Events;
        std::sort(events.begin(), events.end());
        EXPECT_EQ((std::vector<std::string>{"recognized(" + c.text + ")", "uploaded(true)"}), events) << c.answer;
    }
}

TEST_F(VoiceSendTaskTest, TheCarrierStaysUntilBothBranchesHaveReported)
{
    struct Case
    {
        int status;
        std::vector<std::string> upload;
    };
    // A failed upload makes two callbacks, the error first, and neither ends the wait for
    // recognition.
    for (const Case& c : {Case{200, {"uploaded(true)"}}, Case{500, {"error(5)", "uploaded(false)"}}})
    {
        m_UploadStatus = c.status;
        m_RecognitionGate.open = false;
        m_Events.clear();
        Answer("late");
        Send(Clip(800), 800);
        ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= c.upload.size(); })) << c.status;
        EXPECT_EQ(c.upload, m_Events);
        // Extra frames give the carrier time to go too early, should the upload alone be enough to
        // end it.
        for (int i = 0; i < 3; ++i)
            m_World.Frame();
        ASSERT_NE(nullptr, LiveTask()) << c.status;
        m_RecognitionGate.open = true;
        ASSERT_TRUE(FramesUntil([&] { return LiveTask() == nullptr; })) << c.status;
        EXPECT_EQ("recognized(late)", m_Events.back());
    }
}

// The requester's answer is handled before Update has seen the upload that
// already finished on its thread: the upload is still reported, then the
// carrier goes; the requester's own answer, arriving later, adds nothing.
TEST_F(VoiceSendTaskTest, AnUploadDoneButNotYetReportedIsStillReportedWhenRecognitionEndsFirst)
{
    m_UploadGate.open = false;
    m_RecognitionGate.open = false;
    Answer("from the service");
    Send(Clip(800), 800);
    // Both requests have reached the server and are held at their gates, so from here the test
    // decides which branch ends first.
    ASSERT_TRUE(FramesUntil([&] { return m_Server.RequestCount() == 2; }));
    VoiceSendTask* task = LiveTask();
    ASSERT_NE(nullptr, task);
    m_UploadGate.open = true;
    // Waits without pumping a frame, so Update cannot report the upload yet. The flag is set on
    // another thread, hence the atomic load; the loop gives up after about 10 s.
    for (int i = 0; i < 2000 && !__atomic_load_n(&task->uploadFinished, __ATOMIC_ACQUIRE); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(task->uploadFinished);
    // Stands in for the answer, so recognition ends while the upload is finished but unreported.
    task->OnRecognized(String::New("quick"));
    ASSERT_TRUE(FramesUntil([&] { return LiveTask() == nullptr; }));
    m_RecognitionGate.open = true;
    ASSERT_TRUE(FramesUntil([&] { return RecognitionsEnded(); }));
    EXPECT_EQ((std::vector<std::string>{"recognized(quick)", "uploaded(true)"}), m_Events);
}

// Without an answer the timer ends the wait; an answer after it reports
// nothing more. A recognition id the requester cannot carry is not sent.
TEST_F(VoiceSendTaskTest, RecognitionWithoutAnAnswerEndsByTheTimer)
{
    struct Case
    {
        int64_t recognitionId;
        size_t recognitionRequests;
    };
    // The second id, 2 to the power 40, does not fit in 32 bits, so the upload still runs but no
    // recognition request goes out.
    for (const Case& c : {Case{77, 1}, Case{int64_t{1} << 40, 0}})
    {
        m_Events.clear();
        // The server keeps the requests of the earlier case, so the number is taken as a
        // difference.
        const size_t before = RequestsTo("/recognize").size();
        m_RecognitionGate.open = false;
        LogCapture capture;
        Send(Clip(800), 800, c.recognitionId);
        ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= 1; }));
        EXPECT_EQ(std::vector<std::string>{"uploaded(true)"}, m_Events);
        ASSERT_NE(nullptr, LiveTask());
        // 101 steps of 0.1 s feed 10.1 s of timer time at once, so the test passes the limit
        // without really waiting that long.
        for (int i = 0; i < 101; ++i)
            TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
        m_World.Frame();
        EXPECT_EQ(nullptr, LiveTask());
        EXPECT_EQ("recognized(" + std::string(VoiceSendTask::kTimeoutText) + ")", m_Events.back());
        m_RecognitionGate.open = true;
        ASSERT_TRUE(FramesUntil([&] { return RecognitionsEnded(); }));
        m_World.Frame();
        // The upload and the timeout make two events; a third would be the late answer being
        // reported again.
        EXPECT_EQ(2u, m_Events.size()) << m_Events.back();
        EXPECT_EQ(c.recognitionRequests, RequestsTo("/recognize").size() - before) << c.recognitionId;
    }
}

// Two messages sent at once each keep their own countdown: the first one's
// answer stops only its own timer, and the second still ends by its timer.
TEST_F(VoiceSendTaskTest, MessagesSentAtOnceKeepTheirOwnRecognitionTimers)
{
    m_RecognitionGate.open = false;
    Send(Clip(800), 800, 77);
    Send(Clip(800), 800, 78);
    ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= 2; }));
    EXPECT_EQ((std::vector<std::string>{"uploaded(true)", "uploaded(true)"}), m_Events);
    std::vector<VoiceSendTask*> tasks = LiveTasks();
    ASSERT_EQ(2u, tasks.size());
    // The timers are told apart by name, so distinct names keep stopping one countdown from
    // reaching the other.
    ASSERT_TRUE(tasks[0]->timerName != nullptr && tasks[1]->timerName != nullptr);
    EXPECT_NE(U(tasks[0]->timerName), U(tasks[1]->timerName));
    tasks[0]->OnRecognized(String::New("first"));
    // Only the second countdown is still running, so these 10.1 s bring one timeout text and not
    // two.
    for (int i = 0; i < 101; ++i)
        TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
    m_World.Frame();
    EXPECT_TRUE(LiveTasks().empty());
    EXPECT_EQ((std::vector<std::string>{"uploaded(true)", "uploaded(true)", "recognized(first)",
                                        "recognized(" + std::string(VoiceSendTask::kTimeoutText) + ")"}),
              m_Events);
    m_RecognitionGate.open = true;
    ASSERT_TRUE(FramesUntil([&] { return RecognitionsEnded(); }));
    m_World.Frame();
    EXPECT_EQ(4u, m_Events.size()) << m_Events.back();
}

TEST_F(VoiceSendTaskTest, AClipTooShortToEncodeGivesErrorThreeAndSendsNothing)
{
    // A clip shorter than a frame, and a count of 0.
    struct Case
    {
        int32_t clipSamples;
        int32_t sampleCount;
    };
    // 100 samples are less than one frame of 160; a count of 0 stays 0 with ten percent added,
    // however long the clip.
    for (const Case& c : {Case{100, 100}, Case{800, 0}})
    {
        m_Events.clear();
        Send(Clip(c.clipSamples), c.sampleCount);
        ASSERT_TRUE(FramesUntil([&] { return !m_Events.empty(); })) << c.clipSamples;
        m_World.Frame();
        // The error is the only callback: no outcome of an upload and no recognition follow it.
        EXPECT_EQ(std::vector<std::string>{"error(3)"}, m_Events) << c.clipSamples;
        EXPECT_EQ(nullptr, LiveTask());
    }
    // Neither an upload nor a recognition.
    EXPECT_TRUE(m_Server.Requests().empty());
}
} // namespace voice_send_task_tests
