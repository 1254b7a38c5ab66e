#include "Classes/AppController/EngineEntryPoints.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/CoreBindings/ApplicationBindings.h"
#include "Runtime/GameCenter/GameCenterState.h"

#include <csignal>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "Classes/AppController/CameraCullingAdapters.h"
#include "Classes/AppController/DazazAppController.h"
#include "Classes/AppController/DisplayList.h"
#include "Classes/AppController/DisplayManager.h"
#include "Classes/AppController/DisplayRenderSurfaces.h"
#include "Classes/AppController/ShellInputFeeds.h"
#include "Classes/AppController/ShellPlayerSettings.h"
#include "Runtime/2D/SplashScreen.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Input/StartupClock.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingInvoke.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/Player/PlayerFrame.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/Player/PlayerStartup.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/CustomRenderTextureManager.h"
#include "Runtime/Renderers/ScriptableRenderContext.h"
#include "Runtime/SceneManager/LoadOperation.h"
#include "Runtime/SceneManager/LoadSceneOperation.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderWarmup.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shell/AssetCatalogFileSystemHandler.h"
#include "Runtime/Shell/DeferredShellEvents.h"
#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Shell/DeviceState.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/Shell/ScriptMessageQueue.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "Runtime/math/XorshiftRandom.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingRuntime.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSLog.h"
#include "platform/ios/NSRunLoop.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/iPhoneInput.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/StackFrames.h"

const char* AppControllerClassName = "DazazAppController";

bool gSystemVersionAtLeast7_0 = false;
bool gSystemVersionAtLeast8_0 = false;
bool gSystemVersionAtLeast9_0 = false;
bool gSystemVersionAtLeast9_1 = false;

