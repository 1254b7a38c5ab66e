#include "Runtime/Player/PlayerStartup.h"

#include "Runtime/Archive/PlayerDataArchive.h"
#include "Runtime/AssetBundles/AssetBundleServices.h"
#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Network/DazazWebRequest.h"
#include "Runtime/Platform/UnloadSceneObjects.h"
#include "Runtime/Player/BuildSettingsSceneList.h"
#include "Runtime/Player/PlayerFrame.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/SceneManager/BuildSceneList.h"
#include "Runtime/SceneManager/LoadResourceOperation.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/SceneManager/UnloadUnusedAssetsOperation.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/AsyncReadManager.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IAudio.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/core/object/BatchDelete.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/StringUtility.h"
#include "Runtime/core/threads/Thread.h"
#include "Runtime/core/utilities/EngineVersion.h"

namespace
{
// The data folder's start-up files.
const char* const kDataFolderFiles[3] = {"data.dazaz3d", "globalgamemanagers", "globalgamemanagers.assets"};
enum
{
    kDataArchiveFile = 0,
    kGlobalManagersFile = 1,
    kGlobalManagersAssetsFile = 2
};
// Every global manager slot.
const UInt32 kAllGlobalManagers = (1u << kGlobalManagerCount) - 1;

bool gRuntimeInitialized = false;
bool gGraphicsInitialized = false;
bool gShaderLODSet = false;
ThreadID gMainThreadID = ThreadID();

void ResetTimeForFirstScene()
{
    if (TimeManager* time = GetTimeManager())
        time->ResetTime(true);
}

// A finished single-scene load: scene time restarts from the loaded scene.
// (The post-load update ran right after the scene awoke.)
void FinishSceneLoad()
{
    if (TimeManager* time = GetTimeManager())
        time->OnSceneLoaded();
}

// A scene loaded in place of the current ones pauses the live video
// textures (through the audio module, which carries them) before the old
// scene's objects go.
void PauseVideoTexturesBeforeSceneChange()
{
    if (IAudio* audio = GetAudioModule())
        audio->PauseVideoTextures();
}

// Pause and quit reach audio and the video textures it carries through the
// audio module's interface, skipped while no audio module is registered.
void SetAudioApplicationPause(bool paused)
{
    if (IAudio* audio = GetAudioModule())
        audio->SetApplicationPause(paused);
}

void StopVideoTexturesOnQuit()
{
    if (IAudio* audio = GetAudioModule())
        audio->StopVideoTextures();
}

void InstallAudioServices()
{
    PlayerModuleServices& services = GetPlayerModuleServices();
    services.setAudioPaused = &SetAudioApplicationPause;
    services.stopVideoTextures = &StopVideoTexturesOnQuit;
}

// The unused-asset operation's mode says whether managed references count.
void CollectUnusedAssets(int mode)
{
    GarbageCollectSharedAssets(mode != 0);
}

// A single-scene load's world destruction is the timed unload sweep; the
// objects reachable from the DontDestroyOnLoad scene survive it.
const InstanceIDSet* gSurvivingSceneLoad = nullptr;

void CompleteGraphicsJobsBeforeUnload()
{
    if (IsGfxDeviceActive())
        GetGfxDevice().ReleaseAsyncWriteResources();
}

void DestroyUnlessSurviving(Object* object)
{
    if (gSurvivingSceneLoad != nullptr && gSurvivingSceneLoad->count(object->GetInstanceID()) != 0)
        return;
    if (object->Is<GameObject>())
        DestroyGameObjectHierarchy(*static_cast<GameObject*>(object));
}

void DropUnloadedScenes()
{
    static const InstanceIDSet kNone;
    DropSceneWorldAfterObjectSweep(gSurvivingSceneLoad != nullptr ? *gSurvivingSceneLoad : kNone);
}

void UnloadWorldForSceneLoad(const InstanceIDSet& keep)
{
    gSurvivingSceneLoad = &keep;
    UnloadSceneObjects();
    gSurvivingSceneLoad = nullptr;
}

// What the scene loader asks of the player: the first scene's clock reset,
// the update after every completed load and the start-up methods that run
// once a load has integrated.
void InstallSceneLoadingHooks()
{
    SetBuildSceneList(&GetBuildSettingsSceneList());
    SceneManagerServices services = GetSceneManagerServices();
    services.resetLevelTiming = &ResetTimeForFirstScene;
    services.playerPostLevelLoad = &PostSceneLoadUpdate;
    services.didFinishLoadingLevel = &FinishSceneLoad;
    services.audioLevelChanged = &PauseVideoTexturesBeforeSceneChange;
    services.executeInitializeOnLoad = &RunAfterSceneLoadMethods;
    services.destroyWorld = &UnloadWorldForSceneLoad;
    SetSceneManagerServices(services);
    const SceneUnloadServices unload = {&CompleteGraphicsJobsBeforeUnload, &DestroyUnlessSurviving,
                                        &DropUnloadedScenes};
    SetSceneUnloadServices(&unload);
    SetGarbageCollectSharedAssetsFunction(&CollectUnusedAssets);
    SetCollectResourceInstanceIDsFunction(&CollectResourceInstanceIDsForLoad);
    InstallAssetBundleServices();
}

// The loaded settings hand their default cursor to the input module's
// cursor record once a graphics device exists.
const PlayerSettingsCursorHooks kCursorHooks = {&IsGfxDeviceActive, &SetDefaultCursor};

// The resource preload's script pass asks the class of a dependency that is
// not loaded yet; the file's type table answers without loading it.
const TypeRecord* ClassOfUnloadedObject(InstanceID id)
{
    PathNamePersistentManager* persistent = GetPersistentManagerIfExists();
    return persistent != nullptr ? persistent->GetTypeOfInstanceID(id) : nullptr;
}

bool IsExistingFile(const core::string& path)
{
    FileEntry entry(path.c_str());
    return entry.Exists() && !entry.IsDirectory();
}
} // namespace

