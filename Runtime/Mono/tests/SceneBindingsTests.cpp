/*
 * Exercises the managed SceneManager and Scene API from end to end: calls go in through the
 * managed classes, run in the engine's runtime scene manager and preload manager, and come back as
 * return values, events, log messages or raised exceptions. The fixture builds these managers over
 * a temporary folder for one test and takes them down again, so a test starts from its own scenes
 * and files. Asynchronous loads and unloads advance when a test steps the preload manager and runs
 * a frame, which the tests do in bounded loops. Event handlers are plain functions, so what they
 * hear is kept in static or global lists that must be cleared before use.
 */
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/bindings/SceneManagerBindings.h"
#include "Runtime/SceneManager/BuildSceneList.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/threads/Thread.h"
#include "managed/engine/AsyncOperation.h"
#include "managed/engine/SceneManager.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace scene_bindings_tests
{
using namespace ScriptTests;
using DazazEngine::SceneManagement::Scene;
using DazazEngine::SceneManagement::SceneManager;
typedef std::vector<std::string> Lines;

// Supplies the build settings the tests rely on: index 0 is Main and index 1 is Level1, so 2 is
// the first invalid build index. Index 0 is read from a file named "level0" and index 1 from
// "level1", which is why the tests write or copy files under those names. Adding a scene here
// shifts the boundary that the invalid build index case checks.
class ListedScenes : public BuildSceneList
{
public:
    int GetSceneCount() const override { return 2; }
    core::string GetScenePathAt(int index) const override
    {
        static const char* const kPaths[] = {"Assets/Scenes/Main.dazaz", "Assets/Menus/Level1.dazaz"};
        // An index outside 0 to 1 gives an empty path instead of reading past the array.
        return index >= 0 && index < 2 ? core::string(kPaths[index]) : core::string();
    }
};

// The scene manager over a temporary data folder holding "level1" (one root,
// "Loaded"), with the managed SceneManager's notifications recorded.
class SceneBindingsTest : public ScriptBehaviourTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes first because WriteLevel already creates engine objects.
        ScriptBehaviourTest::SetUp();
        WriteLevel("level1", "Loaded");
        // Scene files are loaded by bare names such as "levelOne", so the temporary folder has to
        // be the current directory. The call hands back the old directory, which TearDown
        // restores.
        m_PreviousDirectory = GetFileSystem().SetCurrentDirectory(m_Folder.path().c_str());
        SetBuildSceneList(&m_List);
        CreatePathNamePersistentManager();
        CreateRuntimeSceneManager();
        InstallSceneManagerScriptingCallbacksForTest();
        s_Loaded.clear();
        // Assigning the field replaces whatever was subscribed, so s_Loaded receives one entry per
        // event.
        SceneManager::sceneLoaded = DazazEngine::SceneManagement::SceneLoadedHandler::Create(&OnSceneLoaded);
    }
    void TearDown() override
    {
        // The static field outlives the fixture, so the handler is dropped before the teardown
        // starts touching scenes.
        SceneManager::sceneLoaded = nullptr;
        DestroyPreloadManager();
        m_Objects.DeleteAll();
        // What the loads brought in goes with the scenes.
        RuntimeSceneManager& scenes = GetRuntimeSceneManager();
        for (int i = 0; i < scenes.GetSceneCount(); ++i)
        {
            // The roots are copied into a separate array first, since destroying a root changes
            // the scene's own list.
            dynamic_array<Transform*> roots(kMemTempAlloc);
            scenes.GetSceneAt(i)->GetRoots(roots);
            for (Transform* root : roots)
                DestroyGameObjectHierarchy(root->GetGameObject());
        }
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        // So do the assets they read from files (positive ids): the next
        // test's persistent manager numbers its objects from 2 again, and a
        // leftover would answer for one of them.
        std::vector<Object*> loaded;
        // Objects are gathered in one pass and deleted in a second, so that the map is not being
        // walked while deletions change it.
        for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
            if (it->key > 0)
                loaded.push_back(it->value);
        for (Object* object : loaded)
            Object::DeleteLocked(object);
        // The installed pointer refers to m_List, a member of this fixture, so it must be cleared
        // before the fixture is destroyed.
        SetBuildSceneList(nullptr);
        GetFileSystem().SetCurrentDirectory(m_PreviousDirectory.c_str());
        ScriptBehaviourTest::TearDown();
    }

    static void InstallSceneManagerScriptingCallbacksForTest();
    static void OnSceneLoaded(Scene scene, int32_t mode) { s_Loaded.push_back({scene.m_Handle, mode}); }

    // A level file of one root game object with a transform.
    void WriteLevel(const char* file, const char* rootName)
    {
        // The objects built here serve just as a source for the file. They are stored under
        // identifiers 1 (game object) and 2 (transform) and then deleted, so a root found later
        // under this name came from loading the file.
        GameObject* go = CreateObject<GameObject>();
        go->SetName(rootName);
        Transform* transform = CreateObject<Transform>();
        go->AddComponentNoAwake(transform);
        go->SetActive(true);
        std::vector<std::pair<SInt64, Object*>> stored{{1, go}, {2, transform}};
        // A failed assertion returns from this helper alone; the calling test carries on and meets
        // the absent file when it loads.
        ASSERT_TRUE(WriteObjectsToFile(core::string((m_Folder.path() + "/" + file).c_str()), stored));
        Object::Delete(transform);
        Object::Delete(go);
    }

    // Frames with the preload manager's main-thread step, until done.
    bool RunFramesUntil(DazazEngine::AsyncOperation* operation, int maxFrames = 2000)
    {
        // The operation is checked before the first frame, so one that is already done runs no
        // frames. The cap turns a load that never finishes into a false result, which callers
        // assert on, instead of a hang.
        for (int i = 0; i < maxFrames && !operation->get_isDone(); ++i)
        {
            GetPreloadManager().UpdatePreloading();
            Frame();
            // The pause leaves time for work off the main thread; without it a tight loop could
            // use up the frame cap too early.
            Thread::Sleep(0.001);
        }
        return operation->get_isDone();
    }

    // Pairs of scene handle and load mode, in the order the events came. It is static because
    // OnSceneLoaded has no fixture instance to write to, so entries would carry over between tests
    // if SetUp did not clear it.
    static inline std::vector<std::pair<int, int>> s_Loaded;
    TempFolder m_Folder{"dazaz-scenes"};
    ListedScenes m_List;
    core::string m_PreviousDirectory;
};

