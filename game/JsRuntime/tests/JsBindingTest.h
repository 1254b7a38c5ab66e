#pragma once

// The fixture of tests that run script code over the bound classes: the
// script engine started once per suite; per case a scene world and the
// runtime with the generated binding glue run, both gone when the case ends
// (a fixture's own clean-up runs before this one's TearDown).

#include <gtest/gtest.h>

#include <string>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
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
        world.Stop();
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;

private:
    static void GlueReady(bool ok) { ASSERT_TRUE(ok); }
};
