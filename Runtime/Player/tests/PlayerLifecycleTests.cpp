#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Platform/UnloadSceneObjects.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/Player/PlayerFrame.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/Player/tests/PlayerDataFolder.h"
#include "Runtime/Player/tests/PlayerTestClasses.h"
#include "Runtime/Player/tests/RecordingGfxDevice.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/memory/TLSAllocator.h"
#include "Runtime/core/modules/IAudio.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "tests/support/ChildExit.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

// Every scenario starts the engine of a fresh process: start-up runs once
// per process and its clean-up cannot be undone. Each runs in a child that
// reports its failed checks on stderr and exits with 1.
namespace
{
int gChildFailures = 0;

#define CHILD_EXPECT(condition)                                                                                        \
    do                                                                                                                 \
    {                                                                                                                  \
        if (!(condition))                                                                                              \
        {                                                                                                              \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);                         \
            ++gChildFailures;                                                                                          \
        }                                                                                                              \
    } while (0)

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

int CountOccurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// A bundle folder with its "Data" folder written by the writer world, which
// is then taken down again so that start-up builds its own.
struct BundleFolder
{
    explicit BundleFolder(const player_test::DataFolderContents& contents = player_test::DataFolderContents())
        : folder("dazaz-player"), bundle(folder.path())
    {
        data = bundle + "/Data";
        mkdir(data.c_str(), 0755);
        player_test::SetUpWriterWorld();
        written = player_test::WritePlayerDataFolder(data, contents);
        player_test::TearDownWriterWorld();
    }
    ~BundleFolder() { Remove(); }
    void Remove() { folder.Remove(); }

    TempFolder folder;
    std::string bundle;
    std::string data;
    bool written = false;
};

// What the app shell's frame entry does.
void RunFrame(bool batch)
{
    SetBatchMode(batch);
    SetFrameRenderingEnabled(!batch);
    PlayerLoop();
}

int gEarlyManagersLoaded = 0;
int gEngineGraphicsInitialized = 0;
int gGlobalManagersLoaded = 0;
int gSceneLoadCompleted = 0;
int gPlayerQuitting = 0;
std::vector<bool> gPauseChanges;

// Stands in for the scripting runtime: every class and method exists, and
// each call is recorded by the method's name.
class RecordingStartupInvoker : public RuntimeInitializeMethodInvoker
{
public:
    const void* FindClass(const char* assembly, const char* namespaze, const char* name) override
    {
        return std::string(assembly) + "/" + namespaze + "/" + name == "Game.dll/Harbour/Boot" ? this : nullptr;
    }
    const void* FindMethod(const void*, const char* name) override
    {
        names.push_back(name);
        return names.back().c_str();
    }
    void InvokeStatic(const void* method) override { calls.push_back(static_cast<const char*>(method)); }

    std::vector<std::string> calls;

private:
    std::deque<std::string> names; // stable addresses: the handles point into it
};

// Records what the player asks of the audio module's interface.
struct RecordingAudio : IAudio
{
    void SetApplicationPause(bool pause) override { pauses.push_back(pause); }
    void StopVideoTextures() override { ++videoStops; }
    std::vector<bool> pauses;
    int videoStops = 0;
};

void CountEvents()
{
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.earlyManagersLoaded.Register([]() { ++gEarlyManagersLoaded; });
    callbacks.engineGraphicsInitialized.Register([]() { ++gEngineGraphicsInitialized; });
    callbacks.globalManagersLoaded.Register([]() { ++gGlobalManagersLoaded; });
    callbacks.sceneLoadCompleted.Register([]() { ++gSceneLoadCompleted; });
    callbacks.playerQuitting.Register([]() { ++gPlayerQuitting; });
    callbacks.pauseChanged.Register([](bool paused) { gPauseChanges.push_back(paused); });
}

// Both start-up stages with the device, as the shell runs them.
bool StartEngine(const BundleFolder& folder, GfxDevice& device)
{
    InitRuntimeOnce();
    if (!PlayerInitEngineNoGraphics(core::string(folder.data.c_str()), core::string(folder.bundle.c_str())))
        return false;
    SetGfxDevice(&device);
    return PlayerInitEngineGraphics();
}

