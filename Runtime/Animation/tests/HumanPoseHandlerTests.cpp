// The pose handler over a character built in the test: muscles written and
// read back through the transforms, the inputs it refuses, and which of two
// transforms with the same path a skeleton node binds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanPoseHandler.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/human/HumanBodyTables.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/SceneWorld.h"

namespace HumanPoseHandlerTests
{
using namespace ossira;
using ossira::math::float4;

class HumanPoseHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        HumanTrait::InitializeNames();
        character = Make("Character", nullptr, float4(0, 0, 0, 0));
        Transform* armature = Make("Armature", character, float4(0, 0, 0, 0));
        for (UInt32 bone = 0; bone < human::kLastBone; ++bone)
        {
            const SInt32 parent = human::HumanTraitParentBone(bone);
            const float4 p = HumanRig::kTPose[bone] - (parent < 0 ? float4(0, 0, 0, 0) : HumanRig::kTPose[parent]);
            bones[bone] = Make(human::HumanBoneName(bone), parent < 0 ? armature : bones[parent], p);
        }
        avatar = CreateObject<Avatar>();
        ASSERT_EQ("", AvatarBuilder::BuildAvatar(*avatar, *character->GetGameObjectPtr(), Describe(),
                                                 AvatarBuilder::kHumanAvatar | AvatarBuilder::kUseSkeletonFilter));
        ASSERT_TRUE(avatar->IsHuman());
    }
    void TearDown() override
    {
        Object::Delete(avatar);
        objects.DeleteAll();
        StopObjectWorld();
    }

    Transform* Make(const char* name, Transform* parent, const float4& local)
    {
        GameObject* go = objects.Make(name);
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent, false);
        go->GetTransform()->SetLocalPosition(Vector3f(local.x, local.y, local.z));
        return go->GetTransform();
    }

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
            bone.m_ParentName = parent == nullptr ? "" : parent->GetName();
            bone.m_Position = entry.m_Transform->GetLocalPosition();
            description.m_Skeleton.push_back(bone);
        }
        for (UInt32 bone = 0; bone < human::kLastBone; ++bone)
        {
            ::HumanBone human;
            human.m_TransformName = human::HumanBoneName(bone);
            human.m_HumanBoneName = human::HumanBoneName(bone);
            description.m_Human.push_back(human);
        }
        return description;
    }

    GameObjectFactory objects;
    Transform* character = nullptr;
    Transform* bones[human::kLastBone] = {};
    Avatar* avatar = nullptr;
};

TEST_F(HumanPoseHandlerTest, APoseSetIsReadBackThroughTheTransforms)
{
    HumanPoseHandler handler(avatar, character);
    ASSERT_TRUE(handler.IsBound());
    Vector3f position;
    Quaternionf rotation;
    float rest[HumanPoseHandler::kMuscleCount];
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, rest));

    float muscles[HumanPoseHandler::kMuscleCount];
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        muscles[i] = rest[i];
    const int kLeftForearmStretch = 42, kRightArmFrontBack = 48;
    muscles[kLeftForearmStretch] = rest[kLeftForearmStretch] - 0.3f;
    muscles[kRightArmFrontBack] = rest[kRightArmFrontBack] + 0.2f;
    const Vector3f leftHandBefore = bones[human::kLeftHand]->GetPosition();
    ASSERT_TRUE(handler.SetHumanPose(position, rotation, muscles));
    EXPECT_GT(Magnitude(bones[human::kLeftHand]->GetPosition() - leftHandBefore), 1e-3f);

    Vector3f readPosition;
    Quaternionf readRotation;
    float read[HumanPoseHandler::kMuscleCount];
    ASSERT_TRUE(handler.GetHumanPose(readPosition, readRotation, read));
    for (int i = 0; i < HumanPoseHandler::kMuscleCount; ++i)
        EXPECT_NEAR(muscles[i], read[i], 2e-2f) << "muscle " << i;
    const float length = std::sqrt(readRotation.x * readRotation.x + readRotation.y * readRotation.y +
                                   readRotation.z * readRotation.z + readRotation.w * readRotation.w);
    EXPECT_NEAR(1.0f, length, 1e-5f);
}

TEST_F(HumanPoseHandlerTest, NonFiniteScriptValuesAreRefusedByName)
{
    HumanPoseHandler handler(avatar, character);
    Vector3f position;
    Quaternionf rotation;
    float muscles[HumanPoseHandler::kMuscleCount];
    ASSERT_TRUE(handler.GetHumanPose(position, rotation, muscles));
    const Vector3f hips = bones[human::kHips]->GetLocalPosition();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    LogCapture log;
    EXPECT_FALSE(handler.SetHumanPose(Vector3f(nan, 0, 0), rotation, muscles));
    EXPECT_FALSE(handler.SetHumanPose(position, Quaternionf(0, 0, 0, std::numeric_limits<float>::infinity()), muscles));
    muscles[17] = nan;
    EXPECT_FALSE(handler.SetHumanPose(position, rotation, muscles));
    EXPECT_EQ(1, log.CountMessages("bodyPosition must be finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("bodyRotation must be finite", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("muscles[17] must be finite", kLogTypeWarning));
    EXPECT_EQ(hips.x, bones[human::kHips]->GetLocalPosition().x);
}

TEST_F(HumanPoseHandlerTest, MissingOrGenericAvatarsAndRootsLeaveTheHandlerEmpty)
{
    Avatar* generic = CreateObject<Avatar>();
    ASSERT_EQ("", AvatarBuilder::BuildAvatar(*generic, *character->GetGameObjectPtr(), HumanDescription(),
                                             AvatarBuilder::kGenericAvatar));
    Avatar* empty = CreateObject<Avatar>();
    struct Case
    {
        Avatar* avatar;
        Transform* root;
    };
    const Case cases[] = {{nullptr, character}, {avatar, nullptr}, {generic, character}, {empty, character}};
    for (const Case& c : cases)
    {
        HumanPoseHandler handler(c.avatar, c.root);
        EXPECT_FALSE(handler.IsBound());
        Vector3f position;
        Quaternionf rotation;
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
    Transform* armature = &character->GetChild(0);
    bool boundFirst = false, boundTwin = false;
    for (UInt64 i = 0; i < bindings->nodeCount; ++i)
    {
        boundFirst = boundFirst || bindings->transforms[i] == armature;
        boundTwin = boundTwin || bindings->transforms[i] == twin;
    }
    // The armature is an ancestor of the hips, so it is bound though no bone.
    EXPECT_TRUE(boundFirst);
    EXPECT_FALSE(boundTwin);
    EXPECT_EQ(3u, bindings->changeMask);

    SInt64 toesNode = -1;
    for (UInt64 i = 0; i < bindings->nodeCount; ++i)
        if (bindings->transforms[i] == bones[human::kLeftToes])
            toesNode = SInt64(i);
    ASSERT_GE(toesNode, 0);
    // What a transform reports as it is deleted.
    bones[human::kLeftToes]->InvokeEvent(kObjectEventWillDelete);
    EXPECT_EQ(nullptr, bindings->transforms[toesNode]);
    EXPECT_FALSE(bones[human::kLeftToes]->HasEvent(nullptr, bindings));
    AnimatorBindings::DestroyAvatarBindings(bindings, heap);
    AnimatorBindings::DestroyAvatarBindings(nullptr, heap);
}
} // namespace HumanPoseHandlerTests
