/*
 * Turns normalised times and random numbers into 8-bit colours, four particles per call. The
 * public Evaluate4 looks at the gradients' own modes and forwards to one of four compiled
 * variants, which samples to bytes first and mixes pairs of colours in integer arithmetic. The
 * gradients are owned heap objects made when a mode or a getter first needs them, so the const
 * evaluation stands in a default gradient for a null one. Copies are deep, and assignment releases
 * the old gradients before it copies.
 */
#include "Runtime/ParticleSystem/MinMaxGradient.h"

#include <cmath>

#include "Runtime/core/memory/MemorySystem.h"

namespace min_max_gradient_detail
{
UInt8 ToByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    // Adding 0.5 before the truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return UInt8(clamped * 255.0f + 0.5f);
}

void ToBytes(const Gradient::Colors4& planes, GradientColor32 out[4])
{
    for (int i = 0; i < 4; ++i)
        out[i] = GradientColor32{ToByte(planes.r[i]), ToByte(planes.g[i]), ToByte(planes.b[i]), ToByte(planes.a[i])};
}

// a + floor((k * (b - a) + 128) / 256) per channel, k the random number's
// whole 255ths.
UInt8 Lerp8(UInt8 a, UInt8 b, int k)
{
    const int step = k * (int(b) - int(a)) + 128;
    // Integer division truncates towards zero, so negative steps need their own branch to round
    // down. With a = 200, b = 100, k = 128 the step is -12672, which floors to -50 and gives 150;
    // plain division would give 151.
    const int floored = step >= 0 ? step / 256 : -((-step + 255) / 256);
    return UInt8(int(a) + floored);
}

GradientColor32 Lerp8(const GradientColor32& a, const GradientColor32& b, float r)
{
    // For r in [0, 1] k runs from 0 to 255 and doesn't reach 256, so a wide blend stops just short
    // of b: from 0 to 255 at k = 255 the result is 254.
    const int k = int(r * 255.0f);
    return GradientColor32{Lerp8(a.r, b.r, k), Lerp8(a.g, b.g, k), Lerp8(a.b, b.b, k), Lerp8(a.a, b.a, k)};
}

template <bool kBlend> void Sample(const Gradient& gradient, const float values[4], GradientColor32 out[4])
{
    if constexpr (kBlend)
        GradientSampleBlend4(gradient, values, out);
    else
        GradientSampleFixed4(gradient, values, out);
}
} // namespace min_max_gradient_detail

void GradientSampleBlend4(const Gradient& gradient, const float values[4], GradientColor32 out[4])
{
    min_max_gradient_detail::ToBytes(Gradient::EvaluateBlend4(gradient, values), out);
}

void GradientSampleFixed4(const Gradient& gradient, const float values[4], GradientColor32 out[4])
{
    min_max_gradient_detail::ToBytes(Gradient::EvaluateFixed4(gradient, values), out);
}

