#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/GameCenter/GameCenterState.h"

// The native request behind one managed GcLeaderboard load. Shared between
// the managed object and the GameKit handlers of its load, so that either may
// end first: the owner is held strongly only while the load runs, and a
// disposed request still lets the running load finish without touching its
// owner.
struct LeaderboardHolder
{
    std::mutex lock;
    GKLeaderboardRef leaderboard;
    ScriptingGCHandle owner;
    // From the load's start until its result is on its way to managed code.
    std::atomic<bool> inFlight{false};
    bool disposed = false;
};

// Scores and leaderboards: reporting a score, the simple score load, the
// GcLeaderboard load with filters, and Game Center's leaderboards screen.
class LeaderboardWrapper : public GKGameCenterControllerDelegate
{
public:
    static void performCreateLeaderboard(const std::vector<std::string>* userIDs,
                                         std::function<void(const GKLeaderboardRef&)> callback);
    // The shared instance's screen; leaderboardID may be empty (all boards).
    static void showLeaderboardUI(const std::string& leaderboardID, int timeScope);

    void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) override;

private:
    GKGameCenterViewController* m_LeaderboardController = nullptr;
};

void ReportScore(int64_t score, const std::string& leaderboardID, ScriptingObjectPtr callback);
void LoadScores(const std::string& leaderboardID, ScriptingObjectPtr callback);
// The GcLeaderboard load: binds a new request to the managed object (its
// native field, offset 16), replacing and releasing one stored before.
void LoadLeaderboardScores(ScriptingObjectPtr owner, const std::string& leaderboardID, int from, int count,
                           const std::vector<std::string>* userIDs, int playerScope, int timeScope,
                           ScriptingObjectPtr callback);
bool IsLeaderboardLoading(ScriptingObjectPtr owner);
void DisposeLeaderboard(ScriptingObjectPtr owner);
