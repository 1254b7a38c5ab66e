/*
 * Loads a scene in two stages and handles scene unloading. On the loading thread, Perform preloads
 * the shared assets, loads the level file and extracts the scene's objects into wake-up groups,
 * still unregistered. The main thread then integrates assets in slices and finally activates the
 * scene: a single load first destroys the old world, an additive one leaves it alone. The wake-up
 * groups link the stages and own their objects until activation registers them. Progress rests at
 * 0.9 between loading and activation.
 */
#include "Runtime/SceneManager/LoadSceneOperation.h"

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/SceneManager/PreloadData.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/object/SharedAssetType.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/IDCollectorFunctor.h"

// Sent with the build index to every active game object after a single load.
MessageIdentifier kOnLevelWasLoaded("OnLevelWasLoaded", MessageIdentifier::kSendToScripts,
                                    GetPlainTypeRecord(kPlainTypeInt));

namespace
{
SceneLoadTimingCallbacks gSceneLoadTimingCallbacks;

// Assets are not part of the scene's wake-up even when they sit in the level
// file.
bool IsSceneObjectType(const TypeRecord* type)
{
    return !IsSharedAssetType(type);
}
} // namespace

SceneLoadTimingCallbacks& GetSceneLoadTimingCallbacks()
{
    return gSceneLoadTimingCallbacks;
}

LoadSceneOperation::LoadSceneOperation(DazazScene* scene, const core::string& levelPath, int mode,
                                       bool mustCompleteNextFrame)
    : m_Scene(scene), m_LevelPath(levelPath), m_Mode(mode), m_AllowSceneActivation(true), m_ExtraStepTaken(false),
      m_MustCompleteNextFrame(mustCompleteNextFrame)
{
    // The operation holds its own reference until its destructor, so the scene outlives the load
    // on both threads.
    m_Scene->Retain();
    for (dynamic_array<ExtractedQueuedObject>& group : m_AwakeGroups)
        group.set_memory_label(kMemSceneLoad);
}

LoadSceneOperation::~LoadSceneOperation()
{
    // Objects of a load that never activated were never registered: they
    // belong to nobody else.
    for (dynamic_array<ExtractedQueuedObject>& group : m_AwakeGroups)
    {
        // After an activation the groups are already empty, so this loop deletes objects only when
        // activation never took place.
        for (ExtractedQueuedObject& entry : group)
            Object::DeleteUnregistered(entry.object);
        group.clear();
    }
    m_Scene->Release();
}

