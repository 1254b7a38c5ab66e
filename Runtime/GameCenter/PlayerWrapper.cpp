/*
 * Turns GameKit player lists into managed user records and calls back once per load. loadFriends
 * and loadUserIds pick the GameKit call that the system offers, and their results meet in
 * processUsers. That method clears the managed list to its new length, writes one record per
 * player and starts one photo load for each. The user callback runs after the last photo has
 * answered, or at once when there is nobody to load. LoadFriends and LoadUsers supply a callback
 * that queues the trigger for the managed object.
 */
#include "Runtime/GameCenter/PlayerWrapper.h"

#include <atomic>
#include <memory>
#include <set>

#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/SocialPlatforms.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/Objects.h"

namespace PlayerWrapperDetail
{
using DazazEngine::SocialPlatforms::GameCenter::GcUserProfileData;

// Photos finished for one request: each load counts its own, so two loads
// that overlap cannot trigger each other's callback.
struct PhotoCount
{
    // Atomic because the photo handlers raise it with no lock around the step.
    std::atomic<int> finished{0};
};

// Scripts see null, not an empty string, for a missing alias or identifier.
ScriptingStringPtr OptionalString(const std::string& text)
{
    return text.empty() ? nullptr : NewScriptingString(text.c_str());
}

// index is the player's slot in the managed list, so a photo finds its own profile whatever the
// order of arrival.
void LoadUserPhoto(const GKPlayerRef& player, int condition, int index, int total,
                   const std::shared_ptr<PhotoCount>& count, PlayerWrapper::UserCallback userCallback)
{
    player->loadPhotoForSize(
        GKPhotoSizeSmall,
        [condition, index, total, count, userCallback](const UIImageRef& photo, const NSErrorRef& error)
        {
            GameCenterThreadScope attached;
            ScriptingArguments arguments;
            // A failed photo takes this path too: the slot still gets a texture and the count
            // still moves, so one error cannot hold back the callback.
            arguments.AddObject(ImageToTexture(photo, error));
            arguments.AddInt(index);
            CallGameCenterPlatform(condition == PlayerWrapper::kFriends ? "SetFriendImage" : "SetUserImage", arguments);
            // fetch_add returns the value before the addition. With a total of 3 the handlers see
            // 0, 1 and 2, and the one that gets 2 + 1 == 3 calls back; each image was set before
            // its count, so the list is complete by then.
            if (count->finished.fetch_add(1) + 1 == total)
                userCallback();
        });
}
} // namespace PlayerWrapperDetail

void PlayerWrapper::loadFriends(UserCallback userCallback)
{
    GKLocalPlayerRef player = GameCenterLocalPlayer();
    // No local player ends the load with the callback alone; the managed friend list stays as it
    // was.
    if (!player)
    {
        userCallback();
        return;
    }
    if (player->respondsToLoadFriendPlayers())
    {
        // A null list counts as zero friends in processUsers, which still clears and calls back.
        player->loadFriendPlayersWithCompletionHandler(
            [userCallback](const std::vector<GKPlayerRef>* friends, const NSErrorRef&)
            { processUsers(friends, kFriends, userCallback, [](const GKPlayer&) { return 1; }); });
        return;
    }
    // This older call yields bare identifiers, so loadUserIds has to fetch the players in a second
    // request.
    player->loadFriendsWithCompletionHandler(
        [userCallback](const std::vector<std::string>* identifiers, const NSErrorRef&)
        { loadUserIds(identifiers, kFriends, userCallback); });
}

