/*
 * Exercises the job system through its public calls: start-up and shutdown, both schedule modes,
 * dependencies, stale fences, batches, fence lists, the background queue and the stop modes. Most
 * tests hand a small struct with atomics to a job as its data, wait through a fence, then read
 * what the jobs left in it. Where a test must know which thread runs a job, it first parks the
 * workers in a Blocker and schedules behind it. Syncing on a fence may run jobs on the waiting
 * thread, so tests that need a worker to do the work poll with WaitUntil and IsJobFenceDone
 * instead.
 */
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/core/jobs/BackgroundJobQueue.h"
#include "Runtime/core/jobs/JobBatchDispatcher.h"
#include "Runtime/core/jobs/JobFenceList.h"
#include "Runtime/core/jobs/JobQueue.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/jobs/tests/JobTestSupport.h"
#include "Runtime/core/threads/ProcessorCount.h"
#include "Runtime/core/threads/Thread.h"

using namespace jobtest;

namespace job_system_tests
{
// ---------------------------------------------------------------- start-up

struct WorkerCountCase
{
    // A value of -1 asks for one worker per processor but one; zero and other negatives end up at
    // one worker, and a positive count is taken as it is up to 128.
    int requested;
    int processors;
    int expected;
};

class JobWorkerCount : public ::testing::TestWithParam<WorkerCountCase>
{
};

TEST_P(JobWorkerCount, IsClampedToOneThrough128)
{
    const WorkerCountCase& c = GetParam();
    EXPECT_EQ(c.expected, ComputeJobWorkerCount(c.requested, c.processors));
}

INSTANTIATE_TEST_SUITE_P(Table, JobWorkerCount,
                         ::testing::Values(WorkerCountCase{-1, 1, 1},     // 0 workers raised to 1
                                           WorkerCountCase{-1, 2, 1},     //
                                           WorkerCountCase{-1, 8, 7},     // one per processor but one
                                           WorkerCountCase{-1, 200, 128}, // capped
                                           WorkerCountCase{-1, 129, 128}, //
                                           WorkerCountCase{0, 8, 1},      //
                                           WorkerCountCase{3, 1, 3},      // an explicit count wins
                                           WorkerCountCase{500, 8, 128},  //
                                           WorkerCountCase{-7, 8, 1}));   // other negatives clamp to 0

// The count follows the affinity mask: a process or thread pinned to fewer
// processors than are online counts only those it may run on.
TEST(ProcessorCount, MatchesTheOnlineProcessors)
{
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(0, sched_getaffinity(0, sizeof(allowed), &allowed));
    // The smaller of the online count and the affinity mask: with 8 processors online and a mask
    // of 4 the result is 4. If sysconf reports nothing usable, the mask's own count stands in for
    // the online one.
    const int usable = std::min<long>(online > 0 ? online : CPU_COUNT(&allowed), CPU_COUNT(&allowed));
    EXPECT_EQ(usable, CountUsableProcessors());
    // Unlike CountUsableProcessors, this count has a floor of one, so callers can divide by it or
    // subtract from it without meeting a zero processor count.
    EXPECT_EQ(std::max(usable, 1), GetProcessorCount());
    EXPECT_LE(GetProcessorCount(), std::max(online, 1L));

    // A thread pinned to one of the allowed processors counts one.
    int pinnedCount = -1;
    // The pinning happens on a thread of its own because the mask belongs to a thread: narrowing
    // it on the test thread would leave later tests, and the threads they start, on one processor.
    std::thread pinned(
        [&]
        {
            cpu_set_t one;
            CPU_ZERO(&one);
            for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
                if (CPU_ISSET(cpu, &allowed))
                {
                    // Takes the lowest processor in the allowed mask instead of processor 0, which
                    // the process may not be permitted to run on.
                    CPU_SET(cpu, &one);
                    break;
                }
            // When the pinning fails, pinnedCount keeps its -1 and the expectation after the join
            // fails, so a refused mask is not mistaken for a right answer.
            if (pthread_setaffinity_np(pthread_self(), sizeof(one), &one) == 0)
                pinnedCount = CountUsableProcessors();
        });
    // The join also orders the write of the plain int pinnedCount before the read that follows.
    pinned.join();
    EXPECT_EQ(1, pinnedCount);
}

class JobSystemLifecycle : public JobSystemFixture
{
};

TEST_F(JobSystemLifecycle, InitializeStartsNamedPoolsAndShutdownJoinsThem)
{
    // The background name has 16 letters, one more than Linux keeps for a thread name, so the
    // tests compare with the form the platform reports and not with the literal.
    char backgroundName[Thread::kPlatformNameSize];
    Thread::GetPlatformThreadName("BackgroundWorker", backgroundName);
    // Establishes that no worker is left from an earlier test; the exact thread counts below would
    // be off otherwise.
    ASSERT_EQ(0, CountThreadsNamed("Worker Thread"));

    InitializeJobSystem();
    ASSERT_TRUE(JobSystemExists());
    int workers = ComputeJobWorkerCount(-1, GetProcessorCount());
    // The same two calls that size the pool are used for the expected value, so the test holds on
    // machines with any number of processors.
    EXPECT_EQ(workers, GetJobWorkerThreadCount());
    EXPECT_STREQ("Dazaz Job System", GetJobQueue()->GetQueueName());
    ASSERT_NE(nullptr, GetBackgroundJobQueue());
    EXPECT_EQ(16, GetBackgroundJobQueue()->GetQueue().GetWorkerCount());
    // The job workers start at once; the background ones as work needs
    // them, none before any.
    EXPECT_EQ(workers, GetJobQueue()->GetStartedWorkerCount());
    EXPECT_EQ(0, GetBackgroundJobQueue()->GetQueue().GetStartedWorkerCount());
    // Threads name themselves when they start.
    EXPECT_TRUE(WaitUntil([&] { return CountThreadsNamed("Worker Thread") == workers; }))
        << CountThreadsNamed("Worker Thread");
    EXPECT_EQ(0, CountThreadsNamed(backgroundName));
    // Jobs that each hold their worker until all of them run need every
    // background worker: the queue grows to all 16.
    {
        // Shared by the sixteen jobs through a pointer to this block's stack, which is why the
        // fences are checked before the block ends.
        std::atomic<int> arrived{0};
        // Each arrival keeps its worker until the count reaches 16. With 15 workers started, 15
        // jobs would sit waiting while the sixteenth stayed queued, and the waits would run out of
        // time.
        auto meet = [](void* data)
        {
            auto* count = static_cast<std::atomic<int>*>(data);
            count->fetch_add(1);
            WaitUntil([count] { return count->load() >= 16; });
        };
        std::vector<JobFence> fences;
        for (int i = 0; i < 16; ++i)
            fences.push_back(GetBackgroundJobQueue()->ScheduleJob(meet, &arrived, JobFence()));
        // Polls instead of syncing: a syncing thread can run jobs itself, and an arrival on this
        // thread would hide a missing worker.
        for (const JobFence& fence : fences)
            EXPECT_TRUE(WaitUntil([&fence] { return IsJobFenceDone(fence); }));
        EXPECT_EQ(16, arrived.load());
    }
    EXPECT_EQ(16, GetBackgroundJobQueue()->GetQueue().GetStartedWorkerCount());
    EXPECT_TRUE(WaitUntil([&] { return CountThreadsNamed(backgroundName) == 16; }))
        << CountThreadsNamed(backgroundName);

    // The thread counts after this are read without WaitUntil, because shutdown has to have joined
    // the workers by the time it returns.
    ShutdownJobSystem();
    EXPECT_FALSE(JobSystemExists());
    EXPECT_EQ(nullptr, GetBackgroundJobQueue());
    EXPECT_EQ(0, GetJobWorkerThreadCount());
    EXPECT_EQ(0, CountThreadsNamed("Worker Thread"));
    EXPECT_EQ(0, CountThreadsNamed(backgroundName));

    // The system can be started again after a shutdown.
    InitializeJobSystem();
    // One job through a fresh system shows that the shutdown left no state behind that stops a
    // second start from working.
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter, kJobScheduleImmediate);
    SyncJobFence(fence);
    EXPECT_EQ(1, counter.load());
}

