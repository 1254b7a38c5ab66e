/*
 * Declares the route a social request takes from a script to the native Game Center code and back.
 * A call on ISocialService goes through a virtual slot to the platform object, which reaches
 * native code by the static Internal_ calls; answers come back through static wrappers that are
 * handed the callback or find it in a static field. Friends, users and achievement descriptions
 * arrive piece by piece and are gathered in static caches before their trigger call, while
 * achievements and scores arrive as one array. Leaderboard loads instead have a GcLeaderboard
 * object each, listed in leaderboardLoads while they run.
 */
#pragma once

#include <cstdint>

#include "managed/engine/SocialPlatforms.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

// The Game Center social service: each operation checks sign-in, forwards to
// an internal call and returns at once; the native Game Center code later
// calls the static entry points below by name with its records. Main thread;
// the entry points never overlap each other or the callers.
namespace DazazEngine::SocialPlatforms
{
namespace GameCenter
{
using AuthenticateCallback = System::Action<bool, System::String*>;
using BoolCallback = System::Action<bool>;
using ProfilesCallback = System::Action<System::ArrayOf<Impl::SocialUserProfile*>*>;
using DescriptionsCallback = System::Action<System::ArrayOf<Impl::SocialAchievementDescription*>*>;
using AchievementsCallback = System::Action<System::ArrayOf<Impl::SocialAchievement*>*>;
using ScoresCallback = System::Action<System::ArrayOf<Impl::SocialScore*>*>;

} // namespace GameCenter

// The social service as scripts and tests reach it; GameCenterPlatform
// implements it.
struct ISocialService : System::Object
{
    using LocalUser = Impl::SocialLocalUser;
    // A slot stands for one interface method; calling it with the object as first argument selects
    // that object's implementation. Static inline gives the whole program one definition of each
    // slot, however many source files include this header.
    static inline ro2ded::VirtualSlot<LocalUser*()> get_localUserSlot;
    static inline ro2ded::VirtualSlot<void(LocalUser*, GameCenter::AuthenticateCallback*)> AuthenticateSlot;
    // Differs from AuthenticateSlot only in its callback, which gets the success flag without the
    // error text.
    static inline ro2ded::VirtualSlot<void(LocalUser*, GameCenter::BoolCallback*)> AuthenticateSuccessOnlySlot;
    static inline ro2ded::VirtualSlot<void(LocalUser*, GameCenter::BoolCallback*)> LoadFriendsSlot;
    static inline ro2ded::VirtualSlot<void(System::ArrayOf<System::String*>*, GameCenter::ProfilesCallback*)>
        LoadUsersSlot;
    static inline ro2ded::VirtualSlot<void(GameCenter::DescriptionsCallback*)> LoadAchievementDescriptionsSlot;
    static inline ro2ded::VirtualSlot<void(GameCenter::AchievementsCallback*)> LoadAchievementsSlot;
    static inline ro2ded::VirtualSlot<void(System::String*, double, GameCenter::BoolCallback*)> ReportProgressSlot;
    static inline ro2ded::VirtualSlot<void(int64_t, System::String*, GameCenter::BoolCallback*)> ReportScoreSlot;
    static inline ro2ded::VirtualSlot<void(System::String*, GameCenter::ScoresCallback*)> LoadScoresSlot;
    // The board is typed as a plain object here, while GcLeaderboard is bound to a
    // SocialLeaderboard, so an implementation has to convert it before starting a load.
    static inline ro2ded::VirtualSlot<void(System::Object*, GameCenter::BoolCallback*)> LoadLeaderboardScoresSlot;
    static inline ro2ded::VirtualSlot<bool(System::Object*)> GetLoadingSlot;
    static inline ro2ded::VirtualSlot<void()> ShowAchievementsUISlot;
    static inline ro2ded::VirtualSlot<void()> ShowLeaderboardUISlot;
    static inline ro2ded::VirtualSlot<void(System::String*, int32_t)> ShowSpecificLeaderboardUISlot;
    static inline ro2ded::VirtualSlot<void(GameCenter::BoolCallback*)> ResetAllAchievementsSlot;
    static inline ro2ded::VirtualSlot<void(bool)> ShowDefaultAchievementCompletionBannerSlot;
    static inline ro2ded::VirtualSlot<Impl::SocialLeaderboard*()> CreateLeaderboardSlot;
    static inline ro2ded::VirtualSlot<Impl::SocialAchievement*()> CreateAchievementSlot;

