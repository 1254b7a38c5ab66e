/*
 * Loads small scene files from a temporary folder and checks the scene list, the operations and
 * the loaded objects. A load either finishes before the call returns or comes back as an operation
 * that the test steps frame by frame. A single load destroys the objects of earlier scenes, so
 * tests keep instance ids and look those up instead of following old pointers. Tests of damaged
 * files build objects, bend their links, write them, undo the bending and destroy the originals
 * before loading. Global hooks are put back before a test ends.
 */
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>

#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/serialize/CopySerialized.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace scene_test;

namespace
{
// The position in this list is the build index. Level1Extra begins like Level1, so a lookup that
// compared only the beginning of a name would be caught.
const std::vector<std::string> kScenePaths = {"Assets/Scenes/Main.dazaz", "Assets/Scenes/Level1.dazaz",
                                              "Assets/Other/Level1Extra.dazaz", "Assets/Sub/Level3.dazaz"};

// The scene manager over a temporary data folder holding level0 (with
// sharedassets0.assets) and level1 (without shared assets).
class SceneLoadingTest : public ::testing::Test
{
protected:
    // The order matters: writing the files makes objects, so the scene world has to stand first,
    // and the files exist before the managers that read them. Each node in a level file is a name
    // and the index of its parent, with -1 for a root: level0 has the roots Root and Other, with
    // Child under Root.
    void SetUp() override
    {
        SetUpSceneWorld();
        m_Dir = m_Folder.path();
        ASSERT_TRUE(WriteLevelFile(m_Dir + "/level0", {{"Root", -1}, {"Child", 0}, {"Other", -1}}));
        ASSERT_TRUE(WriteSharedAssetsFile(m_Dir + "/sharedassets0.assets"));
        ASSERT_TRUE(WriteLevelFile(m_Dir + "/level1", {{"Second", -1}}));
        // Levels are opened by relative names such as level0, so the data folder becomes the
        // current directory. The earlier one is kept for TearDown.
        m_PreviousDirectory = GetFileSystem().SetCurrentDirectory(m_Dir.c_str());
        SetBuildSceneList(&m_List);
        CreatePathNamePersistentManager();
        CreateRuntimeSceneManager();
    }
    void TearDown() override
    {
        // Goes first, so that no load is still running while the objects, the scenes and the file
        // manager it works with are taken down.
        DestroyPreloadManager();
        DeleteAllObjects();
        DestroyRuntimeSceneManager();
        CleanupPersistentManager();
        SetBuildSceneList(nullptr);
        GetFileSystem().SetCurrentDirectory(m_PreviousDirectory.c_str());
        TearDownSceneWorld();
    }

    static RuntimeSceneManager& Scenes() { return GetRuntimeSceneManager(); }

    // Steps frames until the operation is done (bounded).
    static bool RunFramesUntilDone(AsyncOperation* operation, int maxFrames = 3000)
    {
        // Each frame sleeps 1 ms to let the loading thread work, so the default gives up after
        // about three seconds. A test that expects the load to hang passes a smaller number to
        // fail sooner.
        for (int i = 0; i < maxFrames && !operation->IsDone(); ++i)
        {
            GetPreloadManager().UpdatePreloading();
            Thread::Sleep(0.001);
        }
        return operation->IsDone();
    }

    // Looks at roots only and returns the first match, or null when no root has that name. A child
    // such as Child in level0 is not found this way.
    static GameObject* FindRoot(DazazScene& scene, const char* name)
    {
        dynamic_array<Transform*> roots(kMemTempAlloc);
        scene.GetRoots(roots);
        for (Transform* root : roots)
        {
            if (root->GetGameObjectPtr() != nullptr && strcmp(root->GetGameObjectPtr()->GetName(), name) == 0)
                return root->GetGameObjectPtr();
        }
        return nullptr;
    }

    // The build scene list is set to this object's address, so TearDown clears the setting before
    // the member is destroyed.
    TestSceneList m_List{kScenePaths};
    TempFolder m_Folder{"dazaz-scene"};
    std::string m_Dir;
    core::string m_PreviousDirectory;
};
} // namespace

