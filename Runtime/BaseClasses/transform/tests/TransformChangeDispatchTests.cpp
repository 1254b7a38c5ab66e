/*
 * Drives the two change dispatchers and the change-message collection directly on hand-built
 * hierarchies, without game objects. Registering a system yields an index that serves as its bit
 * in the per-node interest and change masks. Tests often set change bits by hand; they must then
 * also set the hierarchy's combined mask before queueing, because the queue decides by that mask.
 * A gather hands the changed nodes to a callback in batches, clears that system's bits and drops
 * hierarchies with nothing left to gather. The hierarchy-change dispatcher has no queue and calls
 * its systems at once. A queued hierarchy is taken out of the queue before it is freed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyEditing.h"
#include "Runtime/BaseClasses/transform/tests/TransformTestHierarchy.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace
{
const Quaternionf kIdentity(0.0f, 0.0f, 0.0f, 1.0f);
const Vector3f kOne(1.0f, 1.0f, 1.0f);
const Vector3f kZero(0.0f, 0.0f, 0.0f);

// A root with n - 1 children, all identity.
TransformHierarchy* MakeFlat(UInt32 n)
{
    // Each node names its parent by position in this list. For n = 1 the loop adds nothing and the
    // result is a lone root.
    std::vector<TestNode> nodes;
    nodes.push_back(TestNode{-1, kZero, kIdentity, kOne});
    for (UInt32 i = 1; i < n; ++i)
        nodes.push_back(TestNode{0, kZero, kIdentity, kOne});
    return BuildTestHierarchy(nodes);
}

// root(0) -> a(1) -> b(2); root -> c(3) -> d(4); in depth-first order.
TransformHierarchy* MakeSmallTree()
{
    // The slots follow depth-first order, so the subtree of 1 is slots 1 and 2 and the subtree of
    // 3 is slots 3 and 4. The expected index lists in the tests rely on this.
    return BuildTestHierarchy({{-1, kZero, kIdentity, kOne},
                               {0, kZero, kIdentity, kOne},
                               {1, kZero, kIdentity, kOne},
                               {0, kZero, kIdentity, kOne},
                               {3, kZero, kIdentity, kOne}});
}

// Collects what a gather hands out. Batches may arrive on several worker threads at once, so the
// lists are filled under the mutex. The object is passed as a raw pointer and must outlive the
// gather.
struct Gathered
{
    std::mutex mutex;
    std::vector<unsigned> batchSizes;
    std::vector<std::pair<TransformHierarchy*, SInt32>> items;
    int completions = 0;

    static void OnBatch(void* userData, unsigned, const TransformAccess* access, unsigned count)
    {
        Gathered& self = *static_cast<Gathered*>(userData);
        std::lock_guard<std::mutex> lock(self.mutex);
        self.batchSizes.push_back(count);
        for (unsigned i = 0; i < count; ++i)
            self.items.emplace_back(access[i].hierarchy, access[i].index);
    }
    // Takes no lock, since the tests expect exactly one completion for each gather and read the
    // count only after the gather call has returned.
    static void OnComplete(void* userData) { ++static_cast<Gathered*>(userData)->completions; }
};

// Each queued hierarchy stores its own position in the queue. Removal uses that position, so a
// stale one would take out the wrong entry.
void ExpectQueueConsistent(const TransformChangeDispatch& dispatch)
{
    for (size_t i = 0; i < dispatch.GetQueueSize(); ++i)
        EXPECT_EQ(SInt32(i), dispatch.GetQueuedHierarchy(i)->queueIndex) << i;
}
} // namespace

TEST(TransformChangeDispatch, RegistersLowestFreeIndexAndRefusesThe33rd)
{
    TransformChangeDispatch dispatch;
    EXPECT_EQ(0, dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldScale));
    EXPECT_EQ(1, dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldPosition |
                                         TransformChangeDispatch::kInterestedInKind3));
    // Kind n is bit n of the interest mask: world scale is kind 2, world position kind 0. Nobody
    // asked for kind 1, so its set is empty.
    EXPECT_EQ(0x1u, dispatch.GetKindSystems(2));
    EXPECT_EQ(0x2u, dispatch.GetKindSystems(0));
    EXPECT_EQ(0x0u, dispatch.GetKindSystems(1));
    // A query with several kinds returns the union of their systems: 0xF finds both, 8 finds only
    // system 1 through kind 3, and 2 finds none.
    EXPECT_EQ(0x3u, dispatch.GetSystemsInterestedIn(0xF));
    EXPECT_EQ(0x2u, dispatch.GetSystemsInterestedIn(8));
    EXPECT_EQ(0x0u, dispatch.GetSystemsInterestedIn(2));
    for (int i = 2; i < 32; ++i)
        EXPECT_EQ(i, dispatch.RegisterSystem(1));
    LogCapture log;
    // Indices 0 to 31 are taken, one for each bit of a 32-bit mask, so the next request gets -1
    // and a single error.
    EXPECT_EQ(-1, dispatch.RegisterSystem(1));
    EXPECT_EQ(1, log.CountMessages("Only up to 32 systems are supported in TransformChangeDispatch", kLogTypeError));
}

TEST(TransformChangeDispatch, HasChangedSystemTakesOneOfThe32)
{
    // The instance is global, so one left by an earlier test is destroyed first; otherwise the
    // has-changed system might not be the first to register.
    TransformChangeDispatch::Destroy();
    TransformChangeDispatch::Create();
    TransformChangeDispatch& dispatch = *TransformChangeDispatch::Get();
    ASSERT_EQ(0, gHasChangedSystemIndex);
    EXPECT_EQ(1u, dispatch.GetHasChangedSystemMask());
    // 7 covers position, rotation and scale, and the has-changed system is the only one registered
    // so far.
    EXPECT_EQ(1u, dispatch.GetSystemsInterestedIn(7));
    int accepted = 0;
    LogCapture log;
    // Runs until a registration is refused. The has-changed system holds one index, which leaves
    // 31; the refused call ends the loop and logs the one error.
    while (dispatch.RegisterSystem(4) != -1)
        ++accepted;
    EXPECT_EQ(31, accepted);
    EXPECT_EQ(1, log.CountMessages("Only up to 32 systems", kLogTypeError));
    TransformChangeDispatch::Destroy();
    EXPECT_EQ(nullptr, TransformChangeDispatch::Get());
    // The index is reset together with the instance, so it cannot name a bit of a dispatcher that
    // is gone.
    EXPECT_EQ(-1, gHasChangedSystemIndex);
}

TEST(TransformChangeDispatch, SetSystemInterestedCopiesMasksAndClearsChangeOnRemoval)
{
    TransformChangeDispatch dispatch;
    const SInt32 position = dispatch.RegisterSystem(1);
    const SInt32 scale = dispatch.RegisterSystem(4);
    TransformHierarchy* h = MakeSmallTree();
    dispatch.SetSystemInterested(*h, 2, scale, true);
    // Setting interest copies the masks of all registered systems into the hierarchy. The position
    // system appears here although no node is interested in it.
    EXPECT_EQ(1u << position, h->positionSystems);
    EXPECT_EQ(0u, h->rotationSystems);
    EXPECT_EQ(1u << scale, h->scaleSystems);
    EXPECT_TRUE(dispatch.IsSystemInterested(*h, 2, scale));
    EXPECT_FALSE(dispatch.IsSystemInterested(*h, 2, position));
    EXPECT_FALSE(dispatch.IsSystemInterested(*h, 1, scale));

    // The pending change is set by hand. Removing the interest must clear it too, or a later
    // gather would hand out a node the system no longer follows.
    h->systemChanged[2] = 1u << scale;
    dispatch.SetSystemInterested(*h, 2, scale, false);
    EXPECT_EQ(0u, h->systemInterested[2]);
    EXPECT_EQ(0u, h->systemChanged[2]);
    // -1 from a refused registration is never a bit.
    dispatch.SetSystemInterested(*h, 2, -1, true);
    EXPECT_EQ(0u, h->systemInterested[2]);
    FreeTransformHierarchy(h);
}

TEST(TransformChangeDispatch, QueueTakesOnlyHierarchiesWithRealChanges)
{
    TransformChangeDispatch dispatch;
    // This registration takes index 0 and is declared the has-changed system, so its bit alone
    // must not count as a reason to queue.
    dispatch.SetHasChangedSystemMask(1u << dispatch.RegisterSystem(7));
    const SInt32 system = dispatch.RegisterSystem(1);
    TransformHierarchy* a = MakeSmallTree();
    TransformHierarchy* b = MakeSmallTree();
    TransformHierarchy* c = MakeSmallTree();

    // Only the has-changed bit is set. No gather would ever clear it, so a hierarchy queued for it
    // would stay queued for good.
    a->combinedSystemChanged = dispatch.GetHasChangedSystemMask();
    dispatch.QueueHierarchy(*a);
    EXPECT_EQ(-1, a->queueIndex);
    EXPECT_EQ(0u, dispatch.GetQueueSize());

    for (TransformHierarchy* h : {a, b, c})
    {
        h->combinedSystemChanged |= 1u << system;
        dispatch.QueueHierarchy(*h);
        dispatch.QueueHierarchy(*h); // queued once
    }
    ASSERT_EQ(3u, dispatch.GetQueueSize());
    ExpectQueueConsistent(dispatch);

    // Removing the first moves the last into its place.
    dispatch.RemoveHierarchyFromQueue(*a);
    // The queue goes from [a, b, c] to [c, b]. The stored position of c must change from 2 to 0 in
    // the same step, which the consistency check below confirms.
    EXPECT_EQ(-1, a->queueIndex);
    ASSERT_EQ(2u, dispatch.GetQueueSize());
    EXPECT_EQ(c, dispatch.GetQueuedHierarchy(0));
    EXPECT_EQ(b, dispatch.GetQueuedHierarchy(1));
    ExpectQueueConsistent(dispatch);
    dispatch.RemoveHierarchyFromQueue(*b);
    // The second removal finds the position at -1 and does nothing, so callers need not check
    // whether a hierarchy is queued.
    dispatch.RemoveHierarchyFromQueue(*b);
    dispatch.RemoveHierarchyFromQueue(*c);
    EXPECT_EQ(0u, dispatch.GetQueueSize());
    for (TransformHierarchy* h : {a, b, c})
        FreeTransformHierarchy(h);
}

TEST(TransformChangeDispatch, GatherHandsOutBatchesOf32OnceAndLeavesTheQueue)
{
    TransformChangeDispatch dispatch;
    dispatch.SetHasChangedSystemMask(1u << dispatch.RegisterSystem(7));
    const SInt32 system = dispatch.RegisterSystem(1);
    const UInt32 bit = 1u << system;
    TransformHierarchy* h = MakeFlat(100);
    // 70 changed nodes, the has-changed bit on all of them.
    for (SInt32 k = 0; k < 100; ++k)
    {
        h->systemInterested[k] = bit | dispatch.GetHasChangedSystemMask();
        // Seven of every ten nodes get the system's bit, 70 in all. The others carry only the
        // has-changed bit and must not be handed out.
        h->systemChanged[k] = dispatch.GetHasChangedSystemMask() | (k % 10 < 7 ? bit : 0);
    }
    // Writing the node masks by hand does not update the combined mask, and without it the
    // hierarchy would not be queued.
    h->combinedSystemChanged = bit | dispatch.GetHasChangedSystemMask();
    dispatch.QueueHierarchy(*h);
    ASSERT_EQ(0, h->queueIndex);

    Gathered first;
    dispatch.GetAndClearChangedAsBatchedJobs(system, &Gathered::OnBatch, &first, &Gathered::OnComplete);
    // 70 nodes split into two full batches of 32 and a rest of 6.
    EXPECT_EQ((std::vector<unsigned>{32, 32, 6}), first.batchSizes);
    ASSERT_EQ(70u, first.items.size());
    // Depth-first order within the hierarchy.
    SInt32 previous = -1;
    // The slots of a flat tree are in depth-first order, so the indices must rise strictly. That
    // also rules out a node being handed out twice.
    for (const auto& item : first.items)
    {
        EXPECT_EQ(h, item.first);
        EXPECT_LT(previous, item.second);
        EXPECT_LT(item.second % 10, 7);
        previous = item.second;
    }
    EXPECT_EQ(1, first.completions);
    EXPECT_EQ(0u, dispatch.GetQueueSize());
    // The hierarchy leaves the queue although each node still has a bit set, because the
    // has-changed bit does not count as something to gather.
    EXPECT_EQ(-1, h->queueIndex);
    for (SInt32 k = 0; k < 100; ++k)
        EXPECT_EQ(dispatch.GetHasChangedSystemMask(), h->systemChanged[k]) << k;

    // The first gather cleared the system's bits, so this one finds no items, yet its completion
    // callback still runs once.
    Gathered second;
    dispatch.GetAndClearChangedAsBatchedJobs(system, &Gathered::OnBatch, &second, &Gathered::OnComplete);
    EXPECT_TRUE(second.items.empty());
    EXPECT_EQ(1, second.completions);
    FreeTransformHierarchy(h);
}

// A gather whose job block cannot be had hands out nothing, still completes,
// and leaves the changes queued for the next gather.
TEST(TransformChangeDispatch, AGatherWhoseJobCannotBeHadKeepsTheChangesQueued)
{
    EnsureMemorySystemStarted();
    TransformChangeDispatch dispatch;
    const SInt32 system = dispatch.RegisterSystem(1);
    TransformHierarchy* h = MakeSmallTree();
    // No interest is set for this node, yet the last gather of the test delivers it: gathering
    // goes by the change bits alone, and interest matters only when changes are marked.
    h->systemChanged[2] = 1u << system;
    h->combinedSystemChanged = 1u << system;
    dispatch.QueueHierarchy(*h);
    Gathered first;
    {
        LogCapture log;
        // Allocations with this label fail only inside this block, so the second gather below can
        // get its job memory again.
        ScopedFailingLabel failing(kMemTempJobAlloc);
        dispatch.GetAndClearChangedAsBatchedJobs(system, &Gathered::OnBatch, &first, &Gathered::OnComplete);
    }
    EXPECT_TRUE(first.items.empty());
    // Completion is reported even when no job could run, so a caller that waits for it is not left
    // hanging.
    EXPECT_EQ(1, first.completions);
    EXPECT_EQ(1u, dispatch.GetQueueSize());
    Gathered second;
    dispatch.GetAndClearChangedAsBatchedJobs(system, &Gathered::OnBatch, &second, &Gathered::OnComplete);
    // The bit was not cleared by the failed attempt, so the same node comes out now and nothing is
    // lost.
    EXPECT_EQ((std::vector<std::pair<TransformHierarchy*, SInt32>>{{h, 2}}), second.items);
    EXPECT_EQ(0u, dispatch.GetQueueSize());
    FreeTransformHierarchy(h);
}

TEST(TransformChangeDispatch, HierarchyWithChangesForAnotherSystemStaysQueued)
{
    TransformChangeDispatch dispatch;
    const SInt32 s0 = dispatch.RegisterSystem(1);
    const SInt32 s1 = dispatch.RegisterSystem(1);
    TransformHierarchy* only0 = MakeSmallTree();
    TransformHierarchy* both = MakeSmallTree();
    TransformHierarchy* only1 = MakeSmallTree();
    // The three hierarchies cover the possible cases: changes for the gathered system only, for
    // both systems, and for the other system only.
    only0->systemChanged[1] = 1u << s0;
    only0->combinedSystemChanged = 1u << s0;
    both->systemChanged[3] = (1u << s0) | (1u << s1);
    both->combinedSystemChanged = (1u << s0) | (1u << s1);
    only1->systemChanged[4] = 1u << s1;
    only1->combinedSystemChanged = 1u << s1;
    for (TransformHierarchy* h : {only0, both, only1})
        dispatch.QueueHierarchy(*h);

    Gathered gathered;
    // The completion callback is optional; null leaves it out.
    dispatch.GetAndClearChangedAsBatchedJobs(s0, &Gathered::OnBatch, &gathered, nullptr);
    ASSERT_EQ(2u, gathered.items.size());
    EXPECT_EQ(std::make_pair(only0, SInt32(1)), gathered.items[0]);
    EXPECT_EQ(std::make_pair(both, SInt32(3)), gathered.items[1]);
    ASSERT_EQ(2u, dispatch.GetQueueSize());
    EXPECT_EQ(-1, only0->queueIndex);
    ExpectQueueConsistent(dispatch);
    // Compared as a set, because removing entries may reorder the queue and the order of the
    // remaining two is not part of the check.
    std::set<TransformHierarchy*> queued{dispatch.GetQueuedHierarchy(0), dispatch.GetQueuedHierarchy(1)};
    EXPECT_EQ((std::set<TransformHierarchy*>{both, only1}), queued);
    // Only the gathered system's bit is cleared, in the combined mask as well as in the node, so
    // the other system still finds its change.
    EXPECT_EQ(1u << s1, both->combinedSystemChanged);
    EXPECT_EQ(1u << s1, both->systemChanged[3]);
    for (TransformHierarchy* h : {only0, both, only1})
    {
        // Each hierarchy leaves the queue before it is freed, since the queue holds plain
        // pointers. For only0, which has already left, the call does nothing.
        dispatch.RemoveHierarchyFromQueue(*h);
        FreeTransformHierarchy(h);
    }
}

TEST(TransformChangeDispatch, ParallelGatherSeesEveryNodeOnceAndCompactsTheQueue)
{
    CreateJobQueue("Transform Test Jobs", "Worker Thread", 3);
    {
        // The dispatcher lives in an inner scope, so it is gone before the job queue is destroyed.
        TransformChangeDispatch dispatch;
        const SInt32 s0 = dispatch.RegisterSystem(1);
        const SInt32 s1 = dispatch.RegisterSystem(1);
        const int kHierarchies = 101;
        std::vector<TransformHierarchy*> hierarchies;
        std::set<std::pair<TransformHierarchy*, SInt32>> expected;
        std::set<TransformHierarchy*> expectKept;
        for (int i = 0; i < kHierarchies; ++i)
        {
            TransformHierarchy* h = MakeFlat(UInt32(1 + i % 40));
            for (SInt32 k = 0; k < SInt32(h->GetCount()); ++k)
            {
                // Shifting the pattern by i varies which nodes change and leaves some hierarchies
                // without a change. For i = 1 there are two nodes, with remainders 1 and 2, so
                // none is marked; its combined mask stays 0 and it is not queued.
                if ((k + i) % 3 != 0)
                    continue;
                h->systemChanged[k] = 1u << s0;
                expected.emplace(h, k);
            }
            if (i % 4 == 0)
            {
                // Node 0 may already carry the first system's bit, so the second is added and not
                // assigned. Every fourth hierarchy, 26 of the 101, gets this change and must stay
                // queued.
                h->systemChanged[0] |= 1u << s1;
                expectKept.insert(h);
            }
            for (SInt32 k = 0; k < SInt32(h->GetCount()); ++k)
                h->combinedSystemChanged |= h->systemChanged[k];
            dispatch.QueueHierarchy(*h);
            hierarchies.push_back(h);
        }

        Gathered gathered;
        dispatch.GetAndClearChangedAsBatchedJobs(s0, &Gathered::OnBatch, &gathered, &Gathered::OnComplete);
        EXPECT_EQ(1, gathered.completions);
        // Worker threads deliver batches in no fixed order, so the items are compared as a set. A
        // set drops duplicates, so the size check is what reveals a node handed out twice.
        std::set<std::pair<TransformHierarchy*, SInt32>> seen(gathered.items.begin(), gathered.items.end());
        EXPECT_EQ(gathered.items.size(), seen.size()) << "a node was handed out twice";
        EXPECT_EQ(expected, seen);
        for (unsigned size : gathered.batchSizes)
            EXPECT_LE(size, 32u);

        // Many entries leave the queue in one gather; the rest must close up without gaps, each
        // with its stored position corrected.
        ASSERT_EQ(expectKept.size(), dispatch.GetQueueSize());
        ExpectQueueConsistent(dispatch);
        for (TransformHierarchy* h : hierarchies)
        {
            if (expectKept.count(h) == 0)
            {
                EXPECT_EQ(-1, h->queueIndex);
            }
        }
        for (TransformHierarchy* h : hierarchies)
        {
            dispatch.RemoveHierarchyFromQueue(*h);
            FreeTransformHierarchy(h);
        }
    }
    DestroyJobQueue();
}

TEST(TransformChangeDispatch, EmptyQueueStillCompletes)
{
    TransformChangeDispatch dispatch;
    Gathered gathered;
    // With nothing queued there is no batch, but the completion callback still runs, as a caller
    // may depend on it.
    dispatch.GetAndClearChangedAsBatchedJobs(dispatch.RegisterSystem(1), &Gathered::OnBatch, &gathered,
                                             &Gathered::OnComplete);
    EXPECT_EQ(1, gathered.completions);
    EXPECT_TRUE(gathered.batchSizes.empty());
}

// ---------------------------------------------------------------------------
// "OnTransformChanged" collection

TEST(TransformChangedMessages, DescendantsWithoutOwnChangesGetPositionAndThroughParent)
{
    TransformHierarchy* h = MakeSmallTree();
    for (SInt32 k = 0; k < 5; ++k)
    {
        h->SetMessageListener(k, k != 3);
        // These are made-up addresses, distinct so that records can be told apart. They are only
        // compared and must never be dereferenced.
        h->transforms[k] = reinterpret_cast<Transform*>(std::uintptr_t(0x1000 + k * 0x100));
    }
    // Node 2 rotated on its own before; node 4 had nothing.
    h->pendingChangeFlags[2] = kRotationChanged;

    TransformChangedMessage records[5];
    // Sends from node 1, so only nodes 1 and 2 are visited; 3 and 4 lie in the other branch.
    const size_t count = CollectTransformChangedMessages(*h, 1, kPositionChanged | kParentChanged, records);
    ASSERT_EQ(2u, count);
    EXPECT_EQ(h->transforms[1], records[0].transform);
    EXPECT_EQ(kPositionChanged | kParentChanged, records[0].flags);
    EXPECT_EQ(h->transforms[2], records[1].transform);
    // Its own change plus the parent's, without "through parent".
    EXPECT_EQ(kPositionChanged | kRotationChanged | kParentChanged, records[1].flags);
    // Collecting clears the pending flags it has turned into messages, so the rotation of node 2
    // is not reported again by the next send.
    for (SInt32 k = 0; k < 5; ++k)
        EXPECT_EQ(0, h->pendingChangeFlags[k]) << k;

    // A position change of the root reaches listeners without changes of
    // their own with 0x11; the non-listener 3 is skipped but passes flags on.
    const size_t rootCount = CollectTransformChangedMessages(*h, 0, kPositionChanged, records);
    // The root and nodes 1, 2 and 4 listen, which makes four records. The root changed itself and
    // so gets the plain flag.
    ASSERT_EQ(4u, rootCount);
    EXPECT_EQ(kPositionChanged, records[0].flags);
    for (size_t i = 1; i < rootCount; ++i)
        EXPECT_EQ(kPositionChanged | kChangedThroughParent, records[i].flags) << i;
    EXPECT_EQ(h->transforms[4], records[3].transform);
    FreeTransformHierarchy(h);
}

// Without listeners a send only clears the subtree's pending flags: a flag
// anywhere in a small block, its last slot included, must be seen, and one
// outside the subtree kept.
TEST(TransformChangedMessages, SendWithoutListenersClearsPendingFlagsOfTheSubtreeOnly)
{
    struct Case
    {
        // extraSlots adds capacity beyond the nodes, to test blocks that are not full.
        UInt32 nodes, extraSlots;
        SInt32 sent;    // the subtree root
        SInt32 pending; // the node holding a flag
        bool cleared;
    };
    // In the 13-node tree the last node, 12, hangs under node 1. A send from 1 clears its flag; a
    // send from 5 covers only 5 to 11 and must leave it. The 64-node pair checks the same border
    // at the end of a large block, and a send from 9 with the flag on 8 checks the slot just
    // before the subtree.
    const Case cases[] = {
        {1, 0, 0, 0, true},   {5, 0, 4, 4, true},    {8, 0, 7, 7, true},    {13, 0, 12, 12, true},
        {13, 0, 1, 12, true}, {13, 0, 5, 12, false}, {22, 0, 21, 21, true}, {22, 0, 0, 9, true},
        {22, 0, 9, 8, false}, {9, 7, 8, 8, true},    {64, 0, 63, 63, true}, {64, 0, 62, 63, false},
    };
    for (const Case& c : cases)
    {
        // A chain root -> 1 -> 2 ... but for the last node, a second child
        // of the root's first child; subtrees are runs of the slots.
        std::vector<TestNode> nodes;
        // For 5 nodes the parents come out as -1, 0, 1, 2, 1. The k > 1 condition keeps the last
        // node of a one- or two-node tree from naming itself or a missing node as its parent.
        for (UInt32 k = 0; k < c.nodes; ++k)
            nodes.push_back({k == 0 ? -1 : (k + 1 == c.nodes && k > 1 ? 1 : SInt32(k) - 1), kZero, kIdentity, kOne});
        TransformHierarchy* h = BuildTestHierarchy(nodes, c.extraSlots);
        h->pendingChangeFlags[c.pending] = kRotationChanged;
        // True reports that the subtree has no listeners and the send is finished without building
        // any messages.
        EXPECT_TRUE(ClearTransformChangedWithoutListeners(*h, c.sent));
        EXPECT_EQ(h->pendingChangeFlags[c.pending], c.cleared ? 0 : kRotationChanged)
            << c.nodes << " nodes, sent from " << c.sent << ", flag on " << c.pending;
        FreeTransformHierarchy(h);
    }
}

TEST(TransformChangedMessages, HighFlagsTravelOnlyWithTheSend)
{
    TransformHierarchy* h = MakeSmallTree();
    h->SetMessageListener(4, true);
    TransformChangedMessage records[5];
    ASSERT_EQ(1u, CollectTransformChangedMessages(*h, 3, kScaleChanged | kChangedByLayout, records));
    // A scaled parent also moves its child, so node 4 is told of a position change as well. It had
    // no change of its own, hence the through-parent flag, and the layout flag is passed down with
    // the rest.
    EXPECT_EQ(kScaleChanged | kChangedByLayout | kPositionChanged | kChangedThroughParent, records[0].flags);
    // Nothing is left pending on the sending node, so the layout flag cannot show up in a later,
    // unrelated message.
    EXPECT_EQ(0, h->pendingChangeFlags[3]);
    FreeTransformHierarchy(h);
}

// ---------------------------------------------------------------------------
// Hierarchy-change dispatch

namespace
{
// The callbacks of this dispatcher receive no user data, so each recorder is its own function,
// picked by the template argument, with its own static list. The lists outlive a test, so tests
// that read them call Clear first.
struct HierarchyCalls
{
    static inline std::vector<std::vector<SInt32>> calls[3];
    template <int N> static void Record(const TransformAccess* items, unsigned count)
    {
        std::vector<SInt32> indices;
        for (unsigned i = 0; i < count; ++i)
            indices.push_back(items[i].index);
        // Each call is stored as its own list, so a test can check the number of calls as well as
        // the nodes in each.
        calls[N].push_back(indices);
    }
    static void Clear()
    {
        for (auto& c : calls)
            c.clear();
    }
};
} // namespace

TEST(TransformHierarchyChangeDispatch, RegistersUpTo31Systems)
{
    TransformHierarchyChangeDispatch dispatch;
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(i, dispatch.RegisterSystem(1, &HierarchyCalls::Record<0>));
    LogCapture log;
    EXPECT_EQ(-1, dispatch.RegisterSystem(1, &HierarchyCalls::Record<0>));
    EXPECT_EQ(1, log.CountMessages("TransformHierarchyChangeDispatch only supports up to 31 systems", kLogTypeError));
    // All 31 usable bits are taken, 0 to 30; bit 31 is never given out.
    EXPECT_EQ(0x7FFFFFFFu, dispatch.GetUsedSystems());
}

TEST(TransformHierarchyChangeDispatch, DispatchReachesInterestedNodesOfMatchingSystems)
{
    HierarchyCalls::Clear();
    TransformHierarchyChangeDispatch dispatch;
    const SInt32 created =
        dispatch.RegisterSystem(TransformHierarchyChangeDispatch::kHierarchyCreated, &HierarchyCalls::Record<0>);
    const SInt32 children =
        dispatch.RegisterSystem(TransformHierarchyChangeDispatch::kChildrenChanged, &HierarchyCalls::Record<1>);
    const SInt32 destroyed =
        dispatch.RegisterSystem(TransformHierarchyChangeDispatch::kSubtreeDestroyed, &HierarchyCalls::Record<2>);
    TransformHierarchy* h = MakeSmallTree();
    // Node 1 is left out on purpose, so that the dispatch from node 1 shows that interest is
    // checked node by node.
    for (SInt32 k : {0, 2, 3, 4})
        dispatch.SetSystemInterested(*h, k, created, true);
    for (SInt32 k : {0, 1, 2})
        dispatch.SetSystemInterested(*h, k, children, true);
    dispatch.SetSystemInterested(*h, 4, destroyed, true);
    EXPECT_TRUE(dispatch.IsSystemInterested(*h, 4, destroyed));
    EXPECT_FALSE(dispatch.IsSystemInterested(*h, 3, destroyed));

    // Kind 5 (moved to another hierarchy) shares its bit with "created".
    dispatch.DispatchSelfAndAllChildren(*h, 1, TransformHierarchyChangeDispatch::kMovedToOtherHierarchy);
    ASSERT_EQ(1u, HierarchyCalls::calls[0].size());
    // The subtree of 1 holds nodes 1 and 2, and only 2 is interested. Nodes 3 and 4 are interested
    // too but lie outside it.
    EXPECT_EQ((std::vector<SInt32>{2}), HierarchyCalls::calls[0][0]);
    EXPECT_TRUE(HierarchyCalls::calls[1].empty());

    dispatch.DispatchSelfAndParents(*h, 2, TransformHierarchyChangeDispatch::kChildrenChanged);
    ASSERT_EQ(1u, HierarchyCalls::calls[1].size());
    // The walk goes from the node up to the root, so the order is child first.
    EXPECT_EQ((std::vector<SInt32>{2, 1, 0}), HierarchyCalls::calls[1][0]);

    // No interested node: no call.
    dispatch.DispatchSelfAndAllChildren(*h, 1, TransformHierarchyChangeDispatch::kSubtreeDestroyed);
    // The only node interested in destruction is 4, which is not below node 1, and a system is not
    // called with an empty list.
    EXPECT_TRUE(HierarchyCalls::calls[2].empty());
    // An index of -1 means no node, as the parent index of a root does, and the call does nothing
    // even with all kinds set.
    dispatch.DispatchSelfAndParents(*h, -1, 0xF);
    EXPECT_EQ(1u, HierarchyCalls::calls[1].size());

    dispatch.SetSystemInterested(*h, 4, destroyed, false);
    // Dropping one interest clears only that system's bit; the interest of node 4 in creation
    // stays.
    EXPECT_EQ(1u << created, h->hierarchySystemInterested[4]);
    FreeTransformHierarchy(h);
}

TEST(TransformHierarchyChangeDispatch, LargeSubtreesUseTheHeap)
{
    HierarchyCalls::Clear();
    TransformHierarchyChangeDispatch dispatch;
    const SInt32 system = dispatch.RegisterSystem(1, &HierarchyCalls::Record<0>);
    TransformHierarchy* h = MakeFlat(300);
    for (SInt32 k = 0; k < 300; ++k)
        dispatch.SetSystemInterested(*h, k, system, true);
    dispatch.DispatchSelfAndAllChildren(*h, 0, 1);
    // All 300 nodes arrive in a single call; unlike a gather, this dispatch does not cut them into
    // batches of 32.
    ASSERT_EQ(1u, HierarchyCalls::calls[0].size());
    ASSERT_EQ(300u, HierarchyCalls::calls[0][0].size());
    for (SInt32 k = 0; k < 300; ++k)
        EXPECT_EQ(k, HierarchyCalls::calls[0][0][k]);
    FreeTransformHierarchy(h);
}

TEST(TransformChangeDispatch, KindMasksDecideWhichChangesMarkASystem)
{
    TransformChangeDispatch dispatch;
    const SInt32 scaleOnly = dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldScale);
    const SInt32 positionOnly = dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldPosition);
    TransformHierarchy* h = MakeSmallTree();
    for (SInt32 k = 0; k < 5; ++k)
    {
        // Interest has to be set before the changes, because this call also copies the kind masks
        // that the change masks below are built from.
        dispatch.SetSystemInterested(*h, k, scaleOnly, true);
        dispatch.SetSystemInterested(*h, k, positionOnly, true);
    }
    const UInt32 scaleBit = 1u << scaleOnly;
    const UInt32 positionBit = 1u << positionOnly;

    // Position and rotation changes pass the scale-only system by.
    MarkSubtreeChanged(*h, 1, GetPositionChangeMask(*h));
    // A rotation marks the position system too, since turning a node moves what hangs below it.
    MarkSubtreeChanged(*h, 1, GetRotationChangeMask(*h));
    EXPECT_EQ(positionBit, h->systemChanged[1]);
    EXPECT_EQ(positionBit, h->systemChanged[2]);
    EXPECT_EQ(0u, h->systemChanged[3]);
    // A scale change (or a new parent) reaches it, in the whole subtree only.
    MarkSubtreeChanged(*h, 3, GetScaleChangeMask(*h));
    // A scale change also counts as a position change, so both systems are marked on nodes 3 and
    // 4. Marking goes only downward, so the root stays clear.
    EXPECT_EQ(scaleBit | positionBit, h->systemChanged[3]);
    EXPECT_EQ(scaleBit | positionBit, h->systemChanged[4]);
    EXPECT_EQ(0u, h->systemChanged[0]);

    // Two changes of one node before a gather give one item.
    dispatch.QueueHierarchy(*h);
    Gathered gathered;
    dispatch.GetAndClearChangedAsBatchedJobs(positionOnly, &Gathered::OnBatch, &gathered, nullptr);
    std::vector<SInt32> indices;
    for (const auto& item : gathered.items)
        indices.push_back(item.second);
    // Nodes 1 and 2 were marked by both the position and the rotation change, but one bit holds
    // both, so each comes out once.
    EXPECT_EQ((std::vector<SInt32>{1, 2, 3, 4}), indices);
    // The scale-only changes keep the hierarchy queued.
    EXPECT_EQ(0, h->queueIndex);
    // The scale system never gathers here, so the hierarchy is still queued and must be taken out
    // before it is freed.
    dispatch.RemoveHierarchyFromQueue(*h);
    FreeTransformHierarchy(h);
}
