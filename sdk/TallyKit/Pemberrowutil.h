#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

// TallyKit's statistics posts: each an HTTP POST of one JSON object, its own
// fields and the common device and product fields, to the statistics
// service. Answers are only logged; nothing waits and nothing is retried.
class Pemberrowutil
{
public:
    static Pemberrowutil& defaultInstance();

    // The Info.plist key of the service's base URL, which ends with a slash.
    // Without it, or when it is neither https nor this device, nothing is
    // posted.
    static constexpr const char* kBaseUrlKey = "StatisticsBaseUrl";
    // What an absent user or role value is sent as.
    static constexpr const char* kAbsent = "无";

    void InitPost();
    // "start" or "success"; any other stage sends the common fields only.
    void LoginPost(const std::string& stage);
    void LogoutPost();
    // "create", "set" or "levelup"; any other kind sends no "type".
    void SetdataPost(const std::string& kind);

    // Adds the common fields to an object.
    static rapidjson::Document& PostDic(rapidjson::Document& params);
    // 0 when the request was started, -1 when the parameters cannot be
    // written as JSON (nothing is sent). Null params send no body.
    static int32_t httpRequestAsyn(const rapidjson::Document* params, const std::string& url, bool isPost);

    // The base URL, empty when not configured.
    static std::string StatisticsBaseUrl();
    // Whether posts to this base URL keep the device and user ids they carry
    // off the network in clear: https, or http to this device only.
    static bool SendsPrivately(const std::string& url);
    // Percent-escapes every character outside the URL-query set.
    static std::string EncodeForQuery(const std::string& url);
    // The text of params for a log line: every id, name and session value
    // shows only that it is there.
    static std::string RedactedText(const rapidjson::Value& params);

private:
    void Post(rapidjson::Document& params, const char* path);
};
