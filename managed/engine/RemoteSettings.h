/*
 * Declares a static, key-based read of configuration values in which the typed getters take the
 * default to hand back, and the shorter int, float and bool forms forward to them with zero or
 * false. Subscribers sit in one static delegate shared by the whole program, which the add, remove
 * and CallOnUpdate functions exist to serve.
 */
#pragma once

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The read side of the analytics client's remote configuration; the engine
// runs CallOnUpdate by name when the configuration was refreshed.
namespace DazazEngine
{
struct RemoteSettingsUpdatedHandler : ro2ded::DelegateType<RemoteSettingsUpdatedHandler, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<RemoteSettingsUpdatedHandler>& c);
};

struct RemoteSettings : System::Object
{
    // Starts out null, so code that runs the delegate has to allow for there being no handler yet.
    static inline RemoteSettingsUpdatedHandler* RemoteSettingsUpdated = nullptr;

    static int32_t GetInt(System::String* key, int32_t defaultValue);
    // A returned 0 can be a stored 0 or the default; HasKey is there to tell the two apart.
    static int32_t RemoteSettingsGetIntOrZero(System::String* key) { return GetInt(key, 0); }
    static float GetFloat(System::String* key, float defaultValue);
    static float RemoteSettingsGetFloatOrZero(System::String* key) { return GetFloat(key, 0.0f); }
    static System::String* GetString(System::String* key, System::String* defaultValue);
    // The default of the one-argument form is the empty string.
    static System::String* RemoteSettingsGetStringOrEmpty(System::String* key);
    static bool GetBool(System::String* key, bool defaultValue);
    static bool RemoteSettingsGetBoolOrFalse(System::String* key) { return GetBool(key, false); }
    static bool HasKey(System::String* key);
    static int32_t GetCount();
    static System::ArrayOf<System::String*>* GetKeys();

    static void RemoteSettingsAddUpdated(RemoteSettingsUpdatedHandler* handler);
    static void RemoteSettingsRemoveUpdated(RemoteSettingsUpdatedHandler* handler);
    static void CallOnUpdate();

    static void DefineClass(ro2ded::ClassBuilder<RemoteSettings>& c);
};
} // namespace DazazEngine
