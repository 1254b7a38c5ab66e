// The pose handler over a character built in the test: muscles written and
// read back through the transforms, the inputs it refuses, and which of two
// transforms with the same path a skeleton node binds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/PlayableNodeOutput.h"
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/Animation/ossira/animation/ClipValues.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/core/object/MessageHandler.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace HumanPoseHandlerTests
{
using namespace ossira;
using ossira::math::float4;

// Counts the transform changes its game object hears.
class ChangeProbe : public Dazaz::Component
{
    REGISTER_CLASS(ChangeProbe, Component);

public:
    ChangeProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // Each message overwrites lastFlags, so the flags speak for a single change only when changes
    // is 1.
    void OnTransformChanged(int flags)
    {
        ++changes;
        lastFlags = flags;
    }
    int changes = 0;
    int lastFlags = 0;
};

// Builds a character with one game object per human bone, placed in the T-pose below an
// "Armature", and a human avatar made from that hierarchy. Tests create their handlers from avatar
// and character, and look up the transform of a human bone in bones by its index.
class HumanPoseHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The probe's type and its message handler are registered while the world starts, before a
        // test creates a probe.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<ChangeProbe>(registry, 9877); },
                         [] { RegisterMessageHandler<&ChangeProbe::OnTransformChanged>(kOnTransformChanged); });
        HumanTrait::InitializeNames();
        character = Make("Character", nullptr, float4(0, 0, 0, 0));
        Transform* armature = Make("Armature", character, float4(0, 0, 0, 0));
        // Parents must come before their children in the bone order, as bones[parent] is read
        // while the array is being filled. A parent not made yet would be null and leave the bone
        // at the top of the scene.
        for (UInt32 bone = 0; bone < human::kLastBone; ++bone)
        {
            const SInt32 parent = human::HumanTraitParentBone(bone);
            // The T-pose table gives positions from one common origin, while Make wants an offset
            // from the parent. As Make turns nothing, a plain difference will do: a parent at (0,
            // 1, 0) and a bone at (0, 1.2, 0) give (0, 0.2, 0).
            const float4 p = HumanRig::kTPose[bone] - (parent < 0 ? float4(0, 0, 0, 0) : HumanRig::kTPose[parent]);
            bones[bone] = Make(human::HumanBoneName(bone), parent < 0 ? armature : bones[parent], p);
        }
        avatar = CreateObject<Avatar>();
        // BuildAvatar answers with an error text, and an empty one means success. A failure here
        // ends SetUp, and googletest then skips the test body but still runs TearDown.
        ASSERT_EQ("", AvatarBuilder::BuildAvatar(*avatar, *character->GetGameObjectPtr(), Describe(),
                                                 AvatarBuilder::kHumanAvatar | AvatarBuilder::kUseSkeletonFilter));
        ASSERT_TRUE(avatar->IsHuman());
    }
    void TearDown() override
    {
        // This is null when a test has deleted the avatar itself. The world stops last, after the
        // objects that live in it are deleted.
        Object::Delete(avatar);
        objects.DeleteAll();
        StopObjectWorld();
    }

    // Makes a game object below parent, or at the top of the scene when parent is null. The
    // position is set after the parent, so it counts as local to it; the fourth component of local
    // is dropped.
    Transform* Make(const char* name, Transform* parent, const float4& local)
    {
        GameObject* go = objects.Make(name);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent, false);
        go->GetTransform()->SetLocalPosition(Vector3f(local.x, local.y, local.z));
        return go->GetTransform();
    }

    // Describes the hierarchy as it stands at the time of the call, so a test that adds transforms
    // has to add them first. The skeleton part lists the transforms found below and including the
    // character's own path, the human part ties each human bone to a transform.
    HumanDescription Describe()
    {
        HumanDescription description;
        CollectedTransforms all(kMemTempAlloc);
        core::string path;
        AvatarBuilder::CollectTransforms(*character, path, all, dynamic_array<core::string>(kMemTempAlloc));
        for (const CollectedTransform& entry : all)
        {
            SkeletonBone bone;
            bone.m_Name = entry.m_Name;
            const Transform* parent = entry.m_Transform->GetParent();
            // The character has no parent, so its parent name is left empty.
            bone.m_ParentName = parent == nullptr ? "" : parent->GetName();
            // Only the position is copied, as Make never gives a transform a rotation or scale of
            // its own.
            bone.m_Position = entry.m_Transform->GetLocalPosition();
            description.m_Skeleton.push_back(bone);
        }
        for (UInt32 bone = 0; bone < human::kLastBone; ++bone)
        {
            ::HumanBone human;
            // Both names are the same because SetUp names each transform after its human bone.
            human.m_TransformName = human::HumanBoneName(bone);
            human.m_HumanBoneName = human::HumanBoneName(bone);
            description.m_Human.push_back(human);
        }
        return description;
    }

    // Makes the game objects of the character; TearDown deletes them through it.
    GameObjectFactory objects;
    Transform* character = nullptr;
    // Indexed by human bone. The transforms belong to their game objects, so these pointers are
    // dead once the hierarchy is destroyed.
    Transform* bones[human::kLastBone] = {};
    // Deleted in TearDown. A test that deletes it earlier must set it to null, or it would be
    // deleted twice.
    Avatar* avatar = nullptr;
};