void InitRuntimeOnce()
{
    if (gRuntimeInitialized)
        return;
    gMainThreadID = Thread::GetCurrentThreadID();
    gRuntimeInitialized = true;
    // Does nothing when the memory system already set the main thread up.
    GetMemorySystem().InitializeMainThreadAllocators();
    GetFileSystem();
    GetInitCleanupRegistry().RunInitializers();
}

void CleanupRuntime()
{
    if (!gRuntimeInitialized)
        return;
    gRuntimeInitialized = false;
    // Also destroys the file-system root, and with it the current directory.
    GetInitCleanupRegistry().RunCleanups();
    GetMemorySystem().FrameMaintenance(true);
    // The main thread's allocators go last. What static tables still hold is
    // freed at exit, through the retired allocators that made it.
    MemoryThreadCleanup();
}

bool IsRuntimeInitialized()
{
    return gRuntimeInitialized;
}

bool IsPlayerMainThread()
{
    return Thread::EqualsCurrentThreadID(gMainThreadID);
}

bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& bundleFolder)
{
    SetCurrentDirectory(dataFolder);
    CreatePathNamePersistentManager();
    SetUnloadedObjectClassQuery(&ClassOfUnloadedObject);
    PathNamePersistentManager& persistent = GetPersistentManager();
    persistent.SetPathRemap(core::string("library/dazaz default resources"),
                            AppendPathName(bundleFolder, core::string("Data/dazaz default resources")));
    const core::string builtinExtra("Resources/dazaz_builtin_extra");
    persistent.SetPathRemap(ToLower(builtinExtra), builtinExtra);

    if (!InitializeEngine())
    {
        PrintToConsole("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }

    // A missing or unusable archive is reported by the file system; the
    // loose files of the data folder serve instead.
    const core::string archivePath = AppendPathName(dataFolder, core::string(kDataFolderFiles[kDataArchiveFile]));
    InstallArchiveMountHook();
    GetFileSystem().MountPlayerDataArchive(dataFolder.c_str(), archivePath.c_str());

    if (!IsExistingFile(AppendPathName(dataFolder, core::string(kDataFolderFiles[kGlobalManagersFile]))))
    {
        PrintToConsole("No GlobalGameManagers file was found at %s, quitting player!\n", dataFolder.c_str());
        return false;
    }
    const core::string error = LoadGlobalManagersEarly(kDataFolderFiles[kGlobalManagersFile]);
    if (!error.empty())
    {
        // A managers file that did not open says why, before the manager it
        // could not give.
        const core::string reason =
            GetPersistentManager().GetLoadErrorMessage(core::string(kDataFolderFiles[kGlobalManagersFile]));
        if (!reason.empty())
            PrintToConsole("PlayerInitEngineNoGraphics settings: %s\n", reason.c_str());
        PrintToConsole("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    GetGlobalCallbacks().earlyManagersLoaded.Invoke();
    return true;
}

bool InitializeEngine()
{
    gMainThreadID = Thread::GetCurrentThreadID();
    StartBatchDeleteThread();

    RegisterAllClasses();
    TypeRegistry* registry = GetTypeRegistry();
    registry->BuildTypeIndices();

    const PlayerModuleServices& modules = GetPlayerModuleServices();
    CallService(modules.createScriptingTables);
    CreateAsyncReadManager();
    GetMessageHandler().Initialize(registry, Object::GetClassTypeRecord());
    ManagerTable::InitializeClasses();
    CallService(modules.createRenderBufferManager);

    ModuleCallbacks* moduleCallbacks = GetModuleCallbacks();
    InitializeModules(moduleCallbacks);
    moduleCallbacks->initialize.Invoke();

    CallService(GetPlayerShellServices().createScreenManager);
    InitializeWebRequestSystem();
    registry->InitializeAllClasses();
    InstallPlayerFrameHooks();
    InstallSceneLoadingHooks();
    InstallAudioServices();
    SetPlayerSettingsCursorHooks(&kCursorHooks);
    return true;
}

bool PlayerInitEngineGraphics()
{
    if (!InitializeEngineGraphics())
    {
        PrintToConsole("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const PlayerModuleServices& modules = GetPlayerModuleServices();
    {
        const core::string reason =
            modules.checkGraphicsSupport != nullptr
                ? modules.checkGraphicsSupport()
                : CheckGraphicsRequirements(GetGraphicsCaps(),
                                            IsGfxDeviceActive() ? GetRealGfxDevice().GetRenderer() : kGfxRendererNull,
                                            GetActiveColorSpace() == 1);
        if (!reason.empty())
        {
            PrintToConsole("PlayerInitEngineGraphics: GPU not supported; %s\n", reason.c_str());
            return false;
        }
    }
    const core::string error = LoadGlobalManagers(kDataFolderFiles[kGlobalManagersFile],
                                                  kDataFolderFiles[kGlobalManagersAssetsFile], kAllGlobalManagers);
    if (!error.empty())
    {
        PrintToConsole("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    CallService(modules.setShaderTime, -1.0);
    GetGlobalCallbacks().globalManagersLoaded.Invoke();
    return true;
}

bool InitializeEngineGraphics()
{
    if (gGraphicsInitialized)
        return true;
    PrintToConsole("Initialize engine version: %s (%s)\n", kEngineVersionText, kEngineRevisionText);

    const PlayerModuleServices& modules = GetPlayerModuleServices();
    InitializeJobSystem();
    if (!gShaderLODSet)
    {
        gShaderLODSet = true;
        CallService(modules.setGlobalShaderMaximumLOD);
    }
    CallService(modules.createGlobalShaderProperties);
    GetTypeRegistry()->PostInitializeAllClasses();
    GetMessageHandler().ResolveCallbacks();
    // The built-in list first: loading the shaders and meshes looks them up.
    InitializeBuiltinResources();
    CallService(modules.loadBuiltinResources);
    CallService(modules.findErrorShader);
    CallService(modules.loadAlwaysIncludedShaders);
    CallService(modules.warmUpPreloadedShaders);

    gGraphicsInitialized = true;
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    return true;
}

bool CleanupEngineGraphics()
{
    if (gGraphicsInitialized)
    {
        const PlayerModuleServices& modules = GetPlayerModuleServices();
        CallService(modules.releaseShaderResources);
        DestroyBuiltinResources();
        CallService(modules.destroyGlobalShaderProperties);
        gGraphicsInitialized = false;
        // The shader defaults' clean-up re-armed the maximum level of detail.
        gShaderLODSet = false;
    }
    return true;
}

bool IsEngineGraphicsInitialized()
{
    return gGraphicsInitialized;
}

void PostSceneLoadUpdate()
{
    GetGlobalCallbacks().sceneLoadCompleted.Invoke();
    const PlayerModuleServices& modules = GetPlayerModuleServices();
    CallService(modules.advanceRenderBufferManager, 0);
    if (IsGfxDeviceActive())
        GetGfxDevice().InvalidateState();
    ClearLogMessageOnceSet();
    CallService(modules.collectGarbage);
    CallService(modules.prepareFrameForRendering);
    if (GameManager* physics = GetManagerFromTable(kPhysicsManager))
        physics->AwakeAfterLoad(static_cast<AwakeFromLoadMode>(0));
    if (DelayedCallManager* delayedCalls = GetDelayedCallManager())
        delayedCalls->Update(DelayedCallManager::kAfterLoadingCompleted);
    CallService(modules.applyQualityLevel);
}
