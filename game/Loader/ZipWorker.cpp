/*
 * Unpacks archives on pool threads, delivers their results from a poll coroutine, and compresses
 * files and folders on the calling thread. Queue lists a task and hands it to the pool, the work
 * function unpacks and ends in Finish, and Poll later takes finished tasks off the list and runs
 * their callbacks. The list is shared under a plain mutex that is never held during a callback.
 * Queueing does not start the coroutine: callbacks arrive only after StartWorker, or when Poll is
 * called directly.
 */
#include "game/Loader/ZipWorker.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "game/Core/EnumeratorClass.h"
#include "game/Loader/LoaderText.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "platform/ro2ded/System/Type.h"

namespace zip_worker
{
using System::String;

using loader_text::S;

// Fills the task's progress as the unpacking goes.
struct TaskProgress : UnzipProgress
{
    ZipTask* task;
    explicit TaskProgress(ZipTask* task) : task(task) {}
    // The total is stored as an absolute value, while Processed below receives increments and adds
    // them up.
    void Total(int64_t bytes) override { __atomic_store_n(&task->totalBytes, bytes, __ATOMIC_RELAXED); }
    void Processed(int64_t bytes) override { __atomic_fetch_add(&task->processedBytes, bytes, __ATOMIC_RELAXED); }
    // Added without a lock: Poll reads the list only once done is set, and nothing is added after
    // that.
    void Written(String* path) override { task->extracted->Add(path); }
};

// A null error means success. The error fields must be written before the release store, because
// the poll may deliver the task as soon as it sees done.
void Finish(ZipTask* task, String* error)
{
    if (error != nullptr)
    {
        task->error = error;
        task->taskFailed = true;
    }
    __atomic_store_n(&task->done, true, __ATOMIC_RELEASE);
}

// The progress object lives on this stack frame, so it is valid only while UnzipStream runs.
void Unpack(ZipTask* task, System::IO::Stream* input)
{
    TaskProgress progress(task);
    FileCompression::UnzipStream(input, task->destination, nullptr, true, &progress);
}

void UnzipFileWork(Ro2DedObject* state)
{
    auto* task = static_cast<ZipTask*>(state);
    // Declared outside the try block so that the handler can close a file that was opened before
    // the failure; it is still null when opening itself failed.
    System::IO::FileStream* input = nullptr;
    try
    {
        input =
            ro2ded::New<System::IO::FileStream>(task->source, System::IO::FileMode::Open, System::IO::FileAccess::Read);
        Unpack(task, input);
        // Closed before Finish, so the archive is no longer held open here when the done callback
        // runs and may want to delete it.
        input->Close();
        Finish(task, nullptr);
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (input != nullptr)
            input->Close();
        Finish(task, e.GetException()->get_Message());
    }
}

void UnzipStreamWork(Ro2DedObject* state)
{
    auto* task = static_cast<ZipTask*>(state);
    try
    {
        // Raised inside the try block, so a missing stream reaches the caller through the failure
        // callback and not as an exception from QueueUnzipStream.
        if (task->data == nullptr)
            ro2ded::RaiseArgumentNullException("data");
        // Unpacking starts at the beginning wherever the caller left the position, so the stream
        // has to be seekable. Unlike a file opened above, it is left open afterwards.
        task->data->set_Position(0);
        Unpack(task, task->data);
        Finish(task, nullptr);
    }
    catch (const ro2ded::ManagedException& e)
    {
        Finish(task, e.GetException()->get_Message());
    }
}

ZipTask* Queue(String* source, String* destination, System::IO::Stream* data, ZipTaskDoneCallback* onDone,
               ZipTaskFailedCallback* onFailed, System::Threading::ThreadPool::WorkItem work)
{
    auto* task = ro2ded::New<ZipTask>();
    task->source = source;
    task->destination = destination;
    task->data = data;
    task->onDone = onDone;
    task->onFailed = onFailed;
    // Listed before it is queued, so HasTasks already counts it while the work waits for a thread.
    // All fields are set by now, as the pool may run it at once.
    ZipWorker::AddTask(task);
    System::Threading::ThreadPool::QueueUserWorkItem(work, task);
    return task;
}
} // namespace zip_worker

void ZipTaskDoneCallback::DefineClass(ro2ded::ClassBuilder<ZipTaskDoneCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "ZipTaskDoneCallback");
}

void ZipTaskFailedCallback::DefineClass(ro2ded::ClassBuilder<ZipTaskFailedCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "ZipTaskFailedCallback");
}

