#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/LegacyParticleStatics.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "tests/support/ChildExit.h"

namespace
{
struct Words
{
    UInt32 x, y, z, w;
};
void ExpectWords(const Words& expected, const XorshiftRandom& r)
{
    EXPECT_EQ(expected.x, r.x);
    EXPECT_EQ(expected.y, r.y);
    EXPECT_EQ(expected.z, r.z);
    EXPECT_EQ(expected.w, r.w);
}

// Both generators start seeded and come back to their seeds after scene
// loading unloads the previous scenes, so the draws repeat.
void CheckSeedsFromStartAndAfterUnload()
{
    const Words seeded[2] = {{2, 3624866507u, 1989020952u, 1186267769u}, {5, 472231674u, 2253902499u, 2262062416u}};
    GetInitCleanupRegistry().RunInitializers();
    for (int which = 0; which < 2; ++which)
    {
        XorshiftRandom& random = LegacyParticles::GetRandom(which);
        ExpectWords(seeded[which], random);
    }
    const UInt32 first = LegacyParticles::GetRandom(0).Get();
    LegacyParticles::GetRandom(0).Get();
    LegacyParticles::GetRandom(1).Get();

    GetGlobalCallbacks().scenesUnloaded.Invoke();
    for (int which = 0; which < 2; ++which)
        ExpectWords(seeded[which], LegacyParticles::GetRandom(which));
    EXPECT_EQ(first, LegacyParticles::GetRandom(0).Get());
    LegacyParticles::ResetRandoms();
}

// Other tests draw from the generators, so their start is seen in a process
// of its own.
TEST(LegacyParticleStatics, GeneratorsStartSeededAndResetWhenScenesUnload)
{
    const auto child = []
    {
        CheckSeedsFromStartAndAfterUnload();
        // The child's failures are on its error output; its code tells them.
        test_support::ExitChildProcess(::testing::Test::HasFailure() ? 1 : 0);
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(LegacyParticleStatics, EmitterListStartsEmpty)
{
    ListNode<ParticleEmitter>& head = LegacyParticles::GetEmitterList();
    EXPECT_EQ(&head, head.next);
    EXPECT_EQ(&head, head.prev);
}
} // namespace
