#pragma once

#include "platform/gamekit/GameKit.h"

// GameKit loaded on demand: the first need loads the framework bundle and
// looks up the classes the Game Center code uses, once per process (also when
// the framework is missing, as it is on this host: the classes stay null and
// callers test for null).
enum GameKitClassIndex
{
    kGKLeaderboardViewController,
    kGKScore,
    kGKAchievement,
    kGKAchievementDescription,
    kGKLeaderboard,
    kGKPlayer,
    kGKAchievementViewController,
    kGKGameCenterViewController,
    kGKLocalPlayer,
    kGameKitClassCount
};

void LoadGameKit();
// The class, loading GameKit first when needed; null when missing.
const GKClass* GameKitClass(GameKitClassIndex index);
const GKClass* GameCenterViewControllerClass();
const GKClass* ScoreClass();
// Forgets the loaded classes, so that the next need loads again (tests that
// install or remove the GameKit fake).
void ForgetLoadedGameKit();
