// The native side of "DazazEngine.Application": quitting, folders, identity,
// frame rate, the log callback, stack-trace settings, reachability and
// permissions, on the iOS player.

#include "Runtime/CoreBindings/ApplicationBindings.h"

#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include "Runtime/CoreBindings/AdvertisingIdentifierService.h"
#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Platform/PlatformQueries.h"
#include "Runtime/Player/PlayerApplicationEvents.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/SceneManager/PreloadManager.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/Shell/DeferredShellEvents.h"
#include "Runtime/Shell/DeviceState.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSURLBackupExclusion.h"
#include "platform/ios/SCNetworkReachability.h"
#include "platform/ios/ScreenshotQueue.h"
#include "platform/ios/UIApplication.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/String.h"

namespace ApplicationBindingsDetail
{
void ForwardLogToScripts(const char* message, const char* stackTrace, LogType type, bool mainThread)
{
    // Messages may be logged while there is no scripting manager, or on a thread the scripting
    // runtime has not attached. Managed code cannot be called then, so they are not forwarded.
    if (GetScriptingManager() == nullptr || !IsScriptingThreadAttached())
        return;
    ScriptingMethodPtr method = GetCoreScriptingClasses().application_CallLogCallback;
    if (method.IsNull())
        return;
    ManagedInvocation invocation(method);
    invocation.AddString(message);
    invocation.AddString(stackTrace);
    invocation.AddInt(type);
    invocation.AddBool(mainThread);
    invocation.Invoke(nullptr);
}

CallbackArray4<const char*, const char*, LogType, bool>& LogCallbacks()
{
    return GetGlobalCallbacks().logMessage;
}
} // namespace ApplicationBindingsDetail

// Walks the registered log callbacks and compares function pointers. The cast brings the forwarder
// to the untyped form in which the entries keep their function, and an entry with user data does
// not count as this registration.
bool IsApplicationLogCallbackDefined()
{
    auto& callbacks = ApplicationBindingsDetail::LogCallbacks();
    for (UInt32 i = 0; i < callbacks.GetCount(); ++i)
    {
        const auto& entry = callbacks.GetEntry(i);
        if (entry.function == reinterpret_cast<void (*)()>(&ApplicationBindingsDetail::ForwardLogToScripts) &&
            entry.userData == nullptr)
            return true;
    }
    return false;
}

// The check before registering matters when scripts ask twice: a second entry would hand them each
// message two times.
void SetApplicationLogCallbackDefined(bool defined)
{
    auto& callbacks = ApplicationBindingsDetail::LogCallbacks();
    if (!defined)
        callbacks.Unregister(&ApplicationBindingsDetail::ForwardLogToScripts);
    else if (!IsApplicationLogCallbackDefined())
        callbacks.Register(&ApplicationBindingsDetail::ForwardLogToScripts);
}

// The empty result doubles as the refusal, on which CaptureScreenshot requests nothing. For
// example, "shot.png" is joined to the documents folder, while "a/shot.png", ".." and an empty
// name log the error and give an empty path.
core::string ScreenshotPathForFileName(const core::string& fileName)
{
    // A script's file name stays inside the documents folder: no separator,
    // and not a name of the folder itself or of its parent.
    if (fileName.empty() || fileName.find('/') != core::string::npos || fileName.find('\\') != core::string::npos ||
        fileName == "." || fileName == "..")
    {
        ErrorString(
            FormatString("CaptureScreenshot: the file name \"%s\" must not contain a path", fileName.c_str()).c_str());
        return core::string();
    }
    return AppendPathName(NSDocumentDirectory().c_str(), fileName);
}

// Reads the flag bits of the system's reachability API. Flags 0x2 give 2 and 0x40002 give 1; 0x6
// gives 0, since a connection would have to be made first, but 0x40006 still gives 1. Flags that
// could not be read count as no network.
int InternetReachabilityFromFlags(bool readable, unsigned int flags)
{
    const unsigned int kReachable = 0x2, kConnectionRequired = 0x4, kIsWWAN = 0x40000;
    if (!readable || (flags & kReachable) == 0)
        return 0;
    // A connection that has yet to be established counts as none, except on the carrier network,
    // which is reported as reachable in that state too.
    if ((flags & kConnectionRequired) != 0 && (flags & kIsWWAN) == 0)
        return 0;
    return (flags & kIsWWAN) != 0 ? 1 : 2;
}