TEST(SceneIndex, NamesPathsAndCaseFindTheListedScene)
{
    TestSceneList list(kScenePaths);
    struct Case
    {
        const char* name;
        int index;
    };
    // A scene is found by its file name, by its path below Assets without the extension, or by its
    // full path with it, in any case. Parts of a component don't count, so Level finds nothing,
    // and the extension is refused on a bare name: Level1.dazaz gives -1.
    const Case cases[] = {
        {"level1", 1},
        {"Level1", 1},
        {"Scenes/Level1", 1},
        {"scenes/level1", 1},
        {"Assets/Scenes/Level1.dazaz", 1},
        {"assets/scenes/level1.dazaz", 1},
        {"Main", 0},
        {"Level3", 3},
        {"Sub/Level3", 3},
        {"Level", -1},
        {"Level1.dazaz", -1},
        {"Scenes/Level", -1},
        {"Other/Level1", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, GetSceneIndex(list, c.name)) << c.name;
}

TEST(PreloadDataLayout, StoredFieldsByteForByte)
{
    SetUpSceneWorld();
    // Little-endian: m_Name (length, bytes, padding to 4); m_Assets (count,
    // then per reference m_FileID int32 and m_PathID int64: outside a file
    // the instance id and 0); m_Dependencies (count, then each string padded).
    const std::vector<UInt8> stored = {
        3,  0, 0, 0, 'P', 'r', 'e', 0,                 // m_Name
        2,  0, 0, 0,                                   // m_Assets
        8,  0, 0, 0, 0,   0,   0,   0,   0,   0, 0, 0, //   id 8
        12, 0, 0, 0, 0,   0,   0,   0,   0,   0, 0, 0, //   id 12
        2,  0, 0, 0,                                   // m_Dependencies
        1,  0, 0, 0, 'b', 0,   0,   0,                 //   "b"
        5,  0, 0, 0, 'c', '-', 'd', 'e', 'p', 0, 0, 0, //   "c-dep"
    };
    PreloadData* preload = static_cast<PreloadData*>(
        Object::CreateByType(PreloadData::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    dynamic_array<UInt8> data(kMemTempAlloc);
    data.assign(stored.data(), stored.data() + stored.size());
    ReadObjectFromVector(*preload, data, kTransferNone);
    EXPECT_STREQ("Pre", preload->GetName());
    ASSERT_EQ(2u, preload->m_Assets.size());
    // The references are compared by id only; the test never follows them to an object.
    EXPECT_EQ(8, preload->m_Assets[0].GetInstanceID());
    EXPECT_EQ(12, preload->m_Assets[1].GetInstanceID());
    ASSERT_EQ(2u, preload->m_Dependencies.size());
    EXPECT_STREQ("b", preload->m_Dependencies[0].c_str());
    EXPECT_STREQ("c-dep", preload->m_Dependencies[1].c_str());

    dynamic_array<UInt8> written(kMemTempAlloc);
    WriteObjectToVector(*preload, written, kTransferNone);
    // Writing back must give the same 60 bytes, so a padding or count that is read leniently but
    // written differently is caught here.
    EXPECT_EQ(stored, std::vector<UInt8>(written.begin(), written.end()));
    Object::Delete(preload);
    TearDownSceneWorld();
}

TEST_F(SceneLoadingTest, LookupByIndexUsesNumberedFiles)
{
    SceneLookupInfo info;
    // With an empty name the index decides. No level3 file was written to the data folder, so the
    // lookup works from the build list and not from what is on disk.
    ASSERT_TRUE(Scenes().FindSceneLookupInfo("", 3, info));
    EXPECT_STREQ("Assets/Sub/Level3.dazaz", info.scenePath.c_str());
    EXPECT_STREQ("level3", info.levelPath.c_str());
    EXPECT_STREQ("sharedassets3.assets", info.sharedAssetsPath.c_str());
    EXPECT_EQ(3, info.buildIndex);

    // With index -1 the name decides, and the index found for it is filled in.
    ASSERT_TRUE(Scenes().FindSceneLookupInfo("scenes/level1", -1, info));
    EXPECT_STREQ("level1", info.levelPath.c_str());
    EXPECT_EQ(1, info.buildIndex);

    // The list has four scenes, so 4 is the first index past its end. A negative index without a
    // name finds nothing either.
    EXPECT_FALSE(Scenes().FindSceneLookupInfo("", 4, info));
    EXPECT_FALSE(Scenes().FindSceneLookupInfo("", -2, info));
    EXPECT_FALSE(Scenes().FindSceneLookupInfo("Nowhere", -1, info));
}

TEST_F(SceneLoadingTest, UnknownScenesLogTheirErrorAndQueueNothing)
{
    struct Case
    {
        const char* name;
        int index;
        const char* text;
    };
    // Each case takes another route to failure: an index outside the list, a name that is not
    // listed, and neither a name nor a usable index. Each has its own message.
    const Case cases[] = {
        {"", 7, "Scene with build index: 7 couldn't be loaded because it has not been added to the build settings."},
        {"Nowhere", -1,
         "Scene 'Nowhere' couldn't be loaded because it has not been added to the build settings or the AssetBundle "
         "has not been loaded."},
        {"", -5, "Cannot load scene: Invalid scene name (empty string) and invalid build index -5"},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case keeps one case's message from being counted in the next.
        LogCapture log;
        EXPECT_EQ(nullptr, Scenes().LoadSceneAsyncByNameOrIndex(c.name, c.index, false, false)) << c.text;
        EXPECT_EQ(1, log.CountMessages(c.text, kLogTypeError)) << c.text;
    }
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_EQ(0, Scenes().GetSceneCount());
}

// A scene that cannot be had is not made or loaded: no scene, no operation,
// and the scene list stays as it was.
TEST_F(SceneLoadingTest, ASceneThatCannotBeHadIsNotMadeOrLoaded)
{
    EnsureMemorySystemStarted();
    // Each call returns true when the manager handed back null, so loading and creating share the
    // same checks.
    const struct
    {
        const char* name;
        std::function<bool()> call;
    } cases[] = {
        {"load", [] { return Scenes().LoadSceneAsyncByNameOrIndex("Level1", -1, true, false) == nullptr; }},
        {"create", [] { return Scenes().CreateScene("Made") == nullptr; }},
    };
    const int before = Scenes().GetSceneCount();
    for (const auto& c : cases)
    {
        LogCapture log;
        // Allocations under the scene manager's label fail while this object lives. It covers the
        // request and the count after it; the checks below the loop run with memory available
        // again.
        ScopedFailingLabel failing(kMemSceneManager);
        EXPECT_TRUE(c.call()) << c.name;
        EXPECT_EQ(before, Scenes().GetSceneCount()) << c.name;
    }
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
    EXPECT_EQ(nullptr, Scenes().GetSceneByName("Made"));
}

namespace
{
// The game object "Child" stands for a texture whose upload is pending until
// the test marks it done.
std::atomic<bool> gChildUploadDone{false};
std::atomic<int> gChildUploadPolls{0};
int gChildUploadRecord;
// Claims a pending upload for the game object named Child and for nothing else. The record address
// and the marker 7 are handed out here and must both come back to the completion query, which
// shows that the load keeps them together.
bool PendingUploadOfChild(Object* object, void*& record, SInt32& marker)
{
    if (!object->Is<GameObject>() || strcmp(static_cast<GameObject*>(object)->GetName(), "Child") != 0)
        return false;
    record = &gChildUploadRecord;
    marker = 7;
    return true;
}
bool ChildUploadComplete(void* record, SInt32 marker)
{
    // Counted before the answer is worked out, so polls that are told to wait count as well.
    ++gChildUploadPolls;
    return record == &gChildUploadRecord && marker == 7 && gChildUploadDone.load();
}
} // namespace

TEST_F(SceneLoadingTest, AnObjectWithAPendingUploadHoldsTheLoadUntilTheUploadCompletes)
{
    TextureUploadQueries queries;
    // Both queries are set before the load starts, so that Child is already seen as pending when
    // it is read.
    queries.getRecord = &PendingUploadOfChild;
    queries.isComplete = &ChildUploadComplete;
    SetTextureUploadQueries(queries);
    gChildUploadDone = false;
    gChildUploadPolls = 0;
    LoadSceneOperation* operation = LoadFirstScene(true);
    ASSERT_NE(nullptr, operation);
    // Here the bounded wait is meant to run out: after 100 frames the load must still be
    // unfinished.
    EXPECT_FALSE(RunFramesUntilDone(operation, 100));
    // Shows that the load was held by asking about the upload, and not merely slow.
    EXPECT_GT(gChildUploadPolls.load(), 0);
    EXPECT_EQ(DazazScene::kLoading, operation->GetScene()->GetLoadState());
    gChildUploadDone = true;
    EXPECT_TRUE(RunFramesUntilDone(operation));
    EXPECT_EQ(DazazScene::kLoaded, operation->GetScene()->GetLoadState());
    GameObject* root = FindRoot(*operation->GetScene(), "Root");
    ASSERT_NE(nullptr, root);
    ASSERT_EQ(1, root->GetTransform()->GetChildrenCount());
    // Default queries replace the test's own, which would otherwise stay in force for later tests.
    SetTextureUploadQueries(TextureUploadQueries());
    operation->Release();
}

TEST_F(SceneLoadingTest, FirstSceneLoadsAndActivatesOnTheLoadingThread)
{
    LoadSceneOperation* operation = LoadFirstScene(true);
    ASSERT_NE(nullptr, operation);
    // The scene exists as soon as the load is requested, with its names and paths filled in, and
    // stays in the loading state until the operation has been stepped to its end.
    DazazScene* scene = operation->GetScene();
    EXPECT_STREQ("Assets/Scenes/Main.dazaz", scene->GetPath().c_str());
    EXPECT_STREQ("Main", scene->GetName().c_str());
    EXPECT_STREQ("level0", operation->GetLevelPath().c_str());
    EXPECT_STREQ("sharedassets0.assets", scene->GetSharedAssetsPath().c_str());
    EXPECT_EQ(DazazScene::kLoading, scene->GetLoadState());
    EXPECT_EQ(kLoadSceneFirst, operation->GetMode());

    ASSERT_TRUE(RunFramesUntilDone(operation));
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    EXPECT_EQ(DazazScene::kLoaded, scene->GetLoadState());
    EXPECT_EQ(scene, Scenes().GetActiveScene());
    // The initial scene went with the world destruction of the first load.
    EXPECT_EQ(1, Scenes().GetSceneCount());
    // Only roots are listed, in the order of the file; Child is reached through Root below.
    EXPECT_EQ((std::vector<std::string>{"Root", "Other"}), RootNames(*scene));

    GameObject* root = FindRoot(*scene, "Root");
    ASSERT_NE(nullptr, root);
    EXPECT_GT(root->GetInstanceID(), 0);
    EXPECT_TRUE(root->IsActive());
    ASSERT_EQ(1, root->GetTransform()->GetChildrenCount());
    EXPECT_STREQ("Child", root->GetTransform()->GetChild(0).GetGameObjectPtr()->GetName());
    // The link is checked from the object's side too: the transform must lead back to the scene
    // that lists it.
    EXPECT_EQ(scene, DazazScene::FromScene(root->GetTransform()->GetScene()));
    EXPECT_EQ(scene, Scenes().GetSceneByName("main"));
    EXPECT_EQ(scene, Scenes().GetSceneByBuildIndex(0));
    // The level and shared-assets files were closed after the load.
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("level0"));
    EXPECT_FALSE(GetPersistentManager().IsStreamLoaded("sharedassets0.assets"));
    operation->Release();
}

namespace
{
std::vector<int> gModesBeforeAwake;
std::vector<int> gModesAfterLoad;
// Runs before the loaded objects wake; the other recorder runs through the services after the
// load. Both note only the mode, so the two lists can be compared directly.
void RecordModeBeforeAwake(int, AwakeFromLoadQueue&, int mode)
{
    gModesBeforeAwake.push_back(mode);
}
void RecordModeAfterLoad(int mode)
{
    gModesAfterLoad.push_back(mode);
}
} // namespace

TEST_F(SceneLoadingTest, StartUpMethodRunnersSeeEveryLoadModeBeforeAndAfter)
{
    gModesBeforeAwake.clear();
    gModesAfterLoad.clear();
    // The whole set of services is copied and a single entry replaced, so the load still finds the
    // others, and the copy is put back at the end.
    const SceneManagerServices saved = GetSceneManagerServices();
    SceneManagerServices services = saved;
    services.executeInitializeOnLoad = &RecordModeAfterLoad;
    SetSceneManagerServices(services);
    GetGlobalCallbacks().beforeSceneAwake.Register(&RecordModeBeforeAwake);

    // The runners decide which modes run the start-up lists (2 and 4), so
    // both hear of every load, whatever its mode.
    LoadSceneOperation* first = LoadFirstScene(true);
    ASSERT_TRUE(RunFramesUntilDone(first));
    first->Release();
    // The first load accounts for mode 2. These three follow one after the other, each finished
    // before the next starts, so the expected list 2, 4, 1, 0 is simply the order of the calls.
    for (int mode : {4, 1, 0})
    {
        LoadSceneOperation* operation = Scenes().LoadSceneAsync("Assets/Scenes/Level1.dazaz", "level1", "",
                                                                DazazScene::Identifier(), 1, mode, false);
        ASSERT_NE(nullptr, operation);
        ASSERT_TRUE(RunFramesUntilDone(operation)) << mode;
        operation->Release();
    }
    GetGlobalCallbacks().beforeSceneAwake.Unregister(&RecordModeBeforeAwake);
    SetSceneManagerServices(saved);
    EXPECT_EQ((std::vector<int>{2, 4, 1, 0}), gModesBeforeAwake);
    // Comparing the two lists shows that no load was heard by one side only.
    EXPECT_EQ(gModesBeforeAwake, gModesAfterLoad);
}

TEST_F(SceneLoadingTest, HeldActivationStaysAtNinetyPercentAndHoldsLaterLoads)
{
    LoadSceneOperation* first = LoadFirstScene(true);
    // Held before the first frame is stepped, so the scene cannot activate in between.
    first->SetAllowSceneActivation(false);
    LoadSceneOperation* additive = Scenes().LoadSceneAsyncByNameOrIndex("Level1", -1, true, false);
    ASSERT_NE(nullptr, additive);

    // Waits until the loading thread has performed the additive load. From then on only the held
    // scene in front keeps it from being integrated.
    for (int i = 0; i < 300 && additive->GetState() != PreloadManagerOperation::kPerformed; ++i)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.001);
    }
    ASSERT_EQ(PreloadManagerOperation::kPerformed, additive->GetState());
    // Further frames must change nothing: the first load stays at 0.9 and the additive one is not
    // let past it.
    for (int i = 0; i < 5; ++i)
        GetPreloadManager().UpdatePreloading();
    EXPECT_FLOAT_EQ(0.9f, first->GetProgress());
    EXPECT_FALSE(first->IsDone());
    EXPECT_FALSE(additive->IsDone());
    EXPECT_EQ(DazazScene::kLoading, first->GetScene()->GetLoadState());

    first->SetAllowSceneActivation(true);
    // Waiting for the later load is enough, since operations are integrated in order and the first
    // must be done before it.
    ASSERT_TRUE(RunFramesUntilDone(additive));
    EXPECT_TRUE(first->IsDone());
    // The additive load kept the first scene active.
    EXPECT_EQ(first->GetScene(), Scenes().GetActiveScene());
    EXPECT_EQ(DazazScene::kLoaded, additive->GetScene()->GetLoadState());
    EXPECT_EQ((std::vector<std::string>{"Second"}), RootNames(*additive->GetScene()));
    EXPECT_EQ(2, Scenes().GetSceneCount());
    first->Release();
    additive->Release();
}

