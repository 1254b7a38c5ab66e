// The native side of "DazazEngine.SceneManagement.Scene" and
// "DazazEngine.SceneManagement.SceneManager": scene queries by handle, name,
// path and build index, loading and unloading (asynchronous work goes back
// to scripts as a managed AsyncOperation), creating, merging and moving root
// objects between scenes. Also forwards the scene manager's loaded,
// unloaded and active-scene notifications to the managed SceneManager.

#include "Runtime/Mono/bindings/SceneManagerBindings.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/Mono/bindings/AsyncOperationBindings.h"
#include "Runtime/SceneManager/BuildSceneList.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ManagedException.h"

namespace SceneManagerBindingsDetail
{
DazazScene* FindScene(int handle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    return handle != 0 && scenes != nullptr ? scenes->GetSceneByHandle(handle) : nullptr;
}

int HandleOf(const DazazScene* scene)
{
    return scene != nullptr ? scene->GetHandle() : 0;
}

ScriptingStringPtr Text(const core::string& text)
{
    return NewScriptingStringWithLength(text.data(), text.size());
}

ScriptingObjectPtr WrapOperation(AsyncOperation* operation)
{
    return operation != nullptr ? WrapAsyncOperation(operation, GetCoreScriptingClasses().asyncOperation) : nullptr;
}

// ------------------------------------------------------------------ Scene

bool IsValidInternal(int handle)
{
    return FindScene(handle) != nullptr;
}
ScriptingStringPtr GetPathInternal(int handle)
{
    DazazScene* scene = FindScene(handle);
    return scene != nullptr ? Text(scene->GetPath()) : nullptr;
}
ScriptingStringPtr GetNameInternal(int handle)
{
    DazazScene* scene = FindScene(handle);
    return scene != nullptr ? Text(scene->GetName()) : nullptr;
}
bool GetIsLoadedInternal(int handle)
{
    DazazScene* scene = FindScene(handle);
    return scene != nullptr && scene->GetLoadState() == DazazScene::kLoaded;
}
// A player does not edit scenes.
bool GetIsDirtyInternal(int)
{
    return false;
}
int GetBuildIndexInternal(int handle)
{
    DazazScene* scene = FindScene(handle);
    return scene != nullptr ? scene->GetBuildIndex() : -1;
}
int GetRootCountInternal(int handle)
{
    DazazScene* scene = FindScene(handle);
    return scene != nullptr ? scene->GetRootCount() : 0;
}
void GetRootGameObjectsInternal(int handle, ScriptingObjectPtr list)
{
    DazazScene* scene = FindScene(handle);
    dynamic_array<Transform*> roots(kMemTempAlloc);
    if (scene != nullptr)
        scene->GetRoots(roots);
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    for (Transform* root : roots)
    {
        if (GameObject* gameObject = root->GetGameObjectPtr())
            gameObjects.push_back(gameObject);
    }
    FillScriptingObjectList(ScriptingNullCheck(list), GetScriptingClassForNativeType(TypeOf<GameObject>()),
                            gameObjects.data(), gameObjects.size());
}

// ----------------------------------------------------------- SceneManager

int GetSceneCount()
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    return scenes != nullptr ? scenes->GetSceneCount() : 0;
}
int GetSceneCountInBuildSettings()
{
    const BuildSceneList* list = GetBuildSceneList();
    return list != nullptr ? list->GetSceneCount() : 0;
}
RuntimeSceneManager& Scenes()
{
    return GetRuntimeSceneManager();
}

