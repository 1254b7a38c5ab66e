/*
 * Sends one recorded voice clip and reports back to the script. Send copies the samples on the
 * calling thread and starts a worker, which encodes and uploads them, while Update polls from the
 * main thread, starts recognition and calls the script. Worker and Update meet through flags that
 * Publish stores and Seen loads, so whatever was written before a flag is visible once the flag is
 * seen. Upload and recognition may end in either order, and the later one destroys the carrier.
 */
#include "game/Utilities/VoiceSendTask.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "game/TimerManager/TimerManager.h"
#include "game/Utilities/AmrCodec.h"
#include "game/Utilities/VoiceFileTask.h"
#include "game/Utilities/VoiceUploader.h"
#include "game/Utilities/WebTextRequester.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AudioClip.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "platform/ro2ded/System/Type.h"

namespace voice_send_task
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}
std::string U(System::String* text)
{
    return text == nullptr ? std::string() : text->ToUtf8();
}
// Main thread only: each recognition gets the next number for its timer.
int64_t g_TimerCount = 0;
// The release store makes everything this thread wrote earlier visible to a thread that sees the
// new value; with a plain store the flag could arrive before its data.
template <typename T> void Publish(T& field, T value)
{
    __atomic_store_n(&field, value, __ATOMIC_RELEASE);
}
template <typename T> T Seen(T& field)
{
    return __atomic_load_n(&field, __ATOMIC_ACQUIRE);
}
} // namespace voice_send_task

void VoiceMessageInfo::DefineClass(ro2ded::ClassBuilder<VoiceMessageInfo>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VoiceMessageInfo")
        .Field("id", &VoiceMessageInfo::id)
        .Field("fileName", &VoiceMessageInfo::fileName)
        .Field("text", &VoiceMessageInfo::text)
        .Field("userValue", &VoiceMessageInfo::userValue)
        .Field("userText", &VoiceMessageInfo::userText);
}

void VoiceUploadResult::DefineClass(ro2ded::ClassBuilder<VoiceUploadResult>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VoiceUploadResult")
        .Field("id", &VoiceUploadResult::id)
        .Field("fileName", &VoiceUploadResult::fileName)
        .Field("success", &VoiceUploadResult::success)
        .Field("userValue", &VoiceUploadResult::userValue)
        .Field("userText", &VoiceUploadResult::userText);
}

void VoiceRecognizedCallback::DefineClass(ro2ded::ClassBuilder<VoiceRecognizedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "VoiceRecognizedCallback");
}

void VoiceUploadedCallback::DefineClass(ro2ded::ClassBuilder<VoiceUploadedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "VoiceUploadedCallback");
}

void VoiceSendTask::Send(System::String* fileName, DazazEngine::AudioClip* clip, int64_t recognitionId, int64_t id,
                         float userValue, System::String* userText, int32_t sampleCount, System::String* uploadTarget,
                         VoiceRecognizedCallback* onRecognized, VoiceUploadedCallback* onUploaded,
                         VoiceErrorCallback* onError)
{
    // Checked before the game object is made, so a null clip leaves no carrier behind.
    ro2ded::NullCheck(clip);
    auto* go = ro2ded::New<DazazEngine::GameObject>(voice_send_task::S(kCarrierName));
    // A scene change would otherwise destroy the carrier midway, and no Update would be left to
    // report the outcome.
    DazazEngine::Object::DontDestroyOnLoad(go);
    // Awake has to run inside this call, because info and result, filled just below, are created
    // there.
    auto* task = ro2ded::As<VoiceSendTask>(go->GameObjectAddComponent(System::Type::Of<VoiceSendTask>()));
    task->recognitionId = recognitionId;
    task->info->id = id;
    task->info->fileName = fileName;
    task->info->userValue = userValue;
    task->info->userText = userText;
    // The caller's values go into both objects because recognition and upload are reported
    // separately.
    task->result->id = id;
    task->result->fileName = fileName;
    task->result->userValue = userValue;
    task->result->userText = userText;
    task->uploadTarget = uploadTarget;
    task->onRecognized = onRecognized;
    task->onUploaded = onUploaded;
    task->onError = onError;

    // Ten percent headroom over the count asked for; the clip is taken as
    // 8 kHz mono as it stands. Only the clip's samples are ever encoded, so
    // the copy is no longer than the clip, whatever count the script gives.
    int64_t length = std::max<int64_t>(0, static_cast<int64_t>(sampleCount) + sampleCount / 10);
    // With a sampleCount of 8000 the length is 8800: a clip of 8500 samples gives 8500, one of
    // 20000 gives 8800, and a negative count gives 0. The sum is made in 64 bits because a tenth
    // added to a count near the int32 maximum would overflow; the clip's own count brings it back
    // into range.
    int32_t available = static_cast<int32_t>(std::min<int64_t>(std::max(0, clip->get_samples()), length));
    task->samples = System::ArrayOf<float>::New(available);
    if (available > 0)
        clip->GetData(task->samples, 0);
    task->sampleCount = available;

    // The fields the worker reads are all set by now; a thread started earlier could see a
    // half-filled task.
    auto* thread = ro2ded::New<System::Threading::Thread>(
        System::Threading::ThreadStart::Create(task, &VoiceSendTask::EncodeAndUpload));
    thread->set_IsBackground(true);
    thread->Start();
}

