/*
 * Answers the Game Center calls from the installed fake, which holds the shared state: players,
 * friends, boards, achievements, errors and feature flags. A typical load or report checks for the
 * fake, records what it must at once, then posts a task that reads the state under stateLock and
 * calls the handler after the lock is released. That order matters because std::mutex is not
 * recursive: a handler that asked isAuthenticated() while the task still held the lock would lock
 * it twice on one thread. Without a fake these calls return before anything is posted, so their
 * handlers never run.
 */
#include "platform/gamekit/GameKit.h"

#include <cstring>

#include "platform/gamekit/GameKitFake.h"

// The extern declaration in the header gives this const pointer external linkage; without that
// declaration in view it would be private to this file and other users would fail to link.
const char* const GKErrorDomain = "GKErrorDomain";

namespace game_kit
{
const char* const kClassNames[] = {"GKLeaderboardViewController",
                                   "GKScore",
                                   "GKAchievement",
                                   "GKAchievementDescription",
                                   "GKLeaderboard",
                                   "GKPlayer",
                                   "GKAchievementViewController",
                                   "GKGameCenterViewController",
                                   "GKLocalPlayer"};
// Sized from kClassNames but filled by hand, so the two must grow together. A tenth name without a
// tenth initializer here would leave a null name, which the strcmp in LoadGameKitClass would then
// read.
GKClass s_Classes[sizeof(kClassNames) / sizeof(kClassNames[0])] = {
    {kClassNames[0]}, {kClassNames[1]}, {kClassNames[2]}, {kClassNames[3]}, {kClassNames[4]},
    {kClassNames[5]}, {kClassNames[6]}, {kClassNames[7]}, {kClassNames[8]}};

// The installed fake, or null; every call below is a no-op without it.
GameKitFake* Fake()
{
    return GameKitFake::installed();
}

} // namespace game_kit

bool LoadGameKitFramework(const char* path)
{
    // The path must match character for character; a trailing slash already makes the load fail.
    // The null test has to come before strcmp, which may not be given null.
    return game_kit::Fake() != nullptr && path != nullptr &&
           std::strcmp(path, "/System/Library/Frameworks/GameKit.framework") == 0;
}

const GKClass* LoadGameKitClass(const char* name)
{
    if (game_kit::Fake() == nullptr || name == nullptr)
        return nullptr;
    // Iterates by reference because the address of the array element is returned. The same name
    // therefore gives the same pointer on every lookup, and it stays valid for the life of the
    // program.
    for (GKClass& klass : game_kit::s_Classes)
        if (std::strcmp(klass.name, name) == 0)
            return &klass;
    return nullptr;
}

// The size is ignored: every size gets the same photo. Photo and error are picked at the time of
// the call, not when the handler runs, so a later change to the fake does not affect a request
// already made.
void GKPlayer::loadPhotoForSize(int, GKImageHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    UIImageRef photo;
    NSErrorRef error;
    {
        std::lock_guard<std::mutex> lock(fake->stateLock);
        // The local player is tested first, so its photo comes from localPhoto even if the players
        // map also holds an entry with that ID.
        if (m_PlayerID == fake->localPlayerID)
        {
            photo = fake->localPhoto;
            error = fake->localPhotoError;
        }
        else if (auto it = fake->players.find(m_PlayerID); it != fake->players.end())
        {
            photo = it->second.photo;
            error = it->second.photoError;
        }
        // Reached with both null for an unknown player, or for a known one with neither photo nor
        // error set. Filling in an error here means the handler gets at least one of the two.
        if (!photo && !error)
            error = std::make_shared<NSError>(NSError{GKErrorDomain, 3, "No photo"});
    }
    fake->requestImage([handler, photo, error] { handler(photo, error); });
}

bool GKPlayer::respondsToLoadPlayersForIdentifiers()
{
    GameKitFake* fake = game_kit::Fake();
    return fake != nullptr && fake->hasLoadPlayersForIdentifiers;
}

