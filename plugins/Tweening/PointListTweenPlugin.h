#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TypedTween.h"

// Moves a Vector3 through a list of points, one segment after the other,
// each with its own duration and the ease restarting in every segment.
namespace Tweening
{
typedef System::ArrayOf<DazazEngine::Vector3> PointArray;

struct PointListTweenPlugin : TweenPlugin<DazazEngine::Vector3, PointArray*, PointListOptions>
{
    typedef TweenPlugin<DazazEngine::Vector3, PointArray*, PointListOptions> Base;
    typedef Base::Tween Tween;
    typedef DazazEngine::Vector3 Vector3;

    void ResetImpl(Tween* t);
    void ApplyFromImpl(Tween*, bool) {}
    PointArray* ToStoreValueImpl(Tween* t, Vector3 value);
    void MakeEndRelativeImpl(Tween* t);
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(PointListOptions options, float unitsPerSecond, PointArray* delta);
    void ApplyImpl(PointListOptions options, Tween* t, bool, ValueReader<Vector3>* reader, ValueWriter<Vector3>* writer,
                   float elapsed, PointArray* begin, PointArray* delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<PointListTweenPlugin>& c);
};
} // namespace Tweening
