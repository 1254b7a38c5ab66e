/*
 * Takes the game from launch to a running game root: settings, a wait for the network, the version
 * file, the content loader, the client version gate, the package and index checks, the preload and
 * at last the two root prefabs. The stages are chained through callbacks, each one naming the
 * method that follows it. Failures end in a status line or in a dialog that tries an earlier stage
 * again or quits. The version file is kept once the content update it led to has finished.
 * Platform queries, quitting and opening the store go through CurrentPlatform, where another table
 * can be put in place.
 */
#include "game/Startup/GameBootstrap.h"

#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "game/JsonText/JsonTextUtility.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/FileStore.h"
#include "game/Platform/AppUtil.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/GameConfig.h"
#include "game/Platform/SdkBridge.h"
#include "game/Startup/AssetRequestManager.h"
#include "game/Startup/LoadingScreen.h"
#include "game/Startup/VersionFileManager.h"
#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/FpsOverlay.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Input.h"
#include "managed/engine/Resources.h"
#include "managed/engine/Screen.h"
#include "managed/engine/TextAsset.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace game_bootstrap
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}

std::string U(System::String* text)
{
    return ro2ded::ToUtf8(text);
}

void Log(const std::string& text)
{
    GameLog::Log(S("GameBootstrap: " + text));
}

// The entries are matched to the members of Platform by position, so both must keep the same
// order. CurrentPlatform returns this table when no other one is set.
const GameBootstrap::Platform kEnginePlatform = {
    [] { return DazazEngine::Application::get_platform(); },
    [] { return DazazEngine::Application::get_isEditor(); },
    [] { return DazazEngine::Application::get_internetReachability(); },
    [] { DazazEngine::Application::Quit(); },
    [](System::String* url) { DazazEngine::Application::OpenURL(url); },
    [] { return DazazEngine::Input::GetKeyDownInt(27); },
};

System::String* StreamingText(const char* name)
{
    // A reader set in GameConfig takes the place of the loader's own.
    if (GameConfig::readStreamingText != nullptr)
        return GameConfig::readStreamingText(S(name));
    return AssetLoader::ReadStreamingText(S(name));
}

// Copies byte for byte without converting. The length comes from size(), not from a terminator, so
// zero bytes inside the text are kept, and empty text gives an array of length 0.
System::ArrayOf<uint8_t>* Utf8(const std::string& text)
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    for (size_t i = 0; i < text.size(); ++i)
        (*bytes)[static_cast<int32_t>(i)] = static_cast<uint8_t>(text[i]);
    return bytes;
}

// A content root of the version file: "http://" or "https://", a usable
// host and port, then a path of plain segments. A file URL or a ".."
// segment would point the loader at local files.
bool IsUsableContentRoot(System::String* root)
{
    const std::string text = U(root);
    size_t at = 0;
    // rfind from position 0 matches only at the very start, so a scheme further inside the text
    // does not count. The test is case-sensitive. If neither scheme matches, at stays 0 and the
    // root is refused.
    for (const char* scheme : {"http://", "https://"})
        if (text.rfind(scheme, 0) == 0)
            at = std::string(scheme).size();
    if (at == 0)
        return false;
    // For https with the host part "h.test:8080" and the path "/game", at is 8 and slash is 19, so
    // the eleven characters between them are checked as host and port. Without a slash the rest of
    // the text is the host part and there is no path to check.
    const size_t slash = text.find('/', at);
    if (!VersionFileManager::IsUsableRoot(
            S(text.substr(at, slash == std::string::npos ? std::string::npos : slash - at))))
        return false;
    if (slash == std::string::npos)
        return true;
    const std::string path = text.substr(slash);
    // A percent sign is refused because "%2e%2e" would get a parent segment past the plain text
    // search below. The cast keeps bytes from 0x80 up from turning negative where char is signed,
    // which would make them count as control characters.
    for (const char c : path)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F || c == '\\' || c == '?' || c == '#' || c == '%')
            return false;
    // The added slashes let one search find a segment in the middle and at the end alike:
    // "/game/.." becomes "//game/../", which contains "/../". A name such as "..x" is not a match.
    return ("/" + path + "/").find("/../") == std::string::npos && ("/" + path + "/").find("/./") == std::string::npos;
}