TEST_F(SceneLoadingTest, SingleLoadKeepsOnlyWhatDontDestroyOnLoadReaches)
{
    LoadSceneOperation* first = LoadFirstScene(true);
    // A probe created during the first load is kept across later loads.
    GameObject* keeper = MakeGameObject("Keeper", true);
    LevelProbe* probe = keeper->QueryComponent<LevelProbe>();
    // Takes a component and moves the game object that owns it, which the next check sees in the
    // scene of the keeper's transform.
    EXPECT_TRUE(Scenes().DontDestroyOnLoad(*probe));
    EXPECT_EQ(&Scenes().GetDontDestroyOnLoadScene(), DazazScene::FromScene(keeper->GetTransform()->GetScene()));
    // A root left in the initial scene goes with the first scene's activation.
    const InstanceID dropped = MakeGameObject("Dropped")->GetInstanceID();
    ASSERT_TRUE(RunFramesUntilDone(first));
    EXPECT_TRUE(probe->levels.empty()) << "the first scene sends no OnLevelWasLoaded";
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(dropped));
    DazazScene* firstScene = first->GetScene();
    GameObject* oldRoot = FindRoot(*firstScene, "Root");
    ASSERT_NE(nullptr, oldRoot);
    // Both ids are noted before the single load: Child is no root, so it shows that whole
    // hierarchies are destroyed, not just the roots.
    const InstanceID oldRootID = oldRoot->GetInstanceID();
    const InstanceID oldChildID = oldRoot->GetTransform()->GetChild(0).GetGameObjectPtr()->GetInstanceID();

    LoadSceneOperation* single = Scenes().LoadSceneAsyncByNameOrIndex("", 1, false, false);
    ASSERT_NE(nullptr, single);
    ASSERT_TRUE(RunFramesUntilDone(single));
    // The load is done by now; this also finishes whatever is still queued behind it, so the
    // lookups below see a settled world.
    GetPreloadManager().WaitForAllAsyncOperationsToComplete();

    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(oldRootID));
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(oldChildID));
    EXPECT_EQ(keeper, GetInstanceIDMap()->FindObject(keeper->GetInstanceID()));
    // Exactly one entry, the build index of the second load. The first scene sent none, as checked
    // above.
    EXPECT_EQ((std::vector<int>{1}), probe->levels);
    // The scene for kept objects is not counted, although it still holds Keeper.
    EXPECT_EQ(1, Scenes().GetSceneCount());
    EXPECT_EQ(single->GetScene(), Scenes().GetActiveScene());
    EXPECT_EQ((std::vector<std::string>{"Second"}), RootNames(*single->GetScene()));
    EXPECT_EQ((std::vector<std::string>{"Keeper"}), RootNames(Scenes().GetDontDestroyOnLoadScene()));
    first->Release();
    single->Release();
}

TEST_F(SceneLoadingTest, SynchronousFirstSceneCompletesAtOnce)
{
    // A synchronous load returns null even on success, as there is no operation left to wait for;
    // the result is read from the scene list instead.
    EXPECT_EQ(nullptr, LoadFirstScene(false));
    ASSERT_EQ(1, Scenes().GetSceneCount());
    DazazScene* scene = Scenes().GetSceneAt(0);
    EXPECT_EQ(DazazScene::kLoaded, scene->GetLoadState());
    EXPECT_EQ(scene, Scenes().GetActiveScene());
    EXPECT_EQ(2, scene->GetRootCount());
    EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued());
}

namespace scene_manager_tests
{
// The first scene's wait: what its rounds do, in order ("hook", or a sleep's
// milliseconds), and the scene's state when the hook ran.
std::vector<std::string> gWaitEvents;
// Runs parallel to gWaitEvents: every recorder adds one entry to both, and steps and hooks add
// 0.0. The same index therefore means the same event in both lists.
std::vector<double> gWaitSleeps;
int gSceneStateAtHook = -1;
double gHookBusySeconds = 0.0;

void RecordWaitSleep(double seconds)
{
    // Records the requested length and then really sleeps, so the loading thread still gets its
    // time.
    gWaitEvents.push_back("sleep");
    gWaitSleeps.push_back(seconds);
    Thread::Sleep(seconds);
}

void RecordWaitStep()
{
    gWaitEvents.push_back("step");
    gWaitSleeps.push_back(0.0);
}

void BusyWaitHook(double seconds)
{
    // The argument is rounded to whole milliseconds, so a round of 0.011 seconds is noted as "hook
    // 11 ms", the text that the test searches for.
    gWaitEvents.push_back("hook " + std::to_string(static_cast<int>(seconds * 1000.0 + 0.5)) + " ms");
    gWaitSleeps.push_back(0.0);
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    // The scene being loaded is the last in the list. Without any scene the state stays -1, which
    // the test's check against kLoading rejects.
    DazazScene* loading = scenes.GetSceneCount() > 0 ? scenes.GetSceneAt(scenes.GetSceneCount() - 1) : nullptr;
    gSceneStateAtHook = loading != nullptr ? loading->GetLoadState() : -1;
    const UInt64 start = GetPreloadTicks();
    // Spins instead of sleeping, so the hook uses up real time without adding an entry to the
    // recorded sleeps.
    while (PreloadTicksToMilliseconds(GetPreloadTicks() - start) < gHookBusySeconds * 1000.0)
    {
    }
}
} // namespace scene_manager_tests