namespace ApplicationBindingsDetail
{
// Gives one device's state in the numbers of GetUserAuthorizationState. A device that does not
// exist counts as denied, so nobody is prompted for it, and the default case takes in each status
// other than authorized and undetermined.
int DeviceAuthorizationState(AVCaptureDevice::MediaType type)
{
    if (!AVCaptureDevice::HasDevice(type))
        return 2;
    switch (AVCaptureDevice::authorizationStatus(type))
    {
    case AVCaptureDevice::kAuthorized:
        return 1;
    case AVCaptureDevice::kNotDetermined:
        return 0;
    default:
        return 2;
    }
}

// A request whose answer was known at once. Neither kind of permission
// request reports progress.
class AVCaptureAuthDoneOperation : public AsyncOperation
{
public:
    bool IsDone() override { return true; }
    float GetProgress() override { return 0.0f; }
};

// Waits for one answer per requested device. Answers come on the platform's
// threads: the last one only raises the shell's flag, and the main thread
// finishes the operation in the next frame.
class AVCaptureAuthOperation : public AsyncOperation
{
public:
    // The count must equal the number of access requests that will call Answered. With a higher
    // count the operation would never finish, with a lower one it would finish before the last
    // answer.
    explicit AVCaptureAuthOperation(int waiting) : m_Waiting(waiting) {}
    // The acquire pairs with the release in MarkDone, so a thread that sees the operation done
    // also sees what was written before it was marked.
    bool IsDone() override { return m_Done.load(std::memory_order_acquire); }
    float GetProgress() override { return 0.0f; }
    void Answered()
    {
        // fetch_sub returns the value before the subtraction, so the call that gets 1 is the last
        // one. With two devices the first answer gets 2 and raises nothing, and the second gets 1
        // and raises the flag, in whichever order or on whichever threads they come.
        if (m_Waiting.fetch_sub(1, std::memory_order_acq_rel) == 1)
            RaiseCameraAuthorizationFinished();
    }
    bool AllAnswered() const { return m_Waiting.load(std::memory_order_acquire) <= 0; }
    void MarkDone() { m_Done.store(true, std::memory_order_release); }

private:
    // Answers still outstanding. It reaches 0 on a platform thread, while m_Done changes later in
    // CompleteUserAuthorization, so between the two the operation is answered but not yet done.
    std::atomic<int> m_Waiting;
    std::atomic<bool> m_Done{false};
};

// The one request that still waits, or null. The slot owns a reference, which keeps the operation
// alive for the platform's callbacks even when the caller has already released its own.
AVCaptureAuthOperation* gPendingAuthorization = nullptr;
} // namespace ApplicationBindingsDetail

// Returns without any change while no request is pending or an answer is still missing, so an
// early call leaves the request in its slot for a later one.
void CompleteUserAuthorization()
{
    using ApplicationBindingsDetail::gPendingAuthorization;
    ApplicationBindingsDetail::AVCaptureAuthOperation* operation = gPendingAuthorization;
    if (operation == nullptr || !operation->AllAnswered())
        return;
    // Marked before the coroutine resumes, so that code which looks at the operation on resuming
    // finds it done.
    operation->MarkDone();
    // A coroutine waiting on the request resumes.
    operation->InvokeCoroutine();
    // The slot is cleared before its reference is given up, because Release may destroy the
    // operation and the slot must not point to it afterwards.
    gPendingAuthorization = nullptr;
    // The pending slot held one reference.
    operation->Release();
}

// Denied outweighs undetermined, and undetermined outweighs granted. For mode 3, a granted camera
// with an undetermined microphone gives 0, and with a denied microphone gives 2. A mode with
// neither bit set asks for nothing and gives 1.
int GetUserAuthorizationState(int mode)
{
    bool anyUndetermined = false;
    const AVCaptureDevice::MediaType types[] = {AVCaptureDevice::kMediaTypeVideo, AVCaptureDevice::kMediaTypeAudio};
    // The bit position is also the index into types: bit 0 selects video and bit 1 audio, so the
    // order of that array must stay.
    for (int bit = 0; bit < 2; ++bit)
    {
        if ((mode & (1 << bit)) == 0)
            continue;
        const int state = ApplicationBindingsDetail::DeviceAuthorizationState(types[bit]);
        // One denied device settles the result, so the remaining one need not be looked at.
        if (state == 2)
            return 2;
        anyUndetermined = anyUndetermined || state == 0;
    }
    return anyUndetermined ? 0 : 1;
}

