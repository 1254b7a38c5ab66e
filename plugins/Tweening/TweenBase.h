#pragma once

#include <cstdint>
#include <string>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/TweenDebug.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenTypes.h"

// The tween record tree: anything on a sequence timeline, the abstract tween
// with its timing, easing, state and handlers, the value tween, the sequence
// and the timeline callback.
namespace Tweening
{
struct TweenSequence;
template <typename TValue, typename TStore, typename TOptions> struct TypedTween;
template <typename TValue, typename TStore, typename TOptions> struct TweenPlugin;

struct SequenceItem : System::Object
{
    TweenKind kind = TweenKind::Value;
    float sequenceStart = 0.0f;
    float sequenceEnd = 0.0f;
    TweenHandler* startHandler = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<SequenceItem>& c);
};

struct TweenBase : SequenceItem
{
    // The state every tick reads and writes comes first, so a tick touches
    // as few cache lines of each tween as it can; the rest follows.
    float speedFactor = 0.0f;
    float loopDuration = 0.0f;
    float loopPosition = 0.0f;
    int32_t loopsDone = 0;
    int32_t loopCount = 0;
    float delayElapsed = 0.0f;
    UpdateChannel updateChannel = UpdateChannel::Frame;
    LoopMode loopMode = LoopMode::FromStart;
    EaseKind ease = EaseKind::Unspecified;
    float easeStrength = 0.0f;
    float easeWavePeriod = 0.0f;
    bool alive = false;
    bool playing = false;
    bool playsBackward = false;
    bool ignoresTimeScale = false;
    bool delayDone = true;
    bool initialized = false;
    bool settingsLocked = false;
    bool completed = false;
    bool hasPlayed = false;
    bool killOnComplete = false;
    bool relative = false;
    TweenHandler* updateHandler = nullptr;
    TweenHandler* rewindHandler = nullptr;
    TweenHandler* loopCompleteHandler = nullptr;
    TweenHandler* completeHandler = nullptr;
    TweenHandler* pauseHandler = nullptr;
    CustomEaseFunction* easeFunction = nullptr;
    System::Object* tag = nullptr;
    System::Object* targetObject = nullptr;
    TweenHandler* playHandler = nullptr;
    TweenHandler* killHandler = nullptr;
    TweenIndexHandler* waypointHandler = nullptr;
    bool fromMode = false;
    bool blendable = false;
    bool poolable = false;
    bool durationIsSpeed = false;
    bool inSequence = false;
    float startDelay = 0.0f;
    float totalDuration = 0.0f;
    TypeIdentity valueTypeId = nullptr;
    TypeIdentity storeTypeId = nullptr;
    TypeIdentity optionsTypeId = nullptr;
    TweenSequence* parentSequence = nullptr;
    int32_t activeSlot = -1;
    StartupSpecial startupSpecial = StartupSpecial::None;
    int32_t waypointIndex = -1;
    // Counts the releases of this record, so that a wait on a pooled tween
    // ends at its release even when the pool hands the record out again.
    int32_t releaseCount = 0;
    // Virtual operations, in slot order.
    static inline ro2ded::VirtualSlot<void()> ResetStateSlot;
    static inline ro2ded::VirtualSlot<bool()> CheckTargetSlot;
    static inline ro2ded::VirtualSlot<float(float)> AdvanceDelaySlot;
    static inline ro2ded::VirtualSlot<bool()> InitializeSlot;
    static inline ro2ded::VirtualSlot<bool(float, int32_t, int32_t, bool, GotoMode, StepNotice)> ApplyPositionSlot;

    void ResetState() { ResetStateSlot(this); }
    bool CheckTarget() { return CheckTargetSlot(this); }
    float AdvanceDelay(float elapsedDelay) { return AdvanceDelaySlot(this, elapsedDelay); }
    bool Initialize() { return InitializeSlot(this); }
    bool ApplyPosition(float previousPosition, int32_t previousLoops, int32_t completedSteps, bool inversePosition,
                       GotoMode mode, StepNotice notice)
    {
        return ApplyPositionSlot(this, previousPosition, previousLoops, completedSteps, inversePosition, mode, notice);
    }

    void ResetStateImpl();
    // Sequences wait for nothing themselves.
    float AdvanceDelayImpl(float) { return 0.0f; }

    // Places the tween at (position, loops done), fires its handlers in their
    // fixed order and tells whether the caller must kill it.
    static bool MoveTo(TweenBase* tween, float position, int32_t loops, GotoMode mode);
    // The time with loops: read as the elapsed query, set as a seek that
    // keeps the tween playing or paused.
    static float GetFullPosition(TweenBase* tween);
    static void SetFullPosition(TweenBase* tween, float time);
    // False when safe mode caught an exception of the handler.
    static bool InvokeHandler(TweenHandler* handler);
    template <typename T> static bool InvokeValueHandler(TweenValueHandler<T>* handler, T value);
    // Lead-in and message of a caught handler exception.
    static std::string HandlerFailureText(const ro2ded::ManagedException& failure, bool withStackTrace);

    static void DefineClass(ro2ded::ClassBuilder<TweenBase>& c);
};

struct ValueTween : TweenBase
{
    bool startValueFixed = false;
    bool fromAllowed = true;

