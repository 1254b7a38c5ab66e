#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Key-value preferences in the platform's persistent store: integers,
// floats and texts; a write the store refuses raises PlayerPrefsStoreException.
namespace DazazEngine
{
struct PlayerPrefsStoreException : System::Exception
{
    explicit PlayerPrefsStoreException(System::String* message);

    static void DefineClass(ro2ded::ClassBuilder<PlayerPrefsStoreException>& c);
};

struct PlayerPrefs : System::Object
{
    static constexpr const char* kWriteFailedMessage = "Could not store preference value";

    static void PlayerPrefsSetInt(System::String* key, int32_t value);
    static void PlayerPrefsSetFloat(System::String* key, float value);
    static void PlayerPrefsSetString(System::String* key, System::String* value);
    static int32_t GetInt(System::String* key, int32_t defaultValue);
    static int32_t PlayerPrefsGetIntOrZero(System::String* key) { return GetInt(key, 0); }
    static float GetFloat(System::String* key, float defaultValue);
    static float PlayerPrefsGetFloatOrZero(System::String* key) { return GetFloat(key, 0.0f); }
    // For engine-side readers of a stored number that must be finite: a
    // damaged one gives the default, after the stored-value line naming the
    // key. Not part of the managed class.
    static float GetFiniteFloat(System::String* key, float defaultValue);
    static System::String* GetString(System::String* key, System::String* defaultValue);
    static System::String* PlayerPrefsGetStringOrDefault(System::String* key);
    static bool HasKey(System::String* key);
    static void DeleteKey(System::String* key);
    static void DeleteAll();
    static void Save();

    static void DefineClass(ro2ded::ClassBuilder<PlayerPrefs>& c);
};
} // namespace DazazEngine