AsyncOperation* RequestUserAuthorizationOperation(int mode)
{
    using namespace ApplicationBindingsDetail;
    if (gPendingAuthorization != nullptr)
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return nullptr;
    }
    // Granted and denied alike leave nothing to ask, so the caller gets an operation that is done
    // from the start and the pending slot stays free. Such an operation does not tell the outcome;
    // HasUserAuthorization does.
    if (GetUserAuthorizationState(mode) != 0)
        return new AVCaptureAuthDoneOperation();
    // Each requested device is counted, also one whose permission is already settled, because
    // access is requested below for each bit of the mode. Mode 3 waits for two answers even when
    // only the microphone is undetermined.
    const int requested = ((mode & 1) != 0 ? 1 : 0) + ((mode & 2) != 0 ? 1 : 0);
    AVCaptureAuthOperation* operation = new AVCaptureAuthOperation(requested);
    operation->Retain(); // the pending slot's reference
    // The count and the slot are in place before the first access request, since an answer may
    // come on another thread at once, and CompleteUserAuthorization finds the operation only
    // through this slot.
    gPendingAuthorization = operation;
    // The callback counts an answer whether access was given or not. It holds a bare pointer,
    // which stays valid through the slot's reference, given up only after the last answer.
    if ((mode & 1) != 0)
        AVCaptureDevice::requestAccessForMediaType(AVCaptureDevice::kMediaTypeVideo,
                                                   [operation](bool) { operation->Answered(); });
    if ((mode & 2) != 0)
        AVCaptureDevice::requestAccessForMediaType(AVCaptureDevice::kMediaTypeAudio,
                                                   [operation](bool) { operation->Answered(); });
    return operation;
}

