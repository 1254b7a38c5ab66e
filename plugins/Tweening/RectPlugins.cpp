/*
 * Tweens a Rect as a plain value and a RectOffset as a managed object with four integer fields. In
 * both, the begin and end are settled first, ComputeDeltaImpl stores end minus begin, and
 * ApplyImpl shifts the begin for cumulative loops before adding the eased delta. The Rect side
 * works in floats and rounds only on request; the RectOffset side wraps its integer sums, rounds
 * each eased field and takes care not to alter objects it was given.
 */
#include "plugins/Tweening/RectPlugins.h"

#include <cmath>

#include "plugins/Tweening/PluginSupport.h"

namespace Tweening
{
namespace rect_plugins
{
// Position and size are rounded separately, so the far edge is not itself rounded: x 0.6 with
// width 0.6 becomes 1 and 1, an edge at 2, though 1.2 alone would round to 1.
inline DazazEngine::Rect SnapRect(DazazEngine::Rect r)
{
    return {SnapFloat(r.m_XMin), SnapFloat(r.m_YMin), SnapFloat(r.m_Width), SnapFloat(r.m_Height)};
}
inline DazazEngine::Rect AddRects(DazazEngine::Rect a, DazazEngine::Rect b)
{
    return {a.m_XMin + b.m_XMin, a.m_YMin + b.m_YMin, a.m_Width + b.m_Width, a.m_Height + b.m_Height};
}
inline DazazEngine::Rect ScaleRect(DazazEngine::Rect r, float f)
{
    return {r.m_XMin * f, r.m_YMin * f, r.m_Width * f, r.m_Height * f};
}
// RectOffset is a reference type, so assigning the pointer would share the fields; this gives the
// caller an object it may change.
inline DazazEngine::RectOffset* CopyOffset(DazazEngine::RectOffset* source)
{
    DazazEngine::RectOffset* s = ro2ded::NullCheck(source);
    return DazazEngine::RectOffset::RectOffsetConstruct(s->get_left(), s->get_right(), s->get_top(), s->get_bottom());
}
// Adds b's four fields to a's, in place.
inline void AddInPlace(DazazEngine::RectOffset* a, DazazEngine::RectOffset* b)
{
    // Only a is changed, so callers pass a copy they own. Sums past the int32_t range wrap round.
    ro2ded::NullCheck(a);
    ro2ded::NullCheck(b);
    a->set_left(WrapAdd(a->get_left(), b->get_left()));
    a->set_right(WrapAdd(a->get_right(), b->get_right()));
    a->set_top(WrapAdd(a->get_top(), b->get_top()));
    a->set_bottom(WrapAdd(a->get_bottom(), b->get_bottom()));
}
inline int32_t OffsetField(int32_t scratchField, int32_t deltaField, float e)
{
    // Scratch 3, delta 5 and e 0.5 make 5.5, written as 6; scratch 2 makes 4.5, written as 4. An
    // ease that overshoots the integer range is held at its end instead of wrapping.
    return SaturateTo<int32_t>(
        RoundHalfEven(static_cast<double>(e * static_cast<float>(deltaField) + static_cast<float>(scratchField))));
}
} // namespace rect_plugins

// Rect.

void RectTweenPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    // Kept before the end value is overwritten: the tween runs from the given value, or from it
    // plus the current one, back to the current one.
    const Rect old = t->finalValue;
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    t->beginValue = isRelative ? rect_plugins::AddRects(old, t->finalValue) : old;
    // Only the written value is snapped; the stored begin keeps its fractions, so the delta is
    // taken from the exact value.
    ro2ded::NullCheck(t->writeValue)->Invoke(t->options.snap ? rect_plugins::SnapRect(t->beginValue) : t->beginValue);
}

void RectTweenPlugin::MakeEndRelativeImpl(Tween* t)
{
    t->finalValue = rect_plugins::AddRects(t->finalValue, t->beginValue);
}

void RectTweenPlugin::ComputeDeltaImpl(Tween* t)
{
    const Rect f = t->finalValue;
    const Rect b = t->beginValue;
    t->deltaValue = {f.m_XMin - b.m_XMin, f.m_YMin - b.m_YMin, f.m_Width - b.m_Width, f.m_Height - b.m_Height};
}

float RectTweenPlugin::SpeedToDurationImpl(RectOptions, float unitsPerSecond, Rect delta)
{
    // Measured along the diagonal of the size change, with position left out: width 3 and height 4
    // at 5 units per second give 1 second.
    return std::sqrt(delta.m_Width * delta.m_Width + delta.m_Height * delta.m_Height) / unitsPerSecond;
}

void RectTweenPlugin::ApplyImpl(RectOptions options, Tween* t, bool, ValueReader<Rect>*, ValueWriter<Rect>* writer,
                                float elapsed, Rect begin, Rect delta, float duration, bool, StepNotice)
{
    const LoopMoves moves = CumulativeLoopMoves(t);
    // begin is this call's own copy, so the shift is worked out afresh on each evaluation and does
    // not pile up. Two finished loops with a width delta of 10 add 20.
    if (moves.hasOwn)
        begin = rect_plugins::AddRects(begin, rect_plugins::ScaleRect(delta, static_cast<float>(moves.own)));
    // A tween of 3 cumulative loops moves 3 deltas per parent pass, so 2 finished passes add 6.
    // For a tween that is not cumulative itself the scale is 1.
    if (moves.hasParent)
        begin = rect_plugins::AddRects(
            begin, rect_plugins::ScaleRect(rect_plugins::ScaleRect(delta, static_cast<float>(moves.parentScale)),
                                           static_cast<float>(moves.parentSteps)));
    const Rect value =
        rect_plugins::AddRects(begin, rect_plugins::ScaleRect(delta, EasedFraction(t, elapsed, duration)));
    ro2ded::NullCheck(writer)->Invoke(options.snap ? rect_plugins::SnapRect(value) : value);
}

