#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "Runtime/Network/WWWServices.h"
#include "Runtime/Network/iPhoneWWW.h"
#include "Runtime/Shell/WWWConnection.h"
#include "tests/support/LoopbackHttpServer.h"

namespace www_connection_plugin_tests
{
// A plug-in's connection class: it answers the server's login challenge
// with its own account instead of the URL's.
class TokenDelegate : public DazazWWWConnectionDelegate
{
public:
    using DazazWWWConnectionDelegate::DazazWWWConnectionDelegate;
    bool HandleAuthenticationChallenge(NSURLConnection&, const NSURLAuthenticationChallenge& challenge,
                                       NSURLChallengeAnswer& answer, std::string& user, std::string& password) override
    {
        if (challenge.serverTrust)
            return false;
        user = "plugin";
        password = "token";
        answer = NSURLChallengeAnswer::UseCredential;
        return true;
    }
};

DazazWWWConnectionDelegate* MakeTokenDelegate(const std::string& url, DazazWebConnectionClient* udata)
{
    return new TokenDelegate(url, udata);
}

// A plug-in's request provider: the default request plus a signature header.
class SigningProvider : public DazazWWWRequestProvider
{
public:
    std::unique_ptr<NSURLRequest> AllocRequestForHTTPMethod(const std::string& method, const std::string& url,
                                                            const NSPlistRef& headers) override
    {
        std::unique_ptr<NSURLRequest> request = m_Default.AllocRequestForHTTPMethod(method, url, headers);
        request->SetValueForHTTPHeaderField("signed:" + method, "X-Plugin-Signature");
        return request;
    }

private:
    DazazWWWRequestDefaultProvider m_Default;
};

// Points the settings back at the shell's own classes whatever the test did.
struct ShellClassesAfterwards
{
    ~ShellClassesAfterwards()
    {
        SetWWWConnectionClassName("DazazWWWConnectionDelegate");
        SetWWWRequestProviderClassName("DazazWWWRequestDefaultProvider");
    }
};

bool WaitUntilDone(WWW& request)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!request.IsDone() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return request.IsDone();
}

// One download through the engine's request object.
struct Download
{
    std::string body;
    std::string error;
};

Download Fetch(const std::string& url)
{
    Download result;
    WWW* request = CreateWWW(url.c_str(), nullptr, -1, WWWHeaderMap(), false, Hash128(), 0);
    EXPECT_TRUE(WaitUntilDone(*request)) << url;
    result.body.assign(reinterpret_cast<const char*>(request->GetData()), request->GetSize());
    result.error = std::string(request->GetError().c_str());
    request->Release();
    return result;
}
} // namespace www_connection_plugin_tests

// A plug-in registers its own connection class and request provider and
// points the settings at them; the engine's downloads then go through both.
TEST(WWWConnectionPlugin, RegisteredClassesCarryTheEnginesDownloads)
{
    using namespace www_connection_plugin_tests;
    SetWWWServices(nullptr);
    ShellClassesAfterwards restore;
    LoopbackHttpServer server;
    server.Handle("/account",
                  [](const LoopbackHttpRequest& request)
                  {
                      LoopbackHttpReply reply;
                      if (request.Header("Authorization") == "Basic cGx1Z2luOnRva2Vu") // plugin:token
                      {
                          reply.body = "welcome " + request.Header("X-Plugin-Signature");
                          return reply;
                      }
                      reply.status = 401;
                      reply.reason = "Unauthorized";
                      reply.headers.push_back({"WWW-Authenticate", "Basic realm=\"r\""});
                      return reply;
                  });

    // The shell's own classes: no signature, and no account to answer with.
    const Download before = Fetch(server.Url("/account"));
    EXPECT_NE(before.error, "");
    EXPECT_EQ(before.body.find("welcome"), std::string::npos);
    EXPECT_EQ(server.Requests().back().HasHeader("X-Plugin-Signature"), false);

    static SigningProvider provider;
    RegisterWWWConnectionClass("TokenDelegate", &MakeTokenDelegate);
    RegisterWWWRequestProviderClass("SigningProvider", &provider);
    SetWWWConnectionClassName("TokenDelegate");
    SetWWWRequestProviderClassName("SigningProvider");

    const size_t sent = server.Requests().size();
    const Download after = Fetch(server.Url("/account"));
    EXPECT_EQ(after.error, "");
    EXPECT_EQ(after.body, "welcome signed:GET");
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), sent + 2); // the challenge, then the answer
    EXPECT_EQ(requests[sent].Header("X-Plugin-Signature"), "signed:GET");
    EXPECT_EQ(requests[sent + 1].Header("Authorization"), "Basic cGx1Z2luOnRva2Vu");
}