// Moves two muscles away from the pose the character stands in, writes all of them and reads them
// back.
TEST_F(HumanPoseHandlerTest, APoseSetIsReadBackThroughTheTransforms)
{
    HumanPoseHandler handler(avatar, character);
    ASSERT_TRUE(handler.IsBound());
    Vector3f position;
    Quaternionf rotation;
    float rest[HumanPoseHandler::kMuscleCount];
    // The pose is read first so that the muscles not under test, and the body position and
    // rotation, are written back with the values they already have.
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, rest));

    float muscles[HumanPoseHandler::kMuscleCount];
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        muscles[i] = rest[i];
    const int kLeftForearmStretch = 42, kRightArmFrontBack = 48;
    muscles[kLeftForearmStretch] = rest[kLeftForearmStretch] - 0.3f;
    muscles[kRightArmFrontBack] = rest[kRightArmFrontBack] + 0.2f;
    // The hand hangs below the left forearm, so stretching the forearm must carry it along. The
    // position is the one in the world, as the hand's own local position need not change.
    const Vector3f leftHandBefore = bones[human::kLeftHand]->GetPosition();
    ASSERT_TRUE(handler.SetHumanPose(position, rotation, muscles));
    // Shows that the transforms were really written. A handler that merely stored the muscles and
    // handed them back would pass the comparison below.
    EXPECT_GT(Magnitude(bones[human::kLeftHand]->GetPosition() - leftHandBefore), 1e-3f);

    Vector3f readPosition;
    Quaternionf readRotation;
    float read[HumanPoseHandler::kMuscleCount];
    ASSERT_TRUE(handler.GetHumanPose(readPosition, readRotation, read));
    // The tolerance of 0.02 leaves room for the way through rotations and back, yet is far below
    // the offsets of 0.3 and 0.2, so a muscle that was not written would fail.
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        EXPECT_NEAR(muscles[i], read[i], 2e-2f) << "muscle " << i;
    // The rotation must come back with unit length, here checked without regard to its direction
    // or sign.
    const float length = std::sqrt(readRotation.x * readRotation.x + readRotation.y * readRotation.y +
                                   readRotation.z * readRotation.z + readRotation.w * readRotation.w);
    EXPECT_NEAR(1.0f, length, 1e-5f);
}