void RectTweenPlugin::DefineClass(ro2ded::ClassBuilder<RectTweenPlugin>& c)
{
    DefinePluginClass(c, "RectTweenPlugin");
}

// RectOffset.

void RectOffsetTweenPlugin::ResetImpl(Tween* t)
{
    // These are references to managed objects, unlike the Rect plug-in's values, so they are
    // cleared to let go of them.
    t->beginValue = nullptr;
    t->finalValue = nullptr;
    t->deltaValue = nullptr;
}

void RectOffsetTweenPlugin::ApplyFromImpl(Tween* t, bool isRelative)
{
    // The caller's end-value object stays as given: a relative begin is a
    // new object.
    RectOffset* old = t->finalValue;
    // The object from the reader is kept as the end value without a copy.
    t->finalValue = ro2ded::NullCheck(t->readValue)->Invoke();
    RectOffset* begin = old;
    if (isRelative)
    {
        // The sum goes into a copy, so old keeps its fields; without isRelative, old itself
        // becomes the begin.
        begin = rect_plugins::CopyOffset(old);
        rect_plugins::AddInPlace(begin, t->finalValue);
    }
    t->beginValue = begin;
    ro2ded::NullCheck(t->writeValue)->Invoke(begin);
}

DazazEngine::RectOffset* RectOffsetTweenPlugin::ToStoreValueImpl(Tween*, RectOffset* value)
{
    return rect_plugins::CopyOffset(value);
}

void RectOffsetTweenPlugin::MakeEndRelativeImpl(Tween* t)
{
    // On a copy: the end value given by the caller is theirs.
    RectOffset* absolute = rect_plugins::CopyOffset(t->finalValue);
    rect_plugins::AddInPlace(absolute, t->beginValue);
    t->finalValue = absolute;
}

void RectOffsetTweenPlugin::ComputeDeltaImpl(Tween* t)
{
    RectOffset* f = ro2ded::NullCheck(t->finalValue);
    RectOffset* b = ro2ded::NullCheck(t->beginValue);
    // The delta is a new object, leaving both ends unchanged. A wrapped difference still leads
    // back to the end when added with WrapAdd.
    t->deltaValue = RectOffset::RectOffsetConstruct(
        WrapSubtract(f->get_left(), b->get_left()), WrapSubtract(f->get_right(), b->get_right()),
        WrapSubtract(f->get_top(), b->get_top()), WrapSubtract(f->get_bottom(), b->get_bottom()));
}

float RectOffsetTweenPlugin::SpeedToDurationImpl(EmptyOptions, float unitsPerSecond, RectOffset* delta)
{
    RectOffset* d = ro2ded::NullCheck(delta);
    // Only right and bottom enter the distance: changes of -3 and 4 at 5 units per second give 1
    // second.
    const float right = std::fabs(static_cast<float>(d->get_right()));
    const float bottom = std::fabs(static_cast<float>(d->get_bottom()));
    return std::sqrt(right * right + bottom * bottom) / unitsPerSecond;
}

void RectOffsetTweenPlugin::ApplyImpl(EmptyOptions, Tween* t, bool, ValueReader<RectOffset*>*,
                                      ValueWriter<RectOffset*>* writer, float elapsed, RectOffset* begin,
                                      RectOffset* delta, float duration, bool, StepNotice)
{
    if (scratch == nullptr)
        scratch = ro2ded::New<RectOffset>();
    ro2ded::NullCheck(begin);
    ro2ded::NullCheck(delta);
    // Copied into locals so that the loop shift does not reach the tween's begin object. The order
    // left, right, top, bottom must match in fields, deltas and the calls below.
    int32_t fields[4] = {begin->get_left(), begin->get_right(), begin->get_top(), begin->get_bottom()};
    const int32_t deltas[4] = {delta->get_left(), delta->get_right(), delta->get_top(), delta->get_bottom()};
    const LoopMoves moves = CumulativeLoopMoves(t);
    for (int32_t i = 0; i < 4; ++i)
    {
        if (moves.hasOwn)
            fields[i] = WrapAdd(fields[i], WrapMultiply(moves.own, deltas[i]));
        if (moves.hasParent)
            fields[i] = WrapAdd(fields[i], WrapMultiply(WrapMultiply(moves.parentScale, moves.parentSteps), deltas[i]));
    }
    // All four fields are overwritten on each evaluation, so nothing from another tween's use of
    // scratch carries over.
    scratch->set_left(fields[0]);
    scratch->set_right(fields[1]);
    scratch->set_top(fields[2]);
    scratch->set_bottom(fields[3]);
    const float e = EasedFraction(t, elapsed, duration);
    // The writer gets a new object, never scratch, whose fields the next evaluation changes.
    ro2ded::NullCheck(writer)->Invoke(
        RectOffset::RectOffsetConstruct(rect_plugins::OffsetField(scratch->get_left(), deltas[0], e),
                                        rect_plugins::OffsetField(scratch->get_right(), deltas[1], e),
                                        rect_plugins::OffsetField(scratch->get_top(), deltas[2], e),
                                        rect_plugins::OffsetField(scratch->get_bottom(), deltas[3], e)));
}

void RectOffsetTweenPlugin::DefineClass(ro2ded::ClassBuilder<RectOffsetTweenPlugin>& c)
{
    DefinePluginClass(c, "RectOffsetTweenPlugin");
}
} // namespace Tweening