ZipTask::ZipTask()
{
    // Made here so that neither the worker nor the poll has to test for null, even when a task
    // fails before writing a file.
    extracted = ro2ded::New<System::Collections::Generic::List<System::String*>>();
}

void ZipTask::DefineClass(ro2ded::ClassBuilder<ZipTask>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ZipTask")
        .Field("source", &ZipTask::source)
        .Field("data", &ZipTask::data)
        .Field("extracted", &ZipTask::extracted)
        .Field("destination", &ZipTask::destination)
        .Field("done", &ZipTask::done)
        .Field("taskFailed", &ZipTask::taskFailed)
        .Field("totalBytes", &ZipTask::totalBytes)
        .Field("processedBytes", &ZipTask::processedBytes)
        .Field("onDone", &ZipTask::onDone)
        .Field("onFailed", &ZipTask::onFailed)
        .Field("error", &ZipTask::error);
}

// Not recursive: a thread that already holds it must not call AddTask, HasTasks or Poll.
std::mutex& ZipWorker::TasksLock()
{
    static std::mutex lock;
    return lock;
}

void ZipWorker::AddTask(ZipTask* task)
{
    std::lock_guard<std::mutex> guard(TasksLock());
    if (tasks == nullptr)
        tasks = ro2ded::New<Tasks>();
    tasks->Add(task);
}

// Returns the live instance, else adopts a loaded one, else creates one that survives scene
// changes. The result is null when the application is quitting and no live instance is left, so
// callers must allow for that.
ZipWorker* ZipWorker::get_Instance()
{
    // The managed object can outlive its engine object; a null cached pointer shows that, and the
    // stale reference is then dropped.
    if (instance != nullptr && instance->GetCachedPtr() != nullptr)
        return instance;
    instance = nullptr;
    if (quitting)
        return nullptr;
    auto* loaded = DazazEngine::Object::FindObjectsOfType(System::Type::Of<ZipWorker>());
    if (loaded != nullptr && loaded->get_Length() > 0)
    {
        instance = ro2ded::As<ZipWorker>((*loaded)[0]);
        if (loaded->get_Length() > 1)
            GameLog::LogWarning(
                zip_worker::S("ZipWorker: more than one instance is loaded; the extra ones are destroyed"));
        // Index 0 is kept. The whole game object of each extra one is destroyed, along with its
        // other components.
        for (int32_t i = 1; i < loaded->get_Length(); ++i)
            if (auto* extra = ro2ded::As<ZipWorker>((*loaded)[i]))
                DazazEngine::Object::ObjectDestroyImmediate(extra->get_gameObject());
        return instance;
    }
    auto* go = ro2ded::New<DazazEngine::GameObject>(zip_worker::S("ZipWorker"));
    instance = ro2ded::As<ZipWorker>(go->GameObjectAddComponent(System::Type::Of<ZipWorker>()));
    DazazEngine::Object::DontDestroyOnLoad(go);
    return instance;
}

// Counts finished tasks too until Poll has taken them off the list, so a true result can also mean
// that a callback is still owed.
bool ZipWorker::HasTasks()
{
    std::lock_guard<std::mutex> guard(TasksLock());
    return tasks != nullptr && tasks->get_Count() > 0;
}

void ZipWorker::StartWorker()
{
    // Either pointer means a poll exists: pollRoutine once its handle is known, startingPoll while
    // its first step is still running.
    if (pollRoutine != nullptr || startingPoll != nullptr)
        return;
    auto* poll = ro2ded::New<ZipWorkerPoll>();
    poll->worker = this;
    // The first step polls, and its callbacks may start or stop the worker
    // before the handle comes back: a stop then ends this poll right after.
    startingPoll = poll;
    DazazEngine::Coroutine* routine =
        MonoBehaviourStartCoroutine(reinterpret_cast<System::Collections::IEnumerator*>(poll));
    // Compared with this call's own poll, not with null. If a callback stopped the worker and
    // started it again, the inner call has already set pollRoutine, and only this outer routine
    // must be stopped.
    const bool stopped = startingPoll != poll;
    startingPoll = nullptr;
    if (!stopped)
        pollRoutine = routine;
    else if (routine != nullptr)
        MonoBehaviourStopCoroutineHandle(routine);
}

void ZipWorker::StopWorker()
{
    if (pollRoutine == nullptr && startingPoll == nullptr)
        return;
    // Stopping now would leave pending tasks without a delivery. Poll removes finished tasks
    // before it runs their callbacks, so the callback of the last task may stop the worker
    // successfully.
    if (HasTasks())
    {
        GameLog::Log(zip_worker::S("ZipWorker: tasks are pending; the worker keeps polling"));
        return;
    }
    if (startingPoll != nullptr)
    {
        // No handle exists yet, so clearing the pointer is the signal: StartWorker finds it
        // changed and stops the routine itself.
        startingPoll = nullptr;
        return;
    }
    MonoBehaviourStopCoroutineHandle(pollRoutine);
    pollRoutine = nullptr;
}

