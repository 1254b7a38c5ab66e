// Sending recorded voice messages: encoding a copy of the clip on a worker,
// uploading to a loopback storage service, recognition through the web text
// requester's table, and the script's callbacks on the main thread in order.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/ThreadTask.h"
#include "game/Utilities/UploadSigner.h"
#include "game/Utilities/VoiceFileTask.h"
#include "game/Utilities/VoiceSendTask.h"
#include "game/Utilities/WebTextRequesterSeam.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/AudioClip.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ScriptAudioManager.h"

namespace voice_send_task_tests
{
using System::String;

std::string U(String* s)
{
    return s == nullptr ? "<null>" : s->ToUtf8();
}

// What the recognition table was asked, and how it answers.
struct Recognition
{
    int64_t id = 0;
    int32_t length = -1;
    System::Action<String*>* pending = nullptr;
    // Answered at once when set.
    const char16_t* answer = nullptr;
    // Waits for the upload to finish on its thread before answering.
    bool afterUpload = false;
};
Recognition gRecognition;

VoiceSendTask* LiveTask()
{
    System::ArrayOf<DazazEngine::Object*>* all =
        DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<VoiceSendTask>());
    for (DazazEngine::Object* o : *all)
        if (DazazEngine::Object::ObjectToBool(o))
            return static_cast<VoiceSendTask*>(o);
    return nullptr;
}

void Post(int64_t id, System::ArrayOf<uint8_t>*, int32_t length, System::Action<String*>* onText)
{
    gRecognition.id = id;
    gRecognition.length = length;
    gRecognition.pending = onText;
    if (gRecognition.afterUpload)
        for (int i = 0; i < 500 && !__atomic_load_n(&LiveTask()->uploadFinished, __ATOMIC_ACQUIRE); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (gRecognition.answer != nullptr)
        onText->Invoke(String::New(std::u16string(gRecognition.answer)));
}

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
        UploadConfig::uploadUrl = String::New("http://127.0.0.1:" + std::to_string(m_Server.Port()) + "/upload");
        m_Server.Route("/upload", "{}");
        gRecognition = Recognition();
        WebTextRequesterSeam::Current().PostBody = &Post;
    }
    void TearDown() override
    {
        WebTextRequesterSeam::Current().PostBody = nullptr;
        UploadConfig::uploadUrl = m_SavedUrl;
        TimerManager::instance = nullptr;
        m_Audio.reset();
        UtilityWorldTest::TearDown();
    }

    DazazEngine::AudioClip* Clip(int32_t samples)
    {
        DazazEngine::AudioClip* clip = DazazEngine::AudioClip::Create(String::New("voice"), samples, 1, 8000, false);
        auto* tone = System::ArrayOf<float>::New(samples);
        for (int32_t i = 0; i < samples; ++i)
            tone->Data()[i] = (i % 40 < 20) ? 0.3f : -0.3f;
        clip->SetData(tone, 0);
        return clip;
    }
    void Send(DazazEngine::AudioClip* clip, int32_t sampleCount)
    {
        VoiceSendTask::Send(String::New("msg-1.amr"), clip, 77, 5, 1.5f, String::New("extra"), sampleCount,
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
        if (std::this_thread::get_id() != m_Main)
            m_Events.push_back("off the main thread");
    }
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
        int32_t frames;
    };
    for (const Case& c : {Case{800, 5}, Case{2000, 6}})
    {
        m_Events.clear();
        gRecognition = Recognition();
        gRecognition.answer = u"hello";
        Send(Clip(c.clipSamples), 1000);
        ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= 2 && LiveTask() == nullptr; })) << c.clipSamples;
        EXPECT_EQ(6 + 32 * c.frames, gRecognition.length) << c.clipSamples;
        EXPECT_EQ(77, gRecognition.id);
        std::string body = m_Server.Requests().back().body;
        size_t content = body.find("#!AMR\n");
        ASSERT_NE(std::string::npos, content);
        EXPECT_EQ(content + 6 + 32 * c.frames, body.find("\n--", content)) << c.clipSamples;
        // The file name is the upload's key.
        EXPECT_NE(std::string::npos, body.find("\n\nmsg-1.amr\n--")) << body.substr(0, content);
    }
    ASSERT_NE(nullptr, m_Info);
    ASSERT_NE(nullptr, m_Result);
    EXPECT_EQ(5, m_Info->id);
    EXPECT_EQ("msg-1.amr", U(m_Info->fileName));
    EXPECT_EQ(1.5f, m_Result->userValue);
    EXPECT_EQ("extra", U(m_Result->userText));
}