namespace
{
// The player-loop slot of the time-sliced texture uploads.
const int kTextureUploadsSlot = PlayerLoopSlot::ApplyAsyncUploadSettings;
// The per-frame step of material-rendered textures, before rendering.
const int kCustomRenderTexturesSlot = PlayerLoopSlot::TextureUploads;
// Managed finalizers, once per frame after the frame's script work.
const int kPendingFinalizersSlot = PlayerLoopSlot::PendingFinalizers;
const char* const kPendingFinalizersOwner = "scripting runtime";

// The shell's side of the engine's state; main thread only.
struct ShellEngineState
{
    LoadSceneOperation* pendingFirstSceneOperation = nullptr;
    bool suppressNextPauseBroadcast = false;
    bool inputReadySeen = false;
    ScreenManagerIPhone* screenManager = nullptr;
    // The data assets of the bundle under "res:", mounted before anything loads.
    AssetCatalogFileSystemHandler* resFileSystemHandler = nullptr;
};
ShellEngineState gState;

void MountAssetCatalogFileSystem()
{
    if (gState.resFileSystemHandler != nullptr)
        return;
    gState.resFileSystemHandler = NewWithLabel<AssetCatalogFileSystemHandler>(kMemPermanent, "res:");
    GetFileSystem().Mount(gState.resFileSystemHandler);
}

void UnmountAssetCatalogFileSystem()
{
    if (gState.resFileSystemHandler == nullptr)
        return;
    GetFileSystem().Unmount(gState.resFileSystemHandler);
    DeleteWithLabel(gState.resFileSystemHandler, kMemPermanent);
    gState.resFileSystemHandler = nullptr;
}

// The platform's numeric comparison of the device's system version with a
// literal, read anew: the flags are set once, at start.
bool SystemVersionFlag(const char* version)
{
    return CompareVersionsAtLeast(UIDevice::currentDevice().systemVersion().value_or(""), version);
}

bool StartManagedRuntime(const char* managedFolder)
{
    const char* argv[1] = {"dazaz-player"};
    return InitializeScriptingRuntime(managedFolder, managedFolder, 1, argv);
}

// The stored scripting manager (slot 5 of the global managers file); null
// when the file holds none.
MonoManager* LoadStoredScriptingManager()
{
    ManagerFileLoader* loader = GetManagerFileLoader();
    if (loader == nullptr)
        return nullptr;
    const InstanceID id = loader->GetInstanceIDFromPathAndLocalID("globalgamemanagers", kMonoManager + 1);
    return PPtr<MonoManager>::FromInstanceID(id).Get();
}

// The build's assemblies get their class records once the early managers
// are in, in the scripting manager's order, while the display's start loads
// the driver on its helper thread (this thread would soon wait for that
// load): the manager finds them open once graphics are up.
void OpenStoredAssemblies()
{
    if (MonoManager* stored = LoadStoredScriptingManager())
    {
        for (const core::string& name : stored->GetAssemblyNames())
            ro2ded::OpenAssembly(name.c_str());
    }
}

ShellStartupServices gStartupServices = {&StartManagedRuntime};

// The build's start-up methods are found in the loaded assemblies and called
// without target or arguments; the invocation logs what they throw.
class ManagedStartupMethodInvoker : public RuntimeInitializeMethodInvoker
{
public:
    const void* FindClass(const char* assembly, const char* namespaze, const char* name) override
    {
        return FindClassInLoadedAssemblies(assembly, namespaze, name);
    }
    const void* FindMethod(const void* klass, const char* name) override
    {
        return FindScriptingMethodByName(static_cast<ScriptingClassPtr>(const_cast<void*>(klass)), name, -1).method;
    }
    void InvokeStatic(const void* method) override
    {
        ManagedInvocation call(ScriptingMethodPtr(static_cast<const ro2ded::MethodInfo*>(method)));
        call.Invoke(nullptr);
    }
};
ManagedStartupMethodInvoker gStartupMethodInvoker;

bool gManagedRuntimeRunning = false;
// The scripting manager over the player's assemblies; script components of
// loaded scenes bind their classes through it.
MonoManager* gScriptingManager = nullptr;

// The manager the global managers file holds, with the build's assemblies.
// Without one the player goes on with an empty manager: the scripts of its
// scenes do not bind.
void StartScriptingManager()
{
    GameManager* stored = GetManagerFromTable(kMonoManager);
    if (stored != nullptr && stored->Is<MonoManager>())
        gScriptingManager = static_cast<MonoManager*>(stored);
    else
    {
        ErrorString("The global game managers hold no scripting manager: no assembly is loaded");
        gScriptingManager = static_cast<MonoManager*>(
            Object::CreateByType(MonoManager::GetClassTypeRecord(), kInstanceIDNone, kMemScriptManager));
        SetManagerPtrInContext(kMonoManager, gScriptingManager);
    }
    SetScriptingManager(gScriptingManager);
    // Its awakening builds the native type tables.
    gScriptingManager->AwakeAfterLoad();
}

// Collections only queue finalizers (they touch engine state, so they run
// here on the main thread): coroutine records and web-request operations
// that only their managed wrappers' finalizers give back would otherwise
// stay until shut-down.
void RunPendingFinalizersHook()
{
    if (ro2ded::HasPendingFinalizers())
        ro2ded::RunPendingFinalizers();
}

void CleanupManagedRuntime()
{
    SetPlayerLoopHook(kPendingFinalizersSlot, nullptr, kPendingFinalizersOwner);
    RemoveGameCenterCallbackDelivery();
    GetPlayerModuleServices().sendMouseEvents = nullptr;
    gManagedRuntimeRunning = false;
    // The scripting manager went with the other global managers.
    gScriptingManager = nullptr;
    SetRuntimeInitializeMethodInvoker(nullptr);
    CleanupScriptingRuntime();
    // Coroutine records whose handles the last collection still took for
    // reachable are given back here.
    FreeCoroutinesAwaitingFinalizers();
}

bool IsManagedRuntimeRunning()
{
    return gManagedRuntimeRunning;
}

// The managed engine's low-memory callback; an engine assembly without it
// is left alone.
void InvokeManagedLowMemoryCallback()
{
    const ScriptingMethodPtr method =
        FindScriptingMethod("DazazEngine.dll", "DazazEngine", "Application", "CallLowMemory");
    if (method.IsNull())
        return;
    ManagedInvocation call(method);
    call.Invoke(nullptr);
}

void SendManagedMouseEvents(int skipRenderTextureCameras)
{
    const ScriptingMethodPtr& method = GetCoreScriptingClasses().sendMouseEvents_DoSendMouseEvents;
    if (method.IsNull())
        return;
    ManagedInvocation call(method);
    call.AddInt(skipRenderTextureCameras);
    call.Invoke(nullptr);
}

void SendApplicationPauseToAll(bool paused)
{
    MessageData data;
    data.SetData(paused, MessageParameterTypeOf<bool>());
    SendMessageToAllGameObjects(kOnApplicationPause, data);
}

void CreateShellScreenManager()
{
    if (gState.screenManager == nullptr)
        gState.screenManager = CreateScreenManagerIPhone(kMemNewDelete);
}
void DestroyShellScreenManager()
{
    if (gState.screenManager != nullptr)
        ReleaseScreenManagerIPhone(gState.screenManager, kMemNewDelete);
    gState.screenManager = nullptr;
}
int ShellScreenWidth()
{
    return gState.screenManager ? gState.screenManager->GetWidth() : 0;
}
int ShellScreenHeight()
{
    return gState.screenManager ? gState.screenManager->GetHeight() : 0;
}
// Script messages go to the first active game object that the name or
// path reaches.
GameObject* FindMessageTarget(const char* path)
{
    Transform* transform = FindTransformInActiveGameObjects(path);
    return transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
}

void SetShellMouseOnScreen(bool onScreen)
{
    if (gState.screenManager != nullptr)
        gState.screenManager->SetIsFocused(onScreen);
}
void BeginShellDisplayRender(int display)
{
    if (gState.screenManager != nullptr)
        gState.screenManager->BeginDisplayRender(display);
}
bool ApplyShellScreenChange()
{
    return gState.screenManager && gState.screenManager->ApplyRequestedResolution();
}

// Queued messages reach the scripts of their target by method name.
bool SendScriptMessageToTarget(GameObject* target, const char* method, ScriptingObjectPtr argument)
{
    return target != nullptr && ScriptingSendMessage(*target, method, argument);
}

// A new sample count or sync interval re-creates the back buffer: the
// screen asks again for what is in effect.
void ReapplyScreenResolution()
{
    if (ScreenManagerIPhone* screen = gState.screenManager)
        screen->RequestCurrentResolution();
}

// After every scene load the current quality level applies again.
void ApplyCurrentQualityLevel()
{
    if (QualitySettings* quality = GetQualitySettings())
        quality->ApplySettings(-1, false);
}

// What the player and the deferred events ask of the shell.
void InstallShellServices()
{
    GetQualitySettingsHooks().screenQualityChanged = &ReapplyScreenResolution;
    PlayerShellServices& shell = GetPlayerShellServices();
    shell.displayCount = &GetDisplayCount;
    shell.isDisplayActive = &IsDisplayRenderedByPlayer;
    shell.createScreenManager = &CreateShellScreenManager;
    shell.destroyScreenManager = &DestroyShellScreenManager;
    shell.screenWidth = &ShellScreenWidth;
    shell.screenHeight = &ShellScreenHeight;
    shell.setMouseOnScreen = &SetShellMouseOnScreen;
    shell.activateDisplay = &BeginShellDisplayRender;
    shell.applyScreenChange = &ApplyShellScreenChange;
    shell.synchronizePlayerPrefs = &PlayerPrefsSave;
    shell.deliverQueuedScriptMessages = &DeliverQueuedScriptMessages;

    // The persistent data and cache paths are the app's own Documents and
    // Caches folders under its home ("-app-home"). Both are fetched here, on
    // the main thread once the command line is read, and kept.
    DocumentsPath();
    CachesPath();
    SetShellFolderProvider([] { return core::string(DocumentsPath()); }, [] { return core::string(CachesPath()); });

    ScriptMessageServices messages = GetScriptMessageServices();
    messages.sendApplicationPauseToAll = &SendApplicationPauseToAll;
    messages.notifyDisplayListChanged = &NotifyDisplaysUpdated;
    messages.completeCameraAuthorization = &CompleteUserAuthorization;
    messages.findGameObjectByPath = &FindMessageTarget;
    messages.sendScriptMessage = &SendScriptMessageToTarget;
    if (messages.boxInt == nullptr)
        messages.boxInt = [](SInt32 value) -> ScriptingObjectPtr { return ro2ded::Box<int32_t>(value); };
    if (messages.boxFloat == nullptr)
        messages.boxFloat = [](float value) -> ScriptingObjectPtr { return ro2ded::Box<float>(value); };
    if (messages.newString == nullptr)
        messages.newString = [](const char* utf8, SInt32 length) -> ScriptingObjectPtr
        { return NewScriptingStringWithLength(utf8, static_cast<size_t>(length)); };
    SetScriptMessageServices(messages);
}

// Pause calls belong to the main thread. One made elsewhere is reported and
// then handed to the main thread, where the broadcasts, the state change and
// the preferences save can run without racing the frame.
bool RunOnMainThread(void (*function)(int), int argument)
{
    if (NSRunLoop::isMainThread())
        return false;
    std::printf("Warning: Calling DazazPause functions should be done on the main thread!\n");
    std::fflush(stdout);
    NSRunLoop::mainRunLoop().post([function, argument]() { function(argument); });
    return true;
}

void SetPlayerPauseOnMainThread(int pause)
{
    // Through the services entry, as the deferred delivery does.
    if (!gState.suppressNextPauseBroadcast)
        if (void (*send)(bool) = GetScriptMessageServices().sendApplicationPauseToAll)
            send(pause == 1);
    gState.suppressNextPauseBroadcast = false;
    ChangePlayerPause(pause ? kPlayerPaused : kPlayerRunning, true);
    PlayerPrefsSave();
}

void RaisePauseOnMainThread(int)
{
    if (IsPlayerPaused())
        return;
    if (!IsApplicationResumePending())
    {
        gState.suppressNextPauseBroadcast = true;
        RaiseApplicationPaused();
    }
}

void RaiseResumeOnMainThread(int)
{
    if (!IsPlayerPaused())
        return;
    if (!IsApplicationPausePending())
    {
        gState.suppressNextPauseBroadcast = true;
        RaiseApplicationResumed();
    }
}

// The built-in time values; seconds < 0 reads the time manager.
void SetShaderTimeService(double seconds)
{
    ShaderForm::SetShaderTime(float(seconds));
}

// A new screen size changes the aspect of the cameras that follow it.
void RefreshCameraAspects()
{
    if (CameraManager* manager = GetCameraManager())
        manager->ResetCameraAspects();
}

// The shader runtime's parts of graphics start-up, the frame and shut-down.
void InstallShaderServices(PlayerModuleServices& modules)
{
    // Once per initialised period: the maximum level of detail becomes the
    // largest int32 and the globals count as initialised.
    modules.setGlobalShaderMaximumLOD = &ShaderForm::InitializeGlobals;
    modules.setShaderTime = &SetShaderTimeService;
    modules.createGlobalShaderProperties = &ShaderPassContext::CreateGlobal;
    modules.shaderEndOfFrame = &Shader::ProcessPendingRepairs;
    modules.warmUpPreloadedShaders = []
    {
        if (GraphicsSettings* settings = GetGraphicsSettings())
            settings->WarmUpPreloadedShaders();
    };
    modules.releaseShaderResources = &Shader::CleanupDefaults;
    modules.destroyGlobalShaderProperties = &ShaderPassContext::DestroyGlobal;
}
} // namespace

