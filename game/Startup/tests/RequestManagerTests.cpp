// The request manager: host resolution by the system resolver or the HTTP
// name service, sending by name or by address, and forgetting failed hosts.
#include <string>
#include <vector>

#include "game/Core/ByteArrayHolder.h"
#include "game/Startup/tests/StartupWorldTest.h"
#include "platform/ro2ded/System/Exception.h"

namespace request_manager_tests
{
// One log shared by the callbacks and the test bodies, in the order the callbacks ran. It outlives
// a single test, which is why SetUp empties it.
std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

class RequestManagerTest : public StartupWorldTest
{
protected:
    void SetUp() override
    {
        StartupWorldTest::SetUp();
        Events().clear();
        // The base SetUp has just cleared the instance, so state from an earlier test does not
        // carry over. Init is left to the tests, since some check what happens before it.
        m_Manager = AssetRequestManager::get_Instance();
    }

    // Returns what the manager answers at once; the outcome arrives later in Events as "ok:" plus
    // the body or "error:" plus the message. A true result therefore does not mean that the
    // transfer succeeded.
    bool Request(const std::string& url)
    {
        auto* onSuccess = RequestSuccessCallback::FromLambda([](ByteArrayHolder* holder)
                                                             { Events().push_back("ok:" + U(holder->GetText())); });
        auto* onError = DownloadErrorCallback::FromLambda([](System::Exception* e)
                                                          { Events().push_back("error:" + U(e->get_Message())); });
        return m_Manager->Request(S(url), onSuccess, nullptr, onError, false, 1, nullptr);
    }

    // Tells a host that is absent from one cached with an empty address, which is how a host known
    // to the system resolver is stored. The out value is left untouched when the host is absent.
    bool Known(const std::string& host, std::string* address = nullptr)
    {
        System::String* value = nullptr;
        if (!m_Manager->hostAddresses->TryGetValue(S(host), value))
            return false;
        if (address != nullptr)
            *address = U(value);
        return true;
    }

    AssetRequestManager* m_Manager = nullptr;
};

TEST_F(RequestManagerTest, BeforeInitNothingIsSentAndNoCallbackRuns)
{
    m_Server.Route("/a", "A");
    EXPECT_FALSE(Request(m_Server.Url("/a")));
    // A few frames give a wrongly queued request or callback the chance to show itself before the
    // log is checked.
    for (int i = 0; i < 5; ++i)
        Frame();
    EXPECT_TRUE(Events().empty());
    EXPECT_EQ(m_Server.RequestCount(), 0);
}

TEST_F(RequestManagerTest, AHostTheSystemResolverKnowsIsCachedEmptyAndSentByName)
{
    m_Manager->Init();
    m_Server.EchoHeaders("/a");
    ASSERT_TRUE(Request(m_Server.Url("/a")));
    // The starting value differs from the expected empty string, so the check below proves that an
    // empty address was really read from the cache.
    std::string address = "unset";
    // No frame has run since the request, so the system resolver's answer is cached within the
    // call itself.
    EXPECT_TRUE(Known("127.0.0.1", &address));
    EXPECT_EQ(address, "");
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The echoed reply begins with the request's method.
    EXPECT_EQ(Events()[0].rfind("ok:GET\n", 0), 0u) << Events()[0];
    ASSERT_TRUE(Request(m_Server.Url("/a")));
    ASSERT_TRUE(RunUntil([] { return Events().size() == 2; }));
    // Both requests went to the file; a query to the name service would have raised the count.
    EXPECT_EQ(m_Server.RequestCount(), 2);
}

TEST_F(RequestManagerTest, AHostOnlyTheNameServiceKnowsIsReachedByAddressWithItsHostHeader)
{
    m_Manager->Init();
    LoopbackHttpReply resolved;
    // Two addresses parted by a semicolon: the first is the one used and remembered.
    resolved.body = "127.0.0.1;10.9.9.9";
    // The answer is held back so that the test can see the request waiting, with no callback run,
    // before the name is resolved.
    m_Server.RouteHeld("/resolve", resolved);
    m_Server.EchoHeaders("/file");
    // The fixture's system resolver returns an empty string for this name, which sends the manager
    // to the name service. The port is the double's own, so the same server answers both the query
    // and the file.
    const std::string url = "http://x.invalid:" + std::to_string(m_Server.Port()) + "/file";
    ASSERT_TRUE(Request(url));
    EXPECT_TRUE(Events().empty());
    m_Server.ReleaseHeld();
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].rfind("ok:GET\n", 0), 0u) << Events()[0];
    std::vector<LoopbackHttpRequest> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "/resolve?host=x.invalid");
    EXPECT_EQ(seen[1].target, "/file");
    // The header carries the bare name without the port, although the URL has one.
    EXPECT_EQ(seen[1].Header("Host"), "x.invalid");
    std::string address;
    EXPECT_TRUE(Known("x.invalid", &address));
    EXPECT_EQ(address, "127.0.0.1");

    // Later requests go by address at once, without asking again.
    ASSERT_TRUE(Request(url));
    ASSERT_TRUE(RunUntil([] { return Events().size() == 2; }));
    // Three in all: one query and two file transfers.
    EXPECT_EQ(m_Server.RequestCount(), 3);
}

