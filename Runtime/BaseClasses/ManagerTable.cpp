#include "Runtime/BaseClasses/ManagerTable.h"

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/object/TypeRecord.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"

// Zero-initialised before any constructor runs.
ManagerTable manager_table_detail::gTable;

namespace
{
const char* const kManagerClassNames[kManagerCount] = {
    "PlayerSettings",
    "InputManager",
    "TagManager",
    "AudioManager",
    "ScriptMapper",
    "MonoManager",
    "GraphicsSettings",
    "TimeManager",
    "DelayedCallManager",
    "PhysicsManager",
    "BuildSettings",
    "QualitySettings",
    "ResourceManager",
    "NetworkManager",
    "MasterServerInterface",
    "NavMeshProjectSettings",
    "Physics2DSettings",
    "DazazAdsManager",
    "ClusterInputManager",
    "RuntimeInitializeOnLoadManager",
    "CloudWebServicesManager",
    "DazazAnalyticsManager",
    "DazazConnectSettings",
    "CrashReportManager",
    "PerformanceReportingManager",
    "OcclusionCullingSettings",
    "RenderSettings",
    "LightmapSettings",
    "NavMeshSettings",
};

ManagerTable& gManagerTable = manager_table_detail::gTable;
ManagerFileLoader* gManagerFileLoader = nullptr;

bool IsValidSlot(int slot)
{
    return slot >= 0 && slot < kManagerCount;
}

// Loads (path, slot + 1) and stores it in the slot; returns what was loaded.
// With requireClass only a manager of the slot's class is stored.
Object* LoadManagerIntoSlot(ManagerFileLoader* loader, const char* path, int slot, bool requireClass)
{
    Object* object = nullptr;
    // A slot the file does not fill stays empty: no reference into the file
    // failed, so the persistent manager's line for one is not said.
    const InstanceID id = loader != nullptr ? loader->GetInstanceIDFromPathAndLocalID(path, slot + 1) : kInstanceIDNone;
    if (id != kInstanceIDNone && IsObjectAvailable(id))
        object = PPtr<Object>::Dereference(id);
    // Only managers may sit in the table; any other object leaves the slot
    // empty instead of being used through the wrong type.
    GameManager* manager = nullptr;
    const TypeRecord* type = gManagerTable.managerClasses[slot];
    if (object != nullptr && object->Is<GameManager>() &&
        (!requireClass || type == nullptr || object->IsDerivedFrom(type)))
        manager = static_cast<GameManager*>(object);
    gManagerTable.managers[slot] = manager;
    return object;
}
} // namespace

ManagerTable& GetManagerTable()
{
    return gManagerTable;
}

void ManagerTable::InitializeClasses()
{
    TypeRegistry* registry = GetTypeRegistry();
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        gManagerTable.managerClasses[slot] = nullptr;
        if (registry == nullptr)
            continue;
        const TypeRecord* record = registry->FindTypeByName(kManagerClassNames[slot]);
        // A listed class whose code is not built has no factory.
        if (record != nullptr && record->factory != nullptr)
            gManagerTable.managerClasses[slot] = record;
    }
}

const char* GetManagerClassName(int slot)
{
    return IsValidSlot(slot) ? kManagerClassNames[slot] : nullptr;
}

GameManager* GetManagerPointerFromTable(int slot)
{
    return GetManagerFromTable(slot);
}

void SetManagerPtrInContext(int slot, GameManager* manager)
{
    if (IsValidSlot(slot))
        gManagerTable.managers[slot] = manager;
}

bool IsManagerLoaded(int slot)
{
    return GetManagerFromTable(slot) != nullptr;
}

ManagerFileLoader* GetManagerFileLoader()
{
    return gManagerFileLoader;
}

void SetManagerFileLoader(ManagerFileLoader* loader)
{
    gManagerFileLoader = loader;
}

core::string LoadGlobalManagersEarly(const char* path)
{
    static const int kEarlySlots[] = {kPlayerSettings,   kInputManager,    kBuildSettings,
                                      kGraphicsSettings, kQualitySettings, kRuntimeInitializeOnLoadManager};
    ManagerFileLoader* loader = gManagerFileLoader;
    for (int slot : kEarlySlots)
    {
        // A manager of the wrong class stays in the slot; the caller gives
        // up on the returned text.
        Object* object = LoadManagerIntoSlot(loader, path, slot, false);
        const TypeRecord* type = gManagerTable.managerClasses[slot];
        if (object == nullptr || type == nullptr || !object->IsDerivedFrom(type))
        {
            return FormatString("Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or "
                                "built with mismatching\r\neditor and platform support versions.",
                                kManagerClassNames[slot], slot);
        }
    }
    return core::string(kMemString);
}

core::string LoadGlobalManagers(const char* managersPath, const char* preloadPath, UInt32 slotMask)
{
    ManagerFileLoader* loader = gManagerFileLoader;
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
    {
        // The rest of the engine reaches each slot through its class: a
        // manager of another class (damaged data) is left out.
        if ((slotMask & (1u << slot)) != 0 && gManagerTable.managerClasses[slot] != nullptr)
        {
            Object* object = LoadManagerIntoSlot(loader, managersPath, slot, true);
            if (object != nullptr && gManagerTable.managers[slot] == nullptr)
                ErrorString(FormatString("%s (internal index #%i) holds an object of class %s; the slot stays empty.",
                                         kManagerClassNames[slot], slot, object->GetClassName())
                                .c_str());
        }
    }

    Object* preload = nullptr;
    if (loader != nullptr)
        preload = PPtr<Object>::Dereference(loader->GetInstanceIDFromPathAndLocalID(preloadPath, 1));
    TypeRegistry* registry = GetTypeRegistry();
    const TypeRecord* preloadType = registry != nullptr ? registry->FindTypeByName("PreloadData") : nullptr;
    if (preload == nullptr || preloadType == nullptr || !preload->IsDerivedFrom(preloadType))
        return core::string("PreloadData is missing. It should always be there.", kMemString);

    dynamic_array<InstanceID> ids(kMemTempJobAlloc);
    loader->GetPreloadAssets(*preload, ids);
    loader->LoadObjects(ids.data(), ids.size());

    if (loader->LoadFileCompletely(preloadPath) != 0)
        return core::string("PlayerInitEngineGraphics: Loading game manager assets failed", kMemString);
    return core::string(kMemString);
}
