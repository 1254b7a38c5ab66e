// The escape decoder, the key reply, the result extraction and the GET and
// POST exchanges against a loopback server.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "game/Utilities/UnicodeEscapeDecoder.h"
#include "game/Utilities/WebTextRequester.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LoopbackHttpServer.h"

namespace web_text_requester_tests
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}
// Null gets its own text so that a failed check can tell it from an empty string.
std::string U(System::String* text)
{
    return text == nullptr ? "<null>" : ro2ded::ToUtf8(text);
}

// The callbacks are plain functions without captured state, so what they hear goes into this
// shared list. SetUp empties it for each test.
std::vector<std::string>& Heard()
{
    static std::vector<std::string> heard;
    return heard;
}
void HeardA(System::String* text)
{
    Heard().push_back("A:" + U(text));
}
void HeardB(System::String* text)
{
    Heard().push_back("B:" + U(text));
}

System::ArrayOf<uint8_t>* Bytes(const std::string& text)
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    for (size_t n = 0; n < text.size(); ++n)
        (*bytes)[static_cast<int32_t>(n)] = static_cast<uint8_t>(text[n]);
    return bytes;
}

std::string Reply(const std::string& result)
{
    return "{\"result\":[\"" + result + "\"]}";
}

TEST(UnicodeEscapeDecoderTest, DecodesEscapesAndCopiesMalformedOnesBehindTheFallback)
{
    const std::string fb = UnicodeEscapeDecoder::kFallbackText;
    const struct
    {
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "plain"},
        {"\\u4e2d\\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
        {"\\u4E2D", "\xE4\xB8\xAD"},
        {"a\\u0041b", "aAb"},
        {"x\\uZZ12y", "x" + fb + "ZZ12y"},
        {"x\\u12g4\\u0042", "x" + fb + "12g4B"},
        {"tail\\u4e", "tail" + fb + "4e"},
        {"tail\\", "tail" + fb},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, U(UnicodeEscapeDecoder::Decode(S(c.in)))) << c.in;
    EXPECT_THROW(UnicodeEscapeDecoder::Decode(nullptr), ro2ded::ManagedException);
    // HexToText raises on the 'x', whereas Decode turns a bad digit into the fallback.
    auto* digits = System::ArrayOf<char16_t>::New(4);
    (*digits)[0] = u'0';
    (*digits)[1] = u'0';
    (*digits)[2] = u'4';
    (*digits)[3] = u'x';
    EXPECT_THROW(UnicodeEscapeDecoder::HexToText(digits), ro2ded::ManagedException);
}

// Runs the requester against a loopback server inside a simulated world. The instance, address and
// key are statics, so SetUp clears old values before it fetches the requester and TearDown clears
// them again.
class WebTextRequesterTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        Heard().clear();
        WebTextRequester::instance = nullptr;
        WebTextRequester::serviceKey = nullptr;
        WebTextRequester::baseAddress = S(server.Url("/"));
        requester = WebTextRequester::get_Instance();
    }
    void TearDown() override
    {
        // Requests are stopped while the world still exists, and held replies are released before
        // the server is stopped.
        requester->StopRequests();
        server.ReleaseHeld();
        WebTextRequester::instance = nullptr;
        WebTextRequester::baseAddress = nullptr;
        WebTextRequester::serviceKey = nullptr;
        UtilityWorldTest::TearDown();
        server.Stop();
    }
    // Requests progress as frames run, so waiting has to drive the world. The limit is real time,
    // and the short sleep gives the server's thread a chance to answer. On a timeout the condition
    // is tested once more and its result returned.
    bool RunUntil(const std::function<bool()>& done, int seconds = 20)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done() && std::chrono::steady_clock::now() < deadline)
        {
            m_World.Frame(0.02);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }

    LoopbackHttpServer server;
    WebTextRequester* requester = nullptr;
};

TEST_F(WebTextRequesterTest, TheServiceKeyComesFromAJsonObjectOnly)
{
    // A malformed escape spoils the whole object, even when it sits in the message and the key
    // itself is fine. Anything but an object with a key stores an empty text, which replaces the
    // key of an earlier case. The last row shows that a good reply works again after failures.
    const struct
    {
        const char* json;
        const char* key;
    } cases[] = {
        {"{\"key\":\"k-1\",\"message\":\"ok\"}", "k-1"},
        {"{\"key\":\"k\\u00zz\"}", ""},
        {"{\"message\":\"\\u    \",\"key\":\"k-2\"}", ""},
        {"", ""},
        {"{}", ""},
        {"[\"k-1\"]", ""},
        {"42", ""},
        {"\"text\"", ""},
        {"{\"message\":\"no key\"}", ""},
        {"{\"key\":", ""},
        {"{\"key\":\"after a failure\"}", "after a failure"},
    };
    for (const auto& c : cases)
    {
        requester->StoreServiceKey(S(c.json));
        EXPECT_EQ(c.key, U(WebTextRequester::serviceKey)) << c.json;
    }
    requester->StoreServiceKey(nullptr);
    EXPECT_EQ("", U(WebTextRequester::serviceKey));
    EXPECT_EQ(nullptr, ServiceReply::FromTable(nullptr));
}

