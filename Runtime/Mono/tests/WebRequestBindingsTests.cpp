/*
 * Drives the managed web request bindings end to end: a test makes a request through the managed
 * class, sends it to a loopback HTTP server and checks both the managed getters and the native
 * object behind them. The fixture brings up the background job queue and the web request system
 * around each test. A sent request finishes only while main-thread jobs are being run, so tests
 * call Send, pump until the native request is done, and only then read the error or the body.
 * Other tests cover URL and verb shaping, redirects, handler ownership and the errors raised for
 * calls made too late.
 */
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "Runtime/Network/DazazWebRequest.h"
#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "managed/engine/WebRequest.h"
#include "platform/ro2ded/InternalCalls.h"
#include "tests/support/LoopbackHttpServer.h"

namespace web_request_bindings_tests
{
using namespace ScriptTests;
using DazazEngine::Networking::DazazWebRequest;
using DazazEngine::Networking::DownloadHandler;
using DazazEngine::Networking::DownloadHandlerBuffer;
using DazazEngine::Networking::UploadHandler;
using DazazEngineInternal::WebRequestUtils;
using System::String;

class WebRequestBindingsTest : public ScriptBehaviourTest
{
protected:
    // The job queue is created before the web request system, and TearDown undoes the steps in the
    // reverse order, so the queue exists for as long as the system does.
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        CreateBackgroundJobQueue();
        InitializeWebRequestSystem();
    }
    void TearDown() override
    {
        ShutdownWebRequestSystem();
        DestroyBackgroundJobQueue();
        ScriptBehaviourTest::TearDown();
    }

    // The managed and native classes share a name, so the leading :: picks the native one. The
    // handle is read as a plain pointer, which makes the result usable only until the request is
    // disposed.
    static ::DazazWebRequest* Native(DazazWebRequest* request)
    {
        return reinterpret_cast<::DazazWebRequest*>(request->nativeHandle.m_value);
    }

    // Runs main-thread jobs until the condition holds (10 s at most).
    static bool PumpUntil(const std::function<bool()>& condition)
    {
        // A steady clock keeps the limit at ten seconds even if the system time is changed during
        // the wait.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the deadline, so one that already holds succeeds without
        // sleeping.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            GetBackgroundJobQueue()->ExecuteMainThreadJobs();
            // Pausing for a millisecond gives other threads time to work instead of spinning on
            // the queue.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more pass runs the main-thread jobs that were still queued when the condition came
        // true, so the caller sees their effects too.
        GetBackgroundJobQueue()->ExecuteMainThreadJobs();
        return true;
    }
};