void PlayerWrapper::loadUserIds(const std::vector<std::string>* identifiers, int condition, UserCallback userCallback)
{
    // Returns before processUsers, so the managed list keeps its former content.
    if (identifiers == nullptr || identifiers->empty())
    {
        userCallback();
        return;
    }
    GKPlayer::loadPlayersForIdentifiers(
        *identifiers,
        [condition, userCallback](const std::vector<GKPlayerRef>* players, const NSErrorRef& error)
        {
            if (players == nullptr || error)
            {
                userCallback();
                return;
            }
            if (condition == kFriends)
            {
                processUsers(players, kFriends, userCallback, [](const GKPlayer&) { return 1; });
                return;
            }
            GKLocalPlayerRef local = GameCenterLocalPlayer();
            if (local && local->respondsToLoadFriendPlayers())
            {
                // The players outlive this handler: the friends' handler needs them.
                auto kept = std::make_shared<std::vector<GKPlayerRef>>(*players);
                local->loadFriendPlayersWithCompletionHandler(
                    [kept, userCallback](const std::vector<GKPlayerRef>* friends, const NSErrorRef&)
                    { processNonFriendUsersUsingNewAPI(kept.get(), userCallback, friends); });
                return;
            }
            processUsers(players, kOtherPlayers, userCallback,
                         [](const GKPlayer& player) { return player.isFriend() ? 1 : 0; });
        });
}

void PlayerWrapper::processNonFriendUsersUsingNewAPI(const std::vector<GKPlayerRef>* players, UserCallback userCallback,
                                                     const std::vector<GKPlayerRef>* friends)
{
    // Shared, so that copies of the isFriend function below refer to one set.
    auto friendIDs = std::make_shared<std::set<std::string>>();
    if (friends != nullptr)
        for (const GKPlayerRef& player : *friends)
            if (player && !player->playerID().empty())
                friendIDs->insert(player->playerID());
    processUsers(players, kOtherPlayers, userCallback,
                 [friendIDs](const GKPlayer& player)
                 { return !player.playerID().empty() && friendIDs->count(player.playerID()) != 0 ? 1 : 0; });
}

void PlayerWrapper::processUsers(const std::vector<GKPlayerRef>* players, int condition, UserCallback userCallback,
                                 IsFriendCallback isFriend)
{
    using namespace PlayerWrapperDetail;
    GameCenterThreadScope attached;
    const int count = players != nullptr ? int(players->size()) : 0;
    ScriptingArguments clear;
    clear.AddInt(count);
    // Must come before the records: it sets the length that the indices below rely on.
    CallGameCenterPlatform(condition == kFriends ? "ClearFriends" : "ClearUsers", clear);
    auto photos = std::make_shared<PhotoCount>();
    for (int i = 0; i < count; ++i)
    {
        const GKPlayerRef& player = (*players)[size_t(i)];
        GcUserProfileData data;
        data.userName = OptionalString(player->alias());
        data.userID = OptionalString(player->playerID());
        data.isFriend = isFriend(*player);
        // Stands in until the player's photo arrives.
        data.image = static_cast<DazazEngine::Texture2D*>(static_cast<Ro2DedObject*>(NewEmptyProfileTexture()));
        ScriptingArguments set;
        set.AddStruct(&data);
        set.AddInt(i);
        CallGameCenterPlatform(condition == kFriends ? "SetFriends" : "SetUser", set);
        LoadUserPhoto(player, condition, i, count, photos, userCallback);
    }
    // Without players no photo handler exists to reach the total.
    if (count == 0)
        userCallback();
}

namespace PlayerWrapperDetail
{
void QueueTrigger(const char* method, const GameCenterCallbackHandle& callback, bool withResult)
{
    GameCenterThreadScope attached;
    ScriptingArguments arguments;
    // The friends trigger takes an extra integer, the users trigger takes none.
    if (withResult)
        arguments.AddInt(1);
    QueueGameCenterCallback(method, callback.Get(), arguments);
}
} // namespace PlayerWrapperDetail

void LoadFriends(ScriptingObjectPtr callback)
{
    // Captured by the lambda, so the handle lasts as long as the pending load.
    GameCenterCallbackHandle handle(callback);
    PlayerWrapper::loadFriends([handle]
                               { PlayerWrapperDetail::QueueTrigger("TriggerFriendsCallbackWrapper", handle, true); });
}

void LoadUsers(const std::vector<std::string>& identifiers, ScriptingObjectPtr callback)
{
    GameCenterCallbackHandle handle(callback);
    PlayerWrapper::loadUserIds(&identifiers, PlayerWrapper::kOtherPlayers,
                               [handle]
                               { PlayerWrapperDetail::QueueTrigger("TriggerUsersCallbackWrapper", handle, false); });
}