// An avatar built with a left thumb reads and writes the thumb's muscles
// through its phalanges; the right hand it lacks reads as zero.
TEST_F(HumanPoseHandlerTest, AThumbMuscleSetIsReadBackThroughThePhalanges)
{
    Transform* phalanges[3] = {};
    Transform* parent = bones[human::kLeftHand];
    // Each phalanx becomes the parent of the next, so the three form a chain from the hand
    // outwards. The last one ends up at three times the offset, (0.09, 0, 0.06) from the hand.
    for (int phalanx = 0; phalanx < 3; ++phalanx)
        parent = phalanges[phalanx] =
            Make(HumanTrait::FingerBoneName(phalanx, true).c_str(), parent, float4(0.03f, 0.0f, 0.02f, 0.0f));
    // Taken after the phalanges exist, so that the skeleton part includes them. Describe lists the
    // body bones alone as human, so the three finger bones are added by hand.
    HumanDescription description = Describe();
    for (int phalanx = 0; phalanx < 3; ++phalanx)
    {
        ::HumanBone finger;
        finger.m_TransformName = finger.m_HumanBoneName = HumanTrait::FingerBoneName(phalanx, true);
        description.m_Human.push_back(finger);
    }
    // The avatar of the fixture was built before the thumb was there, so a second one is needed.
    Avatar* withThumb = CreateObject<Avatar>();
    ASSERT_EQ("", AvatarBuilder::BuildAvatar(*withThumb, *character->GetGameObjectPtr(), description,
                                             AvatarBuilder::kHumanAvatar | AvatarBuilder::kUseSkeletonFilter));
    {
        // The inner block ends the handler's life before its avatar is deleted below.
        HumanPoseHandler handler(withThumb, character);
        ASSERT_TRUE(handler.IsBound());
        Vector3f position;
        Quaternionf rotation;
        float rest[HumanPoseHandler::kMuscleCount];
        ASSERT_TRUE(handler.GetHumanPose(position, rotation, rest));
        float muscles[HumanPoseHandler::kMuscleCount];
        std::copy(rest, rest + HumanPoseHandler::kMuscleCount, muscles);
        // The muscle array holds the body first, then the left hand, then the right hand. Each
        // hand begins with its thumb, so the start of a hand is also the start of its thumb.
        const int leftThumb = int(human::kLastMuscle), rightThumb = leftThumb + int(human::kHandMuscleCount);
        for (int dof = 0; dof < int(human::kLastFingerDoF); ++dof)
            muscles[leftThumb + dof] = rest[leftThumb + dof] + 0.2f;
        // Both ends of the chain are watched, so that writing only the first phalanx would not be
        // enough.
        const Quaternionf proximalBefore = phalanges[0]->GetLocalRotation();
        const Quaternionf distalBefore = phalanges[2]->GetLocalRotation();
        ASSERT_TRUE(handler.SetHumanPose(position, rotation, muscles));
        // The dot product of two unit quaternions is the cosine of half the angle between them,
        // and its sign means nothing, as q and -q are the same rotation. Below 0.9999 the phalanx
        // has turned by more than about 1.6 degrees.
        EXPECT_LT(std::fabs(Dot(proximalBefore, phalanges[0]->GetLocalRotation())), 0.9999f);
        EXPECT_LT(std::fabs(Dot(distalBefore, phalanges[2]->GetLocalRotation())), 0.9999f);

        float read[HumanPoseHandler::kMuscleCount];
        ASSERT_TRUE(handler.GetHumanPose(position, rotation, read));
        for (int dof = 0; dof < int(human::kLastFingerDoF); ++dof)
        {
            EXPECT_NEAR(muscles[leftThumb + dof], read[leftThumb + dof], 2e-2f) << "left thumb " << dof;
            EXPECT_EQ(0.0f, read[rightThumb + dof]) << "right thumb " << dof;
        }
    }
    Object::Delete(withThumb);
}

