/*
 * Runs the preload manager with fake operations that note their stages in a shared journal. A
 * queued operation is performed on the loading thread and then integrated by the main thread's
 * update calls, so tests step the manager and compare the order of the entries. Creator and
 * manager each hold a reference to a queued operation; tests release theirs at the end, and the
 * fixture destroys the manager before the journal goes. Hooks and callbacks are global and outlive
 * a test, so a test that installs one takes it out again.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/SceneManager/LoadResourceOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/threads/SpinLock.h"

namespace
{
// What the fake operations did, in order, from either thread.
struct Journal
{
    // Guards events: Perform adds entries from the loading thread while the main thread adds its
    // own or reads.
    std::mutex mutex;
    std::vector<std::string> events;

    void Add(const std::string& event)
    {
        std::lock_guard<std::mutex> lock(mutex);
        events.push_back(event);
    }
    // Returns a copy made under the lock, so callers can loop over the entries while another
    // thread keeps adding.
    std::vector<std::string> Get()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }
};

// An operation whose answers to the manager come from public fields that a test sets. Even its
// destructor writes to the journal, so the journal has to outlive the last reference.
class FakeOperation : public PreloadManagerOperation
{
public:
    FakeOperation(Journal& journal, std::string name, int priority = 0) : m_Journal(journal), m_Name(std::move(name))
    {
        SetPriority(priority);
    }
    ~FakeOperation() override { m_Journal.Add(m_Name + ":destroyed"); }

    void Perform() override
    {
        m_Journal.Add(m_Name + ":perform");
        performed.store(true);
    }
    bool IntegrateTimeSliced(int budgetMs) override
    {
        lastBudget = budgetMs;
        // Each unfinished step uses up one call: a value of 2 gives false, false and then true,
        // and the counter stays at 0.
        if (unfinishedSteps > 0)
        {
            --unfinishedSteps;
            return false;
        }
        return true;
    }
    void IntegrateMainThread() override { m_Journal.Add(m_Name + ":integrate"); }
    bool GetAllowSceneActivation() override { return allowActivation; }
    void SetAllowSceneActivation(bool allow) override { allowActivation = allow; }
    bool MustCompleteNextFrame() override { return mustComplete; }
    bool AllowParallelExecution() override { return parallel; }

    // Atomic because tests poll it while the loading thread may be setting it.
    std::atomic<bool> performed{false};
    bool allowActivation = true;
    bool mustComplete = false;
    bool parallel = true;
    // Stays -1 until the first integration call, then holds the budget of the latest one.
    int lastBudget = -1;
    // Steps whose integration does not finish yet (as a scene's extra step).
    int unfinishedSteps = 0;

private:
    Journal& m_Journal;
    std::string m_Name;
};

// Adds 1 where the clean-up below adds 100, so a single counter tells the calls apart: 100 is one
// clean-up without a completion, 101 is one of each, 200 a clean-up that ran twice.
void CountCompletion(Object*, void* userData)
{
    ++*static_cast<int*>(userData);
}
void CountCleanup(void* userData)
{
    *static_cast<int*>(userData) += 100;
}

class PreloadManagerTest : public ::testing::Test
{
protected:
    // Runs before the fixture's members are destroyed, so operations that the manager still holds
    // can write to the journal. The next test then gets a new manager on first use.
    void TearDown() override { DestroyPreloadManager(); }

    // Steps until the predicate holds (bounded).
    template <typename Predicate> bool StepUntil(Predicate predicate, int flags = 0)
    {
        // The sleep gives the loading thread time to work, and 2000 rounds of 1 ms bound the wait
        // to a little over two seconds. The predicate is tested before each step, so a condition
        // that already holds costs none.
        for (int i = 0; i < 2000 && !predicate(); ++i)
        {
            GetPreloadManager().UpdatePreloadingSingleStep(flags, 1000);
            Thread::Sleep(0.001);
        }
        return predicate();
    }

    Journal journal;
};
} // namespace

TEST(PreloadManagerBudget, FollowsTheBackgroundLoadingPriority)
{
    // Each row is a priority and its expected budget in milliseconds. Values outside 0 to 4, such
    // as 5 and -1, get the same 4 ms as priorities 1 and 3.
    const int expected[][2] = {{0, 2}, {1, 4}, {2, 10}, {3, 4}, {4, 50}, {5, 4}, {-1, 4}};
    for (const auto& row : expected)
        EXPECT_EQ(row[1], PreloadManager::GetBudgetForPriority(row[0])) << "priority " << row[0];
}

TEST_F(PreloadManagerTest, HigherPriorityFirstThenEarliestQueued)
{
    PreloadManager& manager = GetPreloadManager();
    // Queued first but with the lowest priority, so the order below can't come from queueing
    // alone. The two operations of priority 5 tie and fall back to queue order.
    FakeOperation* low = new FakeOperation(journal, "p0", 0);
    FakeOperation* firstHigh = new FakeOperation(journal, "p5a", 5);
    FakeOperation* secondHigh = new FakeOperation(journal, "p5b", 5);
    manager.AddToQueue(low);
    manager.AddToQueue(firstHigh);
    manager.AddToQueue(secondHigh);
    // One reference belongs to this test and one to the manager's queue.
    EXPECT_EQ(2, low->GetRefCount());
    manager.WaitForAllAsyncOperationsToComplete();

    const std::vector<std::string> events = journal.Get();
    // The journal also holds integration entries, which may fall between the performs, so only the
    // performs are compared.
    std::vector<std::string> performs;
    for (const std::string& e : events)
    {
        if (e.find(":perform") != std::string::npos)
            performs.push_back(e);
    }
    EXPECT_EQ((std::vector<std::string>{"p5a:perform", "p5b:perform", "p0:perform"}), performs);
    for (FakeOperation* op : {low, firstHigh, secondHigh})
    {
        EXPECT_TRUE(op->IsDone());
        // The manager has dropped its reference, so the release below gives up the last one.
        EXPECT_EQ(1, op->GetRefCount());
        op->Release();
    }
    EXPECT_FALSE(manager.IsLoadingOrQueued());
}

TEST_F(PreloadManagerTest, HeldActivationHoldsBackLaterOperations)
{
    PreloadManager& manager = GetPreloadManager();
    FakeOperation* scene = new FakeOperation(journal, "scene");
    // Holds back integration only: the loading thread still goes on to perform the next operation,
    // which the wait below relies on.
    scene->allowActivation = false;
    FakeOperation* later = new FakeOperation(journal, "later");
    manager.AddToQueue(scene);
    manager.AddToQueue(later);

    ASSERT_TRUE(StepUntil([&] { return later->performed.load(); }));
    // The later operation is ready by now, so these updates would integrate it if the held one did
    // not block the way.
    for (int i = 0; i < 5; ++i)
        manager.UpdatePreloading();
    EXPECT_FALSE(scene->IsDone());
    EXPECT_FALSE(later->IsDone());

    scene->SetAllowSceneActivation(true);
    ASSERT_TRUE(StepUntil([&] { return later->IsDone(); }));
    EXPECT_TRUE(scene->IsDone());
    const std::vector<std::string> events = journal.Get();
    std::vector<std::string> integrations;
    for (const std::string& e : events)
    {
        if (e.find(":integrate") != std::string::npos)
            integrations.push_back(e);
    }
    EXPECT_EQ((std::vector<std::string>{"scene:integrate", "later:integrate"}), integrations);
    scene->Release();
    later->Release();
}

// Bundle opens finish on background workers and queue their operations from
// there, so the manager's first use can come from several threads at once:
// they all get the one manager, and every operation they queue is performed.
TEST_F(PreloadManagerTest, FirstUseFromManyThreadsAtOnceMakesOneManager)
{
    const int kThreads = 6;
    // The threads meet in first use only for a moment, so the race is run many times, each time
    // from a destroyed manager.
    const int kRounds = 300;
    for (int round = 0; round < kRounds; ++round)
    {
        DestroyPreloadManager();
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        // Each thread writes its own slot and the main thread reads after the joins, so the array
        // needs no lock.
        PreloadManager* seen[kThreads] = {};
        FakeOperation* operations[kThreads] = {};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
        {
            operations[i] = new FakeOperation(journal, "r" + std::to_string(i));
            threads.emplace_back(
                [&, i]
                {
                    ready.fetch_add(1);
                    // Spinning until the flag is set lets all six threads reach GetPreloadManager
                    // at nearly the same time. This acquire load pairs with the release store that
                    // opens the gate.
                    while (!go.load(std::memory_order_acquire))
                        CpuYield();
                    PreloadManager& manager = GetPreloadManager();
                    seen[i] = &manager;
                    manager.AddToQueue(operations[i]);
                });
        }
        while (ready.load() != kThreads)
            CpuYield();
        go.store(true, std::memory_order_release);
        for (std::thread& thread : threads)
            thread.join();
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        int performed = 0;
        for (int i = 0; i < kThreads; ++i)
        {
            EXPECT_EQ(&GetPreloadManager(), seen[i]) << "round " << round << " thread " << i;
            // An operation queued to a second manager would not be performed by the wait above, so
            // the count would fall below six.
            performed += operations[i]->performed.load() ? 1 : 0;
        }
        ASSERT_EQ(kThreads, performed) << "round " << round;
        for (FakeOperation* operation : operations)
            operation->Release();
    }
}

TEST_F(PreloadManagerTest, MustCompleteNextFrameWaitsForEverything)
{
    PreloadManager& manager = GetPreloadManager();
    FakeOperation* first = new FakeOperation(journal, "a");
    FakeOperation* urgent = new FakeOperation(journal, "b");
    // Set on the second operation only, so the first one, queued earlier at the same priority, has
    // to be completed on its behalf.
    urgent->mustComplete = true;
    // Even a held activation completes when everything is waited for.
    first->allowActivation = false;
    manager.AddToQueue(first);
    manager.AddToQueue(urgent);
    // One update is enough; there is no stepping loop here, unlike in the tests without an urgent
    // operation.
    manager.UpdatePreloading();
    EXPECT_TRUE(first->IsDone());
    EXPECT_TRUE(urgent->IsDone());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    EXPECT_EQ(1, manager.GetThreadPriority()) << "the priority is restored";
    first->Release();
    urgent->Release();
}

TEST_F(PreloadManagerTest, UpdateUsesThePriorityBudget)
{
    PreloadManager& manager = GetPreloadManager();
    manager.SetThreadPriority(4);
    FakeOperation* op = new FakeOperation(journal, "x");
    manager.AddToQueue(op);
    for (int i = 0; i < 2000 && !op->IsDone(); ++i)
    {
        manager.UpdatePreloading();
        Thread::Sleep(0.001);
    }
    ASSERT_TRUE(op->IsDone());
    // Priority 4 maps to 50 ms in the budget table, and the fake keeps the budget it was last
    // handed.
    EXPECT_EQ(50, op->lastBudget);
    op->Release();
}

TEST_F(PreloadManagerTest, CompletionRunsOnceAfterIntegration)
{
    PreloadManager& manager = GetPreloadManager();
    FakeOperation* op = new FakeOperation(journal, "c");
    int calls = 0;
    // The null argument is the target object; the counter is passed as user data to both
    // functions.
    op->SetCompletion(&CountCompletion, nullptr, &calls, &CountCleanup);
    manager.AddToQueue(op);
    manager.WaitForAllAsyncOperationsToComplete();
    // No target object: the completion is skipped, the clean-up runs once.
    EXPECT_EQ(100, calls);
    // Finishing does not raise the progress by itself: the fake never reports any, so it stays at
    // 0 even when done.
    EXPECT_FLOAT_EQ(0.0f, op->GetProgress());
    op->Release();
}

TEST_F(PreloadManagerTest, StopIntegratesANonParallelOperationAndCancelsTheRest)
{
    PreloadManager& manager = GetPreloadManager();
    // Priority 10 makes sure that this operation is taken before the waiting one, which must still
    // be unperformed when the manager stops.
    FakeOperation* exclusive = new FakeOperation(journal, "exclusive", 10);
    exclusive->parallel = false;
    FakeOperation* waiting = new FakeOperation(journal, "waiting", 0);
    int calls = 0;
    waiting->SetCompletion(&CountCompletion, nullptr, &calls, &CountCleanup);
    manager.AddToQueue(exclusive);
    manager.AddToQueue(waiting);
    // Start the thread without integrating anything yet: the exclusive one is
    // performed and then blocks the thread until it is integrated.
    exclusive->allowActivation = false;
    ASSERT_TRUE(StepUntil([&] { return exclusive->GetState() == PreloadManagerOperation::kPerformed; }));
    // Stopping integrates the performed operation although its activation is held, since the
    // loading thread is blocked until that happens.
    manager.Stop();
    EXPECT_FALSE(manager.IsThreadRunning());
    EXPECT_TRUE(exclusive->IsDone());
    EXPECT_FALSE(waiting->performed.load());
    EXPECT_EQ(100, calls) << "the cancelled completion's clean-up ran";
    // The manager gave up its reference when it cancelled the operation, so only the test's own is
    // left.
    EXPECT_EQ(1, waiting->GetRefCount());
    EXPECT_FALSE(manager.IsLoadingOrQueued());
    exclusive->Release();
    waiting->Release();
}

namespace
{
// The sleep hook is a plain function without user data, so it finds the journal through this
// pointer, which must be set before the hook is installed.
Journal* gSleepJournal = nullptr;

void RecordSleep(double seconds)
{
    // Adding 0.5 rounds to the nearest millisecond: 0.01f seconds is slightly under 10 ms and
    // would be cut to 9 without it.
    gSleepJournal->Add("sleep " + std::to_string(static_cast<int>(seconds * 1000.0 + 0.5)) + " ms");
    Thread::Sleep(seconds);
}
} // namespace

TEST_F(PreloadManagerTest, WaitingForAllSleepsBetweenStepsAndNotAfterTheLast)
{
    gSleepJournal = &journal;
    PreloadManager::SetSleepForTests(&RecordSleep);
    PreloadManager& manager = GetPreloadManager();
    FakeOperation* op = new FakeOperation(journal, "held");
    op->unfinishedSteps = 2;
    manager.AddToQueue(op);
    manager.WaitForAllAsyncOperationsToComplete();
    // The hook writes into this fixture's journal, so it is removed before the fixture goes away.
    PreloadManager::SetSleepForTests(nullptr);

    std::vector<std::string> mainThread;
    // The perform entry comes from the loading thread and can land between any two sleeps, so it
    // is left out to keep the pairs aligned.
    for (const std::string& e : journal.Get())
        if (e != "held:perform")
            mainThread.push_back(e);
    // At least the two unfinished steps each wait 10 ms and 1 ms for the
    // next; the step that completed it returns without a sleep.
    ASSERT_GE(mainThread.size(), 5u);
    EXPECT_EQ("held:integrate", mainThread.back());
    // Steps through pairs of sleeps and stops before the last entry, the integration. With two
    // unfinished steps and no extra waiting the list is 10, 1, 10, 1, integrate: five entries.
    for (size_t i = 0; i + 1 < mainThread.size(); i += 2)
    {
        EXPECT_EQ("sleep 10 ms", mainThread[i]) << "event " << i;
        EXPECT_EQ("sleep 1 ms", mainThread[i + 1]) << "event " << i + 1;
    }
    EXPECT_EQ(1u, mainThread.size() % 2);
    EXPECT_TRUE(op->IsDone());
    op->Release();
}

TEST_F(PreloadManagerTest, EmptyLoadOperationFinishesAtFullProgress)
{
    LoadOperation* op = new LoadOperation();
    GetPreloadManager().AddToQueue(op);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(1.0f, op->GetProgress());
    op->Release();
}

TEST_F(PreloadManagerTest, MarkDoneImmediatelyReportsDone)
{
    FakeOperation op(journal, "m");
    op.Retain(); // kept on the stack: never freed by a release
    op.MarkDoneImmediately();
    EXPECT_TRUE(op.IsDone());
    EXPECT_FLOAT_EQ(1.0f, op.GetProgress());
}

namespace
{
// Atomic because the callback counts on the preload thread while the test reads on its own.
std::atomic<int> gWakeUps{0};
void CountWakeUp()
{
    ++gWakeUps;
}
} // namespace

TEST_F(PreloadManagerTest, PreloadThreadStepCallbackRunsOnEveryWakeUp)
{
    gWakeUps = 0;
    GetGlobalCallbacks().preloadThreadStep.Register(&CountWakeUp);
    FakeOperation* op = new FakeOperation(journal, "w");
    GetPreloadManager().AddToQueue(op);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    GetGlobalCallbacks().preloadThreadStep.Unregister(&CountWakeUp);
    // Only a lower bound is fixed, since the number of wake-ups depends on how the threads are
    // scheduled.
    EXPECT_GE(gWakeUps.load(), 1);
    op->Release();
}

namespace
{
void CollectFixedResources(const core::string& path, dynamic_array<InstanceID>& ids)
{
    // Two resources under "ui" sharing a dependency, and a null entry.
    if (path.empty() || path == "ui")
    {
        for (InstanceID id : {4, 6, 4, 0, 8, 6})
            ids.push_back(id);
    }
}
} // namespace

TEST_F(PreloadManagerTest, ResourceLoadListsEachIDOnce)
{
    SetCollectResourceInstanceIDsFunction(&CollectFixedResources);
    LoadResourceOperation* op = CreateLoadResourceOperation("ui");
    const dynamic_array<InstanceID>& ids = op->GetInstanceIDs();
    // The collected list 4, 6, 4, 0, 8, 6 loses its repeats and the null id, and the rest keep the
    // order of their first appearance.
    EXPECT_EQ((std::vector<InstanceID>{4, 6, 8}), std::vector<InstanceID>(ids.begin(), ids.end()));
    LoadResourceOperation* none = CreateLoadResourceOperation("missing");
    EXPECT_TRUE(none->GetInstanceIDs().empty());
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    EXPECT_TRUE(op->IsDone());
    EXPECT_TRUE(none->IsDone());
    SetCollectResourceInstanceIDsFunction(nullptr);
    op->Release();
    none->Release();
}

namespace
{
std::vector<int> gCollectedModes;
void RecordCollection(int mode)
{
    gCollectedModes.push_back(mode);
}
} // namespace

TEST_F(PreloadManagerTest, UnusedAssetUnloadCollectsOnTheMainThreadWithItsMode)
{
    gCollectedModes.clear();
    SetGarbageCollectSharedAssetsFunction(&RecordCollection);
    // Creating the operation also queues it: the test never adds it itself, yet waits for it to be
    // done.
    UnloadUnusedAssetsOperation* op = CreateUnloadUnusedAssetsOperation(1);
    EXPECT_FALSE(op->AllowParallelExecution());
    // Queued behind an operation that refuses parallel execution, so it also shows that the
    // loading thread goes on afterwards.
    FakeOperation* after = new FakeOperation(journal, "after");
    GetPreloadManager().AddToQueue(after);
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    SetGarbageCollectSharedAssetsFunction(nullptr);
    // A single entry shows both that the collection ran once and that the mode given at creation
    // reached it.
    EXPECT_EQ(std::vector<int>{1}, gCollectedModes);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(1.0f, op->GetProgress());
    EXPECT_TRUE(after->IsDone());
    op->Release();
    after->Release();
}
