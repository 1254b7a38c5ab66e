#pragma once

#include <filesystem>
#include <string>

#include "platform/ios/NSBundle.h"
#include "tests/support/PreferenceHome.h"
#include "tests/support/TempFolder.h"

// A fresh application home and bundle folder for one test, the process's
// user-defaults store opened over the new home; the earlier home and main
// bundle come back afterwards.
class ShellTestFolder
{
public:
    ShellTestFolder() : m_Folder("shell-test"), m_PreviousBundle(NSBundle::mainBundle().bundlePath())
    {
        std::filesystem::create_directories(m_Folder.path() + "/bundle");
        NSBundle::setMainBundlePath(m_Folder.path() + "/bundle");
    }
    ~ShellTestFolder() { NSBundle::setMainBundlePath(m_PreviousBundle); }
    ShellTestFolder(const ShellTestFolder&) = delete;
    ShellTestFolder& operator=(const ShellTestFolder&) = delete;

    const std::string& path() const { return m_Folder.path(); }

private:
    TempFolder m_Folder;
    std::string m_PreviousBundle;
    PreferenceHome m_Home{"shell-test-home"};
};
