/*
 * Eases the four components of a quaternion independently, with one shared plug-in object made on
 * demand. ApplyFromImpl and MakeEndRelativeImpl settle the two ends, ComputeDeltaImpl takes their
 * plain difference, and ApplyImpl writes begin plus the eased share of it.
 */
#include "plugins/Tweening/QuaternionComponentPlugin.h"

#include "platform/ro2ded/Objects.h"
#include "plugins/Tweening/PluginSupport.h"

namespace Tweening
{
using DazazEngine::Quaternion;

QuaternionComponentPlugin::Base* QuaternionComponentPlugin::Instance()
{
    // Made on first use and again on the first call after Forget has cleared the pointer.
    if (s_Instance == nullptr)
        s_Instance = ro2ded::New<QuaternionComponentPlugin>();
    return s_Instance;
}

void QuaternionComponentPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    // Saved first, because the next line replaces the end value with the current rotation.
    const Quaternion previous = t->finalValue;
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    t->beginValue = isRelative ? Quaternion::QuaternionMultiply(t->finalValue, previous) : previous;
    ro2ded::NullCheck(t->writeValue)->Invoke(t->beginValue);
}

void QuaternionComponentPlugin::MakeEndRelativeImpl(Tween* t)
{
    // Has to come before ComputeDeltaImpl, which reads the end as absolute. Quaternion products
    // depend on the order of their operands.
    t->finalValue = Quaternion::QuaternionMultiply(t->finalValue, t->beginValue);
}

void QuaternionComponentPlugin::ComputeDeltaImpl(Tween* t)
{
    const Quaternion f = t->finalValue;
    const Quaternion b = t->beginValue;
    t->deltaValue = Quaternion{f.x - b.x, f.y - b.y, f.z - b.z, f.w - b.w};
}

float QuaternionComponentPlugin::SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, Quaternion delta)
{
    return delta.QuaternionGetEulerAngles().Vector3Length() / unitsPerSecond;
}

// Every loop runs from the begin value: cumulative loops add nothing here.
void QuaternionComponentPlugin::ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<Quaternion>*,
                                          ValueWriter<Quaternion>* writer, float elapsed, Quaternion begin,
                                          Quaternion delta, float duration, bool, StepNotice)
{
    const float e = EasedFraction(t, elapsed, duration);
    // A w going from 1 to 0.5 has a delta of -0.5 and is written as 0.75 at e = 0.5.
    ro2ded::NullCheck(writer)->Invoke(
        Quaternion{begin.x + delta.x * e, begin.y + delta.y * e, begin.z + delta.z * e, begin.w + delta.w * e});
}

void QuaternionComponentPlugin::DefineClass(ro2ded::ClassBuilder<QuaternionComponentPlugin>& c)
{
    DefinePluginClass(c, "QuaternionComponentPlugin");
}
} // namespace Tweening
