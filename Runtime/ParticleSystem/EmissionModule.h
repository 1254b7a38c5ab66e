#pragma once

#include <algorithm>

#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/ParticleSystem/ParticleModulePropertyBindings.h"
#include "Runtime/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Vector3f.h"

// One burst: its first time in the loop, the count range of one firing, how
// many firings a loop has (0: without end) and the time between them.
struct ParticleSystemEmissionBurst
{
    float time = 0.0f;
    UInt32 minCount = 30;
    UInt32 maxCount = 30;
    UInt32 cycleCount = 1;
    float repeatInterval = 0.01f;

    static const char* GetTypeString() { return "ParticleSystemEmissionBurst"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(minCount, "minCount");
        transfer.Transfer(maxCount, "maxCount");
        transfer.Transfer(cycleCount, "cycleCount");
        transfer.Transfer(repeatInterval, "repeatInterval");
    }
};
static_assert(sizeof(ParticleSystemEmissionBurst) == 20, "five 32-bit fields");

// How many particles a system emits: a rate over time, a rate over the
// distance the emitter moves, and up to eight bursts. The per-system state
// (carried fraction, interval, generator) is passed in.
class EmissionModule : public ParticleSystemModule
{
public:
    static constexpr int kMaxBursts = 8;

    EmissionModule();

    static const char* GetTypeString() { return "EmissionModule"; }

    void Reset();
    void CheckConsistency(float systemDuration);
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    // Particles owed for the step from fromTime to toTime (toTime below
    // fromTime: the loop wrapped), bursts included; rateCount gets the
    // rate's share.
    UInt64 EmitOverTime(EmissionState& state, UInt64& rateCount, float fromTime, float toTime, float duration);
    // Particles owed to the distance the emitter moved in deltaTime.
    UInt64 EmitOverDistance(EmissionState& state, const Vector3f& emitterVelocity, float time, float deltaTime,
                            float duration);
    SInt32 CountBursts(EmissionState& state, float from, float to, bool withRepeats);
    static SInt32 DrawBurstCount(XorshiftRandom& random, SInt32 minCount, SInt32 maxCount);

    // The property table stores the count as given: readers see it clamped
    // to the entries the module holds.
    SInt32 GetBurstCount() const { return std::clamp(m_BurstCount, SInt32(0), SInt32(kMaxBursts)); }
    // Logs that stored bursts beyond the eighth were skipped.
    static void ReportSkippedBursts(size_t storedCount);
    // Clamped to the eight entries the module holds.
    void SetBurstCount(SInt32 count);
    ParticleSystemEmissionBurst& GetBurst(int index) { return m_Bursts[index]; }

    MinMaxCurve rateOverTime;
    MinMaxCurve rateOverDistance;

private:
    friend class EmissionModulePropertyBindings;
    SInt32 m_BurstCount = 0;
    ParticleSystemEmissionBurst m_Bursts[kMaxBursts];
};

// Rates, the eight bursts' fields by their array paths, and the burst count.
class EmissionModulePropertyBindings : public ParticleModulePropertyBindings<EmissionModule>
{
public:
    EmissionModulePropertyBindings();
};

template <class TransferFunction> void EmissionModule::Transfer(TransferFunction& transfer)
{
    constexpr bool kVersioned = TransferFunction::kIsReading && requires
    {
        transfer.DidReadLastProperty();
    };
    TransferHeader(transfer);
    transfer.SetVersion(4);
    bool typedRate = false;
    if constexpr (kVersioned)
    {
        if (transfer.IsStoredVersionAtMost(2))
        {
            // One rate, over time or over distance by its type.
            typedRate = true;
            SInt32 type = 0;
            transfer.Transfer(type, "m_Type");
            MinMaxCurve rate;
            transfer.Transfer(rate, "rate");
            const bool found = transfer.DidReadLastProperty();
            if (type != 0)
            {
                if (found)
                    rateOverDistance = rate;
                rateOverTime.SetScalar(0.0f);
                rateOverTime.UpdatePolynomialCache();
                m_BurstCount = 0;
            }
            else
            {
                if (found)
                    rateOverTime = rate;
                rateOverDistance.SetScalar(0.0f);
                rateOverDistance.UpdatePolynomialCache();
            }
        }
    }
    if (!typedRate)
    {
        transfer.Transfer(rateOverTime, "rateOverTime");
        transfer.Transfer(rateOverDistance, "rateOverDistance");
    }
    transfer.Transfer(m_BurstCount, "m_BurstCount");
    transfer.Align();
    // The stored count may exceed the eight entries the module holds: the
    // count is clamped and the surplus entries are read into scratch only.
    const SInt32 storedCount = m_BurstCount;
    if constexpr (TransferFunction::kIsReading)
        SetBurstCount(m_BurstCount);

    // The burst list holds m_BurstCount entries; a stored list longer than
    // the stored count leaves the module's entries as they were.
    dynamic_array<ParticleSystemEmissionBurst> bursts(kMemDynamicArray);
    if constexpr (!TransferFunction::kIsReading)
        bursts.assign(m_Bursts, m_Bursts + GetBurstCount());
    transfer.Transfer(bursts, "m_Bursts");
    if constexpr (TransferFunction::kIsReading)
    {
        if (bursts.size() <= size_t(std::max(storedCount, 0)))
            for (size_t i = 0; i < bursts.size() && i < size_t(kMaxBursts); ++i)
                m_Bursts[i] = bursts[i];
        if (storedCount > kMaxBursts || bursts.size() > size_t(kMaxBursts))
            ReportSkippedBursts(std::max(size_t(std::max(storedCount, 0)), bursts.size()));
    }

    if constexpr (kVersioned)
    {
        if (transfer.IsStoredVersionAtMost(3))
        {
            static const char* const kMin[] = {"cnt0", "cnt1", "cnt2", "cnt3"};
            static const char* const kMax[] = {"cntmax0", "cntmax1", "cntmax2", "cntmax3"};
            static const char* const kTime[] = {"time0", "time1", "time2", "time3"};
            for (int i = 0; i < 4; ++i)
            {
                transfer.Transfer(m_Bursts[i].minCount, kMin[i]);
                transfer.Transfer(m_Bursts[i].maxCount, kMax[i]);
                transfer.Transfer(m_Bursts[i].time, kTime[i]);
            }
        }
        if (transfer.IsStoredVersionAtMost(1))
            for (ParticleSystemEmissionBurst& burst : m_Bursts)
                burst.maxCount = burst.minCount;
    }
}
