/*
 * Drives tweens through their positions and tells their handlers about it. MoveTo starts a tween
 * up on first use, fires the start and play handlers, applies the new position and leaves the
 * remaining handlers to FinishMove, which compares the tween with a snapshot taken before the
 * move. Handlers called from these two go through InvokeHandler, where safe mode turns managed
 * exceptions into warnings. The rest resets and sets up tweens and sequences and registers their
 * classes, whose virtual slots connect the base with its derived types.
 */
#include "plugins/Tweening/TweenBase.h"

#include <limits>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/Tweening/TweenMove.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TweeningGenericInstances.h"

namespace Tweening
{
float TweenBase::GetFullPosition(TweenBase* tween)
{
    return TweenControl::GetElapsed(tween, true);
}

// The playing flag is read before Seek is entered, so null is checked here and passed on as not
// playing.
void TweenBase::SetFullPosition(TweenBase* tween, float time)
{
    TweenControl::Seek(tween, time, tween != nullptr && tween->playing);
}

// Puts per-use state back for another use of the object. It leaves alone updateChannel, poolable,
// killOnComplete, loopMode, the ease kind and its parameters, alive, activeSlot and releaseCount,
// so whoever sets up the tween has to provide those it needs.
void TweenBase::ResetStateImpl()
{
    speedFactor = 1.0f;
    playsBackward = false;
    tag = nullptr;
    targetObject = nullptr;
    ignoresTimeScale = false;
    startHandler = nullptr;
    playHandler = nullptr;
    pauseHandler = nullptr;
    rewindHandler = nullptr;
    updateHandler = nullptr;
    loopCompleteHandler = nullptr;
    completeHandler = nullptr;
    killHandler = nullptr;
    waypointHandler = nullptr;
    fromMode = false;
    blendable = false;
    durationIsSpeed = false;
    loopDuration = 0.0f;
    loopCount = 1;
    startDelay = 0.0f;
    relative = false;
    easeFunction = nullptr;
    inSequence = false;
    parentSequence = nullptr;
    startupSpecial = StartupSpecial::None;
    settingsLocked = false;
    initialized = false;
    hasPlayed = false;
    loopPosition = 0.0f;
    totalDuration = 0.0f;
    loopsDone = 0;
    playing = false;
    completed = false;
    delayElapsed = 0.0f;
    // The delay was just set to zero, so it counts as already over.
    delayDone = true;
    waypointIndex = -1;
}

// Returns true when the tween has nothing more to do: start-up or applying failed, a handler
// killed it, or it completed and is to be killed on completion. Otherwise false.
bool TweenBase::MoveTo(TweenBase* t, float position, int32_t loops, GotoMode mode)
{
    if (!t->initialized && !t->Initialize())
        return true;
    // Only ticks fire the start and play handlers, so a seek before the first tick leaves them for
    // later.
    if (mode == GotoMode::Tick && !t->hasPlayed)
    {
        // Set before the handlers run, so a handler that moves this tween again does not fire them
        // a second time.
        t->hasPlayed = true;
        if (t->startHandler != nullptr)
        {
            InvokeHandler(t->startHandler);
            // A handler may kill its own tween; nothing further may then be applied to it.
            if (!t->alive)
                return true;
        }
        if (t->playHandler != nullptr)
        {
            InvokeHandler(t->playHandler);
            if (!t->alive)
                return true;
        }
    }

    // The snapshot must be taken before the position is applied, since FinishMove judges from it
    // what has changed.
    const tween_move::MoveState s = tween_move::BeginMove(t, position, loops, mode);
    const StepNotice notice = tween_move::NoticeOf(t, s);
    FloatTweenPlugin* floatPlugin = tween_move::DefaultFloatPluginOf(t);
    // The float path skips the virtual call. The cast is valid only because a plug-in was
    // returned, so the null check must stay in front of it.
    const bool failed =
        floatPlugin != nullptr
            ? tween_move::ApplyFloatDirect(static_cast<tween_move::FloatTween*>(t), floatPlugin, s.inverse, notice)
            : t->ApplyPosition(s.previousPosition, s.previousLoops, s.completedSteps, s.inverse, mode, notice);
    if (failed)
        return true;
    return tween_move::FinishMove(t, mode, s);
}

// Fires handlers in a fixed order: update, rewind, loop complete, complete, pause. Silent mode
// holds back only the update handler and loop completions need a tick; the others depend on the
// change of state alone.
bool tween_move::FinishMove(TweenBase* t, GotoMode mode, const MoveState& s)
{
    if (mode != GotoMode::Silent && t->updateHandler != nullptr)
        TweenBase::InvokeHandler(t->updateHandler);
    // Fires only on arriving at the very start; a tween that was already rewound before the move
    // does not report it again.
    if (t->loopPosition <= 0.0f && t->loopsDone <= 0 && !s.wasRewound && t->rewindHandler != nullptr)
        TweenBase::InvokeHandler(t->rewindHandler);
    if (mode == GotoMode::Tick)
    {
        // Read again before each call: a handler may clear it.
        for (int32_t i = 0; i < s.completedSteps && t->loopCompleteHandler != nullptr; ++i)
            TweenBase::InvokeHandler(t->loopCompleteHandler);
    }
    if (t->completed && !s.wasCompleted && t->completeHandler != nullptr)
        TweenBase::InvokeHandler(t->completeHandler);
    // A tween that stopped because it completed and is about to be killed reports no pause; one
    // that completes but is kept does.
    if (s.wasPlaying && !t->playing && (!t->completed || !t->killOnComplete) && t->pauseHandler != nullptr)
        TweenBase::InvokeHandler(t->pauseHandler);
    // Read after the handlers, so a change they make to killOnComplete still counts.
    return t->killOnComplete && t->completed;
}

std::string TweenBase::HandlerFailureText(const ro2ded::ManagedException& failure, bool withStackTrace)
{
    System::Exception* exception = failure.GetException();
    std::string text = "a tween handler raised an exception: ";
    // Without an exception object the text keeps its opening words, and the stack trace section is
    // left empty between its separators.
    if (exception != nullptr)
        text += ro2ded::ToUtf8(exception->get_Message());
    if (withStackTrace)
    {
        const char* separator = "\n---\n";
        text += separator;
        if (exception != nullptr)
            text += ro2ded::ToUtf8(exception->get_StackTrace());
        text += separator;
    }
    return text;
}

// The handler must not be null; callers check first. Outside safe mode a managed exception passes
// through to the caller of the move. In safe mode it is logged and false is returned, which MoveTo
// and FinishMove ignore, so the tween carries on.
bool TweenBase::InvokeHandler(TweenHandler* handler)
{
    if (!TweenFactory::safeMode)
    {
        handler->Invoke();
        return true;
    }
    try
    {
        handler->Invoke();
        return true;
    }
    catch (const ro2ded::ManagedException& failure)
    {
        TweenDebug::LogWarning(HandlerFailureText(failure, true));
        return false;
    }
}

// Takes the total time since the delay began, not a step, and returns the part that belongs to the
// tween itself. With a delay of 0.5, an elapsed time of 0.75 returns 0.25. Exactly 0.5 returns 0
// and leaves delayDone unchanged; only a later time ends the delay.
float ValueTween::RunDelay(float elapsed)
{
    if (elapsed > startDelay)
    {
        delayElapsed = startDelay;
        delayDone = true;
        return elapsed - startDelay;
    }
    delayElapsed = elapsed;
    return 0.0f;
}

void ValueTween::ReleaseNow(TweenBase* tween)
{
    // Inside a tick the walk over the active table must stay whole: the tween
    // is only marked dead, and a tick releases it as any other kill.
    if (TweenScheduler::inTick)
        tween->alive = false;
    else
        TweenScheduler::Release(tween, true);
}

void ValueTween::WarnReplaceNested()
{
    if (TweenDebug::verbosity >= 1)
        TweenDebug::LogWarning("the values of a tween nested in a sequence cannot be changed");
}

void ValueTween::WarnReplaceType(const char* operation, ::RuntimeClass* given, ::RuntimeClass* expected)
{
    if (TweenDebug::verbosity < 1)
        return;
    // The class name follows directly, so the operation text must bring its own trailing space.
    std::string text = operation;
    text += ro2ded::GetClassFullName(given);
    text += " is given where ";
    text += ro2ded::GetClassFullName(expected);
    text += " is expected; the tween is left unchanged";
    TweenDebug::LogWarning(text);
}

TweenSequence::TweenSequence()
{
    // Both lists must exist before the reset below, which clears them. Later resets empty the same
    // lists instead of making new ones.
    childTweens = ro2ded::New<System::Collections::Generic::List<TweenBase*>>();
    timelineItems = ro2ded::New<System::Collections::Generic::List<SequenceItem*>>();
    kind = TweenKind::Sequence;
    TweenSequenceResetState();
}

// Must come after a reset, which would switch playing off again. Apart from playing, these are
// settings that the reset leaves untouched, so a reused sequence would otherwise keep its previous
// ones.
void TweenSequence::ApplyDefaults(TweenSequence* sequence)
{
    TweenSequence* s = ro2ded::NullCheck(sequence);
    s->killOnComplete = TweenFactory::defaultKillOnComplete;
    s->poolable = TweenFactory::defaultPoolable;
    s->playing =
        TweenFactory::defaultAutoPlay == AutoPlayMode::All || TweenFactory::defaultAutoPlay == AutoPlayMode::Sequences;
    s->loopMode = TweenFactory::defaultLoopMode;
    // The one setting here that is fixed rather than taken from the factory's defaults.
    s->ease = EaseKind::Linear;
    s->easeStrength = TweenFactory::defaultEaseStrength;
    s->easeWavePeriod = TweenFactory::defaultEaseWavePeriod;
}

void TweenSequence::TweenSequenceResetState()
{
    ResetStateImpl();
    childTweens->Clear();
    timelineItems->Clear();
    lastInsertTime = 0.0f;
}

// These fields are inherited by tweens and sequence callbacks, so startHandler is registered here
// and not again for TweenBase.
void SequenceItem::DefineClass(ro2ded::ClassBuilder<SequenceItem>& c)
{
    c.Name(kAssembly, kNamespace, "SequenceItem")
        .Field("kind", &SequenceItem::kind)
        .Field("sequenceStart", &SequenceItem::sequenceStart)
        .Field("sequenceEnd", &SequenceItem::sequenceEnd)
        .Field("startHandler", &SequenceItem::startHandler);
}

// Registers the fields under their names and sets up the virtual slots. CheckTarget, Initialize
// and ApplyPosition have no body here; derived classes must fill those slots before they can be
// instantiated.
void TweenBase::DefineClass(ro2ded::ClassBuilder<TweenBase>& c)
{
    typedef TweenBase T;
    c.Name(kAssembly, kNamespace, "TweenBase")
        .Parent<SequenceItem>()
        .Abstract()
        .Field("speedFactor", &T::speedFactor)
        .Field("playsBackward", &T::playsBackward)
        .Field("tag", &T::tag)
        .Field("targetObject", &T::targetObject)
        .Field("updateChannel", &T::updateChannel)
        .Field("ignoresTimeScale", &T::ignoresTimeScale)
        .Field("playHandler", &T::playHandler)
        .Field("pauseHandler", &T::pauseHandler)
        .Field("rewindHandler", &T::rewindHandler)
        .Field("updateHandler", &T::updateHandler)
        .Field("loopCompleteHandler", &T::loopCompleteHandler)
        .Field("completeHandler", &T::completeHandler)
        .Field("killHandler", &T::killHandler)
        .Field("waypointHandler", &T::waypointHandler)
        .Field("fromMode", &T::fromMode)
        .Field("blendable", &T::blendable)
        .Field("poolable", &T::poolable)
        .Field("durationIsSpeed", &T::durationIsSpeed)
        .Field("killOnComplete", &T::killOnComplete)
        .Field("loopDuration", &T::loopDuration)
        .Field("loopCount", &T::loopCount)
        .Field("loopMode", &T::loopMode)
        .Field("startDelay", &T::startDelay)
        .Field("relative", &T::relative)
        .Field("ease", &T::ease)
        .Field("easeFunction", &T::easeFunction)
        .Field("easeStrength", &T::easeStrength)
        .Field("easeWavePeriod", &T::easeWavePeriod)
        .Field("alive", &T::alive)
        .Field("inSequence", &T::inSequence)
        .Field("parentSequence", &T::parentSequence)
        .Field("activeSlot", &T::activeSlot)
        .Field("startupSpecial", &T::startupSpecial)
        .Field("settingsLocked", &T::settingsLocked)
        .Field("initialized", &T::initialized)
        .Field("hasPlayed", &T::hasPlayed)
        .Field("loopPosition", &T::loopPosition)
        .Field("totalDuration", &T::totalDuration)
        .Field("loopsDone", &T::loopsDone)
        .Field("playing", &T::playing)
        .Field("completed", &T::completed)
        .Field("delayElapsed", &T::delayElapsed)
        .Field("delayDone", &T::delayDone)
        .Field("waypointIndex", &T::waypointIndex)
        .Field("releaseCount", &T::releaseCount)
        .Virtual("ResetState", ResetStateSlot, &T::ResetStateImpl)
        .AbstractMethod("CheckTarget", CheckTargetSlot)
        .Virtual("AdvanceDelay", AdvanceDelaySlot, &T::AdvanceDelayImpl)
        .AbstractMethod("Initialize", InitializeSlot)
        .AbstractMethod("ApplyPosition", ApplyPositionSlot)
        .Method("MoveTo", &T::MoveTo)
        .Method("GetFullPosition", &T::GetFullPosition)
        .Method("SetFullPosition", &T::SetFullPosition)
        .Method("InvokeHandler", &T::InvokeHandler)
        .GenericMethod<int32_t>("InvokeValueHandler", &T::InvokeValueHandler<int32_t>)
        .GenericMethod<System::Object*>("InvokeValueHandler", &T::InvokeValueHandler<System::Object*>);
}

// Stays abstract: of the base's slots only AdvanceDelay is filled, with RunDelay. ReplaceEndValue
// is registered twice under one name, and the separate slots keep the two overloads apart.
void ValueTween::DefineClass(ro2ded::ClassBuilder<ValueTween>& c)
{
    c.Name(kAssembly, kNamespace, "ValueTween")
        .Parent<TweenBase>()
        .Abstract()
        .Field("startValueFixed", &ValueTween::startValueFixed)
        .Field("fromAllowed", &ValueTween::fromAllowed)
        .Override(AdvanceDelaySlot, &ValueTween::RunDelay)
        .AbstractMethod("ReplaceStartValue", ReplaceStartValueSlot)
        .AbstractMethod("ReplaceEndValue", ReplaceEndValueSlot)
        .AbstractMethod("ReplaceEndValue", ReplaceEndValueSnapSlot)
        .AbstractMethod("ReplaceValues", ReplaceValuesSlot)
        .AbstractMethod("ConvertToFrom", ConvertToFromSlot);
    Instances::AddValueTweenSteps(c);
}

// Fills the three slots the base leaves abstract and replaces ResetState so that the lists are
// cleared as well. AdvanceDelay is not overridden, so a sequence keeps the base's behaviour there.
void TweenSequence::DefineClass(ro2ded::ClassBuilder<TweenSequence>& c)
{
    typedef TweenSequence S;
    c.Name(kAssembly, kNamespace, "TweenSequence")
        .Parent<TweenBase>()
        .Sealed()
        .Field("childTweens", &S::childTweens)
        .Field("timelineItems", &S::timelineItems)
        .Field("lastInsertTime", &S::lastInsertTime)
        .Override(ResetStateSlot, &S::TweenSequenceResetState)
        .Override(CheckTargetSlot, &S::TweenSequenceCheckTarget)
        .Override(InitializeSlot, &S::TweenSequenceInitialize)
        .Override(ApplyPositionSlot, &S::TweenSequenceApplyPosition);
}

// Adds no fields of its own; the inherited ones from SequenceItem are enough to hold a callback
// and its place in the sequence.
void SequenceCallbackItem::DefineClass(ro2ded::ClassBuilder<SequenceCallbackItem>& c)
{
    c.Name(kAssembly, kNamespace, "SequenceCallbackItem").Parent<SequenceItem>().Sealed();
}
} // namespace Tweening
