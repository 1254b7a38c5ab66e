/*
 * Checks how a particle system's settings are validated and stored, and how its clock and emission
 * state move. The settings tests write a structure to bytes and read it back, either directly or
 * through a type tree. The tree lets a structure with an older layout be read into the current one
 * and so exercises the conversions. The state tests set the fields by hand, make one call and
 * compare the result, without a scene or a system object.
 */
#include <gtest/gtest.h>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"

namespace particle_system_settings_tests
{
// The settings inside a system's transfer, which declares version 5.
struct SystemFields
{
    ParticleSystemSettings settings;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version has to be declared before the settings are transferred, because their
        // conversions depend on it.
        transfer.SetVersion(5);
        settings.Transfer(transfer);
    }
};

TEST(ParticleSystemSettings, ChecksClampAndDropPrewarmOrDelay)
{
    // The length is kept within 0.1 to 100000 and the speed within 0 to 100. The last row lies
    // inside both ranges and must pass unchanged.
    const struct
    {
        float length, speed;
        float expectedLength, expectedSpeed;
    } clamps[] = {{0.01f, -1.0f, 0.1f, 0.0f}, {200000.0f, 500.0f, 100000.0f, 100.0f}, {3.0f, 2.0f, 3.0f, 2.0f}};
    for (const auto& c : clamps)
    {
        ParticleSystemSettings s;
        s.lengthInSec = c.length;
        s.simulationSpeed = c.speed;
        s.CheckConsistency();
        EXPECT_EQ(c.expectedLength, s.lengthInSec) << c.length;
        EXPECT_EQ(c.expectedSpeed, s.simulationSpeed) << c.speed;
    }
    // Prewarming needs a loop, so it is dropped here. The delay of -3 is raised to 0.
    ParticleSystemSettings once;
    once.looping = false;
    once.prewarm = true;
    once.startDelay.Reset(kMinMaxCurveConstant, -3.0f);
    once.CheckConsistency();
    EXPECT_FALSE(once.prewarm);
    EXPECT_EQ(0.0f, once.startDelay.GetScalar());
    // Looping keeps its default, which is on, so prewarming stays and the delay has to give way.
    // The curve becomes a constant 0, whatever mode it had before.
    ParticleSystemSettings warm;
    warm.prewarm = true;
    warm.startDelay.Reset(kMinMaxCurveTwoConstants, 2.0f);
    warm.CheckConsistency();
    EXPECT_EQ(kMinMaxCurveConstant, warm.startDelay.GetMode());
    EXPECT_EQ(0.0f, warm.startDelay.GetScalar());
}

TEST(ParticleSystemSettings, PlainStreamLayoutAndRoundTrip)
{
    SystemFields stored;
    stored.settings.lengthInSec = 7.0f;
    stored.settings.looping = false;
    stored.settings.moveWithTransform = ParticleSystemSettings::kSimulationCustom;
    stored.settings.scalingMode = 0;
    stored.settings.randomSeed = -5;
    const std::vector<UInt8> written = settings_test::WriteStructure(stored);
    MinMaxCurve curve;
    // The curve's size is measured, not written as a number, so the check below fixes just the 36
    // bytes around it.
    const size_t curveBytes = settings_test::WriteStructure(curve).size();
    // Two floats, four bools, the curve, the space, a file id and path id,
    // scaling mode and seed.
    EXPECT_EQ(8u + 4u + curveBytes + 4u + 12u + 4u + 4u, written.size());
    SystemFields plain;
    settings_test::ReadStructure<BinaryReadTransfer>(plain, written);
    EXPECT_EQ(7.0f, plain.settings.lengthInSec);
    EXPECT_FALSE(plain.settings.looping);
    EXPECT_EQ(ParticleSystemSettings::kSimulationCustom, plain.settings.moveWithTransform);
    EXPECT_EQ(0, plain.settings.scalingMode);
    EXPECT_EQ(-5, plain.settings.randomSeed);
    // The same values again, this time through the type tree instead of the plain byte order.
    SystemFields tree;
    settings_test::ReadThroughTypeTree(stored, tree);
    EXPECT_EQ(7.0f, tree.settings.lengthInSec);
    EXPECT_EQ(-5, tree.settings.randomSeed);
    EXPECT_EQ(0, tree.settings.scalingMode);
}

// Older systems: version 1 kept the delay as a float and had no scaling
// mode, version 4 and older the simulation space as "moves with the
// transform", version 3 and older a seed of 0 for "new seed every start".
template <int kVersion> struct OldSystem
{
    float startDelay = 1.5f;
    bool movesWithTransform = true;
    bool writeSeed = true;
    SInt32 randomSeed = 0;
    static const char* GetTypeString() { return "ParticleSystem"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        float length = 2.0f;
        transfer.Transfer(length, "lengthInSec");
        // Streams above version 1 made from this template leave the delay out, so the reader keeps
        // its own.
        if (kVersion <= 1)
            transfer.Transfer(startDelay, "startDelay");
        // A bool is written under the name that now holds the simulation space, so the reader has
        // to convert it and not merely copy it.
        transfer.Transfer(movesWithTransform, "moveWithTransform");
        transfer.Align();
        // Leaving the seed out stands for a stream that has no such field.
        if (writeSeed)
            transfer.Transfer(randomSeed, "randomSeed");
    }
};

