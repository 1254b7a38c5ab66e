#pragma once

#include <optional>
#include <string>

// The role last reported: each value absent until set. The shared record is
// made once and lives for the process; the channel plug-in fills it before a
// report. Not locked: main thread only.
class sdkroleinfo
{
public:
    static sdkroleinfo& defaultInstance();

    std::optional<std::string> serverId;
    std::optional<std::string> serverName;
    std::optional<std::string> gameRoleName;
    std::optional<std::string> gameRoleID;
    std::optional<std::string> gameUserBalance;
    std::optional<std::string> vipLevel;
    std::optional<std::string> gameUserLevel;
    std::optional<std::string> partyId;
    std::optional<std::string> partyName;
    std::optional<std::string> gameRoleCTime;
    std::optional<std::string> gameRoleLevelTime;
    std::optional<std::string> gameRoleGender;
    std::optional<std::string> gameRolePower;
    std::optional<std::string> partyRoleId;
    std::optional<std::string> professionId;
    std::optional<std::string> profession;

    // Every value absent again (tests).
    void clear() { *this = sdkroleinfo(); }
};
