#include "sdk/TallyKit/Pemberrowutil.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <thread>
#include <vector>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "platform/ios/ASIdentifierManager.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/NSURLConnection.h"
#include "platform/ios/UIDevice.h"
#include "sdk/TallyKit/sdkInitConfigure.h"
#include "sdk/TallyKit/sdkroleinfo.h"
#include "sdk/TallyKit/sdkuserinfo.h"

namespace pemberrow_util
{
void Set(rapidjson::Document& doc, const char* key, const std::string& value)
{
    rapidjson::Value name(key, doc.GetAllocator());
    rapidjson::Value text(value.c_str(), static_cast<rapidjson::SizeType>(value.size()), doc.GetAllocator());
    if (doc.HasMember(key))
        doc[key] = text;
    else
        doc.AddMember(name, text, doc.GetAllocator());
}

void SetOr(rapidjson::Document& doc, const char* key, const std::optional<std::string>& value, const char* fallback)
{
    Set(doc, key, value ? *value : std::string(fallback));
}

void SetIfPresent(rapidjson::Document& doc, const char* key, const std::optional<std::string>& value)
{
    if (value)
        Set(doc, key, *value);
}

std::optional<std::string> NonEmpty(std::string value)
{
    return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
}

void AddUserFields(rapidjson::Document& doc)
{
    sdkuserinfo& user = sdkuserinfo::defaultInstance();
    const std::optional<std::string> uid = user.sdkChannelUID();
    const std::optional<std::string> nick = user.sdkUserNick();
    SetOr(doc, "user_id", uid, Pemberrowutil::kAbsent);
    SetOr(doc, "user_name", nick, Pemberrowutil::kAbsent);
    SetOr(doc, "platform_id", uid, Pemberrowutil::kAbsent);
    SetOr(doc, "platform_username", nick, Pemberrowutil::kAbsent);
}

void AddRoleFields(rapidjson::Document& doc)
{
    const sdkroleinfo& role = sdkroleinfo::defaultInstance();
    SetOr(doc, "role_id", role.gameRoleID, Pemberrowutil::kAbsent);
    SetOr(doc, "role_name", role.gameRoleName, Pemberrowutil::kAbsent);
    SetOr(doc, "server_id", role.serverId, Pemberrowutil::kAbsent);
    SetOr(doc, "server_name", role.serverName, Pemberrowutil::kAbsent);
    SetOr(doc, "level", role.gameUserLevel, Pemberrowutil::kAbsent);
    SetOr(doc, "vip_level", role.vipLevel, Pemberrowutil::kAbsent);
}

// Members whose values name the device, the advertising id, the user or
// the run.
bool Hidden(const char* key)
{
    static const char* const kHidden[] = {"device_id",         "ad_id",     "user_id", "platform_id", "user_name",
                                          "platform_username", "session_id"};
    for (const char* hidden : kHidden)
        if (strcmp(key, hidden) == 0)
            return true;
    return false;
}

std::string ThreadName()
{
    std::ostringstream out;
    out << std::this_thread::get_id();
    return out.str();
}

// What the service answers, only logged. After its last callback the
// connection calls it no more, so it frees itself there.
struct StatisticsAnswer : NSURLConnectionDelegate
{
    std::vector<uint8_t> data;
    bool answered = false;

    void DidReceiveResponse(NSURLConnection&, const NSURLResponse&) override { answered = true; }
    void DidReceiveData(NSURLConnection&, const uint8_t* bytes, size_t count) override
    {
        data.insert(data.end(), bytes, bytes + count);
    }
    void DidFinishLoading(NSURLConnection&) override
    {
        NSLog("--block回调数据--%s---%d", ThreadName().c_str(), static_cast<int>(data.size()));
        if (answered)
            NSLog("请求-->%s", std::string(data.begin(), data.end()).c_str());
        else
            NSLog("请求失败");
        delete this;
    }
    void DidFailWithError(NSURLConnection&, int64_t, const std::string&) override
    {
        NSLog("--block回调数据--%s---%d", ThreadName().c_str(), 0);
        NSLog("请求失败");
        delete this;
    }
};
} // namespace pemberrow_util

Pemberrowutil& Pemberrowutil::defaultInstance()
{
    static Pemberrowutil shared;
    return shared;
}

std::string Pemberrowutil::StatisticsBaseUrl()
{
    return sdkInitConfigure::infoValue(kBaseUrlKey).value_or("");
}

void Pemberrowutil::Post(rapidjson::Document& params, const char* path)
{
    PostDic(params);
    const std::string base = StatisticsBaseUrl();
    if (base.empty())
    {
        NSLog("TallyKit: no statistics address is configured; the post to %s is dropped", path);
        return;
    }
    if (!SendsPrivately(base))
    {
        NSLog("TallyKit: the statistics address is neither https nor this device; the post to %s is dropped", path);
        return;
    }
    const int32_t answer = httpRequestAsyn(&params, base + path, true);
    if (answer == 0)
        NSLog("发送数据统计成功");
    else if (answer == -1)
        NSLog("发送统计Json数据错误");
}

void Pemberrowutil::InitPost()
{
    rapidjson::Document params(rapidjson::kObjectType);
    pemberrow_util::Set(params, "type", "success");
    Post(params, "v2/sdk_init");
}

