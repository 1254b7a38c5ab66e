#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System
{
struct String;
}
namespace DazazEngine
{
struct AudioClip;
struct WWW;
} // namespace DazazEngine

// (code, message) of a failed voice operation.
struct VoiceErrorCallback : ro2ded::DelegateType<VoiceErrorCallback, void(int32_t, System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<VoiceErrorCallback>& c);
};

// Whether a voice download succeeded.
struct VoiceDoneCallback : ro2ded::DelegateType<VoiceDoneCallback, void(bool)>
{
    static void DefineClass(ro2ded::ClassBuilder<VoiceDoneCallback>& c);
};

// The clip of a loaded voice file, or null.
struct VoiceClipCallback : ro2ded::DelegateType<VoiceClipCallback, void(DazazEngine::AudioClip*)>
{
    static void DefineClass(ro2ded::ClassBuilder<VoiceClipCallback>& c);
};

// One voice-file request on a carrier object of its own that survives scene
// loads and is destroyed when the request ends, successful or not. Script
// callbacks run on the main thread only.
struct VoiceFileTask : DazazEngine::MonoBehaviour
{
    // Error codes shared by the voice operations.
    static constexpr int32_t kErrorNoData = 3;
    static constexpr int32_t kErrorDownload = 4;
    static constexpr int32_t kErrorUpload = 5;
    static constexpr const char* kCarrierName = "VoiceFileTask";
    static constexpr const char* kVoiceFolder = "Voice";
    static constexpr const char* kDownloadFailed = "The voice file could not be downloaded.";

    System::ArrayOf<uint8_t>* data = nullptr;
    System::String* filePath = nullptr;
    VoiceErrorCallback* onError = nullptr;
    VoiceDoneCallback* onDone = nullptr;

    // A clip load: the file read completes on a pool thread and only
    // publishes its outcome; Update turns it into the clip.
    VoiceClipCallback* onClip = nullptr;
    System::String* loadPath = nullptr;
    System::ArrayOf<uint8_t>* loadedBytes = nullptr;
    System::String* loadError = nullptr;
    bool loading = false;
    bool loadFinished = false;

    static VoiceFileTask* NewCarrier();
    static System::String* VoiceFolder();

    static void LoadVoiceClip(System::String* path, VoiceClipCallback* onClip);
    static void DownloadVoiceFile(System::String* url, System::String* fileName, VoiceDoneCallback* onDone,
                                  VoiceErrorCallback* onError);
    // The same download on this component, whose game object goes at the end.
    void Download(System::String* url, System::String* fileName, VoiceDoneCallback* onDone,
                  VoiceErrorCallback* onError);
    System::Collections::IEnumerator* DownloadRoutine(System::String* url, System::String* fileName,
                                                      VoiceDoneCallback* onDone, VoiceErrorCallback* onError);

    void Update();
    // The last step of a download once the transfer is done.
    void FinishDownload(DazazEngine::WWW* www, System::String* fileName);

    static void DefineClass(ro2ded::ClassBuilder<VoiceFileTask>& c);

private:
    void FinishLoad();
    void FailDownload(System::String* url, System::String* error, System::String* fileName);
    void End();
};

// The download coroutine of VoiceFileTask: starts the transfer, waits a
// frame at a time until it is done, then finishes. Not restartable.
struct VoiceDownloadRoutine : System::Object
{
    VoiceFileTask* owner = nullptr;
    System::String* url = nullptr;
    System::String* fileName = nullptr;
    DazazEngine::WWW* www = nullptr;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return nullptr; }
    void ResetImpl();
    void DisposeImpl() { state = 2; }
    static void DefineClass(ro2ded::ClassBuilder<VoiceDownloadRoutine>& c);
};