TEST_F(RequestManagerTest, AnEmptyNameServiceAnswerFailsTheRequestAndSendsNothing)
{
    m_Manager->Init();
    m_Server.Route("/resolve", "");
    // The request is accepted because the host is not resolved yet; the failure comes through the
    // error callback.
    ASSERT_TRUE(Request("http://y.invalid/file"));
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].rfind("error:", 0), 0u);
    EXPECT_NE(Events()[0].find("y.invalid"), std::string::npos);
    // The single request is the query to the name service.
    EXPECT_EQ(m_Server.RequestCount(), 1);
    EXPECT_FALSE(Known("y.invalid"));
}

TEST_F(RequestManagerTest, AFailedTransferForgetsItsHostAndAURLWithoutHostFailsAtOnce)
{
    m_Manager->Init();
    // With one attempt the first 404 is final, so the error arrives without retries.
    m_Manager->downloader->maxAttempts = 1;
    LoopbackHttpReply missing;
    missing.status = 404;
    missing.reason = "Not Found";
    // Holding the reply keeps the transfer open while the test checks that the host is cached;
    // after the release the failure removes it.
    m_Server.RouteHeld("/missing", missing);
    ASSERT_TRUE(Request(m_Server.Url("/missing")));
    EXPECT_TRUE(Known("127.0.0.1"));
    m_Server.ReleaseHeld();
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events()[0].rfind("error:", 0), 0u) << Events()[0];
    EXPECT_FALSE(Known("127.0.0.1"));

    Events().clear();
    EXPECT_FALSE(Request("file:///etc/hosts"));
    // No frames are needed here: the error callback has already run when Request returns false.
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_NE(Events()[0].find("file:///etc/hosts"), std::string::npos);
}

TEST_F(RequestManagerTest, OnlyAnAddressThatLooksLikeOneReplacesTheHostAndSetsTheHostHeader)
{
    m_Manager->Init();
    m_Server.EchoHeaders("/file");
    const std::string port = std::to_string(m_Server.Port());
    struct Case
    {
        std::string url;
        const char* address;
        const char* host;
        std::string hostHeader; // as the double saw it
    };
    // The port tells the two cases apart. With the address put in, the double sees the plain
    // "localhost"; with the URL left alone, it sees the transfer's own header, host and port
    // together.
    const Case cases[] = {
        {"http://localhost:" + port + "/file", "127.0.0.1", "localhost", "localhost"},
        // No marker: the URL and the headers stay as they are.
        {"http://127.0.0.1:" + port + "/file", "unusable", "127.0.0.1", "127.0.0.1:" + port},
    };
    for (const Case& c : cases)
    {
        // Without this the second wait would end at once on the first case's event.
        Events().clear();
        auto* onSuccess = RequestSuccessCallback::FromLambda([](ByteArrayHolder* holder)
                                                             { Events().push_back("ok:" + U(holder->GetText())); });
        // Called directly, so the resolver and the cache play no part. No error callback is given,
        // so a failed transfer shows up as the wait running out.
        m_Manager->SendByAddress(S(c.url), S(c.address), S(c.host), onSuccess, nullptr, nullptr, false, 1, nullptr);
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); })) << c.url;
        // The line break closes the match: "localhost" followed by a port would not pass for the
        // plain name.
        EXPECT_NE(Events()[0].find("Host: " + c.hostHeader + "\n"), std::string::npos) << Events()[0];
    }
    EXPECT_EQ(m_Server.RequestCount(), 2);
}