    // These wrappers add only the object pointer. Arguments go to the slot in the order given, and
    // neither null arguments nor sign-in are checked at this level.
    LocalUser* get_localUser() { return get_localUserSlot(this); }
    void Authenticate(LocalUser* user, GameCenter::AuthenticateCallback* callback)
    {
        AuthenticateSlot(this, user, callback);
    }
    void AuthenticateSuccessOnly(LocalUser* user, GameCenter::BoolCallback* callback)
    {
        AuthenticateSuccessOnlySlot(this, user, callback);
    }
    void LoadFriends(LocalUser* user, GameCenter::BoolCallback* callback) { LoadFriendsSlot(this, user, callback); }
    void LoadUsers(System::ArrayOf<System::String*>* ids, GameCenter::ProfilesCallback* callback)
    {
        LoadUsersSlot(this, ids, callback);
    }
    void LoadAchievementDescriptions(GameCenter::DescriptionsCallback* callback)
    {
        LoadAchievementDescriptionsSlot(this, callback);
    }
    void LoadAchievements(GameCenter::AchievementsCallback* callback) { LoadAchievementsSlot(this, callback); }
    void ReportProgress(System::String* id, double progress, GameCenter::BoolCallback* callback)
    {
        ReportProgressSlot(this, id, progress, callback);
    }
    // The score leads and the board follows, the reverse of ReportProgress, where the id comes
    // first.
    void ReportScore(int64_t score, System::String* board, GameCenter::BoolCallback* callback)
    {
        ReportScoreSlot(this, score, board, callback);
    }
    void LoadScores(System::String* board, GameCenter::ScoresCallback* callback)
    {
        LoadScoresSlot(this, board, callback);
    }
    void LoadLeaderboardScores(System::Object* board, GameCenter::BoolCallback* callback)
    {
        LoadLeaderboardScoresSlot(this, board, callback);
    }
    bool GetLoading(System::Object* board) { return GetLoadingSlot(this, board); }
    void ShowAchievementsUI() { ShowAchievementsUISlot(this); }
    void ShowLeaderboardUI() { ShowLeaderboardUISlot(this); }
    void ShowSpecificLeaderboardUI(System::String* id, int32_t timeScope)
    {
        ShowSpecificLeaderboardUISlot(this, id, timeScope);
    }
    void ResetAllAchievements(GameCenter::BoolCallback* callback) { ResetAllAchievementsSlot(this, callback); }
    void ShowDefaultAchievementCompletionBanner(bool show) { ShowDefaultAchievementCompletionBannerSlot(this, show); }
    Impl::SocialLeaderboard* CreateLeaderboard() { return CreateLeaderboardSlot(this); }
    Impl::SocialAchievement* CreateAchievement() { return CreateAchievementSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<ISocialService>& c);
};

namespace GameCenter
{
// One leaderboard score load: the native request bound to the leaderboard it
// fills.
struct GcLeaderboard : System::Object
{
    // Handle of the native request. Neither constructor assigns it, so an object can be bound to
    // its leaderboard before a request exists.
    System::IntPtr m_InternalLeaderboard;
    Impl::SocialLeaderboard* m_GenericLeaderboard = nullptr;

    explicit GcLeaderboard(Impl::SocialLeaderboard* board) : m_GenericLeaderboard(board) {}
    GcLeaderboard() = default;

    // Compares by identity, not by content: two SocialLeaderboard objects with the same id count
    // as different boards. On a default-constructed object m_GenericLeaderboard is null, so asking
    // about null gives true.
    bool GcLeaderboardContains(Impl::SocialLeaderboard* board) { return m_GenericLeaderboard == board; }
    void GcLeaderboardFinalize();

    // Native entry points; each does nothing without a leaderboard.
    void SetScores(System::ArrayOf<GcScoreData>* records);
    // The local player's score comes as a single record, apart from the array given to SetScores.
    void SetLocalScore(GcScoreData record);
    void SetMaxRange(uint32_t maxRange);
    void SetTitle(System::String* title);

