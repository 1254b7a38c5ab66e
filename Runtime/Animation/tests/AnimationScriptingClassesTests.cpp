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
} // namespace AnimationScriptingClassesTests
