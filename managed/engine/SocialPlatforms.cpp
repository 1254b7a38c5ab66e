/*
 * Implements the managed objects behind the social API (users, achievements, scores and
 * leaderboards) and registers them for scripts. Data from the platform arrives as flat GameCenter
 * records, which the Marshal functions copy field by field between native and managed form; a
 * record's To... method then builds the matching Impl object, turning integer flags into bools and
 * seconds into dates. The Impl constructors supply placeholders for whatever is not yet known, and
 * their ToString methods assemble text through the SocialText helpers. Strings copied out for
 * native code live on the C heap until MarshalCleanup frees them.
 */
#include "managed/engine/SocialPlatforms.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::SocialPlatforms
{
namespace SocialText
{
// Placeholders an object carries until real data is set. They are visible in ToString output, so a
// default profile's text starts with "0 - Uninitialized".
const char* const kPlaceholderUserName = "Uninitialized";
const char* const kPlaceholderUserId = "0";
const char* const kPlaceholderAchievementId = "unknown";
// Stands in for the id and title of a new leaderboard and for the board id of its local user
// score.
const char* const kInvalidBoard = "invalid";
const char* const kSeparator = " - ";

// The overloads of Text turn each field type into UTF-8 so that the ToString methods can join
// them. A null managed string becomes an empty one here, which lets those methods print objects
// whose strings were never set.
std::string Text(System::String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string();
}
// Capitalised as .NET prints booleans. A const char* passed to Text would also choose this
// overload, since pointers convert to bool; that is why names such as StateName's result are
// joined directly.
std::string Text(bool value)
{
    return value ? "True" : "False";
}
// An int32_t argument would be ambiguous between the bool, int64_t and double overloads, so
// callers cast ranks, points and counts to int64_t first.
std::string Text(int64_t value)
{
    return std::to_string(value);
}
std::string Text(double value)
{
    char buffer[40];
    // Fifteen significant digits hide binary rounding noise: 12.5 prints as 12.5, and 0.1 + 0.2
    // prints as 0.3. The longest result, with sign, point and exponent, fits well inside 40
    // characters.
    std::snprintf(buffer, sizeof(buffer), "%.15g", value);
    return buffer;
}
// The class library's general date-time text (invariant culture).
std::string Text(System::DateTime date)
{
    // Integer division truncates towards zero, which rounds times after 1970 down but times before
    // 1970 up.
    int64_t seconds = (date.get_Ticks() - System::DateTime::kUnixEpochTicks) / System::DateTime::kTicksPerSecond;
    // Corrects that for earlier times with a partial second: half a second before 1970 first gives
    // 0 and becomes -1, so the text shows 23:59:59 of the day before.
    if (date.get_Ticks() < System::DateTime::kUnixEpochTicks &&
        (date.get_Ticks() - System::DateTime::kUnixEpochTicks) % System::DateTime::kTicksPerSecond != 0)
        --seconds;
    // Rounds down for negative values too. For seconds = -1 this is (-1 - 86399) / 86400 = -1,
    // where plain division would give day 0.
    int64_t days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    // Because the day was rounded down, this always lies in 0 to 86399; for seconds = -1 it is -1
    // + 86400 = 86399.
    const int64_t secondOfDay = seconds - days * 86400;
    // Civil date of the day number (days from 1970-01-01).
    days += 719468;
    // The Gregorian calendar repeats every 146097 days, or 400 years. The offset applied above
    // moves the count to start on a 1 March, which puts the leap day at the end of a year. Again
    // the negative branch makes the division round down.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    // Day within the 400-year cycle, 0 to 146096. For 1 January 1970 the shifted count is 719468,
    // the cycle is 4 and this is 719468 - 584388 = 135080.
    const int64_t doe = days - era * 146097;
    // Takes out the leap days counted so far, so that dividing by 365 gives a year from 0 to 399.
    // Continuing the example: (135080 - 92 + 3 - 0) / 365 = 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    // Day of the year counted from 1 March, starting at 0: 135080 - (134685 + 92 - 3) = 306.
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0. The lengths of any five months in a row from March or August
    // add up to 153 days, which is what the 5 and 153 express; 306 gives 1532 / 153 = 10.
    const int64_t mp = (5 * doy + 2) / 153;
    // Subtracts the days before the month began and counts from 1: 306 - 1532 / 5 + 1 = 1.
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    // Turns the March-based number back into a calendar month: 0 to 9 become March to December, 10
    // and 11 become January and February. The example's 10 gives 1.
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February belong to the previous March-based year, so they need one added: 369 +
    // 4 * 400 + 1 = 1970.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buffer[48];
    // Month first, then day, year and a 24-hour clock, as in "01/01/1970 00:00:00". PRId64 matches
    // the int64_t arguments whatever type the platform uses for them.
    std::snprintf(buffer, sizeof(buffer),
                  "%02" PRId64 "/%02" PRId64 "/%04" PRId64 " %02" PRId64 ":%02" PRId64 ":%02" PRId64, month, day, year,
                  secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60);
    return buffer;
}
// The state is kept as a plain int32_t and may hold any number, so the range is checked before it
// is used as an index. The table must keep the order of the enum's values.
const char* StateName(int32_t state)
{
    static const char* const names[] = {"Online", "OnlineAndAway", "OnlineAndBusy", "Offline", "Playing"};
    return state >= 0 && state < 5 ? names[state] : "";
}
// Accepts the stored int32_t; 0, the value a new leaderboard starts with, is "Global".
const char* UserScopeName(int32_t scope)
{
    return scope == 0 ? "Global" : scope == 1 ? "FriendsOnly" : "";
}
// Same pattern as StateName: the bound of 3 must grow with the table when a scope is added.
const char* TimeScopeName(int32_t scope)
{
    static const char* const names[] = {"Today", "Week", "AllTime"};
    return scope >= 0 && scope < 3 ? names[scope] : "";
}
// Turns the joined UTF-8 text back into a managed string. It is found unqualified inside Impl
// through the using directive there, and is separate from ro2ded::New, which creates objects.
System::String* New(const std::string& text)
{
    return System::String::New(text);
}
} // namespace SocialText

// Converts the platform's 32-bit seconds to a date whose kind is left unspecified, so no time zone
// is attached. For example, 86400 gives 2 January 1970, 00:00:00. An int32_t fits a double
// exactly, so the cast loses nothing.
System::DateTime SocialDateFromSeconds(int32_t secondsSince1970)
{
    return System::DateTime::FromDateParts(1970, 1, 1, 0, 0, 0, System::DateTime::kUnspecified)
        .AddSeconds(double(secondsSince1970));
}

namespace Impl
{
using namespace SocialText;

// Gives a usable profile before any data has loaded: named placeholders, offline, not a friend,
// and a 32 by 32 texture of its own, so the image is not null.
SocialUserProfile::SocialUserProfile()
    : userName(System::String::New(kPlaceholderUserName)), id(System::String::New(kPlaceholderUserId)), isFriend(false),
      state(int32_t(SocialUserState::Offline)), image(ro2ded::New<Texture2D>(32, 32))
{
}

// Keeps the pointers exactly as passed, null included; nothing is replaced by a placeholder here.
// A null name or id prints as empty text later.
SocialUserProfile::SocialUserProfile(System::String* name, System::String* userId, bool friendFlag, int32_t userState,
                                     Texture2D* texture)
    : userName(name), id(userId), isFriend(friendFlag), state(userState), image(texture)
{
}

// Joins id, name, friend flag and state, in that order. Starting with Text(id) makes the left
// operand a std::string, which the + with a const char* separator needs.
System::String* SocialUserProfile::SocialUserProfileToString()
{
    return New(Text(id) + kSeparator + Text(userName) + kSeparator + Text(isFriend) + kSeparator + StateName(state));
}

// The profile part comes from the base class's default constructor. Friends starts as an empty
// array, so callers can take its length before any friends are loaded.
SocialLocalUser::SocialLocalUser() : friends(System::ArrayOf<SocialUserProfile*>::New(0)) {}

// Delegates to the two-argument constructor, so the defaults for the flags and date are set in one
// place.
SocialAchievement::SocialAchievement() : SocialAchievement(System::String::New(kPlaceholderAchievementId), 0.0) {}

// For progress reported by a script: completed stays false whatever the percentage, so passing
// 100.0 does not mark the achievement as completed.
SocialAchievement::SocialAchievement(System::String* achievementId, double percent)
    : completed(false), hidden(false), lastReportedDate(), id(achievementId), percentCompleted(percent)
{
}

// Takes each value from the caller; this is the form GcAchievementData::ToAchievement uses for
// data that came from the platform.
SocialAchievement::SocialAchievement(System::String* achievementId, double percent, bool completedFlag, bool hiddenFlag,
                                     System::DateTime date)
    : completed(completedFlag), hidden(hiddenFlag), lastReportedDate(date), id(achievementId), percentCompleted(percent)
{
}

// A default achievement starts "unknown - 0 - False - False - ", followed by its date. The
// percentage is printed as a bare number, without a percent sign.
System::String* SocialAchievement::SocialAchievementToString()
{
    return New(Text(id) + kSeparator + Text(percentCompleted) + kSeparator + Text(completed) + kSeparator +
               Text(hidden) + kSeparator + Text(lastReportedDate));
}

// The achieved and unachieved texts are neighbouring parameters of the same type, so swapping them
// in a call would compile unnoticed. ToDescription passes them in this order.
SocialAchievementDescription::SocialAchievementDescription(System::String* descriptionId, System::String* text,
                                                           Texture2D* texture, System::String* achieved,
                                                           System::String* unachieved, bool hiddenFlag,
                                                           int32_t pointCount)
    : title(text), image(texture), achievedDescription(achieved), unachievedDescription(unachieved), hidden(hiddenFlag),
      points(pointCount), id(descriptionId)
{
}

// Points is an int32_t and is cast so that Text prints it as an integer; the image takes no part
// in the text.
System::String* SocialAchievementDescription::SocialAchievementDescriptionToString()
{
    return New(Text(id) + kSeparator + Text(title) + kSeparator + Text(achievedDescription) + kSeparator +
               Text(unachievedDescription) + kSeparator + Text(int64_t(points)) + kSeparator + Text(hidden));
}

// For a score a script is about to report: the user is the placeholder id, the date is the moment
// of construction, and the rank is -1 because no ranking exists yet.
SocialScore::SocialScore(System::String* board, int64_t scoreValue)
    : SocialScore(board, scoreValue, System::String::New(kPlaceholderUserId), System::DateTime::get_Now(),
                  System::String::New(""), -1)
{
}

// The other constructor ends up here too, so this initialiser list is the single place where a
// score's fields are filled.
SocialScore::SocialScore(System::String* board, int64_t scoreValue, System::String* user, System::DateTime when,
                         System::String* formatted, int32_t scoreRank)
    : date(when), formattedValue(formatted), userId(user), rank(scoreRank), leaderboardId(board), value(scoreValue)
{
}

// Unlike the profile and achievement texts, each value is labelled and quoted, so an empty one
// still shows as ''. A fresh score prints Rank: '-1'. The formatted value is left out.
System::String* SocialScore::SocialScoreToString()
{
    return New("Rank: '" + Text(int64_t(rank)) + "' Value: '" + Text(value) + "' Category: '" + Text(leaderboardId) +
               "' PlayerID: '" + Text(userId) + "' Date: '" + Text(date) + "'");
}

// Starts in a state that can be queried at once: scores and user filter are empty arrays, not
// null, the scope is global over all time, and the range asks for 10 scores beginning at 1.
SocialLeaderboard::SocialLeaderboard()
    : loading(false), localUserScore(ro2ded::New<SocialScore>(System::String::New(kInvalidBoard), int64_t(0))),
      maxRange(0), scores(System::ArrayOf<SocialScore*>::New(0)), title(System::String::New(kInvalidBoard)),
      userFilter(System::ArrayOf<System::String*>::New(0)), id(System::String::New(kInvalidBoard)),
      userScope(0), range{1, 10}, timeScope(int32_t(LeaderboardTimeScope::AllTime))
{
}

// The bracketed pair is start and count, not start and end: a range from 11 with 10 entries prints
// as [11,10]. Null score or filter arrays are printed as 0, so the text works after a setter has
// stored null.
System::String* SocialLeaderboard::SocialLeaderboardToString()
{
    return New("ID: '" + Text(id) + "' Title: '" + Text(title) + "' Loading: '" + Text(loading) + "' Range: [" +
               Text(int64_t(range.from)) + "," + Text(int64_t(range.count)) + "] MaxRange: '" +
               Text(int64_t(maxRange)) + "' Scores: '" + Text(int64_t(scores != nullptr ? scores->get_Length() : 0)) +
               "' UserScope: '" + UserScopeName(userScope) + "' TimeScope: '" + TimeScopeName(timeScope) +
               "' UserFilter: '" + Text(int64_t(userFilter != nullptr ? userFilter->get_Length() : 0)) + "'");
}
} // namespace Impl

namespace GameCenter
{
// The flags arrive as integers and any non-zero value counts as true. The date is converted from
// seconds here, so the new object no longer depends on the record's encoding.
Impl::SocialAchievement* GcAchievementData::ToAchievement()
{
    return ro2ded::New<Impl::SocialAchievement>(identifier, percentCompleted, completed != 0, hidden != 0,
                                                SocialDateFromSeconds(lastReportedSeconds));
}

// The image is handed over as the same texture reference the record holds; no copy of the texture
// is made here.
Impl::SocialAchievementDescription* GcAchievementDescriptionData::ToDescription()
{
    return ro2ded::New<Impl::SocialAchievementDescription>(identifier, title, m_Image, achievedDescription,
                                                           unachievedDescription, hidden != 0, points);
}

// Value() supplies the 64-bit score, for which the record itself has just the two fields valueLow
// and valueHigh. The arguments follow the long SocialScore constructor, with user id before date
// and formatted text before rank.
Impl::SocialScore* GcScoreData::ToScore()
{
    return ro2ded::New<Impl::SocialScore>(leaderboardId, Value(), playerId, SocialDateFromSeconds(dateSeconds),
                                          formattedValue, rank);
}

namespace
{
// A NUL-terminated UTF-8 copy on the C heap; null stays null.
char* Utf8Copy(System::String* text)
{
    if (text == nullptr)
        return nullptr;
    // Held in a local so that the bytes stay alive until they are copied. Its size counts bytes,
    // not characters: a lone "é" has size 2.
    const std::string utf8 = text->ToUtf8();
    char* copy = static_cast<char*>(malloc(utf8.size() + 1));
    // Copies one byte more than the size to take the terminating NUL along, so "é" fills 3 bytes.
    // Text with a NUL inside is copied whole, though a C reader stops at the first one.
    memcpy(copy, utf8.c_str(), utf8.size() + 1);
    return copy;
}

// Takes the pointer by reference so that it can be cleared. Freeing null does nothing, so a second
// cleanup of the same record, or one for a string that was null, has no effect. The memory must
// come from malloc, as in Utf8Copy.
void FreeUtf8Copy(char*& copy)
{
    free(copy);
    copy = nullptr;
}
} // namespace

// The native record owns the new identifier copy, so each call has to be paired with
// MarshalCleanup, or the copy leaks. The other fields are plain values and need no release.
void GcAchievementData::MarshalToNative(const GcAchievementData* managed, Native* native)
{
    native->identifier = Utf8Copy(managed->identifier);
    native->percentCompleted = managed->percentCompleted;
    native->completed = managed->completed;
    native->hidden = managed->hidden;
    native->lastReportedSeconds = managed->lastReportedSeconds;
}

// Builds a fresh managed string from the native text and leaves the native pointer alone:
// releasing it remains the job of whoever owns the native record.
void GcAchievementData::MarshalFromNative(const Native* native, GcAchievementData* managed)
{
    managed->identifier = System::String::New(native->identifier);
    managed->percentCompleted = native->percentCompleted;
    managed->completed = native->completed;
    managed->hidden = native->hidden;
    managed->lastReportedSeconds = native->lastReportedSeconds;
}

// Releases just what MarshalToNative allocated, here the one string. It must run after native code
// has finished reading the record.
void GcAchievementData::MarshalCleanup(Native* native)
{
    FreeUtf8Copy(native->identifier);
}

// Makes three separate C heap copies, for the leaderboard id, formatted value and player id; each
// has its own line in MarshalCleanup.
void GcScoreData::MarshalToNative(const GcScoreData* managed, Native* native)
{
    native->leaderboardId = Utf8Copy(managed->leaderboardId);
    // The two halves of the score are carried across as they are; neither direction joins them.
    native->valueLow = managed->valueLow;
    native->valueHigh = managed->valueHigh;
    native->dateSeconds = managed->dateSeconds;
    native->formattedValue = Utf8Copy(managed->formattedValue);
    native->playerId = Utf8Copy(managed->playerId);
    native->rank = managed->rank;
}

// Mirrors MarshalToNative field for field. A field added to the record has to be added in both,
// and in MarshalCleanup as well if it is a string.
void GcScoreData::MarshalFromNative(const Native* native, GcScoreData* managed)
{
    managed->leaderboardId = System::String::New(native->leaderboardId);
    managed->valueLow = native->valueLow;
    managed->valueHigh = native->valueHigh;
    managed->dateSeconds = native->dateSeconds;
    managed->formattedValue = System::String::New(native->formattedValue);
    managed->playerId = System::String::New(native->playerId);
    managed->rank = native->rank;
}

// Must list each string field that MarshalToNative copies; a string missing here would leak on
// each call.
void GcScoreData::MarshalCleanup(Native* native)
{
    FreeUtf8Copy(native->leaderboardId);
    FreeUtf8Copy(native->formattedValue);
    FreeUtf8Copy(native->playerId);
}

// The record holds a texture reference, m_Image, which is the field named in the refusal. There is
// no native layout for it, hence the void pointer.
void GcAchievementDescriptionData::MarshalToNative(const GcAchievementDescriptionData*, void*)
{
    ro2ded::UnmarshallableRecord{"m_Image", "GcAchievementDescriptionData"}.MarshalToNative(nullptr, nullptr);
}

// Goes through MarshalFromNative, so the refusal comes from the matching direction; neither
// pointer is looked at.
void GcAchievementDescriptionData::MarshalFromNative(const void*, GcAchievementDescriptionData*)
{
    ro2ded::UnmarshallableRecord{"m_Image", "GcAchievementDescriptionData"}.MarshalFromNative(nullptr, nullptr);
}

// Refused in the same way as achievement descriptions, with image as the field that stands in the
// way.
void GcUserProfileData::MarshalToNative(const GcUserProfileData*, void*)
{
    ro2ded::UnmarshallableRecord{"image", "GcUserProfileData"}.MarshalToNative(nullptr, nullptr);
}

// The counterpart for reading; a profile record therefore takes no part in the field-by-field
// copying used for achievements and scores.
void GcUserProfileData::MarshalFromNative(const void*, GcUserProfileData*)
{
    ro2ded::UnmarshallableRecord{"image", "GcUserProfileData"}.MarshalFromNative(nullptr, nullptr);
}

// The record carries no online state, so the profile is created as Offline until something else
// sets it.
Impl::SocialUserProfile* GcUserProfileData::ToUserProfile()
{
    // Here the friend flag must be exactly 1, whereas the achievement conversions accept any
    // non-zero value; a 2 would count as not a friend.
    return ro2ded::New<Impl::SocialUserProfile>(userName, userID, isFriend == 1, int32_t(SocialUserState::Offline),
                                                image);
}
} // namespace GameCenter

// Namespaces under which the classes below are registered. Scripts find a type by assembly,
// namespace and name together, so changing one of these moves each class that uses it.
const char* const kSocialNamespace = "DazazEngine.SocialPlatforms";
const char* const kImplNamespace = "DazazEngine.SocialPlatforms.Impl";
const char* const kGameCenterNamespace = "DazazEngine.SocialPlatforms.GameCenter";

// An enum cannot have member functions, so its class record is filled by a free function, chosen
// by the builder's type argument. The names match the table in StateName, and a new state has to
// be added to both.
void DefineClass(ro2ded::ClassBuilder<SocialUserState>& c)
{
    c.Name(kEngineAssembly, kSocialNamespace, "SocialUserState")
        .Value("Online", SocialUserState::Online)
        .Value("OnlineAndAway", SocialUserState::OnlineAndAway)
        .Value("OnlineAndBusy", SocialUserState::OnlineAndBusy)
        .Value("Offline", SocialUserState::Offline)
        .Value("Playing", SocialUserState::Playing);
}
// Keep in step with UserScopeName, which turns the same two names into text.
void DefineClass(ro2ded::ClassBuilder<LeaderboardUserScope>& c)
{
    c.Name(kEngineAssembly, kSocialNamespace, "LeaderboardUserScope")
        .Value("Global", LeaderboardUserScope::Global)
        .Value("FriendsOnly", LeaderboardUserScope::FriendsOnly);
}
// Keep in step with TimeScopeName and its table of three names.
void DefineClass(ro2ded::ClassBuilder<LeaderboardTimeScope>& c)
{
    c.Name(kEngineAssembly, kSocialNamespace, "LeaderboardTimeScope")
        .Value("Today", LeaderboardTimeScope::Today)
        .Value("Week", LeaderboardTimeScope::Week)
        .Value("AllTime", LeaderboardTimeScope::AllTime);
}
// A small value with public C++ members; the constructor's first argument is the start and the
// second the count, as range{1, 10} in SocialLeaderboard shows.
void ScoreRange::DefineClass(ro2ded::ClassBuilder<ScoreRange>& c)
{
    c.Name(kEngineAssembly, kSocialNamespace, "ScoreRange")
        .Field("from", &ScoreRange::from)
        .Field("count", &ScoreRange::count)
        .Constructor<int32_t, int32_t>();
}

namespace Impl
{
// The strings are the field names scripts and reflection see, and they differ from the C++
// members: m_ID is id, for example. State is registered as a plain number in its constructor
// signature.
void SocialUserProfile::DefineClass(ro2ded::ClassBuilder<SocialUserProfile>& c)
{
    c.Name(kEngineAssembly, kImplNamespace, "SocialUserProfile")
        .Field("m_UserName", &SocialUserProfile::userName, ro2ded::kFieldPrivate)
        .Field("m_ID", &SocialUserProfile::id, ro2ded::kFieldPrivate)
        .Field("m_IsFriend", &SocialUserProfile::isFriend, ro2ded::kFieldPrivate)
        .Field("m_State", &SocialUserProfile::state, ro2ded::kFieldPrivate)
        .Field("m_Image", &SocialUserProfile::image, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<System::String*, System::String*, bool, int32_t, Texture2D*>()
        .Method("get_userName", &SocialUserProfile::get_userName)
        .Method("get_id", &SocialUserProfile::get_id)
        .Method("get_isFriend", &SocialUserProfile::get_isFriend)
        .Method("get_state", &SocialUserProfile::get_state)
        .Method("get_image", &SocialUserProfile::get_image)
        .Method("SetUserName", &SocialUserProfile::SetUserName)
        .Method("SetUserID", &SocialUserProfile::SetUserID)
        .Method("SetImage", &SocialUserProfile::SetImage)
        .Override(System::Object::ToStringSlot, &SocialUserProfile::SocialUserProfileToString);
}
} // namespace Impl

// An interface has no bodies: each entry just ties a name to a slot number, and SocialLocalUser
// fills the three slots with its own getters.
void ISocialLocalUser::DefineClass(ro2ded::ClassBuilder<ISocialLocalUser>& c)
{
    c.Name(kEngineAssembly, kSocialNamespace, "ISocialLocalUser")
        .Interface()
        .AbstractMethod("get_friends", get_friendsSlot)
        .AbstractMethod("get_authenticated", get_authenticatedSlot)
        .AbstractMethod("get_underage", get_underageSlot);
}

// Nine slots, each overridden by SocialLeaderboard. Adding one here requires an override there, or
// the implementing class would be left with an empty slot.
void ISocialLeaderboard::DefineClass(ro2ded::ClassBuilder<ISocialLeaderboard>& c)
{
    c.Name(kEngineAssembly, kSocialNamespace, "ISocialLeaderboard")
        .Interface()
        .AbstractMethod("get_id", get_idSlot)
        .AbstractMethod("set_id", set_idSlot)
        .AbstractMethod("get_userScope", get_userScopeSlot)
        .AbstractMethod("set_userScope", set_userScopeSlot)
        .AbstractMethod("get_range", get_rangeSlot)
        .AbstractMethod("set_range", set_rangeSlot)
        .AbstractMethod("get_timeScope", get_timeScopeSlot)
        .AbstractMethod("set_timeScope", set_timeScopeSlot)
        .AbstractMethod("GetUserFilter", GetUserFilterSlot);
}

namespace Impl
{
// Lists what the local user adds to its parent profile. The getters are bound through interface
// slots, so calls via ISocialLocalUser reach them, while the setters are ordinary methods of the
// class alone.
void SocialLocalUser::DefineClass(ro2ded::ClassBuilder<SocialLocalUser>& c)
{
    c.Name(kEngineAssembly, kImplNamespace, "SocialLocalUser")
        .Parent<SocialUserProfile>()
        .Implements<ISocialLocalUser>()
        .Field("m_Friends", &SocialLocalUser::friends, ro2ded::kFieldPrivate)
        .Field("m_Authenticated", &SocialLocalUser::authenticated, ro2ded::kFieldPrivate)
        .Field("m_Underage", &SocialLocalUser::underage, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(ISocialLocalUser::get_friendsSlot, &SocialLocalUser::get_friends)
        .Override(ISocialLocalUser::get_authenticatedSlot, &SocialLocalUser::get_authenticated)
        .Override(ISocialLocalUser::get_underageSlot, &SocialLocalUser::get_underage)
        .Method("SetFriends", &SocialLocalUser::SetFriends)
        .Method("SetAuthenticated", &SocialLocalUser::SetAuthenticated)
        .Method("SetUnderage", &SocialLocalUser::SetUnderage);
}
// Id and percentage can be read and written by scripts, while completed, hidden and the report
// date have getters only and are set through the constructors.
void SocialAchievement::DefineClass(ro2ded::ClassBuilder<SocialAchievement>& c)
{
    c.Name(kEngineAssembly, kImplNamespace, "SocialAchievement")
        .Field("m_Completed", &SocialAchievement::completed, ro2ded::kFieldPrivate)
        .Field("m_Hidden", &SocialAchievement::hidden, ro2ded::kFieldPrivate)
        .Field("m_LastReportedDate", &SocialAchievement::lastReportedDate, ro2ded::kFieldPrivate)
        .Field("id", &SocialAchievement::id, ro2ded::kFieldPrivate)
        .Field("percentCompleted", &SocialAchievement::percentCompleted, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<System::String*, double>()
        .Constructor<System::String*, double, bool, bool, System::DateTime>()
        .Method("get_id", &SocialAchievement::get_id)
        .Method("set_id", &SocialAchievement::set_id)
        .Method("get_percentCompleted", &SocialAchievement::get_percentCompleted)
        .Method("set_percentCompleted", &SocialAchievement::set_percentCompleted)
        .Method("get_completed", &SocialAchievement::get_completed)
        .Method("get_hidden", &SocialAchievement::get_hidden)
        .Method("get_lastReportedDate", &SocialAchievement::get_lastReportedDate)
        .Override(System::Object::ToStringSlot, &SocialAchievement::SocialAchievementToString);
}
// Besides the id, the image is the one part that can be replaced after construction, which allows
// the texture to arrive later than the texts.
void SocialAchievementDescription::DefineClass(ro2ded::ClassBuilder<SocialAchievementDescription>& c)
{
    c.Name(kEngineAssembly, kImplNamespace, "SocialAchievementDescription")
        .Field("m_Title", &SocialAchievementDescription::title, ro2ded::kFieldPrivate)
        .Field("m_Image", &SocialAchievementDescription::image, ro2ded::kFieldPrivate)
        .Field("m_AchievedDescription", &SocialAchievementDescription::achievedDescription, ro2ded::kFieldPrivate)
        .Field("m_UnachievedDescription", &SocialAchievementDescription::unachievedDescription, ro2ded::kFieldPrivate)
        .Field("m_Hidden", &SocialAchievementDescription::hidden, ro2ded::kFieldPrivate)
        .Field("m_Points", &SocialAchievementDescription::points, ro2ded::kFieldPrivate)
        .Field("id", &SocialAchievementDescription::id, ro2ded::kFieldPrivate)
        .Constructor<System::String*, System::String*, Texture2D*, System::String*, System::String*, bool, int32_t>()
        .Method("get_id", &SocialAchievementDescription::get_id)
        .Method("set_id", &SocialAchievementDescription::set_id)
        .Method("get_title", &SocialAchievementDescription::get_title)
        .Method("get_achievedDescription", &SocialAchievementDescription::get_achievedDescription)
        .Method("get_unachievedDescription", &SocialAchievementDescription::get_unachievedDescription)
        .Method("get_hidden", &SocialAchievementDescription::get_hidden)
        .Method("get_points", &SocialAchievementDescription::get_points)
        .Method("get_image", &SocialAchievementDescription::get_image)
        .Method("SetImage", &SocialAchievementDescription::SetImage)
        .Override(System::Object::ToStringSlot, &SocialAchievementDescription::SocialAchievementDescriptionToString);
}
// Only the leaderboard id and value have accessors here. Date, formatted value, user and rank are
// registered as private fields without any, so they keep what the constructor gave them unless
// reached by other means.
void SocialScore::DefineClass(ro2ded::ClassBuilder<SocialScore>& c)
{
    c.Name(kEngineAssembly, kImplNamespace, "SocialScore")
        .Field("m_Date", &SocialScore::date, ro2ded::kFieldPrivate)
        .Field("m_FormattedValue", &SocialScore::formattedValue, ro2ded::kFieldPrivate)
        .Field("m_UserID", &SocialScore::userId, ro2ded::kFieldPrivate)
        .Field("m_Rank", &SocialScore::rank, ro2ded::kFieldPrivate)
        .Field("leaderboardID", &SocialScore::leaderboardId, ro2ded::kFieldPrivate)
        .Field("value", &SocialScore::value, ro2ded::kFieldPrivate)
        .Constructor<System::String*, int64_t>()
        .Constructor<System::String*, int64_t, System::String*, System::DateTime, System::String*, int32_t>()
        .Method("get_leaderboardID", &SocialScore::get_leaderboardID)
        .Method("set_leaderboardID", &SocialScore::set_leaderboardID)
        .Method("get_value", &SocialScore::get_value)
        .Method("set_value", &SocialScore::set_value)
        .Override(System::Object::ToStringSlot, &SocialScore::SocialScoreToString);
}
// The query settings (id, scopes, range) go through interface slots in both directions. Results
// such as scores, title and the local user's score have setters but no getters in this record. The
// filter is stored as m_UserIDs for scripts and as userFilter in C++.
void SocialLeaderboard::DefineClass(ro2ded::ClassBuilder<SocialLeaderboard>& c)
{
    c.Name(kEngineAssembly, kImplNamespace, "SocialLeaderboard")
        .Implements<ISocialLeaderboard>()
        .Field("m_Loading", &SocialLeaderboard::loading, ro2ded::kFieldPrivate)
        .Field("m_LocalUserScore", &SocialLeaderboard::localUserScore, ro2ded::kFieldPrivate)
        .Field("m_MaxRange", &SocialLeaderboard::maxRange, ro2ded::kFieldPrivate)
        .Field("m_Scores", &SocialLeaderboard::scores, ro2ded::kFieldPrivate)
        .Field("m_Title", &SocialLeaderboard::title, ro2ded::kFieldPrivate)
        .Field("m_UserIDs", &SocialLeaderboard::userFilter, ro2ded::kFieldPrivate)
        .Field("id", &SocialLeaderboard::id, ro2ded::kFieldPrivate)
        .Field("userScope", &SocialLeaderboard::userScope, ro2ded::kFieldPrivate)
        .Field("range", &SocialLeaderboard::range, ro2ded::kFieldPrivate)
        .Field("timeScope", &SocialLeaderboard::timeScope, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Override(ISocialLeaderboard::get_idSlot, &SocialLeaderboard::get_id)
        .Override(ISocialLeaderboard::set_idSlot, &SocialLeaderboard::set_id)
        .Override(ISocialLeaderboard::get_userScopeSlot, &SocialLeaderboard::get_userScope)
        .Override(ISocialLeaderboard::set_userScopeSlot, &SocialLeaderboard::set_userScope)
        .Override(ISocialLeaderboard::get_rangeSlot, &SocialLeaderboard::get_range)
        .Override(ISocialLeaderboard::set_rangeSlot, &SocialLeaderboard::set_range)
        .Override(ISocialLeaderboard::get_timeScopeSlot, &SocialLeaderboard::get_timeScope)
        .Override(ISocialLeaderboard::set_timeScopeSlot, &SocialLeaderboard::set_timeScope)
        .Override(ISocialLeaderboard::GetUserFilterSlot, &SocialLeaderboard::GetUserFilter)
        .Method("SetUserFilter", &SocialLeaderboard::SetUserFilter)
        .Method("SetLocalUserScore", &SocialLeaderboard::SetLocalUserScore)
        .Method("SetMaxRange", &SocialLeaderboard::SetMaxRange)
        .Method("SetScores", &SocialLeaderboard::SetScores)
        .Method("SetTitle", &SocialLeaderboard::SetTitle)
        .Override(System::Object::ToStringSlot, &SocialLeaderboard::SocialLeaderboardToString);
}
} // namespace Impl

namespace GameCenter
{
// m_LastReportedDate holds seconds since 1970, not a date object; the conversion happens in
// ToAchievement.
void GcAchievementData::DefineClass(ro2ded::ClassBuilder<GcAchievementData>& c)
{
    c.Name(kEngineAssembly, kGameCenterNamespace, "GcAchievementData")
        .Field("m_Identifier", &GcAchievementData::identifier)
        .Field("m_PercentCompleted", &GcAchievementData::percentCompleted)
        .Field("m_Completed", &GcAchievementData::completed)
        .Field("m_Hidden", &GcAchievementData::hidden)
        .Field("m_LastReportedDate", &GcAchievementData::lastReportedSeconds)
        .Method("ToAchievement", &GcAchievementData::ToAchievement);
}
// The script-side name of the conversion is ToAchievementDescription, although the C++ method is
// called ToDescription.
void GcAchievementDescriptionData::DefineClass(ro2ded::ClassBuilder<GcAchievementDescriptionData>& c)
{
    c.Name(kEngineAssembly, kGameCenterNamespace, "GcAchievementDescriptionData")
        .Field("m_Identifier", &GcAchievementDescriptionData::identifier)
        .Field("m_Title", &GcAchievementDescriptionData::title)
        .Field("m_Image", &GcAchievementDescriptionData::m_Image)
        .Field("m_AchievedDescription", &GcAchievementDescriptionData::achievedDescription)
        .Field("m_UnachievedDescription", &GcAchievementDescriptionData::unachievedDescription)
        .Field("m_Hidden", &GcAchievementDescriptionData::hidden)
        .Field("m_Points", &GcAchievementDescriptionData::points)
        .Method("ToAchievementDescription", &GcAchievementDescriptionData::ToDescription);
}
// Several script names differ from the C++ ones: m_Category is the leaderboard id and m_Date is a
// number of seconds. The score's two halves are registered as separate fields, just as they are
// marshalled.
void GcScoreData::DefineClass(ro2ded::ClassBuilder<GcScoreData>& c)
{
    c.Name(kEngineAssembly, kGameCenterNamespace, "GcScoreData")
        .Field("m_Category", &GcScoreData::leaderboardId)
        .Field("m_ValueLow", &GcScoreData::valueLow)
        .Field("m_ValueHigh", &GcScoreData::valueHigh)
        .Field("m_Date", &GcScoreData::dateSeconds)
        .Field("m_FormattedValue", &GcScoreData::formattedValue)
        .Field("m_PlayerID", &GcScoreData::playerId)
        .Field("m_Rank", &GcScoreData::rank)
        .Method("ToScore", &GcScoreData::ToScore);
}
// These field names carry no m_ prefix, unlike the other three records, so the strings must not be
// altered to match them.
void GcUserProfileData::DefineClass(ro2ded::ClassBuilder<GcUserProfileData>& c)
{
    c.Name(kEngineAssembly, kGameCenterNamespace, "GcUserProfileData")
        .Field("userName", &GcUserProfileData::userName)
        .Field("userID", &GcUserProfileData::userID)
        .Field("isFriend", &GcUserProfileData::isFriend)
        .Field("image", &GcUserProfileData::image)
        .Method("ToUserProfile", &GcUserProfileData::ToUserProfile);
}
} // namespace GameCenter
} // namespace DazazEngine::SocialPlatforms