TEST_F(SceneLoadingTest, FirstSceneWaitSpendsItsLastRoundInTheHookAndSleepsOnlyWhatIsLeft)
{
    using namespace scene_manager_tests;
    // (hook's own time, longest the round's sleeps may add up to): the round
    // keeps its 11 ms, whatever the hook took out of its 10 ms and 1 ms.
    const struct
    {
        // The limit is what is left of 11 ms: 4 ms busy leaves 7, 10.5 ms leaves half a
        // millisecond, and 15 ms leaves nothing, not a negative sleep.
        double busy, sleepsAtMost;
    } cases[] = {{0.004, 0.007}, {0.0105, 0.0005}, {0.015, 0.0}};
    for (const auto& c : cases)
    {
        // The hook belongs to the first scene's wait, so each case needs a world without a loaded
        // scene. SetUp has already run once for the test, hence the TearDown before it.
        TearDown();
        SetUp();
        gWaitEvents.clear();
        gWaitSleeps.clear();
        gSceneStateAtHook = -1;
        gHookBusySeconds = c.busy;
        PreloadManager::SetSleepForTests(&RecordWaitSleep);
        PreloadManager::SetFirstSceneWaitHook(&BusyWaitHook);
        PreloadManager::SetUpdateStepHook(&RecordWaitStep);
        LoadFirstScene(false);
        // A later scene's wait runs no hook.
        Scenes().LoadSceneSync("Assets/Scenes/Level1.dazaz", "level1", "", DazazScene::Identifier(), 1, 1);
        // The hooks are removed right after the loads, before the first assertion that could leave
        // the test early.
        PreloadManager::SetFirstSceneWaitHook(nullptr);
        PreloadManager::SetUpdateStepHook(nullptr);
        PreloadManager::SetSleepForTests(nullptr);

        // If the hook never ran, the search ends at the size of the list and the next check stops
        // the test before the index is used.
        const size_t hook = std::find(gWaitEvents.begin(), gWaitEvents.end(), "hook 11 ms") - gWaitEvents.begin();
        ASSERT_LT(hook, gWaitEvents.size()) << c.busy;
        // The recording covers both loads, so a count of one also shows that the second scene's
        // wait left the hook alone.
        EXPECT_EQ(1, std::count(gWaitEvents.begin(), gWaitEvents.end(), "hook 11 ms")) << c.busy;
        EXPECT_EQ(DazazScene::kLoading, gSceneStateAtHook) << c.busy;
        // The round's sleeps: up to the next step.
        double sleeps = 0.0;
        // Starts just after the hook and adds up entries until the next step or the end of the
        // list, which is the rest of that one round.
        for (size_t i = hook + 1; i < gWaitEvents.size() && gWaitEvents[i] != "step"; ++i)
            sleeps += gWaitSleeps[i];
        EXPECT_LE(sleeps, c.sleepsAtMost + 1e-6) << c.busy;
        // The rounds before it sleep 10 ms and 1 ms, as without the hook.
        int fullRounds = 0;
        // Looks at three events at a time, all of them before the hook: with the hook at index 3,
        // only the group 0 to 2 is examined.
        for (size_t i = 0; i + 3 <= hook; ++i)
            if (gWaitEvents[i] == "step" && gWaitEvents[i + 1] == "sleep" && gWaitEvents[i + 2] == "sleep")
            {
                // The longer sleep is given as a float, and 0.01f widened to double is not equal
                // to 0.01, so the expected value goes through the same conversion.
                EXPECT_DOUBLE_EQ(static_cast<double>(0.01f), gWaitSleeps[i + 1]) << c.busy << " event " << i;
                EXPECT_DOUBLE_EQ(0.001, gWaitSleeps[i + 2]) << c.busy << " event " << i;
                ++fullRounds;
            }
        // Without this the loop could find no full round, and its checks on the sleeps would pass
        // without having run.
        EXPECT_GE(fullRounds, 1) << c.busy;
        ASSERT_EQ(2, Scenes().GetSceneCount());
        EXPECT_EQ(DazazScene::kLoaded, Scenes().GetSceneAt(0)->GetLoadState());
    }
}

namespace scene_manager_tests
{
std::vector<std::pair<DazazScene*, DazazScene*>> gActiveChanges;
void RecordActiveSceneChange(DazazScene* oldScene, DazazScene* newScene)
{
    gActiveChanges.emplace_back(oldScene, newScene);
}
} // namespace scene_manager_tests

TEST_F(SceneLoadingTest, UnloadingTheLastLoadedSceneIsRefused)
{
    LoadFirstScene(false);
    DazazScene* scene = Scenes().GetActiveScene();
    {
        LogCapture log;
        // Both ways of unloading must refuse, each with its own warning, which gives the count of
        // two below.
        EXPECT_FALSE(Scenes().UnloadSceneSync(scene));
        EXPECT_EQ(nullptr, Scenes().UnloadSceneAsync(scene));
        EXPECT_EQ(2, log.CountMessages("Unloading the last loaded scene Assets/Scenes/Main.dazaz(build index: 0), is "
                                       "not supported.",
                                       kLogTypeWarning));
    }
    EXPECT_EQ(DazazScene::kLoaded, scene->GetLoadState());

    // With a second scene the active one may go; the other becomes active.
    LoadSceneOperation* additive = Scenes().LoadSceneAsyncByNameOrIndex("level1", -1, true, false);
    ASSERT_TRUE(RunFramesUntilDone(additive));
    DazazScene* second = additive->GetScene();
    GameObject* root = FindRoot(*scene, "Root");
    ASSERT_NE(nullptr, root);
    const InstanceID rootID = root->GetInstanceID();
    // Cleared just before registering, so the list holds only what this unload causes and not the
    // changes made by the loads.
    scene_manager_tests::gActiveChanges.clear();
    GetGlobalCallbacks().activeSceneChanged.Register(&scene_manager_tests::RecordActiveSceneChange);
    // From here on the pointer to the unloaded scene is only compared as an address and no longer
    // followed.
    UnloadSceneOperation* unload = Scenes().UnloadSceneAsync(scene);
    ASSERT_NE(nullptr, unload);
    ASSERT_TRUE(RunFramesUntilDone(unload));
    GetGlobalCallbacks().activeSceneChanged.Unregister(&scene_manager_tests::RecordActiveSceneChange);
    // The change names the scene being unloaded as the one left.
    EXPECT_EQ((std::vector<std::pair<DazazScene*, DazazScene*>>{{scene, second}}), scene_manager_tests::gActiveChanges);
    EXPECT_EQ(second, Scenes().GetActiveScene());
    EXPECT_EQ(1, Scenes().GetSceneCount());
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(rootID));
    unload->Release();
    additive->Release();
}

TEST_F(SceneLoadingTest, SingleLoadDestroysTheObjectsOfAScenePendingUnload)
{
    LoadFirstScene(false);
    DazazScene* extra = Scenes().CreateScene("Extra");
    GameObject* go = MakeGameObject("Leaving");
    // New objects start in the active scene, so the root is taken out of that scene's list before
    // it is added to the other. It must be in one root list at a time.
    DazazScene::RemoveRootTransform(*go->GetTransform());
    extra->AddRootTransform(*go->GetTransform());
    const InstanceID id = go->GetInstanceID();

    // The unload is queued after the load, so the load's world destruction
    // meets the scene while it waits to be unloaded.
    LoadSceneOperation* single = Scenes().LoadSceneAsyncByNameOrIndex("", 1, false, false);
    ASSERT_NE(nullptr, single);
    UnloadSceneOperation* unload = Scenes().UnloadSceneAsync(extra);
    ASSERT_NE(nullptr, unload);
    // The state changes when the unload is requested, not when it runs, so the calls below can
    // already be refused.
    EXPECT_EQ(DazazScene::kUnloading, extra->GetLoadState());
    // Neither a scene already unloading nor one still loading can be unloaded.
    EXPECT_FALSE(Scenes().UnloadSceneSync(extra));
    EXPECT_EQ(nullptr, Scenes().UnloadSceneAsync(single->GetScene()));
    ASSERT_TRUE(RunFramesUntilDone(single));
    // The unload still finishes, although the load before it has already destroyed the objects of
    // its scene.
    ASSERT_TRUE(RunFramesUntilDone(unload));
    // Leaving was in a scene that was no longer loaded but not yet unloaded; the load must not
    // pass over such a scene.
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    EXPECT_EQ(1, Scenes().GetSceneCount());
    EXPECT_EQ(single->GetScene(), Scenes().GetActiveScene());
    unload->Release();
    single->Release();
}

