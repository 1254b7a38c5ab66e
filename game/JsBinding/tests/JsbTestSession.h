/*
 * Records what the engine calls back with and gives each test a fresh session. The callbacks write
 * to the one record behind Calls(), which SetUp clears before it starts the engine, so calls made
 * during the start are kept. Eval, Number and IdOfGlobal then work on the running session.
 * TearDown ends the session with 0, while the environment passes 1 after the last test.
 */
#pragma once

// A started engine with recording callbacks, one session per test.

#include <gtest/gtest.h>

#include <jsapi.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/JsBinding/JsbApi.h"
#include "game/JsBinding/JsbValueTable.h"

namespace JsbTests
{
// Holds copies of the texts, so a test can read them after the callback has returned.
struct ReportedError
{
    std::string message;
    int32_t line;
    std::string file;
};

struct Recorded
{
    std::function<int32_t(int32_t op, int32_t slot, int32_t index, bool isStatic, int32_t argc)> csCall;
    std::vector<ReportedError> errors;
    std::vector<int32_t> finalized;
    std::vector<std::string> required;
    std::vector<std::string> printed;
};

// A static inside an inline function is one object for the whole program, so all test files that
// include this share the record.
inline Recorded& Calls()
{
    static Recorded recorded;
    return recorded;
}

inline int32_t OnError(JSContext*, const char* message, JSErrorReport* report)
{
    Calls().errors.push_back({message, jsb_GetErrorLine(report), jsb_GetErrorFileName(report)});
    return 0;
}

inline int32_t OnCsCall(int32_t op, int32_t slot, int32_t index, bool isStatic, int32_t argc)
{
    // Without a handler set by the test, the call is answered with 1.
    return Calls().csCall ? Calls().csCall(op, slot, index, isStatic, argc) : 1;
}

inline bool OnRequire(JSContext*, uint32_t, JS::Value* vp)
{
    const char* name = jsb_GetNativeArgString(vp, 0);
    // A std::string cannot be built from a null pointer, so a missing name is recorded as a
    // marker.
    Calls().required.push_back(name ? name : "<null>");
    jsb_SetNativeReturnBool(vp, 1);
    return true;
}

inline void OnFinalize(int32_t id)
{
    Calls().finalized.push_back(id);
}

inline bool OnPrint(JSContext*, uint32_t argc, JS::Value* vp)
{
    // The argument count is checked first, because a print without arguments has no slot 0 to
    // read.
    const char* text = argc > 0 ? jsb_GetNativeArgString(vp, 0) : nullptr;
    Calls().printed.push_back(text ? text : "<null>");
    return true;
}

// The engine library is shut down once, when the test program ends.
class EngineLibraryEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { jsb_ShutdownEngine(1); }
};
// Being inline, it is registered once however many files include it. The test framework owns and
// deletes the object.
inline ::testing::Environment* const kEngineLibraryEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineLibraryEnvironment);

class JsbSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Calls() = Recorded();
        ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
    }
    void TearDown() override
    {
        jsb_ShutdownEngine(0);
        // Drops what the handler captured from the finished test; the rest of the record stays
        // until the next SetUp.
        Calls().csCall = nullptr;
        if (m_RestoreHeapLimit)
            jsb::SetHeapLimitBytes(jsb::kDefaultHeapLimitBytes);
    }

    // Starts the session again under the smallest heap bound; the default
    // bound comes back as the test ends.
    void RestartAtTheMinimumHeapLimit()
    {
        jsb_ShutdownEngine(0);
        // Set before the start that may fail, so TearDown restores the default bound even then.
        m_RestoreHeapLimit = true;
        jsb::SetHeapLimitBytes(jsb::kMinimumHeapLimitBytes);
        ASSERT_EQ(0, jsb_InitEngine(OnError, OnCsCall, OnRequire, OnFinalize, OnPrint));
    }

    static int32_t Eval(const char* source, const char* file = "test.js")
    {
        return jsb_EvaluateScript(source, static_cast<int32_t>(std::strlen(source)), file);
    }

    // The id of a global's value (saved by a property read, then found).
    static int32_t IdOfGlobal(const char* name)
    {
        jsb_GetProperty(0, name);
        // Rooted, because the property read below can run a collection.
        JS::RootedValue v(jsb::Context());
        JS::RootedObject global(jsb::Context(), jsb::GlobalObject());
        JS_GetProperty(jsb::Context(), global, name, &v);
        return jsb::FindValueId(v);
    }

    // Evaluates an expression and reads it back as a number.
    static double Number(const char* expression)
    {
        // The parentheses keep the whole text one expression: "1, 2" gives 2 instead of breaking
        // the declaration. Each call overwrites the global __n.
        std::string source = std::string("var __n = (") + expression + ");";
        EXPECT_EQ(1, Eval(source.c_str()));
        jsb_GetProperty(0, "__n");
        return jsb_GetDouble(3);
    }

private:
    bool m_RestoreHeapLimit = false;
};
} // namespace JsbTests