// A script may keep a handler after destroying its avatar or its root, or
// after rebuilding the avatar: the handler then answers false.
TEST_F(HumanPoseHandlerTest, AHandlerWhoseAvatarOrRootIsGoneAnswersFalse)
{
    Vector3f position;
    Quaternionf rotation;
    float muscles[HumanPoseHandler::kMuscleCount];
    // Builds another human avatar from the character, which must still exist at the time of the
    // call. The caller has to delete the result.
    auto build = [&]
    {
        Avatar* built = CreateObject<Avatar>();
        // EXPECT_EQ and not ASSERT_EQ, because a fatal assertion returns without a value, which a
        // lambda returning a pointer cannot do.
        EXPECT_EQ("", AvatarBuilder::BuildAvatar(*built, *character->GetGameObjectPtr(), Describe(),
                                                 AvatarBuilder::kHumanAvatar | AvatarBuilder::kUseSkeletonFilter));
        return built;
    };
    Avatar* other = build();
    HumanPoseHandler keptAvatar(avatar, character);
    HumanPoseHandler rebuilt(other, character);
    // Both handlers work before anything is taken away, so the refusals below come from the change
    // and not from a handler that never was bound.
    ASSERT_TRUE(keptAvatar.GetHumanPose(position, rotation, muscles));
    ASSERT_TRUE(rebuilt.GetHumanPose(position, rotation, muscles));

    Object::Delete(avatar);
    // TearDown deletes whatever avatar points to, so the pointer must not outlive the object.
    avatar = nullptr;
    // The third part needs an avatar that still works, as the first is deleted and the second is
    // about to be emptied.
    Avatar* donor = build();
    // The avatar object lives on but loses its data, so checking that the object still exists is
    // not enough for the handler.
    other->SetAsset(nullptr, NameIDTable());
    EXPECT_FALSE(keptAvatar.GetHumanPose(position, rotation, muscles)) << "avatar destroyed";
    EXPECT_FALSE(keptAvatar.SetHumanPose(position, rotation, muscles)) << "avatar destroyed";
    EXPECT_FALSE(rebuilt.GetHumanPose(position, rotation, muscles)) << "avatar emptied";

    HumanPoseHandler keptRoot(donor, character);
    ASSERT_TRUE(keptRoot.GetHumanPose(position, rotation, muscles));
    // Takes the character and all its bones with it. From here on character and bones point to
    // destroyed objects and must not be used.
    DestroyGameObjectHierarchy(*character->GetGameObjectPtr());
    EXPECT_FALSE(keptRoot.SetHumanPose(position, rotation, muscles)) << "root destroyed";
    EXPECT_FALSE(keptRoot.GetHumanPose(position, rotation, muscles)) << "root destroyed";
    // The test made these two avatars, and TearDown knows nothing of them.
    Object::Delete(donor);
    Object::Delete(other);
}

// Puts one probe on a bone that the changed muscle turns and one on the root, then counts what
// each hears from a single SetHumanPose.
TEST_F(HumanPoseHandlerTest, ASetPoseReportsTheMovedBonesOnlyAndOnce)
{
    ChangeProbe* forearm = CreateObject<ChangeProbe>();
    bones[human::kLeftLowerArm]->GetGameObjectPtr()->AddComponentInternal(forearm);
    // The root is never written.
    ChangeProbe* root = CreateObject<ChangeProbe>();
    character->GetGameObjectPtr()->AddComponentInternal(root);
    HumanPoseHandler handler(avatar, character);
    Vector3f position;
    Quaternionf rotation;
    float muscles[HumanPoseHandler::kMuscleCount];
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, muscles));
    const int kLeftForearmStretch = 42;
    // Only this muscle differs from the pose just read, and it turns the left lower arm, which
    // carries the probe.
    muscles[kLeftForearmStretch] -= 0.4f;
    ASSERT_TRUE(handler.SetHumanPose(position, rotation, muscles));
    // A single message is expected although the pose is written to a whole chain of transforms,
    // the forearm's ancestors among them.
    EXPECT_EQ(1, forearm->changes);
    EXPECT_NE(0, forearm->lastFlags & kRotationChanged);
    // The flags are a set of bits. The rotation bit must be there and the animation bit must not,
    // though the write comes from a pose.
    EXPECT_EQ(0, forearm->lastFlags & kChangedByAnimation);
    EXPECT_EQ(0, root->changes);
}

// Transforms store unit rotations, so a root rotation without length comes
// only from the retargeting's own arithmetic: the rule is checked on its own.
TEST(HumanPoseBodyRotation, ARootWithoutLengthReadsAsTheIdentity)
{
    // The second root is not exactly zero but too short to give a direction, so it counts as
    // having no length. The others are scaled to length one: (0, 3, 0, 4) has length 5 and becomes
    // (0, 0.6, 0, 0.8).
    const struct
    {
        Quaternionf root, expected;
    } cases[] = {
        {Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(1e-16f, 0, 0, 0), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 0, 0, 2), Quaternionf(0, 0, 0, 1)},
        {Quaternionf(0, 3, 0, 4), Quaternionf(0, 0.6f, 0, 0.8f)},
    };
    for (const auto& c : cases)
    {
        // BodyRotation is static and needs no avatar, so this test does without the fixture.
        const Quaternionf q = HumanPoseHandler::BodyRotation(c.root);
        EXPECT_NEAR(c.expected.x, q.x, 1e-6f);
        EXPECT_NEAR(c.expected.y, q.y, 1e-6f);
        EXPECT_NEAR(c.expected.z, q.z, 1e-6f);
        EXPECT_NEAR(c.expected.w, q.w, 1e-6f);
    }
}

