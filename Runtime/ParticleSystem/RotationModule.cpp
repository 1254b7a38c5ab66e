/*
 * Turns particles over their life or according to their speed. Both Update methods run one shared
 * loop that adds the curve values to the particles' angular velocity, and they differ only in the
 * curve time and the random stream. IntegrateProcedural takes another path: it adds the whole
 * angle turned so far straight to the rotation. The direction sign and the curve factor are drawn
 * from the particle's own seed, so a particle keeps the same ones from step to step. The
 * consistency checks repair stored curve constants and the speed range, and the property tables
 * name what the bindings can reach.
 */
#include "Runtime/ParticleSystem/RotationModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/ParticleSystem/InitialModule.h"
#include "Runtime/ParticleSystem/MinMaxCurveIntegration.h"
#include "Runtime/ParticleSystem/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

namespace rotation_module_detail
{
// rotationalSpeed += sign x value of each axis' curve at t for particles
// [from, to); timeOf gives a particle's curve time.
template <class TimeOf>
void AddRotationalSpeed(const MinMaxCurve& x, const MinMaxCurve& y, const MinMaxCurve& z, bool separateAxes,
                        UInt32 salt, ParticleBuffer& particles, const float flipChance[4], size_t from, size_t to,
                        TimeOf&& timeOf)
{
    // The rates go only into the angular velocity arrays, so without them there is nothing to do;
    // IntegrateProcedural has no such test because it writes rotation.
    if (!particles.hasAngularVelocity)
        return;
    to = std::min(to, particles.GetCount());
    // x and y count only when the module separates the axes and the buffer holds 3D rotation;
    // otherwise the z curve acts alone.
    const bool threeAxes = separateAxes && particles.uses3DRotation;
    for (size_t block = from; block < to; block += 4)
        for (size_t k = 0; k < 4 && block + k < to; ++k)
        {
            const size_t i = block + k;
            const UInt32 seed = particles.randomSeed[i];
            // k is the lane within a block of four counted from the start index, and each lane has
            // its own flip chance. With a chance of 0.25 a draw of 0.8 gives +1 and a draw of 0.1
            // gives -1, so about a quarter of the particles turn back.
            const float sign = ParticleRandom01(seed, kParticleStreamRotationDirection) > flipChance[k] ? 1.0f : -1.0f;
            // One factor serves all three axes, so a particle sits at the same point between the
            // limits of each curve.
            const float r = ParticleRandom01(seed, salt);
            const float t = timeOf(i);
            // Added, not assigned, so the rates of both modules sum up; a second call for the same
            // particles in one step would count the rate twice.
            particles.angularVelocity[2][i] += sign * z.Evaluate(t, r);
            if (threeAxes)
            {
                particles.angularVelocity[0][i] += sign * x.Evaluate(t, r);
                particles.angularVelocity[1][i] += sign * y.Evaluate(t, r);
            }
        }
}

using RotationEntry = ParticleModulePropertyBindings<RotationModule>::Entry;
// The curves are reached through their scalar alone, and separateAxes has no entry. The z axis
// goes by the name curve, as in the stored data.
const RotationEntry kRotationProperties[] = {
    PARTICLE_MODULE_PROPERTY(RotationModule, "RotationModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(RotationModule, "RotationModule.x.scalar", kCurveScalar, m.x),
    PARTICLE_MODULE_PROPERTY(RotationModule, "RotationModule.y.scalar", kCurveScalar, m.y),
    PARTICLE_MODULE_PROPERTY(RotationModule, "RotationModule.curve.scalar", kCurveScalar, m.curve),
};
using BySpeedEntry = ParticleModulePropertyBindings<RotationBySpeedModule>::Entry;
const BySpeedEntry kBySpeedProperties[] = {
    PARTICLE_MODULE_PROPERTY(RotationBySpeedModule, "RotationBySpeedModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(RotationBySpeedModule, "RotationBySpeedModule.x.scalar", kCurveScalar, m.x),
    PARTICLE_MODULE_PROPERTY(RotationBySpeedModule, "RotationBySpeedModule.y.scalar", kCurveScalar, m.y),
    PARTICLE_MODULE_PROPERTY(RotationBySpeedModule, "RotationBySpeedModule.curve.scalar", kCurveScalar, m.curve),
    PARTICLE_MODULE_PROPERTY(RotationBySpeedModule, "RotationBySpeedModule.range.x", kFloat, m.range.x),
    PARTICLE_MODULE_PROPERTY(RotationBySpeedModule, "RotationBySpeedModule.range.y", kFloat, m.range.y),
};

// Stored rates no particle can turn at (NaN, infinities) take the defaults.
void CheckRotationCurves(MinMaxCurve& x, MinMaxCurve& y, MinMaxCurve& z, const char* const names[3])
{
    using namespace particle_stored_values;
    // The fallbacks equal the values Reset gives: no turn about x and y, pi/4 about z. The
    // polynomial caches are updated afterwards so that they are built from the repaired constants.
    FiniteConstants(x, 0.0f, names[0]);
    FiniteConstants(y, 0.0f, names[1]);
    FiniteConstants(z, 0.7853982f, names[2]);
    for (MinMaxCurve* c : {&x, &y, &z})
        c->UpdatePolynomialCache();
}
} // namespace rotation_module_detail

void SpeedRangeToScaleOffset(const Vector2f& range, float& scale, float& offset)
{
    // A range of (2, 6) gives scale 0.25 and offset -0.5, so speed 4 maps to 0.5. With (3, 3) the
    // upper end becomes 3.001 and the scale about 1000, which makes the mapping nearly a step at
    // speed 3.
    const float hi = range.y > range.x + 0.001f ? range.y : range.x + 0.001f;
    scale = 1.0f / (hi - range.x);
    offset = -range.x * scale;
}

RotationModule::RotationModule() : ParticleSystemModule(false)
{
    for (MinMaxCurve* c : {&x, &y, &curve})
        c->Reset(kMinMaxCurveConstant, 1.0f);
    Reset();
}

void RotationModule::Reset()
{
    enabled = false;
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    // pi/4; CheckRotationCurves falls back to the same number, so the two must change together.
    curve.Reset(kMinMaxCurveConstant, 0.7853982f);
    separateAxes = false;
}

void RotationModule::CheckConsistency()
{
    static const char* const kNames[3] = {"RotationModule.x", "RotationModule.y", "RotationModule.curve"};
    rotation_module_detail::CheckRotationCurves(x, y, curve, kNames);
}

void RotationModule::Update(const ParticleSystemSettings&, const ParticleSystemState&, ParticleBuffer& particles,
                            const float flipChance[4], size_t from, size_t to) const
{
    // agePercent runs from 0 to 100 while the curves take 0 to 1: an age of 25 percent is read at
    // 0.25.
    rotation_module_detail::AddRotationalSpeed(x, y, curve, separateAxes, kParticleStreamRotation, particles,
                                               flipChance, from, to,
                                               [&](size_t i) { return particles.agePercent[i] * 0.01f; });
}

// Adds the angle turned since birth instead of a rate. The integral is taken over normalised age,
// so it is multiplied by the lifetime to get back to seconds: a constant rate of 2 at half of a 4
// second life gives 4 x (2 x 0.5) = 4, the same as 2 for 2 seconds. Since it adds to the rotation,
// the buffer must hold the start rotation beforehand.
void RotationModule::IntegrateProcedural(const ParticleSystemState&, ParticleBuffer& particles,
                                         const float flipChance[4])
{
    MinMaxCurveIntegrals integrals[3];
    integrals[0].Build(x);
    integrals[1].Build(y);
    integrals[2].Build(curve);
    const bool threeAxes = separateAxes && particles.uses3DRotation;
    const size_t count = particles.GetCount();
    for (size_t block = 0; block < count; block += 4)
        for (size_t k = 0; k < 4 && block + k < count; ++k)
        {
            const size_t i = block + k;
            // The same seed and streams as in Update, so a particle gets the same curve factor and
            // direction draw in either form.
            const UInt32 seed = particles.randomSeed[i];
            const float sign = ParticleRandom01(seed, kParticleStreamRotationDirection) > flipChance[k] ? 1.0f : -1.0f;
            const float r = ParticleRandom01(seed, kParticleStreamRotation);
            const float inv = particles.invStartLifetime[i];
            // A zero inverse (an endless life) would turn a zero integral into NaN.
            const float lifetime = inv != 0.0f ? 1.0f / inv : 0.0f;
            const float a = particles.agePercent[i] * 0.01f;
            particles.rotation[2][i] += lifetime * sign * integrals[2].Integral(a, r);
            if (threeAxes)
            {
                particles.rotation[0][i] += lifetime * sign * integrals[0].Integral(a, r);
                particles.rotation[1][i] += lifetime * sign * integrals[1].Integral(a, r);
            }
        }
}

RotationBySpeedModule::RotationBySpeedModule() : ParticleSystemModule(false)
{
    for (MinMaxCurve* c : {&x, &y, &curve})
        c->Reset(kMinMaxCurveConstant, 1.0f);
    Reset();
}

void RotationBySpeedModule::Reset()
{
    enabled = false;
    x.Reset(kMinMaxCurveConstant, 0.0f);
    y.Reset(kMinMaxCurveConstant, 0.0f);
    curve.Reset(kMinMaxCurveConstant, 0.7853982f);
    separateAxes = false;
    range = Vector2f(0, 1);
}

void RotationBySpeedModule::CheckConsistency()
{
    using namespace particle_stored_values;
    static const char* const kNames[3] = {"RotationBySpeedModule.x", "RotationBySpeedModule.y",
                                          "RotationBySpeedModule.curve"};
    rotation_module_detail::CheckRotationCurves(x, y, curve, kNames);
    // Both ends must be finite before the comparison below, because std::max would hand back a NaN
    // given as its first argument. The minimum width of 0.001 matches SpeedRangeToScaleOffset.
    range.x = Finite(range.x, 0.0f, "RotationBySpeedModule.range.x");
    range.y = Finite(range.y, 1.0f, "RotationBySpeedModule.range.y");
    range.y = std::max(range.y, range.x + 0.001f);
}

void RotationBySpeedModule::Update(const ParticleSystemSettings&, const ParticleSystemState&, ParticleBuffer& particles,
                                   const float flipChance[4], size_t from, size_t to) const
{
    float scale, offset;
    SpeedRangeToScaleOffset(range, scale, offset);
    // Speeds outside the range take the curve's end values: over (2, 6) a speed of 8 maps to 1.5
    // and is clamped to 1.
    rotation_module_detail::AddRotationalSpeed(
        x, y, curve, separateAxes, kParticleStreamRotationBySpeed, particles, flipChance, from, to,
        [&](size_t i) { return std::clamp(ParticleSpeed(particles, i) * scale + offset, 0.0f, 1.0f); });
}

RotationModulePropertyBindings::RotationModulePropertyBindings()
    : ParticleModulePropertyBindings<RotationModule>(rotation_module_detail::kRotationProperties)
{
}

RotationBySpeedModulePropertyBindings::RotationBySpeedModulePropertyBindings()
    : ParticleModulePropertyBindings<RotationBySpeedModule>(rotation_module_detail::kBySpeedProperties)
{
}