void LoadSceneOperation::Perform()
{
    PathNamePersistentManager* manager = GetPersistentManagerIfExists();
    if (manager == nullptr)
    {
        // With nothing to load from, the operation still reaches the waiting point at 0.9, with
        // empty wake-up groups.
        SetProgress(0.9f);
        return;
    }
    const core::string& sharedAssetsPath = m_Scene->GetSharedAssetsPath();

    // The shared-assets file's first object lists what must load first.
    dynamic_array<InstanceID> preload(kMemTempAlloc);
    core::string notAPreloadList;
    if (!sharedAssetsPath.empty())
    {
        // Local identifier 1 names the first object in the file.
        const InstanceID id = manager->GetInstanceIDFromPathAndLocalIdentifier(sharedAssetsPath, 1);
        // Looks in memory first and loads from the file only when the list is not there yet.
        Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad);
        if (object == nullptr)
            object = manager->LoadObjectThreaded(id);
        // Another file in its place (the global managers' file, say) opens
        // and loads: its first object is then something else, and the scene
        // would load without what its assets need, without a word.
        if (object != nullptr && !object->Is<PreloadData>())
            notAPreloadList = FormatString("The shared-assets file '%s' of scene '%s' does not start with a preload "
                                           "list (its first object is a %s; it may have been replaced by another "
                                           "file): the scene loads without preloading its assets.",
                                           sharedAssetsPath.c_str(), m_LevelPath.c_str(), object->GetClassName());
        if (object != nullptr && object->Is<PreloadData>())
        {
            const PreloadData& data = *static_cast<PreloadData*>(object);
            for (const PPtr<Object>& asset : data.m_Assets)
                preload.push_back(asset.GetInstanceID());
            // Without this hook the listed assets are preloaded in the order of the list and the
            // dependency names go unused.
            if (GetSceneManagerServices().collectDependenciesAndSort != nullptr)
            {
                dynamic_array<core::string> dependencies(kMemTempAlloc);
                for (const core::string& name : data.m_Dependencies)
                    dependencies.push_back(name);
                GetSceneManagerServices().collectDependenciesAndSort(dependencies, preload);
            }
        }
    }

    // A scene may come without shared assets; a file that is there but does
    // not load is reported. A build-list scene's file that is missing is
    // named too, so a damaged data folder does not pass unnoticed, as a
    // warning: the scene loads without it.
    manager->Lock();
    const core::string error = manager->GetLoadErrorMessage(m_LevelPath);
    const core::string sharedError =
        sharedAssetsPath.empty() ? core::string() : manager->GetLoadErrorMessage(sharedAssetsPath, false);
    // The flag separates a missing file from a broken one. A file that gives no message with false
    // but one with true is missing. A build index below 0 marks a scene outside the build list,
    // and for it the missing file goes unmentioned.
    const bool sharedMissing = !sharedAssetsPath.empty() && sharedError.empty() && m_Scene->GetBuildIndex() >= 0 &&
                               !manager->GetLoadErrorMessage(sharedAssetsPath, true).empty();
    manager->Unlock();
    // Messages are logged after the lock is released, and none of them stops the load.
    if (!error.empty())
        ErrorString(error.c_str());
    if (!sharedError.empty())
        ErrorString(sharedError.c_str());
    if (!notAPreloadList.empty())
        ErrorString(notAPreloadList.c_str());
    if (sharedMissing)
        WarningString(FormatString("'%s' does not exist: scene '%s' loads without its shared assets",
                                   sharedAssetsPath.c_str(), m_LevelPath.c_str())
                          .c_str());

    dynamic_array<SInt64> loadList(kMemTempAlloc);
    // Indices into loadList, and so into ids below, of the objects that take part in the wake-up.
    // For identifiers 1, 2, 3 where 2 is a global manager and 3 a game object, loadList is 1, 3
    // and the game object's position is 1, not 2.
    dynamic_array<int> scenePositions(kMemTempAlloc);
    {
        dynamic_array<SInt64> identifiers(kMemTempAlloc);
        dynamic_array<const TypeRecord*> types(kMemTempAlloc);
        manager->Lock();
        manager->GetProducibleObjectsAndTypesInFile(m_LevelPath, identifiers, types);
        manager->Unlock();
        const TypeRecord* globalManager = GlobalGameManager::GetClassTypeRecord();
        for (size_t i = 0; i < identifiers.size(); ++i)
        {
            // An object without a known type is still loaded, but it does not join the wake-up
            // list.
            const TypeRecord* type = i < types.size() ? types[i] : nullptr;
            if (type != nullptr && type->IsDerivedFrom(globalManager))
                continue;
            if (type != nullptr && IsSceneObjectType(type))
                scenePositions.push_back(static_cast<int>(loadList.size()));
            loadList.push_back(identifiers[i]);
        }
    }

    LoadProgress progress;
    progress.progress = reinterpret_cast<float*>(GetProgressField());
    progress.weight = 0.9f;
    // Counts the preload list and the level's objects together, so the progress runs once across
    // both loads instead of restarting.
    progress.total = static_cast<float>(preload.size() + loadList.size());
    progress.callbacks.push_back(std::make_pair(&LoadOperation::RecordLoadedObject, &m_Queues));

    // Sorting is off, which keeps the order worked out for the preload list. These assets load
    // before the level that refers to them.
    manager->LoadObjects(preload.data(), static_cast<int>(preload.size()), &progress, false);
    if (!sharedAssetsPath.empty())
        manager->LoadFileCompletely(sharedAssetsPath, nullptr, nullptr, -1, false, &progress);
    // Hands over the assets loaded so far, before the level file is touched.
    CollectQueuedObjectsForIntegration(m_Queues);

    // The lock is held from labelling the file to unloading it, so the load, the extraction and
    // the collection form one step for other users of the manager.
    manager->Lock();
    // Set before the objects are created, as it decides the memory label they are loaded under.
    if (SerializedFile* file = manager->GetSerializedFile(m_LevelPath))
        file->SetObjectMemoryLabel(m_Scene->GetMemoryLabel());
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    // Runs parallel to loadList. An entry still 0 after the load has no object, and the loop below
    // leaves it out.
    ids.resize_initialized(loadList.size(), 0);
    if (!loadList.empty())
        manager->LoadFileCompletely(m_LevelPath, loadList.data(), ids.data(), static_cast<int>(loadList.size()), true,
                                    &progress);
    dynamic_array<InstanceID> sceneIDs(kMemTempAlloc);
    for (int position : scenePositions)
    {
        if (ids[position] != 0)
            sceneIDs.push_back(ids[position]);
    }
    // Must come before the second collection. Extraction moves the scene's objects into the
    // wake-up groups; otherwise their ids would also be collected for time-sliced integration,
    // although they are to wake together at activation.
    manager->ExtractQueuedObjects(sceneIDs.data(), static_cast<int>(sceneIDs.size()), m_AwakeGroups);
    CollectQueuedObjectsForIntegration(m_Queues);
    // Streams supplied from outside are left open; only the others are unloaded.
    if (!manager->IsExternalStream(m_LevelPath))
        manager->UnloadStream(m_LevelPath, true);
    if (!sharedAssetsPath.empty() && !manager->IsExternalStream(sharedAssetsPath))
        manager->UnloadStream(sharedAssetsPath, true);
    manager->Unlock();

    // Held at 0.9 until the scene is activated.
    SetProgress(0.9f);
}

