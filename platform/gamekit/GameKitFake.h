#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/gamekit/GameKit.h"

// A scriptable GameKit for tests. Installed, it makes the framework load and
// its classes exist; every completion handler runs on the fake's own thread,
// in the order the calls were made. Tests fill the world before the calls
// and read what was reported after drain().
class GameKitFake
{
public:
    struct Player
    {
        std::string alias;
        UIImageRef photo;
        NSErrorRef photoError;
    };
    struct Leaderboard
    {
        std::vector<GKScoreRef> scores;
        GKScoreRef localPlayerScore;
        unsigned maxRange = 0;
        std::string title;
        NSErrorRef error;
    };
    struct ScoreLoad
    {
        std::string identifier;
        int timeScope;
        int playerScope;
        NSRange range;
        size_t playerCount;
        std::string category;
    };

    GameKitFake();
    ~GameKitFake();
    GameKitFake(const GameKitFake&) = delete;
    GameKitFake& operator=(const GameKitFake&) = delete;

    static GameKitFake* installed();
    // Installs the fake (null: GameKit absent again).
    static void install(GameKitFake* fake);

    // Which of the newer calls the installed system answers.
    bool hasAuthenticateHandler = true;
    bool hasLoadFriendPlayers = true;
    bool hasLoadPlayersForIdentifiers = true;
    bool hasReportAchievements = true;
    bool hasReportScores = true;
    // Scores, leaderboards and the Game Center view know leaderboard
    // identifiers; off, they know only the older category.
    bool hasLeaderboardIdentifier = true;

    // The local player and its sign-in.
    std::string localPlayerID = "G:1";
    std::string localAlias = "Local Player";
    bool underage = false;
    bool authenticated = false;
    // Sign-in shows GameKit's view first; completeSignIn() ends it.
    bool signInShowsView = false;
    // Sign-in fails with this error.
    NSErrorRef signInError;
    UIImageRef localPhoto;
    NSErrorRef localPhotoError;
    std::vector<std::string> friendIDs;
    NSErrorRef friendsError;
    // Every known player by id, friends included.
    std::map<std::string, Player> players;
    NSErrorRef playersError;

    // Achievements as the server keeps them, and their descriptions.
    std::vector<GKAchievementRef> achievements;
    NSErrorRef achievementsError;
    std::vector<GKAchievementDescriptionRef> descriptions;
    std::map<std::string, UIImageRef> descriptionImages;
    NSErrorRef descriptionsError;
    NSErrorRef reportError;
    NSErrorRef resetError;

    std::map<std::string, Leaderboard> leaderboards;

    // Photo and description-image answers wait until deliverHeldImages.
    bool holdImages = false;
    // Posts the held image handlers in the given order of their requests
    // (indices into the order they were asked for).
    void deliverHeldImages(const std::vector<size_t>& order);
    size_t heldImageCount();

    // The player closes GameKit's sign-in view: signed in (unless
    // signInError), the authenticate handler is called again without a view.
    void completeSignIn();

    // While paused the thread starts nothing new (what was queued waits).
    void pause();
    void resume();

    // Runs work on the fake's thread after what is already queued.
    void post(std::function<void()> work);
    // Waits until the thread has run everything queued, also what the
    // handlers queue in turn (resumes a paused thread first).
    void drain();

    // What was reported, in order.
    std::vector<GKAchievementRef> reportedAchievements();
    std::vector<GKScoreRef> reportedScores();
    std::vector<ScoreLoad> scoreLoads();
    int resetCount();
    int authenticateCalls();

    // Called by the GameKit classes.
    void noteReportedAchievement(const GKAchievementRef& achievement);
    void noteReportedScore(const GKScoreRef& score);
    void noteScoreLoad(const ScoreLoad& load);
    void noteReset();
    void noteAuthenticateCall();
    void requestImage(std::function<void()> delivery);
    std::function<void(UIViewController*, const NSErrorRef&)> authenticateHandler;
    // Made on first use from localPlayerID and localAlias.
    GKLocalPlayerRef localPlayerObject;
    // The view the sign-in hands over while it needs the player.
    GKGameCenterViewController signInViewController;
    std::mutex stateLock;

private:
    void Run();

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::condition_variable m_Idle;
    std::deque<std::function<void()>> m_Work;
    bool m_Busy = false;
    bool m_Stop = false;
    bool m_Paused = false;
    std::vector<std::function<void()>> m_HeldImages;
    std::vector<GKAchievementRef> m_ReportedAchievements;
    std::vector<GKScoreRef> m_ReportedScores;
    std::vector<ScoreLoad> m_ScoreLoads;
    int m_Resets = 0;
    int m_AuthenticateCalls = 0;
    std::thread m_Thread;
};

// An image of the colour (r, g, b): its size in points as given, its PNG
// one pixel per point.
UIImageRef MakeFakeGameKitImage(double width, double height, uint8_t r, uint8_t g, uint8_t b);
