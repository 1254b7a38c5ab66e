/*
 * Declares two plug-ins with the same set of bodies, one for a value type and one for a managed
 * object. That difference decides the details: the Rect plug-in can pass values straight through,
 * while the RectOffset one has to copy and clear references.
 */
#pragma once

#include "managed/engine/RectOffset.h"
#include "managed/engine/ValueTypes.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TypedTween.h"

// Plug-ins of the Rect value and of the RectOffset object.
namespace Tweening
{
struct RectTweenPlugin : TweenPlugin<DazazEngine::Rect, DazazEngine::Rect, RectOptions>
{
    // DefinePluginClass finds the slots through this name, so each plug-in needs it.
    typedef TweenPlugin<DazazEngine::Rect, DazazEngine::Rect, RectOptions> Base;
    typedef Base::Tween Tween;
    typedef DazazEngine::Rect Rect;

    // Nothing to release in plain values, but the body must exist because DefinePluginClass binds
    // it.
    void ResetImpl(Tween*) {}
    void ApplyFromImpl(Tween* t, bool isRelative);
    // Returning the argument is already a copy, as Rect is a value.
    Rect ToStoreValueImpl(Tween*, Rect value) { return value; }
    void MakeEndRelativeImpl(Tween* t);
    // Reads the end as absolute, so a relative end goes through MakeEndRelativeImpl first.
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(RectOptions, float unitsPerSecond, Rect delta);
    void ApplyImpl(RectOptions options, Tween* t, bool, ValueReader<Rect>*, ValueWriter<Rect>* writer, float elapsed,
                   Rect begin, Rect delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<RectTweenPlugin>& c);
};

// Always writes whole numbers, into a new object each time.
struct RectOffsetTweenPlugin : TweenPlugin<DazazEngine::RectOffset*, DazazEngine::RectOffset*, EmptyOptions>
{
    typedef TweenPlugin<DazazEngine::RectOffset*, DazazEngine::RectOffset*, EmptyOptions> Base;
    typedef Base::Tween Tween;
    typedef DazazEngine::RectOffset RectOffset;

    // Holds the begin value during one evaluation; shared by every tween.
    static inline RectOffset* scratch = nullptr;

    void ResetImpl(Tween* t);
    void ApplyFromImpl(Tween* t, bool isRelative);
    // Returns a new object, so later changes to value do not move the stored begin.
    RectOffset* ToStoreValueImpl(Tween*, RectOffset* value);
    void MakeEndRelativeImpl(Tween* t);
    void ComputeDeltaImpl(Tween* t);
    float SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, RectOffset* delta);
    void ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<RectOffset*>*, ValueWriter<RectOffset*>* writer,
                   float elapsed, RectOffset* begin, RectOffset* delta, float duration, bool, StepNotice);
    static void DefineClass(ro2ded::ClassBuilder<RectOffsetTweenPlugin>& c);
};
} // namespace Tweening