bool LoadSceneOperation::IntegrateTimeSliced(int budgetMs)
{
    // Once the queues are drained and the state is kPerformed, the first call returns false and
    // the next returns true, which gives the one extra step. While the queues still hold work the
    // extra step is not used up.
    if (!LoadOperation::IntegrateTimeSliced(budgetMs))
        return false;
    if (m_ExtraStepTaken || GetState() != kPerformed)
        return true;
    // Complete no earlier than the step after the loading was first done.
    m_ExtraStepTaken = true;
    // Reached at most once per operation, because the flag above is already set by then.
    if (m_Mode == kLoadSceneFirst)
        GetPreloadManager().NoteFirstSceneIntegrated();
    return false;
}

void LoadSceneOperation::ReportTimings(float performMs, float finalIntegrationMs, float totalIntegrationMs,
                                       float sinceStartMs)
{
    SceneLoadTimings timings{m_Scene->GetBuildIndex(), performMs, finalIntegrationMs, totalIntegrationMs, sinceStartMs};
    gSceneLoadTimingCallbacks.Invoke(timings, m_Scene->GetName().c_str());
}

// Wakes the extracted objects. The order is fixed: register, resolve managers, fill the queue,
// give up the groups, repair links, wake. Only single loads pass postLoad as true, which runs the
// player's hook at the end.
void LoadSceneOperation::AwakeScene(bool postLoad)
{
    AwakeFromLoadQueue queue(kMemTempAlloc);
    {
        // Registration comes first because the steps after it find objects by instance id. The
        // lock covers the whole batch and is released before any object wakes.
        ScopedMutexLock lock(GetObjectLock());
        for (dynamic_array<ExtractedQueuedObject>& group : m_AwakeGroups)
        {
            for (ExtractedQueuedObject& entry : group)
            {
                if (entry.object != nullptr)
                    Object::RegisterInstanceID(entry.object);
            }
        }
    }
    // Reads group 0, so it has to run before the groups are cleared.
    m_Scene->ResolveLevelManagers(m_AwakeGroups);
    // An additive scene resolves its own level managers but leaves those in the global table in
    // place.
    if (m_Mode != kLoadSceneAdditive)
        m_Scene->InstallLevelManagers();
    for (dynamic_array<ExtractedQueuedObject>& group : m_AwakeGroups)
    {
        for (ExtractedQueuedObject& entry : group)
        {
            // Entries whose object did not load stay in the groups as null and are passed over.
            if (entry.object != nullptr)
                queue.Add(*entry.object, entry.type);
        }
    }
    // Registered now: no longer ours to delete.
    ClearAwakeGroups();
    // Damaged data leaves links half made (a component whose owner did not
    // load, a child listed by the wrong parent): repaired before anything
    // wakes or is destroyed.
    queue.CheckConsistency();
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    // Both scene hooks receive the same queue: this one before any object in it has woken, the
    // other after all have.
    callbacks.beforeSceneAwake.Invoke(m_Scene->GetHandle(), queue, m_Mode);
    // Bucket by bucket, each by ascending instance id; scripts take their
    // execution order in the update managers, not here.
    queue.AwakeAll();
    callbacks.afterSceneAwake.Invoke(m_Scene->GetHandle(), queue, m_Mode);
    if (postLoad && GetSceneManagerServices().playerPostLevelLoad != nullptr)
        GetSceneManagerServices().playerPostLevelLoad();
}

