/*
 * Keeps a ring of past positions for every particle and works out how long each position lives.
 * Update stamps each recorded position with the module clock trailTime, and GetLifetimeSeconds
 * turns the lifetime curve into the seconds after which a stamp expires. The rings live in the
 * particle buffer, while the clock and the pending reset flag live in the module, so the two have
 * to move together. UpdateVertexEstimate reads the ring counts that Update leaves behind, and
 * CheckConsistency brings the settings into the ranges this arithmetic expects.
 */
#include "Runtime/ParticleSystem/TrailModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/ParticleSystemSettings.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

// The curve gives a fraction of the particle's own start lifetime, so dividing by the inverse
// lifetime yields seconds: a fraction of 0.5 with an inverse of 0.25 (a 4 second particle) gives 2
// seconds.
float TrailModule::GetLifetimeSeconds(const ParticleBuffer& particles, size_t i) const
{
    float fraction = lifetime.Evaluate(particles.agePercent[i] * 0.01f,
                                       ParticleRandom01(particles.randomSeed[i], kParticleStreamTrailLifetime));
    if (sizeAffectsLifetime)
    {
        // With 3D sizes the longest axis counts, so sizes 1, 3 and 2 triple the trail lifetime.
        float size = particles.size[0][i];
        if (particles.uses3DSize)
            size = std::max({size, particles.size[1][i], particles.size[2][i]});
        fraction *= size;
    }
    // A zero inverse would divide by zero; the result 0 lets Update drop every entry stamped
    // before the current clock.
    const float inv = particles.invStartLifetime[i];
    return inv != 0.0f ? fraction / inv : 0.0f;
}

