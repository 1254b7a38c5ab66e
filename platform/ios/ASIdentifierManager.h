#pragma once

#include <mutex>
#include <string>

// The advertising identifier: a UUID text made once per install (here: per
// process) and the user's tracking choice. Safe from any thread.
class ASIdentifierManager
{
public:
    static ASIdentifierManager& sharedManager();

    std::string advertisingIdentifier();

    // A random version-4 UUID text in upper case.
    static std::string NewUuid();

private:
    std::mutex m_Lock;
    std::string m_Identifier;
    bool m_Tracking = true;
};
