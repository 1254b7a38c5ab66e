#include <gtest/gtest.h>

#include "Runtime/scripting/ScriptingRuntime.h"
#include "Runtime/scripting/tests/FakeEngineAssembly.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace
{
// The scripting tests run with the runtime started the way the shell starts
// it, and with the fake engine assembly openable.
class ScriptingEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        const char* argv[] = {"scripting_tests"};
        ASSERT_TRUE(InitializeScriptingRuntime("/nowhere/Managed", "/nowhere/Managed", 1, argv));
        ro2ded::RegisterAssembly("DazazEngine.dll", &FakeEngine::DefineFakeEngineAssembly);
    }
};

::testing::Environment* const gScriptingEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingEnvironment);
} // namespace