// What the shell's shut-down entry does after the player's clean-up.
void ShutdownEngine(bool forced)
{
    CleanupPlayer(forced);
    SetGfxDevice(nullptr);
    CleanupRuntime();
}

GameObject* MakeProbeObject(const char* name, bool active)
{
    GameObject* go = static_cast<GameObject*>(
        Object::CreateByType(GameObject::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    go->SetName(name);
    go->AddComponentInternal(static_cast<Transform*>(
        Object::CreateByType(Transform::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject)));
    go->AddComponentInternal(static_cast<ApplicationProbe*>(
        Object::CreateByType(ApplicationProbe::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject)));
    if (active)
        go->Activate();
    return go;
}

size_t CountLiveObjects()
{
    size_t count = 0;
    for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
        ++count;
    return count;
}

// The child ends without running destructors (engine threads may still be
// parked), so the folder is removed here.
[[noreturn]] void FinishChild(BundleFolder& folder)
{
    folder.Remove();
    std::fflush(stdout);
    std::fflush(stderr);
    test_support::ExitChildProcess(gChildFailures == 0 ? 0 : 1);
}

void StartLoadRunFramesAndShutDown()
{
    BundleFolder folder;
    CHILD_EXPECT(folder.written);
    CountEvents();
    RecordingGfxDevice device;
    LogCapture log;

    InitRuntimeOnce();
    CHILD_EXPECT(IsRuntimeInitialized());
    // A second call, from any thread, changes nothing.
    std::thread([]() { InitRuntimeOnce(); }).join();
    CHILD_EXPECT(IsPlayerMainThread());

    CHILD_EXPECT(PlayerInitEngineNoGraphics(core::string(folder.data.c_str()), core::string(folder.bundle.c_str())));
    // No data archive: reported, and the loose files serve.
    CHILD_EXPECT(Contains(log.ConsoleText(), "Player data archive not found at `" + folder.data + "/data.dazaz3d`"));
    CHILD_EXPECT(gEarlyManagersLoaded == 1);
    CHILD_EXPECT(GetManagerFromTable(kPlayerSettings) != nullptr);
    CHILD_EXPECT(GetManagerFromTable(kBuildSettings) != nullptr);
    CHILD_EXPECT(GetInputManager() != nullptr);
    // The time manager is not an early manager.
    CHILD_EXPECT(GetTimeManager() == nullptr);
    CHILD_EXPECT(GetPlayerLoopHooks().slots[90] == &PlayerRenderHook);

    SetGfxDevice(&device);
    CHILD_EXPECT(PlayerInitEngineGraphics());
    CHILD_EXPECT(InitializeEngineGraphics());
    CHILD_EXPECT(CountOccurrences(log.ConsoleText(), "Initialize engine version: 5.6.6f2 (6bac21139588)\n") == 1);
    CHILD_EXPECT(gEngineGraphicsInitialized == 1);
    // The built-in resources are listed once graphics start.
    CHILD_EXPECT(GetBuiltinResourceManager().AreResourcesEnabled());
    CHILD_EXPECT(GetBuiltinResourceManager().GetEntries().size() == 58);
    CHILD_EXPECT(gGlobalManagersLoaded == 1);
    CHILD_EXPECT(GetTimeManager() != nullptr);
    CHILD_EXPECT(GetManagerFromTable(kResourceManager) != nullptr);

    // The graphics start-up handed the settings' (empty) cursor over, and
    // with a device every load of the settings does.
    CHILD_EXPECT(GetCursorState() != nullptr);
    PlayerSettings* settings = GetPlayerSettings();
    CHILD_EXPECT(settings != nullptr);
    if (settings != nullptr)
    {
        settings->defaultCursor.instanceID = 7;
        settings->cursorHotspot = Vector2f(3.0f, 4.0f);
        settings->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(1));
        const CursorState* cursor = GetCursorState();
        CHILD_EXPECT(cursor != nullptr && cursor->defaultCursor.texture == 7 &&
                     cursor->defaultCursor.hotSpot.x == 3.0f && cursor->defaultCursor.hotSpot.y == 4.0f);
    }

    // A scene loaded in place of the current ones pauses the video textures
    // (the audio module carries them) before the old objects go.
    struct PauseCountingAudio : IAudio
    {
        void PauseVideoTextures() override { ++pauses; }
        void StopVideoTextures() override { ++stops; }
        int pauses = 0;
        int stops = 0;
    } audio;
    IAudio* const audioBefore = GetAudioModule();
    SetAudioModule(&audio);
    RecordingStartupInvoker startupMethods;
    SetRuntimeInitializeMethodInvoker(&startupMethods);
    LoadSceneOperation* operation = LoadFirstScene(true);
    CHILD_EXPECT(operation != nullptr);
    for (int i = 0; i < 3000 && operation != nullptr && !operation->IsDone(); ++i)
    {
        RunFrame(false);
        Thread::Sleep(0.001);
    }
    CHILD_EXPECT(operation != nullptr && operation->IsDone());
    CHILD_EXPECT(gSceneLoadCompleted == 1);
    CHILD_EXPECT(audio.pauses == 1);
    SetAudioModule(audioBefore);
    // The build's start-up methods ran on both sides of the load.
    CHILD_EXPECT((startupMethods.calls == std::vector<std::string>{"BeforeLoad", "AfterLoad"}));
    SetRuntimeInitializeMethodInvoker(nullptr);
    // Scene time restarts at the load: the next frame holds it, the one
    // after moves it by the start delta.
    CHILD_EXPECT(GetTimeManager()->GetTimeSinceLevelLoad() == 0.0);
    double sinceLoad = 0.0;
    for (int i = 0; i < 3 && sinceLoad == 0.0; ++i)
    {
        RunFrame(false);
        sinceLoad = GetTimeManager()->GetTimeSinceLevelLoad();
    }
    CHILD_EXPECT(sinceLoad > 0.0199 && sinceLoad < 0.0201);
    DazazScene* scene = GetRuntimeSceneManager().GetActiveScene();
    CHILD_EXPECT(scene != nullptr && scene->GetRootCount() == 2);
    if (operation != nullptr)
        operation->Release();
    // The load's world destruction is the timed unload sweep, which ends in
    // the after-destruction callbacks.
    CHILD_EXPECT(CountOccurrences(log.ConsoleText(), "UnloadTime: ") == 1);

    // A scene loaded in its place sweeps the old objects away, except those
    // kept alive through the DontDestroyOnLoad scene.
    if (scene != nullptr && scene->GetRootCount() == 2)
    {
        static int sweeps = 0;
        GetGlobalCallbacks().previousSceneObjectsDestroyed.Register([]() { ++sweeps; });
        // The post-load update follows the new scene's awakening, before the
        // loaded-scenes listeners run.
        static int updatesSeenByListeners = -1;
        const int updatesBefore = gSceneLoadCompleted;
        GetGlobalCallbacks().scenesUnloaded.Register([]() { updatesSeenByListeners = gSceneLoadCompleted; });
        dynamic_array<Transform*> roots(kMemTempAlloc);
        scene->GetRoots(roots);
        const InstanceID kept = roots[0]->GetGameObjectPtr()->GetInstanceID();
        const InstanceID swept = roots[1]->GetGameObjectPtr()->GetInstanceID();
        CHILD_EXPECT(GetRuntimeSceneManager().DontDestroyOnLoad(*roots[0]->GetGameObjectPtr()));
        LoadSceneOperation* again = GetRuntimeSceneManager().LoadSceneAsyncByNameOrIndex("", 0, false, false);
        CHILD_EXPECT(again != nullptr);
        for (int i = 0; i < 3000 && again != nullptr && !again->IsDone(); ++i)
        {
            RunFrame(false);
            Thread::Sleep(0.001);
        }
        CHILD_EXPECT(again != nullptr && again->IsDone());
        if (again != nullptr)
            again->Release();
        CHILD_EXPECT(sweeps == 1);
        CHILD_EXPECT(gSceneLoadCompleted == updatesBefore + 1);
        CHILD_EXPECT(updatesSeenByListeners == updatesBefore + 1);
        CHILD_EXPECT(CountOccurrences(log.ConsoleText(), "UnloadTime: ") == 2);
        CHILD_EXPECT(FindObjectFromInstanceID(kept, kFindObjectDontLoad) != nullptr);
        CHILD_EXPECT(FindObjectFromInstanceID(swept, kFindObjectDontLoad) == nullptr);
        DazazScene* replaced = GetRuntimeSceneManager().GetActiveScene();
        CHILD_EXPECT(replaced != nullptr && replaced != scene && replaced->GetRootCount() == 2);
    }

    // Each frame renders at the render slot and presents at the present slot.
    device.calls.clear();
    const int framesBefore = GetTimeManager()->GetFrameCount();
    for (int i = 0; i < 3; ++i)
        RunFrame(false);
    CHILD_EXPECT(device.Count("BeginFrame") == 3);
    CHILD_EXPECT(device.Count("EndFrame") == 3);
    CHILD_EXPECT(device.Count("PresentFrame") == 3);
    CHILD_EXPECT(device.Calls("BeginFrame").size() == 3);
    const std::vector<std::string> order = device.Calls("");
    CHILD_EXPECT(!order.empty() && order.back() == "PresentFrame");
    CHILD_EXPECT(GetTimeManager()->GetFrameCount() == framesBefore + 3);

    // Batch frames advance time but never render.
    device.calls.clear();
    RunFrame(true);
    RunFrame(true);
    CHILD_EXPECT(device.Count("BeginFrame") == 0);
    CHILD_EXPECT(device.Count("PresentFrame") == 0);
    CHILD_EXPECT(GetTimeManager()->GetFrameCount() == framesBefore + 5);

    // Quitting stops the video textures, through the audio module too.
    SetAudioModule(&audio);
    CHILD_EXPECT(CleanupPlayer(true));
    CHILD_EXPECT(audio.stops == 1);
    SetAudioModule(audioBefore);
    CHILD_EXPECT(gPlayerQuitting == 1);
    CHILD_EXPECT(device.Count("FinishRendering") == 1);
    // Nothing outlives the world, the managers included.
    CHILD_EXPECT(GetManagerFromTable(kPlayerSettings) == nullptr);
    CHILD_EXPECT(GetManagerFromTable(kTimeManager) == nullptr);
    CHILD_EXPECT(CountLiveObjects() == 0);
    CHILD_EXPECT(!IsEngineGraphicsInitialized());
    CHILD_EXPECT(GetBuiltinResourceManager().GetEntries().empty());
    SetGfxDevice(nullptr);
    // A block a static table still holds when the runtime goes.
    void* held = AllocateWithLabel(64, 16, kMemDefault);
    BaseAllocator* heldBy = GetMemorySystem().FindOwningAllocator(held);
    CHILD_EXPECT(GetMemorySystem().IsActive() && heldBy != nullptr);
    CleanupRuntime();
    CHILD_EXPECT(!IsRuntimeInitialized());
    // The main thread's allocators are down; the block still goes back to
    // the allocator that made it when the table lets it go at exit.
    CHILD_EXPECT(!GetMemorySystem().IsActive() && !GetMemorySystem().IsInitialized());
    CHILD_EXPECT(GetMemorySystem().GetAllocatorCount() == 0);
    CHILD_EXPECT(GetMemorySystem().FindOwningAllocator(held) == heldBy);
    FreeWithLabel(held, kMemDefault);
    CHILD_EXPECT(!heldBy->Contains(held));
    CHILD_EXPECT((TLSAllocator<StackAllocator>::GetCurrentAllocator() == nullptr));
    CleanupRuntime();
    FinishChild(folder);
}

void MissingGlobalManagersFails()
{
    player_test::DataFolderContents contents;
    contents.globalManagers = false;
    BundleFolder folder(contents);
    LogCapture log;
    InitRuntimeOnce();
    CHILD_EXPECT(!PlayerInitEngineNoGraphics(core::string(folder.data.c_str()), core::string(folder.bundle.c_str())));
    CHILD_EXPECT(
        Contains(log.ConsoleText(), "No GlobalGameManagers file was found at " + folder.data + ", quitting player!\n"));
    // The engine itself was initialised first.
    CHILD_EXPECT(GetPlayerLoopHooks().slots[90] == &PlayerRenderHook);
    CHILD_EXPECT(GetManagerFromTable(kPlayerSettings) == nullptr);
    FinishChild(folder);
}

void PauseFocusAndLowMemory()
{
    BundleFolder folder;
    CountEvents();
    // Without build settings neither focus nor pause changes.
    BroadcastApplicationFocus(true);
    CHILD_EXPECT(!GetApplicationFocus());
    ChangePlayerPause(kPlayerPaused, true);
    CHILD_EXPECT(GetPlayerState() == kPlayerRunning);

    RecordingGfxDevice device;
    CHILD_EXPECT(StartEngine(folder, device));
    CHILD_EXPECT(LoadFirstScene(false) == nullptr);
    const InstanceID activeID = MakeProbeObject("Active probe", true)->GetInstanceID();
    const InstanceID inactiveID = MakeProbeObject("Inactive probe", false)->GetInstanceID();
    GameObject* unsaved = MakeProbeObject("Unsaved", false);
    unsaved->SetHideFlags(4);

    // Scene and runtime game objects count, persistent and unsaved ones not.
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectNonPersistentObjectIDs(ids);
    auto listed = [&ids](InstanceID id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    CHILD_EXPECT(listed(activeID));
    CHILD_EXPECT(listed(inactiveID));
    CHILD_EXPECT(!listed(unsaved->GetInstanceID()));
    CHILD_EXPECT(ids.size() == 5); // Root, Child, Other and the two probes

    BroadcastApplicationFocus(true);
    CHILD_EXPECT(GetApplicationFocus());
    BroadcastApplicationFocus(false);
    CHILD_EXPECT(!GetApplicationFocus());
    CHILD_EXPECT((ApplicationProbe::events == std::vector<std::string>{"focus 1", "focus 0"}));

    struct Step
    {
        int state;
        bool notify;
        int expectedState;
        std::vector<bool> expectedCallbacks;
    };
    const Step steps[] = {
        {2, true, 2, {true}},         // pause
        {1, true, 2, {true}},         // 1 never replaces 2
        {2, true, 2, {true}},         // unchanged: nothing runs
        {0, true, 0, {true, false}},  // resume
        {1, true, 1, {true, false}},  // state 1 is not announced
        {0, false, 0, {true, false}}, // without notify
    };
    // Audio pauses with every change of state that is not a resume and
    // resumes with it; a change that is skipped does not reach it.
    RecordingAudio audio;
    IAudio* const audioBefore = GetAudioModule();
    SetAudioModule(&audio);
    for (const Step& step : steps)
    {
        ChangePlayerPause(step.state, step.notify);
        CHILD_EXPECT(GetPlayerState() == step.expectedState);
        CHILD_EXPECT(gPauseChanges == step.expectedCallbacks);
    }
    CHILD_EXPECT((audio.pauses == std::vector<bool>{true, false, true, false}));
    SetAudioModule(audioBefore);

    static int lowMemory = 0;
    GetGlobalCallbacks().lowMemory.Register([]() { ++lowMemory; });
    HandleLowMemory();
    CHILD_EXPECT(lowMemory == 1);

    SetTargetFrameRate(30);
    CHILD_EXPECT(GetTargetFrameRateValue() == 30);

    ShutdownEngine(true);
    FinishChild(folder);
}

void QuitCancelledByAScriptThenForced()
{
    BundleFolder folder;
    CountEvents();
    RecordingGfxDevice device;
    CHILD_EXPECT(StartEngine(folder, device));
    LoadFirstScene(false);
    const InstanceID probeID = MakeProbeObject("Quit probe", true)->GetInstanceID();
    ApplicationProbe::cancelQuit = true;
    RecordingAudio audio;
    IAudio* const audioBefore = GetAudioModule();
    SetAudioModule(&audio);

    CHILD_EXPECT(!CleanupPlayer(false));
    // A cancelled quit leaves the video textures playing.
    CHILD_EXPECT(audio.videoStops == 0);
    CHILD_EXPECT(GetPlayerState() == kPlayerRunning);
    CHILD_EXPECT(gPlayerQuitting == 0);
    CHILD_EXPECT((ApplicationProbe::events == std::vector<std::string>{"quit"}));
    CHILD_EXPECT(!GetInputManager()->GetShouldQuit());
    // The player goes on: the next frame runs and presents normally.
    device.calls.clear();
    RunFrame(false);
    CHILD_EXPECT(device.Count("PresentFrame") == 1);
    CHILD_EXPECT(GetInstanceIDMap()->FindObject(probeID) != nullptr);

    // A forced quit cannot be cancelled.
    CHILD_EXPECT(CleanupPlayer(true));
    CHILD_EXPECT(audio.videoStops == 1);
    SetAudioModule(audioBefore);
    CHILD_EXPECT((ApplicationProbe::events == std::vector<std::string>{"quit", "quit"}));
    CHILD_EXPECT(gPlayerQuitting == 1);
    CHILD_EXPECT(GetPlayerState() == kPlayerPaused);
    CHILD_EXPECT(CountLiveObjects() == 0);
    SetGfxDevice(nullptr);
    CleanupRuntime();
    FinishChild(folder);
}

// A resource's dependencies are made present scripts first: the started
// player tells the preload the class of a script still in its file, so the
// script is loaded before the probe listed ahead of it.
void ScriptDependenciesLoadBeforeTheirUsers()
{
    player_test::DataFolderContents contents;
    contents.scriptAndProbe = true;
    BundleFolder folder(contents);
    CHILD_EXPECT(folder.written);
    RecordingGfxDevice device;
    CHILD_EXPECT(StartEngine(folder, device));
    PathNamePersistentManager& persistent = GetPersistentManager();
    const core::string file("resources.assets");
    const InstanceID script = persistent.GetInstanceIDFromPathAndLocalIdentifier(file, 1);
    const InstanceID probe = persistent.GetInstanceIDFromPathAndLocalIdentifier(file, 2);
    ResourceManager* resources = GetResourceManager();
    CHILD_EXPECT(resources != nullptr);
    if (resources != nullptr)
    {
        CHILD_EXPECT(GetInstanceIDMap()->FindObject(script) == nullptr);
        CHILD_EXPECT(GetInstanceIDMap()->FindObject(probe) == nullptr);
        // The probe is a text asset too: only the exact script class counts.
        ResourceManager_Dependency record;
        record.m_Object = PPtr<Object>::FromInstanceID(resources->GetInstanceID());
        record.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(probe));
        record.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(script));
        resources->GetDependentAssets().push_back(record);
        resources->SortDependencies();
        LoadOrderProbe::watched = script;
        resources->PreloadDependencies(resources->GetInstanceID());
        CHILD_EXPECT(LoadOrderProbe::watchedWasLoaded == std::vector<bool>{true});
        CHILD_EXPECT(GetInstanceIDMap()->FindObject(script) != nullptr);
    }
    ShutdownEngine(true);
    FinishChild(folder);
}

