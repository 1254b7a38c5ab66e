/*
 * Checks a file-backed preference store from the outside: a test writes through one
 * NSUserDefaults, often inside a block that ends it, then opens a second one on the same path,
 * which can know only what reached the disk. The fixture supplies a temporary folder for this. Two
 * tests at the end need no file: one covers how stored numbers narrow, the other builds the
 * language list from environment variables. Those are process-wide, so LANGUAGE and LANG are put
 * back afterwards.
 */
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <gtest/gtest.h>

#include "platform/ios/NSUserDefaults.h"
#include "tests/support/TempFolder.h"

namespace
{
class UserDefaultsTest : public ::testing::Test
{
protected:
    // The fixture does not create the parent folders itself, so a test that writes this file by
    // hand before a save has to make them first.
    std::string FilePath() const { return m_Folder.path() + "/Library/Preferences/com.test.app.plist"; }
    TempFolder m_Folder;
};

TEST_F(UserDefaultsTest, TypedValuesSurviveANewStoreOverTheSameFile)
{
    // Holds a newline, UTF-8 bytes, a tab and a zero byte, which would break a line-based file if
    // written raw. The zero byte is added as a counted string because a plain literal would end
    // there.
    const std::string weird = std::string("line\nbreak \xE4\xB8\xAD space\t") + std::string(1, '\0') + "x";
    {
        NSUserDefaults store(FilePath());
        store.setInteger("int", -1234567890123ll);
        // Neither 0.1f nor 1.0 / 3.0 is a short decimal, and both are compared for exact equality
        // below, so the file has to keep full precision.
        store.setFloat("float", 0.1f);
        store.setDouble("double", 1.0 / 3.0);
        store.setBool("bool", true);
        store.setString("key with spaces and @", weird);
        store.setString("empty", "");
        store.setObject("u8", NSDefaultsValue::Unsigned(255, 'C'));
        // The largest 64-bit unsigned value; it does not fit a signed long long, so it cannot pass
        // through the signed path.
        store.setObject("u64", NSDefaultsValue::Unsigned(18446744073709551615ull, 'Q'));
        EXPECT_TRUE(store.hasPendingChanges());
        ASSERT_TRUE(store.synchronize());
        EXPECT_FALSE(store.hasPendingChanges());
    }
    NSUserDefaults reopened(FilePath());
    NSDefaultsValue v;
    // The same v is reused for each lookup, so a failed one must stop the test; otherwise the next
    // check would read the previous value.
    ASSERT_TRUE(reopened.objectForKey("int", v));
    EXPECT_EQ('q', v.typeCode());
    EXPECT_EQ(-1234567890123ll, v.longLongValue());
    ASSERT_TRUE(reopened.objectForKey("float", v));
    EXPECT_EQ('f', v.typeCode());
    EXPECT_EQ(0.1f, v.floatValue());
    ASSERT_TRUE(reopened.objectForKey("double", v));
    EXPECT_EQ('d', v.typeCode());
    EXPECT_EQ(1.0 / 3.0, v.doubleValue());
    ASSERT_TRUE(reopened.objectForKey("bool", v));
    // A bool comes back under the code 'c' with the number 1, not under a code of its own.
    EXPECT_EQ('c', v.typeCode());
    EXPECT_EQ(1, v.intValue());
    ASSERT_TRUE(reopened.objectForKey("key with spaces and @", v));
    ASSERT_TRUE(v.isString());
    EXPECT_EQ(weird, v.stringValue());
    ASSERT_TRUE(reopened.objectForKey("empty", v));
    ASSERT_TRUE(v.isString());
    EXPECT_EQ("", v.stringValue());
    ASSERT_TRUE(reopened.objectForKey("u8", v));
    EXPECT_EQ('C', v.typeCode());
    // Read as a signed char the same byte would be -1, so 255 shows that the unsigned code was
    // respected.
    EXPECT_EQ(255, v.intValue());
    ASSERT_TRUE(reopened.objectForKey("u64", v));
    EXPECT_EQ(18446744073709551615ull, v.unsignedLongLongValue());
}

TEST_F(UserDefaultsTest, ChangesWithoutSynchronizeAreNotWritten)
{
    {
        NSUserDefaults store(FilePath());
        store.setInteger("kept", 1);
        ASSERT_TRUE(store.synchronize());
        store.setInteger("lost", 2);
        // Both an addition and a removal are left pending when the store goes out of scope; its
        // destructor must not save them.
        store.removeObjectForKey("kept");
    }
    NSUserDefaults reopened(FilePath());
    EXPECT_TRUE(reopened.hasObjectForKey("kept"));
    EXPECT_FALSE(reopened.hasObjectForKey("lost"));
}

TEST_F(UserDefaultsTest, RemovalIsPersistedAndKeysAreListedInOrder)
{
    {
        NSUserDefaults store(FilePath());
        // Added as b then a, so the expected a, b is sorted order and not insertion order.
        store.setInteger("b", 1);
        store.setInteger("a", 2);
        store.setInteger("c", 3);
        store.removeObjectForKey("c");
        // A registered default answers lookups in this store, yet it is neither listed among the
        // keys nor written to the file.
        store.registerDefault("registered", NSDefaultsValue::Integer(9));
        EXPECT_EQ((std::vector<std::string>{"a", "b"}), store.dictionaryRepresentationKeys());
        EXPECT_TRUE(store.hasObjectForKey("registered"));
        ASSERT_TRUE(store.synchronize());
    }
    NSUserDefaults reopened(FilePath());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), reopened.dictionaryRepresentationKeys());
    EXPECT_FALSE(reopened.hasObjectForKey("registered"));
}

