/*
 * Builds a small humanoid hierarchy together with the description that matches it, runs the avatar
 * builder over both, and compares the skeleton, the bone maps and the error texts with worked
 * expectations. Most tests start from a rig that would pass and change one thing in the
 * description, the scene or the options, so a different result points at that change. Nodes are
 * identified by the CRC32 of their path below the root, which the tests recompute from plain text.
 * The object world must be running before a rig is made: the fixture sees to that, while the last
 * test, which searches a hand-made skeleton's best root, starts and stops the world itself.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/AvatarRootSearch.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/core/hash/CRC32.h"
#include "tests/support/SceneWorld.h"

namespace AvatarBuilderTests
{
using namespace ossira::human;
using ossira::math::float4;

// strlen leaves the terminating zero out of the hash. Counting it in would change the ids, and no
// expected path would match.
UInt32 Crc(const char* text)
{
    return CRC32End(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

// "Character" > "Armature" > the 25 body bones named as the bones, each under
// its trait parent, in the rig's T-pose; optional fingers on the left hand.
struct Humanoid
{
    GameObjectFactory factory;
    GameObject* root = nullptr;
    // Indexed by human bone number. The constructor fills it in ascending order and reads the
    // parent's entry on the way, so a parent must have a lower number than its children.
    Transform* bones[kLastBone] = {};
    HumanDescription description;

    // Makes the transform and its skeleton entry together, so the hierarchy and the description
    // agree until a test changes one of them. The entry gets an empty parent name when there is no
    // parent.
    Transform* Add(const char* name, Transform* parent, const Vector3f& local)
    {
        Transform* t = factory.Make(name)->GetTransform();
        if (parent != nullptr)
            t->SetParent(parent, false);
        // Set after parenting, so the position counts relative to the new parent.
        t->SetLocalPosition(local);
        SkeletonBone bone;
        bone.m_Name = name;
        bone.m_ParentName = parent == nullptr ? "" : parent->GetName();
        bone.m_Position = local;
        description.m_Skeleton.push_back(bone);
        return t;
    }

    explicit Humanoid(bool fingers = false)
    {
        HumanTrait::InitializeNames();
        root = factory.Make("Character");
        // The root's entry holds only a name and comes first. Armature follows at index 1 and body
        // bone n at n + 2, so m_Skeleton[5], which a case below changes, belongs to body bone 3.
        SkeletonBone top;
        top.m_Name = "Character";
        description.m_Skeleton.push_back(top);
        Transform* armature = Add("Armature", root->GetTransform(), Vector3f(0, 0, 0));
        for (UInt32 bone = 0; bone < kLastBone; ++bone)
        {
            const SInt32 parent = HumanTraitParentBone(bone);
            // The table holds positions in the character's space, and subtracting the parent's
            // gives the local offset: a bone at height 1.2 under one at 1.0 gets 0.2. This works
            // because no transform here is rotated. The hips have no parent bone and keep their
            // full position under the armature, which sits at the origin.
            const float4 p = HumanRig::kTPose[bone] - (parent < 0 ? float4(0, 0, 0, 0) : HumanRig::kTPose[parent]);
            bones[bone] = Add(HumanBoneName(bone), parent < 0 ? armature : bones[parent], Vector3f(p.x, p.y, p.z));
            ::HumanBone human;
            // Transform and human bone share one name, so a test can break either side of the
            // mapping by renaming just that side.
            human.m_TransformName = HumanBoneName(bone);
            human.m_HumanBoneName = HumanBoneName(bone);
            description.m_Human.push_back(human);
        }
        if (fingers)
        {
            Transform* previous = bones[kLeftHand];
            // The phalanges form a chain from the hand, each one the parent of the next.
            for (int phalanx = 0; phalanx < 3; ++phalanx)
            {
                const std::string name = "LeftIndex" + std::to_string(phalanx + 1);
                previous = Add(name.c_str(), previous, Vector3f(-0.03f, 0, 0));
                ::HumanBone human;
                human.m_TransformName = name.c_str();
                // Maps finger bones 3, 4 and 5 of the left hand. Counted after the 25 body bones
                // these are human bones 28, 29 and 30, which the tests look up by number.
                human.m_HumanBoneName = HumanTrait::FingerBoneName(3 + phalanx, true);
                description.m_Human.push_back(human);
            }
        }
    }
    ::HumanBone* Find(const char* humanBone)
    {
        // The first match wins, and null means the description has no such bone. The result points
        // into m_Human, so a later push_back may leave it dangling.
        for (::HumanBone& bone : description.m_Human)
            if (bone.m_HumanBoneName == humanBone)
                return &bone;
        return nullptr;
    }
    // An empty string means the build succeeded; otherwise the text is the error message.
    core::string Build(Avatar& avatar, UInt64 options = AvatarBuilder::kHumanAvatar | AvatarBuilder::kUseSkeletonFilter)
    {
        return AvatarBuilder::BuildAvatar(avatar, *root, description, options);
    }
};

// A rig declared in a test body is destroyed before TearDown runs, so its objects go while the
// object world still exists.
class AvatarBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override { StopObjectWorld(); }
};

TEST_F(AvatarBuilderTest, AHumanAvatarMapsEveryBoneOntoItsTransform)
{
    Humanoid rig(true);
    ScopedObject<Avatar> avatar;
    ASSERT_EQ(rig.Build(*avatar), "");
    ASSERT_TRUE(avatar->IsHuman());
    const ossira::AvatarConstant* constant = avatar->GetAsset();
    const ossira::Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    // Character, Armature, 25 body bones and three phalanges make 30 nodes.
    ASSERT_EQ(skeleton->m_Count, 2u + kLastBone + 3u);
    EXPECT_EQ(skeleton->m_ID[0], 0u);
    EXPECT_EQ(constant->m_SkeletonNameIDArray[0], 0u);
    // Character is node 0 and Armature node 1, so the hips are node 2. m_ID hashes the whole path
    // below the root, while the name array hashes only the last part.
    EXPECT_EQ(skeleton->m_ID[2], Crc("Armature/Hips"));
    EXPECT_EQ(constant->m_SkeletonNameIDArray[2], Crc("Hips"));
    EXPECT_EQ(avatar->GetTOS().at(Crc("Armature/Hips")), "Armature/Hips");
    EXPECT_EQ(constant->m_RootMotionBoneIndex, -1);

    // Human skeleton: the hips' parent, then the marked transforms.
    const Human* human = constant->m_Human.Get();
    EXPECT_EQ(human->m_Skeleton->m_ID[0], Crc("Armature"));
    // One node fewer than the avatar skeleton: Character is left out, which gives 1 + 25 + 3 = 29.
    EXPECT_EQ(human->m_Skeleton->m_Count, 1u + kLastBone + 3u);
    const int head = avatar->GetHumanBoneIndex(kHead);
    ASSERT_GE(head, 0);
    EXPECT_EQ(human->m_Skeleton->m_ID[head], Crc("Armature/Hips/Spine/Chest/UpperChest/Neck/Head"));
    EXPECT_TRUE(human->m_HasLeftHand);
    EXPECT_FALSE(human->m_HasRightHand);
    // Human bone 29 is the second phalanx the rig mapped. Bone 25 is a finger bone the rig does
    // not have, so its index is -1.
    EXPECT_GE(avatar->GetHumanBoneIndex(25 + 4), 0);
    EXPECT_EQ(avatar->GetHumanBoneIndex(25 + 0), -1);
    EXPECT_EQ(avatar->GetHumanBoneIndex(45), -1);
    EXPECT_GT(avatar->GetHumanScale(), 0.9f);
    // The index array leads from a human node to its avatar node. The two indices may differ, but
    // the path hash must be the same.
    EXPECT_EQ(skeleton->m_ID[constant->m_HumanSkeletonIndexArray[head]], human->m_Skeleton->m_ID[head]);
}

TEST_F(AvatarBuilderTest, ChecksFailInOrderWithTheirMessages)
{
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this plain function pointer, so a case can only
        // change the rig it is handed.
        void (*change)(Humanoid&);
        // Null means the loop looks for a fragment of the message instead of comparing the whole
        // text.
        const char* expected;
    } const cases[] = {
        {"no hips", [](Humanoid& r) { r.Find("Hips")->m_HumanBoneName = "Nothing"; },
         "AvatarBuilder 'Character': Required human bone 'Hips' not found"},
        {"head twice",
         [](Humanoid& r)
         {
             // Different transform names let the message tell the two entries apart, the later one
             // first. Neither 'A' nor 'B' exists in the hierarchy, so the case also shows that
             // duplicates are reported before missing transforms.
             r.Find("Head")->m_TransformName = "A";
             ::HumanBone again;
             again.m_TransformName = "B";
             again.m_HumanBoneName = "Head";
             r.description.m_Human.push_back(again);
         },
         "AvatarBuilder 'Character': Found duplicate human bone 'Head' with transform 'B' and 'A'"},
        {"transform twice", [](Humanoid& r) { r.Find("Jaw")->m_TransformName = "Head"; },
         "AvatarBuilder 'Character': Found duplicate transform 'Head' for human bone 'Jaw' and 'Head'"},
        {"missing transform", [](Humanoid& r) { r.Find("Jaw")->m_TransformName = "Mouth"; },
         "AvatarBuilder 'Character': Transform 'Mouth' for human bone 'Jaw' not found"},
        {"parent left out",
         [](Humanoid& r)
         {
             // After an erase the loop steps over the entry that moved into the free slot. Nothing
             // is missed, because the name occurs once.
             for (size_t i = 0; i < r.description.m_Skeleton.size(); ++i)
                 if (r.description.m_Skeleton[i].m_Name == "LeftShoulder")
                     r.description.m_Skeleton.erase(r.description.m_Skeleton.begin() + i);
             // Takes the shoulder out of the human mapping too, so the failure is reported for its
             // child LeftUpperArm, whose parent is no longer described.
             r.Find("LeftShoulder")->m_HumanBoneName = "";
         },
         "AvatarBuilder 'Character': Transform 'LeftUpperArm' parent 'LeftShoulder' must be included in the "
         "HumanDescription Skeleton"},
        {"parent differs", [](Humanoid& r) { r.description.m_Skeleton[5].m_ParentName = "Elsewhere"; }, nullptr},
        {"hips parent left out",
         [](Humanoid& r)
         {
             for (size_t i = 0; i < r.description.m_Skeleton.size(); ++i)
                 if (r.description.m_Skeleton[i].m_Name == "Armature")
                     r.description.m_Skeleton.erase(r.description.m_Skeleton.begin() + i);
         },
         "AvatarBuilder 'Character': Hips bone parent 'Armature' must be included in the HumanDescription Skeleton"},
    };
    for (const Case& c : cases)
    {
        // A new rig for each case keeps one change from leaking into the next.
        Humanoid rig;
        c.change(rig);
        ScopedObject<Avatar> avatar;
        const core::string result = rig.Build(*avatar);
        if (c.expected != nullptr)
            EXPECT_EQ(result, c.expected) << c.name;
        else
            EXPECT_NE(result.find("Parent for '"), core::string::npos) << c.name << ": " << result.c_str();
        EXPECT_FALSE(avatar->IsValid()) << c.name;
    }
}

TEST_F(AvatarBuilderTest, ARootWithAParentFailsWhateverTheDescription)
{
    Humanoid rig;
    GameObject* world = rig.factory.Make("World");
    rig.root->GetTransform()->SetParent(world->GetTransform(), false);
    ScopedObject<Avatar> avatar;
    EXPECT_EQ(rig.Build(*avatar), "AvatarBuilder 'Character': Transform 'Character' must be the top most parent, "
                                  "found 'World'.");
    // The generic build is refused for the same reason, so the rule does not depend on the avatar
    // kind.
    EXPECT_NE(rig.Build(*avatar, AvatarBuilder::kGenericAvatar).find("must be the top most parent"),
              core::string::npos);
}

TEST_F(AvatarBuilderTest, GenericAvatarsTakeEveryTransformAndTheirRootMotionChain)
{
    Humanoid rig;
    HumanDescription generic;
    // The description has one blank skeleton entry and no human bones, yet the avatar gets all 27
    // transforms: the generic build takes them from the hierarchy.
    generic.m_Skeleton.push_back(SkeletonBone());
    ScopedObject<Avatar> avatar;
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, *rig.root, generic, AvatarBuilder::kGenericAvatar), "");
    EXPECT_TRUE(avatar->IsValid());
    EXPECT_FALSE(avatar->IsHuman());
    EXPECT_FALSE(avatar->HasRootMotion());
    EXPECT_EQ(avatar->GetAsset()->m_AvatarSkeleton->m_Count, 2u + kLastBone);

    generic.m_RootMotionTransformName = "Spine";
    ASSERT_EQ(AvatarBuilder::BuildAvatar(*avatar, *rig.root, generic, AvatarBuilder::kGenericAvatar), "");
    ASSERT_TRUE(avatar->HasRootMotion());
    const ossira::AvatarConstant* constant = avatar->GetAsset();
    const ossira::Skeleton* motion = constant->m_RootMotionSkeleton.Get();
    ASSERT_EQ(motion->m_Count, 4u); // Character, Armature, Hips, Spine
    EXPECT_EQ(motion->m_ID[3], Crc("Armature/Hips/Spine"));
    // Parent ids count within the motion skeleton, where Hips is node 2. The index array leads
    // back to the avatar skeleton, and its last entry is the root-motion bone itself.
    EXPECT_EQ(motion->m_Node[3].m_ParentId, 2);
    EXPECT_EQ(constant->m_RootMotionSkeletonIndexArray[3], constant->m_RootMotionBoneIndex);

    generic.m_RootMotionTransformName = "Tail";
    EXPECT_EQ(AvatarBuilder::BuildAvatar(*avatar, *rig.root, generic, AvatarBuilder::kGenericAvatar),
              "AvatarBuilder 'Character': Cannot find root motion transform 'Tail'.");
    // The failed build left the previous data.
    EXPECT_TRUE(avatar->HasRootMotion());
}

TEST_F(AvatarBuilderTest, AParentNamedLikeTheFirstSkeletonBoneAcceptsAnyParent)
{
    Humanoid rig;
    // Head really hangs under Neck. The false parent is accepted because it equals the name of the
    // first skeleton entry; another wrong name, such as 'Elsewhere' in the table above, makes the
    // build fail.
    for (SkeletonBone& bone : rig.description.m_Skeleton)
        if (bone.m_Name == "Head")
            bone.m_ParentName = "Character";
    ScopedObject<Avatar> avatar;
    EXPECT_EQ(rig.Build(*avatar), "");
}

TEST_F(AvatarBuilderTest, OnlyModifiedLimitsReplaceTheDefaults)
{
    Humanoid rig(true);
    ::HumanBone* index = rig.Find(HumanTrait::FingerBoneName(3, true).c_str());
    // m_Modified stays unset for this bone, so these limits must have no effect. The head sets the
    // flag and must get its own.
    index->m_Limit.m_Min = Vector3f(0, -10, -20);
    index->m_Limit.m_Max = Vector3f(0, 10, 20);
    ::HumanBone* head = rig.Find("Head");
    head->m_Limit.m_Min = Vector3f(-5, -6, -7);
    head->m_Limit.m_Max = Vector3f(5, 6, 7);
    head->m_Limit.m_Modified = true;
    ScopedObject<Avatar> avatar;
    ASSERT_EQ(rig.Build(*avatar), "");
    const Human* human = avatar->GetAsset()->m_Human.Get();
    const ossira::Skeleton* skeleton = human->m_Skeleton.Get();
    // Goes from node to axes entry to limit. m_AxesId is used as an index unchecked, so pass only
    // nodes that have axes.
    const auto limitOf = [&](int node) { return skeleton->m_AxesArray[skeleton->m_Node[node].m_AxesId].m_Limit; };
    // Limits are described in degrees and stored in radians: -7 becomes about -0.122.
    EXPECT_NEAR(limitOf(avatar->GetHumanBoneIndex(kHead)).m_Min.z, -7 * 0.017453292f, 1e-6f);
    // Bone 28 is 25 + 3, so it must still have the default of phalanx 3 and not the 20 degrees set
    // above.
    EXPECT_NEAR(limitOf(avatar->GetHumanBoneIndex(28)).m_Max.z, GetHandPhalanxAxesDefaults(3).m_Max.z * 0.017453292f,
                1e-6f);
}

TEST(AvatarRootSearch, ThePathsOwnerWinsAndTiesGoToTheEarlierChild)
{
    StartObjectWorld([](TypeRegistry&) {});
    {
        GameObjectFactory factory;
        const auto add = [&](const char* name, Transform* parent)
        {
            Transform* t = factory.Make(name)->GetTransform();
            if (parent != nullptr)
                t->SetParent(parent, false);
            return t;
        };
        Transform* top = add("Top", nullptr);
        Transform* first = add("First", top);
        Transform* second = add("Second", top);
        // Two equal subtrees score the same, so only the order of the children can decide between
        // them.
        for (Transform* rigRoot : {first, second})
        {
            Transform* hips = add("Hips", rigRoot);
            add("Spine", hips);
            add("Leg", hips);
        }
        ossira::memory::ChainedAllocator arena(4096, kMemTempAlloc);
        ossira::Skeleton* skeleton = ossira::CreateSkeleton(4, 0, arena);
        // Paths are relative to the skeleton's root, so neither Top, First nor Second appears in
        // them.
        const char* paths[] = {"", "Hips", "Hips/Spine", "Hips/Leg"};
        const SInt32 parents[] = {-1, 0, 1, 1};
        UInt32 names[4];
        for (int i = 0; i < 4; ++i)
        {
            skeleton->m_ID[i] = Crc(paths[i]);
            skeleton->m_Node[i].m_ParentId = parents[i];
            // The name is the part after the last slash, 'Spine' for 'Hips/Spine'; a path without
            // a slash is its own name.
            const char* slash = std::strrchr(paths[i], '/');
            names[i] = Crc(slash == nullptr ? paths[i] : slash + 1);
        }
        EXPECT_EQ(FindBestAvatarRoot(*skeleton, names, *top, true), first);
        // Hips, Hips/Spine and Hips/Leg are found under First. That makes 3, although the skeleton
        // has four nodes.
        EXPECT_EQ(CountSkeletonPathMatches(*first, *skeleton, 0, CRC32Begin()), 3);
        EXPECT_EQ(FindBestAvatarRoot(*skeleton, names, *second, true), second);
        // Child names: the first Hips has two named children.
        EXPECT_EQ(FindBestAvatarRoot(*skeleton, names, *top, false), &first->GetChild(0));
        // Ids 2 and 3 keep their old hashes, but the way to them now breaks at Hips. With no match
        // by path or by name the search must return null and not a guess.
        skeleton->m_ID[1] = Crc("Pelvis");
        for (UInt32& name : names)
            name = Crc("Nothing");
        EXPECT_EQ(FindBestAvatarRoot(*skeleton, names, *top, true), nullptr);
        EXPECT_EQ(FindBestAvatarRoot(*skeleton, names, *top, false), nullptr);
    }
    StopObjectWorld();
}
} // namespace AvatarBuilderTests
