#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "Runtime/Shell/PlatformStringConversion.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "platform/ios/NSPropertyList.h"
#include "platform/ios/UILocalNotification.h"

// The native side of the scripts' local notifications, and the conversion of
// property-list values to managed objects and back that their user info
// needs. Main thread only.

// Number of calendars in the calendar table (indices 0-10).
const int kCalendarIdentifierCount = 11;
// The platform identifier of a calendar index, or null outside the table.
const char* CalendarIdentifierForIndex(int index);
// The index of an identifier; 0 when it is not in the table.
int CalendarIndexForIdentifier(const std::string& identifier);

// The handle cell a managed LocalNotification keeps: one reference to the
// platform notification, or none when the platform lacks the class. Every
// operation below does nothing, or answers null, 0 or false, without one.
struct LocalNotificationWrapper
{
    std::unique_ptr<UILocalNotification> notification;
};
static_assert(sizeof(LocalNotificationWrapper) == sizeof(void*), "the handle cell is one pointer wide");

// A new cell with a new notification when the class exists.
LocalNotificationWrapper* CreateLocalNotificationWrapper();

// A received push notification as the shell hands it to scripts: read only.
struct RemoteNotificationRecord
{
    // Absent when the push has none: scripts read null, not "".
    std::optional<core::string> alertBody;
    bool hasAction = false;
    int applicationIconBadgeNumber = 0;
    std::optional<core::string> soundName;
    // A dictionary, or null.
    NSPlistRef userInfo;
};

// The record of a push's payload: the alert body is the "aps" entry's
// "alert" text (or that alert's "body" when it is a dictionary), with an
// action when there is an alert; the badge and sound are its "badge" and
// "sound"; the whole payload is the user info. Entries of other kinds are
// ignored; a payload that is not a dictionary gives an empty record.
std::unique_ptr<RemoteNotificationRecord> CreateRemoteNotificationRecord(const NSPlistRef& payload);
// Pushes received while the application runs, oldest first, until a caller
// takes them. Main thread.
void AddReceivedRemoteNotification(std::unique_ptr<RemoteNotificationRecord> record);
size_t ReceivedRemoteNotificationCount();
// The oldest received record, handed over (null when none).
std::unique_ptr<RemoteNotificationRecord> TakeReceivedRemoteNotification();
void ClearReceivedRemoteNotifications();

// A property-list value as a managed object: dictionaries become Hashtables
// (string keys only), arrays and data ArrayLists, dates DateTimes, numbers
// boxed Boolean, Int32, Int64, Single or Double by their type encoding (other
// encodings give null, and such entries are skipped). Keys that are not
// strings and values of other kinds raise DazazException "Invalid key/value
// type.".
ScriptingObjectPtr PlatformValueToScripting(const NSPlistRef& value);
// A managed value as a property-list value: IDictionary (string keys), IList
// (a list whose first element is a Byte becomes data, every element a Byte),
// String, DateTime, Int32, Int64, Single, Double, Boolean; null gives null.
// Anything else raises DazazException "Invalid key/value type.".
NSPlistRef ScriptingValueToPlatform(ScriptingObjectPtr value);