// With no queue there is nobody to hand a job to, so ScheduleJob calls the function before it
// returns. The counter is therefore read with no sync in between, and the fence stays empty since
// there is nothing to wait for.
TEST_F(JobSystemLifecycle, WithoutJobSystemJobsRunOnTheCaller)
{
    ASSERT_FALSE(JobSystemExists());
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter, kJobScheduleImmediate);
    EXPECT_EQ(1, counter.load());
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_FALSE(HelpExecuteOneJob());
}

// -------------------------------------------------------------- scheduling

class JobScheduling : public JobSystemFixture, public ::testing::WithParamInterface<int>
{
protected:
    // Runs before each parameterized test: three workers are started in addition to the test
    // thread, which takes part whenever it syncs.
    void SetUp() override
    {
        JobSystemFixture::SetUp();
        StartMainQueue(3);
    }
    int Mode() const { return GetParam(); }
};

// The generator turns the mode into the test's name suffix, so a failure reads as Immediate or
// Deferred and not as a bare parameter index.
INSTANTIATE_TEST_SUITE_P(Modes, JobScheduling, ::testing::Values(kJobScheduleImmediate, kJobScheduleDeferred),
                         [](const ::testing::TestParamInfo<int>& info)
                         { return info.param == kJobScheduleImmediate ? "Immediate" : "Deferred"; });

TEST_P(JobScheduling, SingleJobRunsOnceAndSyncClearsTheFence)
{
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Increment, &counter, Mode());
    ASSERT_FALSE(fence.IsEmpty());
    // SyncJobFence empties the fence it is given. The copy keeps the group and tag, and so can
    // still be asked about the finished job.
    JobFence copy = fence;
    SyncJobFence(fence);
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(1, counter.load());
    EXPECT_TRUE(IsJobFenceDone(copy));
    // Waiting again on a finished fence returns at once.
    SyncJobFenceNoClear(copy);
    EXPECT_EQ(1, counter.load());
}

// Data for one for-each, shared by its indices and its completion. The counters are never reset,
// so each for-each needs a fresh object, and the index count must not exceed kCount because Index
// writes runs[index] without a check.
struct ForEachState
{
    static constexpr int kCount = 1000;
    std::atomic<int> runs[kCount];
    std::atomic<int> finished{0};
    std::atomic<int> completions{0};
    // Starts at -1 to tell a completion that never ran from one that ran before any index had
    // finished, which would store 0.
    std::atomic<int> finishedSeenByCompletion{-1};
    std::mutex threadsLock;
    std::set<std::thread::id> indexThreads;
    // Not atomic: it is written by the completion and read by the test after the sync on the
    // fence.
    std::thread::id completionThread;

    // Before C++20 a default-constructed atomic holds no defined value, so each element of the
    // array is set to zero by hand.
    ForEachState()
    {
        for (auto& run : runs)
            run.store(0);
    }
    static void Index(void* data, unsigned index)
    {
        ForEachState* state = static_cast<ForEachState*>(data);
        state->runs[index].fetch_add(1);
        {
            std::lock_guard<std::mutex> lock(state->threadsLock);
            state->indexThreads.insert(std::this_thread::get_id());
        }
        // Raised last, after the thread id is in the set. Once finished has reached the index
        // count, the set therefore holds each thread that ran an index.
        state->finished.fetch_add(1);
    }
    static void Complete(void* data)
    {
        ForEachState* state = static_cast<ForEachState*>(data);
        // Takes a snapshot at the moment the completion runs. With 1000 indices it must read 1000;
        // a smaller number means that the completion overtook an index still running.
        state->finishedSeenByCompletion.store(state->finished.load());
        state->completionThread = std::this_thread::get_id();
        state->completions.fetch_add(1);
    }
};

TEST_P(JobScheduling, ForEachRunsEveryIndexOnceThenTheCompletionOnce)
{
    ForEachState state;
    JobFence fence;
    ScheduleJobForEach(fence, &ForEachState::Index, &state, ForEachState::kCount, &ForEachState::Complete, Mode());
    SyncJobFence(fence);
    // Counts are kept per index because a total of 1000 would also come out if one index ran twice
    // and another not at all.
    for (int i = 0; i < ForEachState::kCount; ++i)
        ASSERT_EQ(1, state.runs[i].load()) << "index " << i;
    EXPECT_EQ(1, state.completions.load());
    EXPECT_EQ(ForEachState::kCount, state.finishedSeenByCompletion.load());
    // The completion runs on a thread that ran an index (the one that ran the
    // last), not on a thread of its own.
    EXPECT_EQ(1u, state.indexThreads.count(state.completionThread));
}

TEST_P(JobScheduling, ForEachOfZeroSchedulesNothingButStillWaitsForTheHeldFence)
{
    std::atomic<int> counter{0};
    struct Slow
    {
        static void Run(void* data)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            static_cast<std::atomic<int>*>(data)->fetch_add(1);
        }
    };
    ForEachState state;
    JobFence fence;
    ScheduleJob(fence, &Slow::Run, &counter, Mode());
    // The fence still holds the slow job. Scheduling into it waits for that job first, even though
    // zero indices add no new one, so the fence comes back empty and the counter already reads 1.
    // The 20 ms sleep in the job makes a skipped wait show up as a 0.
    ScheduleJobForEach(fence, &ForEachState::Index, &state, 0, &ForEachState::Complete, Mode());
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_EQ(1, counter.load());
    EXPECT_EQ(0, state.completions.load());
    EXPECT_EQ(0, state.finished.load());
}

TEST_P(JobScheduling, DifferentJobsRunEachEntryOnce)
{
    // One counter per entry, since a shared counter would still reach 5 if one entry ran twice and
    // another was lost.
    std::atomic<int> counters[5];
    JobDescription jobs[5];
    for (int i = 0; i < 5; ++i)
    {
        counters[i].store(0);
        // Each entry carries its own function and data pointer, unlike a for-each, where the
        // indices share both.
        jobs[i].function = &Increment;
        jobs[i].userData = &counters[i];
    }
    JobFence fence;
    ScheduleDifferentJobsConcurrent(fence, jobs, 5, JobFence(), Mode());
    SyncJobFence(fence);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1, counters[i].load()) << i;
}

// One step of a chain: it checks that the step before it has set its flag, then sets its own.
// Mistakes are counted and not asserted on the worker, and the test compares the total with zero
// at the end.
struct ChainLink
{
    std::atomic<bool>* previousDone;
    std::atomic<bool> done{false};
    std::atomic<int>* violations;

    static void Run(void* data)
    {
        ChainLink* link = static_cast<ChainLink*>(data);
        // The first link has no predecessor and passes null, which skips the check.
        if (link->previousDone != nullptr && !link->previousDone->load())
            link->violations->fetch_add(1);
        link->done.store(true);
    }
};

TEST_P(JobScheduling, DependentJobsRunAfterTheirDependency)
{
    const int kLinks = 200;
    std::atomic<int> violations{0};
    // Sized once and never grown: each link points at the flag inside its neighbour, and the
    // atomic member could not be moved to new storage anyway.
    std::vector<ChainLink> links(kLinks);
    std::vector<JobFence> fences(kLinks);
    for (int i = 0; i < kLinks; ++i)
    {
        links[i].previousDone = i > 0 ? &links[i - 1].done : nullptr;
        links[i].violations = &violations;
        // Alternate the modes within the chain as well.
        int mode = (i % 3 == 0) ? Mode() : (1 - Mode());
        // The subtraction flips between the two modes because their values add up to one. Links 0,
        // 3, 6 and so on use the test's mode and the two between them the other, so immediate
        // links follow deferred ones and the reverse.
        ScheduleJobDepends(fences[i], &ChainLink::Run, &links[i], i > 0 ? fences[i - 1] : JobFence(), mode);
    }
    // Waiting for the last link is enough: it depends on link 198, that one on 197, and so on down
    // to 0, so the loop below must find each of the 200 ended.
    SyncJobFence(fences.back());
    for (int i = 0; i < kLinks; ++i)
    {
        EXPECT_TRUE(links[i].done.load()) << i;
        EXPECT_TRUE(IsJobFenceDone(fences[i])) << i;
    }
    EXPECT_EQ(0, violations.load());
}

