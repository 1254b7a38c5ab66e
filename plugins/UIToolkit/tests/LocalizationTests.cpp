// The line reader's lines, dictionaries and comma-separated records, and the
// localization dictionary over tables handed in by a loader callback: the
// stored language, selection with its notices, fallbacks, scheme variants,
// overrides, merged tables and single-language files.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

#include "managed/engine/PlayerPrefs.h"
#include "plugins/UIToolkit/ByteLineReader.h"
#include "plugins/UIToolkit/Localization.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/TempFolder.h"

namespace localization_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::PlayerPrefs;

// Copies the characters without a terminating zero, so the array's length is exactly the text's
// size and the reader sees no extra byte at the end.
System::ArrayOf<uint8_t>* Bytes(const std::string& text)
{
    System::ArrayOf<uint8_t>* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

// A null string becomes the visible text "<null>", so a comparison can tell a missing result from
// an empty one.
std::string Str(System::String* s)
{
    return s != nullptr ? ro2ded::ToUtf8(s) : std::string("<null>");
}

std::vector<std::string> Fields(GrowableList<System::String*>* record)
{
    std::vector<std::string> fields;
    if (record == nullptr)
        return {"<none>"};
    for (int32_t i = 0; i < record->size; ++i)
        fields.push_back(Str(record->Get(i)));
    return fields;
}

// The files the loader callback hands out, by name.
std::map<std::string, std::string>& Files()
{
    // One map serves the whole program, so the fixture has to empty it before each test.
    static std::map<std::string, std::string> files;
    return files;
}

class LineReaderTest : public ToolkitWorldTest
{
};

TEST_F(LineReaderTest, LinesSkipControlBytesOnlyWhenAsked)
{
    // The input has a CR and an LF between the letters. With skipping on, the second of them is
    // passed over before the next line starts, giving "a", "b" and then null. With it off, CR and
    // LF each end a line, so an empty line appears between the two.
    ByteLineReader* skipping = ro2ded::New<ByteLineReader>(Bytes("a\r\nb"));
    EXPECT_EQ(Str(skipping->ReadLine(true)), "a");
    EXPECT_EQ(Str(skipping->ReadLine(true)), "b");
    EXPECT_EQ(skipping->ReadLine(true), nullptr);
    ByteLineReader* plain = ro2ded::New<ByteLineReader>(Bytes("a\r\nb"));
    EXPECT_EQ(Str(plain->ReadLine(false)), "a");
    EXPECT_EQ(Str(plain->ReadLine(false)), "");
    EXPECT_EQ(Str(plain->ReadLine(false)), "b");
    EXPECT_FALSE(plain->CanRead());
}

TEST_F(LineReaderTest, DictionariesTrimAndSkipIncompleteAndCommentLines)
{
    // Of the seven lines, three reach the table. The comment line, the one without an equals sign,
    // the one with an empty key and the one with an empty value add nothing, and the second "Key"
    // replaces the first, which leaves two entries.
    ByteLineReader* reader =
        ro2ded::New<ByteLineReader>(Bytes("  Key  =  Some value \n// Hidden = x\nnoequals\n= v\nk =\nMulti = a\\nb\n"
                                          "Key = later\n"));
    auto* table = reader->ReadDictionary();
    EXPECT_EQ(table->get_Count(), 2);
    EXPECT_EQ(Str(table->get_Item(Text("Key"))), "later");
    // The file holds a backslash followed by an n, and the value holds a real line break.
    EXPECT_EQ(Str(table->get_Item(Text("Multi"))), "a\nb");
}

TEST_F(LineReaderTest, CsvRecords)
{
    const struct
    {
        const char* text;
        std::vector<std::vector<std::string>> records;
    } kCases[] = {
        {"x,\"y,z\",w\n", {{"x", "y,z", "w"}}},
        {"a,\"say \"\"hi\"\"\",b\n", {{"a", "say \"hi\"", "b"}}},
        {"a,b,\n", {{"a", "b"}}},
        {"k,\"one\ntwo\",end\nnext,row\n", {{"k", "one\ntwo", "end"}, {"next", "row"}}},
        // The CR LF continuation reads the empty remainder first.
        {"k,\"one\r\ntwo\"\n", {{"k", "one\n\ntwo"}}},
        {"k,a\\nb\n", {{"k", "a\nb"}}},
        {"\n\n\tk,v", {{"k", "v"}}},
        {"k,\"never closed\n", {{"<none>"}}},
    };
    for (const auto& c : kCases)
    {
        ByteLineReader* reader = ro2ded::New<ByteLineReader>(Bytes(c.text));
        // The same reader serves all records of a case, so the "next,row" record also checks that
        // reading resumes after the line that closed the quote, not at the line break inside it.
        for (const auto& expected : c.records)
            EXPECT_EQ(Fields(reader->ReadCsvRecord()), expected) << c.text;
    }
    // A reader over a null array behaves as one that is already at its end.
    ByteLineReader* empty = ro2ded::New<ByteLineReader>(static_cast<System::ArrayOf<uint8_t>*>(nullptr));
    EXPECT_EQ(empty->ReadCsvRecord(), nullptr);
}

class LocalizationTest : public ToolkitWorldTest
{
protected:
    // The statics are reset before the loader and the change callback are installed, and the
    // stored language is deleted so that a choice made by an earlier test cannot pick the column.
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        Localization::ResetStatics();
        PlayerPrefs::DeleteKey(Text(uitoolkit::kLanguageKey));
        UICamera::SetControlScheme(0);
        Files().clear();
        // A name that is not in the map gives null. A test that stores no table under the
        // localization name thereby makes the load look for a single-language file or fail.
        Localization::loader = Localization::LoaderCallback::FromLambda(
            [](System::String* name) -> System::ArrayOf<uint8_t>*
            {
                auto found = Files().find(ro2ded::ToUtf8(name));
                return found != Files().end() ? Bytes(found->second) : nullptr;
            });
        m_Changes = 0;
        // The callback holds a pointer to this fixture, so it must not be raised after the fixture
        // is gone.
        Localization::onChanged = Localization::ChangedCallback::FromLambda([this] { ++m_Changes; });
    }
    void TearDown() override
    {
        Localization::ResetStatics();
        UICamera::SetControlScheme(0);
        UIRoot::allRoots = nullptr;
        ToolkitWorldTest::TearDown();
    }
    // Only stores the text. Nothing is parsed until a call into the localization asks the loader
    // for it, so warnings about a table appear at the first lookup and not here.
    static void TableFile(const std::string& text) { Files()[uitoolkit::kLocalizationResource] = text; }
    static void StoreLanguage(const char* language)
    {
        PlayerPrefs::PlayerPrefsSetString(Text(uitoolkit::kLanguageKey), Text(language));
    }
    static std::string Get(const char* key) { return Str(Localization::Get(Text(key))); }
    static std::string Stored() { return Str(PlayerPrefs::GetString(Text(uitoolkit::kLanguageKey), Text("<none>"))); }

    int m_Changes = 0;
};

