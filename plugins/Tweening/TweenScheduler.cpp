/*
 * Does the bookkeeping behind running tweens: a table of active ones, pools of released ones and
 * the counters that describe both. A tween enters through Activate, which appends it to the table,
 * and leaves through Release, which fires its kill handler, vacates its slot and pools or drops
 * it. Vacating a slot only leaves a hole; Compact closes the holes later, before code that needs
 * slots 0 to activeCount - 1 to be full. All of this state is static, so the order in which
 * counters, slots and limits change matters across methods.
 */
#include "plugins/Tweening/TweenScheduler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/StartupPreparations.h"

namespace Tweening
{
void TweenScheduler::EnsureTables()
{
    // One pointer stands for all four tables, since they are made together here and dropped
    // together in ForgetAll.
    if (activeSlots != nullptr)
        return;
    activeSlots = Slots::New(activeCapacity);
    valueTweenPool = Slots::New(valueTweenCapacity);
    sequencePool = ro2ded::New<TweenList>();
    killList = ro2ded::New<TweenList>(activeCapacity);
}

void TweenScheduler::ForgetAll()
{
    // EnsureTables sizes the next arrays from these values, so a fresh start gets 250 active slots
    // and 200 pool slots however far the limits had grown.
    activeCapacity = 250;
    valueTweenCapacity = 200;
    sequenceCapacity = 50;
    anyActive = anyActiveFrame = anyActiveLate = anyActiveFixed = false;
    activeCount = activeFrameCount = activeLateCount = activeFixedCount = 0;
    activeValueTweenCount = activeSequenceCount = 0;
    pooledValueTweenCount = pooledSequenceCount = 0;
    valueTweenCount = sequenceCount = 0;
    inTick = false;
    OffsetTweenRests::Clear();
    activeSlots = valueTweenPool = nullptr;
    sequencePool = killList = nullptr;
    highestActiveSlot = compactFrom = poolLow = poolHigh = -1;
    poolHeldFrom = 0;
    needsCompaction = false;
    releaseAllInTick = false;
}

// Swaps in a new array of the wanted length. Shrinking cuts off the tail, so the caller must make
// sure no held tween sits there. A pointer taken from Data() before the call still refers to the
// old array.
void TweenScheduler::ResizeSlots(Slots*& slots, int32_t length)
{
    if (slots->get_Length() == length)
        return;
    Slots* resized = Slots::New(length);
    std::copy_n(slots->Data(), std::min(length, slots->get_Length()), resized->Data());
    slots = resized;
}

void TweenScheduler::GrowKillList(int32_t by)
{
    killList->set_Capacity(killList->get_Capacity() + by);
}

// Sets both limits and makes the active table as long as their sum. Value tweens are raised to at
// least the number of sequences: asking for 10 and 20 with empty tables gives 20 and 20, so 40
// active slots.
void TweenScheduler::ConfigureCapacity(int32_t valueTweens, int32_t sequences)
{
    EnsureTables();
    // Never below what is held: tweens would be dropped from the tables while
    // still counted. The pool keeps its window, each kind its live tweens, the
    // active table every occupied slot.
    if (needsCompaction)
        Compact();
    sequences = std::max({sequences, activeSequenceCount, 0});
    if (valueTweens < sequences)
        valueTweens = sequences;
    valueTweens = std::max({valueTweens, poolHigh + 1, activeValueTweenCount, 0});
    const int32_t liveSlots = std::max(activeCount, highestActiveSlot + 1);
    if (valueTweens + sequences < liveSlots)
        valueTweens = liveSlots - sequences;
    activeCapacity = valueTweens + sequences;
    valueTweenCapacity = valueTweens;
    sequenceCapacity = sequences;
    ResizeSlots(activeSlots, activeCapacity);
    ResizeSlots(valueTweenPool, valueTweens);
    killList->set_Capacity(std::max(activeCapacity, killList->get_Count()));
}

// A limit grows by one and a half times itself, with a floor on the step. From 200/50,
// ValueTweensOnly adds 300 and gives 500/50 with 550 active slots; from 100 the step would be 150,
// so the floor of 200 applies.
void TweenScheduler::GrowCapacity(GrowthMode mode)
{
    EnsureTables();
    const int32_t valueStep = std::max(static_cast<int32_t>(static_cast<float>(valueTweenCapacity) * 1.5f), 200);
    const int32_t sequenceStep = std::max(static_cast<int32_t>(static_cast<float>(sequenceCapacity) * 1.5f), 50);
    // Any value other than the two single modes grows both.
    if (mode != GrowthMode::SequencesOnly)
    {
        valueTweenCapacity += valueStep;
        ResizeSlots(valueTweenPool, valueTweenCapacity);
    }
    if (mode != GrowthMode::ValueTweensOnly)
        sequenceCapacity += sequenceStep;
    activeCapacity = valueTweenCapacity + sequenceCapacity;
    ResizeSlots(activeSlots, activeCapacity);
    GrowKillList(mode == GrowthMode::SequencesOnly ? sequenceStep : valueStep);
}

// Must run after the growth, since it reads the new limits from the static fields and gets only
// the old ones as arguments.
void TweenScheduler::WarnCapacityGrowth(int32_t oldValueTweens, int32_t oldSequences)
{
    if (TweenDebug::verbosity < 1)
        return;
    TweenDebug::LogWarning("max tweens reached: the capacity of " + std::to_string(oldValueTweens) + "/" +
                           std::to_string(oldSequences) + " (value tweens/sequences) grew to " +
                           std::to_string(valueTweenCapacity) + "/" + std::to_string(sequenceCapacity) +
                           "; ConfigureCapacity sets it at start");
}

TweenSequence* TweenScheduler::AcquireSequence()
{
    EnsureTables();
    // Pooled sequences are still part of sequenceCount, so reuse lowers only the pooled count.
    // Taking the last entry means no others have to shift.
    if (pooledSequenceCount > 0)
    {
        const int32_t top = sequencePool->get_Count() - 1;
        TweenSequence* sequence = static_cast<TweenSequence*>(sequencePool->At(top));
        sequencePool->RemoveAt(top);
        Activate(sequence);
        --pooledSequenceCount;
        return sequence;
    }
    // Growth comes one early: with a limit of 50, the call that finds 49 sequences raises it to
    // 125 before making the fiftieth.
    if (sequenceCount >= sequenceCapacity - 1)
    {
        const int32_t oldValueTweens = valueTweenCapacity;
        const int32_t oldSequences = sequenceCapacity;
        GrowCapacity(GrowthMode::SequencesOnly);
        WarnCapacityGrowth(oldValueTweens, oldSequences);
    }
    TweenSequence* sequence = ro2ded::New<TweenSequence>();
    ++sequenceCount;
    Activate(sequence);
    return sequence;
}

void TweenScheduler::Activate(TweenBase* t)
{
    EnsureTables();
    // The tween goes into slot activeCount, which is free only in a packed table. With slots 0 to
    // 4 filled and slot 2 vacated, activeCount is 4 while slot 4 still holds a tween that would be
    // overwritten.
    if (needsCompaction)
        Compact();
    t->alive = true;
    t->updateChannel = KnownChannel(TweenFactory::defaultUpdateChannel);
    t->ignoresTimeScale = TweenFactory::defaultIgnoresTimeScale;
    // The table may have been configured down to exactly the live tweens.
    if (activeCount >= activeSlots->get_Length())
    {
        const int32_t oldValueTweens = valueTweenCapacity;
        const int32_t oldSequences = sequenceCapacity;
        GrowCapacity(t->kind == TweenKind::Sequence ? GrowthMode::SequencesOnly : GrowthMode::ValueTweensOnly);
        WarnCapacityGrowth(oldValueTweens, oldSequences);
    }
    highestActiveSlot = activeCount;
    t->activeSlot = activeCount;
    activeSlots->Data()[activeCount] = t;
    switch (t->updateChannel)
    {
    case UpdateChannel::Frame:
        ++activeFrameCount;
        anyActiveFrame = true;
        break;
    case UpdateChannel::Fixed:
        ++activeFixedCount;
        anyActiveFixed = true;
        break;
    default:
        ++activeLateCount;
        anyActiveLate = true;
        break;
    }
    ++activeCount;
    if (t->kind == TweenKind::Value)
        ++activeValueTweenCount;
    else
        ++activeSequenceCount;
    anyActive = true;
}

namespace
{
// Lowers a channel counter and sets its flag to whether any tween is left. A counter already at
// zero is logged by name and left as it is, so it does not go negative here.
void DecrementChannelCounter(int32_t& counter, bool& flag, const char* name)
{
    if (counter < 1)
    {
        TweenDebug::InfoFormatted(name);
        return;
    }
    --counter;
    flag = counter > 0;
}

void ClampCounterAtZero(int32_t& counter, const char* name)
{
    if (counter >= 0)
        return;
    counter = 0;
    TweenDebug::InfoFormatted(name);
}
} // namespace

// Takes the tween out of its slot and the counters without moving its neighbours, whose slot
// numbers stay right until Compact runs. The updateChannel and kind it reads must still be those
// the tween was counted under.
void TweenScheduler::Deactivate(TweenBase* t)
{
    const int32_t index = t->activeSlot;
    t->activeSlot = -1;
    needsCompaction = true;
    // Compact starts at the lowest hole: vacating slot 7 and then slot 3 leaves 3 here, and so
    // does the reverse order.
    if (compactFrom == -1 || compactFrom > index)
        compactFrom = index;
    if (index >= 0 && index < activeSlots->get_Length())
        activeSlots->Data()[index] = nullptr;
    switch (t->updateChannel)
    {
    case UpdateChannel::Frame:
        DecrementChannelCounter(activeFrameCount, anyActiveFrame, "activeFrameCount");
        break;
    case UpdateChannel::Fixed:
        DecrementChannelCounter(activeFixedCount, anyActiveFixed, "activeFixedCount");
        break;
    default:
        DecrementChannelCounter(activeLateCount, anyActiveLate, "activeLateCount");
        break;
    }
    --activeCount;
    anyActive = activeCount > 0;
    if (t->kind == TweenKind::Value)
        --activeValueTweenCount;
    else
        --activeSequenceCount;
    ClampCounterAtZero(activeCount, "activeCount");
    ClampCounterAtZero(activeValueTweenCount, "activeValueTweenCount");
    ClampCounterAtZero(activeSequenceCount, "activeSequenceCount");
}

// Closes the holes in one pass and keeps the tweens in order. With A, hole, C, hole, E, F in slots
// 0 to 5 and compactFrom at 1, C moves down by 1 to slot 1; the second hole raises shift to 2, so
// E and F land in slots 2 and 3 and highestActiveSlot ends at 3.
void TweenScheduler::Compact()
{
    if (activeCount < 1)
        highestActiveSlot = -1;
    else if (compactFrom == highestActiveSlot)
        --highestActiveSlot;
    else if (compactFrom >= 0)
    {
        TweenBase** slots = activeSlots->Data();
        int32_t shift = 1;
        const int32_t old = highestActiveSlot;
        highestActiveSlot = compactFrom - 1;
        for (int32_t i = compactFrom + 1; i <= old; ++i)
        {
            TweenBase* t = slots[i];
            if (t == nullptr)
            {
                ++shift;
                continue;
            }
            t->activeSlot = i - shift;
            highestActiveSlot = i - shift;
            slots[i - shift] = t;
            slots[i] = nullptr;
        }
    }
    needsCompaction = false;
    compactFrom = -1;
}

UpdateChannel TweenScheduler::KnownChannel(UpdateChannel channel)
{
    return channel == UpdateChannel::Frame || channel == UpdateChannel::Fixed ? channel : UpdateChannel::Late;
}

void TweenScheduler::SetUpdateChannel(TweenBase* t, UpdateChannel channel, bool ignoresTimeScale)
{
    channel = KnownChannel(channel);
    if (t->alive && t->updateChannel != channel)
    {
        // The old counter has to go down before updateChannel is overwritten, because that field
        // is what tells which counter it is.
        switch (t->updateChannel)
        {
        case UpdateChannel::Frame:
            DecrementChannelCounter(activeFrameCount, anyActiveFrame, "activeFrameCount");
            break;
        case UpdateChannel::Fixed:
            DecrementChannelCounter(activeFixedCount, anyActiveFixed, "activeFixedCount");
            break;
        default:
            DecrementChannelCounter(activeLateCount, anyActiveLate, "activeLateCount");
            break;
        }
        t->updateChannel = channel;
        t->ignoresTimeScale = ignoresTimeScale;
        switch (channel)
        {
        case UpdateChannel::Frame:
            ++activeFrameCount;
            anyActiveFrame = true;
            break;
        case UpdateChannel::Fixed:
            ++activeFixedCount;
            anyActiveFixed = true;
            break;
        default:
            ++activeLateCount;
            anyActiveLate = true;
            break;
        }
        return;
    }
    t->updateChannel = channel;
    t->ignoresTimeScale = ignoresTimeScale;
}

// Ends one use of a tween. Pass false for updateActiveTable when the tween holds no slot of its
// own, or when the caller frees the slots itself afterwards.
void TweenScheduler::Release(TweenBase* t, bool updateActiveTable)
{
    EnsureTables();
    if (t->killHandler != nullptr)
        TweenBase::InvokeHandler(t->killHandler);
    if (updateActiveTable)
        Deactivate(t);
    if (t->poolable)
    {
        if (t->kind == TweenKind::Sequence)
        {
            sequencePool->Add(t);
            ++pooledSequenceCount;
            // Children gave up their slots when MoveIntoSequence deactivated them, so deactivating
            // them again here would lower the counters twice.
            TweenList* children = static_cast<TweenSequence*>(t)->childTweens;
            for (int32_t i = 0; i < children->get_Count(); ++i)
                Release(children->At(i), false);
        }
        else
        {
            TweenBase** pool = valueTweenPool->Data();
            if (poolHigh == -1)
            {
                // An empty pool fills from the top down: with a capacity of 200 the first tween
                // lands in slot 199 and the next in 198. If the capacity then grows to 500, the
                // window extends upward from slot 200 instead.
                poolLow = poolHigh = valueTweenCapacity - 1;
                poolHeldFrom = poolHigh + 1;
            }
            if (poolHigh < valueTweenCapacity - 1)
            {
                pool[poolHigh + 1] = t;
                ++poolHigh;
                if (poolLow > poolHigh)
                    poolLow = poolHigh;
            }
            else
            {
                // The first free slot from poolHigh down: the slots from
                // poolHeldFrom up are known to be held.
                int32_t slot = std::min(poolHigh, poolHeldFrom - 1);
                while (slot >= 0 && pool[slot] != nullptr)
                    --slot;
                if (slot >= 0)
                {
                    pool[slot] = t;
                    poolHeldFrom = slot;
                    if (slot < poolLow)
                        poolLow = slot;
                    if (poolHigh < poolLow)
                        poolHigh = poolLow;
                }
                else
                {
                    // Every pool slot is taken: forget the tween instead.
                    --valueTweenCount;
                    // Cancels the increment below: a full pool of 200 goes to 199 and back to 200,
                    // while valueTweenCount loses the forgotten tween.
                    --pooledValueTweenCount;
                }
            }
            ++pooledValueTweenCount;
        }
    }
    else if (t->kind == TweenKind::Value)
        --valueTweenCount;
    else
    {
        --sequenceCount;
        TweenList* children = static_cast<TweenSequence*>(t)->childTweens;
        for (int32_t i = 0; i < children->get_Count(); ++i)
            Release(children->At(i), false);
    }
    t->alive = false;
    t->ResetState();
    ++t->releaseCount;
}

void TweenScheduler::ReleaseList(TweenList* tweens, bool updateActiveTable)
{
    // The count is read again on every pass, so a tween that a kill handler appends to this list
    // during the walk is released too.
    for (int32_t i = 0; i < tweens->get_Count(); ++i)
        Release(tweens->At(i), updateActiveTable);
}

// Releases the tweens slot by slot but resets the table and its counters in bulk afterwards, hence
// the false passed to Release. The result is the number that were active at the start.
int32_t TweenScheduler::ReleaseAll()
{
    EnsureTables();
    const int32_t count = activeCount;
    for (int32_t i = 0; i <= highestActiveSlot && i < activeSlots->get_Length(); ++i)
    {
        TweenBase* t = activeSlots->Data()[i];
        if (t != nullptr)
            Release(t, false);
    }
    ClearSlots(activeSlots);
    anyActive = anyActiveFrame = anyActiveLate = anyActiveFixed = false;
    activeCount = activeFrameCount = activeLateCount = activeFixedCount = 0;
    activeValueTweenCount = activeSequenceCount = 0;
    highestActiveSlot = compactFrom = -1;
    needsCompaction = false;
    if (inTick)
        releaseAllInTick = true;
    return count;
}

// Marks the tween dead at once but leaves it in its slot and in the counters, so a walk over the
// table keeps its indices. Queue a tween only once: there is no check for duplicates, and each
// entry is deactivated.
void TweenScheduler::QueueKill(TweenBase* t)
{
    EnsureTables();
    t->alive = false;
    killList->Add(t);
}

void TweenScheduler::DeactivateKillListBackwards()
{
    for (int32_t i = killList->get_Count() - 1; i >= 0; --i)
        Deactivate(killList->At(i));
    killList->Clear();
}

int32_t TweenScheduler::DropInvalid()
{
    EnsureTables();
    if (needsCompaction)
        Compact();
    int32_t count = 0;
    for (int32_t i = 0; i <= highestActiveSlot; ++i)
    {
        TweenBase* t = activeSlots->Data()[i];
        if (t != nullptr && !t->CheckTarget())
        {
            QueueKill(t);
            ++count;
        }
    }
    // Removal waits until the walk is over. Release resets the tweens while they still occupy
    // their slots, and Deactivate then reads activeSlot, updateChannel and kind, so ResetState has
    // to leave those three alone.
    if (count > 0)
    {
        ReleaseList(killList, false);
        DeactivateKillListBackwards();
    }
    return count;
}

// Empties the tables and goes back to the default limits. Unlike ReleaseAll, it only fires the
// kill handlers; the tweens are neither pooled nor reset, the tables just let go of them.
void TweenScheduler::Purge()
{
    EnsureTables();
    // Compacted first, so every live tween sits below activeCount and its kill
    // handler fires exactly once.
    if (needsCompaction)
        Compact();
    for (int32_t i = 0; i < activeCount && i < activeSlots->get_Length(); ++i)
    {
        TweenBase* t = activeSlots->Data()[i];
        if (t != nullptr && t->killHandler != nullptr)
            TweenBase::InvokeHandler(t->killHandler);
    }
    ClearSlots(activeSlots);
    anyActive = anyActiveFrame = anyActiveLate = anyActiveFixed = false;
    activeCount = activeFrameCount = activeLateCount = activeFixedCount = 0;
    activeValueTweenCount = activeSequenceCount = 0;
    highestActiveSlot = compactFrom = -1;
    needsCompaction = false;
    // Every kill handler fired above; mid-tick, the tick's end must not
    // release the tweens it queued a second time.
    killList->Clear();
    if (inTick)
        releaseAllInTick = true;
    // The pool must be emptied before the limits are restored, because ConfigureCapacity does not
    // go below poolHigh + 1: a window reaching slot 499 would keep 500 slots.
    EmptyPools();
    RestoreDefaultCapacity();
    OffsetTweenRests::Clear();
    valueTweenCount = sequenceCount = 0;
}

void TweenScheduler::EmptyPools()
{
    EnsureTables();
    // The totals include pooled tweens, so their share comes off before the pooled counts are
    // zeroed: 30 in total with 12 pooled leaves 18.
    valueTweenCount -= pooledValueTweenCount;
    sequenceCount -= pooledSequenceCount;
    ClearSlots(valueTweenPool);
    sequencePool->Clear();
    pooledValueTweenCount = pooledSequenceCount = 0;
    poolLow = poolHigh = -1;
    poolHeldFrom = 0;
}

void TweenScheduler::ClearSlots(Slots* slots)
{
    std::fill_n(slots->Data(), slots->get_Length(), nullptr);
}

int32_t TweenScheduler::PlayingCount()
{
    // Activate sets this flag only once the tables exist, so the early return also covers a call
    // made while activeSlots is still null.
    if (!anyActive)
        return 0;
    if (needsCompaction)
        Compact();
    int32_t count = 0;
    for (int32_t i = 0; i <= highestActiveSlot; ++i)
    {
        TweenBase* t = activeSlots->Data()[i];
        if (t != nullptr && t->playing)
            ++count;
    }
    return count;
}

namespace
{
// Copies the matching tweens into a new list, so later changes to the table do not alter the
// result. Returns null rather than an empty list when nothing matches, which callers of the three
// List methods have to check.
template <typename Match> TweenScheduler::TweenList* CollectActive(Match match)
{
    TweenScheduler::EnsureTables();
    if (TweenScheduler::needsCompaction)
        TweenScheduler::Compact();
    if (TweenScheduler::activeCount <= 0)
        return nullptr;
    TweenScheduler::TweenList* list = ro2ded::New<TweenScheduler::TweenList>(TweenScheduler::activeCount);
    for (int32_t i = 0; i < TweenScheduler::activeCount; ++i)
    {
        TweenBase* t = TweenScheduler::activeSlots->Data()[i];
        if (t != nullptr && match(t))
            list->Add(t);
    }
    return list->get_Count() > 0 ? list : nullptr;
}
} // namespace

TweenScheduler::TweenList* TweenScheduler::ListActive(bool playing)
{
    return CollectActive([playing](TweenBase* t) { return t->playing == playing; });
}

// Tags are compared with Equals, so a different object of equal value can match, whereas
// ListByTarget accepts only the very same object.
TweenScheduler::TweenList* TweenScheduler::ListByTag(System::Object* tag, bool playingOnly)
{
    return CollectActive([tag, playingOnly](TweenBase* t)
                         { return System::Object::Equals(tag, t->tag) && (!playingOnly || t->playing); });
}

TweenScheduler::TweenList* TweenScheduler::ListByTarget(System::Object* target, bool playingOnly)
{
    return CollectActive([target, playingOnly](TweenBase* t)
                         { return t->targetObject == target && (!playingOnly || t->playing); });
}
} // namespace Tweening
