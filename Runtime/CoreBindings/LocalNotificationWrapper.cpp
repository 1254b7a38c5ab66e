#include "Runtime/CoreBindings/LocalNotificationWrapper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/Collections/NonGenericInterfaces.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/String.h"

namespace LocalNotificationWrapperDetail
{
const char* const* CalendarTable()
{
    static const char* const table[kCalendarIdentifierCount] = {
        NSGregorianCalendar, NSBuddhistCalendar,     NSChineseCalendar,  NSHebrewCalendar,
        NSIslamicCalendar,   NSIslamicCivilCalendar, NSJapaneseCalendar, NSRepublicOfChinaCalendar,
        NSPersianCalendar,   NSIndianCalendar,       NSISO8601Calendar};
    return table;
}

// Ticks of the platform's reference date, 2001-01-01 00:00:00.
const SInt64 kReferenceDateTicks = 631139040000000000LL;

[[noreturn]] void RaiseInvalidKeyValueType()
{
    RaiseDazazException("Invalid key/value type.");
}

System::Object* AsObject(ScriptingObjectPtr value)
{
    return static_cast<System::Object*>(static_cast<Ro2DedObject*>(value));
}

template <typename T> bool IsBoxed(System::Object* value)
{
    return ro2ded::GetObjectClass(value) == ro2ded::ClassOf<T>();
}

ScriptingObjectPtr NumberToScripting(const NSPlistObject& number)
{
    const char* type = number.objCType();
    if (type[0] == 0 || type[1] != 0)
        return nullptr;
    switch (type[0])
    {
    case 'c':
        return ro2ded::Box<bool>(number.boolValue());
    case 'i':
        return ro2ded::Box<int32_t>(number.intValue());
    case 'q':
        return ro2ded::Box<int64_t>(number.longLongValue());
    case 'f':
        return ro2ded::Box<float>(number.floatValue());
    case 'd':
        return ro2ded::Box<double>(number.doubleValue());
    default:
        return nullptr;
    }
}
} // namespace LocalNotificationWrapperDetail

const char* CalendarIdentifierForIndex(int index)
{
    if (index < 0 || index >= kCalendarIdentifierCount)
        return nullptr;
    return LocalNotificationWrapperDetail::CalendarTable()[index];
}

int CalendarIndexForIdentifier(const std::string& identifier)
{
    for (int i = 0; i < kCalendarIdentifierCount; ++i)
        if (identifier == LocalNotificationWrapperDetail::CalendarTable()[i])
            return i;
    return 0;
}

LocalNotificationWrapper* CreateLocalNotificationWrapper()
{
    LocalNotificationWrapper* wrapper = new LocalNotificationWrapper();
    if (UILocalNotification::classExists())
        wrapper->notification.reset(new UILocalNotification());
    return wrapper;
}

ScriptingObjectPtr PlatformValueToScripting(const NSPlistRef& value)
{
    using namespace LocalNotificationWrapperDetail;
    using namespace System::Collections;
    if (!value)
        return nullptr;
    switch (value->kind())
    {
    case NSPlistObject::kDictionary:
    {
        Hashtable* table = ro2ded::New<Hashtable>();
        for (const auto& entry : value->entries())
        {
            if (!entry.first || !entry.first->isString())
                RaiseInvalidKeyValueType();
            ScriptingObjectPtr converted = PlatformValueToScripting(entry.second);
            if (converted != nullptr)
                table->Add(NewScriptingString(entry.first->stringValue().c_str()), AsObject(converted));
        }
        return table;
    }
    case NSPlistObject::kArray:
    {
        ArrayList* list = ro2ded::New<ArrayList>();
        for (const NSPlistRef& item : value->items())
        {
            ScriptingObjectPtr converted = PlatformValueToScripting(item);
            if (converted != nullptr)
                list->Add(AsObject(converted));
        }
        return list;
    }
    case NSPlistObject::kString:
        return NewScriptingString(value->stringValue().c_str());
    case NSPlistObject::kData:
    {
        ArrayList* list = ro2ded::New<ArrayList>();
        for (UInt8 byte : value->bytes())
            list->Add(ro2ded::Box<uint8_t>(byte));
        return list;
    }
    case NSPlistObject::kDate:
    {
        const double ticks = std::trunc(value->timeIntervalSinceReferenceDate() * 10000000.0);
        // Dates outside the span of managed date-times are not values scripts can hold.
        if (!std::isfinite(ticks) || std::fabs(ticks) > 9.0e18)
            RaiseInvalidKeyValueType();
        return ro2ded::Box(System::DateTime::FromTicks(SInt64(ticks) + kReferenceDateTicks));
    }
    case NSPlistObject::kNumber:
        return NumberToScripting(*value);
    }
    RaiseInvalidKeyValueType();
}

namespace LocalNotificationWrapperDetail
{
// The dictionaries and lists being converted, outermost first: one that
// holds itself (directly or further in) has no property-list form, and
// following it would never end.
std::vector<const System::Object*>& ContainersInConversion()
{
    static std::vector<const System::Object*> containers;
    return containers;
}

class ContainerInConversion
{
public:
    explicit ContainerInConversion(const System::Object* container)
    {
        std::vector<const System::Object*>& open = ContainersInConversion();
        if (std::find(open.begin(), open.end(), container) != open.end())
            RaiseInvalidKeyValueType();
        open.push_back(container);
    }
    ~ContainerInConversion() { ContainersInConversion().pop_back(); }
    ContainerInConversion(const ContainerInConversion&) = delete;
    ContainerInConversion& operator=(const ContainerInConversion&) = delete;
};
} // namespace LocalNotificationWrapperDetail

