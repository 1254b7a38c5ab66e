#pragma once

// A data folder with the script folder and the two type lists start-up
// reads, for one test program.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"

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

#ifdef DAZAZ_JS_BINDINGS_GLUE
// The runtime started over empty type lists with the generated glue of the
// bound classes run: what a test of script code over those classes needs.
// False when the glue did not run.
inline bool StartWithBindingGlue(void (*ready)(bool))
{
    JsRuntime::initialized = false;
    JsRuntime::engineShutdownMode = 0;
    WriteLists("[]", "{}");
    JsRuntime::Init(ready);
    std::ifstream in(DAZAZ_JS_BINDINGS_GLUE);
    std::stringstream glue;
    glue << in.rdbuf();
    return js_script_eval::Eval(glue.str(), "JsBindings.js");
}
#endif
} // namespace js_test_data
