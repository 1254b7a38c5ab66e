#include "game/Utilities/VoiceFileTask.h"

#include <chrono>
#include <string>
#include <thread>

#include "game/Core/EnumeratorClass.h"
#include "game/Loader/FileStore.h"
#include "game/Utilities/AmrCodec.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AudioClip.h"
#include "managed/engine/WWW.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Type.h"

namespace voice_file_task
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}
std::string U(System::String* text)
{
    return text == nullptr ? std::string() : text->ToUtf8();
}
} // namespace voice_file_task

void VoiceErrorCallback::DefineClass(ro2ded::ClassBuilder<VoiceErrorCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "VoiceErrorCallback");
}
void VoiceDoneCallback::DefineClass(ro2ded::ClassBuilder<VoiceDoneCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "VoiceDoneCallback");
}
void VoiceClipCallback::DefineClass(ro2ded::ClassBuilder<VoiceClipCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "VoiceClipCallback");
}

void VoiceClipRead::DefineClass(ro2ded::ClassBuilder<VoiceClipRead>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VoiceClipRead");
}

VoiceFileTask* VoiceFileTask::NewCarrier()
{
    auto* go = ro2ded::New<DazazEngine::GameObject>(voice_file_task::S(kCarrierName));
    DazazEngine::Object::DontDestroyOnLoad(go);
    return ro2ded::As<VoiceFileTask>(go->GameObjectAddComponent(System::Type::Of<VoiceFileTask>()));
}

System::String* VoiceFileTask::VoiceFolder()
{
    return voice_file_task::S(voice_file_task::U(StoragePaths::PersistentRoot()) + "/" + kVoiceFolder);
}

void VoiceFileTask::End()
{
    DazazEngine::Object::ObjectDestroy(get_gameObject());
}

void VoiceFileTask::LoadVoiceClip(System::String* path, VoiceClipCallback* onClip)
{
    VoiceFileTask* task = NewCarrier();
    task->onClip = onClip;
    task->loadPath = path;
    VoiceClipRead* read = ro2ded::New<VoiceClipRead>();
    task->read = read;
    // The read calls back on a pool thread (or at once for a missing file);
    // both completions only fill the read, the clip is made in Update.
    FileStore::ReadAsync(path,
                         FileDoneCallback::FromLambda(
                             [read](FileStore* op)
                             {
                                 read->bytes = op->get_Data();
                                 read->Finish();
                             }),
                         FileErrorCallback::FromLambda(
                             [read](System::String*, System::String* message)
                             {
                                 read->error = message == nullptr ? System::String::Empty() : message;
                                 read->Finish();
                             }));
}

void VoiceFileTask::Update()
{
    if (read != nullptr && read->IsFinished())
    {
        VoiceClipRead* done = read;
        read = nullptr;
        FinishLoad(done);
    }
}

void VoiceFileTask::OnDestroy()
{
    if (read == nullptr)
        return;
    for (int32_t waited = 0; waited < kReadWaitMs && !read->IsFinished(); waited += 5)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (!read->IsFinished())
        GameLog::LogWarning(
            voice_file_task::S("Voice file read still running as its task goes: " + voice_file_task::U(loadPath)));
    read = nullptr;
}

void VoiceFileTask::FinishLoad(VoiceClipRead* done)
{
    DazazEngine::AudioClip* clip = nullptr;
    if (done->error == nullptr)
    {
        GameLog::Log(voice_file_task::S("Voice file read: " + voice_file_task::U(loadPath)));
        System::ArrayOf<float>* samples = nullptr;
        try
        {
            samples = AmrCodec::Decode(done->bytes, 0, true);
        }
        catch (const ro2ded::ManagedException& e)
        {
            // Damaged data still answers the script (with null) and ends
            // the carrier.
            GameLog::LogException(e.GetException());
        }
        if (samples != nullptr && samples->get_Length() > 0)
        {
            clip = DazazEngine::AudioClip::Create(voice_file_task::S("VoiceClip"), samples->get_Length(), 1,
                                                  AmrCodec::kSampleRate, false);
            if (clip != nullptr)
                clip->SetData(samples, 0);
        }
        else
            GameLog::LogError(voice_file_task::S("Voice file holds no voice: " + voice_file_task::U(loadPath)));
    }
    else
        GameLog::LogError(voice_file_task::S("Voice file could not be read: " + voice_file_task::U(loadPath) + ": " +
                                             voice_file_task::U(done->error)));
    if (onClip != nullptr)
        onClip->Invoke(clip);
    End();
}

