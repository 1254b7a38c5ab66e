/*
 * Adds a velocity, read from three curves over each particle's life, to the particles of a system.
 * Update does this for a range of particles, while ApplyProcedural integrates the curves to get
 * the displacement since birth and adds the current velocity as well. Both choose one kernel for
 * the three axes and rotate the result where SelectSpaceRotation asks for it. Both draw from the
 * same random stream by particle seed, so a particle has the same random values in either.
 * CheckConsistency rebuilds the polynomial caches that the kernel choice looks at.
 */
#include "Runtime/ParticleSystem/VelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"
#include "Runtime/ParticleSystem/ParticleBuffer.h"
#include "Runtime/ParticleSystem/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

namespace velocity_module_detail
{
enum Kernel
{
    kConstants,
    kPolynomial,
    kFull,
};

// The mode of x alone separates constants from curves. The polynomial path needs a valid cache on
// all three axes, so a single curve without one sends the whole module to kFull.
Kernel ChooseKernel(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z)
{
    const UInt16 mode = x.GetMode();
    if (mode == kMinMaxCurveConstant || mode == kMinMaxCurveTwoConstants)
        return kConstants;
    const bool polynomial = x.IsPolynomialCacheValid() && y.IsPolynomialCacheValid() && z.IsPolynomialCacheValid();
    return polynomial ? kPolynomial : kFull;
}

Vector3f VelocityAt(const MinMaxCurve* const axes[3], Kernel kernel, UInt16 mode, float t, const float r[3])
{
    Vector3f v;
    for (int a = 0; a < 3; ++a)
        v[a] = kernel == kFull ? axes[a]->Evaluate(t, r[a])
                               : EvaluateMinMaxCurveAs(*axes[a], mode, kernel == kPolynomial, t, r[a]);
    return v;
}

bool IsWorldSystem(const ParticleSystemSettings& settings)
{
    // The setting is compared with one enumerator, not tested as a flag, so every other value
    // counts as not simulating in world space.
    return settings.moveWithTransform == ParticleSystemSettings::kSimulationWorld;
}
} // namespace velocity_module_detail

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                            ParticleBuffer& particles, size_t first, size_t end) const
{
    using namespace velocity_module_detail;
    Matrix3x3f rotation;
    const bool rotate = SelectSpaceRotation(rotation, IsWorldSystem(settings), inWorldSpace, state.simulationToWorld,
                                            state.worldToSimulation);
    const MinMaxCurve* axes[3] = {&x, &y, &z};
    const UInt16 mode = x.GetMode();
    const Kernel kernel = ChooseKernel(x, y, z);
    // An end past the particle count is cut back to it; if first is then at or beyond end, the
    // loop does nothing.
    end = std::min(end, particles.GetCount());
    // The constant mode gives every particle the same velocity.
    Vector3f constant(0, 0, 0);
    if (mode == kMinMaxCurveConstant)
    {
        const float none[3] = {0, 0, 0};
        constant = VelocityAt(axes, kernel, mode, 0.0f, none);
        if (rotate)
            constant = rotation.MultiplyVector3(constant);
    }
    for (size_t i = first; i < end; ++i)
    {
        Vector3f v = constant;
        // Two constants come through here too: the result depends on the particle's own draws, so
        // it can't be worked out once before the loop.
        if (mode != kMinMaxCurveConstant)
        {
            float r[3];
            ParticleRandomDraws(particles.randomSeed[i], kParticleStreamVelocity, r, 3);
            v = VelocityAt(axes, kernel, mode, particles.agePercent[i] * 0.01f, r);
            if (rotate)
                v = rotation.MultiplyVector3(v);
        }
        for (int a = 0; a < 3; ++a)
            particles.animatedVelocity[a][i] += v[a];
    }
}

