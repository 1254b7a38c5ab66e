#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Runtime/GameCenter/GameCenterState.h"

// Loads the local player's friends, or players by identifier, and fills the
// managed GameCenterPlatform's user lists: a profile record per player, then
// each player's photo as it arrives. Every step runs in GameKit's handlers.
class PlayerWrapper
{
public:
    typedef std::function<void()> UserCallback;
    typedef std::function<int(const GKPlayer&)> IsFriendCallback;
    // Condition 1: friends; 0: other players.
    static const int kFriends = 1;
    static const int kOtherPlayers = 0;

    static void loadFriends(UserCallback userCallback);
    static void loadUserIds(const std::vector<std::string>* identifiers, int condition, UserCallback userCallback);
    static void processUsers(const std::vector<GKPlayerRef>* players, int condition, UserCallback userCallback,
                             IsFriendCallback isFriend);
    static void processNonFriendUsersUsingNewAPI(const std::vector<GKPlayerRef>* players, UserCallback userCallback,
                                                 const std::vector<GKPlayerRef>* friends);
};

// The internal calls' work: callback is the managed callback object.
void LoadFriends(ScriptingObjectPtr callback);
void LoadUsers(const std::vector<std::string>& identifiers, ScriptingObjectPtr callback);
