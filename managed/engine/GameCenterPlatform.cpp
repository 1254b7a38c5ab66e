/*
 * Implements the social service interface on top of Game Center. Loads, reports and the two
 * general UI calls first check that the local user is authenticated; a load or report then passes
 * the caller's callback to a native call as a plain object. Results come in through static
 * methods: Clear methods size a cache, Set methods fill it by index, and Trigger and Wrapper
 * methods answer the callback. The caches, the local user, two callbacks and the list of
 * leaderboard loads are static and shared by all instances, so EnsureStatics has to run before
 * they are used. GcLeaderboard carries one leaderboard load and writes its results into the
 * leaderboard it was made for.
 */
#include "managed/engine/GameCenterPlatform.h"

#include <exception>

#include "managed/engine/Debug.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::SocialPlatforms::GameCenter
{
namespace GameCenterCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using System::Object;
using System::String;
using Strings = System::ArrayOf<System::String*>;
// Adjacent string literals merge at compile time, so GC_CALL("Internal_UserID()") gives
// "DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::Internal_UserID()". The parameter
// types are part of that name.
#define GC_CALL(name) "DazazEngine.SocialPlatforms.GameCenter.GameCenterPlatform::" name
Call<void()> authenticate(GC_CALL("Internal_Authenticate()"));
Call<bool()> authenticated(GC_CALL("Internal_Authenticated()"));
Call<String*()> userName(GC_CALL("Internal_UserName()"));
Call<String*()> userID(GC_CALL("Internal_UserID()"));
Call<bool()> underage(GC_CALL("Internal_Underage()"));
Call<Texture2D*()> userImage(GC_CALL("Internal_UserImage()"));
Call<void(Object*)> loadFriends(GC_CALL("Internal_LoadFriends(System.Object)"));
Call<void(Object*)> loadAchievementDescriptions(GC_CALL("Internal_LoadAchievementDescriptions(System.Object)"));
Call<void(Object*)> loadAchievements(GC_CALL("Internal_LoadAchievements(System.Object)"));
// The C++ signature and the type list in the text state the same parameters twice, here a string,
// a double and an object. Change both together, or the arguments no longer match the call that the
// name stands for.
Call<void(String*, double, Object*)>
    reportProgress(GC_CALL("Internal_ReportProgress(System.String,System.Double,System.Object)"));
Call<void(int64_t, String*, Object*)>
    reportScore(GC_CALL("Internal_ReportScore(System.Int64,System.String,System.Object)"));
Call<void(String*, Object*)> loadScores(GC_CALL("Internal_LoadScores(System.String,System.Object)"));
Call<void()> showAchievementsUI(GC_CALL("Internal_ShowAchievementsUI()"));
Call<void()> showLeaderboardUI(GC_CALL("Internal_ShowLeaderboardUI()"));
Call<void(Strings*, Object*)> loadUsers(GC_CALL("Internal_LoadUsers(System.String[],System.Object)"));
Call<void()> resetAllAchievements(GC_CALL("Internal_ResetAllAchievements()"));
Call<void(bool)> showDefaultAchievementBanner(GC_CALL("Internal_ShowDefaultAchievementBanner(System.Boolean)"));
Call<void(String*, int32_t)>
    showSpecificLeaderboardUI(GC_CALL("Internal_ShowSpecificLeaderboardUI(System.String,System.Int32)"));
#undef GC_CALL
#define BOARD_CALL(name) "DazazEngine.SocialPlatforms.GameCenter.GcLeaderboard::" name
// These are instance methods: the object itself goes first in the C++ signature but is absent from
// the type list in the text, so eight C++ parameters stand against seven named types.
Call<void(GcLeaderboard*, String*, int32_t, int32_t, Strings*, int32_t, int32_t, Object*)>
    boardLoadScores(BOARD_CALL("Internal_LoadScores(System.String,System.Int32,System.Int32,System.String[],"
                               "System.Int32,System.Int32,System.Object)"));
Call<bool(GcLeaderboard*)> boardLoading(BOARD_CALL("Loading()"));
Call<void(GcLeaderboard*)> boardDispose(BOARD_CALL("Dispose()"));
#undef BOARD_CALL

void Log(const char* text)
{
    Debug::DebugLog(System::String::New(text));
}

const char* const kMustAuthenticateFirst = "Not authenticated with Game Center: authenticate the local user first.";
const char* const kNoDescriptions = "No achievement descriptions returned";
const char* const kNoAchievements = "No achievements returned";
const char* const kDescriptionIndexOutOfRange = "Achievement description image index out of range";
const char* const kProfileIndexOutOfRange = "User profile index out of range";
// SafeSetUserImage logs this and kProfileIndexOutOfBounds one after the other for a single bad
// index. kProfileIndexOutOfRange comes from AddToArray, so the log tells a bad image index from a
// bad profile index.
const char* const kInvalidTextureIndex = "Invalid texture index";
const char* const kProfileIndexOutOfBounds = "User profile image index out of bounds";

// A null array counts as length 0, so the test index >= LengthOf(cache) turns away every index of
// a missing cache without a separate null check.
template <typename T> int32_t LengthOf(System::ArrayOf<T>* array)
{
    return array != nullptr ? array->get_Length() : 0;
}

// Replaces the cache unless it already has exactly that length.
template <typename T> void ClearArray(System::ArrayOf<T*>*& cache, int32_t size)
{
    // An array that is kept also keeps its entries. With 3 profiles cached, a size of 3 leaves
    // them in place until each index is set again, while a size of 4 or 0 replaces the array.
    if (cache != nullptr && cache->get_Length() == size)
        return;
    cache = System::ArrayOf<T*>::New(size);
}

// Converts the native record and stores it at its index. An index below 0 or past the end is
// logged and skipped, so ClearFriends or ClearUsers has to size the cache first: after a size of
// 2, only indexes 0 and 1 are stored.
void AddToArray(System::ArrayOf<Impl::SocialUserProfile*>* cache, GcUserProfileData& data, int32_t index)
{
    if (index < 0 || index >= LengthOf(cache))
    {
        Log(kProfileIndexOutOfRange);
        return;
    }
    cache->Data()[index] = data.ToUserProfile();
}
} // namespace GameCenterCalls

