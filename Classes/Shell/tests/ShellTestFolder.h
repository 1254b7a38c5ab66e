#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ios/NSBundle.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"

// A fresh application home and bundle folder for one test; the process's
// user-defaults store is dropped so that it opens the new home's file.
class ShellTestFolder
{
public:
    ShellTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "shell-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        m_Path = made ? made : "";
        std::filesystem::create_directories(m_Path + "/bundle");
        NSBundle::setMainBundlePath(m_Path + "/bundle");
        SetNSHomeDirectory(m_Path + "/home");
        NSUserDefaults::resetStandardUserDefaults();
    }
    ~ShellTestFolder()
    {
        NSUserDefaults::resetStandardUserDefaults();
        std::error_code error;
        std::filesystem::remove_all(m_Path, error);
    }
    const std::string& path() const { return m_Path; }

private:
    std::string m_Path;
};
