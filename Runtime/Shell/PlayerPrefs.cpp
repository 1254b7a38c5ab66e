#include "Runtime/Shell/PlayerPrefs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ios/NSUserDefaults.h"

namespace
{
NSUserDefaults& Store()
{
    return NSUserDefaults::standardUserDefaults();
}

bool IsIntegerTypeCode(char code)
{
    return code != 0 && std::strchr("cCiIsSlLqQ", code) != nullptr;
}

// The keys PlayerPrefs wrote, kept in the store itself so that they are
// saved with the values; DeleteAll removes only these, never keys other
// parts of the application keep in the same store. The index's own key
// contains "@", which no PlayerPrefs key can (PlayerPrefsKey maps it to
// "_"). Each key is stored as "<length>:<key>".
const char kPlayerPrefsKeyIndex[] = "@PlayerPrefsKeys";

std::vector<std::string> ReadPlayerPrefsKeyIndex()
{
    std::vector<std::string> keys;
    NSDefaultsValue value;
    if (!Store().objectForKey(kPlayerPrefsKeyIndex, value) || !value.isString())
        return keys;
    const std::string& text = value.stringValue();
    size_t pos = 0;
    while (pos < text.size())
    {
        const size_t colon = text.find(':', pos);
        if (colon == std::string::npos)
            break;
        char* end = nullptr;
        const unsigned long long length = std::strtoull(text.c_str() + pos, &end, 10);
        if (end != text.c_str() + colon || length > text.size() - colon - 1)
            break; // a damaged index ends here; what was read stays usable
        keys.push_back(text.substr(colon + 1, size_t(length)));
        pos = colon + 1 + size_t(length);
    }
    return keys;
}

void WritePlayerPrefsKeyIndex(const std::vector<std::string>& keys)
{
    if (keys.empty())
    {
        Store().removeObjectForKey(kPlayerPrefsKeyIndex);
        return;
    }
    std::string text;
    for (const std::string& key : keys)
        text += std::to_string(key.size()) + ":" + key;
    Store().setObject(kPlayerPrefsKeyIndex, NSDefaultsValue::String(text));
}

bool StorePlayerPrefsValue(const core::string& key, const NSDefaultsValue& value)
{
    const PlatformString mapped = PlayerPrefsKey(key);
    if (!Store().setObject(mapped, value))
        return false;
    std::vector<std::string> keys = ReadPlayerPrefsKeyIndex();
    if (std::find(keys.begin(), keys.end(), mapped) == keys.end())
    {
        keys.push_back(mapped);
        WritePlayerPrefsKeyIndex(keys);
    }
    return true;
}
} // namespace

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
    return StorePlayerPrefsValue(key, NSDefaultsValue::String(ToPlatformString(value)));
}

SInt32 PlayerPrefsGetInt(const core::string& key, SInt32 defaultValue)
{
    NSDefaultsValue value;
    if (!Store().objectForKey(PlayerPrefsKey(key), value) || !value.isNumber() || !IsIntegerTypeCode(value.typeCode()))
        return defaultValue;
    return value.intValue();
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
    return ToEngineString(&value.stringValue());
}

bool PlayerPrefsHasKey(const core::string& key)
{
    return Store().hasObjectForKey(PlayerPrefsKey(key));
}

void PlayerPrefsDeleteKey(const core::string& key)
{
    const PlatformString mapped = PlayerPrefsKey(key);
    Store().removeObjectForKey(mapped);
    std::vector<std::string> keys = ReadPlayerPrefsKeyIndex();
    const auto found = std::find(keys.begin(), keys.end(), mapped);
    if (found != keys.end())
    {
        keys.erase(found);
        WritePlayerPrefsKeyIndex(keys);
    }
}

CallbackArray1<int>& GetPlayerPrefsDeleteAllCallbacks()
{
    static CallbackArray1<int> callbacks;
    return callbacks;
}

void PlayerPrefsDeleteAll()
{
    GetPlayerPrefsDeleteAllCallbacks().Invoke(0);
    NSUserDefaults& store = Store();
    for (const std::string& key : ReadPlayerPrefsKeyIndex())
        store.removeObjectForKey(key);
    store.removeObjectForKey(kPlayerPrefsKeyIndex);
    GetPlayerPrefsDeleteAllCallbacks().Invoke(1);
    PlayerPrefsSave();
}

void PlayerPrefsSave()
{
    Store().synchronize();
}