namespace ApplicationBindingsDetail
{
// Both overloads pass the length along, so the text is not measured by its terminator.
ScriptingStringPtr String(const core::string& text)
{
    return NewScriptingStringWithLength(text.data(), text.size());
}
ScriptingStringPtr String(const std::string& text)
{
    return NewScriptingStringWithLength(text.data(), text.size());
}

// Quit, CancelQuit and Unload only leave a request with the input manager; nothing ends inside the
// call, and without a manager they do nothing.
void Quit()
{
    if (InputManager* input = GetInputManager())
        input->RequestQuit();
}
void CancelQuit()
{
    if (InputManager* input = GetInputManager())
        input->CancelQuit();
}
void Unload()
{
    if (InputManager* input = GetInputManager())
        input->RequestUnload();
}

// Without build settings the count is 0, which puts every index out of range for
// GetStreamProgressForLevel and CanStreamedLevelBeLoaded.
int SceneCount()
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}
float GetStreamProgressForLevelByName(ScriptingStringPtr)
{
    return 1.0f;
}
// A scene of the build counts as fully streamed and any other index as not at all: with 3 scenes,
// index 2 gives 1 and index 3 or -1 gives 0.
float GetStreamProgressForLevel(int index)
{
    return index >= 0 && index < SceneCount() ? 1.0f : 0.0f;
}
int GetStreamedBytes()
{
    return 0;
}
bool CanStreamedLevelBeLoadedByName(ScriptingStringPtr name)
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    const core::string scene = ScriptingStringToCoreString(name);
    // Index 0 is a valid scene, so only a negative result means the name is not in the build. In
    // that case a loaded bundle may still provide the scene.
    if (settings != nullptr && settings->GetBuildIndexOfScene(scene) >= 0)
        return true;
    return IsSceneInLoadedBundle(scene);
}
bool CanStreamedLevelBeLoaded(int index)
{
    return index >= 0 && index < SceneCount();
}
bool GetIsPlaying()
{
    return IsWorldPlaying();
}
bool GetIsFocused()
{
    return GetApplicationFocus();
}
// Bound to get_isEditor below, whose answer in a player is fixed.
bool GetFalse()
{
    return false;
}
int GetPlatform()
{
    return GetRuntimePlatform();
}
ScriptingArrayPtr GetBuildTags()
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    const int count = settings != nullptr ? int(settings->buildTags.size()) : 0;
    // The elements are string references, hence the pointer size. Without build settings the count
    // is 0 and scripts get an empty array instead of null.
    ScriptingArrayPtr array = NewScriptingArray(ro2ded::ClassOf<System::String>(), sizeof(ScriptingStringPtr), count);
    for (int i = 0; i < count; ++i)
        SetScriptingArrayStringElement(array, i, String(settings->buildTags[size_t(i)]));
    return array;
}
ScriptingStringPtr GetBuildGUID()
{
    const BuildSettings* settings = GetBuildSettingsPointer();
    const GUID guid = settings != nullptr ? settings->buildGUID : GUID();
    // Four words of eight hexadecimal digits make 32 characters, and the last byte takes the
    // terminator. The zero padding in the format keeps the length fixed for words with small
    // values.
    char text[33];
    std::snprintf(text, sizeof(text), "%08x%08x%08x%08x", guid.data[0], guid.data[1], guid.data[2], guid.data[3]);
    return NewScriptingString(text);
}
void CaptureScreenshot(ScriptingStringPtr fileName, int superSize)
{
    core::string name;
    // The call ends without a request when the name cannot be converted, and likewise below when
    // ScreenshotPathForFileName refuses it.
    if (!ScriptingStringToCoreStringChecked(fileName, "Application.CaptureScreenshot", "file name", name))
        return;
    const core::string path = ScreenshotPathForFileName(name);
    if (!path.empty())
        ScreenshotQueue::Request(path.c_str(), superSize);
}
bool GetRunInBackgroundCall()
{
    return GetRunInBackground();
}
void SetRunInBackgroundCall(bool run)
{
    SetRunInBackground(run);
}
ScriptingStringPtr GetDataPath()
{
    return String(GetDataFolder());
}
ScriptingStringPtr GetStreamingAssetsPathCall()
{
    return String(GetStreamingAssetsPath());
}
ScriptingStringPtr GetPersistentDataPathCall()
{
    return String(GetPersistentDataPath());
}
ScriptingStringPtr GetTemporaryCachePathCall()
{
    return String(GetTemporaryCachePath());
}
// Like the other getters that read PlayerSettings, this hands scripts empty text when there are no
// settings.
ScriptingStringPtr GetSrcValue()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return String(settings != nullptr ? settings->GetSrcValue() : core::string());
}
ScriptingStringPtr GetAbsoluteURL()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return String(settings != nullptr ? settings->GetAbsoluteURL() : core::string());
}
void ExternalCall(ScriptingStringPtr script)
{
    core::string call;
    if (!ScriptingStringToCoreStringChecked(script, "Application.ExternalCall", "call text", call))
        return;
    const core::string text = FormatString("External Call: %s", call.c_str());
    // The call text is only written to the log and not run: "f()" appears as "External Call: f()".
    LogMessage(text.c_str(), 0, "", 0, kLogModeLog, 0);
}
ScriptingStringPtr GetDazazVersion()
{
    return NewScriptingString("5.6.6f2");
}

ScriptingStringPtr GetVersion()
{
    return String(::GetBundleVersion());
}
ScriptingStringPtr GetInstallerNameCall()
{
    return String(::GetInstallerName());
}
ScriptingStringPtr GetIdentifier()
{
    return String(::GetBundleIdentifier());
}
int GetInstallModeCall()
{
    return ::GetInstallMode();
}
ScriptingStringPtr GetProductName()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return String(settings != nullptr ? settings->GetProductName() : core::string());
}
ScriptingStringPtr GetCompanyName()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return String(settings != nullptr ? settings->GetCompanyName() : core::string());
}
ScriptingStringPtr GetCloudProjectId()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return String(settings != nullptr ? settings->GetCloudProjectId() : core::string());
}

// The identifier service delivers within the request while the platform
// answers at once.
bool RequestAdvertisingIdentifierAsync(ScriptingObjectPtr callback)
{
    return AdvertisingIdentifierService::Get().RequestManaged(callback);
}

