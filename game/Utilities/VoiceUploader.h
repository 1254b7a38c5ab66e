#pragma once

#include <cstdint>

#include "game/Utilities/ThreadTask.h"
#include "platform/ro2ded/ClassBuilder.h"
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
struct ByteArrayHolder;
struct UploadResult;

// (ok, key) of a finished upload.
struct VoiceUploadCallback : ro2ded::DelegateType<VoiceUploadCallback, void(bool, System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<VoiceUploadCallback>& c);
};

// Uploads bytes under an object key to the storage service and builds
// signed download links.
struct VoiceUploader : System::Object
{
    // Blocks until the upload has finished and the callback has run on this
    // thread; returns the key used (a new one when key is empty). Without
    // configured keys the upload goes out with an empty token.
    static System::String* UploadBytes(System::ArrayOf<uint8_t>* data, int32_t length, System::String* bucket,
                                       System::String* key, bool appendKey, System::String* mimeType,
                                       VoiceUploadCallback* callback, int32_t crc32);
    static System::String* GetDownloadUrl(System::String* domain, System::String* key, System::String* accessKey,
                                          System::String* secretKey);
    static System::String* NewKey();

    static void DefineClass(ro2ded::ClassBuilder<VoiceUploader>& c);
};

// An upload of encoded voice on a thread of its own, reported on the main
// thread by the job runner. A failing upload (or missing data) is reported
// as (false, key), never left in the runner.
struct VoiceUploadJob : ThreadTask
{
    VoiceUploadCallback* callback = nullptr;
    bool ok = false;
    System::String* key = nullptr;

    ByteArrayHolder* holder = nullptr;
    int32_t length = 0;
    System::String* bucket = nullptr;
    bool appendKey = false;
    System::String* mimeType = nullptr;
    int32_t crc32 = 0;

    VoiceUploadJob(ByteArrayHolder* holder, int32_t length, System::String* bucket, System::String* key, bool appendKey,
                   System::String* mimeType, VoiceUploadCallback* callback, int32_t crc32);

    // Encodes the clip as AMR here and uploads it in the background; a null
    // clip raises NullReferenceException in the caller.
    static void UploadVoice(DazazEngine::AudioClip* clip, System::String* bucket, System::String* key, bool appendKey,
                            System::String* mimeType, VoiceUploadCallback* callback, int32_t crc32);
    static VoiceUploadJob* Start(ByteArrayHolder* holder, int32_t length, System::String* bucket, System::String* key,
                                 bool appendKey, System::String* mimeType, VoiceUploadCallback* callback,
                                 int32_t crc32);

    static void DefineClass(ro2ded::ClassBuilder<VoiceUploadJob>& c);

private:
    static void Work(ThreadTask* task);
    void Deliver();
    void Record(bool ok, System::String* key);
};

// Uploads a fixed text as a check that the storage service answers.
struct UploadSelfTest : System::Object
{
    static inline System::String* defaultBucket = nullptr;

    static UploadResult* Run();

    static void DefineClass(ro2ded::ClassBuilder<UploadSelfTest>& c);
};