void LoadSceneOperation::ClearAwakeGroups()
{
    for (dynamic_array<ExtractedQueuedObject>& group : m_AwakeGroups)
        group.clear();
}

// Replaces the current world. Survivors are collected before the destruction, and the new scene
// wakes only after it, so old and new scene objects are not awake side by side.
void LoadSceneOperation::ActivateSingle()
{
    const SceneManagerServices& services = GetSceneManagerServices();
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    if (services.hideOnScreenKeyboard != nullptr)
        services.hideOnScreenKeyboard();

    // Everything reachable from the DontDestroyOnLoad scene survives.
    InstanceIDSet keep;
    // The keep set is built from the game object of each root; a root without one adds nothing.
    dynamic_array<Transform*> roots(kMemTempAlloc);
    manager.GetDontDestroyOnLoadScene().GetRoots(roots);
    for (Transform* root : roots)
    {
        if (GameObject* go = root->GetGameObjectPtr())
            CollectPPtrs(*go, keep);
    }
    if (services.audioLevelChanged != nullptr)
        services.audioLevelChanged();
    // An installed hook replaces the default destruction entirely and receives the same keep set.
    if (services.destroyWorld != nullptr)
        services.destroyWorld(keep);
    else
        DestroySceneWorld(keep);

    // The new scene's objects were unregistered during the destruction and enter the registry only
    // here.
    AwakeScene(true);
    // The first scene of a run wakes without this message.
    if (m_Mode != kLoadSceneFirst)
    {
        // Collected first: a receiver may change the active lists.
        dynamic_array<InstanceID> receivers(kMemTempAlloc);
        for (const GameObjectListNode* lists[] = {&GetActiveGameObjectLists().tagged,
                                                  &GetActiveGameObjectLists().untagged};
             const GameObjectListNode* head : lists)
        {
            // Each list is circular, so the walk ends on returning to its head; a null link ends
            // it too.
            for (const GameObjectListNode* node = head->next; node != nullptr && node != head; node = node->next)
            {
                if (node->owner != nullptr)
                    receivers.push_back(node->owner->GetInstanceID());
            }
        }
        for (InstanceID id : receivers)
        {
            // Looked up again by id, since an earlier receiver may have destroyed or deactivated
            // this object.
            Object* object = FindObjectFromInstanceID(id, kFindObjectDontLoad);
            if (object != nullptr && object->Is<GameObject>() && static_cast<GameObject*>(object)->IsActive())
                static_cast<GameObject*>(object)->SendMessage(kOnLevelWasLoaded, m_Scene->GetBuildIndex(),
                                                              GetPlainTypeRecord(kPlainTypeInt));
        }
    }
    GetGlobalCallbacks().scenesUnloaded.Invoke();
    if (services.didFinishLoadingLevel != nullptr)
        services.didFinishLoadingLevel();
}

void LoadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    // Pushed before anything is destroyed or woken, so the manager knows the scene being activated
    // throughout.
    manager.PushSceneBeingActivated(m_Scene);
    // Frees the queue blocks, which time slicing has already emptied.
    LoadOperation::IntegrateMainThread();

    if (m_Mode == kLoadSceneAdditive)
        AwakeScene(false);
    else
    {
        ActivateSingle();
        if (m_Mode == kLoadSceneFirst)
        {
            // Only the first load does this, after the scene's own objects are awake.
            if (GameManager* physics = GetManagerFromTable(kPhysicsManager))
                physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
        }
    }

    // Announced once the whole scene is awake, and before the initialize-on-load hook runs.
    manager.SceneLoaded(m_Scene, m_Mode);
    // The runner picks the modes whose loads run the lists, as the hook
    // before the objects awake does.
    if (GetSceneManagerServices().executeInitializeOnLoad != nullptr)
        GetSceneManagerServices().executeInitializeOnLoad(m_Mode);
    ClearAwakeGroups();
    // Moves the progress from the 0.9 it was held at to complete.
    SetProgress(1.0f);
}

void UnloadSceneOperation::IntegrateMainThread()
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    // The operation keeps a handle, not a pointer, so a scene that is already gone is simply not
    // found and the operation still completes.
    if (DazazScene* scene = manager.GetSceneByHandle(m_Handle))
    {
        // The contents are unloaded while the manager still lists the scene; removal follows, and
        // the pointer is not used after it.
        manager.UnloadSceneInternal(scene);
        manager.RemoveScene(scene);
    }
    SetProgress(1.0f);
}
