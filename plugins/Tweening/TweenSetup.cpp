/*
 * Copies one tween's settings onto another and carries out the control, query and coroutine calls
 * on a single tween. Control calls pass CanControl and hand over to TweenScheduler, while the
 * plain queries pass CanQuery and read the tween's fields directly. Path calls also check the
 * tween's type identities, because the cast to the path tween type rests on them. The loop
 * arithmetic shares two helpers that count a position at the loop's end as part of the loop just
 * finished. The Await calls start an iterator on TweenFactory's driver, so that driver has to
 * exist first.
 */
#include "plugins/Tweening/TweenSetup.h"

#include <limits>

#include "Runtime/core/log/ValueContract.h"
#include "managed/engine/YieldInstructions.h"
#include "plugins/Tweening/PathTweenPlugin.h"
#include "plugins/Tweening/TweenDriver.h"

namespace Tweening
{
void TweenSetup::CopySettings(TweenBase* t, TweenBase* other)
{
    t->speedFactor = other->speedFactor;
    t->playsBackward = other->playsBackward;
    // The channel and the time-scale choice go through the scheduler together, unlike the plain
    // field stores around them.
    TweenScheduler::SetUpdateChannel(t, other->updateChannel, other->ignoresTimeScale);
    t->tag = other->tag;
    t->startHandler = other->startHandler;
    t->playHandler = other->playHandler;
    t->rewindHandler = other->rewindHandler;
    t->updateHandler = other->updateHandler;
    t->loopCompleteHandler = other->loopCompleteHandler;
    t->completeHandler = other->completeHandler;
    t->killHandler = other->killHandler;
    t->waypointHandler = other->waypointHandler;
    t->poolable = other->poolable;
    t->durationIsSpeed = other->durationIsSpeed;
    t->killOnComplete = other->killOnComplete;
    t->loopCount = other->loopCount;
    t->loopMode = other->loopMode;
    // Worked out from t's own loop length, which is not copied, so loopCount has to be copied
    // before this. A 2 second tween taking over 3 loops gets a total of 6; a negative count gives
    // infinity.
    if (t->kind == TweenKind::Value)
        t->totalDuration = t->loopCount < 0 ? std::numeric_limits<float>::infinity()
                                            : t->loopDuration * static_cast<float>(t->loopCount);
    if (t->kind == TweenKind::Sequence)
    {
        // As with a preset: a sequence takes the delay as a gap at its start.
        if (other->startDelay > 0.0f)
            AddGapAtStart(static_cast<TweenSequence*>(t), other->startDelay);
    }
    else
    {
        t->startDelay = other->startDelay;
        // Kept in step with startDelay: a delay of zero or less counts as already over, the same
        // rule as in SetDelay.
        t->delayDone = t->startDelay <= 0.0f;
    }
    t->relative = other->relative;
    t->ease = other->ease;
    // Both tweens end up pointing at the same function object.
    t->easeFunction = other->easeFunction;
    t->easeStrength = other->easeStrength;
    t->easeWavePeriod = other->easeWavePeriod;
}
} // namespace Tweening

