/*
 * Looks up translated texts by key and keeps the tables, the chosen language and the change
 * notices behind that lookup. Texts come either from a CSV table with one column per language or
 * from a dictionary for a single language, and overrides can replace both. All state is static and
 * loaded on first use: Get, GetTable and GetKnownLanguages load when nothing is loaded yet. An
 * entry's text array is indexed by position in the languages array, so the two must change
 * together. Selecting a language stores it in the player preferences, then calls the change
 * callback and broadcasts to the UI roots.
 */
#include "plugins/UIToolkit/Localization.h"

#include <algorithm>
#include <cstring>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/PlayerPrefs.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/UIToolkit/ByteLineReader.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

using System::String;

namespace localization_detail
{
typedef System::ArrayOf<String*> StringArray;
typedef System::Collections::Generic::Dictionary<String*, int32_t> LanguageMap;

String* Literal(const char* text)
{
    return String::New(text);
}

String* StoredLanguage()
{
    // The second argument is what comes back while no language has been stored.
    return DazazEngine::PlayerPrefs::GetString(Literal(uitoolkit::kLanguageKey), Literal(uitoolkit::kDefaultLanguage));
}

void StoreLanguage(String* language)
{
    DazazEngine::PlayerPrefs::PlayerPrefsSetString(Literal(uitoolkit::kLanguageKey), language);
}

// The first position of value (ordinal comparison), or -1.
int32_t Find(StringArray* array, String* value)
{
    if (array == nullptr)
        return -1;
    for (int32_t i = 0; i < array->get_Length(); ++i)
    {
        if (String::Equals(array->Data()[i], value))
            return i;
    }
    return -1;
}

// A file's bytes by name: the game's loader when installed, else a text
// asset of the application's resources.
System::ArrayOf<uint8_t>* FetchBytes(String* name)
{
    if (Localization::loader != nullptr)
        return Localization::loader->Invoke(name);
    DazazEngine::TextAsset* asset = ro2ded::As<DazazEngine::TextAsset>(
        DazazEngine::Resources::Load(name, System::Type::Of<DazazEngine::TextAsset>()));
    return DazazEngine::Object::ObjectToBool(asset) ? asset->get_bytes() : nullptr;
}

void Notify()
{
    if (Localization::onChanged != nullptr)
        Localization::onChanged->Invoke();
}

void NotifyAndBroadcast()
{
    Notify();
    // The callback runs before the broadcast, so whatever it loads is in place when the UI roots
    // get the message.
    UIRoot::Broadcast(Literal(uitoolkit::kLanguageChangedMessage));
}

// A new language column: every entry's texts grow by one slot, which starts
// with the entry's first-language text.
void AppendLanguage(String* language)
{
    StringArray* known = Localization::languages;
    const int32_t n = known != nullptr ? known->get_Length() : 0;
    // With languages {English, French} and German added, n is 2 and German takes index 2. An entry
    // {Hi, Salut} becomes {Hi, Salut, Hi}, so the new language shows the first one's text until
    // its own is set.
    StringArray* grown = StringArray::New(n + 1);
    for (int32_t i = 0; i < n; ++i)
        grown->Data()[i] = known->Data()[i];
    grown->Data()[n] = language;
    Localization::languages = grown;
    // Filling a second dictionary avoids changing the table while the loop walks it. The table
    // object is replaced, so a pointer taken from GetTable earlier no longer sees later changes.
    auto* rebuilt = ro2ded::New<Localization::LanguageTable>();
    for (auto entry : *Localization::table)
    {
        StringArray* texts = StringArray::New(n + 1);
        StringArray* old = entry.value;
        // An entry can be shorter than the language list; its missing slots stay null. One longer
        // than the list is cut to n, which keeps slot n for the new language.
        const int32_t kept = old != nullptr ? std::min(old->get_Length(), n) : 0;
        for (int32_t i = 0; i < kept; ++i)
            texts->Data()[i] = old->Data()[i];
        texts->Data()[n] = old != nullptr && old->get_Length() > 0 ? old->Data()[0] : nullptr;
        rebuilt->set_Item(entry.key, texts);
    }
    Localization::table = rebuilt;
}

StringArray* CopyFields(GrowableList<String*>* fields, int32_t from)
{
    // Counts by size and not by the buffer's length, as only the first size slots hold fields. A
    // from of 1 leaves out the key column.
    StringArray* copy = StringArray::New(fields->size - from);
    for (int32_t i = from; i < fields->size; ++i)
        copy->Data()[i - from] = fields->buffer->Data()[i];
    return copy;
}
} // namespace localization_detail

