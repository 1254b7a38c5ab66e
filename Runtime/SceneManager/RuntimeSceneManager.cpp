/*
 * Keeps the list of runtime scenes and moves each one through loading, activation, unloading and
 * release. The scene list owns one reference per scene, and the loading list a second one until
 * the load finishes or is dropped. Changing the active scene installs its level managers and is
 * announced through global callbacks, which are forwarded as handles to the installed services.
 * The DontDestroyOnLoad scene lives outside the list and is therefore refused by CanUnloadScene.
 * The transform layer reaches the loading and active scenes through function pointers installed
 * together with the manager.
 */
#include "Runtime/SceneManager/RuntimeSceneManager.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/SceneManager/BuildSceneList.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/GarbageCollectorMarker.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/strings/StringUtility.h"

namespace
{
// Room for one more element, grown as an append grows it, so that the append
// that follows cannot fail.
bool HasRoomForOneMore(dynamic_array<DazazScene*>& list)
{
    // False only when the reserve fails. A full list of capacity 4 reserves 8, one without storage
    // reserves 1, and a list with a free slot allocates nothing.
    const size_t capacity = list.capacity();
    return list.size() < capacity || list.reserve(capacity == 0 ? 1 : capacity * 2);
}
} // namespace

namespace
{
RuntimeSceneManager* gRuntimeSceneManager = nullptr;
SceneManagerServices gServices;

int NewSceneHandle()
{
    return static_cast<int>(AllocateNextLowestInstanceID());
}

bool EqualIgnoringCase(const char* a, size_t aLength, const core::string& b)
{
    // Lengths are compared first, so the bounded comparison cannot accept a mere prefix: "Level1"
    // does not match "Level10".
    return aLength == b.size() && StrNICmp(a, b.c_str(), aLength) == 0;
}

// The unused-asset collection keeps every loaded scene's level managers:
// nothing else refers to them.
void MarkSceneLevelManagers(GarbageCollectorMarker* marker)
{
    // The callback is registered inside the constructor, before the global pointer is set, so the
    // pointer can be null here.
    if (gRuntimeSceneManager == nullptr || marker == nullptr)
        return;
    for (int i = 0; i < gRuntimeSceneManager->GetSceneCount(); ++i)
    {
        const DazazScene* scene = gRuntimeSceneManager->GetSceneAt(i);
        for (int m = 0; m < DazazScene::kLevelManagerCount; ++m)
            marker->MarkInstanceID(scene->GetLevelManagerID(m));
    }
}

// The transform layer's view of the scenes.
Scene* TransformLoadingScene()
{
    // This lookup and the next answer null when there is no manager instead of creating one, so a
    // transform asking for its scene has no such side effect.
    return gRuntimeSceneManager != nullptr ? gRuntimeSceneManager->GetSceneBeingActivated() : nullptr;
}
Scene* TransformActiveScene()
{
    return gRuntimeSceneManager != nullptr ? gRuntimeSceneManager->GetActiveScene() : nullptr;
}
void TransformAddRoot(Scene& scene, Transform& transform)
{
    DazazScene::FromScene(&scene)->AddRootTransform(transform);
}
void TransformRemoveRoot(Transform& transform)
{
    DazazScene::RemoveRootTransform(transform);
}

} // namespace

namespace
{
// After the object core, which gives scene handles out of its id allocator.
void InitializeSceneManager(void*)
{
    CreateRuntimeSceneManager();
}
void CleanupSceneManager(void*)
{
    DestroyRuntimeSceneManager();
}
InitCleanupRegistration gSceneManagerRegistration(&InitializeSceneManager, &CleanupSceneManager, 100);
} // namespace

void SetSceneManagerServices(const SceneManagerServices& services)
{
    gServices = services;
}

const SceneManagerServices& GetSceneManagerServices()
{
    return gServices;
}

namespace
{
// A scene waiting for its unload is dropped by OnWorldDestroyed as well: its
// objects go with the rest rather than lose their scene.
bool IsInTheWorld(const DazazScene& scene)
{
    const int state = scene.GetLoadState();
    return state == DazazScene::kLoaded || state == DazazScene::kUnloading;
}

void DestroyLevelManagersOf(const DazazScene& scene, const InstanceIDSet& keep)
{
    for (int m = 0; m < DazazScene::kLevelManagerCount; ++m)
    {
        const InstanceID id = scene.GetLevelManagerID(m);
        // Slots with id 0 hold no manager.
        if (id != 0 && keep.count(id) == 0)
            DestroyObjectByInstanceID(id);
    }
}
} // namespace