    static inline ro2ded::VirtualSlot<ValueTween*(System::Object*, float)> ReplaceStartValueSlot;
    static inline ro2ded::VirtualSlot<ValueTween*(System::Object*, float, bool)> ReplaceEndValueSlot;
    static inline ro2ded::VirtualSlot<ValueTween*(System::Object*, bool)> ReplaceEndValueSnapSlot;
    static inline ro2ded::VirtualSlot<ValueTween*(System::Object*, System::Object*, float)> ReplaceValuesSlot;
    static inline ro2ded::VirtualSlot<ValueTween*(bool)> ConvertToFromSlot;

    ValueTween* ReplaceStartValue(System::Object* value, float newDuration = -1.0f)
    {
        return ReplaceStartValueSlot(this, value, newDuration);
    }
    ValueTween* ReplaceEndValue(System::Object* value, float newDuration = -1.0f, bool snapBegin = false)
    {
        return ReplaceEndValueSlot(this, value, newDuration, snapBegin);
    }
    ValueTween* ReplaceEndValue(System::Object* value, bool snapBegin)
    {
        return ReplaceEndValueSnapSlot(this, value, snapBegin);
    }
    ValueTween* ReplaceValues(System::Object* begin, System::Object* end, float newDuration = -1.0f)
    {
        return ReplaceValuesSlot(this, begin, end, newDuration);
    }
    ValueTween* ConvertToFrom(bool isRelative) { return ConvertToFromSlot(this, isRelative); }

    // The value tween's delay step: the excess once the delay is over, else 0.
    float RunDelay(float elapsed);

    // Generic steps of typed tweens (defined with TypedTween).
    template <typename V, typename S, typename O>
    static bool Setup(TypedTween<V, S, O>* tween, ValueReader<V>* reader, ValueWriter<V>* writer, S finalValue,
                      float duration, TweenPlugin<V, S, O>* plugin);
    template <typename V, typename S, typename O> static bool RunStartup(TypedTween<V, S, O>* tween);
    template <typename V, typename S, typename O> static bool RunSpecialStartup(TypedTween<V, S, O>* tween);
    template <typename V, typename S, typename O> static void ApplySpeedBasedDuration(TypedTween<V, S, O>* tween);
    // Value replacements: store, recompute the delta on a started tween and
    // rewind silently; null when a special start-up or the snapped read fails.
    template <typename V, typename S, typename O>
    static ValueTween* ApplyNewStartValue(TypedTween<V, S, O>* tween, S newBegin, float newDuration);
    template <typename V, typename S, typename O>
    static ValueTween* ApplyNewEndValue(TypedTween<V, S, O>* tween, S newFinal, float newDuration, bool snapBegin);
    template <typename V, typename S, typename O>
    static ValueTween* ApplyNewValues(TypedTween<V, S, O>* tween, S newBegin, S newFinal, float newDuration);
    // Releases a tween and updates the active table; inside a tick it is only
    // marked dead, and a tick releases it.
    static void ReleaseNow(TweenBase* tween);
    // The warnings of refused replacements.
    static void WarnReplaceNested();
    static void WarnReplaceType(const char* operation, ::RuntimeClass* given, ::RuntimeClass* expected);

    static void DefineClass(ro2ded::ClassBuilder<ValueTween>& c);
};

struct TweenSequence : TweenBase
{
    System::Collections::Generic::List<TweenBase*>* childTweens = nullptr;
    System::Collections::Generic::List<SequenceItem*>* timelineItems = nullptr;
    float lastInsertTime = 0.0f;

    TweenSequence();
    // The defaults a new sequence takes from the factory; a sequence always
    // eases linearly, whatever the default ease.
    static void ApplyDefaults(TweenSequence* sequence);
    void TweenSequenceResetState();
    bool TweenSequenceInitialize();
    bool TweenSequenceCheckTarget();
    bool TweenSequenceApplyPosition(float previousPosition, int32_t previousLoops, int32_t newSteps, bool useInverse,
                                    GotoMode mode, StepNotice notice);

    // Timeline placement; the callers have refused dead, locked or nested
    // arguments.
    static TweenSequence* InsertChild(TweenSequence* sequence, TweenBase* tween, float time);
    static TweenSequence* PrependChild(TweenSequence* sequence, TweenBase* tween);
    static TweenSequence* AppendGap(TweenSequence* sequence, float gap);
    static TweenSequence* PrependGap(TweenSequence* sequence, float gap);
    static TweenSequence* InsertCallback(TweenSequence* sequence, TweenHandler* handler, float time);
    static bool RunCycle(TweenSequence* sequence, float from, float to, GotoMode mode, bool useInverse,
                         bool previousInverse, bool multiCycle);
    static int32_t CompareStart(SequenceItem* a, SequenceItem* b);

    static void DefineClass(ro2ded::ClassBuilder<TweenSequence>& c);
};

struct SequenceCallbackItem : SequenceItem
{
    SequenceCallbackItem(float time, TweenHandler* handler)
    {
        kind = TweenKind::Callback;
        sequenceStart = time;
        sequenceEnd = time;
        startHandler = handler;
    }
    static void DefineClass(ro2ded::ClassBuilder<SequenceCallbackItem>& c);
};

// A null handler fails like a raising one: a handler may clear its own slot
// while a path tween reports several waypoints in one step.
template <typename T> bool TweenBase::InvokeValueHandler(TweenValueHandler<T>* handler, T value)
{
    if (!TweenFactory::safeMode)
    {
        ro2ded::NullCheck(handler)->Invoke(value);
        return true;
    }
    try
    {
        ro2ded::NullCheck(handler)->Invoke(value);
        return true;
    }
    catch (const ro2ded::ManagedException& failure)
    {
        TweenDebug::LogWarning(HandlerFailureText(failure, false));
        return false;
    }
}
} // namespace Tweening
