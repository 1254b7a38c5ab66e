/*
 * Checks what the application reads from its bundle: the install mode derived from the embedded
 * profile, the version and identifier from Info.plist, and the backup mark on a file. The fixture
 * builds a bundle in a temporary folder and points the process-wide main bundle path at it, then
 * puts the old path back. Install mode and version are remembered by the process, so those tests
 * depend on being the first reader; the version test gets this by running in a child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Runtime/CoreBindings/ApplicationBindings.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSURLBackupExclusion.h"
#include "tests/support/ChildExit.h"
#include "tests/support/TempFolder.h"

namespace bundle_information_tests
{
// A profile as the signing tools embed it: binary envelope bytes around the
// property list.
std::string Profile(const std::string& dictionaryBody)
{
    // The length is given because the literal contains a zero byte; built from the bare pointer,
    // the string would end after three bytes.
    return std::string("\x30\x82\x1f\x00 signed envelope ", 22) +
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\"><dict>" +
           dictionaryBody + "</dict></plist>\n\xa0\x82 trailing signature";
}

class BundleInformationTest : public ::testing::Test
{
protected:
    // The path is shared by the whole process. TearDown puts it back before the members are
    // destroyed, so it does not go on naming the temporary folder.
    void SetUp() override { m_Original = NSBundle::mainBundle().bundlePath(); }
    void TearDown() override { NSBundle::setMainBundlePath(m_Original); }
    // Points the process at the folder only after the files are written. A null profile writes no
    // file but does not remove one from an earlier call in the same test.
    void UseBundle(const std::string& info, const std::string* profile)
    {
        WriteTestFile(m_Folder.path() + "/Info.plist", info);
        if (profile != nullptr)
            WriteTestFile(m_Folder.path() + "/embedded.mobileprovision", *profile);
        NSBundle::setMainBundlePath(m_Folder.path());
    }

    TempFolder m_Folder{"bundle-information"};
    std::string m_Original;
};

TEST_F(BundleInformationTest, InstallModeFollowsTheEmbeddedProfile)
{
    struct Case
    {
        const char* name;
        const char* profile; // null: no file
        int mode;
    };
    // Read together, the rows give the order of the rules: all devices wins over a device list
    // (4), a non-empty list gives 2 or 3 depending on get-task-allow, and whatever remains,
    // including unreadable profiles, gives 1.
    const Case cases[] = {
        {"no profile", nullptr, 1},
        {"no plist markers", "just bytes", 1},
        {"unterminated plist", "<plist><dict>", 1},
        {"all devices, devices listed",
         "<key>ProvisionsAllDevices</key><true/><key>ProvisionedDevices</key>"
         "<array><string>a</string></array>",
         4},
        {"devices, task allow",
         "<key>ProvisionedDevices</key><array><string>a</string></array>"
         "<key>Entitlements</key><dict><key>get-task-allow</key><true/></dict>",
         2},
        {"devices, no task allow",
         "<key>ProvisionedDevices</key><array><string>a</string></array>"
         "<key>Entitlements</key><dict><key>get-task-allow</key><false/></dict>",
         3},
        {"devices, no entitlements", "<key>ProvisionedDevices</key><array><string>a</string></array>", 3},
        {"empty device list", "<key>ProvisionedDevices</key><array/>", 1},
        {"all devices false", "<key>ProvisionsAllDevices</key><false/>", 1},
    };
    for (const Case& c : cases)
    {
        // A new folder for each case, so that "no profile" cannot pick up a file from another row.
        TempFolder folder("bundle-profile");
        if (c.profile != nullptr)
        {
            // The two malformed texts are written raw, since Profile would add the closing tag
            // that the unterminated case must lack. The other rows start with "<key>" and get
            // wrapped.
            const std::string text =
                std::string(c.profile).find("<plist") == 0 || std::string(c.profile) == "just bytes"
                    ? std::string(c.profile)
                    : Profile(c.profile);
            WriteTestFile(folder.path() + "/embedded.mobileprovision", text);
        }
        NSBundle::setMainBundlePath(folder.path());
        // Calls the two steps directly because GetInstallMode keeps its first result and would
        // give the same mode for each row.
        EXPECT_EQ(c.mode, InstallModeForProvisioningProfile(ReadProvisioningProfile())) << c.name;
    }
}

TEST_F(BundleInformationTest, TheProcessDetectsItsInstallModeOnce)
{
    const std::string enterprise = Profile("<key>ProvisionsAllDevices</key><true/>");
    UseBundle("CFBundleIdentifier = com.example.harbour\n", &enterprise);
    EXPECT_EQ(4, GetInstallMode());
    EXPECT_EQ("", std::string(GetInstallerName().c_str()));
    NSBundle::setMainBundlePath(m_Original);
    // The bundle has been switched back, so the 4 has to come from the remembered value.
    EXPECT_EQ(4, GetInstallMode());
}

// A version once read is kept for the process, so the reads run in a child.
TEST_F(BundleInformationTest, VersionFallsBackToTheBundleVersion)
{
    const auto child = [this]
    {
        // Empty values are not cached: the next read looks again.
        UseBundle("CFBundleIdentifier = com.example.harbour\n", nullptr);
        const std::string first = GetBundleVersion().c_str();
        // Overwrites the same Info.plist, now with a version. If the empty first read had been
        // kept, second would be empty too.
        UseBundle("CFBundleIdentifier = com.example.harbour\nCFBundleVersion = 412\n", nullptr);
        const std::string second = GetBundleVersion().c_str();
        const std::string identifier = GetBundleIdentifier().c_str();
        const bool ok = first.empty() && second == "412" && identifier == "com.example.harbour";
        // The child's stderr is shown when the death test fails, so this is how the values read
        // reach the test log.
        if (!ok)
            fprintf(stderr, "read \"%s\", then \"%s\" of %s\n", first.c_str(), second.c_str(), identifier.c_str());
        test_support::ExitChildProcess(ok ? 0 : 1);
    };
    // In this style the child starts the test program afresh instead of continuing a fork, so a
    // version read by an earlier test is not carried in.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST_F(BundleInformationTest, BackupExclusionFollowsMaskAndFlags)
{
    const std::string file = m_Folder.path() + "/save.dat";
    WriteTestFile(file, "x");
    struct Case
    {
        unsigned mask;
        unsigned flags;
        bool startMarked;
        bool result;
        bool marked;
    };
    // The mask selects bits and the flags give their values. In these rows 0x1 can only set the
    // mark: with its flag clear, the file stays as it was. 0x8 works both ways, so mask 0x8 with
    // flags 0x0 removes the mark. With mask 0x2, flag 0x1 is not selected and is ignored.
    const Case cases[] = {
        {0x1, 0x0, true, true, true},   // nothing asked: nothing done
        {0x1, 0x0, false, true, false}, // nothing asked: nothing done
        {0x1, 0x1, false, true, true},  {0x8, 0x8, false, true, true},
        {0x8, 0x0, true, true, false},  {0x2, 0x1, false, true, false}, // other bits only
    };
    for (const Case& c : cases)
    {
        // The rows share one file, so the mark left by the previous row has to go before the
        // starting state is set.
        NSURLClearBackupExclusions();
        if (c.startMarked)
            NSURLSetExcludedFromBackup(file);
        // The result tells whether the call failed, not whether the file is marked: it is true
        // even where nothing was done.
        EXPECT_EQ(c.result, SetFileBackupExclusion(file.c_str(), c.mask, c.flags)) << c.mask << " " << c.flags;
        EXPECT_EQ(c.marked, NSURLIsExcludedFromBackup(file)) << c.mask << " " << c.flags;
    }
    // A file that is not there cannot take the mark.
    EXPECT_FALSE(SetFileBackupExclusion((m_Folder.path() + "/missing").c_str(), 0x1, 0x1));
    NSURLClearBackupExclusions();
}
} // namespace bundle_information_tests