// Destroys every scene's game objects (roots and their trees) except those
// kept, and the level managers; then tells the scene manager.
void DestroySceneWorld(const InstanceIDSet& keep)
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    for (int i = 0; i < manager.GetSceneCount(); ++i)
    {
        DazazScene* scene = manager.GetSceneAt(i);
        if (!IsInTheWorld(*scene))
            continue;
        // The roots are copied first because destroying a hierarchy changes the scene's own root
        // list. The keep set is tested on root objects only, so whatever should survive must be
        // listed by its root.
        dynamic_array<Transform*> roots(kMemTempAlloc);
        scene->GetRoots(roots);
        for (Transform* root : roots)
        {
            GameObject* go = root->GetGameObjectPtr();
            if (go != nullptr && keep.count(go->GetInstanceID()) == 0)
                DestroyGameObjectHierarchy(*go);
        }
        DestroyLevelManagersOf(*scene, keep);
    }
    manager.OnWorldDestroyed();
}

// Leaves the game objects alone and destroys only the level managers before the scenes are
// dropped, for a caller that has already dealt with the objects. Roots still linked to a loaded
// scene are detached in OnWorldDestroyed.
void DropSceneWorldAfterObjectSweep(const InstanceIDSet& keep)
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    for (int i = 0; i < manager.GetSceneCount(); ++i)
    {
        if (IsInTheWorld(*manager.GetSceneAt(i)))
            DestroyLevelManagersOf(*manager.GetSceneAt(i), keep);
    }
    manager.OnWorldDestroyed();
}

RuntimeSceneManager& GetRuntimeSceneManager()
{
    if (gRuntimeSceneManager == nullptr)
        CreateRuntimeSceneManager();
    return *gRuntimeSceneManager;
}

RuntimeSceneManager* GetRuntimeSceneManagerPtr()
{
    return gRuntimeSceneManager;
}

void CreateRuntimeSceneManager()
{
    if (gRuntimeSceneManager != nullptr)
        return;
    gRuntimeSceneManager =
        RequireAllocation(NewWithLabel<RuntimeSceneManager>(kMemSceneManager), "the RuntimeSceneManager");
    TransformSceneServices services;
    services.getLoadingScene = &TransformLoadingScene;
    services.getActiveScene = &TransformActiveScene;
    services.addRoot = &TransformAddRoot;
    services.removeRoot = &TransformRemoveRoot;
    SetTransformSceneServices(services);
}

void DestroyRuntimeSceneManager()
{
    if (gRuntimeSceneManager == nullptr)
        return;
    // The transform layer loses its hooks and the global pointer is cleared before the deletion,
    // so code run by the destructor cannot reach a half-destroyed manager through them.
    SetTransformSceneServices(TransformSceneServices());
    RuntimeSceneManager* manager = gRuntimeSceneManager;
    gRuntimeSceneManager = nullptr;
    DeleteWithLabel(manager, kMemSceneManager);
}

RuntimeSceneManager::RuntimeSceneManager()
    : m_Scenes(kMemSceneManager), m_LoadingScenes(kMemSceneManager), m_ActiveScene(nullptr),
      m_ScenesBeingActivated(kMemDynamicArray), m_DontDestroyOnLoadScene(nullptr)
{
    // Counts as loaded from the start and is held by its creation reference, which the destructor
    // releases. Build index -1 keeps it apart from the scenes of the build.
    m_DontDestroyOnLoadScene =
        RequireAllocation(NewWithLabel<DazazScene>(kMemSceneManager, NewSceneHandle(), kMemSceneManager,
                                                   core::string("DontDestroyOnLoad"), core::string(), -1),
                          "the DontDestroyOnLoad scene");
    m_DontDestroyOnLoadScene->SetLoadState(DazazScene::kLoaded);
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneUnloading.Register(&RuntimeSceneManager::ForwardSceneUnloaded);
    callbacks.activeSceneChanged.Register(&RuntimeSceneManager::ForwardActiveSceneChanged);
    callbacks.garbageCollectSharedAssets.Register(&MarkSceneLevelManagers);
}

