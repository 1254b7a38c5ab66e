#pragma once

#include "Runtime/Shell/PlatformStringConversion.h"
#include "Runtime/core/callbacks/CallbackArray.h"
#include "Runtime/core/strings/CoreString.h"

// The game's preferences on the application's user-defaults store. Keys are
// stored with every "@" replaced by "_"; a value's kind is the stored
// object's own kind. Main thread.

PlatformString PlayerPrefsKey(const core::string& key);

bool PlayerPrefsSetInt(const core::string& key, SInt32 value);
bool PlayerPrefsSetFloat(const core::string& key, float value);
bool PlayerPrefsSetString(const core::string& key, const core::string& value);

// An integer number of any integer kind (booleans included), truncated to 32
// bits; anything else gives the default.
SInt32 PlayerPrefsGetInt(const core::string& key, SInt32 defaultValue);
// A 32- or 64-bit floating number; anything else (integers included) gives
// the default.
float PlayerPrefsGetFloat(const core::string& key, float defaultValue);
// A string; anything else gives a copy of the default.
core::string PlayerPrefsGetString(const core::string& key, const core::string& defaultValue);

bool PlayerPrefsHasKey(const core::string& key);
void PlayerPrefsDeleteKey(const core::string& key);
// Setters answer the store's result: false when it refused the value.
// Calls the delete-all callbacks with 0, removes every key PlayerPrefs wrote
// (other keys of the store stay), calls them with 1, then saves.
void PlayerPrefsDeleteAll();
// Writes pending changes to disk now.
void PlayerPrefsSave();

// Callbacks told 0 just before and 1 just after a delete-all (64 at most).
CallbackArray1<int>& GetPlayerPrefsDeleteAllCallbacks();
