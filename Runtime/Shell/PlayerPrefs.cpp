/*
 * Keeps integer, float and string preferences in the standard user defaults. Setters wrap the
 * value in a typed object and getters check the kind of the stored object, so reading a key as
 * another kind gives the caller's default. The single-key functions map the key through
 * PlayerPrefsKey first, which keeps reads, writes and deletes on the same entry. Deleting
 * everything works on the store's own key names and ends with a save.
 */
#include "Runtime/Shell/PlayerPrefs.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"
#include "platform/ios/NSUserDefaults.h"

namespace
{
NSUserDefaults& Store()
{
    return NSUserDefaults::standardUserDefaults();
}

bool IsIntegerTypeCode(char code)
{
    // strchr also matches the terminating zero of its string, so a zero code has to be excluded
    // first.
    return code != 0 && std::strchr("cCiIsSlLqQ", code) != nullptr;
}

bool StorePlayerPrefsValue(const core::string& key, const NSDefaultsValue& value)
{
    return Store().setObject(PlayerPrefsKey(key), value);
}
} // namespace

// Different keys can meet in one entry: "a@b" and "a_b" both become "a_b", and the later write
// replaces the earlier one.
PlatformString PlayerPrefsKey(const core::string& key)
{
    PlatformString mapped(key.data(), key.size());
    for (char& c : mapped)
    {
        if (c == '@')
            c = '_';
    }
    return mapped;
}

bool PlayerPrefsSetInt(const core::string& key, SInt32 value)
{
    return StorePlayerPrefsValue(key, NSDefaultsValue::Integer(value, 'q'));
}

bool PlayerPrefsSetFloat(const core::string& key, float value)
{
    return StorePlayerPrefsValue(key, NSDefaultsValue::Float(value));
}

bool PlayerPrefsSetString(const core::string& key, const core::string& value)
{
    // Text that is not valid UTF-8 is converted to an empty string, and that empty string is what
    // gets stored.
    return StorePlayerPrefsValue(key, NSDefaultsValue::String(ToPlatformString(value)));
}

SInt32 PlayerPrefsGetInt(const core::string& key, SInt32 defaultValue)
{
    NSDefaultsValue value;
    if (!Store().objectForKey(PlayerPrefsKey(key), value) || !value.isNumber() || !IsIntegerTypeCode(value.typeCode()))
        return defaultValue;
    // The store keeps 64 bits (another writer of the defaults may have put a
    // wider number there): cut to 32 bits, -2147483649 would read as
    // 2147483647. Such a value is no 32-bit integer, like a float under the
    // key, and reads as the default, with a line.
    const bool unsignedValue = value.isUnsigned();
    const UInt64 positive = unsignedValue ? value.unsignedLongLongValue() : 0;
    // Unsigned values are capped before the cast. Uncapped, 18446744073709551615 would turn into
    // -1 and pass the range check below; capped, it is INT64_MAX and is rejected.
    const SInt64 wide = unsignedValue ? SInt64(std::min<UInt64>(positive, UInt64(INT64_MAX))) : value.longLongValue();
    if (wide < SInt64(INT32_MIN) || wide > SInt64(INT32_MAX))
    {
        if (LogRepeatAllowsKind("PlayerPrefs.GetInt: stored values past 32 bits", kLogTypeWarning))
        {
            // The warning prints the uncapped unsigned value, so the log shows what is really
            // stored.
            const std::string shown =
                unsignedValue ? std::to_string(positive) : std::to_string(static_cast<long long>(wide));
            WarningString(FormatString("PlayerPrefs.GetInt: the stored value %s of key '%s' is not a 32-bit "
                                       "integer; the default %d is answered",
                                       shown.c_str(), key.c_str(), int(defaultValue))
                              .c_str());
        }
        return defaultValue;
    }
    return SInt32(wide);
}

float PlayerPrefsGetFloat(const core::string& key, float defaultValue)
{
    NSDefaultsValue value;
    if (!Store().objectForKey(PlayerPrefsKey(key), value) || !value.isFloatingPoint())
        return defaultValue;
    return value.floatValue();
}

core::string PlayerPrefsGetString(const core::string& key, const core::string& defaultValue)
{
    NSDefaultsValue value;
    if (!Store().objectForKey(PlayerPrefsKey(key), value) || !value.isString())
        return defaultValue;
    // The default covers a missing key or another kind only; a stored string that is not valid
    // UTF-8 reads as empty.
    return ToEngineString(&value.stringValue());
}

bool PlayerPrefsHasKey(const core::string& key)
{
    return Store().hasObjectForKey(PlayerPrefsKey(key));
}

void PlayerPrefsDeleteKey(const core::string& key)
{
    Store().removeObjectForKey(PlayerPrefsKey(key));
}

CallbackArray1<int>& GetPlayerPrefsDeleteAllCallbacks()
{
    static CallbackArray1<int> callbacks;
    return callbacks;
}

// Every key of the application's store goes, whoever wrote it: values an
// earlier installation stored carry no mark of their own.
void PlayerPrefsDeleteAll()
{
    // Listeners told 0 can still read the old values. Those told 1 run before the save, so
    // preferences they write back are part of it.
    GetPlayerPrefsDeleteAllCallbacks().Invoke(0);
    NSUserDefaults& store = Store();
    for (const std::string& key : store.dictionaryRepresentationKeys())
        store.removeObjectForKey(key);
    GetPlayerPrefsDeleteAllCallbacks().Invoke(1);
    PlayerPrefsSave();
}

void PlayerPrefsSave()
{
    Store().synchronize();
}
