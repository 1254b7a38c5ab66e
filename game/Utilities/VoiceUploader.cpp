/*
 * Uploads bytes to the storage service and builds signed download links. UploadBytes does the
 * whole transfer on the calling thread; VoiceUploadJob wraps it for background use. There
 * UploadVoice encodes a clip, Start queues the job, Work runs UploadBytes on the job's thread,
 * Record stores the outcome, and Deliver passes it to the caller's callback. The job's state is
 * the hand-over point, so ok and key must be written before it turns to finished.
 */
#include "game/Utilities/VoiceUploader.h"

#include <string>

#include "game/Core/ByteArrayHolder.h"
#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/DownloadLinks.h"
#include "game/Utilities/FormUploader.h"
#include "game/Utilities/PutPolicy.h"
#include "game/Utilities/UploadSigner.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AudioClip.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"

namespace voice_uploader
{
System::String* S(const char* text)
{
    return System::String::New(text);
}

// Marks a running job finished once; a late second mark must not undo a
// delivery the main thread already made.
void FinishOnce(ThreadTask* job)
{
    // Record marks the job from inside UploadBytes and Work marks it again on its way out. The
    // exchange succeeds only from kRunning, so the second mark changes nothing, whatever state the
    // job has reached by then.
    int32_t running = ThreadTask::kRunning;
    job->state.compare_exchange_strong(running, ThreadTask::kFinished);
}

void SelfTestCompleted(System::Object*, UploadResult* result)
{
    if (result->IsOk())
        GameLog::Log(S("Upload self-test finished"));
}
} // namespace voice_uploader

void VoiceUploadCallback::DefineClass(ro2ded::ClassBuilder<VoiceUploadCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "VoiceUploadCallback");
}

System::String* VoiceUploader::NewKey()
{
    // The boundary's GUID is the same standard 36-character form.
    System::String* boundary = MultipartRequest::CreateBoundary();
    std::string text = boundary->ToUtf8();
    // The GUID is the boundary's tail: 32 hex digits and 4 hyphens make 36 characters, and
    // whatever precedes them is cut off. The boundary must be at least that long, or the start
    // position would wrap around and substr would throw.
    return System::String::New(text.substr(text.size() - 36));
}

System::String* VoiceUploader::UploadBytes(System::ArrayOf<uint8_t>* data, int32_t length, System::String* bucket,
                                           System::String* key, bool appendKey, System::String* mimeType,
                                           VoiceUploadCallback* callback, int32_t crc32)
{
    // Settled first, because the token's scope, the callback and the return value all use this
    // same key.
    if (System::String::IsNullOrEmpty(key))
        key = NewKey();

    auto* extra = ro2ded::New<PutExtra>();
    if (!System::String::IsNullOrEmpty(mimeType))
        extra->mimeType = mimeType;
    // Zero means that no checksum was given, and the CRC fields keep their defaults.
    if (crc32 != 0)
    {
        extra->crc32 = crc32;
        extra->checkCrc = 2;
    }
    auto* uploader = ro2ded::New<FormUploader>();
    // Runs inside the upload below, on this thread.
    uploader->add_completed(UploadCompletedHandler::FromLambda(
        [callback, key](System::Object*, UploadResult* result)
        {
            // Any 2xx status counts as success: 200 and 299 pass, 302 and 404 do not.
            bool ok = result->statusCode >= 200 && result->statusCode <= 299;
            if (ok)
                GameLog::Log(voice_uploader::S("Voice upload finished"));
            if (callback != nullptr)
                callback->Invoke(ok, key);
        }));

    // Must come before the two keys are read, since it may be what fills them in.
    UploadConfig::EnsureDefaults();
    System::String* token = System::String::Empty();
    if (!System::String::IsNullOrEmpty(UploadConfig::accessKey) &&
        !System::String::IsNullOrEmpty(UploadConfig::secretKey))
    {
        // With appendKey the token covers this one key in the bucket; without it the scope is the
        // bucket alone.
        System::String* scope = appendKey ? UploadSigner::JoinTwo(bucket, key) : bucket;
        token = ro2ded::New<PutPolicy>(scope, 3600u)->Token(nullptr);
    }
    uploader->UploadStream(token, key, StreamUtil::FromBytes(data, length), extra);
    return key;
}

System::String* VoiceUploader::GetDownloadUrl(System::String* domain, System::String* key, System::String* accessKey,
                                              System::String* secretKey)
{
    if (System::String::IsNullOrEmpty(domain) || System::String::IsNullOrEmpty(key))
        return System::String::Empty();
    System::String* url = DownloadLinks::MakePublicUrl(domain, key);
    UploadSigner* signer = nullptr;
    // Both keys come from the caller here, not from UploadConfig as in UploadBytes. If either is
    // empty, the link is built with a null signer.
    if (!System::String::IsNullOrEmpty(accessKey) && !System::String::IsNullOrEmpty(secretKey))
        signer = ro2ded::New<UploadSigner>(accessKey, UploadConfig::TextBytes(secretKey));
    return DownloadLinks::MakePrivateUrl(url, 3600, signer);
}

void VoiceUploader::DefineClass(ro2ded::ClassBuilder<VoiceUploader>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VoiceUploader")
        .Method("UploadBytes", &VoiceUploader::UploadBytes)
        .Method("GetDownloadUrl", &VoiceUploader::GetDownloadUrl)
        .Method("NewKey", &VoiceUploader::NewKey);
}