void VoiceFileTask::DownloadVoiceFile(System::String* url, System::String* fileName, VoiceDoneCallback* onDone,
                                      VoiceErrorCallback* onError)
{
    NewCarrier()->Download(url, fileName, onDone, onError);
}

void VoiceFileTask::Download(System::String* url, System::String* fileName, VoiceDoneCallback* onDone,
                             VoiceErrorCallback* onError)
{
    MonoBehaviourStartCoroutine(DownloadRoutine(url, fileName, onDone, onError));
}

System::Collections::IEnumerator* VoiceFileTask::DownloadRoutine(System::String* url, System::String* fileName,
                                                                 VoiceDoneCallback* done, VoiceErrorCallback* error)
{
    onDone = done;
    onError = error;
    auto* routine = ro2ded::New<VoiceDownloadRoutine>();
    routine->owner = this;
    routine->url = url;
    routine->fileName = fileName;
    return reinterpret_cast<System::Collections::IEnumerator*>(routine);
}

void VoiceFileTask::FinishDownload(DazazEngine::WWW* www, System::String* fileName)
{
    System::String* error = www->get_error();
    if (error != nullptr && error->get_Length() > 0)
    {
        FailDownload(www->get_url(), error, fileName);
        return;
    }
    // The name comes from the script (often from a peer): it must stay
    // inside the voice folder.
    filePath = FileStore::SafeJoin(VoiceFolder(), fileName);
    if (filePath == nullptr)
    {
        FailDownload(www->get_url(), voice_file_task::S("the file name leaves the voice folder"), fileName);
        return;
    }
    std::string path = voice_file_task::U(filePath);
    System::String* folder = voice_file_task::S(path.substr(0, path.rfind('/')));
    GameLog::Log(voice_file_task::S("Voice folder: " + voice_file_task::U(folder)));
    data = www->get_bytes();
    // A file that cannot be stored is a failed download to the script.
    try
    {
        FileStore::EnsureFolder(folder);
        FileStore::WriteBytes(filePath, data);
    }
    catch (const ro2ded::ManagedException& e)
    {
        FailDownload(www->get_url(), e.GetException()->get_Message(), fileName);
        return;
    }
    if (onDone != nullptr)
        onDone->Invoke(true);
}

void VoiceFileTask::FailDownload(System::String* url, System::String* error, System::String* fileName)
{
    if (onError != nullptr)
        onError->Invoke(kErrorDownload, voice_file_task::S(kDownloadFailed));
    GameLog::LogError(voice_file_task::S(voice_file_task::U(url) + " voice download failed: " +
                                         voice_file_task::U(error) + " file: " + voice_file_task::U(fileName)));
    if (onDone != nullptr)
        onDone->Invoke(false);
}

bool VoiceDownloadRoutine::MoveNextImpl()
{
    if (state == 0)
    {
        www = ro2ded::New<DazazEngine::WWW>(url);
        state = 1;
    }
    if (state != 1)
        return false;
    if (!www->get_isDone())
        return true;
    state = 2;
    // The carrier goes even when a script callback raises.
    try
    {
        owner->FinishDownload(www, fileName);
    }
    catch (...)
    {
        DazazEngine::Object::ObjectDestroy(owner->get_gameObject());
        throw;
    }
    DazazEngine::Object::ObjectDestroy(owner->get_gameObject());
    return false;
}

void VoiceDownloadRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException();
}

void VoiceDownloadRoutine::DefineClass(ro2ded::ClassBuilder<VoiceDownloadRoutine>& c)
{
    DefineEnumeratorClass(c, "VoiceDownloadRoutine")
        .Implements<System::IDisposable>()
        .Override(System::IDisposable::DisposeSlot, &VoiceDownloadRoutine::DisposeImpl);
}

void VoiceFileTask::DefineClass(ro2ded::ClassBuilder<VoiceFileTask>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VoiceFileTask")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("data", &VoiceFileTask::data)
        .Field("filePath", &VoiceFileTask::filePath)
        .Field("onError", &VoiceFileTask::onError)
        .Field("onDone", &VoiceFileTask::onDone)
        .Method("LoadVoiceClip", &VoiceFileTask::LoadVoiceClip)
        .Method("DownloadVoiceFile", &VoiceFileTask::DownloadVoiceFile)
        .Method("DownloadVoiceFile", &VoiceFileTask::Download)
        .Method("Update", &VoiceFileTask::Update)
        .Method("OnDestroy", &VoiceFileTask::OnDestroy);
}