TEST_P(JobScheduling, DependentRunsAfterTheForEachCompletion)
{
    ForEachState state;
    JobFence forEach;
    ScheduleJobForEach(forEach, &ForEachState::Index, &state, ForEachState::kCount, &ForEachState::Complete, Mode());
    struct After
    {
        ForEachState* state;
        // Stays at -1 if the dependent never runs and becomes 0 if it runs before the completion;
        // the expected value is 1.
        int completionsSeen = -1;
        static void Run(void* data)
        {
            After* after = static_cast<After*>(data);
            after->completionsSeen = after->state->completions.load();
        }
    } after{&state};
    JobFence dependent;
    // A for-each ends with its completion and not with its last index, so a dependent must see the
    // completion's effects.
    ScheduleJobDepends(dependent, &After::Run, &after, forEach, Mode());
    SyncJobFence(dependent);
    EXPECT_EQ(1, after.completionsSeen);
    EXPECT_TRUE(IsJobFenceDone(forEach));
}

TEST_P(JobScheduling, SchedulingIntoAHeldFenceFirstWaitsForItsJob)
{
    struct Slow
    {
        std::atomic<bool> done{false};
        static void Run(void* data)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            static_cast<Slow*>(data)->done.store(true);
        }
    } slow;
    std::atomic<int> counter{0};
    JobFence fence;
    ScheduleJob(fence, &Slow::Run, &slow, Mode());
    // The same fence variable is used again while the slow job may still be running. This call has
    // to wait for that job, as overwriting the fence would lose the one handle on it. The flag is
    // checked straight afterwards, before any sync of the test's own.
    ScheduleJob(fence, &Increment, &counter, Mode());
    EXPECT_TRUE(slow.done.load());
    SyncJobFence(fence);
    EXPECT_EQ(1, counter.load());
}

TEST_P(JobScheduling, AFenceKeptAfterItsGroupIsReusedReadsDone)
{
    std::atomic<int> counter{0};
    JobFence first;
    ScheduleJob(first, &Increment, &counter, Mode());
    // Keeps the group and tag of a job about to end; the rest of the test looks for a new job that
    // gets the same group.
    JobFence old = first;
    SyncJobFence(first);
    // A deferred group that its waiter ran is recycled once its holder is
    // taken from the pending queue: take it here.
    while (HelpExecuteOneJob())
    {
    }

    // Hold every job scheduled from now on: no group comes free meanwhile, so
    // each scheduling takes another group off the free list until the old
    // fence's group comes up (pending or running, depending on the mode).
    Watchdog watchdog(20, "group reuse");
    // Bounds the search: if the old group has not come back after 256 schedulings, the loop ends
    // and the check on reused fails instead of looping on.
    const int kMaxHeld = 256;
    // Held by pointer so that growing the vector does not move a Blocker that a job is already
    // using.
    std::vector<std::unique_ptr<Blocker>> blockers;
    std::vector<JobFence> fences;
    bool reused = false;
    while (!reused && static_cast<int>(fences.size()) < kMaxHeld)
    {
        blockers.push_back(std::make_unique<Blocker>());
        fences.emplace_back();
        ScheduleJob(fences.back(), &Blocker::Run, blockers.back().get(), Mode());
        // A different group came off the free list. Its blocker stays scheduled, so that group
        // cannot return to the list, and the next round has to take another one.
        if (fences.back().group != old.group)
        {
            // The thread that ended the old group recycles it just after;
            // give it time when it has not happened yet.
            if (fences.size() > 8)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        reused = true;
        // Both fences now name the same group and differ in the tag alone. That difference is what
        // makes the old one read done while the new one does not.
        EXPECT_NE(old.tag, fences.back().tag);
        EXPECT_TRUE(IsJobFenceDone(old));
        EXPECT_FALSE(IsJobFenceDone(fences.back()));
        // Were the old fence taken for the new one, this would wait on a blocker that is released
        // further down, and the watchdog would end the run.
        SyncJobFenceNoClear(old); // returns at once
        EXPECT_FALSE(IsJobFenceDone(fences.back()));
    }
    EXPECT_TRUE(reused);
    // Released in full before the first sync below. With more blockers than workers, some are
    // still queued, and the syncing thread may pick one up itself; an unreleased one would hold it
    // for good.
    for (auto& blocker : blockers)
        blocker->release.store(true);
    for (JobFence& fence : fences)
        SyncJobFence(fence);
    EXPECT_TRUE(IsJobFenceDone(old));
}

// The job sleeps 50 ms and the wait begins after about 5, so the waiter should be asleep when the
// job ends. A wake-up that went missing would leave it there until the watchdog fires.
TEST_P(JobScheduling, MainThreadWaitingOnALongJobIsWokenByItsEnd)
{
    struct Slow
    {
        std::atomic<bool> done{false};
        static void Run(void* data)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            static_cast<Slow*>(data)->done.store(true);
        }
    } slow;
    Watchdog watchdog(20, "main thread wake-up");
    JobFence fence;
    ScheduleJob(fence, &Slow::Run, &slow, Mode());
    // Let a worker take it, so the main thread finds nothing to help with
    // and sleeps on its semaphore.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    SyncJobFence(fence);
    EXPECT_TRUE(slow.done.load());
}

// The groups are freed with the last queue: a fence kept from before reads
// as done, and waiting on it or depending on it never reads its group.
TEST_P(JobScheduling, AFenceKeptPastTheQueuesEndReadsDone)
{
    std::atomic<int> counter{0};
    JobFence kept;
    ScheduleJob(kept, &Increment, &counter, Mode());
    JobFence old = kept;
    SyncJobFence(kept);
    // Ends the main queue while the copied fence still names one of its groups. From here on the
    // fence must be judged without touching the memory behind that group.
    DestroyJobQueue();
    ASSERT_FALSE(JobSystemExists());
    EXPECT_TRUE(IsJobFenceDone(old));
    SyncJobFenceNoClear(old);

    // A new queue's groups may take the old group's place.
    StartMainQueue(2);
    Blocker blocker;
    JobFence held;
    // Running on a worker before the waits below: a waiting thread runs
    // ready jobs itself, and the blocker would never return on this one.
    ScheduleJob(held, &Blocker::Run, &blocker, kJobScheduleImmediate);
    ASSERT_TRUE(WaitUntil([&] { return blocker.started.load(); }));
    EXPECT_TRUE(IsJobFenceDone(old));
    JobFence after;
    // A dependency on an ended queue's fence counts as met, so the job runs at once and takes the
    // counter from 1 to 2.
    ScheduleJobDepends(after, &Increment, &counter, old, Mode());
    SyncJobFence(after);
    EXPECT_EQ(2, counter.load());
    // Goes through the clearing form of the wait as well, on a copy, because the call empties the
    // fence it is given.
    JobFence waiting = old;
    SyncJobFence(waiting);
    EXPECT_TRUE(waiting.IsEmpty());
    // The release must come before the sync, which cannot return while the blocker is still in its
    // job.
    blocker.release.store(true);
    SyncJobFence(held);
}

// An empty fence stands for no job, so both forms of waiting return immediately and it can be
// passed as a dependency that holds nothing back.
TEST(JobFenceBasics, AnEmptyFenceIsDone)
{
    JobFence fence;
    EXPECT_TRUE(fence.IsEmpty());
    EXPECT_TRUE(IsJobFenceDone(fence));
    SyncJobFence(fence);
    SyncJobFenceNoClear(fence);
}

// --------------------------------------- one worker held, work left pending

