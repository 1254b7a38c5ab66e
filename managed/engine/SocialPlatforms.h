/*
 * Declares the data that passes between native Game Center code and the managed social service.
 * Results arrive as the plain records in GameCenter, whose To... methods build the Impl objects
 * that the rest of the program holds. Two of those records can also cross a platform call: they
 * have a Native twin, filled by MarshalToNative, read by MarshalFromNative and released by
 * MarshalCleanup, in that order. The service reaches the local player and the leaderboard query
 * through the two ISocial types, which forward to virtual slots. Enum values travel as plain
 * int32_t outside their enums, so the numbering is part of the contract.
 */
#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// The platform-neutral social objects the Game Center service hands out and
// fills, and the records in which the native Game Center code hands its
// results over. Managed code only.
namespace DazazEngine
{
// Used only through pointers here, so the full texture type need not be included.
struct Texture2D;

namespace SocialPlatforms
{
// SocialUserProfile keeps this as a plain int32_t, so a renumbered member would change the meaning
// of existing values without a compile error.
enum class SocialUserState : int32_t
{
    Online = 0,
    OnlineAndAway = 1,
    OnlineAndBusy = 2,
    Offline = 3,
    Playing = 4,
};
// An enum cannot hold a static member as the structs below do, so its DefineClass is a free
// function and the ClassBuilder argument picks the overload.
void DefineClass(ro2ded::ClassBuilder<SocialUserState>& c);

namespace Impl
{
// Declared ahead of its definition because ISocialLocalUser names an array of profiles before Impl
// is filled in.
struct SocialUserProfile;
}

// GameKit's player-scope numbering.
enum class LeaderboardUserScope : int32_t
{
    // Leaderboards carry the scope as an int32_t, so these numbers must stay in step with
    // GameKit's.
    Global = 0,
    FriendsOnly = 1,
};
void DefineClass(ro2ded::ClassBuilder<LeaderboardUserScope>& c);

// GameKit's time-scope numbering.
enum class LeaderboardTimeScope : int32_t
{
    Today = 0,
    Week = 1,
    AllTime = 2,
};
void DefineClass(ro2ded::ClassBuilder<LeaderboardTimeScope>& c);

// A plain value, copied on each get and set. Editing the result of get_range leaves the
// leaderboard unchanged until the edited copy goes back through set_range.
struct ScoreRange
{
    int32_t from = 0;
    int32_t count = 0;

    static void DefineClass(ro2ded::ClassBuilder<ScoreRange>& c);
};

// The local player as the social service reads it.
struct ISocialLocalUser : System::Object
{
    // The slots are static: one per method for the whole type, not per object. Each wrapper below
    // passes this to its slot. SocialLocalUser does not derive from this struct in C++, so its
    // pointers do not convert implicitly, and its own get_friends is an ordinary method with the
    // same signature.
    static inline ro2ded::VirtualSlot<bool()> get_authenticatedSlot;
    static inline ro2ded::VirtualSlot<bool()> get_underageSlot;
    static inline ro2ded::VirtualSlot<System::ArrayOf<Impl::SocialUserProfile*>*()> get_friendsSlot;
    bool get_authenticated() { return get_authenticatedSlot(this); }
    bool get_underage() { return get_underageSlot(this); }
    System::ArrayOf<Impl::SocialUserProfile*>* get_friends() { return get_friendsSlot(this); }
    static void DefineClass(ro2ded::ClassBuilder<ISocialLocalUser>& c);
};

// A leaderboard's query as the social service reads and sets it.
struct ISocialLeaderboard : System::Object
{
    static inline ro2ded::VirtualSlot<System::String*()> get_idSlot;
    static inline ro2ded::VirtualSlot<void(System::String*)> set_idSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_userScopeSlot;
    static inline ro2ded::VirtualSlot<void(int32_t)> set_userScopeSlot;
    static inline ro2ded::VirtualSlot<ScoreRange()> get_rangeSlot;
    static inline ro2ded::VirtualSlot<void(ScoreRange)> set_rangeSlot;
    static inline ro2ded::VirtualSlot<int32_t()> get_timeScopeSlot;
    static inline ro2ded::VirtualSlot<void(int32_t)> set_timeScopeSlot;
    // Read-only at this level: there is no matching setter slot, and the filter is replaced
    // through SocialLeaderboard::SetUserFilter.
    static inline ro2ded::VirtualSlot<System::ArrayOf<System::String*>*()> GetUserFilterSlot;
    System::String* get_id() { return get_idSlot(this); }
    void set_id(System::String* value) { set_idSlot(this, value); }
    int32_t get_userScope() { return get_userScopeSlot(this); }
    void set_userScope(int32_t value) { set_userScopeSlot(this, value); }
    ScoreRange get_range() { return get_rangeSlot(this); }
    void set_range(ScoreRange value) { set_rangeSlot(this, value); }
    int32_t get_timeScope() { return get_timeScopeSlot(this); }
    void set_timeScope(int32_t value) { set_timeScopeSlot(this, value); }
    System::ArrayOf<System::String*>* GetUserFilter() { return GetUserFilterSlot(this); }
    static void DefineClass(ro2ded::ClassBuilder<ISocialLeaderboard>& c);
};

namespace Impl
{
struct SocialUserProfile : System::Object
{
    System::String* userName = nullptr;
    System::String* id = nullptr;
    bool isFriend = false;
    // Holds a SocialUserState number. The initializer 0 reads as Online, so a constructor that
    // wants an offline profile has to store 3 itself.
    int32_t state = 0;
    Texture2D* image = nullptr;