TEST_F(UserDefaultsTest, DamagedEntriesAreSkippedAndTheRestIsKept)
{
    {
        NSUserDefaults store(FilePath());
        store.setInteger("good", 7);
        ASSERT_TRUE(store.synchronize());
    }
    {
        // Appends to a valid file, so the bad lines follow a saved entry. A line is a type code,
        // the key in hex and the value.
        std::ofstream file(FilePath(), std::ios::app);
        file << "q 6b6579 notanumber\n"; // bad number
        file << "@ 6b6 00\n";            // odd hex key
        file << "z 6b 1\n";              // unknown type code
        file << "Q 6b -1\n";             // negative unsigned
        // 6f 6b is the hex form of "ok", the key looked up below.
        file << "i 6f6b 42\n";           // a good one after the bad ones
    }
    NSUserDefaults reopened(FilePath());
    NSDefaultsValue v;
    ASSERT_TRUE(reopened.objectForKey("good", v));
    EXPECT_EQ(7, v.intValue());
    ASSERT_TRUE(reopened.objectForKey("ok", v));
    EXPECT_EQ(42, v.intValue());
    // Exactly "good" and "ok": none of the four bad lines may leave an entry behind, not even one
    // with a default value.
    EXPECT_EQ(2u, reopened.dictionaryRepresentationKeys().size());
}

TEST_F(UserDefaultsTest, AFileOfAnotherFormatGivesAnEmptyStoreAndIsReplacedOnSave)
{
    // An ofstream does not create missing folders, so the path has to exist before the foreign
    // file is written.
    std::filesystem::create_directories(m_Folder.path() + "/Library/Preferences");
    {
        std::ofstream file(FilePath());
        file << "<?xml version=\"1.0\"?>\n";
    }
    NSUserDefaults store(FilePath());
    EXPECT_TRUE(store.dictionaryRepresentationKeys().empty());
    store.setInteger("x", 1);
    ASSERT_TRUE(store.synchronize());
    NSUserDefaults reopened(FilePath());
    EXPECT_TRUE(reopened.hasObjectForKey("x"));
}

