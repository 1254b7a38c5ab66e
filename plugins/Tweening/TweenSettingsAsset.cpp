/*
 * Registers the settings asset with the class builder, as a child of ScriptableObject, by pairing
 * a name string with each listed data member.
 */
#include "plugins/Tweening/TweenSettingsAsset.h"

#include "platform/ro2ded/ClassBuilder.h"

namespace Tweening
{
void TweenSettingsAsset::DefineClass(ro2ded::ClassBuilder<TweenSettingsAsset>& c)
{
    typedef TweenSettingsAsset S;
    // The strings are separate from the C++ identifiers: renaming a member leaves its registered
    // name as it was, and a new member stays unregistered until it gets its own Field call here.
    c.Name(kAssembly, kNamespace, "TweenSettingsAsset")
        .Parent<DazazEngine::ScriptableObject>()
        .Field("safeMode", &S::safeMode)
        .Field("timeScale", &S::timeScale)
        .Field("smoothedDelta", &S::smoothedDelta)
        .Field("peakReportEnabled", &S::peakReportEnabled)
        .Field("logMode", &S::logMode)
        .Field("gizmosEnabled", &S::gizmosEnabled)
        .Field("defaultPoolable", &S::defaultPoolable)
        .Field("defaultAutoPlay", &S::defaultAutoPlay)
        .Field("defaultUpdateChannel", &S::defaultUpdateChannel)
        .Field("defaultIgnoresTimeScale", &S::defaultIgnoresTimeScale)
        .Field("defaultEase", &S::defaultEase)
        .Field("defaultEaseStrength", &S::defaultEaseStrength)
        .Field("defaultEaseWavePeriod", &S::defaultEaseWavePeriod)
        .Field("defaultKillOnComplete", &S::defaultKillOnComplete)
        .Field("defaultLoopMode", &S::defaultLoopMode);
}
} // namespace Tweening
