/*
 * Checks the maths and the change bookkeeping behind moving, rotating and scaling transforms. The
 * first group works directly on hierarchies built slot by slot: it compares world-to-local
 * conversion, rotation normalisation and subtree marking with results worked out separately, and
 * frees each hierarchy at the end. The second group drives real transforms through a fixture that
 * registers one change system per kind (position, rotation, scale) and puts a probe on each of
 * three nested nodes. A setter then leaves three traces to compare: marks per system, flags heard
 * by the probes, and pending flags stored on the node. These traces persist between calls, so
 * tests clear them before the step they measure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/transform/TransformHierarchyEditing.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/BaseClasses/transform/tests/SettersWorldFixture.h"
#include "Runtime/BaseClasses/transform/tests/TransformReference.h"
#include "Runtime/BaseClasses/transform/tests/TransformTestHierarchy.h"

namespace
{
// The world-to-local rotation written the long way: from the root down to
// the parent, q = mirror(R_j^-1 * q, S_j) with the mirror spelt out.
Quaternionf LiteralWorldToLocalRotation(const TransformHierarchy& h, SInt32 parent, Quaternionf q)
{
    // Collects the ancestors from the parent up to the root, so the loop below has to walk the
    // list backwards to start at the root. A parent of -1 gives an empty chain and q comes back
    // unchanged.
    std::vector<SInt32> chain;
    for (SInt32 p = parent; p >= 0; p = h.parentIndices[p])
        chain.push_back(p);
    // The index is unsigned, so the test and decrement are joined: the body sees size-1 down to 0,
    // and an empty chain never enters it.
    for (size_t i = chain.size(); i-- > 0;)
    {
        const NodeTRS& n = h.localTransforms[chain[i]];
        // The conjugate equals the inverse only for a unit quaternion, so the stored rotations
        // must be normalised.
        const Quaternionf inv(-n.q.x, -n.q.y, -n.q.z, n.q.w);
        // The quaternion product inv * q written out by component; swapping the operands would
        // give a different rotation.
        const Quaternionf r(inv.w * q.x + inv.x * q.w + inv.y * q.z - inv.z * q.y,
                            inv.w * q.y + inv.y * q.w + inv.z * q.x - inv.x * q.z,
                            inv.w * q.z + inv.z * q.w + inv.x * q.y - inv.y * q.x,
                            inv.w * q.w - inv.x * q.x - inv.y * q.y - inv.z * q.z);
        const Vector3f& s = n.s;
        // A component flips when the scales of the other two axes have opposite signs. For scale
        // (-1.5, 1.5, 1.5) y*z is positive and x*z and x*y are negative, so x stays while y and z
        // flip. Scale (2, -1, -0.5) gives the same pattern, as two mirrored axes leave x positive
        // against two negatives. A zero scale makes the product 0, which flips nothing.
        q = Quaternionf(s.y * s.z < 0 ? -r.x : r.x, s.x * s.z < 0 ? -r.y : r.y, s.x * s.y < 0 ? -r.z : r.z, r.w);
    }
    return q;
}

// root (rotated) -> p (mirrored on x, rotated) -> m (mirrored on y and z,
// non-uniform) -> leaf
TransformHierarchy* BuildMirroredChain()
{
    // The first value of each row is the parent's row number, -1 for the root. The axes need not
    // have unit length because RefAxisAngle divides by their length. The caller owns the result
    // and must release it with FreeTransformHierarchy.
    return BuildTestHierarchy({
        {-1, Vector3f(1, -2, 0.5f), RefAxisAngle(Vector3f(0, 1, 0), 40), Vector3f(1, 1, 1)},
        {0, Vector3f(3, 0, 1), RefAxisAngle(Vector3f(1, 0, 1), 25), Vector3f(-1.5f, 1.5f, 1.5f)},
        {1, Vector3f(0, 2, 0), RefAxisAngle(Vector3f(1, 2, 3), -65), Vector3f(2, -1, -0.5f)},
        {2, Vector3f(1, 1, 1), RefAxisAngle(Vector3f(0, 0, 1), 10), Vector3f(1, 1, 1)},
    });
}

TEST(TransformSettersConversionTest, WorldToLocalRotationMatchesLevelByLevelForm)
{
    TransformHierarchy* h = BuildMirroredChain();
    const Quaternionf targets[] = {RefAxisAngle(Vector3f(1, 0, 0), 90), RefAxisAngle(Vector3f(-2, 1, 0.5f), 133),
                                   Quaternionf(0, 0, 0, 1)};
    // Parent 0 has no mirroring above the result, parent 1 adds the x mirror, and parent 2 adds
    // the y and z mirror on top, so a failure shows at which level the two forms part.
    for (SInt32 parent = 0; parent < 3; ++parent)
    {
        for (const Quaternionf& target : targets)
        {
            const Quaternionf expected = LiteralWorldToLocalRotation(*h, parent, target);
            const Quaternionf actual = WorldToLocalRotation({h, parent}, target);
            EXPECT_TRUE(CompareApproximately(expected, actual, 1e-5f)) << "parent " << parent;
        }
    }
    FreeTransformHierarchy(h);
}

TEST(TransformSettersConversionTest, LocalValuesFromWorldValuesReproduceTheWorldPose)
{
    TransformHierarchy* h = BuildMirroredChain();
    const Vector3f worldPosition(-4, 7, 2);
    const Quaternionf worldRotation = RefAxisAngle(Vector3f(0.3f, -1, 0.2f), 77);
    // Starts at 1 because the root has no parent to convert against. The nodes are changed from
    // the top down and stay changed: when node 2 is converted, its parent, node 1, already sits at
    // the target pose.
    for (SInt32 node = 1; node < 4; ++node)
    {
        Vector3f localPosition;
        Quaternionf localRotation;
        WorldToLocalPositionAndRotation({h, h->parentIndices[node]}, worldPosition, worldRotation, localPosition,
                                        localRotation);
        // Writes the record directly, without a setter, so that only the conversion is under test.
        // The scale is left alone, which keeps the mirroring of nodes 1 and 2 in play.
        h->localTransforms[node].t = localPosition;
        h->localTransforms[node].q = NormalizeRotationForStorage(localRotation);

        // World position from the independent matrices.
        const RefMatrix m = RefWorldMatrix(*h, node);
        EXPECT_NEAR(m.m[0][3], worldPosition.x, 1e-4);
        EXPECT_NEAR(m.m[1][3], worldPosition.y, 1e-4);
        EXPECT_NEAR(m.m[2][3], worldPosition.z, 1e-4);
        EXPECT_TRUE(SameRotation(GetWorldRotation({h, node}), worldRotation)) << node;
    }
    FreeTransformHierarchy(h);
}

TEST(TransformSettersConversionTest, RootConversionsAreIdentity)
{
    TransformHierarchy* h = BuildMirroredChain();
    const Quaternionf q = RefAxisAngle(Vector3f(0, 1, 1), 20);
    // Compared with ==, not within a tolerance: with no parent above, the input has to come back
    // without any rounding.
    EXPECT_EQ(WorldToLocalRotationOfNode({h, 0}, q), q);
    EXPECT_EQ(WorldToLocalPositionOfNode({h, 0}, Vector3f(1, 2, 3)), Vector3f(1, 2, 3));
    FreeTransformHierarchy(h);
}

TEST(TransformSettersConversionTest, StoredRotationsAreNormalised)
{
    struct Case
    {
        Quaternionf in;
        Quaternionf out;
    };
    // The zero quaternion has no direction to keep, so identity is expected instead of a division
    // by zero. For (0, 3, 0, 4) the squared length is 25 and the length 5, giving (0, 0.6, 0,
    // 0.8).
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 0, 0, 2), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 3, 0, 4), Quaternionf(0, 0.6f, 0, 0.8f)},
        // Squared length 4e-32, below the 1e-30 limit.
        {Quaternionf(2e-16f, 0, 0, 0), Quaternionf(0, 0, 0, 1)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(CompareApproximately(NormalizeRotationForStorage(c.in), c.out, 1e-6f));
}

// Bit for bit q / sqrt(|q|^2), whether the squared length comes out as
// exactly 1 (unit rotations, also negative zeros) or a little off it.
TEST(TransformSettersConversionTest, StoredRotationsAreTheQuotientByTheLength)
{
    // The inputs lie on both sides of squared length 1. The last one has 9 + 1 + 0.0625 + 4 =
    // 14.0625, so its length is exactly 3.75, while (1e-3, 2e-3, 0, 1) is only about 5e-6 above 1
    // and must still be divided.
    const Quaternionf cases[] = {
        Quaternionf(0, 0, 0, 1),
        Quaternionf(-0.0f, 0, -0.0f, -1),
        Quaternionf(0.5f, -0.5f, 0.5f, 0.5f),
        Quaternionf(0.6f, 0, 0, 0.8f),
        Normalize(Quaternionf(1, 2, 3, 4)),
        Normalize(Quaternionf(0.1f, -0.7f, 0.2f, 0.3f)),
        Quaternionf(0, 0, 0.70710677f, 0.70710677f),
        Quaternionf(1e-3f, 2e-3f, 0, 1),
        Quaternionf(3, -1, 0.25f, 2),
    };
    for (const Quaternionf& q : cases)
    {
        const float sqrLength = SqrMagnitude(q);
        const Quaternionf expected = q / std::sqrt(sqrLength);
        const Quaternionf stored = NormalizeRotationForStorage(q);
        // Compares the raw bits, since == on floats would let -0 pass for 0. Indexing from the
        // address of x relies on x, y, z and w lying one after another in memory.
        for (int i = 0; i < 4; ++i)
        {
            UInt32 a, b;
            std::memcpy(&a, &(&stored.x)[i], 4);
            std::memcpy(&b, &(&expected.x)[i], 4);
            EXPECT_EQ(a, b) << "component " << i << " of (" << q.x << ", " << q.y << ", " << q.z << ", " << q.w
                            << "), squared length " << sqrLength;
        }
    }
}

TEST(TransformSettersConversionTest, MarkingTouchesOnlyInterestedNodesOfTheSubtree)
{
    TransformHierarchy* h = BuildMirroredChain();
    for (SInt32 k = 0; k < 4; ++k)
        h->systemInterested[k] = 0x5;
    // Gives the leaf a narrower interest than its ancestors, so that copying one node's result to
    // the whole subtree would be noticed.
    h->systemInterested[3] = 0x1;
    // Each node in the subtree gets mask & interest: 0x7 & 0x5 = 0x5 for nodes 1 and 2, and 0x7 &
    // 0x1 = 0x1 for node 3. The root is interested too but lies above the marked node, so it stays
    // 0. The combined value is the OR of these, 0x5.
    MarkSubtreeChanged(*h, 1, 0x7);
    EXPECT_EQ(h->systemChanged[0], 0u);
    EXPECT_EQ(h->systemChanged[1], 0x5u);
    EXPECT_EQ(h->systemChanged[2], 0x5u);
    EXPECT_EQ(h->systemChanged[3], 0x1u);
    EXPECT_EQ(h->combinedSystemChanged, 0x5u);
    FreeTransformHierarchy(h);
}

// The tree root -> (b -> c), d laid out in slots in several orders: a
// subtree is what its chain run holds, never the slots that merely follow
// its first one.
TEST(TransformSettersConversionTest, MarkingFollowsTheChainWhateverTheSlotOrder)
{
    struct Case
    {
        const char* name;
        UInt32 capacity;
        SInt32 slots[4]; // of root, b, c, d
        int marked;      // the node whose subtree is marked (index into slots)
        std::vector<SInt32> expected;
    };
    // In the sibling case b is in slot 1, c in slot 3 and d in slot 2. The subtree of b has size
    // 2, and following the chain gives slots 1 and 3, whereas counting two slots upwards from 1
    // would wrongly take in d.
    const Case cases[] = {
        {"in slot order, inner subtree", 4, {0, 1, 2, 3}, 1, {1, 2}},
        {"in slot order, whole tree", 4, {0, 1, 2, 3}, 0, {0, 1, 2, 3}},
        {"in slot order, last slot", 4, {0, 1, 2, 3}, 3, {3}},
        {"subtree wraps back to lower slots", 4, {0, 3, 1, 2}, 1, {3, 1}},
        {"next slot belongs to a sibling", 4, {0, 1, 3, 2}, 1, {1, 3}},
        {"free slots around the tree", 7, {2, 5, 4, 0}, 1, {5, 4}},
        {"whole tree out of order", 7, {2, 5, 4, 0}, 0, {2, 5, 4, 0}},
    };
    // Parents are given as positions in the node list root, b, c, d, not as slots; they are
    // translated through c.slots when the tree is laid out.
    const int parents[4] = {-1, 0, 1, 0};
    const UInt32 subtreeSizes[4] = {4, 2, 1, 1};
    // Covers bits 0 to 3, 8 and 9. Slot 3 wants 0x108 and gets all of it, slot 5 wants 0x120 and
    // gets only 0x100, and bit 9 is wanted by no slot, so it must not turn up in any result.
    const UInt32 mask = 0x30F;
    for (const Case& c : cases)
    {
        // A new hierarchy for each case, because marks accumulate and the slots outside the
        // subtree are expected to read 0.
        TransformHierarchy* h = CreateTransformHierarchy(c.capacity);
        ASSERT_NE(h, nullptr);
        // Runs over the whole capacity, so the slots outside the tree also declare an interest.
        // Marking one of them by mistake then shows as a nonzero value.
        for (UInt32 k = 0; k < c.capacity; ++k)
        {
            h->nextIndices[k] = -1;
            h->prevIndices[k] = -1;
            // Each slot wants a bit of its own and a shared one.
            h->systemInterested[k] = (1u << k) | 0x100u;
        }
        // The list root, b, c, d is already in depth-first order, so linking each node to the next
        // one in it makes every subtree a contiguous run of the chain, with the matching length in
        // deepChildCount.
        for (int n = 0; n < 4; ++n)
        {
            const SInt32 slot = c.slots[n];
            h->parentIndices[slot] = parents[n] < 0 ? -1 : c.slots[parents[n]];
            h->deepChildCount[slot] = subtreeSizes[n];
            h->nextIndices[slot] = n + 1 < 4 ? c.slots[n + 1] : -1;
            h->prevIndices[slot] = n > 0 ? c.slots[n - 1] : -1;
        }
        MarkSubtreeChanged(*h, c.slots[c.marked], mask);
        UInt32 combined = 0;
        for (UInt32 k = 0; k < c.capacity; ++k)
        {
            // The expected result is rebuilt for every slot, so both missing and surplus marks
            // fail. In the wrapping case slots 3 and 1 give 0x108 and 0x102, combined 0x10A.
            const bool inSubtree = std::find(c.expected.begin(), c.expected.end(), SInt32(k)) != c.expected.end();
            const UInt32 want = inSubtree ? mask & h->systemInterested[k] : 0u;
            EXPECT_EQ(h->systemChanged[k], want) << c.name << ", slot " << k;
            combined |= want;
        }
        EXPECT_EQ(h->combinedSystemChanged, combined) << c.name;
        FreeTransformHierarchy(h);
    }
}

// ---- Setters on transforms of game objects ----

class TransformSettersTest : public SettersWorldTest
{
protected:
    void SetUp() override
    {
        SettersWorldTest::SetUp();
        TransformChangeDispatch& dispatch = *TransformChangeDispatch::Get();
        // One system per kind of change, so that each kind can be read back separately from the
        // others.
        positionSystem = dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldPosition);
        rotationSystem = dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldRotation);
        scaleSystem = dispatch.RegisterSystem(TransformChangeDispatch::kInterestedInWorldScale);
        parent = Make("parent", nullptr, true);
        node = Make("node", parent, true);
        child = Make("child", node, true);
        for (SInt32 system : {positionSystem, rotationSystem, scaleSystem})
            SetInterestInTree(parent, system, -1);
        // The parent is mirrored on x and scaled by 2, so world and local values of the nodes
        // below differ. World setters that skipped the conversion would miss their targets.
        parent->SetLocalTRS(Vector3f(1, 2, 3), RefAxisAngle(Vector3f(0, 1, 1), 35), Vector3f(-2, 2, 2));
        node->SetLocalTRS(Vector3f(0, -1, 4), RefAxisAngle(Vector3f(1, 0, 0), -20), Vector3f(1, 1, 1));
        // The poses set above left marks and notifications of their own; they are dropped so that
        // a test sees only what it causes itself. A lastFlags of -1 stands for nothing heard yet.
        ClearChanges(parent);
        SettersProbeEvents().clear();
        for (Transform* t : {parent, node, child})
            ProbeOf(t)->lastFlags = -1;
    }

    // Which of the three systems the node and its child were marked for.
    std::string Marks(Transform* t)
    {
        // Builds a fixed three-letter pattern in the order position, rotation, scale, such as
        // "PR-" for a rotation that also marks position.
        std::string out;
        out += Changed(t, positionSystem) ? "P" : "-";
        out += Changed(t, rotationSystem) ? "R" : "-";
        out += Changed(t, scaleSystem) ? "S" : "-";
        return out;
    }
    // The queue index belongs to the hierarchy, so the answer holds for the whole tree and not
    // just for this node.
    bool Queued() { return node->GetHierarchy()->queueIndex >= 0; }

    SInt32 positionSystem = -1, rotationSystem = -1, scaleSystem = -1;
    Transform* parent = nullptr;
    Transform* node = nullptr;
    Transform* child = nullptr;
};

TEST_F(TransformSettersTest, EachSetterMarksItsKindsAndNotifiesOrDefers)
{
    struct Case
    {
        const char* name;
        void (*set)(Transform&);
        const char* marks; // of the node and, through it, of the child
        int flags;         // "OnTransformChanged" flags of the node, -1 none
        int pending;       // pending flags left on the node
        bool queued;
    };
    // The flags follow the setter that was called, while the marks follow what really changed:
    // SetLocalTRS with only a new position still sends 3 but marks "P--". Setters without
    // notification send nothing and do not queue; the local ones leave 1, 2 or 8 pending, the
    // world ones leave 0.
    const Case cases[] = {
        {"SetLocalPosition", [](Transform& t) { t.SetLocalPosition(Vector3f(5, 0, 0)); }, "P--", 1, 0, true},
        {"SetPosition", [](Transform& t) { t.SetPosition(Vector3f(5, 0, 0)); }, "P--", 1, 0, true},
        {"SetLocalRotation", [](Transform& t) { t.SetLocalRotation(RefAxisAngle(Vector3f(0, 0, 1), 90)); }, "PR-", 2, 0,
         true},
        {"SetRotation", [](Transform& t) { t.SetRotation(RefAxisAngle(Vector3f(0, 0, 1), 90)); }, "PR-", 2, 0, true},
        {"SetLocalScale", [](Transform& t) { t.SetLocalScale(Vector3f(1, 3, 1)); }, "PRS", 0xB, 0, true},
        {"SetPositionAndRotation",
         [](Transform& t) { t.SetPositionAndRotation(Vector3f(5, 5, 5), RefAxisAngle(Vector3f(1, 1, 1), 60)); }, "PR-",
         3, 0, true},
        {"SetLocalTRS scale",
         [](Transform& t) { t.SetLocalTRS(t.GetLocalPosition(), t.GetLocalRotation(), Vector3f(2, 2, 2)); }, "PRS", 0xB,
         0, true},
        {"SetLocalTRS position",
         [](Transform& t) { t.SetLocalTRS(Vector3f(9, 9, 9), t.GetLocalRotation(), t.GetLocalScale()); }, "P--", 3, 0,
         true},
        {"SetLocalEulerAngles", [](Transform& t) { t.SetLocalEulerAngles(Vector3f(10, 20, 30)); }, "PR-", 2, 0, true},
        {"RotateAround", [](Transform& t) { t.RotateAround(Vector3f(0, 2, 0), 0.5f); }, "PR-", 2, 0, true},
        {"SetPositionByLocalPoint",
         [](Transform& t) { t.SetPositionByLocalPoint(Vector3f(1, 1, 1), Vector3f(0, 1, 0)); }, "P--", 1, 0, true},
        {"SetLocalPositionWithoutNotification",
         [](Transform& t) { t.SetLocalPositionWithoutNotification(Vector3f(5, 0, 0)); }, "P--", -1, 1, false},
        {"SetLocalRotationWithoutNotification",
         [](Transform& t) { t.SetLocalRotationWithoutNotification(RefAxisAngle(Vector3f(0, 1, 0), 5)); }, "PR-", -1, 2,
         false},
        {"SetLocalScaleWithoutNotification",
         [](Transform& t) { t.SetLocalScaleWithoutNotification(Vector3f(4, 4, 4)); }, "PRS", -1, 8, false},
        {"SetPositionWithoutNotification", [](Transform& t) { t.SetPositionWithoutNotification(Vector3f(5, 0, 0)); },
         "P--", -1, 0, false},
        {"SetRotationWithoutNotification",
         [](Transform& t) { t.SetRotationWithoutNotification(RefAxisAngle(Vector3f(0, 1, 0), 5)); }, "PR-", -1, 0,
         false},
        {"SetPositionAndRotationWithoutNotification",
         [](Transform& t)
         { t.SetPositionAndRotationWithoutNotification(Vector3f(6, 1, 0), RefAxisAngle(Vector3f(0, 1, 0), 15)); },
         "PR-", -1, 0, false},
    };
    // All cases run on the same node without resetting its pose, so each must set a value that
    // differs from what the previous ones left. Reordering or adding rows can turn a case into a
    // no-op that marks nothing.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Rows that expect no queueing follow rows that did queue, so they rely on this call to
        // take the hierarchy out of the queue as well.
        ClearChanges(parent);
        SettersProbeEvents().clear();
        ProbeOf(node)->lastFlags = -1;
        ProbeOf(child)->lastFlags = -1;

        c.set(*node);

        EXPECT_EQ(Marks(node), c.marks);
        EXPECT_EQ(Marks(child), c.marks);
        EXPECT_EQ(Marks(parent), "---");
        EXPECT_EQ(ProbeOf(node)->lastFlags, c.flags);
        // A listening child without changes of its own hears the change as
        // coming through its parent (0x10), always with position (1).
        EXPECT_EQ(ProbeOf(child)->lastFlags, c.flags < 0 ? -1 : (c.flags | 0x11));
        EXPECT_EQ(ProbeOf(parent)->lastFlags, -1);
        EXPECT_EQ(node->GetHierarchy()->pendingChangeFlags[node->GetNodeIndex()], UInt8(c.pending));
        EXPECT_EQ(Queued(), c.queued);
        EXPECT_TRUE(TreeIsConsistent(node));
        // Spends what a silent setter left behind. Otherwise the 1 from
        // SetLocalPositionWithoutNotification would still be there for the rotation row after it,
        // which would read 3 instead of 2.
        node->GetHierarchy()->pendingChangeFlags[node->GetNodeIndex()] = 0;
    }
}

TEST_F(TransformSettersTest, SettingTheCurrentValueChangesNothing)
{
    // Values that normalising leaves exactly as they are.
    const Vector3f position(1, 2, 3);
    const Quaternionf rotation(0, 1, 0, 0);
    const Vector3f scale(2, 1, 1);
    // Stores the values once, and the marks and events of that are cleared below. Every setter
    // after that point repeats a value already held.
    node->SetLocalTRS(position, rotation, scale);
    parent->SetRotation(rotation);
    ClearChanges(parent);
    SettersProbeEvents().clear();

    node->SetLocalPosition(position);
    node->SetLocalRotation(rotation);
    node->SetLocalScale(scale);
    node->SetLocalTRS(position, rotation, scale);
    node->SetLocalPositionWithoutNotification(position);
    node->SetLocalRotationWithoutNotification(rotation);
    node->SetLocalScaleWithoutNotification(scale);
    parent->SetRotation(rotation);
    // The parent is a root, so its local position is also its world position and can be passed
    // back unchanged.
    parent->SetPositionAndRotation(parent->GetLocalPosition(), rotation);
    EXPECT_EQ(Marks(parent), "---");
    EXPECT_EQ(Marks(node), "---");
    EXPECT_EQ(Marks(child), "---");
    EXPECT_TRUE(SettersProbeEvents().empty());
    EXPECT_FALSE(Queued());
    EXPECT_EQ(node->GetHierarchy()->pendingChangeFlags[node->GetNodeIndex()], 0u);
}

TEST_F(TransformSettersTest, PositionAndRotationMarksRotationOnlyWhenItChanged)
{
    parent->SetRotation(Quaternionf(0, 1, 0, 0));
    ClearChanges(parent);
    parent->SetPositionAndRotation(Vector3f(4, 4, 4), Quaternionf(0, 1, 0, 0));
    // The rotation equals the stored one, so it is not marked, yet the notification still carries
    // 3 for position and rotation together.
    EXPECT_EQ(Marks(parent), "P--");
    EXPECT_EQ(ProbeOf(parent)->lastFlags, 3);
    parent->SetPositionAndRotation(Vector3f(4, 4, 4), Quaternionf(1, 0, 0, 0));
    // The marks were not cleared in between, so the P may still be the one from the previous call;
    // what this adds is the R.
    EXPECT_EQ(Marks(parent), "PR-");
}

TEST_F(TransformSettersTest, NaNAlwaysCountsAsAChange)
{
    const float nan = std::nanf("");
    node->SetLocalPosition(Vector3f(nan, 0, 0));
    EXPECT_EQ(ProbeOf(node)->lastFlags, 1);
    // Reset so that the second notification can be told from the first. NaN compares unequal even
    // to itself, so storing it again still counts as a change.
    ProbeOf(node)->lastFlags = -1;
    node->SetLocalPosition(Vector3f(nan, 0, 0));
    EXPECT_EQ(ProbeOf(node)->lastFlags, 1);
}

TEST_F(TransformSettersTest, RotationsAreNormalisedOrReplacedByIdentity)
{
    node->SetLocalRotation(Quaternionf(0, 0, 0, 0));
    EXPECT_EQ(node->GetLocalRotation(), Quaternionf(0, 0, 0, 1));
    // Length 5, so the stored value is (0, 0, 0.6, 0.8).
    node->SetLocalRotation(Quaternionf(0, 0, 3, 4));
    EXPECT_TRUE(CompareApproximately(node->GetLocalRotation(), Quaternionf(0, 0, 0.6f, 0.8f)));
    node->SetLocalScale(Vector3f(-1, 1, 1));
    EXPECT_EQ(node->GetHierarchy()->transformType[node->GetNodeIndex()], 6u);
    // Position and scale keep their fourth lane at 0.
    EXPECT_EQ(node->GetHierarchy()->localTransforms[node->GetNodeIndex()].tPad, 0.0f);
    EXPECT_EQ(node->GetHierarchy()->localTransforms[node->GetNodeIndex()].sPad, 0.0f);
}

TEST_F(TransformSettersTest, WorldSettersUnderMirroredParentReachTheirTargets)
{
    const Vector3f target(3, -7, 2);
    const Quaternionf targetRotation = RefAxisAngle(Vector3f(2, -1, 0.5f), 123);
    node->SetPosition(target);
    // Worked out from the stored records rather than with GetPosition, so an error shared by the
    // setter and the getter cannot hide.
    RefMatrix m = RefWorldMatrix(*node->GetHierarchy(), node->GetNodeIndex());
    EXPECT_NEAR(m.m[0][3], target.x, 1e-4);
    EXPECT_NEAR(m.m[1][3], target.y, 1e-4);
    EXPECT_NEAR(m.m[2][3], target.z, 1e-4);

    node->SetRotation(targetRotation);
    EXPECT_TRUE(SameRotation(node->GetRotation(), targetRotation));
    // The rotation was set after the position and must turn the node without moving it.
    EXPECT_TRUE(CompareApproximately(node->GetPosition(), target, 1e-4f));

    const Vector3f target2(-1, 0.5f, 8);
    const Quaternionf targetRotation2 = RefAxisAngle(Vector3f(0, 0, 1), -33);
    // Sets both at once on the child, one level deeper, with the mirrored parent and the freshly
    // rotated node above it.
    child->SetPositionAndRotation(target2, targetRotation2);
    m = RefWorldMatrix(*child->GetHierarchy(), child->GetNodeIndex());
    EXPECT_NEAR(m.m[0][3], target2.x, 1e-4);
    EXPECT_NEAR(m.m[1][3], target2.y, 1e-4);
    EXPECT_NEAR(m.m[2][3], target2.z, 1e-4);
    EXPECT_TRUE(SameRotation(child->GetRotation(), targetRotation2));
}

TEST_F(TransformSettersTest, RotateAroundTurnsTheWorldRotationInPlace)
{
    const Vector3f position = node->GetPosition();
    const Quaternionf before = node->GetRotation();
    // The axis has length 3, but the angle stays 1 radian: only the axis direction counts.
    node->RotateAround(Vector3f(0, 0, 3), 1.0f);
    // 1 radian about world z, applied after the old world rotation.
    const Quaternionf turn = RefAxisAngle(Vector3f(0, 0, 1), float(180.0 / 3.14159265358979323846));
    // The turn stands on the left, which makes its axis a world axis; on the right it would turn
    // about the node's own z.
    EXPECT_TRUE(SameRotation(node->GetRotation(), turn * before));
    EXPECT_TRUE(CompareApproximately(node->GetPosition(), position, 1e-4f));

    // A zero axis turns nothing (at a root, whose rotation is stored as is).
    parent->SetLocalRotation(Quaternionf(0, 1, 0, 0));
    ClearChanges(parent);
    ProbeOf(parent)->lastFlags = -1;
    // A zero axis cannot be normalised. The call must leave the exact stored rotation and send no
    // notification, hence the -1 below.
    parent->RotateAround(Vector3f(0, 0, 0), 1.0f);
    EXPECT_EQ(ProbeOf(parent)->lastFlags, -1);
    EXPECT_EQ(parent->GetLocalRotation(), Quaternionf(0, 1, 0, 0));
}

TEST_F(TransformSettersTest, SetPositionByLocalPointPutsThePointOnTheTarget)
{
    const Vector3f target(2, 2, -5);
    const Vector3f localPoint(1, -2, 0.5f);
    child->SetPositionByLocalPoint(target, localPoint);
    // TransformPoint applies the child's own rotation and scale and then its parents', so this
    // holds only if the setter allowed for the whole path.
    EXPECT_TRUE(CompareApproximately(child->TransformPoint(localPoint), target, 1e-4f));
}

TEST_F(TransformSettersTest, EulerAnglesFollowTheRotationOrders)
{
    // Single-axis matrices multiplied by hand; the rightmost acts first.
    const Vector3f degrees(30, -45, 60);
    const RefMatrix rx = RefTRS(Vector3f(0, 0, 0), RefAxisAngle(Vector3f(1, 0, 0), degrees.x), Vector3f(1, 1, 1));
    const RefMatrix ry = RefTRS(Vector3f(0, 0, 0), RefAxisAngle(Vector3f(0, 1, 0), degrees.y), Vector3f(1, 1, 1));
    const RefMatrix rz = RefTRS(Vector3f(0, 0, 0), RefAxisAngle(Vector3f(0, 0, 1), degrees.z), Vector3f(1, 1, 1));
    // The position in this array is the order number. Entry 0 turns about x, then y, then z; entry
    // 4 turns about z, then x, then y.
    const RefMatrix expected[6] = {rz * ry * rx, ry * rz * rx, rx * rz * ry, rz * rx * ry, ry * rx * rz, rx * ry * rz};
    for (int order = 0; order < 6; ++order)
    {
        parent->SetLocalEulerAngles(degrees, order);
        const RefMatrix actual = RefTRS(Vector3f(0, 0, 0), parent->GetLocalRotation(), Vector3f(1, 1, 1));
        // Comparing matrices instead of quaternions accepts both q and -q, which describe the same
        // rotation.
        EXPECT_LT(RefMaxDifference(actual, expected[order]), 1e-5) << "order " << order;
    }
    parent->SetLocalEulerAngles(degrees);
    const RefMatrix actual = RefTRS(Vector3f(0, 0, 0), parent->GetLocalRotation(), Vector3f(1, 1, 1));
    // Without an order argument the result must equal order 4.
    EXPECT_LT(RefMaxDifference(actual, expected[4]), 1e-5);
}

TEST_F(TransformSettersTest, PendingFlagsAreDeliveredLater)
{
    node->SetLocalPositionWithoutNotification(Vector3f(7, 7, 7));
    // The two silent changes add up in the pending flags: 1 for position and 8 for scale.
    node->SetLocalScaleWithoutNotification(Vector3f(3, 3, 3));
    EXPECT_TRUE(SettersProbeEvents().empty());
    parent->SendPendingTransformChanged(0x40);
    // The argument is added to the node's own pending flags, 0x40 | 1 | 8 = 0x49. The parent has
    // nothing pending, and the extra 0x40 alone does not make it hear anything.
    EXPECT_EQ(ProbeOf(node)->lastFlags, 0x40 | 1 | 8);
    EXPECT_EQ(ProbeOf(parent)->lastFlags, -1);
    EXPECT_TRUE(Queued());
}
} // namespace

namespace
{
struct DestroyDuringDispatch
{
    GameObjectFactory* objects = nullptr;
    Transform* victim = nullptr;
};
// The probe's callback is a plain function and cannot capture variables, so the test passes it the
// factory and the victim through this global.
DestroyDuringDispatch gDestroyDuringDispatch;

void DestroyVictim(SettersProbe& probe)
{
    DestroyDuringDispatch& d = gDestroyDuringDispatch;
    if (d.victim == nullptr)
        return;
    Transform* victim = d.victim;
    // Cleared before the destruction, so another call of the callback finds null and returns
    // instead of deleting the object twice.
    d.victim = nullptr;
    // Unlinks the victim from its parent before its game object goes away; this is what brings the
    // root's child count down.
    victim->RemoveFromParentOnDestroy();
    d.objects->Delete(&victim->GetGameObject());
    (void)probe;
}
} // namespace

// A receiver of "OnTransformChanged" that destroys a later receiver: the
// destroyed one gets nothing and nothing else is skipped.
TEST_F(TransformSettersTest, ReceiverDestroyedByAnEarlierOneIsSkipped)
{
    Transform* root = Make("Root", nullptr, true);
    Transform* a = Make("A", root, true);
    Transform* b = Make("B", root, true);
    Transform* c = Make("C", root, true);
    (void)a;
    gDestroyDuringDispatch = {&objects, b};
    // The root hears its own change first, so B is destroyed while A, B and C are still waiting
    // for theirs.
    ProbeOf(root)->onChanged = &DestroyVictim;
    SettersProbeEvents().clear();

    root->SetLocalPosition(Vector3f(1, 2, 3));

    const std::vector<std::string>& events = SettersProbeEvents();
    for (const std::string& e : events)
        EXPECT_EQ(std::string::npos, e.find("B:")) << e;
    // 17 is 0x11, a position change (1) that came through the parent (0x10).
    EXPECT_NE(events.end(), std::find(events.begin(), events.end(), "A:OnTransformChanged:17"));
    EXPECT_NE(events.end(), std::find(events.begin(), events.end(), "C:OnTransformChanged:17"));
    // Three children less the destroyed one. From here on b points to a deleted object, so the
    // consistency check goes through c.
    EXPECT_EQ(2, root->GetChildrenCount());
    EXPECT_TRUE(TreeIsConsistent(c));
    // The factory belongs to the fixture, so the global must not keep its address beyond this
    // test.
    gDestroyDuringDispatch = {};
}

namespace
{
// Notifying setters on trees where few or no nodes listen: listeners below
// silent nodes still hear, a subtree without listeners spends its pending
// flags all the same, and world values follow the parent at once.
TEST_F(TransformSettersTest, SubtreesWithoutListenersSpendTheirChanges)
{
    Transform* top = Make("top");
    Transform* middle = Make("middle", top);
    Transform* leaf = Make("leaf", middle);
    // Interest of a system is separate from listening for notifications: these nodes have no
    // probe, yet their changes must still be marked and queued.
    SetInterestInTree(top, positionSystem, -1);
    ClearChanges(top);
    TransformHierarchy* h = top->GetHierarchy();

    // Nobody listens: the leaf's deferred change is spent by its parent's.
    leaf->SetLocalPositionWithoutNotification(Vector3f(0, 1, 0));
    middle->SetLocalPosition(Vector3f(2, 0, 0));
    EXPECT_TRUE(SettersProbeEvents().empty());
    EXPECT_EQ(0, h->pendingChangeFlags[leaf->GetNodeIndex()]);
    EXPECT_EQ(0, h->pendingChangeFlags[middle->GetNodeIndex()]);
    EXPECT_TRUE(Changed(leaf, positionSystem));
    EXPECT_GE(h->queueIndex, 0);
    // The middle at (2, 0, 0) plus the leaf's offset (0, 1, 0).
    EXPECT_LT(Magnitude(leaf->GetPosition() - Vector3f(2, 1, 0)), 1e-6f);
    // Nothing is left to deliver once a listener comes.
    leaf->GetGameObject().AddComponentInternal(CreateObject<SettersProbe>());
    top->SendPendingTransformChanged(0);
    EXPECT_TRUE(SettersProbeEvents().empty());

    // A listener under silent nodes hears a change through its parents,
    // and a change of its own with its own flags.
    top->SetLocalRotation(RefAxisAngle(Vector3f(0, 0, 1), 90));
    // 19 is 0x13: rotation (2), position (1) and through a parent (0x10). The quarter turn about z
    // takes the leaf from (2, 1, 0) to (-1, 2, 0).
    EXPECT_EQ(std::vector<std::string>{"leaf:OnTransformChanged:19"}, SettersProbeEvents());
    EXPECT_LT(Magnitude(leaf->GetPosition() - Vector3f(-1, 2, 0)), 1e-5f);
    SettersProbeEvents().clear();
    leaf->SetLocalPositionWithoutNotification(Vector3f(0, 3, 0));
    top->SetLocalPosition(Vector3f(0, 0, 5));
    // The leaf has a pending change of its own, so it hears 1 without the 0x10, and only once. Its
    // offset (2, 3, 0) from top turns to (-3, 2, 0), and top's move adds 5 on z.
    EXPECT_EQ(std::vector<std::string>{"leaf:OnTransformChanged:1"}, SettersProbeEvents());
    EXPECT_LT(Magnitude(leaf->GetPosition() - Vector3f(-3, 2, 5)), 1e-5f);
    EXPECT_EQ(0, h->pendingChangeFlags[leaf->GetNodeIndex()]);

    // A listener beside the subtree hears nothing of it; the subtree's
    // deferred change is spent all the same.
    Transform* side = Make("side", top, true);
    Transform* twig = Make("twig", middle);
    SettersProbeEvents().clear();
    ProbeOf(side)->lastFlags = -1;
    twig->SetLocalPositionWithoutNotification(Vector3f(1, 0, 0));
    middle->SetLocalPosition(Vector3f(4, 0, 0));
    EXPECT_EQ(std::vector<std::string>{"leaf:OnTransformChanged:17"}, SettersProbeEvents());
    // Asks twig for its hierarchy again, since h was fetched before side and twig were added to
    // the tree.
    EXPECT_EQ(0, twig->GetHierarchy()->pendingChangeFlags[twig->GetNodeIndex()]);
    EXPECT_EQ(-1, ProbeOf(side)->lastFlags);
}
} // namespace
