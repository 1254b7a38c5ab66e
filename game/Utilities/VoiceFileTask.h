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

// One stored voice file's read. The pool thread that completes it fills it
// and publishes finished last; only the carrier (main thread) reads it, so
// the pool never touches the carrier itself.
struct VoiceClipRead : System::Object
{
    System::ArrayOf<uint8_t>* bytes = nullptr;
    System::String* error = nullptr;
    bool finished = false;

    bool IsFinished() const { return __atomic_load_n(&finished, __ATOMIC_ACQUIRE); }
    void Finish() { __atomic_store_n(&finished, true, __ATOMIC_RELEASE); }
    static void DefineClass(ro2ded::ClassBuilder<VoiceClipRead>& c);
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
    VoiceClipRead* read = nullptr;
    // How long a carrier that goes (at shut-down too) waits for its read.
    static constexpr int32_t kReadWaitMs = 2000;

    static VoiceFileTask* NewCarrier();
    static System::String* VoiceFolder();

    static void LoadVoiceClip(System::String* path, VoiceClipCallback* onClip);
    static void DownloadVoiceFile(System::String* url, System::String* fileName, VoiceDoneCallback* onDone,
                                  VoiceErrorCallback* onError);
    // The same download on this component, whose game object goes at the
    // end; scripts call it as the instance form of DownloadVoiceFile.
    void Download(System::String* url, System::String* fileName, VoiceDoneCallback* onDone,
                  VoiceErrorCallback* onError);
    System::Collections::IEnumerator* DownloadRoutine(System::String* url, System::String* fileName,
                                                      VoiceDoneCallback* onDone, VoiceErrorCallback* onError);

    void Update();
    // A read still running is waited for (bounded), so that none is left
    // behind by a carrier that is gone.
    void OnDestroy();
    // The last step of a download once the transfer is done.
    void FinishDownload(DazazEngine::WWW* www, System::String* fileName);

    static void DefineClass(ro2ded::ClassBuilder<VoiceFileTask>& c);

private:
    void FinishLoad(VoiceClipRead* done);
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
