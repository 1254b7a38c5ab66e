#pragma once

#include <filesystem>
#include <string>

#include "platform/ios/NSBundle.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "tests/support/TempFolder.h"

// A fresh application home and bundle folder for one test; the process's
// user-defaults store is dropped so that it opens the new home's file.
class ShellTestFolder
{
public:
    ShellTestFolder() : m_Folder("shell-test"), m_Path(m_Folder.path())
    {
        std::filesystem::create_directories(m_Path + "/bundle");
        NSBundle::setMainBundlePath(m_Path + "/bundle");
        SetNSHomeDirectory(m_Path + "/home");
        NSUserDefaults::resetStandardUserDefaults();
    }
    ~ShellTestFolder() { NSUserDefaults::resetStandardUserDefaults(); }
    const std::string& path() const { return m_Path; }

private:
    TempFolder m_Folder;
    const std::string& m_Path;
};
