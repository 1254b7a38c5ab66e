/*
 * Works out how many particles are owed for one step, from a rate over time, a rate over travelled
 * distance and a short list of bursts. EmitOverTime evaluates the rate and asks CountBursts which
 * bursts fire, which in turn takes the size of a firing from DrawBurstCount. EmitOverDistance
 * works on the same EmissionState, so both rates share one carried fraction, one random generator
 * and one inverseCount. CheckConsistency brings the values into the ranges this arithmetic
 * expects.
 */
#include "Runtime/ParticleSystem/EmissionModule.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

#include <cstdio>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace emission_module_detail
{
// The whole particles of an accumulated amount, the fraction staying in
// carry. Rates read from a file can be anything: an amount that is not a
// number or beyond 2^32 particles is capped there (the caller clips to the
// particle cap anyway) instead of converting out of range.
UInt64 WholeParticles(float accumulated, float& carry)
{
    constexpr float kLimit = 4294967296.0f;
    // The negated test also catches NaN, for which a plain accumulated >= kLimit would be false.
    if (!(accumulated < kLimit))
    {
        carry = 0.0f;
        return UInt64(kLimit);
    }
    const UInt64 count = UInt64(accumulated);
    // An amount of 3.25 gives 3 and carries 0.25 into the next step. The count is a truncated
    // float, so converting it back is exact.
    carry = accumulated - float(count);
    return count;
}
} // namespace emission_module_detail

EmissionModule::EmissionModule() : ParticleSystemModule(false)
{
    Reset();
}

void EmissionModule::Reset()
{
    // A newly built module ends up enabled, although the constructor passes false to the base.
    enabled = true;
    rateOverTime.Reset(kMinMaxCurveConstant, 10.0f);
    rateOverDistance.Reset(kMinMaxCurveConstant, 0.0f);
    m_BurstCount = 0;
    for (ParticleSystemEmissionBurst& burst : m_Bursts)
        burst = ParticleSystemEmissionBurst();
}

void EmissionModule::SetBurstCount(SInt32 count)
{
    m_BurstCount = std::clamp(count, 0, kMaxBursts);
}

void EmissionModule::ReportSkippedBursts(size_t storedCount)
{
    char message[160];
    std::snprintf(message, sizeof(message),
                  "The emission module holds at most 8 bursts; %zu were stored, the ones after the eighth are skipped",
                  storedCount);
    WarningString(message);
}

void EmissionModule::CheckConsistency(float systemDuration)
{
    // Rates have no upper clamp: an infinite one is no rate either.
    using namespace particle_stored_values;
    FiniteConstants(rateOverTime, 10.0f, "EmissionModule.rateOverTime");
    FiniteConstants(rateOverDistance, 0.0f, "EmissionModule.rateOverDistance");
    // The notes read the scalars before they are raised to 0 below; afterwards a negative rate
    // could no longer be seen.
    NoteBelow(rateOverTime.GetScalar(), 0.0f, 0.0f, "EmissionModule.rateOverTime");
    NoteBelow(rateOverDistance.GetScalar(), 0.0f, 0.0f, "EmissionModule.rateOverDistance");
    rateOverTime.SetScalar(std::max(rateOverTime.GetScalar(), 0.0f));
    rateOverTime.UpdatePolynomialCache();
    rateOverDistance.SetScalar(std::max(rateOverDistance.GetScalar(), 0.0f));
    rateOverDistance.UpdatePolynomialCache();
    // Must come before the loop, which indexes m_Bursts up to this count.
    SetBurstCount(m_BurstCount);
    for (int i = 0; i < m_BurstCount; ++i)
    {
        ParticleSystemEmissionBurst& b = m_Bursts[i];
        b.time = NotNaN(b.time, 0.0f, "EmissionModule burst time");
        b.repeatInterval = Finite(b.repeatInterval, 0.01f, "EmissionModule burst repeatInterval");
        // A time past the end is moved onto it: 7 in a system of 5 becomes 5. EmitOverTime widens
        // its last window slightly so that such a burst still fires.
        b.time = b.time < 0.0f ? 0.0f : (b.time > systemDuration ? systemDuration : b.time);
        // The counts are unsigned but judged as signed: 4294967295 reads as -1 and becomes 0.
        // minCount is settled first because maxCount is then raised to at least that value.
        b.minCount = UInt32(std::max(SInt32(b.minCount), 0));
        b.cycleCount = UInt32(std::max(SInt32(b.cycleCount), 0));
        b.maxCount = UInt32(std::max(SInt32(b.maxCount), SInt32(b.minCount)));
        // Keeps the division by the interval in CountBursts away from zero and from negative
        // steps.
        if (b.repeatInterval < 0.01f)
            b.repeatInterval = 0.01f;
    }
}