void VoiceSendTask::Awake()
{
    state = kNothingPending;
    recognitionPending = false;
    uploadFinished = false;
    uploadSucceeded = false;
    encodedReady = false;
    uploadReported = false;
    recognitionEnded = false;
    info = ro2ded::New<VoiceMessageInfo>();
    result = ro2ded::New<VoiceUploadResult>();
}

// Worker thread body. It calls no script callback itself but leaves the outcome for Update:
// kErrorNoData in state, or encodedReady followed by what OnUploadDone publishes.
void VoiceSendTask::EncodeAndUpload()
{
    try
    {
        System::ArrayOf<uint8_t>* data = AmrCodec::Encode(samples, sampleCount, true);
        // The header alone holds no voice: a clip shorter than one frame
        // is not sent.
        if (data == nullptr || data->get_Length() <= AmrCodec::HeaderLength())
        {
            voice_send_task::Publish(state, VoiceFileTask::kErrorNoData);
            return;
        }
        // Shared from here on: the main thread posts this array for recognition while this thread
        // uploads it, so neither may change its contents.
        encoded = data;
        // Published before the upload, which blocks, so recognition runs alongside it instead of
        // waiting for it.
        voice_send_task::Publish(encodedReady, true);
        GameLog::LogError(voice_send_task::S("Voice upload to " + voice_send_task::U(uploadTarget) + ": " +
                                             voice_send_task::U(info->fileName)));
        // The false keeps the file name out of the token's scope, and the non-zero checksum
        // argument makes UploadBytes fill in the CRC fields.
        VoiceUploader::UploadBytes(encoded, encoded->get_Length(), uploadTarget, info->fileName, false,
                                   voice_send_task::S(kUploadOption),
                                   VoiceUploadCallback::Create(this, &VoiceSendTask::OnUploadDone), kUploadChecksum);
    }
    catch (const ro2ded::ManagedException& e)
    {
        // A worker that fails still reports, so the carrier does not stay
        // waiting for good.
        GameLog::LogException(e.GetException());
        if (voice_send_task::Seen(encodedReady))
            OnUploadDone(false, nullptr);
        else
            voice_send_task::Publish(state, VoiceFileTask::kErrorNoData);
    }
}

// Runs on the uploading thread, so it only publishes: success in uploadSucceeded, failure as
// kErrorUpload in state. The key is ignored, as info and result already hold the caller's file
// name.
void VoiceSendTask::OnUploadDone(bool success, System::String*)
{
    if (success)
        voice_send_task::Publish(uploadSucceeded, true);
    else
        voice_send_task::Publish(state, VoiceFileTask::kErrorUpload);
    voice_send_task::Publish(uploadFinished, true);
}

// Handles at most one stage per call: nothing encoded, encoding ready, or upload over. Each flag
// is reset as it is handled, so a later frame does not report it again.
void VoiceSendTask::Update()
{
    if (voice_send_task::Seen(state) == VoiceFileTask::kErrorNoData)
    {
        voice_send_task::Publish(state, kNothingPending);
        if (onError != nullptr)
            onError->Invoke(VoiceFileTask::kErrorNoData, voice_send_task::S(kNoDataMessage));
        End();
        return;
    }
    // Comes before the upload's outcome even when both are already set, because recognitionPending
    // must be known before the code below decides whether the carrier can go. The outcome then
    // waits for the next frame.
    if (voice_send_task::Seen(encodedReady))
    {
        GameLog::Log(voice_send_task::S("Voice message encoded"));
        voice_send_task::Publish(encodedReady, false);
        StartRecognition();
        return;
    }
    bool succeeded = voice_send_task::Seen(uploadSucceeded);
    bool failed = !succeeded && voice_send_task::Seen(state) == VoiceFileTask::kErrorUpload;
    if (!succeeded && !failed)
        return;
    if (succeeded)
    {
        GameLog::Log(voice_send_task::S("Voice message uploaded"));
        voice_send_task::Publish(uploadSucceeded, false);
        GameLog::LogError(voice_send_task::S("Voice uploaded to " + voice_send_task::U(uploadTarget) + ": " +
                                             voice_send_task::U(info->fileName)));
        result->success = true;
    }
    else
    {
        // A failed upload reaches the script twice: here as an error code, then through onUploaded
        // with success false.
        if (onError != nullptr)
            onError->Invoke(VoiceFileTask::kErrorUpload, voice_send_task::S(kUploadFailedMessage));
        voice_send_task::Publish(state, kNothingPending);
        result->success = false;
    }
    // Tells FinishRecognition that the upload side is done, so a recognition that ends later
    // destroys the carrier itself.
    uploadReported = true;
    if (onUploaded != nullptr)
        onUploaded->Invoke(result);
    // The script is still owed a recognition result, so the carrier stays.
    if (recognitionPending)
        return;
    GameLog::Log(voice_send_task::S("Voice message sent"));
    End();
}