void SceneBindingsTest::InstallSceneManagerScriptingCallbacksForTest()
{
    InstallSceneManagerScriptingCallbacks();
}

System::String* Text(const char* text)
{
    return System::String::New(text);
}

// A script's coroutine waits on the scene load: while activation is held
// the load stops at 0.9; once allowed, the coroutine resumes after the scene
// became active, and the managed loaded notification ran once for it.
TEST_F(SceneBindingsTest, CoroutineYieldingLoadSceneAsyncResumesOnceTheSceneIsActive)
{
    DazazEngine::AsyncOperation* load = SceneManager::SceneManagerLoadSceneAsyncMode(Text("level1"), 0);
    ASSERT_NE(nullptr, load);
    // Activation has to be held back before the first frame runs, or the load could complete
    // before the test sees it waiting.
    load->set_allowSceneActivation(false);
    EXPECT_FALSE(load->get_allowSceneActivation());
    // The routine yields the load operation itself. The journal gets "wait:0" when the routine
    // reaches the yield and "wait:1" when it resumes, so the entries show which side of the wait
    // it is on.
    ScriptControl::s_Routine = Sequence::Make("wait", {load});
    AddScript(MakeObject("loader"), ClassOfScript<CoroutineStartScript>());
    // RunFramesUntil would not do here, because a held load does not become done; the loop ends on
    // progress instead.
    for (int i = 0; i < 2000 && load->get_progress() < 0.9f; ++i)
    {
        GetPreloadManager().UpdatePreloading();
        Frame();
        Thread::Sleep(0.001);
    }
    // Further frames show that the load really rests at 0.9 and was not merely caught while
    // passing through it.
    for (int i = 0; i < 5; ++i)
    {
        GetPreloadManager().UpdatePreloading();
        Frame();
    }
    EXPECT_FLOAT_EQ(0.9f, load->get_progress());
    EXPECT_FALSE(load->get_isDone());
    EXPECT_EQ((Lines{"CoroutineStart.Start", "wait:0"}), Journal());
    EXPECT_TRUE(s_Loaded.empty());

    load->set_allowSceneActivation(true);
    ASSERT_TRUE(RunFramesUntil(load));
    // One more frame gives the coroutine a chance to resume after the operation has reported done.
    Frame();
    EXPECT_EQ((Lines{"CoroutineStart.Start", "wait:0", "wait:1"}), Journal());
    // The scene was requested as "level1" but takes its name and path from the build list entry,
    // hence the capital letter.
    const Scene loaded = SceneManager::GetSceneByName(Text("Level1"));
    ASSERT_TRUE(loaded.IsValid());
    EXPECT_EQ(loaded.m_Handle, SceneManager::GetActiveScene().m_Handle);
    // Comparing the whole list proves both that the event carried this handle with mode 0 and that
    // it was raised just once.
    EXPECT_EQ((std::vector<std::pair<int, int>>{{loaded.m_Handle, 0}}), s_Loaded);
    EXPECT_EQ(1, loaded.get_buildIndex());
    EXPECT_EQ("Assets/Menus/Level1.dazaz", loaded.get_path()->ToUtf8());
    EXPECT_EQ("Level1", loaded.get_name()->ToUtf8());
    auto* roots = ro2ded::New<System::Collections::Generic::List<DazazEngine::GameObject*>>();
    loaded.GetRootGameObjects(roots);
    ASSERT_EQ(1, roots->get_Count());
    EXPECT_EQ("Loaded", roots->get_Item(0)->get_name()->ToUtf8());
}

