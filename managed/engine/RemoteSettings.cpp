/*
 * Gives scripts typed lookups of remote settings by key and an event raised when the settings are
 * updated. Lookups forward straight to engine calls and keep no copy of the values. The event is
 * one static delegate, RemoteSettingsUpdated, which the add and remove methods change and
 * CallOnUpdate invokes.
 */
#include "managed/engine/RemoteSettings.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace RemoteSettingsCalls
{
// The string must spell out the managed parameter types in the same order as the C++ signature;
// here (String*, int32_t) matches (System.String,System.Int32).
ro2ded::InternalCall<int32_t(System::String*, int32_t)>
    getInt("DazazEngine.RemoteSettings::GetInt(System.String,System.Int32)");
ro2ded::InternalCall<float(System::String*, float)>
    getFloat("DazazEngine.RemoteSettings::GetFloat(System.String,System.Single)");
ro2ded::InternalCall<System::String*(System::String*, System::String*)>
    getString("DazazEngine.RemoteSettings::GetString(System.String,System.String)");
ro2ded::InternalCall<bool(System::String*, bool)>
    getBool("DazazEngine.RemoteSettings::GetBool(System.String,System.Boolean)");
ro2ded::InternalCall<bool(System::String*)> hasKey("DazazEngine.RemoteSettings::HasKey(System.String)");
ro2ded::InternalCall<int32_t()> getCount("DazazEngine.RemoteSettings::GetCount()");
ro2ded::InternalCall<System::ArrayOf<System::String*>*()> getKeys("DazazEngine.RemoteSettings::GetKeys()");
} // namespace RemoteSettingsCalls

// Registers the delegate type itself, apart from the RemoteSettings class that holds an instance
// of it.
void RemoteSettingsUpdatedHandler::DefineClass(ro2ded::ClassBuilder<RemoteSettingsUpdatedHandler>& c)
{
    DefineDelegate(c, kEngineAssembly, kEngineNamespace, "RemoteSettingsUpdatedHandler");
}

// The default goes to the engine together with the key, so the choice between stored value and
// default is not made here.
int32_t RemoteSettings::GetInt(System::String* key, int32_t defaultValue)
{
    return RemoteSettingsCalls::getInt(key, defaultValue);
}
float RemoteSettings::GetFloat(System::String* key, float defaultValue)
{
    return RemoteSettingsCalls::getFloat(key, defaultValue);
}
System::String* RemoteSettings::GetString(System::String* key, System::String* defaultValue)
{
    return RemoteSettingsCalls::getString(key, defaultValue);
}
// The default string is obtained before the lookup, so String::New runs on each call, even when
// the key exists.
System::String* RemoteSettings::RemoteSettingsGetStringOrEmpty(System::String* key)
{
    return GetString(key, System::String::New(""));
}
bool RemoteSettings::GetBool(System::String* key, bool defaultValue)
{
    return RemoteSettingsCalls::getBool(key, defaultValue);
}
bool RemoteSettings::HasKey(System::String* key)
{
    return RemoteSettingsCalls::hasKey(key);
}
int32_t RemoteSettings::GetCount()
{
    return RemoteSettingsCalls::getCount();
}
System::ArrayOf<System::String*>* RemoteSettings::GetKeys()
{
    return RemoteSettingsCalls::getKeys();
}

// Adding and removing share one helper; the last argument selects the direction, true to add and
// false to remove.
void RemoteSettings::RemoteSettingsAddUpdated(RemoteSettingsUpdatedHandler* handler)
{
    ChangeStaticEvent(RemoteSettingsUpdated, handler, true);
}
void RemoteSettings::RemoteSettingsRemoveUpdated(RemoteSettingsUpdatedHandler* handler)
{
    ChangeStaticEvent(RemoteSettingsUpdated, handler, false);
}
void RemoteSettings::CallOnUpdate()
{
    // The delegate is read once into a local, so the null test and the Invoke use the same object
    // even if the field changes in between. With no subscribers the field is null and nothing is
    // called.
    if (RemoteSettingsUpdatedHandler* handler = RemoteSettingsUpdated)
        handler->Invoke();
}

void RemoteSettings::DefineClass(ro2ded::ClassBuilder<RemoteSettings>& c)
{
    // The delegate field is registered as private, leaving add_Updated and remove_Updated as the
    // way in for subscribers. Each typed getter appears twice under one name: with an explicit
    // default, and with the key alone.
    c.Name(kEngineAssembly, kEngineNamespace, "RemoteSettings")
        .StaticField("RemoteSettingsUpdated", &RemoteSettings::RemoteSettingsUpdated, ro2ded::kFieldPrivate)
        .Method("GetInt", &RemoteSettings::GetInt)
        .Method("GetInt", &RemoteSettings::RemoteSettingsGetIntOrZero)
        .Method("GetFloat", &RemoteSettings::GetFloat)
        .Method("GetFloat", &RemoteSettings::RemoteSettingsGetFloatOrZero)
        .Method("GetString", &RemoteSettings::GetString)
        .Method("GetString", &RemoteSettings::RemoteSettingsGetStringOrEmpty)
        .Method("GetBool", &RemoteSettings::GetBool)
        .Method("GetBool", &RemoteSettings::RemoteSettingsGetBoolOrFalse)
        .Method("HasKey", &RemoteSettings::HasKey)
        .Method("GetCount", &RemoteSettings::GetCount)
        .Method("GetKeys", &RemoteSettings::GetKeys)
        .Method("add_Updated", &RemoteSettings::RemoteSettingsAddUpdated)
        .Method("remove_Updated", &RemoteSettings::RemoteSettingsRemoveUpdated)
        .Method("CallOnUpdate", &RemoteSettings::CallOnUpdate);
}
} // namespace DazazEngine