// The URL goes to the application object as it is; nothing here runs a
// program or a shell for it.
void OpenURL(ScriptingStringPtr url)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(url, "Application.OpenURL", "URL", text))
        return;
    UIApplication::sharedApplication().openURL(text.c_str());
}
int GetTargetFrameRate()
{
    return GetTargetFrameRateValue();
}
void SetTargetFrameRateCall(int rate)
{
    SetTargetFrameRate(rate);
}
int GetSystemLanguageCall()
{
    return GetSystemLanguage();
}
void SetLogCallbackDefined(bool defined)
{
    SetApplicationLogCallbackDefined(defined);
}
int GetStackTraceLogType(int logType)
{
    return GetLogStackTraceType(static_cast<LogType>(logType));
}
void SetStackTraceLogType(int logType, int stackTraceType)
{
    SetLogStackTraceType(static_cast<LogType>(logType), static_cast<StackTraceLogType>(stackTraceType));
}
int GetBackgroundLoadingPriority()
{
    return GetPreloadManager().GetThreadPriority();
}
void SetBackgroundLoadingPriority(int priority)
{
    PreloadManager& manager = GetPreloadManager();
    // An unchanged priority is not passed on, which spares the manager from setting it again.
    if (manager.GetThreadPriority() != priority)
        manager.SetThreadPriority(priority);
}
// The flags are asked for any address and not for one host, so the result tells which kind of
// network is available but not whether a certain server answers.
int GetInternetReachability()
{
    uint32_t flags = 0;
    const bool readable = SCNetworkReachability::GetFlagsForAnyAddress(flags);
    return InternetReachabilityFromFlags(readable, flags);
}
// Wraps the native operation in a managed object, which takes over the caller's reference. Scripts
// get null when a request is already pending or when the managed object cannot be created.
ScriptingObjectPtr RequestUserAuthorization(int mode)
{
    AsyncOperation* operation = RequestUserAuthorizationOperation(mode);
    if (operation == nullptr)
        return nullptr;
    ScriptingClassPtr klass = GetCoreScriptingClasses().asyncOperation;
    ScriptingObjectPtr managed = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    if (managed == nullptr)
    {
        // With no managed object to hold it, the caller's reference is given up here. A request
        // that is already waiting lives on through the slot's reference and is finished as usual.
        operation->Release();
        return nullptr;
    }
    // The managed operation's native-pointer field holds the reference.
    *reinterpret_cast<void**>(reinterpret_cast<char*>(managed) + 16) = operation;
    return managed;
}
// Undetermined counts as no, just like denied. With mode 3 both devices must be granted.
bool HasUserAuthorization(int mode)
{
    return GetUserAuthorizationState(mode) == 1;
}

