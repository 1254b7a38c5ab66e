/*
 * Checks where the local file system places its application, config, persistent and cache folders,
 * and what it reports about disk space. The fixture points HOME at a temporary folder and clears
 * the configured folders, so the default paths fall inside that folder and can be compared
 * exactly. HOME and the configured folders belong to the whole process, which is why they are set
 * before and reset after each test.
 */
#include <gtest/gtest.h>

#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/LocalFileSystemiPhone.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace
{
// A temporary HOME, and unconfigured folders, for the length of a test.
class LocalFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(tempFolder.path().empty());
        root = tempFolder.path();
        const char* home = getenv("HOME");
        // Remembers whether HOME was set at all, since an unset variable and an empty one must be
        // restored differently.
        hadHome = home != nullptr;
        if (hadHome)
            savedHome = home;
        setenv("HOME", root.c_str(), 1);
        // Copied into a std::string, so the saved value does not depend on the folder that tests
        // replace.
        savedApplication = GetFileSystem().GetApplicationFolder().c_str();
        local().SetPersistentDataFolder("");
        local().SetTemporaryCacheFolder("");
    }
    void TearDown() override
    {
        if (hadHome)
            setenv("HOME", savedHome.c_str(), 1);
        else
            unsetenv("HOME");
        GetFileSystem().SetApplicationFolder(savedApplication.c_str());
        // Cleared, not restored: an empty value means "not configured", and the getters then
        // derive the folder themselves.
        local().SetPersistentDataFolder("");
        local().SetTemporaryCacheFolder("");
    }
    static LocalFileSystemiPhone& local() { return GetFileSystem().GetLocalFileSystem(); }
    static bool IsDir(const std::string& path, mode_t* mode = nullptr)
    {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        // Written only when the path is a directory; the mask keeps the permission bits and drops
        // the file type.
        if (mode != nullptr)
            *mode = info.st_mode & 0777;
        return true;
    }

    TempFolder tempFolder{"localfolders"};
    std::string root;
    std::string savedHome;
    bool hadHome = false;
    std::string savedApplication;
};
} // namespace

TEST_F(LocalFolders, ApplicationFoldersFollowTheConfiguredRoot)
{
    GetFileSystem().SetApplicationFolder("/opt/game/Game.app");
    EXPECT_STREQ("/opt/game/Game.app", local().GetApplicationFolder().c_str());
    // On the device the contents folder is the bundle itself.
    EXPECT_STREQ("/opt/game/Game.app", local().GetApplicationContentsFolder().c_str());
    EXPECT_STREQ("/opt/game/Game.app", GetFileSystem().GetApplicationContentsFolder().c_str());
    EXPECT_STREQ("/opt/game/Game.app/Data", local().GetDataFolder().c_str());
    EXPECT_STREQ("/opt/game/Game.app/Data/Managed", local().GetManagedFolder().c_str());

    // A trailing slash on the root must not be doubled in the folders derived from it.
    GetFileSystem().SetApplicationFolder("/opt/game/Game.app/");
    EXPECT_STREQ("/opt/game/Game.app/Data", local().GetDataFolder().c_str());
}

TEST_F(LocalFolders, UserConfigFolderIsCreatedOneLevelOnly)
{
    const std::string config = root + "/.config/dazaz3d";
    {
        // Without ".config" the folder cannot be made; the path still comes back.
        LogCapture capture;
        EXPECT_EQ(config, local().GetUserConfigFolder().c_str());
        EXPECT_FALSE(IsDir(config));
        // The line announces the attempt, so it appears although the directory could not be made.
        EXPECT_EQ("Creating user config folder: " + config + "\n", capture.ConsoleText());
    }
    ASSERT_EQ(0, mkdir((root + "/.config").c_str(), 0755));
    {
        LogCapture capture;
        EXPECT_EQ(config, local().GetUserConfigFolder().c_str());
        mode_t mode = 0;
        ASSERT_TRUE(IsDir(config, &mode));
        // Open to the owner only, unlike the 0755 of its parent.
        EXPECT_EQ(0700u, mode);
        EXPECT_EQ(1u, capture.console.size());
    }
    {
        // Present: no console line.
        LogCapture capture;
        EXPECT_EQ(config, local().GetUserConfigFolder().c_str());
        EXPECT_TRUE(capture.console.empty());
    }
}

TEST_F(LocalFolders, PersistentAndCacheFolders)
{
    ASSERT_EQ(0, mkdir((root + "/.config").c_str(), 0755));
    const std::string config = root + "/.config/dazaz3d";
    EXPECT_EQ(config, local().GetPersistentDataFolder().c_str());
    // Unconfigured, the cache folder is "Caches" inside the persistent folder, and asking for it
    // creates it.
    EXPECT_EQ(config + "/Caches", local().GetTemporaryCacheFolder().c_str());
    EXPECT_TRUE(IsDir(config + "/Caches"));

    // Configured folders, as the device's Library and Caches, are used as given.
    local().SetPersistentDataFolder((root + "/Library").c_str());
    local().SetTemporaryCacheFolder((root + "/Caches").c_str());
    EXPECT_EQ(root + "/Library", local().GetPersistentDataFolder().c_str());
    EXPECT_EQ(root + "/Caches", local().GetTemporaryCacheFolder().c_str());

    // A configured persistent folder also moves the unconfigured cache folder.
    local().SetTemporaryCacheFolder("");
    // Library has so far been only a configured name; it is made here so that Caches can be
    // created in it.
    ASSERT_EQ(0, mkdir((root + "/Library").c_str(), 0755));
    EXPECT_EQ(root + "/Library/Caches", local().GetTemporaryCacheFolder().c_str());
    EXPECT_TRUE(IsDir(root + "/Library/Caches"));
}

TEST_F(LocalFolders, NoHomeGivesEmptyFolders)
{
    unsetenv("HOME");
    EXPECT_TRUE(local().GetUserConfigFolder().empty());
    EXPECT_TRUE(local().GetPersistentDataFolder().empty());
    EXPECT_TRUE(local().GetTemporaryCacheFolder().empty());
    // An empty HOME is treated like a missing one; otherwise the result would be a path starting
    // at "/".
    setenv("HOME", "", 1);
    EXPECT_TRUE(local().GetUserConfigFolder().empty());
}

TEST_F(LocalFolders, AvailableDiskSpace)
{
    UInt64 bytes = 0;
    ASSERT_TRUE(GetFileSystem().GetAvailableDiskSpace(root.c_str(), bytes));
    struct statvfs info;
    ASSERT_EQ(0, statvfs(root.c_str(), &info));
    // f_blocks counts units of f_frsize bytes. The cast comes first so that the product is
    // computed in 64 bits.
    const UInt64 total = static_cast<UInt64>(info.f_blocks) * info.f_frsize;
    EXPECT_GT(bytes, 0u);
    EXPECT_LE(bytes, total);

    LogCapture capture;
    const std::string missing = root + "/missing";
    // A value to recognise: on failure the output must be left alone. The errno of 2 in the
    // message is ENOENT.
    bytes = 7;
    EXPECT_FALSE(local().GetAvailableDiskSpace(missing.c_str(), bytes));
    EXPECT_EQ(7u, bytes);
    EXPECT_EQ("statvfs failed with errno=2; path was " + missing + "\n", capture.ConsoleText());
}