// Allocates nothing: it also runs at runtime shut-down, after the last
// managed call; the first use afterwards creates the tables.
void Localization::ResetStatics()
{
    loader = nullptr;
    onChanged = nullptr;
    loaded = false;
    languages = nullptr;
    singleTable = nullptr;
    table = nullptr;
    overrides = nullptr;
    // -1 means the column is not resolved yet; Get then searches for the current language again.
    languageIndex = -1;
    currentLanguage = nullptr;
    notifying = false;
}

namespace localization_detail
{
// The dictionaries only: a loader or change callback set before the first
// use stays.
void EnsureTables()
{
    if (Localization::singleTable == nullptr)
        Localization::singleTable = ro2ded::New<Localization::TextTable>();
    if (Localization::table == nullptr)
        Localization::table = ro2ded::New<Localization::LanguageTable>();
    if (Localization::overrides == nullptr)
        Localization::overrides = ro2ded::New<Localization::TextTable>();
}
} // namespace localization_detail

// Tries the CSV resource first, then a file named after the language. Returns false when neither
// gives any data.
bool Localization::LoadTables(String* language)
{
    localization_detail::EnsureTables();
    System::ArrayOf<uint8_t>* bytes = nullptr;
    if (!loaded)
    {
        bytes = localization_detail::FetchBytes(localization_detail::Literal(uitoolkit::kLocalizationResource));
        // Set even when no bytes were found, so a missing CSV is not fetched again at every
        // lookup. On later calls bytes stays null, LoadCsv returns false at once and only the
        // single-language file is tried.
        loaded = true;
    }
    if (LoadCsv(bytes, nullptr, false))
        return true;
    String* name = String::IsNullOrEmpty(language) ? currentLanguage : language;
    if (String::IsNullOrEmpty(name))
        return false;
    System::ArrayOf<uint8_t>* single = localization_detail::FetchBytes(name);
    if (single == nullptr)
        return false;
    LoadSingleLanguage(name, single);
    return true;
}

// Reads a CSV whose header is a key column followed by languages, and either replaces the table or
// merges into it. Returns false before changing the languages or the table if there are no bytes
// or the header names no language.
bool Localization::LoadCsv(System::ArrayOf<uint8_t>* bytes, DazazEngine::TextAsset*, bool merge)
{
    localization_detail::EnsureTables();
    if (bytes == nullptr)
        return false;
    ByteLineReader* reader = ro2ded::New<ByteLineReader>(bytes);
    GrowableList<String*>* header = reader->ReadCsvRecord();
    if (header == nullptr || header->size < 2)
        return false;
    // A header {KEY, English, French} gives {English, French}, so language i stands in file column
    // i + 1.
    localization_detail::StringArray* fileLanguages = localization_detail::CopyFields(header, 1);
    // With no current language the load counts as a first one: it replaces the table and takes the
    // language from the preferences, even if the caller asked for a merge.
    if (String::IsNullOrEmpty(currentLanguage))
        loaded = false;
    // Merging needs languages to merge into; without them the file replaces everything. A load
    // made from inside the change callback merges whatever the merge argument says.
    const bool mergeMode = loaded && (merge || notifying) && languages != nullptr && languages->get_Length() > 0;
    // Null tells AddCsvRow and ExtractRowTexts that the table is being replaced and that row
    // columns already follow the order of languages.
    localization_detail::StringArray* headerLanguages = nullptr;
    if (!mergeMode)
    {
        table->Clear();
        languages = fileLanguages;
        if (!loaded)
        {
            // The file's first language is the default when the player has not stored one.
            currentLanguage = DazazEngine::PlayerPrefs::GetString(localization_detail::Literal(uitoolkit::kLanguageKey),
                                                                  languages->Data()[0]);
            loaded = true;
        }
        const int32_t found = localization_detail::Find(languages, currentLanguage);
        if (found >= 0)
            languageIndex = found;
    }
    else
    {
        headerLanguages = fileLanguages;
        // New languages get their columns before the map is built and the rows are read, so each
        // language in the header has an index by then.
        for (String* language : *fileLanguages)
        {
            if (!HasLanguage(language))
                localization_detail::AppendLanguage(language);
        }
    }
    auto* languageMap = ro2ded::New<localization_detail::LanguageMap>();
    for (int32_t i = 0; i < languages->get_Length(); ++i)
    {
        // A language named twice keeps its first column.
        if (!languageMap->ContainsKey(languages->Data()[i]))
            languageMap->set_Item(languages->Data()[i], i);
    }
    // Reading stops at the end of the data or at a record without fields, while a record with an
    // empty key is only skipped.
    for (GrowableList<String*>* row = reader->ReadCsvRecord(); row != nullptr && row->size > 0;
         row = reader->ReadCsvRecord())
    {
        if (String::IsNullOrEmpty(row->buffer->Data()[0]))
            continue;
        AddCsvRow(localization_detail::CopyFields(row, 0), headerLanguages, languageMap);
    }
    if (!notifying && onChanged != nullptr)
    {
        // Loads from inside the callback merge and raise no second notice.
        notifying = true;
        ChangedCallback* callback = onChanged;
        // With onChanged cleared, a language selected inside the callback does not call it again
        // through Notify. The broadcast to the UI roots still goes out.
        onChanged = nullptr;
        try
        {
            callback->Invoke();
        }
        catch (...)
        {
            // Restored before rethrowing; otherwise the callback would be lost, and with notifying
            // still set later loads would merge and raise no notice.
            onChanged = callback;
            notifying = false;
            throw;
        }
        onChanged = callback;
        notifying = false;
    }
    return true;
}

