/*
 * Passes a share of the emitter's velocity on to world-space particles and does nothing in other
 * spaces. ApplyAtBirth either adds the share to velocity once (constant factors) or only stores
 * the emitter's velocity per particle. Update then scales the stored or the current velocity by a
 * factor taken at the particle's age. InitialModule::Start assigns velocity and zeroes
 * inheritedVelocity, so ApplyAtBirth has to come after it.
 */
#include "Runtime/ParticleSystem/InheritVelocityModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

namespace inherit_velocity_module_detail
{
using Entry = ParticleModulePropertyBindings<InheritVelocityModule>::Entry;
const Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(InheritVelocityModule, "InheritVelocityModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(InheritVelocityModule, "InheritVelocityModule.m_Curve.scalar", kCurveScalar, m.m_Curve),
};

bool InWorld(const ParticleSystemSettings& settings)
{
    return settings.moveWithTransform == ParticleSystemSettings::kSimulationWorld;
}
} // namespace inherit_velocity_module_detail

InheritVelocityModule::InheritVelocityModule() : ParticleSystemModule(false)
{
    m_Curve.Reset(kMinMaxCurveConstant, 1.0f);
    Reset();
}

void InheritVelocityModule::Reset()
{
    enabled = false;
    m_Mode = kInitial;
    m_Curve.Reset(kMinMaxCurveConstant, 0.0f);
}

void InheritVelocityModule::CheckConsistency()
{
    // NaN has to go first: it fails every comparison, so std::clamp would hand it back unchanged.
    particle_stored_values::NotNaNConstants(m_Curve, 0.0f, "InheritVelocityModule.m_Curve");
    m_Curve.SetScalar(std::clamp(m_Curve.GetScalar(), -100000.0f, 100000.0f));
    m_Curve.UpdatePolynomialCache();
}

void InheritVelocityModule::ApplyAtBirth(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                         ParticleBuffer& particles, size_t from, size_t to, float time) const
{
    if (!enabled || m_Mode != kInitial || !inherit_velocity_module_detail::InWorld(settings))
        return;
    to = std::min(to, particles.GetCount());
    const Vector3f& emitter = state.emitterVelocity;
    if (UsesCurveFactor())
    {
        if (!particles.hasInheritedVelocity)
            return;
        // No factor is applied yet; Update multiplies by it as the particle ages.
        for (size_t i = from; i < to; ++i)
            for (int a = 0; a < 3; ++a)
                particles.inheritedVelocity[a][i] = emitter[a];
        return;
    }
    const float t = time / settings.lengthInSec;
    for (size_t i = from; i < to; ++i)
    {
        // With an emitter velocity of 4 and a factor of 0.5, velocity gains 2 here and nothing
        // more later.
        const float k = m_Curve.Evaluate(t, ParticleRandom01(particles.randomSeed[i], kParticleStreamInheritVelocity));
        for (int a = 0; a < 3; ++a)
            particles.velocity[a][i] += emitter[a] * k;
    }
}

void InheritVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                   ParticleBuffer& particles, size_t from, size_t to) const
{
    if (!inherit_velocity_module_detail::InWorld(settings))
        return;
    const bool current = m_Mode == kCurrent;
    if (!current && !UsesCurveFactor())
        return; // applied at birth
    if (!current && !particles.hasInheritedVelocity)
        return;
    to = std::min(to, particles.GetCount());
    for (size_t block = from; block < to; block += 4)
        for (size_t k = 0; k < 4 && block + k < to; ++k)
        {
            const size_t i = block + k;
            // The curve takes ages from 0 to 1, so 25 percent is read at 0.25. The random number
            // depends only on the seed and the stream, which keeps a particle at the same place
            // between two curves for life.
            const float factor =
                m_Curve.Evaluate(particles.agePercent[i] * 0.01f,
                                 ParticleRandom01(particles.randomSeed[i], kParticleStreamInheritVelocity));
            for (int a = 0; a < 3; ++a)
            {
                const float source = current ? state.emitterVelocity[a] : particles.inheritedVelocity[a][i];
                // Added, not assigned, because InitialModule::ApplyGravity zeroes
                // animatedVelocity; within a step this has to run after it.
                particles.animatedVelocity[a][i] += source * factor;
            }
        }
}

InheritVelocityModulePropertyBindings::InheritVelocityModulePropertyBindings()
    : ParticleModulePropertyBindings<InheritVelocityModule>(inherit_velocity_module_detail::kProperties)
{
}
