/*
 * Builds small avatar blobs by hand in an arena, writes them out along with a type tree, and
 * compares what the readers bring back field by field. MakeAvatar is the usual start: a chain of
 * five nodes, poses whose values tell the node number, and a human on three nodes, with numbers
 * picked so that mixed-up arrays show. Upgrades from older versions are set off either by lowering
 * the version in the type tree or by writing a record with the old layout. Reading does not judge
 * the data; the validity checks do, and the last tests feed them mismatched sizes and bad indices.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Animation/ossira/AvatarConstantTransfer.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/Animation/tests/BlobTestRecords.h"
#include "tests/support/LogCapture.h"

namespace AvatarConstantTests
{
using namespace BlobTestRecords;
using ossira::AvatarConstant;
using ossira::Skeleton;
using ossira::SkeletonPose;
using ossira::human::Human;

// Node i gets x = offset + i, so a value tells both the pose and the node: offset 2 at node 3
// gives 5. The pose takes its node count from the skeleton and lives as long as the arena.
ossira::SkeletonPose* MakePose(const Skeleton* skeleton, ossira::memory::Allocator& arena, float offset)
{
    SkeletonPose* pose = ossira::CreateSkeletonPose(skeleton, arena);
    for (UInt32 i = 0; i < pose->m_Count; ++i)
        pose->m_X[i].t = float3(offset + i, 0.5f, 0);
    return pose;
}

// Each node's parent is the one before it, and the first has -1. Ids start at 1000. The count must
// be at least 2, because node 1 is always given axes.
Skeleton* MakeChain(UInt32 count, ossira::memory::Allocator& arena)
{
    Skeleton* skeleton = ossira::CreateSkeleton(count, 2, arena);
    for (UInt32 i = 0; i < count; ++i)
    {
        skeleton->m_Node[i].m_ParentId = static_cast<SInt32>(i) - 1;
        skeleton->m_ID[i] = 1000 + i;
    }
    // Only axes entry 1 gets values of its own. Entry 0 keeps its defaults, so a round trip can
    // check both kinds.
    skeleton->m_Node[1].m_AxesId = 1;
    skeleton->m_AxesArray[1].m_Length = 2.5f;
    skeleton->m_AxesArray[1].m_Sgn = float4(-1, 1, -1, 1);
    return skeleton;
}

// A five-node avatar whose human uses the first three nodes.
AvatarConstant* MakeAvatar(ossira::memory::Allocator& arena)
{
    AvatarConstant* avatar = ossira::BlobNew<AvatarConstant>(arena);
    Skeleton* skeleton = MakeChain(5, arena);
    avatar->m_AvatarSkeleton = skeleton;
    avatar->m_AvatarSkeletonPose = MakePose(skeleton, arena, 1.0f);
    avatar->m_DefaultPose = MakePose(skeleton, arena, 2.0f);
    // The view covers the pointer and its count together, so resize allocates from the arena and
    // keeps the two in step.
    ossira::BlobArrayView<UInt32> ids(avatar->m_SkeletonNameIDArray, avatar->m_SkeletonNameIDCount, &arena);
    ids.resize(5);
    ids.data()[4] = 77;
    Skeleton* humanSkeleton = MakeChain(3, arena);
    // Made with one handle and two colliders, so the collider index 1 set below is the highest
    // valid one.
    Human* human = ossira::human::CreateHuman(humanSkeleton, MakePose(humanSkeleton, arena, 3.0f), 1, 2, arena);
    human->m_HumanBoneIndex[ossira::human::kHips] = 0;
    human->m_HumanBoneIndex[ossira::human::kSpine] = 1;
    human->m_HumanBoneIndex[ossira::human::kJaw] = 2;
    // The other bones a humanoid needs share the middle node.
    for (UInt32 bone = 0; bone < ossira::human::kLastBone; ++bone)
        if (ossira::human::HumanRequiredBone(bone) && human->m_HumanBoneIndex[bone] < 0)
            human->m_HumanBoneIndex[bone] = 1;
    human->m_ColliderIndex[0] = 1;
    human->m_Scale = 1.75f;
    human->m_HasTDoF = true;
    human->m_LeftHand = ossira::human::CreateHand(arena);
    human->m_LeftHand->m_HandBoneIndex[14] = 2;
    avatar->m_Human = human;
    ossira::BlobArrayView<SInt32> map(avatar->m_HumanSkeletonIndexArray, avatar->m_HumanSkeletonIndexCount, &arena);
    // Human nodes 0, 1 and 2 lie at avatar nodes 0, 2 and 4. The gaps tell this map from an
    // identity map and leave avatar nodes 1 and 3 without a human node, which the reverse map must
    // show.
    map.resize(3);
    map.data()[0] = 0;
    map.data()[1] = 2;
    map.data()[2] = 4;
    // An index of 0 or more is what makes the upgrade of version 1 data add a root-motion
    // skeleton; -1 would turn that off.
    avatar->m_RootMotionBoneIndex = 0;
    return avatar;
}

// The tree node of the first record of the given type.
TypeTreeIterator FindType(const TypeTreeIterator& node, const char* type)
{
    // Depth-first, starting with the node itself, so the root can match and the first record in
    // stored order wins. A type that does not occur gives a null iterator.
    if (std::strcmp(node.Type(), type) == 0)
        return node;
    for (TypeTreeIterator child = node.FirstChild(); !child.IsNull(); child = child.NextSibling())
    {
        TypeTreeIterator found = FindType(child, type);
        if (!found.IsNull())
            return found;
    }
    return TypeTreeIterator();
}

TEST(AvatarConstant, RoundTripsThroughEveryReader)
{
    Owner<AvatarConstant> original;
    original.root = MakeAvatar(original.arena);
    TypeTree tree;
    // Write fills the tree while it writes the bytes, and the two must be handed to a reader as a
    // pair.
    const std::vector<UInt8> stored = Write(original, &tree);
    EXPECT_EQ(FindType(tree.Root(), "AvatarConstant").Node().m_Version, 3);
    EXPECT_EQ(FindType(tree.Root(), "Human").Node().m_Version, 2);

    for (ReaderKind kind : kAllReaders)
    {
        // Each reader gets an empty copy, so a field it skips cannot pass on values left by the
        // reader before it.
        Owner<AvatarConstant> copy;
        ASSERT_TRUE(Read(kind, tree, stored, copy)) << kind;
        const AvatarConstant* avatar = copy.root;
        const Skeleton* skeleton = avatar->m_AvatarSkeleton.Get();
        ASSERT_EQ(skeleton->m_Count, 5u);
        EXPECT_EQ(skeleton->m_Node[4].m_ParentId, 3);
        EXPECT_EQ(skeleton->m_ID[4], 1004u);
        EXPECT_EQ(skeleton->m_Node[1].m_AxesId, 1);
        EXPECT_EQ(skeleton->m_AxesArray[1].m_Length, 2.5f);
        EXPECT_EQ(skeleton->m_AxesArray[1].m_Sgn.z, -1.0f);
        // MakeChain never touches axes entry 0, so this is the default value after the round trip.
        EXPECT_EQ(skeleton->m_AxesArray[0].m_Type, 3u);
        // The default pose starts at 2, so node 3 has 5. The human pose further down also gives 5,
        // from 3 + 2.
        EXPECT_EQ(avatar->m_DefaultPose->m_X[3].t.x, 5.0f);
        EXPECT_EQ(avatar->m_SkeletonNameIDArray[4], 77u);
        const Human* human = avatar->m_Human.Get();
        EXPECT_EQ(human->m_Skeleton->m_Count, 3u);
        EXPECT_EQ(human->m_SkeletonPose->m_X[2].t.x, 5.0f);
        EXPECT_EQ(human->m_HumanBoneIndex[ossira::human::kJaw], 2);
        // Head is a required bone and was put on the shared node 1. The left eye is not required
        // and stays at -1.
        EXPECT_EQ(human->m_HumanBoneIndex[ossira::human::kHead], 1);
        EXPECT_EQ(human->m_HumanBoneIndex[ossira::human::kLeftEye], -1);
        EXPECT_EQ(human->m_ColliderCount, 2u);
        EXPECT_EQ(human->m_Handles[0].m_ID, 0xFFFFFFFFu);
        EXPECT_EQ(human->m_Scale, 1.75f);
        EXPECT_TRUE(human->m_HasTDoF);
        EXPECT_EQ(human->m_LeftHand->m_HandBoneIndex[14], 2);
        EXPECT_EQ(human->m_LeftHand->m_HandBoneIndex[0], -1);
        EXPECT_EQ(avatar->m_HumanSkeletonIndexArray[2], 4);
        EXPECT_EQ(avatar->m_RootMotionBoneIndex, 0);
        EXPECT_TRUE(ossira::AvatarConstantIsValid(avatar));
    }
}

TEST(AvatarConstant, WritingWithoutAHumanWritesTheDefaultOne)
{
    Owner<AvatarConstant> original;
    original.root = ossira::BlobNew<AvatarConstant>(original.arena);
    TypeTree tree;
    const std::vector<UInt8> stored = Write(original, &tree);
    // Writing puts the default human into the source object too, not just into the bytes, so a
    // write can change what it writes.
    ASSERT_FALSE(original.root->m_Human.IsNull());
    EXPECT_EQ(original.root->m_Human->m_HumanBoneIndex[3], -1);
    // Masses are kept as shares of a total: 12 of 82.5 is about 0.145.
    EXPECT_FLOAT_EQ(original.root->m_Human->m_HumanBoneMass[0], 12.0f / 82.5f);
    Owner<AvatarConstant> copy;
    ASSERT_TRUE(Read(kPlain, tree, stored, copy));
    EXPECT_EQ(copy.root->m_Human->m_ArmStretch, 0.05f);
    EXPECT_EQ(copy.root->m_RootMotionBoneIndex, -1);
    // An avatar written without a human must still pass the check after reading, even though its
    // default human has unmapped bones.
    EXPECT_TRUE(ossira::AvatarConstantIsValid(copy.root));
}

TEST(AvatarConstant, OlderVersionsAreUpgradedOnRead)
{
    Owner<AvatarConstant> original;
    original.root = MakeAvatar(original.arena);
    ossira::memory::ChainedAllocator scratch{4096, kMemAnimation};
    // The poses are replaced along with the skeleton, because a pose with a different node count
    // than its skeleton is refused.
    original.root->m_AvatarSkeleton = MakeChain(30, original.arena);
    original.root->m_AvatarSkeletonPose = MakePose(original.root->m_AvatarSkeleton.Get(), original.arena, 0.0f);
    original.root->m_DefaultPose = MakePose(original.root->m_AvatarSkeleton.Get(), original.arena, 0.0f);
    TypeTree tree;
    const std::vector<UInt8> stored = Write(original, &tree);
    // Only the version in the tree changes; the bytes keep the current layout. The type-tree
    // reader goes by the tree's version, so this alone sets off the upgrade.
    tree.NodeAt(FindType(tree.Root(), "AvatarConstant")).m_Version = 1;

    Owner<AvatarConstant> copy;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, stored, copy));
    const AvatarConstant* avatar = copy.root;
    const Skeleton* motion = avatar->m_RootMotionSkeleton.Get();
    ASSERT_EQ(motion->m_Count, 30u);
    // The upgrade must make a skeleton of its own and not point at the avatar's.
    EXPECT_NE(motion, avatar->m_AvatarSkeleton.Get());
    EXPECT_EQ(motion->m_ID[29], 1029u);
    EXPECT_EQ(motion->m_Node[29].m_ParentId, 28);
    ASSERT_EQ(avatar->m_RootMotionSkeletonPose->m_Count, 30u);
    // The replaced poses start at 0, so node 29 has x = 29.
    EXPECT_EQ(avatar->m_RootMotionSkeletonPose->m_X[29].t.x, 29.0f);
    ASSERT_EQ(avatar->m_RootMotionSkeletonIndexCount, 30u);
    // The copy keeps every avatar node in its place, so the index map is the identity.
    for (SInt32 i = 0; i < 30; ++i)
        EXPECT_EQ(avatar->m_RootMotionSkeletonIndexArray[i], i);
    // Version 2 and below also rebuild the reverse map: avatar node 4 is human node 2.
    ASSERT_EQ(avatar->m_HumanSkeletonReverseIndexCount, 30u);
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[4], 2);
    // Avatar node 1 is not among 0, 2 and 4, so no human node leads to it.
    EXPECT_EQ(avatar->m_HumanSkeletonReverseIndexArray[1], -1);
    EXPECT_TRUE(ossira::AvatarConstantIsValid(avatar));

    // Without a root-motion bone nothing is added.
    original.root->m_RootMotionBoneIndex = -1;
    // No new tree is needed: the layout is unchanged, so the edited tree, still at version 1, fits
    // these bytes as well.
    const std::vector<UInt8> noMotion = Write(original);
    Owner<AvatarConstant> plain;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, noMotion, plain));
    EXPECT_EQ(plain.root->m_RootMotionSkeletonIndexCount, 0u);
    // The skeleton is present but empty, so its count can be read without a null check.
    EXPECT_EQ(plain.root->m_RootMotionSkeleton->m_Count, 0u);
}

// A human as version 1 stored it: 24 body bones, before UpperChest.
struct HumanV1
{
    // Uses the real record's type name, which lets the bytes be read back as a Human.
    static const char* GetTypeString() { return "Human"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        TRANSFER(m_RootX);
        TRANSFER(m_Skeleton);
        TRANSFER(m_SkeletonPose);
        TRANSFER(m_LeftHand);
        TRANSFER(m_RightHand);
        ossira::TransferBlobArray(transfer, m_Handles, m_HandlesCount, "m_Handles");
        ossira::TransferBlobArray(transfer, m_ColliderArray, m_ColliderCount, "m_ColliderArray");
        ossira::TransferFixedArray(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
        ossira::TransferFixedArray(transfer, m_HumanBoneMass, "m_HumanBoneMass");
        ossira::TransferFixedArray(transfer, m_ColliderIndex, "m_ColliderIndex");
        // Written from locals, as the test looks only at bone indices. The names must be given
        // even so, because the type tree matches stored fields by name.
        float floats[8] = {1, 0.5f, 0.5f, 0.5f, 0.5f, 0.05f, 0.05f, 0};
        const char* names[8] = {"m_Scale",    "m_ArmTwist",   "m_ForeArmTwist", "m_UpperLegTwist",
                                "m_LegTwist", "m_ArmStretch", "m_LegStretch",   "m_FeetSpacing"};
        for (int i = 0; i < 8; ++i)
            transfer.Transfer(floats[i], names[i]);
        bool flags[3] = {false, false, false};
        transfer.Transfer(flags[0], "m_HasLeftHand");
        transfer.Transfer(flags[1], "m_HasRightHand");
        transfer.Transfer(flags[2], "m_HasTDoF");
        // The three flags can end off an alignment boundary, so the stream is padded before
        // whatever follows.
        transfer.Align();
    }
    ossira::math::xform m_RootX;
    ossira::OffsetPtr<Skeleton> m_Skeleton;
    ossira::OffsetPtr<SkeletonPose> m_SkeletonPose;
    ossira::OffsetPtr<ossira::human::Hand> m_LeftHand;
    ossira::OffsetPtr<ossira::human::Hand> m_RightHand;
    UInt32 m_HandlesCount = 0;
    ossira::OffsetPtr<ossira::human::Handle> m_Handles;
    UInt32 m_ColliderCount = 0;
    ossira::OffsetPtr<ossira::human::Collider> m_ColliderArray;
    // Has no default value, so the test fills all 24 entries before writing.
    SInt32 m_HumanBoneIndex[24];
    float m_HumanBoneMass[24] = {};
    SInt32 m_ColliderIndex[24] = {};
};

TEST(AvatarConstant, AVersionOneHumanMakesRoomForUpperChest)
{
    Owner<HumanV1> old;
    old.root = ossira::BlobNew<HumanV1>(old.arena);
    // Each slot stores its own number, so a value read back tells which old slot it came from.
    for (SInt32 i = 0; i < 24; ++i)
        old.root->m_HumanBoneIndex[i] = i;
    TypeTree tree;
    const std::vector<UInt8> stored = Write(old, &tree);
    Owner<Human> copy;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, stored, copy));
    // Slots 0 to 8 stay, slot 9 is the new bone with -1, and old slots 9 to 23 move up by one to
    // 10 to 24.
    const SInt32 expected[25] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  -1, 9,  10, 11,
                                 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(copy.root->m_HumanBoneIndex[i], expected[i]) << i;

    // Stored as version 2 with 24 entries: read as they are.
    tree.NodeAt(FindType(tree.Root(), "Human")).m_Version = 2;
    Owner<Human> current;
    ASSERT_TRUE(Read(kTypeTreeReader, tree, stored, current));
    // Without the shift slot 9 keeps its 9, and slot 24, for which nothing was stored, stays at
    // -1.
    EXPECT_EQ(current.root->m_HumanBoneIndex[9], 9);
    EXPECT_EQ(current.root->m_HumanBoneIndex[24], -1);
}

// A skeleton stored with node and id arrays of different sizes.
struct UnevenSkeleton
{
    // Takes the skeleton's type and field names but gives nodes and ids a count each, so the two
    // arrays can be stored with different lengths.
    static const char* GetTypeString() { return "Skeleton"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ossira::TransferBlobArray(transfer, m_Node, m_NodeCount, "m_Node");
        ossira::TransferBlobArray(transfer, m_ID, m_IDCount, "m_ID");
        ossira::TransferBlobArray(transfer, m_AxesArray, m_AxesCount, "m_AxesArray");
    }
    UInt32 m_NodeCount = 0;
    ossira::OffsetPtr<ossira::Node> m_Node;
    UInt32 m_IDCount = 0;
    ossira::OffsetPtr<UInt32> m_ID;
    UInt32 m_AxesCount = 0;
    ossira::OffsetPtr<ossira::Axes> m_AxesArray;
};

TEST(AvatarConstant, NodeAndIdArraysOfDifferentSizesAreRefused)
{
    Owner<UnevenSkeleton> uneven;
    uneven.root = ossira::BlobNew<UnevenSkeleton>(uneven.arena);
    ossira::BlobArrayView<ossira::Node>(uneven.root->m_Node, uneven.root->m_NodeCount, &uneven.arena).resize(2);
    ossira::BlobArrayView<UInt32>(uneven.root->m_ID, uneven.root->m_IDCount, &uneven.arena).resize(6);
    TypeTree tree;
    const std::vector<UInt8> stored = Write(uneven, &tree);
    for (ReaderKind kind : kAllReaders)
    {
        Owner<Skeleton> copy;
        // The read itself succeeds with two nodes against six ids. The mismatch comes out only in
        // SkeletonIsValid, so that must run before the arrays are indexed.
        ASSERT_TRUE(Read(kind, tree, stored, copy)) << kind;
        const char* fault = nullptr;
        EXPECT_FALSE(ossira::SkeletonIsValid(copy.root, &fault)) << kind;
        ASSERT_NE(fault, nullptr);
    }
}

TEST(AvatarConstant, DamagedIndicesAreRefusedWithOneError)
{
    struct Case
    {
        const char* what;
        void (*damage)(AvatarConstant&);
    };
    // Most values are the first one past their range: axes entry 2 of 2, avatar node 5 of 5, human
    // node 3 of 3, collider 2 of 2. A parent must come before its node, so both a later node and
    // the node itself are refused.
    const Case cases[] = {
        {"parent after its node", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[1].m_ParentId = 3; }},
        {"parent is the node", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[2].m_ParentId = 2; }},
        {"axes out of range", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node[2].m_AxesId = 2; }},
        {"node and id sizes differ", [](AvatarConstant& a) { a.m_AvatarSkeleton->m_Node = nullptr; }},
        {"root-motion bone", [](AvatarConstant& a) { a.m_RootMotionBoneIndex = 5; }},
        {"human bone", [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[3] = 3; }},
        {"required human bone missing",
         [](AvatarConstant& a) { a.m_Human->m_HumanBoneIndex[ossira::human::kLeftHand] = -1; }},
        {"human collider", [](AvatarConstant& a) { a.m_Human->m_ColliderIndex[3] = 2; }},
        {"hand bone", [](AvatarConstant& a) { a.m_Human->m_LeftHand->m_HandBoneIndex[2] = 9; }},
        {"human to avatar map", [](AvatarConstant& a) { a.m_HumanSkeletonIndexArray[0] = 5; }},
        {"short pose", [](AvatarConstant& a) { a.m_DefaultPose->m_Count = 4; }},
    };
    for (const Case& c : cases)
    {
        ossira::memory::ChainedAllocator arena{4096, kMemAnimation};
        AvatarConstant* avatar = MakeAvatar(arena);
        // The untouched avatar must pass first; otherwise a refusal would say nothing about the
        // damage.
        ASSERT_TRUE(ossira::AvatarConstantIsValid(avatar));
        c.damage(*avatar);
        // Capture begins after the passing check, so the count covers only the refused one, which
        // must log a single error.
        LogCapture log;
        EXPECT_FALSE(ossira::AvatarConstantIsValid(avatar)) << c.what;
        EXPECT_EQ(log.messages.size(), 1u) << c.what;
        EXPECT_EQ(log.CountMessages("Avatar data refused", kLogTypeError), 1) << c.what;
    }
}
} // namespace AvatarConstantTests