TEST_F(HumanPoseHandlerTest, NonFiniteScriptValuesAreRefusedByName)
{
    HumanPoseHandler handler(avatar, character);
    Vector3f position;
    Quaternionf rotation;
    float muscles[HumanPoseHandler::kMuscleCount];
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, muscles));
    // Kept to show at the end that the refused calls did not reach the transforms.
    const Vector3f hips = bones[human::kHips]->GetLocalPosition();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    // Each of the three calls carries one bad value among good ones, so each warning can be traced
    // to its own argument.
    EXPECT_FALSE(handler.SetHumanPose(Vector3f(nan, 0, 0), rotation, muscles));
    EXPECT_FALSE(handler.SetHumanPose(position, Quaternionf(0, 0, 0, std::numeric_limits<float>::infinity()), muscles));
    // Set only now, as the two calls above need finite muscles.
    muscles[17] = nan;
    EXPECT_FALSE(handler.SetHumanPose(position, rotation, muscles));
    EXPECT_EQ(1, log.CountMessages("bodyPosition must be finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("bodyRotation must be finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("muscles[17] must be finite", kLogTypeWarning));
    // Had the NaN position been written, this would fail even against itself, as NaN compares
    // unequal to everything.
    EXPECT_EQ(hips.x, bones[human::kHips]->GetLocalPosition().x);
}

TEST_F(HumanPoseHandlerTest, MissingOrGenericAvatarsAndRootsLeaveTheHandlerEmpty)
{
    // Built without error from an empty description, but as a generic avatar, so it has data and
    // no human.
    Avatar* generic = CreateObject<Avatar>();
    ASSERT_EQ("", AvatarBuilder::BuildAvatar(*generic, *character->GetGameObjectPtr(), HumanDescription(),
                                             AvatarBuilder::kGenericAvatar));
    // Never built, so the object exists without any avatar data.
    Avatar* empty = CreateObject<Avatar>();
    struct Case
    {
        Avatar* avatar;
        Transform* root;
    };
    // One row for each way to come up short: no avatar, no root, an avatar that is not human and
    // one without data.
    const Case cases[] = {{nullptr, character}, {avatar, nullptr}, {generic, character}, {empty, character}};
    for (const Case& c : cases)
    {
        HumanPoseHandler handler(c.avatar, c.root);
        EXPECT_FALSE(handler.IsBound());
        Vector3f position;
        Quaternionf rotation;
        // Zeros, so that the muscles handed to SetHumanPose are finite and cannot be the reason
        // for its refusal.
        float muscles[HumanPoseHandler::kMuscleCount] = {};
        EXPECT_FALSE(handler.GetHumanPose(position, rotation, muscles));
        EXPECT_FALSE(handler.SetHumanPose(position, Quaternionf(0, 0, 0, 1), muscles));
    }
    Object::Delete(generic);
    Object::Delete(empty);
}

