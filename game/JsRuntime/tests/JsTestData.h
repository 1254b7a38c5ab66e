#pragma once

// A data folder with the script folder and the two type lists start-up
// reads, for one test program.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/JsRuntime/JsRuntime.h"

namespace js_test_data
{
inline std::filesystem::path Folder()
{
    return std::filesystem::temp_directory_path() / ("jsruntime_data_" + std::to_string(::getpid()));
}

inline void WriteLists(const std::string& excluded, const std::string& classMap)
{
    const auto scripts = Folder() / "Scripts";
    std::filesystem::create_directories(scripts);
    std::ofstream(scripts / JsTypeInfo::kExcludedTypesFile) << excluded;
    std::ofstream(scripts / JsTypeInfo::kScriptClassMapFile) << classMap;
    JsScriptPaths::dataPath = Folder().string();
}
} // namespace js_test_data
