#include <algorithm>

#include "Runtime/AssetBundles/CachedBundleStream.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Network/DazazWebRequest.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/core/object/BatchDelete.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/threads/Mutex.h"

namespace
{
// Hide-flags bit of objects that are never saved; the world destruction
// leaves them to the last pass.
const int kHideFlagDontSave = 4;

bool IsSceneGameObjectCandidate(const Object& object)
{
    return !object.IsPersistent() && (object.GetHideFlags() & kHideFlagDontSave) == 0;
}

bool IsRootGameObject(GameObject& gameObject)
{
    Transform* transform = gameObject.GetTransform();
    return transform == nullptr || transform->GetParent() == nullptr;
}

// Each pass collects its ids once and looks every one up again, so objects
// an earlier deletion of the pass took with it are simply not found.
void CollectGameObjectIDs(dynamic_array<InstanceID>& ids)
{
    ids.clear();
    Object::FindAllDerivedObjects(GameObject::GetClassTypeRecord(), ids, true);
}

void CollectAllObjectIDs(dynamic_array<InstanceID>& ids)
{
    ids.clear();
    InstanceIDMap* map = GetInstanceIDMap();
    if (map == nullptr)
        return;
    for (InstanceIDMap::iterator it = map->begin(); it != map->end(); ++it)
        ids.push_back(it->value->GetInstanceID());
}

// A game object goes with its components and children; anything else alone.
void DeleteWorldObject(Object& object)
{
    if (object.Is<GameObject>())
        DestroyGameObjectHierarchy(static_cast<GameObject&>(object));
    else
        Object::DeleteNoLock(&object);
}

enum DeletePass
{
    kDeleteSavedNonManagers,
    kDeleteNonManagers,
    kDeleteEverything
};

bool IsDeletedInPass(const Object& object, DeletePass pass)
{
    // A component still attached goes with its game object.
    if (object.Is<Dazaz::Component>() && static_cast<const Dazaz::Component&>(object).GetGameObjectPtr() != nullptr)
        return false;
    if (pass != kDeleteEverything && object.Is<GameManager>())
        return false;
    return pass != kDeleteSavedNonManagers || (object.GetHideFlags() & kHideFlagDontSave) == 0;
}

void DeleteObjectsOfPass(DeletePass pass)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectAllObjectIDs(ids);
    // Game objects first, with their components; then what is left alone.
    for (int phase = 0; phase < 2; ++phase)
    {
        for (InstanceID id : ids)
        {
            Object* object = GetInstanceIDMap()->FindObject(id);
            if (object == nullptr || object->Is<GameObject>() != (phase == 0) || !IsDeletedInPass(*object, pass))
                continue;
            DeleteWorldObject(*object);
        }
    }
}

void UnloadAllScenes()
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    if (scenes == nullptr)
        return;
    scenes->UnloadAllLoadingScenes();
    while (scenes->GetSceneCount() != 0)
    {
        DazazScene* scene = scenes->GetSceneAt(scenes->GetSceneCount() - 1);
        scenes->UnloadSceneInternal(scene);
        scenes->RemoveScene(scene);
    }
}
} // namespace

bool BroadcastApplicationQuit(bool forced)
{
    if (GetManagerFromTable(kPlayerSettings) == nullptr)
        return true;
    InputManager* input = GetInputManager();
    if (input != nullptr)
        input->RequestQuit();
    MessageData data;
    SendMessageToAllGameObjects(kOnApplicationQuit, data);
    const bool cancelled = input != nullptr && !input->GetShouldQuit() && !input->GetShouldUnload();
    if (!forced && cancelled)
        return false;

    CallService(GetPlayerModuleServices().stopVideoTextures);
    for (int slot : {kNetworkManager, kMasterServerInterface})
    {
        if (GameManager* manager = GetManagerFromTable(slot))
            manager->ResetNetworkState();
    }
    ReleaseCursor();
    StopPreloadManager();
    UnloadAllScenes();
    return true;
}

