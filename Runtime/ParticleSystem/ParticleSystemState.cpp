/*
 * Sets up the run-time state and moves the playback clock by one sub-step, counting finished
 * loops.
 */
#include "Runtime/ParticleSystem/ParticleSystemState.h"

#include <algorithm>
#include <limits>

ParticleSystemState::ParticleSystemState()
{
    simulationToWorld.SetIdentity();
    emitterLocalToWorld.SetIdentity();
    worldToSimulation.SetIdentity();
    emitterPose.SetIdentity();
    const float inf = std::numeric_limits<float>::infinity();
    // Inverted infinite bounds are the empty box: the first point included by Min and Max replaces
    // both corners.
    boundsMin = Vector3f(inf, inf, inf);
    boundsMax = Vector3f(-inf, -inf, -inf);
}

void ParticleSystemState::AdvanceTime(const ParticleSystemSettings& settings, float deltaTime)
{
    time += deltaTime;
    if (settings.looping)
    {
        if (time > settings.lengthInSec)
        {
            // Subtracting keeps the overshoot: 5.1 in a 5 second loop becomes 0.1.
            time -= settings.lengthInSec;
            // A catch-up over a huge span leaves the count at its largest.
            if (loopCount < std::numeric_limits<SInt32>::max())
                ++loopCount;
        }
    }
    else
        time = std::min(time, settings.lengthInSec);
}