void VoiceSendTask::StartRecognition()
{
    if (encoded == nullptr || encoded->get_Length() == 0)
        return;
    // Set before the request goes out: if an answer came back during PostBody, setting it
    // afterwards would leave it true and keep the carrier waiting.
    recognitionPending = true;
    timerName = voice_send_task::S(std::string(kTimerName) + "#" + std::to_string(++voice_send_task::g_TimerCount));
    if (TimerManager* timers = TimerManager::get_Instance())
        timers->AddTimer(timerName, nullptr, TimerCompleteCallback::Create(this, &VoiceSendTask::OnRecognitionTimeout),
                         false, kRecognitionSeconds, kRecognitionTick);
    // The requester's value is an int32: an id outside that range is refused
    // rather than cut to another id, and the timer then ends the wait.
    if (recognitionId < INT32_MIN || recognitionId > INT32_MAX)
    {
        // For example, 4294967297 cut to 32 bits would become 1.
        GameLog::LogError(voice_send_task::S("Voice recognition id out of range: " + std::to_string(recognitionId)));
        return;
    }
    WebTextRequester::get_Instance()->PostBody(static_cast<int32_t>(recognitionId), encoded, encoded->get_Length(),
                                               WebTextCallback::Create(this, &VoiceSendTask::OnRecognized));
}

void VoiceSendTask::OnRecognized(System::String* text)
{
    // An answer after the timer ended the wait (the carrier may be gone)
    // reports nothing a second time.
    if (recognitionEnded)
        return;
    // Whichever of answer and timeout comes first sets this before calling the script, so the
    // other returns at its check.
    recognitionEnded = true;
    if (TimerManager* timers = TimerManager::get_Instance(); timers != nullptr && timerName != nullptr)
        timers->StopCountdown(timerName);
    // Only one trailing comma is dropped: five characters ending in it become four, and a lone
    // comma becomes an empty text. Null and empty texts pass on unchanged.
    if (text != nullptr && text->get_Length() > 0 && text->get_Chars(text->get_Length() - 1) == kFullWidthComma)
        text = text->Substring(0, text->get_Length() - 1);
    info->text = text;
    if (onRecognized != nullptr)
        onRecognized->Invoke(info);
    FinishRecognition();
}

// The script gets the same callback as for an answer, with kTimeoutText in place of recognised
// words, so it needs no separate timeout case.
void VoiceSendTask::OnRecognitionTimeout()
{
    if (recognitionEnded)
        return;
    recognitionEnded = true;
    info->text = voice_send_task::S(kTimeoutText);
    if (onRecognized != nullptr)
        onRecognized->Invoke(info);
    FinishRecognition();
}

void VoiceSendTask::FinishRecognition()
{
    // The upload may have finished on its thread without its outcome having
    // reached the script yet; Update then reports it and ends the carrier.
    if (uploadReported)
    {
        GameLog::Log(voice_send_task::S("Voice message sent"));
        End();
    }
    else
        recognitionPending = false;
}

// The whole game object goes, not just this component, since Send made it for this message alone.
void VoiceSendTask::End()
{
    DazazEngine::Object::ObjectDestroy(get_gameObject());
}

void VoiceSendTask::DefineClass(ro2ded::ClassBuilder<VoiceSendTask>& c)
{
    // Worker entry and callbacks are bound through member pointers, so they need no registered
    // name here.
    c.Name("Assembly-CSharp.dll", "", "VoiceSendTask")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("encoded", &VoiceSendTask::encoded)
        .Field("uploadTarget", &VoiceSendTask::uploadTarget)
        .Field("state", &VoiceSendTask::state)
        .Field("recognitionPending", &VoiceSendTask::recognitionPending)
        .Field("uploadFinished", &VoiceSendTask::uploadFinished)
        .Field("uploadSucceeded", &VoiceSendTask::uploadSucceeded)
        .Field("encodedReady", &VoiceSendTask::encodedReady)
        .Field("onError", &VoiceSendTask::onError)
        .Field("onRecognized", &VoiceSendTask::onRecognized)
        .Field("onUploaded", &VoiceSendTask::onUploaded)
        .Field("recognitionId", &VoiceSendTask::recognitionId)
        .Field("sampleCount", &VoiceSendTask::sampleCount)
        .Field("samples", &VoiceSendTask::samples)
        .Field("info", &VoiceSendTask::info)
        .Field("result", &VoiceSendTask::result)
        .Field("timerName", &VoiceSendTask::timerName)
        .Method("Send", &VoiceSendTask::Send)
        .Method("Awake", &VoiceSendTask::Awake)
        .Method("Update", &VoiceSendTask::Update);
}
