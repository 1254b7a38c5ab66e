// Voice and data uploads against a loopback storage service: keys, scopes,
// the background job and its delivery on the main thread.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/Core/ByteArrayHolder.h"
#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/UploadSigner.h"
#include "game/Utilities/VoiceUploader.h"
#include "game/Utilities/tests/TestText.h"
#include "game/Utilities/tests/TimerPolling.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"

namespace voice_upload_tests
{
using System::String;

using utilities_test_text::B;
using utilities_test_text::U;

// The value of a form field in a received multipart body.
std::string Field(const std::string& body, const std::string& name)
{
    // The pattern takes in the quotes and the blank line that ends a part's headers, so "key"
    // cannot match inside a longer field name. It relies on the received body using bare line
    // feeds.
    std::string head = "name=\"" + name + "\"\n\n";
    size_t at = body.find(head);
    if (at == std::string::npos)
        return "<none>";
    at += head.size();
    // The value runs up to the line feed before the next "--" boundary. With no boundary left, the
    // subtraction still yields a huge count and substr stops at the end of the body.
    return body.substr(at, body.find("\n--", at) - at);
}

// The policy inside a "<access key>:<signature>:<policy>" token.
std::string PolicyOf(const std::string& token)
{
    // The policy is the part after the last colon. A token without a colon is decoded whole,
    // because npos + 1 wraps to 0.
    std::string encoded = token.substr(token.rfind(':') + 1);
    // The token uses the URL form of base64, and FromBase64String takes the standard alphabet, so
    // '-' and '_' go back to '+' and '/' first.
    for (char& c : encoded)
        c = c == '-' ? '+' : c == '_' ? '/' : c;
    System::ArrayOf<uint8_t>* bytes = System::Convert::FromBase64String(String::New(encoded));
    return std::string(reinterpret_cast<const char*>(bytes->Data()), static_cast<size_t>(bytes->get_Length()));
}

// What the callback saw. There is no lock, so polling it from the test is sound as long as the
// callback runs on the test's own thread, which the job test checks.
struct Reported
{
    int calls = 0;
    bool ok = false;
    std::string key;
    std::thread::id thread;
};

// The callback holds a reference, so the Reported object must stay alive until the upload has
// reported. The tests with background jobs poll for the call before their object leaves scope.
VoiceUploadCallback* Recorder(Reported& reported)
{
    return VoiceUploadCallback::FromLambda(
        [&reported](bool ok, String* key)
        {
            ++reported.calls;
            reported.ok = ok;
            reported.key = U(key);
            reported.thread = std::this_thread::get_id();
        });
}

// Points the static upload settings at a loopback server for the length of a test. The settings
// and the two singletons outlive the fixture, so TearDown has to put them back.
class VoiceUploadTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        // Defaults come before the save, so the address restored later is the one they leave
        // behind, and the loopback address is set after both.
        UploadConfig::EnsureDefaults();
        m_SavedUrl = UploadConfig::uploadUrl;
        UploadConfig::uploadUrl = String::New("http://127.0.0.1:" + std::to_string(m_Server.Port()) + "/upload");
        m_Server.Route("/upload", "{}");
    }
    void TearDown() override
    {
        // The first test counts on empty keys to get an empty token, so keys set by another test
        // must not remain. Clearing the runner and the timer manager keeps leftover work away from
        // later tests.
        UploadConfig::uploadUrl = m_SavedUrl;
        UploadConfig::accessKey = String::Empty();
        UploadConfig::secretKey = String::Empty();
        ThreadTaskRunner::instance = nullptr;
        TimerManager::instance = nullptr;
        UtilityWorldTest::TearDown();
    }
    // Counts the tasks the runner still holds. Waiting for 0 as well as for the callback shows
    // that a finished job was also removed.
    static int32_t Listed() { return ThreadTaskRunner::get_instance()->tasks->get_Count(); }

    LoopbackHttpServer m_Server;
    String* m_SavedUrl = nullptr;
};

TEST_F(VoiceUploadTest, AnEmptyKeyGetsANewOneThatIsSentAndReported)
{
    Reported reported;
    // UploadBytes finishes before it returns: the report and the request are checked straight
    // after the call, without polling timers. The length 5 cuts the eleven bytes of "voice-bytes"
    // to "voice".
    String* key = VoiceUploader::UploadBytes(B("voice-bytes"), 5, String::New("bucket"), String::Empty(), false,
                                             String::New("audio/amr"), Recorder(reported), 0);
    std::string text = U(key);
    // Thirty-six characters with a dash at index 8 is the text form of a GUID.
    ASSERT_EQ(text.size(), 36u);
    EXPECT_EQ(text[8], '-');
    EXPECT_EQ(reported.calls, 1);
    EXPECT_TRUE(reported.ok);
    EXPECT_EQ(reported.key, text);
    ASSERT_EQ(m_Server.Requests().size(), 1u);
    std::string body = m_Server.Requests()[0].body;
    EXPECT_EQ(Field(body, "key"), text);
    // Without configured keys the token is empty; only the first length
    // bytes go out; crc32 0 sends no checksum.
    EXPECT_EQ(Field(body, "token"), "");
    // Matching the blank line before and the boundary after proves the content is exactly "voice";
    // a trailing "-bytes" would break the match.
    EXPECT_NE(body.find("\n\nvoice\n--"), std::string::npos) << body;
    EXPECT_EQ(Field(body, "crc32"), "<none>");
}