TEST_F(WebTextRequesterTest, OnlyTextBetweenBothMarkersInOrderIsExtracted)
{
    // A reply with the start marker but no end marker behind it is passed on whole, including when
    // the end marker comes first. Without markers the callback is not called at all, while an
    // empty result still calls it with empty text.
    const struct
    {
        std::string reply;
        std::vector<std::string> heard;
    } cases[] = {
        {Reply("\\u4f60\\u597d"), {"A:\xE4\xBD\xA0\xE5\xA5\xBD"}},
        {Reply(""), {"A:"}},
        {"no markers", {}},
        {"{\"result\":[\"open ended", {"A:{\"result\":[\"open ended"}},
        {"\"]{\"result\":[\"late end", {"A:\"]{\"result\":[\"late end"}},
    };
    requester->resultCallback = WebTextCallback::Create(&HeardA);
    for (const auto& c : cases)
    {
        Heard().clear();
        requester->ExtractResult(S(c.reply));
        EXPECT_EQ(c.heard, Heard()) << c.reply;
    }
}

TEST_F(WebTextRequesterTest, TheKeyRequestEscapesTheCredentialsAndStoresTheKey)
{
    server.Route("/token", "{\"key\":\"served key\"}");
    // Both values contain characters with a meaning in a query. Unescaped, "id&x=1" would split
    // into a second parameter. The expected form uses lower-case hex and '+' for a space.
    requester->RequestServiceKey(S("id&x=1"), S("s e/c"));
    ASSERT_TRUE(RunUntil([] { return U(WebTextRequester::serviceKey) == "served key"; }));
    ASSERT_EQ(1, server.RequestCount());
    const std::string target = server.Requests()[0].target;
    EXPECT_EQ("GET", server.Requests()[0].method);
    EXPECT_NE(std::string::npos, target.find("client_id=id%26x%3d1&client_secret=s+e%2fc")) << target;
}

TEST_F(WebTextRequesterTest, OverlappingPostsEachAnswerTheirOwnCaller)
{
    // Echoing the body ties an answer to its post, so swapped callbacks would show up as "A:heard
    // two".
    server.Handle("/recognize",
                  [](const LoopbackHttpRequest& request)
                  {
                      LoopbackHttpReply reply;
                      reply.body = Reply("heard " + request.body);
                      return reply;
                  });
    WebTextRequester::serviceKey = S("key9");
    // Both posts are made before a frame runs, so the second starts while the first is still open.
    requester->PostBody(16000, Bytes("one"), 3, WebTextCallback::Create(&HeardA));
    requester->PostBody(8000, Bytes("two"), 3, WebTextCallback::Create(&HeardB));
    ASSERT_TRUE(RunUntil([] { return Heard().size() == 2; }));
    std::vector<std::string> heard = Heard();
    // The order of arrival is not fixed, so the answers are sorted before comparing.
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ((std::vector<std::string>{"A:heard one", "B:heard two"}), heard);
    for (const LoopbackHttpRequest& request : server.Requests())
    {
        EXPECT_EQ("POST", request.method);
        EXPECT_NE(std::string::npos, request.target.find("&key=key9")) << request.target;
        EXPECT_EQ("3", request.Header(WebTextRequester::kLengthHeader));
    }
}

TEST_F(WebTextRequesterTest, AServiceKeyFromTheReplyStaysOneValueOfThePostAddress)
{
    server.Route("/recognize", Reply("ok"));
    // Put into the address as it is, this key would add a second rate and cut the rest off at '#'.
    // Escaped, it remains one value: k+1%26rate%3d9%23x.
    requester->StoreServiceKey(S("{\"key\":\"k 1&rate=9#x\"}"));
    requester->PostBody(16000, Bytes("one"), 3, WebTextCallback::Create(&HeardA));
    ASSERT_TRUE(RunUntil([] { return Heard().size() == 1; }));
    EXPECT_EQ("A:ok", Heard()[0]);
    ASSERT_EQ(1u, server.Requests().size());
    const std::string target = server.Requests().back().target;
    EXPECT_NE(std::string::npos, target.find("rate=16000&key=k+1%26rate%3d9%23x")) << target;
}

TEST_F(WebTextRequesterTest, AFailedPostReportsTheErrorToItsCaller)
{
    // No route was set for the post, so it fails. The error reaches the same callback as a result
    // would, told apart by its prefix.
    requester->PostBody(16000, Bytes("x"), 1, WebTextCallback::Create(&HeardA));
    ASSERT_TRUE(RunUntil([] { return Heard().size() == 1; }));
    EXPECT_EQ(0u, Heard()[0].find(std::string("A:") + WebTextRequester::kErrorPrefix)) << Heard()[0];
}

TEST_F(WebTextRequesterTest, StoppedRequestsAnswerNobody)
{
    LoopbackHttpReply reply;
    reply.body = Reply("late");
    server.RouteHeld("/recognize", reply);
    requester->PostBody(16000, Bytes("x"), 1, WebTextCallback::Create(&HeardA));
    // Waits until the server has the request, so that StopRequests meets one that is under way and
    // not one still unsent.
    ASSERT_TRUE(RunUntil([this] { return server.RequestCount() == 1; }));
    requester->StopRequests();
    server.ReleaseHeld();
    // Gives the released reply a second to arrive. Running into the limit is the expected outcome,
    // so the return value is not used.
    RunUntil([] { return !Heard().empty(); }, 1);
    EXPECT_TRUE(Heard().empty());
}
} // namespace web_text_requester_tests