void GKPlayer::loadPlayersForIdentifiers(const std::vector<std::string>& identifiers, GKPlayersHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    // The identifiers are captured by copy, since the caller's vector may be gone by the time the
    // task runs.
    fake->post(
        [fake, identifiers, handler]
        {
            std::vector<GKPlayerRef> players;
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->playersError;
                // The result follows the order of the request but can be shorter, because unknown
                // IDs are skipped without an error. Asking for A, X, B with X unknown gives A, B;
                // asking for A twice gives two separate objects.
                for (const std::string& id : identifiers)
                {
                    auto it = fake->players.find(id);
                    if (it == fake->players.end())
                        continue;
                    GKPlayerRef player = std::make_shared<GKPlayer>(id, it->second.alias);
                    for (const std::string& friendID : fake->friendIDs)
                        if (friendID == id)
                            player->setIsFriend(true);
                    players.push_back(player);
                }
            }
            // An error wins over whatever was collected, so the list is then null. The vector
            // lives on this task's stack: a handler that needs it later must copy it, not keep the
            // pointer.
            handler(error ? nullptr : &players, error);
        });
}

GKLocalPlayerRef GKLocalPlayer::localPlayer()
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return nullptr;
    std::lock_guard<std::mutex> lock(fake->stateLock);
    // Created on first use and under the lock, so two threads asking at once cannot make two
    // objects. The ID and alias are taken at that moment; changing them in the fake afterwards
    // does not alter an object already made.
    if (!fake->localPlayerObject)
        fake->localPlayerObject = std::make_shared<GKLocalPlayer>(fake->localPlayerID, fake->localAlias);
    return fake->localPlayerObject;
}

bool GKLocalPlayer::isAuthenticated() const
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(fake->stateLock);
    return fake->authenticated;
}

bool GKLocalPlayer::isUnderage() const
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return false;
    std::lock_guard<std::mutex> lock(fake->stateLock);
    return fake->underage;
}

bool GKLocalPlayer::respondsToSetAuthenticateHandler() const
{
    GameKitFake* fake = game_kit::Fake();
    return fake != nullptr && fake->hasAuthenticateHandler;
}

// The handler is both stored in the fake and captured by the task, so the first call made here
// does not depend on what authenticateHandler holds by then.
void GKLocalPlayer::setAuthenticateHandler(std::function<void(UIViewController*, const NSErrorRef&)> handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    fake->noteAuthenticateCall();
    {
        std::lock_guard<std::mutex> lock(fake->stateLock);
        fake->authenticateHandler = handler;
    }
    fake->post(
        [fake, handler]
        {
            bool showView;
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                showView = fake->signInShowsView;
                error = fake->signInError;
                // Only a sign-in with no view and no error sets the flag. A failed attempt does
                // not clear it, so a player who was already authenticated stays so.
                if (!showView && !error)
                    fake->authenticated = true;
            }
            // The view takes precedence: with signInShowsView on and signInError set, the handler
            // gets the controller and a null error. The controller belongs to the fake and must
            // not be deleted by the handler.
            if (showView)
                handler(&fake->signInViewController, nullptr);
            else
                handler(nullptr, error);
        });
}

// This form has no way to hand over a view controller, so signInShowsView plays no part: success
// depends on signInError alone.
void GKLocalPlayer::authenticateWithCompletionHandler(GKErrorHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    fake->noteAuthenticateCall();
    fake->post(
        [fake, handler]
        {
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->signInError;
                if (!error)
                    fake->authenticated = true;
            }
            handler(error);
        });
}

bool GKLocalPlayer::respondsToLoadFriendPlayers() const
{
    GameKitFake* fake = game_kit::Fake();
    return fake != nullptr && fake->hasLoadFriendPlayers;
}