bool Localization::LoadCsvAsset(DazazEngine::TextAsset* asset, bool merge)
{
    return LoadCsv(ro2ded::NullCheck(asset)->get_bytes(), asset, merge);
}

// Stores one row under its key. A row with a key but no text column is ignored, so it cannot blank
// an existing entry.
void Localization::AddCsvRow(localization_detail::StringArray* row, localization_detail::StringArray* headerLanguages,
                             localization_detail::LanguageMap* languageMap)
{
    if (row->get_Length() < 2 || String::IsNullOrEmpty(row->Data()[0]))
        return;
    String* key = row->Data()[0];
    localization_detail::StringArray* texts = ExtractRowTexts(row, headerLanguages, languageMap);
    if (table->ContainsKey(key))
    {
        // The later row wins. When merging, a known key is the normal case, so only a replacing
        // load warns about it.
        table->set_Item(key, texts);
        if (headerLanguages == nullptr)
            GameLog::LogWarning(String::Concat(localization_detail::Literal(uitoolkit::kRepeatedKeyText), key,
                                               localization_detail::Literal(uitoolkit::kRepeatedKeyTailText)));
        return;
    }
    try
    {
        table->Add(key, texts);
    }
    catch (const ro2ded::ManagedException& failure)
    {
        // A failed add costs only this row: the error is logged and the load goes on.
        GameLog::LogError(String::Concat(String::Concat(localization_detail::Literal(uitoolkit::kAddFailedText), key,
                                                        localization_detail::Literal(uitoolkit::kAddFailedTailText)),
                                         String::New(failure.what())));
    }
}

// Turns a file row into an array ordered like languages. When merging it writes into the entry's
// existing array, so languages the file does not name keep their texts.
localization_detail::StringArray* Localization::ExtractRowTexts(localization_detail::StringArray* row,
                                                                localization_detail::StringArray* headerLanguages,
                                                                localization_detail::LanguageMap* languageMap)
{
    const int32_t known = languages->get_Length();
    if (headerLanguages == nullptr)
    {
        localization_detail::StringArray* texts = localization_detail::StringArray::New(known);
        // Fields beyond the known languages are dropped, and missing ones stay null. With two
        // languages, {ok, Yes, Oui, Ja} gives {Yes, Oui}.
        for (int32_t i = 1; i < row->get_Length() && i < known + 1; ++i)
            texts->Data()[i - 1] = row->Data()[i];
        return texts;
    }
    localization_detail::StringArray* texts = nullptr;
    if (!table->TryGetValue(row->Data()[0], texts) || texts == nullptr)
        texts = localization_detail::StringArray::New(known);
    // Columns are matched by language name, not by position. If languages is {English, French} and
    // the file's header is {KEY, French}, then j = 0 maps to column 1 and row field 1 goes to slot
    // 1. Short rows leave the remaining slots as they were.
    for (int32_t j = 0; j < headerLanguages->get_Length(); ++j)
    {
        int32_t column = -1;
        if (row->get_Length() > j + 1 && languageMap->TryGetValue(headerLanguages->Data()[j], column) &&
            column < texts->get_Length())
            texts->Data()[column] = row->Data()[j + 1];
    }
    return texts;
}

