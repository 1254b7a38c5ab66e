/*
 * Drives particle systems through their stepping code and compares the stored particles, clocks
 * and flags with values worked out by hand. Some tests call a single step function directly;
 * others advance the clock by a frame, call the update hook that schedules jobs and then the
 * finish hook that completes them, and that order matters because particle data is read once the
 * jobs are done. The fixtures share a clock, a set of created objects and a particle system
 * manager. Further tests cover the table that lets animation curves write module properties, and
 * its registration with whichever animation module is set globally; those put the former module
 * back at the end.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/ParticleSystem/ParticleSystemPropertyBinding.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/modules/IAnimation.h"

namespace particle_system_step_tests
{
// Adds to the common particle fixture a way to count sub-steps from outside. An emitting sub-step
// draws once from the emission generator even at a rate of zero, so the distance of the generator
// from its seed is the number of sub-steps taken.
class StepWorld : public ParticleWorld
{
protected:
    // Draws made from a generator seeded like the one given, up to its
    // current state (at most limit).
    static int CountDraws(UInt32 seed, XorshiftRandom current, int limit = 2000)
    {
        // The probe must be seeded with the value the system's emission state was restarted with.
        // With any other seed the two sequences are not expected to meet, and the result is -1.
        XorshiftRandom probe;
        probe.Seed(seed);
        for (int n = 0; n <= limit; ++n)
        {
            // The raw bytes of the two generators are compared, not an output, so a match means
            // the whole state is the same. The test comes before the draw: a generator still at
            // its seed gives 0, and the state after exactly limit draws is still found.
            if (std::memcmp(&probe, &current, sizeof(probe)) == 0)
                return n;
            probe.Get();
        }
        // Not found within the limit. The callers need no special check for this, because -1 lies
        // outside the ranges they expect.
        return -1;
    }
};

TEST_F(StepWorld, ATenthOfASecondWithAMaximumStepOf003RunsFourSubSteps)
{
    // The frame is cut into equal parts no longer than this maximum: 0.1 / 0.03 is 3.33, rounded
    // up to 4, so each part is 0.025 s rather than three of 0.03 and a remainder of 0.01.
    time->time->SetMaximumParticleDeltaTime(0.03f);
    ParticleSystem* system = MakeBareSystem(1.0f);
    FillParticles(*system, 1, 100.0f);
    system->UpdateImmediate(0, 0.1f);
    // Four sub-steps of 0.025 under gravity: x = g h^2 (1 + 2 + 3 + 4).
    EXPECT_NEAR(-9.81f * 0.025f * 0.025f * 10.0f, system->GetParticles().position[1][0], 1e-5f);
    // Velocity depends only on the total time, 4 x 0.025 = 0.1 s, or -0.981. The position above
    // depends on the number of steps too: velocity is advanced before position, so the steps weigh
    // 1 + 2 + 3 + 4 = 10, and moving first would give 0 + 1 + 2 + 3 = 6.
    EXPECT_NEAR(-9.81f * 0.1f, system->GetParticles().velocity[1][0], 1e-5f);
    EXPECT_NEAR(0.1f, system->GetTime(), 1e-6f);
    // Equal parts use up the frame completely, so no time is carried into the next update.
    EXPECT_NEAR(0.0f, system->GetState().pendingTime, 1e-6f);
}

TEST_F(StepWorld, ALongStallIsCaughtUpInFifthsOfASecondUntilFiveSecondsRemain)
{
    ParticleSystem* system = MakeBareSystem();
    system->GetModules().emission.SetEnabled(true);
    // A rate of zero keeps the store empty while the enabled module still makes its draw in each
    // sub-step, which is what gets counted below.
    system->GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    system->GetSettings().randomSeed = 5;
    // Restarting with 5 puts the emission generator at a known state. CountDraws is given the same
    // 5 further down, and the two have to stay equal.
    system->GetState().emissionState.Restart(5);
    system->GetState().time = 1.0f;
    system->GetState().pendingTime = 7.0f;
    ParticleSystemUpdateContext context(system, &system->GetSettings(), &system->GetState());
    system->RunSubSteps(context, 0, 0.02f);
    // Every emitting sub-step draws once: eleven of 0.2 (7 s down to 4.8 s)
    // and 240 of 0.02; 350 without the catch-up.
    const int draws = CountDraws(5, system->GetState().emissionState.random);
    // The expected total is 11 + 240 = 251. Two either way are allowed because subtracting 0.2 and
    // 0.02 over and over in floats can move the point where a loop ends by a step.
    EXPECT_GE(draws, 249);
    EXPECT_LE(draws, 253);
    // What stays pending is less than one fixed step. It is kept rather than simulated as a
    // shorter step.
    EXPECT_LT(system->GetState().pendingTime, 0.02f);
}

// A prewarm over a start lifetime of a day or an hour takes a bounded
// number of sub-steps (each emitting sub-step draws once): the stretch above
// ten seconds goes in 256 steps, or in steps of a cycle where that is
// shorter, then five steps of a second and 250 of the fixed step as before.
// The whole span is still simulated.
TEST_F(StepWorld, HugeSpansTakeABoundedNumberOfSubSteps)
{
    // For a day, 86390 s lie above the last ten; 256 steps would take 337 s each, longer than the
    // cycle of 223 s, so steps of a cycle are used and 86390 / 223 = 387.4 rounds up to 388. For
    // an hour, 3590 / 256 is about 14 s, shorter than the cycle of 30 s, so 256 steps remain. The
    // last ten seconds take five steps of 1 s and then 5 / 0.02 = 250.
    struct Case
    {
        float pending;
        float duration;
        int steps;
        // Used only in the failure text: the count if the long stretch went in steps of a second,
        // for a day 86390 + 5 + 250 = 86645.
        int partSteps; // with the catch-up's steps of a second
    } cases[] = {
        {86400.0f, 223.0f, 388 + 5 + 250, 86645},
        {3600.0f, 30.0f, 256 + 5 + 250, 3845},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pending << " s, cycle " << c.duration);
        ParticleSystem* system = MakeBareSystem();
        system->GetModules().emission.SetEnabled(true);
        // Nothing is emitted, so even the day-long case costs only its sub-steps and no particle
        // work.
        system->GetModules().emission.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
        // Particles could live the whole span: none of it is cut.
        system->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, c.pending);
        // The cycle length matters here because it is the upper limit for one of the long steps.
        system->GetSettings().lengthInSec = c.duration;
        system->GetSettings().looping = true;
        system->GetSettings().randomSeed = 5;
        system->GetState().emissionState.Restart(5);
        system->GetState().pendingTime = c.pending;
        ParticleSystemUpdateContext context(system, &system->GetSettings(), &system->GetState());
        system->RunSubSteps(context, ParticleSystem::kStepFixed, 0.02f);
        // CountDraws stops looking after 2000 draws. A run in steps of a second, with 3845 or
        // 86645 of them, would therefore come back as -1 and fail the comparison below just as a
        // wrong count does.
        const int draws = CountDraws(5, system->GetState().emissionState.random);
        EXPECT_NEAR(double(c.steps), double(draws), 3.0) << c.partSteps << " with steps of a second";
        // A small remainder shows that the span was worked off to its end, and not cut short to
        // reach the low step count.
        EXPECT_LT(system->GetState().pendingTime, 0.02f);
    }
}

// The prewarm the loader runs for a looping system whose particles live a
// day ends in its cycle with its particles.
TEST_F(StepWorld, APrewarmOverADayLongLifetimeEndsWithItsParticles)
{
    ParticleSystem* system = MakeBareSystem();
    ParticleSystemModules& m = system->GetModules();
    m.emission.SetEnabled(true);
    m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
    m.initial.startLifetime.Reset(kMinMaxCurveConstant, 86400.0f);
    // Ten particles a second fill this cap within 5 s and none of them dies during the day, so the
    // final count is exactly 50. Without a cap the span would ask for 864000.
    m.initial.maxNumParticles = 50;
    ParticleSystemSettings& settings = system->GetSettings();
    settings.lengthInSec = 223.0f;
    settings.looping = true;
    settings.prewarm = true;
    // Turning off the automatic seed makes the run repeatable.
    settings.autoRandomSeed = false;
    system->Simulate(0.0f, true, true);
    // Simulate leaves the system paused at the time it reached, so the values read below do not
    // move on by themselves.
    EXPECT_TRUE(system->IsPaused());
    EXPECT_EQ(50u, system->GetParticleCount());
    // The clock has wrapped many times (86400 / 223 is about 387 cycles). The test asks only that
    // it lies within one cycle, since the exact phase depends on how the prewarm splits the span.
    EXPECT_GE(system->GetTime(), 0.0f);
    EXPECT_LE(system->GetTime(), 223.0f);
}

// The step owes 30 x 0.1 = 3 particles and carries 0.4 from before, together 3.4: three are born
// and 0.4 is carried on. Their places in the step are (0.4 + k) / 3 for k = 0, 1, 2, which gives
// 0.133, 0.467 and 0.8, so emission stays even across step borders.
TEST_F(StepWorld, RateParticlesSpreadOverTheStepFromTheCarriedFraction)
{
    ParticleSystem* system = MakeBareSystem();
    ParticleSystemModules& m = system->GetModules();
    m.emission.SetEnabled(true);
    m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 30.0f);
    m.initial.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    ParticleSystemState& state = system->GetState();
    state.time = 0.5f;
    // Exactly one step of 0.1 s is pending and the step passed below is 0.1 s, so the whole
    // emission comes from a single sub-step.
    state.pendingTime = 0.1f;
    state.emissionState.fraction = 0.4f;
    ParticleSystemUpdateContext context(system, &system->GetSettings(), &state);
    system->RunSubSteps(context, 0, 0.1f);
    ASSERT_EQ(3u, system->GetParticleCount());
    EXPECT_NEAR(0.4f, state.emissionState.fraction, 1e-5f);
    // The spacing between neighbours is one over the number of particles born in the step, here
    // 1/3.
    EXPECT_NEAR(1.0f / 3.0f, state.emissionState.inverseCount, 1e-6f);
    // Age percent = fraction x 0.1 s x 100 / 5 s.
    std::vector<float> fractions;
    // With 0.1 s and a lifetime of 5 s a fraction f becomes an age of f x 2 percent, so dividing
    // by 2 gives the fraction back. A fraction of 0.8, for example, is stored as 1.6 percent.
    for (size_t i = 0; i < 3; ++i)
        fractions.push_back(system->GetParticles().agePercent[i] / 2.0f);
    // Sorted because the test is about the set of birth times and not about the order in which the
    // store holds them.
    std::sort(fractions.begin(), fractions.end());
    EXPECT_NEAR(0.4f / 3.0f, fractions[0], 1e-4f);
    EXPECT_NEAR(1.4f / 3.0f, fractions[1], 1e-4f);
    EXPECT_NEAR(0.8f, fractions[2], 1e-4f);
}

// 3D start rotation and size give the particles a channel per axis, each
// from its own curve, when the system simulates.
TEST_F(StepWorld, ThreeDimensionalStartRotationAndSizeFillAChannelPerAxis)
{
    ParticleSystem* system = MakeBareSystem();
    ParticleSystemModules& m = system->GetModules();
    m.emission.SetEnabled(true);
    m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
    m.initial.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
    m.initial.rotation3D = true;
    m.initial.startRotationX.Reset(kMinMaxCurveConstant, 0.25f);
    m.initial.startRotationY.Reset(kMinMaxCurveConstant, 0.5f);
    // The plain rotation curve is the z axis: it fills channel 2, while X and Y have curves of
    // their own.
    m.initial.startRotation.Reset(kMinMaxCurveConstant, 0.75f);
    m.initial.size3D = true;
    // For size the plain curve is the x axis and fills channel 0, unlike rotation, where the plain
    // curve is the last axis. Six different constants make a swapped channel show up.
    m.initial.startSize.Reset(kMinMaxCurveConstant, 2.0f);
    m.initial.startSizeY.Reset(kMinMaxCurveConstant, 3.0f);
    m.initial.startSizeZ.Reset(kMinMaxCurveConstant, 4.0f);
    system->Simulate(0.5f, true, true);
    ASSERT_GT(system->GetParticleCount(), 0u);
    const ParticleBuffer& p = system->GetParticles();
    // These flags have to hold before the loop, because it reads the additional channels by index.
    ASSERT_TRUE(p.uses3DRotation);
    ASSERT_TRUE(p.uses3DSize);
    for (size_t i = 0; i < system->GetParticleCount(); ++i)
    {
        EXPECT_FLOAT_EQ(0.25f, p.rotation[0][i]) << i;
        EXPECT_FLOAT_EQ(0.5f, p.rotation[1][i]) << i;
        EXPECT_FLOAT_EQ(0.75f, p.rotation[2][i]) << i;
        EXPECT_FLOAT_EQ(2.0f, p.size[0][i]) << i;
        EXPECT_FLOAT_EQ(3.0f, p.size[1][i]) << i;
        EXPECT_FLOAT_EQ(4.0f, p.size[2][i]) << i;
    }
}

TEST_F(StepWorld, AStartDelayKeepsTheFirstSubStepsSilent)
{
    // 0.8 s in parts of at most 0.2 s gives four sub-steps. The delay of 0.5 s ends within the
    // third, at 0.6 s, and the 0.1 s beyond it is not handed on: the clock ends at 0.2 and not at
    // 0.3.
    time->time->SetMaximumParticleDeltaTime(0.2f);
    ParticleSystem* system = MakeBareSystem();
    ParticleSystemModules& m = system->GetModules();
    m.emission.SetEnabled(true);
    m.emission.SetBurstCount(1);
    m.emission.GetBurst(0) = ParticleSystemEmissionBurst();
    system->GetSettings().startDelay.Reset(kMinMaxCurveConstant, 0.5f);
    // The test does not go through Play, so it marks the first step as still to come by hand.
    system->GetState().firstStepPending = 1;
    system->UpdateImmediate(0, 0.8f);
    // Three sub-steps consume the delay; the fourth runs 0 -> 0.2 with the
    // burst at 0 (30) and two rate particles.
    EXPECT_NEAR(0.2f, system->GetTime(), 1e-5f);
    EXPECT_EQ(32u, system->GetParticleCount());
    EXPECT_EQ(0.0f, system->GetState().startDelayRemaining);
}

// A step of 0.1 s takes lifetimes of 0.05, 0.001 and 0.09 s to 200, 10000 and about 111 percent,
// so those three go. Particle 4 starts at 90 percent of a 1 s lifetime and lands on 100, which
// still counts as alive: only an age above 100 kills.
TEST_F(StepWorld, ParticlesDieInTheSubStepThatTakesThemPastTheirLifetime)
{
    ParticleSystem* system = MakeBareSystem();
    FillParticles(*system, 6, 1.0f);
    ParticleBuffer& p = system->GetParticles();
    // Lifetimes: three short ones die in one 0.1 s step, one lands on 100.
    p.invStartLifetime[1] = 1.0f / 0.05f;
    p.invStartLifetime[3] = 1.0f / 0.001f;
    p.invStartLifetime[5] = 1.0f / 0.09f;
    p.agePercent[4] = 90.0f;
    // A mark that travels with the particle. Removing others can move it to another index, so the
    // loop below looks for the position and not for slot 4.
    p.position[0][4] = 4.0f;
    p.invStartLifetime[4] = 1.0f;
    system->UpdateImmediate(0, 0.1f);
    ASSERT_EQ(3u, system->GetParticleCount());
    bool foundEdge = false;
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_LE(p.agePercent[i], 100.0f);
        if (p.position[0][i] == 4.0f)
        {
            // Without this flag the test would pass even if the particle on the edge had been
            // removed, because the age check inside would simply not run.
            foundEdge = true;
            EXPECT_NEAR(100.0f, p.agePercent[i], 1e-4f);
        }
    }
    EXPECT_TRUE(foundEdge);
}

TEST_F(StepWorld, FourDeadParticlesAtTheEndAreKilledWithoutTouchingTheLiving)
{
    ParticleSystem* system = MakeBareSystem();
    FillParticles(*system, 8, 5.0f);
    ParticleBuffer& p = system->GetParticles();
    for (size_t i = 0; i < 8; ++i)
        p.position[0][i] = float(i);
    // 101 percent is just past the limit. The dead fill the whole second group of four, so no
    // living particle stands behind them to be moved into a hole.
    for (size_t i = 4; i < 8; ++i)
        p.agePercent[i] = 101.0f;
    size_t count = 8;
    ParticleSystemUpdateContext context(system, &system->GetSettings(), &system->GetState());
    // Called directly so that no ageing or movement comes in between. The count goes in by
    // reference as 8 and comes back as the number of survivors.
    system->KillDeadParticles(count, false, context, 0, nullptr);
    ASSERT_EQ(4u, count);
    // The positions equal the original indices, so any copy from the dead tail over a living
    // particle would show up as 4 or more.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(float(i), p.position[0][i]);
}

// Five particles live, so the next multiple of four is 8: new ones are written from there, and 2
// new ones rounded up to a group make the store 12 long for the moment. CloseGap then moves slots
// 8 and 9 to 5 and 6 and cuts the count to 5 + 2 = 7.
TEST_F(StepWorld, NewParticlesAreWrittenOnAGroupBoundaryAndMovedBehindTheOldOnes)
{
    ParticleSystem* system = MakeBareSystem();
    FillParticles(*system, 5);
    // Goes in as the number wanted and comes back as the number granted. Later steps have to use
    // the returned value, as the cases at the end of this test show.
    UInt64 count = 2;
    size_t destination = 0;
    const size_t start = system->MakeRoom(count, destination);
    EXPECT_EQ(8u, start);
    EXPECT_EQ(5u, destination);
    EXPECT_EQ(12u, system->GetParticleCount());
    ParticleBuffer& p = system->GetParticles();
    // Written between MakeRoom and CloseGap, the only time at which the new particles sit at
    // start. After the gap is closed they are found from destination on.
    p.position[0][8] = 80.0f;
    p.position[0][9] = 90.0f;
    p.CloseGap(start, destination, size_t(count));
    EXPECT_EQ(7u, system->GetParticleCount());
    EXPECT_EQ(80.0f, p.position[0][5]);
    EXPECT_EQ(90.0f, p.position[0][6]);

    // The cap: 9 living with a cap of 10 take one more; lowered to 3 the
    // particles past the third go and nothing is added.
    const struct
    {
        // First case: 9 living under a cap of 10 leave room for 1 of the 5 wanted, and the count
        // becomes 10. Second case: 8 living under a cap of 3 are cut to 3 and the 4 wanted shrink
        // to 0.
        size_t living;
        SInt32 cap;
        UInt64 requested, expectedAdded;
        size_t expectedCount;
    } cases[] = {{9, 10, 5, 1, 10}, {8, 3, 4, 0, 3}};
    for (const auto& c : cases)
    {
        FillParticles(*system, c.living);
        system->GetModules().initial.maxNumParticles = c.cap;
        UInt64 n = c.requested;
        size_t dest = 0;
        const size_t s = system->MakeRoom(n, dest);
        EXPECT_EQ(c.expectedAdded, n) << c.cap;
        // The gap is closed with the granted n. Passing the requested number would count slots
        // that hold no new particle.
        p.CloseGap(s, dest, size_t(n));
        EXPECT_EQ(c.expectedCount, system->GetParticleCount()) << c.cap;
    }
}

// A limit of 2^31-1 with a rate of 1e9 would ask for 16.7 M particles in one
// step: the store stops at its own bound, and says so once.
TEST_F(StepWorld, TheStoreHoldsAtMostItsBoundAndSaysSoOnce)
{
    ParticleSystem* system = MakeBareSystem();
    // The largest signed value as the cap leaves the store's own bound of 1048576 as the only
    // limit in effect.
    system->GetModules().initial.maxNumParticles = std::numeric_limits<SInt32>::max();
    LogCapture log;
    // The first round fills the store to its bound. The second starts from a full store and is
    // refused again, which must leave the count unchanged and add no second warning.
    for (int step = 0; step < 2; ++step)
    {
        UInt64 count = 16'700'000;
        size_t destination = 0;
        const size_t start = system->MakeRoom(count, destination);
        system->GetParticles().CloseGap(start, destination, size_t(count));
        EXPECT_EQ(kParticleStoreLimit, system->GetParticleCount());
    }
    EXPECT_EQ(1, log.CountMessages("holds at most 1048576 particles, fewer than its max particles of 2147483647",
                                   kLogTypeWarning));
}

TEST_F(StepWorld, ANonLoopingSystemStopsEmittingAtItsDuration)
{
    // With a maximum of 1 s each update of 0.6 s is a single sub-step, so the end of the duration
    // falls inside the second one.
    time->time->SetMaximumParticleDeltaTime(1.0f);
    ParticleSystem* system = MakeBareSystem();
    system->GetSettings().looping = false;
    system->GetSettings().lengthInSec = 1.0f;
    system->GetModules().emission.SetEnabled(true);
    system->UpdateImmediate(0, 0.6f);
    EXPECT_FALSE(system->GetState().stopEmitting);
    const size_t before = system->GetParticleCount();
    system->UpdateImmediate(0, 0.6f);
    // The clock would read 1.2 but is held at the duration. The comparison is exact because the
    // value is set to the end and not summed up to it.
    EXPECT_EQ(1.0f, system->GetTime());
    EXPECT_TRUE(system->GetState().stopEmitting);
    // Stopping emission does not end the system: it remains alive as long as there are particles
    // to age.
    EXPECT_TRUE(system->IsAlive());
    EXPECT_GE(system->GetParticleCount(), before);
    // Paused: neither ageing nor moving, but bounds are refreshed.
    system->Pause();
    const float age = system->GetParticles().agePercent[0];
    system->UpdateImmediate(0, 0.5f);
    EXPECT_EQ(age, system->GetParticles().agePercent[0]);
    // The bounds are checked only for order, lowest not above highest. That is enough to tell
    // refreshed bounds from an inverted, empty box.
    EXPECT_LE(system->GetState().boundsMin.x, system->GetState().boundsMax.x);
}

TEST_F(StepWorld, ANegativeSpeedOrAZeroDeltaDoesNotAdvance)
{
    ParticleSystem* system = MakeBareSystem();
    // The scaled delta would be 0.1 x -2 = -0.2 s. It is treated as no time at all, so the clock
    // neither runs backwards nor goes below zero.
    system->GetSettings().simulationSpeed = -2.0f;
    system->UpdateImmediate(0, 0.1f);
    EXPECT_EQ(0.0f, system->GetTime());
    system->GetSettings().simulationSpeed = 1.0f;
    system->UpdateImmediate(0, 0.0f);
    EXPECT_EQ(0.0f, system->GetTime());
    // Nothing may be left pending either, or a negative or stale amount would distort the next
    // real update.
    EXPECT_EQ(0.0f, system->GetState().pendingTime);
}

// ---------------------------------------------------------------- scheduling

using ManagerWorld = StepWorld;

TEST(ParticleSystemManagerBudget, SharesTheRaycastBudgetInTwoPasses)
{
    // The first pass offers each an equal 100 / 3 = 33 and gives 10, 33 and 33. The 24 left over
    // go out in order: the second takes the 17 it still lacks and the third gets the last 7, which
    // makes 40.
    const SInt64 wanted[] = {10, 50, 200};
    SInt64 result[3] = {};
    ParticleSystemManager::ShareRaycastBudget(100, wanted, result, 3);
    EXPECT_EQ(10, result[0]);
    EXPECT_EQ(50, result[1]);
    EXPECT_EQ(40, result[2]);
    // A share below one particle gives nothing in the first pass.
    const SInt64 many[] = {5, 5, 5};
    // 2 / 3 rounds down to 0, so the whole budget is left for the second pass and goes to the
    // first in line.
    ParticleSystemManager::ShareRaycastBudget(2, many, result, 3);
    EXPECT_EQ(2, result[0]);
    EXPECT_EQ(0, result[1]);
}

TEST_F(ManagerWorld, RemovingFromTheMiddleMovesTheLastSystemIntoTheSlot)
{
    ParticleSystemManager& manager = *GetParticleSystemManager();
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b");
    ParticleSystem* c = MakeSystem("c");
    for (ParticleSystem* s : {a, b, c})
        manager.Add(*s);
    // Adding a system that is already listed changes nothing: the count below is 3 and not 4. A
    // second entry would leave the manager with a slot that managerIndex does not name.
    manager.Add(*b);
    EXPECT_EQ(3u, manager.GetCount());
    manager.Remove(*b);
    EXPECT_EQ(-1, b->managerIndex);
    // Removal does not shift the list. The last system, c from slot 2, takes the freed slot 1, and
    // its stored index has to follow, or a later removal of c would work on the wrong slot.
    EXPECT_EQ(1, c->managerIndex);
    EXPECT_EQ(c, manager.GetSystem(1));
    // The index of b is -1 by now, so a second removal does nothing and the two others stay
    // listed.
    manager.Remove(*b);
    EXPECT_EQ(2u, manager.GetCount());
}

TEST_F(ManagerWorld, TheHooksRunAJobPerSystemAndSubEmittersAfterTheirParents)
{
    ASSERT_EQ(kParticleUpdateHookSlot, 67);
    ASSERT_NE(nullptr, GetPlayerLoopHooks().slots[kParticleUpdateHookSlot]);
    ASSERT_NE(nullptr, GetPlayerLoopHooks().slots[kParticleFinishHookSlot]);
    ParticleSystem* parent = MakeSystem("parent");
    ParticleSystem* child = MakeSystem("child");
    // The sub-emitter module must be enabled as well as filled for its entries to take effect.
    parent->GetModules().sub.SetEnabled(true);
    SubEmitterData entry;
    entry.emitter = child;
    parent->GetModules().sub.subEmitters.push_back(entry);
    child->GetSettings().looping = true;
    parent->Play();
    child->Play();
    time->Frame(0.1);
    CallPlayerLoopHook(kParticleUpdateHookSlot);
    // The flag stays at 1 from the moment the update hook schedules the job until something
    // completes it. Particle data belongs to the job in between, which is why the particle counts
    // are read after the finish hook.
    EXPECT_EQ(1, parent->jobScheduled);
    EXPECT_EQ(1, child->jobScheduled);
    // Being found under a parent marks the child as a sub-emitter and stops its own emission, even
    // though it was played and loops. From then on it gets particles through its parent only.
    EXPECT_EQ(1, child->GetState().isSubEmitter);
    EXPECT_EQ(1, child->GetState().stopEmitting);
    EXPECT_EQ(0, parent->GetState().isSubEmitter);
    CallPlayerLoopHook(kParticleFinishHookSlot);
    EXPECT_EQ(0, parent->jobScheduled);
    EXPECT_EQ(0, child->jobScheduled);
    EXPECT_GT(parent->GetParticleCount(), 0u);
    // The child emits nothing itself and, empty with emission stopped, is
    // dropped by the finish hook.
    EXPECT_EQ(0u, child->GetParticleCount());
    EXPECT_EQ(-1, child->managerIndex);
    EXPECT_EQ(0, child->GetState().playState);
    // The parent has particles and goes on emitting, so it keeps its place in the manager while
    // the child loses its own.
    EXPECT_GE(parent->managerIndex, 0);
}

TEST_F(ManagerWorld, APausedFrameSchedulesNothing)
{
    ParticleSystem* system = MakeSystem();
    system->Play();
    time->time->SetTimeScale(0.0f);
    time->Frame(0.1);
    // Confirms the premise: the frame of 0.1 s of real time is scaled to a delta of exactly 0, and
    // it is this zero that makes the hook return without scheduling.
    ASSERT_EQ(0.0f, time->time->GetDeltaTime());
    CallPlayerLoopHook(kParticleUpdateHookSlot);
    EXPECT_EQ(0, system->jobScheduled);
    EXPECT_EQ(0.0f, system->GetTime());
}

TEST_F(ManagerWorld, ASystemThatIsItsOwnSubEmitterIsSkippedWithOneLogLine)
{
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b");
    // Links a to b and b back to a, a cycle of length two. The system called self below covers the
    // shortest cycle, one that names itself.
    for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}})
    {
        from->GetModules().sub.SetEnabled(true);
        SubEmitterData entry;
        entry.emitter = to;
        from->GetModules().sub.subEmitters.push_back(entry);
    }
    ParticleSystem* self = MakeSystem("self");
    self->GetModules().sub.SetEnabled(true);
    SubEmitterData entry;
    entry.emitter = self;
    self->GetModules().sub.subEmitters.push_back(entry);
    a->Play();
    self->Play();
    // The capture begins after the Play calls, so the count covers the three frames.
    LogCapture log;
    for (int frame = 0; frame < 3; ++frame)
    {
        time->Frame(0.1);
        CallPlayerLoopHook(kParticleUpdateHookSlot);
        CallPlayerLoopHook(kParticleFinishHookSlot);
    }
    // Once for each system met on its own path (a, b and self), however
    // many frames run; the update comes to an end.
    EXPECT_EQ(3, log.CountMessages("its own sub-emitter", kLogTypeError));
    // The system in the cycle still had its job completed by the finish hook: the cycle is cut
    // where it closes, and the systems on it are not left with a pending job.
    EXPECT_EQ(0, a->jobScheduled);
}

TEST_F(ManagerWorld, ALoopingBirthChildRunsWithoutEnd)
{
    ParticleSystem* parent = MakeSystem("parent");
    ParticleSystem* looping = MakeSystem("looping");
    ParticleSystem* once = MakeSystem("once");
    // Unlike the looping child, this one ends after its 2 s, so its real duration and delay have
    // to reach the target record.
    once->GetSettings().looping = false;
    once->GetSettings().lengthInSec = 2.0f;
    once->GetSettings().startDelay.Reset(kMinMaxCurveConstant, 0.75f);
    looping->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 3.0f);
    parent->GetModules().sub.SetEnabled(true);
    const struct
    {
        // The system called once is listed twice, for birth and for death. That gives three
        // targets in total, two under birth and one under death, with none for collision.
        ParticleSystem* system;
        SInt32 type;
    } entries[] = {{looping, SubEmitterData::kBirth}, {once, SubEmitterData::kBirth}, {once, SubEmitterData::kDeath}};
    for (const auto& e : entries)
    {
        SubEmitterData data;
        data.emitter = e.system;
        data.type = e.type;
        data.properties = 3;
        parent->GetModules().sub.subEmitters.push_back(data);
    }
    ParticleSystemUpdateContext context(parent, &parent->GetSettings(), &parent->GetState());
    // Builds the target arrays owned by the context and, as a side effect, flags the children as
    // sub-emitters with their emission stopped. Release must follow to give the arrays back.
    context.CollectSubEmitters(*parent);
    ASSERT_EQ(3u, context.subEmitterTargetCount);
    ASSERT_EQ(2u, context.birthTargetCount);
    EXPECT_EQ(0u, context.collisionTargetCount);
    ASSERT_EQ(1u, context.deathTargetCount);
    // Birth targets run in instance-id order.
    const bool loopingFirst = looping->GetInstanceID() < once->GetInstanceID();
    const SubEmitterTarget& loopingTarget = context.birthTargets[loopingFirst ? 0 : 1];
    const SubEmitterTarget& onceTarget = context.birthTargets[loopingFirst ? 1 : 0];
    EXPECT_EQ(looping, loopingTarget.child);
    // The largest finite float stands for no end. Comparisons of the elapsed time with the
    // duration then need no separate branch for looping children.
    EXPECT_EQ(3.4028235e38f, loopingTarget.childDuration);
    EXPECT_EQ(3.0f, loopingTarget.childStartLifetime);
    EXPECT_EQ(2.0f, onceTarget.childDuration);
    EXPECT_EQ(0.75f, onceTarget.childStartDelay);
    EXPECT_EQ(once, context.deathTargets[0].child);
    // The property bits of the entry arrive unchanged in the target.
    EXPECT_EQ(3, context.deathTargets[0].properties);
    EXPECT_EQ(1, once->GetState().isSubEmitter);
    EXPECT_EQ(1, once->GetState().stopEmitting);
    context.Release();
    EXPECT_EQ(nullptr, context.subEmitterTargets);
    EXPECT_EQ(0u, context.birthTargetCount);
    // Nothing enabled: nothing prepared, an empty release.
    ParticleSystemUpdateContext empty(once, &once->GetSettings(), &once->GetState());
    // This system has no sub-emitters of its own, so the context stays without targets. Releasing
    // it in that state must work, since callers release without asking.
    once->PrepareModules(empty);
    EXPECT_EQ(0u, empty.subEmitterTargetCount);
    empty.Release();
}

// ---------------------------------------------------------------- property table

UInt32 Hash(const char* name)
{
    // Hashes the characters without the terminating zero. The result must equal the attribute
    // GenerateBinding stores for the same path, because the tests below use it to address
    // properties directly.
    return CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name)));
}

TEST_F(ManagerWorld, ThePropertyTableIsSortedBySignedHashAndDrivesTheSystem)
{
    ParticleSystemPropertyBinding table;
    const auto& entries = table.GetEntries();
    ASSERT_GT(entries.size(), 100u);
    // Keys are compared as signed values, so 0x80000000 comes before 0. A search that compared
    // them unsigned would miss entries in the upper half. Strictly less also rules out two names
    // with the same hash.
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(SInt32(entries[i - 1].key), SInt32(entries[i].key));
    AnimationGenericBinding binding;
    EXPECT_TRUE(table.GenerateBinding("InitialModule.startSize.scalar", false, binding));
    // A curve as a whole cannot be animated, only parts such as its scalar. The attribute is
    // filled in even when the answer is false, as the next check shows.
    EXPECT_FALSE(table.GenerateBinding("InitialModule.startSize", false, binding));
    EXPECT_EQ(Hash("InitialModule.startSize"), binding.attribute);
    EXPECT_TRUE(table.GenerateBinding("EmissionModule.m_Bursts.Array.data[7].repeatInterval", false, binding));
    UInt32 index = 0;
    // The kind of value is told by the address of a shared constant, so pointers are compared
    // here.
    EXPECT_EQ(&kAnimationFloatValue, table.ResolveBoundIndex(binding, index));
    // The property holds a float, so the same attribute asked for as an object reference curve has
    // no match and gives null.
    binding.isPPtrCurve = true;
    EXPECT_EQ(nullptr, table.ResolveBoundIndex(binding, index));

    ParticleSystem* system = MakeSystem();
    // Pretends that an update is in flight. Writing a module while its job reads it would be a
    // race, so a write has to complete the job first; the flag is checked after the loop.
    system->jobScheduled = 1;
    AnimationBoundCurve curve;
    curve.targetObject = system;
    const struct
    {
        // Flags are written as floats and decided by distance from zero: 0.0005 counts as off,
        // while -0.002 is on and reads back as 1. A burst's minimum count of -4 is held at 0. The
        // other values come back as they were written.
        const char* name;
        float written, readBack;
    } cases[] = {
        {"looping", 0.0005f, 0.0f},
        {"looping", -0.002f, 1.0f},
        {"InitialModule.startLifetime.scalar", 0.01f, 0.01f},
        {"simulationSpeed", 300.0f, 300.0f},
        {"EmissionModule.m_Bursts.Array.data[2].minCount", -4.0f, 0.0f},
        {"ShapeModule.enabled", 0.0f, 0.0f},
        {"LightsModule.ratio", 0.25f, 0.25f},
        {"LightsModule.useParticleColor", 0.0f, 0.0f},
        {"LightsModule.intensityCurve.scalar", 3.0f, 3.0f},
    };
    for (const auto& c : cases)
    {
        curve.attribute = Hash(c.name);
        table.SetFloatValue(curve, c.written);
        EXPECT_EQ(c.readBack, table.GetFloatValue(curve)) << c.name;
    }
    // Writes completed the pending update first.
    EXPECT_EQ(0, system->jobScheduled);
    // Looks at the modules themselves, because a read and a write that agreed on a wrong address
    // would still pass the loop above.
    EXPECT_EQ(0.01f, system->GetModules().initial.startLifetime.GetScalar());
    EXPECT_EQ(0.25f, system->GetModules().lights.ratio);
    EXPECT_FALSE(system->GetModules().lights.color);
    curve.attribute = Hash("NoSuchModule.value");
    EXPECT_EQ(0.0f, table.GetFloatValue(curve));
    // A write to an unknown key has no result to compare. It is enough that the call returns.
    table.SetFloatValue(curve, 3.0f);
}
} // namespace particle_system_step_tests

namespace particle_system_step_tests
{
TEST_F(ManagerWorld, APausedFrameSkipsOnlyThePostUpdateAndStillWaitsForTheRenderer)
{
    ParticleSystem* system = MakeSystem();
    ParticleSystemManager& manager = *GetParticleSystemManager();
    const struct
    {
        // With the time scale at 0 the pending scale change survives for a later frame; at 1 it is
        // consumed. The job flag and the geometry fence are cleared in both cases.
        float timeScale;
        UInt8 scaleChangedAfter;
    } cases[] = {{0.0f, 1}, {1.0f, 0}};
    for (const auto& c : cases)
    {
        time->time->SetTimeScale(c.timeScale);
        time->Frame(0.1);
        // No real job runs here. The flag, the pending scale change and the fence are set by hand
        // so that the test can see which of them SyncJobs deals with, and they are set again for
        // each case.
        system->jobScheduled = 1;
        system->GetState().scaleChanged = 1;
        manager.geometryFence[0] = 7;
        system->SyncJobs(true);
        EXPECT_EQ(0, system->jobScheduled) << c.timeScale;
        EXPECT_EQ(0u, manager.geometryFence[0]) << c.timeScale;
        EXPECT_EQ(c.scaleChangedAfter, system->GetState().scaleChanged) << c.timeScale;
    }
}

TEST_F(ManagerWorld, HighQualityWorldCollisionTakesPartOnEveryFifthFrame)
{
    ParticleSystem* system = MakeSystem();
    CollisionModule& collision = system->GetModules().collision;
    collision.SetEnabled(true);
    collision.type = CollisionModule::kWorld;
    // This quality sets a skip interval of 4: four frames are skipped and the fifth takes part.
    collision.quality = 2;
    system->Play();
    // The skip countdown seen at the start of each frame: 4, 3, 2, 1, 0, 4.
    std::vector<int> countdowns;
    for (int frame = 0; frame < 6; ++frame)
    {
        time->Frame(0.1);
        CallPlayerLoopHook(kParticleUpdateHookSlot);
        CallPlayerLoopHook(kParticleFinishHookSlot);
        // Read after the hooks, so each value is one frame further than the one the frame started
        // with. The fifth frame starts at 0, takes part and sets the countdown back to 4, hence 3,
        // 2, 1, 0, 4, 3.
        countdowns.push_back(system->collisionSkipCountdown);
    }
    EXPECT_EQ((std::vector<int>{3, 2, 1, 0, 4, 3}), countdowns);
    EXPECT_EQ(4, system->collisionSkipInterval);
    // Low quality: every frame, the whole count (taken before the step).
    collision.quality = 0;
    time->Frame(0.1);
    // Taken before the update hook because the step can add particles, while the budget is handed
    // out from the count at the start of the frame.
    const SInt32 before = SInt32(system->GetParticleCount());
    CallPlayerLoopHook(kParticleUpdateHookSlot);
    EXPECT_EQ(before, system->raycastBudget);
    // Completes the job scheduled just above, so that none is outstanding when the fixture is torn
    // down.
    CallPlayerLoopHook(kParticleFinishHookSlot);
}
} // namespace particle_system_step_tests

namespace particle_system_step_tests
{
TEST_F(StepWorld, AParentEventEmitsIntoTheTargetAndRunsTheTimeLeft)
{
    ParticleSystem* target = MakeBareSystem();
    // The request gives its position in world space. With world simulation the store keeps that
    // position as it is, so it can be compared directly.
    target->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    target->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    target->GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
    FillParticles(*target, 3);
    // The emission state belongs to the caller and is passed by pointer, so the target's own
    // emission state is not what the event advances.
    EmissionState emission;
    SubEmitterEmitRequest request;
    request.emission = &emission;
    request.position = Vector3f(4, 5, 6);
    request.velocity = Vector3f(0, 0, 2);
    request.count = 5;
    request.dt = 0.1f;
    request.remainingTime = 0.05f;
    request.color = 0x80FFFFFFu;
    target->EmitFromParentEvent(request);
    ParticleBuffer& p = target->GetParticles();
    ASSERT_EQ(8u, target->GetParticleCount());
    // The three particles that were there before keep their places; the five new ones follow from
    // index 3.
    for (size_t i = 3; i < 8; ++i)
    {
        EXPECT_EQ(4.0f, p.position[0][i]);
        // The z position is still 6 although the request carries a velocity of 2 along z: neither
        // that velocity nor the start speed of zero moves these particles.
        EXPECT_EQ(6.0f, p.position[2][i]);
        EXPECT_EQ(0x80FFFFFFu, p.color[i]);
        // Two fixed steps of 0.02 of the 0.05 s left.
        EXPECT_NEAR(4.0f, p.agePercent[i], 1e-3f);
    }
    // The inherited overrides are neutral again.
    EXPECT_EQ(0xFFFFFFFFu, target->GetModules().initial.inheritColor);
    // Too late to live: nothing.
    request.remainingTime = 1.0f;
    // The time left equals the lifetime of 1 s, so the particles would be dead on arrival. None is
    // added and the count stays at 8.
    target->EmitFromParentEvent(request);
    EXPECT_EQ(8u, target->GetParticleCount());
}

// A parent's axis of rotation (the inherit-rotation property) is what the
// new particles turn about; the shape gives axes only to the others.
TEST_F(StepWorld, AnInheritedAxisOfRotationIsKeptOverTheShapes)
{
    for (bool inherited : {false, true})
    {
        ParticleSystem* target = MakeBareSystem();
        target->GetModules().shape.SetEnabled(true);
        // The axis arrays are optional, and this system has no mesh renderer to ask for them, so
        // the test turns them on before emitting.
        target->GetParticles().EnableAxisOfRotation();
        EmissionState emission;
        SubEmitterEmitRequest request;
        request.emission = &emission;
        request.velocity = Vector3f(0, 0, 2);
        request.count = 4;
        request.dt = 0.1f;
        if (inherited)
            request.axisOfRotation = Vector3f(1, 0, 0);
        target->EmitFromParentEvent(request);
        const ParticleBuffer& p = target->GetParticles();
        ASSERT_EQ(4u, target->GetParticleCount());
        for (size_t i = 0; i < 4; ++i)
        {
            // The inherited axis lies along x and must arrive exactly. Without it the shape
            // supplies an axis in the xy plane, recognised by a z of zero.
            const Vector3f axis(p.axisOfRotation[0][i], p.axisOfRotation[1][i], p.axisOfRotation[2][i]);
            if (inherited)
                EXPECT_EQ(Vector3f(1, 0, 0), axis) << i;
            else
                EXPECT_NEAR(0.0f, axis.z, 1e-5f) << i; // from the cone's directions
        }
    }
}

TEST_F(StepWorld, RenderColoursApplyTheColourModulesWithoutChangingTheStore)
{
    ParticleSystem* system = MakeBareSystem();
    FillParticles(*system, 5, 1.0f, 50.0f);
    ColorModule& color = system->GetModules().color;
    color.SetEnabled(true);
    color.gradient.Reset(kMinMaxGradientSingleColor);
    color.gradient.maxColor = ColorRGBA(0, 0, 0, 1);
    UInt32 colors[5] = {};
    // The colours go to the caller's array. Opaque black multiplied with the stored white gives
    // 0xFF000000, with alpha in the highest byte.
    system->EvaluateRenderColors(colors, 5);
    for (UInt32 c : colors)
        EXPECT_EQ(0xFF000000u, c);
    // The store keeps its white. If the module's colour were written back, it would be applied
    // again on each later evaluation.
    EXPECT_EQ(0xFFFFFFFFu, system->GetParticles().color[0]);
}
} // namespace particle_system_step_tests

namespace particle_system_step_tests
{
// Mesh particles keep an axis of rotation per particle: the shape sets it
// at birth. Other render modes do not ask for the arrays.
TEST_F(StepWorld, AMeshRendererGivesTheParticlesTheirAxisOfRotation)
{
    for (int mode : {int(kParticleRenderBillboard), int(kParticleRenderMesh)})
    {
        ParticleSystem* system = MakeSystem();
        ParticleSystemRenderer* renderer = CreateObject<ParticleSystemRenderer>();
        // The renderer is attached and given its mode before Play, so that the first particles are
        // already born with the arrays they need.
        system->GetGameObject().AddComponentInternal(renderer);
        renderer->SetRenderMode(mode);
        system->Play();
        system->UpdateImmediate(0, 0.5f);
        ASSERT_GT(system->GetParticleCount(), 0u) << mode;
        const ParticleBuffer& p = system->GetParticles();
        ASSERT_EQ(mode == kParticleRenderMesh, p.hasAxisOfRotation != 0) << mode;
        if (mode != kParticleRenderMesh)
            continue;
        // The default cone tilts every direction off z: the axis is the
        // direction turned a quarter about z, never the fallback (0, 1, 0).
        for (size_t i = 0; i < system->GetParticleCount(); ++i)
        {
            EXPECT_NEAR(0.0f, p.axisOfRotation[2][i], 1e-5f) << i;
            // Only the length in the xy plane is checked, since the angle is random. Together with
            // a z of zero it makes the axis a unit vector.
            EXPECT_NEAR(1.0f, std::hypot(p.axisOfRotation[0][i], p.axisOfRotation[1][i]), 1e-4f) << i;
        }
    }
}

TEST_F(StepWorld, TheEmitterVelocityIsMeasuredInWorldSpaceOnly)
{
    ParticleSystem* system = MakeBareSystem();
    Transform* transform = system->GetGameObject().GetTransform();
    const struct
    {
        SInt32 space;
        Vector3f expected;
    } cases[] = {{ParticleSystemSettings::kSimulationWorld, Vector3f(10, 0, -5)},
                 {ParticleSystemSettings::kSimulationLocal, Vector3f(0, 0, 0)}};
    for (const auto& c : cases)
    {
        system->GetSettings().moveWithTransform = c.space;
        // The first update at the origin records where the emitter was, so each case starts from a
        // known place and not from the end of the one before. The second then sees a move of (1,
        // 0, -0.5) in 0.1 s, which is (10, 0, -5) per second.
        transform->SetPosition(Vector3f(0, 0, 0));
        system->UpdateImmediate(0, 0.1f);
        transform->SetPosition(Vector3f(1, 0, -0.5f));
        system->UpdateImmediate(0, 0.1f);
        EXPECT_NEAR(c.expected.x, system->GetState().emitterVelocity.x, 1e-4f) << c.space;
        EXPECT_NEAR(c.expected.z, system->GetState().emitterVelocity.z, 1e-4f) << c.space;
        // The velocity comes from the transform's movement alone. No rigidbody takes part in this
        // test.
        EXPECT_EQ(0, system->GetState().hasRigidbodyVelocity);
    }
}
} // namespace particle_system_step_tests

namespace particle_system_step_tests
{
TEST_F(ManagerWorld, TwoParentsOfOneSubEmitterAtOneDepthAreReported)
{
    ParticleSystem* first = MakeSystem("first");
    ParticleSystem* second = MakeSystem("second");
    ParticleSystem* child = MakeSystem("child");
    // The child is taken out of play first, so the play state of 1 seen below can only come from
    // its parents.
    child->Stop(kParticleSystemStopEmittingAndClear);
    for (ParticleSystem* parent : {first, second})
    {
        parent->GetModules().sub.SetEnabled(true);
        SubEmitterData entry;
        entry.emitter = child;
        parent->GetModules().sub.subEmitters.push_back(entry);
    }
    LogCapture log;
    time->Frame(0.1);
    CallPlayerLoopHook(kParticleUpdateHookSlot);
    EXPECT_EQ(1, log.CountMessages("Sub-emitters must be children of the system that spawns them", kLogTypeError));
    // The child was put into play by the first tree and runs again in the
    // second.
    EXPECT_EQ(1, child->GetState().playState);
    EXPECT_EQ(1, child->jobScheduled);
    // The child's job is still marked as scheduled at this point, and the finish hook completes it
    // before the systems go away.
    CallPlayerLoopHook(kParticleFinishHookSlot);
}
} // namespace particle_system_step_tests

namespace particle_system_step_tests
{
TEST_F(ManagerWorld, TheLongestLifetimeChainStopsAtASystemAlreadyOnIt)
{
    ParticleSystem* a = MakeSystem("a");
    ParticleSystem* b = MakeSystem("b");
    ParticleSystem* c = MakeSystem("c");
    const struct
    {
        ParticleSystem* from;
        ParticleSystem* to;
    } links[] = {{a, b}, {b, c}, {c, a}, {b, a}};
    // The links form a ring a, b, c, a and also a shorter one from b back to a. A walk without a
    // stop at systems already on the path would not end.
    for (const auto& link : links)
    {
        link.from->GetModules().sub.SetEnabled(true);
        SubEmitterData entry;
        entry.emitter = link.to;
        link.from->GetModules().sub.subEmitters.push_back(entry);
    }
    a->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 1.0f);
    b->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 2.0f);
    c->GetModules().initial.startLifetime.Reset(kMinMaxCurveConstant, 3.0f);
    // a -> b -> c: 0.5 + 2 + 3; the links back to a are not followed.
    EXPECT_FLOAT_EQ(5.5f, a->GetMaxLifetimeWithSubEmitters(0.5f));
    // A system without sub-emitters gives 0 and not the 0.5 passed in: the result counts only
    // where there is a chain to follow.
    EXPECT_FLOAT_EQ(0.0f, MakeSystem("alone")->GetMaxLifetimeWithSubEmitters(0.5f));
}
} // namespace particle_system_step_tests

namespace particle_system_step_tests
{
// Records what the particle module hands the animation module.
class RecordingAnimationModule : public IAnimation
{
public:
    void RegisterAnimationBinding(int customType, IAnimationBinding* binding) override
    {
        // Keeps the bare pointer without taking ownership. A null binding is recorded like any
        // other, because that is how a registration is taken back.
        calls.push_back({customType, binding});
    }
    struct Call
    {
        int type;
        IAnimationBinding* binding;
    };
    std::vector<Call> calls;
};

TEST(ParticlePropertyBindingRegistration, TheTableIsRegisteredOnlyWithAnAnimationModule)
{
    IAnimation* before = GetAnimationModule();
    // Takes the binding away from the module that was set before, so that the test starts with
    // none registered.
    UnregisterParticleSystemPropertyBinding();

    SetAnimationModule(nullptr);
    RegisterParticleSystemPropertyBinding();
    EXPECT_EQ(nullptr, GetParticleSystemPropertyBinding());

    RecordingAnimationModule animation;
    SetAnimationModule(&animation);
    RegisterParticleSystemPropertyBinding();
    // The second call must find the existing table and do nothing. One recorded call is expected,
    // not two.
    RegisterParticleSystemPropertyBinding();
    ASSERT_NE(nullptr, GetParticleSystemPropertyBinding());
    ASSERT_EQ(1u, animation.calls.size());
    EXPECT_EQ(ParticleSystemPropertyBinding::kCustomBindingType, animation.calls[0].type);
    EXPECT_EQ(static_cast<IAnimationBinding*>(GetParticleSystemPropertyBinding()), animation.calls[0].binding);

    UnregisterParticleSystemPropertyBinding();
    ASSERT_EQ(2u, animation.calls.size());
    // Unregistering tells the module by handing it null before the table goes away; otherwise the
    // module would keep a pointer to a deleted binding.
    EXPECT_EQ(nullptr, animation.calls[1].binding);
    EXPECT_EQ(nullptr, GetParticleSystemPropertyBinding());

    // The recorder is a local object, so the global pointer has to be put back before the test
    // returns. Registering again restores the table for the tests that run after this one.
    SetAnimationModule(before);
    RegisterParticleSystemPropertyBinding();
}
} // namespace particle_system_step_tests

namespace particle_system_step_tests
{
// Each system of a chain lists every later one as a sub-emitter: a walk that
// followed every route would visit the last system 2^23 times.
TEST_F(ManagerWorld, SubEmittersSharedByManyParentsArePlacedOnce)
{
    std::vector<ParticleSystem*> chain;
    for (int i = 0; i < 24; ++i)
        chain.push_back(MakeSystem("link"));
    for (size_t i = 0; i < chain.size(); ++i)
    {
        // Only the first system stays as it was made. The others are stopped, so the last one can
        // be in play at the end only because a parent reached it.
        if (i > 0)
            chain[i]->Stop(kParticleSystemStopEmittingAndClear);
        chain[i]->GetModules().sub.SetEnabled(true);
        // Link i gets the 23 - i systems behind it, which makes 276 entries in all. Visiting each
        // system once therefore costs little, while following the separate routes would not finish
        // in useful time.
        for (size_t j = i + 1; j < chain.size(); ++j)
        {
            SubEmitterData entry;
            entry.emitter = chain[j];
            chain[i]->GetModules().sub.subEmitters.push_back(entry);
        }
    }
    time->Frame(0.1);
    CallPlayerLoopHook(kParticleUpdateHookSlot);
    // Reached through many parents, the last system is still in play with a job scheduled, so
    // skipping repeated visits does not skip the system itself.
    EXPECT_EQ(1, chain.back()->GetState().playState);
    EXPECT_EQ(1, chain.back()->jobScheduled);
    CallPlayerLoopHook(kParticleFinishHookSlot);
}
} // namespace particle_system_step_tests

namespace particle_system_step_tests
{
// What an animation clip's curves do through the kind-27 binding the
// particle module hands the animation host.
TEST_F(StepWorld, AnimatedCurvesDriveModuleFlagsAndCurveScalarsThroughTheCustomBinding)
{
    IAnimation* before = GetAnimationModule();
    UnregisterParticleSystemPropertyBinding();
    RecordingAnimationModule animation;
    SetAnimationModule(&animation);
    RegisterParticleSystemPropertyBinding();
    ASSERT_EQ(1u, animation.calls.size());
    ASSERT_EQ(27, animation.calls[0].type);
    const IAnimationBinding& binding = *animation.calls[0].binding;

    ParticleSystem* system = MakeSystem();
    system->GetModules().size.SetEnabled(true);
    // Does what an animation host does with a curve: turn the path into a generic binding, resolve
    // that into the attribute and the kind of value, then attach the target object. The expected
    // kind is compared by address.
    const auto bind = [&](const char* path, const AnimationValueKind* kind)
    {
        AnimationGenericBinding generic;
        EXPECT_TRUE(binding.GenerateBinding(path, false, generic)) << path;
        AnimationBoundCurve bound;
        EXPECT_EQ(kind, binding.ResolveBoundIndex(generic, bound.attribute)) << path;
        bound.targetObject = system;
        return bound;
    };
    const AnimationBoundCurve enabled = bind("SizeModule.enabled", &kAnimationBoolValue);
    // Close to zero means off although the value is not zero, and the sign does not matter: -0.5
    // switches the module on, and reading it gives 1 and not the value written.
    binding.SetFloatValue(enabled, 0.0005f);
    EXPECT_FALSE(system->GetModules().size.GetEnabled());
    EXPECT_EQ(0.0f, binding.GetFloatValue(enabled));
    binding.SetFloatValue(enabled, -0.5f);
    EXPECT_TRUE(system->GetModules().size.GetEnabled());
    EXPECT_EQ(1.0f, binding.GetFloatValue(enabled));

    const AnimationBoundCurve x = bind("VelocityModule.x.scalar", &kAnimationFloatValue);
    binding.SetFloatValue(x, 3.5f);
    EXPECT_EQ(3.5f, system->GetModules().velocity.x.GetScalar());
    EXPECT_EQ(3.5f, binding.GetFloatValue(x));
    // These paths are only resolved and not written. They cover nested colour channels, plain
    // floats, member names with a prefix and vector components.
    for (const char* path :
         {"TrailModule.colorOverTrail.maxColor.a", "TriggerModule.radiusScale", "CollisionModule.m_Bounce.scalar",
          "UVModule.startFrame.scalar", "SizeBySpeedModule.range.x"})
        bind(path, &kAnimationFloatValue);
    // Keys are case sensitive.
    AnimationGenericBinding generic;
    EXPECT_FALSE(binding.GenerateBinding("sizeModule.enabled", false, generic));

    // Every key of the whole table is distinct and sorted as signed.
    const dynamic_array<ModulePropertyEntry>& entries = GetParticleSystemPropertyBinding()->GetEntries();
    for (size_t i = 1; i < entries.size(); ++i)
        EXPECT_LT(SInt32(entries[i - 1].key), SInt32(entries[i].key)) << i;

    // Unregistered while the recorder is still the current module, so the null goes to the module
    // that holds the binding. Only then is the former module put back.
    UnregisterParticleSystemPropertyBinding();
    SetAnimationModule(before);
    RegisterParticleSystemPropertyBinding();
}

// ---------------------------------------------------------- modules by frame

// A looping local-space emitter of 10 particles a second at the origin, at
// rest, living 5 seconds, without gravity, run only by the manager's hooks.
class ModuleFrameWorld : public StepWorld
{
protected:
    ParticleSystem* MakeRestingEmitter()
    {
        ParticleSystem* system = MakeSystem("emitter");
        ParticleSystemModules& m = system->GetModules();
        // Without a shape the particles are born at the origin, so a position away from it is the
        // work of the module under test.
        m.shape.SetEnabled(false);
        m.emission.SetEnabled(true);
        m.emission.rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
        // Without bursts the count follows from the rate alone, about one particle per frame of
        // 0.1 s.
        m.emission.SetBurstCount(0);
        m.initial.startLifetime.Reset(kMinMaxCurveConstant, 5.0f);
        m.initial.startSpeed.Reset(kMinMaxCurveConstant, 0.0f);
        m.initial.gravityModifier.Reset(kMinMaxCurveConstant, 0.0f);
        ParticleSystemSettings& settings = system->GetSettings();
        settings.lengthInSec = 5.0f;
        settings.looping = true;
        // A fixed seed makes two runs equal, which the noise test relies on.
        settings.autoRandomSeed = false;
        settings.randomSeed = 1234;
        return system;
    }
    // A zone of the given mode 3 ahead of the emitter along z, reaching it.
    void AddWindZone(ParticleSystem& s, int mode)
    {
        s.GetModules().externalForces.SetEnabled(true);
        GameObject* go = objects.Make("wind");
        // The distance of 3 is well within the radius of 10, so if a zone of this mode has an
        // effect, it reaches the emitter.
        go->GetTransform()->SetPosition(Vector3f(0, 0, 3));
        WindZone* zone = CreateObject<WindZone>();
        go->AddComponentInternal(zone);
        zone->SetMode(mode);
        zone->SetRadius(10.0f);
        zone->SetWindMain(1.0f);
        // The pulse is off so that the wind is steady and does not depend on the time at which the
        // test runs.
        zone->SetWindPulseMagnitude(0.0f);
    }
    // Frames of 0.1 s through the update and finish hooks; before runs
    // ahead of each frame.
    void RunHookFrames(int count, const std::function<void(int)>& before = {})
    {
        for (int i = 0; i < count; ++i)
        {
            // An empty function may be passed, as the default argument is. Calling one would
            // throw, hence the test.
            if (before)
                before(i);
            // The clock moves first because the update hook takes its delta from it. The finish
            // hook comes last, so callers find the jobs completed and can read the store.
            time->Frame(0.1);
            CallPlayerLoopHook(kParticleUpdateHookSlot);
            CallPlayerLoopHook(kParticleFinishHookSlot);
        }
    }
    // Turns percent into seconds through the inverse lifetime: at 40 percent of 5 s this is 0.4 /
    // 0.2 = 2.
    static float Age(const ParticleBuffer& p, size_t i) { return p.agePercent[i] * 0.01f / p.invStartLifetime[i]; }
    static Vector3f Get(const dynamic_array<float> (&stream)[3], size_t i)
    {
        return Vector3f(stream[0][i], stream[1][i], stream[2][i]);
    }
};

// Each module of a step, enabled on an emitter that only the frame hooks
// drive, leaves on every particle the value its rule gives for the
// particle's age.
TEST_F(ModuleFrameWorld, EachModuleOfTheStepActsOnTheParticlesOfThePlayerLoop)
{
    // One row per module. setUp runs once before Play, beforeFrame ahead of each frame where the
    // row has one, and check after the last frame on each particle, with the age worked out from
    // the store.
    struct Case
    {
        const char* name;
        std::function<void(ParticleSystem&)> setUp;
        // Per live particle, with its age in seconds.
        std::function<void(const ParticleBuffer&, size_t, float)> check;
        std::function<void(ParticleSystem&, int)> beforeFrame;
    };
    const Case cases[] = {
        {"force",
         [](ParticleSystem& s)
         {
             ForceModule& f = s.GetModules().force;
             f.SetEnabled(true);
             f.x.Reset(kMinMaxCurveConstant, 1.0f);
             f.y.Reset(kMinMaxCurveConstant, 2.0f);
             f.z.Reset(kMinMaxCurveConstant, 0.0f);
         },
         [](const ParticleBuffer& p, size_t i, float age)
         {
             EXPECT_NEAR(age, p.velocity[0][i], 1e-3f) << i;
             EXPECT_NEAR(2.0f * age, p.velocity[1][i], 2e-3f) << i;
             // Velocity is advanced before position, so with steps of h the distance exceeds the
             // parabola by h x age / 2. With h up to 0.1 s that is 0.05 x age: at an age of 1 s up
             // to 0.55 instead of 0.5. The tolerance grows with age to match.
             EXPECT_NEAR(0.5f * age * age, p.position[0][i], 0.05f * age + 1e-3f) << i;
         },
         {}},
        {"velocity",
         [](ParticleSystem& s)
         {
             VelocityModule& v = s.GetModules().velocity;
             v.SetEnabled(true);
             v.x.Reset(kMinMaxCurveConstant, 0.0f);
             v.y.Reset(kMinMaxCurveConstant, 3.0f);
             v.z.Reset(kMinMaxCurveConstant, 0.0f);
         },
         [](const ParticleBuffer& p, size_t i, float age)
         {
             // The module writes the animated velocity and leaves the particle's own velocity at
             // zero. Integration adds the two, which is why the position still moves at 3 a
             // second.
             EXPECT_FLOAT_EQ(3.0f, p.animatedVelocity[1][i]) << i;
             EXPECT_FLOAT_EQ(0.0f, p.velocity[1][i]) << i;
             EXPECT_NEAR(3.0f * age, p.position[1][i], 1e-3f) << i;
         },
         {}},
        {"rotation",
         [](ParticleSystem& s)
         {
             RotationModule& r = s.GetModules().rotation;
             r.SetEnabled(true);
             r.curve.Reset(kMinMaxCurveConstant, 2.0f);
         },
         [](const ParticleBuffer& p, size_t i, float age)
         {
             // A fatal check inside the lambda leaves only this call. It keeps the lines after it
             // from judging rotation without angular velocity.
             ASSERT_TRUE(p.hasAngularVelocity);
             // The sign is left out: the test fixes how fast the particle turns and not in which
             // direction.
             EXPECT_NEAR(2.0f * age, std::fabs(p.rotation[2][i]), 1e-3f) << i;
         },
         {}},
        {"rotation by speed",
         [](ParticleSystem& s)
         {
             s.GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 2.0f);
             RotationBySpeedModule& r = s.GetModules().rotationBySpeed;
             r.SetEnabled(true);
             // A constant curve gives the same turning rate at any speed, so the angle is again
             // simply the rate times the age.
             r.curve.Reset(kMinMaxCurveConstant, 3.0f);
         },
         [](const ParticleBuffer& p, size_t i, float age)
         { EXPECT_NEAR(3.0f * age, std::fabs(p.rotation[2][i]), 1e-3f) << i; },
         {}},
        {"limit velocity",
         [](ParticleSystem& s)
         {
             s.GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 5.0f);
             ClampVelocityModule& c = s.GetModules().clampVelocity;
             c.SetEnabled(true);
             c.magnitude.Reset(kMinMaxCurveConstant, 1.0f);
             // Full damping removes the whole excess in one step: 5 - (5 - 1) x 1 = 1. A smaller
             // value would let the speed approach the limit over several steps.
             c.dampen = 1.0f;
         },
         [](const ParticleBuffer& p, size_t i, float)
         { EXPECT_NEAR(1.0f, Magnitude(Get(p.velocity, i) + Get(p.animatedVelocity, i)), 1e-4f) << i; },
         {}},
        {"custom data",
         [](ParticleSystem& s)
         {
             CustomDataModule& c = s.GetModules().customData;
             c.SetEnabled(true);
             c.mode[0] = CustomDataModule::kVector;
             // Only the two components asked for are given curves here, and only those two are
             // read back.
             c.vectorComponentCount[0] = 2;
             c.vectors[0][0].Reset(kMinMaxCurveConstant, 0.25f);
             c.vectors[0][1].Reset(kMinMaxCurveConstant, 0.5f);
         },
         [](const ParticleBuffer& p, size_t i, float)
         {
             ASSERT_TRUE(p.hasCustomData[0]);
             EXPECT_EQ(0.25f, p.customData[0][0][i]) << i;
             EXPECT_EQ(0.5f, p.customData[0][1][i]) << i;
         },
         {}},
        {"inherit current velocity",
         [](ParticleSystem& s)
         {
             s.GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
             InheritVelocityModule& v = s.GetModules().inheritVelocity;
             v.SetEnabled(true);
             v.m_Mode = InheritVelocityModule::kCurrent;
             v.m_Curve.Reset(kMinMaxCurveConstant, 1.0f);
         },
         // The emitter moves at 1 along x: a particle that takes its
         // current velocity keeps up with it, a tenth of a second behind
         // at most (the first frame measures no motion).
         [](const ParticleBuffer& p, size_t i, float age)
         {
             EXPECT_NEAR(1.0f, p.animatedVelocity[0][i], 1e-3f) << i;
             // The emitter is put at 0.1 x (frame + 1) ahead of each frame, a speed of 1, and
             // stands at 2.0 in the twentieth. At most a tenth behind gives the lower bound of
             // 1.9.
             EXPECT_GE(p.position[0][i], 1.9f - 1e-3f) << i << " age " << age;
         },
         [](ParticleSystem& s, int frame)
         { s.GetGameObject().GetTransform()->SetPosition(Vector3f(0.1f * float(frame + 1), 0, 0)); }},
        {"inherit initial velocity over a curve",
         [](ParticleSystem& s)
         {
             s.GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
             InheritVelocityModule& v = s.GetModules().inheritVelocity;
             v.SetEnabled(true);
             v.m_Mode = InheritVelocityModule::kInitial;
             // The rising line: the share grows with the normalized age.
             v.m_Curve.Reset(kMinMaxCurveCurve, 1.0f);
         },
         // The emitter moves at 1 along x from the second frame on: a
         // particle born then keeps that velocity and takes its share by age.
         [](const ParticleBuffer& p, size_t i, float age)
         {
             ASSERT_TRUE(p.hasInheritedVelocity);
             // The run lasts 2 s, so particles older than this were born at its start, when no
             // movement of the emitter had been measured. They inherited nothing and are left out.
             if (age > 1.85f)
                 return;
             EXPECT_NEAR(1.0f, p.inheritedVelocity[0][i], 1e-3f) << i;
             // The velocity kept from birth stays 1, while the share applied follows the line over
             // the lifetime of 5 s: a particle aged 1 s moves at 0.2.
             EXPECT_NEAR(age / 5.0f, p.animatedVelocity[0][i], 0.01f) << i;
         },
         [](ParticleSystem& s, int frame)
         { s.GetGameObject().GetTransform()->SetPosition(Vector3f(0.1f * float(frame + 1), 0, 0)); }},
        {"external forces",
         [this](ParticleSystem& s)
         {
             s.GetModules().externalForces.SetEnabled(true);
             s.GetModules().externalForces.multiplier = 0.5f;
             GameObject* go = objects.Make("wind");
             WindZone* zone = CreateObject<WindZone>();
             go->AddComponentInternal(zone);
             zone->SetMode(WindZone::kDirectional);
             zone->SetWindMain(4.0f);
             zone->SetWindPulseMagnitude(0.0f);
         },
         // Directional along the zone's forward axis, strength 4 × 0.5.
         [](const ParticleBuffer& p, size_t i, float age)
         {
             // A strength of 4 halved by the multiplier accelerates by 2 a second: a particle aged
             // 1.5 s moves at 3.
             EXPECT_NEAR(2.0f * age, p.velocity[2][i], 2e-3f) << i;
             EXPECT_FLOAT_EQ(0.0f, p.velocity[0][i]) << i;
         },
         {}},
        {"external forces from a spherical zone",
         [this](ParticleSystem& s) { AddWindZone(s, WindZone::kSpherical); },
         // Pulled toward the zone's centre ahead of the emitter.
         [](const ParticleBuffer& p, size_t i, float age)
         {
             // A particle born in the last step has not yet been through a step with the wind in
             // it and may still be at rest.
             if (age > 0.05f)
             {
                 EXPECT_GT(p.velocity[2][i], 0.0f) << i;
             }
             EXPECT_FLOAT_EQ(0.0f, p.velocity[0][i]) << i;
         },
         {}},
        {"external forces skip a zone of another mode",
         [this](ParticleSystem& s) { AddWindZone(s, 2); },
         [](const ParticleBuffer& p, size_t i, float)
         {
             for (int a = 0; a < 3; ++a)
                 EXPECT_EQ(0.0f, p.velocity[a][i]) << i;
         },
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each row gets a new emitter with the same seed, so a row does not depend on the rows
        // before it.
        ParticleSystem* system = MakeRestingEmitter();
        c.setUp(*system);
        system->Play();
        RunHookFrames(20,
                      [&](int frame)
                      {
                          if (c.beforeFrame)
                              c.beforeFrame(*system, frame);
                      });
        const ParticleBuffer& p = system->GetParticles();
        // 20 frames of 0.1 s at 10 a second give about 20 particles. Two fewer are accepted for
        // rounding at the start and end, and the check also keeps the loop below from passing on
        // an empty store.
        ASSERT_GE(p.GetCount(), 18u);
        for (size_t i = 0; i < p.GetCount(); ++i)
            c.check(p, i, Age(p, i));
        // Without this a wind zone made for one row would still be there for the next. The
        // reference p points into the system and must not be used after it.
        objects.DeleteAll();
    }
}

// Noise moves every particle off the emitter, the same way on the same
// seed, and a stronger field moves them further.
TEST_F(ModuleFrameWorld, NoiseDisplacesTheParticlesOfThePlayerLoopBySeedAndStrength)
{
    const auto run = [&](float strength)
    {
        ParticleSystem* system = MakeRestingEmitter();
        NoiseModule& noise = system->GetModules().noise;
        noise.SetEnabled(true);
        noise.strength.Reset(kMinMaxCurveConstant, strength);
        system->Play();
        RunHookFrames(10);
        // The particles are born at the origin without speed or gravity, so their distance from it
        // is due to noise alone. It is copied out because the system is deleted before the lambda
        // returns.
        std::vector<float> reach;
        const ParticleBuffer& p = system->GetParticles();
        for (size_t i = 0; i < p.GetCount(); ++i)
            reach.push_back(Magnitude(Get(p.position, i)));
        objects.DeleteAll();
        return reach;
    };
    const std::vector<float> weak = run(1.0f), again = run(1.0f), strong = run(4.0f);
    ASSERT_GE(weak.size(), 8u);
    // Compared bit for bit: the same seed and the same frames must give the same floats, not
    // merely close ones.
    EXPECT_EQ(weak, again);
    // Strength must not change how many particles are born, or the two sums below would not be
    // comparable.
    ASSERT_EQ(weak.size(), strong.size());
    float sumWeak = 0.0f, sumStrong = 0.0f;
    for (size_t i = 0; i < weak.size(); ++i)
    {
        sumWeak += weak[i];
        sumStrong += strong[i];
    }
    EXPECT_GT(sumWeak, 0.0f);
    // Four times the strength is asked to give only more than twice the distance, since a particle
    // that is moved further samples the field at other places.
    EXPECT_GT(sumStrong, 2.0f * sumWeak);
}

// The lights module through the frames: every lit particle has a node at
// its place after each step, coloured by the colour-by-speed module and
// ranged by the size-by-speed module. The nodes are made after the step's
// integration, before it emits: a particle born in a frame's last step gets
// its light in the next. The nodes go when the system is cleared.
TEST_F(ModuleFrameWorld, ParticleLightsFollowTheParticlesOfEachStep)
{
    ParticleSystem* system = MakeRestingEmitter();
    // Some speed is needed so that particles of different ages stand at different places. With all
    // of them at the origin a light on the wrong particle would go unnoticed.
    system->GetModules().initial.startSpeed.Reset(kMinMaxCurveConstant, 1.0f);
    GameObject* lamp = objects.Make("lamp");
    Light* light = CreateObject<Light>();
    lamp->AddComponentInternal(light);
    light->SetType(kLightPoint);
    light->SetRange(3.0f);
    light->SetIntensity(2.0f);
    ParticleSystemModules& m = system->GetModules();
    LightsModule& lights = m.lights;
    lights.SetEnabled(true);
    lights.light = PPtr<Light>(light);
    lights.ratio = 1.0f;
    lights.color = lights.range = true;
    // Switched off on purpose: the intensity stays at the lamp's 2, while the range is scaled from
    // 3 to 3 x 2 = 6 and the colour becomes the green of the speed gradient.
    lights.intensity = false;
    m.colorBySpeed.SetEnabled(true);
    m.colorBySpeed.gradient.Reset(kMinMaxGradientSingleColor);
    m.colorBySpeed.gradient.maxColor = ColorRGBA(0, 1, 0, 1);
    m.sizeBySpeed.SetEnabled(true);
    m.sizeBySpeed.curve.Reset(kMinMaxCurveConstant, 2.0f);
    system->Play();
    size_t most = 0;
    for (int frame = 0; frame < 8; ++frame)
    {
        RunHookFrames(1);
        const ParticleBuffer& p = system->GetParticles();
        const size_t nodes = lights.GetActiveNodeCount();
        ASSERT_LE(nodes, p.GetCount()) << frame;
        // At 10 a second at most one particle is born per frame, so the nodes may lag behind the
        // count by one and no more.
        ASSERT_GE(nodes + 1, p.GetCount()) << frame;
        most = std::max(most, nodes);
        size_t i = 0;
        lights.ForEachActiveNode(
            [&](const ParticleLightNode& node)
            {
                // With a ratio of 1 each particle has a light, and the nodes come in the order of
                // the store, so the running index i pairs node and particle. A newborn without a
                // node is the last in the store and does not shift the others.
                EXPECT_TRUE(CompareApproximately(Get(p.position, i), node.m_LocalToWorld.GetPosition(), 1e-5f)) << i;
                EXPECT_FLOAT_EQ(0.0f, node.m_Color.r);
                EXPECT_FLOAT_EQ(1.0f, node.m_Color.g);
                EXPECT_FLOAT_EQ(6.0f, node.m_Range);
                EXPECT_FLOAT_EQ(2.0f, node.m_Intensity);
                ++i;
            });
    }
    // Keeps the loop from passing without any lights: eight frames bring about eight particles,
    // and at least six must have been lit at once.
    EXPECT_GE(most, 6u);
    // Stopped and cleared, the system hands its nodes back.
    system->Stop(kParticleSystemStopEmittingAndClear);
    RunHookFrames(1);
    EXPECT_EQ(0u, system->GetParticleCount());
    EXPECT_EQ(0u, lights.GetActiveNodeCount());
}

// A mesh shape named only by its reference is resolved by the frame's
// preparation and the particles are born on its vertices.
TEST_F(ModuleFrameWorld, AMeshShapeIsPreparedByTheFrameAndPlacesTheParticles)
{
    ParticleSystem* system = MakeRestingEmitter();
    Mesh* mesh = MakeOwned<Mesh>();
    const Vector3f corners[3] = {Vector3f(4, 0, 0), Vector3f(0, 4, 0), Vector3f(0, 0, 4)};
    mesh->SetVertices(corners, 3);
    const UInt16 indices[3] = {0, 1, 2};
    ASSERT_TRUE(mesh->SetIndices16(indices, 3, 0, kPrimitiveTriangles));
    ShapeModule& shape = system->GetModules().shape;
    shape.SetEnabled(true);
    shape.type = ShapeModule::kMesh;
    shape.placementMode = kMeshShapeVertex;
    // Only the reference is set, and nothing is prepared by hand. The update hook has to look the
    // mesh up before the job reads its vertices.
    shape.m_Mesh = PPtr<Mesh>(mesh);
    system->Play();
    RunHookFrames(5);
    const ParticleBuffer& p = system->GetParticles();
    ASSERT_GE(p.GetCount(), 4u);
    for (size_t i = 0; i < p.GetCount(); ++i)
    {
        const Vector3f at = Get(p.position, i);
        // The corners lie 4 from the origin on separate axes, so a match within 1e-4 is clear, and
        // a particle placed on an edge or inside the triangle would fail.
        EXPECT_TRUE(std::any_of(std::begin(corners), std::end(corners),
                                [&](const Vector3f& c) { return CompareApproximately(c, at, 1e-4f); }))
            << i << ": " << at.x << ", " << at.y << ", " << at.z;
    }

    // The mesh changed under the system: the particles born after it are on
    // its new vertices.
    const Vector3f moved[3] = {Vector3f(-4, 0, 0), Vector3f(0, -4, 0), Vector3f(0, 0, -4)};
    mesh->SetVertices(moved, 3);
    // Taken before the new frames so that the particles born after the change can be counted. p
    // refers to the live store and its count grows with them.
    const size_t before = p.GetCount();
    RunHookFrames(3);
    ASSERT_GT(p.GetCount(), before);
    size_t onMoved = 0;
    for (size_t i = 0; i < p.GetCount(); ++i)
    {
        const Vector3f at = Get(p.position, i);
        onMoved += std::any_of(std::begin(moved), std::end(moved),
                               [&](const Vector3f& c) { return CompareApproximately(c, at, 1e-4f); });
    }
    // An exact match works because the particles do not move and none reaches its 5 s within these
    // eight frames. The older ones still stand on the former corners, so only the new ones count.
    EXPECT_EQ(p.GetCount() - before, onMoved);

    // The mesh gone, the system lets go of it and steps on.
    owned.erase(std::find(owned.begin(), owned.end(), mesh));
    // The mesh was taken off the fixture's list just before, so the list does not keep a pointer
    // to a deleted object. The shape still holds its reference, which now leads nowhere.
    Object::Delete(mesh);
    RunHookFrames(3);
    // At 1.1 s in total the first particles are far from the end of their 5 s, so the store stays
    // filled whether or not the shape without a mesh lets new ones be born.
    EXPECT_GT(system->GetParticleCount(), 0u);
}

} // namespace particle_system_step_tests
