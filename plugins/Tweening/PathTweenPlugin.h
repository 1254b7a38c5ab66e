#pragma once

#include "managed/engine/ValueTypes.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/TypedTween.h"

// Moves a position along a path at constant speed, reports the waypoints it
// passes and, when asked, turns the target to face along the path, a
// transform or a point. The begin, final and delta values are the one path.
namespace Tweening
{
typedef TypedTween<DazazEngine::Vector3, TweenPath*, PathOptions> PathTween;

struct PathTweenPlugin : TweenPlugin<DazazEngine::Vector3, TweenPath*, PathOptions>
{
    typedef TweenPlugin<DazazEngine::Vector3, TweenPath*, PathOptions> Base;
    typedef Base::Tween Tween;
    typedef DazazEngine::Vector3 Vector3;

    // The one instance, kept with the custom plug-ins; the default lookup
    // never yields it.
    static Base* Get();

    void ResetImpl(Tween* t);
    void ApplyFromImpl(Tween*, bool) {}
    TweenPath* ToStoreValueImpl(Tween* t, Vector3) { return t->finalValue; }
    void MakeEndRelativeImpl(Tween* t);
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(PathOptions, float unitsPerSecond, TweenPath* path)
    {
        return ro2ded::NullCheck(path)->length / unitsPerSecond;
    }
    void ApplyImpl(PathOptions options, Tween* t, bool, ValueReader<Vector3>*, ValueWriter<Vector3>* writer,
                   float elapsed, TweenPath*, TweenPath* delta, float duration, bool inverse, StepNotice notice);
    static void Orient(PathOptions options, Tween* t, TweenPath* path, float fraction, Vector3 position,
                       StepNotice notice);

    static void DefineClass(ro2ded::ClassBuilder<PathTweenPlugin>& c);
};
} // namespace Tweening
