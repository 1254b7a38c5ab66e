#pragma once

#include <string>

#include "Runtime/GameCenter/GameCenterState.h"

// Achievements: loading the descriptions with their images and the player's
// achievements, reporting progress (through a cache of the achievements by
// identifier, shared by GameKit's threads under a lock), resetting, the
// completion-banner switch and Game Center's achievements screen.
class AchievementWrapper : public GKGameCenterControllerDelegate
{
public:
    static void loadAchievementDescriptions(ScriptingObjectPtr callback);
    static void loadAchievements(ScriptingObjectPtr callback);
    static void reportProgress(double progress, const std::string& identifier, ScriptingObjectPtr callback);
    static void resetAchievements();
    static void setShowsCompletionBanner(bool shows);
    static bool showsCompletionBanner();
    // The shared instance's screen (made on first show, released when it closes).
    static void showAchievementsUI();
    // Drops the cache (tests).
    static void forgetCache();

    void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) override;

private:
    GKGameCenterViewController* m_AchievementsView = nullptr;
};
