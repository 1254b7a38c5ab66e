// Every test of this executable sees the draw calls, debug lines and gizmo
// lines recorded: the recorders take their calls before any is first made.
#include <gtest/gtest.h>

#include "game/Effects/tests/EffectsOnMesa.h"
#include "tests/support/DebugLineRecorder.h"

namespace effects_test_environment
{
struct RecorderEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime(kEffectsTestsRuntime));
        DrawCallRecorder::Install();
        DebugLineRecorder::Install();
    }
};
::testing::Environment* const recorderEnvironment = ::testing::AddGlobalTestEnvironment(new RecorderEnvironment);
} // namespace effects_test_environment
