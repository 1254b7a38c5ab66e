#include "Runtime/ParticleSystem/SizeModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

namespace size_module_detail
{
const MinMaxCurve& AxisCurve(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool separate, int axis)
{
    if (!separate || axis == 0)
        return x;
    return axis == 1 ? y : z;
}

// Every particle's size on each axis times max(0, curve(t, r)); the curve
// is chosen once per axis and evaluated one particle at a time, its mode
// read by each evaluation (one loop gives every mode's values, where a
// kernel per mode would repeat it four times).
template <class TimeOf>
void ScaleSizes(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool separate, UInt32 salt,
                const ParticleBuffer& particles, float* sizes[3], TimeOf timeOf)
{
    const size_t count = particles.GetCount();
    const int axes = particles.uses3DSize ? 3 : 1;
    for (int axis = 0; axis < axes; ++axis)
    {
        const MinMaxCurve& curve = AxisCurve(x, y, z, separate, axis);
        float* size = sizes[axis];
        for (size_t i = 0; i < count; ++i)
        {
            const float r = ParticleRandom01(particles.randomSeed[i], salt);
            size[i] *= std::max(0.0f, curve.Evaluate(timeOf(i), r));
        }
    }
}

void ScaleSingle(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool separate, UInt32 salt,
                 const ParticleRecord& particle, bool uses3D, float t, float size[3])
{
    const float r = ParticleRandom01(particle.randomSeed, salt);
    for (int axis = 0; axis < (uses3D ? 3 : 1); ++axis)
        size[axis] *= std::max(0.0f, AxisCurve(x, y, z, separate, axis).Evaluate(t, r));
}
} // namespace size_module_detail

void SizeModule::UpdateSizes(const ParticleBuffer& particles, float* sizes[3]) const
{
    size_module_detail::ScaleSizes(curve, y, z, separateAxes, kParticleStreamSize, particles, sizes,
                                   [&](size_t i) { return particles.agePercent[i] * 0.01f; });
}

void SizeModule::GetParticleSize(const ParticleRecord& particle, bool uses3D, float size[3]) const
{
    const float t = particle.startLifetime != 0.0f
                        ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime
                        : 0.0f;
    size_module_detail::ScaleSingle(curve, y, z, separateAxes, kParticleStreamSize, particle, uses3D, t, size);
}

void SizeBySpeedModule::UpdateSizes(const ParticleBuffer& particles, float* sizes[3]) const
{
    float scale, offset;
    ParticleSpeedScaleOffset(range, scale, offset);
    size_module_detail::ScaleSizes(curve, y, z, separateAxes, kParticleStreamSizeBySpeed, particles, sizes,
                                   [&](size_t i)
                                   { return std::clamp(ParticleSpeed(particles, i) * scale + offset, 0.0f, 1.0f); });
}

void SizeBySpeedModule::GetParticleSize(const ParticleRecord& particle, bool uses3D, float size[3]) const
{
    float scale, offset;
    ParticleSpeedScaleOffset(range, scale, offset);
    const float t =
        std::clamp(ParticleRecordSpeed(particle.velocity, particle.animatedVelocity) * scale + offset, 0.0f, 1.0f);
    size_module_detail::ScaleSingle(curve, y, z, separateAxes, kParticleStreamSizeBySpeed, particle, uses3D, t, size);
}

namespace size_module_properties
{
const ParticleModulePropertyBindings<SizeModule>::Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(SizeModule, "SizeModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(SizeModule, "SizeModule.curve.scalar", kCurveScalar, m.curve),
    PARTICLE_MODULE_PROPERTY(SizeModule, "SizeModule.y.scalar", kCurveScalar, m.y),
    PARTICLE_MODULE_PROPERTY(SizeModule, "SizeModule.z.scalar", kCurveScalar, m.z),
};
} // namespace size_module_properties

SizeModulePropertyBindings::SizeModulePropertyBindings()
    : ParticleModulePropertyBindings<SizeModule>(size_module_properties::kProperties)
{
}

namespace size_by_speed_module_properties
{
const ParticleModulePropertyBindings<SizeBySpeedModule>::Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(SizeBySpeedModule, "SizeBySpeedModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(SizeBySpeedModule, "SizeBySpeedModule.curve.scalar", kCurveScalar, m.curve),
    PARTICLE_MODULE_PROPERTY(SizeBySpeedModule, "SizeBySpeedModule.y.scalar", kCurveScalar, m.y),
    PARTICLE_MODULE_PROPERTY(SizeBySpeedModule, "SizeBySpeedModule.z.scalar", kCurveScalar, m.z),
    PARTICLE_MODULE_PROPERTY(SizeBySpeedModule, "SizeBySpeedModule.range.x", kFloat, m.range.x),
    PARTICLE_MODULE_PROPERTY(SizeBySpeedModule, "SizeBySpeedModule.range.y", kFloat, m.range.y),
};
} // namespace size_by_speed_module_properties

SizeBySpeedModulePropertyBindings::SizeBySpeedModulePropertyBindings()
    : ParticleModulePropertyBindings<SizeBySpeedModule>(size_by_speed_module_properties::kProperties)
{
}

namespace size_module_detail
{
void CheckSizeCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, const char* const names[3])
{
    MinMaxCurve* curves[3] = {&x, &y, &z};
    for (int a = 0; a < 3; ++a)
    {
        particle_stored_values::FiniteConstants(*curves[a], 1.0f, names[a]);
        curves[a]->UpdatePolynomialCache();
    }
}
} // namespace size_module_detail

void SizeModule::CheckConsistency()
{
    static const char* const kNames[3] = {"SizeModule.curve", "SizeModule.y", "SizeModule.z"};
    size_module_detail::CheckSizeCurves(curve, y, z, kNames);
}

void SizeBySpeedModule::CheckConsistency()
{
    using namespace particle_stored_values;
    static const char* const kNames[3] = {"SizeBySpeedModule.curve", "SizeBySpeedModule.y", "SizeBySpeedModule.z"};
    size_module_detail::CheckSizeCurves(curve, y, z, kNames);
    range.x = Finite(range.x, 0.0f, "SizeBySpeedModule.range.x");
    range.y = Finite(range.y, 1.0f, "SizeBySpeedModule.range.y");
    range.x = std::min(range.x, range.y - 0.001f);
}