TEST_F(SceneLoadingTest, UnusedAssetCollectionKeepsTheLevelManagersOfLoadedScenes)
{
    ManagerTable& table = GetManagerTable();
    // The table decides which level managers a new scene gets. One slot is switched to the test's
    // class while the scene is created and put back straight after, so no other scene is affected.
    const TypeRecord* previous = table.managerClasses[DazazScene::kFirstLevelManagerSlot];
    table.managerClasses[DazazScene::kFirstLevelManagerSlot] = SceneTestLevelManager::GetClassTypeRecord();
    DazazScene* scene = Scenes().CreateScene("Managed");
    table.managerClasses[DazazScene::kFirstLevelManagerSlot] = previous;
    // Index 0 is the scene's first level manager, the one made from the slot changed above.
    const InstanceID kept = scene->GetLevelManagerID(0);
    ASSERT_NE(kInstanceIDNone, kept);
    // Not a scene's: nothing keeps it.
    Object* loose = Object::CreateByType(SceneTestLevelManager::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject);
    ASSERT_NE(nullptr, loose);
    const InstanceID looseID = loose->GetInstanceID();

    // Both objects have the same class, and nothing but the scene's reference sets them apart. The
    // one that survives was therefore kept because of its scene.
    GarbageCollectSharedAssets(false);
    EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(kept));
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(looseID));
}

TEST_F(SceneLoadingTest, DontDestroyOnLoadNeedsARoot)
{
    // Gives the world an active scene, which the new game objects then join as roots.
    Scenes().CreateInitialScene();
    GameObject* parent = MakeGameObject("Parent");
    GameObject* child = MakeGameObject("Child");
    ASSERT_TRUE(child->GetTransform()->SetParent(parent->GetTransform()));
    LogCapture log;
    EXPECT_FALSE(Scenes().DontDestroyOnLoad(*child));
    EXPECT_EQ(1,
              log.CountMessages("DontDestroyOnLoad only work for root GameObjects or components on root GameObjects.",
                                kLogTypeWarning));
    // The refusal must leave everything in place: neither the child nor its parent was moved, as
    // the next check shows for the parent.
    EXPECT_EQ(0, Scenes().GetDontDestroyOnLoadScene().GetRootCount());
    EXPECT_EQ(Scenes().GetActiveScene(), DazazScene::FromScene(parent->GetTransform()->GetScene()));
    // A component on a root is accepted in place of its game object, and the whole hierarchy goes
    // with it, leaving the active scene without roots.
    EXPECT_TRUE(Scenes().DontDestroyOnLoad(*parent->GetTransform()));
    EXPECT_EQ(1, Scenes().GetDontDestroyOnLoadScene().GetRootCount());
    EXPECT_EQ(0, Scenes().GetActiveScene()->GetRootCount());
}

TEST_F(SceneLoadingTest, ScenesByNameComparePathComponentsWithoutCase)
{
    DazazScene* a = Scenes().CreateScene("Folder/Alpha");
    DazazScene* b = Scenes().CreateScene("Beta");
    EXPECT_EQ(a, Scenes().GetSceneByName("alpha"));
    EXPECT_EQ(a, Scenes().GetSceneByName("folder/ALPHA"));
    EXPECT_EQ(b, Scenes().GetSceneByName("BETA"));
    // Whole path components are compared, so the beginning of a name finds nothing, and a right
    // name under another folder is refused as well.
    EXPECT_EQ(nullptr, Scenes().GetSceneByName("Alph"));
    EXPECT_EQ(nullptr, Scenes().GetSceneByName("Other/Alpha"));
    EXPECT_EQ(b, Scenes().GetSceneByHandle(b->GetHandle()));
    // Handles of created scenes are negative and even, so they can't be mistaken for a build
    // index, which counts up from 0.
    EXPECT_LT(b->GetHandle(), 0);
    EXPECT_EQ(0, b->GetHandle() % 2);
}

TEST_F(SceneLoadingTest, MergeMovesRootsToTheHeadAndRemovesTheSource)
{
    Scenes().CreateInitialScene();
    DazazScene* destination = Scenes().GetActiveScene();
    GameObject* kept = MakeGameObject("Kept");
    DazazScene* source = Scenes().CreateScene("Source");
    GameObject* first = MakeGameObject("First");
    GameObject* second = MakeGameObject("Second");
    // Moves both objects in order, taking each off the active scene's root list before the source
    // scene gets it.
    for (GameObject* go : {first, second})
    {
        DazazScene::RemoveRootTransform(*go->GetTransform());
        source->AddRootTransform(*go->GetTransform());
    }
    Scenes().MergeScenes(source, destination);
    // The source's roots go in front of the destination's and keep their own order, so Kept moves
    // from first to last.
    EXPECT_EQ((std::vector<std::string>{"First", "Second", "Kept"}), RootNames(*destination));
    EXPECT_EQ(destination, DazazScene::FromScene(first->GetTransform()->GetScene()));
    // Looked up by name, because the merge removed the source scene and its pointer is not to be
    // followed any more.
    EXPECT_EQ(nullptr, Scenes().GetSceneByName("Source"));
    EXPECT_EQ(kept, FindRoot(*destination, "Kept"));
}

namespace
{
std::vector<std::pair<int, std::string>> gTimings;
void RecordTimings(const SceneLoadTimings& timings, const char* name)
{
    gTimings.emplace_back(timings.buildIndex, name);
    // Performing is one part of the time since the start, so it can be as long as the whole but
    // never longer.
    EXPECT_GE(timings.sinceStartMs, timings.performMs);
}
} // namespace

TEST_F(SceneLoadingTest, FinishedLoadsReportTheirTimings)
{
    gTimings.clear();
    GetSceneLoadTimingCallbacks().Register(&RecordTimings);
    LoadFirstScene(false);
    LoadSceneOperation* additive = Scenes().LoadSceneAsyncByNameOrIndex("Level1", -1, true, false);
    ASSERT_TRUE(RunFramesUntilDone(additive));
    GetSceneLoadTimingCallbacks().Unregister(&RecordTimings);
    // One report for each load, in the order they finished, with the scene's name and not its
    // path. The synchronous load reports like the other one.
    EXPECT_EQ((std::vector<std::pair<int, std::string>>{{0, "Main"}, {1, "Level1"}}), gTimings);
    additive->Release();
}

TEST_F(SceneLoadingTest, SharedAssetsPreloadListLoadsFirstAndStaysAlive)
{
    // Replaces the file that the fixture wrote, before anything has opened it. This version holds
    // the preload list as object 1 and the asset Extra as object 2.
    ASSERT_TRUE(WriteSharedAssetsFile(m_Dir + "/sharedassets0.assets", true));
    LogCapture log;
    LoadFirstScene(false);
    PathNamePersistentManager& files = GetPersistentManager();
    const InstanceID listID = files.GetInstanceIDFromPathAndLocalIdentifier("sharedassets0.assets", 1);
    const InstanceID extraID = files.GetInstanceIDFromPathAndLocalIdentifier("sharedassets0.assets", 2);
    // Found through the id map, which loads nothing by itself, so both objects must already be in
    // memory and still alive after the load.
    Object* list = GetInstanceIDMap()->FindObject(listID);
    Object* extra = GetInstanceIDMap()->FindObject(extraID);
    ASSERT_NE(nullptr, list);
    ASSERT_NE(nullptr, extra);
    ASSERT_TRUE(list->Is<PreloadData>());
    const PreloadData& preload = *static_cast<PreloadData*>(list);
    ASSERT_EQ(1u, preload.m_Assets.size());
    EXPECT_EQ(extraID, preload.m_Assets[0].GetInstanceID());
    ASSERT_EQ(1u, preload.m_Dependencies.size());
    EXPECT_STREQ("bundle-a", preload.m_Dependencies[0].c_str());
    EXPECT_STREQ("Extra", extra->GetName());
    EXPECT_TRUE(extra->IsPersistent());
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}