TEST_F(SceneBindingsTest, LoadOfAnUnknownSceneLogsAndGivesNull)
{
    // The capture has to exist before the call so that the error lands in it. An unknown scene is
    // reported through the log and a null operation, not through an exception.
    LogCapture log;
    EXPECT_EQ(nullptr, SceneManager::SceneManagerLoadSceneAsyncMode(Text("Nowhere"), 0));
    EXPECT_EQ(1, log.CountMessages("Scene 'Nowhere' couldn't be loaded because it has not been added to the build "
                                   "settings or the AssetBundle has not been loaded.\nTo add a scene to the build "
                                   "settings use the menu File->Build Settings...",
                                   kLogTypeError));
}

// Lookups, refusals and their exceptions, over created scenes.
TEST_F(SceneBindingsTest, SceneQueriesAndTheirErrors)
{
    // Counts are compared with this starting value, so the test does not depend on how many scenes
    // exist beforehand.
    const int before = SceneManager::get_sceneCount();
    const Scene menus = SceneManager::CreateScene(Text("Menus/level1"));
    ASSERT_TRUE(menus.IsValid());
    EXPECT_TRUE(menus.get_isLoaded());
    // A scene created at run time has no build index, even though its name resembles the list
    // entry for Level1.
    EXPECT_EQ(-1, menus.get_buildIndex());
    EXPECT_EQ(before + 1, SceneManager::get_sceneCount());

    // Lookup ignores case and accepts either the last part of the name or the whole of it. For the
    // scene "Menus/level1", both "Level1" and "menus/LEVEL1" match, while a different folder, a
    // partial name and the folder alone do not. A miss gives handle 0.
    struct Lookup
    {
        const char* name;
        bool found;
    };
    for (const Lookup& c : {Lookup{"Level1", true}, Lookup{"level1", true}, Lookup{"menus/LEVEL1", true},
                            Lookup{"Other/level1", false}, Lookup{"Level", false}, Lookup{"Menus", false}})
        EXPECT_EQ(c.found ? menus.m_Handle : 0, SceneManager::GetSceneByName(Text(c.name)).m_Handle) << c.name;

    // One refused call with the exact exception class and message expected from it. The call is
    // stored as a function so that it runs inside RaisedBy, and "what" labels the row in a failure
    // report.
    struct Failure
    {
        const char* what;
        std::function<void()> call;
        const char* className;
        std::string message;
    };
    // Valid scene indices run from 0 to count - 1, so count itself is the nearest invalid one. It
    // is read after the creation above, and the refused calls below must leave it unchanged.
    const int count = SceneManager::get_sceneCount();
    // Handle 12345 stands for a scene that does not exist. In the last row the game object is null
    // as well, yet the error concerns the destination, so the destination's validity is what gets
    // reported when both are bad.
    const Failure failures[] = {
        {"scene at count", [&] { SceneManager::GetSceneAt(count); }, "IndexOutOfRangeException",
         "Scene index \"" + std::to_string(count) + "\" is out of range."},
        {"build index at count", [] { SceneManager::GetSceneByBuildIndex(2); }, "ArgumentException",
         "GetSceneByBuildIndex: Invalid build index: 2\nTo add a scene to the build settings use the menu File->Build "
         "Settings..."},
        {"create twice", [] { SceneManager::CreateScene(Text("Menus/level1")); }, "ArgumentException",
         "Scene with name \"Menus/level1\" already exists"},
        {"create empty", [] { SceneManager::CreateScene(Text("")); }, "ArgumentException",
         "The input scene name cannot be empty"},
        {"active of no scene", [] { SceneManager::SetActiveScene(Scene{12345}); }, "ArgumentException",
         "SceneManager.SetActiveScene failed; invalid scene"},
        {"unload unknown", [] { SceneManager::SceneManagerUnloadScene(Scene{12345}); }, "ArgumentException",
         "Scene to unload is invalid"},
        {"merge into unknown", [&] { SceneManager::MergeScenes(menus, Scene{12345}); }, "ArgumentException",
         "DestinationScene is invalid"},
        {"move to unknown", [] { SceneManager::MoveGameObjectToScene(nullptr, Scene{12345}); }, "ArgumentException",
         "Destination scene is not valid"},
    };
    for (const Failure& c : failures)
    {
        const RaisedException raised = RaisedBy(c.call);
        EXPECT_EQ(c.className, raised.className) << c.what;
        EXPECT_EQ(c.message, raised.message) << c.what;
    }
    // A null name raises a different class from an empty one, which gives a plain
    // ArgumentException above.
    EXPECT_EQ("ArgumentNullException", RaisedBy([] { SceneManager::CreateScene(nullptr); }).className);

    // The active scene again, and a merge of a scene into itself, change
    // nothing.
    ASSERT_TRUE(SceneManager::SetActiveScene(menus));
    EXPECT_FALSE(SceneManager::SetActiveScene(menus));
    SceneManager::MergeScenes(menus, menus);
    EXPECT_TRUE(menus.IsValid());
    EXPECT_EQ(count, SceneManager::get_sceneCount());
}