TEST_F(LocalizationTest, TheStoredLanguageChoosesTheColumnAndSetLanguageNotifies)
{
    TableFile("title,English,French\nHello,Hello,Bonjour\n");
    StoreLanguage("French");
    GameObject* ui = MakeObject("ui");
    Add<UIRoot>(ui);
    // The probe sits below the root, so its log entry shows that the notice travelled down from
    // the root to a child.
    Add<MessageProbe>(MakeObject("label", ui));

    EXPECT_EQ(Get("Hello"), "Bonjour");
    // The first lookup loads the table and may raise notices of its own, so later notices are
    // counted from this point.
    const int changesAfterLoad = m_Changes;
    CallLog().clear();
    Localization::SetLanguage(Text("English"));
    EXPECT_EQ(Get("Hello"), "Hello");
    EXPECT_EQ(Stored(), "English");
    EXPECT_EQ(m_Changes, changesAfterLoad + 1);
    EXPECT_EQ(JoinedLog(), "localize:label");

    // The name already current changes nothing and raises no notice.
    CallLog().clear();
    Localization::SetLanguage(Text("English"));
    EXPECT_EQ(m_Changes, changesAfterLoad + 1);
    EXPECT_TRUE(CallLog().empty());
}

// A language change reaches a localized popup list under the root through
// the root's broadcast: it runs its change callbacks again, so its shown
// value is translated anew; a popup list that is not localized stays quiet.
TEST_F(LocalizationTest, ALanguageChangeRunsTheChangeCallbacksOfLocalizedPopupLists)
{
    TableFile("title,English,French\nHello,Hello,Bonjour\n");
    StoreLanguage("French");
    GameObject* ui = MakeObject("ui");
    Add<UIRoot>(ui);
    // The delegate is made from a plain function pointer, which cannot capture a local, so the
    // counter is static. It is set to zero by hand because a static keeps its value if the test
    // runs again in the same process.
    static int changes = 0;
    changes = 0;
    for (const bool localized : {true, false})
    {
        UIPopupList* popup = Add<UIPopupList>(MakeObject(localized ? "localized" : "plain", ui));
        popup->isLocalized = localized;
        // Both lists get the same callback, so the expected count of one means that exactly one of
        // the two was run.
        EventDelegate::Add(popup->onChange, EventDelegate::Callback::Create(+[] { ++changes; }));
    }
    // No lookup comes before this call, so it is also the first use of the table; loading and
    // switching together must still run the callback once.
    Localization::SetLanguage(Text("English"));
    EXPECT_EQ(1, changes);
}

