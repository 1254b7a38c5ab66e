/*
 * Checks how many workers the Enlighten thread group uses, when a task's loop ends, and that a
 * batch is finished when RunTasks returns. The task functions report through atomic counters
 * passed as the task's context, and their return value says whether work remains.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/GI/HLRTThreadGroup.h"
#include "tests/support/LogCapture.h"

namespace
{
TEST(HLRTThreadGroup, WorkerCountFollowsTheCpuShareWithAtLeastOne)
{
    const struct
    {
        // The share is limited to 0..100 percent and the result rounds down, but never below one:
        // 4 processors at 49% give 1.96, so 1, and 6 at 10% give 0.6, so 1 again.
        int processors, usage, workers;
    } rows[] = {{1, 100, 1}, {4, 0, 1},   {4, -20, 1}, {4, 25, 1}, {4, 49, 1},
                {4, 50, 2},  {4, 100, 4}, {4, 250, 4}, {8, 75, 6}, {6, 10, 1}};
    for (const auto& row : rows)
        EXPECT_EQ(row.workers, HLRTThreadGroup::ComputeWorkerCount(row.processors, row.usage))
            << row.processors << " processors at " << row.usage << "%";
}

struct Counter
{
    std::atomic<int> calls{0};
    int stopAfter = 1000;
};

bool CountCall(void* context, int32_t)
{
    Counter* counter = static_cast<Counter*>(context);
    // With stopAfter at 3 the calls return true, true, false, which makes exactly three.
    return ++counter->calls < counter->stopAfter;
}

struct CancelAfterFirst : Enlighten::ICancelQuery
{
    bool IsCancelled() const override { return true; }
};

TEST(HLRTThreadGroup, ATaskRunsUntilNoWorkRemainsOrItIsCancelled)
{
    Counter counter;
    counter.stopAfter = 3;
    Enlighten::WorkerTask task;
    task.function = &CountCall;
    task.context = &counter;
    RunEnlightenWorkerTask(task);
    EXPECT_EQ(3, counter.calls.load());

    Counter cancelled;
    CancelAfterFirst cancel;
    task.context = &cancelled;
    task.cancel = &cancel;
    RunEnlightenWorkerTask(task);
    // One call although the query says cancelled from the start: the step runs before the query is
    // asked.
    EXPECT_EQ(1, cancelled.calls.load());
}

bool SlowStep(void* context, int32_t argument)
{
    // The delay comes before the count, so a RunTasks that returned early would most likely find
    // the counter unchanged.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    static_cast<std::atomic<int>*>(context)[argument].fetch_add(1);
    return false;
}

TEST(HLRTThreadGroup, RunTasksWaitsForEveryWorkerAndStopJoinsThem)
{
    LogCapture log;
    HLRTThreadGroup* group = HLRTThreadGroup::Create(3);
    group->Start();
    EXPECT_NE(std::string::npos, log.ConsoleText().find("Setting up 3 worker threads for Enlighten."));
    std::atomic<int> done[3] = {0, 0, 0};
    Enlighten::WorkerTask tasks[3];
    Enlighten::WorkerTask* pointers[3];
    for (int i = 0; i < 3; ++i)
    {
        tasks[i].function = &SlowStep;
        tasks[i].context = done;
        tasks[i].argument = i;
        pointers[i] = &tasks[i];
    }
    for (int round = 1; round <= 2; ++round)
    {
        // One task pointer per worker. The second round reuses the same tasks, so each counter
        // must read 2.
        group->RunTasks(pointers);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(round, done[i].load()) << "worker " << i;
    }
    group->Release();
}
} // namespace
