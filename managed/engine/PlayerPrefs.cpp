/*
 * Gives access to stored key-value preferences by forwarding to engine calls that are bound by
 * signature text. The setters check the key, make the call and turn a false result into
 * PlayerPrefsStoreException, while the plain getters, the deletions and Save pass their arguments
 * straight through. DefineClass publishes the functions under their managed names.
 */
#include "managed/engine/PlayerPrefs.h"

#include <string>

#include "Runtime/core/log/StoredValueCheck.h"
#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace PlayerPrefsCalls
{
// The C++ signature in the template must agree with the managed one in the text: int32_t stands
// beside System.Int32, float beside System.Single.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Works by joining adjacent string literals, so name has to be a literal. HasKey, for instance, is
// bound as DazazEngine.PlayerPrefs::HasKey(System.String).
#define PREFS_CALL(name) "DazazEngine.PlayerPrefs::" name
Call<bool(System::String*, int32_t)> trySetInt(PREFS_CALL("TrySetInt(System.String,System.Int32)"));
Call<bool(System::String*, float)> trySetFloat(PREFS_CALL("TrySetFloat(System.String,System.Single)"));
Call<bool(System::String*, System::String*)> trySetString(PREFS_CALL("TrySetSetString(System.String,System.String)"));
Call<int32_t(System::String*, int32_t)> getInt(PREFS_CALL("GetInt(System.String,System.Int32)"));
Call<float(System::String*, float)> getFloat(PREFS_CALL("GetFloat(System.String,System.Single)"));
Call<System::String*(System::String*, System::String*)> getString(PREFS_CALL("GetString(System.String,System.String)"));
Call<bool(System::String*)> hasKey(PREFS_CALL("HasKey(System.String)"));
Call<void(System::String*)> deleteKey(PREFS_CALL("DeleteKey(System.String)"));
Call<void()> deleteAll(PREFS_CALL("DeleteAll()"));
Call<void()> save(PREFS_CALL("Save()"));
#undef PREFS_CALL

// A null key would be stored as the empty one.
void RequireKey(System::String* key)
{
    // The setters call this before they write, so a null key raises and stores nothing. The
    // getters, HasKey and DeleteKey hand the key on untested.
    if (key == nullptr)
        ro2ded::RaiseArgumentNullException("key");
}

// Turns the result of a write into control flow: a setter that returns normally has had its write
// accepted, and callers need no return value to check.
void Stored(bool written)
{
    if (!written)
        ro2ded::Raise(ro2ded::New<PlayerPrefsStoreException>(System::String::New(PlayerPrefs::kWriteFailedMessage)));
}
} // namespace PlayerPrefsCalls

PlayerPrefsStoreException::PlayerPrefsStoreException(System::String* message) : System::Exception(message) {}

void PlayerPrefs::PlayerPrefsSetInt(System::String* key, int32_t value)
{
    PlayerPrefsCalls::RequireKey(key);
    PlayerPrefsCalls::Stored(PlayerPrefsCalls::trySetInt(key, value));
}
void PlayerPrefs::PlayerPrefsSetFloat(System::String* key, float value)
{
    PlayerPrefsCalls::RequireKey(key);
    PlayerPrefsCalls::Stored(PlayerPrefsCalls::trySetFloat(key, value));
}
void PlayerPrefs::PlayerPrefsSetString(System::String* key, System::String* value)
{
    // Only the key is tested; a null value goes on to the call as it is.
    PlayerPrefsCalls::RequireKey(key);
    PlayerPrefsCalls::Stored(PlayerPrefsCalls::trySetString(key, value));
}
int32_t PlayerPrefs::GetInt(System::String* key, int32_t defaultValue)
{
    // The default travels with the call and is not applied here, so this side cannot tell a
    // missing key from a stored value equal to the default. HasKey is the separate question for
    // that.
    return PlayerPrefsCalls::getInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(System::String* key, float defaultValue)
{
    return PlayerPrefsCalls::getFloat(key, defaultValue);
}
float PlayerPrefs::GetFiniteFloat(System::String* key, float defaultValue, const char* reader, const char* field)
{
    const std::string name = std::string(reader) + " '" + ro2ded::ToUtf8(key) + "'";
    return StoredValueCheck::Finite(StoredValueSite("player preferences", name.c_str()), field,
                                    GetFloat(key, defaultValue), defaultValue);
}
System::String* PlayerPrefs::GetString(System::String* key, System::String* defaultValue)
{
    return PlayerPrefsCalls::getString(key, defaultValue);
}
System::String* PlayerPrefs::PlayerPrefsGetStringOrDefault(System::String* key)
{
    return GetString(key, System::String::New(""));
}
bool PlayerPrefs::HasKey(System::String* key)
{
    return PlayerPrefsCalls::hasKey(key);
}
void PlayerPrefs::DeleteKey(System::String* key)
{
    PlayerPrefsCalls::deleteKey(key);
}
void PlayerPrefs::DeleteAll()
{
    PlayerPrefsCalls::deleteAll();
}
void PlayerPrefs::Save()
{
    PlayerPrefsCalls::save();
}

void PlayerPrefsStoreException::DefineClass(ro2ded::ClassBuilder<PlayerPrefsStoreException>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "PlayerPrefsStoreException")
        .Parent<System::Exception>()
        .Constructor<System::String*>();
}
void PlayerPrefs::DefineClass(ro2ded::ClassBuilder<PlayerPrefs>& c)
{
    // GetInt, GetFloat and GetString are each registered twice, as managed overloads that differ
    // in their parameters. The one-argument forms have their own C++ names, so that taking their
    // address is unambiguous, and they lead back to the two-argument ones: GetInt(key) runs
    // GetInt(key, 0).
    c.Name(kEngineAssembly, kEngineNamespace, "PlayerPrefs")
        .Method("SetInt", &PlayerPrefs::PlayerPrefsSetInt)
        .Method("SetFloat", &PlayerPrefs::PlayerPrefsSetFloat)
        .Method("SetString", &PlayerPrefs::PlayerPrefsSetString)
        .Method("GetInt", &PlayerPrefs::GetInt)
        .Method("GetInt", &PlayerPrefs::PlayerPrefsGetIntOrZero)
        .Method("GetFloat", &PlayerPrefs::GetFloat)
        .Method("GetFloat", &PlayerPrefs::PlayerPrefsGetFloatOrZero)
        .Method("GetString", &PlayerPrefs::GetString)
        .Method("GetString", &PlayerPrefs::PlayerPrefsGetStringOrDefault)
        .Method("HasKey", &PlayerPrefs::HasKey)
        .Method("DeleteKey", &PlayerPrefs::DeleteKey)
        .Method("DeleteAll", &PlayerPrefs::DeleteAll)
        .Method("Save", &PlayerPrefs::Save);
}
} // namespace DazazEngine
