// List, stack and object pools: which pooled list a claim with a capacity
// takes, double releases, and claims from several threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Threads.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/ObjectPool.h"
#include "plugins/pathfinding/PathPool.h"
#include "plugins/pathfinding/StackPool.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace pool_tests
{
using Pathfinding::ListPool;
using Pathfinding::ObjectPool;
using Pathfinding::StackPool;
using IntList = System::Collections::Generic::List<int32_t>;

// Checks the shared pools of lists, stacks, objects and paths with small managed types that count
// how often a pool resets them. The pools are static and outlive a test, so PoolTest empties the
// int list, int stack and PooledThing pools before each one, and tests of other pools clear them
// or compare with counts taken at the start. Pooled() and Drain() turn a list pool's contents into
// an order, oldest first, that can be compared. The threaded tests mark what they claim and look
// for another thread's mark.
struct PooledThing : System::Object
{
    int32_t entered = 0;
    void OnEnterPool() { ++entered; }

    static void DefineClass(ro2ded::ClassBuilder<PooledThing>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "PooledThing")
            .Implements<Pathfinding::IPooledObject>()
            .Constructor<>()
            .Override(Pathfinding::IPooledObject::OnEnterPoolSlot, &PooledThing::OnEnterPool);
    }
};

// A subclass resets its own part too: the pool reaches its body through the
// interface.
struct ResettingThing : PooledThing
{
    int32_t ownResets = 0;
    // The method has a name of its own, so a call bound to the base type would raise entered
    // instead. Only the override of the interface slot leads here.
    void OnEnterPoolOwn() { ++ownResets; }

    static void DefineClass(ro2ded::ClassBuilder<ResettingThing>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "ResettingThing")
            .Parent<PooledThing>()
            .Constructor<>()
            .Override(Pathfinding::IPooledObject::OnEnterPoolSlot, &ResettingThing::OnEnterPoolOwn);
    }
};

// No IPooledObject: no pool will take it.
struct UnpooledThing : System::Object
{
    static void DefineClass(ro2ded::ClassBuilder<UnpooledThing>& c)
    {
        // Without the interface this type can be created, but its pool raises an invalid cast as
        // early as Claim.
        c.Name("PathfindingTests.dll", "PathfindingTests", "UnpooledThing").Constructor<>();
    }
};

// Path types: counted apart by their exact run-time type.
struct TestPath : Pathfinding::Path
{
    // 0 means nobody holds the path; a thread writes its number plus one, so thread 0 leaves a
    // mark too.
    int32_t holder = 0;
    int32_t resets = 0;
    int32_t pooledCalls = 0;
    void ResetForReuseOwn()
    {
        // The base reset runs first because this override takes its slot, and without the call the
        // path's own state would not be reset.
        ResetForReuseImpl();
        ++resets;
    }
    void OnPooledOwn()
    {
        ++pooledCalls;
        OnPooledImpl();
    }

    static void DefineClass(ro2ded::ClassBuilder<TestPath>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "TestPath")
            .Parent<Pathfinding::Path>()
            .Constructor<>()
            .Override(Pathfinding::Path::ResetForReuseSlot, &TestPath::ResetForReuseOwn)
            .Override(Pathfinding::Path::OnPooledSlot, &TestPath::OnPooledOwn);
    }
};

struct OtherTestPath : TestPath
{
    // No slot is overridden again, so the counters work as in the parent. Just the run-time type
    // differs, and that is what picks the pool.
    static void DefineClass(ro2ded::ClassBuilder<OtherTestPath>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "OtherTestPath").Parent<TestPath>().Constructor<>();
    }
};

class PoolTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Paths are reset against the active manager.
        if (Pathfinding::AstarPath::active == nullptr)
            Pathfinding::AstarPath::active = ro2ded::New<Pathfinding::AstarPath>();
        // Lists left by an earlier test would change the sizes and the choices checked here.
        ListPool<int32_t>::Clear();
        StackPool<int32_t>::Clear();
        ObjectPool<PooledThing>::Clear();
    }

    // Releases fresh lists of these capacities, oldest first.
    static std::vector<IntList*> Pooled(std::initializer_list<int32_t> capacities)
    {
        // The lists are newly made, not claimed, so their capacities and order in the pool are
        // exactly those asked for.
        std::vector<IntList*> lists;
        for (int32_t c : capacities)
            lists.push_back(ro2ded::New<IntList>(c));
        for (IntList* l : lists)
            ListPool<int32_t>::Release(l);
        return lists;
    }
    // The pooled lists, oldest first, as claimed back one by one.
    static std::vector<IntList*> Drain()
    {
        std::vector<IntList*> lists;
        // A plain claim takes the newest list, so each one is put in front of those already taken.
        // The pool is empty afterwards.
        while (ListPool<int32_t>::GetSize() > 0)
            lists.insert(lists.begin(), ListPool<int32_t>::Claim());
        return lists;
    }
};

TEST_F(PoolTest, ClaimWithCapacitySearchesTheNewestEightLists)
{
    struct Case
    {
        const char* name;
        std::initializer_list<int32_t> capacities;
        int32_t request;
        // takenIndex and leftIndices are positions in capacities, where the last entry is the
        // newest list.
        int32_t takenIndex;
        std::vector<int32_t> leftIndices;
    };
    // For 10 out of {4, 16, 8} the search starts at 8, which is too small, and stops at 16. For
    // 100 nothing fits, so the biggest, 16, is grown. Of two 16s the newer is met first and an
    // equal one does not replace it. In the last case the eight newest all hold 4, so the 64
    // behind them is not seen and the newest list is grown to 32.
    const Case cases[] = {
        {"first fit from the newest", {4, 16, 8}, 10, 1, {0, 2}},
        {"enlarge the biggest; the last takes its place", {4, 16, 8}, 100, 1, {0, 2}},
        {"the newer of two equal candidates", {16, 16, 8}, 100, 1, {0, 2}},
        {"zero takes the newest", {4, 16, 8}, 0, 2, {0, 1}},
        {"the ninth list is never seen", {64, 4, 4, 4, 4, 4, 4, 4, 4}, 32, 8, {0, 1, 2, 3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases)
    {
        ListPool<int32_t>::Clear();
        const std::vector<IntList*> lists = Pooled(c.capacities);
        IntList* taken = ListPool<int32_t>::Claim(c.request);
        EXPECT_EQ(lists[c.takenIndex], taken) << c.name;
        // This also holds when no list fitted, since the list taken is then enlarged before it is
        // handed out.
        EXPECT_GE(taken->get_Capacity(), c.request) << c.name;
        std::vector<IntList*> expectedLeft;
        for (int32_t i : c.leftIndices)
            expectedLeft.push_back(lists[i]);
        EXPECT_EQ(expectedLeft, Drain()) << c.name;
    }
    // The enlarging path moves the newest list into the taken one's place.
    ListPool<int32_t>::Clear();
    const std::vector<IntList*> lists = Pooled({8, 4, 16, 2});
    ListPool<int32_t>::Claim(100);
    // The 16 at index 2 is grown and leaves; the 2 then stands in that place, after 8 and 4.
    EXPECT_EQ((std::vector<IntList*>{lists[0], lists[1], lists[3]}), Drain());
}

TEST_F(PoolTest, ListsComeBackEmptyAndWarmupFillsThePool)
{
    IntList* list = ListPool<int32_t>::Claim();
    // The value left in the list shows that the pool empties it: the same list comes back with a
    // count of 0.
    list->Add(5);
    ListPool<int32_t>::Release(list);
    EXPECT_EQ(1, ListPool<int32_t>::GetSize());
    IntList* again = ListPool<int32_t>::Claim();
    EXPECT_EQ(list, again);
    EXPECT_EQ(0, again->get_Count());
    // The pool is empty here, as its one list was just claimed, so all 5 are made with room for
    // 32.
    ListPool<int32_t>::Warmup(5, 32);
    EXPECT_EQ(5, ListPool<int32_t>::GetSize());
    for (IntList* l : Drain())
        EXPECT_GE(l->get_Capacity(), 32);
    // Drain left the pool empty, so these make 7. Warming up to 5 then neither adds lists nor
    // trims the pool.
    Pooled({1, 1, 1, 1, 1, 1, 1});
    ListPool<int32_t>::Warmup(5, 32);
    EXPECT_EQ(7, ListPool<int32_t>::GetSize());
    ListPool<int32_t>::Clear();
    EXPECT_EQ(0, ListPool<int32_t>::GetSize());
    EXPECT_NE(list, ListPool<int32_t>::Claim());
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { ListPool<int32_t>::Release(nullptr); }).className);
    EXPECT_EQ("System.ArgumentOutOfRangeException", ManagedRaiseOf([] { ListPool<int32_t>::Claim(-1); }).className);
}

