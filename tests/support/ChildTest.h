#pragma once

#include <gtest/gtest.h>

#include "tests/support/ChildExit.h"

namespace test_support
{
// Runs a test's body in a child started afresh (the executable run again),
// for a body that makes state lasting for the process (function-local
// statics, registrations, once-only lines): every run of the test, repeated
// or after any other, sees that state new. The child's failures are on its
// error output, which the test shows; its exit code tells them.
template <typename Body>
void ExpectPassesInChild(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            body();
            ExitChildProcess(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace test_support