class JobSchedulingWithBlockedWorker : public JobSystemFixture
{
protected:
    // Leaves the single worker inside the blocker before a test begins. Waiting for started
    // matters: until then the blocker is merely queued, and the test thread could take it when it
    // helps and never come back.
    void SetUp() override
    {
        JobSystemFixture::SetUp();
        StartMainQueue(1);
        ScheduleJob(m_BlockerFence, &Blocker::Run, &m_Blocker, kJobScheduleImmediate);
        ASSERT_TRUE(WaitUntil([this] { return m_Blocker.started.load(); }));
    }
    // The order is fixed: release the blocker, wait for its job to end, then let the base class
    // take the system down. Syncing first would wait for a job that nothing releases.
    void TearDown() override
    {
        m_Blocker.release.store(true);
        SyncJobFence(m_BlockerFence);
        JobSystemFixture::TearDown();
    }

    // Members and not locals of SetUp, because the job uses the blocker for the whole length of
    // the test body.
    Blocker m_Blocker;
    JobFence m_BlockerFence;
};

struct ThreadRecorder
{
    std::atomic<int> runs{0};
    std::thread::id thread;
    static void Run(void* data)
    {
        ThreadRecorder* recorder = static_cast<ThreadRecorder*>(data);
        // The plain thread id is written before the counter goes up, and tests read it after the
        // fence reads done, so they do not race with this write.
        recorder->thread = std::this_thread::get_id();
        recorder->runs.fetch_add(1);
    }
};

TEST_F(JobSchedulingWithBlockedWorker, WaitingOnADependentStartsItsPendingDependencyOnTheWaiter)
{
    ThreadRecorder dependency;
    ThreadRecorder dependent;
    JobFence dependencyFence;
    JobFence dependentFence;
    ScheduleJob(dependencyFence, &ThreadRecorder::Run, &dependency, kJobScheduleDeferred);
    ScheduleJobDepends(dependentFence, &ThreadRecorder::Run, &dependent, dependencyFence, kJobScheduleDeferred);
    // With the worker held and no one waiting yet, neither deferred job can have started, which
    // shows that the sync below is what sets them going.
    EXPECT_FALSE(IsJobFenceDone(dependencyFence));
    EXPECT_FALSE(IsJobFenceDone(dependentFence));

    // Waits on the dependent alone. The waiter has to find the unstarted dependency, run it, and
    // then run the job it was asked for, all on this thread.
    SyncJobFence(dependentFence);
    EXPECT_TRUE(IsJobFenceDone(dependencyFence));
    EXPECT_EQ(1, dependency.runs.load());
    EXPECT_EQ(1, dependent.runs.load());
    EXPECT_EQ(std::this_thread::get_id(), dependency.thread);
    EXPECT_EQ(std::this_thread::get_id(), dependent.thread);
    // The worker is still held: nothing ran there.
    EXPECT_FALSE(m_Blocker.release.load());
}

TEST_F(JobSchedulingWithBlockedWorker, ImmediateDependentOnPendingGroupIsReleasedWithIt)
{
    ThreadRecorder dependency;
    ThreadRecorder dependent;
    JobFence dependencyFence;
    JobFence dependentFence;
    ScheduleJob(dependencyFence, &ThreadRecorder::Run, &dependency, kJobScheduleDeferred);
    // The dependent is immediate while its dependency is deferred and unstarted. The sync must
    // still get both run, although they were scheduled in different modes.
    ScheduleJobDepends(dependentFence, &ThreadRecorder::Run, &dependent, dependencyFence, kJobScheduleImmediate);
    SyncJobFence(dependentFence);
    EXPECT_EQ(1, dependency.runs.load());
    EXPECT_EQ(1, dependent.runs.load());
    EXPECT_TRUE(IsJobFenceDone(dependencyFence));
}

// Released against a chain of two groups no one has started: the hand-over
// starts each on its way up and the three run once each, in order.
TEST_F(JobSchedulingWithBlockedWorker, ImmediateDependentStartsAChainOfPendingGroups)
{
    // Each step draws a ticket from a shared clock, so the order can be read off afterwards. The
    // two ints need no atomics: the steps follow one another and the test reads them once the
    // third has ended.
    struct Step
    {
        std::atomic<int>* clock;
        int ranAt = -1;
        int runs = 0;
        static void Run(void* data)
        {
            Step* step = static_cast<Step*>(data);
            // The value before the addition is the ticket, so three steps in order get 0, 1 and 2;
            // a step that never ran keeps -1.
            step->ranAt = step->clock->fetch_add(1);
            ++step->runs;
        }
    };
    std::atomic<int> clock{0};
    Step first{&clock}, second{&clock}, third{&clock};
    JobFence firstFence, secondFence, thirdFence;
    ScheduleJob(firstFence, &Step::Run, &first, kJobScheduleDeferred);
    ScheduleJobDepends(secondFence, &Step::Run, &second, firstFence, kJobScheduleDeferred);
    ScheduleJobDepends(thirdFence, &Step::Run, &third, secondFence, kJobScheduleImmediate);
    SyncJobFence(thirdFence);
    EXPECT_EQ(1, first.runs);
    EXPECT_EQ(1, second.runs);
    EXPECT_EQ(1, third.runs);
    EXPECT_EQ(0, first.ranAt);
    EXPECT_EQ(1, second.ranAt);
    EXPECT_EQ(2, third.ranAt);
    EXPECT_TRUE(IsJobFenceDone(firstFence));
    EXPECT_TRUE(IsJobFenceDone(secondFence));
    // The deferred holders still queued find their groups started already.
    while (HelpExecuteOneJob())
    {
    }
    // Draining the queue must not run these steps again; a second run would show as 2 here.
    EXPECT_EQ(1, first.runs);
    EXPECT_EQ(1, second.runs);
}

TEST_F(JobSchedulingWithBlockedWorker, HelpExecuteOneJobRunsReadyJobsThenStartsPendingGroups)
{
    // The blocker is already running and so is not available. With nothing else queued, the call
    // reports false and does not wait.
    EXPECT_FALSE(HelpExecuteOneJob());

    ThreadRecorder ready;
    JobFence readyFence;
    ScheduleJob(readyFence, &ThreadRecorder::Run, &ready, kJobScheduleImmediate);
    // One call runs one job on the calling thread and reports true, so the effects can be checked
    // right after it.
    EXPECT_TRUE(HelpExecuteOneJob());
    EXPECT_EQ(1, ready.runs.load());
    EXPECT_EQ(std::this_thread::get_id(), ready.thread);
    EXPECT_TRUE(IsJobFenceDone(readyFence));

    ThreadRecorder pending;
    JobFence pendingFence;
    ScheduleJob(pendingFence, &ThreadRecorder::Run, &pending, kJobScheduleDeferred);
    // A single call is enough for a deferred job too: it starts the pending group and runs its one
    // job.
    EXPECT_TRUE(HelpExecuteOneJob());
    EXPECT_EQ(1, pending.runs.load());
    EXPECT_TRUE(IsJobFenceDone(pendingFence));
    EXPECT_FALSE(HelpExecuteOneJob());
}

TEST_F(JobSchedulingWithBlockedWorker, ADeferredGroupStartedByItsWaiterIsNotRunAgainFromTheQueue)
{
    ForEachState state;
    JobFence fence;
    ScheduleJobForEach(fence, &ForEachState::Index, &state, 50, &ForEachState::Complete, kJobScheduleDeferred);
    // The worker is held, so this thread runs the 50 indices and the completion itself, straight
    // from the group and not by way of its entry in the pending queue.
    SyncJobFence(fence);
    EXPECT_EQ(50, state.finished.load());
    EXPECT_EQ(1, state.completions.load());
    // The holder is still queued; taking it finds the group started already
    // and only recycles it.
    EXPECT_TRUE(HelpExecuteOneJob());
    EXPECT_FALSE(HelpExecuteOneJob());
    EXPECT_EQ(50, state.finished.load());
    EXPECT_EQ(1, state.completions.load());
}

// ------------------------------------------------------------ batch dispatch