ZipTask* ZipWorker::QueueUnzipFile(System::String* archive, System::String* destination, ZipTaskDoneCallback* onDone,
                                   ZipTaskFailedCallback* onFailed)
{
    return zip_worker::Queue(archive, destination, nullptr, onDone, onFailed, &zip_worker::UnzipFileWork);
}

ZipTask* ZipWorker::QueueUnzipStream(System::String* label, System::String* destination, System::IO::Stream* data,
                                     ZipTaskDoneCallback* onDone, ZipTaskFailedCallback* onFailed)
{
    // The label lands in the task's source field, which this path uses only for log lines.
    return zip_worker::Queue(label, destination, data, onDone, onFailed, &zip_worker::UnzipStreamWork);
}

float ZipWorker::Poll()
{
    // Finished tasks leave the list under the lock; their callbacks run after
    // it is released, so a callback may queue, ask or stop freely, and one
    // that throws cannot have its task delivered a second time.
    std::vector<ZipTask*> finished;
    // Progress is captured under the lock and logged after it, which keeps the locked section
    // short.
    std::vector<std::pair<ZipTask*, float>> running;
    {
        std::lock_guard<std::mutex> guard(TasksLock());
        if (tasks == nullptr || tasks->get_Count() == 0)
            return 0.0f;
        const int32_t count = tasks->get_Count();
        for (int32_t i = 0; i < count; ++i)
        {
            ZipTask* task = tasks->get_Item(i);
            if (task->IsDone())
            {
                // Collected first and removed after the loop, because removing here would shift
                // the indexes still to be visited.
                finished.push_back(task);
                continue;
            }
            const int64_t total = __atomic_load_n(&task->totalBytes, __ATOMIC_RELAXED);
            const int64_t processed = __atomic_load_n(&task->processedBytes, __ATOMIC_RELAXED);
            // A total of 0 means that no size has been reported yet, and the task counts as 0
            // instead of dividing by zero.
            running.emplace_back(task, total > 0 ? static_cast<float>(processed) / static_cast<float>(total) : 0.0f);
        }
        for (ZipTask* task : finished)
            tasks->Remove(task);
    }
    // Each finished task counts as a full 1.
    float sum = static_cast<float>(finished.size());
    for (const auto& [task, part] : running)
    {
        GameLog::Log(zip_worker::S("ZipWorker: " + ro2ded::ToUtf8(task->source) + " at " + std::to_string(part)));
        sum += part;
    }
    for (ZipTask* task : finished)
    {
        // The files are marked here, on the main thread.
        for (int32_t j = 0; j < task->extracted->get_Count(); ++j)
            DeviceServices::SetNoBackupFlag(task->extracted->get_Item(j));
        GameLog::Log(zip_worker::S("ZipWorker: finished " + ro2ded::ToUtf8(task->source)));
        try
        {
            if (task->taskFailed)
            {
                if (task->onFailed != nullptr)
                    task->onFailed->Invoke(task->error);
            }
            else if (task->onDone != nullptr)
                task->onDone->Invoke(task);
        }
        catch (const ro2ded::ManagedException& e)
        {
            // The other finished tasks are still delivered.
            GameLog::LogException(e.GetException());
        }
    }
    // The divisor is at least 1, since an empty list returned early. One finished task and one at
    // 30 of 120 bytes give (1 + 0.25) / 2 = 0.625. Tasks queued by the callbacks above are not
    // counted until the next poll.
    float overall = sum / static_cast<float>(finished.size() + running.size());
    GameLog::Log(zip_worker::S("ZipWorker: progress " + std::to_string(overall)));
    return overall;
}

void ZipWorker::CompressFile(System::String* source, System::String* archive, int32_t level, System::String* password)
{
    // Only the file name enters the archive: "/data/save/a.bin" is stored under the name made from
    // "a.bin".
    std::string path = ro2ded::ToUtf8(source);
    FileCompression::WriteArchive(
        archive, {{path, FileCompression::CleanEntryName(std::filesystem::path(path).filename().string())}}, level,
        password);
}

