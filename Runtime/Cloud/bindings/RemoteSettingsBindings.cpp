// The native side of "DazazEngine.RemoteSettings": lookups in the analytics
// client's remote-settings store. They never write the store.

#include "Runtime/Cloud/DazazConnectClient.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace RemoteSettingsBindingsDetail
{
RemoteSettingsStore& Store()
{
    return GetDazazConnectClient()->GetRemoteSettings();
}

SInt32 GetInt(ScriptingStringPtr key, SInt32 defaultValue)
{
    return Store().GetInt(ScriptingStringToCoreString(key), defaultValue);
}

float GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return Store().GetFloat(ScriptingStringToCoreString(key), defaultValue);
}

bool GetBool(ScriptingStringPtr key, bool defaultValue)
{
    return Store().GetBool(ScriptingStringToCoreString(key), defaultValue);
}

ScriptingStringPtr GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    // A null default comes back as "".
    const core::string text =
        Store().GetString(ScriptingStringToCoreString(key), ScriptingStringToCoreString(defaultValue));
    return NewScriptingStringWithLength(text.c_str(), text.size());
}

bool HasKey(ScriptingStringPtr key)
{
    return Store().HasKey(ScriptingStringToCoreString(key));
}

SInt32 GetCount()
{
    return static_cast<SInt32>(Store().GetCount());
}

ScriptingArrayPtr GetKeys()
{
    dynamic_array<core::string> keys(kMemTempAlloc);
    Store().GetKeys(keys);
    ScriptingArrayPtr array = NewScriptingArray(GetCommonScriptingClasses().string, sizeof(ScriptingStringPtr),
                                                static_cast<int32_t>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i)
        SetScriptingArrayStringElement(array, static_cast<int32_t>(i),
                                       NewScriptingStringWithLength(keys[i].c_str(), keys[i].size()));
    return array;
}

const ScriptingInternalCall kRemoteSettingsCalls[] = {
    {"DazazEngine.RemoteSettings::GetInt", &GetInt},   {"DazazEngine.RemoteSettings::GetFloat", &GetFloat},
    {"DazazEngine.RemoteSettings::GetBool", &GetBool}, {"DazazEngine.RemoteSettings::GetString", &GetString},
    {"DazazEngine.RemoteSettings::HasKey", &HasKey},   {"DazazEngine.RemoteSettings::GetCount", &GetCount},
    {"DazazEngine.RemoteSettings::GetKeys", &GetKeys},
};
const InternalCallGroup kRemoteSettingsGroup("DazazEngine.RemoteSettings", kRemoteSettingsCalls);
} // namespace RemoteSettingsBindingsDetail