NSPlistRef ScriptingValueToPlatform(ScriptingObjectPtr managed)
{
    using namespace LocalNotificationWrapperDetail;
    using namespace System::Collections;
    System::Object* value = AsObject(managed);
    if (value == nullptr)
        return nullptr;
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<IDictionary>()))
    {
        const ContainerInConversion open(value);
        NSPlistRef dictionary = NSPlistObject::Dictionary();
        IDictionaryEnumerator* entries = ro2ded::NullCheck(ro2ded::AsInterface<IDictionary>(value)->GetEnumerator());
        while (entries->MoveNext())
        {
            System::Object* key = entries->get_Key();
            if (ro2ded::As<System::String>(key) == nullptr)
                RaiseInvalidKeyValueType();
            // A refused key drops its entry, as a null value does.
            core::string keyText;
            if (!ScriptingStringToCoreStringChecked(static_cast<System::String*>(key), "LocalNotification.userInfo",
                                                    "key", keyText))
                continue;
            NSPlistRef converted = ScriptingValueToPlatform(entries->get_Value());
            if (converted)
                dictionary->setObjectForKey(converted, keyText.c_str());
        }
        return dictionary;
    }
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<IList>()))
    {
        const ContainerInConversion open(value);
        IList* list = ro2ded::AsInterface<IList>(value);
        const int32_t count = list->get_Count();
        if (count > 0 && IsBoxed<uint8_t>(list->get_Item(0)))
        {
            std::vector<UInt8> bytes;
            bytes.reserve(size_t(count));
            for (int32_t i = 0; i < count; ++i)
            {
                System::Object* item = list->get_Item(i);
                if (!IsBoxed<uint8_t>(item))
                    RaiseInvalidKeyValueType();
                bytes.push_back(ro2ded::Unbox<uint8_t>(item));
            }
            return NSPlistObject::Data(bytes);
        }
        NSPlistRef array = NSPlistObject::Array();
        for (int32_t i = 0; i < count; ++i)
            if (NSPlistRef converted = ScriptingValueToPlatform(list->get_Item(i)))
                array->addObject(converted);
        return array;
    }
    if (System::String* text = ro2ded::As<System::String>(value))
    {
        core::string utf8;
        if (!ScriptingStringToCoreStringChecked(text, "LocalNotification.userInfo", "value", utf8))
            return nullptr;
        return NSPlistObject::String(utf8.c_str());
    }
    if (IsBoxed<System::DateTime>(value))
    {
        const System::DateTime universal = ro2ded::Unbox<System::DateTime>(value).ToUniversalTime();
        return NSPlistObject::Date(double(universal.get_Ticks() - kReferenceDateTicks) / 10000000.0);
    }
    if (IsBoxed<int32_t>(value))
        return NSPlistObject::NumberWithInt(ro2ded::Unbox<int32_t>(value));
    if (IsBoxed<int64_t>(value))
        return NSPlistObject::NumberWithInteger(ro2ded::Unbox<int64_t>(value));
    if (IsBoxed<float>(value))
        return NSPlistObject::NumberWithFloat(ro2ded::Unbox<float>(value));
    if (IsBoxed<double>(value))
        return NSPlistObject::NumberWithDouble(ro2ded::Unbox<double>(value));
    if (IsBoxed<bool>(value))
        return NSPlistObject::NumberWithBool(ro2ded::Unbox<bool>(value));
    RaiseInvalidKeyValueType();
}

namespace
{
std::deque<std::unique_ptr<RemoteNotificationRecord>> s_ReceivedRemoteNotifications;

bool IsKind(const NSPlistRef& value, NSPlistObject::Kind kind)
{
    return value && value->kind() == kind;
}
} // namespace

std::unique_ptr<RemoteNotificationRecord> CreateRemoteNotificationRecord(const NSPlistRef& payload)
{
    auto record = std::make_unique<RemoteNotificationRecord>();
    if (!IsKind(payload, NSPlistObject::kDictionary))
        return record;
    record->userInfo = payload;
    const NSPlistRef aps = payload->objectForKey("aps");
    if (!IsKind(aps, NSPlistObject::kDictionary))
        return record;
    NSPlistRef alert = aps->objectForKey("alert");
    if (IsKind(alert, NSPlistObject::kDictionary))
        alert = alert->objectForKey("body");
    if (IsKind(alert, NSPlistObject::kString))
    {
        record->alertBody = alert->stringValue().c_str();
        record->hasAction = true;
    }
    const NSPlistRef badge = aps->objectForKey("badge");
    if (IsKind(badge, NSPlistObject::kNumber))
        record->applicationIconBadgeNumber = badge->intValue();
    const NSPlistRef sound = aps->objectForKey("sound");
    if (IsKind(sound, NSPlistObject::kString))
        record->soundName = sound->stringValue().c_str();
    return record;
}

void AddReceivedRemoteNotification(std::unique_ptr<RemoteNotificationRecord> record)
{
    if (record)
        s_ReceivedRemoteNotifications.push_back(std::move(record));
}

size_t ReceivedRemoteNotificationCount()
{
    return s_ReceivedRemoteNotifications.size();
}

std::unique_ptr<RemoteNotificationRecord> TakeReceivedRemoteNotification()
{
    if (s_ReceivedRemoteNotifications.empty())
        return nullptr;
    std::unique_ptr<RemoteNotificationRecord> oldest = std::move(s_ReceivedRemoteNotifications.front());
    s_ReceivedRemoteNotifications.pop_front();
    return oldest;
}

void ClearReceivedRemoteNotifications()
{
    s_ReceivedRemoteNotifications.clear();
}
