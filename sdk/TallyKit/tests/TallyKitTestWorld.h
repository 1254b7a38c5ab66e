/*
 * Sets up the surroundings for one TallyKit test and puts the shared state back afterwards.
 * TallyKit and its records are process-wide, so the world clears the records at both ends and
 * redirects the main bundle to a temporary folder. Notifications are collected as text in order of
 * arrival, and statistics posts are read back from the local server once the request queue is
 * idle. RecordingChannel stands in for a real channel class and keeps its records in statics.
 */
#pragma once

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "platform/ios/NSBundle.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/NSNotificationCenter.h"
#include "platform/ios/NSURLConnection.h"
#include "platform/ios/UIApplication.h"
#include "platform/ios/UIViewController.h"
#include "platform/ios/UIWindow.h"
#include "sdk/TallyKit/PemberrowchannelFactory.h"
#include "sdk/TallyKit/TallyKit.h"
#include "sdk/TallyKit/sdkInitConfigure.h"
#include "sdk/TallyKit/sdkroleinfo.h"
#include "sdk/TallyKit/sdkuserinfo.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TempFolder.h"

// TallyKit over a bundle whose Info.plist the test writes, a statistics
// service on 127.0.0.1, a key window to show screens on, and a record of
// the notifications TallyKit posts.
class TallyKitTestWorld
{
public:
    // Clears what an earlier test may have left in the shared records and the log before anything
    // is observed. The closing WriteInfo gives a bundle without a channel name, so each test
    // starts from that case.
    TallyKitTestWorld()
    {
        sdkuserinfo::defaultInstance().clear();
        sdkroleinfo::defaultInstance().clear();
        NSLogClear();
        m_Window = std::make_unique<UIWindow>(CGRectMake(0, 0, 375, 667));
        m_Window->setRootViewController(&m_Root);
        m_Window->makeKeyAndVisible();
        // An entry is the notification's name, a space and its "error" text, for example
        // "SDK_CALLBACK_INIT 0". The lambda captures this, so the destructor has to remove each
        // observer.
        for (const char* name :
             {TallyKit::kInitNotification, TallyKit::kLoginNotification, TallyKit::kLogoutNotification})
            m_Tokens.push_back(NSNotificationCenter::defaultCenter().addObserver(
                name, nullptr,
                [this](const NSNotification& n) { notifications.push_back(n.name + " " + n.userInfo.at("error")); }));
        WriteInfo("");
    }
    ~TallyKitTestWorld()
    {
        // Waits first, so that no request is still running when the server and the records go
        // away.
        NSURLConnection::WebOperationQueue().WaitUntilAllOperationsAreFinished();
        for (auto token : m_Tokens)
            NSNotificationCenter::defaultCenter().removeObserver(token);
        UIApplication::sharedApplication().setKeyWindow(nullptr);
        NSBundle::setMainBundlePath("");
        sdkuserinfo::defaultInstance().clear();
        sdkroleinfo::defaultInstance().clear();
    }

    // Info.plist lines after the statistics address (the test server's
    // unless another is given).
    void WriteInfo(const std::string& lines, const std::string& address = std::string())
    {
        // WriteInfo("channelsdkname = 0\n") gives two lines: the server's address as
        // StatisticsBaseUrl, then the channel name.
        WriteTestFile(m_Bundle.path() + "/Info.plist",
                      "StatisticsBaseUrl = " + (address.empty() ? server.Url("/") : address) + "\n" + lines);
        NSBundle::setMainBundlePath(m_Bundle.path());
    }

    // The posts that reached the service, by path, their bodies parsed.
    std::map<std::string, std::vector<rapidjson::Document>> Posts()
    {
        // The posts are sent asynchronously; without this wait the server might not have received
        // them yet.
        NSURLConnection::WebOperationQueue().WaitUntilAllOperationsAreFinished();
        std::map<std::string, std::vector<rapidjson::Document>> posts;
        for (const LoopbackHttpRequest& request : server.Requests())
        {
            rapidjson::Document body;
            body.Parse(request.body.c_str());
            // A body that fails to parse leaves the document null, so it is left out here, as are
            // requests other than POST.
            if (request.method == "POST" && body.IsObject())
                posts[request.target].push_back(std::move(body));
        }
        return posts;
    }

    // Answers "<absent>" for a missing key and also for a value that is not a string, such as a
    // number.
    static std::string Member(const rapidjson::Value& object, const char* key)
    {
        auto it = object.FindMember(key);
        return it == object.MemberEnd() || !it->value.IsString() ? "<absent>" : it->value.GetString();
    }

    UIViewController& root() { return m_Root; }

    // Declared first, so it exists before the constructor asks for its address and is destroyed
    // after the other members.
    LoopbackHttpServer server;
    std::vector<std::string> notifications;

private:
    TempFolder m_Bundle{"tallykit-bundle"};
    // Declared before m_Window, which holds a plain pointer to it, so the window is destroyed
    // first.
    UIViewController m_Root;
    std::unique_ptr<UIWindow> m_Window;
    std::vector<uint64_t> m_Tokens;
};

// A channel class of the tests: it records each call and reports as told.
class RecordingChannel : public PemberrowChannelSDK
{
public:
    // Static because TallyKit makes a new channel object for each call and drops it afterwards; a
    // record in the object would be lost with it.
    static std::vector<std::string>& calls()
    {
        static std::vector<std::string> shared;
        return shared;
    }
    static int32_t& loginAnswer()
    {
        static int32_t answer = 0;
        return answer;
    }

    int32_t SdkInit(sdkInitConfigure&, UIApplication*, const UIApplicationOptions*) override
    {
        calls().push_back("SdkInit");
        return 0;
    }
    int32_t SdkLogin() override
    {
        calls().push_back("SdkLogin");
        return loginAnswer();
    }
    // The answer 1 is the one that TallyKit::logout logs as a failure.
    int32_t SdkLogout() override
    {
        calls().push_back("SdkLogout");
        return 1;
    }
    void SdkSetdata(const std::string& json, bool create, bool levelUp) override
    {
        calls().push_back(std::string("SdkSetdata ") + (create ? "YES" : "NO") + " " + (levelUp ? "YES" : "NO"));
        lastJson = json;
    }
    void applicationWillEnterForeground(UIApplication*) override { calls().push_back("willEnterForeground"); }
    void applicationDidBecomeActive(UIApplication*) override { calls().push_back("didBecomeActive"); }
    bool handleOpenURL(UIApplication*, const std::string& url) override
    {
        calls().push_back("handleOpenURL " + url);
        return true;
    }

    static inline std::string lastJson;
};