using namespace GameCenterCalls;

// Puts the shared state at its start. The caches become empty arrays, not null, so a callback that
// runs before anything was loaded gets an array of length 0. The list has to exist as well,
// because DropFinishedLoads and GameCenterPlatformIsLoading use it with no null check.
void GameCenterPlatform::GameCenterPlatformInitialize()
{
    authenticateCallback = nullptr;
    descriptionCache = System::ArrayOf<Impl::SocialAchievementDescription*>::New(0);
    friendCache = System::ArrayOf<Impl::SocialUserProfile*>::New(0);
    userCache = System::ArrayOf<Impl::SocialUserProfile*>::New(0);
    resetCallback = nullptr;
    localUserObject = nullptr;
    leaderboardLoads = ro2ded::New<System::Collections::Generic::List<GcLeaderboard*>>();
}

// Creates the local user on first use and then returns that same object until the statics are
// initialized again, so a caller may keep the pointer and see later updates through it.
Impl::SocialLocalUser* GameCenterPlatform::GameCenterPlatformLocalUser()
{
    EnsureStatics();
    if (localUserObject == nullptr)
        localUserObject = ro2ded::New<Impl::SocialLocalUser>();
    // An id of "0" is taken as a user whose data has not been read yet. Once the engine reports
    // authentication the fields are filled in, and with another id in place later calls skip the
    // native reads.
    if (Internal_Authenticated() && localUserObject->id != nullptr && localUserObject->id->ToUtf8() == "0")
        PopulateLocalUser();
    return localUserObject;
}

// Asks the local user object and not the engine directly, so the answer rests on what
// PopulateLocalUser last stored. The object is fetched through GameCenterPlatformLocalUser because
// that call may fill it in first. On failure this only logs and returns false; answering the
// callback is left to the caller.
bool GameCenterPlatform::GameCenterPlatformVerifyAuthentication()
{
    if (ro2ded::Cast<ISocialLocalUser>(GameCenterPlatformLocalUser())->get_authenticated())
        return true;
    Log(kMustAuthenticateFirst);
    return false;
}

// The user argument is ignored, as there is one shared local user. There is also one callback
// slot, so a second call before the result replaces the first callback.
void GameCenterPlatform::GameCenterPlatformAuthenticate(Impl::SocialLocalUser*, AuthenticateCallback* callback)
{
    EnsureStatics();
    // Stored before the native call starts, so that a result arriving at once already finds it.
    authenticateCallback = callback;
    Internal_Authenticate();
}

// Wraps the callback in one of the two-argument form, dropping the error text, and sends it
// through the interface's Authenticate slot. It therefore shares the single stored callback with
// GameCenterPlatformAuthenticate.
void GameCenterPlatform::GameCenterPlatformAuthenticateSuccessOnly(Impl::SocialLocalUser* user, BoolCallback* callback)
{
    // A null callback would only fail later, inside the native result.
    ro2ded::Cast<ISocialService>(this)->Authenticate(user, AuthenticateCallback::FromLambda(
                                                               [callback](bool success, System::String*)
                                                               {
                                                                   if (callback != nullptr)
                                                                       callback->Invoke(success);
                                                               }));
}