TEST_F(LocalizationTest, FallbacksForEmptyCellsMissingKeysAndEmptyKeys)
{
    // The French cell for "Hello" is empty and the one for "Bye" is filled, so both outcomes come
    // from one table. A key without a row comes back as itself, while an empty or null key gives
    // null.
    TableFile("title,English,French\nHello,Hello,\nBye,Bye,Au revoir\n");
    StoreLanguage("French");
    EXPECT_EQ(Get("Hello"), "Hello");
    EXPECT_EQ(Get("Bye"), "Au revoir");
    EXPECT_EQ(Get("Unknown"), "Unknown");
    EXPECT_EQ(Localization::Get(Text("")), nullptr);
    EXPECT_EQ(Localization::Get(nullptr), nullptr);
    EXPECT_TRUE(Localization::HasKey(Text("Bye")));
    EXPECT_FALSE(Localization::HasKey(Text("Unknown")));
}

TEST_F(LocalizationTest, WithoutAStoredLanguageTheFirstColumnIsCurrent)
{
    // The first column holds the keys, so the first language is the one right after it. German is
    // current here even though an English column exists.
    TableFile("title,German,English\nYes,Ja,Yes\n");
    EXPECT_EQ(Get("Yes"), "Ja");
    EXPECT_EQ(Str(Localization::GetLanguage()), "German");
}

TEST_F(LocalizationTest, SchemeVariantsWinEvenWhenEmpty)
{
    // "Tap" has only a touch variant, with a quoted empty cell, and "Press" has only a controller
    // variant. Scheme 1 reads the touch row and scheme 2 the controller row; a key without a row
    // for the current scheme falls back to its plain row. So "Tap" is "Click", then empty, then
    // "Click" again under schemes 0, 1 and 2. An empty variant counts as an answer, unlike an
    // empty language cell.
    TableFile(std::string("title,English\nTap,Click\nTap") + uitoolkit::kTouchSuffix + ",\"\"\nPress,Press\nPress" +
              uitoolkit::kControllerSuffix + ",Press A\n");
    EXPECT_EQ(Get("Tap"), "Click");
    UICamera::SetControlScheme(1);
    EXPECT_EQ(Get("Tap"), "");
    EXPECT_EQ(Get("Press"), "Press");
    UICamera::SetControlScheme(2);
    EXPECT_EQ(Get("Press"), "Press A");
    EXPECT_EQ(Get("Tap"), "Click");
}

