// The native side of "DazazEngine.iOS.LocalNotification" and
// "DazazEngine.iOS.RemoteNotification": the managed objects' first field
// holds the native cell or record; a notification without a platform object
// answers 0, null or false and ignores setters.

#include <cmath>

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/CoreBindings/LocalNotificationWrapper.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/Ro2DedObject.h"

namespace NotificationBindingsDetail
{
// The managed notification classes keep their native pointer as the first
// field, right after the object header.
const size_t kNativePointerOffset = ro2ded::kCachedPtrOffset;

void*& NativeField(ScriptingObjectPtr self)
{
    if (self == nullptr)
        RaiseNullReferenceException(self);
    return *reinterpret_cast<void**>(static_cast<char*>(self) + kNativePointerOffset);
}

UILocalNotification* Local(ScriptingObjectPtr self)
{
    LocalNotificationWrapper* wrapper = static_cast<LocalNotificationWrapper*>(NativeField(self));
    return wrapper != nullptr ? wrapper->notification.get() : nullptr;
}

ScriptingStringPtr OptionalString(const std::optional<std::string>& text)
{
    return text ? NewScriptingString(text->c_str()) : nullptr;
}

std::optional<std::string> OptionalText(ScriptingStringPtr text)
{
    if (text == nullptr)
        return std::nullopt;
    const core::string utf8 = ScriptingStringToCoreString(text);
    return std::string(utf8.c_str(), utf8.size());
}

void InitWrapper(ScriptingObjectPtr self)
{
    void*& field = NativeField(self);
    // A second initialisation must not orphan the first cell.
    delete static_cast<LocalNotificationWrapper*>(field);
    field = CreateLocalNotificationWrapper();
}

void Destroy(ScriptingObjectPtr self)
{
    void*& field = NativeField(self);
    if (field == nullptr)
        return;
    delete static_cast<LocalNotificationWrapper*>(field);
    field = nullptr;
}

double GetFireDate(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr && notification->fireDate ? *notification->fireDate : 0.0;
}
void SetFireDate(ScriptingObjectPtr self, double seconds)
{
    if (UILocalNotification* notification = Local(self))
        notification->fireDate = seconds;
}

ScriptingStringPtr GetTimeZone(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr ? OptionalString(notification->timeZone) : nullptr;
}
void SetTimeZone(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    if (UILocalNotification* notification = Local(self))
        notification->timeZone = OptionalText(name);
}

int GetRepeatInterval(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr ? int(notification->repeatInterval) : 0;
}
void SetRepeatInterval(ScriptingObjectPtr self, int interval)
{
    if (UILocalNotification* notification = Local(self))
        notification->repeatInterval = unsigned(interval);
}

int GetRepeatCalendar(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    if (notification != nullptr && notification->repeatCalendar)
        return CalendarIndexForIdentifier(*notification->repeatCalendar);
    return CalendarIndexForIdentifier(NSCalendarCurrentIdentifier());
}
void SetRepeatCalendar(ScriptingObjectPtr self, int index)
{
    UILocalNotification* notification = Local(self);
    // Indices past the table (and negative ones) leave the calendar as it is.
    if (const char* identifier = CalendarIdentifierForIndex(index); notification != nullptr && identifier != nullptr)
        notification->repeatCalendar = std::string(identifier);
}

#define NOTIFICATION_STRING_PROPERTY(Name, member)                                                                     \
    ScriptingStringPtr Get##Name(ScriptingObjectPtr self)                                                              \
    {                                                                                                                  \
        UILocalNotification* notification = Local(self);                                                               \
        return notification != nullptr ? OptionalString(notification->member) : nullptr;                               \
    }                                                                                                                  \
    void Set##Name(ScriptingObjectPtr self, ScriptingStringPtr value)                                                  \
    {                                                                                                                  \
        if (UILocalNotification* notification = Local(self))                                                           \
            notification->member = OptionalText(value);                                                                \
    }
NOTIFICATION_STRING_PROPERTY(AlertBody, alertBody)
NOTIFICATION_STRING_PROPERTY(AlertAction, alertAction)
NOTIFICATION_STRING_PROPERTY(AlertLaunchImage, alertLaunchImage)
NOTIFICATION_STRING_PROPERTY(SoundName, soundName)
#undef NOTIFICATION_STRING_PROPERTY

bool GetHasAction(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr && notification->hasAction;
}
void SetHasAction(ScriptingObjectPtr self, bool value)
{
    if (UILocalNotification* notification = Local(self))
        notification->hasAction = value;
}

int GetBadgeNumber(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr ? notification->applicationIconBadgeNumber : 0;
}
void SetBadgeNumber(ScriptingObjectPtr self, int value)
{
    if (UILocalNotification* notification = Local(self))
        notification->applicationIconBadgeNumber = value < 0 ? 0 : value;
}

ScriptingStringPtr GetDefaultSoundName()
{
    return NewScriptingString(UILocalNotificationDefaultSoundName);
}

ScriptingObjectPtr UserInfoToScripting(const NSPlistRef& userInfo)
{
    return PlatformValueToScripting(userInfo ? userInfo : NSPlistObject::Dictionary());
}

ScriptingObjectPtr GetUserInfo(ScriptingObjectPtr self)
{
    UILocalNotification* notification = Local(self);
    return notification != nullptr ? UserInfoToScripting(notification->userInfo) : nullptr;
}
void SetUserInfo(ScriptingObjectPtr self, ScriptingObjectPtr dictionary)
{
    UILocalNotification* notification = Local(self);
    if (notification == nullptr)
        return;
    // Converted whole before it replaces anything: a bad entry keeps the old info.
    NSPlistRef converted = ScriptingValueToPlatform(dictionary);
    notification->userInfo = converted && converted->isDictionary() ? converted : nullptr;
}

const ScriptingInternalCall kLocalNotificationCalls[] = {
    CORE_BINDING("DazazEngine.iOS.LocalNotification::InitWrapper", InitWrapper),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::Destroy", Destroy),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::GetFireDate", GetFireDate),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::SetFireDate", SetFireDate),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_timeZone", GetTimeZone),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_timeZone", SetTimeZone),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_repeatInterval", GetRepeatInterval),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_repeatInterval", SetRepeatInterval),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_repeatCalendar", GetRepeatCalendar),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_repeatCalendar", SetRepeatCalendar),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_alertBody", GetAlertBody),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_alertBody", SetAlertBody),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_alertAction", GetAlertAction),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_alertAction", SetAlertAction),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_hasAction", GetHasAction),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_hasAction", SetHasAction),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_alertLaunchImage", GetAlertLaunchImage),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_alertLaunchImage", SetAlertLaunchImage),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_applicationIconBadgeNumber", GetBadgeNumber),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_applicationIconBadgeNumber", SetBadgeNumber),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_soundName", GetSoundName),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_soundName", SetSoundName),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_defaultSoundName", GetDefaultSoundName),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::get_userInfo", GetUserInfo),
    CORE_BINDING("DazazEngine.iOS.LocalNotification::set_userInfo", SetUserInfo),
};
const InternalCallGroup kLocalNotificationGroup("DazazEngine.iOS.LocalNotification", kLocalNotificationCalls);

