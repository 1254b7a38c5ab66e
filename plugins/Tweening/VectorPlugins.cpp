/*
 * Turns elapsed time into written values for tweens over unsigned integers and vectors. Once a
 * tween's begin and final values are settled (ApplyFromImpl exchanges their roles for a tween that
 * starts from a given value), ComputeDeltaImpl stores their difference, and ApplyImpl shifts begin
 * for cumulative loops, scales the delta by the eased fraction and hands the result to the writer.
 * ApplyImpl works from the delta it is passed, so a change to begin or final has no effect until
 * the delta is computed again. The vector plug-in is one template that reaches components by index
 * through a small traits type.
 */
#include "plugins/Tweening/VectorPlugins.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plugins/Tweening/PluginSupport.h"

namespace Tweening
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

namespace vector_plugins
{
// Lets the template code reach components by index although the vectors name their fields and
// length methods differently. The primary template has no definition, so a V without a
// specialisation fails to compile.
template <typename V> struct VectorTraits;
template <> struct VectorTraits<Vector2>
{
    static constexpr int32_t kCount = 2;
    static constexpr const char* kName = "Vector2TweenPlugin";
    // Returns a reference so that callers can assign through it. Every index but 0 means y, so the
    // caller has to keep i below kCount.
    static float& At(Vector2& v, int32_t i) { return i == 0 ? v.x : v.y; }
    static float Length(Vector2 v) { return v.Vector2Length(); }
};
template <> struct VectorTraits<Vector3>
{
    static constexpr int32_t kCount = 3;
    static constexpr const char* kName = "Vector3TweenPlugin";
    static float& At(Vector3& v, int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }
    static float Length(Vector3 v) { return v.Vector3Length(); }
};
template <> struct VectorTraits<Vector4>
{
    static constexpr int32_t kCount = 4;
    static constexpr const char* kName = "Vector4TweenPlugin";
    static float& At(Vector4& v, int32_t i) { return i == 0 ? v.x : (i == 1 ? v.y : (i == 2 ? v.z : v.w)); }
    static float Length(Vector4 v) { return v.Vector4Length(); }
};

// Snaps the named component, or every one for -1.
template <typename V> V SnapComponents(V v, int32_t axis)
{
    typedef VectorTraits<V> Tr;
    for (int32_t i = 0; i < Tr::kCount; ++i)
    {
        if (axis < 0 || axis == i)
            Tr::At(v, i) = SnapFloat(Tr::At(v, i));
    }
    return v;
}
} // namespace vector_plugins

// Z asked of a two-component vector, or W of one with fewer than four, gives -1, so such a tween
// runs on all components instead of none. Every value other than the four single axes ends there
// too.
int32_t SingleAxisIndex(AxisMask axes, int32_t count)
{
    switch (axes)
    {
    case AxisMask::X:
        return 0;
    case AxisMask::Y:
        return 1;
    case AxisMask::Z:
        return count >= 3 ? 2 : -1;
    case AxisMask::W:
        return count >= 4 ? 3 : -1;
    default:
        return -1;
    }
}

// Unsigned 32-bit: the delta is kept non-negative with a direction flag.

void UInt32TweenPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    // The configured final value becomes the start and the value read now becomes the end, so the
    // old final must be saved before it is overwritten. With 10 read and 5 configured, a relative
    // tween runs from 15 to 10, an absolute one from 5 to 10. The write puts the target on the
    // start at once.
    const uint32_t old = t->finalValue;
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    t->beginValue = isRelative ? old + t->finalValue : old;
    ro2ded::NullCheck(t->writeValue)->Invoke(t->beginValue);
}

void UInt32TweenPlugin::ComputeDeltaImpl(Tween* t)
{
    // Subtracting the larger value from the smaller would wrap to a huge unsigned number. From 10
    // to 4 the flag is true and the delta 6; ApplyImpl then subtracts where it would otherwise
    // add.
    t->options.negativeDelta = t->finalValue < t->beginValue;
    t->deltaValue = t->options.negativeDelta ? t->beginValue - t->finalValue : t->finalValue - t->beginValue;
}

float UInt32TweenPlugin::SpeedToDurationImpl(UnsignedOptions, float unitsPerSecond, uint32_t delta)
{
    // The absolute value lets a negative speed give the same duration as a positive one. A speed
    // of zero gives infinity, or NaN when the delta is zero too.
    return std::fabs(static_cast<float>(delta) / unitsPerSecond);
}

