#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "managed/engine/WWW.h"
#include "tests/support/LoopbackHttpServer.h"

namespace www_bindings_tests
{
using namespace ScriptTests;
using DazazEngine::WWW;

class WWWBindingsTest : public ScriptBehaviourTest
{
protected:
    static WWW* Open(const std::string& url, System::ArrayOf<uint8_t>* postData = nullptr,
                     System::ArrayOf<System::String*>* headers = nullptr)
    {
        return ro2ded::New<WWW>(System::String::New(url.c_str()), postData, headers);
    }

    static System::ArrayOf<System::String*>* Strings(std::initializer_list<const char*> texts)
    {
        auto* array = System::ArrayOf<System::String*>::New(static_cast<int32_t>(texts.size()));
        int32_t i = 0;
        for (const char* text : texts)
            (*array)[i++] = System::String::New(text);
        return array;
    }

    static bool WaitFor(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    static std::string Text(System::ArrayOf<uint8_t>* bytes)
    {
        if (bytes == nullptr)
            return "<null>";
        std::string text;
        for (int32_t i = 0; i < bytes->get_Length(); ++i)
            text += static_cast<char>(bytes->At(i));
        return text;
    }
};

// Header pairs leave out an odd last name, and the engine's version header
// replaces whatever the caller gave for it.
TEST_F(WWWBindingsTest, HeaderPairsAndTheVersionHeaderReachTheServer)
{
    LoopbackHttpServer server;
    server.EchoHeaders("/echo");
    WWW* www = Open(server.Url("/echo"), nullptr, Strings({"A", "1", "X-Dazaz-Version", "0.1", "B"}));
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    EXPECT_EQ(nullptr, www->get_error());
    ASSERT_EQ(1u, server.Requests().size());
    const LoopbackHttpRequest request = server.Requests()[0];
    EXPECT_EQ("GET", request.method);
    EXPECT_EQ("1", request.Header("A"));
    EXPECT_FALSE(request.HasHeader("B"));
    EXPECT_EQ("5.6.6f2", request.Header("X-Dazaz-Version"));
    EXPECT_EQ(server.Url("/echo"), www->get_url()->ToUtf8());
    EXPECT_NE(std::string::npos, www->get_responseHeadersString()->ToUtf8().find("Content-Length: "));
    www->Dispose();
    server.Stop();
}

// The bytes and size stay empty while the download runs; the downloaded
// count grows meanwhile.
TEST_F(WWWBindingsTest, BytesAndSizeAppearOnlyOnceTheDownloadHasFinished)
{
    LoopbackHttpServer server;
    LoopbackHttpReply stalled;
    stalled.body = std::string(100, 'x');
    stalled.stall = true;
    stalled.stallAfter = 20;
    server.Route("/stall", stalled);
    server.Route("/whole", "the whole body");

    WWW* running = Open(server.Url("/stall"));
    ASSERT_TRUE(WaitFor([&] { return running->get_bytesDownloaded() == 20; }));
    EXPECT_FALSE(running->get_isDone());
    EXPECT_EQ(0, running->get_size());
    ASSERT_NE(nullptr, running->get_bytes());
    EXPECT_EQ(0, running->get_bytes()->get_Length());
    EXPECT_FLOAT_EQ(0.2f, running->get_progress());
    running->Dispose();

    WWW* whole = Open(server.Url("/whole"));
    ASSERT_TRUE(WaitFor([&] { return whole->get_isDone(); }));
    EXPECT_EQ("the whole body", Text(whole->get_bytes()));
    EXPECT_EQ(14, whole->get_size());
    EXPECT_EQ(14, whole->get_bytesDownloaded());
    EXPECT_EQ(1.0f, whole->get_progress());
    whole->Dispose();
    server.Stop();
}

// A failed download reports its error as text, not as an exception.
TEST_F(WWWBindingsTest, ANetworkFailureIsErrorText)
{
    LoopbackHttpServer server;
    const std::string url = server.Url("/gone");
    server.Stop();
    WWW* www = Open(url);
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    ASSERT_NE(nullptr, www->get_error());
    EXPECT_FALSE(www->get_error()->ToUtf8().empty());
    EXPECT_NE(nullptr, www->get_bytes());
    www->Dispose();
}

TEST_F(WWWBindingsTest, CachedRequestRefusesItsBytesWithALoggedError)
{
    LoopbackHttpServer server;
    server.Route("/bundle", "not a bundle");
    WWW* cached = WWW::LoadFromCacheOrDownload(System::String::New(server.Url("/bundle").c_str()),
                                               DazazEngine::Hash128{1, 2, 3, 4}, 0);
    LogCapture log;
    EXPECT_EQ(nullptr, cached->get_bytes());
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("WWWCached data can only be accessed using the assetBundle property!", log.messages[0].text);
    cached->Dispose();
    server.Stop();
}

TEST_F(WWWBindingsTest, EveryCallAfterDisposingRaises)
{
    LoopbackHttpServer server;
    server.Route("/x", "x");
    WWW* www = Open(server.Url("/x"));
    ASSERT_TRUE(WaitFor([&] { return www->get_isDone(); }));
    www->DestroyWWW(false);
    www->DestroyWWW(true); // a second release does nothing
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"responseHeadersString", [&] { www->get_responseHeadersString(); }},
        {"bytes", [&] { www->get_bytes(); }},
        {"size", [&] { www->get_size(); }},
        {"error", [&] { www->get_error(); }},
        {"isDone", [&] { www->get_isDone(); }},
        {"progress", [&] { www->get_progress(); }},
        {"uploadProgress", [&] { www->get_uploadProgress(); }},
        {"bytesDownloaded", [&] { www->get_bytesDownloaded(); }},
        {"url", [&] { www->get_url(); }},
        {"assetBundle", [&] { www->get_assetBundle(); }},
        {"threadPriority", [&] { www->get_threadPriority(); }},
        {"set threadPriority", [&] { www->set_threadPriority(1); }},
    };
    for (const auto& call : calls)
    {
        const RaisedException raised = RaisedBy(call.second);
        EXPECT_EQ("NullReferenceException", raised.className) << call.first;
        EXPECT_EQ("WWW class has already been disposed.", raised.message) << call.first;
    }
    server.Stop();
}
} // namespace www_bindings_tests