TEST_F(LocalizationTest, OverridesWinAndAnEmptyOverrideRemovesIt)
{
    TableFile("title,English\nHello,Hello\n");
    // An override is consulted ahead of the table and leaves the row alone, which is why the
    // file's own text is back once the override is removed or all are cleared.
    Localization::SetOverride(Text("Hello"), Text("Howdy"));
    EXPECT_EQ(Get("Hello"), "Howdy");
    Localization::SetOverride(Text("Hello"), Text(""));
    EXPECT_EQ(Get("Hello"), "Hello");
    Localization::SetOverride(Text("Hello"), Text("Hi"));
    Localization::ClearOverrides();
    EXPECT_EQ(Get("Hello"), "Hello");
}

TEST_F(LocalizationTest, QuotedCellsHoldCommasAndLineBreaks)
{
    TableFile("title,English\nLong,\"one, two\nthree\"\nAfter,After\n");
    EXPECT_EQ(Get("Long"), "one, two\nthree");
    // This row follows the line break inside the quotes, so it is found only if the reader takes
    // up again at the right line.
    EXPECT_EQ(Get("After"), "After");
}

TEST_F(LocalizationTest, AnUnknownLanguageEmptiesBothTables)
{
    TableFile("title,English\nHello,Hi\n");
    EXPECT_EQ(Get("Hello"), "Hi");
    // Taken after the first lookup, so notices from loading the table do not count against the
    // failed switch.
    const int changes = m_Changes;
    Localization::SetLanguage(Text("Klingon"));
    EXPECT_EQ(m_Changes, changes);
    EXPECT_EQ(Localization::GetTable()->get_Count(), 0);
    // The capture starts after the failed switch, so the one warning counted comes from the
    // lookup, which finds no row and gives the key back.
    LogCapture log;
    EXPECT_EQ(Get("Hello"), "Hello");
    EXPECT_EQ(log.CountMessages("Klingon", kLogTypeWarning), 1);
}

TEST_F(LocalizationTest, MergedTablesAddColumns)
{
    TableFile("title,English\nHello,Hello\nBye,Bye\n");
    EXPECT_EQ(Get("Hello"), "Hello");
    // The lookup above has already loaded the English table, so this call has something to merge
    // into. The new language becomes the second column: "Hello" gains "Bonjour", "Bye" is filled
    // from English, and "New" becomes a row of its own.
    ASSERT_TRUE(Localization::LoadCsv(Bytes("title,French\nHello,Bonjour\nNew,Nouveau\n"), nullptr, true));
    System::ArrayOf<System::String*>* known = Localization::GetKnownLanguages();
    ASSERT_EQ(known->get_Length(), 2);
    EXPECT_EQ(Str(known->Data()[1]), "French");
    Localization::SetLanguage(Text("French"));
    EXPECT_EQ(Get("Hello"), "Bonjour");
    EXPECT_EQ(Get("Bye"), "Bye") << "the first language's text fills the new column";
    EXPECT_EQ(Get("New"), "Nouveau");
    // The row for "New" exists, so the fallback for a missing key, which would give "New", does
    // not apply.
    Localization::SetLanguage(Text("English"));
    // The new file named no English text for its own key.
    EXPECT_EQ(Get("New"), "<null>");
}