TEST_F(VoiceSendTaskTest, ATrailingFullWidthCommaIsDropped)
{
    struct Case
    {
        const char16_t* answer;
        std::string text;
    };
    for (const Case& c : {Case{u"abc\uFF0C", "abc"}, Case{u"\uFF0C", ""},
                          Case{u"a\uFF0Cb", "a\xEF\xBC\x8C"
                                            "b"}})
    {
        m_Events.clear();
        gRecognition.answer = c.answer;
        Send(Clip(800), 800);
        ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= 2 && LiveTask() == nullptr; }));
        // Answered at once, so before the upload's outcome.
        EXPECT_EQ((std::vector<std::string>{"recognized(" + c.text + ")", "uploaded(true)"}), m_Events);
    }
}

TEST_F(VoiceSendTaskTest, TheCarrierStaysUntilBothBranchesHaveReported)
{
    LoopbackHttpReply failing;
    failing.status = 500;
    struct Case
    {
        int status;
        std::vector<std::string> upload;
    };
    for (const Case& c : {Case{200, {"uploaded(true)"}}, Case{500, {"error(5)", "uploaded(false)"}}})
    {
        LoopbackHttpReply reply;
        reply.status = c.status;
        m_Server.Route("/upload", reply);
        m_Events.clear();
        gRecognition = Recognition();
        Send(Clip(800), 800);
        ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= c.upload.size(); })) << c.status;
        EXPECT_EQ(c.upload, m_Events);
        for (int i = 0; i < 3; ++i)
            m_World.Frame();
        ASSERT_NE(nullptr, LiveTask()) << c.status;
        ASSERT_NE(nullptr, gRecognition.pending);
        gRecognition.pending->Invoke(String::New("late"));
        m_World.Frame();
        EXPECT_EQ(nullptr, LiveTask()) << c.status;
        EXPECT_EQ("recognized(late)", m_Events.back());
    }
}

TEST_F(VoiceSendTaskTest, AnUploadDoneButNotYetReportedIsStillReportedWhenRecognitionEndsFirst)
{
    gRecognition.answer = u"quick";
    gRecognition.afterUpload = true;
    Send(Clip(800), 800);
    ASSERT_TRUE(FramesUntil([&] { return LiveTask() == nullptr; }));
    EXPECT_EQ((std::vector<std::string>{"recognized(quick)", "uploaded(true)"}), m_Events);
}

TEST_F(VoiceSendTaskTest, RecognitionWithoutAnAnswerEndsByTheTimer)
{
    WebTextRequesterSeam::Current().PostBody = nullptr;
    LogCapture capture;
    Send(Clip(800), 800);
    ASSERT_TRUE(FramesUntil([&] { return m_Events.size() >= 1; }));
    EXPECT_EQ(std::vector<std::string>{"uploaded(true)"}, m_Events);
    ASSERT_NE(nullptr, LiveTask());
    for (int i = 0; i < 101; ++i)
        TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
    m_World.Frame();
    EXPECT_EQ(nullptr, LiveTask());
    EXPECT_EQ("recognized(" + std::string(VoiceSendTask::kTimeoutText) + ")", m_Events.back());
}

TEST_F(VoiceSendTaskTest, AClipTooShortToEncodeGivesErrorThreeAndSendsNothing)
{
    // A clip shorter than a frame, and a count of 0.
    struct Case
    {
        int32_t clipSamples;
        int32_t sampleCount;
    };
    for (const Case& c : {Case{100, 100}, Case{800, 0}})
    {
        m_Events.clear();
        Send(Clip(c.clipSamples), c.sampleCount);
        ASSERT_TRUE(FramesUntil([&] { return !m_Events.empty(); })) << c.clipSamples;
        m_World.Frame();
        EXPECT_EQ(std::vector<std::string>{"error(3)"}, m_Events) << c.clipSamples;
        EXPECT_EQ(nullptr, LiveTask());
    }
    EXPECT_TRUE(m_Server.Requests().empty());
    EXPECT_EQ(-1, gRecognition.length);
}
} // namespace voice_send_task_tests
