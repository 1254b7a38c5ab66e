#pragma once

// Running script text in the test program's script engine and reading a
// value back as text.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "game/JsNativeApi/JsNativeApi.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace js_script_eval
{
// True when the source ran to its end.
inline bool Eval(const std::string& source, const char* fileName = "test-script.js")
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(source.size()));
    std::memcpy(bytes->Data(), source.data(), source.size());
    return JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New(fileName)) == 1;
}

// The expression's value as the script's String() gives it.
inline std::string Text(const std::string& expression)
{
    EXPECT_TRUE(Eval("var __t = String(" + expression + ");"));
    JsNativeApi::GetProperty(0, System::String::New("__t"));
    System::String* s = JsNativeApi::GetString(3);
    return s ? s->ToUtf8() : std::string();
}
#ifdef DAZAZ_JS_BINDINGS_GLUE
// Runs the generated script glue, which scripts require before they reach
// any bound class.
inline bool EvalBindingGlue()
{
    std::ifstream in(DAZAZ_JS_BINDINGS_GLUE);
    std::stringstream glue;
    glue << in.rdbuf();
    // Under its own name, as the game requires it: lines that name the
    // script's place look past the glue's frames.
    return Eval(glue.str(), "JsBindings.js");
}
#endif
} // namespace js_script_eval
