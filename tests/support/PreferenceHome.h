#pragma once

#include <string>

#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "tests/support/TempFolder.h"

// An application home of the test's own while alive, with the process's
// preference store opened over it; the earlier home comes back afterwards
// and the store is dropped again, so the next test opens that home's file.
// The default home's store is one file that every test executable (and
// every earlier run) writes, so a value read from it could be anyone's.
class PreferenceHome
{
public:
    explicit PreferenceHome(const char* prefix = "dazaz-home") : m_Folder(prefix), m_Previous(NSHomeDirectory())
    {
        SetNSHomeDirectory(m_Folder.path());
        NSUserDefaults::resetStandardUserDefaults();
    }
    ~PreferenceHome()
    {
        NSUserDefaults::resetStandardUserDefaults();
        SetNSHomeDirectory(m_Previous);
    }
    PreferenceHome(const PreferenceHome&) = delete;
    PreferenceHome& operator=(const PreferenceHome&) = delete;

    const std::string& path() const { return m_Folder.path(); }

private:
    TempFolder m_Folder;
    std::string m_Previous;
};