ShellStartupServices& GetShellStartupServices()
{
    return gStartupServices;
}

ScreenManagerIPhone* GetShellScreenManager()
{
    return gState.screenManager;
}

void FailStartup(const char* message)
{
    PrintToConsole("   %s\n", message);
    std::fflush(stdout);
    std::fflush(stderr);
    // Engine threads may already run; nothing of a partial start is torn down.
    _exit(1);
}

namespace
{
// On the virtual clock the engine's time is the run loop's: a run plays the
// same whatever the machine's speed, down to the time scripts and tweens
// read.
double VirtualTimeSinceStartup()
{
    return NSRunLoop::mainRunLoop().now();
}
constexpr UInt32 kVirtualClockRandomSeed = 1;

// The first scene's last wait round, on the main thread's own context (the
// driver makes a draw's code per context): only when this thread drives the
// device itself; its state objects are put back after.
void PrimeFirstSceneDrawStates(double seconds)
{
    if (!IsGfxDeviceActive() || !IsRealGfxDeviceThreadOwner() || &GetRealGfxDevice() != &GetGfxDevice())
        return;
    GfxDeviceGLES* device = dynamic_cast<GfxDeviceGLES*>(&GetRealGfxDevice());
    if (device == nullptr)
        return;
    const GfxDeviceGLES::StateObjects saved = device->GetStateObjects();
    PrimeLoadedMaterialDrawStates(seconds);
    device->SetStateObjects(saved);
}
} // namespace

