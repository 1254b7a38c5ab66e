/*
 * Gives scripts access to scenes through the engine's internal calls. A Scene is a small value
 * around an integer handle: its queries send the handle, while SceneManager passes the address of
 * a whole Scene for the engine to read or fill. The load forms all reduce to one call that takes a
 * name or a build index plus two flags, and unloading by name or index reduces to another. Three
 * static delegate fields hold the event subscribers; the add and remove methods change them and
 * the Internal_ methods invoke them.
 */
#include "managed/engine/SceneManager.h"

#include <atomic>

#include "managed/engine/Application.h"
#include "managed/engine/AsyncOperation.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/StaticEvent.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace DazazEngine
{
namespace SceneManagement
{
namespace SceneCalls
{
// Puts the managed class name in front of a literal member signature, so
// "IsValidInternal(System.Int32)" becomes the full name of the call.
#define SCENE_CALL(member) "DazazEngine.SceneManagement.Scene::" member
// The Scene queries are static on the managed side and take the handle as a plain integer, hence
// Int32 in the text where an instance call would list nothing.
ro2ded::InternalCall<bool(int32_t)> isValid(SCENE_CALL("IsValidInternal(System.Int32)"));
ro2ded::InternalCall<System::String*(int32_t)> getPath(SCENE_CALL("GetPathInternal(System.Int32)"));
ro2ded::InternalCall<System::String*(int32_t)> getName(SCENE_CALL("GetNameInternal(System.Int32)"));
ro2ded::InternalCall<bool(int32_t)> getIsLoaded(SCENE_CALL("GetIsLoadedInternal(System.Int32)"));
ro2ded::InternalCall<bool(int32_t)> getIsDirty(SCENE_CALL("GetIsDirtyInternal(System.Int32)"));
ro2ded::InternalCall<int32_t(int32_t)> getBuildIndex(SCENE_CALL("GetBuildIndexInternal(System.Int32)"));
ro2ded::InternalCall<int32_t(int32_t)> getRootCount(SCENE_CALL("GetRootCountInternal(System.Int32)"));
// The list travels as a plain System.Object, so the engine side gets no element type from the
// signature.
ro2ded::InternalCall<void(int32_t, System::Object*)>
    getRootGameObjects(SCENE_CALL("GetRootGameObjectsInternal(System.Int32,System.Object)"));
#undef SCENE_CALL
} // namespace SceneCalls

namespace SceneManagerCalls
{
#define SCENE_MANAGER_CALL(member) "DazazEngine.SceneManagement.SceneManager::" member
ro2ded::InternalCall<int32_t()> sceneCount(SCENE_MANAGER_CALL("get_sceneCount()"));
ro2ded::InternalCall<int32_t()> sceneCountInBuildSettings(SCENE_MANAGER_CALL("get_sceneCountInBuildSettings()"));
// The INTERNAL_CALL_ entries take scenes by reference, written Scene& in the text and Scene* in
// C++. Where a scene is the result, the function returns void and the last pointer receives it.
ro2ded::InternalCall<void(Scene*)>
    getActiveScene(SCENE_MANAGER_CALL("INTERNAL_CALL_GetActiveScene(DazazEngine.SceneManagement.Scene&)"));
ro2ded::InternalCall<bool(Scene*)>
    setActiveScene(SCENE_MANAGER_CALL("INTERNAL_CALL_SetActiveScene(DazazEngine.SceneManagement.Scene&)"));
ro2ded::InternalCall<void(System::String*, Scene*)> getSceneByPath(
    SCENE_MANAGER_CALL("INTERNAL_CALL_GetSceneByPath(System.String,DazazEngine.SceneManagement.Scene&)"));
ro2ded::InternalCall<void(System::String*, Scene*)> getSceneByName(
    SCENE_MANAGER_CALL("INTERNAL_CALL_GetSceneByName(System.String,DazazEngine.SceneManagement.Scene&)"));
ro2ded::InternalCall<void(int32_t, Scene*)> getSceneByBuildIndex(
    SCENE_MANAGER_CALL("INTERNAL_CALL_GetSceneByBuildIndex(System.Int32,DazazEngine.SceneManagement.Scene&)"));
ro2ded::InternalCall<void(int32_t, Scene*)>
    getSceneAt(SCENE_MANAGER_CALL("INTERNAL_CALL_GetSceneAt(System.Int32,DazazEngine.SceneManagement.Scene&)"));
ro2ded::InternalCall<AsyncOperation*(System::String*, int32_t, bool, bool)> loadSceneAsyncNameIndex(
    SCENE_MANAGER_CALL("LoadSceneAsyncNameIndexInternal(System.String,System.Int32,System.Boolean,System.Boolean)"));
ro2ded::InternalCall<void(System::String*, Scene*)>
    createScene(SCENE_MANAGER_CALL("INTERNAL_CALL_CreateScene(System.String,DazazEngine.SceneManagement.Scene&)"));
ro2ded::InternalCall<AsyncOperation*(Scene*)>
    unloadSceneAsync(SCENE_MANAGER_CALL("INTERNAL_CALL_UnloadSceneAsyncInternal(DazazEngine.SceneManagement.Scene&)"));
// The final bool* matches System.Boolean& in the text: the engine reports success through it,
// apart from the returned operation.
ro2ded::InternalCall<AsyncOperation*(System::String*, int32_t, bool, bool*)> unloadSceneNameIndex(
    SCENE_MANAGER_CALL("UnloadSceneNameIndexInternal(System.String,System.Int32,System.Boolean,System.Boolean&)"));
ro2ded::InternalCall<void(Scene*, Scene*)> mergeScenes(SCENE_MANAGER_CALL(
    "INTERNAL_CALL_MergeScenes(DazazEngine.SceneManagement.Scene&,DazazEngine.SceneManagement.Scene&)"));
ro2ded::InternalCall<void(GameObject*, Scene*)> moveGameObjectToScene(SCENE_MANAGER_CALL(
    "INTERNAL_CALL_MoveGameObjectToScene(DazazEngine.GameObject,DazazEngine.SceneManagement.Scene&)"));
#undef SCENE_MANAGER_CALL
} // namespace SceneManagerCalls

bool Scene::IsValid() const
{
    return SceneCalls::isValid(m_Handle);
}
System::String* Scene::get_path() const
{
    return SceneCalls::getPath(m_Handle);
}
System::String* Scene::get_name() const
{
    return SceneCalls::getName(m_Handle);
}
bool Scene::get_isLoaded() const
{
    return SceneCalls::getIsLoaded(m_Handle);
}
bool Scene::get_isDirty() const
{
    return SceneCalls::getIsDirty(m_Handle);
}
int32_t Scene::get_buildIndex() const
{
    return SceneCalls::getBuildIndex(m_Handle);
}
int32_t Scene::get_rootCount() const
{
    return SceneCalls::getRootCount(m_Handle);
}

// Replaces the content of a list owned by the caller with the scene's root objects. The argument
// is declared as a plain Object but has to be a list of GameObject; null raises in NullCheck
// before anything is touched. An invalid scene raises, and so does one that is not loaded outside
// play mode. During play mode an unloaded scene passes the check.
void Scene::GetRootGameObjects(System::Object* rootGameObjects) const
{
    auto* list = static_cast<System::Collections::Generic::List<GameObject*>*>(ro2ded::NullCheck(rootGameObjects));
    // The engine fills the backing array in place: make it large enough.
    const int32_t count = get_rootCount();
    // Capacity only grows: with 10 roots a list of capacity 4 is raised to 10, while one of
    // capacity 16 keeps its 16 slots.
    if (list->get_Capacity() < count)
        list->set_Capacity(count);
    // Clearing comes before the checks below, so a caller that catches one of their exceptions
    // finds the list empty, not holding its former objects.
    list->Clear();
    if (!IsValid())
        ro2ded::RaiseArgumentException("The scene is invalid.");
    // Loaded is asked first: a loaded scene needs no question about play mode.
    if (!get_isLoaded() && !Application::get_isPlaying())
        ro2ded::RaiseArgumentException("The scene is not loaded.");
    // With no roots the cleared list is already the right answer and the engine is not asked. The
    // test stands after the checks so that an invalid scene still raises when its count is 0.
    if (count == 0)
        return;
    SceneCalls::getRootGameObjects(m_Handle, list);
}

// Builds the array form on top of the list form, so both share the same checks and exceptions. If
// the scene is rejected the exception leaves from GetRootGameObjects and no array is made.
System::ArrayOf<GameObject*>* Scene::SceneGetRootGameObjectsArray() const
{
    // Starting with the root count as capacity spares a second allocation: for 5 roots the list
    // has room for 5, and the test 5 < 5 in GetRootGameObjects does not grow it again.
    auto* list = ro2ded::New<System::Collections::Generic::List<GameObject*>>(get_rootCount());
    GetRootGameObjects(list);
    return list->ToArray();
}

bool Scene::SceneEquals(System::Object* other) const
{
    // Only a boxed scene of exactly this class compares; a boxed handle does not.
    if (other == nullptr || ro2ded::GetObjectClass(other) != ro2ded::ClassOf<Scene>())
        return false;
    // Unboxing is sound here because the class was compared first. The handle alone decides: two
    // separate boxes with handle 3 are equal, whatever the scene's name or path.
    return ro2ded::Unbox<Scene>(other).m_Handle == m_Handle;
}

void Scene::DefineClass(ro2ded::ClassBuilder<Scene>& c)
{
    // GetRootGameObjects is registered twice, once for the list form and once for the array form;
    // the parameter lists tell them apart. The C++ names differ, so no cast is needed to take
    // their addresses.
    c.Name(kEngineAssembly, "DazazEngine.SceneManagement", "Scene")
        .Field("m_Handle", &Scene::m_Handle, ro2ded::kFieldPrivate)
        .Method("get_handle", &Scene::get_handle)
        .Method("IsValid", &Scene::IsValid)
        .Method("get_path", &Scene::get_path)
        .Method("get_name", &Scene::get_name)
        .Method("get_isLoaded", &Scene::get_isLoaded)
        .Method("get_isDirty", &Scene::get_isDirty)
        .Method("get_buildIndex", &Scene::get_buildIndex)
        .Method("get_rootCount", &Scene::get_rootCount)
        .Method("GetRootGameObjects", &Scene::GetRootGameObjects)
        .Method("GetRootGameObjects", &Scene::SceneGetRootGameObjectsArray)
        .Method("op_Equality", &Scene::SceneEqual)
        .Method("op_Inequality", &Scene::SceneNotEqual)
        .Method("GetHashCode", &Scene::SceneGetHashCode)
        .Method("Equals", &Scene::SceneEquals);
}

int32_t SceneManager::get_sceneCount()
{
    return SceneManagerCalls::sceneCount();
}
int32_t SceneManager::get_sceneCountInBuildSettings()
{
    return SceneManagerCalls::sceneCountInBuildSettings();
}
Scene SceneManager::GetActiveScene()
{
    Scene scene;
    // The engine fills the local through the pointer, and the value is then copied out. The
    // lookups below and CreateScene follow the same pattern, so no pointer to the local outlives
    // the method's own frame through the return value.
    SceneManagerCalls::getActiveScene(&scene);
    return scene;
}
bool SceneManager::SetActiveScene(Scene scene)
{
    // The parameter is a copy, so the address given to the engine is that of the copy and the
    // caller's own Scene value stays as it was.
    return SceneManagerCalls::setActiveScene(&scene);
}
Scene SceneManager::GetSceneByPath(System::String* scenePath)
{
    Scene scene;
    SceneManagerCalls::getSceneByPath(scenePath, &scene);
    return scene;
}
Scene SceneManager::GetSceneByName(System::String* name)
{
    Scene scene;
    SceneManagerCalls::getSceneByName(name, &scene);
    return scene;
}
Scene SceneManager::GetSceneByBuildIndex(int32_t buildIndex)
{
    Scene scene;
    // The index goes to the engine without a range check at this level.
    SceneManagerCalls::getSceneByBuildIndex(buildIndex, &scene);
    return scene;
}
Scene SceneManager::GetSceneAt(int32_t index)
{
    Scene scene;
    // This index is a different one from the build index above: it goes to GetSceneAt, whose
    // counterpart is sceneCount, not sceneCountInBuildSettings.
    SceneManagerCalls::getSceneAt(index, &scene);
    return scene;
}
// The eight load forms below end here. A scene is chosen either by name, with -1 as the build
// index, or by build index, with a null name. The callers keep to one of these two pairs.
AsyncOperation* SceneManager::LoadSceneAsyncNameIndexInternal(System::String* sceneName, int32_t sceneBuildIndex,
                                                              bool isAdditive, bool mustCompleteNextFrame)
{
    return SceneManagerCalls::loadSceneAsyncNameIndex(sceneName, sceneBuildIndex, isAdditive, mustCompleteNextFrame);
}
// The synchronous forms finish within the next frame.
void SceneManager::SceneManagerLoadSceneMode(System::String* sceneName, int32_t mode)
{
    // Comparing with kLoadSceneAdditive turns the integer into a flag: mode 1 gives true, while 0
    // or any other number such as 7 gives false and loads as a single scene. The returned
    // operation is dropped, as this form answers nothing.
    LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == kLoadSceneAdditive, true);
}
void SceneManager::SceneManagerLoadSceneIndexMode(int32_t sceneBuildIndex, int32_t mode)
{
    // A null name leaves the build index as the selector; the mode is reduced to a flag in the
    // same way as for names.
    LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == kLoadSceneAdditive, true);
}
void SceneManager::SceneManagerLoadScene(System::String* sceneName)
{
    // Has the same effect as the mode form called with kLoadSceneSingle, since that comparison
    // also yields false.
    LoadSceneAsyncNameIndexInternal(sceneName, -1, false, true);
}
void SceneManager::SceneManagerLoadSceneIndex(int32_t sceneBuildIndex)
{
    LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, false, true);
}
AsyncOperation* SceneManager::SceneManagerLoadSceneAsync(System::String* sceneName)
{
    // The last flag is false here, which is the sole difference in arguments from
    // SceneManagerLoadScene; the operation is returned so the caller can follow the load.
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, false, false);
}
AsyncOperation* SceneManager::SceneManagerLoadSceneAsyncIndex(int32_t sceneBuildIndex)
{
    return LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, false, false);
}
AsyncOperation* SceneManager::SceneManagerLoadSceneAsyncMode(System::String* sceneName, int32_t mode)
{
    return LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == kLoadSceneAdditive, false);
}
AsyncOperation* SceneManager::SceneManagerLoadSceneAsyncIndexMode(int32_t sceneBuildIndex, int32_t mode)
{
    // For build index 2 and mode 1 the engine receives (null, 2, true, false): additive, and not
    // bound to the next frame.
    return LoadSceneAsyncNameIndexInternal(nullptr, sceneBuildIndex, mode == kLoadSceneAdditive, false);
}
Scene SceneManager::CreateScene(System::String* sceneName)
{
    Scene scene;
    // The new scene comes back through the second argument, as with the lookups above.
    SceneManagerCalls::createScene(sceneName, &scene);
    return scene;
}
AsyncOperation* SceneManager::UnloadSceneAsyncInternal(Scene scene)
{
    return SceneManagerCalls::unloadSceneAsync(&scene);
}
// The C++ reference becomes a pointer for the engine call, so outSuccess must refer to a bool that
// lives until the call returns.
AsyncOperation* SceneManager::UnloadSceneNameIndexInternal(System::String* sceneName, int32_t sceneBuildIndex,
                                                           bool immediately, bool& outSuccess)
{
    return SceneManagerCalls::unloadSceneNameIndex(sceneName, sceneBuildIndex, immediately, &outSuccess);
}
AsyncOperation* SceneManager::SceneManagerUnloadSceneByName(System::String* sceneName)
{
    bool success = false;
    // The engine needs somewhere to write its success flag, so a local is supplied. It is not
    // passed on; the returned operation is what the caller gets.
    return UnloadSceneNameIndexInternal(sceneName, -1, false, success);
}
AsyncOperation* SceneManager::SceneManagerUnloadSceneByIndex(int32_t sceneBuildIndex)
{
    bool success = false;
    // The name argument is a new string object, whereas the load forms that choose by index pass
    // null in that place. The index picks the scene.
    return UnloadSceneNameIndexInternal(System::String::New(""), sceneBuildIndex, false, success);
}
AsyncOperation* SceneManager::SceneManagerUnloadScene(Scene scene)
{
    // Unloading by Scene value uses its own engine call and takes neither a name, an index nor a
    // success flag.
    return UnloadSceneAsyncInternal(scene);
}
void SceneManager::MergeScenes(Scene sourceScene, Scene destinationScene)
{
    // Order matters: the first scene is the source and the second the destination. Both are local
    // copies, so the caller's values do not change even if the engine writes through the pointers.
    SceneManagerCalls::mergeScenes(&sourceScene, &destinationScene);
}
void SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene)
{
    // The object is passed as a reference and the scene by address, matching GameObject and Scene&
    // in the signature text.
    SceneManagerCalls::moveGameObjectToScene(go, &scene);
}

