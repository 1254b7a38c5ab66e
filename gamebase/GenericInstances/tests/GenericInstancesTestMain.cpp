#include <gtest/gtest.h>

#include "gamebase/GenericInstances/GameGenericInstances.h"
#include "platform/ro2ded/Runtime.h"

namespace generic_instances_test_main
{
// Every test runs with the managed runtime started and the game's instances
// listed, as the game's assembly lists them when it opens.
class GenericInstancesEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        ASSERT_NE(nullptr, ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727"));
        GameGenericInstances::DefineClasses();
    }
};

::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new GenericInstancesEnvironment);
} // namespace generic_instances_test_main
