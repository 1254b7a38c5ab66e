#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ios/UIViewController.h"

// The Game Center framework as the engine calls it. This host has none: the
// framework bundle does not load and every class lookup gives null, unless a
// test installs a GameKitFake (GameKitFake.h), which then answers every call
// below and runs every completion handler on a thread of its own.

// A GameKit class as a lookup by name finds it.
struct GKClass
{
    const char* name;
};
// Loads the framework bundle at path; false when there is none.
bool LoadGameKitFramework(const char* path);
// The named class of the loaded framework, or null.
const GKClass* LoadGameKitClass(const char* name);

extern const char* const GKErrorDomain;

struct NSError
{
    std::string domain;
    int code = 0;
    std::string localizedDescription;
};
typedef std::shared_ptr<const NSError> NSErrorRef;

// An image: its size in points and its PNG representation.
struct UIImage
{
    double width = 0.0;
    double height = 0.0;
    std::vector<uint8_t> png;
};
typedef std::shared_ptr<const UIImage> UIImageRef;

class GKPlayer;
class GKLocalPlayer;
class GKAchievement;
class GKAchievementDescription;
class GKScore;
class GKLeaderboard;
typedef std::shared_ptr<GKPlayer> GKPlayerRef;
typedef std::shared_ptr<GKLocalPlayer> GKLocalPlayerRef;
typedef std::shared_ptr<GKAchievement> GKAchievementRef;
typedef std::shared_ptr<GKAchievementDescription> GKAchievementDescriptionRef;
typedef std::shared_ptr<GKScore> GKScoreRef;
typedef std::shared_ptr<GKLeaderboard> GKLeaderboardRef;

// Lists arrive as a pointer: null stands for the nil a failed load gives.
typedef std::function<void(const UIImageRef&, const NSErrorRef&)> GKImageHandler;
typedef std::function<void(const std::vector<GKPlayerRef>*, const NSErrorRef&)> GKPlayersHandler;
typedef std::function<void(const std::vector<std::string>*, const NSErrorRef&)> GKIdentifiersHandler;
typedef std::function<void(const NSErrorRef&)> GKErrorHandler;

// Photo sizes.
const int GKPhotoSizeSmall = 0;
const int GKPhotoSizeNormal = 1;

class GKPlayer
{
public:
    GKPlayer(const std::string& playerID, const std::string& alias) : m_PlayerID(playerID), m_Alias(alias) {}
    virtual ~GKPlayer() = default;

    const std::string& playerID() const { return m_PlayerID; }
    const std::string& alias() const { return m_Alias; }
    // The older friend test of a player loaded by identifier.
    bool isFriend() const { return m_IsFriend; }
    void setIsFriend(bool isFriend) { m_IsFriend = isFriend; }

    void loadPhotoForSize(int size, GKImageHandler handler);

    static bool respondsToLoadPlayersForIdentifiers();
    static void loadPlayersForIdentifiers(const std::vector<std::string>& identifiers, GKPlayersHandler handler);

protected:
    std::string m_PlayerID;
    std::string m_Alias;
    bool m_IsFriend = false;
};

class GKLocalPlayer : public GKPlayer
{
public:
    using GKPlayer::GKPlayer;

    // The one local player of the installed GameKit (null without one): the
    // same object on every call.
    static GKLocalPlayerRef localPlayer();

    bool isAuthenticated() const;
    bool isUnderage() const;

    // The newer sign-in: the handler is kept and called each time the
    // sign-in state changes (first with a view controller when the player
    // must sign in on screen).
    bool respondsToSetAuthenticateHandler() const;
    void setAuthenticateHandler(std::function<void(UIViewController*, const NSErrorRef&)> handler);
    void authenticateWithCompletionHandler(GKErrorHandler handler);

    bool respondsToLoadFriendPlayers() const;
    void loadFriendPlayersWithCompletionHandler(GKPlayersHandler handler);
    void loadFriendsWithCompletionHandler(GKIdentifiersHandler handler);
};