TEST_F(SceneBindingsTest, OnlyRootsMoveBetweenScenes)
{
    const Scene from = SceneManager::CreateScene(Text("From"));
    const Scene to = SceneManager::CreateScene(Text("To"));
    GameObject* root = MakeObject("root");
    GameObject* child = MakeObject("child");
    // Parenting makes the second object a non-root, which is the condition the first move must be
    // refused for.
    child->QueryComponent<Transform>()->SetParent(root->QueryComponent<Transform>());
    DazazScene* fromScene = GetRuntimeSceneManager().GetSceneByHandle(from.m_Handle);
    // The root is taken out of the list it was put in on creation before it joins the source
    // scene, so that it sits in one scene's root list at a time.
    DazazScene::RemoveRootTransform(*root->QueryComponent<Transform>());
    fromScene->AddRootTransform(*root->QueryComponent<Transform>());

    // The managed API takes wrappers, not native game objects, so each object is converted before
    // the call.
    auto* childWrapper = static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(child));
    const RaisedException raised = RaisedBy([&] { SceneManager::MoveGameObjectToScene(childWrapper, to); });
    EXPECT_EQ("Gameobject is not a root in a scene", raised.message);

    SceneManager::MoveGameObjectToScene(static_cast<DazazEngine::GameObject*>(GetScriptingWrapper(root)), to);
    // The counts cover roots alone, so the destination reports 1 although the child is still
    // parented to the moved root.
    EXPECT_EQ(0, from.get_rootCount());
    EXPECT_EQ(1, to.get_rootCount());
    EXPECT_EQ(GetRuntimeSceneManager().GetSceneByHandle(to.m_Handle),
              DazazScene::FromScene(root->QueryComponent<Transform>()->GetScene()));
}

