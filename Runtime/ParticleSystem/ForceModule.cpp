/*
 * Changes particle velocities by a force given as three curves over age, and by wind zones.
 * ForceModule::Update adds the force step by step, while IntegrateProcedural adds its whole effect
 * since birth in closed form, to position as well, and GetBoundsExpansion bounds that
 * displacement. For wind, BuildWindZoneTable first samples the active zones into a temporary table
 * held by the update context; ExternalForcesModule::Update then reads it, and ReleaseWindZoneTable
 * frees it afterwards. Both Update methods work in groups of four particles, with one deltaTime
 * for each place in a group.
 */
#include "Runtime/ParticleSystem/ForceModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/WindZone.h"
#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"
#include "Runtime/ParticleSystem/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace force_module_detail
{
using ForceEntry = ParticleModulePropertyBindings<ForceModule>::Entry;
// The curve entries bind the whole MinMaxCurve under its scalar path. inWorldSpace has no entry,
// so this table cannot change it.
const ForceEntry kForceProperties[] = {
    PARTICLE_MODULE_PROPERTY(ForceModule, "ForceModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(ForceModule, "ForceModule.x.scalar", kCurveScalar, m.x),
    PARTICLE_MODULE_PROPERTY(ForceModule, "ForceModule.y.scalar", kCurveScalar, m.y),
    PARTICLE_MODULE_PROPERTY(ForceModule, "ForceModule.z.scalar", kCurveScalar, m.z),
    PARTICLE_MODULE_PROPERTY(ForceModule, "ForceModule.randomizePerFrame", kBool, m.randomizePerFrame),
};
using ExternalEntry = ParticleModulePropertyBindings<ExternalForcesModule>::Entry;
const ExternalEntry kExternalProperties[] = {
    PARTICLE_MODULE_PROPERTY(ExternalForcesModule, "ExternalForcesModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(ExternalForcesModule, "ExternalForcesModule.multiplier", kFloat, m.multiplier),
};
} // namespace force_module_detail

ForceModule::ForceModule() : ParticleSystemModule(false)
{
    // The seed is fixed, so modules start out with the same per-frame sequence. Reset does not
    // seed again, and the sequence runs on from where it was.
    SeedEveryLaneAlike(frameRandom, 0);
    Reset();
}

void ForceModule::Reset()
{
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    z.Reset(kMinMaxCurveConstant, 0.0f);
    inWorldSpace = randomizePerFrame = false;
}

void ForceModule::CheckConsistency()
{
    using namespace particle_stored_values;
    FiniteConstants(x, 0.0f, "ForceModule.x");
    FiniteConstants(y, 0.0f, "ForceModule.y");
    FiniteConstants(z, 0.0f, "ForceModule.z");
    // Refreshed after the constants were checked, since the check may have changed what the caches
    // are built from. Negative forces are left as they are, because the sign is a direction.
    for (MinMaxCurve* c : {&x, &y, &z})
        c->UpdatePolynomialCache();
}

// Adds force times time step to the velocities of the particles [from, to). Entry k of deltaTime
// belongs to the k-th particle of a group counted from from, not from index 0.
void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                         ParticleBuffer& particles, size_t from, size_t to, const float deltaTime[4])
{
    // A null result means the force is already in simulation space and needs no conversion.
    const Matrix4x4f* transform = GetModuleToSimulationTransform(settings, state, inWorldSpace);
    // The mode of x is used for all three axes, and the polynomial path only when all three caches
    // are valid, so one choice serves the whole loop.
    const UInt16 mode = x.GetMode();
    const bool polynomial = x.IsPolynomialCacheValid() && y.IsPolynomialCacheValid() && z.IsPolynomialCacheValid();
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    const size_t count = particles.GetCount();
    for (size_t block = from; block < to; block += 4)
    {
        float perFrame[3][4];
        // Three steps per group whatever the mode: the sequence depends only
        // on the number of groups.
        if (randomizePerFrame)
            for (float(&lane)[4] : perFrame)
                frameRandom.GetFloat4(lane);
        // Checks both to and the particle count, so a range reaching past the buffer writes
        // nothing there, though its groups still take their random steps.
        for (size_t k = 0; k < 4 && block + k < to && block + k < count; ++k)
        {
            const size_t i = block + k;
            float r[3];
            if (randomizePerFrame)
                for (int a = 0; a < 3; ++a)
                    r[a] = perFrame[a][k];
            else
                ParticleRandomDraws(particles.randomSeed[i], kParticleStreamForce, r, 3);
            // agePercent runs in percent while the curves take a fraction: 25 becomes 0.25.
            const float t = particles.agePercent[i] * 0.01f;
            Vector3f f;
            for (int a = 0; a < 3; ++a)
                f[a] = EvaluateMinMaxCurveAs(*axes[a], mode, polynomial, t, r[a]);
            // Transformed as a vector, so the translation of the matrix does not leak into the
            // force.
            if (transform != nullptr)
                f = transform->MultiplyVector3(f);
            for (int a = 0; a < 3; ++a)
                particles.velocity[a][i] += f[a] * deltaTime[k];
        }
    }
}

// Adds the velocity and displacement the force has produced from birth to the current age. The
// sums are totals, not steps, so they belong on values that do not yet contain the force; calling
// this twice on the same values would count it twice. randomizePerFrame plays no part, as the
// draws come from the particle's seed.
void ForceModule::IntegrateProcedural(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                      ParticleBuffer& particles)
{
    const Matrix4x4f* transform = GetModuleToSimulationTransform(settings, state, inWorldSpace);
    const UInt16 mode = x.GetMode();
    const bool constants = mode == kMinMaxCurveConstant || mode == kMinMaxCurveTwoConstants;
    MinMaxCurve* axes[3] = {&x, &y, &z};
    MinMaxCurveIntegrals integrals[3];
    // Built once per axis before the loop, as the integrals depend on the curve alone; the
    // particle's age and draw come in at lookup.
    if (!constants)
        for (int a = 0; a < 3; ++a)
            integrals[a].Build(*axes[a]);
    const size_t count = particles.GetCount();
    for (size_t i = 0; i < count; ++i)
    {
        float r[3];
        ParticleRandomDraws(particles.randomSeed[i], kParticleStreamForce, r, 3);
        const float inv = particles.invStartLifetime[i];
        // An endless life (a zero inverse) would turn zero integrals into NaN.
        const float lifetime = inv != 0.0f ? 1.0f / inv : 0.0f;
        const float a = particles.agePercent[i] * 0.01f;
        Vector3f dv, dp;
        for (int axis = 0; axis < 3; ++axis)
        {
            if (constants)
            {
                const MinMaxCurve& c = *axes[axis];
                const float value = mode == kMinMaxCurveConstant
                                        ? c.GetScalar()
                                        : c.GetMinScalar() + r[axis] * (c.GetScalar() - c.GetMinScalar());
                // Integrals over normalised age, scaled to real time further down. A force of 2 at
                // half of a 4 second life gives 2 * 0.5 = 1 and 2 * 0.25 * 0.5 = 0.25.
                dv[axis] = value * a;
                dp[axis] = value * a * a * 0.5f;
            }
            else
            {
                dv[axis] = integrals[axis].Integral(a, r[axis]);
                dp[axis] = integrals[axis].DoubleIntegral(a, r[axis]);
            }
        }
        // Velocity is integrated over time once and position twice, hence one and two factors of
        // lifetime. The example above becomes 1 * 4 = 4 and 0.25 * 16 = 4, the same as 2 seconds
        // under a force of 2.
        dv = dv * lifetime;
        dp = dp * (lifetime * lifetime);
        if (transform != nullptr)
        {
            dv = transform->MultiplyVector3(dv);
            dp = transform->MultiplyVector3(dp);
        }
        for (int axis = 0; axis < 3; ++axis)
        {
            particles.velocity[axis][i] += dv[axis];
            particles.position[axis][i] += dp[axis];
        }
    }
}

// Gives the box of displacements the force can cause within time. worldToSimulation matters only
// for a force in world space; otherwise the box along the curve axes is returned directly.
void ForceModule::GetBoundsExpansion(Vector3f& outMin, Vector3f& outMax, const Matrix4x4f& worldToSimulation,
                                     float time)
{
    MinMaxCurve* axes[3] = {&x, &y, &z};
    const float t2 = time * time;
    for (int a = 0; a < 3; ++a)
    {
        const FloatRange range = GetDoubleIntegralRange(*axes[a]);
        // The range is that of the double integral over normalised age, so it grows with the
        // square of the time.
        outMin[a] = range.lo * t2;
        outMax[a] = range.hi * t2;
    }
    if (!inWorldSpace)
        return;
    // The box through the 3x3 part: centre moved, extent by absolute values.
    const Vector3f centre = (outMin + outMax) * 0.5f, extent = (outMax - outMin) * 0.5f;
    const Vector3f c = worldToSimulation.MultiplyVector3(centre);
    Vector3f e;
    // Absolute values keep opposite signs from cancelling, so the new box encloses the turned one.
    // A quarter turn about z takes extents (1, 2, 0) to (2, 1, 0).
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(worldToSimulation.Get(row, 0)) * extent.x +
                 std::fabs(worldToSimulation.Get(row, 1)) * extent.y +
                 std::fabs(worldToSimulation.Get(row, 2)) * extent.z;
    outMin = c - e;
    outMax = c + e;
}

ExternalForcesModule::ExternalForcesModule() : ParticleSystemModule(false)
{
    Reset();
}

void ExternalForcesModule::Reset()
{
    enabled = false;
    multiplier = 1.0f;
}

void ExternalForcesModule::CheckConsistency()
{
    multiplier = particle_stored_values::Finite(multiplier, 1.0f, "ExternalForcesModule.multiplier");
}

// Samples the active zones once, so that Update needs only plain data and not the zone objects. On
// return the context holds either a filled table or none with a count of 0.
void ExternalForcesModule::BuildWindZoneTable(ParticleSystemUpdateContext& context, WindZone* const* zones,
                                              size_t zoneCount, double time)
{
    // Frees the table of an earlier call, which would otherwise leak, and leaves the context empty
    // for the early returns below.
    ReleaseWindZoneTable(context);
    // Used by both the counting and the filling pass. They must agree, because the table has room
    // for exactly the zones counted.
    const auto active = [](WindZone* zone)
    { return zone != nullptr && zone->IsActive() && zone->GetEnabled() && zone->GetGameObject().GetTransform(); };
    size_t count = 0;
    for (size_t i = 0; i < zoneCount; ++i)
        count += active(zones[i]);
    // Set before the early return, so the time is current even when there is no wind.
    context.windTime = float(time);
    if (count == 0)
        return;
    WindZoneSample* table =
        static_cast<WindZoneSample*>(AllocateWithLabel(count * sizeof(WindZoneSample), 16, kMemTempJobAlloc));
    // Out of memory (reported by the allocator): no wind this frame.
    if (table == nullptr)
        return;
    size_t n = 0;
    for (size_t i = 0; i < zoneCount; ++i)
    {
        WindZone* zone = zones[i];
        if (!active(zone))
            continue;
        const Matrix4x4f m = zone->GetGameObject().GetTransform()->GetLocalToWorldMatrix();
        WindZoneSample& s = table[n++];
        const Vector3f position = m.GetPosition(), forward = m.GetAxisZ();
        for (int a = 0; a < 3; ++a)
        {
            s.position[a] = position[a];
            s.direction[a] = forward[a];
        }
        s.mode = zone->GetMode();
        s.radius = zone->GetRadius();
        const float phi = context.windTime * 3.1415927f * zone->GetWindPulseFrequency();
        // Averages three cosines of different speed into a pulse of at most about 1. At time 0 it
        // is 0.999, so a main strength of 2 with a pulse magnitude of 0.5 gives 2 * 1.4995 =
        // 2.999.
        const float pulse = (std::cos(phi) + std::cos(0.375f * phi) + std::cos(0.05f * phi)) * 0.333f;
        s.strength = zone->GetWindMain() * (zone->GetWindPulseMagnitude() * pulse + 1.0f);
    }
    // Handed to the context only once it is filled. From here the context owns the table until
    // ReleaseWindZoneTable.
    context.windZones = table;
    context.windZoneCount = n;
}

// Clears pointer and count after freeing, so a second call frees nothing. The label has to match
// the one used for the allocation.
void ExternalForcesModule::ReleaseWindZoneTable(ParticleSystemUpdateContext& context)
{
    if (context.windZones != nullptr)
        FreeWithLabel(const_cast<void*>(context.windZones), kMemTempJobAlloc);
    context.windZones = nullptr;
    context.windZoneCount = 0;
}

void ExternalForcesModule::Update(const ParticleSystemUpdateContext& context, ParticleBuffer& particles, size_t from,
                                  size_t to, const float deltaTime[4]) const
{
    if (context.windZones == nullptr || context.settings == nullptr || context.state == nullptr)
        return;
    const ParticleSystemState& state = *context.state;
    const bool world = context.settings->moveWithTransform == ParticleSystemSettings::kSimulationWorld;
    const Vector3f centre = (state.boundsMin + state.boundsMax) * 0.5f;
    const Vector3f extent = (state.boundsMax - state.boundsMin) * 0.5f;
    const WindZoneSample* table = static_cast<const WindZoneSample*>(context.windZones);
    // Clamped once here, so the loops below need to test only to.
    to = std::min(to, particles.GetCount());
    for (size_t z = 0; z < context.windZoneCount; ++z)
    {
        const WindZoneSample& zone = table[z];
        Vector3f p(zone.position[0], zone.position[1], zone.position[2]);
        Vector3f d(zone.direction[0], zone.direction[1], zone.direction[2]);
        if (!world)
        {
            // The position takes the full transform, the direction only its 3x3 part, so that
            // moving the system does not bend the wind.
            p = state.worldToSimulation.MultiplyPoint3(p);
            d = state.worldToSimulation.MultiplyVector3(d);
        }
        const float strength = zone.strength * multiplier;
        if (zone.mode == WindZone::kDirectional)
        {
            // Directional wind has no falloff: particles with the same time step gain the same
            // velocity wherever they are.
            for (size_t block = from; block < to; block += 4)
                for (size_t k = 0; k < 4 && block + k < to; ++k)
                    for (int a = 0; a < 3; ++a)
                        particles.velocity[a][block + k] += d[a] * (deltaTime[k] * strength);
        }
        else if (zone.mode == WindZone::kSpherical)
        {
            // Skipped unless the sphere reaches the particles' bounds.
            float sq = 0.0f;
            for (int a = 0; a < 3; ++a)
            {
                // Distance from the sphere's centre to the box along one axis, 0 within its span.
                // For a centre at x = 4 and a box from -1 to 1 it is 3, so a zone of radius 3 is
                // skipped and one of radius 4 is not.
                const float outside = std::max(std::fabs(p[a] - centre[a]) - extent[a], 0.0f);
                sq += outside * outside;
            }
            // Also skips a radius of 0 and a NaN distance, so the division by the radius below
            // does not meet zero.
            if (!(sq < zone.radius * zone.radius))
                continue;
            for (size_t block = from; block < to; block += 4)
                for (size_t k = 0; k < 4 && block + k < to; ++k)
                {
                    const size_t i = block + k;
                    // Points from the particle to the zone, so a positive strength pulls the
                    // particle towards the zone's centre.
                    const Vector3f v =
                        p - Vector3f(particles.position[0][i], particles.position[1][i], particles.position[2][i]);
                    const float q = SqrMagnitude(v);
                    // Too close to the centre there is no usable direction, and dividing by dist
                    // would give huge or undefined values.
                    if (!(q > 0.00001f))
                        continue;
                    const float dist = std::sqrt(q);
                    // The falloff 1 - kr * kr is 1 at the centre, 0.75 at half the radius and 0 at
                    // the edge. Without the clamp it would turn negative beyond the radius and
                    // reverse the wind.
                    const float kr = std::clamp(dist / zone.radius, 0.0f, 1.0f);
                    const float falloff = deltaTime[k] * strength * (1.0f - kr * kr);
                    for (int a = 0; a < 3; ++a)
                        particles.velocity[a][i] += v[a] / dist * falloff;
                }
        }
    }
}

ForceModulePropertyBindings::ForceModulePropertyBindings()
    : ParticleModulePropertyBindings<ForceModule>(force_module_detail::kForceProperties)
{
}

ExternalForcesModulePropertyBindings::ExternalForcesModulePropertyBindings()
    : ParticleModulePropertyBindings<ExternalForcesModule>(force_module_detail::kExternalProperties)
{
}
