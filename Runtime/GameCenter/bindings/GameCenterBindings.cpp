// The native side of "DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform"
// and "...GcLeaderboard": thin calls into the Game Center layer. Results of
// the asynchronous ones come back through the managed callback wrappers; the
// callback objects stay alive through strong handles until then.

#include <string>
#include <vector>

#include "Runtime/GameCenter/AchievementWrapper.h"
#include "Runtime/GameCenter/GameCenterState.h"
#include "Runtime/GameCenter/LeaderboardWrapper.h"
#include "Runtime/GameCenter/PlayerWrapper.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace GameCenterBindingsDetail
{
// Passes the size along with the pointer, so text that contains a zero character is not cut short
// there.
std::string Text(ScriptingStringPtr text)
{
    const core::string utf8 = ScriptingStringToCoreString(text);
    return std::string(utf8.c_str(), utf8.size());
}

// A null array and an array of length 0 both give an empty vector. A caller that must tell them
// apart has to test the array itself, as BoardLoadScores does.
std::vector<std::string> Texts(ScriptingArrayPtr array)
{
    std::vector<std::string> texts;
    const int32_t count = array != nullptr ? GetScriptingArrayLength(array) : 0;
    texts.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        texts.push_back(Text(GetScriptingArrayStringElement(array, i)));
    return texts;
}

// The functions from here to InternalShowSpecificLeaderboardUI keep no state. They convert managed
// strings and arrays, then forward to the layer below, so rules about sign-in or support belong
// there and not here.
void InternalAuthenticate()
{
    Authenticate();
}
bool InternalAuthenticated()
{
    return IsAuthenticated();
}
ScriptingStringPtr InternalUserName()
{
    return NewScriptingString(LocalPlayerAlias().c_str());
}
ScriptingStringPtr InternalUserID()
{
    return NewScriptingString(LocalPlayerID().c_str());
}
bool InternalUnderage()
{
    return LocalPlayerIsUnderage();
}
ScriptingObjectPtr InternalUserImage()
{
    return LocalPlayerImage();
}
void InternalLoadFriends(ScriptingObjectPtr callback)
{
    LoadFriends(callback);
}
void InternalLoadUsers(ScriptingArrayPtr userIds, ScriptingObjectPtr callback)
{
    // The converted vector is a temporary that ends with this statement; LoadUsers must not keep a
    // pointer to it for later.
    LoadUsers(Texts(userIds), callback);
}
void InternalLoadAchievementDescriptions(ScriptingObjectPtr callback)
{
    AchievementWrapper::loadAchievementDescriptions(callback);
}
void InternalLoadAchievements(ScriptingObjectPtr callback)
{
    AchievementWrapper::loadAchievements(callback);
}
void InternalReportProgress(ScriptingStringPtr identifier, double progress, ScriptingObjectPtr callback)
{
    // The order changes here: scripts pass the identifier first, reportProgress takes the progress
    // first.
    AchievementWrapper::reportProgress(progress, Text(identifier), callback);
}
void InternalResetAllAchievements()
{
    AchievementWrapper::resetAchievements();
}
void InternalShowDefaultAchievementBanner(bool value)
{
    AchievementWrapper::setShowsCompletionBanner(value);
}
void InternalShowAchievementsUI()
{
    AchievementWrapper::showAchievementsUI();
}
void InternalReportScore(SInt64 score, ScriptingStringPtr leaderboardID, ScriptingObjectPtr callback)
{
    ReportScore(score, Text(leaderboardID), callback);
}
void InternalLoadScores(ScriptingStringPtr leaderboardID, ScriptingObjectPtr callback)
{
    LoadScores(Text(leaderboardID), callback);
}
void InternalShowLeaderboardUI()
{
    // An empty identifier stands for all boards, and 2 is the all-time scope.
    LeaderboardWrapper::showLeaderboardUI(std::string(), 2);
}
void InternalShowSpecificLeaderboardUI(ScriptingStringPtr leaderboardID, int timeScope)
{
    LeaderboardWrapper::showLeaderboardUI(Text(leaderboardID), timeScope);
}

// GC_ENTRY joins the class prefix and the name as adjacent string literals, so name has to be a
// literal. The table does not state parameter types: whoever changes a function's parameters must
// change the managed declaration with it.
const ScriptingInternalCall kPlatformCalls[] = {
#define GC_ENTRY(name, function)                                                                                       \
    ScriptingInternalCall                                                                                              \
    {                                                                                                                  \
        "DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" name, &function                                  \
    }
    GC_ENTRY("Internal_Authenticate", InternalAuthenticate),
    GC_ENTRY("Internal_Authenticated", InternalAuthenticated),
    GC_ENTRY("Internal_UserName", InternalUserName),
    GC_ENTRY("Internal_UserID", InternalUserID),
    GC_ENTRY("Internal_Underage", InternalUnderage),
    GC_ENTRY("Internal_UserImage", InternalUserImage),
    GC_ENTRY("Internal_LoadFriends", InternalLoadFriends),
    GC_ENTRY("Internal_LoadAchievementDescriptions", InternalLoadAchievementDescriptions),
    GC_ENTRY("Internal_LoadAchievements", InternalLoadAchievements),
    GC_ENTRY("Internal_ReportProgress", InternalReportProgress),
    GC_ENTRY("Internal_ReportScore", InternalReportScore),
    GC_ENTRY("Internal_LoadScores", InternalLoadScores),
    GC_ENTRY("Internal_ShowAchievementsUI", InternalShowAchievementsUI),
    GC_ENTRY("Internal_ShowLeaderboardUI", InternalShowLeaderboardUI),
    GC_ENTRY("Internal_LoadUsers", InternalLoadUsers),
    GC_ENTRY("Internal_ResetAllAchievements", InternalResetAllAchievements),
    GC_ENTRY("Internal_ShowDefaultAchievementBanner", InternalShowDefaultAchievementBanner),
    GC_ENTRY("Internal_ShowSpecificLeaderboardUI", InternalShowSpecificLeaderboardUI),
#undef GC_ENTRY
};
// Built during static initialisation. It has to stay below kPlatformCalls, because objects of one
// source file are initialised in the order of their definitions.
const InternalCallGroup kPlatformGroup("DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform", kPlatformCalls);

// self is the managed board that the request gets bound to.
void BoardLoadScores(ScriptingObjectPtr self, ScriptingStringPtr leaderboardID, int from, int count,
                     ScriptingArrayPtr userIds, int userScope, int timeScope, ScriptingObjectPtr callback)
{
    std::vector<std::string> ids = Texts(userIds);
    // Null and empty filters stay distinct: a null userIds passes a null pointer, while an array
    // of length 0 passes a pointer to an empty vector. ids is a local, so the pointer is good only
    // until this call returns.
    LoadLeaderboardScores(self, Text(leaderboardID), from, count, userIds != nullptr ? &ids : nullptr, userScope,
                          timeScope, callback);
}
bool BoardLoading(ScriptingObjectPtr self)
{
    return IsLeaderboardLoading(self);
}
void BoardDispose(ScriptingObjectPtr self)
{
    // A script may dispose the same board twice, so the call below has to accept a board whose
    // request is already gone.
    DisposeLeaderboard(self);
}

// These are instance calls, so each function takes the managed object as its first parameter.
// Loading and Dispose have no Internal_ prefix, and the text must match the managed name exactly.
const ScriptingInternalCall kBoardCalls[] = {
    {"DazazEngine.SocialPlatforms.GameCenter.GcLeaderboard::Internal_LoadScores", &BoardLoadScores},
    {"DazazEngine.SocialPlatforms.GameCenter.GcLeaderboard::Loading", &BoardLoading},
    {"DazazEngine.SocialPlatforms.GameCenter.GcLeaderboard::Dispose", &BoardDispose},
};
// Placed after kBoardCalls for the same reason as kPlatformGroup after its table.
const InternalCallGroup kBoardGroup("DazazEngine.SocialPlatforms.GameCenter.GcLeaderboard", kBoardCalls);
} // namespace GameCenterBindingsDetail