RuntimeSceneManager::~RuntimeSceneManager()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.sceneUnloading.Unregister(&RuntimeSceneManager::ForwardSceneUnloaded);
    callbacks.activeSceneChanged.Unregister(&RuntimeSceneManager::ForwardActiveSceneChanged);
    callbacks.garbageCollectSharedAssets.Unregister(&MarkSceneLevelManagers);
    // A scene that is still loading is released twice, here and in the next loop, because
    // LoadSceneAsync retained it for this list on top of its creation reference.
    for (DazazScene* scene : m_LoadingScenes)
        scene->Release();
    m_LoadingScenes.clear();
    for (DazazScene* scene : m_Scenes)
        scene->Release();
    m_Scenes.clear();
    m_ActiveScene = nullptr;
    m_DontDestroyOnLoadScene->Release();
}

void RuntimeSceneManager::ForwardSceneUnloaded(int handle)
{
    if (gServices.sceneUnloaded != nullptr)
        gServices.sceneUnloaded(handle);
}

void RuntimeSceneManager::ForwardActiveSceneChanged(DazazScene* oldScene, DazazScene* newScene)
{
    // A missing scene is reported as handle 0, as happens for the old scene on the very first
    // activation.
    if (gServices.activeSceneChanged != nullptr)
        gServices.activeSceneChanged(oldScene != nullptr ? oldScene->GetHandle() : 0,
                                     newScene != nullptr ? newScene->GetHandle() : 0);
}

// ---------------------------------------------------------------------------
// Lookups

DazazScene* RuntimeSceneManager::GetSceneByHandle(int handle)
{
    for (DazazScene* scene : m_Scenes)
    {
        if (scene->GetHandle() == handle)
            return scene;
    }
    // The DontDestroyOnLoad scene is found by handle only; the searches by build index, path and
    // name cover just the scene list.
    if (m_DontDestroyOnLoadScene->GetHandle() == handle)
        return m_DontDestroyOnLoadScene;
    return nullptr;
}

DazazScene* RuntimeSceneManager::GetSceneByBuildIndex(int buildIndex)
{
    // The same build scene can be listed more than once, since loading does not check for an
    // existing copy. The earliest added one is returned.
    for (DazazScene* scene : m_Scenes)
    {
        if (scene->GetBuildIndex() == buildIndex)
            return scene;
    }
    return nullptr;
}

DazazScene* RuntimeSceneManager::GetSceneByPath(const core::string& path)
{
    for (DazazScene* scene : m_Scenes)
    {
        if (scene->GetPath() == path)
            return scene;
    }
    return nullptr;
}

DazazScene* RuntimeSceneManager::GetSceneByName(const core::string& name)
{
    // A name with a slash is compared with the whole scene name, any other only with the part
    // after the last slash, and case is ignored either way. "Boss" finds a scene named
    // "Levels/Boss": the last component starts at 7 of 11 characters, which leaves a length of 4.
    const bool hasSlash = strchr(name.c_str(), '/') != nullptr;
    for (DazazScene* scene : m_Scenes)
    {
        const core::string& sceneName = scene->GetName();
        if (hasSlash)
        {
            if (EqualIgnoringCase(sceneName.c_str(), sceneName.size(), name))
                return scene;
        }
        else
        {
            const char* last = GetLastPathNameComponent(sceneName.c_str(), sceneName.size());
            const size_t length = sceneName.size() - static_cast<size_t>(last - sceneName.c_str());
            if (EqualIgnoringCase(last, length, name))
                return scene;
        }
    }
    return nullptr;
}

void RuntimeSceneManager::GetLoadedScenes(dynamic_array<DazazScene*>& scenes)
{
    for (DazazScene* scene : m_Scenes)
    {
        // Scenes that are still loading or already unloading are included too.
        if (scene->GetLoadState() != DazazScene::kNotLoaded)
            scenes.push_back(scene);
    }
}

Object* RuntimeSceneManager::GetLevelManager(DazazScene* scene, int index)
{
    if (scene == nullptr || index < 0 || index >= DazazScene::kLevelManagerCount)
        return nullptr;
    return PPtr<Object>::Dereference(scene->GetLevelManagerID(index));
}

bool FindSceneInLoadedBundle(const core::string& name, core::string& scenePath, core::string& levelPath)
{
    PathNamePersistentManager* files = GetPersistentManagerIfExists();
    // It is not enough that the service knows the name: the level file must also be registered
    // with the file layer as an external stream. The output strings may have been written even
    // when the result is false, so callers read them only on true.
    return gServices.getSceneArchivePath != nullptr && gServices.getSceneArchivePath(name, scenePath, levelPath) &&
           files != nullptr && files->IsExternalStream(levelPath);
}

