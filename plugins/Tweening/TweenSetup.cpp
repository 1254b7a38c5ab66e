#include "plugins/Tweening/TweenSetup.h"

#include <limits>

namespace Tweening
{
void TweenSetup::CopySettings(TweenBase* t, TweenBase* other)
{
    t->speedFactor = other->speedFactor;
    t->playsBackward = other->playsBackward;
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
    if (t->kind == TweenKind::Value)
        t->totalDuration = t->loopCount < 0 ? std::numeric_limits<float>::infinity()
                                            : t->loopDuration * static_cast<float>(t->loopCount);
    t->startDelay = other->startDelay;
    t->delayDone = t->startDelay <= 0.0f;
    t->relative = other->relative;
    t->ease = other->ease;
    t->easeFunction = other->easeFunction;
    t->easeStrength = other->easeStrength;
    t->easeWavePeriod = other->easeWavePeriod;
}
} // namespace Tweening
