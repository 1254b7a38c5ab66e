/*
 * Routes file requests by platform and reports the outcome through one stored callback. A request
 * first stores its callback and path, then branches on the code from Platform(). Submit answers
 * the editor and the desktop player directly through Finish, while on Android the stub takes the
 * request and the answer arrives later in OnNativeResult, which also ends in Finish. There is a
 * single callback slot, so a new request replaces one that is still pending.
 */
#include "game/Utilities/PlatformRequestBridge.h"

#include <regex>
#include <string>

#include "game/Utilities/AndroidRequestStub.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Enum.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace platform_request_bridge
{
// These are the engine's platform codes, compared with the result of Platform(). Zero is a real
// platform here, which is why an unset override has to be negative.
constexpr int32_t kEditorMac = 0;
constexpr int32_t kEditorWindows = 7;
constexpr int32_t kWindowsPlayer = 2;
constexpr int32_t kIPhonePlayer = 8;
constexpr int32_t kAndroid = 11;

bool IsEditor(int32_t platform)
{
    return platform == kEditorMac || platform == kEditorWindows;
}

// Null and empty both mean that the stub reported no error.
bool NonEmpty(System::String* text)
{
    return text != nullptr && text->get_Length() > 0;
}
} // namespace platform_request_bridge

void DefineClass(ro2ded::ClassBuilder<RequestResult>& c)
{
    // Answers are matched by name in OnNativeResult, so these names are part of the message format
    // and must stay in step with what the platform sends.
    c.Name("Assembly-CSharp.dll", "", "RequestResult")
        .Value("None", RequestResult::None)
        .Value("Cancelled", RequestResult::Cancelled)
        .Value("Picked", RequestResult::Picked)
        .Value("Captured", RequestResult::Captured)
        .Value("Failed", RequestResult::Failed);
}

void RequestResultCallback::DefineClass(ro2ded::ClassBuilder<RequestResultCallback>& c)
{
    c.Name("Assembly-CSharp.dll", "", "RequestResultCallback");
}

int32_t PlatformRequestBridge::Platform()
{
    // An override of 11 takes the Android branch on any machine, and 0 is accepted as the Mac
    // editor; -1 falls through to the application.
    return platformOverride >= 0 ? platformOverride : DazazEngine::Application::get_platform();
}

PlatformRequestBridge* PlatformRequestBridge::get_Instance()
{
    // An engine object can be destroyed while a pointer to it is still non-null, so the engine's
    // own test decides whether a new one is needed.
    if (DazazEngine::Object::ObjectToBool(instance))
        return instance;
    auto* go = ro2ded::New<DazazEngine::GameObject>(System::String::New("PlatformRequestBridge"));
    instance = ro2ded::As<PlatformRequestBridge>(go->GameObjectAddComponent(System::Type::Of<PlatformRequestBridge>()));
    return instance;
}

// Registered as Awake, so the engine runs it when get_Instance adds the component.
void PlatformRequestBridge::KeepAcrossScenes()
{
    DazazEngine::Object::DontDestroyOnLoad(get_gameObject());
}

void PlatformRequestBridge::ReleaseInstance()
{
    // A second bridge being destroyed must not clear the pointer to the live one.
    if (instance == this)
        instance = nullptr;
}

// Ignores width and height. Mode 0 makes the editor answer Picked, and the true flag selects
// RequestFirst on Android.
void PlatformRequestBridge::RequestFixed(System::String* path, int32_t, int32_t, RequestResultCallback* done)
{
    Submit(path, true, 0, done, DazazEngine::Vector2{0, 0});
}

void PlatformRequestBridge::RequestSized(System::String* path, int32_t width, int32_t height,
                                         RequestResultCallback* done)
{
    // Mode 1 makes the editor answer Captured, and the false flag selects RequestSecond on
    // Android.
    Submit(path, false, 1, done, DazazEngine::Vector2{static_cast<float>(width), static_cast<float>(height)});
}