class GKAchievement
{
public:
    explicit GKAchievement(const std::string& identifier) : identifier(identifier) {}

    std::string identifier;
    double percentComplete = 0.0;
    bool isHidden = false;
    // Seconds since 1970-01-01.
    double lastReportedDate = 0.0;
    bool showsCompletionBanner = false;
    bool isCompleted() const { return percentComplete >= 100.0; }

    static void loadAchievementsWithCompletionHandler(
        std::function<void(const std::vector<GKAchievementRef>*, const NSErrorRef&)> handler);
    static bool respondsToReportAchievements();
    static void reportAchievements(const std::vector<GKAchievementRef>& achievements, GKErrorHandler handler);
    void reportAchievementWithCompletionHandler(GKErrorHandler handler);
    static void resetAchievementsWithCompletionHandler(GKErrorHandler handler);
};

class GKAchievementDescription
{
public:
    std::string identifier;
    std::string title;
    std::string achievedDescription;
    std::string unachievedDescription;
    bool isHidden = false;
    int maximumPoints = 0;

    void loadImageWithCompletionHandler(GKImageHandler handler);
    static void loadAchievementDescriptionsWithCompletionHandler(
        std::function<void(const std::vector<GKAchievementDescriptionRef>*, const NSErrorRef&)> handler);
};

class GKScore
{
public:
    explicit GKScore(const std::string& leaderboardIdentifier) : leaderboardIdentifier(leaderboardIdentifier) {}
    // The older form, on systems whose scores know no leaderboard identifier.
    static GKScoreRef initWithCategory(const std::string& category);

    std::string leaderboardIdentifier;
    std::string category;
    int64_t value = 0;
    // Seconds since 1970-01-01.
    double date = 0.0;
    std::string formattedValue;
    std::string playerID;
    int rank = 0;

    // False on older systems, which name boards by category only (scores,
    // leaderboards and the Game Center view alike).
    static bool instancesRespondToLeaderboardIdentifier();
    static bool respondsToReportScores();
    static void reportScores(const std::vector<GKScoreRef>& scores, GKErrorHandler handler);
    void reportScoreWithCompletionHandler(GKErrorHandler handler);
};

struct NSRange
{
    unsigned location = 1;
    unsigned length = 25;
};

// Made with std::make_shared only: a load keeps its leaderboard alive.
class GKLeaderboard : public std::enable_shared_from_this<GKLeaderboard>
{
public:
    GKLeaderboard() = default;
    explicit GKLeaderboard(const std::vector<GKPlayerRef>& players) : players(players) {}

    std::string identifier;
    // The older name of the board; the only one older systems read.
    std::string category;
    bool respondsToIdentifier() const;
    int timeScope = 2;
    int playerScope = 0;
    NSRange range;
    // Set when made for given players.
    std::vector<GKPlayerRef> players;

    // Filled by a finished load.
    GKScoreRef localPlayerScore;
    unsigned maxRange = 0;
    std::string title;
    bool isLoading() const { return m_Loading.load(); }

    void
    loadScoresWithCompletionHandler(std::function<void(const std::vector<GKScoreRef>*, const NSErrorRef&)> handler);

private:
    std::atomic<bool> m_Loading{false};
};

class GKGameCenterViewController;
class GKGameCenterControllerDelegate
{
public:
    virtual ~GKGameCenterControllerDelegate() = default;
    virtual void gameCenterViewControllerDidFinish(GKGameCenterViewController* controller) = 0;
};

// Game Center's own screen: leaderboards (view state 0) or achievements (1).
class GKGameCenterViewController : public UIViewController
{
public:
    GKGameCenterControllerDelegate* gameCenterDelegate = nullptr;
    int viewState = 0;
    std::string leaderboardIdentifier;
    std::string leaderboardCategory;
    bool respondsToLeaderboardIdentifier() const;
    int leaderboardTimeScope = 2;

    // The player closes the screen: the delegate hears of it.
    void finish()
    {
        if (gameCenterDelegate != nullptr)
            gameCenterDelegate->gameCenterViewControllerDidFinish(this);
    }
};
