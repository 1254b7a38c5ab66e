#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/Thread.h"
#include "tests/support/ChildExit.h"

// Starts the memory system on the calling (main) thread the way the player does
// at start-up, once per test process, and leaves it running: memory handed
// out by it may outlive a test. Tests that need a fresh or a shut-down system
// run in a child process (RunInChildProcess).
inline void EnsureMemorySystemStarted()
{
    if (!GetMemorySystem().IsInitialized())
    {
        Thread::SetCurrentThreadAsMain();
        GetMemorySystem().InitializeMainThreadAllocators();
    }
}

class MemorySystemTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureMemorySystemStarted(); }
};

// Runs body in a child process (the test binary run again for this one test)
// and expects it to exit with status 0; body reports a failure by writing to
// stderr and returning false. In a test without the fixture, the child's
// memory system has not been started.
template <class Body> void RunInChildProcess(Body body)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool ok = body();
            fflush(stdout);
            test_support::ExitChildProcess(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