// A scene whose objects refer to objects of its shared-assets file: when the
// file there opens but holds none of them (another build's file), the scene
// still loads with those references empty, and the file is named once,
// whether the reference is followed when it is read (a component of a game
// object) or when it is used (an asset).
TEST_F(SceneLoadingTest, SharedAssetsThatHoldNoneOfTheScenesObjectsAreNamed)
{
    const char* const kLine = "The serialized file 'sharedassets0.assets' holds no object 2 that another file refers "
                              "to (it may have been replaced by another file or be damaged): such references stay "
                              "empty.";
    for (const bool followedWhenRead : {true, false})
    {
        // Written against a file whose object 2 is the component or asset.
        GameObject* root = MakeGameObject("Root");
        Object* shared = nullptr;
        // Pairs the number that an object gets in the file with the object to write. Root and its
        // transform are common to both rounds.
        std::vector<std::pair<SInt64, Object*>> stored{{1, root}, {2, root->GetTransform()}};
        PreloadData* holder = nullptr;
        if (followedWhenRead)
        {
            // First round: the missing object is a component of Root, so its reference is followed
            // while the level is being read.
            shared = Object::CreateByType(LevelProbe::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject);
            root->AddComponentInternal(static_cast<LevelProbe*>(shared));
        }
        else
        {
            shared = Object::CreateByType(PreloadData::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject);
            holder = static_cast<PreloadData*>(
                Object::CreateByType(PreloadData::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
            holder->SetName("Holder");
            // Second round: the missing object is an asset in a list, whose reference is followed
            // only when somebody asks for it.
            holder->m_Assets.push_back(PPtr<Object>(shared));
            stored.emplace_back(3, holder);
        }
        // The last argument says that the shared object is object 2 of another file, so the level
        // stores a reference to that file instead of the object itself.
        ASSERT_TRUE(WriteObjectsToFile((m_Dir + "/level0").c_str(), stored,
                                       {ExternalFileObjects{"sharedassets0.assets", {{2, shared}}}}));
        // The originals go before the load, so that only objects read from the file can be found
        // later. The probe goes with Root as its component; the holder and its asset belong to no
        // game object and are deleted on their own.
        DestroyGameObjectHierarchy(*root);
        if (holder != nullptr)
        {
            Object::Delete(holder);
            Object::Delete(shared);
        }
        // The file there holds only its preload list.
        ASSERT_TRUE(WriteSharedAssetsFile(m_Dir + "/sharedassets0.assets", false));

        LogCapture log;
        LoadFirstScene(false);
        ASSERT_EQ(1, Scenes().GetSceneCount()) << followedWhenRead;
        ASSERT_EQ(1, Scenes().GetSceneAt(0)->GetRootCount()) << followedWhenRead;
        if (!followedWhenRead)
        {
            // As a component reaches its asset when it wakes.
            dynamic_array<Object*> lists(kMemTempAlloc);
            // The shared-assets file brings a preload list of its own, and this search finds that
            // one as well, so the holder is picked out by its name.
            Object::FindAllDerivedObjects(PreloadData::GetClassTypeRecord(), lists, true);
            const PreloadData* references = nullptr;
            for (Object* list : lists)
            {
                if (strcmp(list->GetName(), "Holder") == 0)
                    references = static_cast<PreloadData*>(list);
            }
            ASSERT_NE(nullptr, references);
            ASSERT_EQ(1u, references->m_Assets.size());
            // Get is what follows the reference, so in this round the error can be counted only
            // after this call.
            EXPECT_EQ(nullptr, references->m_Assets[0].Get());
        }
        EXPECT_EQ(1, log.CountMessages(kLine, kLogTypeError)) << followedWhenRead;
        // Clears the world and replaces the file manager, so the second round reads the rewritten
        // files without anything remembered from the first.
        DeleteAllObjects();
        CleanupPersistentManager();
        CreatePathNamePersistentManager();
    }
}

// Another file in the shared-assets file's place (the global managers'
// file) opens and loads, but its first object is no preload list: the scene
// loads without it, and the file is named.
TEST_F(SceneLoadingTest, ASharedAssetsFileWhoseFirstObjectIsNoPreloadListIsNamed)
{
    // Makes a valid file whose object 1 is a game object, where the loader looks for the preload
    // list.
    GameObject* managers = MakeGameObject("Managers");
    ASSERT_TRUE(
        WriteObjectsToFile((m_Dir + "/sharedassets0.assets").c_str(), {{1, managers}, {2, managers->GetTransform()}}));
    DestroyGameObjectHierarchy(*managers);
    LogCapture log;
    LoadFirstScene(false);
    ASSERT_EQ(1, Scenes().GetSceneCount());
    // Root and Other are both there: the wrong file costs the preloading but not the level.
    EXPECT_EQ(2, Scenes().GetSceneAt(0)->GetRootCount());
    EXPECT_EQ(1, log.CountMessages("The shared-assets file 'sharedassets0.assets' of scene 'level0' does not start "
                                   "with a preload list (its first object is a GameObject; it may have been replaced "
                                   "by another file): the scene loads without preloading its assets.",
                                   kLogTypeError));
}

TEST_F(SceneLoadingTest, UnloadableSceneFilesAreNamedWithWhatIsWrong)
{
    struct Case
    {
        const char* file;
        // Bytes kept; -1 removes the file.
        int keep;
        const char* error;
        const char* warning;
    };
    const Case cases[] = {
        {"level0", -1, "Failed to load 'level0': the file does not exist.", nullptr},
        {"level0", 30, "Failed to load 'level0': the file is truncated.", nullptr},
        {"sharedassets0.assets", 12, "Failed to load 'sharedassets0.assets': the file is truncated.", nullptr},
        // The scene loads without shared assets, and says so.
        {"sharedassets0.assets", -1, nullptr,
         "'sharedassets0.assets' does not exist: scene 'level0' loads without its shared assets"},
    };
    // The files the fixture wrote, put back before each case: writing them
    // again would make objects in the loaded scene.
    std::map<std::string, std::string> pristine;
    for (const char* name : {"level0", "sharedassets0.assets"})
    {
        core::string bytes;
        ASSERT_TRUE(ReadFileToString(bytes, (m_Dir + "/" + name).c_str()));
        // The length is passed along because the files are binary, and a zero byte would end the
        // copy early.
        pristine[name] = std::string(bytes.c_str(), bytes.size());
    }
    for (const Case& c : cases)
    {
        // Every case starts from undamaged files, so the damage done in one case doesn't reach the
        // next.
        for (const auto& file : pristine)
            ASSERT_TRUE(WriteFileBytes(file.second.data(), file.second.size(), (m_Dir + "/" + file.first).c_str()));
        const std::string path = m_Dir + "/" + c.file;
        // A negative length removes the file; otherwise it is cut to that many bytes: 30 for the
        // level, 12 for the shared assets.
        if (c.keep < 0)
            unlink(path.c_str());
        else
            ASSERT_EQ(0, truncate(path.c_str(), c.keep));

        LogCapture log;
        // Loading a first scene again replaces the one from the case before, so the scene count
        // below is one in every case.
        LoadFirstScene(false);
        if (c.error != nullptr)
            EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError)) << c.file << " " << c.keep;
        else
            EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << c.file;
        EXPECT_EQ(c.warning != nullptr ? 1 : 0,
                  log.CountMessages(c.warning != nullptr ? c.warning : "", kLogTypeWarning))
            << c.file << " " << c.keep;
        // What did load is there: the roots of a level that opened.
        ASSERT_EQ(1, Scenes().GetSceneCount());
        // Only damage to the level itself costs the objects. The scene is then still listed, but
        // with no roots; with damaged shared assets it keeps both of its roots.
        const bool levelLoads = strcmp(c.file, "level0") != 0;
        EXPECT_EQ(levelLoads ? 2 : 0, Scenes().GetSceneAt(0)->GetRootCount()) << c.file;
    }
}

