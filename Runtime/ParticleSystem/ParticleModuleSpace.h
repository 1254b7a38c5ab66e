#pragma once

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/math/Matrix3x3f.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector2f.h"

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

// The rotation (and scale) that carries a module's directions into
// simulation space: when exactly one of the system and the values is in
// world space, out is the 3x3 part of simulationToWorld for a world system
// and of worldToSimulation otherwise, and the answer is true; else out is
// the identity. Translations are never used.
inline bool SelectSpaceRotation(Matrix3x3f& out, bool systemIsWorld, bool valuesAreWorld,
                                const Matrix4x4f& simulationToWorld, const Matrix4x4f& worldToSimulation)
{
    if (systemIsWorld == valuesAreWorld)
    {
        out.SetIdentity();
        return false;
    }
    out = Matrix3x3f(systemIsWorld ? simulationToWorld : worldToSimulation);
    return true;
}

// The same with the reverse conversion beside it.
inline bool SelectSpaceRotationPair(Matrix3x3f& out, Matrix3x3f& outReverse, bool systemIsWorld, bool valuesAreWorld,
                                    const Matrix4x4f& simulationToWorld, const Matrix4x4f& worldToSimulation)
{
    if (systemIsWorld == valuesAreWorld)
    {
        out.SetIdentity();
        outReverse.SetIdentity();
        return false;
    }
    out = Matrix3x3f(systemIsWorld ? simulationToWorld : worldToSimulation);
    outReverse = Matrix3x3f(systemIsWorld ? worldToSimulation : simulationToWorld);
    return true;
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

// The same for one script record.
inline float ParticleRecordSpeed(const float velocity[3], const float animated[3])
{
    float sq = 0.0f;
    for (int a = 0; a < 3; ++a)
        sq += (velocity[a] + animated[a]) * (velocity[a] + animated[a]);
    return sq > 0.0f ? std::sqrt(sq) : 0.0f;
}

// The speed range of the by-speed modules as scale and offset; a range that
// is empty or reversed (set by a script or an animation before the next
// check) is narrowed as the check does, so the scale stays finite.
inline void ParticleSpeedScaleOffset(const Vector2f& range, float& scale, float& offset)
{
    const float lo = std::min(range.x, range.y - 0.001f);
    scale = 1.0f / (range.y - lo);
    offset = -lo * scale;
}
