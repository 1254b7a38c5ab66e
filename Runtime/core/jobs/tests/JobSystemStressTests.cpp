#include <atomic>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/jobs/JobBatchDispatcher.h"
#include "Runtime/core/jobs/JobQueue.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/jobs/tests/JobTestSupport.h"

using namespace jobtest;

// Bounded in count (a few thousand jobs each) and guarded by a watchdog, so a
// lost wake-up or a deadlock fails the run instead of hanging it. Seeds are
// fixed; what the checks look at does not depend on the interleaving.

namespace job_system_stress_tests
{
// One scheduled unit: a single job or a for-each with a completion. It may
// depend on an earlier unit, and checks at run time that it has ended.
struct Unit
{
    const Unit* dependency = nullptr;
    int indices = 0; // 0: a single job
    std::atomic<int> runs{0};
    std::atomic<int> completions{0};
    std::atomic<bool> done{false};
    std::atomic<int>* violations = nullptr;

    void CheckDependency() const
    {
        if (dependency != nullptr && !dependency->done.load(std::memory_order_acquire))
            violations->fetch_add(1);
    }
    static void Single(void* data)
    {
        Unit* unit = static_cast<Unit*>(data);
        unit->CheckDependency();
        unit->runs.fetch_add(1);
        unit->done.store(true, std::memory_order_release);
    }
    static void Index(void* data, unsigned)
    {
        Unit* unit = static_cast<Unit*>(data);
        unit->CheckDependency();
        unit->runs.fetch_add(1);
    }
    static void Complete(void* data)
    {
        Unit* unit = static_cast<Unit*>(data);
        if (unit->runs.load() != unit->indices)
            unit->violations->fetch_add(1);
        unit->completions.fetch_add(1);
        unit->done.store(true, std::memory_order_release);
    }
    bool RanCompletely() const
    {
        return indices == 0 ? runs.load() == 1 : runs.load() == indices && completions.load() == 1;
    }
};

class JobSystemStress : public JobSystemFixture
{
protected:
    void SetUp() override
    {
        JobSystemFixture::SetUp();
        StartMainQueue(3);
    }
};

TEST_F(JobSystemStress, ManySmallJobsWithDependenciesFromTheMainThread)
{
    const int kUnits = 20000;
    Watchdog watchdog(60, "many small jobs with dependencies");
    std::mt19937 random(12345);
    std::atomic<int> violations{0};
    std::vector<std::unique_ptr<Unit>> units(kUnits);
    std::vector<JobFence> fences(kUnits);
    std::vector<JobFence> kept(kUnits);
    for (int i = 0; i < kUnits; ++i)
    {
        units[i] = std::make_unique<Unit>();
        Unit& unit = *units[i];
        unit.violations = &violations;
        JobFence dependency;
        if (i > 0 && random() % 3 != 0)
        {
            int on = i - 1 - static_cast<int>(random() % std::min(i, 64));
            unit.dependency = units[on].get();
            dependency = kept[on];
        }
        int mode = static_cast<int>(random() % 2);
        if (random() % 4 == 0)
        {
            unit.indices = 1 + static_cast<int>(random() % 8);
            ScheduleJobForEachDepends(fences[i], &Unit::Index, &unit, unit.indices, dependency, &Unit::Complete, mode);
        }
        else
        {
            ScheduleJobDepends(fences[i], &Unit::Single, &unit, dependency, mode);
        }
        kept[i] = fences[i];
        // Now and then wait for a recent unit, helping while waiting.
        if (random() % 16 == 0)
            SyncJobFence(fences[i - static_cast<int>(random() % std::min(i + 1, 32))]);
    }
    for (JobFence& fence : fences)
        SyncJobFence(fence);
    EXPECT_EQ(0, violations.load());
    for (int i = 0; i < kUnits; ++i)
    {
        ASSERT_TRUE(units[i]->RanCompletely()) << "unit " << i;
        // Long since recycled groups: every old fence still reads as done.
        ASSERT_TRUE(IsJobFenceDone(kept[i])) << "unit " << i;
    }
}

struct NestedState
{
    std::atomic<int> inner{0};
    std::atomic<int> after{0};
    std::atomic<int> violations{0};
};

struct NestedOuter
{
    NestedState* state = nullptr;
    std::atomic<int> innerDone{0};

