/*
 * Runs a tween whose value, store and options types are fixed at compile time, from set-up through
 * start-up to each position step. Setup stores the reader, writer, plug-in and defaults;
 * RunStartup then settles the begin value, the delta and the durations, and each step passes these
 * to the plug-in's Apply. TypedTween overrides the type-erased slots, unboxes what it is given and
 * hands over to the ValueTween templates, which get the types back by deduction. Replacing values
 * on a started tween recomputes the delta and rewinds it. The safeMode flag decides whether a
 * failing target read at start-up or a failing Apply becomes a return value or reaches the caller.
 */
#pragma once

#include <cstring>
#include <limits>
#include <type_traits>

#include "Runtime/core/log/FiniteValueCheck.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/Tweening/PluginRegistry.h"
#include "plugins/Tweening/StartupPreparations.h"
#include "plugins/Tweening/TweenBase.h"

namespace Tweening
{
// The float components of a stored value, for the finiteness check of new
// tweens; 0 for stores that hold no floats (integers, text, point lists).
template <typename S> int32_t StoreComponents(const S& value, double* out)
{
    // Types are matched exactly, so a new float-based store falls through to 0 and goes unchecked
    // until it is added here.
    if constexpr (std::is_same_v<S, float> || std::is_same_v<S, double>)
    {
        out[0] = static_cast<double>(value);
        return 1;
    }
    else if constexpr (std::is_same_v<S, DazazEngine::Vector2> || std::is_same_v<S, DazazEngine::Vector3> ||
                       std::is_same_v<S, DazazEngine::Vector4> || std::is_same_v<S, DazazEngine::Color> ||
                       std::is_same_v<S, DazazEngine::Rect> || std::is_same_v<S, ColorPair> ||
                       std::is_same_v<S, DazazEngine::Quaternion>)
    {
        // The count comes from the size, which is right only for types made entirely of floats:
        // three floats in 12 bytes give 3. Both callers provide room for eight doubles, so a type
        // added to this branch may hold eight floats at most.
        constexpr int32_t count = static_cast<int32_t>(sizeof(S) / sizeof(float));
        float floats[count];
        // Copying the bytes avoids reading the struct through a float pointer. Widening to double
        // afterwards keeps infinities and NaN as they are.
        std::memcpy(floats, &value, sizeof(S));
        for (int32_t i = 0; i < count; ++i)
            out[i] = static_cast<double>(floats[i]);
        return count;
    }
    else
        return 0;
}

// Whether a stored value (every float of it) and a new duration are finite;
// otherwise one line names the member and the tween is left as it is.
template <typename S>
bool FiniteReplacement(const char* valueMember, const S& value, const char* durationMember, float newDuration)
{
    // StoreComponents fills this array while the call's arguments are evaluated, so it is ready
    // before CheckFiniteValue starts. The && stops at a bad value, and the duration is then not
    // looked at.
    double components[8] = {};
    return CheckFiniteValue(valueMember, nullptr, components, StoreComponents(value, components)) &&
           CheckFiniteValue(durationMember, nullptr, newDuration);
}

// A start value read from the target that is not finite would be written
// back into it at every step: it is refused with one line naming it.
template <typename S> bool FiniteBegin(const S& value)
{
    // The callers react differently to false: RunStartup fails, while ApplyNewEndValue keeps the
    // old begin value.
    double components[8] = {};
    return CheckFiniteValue("TypedTween.beginValue", nullptr, components, StoreComponents(value, components));
}

// Everything that depends on the animated value's type. Plug-ins hold no
// per-tween state: one instance serves every tween of its triple.
template <typename TValue, typename TStore, typename TOptions> struct TweenPlugin : System::Object
{
    // Only pointers to the tween are used in this class, so the full definition of TypedTween can
    // follow further down.
    typedef TypedTween<TValue, TStore, TOptions> Tween;

    // As static members of a template, the slots exist once per triple. A plug-in for one triple
    // therefore cannot be dispatched through the slots of another.
    static inline ro2ded::VirtualSlot<void(Tween*)> ResetSlot;
    static inline ro2ded::VirtualSlot<void(Tween*, bool)> ApplyFromSlot;
    // Bridges the type read from the target to the type kept in the tween. For EulerRotationTween
    // it takes a Quaternion and returns a Vector3.
    static inline ro2ded::VirtualSlot<TStore(Tween*, TValue)> ToStoreValueSlot;
    static inline ro2ded::VirtualSlot<void(Tween*)> MakeEndRelativeSlot;
    static inline ro2ded::VirtualSlot<void(Tween*)> ComputeDeltaSlot;
    static inline ro2ded::VirtualSlot<float(TOptions, float, TStore)> SpeedToDurationSlot;
    static inline ro2ded::VirtualSlot<void(TOptions, Tween*, bool, ValueReader<TValue>*, ValueWriter<TValue>*, float,
                                           TStore, TStore, float, bool, StepNotice)>
        ApplySlot;

    void Reset(Tween* t) { ResetSlot(this, t); }
    void ApplyFrom(Tween* t, bool isRelative) { ApplyFromSlot(this, t, isRelative); }
    TStore ToStoreValue(Tween* t, TValue value) { return ToStoreValueSlot(this, t, value); }
    void MakeEndRelative(Tween* t) { MakeEndRelativeSlot(this, t); }
    // Has to run again whenever begin or final has changed on a started tween, because the speed
    // conversion and every Apply read deltaValue afterwards.
    void ComputeDelta(Tween* t) { ComputeDeltaSlot(this, t); }
    float SpeedToDuration(TOptions options, float unitsPerSecond, TStore delta)
    {
        return SpeedToDurationSlot(this, options, unitsPerSecond, delta);
    }
    void Apply(TOptions options, Tween* t, bool isRelative, ValueReader<TValue>* reader, ValueWriter<TValue>* writer,
               float elapsed, TStore begin, TStore delta, float duration, bool inverse, StepNotice notice)
    {
        ApplySlot(this, options, t, isRelative, reader, writer, elapsed, begin, delta, duration, inverse, notice);
    }

    static void DefineClass(ro2ded::ClassBuilder<TweenPlugin>& c)
    {
        // The suffix `3 is the .NET metadata notation for a generic type with three parameters;
        // GenericArguments supplies the types that close it.
        c.Name(kAssembly, kNamespace, "TweenPlugin`3")
            .template GenericArguments<TValue, TStore, TOptions>()
            .Abstract()
            .AbstractMethod("Reset", ResetSlot)
            .AbstractMethod("ApplyFrom", ApplyFromSlot)
            .AbstractMethod("ToStoreValue", ToStoreValueSlot)
            .AbstractMethod("MakeEndRelative", MakeEndRelativeSlot)
            .AbstractMethod("ComputeDelta", ComputeDeltaSlot)
            .AbstractMethod("SpeedToDuration", SpeedToDurationSlot)
            .AbstractMethod("Apply", ApplySlot);
    }
};

// The concrete value tween of one (read/written, stored, options) triple.
template <typename TValue, typename TStore, typename TOptions> struct TypedTween : ValueTween
{
    typedef TweenPlugin<TValue, TStore, TOptions> Plugin;

    TStore beginValue{};
    TStore finalValue{};
    TStore deltaValue{};
    TOptions options{};
    // Null until Setup has run and again after a reset; TypedCheckTarget takes null to mean that
    // there is no readable target.
    ValueReader<TValue>* readValue = nullptr;
    ValueWriter<TValue>* writeValue = nullptr;
    // Kept across TypedResetState, so a tween that is set up again without an explicit plug-in
    // reuses this one and skips the registry lookup.
    Plugin* plugin = nullptr;

    TypedTween()
    {
        // These identities are set once here and left alone by TypedResetState. The replacement
        // methods compare the class of a boxed value with storeTypeId by pointer.
        valueTypeId = TypeIdentityOf<TValue>();
        storeTypeId = TypeIdentityOf<TStore>();
        optionsTypeId = TypeIdentityOf<TOptions>();
        kind = TweenKind::Value;
        // A new tween goes through the same reset as a reused one. The plug-in is still null at
        // this point, so its Reset is skipped.
        TypedResetState();
    }

    void TypedResetState()
    {
        ResetStateImpl();
        // Comes before the options, reader and writer are cleared, so the plug-in still sees the
        // old ones. The begin, final and delta values are not touched by this method itself.
        if (plugin != nullptr)
            plugin->Reset(this);
        options = TOptions();
        readValue = nullptr;
        writeValue = nullptr;
        // Makes the next RunStartup read its begin value from the target again, unless something
        // fixes the start before then.
        startValueFixed = false;
        fromAllowed = true;
    }

    // Whether the target can still be read; no exception escapes.
    bool TypedCheckTarget()
    {
        if (readValue == nullptr)
            return false;
        try
        {
            // The read itself is the test and its result is dropped. Managed exceptions are caught
            // here whether or not safe mode is on.
            [[maybe_unused]] TValue value = readValue->Invoke();
            return true;
        }
        catch (const ro2ded::ManagedException&)
        {
            return false;
        }
    }

    // Inside this class the pointer has its full type, so the template arguments are deduced and
    // the type-erased slot ends up in the matching RunStartup.
    bool TypedInitialize() { return ValueTween::RunStartup(this); }

    // The type-erased value replacements: a boxed value of exactly TStore.
    ValueTween* TypedReplaceStartValue(System::Object* value, float newDuration)
    {
        // Comes before the null check, so a nested tween given a null value only warns. Returning
        // the tween itself keeps chained calls working.
        if (inSequence)
        {
            WarnReplaceNested();
            return this;
        }
        ::RuntimeClass* given = ro2ded::GetObjectClass(ro2ded::NullCheck(value));
        // The class must be the same, with no conversion: a boxed double given to a FloatTween is
        // refused and the tween stays unchanged.
        if (given != storeTypeId)
        {
            WarnReplaceType("ReplaceStartValue: a value of ", given, storeTypeId);
            return this;
        }
        // Relies on the class check above, since for reference stores UnboxStore is a plain cast.
        const TStore begin = UnboxStore(value);
        // Both value and duration are checked before anything is stored, so a refused call leaves
        // no half-changed tween.
        if (!FiniteReplacement("ValueTween.ReplaceStartValue value", begin, "ValueTween.ReplaceStartValue duration",
                               newDuration))
            return this;
        // Can return null, when the tween has started and its special start-up fails on being run
        // again.
        return ValueTween::ApplyNewStartValue(this, begin, newDuration);
    }
    ValueTween* TypedReplaceEndValue(System::Object* value, float newDuration, bool snapBegin)
    {
        if (inSequence)
        {
            WarnReplaceNested();
            return this;
        }
        ::RuntimeClass* given = ro2ded::GetObjectClass(ro2ded::NullCheck(value));
        if (given != storeTypeId)
        {
            WarnReplaceType("ReplaceEndValue: a value of ", given, storeTypeId);
            return this;
        }
        const TStore newFinal = UnboxStore(value);
        if (!FiniteReplacement("ValueTween.ReplaceEndValue value", newFinal, "ValueTween.ReplaceEndValue duration",
                               newDuration))
            return this;
        return ValueTween::ApplyNewEndValue(this, newFinal, newDuration, snapBegin);
    }
    ValueTween* TypedReplaceEndValueSnap(System::Object* value, bool snapBegin)
    {
        // A duration of -1 is finite, so it passes the check, but it is not above zero, so the
        // tween keeps its present duration.
        return ReplaceEndValue(value, -1.0f, snapBegin);
    }
    ValueTween* TypedReplaceValues(System::Object* begin, System::Object* end, float newDuration)
    {
        if (inSequence)
        {
            WarnReplaceNested();
            return this;
        }
        ::RuntimeClass* givenBegin = ro2ded::GetObjectClass(ro2ded::NullCheck(begin));
        ::RuntimeClass* givenEnd = ro2ded::GetObjectClass(ro2ded::NullCheck(end));
        // When both values have the wrong class, only the begin value is reported.
        if (givenBegin != storeTypeId)
        {
            WarnReplaceType("ReplaceValues: a begin value of ", givenBegin, storeTypeId);
            return this;
        }
        if (givenEnd != storeTypeId)
        {
            WarnReplaceType("ReplaceValues: an end value of ", givenEnd, storeTypeId);
            return this;
        }
        const TStore newBegin = UnboxStore(begin);
        const TStore newFinal = UnboxStore(end);
        // The duration is checked in the first call only. The second passes 0, which is finite, so
        // it can fail only because of the end value.
        if (!FiniteReplacement("ValueTween.ReplaceValues begin value", newBegin, "ValueTween.ReplaceValues duration",
                               newDuration) ||
            !FiniteReplacement("ValueTween.ReplaceValues end value", newFinal, "ValueTween.ReplaceValues duration",
                               0.0f))
            return this;
        return ValueTween::ApplyNewValues(this, newBegin, newFinal, newDuration);
    }
    ValueTween* TypedConvertToFrom(bool isRelative)
    {
        ro2ded::NullCheck(plugin)->ApplyFrom(this, isRelative);
        // The plug-in has just set up the from values; without this flag RunStartup would read the
        // target again and overwrite beginValue.
        startValueFixed = true;
        return this;
    }

    // The unnamed arguments are ignored. The step works from loopPosition and loopDuration, so the
    // caller must have updated them before this runs.
    bool TypedApplyPosition(float, int32_t, int32_t, bool inverse, GotoMode, StepNotice notice)
    {
        return ApplyPositionWith(inverse, notice,
                                 [this](float time, bool inv, StepNotice n) { ApplyThroughPlugin(time, inv, n); });
    }
    // The position step with the plug-in's apply given as apply(time,
    // inverse, notice): the virtual one, or a direct call where the
    // plug-in's class is known. True when safe mode caught a failure.
    template <typename Apply> bool ApplyPositionWith(bool inverse, StepNotice notice, Apply&& apply)
    {
        // An inverse step mirrors the position within the loop: with a loopDuration of 2 and a
        // loopPosition of 0.5, the plug-in gets 1.5.
        const float time = inverse ? loopDuration - loopPosition : loopPosition;
        // Outside safe mode a managed exception from the plug-in or the target travels on to the
        // caller, and the result is false whenever the step returns.
        if (!TweenFactory::safeMode)
        {
            apply(time, inverse, notice);
            return false;
        }
        try
        {
            apply(time, inverse, notice);
        }
        catch (const ro2ded::ManagedException&)
        {
            return true;
        }
        return false;
    }

    static void DefineClass(ro2ded::ClassBuilder<TypedTween>& c)
    {
        // The slots named below are inherited through ValueTween. Binding the Typed methods to
        // them lets callers that hold only a base pointer reach the code of the right triple.
        c.Name(kAssembly, kNamespace, "TypedTween`3")
            .template GenericArguments<TValue, TStore, TOptions>()
            .template Parent<ValueTween>()
            .Field("beginValue", &TypedTween::beginValue)
            .Field("finalValue", &TypedTween::finalValue)
            .Field("deltaValue", &TypedTween::deltaValue)
            .Field("options", &TypedTween::options)
            .Field("readValue", &TypedTween::readValue)
            .Field("writeValue", &TypedTween::writeValue)
            .Field("plugin", &TypedTween::plugin)
            .Override(ResetStateSlot, &TypedTween::TypedResetState)
            .Override(CheckTargetSlot, &TypedTween::TypedCheckTarget)
            .Override(InitializeSlot, &TypedTween::TypedInitialize)
            .Override(ApplyPositionSlot, &TypedTween::TypedApplyPosition)
            .Override(ReplaceStartValueSlot, &TypedTween::TypedReplaceStartValue)
            .Override(ReplaceEndValueSlot, &TypedTween::TypedReplaceEndValue)
            .Override(ReplaceEndValueSnapSlot, &TypedTween::TypedReplaceEndValueSnap)
            .Override(ReplaceValuesSlot, &TypedTween::TypedReplaceValues)
            .Override(ConvertToFromSlot, &TypedTween::TypedConvertToFrom);
    }

private:
    static TStore UnboxStore(System::Object* boxed)
    {
        // A reference store is the object itself, so it is cast and not copied. Neither branch
        // checks the class here; the callers have done so.
        if constexpr (ro2ded::IsManagedReference<TStore>)
            return static_cast<TStore>(boxed);
        else
            return ro2ded::Unbox<TStore>(boxed);
    }
    void ApplyThroughPlugin(float time, bool inverse, StepNotice notice)
    {
        // Passes the length of one loop, not totalDuration, to match a time that is a position
        // within the loop.
        ro2ded::NullCheck(plugin)->Apply(options, this, relative, readValue, writeValue, time, beginValue, deltaValue,
                                         loopDuration, inverse, notice);
    }
};

template <typename V, typename S, typename O>
bool ValueTween::Setup(TypedTween<V, S, O>* t, ValueReader<V>* reader, ValueWriter<V>* writer, S finalValue,
                       float duration, TweenPlugin<V, S, O>* plugin)
{
    // An explicit plug-in replaces one kept from earlier use. The registry is asked only when
    // there is neither.
    if (plugin != nullptr)
        t->plugin = plugin;
    else if (t->plugin == nullptr)
    {
        TweenPlugin<V, S, O>* found = PluginRegistry::GetDefault<V, S, O>();
        if (found == nullptr)
        {
            // Fails before any other field has been written, so the tween still holds its reset
            // state.
            TweenDebug::LogError("no plug-in animates this value type");
            return false;
        }
        t->plugin = found;
    }
    t->readValue = reader;
    t->writeValue = writer;
    t->finalValue = finalValue;
    // May still be a speed at this stage; ApplySpeedBasedDuration converts it during start-up if
    // durationIsSpeed is set.
    t->loopDuration = duration;
    // The factory defaults are copied now, so changing them later affects only tweens set up after
    // that.
    t->killOnComplete = TweenFactory::defaultKillOnComplete;
    t->poolable = TweenFactory::defaultPoolable;
    t->ease = TweenFactory::defaultEase;
    t->easeStrength = TweenFactory::defaultEaseStrength;
    t->easeWavePeriod = TweenFactory::defaultEaseWavePeriod;
    t->loopMode = TweenFactory::defaultLoopMode;
    // Under any other auto-play mode the tween is set up but not playing.
    t->playing = TweenFactory::defaultAutoPlay == AutoPlayMode::All ||
                 TweenFactory::defaultAutoPlay == AutoPlayMode::ValueTweens;
    return true;
}

template <typename V, typename S, typename O> bool ValueTween::RunSpecialStartup(TypedTween<V, S, O>* t)
{
    typedef TypedTween<V, S, O> Tween;
    // Known at compile time, so each preparation call below is compiled only for the one tween
    // class it belongs to. A special set on a tween of another class returns false, which
    // RunStartup treats as a failed start.
    constexpr bool kRotation = std::is_same_v<Tween, RotationTween>;
    constexpr bool kPointList = std::is_same_v<Tween, PointListTween>;
    try
    {
        switch (t->startupSpecial)
        {
        case StartupSpecial::LookAt:
            if constexpr (kRotation)
                return StartupSpecials::PrepareLookAt(t);
            else
                return false;
        case StartupSpecial::Shake:
            if constexpr (kPointList)
                return StartupSpecials::PrepareShake(t);
            else
                return false;
        case StartupSpecial::Punch:
            if constexpr (kPointList)
                return StartupSpecials::PreparePunch(t);
            else
                return false;
        case StartupSpecial::CameraShake:
            if constexpr (kPointList)
                return StartupSpecials::PrepareCameraShake(t);
            else
                return false;
        default:
            return true;
        }
    }
    catch (const ro2ded::ManagedException&)
    {
        // Caught in both modes, unlike the target read in RunStartup, which is guarded only in
        // safe mode.
        return false;
    }
}

template <typename V, typename S, typename O> void ValueTween::ApplySpeedBasedDuration(TypedTween<V, S, O>* t)
{
    // Overwrites a speed in loopDuration with a time. A plug-in that divides distance by speed
    // would turn a delta of 10 at speed 5 into 2. Calling this twice on the same value would treat
    // that time as a speed, so a new one is assigned before each later call. Needs an up-to-date
    // deltaValue.
    if (t->durationIsSpeed)
        t->loopDuration = ro2ded::NullCheck(t->plugin)->SpeedToDuration(t->options, t->loopDuration, t->deltaValue);
    // A negative loopCount means endless looping. Otherwise a loopDuration of 1.5 with 4 loops
    // gives 6.
    t->totalDuration =
        t->loopCount < 0 ? std::numeric_limits<float>::infinity() : t->loopDuration * static_cast<float>(t->loopCount);
}

template <typename V, typename S, typename O> bool ValueTween::RunStartup(TypedTween<V, S, O>* t)
{
    // Set before anything can fail, so the flag says that start-up was attempted, not that it
    // succeeded.
    t->initialized = true;
    // Runs ahead of the startValueFixed test, so a start fixed by the preparation is respected.
    if (t->startupSpecial != StartupSpecial::None && !RunSpecialStartup(t))
        return false;
    if (!t->startValueFixed)
    {
        // Collected in a local first, so a failed read or a value that is not finite leaves
        // beginValue as it was.
        S begin{};
        if (TweenFactory::safeMode)
        {
            try
            {
                begin = ro2ded::NullCheck(t->plugin)->ToStoreValue(t, ro2ded::NullCheck(t->readValue)->Invoke());
            }
            catch (const ro2ded::ManagedException&)
            {
                return false;
            }
        }
        else
            begin = ro2ded::NullCheck(t->plugin)->ToStoreValue(t, ro2ded::NullCheck(t->readValue)->Invoke());
        // A start that is no number fails the start-up as a failing read does.
        if (!FiniteBegin(begin))
            return false;
        t->beginValue = begin;
    }
    // A plug-in whose start-up fails on its target (a path on an object that
    // is no transform) kills the tween in safe mode, as a failing read does.
    if (TweenFactory::safeMode)
    {
        try
        {
            // The end has to be made absolute before the delta is taken, and that needs the begin
            // value settled above. For a plain number, a begin of 10 with a relative end of 3
            // becomes an end of 13 and a delta of 3.
            if (t->relative)
                t->plugin->MakeEndRelative(t);
            t->plugin->ComputeDelta(t);
        }
        catch (const ro2ded::ManagedException&)
        {
            return false;
        }
    }
    else
    {
        // The same order as in safe mode, but an exception reaches the caller.
        if (t->relative)
            t->plugin->MakeEndRelative(t);
        t->plugin->ComputeDelta(t);
    }
    // Must follow ComputeDelta, because the speed conversion works on the delta. The zero-duration
    // test below then sees the converted time.
    ApplySpeedBasedDuration(t);
    // Also for a duration that is no number (no distance at no speed).
    if (!(t->loopDuration > 0.0f))
        t->ease = EaseKind::ZeroDuration;
    return true;
}

// The tail shared by the three replacements: a new duration, then a silent
// rewind (which starts a tween that never started).
template <typename V, typename S, typename O>
ValueTween* ApplyNewDurationAndRewind(TypedTween<V, S, O>* t, float newDuration)
{
    // Zero, a negative number or NaN keeps the present duration.
    if (newDuration > 0.0f)
    {
        t->loopDuration = newDuration;
        // A tween that has not started is left alone, since RunStartup will do this conversion
        // itself; doing it here as well would convert twice.
        if (t->initialized)
            ValueTween::ApplySpeedBasedDuration(t);
    }
    [[maybe_unused]] const bool kill = TweenBase::MoveTo(t, 0.0f, 0, GotoMode::Silent);
    return t;
}

template <typename V, typename S, typename O>
ValueTween* ValueTween::ApplyNewStartValue(TypedTween<V, S, O>* t, S newBegin, float newDuration)
{
    // Keeps a later RunStartup from replacing the given value with one read from the target.
    t->startValueFixed = true;
    t->beginValue = newBegin;
    // Before start-up it is enough to store the value, as RunStartup computes the delta.
    if (t->initialized)
    {
        // Null tells the caller that the preparation failed; the new begin value is already stored
        // by then.
        if (t->startupSpecial != StartupSpecial::None && !RunSpecialStartup(t))
            return nullptr;
        ro2ded::NullCheck(t->plugin)->ComputeDelta(t);
    }
    return ApplyNewDurationAndRewind(t, newDuration);
}

template <typename V, typename S, typename O>
ValueTween* ValueTween::ApplyNewEndValue(TypedTween<V, S, O>* t, S newFinal, float newDuration, bool snapBegin)
{
    t->finalValue = newFinal;
    // The new end is absolute. Were the flag left set, a later RunStartup would add the begin
    // value to it.
    t->relative = false;
    if (t->initialized)
    {
        if (t->startupSpecial != StartupSpecial::None && !RunSpecialStartup(t))
            return nullptr;
        // Has an effect only after start-up. A tween that has not started reads its begin value in
        // RunStartup anyway, unless the start is fixed.
        if (snapBegin)
        {
            S begin{};
            if (TweenFactory::safeMode)
            {
                try
                {
                    begin = ro2ded::NullCheck(t->plugin)->ToStoreValue(t, ro2ded::NullCheck(t->readValue)->Invoke());
                }
                catch (const ro2ded::ManagedException&)
                {
                    // The target can no longer be read, so the tween is released and must not be
                    // used after this; null tells the caller so.
                    ReleaseNow(t);
                    return nullptr;
                }
            }
            else
                begin = ro2ded::NullCheck(t->plugin)->ToStoreValue(t, ro2ded::NullCheck(t->readValue)->Invoke());
            // A snapped start that is no number leaves the old start in force.
            if (FiniteBegin(begin))
                t->beginValue = begin;
        }
        // Runs even if the snapped start was refused, because the end value has changed in any
        // case.
        ro2ded::NullCheck(t->plugin)->ComputeDelta(t);
    }
    return ApplyNewDurationAndRewind(t, newDuration);
}

template <typename V, typename S, typename O>
ValueTween* ValueTween::ApplyNewValues(TypedTween<V, S, O>* t, S newBegin, S newFinal, float newDuration)
{
    t->startValueFixed = true;
    // Both ends are now given as absolute values, so neither the from mode nor the relative flag
    // may alter them at a later start-up.
    t->fromMode = false;
    t->relative = false;
    t->beginValue = newBegin;
    t->finalValue = newFinal;
    if (t->initialized)
    {
        if (t->startupSpecial != StartupSpecial::None && !RunSpecialStartup(t))
            return nullptr;
        // Computed once, after both ends are in place, so the delta never mixes an old end with a
        // new one.
        ro2ded::NullCheck(t->plugin)->ComputeDelta(t);
    }
    return ApplyNewDurationAndRewind(t, newDuration);
}
} // namespace Tweening
