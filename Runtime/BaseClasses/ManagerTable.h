#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"

class GameManager;
class Object;
struct TypeRecord;

// Slots 0-24 hold process-wide managers (stored in the global managers file
// under local identifier slot + 1), 25-28 the active scene's managers.
enum ManagerSlot
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshProjectSettings = 15,
    kPhysics2DSettings = 16,
    kDazazAdsManager = 17,
    kClusterInputManager = 18,
    kRuntimeInitializeOnLoadManager = 19,
    kCloudWebServicesManager = 20,
    kDazazAnalyticsManager = 21,
    kDazazConnectSettings = 22,
    kCrashReportManager = 23,
    kPerformanceReportingManager = 24,
    kOcclusionCullingSettings = 25,
    kRenderSettings = 26,
    kLightmapSettings = 27,
    kNavMeshSettings = 28,
    kGlobalManagerCount = 25,
    kManagerCount = 29,
};

struct ManagerTable
{
    GameManager* managers[kManagerCount];
    // The class of each slot; null for a class that is not part of the build.
    const TypeRecord* managerClasses[kManagerCount];

    // Clears the class half and looks each slot's class up by name.
    static void InitializeClasses();
};

ManagerTable& GetManagerTable();

// The class name of a slot; null outside 0-28.
const char* GetManagerClassName(int slot);

namespace manager_table_detail
{
// The table itself, read inline: every manager getter asks it, many once per
// object per frame.
extern ManagerTable gTable;
} // namespace manager_table_detail

// Null before the slot is loaded, and for slots outside 0-28.
inline GameManager* GetManagerFromTable(int slot)
{
    return static_cast<unsigned>(slot) < static_cast<unsigned>(kManagerCount)
               ? manager_table_detail::gTable.managers[slot]
               : nullptr;
}
GameManager* GetManagerPointerFromTable(int slot);
void SetManagerPtrInContext(int slot, GameManager* manager);
bool IsManagerLoaded(int slot);

// What the start-up loaders ask of the file layer. The file-system module
// provides it; until then the loaders report every manager as missing.
class ManagerFileLoader
{
public:
    virtual ~ManagerFileLoader() {}
    // The id of (file path, local identifier), creating the mapping if needed.
    virtual InstanceID GetInstanceIDFromPathAndLocalID(const char* path, SInt64 localIdentifierInFile) = 0;
    // The assets a loaded PreloadData object lists.
    virtual void GetPreloadAssets(Object& preloadData, dynamic_array<InstanceID>& ids) = 0;
    // Loads every object of the ids.
    virtual void LoadObjects(const InstanceID* ids, size_t count) = 0;
    // Loads the whole file; non-zero on failure.
    virtual int LoadFileCompletely(const char* path) = 0;
};

ManagerFileLoader* GetManagerFileLoader();
void SetManagerFileLoader(ManagerFileLoader* loader);

// Loads the managers needed before graphics start (slots 0, 1, 10, 6, 11,
// 19); the empty text on success, else the failure text.
core::string LoadGlobalManagersEarly(const char* path);

// Loads the global managers of the mask's slots, then the preload data's
// assets and the preload file; the empty text on success.
core::string LoadGlobalManagers(const char* managersPath, const char* preloadPath, UInt32 slotMask);
