#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/channel-sdk/SUserInfo.h"

// An error the SDK reports: present means the step failed.
typedef std::optional<std::string> SSDKError;

// What the channel login SDK calls on its delegate, on the thread that
// finished the step (the main thread, or the run loop after a scripted
// delay).
class SSDKDelegate
{
public:
    virtual ~SSDKDelegate() = default;

    virtual void OnPlatformInit(const std::string& data, const SSDKError& error) = 0;
    virtual void OnUserLogin(const SUserInfo& user, const SSDKError& error) = 0;
    virtual void OnUserLogout(const std::string& data, const SSDKError& error) = 0;
    virtual void OnUserReg(const std::string& data, const SSDKError& error) = 0;
    virtual void OnEventCustom(const std::string& event, const std::map<std::string, std::string>& params) = 0;
};
