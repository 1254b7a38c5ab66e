/*
 * Drives real Transform components from the state a loader leaves behind through building,
 * resizing, checking, serializing, merging and releasing their shared TransformHierarchy. A test
 * links transforms through pointers only, awakes or queries one of them to build the tree, then
 * compares the owners' view (parent, children, positions) with the parallel arrays that are
 * indexed by node slot. The two change dispatchers are global and are created afresh for each test
 * by the base fixture, so systems and queue entries do not carry over. Pointers to a hierarchy are
 * fetched again after each step that may move the tree to another block. The scene callbacks and
 * the report recorder keep static state, which a test must reset before using it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/BaseClasses/transform/TransformType.h"
#include "Runtime/BaseClasses/transform/tests/TransformTestWorld.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "tests/support/LogCapture.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace transform_tests
{
namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Asks the dispatcher on each call instead of caching the mask, because the fixture destroys the
// dispatcher and has it created again for every test.
UInt32 HasChangedBit()
{
    return TransformChangeDispatch::Get()->GetHasChangedSystemMask();
}

// Follows nextIndices from slot 0, so the root must live there. The walk is bounded by the node
// count and does not look for an end marker: a damaged chain yields a wrong order and a failed
// comparison, not an endless loop.
std::vector<Transform*> ChainedTransforms(const TransformHierarchy& h)
{
    std::vector<Transform*> order;
    SInt32 k = 0;
    for (UInt32 n = h.GetCount(); n > 0; --n, k = h.nextIndices[k])
        order.push_back(h.transforms[k]);
    return order;
}

// Builds the expected stream without the engine's own writer, so a mistake in that writer shows up
// as a difference instead of cancelling itself out.
struct ByteWriter
{
    std::vector<UInt8> bytes;
    bool bigEndian = false;

    // Emits the low width bytes of value in the chosen order. Put(2, 4) gives 02 00 00 00 in
    // little endian; in big endian the shifts run 24, 16, 8, 0 and give 00 00 00 02. The order
    // does not depend on the host.
    void Put(UInt64 value, int width)
    {
        for (int i = 0; i < width; ++i)
        {
            const int shift = bigEndian ? 8 * (width - 1 - i) : 8 * i;
            bytes.push_back(static_cast<UInt8>(value >> shift));
        }
    }
    void Float(float value)
    {
        UInt32 bits;
        // Copies the bit pattern, since a cast would convert the number and a pointer cast would
        // break the aliasing rules. Going through Put then applies the byte order to floats as
        // well.
        memcpy(&bits, &value, 4);
        Put(bits, 4);
    }
    // A reference takes 12 bytes: a 4-byte instance ID followed by 8 zero bytes, matching the
    // m_FileID and m_PathID pair in the type tree. A null object writes zeros throughout.
    void Reference(const Object* object)
    {
        Put(object != nullptr ? UInt32(object->GetInstanceID()) : 0u, 4);
        Put(0, 8);
    }
};

std::vector<UInt8> WriteObject(Object& object, SInt32 flags = 0)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer writer(flags);
    writer.GetWriter().Init(sink);
    object.TransferWrite(writer);
    // EXPECT rather than ASSERT, because ASSERT macros need a function that returns void. On
    // failure the bytes gathered so far are still returned, and the caller's comparison runs on
    // them.
    EXPECT_TRUE(writer.GetWriter().CompleteWriting());
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}

// The swapped argument only selects the reader; data is not reordered here, so the caller must
// supply big-endian bytes with it. The byte array is declared before the cache and reader that use
// it and therefore outlives both.
void ReadObject(Object& object, const std::vector<UInt8>& data, SInt32 flags = 0, bool swapped = false)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    bytes.assign(data.begin(), data.end());
    MemoryCacheReader cache(bytes);
    if (swapped)
    {
        SwappedBinaryReadTransfer reader(flags);
        reader.GetReader().Init(cache, 0, bytes.size());
        object.TransferReadSwapped(reader);
    }
    else
    {
        BinaryReadTransfer reader(flags);
        reader.GetReader().Init(cache, 0, bytes.size());
        object.TransferRead(reader);
    }
}

// With a tolerance of 0 the components must compare equal, which callers use where a value should
// be carried over unchanged. A NaN on either side fails, since no comparison with it holds.
void ExpectVec(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Compares component by component within a few units in the last place. The sign matters: q and -q
// describe the same rotation but fail here, so expected values must be written with the sign the
// code produces.
void ExpectQuat(const Quaternionf& expected, const Quaternionf& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
    EXPECT_FLOAT_EQ(expected.w, actual.w);
}
} // namespace

class TransformComponentTest : public TransformWorldTest
{
};

// ---------------------------------------------------------------------------
// Building the hierarchy

TEST_F(TransformComponentTest, LoadedTreeAwakesIntoOneHierarchy)
{
    // Slots follow depth-first order, so the tree gives root 0, a 1, c 2, b 3, even though b is a
    // direct child of root and c is not.
    Transform* root = MakeLoaded("root", nullptr, Vector3f(10, 0, 0));
    Transform* a = MakeLoaded("a", root, Vector3f(0, 2, 0));
    Transform* c = MakeLoaded("c", a, Vector3f(0, 0, 3));
    Transform* b = MakeLoaded("b", root, Vector3f(1, 1, 1));
    // Must come before the first awake, because a new tree takes its node values from the
    // serialized ones. Setting them on a live tree would need another awake to reach the node.
    root->SetSerializedLocalTRS(Vector3f(10, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));

    // The first awake of any member builds the whole tree.
    c->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformHierarchy* h = c->GetHierarchy();
    ASSERT_NE(nullptr, h);
    for (Transform* t : {root, a, b})
        EXPECT_EQ(h, t->GetHierarchy());
    // The capacity is exactly the number of transforms, so no slot is left over and the free list
    // is empty, shown as -1.
    EXPECT_EQ(4u, h->capacity);
    EXPECT_EQ(-1, h->firstFreeIndex);
    EXPECT_EQ((std::vector<Transform*>{root, a, c, b}), ChainedTransforms(*h));
    EXPECT_EQ(0, root->GetNodeIndex());
    EXPECT_EQ(2, c->GetNodeIndex());
    EXPECT_EQ((std::vector<SInt32>{-1, 0, 1, 0}), std::vector<SInt32>(h->parentIndices, h->parentIndices + 4));
    // Each count includes the node itself: root covers all 4, a covers itself and c, the leaves c
    // and b count 1.
    EXPECT_EQ((std::vector<UInt32>{4, 2, 1, 1}), std::vector<UInt32>(h->deepChildCount, h->deepChildCount + 4));
    EXPECT_EQ(4u, root->GetHierarchyCount());
    EXPECT_EQ(kUniformScaleTransform, h->transformType[0]);

    // World position by hand: root scales by 2 and moves by 10.
    ExpectVec(Vector3f(10, 4, 6), c->GetPosition());
    // b's offset (1, 1, 1) doubled is (2, 2, 2), plus 10 on x. For c above, the offsets of a and c
    // add up to (0, 2, 3), doubled to (0, 4, 6), plus the same 10.
    ExpectVec(Vector3f(12, 2, 2), b->GetPosition());

    // New transforms report a change, which never queues a hierarchy.
    for (Transform* t : {root, a, b, c})
        EXPECT_TRUE(t->GetHasChanged());
    EXPECT_EQ(-1, h->queueIndex);
    EXPECT_EQ(0u, TransformChangeDispatch::Get()->GetQueueSize());

    // Later awakes of the same tree keep it.
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    b->AwakeAfterLoad(AwakeFromLoadMode(2));
    EXPECT_EQ(h, root->GetHierarchy());
}

// Covers a tree that grows by a late load: root is already live with state of its own when a child
// that was never awake joins it.
TEST_F(TransformComponentTest, JoiningTransformsKeepTheirNodeState)
{
    Transform* root = MakeLoaded("root");
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformHierarchy* old = root->GetHierarchy();
    const SInt32 system =
        TransformChangeDispatch::Get()->RegisterSystem(TransformChangeDispatch::kInterestedInWorldScale);
    // Interest, the node's changed bit and the combined bit are all set before QueueHierarchy. The
    // combined mask has to hold a bit other than has-changed, or the hierarchy would not enter the
    // queue.
    TransformChangeDispatch::Get()->SetSystemInterested(*old, 0, system, true);
    old->systemChanged[0] |= 1u << system;
    old->combinedSystemChanged |= 1u << system;
    TransformChangeDispatch::Get()->QueueHierarchy(*old);
    // Writes the node only and leaves root's serialized position at (0, 0, 0). The two sources now
    // differ, so the check after the rebuild shows which one was used.
    SetNodeTRS(*old, 0, Vector3f(5, 6, 7), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));

    // A loaded child joins: the tree is rebuilt, the root keeps its live
    // values and change bits, the queue points at the new block.
    Transform* child = MakeLoaded("child", root, Vector3f(1, 0, 0));
    child->AwakeAfterLoad(AwakeFromLoadMode(2));
    // Fetched again because the rebuild gives the tree a new block; old is not used from here on.
    TransformHierarchy* h = root->GetHierarchy();
    ASSERT_EQ(h, child->GetHierarchy());
    EXPECT_EQ(2u, h->GetCount());
    ExpectVec(Vector3f(5, 6, 7), root->GetLocalPosition());
    // Root's live (5, 6, 7) plus the child's serialized offset (1, 0, 0). Had the rebuild used
    // root's serialized zero, this would be (1, 0, 0).
    ExpectVec(Vector3f(6, 6, 7), child->GetPosition());
    EXPECT_TRUE(TransformChangeDispatch::Get()->IsSystemInterested(*h, 0, system));
    EXPECT_EQ(1u << system, h->systemChanged[0] & (1u << system));
    // Still one entry: the queued entry is redirected to the new block rather than a second one
    // being added, and queueIndex in the new block points back at it.
    ASSERT_EQ(1u, TransformChangeDispatch::Get()->GetQueueSize());
    EXPECT_EQ(h, TransformChangeDispatch::Get()->GetQueuedHierarchy(0));
    EXPECT_EQ(0, h->queueIndex);
}

// An awake in the default mode on a live tree pushes the serialized values into the existing node
// and sends messages at once, unlike the awake that first builds the tree.
TEST_F(TransformComponentTest, PlainAwakeWritesSerializedValuesAndNotifiesTheSubtree)
{
    Transform* root = MakeLoaded("root");
    Transform* child = MakeLoaded("child", root);
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformChangeListener* rootListener = AddListener(root);
    TransformChangeListener* childListener = AddListener(child);
    // The listeners were added after the tree was built, so their bits had to reach the live
    // nodes. Without them the awake below would send nothing to these components.
    EXPECT_TRUE(root->GetHierarchy()->IsMessageListener(0));
    EXPECT_TRUE(root->GetHierarchy()->IsMessageListener(1));
    const SInt32 system =
        TransformChangeDispatch::Get()->RegisterSystem(TransformChangeDispatch::kInterestedInWorldPosition);
    // The interest is placed on the child while only root moves, so the mark found later proves
    // that a change of world position is passed down the subtree.
    TransformChangeDispatch::Get()->SetSystemInterested(*root->GetHierarchy(), 1, system, true);

    root->SetSerializedLocalTRS(Vector3f(3, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1));
    root->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ExpectVec(Vector3f(3, 0, 0), root->GetLocalPosition());
    EXPECT_EQ((std::vector<int>{0x10B}), rootListener->received);
    // The child's flags are the root's plus 0x10: 0x10B | 0x10 is 0x11B. One entry in each list
    // also shows that each listener is called once.
    EXPECT_EQ((std::vector<int>{0x11B}), childListener->received);
    // Delivery leaves nothing pending, so a later send would not repeat this change.
    EXPECT_EQ(0, root->GetHierarchy()->pendingChangeFlags[1]);
    // The interested child is marked and the hierarchy queued.
    EXPECT_NE(0u, root->GetHierarchy()->systemChanged[1] & (1u << system));
    EXPECT_EQ(0, root->GetHierarchy()->queueIndex);
}

// Walks flags down a tree in which root has nothing pending, while a, its child b and its sibling
// c each have a different flag.
TEST_F(TransformComponentTest, PendingFlagsAreDeliveredPerChangedSubtree)
{
    Transform* root = MakeLoaded("root");
    Transform* a = MakeLoaded("a", root);
    Transform* b = MakeLoaded("b", a);
    Transform* c = MakeLoaded("c", root);
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformChangeListener* listeners[4] = {AddListener(root), AddListener(a), AddListener(b), AddListener(c)};
    TransformHierarchy& h = *root->GetHierarchy();
    h.pendingChangeFlags[a->GetNodeIndex()] = kRotationChanged;
    h.pendingChangeFlags[b->GetNodeIndex()] = kScaleChanged;
    h.pendingChangeFlags[c->GetNodeIndex()] = kPositionChanged;

    // Root has nothing pending and gets no message although the argument is not zero. The
    // argument's kPositionChanged does not show up in a's message, while its kChangedByAnimation
    // is in every message sent. b receives its own scale flag, the rotation flag of a above it,
    // and a position flag that a did not get. c is outside a's subtree and sees only its own.
    root->SendPendingTransformChanged(kChangedByAnimation | kPositionChanged);
    EXPECT_TRUE(listeners[0]->received.empty());
    EXPECT_EQ((std::vector<int>{kChangedByAnimation | kRotationChanged}), listeners[1]->received);
    EXPECT_EQ((std::vector<int>{kChangedByAnimation | kRotationChanged | kScaleChanged | kPositionChanged}),
              listeners[2]->received);
    EXPECT_EQ((std::vector<int>{kChangedByAnimation | kPositionChanged}), listeners[3]->received);
    for (SInt32 k = 0; k < 4; ++k)
        EXPECT_EQ(0, h.pendingChangeFlags[k]);
}

// ---------------------------------------------------------------------------
// Capacity

TEST_F(TransformComponentTest, SetHierarchyCapacityKeepsNodesOrderAndChangeBits)
{
    // The offsets lie on different axes or differ in size, so a node copied into the wrong slot
    // gives a wrong world position.
    Transform* root = MakeLoaded("root", nullptr, Vector3f(1, 0, 0));
    Transform* a = MakeLoaded("a", root, Vector3f(0, 1, 0));
    Transform* b = MakeLoaded("b", a, Vector3f(0, 0, 1));
    Transform* c = MakeLoaded("c", root, Vector3f(2, 0, 0));
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformHierarchy* old = root->GetHierarchy();
    const SInt32 system = TransformChangeDispatch::Get()->RegisterSystem(1);
    // Sets the bits in the arrays directly, on b only, to see that a resize copies them per node.
    // The combined bit and the queue entry follow, in the order QueueHierarchy needs.
    old->systemInterested[b->GetNodeIndex()] |= 1u << system;
    old->systemChanged[b->GetNodeIndex()] |= 1u << system;
    old->combinedSystemChanged |= 1u << system;
    TransformChangeDispatch::Get()->QueueHierarchy(*old);
    // Leaves b as the one node without the has-changed bit. After the resize b must still be clear
    // and c still set, which a blanket reset in either direction would break.
    b->SetHasChanged(false);

    // The requested size equals the current capacity of 4, so nothing is reallocated and old stays
    // valid.
    root->SetHierarchyCapacity(4);
    EXPECT_EQ(old, root->GetHierarchy());

    // Called on a leaf, yet it resizes the block of the whole tree: capacity belongs to the
    // hierarchy, not to the transform it is set through.
    c->SetHierarchyCapacity(10);
    TransformHierarchy* h = root->GetHierarchy();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(10u, h->capacity);
    EXPECT_EQ(10u, a->GetHierarchyCapacity());
    EXPECT_EQ((std::vector<Transform*>{root, a, b, c}), ChainedTransforms(*h));
    for (Transform* t : {root, a, b, c})
        EXPECT_EQ(h, t->GetHierarchy());
    // The 4 nodes occupy slots 0 to 3, so the free list of the 10-slot block starts at 4.
    EXPECT_EQ(4, h->firstFreeIndex);
    // The three offsets add up to (1, 0, 0) + (0, 1, 0) + (0, 0, 1). For c it is 1 + 2 = 3 on x.
    ExpectVec(Vector3f(1, 1, 1), b->GetPosition());
    ExpectVec(Vector3f(3, 0, 0), c->GetPosition());
    EXPECT_FALSE(b->GetHasChanged());
    EXPECT_TRUE(c->GetHasChanged());
    EXPECT_NE(0u, h->systemChanged[b->GetNodeIndex()] & (1u << system));
    ASSERT_EQ(1u, TransformChangeDispatch::Get()->GetQueueSize());
    EXPECT_EQ(h, TransformChangeDispatch::Get()->GetQueuedHierarchy(0));

    // Below the count is refused.
    LogCapture log;
    root->SetHierarchyCapacity(3);
    EXPECT_EQ(h, root->GetHierarchy());
    EXPECT_EQ(1u, log.messages.size());

    // Room for 2 more fits in 10; for 7 more it doubles count + n.
    root->EnsureHierarchyCapacity(2);
    EXPECT_EQ(10u, root->GetHierarchyCapacity());
    // 4 nodes plus 7 is 11, more than the capacity of 10, so the block grows to 2 * 11 = 22. The
    // earlier request needed 4 + 2 = 6 and changed nothing.
    root->EnsureHierarchyCapacity(7);
    EXPECT_EQ(22u, root->GetHierarchyCapacity());
    // The last descendant is the final node of the subtree in depth-first order: c for root, b for
    // a.
    EXPECT_EQ(c->GetNodeIndex(), root->GetLastDescendantIndex());
    EXPECT_EQ(b->GetNodeIndex(), a->GetLastDescendantIndex());
}

// ---------------------------------------------------------------------------
// Consistency

TEST_F(TransformComponentTest, CheckConsistencyRepairsNonFiniteValues)
{
    struct Case
    {
        Quaternionf stored;
        Vector3f scale;
        Quaternionf expected;
        Vector3f expectedScale;
    };
    // Rotations come out at unit length: (0, 3, 0, 4) has length 5 and becomes (0, 0.6, 0, 0.8).
    // For (-3e20, 0, 4e20, 0) the squares, 9e40 and 1.6e41, do not fit in a float although the
    // length 5e20 does. With four components of 3e38 the length itself, 6e38, is past the float
    // range, yet each one still becomes 0.5. Zero, nearly zero and NaN rotations have no direction
    // and become the identity. In a scale, each infinite or NaN component turns to 0 and the
    // others stay.
    const Case cases[] = {
        {Quaternionf(0, 0, 0, 0), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {Quaternionf(kNaN, 0, 0, 1), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {Quaternionf(kNaN, kNaN, kNaN, kNaN), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {Quaternionf(0, 0, 0, 2), Vector3f(kInf, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(0, 1, 1)},
        {Quaternionf(0, 3, 0, 4), Vector3f(-kInf, kNaN, 2), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(0, 0, 2)},
        {Quaternionf(1e-6f, 0, 0, 0), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        // Squared lengths past the float range keep their direction.
        {Quaternionf(0, 0, 0, 1e30f), Vector3f(1, 1, 1), Quaternionf(0, 0, 0, 1), Vector3f(1, 1, 1)},
        {Quaternionf(-3e20f, 0, 4e20f, 0), Vector3f(1, 1, 1), Quaternionf(-0.6f, 0, 0.8f, 0), Vector3f(1, 1, 1)},
        {Quaternionf(3e38f, 3e38f, -3e38f, 3e38f), Vector3f(1, 1, 1), Quaternionf(0.5f, 0.5f, -0.5f, 0.5f),
         Vector3f(1, 1, 1)},
    };
    for (const Case& c : cases)
    {
        Transform* t = MakeLoaded("t");
        // The position is the same in every case: its two bad components must become 0 and the
        // finite 1 must survive, whatever happens to rotation and scale.
        t->SetSerializedLocalTRS(Vector3f(kInf, 1, kNaN), c.stored, c.scale);
        t->CheckConsistency();
        ExpectQuat(c.expected, t->GetSerializedLocalRotation());
        ExpectVec(c.expectedScale, t->GetSerializedLocalScale(), 0.0f);
        ExpectVec(Vector3f(0, 1, 0), t->GetSerializedLocalPosition(), 0.0f);
    }
}

// Each repaired vector is named once with what it keeps; finite values load
// without a word.
TEST_F(TransformComponentTest, CheckConsistencyNamesEachRepairedField)
{
    struct Case
    {
        Vector3f position;
        Quaternionf rotation;
        Vector3f scale;
        // Expected messages in the order they are logged, without the common prefix. An empty list
        // means that the values load silently.
        std::vector<std::string> lines;
    };
    // The bound 1.8446743e+19 is the square root of the largest float, so 1.8e19 passes and 1.9e19
    // does not. Past it the whole vector is replaced, a position by zeros and a scale by ones,
    // even if only one component is too large. A component that is not finite is zeroed alone
    // instead, as in (inf, 1, nan) giving (0, 1, 0).
    const Case cases[] = {
        {Vector3f(1.8e19f, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(0, 0, 0), {}},
        // A position or scale whose square leaves the float range: the
        // script setters' bound.
        {Vector3f(1e30f, 0, 0),
         Quaternionf(0, 0, 0, 1),
         Vector3f(0, 0, 0),
         {"m_LocalPosition (1e+30, 0, 0) is not in [-1.8446743e+19, 1.8446743e+19] in every component; (0, 0, 0) "
          "is used"}},
        {Vector3f(0, 0, 0),
         Quaternionf(0, 0, 0, 1),
         Vector3f(1.9e19f, 1, -1.8e19f),
         {"m_LocalScale (1.9e+19, 1, -1.8e+19) is not in [-1.8446743e+19, 1.8446743e+19] in every component; (1, "
          "1, 1) is used"}},
        // A rotation with no direction: the identity, named.
        {Vector3f(0, 0, 0),
         Quaternionf(0, 0, 0, 0),
         Vector3f(1, 1, 1),
         {"m_LocalRotation (0, 0, 0, 0) is too short to normalize; (0, 0, 0, 1) is used"}},
        {Vector3f(0, 0, 0),
         Quaternionf(1e-6f, 0, 0, 0),
         Vector3f(1, 1, 1),
         {"m_LocalRotation (1e-06, 0, 0, 0) is too short to normalize; (0, 0, 0, 1) is used"}},
        {Vector3f(0, 0, 0),
         Quaternionf(kNaN, 0, 0, 1),
         Vector3f(1, 1, 1),
         {"m_LocalRotation (nan, 0, 0, 1) is not finite; (0, 0, 0, 1) is used"}},
        {Vector3f(kInf, 1, kNaN),
         Quaternionf(0, 0, 0, 1),
         Vector3f(-kInf, 2, 2),
         {"m_LocalPosition (inf, 1, nan) is not finite; (0, 1, 0) is used",
          "m_LocalScale (-inf, 2, 2) is not finite; (0, 2, 2) is used"}},
        {Vector3f(0, 0, 0),
         Quaternionf(0, 0, 0, 1e30f),
         Vector3f(1, 1, 1),
         {"m_LocalRotation (0, 0, 0, 1e+30) is too long to normalize in single precision; (0, 0, 0, 1) is used"}},
        {Vector3f(0, 0, 0), Quaternionf(0, 0, 1e18f, 1e18f), Vector3f(1, 1, 1), {}},
    };
    for (const Case& c : cases)
    {
        Transform* t = MakeLoaded("t");
        t->SetSerializedLocalTRS(c.position, c.rotation, c.scale);
        // Starts after the values are set and is new for each case, so only messages from this one
        // check are counted.
        LogCapture log;
        t->CheckConsistency();
        // Stops the test on a different count, because the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(c.lines.size(), log.messages.size());
        for (size_t i = 0; i < c.lines.size(); ++i)
        {
            // These transforms were built in memory, hence the prefix that names no file; the rest
            // gives the type and the object's name.
            EXPECT_EQ("(not from a file): Transform 't': " + c.lines[i], log.messages[i].text);
            EXPECT_EQ(kLogTypeError, log.messages[i].type);
        }
    }
}

TEST_F(TransformComponentTest, CheckConsistencyRepairsChildLinks)
{
    Transform* parent = MakeLoaded("parent");
    Transform* child = MakeLoaded("child", parent);
    Transform* stranger = MakeLoaded("stranger");
    Transform* other = MakeLoaded("other");
    // MakeLoaded has already listed child once, so the list below becomes child, child, null,
    // child, stranger and must shrink to child alone. Three links to one child give a single
    // message.
    Transform::TransformComList& children = parent->GetChildrenInternal();
    children.push_back(child);
    children.push_back(nullptr);
    children.push_back(child);
    children.push_back(stranger);
    // Only the pointer from child to father is set; other does not list stranger. That makes
    // stranger foreign to parent here and leaves the second half of the link for stranger's own
    // check at the end.
    stranger->SetParentInternal(other);

    LogCapture log;
    parent->CheckConsistency();
    EXPECT_EQ(1u, children.size());
    EXPECT_EQ(child, children[0]);
    EXPECT_EQ(1, log.CountMessages("CheckConsistency: Transform child can't be loaded", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("CheckConsistency: Transform child has another parent", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("CheckConsistency: Transform child is linked multiple times to parent; removed "
                                   "extraneous links from parent",
                                   kLogTypeError));

    // Each entry keeps its place and its line comes in list order: a child
    // listed more than once is named where it is first listed, and every
    // missing or foreign entry has its own line.
    const char* const kMissing = "CheckConsistency: Transform child can't be loaded";
    const char* const kForeign = "CheckConsistency: Transform child has another parent";
    const char* const kTwice =
        "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent";
    Transform* a = MakeLoaded("a", parent);
    Transform* b = MakeLoaded("b", parent);
    Transform* c = MakeLoaded("c", parent);
    const std::vector<Transform*> stored{stranger, b, nullptr, a, b, c, stranger, a, a, nullptr, child};
    // Expected trace: stranger is foreign, b is reported at its first place, null can't be loaded,
    // a is reported at its first place, the second b is dropped silently, c stays, stranger is
    // foreign again, both further a entries go silently, null is reported again, child stays. That
    // leaves b, a, c, child and six lines.
    children.assign(stored.begin(), stored.end());
    LogCapture ordered;
    parent->CheckConsistency();
    EXPECT_EQ((std::vector<Transform*>{b, a, c, child}), std::vector<Transform*>(children.begin(), children.end()));
    std::vector<std::string> lines;
    for (const LogCapture::Message& message : ordered.messages)
        lines.push_back(message.text);
    EXPECT_EQ((std::vector<std::string>{kForeign, kTwice, kMissing, kTwice, kForeign, kMissing}), lines);

    // A child missing from its father's list is added there.
    stranger->CheckConsistency();
    ASSERT_EQ(1, other->GetChildrenCount());
    EXPECT_EQ(stranger, &other->GetChild(0));
}

// A load's checks find a child in its father's list through the scope's
// index; they end with the lists and lines of the checks one by one, the
// father's own check among the children's (its list shrinks under the index).
TEST_F(TransformComponentTest, ChildChecksInALoadScopeEndAsTheChecksOneByOne)
{
    // Both runs use the same damaged lists and the same expectations, so the indexed lookup is
    // held to the result of the plain one.
    for (const bool scoped : {false, true})
    {
        SCOPED_TRACE(scoped ? "scoped" : "one by one");
        Transform* parent = MakeLoaded("parent");
        Transform* other = MakeLoaded("other");
        Transform* a = MakeLoaded("a", parent);
        Transform* b = MakeLoaded("b", parent);
        Transform* c = MakeLoaded("c", parent);
        Transform* d = MakeLoaded("d", parent);
        Transform* stranger = MakeLoaded("stranger", other);
        Transform::TransformComList& children = parent->GetChildrenInternal();
        // c and d name parent as father but are not listed, b is listed twice, one entry is null,
        // and stranger belongs to other, whose own list is emptied below.
        const std::vector<Transform*> stored{b, nullptr, a, b, stranger};
        children.assign(stored.begin(), stored.end());
        other->GetChildrenInternal().clear();
        LogCapture log;
        {
            // The optional lets one loop run with or without the scope, and the braces end the
            // scope before the lists are compared.
            std::optional<Transform::ChildListCheckScope> scope;
            if (scoped)
                scope.emplace();
            // a is found. c is appended behind stranger. The check of parent then drops the null,
            // the second b and stranger, leaving b, a, c and giving the three messages. d is
            // appended after that shrink, so stale positions in the index would show here. The
            // second check of c must find it and not add it again. stranger goes into other's
            // list.
            for (Transform* t : {a, c, parent, d, c, b, stranger})
                t->CheckConsistency();
        }
        EXPECT_EQ((std::vector<Transform*>{b, a, c, d}), std::vector<Transform*>(children.begin(), children.end()));
        ASSERT_EQ(1, other->GetChildrenCount());
        EXPECT_EQ(stranger, &other->GetChild(0));
        EXPECT_EQ(3u, log.messages.size());
    }
}

// ---------------------------------------------------------------------------
// Serialization

TEST_F(TransformComponentTest, BinaryLayoutAndRoundTrip)
{
    Transform* parent = MakeLoaded("parent");
    Transform* t = MakeLoaded("t", parent);
    Transform* c1 = MakeLoaded("c1", t);
    Transform* c2 = MakeLoaded("c2", t);
    // Nearly every number differs, so two fields written in the wrong order cannot produce the
    // same bytes.
    t->SetSerializedLocalTRS(Vector3f(4, 5, 6), Quaternionf(0, 0, 0.6f, 0.8f), Vector3f(7, 8, 9));

    for (bool bigEndian : {false, true})
    {
        ByteWriter expected;
        expected.bigEndian = bigEndian;
        // Field order is owner, rotation, position, scale, child count, children, father: 12 + 40
        // + 4 + 24 + 12 = 92 bytes. The rotation comes before the position, unlike in the
        // arguments of SetSerializedLocalTRS.
        expected.Reference(t->GetGameObjectPtr());
        for (float f : {0.0f, 0.0f, 0.6f, 0.8f, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f})
            expected.Float(f);
        // The number of children, as a 4-byte size in front of the references.
        expected.Put(2, 4);
        expected.Reference(c1);
        expected.Reference(c2);
        expected.Reference(parent);
        // Writing is compared in little endian only. The big-endian bytes exist just to feed the
        // swapped reader below, which must give the same object.
        if (!bigEndian)
        {
            EXPECT_EQ(expected.bytes, WriteObject(*t));
        }

        Transform* copy = Create<Transform>();
        ReadObject(*copy, expected.bytes, 0, bigEndian);
        EXPECT_EQ(t->GetGameObjectPtr(), copy->GetGameObjectPtr());
        ExpectQuat(Quaternionf(0, 0, 0.6f, 0.8f), copy->GetSerializedLocalRotation());
        ExpectVec(Vector3f(4, 5, 6), copy->GetSerializedLocalPosition(), 0.0f);
        ExpectVec(Vector3f(7, 8, 9), copy->GetSerializedLocalScale(), 0.0f);
        ASSERT_EQ(2, copy->GetChildrenCount());
        EXPECT_EQ(c1, &copy->GetChild(0));
        EXPECT_EQ(c2, &copy->GetChild(1));
        EXPECT_EQ(parent, copy->GetParent());
        // Reading fills the serialized fields and links but builds no hierarchy; that waits for an
        // awake or a query.
        EXPECT_EQ(nullptr, copy->GetHierarchy());
        // Made by Create and not by the fixture's object factory, so the test has to delete it
        // itself.
        Object::Delete(copy);
    }
}

TEST_F(TransformComponentTest, WithoutOwnerReferencesOnlyTheTenFloatsTravel)
{
    Transform* parent = MakeLoaded("parent");
    Transform* t = MakeLoaded("t", parent);
    // Gives t a child besides its owner and father, so that each kind of reference would lengthen
    // the output if it were written.
    MakeLoaded("child", t);
    std::vector<UInt8> written = WriteObject(*t, kIgnoreOwnerReference);
    // Ten floats of 4 bytes: four for the rotation, three each for position and scale. Even the
    // child count is left out.
    ASSERT_EQ(40u, written.size());

    ByteWriter data;
    for (float f : {0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 2.0f, 3.0f, 0.5f, 0.5f, 0.5f})
        data.Float(f);
    Transform* copy = Create<Transform>();
    ReadObject(*copy, data.bytes, kIgnoreOwnerReference);
    ExpectQuat(Quaternionf(0, 1, 0, 0), copy->GetSerializedLocalRotation());
    ExpectVec(Vector3f(1, 2, 3), copy->GetSerializedLocalPosition(), 0.0f);
    ExpectVec(Vector3f(0.5f, 0.5f, 0.5f), copy->GetSerializedLocalScale(), 0.0f);
    EXPECT_EQ(0, copy->GetChildrenCount());
    EXPECT_EQ(nullptr, copy->GetParent());
    Object::Delete(copy);
}

// The serialized position is (1, 1, 1) and the node holds (9, 8, 7). While a hierarchy exists the
// node is the current value, so a write from the serialized fields would save stale data.
TEST_F(TransformComponentTest, WritingUsesTheLiveNodeValues)
{
    Transform* t = MakeLoaded("t", nullptr, Vector3f(1, 1, 1));
    t->AwakeAfterLoad(AwakeFromLoadMode(2));
    SetNodeTRS(*t->GetHierarchy(), t->GetNodeIndex(), Vector3f(9, 8, 7), Quaternionf(0, 0, 0, 1), Vector3f(2, 2, 2));
    std::vector<UInt8> written = WriteObject(*t, kIgnoreOwnerReference);
    ByteWriter expected;
    for (float f : {0.0f, 0.0f, 0.0f, 1.0f, 9.0f, 8.0f, 7.0f, 2.0f, 2.0f, 2.0f})
        expected.Float(f);
    EXPECT_EQ(expected.bytes, written);
}

TEST_F(TransformComponentTest, TypeTreeNamesTypesAndMetaFlags)
{
    Transform* t = MakeLoaded("t");
    TypeTree tree;
    GenerateTypeTree(*t, tree, 0);
    struct Expected
    {
        int level;
        const char* type;
        const char* name;
        // Bits that must be set in the entry's meta flags. Other bits are ignored, so a row with 0
        // makes no demand on the flags at all.
        UInt32 metaMask;
    };
    // One row per tree entry in depth-first order, with level as the depth. The order of the level
    // 1 rows is the order of the fields in the binary stream, so a change here means a change of
    // the stored format.
    const Expected expected[] = {
        {0, "Transform", "Base", 0},
        {1, "PPtr<GameObject>", "m_GameObject", 0x41},
        {2, "int", "m_FileID", 0},
        {2, "SInt64", "m_PathID", 0},
        {1, "Quaternionf", "m_LocalRotation", 0},
        {2, "float", "x", 0},
        {2, "float", "y", 0},
        {2, "float", "z", 0},
        {2, "float", "w", 0},
        {1, "Vector3f", "m_LocalPosition", 0x200000},
        {2, "float", "x", 0},
        {2, "float", "y", 0},
        {2, "float", "z", 0},
        {1, "Vector3f", "m_LocalScale", 0x200000},
        {2, "float", "x", 0},
        {2, "float", "y", 0},
        {2, "float", "z", 0},
        {1, "vector", "m_Children", 0x41},
        {2, "Array", "Array", 0},
        {3, "int", "size", 0},
        {3, "PPtr<Transform>", "data", 0},
        {4, "int", "m_FileID", 0},
        {4, "SInt64", "m_PathID", 0},
        {1, "PPtr<Transform>", "m_Father", 0x1},
        {2, "int", "m_FileID", 0},
        {2, "SInt64", "m_PathID", 0},
    };
    const dynamic_array<TypeTreeEntry>& nodes = tree.GetNodes();
    // Must stop on a mismatch, because the loop runs to the tree's size and indexes the table with
    // the same i.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        SCOPED_TRACE(i);
        TypeTreeIterator it(&tree, i);
        EXPECT_EQ(expected[i].level, nodes[i].m_Level);
        EXPECT_STREQ(expected[i].type, it.Type());
        EXPECT_STREQ(expected[i].name, it.Name());
        EXPECT_EQ(expected[i].metaMask, nodes[i].m_MetaFlag & expected[i].metaMask);
    }
    // The sizes of m_FileID and m_PathID: 4 + 8 gives the 12 bytes that ByteWriter::Reference
    // emits.
    EXPECT_EQ(4, nodes[2].m_ByteSize);
    EXPECT_EQ(8, nodes[3].m_ByteSize);
}

namespace
{
// A stored transform layout without "m_LocalScale".
struct StoredTransformWithoutScale
{
    // Declared under the name of the engine type and not the struct's own, so the stored layout
    // describes itself as a Transform. The two structs below do the same for their types.
    DECLARE_SERIALIZE(Transform)
    PPtr<GameObject> m_GameObject;
    Quaternionf m_LocalRotation{0, 0, 0, 1};
    Vector3f m_LocalPosition{0, 0, 0};
    std::vector<PPtr<Transform>> m_Children;
    PPtr<Transform> m_Father;
};
struct StoredQuaternion
{
    DECLARE_SERIALIZE(Quaternionf)
    float x, y, z, w;
};
struct StoredVector
{
    DECLARE_SERIALIZE(Vector3f)
    float x, y, z;
};
template <class TransferFunction> void StoredQuaternion::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(w);
}
template <class TransferFunction> void StoredVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
}
// Usable for writing and for building the type tree, not for reading: rotation and position go
// through local copies that are never stored back into the members.
template <class TransferFunction> void StoredTransformWithoutScale::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_GameObject);
    StoredQuaternion q{m_LocalRotation.x, m_LocalRotation.y, m_LocalRotation.z, m_LocalRotation.w};
    // Names the field explicitly, because the local is called q and the stored name has to be the
    // one the Transform reads.
    transfer.Transfer(q, "m_LocalRotation");
    StoredVector p{m_LocalPosition.x, m_LocalPosition.y, m_LocalPosition.z};
    transfer.Transfer(p, "m_LocalPosition");
    TRANSFER(m_Children);
    TRANSFER(m_Father);
}
} // namespace

TEST_F(TransformComponentTest, TypeTreeReadKeepsFieldsTheStoredLayoutLacks)
{
    Transform* parent = MakeLoaded("parent");
    Transform* child = MakeLoaded("child");
    StoredTransformWithoutScale stored;
    stored.m_LocalRotation = Quaternionf(0, 1, 0, 0);
    stored.m_LocalPosition = Vector3f(1, 2, 3);
    stored.m_Children.push_back(PPtr<Transform>(child));
    stored.m_Father = PPtr<Transform>(parent);

    TypeTree tree;
    {
        // The tree and the bytes are both produced from the same struct, so the layout given to
        // the reader describes the data exactly.
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    {
        MemoryCacheWriter sink(bytes);
        BinaryWriteTransfer writer;
        writer.GetWriter().Init(sink);
        writer.TransferRoot(stored);
        ASSERT_TRUE(writer.GetWriter().CompleteWriting());
    }
    Transform* target = Create<Transform>();
    // A scale that the stored data cannot supply. It must still be there after the read, which
    // shows that a field absent from the layout is left alone rather than reset to a default.
    target->SetSerializedLocalTRS(Vector3f(0, 0, 0), Quaternionf(0, 0, 0, 1), Vector3f(4, 5, 6));
    MemoryCacheReader cache(bytes);
    TypeTreeReadTransfer reader;
    // The reader works from the stored tree and not from the Transform's own layout; it has to be
    // given that tree to find each field in the bytes.
    reader.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    reader.GetReader().Init(cache, 0, bytes.size());
    target->TransferSafeRead(reader);
    ExpectQuat(Quaternionf(0, 1, 0, 0), target->GetSerializedLocalRotation());
    ExpectVec(Vector3f(1, 2, 3), target->GetSerializedLocalPosition(), 0.0f);
    ExpectVec(Vector3f(4, 5, 6), target->GetSerializedLocalScale(), 0.0f);
    ASSERT_EQ(1, target->GetChildrenCount());
    EXPECT_EQ(child, &target->GetChild(0));
    EXPECT_EQ(parent, target->GetParent());
    Object::Delete(target);
}

TEST_F(TransformComponentTest, RemappingReplacesReferences)
{
    Transform* t = MakeLoaded("t");
    Transform* oldChild = MakeLoaded("old", t);
    Transform* newChild = MakeLoaded("new");
    Transform* newFather = MakeLoaded("father");
    // Three rules: the old child's ID becomes the new child's, an empty reference becomes the new
    // father, and other IDs, such as the owner's, come back unchanged. Every call is recorded with
    // its flags.
    struct Remap : GenerateIDFunctor
    {
        InstanceID from = 0, to = 0, father = 0;
        std::vector<std::pair<InstanceID, SInt32>> seen;
        InstanceID GenerateInstanceID(InstanceID id, SInt32 metaFlags) override
        {
            seen.emplace_back(id, metaFlags);
            if (id == from)
                return to;
            // t has no father, so its father reference arrives here as the empty ID; returning a
            // real ID shows that empty references are offered for remapping too.
            if (id == kInstanceIDNone)
                return father;
            return id;
        }
    } remap;
    remap.from = oldChild->GetInstanceID();
    remap.to = newChild->GetInstanceID();
    remap.father = newFather->GetInstanceID();
    // The second argument turns on write-back: IDs returned by the functor replace the references
    // in t. The observing transfer further down passes false.
    PPtrRemapTransfer transfer(0, true);
    transfer.SetGenerateIDFunctor(&remap);
    t->TransferRemapPPtrs(transfer);
    ASSERT_EQ(1, t->GetChildrenCount());
    EXPECT_EQ(newChild, &t->GetChild(0));
    EXPECT_EQ(newFather, t->GetParent());
    // Owner, one child (under the list's flags), father.
    ASSERT_EQ(3u, remap.seen.size());
    EXPECT_EQ(0x41, remap.seen[1].second & 0x41);
    // The father must have 0x1 set and 0x40 clear, while the child has both. These are the same
    // flags that the type tree shows for m_Father and m_Children.
    EXPECT_EQ(0x1, remap.seen[2].second & 0x41);

    // Without write-back nothing changes.
    PPtrRemapTransfer observe(0, false);
    observe.SetGenerateIDFunctor(&remap);
    t->TransferRemapPPtrs(observe);
    EXPECT_EQ(newChild, &t->GetChild(0));
}

// ---------------------------------------------------------------------------
// Has-changed flag

TEST_F(TransformComponentTest, HasChangedNeverQueues)
{
    Transform* t = MakeLoaded("t");
    t->AwakeAfterLoad(AwakeFromLoadMode(2));
    t->SetHasChanged(false);
    EXPECT_FALSE(t->GetHasChanged());
    t->SetHasChanged(true);
    EXPECT_TRUE(t->GetHasChanged());
    // The bit does reach the combined mask, so the queue stays empty below because has-changed
    // alone does not count there, not because nothing was marked.
    EXPECT_NE(0u, t->GetHierarchy()->combinedSystemChanged & HasChangedBit());
    TransformChangeDispatch::Get()->QueueHierarchy(*t->GetHierarchy());
    EXPECT_EQ(-1, t->GetHierarchy()->queueIndex);
    EXPECT_EQ(0u, TransformChangeDispatch::Get()->GetQueueSize());
}

// ---------------------------------------------------------------------------
// Releasing, scene roots

namespace
{
// Records scene calls and keeps the roots in a ring of nodes around head. The members are static
// because the services are plain function pointers that carry no context.
struct FakeScenes
{
    static inline Scene* loading = nullptr;
    static inline Scene* active = nullptr;
    static inline std::vector<std::pair<Scene*, Transform*>> added;
    static inline std::vector<Transform*> removed;
    static inline SceneRootNode head;

    static Scene* Loading() { return loading; }
    static Scene* Active() { return active; }
    static void Add(Scene& scene, Transform& t)
    {
        added.emplace_back(&scene, &t);
        SceneRootNode& node = t.GetSceneRootNode();
        // Inserts at the end of the ring, just before head. The old last node is read from
        // head.prev twice, so head.prev may be overwritten only in the last step.
        node.prev = head.prev;
        node.next = &head;
        head.prev->next = &node;
        head.prev = &node;
        t.SetSceneInternal(&scene);
    }
    static void Remove(Transform& t)
    {
        removed.push_back(&t);
        SceneRootNode& node = t.GetSceneRootNode();
        // The transform must be linked, since both neighbours are dereferenced. Clearing its own
        // pointers afterwards is what makes the node count as not linked.
        node.prev->next = node.next;
        node.next->prev = node.prev;
        node.next = node.prev = nullptr;
        t.SetSceneInternal(nullptr);
    }
    // Has to run before anything else here: it points head at itself, which Add relies on for an
    // empty ring, and drops what an earlier test recorded. It also resets loading and active, so a
    // test sets those afterwards.
    static void Install()
    {
        loading = active = nullptr;
        added.clear();
        removed.clear();
        head.next = head.prev = &head;
        TransformSceneServices services;
        services.getLoadingScene = &Loading;
        services.getActiveScene = &Active;
        services.addRoot = &Add;
        services.removeRoot = &Remove;
        SetTransformSceneServices(services);
    }
    static void Uninstall() { SetTransformSceneServices(TransformSceneServices()); }
};
// Made-up addresses with no Scene behind them. They may be stored and compared but must not be
// dereferenced.
Scene* const kSceneA = reinterpret_cast<Scene*>(std::uintptr_t(0xA0));
Scene* const kSceneB = reinterpret_cast<Scene*>(std::uintptr_t(0xB0));
} // namespace

TEST_F(TransformComponentTest, AwakeLinksNonPersistentRootsIntoTheLoadingOrActiveScene)
{
    FakeScenes::Install();
    FakeScenes::active = kSceneB;
    FakeScenes::loading = kSceneA;
    Transform* root = MakeLoaded("root");
    Transform* child = MakeLoaded("child", root);
    Transform* asset = MakeLoaded("asset");
    asset->SetIsPersistent(true);
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    child->AwakeAfterLoad(AwakeFromLoadMode(2));
    asset->AwakeAfterLoad(AwakeFromLoadMode(2));
    ASSERT_EQ(1u, FakeScenes::added.size());
    // Both scenes are set, and the loading one is chosen over the active one. The child and the
    // persistent asset were awoken too but produced no call.
    EXPECT_EQ(std::make_pair(kSceneA, root), FakeScenes::added[0]);
    // Only root was passed to Add, yet its child reports the same scene.
    EXPECT_EQ(kSceneA, child->GetScene());
    EXPECT_EQ(nullptr, asset->GetScene());
    // Linked already: a second awake adds nothing.
    root->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, FakeScenes::added.size());

    FakeScenes::loading = nullptr;
    Transform* late = MakeLoaded("late");
    late->AwakeAfterLoad(AwakeFromLoadMode(2));
    ASSERT_EQ(2u, FakeScenes::added.size());
    EXPECT_EQ(kSceneB, late->GetScene());

    // Destroying a root leaves the list and frees the hierarchy, taking it
    // out of the change queue; the remaining owners are detached.
    TransformHierarchy* h = root->GetHierarchy();
    const SInt32 system = TransformChangeDispatch::Get()->RegisterSystem(1);
    h->combinedSystemChanged |= 1u << system;
    TransformChangeDispatch::Get()->QueueHierarchy(*h);
    // late has no bit of the new system at this point, only has-changed from being new, so this
    // call does not queue it. The call after the bit is set does, which gives the two entries.
    TransformChangeDispatch::Get()->QueueHierarchy(*late->GetHierarchy());
    late->GetHierarchy()->combinedSystemChanged |= 1u << system;
    TransformChangeDispatch::Get()->QueueHierarchy(*late->GetHierarchy());
    ASSERT_EQ(2u, TransformChangeDispatch::Get()->GetQueueSize());
    root->CleanupBeforeDestroy();
    EXPECT_EQ((std::vector<Transform*>{root}), FakeScenes::removed);
    EXPECT_EQ(nullptr, root->GetHierarchy());
    EXPECT_EQ(nullptr, child->GetHierarchy());
    // The queue held root's hierarchy and then late's. Removing the first moves late's from place
    // 1 to 0, and its queueIndex must follow, or a later removal would hit the wrong entry.
    ASSERT_EQ(1u, TransformChangeDispatch::Get()->GetQueueSize());
    EXPECT_EQ(late->GetHierarchy(), TransformChangeDispatch::Get()->GetQueuedHierarchy(0));
    EXPECT_EQ(0, late->GetHierarchy()->queueIndex);
    FakeScenes::Uninstall();
}

TEST_F(TransformComponentTest, ReleaseHierarchyCopiesValuesBackAndDetachesOwners)
{
    Transform* root = MakeLoaded("root");
    Transform* child = MakeLoaded("child", root);
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    // Changes the child's node only. Its serialized fields still hold the loaded values, so the
    // checks below pass only if the release copies the node back.
    SetNodeTRS(*root->GetHierarchy(), child->GetNodeIndex(), Vector3f(1, 2, 3), Quaternionf(0, 0, 1, 0),
               Vector3f(3, 3, 3));
    // Detaches every owner in the tree, not just the transform it is called on.
    root->ReleaseHierarchy();
    EXPECT_EQ(nullptr, root->GetHierarchy());
    EXPECT_EQ(nullptr, child->GetHierarchy());
    ExpectVec(Vector3f(1, 2, 3), child->GetSerializedLocalPosition(), 0.0f);
    ExpectVec(Vector3f(3, 3, 3), child->GetSerializedLocalScale(), 0.0f);
    // Queries build it again from those values.
    ExpectVec(Vector3f(1, 2, 3), child->GetPosition());
    EXPECT_EQ(root->GetHierarchy(), child->GetHierarchy());
}

// ---------------------------------------------------------------------------
// Merge and replace

TEST_F(TransformComponentTest, ReplaceTakesOverParentChildrenNodeAndScenePlace)
{
    FakeScenes::Install();
    FakeScenes::loading = kSceneA;
    Transform* parent = MakeLoaded("parent");
    Transform* old = MakeLoaded("old", parent, Vector3f(1, 0, 0));
    Transform* child = MakeLoaded("child", old, Vector3f(0, 1, 0));
    Transform* sibling = MakeLoaded("sibling", parent);
    parent->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformHierarchy* h = parent->GetHierarchy();
    const SInt32 slot = old->GetNodeIndex();

    // Has no game object and is not known to the fixture's factory, which is why the test unlinks
    // and deletes it at the end.
    Transform* replacement = Create<Transform>();
    ReplaceTransformInHierarchy(*old, *replacement);
    EXPECT_EQ(parent, replacement->GetParent());
    EXPECT_EQ(replacement, &parent->GetChild(0));
    EXPECT_EQ(sibling, &parent->GetChild(1));
    ASSERT_EQ(1, replacement->GetChildrenCount());
    EXPECT_EQ(replacement, child->GetParent());
    // The replacement takes over the existing slot in the same block. Nothing is rebuilt, so the
    // child keeps its node and its position (1, 0, 0) + (0, 1, 0).
    EXPECT_EQ(h, replacement->GetHierarchy());
    EXPECT_EQ(slot, replacement->GetNodeIndex());
    EXPECT_EQ(replacement, h->transforms[slot]);
    EXPECT_EQ(nullptr, old->GetHierarchy());
    EXPECT_EQ(0, old->GetChildrenCount());
    EXPECT_EQ(nullptr, old->GetParent());
    ExpectVec(Vector3f(1, 1, 0), child->GetPosition());
    ExpectVec(Vector3f(1, 0, 0), replacement->GetSerializedLocalPosition(), 0.0f);

    // A root keeps its place in the scene's list.
    Transform* otherRoot = MakeLoaded("otherRoot");
    // Awoken after parent, so it stands behind it in the scene's ring. The replacement must appear
    // in front of it; removing and adding it again would put it last.
    otherRoot->AwakeAfterLoad(AwakeFromLoadMode(2));
    Transform* rootReplacement = Create<Transform>();
    ReplaceTransformInHierarchy(*parent, *rootReplacement);
    EXPECT_EQ(kSceneA, rootReplacement->GetScene());
    EXPECT_FALSE(parent->GetSceneRootNode().IsLinked());
    EXPECT_EQ(&rootReplacement->GetSceneRootNode(), FakeScenes::head.next);
    EXPECT_EQ(&otherRoot->GetSceneRootNode(), rootReplacement->GetSceneRootNode().next);
    EXPECT_EQ(rootReplacement, h->transforms[0]);
    ExpectVec(Vector3f(1, 1, 0), child->GetPosition());

    // Detach everything from the test's objects before they are deleted.
    rootReplacement->ReleaseHierarchy();
    FakeScenes::Remove(*rootReplacement);
    // Their children (the objects' own transforms) no longer point at them.
    for (Transform* t : {replacement, rootReplacement})
        for (Transform* c : t->GetChildrenInternal())
            c->SetParentInternal(nullptr);
    // A separate loop on purpose of order: replacement is itself a child of rootReplacement.
    // Deleting it in the loop above would leave that loop calling SetParentInternal on a deleted
    // object.
    for (Transform* t : {replacement, rootReplacement})
    {
        t->GetChildrenInternal().clear();
        Object::Delete(t);
    }
    FakeScenes::Uninstall();
}

TEST_F(TransformComponentTest, MergeMovesChildrenAndPlaceIntoTheTarget)
{
    // parent, source and target have different positions, so the sums below tell whose values the
    // target ended up with.
    Transform* parent = MakeLoaded("parent", nullptr, Vector3f(0, 0, 5));
    Transform* source = MakeLoaded("source", parent, Vector3f(1, 0, 0));
    Transform* a = MakeLoaded("a", source, Vector3f(0, 1, 0));
    Transform* b = MakeLoaded("b", source, Vector3f(0, 2, 0));
    parent->AwakeAfterLoad(AwakeFromLoadMode(2));
    // The target is a separate root (a second Transform of source's object).
    Transform* target = MakeLoaded("target", nullptr, Vector3f(7, 7, 7));
    Transform* own = MakeLoaded("own", target, Vector3f(0, 0, 1));
    target->AwakeAfterLoad(AwakeFromLoadMode(2));

    // With true, the target gives up its own (7, 7, 7) for source's (1, 0, 0) and takes source's
    // place under parent. Its own child stays first and the moved children follow in their old
    // order.
    MergeTransformInto(*source, *target, true);
    EXPECT_EQ(parent, target->GetParent());
    ASSERT_EQ(1, parent->GetChildrenCount());
    EXPECT_EQ(target, &parent->GetChild(0));
    ASSERT_EQ(3, target->GetChildrenCount());
    EXPECT_EQ(own, &target->GetChild(0));
    EXPECT_EQ(a, &target->GetChild(1));
    EXPECT_EQ(b, &target->GetChild(2));
    EXPECT_EQ(target, a->GetParent());
    EXPECT_EQ(0, source->GetChildrenCount());
    EXPECT_EQ(nullptr, source->GetParent());
    EXPECT_EQ(nullptr, source->GetHierarchy());

    // One hierarchy for the whole tree, with the source's values copied.
    TransformHierarchy* h = parent->GetHierarchy();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ((std::vector<Transform*>{parent, target, own, a, b}), ChainedTransforms(*h));
    for (Transform* t : {target, own, a, b})
        EXPECT_EQ(h, t->GetHierarchy());
    // (0, 0, 5) + (1, 0, 0). From there a adds 1 on y, and own, which was in another tree before,
    // adds 1 on z.
    ExpectVec(Vector3f(1, 0, 5), target->GetPosition());
    ExpectVec(Vector3f(1, 1, 5), a->GetPosition());
    ExpectVec(Vector3f(1, 0, 6), own->GetPosition());

    // Without the copy the target keeps its own values.
    Transform* second = MakeLoaded("second", nullptr, Vector3f(3, 0, 0));
    second->AwakeAfterLoad(AwakeFromLoadMode(2));
    Transform* third = MakeLoaded("third", nullptr, Vector3f(0, 9, 0));
    // third was never awake, so this also covers a source that has no hierarchy.
    MergeTransformInto(*third, *second, false);
    ExpectVec(Vector3f(3, 0, 0), second->GetPosition());
}

// Going through the source's child list alone would not find this child, and its father pointer
// would stay on a transform that goes away after the merge.
TEST_F(TransformComponentTest, MergeMovesAnUnlistedChildOfTheSourceSoItsFatherCannotDangle)
{
    Transform* source = MakeLoaded("source", nullptr, Vector3f(1, 0, 0));
    Transform* stray = MakeLoaded("stray", source, Vector3f(0, 1, 0));
    // Damaged data: the child names its father, the father does not list it.
    source->GetChildrenInternal().clear();
    Transform* target = MakeLoaded("target", nullptr, Vector3f(5, 0, 0));
    target->AwakeAfterLoad(AwakeFromLoadMode(2));

    MergeTransformInto(*source, *target, false);
    EXPECT_EQ(target, stray->GetParent());
    ASSERT_EQ(1, target->GetChildrenCount());
    EXPECT_EQ(stray, &target->GetChild(0));
    EXPECT_EQ(target->GetHierarchy(), stray->GetHierarchy());
}

// The opposite damage: the source's father pointer is null, so it cannot lead to the list that
// still holds the source.
TEST_F(TransformComponentTest, MergeTakesTheSourceOutOfListsThatNameItWithoutBeingItsFather)
{
    Transform* source = MakeLoaded("source", nullptr, Vector3f(1, 0, 0));
    Transform* lister = MakeLoaded("lister", nullptr, Vector3f(0, 2, 0));
    // Damaged data: a list names the source, which names no father.
    lister->GetChildrenInternal().push_back(source);
    Transform* target = MakeLoaded("target", nullptr, Vector3f(5, 0, 0));
    target->AwakeAfterLoad(AwakeFromLoadMode(2));

    MergeTransformInto(*source, *target, false);
    // The source is deleted after a merge: no list may keep it.
    EXPECT_EQ(0, lister->GetChildrenCount());
}

// ---------------------------------------------------------------------------
// Class set-up, listeners, hierarchy-change reports

TEST_F(TransformComponentTest, ClassSetUpRegistersTheHasChangedSystemAndMessages)
{
    EXPECT_EQ(4, TypeOf<Transform>()->persistentTypeID);
    ASSERT_NE(nullptr, TransformChangeDispatch::Get());
    ASSERT_NE(nullptr, TransformHierarchyChangeDispatch::Get());
    // Has-changed is the first system registered, so its index is 0 and its mask 1 << 0 = 1. The
    // mask of 1 on the next line also shows that no other system is registered at this point;
    // those added by tests get other bits.
    EXPECT_EQ(0, gHasChangedSystemIndex);
    EXPECT_EQ(1u, TransformChangeDispatch::Get()->GetSystemsInterestedIn(7));
    EXPECT_STREQ("OnTransformChanged", kOnTransformChanged.messageName);
    EXPECT_EQ(MessageIdentifier::kUseMessageMask, kOnTransformChanged.options);
    EXPECT_EQ(GetPlainTypeRecord(kPlainTypeInt), kOnTransformChanged.parameterType);
    EXPECT_EQ(MessageIdentifier::kSendToScripts, kOnTransformChildrenChanged.options);
    EXPECT_GE(kOnTransformChanged.messageID, 0);
}

TEST_F(TransformComponentTest, ListenerBitFollowsTheMessageMask)
{
    Transform* root = MakeLoaded("root");
    Transform* child = MakeLoaded("child", root);
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformHierarchy& h = *root->GetHierarchy();
    EXPECT_FALSE(h.IsMessageListener(child->GetNodeIndex()));
    EXPECT_EQ(0u, child->GetMessageMask());
    // The component is added to the game object, and the changed message mask travels from there
    // to the transform's node.
    AddListener(child);
    EXPECT_TRUE(h.IsMessageListener(child->GetNodeIndex()));
    EXPECT_NE(0u, child->GetMessageMask());
    // Reports an empty mask directly, without removing the component, so only the step from mask
    // to node bit is under test.
    child->OnMessageMaskChanged(0);
    EXPECT_FALSE(h.IsMessageListener(child->GetNodeIndex()));

    // A tree built after the listener was added picks it up.
    Transform* other = MakeLoaded("other");
    AddListener(other); // also awakes nothing of the transform
    Transform* otherChild = MakeLoaded("otherChild", other);
    AddListener(otherChild);
    // Leaves both transforms without a hierarchy, so the next awake builds the tree anew and has
    // to derive the listener bits from the masks already present.
    otherChild->ReleaseHierarchy();
    other->ReleaseHierarchy();
    otherChild->AwakeAfterLoad(AwakeFromLoadMode(2));
    EXPECT_TRUE(other->GetHierarchy()->IsMessageListener(0));
    EXPECT_TRUE(other->GetHierarchy()->IsMessageListener(1));
}

namespace
{
struct CreatedReports
{
    static inline std::vector<std::vector<SInt32>> calls;
    // Keeps the slot indices by value, one list per call, and does not hold on to items after
    // returning.
    static void Record(const TransformAccess* items, unsigned count)
    {
        std::vector<SInt32> indices;
        for (unsigned i = 0; i < count; ++i)
            indices.push_back(items[i].index);
        calls.push_back(indices);
    }
};
} // namespace

TEST_F(TransformComponentTest, BuildingAndResizingReportKindOne)
{
    // The record is static and would otherwise still contain calls from an earlier run of the
    // test.
    CreatedReports::calls.clear();
    TransformHierarchyChangeDispatch& dispatch = *TransformHierarchyChangeDispatch::Get();
    const SInt32 system =
        dispatch.RegisterSystem(TransformHierarchyChangeDispatch::kHierarchyCreated, &CreatedReports::Record);
    Transform* root = MakeLoaded("root");
    Transform* child = MakeLoaded("child", root);
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    // Fresh nodes carry no hierarchy interest: nothing is reported yet.
    EXPECT_TRUE(CreatedReports::calls.empty());
    dispatch.SetSystemInterested(*root->GetHierarchy(), child->GetNodeIndex(), system, true);
    // Going from 2 slots to 8 needs a new block, which counts as a created hierarchy. The report
    // lists just the child, the one node with interest, so that interest must have been copied
    // along.
    root->SetHierarchyCapacity(8);
    ASSERT_EQ(1u, CreatedReports::calls.size());
    EXPECT_EQ((std::vector<SInt32>{child->GetNodeIndex()}), CreatedReports::calls[0]);
    EXPECT_TRUE(dispatch.IsSystemInterested(*root->GetHierarchy(), child->GetNodeIndex(), system));
}

// No transform is awoken here: the first position query builds the tree for both, and the sum (0,
// 0, 1) + (2, 0, 0) shows that parent values are included.
TEST_F(TransformComponentTest, QueriesBuildTheHierarchyOnFirstUse)
{
    Transform* root = MakeLoaded("root", nullptr, Vector3f(0, 0, 1));
    Transform* child = MakeLoaded("child", root, Vector3f(2, 0, 0));
    EXPECT_EQ(nullptr, child->GetHierarchy());
    ExpectVec(Vector3f(2, 0, 1), child->GetPosition());
    EXPECT_EQ(root->GetHierarchy(), child->GetHierarchy());
    EXPECT_EQ(1, child->GetDepth());
    EXPECT_TRUE(child->IsChildOf(*root));
    // A transform counts as a child of itself, so a caller that wants real descendants has to rule
    // out equality first.
    EXPECT_TRUE(child->IsChildOf(*child));
    EXPECT_FALSE(root->IsChildOf(*child));
    EXPECT_EQ(root, &child->GetRoot());
    EXPECT_EQ(2u, child->GetHierarchyCount());
}

TEST_F(TransformComponentTest, DestroyingAChildBeforeItsRootLeavesNoDanglingOwner)
{
    Transform* root = MakeLoaded("root");
    Transform* child = MakeLoaded("child", root);
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformHierarchy* h = root->GetHierarchy();
    // Read before the cleanup, since the child has no hierarchy afterwards to look its slot up in.
    const SInt32 slot = child->GetNodeIndex();
    child->CleanupBeforeDestroy();
    EXPECT_EQ(nullptr, child->GetHierarchy());
    // The block stays because root still uses it; only the slot's owner is cleared. Code that goes
    // through transforms must therefore expect null entries.
    EXPECT_EQ(nullptr, h->transforms[slot]);
    EXPECT_EQ(h, root->GetHierarchy());
}

TEST_F(TransformComponentTest, RebindCopiedNodesLinksOwnersOfACopiedTree)
{
    Transform* root = MakeLoaded("root");
    Transform* a = MakeLoaded("a", root);
    MakeLoaded("b", a);
    MakeLoaded("c", root);
    root->AwakeAfterLoad(AwakeFromLoadMode(2));
    TransformHierarchy& source = *root->GetHierarchy();

    TransformHierarchy* copy = CreateTransformHierarchy(4);
    // Maps a source slot to its slot in the copy, with -1 for slots that are not copied. It is
    // sized by the source's capacity because it is indexed with source slots.
    std::vector<SInt32> slotMap(source.capacity, -1);
    ASSERT_EQ(0, source.CopySubtree(0, *copy, HasChangedBit(), true, slotMap.data()));
    // New owners, one per copied slot; the source transforms by new slot.
    std::vector<Transform*> sourceBySlot(4, nullptr);
    std::vector<Transform*> clones;
    for (SInt32 k = 0; k < 4; ++k)
    {
        Transform* clone = Create<Transform>();
        clones.push_back(clone);
        // The two tables use different keys: sourceBySlot is indexed by the new slot and slotMap
        // by the source slot. Mixing them up goes unnoticed while both numberings agree.
        sourceBySlot[slotMap[k]] = source.transforms[k];
        copy->transforms[slotMap[k]] = clone;
    }
    // Until this call the clones are mere entries in the copy's transforms array. It gives them
    // their hierarchy and node index, and parent and child links that follow the source tree but
    // name clones.
    copy->RebindCopiedNodes(sourceBySlot.data(), slotMap.data(), 0);
    Transform* cloneRoot = copy->transforms[0];
    EXPECT_EQ(nullptr, cloneRoot->GetParent());
    ASSERT_EQ(2, cloneRoot->GetChildrenCount());
    Transform& cloneA = cloneRoot->GetChild(0);
    EXPECT_EQ(copy->transforms[slotMap[a->GetNodeIndex()]], &cloneA);
    EXPECT_EQ(cloneRoot, cloneA.GetParent());
    ASSERT_EQ(1, cloneA.GetChildrenCount());
    EXPECT_EQ(&cloneA, cloneA.GetChild(0).GetParent());
    for (SInt32 k = 0; k < 4; ++k)
    {
        EXPECT_EQ(copy, copy->transforms[k]->GetHierarchy());
        EXPECT_EQ(k, copy->transforms[k]->GetNodeIndex());
    }
    EXPECT_TRUE(cloneA.GetHasChanged());

    // Frees the copied block while its owners still exist; the clones belong to no factory and are
    // deleted here one by one.
    cloneRoot->ReleaseHierarchy();
    for (Transform* clone : clones)
    {
        clone->GetChildrenInternal().clear();
        clone->SetParentInternal(nullptr);
        Object::Delete(clone);
    }
}

TEST_F(TransformComponentTest, LoadedChildListsAreRepairedBeforeTheHierarchyIsBuilt)
{
    // Child lists come from the file and may disagree with the fathers.
    Transform* a = MakeLoaded("a");
    Transform* b = MakeLoaded("b", a);
    Transform* c = MakeLoaded("c", b);
    a->GetChildrenInternal().push_back(b);       // listed twice
    a->GetChildrenInternal().push_back(nullptr); // could not be loaded
    Transform* stranger = MakeLoaded("stranger");
    stranger->GetChildrenInternal().push_back(c); // c's father is b

    LogCapture log;
    // The repair must come before the build: c would otherwise get a node in stranger's tree
    // although its father b belongs to another one. The stranger ends up alone with an empty list.
    stranger->AwakeAfterLoad(AwakeFromLoadMode(2));
    EXPECT_EQ(1u, stranger->GetHierarchyCount());
    EXPECT_EQ(0, stranger->GetChildrenCount());
    EXPECT_EQ(1, log.CountMessages("Transform child has another parent", kLogTypeError));

    // a's list is b, b, null and shrinks to b. c then comes in through b, giving three nodes, with
    // c at depth 2.
    a->AwakeAfterLoad(AwakeFromLoadMode(2));
    EXPECT_EQ(1, log.CountMessages("Transform child is listed more than once", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Transform child can't be loaded", kLogTypeError));
    ASSERT_EQ(1, a->GetChildrenCount());
    EXPECT_EQ(b, &a->GetChild(0));
    EXPECT_EQ(3u, a->GetHierarchyCount());
    for (Transform* t : {a, b, c})
        EXPECT_EQ(a->GetHierarchy(), t->GetHierarchy());
    EXPECT_EQ(2, c->GetDepth());
    EXPECT_EQ(nullptr, stranger->GetParent());
    EXPECT_NE(a->GetHierarchy(), stranger->GetHierarchy());

    // Children that name their lister's ancestor as father: the walk down
    // from a root would otherwise never end.
    Transform* top = MakeLoaded("top");
    Transform* mid = MakeLoaded("mid", top);
    mid->GetChildrenInternal().push_back(top);
    // top has no father, so mid's claim to it is dropped. Starting from mid also shows that the
    // build climbs to the real root first.
    mid->AwakeAfterLoad(AwakeFromLoadMode(2));
    EXPECT_EQ(2u, top->GetHierarchyCount());
    EXPECT_EQ(0, mid->GetChildrenCount());
    EXPECT_EQ(top->GetHierarchy(), mid->GetHierarchy());
}

TEST_F(TransformComponentTest, LoadedFatherLoopIsCutInsteadOfHanging)
{
    Transform* a = MakeLoaded("a");
    Transform* b = MakeLoaded("b", a);
    Transform* c = MakeLoaded("c", b);
    // a's father is c: a ring a -> c -> b -> a, consistent in both directions.
    a->SetParentInternal(c);
    c->GetChildrenInternal().push_back(a);
    LogCapture log;
    b->AwakeAfterLoad(AwakeFromLoadMode(2));
    EXPECT_EQ(1, log.CountMessages("Transform parents form a loop", kLogTypeError));
    ASSERT_NE(nullptr, b->GetHierarchy());
    EXPECT_EQ(3u, b->GetHierarchyCount());
    for (Transform* t : {a, b, c})
        EXPECT_EQ(b->GetHierarchy(), t->GetHierarchy());
    // Which link is cut is left open: any of the three may become the root, as long as it has
    // depth 0 and all three share one hierarchy.
    EXPECT_EQ(0, b->GetRoot().GetDepth());

    Transform* self = MakeLoaded("self");
    // A ring of length one. The consistency check and the awake run one after the other, and in
    // the end the transform must be neither its own father nor its own child.
    self->SetParentInternal(self);
    self->CheckConsistency();
    self->AwakeAfterLoad(AwakeFromLoadMode(2));
    EXPECT_EQ(nullptr, self->GetParent());
    EXPECT_EQ(0, self->GetChildrenCount());
    EXPECT_EQ(1u, self->GetHierarchyCount());
}
} // namespace transform_tests