void PlatformRequestBridge::Submit(System::String* path, bool flag, int32_t mode, RequestResultCallback* done,
                                   DazazEngine::Vector2 size)
{
    using namespace platform_request_bridge;
    std::string cleaned = path != nullptr ? path->ToUtf8() : std::string();
    cleaned = std::regex_replace(cleaned, std::regex(kPathPattern), "");
    // Stored before the platform branch, because Finish may read it within this same call.
    callback = done;
    requestPath = System::String::New(cleaned);
    requestMode = mode;
    requestSize = size;
    int32_t platform = Platform();
    if (IsEditor(platform))
        Finish(requestMode != 0 ? 3 : 2);
    else if (platform == kWindowsPlayer)
        Finish(4);
    else if (platform == kAndroid)
    {
        // The object's name and the method name tell the platform where to send its answer, so the
        // object must not be renamed while a request is pending.
        System::String* name = get_gameObject()->get_name();
        System::String* method = System::String::New(kReceiverMethod);
        System::String* error = flag ? AndroidRequestStub::RequestFirst(name, method, requestPath)
                                     : AndroidRequestStub::RequestSecond(name, method, requestPath);
        // Error text means the request was not taken, so it is completed here as Failed instead of
        // waiting for an answer.
        if (NonEmpty(error))
        {
            GameLog::LogError(error);
            Finish(4);
        }
    }
}

// Keeps the path exactly as given, without the prefix removal done in Submit, and ignores width
// and height.
void PlatformRequestBridge::RequestOther(System::String* path, int32_t, int32_t, RequestResultCallback* done)
{
    using namespace platform_request_bridge;
    callback = done;
    requestPath = path;
    int32_t platform = Platform();
    if (IsEditor(platform))
    {
        GameLog::LogError(System::String::New(kOtherInEditor));
        Finish(3);
    }
    else if (platform == kWindowsPlayer)
        GameLog::LogError(System::String::New(kOtherOnDesktop));
    else if (platform == kIPhonePlayer)
        GameLog::LogError(System::String::New(kOtherOnPhone));
    else if (platform == kAndroid)
    {
        GameLog::Log(System::String::New(kOtherOnAndroid));
        System::String* error =
            AndroidRequestStub::RequestThird(get_gameObject()->get_name(), System::String::New(kReceiverMethod), path);
        if (NonEmpty(error))
            GameLog::LogError(System::String::New(kOtherRefused));
    }
}

void PlatformRequestBridge::OnNativeResult(System::String* resultName)
{
    // An unknown name raises the parse error to the sender; the callback
    // stays pending.
    System::Object* parsed = System::Enum::Parse(System::Type::Of<RequestResult>(), resultName, true);
    Finish(static_cast<int32_t>(ro2ded::Unbox<RequestResult>(parsed)));
}

void PlatformRequestBridge::Finish(int32_t code)
{
    RequestResultCallback* pending = callback;
    // With nothing pending, a repeated or late answer is dropped here.
    if (pending == nullptr)
        return;
    // Cleared before the call, so the callback can start a new request. Clearing afterwards would
    // wipe out the callback that request had just stored.
    callback = nullptr;
    pending->Invoke(static_cast<RequestResult>(code));
}

void PlatformRequestBridge::DefineClass(ro2ded::ClassBuilder<PlatformRequestBridge>& c)
{
    // Awake and OnDestroy are names the engine calls, mapped here to KeepAcrossScenes and
    // ReleaseInstance. OnNativeResult must match kReceiverMethod, or answers would not reach the
    // bridge.
    c.Name("Assembly-CSharp.dll", "", "PlatformRequestBridge")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("callback", &PlatformRequestBridge::callback, ro2ded::kFieldPrivate)
        .Field("requestPath", &PlatformRequestBridge::requestPath, ro2ded::kFieldPrivate)
        .Field("requestMode", &PlatformRequestBridge::requestMode, ro2ded::kFieldPrivate)
        .Field("requestSize", &PlatformRequestBridge::requestSize, ro2ded::kFieldPrivate)
        .Method("get_Instance", &PlatformRequestBridge::get_Instance)
        .Method("get_DefaultLimit", &PlatformRequestBridge::get_DefaultLimit)
        .Method("set_DefaultLimit", &PlatformRequestBridge::set_DefaultLimit)
        .Method("Awake", &PlatformRequestBridge::KeepAcrossScenes)
        .Method("OnDestroy", &PlatformRequestBridge::ReleaseInstance)
        .Method("RequestFixed", &PlatformRequestBridge::RequestFixed)
        .Method("RequestSized", &PlatformRequestBridge::RequestSized)
        .Method("RequestOther", &PlatformRequestBridge::RequestOther)
        .Method("OnNativeResult", &PlatformRequestBridge::OnNativeResult)
        .Method("Finish", &PlatformRequestBridge::Finish);
}
