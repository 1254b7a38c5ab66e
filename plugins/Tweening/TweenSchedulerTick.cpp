#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/TweenMove.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TweenSetup.h"
#include "plugins/Tweening/TweeningGenericInstances.h"

// The per-frame advance and the control steps of the scheduler.
namespace Tweening
{
namespace tween_scheduler_tick
{
// Loops a step crosses are taken one subtraction at a time while they are
// few. Beyond that they are divided out at once: one at a time would take
// long, and far past the loop length a float subtraction no longer changes
// the position, so the count would never end. The loop counter stops at the
// finite loop count, or at the largest count an infinite tween can hold.
constexpr double kLoopsCountedOneByOne = 1024.0;

[[gnu::noinline]] bool CrossManyLoopsForwardSlow(int32_t loopCount, float duration, float& position, int32_t& loops)
{
    const double whole = std::floor(static_cast<double>(position) / static_cast<double>(duration));
    if (!(whole > kLoopsCountedOneByOne))
        return false;
    const double room = loopCount == -1 ? static_cast<double>(std::numeric_limits<int32_t>::max()) - loops
                                        : static_cast<double>(loopCount) - loops;
    if (room <= 0.0)
        return true;
    loops += static_cast<int32_t>(std::min(whole, room));
    position = std::isfinite(position)
                   ? static_cast<float>(std::fmod(static_cast<double>(position), static_cast<double>(duration)))
                   : 0.0f;
    return true;
}

inline bool CrossManyLoopsForward(int32_t loopCount, float duration, float& position, int32_t& loops)
{
    // Every tween of a tick passes here: a multiplication by a power of two
    // (exact) rules out the usual few loops before the division.
    if (!(position > duration * static_cast<float>(kLoopsCountedOneByOne)))
        return false;
    return CrossManyLoopsForwardSlow(loopCount, duration, position, loops);
}

bool CrossManyLoopsBackward(float duration, float& position, int32_t& loops)
{
    const double whole = std::ceil(-static_cast<double>(position) / static_cast<double>(duration));
    if (!(whole > kLoopsCountedOneByOne))
        return false;
    const double taken = std::min(whole, static_cast<double>(loops));
    loops -= static_cast<int32_t>(taken);
    position = static_cast<float>(static_cast<double>(position) + taken * static_cast<double>(duration));
    return true;
}

// The loop position and loops done after a step of d from the tween's
// current position. A duration that is no number has no length either:
// never reached, its end would keep the tween running for good.
void StepLoops(const TweenBase& t, float d, float& position, int32_t& loops)
{
    const float duration = t.loopDuration;
    const float previous = t.loopPosition;
    loops = t.loopsDone;
    position = 0.0f;
    if (!(duration > 0.0f))
    {
        loops = t.loopCount == -1 ? loops + 1 : t.loopCount;
        return;
    }
    if (!t.playsBackward)
    {
        position = previous + d;
        if (!CrossManyLoopsForward(t.loopCount, duration, position, loops))
        {
            while (position >= duration && (t.loopCount == -1 || loops < t.loopCount))
            {
                position -= duration;
                ++loops;
            }
        }
    }
    else
    {
        position = previous - d;
        if (loops >= 1 && !CrossManyLoopsBackward(duration, position, loops))
        {
            while (position < 0.0f && loops > 0)
            {
                position += duration;
                --loops;
            }
        }
    }
    // The boundary the tween stood on was counted already.
    if (previous >= duration)
        --loops;
    if (t.loopCount != -1 && loops >= t.loopCount)
        position = duration;
}

// One tween of the ticked channel: its delay, its start, its move by the
// step; queued for killing when it is dead, fails to start or ends.
void TickTween(TweenBase* t, float delta, float unscaledDelta)
{
    if (!t->alive)
    {
        TweenScheduler::QueueKill(t);
        return;
    }
    if (!t->playing)
        return;
    t->settingsLocked = true;
    float d = (t->ignoresTimeScale ? unscaledDelta : delta) * t->speedFactor;
    // A non-finite step would never leave the loop counting below.
    if (!std::isfinite(d))
        return;
    if (!t->delayDone)
    {
        d = t->AdvanceDelay(t->delayElapsed + d);
        if (d <= -1.0f)
        {
            TweenScheduler::QueueKill(t);
            return;
        }
        if (d <= 0.0f)
            return;
        if (t->hasPlayed && t->playHandler != nullptr)
            TweenBase::InvokeHandler(t->playHandler);
    }
    if (!t->initialized && !t->Initialize())
    {
        TweenScheduler::QueueKill(t);
        return;
    }
    float position = 0.0f;
    int32_t loops = 0;
    StepLoops(*t, d, position, loops);
    int32_t kill = tween_move::TickFloatMove(t, position, loops);
    if (kill < 0)
        kill = TweenBase::MoveTo(t, position, loops, GotoMode::Tick) ? 1 : 0;
    if (kill != 0)
        TweenScheduler::QueueKill(t);
}

// Tweens lie apart in the managed heap, and a tick reads a float tween (the
// common one) from its first line to its plug-in a few lines on, then its
// value writer: each a load from memory the processor could not guess. The
// tween's lines are asked for this many slots ahead of its tick, its writer
// half as far ahead, when the tween's own lines are in.
constexpr int32_t kPrefetchDistance = 16;
constexpr int32_t kWriterPrefetchDistance = kPrefetchDistance / 2;

inline void PrefetchTween(const TweenBase* t)
{
    const char* bytes = reinterpret_cast<const char*>(t);
    for (size_t at = 0; at < sizeof(tween_move::FloatTween); at += 64)
        __builtin_prefetch(bytes + at);
}

inline void PrefetchWriter(TweenBase* t)
{
    if (ro2ded::GetObjectClass(t) == ro2ded::ClassOf<tween_move::FloatTween>())
        __builtin_prefetch(static_cast<tween_move::FloatTween*>(t)->writeValue);
}
} // namespace tween_scheduler_tick

void TweenScheduler::Tick(UpdateChannel channel, float delta, float unscaledDelta)
{
    using tween_scheduler_tick::kPrefetchDistance;
    using tween_scheduler_tick::kWriterPrefetchDistance;
    EnsureTables();
    if (needsCompaction)
        Compact();
    inTick = true;
    // A handler that throws (safe mode off) must not leave the tick open or
    // its queued kills to be released a second time by the next tick.
    struct UnwindGuard
    {
        bool armed = true;
        ~UnwindGuard()
        {
            if (!armed)
                return;
            try
            {
                EndTick();
            }
            catch (...)
            {
                TweenDebug::LogWarning("a kill handler failed while an interrupted tick was closed");
            }
            killList->Clear();
            releaseAllInTick = false;
            inTick = false;
        }
    } guard;
    const int32_t count = highestActiveSlot + 1;
    for (int32_t i = 0; i < count; ++i)
    {
        // A handler may grow the table; read it again for every slot.
        if (i >= activeSlots->get_Length())
            break;
        TweenBase* const* slots = activeSlots->Data();
        TweenBase* t = slots[i];
        const int32_t ahead = std::min(count, activeSlots->get_Length());
        if (i + kPrefetchDistance < ahead && slots[i + kPrefetchDistance] != nullptr)
            tween_scheduler_tick::PrefetchTween(slots[i + kPrefetchDistance]);
        if (i + kWriterPrefetchDistance < ahead && slots[i + kWriterPrefetchDistance] != nullptr)
            tween_scheduler_tick::PrefetchWriter(slots[i + kWriterPrefetchDistance]);
        if (t == nullptr || t->updateChannel != channel)
            continue;
        tween_scheduler_tick::TickTween(t, delta, unscaledDelta);
    }
    guard.armed = false;
    EndTick();
}

void TweenScheduler::EndTick()
{
    if (killList->get_Count() > 0)
    {
        if (releaseAllInTick)
        {
            releaseAllInTick = false;
            killList->Clear();
        }
        else
        {
            ReleaseList(killList, false);
            DeactivateKillListBackwards();
        }
    }
    releaseAllInTick = false;
    inTick = false;
}

bool TweenScheduler::Finish(TweenBase* t, bool updateActiveTable, GotoMode mode)
{
    if (t->loopCount == -1 || t->completed)
        return false;
    TweenBase::MoveTo(t, t->loopDuration, t->loopCount, mode);
    t->playing = false;
    if (t->killOnComplete)
    {
        if (inTick)
            t->alive = false;
        else
            Release(t, updateActiveTable);
    }
    return true;
}

bool TweenScheduler::Reverse(TweenBase* t)
{
    t->playsBackward = !t->playsBackward;
    return true;
}

bool TweenScheduler::Seek(TweenBase* t, float time, bool andPlay, GotoMode mode)
{
    const bool wasPlaying = t->playing;
    t->playing = andPlay;
    t->delayDone = true;
    t->delayElapsed = t->startDelay;
    const float duration = t->loopDuration;
    int32_t loops = 0;
    float position = 0.0f;
    if (!(duration > 0.0f))
    {
        // A tween without length only has its end; an infinite one stays where it is.
        loops = t->loopCount != -1 ? t->loopCount : t->loopsDone;
        position = duration;
    }
    else
    {
        // The quotient in single precision, as the loop lengths add up: a
        // seek to loopCount * loopDuration lands on the end.
        const float quotient = time / duration;
        const double whole = std::floor(static_cast<double>(quotient));
        if (std::isnan(whole))
            loops = 0;
        else if (whole >= static_cast<double>(std::numeric_limits<int32_t>::max()))
            loops = std::numeric_limits<int32_t>::max();
        else if (whole <= static_cast<double>(std::numeric_limits<int32_t>::min()))
            loops = std::numeric_limits<int32_t>::min();
        else
            loops = static_cast<int32_t>(whole);
        position = std::isfinite(time) ? std::fmod(time, duration) : 0.0f;
        // Rounded up to a whole number of loops, the quotient is ahead of the
        // remainder, which still counts the loop before: the seek lands on
        // the loop boundary.
        if (std::isfinite(time) && whole > std::floor(static_cast<double>(time) / static_cast<double>(duration)))
            position = 0.0f;
        if (t->loopCount != -1 && loops >= t->loopCount)
        {
            loops = t->loopCount;
            position = duration;
        }
        else if (position >= duration)
            position = 0.0f;
    }
    const bool kill = TweenBase::MoveTo(t, position, loops, mode);
    if (!andPlay && wasPlaying && !kill && t->pauseHandler != nullptr)
        TweenBase::InvokeHandler(t->pauseHandler);
    return kill;
}

bool TweenScheduler::Pause(TweenBase* t)
{
    if (!t->playing)
        return false;
    t->playing = false;
    if (t->pauseHandler != nullptr)
        TweenBase::InvokeHandler(t->pauseHandler);
    return true;
}

bool TweenScheduler::Play(TweenBase* t)
{
    if (t->playing || (!t->playsBackward && t->completed) ||
        (t->playsBackward && t->loopsDone <= 0 && t->loopPosition <= 0.0f))
        return false;
    t->playing = true;
    if (t->hasPlayed && t->delayDone && t->playHandler != nullptr)
        TweenBase::InvokeHandler(t->playHandler);
    return true;
}

bool TweenScheduler::RunBackward(TweenBase* t)
{
    if (!t->playsBackward)
    {
        t->playsBackward = true;
        Play(t);
        return true;
    }
    return Play(t);
}

bool TweenScheduler::RunForward(TweenBase* t)
{
    if (t->playsBackward)
    {
        t->playsBackward = false;
        Play(t);
        return true;
    }
    return Play(t);
}

bool TweenScheduler::GoToStart(TweenBase* t, bool includeDelay)
{
    const bool wasPlaying = t->playing;
    t->playing = false;
    bool result = false;
    if (t->startDelay > 0.0f)
    {
        if (includeDelay)
        {
            result = t->delayElapsed > 0.0f;
            t->delayElapsed = 0.0f;
            t->delayDone = false;
        }
        else
        {
            result = t->delayElapsed < t->startDelay;
            t->delayElapsed = t->startDelay;
            t->delayDone = true;
        }
    }
    if (t->loopPosition > 0.0f || t->loopsDone > 0 || !t->initialized)
    {
        const bool kill = TweenBase::MoveTo(t, 0.0f, 0, GotoMode::Jump);
        if (wasPlaying && !kill && t->pauseHandler != nullptr)
            TweenBase::InvokeHandler(t->pauseHandler);
        return true;
    }
    return result;
}

bool TweenScheduler::Replay(TweenBase* t, bool includeDelay)
{
    const bool wasPlaying = t->playing;
    t->playsBackward = false;
    GoToStart(t, includeDelay);
    t->playing = true;
    if (!wasPlaying && t->hasPlayed && t->delayDone && t->playHandler != nullptr)
        TweenBase::InvokeHandler(t->playHandler);
    return true;
}

bool TweenScheduler::ReturnToStart(TweenBase* t)
{
    bool result = false;
    if (t->startDelay > 0.0f)
    {
        result = t->delayElapsed < t->startDelay;
        t->delayElapsed = t->startDelay;
        t->delayDone = true;
    }
    if (t->loopPosition > 0.0f || t->loopsDone > 0 || !t->initialized)
    {
        // Into the first loop at the fraction the queries report, then back
        // from there.
        if (t->loopMode != LoopMode::Cumulative)
            TweenControl::Seek(t, TweenControl::GetDirectionalFraction(t) * t->loopDuration);
        TweenControl::RunBackward(t);
        return true;
    }
    t->playing = false;
    return result;
}

bool TweenScheduler::PauseOrResume(TweenBase* t)
{
    return t->playing ? Pause(t) : Play(t);
}

void TweenScheduler::InitializeNow(TweenBase* t, bool nested)
{
    if (t->initialized)
        return;
    if (!t->Initialize() && !nested)
    {
        if (inTick)
            t->alive = false;
        else
            Deactivate(t);
    }
}

namespace
{
bool FilterEquals(System::Object* given, System::Object* field)
{
    return ro2ded::NullCheck(given)->Equals(field);
}

bool PassesFilter(TweenBase* t, TweenFilter filter, System::Object* tag, System::Object* second,
                  System::ArrayOf<System::Object*>* objects)
{
    switch (filter)
    {
    case TweenFilter::All:
        return true;
    case TweenFilter::TagOrTarget:
        return FilterEquals(tag, t->tag) || FilterEquals(tag, t->targetObject);
    case TweenFilter::TagAndTarget:
        return FilterEquals(tag, t->tag) && second != nullptr && second->Equals(t->targetObject);
    case TweenFilter::AllExceptTagsOrTargets:
    {
        const int32_t length = objects != nullptr ? objects->get_Length() : 0;
        for (int32_t i = 0; i < length; ++i)
        {
            System::Object* o = objects->Data()[i];
            if (o != nullptr && (o->Equals(t->tag) || o->Equals(t->targetObject)))
                return false;
        }
        return true;
    }
    default:
        return false;
    }
}
} // namespace

int32_t TweenScheduler::ApplyOperation(TweenOperation operation, TweenFilter filter, System::Object* tag, bool flag,
                                       float number, System::Object* second, System::ArrayOf<System::Object*>* objects)
{
    EnsureTables();
    int32_t count = 0;
    bool anyRemoved = false;
    if (static_cast<int32_t>(filter) < 0 || static_cast<int32_t>(filter) > 3)
        return 0;
    for (int32_t i = highestActiveSlot; i >= 0; --i)
    {
        if (i >= activeSlots->get_Length())
            continue;
        TweenBase* t = activeSlots->Data()[i];
        if (t == nullptr || !t->alive || !PassesFilter(t, filter, tag, second, objects))
            continue;
        switch (operation)
        {
        case TweenOperation::Finish:
        {
            const bool kills = t->killOnComplete;
            if (Finish(t, false, number > 0.0f ? GotoMode::Tick : GotoMode::Jump))
            {
                count += flag ? (kills ? 1 : 0) : 1;
                if (kills)
                {
                    if (inTick)
                        t->alive = false;
                    else
                    {
                        killList->Add(t);
                        anyRemoved = true;
                    }
                }
            }
            break;
        }
        case TweenOperation::Kill:
            ++count;
            if (inTick)
                t->alive = false;
            else
            {
                Release(t, false);
                killList->Add(t);
                anyRemoved = true;
            }
            break;
        case TweenOperation::Reverse:
            t->playsBackward = !t->playsBackward;
            ++count;
            break;
        case TweenOperation::Seek:
            Seek(t, number, flag, GotoMode::Jump);
            ++count;
            break;
        case TweenOperation::Pause:
            count += Pause(t) ? 1 : 0;
            break;
        case TweenOperation::Play:
            count += Play(t) ? 1 : 0;
            break;
        case TweenOperation::RunForward:
            count += RunForward(t) ? 1 : 0;
            break;
        case TweenOperation::RunBackward:
            count += RunBackward(t) ? 1 : 0;
            break;
        case TweenOperation::ReturnToStart:
            count += ReturnToStart(t) ? 1 : 0;
            break;
        case TweenOperation::PauseOrResume:
            count += PauseOrResume(t) ? 1 : 0;
            break;
        case TweenOperation::GoToStart:
            count += GoToStart(t, flag) ? 1 : 0;
            break;
        case TweenOperation::Replay:
            Replay(t, flag);
            ++count;
            break;
        case TweenOperation::CountRunning:
            if (!(t->completed && t->killOnComplete))
                ++count;
            break;
        }
    }
    if (anyRemoved)
        DeactivateKillListBackwards();
    return count;
}

void TweenScheduler::DefineClass(ro2ded::ClassBuilder<TweenScheduler>& c)
{
    c.Name(kAssembly, kNamespace, "TweenScheduler")
        .StaticField("activeCount", &activeCount)
        .StaticField("anyActive", &anyActive)
        .StaticField("anyActiveFrame", &anyActiveFrame)
        .StaticField("anyActiveLate", &anyActiveLate)
        .StaticField("anyActiveFixed", &anyActiveFixed)
        .Method("Tick", &TweenScheduler::Tick)
        .Method("ReleaseAll", &TweenScheduler::ReleaseAll)
        .Method("Purge", &TweenScheduler::Purge)
        .Method("ConfigureCapacity", &TweenScheduler::ConfigureCapacity);
    Instances::AddAcquireSteps(c);
}
} // namespace Tweening