RemoteNotificationRecord* Remote(ScriptingObjectPtr self)
{
    return static_cast<RemoteNotificationRecord*>(NativeField(self));
}

ScriptingStringPtr RemoteAlertBody(ScriptingObjectPtr self)
{
    RemoteNotificationRecord* record = Remote(self);
    return record != nullptr && record->alertBody ? NewScriptingString(record->alertBody->c_str()) : nullptr;
}
bool RemoteHasAction(ScriptingObjectPtr self)
{
    RemoteNotificationRecord* record = Remote(self);
    return record != nullptr && record->hasAction;
}
int RemoteBadgeNumber(ScriptingObjectPtr self)
{
    RemoteNotificationRecord* record = Remote(self);
    return record != nullptr ? record->applicationIconBadgeNumber : 0;
}
ScriptingStringPtr RemoteSoundName(ScriptingObjectPtr self)
{
    RemoteNotificationRecord* record = Remote(self);
    return record != nullptr && record->soundName ? NewScriptingString(record->soundName->c_str()) : nullptr;
}
ScriptingObjectPtr RemoteUserInfo(ScriptingObjectPtr self)
{
    RemoteNotificationRecord* record = Remote(self);
    return record != nullptr ? UserInfoToScripting(record->userInfo) : nullptr;
}
void RemoteDestroy(ScriptingObjectPtr self)
{
    void*& field = NativeField(self);
    if (field == nullptr)
        return;
    delete static_cast<RemoteNotificationRecord*>(field);
    field = nullptr;
}

const ScriptingInternalCall kRemoteNotificationCalls[] = {
    CORE_BINDING("DazazEngine.iOS.RemoteNotification::get_alertBody", RemoteAlertBody),
    CORE_BINDING("DazazEngine.iOS.RemoteNotification::get_hasAction", RemoteHasAction),
    CORE_BINDING("DazazEngine.iOS.RemoteNotification::get_applicationIconBadgeNumber", RemoteBadgeNumber),
    CORE_BINDING("DazazEngine.iOS.RemoteNotification::get_soundName", RemoteSoundName),
    CORE_BINDING("DazazEngine.iOS.RemoteNotification::get_userInfo", RemoteUserInfo),
    CORE_BINDING("DazazEngine.iOS.RemoteNotification::Destroy", RemoteDestroy),
};
const InternalCallGroup kRemoteNotificationGroup("DazazEngine.iOS.RemoteNotification", kRemoteNotificationCalls);
} // namespace NotificationBindingsDetail