bool IsSceneInLoadedBundle(const core::string& name)
{
    core::string scenePath, levelPath;
    return FindSceneInLoadedBundle(name, scenePath, levelPath);
}

bool RuntimeSceneManager::FindSceneLookupInfo(const core::string& name, int buildIndex, SceneLookupInfo& info)
{
    info = SceneLookupInfo();
    const BuildSceneList* list = GetBuildSceneList();
    const int sceneCount = list != nullptr ? list->GetSceneCount() : 0;
    // Index -1 means a search by name, with loaded bundles ahead of the build list, so a bundle
    // scene hides a build scene of the same name. With any other index the name is ignored.
    if (buildIndex == -1)
    {
        core::string scenePath, levelPath;
        if (FindSceneInLoadedBundle(name, scenePath, levelPath))
        {
            info.scenePath = scenePath;
            info.levelPath = levelPath;
            info.sharedAssetsPath = levelPath + ".sharedAssets";
            return true;
        }
        info.buildIndex = list != nullptr ? GetSceneIndex(*list, name) : -1;
        if (info.buildIndex >= 0 && info.buildIndex < sceneCount)
        {
            info.scenePath = list->GetScenePathAt(info.buildIndex);
            info.levelPath = GetLevelFileName(info.buildIndex);
        }
    }
    else
    {
        info.buildIndex = buildIndex;
        // One unsigned comparison rejects both ends: -2 becomes 4294967294 and exceeds any scene
        // count. It also covers a missing list, whose count is 0, so the null pointer is not used
        // below.
        if (static_cast<UInt32>(buildIndex) >= static_cast<UInt32>(sceneCount))
            return false;
        info.scenePath = list->GetScenePathAt(buildIndex);
        info.levelPath = GetLevelFileName(buildIndex);
    }
    // A name that was found nowhere arrives here with both paths still empty.
    if (info.scenePath.empty() && info.levelPath.empty())
        return false;
    info.sharedAssetsPath = GetSharedAssetsFileName(info.buildIndex);
    return true;
}

// ---------------------------------------------------------------------------
// Loading

LoadSceneOperation* RuntimeSceneManager::LoadSceneAsyncByNameOrIndex(const core::string& name, int buildIndex,
                                                                     bool additive, bool mustCompleteNextFrame)
{
    SceneLookupInfo info;
    if (FindSceneLookupInfo(name, buildIndex, info))
        return LoadSceneAsync(info.scenePath, info.levelPath, info.sharedAssetsPath, DazazScene::Identifier(),
                              info.buildIndex, additive ? kLoadSceneAdditive : kLoadSceneSingle, mustCompleteNextFrame);
    if (buildIndex >= 0)
        ErrorString(FormatString("Scene with build index: %d couldn't be loaded because it has not been added to the "
                                 "build settings.\nTo add a scene to the build settings use the menu File->Build "
                                 "Settings...",
                                 buildIndex)
                        .c_str());
    else if (!name.empty())
        ErrorString(FormatString("Scene '%s' couldn't be loaded because it has not been added to the build settings "
                                 "or the AssetBundle has not been loaded.\nTo add a scene to the build settings use "
                                 "the menu File->Build Settings...",
                                 name.c_str())
                        .c_str());
    else
        ErrorString(
            FormatString("Cannot load scene: Invalid scene name (empty string) and invalid build index %d", buildIndex)
                .c_str());
    return nullptr;
}