// Two stores saving one file at once (two runs of the player in one home
// folder) each write a whole file; neither save fails for the other's.
TEST_F(UserDefaultsTest, TwoStoresSavingOneFileAtOnceBothSucceed)
{
    NSUserDefaults first(FilePath()), second(FilePath());
    // One counter per thread, so the two loops never write the same variable. The second is read
    // only after join.
    int failures[2] = {0, 0};
    auto save = [](NSUserDefaults& store, int& failed)
    {
        for (int i = 0; i < 300; ++i)
        {
            store.setInteger("count", i);
            failed += store.synchronize() ? 0 : 1;
        }
    };
    std::thread other(save, std::ref(second), std::ref(failures[1]));
    save(first, failures[0]);
    other.join();
    EXPECT_EQ(0, failures[0]);
    EXPECT_EQ(0, failures[1]);
    NSUserDefaults reread(FilePath());
    NSDefaultsValue count;
    ASSERT_TRUE(reread.objectForKey("count", count));
    // Both stores end on 299, so the result is the same whichever save lands last.
    EXPECT_EQ(299, count.longLongValue());
    // No temporary is left beside the file.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(FilePath()).parent_path()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(1, files);
}

TEST_F(UserDefaultsTest, SynchronizeIntoAnUnwritableFolderFailsAndKeepsTheValues)
{
    // Folders cannot be created under /proc, even by root, so the save fails whatever rights the
    // test runs with.
    NSUserDefaults store("/proc/no-such-folder/prefs.plist");
    store.setInteger("x", 1);
    EXPECT_FALSE(store.synchronize());
    EXPECT_TRUE(store.hasPendingChanges());
    EXPECT_TRUE(store.hasObjectForKey("x"));
}

TEST(DefaultsValueTest, NumberConversionsTruncateLikeFixedWidthIntegers)
{
    // 4294967301 is 2^32 + 5, and its low 32 bits are 5. In the same way 2^32 - 1 reads as -1, and
    // 200 as a signed char is 200 - 256 = -56.
    EXPECT_EQ(5, NSDefaultsValue::Integer(4294967301ll).intValue());
    EXPECT_EQ(-1, NSDefaultsValue::Unsigned(4294967295ull, 'I').intValue());
    EXPECT_EQ(-56, NSDefaultsValue::Integer(200, 'c').intValue());
    EXPECT_EQ(3, NSDefaultsValue::Double(3.9).intValue());
    EXPECT_EQ(2.5f, NSDefaultsValue::Integer(2).floatValue() + 0.5f);
    EXPECT_TRUE(NSDefaultsValue::Float(1.5f).isFloatingPoint());
    EXPECT_FALSE(NSDefaultsValue::Bool(true).isFloatingPoint());
    // A string is not parsed as a number, even when it holds digits.
    EXPECT_EQ(0, NSDefaultsValue::String("12").intValue());
}

TEST(HostLanguagesTest, LanguageListComesFromTheEnvironment)
{
    // A null language leaves LANGUAGE unset and "" sets it to nothing; in both cases LANG decides.
    // The list splits at colons, underscores become hyphens, and the encoding and modifier are
    // cut: ja_JP.eucJP@mod gives ja-JP. The C locale gives no language.
    struct Case
    {
        const char* language;
        const char* lang;
        std::vector<std::string> expected;
    } cases[] = {
        {"zh_CN:en", "de_DE.UTF-8", {"zh-CN", "en"}},
        {nullptr, "ko_KR.UTF-8", {"ko-KR"}},
        {nullptr, "C", {}},
        {"", "ja_JP.eucJP@mod", {"ja-JP"}},
    };
    const char* savedLanguage = getenv("LANGUAGE");
    const char* savedLang = getenv("LANG");
    // Copied before the first setenv, which may invalidate the text getenv returned. Afterwards
    // the pointers serve only to tell an unset variable from an empty one.
    std::string oldLanguage = savedLanguage ? savedLanguage : "", oldLang = savedLang ? savedLang : "";
    // Locale lookup ranks these two above LANG, so a value from the host could otherwise decide
    // the result.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    for (const Case& c : cases)
    {
        if (c.language)
            setenv("LANGUAGE", c.language, 1);
        else
            unsetenv("LANGUAGE");
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(c.expected, HostPreferredLanguages()) << c.lang;
    }
    if (savedLanguage)
        setenv("LANGUAGE", oldLanguage.c_str(), 1);
    else
        unsetenv("LANGUAGE");
    if (savedLang)
        setenv("LANG", oldLang.c_str(), 1);
    else
        unsetenv("LANG");
}
} // namespace
