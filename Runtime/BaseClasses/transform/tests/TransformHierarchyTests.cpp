/*
 * Checks the node storage of a transform hierarchy directly: one block of slots in which used
 * nodes and free slots form separate doubly linked chains over the same index arrays. Used nodes
 * are chained depth-first, so a subtree is an unbroken run of that chain whatever its slot numbers
 * are. The copy tests relink the chains by hand first, so that a result built from slot order
 * instead of chain order fails.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/BaseClasses/transform/tests/TransformTestHierarchy.h"

namespace
{
const Quaternionf kId(0, 0, 0, 1);

// With 5 slots the free chain runs 0, 1, 2, 3, 4: slot 0 has no predecessor (-1) and slot 4 no
// successor (-1).
TEST(TransformHierarchyTest, NewHierarchyHasEverySlotFreeInOrder)
{
    TransformHierarchy* h = CreateTransformHierarchy(5);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->capacity, 5u);
    EXPECT_EQ(h->firstFreeIndex, 0);
    EXPECT_EQ(h->queueIndex, -1);
    EXPECT_EQ(h->combinedSystemChanged, 0u);
    for (SInt32 i = 0; i < 5; ++i)
    {
        EXPECT_EQ(h->nextIndices[i], i < 4 ? i + 1 : -1);
        EXPECT_EQ(h->prevIndices[i], i - 1);
        EXPECT_FALSE(h->IsMessageListener(i));
        // Holding for every i, this also requires the element size to be a multiple of 16, not
        // just an aligned start.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(&h->localTransforms[i]) % 16, 0u);
    }
    FreeTransformHierarchy(h);
}

TEST(TransformHierarchyTest, ZeroCapacityIsRefused)
{
    EXPECT_EQ(CreateTransformHierarchy(0), nullptr);
}

// Slots 0 to 3 go into use and the chain is cut on both sides. A link left from slot 3 to slot 4
// would let a walk over the nodes run on into free slots.
TEST(TransformHierarchyTest, TakeLeadingSlotsCutsTheFreeChain)
{
    TransformHierarchy* h = CreateTransformHierarchy(6);
    h->TakeLeadingSlots(4);
    EXPECT_EQ(h->firstFreeIndex, 4);
    EXPECT_EQ(h->prevIndices[4], -1);
    EXPECT_EQ(h->nextIndices[4], 5);
    EXPECT_EQ(h->nextIndices[3], -1);
    FreeTransformHierarchy(h);

    // Exactly full: no free slot left.
    h = CreateTransformHierarchy(3);
    h->TakeLeadingSlots(3);
    EXPECT_EQ(h->firstFreeIndex, -1);
    EXPECT_EQ(h->nextIndices[2], -1);
    FreeTransformHierarchy(h);
}

// Slots 31 and 32 lie on either side of a 32-bit boundary, and 69 lies past the second one.
// Clearing 31 again must leave 0 and 32 set.
TEST(TransformHierarchyTest, ListenerBitsCoverEveryWord)
{
    TransformHierarchy* h = CreateTransformHierarchy(70);
    h->SetMessageListener(0, true);
    h->SetMessageListener(31, true);
    h->SetMessageListener(32, true);
    h->SetMessageListener(69, true);
    h->SetMessageListener(31, false);
    for (SInt32 i = 0; i < 70; ++i)
        EXPECT_EQ(h->IsMessageListener(i), i == 0 || i == 32 || i == 69) << i;
    FreeTransformHierarchy(h);
}

// root(0) -> a(1) -> b(2); root -> c(3)
TEST(TransformHierarchyTest, DeepChildCountDepthAndSplicing)
{
    const Vector3f one(1, 1, 1);
    // Entries are parent slot, position, rotation and scale, and an entry's place in the list is
    // its slot. The last argument adds 2 free slots behind the 4 nodes.
    TransformHierarchy* h = BuildTestHierarchy({{-1, Vector3f::zero, kId, one},
                                                {0, Vector3f::zero, kId, one},
                                                {1, Vector3f::zero, kId, one},
                                                {0, Vector3f::zero, kId, one}},
                                               2);
    EXPECT_EQ(h->GetCount(), 4u);
    // A deep child count includes the node itself, so a leaf holds 1, and a, with only b below it,
    // holds 2.
    EXPECT_EQ(h->deepChildCount[1], 2u);
    EXPECT_EQ(h->deepChildCount[2], 1u);
    EXPECT_EQ(h->deepChildCount[3], 1u);
    EXPECT_EQ(GetDepth({h, 0}), 0);
    EXPECT_EQ(GetDepth({h, 2}), 2);
    EXPECT_EQ(GetDepth({h, 3}), 1);

    h->AddToDeepChildCount(-1, 5); // no effect
    EXPECT_EQ(h->GetCount(), 4u);

    // Move the run a..b (slots 1, 2) after c: chain 0, 3, 1, 2.
    h->nextIndices[0] = 3;
    // The run is unhooked by hand, but its inner link from 1 to 2 stays, so LinkRunAfter needs
    // only the two ends of the run.
    h->prevIndices[3] = 0;
    h->nextIndices[3] = -1;
    h->LinkRunAfter(3, 1, 2);
    std::vector<SInt32> order;
    for (SInt32 i = 0; i != -1; i = h->nextIndices[i])
        order.push_back(i);
    EXPECT_EQ(order, (std::vector<SInt32>{0, 3, 1, 2}));
    EXPECT_EQ(h->prevIndices[1], 3);
    EXPECT_EQ(h->prevIndices[2], 1);
    FreeTransformHierarchy(h);
}
} // namespace

namespace
{
// Source chain 0, 3, 1, 2 (a subtree moved after its sibling), with slot 4 free
// in between: the copy must renumber depth-first and remap every parent.
TEST(TransformHierarchyTest, CompactedCopyKeepsValuesOrderAndChangeBits)
{
    const Quaternionf q(0, 0, 0, 1);
    // Slot 2 lies at world x = 1 + 2 * 2 = 5 through its parent's scale of 2; the position check
    // near the end compares that value across both blocks.
    TransformHierarchy* src = BuildTestHierarchy({{-1, {0, 0, 0}, q, {1, 1, 1}},
                                                  {0, {1, 0, 0}, q, {2, 2, 2}},
                                                  {1, {2, 0, 0}, q, {-1, 1, 1}},
                                                  {0, {3, 0, 0}, q, {1, 2, 3}}},
                                                 1);
    src->nextIndices[0] = 3;
    src->prevIndices[3] = 0;
    src->nextIndices[3] = -1;
    src->LinkRunAfter(3, 1, 2);
    for (SInt32 i = 0; i < 4; ++i)
    {
        // Made-up pointers, distinct per slot, serve as tags: the test compares them and never
        // follows them.
        src->transforms[i] = reinterpret_cast<Transform*>(uintptr_t(0x1000 + 16 * i));
        // Each node gets a bit of its own, so a word copied to the wrong slot shows. The copy's
        // combined word must be 1 | 2 | 4 | 8 = 0xF.
        src->systemChanged[i] = 1u << i;
        src->systemInterested[i] = 0x10u << i;
        src->hierarchySystemInterested[i] = 0x100u << i;
        src->pendingChangeFlags[i] = 3;
    }
    src->SetMessageListener(1, true);
    src->positionSystems = 0x7;

    TransformHierarchy* dst = CreateCompactedTransformHierarchy(*src, 8);
    ASSERT_NE(dst, nullptr);
    EXPECT_EQ(dst->capacity, 8u);
    EXPECT_EQ(dst->GetCount(), 4u);
    EXPECT_EQ(dst->firstFreeIndex, 4);
    EXPECT_EQ(dst->positionSystems, 0x7u);
    EXPECT_EQ(dst->combinedSystemChanged, 0xFu);
    const SInt32 fromSource[4] = {0, 3, 1, 2}; // new slot k holds old slot fromSource[k]
    // New slot 3 holds old slot 2, whose parent was old slot 1. That node now sits in new slot 2,
    // so the parent index becomes 2.
    const SInt32 expectedParent[4] = {-1, 0, 0, 2};
    for (SInt32 k = 0; k < 4; ++k)
    {
        const SInt32 i = fromSource[k];
        EXPECT_EQ(dst->nextIndices[k], k < 3 ? k + 1 : -1) << k;
        EXPECT_EQ(dst->parentIndices[k], expectedParent[k]) << k;
        EXPECT_EQ(dst->localTransforms[k].t.x, src->localTransforms[i].t.x) << k;
        EXPECT_EQ(dst->transformType[k], src->transformType[i]) << k;
        EXPECT_EQ(dst->deepChildCount[k], src->deepChildCount[i]) << k;
        EXPECT_EQ(dst->transforms[k], src->transforms[i]) << k;
        EXPECT_EQ(dst->systemChanged[k], src->systemChanged[i]) << k;
        EXPECT_EQ(dst->systemInterested[k], src->systemInterested[i]) << k;
        EXPECT_EQ(dst->hierarchySystemInterested[k], src->hierarchySystemInterested[i]) << k;
        EXPECT_EQ(dst->IsMessageListener(k), i == 1) << k;
        EXPECT_EQ(dst->pendingChangeFlags[k], 0) << k;
    }
    // World values survive the renumbering.
    EXPECT_EQ(GetWorldPosition({dst, 3}).x, GetWorldPosition({src, 2}).x);
    FreeTransformHierarchy(dst);

    // The refusal gives null and leaves the source as its owner's to free.
    EXPECT_EQ(CreateCompactedTransformHierarchy(*src, 3), nullptr); // below the count
    FreeTransformHierarchy(src);
}
} // namespace

namespace
{
// One row of the copy test: the arguments for CopySubtree and the words expected afterwards. In
// the arrays, entry 0 is for a and entry 1 for b.
struct CopyCase
{
    bool reset;
    UInt32 mask;
    UInt32 changed[2];
    UInt32 interested[2];
    UInt32 hierarchyInterested[2];
    UInt32 combined;
};

// Source root(0) -> a(1) -> b(2); root -> c(3). The subtree of a goes into a
// destination that already holds two nodes and has a free slot in the middle
// of its free chain order.
TEST(TransformHierarchyTest, CopySubtreeTakesFreeSlotsAndMasks)
{
    // In the second row a gets 0x1 | (0x30 & 0x10) = 0x11 and b gets 0x2 | (0x30 & 0x24) = 0x22,
    // together 0x33. Bit 0x4 is in b's interest but not in the mask, so it is not marked.
    const CopyCase cases[] = {
        // reset: both words become the mask, hierarchy interest cleared
        {true, 0x30, {0x30, 0x30}, {0x30, 0x30}, {0, 0}, 0x30},
        // keep: changed |= mask & interested
        {false, 0x30, {0x1 | 0x10, 0x2 | 0x20}, {0x10, 0x24}, {0x100, 0x200}, 0x33},
    };
    const Quaternionf q(0, 0, 0, 1);
    for (const CopyCase& c : cases)
    {
        TransformHierarchy* src = BuildTestHierarchy({{-1, {0, 0, 0}, q, {1, 1, 1}},
                                                      {0, {1, 0, 0}, q, {-1, 1, 1}},
                                                      {1, {0, 2, 0}, q, {2, 2, 2}},
                                                      {0, {3, 0, 0}, q, {1, 1, 1}}});
        src->systemChanged[1] = 0x1;
        src->systemChanged[2] = 0x2;
        src->systemInterested[1] = 0x10;
        src->systemInterested[2] = 0x24;
        src->hierarchySystemInterested[1] = 0x100;
        src->hierarchySystemInterested[2] = 0x200;
        src->SetMessageListener(2, true);
        src->pendingChangeFlags[1] = 7;

        TransformHierarchy* dst = BuildTestHierarchy({{-1, {5, 0, 0}, q, {1, 1, 1}}, {0, {0, 0, 0}, q, {1, 1, 1}}}, 4);
        // Free chain 2, 3, 4, 5 reordered to 4, 2, 5, 3.
        const SInt32 order[4] = {4, 2, 5, 3};
        dst->firstFreeIndex = 4;
        // Slot order and chain order now differ: taking the lowest free index would put a in slot
        // 2 instead of 4.
        for (int k = 0; k < 4; ++k)
        {
            dst->nextIndices[order[k]] = k < 3 ? order[k + 1] : -1;
            dst->prevIndices[order[k]] = k > 0 ? order[k - 1] : -1;
        }

        // The map is indexed by source slot, so it needs the source's capacity. The -2 in last is
        // neither a slot nor the -1 end mark, which shows that the call wrote it.
        std::vector<SInt32> slotMap(src->capacity, -1);
        SInt32 last = -2;
        const SInt32 first = src->CopySubtree(1, *dst, c.mask, c.reset, slotMap.data(), &last);
        ASSERT_EQ(first, 4);
        EXPECT_EQ(last, 2);
        EXPECT_EQ(slotMap[1], 4);
        EXPECT_EQ(slotMap[2], 2);
        EXPECT_EQ(dst->nextIndices[4], 2);
        EXPECT_EQ(dst->nextIndices[2], -1);
        EXPECT_EQ(dst->prevIndices[4], -1);
        EXPECT_EQ(dst->firstFreeIndex, 5);
        EXPECT_EQ(dst->prevIndices[5], -1);
        EXPECT_EQ(dst->nextIndices[5], 3);
        EXPECT_EQ(dst->parentIndices[4], -1);
        EXPECT_EQ(dst->parentIndices[2], 4);
        EXPECT_EQ(dst->deepChildCount[4], 2u);
        EXPECT_EQ(dst->deepChildCount[2], 1u);
        EXPECT_EQ(dst->transformType[4], 6u);
        EXPECT_EQ(dst->pendingChangeFlags[4], 0);
        EXPECT_FALSE(dst->IsMessageListener(4));
        EXPECT_TRUE(dst->IsMessageListener(2));
        const SInt32 slots[2] = {4, 2};
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ(dst->systemChanged[slots[k]], c.changed[k]) << k;
            EXPECT_EQ(dst->systemInterested[slots[k]], c.interested[k]) << k;
            EXPECT_EQ(dst->hierarchySystemInterested[slots[k]], c.hierarchyInterested[k]) << k;
        }
        EXPECT_EQ(dst->combinedSystemChanged, c.combined);

        // Attached under the destination's node 1, the copy answers world queries there.
        dst->parentIndices[4] = 1;
        // CopySubtree leaves its copy as a separate chain. Attaching it takes the parent index,
        // the chain link and the counts; the last step raises node 1 from 1 to 3 and the root from
        // 2 to 4.
        dst->LinkRunAfter(1, 4, 2);
        dst->AddToDeepChildCount(1, 2);
        EXPECT_EQ(dst->GetCount(), 4u);
        const Vector3f p = GetWorldPosition({dst, 2});
        EXPECT_FLOAT_EQ(p.x, 6.0f); // 5 + 1 + (-1 * 0)
        EXPECT_FLOAT_EQ(p.y, 2.0f);
        FreeTransformHierarchy(dst);
        FreeTransformHierarchy(src);
    }
}

// a and b need two slots and only slot 1 is free. The refusal has to come before the first write,
// or half a run would stay in the destination.
TEST(TransformHierarchyTest, CopySubtreeRefusesWhenDestinationIsFull)
{
    const Quaternionf q(0, 0, 0, 1);
    TransformHierarchy* src =
        BuildTestHierarchy({{-1, {0, 0, 0}, q, {1, 1, 1}}, {0, {0, 0, 0}, q, {1, 1, 1}}, {1, {0, 0, 0}, q, {1, 1, 1}}});
    TransformHierarchy* dst = BuildTestHierarchy({{-1, {0, 0, 0}, q, {1, 1, 1}}}, 1);
    EXPECT_EQ(src->CopySubtree(1, *dst, 0, false), -1);
    EXPECT_EQ(dst->firstFreeIndex, 1); // untouched
    EXPECT_EQ(dst->transforms[1], nullptr);
    FreeTransformHierarchy(dst);
    FreeTransformHierarchy(src);
}
} // namespace