void RecordStartTime()
{
    GetTimeSinceStartup();
}

bool NSLogConsoleHook(int channel, const char* format, va_list args)
{
    (void)channel;
    const core::string line = FormatStringVA(format, args);
    // The system log keeps one entry per line it is given.
    const size_t length = line.size() - (line.size() != 0 && line.c_str()[line.size() - 1] == '\n' ? 1 : 0);
    NSLog("%.*s", int(length), line.c_str());
    return true;
}

void InitTrampoline()
{
    gSystemVersionAtLeast7_0 = SystemVersionFlag("7.0");
    gSystemVersionAtLeast8_0 = SystemVersionFlag("8.0");
    gSystemVersionAtLeast9_0 = SystemVersionFlag("9.0");
    gSystemVersionAtLeast9_1 = SystemVersionFlag("9.1");
    // Touch processing reads touch types and radii only where the system has them.
    iPhoneInput::SetSystemVersionFlags(gSystemVersionAtLeast8_0, gSystemVersionAtLeast9_0, gSystemVersionAtLeast9_1);
    iPhoneInput::SetStylusCapableDeviceQuery(&DeviceIsStylusCapable);
    // The graphics back ends ask the shell's device state for the system
    // version and their video-memory estimate.
    GetGfxShellServices().isSystemVersionAtLeast = &IsSystemVersionAtLeast;
    GetGfxShellServices().videoMemoryEstimateMB = &GetGraphicsMemorySizeMB;
    // Output that is not a file (a terminal, a pipe) is not kept: console
    // lines then go to the system log as well.
    std::fputs("\n", stdout);
    if (std::ftell(stdout) < 0)
        SetConsoleHook(&NSLogConsoleHook);
}