// The returned operation carries its creation reference, which the caller must release, as
// LoadSceneSync does; the queue holds a separate one. The scene in outScene comes without a
// reference for the caller.
LoadSceneOperation* RuntimeSceneManager::LoadSceneAsync(const core::string& scenePath, const core::string& levelPath,
                                                        const core::string& sharedAssetsPath,
                                                        const DazazScene::Identifier& identifier, int buildIndex,
                                                        int mode, bool mustCompleteNextFrame, DazazScene** outScene)
{
    // Out of memory (the allocator reported it): no scene and no operation,
    // and the scene lists stay as they were.
    if (!HasRoomForOneMore(m_Scenes) || !HasRoomForOneMore(m_LoadingScenes))
        return nullptr;
    DazazScene* scene = NewWithLabel<DazazScene>(kMemSceneManager, NewSceneHandle(), kMemSceneLoad, scenePath,
                                                 sharedAssetsPath, buildIndex);
    if (scene == nullptr)
        return nullptr;
    // The build's scenes all have the zero identifier; the occlusion data
    // finds a scene's block by it.
    scene->SetIdentifier(identifier);
    m_Scenes.push_back(scene);

    LoadSceneOperation* operation = new LoadSceneOperation(scene, levelPath, mode, mustCompleteNextFrame);
    // State and lists are settled before AddToQueue, since the loading thread may start on the
    // operation right away. The scene list keeps the creation reference, and the loading list
    // takes this second one.
    scene->SetLoadState(DazazScene::kLoading);
    scene->Retain();
    m_LoadingScenes.push_back(scene);
    GetPreloadManager().AddToQueue(operation);

    // A single-mode load is followed by an unused-asset pass, created after the load is queued.
    // The returned reference is dropped at once because nothing here follows that operation.
    if (mode == kLoadSceneSingle)
        CreateUnloadUnusedAssetsOperation(1)->Release();
    if (outScene != nullptr)
        *outScene = scene;
    return operation;
}

DazazScene* RuntimeSceneManager::LoadSceneSync(const core::string& scenePath, const core::string& levelPath,
                                               const core::string& sharedAssetsPath,
                                               const DazazScene::Identifier& identifier, int buildIndex, int mode)
{
    DazazScene* scene = nullptr;
    LoadSceneOperation* operation =
        LoadSceneAsync(scenePath, levelPath, sharedAssetsPath, identifier, buildIndex, mode, true, &scene);
    if (operation == nullptr)
        return nullptr;
    // The wait covers every queued operation and not just this one, so earlier asynchronous loads
    // complete here too, even those with scene activation held.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();
    operation->Release();
    return scene;
}

DazazScene* RuntimeSceneManager::CreateScene(const core::string& name)
{
    // Out of memory (the allocator reported it): no scene.
    if (!HasRoomForOneMore(m_Scenes))
        return nullptr;
    DazazScene* scene = NewWithLabel<DazazScene>(kMemSceneManager, NewSceneHandle(), kMemSceneManager, core::string(),
                                                 core::string(), -1);
    if (scene == nullptr)
        return nullptr;
    scene->SetName(name);
    // A scene made at runtime skips the loading list and the preload manager. It must be marked
    // loaded here because SetActiveScene refuses other states, and CreateInitialScene passes the
    // result straight to it.
    scene->SetLoadState(DazazScene::kLoaded);
    scene->ResolveLevelManagers(nullptr);
    m_Scenes.push_back(scene);
    return scene;
}

void RuntimeSceneManager::CreateInitialScene()
{
    SetActiveScene(RequireAllocation(CreateScene(core::string()), "the initial scene"));
}

// Ends an activation: the scene on top of the activation stack becomes loaded, the loading list
// gives up its reference and the stack is popped. The state has to change before SetActiveScene is
// called, which would otherwise refuse the scene.
void RuntimeSceneManager::SceneLoaded(DazazScene* scene, int mode)
{
    if (!m_ScenesBeingActivated.empty())
        m_ScenesBeingActivated.back()->SetLoadState(DazazScene::kLoaded);
    for (size_t i = 0; i < m_LoadingScenes.size(); ++i)
    {
        if (m_LoadingScenes[i] == scene)
        {
            m_LoadingScenes.erase(m_LoadingScenes.begin() + i);
            scene->Release();
            break;
        }
    }
    DazazScene* popped = nullptr;
    if (!m_ScenesBeingActivated.empty())
    {
        popped = m_ScenesBeingActivated.back();
        m_ScenesBeingActivated.pop_back();
    }
    // Fills only an empty slot, so a scene that finishes beside an active one does not take over.
    if (m_ActiveScene == nullptr && popped != nullptr)
        SetActiveScene(popped);
    if (gServices.sceneLoaded != nullptr)
        gServices.sceneLoaded(scene->GetHandle(), mode);
}

// ---------------------------------------------------------------------------
// Active scene

bool RuntimeSceneManager::SetActiveScene(DazazScene* scene)
{
    if (scene == nullptr || scene->GetLoadState() != DazazScene::kLoaded || scene == m_ActiveScene)
        return false;
    DazazScene* old = m_ActiveScene;
    // The pointer and the level managers switch before the callback runs, so listeners that ask
    // for the active scene already get the new one.
    m_ActiveScene = scene;
    scene->InstallLevelManagers();
    GetGlobalCallbacks().activeSceneChanged.Invoke(old, scene);
    return true;
}