bool Localization::HasLanguage(String* language)
{
    return localization_detail::Find(languages, language) >= 0;
}

// Switches to a language that is a column of the loaded table. On failure it returns false with
// the index unresolved, and leaves the stored preference and the single-language texts alone.
bool Localization::SelectLanguage(String* language)
{
    localization_detail::EnsureTables();
    languageIndex = -1;
    if (table->get_Count() == 0)
        return false;
    const int32_t found = localization_detail::Find(languages, language);
    if (found < 0)
        return false;
    // The table now supplies the texts, so those of a previously loaded single language must not
    // answer for keys the table lacks.
    singleTable->Clear();
    languageIndex = found;
    currentLanguage = language;
    localization_detail::StoreLanguage(language);
    // Comes last, so listeners that call Get already see the new language and index.
    localization_detail::NotifyAndBroadcast();
    return true;
}

bool Localization::LoadAndSelect(String* language)
{
    localization_detail::EnsureTables();
    if (!String::IsNullOrEmpty(language))
    {
        // LoadTables may succeed through a single-language file. The table is then still empty,
        // SelectLanguage fails, and the singleTable check below reports the success.
        if (table->get_Count() == 0 && !LoadTables(language))
            return false;
        if (SelectLanguage(language))
            return true;
    }
    if (singleTable->get_Count() > 0)
        return true;
    // Reached when the language could not be selected and there are no single-language texts. The
    // table is emptied even if it held other languages.
    singleTable->Clear();
    table->Clear();
    // An empty language also removes the stored choice, so the next read gets the default again.
    if (String::IsNullOrEmpty(language))
        DazazEngine::PlayerPrefs::DeleteKey(localization_detail::Literal(uitoolkit::kLanguageKey));
    return false;
}

String* Localization::GetLanguage()
{
    if (String::IsNullOrEmpty(currentLanguage))
    {
        // Set before loading, because the load notifies listeners that may ask for the language
        // again; a non-empty value keeps them from starting a second load.
        currentLanguage = localization_detail::StoredLanguage();
        LoadAndSelect(currentLanguage);
    }
    return currentLanguage;
}

void Localization::SetLanguage(String* language)
{
    if (String::Equals(language, currentLanguage))
        return;
    currentLanguage = language;
    LoadAndSelect(language);
}

// The result can be null when no data was found, so callers must check it.
System::ArrayOf<String*>* Localization::GetKnownLanguages()
{
    localization_detail::EnsureTables();
    if (!loaded)
        LoadTables(localization_detail::StoredLanguage());
    return languages;
}

Localization::LanguageTable* Localization::GetTable()
{
    localization_detail::EnsureTables();
    if (!loaded)
        LoadTables(localization_detail::StoredLanguage());
    return table;
}

// A null table would break every later lookup: it empties the table instead.
void Localization::SetTable(LanguageTable* value)
{
    localization_detail::EnsureTables();
    // The languages array is not touched, so the texts of the new table must follow its order. A
    // null value also marks the data as not loaded, which makes the next lookup load it again.
    table = value != nullptr ? value : ro2ded::New<LanguageTable>();
    loaded = value != nullptr;
}

void Localization::LoadSingleLanguage(String* language, System::ArrayOf<uint8_t>* bytes)
{
    ByteLineReader* reader = ro2ded::New<ByteLineReader>(bytes);
    SetSingleLanguage(language, reader->ReadDictionary());
}

void Localization::LoadSingleLanguageAsset(DazazEngine::TextAsset* asset)
{
    ro2ded::NullCheck(asset);
    LoadSingleLanguage(asset->get_name(), asset->get_bytes());
}