void SceneManager::add_sceneLoaded(SceneLoadedHandler* handler)
{
    // The last argument picks the direction: true adds the handler to the event, false in the
    // remove method takes it away. The three events share this helper and differ only in the field
    // they name.
    ChangeStaticEvent(sceneLoaded, handler, true);
}
void SceneManager::remove_sceneLoaded(SceneLoadedHandler* handler)
{
    ChangeStaticEvent(sceneLoaded, handler, false);
}
void SceneManager::add_sceneUnloaded(SceneUnloadedHandler* handler)
{
    ChangeStaticEvent(sceneUnloaded, handler, true);
}
void SceneManager::remove_sceneUnloaded(SceneUnloadedHandler* handler)
{
    ChangeStaticEvent(sceneUnloaded, handler, false);
}
void SceneManager::add_activeSceneChanged(ActiveSceneChangedHandler* handler)
{
    ChangeStaticEvent(activeSceneChanged, handler, true);
}
void SceneManager::remove_activeSceneChanged(ActiveSceneChangedHandler* handler)
{
    ChangeStaticEvent(activeSceneChanged, handler, false);
}

void SceneManager::Internal_SceneLoaded(Scene scene, int32_t mode)
{
    // The field is null while nobody has subscribed, and calling Invoke on it then would fail. The
    // load mode is handed on as a plain integer.
    if (sceneLoaded != nullptr)
        sceneLoaded->Invoke(scene, mode);
}
void SceneManager::Internal_SceneUnloaded(Scene scene)
{
    if (sceneUnloaded != nullptr)
        sceneUnloaded->Invoke(scene);
}
void SceneManager::Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene)
{
    // Handlers receive the scene that was active before as first argument and the new one as
    // second; both have the same type, so a swap would compile unnoticed.
    if (activeSceneChanged != nullptr)
        activeSceneChanged->Invoke(previousActiveScene, newActiveScene);
}

