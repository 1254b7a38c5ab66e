#pragma once

#include <map>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/Mutex.h"

class ConfigCallbackMap;
class JsonReadTransfer;

// The named values of the configuration's "prefs" object, typed, for scripts.
// Filled on the analytics worker; read on the main thread; every access
// holds the store's mutex.
class RemoteSettingsStore
{
public:
    enum ValueType
    {
        kInt = 0,
        kFloat = 1,
        kBool = 2,
        kString = 3
    };
    struct Value
    {
        SInt32 type = kInt;
        SInt32 intValue = 0;
        double floatValue = 0.0;
        bool boolValue = false;
        core::string stringValue{kMemString};
    };

    RemoteSettingsStore() = default;
    ~RemoteSettingsStore();
    RemoteSettingsStore(const RemoteSettingsStore&) = delete;
    RemoteSettingsStore& operator=(const RemoteSettingsStore&) = delete;

    // Each answers the default when the key is missing or of another type.
    SInt32 GetInt(const core::string& key, SInt32 defaultValue) const;
    float GetFloat(const core::string& key, float defaultValue) const;
    bool GetBool(const core::string& key, bool defaultValue) const;
    core::string GetString(const core::string& key, const core::string& defaultValue) const;
    bool HasKey(const core::string& key) const;
    size_t GetCount() const;
    // Appends the keys in byte order; false when the store is empty.
    bool GetKeys(dynamic_array<core::string>& keys) const;

    void RegisterListener(ConfigCallbackMap& registry);
    void UnregisterListener();

    // The "prefs" listener: replaces the table and announces the change on
    // the main thread. Nothing happens unless "prefs" is an object.
    static void OnPrefs(void* store, const core::string& key, JsonReadTransfer& reader);

private:
    const Value* Find(const core::string& key, SInt32 type) const;

    mutable Mutex m_Lock;
    std::map<core::string, Value> m_Entries;
    ConfigCallbackMap* m_Registry = nullptr;
};

// Runs the managed "RemoteSettings.CallOnUpdate" (main thread).
void CallRemoteSettingsOnUpdate();
// What announces an update; tests replace it (null restores the managed
// call). Main thread.
typedef void (*RemoteSettingsUpdateFunction)();
void SetRemoteSettingsUpdateFunction(RemoteSettingsUpdateFunction function);