namespace
{
// Every loaded game object's components name it as their owner, and every
// component's owner lists it.
std::vector<std::string> FindBrokenOwnerLinks()
{
    // Returns one line of text for each broken link and an empty list when all is well, so a
    // failed comparison prints which object is wrong. The two passes check the link from either
    // end, since each end can be wrong while the other looks right.
    std::vector<std::string> broken;
    dynamic_array<Object*> components(kMemTempAlloc);
    Object::FindAllDerivedObjects(Dazaz::Component::GetClassTypeRecord(), components, true);
    for (Object* object : components)
    {
        Dazaz::Component* component = static_cast<Dazaz::Component*>(object);
        GameObject* owner = component->GetGameObjectPtr();
        // A component without an owner is passed over here. If a game object lists it all the
        // same, the second pass reports it.
        if (owner != nullptr && owner->GetComponentIndex(component) < 0)
            broken.push_back(std::string(owner->GetName()) + " does not list its " + component->GetClassName());
    }
    dynamic_array<Object*> gameObjects(kMemTempAlloc);
    Object::FindAllDerivedObjects(GameObject::GetClassTypeRecord(), gameObjects, true);
    for (Object* object : gameObjects)
    {
        GameObject* go = static_cast<GameObject*>(object);
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Dazaz::Component* component = go->GetComponentPtrAtIndex(i);
            if (component == nullptr || component->GetGameObjectPtr() != go)
                broken.push_back(std::string(go->GetName()) + " lists a component owned elsewhere");
        }
    }
    return broken;
}
} // namespace

TEST_F(SceneLoadingTest, DamagedOwnerLinksAreRepairedAtLoadAndTheWorldGoesDownCleanly)
{
    // Root (1, transform 2) with Child (3, transform 4) and Other (5, 6).
    // The child's transform names no owner (its reference did not resolve)
    // or the wrong one, while its game object lists it.
    struct Case
    {
        const char* name;
        // An index into the nodes built below: 2 makes Other the false owner, and -1 stands for no
        // owner at all.
        int ownerOfChildTransform;
        const char* error;
    };
    const Case cases[] = {
        {"unresolved", -1, "Component (Transform) has a broken GameObject reference. Fixing!"},
        {"wrong owner", 2, "Failed to load component (Transform)! Removing it!"},
    };
    for (const Case& c : cases)
    {
        std::vector<GameObject*> nodes = {MakeGameObject("Root"), MakeGameObject("Child"), MakeGameObject("Other")};
        Transform* child = nodes[1]->GetTransform();
        // Parent and child are linked by the internal setters on both sides, which store the links
        // as they are to be written.
        child->SetParentInternal(nodes[0]->GetTransform());
        nodes[0]->GetTransform()->GetChildrenInternal().push_back(child);
        // This is the damage: the transform's owner changes while Child goes on listing the
        // transform.
        child->SetGameObjectInternal(c.ownerOfChildTransform < 0 ? nullptr : nodes[c.ownerOfChildTransform]);
        std::vector<std::pair<SInt64, Object*>> stored;
        std::vector<Transform*> transforms;
        for (size_t i = 0; i < nodes.size(); ++i)
        {
            // Taken from the game object's own list, which still names the right transform
            // whatever owner the transform claims.
            Transform* t = static_cast<Transform*>(nodes[i]->GetComponentPtrAtIndex(0));
            // Node i takes the numbers 2i + 1 and 2i + 2: Child, at index 1, becomes object 3 with
            // transform 4.
            stored.emplace_back(SInt64(2 * i + 1), nodes[i]);
            stored.emplace_back(SInt64(2 * i + 2), t);
            transforms.push_back(t);
        }
        ASSERT_TRUE(WriteObjectsToFile((m_Dir + "/level0").c_str(), stored));
        // The originals are mended and unlinked after writing. Each node is then a root with a
        // consistent owner and can be destroyed on its own, once.
        child->SetGameObjectInternal(nodes[1]);
        nodes[0]->GetTransform()->GetChildrenInternal().clear();
        child->SetParentInternal(nullptr);
        for (GameObject* node : nodes)
            DestroyGameObjectHierarchy(*node);

        LogCapture log;
        LoadFirstScene(false);
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError)) << c.name;
        // Nothing broken may be left after the load, whether the owner was put right or the
        // transform was removed and replaced.
        EXPECT_EQ(std::vector<std::string>(), FindBrokenOwnerLinks()) << c.name;

        // A second single load destroys the first scene's world; then the
        // rest goes as at shut-down. No game object may keep a component
        // that went with the scene.
        LoadFirstScene(false);
        // The second load has destroyed the repaired objects by now; a link that was mended on one
        // side only would show up here or in the deletion below.
        EXPECT_EQ(std::vector<std::string>(), FindBrokenOwnerLinks()) << c.name;
        DeleteAllObjects();
    }
}

TEST_F(SceneLoadingTest, ATransformItsGameObjectLostIsMergedIntoTheReplacementWithItsChildren)
{
    // Root (1, transform 2) lists, instead of its transform, one the file
    // does not hold; its transform names it as owner all the same and has
    // the child Leaf (3, transform 4).
    GameObject* root = MakeGameObject("Root");
    GameObject* leaf = MakeGameObject("Leaf");
    Transform* rootTransform = root->GetTransform();
    Transform* leafTransform = leaf->GetTransform();
    leafTransform->SetParentInternal(rootTransform);
    rootTransform->GetChildrenInternal().push_back(leafTransform);
    // Lends its transform as the missing one. Neither Stand nor that transform is written, so the
    // file will not hold the object that Root refers to.
    GameObject* stand = MakeGameObject("Stand");
    Transform* missing = stand->GetTransform();
    // Entry 0 of the component list is the transform. It is exchanged in place, while the real
    // transform goes on naming Root as its owner.
    const_cast<GameObject::Container&>(root->GetComponentContainer())[0].component = missing;
    ASSERT_TRUE(WriteObjectsToFile((m_Dir + "/level0").c_str(),
                                   {{1, root}, {2, rootTransform}, {3, leaf}, {4, leafTransform}}));
    // Undone before anything is destroyed. Otherwise the transform of Stand would be listed by two
    // game objects and Root's own by none.
    const_cast<GameObject::Container&>(root->GetComponentContainer())[0].component = rootTransform;
    rootTransform->GetChildrenInternal().clear();
    leafTransform->SetParentInternal(nullptr);
    // The links between Root and Leaf are cut above, so each of the three is destroyed separately.
    for (GameObject* node : {root, leaf, stand})
        DestroyGameObjectHierarchy(*node);

    LogCapture log;
    LoadFirstScene(false);
    EXPECT_EQ(1,
              log.CountMessages("Transform component could not be found on game object. Adding one!", kLogTypeError));
    EXPECT_EQ(std::vector<std::string>(), FindBrokenOwnerLinks());
    ASSERT_EQ(1, Scenes().GetSceneCount());
    DazazScene& scene = *Scenes().GetSceneAt(0);
    // Leaf must not turn up as a root, which it would if its parent had been dropped without
    // handing on its children.
    ASSERT_EQ((std::vector<std::string>{"Root"}), RootNames(scene));
    GameObject* loadedRoot = FindRoot(scene, "Root");
    ASSERT_NE(nullptr, loadedRoot);
    // Counts the transforms that Root lists: the one added as a replacement must be the only one,
    // with the stored transform merged into it.
    int transforms = 0;
    for (int i = 0; i < loadedRoot->GetComponentCount(); ++i)
        transforms += loadedRoot->GetComponentPtrAtIndex(i)->Is<Transform>() ? 1 : 0;
    EXPECT_EQ(1, transforms);
    // Leaf was a child of the stored transform, so finding it here shows that the merge passed the
    // children on.
    ASSERT_EQ(1, loadedRoot->GetTransform()->GetChildrenCount());
    EXPECT_STREQ("Leaf", loadedRoot->GetTransform()->GetChild(0).GetGameObjectPtr()->GetName());

    // Unloading and destroying the rest frees every transform once.
    LoadFirstScene(false);
    EXPECT_EQ(std::vector<std::string>(), FindBrokenOwnerLinks());
    DeleteAllObjects();
}