// Draws from minCount to maxCount, both included. Reversed bounds are accepted and count down from
// minCount.
SInt32 EmissionModule::DrawBurstCount(XorshiftRandom& random, SInt32 minCount, SInt32 maxCount)
{
    // Signed arithmetic with wrap-around, remainders unsigned.
    const SInt32 hi = SInt32(UInt32(maxCount) + 1u);
    if (minCount <= maxCount)
    {
        // For 2 to 5, hi is 6 and the range 4, giving 2, 3, 4 or 5. With maxCount at INT32_MAX hi
        // wraps negative, yet the unsigned difference is still the right width.
        const UInt32 range = UInt32(hi) - UInt32(minCount);
        return SInt32(UInt32(minCount) + random.Get() % range);
    }
    // Here minCount is above maxCount, so hi can at most equal it, as with 5 and 4. The range
    // would then be 0 and the remainder below a division by zero. This path does not advance the
    // generator.
    if (hi >= minCount)
        return minCount;
    // For 5 and 2, hi is 3 and the range 2, so the result is 5 or 4.
    const UInt32 range = UInt32(minCount) - UInt32(hi);
    return SInt32(UInt32(minCount) - random.Get() % range);
}

// Sums the sizes of the bursts firing in the step. A burst is drawn at most once per call, however
// many of its intervals the step spans, and bursts that do not fire leave the generator alone.
SInt32 EmissionModule::CountBursts(EmissionState& state, float from, float to, bool withRepeats)
{
    SInt32 sum = 0;
    // Clamped again because the property table can write m_BurstCount directly, without
    // SetBurstCount.
    const int count = std::clamp(m_BurstCount, 0, kMaxBursts);
    for (int i = 0; i < count; ++i)
    {
        const ParticleSystemEmissionBurst& b = m_Bursts[i];
        // The first firing includes from and excludes to, so steps that join end to end count it
        // once.
        bool fires = b.time >= from && b.time < to;
        if (!fires && withRepeats && b.time < from && b.cycleCount != 1)
        {
            // Intervals elapsed since the first firing. With time 1, interval 0.5 and a step from
            // 1.9 to 2.1, e is 1.8 and the end lies at 2.2; the whole part grows from 1 to 2, so
            // the burst repeats.
            const float e = (from - b.time) / b.repeatInterval;
            // The first firing is one of the cycles: with 3 cycles the last repeat is at e = 2,
            // and from there on nothing more is due. A cycleCount of 0 never runs out.
            const bool exhausted = std::isnan(e) || (b.cycleCount != 0 && e >= float(b.cycleCount - 1));
            if (!exhausted)
            {
                // Saturating conversions: an interval of 0 compares two
                // saturated values and does not repeat.
                const auto toInt = [](float v) -> SInt32 { return SaturateToInt32(v); };
                fires = toInt((to - b.time) / b.repeatInterval) > toInt(e);
            }
        }
        if (fires)
        {
            // Only loaded data is checked to non-negative counts: a script's
            // or an animated negative count emits nothing, rather than
            // taking from the other bursts or wrapping the total into a
            // full system.
            const SInt32 drawn = DrawBurstCount(state.random, SInt32(b.minCount), SInt32(b.maxCount));
            sum = SInt32(std::min<SInt64>(SInt64(sum) + std::max(drawn, SInt32(0)), SInt64(INT32_MAX)));
        }
    }
    return sum;
}

UInt64 EmissionModule::EmitOverTime(EmissionState& state, UInt64& rateCount, float fromTime, float toTime,
                                    float duration)
{
    // Drawn before the rate is looked at, so the generator advances here even when the rate is
    // zero.
    const float r = state.random.GetFloat();
    const float f = std::max(fromTime, 0.0f), t = std::max(toTime, 0.0f);
    float rate = 0.0f;
    if (rateOverTime.GetScalar() > 0.0f)
    {
        // A wrapped step is the start of the new loop plus the tail of the old one. With duration
        // 5, from 4.75 to 0.25, each part lasts 0.25, the first at the rate for 0.25 / 5 and the
        // second at the rate for the loop's end.
        if (t < f)
            rate = t * std::max(rateOverTime.Evaluate(t / duration, r), 0.0f) +
                   (duration - f) * std::max(rateOverTime.Evaluate(duration / duration, r), 0.0f);
        else
            rate = (t - f) * std::max(rateOverTime.Evaluate(t / duration, r), 0.0f);
    }
    SInt32 bursts;
    if (t < f)
    {
        bursts = CountBursts(state, 0.0f, t, true);
        // The tail counts first firings only. The added 0.0001 lets a burst placed exactly at the
        // duration pass the exclusive upper bound.
        bursts = SInt32(
            std::min<SInt64>(SInt64(bursts) + CountBursts(state, f, duration + 0.0001f, false), SInt64(INT32_MAX)));
    }
    else
        bursts = CountBursts(state, f, t, true);
    // The sum is computed before the call writes the new carry, so passing state.fraction twice is
    // sound: 2.5 owed plus 0.75 carried gives 3 and leaves 0.25.
    rateCount = emission_module_detail::WholeParticles(rate + state.fraction, state.fraction);
    state.inverseCount = rate < 0.0001f ? 1.0f : 1.0f / rate;
    return rateCount + UInt64(SInt64(bursts));
}

