#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Role data for the login SDK. sue_type: 1 role created, 2 level-up, 6 the
// role enters the game; 0 until set.
struct cls_SUserExtraData
{
    int32_t sue_type = 0;
    std::optional<std::string> sue_serviceid;
    std::optional<std::string> sue_servicename;
    std::optional<std::string> sue_roleid;
    std::optional<std::string> sue_rolename;
    std::optional<std::string> sue_rolelevel;
    int32_t sue_gamerolebalance = 0;
    std::optional<std::string> sue_rolelevelmtime;
    std::optional<std::string> sue_rolectime;
    std::optional<std::string> sue_viplevel;
    std::optional<std::string> sue_power;
    std::optional<std::string> sue_guildid;
    std::optional<std::string> sue_guildname;
    std::optional<std::string> sue_guildlevel;
    std::optional<std::string> sue_guildleader;
};
