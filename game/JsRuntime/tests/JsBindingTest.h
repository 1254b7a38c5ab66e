#pragma once

// The fixture of tests that run script code over the bound classes: the
// script engine started once per suite; per case a scene world and the
// runtime with the generated binding glue run, both gone when the case ends
// (a fixture's own clean-up runs before this one's TearDown).

#include <gtest/gtest.h>

#include <string>

#include "game/JsRuntime/JsEngineHost.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

class JsBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&GlueReady));
    }
    void TearDown() override
    {
        JsRuntime::Shutdown();
        // A script class's component made here wakes with no host in the
        // scene, which marks the host's start failed for good: that mark goes
        // with the runtime this case started, or no later host would start.
        JsEngineHost::SetStartFailed(false);
        world.Stop();
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    // A bound class as a script reaches it by its members.
    struct MemberCase
    {
        const char* name;
        const char* script;  // runs on a fresh game object (go)
        const char* reached; // true when the script's settings and calls took effect
        const char* refused; // a value out of a member's contract, or nullptr
        const char* warning;
        const char* kept; // true when the refused value changed nothing
    };

    // Each case on a fresh game object named objectName, where add(o, n)
    // adds the component named n: what it reaches, and the refused value's
    // one warning.
    template <size_t N> static void CheckMemberCases(const char* objectName, const MemberCase (&cases)[N])
    {
        for (const MemberCase& c : cases)
        {
            SCOPED_TRACE(c.name);
            ASSERT_TRUE(Eval(std::string("var go = new DazazEngine.GameObject('") + objectName +
                             "');"
                             "function add(o, n) { return ScriptComponentApi.AddComponent(o, n); }" +
                             c.script));
            EXPECT_EQ("true", Text(c.reached));
            if (c.refused == nullptr)
                continue;
            LogCapture log;
            ASSERT_TRUE(Eval(c.refused));
            EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning));
            EXPECT_EQ("true", Text(c.kept));
        }
    }

    ScriptWorld world;

private:
    static void GlueReady(bool ok) { ASSERT_TRUE(ok); }
};
