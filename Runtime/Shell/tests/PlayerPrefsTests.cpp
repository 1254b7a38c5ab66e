/*
 * Checks the preferences store: typed values saved under string keys on top of NSUserDefaults.
 * Setters and getters both map the key first, and a getter answers its default when the stored
 * value is of another kind. Some tests write to the defaults store directly, to stand for other
 * programs or earlier runs. Resetting the shared store object plays the part of a restart: what
 * was saved must come back from the file. The last tests cover the text conversion that string
 * values pass through.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/Shell/tests/ShellTestFolder.h"
#include "platform/ios/NSUserDefaults.h"
#include "tests/support/LogCapture.h"

namespace
{
class PlayerPrefsTest : public ::testing::Test
{
protected:
    // Made anew for each test. Some tests compare the exact list of stored keys, so they count on
    // a store that starts out empty.
    ShellTestFolder m_Folder;
};

// Each "@" of a key becomes "_" before the store is used, so two keys that differ only in these
// share one value. Spaces and case are kept, which makes "A_b" another key than "a_b".
TEST_F(PlayerPrefsTest, AtSignAndUnderscoreNameTheSameKey)
{
    EXPECT_EQ("a_b", PlayerPrefsKey("a@b"));
    EXPECT_EQ("A b_c_", PlayerPrefsKey("A b@c@"));
    PlayerPrefsSetInt("a@b", 17);
    EXPECT_EQ(17, PlayerPrefsGetInt("a_b", 0));
    EXPECT_TRUE(PlayerPrefsHasKey("a_b"));
    // Replaces the integer stored above: a key holds a single value, whatever its kind.
    PlayerPrefsSetString("a_b", "text");
    EXPECT_EQ("text", PlayerPrefsGetString("a@b", "default"));
    EXPECT_FALSE(PlayerPrefsHasKey("A_b"));
}

TEST_F(PlayerPrefsTest, GettersAnswerOnlyTheirOwnKindElseTheDefault)
{
    EXPECT_TRUE(PlayerPrefsSetFloat("f", 2.5f));
    EXPECT_TRUE(PlayerPrefsSetInt("i", 7));
    EXPECT_TRUE(PlayerPrefsSetString("s", "12"));

    EXPECT_EQ(2.5f, PlayerPrefsGetFloat("f", -1.0f));
    // No conversion takes place between kinds: neither the float 2.5 nor the text "12" below is
    // read as an integer, and the integer 7 is not read as a float.
    EXPECT_EQ(-1, PlayerPrefsGetInt("f", -1));
    EXPECT_EQ("d", PlayerPrefsGetString("f", "d"));

    EXPECT_EQ(7, PlayerPrefsGetInt("i", -1));
    EXPECT_EQ(-1.0f, PlayerPrefsGetFloat("i", -1.0f));
    EXPECT_EQ("d", PlayerPrefsGetString("i", "d"));

    EXPECT_EQ("12", PlayerPrefsGetString("s", "d"));
    EXPECT_EQ(-1, PlayerPrefsGetInt("s", -1));
    EXPECT_EQ(-1.0f, PlayerPrefsGetFloat("s", -1.0f));

    EXPECT_EQ(5, PlayerPrefsGetInt("missing", 5));
    EXPECT_EQ(0.5f, PlayerPrefsGetFloat("missing", 0.5f));
    EXPECT_EQ("x", PlayerPrefsGetString("missing", "x"));
}

// Numbers another writer stored: integer kinds read as integers, floating
// kinds as floats. An integer no 32-bit integer holds reads as the default
// with a line naming the key and the value (cut to 32 bits, -2147483649 would
// read as 2147483647).
TEST_F(PlayerPrefsTest, NumbersStoredByOtherWritersFollowTheirTypeCode)
{
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    // The out-of-range rows would give believable but wrong numbers if cut to 32 bits: 4294967301
    // is 2^32 + 5 and would read as 5, and 4294967295 would read as -1. The largest and smallest
    // 32-bit values are there to show that the limits themselves still count as integers.
    struct Case
    {
        const char* key;
        NSDefaultsValue value;
        // The lowest value is written as -2147483647 - 1 because 2147483648 does not fit an int
        // before the minus sign is applied.
        SInt32 expectedInt;
        float expectedFloat;
        const char* line; // empty: none
    } cases[] = {
        {"boolTrue", NSDefaultsValue::Bool(true), 1, -9.0f, ""},
        {"boolFalse", NSDefaultsValue::Bool(false), 0, -9.0f, ""},
        {"widest", NSDefaultsValue::Integer(2147483647ll), 2147483647, -9.0f, ""},
        {"lowest", NSDefaultsValue::Integer(-2147483648ll), -2147483647 - 1, -9.0f, ""},
        {"wide", NSDefaultsValue::Integer(2147483648ll), -9, -9.0f,
         "PlayerPrefs.GetInt: the stored value 2147483648 of key 'wide' is not a 32-bit integer; the default -9 is "
         "answered"},
        {"below", NSDefaultsValue::Integer(-2147483649ll), -9, -9.0f,
         "PlayerPrefs.GetInt: the stored value -2147483649 of key 'below' is not a 32-bit integer; the default -9 "
         "is answered"},
        {"wider", NSDefaultsValue::Integer(4294967301ll), -9, -9.0f,
         "PlayerPrefs.GetInt: the stored value 4294967301 of key 'wider' is not a 32-bit integer; the default -9 is "
         "answered"},
        {"unsigned", NSDefaultsValue::Unsigned(4294967295ull, 'I'), -9, -9.0f,
         "PlayerPrefs.GetInt: the stored value 4294967295 of key 'unsigned' is not a 32-bit integer; the default -9 "
         "is answered"},
        {"short", NSDefaultsValue::Integer(-3, 's'), -3, -9.0f, ""},
        {"double", NSDefaultsValue::Double(0.1), -9, 0.1f, ""},
        {"float", NSDefaultsValue::Float(-4.25f), -9, -4.25f, ""},
    };
    for (const Case& c : cases)
    {
        // Goes past the PlayerPrefs setters, which could not store these kinds.
        store.setObject(c.key, c.value);
        // Covers both getters below. The float getter must stay silent, since a single line is
        // expected even where both answer their default.
        LogCapture log;
        EXPECT_EQ(c.expectedInt, PlayerPrefsGetInt(c.key, -9)) << c.key;
        EXPECT_EQ(c.expectedFloat, PlayerPrefsGetFloat(c.key, -9.0f)) << c.key;
        if (c.line[0] == '\0')
            EXPECT_TRUE(log.messages.empty()) << c.key;
        else
        {
            ASSERT_EQ(1u, log.messages.size()) << c.key;
            EXPECT_EQ(c.line, log.messages[0].text);
            EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
        }
    }
}

TEST_F(PlayerPrefsTest, ValuesSurviveARestartAfterSave)
{
    PlayerPrefsSetInt("level", 12);
    PlayerPrefsSetFloat("volume", 0.75f);
    // Text outside ASCII, so the trip through the file is checked for UTF-8 as well.
    PlayerPrefsSetString("name", "\xE7\x8E\xA9\xE5\xAE\xB6 one");
    PlayerPrefsSave();
    NSUserDefaults::resetStandardUserDefaults(); // a new store over the same file

    EXPECT_EQ(12, PlayerPrefsGetInt("level", 0));
    EXPECT_EQ(0.75f, PlayerPrefsGetFloat("volume", 0.0f));
    EXPECT_EQ("\xE7\x8E\xA9\xE5\xAE\xB6 one", PlayerPrefsGetString("name", ""));
}

// The callback is a plain function and cannot carry state, so it leaves its results in these two
// globals.
std::vector<int> g_DeleteAllPhases;
std::vector<bool> g_HadKeyDuringPhase;
// Notes the phase and whether "one" is still stored at that moment, which shows on which side of
// the removal the call came: phase 0 before it, phase 1 after it.
void RecordDeleteAll(int phase)
{
    g_DeleteAllPhases.push_back(phase);
    g_HadKeyDuringPhase.push_back(PlayerPrefsHasKey("one"));
}

TEST_F(PlayerPrefsTest, DeleteAllRemovesEveryKeyBetweenTheCallbacksAndSaves)
{
    PlayerPrefsSetInt("one", 1);
    PlayerPrefsSetString("two", "2");
    PlayerPrefsSetFloat("three@", 3.0f);
    PlayerPrefsSave();
    // The globals outlive a test, so a repeated run would otherwise find the old entries.
    g_DeleteAllPhases.clear();
    g_HadKeyDuringPhase.clear();
    GetPlayerPrefsDeleteAllCallbacks().Register(RecordDeleteAll);
    PlayerPrefsDeleteAll();
    // Otherwise later DeleteAll calls in the process would go on recording here.
    GetPlayerPrefsDeleteAllCallbacks().Unregister(RecordDeleteAll);

    EXPECT_EQ((std::vector<int>{0, 1}), g_DeleteAllPhases);
    EXPECT_EQ((std::vector<bool>{true, false}), g_HadKeyDuringPhase);
    for (const char* key : {"one", "two", "three@", "three_"})
        EXPECT_FALSE(PlayerPrefsHasKey(key)) << key;
    // PlayerPrefsSave was not called after the delete. Had DeleteAll not saved by itself, the
    // values saved before it would be back after this reset.
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_FALSE(PlayerPrefsHasKey("one"));
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().dictionaryRepresentationKeys().empty());
}

// The store holds the values under their mapped keys and nothing else, and
// a store an earlier installation wrote (its keys set by that program, not by
// this one) is emptied by DeleteAll after a restart all the same.
TEST_F(PlayerPrefsTest, DeleteAllEmptiesAStoreWrittenByAnEarlierInstallation)
{
    PlayerPrefsSetInt("score", 10);
    // Only the "@" changes; the line break and the colon stay part of the key.
    PlayerPrefsSetString("multi\nline:key@", "v");
    EXPECT_EQ((std::vector<std::string>{"multi\nline:key_", "score"}),
              NSUserDefaults::standardUserDefaults().dictionaryRepresentationKeys());
    PlayerPrefsDeleteAll();

    // These keys never pass through a PlayerPrefs setter, so DeleteAll has to ask the store for
    // its keys and cannot rely on a list of those it set itself.
    NSUserDefaults& earlier = NSUserDefaults::standardUserDefaults();
    earlier.setInteger("level", 4);
    earlier.setString("name", "one");
    earlier.setInteger("AppSetting", 5);
    // Writes the keys to the file; the reset on the next line drops the store object that holds
    // them.
    earlier.synchronize();
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(4, PlayerPrefsGetInt("level", 0));
    PlayerPrefsDeleteAll();
    for (const char* key : {"level", "name", "AppSetting"})
        EXPECT_FALSE(PlayerPrefsHasKey(key)) << key;
    NSUserDefaults::resetStandardUserDefaults();
    EXPECT_TRUE(NSUserDefaults::standardUserDefaults().dictionaryRepresentationKeys().empty());
}

TEST_F(PlayerPrefsTest, SettersReportAStoreThatRefusesTheValue)
{
    NSUserDefaults& store = NSUserDefaults::standardUserDefaults();
    store.setRefusesWrites(true);
    EXPECT_FALSE(PlayerPrefsSetInt("i", 1));
    EXPECT_FALSE(PlayerPrefsSetFloat("f", 1.0f));
    EXPECT_FALSE(PlayerPrefsSetString("s", "x"));
    // A refused write must leave no key behind.
    EXPECT_FALSE(PlayerPrefsHasKey("i"));
    // The store object is shared, so it is switched back before the last check.
    store.setRefusesWrites(false);
    EXPECT_TRUE(PlayerPrefsSetInt("i", 1));
}

TEST_F(PlayerPrefsTest, DeleteKeyRemovesOnlyTheMappedKey)
{
    PlayerPrefsSetInt("x@1", 1);
    PlayerPrefsSetInt("x@2", 2);
    // Both spellings name the stored key "x_1"; its neighbor "x_2" has to stay.
    PlayerPrefsDeleteKey("x_1");
    EXPECT_FALSE(PlayerPrefsHasKey("x@1"));
    EXPECT_TRUE(PlayerPrefsHasKey("x@2"));
}

// Conversion is all or nothing: a text with one bad UTF-8 sequence becomes empty and is not cut or
// repaired. Both directions are checked with the same bytes. No store is needed here, so the test
// does without the fixture.
TEST(PlatformStringTest, InvalidOrAbsentTextsConvertToEmpty)
{
    struct Case
    {
        const char* bytes;
        bool valid;
    } cases[] = {
        {"plain ascii", true},
        {"\xC3\xA9t\xC3\xA9", true},
        {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},         // overlong "/"
        {"\xE0\x80\xAF", false},     // overlong, three bytes
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xE4\xB8", false},         // cut short
        {"\xFF", false},
    };
    for (const Case& c : cases)
    {
        PlatformString platform(c.bytes);
        core::string engine = ToEngineString(&platform);
        EXPECT_EQ(c.valid ? core::string(c.bytes) : core::string(), engine) << c.bytes;
        EXPECT_EQ(c.valid ? PlatformString(c.bytes) : PlatformString(), ToPlatformString(core::string(c.bytes)));
    }
    EXPECT_TRUE(ToEngineString(nullptr).empty());
    // The length is given because the text holds a zero byte. All 3 bytes must survive; stopping
    // at the zero would leave 1.
    PlatformString withZero("a\0b", 3);
    EXPECT_EQ(3u, ToEngineString(&withZero).size());
}

TEST_F(PlayerPrefsTest, StringThatIsNotUtf8IsStoredEmpty)
{
    PlayerPrefsSetString("bad", core::string("\xC0\xAF"));
    // The key is stored with an empty text, so the getter answers that and not the default.
    EXPECT_TRUE(PlayerPrefsHasKey("bad"));
    EXPECT_EQ("", PlayerPrefsGetString("bad", "default"));
}
} // namespace
