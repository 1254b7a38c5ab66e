// The generated binding: the slot order, the script glue and the member
// callbacks over real managed classes.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "game/GameLog/GameLog.h"
#include "game/JsBinding/JsbApi.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsBindSupport.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/Time.h"
#include "platform/ro2ded/Runtime.h"
#include "tests/support/LogCapture.h"

namespace js_bindings_tests
{
// Sessions keep the engine library; it ends once, with the test program.
class EngineLibraryEnvironment : public ::testing::Environment
{
public:
    void TearDown() override { jsb_ShutdownEngine(1); }
};
::testing::Environment* const kEngineLibraryEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineLibraryEnvironment);

void Done(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsBindingsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The engine's internal calls, which the bound members reach.
        GetInitCleanupRegistry().RunInitializers();
        if (GetScriptingInternalCallCount() == 0)
            RegisterAllInternalCalls();
        ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
    }
    void SetUp() override
    {
        JsRuntime::initialized = false;
        JsRuntime::engineShutdownMode = 0;
        js_test_data::WriteLists("[\"Hidden.Type\"]", "{\"Hud\": \"HudBehaviour\"}");
        JsRuntime::Init(&Done);
        std::ifstream in(DAZAZ_JS_BINDINGS_GLUE);
        std::stringstream glue;
        glue << in.rdbuf();
        ASSERT_TRUE(Eval(glue.str()));
    }
    void TearDown() override { JsRuntime::Shutdown(); }

    static bool Eval(const std::string& source)
    {
        auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(source.size()));
        std::memcpy(bytes->Data(), source.data(), source.size());
        return JsNativeApi::EvaluateScript(bytes, bytes->get_Length(), System::String::New("glue-test.js")) == 1;
    }
    static std::string Text(const std::string& expression)
    {
        EXPECT_TRUE(Eval("var __t = String(" + expression + ");"));
        JsNativeApi::GetProperty(0, System::String::New("__t"));
        System::String* s = JsNativeApi::GetString(3);
        return s ? s->ToUtf8() : std::string();
    }
};

TEST_F(JsBindingsTest, EveryClassHasItsSlotAndASecondRegistrationAppends)
{
    auto& classes = JsRuntime::registeredClasses();
    ASSERT_EQ(693u, classes.size());
    EXPECT_STREQ("DazazEngine.Application", classes[0].typeName);
    EXPECT_STREQ("DazazEngine.Transform", classes[120].typeName);
    EXPECT_STREQ("DazazEngine.SceneManagement.SceneManager", classes[669].typeName);
    EXPECT_STREQ("GameLog", classes[477].typeName);
    EXPECT_TRUE(classes[13].fields.empty() && classes[13].properties.empty() && classes[13].constructors.empty() &&
                classes[13].methods.empty());
    EXPECT_EQ(ro2ded::ClassOf<DazazEngine::Time>(), classes[111].type);
    LogCapture log;
    RegisterAllBindings();
    EXPECT_EQ(1386u, classes.size());
    EXPECT_EQ(1, log.CountMessages("registered already", kLogTypeError));
    EXPECT_STREQ(classes[81].typeName, classes[693 + 81].typeName);
}

TEST_F(JsBindingsTest, ScriptsReachStaticMembersAndRefParameters)
{
    EXPECT_EQ("8", Text("DazazEngine.Mathf.ClosestPowerOfTwo(7)"));
    EXPECT_EQ("true", Text("DazazEngine.Mathf.IsPowerOfTwo(64)"));
    // The ref parameter comes back through its "Value".
    EXPECT_EQ("true",
              Text("(function(){ var v = {Value: 0}; var r = DazazEngine.Mathf.SmoothDamp(0, 10, v, 0.3, 100, 0.1);"
                   " return r > 0 && v.Value > 0; })()"));
}

TEST_F(JsBindingsTest, StructReceiversAreWrittenBackAndDefaultsApply)
{
    EXPECT_EQ("1,0.5,0,1", Text("(function(){ var c = new DazazEngine.Color(1, 0, 0); c.g = 0.5;"
                                " return [c.r, c.g, c.b, c.a]; })()"));
    EXPECT_EQ("0", Text("new DazazEngine.Color().a"));
    EXPECT_NE(
        std::string::npos,
        Text("(function(){ try { CS.Call(5, 294, 0, true, {}, 1, 2); return 'none'; } catch (e) { return e; } })()")
            .find("does not take"));
}

TEST_F(JsBindingsTest, StaticFieldsAndLoggingReachTheGameLog)
{
    LogCapture log;
    ASSERT_TRUE(Eval("GameLog.Log('hello from a script');"));
    EXPECT_EQ(1, log.CountMessages("hello from a script", kLogTypeLog));
    ASSERT_TRUE(Eval("GameLog.muteLog = true;"));
    EXPECT_TRUE(GameLog::muteLog);
    GameLog::muteLog = false;
}
} // namespace js_bindings_tests
