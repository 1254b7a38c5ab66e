/*
 * Checks the stores that keep secrets, log lines and crash reports. The keychain tests add, read
 * and remove items, first in memory and then through a file that a second keychain opens. The log
 * tests read back what NSLog kept, and deliver an exception through the crash reporter's handler
 * chain into that same log. The last test writes report files by hand and reads their time stamps
 * back. The log and the exception handler belong to the whole process, so the tests clear them
 * before they count anything.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ios/CrashReporter.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/SecKeychain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/PreferenceHome.h"
#include "tests/support/TempFolder.h"

namespace
{
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(KeychainTest, ItemsAreFoundByServiceAndAccount)
{
    SecKeychain keychain;
    std::vector<uint8_t> data;
    EXPECT_EQ(SecKeychain::errSecItemNotFound, keychain.copyMatching("s", "a", data));
    EXPECT_EQ(SecKeychain::errSecSuccess,
              keychain.add("s", "a", SecKeychain::kAccessibleAfterFirstUnlock, Bytes("one")));
    // Service and account alone make a duplicate: other data and another accessibility are still
    // refused, and the first item's bytes stay in place.
    EXPECT_EQ(SecKeychain::errSecDuplicateItem, keychain.add("s", "a", "", Bytes("two")));
    EXPECT_EQ(SecKeychain::errSecItemNotFound, keychain.copyMatching("s", "other", data));
    ASSERT_EQ(SecKeychain::errSecSuccess, keychain.copyMatching("s", "a", data));
    EXPECT_EQ(Bytes("one"), data);
    EXPECT_EQ(SecKeychain::errSecSuccess, keychain.remove("s", "a"));
    EXPECT_EQ(SecKeychain::errSecItemNotFound, keychain.remove("s", "a"));
    EXPECT_EQ(0u, keychain.count());
}

// A file store keeps the items across keychains; a damaged file starts an
// empty keychain rather than a half-read one.
TEST(KeychainTest, AFileStoreKeepsItemsAndRefusesADamagedFile)
{
    TempFolder folder;
    const std::string path = folder.path() + "/keychain.db";
    {
        // The first keychain is gone before the second opens the path, so whatever the second one
        // finds has come from the file.
        SecKeychain keychain;
        keychain.setStoreFile(path);
        keychain.add("token", "token", SecKeychain::kAccessibleAfterFirstUnlock, Bytes("secret"));
        // The explicit length keeps the zero byte and the "b" behind it; a plain literal would end
        // at "a". Stored data must therefore not be treated as a terminated string.
        keychain.add("name", "name", SecKeychain::kAccessibleAfterFirstUnlock, Bytes(std::string("a\0b", 3)));
    }
    SecKeychain again;
    again.setStoreFile(path);
    std::vector<uint8_t> data;
    ASSERT_EQ(SecKeychain::errSecSuccess, again.copyMatching("name", "name", data));
    EXPECT_EQ(Bytes(std::string("a\0b", 3)), data);
    EXPECT_EQ(2u, again.count());

    WriteTestFile(path, std::string("\x05\x00\x00\x00tok", 7));
    SecKeychain damaged;
    damaged.setStoreFile(path);
    EXPECT_EQ(0u, damaged.count());
}

TEST(SystemLogTest, KeepsTheLatestLinesApartFromTheConsole)
{
    NSLogClear();
    NSLog("first %d", 1);
    // A long message must come back whole, not cut to the size of some formatting buffer.
    NSLog("%s", std::string(1000, 'x').c_str());
    std::vector<std::string> lines = NSLogLines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ("first 1", lines[0]);
    EXPECT_EQ(1000u, lines[1].size());
    for (size_t i = 0; i < kSystemLogCapacity; ++i)
        NSLog("line %zu", i);
    lines = NSLogLines();
    EXPECT_EQ(kSystemLogCapacity, lines.size());
    EXPECT_EQ("line 0", lines.front());
    NSLogClear();
    EXPECT_TRUE(NSLogText().empty());
}
} // namespace

namespace
{
// The handler is a plain function pointer without a context argument, so what it saw has to be
// kept in a global.
std::vector<std::string> gEarlierHandlerSaw;
void EarlierHandler(const CrashReporter::PlatformException& exception)
{
    gEarlierHandlerSaw.push_back(exception.name);
}
} // namespace

// The logger writes an uncaught platform exception to the system log once
// and hands it on to the handler that was there before it.
TEST(SystemLogTest, AnUncaughtPlatformExceptionIsLoggedOnceAndHandedOn)
{
    gEarlierHandlerSaw.clear();
    NSLogClear();
    CrashReporter::SetUncaughtExceptionHandler(&EarlierHandler);
    CrashReporter::InstallUncaughtNSExceptionLogger();
    // Were the logger to remember itself as the earlier handler here, handing an exception on
    // would never end.
    CrashReporter::InstallUncaughtNSExceptionLogger(); // a second install changes nothing
    EXPECT_EQ(&CrashReporter::LogUncaughtNSException, CrashReporter::GetUncaughtExceptionHandler());

    CrashReporter::DeliverUncaughtException({"NSRangeException", "index 3 beyond bounds", {"0 main", "1 start"}});
    const std::vector<std::string> lines = NSLogLines();
    ASSERT_EQ(1u, lines.size());
    // Name, reason and call stack make a single log entry with line breaks inside it, which is why
    // one line is counted.
    EXPECT_EQ("Uncaught exception: NSRangeException: index 3 beyond bounds\n0 main\n1 start", lines[0]);
    EXPECT_EQ(std::vector<std::string>{"NSRangeException"}, gEarlierHandlerSaw);

    // Without an earlier handler the logger only logs.
    CrashReporter::SetUncaughtExceptionHandler(nullptr);
    CrashReporter::InstallUncaughtNSExceptionLogger();
    CrashReporter::DeliverUncaughtException({"E", "r", {}});
    // The log was not cleared, so this is the first entry plus the new one, while the earlier
    // handler still has only its one call.
    EXPECT_EQ(2u, NSLogLines().size());
    EXPECT_EQ(1u, gEarlierHandlerSaw.size());
    CrashReporter::SetUncaughtExceptionHandler(nullptr);
}

TEST(CrashReportTest, AStoredTimeKeepsItsWholeSecondsAndADamagedOneReadsAsNone)
{
    PreferenceHome home("crash-home");
    // An ofstream does not create missing folders, so the report folder has to exist before the
    // first write.
    ASSERT_TRUE(std::filesystem::create_directories(CrashReporter::GetCrashReportFolder()));
    // A fraction is dropped, and 1e30 must survive although no 64-bit integer can hold it. A
    // negative time reads as 0 without a message; infinities and NaN read as 0 with one error
    // each.
    const struct
    {
        const char* stamp;
        double seconds;
        int refused;
    } cases[] = {
        {"1700000000.7", 1700000000.0, 0},
        {"1e30", 1e30, 0},
        {"-5", 0.0, 0},
        {"inf", 0.0, 1},
        {"nan", 0.0, 1},
        {"-inf", 0.0, 1},
    };
    for (const auto& c : cases)
    {
        // The temporary stream closes at the end of this statement, so the report is complete
        // before it is read; opening it again empties the previous case's text.
        std::ofstream(CrashReporter::GetCrashReportFolder() + "/report") << "CrashReport " << c.stamp << "\ntext";
        LogCapture log;
        std::string text;
        // Starting from -1 shows that the call really writes 0 for a refused stamp.
        double seconds = -1.0;
        ASSERT_TRUE(CrashReporter::GetCrashReportData("report", text, seconds)) << c.stamp;
        EXPECT_EQ("text", text) << c.stamp;
        EXPECT_EQ(c.seconds, seconds) << c.stamp;
        EXPECT_EQ(c.refused, log.CountMessages("report: CrashReport: timestamp", kLogTypeError)) << c.stamp;
    }
}
