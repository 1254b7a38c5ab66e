// The audio module's class cache: built once from the engine assembly and
// built again after the scripting caches' clean-up.
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioScriptingClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace AudioScriptingClassesTests
{
class AudioScriptingClassesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("audio_tests")); }
    void SetUp() override
    {
        world.Start();
        // The cache outlasts a single test, so it is dropped here to make the first lookup build
        // it inside the world just started.
        ReleaseAudioScriptingClasses();
    }
    void TearDown() override
    {
        // Released before the world stops, so no cached classes or methods are left over from a
        // stopped world.
        ReleaseAudioScriptingClasses();
        world.Stop();
    }
    ScriptWorld world;
};

TEST_F(AudioScriptingClassesTest, FindsTheCallbackMethodsOnceAndAgainAfterItsRelease)
{
    LogCapture log;
    const AudioScriptingClasses* first = &GetAudioScriptingClasses();
    EXPECT_FALSE(first->invokePCMReaderCallback_Internal.IsNull());
    EXPECT_FALSE(first->invokePCMSetPositionCallback_Internal.IsNull());
    EXPECT_FALSE(first->invokeOnAudioConfigurationChanged.IsNull());
    EXPECT_NE(nullptr, first->webCamDevice);
    EXPECT_EQ(first, &GetAudioScriptingClasses());
    // The methods are copied by value, because the release below may clear the cache that the
    // pointer refers to.
    const ScriptingMethodPtr reader = first->invokePCMReaderCallback_Internal;
    const ScriptingMethodPtr changed = first->invokeOnAudioConfigurationChanged;
    ReleaseAudioScriptingClasses();
    // This lookup rebuilds the cache, which must arrive at the same methods as the first build.
    EXPECT_EQ(reader, GetAudioScriptingClasses().invokePCMReaderCallback_Internal);
    EXPECT_EQ(changed, GetAudioScriptingClasses().invokeOnAudioConfigurationChanged);
    // The capture began before the first lookup, so a class or method reported missing in either
    // build would be counted.
    EXPECT_EQ(0, log.CountMessages("Unable to find", kLogTypeError));
}
} // namespace AudioScriptingClassesTests