TEST_F(PoolTest, ASecondReleaseNeverPoolsAContainerTwice)
{
    LogCapture log;
    // The switch is turned on before the first release, so the repeated ones below are reported as
    // errors.
    Pathfinding::ListPoolChecks::releaseCheck = true;
    IntList* list = ListPool<int32_t>::Claim();
    ListPool<int32_t>::Release(list);
    ListPool<int32_t>::Release(list);
    EXPECT_EQ(1, ListPool<int32_t>::GetSize());
    EXPECT_EQ(1, log.CountMessages("released to its pool twice", kLogTypeError));

    auto* stack = StackPool<int32_t>::Claim();
    stack->Push(3);
    StackPool<int32_t>::Release(stack);
    StackPool<int32_t>::Release(stack);
    EXPECT_EQ(1, StackPool<int32_t>::GetSize());
    // The count runs on from the list part: one message for the list and one for the stack.
    EXPECT_EQ(2, log.CountMessages("released to its pool twice", kLogTypeError));
    EXPECT_EQ(stack, StackPool<int32_t>::Claim());
    EXPECT_EQ(0, stack->get_Count());
    // Two claims giving two different stacks show that the pool held this one just once. Held
    // twice, it would go to two owners.
    EXPECT_NE(stack, StackPool<int32_t>::Claim());

    PooledThing* thing = ObjectPool<PooledThing>::Claim();
    ObjectPool<PooledThing>::Release(thing);
    // The object pool raises where the list and stack pools log an error.
    EXPECT_EQ("System.InvalidOperationException",
              ManagedRaiseOf([&] { ObjectPool<PooledThing>::Release(thing); }).className);
    EXPECT_EQ(1, ObjectPool<PooledThing>::GetSize());
    // The refused release must not reset the object again, and neither does the claim below, so
    // entered stays at 1.
    EXPECT_EQ(1, thing->entered);
    EXPECT_EQ(thing, ObjectPool<PooledThing>::Claim());
    EXPECT_EQ(1, thing->entered);
}