class JobBatching : public JobSystemFixture
{
protected:
    void SetUp() override
    {
        JobSystemFixture::SetUp();
        StartMainQueue(3);
    }
};

TEST_F(JobBatching, ManualBatchRunsNothingUntilKicked)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(10);
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kKickManually);
    for (JobFence& fence : fences)
        dispatcher.ScheduleJob(fence, &Increment, &counter);
    // Gives the three idle workers time to pick up a job that was handed over too early; without
    // the pause the zero below would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(0, counter.load());
    for (const JobFence& fence : fences)
        EXPECT_FALSE(IsJobFenceDone(fence));

    dispatcher.KickJobs();
    // Not synced: the workers must find the kicked groups themselves.
    EXPECT_TRUE(WaitUntil([&] { return counter.load() == 10; }));
    // The counter goes up inside a job, slightly before its group ends, so a fence may lag behind
    // the total and is waited for separately.
    for (const JobFence& fence : fences)
        EXPECT_TRUE(WaitUntil([&] { return IsJobFenceDone(fence); }));
}

TEST_F(JobBatching, KicksWhenTheMaximumIsReachedAndOnDestruction)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(7);
    {
        // With a maximum of 3, jobs 0 to 2 leave as the first batch and 3 to 5 as the second; the
        // seventh has no full batch to go with.
        JobBatchDispatcher dispatcher(0, 3);
        for (int i = 0; i < 6; ++i)
            dispatcher.ScheduleJob(fences[i], &Increment, &counter);
        // Two kicks of three happened on their own.
        EXPECT_TRUE(WaitUntil([&] { return counter.load() == 6; }));
        dispatcher.ScheduleJob(fences[6], &Increment, &counter);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The lone seventh job must still be held back. It runs after the dispatcher's scope ends,
        // since its destructor kicks what is left.
        EXPECT_EQ(6, counter.load());
    }
    EXPECT_TRUE(WaitUntil([&] { return counter.load() == 7; }));
}

TEST_F(JobBatching, DefaultMaximumIsTheWorkerCount)
{
    std::atomic<int> counter{0};
    std::vector<JobFence> fences(3);
    // Built without a maximum, and it stays alive through the wait below, so the kick seen there
    // comes from reaching the maximum and not from the destructor.
    JobBatchDispatcher dispatcher;
    for (JobFence& fence : fences)
        dispatcher.ScheduleJob(fence, &Increment, &counter);
    // Three workers: the third job kicked the batch.
    EXPECT_TRUE(WaitUntil([&] { return counter.load() == 3; }));
}

TEST_F(JobBatching, WaitingOnAnUnkickedGroupRunsItOnceOnTheWaiter)
{
    ThreadRecorder recorder;
    JobFence fence;
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kKickManually);
    dispatcher.ScheduleJob(fence, &ThreadRecorder::Run, &recorder);
    // The batch has not been kicked, so no worker knows of the group. The waiter has to start it
    // itself, or it would wait for a kick that comes later on this same thread.
    SyncJobFence(fence);
    EXPECT_EQ(1, recorder.runs.load());
    EXPECT_EQ(std::this_thread::get_id(), recorder.thread);
    // The dispatcher still has the group in its batch. The kick has to notice that it was started
    // already, or the recorder would count a second run.
    dispatcher.KickJobs();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(1, recorder.runs.load());
}

TEST_F(JobBatching, GroupsOfOneBatchMayDependOnEachOther)
{
    const int kLinks = 40;
    std::atomic<int> violations{0};
    std::vector<ChainLink> links(kLinks);
    std::vector<JobFence> fences(kLinks);
    ForEachState state;
    JobFence forEachFence;
    {
        JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kKickManually);
        for (int i = 0; i < kLinks; ++i)
        {
            links[i].previousDone = i > 0 ? &links[i - 1].done : nullptr;
            links[i].violations = &violations;
            // Each link depends on a fence whose group is in the same batch and has not been
            // kicked, so dependencies must be accepted on groups that no queue has seen yet.
            dispatcher.ScheduleJob(fences[i], &ChainLink::Run, &links[i], i > 0 ? fences[i - 1] : JobFence());
        }
        // The for-each hangs on the last link. Syncing on its fence after the scope has kicked the
        // batch therefore covers all 40 links as well.
        dispatcher.ScheduleJobForEach(forEachFence, &ForEachState::Index, &state, 100, &ForEachState::Complete,
                                      fences.back());
    }
    SyncJobFence(forEachFence);
    EXPECT_EQ(0, violations.load());
    EXPECT_EQ(100, state.finished.load());
    EXPECT_EQ(1, state.completions.load());
    for (int i = 0; i < kLinks; ++i)
        EXPECT_TRUE(links[i].done.load()) << i;
}

TEST_F(JobBatching, ForEachOfZeroInABatchSchedulesNothing)
{
    ForEachState state;
    JobFence fence;
    JobBatchDispatcher dispatcher(0, JobBatchDispatcher::kKickManually);
    // A for-each of no indices puts nothing in the batch: the fence stays empty, and the
    // completion is not called even after the kick.
    dispatcher.ScheduleJobForEach(fence, &ForEachState::Index, &state, 0, &ForEachState::Complete);
    EXPECT_TRUE(fence.IsEmpty());
    dispatcher.KickJobs();
    EXPECT_EQ(0, state.completions.load());
}

// ------------------------------------------------------------- fence lists

TEST_F(JobBatching, FenceListCombineWaitsForEveryListedJob)
{
    const int kJobs = 5;
    std::vector<ForEachState> states(kJobs);
    JobFenceList list;
    list.Reserve(2); // fewer than added: the list must grow, not overrun
    for (int i = 0; i < kJobs; ++i)
        list.AddForEach(&ForEachState::Index, &states[i], 200, JobFence(), &ForEachState::Complete,
                        kJobScheduleImmediate);
    // Folds the fences of the five for-eaches into list.fence. One sync on that fence then has to
    // cover each of them, including the three added beyond the reserved size.
    list.Combine(kJobScheduleImmediate);
    ASSERT_FALSE(list.fence.IsEmpty());
    SyncJobFence(list.fence);
    for (int i = 0; i < kJobs; ++i)
    {
        EXPECT_EQ(200, states[i].finished.load()) << i;
        EXPECT_EQ(1, states[i].completions.load()) << i;
    }
}

TEST_F(JobBatching, FenceListReserveWaitsForThePreviousList)
{
    ForEachState first;
    ForEachState second;
    JobFenceList list;
    list.Reserve(1);
    list.AddForEach(&ForEachState::Index, &first, 300, JobFence(), &ForEachState::Complete, kJobScheduleDeferred);
    list.Combine(kJobScheduleDeferred);
    // Reserving again waits for the work of the list before it. The counts are read right after
    // this line with no sync, so a full 300 relies on that wait.
    list.Reserve(1);
    EXPECT_EQ(300, first.finished.load());
    EXPECT_EQ(1, first.completions.load());
    // A null completion is allowed; the for-each then ends with its last index.
    list.AddForEach(&ForEachState::Index, &second, 10, JobFence(), nullptr, kJobScheduleImmediate);
    list.Combine(kJobScheduleImmediate);
    SyncJobFence(list.fence);
    EXPECT_EQ(10, second.finished.load());
}

TEST_F(JobBatching, FenceListWithoutJobsCombinesToAnEmptyFence)
{
    JobFenceList list;
    list.Reserve(4);
    // Nothing was added to the reserved slots, so there is nothing to wait for and no combining
    // job is scheduled.
    list.Combine(kJobScheduleImmediate);
    EXPECT_TRUE(list.fence.IsEmpty());
}

// --------------------------------------------------------- background queue

class BackgroundQueue : public JobSystemFixture
{
protected:
    void SetUp() override
    {
        JobSystemFixture::SetUp();
        StartMainQueue(2);
        CreateBackgroundJobQueue();
        // A fatal failure here keeps GoogleTest from entering the test body, which uses the
        // pointer without checking it.
        ASSERT_NE(nullptr, GetBackgroundJobQueue());
    }
};