// A script's merge moves every root of the source to the head of the
// destination, in the source's order, and unloads the source; a source that
// is not loaded is refused.
TEST_F(SceneBindingsTest, MergingMovesTheSourcesRootsAheadAndUnloadsIt)
{
    const Scene from = SceneManager::CreateScene(Text("MergeFrom"));
    const Scene to = SceneManager::CreateScene(Text("MergeTo"));
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // Places an object in a scene through the native lists, without the managed move, so that the
    // setup does not depend on the API under test. A root is appended after those added earlier,
    // which fixes the source order as first, second.
    auto moveTo = [&scenes](GameObject* object, const Scene& scene)
    {
        Transform& transform = *object->QueryComponent<Transform>();
        DazazScene::RemoveRootTransform(transform);
        scenes.GetSceneByHandle(scene.m_Handle)->AddRootTransform(transform);
    };
    GameObject* first = MakeObject("first");
    GameObject* second = MakeObject("second");
    GameObject* kept = MakeObject("kept");
    moveTo(first, from);
    moveTo(second, from);
    moveTo(kept, to);
    // Taken before the merge, so that the drop by one can be attributed to the source being
    // unloaded.
    const int count = SceneManager::get_sceneCount();

    SceneManager::MergeScenes(from, to);
    // The managed Scene is just a handle held by value, so it can still be asked about a scene
    // that is gone.
    EXPECT_FALSE(from.get_isLoaded());
    EXPECT_EQ(count - 1, SceneManager::get_sceneCount());
    dynamic_array<Transform*> roots(kMemTempAlloc);
    DazazScene* destination = scenes.GetSceneByHandle(to.m_Handle);
    ASSERT_NE(nullptr, destination);
    // With first and second in the source and kept in the destination, the expected order is
    // first, second, kept. Appending the source's roots would give kept, first, second.
    destination->GetRoots(roots);
    std::vector<std::string> names;
    for (Transform* root : roots)
        names.push_back(root->GetGameObject().GetName());
    EXPECT_EQ((std::vector<std::string>{"first", "second", "kept"}), names);
    // Being in the root list is not enough; each moved transform must also name the destination as
    // its own scene.
    for (GameObject* object : {first, second})
        EXPECT_EQ(destination, DazazScene::FromScene(object->QueryComponent<Transform>()->GetScene()));

    // The same handle is now stale, so repeating the merge meets the refusal for an invalid
    // source.
    const RaisedException raised = RaisedBy([&] { SceneManager::MergeScenes(from, to); });
    EXPECT_EQ("ArgumentException", raised.className);
    EXPECT_EQ("Source scene is invalid", raised.message);
}

// A behaviour whose stored script reference names a game object of its own
// file (damaged data) reads without a script, and reading it does not take
// that game object from the load and wake it ahead of its scene: the game
// object (which lists no transform, so the load gives it one) is a root of
// the scene that loads it, not of the scene active meanwhile.
TEST_F(SceneBindingsTest, AScriptReferenceToAGameObjectWakesNothingWhileItsSceneLoads)
{
    MonoScript* script = CreateObject<MonoScript>();
    script->Init("LifeCycleScript", "", "Assembly-CSharp.dll", false);
    script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
    behaviour->SetScript(PPtr<MonoScript>(script));
    GameObject* named = CreateObject<GameObject>();
    named->SetName("Named");
    {
        // The identifier table makes the behaviour's script reference come out as 1, and the game
        // object is the object actually stored under 1. The reference therefore resolves to an
        // object of the wrong type, which is the damage being tested. The table needs to stay in
        // scope while the objects are added.
        SerializedFileWriter writer;
        {
            // The script is written under the game object's identifier.
            ScopedLocalIdentifiers identifiers({{1, script}, {2, behaviour}});
            writer.AddObject(1, *named);
            writer.AddObject(2, *behaviour);
        }
        ASSERT_TRUE(writer.WriteToFile(core::string((m_Folder.path() + "/damaged").c_str())));
    }
    // The originals are deleted before loading, so the root named "Named" can come from the file
    // alone.
    for (Object* object : std::vector<Object*>{named, behaviour, script})
        Object::Delete(object);

    // A separate active scene acts as a detector: a game object woken too early would turn up
    // among its roots.
    DazazScene* active = GetRuntimeSceneManager().CreateScene("Before");
    ASSERT_TRUE(GetRuntimeSceneManager().SetActiveScene(active));
    DazazScene* loaded = GetRuntimeSceneManager().LoadSceneSync("Assets/Levels/Damaged.dazaz", "damaged", "",
                                                                DazazScene::Identifier(), -1, 1);
    ASSERT_NE(nullptr, loaded);
    auto rootNames = [](DazazScene* scene)
    {
        dynamic_array<Transform*> roots(kMemTempAlloc);
        scene->GetRoots(roots);
        Lines names;
        for (Transform* root : roots)
            names.push_back(root->GetGameObject().GetName());
        return names;
    };
    // Comparing complete lists also catches the object being added twice, or to both scenes.
    EXPECT_EQ(Lines{"Named"}, rootNames(loaded));
    EXPECT_EQ(Lines{}, rootNames(active));
}

