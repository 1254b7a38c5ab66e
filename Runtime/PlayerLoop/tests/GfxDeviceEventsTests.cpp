/*
 * Checks that a graphics device event reaches its listeners in registration order, that the
 * renderer number can be read back through the plug-in interface registry, and that the plug-in
 * stubs stay inert. Listeners append text to one shared list, which the fixture empties around
 * each test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Runtime/core/callbacks/GfxDeviceEvents.h"
#include "Runtime/PlayerLoop/PluginCallbacks.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/plugins/PluginGraphicsInterface.h"

namespace
{
std::vector<std::string> gEvents;

void PlainListener(int event)
{
    gEvents.push_back("plain " + std::to_string(event));
}

// The label comes from the registration's user data, so this one function can stand for several
// listeners.
void UserDataListener(void* userData, int event)
{
    gEvents.push_back(std::string(static_cast<const char*>(userData)) + " " + std::to_string(event));
}

class GfxDeviceEventsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetInitCleanupRegistry().RunInitializers();
        gEvents.clear();
    }
    void TearDown() override
    {
        // The callback list is process-wide: a listener left behind would break the zero count
        // that the first test asserts. The two UserDataListener entries differ only in their user
        // data, so each is removed with its own.
        CallbackArray1<int>& listeners = GetGlobalCallbacks().gfxDeviceEvent;
        listeners.Unregister(&PlainListener);
        listeners.Unregister(&UserDataListener, const_cast<char*>(kFirst));
        listeners.Unregister(&UserDataListener, const_cast<char*>(kSecond));
        gEvents.clear();
    }

    static int PluginRenderer()
    {
        auto* graphics =
            static_cast<PluginGraphicsInterface*>(PluginInterfaceRegistry::GetInterface(kPluginGraphicsInterfaceGUID));
        // -1 marks a missing interface and cannot be confused with the 8 or 11 that the tests
        // send.
        return graphics != nullptr ? graphics->GetRenderer() : -1;
    }

    static constexpr const char* kFirst = "first";
    static constexpr const char* kSecond = "second";
};
} // namespace

TEST_F(GfxDeviceEventsTest, EventWithoutListenersOnlyRecordsTheRenderer)
{
    ASSERT_EQ(0u, GetGlobalCallbacks().gfxDeviceEvent.GetCount());
    DispatchGfxDeviceEvent(11, kGfxDeviceEventInitialize);
    EXPECT_TRUE(gEvents.empty());
    EXPECT_EQ(11, PluginRenderer());
}

TEST_F(GfxDeviceEventsTest, CreateThenDestroyReachesEveryListenerInRegistrationOrder)
{
    CallbackArray1<int>& listeners = GetGlobalCallbacks().gfxDeviceEvent;
    listeners.Register(nullptr, &UserDataListener, const_cast<char*>(kFirst));
    listeners.Register(&PlainListener);
    listeners.Register(nullptr, &UserDataListener, const_cast<char*>(kSecond));

    DispatchGfxDeviceEvent(8, kGfxDeviceEventInitialize);
    EXPECT_EQ(8, PluginRenderer());
    DispatchGfxDeviceEvent(16, kGfxDeviceEventShutdown);
    // Only an initialize event changes the renderer plug-ins read.
    EXPECT_EQ(8, PluginRenderer());

    EXPECT_EQ((std::vector<std::string>{"first 0", "plain 0", "second 0", "first 1", "plain 1", "second 1"}), gEvents);
}

TEST(PluginCallbacks, NoPluginIsEverThere)
{
    EXPECT_EQ(0, GetPluginCount());
    int argument = 7;
    for (int index : {INT_MIN, -1, 0, 1, 5, INT_MAX})
        EXPECT_EQ(0, InvokePluginCallback(index, &argument)) << index;
    InvokePluginRenderEvent(3);
    EXPECT_EQ(0, GetPluginCount());
    // Still 7, so no callback wrote through the pointer.
    EXPECT_EQ(7, argument);
}
