/*
 * Collects the settings of a tween through chained setters and copies them onto a tween in one
 * step. Each setter changes the preset and returns it, so calls can follow one another, and
 * nothing reaches a tween before ApplyTo. Clear puts back the defaults of TweenFactory, and a new
 * use of the shared preset should start with it. ApplyTo adjusts the delay, the total duration and
 * the ease to the kind of the tween.
 */
#include "plugins/Tweening/TweenPreset.h"

#include <limits>

#include "Runtime/core/log/FiniteValueCheck.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/Tweening/CurveEase.h"
#include "plugins/Tweening/EaseEvaluator.h"
#include "plugins/Tweening/TweenBase.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/Tweening/TweenSetup.h"

namespace Tweening
{
// Creates the preset on first use and returns the same object from then on, still holding whatever
// was set on it before; it is not cleared here.
TweenPreset* TweenPreset::Shared()
{
    if (s_Shared == nullptr)
        s_Shared = ro2ded::New<TweenPreset>();
    return s_Shared;
}

// Reads the factory defaults at the time of the call, so a default changed later reaches this
// preset only through another Clear.
TweenPreset* TweenPreset::Clear()
{
    tag = nullptr;
    targetObject = nullptr;
    updateChannel = TweenFactory::defaultUpdateChannel;
    ignoresTimeScale = TweenFactory::defaultIgnoresTimeScale;
    startHandler = playHandler = rewindHandler = updateHandler = nullptr;
    loopCompleteHandler = completeHandler = killHandler = nullptr;
    waypointHandler = nullptr;
    poolable = TweenFactory::defaultPoolable;
    durationIsSpeed = false;
    killOnComplete = TweenFactory::defaultKillOnComplete;
    loopCount = 1;
    loopMode = TweenFactory::defaultLoopMode;
    startDelay = 0.0f;
    relative = false;
    // Leaves the choice to ApplyTo, which knows the kind of the tween.
    ease = EaseKind::Unspecified;
    easeFunction = nullptr;
    easeStrength = TweenFactory::defaultEaseStrength;
    easeWavePeriod = TweenFactory::defaultEaseWavePeriod;
    return this;
}

TweenPreset* TweenPreset::SetTag(System::Object* value)
{
    tag = value;
    return this;
}

TweenPreset* TweenPreset::SetTarget(System::Object* value)
{
    targetObject = value;
    return this;
}

// Also puts the channel back to the default, so a channel chosen by an earlier call is lost.
TweenPreset* TweenPreset::SetUpdate(bool ignoreTimeScale)
{
    return SetUpdate(TweenFactory::defaultUpdateChannel, ignoreTimeScale);
}

TweenPreset* TweenPreset::SetUpdate(UpdateChannel channel, bool ignoreTimeScale)
{
    updateChannel = channel;
    ignoresTimeScale = ignoreTimeScale;
    return this;
}

TweenPreset* TweenPreset::SetKillOnComplete(bool value)
{
    killOnComplete = value;
    return this;
}

TweenPreset* TweenPreset::SetPoolable(bool value)
{
    poolable = value;
    return this;
}

TweenPreset* TweenPreset::SetDurationIsSpeed(bool value)
{
    durationIsSpeed = value;
    return this;
}

TweenPreset* TweenPreset::SetRelative(bool value)
{
    relative = value;
    return this;
}

// A value that is not finite leaves the earlier delay in place. A negative one is stored, and
// ApplyTo treats it as no delay.
TweenPreset* TweenPreset::SetDelay(float delay)
{
    if (CheckFiniteValue("TweenPreset.SetDelay delay", nullptr, delay))
        startDelay = delay;
    return this;
}

// Keeps the count at -1 or at 1 and above: -5 becomes -1, which ApplyTo treats as endless, 0
// becomes 1, and 3 stays 3.
TweenPreset* TweenPreset::SetLoops(int32_t loops)
{
    loopCount = loops < -1 ? -1 : loops == 0 ? 1 : loops;
    return this;
}

TweenPreset* TweenPreset::SetLoops(int32_t loops, LoopMode mode)
{
    SetLoops(loops);
    loopMode = mode;
    return this;
}

// Resets strength and wave period to the defaults as well, instead of keeping values from an
// earlier call.
TweenPreset* TweenPreset::SetEase(EaseKind kind)
{
    return SetEase(kind, TweenFactory::defaultEaseStrength, TweenFactory::defaultEaseWavePeriod);
}

TweenPreset* TweenPreset::SetEase(EaseKind kind, float strength)
{
    return SetEase(kind, strength, TweenFactory::defaultEaseWavePeriod);
}

// Checks both numbers before writing any field, so a rejected call leaves the earlier ease
// complete. The shorter overloads end here too. A kind that is unknown is still stored.
TweenPreset* TweenPreset::SetEase(EaseKind kind, float strength, float wavePeriod)
{
    const float values[] = {strength, wavePeriod};
    if (!CheckFiniteValue("TweenPreset.SetEase strength and wave period", nullptr, values, 2))
        return this;
    EaseEvaluator::WarnIfUnknown(kind);
    ease = kind;
    easeStrength = strength;
    easeWavePeriod = wavePeriod;
    // Drops a curve or function set earlier, which would otherwise be copied to the tween next to
    // a named ease.
    easeFunction = nullptr;
    return this;
}

// Wraps the curve in an object whose Evaluate becomes the ease function, so tweens handle curves
// and plain functions alike.
TweenPreset* TweenPreset::SetEaseCurve(DazazEngine::AnimationCurve* curve)
{
    ease = EaseKind::Custom;
    easeFunction = CustomEaseFunction::Create(ro2ded::New<CurveEase>(curve), &CurveEase::Evaluate);
    return this;
}

TweenPreset* TweenPreset::SetEaseFunction(CustomEaseFunction* function)
{
    ease = EaseKind::Custom;
    easeFunction = function;
    return this;
}

// Holds a single handler: a second call replaces the first instead of adding to it, as in the
// other handler setters below.
TweenPreset* TweenPreset::OnStart(TweenHandler* handler)
{
    startHandler = handler;
    return this;
}

TweenPreset* TweenPreset::OnPlay(TweenHandler* handler)
{
    playHandler = handler;
    return this;
}

TweenPreset* TweenPreset::OnRewind(TweenHandler* handler)
{
    rewindHandler = handler;
    return this;
}

TweenPreset* TweenPreset::OnUpdate(TweenHandler* handler)
{
    updateHandler = handler;
    return this;
}

TweenPreset* TweenPreset::OnLoopComplete(TweenHandler* handler)
{
    loopCompleteHandler = handler;
    return this;
}

TweenPreset* TweenPreset::OnComplete(TweenHandler* handler)
{
    completeHandler = handler;
    return this;
}

TweenPreset* TweenPreset::OnKill(TweenHandler* handler)
{
    killHandler = handler;
    return this;
}

TweenPreset* TweenPreset::OnWaypoint(TweenIndexHandler* handler)
{
    waypointHandler = handler;
    return this;
}

// Does nothing for a tween that is null, no longer alive or already locked. The preset itself is
// not changed and can be applied to several tweens, which then share its tag, handlers and ease
// function by pointer. Fields are overwritten even where the preset holds a default, so settings
// made on the tween before are replaced.
void TweenPreset::ApplyTo(TweenBase* t, TweenPreset* p)
{
    if (t == nullptr || !t->alive || t->settingsLocked)
        return;
    ro2ded::NullCheck(p);
    // The channel and the time scale flag go through the scheduler, unlike the plain copies that
    // follow.
    TweenScheduler::SetUpdateChannel(t, p->updateChannel, p->ignoresTimeScale);
    t->tag = p->tag;
    t->startHandler = p->startHandler;
    t->playHandler = p->playHandler;
    t->rewindHandler = p->rewindHandler;
    t->updateHandler = p->updateHandler;
    t->loopCompleteHandler = p->loopCompleteHandler;
    t->completeHandler = p->completeHandler;
    t->killHandler = p->killHandler;
    t->waypointHandler = p->waypointHandler;
    t->poolable = p->poolable;
    t->durationIsSpeed = p->durationIsSpeed;
    t->killOnComplete = p->killOnComplete;
    t->loopCount = p->loopCount;
    t->loopMode = p->loopMode;
    if (t->kind == TweenKind::Sequence)
    {
        // A sequence waits for no delay of its own (its delay step never
        // ends one): it takes the delay as a gap at its start, as SetDelay
        // gives it.
        if (p->startDelay > 0.0f)
            TweenSetup::AddGapAtStart(static_cast<TweenSequence*>(t), p->startDelay);
    }
    else
    {
        t->startDelay = p->startDelay;
        // A delay copied onto a tween whose own delay was over is waited for.
        t->delayDone = t->startDelay <= 0.0f;
    }
    t->relative = p->relative;
    t->easeFunction = p->easeFunction;
    t->easeStrength = p->easeStrength;
    t->easeWavePeriod = p->easeWavePeriod;
    // Has to come after loopCount is copied, because it reads the tween's own field: a loop of 2
    // seconds run 3 times gives 6, and a count of -1 gives infinity.
    if (t->kind == TweenKind::Value)
        t->totalDuration = t->loopCount < 0 ? std::numeric_limits<float>::infinity()
                                            : t->loopDuration * static_cast<float>(t->loopCount);
    // An ease never chosen is settled here: Linear for a sequence, and for other tweens the
    // factory default as it stands at this moment.
    if (p->ease != EaseKind::Unspecified)
        t->ease = p->ease;
    else
        t->ease = t->kind == TweenKind::Sequence ? EaseKind::Linear : TweenFactory::defaultEase;
}

// Overloads share one registered name, so each needs a cast that states its signature; without it
// the address of SetUpdate, SetLoops or SetEase would be ambiguous. Shared and ApplyTo are not
// registered.
void TweenPreset::DefineClass(ro2ded::ClassBuilder<TweenPreset>& c)
{
    using P = TweenPreset;
    c.Name(kAssembly, kNamespace, "TweenPreset")
        .Field("tag", &TweenPreset::tag)
        .Field("targetObject", &TweenPreset::targetObject)
        .Field("updateChannel", &TweenPreset::updateChannel)
        .Field("ignoresTimeScale", &TweenPreset::ignoresTimeScale)
        .Field("startHandler", &TweenPreset::startHandler)
        .Field("playHandler", &TweenPreset::playHandler)
        .Field("rewindHandler", &TweenPreset::rewindHandler)
        .Field("updateHandler", &TweenPreset::updateHandler)
        .Field("loopCompleteHandler", &TweenPreset::loopCompleteHandler)
        .Field("completeHandler", &TweenPreset::completeHandler)
        .Field("killHandler", &TweenPreset::killHandler)
        .Field("waypointHandler", &TweenPreset::waypointHandler)
        .Field("poolable", &TweenPreset::poolable)
        .Field("durationIsSpeed", &TweenPreset::durationIsSpeed)
        .Field("killOnComplete", &TweenPreset::killOnComplete)
        .Field("loopCount", &TweenPreset::loopCount)
        .Field("loopMode", &TweenPreset::loopMode)
        .Field("startDelay", &TweenPreset::startDelay)
        .Field("relative", &TweenPreset::relative)
        .Field("ease", &TweenPreset::ease)
        .Field("easeFunction", &TweenPreset::easeFunction)
        .Field("easeStrength", &TweenPreset::easeStrength)
        .Field("easeWavePeriod", &TweenPreset::easeWavePeriod)
        .Constructor<>()
        .Method("Clear", &TweenPreset::Clear)
        .Method("SetTag", &P::SetTag)
        .Method("SetTarget", &P::SetTarget)
        .Method("SetUpdate", static_cast<P* (P::*)(bool)>(&P::SetUpdate))
        .Method("SetUpdate", static_cast<P* (P::*)(UpdateChannel, bool)>(&P::SetUpdate))
        .Method("SetKillOnComplete", &P::SetKillOnComplete)
        .Method("SetPoolable", &P::SetPoolable)
        .Method("SetDurationIsSpeed", &P::SetDurationIsSpeed)
        .Method("SetRelative", &P::SetRelative)
        .Method("SetDelay", &P::SetDelay)
        .Method("SetLoops", static_cast<P* (P::*)(int32_t)>(&P::SetLoops))
        .Method("SetLoops", static_cast<P* (P::*)(int32_t, LoopMode)>(&P::SetLoops))
        .Method("SetEase", static_cast<P* (P::*)(EaseKind)>(&P::SetEase))
        .Method("SetEase", static_cast<P* (P::*)(EaseKind, float)>(&P::SetEase))
        .Method("SetEase", static_cast<P* (P::*)(EaseKind, float, float)>(&P::SetEase))
        .Method("SetEaseCurve", &P::SetEaseCurve)
        .Method("SetEaseFunction", &P::SetEaseFunction)
        .Method("OnStart", &P::OnStart)
        .Method("OnPlay", &P::OnPlay)
        .Method("OnRewind", &P::OnRewind)
        .Method("OnUpdate", &P::OnUpdate)
        .Method("OnLoopComplete", &P::OnLoopComplete)
        .Method("OnComplete", &P::OnComplete)
        .Method("OnKill", &P::OnKill)
        .Method("OnWaypoint", &P::OnWaypoint);
}
} // namespace Tweening