// Unloading by name: a name with a folder is looked up as the build path;
// the last loaded scene is not unloaded.
TEST_F(SceneBindingsTest, UnloadByNameFindsBuildPathsAndKeepsTheLastScene)
{
    // A second loaded scene is needed, because the last one left may not be unloaded.
    SceneManager::CreateScene(Text("Other"));
    WriteLevel("levelOne", "One");
    DazazScene* loaded = GetRuntimeSceneManager().LoadSceneSync("Assets/Levels/One.dazaz", "levelOne", "",
                                                                DazazScene::Identifier(), -1, 1);
    ASSERT_NE(nullptr, loaded);
    bool success = false;
    // The short form "Levels/One" has to be resolved to "Assets/Levels/One.dazaz". The outcome
    // comes back twice, as the success flag and as an operation that still needs frames to finish.
    DazazEngine::AsyncOperation* unload =
        SceneManager::UnloadSceneNameIndexInternal(Text("Levels/One"), -1, false, success);
    ASSERT_NE(nullptr, unload);
    EXPECT_TRUE(success);
    ASSERT_TRUE(RunFramesUntil(unload));
    // Handle 0 is the answer for a path that no longer belongs to a scene.
    EXPECT_EQ(0, SceneManager::GetSceneByPath(Text("Assets/Levels/One.dazaz")).m_Handle);

    // Only one loaded scene is left now.
    dynamic_array<DazazScene*> left(kMemTempAlloc);
    GetRuntimeSceneManager().GetLoadedScenes(left);
    ASSERT_EQ(1u, left.size());
    LogCapture log;
    // Refusing the last scene is a warning and a null operation, unlike an unknown scene, which
    // raises.
    EXPECT_EQ(nullptr, SceneManager::SceneManagerUnloadScene(Scene{left[0]->GetHandle()}));
    // The expected text is built from the remaining scene's own path and index, so the test need
    // not know which scene was left over.
    const std::string warning = "Unloading the last loaded scene " + std::string(left[0]->GetPath().c_str()) +
                                "(build index: " + std::to_string(left[0]->GetBuildIndex()) +
                                "), is not supported. Please use SceneManager.LoadScene()/"
                                "EditorSceneManager.OpenScene() to switch to another scene.";
    EXPECT_EQ(1, log.CountMessages(warning, kLogTypeWarning));
    EXPECT_EQ("Scene to unload is invalid", RaisedBy(
                                                []
                                                {
                                                    // The call needs a variable for its result, but the
                                                    // value is not examined, since the exception is what
                                                    // counts.
                                                    bool ok = true;
                                                    SceneManager::UnloadSceneNameIndexInternal(Text("Levels/Two"), -1,
                                                                                               false, ok);
                                                })
                                                .message);
}
} // namespace scene_bindings_tests