void RegisterProgramFeatures()
{
    EnableShellFeatures();
}

void InitEngineRuntime(int argc, char** argv)
{
    InitCommandLine(argc, argv);
    if (NSRunLoop::mainRunLoop().usesVirtualTime())
    {
        SetStartupClock(&VirtualTimeSinceStartup);
        // Scripts' random numbers (a tween's shake) start from the same seed
        // in every run, not from the calendar time.
        GetScriptingRandom().Seed(kVirtualClockRandomSeed);
    }
    ParseGfxThreadingOptions();
    InitRuntimeOnce();
    InstallShellServices();
    InstallShellInputFeeds();
}

void StartEngineWithoutGraphics(const char* bundlePath)
{
    const core::string bundle(bundlePath);
    const core::string dataFolder = AppendPathName(bundle, core::string("Data"));
    // The application's folders (Application.dataPath, the scripts' folder)
    // follow the bundle, whatever the process's working folder is.
    GetFileSystem().SetApplicationFolder(bundle.c_str());
    const core::string managedFolder = AppendPathName(dataFolder, core::string("Managed"));
    if (!gStartupServices.startManagedRuntime(managedFolder.c_str()))
        FailStartup("RO2DED intialization failed");
    gManagedRuntimeRunning = true;
    SetPlayerLoopHook(kPendingFinalizersSlot, &RunPendingFinalizersHook, kPendingFinalizersOwner);
    InstallGameCenterCallbackDelivery();
    PlayerModuleServices& modules = GetPlayerModuleServices();
    modules.shutdownScripting = &CleanupManagedRuntime;
    modules.collectGarbage = &CollectScriptingGarbage;
    modules.isScriptingAvailable = &IsManagedRuntimeRunning;
    modules.invokeLowMemoryCallback = &InvokeManagedLowMemoryCallback;
    modules.sendMouseEvents = &SendManagedMouseEvents;
    InstallShaderServices(modules);
    // Cameras register with the manager as the first scene wakes them.
    InstallCameraModule();
    InstallRenderLoopModule();
    InstallCameraCullingServices();
    modules.renderOffscreenCameras = &RenderOffscreenCamerasOfManager;
    modules.renderCameras = &RenderCamerasOfManager;
    modules.prepareFrameForRendering = &PrepareCamerasForRendering;
    modules.applyQualityLevel = &ApplyCurrentQualityLevel;
    CameraHostServices& cameraHost = GetCameraHostServices();
    cameraHost.screenWidth = &ShellScreenWidth;
    cameraHost.screenHeight = &ShellScreenHeight;
    cameraHost.isScriptingRunning = &IsManagedRuntimeRunning;
    cameraHost.renderWithCustomPipeline = &RenderCamerasWithCustomPipeline;
    // A camera rendered from script places and updates the canvases first.
    cameraHost.prepareScriptRender = [] { CallCanvasHooksA(0); };
    cameraHost.billboardsFaceCameraPosition = []
    {
        const QualitySettings* quality = GetQualitySettings();
        return quality != nullptr && quality->GetCurrentIndex() >= 0 &&
               quality->GetCurrentIndex() < quality->GetLevelCount() &&
               quality->GetCurrent().billboardsFaceCameraPosition;
    };
    cameraHost.qualityAntiAliasing = []
    {
        const QualitySettings* quality = GetQualitySettings();
        return quality != nullptr && quality->GetCurrentIndex() >= 0 &&
                       quality->GetCurrentIndex() < quality->GetLevelCount()
                   ? int(quality->GetCurrent().antiAliasing)
                   : 0;
    };
    SetScreenCameraAspectRefresh(&RefreshCameraAspects);
    SetRuntimeInitializeMethodInvoker(&gStartupMethodInvoker);
    MountAssetCatalogFileSystem();
    // Audio reaches the frame through its hooks, before the first frame.
    RegisterAudioModule();

    if (!PlayerInitEngineNoGraphics(dataFolder, bundle))
        FailStartup("engine intialization failed");
    OpenStoredAssemblies();

    if (gState.screenManager != nullptr)
        ApplyOrientationSettings(*gState.screenManager);
    ApplyMotionSettings();
}

