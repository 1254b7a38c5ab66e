/*
 * Gives a system's top-level settings their defaults and brings loaded values back into the ranges
 * the simulation relies on. CheckConsistency replaces NaN before it clamps, because a NaN length
 * would slip through both comparisons of the clamp.
 */
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

#include <algorithm>

void ParticleSystemSettings::Reset()
{
    lengthInSec = 5.0f;
    simulationSpeed = 1.0f;
    looping = true;
    prewarm = false;
    playOnAwake = true;
    autoRandomSeed = true;
    startDelay.Reset(kMinMaxCurveConstant, 0.0f);
    moveWithTransform = kSimulationLocal;
    moveWithCustomTransform = PPtr<Transform>();
    scalingMode = 1;
    randomSeed = 0;
}

void ParticleSystemSettings::CheckConsistency()
{
    using namespace particle_stored_values;
    lengthInSec = NotNaN(lengthInSec, 5.0f, "ParticleSystem.lengthInSec");
    simulationSpeed = NotNaN(simulationSpeed, 1.0f, "ParticleSystem.simulationSpeed");
    startDelay.SetScalar(Finite(startDelay.GetScalar(), 0.0f, "ParticleSystem.startDelay"));
    // Steps test the space against local or world alone: any other value
    // would be world space to some and local space to others.
    moveWithTransform = InEnum(moveWithTransform, 3, kSimulationLocal, "ParticleSystem.moveWithTransform");
    scalingMode = InEnum(scalingMode, 3, 1, "ParticleSystem.scalingMode");
    // The 0.1 floor matters beyond neatness: the step divides by this length and takes times
    // modulo it, so it must not reach zero.
    lengthInSec = lengthInSec < 0.1f ? 0.1f : std::min(lengthInSec, 100000.0f);
    startDelay.SetScalar(std::max(startDelay.GetScalar(), 0.0f));
    startDelay.UpdatePolynomialCache();
    simulationSpeed = simulationSpeed < 0.0f ? 0.0f : std::min(simulationSpeed, 100.0f);
    // Prewarming needs a loop to run through, and a prewarmed loop gives up its start delay.
    if (!looping)
        prewarm = false;
    else if (prewarm)
        startDelay.Reset(kMinMaxCurveConstant, 0.0f);
}
