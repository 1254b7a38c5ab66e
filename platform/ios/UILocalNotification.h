#pragma once

#include <optional>
#include <string>

#include "platform/ios/NSPropertyList.h"

// Calendar identifiers, as the platform's calendar constants name them.
extern const char* const NSGregorianCalendar;
extern const char* const NSBuddhistCalendar;
extern const char* const NSChineseCalendar;
extern const char* const NSHebrewCalendar;
extern const char* const NSIslamicCalendar;
extern const char* const NSIslamicCivilCalendar;
extern const char* const NSJapaneseCalendar;
extern const char* const NSRepublicOfChinaCalendar;
extern const char* const NSPersianCalendar;
extern const char* const NSIndianCalendar;
extern const char* const NSISO8601Calendar;

// The identifier of the device's current calendar: this host's is the
// Gregorian one.
std::string NSCalendarCurrentIdentifier();

// A local notification the application may schedule: its fire date (seconds
// since 2001-01-01 00:00:00 UTC, none until set), time zone, repeat rule,
// alert texts, badge, sound and user info. Absent texts are nil, not empty.
// Scheduling is not part of the stand-in.
class UILocalNotification
{
public:
    // Whether the class exists on this system, as a lookup by name answers
    // (tests take it away to walk the class-missing path).
    static bool classExists();
    static void setClassExists(bool exists);
    // Notifications alive now (tests watch releases).
    static int liveCount();

    UILocalNotification();
    ~UILocalNotification();
    UILocalNotification(const UILocalNotification&) = delete;
    UILocalNotification& operator=(const UILocalNotification&) = delete;

    std::optional<double> fireDate;
    std::optional<std::string> timeZone;
    // The platform's calendar-unit bits (0: no repeat).
    unsigned repeatInterval = 0;
    std::optional<std::string> repeatCalendar;
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    std::optional<std::string> alertLaunchImage;
    std::optional<std::string> soundName;
    bool hasAction = true;
    int applicationIconBadgeNumber = 0;
    // A dictionary, or null.
    NSPlistRef userInfo;
};

// The name that asks for the system's default notification sound.
extern const char* const UILocalNotificationDefaultSoundName;
