#pragma once

#include <cstdint>

#include "managed/engine/ValueTypes.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TypedTween.h"

// Plug-ins of the unsigned integers and of two-, three- and four-component
// vectors.
namespace Tweening
{
struct UInt32TweenPlugin : TweenPlugin<uint32_t, uint32_t, UnsignedOptions>
{
    typedef TweenPlugin<uint32_t, uint32_t, UnsignedOptions> Base;
    typedef Base::Tween Tween;

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    uint32_t ToStoreValueImpl(Tween*, uint32_t value) { return value; }
    void MakeEndRelativeImpl(Tween* t) { t->finalValue = t->finalValue + t->beginValue; }
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(UnsignedOptions, float unitsPerSecond, uint32_t delta);
    void ApplyImpl(UnsignedOptions options, Tween* t, bool, ValueReader<uint32_t>*, ValueWriter<uint32_t>* writer,
                   float elapsed, uint32_t begin, uint32_t delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<UInt32TweenPlugin>& c);
};

struct UInt64TweenPlugin : TweenPlugin<uint64_t, uint64_t, EmptyOptions>
{
    typedef TweenPlugin<uint64_t, uint64_t, EmptyOptions> Base;
    typedef Base::Tween Tween;

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    uint64_t ToStoreValueImpl(Tween*, uint64_t value) { return value; }
    void MakeEndRelativeImpl(Tween* t) { t->finalValue = t->finalValue + t->beginValue; }
    void ComputeDeltaImpl(Tween* t) { t->deltaValue = t->finalValue - t->beginValue; }
    float SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, uint64_t delta);
    void ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<uint64_t>*, ValueWriter<uint64_t>* writer, float elapsed,
                   uint64_t begin, uint64_t delta, float duration, bool, StepNotice);
    // begin + delta x eased in decimal (eased to 7 significant digits),
    // truncated toward zero and held inside the uint64 range.
    static uint64_t DecimalValue(uint64_t begin, uint64_t delta, float eased);
    static void DefineClass(ro2ded::ClassBuilder<UInt64TweenPlugin>& c);
};

// One plug-in per vector type; V is Vector2, Vector3 or Vector4.
template <typename V> struct VectorTweenPlugin : TweenPlugin<V, V, VectorOptions>
{
    typedef TweenPlugin<V, V, VectorOptions> Base;
    typedef typename Base::Tween Tween;

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    V ToStoreValueImpl(Tween*, V value) { return value; }
    void MakeEndRelativeImpl(Tween* t) { t->finalValue = t->finalValue + t->beginValue; }
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(VectorOptions, float unitsPerSecond, V delta);
    void ApplyImpl(VectorOptions options, Tween* t, bool, ValueReader<V>* reader, ValueWriter<V>* writer, float elapsed,
                   V begin, V delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<VectorTweenPlugin>& c);
};
typedef VectorTweenPlugin<DazazEngine::Vector2> Vector2TweenPlugin;
typedef VectorTweenPlugin<DazazEngine::Vector3> Vector3TweenPlugin;
typedef VectorTweenPlugin<DazazEngine::Vector4> Vector4TweenPlugin;

// The component index an axis option names for a vector of `count`
// components, or -1 when it means all of them.
int32_t SingleAxisIndex(AxisMask axes, int32_t count);
} // namespace Tweening