bool CleanupPlayer(bool forced)
{
    SetPlayerStateValue(kPlayerPaused);
    if (!BroadcastApplicationQuit(forced))
    {
        SetPlayerStateValue(kPlayerRunning);
        return false;
    }
    GetGlobalCallbacks().playerQuitting.Invoke();
    // What the repeat bound still holds back is told while the log handlers
    // of scripts are there to hear it.
    FlushLogMessageRepeats();

    CloseAllCachedBundleStreams();
    ShutdownWebRequestSystem();
    DestroyPreloadManager();
    CallService(GetPlayerShellServices().synchronizePlayerPrefs);
    CleanupEngine();
    CallService(GetPlayerModuleServices().shutdownScripting);
    ShutdownJobSystem();
    CallService(GetPlayerShellServices().cleanupPlatform);
    // Also takes the asynchronous read manager down, after the files.
    SetUnloadedObjectClassQuery(nullptr);
    CleanupPersistentManager();
    return true;
}

void CleanupEngine()
{
    if (IsGfxDeviceActive())
        GetGfxDevice().FinishRendering();
    DestroyWorldAtShutdown();

    const PlayerModuleServices& modules = GetPlayerModuleServices();
    CallService(modules.releaseScriptingTables);
    GetMessageHandler().Cleanup();
    if (TypeRegistry* registry = GetTypeRegistry())
        registry->CleanupAllClasses();

    ModuleCallbacks* moduleCallbacks = GetModuleCallbacks();
    InitializeModules(moduleCallbacks);
    moduleCallbacks->cleanup.Invoke();

    CallService(modules.releaseRendererDeviceBuffers);
    CallService(modules.destroyRenderBufferManager);
    CleanupEngineGraphics();
    StopBatchDeleteThread();
    CallService(GetPlayerShellServices().destroyScreenManager);
}

void DestroyWorldAtShutdown()
{
    GetGlobalCallbacks().beforeWorldDestroyed.Invoke();
    if (GetInstanceIDMap() == nullptr)
        return;

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    // Roots first: destroying a root takes its children with it.
    CollectGameObjectIDs(ids);
    for (InstanceID id : ids)
    {
        Object* object = GetInstanceIDMap()->FindObject(id);
        if (object != nullptr && IsSceneGameObjectCandidate(*object) &&
            IsRootGameObject(*static_cast<GameObject*>(object)))
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
    }
    // Then the unsaved game objects that are roots of their own.
    CollectGameObjectIDs(ids);
    for (InstanceID id : ids)
    {
        Object* object = GetInstanceIDMap()->FindObject(id);
        if (object != nullptr && !object->IsPersistent() && IsRootGameObject(*static_cast<GameObject*>(object)))
            DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
    }

    // Disabled script components never got OnDisable from the managers: they
    // get their destruction calls here, in script execution order. Those of
    // loaded assets (prefabs from resources and bundles) get theirs once,
    // when the deletion below destroys their game objects.
    dynamic_array<InstanceID> behaviours(kMemTempAlloc);
    const TypeRecord* behaviourType = GetEngineClassRecord(EngineClassIndex("MonoBehaviour"));
    if (behaviourType->descendantCount != 0)
        Object::FindAllDerivedObjects(behaviourType, behaviours, true);
    std::stable_sort(behaviours.begin(), behaviours.end(),
                     [](InstanceID a, InstanceID b) { return CompareExecutionOrder(a, b); });
    for (InstanceID id : behaviours)
    {
        Object* object = GetInstanceIDMap()->FindObject(id);
        if (object != nullptr && !object->IsPersistent() && !static_cast<Behaviour*>(object)->IsAddedToManager())
            static_cast<Behaviour*>(object)->OnGameObjectDestroying();
    }

    const PlayerModuleServices& modules = GetPlayerModuleServices();
    ScopedMutexLock lock(GetObjectLock());
    CallService(modules.releaseFonts);
    DeleteObjectsOfPass(kDeleteSavedNonManagers);
    GetGlobalCallbacks().sceneObjectsDestroyed.Invoke();
    DeleteObjectsOfPass(kDeleteNonManagers);

    // The player settings stay for the rest of the shut-down.
    for (int slot = kManagerCount - 1; slot >= 1; --slot)
    {
        GameManager* manager = GetManagerFromTable(slot);
        if (manager == nullptr)
            continue;
        if (PersistentManager* persistent = GetPersistentManagerPtr())
            persistent->MakeObjectUnpersistent(manager->GetInstanceID(), kDontDestroyFromFile);
        Object::DeleteNoLock(manager);
        SetManagerPtrInContext(slot, nullptr);
    }
    DeleteObjectsOfPass(kDeleteEverything);
    CallService(modules.releaseMaterialResources);
}