    static void Inner(void* data, unsigned)
    {
        NestedOuter* outer = static_cast<NestedOuter*>(data);
        outer->state->inner.fetch_add(1);
        outer->innerDone.fetch_add(1);
    }
    static void After(void* data)
    {
        NestedOuter* outer = static_cast<NestedOuter*>(data);
        if (outer->innerDone.load() != 16)
            outer->state->violations.fetch_add(1);
        outer->state->after.fetch_add(1);
    }
    static void Run(void* data, unsigned index)
    {
        NestedOuter* outer = static_cast<NestedOuter*>(data) + index;
        // Scheduled from a worker, and waited for on that worker: with every
        // worker doing this at once, progress depends on waits helping.
        JobFence inner;
        ScheduleJobForEach(inner, &NestedOuter::Inner, outer, 16, nullptr, static_cast<int>(index % 2));
        JobFence after;
        ScheduleJobDepends(after, &NestedOuter::After, outer, inner, static_cast<int>((index / 2) % 2));
        SyncJobFence(after);
        if (!IsJobFenceDone(inner))
            outer->state->violations.fetch_add(1);
    }
};

TEST_F(JobSystemStress, WaitsInsideJobsHelpRunTheJobsTheyWaitFor)
{
    Watchdog watchdog(60, "nested waits");
    for (int round = 0; round < 60; ++round)
    {
        NestedState state;
        std::vector<NestedOuter> outers(64);
        for (NestedOuter& outer : outers)
            outer.state = &state;
        JobFence fence;
        ScheduleJobForEach(fence, &NestedOuter::Run, outers.data(), 64, nullptr, round % 2);
        SyncJobFence(fence);
        ASSERT_EQ(64 * 16, state.inner.load());
        ASSERT_EQ(64, state.after.load());
        ASSERT_EQ(0, state.violations.load());
    }
}

TEST_F(JobSystemStress, SeveralThreadsScheduleAndWaitAtOnce)
{
    const int kThreads = 4;
    const int kUnitsPerThread = 4000;
    Watchdog watchdog(60, "scheduling from several threads");
    std::atomic<int> violations{0};
    std::vector<std::vector<std::unique_ptr<Unit>>> units(kThreads + 1);
    auto producer = [&](int which)
    {
        std::mt19937 random(1000 + which);
        std::vector<std::unique_ptr<Unit>>& mine = units[which];
        mine.resize(kUnitsPerThread);
        std::vector<JobFence> kept(kUnitsPerThread);
        JobFence fence;
        for (int i = 0; i < kUnitsPerThread; ++i)
        {
            mine[i] = std::make_unique<Unit>();
            Unit& unit = *mine[i];
            unit.violations = &violations;
            JobFence dependency;
            if (i > 0)
            {
                int on = i - 1 - static_cast<int>(random() % std::min(i, 8));
                unit.dependency = mine[on].get();
                dependency = kept[on];
            }
            int mode = static_cast<int>(random() % 2);
            if (random() % 5 == 0)
            {
                unit.indices = 1 + static_cast<int>(random() % 6);
                kept[i].Clear();
                ScheduleJobForEachDepends(kept[i], &Unit::Index, &unit, unit.indices, dependency, &Unit::Complete,
                                          mode);
            }
            else
            {
                ScheduleJobDepends(kept[i], &Unit::Single, &unit, dependency, mode);
            }
            // Reusing one variable: each scheduling into it first waits for
            // the job it still holds.
            if (i % 7 == 0)
            {
                fence = kept[i];
                SyncJobFence(fence);
            }
        }
        for (int i = 0; i < kUnitsPerThread; ++i)
            SyncJobFenceNoClear(kept[i]);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(producer, t);
    producer(kThreads); // the main thread too
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(0, violations.load());
    for (int t = 0; t <= kThreads; ++t)
        for (int i = 0; i < kUnitsPerThread; ++i)
            ASSERT_TRUE(units[t][i]->RanCompletely()) << "thread " << t << " unit " << i;
}

TEST_F(JobSystemStress, BatchesOfDependentGroups)
{
    const int kBatches = 400;
    const int kPerBatch = 20;
    Watchdog watchdog(60, "batches");
    std::mt19937 random(777);
    std::atomic<int> violations{0};
    std::vector<std::unique_ptr<Unit>> units(kBatches * kPerBatch);
    std::vector<JobFence> fences(units.size());
    for (int b = 0; b < kBatches; ++b)
    {
        int maximum = static_cast<int>(random() % 3) == 0 ? JobBatchDispatcher::kKickManually
                                                          : 1 + static_cast<int>(random() % 10);
        JobBatchDispatcher dispatcher(0, maximum);
        for (int k = 0; k < kPerBatch; ++k)
        {
            int i = b * kPerBatch + k;
            units[i] = std::make_unique<Unit>();
            Unit& unit = *units[i];
            unit.violations = &violations;
            JobFence dependency;
            if (i > 0 && random() % 2 == 0)
            {
                // Often within the batch, sometimes on an earlier one.
                int on = i - 1 - static_cast<int>(random() % std::min(i, 30));
                unit.dependency = units[on].get();
                dependency = fences[on];
            }
            if (random() % 3 == 0)
            {
                unit.indices = 1 + static_cast<int>(random() % 5);
                dispatcher.ScheduleJobForEach(fences[i], &Unit::Index, &unit, unit.indices, &Unit::Complete,
                                              dependency);
            }
            else
            {
                dispatcher.ScheduleJob(fences[i], &Unit::Single, &unit, dependency);
            }
        }
        // Sometimes wait on a group of this batch before it is kicked.
        if (random() % 4 == 0)
            SyncJobFenceNoClear(fences[b * kPerBatch + static_cast<int>(random() % kPerBatch)]);
    }
    for (JobFence& fence : fences)
        SyncJobFence(fence);
    EXPECT_EQ(0, violations.load());
    for (size_t i = 0; i < units.size(); ++i)
        ASSERT_TRUE(units[i]->RanCompletely()) << "unit " << i;
}

// A job scheduled when the worker has gone (or is going) to sleep must still
// reach it: the scheduler here only watches the fence and never runs a job
// itself, and the queue has one worker, so a wake-up lost between the
// worker's last look for work and its sleep leaves the job unrun. The pauses
// catch the worker polling, on its way to sleep and asleep.
TEST_F(JobSystemStress, JobsScheduledWhileTheWorkerFallsAsleepAreRun)
{
    Watchdog watchdog(60, "jobs scheduled while the worker falls asleep");
    JobQueue queue(1, 65536, -1, "Sleepy Queue", "Sleepy Worker");
    std::mt19937 random(777);
    for (int round = 0; round < 2000; ++round)
    {
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 200));
        std::atomic<int> counter{0};
        JobFence fence = ScheduleOn(queue, &Increment, &counter, round % 2);
        while (!IsJobFenceDone(fence))
            sched_yield();
        ASSERT_EQ(1, counter.load()) << "round " << round;
    }
}

