/*
 * Holds the project-wide defaults for tweens as a scriptable object, with an initializer on each
 * field so that a newly constructed asset is usable as it stands.
 */
#pragma once

#include "managed/engine/Component.h"
#include "plugins/Tweening/TweenTypes.h"

namespace Tweening
{
// The stored project settings the library reads when it initializes.
struct TweenSettingsAsset : DazazEngine::ScriptableObject
{
    static constexpr const char* kAssetName = "TweeningSettings";

    bool safeMode = true;
    float timeScale = 1.0f;
    bool smoothedDelta = false;
    bool peakReportEnabled = false;
    LogMode logMode = LogMode::OnlyErrors;
    bool gizmosEnabled = true;
    bool defaultPoolable = false;
    AutoPlayMode defaultAutoPlay = AutoPlayMode::All;
    // TweenSetup's shorter SetUpdateChannel overloads read their defaults from TweenFactory, not
    // from this asset.
    UpdateChannel defaultUpdateChannel = UpdateChannel::Frame;
    bool defaultIgnoresTimeScale = false;
    EaseKind defaultEase = EaseKind::OutQuad;
    float defaultEaseStrength = 1.70158f;
    float defaultEaseWavePeriod = 0.0f;
    bool defaultKillOnComplete = true;
    LoopMode defaultLoopMode = LoopMode::FromStart;

    static void DefineClass(ro2ded::ClassBuilder<TweenSettingsAsset>& c);
};
} // namespace Tweening
