// The terrain module's class cache: the lookups that must find their
// method log a miss, the others stay silent, and a release builds it again.
#include <gtest/gtest.h>

#include "Runtime/Terrain/TerrainScriptingClasses.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"

namespace TerrainScriptingClassesTests
{
class TerrainScriptingClassesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("terrain_tests")); }
    void SetUp() override
    {
        world.Start();
        ReleaseTerrainScriptingClasses();
    }
    void TearDown() override
    {
        ReleaseTerrainScriptingClasses();
        world.Stop();
    }
    ScriptWorld world;
};

TEST_F(TerrainScriptingClassesTest, OnlyTheRequiredMethodsLogAMissAndARebuildLooksAgain)
{
    LogCapture log;
    const TerrainScriptingClasses* first = &GetTerrainScriptingClasses();
    EXPECT_EQ(first, &GetTerrainScriptingClasses());
    // Each entry is either found or, for the two required methods, logged.
    const int requiredMisses =
        (first->getTerrainDataInternal.IsNull() ? 1 : 0) + (first->getAlphamapResolutionInternal.IsNull() ? 1 : 0);
    EXPECT_EQ(requiredMisses, log.CountMessages("Unable to find", kLogTypeError));
    if (first->getTerrainDataInternal.IsNull())
    {
        EXPECT_EQ(
            1, log.CountMessages("Unable to find method GetTerrainDataInternal in [DazazEngine.dll]DazazEngine.Terrain",
                                 kLogTypeError));
    }
    ReleaseTerrainScriptingClasses();
    GetTerrainScriptingClasses();
    EXPECT_EQ(2 * requiredMisses, log.CountMessages("Unable to find", kLogTypeError));
}
} // namespace TerrainScriptingClassesTests