    // The placeholder profile: placeholder name and id, not a friend,
    // offline, a new 32 x 32 texture.
    SocialUserProfile();
    SocialUserProfile(System::String* name, System::String* id, bool friendFlag, int32_t state, Texture2D* image);

    System::String* get_userName() { return userName; }
    System::String* get_id() { return id; }
    bool get_isFriend() { return isFriend; }
    int32_t get_state() { return state; }
    Texture2D* get_image() { return image; }
    // The setters keep the reference they are given and copy nothing. Null is accepted without a
    // check, so readers of the getters must allow for it.
    void SetUserName(System::String* name) { userName = name; }
    void SetUserID(System::String* value) { id = value; }
    void SetImage(Texture2D* texture) { image = texture; }
    System::String* SocialUserProfileToString();

    static void DefineClass(ro2ded::ClassBuilder<SocialUserProfile>& c);
};

// Being a profile itself, the local player gets its name, id and picture through the inherited
// setters; only the friends and the two flags are added here.
struct SocialLocalUser : SocialUserProfile
{
    System::ArrayOf<SocialUserProfile*>* friends = nullptr;
    bool authenticated = false;
    bool underage = false;

    SocialLocalUser();

    System::ArrayOf<SocialUserProfile*>* get_friends() { return friends; }
    bool get_authenticated() { return authenticated; }
    bool get_underage() { return underage; }
    // Stores the array itself, not a copy, so later changes to its elements show through
    // get_friends.
    void SetFriends(System::ArrayOf<SocialUserProfile*>* value) { friends = value; }
    void SetAuthenticated(bool value) { authenticated = value; }
    void SetUnderage(bool value) { underage = value; }

    static void DefineClass(ro2ded::ClassBuilder<SocialLocalUser>& c);
};

struct SocialAchievement : System::Object
{
    // Independent of percentCompleted: set_percentCompleted(100.0) leaves this false. It has no
    // setter method, so it comes from the five-argument constructor or a direct write to the
    // field.
    bool completed = false;
    bool hidden = false;
    System::DateTime lastReportedDate;
    System::String* id = nullptr;
    double percentCompleted = 0.0;

    // Placeholder id and 0 percent.
    SocialAchievement();
    // Neither completed nor hidden, last reported at the minimum date.
    SocialAchievement(System::String* id, double percent);
    SocialAchievement(System::String* id, double percent, bool completed, bool hidden, System::DateTime date);

    System::String* get_id() { return id; }
    void set_id(System::String* value) { id = value; }
    double get_percentCompleted() { return percentCompleted; }
    void set_percentCompleted(double value) { percentCompleted = value; }
    bool get_completed() { return completed; }
    bool get_hidden() { return hidden; }
    System::DateTime get_lastReportedDate() { return lastReportedDate; }
    System::String* SocialAchievementToString();

    static void DefineClass(ro2ded::ClassBuilder<SocialAchievement>& c);
};

struct SocialAchievementDescription : System::Object
{
    System::String* title = nullptr;
    Texture2D* image = nullptr;
    System::String* achievedDescription = nullptr;
    System::String* unachievedDescription = nullptr;
    bool hidden = false;
    int32_t points = 0;
    System::String* id = nullptr;

    // Leaves the strings and the image null and the points 0.
    SocialAchievementDescription() = default;
    SocialAchievementDescription(System::String* id, System::String* title, Texture2D* image, System::String* achieved,
                                 System::String* unachieved, bool hidden, int32_t points);

