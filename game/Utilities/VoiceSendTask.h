#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}
namespace DazazEngine
{
struct AudioClip;
}
struct VoiceErrorCallback;

// A sent voice message as recognised; id, fileName, userValue and userText
// are the caller's, returned unchanged.
struct VoiceMessageInfo : System::Object
{
    int64_t id = 0;
    System::String* fileName = nullptr;
    System::String* text = nullptr;
    float userValue = 0.0f;
    System::String* userText = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<VoiceMessageInfo>& c);
};

// The outcome of a voice message's upload, with the caller's values.
struct VoiceUploadResult : System::Object
{
    int64_t id = 0;
    System::String* fileName = nullptr;
    bool success = false;
    float userValue = 0.0f;
    System::String* userText = nullptr;

    static void DefineClass(ro2ded::ClassBuilder<VoiceUploadResult>& c);
};

struct VoiceRecognizedCallback : ro2ded::DelegateType<VoiceRecognizedCallback, void(VoiceMessageInfo*)>
{
    static void DefineClass(ro2ded::ClassBuilder<VoiceRecognizedCallback>& c);
};

struct VoiceUploadedCallback : ro2ded::DelegateType<VoiceUploadedCallback, void(VoiceUploadResult*)>
{
    static void DefineClass(ro2ded::ClassBuilder<VoiceUploadedCallback>& c);
};

// One recorded voice message on its own carrier: encoded and uploaded on a
// worker thread, recognised as text, reported to the script on the main
// thread. The carrier goes once both the upload and the recognition have
// been reported (at once when encoding gives nothing).
struct VoiceSendTask : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kNothingPending = 0;
    static constexpr const char* kCarrierName = "VoiceSendTask";
    static constexpr const char* kTimerName = "VoiceRecognition";
    static constexpr float kRecognitionSeconds = 10.0f;
    static constexpr float kRecognitionTick = 0.1f;
    static constexpr const char* kUploadOption = "audio/amr";
    static constexpr int32_t kUploadChecksum = 123;
    static constexpr const char* kTimeoutText = "(no text recognised)";
    static constexpr const char* kNoDataMessage = "The voice message is too short to send.";
    static constexpr const char* kUploadFailedMessage = "The voice message could not be uploaded.";
    static constexpr char16_t kFullWidthComma = u'\uFF0C';

    // Written by the worker (or the upload's thread) and read by Update:
    // published with release and read with acquire order, so encoded is
    // seen before encodedReady.
    System::ArrayOf<uint8_t>* encoded = nullptr;
    System::String* uploadTarget = nullptr;
    int32_t state = kNothingPending;
    bool recognitionPending = false;
    bool uploadFinished = false;
    bool uploadSucceeded = false;
    bool encodedReady = false;
    // Main thread: the upload's outcome has reached the script.
    bool uploadReported = false;
    // Main thread: the recognition's answer or its timeout has been handled.
    bool recognitionEnded = false;
    VoiceErrorCallback* onError = nullptr;
    VoiceRecognizedCallback* onRecognized = nullptr;
    VoiceUploadedCallback* onUploaded = nullptr;
    int64_t recognitionId = 0;
    int32_t sampleCount = 0;
    System::ArrayOf<float>* samples = nullptr;
    VoiceMessageInfo* info = nullptr;
    VoiceUploadResult* result = nullptr;
    // This message's own recognition countdown: messages sent at once must
    // neither replace nor stop each other's timers.
    System::String* timerName = nullptr;

    static void Send(System::String* fileName, DazazEngine::AudioClip* clip, int64_t recognitionId, int64_t id,
                     float userValue, System::String* userText, int32_t sampleCount, System::String* uploadTarget,
                     VoiceRecognizedCallback* onRecognized, VoiceUploadedCallback* onUploaded,
                     VoiceErrorCallback* onError);

    void Awake();
    void Update();
    void EncodeAndUpload();
    void StartRecognition();
    void OnRecognized(System::String* text);
    void OnRecognitionTimeout();
    void OnUploadDone(bool success, System::String* key);

    static void DefineClass(ro2ded::ClassBuilder<VoiceSendTask>& c);

private:
    void FinishRecognition();
    void End();
};
