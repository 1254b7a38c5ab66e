/*
 * Publishes a three-function table to native plug-ins: one function returns the stored renderer
 * value, the other two add and remove callbacks on the global gfxDeviceEvent. The table has static
 * storage, so the pointer given to the registry stays valid after registration returns.
 */
#include "Runtime/core/plugins/PluginGraphicsInterface.h"

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"

namespace
{
int gRenderer = 4;
PluginGraphicsInterface gGraphicsInterface = {};

int GetRenderer()
{
    return gRenderer;
}

void RegisterDeviceEventCallback(PluginGraphicsDeviceEventCallback callback)
{
    GetGlobalCallbacks().gfxDeviceEvent.Register(callback, nullptr, nullptr);
}

void UnregisterDeviceEventCallback(PluginGraphicsDeviceEventCallback callback)
{
    GetGlobalCallbacks().gfxDeviceEvent.Unregister(callback, nullptr);
}

// The map is created by the registry's own entry of order -1; without it RegisterInterface would
// silently drop this table.
InitCleanupRegistration gRegisterPluginGraphicsInterface(&RegisterPluginGraphicsInterface, nullptr, 0);
} // namespace

void RegisterPluginGraphicsInterface(void*)
{
    gGraphicsInterface.GetRenderer = &GetRenderer;
    gGraphicsInterface.RegisterDeviceEventCallback = &RegisterDeviceEventCallback;
    gGraphicsInterface.UnregisterDeviceEventCallback = &UnregisterDeviceEventCallback;
    PluginInterfaceRegistry::RegisterInterface(kPluginGraphicsInterfaceGUID, &gGraphicsInterface);
}

void SetPluginGraphicsRenderer(int renderer)
{
    gRenderer = renderer;
}