// A queue that starts its workers on demand starts none before work and one
// for a first single job, and still runs every job of a burst wider than
// its workers.
TEST_F(JobSystemStress, AQueueStartingOnDemandStartsWorkersAsWorkComes)
{
    Watchdog watchdog(60, "a queue starting its workers on demand");
    JobQueue queue(4, 65536, -1, "On-demand Queue", "On-demand Worker", true);
    EXPECT_EQ(0, queue.GetStartedWorkerCount());
    std::atomic<int> counter{0};
    JobFence fence = ScheduleOn(queue, &Increment, &counter, 1);
    while (!IsJobFenceDone(fence))
        sched_yield();
    EXPECT_EQ(1, counter.load());
    EXPECT_EQ(1, queue.GetStartedWorkerCount());
    std::vector<JobFence> fences;
    for (int i = 0; i < 200; ++i)
        fences.push_back(ScheduleOn(queue, &Increment, &counter, i % 2));
    for (const JobFence& each : fences)
        while (!IsJobFenceDone(each))
            sched_yield();
    EXPECT_EQ(201, counter.load());
    EXPECT_LE(queue.GetStartedWorkerCount(), 4);
}

// The pending count is read while threads schedule and workers start jobs
// all the time: it never reads below zero (a start counted before its
// scheduling), and it is exactly zero once everything has run.
TEST_F(JobSystemStress, PendingCountNeverReadsBelowZeroAndEndsAtZero)
{
    Watchdog watchdog(60, "pending count while jobs run");
    JobQueue* queue = GetJobQueue();
    std::atomic<bool> done{false};
    std::atomic<int> lowest{0};
    std::thread watcher(
        [&]
        {
            while (!done.load())
            {
                int pending = queue->GetPendingJobCount();
                if (pending < lowest.load())
                    lowest.store(pending);
            }
        });
    std::atomic<int> counter{0};
    auto producer = [&counter]
    {
        std::vector<JobFence> fences(2000);
        for (int i = 0; i < 2000; ++i)
            ScheduleJob(fences[i], &Increment, &counter, i % 2);
        for (JobFence& fence : fences)
            SyncJobFence(fence);
    };
    std::thread other(producer);
    producer();
    other.join();
    done.store(true);
    watcher.join();
    EXPECT_EQ(4000, counter.load());
    EXPECT_EQ(0, lowest.load());
    EXPECT_TRUE(WaitUntil([queue] { return queue->GetPendingJobCount() == 0; }, 5.0));
}