GradientColor32 ToColor32(const ColorRGBA& color)
{
    using min_max_gradient_detail::ToByte;
    return GradientColor32{ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

MinMaxGradient::MinMaxGradient(const MinMaxGradient& other)
{
    CopyFrom(other);
}

MinMaxGradient& MinMaxGradient::operator=(const MinMaxGradient& other)
{
    // Self-assignment must be skipped, because Release would delete the very gradients CopyFrom is
    // about to read.
    if (this != &other)
    {
        Release();
        CopyFrom(other);
    }
    return *this;
}

MinMaxGradient::~MinMaxGradient()
{
    Release();
}

void MinMaxGradient::Release()
{
    DeleteWithLabel(minGradient, kMemParticles);
    DeleteWithLabel(maxGradient, kMemParticles);
    // The getters allocate only when they see null, so a pointer left set here would make them
    // hand out freed memory.
    minGradient = maxGradient = nullptr;
}

// Overwrites both pointers without freeing them, so the object must own no gradients on entry: the
// copy constructor starts with none, and assignment calls Release first.
void MinMaxGradient::CopyFrom(const MinMaxGradient& other)
{
    minColor = other.minColor;
    maxColor = other.maxColor;
    minMaxState = other.minMaxState;
    minGradient =
        other.minGradient != nullptr
            ? RequireAllocation(NewWithLabel<Gradient>(kMemParticles, *other.minGradient), "a particle gradient")
            : nullptr;
    maxGradient =
        other.maxGradient != nullptr
            ? RequireAllocation(NewWithLabel<Gradient>(kMemParticles, *other.maxGradient), "a particle gradient")
            : nullptr;
}

// Existing gradients are reset in place, even ones the new mode doesn't use, so references from
// the getters stay valid.
void MinMaxGradient::Reset(UInt16 mode)
{
    minColor = maxColor = ColorRGBA(1, 1, 1, 1);
    if (minGradient != nullptr)
        *minGradient = Gradient();
    if (maxGradient != nullptr)
        *maxGradient = Gradient();
    SetMode(mode);
}

// Gradients the new mode doesn't use are kept, so switching back finds their keys unchanged. The
// mode is stored without a range check.
void MinMaxGradient::SetMode(UInt16 mode)
{
    minMaxState = mode;
    if (mode == kMinMaxGradientGradient || mode == kMinMaxGradientTwoGradients || mode == kMinMaxGradientRandomColor)
        GetMaxGradient();
    if (mode == kMinMaxGradientTwoGradients)
        GetMinGradient();
}

Gradient& MinMaxGradient::GetMaxGradient()
{
    if (maxGradient == nullptr)
        maxGradient = RequireAllocation(NewWithLabel<Gradient>(kMemParticles), "a particle gradient");
    return *maxGradient;
}

Gradient& MinMaxGradient::GetMinGradient()
{
    if (minGradient == nullptr)
        minGradient = RequireAllocation(NewWithLabel<Gradient>(kMemParticles), "a particle gradient");
    return *minGradient;
}

void MinMaxGradient::CollectKeyTimes(BakedGradient& first, BakedGradient& second) const
{
    switch (minMaxState)
    {
    case kMinMaxGradientGradient:
    case kMinMaxGradientRandomColor:
        // A missing gradient leaves its output as the caller passed it.
        if (maxGradient != nullptr)
            first.Build(*maxGradient);
        break;
    case kMinMaxGradientTwoGradients:
        if (maxGradient != nullptr)
            first.Build(*maxGradient);
        if (minGradient != nullptr)
            second.Build(*minGradient);
        break;
    default:
        break;
    }
}

// True also when the mode ignores the min gradient or none exists, so the answer is false only for
// an existing, used gradient with a nonzero mode.
bool MinMaxGradient::MinSamplesAsBlend() const
{
    return !(minMaxState == kMinMaxGradientTwoGradients && minGradient != nullptr && minGradient->mode != 0);
}

bool MinMaxGradient::MaxSamplesAsBlend() const
{
    const bool usesMax = minMaxState == kMinMaxGradientGradient || minMaxState == kMinMaxGradientTwoGradients ||
                         minMaxState == kMinMaxGradientRandomColor;
    return !(usesMax && maxGradient != nullptr && maxGradient->mode != 0);
}

// Needs template arguments that agree with MinSamplesAsBlend and MaxSamplesAsBlend for the current
// state. They stay valid until the mode, a gradient's own mode or a gradient's existence changes.
template <bool kMinBlend, bool kMaxBlend>
void MinMaxGradient::Evaluate4(const float t[4], const float r[4], GradientColor32 out[4]) const
{
    using namespace min_max_gradient_detail;
    // A gradient the mode needs but nobody made samples as a default one.
    static const Gradient kDefault;
    const Gradient& max = maxGradient != nullptr ? *maxGradient : kDefault;
    const Gradient& min = minGradient != nullptr ? *minGradient : kDefault;
    switch (minMaxState)
    {
    case kMinMaxGradientSingleColor:
    {
        const GradientColor32 c = ToColor32(maxColor);
        for (int i = 0; i < 4; ++i)
            out[i] = c;
        return;
    }
    case kMinMaxGradientGradient:
        Sample<kMaxBlend>(max, t, out);
        return;
    case kMinMaxGradientTwoColors:
    {
        const GradientColor32 a = ToColor32(minColor), b = ToColor32(maxColor);
        for (int i = 0; i < 4; ++i)
            out[i] = Lerp8(a, b, r[i]);
        return;
    }
    case kMinMaxGradientTwoGradients:
    {
        GradientColor32 low[4], high[4];
        Sample<kMinBlend>(min, t, low);
        Sample<kMaxBlend>(max, t, high);
        for (int i = 0; i < 4; ++i)
            out[i] = Lerp8(low[i], high[i], r[i]);
        return;
    }
    default:
        // Random colour passes r where the other modes pass t, so a particle with a fixed r keeps
        // one colour. This path reads the gradient's mode at run time and ignores kMaxBlend.
        EvaluateGradient4(max, r, out);
        return;
    }
}

// The template's body lives in this source file, so callers elsewhere link against these four
// instantiations.
template void MinMaxGradient::Evaluate4<true, true>(const float[4], const float[4], GradientColor32[4]) const;
template void MinMaxGradient::Evaluate4<true, false>(const float[4], const float[4], GradientColor32[4]) const;
template void MinMaxGradient::Evaluate4<false, true>(const float[4], const float[4], GradientColor32[4]) const;
template void MinMaxGradient::Evaluate4<false, false>(const float[4], const float[4], GradientColor32[4]) const;

void MinMaxGradient::Evaluate4(const float t[4], const float r[4], GradientColor32 out[4]) const
{
    const bool minBlend = MinSamplesAsBlend(), maxBlend = MaxSamplesAsBlend();
    if (minBlend)
        maxBlend ? Evaluate4<true, true>(t, r, out) : Evaluate4<true, false>(t, r, out);
    else
        maxBlend ? Evaluate4<false, true>(t, r, out) : Evaluate4<false, false>(t, r, out);
}

void MinMaxGradient::EvaluateGradient4(const Gradient& gradient, const float values[4], GradientColor32 out[4])
{
    if (gradient.mode == 0)
        GradientSampleBlend4(gradient, values, out);
    else
        GradientSampleFixed4(gradient, values, out);
}