TEST_F(LocalizationTest, SetTextForANewLanguageAndKey)
{
    TableFile("title,English\nHello,Hello\n");
    // This is the first use of the localization, and the file's rows must be there afterwards. The
    // unknown language adds a second column. The new key gets "Gato" in both columns, while the
    // existing "Hello" row fills its Spanish cell with the English text.
    Localization::SetText(Text("Spanish"), Text("Cat"), Text("Gato"));
    System::ArrayOf<System::String*>* texts = nullptr;
    ASSERT_TRUE(Localization::GetTable()->TryGetValue(Text("Cat"), texts));
    ASSERT_EQ(texts->get_Length(), 2);
    EXPECT_EQ(Str(texts->Data()[0]), "Gato");
    EXPECT_EQ(Str(texts->Data()[1]), "Gato");
    EXPECT_EQ(Str(Localization::GetTable()->get_Item(Text("Hello"))->Data()[1]), "Hello");
}

TEST_F(LocalizationTest, ALoadFromTheChangeNoticeMergesWithoutRecursing)
{
    TableFile("title,English\nHello,Hello\n");
    int calls = 0;
    Localization::onChanged = Localization::ChangedCallback::FromLambda(
        [&calls]
        {
            ++calls;
            // This runs while the first load is still raising its notice. The last argument asks
            // for no merge, yet both languages are known afterwards, and the nested load raises no
            // second notice; otherwise the callback would call itself without end.
            Localization::LoadCsv(Bytes("title,Italian\nHello,Ciao\n"), nullptr, false);
        });
    EXPECT_EQ(Get("Hello"), "Hello");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Localization::GetKnownLanguages()->get_Length(), 2);
    Localization::SetLanguage(Text("Italian"));
    EXPECT_EQ(Get("Hello"), "Ciao");
}

TEST_F(LocalizationTest, NoDataAtAllLogsEveryTime)
{
    LogCapture log;
    // A failed load is not remembered as done: each lookup reports the missing data again and
    // gives null, not the key.
    EXPECT_EQ(Localization::Get(Text("Hello")), nullptr);
    EXPECT_EQ(Localization::Get(Text("Hello")), nullptr);
    EXPECT_EQ(log.CountMessages(uitoolkit::kNoDataText, kLogTypeError), 2);
    // A header with a key column and no language column is refused, and so is a null array.
    EXPECT_FALSE(Localization::LoadCsv(Bytes("only-a-title\n"), nullptr, false));
    EXPECT_FALSE(Localization::LoadCsv(nullptr, nullptr, false));
}

TEST_F(LocalizationTest, ASingleLanguageFileServesWhenThereIsNoTable)
{
    // There is no file under the table's name and no stored language, so the loader is asked for
    // "English". The file uses the key = value form of the line reader, with its trimming and
    // comment lines.
    Files()["English"] = "Hello = Hi there\n// comment\nBye=See you\n";
    EXPECT_EQ(Get("Hello"), "Hi there");
    EXPECT_EQ(Get("Bye"), "See you");
    EXPECT_EQ(Get("Other"), "Other");
    Localization::SetSingleText(Text("Other"), Text("Else"));
    EXPECT_EQ(Get("Other"), "Else");
}

TEST_F(LocalizationTest, RepeatedKeysWarnAndTheLastRowWins)
{
    // The capture has to exist before the first lookup, because the table is read, and the
    // repeated key noticed, during that lookup.
    LogCapture log;
    TableFile("title,English\nHello,First\nHello,Second\n");
    EXPECT_EQ(Get("Hello"), "Second");
    EXPECT_EQ(log.CountMessages("Hello", kLogTypeWarning), 1);
}

TEST_F(LocalizationTest, HasKeyLooksForTheTouchVariantToo)
{
    // Only the row with the touch suffix exists, and the control scheme is 0, so the check finds
    // the variant whatever scheme is current.
    TableFile(std::string("title,English\nOnlyTouch") + uitoolkit::kTouchSuffix + ",Tap\n");
    EXPECT_TRUE(Localization::HasKey(Text("OnlyTouch")));
    EXPECT_FALSE(Localization::HasKey(Text("Nothing")));
    EXPECT_EQ(Stored(), "English") << "the first check selects the stored or default language";
}

