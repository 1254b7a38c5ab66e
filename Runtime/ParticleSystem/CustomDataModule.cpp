/*
 * Fills the custom data streams of a particle buffer, each with either up to four curve values or
 * one colour per particle. Update picks the source by the stream's mode and evaluates it at the
 * particle's age, with a random number drawn from its seed. It skips streams for which the buffer
 * holds no custom data. Reset and CheckConsistency keep the component counts and curve constants
 * usable, and a property table exposes the curve scalars and plain colours by path.
 */
#include "Runtime/ParticleSystem/CustomDataModule.h"

#include <algorithm>

#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

namespace custom_data_module_detail
{
// The stream's colour at age t for random number r, in floats; a gradient
// the mode needs but the value lacks reads white.
ColorRGBA EvaluateColor(const MinMaxGradient& value, float t, float r)
{
    // Guards the lookups below, so a gradient mode can be evaluated before its gradients exist.
    const auto at = [](const Gradient* gradient, float time)
    { return gradient != nullptr ? gradient->Evaluate(time) : ColorRGBA(1, 1, 1, 1); };
    switch (value.GetMode())
    {
    case kMinMaxGradientGradient:
        return at(value.FindMaxGradient(), t);
    case kMinMaxGradientTwoColors:
        return Lerp(value.minColor, value.maxColor, r);
    case kMinMaxGradientTwoGradients:
        return Lerp(at(value.FindMinGradient(), t), at(value.FindMaxGradient(), t), r);
    // Here the random number is the position in the gradient and the age is ignored, so a particle
    // keeps one colour for life.
    case kMinMaxGradientRandomColor:
        return at(value.FindMaxGradient(), r);
    // The single colour mode ends here, as does any mode value not listed.
    default:
        return value.maxColor;
    }
}

using Entry = ParticleModulePropertyBindings<CustomDataModule>::Entry;
// The indices are pasted into the path as text, so they must be literal digits: CUSTOM_VECTOR(1,
// 2) binds "CustomDataModule.vector1_2.scalar" to m.vectors[1][2].
#define CUSTOM_VECTOR(i, j)                                                                                            \
    PARTICLE_MODULE_PROPERTY(CustomDataModule, "CustomDataModule.vector" #i "_" #j ".scalar", kCurveScalar,            \
                             m.vectors[i][j])
// The field name serves as both path and member access, so renaming minColor or maxColor in the
// gradient type would also change the bound path.
#define CUSTOM_COLOR(i, which, channel)                                                                                \
    PARTICLE_MODULE_PROPERTY(CustomDataModule, "CustomDataModule.color" #i "." #which "." #channel, kFloat,            \
                             m.colors[i].which.channel)
#define CUSTOM_COLOR4(i, which)                                                                                        \
    CUSTOM_COLOR(i, which, r), CUSTOM_COLOR(i, which, g), CUSTOM_COLOR(i, which, b), CUSTOM_COLOR(i, which, a)
const Entry kProperties[] = {
    PARTICLE_MODULE_PROPERTY(CustomDataModule, "CustomDataModule.enabled", kBool, m.EnabledFlag()),
    CUSTOM_VECTOR(0, 0),
    CUSTOM_VECTOR(0, 1),
    CUSTOM_VECTOR(0, 2),
    CUSTOM_VECTOR(0, 3),
    CUSTOM_VECTOR(1, 0),
    CUSTOM_VECTOR(1, 1),
    CUSTOM_VECTOR(1, 2),
    CUSTOM_VECTOR(1, 3),
    CUSTOM_COLOR4(0, minColor),
    CUSTOM_COLOR4(0, maxColor),
    CUSTOM_COLOR4(1, minColor),
    CUSTOM_COLOR4(1, maxColor),
};
#undef CUSTOM_COLOR4
#undef CUSTOM_COLOR
#undef CUSTOM_VECTOR
} // namespace custom_data_module_detail

CustomDataModule::CustomDataModule() : ParticleSystemModule(false)
{
    for (auto& stream : vectors)
        for (MinMaxCurve& curve : stream)
            curve.Reset(kMinMaxCurveConstant, 1.0f);
    Reset();
}