struct NameRecorder
{
    std::string name;
    static void Run(void* data) { static_cast<NameRecorder*>(data)->name = CurrentThreadName(); }
};

TEST_F(BackgroundQueue, JobsRunOnBackgroundWorkers)
{
    char backgroundName[Thread::kPlatformNameSize];
    Thread::GetPlatformThreadName("BackgroundWorker", backgroundName);
    NameRecorder recorder;
    JobFence fence = GetBackgroundJobQueue()->ScheduleJob(&NameRecorder::Run, &recorder);
    // Polling keeps this thread from running the job. A sync might run it here and record the test
    // thread's name.
    ASSERT_TRUE(WaitUntil([&] { return IsJobFenceDone(fence); }));
    EXPECT_EQ(backgroundName, recorder.name);
}

TEST_F(BackgroundQueue, ABackgroundJobAfterAMainQueueFenceStillRunsOnItsOwnQueue)
{
    char backgroundName[Thread::kPlatformNameSize];
    Thread::GetPlatformThreadName("BackgroundWorker", backgroundName);
    struct Slow
    {
        static void Run(void*) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }
    };
    for (int round = 0; round < 5; ++round)
    {
        JobFence mainFence;
        // The 20 ms sleep keeps the main queue's job running while the background one is
        // scheduled. The background job is then released by a thread of the other queue, which has
        // to pass it back to the background workers and not run it in place.
        ScheduleJob(mainFence, &Slow::Run, nullptr, kJobScheduleImmediate);
        NameRecorder recorder;
        JobFence fence = GetBackgroundJobQueue()->ScheduleJob(&NameRecorder::Run, &recorder, mainFence);
        ASSERT_TRUE(WaitUntil([&] { return IsJobFenceDone(fence); }));
        EXPECT_EQ(backgroundName, recorder.name) << "round " << round;
        // Five rounds reuse the same names, so each round ends its main job before the fence goes
        // out of scope.
        SyncJobFence(mainFence);
    }
    // Each queue counted and uncounted its own jobs.
    EXPECT_TRUE(WaitUntil([] { return GetBackgroundJobQueue()->GetQueue().GetPendingJobCount() == 0; }));
    EXPECT_TRUE(WaitUntil([] { return GetJobQueue()->GetPendingJobCount() == 0; }));
}

struct CallbackLog
{
    std::mutex lock;
    // Records who queued a callback and as which number, so order can be checked per producer
    // although the producers interleave freely.
    std::vector<std::pair<int, int>> entries; // (producer, sequence)
    std::vector<std::thread::id> threads;
};

// The queue is given a pointer to the item, so an item has to stay where it is until its callback
// has run.
struct CallbackItem
{
    CallbackLog* log;
    int producer;
    int sequence;
    static void Run(void* data)
    {
        CallbackItem* item = static_cast<CallbackItem*>(data);
        std::lock_guard<std::mutex> lock(item->log->lock);
        item->log->entries.emplace_back(item->producer, item->sequence);
        item->log->threads.push_back(std::this_thread::get_id());
    }
};

TEST_F(BackgroundQueue, MainThreadCallbacksRunOnTheMainThreadInQueueOrder)
{
    const int kProducers = 4;
    const int kPerProducer = 200;
    CallbackLog log;
    std::vector<std::vector<CallbackItem>> items(kProducers);
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
    {
        // Sized before the thread starts: the producer hands out addresses of elements, and
        // growing the vector later would move them.
        items[p].resize(kPerProducer);
        // The loop variable is captured by value, since it changes as soon as the next producer is
        // started.
        producers.emplace_back(
            [&, p]
            {
                for (int s = 0; s < kPerProducer; ++s)
                {
                    items[p][s] = CallbackItem{&log, p, s};
                    GetBackgroundJobQueue()->QueueMainThreadCallback(&CallbackItem::Run, &items[p][s]);
                }
            });
    }
    for (std::thread& producer : producers)
        producer.join();
    EXPECT_TRUE(log.entries.empty()); // nothing runs before the frame's call

    // One call runs the 800 callbacks of the four producers on this thread, so the log can be read
    // without its lock from here on.
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    ASSERT_EQ(static_cast<size_t>(kProducers * kPerProducer), log.entries.size());
    // Holds the sequence number due next from each producer. If producer 2's entries arrive as 0,
    // 1, 2, each matches and moves its slot on; a lost, doubled or swapped one breaks the match.
    std::vector<int> next(kProducers, 0);
    for (const auto& entry : log.entries)
        EXPECT_EQ(next[entry.first]++, entry.second) << "producer " << entry.first;
    for (const std::thread::id& thread : log.threads)
        EXPECT_EQ(std::this_thread::get_id(), thread);

    // A second frame finds the queue empty; the nodes are reused afterwards.
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(static_cast<size_t>(kProducers * kPerProducer), log.entries.size());
    // Producer 9 does not occur among the four above, so finding it last in the log shows that
    // this callback ran.
    CallbackItem again{&log, 9, 0};
    GetBackgroundJobQueue()->QueueMainThreadCallback(&CallbackItem::Run, &again);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(9, log.entries.back().first);
}

TEST_F(BackgroundQueue, CallbacksPostedByBackgroundJobsRunAtTheNextFrame)
{
    CallbackLog log;
    std::vector<CallbackItem> items(32);
    struct Poster
    {
        CallbackItem* item;
        static void Run(void* data)
        {
            Poster* poster = static_cast<Poster*>(data);
            GetBackgroundJobQueue()->QueueMainThreadCallback(&CallbackItem::Run, poster->item);
        }
    };
    std::vector<Poster> posters(32);
    std::vector<JobFence> fences(32);
    for (int i = 0; i < 32; ++i)
    {
        items[i] = CallbackItem{&log, 0, i};
        posters[i].item = &items[i];
        fences[i] = GetBackgroundJobQueue()->ScheduleJob(&Poster::Run, &posters[i]);
    }
    // Each job posts its callback before it ends, so once the 32 fences are done, the 32 callbacks
    // are queued for the one call below.
    for (const JobFence& fence : fences)
        SyncJobFenceNoClear(fence);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    EXPECT_EQ(32u, log.entries.size());
    // Together with the entry count this rules out doubles: 32 entries with 32 different numbers
    // means that each item ran once.
    std::set<int> seen;
    for (const auto& entry : log.entries)
        seen.insert(entry.second);
    EXPECT_EQ(32u, seen.size());
}

TEST_F(BackgroundQueue, DestroyFinishesQueuedWorkAndDropsUnrunCallbacks)
{
    std::atomic<int> counter{0};
    struct Slow
    {
        static void Run(void* data)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            static_cast<std::atomic<int>*>(data)->fetch_add(1);
        }
    };
    // Each job sleeps 2 ms and the fences are dropped, so the destruction below most likely meets
    // jobs still queued and has to see them through by itself.
    for (int i = 0; i < 64; ++i)
        GetBackgroundJobQueue()->ScheduleJob(&Slow::Run, &counter);
    std::atomic<int> callbacks{0};
    GetBackgroundJobQueue()->QueueMainThreadCallback(&Increment, &callbacks);
    // Jobs and callbacks are treated differently at the end: the 64 jobs are finished, while the
    // main-thread callback, which no frame came to run, is dropped.
    DestroyBackgroundJobQueue();
    EXPECT_EQ(nullptr, GetBackgroundJobQueue());
    EXPECT_EQ(64, counter.load());
    EXPECT_EQ(0, callbacks.load());
}

