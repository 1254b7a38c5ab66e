/*
 * Turns a rotation by easing Euler angles and converting to a quaternion only when writing. The
 * mode in the options decides what the stored end means: a place to reach or, in the two add
 * modes, an amount to turn. ApplyFromImpl and ComputeDeltaImpl prepare begin and delta to suit,
 * and ApplyImpl combines them by the same mode.
 */
#include "plugins/Tweening/RotationTweenPlugin.h"

#include <cmath>

#include "plugins/Tweening/PluginSupport.h"

namespace Tweening
{
namespace rotation_plugin
{
typedef DazazEngine::Quaternion Quaternion;

inline Quaternion Rotation(DazazEngine::Vector3 degrees)
{
    return Quaternion::QuaternionEulerFromVector(degrees);
}
// ((s x inverse(s)) x a) x s: the amount turned about the world axes.
inline Quaternion AboutWorld(Quaternion s, Quaternion a)
{
    // s times its inverse is the identity apart from rounding, so this comes to a x s, where the
    // local form is s x a.
    return Quaternion::QuaternionMultiply(
        Quaternion::QuaternionMultiply(Quaternion::QuaternionMultiply(s, Quaternion::QuaternionInverse(s)), a), s);
}

// Angles above one turn wrap; then a difference beyond half a turn goes the
// other way round.
inline float ShortestComponent(float finalAngle, float beginAngle)
{
    // 370 becomes 10, while exactly 360 and negative angles stay as they are.
    if (finalAngle > 360.0f)
        finalAngle = std::fmod(finalAngle, 360.0f);
    float d = finalAngle - beginAngle;
    const float size = std::fabs(d);
    // From 350 to 10 the difference is -340, which becomes 20; from 10 to 350 it becomes -20.
    // Exactly half a turn keeps its direction.
    if (size > 180.0f)
        d = d > 0.0f ? -(360.0f - size) : 360.0f - size;
    return d;
}
} // namespace rotation_plugin

void RotationTweenPlugin::ApplyFromImpl(Tween* t, bool)
{
    using namespace rotation_plugin;
    const Vector3 old = t->finalValue;
    const Vector3 current = ro2ded::NullCheck(t->readValue)->Invoke().QuaternionGetEulerAngles();
    t->finalValue = current;
    const RotationMode mode = t->options.mode;
    Vector3 begin;
    if (mode == RotationMode::Full)
        begin = current + old;
    else if (mode == RotationMode::AddWorld || mode == RotationMode::AddLocal || t->relative)
    {
        // The reader was null-checked at the read above.
        const Quaternion r = t->readValue->Invoke();
        if (mode == RotationMode::AddWorld)
            begin = AboutWorld(r, Rotation(old)).QuaternionGetEulerAngles();
        else
            begin = Quaternion::QuaternionMultiply(r, Rotation(old)).QuaternionGetEulerAngles();
        // In the add modes the end is an amount, so the way back is the given turn negated: 90
        // degrees given means a delta of -90.
        t->finalValue = -old;
    }
    else
        begin = old;
    t->beginValue = begin;
    ro2ded::NullCheck(t->writeValue)->Invoke(Rotation(begin));
}

void RotationTweenPlugin::ComputeDeltaImpl(Tween* t)
{
    const RotationMode mode = t->options.mode;
    // The plain difference keeps whole turns, so 0 to 720 spins twice.
    if (mode == RotationMode::Full || t->relative)
        t->deltaValue = t->finalValue - t->beginValue;
    else if (mode == RotationMode::AddWorld || mode == RotationMode::AddLocal)
        t->deltaValue = t->finalValue;
    else
    {
        const Vector3 f = t->finalValue;
        const Vector3 b = t->beginValue;
        t->deltaValue = {rotation_plugin::ShortestComponent(f.x, b.x), rotation_plugin::ShortestComponent(f.y, b.y),
                         rotation_plugin::ShortestComponent(f.z, b.z)};
    }
}

void RotationTweenPlugin::ApplyImpl(RotationOptions options, Tween* t, bool, ValueReader<Quaternion>*,
                                    ValueWriter<Quaternion>* writer, float elapsed, Vector3 begin, Vector3 delta,
                                    float duration, bool, StepNotice)
{
    using namespace rotation_plugin;
    const Vector3 advanced = AdvanceForLoops(begin, delta, CumulativeLoopMoves(t));
    const float e = EasedFraction(t, elapsed, duration);
    if (options.mode == RotationMode::AddWorld || options.mode == RotationMode::AddLocal)
    {
        const Quaternion s = Rotation(begin);
        // The angles are scaled before conversion: 720 degrees at e = 0.25 gives a half turn,
        // whereas a quaternion made from 720 would already be no turn at all.
        const Quaternion a = Rotation(delta * e);
        ro2ded::NullCheck(writer)->Invoke(
            options.mode == RotationMode::AddWorld ? AboutWorld(s, a) : Quaternion::QuaternionMultiply(s, a));
        return;
    }
    ro2ded::NullCheck(writer)->Invoke(Rotation(advanced + delta * e));
}

void RotationTweenPlugin::DefineClass(ro2ded::ClassBuilder<RotationTweenPlugin>& c)
{
    DefinePluginClass(c, "RotationTweenPlugin");
}
} // namespace Tweening
