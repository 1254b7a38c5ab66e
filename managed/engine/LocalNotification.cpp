/*
 * Implements the script classes for local and remote notifications by forwarding their properties
 * to engine calls bound by name, and registers both classes and the two calendar enums with the
 * runtime. Creating a LocalNotification first readies the static reference tick count, then has
 * the engine set up its side through InitWrapper. The fire date is the one property that is
 * converted on the way: scripts see a date, the engine sees seconds counted from the start of 2001
 * in UTC. Both finalizers share one template, which releases the engine side before the base
 * finalisation.
 */
#include "managed/engine/LocalNotification.h"

#include <exception>

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine::iOS
{
namespace LocalNotificationCalls
{
// Each binding below pairs a C++ signature with a text name that lists the managed parameter
// types. The two are written separately, so a parameter change has to be made in both. The object
// itself is the first C++ parameter and does not appear in the text.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using System::String;
using Dictionary = System::Collections::IDictionary;
// Relies on the compiler joining adjacent string literals, so the argument must be a literal too:
// LOCAL_CALL("Destroy()") gives "DazazEngine.iOS.LocalNotification::Destroy()".
#define LOCAL_CALL(name) "DazazEngine.iOS.LocalNotification::" name
Call<void(LocalNotification*)> initWrapper(LOCAL_CALL("InitWrapper()"));
Call<double(LocalNotification*)> getFireDate(LOCAL_CALL("GetFireDate()"));
// Seconds that fall outside the date-time range (or are not numbers) would
// read back through an undefined conversion into an impossible date.
ro2ded::CheckedInternalCall<void(LocalNotification*, double)> setFireDate(LOCAL_CALL("SetFireDate(System.Double)"),
                                                                          "[range -63113904000 252423993599]");
Call<String*(LocalNotification*)> getTimeZone(LOCAL_CALL("get_timeZone()"));
Call<void(LocalNotification*, String*)> setTimeZone(LOCAL_CALL("set_timeZone(System.String)"));
Call<int32_t(LocalNotification*)> getRepeatInterval(LOCAL_CALL("get_repeatInterval()"));
// The text names the managed enum type, while the C++ side passes its plain int32_t number; the
// accessors further down do the casts.
Call<void(LocalNotification*, int32_t)>
    setRepeatInterval(LOCAL_CALL("set_repeatInterval(DazazEngine.iOS.CalendarUnit)"));
Call<int32_t(LocalNotification*)> getRepeatCalendar(LOCAL_CALL("get_repeatCalendar()"));
Call<void(LocalNotification*, int32_t)>
    setRepeatCalendar(LOCAL_CALL("set_repeatCalendar(DazazEngine.iOS.CalendarIdentifier)"));
Call<String*(LocalNotification*)> getAlertBody(LOCAL_CALL("get_alertBody()"));
Call<void(LocalNotification*, String*)> setAlertBody(LOCAL_CALL("set_alertBody(System.String)"));
Call<String*(LocalNotification*)> getAlertAction(LOCAL_CALL("get_alertAction()"));
Call<void(LocalNotification*, String*)> setAlertAction(LOCAL_CALL("set_alertAction(System.String)"));
Call<bool(LocalNotification*)> getHasAction(LOCAL_CALL("get_hasAction()"));
Call<void(LocalNotification*, bool)> setHasAction(LOCAL_CALL("set_hasAction(System.Boolean)"));
Call<String*(LocalNotification*)> getAlertLaunchImage(LOCAL_CALL("get_alertLaunchImage()"));
Call<void(LocalNotification*, String*)> setAlertLaunchImage(LOCAL_CALL("set_alertLaunchImage(System.String)"));
Call<int32_t(LocalNotification*)> getBadge(LOCAL_CALL("get_applicationIconBadgeNumber()"));
Call<void(LocalNotification*, int32_t)> setBadge(LOCAL_CALL("set_applicationIconBadgeNumber(System.Int32)"));
Call<String*(LocalNotification*)> getSoundName(LOCAL_CALL("get_soundName()"));
Call<void(LocalNotification*, String*)> setSoundName(LOCAL_CALL("set_soundName(System.String)"));
// Takes no object, because the default sound name does not depend on a particular notification.
Call<String*()> getDefaultSoundName(LOCAL_CALL("get_defaultSoundName()"));
Call<Dictionary*(LocalNotification*)> getUserInfo(LOCAL_CALL("get_userInfo()"));
Call<void(LocalNotification*, Dictionary*)> setUserInfo(LOCAL_CALL("set_userInfo(System.Collections.IDictionary)"));
Call<void(LocalNotification*)> destroy(LOCAL_CALL("Destroy()"));
#undef LOCAL_CALL
// Apart from the release, this group holds only getters, so a remote notification cannot be
// changed through these bindings.
#define REMOTE_CALL(name) "DazazEngine.iOS.RemoteNotification::" name
Call<String*(RemoteNotification*)> remoteAlertBody(REMOTE_CALL("get_alertBody()"));
Call<bool(RemoteNotification*)> remoteHasAction(REMOTE_CALL("get_hasAction()"));
Call<int32_t(RemoteNotification*)> remoteBadge(REMOTE_CALL("get_applicationIconBadgeNumber()"));
Call<String*(RemoteNotification*)> remoteSoundName(REMOTE_CALL("get_soundName()"));
Call<Dictionary*(RemoteNotification*)> remoteUserInfo(REMOTE_CALL("get_userInfo()"));
Call<void(RemoteNotification*)> remoteDestroy(REMOTE_CALL("Destroy()"));
#undef REMOTE_CALL

// Runs the release, then the base finalisation whatever happened; a failure
// of the release is raised after it.
template <typename T> void FinalizeWith(T* self)
{
    // Stays empty unless the release throws, which is how the test at the end knows whether there
    // is anything to raise.
    std::exception_ptr failure;
    try
    {
        // Resolved on the concrete type at compile time, so the two notification classes need no
        // common base that declares Destroy.
        self->Destroy();
    }
    catch (...)
    {
        // Catches every exception type, because letting one escape here would skip the base
        // finalisation. The stored pointer keeps the original exception alive for the rethrow.
        failure = std::current_exception();
    }
    // The qualified name selects the base version directly and does not go back through the
    // overridden finalize slot. If this step throws, its own exception leaves at once and the
    // stored one is dropped.
    self->System::Object::FinalizeImpl();
    if (failure)
        std::rethrow_exception(failure);
}
} // namespace LocalNotificationCalls

// Fills the zero point for both fire date conversions. A tick is 100 nanoseconds counted from the
// start of year 1, so midnight UTC on 1 January 2001 is 730485 days, or 63113904000 seconds,
// giving 631139040000000000 ticks.
void LocalNotification::LocalNotificationStaticInit()
{
    referenceDateTicks = System::DateTime::FromDateParts(2001, 1, 1, 0, 0, 0, System::DateTime::kUtc).get_Ticks();
}

// Statics are readied before the engine is asked for its side of the object, so a failure there
// leaves no engine call made for this instance.
LocalNotification::LocalNotification()
{
    EnsureStatics();
    InitWrapper();
}

void LocalNotification::InitWrapper()
{
    LocalNotificationCalls::initWrapper(this);
}
double LocalNotification::GetFireDate()
{
    return LocalNotificationCalls::getFireDate(this);
}
// The binding used here carries a range, unlike the getter's. Its ends follow from the reference
// date: -63113904000 seconds reaches back to the start of year 1, and 252423993599 is the last
// whole second of year 9999.
void LocalNotification::SetFireDate(double seconds)
{
    LocalNotificationCalls::setFireDate(this, seconds);
}

// Turns the engine's seconds back into a date on the UTC scale; nothing here converts it to local
// time. For example, 86400.0 seconds become 864000000000 ticks, which added to the reference give
// midnight on 2 January 2001.
System::DateTime LocalNotification::LocalNotificationGetFireDate()
{
    EnsureStatics();
    const double seconds = GetFireDate();
    // Only the offset passes through floating point; the large reference count is added as an
    // integer and stays exact. The cast cuts off any fraction of a tick towards zero.
    return System::DateTime::FromTicks(referenceDateTicks + int64_t(seconds * 10000000.0));
}

// The inverse of the getter: midnight UTC on 2 January 2001 is 864000000000 ticks past the
// reference and is sent as 86400.0. Dates before 2001 give negative seconds.
void LocalNotification::LocalNotificationSetFireDate(System::DateTime value)
{
    EnsureStatics();
    // The reference is in UTC, so a local time has to be converted first; otherwise the stored
    // moment would be off by the zone's offset.
    const System::DateTime universal = value.ToUniversalTime();
    // The subtraction is done on integers before the conversion to double. Present-day tick counts
    // are near 6e17, beyond the 2^53 up to which a double holds every integer, so converting first
    // would lose low digits.
    SetFireDate(double(universal.get_Ticks() - referenceDateTicks) / 10000000.0);
}

System::String* LocalNotification::get_timeZone()
{
    return LocalNotificationCalls::getTimeZone(this);
}
// The string goes to the engine call as it is, null included; the other string setters here do the
// same.
void LocalNotification::set_timeZone(System::String* value)
{
    LocalNotificationCalls::setTimeZone(this, value);
}
// The cast does not check that the engine's number matches a named unit, so callers may receive a
// value without a name.
CalendarUnit LocalNotification::get_repeatInterval()
{
    return CalendarUnit(LocalNotificationCalls::getRepeatInterval(this));
}
void LocalNotification::set_repeatInterval(CalendarUnit value)
{
    LocalNotificationCalls::setRepeatInterval(this, int32_t(value));
}
CalendarIdentifier LocalNotification::get_repeatCalendar()
{
    return CalendarIdentifier(LocalNotificationCalls::getRepeatCalendar(this));
}
void LocalNotification::set_repeatCalendar(CalendarIdentifier value)
{
    LocalNotificationCalls::setRepeatCalendar(this, int32_t(value));
}
System::String* LocalNotification::get_alertBody()
{
    return LocalNotificationCalls::getAlertBody(this);
}
void LocalNotification::set_alertBody(System::String* value)
{
    LocalNotificationCalls::setAlertBody(this, value);
}
System::String* LocalNotification::get_alertAction()
{
    return LocalNotificationCalls::getAlertAction(this);
}
void LocalNotification::set_alertAction(System::String* value)
{
    LocalNotificationCalls::setAlertAction(this, value);
}
bool LocalNotification::get_hasAction()
{
    return LocalNotificationCalls::getHasAction(this);
}
void LocalNotification::set_hasAction(bool value)
{
    LocalNotificationCalls::setHasAction(this, value);
}
System::String* LocalNotification::get_alertLaunchImage()
{
    return LocalNotificationCalls::getAlertLaunchImage(this);
}
void LocalNotification::set_alertLaunchImage(System::String* value)
{
    LocalNotificationCalls::setAlertLaunchImage(this, value);
}
int32_t LocalNotification::get_applicationIconBadgeNumber()
{
    return LocalNotificationCalls::getBadge(this);
}
void LocalNotification::set_applicationIconBadgeNumber(int32_t value)
{
    LocalNotificationCalls::setBadge(this, value);
}
System::String* LocalNotification::get_soundName()
{
    return LocalNotificationCalls::getSoundName(this);
}
void LocalNotification::set_soundName(System::String* value)
{
    LocalNotificationCalls::setSoundName(this, value);
}
System::String* LocalNotification::get_defaultSoundName()
{
    return LocalNotificationCalls::getDefaultSoundName();
}
System::Collections::IDictionary* LocalNotification::get_userInfo()
{
    return LocalNotificationCalls::getUserInfo(this);
}
// Passes on the dictionary reference itself; no copy or check of its entries is made at this
// level.
void LocalNotification::set_userInfo(System::Collections::IDictionary* value)
{
    LocalNotificationCalls::setUserInfo(this, value);
}
// Releases the engine side only and leaves the managed object to the garbage collector. Within
// this code it is called from the finalizer, through FinalizeWith.
void LocalNotification::Destroy()
{
    LocalNotificationCalls::destroy(this);
}
// Reached through the finalize slot that DefineClass overrides, not by a direct call from the
// other methods.
void LocalNotification::LocalNotificationFinalize()
{
    LocalNotificationCalls::FinalizeWith(this);
}

System::String* RemoteNotification::get_alertBody()
{
    return LocalNotificationCalls::remoteAlertBody(this);
}
bool RemoteNotification::get_hasAction()
{
    return LocalNotificationCalls::remoteHasAction(this);
}
int32_t RemoteNotification::get_applicationIconBadgeNumber()
{
    return LocalNotificationCalls::remoteBadge(this);
}
System::String* RemoteNotification::get_soundName()
{
    return LocalNotificationCalls::remoteSoundName(this);
}
System::Collections::IDictionary* RemoteNotification::get_userInfo()
{
    return LocalNotificationCalls::remoteUserInfo(this);
}
// Must keep this name and take no arguments, because FinalizeWith calls it on both classes.
void RemoteNotification::Destroy()
{
    LocalNotificationCalls::remoteDestroy(this);
}
void RemoteNotification::RemoteNotificationFinalize()
{
    LocalNotificationCalls::FinalizeWith(this);
}

// Pairs each managed name with its C++ enumerator, so the numbers come from the enum declaration
// and are not repeated here. A unit added to the enum needs a line here as well to be registered
// under its name.
void DefineClass(ro2ded::ClassBuilder<CalendarUnit>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.iOS", "CalendarUnit")
        .Value("Era", CalendarUnit::Era)
        .Value("Year", CalendarUnit::Year)
        .Value("Month", CalendarUnit::Month)
        .Value("Day", CalendarUnit::Day)
        .Value("Hour", CalendarUnit::Hour)
        .Value("Minute", CalendarUnit::Minute)
        .Value("Second", CalendarUnit::Second)
        .Value("Week", CalendarUnit::Week)
        .Value("Weekday", CalendarUnit::Weekday)
        .Value("WeekdayOrdinal", CalendarUnit::WeekdayOrdinal)
        .Value("Quarter", CalendarUnit::Quarter);
}

void DefineClass(ro2ded::ClassBuilder<CalendarIdentifier>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.iOS", "CalendarIdentifier")
        .Value("GregorianCalendar", CalendarIdentifier::GregorianCalendar)
        .Value("BuddhistCalendar", CalendarIdentifier::BuddhistCalendar)
        .Value("ChineseCalendar", CalendarIdentifier::ChineseCalendar)
        .Value("HebrewCalendar", CalendarIdentifier::HebrewCalendar)
        .Value("IslamicCalendar", CalendarIdentifier::IslamicCalendar)
        .Value("IslamicCivilCalendar", CalendarIdentifier::IslamicCivilCalendar)
        .Value("JapaneseCalendar", CalendarIdentifier::JapaneseCalendar)
        .Value("RepublicOfChinaCalendar", CalendarIdentifier::RepublicOfChinaCalendar)
        .Value("PersianCalendar", CalendarIdentifier::PersianCalendar)
        .Value("IndianCalendar", CalendarIdentifier::IndianCalendar)
        .Value("ISO8601Calendar", CalendarIdentifier::ISO8601Calendar);
}

// Ties the managed names to the C++ members, which may be named differently: get_fireDate leads to
// LocalNotificationGetFireDate, and m_NSReferenceDateTicks to referenceDateTicks. The
// seconds-based GetFireDate and SetFireDate, InitWrapper and Destroy are not in the table, so this
// registration exposes the fire date only as a date.
void LocalNotification::DefineClass(ro2ded::ClassBuilder<LocalNotification>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.iOS", "LocalNotification")
        .Sealed()
        .Field("notificationPtr", &LocalNotification::notificationPtr, ro2ded::kFieldPrivate)
        .StaticField("m_NSReferenceDateTicks", &LocalNotification::referenceDateTicks, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_fireDate", &LocalNotification::LocalNotificationGetFireDate)
        .Method("set_fireDate", &LocalNotification::LocalNotificationSetFireDate)
        .Method("get_timeZone", &LocalNotification::get_timeZone)
        .Method("set_timeZone", &LocalNotification::set_timeZone)
        .Method("get_repeatInterval", &LocalNotification::get_repeatInterval)
        .Method("set_repeatInterval", &LocalNotification::set_repeatInterval)
        .Method("get_repeatCalendar", &LocalNotification::get_repeatCalendar)
        .Method("set_repeatCalendar", &LocalNotification::set_repeatCalendar)
        .Method("get_alertBody", &LocalNotification::get_alertBody)
        .Method("set_alertBody", &LocalNotification::set_alertBody)
        .Method("get_alertAction", &LocalNotification::get_alertAction)
        .Method("set_alertAction", &LocalNotification::set_alertAction)
        .Method("get_hasAction", &LocalNotification::get_hasAction)
        .Method("set_hasAction", &LocalNotification::set_hasAction)
        .Method("get_alertLaunchImage", &LocalNotification::get_alertLaunchImage)
        .Method("set_alertLaunchImage", &LocalNotification::set_alertLaunchImage)
        .Method("get_applicationIconBadgeNumber", &LocalNotification::get_applicationIconBadgeNumber)
        .Method("set_applicationIconBadgeNumber", &LocalNotification::set_applicationIconBadgeNumber)
        .Method("get_soundName", &LocalNotification::get_soundName)
        .Method("set_soundName", &LocalNotification::set_soundName)
        .Method("get_defaultSoundName", &LocalNotification::get_defaultSoundName)
        .Method("get_userInfo", &LocalNotification::get_userInfo)
        .Method("set_userInfo", &LocalNotification::set_userInfo)
        .Override(System::Object::FinalizeSlot, &LocalNotification::LocalNotificationFinalize);
}

// Registers getters and the finalizer but, unlike LocalNotification, no constructor and no
// setters. The finalize override matters all the more here, since it is the only entry in the
// table that leads to Destroy.
void RemoteNotification::DefineClass(ro2ded::ClassBuilder<RemoteNotification>& c)
{
    c.Name(kEngineAssembly, "DazazEngine.iOS", "RemoteNotification")
        .Sealed()
        .Field("notificationPtr", &RemoteNotification::notificationPtr, ro2ded::kFieldPrivate)
        .Method("get_alertBody", &RemoteNotification::get_alertBody)
        .Method("get_hasAction", &RemoteNotification::get_hasAction)
        .Method("get_applicationIconBadgeNumber", &RemoteNotification::get_applicationIconBadgeNumber)
        .Method("get_soundName", &RemoteNotification::get_soundName)
        .Method("get_userInfo", &RemoteNotification::get_userInfo)
        .Override(System::Object::FinalizeSlot, &RemoteNotification::RemoteNotificationFinalize);
}
} // namespace DazazEngine::iOS
