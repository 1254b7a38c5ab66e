/*
 * Resolves the GameKit classes on first use and keeps them in a table indexed by
 * GameKitClassIndex. The accessors go through GameKitClass, which triggers the load and then reads
 * the table; one mutex guards both the table and the done flag.
 */
#include "Runtime/Shell/GameKitLoader.h"

#include <mutex>

namespace game_kit_loader
{
// The order must match GameKitClassIndex, since the same index selects the name here and the slot
// in s_Classes.
const char* const kClassNames[kGameKitClassCount] = {"GKLeaderboardViewController",
                                                     "GKScore",
                                                     "GKAchievement",
                                                     "GKAchievementDescription",
                                                     "GKLeaderboard",
                                                     "GKPlayer",
                                                     "GKAchievementViewController",
                                                     "GKGameCenterViewController",
                                                     "GKLocalPlayer"};

std::mutex s_Lock;
bool s_Done = false;
const GKClass* s_Classes[kGameKitClassCount] = {};
} // namespace game_kit_loader

void LoadGameKit()
{
    using namespace game_kit_loader;
    std::lock_guard<std::mutex> lock(s_Lock);
    if (s_Done)
        return;
    // Done even when the framework is missing: the answer stays for the process.
    s_Done = true;
    if (!LoadGameKitFramework("/System/Library/Frameworks/GameKit.framework"))
        return;
    for (int i = 0; i < kGameKitClassCount; ++i)
        s_Classes[i] = LoadGameKitClass(kClassNames[i]);
}

const GKClass* GameKitClass(GameKitClassIndex index)
{
    using namespace game_kit_loader;
    if (index < 0 || index >= kGameKitClassCount)
        return nullptr;
    // This takes and releases s_Lock itself, so it must run before the lock below: std::mutex is
    // not recursive, and calling it with the lock held would deadlock.
    LoadGameKit();
    std::lock_guard<std::mutex> lock(s_Lock);
    return s_Classes[index];
}

const GKClass* GameCenterViewControllerClass()
{
    return GameKitClass(kGKGameCenterViewController);
}

const GKClass* ScoreClass()
{
    return GameKitClass(kGKScore);
}

void ForgetLoadedGameKit()
{
    using namespace game_kit_loader;
    std::lock_guard<std::mutex> lock(s_Lock);
    // Clearing the flag and the pointers under one lock keeps a reader from seeing half of the
    // change.
    s_Done = false;
    for (const GKClass*& klass : s_Classes)
        klass = nullptr;
}
