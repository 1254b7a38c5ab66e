#pragma once

#include "managed/engine/ValueTypes.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TypedTween.h"

// A rotation read and stored as a quaternion whose four components are
// eased one by one and written without normalising. The registry never
// hands it out: rotation shortcuts that want raw component interpolation
// pass the shared instance themselves.
namespace Tweening
{
struct QuaternionComponentPlugin : TweenPlugin<DazazEngine::Quaternion, DazazEngine::Quaternion, EmptyOptions>
{
    typedef TweenPlugin<DazazEngine::Quaternion, DazazEngine::Quaternion, EmptyOptions> Base;
    typedef Base::Tween Tween;
    typedef DazazEngine::Quaternion Quaternion;

    static Base* Instance();

    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    Quaternion ToStoreValueImpl(Tween*, Quaternion value) { return value; }
    void MakeEndRelativeImpl(Tween* t);
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, Quaternion delta);
    void ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<Quaternion>*, ValueWriter<Quaternion>* writer,
                   float elapsed, Quaternion begin, Quaternion delta, float duration, bool, StepNotice);

    // Forgotten with the runtime that made it.
    static void Forget() { s_Instance = nullptr; }
    static void DefineClass(ro2ded::ClassBuilder<QuaternionComponentPlugin>& c);

private:
    static inline QuaternionComponentPlugin* s_Instance = nullptr;
};
} // namespace Tweening
