#pragma once

#include <gtest/gtest.h>

#include "platform/ro2ded/Runtime.h"

// Every test of the runtime runs with the runtime started on the test's
// main thread.
class RuntimeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_NE(nullptr, ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727")); }
};