void StartEngineGraphics(bool forceDirectRendering)
{
    // The shell passes false: the threading mode is the command line's
    // (-force-gfx-direct and the others). True is for a host that must keep
    // the device on its own thread whatever the options say.
    if (forceDirectRendering)
        SetRequestedGfxThreadingMode(kGfxThreadingModeDirect);
    RenderTexture::InstallBackBufferActivation();
    if (InitializeGfxDevice(0) == nullptr)
        FailStartup("gfx device intialization failed");
    if (!PlayerInitEngineGraphics())
        FailStartup("gfx intialization failed");
    InitializeBuiltinTextures();
    if (gState.screenManager != nullptr)
        gState.screenManager->GetLowerResBlitTexture();
    // The accelerometer, and the gyroscope where the program enables it, run
    // from here on, before any script asks for them. The input state is not
    // reset here: no device touch can be held yet, and the touches the
    // command line feeds for the first frame are already published.
    iPhoneInput::StartMotionSensors();
    // The splash draws over every frame until it finished.
    GetPlayerModuleServices().drawSplashScreen = [](int) { DrawSplashOverlay(); };
    if (IsSplashScreenEnabled())
        BeginSplashScreen();
    // Streamed texture pixels: uploaded in time slices every frame and in
    // every step of a running load.
    CreateAsyncUploadManager();
    InstallAsyncUploadDeviceHandlers();
    SetPlayerLoopHook(kTextureUploadsSlot, &AsyncUploadTimeSlicedUpdate, "texture uploads");
    PreloadManager::SetUpdateStepHook(&AsyncUploadTimeSlicedUpdate);
    // The first scene's wait spends its last round having the driver make
    // the code of the loaded materials' first draws.
    PreloadManager::SetFirstSceneWaitHook(&PrimeFirstSceneDrawStates);
    // Load operations hand a streamed texture over once its upload completed.
    TextureUploadQueries uploadQueries;
    uploadQueries.getRecord = &GetTextureAsyncUploadRecord;
    uploadQueries.isComplete = &IsTextureUploadComplete;
    SetTextureUploadQueries(uploadQueries);
    InitRenderBufferManager();
    SetPlayerLoopHook(kCustomRenderTexturesSlot, &CustomRenderTexturesHook, "custom render textures");
    GetGlobalCallbacks().sceneLoadCompleted.Register(&GarbageCollectAllTempBuffers);
    // Each frame start returns temporaries idle for longer than the limit.
    GetPlayerModuleServices().advanceRenderBufferManager = [](int frameLimit)
    { GetRenderBufferManager().GarbageCollect(frameLimit); };
    // With the global managers loaded, as the scripting manager is one of them.
    if (gManagedRuntimeRunning && gScriptingManager == nullptr)
        StartScriptingManager();
}