void Pemberrowutil::LoginPost(const std::string& stage)
{
    rapidjson::Document params(rapidjson::kObjectType);
    if (stage == "start")
        pemberrow_util::Set(params, "type", "start");
    else if (stage == "success")
    {
        pemberrow_util::Set(params, "type", "success");
        pemberrow_util::AddUserFields(params);
    }
    Post(params, "v2/user_login");
}

void Pemberrowutil::LogoutPost()
{
    rapidjson::Document params(rapidjson::kObjectType);
    pemberrow_util::Set(params, "type", "start");
    pemberrow_util::AddUserFields(params);
    Post(params, "v2/user_logout");
}

void Pemberrowutil::SetdataPost(const std::string& kind)
{
    rapidjson::Document params(rapidjson::kObjectType);
    if (kind == "create" || kind == "set" || kind == "levelup")
        pemberrow_util::Set(params, "type", kind);
    pemberrow_util::AddRoleFields(params);
    pemberrow_util::AddUserFields(params);
    Post(params, "v2/role");
}

rapidjson::Document& Pemberrowutil::PostDic(rapidjson::Document& params)
{
    using namespace pemberrow_util;
    if (!params.IsObject())
        params.SetObject();
    UIDevice& device = UIDevice::currentDevice();
    sdkuserinfo& user = sdkuserinfo::defaultInstance();
    const std::optional<std::string> build = sdkInitConfigure::infoValue(sdkInitConfigure::kBuildVersionKey);
    SetIfPresent(params, "product_code", sdkInitConfigure::infoValue(sdkInitConfigure::kProductCodeKey));
    SetOr(params, "channel_code", sdkInitConfigure::infoValue(sdkInitConfigure::kChannelClassKey), kAbsent);
    SetIfPresent(params, "real_channel_code", user.sdkChannelId());
    SetOr(params, "device_id", NonEmpty(device.identifierForVendor()), "***");
    SetOr(params, "device_name", device.systemName(), "***");
    SetOr(params, "device_os_v", device.systemVersion(), "***");
    SetIfPresent(params, "sdk_v", build);
    Set(params, "sdk_sub_v", "0");
    SetIfPresent(params, "channel_sdk_v", user.channel_sdk_v());
    SetOr(params, "product_v", build, "0");
    SetOr(params, "session_id", user.session(), "0");
    Set(params, "debug", "fail");
    SetIfPresent(params, "ad_id", NonEmpty(ASIdentifierManager::sharedManager().advertisingIdentifier()));
    return params;
}

bool Pemberrowutil::SendsPrivately(const std::string& url)
{
    std::string lower(url);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    if (lower.rfind("https://", 0) == 0)
        return lower.size() > 8;
    if (lower.rfind("http://", 0) != 0)
        return false;
    for (const char* host : {"127.0.0.1", "localhost", "[::1]"})
    {
        const size_t length = strlen(host);
        if (lower.compare(7, length, host) != 0)
            continue;
        const char next = lower.size() == 7 + length ? '/' : lower[7 + length];
        if (next == '/' || next == ':' || next == '?')
            return true;
    }
    return false;
}

std::string Pemberrowutil::EncodeForQuery(const std::string& url)
{
    static const char kAllowed[] = "-._~!$&'()*+,;=:@/?";
    std::string out;
    for (unsigned char c : url)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            (c != 0 && strchr(kAllowed, c) != nullptr))
            out.push_back(static_cast<char>(c));
        else
        {
            char escaped[4];
            snprintf(escaped, sizeof(escaped), "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string Pemberrowutil::RedactedText(const rapidjson::Value& params)
{
    rapidjson::Document copy;
    copy.CopyFrom(params, copy.GetAllocator());
    // By index: the library's non-const member iterators do not compare
    // unambiguously.
    if (copy.IsObject())
        for (rapidjson::SizeType i = 0; i < copy.MemberCount(); ++i)
        {
            auto& member = copy.MemberBegin()[i];
            if (pemberrow_util::Hidden(member.name.GetString()) && member.value.IsString())
                member.value.SetString(NSLogPresence(member.value.GetString()), copy.GetAllocator());
        }
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    if (!copy.Accept(writer))
        return "(a value JSON cannot carry)";
    return text.GetString();
}

int32_t Pemberrowutil::httpRequestAsyn(const rapidjson::Document* params, const std::string& url, bool isPost)
{
    NSURLRequest request;
    request.url = EncodeForQuery(url);
    if (isPost)
        request.httpMethod = "POST";
    if (params != nullptr)
    {
        NSLog("数据统计：%s", RedactedText(*params).c_str());
        rapidjson::StringBuffer text;
        rapidjson::Writer<rapidjson::StringBuffer> writer(text);
        if (!params->Accept(writer))
        {
            NSLog("json format error reason %s", "a value cannot be written as JSON");
            return -1;
        }
        NSLog("数据统计接口：%s", RedactedText(*params).c_str());
        request.httpBody.assign(text.GetString(), text.GetString() + text.GetSize());
    }
    request.timeoutInterval = 5.0;
    // The connection starts here (the URL library is set up on this
    // thread) and answers on the web queue; the answer frees itself.
    std::shared_ptr<NSURLConnection> connection =
        NSURLConnection::Create(request, new pemberrow_util::StatisticsAnswer());
    connection->Start();
    return 0;
}
