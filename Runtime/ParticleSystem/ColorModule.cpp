/*
 * Multiplies packed 8-bit particle colours by a colour gradient, read at the particle's age in one
 * module and at its speed in the other. The batched Update methods give MultiplyColors a function
 * that yields the gradient time; it works in blocks of four through a GradientSampler built once
 * per call. The EvaluateSingle methods handle one record through MultiplySingle, which takes
 * another evaluation and product path. Both paths draw a particle's random number from its seed
 * and the module's stream constant, so a particle keeps the same pick from update to update. None
 * of these methods tests the enabled flag.
 */
#include "Runtime/ParticleSystem/ColorModule.h"

#include <algorithm>
#include <cstring>

#include "Runtime/ParticleSystem/ParticleModuleSpace.h"
#include "Runtime/ParticleSystem/ParticleRandom.h"
#include "Runtime/ParticleSystem/StoredParticleValues.h"

namespace color_module_detail
{
// Blends from a to b by f / 256 in integers, rounding to nearest through the added 128. The
// negative branch makes the division round down, where C++ would round towards zero: a 10, b 5, f
// 100 gives step -372, floored -2 and the result 8.
UInt8 Lerp8(UInt8 a, UInt8 b, int f)
{
    const int step = (int(b) - int(a)) * f + 128;
    const int floored = step >= 0 ? step / 256 : -((-step + 255) / 256);
    return UInt8(int(a) + floored);
}

GradientColor32 Lerp8(const GradientColor32& a, const GradientColor32& b, int f)
{
    return GradientColor32{Lerp8(a.r, b.r, f), Lerp8(a.g, b.g, f), Lerp8(a.b, b.b, f), Lerp8(a.a, b.a, f)};
}

GradientColor32 EvaluateBaked(const BakedGradient& gradient, float t, bool blend)
{
    return blend ? EvaluateBakedBlend(gradient, t) : EvaluateBakedFixed(gradient, t);
}

// A missing gradient counts as blending, but that answer is never used: Sample4 reads a baked
// gradient only after checking that its source exists.
bool Blends(const Gradient* gradient)
{
    return gradient == nullptr || gradient->mode == Gradient::kModeBlend;
}

// The factors of four particles whose gradient times and random numbers
// are t and r; the gradients read per particle use their baked forms.
struct GradientSampler
{
    // Held by reference, so the sampled gradient must outlive the sampler and stay unchanged while
    // it is in use.
    const MinMaxGradient& gradient;
    BakedGradient max, min;
    bool maxBlend, minBlend;

    explicit GradientSampler(const MinMaxGradient& value)
        : gradient(value), maxBlend(Blends(value.FindMaxGradient())), minBlend(Blends(value.FindMinGradient()))
    {
        // Bakes both gradients once here, so that the loop over the particles only walks the baked
        // key arrays.
        value.CollectKeyTimes(max, min);
    }

