/*
 * Defines the calendar and sound names and keeps two process-wide values for local notifications:
 * whether the class is reported as existing, and how many objects are alive. Both are atomic, so
 * they can be read and changed from different threads.
 */
#include "platform/ios/UILocalNotification.h"

#include <atomic>

const char* const NSGregorianCalendar = "gregorian";
const char* const NSBuddhistCalendar = "buddhist";
const char* const NSChineseCalendar = "chinese";
const char* const NSHebrewCalendar = "hebrew";
const char* const NSIslamicCalendar = "islamic";
const char* const NSIslamicCivilCalendar = "islamic-civil";
const char* const NSJapaneseCalendar = "japanese";
const char* const NSRepublicOfChinaCalendar = "roc";
const char* const NSPersianCalendar = "persian";
const char* const NSIndianCalendar = "indian";
const char* const NSISO8601Calendar = "iso8601";

const char* const UILocalNotificationDefaultSoundName = "UILocalNotificationDefaultSoundName";

namespace ui_local_notification
{
std::atomic<bool> s_ClassExists{true};
std::atomic<int> s_Live{0};
} // namespace ui_local_notification

std::string NSCalendarCurrentIdentifier()
{
    // The answer is fixed and does not depend on the host's locale.
    return NSGregorianCalendar;
}

bool UILocalNotification::classExists()
{
    return ui_local_notification::s_ClassExists.load();
}

void UILocalNotification::setClassExists(bool exists)
{
    // This changes only what classExists answers; construction does not consult the flag.
    ui_local_notification::s_ClassExists.store(exists);
}

UILocalNotification::UILocalNotification()
{
    // Copying is deleted, so this constructor and the destructor account for every object and the
    // count returns to zero once all are destroyed.
    ++ui_local_notification::s_Live;
}

UILocalNotification::~UILocalNotification()
{
    --ui_local_notification::s_Live;
}

int UILocalNotification::liveCount()
{
    return ui_local_notification::s_Live.load();
}
