/*
 * Pulls the velocities of a range of particles towards limits read from curves, removing a share
 * of the excess each step. The limit is compared with the stored plus the animated velocity, but
 * only the stored part is rewritten. CheckConsistency keeps dampen between 0 and 1 and the curve
 * scalars at 0 or above, and the power in Update relies on that range. Update works in blocks of
 * four to match its four time steps.
 */
#include "Runtime/ParticleSystem/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

namespace clamp_velocity_module_detail
{
// With m 10, limit 4 and d 0.5 the result is 7; with d 1 it is the limit itself. Values at or
// below the limit pass unchanged, so nothing is sped up.
float Limit(float m, float limit, float d)
{
    return m > limit ? m + (limit - m) * d : m;
}

using Entry = ParticleModulePropertyBindings<ClampVelocityModule>::Entry;
const Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(ClampVelocityModule, "ClampVelocityModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(ClampVelocityModule, "ClampVelocityModule.x.scalar", kCurveScalar, m.x),
    PARTICLE_MODULE_PROPERTY(ClampVelocityModule, "ClampVelocityModule.y.scalar", kCurveScalar, m.y),
    PARTICLE_MODULE_PROPERTY(ClampVelocityModule, "ClampVelocityModule.z.scalar", kCurveScalar, m.z),
    PARTICLE_MODULE_PROPERTY(ClampVelocityModule, "ClampVelocityModule.magnitude", kCurveScalar, m.magnitude),
    PARTICLE_MODULE_PROPERTY(ClampVelocityModule, "ClampVelocityModule.dampen", kFloat, m.dampen),
};
} // namespace clamp_velocity_module_detail

ClampVelocityModule::ClampVelocityModule() : ParticleSystemModule(false)
{
    // Reset does not touch the curves, so they get their starting value here.
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
        curve->Reset(kMinMaxCurveConstant, 1.0f);
    Reset();
}

void ClampVelocityModule::Reset()
{
    enabled = false;
    separateAxis = inWorldSpace = false;
    dampen = 1.0f;
}

void ClampVelocityModule::CheckConsistency()
{
    using namespace particle_stored_values;
    // NaN has to go first: comparisons with it are false, so the std::clamp and std::max below
    // would let it through.
    dampen = NotNaN(dampen, 1.0f, "ClampVelocityModule.dampen");
    NotNaNConstants(x, 1.0f, "ClampVelocityModule.x");
    NotNaNConstants(y, 1.0f, "ClampVelocityModule.y");
    NotNaNConstants(z, 1.0f, "ClampVelocityModule.z");
    NotNaNConstants(magnitude, 1.0f, "ClampVelocityModule.magnitude");
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        curve->SetScalar(std::max(curve->GetScalar(), 0.0f));
        curve->UpdatePolynomialCache();
    }
}

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                 ParticleBuffer& particles, size_t from, size_t to, const float deltaTime[4]) const
{
    using clamp_velocity_module_detail::Limit;
    to = std::min(to, particles.GetCount());
    float d[4];
    // Makes the damping independent of the step length. With dampen 0.5, a step of 1/30 s gives
    // 0.5 and one of 1/15 s gives 0.75, the same as two short steps. A zero step gives 0 even with
    // dampen 1, since pow(0, 0) is 1.
    for (int k = 0; k < 4; ++k)
        d[k] = 1.0f - std::pow(1.0f - dampen, 30.0f * deltaTime[k]);
    const bool simulationInWorld = settings.moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    const Matrix4x4f* into = separateAxis ? GetModuleToSimulationTransform(settings, state, inWorldSpace) : nullptr;
    const Matrix4x4f* back =
        into == nullptr ? nullptr : (simulationInWorld ? &state.worldToSimulation : &state.simulationToWorld);
    // Blocks are counted from the start of the range, so deltaTime[k] belongs to particle from +
    // 4n + k.
    for (size_t block = from; block < to; block += 4)
        for (size_t k = 0; k < 4 && block + k < to; ++k)
        {
            const size_t i = block + k;
            const float t = particles.agePercent[i] * 0.01f;
            float r[3];
            ParticleRandomDraws(particles.randomSeed[i], kParticleStreamClampVelocity, r, 3);
            const Vector3f animated(particles.animatedVelocity[0][i], particles.animatedVelocity[1][i],
                                    particles.animatedVelocity[2][i]);
            const Vector3f v =
                Vector3f(particles.velocity[0][i], particles.velocity[1][i], particles.velocity[2][i]) + animated;
            Vector3f result;
            if (!separateAxis)
            {
                const float limit = magnitude.Evaluate(t, r[0]);
                const float sq = SqrMagnitude(v);
                // Keeps the division by s away from zero. Below the threshold the total motion is
                // taken as zero, so the stored velocity becomes minus the animated one.
                if (sq > 0.00001f)
                {
                    const float s = std::sqrt(sq);
                    // Scales the whole vector and so keeps its direction: (3, 4, 0) has speed 5,
                    // and limit 2 with d 0.5 gives 3.5, a factor of 0.7.
                    result = v * (Limit(s, limit, d[k]) / s);
                }
                else
                    result = Vector3f(0, 0, 0);
                result -= animated;
            }
            else
            {
                Vector3f u = into != nullptr ? into->MultiplyVector3(v) : v;
                const MinMaxCurve* curves[3] = {&x, &y, &z};
                for (int a = 0; a < 3; ++a)
                {
                    const float limit = curves[a]->Evaluate(t, r[a]);
                    const float m = Limit(std::fabs(u[a]), limit, d[k]);
                    // The limit was applied to the absolute value, so the sign is put back here.
                    u[a] = u[a] > 0.0f ? m : (u[a] < 0.0f ? -m : 0.0f);
                }
                result = back != nullptr ? back->MultiplyVector3(u - animated) : u - animated;
            }
            for (int a = 0; a < 3; ++a)
                particles.velocity[a][i] = result[a];
        }
}

ClampVelocityModulePropertyBindings::ClampVelocityModulePropertyBindings()
    : ParticleModulePropertyBindings<ClampVelocityModule>(clamp_velocity_module_detail::kProperties)
{
}