TEST_F(VoiceUploadTest, TheScopeIsTheBucketOrBucketAndKey)
{
    UploadConfig::accessKey = String::New("AK");
    UploadConfig::secretKey = String::New("SK");
    struct Case
    {
        bool appendKey;
        const char* scope;
    };
    for (const Case& c : {Case{true, "\"scope\":\"B:K\""}, Case{false, "\"scope\":\"B\","}})
    {
        Reported reported;
        VoiceUploader::UploadBytes(B("v"), 1, String::New("B"), String::New("K"), c.appendKey, nullptr,
                                   Recorder(reported), 77);
        // The server keeps the requests of both cases, so the newest one is at the back.
        std::string token = Field(m_Server.Requests().back().body, "token");
        EXPECT_EQ(token.compare(0, 3, "AK:"), 0) << token;
        EXPECT_NE(PolicyOf(token).find(c.scope), std::string::npos) << PolicyOf(token);
        // A checksum given is kept with the record but not sent.
        EXPECT_EQ(Field(m_Server.Requests().back().body, "crc32"), "<none>");
        EXPECT_EQ(reported.key, "K");
    }
}

TEST_F(VoiceUploadTest, DownloadUrlIsEmptyWithoutDomainOrKeyAndSignedOtherwise)
{
    // A null domain and an empty key are tried separately; either one is enough for an empty
    // address.
    EXPECT_EQ(U(VoiceUploader::GetDownloadUrl(nullptr, String::New("k"), nullptr, nullptr)), "");
    EXPECT_EQ(U(VoiceUploader::GetDownloadUrl(String::New("d"), String::Empty(), nullptr, nullptr)), "");
    std::string url = U(VoiceUploader::GetDownloadUrl(String::New("cdn.test"), String::New("v 1"), String::New("A2"),
                                                      String::New("S2")));
    // The space in "v 1" has to arrive as %20. The comparison stops after "e=", and the token is
    // checked just for its access key.
    const std::string prefix = "http://cdn.test/v%201?e=";
    EXPECT_EQ(url.compare(0, prefix.size(), prefix), 0) << url;
    EXPECT_NE(url.find("&token=A2:"), std::string::npos) << url;
}

TEST_F(VoiceUploadTest, AJobUploadsInTheBackgroundAndReportsOnTheMainThread)
{
    struct Case
    {
        int status;
        bool ok;
    };
    for (const Case& c : {Case{200, true}, Case{500, false}})
    {
        LoopbackHttpReply reply;
        reply.status = c.status;
        m_Server.Route("/upload", reply);
        Reported reported;
        System::ArrayOf<uint8_t>* amr = AmrCodec::Encode(System::ArrayOf<float>::New(800), 800, true);
        VoiceUploadJob* job =
            VoiceUploadJob::Start(ro2ded::New<ByteArrayHolder>(amr), amr->get_Length(), String::New("B"),
                                  String::New("K"), false, nullptr, Recorder(reported), 0);
        // The report is delivered through the timers, which have not been polled yet, so the count
        // is 0 even if the background upload is already done.
        EXPECT_EQ(reported.calls, 0);
        // The callback and the removal from the runner are separate effects, so the wait covers
        // both before anything is compared.
        ASSERT_TRUE(PollTimersUntil([&] { return reported.calls > 0 && Listed() == 0; })) << c.status;
        EXPECT_EQ(reported.calls, 1);
        EXPECT_EQ(reported.ok, c.ok);
        EXPECT_EQ(reported.key, "K");
        EXPECT_EQ(reported.thread, std::this_thread::get_id());
        // The state is completed for status 500 too: it tells that the job ran to its end, while
        // the callback's flag tells whether the upload worked.
        EXPECT_EQ(job->get_state(), ThreadTask::kCompleted);
        std::string body = m_Server.Requests().back().body;
        // 800 samples: the header and five frames of 32 bytes.
        size_t content = body.find("#!AMR\n");
        ASSERT_NE(content, std::string::npos);
        // The next boundary must follow 6 + 160 = 166 bytes after the start of the content, so a
        // cut or padded clip fails here.
        EXPECT_EQ(body.find("\n--", content), content + 6 + 5 * 32);
    }
}

// Missing data and a failing upload still finish the job: it is reported
// as failed and leaves the runner.
TEST_F(VoiceUploadTest, AFailingJobIsDeliveredAsFailedAndDropped)
{
    LogCapture log;
    struct Case
    {
        ByteArrayHolder* holder;
        int32_t length;
    };
    // No holder, a holder without an array, and a length of 10 claimed for two bytes.
    const Case cases[] = {
        {nullptr, 0}, {ro2ded::New<ByteArrayHolder>(nullptr), 0}, {ro2ded::New<ByteArrayHolder>(B("ab")), 10}};
    for (const Case& c : cases)
    {
        Reported reported;
        VoiceUploadJob::Start(c.holder, c.length, String::New("B"), String::New("K"), false, nullptr,
                              Recorder(reported), 0);
        ASSERT_TRUE(PollTimersUntil([&] { return reported.calls > 0 && Listed() == 0; }));
        EXPECT_EQ(reported.calls, 1);
        EXPECT_FALSE(reported.ok);
        EXPECT_EQ(reported.key, "K");
    }
    // The three jobs fail before a request goes out, so the failure comes from the data check and
    // not from the server.
    EXPECT_TRUE(m_Server.Requests().empty());
    // Called directly, the upload raises. Through Start the same missing data ends as a report
    // with ok false.
    EXPECT_THROW(VoiceUploadJob::UploadVoice(nullptr, String::New("B"), String::New("K"), false, nullptr, nullptr, 0),
                 ro2ded::ManagedException);
}
} // namespace voice_upload_tests