    void Sample4(const float t[4], const float r[4], GradientColor32 out[4]) const
    {
        const UInt16 mode = gradient.GetMode();
        // The baked path needs every gradient the mode reads: the max one in both modes, the min
        // one only for two gradients. Any other mode, or a missing gradient, goes to Evaluate4.
        const bool baked = (mode == kMinMaxGradientGradient || mode == kMinMaxGradientTwoGradients) &&
                           gradient.FindMaxGradient() != nullptr &&
                           (mode == kMinMaxGradientGradient || gradient.FindMinGradient() != nullptr);
        if (!baked)
        {
            gradient.Evaluate4(t, r, out);
            return;
        }
        for (int k = 0; k < 4; ++k)
        {
            const GradientColor32 high = EvaluateBaked(max, t[k], maxBlend);
            // The random number plays no part with a single gradient. With two, it becomes a
            // weight from min to max in 8 bits: r 0.5 gives int(127.5) = 127, slightly under half
            // way.
            if (mode == kMinMaxGradientGradient)
                out[k] = high;
            else
                out[k] = Lerp8(EvaluateBaked(min, t[k], minBlend), high, int(r[k] * 255.0f));
        }
    }
};

// The salt selects the random stream, and timeOf maps a particle index to a gradient time. The
// colors array must hold at least as many entries as there are particles.
template <class TimeOf>
void MultiplyColors(const MinMaxGradient& gradient, UInt32 salt, const ParticleBuffer& particles, UInt32* colors,
                    TimeOf&& timeOf)
{
    const GradientSampler sampler(gradient);
    const size_t count = particles.GetCount();
    for (size_t block = 0; block < count; block += 4)
    {
        // Six particles give blocks of 4 and 2 lanes. The spare lanes stay at zero, are sampled
        // along with the others and are dropped, because the write loop also stops at lanes.
        const size_t lanes = std::min<size_t>(4, count - block);
        float t[4] = {0, 0, 0, 0}, r[4] = {0, 0, 0, 0};
        for (size_t k = 0; k < lanes; ++k)
        {
            t[k] = timeOf(block + k);
            r[k] = ParticleRandom01(particles.randomSeed[block + k], salt);
        }
        GradientColor32 g[4];
        sampler.Sample4(t, r, g);
        for (size_t k = 0; k < lanes; ++k)
        {
            UInt8 c[4];
            // Copying through bytes keeps the channels in memory order r, g, b, a whatever the
            // machine's byte order, which shifting the packed integer would not.
            std::memcpy(c, &colors[block + k], 4);
            // A gradient channel of 255 leaves the colour unchanged and 0 clears it; 128 times 128
            // gives 64.
            c[0] = MultiplyColorExact(c[0], g[k].r);
            c[1] = MultiplyColorExact(c[1], g[k].g);
            c[2] = MultiplyColorExact(c[2], g[k].b);
            c[3] = MultiplyColorExact(c[3], g[k].a);
            std::memcpy(&colors[block + k], c, 4);
        }
    }
}

// Fills all four lanes with the same particle and reads lane 0, since the gradient is evaluated
// four at a time. It does not use the baked 8-bit sampling, and it multiplies with
// MultiplyColorChannel, so do not rely on bit-equal results with the batched path.
void MultiplySingle(const MinMaxGradient& gradient, float t, float r, UInt32& color)
{
    const float times[4] = {t, t, t, t}, randoms[4] = {r, r, r, r};
    GradientColor32 g[4];
    gradient.Evaluate4(times, randoms, g);
    UInt8 c[4];
    std::memcpy(c, &color, 4);
    c[0] = MultiplyColorChannel(c[0], g[0].r);
    c[1] = MultiplyColorChannel(c[1], g[0].g);
    c[2] = MultiplyColorChannel(c[2], g[0].b);
    c[3] = MultiplyColorChannel(c[3], g[0].a);
    std::memcpy(&color, c, 4);
}

using ColorEntry = ParticleModulePropertyBindings<ColorModule>::Entry;
// Maps property paths to the fields they drive. Of the gradient, only the channels of the two
// plain colours are listed; its mode and keys cannot be reached through this table.
const ColorEntry kColorProperties[] = {
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.gradient.minColor.r", kFloat, m.gradient.minColor.r),
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.gradient.minColor.g", kFloat, m.gradient.minColor.g),
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.gradient.minColor.b", kFloat, m.gradient.minColor.b),
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.gradient.minColor.a", kFloat, m.gradient.minColor.a),
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.gradient.maxColor.r", kFloat, m.gradient.maxColor.r),
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.gradient.maxColor.g", kFloat, m.gradient.maxColor.g),
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.gradient.maxColor.b", kFloat, m.gradient.maxColor.b),
    PARTICLE_MODULE_PROPERTY(ColorModule, "ColorModule.gradient.maxColor.a", kFloat, m.gradient.maxColor.a),
};
using BySpeedEntry = ParticleModulePropertyBindings<ColorBySpeedModule>::Entry;
// As above, with the two ends of the speed range added.
const BySpeedEntry kBySpeedProperties[] = {
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.enabled", kBool, m.EnabledFlag()),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.gradient.minColor.r", kFloat,
                             m.gradient.minColor.r),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.gradient.minColor.g", kFloat,
                             m.gradient.minColor.g),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.gradient.minColor.b", kFloat,
                             m.gradient.minColor.b),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.gradient.minColor.a", kFloat,
                             m.gradient.minColor.a),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.gradient.maxColor.r", kFloat,
                             m.gradient.maxColor.r),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.gradient.maxColor.g", kFloat,
                             m.gradient.maxColor.g),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.gradient.maxColor.b", kFloat,
                             m.gradient.maxColor.b),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.gradient.maxColor.a", kFloat,
                             m.gradient.maxColor.a),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.range.x", kFloat, m.range.x),
    PARTICLE_MODULE_PROPERTY(ColorBySpeedModule, "ColorBySpeedModule.range.y", kFloat, m.range.y),
};
} // namespace color_module_detail