namespace scene_bindings_tests
{
// Raised by CountLoaded, which ignores its arguments. Having a second handler besides
// OnSceneLoaded lets a test tell which of the two subscribers was called.
int32_t g_Raised = 0;
void CountLoaded(Scene, int32_t)
{
    ++g_Raised;
}

// Only mode 1 adds a scene; any other mode replaces the loaded ones.
TEST_F(SceneBindingsTest, OnlyModeOneLoadsAdditively)
{
    // Mode 2 stands for the values other than 0 and 1. The scene is loaded afresh for each mode,
    // so the recorded events are cleared at the start of a pass.
    for (int32_t mode : {1, 2, 0})
    {
        s_Loaded.clear();
        SceneManager::SceneManagerLoadSceneMode(Text("level1"), mode);
        // The wait ends on the loaded event because no operation is kept from the call. The cap
        // lets a load that never reports fail at the assertion below.
        for (int i = 0; i < 200 && s_Loaded.empty(); ++i)
        {
            GetPreloadManager().UpdatePreloading();
            Frame();
            Thread::Sleep(0.001);
        }
        ASSERT_EQ(1u, s_Loaded.size()) << mode;
        // The event carries the mode that took effect, not the one passed in: 1 is reported as 1,
        // while 2 and 0 are both reported as 0.
        EXPECT_EQ(mode == 1 ? 1 : 0, s_Loaded[0].second) << mode;
    }
}

TEST_F(SceneBindingsTest, EventHandlersComeAndGoAndScenesCompareByHandle)
{
    // Drops the handler installed by SetUp, so that the subscriber list starts empty.
    SceneManager::sceneLoaded = nullptr;
    // Raising without a subscriber does nothing.
    SceneManager::Internal_SceneLoaded(Scene{1}, 0);
    auto* count = DazazEngine::SceneManagement::SceneLoadedHandler::Create(&CountLoaded);
    auto* record = DazazEngine::SceneManagement::SceneLoadedHandler::Create(&OnSceneLoaded);
    SceneManager::add_sceneLoaded(count);
    SceneManager::add_sceneLoaded(record);
    g_Raised = 0;
    s_Loaded.clear();
    // Both subscribers must hear a single raise, which shows that adding the second did not
    // replace the first.
    SceneManager::Internal_SceneLoaded(Scene{7}, 1);
    EXPECT_EQ(1, g_Raised);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{7, 1}}), s_Loaded);
    SceneManager::remove_sceneLoaded(count);
    // The count stays at 1 because its handler was removed, while the other one is still
    // subscribed.
    SceneManager::Internal_SceneLoaded(Scene{8}, 0);
    EXPECT_EQ(1, g_Raised);
    SceneManager::remove_sceneLoaded(record);
    // Removing the last handler leaves the field null, the same state as never having subscribed.
    EXPECT_EQ(nullptr, SceneManager::sceneLoaded);

    const Scene scene{5};
    // The boxed integer holds the same number as the handle, but equality also requires the boxed
    // value to be a Scene.
    EXPECT_FALSE(scene.SceneEquals(ro2ded::Box<int32_t>(5)));
    EXPECT_TRUE(scene.SceneEquals(ro2ded::Box(Scene{5})));
    EXPECT_FALSE(scene.SceneEquals(ro2ded::Box(Scene{6})));
    EXPECT_FALSE(scene.SceneEquals(nullptr));
    EXPECT_EQ(5, scene.SceneGetHashCode());
    EXPECT_TRUE(Scene::SceneEqual(scene, Scene{5}));
    EXPECT_TRUE(Scene::SceneNotEqual(scene, Scene{6}));
}

TEST_F(SceneBindingsTest, RootGameObjectsOfAnEmptySceneAndANullList)
{
    const Scene empty = SceneManager::CreateScene(Text("Empty"));
    // An empty scene gives an array of length 0, not null, so callers can loop over it directly.
    EXPECT_EQ(0, empty.SceneGetRootGameObjectsArray()->get_Length());
    EXPECT_EQ("NullReferenceException", RaisedBy([&] { empty.GetRootGameObjects(nullptr); }).className);
    // A list that held something is emptied.
    auto* list = ro2ded::New<System::Collections::Generic::List<DazazEngine::GameObject*>>();
    // A null entry is enough to bring the count to 1, which makes the clearing visible.
    list->Add(nullptr);
    empty.GetRootGameObjects(list);
    EXPECT_EQ(0, list->get_Count());
    EXPECT_EQ("The scene is invalid.", RaisedBy([&] { Scene{424242}.GetRootGameObjects(list); }).message);
}

// The roots the sample's scene text places (its lines without indentation),
// in order, then the script host the data builder adds.
std::vector<std::string> SampleSceneRoots()
{
    // A line such as "Harbour ..." contributes the text before its first space, and a line without
    // a space is taken whole. Indented lines, comment lines starting with # and empty lines are
    // skipped. A file that cannot be opened yields no lines, leaving just the host entry.
    std::ifstream in(std::string(DAZAZ_SAMPLE_FOLDER) + "/Scenes/level0.txt");
    std::vector<std::string> roots;
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != ' ' && line[0] != '#')
            roots.push_back(line.substr(0, line.find(' ')));
    roots.push_back("JsEngineHost");
    return roots;
}

// The sample project's first scene, loaded through the managed API: the
// loaded event fires for it and its roots are the sample's, then the script
// host the scene is given.
TEST_F(SceneBindingsTest, TheSampleScenesLoadRaisesTheLoadedEvent)
{
    // The scene's shared assets file is copied beside it, since both are looked for in the
    // temporary folder that is now the current directory.
    for (const char* file : {"level0", "sharedassets0.assets"})
        std::filesystem::copy_file(std::string(DAZAZ_SAMPLE_DATA) + "/" + file, m_Folder.path() + "/" + file,
                                   std::filesystem::copy_options::overwrite_existing);
    s_Loaded.clear();
    // Loads by build index, so the request goes through the first entry of ListedScenes and reads
    // "level0".
    DazazEngine::AsyncOperation* load = SceneManager::SceneManagerLoadSceneAsyncIndex(0);
    ASSERT_NE(nullptr, load);
    ASSERT_TRUE(RunFramesUntil(load));
    const Scene loaded = SceneManager::GetActiveScene();
    EXPECT_EQ((std::vector<std::pair<int, int>>{{loaded.m_Handle, 0}}), s_Loaded);
    std::vector<std::string> names;
    for (DazazEngine::GameObject* root : *loaded.SceneGetRootGameObjectsArray())
        names.push_back(root->get_name()->ToUtf8());
    const std::vector<std::string> roots = SampleSceneRoots();
    // Guards the comparison below: if the scene text could not be read, the list would hold the
    // host alone, and this reports it plainly.
    ASSERT_GE(roots.size(), 4u);
    EXPECT_EQ("Harbour", roots.front());
    EXPECT_EQ(roots, names);
}
} // namespace scene_bindings_tests

