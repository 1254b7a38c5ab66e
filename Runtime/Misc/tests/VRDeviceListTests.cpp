/*
 * Covers the list of VR device records that providers register and the function table through
 * which plugins reach it. One test runs a fixed series of registrations in a child process and
 * compares the names in the list after each step, so each expectation builds on the steps before
 * it. The other checks that the registration function is among the start-up entries, then runs it
 * by hand and looks the table up by its two-part identifier.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/VRDeviceList.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "tests/support/ChildExit.h"

namespace vr_device_list_tests
{
using namespace settings_test;

// Fills the whole record with the tag before the name goes in, so the bytes behind the name's
// terminator still show which record they came from. The name and its terminator must fit in
// bytes.
VRDeviceRecord Record(const char* name, char tag)
{
    VRDeviceRecord record;
    std::memset(record.bytes, tag, sizeof(record.bytes));
    std::strcpy(record.bytes, name);
    return record;
}

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const VRDeviceRecord& record : VRDeviceList::GetDevices())
        names.push_back(record.GetName());
    return names;
}

// The list lives for the process, so it is walked from empty in a child.
void WalkTheListFromEmpty()
{
    SetUpSettingsRegistry();
    Created<BuildSettings> settings;
    for (const char* name : {"DeviceA", "DeviceB", "DeviceC", "Caf\xC3\xA9"})
        settings->enabledVRDevices.push_back(core::string(name));
    SetManagerPtrInContext(kBuildSettings, settings.object);
    ASSERT_TRUE(VRDeviceList::GetDevices().empty());

    struct Case
    {
        const char* name;
        std::vector<std::string> after;
    };
    // The rows share one list and their order matters: each after column is the state the next row
    // starts from.
    const Case cases[] = {
        {"devicea", {"devicea"}},                       // A-Z case only: kept
        {"DeviceX", {"devicea"}},                       // not enabled
        {"DeviceA ", {"devicea"}},                      // another byte
        {"CAF\xC3\x89", {"devicea"}},                   // case outside A-Z counts
        {"DeviceB", {"devicea", "DeviceB"}},            //
        {"DeviceC", {"devicea", "DeviceB", "DeviceC"}}, //
        {"DEVICEA", {"DeviceB", "DeviceC", "DEVICEA"}}, // again: replaced, moved last
        {"Caf\xC3\xA9", {"DeviceB", "DeviceC", "DEVICEA", "Caf\xC3\xA9"}},
    };
    // The tag advances on refused rows too, so it numbers the rows: 'a' for the first, 'g' for the
    // seventh.
    char tag = 'a';
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const VRDeviceRecord record = Record(c.name, tag++);
        VRDeviceList::AddDevice(&record);
        EXPECT_EQ(c.after, Names());
    }
    // The record is copied whole, the bytes behind the name included.
    const VRDeviceRecord* found = VRDeviceList::FindByName("devicea");
    ASSERT_NE(VRDeviceList::GetDevices().end(), found);
    // DEVICEA is the seventh row and so carries 'a' + 6. An 'a' here would mean that the first
    // record's bytes had survived the replacement.
    EXPECT_EQ('a' + 6, found->bytes[sizeof(found->bytes) - 1]);
    EXPECT_EQ(VRDeviceList::GetDevices().end(), VRDeviceList::FindByName("DeviceX"));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(VRDeviceList::GetDevices().data()) % 16);

    // Nothing is kept when the build enables no device.
    settings->enabledVRDevices.clear();
    const VRDeviceRecord late = Record("DeviceB", 'z');
    VRDeviceList::AddDevice(&late);
    EXPECT_EQ(4u, Names().size());
    // The context must not keep pointing at the settings once this function's local holder is
    // gone.
    SetManagerPtrInContext(kBuildSettings, nullptr);
}

TEST(VRDeviceListTest, KeepsEnabledDevicesOncePerNameInProvidedOrder)
{
    const auto child = []
    {
        WalkTheListFromEmpty();
        // The child's failures are on its error output; its code tells them.
        test_support::ExitChildProcess(::testing::Test::HasFailure() ? 1 : 0);
    };
    // In this style the child starts the test program afresh instead of forking it in its present
    // state, so devices registered earlier in this process are not in its list.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

TEST(VRDeviceListTest, PluginsFindTheProviderTableUnderItsIdentifier)
{
    const InitCleanupRegistry& registry = GetInitCleanupRegistry();
    bool registered = false;
    // The function, its order and the absent cleanup must all match in one and the same entry.
    for (int i = 0; i < registry.GetCount(); ++i)
        registered = registered || (registry.GetEntry(i).init == &RegisterVRDeviceProviderInterface &&
                                    registry.GetEntry(i).order == 0 && registry.GetEntry(i).cleanup == nullptr);
    EXPECT_TRUE(registered);

    // Noted before Create runs, so that the end of the test takes down only a registry that was
    // not there before.
    const bool registryWasThere = GetPluginInterfaces().GetInterface != nullptr;
    PluginInterfaceRegistry::Create(nullptr);
    RegisterVRDeviceProviderInterface(nullptr);
    auto* table = static_cast<VRDeviceProviderInterface*>(
        PluginInterfaceRegistry::GetInterfaceSplit(0x3c1feeff22f14e65ULL, 0x80ccba4f19682df3ULL));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(&VRDeviceList::AddDevice, table->AddDevice);
    // No VR module is there to apply display settings.
    EXPECT_EQ(0, table->NotifyVRModule());
    if (!registryWasThere)
        PluginInterfaceRegistry::Destroy(nullptr);
}
} // namespace vr_device_list_tests