TEST_F(JobSystemStress, LargeForEachRecyclesItsRecords)
{
    Watchdog watchdog(60, "large for-each");
    const int kCount = 100000;
    std::vector<std::atomic<UInt8>> seen(kCount);
    for (int round = 0; round < 3; ++round)
    {
        for (auto& flag : seen)
            flag.store(0);
        JobFence fence;
        ScheduleJobForEach(
            fence, [](void* data, unsigned index) { (*static_cast<std::vector<std::atomic<UInt8>>*>(data))[index]++; },
            &seen, kCount, nullptr, round % 2);
        SyncJobFence(fence);
        for (int i = 0; i < kCount; ++i)
            ASSERT_EQ(1, seen[i].load()) << "round " << round << " index " << i;
    }
}
// One for-each of a chosen size: every index must run once, with its own
// index, and the completion once after all of them.
struct SizedForEach
{
    int count = 0;
    std::vector<std::atomic<UInt8>> seen;
    std::atomic<int> completions{0};
    std::atomic<int>* violations = nullptr;

    void Reset(int indices, std::atomic<int>* counter)
    {
        count = indices;
        seen = std::vector<std::atomic<UInt8>>(indices);
        completions.store(0);
        violations = counter;
    }
    static void Index(void* data, unsigned index)
    {
        SizedForEach* job = static_cast<SizedForEach*>(data);
        if (index >= static_cast<unsigned>(job->count))
            job->violations->fetch_add(1);
        else
            job->seen[index].fetch_add(1);
    }
    static void Complete(void* data)
    {
        SizedForEach* job = static_cast<SizedForEach*>(data);
        for (auto& flag : job->seen)
            if (flag.load() != 1)
            {
                job->violations->fetch_add(1);
                break;
            }
        job->completions.fetch_add(1);
    }
    bool RanCompletely() const
    {
        for (auto& flag : seen)
            if (flag.load() != 1)
                return false;
        return completions.load() == 1;
    }
};

