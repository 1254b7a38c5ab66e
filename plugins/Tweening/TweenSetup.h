/*
 * Provides the chained setters that configure a tween, and the control and query calls that drive
 * it afterwards. Setters write into the tween and return it with its own static type, so calls can
 * be strung together. Loops, delay, speed basis, relative and FROM modes are refused once
 * settingsLocked is set, while handlers, tag, target, ease, update channel and plug-in options are
 * accepted as long as the tween is alive. Sequence calls become inserts on TweenSequence at a time
 * taken from the sequence or the caller. Control calls share one guard and leave the work to
 * TweenScheduler.
 */
#pragma once

#include <cmath>
#include <limits>

#include "Runtime/core/log/FiniteValueCheck.h"
#include "managed/engine/Random.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/CurveEase.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/PluginOptions.h"
#include "plugins/Tweening/TweenPath.h"
#include "plugins/Tweening/TweenPreset.h"
#include "plugins/Tweening/TweenScheduler.h"

namespace DazazEngine
{
struct Coroutine;
}

// Chained settings and control calls on one tween: each takes the tween
// first and returns it; a call on a null, killed or locked tween does nothing.
namespace Tweening
{
// The setters are templates over the tween type so that a chain keeps the concrete type. Later
// calls such as SetSnapping or SetPathLocks need it to choose their overload.
struct TweenSetup : System::Object
{
    // Clears the flag that MakeFrom tests, so a later MakeFrom returns the tween unchanged. A null
    // tween raises the null-reference error here instead of being skipped.
    static ValueTween* DisallowFrom(ValueTween* t)
    {
        ro2ded::NullCheck(t)->fromAllowed = false;
        return t;
    }
    // Like DisallowFrom, this raises on null and looks at neither alive nor settingsLocked.
    template <typename T> static T* SetStartupSpecial(T* t, StartupSpecial special)
    {
        ro2ded::NullCheck(t)->startupSpecial = special;
        return t;
    }
    template <typename T> static T* SetLoopCompleteHandler(T* t, TweenHandler* handler)
    {
        if (t != nullptr && t->alive)
            t->loopCompleteHandler = handler;
        return t;
    }
    template <typename T> static T* SetUpdateHandler(T* t, TweenHandler* handler)
    {
        if (t != nullptr && t->alive)
            t->updateHandler = handler;
        return t;
    }
    // Refused once the settings are locked. TweenControl::Kill reads the flag to decide whether
    // finishing the tween has already killed it.
    template <typename T> static T* SetKillOnComplete(T* t, bool kill)
    {
        if (t != nullptr && t->alive && !t->settingsLocked)
            t->killOnComplete = kill;
        return t;
    }
    template <typename T> static T* SetKillOnComplete(T* t) { return SetKillOnComplete(t, true); }
    template <typename T> static T* SetTag(T* t, System::Object* tag)
    {
        if (t != nullptr && t->alive)
            t->tag = tag;
        return t;
    }
    template <typename T> static T* SetPoolable(T* t, bool poolable)
    {
        if (t != nullptr && t->alive)
            t->poolable = poolable;
        return t;
    }
    template <typename T> static T* SetPoolable(T* t) { return SetPoolable(t, true); }
    // Only sets the flag; the stored duration is not converted at this point.
    template <typename T> static T* SetSpeedBased(T* t, bool speedBased)
    {
        if (t != nullptr && t->alive && !t->settingsLocked)
            t->durationIsSpeed = speedBased;
        return t;
    }
    template <typename T> static T* SetSpeedBased(T* t) { return SetSpeedBased(t, true); }
    // The handlers: stored while the tween is alive, also after it started;
    // a null handler clears the slot.
    template <typename T> static T* SetStartHandler(T* t, TweenHandler* handler)
    {
        return SetHandler(t, &TweenBase::startHandler, handler);
    }
    template <typename T> static T* SetPlayHandler(T* t, TweenHandler* handler)
    {
        return SetHandler(t, &TweenBase::playHandler, handler);
    }
    template <typename T> static T* SetPauseHandler(T* t, TweenHandler* handler)
    {
        return SetHandler(t, &TweenBase::pauseHandler, handler);
    }
    template <typename T> static T* SetRewindHandler(T* t, TweenHandler* handler)
    {
        return SetHandler(t, &TweenBase::rewindHandler, handler);
    }
    template <typename T> static T* SetCompleteHandler(T* t, TweenHandler* handler)
    {
        return SetHandler(t, &TweenBase::completeHandler, handler);
    }
    template <typename T> static T* SetKillHandler(T* t, TweenHandler* handler)
    {
        return SetHandler(t, &TweenBase::killHandler, handler);
    }
    // The slot has a different handler type from those SetHandler takes, so it needs its own
    // guarded store.
    template <typename T> static T* SetWaypointHandler(T* t, TweenIndexHandler* handler)
    {
        if (t != nullptr && t->alive)
            t->waypointHandler = handler;
        return t;
    }
    template <typename T> static T* SetUpdateChannel(T* t, UpdateChannel channel, bool ignoresTimeScale)
    {
        if (t != nullptr && t->alive)
            TweenScheduler::SetUpdateChannel(t, channel, ignoresTimeScale);
        return t;
    }
    // One half given: the other comes from the library's defaults.
    template <typename T> static T* SetUpdateChannel(T* t, bool ignoresTimeScale)
    {
        // The default is read at the time of the call and replaces a channel chosen earlier. To
        // keep a special channel, pass both halves to the full overload.
        return SetUpdateChannel(t, TweenFactory::defaultUpdateChannel, ignoresTimeScale);
    }
    template <typename T> static T* SetUpdateChannel(T* t, UpdateChannel channel)
    {
        // Likewise, an earlier time-scale choice is overwritten by the current default.
        return SetUpdateChannel(t, channel, TweenFactory::defaultIgnoresTimeScale);
    }
    // The target stays with its tween: CopySettings does not carry it over.
    template <typename T> static T* SetTarget(T* t, System::Object* target)
    {
        if (t != nullptr && t->alive)
            t->targetObject = target;
        return t;
    }
    template <typename T> static T* SetEase(T* t, EaseKind kind)
    {
        if (t == nullptr || !t->alive)
            return t;
        // An unknown kind gets a warning but is stored all the same.
        EaseEvaluator::WarnIfUnknown(kind);
        t->ease = kind;
        // Blink eases take a whole number as strength, cut towards zero: 4.7 becomes 4. The
        // strength is whatever the tween holds at this moment.
        if (EaseEvaluator::IsBlink(kind))
            t->easeStrength = std::trunc(t->easeStrength);
        // Drops a function left from an earlier custom ease, so that kind and function do not
        // contradict each other.
        t->easeFunction = nullptr;
        return t;
    }
    template <typename T> static T* SetEase(T* t, EaseKind kind, float strength)
    {
        if (t == nullptr || !t->alive)
            return t;
        // Has to be stored before the call below, which truncates the stored strength for blink
        // eases. In the other order a fractional strength would remain.
        t->easeStrength = strength;
        return SetEase(t, kind);
    }
    template <typename T> static T* SetEase(T* t, EaseKind kind, float strength, float wavePeriod)
    {
        if (t == nullptr || !t->alive)
            return t;
        // Stores the period, then passes through the strength overload to the plain one, so the
        // strength handling stays in one place.
        t->easeWavePeriod = wavePeriod;
        return SetEase(t, kind, strength);
    }
    template <typename T> static T* SetEase(T* t, CustomEaseFunction* function)
    {
        if (t == nullptr || !t->alive)
            return t;
        // The kind and the function are set as a pair; the strength and wave period keep their old
        // values.
        t->ease = EaseKind::Custom;
        t->easeFunction = function;
        return t;
    }
    template <typename T> static T* SetEase(T* t, DazazEngine::AnimationCurve* curve)
    {
        if (t == nullptr || !t->alive)
            return t;
        // Wraps the curve in a new CurveEase object and binds its Evaluate as a custom function.
        // The guard above avoids that allocation for a null or dead tween.
        return SetEase(t, CustomEaseFunction::Create(ro2ded::New<CurveEase>(curve), &CurveEase::Evaluate));
    }
    template <typename T> static T* ApplyPreset(T* t, TweenPreset* preset)
    {
        // Passes both pointers on as given; the guards of the neighbouring setters are not applied
        // here.
        TweenPreset::ApplyTo(t, preset);
        return t;
    }
    // The settings of another tween; its target, pause handler, FROM and
    // blending stay its own.
    template <typename T> static T* ApplyPreset(T* t, TweenBase* other)
    {
        if (t == nullptr || !t->alive || t->settingsLocked)
            return t;
        // A null source raises the null-reference error, but only when t itself has passed the
        // guard above.
        CopySettings(t, ro2ded::NullCheck(other));
        return t;
    }
    static void CopySettings(TweenBase* t, TweenBase* other);
    template <typename T> static T* SetLoops(T* t, int32_t count, LoopMode mode)
    {
        if (t == nullptr || !t->alive || t->settingsLocked)
            return t;
        const int32_t given = count;
        // Other code tests for exactly -1, so each negative count is brought to it: -7 means
        // endless. A count of 0 becomes a single pass.
        if (count < -1)
            count = -1;
        else if (count == 0)
            count = 1;
        t->loopCount = count;
        t->loopMode = mode;
        // Only value tweens get their total here: 3 loops of 2 seconds give 6, a negative count
        // gives infinity. For other kinds just the count and mode are stored.
        if (t->kind == TweenKind::Value)
            t->totalDuration =
                given < 0 ? std::numeric_limits<float>::infinity() : t->loopDuration * static_cast<float>(count);
        return t;
    }
    template <typename T> static T* SetLoops(T* t, int32_t count)
    {
        // The null test must come before loopMode is read for the call below; the remaining checks
        // happen there.
        if (t == nullptr)
            return t;
        return SetLoops(t, count, t->loopMode);
    }
    template <typename T> static T* SetRelative(T* t) { return SetRelative(t, true); }
    template <typename T> static T* SetRelative(T* t, bool relative)
    {
        // FROM and blendable tweens keep their current relative flag. MakeFrom passes its own
        // relative choice to the conversion instead.
        if (t != nullptr && t->alive && !t->settingsLocked && !t->fromMode && !t->blendable)
            t->relative = relative;
        return t;
    }
    // Call it before SetRelative and MakeFrom, since both read this flag when they run and do not
    // look again later. A null tween raises the null-reference error.
    template <typename T> static T* SetBlendable(T* t)
    {
        ro2ded::NullCheck(t)->blendable = true;
        return t;
    }
    // A sequence takes its delay as a gap at the start of its timeline.
    template <typename T> static T* SetDelay(T* t, float delay)
    {
        if (t == nullptr || !t->alive || t->settingsLocked)
            return t;
        if (t->kind == TweenKind::Sequence)
        {
            // T may be a type with no direct cast to TweenSequence, so the pointer goes up to
            // TweenBase and then down. The kind test above is what makes the downward cast valid.
            AddGapAtStart(static_cast<TweenSequence*>(static_cast<TweenBase*>(t)), delay);
            return t;
        }
        // Sequences have returned by now; AddGapAtStart makes the same test for them.
        if (!IsFiniteTime("TweenSetup.SetDelay delay", delay))
            return t;
        t->startDelay = delay;
        // A delay of 0.5 leaves delayDone false; 0 or less marks the wait as over from the start.
        t->delayDone = delay <= 0.0f;
        return t;
    }
    template <typename T> static T* MakeFrom(T* t, bool isRelative = false)
    {
        // Besides the usual guards, this does nothing after DisallowFrom.
        if (t == nullptr || !t->alive || t->settingsLocked || !t->fromAllowed)
            return t;
        // Set before the conversion; from here on SetRelative has no effect on this tween.
        t->fromMode = true;
        // A blendable tween is converted as absolute even when the caller asks for relative.
        t->ConvertToFrom(isRelative && !t->blendable);
        return t;
    }