void VelocityModule::ApplyProcedural(const ParticleSystemSettings& settings, const ParticleSystemState& state,
                                     ParticleBuffer& particles)
{
    using namespace velocity_module_detail;
    Matrix3x3f rotation;
    const bool rotate = SelectSpaceRotation(rotation, IsWorldSystem(settings), inWorldSpace, state.simulationToWorld,
                                            state.worldToSimulation);
    MinMaxCurve* axes[3] = {&x, &y, &z};
    const UInt16 mode = x.GetMode();
    const Kernel kernel = ChooseKernel(x, y, z);
    MinMaxCurveIntegrals integrals[3];
    // The integrals are built once, ahead of the particle loop. Constants need none, since their
    // integral over age is simply value times age.
    if (kernel != kConstants)
        for (int a = 0; a < 3; ++a)
            integrals[a].Build(*axes[a]);
    const size_t count = particles.GetCount();
    for (size_t i = 0; i < count; ++i)
    {
        float r[3];
        ParticleRandomDraws(particles.randomSeed[i], kParticleStreamVelocity, r, 3);
        const float inv = particles.invStartLifetime[i];
        // An endless life (a zero inverse) has no displacement to scale.
        const float lifetime = inv != 0.0f ? 1.0f / inv : 0.0f;
        const float age = particles.agePercent[i] * 0.01f;
        Vector3f d;
        // Age here is a fraction of the lifetime, so the sum must be scaled by the lifetime in
        // seconds afterwards. With a constant 3, agePercent 50 and a lifetime of 4, d is 0.5 * 3 =
        // 1.5, then 1.5 * 4 = 6, the same as 3 units a second for 2 seconds.
        for (int a = 0; a < 3; ++a)
            d[a] = kernel == kConstants ? age * EvaluateMinMaxCurveAs(*axes[a], mode, false, age, r[a])
                                        : integrals[a].Integral(age, r[a]);
        d = d * lifetime;
        Vector3f v = VelocityAt(axes, kernel, mode, age, r);
        if (rotate)
        {
            d = rotation.MultiplyVector3(d);
            v = rotation.MultiplyVector3(v);
        }
        for (int a = 0; a < 3; ++a)
        {
            particles.position[a][i] += d[a];
            particles.animatedVelocity[a][i] += v[a];
        }
    }
}

void VelocityModule::GetBoundsContribution(Vector3f& outMin, Vector3f& outMax, const Matrix4x4f& matrix, float time)
{
    MinMaxCurve* axes[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        const FloatRange range = GetIntegralRange(*axes[a]);
        outMin[a] = range.lo * time;
        outMax[a] = range.hi * time;
    }
    if (!inWorldSpace)
        return;
    // The box through the 3x3 part: centre moved, extent by absolute values.
    const Vector3f centre = (outMin + outMax) * 0.5f, extent = (outMax - outMin) * 0.5f;
    const Vector3f c = matrix.MultiplyVector3(centre);
    Vector3f e;
    // Absolute values keep the extent positive under any rotation. A quarter turn about z has rows
    // (0, -1, 0) and (1, 0, 0), so an extent of (1, 2, 0) becomes (2, 1, 0); with signs kept, x
    // would be -2 and the minimum would land above the maximum.
    for (int row = 0; row < 3; ++row)
        e[row] = std::fabs(matrix.Get(row, 0)) * extent.x + std::fabs(matrix.Get(row, 1)) * extent.y +
                 std::fabs(matrix.Get(row, 2)) * extent.z;
    outMin = c - e;
    outMax = c + e;
}

namespace velocity_module_properties
{
const ParticleModulePropertyBindings<VelocityModule>::Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(VelocityModule, "VelocityModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(VelocityModule, "VelocityModule.x.scalar", kCurveScalar, m.x),
    PARTICLE_MODULE_PROPERTY(VelocityModule, "VelocityModule.y.scalar", kCurveScalar, m.y),
    PARTICLE_MODULE_PROPERTY(VelocityModule, "VelocityModule.z.scalar", kCurveScalar, m.z),
};
} // namespace velocity_module_properties

VelocityModulePropertyBindings::VelocityModulePropertyBindings()
    : ParticleModulePropertyBindings<VelocityModule>(velocity_module_properties::kProperties)
{
}

void VelocityModule::CheckConsistency()
{
    static const char* const kNames[3] = {"VelocityModule.x", "VelocityModule.y", "VelocityModule.z"};
    MinMaxCurve* curves[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        particle_stored_values::FiniteConstants(*curves[a], 0.0f, kNames[a]);
        // Comes after the constants are checked, so that the cache is built from the values that
        // stay.
        curves[a]->UpdatePolynomialCache();
    }
}