DazazScene* RuntimeSceneManager::GetActiveScene()
{
    if (m_ActiveScene != nullptr)
        return m_ActiveScene;
    // With no active scene, as after OnWorldDestroyed, the scene being activated stands in for it.
    return GetSceneBeingActivated();
}

// ---------------------------------------------------------------------------
// Unloading

bool RuntimeSceneManager::CanUnloadScene(DazazScene* scene)
{
    bool known = false;
    int loadedCount = 0;
    for (DazazScene* s : m_Scenes)
    {
        // The pointer is only compared until it is found in the list, so a scene that is already
        // gone is refused without being dereferenced.
        known = known || s == scene;
        loadedCount += s->GetLoadState() == DazazScene::kLoaded ? 1 : 0;
    }
    if (!known)
        return false;
    switch (scene->GetLoadState())
    {
    case DazazScene::kNotLoaded:
        return true;
    case DazazScene::kLoaded:
        // Another loaded scene must remain. One that is still loading does not count: with one
        // loaded and one loading the total is 1 and the request is refused.
        if (loadedCount > 1)
            return true;
        WarningString(FormatString("Unloading the last loaded scene %s(build index: %d), is not supported. Please use "
                                   "SceneManager.LoadScene()/EditorSceneManager.OpenScene() to switch to another "
                                   "scene.",
                                   scene->GetPath().c_str(), scene->GetBuildIndex())
                          .c_str());
        return false;
    // Loading and unloading scenes are refused, so a repeated request cannot queue a second
    // unload.
    default:
        return false;
    }
}

UnloadSceneOperation* RuntimeSceneManager::UnloadSceneAsync(DazazScene* scene)
{
    if (scene == nullptr || !CanUnloadScene(scene))
        return nullptr;
    // The operation gets the handle and not the pointer, so it holds no reference to the scene.
    // Setting kUnloading now takes the scene out of the loaded count, so two requests in a row
    // cannot unload the last two scenes.
    UnloadSceneOperation* operation = new UnloadSceneOperation(scene->GetHandle());
    scene->SetLoadState(DazazScene::kUnloading);
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

bool RuntimeSceneManager::UnloadSceneSync(DazazScene* scene)
{
    if (scene == nullptr || !CanUnloadScene(scene))
        return false;
    scene->SetLoadState(DazazScene::kUnloading);
    UnloadSceneInternal(scene);
    RemoveScene(scene);
    return true;
}

void RuntimeSceneManager::UnloadSceneInternal(DazazScene* scene)
{
    if (scene == m_ActiveScene)
    {
        // Still active while the next one is chosen, so the change is
        // reported as leaving this scene.
        for (DazazScene* other : m_Scenes)
        {
            if (other != scene && other->GetLoadState() == DazazScene::kLoaded)
            {
                SetActiveScene(other);
                break;
            }
        }
        if (m_ActiveScene == scene)
            m_ActiveScene = nullptr;
    }
    // The loop ends only because each pass takes the first root off the scene's list; a root
    // without a game object is unlinked directly for that reason.
    while (Transform* root = scene->GetFirstRoot())
    {
        GameObject* go = root->GetGameObjectPtr();
        if (go != nullptr)
            DestroyGameObjectHierarchy(*go);
        else
            DazazScene::RemoveRootTransform(*root);
    }
    // Listeners run after the game objects are gone but before the level managers are destroyed.
    // The scene itself stays listed until RemoveScene.
    GetGlobalCallbacks().sceneUnloading.Invoke(scene->GetHandle());
    scene->DestroyLevelManagers();
    scene->SetLoadState(DazazScene::kNotLoaded);
}

void RuntimeSceneManager::RemoveScene(DazazScene* scene)
{
    for (size_t i = 0; i < m_Scenes.size(); ++i)
    {
        if (m_Scenes[i] == scene)
        {
            m_Scenes.erase(m_Scenes.begin() + i);
            if (m_ActiveScene == scene)
                m_ActiveScene = nullptr;
            scene->Release();
            return;
        }
    }
}

void RuntimeSceneManager::UnloadAllLoadingScenes()
{
    dynamic_array<DazazScene*> loading(kMemTempAlloc);
    // The list is swapped out first, so code run by the unloads meets an empty loading list and
    // cannot disturb this loop.
    loading.swap(m_LoadingScenes);
    for (DazazScene* scene : loading)
    {
        // The scene stays alive through the loaded-scenes reference until
        // RemoveScene.
        scene->Release();
        UnloadSceneInternal(scene);
        RemoveScene(scene);
    }
}

// Loaded scenes are all announced before the first is released, so listeners can still find them
// by handle. Scenes that are loading move to the new list with their reference intact; the others
// lose theirs.
void RuntimeSceneManager::OnWorldDestroyed()
{
    for (DazazScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == DazazScene::kLoaded)
            GetGlobalCallbacks().sceneUnloading.Invoke(scene->GetHandle());
    }
    dynamic_array<DazazScene*> kept(kMemSceneManager);
    for (DazazScene* scene : m_Scenes)
    {
        if (scene->GetLoadState() == DazazScene::kLoading)
        {
            kept.push_back(scene);
            continue;
        }
        if (scene->GetLoadState() == DazazScene::kLoaded)
        {
            scene->ClearLevelManagers();
            // Roots that survived are unlinked but not destroyed, so no transform stays tied to a
            // scene that is about to be released.
            while (Transform* root = scene->GetFirstRoot())
                DazazScene::RemoveRootTransform(*root);
        }
        scene->Release();
    }
    m_Scenes.swap(kept);
    // The old active scene may be freed by now, and the scenes kept are still loading, so the slot
    // stays empty until a later activation fills it.
    m_ActiveScene = nullptr;
}