void SceneManager::DefineClass(ro2ded::ClassBuilder<SceneManager>& c)
{
    // Managed overloads are built by repeating a name: LoadScene and LoadSceneAsync have four
    // entries each and UnloadSceneAsync has three. SceneManagerUnloadScene is registered under
    // both UnloadScene and UnloadSceneAsync, so a change to it shows in both. The event fields are
    // marked private, leaving the add_ and remove_ methods as the public way to subscribe.
    c.Name(kEngineAssembly, "DazazEngine.SceneManagement", "SceneManager")
        .StaticField("sceneLoaded", &SceneManager::sceneLoaded, ro2ded::kFieldPrivate)
        .StaticField("sceneUnloaded", &SceneManager::sceneUnloaded, ro2ded::kFieldPrivate)
        .StaticField("activeSceneChanged", &SceneManager::activeSceneChanged, ro2ded::kFieldPrivate)
        .Method("get_sceneCount", &SceneManager::get_sceneCount)
        .Method("get_sceneCountInBuildSettings", &SceneManager::get_sceneCountInBuildSettings)
        .Method("GetActiveScene", &SceneManager::GetActiveScene)
        .Method("SetActiveScene", &SceneManager::SetActiveScene)
        .Method("GetSceneByPath", &SceneManager::GetSceneByPath)
        .Method("GetSceneByName", &SceneManager::GetSceneByName)
        .Method("GetSceneByBuildIndex", &SceneManager::GetSceneByBuildIndex)
        .Method("GetSceneAt", &SceneManager::GetSceneAt)
        .Method("LoadSceneAsyncNameIndexInternal", &SceneManager::LoadSceneAsyncNameIndexInternal)
        .Method("LoadScene", &SceneManager::SceneManagerLoadScene)
        .Method("LoadScene", &SceneManager::SceneManagerLoadSceneIndex)
        .Method("LoadSceneAsync", &SceneManager::SceneManagerLoadSceneAsync)
        .Method("LoadSceneAsync", &SceneManager::SceneManagerLoadSceneAsyncIndex)
        .Method("UnloadScene", &SceneManager::SceneManagerUnloadScene)
        .Method("add_sceneLoaded", &SceneManager::add_sceneLoaded)
        .Method("remove_sceneLoaded", &SceneManager::remove_sceneLoaded)
        .Method("add_sceneUnloaded", &SceneManager::add_sceneUnloaded)
        .Method("remove_sceneUnloaded", &SceneManager::remove_sceneUnloaded)
        .Method("add_activeSceneChanged", &SceneManager::add_activeSceneChanged)
        .Method("remove_activeSceneChanged", &SceneManager::remove_activeSceneChanged)
        .Method("LoadScene", &SceneManager::SceneManagerLoadSceneMode)
        .Method("LoadScene", &SceneManager::SceneManagerLoadSceneIndexMode)
        .Method("LoadSceneAsync", &SceneManager::SceneManagerLoadSceneAsyncMode)
        .Method("LoadSceneAsync", &SceneManager::SceneManagerLoadSceneAsyncIndexMode)
        .Method("CreateScene", &SceneManager::CreateScene)
        .Method("UnloadSceneAsyncInternal", &SceneManager::UnloadSceneAsyncInternal)
        .Method("UnloadSceneNameIndexInternal", &SceneManager::UnloadSceneNameIndexInternal)
        .Method("UnloadSceneAsync", &SceneManager::SceneManagerUnloadSceneByName)
        .Method("UnloadSceneAsync", &SceneManager::SceneManagerUnloadSceneByIndex)
        .Method("UnloadSceneAsync", &SceneManager::SceneManagerUnloadScene)
        .Method("MergeScenes", &SceneManager::MergeScenes)
        .Method("MoveGameObjectToScene", &SceneManager::MoveGameObjectToScene)
        .Method("Internal_SceneLoaded", &SceneManager::Internal_SceneLoaded)
        .Method("Internal_SceneUnloaded", &SceneManager::Internal_SceneUnloaded)
        .Method("Internal_ActiveSceneChanged", &SceneManager::Internal_ActiveSceneChanged);
}
} // namespace SceneManagement
} // namespace DazazEngine