void GetActiveScene(int* handle)
{
    RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
    *handle = scenes != nullptr ? HandleOf(scenes->GetActiveScene()) : 0;
}
bool SetActiveScene(const int* handle)
{
    DazazScene* scene = FindScene(*handle);
    if (scene == nullptr)
        RaiseArgumentException("SceneManager.SetActiveScene failed; invalid scene");
    if (scene->GetLoadState() == DazazScene::kNotLoaded)
        RaiseArgumentException(
            "SceneManager.SetActiveScene failed; scene '%s' is not loaded and therefore cannot be set active",
            scene->GetName().c_str());
    return Scenes().SetActiveScene(scene);
}
void GetSceneByPath(ScriptingStringPtr path, int* handle)
{
    *handle = HandleOf(Scenes().GetSceneByPath(ScriptingStringToCoreString(path)));
}
void GetSceneByName(ScriptingStringPtr name, int* handle)
{
    *handle = HandleOf(Scenes().GetSceneByName(ScriptingStringToCoreString(name)));
}
void GetSceneByBuildIndex(int buildIndex, int* handle)
{
    if (buildIndex < 0 || buildIndex >= GetSceneCountInBuildSettings())
        RaiseArgumentException(
            "GetSceneByBuildIndex: Invalid build index: %d\nTo add a scene to the build settings use "
            "the menu File->Build Settings...",
            buildIndex);
    *handle = HandleOf(Scenes().GetSceneByBuildIndex(buildIndex));
}
void GetSceneAt(int index, int* handle)
{
    if (index < 0 || index >= GetSceneCount())
        RaiseIndexOutOfRangeException("Scene index \"%d\" is out of range.", index);
    *handle = HandleOf(Scenes().GetSceneAt(index));
}
ScriptingObjectPtr LoadSceneAsyncNameIndexInternal(ScriptingStringPtr name, int buildIndex, bool additive,
                                                   bool mustCompleteNextFrame)
{
    return WrapOperation(Scenes().LoadSceneAsyncByNameOrIndex(ScriptingStringToCoreString(name), buildIndex, additive,
                                                              mustCompleteNextFrame));
}
void CreateScene(ScriptingStringPtr name, int* handle)
{
    if (name == nullptr)
        RaiseArgumentNullException("The input scene name cannot be null");
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "SceneManager.CreateScene", "name", text))
        RaiseArgumentNullException("The input scene name cannot be null");
    if (text.empty())
        RaiseArgumentException("The input scene name cannot be empty");
    if (Scenes().GetSceneByName(text) != nullptr)
        RaiseArgumentException("Scene with name \"%s\" already exists", text.c_str());
    DazazScene* scene = Scenes().CreateScene(text);
    // The allocator reported it: the script gets out of memory.
    if (scene == nullptr)
        ro2ded::RaiseOutOfMemoryException(sizeof(DazazScene));
    *handle = HandleOf(scene);
}
ScriptingObjectPtr UnloadSceneAsyncInternal(const int* handle)
{
    DazazScene* scene = FindScene(*handle);
    if (scene == nullptr)
        RaiseArgumentException("Scene to unload is invalid");
    return WrapOperation(Scenes().UnloadSceneAsync(scene));
}

// A name with a folder is a build path: "Assets/" in front and the scene
// file extension behind, unless already there.
core::string ToBuildPath(const core::string& name)
{
    static const char kPrefix[] = "Assets/";
    static const char kSuffix[] = ".dazaz";
    core::string path;
    if (strncmp(name.c_str(), kPrefix, sizeof(kPrefix) - 1) != 0)
        path = kPrefix;
    path += name;
    if (!EndsWith(path.c_str(), path.size(), kSuffix, sizeof(kSuffix) - 1))
        path += kSuffix;
    return path;
}

ScriptingObjectPtr UnloadSceneNameIndexInternal(ScriptingStringPtr name, int buildIndex, bool immediately,
                                                bool* success)
{
    *success = false;
    if (immediately && GetDisableImmediateDestruction())
        RaiseInvalidOperationException(
            "Scene cannot be unloaded synchronous during physics callbacks, use UnloadSceneAsync(...)");
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "SceneManager.UnloadScene", "name", text))
        RaiseArgumentException("Scene to unload is invalid");
    DazazScene* scene = nullptr;
    if (buildIndex == -1)
        scene = strchr(text.c_str(), '/') == nullptr ? Scenes().GetSceneByName(text)
                                                     : Scenes().GetSceneByPath(ToBuildPath(text));
    else
        scene = Scenes().GetSceneByBuildIndex(buildIndex);
    if (scene == nullptr)
        RaiseArgumentException("Scene to unload is invalid");
    if (immediately)
    {
        *success = Scenes().UnloadSceneSync(scene);
        return nullptr;
    }
    UnloadSceneOperation* operation = Scenes().UnloadSceneAsync(scene);
    *success = operation != nullptr;
    return WrapOperation(operation);
}
void MergeScenes(const int* source, const int* destination)
{
    DazazScene* to = FindScene(*destination);
    if (to == nullptr)
        RaiseArgumentException("DestinationScene is invalid");
    if (to->GetLoadState() != DazazScene::kLoaded)
        RaiseArgumentException("Destination scene is not loaded");
    DazazScene* from = FindScene(*source);
    if (from == nullptr)
        RaiseArgumentException("Source scene is invalid");
    if (from->GetLoadState() != DazazScene::kLoaded)
        RaiseArgumentException("Source scene is not loaded");
    if (from != to)
        Scenes().MergeScenes(from, to);
}
void MoveGameObjectToScene(ScriptingObjectPtr gameObject, const int* handle)
{
    DazazScene* scene = FindScene(*handle);
    if (scene == nullptr)
        RaiseArgumentException("Destination scene is not valid");
    if (scene->GetLoadState() == DazazScene::kNotLoaded)
        RaiseArgumentException("Destination scene is not loaded");
    GameObject& go = GetNativeOrRaise<GameObject>(gameObject);
    Transform* transform = go.GetTransform();
    if (transform == nullptr || transform->GetParent() != nullptr)
        RaiseArgumentException("Gameobject is not a root in a scene");
    DazazScene::RemoveRootTransform(*transform);
    scene->AddRootTransform(*transform);
}