void LoadFirstSceneFromShell()
{
    // The first scene's scripts log with managed stack traces; their names
    // come from an index of the program's symbols, made meanwhile while this
    // thread waits for the scene's file.
    ro2ded::IndexStackFrameNamesAhead();
    PassDisplayListToScripts();
    if (!IsSplashScreenEnabled())
        LoadFirstScene(false);
    else
    {
        // While the splash shows, the scene loads but waits to be activated.
        gState.pendingFirstSceneOperation = LoadFirstScene(true);
        if (gState.pendingFirstSceneOperation != nullptr)
            gState.pendingFirstSceneOperation->SetAllowSceneActivation(false);
    }
    if (IsGfxDeviceActive())
        GetGfxDevice().BeginFrameStats();
}

void RunFrameFromShell(bool batch)
{
    SetBatchMode(batch);
    SetFrameRenderingEnabled(!batch);
    PlayerLoop();
    // The main display's presenter takes it from the resolved frame.
    if (!MainDisplayCapturesScreenshots())
        CaptureQueuedScreenshot();
    EndShellInputFrame();

    // The first scene waits behind the splash: once the logos are over, the
    // fade-out holds at its start until the scene has loaded and activated.
    if (IsSplashScreenEnabled() && gState.pendingFirstSceneOperation != nullptr &&
        (IsSplashScreenFadingOut() || IsSplashScreenFinished()))
    {
        LoadSceneOperation* operation = gState.pendingFirstSceneOperation;
        if (operation->IsDone())
        {
            operation->Release();
            gState.pendingFirstSceneOperation = nullptr;
            PauseSplashScreen(false);
        }
        else if (!operation->GetAllowSceneActivation())
        {
            operation->SetAllowSceneActivation(true);
            BeginSplashScreenFadeOut();
            PauseSplashScreen(true);
        }
    }

    InputManager* input = GetInputManager();
    if (input == nullptr)
        return;
    if (input->GetShouldQuit())
    {
        ShutdownEngineFromShell();
        QuitApplication();
        return;
    }
    if (input->GetShouldUnload())
    {
        ShutdownEngineFromShell();
        DestroyAppDisplayLink();
    }
}

void ShutdownEngineFromShell()
{
    if (!IsRuntimeInitialized())
        return;
    if (gState.pendingFirstSceneOperation != nullptr)
    {
        gState.pendingFirstSceneOperation->Release();
        gState.pendingFirstSceneOperation = nullptr;
    }
    GetPlayerModuleServices().drawSplashScreen = nullptr;
    ResetSplashScreen();
    CleanupPlayer(true);
    UnregisterAudioModule();
    SetScreenCameraAspectRefresh(nullptr);
    UninstallRenderLoopModule();
    UninstallCameraCullingServices();
    UninstallCameraModule();
    GetCameraHostServices() = CameraHostServices();
    PlayerModuleServices& modules = GetPlayerModuleServices();
    modules.renderOffscreenCameras = nullptr;
    modules.renderCameras = nullptr;
    modules.prepareFrameForRendering = nullptr;
    modules.applyQualityLevel = nullptr;
    SetPlayerLoopHook(kTextureUploadsSlot, nullptr, "texture uploads");
    SetPlayerLoopHook(kCustomRenderTexturesSlot, nullptr, "custom render textures");
    PreloadManager::SetUpdateStepHook(nullptr);
    PreloadManager::SetFirstSceneWaitHook(nullptr);
    SetTextureUploadQueries(TextureUploadQueries());
    DestroyAsyncUploadManager();
    GetGlobalCallbacks().sceneLoadCompleted.Unregister(&GarbageCollectAllTempBuffers);
    GetPlayerModuleServices().advanceRenderBufferManager = nullptr;
    CleanupRenderBufferManager();
    // The displays' wrappers and the final blit go while the device is there.
    if (IsGfxDeviceActive())
    {
        DestroyEngineBuffersOnAllDisplays();
        ReleaseFinalBlit();
    }
    DestroyGfxDevice();
    UnmountAssetCatalogFileSystem();
    CleanupRuntime();
}

