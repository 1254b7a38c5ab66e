/*
 * Checks what the shell reports about the device: generation and screen density by model, fallback
 * fonts by language, cached host values, feature switches and the backup mark on a file. The
 * lookups that take an argument are run over tables of fixed input. The cached getters are then
 * compared with those lookups, so both must agree. The feature switches are state of the whole
 * process and stay on once enabled.
 */
#include <cerrno>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/xattr.h>

#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/tests/ShellTestFolder.h"

namespace
{
// The density is looked up from the generation, not from the model, so a wrong generation fails
// both checks. A model the table lacks gets its family's catch-all: "iPhone1,2" gives 10001 and
// 326, "iPad8,1" gives 10002 and 264, "iPod4,2" gives 10003 and 326. Names outside the three
// families, such as "AppleTV5,3", give 0 for both.
TEST(DeviceSettingsTest, GenerationAndDensityFollowTheModelTable)
{
    struct Case
    {
        const char* model;
        int generation;
        float dpi;
    } cases[] = {
        {"iPhone2,1", 3, 163},     {"iPhone2,2", 10001, 326},
        {"iPhone3,3", 8, 326},     {"iPhone4,1", 11, 326},
        {"iPhone5,1", 13, 326},    {"iPhone5,2", 13, 326},
        {"iPhone5,3", 17, 326},    {"iPhone5,4", 17, 326},
        {"iPhone6,2", 18, 326},    {"iPhone7,2", 21, 326},
        {"iPhone7,1", 22, 401},    {"iPhone8,1", 25, 326},
        {"iPhone8,2", 26, 401},    {"iPhone8,4", 29, 326},
        {"iPhone9,3", 31, 326},    {"iPhone9,4", 32, 401},
        {"iPhone10,1", 37, 326},   {"iPhone10,5", 38, 401},
        {"iPhone10,3", 39, 458},   {"iPhone10,6", 39, 458},
        {"iPhone1,2", 10001, 326}, {"iPod4,1", 9, 326},
        {"iPod4,2", 10003, 326},   {"iPod5,1", 14, 326},
        {"iPod7,1", 33, 326},      {"iPad2,4", 10, 132},
        {"iPad2,5", 15, 163},      {"iPad3,3", 12, 264},
        {"iPad3,4", 16, 264},      {"iPad4,3", 19, 264},
        {"iPad4,4", 20, 326},      {"iPad4,6", 20, 326},
        {"iPad4,7", 23, 326},      {"iPad5,1", 28, 326},
        {"iPad5,3", 24, 264},      {"iPad5,", 10002, 264},
        {"iPad6,7", 27, 264},      {"iPad6,3", 30, 264},
        {"iPad6,11", 34, 264},     {"iPad6,5", 10002, 264},
        {"iPad7,2", 35, 264},      {"iPad7,4", 36, 264},
        {"iPad7,5", 10002, 264},   {"iPad8,1", 10002, 264},
        {"x86_64", 0, 0},          {"", 0, 0},
        {"AppleTV5,3", 0, 0},
    };
    for (const Case& c : cases)
    {
        int generation = DeviceGenerationFromModel(c.model);
        EXPECT_EQ(c.generation, generation) << c.model;
        // The densities are whole numbers that a float holds exactly, so plain equality is enough.
        EXPECT_EQ(c.dpi, DeviceDpiForGeneration(generation)) << c.model;
    }
    EXPECT_EQ(0, DeviceGenerationFromModel(nullptr));
}

// The language decides only the order of the first four names. The fonts of the preferred language
// move to the front and the others keep their order: Korean puts "Apple SD Gothic Neo" before the
// Japanese and the two Chinese fonts. No language at all gives the Japanese order.
TEST(DeviceSettingsTest, FallbackFontsFollowThePreferredLanguage)
{
    struct Case
    {
        const char* language;
        const char* first[4];
    } cases[] = {
        {"zh-Hans-CN", {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"}},
        {"zh", {"Heiti TC", "Heiti SC", "Hiragino Kaku Gothic ProN", "Apple SD Gothic Neo"}},
        {"ko-KR", {"Apple SD Gothic Neo", "Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC"}},
        {"ja-JP", {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
        {nullptr, {"Hiragino Kaku Gothic ProN", "Heiti TC", "Heiti SC", "Apple SD Gothic Neo"}},
    };
    for (const Case& c : cases)
    {
        // Room for 18 names and the null pointer that ends the list; the function is not told the
        // size, so the caller must provide all 19 slots.
        const char* names[19];
        BuildSystemFallbackFontNames(c.language, names);
        for (int i = 0; i < 4; ++i)
            EXPECT_STREQ(c.first[i], names[i]) << (c.language ? c.language : "(none)");
        // From the fifth name on the list is checked against the same names for each language.
        EXPECT_STREQ(".Sukhumvit Set UI", names[4]);
        EXPECT_STREQ(".LastResort", names[17]);
        EXPECT_EQ(nullptr, names[18]);
    }
    const char** cached = SystemFallbackFontNames();
    // The same pointer comes back, so the list is shared between callers and not built anew for
    // each.
    EXPECT_EQ(cached, SystemFallbackFontNames());
    EXPECT_EQ(nullptr, cached[18]);
}

TEST(DeviceSettingsTest, CachedValuesComeFromTheHostAndStay)
{
    ASSERT_NE(nullptr, DeviceSystemName());
    EXPECT_STREQ("Linux", DeviceSystemName());
    // Compares the pointers, not the texts: the second call must return the stored string.
    EXPECT_EQ(DeviceSystemName(), DeviceSystemName());
    EXPECT_GE(DeviceProcessorCount(), 1);
    ASSERT_NE(nullptr, DeviceModel());
    EXPECT_EQ(DeviceGenerationFromModel(DeviceModel()), DeviceGeneration());
    EXPECT_EQ(DeviceDpiForGeneration(DeviceGeneration()), DeviceDpi());
    ASSERT_NE(nullptr, DeviceVendorIdentifier());
    EXPECT_STREQ(DeviceVendorIdentifier(), DeviceUniqueIdentifier());
    // The two identifiers have equal text but live in separate buffers.
    EXPECT_NE((const void*)DeviceVendorIdentifier(), (const void*)DeviceUniqueIdentifier());
    EXPECT_EQ(nullptr, DeviceAdvertisingIdentifier());
    EXPECT_FALSE(DeviceAdvertisingTrackingEnabled());
    std::string library = LibraryPath();
    EXPECT_EQ(library + "/Caches", CachesPath());
    // Cuts the 7 letters of "Library" off the end and puts "Documents" there: "/x/Library" becomes
    // "/x/Documents".
    EXPECT_EQ(std::string(DocumentsPath()), library.substr(0, library.size() - 7) + "Documents");
    EXPECT_NE(nullptr, BundlePath());
}

TEST(DeviceSettingsTest, ShellFeaturesAreOffUntilEnabled)
{
    // This is the only test that enables them; a repeated run finds them on.
    static bool s_EnabledBefore = false;
    EXPECT_EQ(s_EnabledBefore, IsGyroscopeFeatureEnabled());
    EXPECT_EQ(s_EnabledBefore, IsStylusDataFeatureEnabled());
    EnableShellFeatures();
    s_EnabledBefore = true;
    EXPECT_TRUE(IsGyroscopeFeatureEnabled());
    EXPECT_TRUE(IsStylusDataFeatureEnabled());
}

TEST(DeviceSettingsTest, BackupMarkIsSetAndRemovedOnTheFile)
{
    ShellTestFolder folder;
    std::string path = folder.path() + "/save.dat";
    std::ofstream(path) << "data";

    EXPECT_FALSE(SetExcludeFromBackup(path.c_str(), false)); // no mark yet
    EXPECT_FALSE(SetExcludeFromBackup((folder.path() + "/missing").c_str(), true));
    EXPECT_FALSE(SetExcludeFromBackup(nullptr, true));
    if (!SetExcludeFromBackup(path.c_str(), true))
    {
        // errno still holds the reason of the failed call. Only a file system without user
        // attributes excuses the test; another error fails it.
        ASSERT_EQ(ENOTSUP, errno);
        GTEST_SKIP() << "the temporary folder's file system has no user attributes";
    }
    // Larger than the one byte expected, so a longer mark would show in the returned size.
    unsigned char value[4] = {0};
    ASSERT_EQ(1, getxattr(path.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)));
    EXPECT_EQ(1, value[0]);
    EXPECT_TRUE(SetExcludeFromBackup(path.c_str(), false));
    // The attribute must be gone, not merely set to 0.
    EXPECT_EQ(-1, getxattr(path.c_str(), "user.com.apple.MobileBackup", value, sizeof(value)));
}
} // namespace