// Makes one language the only known one and takes its texts from the dictionary. The index is
// reset because the old one belonged to the previous languages array.
void Localization::SetSingleLanguage(String* language, TextTable* dictionary)
{
    localization_detail::EnsureTables();
    currentLanguage = language;
    localization_detail::StoreLanguage(language);
    singleTable = dictionary != nullptr ? dictionary : ro2ded::New<TextTable>();
    loaded = true;
    languageIndex = -1;
    languages = localization_detail::StringArray::New(1);
    languages->Data()[0] = language;
    localization_detail::NotifyAndBroadcast();
}

void Localization::SetSingleText(String* key, String* text)
{
    localization_detail::EnsureTables();
    // No change notice is raised, so labels already showing the key are not told about the new
    // text.
    singleTable->set_Item(key, text);
}

// Sets one text in one language, adding the language as a new column when it is unknown and the
// key when it is missing.
void Localization::SetText(String* language, String* key, String* text)
{
    localization_detail::StringArray* known = GetKnownLanguages();
    if (known == nullptr)
    {
        languages = localization_detail::StringArray::New(1);
        languages->Data()[0] = language;
        known = languages;
    }
    const int32_t found = localization_detail::Find(known, language);
    if (found >= 0)
    {
        if (!table->ContainsKey(key))
        {
            localization_detail::StringArray* texts = localization_detail::StringArray::New(known->get_Length());
            // A new key also gets the text in slot 0, since Get falls back to that slot for
            // languages without a text of their own.
            texts->Data()[0] = text;
            table->set_Item(key, texts);
        }
        table->get_Item(key)->At(found) = text;
        return;
    }
    // known is still the array from before the append, so n is the index of the new column: with
    // two languages before, the text goes to slot 2.
    const int32_t n = known->get_Length();
    localization_detail::AppendLanguage(language);
    if (!table->ContainsKey(key))
    {
        localization_detail::StringArray* texts = localization_detail::StringArray::New(n + 1);
        texts->Data()[0] = text;
        table->set_Item(key, texts);
    }
    table->get_Item(key)->At(n) = text;
}

void Localization::SetOverride(String* key, String* text)
{
    localization_detail::EnsureTables();
    // An empty text removes the override, so an override cannot be used to blank a text.
    if (String::IsNullOrEmpty(text))
        overrides->Remove(key);
    else
        overrides->set_Item(key, text);
}

void Localization::ClearOverrides()
{
    localization_detail::EnsureTables();
    overrides->Clear();
}

// Finds the text for a key, trying the variant for the current control scheme before the plain
// key. Within each, overrides come first, then the table, then the single-language texts. A
// variant found in any of them therefore beats an override of the plain key.
String* Localization::Get(String* key)
{
    if (String::IsNullOrEmpty(key))
        return nullptr;
    localization_detail::EnsureTables();
    if (!loaded)
        LoadTables(localization_detail::StoredLanguage());
    if (languages == nullptr)
    {
        GameLog::LogError(localization_detail::Literal(uitoolkit::kNoDataText));
        return nullptr;
    }
    String* language = GetLanguage();
    // Selecting a single language or failing to select one leaves the index at -1, so it is worked
    // out here once and kept.
    if (languageIndex == -1)
        languageIndex = localization_detail::Find(languages, language);
    if (languageIndex == -1)
    {
        // An unknown language falls back to the first column. This changes the current language
        // for the session but not the stored preference.
        languageIndex = 0;
        currentLanguage = languages->Data()[0];
        GameLog::LogWarning(String::Concat(localization_detail::Literal(uitoolkit::kLanguageNotFoundText), language));
    }
    String* text = nullptr;
    localization_detail::StringArray* texts = nullptr;
    const int32_t scheme = UICamera::GetControlScheme();
    // Scheme 1 looks for the key with the touch suffix and scheme 2 for the one with the
    // controller suffix; other schemes go straight to the plain key.
    if (scheme == 1 || scheme == 2)
    {
        String* variant = String::Concat(
            key, localization_detail::Literal(scheme == 1 ? uitoolkit::kTouchSuffix : uitoolkit::kControllerSuffix));
        if (overrides->TryGetValue(variant, text))
            return text;
        // The variant row wins even when its text is empty.
        if (languageIndex != -1 && table->TryGetValue(variant, texts) && texts != nullptr &&
            texts->get_Length() > languageIndex)
            return texts->Data()[languageIndex];
        if (singleTable->TryGetValue(variant, text))
            return text;
    }
    if (overrides->TryGetValue(key, text))
        return text;
    if (languageIndex != -1 && table->TryGetValue(key, texts) && texts != nullptr)
    {
        // An empty or missing text falls back to the first language's. Once the table has a row
        // for the key, the single-language texts are not consulted.
        if (texts->get_Length() > languageIndex && !String::IsNullOrEmpty(texts->Data()[languageIndex]))
            return texts->Data()[languageIndex];
        return texts->get_Length() > 0 ? texts->Data()[0] : nullptr;
    }
    if (singleTable->TryGetValue(key, text))
        return text;
    // Returning the key itself keeps a missing translation visible on screen.
    return key;
}

