#pragma once

#include "Runtime/core/Types.h"

// The 128-bit identifier under which native plug-ins find engine interfaces.
struct PluginInterfaceGUID
{
    UInt64 high;
    UInt64 low;
};

// The table of functions handed to native plug-ins, in this order.
struct PluginInterfaces
{
    void* (*GetInterface)(PluginInterfaceGUID guid);
    void (*RegisterInterface)(PluginInterfaceGUID guid, void* pluginInterface);
    void* (*GetInterfaceSplit)(UInt64 high, UInt64 low);
    void (*RegisterInterfaceSplit)(UInt64 high, UInt64 low, void* pluginInterface);
};

// Interfaces by GUID, from static initialisation (order -1 of the init/cleanup
// registry) to the runtime clean-up. The first registration of a GUID wins.
// Main thread only.
class PluginInterfaceRegistry
{
public:
    // Init and cleanup entries of the registry.
    static void Create(void* userData);
    static void Destroy(void* userData);

    // Null for an unknown GUID or when the registry does not exist.
    static void* GetInterface(PluginInterfaceGUID guid);
    static void RegisterInterface(PluginInterfaceGUID guid, void* pluginInterface);
    static void* GetInterfaceSplit(UInt64 high, UInt64 low);
    static void RegisterInterfaceSplit(UInt64 high, UInt64 low, void* pluginInterface);
};

// The table given to plug-ins; filled when the registry is created.
PluginInterfaces& GetPluginInterfaces();
