#pragma once

#include <cstdint>

#include "game/Utilities/DownloadRequest.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct Coroutine;
}

struct DownloadCompleteCallback : ro2ded::DelegateType<DownloadCompleteCallback, void(System::ArrayOf<uint8_t>*)>
{
    static void DefineClass(ro2ded::ClassBuilder<DownloadCompleteCallback>& c);
};

struct DownloadProgressCallback : ro2ded::DelegateType<DownloadProgressCallback, void(float)>
{
    static void DefineClass(ro2ded::ClassBuilder<DownloadProgressCallback>& c);
};

struct DownloadErrorCallback : ro2ded::DelegateType<DownloadErrorCallback, void(System::Exception*)>
{
    static void DefineClass(ro2ded::ClassBuilder<DownloadErrorCallback>& c);
};

struct UploadSuccessCallback : ro2ded::DelegateType<UploadSuccessCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<UploadSuccessCallback>& c);
};

// Fetches and posts files over HTTP in coroutines on this component: progress
// every frame, a stalled transfer counts as a failed attempt, failed attempts
// are retried after a pause, and up to 20 transfers sit in slots so that all
// of them can be cancelled at once.
struct DownloadManager : DazazEngine::MonoBehaviour
{
    using ProgressTimes = System::Collections::Generic::Dictionary<DownloadRequest*, int64_t>;
    using Listeners = System::Collections::Generic::List<System::Object*>;
    using HeaderMap = DownloadRequest::HeaderMap;

    static constexpr int32_t kSlotCount = 20;
    static constexpr double kStallSeconds = 15.0;
    static constexpr float kRetryPauseSeconds = 1.0f;
    static constexpr int64_t kTicksPerSecond = 10000000;
    static constexpr const char* kClientHeaderName = "X-Client-Transfer";
    static constexpr const char* kClientHeaderValue = "game";
    static constexpr const char* kContentTypeName = "Content-Type";
    static constexpr const char* kContentTypeValue = "application/octet-stream";
    // Not Content-Length: the transport writes that one itself.
    static constexpr const char* kLengthHeaderName = "X-Upload-Length";
    // A body starting with this is the server's own failure report.
    static constexpr const char* kErrorPrefix = "#ERROR#";
    static constexpr const char* kStallMessage = "The download stalled.";
    // A transfer whose progress moves but whose bytes trickle: from 30 s on
    // it fails when it has averaged under 512 bytes/s.
    static constexpr double kSlowAfterSeconds = 30.0;
    static constexpr double kMinBytesPerSecond = 512.0;
    static constexpr const char* kSlowMessage = "The download is too slow.";

    int32_t maxAttempts = 3;
    ProgressTimes* progressTimes = nullptr;
    // A NaN progress from a transfer has been reported (once per manager).
    bool nanProgressSaid = false;
    Listeners* listeners = nullptr;
    System::ArrayOf<DownloadRequest*>* slots = nullptr;

    // What a transfer is made of; the WWW unless a test installs its own.
    struct Transport
    {
        System::Object* (*open)(System::String* url, System::ArrayOf<uint8_t>* postData, HeaderMap* headers);
        bool (*isDone)(System::Object* transfer);
        float (*progress)(System::Object* transfer);
        System::String* (*error)(System::Object* transfer);
        System::ArrayOf<uint8_t>* (*bytes)(System::Object* transfer);
        System::String* (*text)(System::Object* transfer);
        void (*dispose)(System::Object* transfer);
        // Bytes received so far; without it the speed is not watched.
        int64_t (*bytesReceived)(System::Object* transfer) = nullptr;
    };
    static inline const Transport* transport = nullptr;
    static const Transport& CurrentTransport();
    // The stall clock in 100-nanosecond ticks; monotonic, so a change of the
    // wall clock neither fakes nor hides a stall. Tests replace it.
    static inline int64_t (*clockTicks)() = nullptr;
    static int64_t NowTicks();

    DownloadManager();
    void Awake();

    DazazEngine::Coroutine* Download(DownloadRequest* request, DownloadCompleteCallback* onComplete,
                                     DownloadProgressCallback* onProgress, DownloadErrorCallback* onError, bool process,
                                     bool extraHeader);
    DazazEngine::Coroutine* Upload(DownloadRequest* request, System::ArrayOf<uint8_t>* postData,
                                   UploadSuccessCallback* onSuccess, DownloadErrorCallback* onError);
    int32_t AcquireSlot(DownloadRequest* request);
    void ReleaseSlot(int32_t index);
    void CancelAll();
    void MarkStart(DownloadRequest* request);
    void Forget(DownloadRequest* request);
    bool CheckStall(DownloadRequest* request, float progress);
    // Whether a transfer begun at startTicks has been too slow so far.
    static bool TooSlow(int64_t startTicks, int64_t bytes);
    void AddListener(System::Object* listener);

    static void DefineClass(ro2ded::ClassBuilder<DownloadManager>& c);
};

// The download coroutine of one request.
struct DownloadRoutine : System::Object
{
    DownloadManager* owner = nullptr;
    DownloadRequest* request = nullptr;
    DownloadCompleteCallback* onComplete = nullptr;
    DownloadProgressCallback* onProgress = nullptr;
    DownloadErrorCallback* onError = nullptr;
    bool process = false;
    bool extraHeader = false;
    int32_t slot = -1;
    int32_t attempts = 0;
    System::Object* transfer = nullptr;
    bool stalled = false;
    bool slow = false;
    int64_t attemptStart = 0;
    System::Object* current = nullptr;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<DownloadRoutine>& c);

private:
    bool Step();
    void DisposeTransfer();
    void Cleanup();
};

// The upload coroutine of one request.
struct UploadRoutine : System::Object
{
    DownloadManager* owner = nullptr;
    DownloadRequest* request = nullptr;
    System::ArrayOf<uint8_t>* postData = nullptr;
    UploadSuccessCallback* onSuccess = nullptr;
    DownloadErrorCallback* onError = nullptr;
    int32_t slot = -1;
    System::Object* transfer = nullptr;
    System::Object* current = nullptr;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<UploadRoutine>& c);

private:
    void Finish();
};
