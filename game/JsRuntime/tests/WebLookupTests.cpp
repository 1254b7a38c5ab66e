/*
 * Runs WebLookup and the WWW class against a loopback HTTP server, so that real responses pass
 * through download, text decoding and JSON parsing. Each test routes its replies first, fetches
 * them with Finished, and then checks either the value read or the managed exception raised. The
 * server is stopped at the end of each test that starts one, after its requests are disposed.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/JsRuntime/WebLookup.h"
#include "tests/support/LogCapture.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace web_lookup_tests
{
class WebLookupTest : public ::testing::Test
{
public:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override { m_World.Start(); }
    void TearDown() override { m_World.Stop(); }
    ScriptWorld m_World;

    // Polls every millisecond until the request is done, for at most 10 seconds. On a timeout it
    // still returns the unfinished request, so a stuck download shows up in the caller's checks
    // instead of hanging the run. The caller disposes the result.
    static DazazEngine::WWW* Finished(LoopbackHttpServer& server, const char* path)
    {
        auto* www = ro2ded::New<DazazEngine::WWW>(System::String::New(server.Url(path).c_str()));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!www->get_isDone() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return www;
    }
};

TEST_F(WebLookupTest, TheQueryIsEscapedIntoTheUrlFormat)
{
    // The space becomes + and the ampersand %26, which keeps the text a single q parameter.
    EXPECT_EQ("https://lookup.example.org/v1/records?q=a+b%26c",
              WebLookup::RequestUrl(System::String::New("a b&c"))->ToUtf8());
}

TEST_F(WebLookupTest, AnswersThatHoldNoFirstRecordRaise)
{
    LoopbackHttpServer server;
    // Each row expects either a field or an exception class, with the other left empty. In /typed
    // the $type entry does not change the outcome, and the number 5 is read as the text "5".
    struct Case
    {
        const char* path;
        const char* body;
        const char* raised; // empty: the field reads as field
        const char* field;
    } cases[] = {
        {"/one", "[{\"title\": \"t\", \"n\": 2}]", "", "t"},
        {"/typed", "[{\"$type\": \"System.Object, mscorlib\", \"title\": 5}]", "", "5"},
        {"/empty-array", "[]", "System.ArgumentOutOfRangeException", ""},
        {"/empty", "", "System.NullReferenceException", ""},
        {"/no-title", "[{\"n\": 1}]", "System.NullReferenceException", ""},
        {"/not-json", "{oops", "System.FormatException", ""},
    };
    for (const Case& c : cases)
        server.Route(c.path, c.body);
    for (const Case& c : cases)
    {
        DazazEngine::WWW* www = Finished(server, c.path);
        // Assigned only when the whole chain inside the lambda succeeds, so it stays empty in the
        // rows that raise.
        std::string field;
        const ManagedRaise raised =
            ManagedRaiseOf([&] { field = WebLookup::GetRecordField(WebLookup::ParseFirstRecord(www))->ToUtf8(); });
        EXPECT_EQ(c.raised, raised.className) << c.path;
        EXPECT_EQ(c.field, field) << c.path;
        www->Dispose();
    }
    EXPECT_EQ(nullptr, WebLookup::GetRecordField(nullptr));
    server.Stop();
}

// A charset the runtime does not know, or one left with its closing quote by
// the cut at ';', is logged once and read as UTF-8.
TEST_F(WebLookupTest, AnUnknownCharsetIsLoggedOnceAndReadAsUtf8)
{
    LoopbackHttpServer server;
    const char* const types[] = {"text/plain; charset=klingon", "text/plain; charset=\"us-ascii\"; x=1"};
    for (int i = 0; i < 2; ++i)
    {
        LoopbackHttpReply reply;
        // The bytes C3 A9 are one character in UTF-8; decoding them one by one would give two and
        // fail the comparison.
        reply.body = "caf\xc3\xa9";
        reply.headers.push_back({"Content-Type", types[i]});
        server.Route("/" + std::to_string(i), reply);
    }
    for (int i = 0; i < 2; ++i)
    {
        DazazEngine::WWW* www = Finished(server, i == 0 ? "/0" : "/1");
        // Opened after the download has finished, so the count of one covers just what get_text
        // logs.
        LogCapture log;
        EXPECT_EQ("caf\xc3\xa9", www->get_text()->ToUtf8()) << types[i];
        ASSERT_EQ(1u, log.messages.size()) << types[i];
        EXPECT_NE(std::string::npos, log.messages[0].text.find("Unsupported encoding")) << types[i];
        www->Dispose();
    }
    server.Stop();
}
} // namespace web_lookup_tests
