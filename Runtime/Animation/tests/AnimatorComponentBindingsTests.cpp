// The managed animator over its internal calls: the properties the component
// keeps reach the native animator, triggers set by name reach its controller
// playable, and a destroyed animator raises.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Animation/AnimationPlayableOutput.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorControllerPlayable.h"
#include "Runtime/Animation/tests/ControllerTestBuilder.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Animator.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ObjectWorld.h"

namespace AnimatorComponentBindingsTests
{
class AnimatorComponentBindingsTest : public EngineWorldTest
{
};

TEST_F(AnimatorComponentBindingsTest, TheCullingModeAndTheBoundPlayablesReachTheNativeAnimator)
{
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    ASSERT_NE(nullptr, managed);
    EXPECT_EQ(0, managed->get_cullingMode());
    managed->set_cullingMode(2);
    EXPECT_EQ(2, animator->GetCullingMode());
    EXPECT_EQ(2, managed->get_cullingMode());
    EXPECT_FALSE(managed->get_hasBoundPlayables());

    Object::Delete(animator);
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { managed->get_cullingMode(); }).className);
}
TEST_F(AnimatorComponentBindingsTest, TriggersSetByNameReachTheControllerPlayableAndFailuresAreLogged)
{
    using ControllerTestBuilder::NameID;
    using System::String;
    ::Animator* animator = CreateObject<::Animator>();
    auto* managed = static_cast<DazazEngine::Animator*>(GetScriptingWrapper(animator));
    ASSERT_NE(nullptr, managed);
    {
        // Nothing bound: the request fails quietly.
        LogCapture log;
        managed->AnimatorSetTrigger(String::New("Jump"));
        EXPECT_TRUE(log.messages.empty());
    }

    CreateDirectorManager();
    {
        ScopedObject<AnimatorController> controller;
        ControllerTestBuilder::FillTwoLayerController(*controller);
        PlayableGraph* graph = GetDirectorManager().CreateGraph();
        AnimatorControllerPlayable* playable = graph->CreatePlayable<AnimatorControllerPlayable>();
        playable->SetAnimatorController(&*controller);
        PlayableHandle handle{};
        AnimationPlayableOutput* output = graph->CreateOutput<AnimationPlayableOutput>("Animation", &handle);
        output->SetSourcePlayable(playable);
        output->SetTarget(animator);

        bool jump = false;
        managed->AnimatorSetTrigger(String::New("Jump"));
        EXPECT_EQ(kParameterSucceeded, playable->GetBool(int(NameID("Jump")), jump));
        EXPECT_TRUE(jump);
        managed->AnimatorResetTrigger(String::New("Jump"));
        playable->GetBool(int(NameID("Jump")), jump);
        EXPECT_FALSE(jump);

        LogCapture log;
        managed->AnimatorSetTrigger(String::New("Mode"));
        managed->AnimatorResetTrigger(String::New("Missing"));
        EXPECT_EQ(1, log.CountMessages("Parameter type 'Mode' does not match.", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("Parameter 'Missing' does not exist.", kLogTypeWarning));
        Object::Delete(animator);
    }
    DestroyDirectorManager();
}
} // namespace AnimatorComponentBindingsTests
