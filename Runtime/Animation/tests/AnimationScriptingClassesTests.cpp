// The animation module's class cache: built once, looked up by name in the
// engine assembly, missing classes logged by the lookups that must find
// them, and built again after the scripting caches' clean-up.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Animation/AnimationScriptingClasses.h"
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

TEST_F(AnimationScriptingClassesTest, OnlyTheLookupsThatMustFindTheirClassLogAMiss)
{
    LogCapture log;
    const AnimationScriptingClasses& classes = GetAnimationScriptingClasses();
    // Of the playable classes this engine assembly has the controller, clip
    // and offset playables, not the mixers: each missing one is logged once
    // with the assembly, namespace and name.
    EXPECT_NE(nullptr, classes.animatorControllerPlayable);
    EXPECT_NE(nullptr, classes.animationOffsetPlayable);
    EXPECT_EQ(nullptr, classes.animationMixerPlayable);
    EXPECT_EQ(1, log.CountMessages(
                     "Unable to find type [DazazEngine.dll]DazazEngine.Experimental.Director.AnimationMixerPlayable",
                     kLogTypeError));
    EXPECT_EQ(0, log.CountMessages("DazazEngine.Experimental.Director.AnimatorControllerPlayable", kLogTypeError));
    // The silent lookups never log.
    for (const char* name : {"AnimationState", "Animator", "AnimatorClipInfo", "AnimatorControllerParameter"})
        for (const LogCapture::Message& message : log.messages)
            EXPECT_NE(std::string("Unable to find type [DazazEngine.dll]DazazEngine.") + name, message.text);
}
} // namespace AnimationScriptingClassesTests
