/*
 * Checks how a bundle reads its Info.plist, here a text of "key = value" lines, and how the device
 * object answers from the host or from overrides. Bundle tests write the file into a temporary
 * folder first and then build the bundle on that folder. Device tests share one process-wide
 * object, so those that change it end with ResetOverrides.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "platform/ios/NSBundle.h"
#include "platform/ios/UIDevice.h"
#include "tests/support/TempFolder.h"

namespace
{
TEST(BundleTest, InfoValuesAreReadFromTheBundleFolder)
{
    TempFolder folder;
    {
        // The inner scope closes the stream, so the text is on disk before the bundle reads it.
        std::ofstream file(folder.path() + "/Info.plist");
        // Comment lines, blank lines and lines without an equals sign are skipped, and spaces
        // around a value are trimmed. A key ending in [] adds one list element per line. Only the
        // first equals sign splits, so "Text = a = b" has the value "a = b".
        file << "# comment line\n"
             << "CFBundleIdentifier = com.example.game\n"
             << "\n"
             << "CFBundleShortVersionString =  1.2.3  \n"
             << "UIStatusBarHidden = true\n"
             << "UISupportedInterfaceOrientations[] = UIInterfaceOrientationPortrait\n"
             << "UISupportedInterfaceOrientations[] = UIInterfaceOrientationLandscapeLeft\n"
             << "a line without an equals sign\n"
             << "Text = a = b\n";
    }
    NSBundle bundle(folder.path());
    EXPECT_EQ(folder.path(), bundle.bundlePath());
    EXPECT_EQ("com.example.game", bundle.bundleIdentifier());
    EXPECT_EQ("1.2.3", bundle.infoString("CFBundleShortVersionString"));
    EXPECT_TRUE(bundle.infoBool("UIStatusBarHidden"));
    EXPECT_FALSE(bundle.infoBool("Missing"));
    // The second argument is the answer for a key that is absent; without it the answer is false.
    EXPECT_TRUE(bundle.infoBool("Missing", true));
    EXPECT_EQ("a = b", bundle.infoString("Text"));
    EXPECT_EQ((std::vector<std::string>{"UIInterfaceOrientationPortrait", "UIInterfaceOrientationLandscapeLeft"}),
              bundle.infoStringArray("UISupportedInterfaceOrientations"));
    EXPECT_TRUE(bundle.hasInfoKey("UISupportedInterfaceOrientations"));
    EXPECT_FALSE(bundle.hasInfoKey("a line without an equals sign"));
    // A single text read as a list gives a list of one element.
    EXPECT_EQ((std::vector<std::string>{"1.2.3"}), bundle.infoStringArray("CFBundleShortVersionString"));
}

// Key paths step into dictionaries; only the value's kind decides what a
// reader of texts gets. A top-level key holding dots is no key path.
TEST(BundleTest, KeyPathsReachNestedValuesOfEveryKind)
{
    TempFolder folder;
    // A suffix after a colon sets the kind of the value, and slashes nest:
    // "Store/Depth/Level:integer = 3" puts the number 3 into Depth, itself a dictionary inside
    // Store.
    WriteTestFile(folder.path() + "/Info.plist", "Name = Harbour\n"
                                                 "Build:integer = 12\n"
                                                 "Ratio:real = 1.5\n"
                                                 "Flag:bool = YES\n"
                                                 "Store/Region = north\n"
                                                 "Store/Depth/Level:integer = 3\n"
                                                 "Modes[] = a\n"
                                                 "com.Pemberrow.channel = 1203\n");
    NSBundle bundle(folder.path());
    struct Case
    {
        const char* path;
        NSBundle::InfoValueKind kind;
        const char* text;
    };
    // Texts, numbers and flags hand back their text as written, so Flag gives "YES". Dictionaries,
    // lists and absent values give none. The last key but one exists with its dots, but a path is
    // split at them, so it is not found that way.
    const Case cases[] = {
        {"Name", NSBundle::kInfoText, "Harbour"},
        {"Build", NSBundle::kInfoNumber, "12"},
        {"Ratio", NSBundle::kInfoNumber, "1.5"},
        {"Flag", NSBundle::kInfoBool, "YES"},
        {"Store", NSBundle::kInfoDictionary, ""},
        {"Store.Region", NSBundle::kInfoText, "north"},
        {"Store.Depth", NSBundle::kInfoDictionary, ""},
        {"Store.Depth.Level", NSBundle::kInfoNumber, "3"},
        {"Store.Missing", NSBundle::kInfoAbsent, ""},
        {"Modes", NSBundle::kInfoList, ""},
        {"com.Pemberrow.channel", NSBundle::kInfoAbsent, ""},
        {"", NSBundle::kInfoAbsent, ""},
    };
    for (const Case& c : cases)
    {
        // A leftover value shows that the text is overwritten even when the path leads to nothing.
        std::string text = "stale";
        EXPECT_EQ(c.kind, bundle.infoValueForKeyPath(c.path, &text)) << c.path;
        EXPECT_EQ(c.text, text) << c.path;
    }
    // The plain readers see the dotted key and the typed values as before.
    EXPECT_EQ("1203", bundle.infoString("com.Pemberrow.channel"));
    EXPECT_EQ("12", bundle.infoString("Build"));
    EXPECT_TRUE(bundle.infoBool("Flag"));
}

TEST(BundleTest, BundleWithoutInfoFileHasTheDefaultIdentifier)
{
    TempFolder folder;
    // A missing file is no error: the identifier has a built-in default and other keys read as
    // empty.
    NSBundle bundle(folder.path());
    EXPECT_EQ("com.dazaz.player", bundle.bundleIdentifier());
    EXPECT_EQ("", bundle.infoString("CFBundleVersion"));
}

TEST(DeviceTest, AnswersComeFromTheHostUnlessOverridden)
{
    UIDevice& device = UIDevice::currentDevice();
    // An override left by another test would hide the host's answer.
    device.ResetOverrides();
    // Fatal, because the next line dereferences the optional.
    ASSERT_TRUE(device.systemName().has_value());
    EXPECT_EQ("Linux", *device.systemName());
    EXPECT_FALSE(device.machine().empty());
    EXPECT_GE(device.processorCount(), 1);

    device.SetMachine("iPhone9,3");
    // An override may also be "no answer": the name is then absent instead of coming from the
    // host.
    device.SetName(std::nullopt);
    EXPECT_EQ("iPhone9,3", device.machine());
    EXPECT_FALSE(device.name().has_value());
    device.ResetOverrides();
    EXPECT_NE("iPhone9,3", device.machine());
}

TEST(DeviceTest, TheBatteryComesFromThePowerSupplyFolder)
{
    const struct
    {
        const char* status;
        UIDevice::BatteryState state;
    } cases[] = {{"Charging", UIDevice::UIDeviceBatteryStateCharging},
                 {"Discharging", UIDevice::UIDeviceBatteryStateUnplugged},
                 {"Full", UIDevice::UIDeviceBatteryStateFull},
                 {"Odd", UIDevice::UIDeviceBatteryStateUnknown}};
    UIDevice& device = UIDevice::currentDevice();
    for (const auto& c : cases)
    {
        TempFolder folder("power-supply");
        // The mains entry is there to be passed over; only a folder whose type is Battery counts.
        std::filesystem::create_directories(folder.path() + "/AC");
        std::ofstream(folder.path() + "/AC/type") << "Mains\n";
        std::filesystem::create_directories(folder.path() + "/BAT0");
        std::ofstream(folder.path() + "/BAT0/type") << "Battery\n";
        std::ofstream(folder.path() + "/BAT0/capacity") << "57\n";
        std::ofstream(folder.path() + "/BAT0/status") << c.status << "\n";
        // Starts from values that differ from the file, so a level of 57 / 100 = 0.57 proves that
        // the folder was read.
        device.SetBattery(1.0f, UIDevice::UIDeviceBatteryStateFull);
        device.ReadBattery(folder.path());
        EXPECT_FLOAT_EQ(0.57f, device.batteryLevel()) << c.status;
        EXPECT_EQ(c.state, device.batteryState()) << c.status;
    }
    // No battery (or a bad capacity): plugged in and full, as before.
    TempFolder none("power-supply");
    std::filesystem::create_directories(none.path() + "/BAT1");
    std::ofstream(none.path() + "/BAT1/type") << "Battery\n";
    std::ofstream(none.path() + "/BAT1/capacity") << "many\n";
    // Neither the unreadable capacity nor the missing folder may change these values.
    device.SetBattery(1.0f, UIDevice::UIDeviceBatteryStateFull);
    device.ReadBattery(none.path());
    device.ReadBattery(none.path() + "/missing");
    EXPECT_FLOAT_EQ(1.0f, device.batteryLevel());
    EXPECT_EQ(UIDevice::UIDeviceBatteryStateFull, device.batteryState());
    device.ResetOverrides();
}

TEST(DeviceTest, VendorIdentifierIsAStableUuidText)
{
    std::string id = UIDevice::currentDevice().identifierForVendor();
    // "XXXXXXXX-XXXX-5XXX-YXXX-XXXXXXXXXXXX", X upper-case hex, Y one of 8, 9, A, B.
    ASSERT_EQ(36u, id.size()) << id;
    // The groups of 8, 4, 4, 4 and 12 digits put hyphens at 8, 13, 18 and 23. The length check
    // above is fatal, so the fixed indexes stay inside the text.
    for (size_t i = 0; i < id.size(); ++i)
    {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            EXPECT_EQ('-', id[i]) << id;
        else
            EXPECT_TRUE((id[i] >= '0' && id[i] <= '9') || (id[i] >= 'A' && id[i] <= 'F')) << id;
    }
    EXPECT_EQ('5', id[14]) << id;
    EXPECT_NE(std::string::npos, std::string("89AB").find(id[19])) << id;
    // A second call must give the same text, so the identifier is not drawn anew each time.
    EXPECT_EQ(id, UIDevice::currentDevice().identifierForVendor());
}
} // namespace
