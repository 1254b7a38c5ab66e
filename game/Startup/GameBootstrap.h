#pragma once

#include <cstdint>

#include "game/JsRuntime/JsBehaviour.h"
#include "game/Loader/MessageBoxSeam.h"
#include "managed/engine/Component.h"

struct LaunchInfo;

struct GameBootstrap;
struct VersionInfo;

// The client's build number, which the version gate compares with the
// server's figures.
struct ClientBuild : System::Object
{
    static inline int32_t BuildNumber = 200506;
    static constexpr const char* kVersionPrefix = "Build ";

    static System::String* VersionText();
    static void DefineClass(ro2ded::ClassBuilder<ClientBuild>& c);
};

// The store button of one run of the version gate.
struct StoreRedirect : System::Object
{
    VersionInfo* info = nullptr;
    GameBootstrap* bootstrap = nullptr;

    void OpenStore();
    static void DefineClass(ro2ded::ClassBuilder<StoreRedirect>& c);
};

// The game's script behaviour on the persistent game root.
struct GameRootBehaviour : JsBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<GameRootBehaviour>& c);
};

// The first scene's component: runs the start-up road from configuration
// to the game's scripts as a chain of steps, each starting an asynchronous
// operation and naming the next; every failure ends in a dialog that
// retries, opens the store or quits.
struct GameBootstrap : DazazEngine::MonoBehaviour
{
    System::String* networkTimerName = nullptr;

    static inline GameBootstrap* Instance = nullptr;
    static inline DialogAction* s_QuitCancel = nullptr;
    static inline System::Object* s_StatusCallback = nullptr;
    static inline DialogAction* s_RestartConfirm = nullptr;

    static constexpr const char* kNetworkTimerName = "GameBootstrap.network";
    static constexpr const char* kMarkerFile = "first_launch.marker";
    static constexpr const char* kProtectionFile = "AppProtection.json";
    static constexpr const char* kLocalLaunchInfo = "LaunchInfo";
    static constexpr const char* kRootPrefab = "GameRoot";
    static constexpr const char* kScriptPrefab = "ScriptRoot";
    static constexpr const char* kScriptClass = "GameMain";
    static constexpr const char* kNeutralStatus = "Loading…";
    static constexpr const char* kNoNetworkText = "none";
    static constexpr int32_t kRootCategory = 10;
    static constexpr float kNetworkWaitSeconds = 60.0f;

    // The platform facts and actions the road uses; the engine's unless a
    // test installs its own.
    struct Platform
    {
        int32_t (*platform)();
        bool (*isEditor)();
        int32_t (*reachability)();
        void (*quit)();
        void (*openUrl)(System::String* url);
        bool (*escapePressed)();
    };
    static inline const Platform* platform = nullptr;
    static const Platform& CurrentPlatform();
    // Where the first-launch marker lies; the storage paths' persistent
    // root unless set (tests).
    static inline System::String* persistentRootOverride = nullptr;

    GameBootstrap();
    static GameBootstrap* get_Instance() { return Instance; }

    void Awake();
    void Start();
    void Update();

    static void FitWindow();
    void StartUp();
    bool WaitForNetworkOnFirstLaunch();
    void OnNetworkWaitTick(float remaining);
    static void RunWhenOnline(DialogAction* action);
    void BeginVersionCheck();
    void OnServerListReady();
    void OnVersionText(System::String* text);
    // The version file's text as the road takes it: null, with an error
    // line, for text that does not read or names no usable content root.
    static LaunchInfo* ReadLaunchInfo(System::String* text);
    void StartAssetLoader();
    void OnLoaderReady(bool restart);
    void RestartRequired();
    void ContinueStartUp();
    void StartUpdate();
    void CheckClientVersion();
    void CheckPackages();
    void CheckIndex();
    void LogMemory();
    void LoadShaders();
    void CreateGameRoot();
    void MissGameRoot(const char* prefab);
    void ShowRetryDialog(System::String* message);
    void ShowFatalMessage(System::String* message);
    static void Quit();

    static void SetStatusText(System::String* text);
    void HandOver(DazazEngine::GameObject* parent);
    static void HideLoadingScreen();

    // The network type text of the engine's reachability.
    static System::String* NetworkTypeName();
    // Hands the protected file names, key and marker of the application's
    // protection settings to the package-file service.
    static void ConfigureProtection();

    static void DefineClass(ro2ded::ClassBuilder<GameBootstrap>& c);

private:
    DialogAction* Step(void (GameBootstrap::*step)());
    static void ShowDialog(System::String* message, DialogAction* onConfirm, DialogAction* onCancel, int32_t pivot,
                           const char* confirmLabel, const char* cancelLabel);
};