TEST_F(HumanPoseHandlerTest, TheFirstTransformOfAPathIsBoundAndDestroyedOnesLetGo)
{
    // A second "Armature" beside the first has the same path id.
    Transform* twin = Make("Armature", character, float4(5, 0, 0, 0));
    memory::OssiraAllocator heap(kMemAnimation);
    const AvatarConstant* constant = avatar->GetAsset();
    AvatarBindings* bindings = AnimatorBindings::CreateAvatarBindings(*character, constant, heap);
    // SetUp made the first armature before any other child of the character, so it is child 0 and
    // the twin comes after it.
    Transform* armature = &character->GetChild(0);
    bool boundFirst = false, boundTwin = false;
    for (UInt64 i = 0; i < bindings->nodeCount; ++i)
    {
        // The flags only ever go from false to true, so one matching node anywhere is enough.
        boundFirst = boundFirst || bindings->transforms[i] == armature;
        boundTwin = boundTwin || bindings->transforms[i] == twin;
    }
    // The armature is an ancestor of the hips, so it is bound though no bone.
    EXPECT_TRUE(boundFirst);
    EXPECT_FALSE(boundTwin);
    EXPECT_EQ(3u, bindings->changeMask);

    // Stays -1 when no node is bound to the toes; the assertion below then stops the test before
    // the value is used as an index.
    SInt64 toesNode = -1;
    for (UInt64 i = 0; i < bindings->nodeCount; ++i)
        if (bindings->transforms[i] == bones[human::kLeftToes])
            toesNode = SInt64(i);
    ASSERT_GE(toesNode, 0);
    // What a transform reports as it is deleted.
    bones[human::kLeftToes]->InvokeEvent(kObjectEventWillDelete);
    // The node stays in the table and only its transform is cleared, so the indices of the other
    // nodes keep their meaning.
    EXPECT_EQ(nullptr, bindings->transforms[toesNode]);
    // Only the event was sent and the transform still lives, so it can be asked whether it holds
    // on to the bindings.
    EXPECT_FALSE(bones[human::kLeftToes]->HasEvent(nullptr, bindings));
    AnimatorBindings::DestroyAvatarBindings(bindings, heap);
    // Destroying null bindings must do nothing; the check is that the call returns.
    AnimatorBindings::DestroyAvatarBindings(nullptr, heap);
}
} // namespace HumanPoseHandlerTests

namespace HumanPoseHandlerTests
{
// A generic avatar of three nodes in a chain (root, hips, spine) whose
// root-motion bone is the spine; the values hold one position per node.
class ReRootTest : public ::testing::Test
{
protected:
    // Builds things in the order they depend on each other: the skeletons, the poses sized by
    // them, the avatar constant that joins them, and last the value arrays, whose layout is
    // positions.
    void SetUp() override
    {
        skeleton = CreateSkeleton(3, 0, heap);
        motionSkeleton = CreateSkeleton(3, 0, heap);
        for (SInt32 i = 0; i < 3; ++i)
        {
            // Gives the parents -1, 0 and 1, where -1 marks the root. Both skeletons get the same
            // parents and ids, so node i means the same in either.
            skeleton->m_Node[i].m_ParentId = motionSkeleton->m_Node[i].m_ParentId = i - 1;
            skeleton->m_ID[i] = motionSkeleton->m_ID[i] = UInt32(i * 11);
            // Node i finds its position in slot i of the value arrays.
            bindings[i].m_Position = i;
        }
        skeletonPose = CreateSkeletonPose(skeleton, heap);
        defaultPose = CreateSkeletonPose(skeleton, heap);
        // The 2 is the index of the spine, the root-motion bone.
        constant =
            AvatarConstantBuild(skeleton, skeletonPose, defaultPose, nullptr, motionSkeleton, 2, math::xform(), heap);
        poseA = CreateSkeletonPose(motionSkeleton, heap);
        poseB = CreateSkeletonPose(motionSkeleton, heap);
        positions = ValueArrayConstantCreateUniform(kPositionType, 3, heap);
        for (ValueArray*& values : sets)
            values = ValueArrayCreate(positions, heap);
    }
    // Releases things before what they were made from: the value arrays before their layout, the
    // constant and the poses before the skeletons.
    void TearDown() override
    {
        for (ValueArray* values : sets)
            ValueArrayDestroy(values, heap);
        ValueArrayConstantDestroy(positions, heap);
        DestroySkeletonPose(poseA, heap);
        DestroySkeletonPose(poseB, heap);
        AvatarConstantRelease(constant, heap);
        DestroySkeletonPose(skeletonPose, heap);
        DestroySkeletonPose(defaultPose, heap);
        DestroySkeleton(skeleton, heap);
        DestroySkeleton(motionSkeleton, heap);
    }
    // The root gets (7, 7, 7), far from the identity, so that a test can tell whether it was
    // reset. The hips sit one unit up, and the spine is up to the test.
    void Fill(ValueArray* values, const math::float3& spine)
    {
        values->m_PositionValues[0] = math::float3(7, 7, 7);
        values->m_PositionValues[1] = math::float3(0, 1, 0);
        values->m_PositionValues[2] = spine;
    }
    static void ExpectPosition(const math::float3& expected, const math::float3& actual)
    {
        EXPECT_NEAR(expected.x, actual.x, 1e-5f);
        EXPECT_NEAR(expected.y, actual.y, 1e-5f);
        EXPECT_NEAR(expected.z, actual.z, 1e-5f);
    }

