#pragma once

#include "managed/engine/ValueTypes.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TypedTween.h"

// A rotation read and written as a quaternion and kept as Euler angles in
// degrees, so it can turn past half a turn, the long way or by an amount.
namespace Tweening
{
struct RotationTweenPlugin : TweenPlugin<DazazEngine::Quaternion, DazazEngine::Vector3, RotationOptions>
{
    typedef TweenPlugin<DazazEngine::Quaternion, DazazEngine::Vector3, RotationOptions> Base;
    typedef Base::Tween Tween;
    typedef DazazEngine::Quaternion Quaternion;
    typedef DazazEngine::Vector3 Vector3;

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    Vector3 ToStoreValueImpl(Tween*, Quaternion value) { return value.QuaternionGetEulerAngles(); }
    void MakeEndRelativeImpl(Tween* t) { t->finalValue = t->finalValue + t->beginValue; }
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(RotationOptions, float unitsPerSecond, Vector3 delta)
    {
        return delta.Vector3Length() / unitsPerSecond;
    }
    void ApplyImpl(RotationOptions options, Tween* t, bool, ValueReader<Quaternion>*, ValueWriter<Quaternion>* writer,
                   float elapsed, Vector3 begin, Vector3 delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<RotationTweenPlugin>& c);
};
} // namespace Tweening