TEST_F(SceneLoadingTest, ASecondTransformClaimingAGameObjectIsReportedAndTheLoadGoesOn)
{
    // Panel (1) lists its rectangle (2) only; a second transform (4), a
    // rectangle or a plain one, names Panel as owner all the same. The
    // second rectangle used to be merged away, and freed, while its own
    // check was still running.
    struct Case
    {
        const char* name;
        // The type of the second transform. Both kinds are tried because Panel's own transform is
        // a rectangle, which a plain one must not replace either.
        const TypeRecord* stray;
    };
    const Case cases[] = {
        {"rectangle", UI::RectTransform::GetClassTypeRecord()},
        {"transform", Transform::GetClassTypeRecord()},
    };
    for (const Case& c : cases)
    {
        GameObject* panel = static_cast<GameObject*>(
            Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        panel->SetName("Panel");
        UI::RectTransform* rect = static_cast<UI::RectTransform*>(
            Object::CreateByType(UI::RectTransform::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        panel->AddComponentInternal(rect);
        // A size set on the listed rectangle alone, which lets the end of the test tell it from a
        // second rectangle.
        rect->SetSizeDelta(Vector2f(200, 100));
        panel->SetActive(true);
        Transform* stray = static_cast<Transform*>(Object::CreateByType(c.stray, kInstanceIDNone, kMemBaseObject));
        // Only the stray's own side of the link is set; Panel doesn't list it, and that is the
        // damage being written.
        stray->SetGameObjectInternal(panel);
        // Object 4 is stored with Panel as its owner, while object 1 lists only object 2.
        ASSERT_TRUE(WriteObjectsToFile((m_Dir + "/level0").c_str(), {{1, panel}, {2, rect}, {4, stray}})) << c.name;
        // The stray lets go of Panel before it is deleted, so that its deletion doesn't concern a
        // game object that never listed it.
        stray->SetGameObjectInternal(nullptr);
        Object::Delete(stray);
        DestroyGameObjectHierarchy(*panel);

        LogCapture log;
        LoadFirstScene(false);
        EXPECT_EQ(1, log.CountMessages("CheckConsistency: GameObject does not reference component", kLogTypeError))
            << c.name;
        EXPECT_EQ(std::vector<std::string>(), FindBrokenOwnerLinks()) << c.name;
        ASSERT_EQ(1, Scenes().GetSceneCount()) << c.name;
        GameObject* loaded = FindRoot(*Scenes().GetSceneAt(0), "Panel");
        ASSERT_NE(nullptr, loaded) << c.name;
        int transforms = 0;
        // The stray must not have been added to Panel's list: one transform and no more.
        for (int i = 0; i < loaded->GetComponentCount(); ++i)
            transforms += loaded->GetComponentPtrAtIndex(i)->Is<Transform>() ? 1 : 0;
        EXPECT_EQ(1, transforms) << c.name;
        // The listed rectangle is the one kept, with its stored size.
        UI::RectTransform* kept = dynamic_cast<UI::RectTransform*>(loaded->GetTransform());
        ASSERT_NE(nullptr, kept) << c.name;
        // The stored size has to survive as well; a new rectangle put in place of the listed one
        // would pass the cast but not this check.
        EXPECT_EQ(Vector2f(200, 100), kept->GetSizeDelta()) << c.name;

        LoadFirstScene(false);
        EXPECT_EQ(std::vector<std::string>(), FindBrokenOwnerLinks()) << c.name;
        DeleteAllObjects();
    }
}

TEST_F(SceneLoadingTest, RectTransformChildrenAreLaidOutAfterLoad)
{
    // Panel (1, rect 2) with a rectangle (0, 0, 200, 100); under it Button
    // (3, rect 4) with the default anchors moved 10 to the right and Fill
    // (5, rect 6) stretched over the panel. The children are stored with a
    // stale local position, as a writer may leave them.
    struct Node
    {
        const char* name;
        Vector2f anchorMin, anchorMax, anchoredPosition, sizeDelta, pivot;
    };
    const Node nodes[] = {
        {"Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {0, 0}},
        {"Button", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 0}, {100, 100}, {0.5f, 0.5f}},
        {"Fill", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}},
    };
    std::vector<std::pair<SInt64, Object*>> stored;
    std::vector<UI::RectTransform*> rects;
    GameObject* root = nullptr;
    for (const Node& node : nodes)
    {
        GameObject* go = static_cast<GameObject*>(
            Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        go->SetName(node.name);
        UI::RectTransform* rect = static_cast<UI::RectTransform*>(
            Object::CreateByType(UI::RectTransform::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
        go->AddComponentInternal(rect);
        // The setters give the rectangle its anchors, offset, size and pivot, from which the load
        // has to work out the local positions checked below.
        rect->SetAnchorMin(node.anchorMin);
        rect->SetAnchorMax(node.anchorMax);
        rect->SetAnchoredPosition(node.anchoredPosition);
        rect->SetSizeDelta(node.sizeDelta);
        rect->SetPivot(node.pivot);
        // Written after the other values, so the file holds the local position (0, 0, 0), which
        // differs from the positions expected of both children.
        rect->SetSerializedLocalTRS(Vector3f(0, 0, 0), Quaternionf::identity, Vector3f(1, 1, 1));
        // The first node, Panel, becomes the root, and every later one is attached to its
        // rectangle.
        if (root == nullptr)
            root = go;
        else
        {
            // Stored links only: the written objects never enter a hierarchy.
            rects[0]->GetChildrenInternal().push_back(rect);
            rect->SetParentInternal(rects[0]);
        }
        go->SetActive(true);
        // Uses the count before this rectangle is added, so Panel gets 1 and 2, Button 3 and 4,
        // Fill 5 and 6. Adding it earlier would shift all the numbers.
        stored.emplace_back(SInt64(2 * rects.size() + 1), go);
        stored.emplace_back(SInt64(2 * rects.size() + 2), rect);
        rects.push_back(rect);
    }
    ASSERT_TRUE(WriteObjectsToFile((m_Dir + "/level0").c_str(), stored));
    // The children hang from Panel by the links stored above, so destroying the root takes them
    // along.
    DestroyGameObjectHierarchy(*root);

    LoadFirstScene(false);
    ASSERT_EQ(1, Scenes().GetSceneCount());
    GameObject* panel = FindRoot(*Scenes().GetSceneAt(0), "Panel");
    ASSERT_NE(nullptr, panel);
    UI::RectTransform* loaded = dynamic_cast<UI::RectTransform*>(panel->GetTransform());
    ASSERT_NE(nullptr, loaded);
    const UI::RectTransform::Rect panelRect = loaded->GetRect();
    // A pivot at the lower left corner makes the rectangle start at (0, 0), which keeps the sums
    // for the children simple.
    EXPECT_EQ((UI::RectTransform::Rect{0, 0, 200, 100}), panelRect);
    ASSERT_EQ(2, loaded->GetChildrenCount());
    UI::RectTransform* button = dynamic_cast<UI::RectTransform*>(&loaded->GetChild(0));
    UI::RectTransform* fill = dynamic_cast<UI::RectTransform*>(&loaded->GetChild(1));
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, fill);
    // Both anchors lie at the panel's centre, (100, 50), and the offset adds 10 to x. The centred
    // pivot puts half of the 100 by 100 size on either side, so the rectangle starts at -50, -50.
    EXPECT_EQ(Vector3f(110, 50, 0), button->GetLocalPosition());
    EXPECT_EQ((UI::RectTransform::Rect{-50, -50, 100, 100}), button->GetRect());
    // The anchors span the whole panel and the size adds nothing, so Fill is 200 by 100. Its
    // centred pivot lies at (100, 50) in the panel, and the rectangle starts at -100, -50 from
    // there.
    EXPECT_EQ(Vector3f(100, 50, 0), fill->GetLocalPosition());
    EXPECT_EQ((UI::RectTransform::Rect{-100, -50, 200, 100}), fill->GetRect());

    // The loaded hierarchy keeps laying out: the panel growing widens the
    // stretched child only.
    loaded->SetSizeDelta(Vector2f(300, 100));
    EXPECT_EQ(300.0f, fill->GetRect().width);
    EXPECT_EQ(100.0f, button->GetRect().width);
    // Button keeps its width but moves with the panel's centre: half of 300 is 150, and the offset
    // of 10 makes 160.
    EXPECT_EQ(160.0f, button->GetLocalPosition().x);
}
