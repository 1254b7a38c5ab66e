// The native side of "DazazEngine.PlayerPrefs": converts the managed strings
// and forwards to the shell's preference store.

#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/scripting/ScriptingMarshalling.h"

namespace PlayerPrefsBindingsDetail
{
// Managed PlayerPrefs calls land in these small forwarders, which keep no state of their own. Keys
// and string values pass through Text on the way in, while numbers go through unchanged. Whatever
// the shell call returns is handed straight back, except in GetString, which has to build a
// managed string. The table at the end pairs managed method names with these functions, and the
// group object ties that table to the class name.
core::string Text(ScriptingStringPtr text)
{
    return ScriptingStringToCoreString(text);
}

bool TrySetInt(ScriptingStringPtr key, int value)
{
    return PlayerPrefsSetInt(Text(key), value);
}
bool TrySetFloat(ScriptingStringPtr key, float value)
{
    return PlayerPrefsSetFloat(Text(key), value);
}
bool TrySetString(ScriptingStringPtr key, ScriptingStringPtr value)
{
    return PlayerPrefsSetString(Text(key), Text(value));
}
int GetInt(ScriptingStringPtr key, int defaultValue)
{
    return PlayerPrefsGetInt(Text(key), defaultValue);
}
float GetFloat(ScriptingStringPtr key, float defaultValue)
{
    return PlayerPrefsGetFloat(Text(key), defaultValue);
}
ScriptingStringPtr GetString(ScriptingStringPtr key, ScriptingStringPtr defaultValue)
{
    // The default is converted on every call, and choosing between it and a stored value is left
    // to the shell.
    const core::string value = PlayerPrefsGetString(Text(key), Text(defaultValue));
    // The size goes along with the pointer, so the length does not depend on finding a terminating
    // zero.
    return NewScriptingStringWithLength(value.data(), value.size());
}
bool HasKey(ScriptingStringPtr key)
{
    return PlayerPrefsHasKey(Text(key));
}
void DeleteKey(ScriptingStringPtr key)
{
    PlayerPrefsDeleteKey(Text(key));
}
void DeleteAll()
{
    PlayerPrefsDeleteAll();
}
void Save()
{
    PlayerPrefsSave();
}

const ScriptingInternalCall kPlayerPrefsCalls[] = {
    CORE_BINDING("DazazEngine.PlayerPrefs::TrySetInt", TrySetInt),
    CORE_BINDING("DazazEngine.PlayerPrefs::TrySetFloat", TrySetFloat),
    CORE_BINDING("DazazEngine.PlayerPrefs::TrySetSetString", TrySetString),
    CORE_BINDING("DazazEngine.PlayerPrefs::GetInt", GetInt),
    CORE_BINDING("DazazEngine.PlayerPrefs::GetFloat", GetFloat),
    CORE_BINDING("DazazEngine.PlayerPrefs::GetString", GetString),
    CORE_BINDING("DazazEngine.PlayerPrefs::HasKey", HasKey),
    CORE_BINDING("DazazEngine.PlayerPrefs::DeleteKey", DeleteKey),
    CORE_BINDING("DazazEngine.PlayerPrefs::DeleteAll", DeleteAll),
    CORE_BINDING("DazazEngine.PlayerPrefs::Save", Save),
};
// Built during static initialisation; the table is defined above it in the same file, so it is
// initialised first.
const InternalCallGroup kPlayerPrefsGroup("DazazEngine.PlayerPrefs", kPlayerPrefsCalls);
} // namespace PlayerPrefsBindingsDetail