void RuntimeSceneManager::MergeScenes(DazazScene* source, DazazScene* destination)
{
    if (source == nullptr || destination == nullptr || source == destination)
        return;
    dynamic_array<Transform*> roots(kMemTempAlloc);
    source->GetRoots(roots);
    // Walking backwards while inserting at the head keeps the order: roots A, B go in as B, then
    // A, and end up as A, B ahead of the destination's own.
    for (size_t i = roots.size(); i-- > 0;)
        destination->AddRootTransformAtHead(*roots[i]);
    GetGlobalCallbacks().scenesMerged.Invoke(source, destination);
    UnloadSceneSync(source);
}

bool RuntimeSceneManager::DontDestroyOnLoad(Object& object)
{
    // A component stands for its game object. Any other type of object gives false without a
    // warning.
    GameObject* go = nullptr;
    if (object.Is<GameObject>())
        go = static_cast<GameObject*>(&object);
    else if (object.Is<Dazaz::Component>())
        go = static_cast<Dazaz::Component&>(object).GetGameObjectPtr();
    if (go == nullptr)
        return false;
    Transform* transform = go->GetTransform();
    // Scenes list roots only, so a child cannot be moved without its parent.
    if (transform == nullptr || transform->GetParent() != nullptr)
    {
        WarningString("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.");
        return false;
    }
    m_DontDestroyOnLoadScene->AddRootTransformAtHead(*transform);
    return true;
}

// ---------------------------------------------------------------------------
// First scene

LoadSceneOperation* LoadFirstScene(bool async)
{
    RuntimeSceneManager& manager = GetRuntimeSceneManager();
    // The empty initial scene is active before the callback runs, so the transform layer has an
    // active scene to offer for objects that listeners create.
    manager.CreateInitialScene();
    GetGlobalCallbacks().beforeFirstSceneLoad.Invoke();
    DazazScene& keep = manager.GetDontDestroyOnLoadScene();
    // Leftover roots are unlinked and not destroyed, so the first load starts with this scene
    // empty.
    while (Transform* root = keep.GetFirstRoot())
        DazazScene::RemoveRootTransform(*root);
    if (gServices.resetLevelTiming != nullptr)
        gServices.resetLevelTiming();

    const BuildSceneList* list = GetBuildSceneList();
    const core::string path = list != nullptr ? list->GetScenePathAt(0) : core::string();
    // An asynchronous caller gets the operation with its reference. The synchronous path returns
    // null even after a successful load, so null alone does not mean failure.
    if (async)
        return manager.LoadSceneAsync(path, GetLevelFileName(0), GetSharedAssetsFileName(0), DazazScene::Identifier(),
                                      0, kLoadSceneFirst, false);
    manager.LoadSceneSync(path, GetLevelFileName(0), GetSharedAssetsFileName(0), DazazScene::Identifier(), 0,
                          kLoadSceneFirst);
    return nullptr;
}