    System::String* get_id() { return id; }
    void set_id(System::String* value) { id = value; }
    System::String* get_title() { return title; }
    System::String* get_achievedDescription() { return achievedDescription; }
    System::String* get_unachievedDescription() { return unachievedDescription; }
    bool get_hidden() { return hidden; }
    int32_t get_points() { return points; }
    Texture2D* get_image() { return image; }
    // Lets a picture be attached after the description was built; until then get_image can return
    // null.
    void SetImage(Texture2D* texture) { image = texture; }
    System::String* SocialAchievementDescriptionToString();

    static void DefineClass(ro2ded::ClassBuilder<SocialAchievementDescription>& c);
};

struct SocialScore : System::Object
{
    System::DateTime date;
    System::String* formattedValue = nullptr;
    System::String* userId = nullptr;
    // A default-constructed score has rank 0, whereas the two-argument constructor gives -1, so
    // code testing for an unranked score must know which one built it.
    int32_t rank = 0;
    System::String* leaderboardId = nullptr;
    int64_t value = 0;

    SocialScore() = default;
    // Empty formatted value, the placeholder user id, the current local
    // time, rank -1.
    SocialScore(System::String* leaderboardId, int64_t value);
    // The argument order differs from the field order: date is the first field but the fourth
    // argument.
    SocialScore(System::String* leaderboardId, int64_t value, System::String* userId, System::DateTime date,
                System::String* formattedValue, int32_t rank);

    System::String* get_leaderboardID() { return leaderboardId; }
    void set_leaderboardID(System::String* text) { leaderboardId = text; }
    int64_t get_value() { return value; }
    void set_value(int64_t v) { value = v; }
    System::String* SocialScoreToString();

    static void DefineClass(ro2ded::ClassBuilder<SocialScore>& c);
};

// Two groups of state share this object. The id, scopes, range and user filter describe the query;
// the scores, local score, title and maximum range hold what was loaded for it. Setting a query
// field does not clear the loaded group, so old scores stay until SetScores replaces them.
struct SocialLeaderboard : System::Object
{
    bool loading = false;
    SocialScore* localUserScore = nullptr;
    // Unsigned, while ScoreRange uses signed numbers. In a direct comparison a count of -1 would
    // turn into 4294967295, so convert deliberately.
    uint32_t maxRange = 0;
    System::ArrayOf<SocialScore*>* scores = nullptr;
    System::String* title = nullptr;
    System::ArrayOf<System::String*>* userFilter = nullptr;
    System::String* id = nullptr;
    int32_t userScope = 0;
    ScoreRange range;
    int32_t timeScope = 0;

    SocialLeaderboard();

    System::String* get_id() { return id; }
    void set_id(System::String* value) { id = value; }
    int32_t get_userScope() { return userScope; }
    void set_userScope(int32_t value) { userScope = value; }
    ScoreRange get_range() { return range; }
    void set_range(ScoreRange value) { range = value; }
    int32_t get_timeScope() { return timeScope; }
    void set_timeScope(int32_t value) { timeScope = value; }
    System::ArrayOf<System::String*>* GetUserFilter() { return userFilter; }
    void SetUserFilter(System::ArrayOf<System::String*>* value) { userFilter = value; }
    void SetLocalUserScore(SocialScore* score) { localUserScore = score; }
    void SetMaxRange(uint32_t value) { maxRange = value; }
    void SetScores(System::ArrayOf<SocialScore*>* value) { scores = value; }
    void SetTitle(System::String* value) { title = value; }
    System::String* SocialLeaderboardToString();

    static void DefineClass(ro2ded::ClassBuilder<SocialLeaderboard>& c);
};
} // namespace Impl

namespace GameCenter
{
// Records as the native side writes them (field order and widths fixed).
struct GcAchievementData
{
    System::String* identifier = nullptr;
    double percentCompleted = 0.0;
    // Flags are 32 bits wide to keep the native layout. With a one-byte bool here, the fields
    // after it could move to other offsets.
    int32_t completed = 0;
    int32_t hidden = 0;
    // Seconds since 1970-01-01 00:00:00.
    int32_t lastReportedSeconds = 0;

    // SocialAchievement wants bools and a DateTime, so the integer flags and the seconds have to
    // be converted on the way.
    Impl::SocialAchievement* ToAchievement();