void ZipWorker::CompressFiles(System::String* archive, System::Collections::Generic::List<System::String*>* sources,
                              int32_t level, System::String* password)
{
    // Checked before anything is written, so a null list leaves no archive behind; an empty list
    // is passed on to the writer.
    if (sources == nullptr)
        ro2ded::RaiseArgumentNullException("sources");
    std::vector<FileCompression::ArchiveSource> entries;
    for (int32_t i = 0; i < sources->get_Count(); ++i)
    {
        std::string path = ro2ded::ToUtf8(sources->get_Item(i));
        entries.push_back({path, FileCompression::CleanEntryName(std::filesystem::path(path).filename().string())});
    }
    FileCompression::WriteArchive(archive, entries, level, password);
}

void ZipWorker::CompressFolder(System::String* archive, System::String* folder, System::String* pattern, int32_t level,
                               System::String* password)
{
    std::string root = ro2ded::ToUtf8(folder);
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    // A null or empty pattern takes every file. The pattern is tested against file names only, so
    // a folder is entered even if its own name does not match.
    const std::string filter = System::String::IsNullOrEmpty(pattern) ? "*" : ro2ded::ToUtf8(pattern);
    std::vector<FileCompression::ArchiveSource> entries;
    std::error_code error;
    // A folder's own files come first, then each sub-folder's in turn; names
    // are sorted within a folder so that the same tree gives the same archive.
    // Entry names are the files' paths below the folder as listed: a linked
    // file keeps its own name, never its target's path, which could lie
    // outside the folder.
    const std::filesystem::path rootPath(root);
    // Used as a stack: the folder at the back is listed next. This avoids recursion on deep trees.
    std::vector<std::filesystem::path> pending{rootPath};
    while (!error && !pending.empty())
    {
        const std::filesystem::path folderPath = pending.back();
        pending.pop_back();
        std::vector<std::filesystem::path> files, folders;
        for (std::filesystem::directory_iterator it(folderPath, error), end; !error && it != end; it.increment(error))
        {
            // Separate from the listing error, so an entry whose type cannot be read is left out
            // without ending the walk.
            std::error_code kind;
            // A linked folder is not entered: a link back up would never end.
            if (it->is_directory(kind) && !it->is_symlink(kind))
                folders.push_back(it->path());
            else if (it->is_regular_file(kind) && fnmatch(filter.c_str(), it->path().filename().c_str(), 0) == 0)
                files.push_back(it->path());
        }
        // Directory order is unspecified, so the sorting is what makes the entry order repeatable.
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        for (const std::filesystem::path& file : files)
            entries.push_back(
                {file.string(), FileCompression::CleanEntryName(file.lexically_relative(rootPath).string())});
        // Walked depth first, the first sub-folder next.
        pending.insert(pending.end(), folders.rbegin(), folders.rend());
    }
    // A folder that cannot be listed stops everything before the archive is written, so no partial
    // archive results.
    if (error)
        System::IO::RaiseIOException(("Cannot list the folder " + root + ": " + error.message()).c_str());
    FileCompression::WriteArchive(archive, entries, level, password);
}

void ZipWorker::DefineClass(ro2ded::ClassBuilder<ZipWorker>& c)
{
    // The strings are the names seen by runtime lookups; renaming a C++ member does not change
    // them.
    c.Name("Assembly-CSharp.dll", "", "ZipWorker")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("progress", &ZipWorker::progress, ro2ded::kFieldPrivate)
        .Method("get_Instance", &ZipWorker::get_Instance)
        .Method("HasTasks", &ZipWorker::HasTasks)
        .Method("StartWorker", &ZipWorker::StartWorker)
        .Method("StopWorker", &ZipWorker::StopWorker)
        .Method("get_progress", &ZipWorker::get_progress)
        .Method("OnApplicationQuit", &ZipWorker::OnApplicationQuit)
        .Method("QueueUnzipFile", &ZipWorker::QueueUnzipFile)
        .Method("QueueUnzipStream", &ZipWorker::QueueUnzipStream)
        .Method("CompressFile", &ZipWorker::CompressFile)
        .Method("CompressFiles", &ZipWorker::CompressFiles)
        .Method("CompressFolder", &ZipWorker::CompressFolder);
}

bool ZipWorkerPoll::MoveNextImpl()
{
    // Polls before the first wait, so callbacks can already run inside StartWorker's call that
    // starts the coroutine.
    float progress = ZipWorker::Poll();
    if (worker != nullptr)
        worker->progress = progress;
    current = ro2ded::New<DazazEngine::WaitForSeconds>(0.2f);
    // Never ends by itself; StopWorker ends it through the coroutine handle.
    return true;
}

void ZipWorkerPoll::DefineClass(ro2ded::ClassBuilder<ZipWorkerPoll>& c)
{
    DefineEnumeratorClass(c, "ZipWorkerPoll");
}