GradientColor32 EvaluateBakedBlend(const BakedGradient& gradient, float t)
{
    // Keeps the index inside the 16 keys whatever count says. A single key has no neighbour to
    // blend with and is returned as it is.
    const int count = std::clamp(int(gradient.count), 1, 16);
    if (count == 1)
        return gradient.colors[0];
    int i = 1;
    // Stops at the first key later than t, or at the last key. The negated test also moves on when
    // the comparison involves NaN, so the walk still ends within the array.
    while (i < count - 1 && !(gradient.times[i] > t))
        ++i;
    // A time before the first key gives 0 here and so takes the first key's colour.
    const float x = std::clamp(t - gradient.times[i - 1], 0.0f, 1.0f);
    // Keys at 0.2 and 0.6 with t 0.3 give 0.1 * 2.5 * 255 = 63.75, cut to a weight of 63. Zero
    // times an infinite inverse is NaN, which fails the comparison below and selects the earlier
    // key.
    float f = x * gradient.inverseIntervals[i] * 255.0f;
    // Coinciding keys give an infinite inverse span.
    f = f >= 0.0f ? std::min(f, 255.0f) : 0.0f;
    return color_module_detail::Lerp8(gradient.colors[i - 1], gradient.colors[i], int(f));
}

GradientColor32 EvaluateBakedFixed(const BakedGradient& gradient, float t)
{
    const int count = std::clamp(int(gradient.count), 1, 16);
    int i = 0;
    // A time equal to a key's already belongs to the next one: with keys at 0.5 and 1, t 0.5
    // returns the second colour. Times past the last key keep the last colour.
    while (i < count - 1 && !(gradient.times[i] > t))
        ++i;
    return gradient.colors[i];
}

ColorModule::ColorModule() : ParticleSystemModule(false)
{
    Reset();
}

void ColorModule::Reset()
{
    enabled = false;
    gradient.Reset(kMinMaxGradientGradient);
}

void ColorModule::Update(const ParticleBuffer& particles, UInt32* colors) const
{
    // Ages are stored in percent, while gradient times run from 0 to 1.
    color_module_detail::MultiplyColors(gradient, kParticleStreamColor, particles, colors,
                                        [&](size_t i) { return particles.agePercent[i] * 0.01f; });
}

void ColorModule::EvaluateSingle(const ParticleRecord& particle, UInt32& color) const
{
    // Derives the age from the lifetimes: 4 at the start with 1 remaining gives 0.75. A zero start
    // lifetime would divide by zero, so it reads the start of the gradient.
    const float t = particle.startLifetime != 0.0f
                        ? (particle.startLifetime - particle.remainingLifetime) / particle.startLifetime
                        : 0.0f;
    color_module_detail::MultiplySingle(gradient, t, ParticleRandom01(particle.randomSeed, kParticleStreamColor),
                                        color);
}

ColorBySpeedModule::ColorBySpeedModule() : ParticleSystemModule(false)
{
    Reset();
}

void ColorBySpeedModule::Reset()
{
    enabled = false;
    range = Vector2f(0, 1);
    gradient.Reset(kMinMaxGradientGradient);
}

void ColorBySpeedModule::CheckConsistency()
{
    using namespace particle_stored_values;
    // Must come before the ordering step, because std::min would let a NaN in x through.
    range.x = Finite(range.x, 0.0f, "ColorBySpeedModule.range.x");
    range.y = Finite(range.y, 1.0f, "ColorBySpeedModule.range.y");
    // Keeps the range from being empty or reversed by moving x and leaving y: 5 to 2 becomes 1.999
    // to 2.
    range.x = std::min(range.x, range.y - 0.001f);
}

void ColorBySpeedModule::Update(const ParticleBuffer& particles, UInt32* colors) const
{
    float scale, offset;
    // Computed once for the whole batch; the range then costs each particle one multiply and one
    // add. Speeds outside the range are clamped to the ends of the gradient.
    ParticleSpeedScaleOffset(range, scale, offset);
    color_module_detail::MultiplyColors(
        gradient, kParticleStreamColorBySpeed, particles, colors,
        [&](size_t i) { return std::clamp(ParticleSpeed(particles, i) * scale + offset, 0.0f, 1.0f); });
}

void ColorBySpeedModule::EvaluateSingle(const ParticleRecord& particle, UInt32& color) const
{
    float scale, offset;
    ParticleSpeedScaleOffset(range, scale, offset);
    // The speed takes in the animated velocity as well as the particle's own.
    const float speed = ParticleRecordSpeed(particle.velocity, particle.animatedVelocity);
    const float t = std::clamp(speed * scale + offset, 0.0f, 1.0f);
    color_module_detail::MultiplySingle(gradient, t, ParticleRandom01(particle.randomSeed, kParticleStreamColorBySpeed),
                                        color);
}

ColorModulePropertyBindings::ColorModulePropertyBindings()
    : ParticleModulePropertyBindings<ColorModule>(color_module_detail::kColorProperties)
{
}

ColorBySpeedModulePropertyBindings::ColorBySpeedModulePropertyBindings()
    : ParticleModulePropertyBindings<ColorBySpeedModule>(color_module_detail::kBySpeedProperties)
{
}