    // The range is a start and a length, not a start and an end: from 11 with count 10 asks for 11
    // to 20. Both scopes are enum values passed as plain integers.
    void Internal_LoadScores(System::String* id, int32_t from, int32_t count, System::ArrayOf<System::String*>* userIds,
                             int32_t userScope, int32_t timeScope, System::Object* callback);
    bool Loading();
    void Dispose();

    static void DefineClass(ro2ded::ClassBuilder<GcLeaderboard>& c);
};

// Has no instance fields. The native entry points are static and receive no platform object, so
// the state they need must be static too, and two platform objects would share the same caches,
// waiting callbacks and loads.
struct GameCenterPlatform : System::Object
{
    // Kept here because Internal_Authenticate takes no callback and AuthenticateCallbackWrapper
    // receives only a result and an error. There is room for one waiting callback, so storing
    // another replaces it.
    static inline AuthenticateCallback* authenticateCallback = nullptr;
    // Built up over several native calls: ClearAchievementDescriptions gets the count,
    // SetAchievementDescription one record per index, SetAchievementDescriptionImage a texture per
    // index. The trigger call then brings only the callback, so the data must be here by that
    // time.
    static inline System::ArrayOf<Impl::SocialAchievementDescription*>* descriptionCache = nullptr;
    static inline System::ArrayOf<Impl::SocialUserProfile*>* friendCache = nullptr;
    static inline System::ArrayOf<Impl::SocialUserProfile*>* userCache = nullptr;
    // Waits here for the same reason as authenticateCallback: neither
    // Internal_ResetAllAchievements nor TriggerResetAchievementCallback carries a callback.
    static inline BoolCallback* resetCallback = nullptr;
    static inline Impl::SocialLocalUser* localUserObject = nullptr;
    // Loads still running; finished ones are dropped and release their
    // native requests.
    static inline System::Collections::Generic::List<GcLeaderboard*>* leaderboardLoads = nullptr;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void GameCenterPlatformInitialize();
    // Runs GameCenterPlatformInitialize through the shared constructor state. The pointers above
    // start out null, so code that relies on what the class constructor sets must call this first,
    // the static entry points included.
    static void EnsureStatics() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &GameCenterPlatformInitialize); }

    // The service's operations.
    Impl::SocialLocalUser* GameCenterPlatformLocalUser();
    void GameCenterPlatformAuthenticate(Impl::SocialLocalUser* user, AuthenticateCallback* callback);
    // The static field holds the two-argument callback type, so a success-only callback has to be
    // adapted to that form before it can wait there.
    void GameCenterPlatformAuthenticateSuccessOnly(Impl::SocialLocalUser* user, BoolCallback* callback);
    // Internal_LoadFriends has no user parameter, so the user given here does not reach the native
    // call.
    void GameCenterPlatformLoadFriends(Impl::SocialLocalUser* user, BoolCallback* callback);
    void GameCenterPlatformLoadUsers(System::ArrayOf<System::String*>* ids, ProfilesCallback* callback);
    void GameCenterPlatformLoadAchievementDescriptions(DescriptionsCallback* callback);
    void GameCenterPlatformLoadAchievements(AchievementsCallback* callback);
    void GameCenterPlatformReportProgress(System::String* id, double progress, BoolCallback* callback);
    void GameCenterPlatformReportScore(int64_t score, System::String* board, BoolCallback* callback);
    void GameCenterPlatformLoadScores(System::String* board, ScoresCallback* callback);
    void GameCenterPlatformLoadLeaderboardScores(System::Object* board, BoolCallback* callback);
    bool GameCenterPlatformIsLoading(System::Object* board);
    void GameCenterPlatformShowAchievementsUI();
    void GameCenterPlatformShowLeaderboardUI();
    void GameCenterPlatformShowSpecificLeaderboardUI(System::String* id, int32_t timeScope);
    void GameCenterPlatformResetAllAchievements(BoolCallback* callback);
    void GameCenterPlatformShowCompletionBanner(bool show);
    Impl::SocialLeaderboard* GameCenterPlatformCreateLeaderboard();
    Impl::SocialAchievement* GameCenterPlatformCreateAchievement();
    bool GameCenterPlatformVerifyAuthentication();

