#pragma once

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/IDCollectorFunctor.h"

class Object;
class GameObject;

// Where a scene is found: its path, level file, shared-assets file and build
// index (-1 when not from the build's list).
struct SceneLookupInfo
{
    core::string scenePath;
    core::string levelPath;
    core::string sharedAssetsPath;
    int buildIndex = -1;
};

// What scene loading asks of layers that sit above or beside it. Every entry
// may be null: the step is skipped.
struct SceneManagerServices
{
    // Managed notifications.
    void (*sceneLoaded)(int handle, int mode) = nullptr;
    void (*sceneUnloaded)(int handle) = nullptr;
    void (*activeSceneChanged)(int oldHandle, int newHandle) = nullptr;
    // The asset-bundle registry: the scene path and level file of a scene in
    // a loaded bundle.
    bool (*getSceneArchivePath)(const core::string& name, core::string& scenePath, core::string& levelPath) = nullptr;
    // Widens a scene's preload list by what the listed bundles' assets need
    // and puts it in load order (scripts first, then by file and position).
    void (*collectDependenciesAndSort)(const dynamic_array<core::string>& dependencies,
                                       dynamic_array<InstanceID>& objects) = nullptr;
    // Destroys every object not in keep; null takes the scene manager's own
    // destruction of the scenes' game objects and level managers.
    void (*destroyWorld)(const InstanceIDSet& keep) = nullptr;
    void (*hideOnScreenKeyboard)() = nullptr;
    void (*audioLevelChanged)() = nullptr;
    void (*playerPostLevelLoad)() = nullptr;
    void (*didFinishLoadingLevel)() = nullptr;
    void (*resetLevelTiming)() = nullptr;
    // Runs the script methods registered for after a scene load (load mode).
    void (*executeInitializeOnLoad)(int loadMode) = nullptr;
};
void SetSceneManagerServices(const SceneManagerServices& services);
const SceneManagerServices& GetSceneManagerServices();

// Tracks every scene of the process: the loaded ones (in creation order,
// loading scenes included), the loading ones, the active one, the stack of
// scenes being activated, and the DontDestroyOnLoad scene. Main thread only.
class RuntimeSceneManager
{
public:
    RuntimeSceneManager();
    virtual ~RuntimeSceneManager();
    RuntimeSceneManager(const RuntimeSceneManager&) = delete;
    RuntimeSceneManager& operator=(const RuntimeSceneManager&) = delete;

    virtual DazazScene* GetSceneByHandle(int handle);
    virtual void MergeScenes(DazazScene* source, DazazScene* destination);

    // Loading. Null (after logging) for an unknown scene.
    LoadSceneOperation* LoadSceneAsyncByNameOrIndex(const core::string& name, int buildIndex, bool additive,
                                                    bool mustCompleteNextFrame);
    // Returns the queued operation with the caller's reference.
    LoadSceneOperation* LoadSceneAsync(const core::string& scenePath, const core::string& levelPath,
                                       const core::string& sharedAssetsPath, const DazazScene::Identifier& identifier,
                                       int buildIndex, int mode, bool mustCompleteNextFrame,
                                       DazazScene** outScene = nullptr);
    DazazScene* LoadSceneSync(const core::string& scenePath, const core::string& levelPath,
                              const core::string& sharedAssetsPath, const DazazScene::Identifier& identifier,
                              int buildIndex, int mode);
    bool FindSceneLookupInfo(const core::string& name, int buildIndex, SceneLookupInfo& info);

    DazazScene* CreateScene(const core::string& name);
    void CreateInitialScene();

    // Unloading. Null or false when the scene may not be unloaded.
    UnloadSceneOperation* UnloadSceneAsync(DazazScene* scene);
    bool UnloadSceneSync(DazazScene* scene);
    bool CanUnloadScene(DazazScene* scene);
    void UnloadSceneInternal(DazazScene* scene);
    void RemoveScene(DazazScene* scene);
    void UnloadAllLoadingScenes();

    bool SetActiveScene(DazazScene* scene);
    DazazScene* GetActiveScene();

    DazazScene* GetSceneByBuildIndex(int buildIndex);
    DazazScene* GetSceneByPath(const core::string& path);
    DazazScene* GetSceneByName(const core::string& name);
    // Scenes whose state is not 0, in order.
    void GetLoadedScenes(dynamic_array<DazazScene*>& scenes);
    // The scene's own level manager of table slot 25 + index (0-3), or null.
    static Object* GetLevelManager(DazazScene* scene, int index);
    int GetSceneCount() const { return static_cast<int>(m_Scenes.size()); }
    DazazScene* GetSceneAt(int index) const { return m_Scenes[index]; }

    bool DontDestroyOnLoad(Object& object);
    DazazScene& GetDontDestroyOnLoadScene() { return *m_DontDestroyOnLoadScene; }

    // Called by the world destruction of single loads.
    void OnWorldDestroyed();

    // Activation of a loaded scene (scene load operations).
    void PushSceneBeingActivated(DazazScene* scene) { m_ScenesBeingActivated.push_back(scene); }
    DazazScene* GetSceneBeingActivated() const
    {
        return m_ScenesBeingActivated.empty() ? nullptr : m_ScenesBeingActivated.back();
    }
    void SceneLoaded(DazazScene* scene, int mode);

private:
    static void ForwardSceneUnloaded(int handle);
    static void ForwardActiveSceneChanged(DazazScene* oldScene, DazazScene* newScene);

    dynamic_array<DazazScene*> m_Scenes;
    dynamic_array<DazazScene*> m_LoadingScenes;
    DazazScene* m_ActiveScene;
    dynamic_array<DazazScene*> m_ScenesBeingActivated;
    DazazScene* m_DontDestroyOnLoadScene;
};

// The manager; null before engine initialisation created it.
RuntimeSceneManager& GetRuntimeSceneManager();
RuntimeSceneManager* GetRuntimeSceneManagerPtr();
void CreateRuntimeSceneManager();
void DestroyRuntimeSceneManager();

// Start-up: creates the initial scene and loads build index 0 ("level0" with
// "sharedassets0.assets") as the first scene. The asynchronous form returns
// the operation with the caller's reference; the synchronous form completes
// the load and returns null.
// A scene of that name in a loaded scene bundle whose level file the
// persistent manager can read: its path and level file.
bool FindSceneInLoadedBundle(const core::string& name, core::string& scenePath, core::string& levelPath);
bool IsSceneInLoadedBundle(const core::string& name);
LoadSceneOperation* LoadFirstScene(bool async);

// The scene manager's own world destruction for single loads: destroys the
// game objects of every loaded scene and its level managers, except the
// objects in keep, then calls RuntimeSceneManager::OnWorldDestroyed.
void DestroySceneWorld(const InstanceIDSet& keep);
// The rest of a world destruction whose game objects went in a sweep of
// their own: the level managers not in keep, then
// RuntimeSceneManager::OnWorldDestroyed.
void DropSceneWorldAfterObjectSweep(const InstanceIDSet& keep);
