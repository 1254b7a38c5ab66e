#pragma once

#include <cstdint>

#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
namespace Collections
{
struct IDictionary;
}
} // namespace System

// The scripts' iOS notifications. Each managed object owns one native record
// of the engine through its first field; the finalizers release it, and the
// runtime runs finalizers only on the main thread (the player loop's
// finalizer pump), where the natives live.
namespace DazazEngine::iOS
{
// The platform's calendar-unit bits, passed through unchanged.
enum class CalendarUnit : int32_t
{
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Week = 256,
    Weekday = 512,
    WeekdayOrdinal = 1024,
    Quarter = 2048,
};
void DefineClass(ro2ded::ClassBuilder<CalendarUnit>& c);

// Indices into the engine's calendar table.
enum class CalendarIdentifier : int32_t
{
    GregorianCalendar = 0,
    BuddhistCalendar = 1,
    ChineseCalendar = 2,
    HebrewCalendar = 3,
    IslamicCalendar = 4,
    IslamicCivilCalendar = 5,
    JapaneseCalendar = 6,
    RepublicOfChinaCalendar = 7,
    PersianCalendar = 8,
    IndianCalendar = 9,
    ISO8601Calendar = 10,
};
void DefineClass(ro2ded::ClassBuilder<CalendarIdentifier>& c);

struct LocalNotification : System::Object
{
    System::IntPtr notificationPtr;

    // Ticks of 2001-01-01 00:00:00 UTC, the platform's reference date.
    static inline int64_t referenceDateTicks = 0;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void LocalNotificationStaticInit();
    static void EnsureStatics() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &LocalNotificationStaticInit); }

    // LocalNotificationConstruct: makes the native record.
    LocalNotification();

    void InitWrapper();
    double GetFireDate();
    void SetFireDate(double seconds);
    System::DateTime LocalNotificationGetFireDate();
    void LocalNotificationSetFireDate(System::DateTime value);
    System::String* get_timeZone();
    void set_timeZone(System::String* value);
    CalendarUnit get_repeatInterval();
    void set_repeatInterval(CalendarUnit value);
    CalendarIdentifier get_repeatCalendar();
    void set_repeatCalendar(CalendarIdentifier value);
    System::String* get_alertBody();
    void set_alertBody(System::String* value);
    System::String* get_alertAction();
    void set_alertAction(System::String* value);
    bool get_hasAction();
    void set_hasAction(bool value);
    System::String* get_alertLaunchImage();
    void set_alertLaunchImage(System::String* value);
    int32_t get_applicationIconBadgeNumber();
    void set_applicationIconBadgeNumber(int32_t value);
    System::String* get_soundName();
    void set_soundName(System::String* value);
    static System::String* get_defaultSoundName();
    System::Collections::IDictionary* get_userInfo();
    void set_userInfo(System::Collections::IDictionary* value);
    void Destroy();
    void LocalNotificationFinalize();

    static void DefineClass(ro2ded::ClassBuilder<LocalNotification>& c);
};

// A received push notification; the engine makes these objects and sets
// their record.
struct RemoteNotification : System::Object
{
    System::IntPtr notificationPtr;

    System::String* get_alertBody();
    bool get_hasAction();
    int32_t get_applicationIconBadgeNumber();
    System::String* get_soundName();
    System::Collections::IDictionary* get_userInfo();
    void Destroy();
    void RemoteNotificationFinalize();

    static void DefineClass(ro2ded::ClassBuilder<RemoteNotification>& c);
};
} // namespace DazazEngine::iOS