// Without authentication the callback gets false before this method returns, and no native load
// starts. Otherwise the callback travels with the native call and TriggerFriendsCallbackWrapper
// takes it together with the result. The user argument is ignored, since the friends go to the
// shared local user.
void GameCenterPlatform::GameCenterPlatformLoadFriends(Impl::SocialLocalUser*, BoolCallback* callback)
{
    if (!GameCenterPlatformVerifyAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Internal_LoadFriends(callback);
}

// Without authentication the callback gets an empty array and not null, so it can read the length
// without a null check. The loads of descriptions, achievements and scores below follow the same
// rule.
void GameCenterPlatform::GameCenterPlatformLoadUsers(System::ArrayOf<System::String*>* ids, ProfilesCallback* callback)
{
    if (!GameCenterPlatformVerifyAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(System::ArrayOf<Impl::SocialUserProfile*>::New(0));
        return;
    }
    Internal_LoadUsers(ids, callback);
}

void GameCenterPlatform::GameCenterPlatformLoadAchievementDescriptions(DescriptionsCallback* callback)
{
    if (!GameCenterPlatformVerifyAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(System::ArrayOf<Impl::SocialAchievementDescription*>::New(0));
        return;
    }
    Internal_LoadAchievementDescriptions(callback);
}

void GameCenterPlatform::GameCenterPlatformLoadAchievements(AchievementsCallback* callback)
{
    if (!GameCenterPlatformVerifyAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(System::ArrayOf<Impl::SocialAchievement*>::New(0));
        return;
    }
    Internal_LoadAchievements(callback);
}

// Without authentication nothing is sent and the callback hears false at once. Otherwise the
// progress value is passed on as it is, with no range check here.
void GameCenterPlatform::GameCenterPlatformReportProgress(System::String* id, double progress, BoolCallback* callback)
{
    if (!GameCenterPlatformVerifyAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Internal_ReportProgress(id, progress, callback);
}

void GameCenterPlatform::GameCenterPlatformReportScore(int64_t score, System::String* board, BoolCallback* callback)
{
    if (!GameCenterPlatformVerifyAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Internal_ReportScore(score, board, callback);
}

void GameCenterPlatform::GameCenterPlatformLoadScores(System::String* board, ScoresCallback* callback)
{
    if (!GameCenterPlatformVerifyAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(System::ArrayOf<Impl::SocialScore*>::New(0));
        return;
    }
    Internal_LoadScores(board, callback);
}

namespace GameCenterCalls
{
// Drops the loads that have delivered their result and releases their native
// requests; loads still running stay.
void DropFinishedLoads()
{
    // This reads the static list without calling EnsureStatics, so a caller has to do that first,
    // as both callers here do.
    auto* loads = GameCenterPlatform::leaderboardLoads;
    // Runs from the end because RemoveAt moves later entries down. With loads 0, 1 and 2, of which
    // 1 and 2 are finished, it removes 2, then 1, and keeps 0. Counting up, removing 1 would move
    // load 2 into its place and the next step would pass over it.
    for (int32_t i = loads->get_Count() - 1; i >= 0; --i)
    {
        GcLeaderboard* load = loads->get_Item(i);
        if (load->Loading())
            continue;
        load->Dispose();
        loads->RemoveAt(i);
    }
}
} // namespace GameCenterCalls

// Starts a separate native load for each call and tracks it in leaderboardLoads, where
// GameCenterPlatformIsLoading finds it by its board. A null board fails at the NullCheck, before
// the list changes.
void GameCenterPlatform::GameCenterPlatformLoadLeaderboardScores(System::Object* board, BoolCallback* callback)
{
    if (!GameCenterPlatformVerifyAuthentication())
    {
        if (callback != nullptr)
            callback->Invoke(false);
        return;
    }
    Impl::SocialLeaderboard* leaderboard = ro2ded::Cast<Impl::SocialLeaderboard>(board);
    ro2ded::NullCheck(leaderboard);
    EnsureStatics();
    // The sweep has to come before the new load is added: afterwards it would also test that load,
    // whose native request has not started yet and which could be dropped as finished.
    DropFinishedLoads();
    GcLeaderboard* load = ro2ded::New<GcLeaderboard>(leaderboard);
    leaderboardLoads->Add(load);
    ISocialLeaderboard* query = ro2ded::Cast<ISocialLeaderboard>(leaderboard);
    // An empty filter is sent as null, so the native call sees a single form for "no users named".
    // A filter with 2 ids goes through unchanged.
    System::ArrayOf<System::String*>* filter = query->GetUserFilter();
    if (filter != nullptr && filter->get_Length() == 0)
        filter = nullptr;
    const ScoreRange range = query->get_range();
    load->Internal_LoadScores(query->get_id(), range.from, range.count, filter, query->get_userScope(),
                              query->get_timeScope(), callback);
}

// The first list entry made for this board gives the answer, so with two loads of one board the
// older one decides. A board with no entry is not loading. Without authentication the result is
// false too, and each such call writes a log line, which matters to code that polls.
bool GameCenterPlatform::GameCenterPlatformIsLoading(System::Object* board)
{
    if (!GameCenterPlatformVerifyAuthentication())
        return false;
    EnsureStatics();
    for (int32_t i = 0; i < leaderboardLoads->get_Count(); ++i)
    {
        GcLeaderboard* load = leaderboardLoads->get_Item(i);
        if (load->GcLeaderboardContains(ro2ded::Cast<Impl::SocialLeaderboard>(board)))
            return load->Loading();
    }
    return false;
}

void GameCenterPlatform::GameCenterPlatformShowAchievementsUI()
{
    if (GameCenterPlatformVerifyAuthentication())
        Internal_ShowAchievementsUI();
}

void GameCenterPlatform::GameCenterPlatformShowLeaderboardUI()
{
    if (GameCenterPlatformVerifyAuthentication())
        Internal_ShowLeaderboardUI();
}

// Goes straight to the native call, whether or not the local user is authenticated, unlike the two
// UI methods above.
void GameCenterPlatform::GameCenterPlatformShowSpecificLeaderboardUI(System::String* id, int32_t timeScope)
{
    Internal_ShowSpecificLeaderboardUI(id, timeScope);
}

// The callback is kept in a static because Internal_ResetAllAchievements takes no argument that
// could carry it. TriggerResetAchievementCallback reads it back. A second reset replaces it, and a
// reset with null clears it.
void GameCenterPlatform::GameCenterPlatformResetAllAchievements(BoolCallback* callback)
{
    EnsureStatics();
    resetCallback = callback;
    Internal_ResetAllAchievements();
}

void GameCenterPlatform::GameCenterPlatformShowCompletionBanner(bool show)
{
    Internal_ShowDefaultAchievementBanner(show);
}

Impl::SocialLeaderboard* GameCenterPlatform::GameCenterPlatformCreateLeaderboard()
{
    return ro2ded::New<Impl::SocialLeaderboard>();
}

Impl::SocialAchievement* GameCenterPlatform::GameCenterPlatformCreateAchievement()
{
    return ro2ded::New<Impl::SocialAchievement>();
}

// Receives the outcome of an authentication. Only a result of 1 counts as success; 0, 2 or any
// other value reaches the callback as false, along with the error text.
void GameCenterPlatform::AuthenticateCallbackWrapper(int32_t result, System::String* error)
{
    EnsureStatics();
    // Refreshed before the callback runs, and after a failure too, so that code in the callback
    // which reads the local user or starts a load works with the current state.
    PopulateLocalUser();
    if (authenticateCallback != nullptr)
    {
        AuthenticateCallback* callback = authenticateCallback;
        // Cleared before the call and not after it: a callback that authenticates again stores a
        // new callback here, and clearing afterwards would lose that one. It also means that a
        // stored callback runs once, and a further result without a new request only refreshes the
        // user.
        authenticateCallback = nullptr;
        callback->Invoke(result == 1, error);
    }
}

// Copies the engine's current values into the existing user object, creating it only if there is
// none, so pointers handed out earlier stay valid and show the new data. It does not test for
// authentication; the flag is just one of the five values copied.
void GameCenterPlatform::PopulateLocalUser()
{
    EnsureStatics();
    if (localUserObject == nullptr)
        localUserObject = ro2ded::New<Impl::SocialLocalUser>();
    Impl::SocialLocalUser* user = localUserObject;
    user->SetAuthenticated(Internal_Authenticated());
    user->SetUserName(Internal_UserName());
    user->SetUserID(Internal_UserID());
    user->SetUnderage(Internal_Underage());
    user->SetImage(Internal_UserImage());
}

// Sizes the friend cache before SetFriends fills it. The count has to be known up front, because
// the Set methods do not grow the array.
void GameCenterPlatform::ClearFriends(int32_t size)
{
    EnsureStatics();
    ClearArray(friendCache, size);
}

void GameCenterPlatform::ClearUsers(int32_t size)
{
    EnsureStatics();
    ClearArray(userCache, size);
}

void GameCenterPlatform::SetFriends(GcUserProfileData data, int32_t index)
{
    EnsureStatics();
    AddToArray(friendCache, data, index);
}

void GameCenterPlatform::SetUser(GcUserProfileData data, int32_t index)
{
    EnsureStatics();
    AddToArray(userCache, data, index);
}

// Gives a cached profile its image. The profile must already have been set at that index, since a
// null entry fails at the NullCheck. An index out of range, or a null cache, changes nothing and
// logs two messages, one from each test below.
void GameCenterPlatform::SafeSetUserImage(System::ArrayOf<Impl::SocialUserProfile*>* cache, Texture2D* texture,
                                          int32_t index)
{
    const bool inRange = index >= 0 && index < LengthOf(cache);
    if (!inRange)
        Log(kInvalidTextureIndex);
    if (inRange)
        ro2ded::NullCheck(cache->Data()[index])->SetImage(texture);
    else
        Log(kProfileIndexOutOfBounds);
}

void GameCenterPlatform::SetFriendImage(Texture2D* texture, int32_t index)
{
    EnsureStatics();
    SafeSetUserImage(friendCache, texture, index);
}

void GameCenterPlatform::SetUserImage(Texture2D* texture, int32_t index)
{
    EnsureStatics();
    SafeSetUserImage(userCache, texture, index);
}

// The friends are attached to the local user before the callback runs, so the callback can read
// them there. This happens for a failed result as well, with whatever the cache holds then. Only a
// result of 1 is passed on as true.
void GameCenterPlatform::TriggerFriendsCallbackWrapper(BoolCallback* callback, int32_t result)
{
    EnsureStatics();
    if (friendCache != nullptr)
    {
        if (localUserObject == nullptr)
            localUserObject = ro2ded::New<Impl::SocialLocalUser>();
        localUserObject->SetFriends(friendCache);
    }
    if (callback != nullptr)
        callback->Invoke(result == 1);
}

// Hands over the cache array itself and not a copy. A later load with the same number of users
// writes into that same array, so a receiver that needs the old list has to copy it.
void GameCenterPlatform::TriggerUsersCallbackWrapper(ProfilesCallback* callback)
{
    EnsureStatics();
    if (callback != nullptr)
        callback->Invoke(userCache);
}

void GameCenterPlatform::ClearAchievementDescriptions(int32_t size)
{
    EnsureStatics();
    ClearArray(descriptionCache, size);
}

// Does no range test or logging of its own, unlike SetAchievementDescriptionImage.
// ClearAchievementDescriptions has to run first with a size greater than the index, so with a size
// of 5 the valid indexes are 0 to 4.
void GameCenterPlatform::SetAchievementDescription(GcAchievementDescriptionData data, int32_t index)
{
    EnsureStatics();
    ro2ded::NullCheck(descriptionCache)->At(index) = data.ToDescription();
}

// Needs the description to be set at this index beforehand, as a null entry fails at the
// NullCheck. An index out of range is logged and the texture is not stored.
void GameCenterPlatform::SetAchievementDescriptionImage(Texture2D* texture, int32_t index)
{
    EnsureStatics();
    if (index < 0 || index >= LengthOf(descriptionCache))
    {
        Log(kDescriptionIndexOutOfRange);
        return;
    }
    ro2ded::NullCheck(descriptionCache->Data()[index])->SetImage(texture);
}

// An empty result is logged but still delivered, so the caller gets its answer with an array of
// length 0. The array passed is the shared cache.
void GameCenterPlatform::TriggerAchievementDescriptionCallback(DescriptionsCallback* callback)
{
    EnsureStatics();
    if (callback == nullptr || descriptionCache == nullptr)
        return;
    if (descriptionCache->get_Length() == 0)
        Log(kNoDescriptions);
    callback->Invoke(descriptionCache);
}

// Converts the native records into a new array for each result, so the receiver shares nothing
// with a cache here. With a null callback the records are neither checked nor converted. Zero
// records are logged and still delivered as an empty array.
void GameCenterPlatform::AchievementCallbackWrapper(AchievementsCallback* callback,
                                                    System::ArrayOf<GcAchievementData>* records)
{
    if (callback == nullptr)
        return;
    ro2ded::NullCheck(records);
    if (records->get_Length() == 0)
        Log(kNoAchievements);
    auto* achievements = System::ArrayOf<Impl::SocialAchievement*>::New(records->get_Length());
    for (int32_t i = 0; i < records->get_Length(); ++i)
        achievements->Data()[i] = records->Data()[i].ToAchievement();
    callback->Invoke(achievements);
}

// Works like AchievementCallbackWrapper, except that an empty result is not logged: a board
// without scores gives the callback an array of length 0.
void GameCenterPlatform::ScoreLoaderCallbackWrapper(ScoresCallback* callback, System::ArrayOf<GcScoreData>* records)
{
    if (callback == nullptr)
        return;
    ro2ded::NullCheck(records);
    auto* scores = System::ArrayOf<Impl::SocialScore*>::New(records->get_Length());
    for (int32_t i = 0; i < records->get_Length(); ++i)
        scores->Data()[i] = records->Data()[i].ToScore();
    callback->Invoke(scores);
}

// The callback is the one given to the report request and may be null, which means that the caller
// did not ask for the result. ScoreCallbackWrapper works the same way.
void GameCenterPlatform::ProgressCallbackWrapper(BoolCallback* callback, bool success)
{
    if (callback != nullptr)
        callback->Invoke(success);
}

void GameCenterPlatform::ScoreCallbackWrapper(BoolCallback* callback, bool success)
{
    if (callback != nullptr)
        callback->Invoke(success);
}

// The sweep comes before the callback and does not depend on it, so finished loads are released
// even when no callback was given, and a callback that starts another load finds the list already
// trimmed.
void GameCenterPlatform::LeaderboardCallbackWrapper(BoolCallback* callback, bool success)
{
    EnsureStatics();
    // The load that delivered this result is finished.
    DropFinishedLoads();
    if (callback != nullptr)
        callback->Invoke(success);
}

// The stored callback is not cleared here, in contrast to the authentication callback; it stays in
// place until the next reset request replaces it.
void GameCenterPlatform::TriggerResetAchievementCallback(bool result)
{
    EnsureStatics();
    if (resetCallback != nullptr)
        resetCallback->Invoke(result);
}

// From here to Internal_ShowSpecificLeaderboardUI, each method passes its arguments unchanged to
// its Call object at the top. They test neither authentication nor null, which is left to the
// public methods, and they are registered by name in DefineClass.
void GameCenterPlatform::Internal_Authenticate()
{
    authenticate();
}
bool GameCenterPlatform::Internal_Authenticated()
{
    return authenticated();
}
System::String* GameCenterPlatform::Internal_UserName()
{
    return userName();
}
System::String* GameCenterPlatform::Internal_UserID()
{
    return userID();
}
bool GameCenterPlatform::Internal_Underage()
{
    return underage();
}
Texture2D* GameCenterPlatform::Internal_UserImage()
{
    return userImage();
}
// The callback's type is lost here, as the native call takes a plain object. It has to be the type
// that the matching result method expects: a BoolCallback for friends, a DescriptionsCallback for
// descriptions, an AchievementsCallback for achievements.
void GameCenterPlatform::Internal_LoadFriends(System::Object* callback)
{
    loadFriends(callback);
}
void GameCenterPlatform::Internal_LoadAchievementDescriptions(System::Object* callback)
{
    loadAchievementDescriptions(callback);
}
void GameCenterPlatform::Internal_LoadAchievements(System::Object* callback)
{
    loadAchievements(callback);
}
void GameCenterPlatform::Internal_ReportProgress(System::String* id, double progress, System::Object* callback)
{
    reportProgress(id, progress, callback);
}
void GameCenterPlatform::Internal_ReportScore(int64_t score, System::String* board, System::Object* callback)
{
    reportScore(score, board, callback);
}
void GameCenterPlatform::Internal_LoadScores(System::String* board, System::Object* callback)
{
    loadScores(board, callback);
}
void GameCenterPlatform::Internal_ShowAchievementsUI()
{
    showAchievementsUI();
}
void GameCenterPlatform::Internal_ShowLeaderboardUI()
{
    showLeaderboardUI();
}
void GameCenterPlatform::Internal_LoadUsers(System::ArrayOf<System::String*>* userIds, System::Object* callback)
{
    loadUsers(userIds, callback);
}
void GameCenterPlatform::Internal_ResetAllAchievements()
{
    resetAllAchievements();
}
void GameCenterPlatform::Internal_ShowDefaultAchievementBanner(bool value)
{
    showDefaultAchievementBanner(value);
}
void GameCenterPlatform::Internal_ShowSpecificLeaderboardUI(System::String* id, int32_t timeScope)
{
    showSpecificLeaderboardUI(id, timeScope);
}

// Acts like a finally block: the base finalizer runs even if Dispose throws, and the exception
// goes on afterwards. Rethrowing before FinalizeImpl would skip the base part. Should FinalizeImpl
// throw as well, its exception leaves instead of the saved one.
void GcLeaderboard::GcLeaderboardFinalize()
{
    std::exception_ptr failure;
    try
    {
        Dispose();
    }
    catch (...)
    {
        failure = std::current_exception();
    }
    System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}

// Converts the records and replaces the leaderboard's scores in one step with a new array, which
// is empty for zero records. With no leaderboard attached it does nothing, and then null records
// pass unnoticed; otherwise they fail at the NullCheck. The three setters below also do nothing
// without a leaderboard.
void GcLeaderboard::SetScores(System::ArrayOf<GcScoreData>* records)
{
    if (m_GenericLeaderboard == nullptr)
        return;
    ro2ded::NullCheck(records);
    auto* scores = System::ArrayOf<Impl::SocialScore*>::New(records->get_Length());
    for (int32_t i = 0; i < records->get_Length(); ++i)
        scores->Data()[i] = records->Data()[i].ToScore();
    m_GenericLeaderboard->SetScores(scores);
}

void GcLeaderboard::SetLocalScore(GcScoreData record)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetLocalUserScore(record.ToScore());
}

void GcLeaderboard::SetMaxRange(uint32_t maxRange)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetMaxRange(maxRange);
}

void GcLeaderboard::SetTitle(System::String* title)
{
    if (m_GenericLeaderboard != nullptr)
        m_GenericLeaderboard->SetTitle(title);
}

// Passes this object as the first argument, so the native side knows which handle the load belongs
// to. Loading and Dispose then ask about, or release, that same handle.
void GcLeaderboard::Internal_LoadScores(System::String* id, int32_t from, int32_t count,
                                        System::ArrayOf<System::String*>* userIds, int32_t userScope, int32_t timeScope,
                                        System::Object* callback)
{
    boardLoadScores(this, id, from, count, userIds, userScope, timeScope, callback);
}

bool GcLeaderboard::Loading()
{
    return boardLoading(this);
}

void GcLeaderboard::Dispose()
{
    boardDispose(this);
}

// The strings are the names under which the members are registered and can differ from the C++
// ones: GcLeaderboardContains is registered as "Contains". Renaming a C++ method is harmless to
// lookups by name as long as its string stays.
void GcLeaderboard::DefineClass(ro2ded::ClassBuilder<GcLeaderboard>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.SocialPlatforms.GameCenter", "GcLeaderboard")
        .Field("m_InternalLeaderboard", &GcLeaderboard::m_InternalLeaderboard, ro2ded::kFieldPrivate)
        .Field("m_GenericLeaderboard", &GcLeaderboard::m_GenericLeaderboard, ro2ded::kFieldPrivate)
        .Constructor<Impl::SocialLeaderboard*>()
        .Method("Contains", &GcLeaderboard::GcLeaderboardContains)
        .Method("SetScores", &GcLeaderboard::SetScores)
        .Method("SetLocalScore", &GcLeaderboard::SetLocalScore)
        .Method("SetMaxRange", &GcLeaderboard::SetMaxRange)
        .Method("SetTitle", &GcLeaderboard::SetTitle)
        .Method("Internal_LoadScores", &GcLeaderboard::Internal_LoadScores)
        .Method("Loading", &GcLeaderboard::Loading)
        .Method("Dispose", &GcLeaderboard::Dispose)
        .Override(System::Object::FinalizeSlot, &GcLeaderboard::GcLeaderboardFinalize);
}

// Connects each slot of ISocialService with its method here, then registers the static result
// methods and native forwarders by name. Static fields carry registered names of their own, such
// as "s_adCache" for descriptionCache, so a rename in C++ must leave the strings alone.
void GameCenterPlatform::DefineClass(ro2ded::ClassBuilder<GameCenterPlatform>& c)
{
    using P = GameCenterPlatform;
    c.Name(kEngineAssembly, "DazazEngine.SocialPlatforms.GameCenter", "GameCenterPlatform")
        .Implements<ISocialService>()
        .StaticField("s_AuthenticateCallback", &P::authenticateCallback, ro2ded::kFieldPrivate)
        .StaticField("s_adCache", &P::descriptionCache, ro2ded::kFieldPrivate)
        .StaticField("s_friends", &P::friendCache, ro2ded::kFieldPrivate)
        .StaticField("s_users", &P::userCache, ro2ded::kFieldPrivate)
        .StaticField("s_ResetAchievements", &P::resetCallback, ro2ded::kFieldPrivate)
        .StaticField("m_LocalUser", &P::localUserObject, ro2ded::kFieldPrivate)
        .StaticField("m_GcBoards", &P::leaderboardLoads, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(ISocialService::get_localUserSlot, &P::GameCenterPlatformLocalUser)
        .Override(ISocialService::AuthenticateSlot, &P::GameCenterPlatformAuthenticate)
        .Override(ISocialService::AuthenticateSuccessOnlySlot, &P::GameCenterPlatformAuthenticateSuccessOnly)
        .Override(ISocialService::LoadFriendsSlot, &P::GameCenterPlatformLoadFriends)
        .Override(ISocialService::LoadUsersSlot, &P::GameCenterPlatformLoadUsers)
        .Override(ISocialService::LoadAchievementDescriptionsSlot, &P::GameCenterPlatformLoadAchievementDescriptions)
        .Override(ISocialService::LoadAchievementsSlot, &P::GameCenterPlatformLoadAchievements)
        .Override(ISocialService::ReportProgressSlot, &P::GameCenterPlatformReportProgress)
        .Override(ISocialService::ReportScoreSlot, &P::GameCenterPlatformReportScore)
        .Override(ISocialService::LoadScoresSlot, &P::GameCenterPlatformLoadScores)
        .Override(ISocialService::LoadLeaderboardScoresSlot, &P::GameCenterPlatformLoadLeaderboardScores)
        .Override(ISocialService::GetLoadingSlot, &P::GameCenterPlatformIsLoading)
        .Override(ISocialService::ShowAchievementsUISlot, &P::GameCenterPlatformShowAchievementsUI)
        .Override(ISocialService::ShowLeaderboardUISlot, &P::GameCenterPlatformShowLeaderboardUI)
        .Override(ISocialService::ShowSpecificLeaderboardUISlot, &P::GameCenterPlatformShowSpecificLeaderboardUI)
        .Override(ISocialService::ResetAllAchievementsSlot, &P::GameCenterPlatformResetAllAchievements)
        .Override(ISocialService::ShowDefaultAchievementCompletionBannerSlot,
                  &P::GameCenterPlatformShowCompletionBanner)
        .Override(ISocialService::CreateLeaderboardSlot, &P::GameCenterPlatformCreateLeaderboard)
        .Override(ISocialService::CreateAchievementSlot, &P::GameCenterPlatformCreateAchievement)
        .Method("VerifyAuthentication", &P::GameCenterPlatformVerifyAuthentication)
        .Method("AuthenticateCallbackWrapper", &P::AuthenticateCallbackWrapper)
        .Method("PopulateLocalUser", &P::PopulateLocalUser)
        .Method("ClearFriends", &P::ClearFriends)
        .Method("ClearUsers", &P::ClearUsers)
        .Method("SetFriends", &P::SetFriends)
        .Method("SetUser", &P::SetUser)
        .Method("SetFriendImage", &P::SetFriendImage)
        .Method("SetUserImage", &P::SetUserImage)
        .Method("TriggerFriendsCallbackWrapper", &P::TriggerFriendsCallbackWrapper)
        .Method("TriggerUsersCallbackWrapper", &P::TriggerUsersCallbackWrapper)
        .Method("ClearAchievementDescriptions", &P::ClearAchievementDescriptions)
        .Method("SetAchievementDescription", &P::SetAchievementDescription)
        .Method("SetAchievementDescriptionImage", &P::SetAchievementDescriptionImage)
        .Method("TriggerAchievementDescriptionCallback", &P::TriggerAchievementDescriptionCallback)
        .Method("AchievementCallbackWrapper", &P::AchievementCallbackWrapper)
        .Method("ScoreLoaderCallbackWrapper", &P::ScoreLoaderCallbackWrapper)
        .Method("ProgressCallbackWrapper", &P::ProgressCallbackWrapper)
        .Method("ScoreCallbackWrapper", &P::ScoreCallbackWrapper)
        .Method("LeaderboardCallbackWrapper", &P::LeaderboardCallbackWrapper)
        .Method("TriggerResetAchievementCallback", &P::TriggerResetAchievementCallback)
        .Method("SafeSetUserImage", &P::SafeSetUserImage)
        .Method("Internal_Authenticate", &P::Internal_Authenticate)
        .Method("Internal_Authenticated", &P::Internal_Authenticated)
        .Method("Internal_UserName", &P::Internal_UserName)
        .Method("Internal_UserID", &P::Internal_UserID)
        .Method("Internal_Underage", &P::Internal_Underage)
        .Method("Internal_UserImage", &P::Internal_UserImage)
        .Method("Internal_LoadFriends", &P::Internal_LoadFriends)
        .Method("Internal_LoadAchievementDescriptions", &P::Internal_LoadAchievementDescriptions)
        .Method("Internal_LoadAchievements", &P::Internal_LoadAchievements)
        .Method("Internal_ReportProgress", &P::Internal_ReportProgress)
        .Method("Internal_ReportScore", &P::Internal_ReportScore)
        .Method("Internal_LoadScores", &P::Internal_LoadScores)
        .Method("Internal_ShowAchievementsUI", &P::Internal_ShowAchievementsUI)
        .Method("Internal_ShowLeaderboardUI", &P::Internal_ShowLeaderboardUI)
        .Method("Internal_LoadUsers", &P::Internal_LoadUsers)
        .Method("Internal_ResetAllAchievements", &P::Internal_ResetAllAchievements)
        .Method("Internal_ShowDefaultAchievementBanner", &P::Internal_ShowDefaultAchievementBanner)
        .Method("Internal_ShowSpecificLeaderboardUI", &P::Internal_ShowSpecificLeaderboardUI);
}
} // namespace DazazEngine::SocialPlatforms::GameCenter

namespace DazazEngine::SocialPlatforms
{
// Declares the interface's methods by name and slot, without bodies. A slot added here also needs
// an Override in GameCenterPlatform::DefineClass, or the platform class has no method for it.
void ISocialService::DefineClass(ro2ded::ClassBuilder<ISocialService>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.SocialPlatforms", "ISocialService")
        .Interface()
        .AbstractMethod("get_localUser", get_localUserSlot)
        .AbstractMethod("Authenticate", AuthenticateSlot)
        .AbstractMethod("AuthenticateSuccessOnly", AuthenticateSuccessOnlySlot)
        .AbstractMethod("LoadFriends", LoadFriendsSlot)
        .AbstractMethod("LoadUsers", LoadUsersSlot)
        .AbstractMethod("LoadAchievementDescriptions", LoadAchievementDescriptionsSlot)
        .AbstractMethod("LoadAchievements", LoadAchievementsSlot)
        .AbstractMethod("ReportProgress", ReportProgressSlot)
        .AbstractMethod("ReportScore", ReportScoreSlot)
        .AbstractMethod("LoadScores", LoadScoresSlot)
        .AbstractMethod("LoadLeaderboardScores", LoadLeaderboardScoresSlot)
        .AbstractMethod("GetLoading", GetLoadingSlot)
        .AbstractMethod("ShowAchievementsUI", ShowAchievementsUISlot)
        .AbstractMethod("ShowLeaderboardUI", ShowLeaderboardUISlot)
        .AbstractMethod("ShowSpecificLeaderboardUI", ShowSpecificLeaderboardUISlot)
        .AbstractMethod("ResetAllAchievements", ResetAllAchievementsSlot)
        .AbstractMethod("ShowDefaultAchievementCompletionBanner", ShowDefaultAchievementCompletionBannerSlot)
        .AbstractMethod("CreateLeaderboard", CreateLeaderboardSlot)
        .AbstractMethod("CreateAchievement", CreateAchievementSlot);
}

void DefineSocialClasses()
{
    using namespace Impl;
    using namespace GameCenter;
    // The interfaces are defined ahead of the classes that implement them, and the Impl types
    // ahead of the Game Center types that build on them, such as GcLeaderboard with its
    // SocialLeaderboard constructor argument. Keep a new type after those it refers to.
    ro2ded::DefineClasses<ISocialLocalUser, ISocialLeaderboard, ISocialService>();
    ro2ded::DefineClasses<SocialUserState, LeaderboardUserScope, LeaderboardTimeScope, ScoreRange, SocialUserProfile,
                          SocialLocalUser, SocialAchievement, SocialAchievementDescription, SocialScore,
                          SocialLeaderboard>();
    ro2ded::DefineClasses<GcAchievementData, GcAchievementDescriptionData, GcScoreData, GcUserProfileData,
                          GcLeaderboard, GameCenterPlatform, AuthenticateCallback, BoolCallback, ProfilesCallback,
                          DescriptionsCallback, AchievementsCallback, ScoresCallback>();
}
} // namespace DazazEngine::SocialPlatforms