// Callbacks dropped unrun by the queue's end give back what they own through
// their release function, once each; the others are dropped as they are.
TEST_F(BackgroundQueue, DestroyReleasesTheUnrunCallbacksThatOwnTheirData)
{
    // Counts runs and releases apart, because a callback must get one or the other for each time
    // it is queued, and not both.
    struct Owned
    {
        int ran = 0;
        int released = 0;
        static void Run(void* data) { ++static_cast<Owned*>(data)->ran; }
        static void Release(void* data) { ++static_cast<Owned*>(data)->released; }
    };
    Owned owning[3], plain;
    for (Owned& owned : owning)
        GetBackgroundJobQueue()->QueueMainThreadCallback(&Owned::Run, &owned, &Owned::Release);
    GetBackgroundJobQueue()->QueueMainThreadCallback(&Owned::Run, &plain);
    // One that ran is not released afterwards.
    Owned ranFirst;
    // First frame: the three owning callbacks and the plain one run, which takes ran to 1 and
    // leaves released at 0.
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    GetBackgroundJobQueue()->QueueMainThreadCallback(&Owned::Run, &ranFirst, &Owned::Release);
    GetBackgroundJobQueue()->ExecuteMainThreadJobs();
    // Queued a second time and left unrun. At the queue's end these raise released to 1 while ran
    // stays at 1 from the first frame.
    for (Owned& owned : owning)
        GetBackgroundJobQueue()->QueueMainThreadCallback(&Owned::Run, &owned, &Owned::Release);
    GetBackgroundJobQueue()->QueueMainThreadCallback(&Owned::Run, &plain);
    DestroyBackgroundJobQueue();
    for (const Owned& owned : owning)
    {
        EXPECT_EQ(1, owned.ran);
        EXPECT_EQ(1, owned.released);
    }
    EXPECT_EQ(1, plain.ran);
    // It was dropped once as well, but without a release function nothing is called for it.
    EXPECT_EQ(0, plain.released);
    EXPECT_EQ(1, ranFirst.ran);
    EXPECT_EQ(0, ranFirst.released);
}

// ---------------------------------------------------------- shutdown modes

class JobQueueShutdown : public JobSystemFixture
{
};

TEST_F(JobQueueShutdown, StopWhenIdleRunsEveryQueuedJobFirst)
{
    // Declared ahead of the queue and so destroyed after it; the jobs write to it until the
    // shutdown has finished.
    std::atomic<int> counter{0};
    struct Slow
    {
        static void Run(void* data)
        {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            static_cast<std::atomic<int>*>(data)->fetch_add(1);
        }
    };
    JobQueue queue(2, 65536, -1, "Own Queue", "Own Worker");
    JobFence previous;
    for (int i = 0; i < 200; ++i)
    {
        // Every fourth job waits for the one before, to leave work parked
        // behind running groups as well.
        JobFence fence = ScheduleOn(queue, &Slow::Run, &counter, i % 2, i % 4 == 0 ? previous : JobFence());
        // Job 4 waits for job 3, job 8 for job 7, and so on. Job 0 gets the still empty fence and
        // waits for nothing.
        previous = fence;
    }
    // The 200 jobs sleep 200 microseconds each, at least 20 ms of work for two workers, so the
    // stop arrives with much of it still queued and must run it before returning.
    queue.Shutdown(JobQueue::kQuitWhenIdle);
    EXPECT_EQ(200, counter.load());
    EXPECT_EQ(JobQueue::kQuitWhenIdle, queue.GetQuitMode());
    queue.Shutdown(JobQueue::kQuitImmediately); // ignored: a mode is set
}

TEST_F(JobQueueShutdown, StopNowLeavesQueuedJobsUnrun)
{
    JobQueue queue(1, 65536, -1, "Own Queue", "Own Worker");
    Blocker blocker;
    // This blocker is ended by the queue's own stop. The test thread will be inside Shutdown,
    // waiting for the worker, and could not release it by hand.
    blocker.stopWith = &queue;
    ScheduleOn(queue, &Blocker::Run, &blocker, kJobScheduleImmediate);
    ASSERT_TRUE(WaitUntil([&] { return blocker.started.load(); }));
    std::atomic<int> counter{0};
    // Half the jobs go in each mode, so that both the ready and the pending ones are seen to be
    // dropped.
    for (int i = 0; i < 10; ++i)
        ScheduleOn(queue, &Increment, &counter, i % 2);
    // Stopping explicitly also ends the worker before the blocker and the counter, which are
    // declared after the queue, go out of scope.
    queue.Shutdown(JobQueue::kQuitImmediately);
    EXPECT_EQ(0, counter.load());
}

TEST_F(JobQueueShutdown, AQueueOfItsOwnLivesBesideTheMainQueue)
{
    StartMainQueue(2);
    std::atomic<int> counter{0};
    {
        JobQueue own(2, 65536, -1, "Own Queue", "Own Worker");
        JobFence fence = ScheduleOn(own, &Increment, &counter, kJobScheduleImmediate);
        ASSERT_TRUE(WaitUntil([&] { return IsJobFenceDone(fence); }));
    }
    // The shared free lists survive the smaller queue's end.
    JobFence fence;
    // A lambda without captures converts to the plain function pointer a for-each takes; it drops
    // the index and adds one. With the earlier job the total comes to 1 + 100 = 101.
    ScheduleJobForEach(
        fence, [](void* data, unsigned) { Increment(data); }, &counter, 100, nullptr, kJobScheduleImmediate);
    SyncJobFence(fence);
    EXPECT_EQ(101, counter.load());
}

// ------------------------------------------------------ jobs a worker holds

// A worker takes several ready single jobs at once and runs them one after
// the other. Every one it holds must stay reachable: by the worker itself
// when the job it runs waits for one, and by any other thread meanwhile.
// The fixtures put jobs in a worker's hands deterministically: the workers
// are blocked while the jobs are scheduled, then released.
struct HeldJob
{
    // May be null for a test that looks at runs alone.
    std::atomic<int>* counter;
    std::atomic<int> runs{0};
    std::thread::id thread{};

    static void Run(void* data)
    {
        HeldJob* job = static_cast<HeldJob*>(data);
        job->thread = std::this_thread::get_id();
        job->runs.fetch_add(1);
        // Raised last, so a total that has reached the number of jobs means that their run counts
        // and thread ids are already written.
        if (job->counter != nullptr)
            job->counter->fetch_add(1);
    }
};

// Spins, without taking jobs, until `expected` held jobs have run (or a
// few seconds have passed), as a job waiting for other work by its own means
// would.
struct SpinUntilCounted
{
    std::atomic<int>* counter;
    int expected;
    std::atomic<bool> started{false};
    std::atomic<bool> saw{false};

    static void Run(void* data)
    {
        SpinUntilCounted* spin = static_cast<SpinUntilCounted*>(data);
        // Tells the test that a worker is now occupied by this job, with whatever else it took
        // still waiting behind it.
        spin->started.store(true);
        // Turns false if the count is not reached in 20 seconds, so a held job that nobody can get
        // at fails a check instead of hanging the test.
        spin->saw.store(WaitUntil([spin] { return spin->counter->load() >= spin->expected; }, 20.0));
    }
};

class JobsAWorkerHolds : public JobSystemFixture
{
protected:
    // Starts the main queue and occupies each of its workers with a blocker.
    void StartBlocked(int workers)
    {
        StartMainQueue(workers);
        // An array sized once, since the jobs keep pointers to its elements and a Blocker is not
        // to be moved while one runs it.
        m_Blockers.reset(new Blocker[workers]);
        m_BlockerFences.resize(workers);
        for (int i = 0; i < workers; ++i)
        {
            ScheduleJob(m_BlockerFences[i], &Blocker::Run, &m_Blockers[i], kJobScheduleImmediate);
            Blocker* blocker = &m_Blockers[i];
            // Waits for each blocker to start before the next is scheduled. A worker takes several
            // ready jobs at once, and two blockers in one worker's hands would leave another
            // worker free.
            ASSERT_TRUE(WaitUntil([blocker] { return blocker->started.load(); }));
        }
        m_Workers = workers;
    }
    void ReleaseWorkers()
    {
        for (int i = 0; i < m_Workers; ++i)
            m_Blockers[i].release.store(true);
    }
    void TearDown() override
    {
        // Releasing again after a test has done so changes nothing, and it covers a test that
        // returned early on a failed assertion.
        ReleaseWorkers();
        for (JobFence& fence : m_BlockerFences)
            SyncJobFence(fence);
        JobSystemFixture::TearDown();
    }