void GKLocalPlayer::loadFriendPlayersWithCompletionHandler(GKPlayersHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    fake->post(
        [fake, handler]
        {
            std::vector<GKPlayerRef> friends;
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->friendsError;
                // Unlike loadPlayersForIdentifiers, a friend missing from the players map is not
                // skipped but delivered with an empty alias. With friends A and X and only A in
                // the map, the handler gets two players.
                for (const std::string& id : fake->friendIDs)
                {
                    auto it = fake->players.find(id);
                    GKPlayerRef player =
                        std::make_shared<GKPlayer>(id, it != fake->players.end() ? it->second.alias : std::string());
                    player->setIsFriend(true);
                    friends.push_back(player);
                }
            }
            handler(error ? nullptr : &friends, error);
        });
}

void GKLocalPlayer::loadFriendsWithCompletionHandler(GKIdentifiersHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    fake->post(
        [fake, handler]
        {
            std::vector<std::string> ids;
            NSErrorRef error;
            {
                // The error and the list are read together when the task runs, so they belong to
                // the same state of the fake, and a change made between the call and the task
                // still counts.
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->friendsError;
                ids = fake->friendIDs;
            }
            handler(error ? nullptr : &ids, error);
        });
}

void GKAchievement::loadAchievementsWithCompletionHandler(
    std::function<void(const std::vector<GKAchievementRef>*, const NSErrorRef&)> handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    fake->post(
        [fake, handler]
        {
            std::vector<GKAchievementRef> copies;
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->achievementsError;
                // Each load hands out objects of its own, as the service does.
                for (const GKAchievementRef& achievement : fake->achievements)
                    copies.push_back(std::make_shared<GKAchievement>(*achievement));
            }
            handler(error ? nullptr : &copies, error);
        });
}

bool GKAchievement::respondsToReportAchievements()
{
    GameKitFake* fake = game_kit::Fake();
    return fake != nullptr && fake->hasReportAchievements;
}

void GKAchievement::reportAchievements(const std::vector<GKAchievementRef>& achievements, GKErrorHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    // Copies are recorded at the time of the call, so later edits to the caller's objects do not
    // change the record, and a report that ends in reportError is recorded too. Entries must not
    // be null, as each is dereferenced. An empty list records nothing but still runs the handler.
    for (const GKAchievementRef& achievement : achievements)
        fake->noteReportedAchievement(std::make_shared<GKAchievement>(*achievement));
    fake->post(
        [fake, handler]
        {
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->reportError;
            }
            handler(error);
        });
}

void GKAchievement::reportAchievementWithCompletionHandler(GKErrorHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    // Copying the object means the task needs nothing from it, so the achievement may be destroyed
    // as soon as this returns.
    fake->noteReportedAchievement(std::make_shared<GKAchievement>(*this));
    fake->post(
        [fake, handler]
        {
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->reportError;
            }
            handler(error);
        });
}

void GKAchievement::resetAchievementsWithCompletionHandler(GKErrorHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    // Recorded before the outcome is known, so a reset that ends in resetError is noted as well.
    fake->noteReset();
    fake->post(
        [fake, handler]
        {
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->resetError;
            }
            handler(error);
        });
}

void GKAchievementDescription::loadImageWithCompletionHandler(GKImageHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    UIImageRef image;
    {
        std::lock_guard<std::mutex> lock(fake->stateLock);
        if (auto it = fake->descriptionImages.find(identifier); it != fake->descriptionImages.end())
            image = it->second;
    }
    // An identifier with no entry and an entry holding a null image end the same way, with code 3.
    // Image and error are never both set here.
    NSErrorRef error = image ? nullptr : std::make_shared<NSError>(NSError{GKErrorDomain, 3, "No image"});
    fake->requestImage([handler, image, error] { handler(image, error); });
}

void GKAchievementDescription::loadAchievementDescriptionsWithCompletionHandler(
    std::function<void(const std::vector<GKAchievementDescriptionRef>*, const NSErrorRef&)> handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    fake->post(
        [fake, handler]
        {
            std::vector<GKAchievementDescriptionRef> descriptions;
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->descriptionsError;
                // Copies the pointers, not the objects, so repeated loads share the same
                // descriptions and an edit to one shows up in the next load. Achievements, by
                // contrast, are cloned for each load.
                descriptions = fake->descriptions;
            }
            handler(error ? nullptr : &descriptions, error);
        });
}

