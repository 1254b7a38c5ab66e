#pragma once

#include <optional>
#include <string>

// The user the login SDK logged in: its session text and its open id.
struct SUserInfo
{
    std::optional<std::string> vurl;
    std::optional<std::string> openid;
};
