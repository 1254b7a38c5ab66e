#pragma once

// Tweens that the test ticks itself, with no driver: the scheduler starts
// empty, and what tweening holds goes when the test ends.

#include "plugins/Tweening/PluginRegistry.h"
#include "plugins/Tweening/TweenFactory.h"
#include "plugins/Tweening/TweenScheduler.h"

inline void StartManualTweens()
{
    Tweening::TweenScheduler::Purge();
    Tweening::TweenFactory::initialized = true;
}

inline void StopManualTweens()
{
    Tweening::TweenScheduler::Purge();
    Tweening::PluginRegistry::Purge();
    Tweening::TweenFactory::initialized = false;
}