// Only the URL's host part takes the address: the same name in the path or
// the query stays. The host is the one HostOf gives.
TEST_F(RequestManagerTest, TheAddressReplacesOnlyTheHostPart)
{
    struct Case
    {
        const char* url;
        const char* host;
        const char* expected;
    };
    // In the first case the name occurs four times, and just the one between "://" and ":8080"
    // changes. The match has to cover the whole host: "cdn.example" is merely the beginning of
    // "cdn.example.other", so that URL is left alone.
    const Case cases[] = {
        {"http://cdn.example:8080/cdn.example/a?from=cdn.example#cdn.example", "cdn.example",
         "http://10.1.2.3:8080/cdn.example/a?from=cdn.example#cdn.example"},
        {"https://cdn.example/x", "cdn.example", "https://10.1.2.3/x"},
        {"http://cdn.example", "cdn.example", "http://10.1.2.3"},
        {"http://cdn.example?q=1", "cdn.example", "http://10.1.2.3?q=1"},
        // The host is the one after the leftmost scheme, whatever the query
        // holds.
        {"https://cdn.example/x?next=http://other/y", "cdn.example", "https://10.1.2.3/x?next=http://other/y"},
        {"https://cdn.example:8443/get?src=http://cdn.example/a", "cdn.example",
         "https://10.1.2.3:8443/get?src=http://cdn.example/a"},
        {"https://cdn.example/x?next=http://other/y", "other", "https://cdn.example/x?next=http://other/y"},
        // Not the URL's host: the URL stays as it is.
        {"http://cdn.example.other/cdn.example", "cdn.example", "http://cdn.example.other/cdn.example"},
        {"http://other/cdn.example", "cdn.example", "http://other/cdn.example"},
        {"ftp://cdn.example/x", "cdn.example", "ftp://cdn.example/x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(U(AssetRequestManager::WithHost(S(c.url), S(c.host), S("10.1.2.3"))), c.expected) << c.url;
}

// A name-service answer that is not a numeric address is refused: the
// request fails as for no answer, and the host is not remembered.
TEST_F(RequestManagerTest, ANameServiceAnswerThatIsNoAddressIsRefused)
{
    m_Manager->Init();
    m_Server.EchoHeaders("/file");
    // Every answer stays on the loopback address, whether taken or not: the
    // third one would reach the file if it were put into the URL as it is.
    const std::string port = std::to_string(m_Server.Port());
    struct Case
    {
        std::string answer;
        bool reached;
    };
    const Case cases[] = {{"127.0.0.1", true},
                          {"127.0.0.1;10.0.0.1", true},
                          {"127.0.0.1:" + port + "/file#", false},
                          {"127.0.0.1/file?x=", false}};
    int host = 0;
    for (const Case& c : cases)
    {
        Events().clear();
        m_Server.Route("/resolve", c.answer);
        // A new name for each case, h1.invalid, h2.invalid and so on, because a cached address
        // from an earlier case would skip the query under test.
        const std::string name = "h" + std::to_string(++host) + ".invalid";
        // The server counts across the cases, so each case is measured by the difference.
        const int before = m_Server.RequestCount();
        ASSERT_TRUE(Request("http://" + name + ":" + std::to_string(m_Server.Port()) + "/file"));
        ASSERT_TRUE(RunUntil([] { return !Events().empty(); })) << c.answer;
        EXPECT_EQ(Events()[0].rfind(c.reached ? "ok:" : "error:", 0), 0u) << c.answer << ": " << Events()[0];
        // The name service, then the file only for an address.
        EXPECT_EQ(m_Server.RequestCount() - before, c.reached ? 2 : 1) << c.answer;
        EXPECT_EQ(Known(name), c.reached) << c.answer;
    }
}

TEST_F(RequestManagerTest, PostSendsTheBodyOnlyOnceInitialised)
{
    m_Server.EchoHeaders("/upload");
    // Seven bytes hold "payload" without the literal's closing zero, which must not reach the
    // body.
    auto* body = System::ArrayOf<uint8_t>::New(7);
    for (int32_t i = 0; i < 7; ++i)
        (*body)[i] = static_cast<uint8_t>("payload"[i]);
    auto* onDone = UploadSuccessCallback::FromLambda([] { Events().push_back("done"); });
    auto* onError = DownloadErrorCallback::FromLambda([](System::Exception* e)
                                                      { Events().push_back("error:" + U(e->get_Message())); });
    // Refused before Init. The later checks cover this call too: exactly one "done" and one
    // request mean that it neither ran a callback nor was queued for later.
    EXPECT_FALSE(m_Manager->Post(S(m_Server.Url("/upload")), body, onDone, onError));
    m_Manager->Init();
    ASSERT_TRUE(m_Manager->Post(S(m_Server.Url("/upload")), body, onDone, onError));
    ASSERT_TRUE(RunUntil([] { return !Events().empty(); }));
    EXPECT_EQ(Events(), (std::vector<std::string>{"done"}));
    std::vector<LoopbackHttpRequest> seen = m_Server.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "payload");
}

TEST_F(RequestManagerTest, HostsComeFromHttpAndHttpsAddressesOnly)
{
    struct Case
    {
        const char* url;
        const char* host;
    };
    // The host ends at the port, at the path or at the end of the text. Another scheme or an empty
    // URL gives an empty host instead of an error.
    const Case cases[] = {{"http://a.example:80/x", "a.example"},
                          {"https://b.example/path?q", "b.example"},
                          {"http://c.example", "c.example"},
                          {"ftp://d.example/", ""},
                          {"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(U(AssetRequestManager::HostOf(S(c.url))), c.host) << c.url;
}
} // namespace request_manager_tests