// The roots the version file leads the loader to (as the configuration takes
// them): at least one, each usable; false with an error line otherwise.
bool CheckLaunchRoots(LaunchInfo* info)
{
    std::vector<System::String*> roots;
    // When extraRoots is present, rootUrl is not looked at, even if none of the three keys holds a
    // value; the list is then empty and the record is refused. A missing or empty key alone is no
    // error: with just "secondary" set there is one root.
    if (info->extraRoots != nullptr)
    {
        for (const char* key : {"primary", "secondary", "tertiary"})
        {
            System::String* root = nullptr;
            if (info->extraRoots->TryGetValue(S(key), root) && !System::String::IsNullOrEmpty(root))
                roots.push_back(root);
        }
    }
    else if (!System::String::IsNullOrEmpty(info->rootUrl))
        roots.push_back(info->rootUrl);
    if (roots.empty())
    {
        GameLog::LogError(S("GameBootstrap: the version information names no content root"));
        return false;
    }
    // One bad root refuses the whole record, even when the others are usable. The log line shows
    // no more than 80 bytes of it, as the text comes from outside and may be long.
    for (System::String* root : roots)
        if (!IsUsableContentRoot(root))
        {
            GameLog::LogError(S("GameBootstrap: the version information's content root '" + U(root).substr(0, 80) +
                                "' is no http address of a host"));
            return false;
        }
    return true;
}

// Null, with an error line, for text that is no version record or one
// that leads nowhere.
LaunchInfo* ParseLaunchInfo(System::String* text)
{
    if (System::String::IsNullOrEmpty(text))
    {
        GameLog::LogError(S("GameBootstrap: the version information is empty"));
        return nullptr;
    }
    // Errors in the JSON and in reading the record arrive as managed exceptions. They become the
    // same null as an empty text, so callers have a single failure to handle.
    try
    {
        JsonTextDocument document;
        JsonTextUtility::Parse(text, document);
        LaunchInfo* info = LaunchInfo::ReadJson(document, JsonTextUtility::Settings());
        if (info == nullptr)
            GameLog::LogError(S("GameBootstrap: the version information is empty"));
        // The null test must come first, because CheckLaunchRoots reads from info straight away.
        return info != nullptr && CheckLaunchRoots(info) ? info : nullptr;
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(
            S("GameBootstrap: the version information does not read: " + U(e.GetException()->get_Message())));
        return nullptr;
    }
}

bool IsMobile(int32_t platform)
{
    return platform == 8 || platform == 11 || platform == 18 || platform == 19 || platform == 20 || platform == 23;
}
} // namespace game_bootstrap

namespace gb = game_bootstrap;

// Opens the parser to code outside this file, with the same promise: a result that is not null has
// at least one content root, and each root was found usable.
LaunchInfo* GameBootstrap::ReadLaunchInfo(System::String* text)
{
    return gb::ParseLaunchInfo(text);
}

System::String* ClientBuild::VersionText()
{
    return gb::S(kVersionPrefix + std::to_string(BuildNumber));
}

// Runs from the Update button of the version dialog. CheckClientVersion then makes a new
// StoreRedirect, so each round works with the version information the loader holds at that moment.
void StoreRedirect::OpenStore()
{
    GameBootstrap::CurrentPlatform().openUrl(info != nullptr ? info->storeAddress : gb::S(""));
    // The dialog comes back until the installed build passes the gate.
    if (bootstrap != nullptr)
        bootstrap->CheckClientVersion();
}