TEST_F(PoolTest, ObjectPoolsResetThroughTheInterface)
{
    // SetUp does not clear this type's pool, so an object left from before could otherwise be
    // claimed with its counts already raised.
    ObjectPool<ResettingThing>::Clear();
    ResettingThing* thing = ObjectPool<ResettingThing>::Claim();
    ObjectPool<ResettingThing>::Release(thing);
    EXPECT_EQ(1, thing->ownResets);
    // The interface slot leads to the subclass's body alone, and the parent's does not run as
    // well.
    EXPECT_EQ(0, thing->entered);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { ObjectPool<PooledThing>::Release(nullptr); }).className);
    EXPECT_EQ(0, ObjectPool<PooledThing>::GetSize());
    EXPECT_EQ("System.InvalidCastException", ManagedRaiseOf([] { ObjectPool<UnpooledThing>::Claim(); }).className);
    EXPECT_EQ(0, ObjectPool<UnpooledThing>::GetSize());
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
TEST_F(PoolTest, PathsComeBackOncePerTypeAfterTheirLastLoudRelease)
{
    using Pathfinding::PathPool;
    using Pathfinding::PathPoolOf;
    // The path pools count by run-time class, so these two handles are the keys of two separate
    // pools.
    RuntimeClass* type = ro2ded::ClassOf<TestPath>();
    RuntimeClass* other = ro2ded::ClassOf<OtherTestPath>();
    // The pools live for the process: other tests (or an earlier run of this
    // one) may have left paths pooled. Start from an empty pool of this type.
    while (PathPool::PooledCount(type) > 0)
        PathPool::GetPath<TestPath>();
    // The pool of this other type is not drained, so later checks compare with this number instead
    // of zero.
    const int32_t otherPooledAtStart = PathPool::PooledCount(other);
    // With no path left pooled, the next GetPath has to make one, and the count must rise by
    // exactly one.
    const int32_t created = PathPool::CreatedCount(type);
    TestPath* path = PathPool::GetPath<TestPath>();
    EXPECT_EQ(created + 1, PathPool::CreatedCount(type));
    EXPECT_TRUE(path->hasBeenReset);
    // A new path is reset when it is handed out, just like one taken from the pool.
    EXPECT_EQ(1, path->resets);

    // Two owners; the silent release alone does not pool it, the last
    // (loud) one does.
    System::Object* first = ro2ded::New<System::Object>();
    System::Object* second = ro2ded::New<System::Object>();
    path->AddClaim(first);
    path->AddClaim(second);
    // An owner can hold a path once at a time; a second claim by the same object raises.
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { path->AddClaim(first); }).className);
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([&] { path->AddClaim(nullptr); }).className);
    // true makes the release silent. One claim is still open, so the path stays out of the pool
    // either way.
    path->Release(first, true);
    EXPECT_FALSE(path->pooled);
    path->Release(second, false);
    EXPECT_TRUE(path->pooled);
    EXPECT_EQ(1, path->pooledCalls);
    // Taken after the path was pooled, so that the two refused calls below can be shown to leave
    // the count alone.
    const int32_t pooledNow = PathPool::PooledCount(type);
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { path->Release(second, false); }).className);
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { PathPool::ReturnPath(path); }).className);
    EXPECT_EQ(pooledNow, PathPool::PooledCount(type)) << "a second return leaves the pool as it was";
    EXPECT_EQ(1, path->pooledCalls);

    // Claimed again: the same object, reset, the count unchanged; a path
    // released only silently stays out of the pool.
    EXPECT_EQ(path, PathPool::GetPath<TestPath>());
    EXPECT_FALSE(path->pooled);
    // Once for the first GetPath and once for this one: pooling in between did not count as a
    // reset.
    EXPECT_EQ(2, path->resets);
    EXPECT_EQ(created + 1, PathPool::CreatedCount(type));
    // first held this path before and may claim it again, as its old claim ended with its release.
    path->AddClaim(first);
    path->Release(first, true);
    // The last claim is gone, but no loud release has happened since the path was handed out, so
    // it is not pooled.
    EXPECT_FALSE(path->pooled);

    // A subclass has a pool of its own; the generic face forwards by type.
    EXPECT_EQ(otherPooledAtStart, PathPool::PooledCount(other));
    EXPECT_NE(static_cast<TestPath*>(path), PathPoolOf<OtherTestPath>::GetPath());
    EXPECT_EQ(PathPool::CreatedCount(other), PathPoolOf<OtherTestPath>::GetTotalCreated());
    // Warming up this pool also fills the pools of node lists and vector lists, as the two list
    // checks below show.
    PathPoolOf<OtherTestPath>::Warmup(3, 16);
    EXPECT_GE(PathPoolOf<OtherTestPath>::GetSize(), 3);
    EXPECT_EQ(PathPool::PooledCount(other), PathPoolOf<OtherTestPath>::GetSize());
    EXPECT_GE(Pathfinding::ListPool<Pathfinding::GraphNode*>::GetSize(), 3);
    EXPECT_GE(Pathfinding::ListPool<DazazEngine::Vector3>::GetSize(), 3);
    OtherTestPath* recycled = PathPoolOf<OtherTestPath>::GetPath();
    // Read after the claim, so recycling that same path must add exactly one.
    const int32_t before = PathPoolOf<OtherTestPath>::GetSize();
    PathPoolOf<OtherTestPath>::Recycle(recycled);
    EXPECT_EQ(before + 1, PathPoolOf<OtherTestPath>::GetSize());
    // Its managed record is one closed type of the generic class.
    const RuntimeClass* closed = ro2ded::ClassOf<PathPoolOf<OtherTestPath>>();
    // The number after the backtick is the count of type parameters in a .NET generic type's name.
    EXPECT_STREQ("PathPool`1", closed->name);
    ASSERT_EQ(1u, closed->genericArguments.size());
    EXPECT_EQ(other, closed->genericArguments[0]);
    EXPECT_NE(nullptr, ro2ded::FindMethod(closed, "Warmup", 2));
}
#pragma GCC diagnostic pop