    memory::OssiraAllocator heap{kMemAnimation};
    Skeleton* skeleton = nullptr;
    Skeleton* motionSkeleton = nullptr;
    SkeletonPose* skeletonPose = nullptr;
    SkeletonPose* defaultPose = nullptr;
    AvatarConstant* constant = nullptr;
    SkeletonPose* poseA = nullptr;
    SkeletonPose* poseB = nullptr;
    SkeletonNodeBinding bindings[3];
    ValueArrayConstant* positions = nullptr;
    // One array each for the current values, the clip start and the clip stop; the first test uses
    // only the first.
    ValueArray* sets[3] = {};
};

TEST_F(ReRootTest, TheBoneIsExpressedBelowTheReferenceAndTheRootBecomesTheIdentity)
{
    ASSERT_NE(nullptr, constant);
    ValueArray* values = sets[0];
    Fill(values, math::float3(1, 1, 3));
    math::xform reference;
    reference.t = math::float3(1, 0, 0);
    const float half = std::sqrt(0.5f); // 90 degrees about y
    reference.q = float4(0, half, 0, half);
    // The reference takes the root's place. A turn about y leaves the hips' offset (0, 1, 0)
    // alone, so reference * hips lies at (1, 1, 0), and the spine at (1, 1, 3) is (0, 0, 3) away
    // from it.
    ReRootRootMotionBone(constant, bindings, reference, values, poseA, poseB);
    ExpectPosition(math::float3(0, 0, 0), values->m_PositionValues[0]);
    ExpectPosition(math::float3(0, 1, 0), values->m_PositionValues[1]);
    // The spine seen from reference * hips: (0, 0, 3) turned back by 90 degrees.
    ExpectPosition(math::float3(-3, 0, 0), values->m_PositionValues[2]);

    // Without a root-motion bone the values stay as they are.
    Fill(values, math::float3(1, 1, 3));
    constant->m_RootMotionBoneIndex = -1;
    ReRootRootMotionBone(constant, bindings, reference, values, poseA, poseB);
    ExpectPosition(math::float3(1, 1, 3), values->m_PositionValues[2]);
    ExpectPosition(math::float3(7, 7, 7), values->m_PositionValues[0]);
}

TEST_F(ReRootTest, StartAndStopAreReRootedAgainstTheirOwnTransformsOnlyWhenAsked)
{
    MotionBlendRecord motion;
    // Entries 1, 2 and 3 are the references for the current values, the start and the stop, each
    // at a different x so that a mix-up shows.
    for (int i = 1; i <= 3; ++i)
        motion.motionX[i].t = math::float3(float(i), 0, 0);
    // sets: values (motion now), start (clip start), stop (clip stop).
    for (const bool withStartAndStop : {false, true})
    {
        // Filled anew for each pass, as the pass before has changed at least the first array.
        for (ValueArray* values : sets)
            Fill(values, math::float3(5, 5, 5));
        ReRootRootMotionReferences(constant, bindings, motion, sets[0], sets[1], sets[2], poseA, poseB,
                                   withStartAndStop);
        // The spine loses the reference's x and the hips' height: (5 - 1, 5 - 1, 5) is (4, 4, 5).
        // Start and stop lose 2 and 3 in x instead, or keep (5, 5, 5) when not asked for.
        ExpectPosition(math::float3(4, 4, 5), sets[0]->m_PositionValues[2]);
        ExpectPosition(withStartAndStop ? math::float3(3, 4, 5) : math::float3(5, 5, 5), sets[1]->m_PositionValues[2]);
        ExpectPosition(withStartAndStop ? math::float3(2, 4, 5) : math::float3(5, 5, 5), sets[2]->m_PositionValues[2]);
    }
}
} // namespace HumanPoseHandlerTests
