/*
 * Declares the static interface through which scripts and the engine meet over scenes. Scripts
 * call the query, load and unload methods and subscribe handlers; the engine calls the Internal_
 * methods, which pass the news to the handlers stored in the static fields. Overloads that scripts
 * see under one name carry distinct C++ names here, so that each can be registered by its address.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

// The scenes of the running game as scripts see them: queries, loading and
// unloading (the asynchronous forms hand back the engine's operation), and
// the events the engine raises when a scene was loaded, unloaded or made
// active.
namespace DazazEngine
{
struct AsyncOperation;

namespace SceneManagement
{
// The underlying type is fixed to int32_t because the load methods and the loaded event carry the
// mode as a plain integer and compare it with these values.
enum LoadSceneMode : int32_t
{
    kLoadSceneSingle = 0,
    kLoadSceneAdditive = 1,
};

// The second argument is the load mode as an integer, to be compared with LoadSceneMode.
typedef System::Action<Scene, int32_t> SceneLoadedHandler;
typedef System::Action<Scene> SceneUnloadedHandler;
// The previously active scene comes first, the newly active one second.
typedef System::Action<Scene, Scene> ActiveSceneChangedHandler;

struct SceneManager : System::Object
{
    // Being inline statics, these have one instance for the whole program although they are
    // defined in a header. Null means that the event has no subscriber.
    static inline SceneLoadedHandler* sceneLoaded = nullptr;
    static inline SceneUnloadedHandler* sceneUnloaded = nullptr;
    static inline ActiveSceneChangedHandler* activeSceneChanged = nullptr;

    static int32_t get_sceneCount();
    static int32_t get_sceneCountInBuildSettings();
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByPath(System::String* scenePath);
    static Scene GetSceneByName(System::String* name);
    static Scene GetSceneByBuildIndex(int32_t buildIndex);
    static Scene GetSceneAt(int32_t index);
    // Shared end point of the load forms: pass a name with index -1, or a null name with a build
    // index.
    static AsyncOperation* LoadSceneAsyncNameIndexInternal(System::String* sceneName, int32_t sceneBuildIndex,
                                                           bool isAdditive, bool mustCompleteNextFrame);
    // Without a mode a load replaces the loaded scenes; only mode 1 adds.
    static void SceneManagerLoadScene(System::String* sceneName);
    static void SceneManagerLoadSceneIndex(int32_t sceneBuildIndex);
    static AsyncOperation* SceneManagerLoadSceneAsync(System::String* sceneName);
    static AsyncOperation* SceneManagerLoadSceneAsyncIndex(int32_t sceneBuildIndex);
    static void SceneManagerLoadSceneMode(System::String* sceneName, int32_t mode);
    static void SceneManagerLoadSceneIndexMode(int32_t sceneBuildIndex, int32_t mode);
    static AsyncOperation* SceneManagerLoadSceneAsyncMode(System::String* sceneName, int32_t mode);
    static AsyncOperation* SceneManagerLoadSceneAsyncIndexMode(int32_t sceneBuildIndex, int32_t mode);
    static Scene CreateScene(System::String* sceneName);
    static AsyncOperation* UnloadSceneAsyncInternal(Scene scene);
    // outSuccess is filled by the engine's call; the forms by name and by index below do not hand
    // it on.
    static AsyncOperation* UnloadSceneNameIndexInternal(System::String* sceneName, int32_t sceneBuildIndex,
                                                        bool immediately, bool& outSuccess);
    static AsyncOperation* SceneManagerUnloadSceneByName(System::String* sceneName);
    static AsyncOperation* SceneManagerUnloadSceneByIndex(int32_t sceneBuildIndex);
    static AsyncOperation* SceneManagerUnloadScene(Scene scene);
    static void MergeScenes(Scene sourceScene, Scene destinationScene);
    static void MoveGameObjectToScene(GameObject* go, Scene scene);

    static void add_sceneLoaded(SceneLoadedHandler* handler);
    static void remove_sceneLoaded(SceneLoadedHandler* handler);
    static void add_sceneUnloaded(SceneUnloadedHandler* handler);
    static void remove_sceneUnloaded(SceneUnloadedHandler* handler);
    static void add_activeSceneChanged(ActiveSceneChangedHandler* handler);
    static void remove_activeSceneChanged(ActiveSceneChangedHandler* handler);

    // Called by the engine.
    static void Internal_SceneLoaded(Scene scene, int32_t mode);
    static void Internal_SceneUnloaded(Scene scene);
    // Takes the old scene before the new one, the order in which the handlers get them.
    static void Internal_ActiveSceneChanged(Scene previousActiveScene, Scene newActiveScene);

    static void DefineClass(ro2ded::ClassBuilder<SceneManager>& c);
};
} // namespace SceneManagement
} // namespace DazazEngine
