#include <gtest/gtest.h>

#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "tests/support/ScriptWorld.h"

namespace skeletal_test_main
{
// Every test runs with the managed runtime started (the engine's managed log
// calls bound, which the log entries go through) and the runtime's classes
// listed, as the assembly lists them when it opens.
class SkeletalEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("skeletalanimation_tests"));
        SkeletalAnimation::DefineSkeletalClasses();
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new SkeletalEnvironment);
} // namespace skeletal_test_main