// Leaves both streams disabled, with all four components selected and every curve a constant 0.
void CustomDataModule::Reset()
{
    enabled = false;
    for (int i = 0; i < kStreamCount; ++i)
    {
        mode[i] = kDisabled;
        vectorComponentCount[i] = 4;
        colors[i].Reset(kMinMaxGradientSingleColor);
        for (MinMaxCurve& curve : vectors[i])
            curve.Reset(kMinMaxCurveConstant, 0.0f);
    }
}

void CustomDataModule::CheckConsistency()
{
    // Brings the count into 1 to 4: -3 becomes 1 and 9 becomes 4.
    for (SInt32& count : vectorComponentCount)
        count = count <= 0 ? 1 : std::min(count, SInt32(4));
    static const char* const kNames[kStreamCount][4] = {{"CustomDataModule.vector0_0", "CustomDataModule.vector0_1",
                                                         "CustomDataModule.vector0_2", "CustomDataModule.vector0_3"},
                                                        {"CustomDataModule.vector1_0", "CustomDataModule.vector1_1",
                                                         "CustomDataModule.vector1_2", "CustomDataModule.vector1_3"}};
    for (int stream = 0; stream < kStreamCount; ++stream)
        for (int j = 0; j < 4; ++j)
        {
            // All four curves are repaired, including those beyond the component count, since
            // raising the count later brings them into use. The cache is rebuilt afterwards
            // because the constants may have changed.
            particle_stored_values::FiniteConstants(vectors[stream][j], 0.0f, kNames[stream][j]);
            vectors[stream][j].UpdatePolynomialCache();
        }
}

// Vector streams are written for particles from up to, but not including, to; colour streams
// ignore that range. A disabled stream keeps whatever the buffer holds.
void CustomDataModule::Update(ParticleBuffer& particles, size_t from, size_t to) const
{
    const size_t count = particles.GetCount();
    // The end may lie past the last particle; if from is not below the clamped end, the vector
    // loops do nothing.
    to = std::min(to, count);
    for (int s = 0; s < kStreamCount; ++s)
    {
        if (!particles.hasCustomData[s])
            continue;
        if (mode[s] == kVector)
        {
            // Clamped again so that the indices stay within the four arrays even if
            // CheckConsistency has not run. Components past the count are left unwritten.
            const int components = std::clamp(vectorComponentCount[s], SInt32(1), SInt32(4));
            for (int j = 0; j < components; ++j)
            {
                // Gives every component its own random stream, so they vary independently: stream
                // 1, component 2 adds 6. Changing this numbering would change the values existing
                // seeds produce.
                const UInt32 salt = kParticleStreamCustomVector + UInt32(4 * s + j);
                for (size_t block = from; block < to; block += 4)
                    for (size_t k = 0; k < 4 && block + k < to; ++k)
                    {
                        const size_t i = block + k;
                        particles.customData[s][j][i] = vectors[s][j].Evaluate(
                            particles.agePercent[i] * 0.01f, ParticleRandom01(particles.randomSeed[i], salt));
                    }
            }
        }
        else if (mode[s] == kColor)
        {
            // Every particle, not only the step's range.
            const UInt32 salt = kParticleStreamCustomColor - UInt32(s);
            // Starts at 0 and runs to the full count, so colours of older particles follow their
            // age even when the step covers only new ones.
            for (size_t block = 0; block < count; block += 4)
                for (size_t k = 0; k < 4 && block + k < count; ++k)
                {
                    const size_t i = block + k;
                    // One random number serves all four channels, so the result is a single point
                    // between the two colours or gradients and not a separate mix per channel.
                    const ColorRGBA c = custom_data_module_detail::EvaluateColor(
                        colors[s], particles.agePercent[i] * 0.01f, ParticleRandom01(particles.randomSeed[i], salt));
                    particles.customData[s][0][i] = c.r;
                    particles.customData[s][1][i] = c.g;
                    particles.customData[s][2][i] = c.b;
                    particles.customData[s][3][i] = c.a;
                }
        }
    }
}

// Hands the table to the base class, which refers to entries by the paths built above.
CustomDataModulePropertyBindings::CustomDataModulePropertyBindings()
    : ParticleModulePropertyBindings<CustomDataModule>(custom_data_module_detail::kProperties)
{
}