// Pairs managed method names with the functions above; property accessors appear under their get_
// and set_ names. The strings have to match the managed declarations, so renaming a function here
// must leave its string alone.
const ScriptingInternalCall kApplicationCalls[] = {
    CORE_BINDING("DazazEngine.Application::Quit", Quit),
    CORE_BINDING("DazazEngine.Application::CancelQuit", CancelQuit),
    CORE_BINDING("DazazEngine.Application::Unload", Unload),
    CORE_BINDING("DazazEngine.Application::GetStreamProgressForLevelByName", GetStreamProgressForLevelByName),
    CORE_BINDING("DazazEngine.Application::GetStreamProgressForLevel", GetStreamProgressForLevel),
    CORE_BINDING("DazazEngine.Application::get_streamedBytes", GetStreamedBytes),
    CORE_BINDING("DazazEngine.Application::CanStreamedLevelBeLoadedByName", CanStreamedLevelBeLoadedByName),
    CORE_BINDING("DazazEngine.Application::CanStreamedLevelBeLoaded", CanStreamedLevelBeLoaded),
    CORE_BINDING("DazazEngine.Application::get_isPlaying", GetIsPlaying),
    CORE_BINDING("DazazEngine.Application::get_isFocused", GetIsFocused),
    CORE_BINDING("DazazEngine.Application::get_isEditor", GetFalse),
    CORE_BINDING("DazazEngine.Application::get_platform", GetPlatform),
    CORE_BINDING("DazazEngine.Application::GetBuildTags", GetBuildTags),
    CORE_BINDING("DazazEngine.Application::get_buildGUID", GetBuildGUID),
    CORE_BINDING("DazazEngine.Application::CaptureScreenshot", CaptureScreenshot),
    CORE_BINDING("DazazEngine.Application::get_runInBackground", GetRunInBackgroundCall),
    CORE_BINDING("DazazEngine.Application::set_runInBackground", SetRunInBackgroundCall),
    CORE_BINDING("DazazEngine.Application::get_dataPath", GetDataPath),
    CORE_BINDING("DazazEngine.Application::get_streamingAssetsPath", GetStreamingAssetsPathCall),
    CORE_BINDING("DazazEngine.Application::get_persistentDataPath", GetPersistentDataPathCall),
    CORE_BINDING("DazazEngine.Application::get_temporaryCachePath", GetTemporaryCachePathCall),
    CORE_BINDING("DazazEngine.Application::get_srcValue", GetSrcValue),
    CORE_BINDING("DazazEngine.Application::get_absoluteURL", GetAbsoluteURL),
    CORE_BINDING("DazazEngine.Application::Internal_ExternalCall", ExternalCall),
    CORE_BINDING("DazazEngine.Application::get_dazazVersion", GetDazazVersion),
    CORE_BINDING("DazazEngine.Application::get_version", GetVersion),
    CORE_BINDING("DazazEngine.Application::get_installerName", GetInstallerNameCall),
    CORE_BINDING("DazazEngine.Application::get_identifier", GetIdentifier),
    CORE_BINDING("DazazEngine.Application::get_installMode", GetInstallModeCall),
    CORE_BINDING("DazazEngine.Application::get_productName", GetProductName),
    CORE_BINDING("DazazEngine.Application::get_companyName", GetCompanyName),
    CORE_BINDING("DazazEngine.Application::get_cloudProjectId", GetCloudProjectId),
    CORE_BINDING("DazazEngine.Application::RequestAdvertisingIdentifierAsync", RequestAdvertisingIdentifierAsync),
    CORE_BINDING("DazazEngine.Application::OpenURL", OpenURL),
    CORE_BINDING("DazazEngine.Application::get_targetFrameRate", GetTargetFrameRate),
    CORE_BINDING("DazazEngine.Application::set_targetFrameRate", SetTargetFrameRateCall),
    CORE_BINDING("DazazEngine.Application::get_systemLanguage", GetSystemLanguageCall),
    CORE_BINDING("DazazEngine.Application::SetLogCallbackDefined", SetLogCallbackDefined),
    CORE_BINDING("DazazEngine.Application::GetStackTraceLogType", GetStackTraceLogType),
    CORE_BINDING("DazazEngine.Application::SetStackTraceLogType", SetStackTraceLogType),
    CORE_BINDING("DazazEngine.Application::get_backgroundLoadingPriority", GetBackgroundLoadingPriority),
    CORE_BINDING("DazazEngine.Application::set_backgroundLoadingPriority", SetBackgroundLoadingPriority),
    CORE_BINDING("DazazEngine.Application::get_internetReachability", GetInternetReachability),
    CORE_BINDING("DazazEngine.Application::RequestUserAuthorization", RequestUserAuthorization),
    CORE_BINDING("DazazEngine.Application::HasUserAuthorization", HasUserAuthorization),
};
// Stands after the table because objects of one source file are initialised in the order of their
// definitions, and this constructor is given the table.
const InternalCallGroup kApplicationGroup("DazazEngine.Application", kApplicationCalls);
} // namespace ApplicationBindingsDetail

namespace BundleInformationDetail
{
// For the three texts, empty means not read yet. A text that really is empty is therefore worked
// out again on each call, as the installer name is outside the store; that costs little, since the
// install mode behind it is kept.
core::string s_Identifier;
core::string s_Version;
core::string s_InstallerName;
// 0 stands for not detected yet, which cannot clash with a result, as the detected modes run from
// 1 to 4.
int s_InstallMode = 0;
std::once_flag s_InstallModeOnce;

core::string FromStd(const std::string& text)
{
    return core::string(text.c_str(), text.size());
}
} // namespace BundleInformationDetail

core::string GetBundleIdentifier()
{
    using namespace BundleInformationDetail;
    if (s_Identifier.empty())
        s_Identifier = FromStd(NSBundle::mainBundle().bundleIdentifier());
    return s_Identifier;
}