    // A NaN or infinite time from a script would keep a sequence or a delay
    // from ever ending: it is refused with a warning.
    static bool IsFiniteTime(const char* member, float time) { return CheckFiniteValue(member, nullptr, time); }

    // Sequence building: ignored on a null, dead or locked sequence, and for
    // a null, dead or already nested tween or a null handler or time that is
    // not finite.
    static bool CanEditSequence(TweenSequence* s) { return s != nullptr && s->alive && !s->settingsLocked; }
    // A tween can sit in one sequence at most, so one that is already nested is refused.
    static bool CanNest(TweenBase* t) { return t != nullptr && t->alive && !t->inSequence; }
    static TweenSequence* AddAtEnd(TweenSequence* s, TweenBase* t)
    {
        // The current loopDuration is the end of the timeline: in a sequence 2 seconds long the
        // child is inserted at 2.
        if (CanEditSequence(s) && CanNest(t))
            TweenSequence::InsertChild(s, t, s->loopDuration);
        return s;
    }
    static TweenSequence* AddAtStart(TweenSequence* s, TweenBase* t)
    {
        if (CanEditSequence(s) && CanNest(t))
            TweenSequence::PrependChild(s, t);
        return s;
    }
    static TweenSequence* AddWithLast(TweenSequence* s, TweenBase* t)
    {
        // Uses the time of the last insert, not the end, so the child runs alongside the previous
        // one: with lastInsertTime 3 and loopDuration 5 it goes in at 3.
        if (CanEditSequence(s) && CanNest(t))
            TweenSequence::InsertChild(s, t, s->lastInsertTime);
        return s;
    }
    static TweenSequence* AddAtTime(TweenSequence* s, float time, TweenBase* t)
    {
        // The time is tested last, so its warning appears only when the sequence and the tween are
        // otherwise acceptable.
        if (CanEditSequence(s) && CanNest(t) && IsFiniteTime("TweenSetup.AddAtTime time", time))
            TweenSequence::InsertChild(s, t, time);
        return s;
    }
    static TweenSequence* AddGapAtEnd(TweenSequence* s, float gap)
    {
        if (CanEditSequence(s) && IsFiniteTime("TweenSetup.AddGapAtEnd gap", gap))
            TweenSequence::AppendGap(s, gap);
        return s;
    }
    static TweenSequence* AddGapAtStart(TweenSequence* s, float gap)
    {
        // SetDelay and CopySettings also come here for sequences, so a lock or a time that is not
        // finite stops those delays too.
        if (CanEditSequence(s) && IsFiniteTime("TweenSetup.AddGapAtStart gap", gap))
            TweenSequence::PrependGap(s, gap);
        return s;
    }
    static TweenSequence* AddCallbackAtEnd(TweenSequence* s, TweenHandler* handler)
    {
        // The time is read when the call is made, so the callback is placed at the end as it
        // stands then; children appended later do not change the time passed here.
        if (CanEditSequence(s) && handler != nullptr)
            TweenSequence::InsertCallback(s, handler, s->loopDuration);
        return s;
    }
    static TweenSequence* AddCallbackAtStart(TweenSequence* s, TweenHandler* handler)
    {
        // A plain insert at time 0, unlike AddAtStart and AddGapAtStart, which use the sequence's
        // prepend calls.
        if (CanEditSequence(s) && handler != nullptr)
            TweenSequence::InsertCallback(s, handler, 0.0f);
        return s;
    }
    static TweenSequence* AddCallbackAtTime(TweenSequence* s, float time, TweenHandler* handler)
    {
        if (CanEditSequence(s) && handler != nullptr && IsFiniteTime("TweenSetup.AddCallbackAtTime time", time))
            TweenSequence::InsertCallback(s, handler, time);
        return s;
    }

