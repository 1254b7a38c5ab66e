/*
 * Exercises moving subtrees to new parents at two levels. The first tests work on bare node
 * storage and check chain order, parent indices, subtree counts and free slots after a run is
 * moved or detached. The rest go through Transform on game objects, where a move also has to keep
 * or drop the world pose, send messages, mark change systems, follow activation and update scene
 * root lists. Making objects can itself record events, so tests that compare event lists clear
 * them after the setup and just before the call they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/transform/TransformHierarchyEditing.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/BaseClasses/transform/tests/SettersWorldFixture.h"
#include "Runtime/BaseClasses/transform/tests/TransformReference.h"
#include "Runtime/BaseClasses/transform/tests/TransformTestHierarchy.h"
#include "tests/support/LogCapture.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace transform_parenting_tests
{
// Node-storage level: runs of nodes moved inside one block and between blocks.
namespace
{
const Quaternionf kIdentity(0, 0, 0, 1);
const Vector3f kOne(1, 1, 1);

// Builds an entry with no rotation and unit scale, so the x translation is free to serve as the
// node's tag and survives moves that leave local values alone.
TestNode Node(SInt32 parent, float tx)
{
    return TestNode{parent, Vector3f(tx, 0, 0), kIdentity, kOne};
}

// The x translation of each node along the chain: the tests tag nodes by it.
std::vector<float> ChainTags(const TransformHierarchy& h)
{
    std::vector<float> tags;
    for (SInt32 k : ChainOrder(h))
        tags.push_back(h.localTransforms[k].t.x);
    return tags;
}

// Gives the first match in chain order, or -1 when no used node has the tag. Exact float
// comparison is enough because the tags are small whole numbers that are stored and read back
// without arithmetic.
SInt32 SlotOfTag(const TransformHierarchy& h, float tag)
{
    for (SInt32 k : ChainOrder(h))
    {
        if (h.localTransforms[k].t.x == tag)
            return k;
    }
    return -1;
}

// root(0) -> a(1) -> {b(2), c(3)}; root -> d(4), tagged 0, 1, 2, 3, 4.
TransformHierarchy* BuildSource(UInt32 extra = 0)
{
    // The extra slots follow the five nodes, so they start at slot 5. With the default of 0 the
    // block is exactly full.
    return BuildTestHierarchy({Node(-1, 0), Node(0, 1), Node(1, 2), Node(1, 3), Node(0, 4)}, extra);
}

TEST(TransformParentingStorageTest, MoveWithinHierarchyKeepsDepthFirstOrder)
{
    // The arguments of the moves below are the subtree's root, its new parent and the node the run
    // is linked after. That last node must be the new parent's last descendant outside the run, or
    // the parent itself, to keep the chain depth-first.
    TransformHierarchy* h = BuildSource();
    // Move a (with b, c) below d: d has no children, so the run goes after d.
    MoveSubtreeWithinHierarchy(*h, 1, 4, 4);
    EXPECT_EQ(ChainTags(*h), (std::vector<float>{0, 4, 1, 2, 3}));
    EXPECT_EQ(h->parentIndices[1], 4);
    // d counts itself and the three moved nodes, 1 + 3 = 4. The root stays at 5, since the run
    // left and re-entered below it.
    EXPECT_EQ(h->deepChildCount[4], 4u);
    EXPECT_EQ(h->deepChildCount[0], 5u);
    EXPECT_TRUE(SubtreeSizesConsistent(*h));

    // And back under the root, as its last child: once a has left d's
    // children the root's last descendant is d itself.
    MoveSubtreeWithinHierarchy(*h, 1, 0, 4);
    // The tag order is the same after all three moves, so from here on only the parent indices and
    // the counts show that the tree has changed.
    EXPECT_EQ(ChainTags(*h), (std::vector<float>{0, 4, 1, 2, 3}));
    EXPECT_EQ(h->parentIndices[1], 0);
    EXPECT_EQ(h->deepChildCount[4], 1u);
    EXPECT_TRUE(SubtreeSizesConsistent(*h));

    // c becomes b's child: the run [c] goes after b.
    MoveSubtreeWithinHierarchy(*h, 3, 2, 2);
    EXPECT_EQ(ChainTags(*h), (std::vector<float>{0, 4, 1, 2, 3}));
    // a still covers itself, b and c. Only b's count grows, from 1 to 2, because c moved one level
    // down inside a.
    EXPECT_EQ(h->deepChildCount[1], 3u);
    EXPECT_EQ(h->deepChildCount[2], 2u);
    EXPECT_TRUE(SubtreeSizesConsistent(*h));
    FreeTransformHierarchy(h);
}

TEST(TransformParentingStorageTest, MoveToOtherHierarchyCopiesRunAndFreesSlots)
{
    TransformHierarchy* source = BuildSource(2); // capacity 7: free 5, 6
    // Change words travel with the nodes.
    source->systemInterested[2] = 0x6;
    source->systemChanged[2] = 0x4;
    source->hierarchySystemInterested[3] = 0x1;
    source->SetMessageListener(3, true);
    source->pendingChangeFlags[2] = 0x3;

    // Capacity is 2 + 6 = 8. Three nodes arrive, which leaves 8 - 5 = 3 free slots.
    TransformHierarchy* destination = BuildTestHierarchy({Node(-1, 10), Node(0, 11)}, 6);
    std::vector<SInt32> map(source->capacity, -1);
    // The run goes below node 1 and is linked after it. The map is filled by source slot, which is
    // how b and c are found afterwards, as their new slots need not follow their old ones.
    const SInt32 slot = MoveSubtreeToHierarchy(*source, 1, *destination, 1, 1, true, map.data());
    ASSERT_GE(slot, 0);

    EXPECT_EQ(ChainTags(*destination), (std::vector<float>{10, 11, 1, 2, 3}));
    EXPECT_EQ(destination->deepChildCount[0], 5u);
    EXPECT_EQ(destination->deepChildCount[1], 4u);
    EXPECT_EQ(destination->parentIndices[slot], 1);
    EXPECT_TRUE(SubtreeSizesConsistent(*destination));
    EXPECT_EQ(FreeChainLength(*destination), 3);
    const SInt32 b = map[2];
    const SInt32 c = map[3];
    EXPECT_EQ(destination->parentIndices[b], slot);
    EXPECT_EQ(destination->systemInterested[b], 0x6u);
    EXPECT_EQ(destination->systemChanged[b], 0x4u);
    // Pending flags stay behind although the change and interest words travel.
    EXPECT_EQ(destination->pendingChangeFlags[b], 0u);
    // The block-wide word has to take in the moved node's bit too, or the per-node change would
    // not be visible at the level of the block.
    EXPECT_NE(destination->combinedSystemChanged & 0x4u, 0u);
    EXPECT_EQ(destination->hierarchySystemInterested[c], 0x1u);
    EXPECT_TRUE(destination->IsMessageListener(c));

    // The source keeps root and d; the three slots of the run head its free chain.
    EXPECT_EQ(ChainTags(*source), (std::vector<float>{0, 4}));
    EXPECT_EQ(source->deepChildCount[0], 2u);
    EXPECT_TRUE(SubtreeSizesConsistent(*source));
    // The freed slots 1, 2 and 3 go in front of the old free slots 5 and 6, which makes a free
    // chain of 5.
    EXPECT_EQ(source->firstFreeIndex, 1);
    EXPECT_EQ(FreeChainLength(*source), 5);
    // The listener bit belongs to the slot, so it has to be cleared when the slot is freed;
    // otherwise the next node placed in slot 3 would start out as a listener.
    EXPECT_FALSE(source->IsMessageListener(3));
    FreeTransformHierarchy(source);
    FreeTransformHierarchy(destination);
}

// The destination has capacity 3 with one slot free, and the run needs three. A refused move has
// to leave both chains as they were, because the caller still owns two valid trees.
TEST(TransformParentingStorageTest, MoveToFullHierarchyChangesNothing)
{
    TransformHierarchy* source = BuildSource();
    TransformHierarchy* destination = BuildTestHierarchy({Node(-1, 10), Node(0, 11)}, 1);
    EXPECT_EQ(MoveSubtreeToHierarchy(*source, 1, *destination, 1, 1, true), -1);
    EXPECT_EQ(ChainTags(*source), (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(ChainTags(*destination), (std::vector<float>{10, 11}));
    EXPECT_EQ(destination->firstFreeIndex, 2);
    FreeTransformHierarchy(source);
    FreeTransformHierarchy(destination);
}

TEST(TransformParentingStorageTest, DetachedSubtreeGetsExactCapacityAndSlotsAreReused)
{
    // root -> x(1) -> {five-node subtree: s0 -> {s1 -> s2, s3 -> s4}}; root -> y
    TransformHierarchy* h = BuildTestHierarchy(
        {Node(-1, 0), Node(0, 1), Node(1, 20), Node(2, 21), Node(3, 22), Node(2, 23), Node(5, 24), Node(0, 2)});
    // These masks belong to the block, not to a node, so the new block has to receive them
    // separately from the per-node words.
    h->positionSystems = 0x10;
    h->rotationSystems = 0x20;
    h->scaleSystems = 0x40;
    // Slots 2 to 6 hold the subtree tagged 20 to 24. The block had no free slot, so the five freed
    // ones make up its whole free chain afterwards.
    TransformHierarchy* detached = DetachSubtreeToNewHierarchy(*h, 2);
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->capacity, 5u);
    EXPECT_EQ(detached->firstFreeIndex, -1);
    EXPECT_EQ(ChainTags(*detached), (std::vector<float>{20, 21, 22, 23, 24}));
    EXPECT_EQ(detached->parentIndices[0], -1);
    EXPECT_EQ(detached->deepChildCount[0], 5u);
    EXPECT_TRUE(SubtreeSizesConsistent(*detached));
    EXPECT_EQ(detached->positionSystems, 0x10u);
    EXPECT_EQ(detached->rotationSystems, 0x20u);
    EXPECT_EQ(detached->scaleSystems, 0x40u);

    EXPECT_EQ(ChainTags(*h), (std::vector<float>{0, 1, 2}));
    EXPECT_EQ(h->deepChildCount[1], 1u);
    EXPECT_EQ(FreeChainLength(*h), 5);
    EXPECT_EQ(h->firstFreeIndex, 2);

    // Attaching the detached tree back (below y) takes the freed slots first.
    const SInt32 y = SlotOfTag(*h, 2);
    // Slot 2 heads the free chain, so the subtree's root lands there again. The five nodes fill
    // the block exactly, which leaves no free slot and no reason for an index of 8 or more.
    const SInt32 slot = MoveSubtreeToHierarchy(*detached, 0, *h, y, y, false);
    ASSERT_EQ(slot, 2);
    for (SInt32 k : ChainOrder(*h))
        EXPECT_LT(k, 8);
    EXPECT_EQ(ChainTags(*h), (std::vector<float>{0, 1, 2, 20, 21, 22, 23, 24}));
    EXPECT_EQ(h->firstFreeIndex, -1);
    EXPECT_TRUE(SubtreeSizesConsistent(*h));
    // Moving the whole tree out does not free its old block; that stays with the caller.
    FreeTransformHierarchy(detached);
    FreeTransformHierarchy(h);
}

TEST(TransformParentingStorageTest, MovedSubtreeKeepsWorldPoseWhenSetToRecordedPose)
{
    // Parent rotated and mirrored; the child's whole world matrix (with its
    // uniform scale) must survive a move to the other branch.
    TransformHierarchy* h =
        BuildTestHierarchy({{-1, Vector3f(1, 2, 3), RefAxisAngle(Vector3f(0, 1, 0), 30), Vector3f(1, 1, 1)},
                            {0, Vector3f(4, 0, 0), RefAxisAngle(Vector3f(1, 1, 0), 70), Vector3f(2, 2, 2)},
                            {1, Vector3f(0, 1, -2), RefAxisAngle(Vector3f(0, 0, 1), 45), Vector3f(0.5f, 0.5f, 0.5f)},
                            {0, Vector3f(-3, 1, 0), RefAxisAngle(Vector3f(1, 0, 2), -50), Vector3f(-2, 2, 2)}});
    // The pose has to be read before the move. Moving changes only the parent and leaves the local
    // values, so afterwards the node already has a different world pose.
    const RefMatrix before = RefWorldMatrix(*h, 2);
    Vector3f position;
    Quaternionf rotation;
    GetWorldPositionAndRotation({h, 2}, position, rotation);
    const Matrix3x3f scale = GetWorldScaleMatrix({h, 2});

    MoveSubtreeWithinHierarchy(*h, 2, 3, 3);
    // The node's world scale is 2 * 0.5 = 1 on all axes, so a local scale exists that restores the
    // full matrix below the new parent. Its size is 1 / 2 = 0.5, with a sign that undoes the
    // parent's mirroring.
    SetNodeWorldPose({h, 2}, position, rotation, scale);

    EXPECT_LT(RefMaxDifference(before, RefWorldMatrix(*h, 2)), 1e-4);
    // The mirrored parent turns the local scale negative on one axis.
    EXPECT_EQ(h->transformType[2] & 4u, 4u);
    FreeTransformHierarchy(h);
}

// ---- Reparenting transforms of game objects ----

class TransformParentingTest : public SettersWorldTest
{
protected:
    static std::vector<std::string> Names(const std::vector<Transform*>& list)
    {
        std::vector<std::string> names;
        for (Transform* t : list)
            names.push_back(t->GetName());
        return names;
    }
    // Reads the child lists of the transforms, while ChainNames reads the node storage. Tests that
    // use both can tell whether the two still agree.
    static std::vector<std::string> ChildNames(Transform* t)
    {
        std::vector<std::string> names;
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            names.push_back(t->GetChild(i).GetName());
        return names;
    }
    // Names along the depth-first chain of t's hierarchy.
    static std::vector<std::string> ChainNames(Transform* t)
    {
        std::vector<std::string> names;
        // The walk covers the whole hierarchy from its root, whichever of its transforms is passed
        // in.
        const TransformHierarchy& h = *t->GetHierarchy();
        for (SInt32 k : ChainOrder(h))
            names.push_back(h.transforms[k]->GetName());
        return names;
    }
};

TEST_F(TransformParentingTest, SameParentSucceedsSilentlyAndCyclesAreRefused)
{
    Transform* a = Make("a", nullptr, true);
    Transform* b = Make("b", a, true);
    Transform* c = Make("c", b, true);
    // Building the tree may already have sent messages, so the list is emptied before the calls
    // under test.
    SettersProbeEvents().clear();
    LogCapture log;
    EXPECT_TRUE(b->SetParent(a));
    // c lies below a, so this would close a loop. It is refused with false and, like the request
    // for the same parent, with no message and no log entry.
    EXPECT_FALSE(a->SetParent(c));
    EXPECT_FALSE(a->SetParent(a));
    EXPECT_TRUE(SettersProbeEvents().empty());
    EXPECT_TRUE(log.messages.empty());
    EXPECT_EQ(c->GetParent(), b);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_TRUE(TreeIsConsistent(a));
}

TEST_F(TransformParentingTest, MessagesFollowTheStructuralWork)
{
    Transform* oldParent = Make("old", nullptr, true);
    Transform* newParent = Make("new", nullptr, true);
    Transform* node = Make("node", oldParent, true);
    Make("leaf", node, true);
    SettersProbeEvents().clear();
    ASSERT_TRUE(node->SetParent(newParent, true));
    // The order is the contract: the subtree hears the warning before the change, then the changed
    // flags, then the new parent, each time depth-first; the old and new parents come last. Flags
    // are written in decimal, so 0x8B appears as 139 and 0x8B | 0x10 = 0x9B as 155.
    const std::vector<std::string> expected = {
        "node:OnBeforeTransformParentChanged",
        "leaf:OnBeforeTransformParentChanged",
        "node:OnTransformChanged:" + std::to_string(0x8B),
        // The leaf had no change of its own: it hears position and 0x10 too.
        "leaf:OnTransformChanged:" + std::to_string(0x8B | 0x10),
        "node:OnTransformParentChanged",
        "leaf:OnTransformParentChanged",
        "old:OnTransformChildrenChanged",
        "new:OnTransformChildrenChanged",
    };
    EXPECT_EQ(SettersProbeEvents(), expected);
}

TEST_F(TransformParentingTest, KeepWorldPoseUnderRotatedAndMirroredParents)
{
    Transform* a = Make("a");
    a->SetLocalTRS(Vector3f(1, 2, 3), RefAxisAngle(Vector3f(0, 1, 0), 50), Vector3f(2, 2, 2));
    Transform* b = Make("b", a);
    b->SetLocalTRS(Vector3f(-1, 0, 2), RefAxisAngle(Vector3f(1, 0, 1), -30), Vector3f(1, 1, 1));
    Transform* mirrored = Make("mirrored");
    mirrored->SetLocalTRS(Vector3f(5, -2, 0), RefAxisAngle(Vector3f(1, 2, 0), 110), Vector3f(-3, 3, 3));
    Transform* m2 = Make("m2", mirrored);
    m2->SetLocalTRS(Vector3f(0, 1, 1), RefAxisAngle(Vector3f(0, 0, 1), 25), Vector3f(1, -1, -1));
    Transform* node = Make("node", b);
    node->SetLocalTRS(Vector3f(0.5f, 1, -1), RefAxisAngle(Vector3f(1, 1, 1), 70), Vector3f(1.5f, 1.5f, 1.5f));
    Transform* leaf = Make("leaf", node);
    leaf->SetLocalTRS(Vector3f(1, 1, 0), RefAxisAngle(Vector3f(0, 1, 0), 10), Vector3f(1, 1, 1));

    // The node's world scale is 2 * 1 * 1.5 = 3 on all axes, so the full matrix can be kept under
    // a rotated parent. The leaf is recorded too: its local values are not touched, so it stays in
    // place only if the node does.
    const RefMatrix nodeBefore = RefWorldMatrix(*node->GetHierarchy(), node->GetNodeIndex());
    const RefMatrix leafBefore = RefWorldMatrix(*leaf->GetHierarchy(), leaf->GetNodeIndex());
    // The moves that keep the world pose rewrite the local position, so the original is saved here
    // to be set again near the end.
    const Vector3f localPosition = node->GetLocalPosition();

    // Into another hierarchy, under two levels of rotation and mirroring.
    ASSERT_TRUE(node->SetParent(m2, true));
    EXPECT_TRUE(TreeIsConsistent(node));
    EXPECT_EQ(node->GetHierarchy(), mirrored->GetHierarchy());
    EXPECT_LT(RefMaxDifference(nodeBefore, RefWorldMatrix(*node->GetHierarchy(), node->GetNodeIndex())), 1e-4);
    EXPECT_LT(RefMaxDifference(leafBefore, RefWorldMatrix(*leaf->GetHierarchy(), leaf->GetNodeIndex())), 1e-4);

    // Inside one hierarchy.
    ASSERT_TRUE(node->SetParent(mirrored, true));
    EXPECT_TRUE(TreeIsConsistent(node));
    EXPECT_LT(RefMaxDifference(nodeBefore, RefWorldMatrix(*node->GetHierarchy(), node->GetNodeIndex())), 1e-4);

    // Out to a root of its own.
    ASSERT_TRUE(node->SetParent(nullptr, true));
    EXPECT_TRUE(TreeIsConsistent(node));
    // A new root gets a block of its own and therefore sits in slot 0.
    EXPECT_EQ(node->GetNodeIndex(), 0);
    EXPECT_LT(RefMaxDifference(nodeBefore, RefWorldMatrix(*node->GetHierarchy(), node->GetNodeIndex())), 1e-4);
    EXPECT_LT(RefMaxDifference(leafBefore, RefWorldMatrix(*leaf->GetHierarchy(), leaf->GetNodeIndex())), 1e-4);

    // A non-uniform world scale under a rotated parent cannot be kept
    // exactly, but position and rotation are.
    node->SetLocalScale(Vector3f(1, 4, 0.5f));
    // The node is a root at this point, so its world scale is its local (1, 4, 0.5). The full
    // matrix is not compared after the next move.
    const Vector3f position = node->GetPosition();
    const Quaternionf rotation = node->GetRotation();
    ASSERT_TRUE(node->SetParent(m2, true));
    EXPECT_TRUE(CompareApproximately(node->GetPosition(), position, 1e-4f));
    EXPECT_TRUE(SameRotation(node->GetRotation(), rotation));

    // Without keeping the pose, the local values stay.
    node->SetLocalPosition(localPosition);
    const Quaternionf localRotation = node->GetLocalRotation();
    const Vector3f localScale = node->GetLocalScale();
    ASSERT_TRUE(node->SetParent(a, false));
    // Exact comparison is right here: without keeping the pose the local values are not
    // recomputed, so there is no rounding to allow for.
    EXPECT_EQ(node->GetLocalPosition(), localPosition);
    EXPECT_EQ(node->GetLocalRotation(), localRotation);
    EXPECT_EQ(node->GetLocalScale(), localScale);
    EXPECT_TRUE(TreeIsConsistent(node));
}

TEST_F(TransformParentingTest, AttachingGrowsTheTargetHierarchyToTwiceTheNeed)
{
    Transform* p = Make("p");
    Transform* p1 = Make("p1", p);
    Make("p2", p1);
    Make("p3", p);
    // Trims p's block to its four nodes, so that attaching even one more has to grow it.
    p->SetHierarchyCapacity(4);
    ASSERT_EQ(p->GetHierarchyCapacity(), 4u);
    Transform* r = Make("r");
    Make("r1", r);
    Make("r2", r);
    ASSERT_EQ(r->GetHierarchyCount(), 3u);

    // The need is 4 + 3 = 7 nodes, and growing gives twice that, 14. The run goes after p2, the
    // last descendant of p1, and so before p3.
    ASSERT_TRUE(r->SetParent(p1, false));
    EXPECT_EQ(p->GetHierarchyCapacity(), 14u);
    EXPECT_EQ(p->GetHierarchyCount(), 7u);
    EXPECT_EQ(ChainNames(p), (std::vector<std::string>{"p", "p1", "p2", "r", "r1", "r2", "p3"}));
    EXPECT_TRUE(TreeIsConsistent(r));
}

TEST_F(TransformParentingTest, DetachedSubtreeGetsItsOwnBlockAndLeavesFreeSlots)
{
    Transform* root = Make("root");
    Transform* x = Make("x", root);
    Transform* s = Make("s", x);
    Transform* s1 = Make("s1", s);
    Make("s2", s1);
    Transform* s3 = Make("s3", s);
    Make("s4", s3);
    Transform* y = Make("y", root);
    TransformHierarchy* h = root->GetHierarchy();
    // The fixture's block may have spare slots of its own, so the later check is relative to this
    // count.
    const int freeBefore = FreeChainLength(*h);

    ASSERT_TRUE(s->SetParent(nullptr, false));
    EXPECT_EQ(s->GetHierarchyCapacity(), 5u);
    EXPECT_EQ(s->GetNodeIndex(), 0);
    EXPECT_EQ(ChainNames(s), (std::vector<std::string>{"s", "s1", "s2", "s3", "s4"}));
    EXPECT_TRUE(TreeIsConsistent(s));
    EXPECT_EQ(root->GetHierarchy(), h);
    EXPECT_EQ(FreeChainLength(*h), freeBefore + 5);
    EXPECT_TRUE(TreeIsConsistent(root));
    std::vector<SInt32> freed;
    // The first five free slots have to be noted before the subtree is attached again, because
    // attaching takes them off the chain.
    for (SInt32 k = h->firstFreeIndex, n = 0; n < 5; k = h->nextIndices[k], ++n)
        freed.push_back(k);

    // Attached back elsewhere, it takes those slots first, in chain order.
    ASSERT_TRUE(s->SetParent(y, false));
    EXPECT_EQ(s->GetHierarchy(), h);
    std::vector<Transform*> moved;
    CollectPreOrder(*s, moved);
    // Nodes are placed depth-first, so the i-th node in that order has to sit in the i-th slot of
    // the noted free chain.
    for (size_t i = 0; i < moved.size(); ++i)
        EXPECT_EQ(moved[i]->GetNodeIndex(), freed[i]);
    EXPECT_TRUE(TreeIsConsistent(root));
    EXPECT_EQ(ChainNames(root), (std::vector<std::string>{"root", "x", "y", "s", "s1", "s2", "s3", "s4"}));
}

TEST_F(TransformParentingTest, ReparentingMarksSystemsAndReportsHierarchyChanges)
{
    TransformChangeDispatch& dispatch = *TransformChangeDispatch::Get();
    const SInt32 scaleSystem = dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldScale);
    const SInt32 hierarchySystem = RegisterHierarchySystem(0xF);
    Transform* root = Make("root");
    Transform* a = Make("a", root);
    Transform* b = Make("b", root);
    Transform* node = Make("node", a);
    Transform* leaf = Make("leaf", node);
    Transform* other = Make("other");
    SetInterestInTree(root, scaleSystem, hierarchySystem);
    SetInterestInTree(other, scaleSystem, hierarchySystem);
    // Setup and registering interest may leave marks; they are cleared so that only the move can
    // account for what is found below.
    ClearChanges(root);
    ClearChanges(other);
    s_HierarchyEvents.clear();

    // Inside one hierarchy: kind 4 for the subtree, then kind 2 along the
    // old and the new parent chains.
    ASSERT_TRUE(node->SetParent(b, false));
    // The root appears twice because it is on both the old chain (a, root) and the new one (b,
    // root), and each chain is reported in full.
    EXPECT_EQ(s_HierarchyEvents, (std::vector<std::string>{"node", "leaf", "a", "root", "b", "root"}));
    EXPECT_TRUE(Changed(node, scaleSystem));
    EXPECT_TRUE(Changed(leaf, scaleSystem));
    // Only the moved subtree is marked. The old parent's own world scale has not changed.
    EXPECT_FALSE(Changed(a, scaleSystem));
    EXPECT_GE(root->GetHierarchy()->queueIndex, 0);

    // Into another hierarchy (kind 5); the copies keep their interest.
    const SInt32 kindsOnly = RegisterHierarchySystem(TransformHierarchyChangeDispatch::kMovedToOtherHierarchy &
                                                     ~TransformHierarchyChangeDispatch::kMovedInHierarchy);
    // The mask registered above is 5 & ~4 = 1, so this system listens to a single bit. The -1
    // means that no transform change system is added in this call.
    SetInterestInTree(root, -1, kindsOnly);
    SetInterestInTree(other, -1, kindsOnly);
    s_HierarchyEvents.clear();
    // The nine events are the new block reported to both systems (other, other), the subtree to
    // the first system and then to the second (node, leaf, node, leaf), and the parent chains to
    // the first only (b, root, then other).
    ASSERT_TRUE(node->SetParent(other, false));
    // Growing other's block first reports it as created (kind 1) to both
    // systems; the kind-1 system then hears the moved subtree (5 shares bit
    // 1) but not the parent chains (kind 2).
    EXPECT_EQ(s_HierarchyEvents,
              (std::vector<std::string>{"other", "other", "node", "leaf", "node", "leaf", "b", "root", "other"}));
    EXPECT_TRUE(Changed(node, scaleSystem));
    EXPECT_TRUE(
        TransformChangeDispatch::Get()->IsSystemInterested(*leaf->GetHierarchy(), leaf->GetNodeIndex(), scaleSystem));
    EXPECT_TRUE(TreeIsConsistent(root));
    EXPECT_TRUE(TreeIsConsistent(other));
}

TEST_F(TransformParentingTest, MovedInterestStillGetsMarkedInItsNewHierarchy)
{
    // The other hierarchy was made before the system existed and has never
    // had a node of interest: its kind masks do not know the system.
    Transform* other = Make("other");
    // The interest is set only in root's tree, so the moved node has to bring it into the other
    // hierarchy.
    Transform* root = Make("root");
    Transform* node = Make("node", root);
    const SInt32 scaleSystem =
        TransformChangeDispatch::Get()->RegisterSystem(TransformChangeDispatch::kInterestedInWorldScale);
    SetInterestInTree(root, scaleSystem, -1);
    ClearChanges(root);
    ASSERT_TRUE(node->SetParent(other, false));
    EXPECT_TRUE(Changed(node, scaleSystem));
    // Clearing the mark left by the move makes the next check depend on the scale write alone.
    // That write can mark the node only if the move also made the system known to the new
    // hierarchy's masks.
    ClearChanges(other);
    node->SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_TRUE(Changed(node, scaleSystem));
    EXPECT_GE(other->GetHierarchy()->queueIndex, 0);
}

TEST_F(TransformParentingTest, RefusedWhileDestroyingOrActivating)
{
    Transform* parent = Make("parent", nullptr, true);
    Transform* child = Make("child", parent, true);
    Transform* other = Make("other", nullptr, true);

    // A game object that has begun to destroy its components accepts no new children; the child
    // keeps its old parent.
    other->GetGameObject().BeginDestroyComponents();
    EXPECT_FALSE(child->SetParent(other));
    EXPECT_EQ(child->GetParent(), parent);

    // From inside the deactivation of the parent's game object.
    struct Attempt
    {
        // A static member function of a local struct can be handed over as a plain callback. It
        // has no access to the test's variables, so the target comes in through userData and the
        // result goes out through lastFlags.
        static void Run(SettersProbe& probe)
        {
            Transform* c = &probe.GetGameObject().GetTransform()->GetChild(0);
            Transform* target = static_cast<Transform*>(probe.userData);
            probe.lastFlags = c->SetParent(target) ? 1 : 0;
        }
    };
    Transform* target = Make("target");
    SettersProbe* probe = ProbeOf(parent);
    probe->userData = target;
    probe->onDeactivate = &Attempt::Run;
    // The start value -1 differs from both results (0 refused, 1 moved), so the check also shows
    // that the callback ran.
    probe->lastFlags = -1;
    // Capturing starts after the first refusal, so the single error counted below comes from the
    // attempt made during deactivation.
    LogCapture log;
    parent->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(probe->lastFlags, 0);
    EXPECT_EQ(log.CountMessages("Cannot change GameObject hierarchy while activating or deactivating the parent.",
                                kLogTypeError),
              1);
    EXPECT_EQ(child->GetParent(), parent);
    EXPECT_TRUE(TreeIsConsistent(parent));
}

TEST_F(TransformParentingTest, SiblingIndexMovesTheRunAndClampsToTheEnds)
{
    struct Case
    {
        const char* name; // the transform moved
        int index;
        std::vector<std::string> order;
        bool notified;
    };
    // The rows run in sequence on one parent, each starting from the order the previous one left.
    // From a, b, c, d the first row sends b to the end because its index is negative; indices
    // beyond the last child, such as 5, do the same.
    const Case cases[] = {
        {"b", -1, {"a", "c", "d", "b"}, true}, {"a", 2147483647, {"c", "d", "b", "a"}, true},
        {"a", 0, {"a", "c", "d", "b"}, true},  {"d", 1, {"a", "d", "c", "b"}, true},
        {"d", 1, {"a", "d", "c", "b"}, false}, // already there
        {"c", 3, {"a", "d", "b", "c"}, true},  {"b", 5, {"a", "d", "c", "b"}, true},
    };
    Transform* p = Make("p", nullptr, true);
    for (const char* name : {"a", "b", "c", "d"})
    {
        Transform* t = Make(name, p);
        // With a child below every sibling each run has two nodes, so a move that relinked only
        // the sibling itself would break the depth-first chain.
        Make((std::string(name) + "1").c_str(), t); // every sibling has a child
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " to " + std::to_string(c.index));
        Transform* t = p->Find(c.name);
        ASSERT_NE(t, nullptr);
        SettersProbeEvents().clear();
        t->SetSiblingIndex(c.index);
        EXPECT_EQ(ChildNames(p), c.order);
        EXPECT_TRUE(TreeIsConsistent(p));
        // A move to the index the child already has sends nothing, which is what the fifth row
        // tests.
        EXPECT_EQ(!SettersProbeEvents().empty(), c.notified);
        EXPECT_EQ(t->GetSiblingIndex(), int(std::find(c.order.begin(), c.order.end(), c.name) - c.order.begin()));
    }
    // A root without a parent reports index 0.
    EXPECT_EQ(p->GetSiblingIndex(), 0);
    SettersProbeEvents().clear();
    p->Find("a")->SetSiblingIndex(3);
    // Only the parent hears of a new sibling order; the moved child's own parent has not changed.
    EXPECT_EQ(SettersProbeEvents(), (std::vector<std::string>{"p:OnTransformChildrenChanged"}));
}

TEST_F(TransformParentingTest, RemoveFromParentOnDestroyFreesTheRun)
{
    const SInt32 hierarchySystem = RegisterHierarchySystem(TransformHierarchyChangeDispatch::kSubtreeDestroyed |
                                                           TransformHierarchyChangeDispatch::kChildrenChanged);
    Transform* root = Make("root", nullptr, true);
    Transform* a = Make("a", root);
    Make("a1", a);
    Make("a2", a);
    Transform* b = Make("b", root);
    SetInterestInTree(root, -1, hierarchySystem);
    TransformHierarchy* h = root->GetHierarchy();
    const int freeBefore = FreeChainLength(*h);
    s_HierarchyEvents.clear();
    SettersProbeEvents().clear();

    a->RemoveFromParentOnDestroy();
    // The destroyed subtree is reported depth-first, and then the parent is told that its children
    // changed.
    EXPECT_EQ(s_HierarchyEvents, (std::vector<std::string>{"a", "a1", "a2", "root"}));
    EXPECT_EQ(SettersProbeEvents(), (std::vector<std::string>{"root:OnTransformChildrenChanged"}));
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b"}));
    EXPECT_EQ(h->GetCount(), 2u);
    // All three slots of the subtree, a, a1 and a2, return to the free chain, not just that of a.
    EXPECT_EQ(FreeChainLength(*h), freeBefore + 3);
    EXPECT_EQ(ChainNames(root), (std::vector<std::string>{"root", "b"}));
    // The next attachment reuses the freed slots.
    Transform* c = Make("c", b);
    EXPECT_EQ(c->GetHierarchy(), h);
    EXPECT_TRUE(TreeIsConsistent(root));
}

TEST_F(TransformParentingTest, FindWalksPathsAndTriesEveryMatchingChild)
{
    Transform* root = Make("root");
    Transform* a1 = Make("a", root);
    Transform* a2 = Make("a", root);
    Make("x", a1);
    Transform* b = Make("b", a2);
    Transform* sibling = Make("x", root);
    Make("ab", root);

    // The first child named a has no b, so the search has to go back and try the second one.
    // Stopping at the first match would give null.
    EXPECT_EQ(root->Find("a/b"), b);
    EXPECT_EQ(root->Find("a"), a1);
    // An empty path names the transform itself, which is also why the trailing slash further down
    // does no harm.
    EXPECT_EQ(root->Find(""), root);
    EXPECT_EQ(a1->Find("../x"), sibling);
    EXPECT_EQ(b->Find("../.."), root);
    // Stepping above a root ends the search with null, also when more of the path follows.
    EXPECT_EQ(root->Find(".."), nullptr);
    EXPECT_EQ(root->Find("../a"), nullptr);
    EXPECT_EQ(root->Find("a/c"), nullptr);
    EXPECT_EQ(root->Find("A"), nullptr);
    EXPECT_EQ(root->Find("a/b/"), b);

    // activeOnly skips inactive children at the first level only.
    a2->GetGameObject().SetActive(false);
    // The second a is now skipped and the first has no b, so nothing is left to find.
    EXPECT_EQ(root->Find("a/b", true), nullptr);
    EXPECT_EQ(root->Find("a/b", false), b);
}

TEST_F(TransformParentingTest, FindFromActiveGameObjects)
{
    Transform* top = Make("a");
    Transform* c = Make("c", top);
    Transform* holder = Make("holder");
    Transform* nestedA = Make("a", holder);
    Transform* d = Make("d", nestedA);

    EXPECT_EQ(FindTransformInActiveGameObjects("a/c"), c);
    EXPECT_EQ(FindTransformInActiveGameObjects("/a/c"), c);
    // The root named a has no child d. A path without a leading slash may start at any active
    // object of that name, so the one below holder matches.
    EXPECT_EQ(FindTransformInActiveGameObjects("a/d"), d);
    // "/" only accepts roots: the nested a has a parent.
    EXPECT_EQ(FindTransformInActiveGameObjects("/a/d"), nullptr);
    // Names have to match over the whole path segment: a is only the beginning of ab.
    EXPECT_EQ(FindTransformInActiveGameObjects("ab/c"), nullptr);
    EXPECT_EQ(FindTransformInActiveGameObjects("/"), nullptr);
    // Unlike Transform::Find, which returns the transform it was called on, this search has no
    // starting point that an empty path could stand for.
    EXPECT_EQ(FindTransformInActiveGameObjects(""), nullptr);
    // An absolute path handed to Transform::Find goes the same way.
    EXPECT_EQ(holder->Find("/a/c"), c);

    // Inactive objects are not in the lists.
    top->GetGameObject().SetActive(false);
    EXPECT_EQ(FindTransformInActiveGameObjects("/a/c"), nullptr);
}

TEST_F(TransformParentingTest, FindStopsAtTheNestingLimit)
{
    // A chain 2100 deep: a path through all of it exceeds 2000 nested calls.
    Transform* root = Make("n");
    Transform* t = root;
    std::string path;
    for (int i = 0; i < 2100; ++i)
    {
        t = Make("n", t);
        path += i == 0 ? "n" : "/n";
    }
    EXPECT_EQ(root->Find(path.c_str()), nullptr);
    // A path of k one-letter names has 2k - 1 characters, so this cut keeps 1500 names, which
    // stays below the limit of 2000.
    const std::string shorter = path.substr(0, 2 * 1500 - 1);
    EXPECT_NE(root->Find(shorter.c_str()), nullptr);
}

TEST_F(TransformParentingTest, TransformPathsJoinNamesFromTheAncestorDown)
{
    Transform* g = Make("g");
    Transform* c = Make("c", g);
    Transform* gc = Make("gc", c);
    // The ancestor's own name is left out, so the path can be handed to Find on that ancestor.
    EXPECT_EQ(std::string(Transform::GetTransformPath(gc, g).c_str()), "c/gc");
    EXPECT_EQ(std::string(Transform::GetTransformPath(gc, nullptr).c_str()), "g/c/gc");
    EXPECT_EQ(std::string(Transform::GetTransformPath(gc, gc).c_str()), "");
    Transform* stranger = Make("stranger");
    // A transform that is not an ancestor is never met on the way up, so the result is the full
    // path from the root, as with null.
    EXPECT_EQ(std::string(Transform::GetTransformPath(gc, stranger).c_str()), "g/c/gc");
    core::string path;
    // The separator is added only when the path already has text, so the first name gets no
    // leading slash.
    Transform::AppendTransformPath(path, "x");
    Transform::AppendTransformPath(path, "y");
    EXPECT_EQ(std::string(path.c_str()), "x/y");
}

TEST_F(TransformParentingTest, ActivationFollowsTheNewParent)
{
    Transform* inactive = Make("inactive");
    inactive->GetGameObject().SetActive(false);
    Transform* node = Make("node");
    ASSERT_TRUE(node->GetGameObject().IsActive());
    ASSERT_TRUE(node->SetParent(inactive));
    // Activity depends on the ancestors as well. The node's own setting is not lost, so it becomes
    // active again once it leaves the inactive parent.
    EXPECT_FALSE(node->GetGameObject().IsActive());
    ASSERT_TRUE(node->SetParent(nullptr));
    EXPECT_TRUE(node->GetGameObject().IsActive());
}

// A scene layer double: each scene is a circular list of root links.
struct FakeScenes
{
    // The heads are sentinels that belong to no transform. An empty scene is a head linked to
    // itself, so insertion and removal need no special case for the first or last entry.
    SceneRootNode heads[2];
    // The services are plain function pointers without a context argument, so they reach the live
    // instance through this pointer. It is valid only while a FakeScenes object exists.
    static inline FakeScenes* current = nullptr;

    FakeScenes()
    {
        for (SceneRootNode& head : heads)
            head.next = head.prev = &head;
        current = this;
    }
    ~FakeScenes() { current = nullptr; }
    // The scene pointer is only an identity: it is the address of a list head, cast back in
    // AddRoot and never used as a real Scene.
    Scene* SceneAt(int i) { return reinterpret_cast<Scene*>(&heads[i]); }

    static Scene* Active() { return current->SceneAt(1); }
    static void AddRoot(Scene& scene, Transform& transform)
    {
        SceneRootNode& node = transform.GetSceneRootNode();
        // A second insertion would overwrite the links of a node that is still in a list and break
        // that list.
        if (node.IsLinked())
            return;
        SceneRootNode& head = *reinterpret_cast<SceneRootNode*>(&scene);
        // The new node takes over the old first entry before head.next is changed; in the other
        // order that entry could no longer be reached.
        node.next = head.next;
        node.prev = &head;
        head.next->prev = &node;
        head.next = &node;
        transform.SetSceneInternal(&scene);
    }
    static void RemoveRoot(Transform& transform)
    {
        SceneRootNode& node = transform.GetSceneRootNode();
        // The node must be linked, since both neighbours are followed without a check.
        node.prev->next = node.next;
        node.next->prev = node.prev;
        // Null links mark the node as being in no list, which is what the IsLinked checks rely on.
        node.next = node.prev = nullptr;
        transform.SetSceneInternal(nullptr);
    }
};

TEST_F(TransformParentingTest, SceneRootListsFollowParentChanges)
{
    FakeScenes scenes;
    TransformSceneServices services;
    services.getActiveScene = &FakeScenes::Active;
    services.addRoot = &FakeScenes::AddRoot;
    services.removeRoot = &FakeScenes::RemoveRoot;
    // The services have to be in place before the first transform is made, because a new root
    // joins the active scene at once.
    SetTransformSceneServices(services);

    Transform* root = Make("root");
    ASSERT_EQ(root->GetSceneInternal(), scenes.SceneAt(1));
    // Move the root into the other scene.
    FakeScenes::RemoveRoot(*root);
    // Scene 0 is not the active one, so a detached child that ends up there must have taken the
    // scene from its old root and not from the fallback.
    FakeScenes::AddRoot(*scenes.SceneAt(0), *root);

    // A root that gets a parent leaves its scene's roots.
    Transform* child = Make("child");
    ASSERT_TRUE(child->GetSceneRootNode().IsLinked());
    ASSERT_TRUE(child->SetParent(root));
    EXPECT_FALSE(child->GetSceneRootNode().IsLinked());
    // Only roots carry a scene; a child's scene is given by the root above it.
    EXPECT_EQ(child->GetSceneInternal(), nullptr);

    // Detached again, it joins the scene of its old root.
    ASSERT_TRUE(child->SetParent(nullptr));
    EXPECT_TRUE(child->GetSceneRootNode().IsLinked());
    EXPECT_EQ(child->GetSceneInternal(), scenes.SceneAt(0));

    // A persistent transform joins no scene.
    ASSERT_TRUE(child->SetParent(root));
    child->SetIsPersistent(true);
    ASSERT_TRUE(child->SetParent(nullptr));
    EXPECT_FALSE(child->GetSceneRootNode().IsLinked());
    child->SetIsPersistent(false);

    // Without a scene above, the active scene takes it.
    Transform* loose = Make("loose");
    // Taking loose out of its scene leaves no scene above the leaf, so detaching the leaf has to
    // fall back to the active scene, 1.
    FakeScenes::RemoveRoot(*loose);
    Transform* leaf = Make("leaf", loose);
    ASSERT_TRUE(leaf->SetParent(nullptr));
    EXPECT_EQ(leaf->GetSceneInternal(), scenes.SceneAt(1));

    // Unlink everything before the scenes go.
    for (Transform* t : {root, child, leaf})
    {
        // The list heads live in a local object, so a transform still linked when the test returns
        // would point into storage that is gone. Some may already be unlinked, and RemoveRoot must
        // not be called on those.
        if (t->GetSceneRootNode().IsLinked())
            FakeScenes::RemoveRoot(*t);
    }
    // Default services replace the fake ones while FakeScenes still exists, so later work on
    // transforms does not call functions that use the cleared current pointer.
    SetTransformSceneServices(TransformSceneServices());
}
} // namespace
} // namespace transform_parenting_tests