core::string GetBundleVersion()
{
    using namespace BundleInformationDetail;
    if (s_Version.empty())
    {
        const NSBundle& bundle = NSBundle::mainBundle();
        // The presence of the key decides and not its content: a short version string that is
        // present but empty is used as it is, without falling back to the other key.
        s_Version =
            FromStd(bundle.hasInfoKey("CFBundleShortVersionString") ? bundle.infoString("CFBundleShortVersionString")
                                                                    : bundle.infoString("CFBundleVersion"));
    }
    return s_Version;
}

core::string GetInstallerName()
{
    using namespace BundleInformationDetail;
    if (s_InstallerName.empty())
        s_InstallerName = GetInstallMode() == 1 ? "Apple Store" : "";
    return s_InstallerName;
}

// A store installation carries no such file, so null is an ordinary result, and
// InstallModeForProvisioningProfile turns it into mode 1.
NSPlistRef ReadProvisioningProfile()
{
    const std::string path = NSBundle::mainBundle().resourcePath() + "/embedded.mobileprovision";
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    // The profile is a signed envelope around a property list: one character
    // per byte, so the markers are found in the raw bytes.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The marker has no closing bracket because the opening tag carries attributes. Whatever
    // precedes it, the XML declaration included, is left out of the parsed text.
    const size_t begin = text.find("<plist");
    if (begin == std::string::npos)
        return nullptr;
    // The search starts at the opening tag, so a closing tag found here cannot lie before it.
    const size_t end = text.find("</plist>", begin);
    if (end == std::string::npos)
        return nullptr;
    // end is the start of the closing tag, so the substring stops short of it and the tag is put
    // back. With begin 100 and end 500, 400 bytes are copied and the 8 of the tag are added.
    const std::string plist = text.substr(begin, end - begin) + "</plist>";
    return NSPropertyListFromData(reinterpret_cast<const UInt8*>(plist.data()), plist.size());
}

// The order of the tests decides: a profile for all devices gives 4 even when it also lists
// devices. A missing profile, one that is not a dictionary, and one that matches no test give 1.
int InstallModeForProvisioningProfile(const NSPlistRef& profile)
{
    if (!profile || !profile->isDictionary())
        return 1;
    const NSPlistRef all = profile->objectForKey("ProvisionsAllDevices");
    // Property list booleans are of the number kind here. The kind is checked before the value is
    // read, so an entry of another type counts as absent.
    if (all && all->kind() == NSPlistObject::kNumber && all->boolValue())
        return 4;
    const NSPlistRef devices = profile->objectForKey("ProvisionedDevices");
    // An empty device list does not count as a list, so such a profile falls through to 1.
    if (devices && devices->isArray() && devices->count() > 0)
    {
        const NSPlistRef entitlements = profile->objectForKey("Entitlements");
        const NSPlistRef taskAllow =
            entitlements && entitlements->isDictionary() ? entitlements->objectForKey("get-task-allow") : nullptr;
        // The get-task-allow entitlement lets a debugger attach, which marks a development build.
        // A profile with two devices gives 2 when it is true, and 3 when it is false or the
        // entitlements are missing.
        return taskAllow && taskAllow->kind() == NSPlistObject::kNumber && taskAllow->boolValue() ? 2 : 3;
    }
    return 1;
}

int GetInstallMode()
{
    using namespace BundleInformationDetail;
    // Threads that arrive during the first detection wait for it and then read the finished value,
    // so the profile is read once even when several ask together.
    std::call_once(s_InstallModeOnce,
                   []
                   {
                       if (s_InstallMode == 0)
                           s_InstallMode = InstallModeForProvisioningProfile(ReadProvisioningProfile());
                   });
    return s_InstallMode;
}

bool SetFileBackupExclusion(const core::string& path, unsigned mask, unsigned flags)
{
    const unsigned kBackupBits = 0x1 | 0x8;
    // Mask 0x8 with flags 0 passes and clears the mark, while mask 0x1 with flags 0 returns here,
    // since that bit alone can set the mark but not clear it. Mask 0x1 with flags 0x1 passes and
    // sets it, and mask 0x2 has nothing to do with backups.
    if ((mask & kBackupBits) == 0 || ((mask & 0x8) == 0 && (flags & kBackupBits) == 0))
        return true;
    return NSURLSetExcludedFromBackup(std::string(path.c_str(), path.size()), (flags & kBackupBits) != 0);
}