// Names the board by category and leaves leaderboardIdentifier empty.
GKScoreRef GKScore::initWithCategory(const std::string& category)
{
    GKScoreRef score = std::make_shared<GKScore>(std::string());
    score->category = category;
    return score;
}

// One flag answers for scores, leaderboards and the Game Center view, and it also picks the lookup
// key when scores are loaded, so the four cannot disagree.
bool GKScore::instancesRespondToLeaderboardIdentifier()
{
    GameKitFake* fake = game_kit::Fake();
    return fake != nullptr && fake->hasLeaderboardIdentifier;
}

bool GKLeaderboard::respondsToIdentifier() const
{
    return GKScore::instancesRespondToLeaderboardIdentifier();
}

bool GKGameCenterViewController::respondsToLeaderboardIdentifier() const
{
    return GKScore::instancesRespondToLeaderboardIdentifier();
}

bool GKScore::respondsToReportScores()
{
    GameKitFake* fake = game_kit::Fake();
    return fake != nullptr && fake->hasReportScores;
}

void GKScore::reportScores(const std::vector<GKScoreRef>& scores, GKErrorHandler handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    for (const GKScoreRef& score : scores)
        fake->noteReportedScore(std::make_shared<GKScore>(*score));
    fake->post(
        [fake, handler]
        {
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                error = fake->reportError;
            }
            handler(error);
        });
}

void GKScore::reportScoreWithCompletionHandler(GKErrorHandler handler)
{
    // Wraps a copy of this score in a one-element list, because a shared pointer made directly
    // from this would delete an object it does not own. Recording and error handling then stay in
    // reportScores alone.
    reportScores({std::make_shared<GKScore>(*this)}, std::move(handler));
}

void GKLeaderboard::loadScoresWithCompletionHandler(
    std::function<void(const std::vector<GKScoreRef>*, const NSErrorRef&)> handler)
{
    GameKitFake* fake = game_kit::Fake();
    if (fake == nullptr)
        return;
    // Must be set before the post: set afterwards, it could overwrite the false stored by a task
    // that had already finished and leave the board loading for good.
    m_Loading.store(true);
    fake->noteScoreLoad(GameKitFake::ScoreLoad{identifier, timeScope, playerScope, range, players.size(), category});
    // The handler keeps the leaderboard alive, as the service's block does.
    GKLeaderboardRef self = shared_from_this();
    fake->post(
        [fake, handler, self]
        {
            std::vector<GKScoreRef> scores;
            NSErrorRef error;
            {
                std::lock_guard<std::mutex> lock(fake->stateLock);
                // The key is read from the leaderboard when the task runs, so identifier and
                // category should be left alone until the load ends. With the flag on, the
                // identifier is looked up; with it off, the category is, even if an identifier is
                // set.
                auto it = fake->leaderboards.find(fake->hasLeaderboardIdentifier ? self->identifier : self->category);
                // An unknown board is not an error: the handler gets an empty list and a null
                // error, while localPlayerScore, maxRange and title keep the values of an earlier
                // load. The time scope, player scope and range are only recorded, and do not
                // filter the scores.
                if (it != fake->leaderboards.end())
                {
                    error = it->second.error;
                    scores = it->second.scores;
                    // These fields are filled even when the board has an error. Readers do not
                    // take stateLock, so they should wait for the handler or for isLoading() to
                    // turn false; the atomic store that follows makes the values visible to them.
                    self->localPlayerScore = it->second.localPlayerScore;
                    self->maxRange = it->second.maxRange;
                    self->title = it->second.title;
                }
            }
            // Cleared before the handler runs, so the handler sees a finished load and can start
            // another one on the same leaderboard without this task resetting its flag.
            self->m_Loading.store(false);
            handler(error ? nullptr : &scores, error);
        });
}
