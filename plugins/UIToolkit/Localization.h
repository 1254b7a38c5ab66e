/*
 * Declares a text dictionary whose whole state sits in static members, so all callers share one
 * set of tables and there is no instance to create or pass around. Two delegate types link it to
 * the rest of the program: one supplies file contents by name, the other announces a change.
 * Tables hold either one string per key or an array of strings per key, and overrides have a table
 * of their own. Several entry points are thin forwards: Translate ends in Get, and LoadCsvBytes
 * ends in LoadCsv.
 */
#pragma once

#include <cstdint>

#include "managed/engine/TextAsset.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

struct Localization;

// Fetches a file's bytes by name; null when there is no such file.
struct LocalizationLoaderCallback
    : ro2ded::DelegateType<LocalizationLoaderCallback, System::ArrayOf<uint8_t>*(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<LocalizationLoaderCallback>& c);
};

// Carries no arguments, so a listener has to ask Localization for what is now in force, for
// example through GetLanguage or Get.
struct LocalizationChangedCallback : ro2ded::DelegateType<LocalizationChangedCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<LocalizationChangedCallback>& c);
};

// The process-wide text dictionary: every language of a table file in
// memory at once, the chosen language kept in the preferences, variants
// for touch and controller play, run-time overrides, and a notice to the
// interface when texts change.
struct Localization : System::Object
{
    typedef LocalizationLoaderCallback LoaderCallback;
    typedef LocalizationChangedCallback ChangedCallback;
    // One string per key; singleTable and overrides share this shape.
    typedef System::Collections::Generic::Dictionary<System::String*, System::String*> TextTable;
    // An array of strings per key, so it can't be swapped for a TextTable.
    typedef System::Collections::Generic::Dictionary<System::String*, System::ArrayOf<System::String*>*> LanguageTable;

    // The inline statics have one definition for all source files that include this header, so a
    // change made in one is seen in the others. Null until something assigns a loader.
    static inline LoaderCallback* loader = nullptr;
    static inline ChangedCallback* onChanged = nullptr;
    static inline bool loaded = false;
    static inline System::ArrayOf<System::String*>* languages = nullptr;
    static inline TextTable* singleTable = nullptr;
    static inline LanguageTable* table = nullptr;
    static inline TextTable* overrides = nullptr;
    // Starts at -1, which is no valid array index, so check it before indexing with it.
    static inline int32_t languageIndex = -1;
    static inline System::String* currentLanguage = nullptr;
    static inline bool notifying = false;

    // Back to the start state (nothing loaded, no language).
    static void ResetStatics();

    static System::String* Get(System::String* key);
    static System::String* Format(System::String* key, System::ArrayOf<System::Object*>* arguments);
    static bool HasKey(System::String* key);
    static System::String* GetLanguage();
    static void SetLanguage(System::String* language);
    static System::ArrayOf<System::String*>* GetKnownLanguages();
    static LanguageTable* GetTable();
    static void SetTable(LanguageTable* value);
    static bool LoadCsv(System::ArrayOf<uint8_t>* bytes, DazazEngine::TextAsset* asset, bool merge);
    // Passes no asset and turns merging off; call LoadCsv itself to merge raw bytes.
    static bool LoadCsvBytes(System::ArrayOf<uint8_t>* bytes) { return LoadCsv(bytes, nullptr, false); }
    static bool LoadCsvAsset(DazazEngine::TextAsset* asset, bool merge);
    static void LoadSingleLanguage(System::String* language, System::ArrayOf<uint8_t>* bytes);
    static void LoadSingleLanguageAsset(DazazEngine::TextAsset* asset);
    static void SetSingleLanguage(System::String* language, TextTable* dictionary);
    static void SetSingleText(System::String* key, System::String* text);
    static void SetText(System::String* language, System::String* key, System::String* text);
    static void SetOverride(System::String* key, System::String* text);
    static void ClearOverrides();
    // Constant: it says nothing about whether a table is loaded.
    static bool AlwaysActive() { return true; }
    static System::String* Translate(System::String* key) { return Get(key); }

    // Steps.
    static bool LoadTables(System::String* language);
    static bool LoadAndSelect(System::String* language);
    static bool SelectLanguage(System::String* language);
    static void AddCsvRow(System::ArrayOf<System::String*>* row, System::ArrayOf<System::String*>* headerLanguages,
                          System::Collections::Generic::Dictionary<System::String*, int32_t>* languageMap);
    static System::ArrayOf<System::String*>*
    ExtractRowTexts(System::ArrayOf<System::String*>* row, System::ArrayOf<System::String*>* headerLanguages,
                    System::Collections::Generic::Dictionary<System::String*, int32_t>* languageMap);
    static bool HasLanguage(System::String* language);

    static void DefineClass(ro2ded::ClassBuilder<Localization>& c);
};
