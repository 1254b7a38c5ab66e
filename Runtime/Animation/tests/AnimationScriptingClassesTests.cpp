// The animation module's class cache: built once, looked up by name in the
// engine assembly, missing classes logged by the lookups that must find
// them, and built again after the scripting caches' clean-up.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/AnimationLayerMixerPlayable.h"
#include "Runtime/Animation/AnimationMixerPlayable.h"
#include "Runtime/Animation/AnimationPosePlayable.h"
#include "Runtime/Animation/AnimationScriptingClasses.h"
#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace AnimationScriptingClassesTests
{
class AnimationScriptingClassesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("animation_tests")); }
    void SetUp() override
    {
        world.Start();
        ReleaseAnimationScriptingClasses();
    }
    void TearDown() override
    {
        ReleaseAnimationScriptingClasses();
        world.Stop();
    }
    ScriptWorld world;
};

TEST_F(AnimationScriptingClassesTest, BuildsOnceAndAgainAfterItsRelease)
{
    LogCapture log;
    const AnimationScriptingClasses* first = &GetAnimationScriptingClasses();
    const ScriptingClassPtr animationEvent = first->animationEvent;
    const int missing = log.CountMessages("Unable to find type [", kLogTypeError);
    EXPECT_NE(nullptr, animationEvent);
    EXPECT_NE(nullptr, first->stateMachineBehaviour);
    EXPECT_EQ(first, &GetAnimationScriptingClasses());
    EXPECT_EQ(missing, log.CountMessages("Unable to find type [", kLogTypeError));

    ReleaseAnimationScriptingClasses();
    const AnimationScriptingClasses& second = GetAnimationScriptingClasses();
    EXPECT_EQ(animationEvent, second.animationEvent);
    EXPECT_EQ(2 * missing, log.CountMessages("Unable to find type [", kLogTypeError));
}

TEST_F(AnimationScriptingClassesTest, EveryPlayableClassIsFoundAndTheSilentLookupsNeverLog)
{
    LogCapture log;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    // The engine assembly has every playable class of the director's
    // animation nodes: none is reported missing.
    for (ScriptingClassPtr klass :
         {classes.animatorControllerPlayable, classes.animationOffsetPlayable, classes.animationMixerPlayable,
          classes.animationLayerMixerPlayable, classes.animationClipPlayable, classes.animationPlayable})
        EXPECT_NE(nullptr, klass);
    EXPECT_EQ(
        0, log.CountMessages("Unable to find type [DazazEngine.dll]DazazEngine.Experimental.Director.", kLogTypeError));
    // The silent lookups never log.
    for (const char* name : {"AnimationState", "Animator", "AnimatorClipInfo", "AnimatorControllerParameter"})
        for (const LogCapture::Message& message : log.messages)
            EXPECT_NE(std::string("Unable to find type [DazazEngine.dll]DazazEngine.") + name, message.text);
}

// Each animation playable answers its own managed class, and is of it and of
// the classes above it: the mixers theirs (the state machine mixer the
// mixer's), the pose playable the animation playable class.
TEST_F(AnimationScriptingClassesTest, AnimationPlayablesAnswerTheirOwnManagedClasses)
{
    CreateDirectorManager();
    PlayableGraph* graph = GetDirectorManager().CreateGraph();
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    const ScriptingClassPtr generic = GetCoreScriptingClasses().playable;
    struct Case
    {
        const char* what;
        Playable* playable;
        ScriptingClassPtr own;
    } cases[] = {
        {"mixer", graph->CreatePlayable<AnimationMixerPlayable>(), classes.animationMixerPlayable},
        {"state machine mixer", graph->CreatePlayable<AnimationStateMachineMixerPlayable>(),
         classes.animationMixerPlayable},
        {"layer mixer", graph->CreatePlayable<AnimationLayerMixerPlayable>(), classes.animationLayerMixerPlayable},
        {"pose", graph->CreatePlayable<AnimationPosePlayable>(), classes.animationPlayable},
    };
    for (const Case& c : cases)
    {
        ASSERT_NE(nullptr, c.playable) << c.what;
        EXPECT_EQ(c.own, c.playable->GetScriptClass()) << c.what;
        EXPECT_TRUE(c.playable->IsOfScriptClass(c.own)) << c.what;
        EXPECT_TRUE(c.playable->IsOfScriptClass(classes.animationPlayable)) << c.what;
        EXPECT_TRUE(c.playable->IsOfScriptClass(generic)) << c.what;
        EXPECT_FALSE(c.playable->IsOfScriptClass(classes.animationClipPlayable)) << c.what;
    }
    EXPECT_FALSE(cases[0].playable->IsOfScriptClass(classes.animationLayerMixerPlayable));
    DestroyDirectorManager();
}
} // namespace AnimationScriptingClassesTests