    // Callback entry points the native side calls by name.
    static void AuthenticateCallbackWrapper(int32_t result, System::String* error);
    // Receives no data, so the name, id, underage flag and picture have to come from the Internal_
    // queries below, which return their values directly.
    static void PopulateLocalUser();
    // Opens a new batch of friends and must come before SetFriends. With a size of 3 the indexes
    // that follow run from 0 to 2.
    static void ClearFriends(int32_t size);
    static void ClearUsers(int32_t size);
    static void SetFriends(GcUserProfileData data, int32_t index);
    static void SetUser(GcUserProfileData data, int32_t index);
    // Brings only a texture and an index, so the profile it belongs to must already be in
    // friendCache at that index.
    static void SetFriendImage(Texture2D* texture, int32_t index);
    static void SetUserImage(Texture2D* texture, int32_t index);
    // The result arrives as an integer while the callback takes a bool, so it is converted on the
    // way.
    static void TriggerFriendsCallbackWrapper(BoolCallback* callback, int32_t result);
    static void TriggerUsersCallbackWrapper(ProfilesCallback* callback);
    static void ClearAchievementDescriptions(int32_t size);
    static void SetAchievementDescription(GcAchievementDescriptionData data, int32_t index);
    static void SetAchievementDescriptionImage(Texture2D* texture, int32_t index);
    static void TriggerAchievementDescriptionCallback(DescriptionsCallback* callback);
    // Gets its records in one array, so unlike the trigger calls above it needs no cache and no
    // earlier Clear call.
    static void AchievementCallbackWrapper(AchievementsCallback* callback, System::ArrayOf<GcAchievementData>* records);
    static void ScoreLoaderCallbackWrapper(ScoresCallback* callback, System::ArrayOf<GcScoreData>* records);
    static void ProgressCallbackWrapper(BoolCallback* callback, bool success);
    static void ScoreCallbackWrapper(BoolCallback* callback, bool success);
    static void LeaderboardCallbackWrapper(BoolCallback* callback, bool success);
    static void TriggerResetAchievementCallback(bool result);
    // Takes the cache as a parameter, so one routine can serve both friendCache and userCache,
    // which have the same type.
    static void SafeSetUserImage(System::ArrayOf<Impl::SocialUserProfile*>* cache, Texture2D* texture, int32_t index);

    // Internal calls.
    static void Internal_Authenticate();
    static bool Internal_Authenticated();
    static System::String* Internal_UserName();
    static System::String* Internal_UserID();
    static bool Internal_Underage();
    static Texture2D* Internal_UserImage();
    // The callback crosses as a plain object and returns typed, here as the BoolCallback of
    // TriggerFriendsCallbackWrapper. The compiler cannot check that match, so each caller must
    // pass the type its wrapper expects.
    static void Internal_LoadFriends(System::Object* callback);
    static void Internal_LoadAchievementDescriptions(System::Object* callback);
    static void Internal_LoadAchievements(System::Object* callback);
    static void Internal_ReportProgress(System::String* id, double progress, System::Object* callback);
    static void Internal_ReportScore(int64_t score, System::String* board, System::Object* callback);
    static void Internal_LoadScores(System::String* board, System::Object* callback);
    static void Internal_ShowAchievementsUI();
    static void Internal_ShowLeaderboardUI();
    static void Internal_LoadUsers(System::ArrayOf<System::String*>* userIds, System::Object* callback);
    static void Internal_ResetAllAchievements();
    static void Internal_ShowDefaultAchievementBanner(bool value);
    static void Internal_ShowSpecificLeaderboardUI(System::String* id, int32_t timeScope);

    // Native code finds the entry points by name, so a wrapper renamed in C++ must keep the name
    // it is registered under.
    static void DefineClass(ro2ded::ClassBuilder<GameCenterPlatform>& c);
};
} // namespace GameCenter

// Registers the social classes with the engine assembly.
void DefineSocialClasses();
} // namespace DazazEngine::SocialPlatforms
