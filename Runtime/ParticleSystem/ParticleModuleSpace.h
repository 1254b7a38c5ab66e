#pragma once

#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/math/Matrix4x4f.h"

// The matrix (its 3x3 part) that takes a module's vectors into simulation
// space, or null when the module's space is the simulation's: the local to
// world matrix for a world simulation with a local module, else world to
// simulation.
inline const Matrix4x4f* GetModuleToSimulationTransform(const ParticleSystemSettings& settings,
                                                        const ParticleSystemState& state, bool moduleInWorld)
{
    const bool simulationInWorld = settings.moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    if (simulationInWorld == moduleInWorld)
        return nullptr;
    return simulationInWorld ? &state.simulationToWorld : &state.worldToSimulation;
}

// The per-lane speed of velocity + animated velocity (0 for a zero sum).
inline float ParticleSpeed(const ParticleBuffer& particles, size_t i)
{
    float sq = 0.0f;
    for (int a = 0; a < 3; ++a)
    {
        const float v = particles.velocity[a][i] + particles.animatedVelocity[a][i];
        sq += v * v;
    }
    return sq > 0.0f ? std::sqrt(sq) : 0.0f;
}
