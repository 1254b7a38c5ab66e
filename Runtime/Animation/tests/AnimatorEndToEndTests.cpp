// A scene file with an Animator over a controller and its clips is loaded and
// woken as the scene loader does; the managed animator's calls set a trigger
// and read the state and transition the player-loop frames move it through.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorController.h"
#include "Runtime/Animation/tests/SceneFileWorld.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animator.h"
#include "tests/support/BlendingController.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace animator_end_to_end_tests
{
using blending_controller::BlendingController;
using blending_controller::Hash;

class AnimatorEndToEnd : public SceneFileWorldTest
{
protected:
    void SetUp() override
    {
        SceneFileWorldTest::SetUp();
        CreateDirectorManager();
        blend = std::make_unique<BlendingController>(1, false);
    }
    void TearDown() override
    {
        // Before the controller and clips they use go.
        DeleteLoadedSceneObjects(loaded);
        loaded.clear();
        blend.reset();
        DestroyDirectorManager();
        SceneFileWorldTest::TearDown();
    }
    // "Rig" with its transform and an Animator over the blending controller,
    // the controller and its clips; locals 1 onwards in that order.
    std::vector<SInt64> WriteScene(const std::string& path)
    {
        GameObject* go = CreateObject<GameObject>();
        go->SetName("Rig");
        go->AddComponentInternal(CreateObject<Transform>());
        ::Animator* animator = CreateObject<::Animator>();
        animator->SetControllerReference(PPtr<RuntimeAnimatorController>(&blend->Controller()));
        go->AddComponentInternal(animator);
        go->Activate();
        std::vector<std::pair<SInt64, Object*>> stored = {
            {1, go}, {2, go->GetTransform()}, {3, animator}, {4, &blend->Controller()}};
        for (UInt32 k = 0; k < blending_controller::kClipCount; ++k)
            stored.push_back({SInt64(5 + k), &blend->Clip(k)});
        const bool written = WriteObjectsToFile(core::string(path.c_str()), stored);
        DestroyGameObjectHierarchy(*go);
        std::vector<SInt64> locals;
        for (const auto& entry : stored)
            locals.push_back(entry.first);
        return written ? locals : std::vector<SInt64>{};
    }
    std::unique_ptr<BlendingController> blend;
};

TEST_F(AnimatorEndToEnd, ALoadedAnimatorFollowsATriggerSetThroughItsCallsAndReportsItsStates)
{
    TempFolder folder;
    const std::string path = folder.path() + "/rig.unity";
    const std::vector<SInt64> locals = WriteScene(path);
    ASSERT_FALSE(locals.empty());
    LogCapture log;
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(locals.size(), loaded.size());
    ASSERT_NE(nullptr, loaded[2]);
    ASSERT_TRUE(loaded[2]->Is<::Animator>());
    ASSERT_NE(&blend->Controller(), loaded[3]) << "the controller is the file's";
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(loaded[2]));
    ASSERT_NE(nullptr, managed);
    EXPECT_TRUE(managed->get_isInitialized()) << "bound when it woke";
    EXPECT_EQ(2, managed->get_layerCount());

    Frames(3);
    DazazEngine::AnimatorStateInfo info = managed->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(int(Hash("A")), info.get_shortNameHash());
    EXPECT_NEAR(0.3f, info.get_normalizedTime(), 1e-4f);
    EXPECT_TRUE(info.IsName(Text("A")));
    EXPECT_FALSE(managed->IsInTransition(0));

    managed->AnimatorSetTrigger(Text("Go"));
    EXPECT_TRUE(managed->GetBool(Text("Go"))) << "held until a frame takes it";
    EXPECT_EQ(int(Hash("A")), managed->GetCurrentAnimatorStateInfo(0).get_shortNameHash())
        << "a trigger moves nothing before the next frame";

    // The transition has no duration: B is current from the next frame and
    // plays on, the trigger used up.
    Frames(3);
    info = managed->GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(int(Hash("B")), info.get_shortNameHash());
    EXPECT_TRUE(info.IsName(Text("B")));
    EXPECT_NEAR(0.2f, info.get_normalizedTime(), 1e-4f);
    EXPECT_FALSE(managed->IsInTransition(0));
    EXPECT_EQ(0, managed->GetNextAnimatorStateInfo(0).get_shortNameHash());
    EXPECT_FALSE(managed->GetBool(Text("Go")));
    EXPECT_EQ(int(Hash("A")), managed->GetCurrentAnimatorStateInfo(1).get_shortNameHash())
        << "the upper layer has no trigger";
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}

// A disabled animator is passed over by the frames; a script's Update then
// evaluates it by the time it gives.
TEST_F(AnimatorEndToEnd, AScriptUpdatesADisabledLoadedAnimatorByItsOwnTime)
{
    TempFolder folder;
    const std::string path = folder.path() + "/rig.unity";
    const std::vector<SInt64> locals = WriteScene(path);
    ASSERT_FALSE(locals.empty());
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals.data(), int(locals.size()));
    ASSERT_EQ(locals.size(), loaded.size());
    ASSERT_TRUE(loaded[2] != nullptr && loaded[2]->Is<::Animator>());
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(loaded[2]));
    Frames(2);
    EXPECT_NEAR(0.2f, managed->GetCurrentAnimatorStateInfo(0).get_normalizedTime(), 1e-4f);
    managed->set_enabled(false);
    Frames(2);
    EXPECT_NEAR(0.2f, managed->GetCurrentAnimatorStateInfo(0).get_normalizedTime(), 1e-4f);
    managed->Update(0.25f);
    EXPECT_NEAR(0.45f, managed->GetCurrentAnimatorStateInfo(0).get_normalizedTime(), 1e-4f);
    managed->Update(0.0f);
    EXPECT_NEAR(0.45f, managed->GetCurrentAnimatorStateInfo(0).get_normalizedTime(), 1e-4f);
}

} // namespace animator_end_to_end_tests
