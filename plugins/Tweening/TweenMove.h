#pragma once

#include <cstdint>

#include "plugins/Tweening/NumericPlugins.h"
#include "plugins/Tweening/TweenBase.h"

// The steps of TweenBase::MoveTo, shared by MoveTo and by the scheduler's
// tick, which runs them inline for started float tweens of the default
// plug-in (the common tween) and calls MoveTo for everything else.
namespace Tweening::tween_move
{
typedef TypedTween<float, float, FloatOptions> FloatTween;

// What a move keeps of the state before it, for the apply and the handlers.
struct MoveState
{
    float previousPosition;
    int32_t previousLoops;
    int32_t completedSteps;
    bool wasCompleted;
    bool wasRewound;
    bool wasPlaying;
    bool inverse;
};

// Places the tween at (position, loops): loops, completion, the clamped
// position, the playing flag and the direction the plug-in applies in.
inline MoveState BeginMove(TweenBase* t, float position, int32_t loops, GotoMode mode)
{
    MoveState s;
    s.previousPosition = t->loopPosition;
    s.previousLoops = t->loopsDone;
    s.wasCompleted = t->completed;
    s.wasRewound = s.previousPosition <= 0.0f && s.previousLoops <= 0;
    t->loopsDone = loops;
    if (t->loopCount != -1)
        t->completed = loops == t->loopCount;

    s.completedSteps = 0;
    if (mode == GotoMode::Tick)
    {
        if (!t->playsBackward)
            s.completedSteps = loops > s.previousLoops ? loops - s.previousLoops : 0;
        else
        {
            if (s.previousLoops > loops)
                s.completedSteps = s.previousLoops - loops;
            else
                s.completedSteps = (position <= 0.0f && !s.wasRewound) ? 1 : 0;
            if (s.wasCompleted)
                s.completedSteps -= 1;
        }
    }
    else if (t->kind == TweenKind::Sequence)
        s.completedSteps = s.previousLoops > loops ? s.previousLoops - loops : loops - s.previousLoops;

    if (position > t->loopDuration)
        position = t->loopDuration;
    else if (position <= 0.0f)
        position = (t->loopsDone > 0 || t->completed) ? t->loopDuration : 0.0f;
    t->loopPosition = position;

    s.wasPlaying = t->playing;
    if (s.wasPlaying)
    {
        if (!t->playsBackward)
            t->playing = !t->completed;
        else
            t->playing = !(t->loopsDone == 0 && t->loopPosition <= 0.0f);
    }

    s.inverse = false;
    if (t->loopMode == LoopMode::PingPong)
    {
        const bool odd = t->loopsDone % 2 != 0;
        s.inverse = t->loopPosition < t->loopDuration ? odd : !odd;
    }
    return s;
}

// The notice the plug-in gets: a loop restarted (or the tween rewound).
inline StepNotice NoticeOf(const TweenBase* t, const MoveState& s)
{
    if (!s.wasRewound && ((t->loopMode == LoopMode::FromStart && t->loopsDone != s.previousLoops) ||
                          (t->loopPosition <= 0.0f && t->loopsDone <= 0)))
        return StepNotice::LoopRestart;
    return StepNotice::None;
}

// The default float plug-in of a float tween of exactly that class, else
// null. For those classes both dispatches of the apply resolve to known
// members; a subclass or a custom plug-in goes through its slots.
inline FloatTweenPlugin* DefaultFloatPluginOf(TweenBase* t)
{
    if (ro2ded::GetObjectClass(t) != ro2ded::ClassOf<FloatTween>())
        return nullptr;
    TweenPlugin<float, float, FloatOptions>* plugin = static_cast<FloatTween*>(t)->plugin;
    if (plugin == nullptr || ro2ded::GetObjectClass(plugin) != ro2ded::ClassOf<FloatTweenPlugin>())
        return nullptr;
    return static_cast<FloatTweenPlugin*>(plugin);
}

// The float tween's apply called directly (same steps and safe-mode
// handling as its slot); true when safe mode caught a failure.
inline bool ApplyFloatDirect(FloatTween* tween, FloatTweenPlugin* plugin, bool inverse, StepNotice notice)
{
    return tween->ApplyPositionWith(inverse, notice,
                                    [tween, plugin](float time, bool inv, StepNotice n)
                                    {
                                        plugin->ApplyImpl(tween->options, tween, tween->relative, tween->readValue,
                                                          tween->writeValue, time, tween->beginValue, tween->deltaValue,
                                                          tween->loopDuration, inv, n);
                                    });
}

inline bool AnyMoveHandler(const TweenBase* t)
{
    return t->updateHandler != nullptr || t->rewindHandler != nullptr || t->loopCompleteHandler != nullptr ||
           t->completeHandler != nullptr || t->pauseHandler != nullptr;
}

// The handlers after the apply, in their fixed order; true when the caller
// must kill the tween.
bool FinishMove(TweenBase* t, GotoMode mode, const MoveState& s);

// A tick's move of a started float tween of the default plug-in: MoveTo's
// steps with the mode known. The float plug-in takes no notice of the step
// notice, so it is not worked out. -1 for any other tween (use MoveTo), else
// whether the caller must kill it.
inline int32_t TickFloatMove(TweenBase* t, float position, int32_t loops)
{
    FloatTweenPlugin* plugin = DefaultFloatPluginOf(t);
    if (plugin == nullptr || !t->initialized || !t->hasPlayed)
        return -1;
    const MoveState s = BeginMove(t, position, loops, GotoMode::Tick);
    if (ApplyFloatDirect(static_cast<FloatTween*>(t), plugin, s.inverse, StepNotice::None))
        return 1;
    if (AnyMoveHandler(t))
        return FinishMove(t, GotoMode::Tick, s) ? 1 : 0;
    return t->killOnComplete && t->completed ? 1 : 0;
}
} // namespace Tweening::tween_move
