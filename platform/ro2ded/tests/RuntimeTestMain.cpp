#include "platform/ro2ded/tests/RuntimeTestSupport.h"

namespace
{
::testing::Environment* const gRuntimeEnvironment = ::testing::AddGlobalTestEnvironment(new RuntimeEnvironment);
}