void FinishRenderingForReorientation()
{
    if (IsGfxDeviceActive())
        GetGfxDevice().FinishRendering();
}

void SetPlayerFocus(bool focused)
{
    // Losing focus also takes the cursor lock away.
    if (!focused && gState.screenManager != nullptr)
    {
        gState.screenManager->SetIsFocused(false);
        gState.screenManager->SetAllowCursorLock(false);
    }
    BroadcastApplicationFocus(focused);
}

void SetPlayerPause(int pause)
{
    if (RunOnMainThread(&SetPlayerPauseOnMainThread, pause))
        return;
    SetPlayerPauseOnMainThread(pause);
}

void RaisePauseFromShell()
{
    if (RunOnMainThread(&RaisePauseOnMainThread, 0))
        return;
    RaisePauseOnMainThread(0);
}

void RaiseResumeFromShell()
{
    if (RunOnMainThread(&RaiseResumeOnMainThread, 0))
        return;
    RaiseResumeOnMainThread(0);
}

void NotifyLowMemory()
{
    HandleLowMemory();
}

void UpdateInputBeforeFrame()
{
    if (GetPlayerState() != kPlayerRunning)
        return;
    // Touches and sensors come from the shell's feed; the first ready frame
    // is noted.
    gState.inputReadySeen = true;
}

int SelectRenderingApiCandidates(int capacity, int* candidates)
{
    int written = ReadRenderingApiCandidates(capacity, candidates);
    if (written == 0 && capacity > 0)
    {
        candidates[0] = 2;
        written = 1;
    }
    return written;
}

void RequestRenderingResolution(unsigned width, unsigned height)
{
    if (width != 0 && height != 0)
        PrintToConsole("Requesting Resolution: %ux%u\n", width, height);
    else
        PrintToConsole("Requesting Native Resolution\n");
    if (gState.screenManager != nullptr)
        gState.screenManager->RequestResolution(SInt32(width), SInt32(height), 1, -1);
}

void GetRequestedRenderingSize(int* width, int* height)
{
    const ScreenState& screen = GetScreenState();
    *width = screen.requestedWidth > 0 ? screen.requestedWidth : screen.currentWidth;
    *height = screen.requestedHeight > 0 ? screen.requestedHeight : screen.currentHeight;
}

bool IsOrientationEnabled(int orientation)
{
    if (gState.screenManager == nullptr || orientation < 1 || orientation > 4)
        return false;
    return gState.screenManager->GetAllowedOrientation(1u << (orientation - 1));
}

bool IsOrientationRequestPending()
{
    return GetScreenState().orientationRequestPending;
}

bool IsAutoRotationRequested()
{
    return GetScreenState().autoRotationRequested;
}

namespace
{
// Kept for the process once read: the bundle's Info does not change while
// the app runs.
struct LaunchStoryboardNameCache
{
    bool read = false;
    bool present = false;
    std::string name;
};
LaunchStoryboardNameCache gLaunchStoryboardName;
} // namespace

const char* GetLaunchStoryboardName()
{
    LaunchStoryboardNameCache& cache = gLaunchStoryboardName;
    if (!cache.read)
    {
        NSBundle& bundle = NSBundle::mainBundle();
        cache.read = true;
        cache.present = bundle.hasInfoKey("UILaunchStoryboardName");
        cache.name = cache.present ? bundle.infoString("UILaunchStoryboardName") : std::string();
    }
    return cache.present ? cache.name.c_str() : nullptr;
}

void ResetLaunchStoryboardName()
{
    gLaunchStoryboardName = LaunchStoryboardNameCache();
}