VoiceUploadJob::VoiceUploadJob(ByteArrayHolder* holder_, int32_t length_, System::String* bucket_, System::String* key_,
                               bool appendKey_, System::String* mimeType_, VoiceUploadCallback* callback_,
                               int32_t crc32_)
    : ThreadTask(ThreadTaskWork::Create(&VoiceUploadJob::Work), nullptr), callback(callback_), key(key_),
      holder(holder_), length(length_), bucket(bucket_), appendKey(appendKey_), mimeType(mimeType_), crc32(crc32_)
{
    // The base class is given no completion callback; this one is bound to the job itself, so
    // Deliver can read the result from its fields.
    onComplete = ThreadTaskCallback::Create(this, &VoiceUploadJob::Deliver);
}

void VoiceUploadJob::Record(bool ok_, System::String* key_)
{
    // The result is stored before the state changes, because the runner may deliver as soon as it
    // sees the job finished. The key may be a new one made by UploadBytes.
    ok = ok_;
    key = key_;
    voice_uploader::FinishOnce(this);
}

void VoiceUploadJob::Work(ThreadTask* task)
{
    auto* job = static_cast<VoiceUploadJob*>(task);
    // Whatever happens, the job finishes with a result, so the runner
    // delivers it and drops it.
    job->ok = false;
    try
    {
        if (job->holder == nullptr || job->holder->bytes == nullptr)
        {
            GameLog::LogError(voice_uploader::S("Voice upload without data"));
            voice_uploader::FinishOnce(job);
            return;
        }
        // Record is passed instead of the caller's callback, which would otherwise run on this
        // worker thread; Deliver calls that one later.
        VoiceUploader::UploadBytes(job->holder->bytes, job->length, job->bucket, job->key, job->appendKey,
                                   job->mimeType, VoiceUploadCallback::Create(job, &VoiceUploadJob::Record),
                                   job->crc32);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
        job->ok = false;
    }
    // This is the mark that counts when an exception kept Record from running: the job then
    // reports false with the key it was created with.
    voice_uploader::FinishOnce(job);
}

void VoiceUploadJob::Deliver()
{
    if (callback != nullptr)
        callback->Invoke(ok, key);
}

VoiceUploadJob* VoiceUploadJob::Start(ByteArrayHolder* holder, int32_t length, System::String* bucket,
                                      System::String* key, bool appendKey, System::String* mimeType,
                                      VoiceUploadCallback* callback, int32_t crc32)
{
    // The constructor takes every input, since the job may start running as soon as it is queued.
    auto* job = ro2ded::New<VoiceUploadJob>(holder, length, bucket, key, appendKey, mimeType, callback, crc32);
    ThreadTaskRunner::get_instance()->AddTask(job);
    return job;
}

void VoiceUploadJob::UploadVoice(DazazEngine::AudioClip* clip, System::String* bucket, System::String* key,
                                 bool appendKey, System::String* mimeType, VoiceUploadCallback* callback, int32_t crc32)
{
    if (clip == nullptr)
        ro2ded::RaiseNullReferenceException();
    int32_t count = clip->get_samples();
    auto* samples = System::ArrayOf<float>::New(count);
    clip->GetData(samples, 0);
    // Encoding takes place on the calling thread, so a long clip holds up the caller; only the
    // upload itself is in the background.
    System::ArrayOf<uint8_t>* amr = AmrCodec::Encode(samples, count, true);
    Start(ro2ded::New<ByteArrayHolder>(amr), amr != nullptr ? amr->get_Length() : 0, bucket, key, appendKey, mimeType,
          callback, crc32);
}

void VoiceUploadJob::DefineClass(ro2ded::ClassBuilder<VoiceUploadJob>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VoiceUploadJob")
        .Field("callback", &VoiceUploadJob::callback)
        .Field("ok", &VoiceUploadJob::ok)
        .Field("key", &VoiceUploadJob::key)
        .Method("UploadVoice", &VoiceUploadJob::UploadVoice)
        .Method("Start", &VoiceUploadJob::Start);
}

UploadResult* UploadSelfTest::Run()
{
    // A bucket set beforehand through the static field is kept; the default fills in only for
    // null.
    if (defaultBucket == nullptr)
        defaultBucket = voice_uploader::S("voice-test");
    System::String* key = VoiceUploader::NewKey();
    GameLog::Log(System::String::Concat(voice_uploader::S("Upload self-test key "), key));
    auto* extra = ro2ded::New<PutExtra>();
    extra->mimeType = voice_uploader::S("text/plain");
    extra->crc32 = 123;
    extra->checkCrc = 2;
    extra->params = ro2ded::New<UploadParams>();
    System::String* token = ro2ded::New<PutPolicy>(defaultBucket, 3600u)->Token(nullptr);
    // Created on the first run and reused by later ones. The handle keeps the delegate alive for
    // the garbage collector, which is not relied on to find a reference held in a C++ static.
    static const uint32_t handler = ro2ded::GCHandleNew(
        reinterpret_cast<Ro2DedObject*>(UploadCompletedHandler::Create(&voice_uploader::SelfTestCompleted)));
    auto* uploader = ro2ded::New<FormUploader>();
    uploader->add_completed(static_cast<UploadCompletedHandler*>(ro2ded::GCHandleGetTarget(handler)));
    // The upload runs on the calling thread. SelfTestCompleted logs success only, so a caller
    // learns of a failure from the returned result.
    return uploader->UploadStream(token, key, StreamUtil::FromText(voice_uploader::S("upload self-test")), extra);
}

void UploadSelfTest::DefineClass(ro2ded::ClassBuilder<UploadSelfTest>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UploadSelfTest")
        .StaticField("defaultBucket", &UploadSelfTest::defaultBucket)
        .Method("Run", &UploadSelfTest::Run);
}