#define SCENE_CALL(name, function)                                                                                     \
    {                                                                                                                  \
        "DazazEngine.SceneManagement.Scene::" name, &function                                                          \
    }
const ScriptingInternalCall kSceneCalls[] = {
    SCENE_CALL("IsValidInternal", IsValidInternal),
    SCENE_CALL("GetPathInternal", GetPathInternal),
    SCENE_CALL("GetNameInternal", GetNameInternal),
    SCENE_CALL("GetIsLoadedInternal", GetIsLoadedInternal),
    SCENE_CALL("GetIsDirtyInternal", GetIsDirtyInternal),
    SCENE_CALL("GetBuildIndexInternal", GetBuildIndexInternal),
    SCENE_CALL("GetRootCountInternal", GetRootCountInternal),
    SCENE_CALL("GetRootGameObjectsInternal", GetRootGameObjectsInternal),
};
#undef SCENE_CALL
const InternalCallGroup kSceneGroup("DazazEngine.SceneManagement.Scene", kSceneCalls);

#define SCENE_MANAGER_CALL(name, function)                                                                             \
    {                                                                                                                  \
        "DazazEngine.SceneManagement.SceneManager::" name, &function                                                   \
    }
const ScriptingInternalCall kSceneManagerCalls[] = {
    SCENE_MANAGER_CALL("get_sceneCount", GetSceneCount),
    SCENE_MANAGER_CALL("get_sceneCountInBuildSettings", GetSceneCountInBuildSettings),
    SCENE_MANAGER_CALL("INTERNAL_CALL_GetActiveScene", GetActiveScene),
    SCENE_MANAGER_CALL("INTERNAL_CALL_SetActiveScene", SetActiveScene),
    SCENE_MANAGER_CALL("INTERNAL_CALL_GetSceneByPath", GetSceneByPath),
    SCENE_MANAGER_CALL("INTERNAL_CALL_GetSceneByName", GetSceneByName),
    SCENE_MANAGER_CALL("INTERNAL_CALL_GetSceneByBuildIndex", GetSceneByBuildIndex),
    SCENE_MANAGER_CALL("INTERNAL_CALL_GetSceneAt", GetSceneAt),
    SCENE_MANAGER_CALL("LoadSceneAsyncNameIndexInternal", LoadSceneAsyncNameIndexInternal),
    SCENE_MANAGER_CALL("INTERNAL_CALL_CreateScene", CreateScene),
    SCENE_MANAGER_CALL("INTERNAL_CALL_UnloadSceneAsyncInternal", UnloadSceneAsyncInternal),
    SCENE_MANAGER_CALL("UnloadSceneNameIndexInternal", UnloadSceneNameIndexInternal),
    SCENE_MANAGER_CALL("INTERNAL_CALL_MergeScenes", MergeScenes),
    SCENE_MANAGER_CALL("INTERNAL_CALL_MoveGameObjectToScene", MoveGameObjectToScene),
};
#undef SCENE_MANAGER_CALL
const InternalCallGroup kSceneManagerGroup("DazazEngine.SceneManagement.SceneManager", kSceneManagerCalls);

// --------------------------------------------- notifications to scripts

// Calls a static method of the managed SceneManager with scene handles (and
// the load mode) once scripting runs; exceptions are logged by the
// invocation.
enum SecondArgument
{
    kNoSecond,
    kSecondScene,
    kSecondMode,
};
void InvokeSceneCallback(ScriptingMethodPtr CoreScriptingClasses::*method, int first, int second, SecondArgument kind)
{
    if (GetScriptingManager() == nullptr)
        return;
    ManagedInvocation invocation(GetCoreScriptingClasses().*method);
    if (invocation.method.IsNull())
        return;
    invocation.AddStruct(&first);
    if (kind == kSecondScene)
        invocation.AddStruct(&second);
    else if (kind == kSecondMode)
        invocation.AddEnum(second);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}
void SceneLoaded(int handle, int mode)
{
    InvokeSceneCallback(&CoreScriptingClasses::sceneManager_Internal_SceneLoaded, handle, mode, kSecondMode);
}
void SceneUnloaded(int handle)
{
    InvokeSceneCallback(&CoreScriptingClasses::sceneManager_Internal_SceneUnloaded, handle, 0, kNoSecond);
}
void ActiveSceneChanged(int oldHandle, int newHandle)
{
    InvokeSceneCallback(&CoreScriptingClasses::sceneManager_Internal_ActiveSceneChanged, oldHandle, newHandle,
                        kSecondScene);
}
} // namespace SceneManagerBindingsDetail

void InstallSceneManagerScriptingCallbacks()
{
    using namespace SceneManagerBindingsDetail;
    SceneManagerServices services = GetSceneManagerServices();
    services.sceneLoaded = &SceneLoaded;
    services.sceneUnloaded = &SceneUnloaded;
    services.activeSceneChanged = &ActiveSceneChanged;
    SetSceneManagerServices(services);
}