// The order matters: a pending reset comes first, then the clock advances, then each particle
// expires old entries before it may record a new one. Particles below first are left alone,
// although the clock they are measured against still moves.
void TrailModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                         ParticleBuffer& particles, size_t first, float deltaTime)
{
    ParticleTrails& trails = particles.trails;
    if (trailsNeedReset)
    {
        // Done ahead of the hasTrails return, so the flag does not linger while trails are off.
        trails.ResetAll();
        trailsNeedReset = false;
    }
    trailTime += deltaTime;
    if (!particles.hasTrails)
        return;
    // The ring arrays may be shorter than the particle count; particles beyond them get no trail.
    const size_t count = std::min(particles.GetCount(), trails.headIndex.size());
    // Conversion is needed only when trails are kept in world space and the particles are not
    // already simulated there.
    const bool toWorld = worldSpace && settings.moveWithTransform != ParticleSystemSettings::kSimulationWorld;
    const float minDistanceSq = minVertexDistance * minVertexDistance;
    for (size_t i = first; i < count; ++i)
    {
        // Read again for each particle, because a Reserve further down can change the ring size
        // for all of them. The entries of particle i fill the slots from i * ring up to i * ring +
        // ring - 1.
        UInt64 ring = trails.positionsPerParticle;
        if (trails.positionCount[i] > 0)
        {
            const float seconds = GetLifetimeSeconds(particles, i);
            // An entry whose expiry equals the clock stays.
            while (trails.positionCount[i] > 0 &&
                   trails.positions[size_t(i * ring + trails.startIndex[i])].w + seconds < trailTime)
            {
                // Dropping the last entry leaves startIndex one past headIndex, which is the slot
                // the next recording fills.
                trails.startIndex[i] = (trails.startIndex[i] + 1) % ring;
                --trails.positionCount[i];
            }
        }
        const UInt32 seed = particles.randomSeed[i];
        // These particles record nothing more, but the entries they already have were still
        // expired above. The ratio of 0 has its own test because a draw of exactly 0 is not
        // greater than 0.
        if (ratio == 0.0f || ParticleRandom01(seed, kParticleStreamTrailRatio) > ratio ||
            particles.agePercent[i] >= 100.0f)
            continue;
        Vector3f position(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
        if (toWorld)
            position = state.simulationToWorld.MultiplyPoint3(position);
        // An empty ring takes its first position without any distance test.
        if (trails.positionCount[i] > 0)
        {
            const ParticleTrails::Entry& head = trails.positions[size_t(i * ring + trails.headIndex[i])];
            const Vector3f d = position - Vector3f(head.x, head.y, head.z);
            // Written as a negation so that a NaN distance is skipped too. An unmoved particle
            // adds nothing even when the minimum distance is 0.
            if (!(Dot(d, d) > minDistanceSq))
                continue;
        }
        if (trails.positionCount[i] == ring)
        {
            // A full ring doubles (every ring keeps its order); without the
            // memory the oldest entry makes room.
            if (trails.Reserve(trails.particleCapacity, ring * 2))
                ring = trails.positionsPerParticle;
            else
            {
                // Lowers the count to ring - 1, so the increment below brings it back to exactly
                // ring.
                trails.startIndex[i] = (trails.startIndex[i] + 1) % ring;
                --trails.positionCount[i];
            }
        }
        // Must follow the growth step, since both the wrap and the slot depend on the current ring
        // size: when it goes from 4 to 8, the slots of particle 3 begin at 24 instead of 12.
        trails.headIndex[i] = (trails.headIndex[i] + 1) % ring;
        trails.positions[size_t(i * ring + trails.headIndex[i])] =
            ParticleTrails::Entry{position.x, position.y, position.z, trailTime};
        ++trails.positionCount[i];
    }
}

void TrailModule::UpdateVertexEstimate(const ParticleBuffer& particles)
{
    UInt64 total = 0;
    if (particles.hasTrails)
    {
        const size_t count = std::min(particles.GetCount(), particles.trails.positionCount.size());
        // Counts of 3, 0 and 5 add up to 10 + 0 + 14 = 24 vertices.
        for (size_t i = 0; i < count; ++i)
            if (const UInt64 n = particles.trails.positionCount[i])
                total += 2 * n + 4;
    }
    // Also stored when there are no trails, so an earlier estimate does not outlive them.
    estimatedVertexCount = total;
}

namespace trail_module_properties
{
// Ties each property name to a member and its value type. The worldSpace flag is not listed; a
// plain write to it would skip the history reset that SetWorldSpace requests.
const ParticleModulePropertyBindings<TrailModule>::Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.ratio", kFloat, m.ratio),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.lifetime.scalar", kCurveScalar, m.lifetime),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.minVertexDistance", kFloat, m.minVertexDistance),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.dieWithParticles", kBool, m.dieWithParticles),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.sizeAffectsWidth", kBool, m.sizeAffectsWidth),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.sizeAffectsLifetime", kBool, m.sizeAffectsLifetime),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.inheritParticleColor", kBool, m.inheritParticleColor),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverLifetime.minColor.r", kFloat,
                             m.colorOverLifetime.minColor.r),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverLifetime.minColor.g", kFloat,
                             m.colorOverLifetime.minColor.g),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverLifetime.minColor.b", kFloat,
                             m.colorOverLifetime.minColor.b),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverLifetime.minColor.a", kFloat,
                             m.colorOverLifetime.minColor.a),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverLifetime.maxColor.r", kFloat,
                             m.colorOverLifetime.maxColor.r),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverLifetime.maxColor.g", kFloat,
                             m.colorOverLifetime.maxColor.g),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverLifetime.maxColor.b", kFloat,
                             m.colorOverLifetime.maxColor.b),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverLifetime.maxColor.a", kFloat,
                             m.colorOverLifetime.maxColor.a),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.widthOverTrail.scalar", kCurveScalar, m.widthOverTrail),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverTrail.minColor.r", kFloat, m.colorOverTrail.minColor.r),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverTrail.minColor.g", kFloat, m.colorOverTrail.minColor.g),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverTrail.minColor.b", kFloat, m.colorOverTrail.minColor.b),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverTrail.minColor.a", kFloat, m.colorOverTrail.minColor.a),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverTrail.maxColor.r", kFloat, m.colorOverTrail.maxColor.r),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverTrail.maxColor.g", kFloat, m.colorOverTrail.maxColor.g),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverTrail.maxColor.b", kFloat, m.colorOverTrail.maxColor.b),
    PARTICLE_MODULE_PROPERTY(TrailModule, "TrailModule.colorOverTrail.maxColor.a", kFloat, m.colorOverTrail.maxColor.a),
};
} // namespace trail_module_properties

TrailModulePropertyBindings::TrailModulePropertyBindings()
    : ParticleModulePropertyBindings<TrailModule>(trail_module_properties::kProperties)
{
}

// Repairs come first and clamps second, and each curve's polynomial cache is refreshed after its
// scalar has changed.
void TrailModule::CheckConsistency()
{
    // NaN passes the clamps; an infinite width has no bound.
    using namespace particle_stored_values;
    ratio = NotNaN(ratio, 1.0f, "TrailModule.ratio");
    NotNaNConstants(lifetime, 1.0f, "TrailModule.lifetime");
    minVertexDistance = NotNaN(minVertexDistance, 0.2f, "TrailModule.minVertexDistance");
    FiniteConstants(widthOverTrail, 1.0f, "TrailModule.widthOverTrail");
    ratio = std::clamp(ratio, 0.0f, 1.0f);
    lifetime.SetScalar(std::clamp(lifetime.GetScalar(), 0.0f, 1.0f));
    lifetime.UpdatePolynomialCache();
    // Update squares this value, so a negative -0.5 would otherwise act as a distance of 0.5.
    minVertexDistance = std::max(minVertexDistance, 0.0f);
    widthOverTrail.SetScalar(std::max(widthOverTrail.GetScalar(), 0.0f));
    widthOverTrail.UpdatePolynomialCache();
}