TEST_F(WebRequestBindingsTest, TheWebRequestCallsAreRegisteredOnceEach)
{
    // Names are given without a parameter list, as class::method, and each has to resolve in that
    // form.
    const char* const names[] = {
        "DazazEngine.Networking.DownloadHandler::InternalCreateBuffer",
        "DazazEngine.Networking.DownloadHandler::InternalDestroy",
        "DazazEngine.Networking.DownloadHandlerBuffer::InternalGetData",
        "DazazEngine.Networking.DownloadHandlerBuffer::InternalGetText",
        "DazazEngine.Networking.UploadHandler::InternalDestroy",
        "DazazEngine.Networking.DazazWebRequest::InternalCreate",
        "DazazEngine.Networking.DazazWebRequest::InternalDestroy",
        "DazazEngine.Networking.DazazWebRequest::InternalBegin",
        "DazazEngine.Networking.DazazWebRequest::InternalSetMethod",
        "DazazEngine.Networking.DazazWebRequest::InternalSetCustomMethod",
        "DazazEngine.Networking.DazazWebRequest::get_error",
        "DazazEngine.Networking.DazazWebRequest::InternalGetUrl",
        "DazazEngine.Networking.DazazWebRequest::InternalSetUrl",
        "DazazEngine.Networking.DazazWebRequest::get_isError",
        "DazazEngine.Networking.DazazWebRequest::GetUploadHandler",
        "DazazEngine.Networking.DazazWebRequest::set_uploadHandler",
        "DazazEngine.Networking.DazazWebRequest::GetDownloadHandler",
        "DazazEngine.Networking.DazazWebRequest::get_downloadHandler",
        "DazazEngine.Networking.DazazWebRequest::set_downloadHandler",
    };
    std::set<std::string> seen;
    for (const char* name : names)
    {
        EXPECT_NE(nullptr, ro2ded::resolve_internal_call(name)) << name;
        // The insert reports false for a name already in the set, so an entry pasted twice into
        // the list fails here and is named.
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    EXPECT_EQ(19u, seen.size());
}

TEST_F(WebRequestBindingsTest, VerbsAndUrlsAreShapedBeforeTheyReachTheRequest)
{
    // This request is never sent, so nothing has to listen at the address; only the setters and
    // getters are exercised.
    DazazWebRequest* request = DazazWebRequest::Get(String::New("http://127.0.0.1:1/x"));
    // Verbs match whatever their case: "post" selects the built-in POST method. A verb without a
    // built-in method becomes a custom one and is stored in upper case, so "Delete" gives
    // kWebRequestCustom with the text "DELETE".
    struct Verb
    {
        const char* verb;
        int method;
        const char* custom;
    } verbs[] = {{"post", kWebRequestPost, ""}, {"Delete", kWebRequestCustom, "DELETE"}, {"head", kWebRequestHead, ""}};
    for (const Verb& v : verbs)
    {
        request->set_method(String::New(v.verb));
        EXPECT_EQ(v.method, Native(request)->GetMethod()) << v.verb;
        if (v.method == kWebRequestCustom)
        {
            EXPECT_EQ(v.custom, Native(request)->GetCustomMethod()) << v.verb;
        }
    }
    // An empty verb is refused with an exception instead of being stored as a custom method.
    EXPECT_EQ("ArgumentException", RaisedBy([&] { request->set_method(String::New("")); }).className);

    struct Url
    {
        const char* in;
        const char* out;
    } urls[] = {
        {"/p", "http://localhost/p"},
        {"//h/p", "http://h/p"},
        {"www.example.org", "http://www.example.org/"},
        {"http://h/a%41b c", "http://h/a%41b c"},
        {"http://h/a b", "http://h/a%20b"},
        // A file URI keeps its empty host and stays a file URI.
        {"file:///data/a b", "file:///data/a%20b"},
        {"FILE:///x", "file:///x"},
        // Read against the local base: absolute, escapes kept as written.
        {"a%41b c", "http://localhost/a%41b c"},
        {"d e", "http://localhost/d%20e"},
    };
    for (const Url& u : urls)
    {
        request->set_url(String::New(u.in));
        EXPECT_EQ(u.out, request->get_url()->ToUtf8()) << u.in;
    }
    // A scheme without a host is not a path under the local base.
    const std::string kept = request->get_url()->ToUtf8();
    for (const char* bad : {"http://", "https:///p"})
    {
        EXPECT_EQ("FormatException", RaisedBy([&] { request->set_url(String::New(bad)); }).className) << bad;
        EXPECT_EQ(kept, request->get_url()->ToUtf8()) << bad;
    }
    request->Dispose();

    struct Redirect
    {
        const char* base;
        const char* location;
        const char* out;
    } redirects[] = {
        {"http://a/b/c?q", "/x?y", "http://a/x?y"},
        {"http://a/b/c", "http://other/p", "http://other/p"},
        {"http://a/b/c", "d", "http://a/b/d"},
    };
    for (const Redirect& r : redirects)
        EXPECT_EQ(r.out, WebRequestUtils::RedirectTo(String::New(r.base), String::New(r.location))->ToUtf8())
            << r.location;
    // An empty location raises a different exception type from a malformed one, and callers that
    // catch by type see that difference.
    EXPECT_EQ("IndexOutOfRangeException",
              RaisedBy([] { WebRequestUtils::RedirectTo(String::New("http://a/"), String::New("")); }).className);
    EXPECT_EQ(
        "FormatException",
        RaisedBy([] { WebRequestUtils::RedirectTo(String::New("http://a/"), String::New("http://")); }).className);
}

TEST_F(WebRequestBindingsTest, ARequestIsSentOnceAndItsHandlersOutliveItWhenNotOwned)
{
    LoopbackHttpServer server;
    // The empty body lets the test tell "no bytes received" from "no data": the handler has to
    // give an array of length zero, not null.
    server.Route("/empty", "");
    DazazWebRequest* request = DazazWebRequest::Get(String::New(server.Url("/empty").c_str()));
    DownloadHandler* download = request->get_downloadHandler();
    // A GET request comes with a download handler already attached but no upload handler. The
    // property and the GetDownloadHandler call return the same managed object.
    ASSERT_NE(nullptr, download);
    EXPECT_EQ(download, request->GetDownloadHandler());
    EXPECT_EQ(nullptr, request->GetUploadHandler());
    DazazEngine::AsyncOperation* operation = request->Send();
    ASSERT_NE(nullptr, operation);
    // Refused from the moment the request was begun, before any stage ran.
    const std::pair<const char*, std::function<void()>> refused[] = {
        {"DazazWebRequest has already been sent; cannot begin sending the request again", [&] { request->Send(); }},
        {"DazazWebRequest has already been sent and its URL cannot be altered",
         [&] { request->set_url(String::New("http://h/")); }},
        {"DazazWebRequest has already been sent and its request method can no longer be altered",
         [&] { request->set_method(String::New("PUT")); }},
        {"DazazWebRequest has already been sent; cannot modify the download handler",
         [&] { request->set_downloadHandler(nullptr); }},
        {"DazazWebRequest has already been sent; cannot modify the upload handler",
         [&] { request->set_uploadHandler(nullptr); }},
    };
    // No main-thread jobs have been pumped since Send, so these refusals depend on the request
    // having begun, not on its progress. The text differs per call and is compared whole.
    for (const auto& call : refused)
    {
        const RaisedException raised = RaisedBy(call.second);
        EXPECT_EQ("InvalidOperationException", raised.className) << call.first;
        EXPECT_EQ(call.first, raised.message);
    }
    ASSERT_TRUE(PumpUntil([&] { return Native(request)->IsDone(); }));
    EXPECT_FALSE(request->get_isError());
    // Success is reported as a null error, not as an empty string.
    EXPECT_EQ(nullptr, request->get_error());
    // The cast relies on Get having attached a buffer handler, the type that provides
    // InternalGetData.
    auto* data = static_cast<DownloadHandlerBuffer*>(download)->InternalGetData();
    ASSERT_NE(nullptr, data);
    EXPECT_EQ(0, data->get_Length());
    EXPECT_EQ("", download->get_text()->ToUtf8());

    // Ownership has to be given up before Dispose, because Dispose destroys the handler while the
    // request still owns it. From here on the test must dispose the handler itself.
    request->set_ownsDownloadHandler(false);
    request->Dispose();
    // The array fetched earlier and a fresh read through the handler are both checked, since the
    // handler has to keep working once its request is gone.
    EXPECT_EQ(0, data->get_Length());
    EXPECT_EQ(0, download->get_data()->get_Length());
    const RaisedException destroyed = RaisedBy([&] { request->get_isError(); });
    EXPECT_EQ("NullReferenceException", destroyed.className);
    EXPECT_EQ("DazazWebRequest has already been destroyed", destroyed.message);
    request->InternalDestroy(); // a second release does nothing

    // Owned: disposing the request destroys the handler.
    DazazWebRequest* owning = DazazWebRequest::Get(String::New(server.Url("/empty").c_str()));
    // Ownership is left at its default here, which is that the request owns its handler.
    DownloadHandler* owned = owning->get_downloadHandler();
    owning->Dispose();
    const RaisedException gone = RaisedBy([&] { owned->get_data(); });
    EXPECT_EQ("NullReferenceException", gone.className);
    EXPECT_EQ("DownloadHandlerBuffer has already been destroyed", gone.message);
    // This handler was released from its request above, so nothing else in the test disposes it.
    download->Dispose();
    server.Stop();
}

TEST_F(WebRequestBindingsTest, AFailedTransferReportsItsErrorText)
{
    LoopbackHttpServer server;
    const std::string url = server.Url("/gone");
    // Stopping the server after taking its URL leaves an address where nothing answers, so the
    // connection fails without needing an outside host.
    server.Stop();
    DazazWebRequest* request = DazazWebRequest::Get(String::New(url.c_str()));
    request->Send();
    // A failed transfer also counts as done, so waiting for IsDone covers both outcomes and the
    // error has to be read afterwards.
    ASSERT_TRUE(PumpUntil([&] { return Native(request)->IsDone(); }));
    EXPECT_TRUE(request->get_isError());
    ASSERT_NE(nullptr, request->get_error());
    EXPECT_EQ("Cannot connect to destination host", request->get_error()->ToUtf8());
    request->Dispose();
}

// The limit is 32 redirects: the "/308" chain makes exactly 32 hops and still delivers the body,
// while "/far" makes 33 and fails. A redirect without a Location header has an error text of its
// own.
TEST_F(WebRequestBindingsTest, RedirectsAreFollowedUpToTheLimit)
{
    LoopbackHttpServer server;
    server.Route("/end", "end");
    struct Case
    {
        const char* prefix;
        int hops;
        int status;
        bool withLocation;
        const char* error; // null: the body arrives
    } cases[] = {
        {"/301", 1, 301, true, nullptr},
        {"/302", 2, 302, true, nullptr},
        {"/303", 1, 303, true, nullptr},
        {"/307", 1, 307, true, nullptr},
        {"/308", 32, 308, true, nullptr},
        {"/far", 33, 302, true, "Redirect limit exceeded"},
        {"/nowhere", 1, 302, false, "Encountered invalid redirect (missing Location header?)"},
    };
    // Every chain is registered before the first request. Each one starts at its prefix followed
    // by "/0" and, when locations are sent, leads to "/end".
    for (const Case& c : cases)
        server.RedirectChain(c.prefix, c.hops, c.status, "/end", c.withLocation);
    for (const Case& c : cases)
    {
        DazazWebRequest* request = DazazWebRequest::Get(String::New(server.Url(std::string(c.prefix) + "/0").c_str()));
        request->Send();
        ASSERT_TRUE(PumpUntil([&] { return Native(request)->IsDone(); })) << c.prefix;
        if (c.error == nullptr)
        {
            EXPECT_FALSE(request->get_isError()) << c.prefix;
            EXPECT_EQ("end", request->get_downloadHandler()->get_text()->ToUtf8()) << c.prefix;
        }
        else
        {
            // The assertion stops the test before the next line would read text through a null
            // error.
            ASSERT_NE(nullptr, request->get_error()) << c.prefix;
            EXPECT_EQ(c.error, request->get_error()->ToUtf8()) << c.prefix;
        }
        request->Dispose();
    }
    server.Stop();
}

// Without the web-request system no request is made: the error is logged and
// every call on the request raises the destroyed error.
TEST_F(WebRequestBindingsTest, ARequestMadeWithoutTheSystemIsLoggedAndDestroyed)
{
    // The fixture has already started the system, so it is shut down for this test and started
    // again at the end, which leaves TearDown a running system to shut down.
    ShutdownWebRequestSystem();
    DazazWebRequest* request = nullptr;
    {
        // The capture lives only in this block, so it covers the failed creation and not the
        // restart below.
        LogCapture log;
        // The exception comes out of Get itself, so the caller is never handed a request to work
        // with.
        const RaisedException raised =
            RaisedBy([&] { request = DazazWebRequest::Get(String::New("http://127.0.0.1:1/")); });
        EXPECT_EQ(1, log.CountMessages("Unable to initialize DazazWebRequest", kLogTypeError));
        EXPECT_EQ("NullReferenceException", raised.className);
        EXPECT_EQ("DazazWebRequest has already been destroyed", raised.message);
    }
    InitializeWebRequestSystem();
}
} // namespace web_request_bindings_tests
