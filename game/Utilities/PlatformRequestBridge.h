#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System
{
struct String;
}

// Result codes named in the platform's answers.
enum class RequestResult : int32_t
{
    None = 0,
    Cancelled = 1,
    Picked = 2,
    Captured = 3,
    Failed = 4,
};
void DefineClass(ro2ded::ClassBuilder<RequestResult>& c);

struct RequestResultCallback : ro2ded::DelegateType<RequestResultCallback, void(RequestResult)>
{
    static void DefineClass(ro2ded::ClassBuilder<RequestResultCallback>& c);
};

// Hands a request with a file path to the platform and calls back once
// with the result the platform names in its answer message. In the editor
// it completes at once, on the desktop player it fails at once; on the
// phone the answer comes later (or never).
struct PlatformRequestBridge : DazazEngine::MonoBehaviour
{
    RequestResultCallback* callback = nullptr;
    System::String* requestPath = nullptr;
    int32_t requestMode = 0;
    DazazEngine::Vector2 requestSize{0, 0};

    static inline PlatformRequestBridge* instance = nullptr;
    static inline int32_t DefaultLimit = 2048;
    // The platform code the bridge acts on; -1 reads the application's.
    // Tests set it to serve requests as another platform would.
    static inline int32_t platformOverride = -1;

    static constexpr const char* kPathPattern = "^file://";
    static constexpr const char* kReceiverMethod = "OnNativeResult";
    static constexpr const char* kOtherInEditor = "PlatformRequestBridge: this request is not served in the editor.";
    static constexpr const char* kOtherOnDesktop = "PlatformRequestBridge: this request is not served on the desktop.";
    static constexpr const char* kOtherOnPhone = "PlatformRequestBridge: this request is not served on this phone.";
    static constexpr const char* kOtherOnAndroid = "PlatformRequestBridge: handing the request to the platform.";
    static constexpr const char* kOtherRefused = "PlatformRequestBridge: the platform refused the request.";

    static void InitStatics() { DefaultLimit = 2048; }
    static PlatformRequestBridge* get_Instance();
    static int32_t get_DefaultLimit() { return DefaultLimit; }
    static void set_DefaultLimit(int32_t v) { DefaultLimit = v; }

    void KeepAcrossScenes();
    void ReleaseInstance();

    void RequestFixed(System::String* path, int32_t width, int32_t height, RequestResultCallback* done);
    void RequestSized(System::String* path, int32_t width, int32_t height, RequestResultCallback* done);
    void RequestOther(System::String* path, int32_t width, int32_t height, RequestResultCallback* done);
    // The platform's answer: the name of a RequestResult, any case.
    void OnNativeResult(System::String* resultName);
    void Finish(int32_t code);

    static int32_t Platform();
    static void DefineClass(ro2ded::ClassBuilder<PlatformRequestBridge>& c);

private:
    void Submit(System::String* path, bool flag, int32_t mode, RequestResultCallback* done, DazazEngine::Vector2 size);
};
