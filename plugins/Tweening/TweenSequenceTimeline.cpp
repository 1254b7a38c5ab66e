/*
 * Places tweens and callbacks on a sequence's timeline and turns a change of the sequence's
 * position into seeks of its children. The insert, prepend and gap methods record start and end
 * times and lengthen the sequence's loop; the items stay unsorted until TweenSequenceInitialize
 * orders them by start. From then on TweenSequenceApplyPosition cuts a move into spans, with a
 * separate one for each loop a tick crosses, and RunCycle visits the items each span touches. A
 * true result from RunCycle ends the walk and is passed straight up.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/TweenBase.h"
#include "plugins/Tweening/TweenScheduler.h"

// Placement of tweens and callbacks on a sequence's timeline, and the walk
// that turns the sequence's position into seeks of its children.
namespace Tweening
{
TweenSequence* TweenSequence::InsertChild(TweenSequence* s, TweenBase* t, float time)
{
    TweenScheduler::MoveIntoSequence(t);
    // The child's delay becomes part of its place on the timeline and is cleared below, so it is
    // read first. Inserted at 2 with a delay of 0.5 and three loops of length 1, the child spans
    // 2.5 to 5.5.
    time += t->startDelay;
    s->lastInsertTime = time;
    t->settingsLocked = true;
    t->inSequence = true;
    t->parentSequence = s;
    // An endless child has no end to place, and a count of -1 would make the span negative, so it
    // plays once.
    if (t->loopCount == -1)
        t->loopCount = 1;
    const float span = t->loopDuration * static_cast<float>(t->loopCount);
    t->delayElapsed = 0.0f;
    t->startDelay = 0.0f;
    t->delayDone = true;
    t->durationIsSpeed = false;
    // Finish releases a tween that has this set, but a child must outlive its own end for the
    // sequence to replay it.
    t->killOnComplete = false;
    t->sequenceStart = time;
    t->sequenceEnd = time + span;
    if (t->sequenceEnd > s->loopDuration)
        s->loopDuration = t->sequenceEnd;
    s->timelineItems->Add(t);
    // Callbacks go into timelineItems alone; this list holds just the tweens, for the target check
    // and the relative flag.
    s->childTweens->Add(t);
    return s;
}

TweenSequence* TweenSequence::PrependChild(TweenSequence* s, TweenBase* t)
{
    // Settled before InsertChild does the same, because the shift below already depends on the
    // count.
    if (t->loopCount == -1)
        t->loopCount = 1;
    const float shift = t->startDelay + t->loopDuration * static_cast<float>(t->loopCount);
    s->loopDuration += shift;
    for (int32_t i = 0; i < s->timelineItems->get_Count(); ++i)
    {
        SequenceItem* item = s->timelineItems->At(i);
        item->sequenceStart += shift;
        item->sequenceEnd += shift;
    }
    // Inserted after the shift, so the new child is not moved itself. With a delay of 1 and a
    // length of 2, the old items move by 3 and the child spans 1 to 3.
    return InsertChild(s, t, 0.0f);
}

TweenSequence* TweenSequence::AppendGap(TweenSequence* s, float gap)
{
    // The gap's start is the old end, so it is noted before the length grows.
    s->lastInsertTime = s->loopDuration;
    s->loopDuration += gap;
    return s;
}

TweenSequence* TweenSequence::PrependGap(TweenSequence* s, float gap)
{
    s->lastInsertTime = 0.0f;
    s->loopDuration += gap;
    for (int32_t i = 0; i < s->timelineItems->get_Count(); ++i)
    {
        SequenceItem* item = s->timelineItems->At(i);
        item->sequenceStart += gap;
        item->sequenceEnd += gap;
    }
    return s;
}

TweenSequence* TweenSequence::InsertCallback(TweenSequence* s, TweenHandler* handler, float time)
{
    s->lastInsertTime = time;
    s->timelineItems->Add(ro2ded::New<SequenceCallbackItem>(time, handler));
    if (time > s->loopDuration)
        s->loopDuration = time;
    return s;
}

int32_t TweenSequence::CompareStart(SequenceItem* a, SequenceItem* b)
{
    if (a->sequenceStart > b->sequenceStart)
        return 1;
    if (a->sequenceStart < b->sequenceStart)
        return -1;
    return 0;
}

bool TweenSequence::TweenSequenceCheckTarget()
{
    for (int32_t i = 0; i < childTweens->get_Count(); ++i)
    {
        if (!childTweens->At(i)->CheckTarget())
            return false;
    }
    return true;
}

bool TweenSequence::TweenSequenceInitialize()
{
    // An empty sequence still initializes if it has a handler to call. With neither it fails, and
    // TickTween then queues it for killing.
    if (childTweens->get_Count() == 0 && timelineItems->get_Count() == 0 && completeHandler == nullptr &&
        killHandler == nullptr && pauseHandler == nullptr && playHandler == nullptr && rewindHandler == nullptr &&
        startHandler == nullptr && loopCompleteHandler == nullptr && updateHandler == nullptr)
        return false;
    initialized = true;
    totalDuration =
        loopCount < 0 ? std::numeric_limits<float>::infinity() : loopDuration * static_cast<float>(loopCount);
    const int32_t count = timelineItems->get_Count();
    std::vector<SequenceItem*> items;
    items.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        items.push_back(timelineItems->At(i));
    // Stable, so items with equal starts keep their order in the list, and a forward walk visits
    // them in that order.
    std::stable_sort(items.begin(), items.end(),
                     [](SequenceItem* a, SequenceItem* b) { return CompareStart(a, b) < 0; });
    for (int32_t i = 0; i < count; ++i)
        timelineItems->At(i) = items[static_cast<size_t>(i)];
    if (relative)
    {
        for (int32_t i = 0; i < childTweens->get_Count(); ++i)
        {
            TweenBase* child = childTweens->At(i);
            if (!child->blendable)
                child->relative = true;
        }
    }
    return true;
}

bool TweenSequence::TweenSequenceApplyPosition(float p, int32_t previousLoops, int32_t n, bool u, GotoMode m,
                                               StepNotice)
{
    const float d = loopDuration;
    // p is where the move starts; loopPosition already holds where it ends. Easing bends both, so
    // the children follow eased time.
    float from0 = p;
    float to0 = loopPosition;
    if (ease != EaseKind::Linear)
    {
        from0 = d * EaseEvaluator::Evaluate(ease, easeFunction, from0, d, easeStrength, easeWavePeriod);
        to0 = d * EaseEvaluator::Evaluate(ease, easeFunction, to0, d, easeStrength, easeWavePeriod);
    }
    bool prevInverse = false;
    if (loopMode == LoopMode::PingPong)
    {
        const bool odd = (previousLoops % 2) != 0;
        // At from0 == d the start is the end of the loop before, so the parity flips: with
        // previousLoops 1 it still belongs to loop 0, which is not inverted.
        prevInverse = from0 < d ? odd : !odd;
        if (playsBackward)
            prevInverse = !prevInverse;
    }
    if (n > 0 && m == GotoMode::Tick)
    {
        const int32_t loops0 = loopsDone;
        const float pos0 = loopPosition;
        float cycleTo = 0.0f;
        for (int32_t i = 0; i < n; ++i)
        {
            float cycleFrom;
            if (i == 0)
                cycleFrom = prevInverse && !playsBackward ? d - from0 : from0;
            else
                cycleFrom = cycleTo;
            cycleTo = prevInverse ? 0.0f : d;
            if (RunCycle(this, cycleFrom, cycleTo, GotoMode::Tick, u, prevInverse, true))
                return true;
            if (loopMode == LoopMode::PingPong)
                prevInverse = !prevInverse;
        }
        // A handler run by these walks may have moved the sequence itself. The rest of this move
        // is then stale, so it is dropped.
        if (loopsDone != loops0 || std::fabs(loopPosition - pos0) > std::numeric_limits<float>::denorm_min())
            return !alive;
        if (n == 1 && completed)
            return false;
        if (!completed)
        {
            const float from = u ? d : 0.0f;
            // Returning the children to the start for the next loop is a jump, so no callback runs
            // on the way.
            if (cycleTo > 0.0f && loopMode == LoopMode::FromStart)
                RunCycle(this, d, 0.0f, GotoMode::Jump, false, false, false);
            const float to = u ? d - to0 : to0;
            return RunCycle(this, from, to, m, u, prevInverse, false);
        }
    }
    else if (n > 0 && (n % 2) != 0 && loopMode == LoopMode::PingPong)
    {
        prevInverse = !prevInverse;
        // Jumping over an odd number of loops changes direction, so the start is mirrored: d 4 and
        // from0 1 give 3.
        from0 = d - from0;
    }
    const float from = u ? d - from0 : from0;
    const float to = u ? d - to0 : to0;
    return RunCycle(this, from, to, m, u, prevInverse, false);
}

// Where a nested sequence restarts after its parent replayed a whole cycle.
static void ResetNestedAfterCycle(TweenSequence* s, TweenSequence* child, bool forward, bool u, bool v)
{
    const float p = s->loopPosition;
    const int32_t l = s->loopsDone;
    const bool b = s->playsBackward;
    const int32_t k = s->loopCount;
    bool more;
    bool x;
    if (p <= 0.0f && l == 0)
    {
        child->loopPosition = 0.0f;
        return;
    }
    if (p > 0.0f && l == 0)
    {
        more = true;
        x = b;
    }
    else if (b)
    {
        more = forward ? false : (l < k || k == -1);
        x = true;
    }
    else
    {
        // On a forward walk with k 3, l 1 leaves loops to play and puts a forward child back at 0
        // (u false); l 3 leaves none and the child stays at its end.
        more = forward ? (l < k || k == -1) : false;
        x = false;
    }
    if (child->playsBackward)
        more = !more;
    const bool w = more != u;
    if (!x || u)
        child->loopPosition = !w ? child->loopDuration : 0.0f;
    else
        child->loopPosition = w == !v ? child->loopDuration : 0.0f;
}

bool TweenSequence::RunCycle(TweenSequence* s, float f, float t, GotoMode m, bool u, bool v, bool c)
{
    const int32_t count = s->timelineItems->get_Count();
    const bool forward = t >= f;
    for (int32_t step = 0; step < count; ++step)
    {
        const int32_t i = forward ? step : count - 1 - step;
        if (!s->alive)
            return true;
        // A handler may have emptied the timeline.
        if (i >= s->timelineItems->get_Count())
            continue;
        SequenceItem* item = s->timelineItems->At(i);
        // Both ends are inclusive: a span from 1 to 2 still visits an item that ends at 1 or
        // starts at 2.
        if (forward ? (item->sequenceStart > t || item->sequenceEnd < f)
                    : (item->sequenceEnd < t || item->sequenceStart > f))
            continue;
        if (item->kind == TweenKind::Callback)
        {
            // Jumps never run callbacks. A walk toward the start runs them only with v set, which
            // happens in ping-pong mode alone.
            const bool runs = m == GotoMode::Tick &&
                              (forward ? ((!s->playsBackward && !u && !v) || (s->playsBackward && u && !v)) : v);
            if (runs)
                TweenBase::InvokeHandler(item->startHandler);
            continue;
        }
        TweenBase* child = static_cast<TweenBase*>(item);
        float go = std::max(0.0f, t - child->sequenceStart);
        if (forward)
        {
            if (child->sequenceEnd <= t)
            {
                if (!child->initialized)
                    TweenScheduler::InitializeNow(child, true);
                // Rounding can leave the difference just short of the child's length; the total
                // duration makes the seek land on its end. A nested sequence computes that
                // duration when it initializes, hence the call first.
                go = std::max(go, child->totalDuration);
            }
            child->playsBackward = false;
        }
        else
        {
            if (!child->initialized)
                continue;
            child->playsBackward = true;
        }
        // Seeking with andPlay false leaves the child paused, so its position comes from this
        // walk.
        if (TweenScheduler::Seek(child, go, false, m))
            return true;
        if (c && child->kind == TweenKind::Sequence)
            ResetNestedAfterCycle(s, static_cast<TweenSequence*>(child), forward, u, v);
    }
    return false;
}
} // namespace Tweening