// Sizes on both sides of where a group's records stop coming one by one and
// of the steps in which they are kept, scheduled from two threads at once,
// each for-each after the one before it on its thread, round after round: a
// group's records reused before all its jobs were taken would run an index
// twice, lose one or hand another group's index over.
TEST_F(JobSystemStress, ForEachesOfManySizesFromTwoThreadsRunEveryIndexOnce)
{
    Watchdog watchdog(60, "for-eaches of many sizes");
    const int kSizes[] = {1, 2, 63, 64, 65, 127, 128, 129, 1000, 1024, 1025, 5000};
    const int kSizeCount = static_cast<int>(sizeof(kSizes) / sizeof(kSizes[0]));
    std::atomic<int> violations{0};
    std::atomic<int> incomplete{0};
    auto producer = [&](int seed)
    {
        std::vector<SizedForEach> jobs(kSizeCount);
        std::vector<JobFence> fences(kSizeCount);
        for (int round = 0; round < 30; ++round)
        {
            for (int i = 0; i < kSizeCount; ++i)
                jobs[i].Reset(kSizes[(i + round + seed) % kSizeCount], &violations);
            for (int i = 0; i < kSizeCount; ++i)
                ScheduleJobForEachDepends(fences[i], &SizedForEach::Index, &jobs[i], jobs[i].count,
                                          i > 0 ? fences[i - 1] : JobFence(), &SizedForEach::Complete, (i + round) % 2);
            SyncJobFence(fences[kSizeCount - 1]);
            for (int i = 0; i < kSizeCount; ++i)
            {
                SyncJobFence(fences[i]);
                if (!jobs[i].RanCompletely())
                    incomplete.fetch_add(1);
            }
        }
    };
    std::thread other(producer, 5);
    producer(0);
    other.join();
    EXPECT_EQ(0, violations.load());
    EXPECT_EQ(0, incomplete.load());
}

// A stop-now drops large for-eaches unrun; the records they held serve the
// next ones in full.
TEST_F(JobSystemStress, LargeForEachesDroppedByAStopLeaveTheirRecordsReusable)
{
    std::atomic<int> violations{0};
    {
        JobQueue queue(1, 65536, -1, "Own Queue", "Own Worker");
        Blocker blocker;
        blocker.stopWith = &queue;
        ScheduleOn(queue, &Blocker::Run, &blocker, kJobScheduleImmediate);
        ASSERT_TRUE(WaitUntil([&] { return blocker.started.load(); }));
        SizedForEach dropped[4];
        for (int i = 0; i < 4; ++i)
        {
            dropped[i].Reset(1000 + 500 * i, &violations);
            JobRecord* record;
            JobGroup* group = queue.CreateJobGroup(static_cast<UInt32>(dropped[i].count), JobFence(), &record);
            for (int index = 0; index < dropped[i].count; ++index, record = record->NextRecord())
                record->Set(reinterpret_cast<void*>(&SizedForEach::Index), &dropped[i], group,
                            static_cast<UInt32>(index) | JobRecord::kMultiJobBit | JobRecord::kPassIndexBit);
            ASSERT_EQ(nullptr, record);
            queue.ScheduleGroup(group, i % 2);
        }
        queue.Shutdown(JobQueue::kQuitImmediately);
        for (const SizedForEach& job : dropped)
            for (const auto& flag : job.seen)
                ASSERT_EQ(0, flag.load());
    }
    for (int round = 0; round < 4; ++round)
    {
        SizedForEach jobs[4];
        JobFence fences[4];
        for (int i = 0; i < 4; ++i)
        {
            jobs[i].Reset(1000 + 500 * ((i + round) % 4), &violations);
            ScheduleJobForEach(fences[i], &SizedForEach::Index, &jobs[i], jobs[i].count, &SizedForEach::Complete,
                               i % 2);
        }
        for (int i = 0; i < 4; ++i)
        {
            SyncJobFence(fences[i]);
            ASSERT_TRUE(jobs[i].RanCompletely()) << "round " << round << " for-each " << i;
        }
    }
    EXPECT_EQ(0, violations.load());
}
} // namespace job_system_stress_tests
