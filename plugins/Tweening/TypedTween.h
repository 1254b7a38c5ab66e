#pragma once

#include <limits>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/TweenBase.h"

namespace Tweening
{
// Everything that depends on the animated value's type. Plug-ins hold no
// per-tween state: one instance serves every tween of its triple.
template <typename TValue, typename TStore, typename TOptions> struct TweenPlugin : System::Object
{
    typedef TypedTween<TValue, TStore, TOptions> Tween;

    static inline ro2ded::VirtualSlot<void(Tween*)> ResetSlot;
    static inline ro2ded::VirtualSlot<void(Tween*, bool)> ApplyFromSlot;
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
    ValueReader<TValue>* readValue = nullptr;
    ValueWriter<TValue>* writeValue = nullptr;
    Plugin* plugin = nullptr;

    TypedTween()
    {
        valueTypeId = TypeIdentityOf<TValue>();
        storeTypeId = TypeIdentityOf<TStore>();
        optionsTypeId = TypeIdentityOf<TOptions>();
        kind = TweenKind::Value;
        TypedResetState();
    }

    void TypedResetState()
    {
        ResetStateImpl();
        if (plugin != nullptr)
            plugin->Reset(this);
        options = TOptions();
        readValue = nullptr;
        writeValue = nullptr;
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
            [[maybe_unused]] TValue value = readValue->Invoke();
            return true;
        }
        catch (const ro2ded::ManagedException&)
        {
            return false;
        }
    }

    bool TypedInitialize() { return ValueTween::RunStartup(this); }

    bool TypedApplyPosition(float, int32_t, int32_t, bool inverse, GotoMode, StepNotice notice)
    {
        const float time = inverse ? loopDuration - loopPosition : loopPosition;
        if (!TweenFactory::safeMode)
        {
            ApplyThroughPlugin(time, inverse, notice);
            return false;
        }
        try
        {
            ApplyThroughPlugin(time, inverse, notice);
        }
        catch (const ro2ded::ManagedException&)
        {
            return true;
        }
        return false;
    }

    static void DefineClass(ro2ded::ClassBuilder<TypedTween>& c)
    {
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
            .Override(ApplyPositionSlot, &TypedTween::TypedApplyPosition);
    }

private:
    void ApplyThroughPlugin(float time, bool inverse, StepNotice notice)
    {
        ro2ded::NullCheck(plugin)->Apply(options, this, relative, readValue, writeValue, time, beginValue, deltaValue,
                                         loopDuration, inverse, notice);
    }
};

template <typename V, typename S, typename O>
bool ValueTween::Setup(TypedTween<V, S, O>* t, ValueReader<V>* reader, ValueWriter<V>* writer, S finalValue,
                       float duration, TweenPlugin<V, S, O>* plugin)
{
    if (plugin != nullptr)
        t->plugin = plugin;
    // The default plug-in registry arrives with the plug-ins themselves.
    if (t->plugin == nullptr)
    {
        TweenDebug::LogError("no plug-in animates this value type");
        return false;
    }
    t->readValue = reader;
    t->writeValue = writer;
    t->finalValue = finalValue;
    t->loopDuration = duration;
    t->killOnComplete = TweenFactory::defaultKillOnComplete;
    t->poolable = TweenFactory::defaultPoolable;
    t->ease = TweenFactory::defaultEase;
    t->easeStrength = TweenFactory::defaultEaseStrength;
    t->easeWavePeriod = TweenFactory::defaultEaseWavePeriod;
    t->loopMode = TweenFactory::defaultLoopMode;
    t->playing = TweenFactory::defaultAutoPlay == AutoPlayMode::All ||
                 TweenFactory::defaultAutoPlay == AutoPlayMode::ValueTweens;
    return true;
}

template <typename V, typename S, typename O> bool ValueTween::RunSpecialStartup(TypedTween<V, S, O>* t)
{
    // The look-at, shake and punch start-ups come with their plug-ins; until
    // then a tween asking for one cannot start.
    return t->startupSpecial == StartupSpecial::None || static_cast<int32_t>(t->startupSpecial) > 4;
}

template <typename V, typename S, typename O> void ValueTween::ApplySpeedBasedDuration(TypedTween<V, S, O>* t)
{
    if (t->durationIsSpeed)
        t->loopDuration = ro2ded::NullCheck(t->plugin)->SpeedToDuration(t->options, t->loopDuration, t->deltaValue);
    t->totalDuration =
        t->loopCount < 0 ? std::numeric_limits<float>::infinity() : t->loopDuration * static_cast<float>(t->loopCount);
}

template <typename V, typename S, typename O> bool ValueTween::RunStartup(TypedTween<V, S, O>* t)
{
    t->initialized = true;
    if (t->startupSpecial != StartupSpecial::None && !RunSpecialStartup(t))
        return false;
    if (!t->startValueFixed)
    {
        if (TweenFactory::safeMode)
        {
            try
            {
                t->beginValue =
                    ro2ded::NullCheck(t->plugin)->ToStoreValue(t, ro2ded::NullCheck(t->readValue)->Invoke());
            }
            catch (const ro2ded::ManagedException&)
            {
                return false;
            }
        }
        else
            t->beginValue = ro2ded::NullCheck(t->plugin)->ToStoreValue(t, ro2ded::NullCheck(t->readValue)->Invoke());
    }
    if (t->relative)
        t->plugin->MakeEndRelative(t);
    t->plugin->ComputeDelta(t);
    ApplySpeedBasedDuration(t);
    if (t->loopDuration <= 0.0f)
        t->ease = EaseKind::ZeroDuration;
    return true;
}
} // namespace Tweening
