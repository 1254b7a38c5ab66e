#pragma once

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TweenBase.h"

// Preparations of tweens whose end values depend on the target at the
// moment they start; false makes the start-up fail.
namespace Tweening
{
typedef System::ArrayOf<DazazEngine::Vector3> PointArray;
typedef TypedTween<DazazEngine::Quaternion, DazazEngine::Vector3, RotationOptions> RotationTween;
typedef TypedTween<DazazEngine::Vector3, PointArray*, PointListOptions> PointListTween;

struct StartupSpecials : System::Object
{
    // The final value, a world point, becomes the angles that face it.
    static bool PrepareLookAt(RotationTween* tween);
    // Offsets become positions around the current one; quadratic ease-out.
    static bool PreparePunch(PointListTween* tween);
    // As the punch, always linear.
    static bool PrepareShake(PointListTween* tween);
    // As the shake, with the offsets turned into the camera's local frame.
    static bool PrepareCameraShake(PointListTween* tween);

    static void DefineClass(ro2ded::ClassBuilder<StartupSpecials>& c);
};

// Punches and shakes are offsets from the value at their start-up. Several
// on one value at once share that rest value: one starting while another has
// the target displaced would otherwise take the displaced value as its rest
// and bring the target back there when it ends. Kept per target and read
// method: the rest and what the last of them left (read back). Not exposed
// to scripts.
struct OffsetTweenRests
{
    // The rest a new offset tween takes: the rest of the offset tweens that
    // last moved the same value while the target still shows what they left
    // there, else the current value.
    static DazazEngine::Vector3 RestFor(PointListTween* tween, DazazEngine::Vector3 current);
    // After an offset tween wrote its target: what it left there.
    static void NoteWrite(PointListTween* tween);
    static void Clear();
};
} // namespace Tweening