// A start-up failure of a later step: the stage answers false with its one
// console line.
struct StartupFailure
{
    const char* name;
    player_test::DataFolderContents contents;
    bool gpuUnsupported;
    bool failsWithoutGraphics;
    const char* line;
};

void StartupFailsWithItsLine(const StartupFailure& failure)
{
    BundleFolder folder(failure.contents);
    if (failure.gpuUnsupported)
        GetPlayerModuleServices().checkGraphicsSupport = []() { return core::string("OpenGL ES 3.0 is required."); };
    LogCapture log;
    InitRuntimeOnce();
    const bool withoutGraphics =
        PlayerInitEngineNoGraphics(core::string(folder.data.c_str()), core::string(folder.bundle.c_str()));
    CHILD_EXPECT(withoutGraphics == !failure.failsWithoutGraphics);
    if (withoutGraphics)
    {
        RecordingGfxDevice device;
        SetGfxDevice(&device);
        CHILD_EXPECT(!PlayerInitEngineGraphics());
        SetGfxDevice(nullptr);
    }
    CHILD_EXPECT(Contains(log.ConsoleText(), failure.line));
    if (!Contains(log.ConsoleText(), failure.line))
        std::fprintf(stderr, "console: %s\n", log.ConsoleText().c_str());
    FinishChild(folder);
}