void UInt32TweenPlugin::ApplyImpl(UnsignedOptions options, Tween* t, bool, ValueReader<uint32_t>*,
                                  ValueWriter<uint32_t>* writer, float elapsed, uint32_t begin, uint32_t delta,
                                  float duration, bool, StepNotice)
{
    const LoopMoves moves = CumulativeLoopMoves(t);
    uint32_t move = 0;
    // The casts to uint32_t make these products wrap modulo 2^32, where signed multiplication
    // could overflow with undefined behaviour.
    if (moves.hasOwn)
        move += delta * static_cast<uint32_t>(moves.own);
    if (moves.hasParent)
        move += delta * static_cast<uint32_t>(moves.parentScale) * static_cast<uint32_t>(moves.parentSteps);
    // The loop shift follows the direction of travel: from 100 down to 90 the delta is 10, and two
    // finished loops move begin to 80.
    begin = options.negativeDelta ? begin - move : begin + move;
    const float eased = EasedFraction(t, elapsed, duration);
    const uint32_t amount = SaturateTo<uint32_t>(RoundHalfEven(static_cast<double>(eased * static_cast<float>(delta))));
    ro2ded::NullCheck(writer)->Invoke(options.negativeDelta ? begin - amount : begin + amount);
}

void UInt32TweenPlugin::DefineClass(ro2ded::ClassBuilder<UInt32TweenPlugin>& c)
{
    DefinePluginClass(c, "UInt32TweenPlugin");
}

// Unsigned 64-bit.

void UInt64TweenPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    const uint64_t old = t->finalValue;
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    t->beginValue = isRelative ? old + t->finalValue : old;
    ro2ded::NullCheck(t->writeValue)->Invoke(t->beginValue);
}

float UInt64TweenPlugin::SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, uint64_t delta)
{
    return std::fabs(static_cast<float>(delta) / unitsPerSecond);
}

// Uses the decimal digits of eased as an integer, so that 64-bit operands keep the low bits a
// floating-point product would drop. For begin 10, delta 5 and eased 0.5 the text is 5.000000e-01,
// mantissa 5000000 and scale 7; the product 25000000 shrinks to 2 with a remainder, and the result
// is 12.
uint64_t UInt64TweenPlugin::DecimalValue(uint64_t begin, uint64_t delta, float eased)
{
    typedef unsigned __int128 U128;
    // NaN has no digits to read and leaves the value at begin; infinity is handled next and goes
    // to the end of the range its sign points to.
    if (delta == 0 || eased == 0.0f || std::isnan(eased))
        return begin;
    if (std::isinf(eased))
        return eased > 0.0f ? UINT64_MAX : 0;
    // The eased fraction as a decimal of 7 significant digits: m x 10^-scale.
    char text[32];
    std::snprintf(text, sizeof(text), "%.6e", static_cast<double>(std::fabs(eased)));
    uint64_t mantissa = 0;
    const char* p = text;
    for (; *p != '\0' && *p != 'e'; ++p)
    {
        // Only digits are taken, so the decimal separator drops out whichever character the locale
        // uses for it.
        if (*p >= '0' && *p <= '9')
            mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
    }
    const int32_t exponent = *p == 'e' ? std::atoi(p + 1) : 0;
    int32_t scale = 6 - exponent;
    const bool negative = eased < 0.0f;
    // 10^19 x 2^64 x 10^7 would not fit: so large a fraction leaves the range.
    if (scale < -12)
        return negative ? 0 : UINT64_MAX;
    U128 product = static_cast<U128>(delta) * mantissa;
    // At the lowest scale let through, -12, the product stays under 2^64 x 10^19, about 1.8e38,
    // which fits below 2^128.
    for (; scale < 0; ++scale)
        product *= 10;
    // floor and ceiling of product / 10^scale.
    bool remainder = false;
    // Each pass drops one decimal digit and remembers whether any dropped digit was non-zero,
    // which is what separates floor from ceiling below.
    for (; scale > 0 && product != 0; --scale)
    {
        remainder = remainder || product % 10 != 0;
        product /= 10;
    }
    if (scale > 0)
        remainder = true;
    if (!negative)
    {
        // Added in 128 bits, so a sum past the uint64 range is seen and held instead of wrapping.
        const U128 total = static_cast<U128>(begin) + product;
        return total > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(total);
    }
    // begin - x truncated toward zero: the ceiling of x comes off while the
    // result stays positive; below zero holds at 0.
    const U128 down = product + (remainder ? 1 : 0);
    if (static_cast<U128>(begin) < product || (static_cast<U128>(begin) == product && remainder))
        return 0;
    return static_cast<uint64_t>(static_cast<U128>(begin) - down);
}