namespace Tweening
{
namespace
{
// The three identities together prove the static_cast to PathTweenOf. If one differed, the cast
// would read the path and options fields through the wrong type.
bool IsPathTween(const TweenBase* t)
{
    return t->kind == TweenKind::Value && t->valueTypeId == TypeIdentityOf<DazazEngine::Vector3>() &&
           t->storeTypeId == TypeIdentityOf<TweenPath*>() && t->optionsTypeId == TypeIdentityOf<PathOptions>();
}

typedef TypedTween<DazazEngine::Vector3, TweenPath*, PathOptions> PathTweenOf;

// Position over loop length; a tween without length is at its start or,
// once completed, at its end.
float LoopFraction(const TweenBase* t)
{
    // Written as a negated comparison so that a NaN length is caught as well as zero, and the
    // division below never sees either.
    if (!(t->loopDuration > 0.0f))
        return t->completed ? 1.0f : 0.0f;
    return t->loopPosition / t->loopDuration;
}

// The loops before the current position: a position at the loop's end
// belongs to the loop just done.
float WholeLoopsBefore(const TweenBase* t)
{
    // With a loop length of 2 and loopsDone 3, position 0.5 has 3 whole loops before it (6), but
    // position 2 is still the end of the third loop and has 2 (4).
    const int32_t loops = t->loopPosition >= t->loopDuration ? t->loopsDone - 1 : t->loopsDone;
    return t->loopDuration * static_cast<float>(loops);
}
} // namespace

void TweenControl::Finish(TweenBase* t, bool withHandlers)
{
    // With handlers the finish runs in Tick mode; without them it uses Jump, the mode of the seeks
    // below.
    if (CanControl(t))
        TweenScheduler::Finish(t, true, withHandlers ? GotoMode::Tick : GotoMode::Jump);
}

void TweenControl::Kill(TweenBase* t, bool finishFirst)
{
    if (!CanControl(t))
        return;
    if (finishFirst)
    {
        TweenScheduler::Finish(t, true, GotoMode::Jump);
        // The finish has already killed it.
        if (t->killOnComplete && t->loopCount != -1)
            return;
    }
    // During a tick the tween is only marked dead and not released by this call; outside a tick it
    // is released at once. Endless tweens (loopCount -1) and those without killOnComplete get here
    // even after finishFirst.
    if (TweenScheduler::inTick)
        t->alive = false;
    else
        TweenScheduler::Release(t, true);
}

void TweenControl::Seek(TweenBase* t, float time, bool andPlay)
{
    // Negative times are raised to 0 before the scheduler sees them.
    if (CanControl(t))
        TweenScheduler::Seek(t, time <= 0.0f ? 0.0f : time, andPlay, GotoMode::Jump);
}

// Turns a waypoint index into a time within the current loop and seeks there, so the number of
// loops already done is kept.
void TweenControl::SeekWaypoint(TweenBase* t, int32_t waypoint, bool andPlay)
{
    if (!CanControl(t))
        return;
    if (!IsPathTween(t))
    {
        if (TweenDebug::verbosity > 1)
            TweenDebug::WarnNotPath();
        return;
    }
    if (!t->initialized)
    {
        // The waypoint lengths are needed for the distance below, so the tween is initialized
        // first. That step can leave it dead or uninitialized, hence the second check.
        TweenScheduler::InitializeNow(t, false);
        // A path that could not start has no lengths to seek along.
        if (!t->alive || !t->initialized)
            return;
    }
    TweenPath* path = ro2ded::NullCheck(static_cast<PathTweenOf*>(t)->deltaValue);
    const int32_t last = ro2ded::NullCheck(path->waypoints)->get_Length() - 1;
    // Out-of-range indices go to the nearest end: with 4 waypoints, 9 becomes 3 and -2 becomes 0.
    const int32_t index = waypoint < 0 ? 0 : (waypoint > last ? last : waypoint);
    float distance = 0.0f;
    if (path->waypointLengths != nullptr)
    {
        // Sums the entries up to and including the index. With lengths 0, 3 and 5 and a path
        // length of 8, waypoint 1 lies at distance 3, a fraction of 0.375.
        for (int32_t i = 0; i <= index && i < path->waypointLengths->get_Length(); ++i)
            distance += path->waypointLengths->Data()[i];
    }
    // A path without length has every waypoint at its start.
    float fraction = path->length > 0.0f ? distance / path->length : 0.0f;
    // Odd ping-pong passes run back along the path, so the fraction is mirrored. With loopsDone 1,
    // a position inside the loop is on the way back and 0.375 becomes 0.625; a position at the
    // loop's end still belongs to the forward pass and is left alone.
    if (t->loopMode == LoopMode::PingPong && ((t->loopPosition >= t->loopDuration) != (t->loopsDone % 2 != 0)))
        fraction = 1.0f - fraction;
    // A tween at the end of a loop is still in that loop (completed or
    // not): counting the next one would land a seek to the first waypoint
    // at the end of this loop, on the last waypoint.
    const float time = fraction * t->loopDuration + WholeLoopsBefore(t);
    TweenScheduler::Seek(t, time, andPlay, GotoMode::Jump);
}

void TweenControl::Reverse(TweenBase* t)
{
    if (CanControl(t))
        TweenScheduler::Reverse(t);
}

void TweenControl::RunBackward(TweenBase* t)
{
    if (CanControl(t))
        TweenScheduler::RunBackward(t);
}

void TweenControl::RunForward(TweenBase* t)
{
    if (CanControl(t))
        TweenScheduler::RunForward(t);
}

void TweenControl::Replay(TweenBase* t, bool includeDelay)
{
    if (CanControl(t))
        TweenScheduler::Replay(t, includeDelay);
}

void TweenControl::GoToStart(TweenBase* t, bool includeDelay)
{
    if (CanControl(t))
        TweenScheduler::GoToStart(t, includeDelay);
}

void TweenControl::ReturnToStart(TweenBase* t)
{
    if (CanControl(t))
        TweenScheduler::ReturnToStart(t);
}

void TweenControl::PauseOrResume(TweenBase* t)
{
    if (CanControl(t))
        TweenScheduler::PauseOrResume(t);
}

void TweenControl::InitializeNow(TweenBase* t)
{
    if (CanControl(t))
        TweenScheduler::InitializeNow(t, false);
}

bool TweenControl::CanQuery(TweenBase* t)
{
    // A null tween raises the error before its alive flag is read. Unlike CanControl, this accepts
    // tweens nested in a sequence.
    if (ro2ded::NullCheck(t)->alive)
        return true;
    if (TweenDebug::verbosity > 0)
        TweenDebug::WarnInactive();
    return false;
}

int32_t TweenControl::GetLoopsDone(TweenBase* t)
{
    return CanQuery(t) ? t->loopsDone : 0;
}

float TweenControl::GetStartDelay(TweenBase* t)
{
    return CanQuery(t) ? t->startDelay : 0.0f;
}

float TweenControl::GetDuration(TweenBase* t, bool includeLoops)
{
    if (!CanQuery(t))
        return 0.0f;
    if (!includeLoops)
        return t->loopDuration;
    // Relies on SetLoops having turned each negative count into -1. Otherwise 3 loops of 2 seconds
    // give 6; the start delay is not added.
    if (t->loopCount == -1)
        return std::numeric_limits<float>::infinity();
    return t->loopDuration * static_cast<float>(t->loopCount);
}

float TweenControl::GetElapsed(TweenBase* t, bool includeLoops)
{
    if (!CanQuery(t))
        return 0.0f;
    // With a loop length of 2, loopsDone 1 and position 0.5 this gives 2.5, or 0.5 without loops.
    return includeLoops ? t->loopPosition + WholeLoopsBefore(t) : t->loopPosition;
}

float TweenControl::GetElapsedFraction(TweenBase* t, bool includeLoops)
{
    if (!CanQuery(t))
        return 0.0f;
    if (!includeLoops)
        return LoopFraction(t);
    // Infinite loops have no fraction; a tween without length is at 0 or done.
    if (!(t->totalDuration > 0.0f))
        return t->completed ? 1.0f : 0.0f;
    // An infinite total makes this 0. With 3 loops of 2 seconds, an elapsed time of 2.5 gives
    // about 0.417.
    return (t->loopPosition + WholeLoopsBefore(t)) / t->totalDuration;
}

float TweenControl::GetDirectionalFraction(TweenBase* t)
{
    if (!CanQuery(t))
        return 0.0f;
    const float f = LoopFraction(t);
    const bool odd = t->loopsDone % 2 != 0;
    // A running ping-pong tween is on its way back when loopsDone is odd: 0.25 becomes 0.75. Once
    // completed, loopsDone also counts the last pass, so the test flips: after 2 loops the tween
    // rests at 0, after 3 at 1.
    if (t->loopsDone >= 1 && t->loopMode == LoopMode::PingPong && (t->completed ? !odd : odd))
        return 1.0f - f;
    return f;
}

bool TweenControl::IsBackward(TweenBase* t)
{
    return CanQuery(t) && t->playsBackward;
}

bool TweenControl::IsCompleted(TweenBase* t)
{
    return CanQuery(t) && t->completed;
}

bool TweenControl::IsInitialized(TweenBase* t)
{
    return CanQuery(t) && t->initialized;
}

bool TweenControl::IsPlaying(TweenBase* t)
{
    return CanQuery(t) && t->playing;
}

int32_t TweenControl::GetLoopCount(TweenBase* t)
{
    return CanQuery(t) ? t->loopCount : 0;
}

TweenPath* TweenControl::QueriedPath(TweenBase* t)
{
    // Uses the control guard, so a null or nested tween is refused with null here instead of
    // raising the error or being answered.
    if (!CanControl(t))
        return nullptr;
    if (!IsPathTween(t))
    {
        if (TweenDebug::verbosity > 1)
            TweenDebug::WarnNotPath();
        return nullptr;
    }
    TweenPath* path = static_cast<PathTweenOf*>(t)->finalValue;
    // The lengths and points are usable only once the path is finalized; this query does not
    // initialize the tween itself, as SeekWaypoint does.
    if (path == nullptr || !path->finalized)
    {
        if (TweenDebug::verbosity > 1)
            TweenDebug::LogWarning("the path has no lengths before its tween starts: initialize the tween first");
        return nullptr;
    }
    return path;
}

DazazEngine::Vector3 TweenControl::GetPathPoint(TweenBase* t, float pathFraction)
{
    TweenPath* path = QueriedPath(t);
    // The zero vector stands for a refused query and cannot be told from a real point at the
    // origin.
    if (path == nullptr)
        return DazazEngine::Vector3{0.0f, 0.0f, 0.0f};
    const float f = pathFraction < 0.0f ? 0.0f : (pathFraction > 1.0f ? 1.0f : pathFraction);
    return path->GetPoint(f, true);
}

System::ArrayOf<DazazEngine::Vector3>* TweenControl::GetPathDrawPoints(TweenBase* t, int32_t subdivisionsPerSegment)
{
    TweenPath* path = QueriedPath(t);
    if (path == nullptr)
        return nullptr;
    // A curve's points are made in one array: a count from a script that
    // would not fit in memory (or overflow the count) is refused.
    constexpr int64_t kMostDrawPoints = int64_t(1) << 20;
    const int32_t waypoints = path->waypoints == nullptr ? 0 : path->waypoints->get_Length();
    // The limit applies to curved paths only; the waypoint test also keeps the division below from
    // dividing by zero.
    if (path->kind != PathKind::Linear && waypoints > 0)
    {
        // The bound shrinks as waypoints grow: 4 waypoints allow at most 1048575 / 4 = 262143
        // subdivisions, rounded down. There is no lower bound here.
        const ValueContract fits{ValueContract::kRange, -std::numeric_limits<double>::infinity(),
                                 static_cast<double>((kMostDrawPoints - 1) / waypoints)};
        if (!KeepsContract("TweenControl.GetPathDrawPoints(subdivisionsPerSegment)",
                           static_cast<double>(subdivisionsPerSegment), fits))
            return nullptr;
    }
    return TweenPath::GetDrawPoints(path, subdivisionsPerSegment);
}

float TweenControl::GetPathLength(TweenBase* t)
{
    TweenPath* path = QueriedPath(t);
    // A refused query gives -1, which keeps it apart from a path whose length is 0.
    return path == nullptr ? -1.0f : path->length;
}

namespace
{
// Runs the wait on the driver, so the coroutine belongs to that behaviour and not to the caller's.
// A missing driver raises the null-reference error.
DazazEngine::Coroutine* StartWait(System::Collections::IEnumerator* wait)
{
    return ro2ded::NullCheck(TweenFactory::driver)->MonoBehaviourStartCoroutine(wait);
}
} // namespace

DazazEngine::Coroutine* TweenControl::AwaitCompletion(TweenBase* t)
{
    // The tween is checked first, so a dead one returns null without needing the driver. The other
    // Await calls follow the same pattern.
    return CanQuery(t) ? StartWait(ro2ded::NullCheck(TweenFactory::driver)->AwaitCompletion(t)) : nullptr;
}

DazazEngine::Coroutine* TweenControl::AwaitRewind(TweenBase* t)
{
    return CanQuery(t) ? StartWait(ro2ded::NullCheck(TweenFactory::driver)->AwaitRewind(t)) : nullptr;
}

DazazEngine::Coroutine* TweenControl::AwaitKill(TweenBase* t)
{
    return CanQuery(t) ? StartWait(ro2ded::NullCheck(TweenFactory::driver)->AwaitKill(t)) : nullptr;
}

DazazEngine::Coroutine* TweenControl::AwaitLoops(TweenBase* t, int32_t loops)
{
    return CanQuery(t) ? StartWait(ro2ded::NullCheck(TweenFactory::driver)->AwaitLoops(t, loops)) : nullptr;
}

DazazEngine::Coroutine* TweenControl::AwaitPosition(TweenBase* t, float position)
{
    return CanQuery(t) ? StartWait(ro2ded::NullCheck(TweenFactory::driver)->AwaitPosition(t, position)) : nullptr;
}

DazazEngine::Coroutine* TweenControl::AwaitStart(TweenBase* t)
{
    return CanQuery(t) ? StartWait(ro2ded::NullCheck(TweenFactory::driver)->AwaitStart(t)) : nullptr;
}
} // namespace Tweening