UInt64 EmissionModule::EmitOverDistance(EmissionState& state, const Vector3f& emitterVelocity, float time,
                                        float deltaTime, float duration)
{
    // Leaves before the draw, so a zero rate changes neither the generator nor the carried
    // fraction nor inverseCount.
    if (rateOverDistance.GetScalar() == 0.0f)
        return 0;
    const float r = state.random.GetFloat();
    // Speed times deltaTime is the distance covered: a rate of 2 at speed 3 over 0.5 owes 3
    // particles.
    const float amount =
        std::max(rateOverDistance.Evaluate(time / duration, r), 0.0f) * deltaTime * Magnitude(emitterVelocity);
    const UInt64 count = emission_module_detail::WholeParticles(state.fraction + amount, state.fraction);
    state.inverseCount = amount < 0.0001f ? 1.0f : 1.0f / amount;
    return count;
}

namespace emission_module_detail
{
using Entry = ParticleModulePropertyBindings<EmissionModule>::Entry;
#define BURST_NAME(i, field) "EmissionModule.m_Bursts.Array.data[" #i "]." #field
// Lists one field for the eight slots by hand, so the entries have to follow kMaxBursts if that
// changes.
#define BURSTS(field, kind)                                                                                            \
    PARTICLE_MODULE_PROPERTY(EmissionModule, BURST_NAME(0, field), kind, m.m_Bursts[0].field),                         \
        PARTICLE_MODULE_PROPERTY(EmissionModule, BURST_NAME(1, field), kind, m.m_Bursts[1].field),                     \
        PARTICLE_MODULE_PROPERTY(EmissionModule, BURST_NAME(2, field), kind, m.m_Bursts[2].field),                     \
        PARTICLE_MODULE_PROPERTY(EmissionModule, BURST_NAME(3, field), kind, m.m_Bursts[3].field),                     \
        PARTICLE_MODULE_PROPERTY(EmissionModule, BURST_NAME(4, field), kind, m.m_Bursts[4].field),                     \
        PARTICLE_MODULE_PROPERTY(EmissionModule, BURST_NAME(5, field), kind, m.m_Bursts[5].field),                     \
        PARTICLE_MODULE_PROPERTY(EmissionModule, BURST_NAME(6, field), kind, m.m_Bursts[6].field),                     \
        PARTICLE_MODULE_PROPERTY(EmissionModule, BURST_NAME(7, field), kind, m.m_Bursts[7].field)
} // namespace emission_module_detail

// The table needs the private burst slots, so it is built inside the class's
// friend.
EmissionModulePropertyBindings::EmissionModulePropertyBindings()
    : ParticleModulePropertyBindings<EmissionModule>(
          []
          {
              using emission_module_detail::Entry;
              // Static, because the span handed to the base refers to these entries after the
              // lambda has returned.
              static const Entry kProperties[] = {
                  PARTICLE_MODULE_PROPERTY(EmissionModule, "EmissionModule.enabled", kBool, m.EnabledFlag()),
                  PARTICLE_MODULE_PROPERTY(EmissionModule, "EmissionModule.rateOverTime.scalar", kCurveScalar,
                                           m.rateOverTime),
                  PARTICLE_MODULE_PROPERTY(EmissionModule, "EmissionModule.rateOverDistance.scalar", kCurveScalar,
                                           m.rateOverDistance),
                  BURSTS(minCount, kUInt),
                  BURSTS(maxCount, kUInt),
                  BURSTS(time, kFloat),
                  BURSTS(cycleCount, kUInt),
                  BURSTS(repeatInterval, kFloat),
                  PARTICLE_MODULE_PROPERTY(EmissionModule, "EmissionModule.m_BurstCount", kInt, m.m_BurstCount),
              };
              return std::span<const Entry>(kProperties);
          }())
{
}
#undef BURSTS
#undef BURST_NAME
