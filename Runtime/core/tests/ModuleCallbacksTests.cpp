/*
 * Checks that initializing a callback record runs the registered initializers and then its
 * after-init callbacks once, and that the shared record starts out empty. The callbacks write to
 * file-wide counters, which the first test resets before it initializes its own local record.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/modules/ModuleCallbacks.h"

namespace
{
int gInitRuns = 0;
std::vector<std::pair<void*, ModuleCallbacks*>> gAfterInitCalls;

void CountInit(void*)
{
    ++gInitRuns;
}
// Stores null as the user data, so its entry can be told from that of the callback registered with
// a pointer.
void AfterInitPlain(ModuleCallbacks* record)
{
    gAfterInitCalls.push_back({nullptr, record});
}
void AfterInitWithUserData(void* userData, ModuleCallbacks* record)
{
    gAfterInitCalls.push_back({userData, record});
}

TEST(ModuleCallbacks, InitializeModulesRunsOncePerRecord)
{
    ModuleCallbacks record;
    EXPECT_FALSE(record.initialized);
    int userData = 0;
    record.afterInit.Register(nullptr, &AfterInitWithUserData, &userData);
    record.afterInit.Register(&AfterInitPlain);

    gInitRuns = 0;
    gAfterInitCalls.clear();
    RegisterInitCleanup(&CountInit, nullptr, 0);
    InitializeModules(&record);
    // The repeated call must add nothing: the totals below stay at one initializer run and two
    // callback calls, not two and four.
    InitializeModules(&record);
    EXPECT_TRUE(record.initialized);
    EXPECT_EQ(1, gInitRuns);
    ASSERT_EQ(2u, gAfterInitCalls.size());
    // Callbacks run in the order they were registered, the one with user data first.
    EXPECT_EQ(&userData, gAfterInitCalls[0].first);
    EXPECT_EQ(&record, gAfterInitCalls[0].second);
    EXPECT_EQ(nullptr, gAfterInitCalls[1].first);
    EXPECT_EQ(&record, gAfterInitCalls[1].second);
}

TEST(ModuleCallbacks, RecordIsCreatedOnFirstUseWithFourEmptyArrays)
{
    ModuleCallbacks* record = GetModuleCallbacks();
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(record, GetModuleCallbacks());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(record) % 16);
    EXPECT_EQ(0u, record->initialize.GetCount());
    EXPECT_EQ(0u, record->unused.GetCount());
    EXPECT_EQ(0u, record->cleanup.GetCount());
    EXPECT_EQ(0u, record->afterInit.GetCount());
}
} // namespace