String* Localization::Format(String* key, System::ArrayOf<System::Object*>* arguments)
{
    // The translated text is the pattern, so the placeholders in every language must fit the
    // arguments passed.
    return String::Format(Get(key), arguments);
}

bool Localization::HasKey(String* key)
{
    localization_detail::EnsureTables();
    if (!loaded)
        SetLanguage(localization_detail::StoredLanguage());
    String* touch = String::Concat(key, localization_detail::Literal(uitoolkit::kTouchSuffix));
    // A key counts as present if only its touch variant exists. Overrides are not looked at.
    return table->ContainsKey(touch) || singleTable->ContainsKey(touch) || table->ContainsKey(key) ||
           singleTable->ContainsKey(key);
}

void LocalizationLoaderCallback::DefineClass(ro2ded::ClassBuilder<LocalizationLoaderCallback>& c)
{
    // Nested in Localization on the managed side, although the C++ struct stands on its own.
    c.NestedIn<Localization>("LoaderCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &LocalizationLoaderCallback::Invoke);
}

void LocalizationChangedCallback::DefineClass(ro2ded::ClassBuilder<LocalizationChangedCallback>& c)
{
    c.NestedIn<Localization>("ChangedCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &LocalizationChangedCallback::Invoke);
}

void Localization::DefineClass(ro2ded::ClassBuilder<Localization>& c)
{
    // Overloads share one managed name: LoadCsv and LoadSingleLanguage are each registered several
    // times, every time with a different C++ function.
    c.Name(uitoolkit::kAssembly, "", "Localization")
        .StaticField("loader", &Localization::loader)
        .StaticField("onChanged", &Localization::onChanged)
        .StaticField("loaded", &Localization::loaded, ro2ded::kFieldPrivate)
        .StaticField("languages", &Localization::languages, ro2ded::kFieldPrivate)
        .StaticField("singleTable", &Localization::singleTable, ro2ded::kFieldPrivate)
        .StaticField("table", &Localization::table, ro2ded::kFieldPrivate)
        .StaticField("overrides", &Localization::overrides, ro2ded::kFieldPrivate)
        .StaticField("languageIndex", &Localization::languageIndex, ro2ded::kFieldPrivate)
        .StaticField("currentLanguage", &Localization::currentLanguage, ro2ded::kFieldPrivate)
        .StaticField("notifying", &Localization::notifying, ro2ded::kFieldPrivate)
        .Method("Get", &Localization::Get)
        .Method("Format", &Localization::Format)
        .Method("HasKey", &Localization::HasKey)
        .Method("GetLanguage", &Localization::GetLanguage)
        .Method("SetLanguage", &Localization::SetLanguage)
        .Method("GetKnownLanguages", &Localization::GetKnownLanguages)
        .Method("GetTable", &Localization::GetTable)
        .Method("SetTable", &Localization::SetTable)
        .Method("LoadCsv", &Localization::LoadCsvBytes)
        .Method("LoadCsv", &Localization::LoadCsv)
        .Method("LoadCsv", &Localization::LoadCsvAsset)
        .Method("LoadSingleLanguage", &Localization::LoadSingleLanguage)
        .Method("LoadSingleLanguage", &Localization::LoadSingleLanguageAsset)
        .Method("SetSingleLanguage", &Localization::SetSingleLanguage)
        .Method("SetSingleText", &Localization::SetSingleText)
        .Method("SetText", &Localization::SetText)
        .Method("SetOverride", &Localization::SetOverride)
        .Method("ClearOverrides", &Localization::ClearOverrides)
        .Method("AlwaysActive", &Localization::AlwaysActive)
        .Method("Translate", &Localization::Translate);
}