TEST(ParticleSystemSettings, OlderStreamsConvertDelaySpaceAndSeed)
{
    OldSystem<1> v1;
    SystemFields a;
    settings_test::ReadThroughTypeTree(v1, a);
    EXPECT_EQ(2.0f, a.settings.lengthInSec);
    EXPECT_EQ(kMinMaxCurveConstant, a.settings.startDelay.GetMode());
    EXPECT_EQ(1.5f, a.settings.startDelay.GetScalar());
    // Version 1 ends with scaling mode 2, while the version 4 stream below, which also lacks the
    // field, ends with 1. The difference comes from the conversion of version 1.
    EXPECT_EQ(2, a.settings.scalingMode);
    EXPECT_EQ(ParticleSystemSettings::kSimulationLocal, a.settings.moveWithTransform);

    OldSystem<4> v4;
    v4.movesWithTransform = false;
    SystemFields b;
    settings_test::ReadThroughTypeTree(v4, b);
    EXPECT_EQ(ParticleSystemSettings::kSimulationWorld, b.settings.moveWithTransform);
    EXPECT_EQ(1, b.settings.scalingMode);

    // A stored 0 turns automatic seeding on, 77 turns it off and is kept, and a missing seed acts
    // like 0.
    const struct
    {
        bool written;
        SInt32 seed;
        bool autoSeed;
        SInt32 expected;
    } seeds[] = {{true, 0, true, 0}, {true, 77, false, 77}, {false, 0, true, 0}};
    for (const auto& c : seeds)
    {
        OldSystem<3> v3;
        v3.writeSeed = c.written;
        v3.randomSeed = c.seed;
        SystemFields read;
        // The target starts with the opposite flag and an unrelated seed, so a conversion that
        // skipped either field would be noticed.
        read.settings.autoRandomSeed = !c.autoSeed;
        read.settings.randomSeed = 12345;
        settings_test::ReadThroughTypeTree(v3, read);
        EXPECT_EQ(c.autoSeed, read.settings.autoRandomSeed) << c.seed;
        EXPECT_EQ(c.expected, read.settings.randomSeed) << c.seed;
    }
    // A version-5 stream keeps its seed and the auto flag as stored.
    OldSystem<5> v5;
    // The same seed of 0 that means automatic in version 3 must not change the flag here.
    v5.randomSeed = 0;
    SystemFields current;
    current.settings.autoRandomSeed = false;
    settings_test::ReadThroughTypeTree(v5, current);
    EXPECT_FALSE(current.settings.autoRandomSeed);
}

TEST(ParticleSystemState, AdvanceTimeWrapsOnceWhenLoopingAndStopsOtherwise)
{
    ParticleSystemSettings settings;
    settings.lengthInSec = 5.0f;
    ParticleSystemState state;
    state.time = 4.9f;
    // 4.9 + 0.2 passes the end at 5, so one length is taken off and 0.1 remains, with one loop
    // counted.
    state.AdvanceTime(settings, 0.2f);
    EXPECT_NEAR(0.1f, state.time, 1e-5f);
    EXPECT_EQ(1, state.loopCount);
    state.time = 4.8f;
    // 4.8 + 0.2 lands on the end exactly. The wrap needs a time beyond the length, so the clock
    // stays at 5 and the loop count does not change.
    state.AdvanceTime(settings, 0.2f);
    EXPECT_EQ(5.0f, state.time);
    EXPECT_EQ(1, state.loopCount);
    // Without looping, 5.1 is cut back to 5 and the system is marked for a restart. The bounds are
    // left with min above max, which is an empty box.
    settings.looping = false;
    state.time = 4.9f;
    state.AdvanceTime(settings, 0.2f);
    EXPECT_EQ(5.0f, state.time);
    EXPECT_EQ(1, state.needsRestart);
    EXPECT_EQ(1, state.isProcedural);
    EXPECT_GT(state.boundsMin.x, state.boundsMax.x);
}

TEST(EmissionState, RestartSeedsTheGeneratorFromTheSystemSeed)
{
    EmissionState emission;
    // Leftovers from an earlier run, which Restart must clear so that the new run does not begin
    // partway to its next particle.
    emission.inverseCount = 0.4f;
    emission.fraction = 0.5f;
    emission.Restart(42);
    EXPECT_EQ(0.0f, emission.inverseCount);
    EXPECT_EQ(0.0f, emission.fraction);
    // The first output of a generator seeded with s, from its closed form.
    const UInt32 s = 42, w = 1790253981u * s + 1900727103u, t = s ^ (s << 11);
    EXPECT_EQ(w ^ (w >> 19) ^ t ^ (t >> 8), emission.random.Get());
}
} // namespace particle_system_settings_tests
