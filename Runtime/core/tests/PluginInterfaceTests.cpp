/*
 * Checks the registry that hands out plugin interfaces by GUID, and the graphics interface found
 * through it. The fixture runs the registered initializers first, since the lookups depend on what
 * they set up. Lookups and registrations take the GUID either whole or as two 64-bit halves, and
 * the tests mix both forms to show that they reach the same entries.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/plugins/PluginGraphicsInterface.h"
#include "Runtime/core/plugins/PluginInterfaceRegistry.h"

namespace
{
// Setup runs before each test in the process, so the initializers have to stand being run
// repeatedly.
class PluginInterfaceTest : public ::testing::Test
{
protected:
    // The registry and the graphics interface come from the static initialisers.
    void SetUp() override { GetInitCleanupRegistry().RunInitializers(); }
};

TEST_F(PluginInterfaceTest, GraphicsInterfaceIsFoundByItsGUID)
{
    PluginInterfaces& interfaces = GetPluginInterfaces();
    ASSERT_NE(nullptr, interfaces.GetInterfaceSplit);
    void* found = interfaces.GetInterfaceSplit(0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(found, interfaces.GetInterface(PluginInterfaceGUID{0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL}));

    PluginGraphicsInterface* graphics = static_cast<PluginGraphicsInterface*>(found);
    EXPECT_EQ(4, graphics->GetRenderer());
    SetPluginGraphicsRenderer(16);
    EXPECT_EQ(16, graphics->GetRenderer());
    // The renderer value outlives this test, so the starting 4 is put back for later readers.
    SetPluginGraphicsRenderer(4);

    // Unknown GUIDs, also ones that share one half with a known GUID.
    EXPECT_EQ(nullptr, interfaces.GetInterfaceSplit(0x7CBA0A9CA4DDB544ULL, 0));
    EXPECT_EQ(nullptr, interfaces.GetInterfaceSplit(0, 0x8C5AD4926EB17B11ULL));
}

TEST_F(PluginInterfaceTest, FirstRegistrationOfAGUIDWins)
{
    PluginInterfaces& interfaces = GetPluginInterfaces();
    int first = 1, second = 2;
    // Keys are ordered as unsigned: the high half with its top bit set is a different key.
    interfaces.RegisterInterfaceSplit(0xF000000000000001ULL, 7, &first);
    // Same GUID in its whole form: the call is ignored and the lookup below still gives the first
    // pointer.
    interfaces.RegisterInterface(PluginInterfaceGUID{0xF000000000000001ULL, 7}, &second);
    // Shares only the low half with the entry above, so it is a separate key.
    interfaces.RegisterInterfaceSplit(1, 7, &second);
    EXPECT_EQ(&first, interfaces.GetInterfaceSplit(0xF000000000000001ULL, 7));
    EXPECT_EQ(&second, interfaces.GetInterfaceSplit(1, 7));
}

std::string gEvents;
void OnDeviceEvent(int eventType)
{
    gEvents += std::to_string(eventType);
}

TEST_F(PluginInterfaceTest, DeviceEventCallbacksGoIntoTheGraphicsDeviceEventArray)
{
    PluginGraphicsInterface* graphics =
        static_cast<PluginGraphicsInterface*>(GetPluginInterfaces().GetInterface(kPluginGraphicsInterfaceGUID));
    ASSERT_NE(nullptr, graphics);
    CallbackArray1<int>& deviceEvents = GetGlobalCallbacks().gfxDeviceEvent;
    // Counted relative to what is already there, as the array is global and may hold other
    // callbacks.
    UInt32 before = deviceEvents.GetCount();
    gEvents.clear();
    graphics->RegisterDeviceEventCallback(&OnDeviceEvent);
    EXPECT_EQ(before + 1, deviceEvents.GetCount());
    deviceEvents.Invoke(0);
    deviceEvents.Invoke(1);
    graphics->UnregisterDeviceEventCallback(&OnDeviceEvent);
    EXPECT_EQ(before, deviceEvents.GetCount());
    // Runs after unregistering, so the record stays "01"; a callback still in place would make it
    // "010".
    deviceEvents.Invoke(0);
    EXPECT_EQ("01", gEvents);
}
} // namespace
