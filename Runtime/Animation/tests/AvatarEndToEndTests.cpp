/*
 * Follows a character from a scene file to moving transforms: a T-pose hierarchy is written and
 * loaded, an avatar is built from it, saved and loaded again, and four frames of evaluation are
 * applied to the scene. The description is read off the loaded transforms, and the avatar's path
 * table leads from each skeleton node back to its transform. The evaluation steps hand their
 * results on through shared input, output, memory and workspace records, so their order matters.
 * The fixture sets up the object world, the type converters and the persistent manager before a
 * test touches a file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarBuilder.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/ossira/animation/AvatarRuntime.h"
#include "Runtime/Animation/ossira/human/HumanRetarget.h"
#include "Runtime/Animation/ossira/math/VectorOps.h"
#include "Runtime/Animation/tests/HumanRig.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace AvatarEndToEndTests
{
using namespace ossira;
using ossira::math::float4;

class AvatarEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
        HumanTrait::InitializeNames();
    }
    void TearDown() override
    {
        // The persistent manager goes first, while the object world it was created in still
        // exists.
        CleanupPersistentManager();
        StopObjectWorld();
    }
};

// Follows the path one name at a time: 'Armature/Hips' finds Armature among the root's children,
// then Hips among Armature's. An empty path gives the root and an unknown name gives null. Among
// children of the same name the first is taken, with no return to try the others.
Transform* FindByPath(Transform& root, const core::string& path)
{
    Transform* current = &root;
    size_t start = 0;
    while (current != nullptr && start < path.size())
    {
        const size_t slash = path.find('/', start);
        // Without another slash the length is npos, which takes the rest of the path.
        const core::string name = path.substr(start, slash == core::string::npos ? core::string::npos : slash - start);
        Transform* next = nullptr;
        for (int i = 0; i < current->GetChildrenCount() && next == nullptr; ++i)
            if (name == current->GetChild(i).GetName())
                next = &current->GetChild(i);
        current = next;
        // After the last name start equals the path's size, which ends the loop.
        start = slash == core::string::npos ? path.size() : slash + 1;
    }
    return current;
}

// Writes "Character" > "Armature" > the 25 body bones in the T-pose as a
// scene file; the locals are 1, 2, ... (game object, then its transform).
std::vector<SInt64> WriteCharacterScene(const std::string& path)
{
    // Kept in creation order, so objects[0] is the character and the file ids follow from the
    // position in this list.
    std::vector<GameObject*> objects;
    const auto make = [&](const char* name, Transform* parent, const float4& local)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName(name);
        // The transform must be attached before GetTransform is used below.
        go->AddComponentInternal(CreateObject<Transform>());
        go->Activate();
        if (parent != nullptr)
            go->GetTransform()->SetParent(parent, false);
        go->GetTransform()->SetLocalPosition(Vector3f(local.x, local.y, local.z));
        objects.push_back(go);
        return go->GetTransform();
    };
    Transform* root = make("Character", nullptr, float4(0, 0, 0, 0));
    Transform* armature = make("Armature", root, float4(0, 0, 0, 0));
    Transform* bones[human::kLastBone];
    for (UInt32 bone = 0; bone < human::kLastBone; ++bone)
    {
        const SInt32 parent = human::HumanTraitParentBone(bone);
        // Turns character-space positions into offsets from the parent bone; the hips keep theirs
        // whole.
        const float4 p = HumanRig::kTPose[bone] - (parent < 0 ? float4(0, 0, 0, 0) : HumanRig::kTPose[parent]);
        bones[bone] = make(human::HumanBoneName(bone), parent < 0 ? armature : bones[parent], p);
    }
    std::vector<std::pair<SInt64, Object*>> stored;
    std::vector<SInt64> locals;
    for (GameObject* go : objects)
    {
        for (Object* object : {static_cast<Object*>(go), static_cast<Object*>(go->GetTransform())})
        {
            // The size is read before the vector grows, so ids start at 1. Object n, counted from
            // 0, gets 2n + 1 and its transform 2n + 2, which makes 54 ids for 27 objects.
            locals.push_back(static_cast<SInt64>(locals.size() + 1));
            stored.push_back({locals.back(), object});
        }
    }
    const bool written = WriteObjectsToFile(core::string(path.c_str()), stored);
    // Destroys the originals once they are written, so the character the test goes on with can
    // only come from the file.
    DestroyGameObjectHierarchy(*objects[0]);
    if (!written)
        locals.clear();
    return locals;
}

// Collects the transforms with the builder's own function, so the skeleton entries match the
// hierarchy it will see. Human bones are mapped to transforms of the same name, which works
// because the scene was written with bone names.
HumanDescription DescribeCharacter(Transform& root)
{
    HumanDescription description;
    CollectedTransforms all(kMemTempAlloc);
    core::string path;
    AvatarBuilder::CollectTransforms(root, path, all, dynamic_array<core::string>(kMemTempAlloc));
    for (const CollectedTransform& entry : all)
    {
        SkeletonBone bone;
        bone.m_Name = entry.m_Name;
        const Transform* parent = entry.m_Transform->GetParent();
        bone.m_ParentName = parent == nullptr ? "" : parent->GetName();
        // Only the position is copied. The scene's bones are placed by offsets alone, so the other
        // values can stay at their defaults.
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

TEST_F(AvatarEndToEnd, AnAvatarBuiltFromALoadedSceneDrivesItsTransformsFrameAfterFrame)
{
    TempFolder folder;
    const std::string scenePath = folder.path() + "/character.unity";
    const std::vector<SInt64> locals = WriteCharacterScene(scenePath);
    ASSERT_FALSE(locals.empty());
    const std::vector<Object*> loaded =
        LoadAndWakeSceneObjects(scenePath.c_str(), locals.data(), static_cast<int>(locals.size()));
    // The checks below count on the objects coming back in the order of the ids, with the
    // character's game object first.
    ASSERT_EQ(loaded.size(), locals.size());
    ASSERT_TRUE(loaded[0] != nullptr && loaded[0]->Is<GameObject>());
    GameObject& character = static_cast<GameObject&>(*loaded[0]);
    Transform& root = *character.GetTransform();
    ASSERT_EQ(root.GetChildrenCount(), 1);

    // Build, save and load the avatar again.
    const std::string avatarPath = folder.path() + "/character.asset";
    {
        // The built avatar ends with this block, so the one used later has to be read from the
        // file.
        ScopedObject<Avatar> built;
        built->SetName("CharacterAvatar");
        ASSERT_EQ(AvatarBuilder::BuildAvatar(*built, character, DescribeCharacter(root),
                                             AvatarBuilder::kHumanAvatar | AvatarBuilder::kUseSkeletonFilter),
                  "");
        ASSERT_TRUE(WriteObjectsToFile(core::string(avatarPath.c_str()), {{1, &*built}}));
    }
    // Opened before the dereference, which loads the avatar, so any message logged during the load
    // fails the test.
    LogCapture log;
    Object* object = PPtr<Object>::Dereference(
        GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(avatarPath.c_str(), 1));
    ASSERT_TRUE(object != nullptr && object->Is<Avatar>());
    Avatar& avatar = static_cast<Avatar&>(*object);
    EXPECT_TRUE(log.messages.empty());
    ASSERT_TRUE(avatar.IsHuman());
    const AvatarConstant* constant = avatar.GetAsset();
    const human::Human* human = constant->m_Human.Get();
    const Skeleton* skeleton = constant->m_AvatarSkeleton.Get();

    // The records of an animator bound to the avatar.
    memory::OssiraAllocator heap(kMemAnimation);
    // Workspace and output are created for this avatar's constant and must not be used with
    // another one. All the records come from heap and go back to it at the end.
    AvatarEvalInput* input = AvatarEvalInputCreate(heap);
    AvatarMemory* memory = AvatarMemoryCreate(heap);
    AvatarWorkspace* workspace = AvatarWorkspaceCreate(constant, heap);
    AvatarOutput* output = AvatarOutputCreate(constant, false, heap);
    AvatarOutputBindValues(output, true, nullptr, heap);
    ASSERT_NE(workspace->m_BodySkeletonPoseLocal, nullptr);

    // The rest pose as a human pose.
    SkeletonPose* scratch[4];
    // Working poses for the retargeting below, sized for the human skeleton and not for the larger
    // avatar skeleton.
    for (SkeletonPose*& pose : scratch)
        pose = CreateSkeletonPose(human->m_Skeleton.Get(), heap);
    human::HumanPose rest;
    human::HumanPoseInit(rest);
    // Turns the human skeleton's rest pose into human pose values. Each frame starts from a copy
    // of them.
    human::RetargetFrom(human, human->m_SkeletonPose.Get(), rest, scratch[0], scratch[1], scratch[2], scratch[3],
                        nullptr);

    Transform* hips = FindByPath(root, "Armature/Hips");
    Transform* forearm =
        FindByPath(root, "Armature/Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm/LeftLowerArm");
    Transform* hand =
        FindByPath(root, "Armature/Hips/Spine/Chest/UpperChest/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand");
    ASSERT_TRUE(hips != nullptr && forearm != nullptr && hand != nullptr);
    const Vector3f restHips = hips->GetPosition();
    std::vector<float4> handPositions;
    const int kForearmStretch = 42;
    for (int frame = 0; frame < 4; ++frame)
    {
        // The first frame has a time step of zero; the later ones advance by 0.02.
        input->m_DeltaTime = frame == 0 ? 0.0f : 0.02f;
        MotionBlendRecord& motion = *output->m_MotionOutput;
        MotionRecordReset(motion);
        motion.deltaTime = input->m_DeltaTime;
        *output->m_HumanPose = rest;
        // Counted from the rest value and not from the frame before, so the change is 0, 0.3, 0.6
        // and 0.9.
        output->m_HumanPose->m_DoFArray[kForearmStretch] = rest.m_DoFArray[kForearmStretch] - 0.3f * frame;
        // These calls build on one another through the shared records. The skeleton pose is
        // written near the end and takes the body transform from the workspace, so it must not be
        // moved ahead of the steps before it.
        AvatarComputeBodyAndPivot(constant, *input, *memory, *workspace, *output);
        AvatarIntegrateMotion(constant, *input, *output, *memory);
        AvatarRetargetAndIK(constant, *input, *output, *memory, *workspace, true);
        AvatarSolveIK(constant, *input, *output, *memory, *workspace, false);
        AvatarWriteSkeletonPose(constant, *input, *output, workspace->m_BodyX, *workspace);
        AvatarFirstEvalUpdate(*memory, *input);
        // The flag is set after the first update and cleared by the later ones.
        EXPECT_EQ(memory->m_FirstEval, frame == 0);

        // Write the pose into the Transforms the path table names.
        const SkeletonPose* pose = output->m_SkeletonPoseOutput;
        // Node 0 is the character itself, which this loop leaves where it is.
        for (UInt32 j = 1; j < skeleton->m_Count; ++j)
        {
            // m_ID holds a path hash. The table gives the path back, and the path finds the
            // transform in the loaded scene.
            Transform* target = FindByPath(root, avatar.GetTOS().at(skeleton->m_ID[j]));
            ASSERT_NE(target, nullptr) << j;
            const math::xform& x = pose->m_X[j];
            target->SetLocalPosition(Vector3f(x.t.x, x.t.y, x.t.z));
            target->SetLocalRotation(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
        }
        // The hips follow the body frame, which the bent arm shifts a little.
        const Vector3f hipsNow = hips->GetPosition();
        EXPECT_NEAR(hipsNow.x, restHips.x, 1e-2f) << frame;
        EXPECT_NEAR(hipsNow.y, restHips.y, 1e-2f) << frame;
        const Vector3f handNow = hand->GetPosition();
        // Keeps world positions, so the movement of the whole arm chain counts.
        handPositions.push_back(float4(handNow.x, handNow.y, handNow.z, 0.0f));
    }
    // The rest frame puts the hand where the scene had it; bending the
    // forearm more each frame moves it further.
    const float4 sceneHand = HumanRig::kTPose[human::kLeftHand];
    EXPECT_NEAR(handPositions[0].x, sceneHand.x, 1e-2f);
    EXPECT_NEAR(handPositions[0].y, sceneHand.y, 1e-2f);
    float previous = 0.0f;
    for (size_t i = 1; i < handPositions.size(); ++i)
    {
        const float moved = math::length3(handPositions[i] - handPositions[0]);
        // Each frame must lie at least 0.001 further from the rest position than the one before.
        // An arm that does not move fails at frame 1, and one that swings back fails later.
        EXPECT_GT(moved, previous + 1e-3f) << i;
        previous = moved;
    }

    // Nothing owns these records, so each is handed back to the allocator it came from.
    for (SkeletonPose* pose : scratch)
        DestroySkeletonPose(pose, heap);
    AvatarOutputDestroy(output, heap);
    AvatarWorkspaceDestroy(workspace, heap);
    AvatarMemoryDestroy(memory, heap);
    AvatarEvalInputDestroy(input, heap);
    // The loaded avatar and character are deleted here by hand, before TearDown takes away the
    // manager and the object world.
    Object::Delete(object);
    DestroyGameObjectHierarchy(character);
}
} // namespace AvatarEndToEndTests