TEST_F(PoolTest, ConcurrentClaimsNeverShareAList)
{
    constexpr int kThreads = 4, kRounds = 2000;
    // The threads just count clashes here, and the main thread checks the sum after joining them.
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                // A thread must be attached to the runtime before it touches managed objects, and
                // it stays attached for the whole loop.
                ro2ded::ThreadAttachScope attach;
                for (int i = 0; i < kRounds; ++i)
                {
                    // Odd rounds ask for 8 to 11 entries depending on the thread and even rounds
                    // for none, so both ways of claiming race each other.
                    IntList* list = (i & 1) ? ListPool<int32_t>::Claim(8 + t) : ListPool<int32_t>::Claim();
                    // A list given to two claimers at once shows the other's mark.
                    if (list->get_Count() != 0)
                        shared.fetch_add(1);
                    list->Add(t);
                    // Yielding between mark and check gives another thread the chance to write
                    // into the same list, if it got it too.
                    std::this_thread::yield();
                    if (list->get_Count() != 1 || list->At(0) != t)
                        shared.fetch_add(1);
                    ListPool<int32_t>::Release(list);
                }
            });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(0, shared.load());
    // Each thread holds one list at a time and the pool started empty, so no more than four lists
    // are ever needed.
    EXPECT_LE(ListPool<int32_t>::GetSize(), kThreads);
    std::set<IntList*> distinct;
    // A list pooled twice would be drained twice, and the second insert would fail.
    for (IntList* l : Drain())
        EXPECT_TRUE(distinct.insert(l).second);
}
TEST_F(PoolTest, PathsClaimedFromSeveralThreadsGoToOneClaimerEach)
{
    using Pathfinding::PathPool;
    constexpr int kThreads = 4, kRounds = 1000;
    std::atomic<int> shared{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]
            {
                ro2ded::ThreadAttachScope attach;
                for (int i = 0; i < kRounds; ++i)
                {
                    TestPath* path = PathPool::GetPath<TestPath>();
                    // A path handed to two claimers at once shows the other's mark.
                    if (path->pooled || path->holder != 0)
                        shared.fetch_add(1);
                    path->holder = t + 1;
                    std::this_thread::yield();
                    if (path->holder != t + 1)
                        shared.fetch_add(1);
                    // The mark is cleared before the path goes back; otherwise the next claimer
                    // would take it for one still in use.
                    path->holder = 0;
                    PathPool::ReturnPath(path);
                }
            });
    }
    for (std::thread& th : threads)
        th.join();
    EXPECT_EQ(0, shared.load());
    // Earlier tests may have left paths pooled, so the limit is the number ever created, not the
    // thread count. Paths pooled twice could push the pool past it.
    EXPECT_LE(PathPool::PooledCount(ro2ded::ClassOf<TestPath>()), PathPool::CreatedCount(ro2ded::ClassOf<TestPath>()));
}
} // namespace pool_tests