    // Plug-in options: plain stores on a live tween, also while it runs.
    template <typename V, typename S>
    static TypedTween<V, S, FloatOptions>* SetSnapping(TypedTween<V, S, FloatOptions>* t, bool snap)
    {
        // The overload is picked by the options type at compile time. Each type has its own field,
        // named snap or snapping, so a new options type needs an overload of its own.
        if (t != nullptr && t->alive)
            t->options.snap = snap;
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, RectOptions>* SetSnapping(TypedTween<V, S, RectOptions>* t, bool snap)
    {
        if (t != nullptr && t->alive)
            t->options.snap = snap;
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, VectorOptions>* SetSnapping(TypedTween<V, S, VectorOptions>* t, bool snapping)
    {
        if (t != nullptr && t->alive)
            t->options.snapping = snapping;
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, PointListOptions>* SetSnapping(TypedTween<V, S, PointListOptions>* t, bool snapping)
    {
        if (t != nullptr && t->alive)
            t->options.snapping = snapping;
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, VectorOptions>* SetAxisAndSnapping(TypedTween<V, S, VectorOptions>* t, AxisMask axes,
                                                               bool snapping)
    {
        if (t != nullptr && t->alive)
        {
            // Replaces the axis mask as well as the snapping; SetSnapping changes the snapping
            // alone and keeps the mask.
            t->options.axes = axes;
            t->options.snapping = snapping;
        }
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, PointListOptions>* SetAxisAndSnapping(TypedTween<V, S, PointListOptions>* t, AxisMask axes,
                                                                  bool snapping)
    {
        if (t != nullptr && t->alive)
        {
            t->options.axes = axes;
            t->options.snapping = snapping;
        }
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, RotationOptions>* SetShortestRotation(TypedTween<V, S, RotationOptions>* t, bool shortest)
    {
        // Passing false stores Full and does not return to the mode held before.
        if (t != nullptr && t->alive)
            t->options.mode = shortest ? RotationMode::Shortest : RotationMode::Full;
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, ColorOptions>* SetAlphaOnly(TypedTween<V, S, ColorOptions>* t, bool alphaOnly)
    {
        if (t != nullptr && t->alive)
            t->options.alphaOnly = alphaOnly;
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, TextOptions>* SetTextOptions(TypedTween<V, S, TextOptions>* t, bool richText,
                                                         ScrambleSet mode, System::String* characters = nullptr)
    {
        if (t == nullptr || !t->alive)
            return t;
        t->options.richText = richText;
        t->options.scrambleMode = mode;
        // The rich-text flag and mode are already stored by now. Without characters, the scramble
        // set the tween holds is left as it was.
        if (characters == nullptr || characters->get_Length() == 0)
            return t;
        // A single character is doubled, so the array has at least two entries: "x" becomes x, x.
        const int32_t length = characters->get_Length() == 1 ? 2 : characters->get_Length();
        // A fresh array for this tween, so the shuffle below does not touch the caller's string.
        System::ArrayOf<char16_t>* chars = System::ArrayOf<char16_t>::New(length);
        for (int32_t i = 0; i < length; ++i)
            chars->At(i) = characters->get_Chars(characters->get_Length() == 1 ? 0 : i);
        // Shuffles in place by swapping each position with one drawn from itself onwards;
        // positions already passed stay fixed. With length 4 and i = 2, j is 2 or 3.
        for (int32_t i = 0; i < length; ++i)
        {
            // The upper bound has to be exclusive, because index length lies outside the array.
            const int32_t j = DazazEngine::Random::RandomRangeInteger(i, length);
            const char16_t held = chars->At(i);
            chars->At(i) = chars->At(j);
            chars->At(j) = held;
        }
        // Stored only after the shuffle, so a running tween does not get a half-shuffled set.
        t->options.scrambleChars = chars;
        return t;
    }

    template <typename V, typename S>
    static TypedTween<V, S, PathOptions>* SetPathLocks(TypedTween<V, S, PathOptions>* t, AxisMask positionAxes,
                                                       AxisMask rotationAxes)
    {
        // Passes closed as false, so this short form reopens a path that an earlier call had
        // closed. Use the longer overload to keep it closed.
        return SetPathLocks(t, false, positionAxes, rotationAxes);
    }
    template <typename V, typename S>
    static TypedTween<V, S, PathOptions>* SetPathLocks(TypedTween<V, S, PathOptions>* t, bool closed,
                                                       AxisMask positionAxes, AxisMask rotationAxes)
    {
        if (t != nullptr && t->alive)
        {
            // The three options are replaced together; a mask from an earlier call is not merged
            // in.
            t->options.closed = closed;
            t->options.lockPositionAxes = positionAxes;
            t->options.lockRotationAxes = rotationAxes;
        }
        return t;
    }
    // The facing setters take an optional forward and up vector (null: not
    // given).
    template <typename V, typename S>
    static TypedTween<V, S, PathOptions>* LookAtPoint(TypedTween<V, S, PathOptions>* t, DazazEngine::Vector3 point,
                                                      const DazazEngine::Vector3* forward = nullptr,
                                                      const DazazEngine::Vector3* up = nullptr)
    {
        if (t == nullptr || !t->alive)
            return t;
        // The facing mode is a single value, so among LookAtPoint, LookAtObject and LookAhead the
        // last call decides. Data stored by the others stays in the options.
        t->options.facing = PathFacing::TowardPosition;
        t->options.lookAtPosition = point;
        SetPathForward(t->options, forward, up);
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, PathOptions>*
    LookAtObject(TypedTween<V, S, PathOptions>* t, DazazEngine::Transform* transform,
                 const DazazEngine::Vector3* forward = nullptr, const DazazEngine::Vector3* up = nullptr)
    {
        if (t == nullptr || !t->alive)
            return t;
        t->options.facing = PathFacing::TowardTransform;
        // Keeps the transform itself and not its present position, in contrast to LookAtPoint,
        // which stores a fixed point.
        t->options.lookAtTransform = transform;
        SetPathForward(t->options, forward, up);
        return t;
    }
    template <typename V, typename S>
    static TypedTween<V, S, PathOptions>* LookAhead(TypedTween<V, S, PathOptions>* t, float lookAhead,
                                                    const DazazEngine::Vector3* forward = nullptr,
                                                    const DazazEngine::Vector3* up = nullptr)
    {
        if (t == nullptr || !t->alive)
            return t;
        t->options.facing = PathFacing::AlongPath;
        // Keeps the distance at 0.0001 or more, so it is never zero or negative: 0, -1 and NaN all
        // end up as 0.0001.
        t->options.lookAhead = lookAhead > 0.0001f ? lookAhead : 0.0001f;
        SetPathForward(t->options, forward, up);
        return t;
    }
    // A forward or up vector other than zero turns the facing by the look
    // rotation along them; without either the old rotation is kept unused.
    static void SetPathForward(PathOptions& options, const DazazEngine::Vector3* forward,
                               const DazazEngine::Vector3* up)
    {
        using DazazEngine::Vector3;
        const Vector3 zero{0.0f, 0.0f, 0.0f};
        // A zero vector counts as not given. The flag is rewritten on each call, so a facing
        // setter called without vectors switches off a custom forward set before.
        options.hasCustomForward = (forward != nullptr && Vector3::Vector3NotEqual(*forward, zero)) ||
                                   (up != nullptr && Vector3::Vector3NotEqual(*up, zero));
        if (!options.hasCustomForward)
            return;
        // Reached when at least one vector is usable. If that is only the up vector, the look
        // direction falls back to the standard forward.
        const Vector3 look =
            forward == nullptr || Vector3::Vector3Equal(*forward, zero) ? Vector3::Vector3Forward() : *forward;
        const Vector3 upward = up == nullptr ? Vector3::Vector3Up() : *up;
        // Forward and up are stored as one rotation, which is meaningful only while
        // hasCustomForward is true.
        options.customForward = DazazEngine::Quaternion::QuaternionLookRotationUp(look, upward);
    }

    static void DefineClass(ro2ded::ClassBuilder<TweenSetup>& c);

private:
    // Shared store for the TweenHandler slots, chosen by a member pointer. It does not check
    // settingsLocked, so handlers can be changed on a started tween, and null empties the slot.
    template <typename T> static T* SetHandler(T* t, TweenHandler* TweenBase::*slot, TweenHandler* handler)
    {
        // The slot is a member pointer of TweenBase, so the cast names that base explicitly
        // whatever T is.
        if (t != nullptr && t->alive)
            static_cast<TweenBase*>(t)->*slot = handler;
        return t;
    }
};

// Pause and Play are templates that return the tween for chaining; the other operations work on
// the base type and return nothing.
struct TweenControl : System::Object
{
    template <typename T> static T* Pause(T* t) { return Control(t, &TweenScheduler::Pause); }
    template <typename T> static T* Play(T* t) { return Control(t, &TweenScheduler::Play); }

    // One tween driven by scripts or the shortcuts; a null, dead or nested
    // tween is left alone (a warning at the most detailed log level).
    static void Finish(TweenBase* t, bool withHandlers = false);
    static void Kill(TweenBase* t, bool finishFirst = false);
    static void Seek(TweenBase* t, float time, bool andPlay = false);
    static void SeekWaypoint(TweenBase* t, int32_t waypoint, bool andPlay = false);
    static void Reverse(TweenBase* t);
    static void RunBackward(TweenBase* t);
    static void RunForward(TweenBase* t);
    static void Replay(TweenBase* t, bool includeDelay = true);
    static void GoToStart(TweenBase* t, bool includeDelay = true);
    static void ReturnToStart(TweenBase* t);
    static void PauseOrResume(TweenBase* t);
    static void InitializeNow(TweenBase* t);

    // Questions about one tween: a dead one answers 0, false or null (a
    // warning from log level 1); a null one raises the null-reference error.
    static int32_t GetLoopsDone(TweenBase* t);
    static float GetStartDelay(TweenBase* t);
    static float GetDuration(TweenBase* t, bool includeLoops = true);
    static float GetElapsed(TweenBase* t, bool includeLoops = true);
    static float GetElapsedFraction(TweenBase* t, bool includeLoops = true);
    static float GetDirectionalFraction(TweenBase* t);
    // The one query that reports a dead tween without a warning, so it suits a test before the
    // others. Null still raises the error.
    static bool IsAlive(TweenBase* t) { return ro2ded::NullCheck(t)->alive; }
    static bool IsBackward(TweenBase* t);
    static bool IsCompleted(TweenBase* t);
    static bool IsInitialized(TweenBase* t);
    static bool IsPlaying(TweenBase* t);
    static int32_t GetLoopCount(TweenBase* t);
    // The path queries go through CanControl, so a null or nested tween gives the refusal value
    // (zero vector, null or -1) and raises no error. They also need a path that has been
    // finalized.
    static DazazEngine::Vector3 GetPathPoint(TweenBase* t, float pathFraction);
    static System::ArrayOf<DazazEngine::Vector3>* GetPathDrawPoints(TweenBase* t, int32_t subdivisionsPerSegment = 10);
    static float GetPathLength(TweenBase* t);

    // Coroutines on the library's driver that end on the first frame the
    // condition holds, or when the tween is gone; null for a dead tween.
    static DazazEngine::Coroutine* AwaitCompletion(TweenBase* t);
    static DazazEngine::Coroutine* AwaitRewind(TweenBase* t);
    static DazazEngine::Coroutine* AwaitKill(TweenBase* t);
    static DazazEngine::Coroutine* AwaitLoops(TweenBase* t, int32_t loops);
    static DazazEngine::Coroutine* AwaitPosition(TweenBase* t, float position);
    static DazazEngine::Coroutine* AwaitStart(TweenBase* t);

    static void DefineClass(ro2ded::ClassBuilder<TweenControl>& c);

private:
    // The guard every control operation shares.
    static bool CanControl(TweenBase* t)
    {
        // Null is tested before the fields are read, so control calls, unlike the plain queries,
        // tolerate a null tween.
        if (t == nullptr)
        {
            if (TweenDebug::verbosity > 1)
                TweenDebug::WarnNull();
            return false;
        }
        // Comes before the nesting test, so a dead tween that is still marked as nested gets the
        // inactive warning.
        if (!t->alive)
        {
            if (TweenDebug::verbosity > 1)
                TweenDebug::WarnInactive();
            return false;
        }
        // A nested tween is driven through its sequence; pausing or seeking it alone would put it
        // out of step with the sequence's timeline.
        if (t->inSequence)
        {
            if (TweenDebug::verbosity > 1)
                TweenDebug::WarnNested();
            return false;
        }
        return true;
    }
    // Takes the scheduler step as a function pointer, so Pause and Play share the guard and the
    // typed return.
    template <typename T> static T* Control(T* t, bool (*step)(TweenBase*))
    {
        // The step's bool result is dropped: the caller gets the same tween back whether or not
        // anything changed.
        if (CanControl(t))
            step(t);
        return t;
    }
    // The guard for the plain queries: it warns from log level 1, where CanControl stays silent
    // until level 2.
    static bool CanQuery(TweenBase* t);
    // The path tween behind the path queries, or null after a warning.
    static TweenPath* QueriedPath(TweenBase* t);
};
} // namespace Tweening
