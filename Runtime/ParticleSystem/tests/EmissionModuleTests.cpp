/*
 * Checks how many particles an emission step yields and how the random state advances meanwhile.
 * EmitOverTime and EmitOverDistance turn a rate and a time step into a whole count, leaving the
 * remainder in EmissionState for the next call, and EmitOverTime adds the bursts that fall into
 * the window. Twin generators with equal seeds reveal the number of draws, which must stay stable
 * for a seed to reproduce an effect. The remaining tests cover clamping, serialized forms old and
 * new, and a burst count written past its limit.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/ParticleSystem/EmissionModule.h"

namespace emission_module_tests
{
// Equal seeds give equal sequences, so comparing random.x with a twin advanced by hand counts the
// draws a call made.
EmissionState Seeded(UInt32 seed)
{
    EmissionState state;
    state.Restart(seed);
    return state;
}

TEST(EmissionModule, RateCountsCarryTheirFractionAndEveryCallDrawsOnce)
{
    EmissionModule module;
    module.rateOverTime.Reset(kMinMaxCurveConstant, 5.0f);
    EmissionState state = Seeded(7), reference = Seeded(7);
    UInt64 rateCount = 0;
    // Half a second at 5 per second is 2.5: two particles now, 0.5 carried over, and inverseCount
    // is 1 / 2.5 = 0.4.
    EXPECT_EQ(2u, module.EmitOverTime(state, rateCount, 1.0f, 1.5f, 5.0f));
    EXPECT_EQ(2u, rateCount);
    EXPECT_FLOAT_EQ(0.5f, state.fraction);
    EXPECT_FLOAT_EQ(0.4f, state.inverseCount);
    reference.random.Get();
    EXPECT_EQ(reference.random.x, state.random.x);
    // An empty step: no particles, still one draw.
    EXPECT_EQ(0u, module.EmitOverTime(state, rateCount, 2.0f, 2.0f, 5.0f));
    reference.random.Get();
    EXPECT_EQ(reference.random.x, state.random.x);
    // With nothing emitted inverseCount falls back to 1 instead of dividing by a zero amount.
    EXPECT_EQ(1.0f, state.inverseCount);
    // A wrapped step reads the tail at time 1 and the head at its end.
    module.rateOverTime.Reset(kMinMaxCurveCurve, 10.0f);
    // An end time below the start time means the step passed the end of the 5 second duration: it
    // covers 4.5 to 5 and then 0 to 0.5.
    EmissionState wrap = Seeded(1);
    module.EmitOverTime(wrap, rateCount, 4.5f, 0.5f, 5.0f);
    // Head 0.5 s at 0.1 x 10 = 1/s, tail 0.5 s at 10/s.
    EXPECT_EQ(5u, rateCount);
    EXPECT_NEAR(0.5f, wrap.fraction, 1e-4f);
}

// A rate read from a damaged file: the count is capped, never converted out
// of range.
TEST(EmissionModule, AnAmountBeyondTheCountRangeIsCapped)
{
    EmissionModule module;
    module.rateOverTime.Reset(kMinMaxCurveConstant, 3.0e38f);
    EmissionState state = Seeded(2);
    UInt64 rateCount = 0;
    // 3e38 times 4 exceeds the float range and becomes infinity. The count stops at 2^32, which
    // needs the 64-bit type, and the fraction is reset because infinity has no usable remainder.
    EXPECT_EQ(4294967296u, module.EmitOverTime(state, rateCount, 0.0f, 4.0f, 5.0f));
    EXPECT_EQ(0.0f, state.fraction);
}

TEST(EmissionModule, DistanceRateSharesTheFractionAndSkipsWithoutAScalar)
{
    EmissionModule module;
    EmissionState state = Seeded(3);
    const UInt32 before = state.random.x;
    // The distance rate has no scalar yet, so the call returns before drawing and the generator is
    // unchanged.
    EXPECT_EQ(0u, module.EmitOverDistance(state, Vector3f(1, 0, 0), 0.0f, 1.0f, 5.0f));
    EXPECT_EQ(before, state.random.x);
    module.rateOverDistance.Reset(kMinMaxCurveConstant, 2.0f);
    // Once a scalar is set, the draw happens even though a particle at rest covers no distance.
    EXPECT_EQ(0u, module.EmitOverDistance(state, Vector3f(0, 0, 0), 0.0f, 1.0f, 5.0f));
    EXPECT_NE(before, state.random.x);
    EXPECT_EQ(1.0f, state.inverseCount);
    state.fraction = 0.5f;
    // Speed 5 for a quarter second is 1.25 units, at 2 per unit 2.5 particles; with the carried
    // 0.5 that makes exactly 3. inverseCount stays 1 / 2.5, so the carried part does not enter it.
    EXPECT_EQ(3u, module.EmitOverDistance(state, Vector3f(3, 4, 0), 0.0f, 0.25f, 5.0f));
    EXPECT_FLOAT_EQ(0.0f, state.fraction);
    EXPECT_FLOAT_EQ(0.4f, state.inverseCount);
}

TEST(EmissionModule, BurstsFireOncePerWindowAndRepeatWithinTheirCycles)
{
    EmissionModule module;
    module.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    module.SetBurstCount(2);
    // The fields are time, minCount, maxCount, cycleCount and repeatInterval. A cycleCount of 0
    // repeats without limit, so this burst is due at 1.0, 1.5, 2.0 and so on.
    module.GetBurst(0) = ParticleSystemEmissionBurst{1.0f, 10, 10, 0, 0.5f};
    module.GetBurst(1) = ParticleSystemEmissionBurst{0.0f, 3, 3, 1, 0.01f};
    const struct
    {
        float from, to;
        UInt64 expected;
    } steps[] = {
        {0.0f, 0.1f, 3},    // the time-0 burst in the first window
        {0.9f, 1.1f, 10},   // first firing
        {1.2f, 2.7f, 10},   // spans three repeats: fires once
        {4.4f, 0.1f, 3},    // wrap: 4.5 in the tail does not fire, the head fires the time-0 burst
        {2.95f, 3.05f, 10}, // the repeat at 3.0
    };
    for (const auto& s : steps)
    {
        // A fresh state per row keeps a carried fraction or an earlier draw from affecting the
        // next window.
        EmissionState state = Seeded(11);
        UInt64 rate = 0;
        EXPECT_EQ(s.expected, module.EmitOverTime(state, rate, s.from, s.to, 5.0f)) << s.from;
        // The rate is zero, so burst particles appear in the returned total but not in rateCount.
        EXPECT_EQ(0u, rate);
    }
    // Three cycles: no firing at from - time >= 2 intervals.
    module.GetBurst(0).cycleCount = 3;
    EmissionState state = Seeded(11);
    // The firings are 1.0, 1.5 and 2.0. Starting at 1.9 the distance 0.9 is below two intervals,
    // so 2.0 still fires; starting at 2.0 the distance is exactly 1.0 and 2.5 is refused.
    EXPECT_EQ(10, module.CountBursts(state, 1.9f, 2.1f, true));
    EXPECT_EQ(0, module.CountBursts(state, 2.0f, 2.6f, true));
}

// Counts below zero come only from scripts and animated values (loaded data
// is checked): such a firing emits nothing, and neither takes from the other
// bursts nor turns the total into a count beyond every limit.
TEST(EmissionModule, ANegativeBurstCountEmitsNothing)
{
    EmissionModule module;
    module.rateOverTime.Reset(kMinMaxCurveConstant, 0.0f);
    // Burst counts are stored unsigned but drawn as signed, so this bit pattern acts as -3.
    const UInt32 minusThree = UInt32(-3);
    const struct
    {
        const char* name;
        std::vector<ParticleSystemEmissionBurst> bursts;
        float from, to;
        // Two bursts of 0x7FFFFFFF would wrap to -2 in 32 signed bits. The total saturates at
        // 0x7FFFFFFF instead, whether both fire in one stretch or one on either side of the wrap.
        UInt64 expected;
    } cases[] = {
        {"a negative burst alone", {{0.0f, minusThree, minusThree, 1, 0.01f}}, 0.0f, 0.1f, 0},
        {"beside a positive one", {{0.0f, 5, 5, 1, 0.01f}, {0.0f, minusThree, minusThree, 1, 0.01f}}, 0.0f, 0.1f, 5},
        {"in the tail of a wrapped step", {{4.8f, minusThree, minusThree, 1, 0.01f}}, 4.5f, 0.1f, 0},
        {"counts beyond the signed range", {{0.0f, 0x80000000u, 0x80000000u, 1, 0.01f}}, 0.0f, 0.1f, 0},
        {"a total beyond the signed range",
         {{0.0f, 0x7FFFFFFFu, 0x7FFFFFFFu, 1, 0.01f}, {0.0f, 0x7FFFFFFFu, 0x7FFFFFFFu, 1, 0.01f}},
         0.0f,
         0.1f,
         0x7FFFFFFFu},
        {"a wrapped total beyond the signed range",
         {{0.0f, 0x7FFFFFFFu, 0x7FFFFFFFu, 1, 0.01f}, {4.8f, 0x7FFFFFFFu, 0x7FFFFFFFu, 1, 0.01f}},
         4.5f,
         0.1f,
         0x7FFFFFFFu},
    };
    for (const auto& c : cases)
    {
        module.SetBurstCount(int(c.bursts.size()));
        for (size_t i = 0; i < c.bursts.size(); ++i)
            module.GetBurst(int(i)) = c.bursts[i];
        EmissionState state = Seeded(4);
        UInt64 rate = 0;
        EXPECT_EQ(c.expected, module.EmitOverTime(state, rate, c.from, c.to, 5.0f)) << c.name;
    }
}

TEST(EmissionModule, BurstCountDraws)
{
    XorshiftRandom random, reference;
    random.Seed(5);
    reference.Seed(5);
    // The number of possible values is max - min + 1. Equal bounds give 1 and still consume a
    // draw, which keeps later random numbers in step.
    EXPECT_EQ(10, EmissionModule::DrawBurstCount(random, 10, 10));
    reference.Get();
    EXPECT_EQ(reference.x, random.x);
    // Here the span is 0: the minimum is returned and no draw is made, avoiding a remainder by
    // zero.
    EXPECT_EQ(5, EmissionModule::DrawBurstCount(random, 5, 4));
    EXPECT_EQ(reference.x, random.x);
    for (int i = 0; i < 50; ++i)
    {
        // A maximum further below the minimum gives the span -2, and results stay within 4 and 5
        // instead of reaching down to 2.
        const SInt32 v = EmissionModule::DrawBurstCount(random, 5, 2);
        EXPECT_GE(v, 4);
        EXPECT_LE(v, 5);
        const SInt32 w = EmissionModule::DrawBurstCount(random, 2, 6);
        EXPECT_GE(w, 2);
        EXPECT_LE(w, 6);
    }
}

TEST(EmissionModule, ChecksClampBurstsAndTheCount)
{
    EmissionModule module;
    module.rateOverTime.SetScalar(-3.0f);
    module.SetBurstCount(3);
    // With a duration of 2 the time 3 is pulled back to 2, the maximum is raised to the minimum 7,
    // and the zero interval becomes 0.01, so dividing by it stays possible.
    module.GetBurst(0) = ParticleSystemEmissionBurst{3.0f, 7, 3, 1, 0.0f};
    // The unsigned fields are checked as signed numbers: -4 and -1 become 0, not huge counts.
    module.GetBurst(1) = ParticleSystemEmissionBurst{-1.0f, UInt32(-4), 2, UInt32(-1), 0.5f};
    module.CheckConsistency(2.0f);
    EXPECT_EQ(0.0f, module.rateOverTime.GetScalar());
    EXPECT_EQ(2.0f, module.GetBurst(0).time);
    EXPECT_EQ(7u, module.GetBurst(0).maxCount);
    EXPECT_EQ(0.01f, module.GetBurst(0).repeatInterval);
    EXPECT_EQ(0.0f, module.GetBurst(1).time);
    EXPECT_EQ(0u, module.GetBurst(1).minCount);
    EXPECT_EQ(0u, module.GetBurst(1).cycleCount);
    // The setter itself limits the count to 0 to 8, without waiting for a consistency check.
    module.SetBurstCount(12);
    EXPECT_EQ(8, module.GetBurstCount());
    module.SetBurstCount(-2);
    EXPECT_EQ(0, module.GetBurstCount());
}

// A module whose stored burst count says 12: eight are kept, the rest read
// into scratch.
struct TwelveBursts
{
    SInt32 count = 12;
    dynamic_array<ParticleSystemEmissionBurst> bursts{kMemDynamicArray};
    // Uses the module's type name, and the fields below follow its names and order, because the
    // plain binary reader matches data by position alone.
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        bool enabled = true;
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.SetVersion(4);
        MinMaxCurve rate, distance;
        transfer.Transfer(rate, "rateOverTime");
        transfer.Transfer(distance, "rateOverDistance");
        transfer.Transfer(count, "m_BurstCount");
        transfer.Align();
        transfer.Transfer(bursts, "m_Bursts");
    }
};

TEST(EmissionModuleTransfer, RoundTripAndAStoredCountAboveEightIsClamped)
{
    EmissionModule stored;
    stored.SetBurstCount(2);
    stored.GetBurst(1) = ParticleSystemEmissionBurst{0.5f, 4, 9, 2, 0.25f};
    const std::vector<UInt8> written = settings_test::WriteStructure(stored);
    EmissionModule plain;
    settings_test::ReadStructure<BinaryReadTransfer>(plain, written);
    EXPECT_EQ(2, plain.GetBurstCount());
    EXPECT_EQ(9u, plain.GetBurst(1).maxCount);
    EmissionModule tree;
    settings_test::ReadThroughTypeTree(stored, tree);
    EXPECT_EQ(0.25f, tree.GetBurst(1).repeatInterval);

    TwelveBursts many;
    // Time and counts equal the index, so the last kept entry must read 7.
    for (int i = 0; i < 12; ++i)
        many.bursts.push_back(ParticleSystemEmissionBurst{float(i), UInt32(i), UInt32(i), 1, 0.5f});
    const std::vector<UInt8> big = settings_test::WriteStructure(many);
    EmissionModule clamped;
    settings_test::ReadStructure<BinaryReadTransfer>(clamped, big);
    EXPECT_EQ(8, clamped.GetBurstCount());
    EXPECT_EQ(7.0f, clamped.GetBurst(7).time);
    EmissionModule throughTree;
    settings_test::ReadThroughTypeTree(many, throughTree);
    EXPECT_EQ(8, throughTree.GetBurstCount());
    EXPECT_EQ(7u, throughTree.GetBurst(7).minCount);
}

// Older forms: one typed rate up to version 2, four counted bursts up to 3.
template <int kVersion> struct OldEmission
{
    // Selects which curve receives the single old rate: 0 goes to rateOverTime, 1 to
    // rateOverDistance.
    SInt32 type = 0;
    UInt32 count0 = 12;
    static const char* GetTypeString() { return "EmissionModule"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(kVersion);
        transfer.Transfer(type, "m_Type");
        MinMaxCurve rate;
        rate.Reset(kMinMaxCurveConstant, 6.0f);
        transfer.Transfer(rate, "rate");
        transfer.Transfer(count0, "cnt0");
    }
};

TEST(EmissionModuleTransfer, OlderStreamsConvertTheRateAndBurstCounts)
{
    OldEmission<1> v1;
    EmissionModule a;
    settings_test::ReadThroughTypeTree(v1, a);
    EXPECT_EQ(6.0f, a.rateOverTime.GetScalar());
    EXPECT_EQ(0.0f, a.rateOverDistance.GetScalar());
    // A version 1 count has no spread, so it fills both the minimum and the maximum.
    EXPECT_EQ(12u, a.GetBurst(0).minCount);
    EXPECT_EQ(12u, a.GetBurst(0).maxCount);

    OldEmission<2> v2;
    v2.type = 1;
    EmissionModule b;
    // Set before reading to show that the load replaces it: the stream holds no burst count, and 0
    // results.
    b.SetBurstCount(3);
    settings_test::ReadThroughTypeTree(v2, b);
    EXPECT_EQ(0.0f, b.rateOverTime.GetScalar());
    EXPECT_EQ(6.0f, b.rateOverDistance.GetScalar());
    EXPECT_EQ(0, b.GetBurstCount());
    // From version 2 the 12 stored as cnt0 is not taken over; the burst reads 30.
    EXPECT_EQ(30u, b.GetBurst(0).maxCount);
}
} // namespace emission_module_tests

// A burst count written through the property table is stored as given; the
// module's readers and its writer see at most the eight entries it holds.
TEST(EmissionModule, APropertyTableBurstCountBeyondEightReadsOnlyTheHeldEntries)
{
    EmissionModule module;
    // The eight entries can be reached while the burst count is still 0; distinct times identify
    // them after the round trip.
    for (int i = 0; i < 8; ++i)
        module.GetBurst(i).time = float(i);
    EmissionModulePropertyBindings bindings;
    bindings.SetFloatValue(module, bindings.FindIndex("EmissionModule.m_BurstCount"), 100.0f);
    EXPECT_EQ(8, module.GetBurstCount());
    bindings.SetFloatValue(module, bindings.FindIndex("EmissionModule.m_BurstCount"), -5.0f);
    EXPECT_EQ(0, module.GetBurstCount());

    // Back to 100 before writing, since the -5 would leave no bursts to store. The limit applies
    // on access, so the field itself still holds 100 when the writer runs.
    bindings.SetFloatValue(module, bindings.FindIndex("EmissionModule.m_BurstCount"), 100.0f);
    const std::vector<UInt8> written = settings_test::WriteStructure(module);
    EmissionModule read;
    settings_test::ReadStructure<BinaryReadTransfer>(read, written);
    EXPECT_EQ(8, read.GetBurstCount());
    EXPECT_EQ(7.0f, read.GetBurst(7).time);
}