player_test::DataFolderContents WithoutBuildSettings()
{
    player_test::DataFolderContents contents;
    contents.buildSettings = false;
    return contents;
}

player_test::DataFolderContents WithAMegabyteAppendedToTheManagers()
{
    player_test::DataFolderContents contents;
    contents.globalManagersAppendedBytes = 1 << 20;
    return contents;
}

player_test::DataFolderContents WithASceneForTheManagers()
{
    player_test::DataFolderContents contents;
    contents.levelAsGlobalManagers = true;
    return contents;
}

player_test::DataFolderContents WithoutManagerAssets()
{
    player_test::DataFolderContents contents;
    contents.globalManagersAssets = false;
    return contents;
}

class PlayerLifecycleTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

class PlayerStartupFailureTest : public ::testing::TestWithParam<StartupFailure>
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
} // namespace

TEST_P(PlayerStartupFailureTest, StageFailsWithItsConsoleLine)
{
    EXPECT_EXIT(StartupFailsWithItsLine(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Failures, PlayerStartupFailureTest,
    ::testing::Values(
        StartupFailure{"EarlyManagerMissing", WithoutBuildSettings(), false, true,
                       "PlayerInitEngineNoGraphics settings: Failed to load BuildSettings (internal index #10)."},
        StartupFailure{"ManagersWithBytesAppended", WithAMegabyteAppendedToTheManagers(), false, true,
                       "PlayerInitEngineNoGraphics settings: Failed to load 'globalgamemanagers': the file is longer "
                       "than its header says (bytes were appended to it or it is damaged).\n"},
        StartupFailure{"SceneInPlaceOfTheManagers", WithASceneForTheManagers(), false, true,
                       "PlayerInitEngineNoGraphics settings: Failed to load PlayerSettings (internal index #0)."},
        StartupFailure{"PreloadListMissing", WithoutManagerAssets(), false, false,
                       "PlayerInitEngineGraphics: PreloadData is missing. It should always be there.\n"},
        StartupFailure{"GPUNotSupported", player_test::DataFolderContents(), true, false,
                       "PlayerInitEngineGraphics: GPU not supported; OpenGL ES 3.0 is required.\n"}),
    [](const ::testing::TestParamInfo<StartupFailure>& info) { return std::string(info.param.name); });

TEST_F(PlayerLifecycleTest, StartsLoadsTheFirstSceneRunsFramesAndShutsDown)
{
    EXPECT_EXIT(StartLoadRunFramesAndShutDown(), ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerLifecycleTest, MissingGlobalManagersFileFailsAfterTheEngineInitialised)
{
    EXPECT_EXIT(MissingGlobalManagersFails(), ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerLifecycleTest, PauseFocusAndLowMemoryReachTheirListeners)
{
    EXPECT_EXIT(PauseFocusAndLowMemory(), ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerLifecycleTest, AResourcesScriptDependenciesLoadBeforeTheObjectsUsingThem)
{
    EXPECT_EXIT(ScriptDependenciesLoadBeforeTheirUsers(), ::testing::ExitedWithCode(0), "");
}

TEST_F(PlayerLifecycleTest, QuitCancelledByAScriptKeepsThePlayerRunningUntilForced)
{
    EXPECT_EXIT(QuitCancelledByAScriptThenForced(), ::testing::ExitedWithCode(0), "");
}