void UInt64TweenPlugin::ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<uint64_t>*, ValueWriter<uint64_t>* writer,
                                  float elapsed, uint64_t begin, uint64_t delta, float duration, bool, StepNotice)
{
    const LoopMoves moves = CumulativeLoopMoves(t);
    if (moves.hasOwn)
        begin += delta * static_cast<uint64_t>(static_cast<int64_t>(moves.own));
    if (moves.hasParent)
        begin += delta * static_cast<uint64_t>(static_cast<int64_t>(moves.parentScale)) *
                 static_cast<uint64_t>(static_cast<int64_t>(moves.parentSteps));
    ro2ded::NullCheck(writer)->Invoke(DecimalValue(begin, delta, EasedFraction(t, elapsed, duration)));
}

void UInt64TweenPlugin::DefineClass(ro2ded::ClassBuilder<UInt64TweenPlugin>& c)
{
    DefinePluginClass(c, "UInt64TweenPlugin");
}

// Vectors.

template <typename V> void VectorTweenPlugin<V>::ApplyFromImpl(Tween* t, bool isRelative)
{
    typedef vector_plugins::VectorTraits<V> Tr;
    const V old = t->finalValue;
    const V current = ro2ded::NullCheck(t->readValue)->Invoke();
    t->finalValue = current;
    t->beginValue = isRelative ? t->finalValue + old : old;
    const int32_t axis = SingleAxisIndex(t->options.axes, Tr::kCount);
    V written = t->beginValue;
    if (axis >= 0)
    {
        // With one axis named, the other components are written back as just read, so only the
        // named one jumps to the start.
        written = current;
        V begin = t->beginValue;
        Tr::At(written, axis) = Tr::At(begin, axis);
    }
    // Only the written copy is snapped; beginValue keeps its fraction, so the delta is computed
    // from the exact start.
    if (t->options.snapping)
        written = vector_plugins::SnapComponents(written, axis);
    ro2ded::NullCheck(t->writeValue)->Invoke(written);
}

template <typename V> void VectorTweenPlugin<V>::ComputeDeltaImpl(Tween* t)
{
    typedef vector_plugins::VectorTraits<V> Tr;
    const int32_t axis = SingleAxisIndex(t->options.axes, Tr::kCount);
    const V difference = t->finalValue - t->beginValue;
    if (axis < 0)
    {
        t->deltaValue = difference;
        return;
    }
    // The other components stay zero, so SpeedToDurationImpl measures the named axis alone: on X,
    // a difference of (3, 4) gives the delta (3, 0) and length 3.
    V delta{};
    V d = difference;
    Tr::At(delta, axis) = Tr::At(d, axis);
    t->deltaValue = delta;
}

template <typename V> float VectorTweenPlugin<V>::SpeedToDurationImpl(VectorOptions, float unitsPerSecond, V delta)
{
    return vector_plugins::VectorTraits<V>::Length(delta) / unitsPerSecond;
}

template <typename V>
void VectorTweenPlugin<V>::ApplyImpl(VectorOptions options, Tween* t, bool, ValueReader<V>* reader,
                                     ValueWriter<V>* writer, float elapsed, V begin, V delta, float duration, bool,
                                     StepNotice)
{
    typedef vector_plugins::VectorTraits<V> Tr;
    begin = AdvanceForLoops(begin, delta, CumulativeLoopMoves(t));
    const float e = EasedFraction(t, elapsed, duration);
    const int32_t axis = SingleAxisIndex(options.axes, Tr::kCount);
    V value;
    if (axis >= 0)
    {
        // The target is read again on each call, so components outside the named axis keep what
        // other code has given them meanwhile.
        value = ro2ded::NullCheck(reader)->Invoke();
        float component = Tr::At(begin, axis) + Tr::At(delta, axis) * e;
        Tr::At(value, axis) = options.snapping ? SnapFloat(component) : component;
    }
    else
    {
        for (int32_t i = 0; i < Tr::kCount; ++i)
        {
            const float component = Tr::At(begin, i) + Tr::At(delta, i) * e;
            Tr::At(value, i) = options.snapping ? SnapFloat(component) : component;
        }
    }
    ro2ded::NullCheck(writer)->Invoke(value);
}

template <typename V> void VectorTweenPlugin<V>::DefineClass(ro2ded::ClassBuilder<VectorTweenPlugin>& c)
{
    DefinePluginClass(c, vector_plugins::VectorTraits<V>::kName);
}

// The member bodies are defined in this source file, so other translation units can link only
// against the instantiations listed here.
template struct VectorTweenPlugin<Vector2>;
template struct VectorTweenPlugin<Vector3>;
template struct VectorTweenPlugin<Vector4>;
} // namespace Tweening
