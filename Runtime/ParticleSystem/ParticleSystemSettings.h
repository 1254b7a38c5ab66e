#pragma once

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/ParticleSystem/MinMaxCurve.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/object/PPtr.h"

// The serialized top-level settings of a particle system, written inline
// among the system's own fields.
struct ParticleSystemSettings
{
    enum SimulationSpace : SInt32
    {
        kSimulationLocal = 0,
        kSimulationWorld = 1,
        kSimulationCustom = 2,
    };

    ParticleSystemSettings() { Reset(); }

    void Reset();
    // Clamps after every transfer.
    void CheckConsistency();
    // Inside the particle system's transfer (which declares version 5): the
    // stored-version conversions read the system's stored version.
    template <class TransferFunction> void Transfer(TransferFunction& transfer);

    float lengthInSec;
    float simulationSpeed;
    bool looping;
    bool prewarm;
    bool playOnAwake;
    bool autoRandomSeed;
    MinMaxCurve startDelay;
    SInt32 moveWithTransform;
    PPtr<Transform> moveWithCustomTransform;
    SInt32 scalingMode;
    // Stored as 32 bits; seeds read it as unsigned.
    SInt32 randomSeed;
};

template <class TransferFunction> void ParticleSystemSettings::Transfer(TransferFunction& transfer)
{
    constexpr bool kVersioned = TransferFunction::kIsReading && requires
    {
        transfer.DidReadLastProperty();
    };
    transfer.Transfer(lengthInSec, "lengthInSec");
    transfer.Transfer(simulationSpeed, "simulationSpeed");
    transfer.Transfer(looping, "looping");
    transfer.Transfer(prewarm, "prewarm");
    transfer.Transfer(playOnAwake, "playOnAwake");
    transfer.Transfer(autoRandomSeed, "autoRandomSeed");
    transfer.Align();
    // Type-tree reads convert what older system versions stored.
    bool oldDelay = false, oldSpace = false, oldSeed = false;
    if constexpr (kVersioned)
    {
        oldDelay = transfer.IsStoredVersionAtMost(1);
        oldSpace = transfer.IsStoredVersionAtMost(4);
        oldSeed = transfer.IsStoredVersionAtMost(3);
    }
    if constexpr (kVersioned)
    {
        if (oldDelay)
        {
            // A plain float delay.
            float delay = startDelay.GetScalar();
            transfer.Transfer(delay, "startDelay");
            if (transfer.DidReadLastProperty())
                startDelay.Reset(kMinMaxCurveConstant, delay);
        }
    }
    if (!oldDelay)
        transfer.Transfer(startDelay, "startDelay");
    transfer.Align();
    if constexpr (kVersioned)
    {
        if (oldSpace)
        {
            // A bool: true moved with the transform (local space).
            bool local = moveWithTransform == kSimulationLocal;
            transfer.Transfer(local, "moveWithTransform");
            if (transfer.DidReadLastProperty())
                moveWithTransform = local ? kSimulationLocal : kSimulationWorld;
        }
    }
    if (!oldSpace)
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    transfer.Align();
    transfer.Transfer(moveWithCustomTransform, "moveWithCustomTransform");
    if (oldDelay)
        scalingMode = 2;
    else
        transfer.Transfer(scalingMode, "scalingMode");
    if constexpr (kVersioned)
    {
        if (oldSeed)
        {
            // Seed 0 meant a new seed at every start.
            SInt32 seed = 0;
            transfer.Transfer(seed, "randomSeed");
            const bool present = transfer.DidReadLastProperty();
            autoRandomSeed = !present || seed == 0;
            randomSeed = present ? seed : 0;
        }
    }
    if (!oldSeed)
        transfer.Transfer(randomSeed, "randomSeed");
}
