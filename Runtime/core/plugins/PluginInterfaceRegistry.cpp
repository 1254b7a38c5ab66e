/*
 * Maps GUIDs to interface pointers in a heap-allocated map that exists between Create and Destroy,
 * and offers it through static methods and a table of function pointers to them. The split forms
 * take the GUID as two 64-bit halves and forward to the whole-GUID forms. Outside that span a
 * lookup gives null and a registration is dropped.
 */
#include "Runtime/core/plugins/PluginInterfaceRegistry.h"

#include <functional>
#include <map>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/LabelAllocator.h"

namespace
{
struct GUIDLess
{
    // The high half decides and the low half only breaks ties: {1, 9} sorts before {2, 0}, and {1,
    // 3} before {1, 9}.
    bool operator()(const PluginInterfaceGUID& a, const PluginInterfaceGUID& b) const
    {
        return a.high != b.high ? a.high < b.high : a.low < b.low;
    }
};

typedef std::map<PluginInterfaceGUID, void*, GUIDLess,
                 LabelAllocator<std::pair<const PluginInterfaceGUID, void*>, kMemPermanent>>
    InterfaceMap;

InterfaceMap* gInterfaces = nullptr;
PluginInterfaces gPluginInterfaces = {};

InitCleanupRegistration gRegisterPluginInterfaceRegistry(&PluginInterfaceRegistry::Create,
                                                         &PluginInterfaceRegistry::Destroy, -1);
} // namespace

void PluginInterfaceRegistry::Create(void*)
{
    // A repeated Create keeps the existing map with its entries.
    if (gInterfaces == nullptr)
        gInterfaces = RequireAllocation(NewWithLabel<InterfaceMap>(kMemPermanent), "the InterfaceMap");
    gPluginInterfaces.GetInterface = &PluginInterfaceRegistry::GetInterface;
    gPluginInterfaces.RegisterInterface = &PluginInterfaceRegistry::RegisterInterface;
    gPluginInterfaces.GetInterfaceSplit = &PluginInterfaceRegistry::GetInterfaceSplit;
    gPluginInterfaces.RegisterInterfaceSplit = &PluginInterfaceRegistry::RegisterInterfaceSplit;
}

void PluginInterfaceRegistry::Destroy(void*)
{
    DeleteWithLabel(gInterfaces, kMemPermanent);
    // The function table stays filled after this, so late calls through it depend on the null
    // checks.
    gInterfaces = nullptr;
}

void* PluginInterfaceRegistry::GetInterface(PluginInterfaceGUID guid)
{
    if (gInterfaces == nullptr)
        return nullptr;
    InterfaceMap::const_iterator found = gInterfaces->find(guid);
    return found != gInterfaces->end() ? found->second : nullptr;
}

void PluginInterfaceRegistry::RegisterInterface(PluginInterfaceGUID guid, void* pluginInterface)
{
    if (gInterfaces == nullptr)
        return;
    // Only the pointer is stored: Destroy frees the map, not the interfaces, which must outlive
    // their use by plug-ins.
    gInterfaces->emplace(guid, pluginInterface);
}

void* PluginInterfaceRegistry::GetInterfaceSplit(UInt64 high, UInt64 low)
{
    return GetInterface(PluginInterfaceGUID{high, low});
}

void PluginInterfaceRegistry::RegisterInterfaceSplit(UInt64 high, UInt64 low, void* pluginInterface)
{
    RegisterInterface(PluginInterfaceGUID{high, low}, pluginInterface);
}

PluginInterfaces& GetPluginInterfaces()
{
    return gPluginInterfaces;
}
