#include <gtest/gtest.h>

#include "platform/ro2ded/Runtime.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace skeletal_test_main
{
// Every test runs with the managed runtime started and the runtime's classes
// listed, as the assembly lists them when it opens.
class SkeletalEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_NE(nullptr, ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727"));
        SkeletalAnimation::DefineSkeletalClasses();
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new SkeletalEnvironment);
} // namespace skeletal_test_main
