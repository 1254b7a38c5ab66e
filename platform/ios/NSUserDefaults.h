#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/ios/NSDefaultsValue.h"

// The application's user-defaults store: typed objects under text keys, kept
// in memory and written to one file by synchronize (atomically: a temporary
// file renamed over the old one). A second store over the same file sees what
// the first one synchronized. A registration domain (not persisted) answers
// keys the application never set, such as "AppleLanguages". Thread-safe.
class NSUserDefaults
{
public:
    // A store over the given file, loading what is in it.
    explicit NSUserDefaults(const std::string& filePath);

    // The process's store: "<bundle identifier>.plist" in the preferences
    // folder, loaded on first use.
    static NSUserDefaults& standardUserDefaults();
    // Drops the process's store without saving (tests and restarts); the next
    // standardUserDefaults loads the file again.
    static void resetStandardUserDefaults();

    // The object under key, from the application's values, else the
    // registration domain; false when neither has one.
    bool objectForKey(const std::string& key, NSDefaultsValue& out) const;
    bool hasObjectForKey(const std::string& key) const;

    // False, storing nothing, while the store refuses writes.
    bool setObject(const std::string& key, const NSDefaultsValue& value);
    void setInteger(const std::string& key, SInt64 value) { setObject(key, NSDefaultsValue::Integer(value, 'q')); }
    void setFloat(const std::string& key, float value) { setObject(key, NSDefaultsValue::Float(value)); }
    void setDouble(const std::string& key, double value) { setObject(key, NSDefaultsValue::Double(value)); }
    void setBool(const std::string& key, bool value) { setObject(key, NSDefaultsValue::Bool(value)); }
    void setString(const std::string& key, const std::string& value) { setObject(key, NSDefaultsValue::String(value)); }
    void removeObjectForKey(const std::string& key);

    // The strings of a list value, empty when the key holds no list.
    std::vector<std::string> stringArrayForKey(const std::string& key) const;

    // Keys of the application's values, in key order.
    std::vector<std::string> dictionaryRepresentationKeys() const;

    // Values answered for keys the application did not set; not persisted.
    void registerDefault(const std::string& key, const NSDefaultsValue& value);

    // Writes pending changes to the file; true when nothing was pending or
    // the write succeeded.
    bool synchronize();
    bool hasPendingChanges() const;

    // Makes the store refuse every write, as a full or locked device does
    // (tests).
    void setRefusesWrites(bool refuses);

private:
    void Load();

    std::string m_FilePath;
    mutable std::mutex m_Lock;
    std::map<std::string, NSDefaultsValue> m_Values;
    std::map<std::string, NSDefaultsValue> m_Registered;
    bool m_Dirty;
    bool m_RefusesWrites = false;
};

// The user's languages from the host ("LANGUAGE", else "LC_ALL",
// "LC_MESSAGES" or "LANG"), as tags such as "zh-CN"; the process's store
// answers them under "AppleLanguages".
std::vector<std::string> HostPreferredLanguages();
