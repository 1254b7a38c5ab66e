#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/AnimationEvent.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/Object.h"

// The animation clip asset; its base Motion is with Object.
namespace DazazEngine
{
struct GameObject;

struct AnimationClip : Motion
{
    // A new, empty native clip bound to this object.
    AnimationClip() { AnimationClipConstruct(); }
    void AnimationClipConstruct();
    // Poses go at time (seconds) as this clip says, by the clip's wrap mode.
    void SampleAnimation(GameObject* go, float time);
    float get_frameRate();
    void set_frameRate(float value);
    float get_length();
    int32_t get_wrapMode();
    void set_wrapMode(int32_t value);
    Bounds get_localBounds();
    void set_localBounds(Bounds value);
    bool get_legacy();
    void set_legacy(bool value);
    bool get_humanMotion();
    void ClearCurves();
    // Sets (curve given) or removes (null) the curve of one property of the
    // object at relativePath; type is the animated component's type.
    void SetCurve(System::String* relativePath, System::Type* type, System::String* propertyName,
                  AnimationCurve* curve);
    void EnsureQuaternionContinuity();
    // Events: a copy of evt goes before the events at its time or later; the
    // getter returns new copies in time order.
    void AddEvent(AnimationEvent* evt);
    System::ArrayOf<AnimationEvent*>* get_events();
    void set_events(System::ArrayOf<AnimationEvent*>* value);

    static void DefineClass(ro2ded::ClassBuilder<AnimationClip>& c);
};
} // namespace DazazEngine