// Looked up on each call, so a table set later takes effect at once. The table is returned by
// reference and has to stay alive while platform points to it.
const GameBootstrap::Platform& GameBootstrap::CurrentPlatform()
{
    return platform != nullptr ? *platform : gb::kEnginePlatform;
}

GameBootstrap::GameBootstrap() : networkTimerName(gb::S(kNetworkTimerName)) {}

// Turns a member method into an action for a dialog or for RunWhenOnline:
// Step(&GameBootstrap::StartUpdate) gives one that calls StartUpdate on this object later. The
// action holds a plain pointer to this object.
DialogAction* GameBootstrap::Step(void (GameBootstrap::*step)())
{
    GameBootstrap* self = this;
    return DialogAction::FromLambda([self, step] { (self->*step)(); });
}

void GameBootstrap::ShowDialog(System::String* message, DialogAction* onConfirm, DialogAction* onCancel, int32_t pivot,
                               const char* confirmLabel, const char* cancelLabel)
{
    MessageBoxSeam::ShowDialog(message, onConfirm, onCancel, pivot, confirmLabel, cancelLabel);
}

// The object is kept across scene loads because callbacks of the later stages still call into it;
// HandOver is what destroys it.
void GameBootstrap::Awake()
{
    Instance = this;
    DazazEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void GameBootstrap::Start()
{
    FitWindow();
    StartUp();
}

void GameBootstrap::Update()
{
    if (!CurrentPlatform().escapePressed())
        return;
    // The cancel action uses nothing of this object, so one is made on first use and shared by all
    // later quit dialogs.
    if (s_QuitCancel == nullptr)
        s_QuitCancel = DialogAction::FromLambda([] { gb::Log("quit declined"); });
    ShowDialog(gb::S("Do you want to quit the game?"), DialogAction::FromLambda([] { Quit(); }), s_QuitCancel, 4,
               "Quit", "Cancel");
}

void GameBootstrap::FitWindow()
{
    if (CurrentPlatform().platform() != 2)
        return;
    // Being too small in one direction is enough: 499 by 400 is resized, 500 by 300 is left alone.
    if (DazazEngine::Screen::get_width() < 500 || DazazEngine::Screen::get_height() <= 299)
        DazazEngine::Screen::SetResolution(800, 450, false, 0);
}

// Callers compare the result with kNoNetworkText, so only reachability 0 counts as offline. A
// value not listed here falls to the default and counts as online.
System::String* GameBootstrap::NetworkTypeName()
{
    switch (CurrentPlatform().reachability())
    {
    case 0:
        return gb::S(kNoNetworkText);
    case 1:
        return gb::S("carrier");
    default:
        return gb::S("lan");
    }
}

// Hands the package names, the key and the marker from the settings file to AppUtil. A missing
// file leaves AppUtil without this call and a file that does not read is logged; start-up goes on
// in both cases.
void GameBootstrap::ConfigureProtection()
{
    System::String* text = gb::StreamingText(kProtectionFile);
    if (System::String::IsNullOrEmpty(text))
    {
        gb::Log(std::string("no ") + kProtectionFile + "; no package file is protected");
        return;
    }
    try
    {
        JsonTextDocument document;
        JsonTextUtility::Parse(text, document);
        // FindMember may be used only on an object, so a valid JSON array or number has to be
        // turned away first.
        if (!document.IsObject())
            ro2ded::RaiseFormatException("the protection settings are no JSON object");
        // Read through a const view: the library's member iterators compare
        // unambiguously only as const ones.
        const JsonTextValue& settings = document;
        // Gives empty text for a member that is missing or is not a string. The length is passed
        // along, so a zero character inside the value does not cut it short.
        auto member = [&](const char* name) -> std::string
        {
            auto found = settings.FindMember(name);
            return found != settings.MemberEnd() && found->value.IsString()
                       ? std::string(found->value.GetString(), found->value.GetStringLength())
                       : std::string();
        };
        auto list = settings.FindMember("names");
        // A missing "names", or one that is no array, counts as zero entries; the loop then never
        // reads list, which may be the end iterator.
        const int32_t count =
            list != settings.MemberEnd() && list->value.IsArray() ? static_cast<int32_t>(list->value.Size()) : 0;
        auto* names = System::ArrayOf<System::String*>::New(count);
        for (int32_t i = 0; i < count; ++i)
        {
            // An entry that is not a string still takes its place, so the array has as many
            // elements as the JSON list: two for a list of a string and a number.
            const auto& name = list->value[static_cast<rapidjson::SizeType>(i)];
            (*names)[i] = name.IsString() ? gb::S(name.GetString()) : gb::S("");
        }
        AppUtil::Configure(names, gb::Utf8(member("key")), gb::Utf8(member("marker")));
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(
            gb::S("GameBootstrap: the protection settings do not read: " + gb::U(e.GetException()->get_Message())));
    }
}

// The order matters: GameConfig is initialised before its overlay mode is read, the request
// manager before anything is requested, and the loading screen is shown before it gets its first
// status text.
void GameBootstrap::StartUp()
{
    DazazEngine::Application::set_targetFrameRate(30);
    DazazEngine::Screen::set_sleepTimeout(-1);
    GameConfig::Init();
    SdkBridge::Prepare();
    ConfigureProtection();
    FpsOverlay* overlay = FpsOverlay::get_Instance();
    if (GameConfig::get_debugOverlayMode() == 1)
        overlay->Show();
    AssetRequestManager::get_Instance()->Init();
    LoadingScreen::Show(ClientBuild::VersionText());
    SetStatusText(gb::S("Starting…"));
    // True means the first-launch timer is running and OnNetworkWaitTick will go on from there.
    // Starting the version check here as well would run it twice.
    if (!WaitForNetworkOnFirstLaunch())
        RunWhenOnline(Step(&GameBootstrap::BeginVersionCheck));
}

// In listed build mode each status is replaced by the same neutral text, whatever stage asks. It
// is static so that the loader's shared status callback can use it without an object.
void GameBootstrap::SetStatusText(System::String* text)
{
    LoadingScreen::SetText(GameConfig::get_listedBuildMode() ? gb::S(kNeutralStatus) : text);
}

bool GameBootstrap::WaitForNetworkOnFirstLaunch()
{
    System::String* root = persistentRootOverride != nullptr ? persistentRootOverride : StoragePaths::PersistentRoot();
    System::String* marker = gb::S(gb::U(root) + "/" + kMarkerFile);
    // The marker file tells a first launch from later ones. It is written before the wait begins,
    // so a first launch that is closed while waiting is not repeated as one: the next start finds
    // the marker and goes straight on.
    if (FileStore::FileExists(marker))
        return false;
    FileStore::WriteText(marker, gb::S(""));
    GameBootstrap* self = this;
    TimerManager::get_Instance()->AddTimer(
        networkTimerName,
        TimerTickCallback::FromLambda([self](float remaining) { self->OnNetworkWaitTick(remaining); }), nullptr, false,
        kNetworkWaitSeconds, 0.1f);
    return true;
}

// Ends the wait as soon as there is a network, or when the time is up. In both cases RunWhenOnline
// checks again, so running out of time without a network leads to its Retry dialog.
void GameBootstrap::OnNetworkWaitTick(float remaining)
{
    if (!System::String::Equals(NetworkTypeName(), gb::S(kNoNetworkText)))
    {
        // The countdown is stopped before going on, since a later tick would start a second
        // version check.
        TimerManager::get_Instance()->StopCountdown(networkTimerName);
        RunWhenOnline(Step(&GameBootstrap::BeginVersionCheck));
    }
    else if (remaining <= 0.0f)
        RunWhenOnline(Step(&GameBootstrap::BeginVersionCheck));
}

// Runs action at once when there is a network; otherwise action becomes the Retry button. Pressing
// it calls action directly, without another look at the network here.
void GameBootstrap::RunWhenOnline(DialogAction* action)
{
    if (System::String::Equals(NetworkTypeName(), gb::S(kNoNetworkText)))
    {
        ShowDialog(gb::S("No network connection. Please check your connection and try again."), action, nullptr, 3,
                   "Retry", "");
        return;
    }
    action->Invoke();
}

// Start of the loop formed with ShowRetryDialog: a failed check shows the dialog, and its Retry
// button comes back to this method until the check succeeds or the player quits.
void GameBootstrap::BeginVersionCheck()
{
    SetStatusText(gb::S("Connecting to the server…"));
    GameBootstrap* self = this;
    VersionFileManager::get_Instance()->CheckVersion(
        VersionOkCallback::FromLambda([self] { self->OnServerListReady(); }),
        VersionTextCallback::FromLambda([self](System::String* message) { self->ShowRetryDialog(message); }));
}

// Gets the launch information from a text among the game's own resources when the configuration
// asks for that, or else from the version file. The first way finishes here, while the second goes
// on in OnVersionText; both need a readable record before StartAssetLoader.
void GameBootstrap::OnServerListReady()
{
    if (GameConfig::get_localVersionInfo())
    {
        auto* asset = ro2ded::As<DazazEngine::TextAsset>(
            DazazEngine::Resources::Load(gb::S(kLocalLaunchInfo), System::Type::Of<DazazEngine::TextAsset>()));
        if (asset == nullptr)
        {
            GameLog::LogError(gb::S(std::string("GameBootstrap: no local version text ") + kLocalLaunchInfo));
            return;
        }
        LaunchInfo* info = gb::ParseLaunchInfo(asset->get_text());
        if (info == nullptr)
        {
            SetStatusText(gb::S("The version information could not be read."));
            return;
        }
        GameConfig::ApplyLaunchInfo(info);
        StartAssetLoader();
        return;
    }
    SetStatusText(gb::S("Reading the version information…"));
    GameBootstrap* self = this;
    VersionFileManager::get_Instance()->LoadFile(
        gb::S(VersionFileManager::kVersionFileName),
        VersionTextCallback::FromLambda([self](System::String* text) { self->OnVersionText(text); }),
        VersionTextCallback::FromLambda([self](System::String* message) { self->ShowRetryDialog(message); }));
}

void GameBootstrap::OnVersionText(System::String* text)
{
    LaunchInfo* info = gb::ParseLaunchInfo(text);
    if (info == nullptr)
    {
        // Not kept: the next run fetches it again.
        VersionFileManager::get_Instance()->DropFile(gb::S(VersionFileManager::kVersionFileName));
        SetStatusText(gb::S("The version information could not be read."));
        return;
    }
    // Applied before the loader starts, because StartAssetLoader takes its list of URLs from
    // GameConfig.
    GameConfig::ApplyLaunchInfo(info);
    StartAssetLoader();
}

// Gives the loader three ways back: status texts, the ready signal that carries the chain on, and
// a failure message that goes to ShowFatalMessage. The status callback captures nothing, so one is
// made and shared; the other two belong to this object.
void GameBootstrap::StartAssetLoader()
{
    if (s_StatusCallback == nullptr)
        s_StatusCallback = LoaderTextCallback::FromLambda([](System::String* text) { SetStatusText(text); });
    GameBootstrap* self = this;
    AssetLoader::get_Instance()->Init(
        GameConfig::ResourceUrlList(), reinterpret_cast<LoaderTextCallback*>(s_StatusCallback),
        LoaderReadyCallback::FromLambda([self](bool restart) { self->OnLoaderReady(restart); }),
        LoaderTextCallback::FromLambda([self](System::String* message) { self->ShowFatalMessage(message); }));
}

void GameBootstrap::OnLoaderReady(bool restart)
{
    if (restart)
        RestartRequired();
    else
        ContinueStartUp();
}

// Start-up ends here in both branches, as ContinueStartUp is not called. On platform 11 the player
// is told to start the game again and the button itself does nothing; elsewhere AppUtil restarts
// the app.
void GameBootstrap::RestartRequired()
{
    if (CurrentPlatform().platform() == 11)
    {
        if (s_RestartConfirm == nullptr)
            s_RestartConfirm = DialogAction::FromLambda([] {});
        ShowDialog(gb::S("The game was updated and must be started again."), s_RestartConfirm, nullptr, 4, "OK", "");
        return;
    }
    AppUtil::RestartApp();
}

void GameBootstrap::ContinueStartUp()
{
    gb::Log("content ready");
    RunWhenOnline(Step(&GameBootstrap::StartUpdate));
}

// Can run more than once: CheckClientVersion offers it as Retry when the version information is
// missing after an update.
void GameBootstrap::StartUpdate()
{
    GameBootstrap* self = this;
    AssetLoader::get_Instance()->StartUpdate(-1, LoaderDoneCallback::FromLambda(
                                                     [self]
                                                     {
                                                         // The content root the version file named answered.
                                                         VersionFileManager::get_Instance()->KeepFile(
                                                             gb::S(VersionFileManager::kVersionFileName));
                                                         self->CheckClientVersion();
                                                     }));
}

// The tests run from the widest pass to the narrowest. Listed build mode goes straight to
// LoadShaders, the editor skips the gate but still has its packages checked, and a client outside
// both needs version information and then either a place in the build list or a high enough build
// number.
void GameBootstrap::CheckClientVersion()
{
    auto* redirect = ro2ded::New<StoreRedirect>();
    redirect->bootstrap = this;
    if (GameConfig::get_listedBuildMode())
        return LoadShaders();
    if (CurrentPlatform().isEditor())
        return CheckPackages();
    gb::Log("checking the client version");
    VersionInfo* info = AssetLoader::get_Instance()->get_remoteVersion();
    redirect->info = info;
    if (info == nullptr)
    {
        ShowDialog(gb::S("The version information is missing. Try again?"), Step(&GameBootstrap::StartUpdate), nullptr,
                   4, "Retry", "");
        return;
    }
    if (System::String::IsNullOrEmpty(info->listedBuilds))
        gb::Log("no listed builds");
    else
    {
        gb::Log("listed builds " + gb::U(info->listedBuilds));
        System::String* build = gb::S(std::to_string(ClientBuild::BuildNumber));
        // Whole pieces are compared: with "120;125", build 125 matches the second piece, while
        // build 12 matches neither. Spaces count, so "120; 125" would not match 125. A match turns
        // on listed build mode and skips the minimum build and the package checks.
        for (System::String* piece : *info->listedBuilds->Split(u';'))
            if (System::String::Equals(piece, build))
            {
                GameConfig::set_listedBuildMode(true);
                return LoadShaders();
            }
    }
    gb::Log("minimum build " + std::to_string(info->minimumBuild) + ", client build " +
            std::to_string(ClientBuild::BuildNumber));
    // Equal is enough: with a minimum of 130, build 130 goes on and build 129 gets one of the
    // dialogs below.
    if (static_cast<int64_t>(ClientBuild::BuildNumber) >= info->minimumBuild)
        return CheckPackages();
    // The action captures redirect, which holds the store address and the way back to this method
    // once the dialog's button is pressed.
    DialogAction* openStore = DialogAction::FromLambda([redirect] { redirect->OpenStore(); });
    if (info->mandatory && System::String::IsNullOrEmpty(info->storeAddress))
        // Nothing to install from: the gate stays shut.
        ShowDialog(gb::S("This version can no longer be played. Please install the new version."),
                   DialogAction::FromLambda([] { Quit(); }), nullptr, 4, "Quit", "");
    else if (info->mandatory)
        ShowDialog(gb::S("A new version is required. Please update the game."), openStore, nullptr, 4, "Update", "");
    else
        ShowDialog(gb::S("A new version is available. Update now?"), openStore, Step(&GameBootstrap::CheckPackages), 3,
                   "Update", "Later");
}

// CheckPackageVersion gives true when there is nothing to wait for, and the chain goes on at once;
// otherwise the callback takes it on later. Just one of the two may happen, or the stages that
// follow would run twice. CheckIndex works by the same rule.
void GameBootstrap::CheckPackages()
{
    GameBootstrap* self = this;
    if (AssetLoader::get_Instance()->CheckPackageVersion(
            LoaderDoneCallback::FromLambda([self] { self->CheckIndex(); })))
        CheckIndex();
}

void GameBootstrap::CheckIndex()
{
    GameBootstrap* self = this;
    if (AssetLoader::get_Instance()->CheckIndexVersion(LoaderDoneCallback::FromLambda([self] { self->LogMemory(); })))
        LogMemory();
}

void GameBootstrap::LogMemory()
{
    gb::Log("content checked");
    if (gb::IsMobile(CurrentPlatform().platform()))
    {
        // Read as unsigned, so a count above the signed 32-bit range is not shown as negative.
        // 3145728 KB is logged as 3072 MB. The figure is only logged and decides nothing.
        const uint32_t kib = static_cast<uint32_t>(DeviceServices::GetAvailableMemoryKB());
        gb::Log("free memory " + std::to_string(kib / 1024) + " MB");
    }
    LoadShaders();
}

// Both routes meet here: listed builds come straight from CheckClientVersion, the others after the
// package and index checks.
void GameBootstrap::LoadShaders()
{
    gb::Log("loading shaders");
    GameBootstrap* self = this;
    AssetLoader::get_Instance()->StartPreload(LoaderDoneCallback::FromLambda([self] { self->CreateGameRoot(); }));
}

// Each prefab is loaded, copied, and only then is its bundle unloaded, as the copy is made from
// the loaded prefab. The copies are given the plain prefab names. Of the two only the script
// object is kept across scene loads here.
void GameBootstrap::CreateGameRoot()
{
    gb::Log("creating the game root");
    AssetLoader* loader = AssetLoader::get_Instance();
    DazazEngine::Object* rootPrefab = loader->LoadAssetByKind<DazazEngine::Object>(gb::S(kRootPrefab), kRootCategory);
    if (rootPrefab == nullptr)
        return MissGameRoot(kRootPrefab);
    auto* root = ro2ded::Cast<DazazEngine::GameObject>(DazazEngine::Object::Internal_CloneSingle(rootPrefab));
    root->set_name(gb::S(kRootPrefab));
    loader->UnloadBundle(gb::S(kRootPrefab), kRootCategory, false);

    auto* scriptPrefab = loader->LoadAssetByKind<DazazEngine::GameObject>(gb::S(kScriptPrefab), kRootCategory);
    if (scriptPrefab == nullptr)
        return MissGameRoot(kScriptPrefab);
    auto* scripts = ro2ded::Cast<DazazEngine::GameObject>(DazazEngine::Object::Internal_CloneSingle(scriptPrefab));
    loader->UnloadBundle(gb::S(kScriptPrefab), kRootCategory, false);
    scripts->set_name(gb::S(kScriptPrefab));
    DazazEngine::Object::DontDestroyOnLoad(scripts);

    GameRootBehaviour* behaviour = scripts->AddComponent<GameRootBehaviour>();
    behaviour->scriptClassName = gb::S(kScriptClass);
    // Awake is called by hand after scriptClassName is set, so that this call finds the name in
    // place.
    behaviour->Awake();
}

void GameBootstrap::MissGameRoot(const char* prefab)
{
    // Content whose index holds no game root (a version record "{}" reads
    // as version 0 and names such an index) would end in a null reference
    // with nothing but its stack: it ends as a failed update does, in one
    // line naming the record and the bundle, and the failure dialog.
    AssetLoader* loader = AssetLoader::get_Instance();
    VersionInfo* record = loader->get_remoteVersion();
    // The record can be null here: listed build mode and the editor pass CheckClientVersion before
    // it tests for that.
    System::String* message =
        gb::S("GameBootstrap: the content of version record " +
              (record != nullptr ? gb::U(record->ToStringImpl()) : std::string("(none)")) + " holds no bundle " +
              gb::U(AssetLoader::BundleName(gb::S(prefab), kRootCategory)) + " of the game root");
    GameLog::LogError(message);
    // Marked before the dialog appears, so the loader already counts as failed while the message
    // is on screen.
    loader->failed = true;
    ShowFatalMessage(message);
}

// Serves both the version check and the loading of the version file. Retry goes back to
// BeginVersionCheck in either case, so a failed file load repeats the check before it.
void GameBootstrap::ShowRetryDialog(System::String* message)
{
    ShowDialog(message, Step(&GameBootstrap::BeginVersionCheck), DialogAction::FromLambda([] { Quit(); }), 3, "Retry",
               "Quit");
}

void GameBootstrap::ShowFatalMessage(System::String* message)
{
    // A version file that led to no content is not kept; one the content
    // answered for this run stays.
    VersionFileManager::get_Instance()->DropFile(gb::S(VersionFileManager::kVersionFileName));
    // With no message there is nothing to show, so the game quits without a dialog.
    if (System::String::IsNullOrEmpty(message))
        return Quit();
    // The button quits, and says so; a two-letter caption ("OK") would be
    // spaced out letter by letter by the dialog.
    ShowDialog(message, DialogAction::FromLambda([] { Quit(); }), nullptr, 4, "Quit", "");
}

void GameBootstrap::Quit()
{
    CurrentPlatform().quit();
}

// Ends this object's part once the game has taken over. The loading screen is not hidden but
// passed on to parent; HideLoadingScreen is a separate call for when it is no longer wanted.
void GameBootstrap::HandOver(DazazEngine::GameObject* parent)
{
    get_gameObject()->SetActive(false);
    DazazEngine::Object::Destroy(get_gameObject(), 0.0f);
    LoadingScreen::Attach(parent);
}

void GameBootstrap::HideLoadingScreen()
{
    LoadingScreen::Hide();
}

void ClientBuild::DefineClass(ro2ded::ClassBuilder<ClientBuild>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ClientBuild")
        .Constructor<>()
        .StaticField("BuildNumber", &ClientBuild::BuildNumber)
        .Method("VersionText", &ClientBuild::VersionText);
}

void StoreRedirect::DefineClass(ro2ded::ClassBuilder<StoreRedirect>& c)
{
    c.Name("Assembly-CSharp.dll", "", "StoreRedirect").Method("OpenStore", &StoreRedirect::OpenStore);
}

void GameRootBehaviour::DefineClass(ro2ded::ClassBuilder<GameRootBehaviour>& c)
{
    c.Name("Assembly-CSharp.dll", "", "GameRootBehaviour").Parent<JsBehaviour>();
}

void GameBootstrap::DefineClass(ro2ded::ClassBuilder<GameBootstrap>& c)
{
    // Only the methods listed here are registered by name. Stages such as BeginVersionCheck and
    // CheckPackages are not, as they are reached through Step and the C++ callbacks.
    c.Name("Assembly-CSharp.dll", "", "GameBootstrap")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Field("networkTimerName", &GameBootstrap::networkTimerName)
        .Method("get_Instance", &GameBootstrap::get_Instance)
        .Method("Awake", &GameBootstrap::Awake)
        .Method("Start", &GameBootstrap::Start)
        .Method("Update", &GameBootstrap::Update)
        .Method("WaitForNetworkOnFirstLaunch", &GameBootstrap::WaitForNetworkOnFirstLaunch)
        .Method("SetStatusText", &GameBootstrap::SetStatusText)
        .Method("HandOver", &GameBootstrap::HandOver)
        .Method("HideLoadingScreen", &GameBootstrap::HideLoadingScreen);
}