    std::unique_ptr<Blocker[]> m_Blockers;
    std::vector<JobFence> m_BlockerFences;
    int m_Workers = 0;
};

struct WaitsOnHeld
{
    JobFence fence;
    std::thread::id thread;

    static void Run(void* data)
    {
        WaitsOnHeld* waiter = static_cast<WaitsOnHeld*>(data);
        waiter->thread = std::this_thread::get_id();
        // Waits from inside a job, for a job that the same worker has already taken. If its own
        // held jobs were out of reach, this would never return.
        SyncJobFenceNoClear(waiter->fence);
    }
};

TEST_F(JobsAWorkerHolds, AJobWaitingForAJobItsWorkerHoldsRunsItThere)
{
    StartBlocked(1);
    HeldJob held{nullptr};
    JobFence heldFence;
    ScheduleJob(heldFence, &HeldJob::Run, &held, kJobScheduleImmediate);
    WaitsOnHeld waiter;
    waiter.fence = heldFence;
    JobFence waiterFence;
    // Scheduled last, so on top: the worker takes both and runs this first.
    ScheduleJob(waiterFence, &WaitsOnHeld::Run, &waiter, kJobScheduleImmediate);
    ReleaseWorkers();
    // Read without waiting: this thread takes no jobs.
    ASSERT_TRUE(WaitUntil([&] { return IsJobFenceDone(waiterFence); }, 20.0)) << "the waiting job never ended";
    EXPECT_EQ(1, held.runs.load());
    // The equal thread ids show that the worker ran the held job from within its wait, nested
    // inside the waiting job.
    EXPECT_EQ(waiter.thread, held.thread);
    EXPECT_NE(std::this_thread::get_id(), held.thread);
    waiterFence.Clear();
    heldFence.Clear();
}

// Who has to take the held jobs away from the busy worker; the test's switch drives the main
// thread accordingly.
enum HeldJobTaker
{
    kMainThreadWaitsOnTheFence,
    kMainThreadHelpsOneJobAtATime,
    kAnotherWorker,
};

struct HeldJobCase
{
    const char* name;
    HeldJobTaker taker;
    int workers;
};

class JobsAWorkerHoldsWhileBusy : public JobsAWorkerHolds, public ::testing::WithParamInterface<HeldJobCase>
{
};

// The spinning job goes in last, so a worker takes it first along with held jobs beneath it, and
// it will not end until six of them have run. Its worker cannot run them meanwhile, so another
// thread must get at them.
TEST_P(JobsAWorkerHoldsWhileBusy, AreTakenByOtherThreads)
{
    const HeldJobCase& param = GetParam();
    StartBlocked(param.workers);
    const int kHeld = 6;
    std::atomic<int> counter{0};
    HeldJob held[kHeld];
    JobFence heldFences[kHeld];
    for (int i = 0; i < kHeld; ++i)
    {
        held[i].counter = &counter;
        ScheduleJob(heldFences[i], &HeldJob::Run, &held[i], kJobScheduleImmediate);
    }
    SpinUntilCounted spin{&counter, kHeld};
    JobFence spinFence;
    ScheduleJob(spinFence, &SpinUntilCounted::Run, &spin, kJobScheduleImmediate);
    ReleaseWorkers();
    ASSERT_TRUE(WaitUntil([&] { return spin.started.load(); }));

    switch (param.taker)
    {
    case kMainThreadWaitsOnTheFence:
        // Syncing on one fence after another makes this thread take the very job each fence stands
        // for out of the worker's hands.
        for (JobFence& fence : heldFences)
            SyncJobFence(fence);
        break;
    case kMainThreadHelpsOneJobAtATime:
        // The result of a single help is ignored, as a call may find nothing at that moment; the
        // loop goes by the counter.
        ASSERT_TRUE(WaitUntil(
            [&]
            {
                HelpExecuteOneJob();
                return counter.load() == kHeld;
            },
            20.0));
        break;
    case kAnotherWorker:
        // Here the main thread watches and takes nothing, which leaves the work to the other
        // workers.
        ASSERT_TRUE(WaitUntil([&] { return counter.load() == kHeld; }, 20.0));
        break;
    }
    ASSERT_TRUE(WaitUntil([&] { return IsJobFenceDone(spinFence); }, 20.0));
    EXPECT_TRUE(spin.saw.load()) << "the held jobs waited for the busy worker";
    for (int i = 0; i < kHeld; ++i)
    {
        EXPECT_EQ(1, held[i].runs.load()) << "job " << i;
        // Checked for this taker alone: in the other two cases the main thread is expected to run
        // jobs.
        if (param.taker == kAnotherWorker)
        {
            EXPECT_NE(std::this_thread::get_id(), held[i].thread) << "job " << i;
        }
        heldFences[i].Clear();
    }
    spinFence.Clear();
}

// The main-thread cases use one worker, which is busy spinning, so nobody else can do the work.
// The other cases need at least two: one to spin and one to take the jobs.
INSTANTIATE_TEST_SUITE_P(Takers, JobsAWorkerHoldsWhileBusy,
                         ::testing::Values(HeldJobCase{"MainThreadWaitsOnTheFence", kMainThreadWaitsOnTheFence, 1},
                                           HeldJobCase{"MainThreadHelpsOneJobAtATime", kMainThreadHelpsOneJobAtATime,
                                                       1},
                                           HeldJobCase{"AnotherWorker", kAnotherWorker, 2},
                                           HeldJobCase{"OneOfSeveralWorkers", kAnotherWorker, 4}),
                         [](const ::testing::TestParamInfo<HeldJobCase>& info) { return info.param.name; });

struct HeldAtStopCase
{
    const char* name;
    int quitMode;
    int expectedRuns;
};

class JobsAWorkerHoldsAtStop : public JobSystemFixture, public ::testing::WithParamInterface<HeldAtStopCase>
{
};

// The worker comes out of the first blocker and takes the last one together with the five counting
// jobs. The stop then finds those five in its hands and not in the queue, and the mode decides
// their fate: 0 runs for a stop now, 5 for a stop when idle.
TEST_P(JobsAWorkerHoldsAtStop, FollowTheStopMode)
{
    const HeldAtStopCase& param = GetParam();
    JobQueue queue(1, 65536, -1, "Own Queue", "Own Worker");
    Blocker first;
    ScheduleOn(queue, &Blocker::Run, &first, kJobScheduleImmediate);
    ASSERT_TRUE(WaitUntil([&] { return first.started.load(); }));
    std::atomic<int> counter{0};
    for (int i = 0; i < 5; ++i)
        ScheduleOn(queue, &Increment, &counter, kJobScheduleImmediate);
    // On top: the worker takes it with the five and stays in it until the
    // stop, holding the five.
    Blocker last;
    last.stopWith = &queue;
    ScheduleOn(queue, &Blocker::Run, &last, kJobScheduleImmediate);
    // Released only after the last blocker is queued. Earlier, the worker could have run the
    // counting jobs before there was anything to hold it.
    first.release.store(true);
    ASSERT_TRUE(WaitUntil([&] { return last.started.load(); }));
    // Still zero: the worker is in the last blocker and has not reached the five jobs it took with
    // it.
    EXPECT_EQ(0, counter.load());
    queue.Shutdown(param.quitMode);
    EXPECT_EQ(param.expectedRuns, counter.load());
    // Zero in both modes, so jobs that are dropped must be taken off the pending count just like
    // those that ran.
    EXPECT_EQ(0, queue.GetPendingJobCount());
}

INSTANTIATE_TEST_SUITE_P(Modes, JobsAWorkerHoldsAtStop,
                         ::testing::Values(HeldAtStopCase{"StopNowDropsThem", JobQueue::kQuitImmediately, 0},
                                           HeldAtStopCase{"StopWhenIdleRunsThem", JobQueue::kQuitWhenIdle, 5}),
                         [](const ::testing::TestParamInfo<HeldAtStopCase>& info) { return info.param.name; });
} // namespace job_system_tests