    // The record as platform calls see it: strings as UTF-8 copies that
    // MarshalCleanup frees after the call.
    struct Native
    {
        // Same order as the managed record, with a char pointer in place of the managed string.
        // With 8-byte pointers the fields sit at offsets 0, 8, 16, 20 and 24.
        char* identifier;
        double percentCompleted;
        int32_t completed;
        int32_t hidden;
        // A signed 32-bit count ends at 2147483647, which is 2038-01-19 03:14:07.
        int32_t lastReportedSeconds;
    };
    static void MarshalToNative(const GcAchievementData* managed, Native* native);
    // Must run before MarshalCleanup on the same Native, since cleanup frees the strings read
    // here.
    static void MarshalFromNative(const Native* native, GcAchievementData* managed);
    static void MarshalCleanup(Native* native);
    static void DefineClass(ro2ded::ClassBuilder<GcAchievementData>& c);
};

// The field order matches the parameter order of the full SocialAchievementDescription
// constructor, picture included.
struct GcAchievementDescriptionData
{
    System::String* identifier = nullptr;
    System::String* title = nullptr;
    Texture2D* m_Image = nullptr;
    System::String* achievedDescription = nullptr;
    System::String* unachievedDescription = nullptr;
    int32_t hidden = 0;
    int32_t points = 0;

    Impl::SocialAchievementDescription* ToDescription();
    // It holds a texture reference: platform calls cannot take it.
    [[noreturn]] static void MarshalToNative(const GcAchievementDescriptionData* managed, void* native);
    // Marked noreturn like its partner, so code after a call is never reached. The native side is
    // a bare void pointer, and there is no Native twin or cleanup to pair with it.
    [[noreturn]] static void MarshalFromNative(const void* native, GcAchievementDescriptionData* managed);
    static void DefineClass(ro2ded::ClassBuilder<GcAchievementDescriptionData>& c);
};

// The 64-bit score value arrives as its two 32-bit halves.
struct GcScoreData
{
    System::String* leaderboardId = nullptr;
    int32_t valueLow = 0;
    int32_t valueHigh = 0;
    // Seconds since 1970-01-01 00:00:00.
    int32_t dateSeconds = 0;
    System::String* formattedValue = nullptr;
    System::String* playerId = nullptr;
    int32_t rank = 0;

    // Both halves become unsigned before they are joined. With valueHigh 1 and valueLow -1, the
    // low half is 0xFFFFFFFF and the result is 8589934591; without the uint32_t cast, -1 would
    // widen to 64 one-bits and swamp the high half. Widening valueHigh before the shift is needed
    // too, as a 32-bit value cannot be shifted by 32. Negative scores survive: -1 and -2 give -2.
    int64_t Value() const { return int64_t((uint64_t(uint32_t(valueHigh)) << 32) | uint32_t(valueLow)); }
    // SocialScore holds a single int64_t and a DateTime, so the halves need joining as in Value
    // and the seconds need turning into a date.
    Impl::SocialScore* ToScore();

    // The record as platform calls see it: strings as UTF-8 copies that
    // MarshalCleanup frees after the call.
    struct Native
    {
        char* leaderboardId;
        // The halves stay separate here as well, low before high; swapping them would turn a score
        // of 1 into 4294967296.
        int32_t valueLow;
        int32_t valueHigh;
        int32_t dateSeconds;
        char* formattedValue;
        char* playerId;
        int32_t rank;
    };
    static void MarshalToNative(const GcScoreData* managed, Native* native);
    static void MarshalFromNative(const Native* native, GcScoreData* managed);
    // The char pointers in the record dangle afterwards, so it must be filled again before another
    // call.
    static void MarshalCleanup(Native* native);
    static void DefineClass(ro2ded::ClassBuilder<GcScoreData>& c);
};

struct GcUserProfileData
{
    System::String* userName = nullptr;
    System::String* userID = nullptr;
    int32_t isFriend = 0;
    Texture2D* image = nullptr;

    // The record carries no user state, so the state of the resulting profile has to come from the
    // conversion and not from native data.
    Impl::SocialUserProfile* ToUserProfile();
    // It holds a texture reference: platform calls cannot take it.
    [[noreturn]] static void MarshalToNative(const GcUserProfileData* managed, void* native);
    [[noreturn]] static void MarshalFromNative(const void* native, GcUserProfileData* managed);
    static void DefineClass(ro2ded::ClassBuilder<GcUserProfileData>& c);
};
} // namespace GameCenter

// The date-time of 1970-01-01 00:00:00 plus the seconds.
System::DateTime SocialDateFromSeconds(int32_t secondsSince1970);
} // namespace SocialPlatforms
} // namespace DazazEngine