namespace scene_bindings_tests
{
// Filled by the two handlers below, which are plain functions without access to the fixture. The
// fixture does not reset these lists, so the test clears them itself.
std::vector<int32_t> g_Unloaded;
std::vector<std::pair<int32_t, int32_t>> g_ActiveChanges;
void RecordUnloaded(Scene scene)
{
    g_Unloaded.push_back(scene.m_Handle);
}
void RecordActiveChange(Scene previous, Scene next)
{
    g_ActiveChanges.emplace_back(previous.m_Handle, next.m_Handle);
}

// A script subscribes through the class record's add and remove members;
// the engine raises the unloaded and active-scene events as scenes come and
// go, and a removed handler hears nothing more.
TEST_F(SceneBindingsTest, UnloadedAndActiveSceneEventsReachScriptSubscribers)
{
    // Members are looked up by name in the class record, the route a script's call takes, instead
    // of calling the C++ functions directly.
    RuntimeClass* klass = managed_member_table::ClassNamed("DazazEngine.SceneManagement.SceneManager");
    ASSERT_NE(nullptr, klass);
    auto* unloaded = DazazEngine::SceneManagement::SceneUnloadedHandler::Create(&RecordUnloaded);
    auto* changed = DazazEngine::SceneManagement::ActiveSceneChangedHandler::Create(&RecordActiveChange);
    // Passes null as the instance, because these members are static, and requires that the call
    // raised nothing. The member name is printed on failure to tell the four uses apart.
    const auto call = [klass](const char* member, System::Object* handler)
    {
        std::string raised;
        managed_member_table::Call(managed_member_table::FindMember(klass, member), nullptr, &raised,
                                   {reinterpret_cast<Ro2DedObject*>(handler)});
        EXPECT_EQ("", raised) << member;
    };
    call("add_sceneUnloaded", unloaded);
    call("add_activeSceneChanged", changed);
    g_Unloaded.clear();
    g_ActiveChanges.clear();

    // A second scene, so that the loaded one may be unloaded again.
    SceneManager::CreateScene(Text("Other"));
    // The active scene is noted before the load, because the load is expected to replace it and
    // the event must name it as the previous one.
    const Scene first = SceneManager::GetActiveScene();
    WriteLevel("levelOne", "One");
    DazazScene* loaded = GetRuntimeSceneManager().LoadSceneSync("Assets/Levels/One.dazaz", "levelOne", "",
                                                                DazazScene::Identifier(), -1, 1);
    ASSERT_NE(nullptr, loaded);
    // The handle is copied now, since the scene object should not be read once the unload has
    // finished.
    const int32_t one = loaded->GetHandle();
    // The first scene loaded becomes the active one.
    EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{first.m_Handle, one}}), g_ActiveChanges);

    bool success = false;
    DazazEngine::AsyncOperation* unload =
        SceneManager::UnloadSceneNameIndexInternal(Text("Levels/One"), -1, false, success);
    ASSERT_NE(nullptr, unload);
    ASSERT_TRUE(RunFramesUntil(unload));
    EXPECT_EQ(std::vector<int32_t>{one}, g_Unloaded);

    // The same handler objects are passed as on subscribing. TearDown resets sceneLoaded alone, so
    // these two must be removed here or they would stay subscribed for later tests.
    call("remove_sceneUnloaded", unloaded);
    call("remove_activeSceneChanged", changed);
    EXPECT_EQ(nullptr, SceneManager::sceneUnloaded);
    EXPECT_EQ(nullptr, SceneManager::activeSceneChanged);
}
} // namespace scene_bindings_tests