TEST_F(LocalizationTest, ALoaderAndChangeCallbackSetBeforeTheFirstUseAreKept)
{
    // As at process start: no table made yet.
    Localization::table = nullptr;
    // All three tables have to be null for the state before first use. The loader and the callback
    // were installed by SetUp, and creating the tables on demand must not replace them.
    Localization::singleTable = nullptr;
    Localization::overrides = nullptr;
    TableFile("title,English,French\nHello,Hello,Bonjour\n");
    StoreLanguage("French");
    EXPECT_EQ(Get("Hello"), "Bonjour");
    EXPECT_NE(Localization::loader, nullptr);
    EXPECT_NE(Localization::onChanged, nullptr);
    EXPECT_GT(m_Changes, 0);
}

TEST_F(LocalizationTest, ANullTableLeavesAnEmptyOneAndTheNextUseLoadsAgain)
{
    TableFile("title,English\nHello,Hi\n");
    EXPECT_EQ(Get("Hello"), "Hi");
    // The table becomes empty, not null, and the loaded flag drops. The file is still in the map,
    // so the lookup below asks the loader again and finds "Hi".
    Localization::SetTable(nullptr);
    EXPECT_FALSE(Localization::loaded);
    ASSERT_NE(Localization::table, nullptr);
    EXPECT_EQ(Localization::table->get_Count(), 0);
    EXPECT_EQ(Get("Hello"), "Hi");
}

TEST_F(LocalizationTest, FormatFillsNumberedPlaceholders)
{
    TableFile("title,English\nScore,\"{0} of {1}\"\n");
    // The placeholders count from zero: {0} takes the first argument, "3", and {1} the second,
    // "5". A null key raises an exception here, although a plain lookup of null gives null.
    System::ArrayOf<System::Object*>* args = System::ArrayOf<System::Object*>::New(2);
    args->Data()[0] = Text("3");
    args->Data()[1] = Text("5");
    EXPECT_EQ(Str(Localization::Format(Text("Score"), args)), "3 of 5");
    EXPECT_THROW(Localization::Format(nullptr, args), ro2ded::ManagedException);
}
} // namespace localization_tests

namespace localization_tests
{
TEST_F(LineReaderTest, OpenReadsTheWholeFileAndRangesDecode)
{
    TempFolder folder("uitoolkit-lines");
    const std::string path = folder.path() + "/table.txt";
    std::string content;
    // The lines take 7 to 10 bytes each, from "k0 = v" to "k4999 = v" with their line breaks,
    // 48890 bytes in all. A short read would show both in the length and in the number of entries.
    for (int i = 0; i < 5000; ++i)
        content += "k" + std::to_string(i) + " = v\n";
    {
        // Binary mode keeps each line break one byte on every platform, so the file's length
        // equals the string's size.
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
    }
    ByteLineReader* reader = ByteLineReader::Open(Text(path.c_str()));
    EXPECT_EQ(static_cast<int32_t>(content.size()), reader->get_bytes()->get_Length());
    EXPECT_EQ(5000, reader->ReadDictionary()->get_Count());
    EXPECT_EQ("k0", Str(ByteLineReader::DecodeUtf8(reader->get_bytes(), 0, 2)));
    // The last argument is a count and not an end position. Starting at 1 with the full length
    // reaches one byte past the end, which must raise and not be cut short.
    ExpectManagedRaise<System::ArgumentOutOfRangeException>(
        [&] { ByteLineReader::DecodeUtf8(reader->get_bytes(), 1, reader->get_bytes()->get_Length()); });
    EXPECT_EQ("System.IO.FileNotFoundException",
              ManagedRaiseOf([&] { ByteLineReader::Open(Text((folder.path() + "/none").c_str())); }).className);
}
} // namespace localization_tests
