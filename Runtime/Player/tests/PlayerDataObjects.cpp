/*
 * Fills a test player's data folder and sets up the object world that this needs.
 * WritePlayerDataFolder picks the files from the contents' flags and builds the managers file
 * here, leaving the preload lists, the level and the script file to the simpler writers.
 * SetUpWriterWorld has to run before it, because the objects are created from registered types,
 * and TearDownWriterWorld afterwards, so that engine start-up can register its classes afresh.
 */
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Player/tests/PlayerDataFolder.h"
#include "Runtime/Player/tests/PlayerTestClasses.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "tests/support/ObjectWorld.h"

namespace player_test
{
namespace
{
template <typename T> T* CreateDataObject()
{
    return static_cast<T*>(Object::CreateByType(T::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
}

bool WriteGlobalManagers(const std::string& path, bool withBuildSettings)
{
    std::vector<std::pair<SInt64, Object*>> objects;
    // A manager's local identifier is its table slot plus one, so slot 0 is stored as object 1 and
    // slot 5 as object 6. Whatever is added here is also deleted by the loop at the end.
    auto add = [&objects](int slot, Object* object) { objects.push_back({SInt64(slot + 1), object}); };
    PlayerSettings* player = CreateDataObject<PlayerSettings>();
    player->productName = "Harbour Lights";
    add(kPlayerSettings, player);
    add(kInputManager, CreateDataObject<InputManager>());
    add(kTagManager, CreateDataObject<TagManager>());
    add(kGraphicsSettings, CreateDataObject<GraphicsSettings>());
    add(kTimeManager, CreateDataObject<TimeManager>());
    add(kDelayedCallManager, CreateDataObject<DelayedCallManager>());
    BuildSettings* build = CreateDataObject<BuildSettings>();
    build->scenes.push_back(core::string("Assets/Scenes/Main.dazaz"));
    build->m_Version = "5.6.6f2";
    // Build settings that are left out never enter the list, so the clean-up loop would miss them;
    // they are deleted here instead.
    if (withBuildSettings)
        add(kBuildSettings, build);
    else
        Object::Delete(build);
    QualitySettings* quality = CreateDataObject<QualitySettings>();
    quality->Reset();
    add(kQualitySettings, quality);
    add(kResourceManager, CreateDataObject<ResourceManager>());
    // One start-up method for each side of the first scene's load.
    RuntimeInitializeOnLoadManager* startup = CreateDataObject<RuntimeInitializeOnLoadManager>();
    startup->m_AssemblyNames.push_back(core::string("Game.dll"));
    startup->m_NamespaceNames.push_back(core::string("Harbour"));
    RuntimeInitializeOnLoadManager::ClassInfo boot;
    boot.m_ClassName = "Boot";
    // Has to match the number of entries the loop below adds to m_ClassMethodInfos: BeforeLoad at
    // position 0 and AfterLoad at position 1. The two execution order lists then hold 0 and 1, one
    // for each side of the load.
    boot.m_NumOfMethods = 2;
    startup->m_ClassInfos.push_back(boot);
    for (const char* name : {"BeforeLoad", "AfterLoad"})
    {
        RuntimeInitializeOnLoadManager::ClassMethodInfo method;
        method.m_MethodName = name;
        startup->m_ClassMethodInfos.push_back(method);
    }
    startup->m_BeforeMethodExecutionOrders.push_back(0);
    startup->m_AfterMethodExecutionOrders.push_back(1);
    add(kRuntimeInitializeOnLoadManager, startup);
    const bool written = WriteObjectsFile(path, objects);
    for (const auto& entry : objects)
        Object::Delete(entry.second);
    return written;
}

void DeleteAllObjects()
{
    // The objects are gathered before the first one is deleted, because a deletion may change the
    // map that the iterator is walking.
    std::vector<Object*> live;
    for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
        live.push_back(it->value);
    for (Object* object : live)
        Object::DeleteLocked(object);
}
} // namespace

bool WritePlayerDataFolder(const std::string& dataFolder, const DataFolderContents& contents)
{
    bool written = true;
    const std::string managers = dataFolder + "/globalgamemanagers";
    // The level takes precedence, since globalManagers is true by default. With both flags off no
    // managers file is written, and that does not count as a failure.
    if (contents.levelAsGlobalManagers)
        written &= WriteLevel(managers);
    else if (contents.globalManagers)
        written &= WriteGlobalManagers(managers, contents.buildSettings);
    // Opened in append mode, so the zeros follow the content just written. If neither branch above
    // wrote a file, this creates one that holds only zeros.
    if (written && contents.globalManagersAppendedBytes != 0)
    {
        std::ofstream out(managers, std::ios::binary | std::ios::app);
        const std::vector<char> zeros(contents.globalManagersAppendedBytes, 0);
        out.write(zeros.data(), std::streamsize(zeros.size()));
        written = bool(out);
    }
    // From here on, &= still calls the writer after an earlier failure: the remaining files are
    // attempted, and one failure is enough to make the answer false.
    if (contents.globalManagersAssets)
        written &= WritePreloadList(dataFolder + "/globalgamemanagers.assets");
    if (contents.scriptAndProbe)
        written &= WriteScriptAndProbe(dataFolder + "/resources.assets");
    if (contents.level0)
    {
        written &= WriteLevel(dataFolder + "/level0");
        written &= WritePreloadList(dataFolder + "/sharedassets0.assets");
    }
    return written;
}

void SetUpWriterWorld()
{
    StartObjectWorld([](TypeRegistry&) {});
    // Comes after the world has started, because the manager classes are looked up among the
    // registered types.
    ManagerTable::InitializeClasses();
}

void TearDownWriterWorld()
{
    // Objects go first, while the type registry that describes them still exists. The last call
    // brings back an empty object core, which engine start-up expects to find.
    DeleteAllObjects();
    StopObjectWorld();
    DestroyTypeRegistry();
    InitializeObjectCore();
}
} // namespace player_test
