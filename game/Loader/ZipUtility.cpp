/*
 * Writes zip archives on the calling thread and unpacks others on pool threads, with results
 * handed over by a poll. Start fills a task, Add lists it and queues Run, and Run unpacks, records
 * a failure if there is one and sets done as its last step. PollAll then sees done, invokes the
 * callback, marks the unpacked files and drops the task from the list. The list is shared between
 * threads under a recursive lock, while the progress counters are atomics. Callbacks arrive only
 * while PollAll keeps being called, which UnzipProgressRoutine does as it is stepped.
 */
#include "game/Loader/ZipUtility.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "game/Core/EnumeratorClass.h"
#include "game/Loader/ZipWorker.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/YieldInstructions.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IDisposable.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"

namespace zip_utility
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}

// Counts the task's entries and collects its files as the worker goes.
struct EntryProgress : UnzipProgress
{
    UnzipTask* task;
    explicit EntryProgress(UnzipTask* task) : task(task) {}
    // Byte counts are ignored: progress is measured in entries, so 3 of 4 entries done reads 0.75
    // whatever their sizes.
    void Total(int64_t) override {}
    void Processed(int64_t) override {}
    // The list has no lock of its own. PollAll reads it only after IsDone returned true, when the
    // worker no longer adds to it.
    void Written(System::String* path) override { task->extractedFiles->Add(path); }
    // Relaxed order is enough for the counters: they feed a progress figure and do not announce
    // other data as ready.
    void Entries(int64_t count) override { __atomic_store_n(&task->totalEntries, count, __ATOMIC_RELAXED); }
    void EntryDone() override { __atomic_fetch_add(&task->processedEntries, 1, __ATOMIC_RELAXED); }
    bool RefusesEscapingEntries() override { return true; }
};

// Both fields are plain writes, so this must run before Run's release store of done; a reader may
// trust them only after IsDone returned true.
void Fail(UnzipTask* task, System::Object* error)
{
    task->failed = true;
    task->error = error;
}

// Two decimals for the log, so 0.756 becomes "0.76". snprintf never writes past the buffer; longer
// text would be cut to 31 characters.
std::string FixedNumber(float value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%.2f", static_cast<double>(value));
    return text;
}
} // namespace zip_utility

void UnzipSuccessCallback::DefineClass(ro2ded::ClassBuilder<UnzipSuccessCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "UnzipSuccessCallback");
}

void UnzipErrorCallback::DefineClass(ro2ded::ClassBuilder<UnzipErrorCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "UnzipErrorCallback");
}

// ---- Writing archives ----

void ZipUtility::ZipFiles(System::String* zipPath, System::ArrayOf<System::String*>* files, int32_t level,
                          System::String* password)
{
    std::vector<FileCompression::ArchiveSource> entries;
    if (files != nullptr)
        for (int32_t i = 0; i < files->get_Length(); ++i)
        {
            std::string path = ro2ded::ToUtf8(files->At(i));
            // Only the last path component names the entry, so "/a/x.png" and "/b/x.png" both ask
            // for "x.png"; callers pass files with distinct names.
            entries.push_back({path, FileCompression::CleanEntryName(std::filesystem::path(path).filename().string())});
        }
    // The write comes before the null check on purpose of order: a null list still reaches the
    // writer as zero entries, and the exception follows.
    FileCompression::WriteArchive(zipPath, entries, level, password);
    if (files == nullptr)
        ro2ded::RaiseNullReferenceException("No file list to zip.");
}

// The source comes first here, while ZipFiles and ZipFolder take the archive first. All are
// strings, so the compiler does not notice swapped arguments.
void ZipUtility::ZipFile(System::String* source, System::String* zipPath, int32_t level, System::String* password)
{
    ZipWorker::CompressFile(source, zipPath, level, password);
}

void ZipUtility::ZipFolder(System::String* zipPath, System::String* folder, System::String* pattern, int32_t level,
                           System::String* password)
{
    // Entry names are cut after the folder's own separator: one given at
    // the end must not count twice.
    std::string root = ro2ded::ToUtf8(folder);
    // Both separators are cut, in any mix, because CompressFolder itself trims only '/'.
    // "/data/pack//" becomes "/data/pack", and the size test keeps a lone "/" intact.
    while (root.size() > 1 && (root.back() == '/' || root.back() == '\\'))
        root.pop_back();
    ZipWorker::CompressFolder(zipPath, zip_utility::S(root), pattern, level, password);
}

// Only builds the routine; no poll happens until it is stepped. A null target is allowed: the
// tasks are still polled and the figure is dropped.
UnzipProgressRoutine* ZipUtility::WatchProgress(System::Object* target)
{
    auto* routine = ro2ded::New<UnzipProgressRoutine>();
    routine->target = target;
    return routine;
}

void ZipUtility::DefineClass(ro2ded::ClassBuilder<ZipUtility>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ZipUtility")
        .Method("ZipFiles", &ZipUtility::ZipFiles)
        .Method("ZipFile", &ZipUtility::ZipFile)
        .Method("ZipFolder", &ZipUtility::ZipFolder)
        .Method("WatchProgress", &ZipUtility::WatchProgress);
}

// ---- Unzip tasks ----

UnzipTask::UnzipTask() : extractedFiles(ro2ded::New<System::Collections::Generic::List<System::String*>>()) {}

// Returns 0 until the worker has reported the entry count, which also avoids dividing zero by
// zero. An archive without entries therefore stays at 0 until done, when PollAll counts it as 1
// without asking here.
float UnzipTask::GetProgress()
{
    const int64_t total = __atomic_load_n(&totalEntries, __ATOMIC_RELAXED);
    const int64_t processed = __atomic_load_n(&processedEntries, __ATOMIC_RELAXED);
    return total == 0 ? 0.0f : static_cast<float>(processed) / static_cast<float>(total);
}

// Recursive because PollAll holds it while callbacks run: a callback that starts a task locks it
// again in Add on the same thread, which would deadlock on a plain mutex.
std::recursive_mutex& UnzipTask::TasksLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void UnzipTask::Add(UnzipTask* task)
{
    {
        // The list is created under the lock too, so two threads starting the first tasks cannot
        // each make one.
        std::lock_guard<std::recursive_mutex> guard(TasksLock());
        if (tasks == nullptr)
            tasks = ro2ded::New<Tasks>();
        tasks->Add(task);
    }
    // Queued only after the task is listed, so a finished task is always one the poll can find.
    System::Threading::ThreadPool::QueueUserWorkItem(
        [](Ro2DedObject* state) { UnzipTask::Run(static_cast<System::Object*>(state)); }, task);
}

UnzipTask* UnzipTask::Start(System::String* name, System::String* targetFolder, System::IO::Stream* stream,
                            UnzipSuccessCallback* onSuccess, UnzipErrorCallback* onError)
{
    auto* task = ro2ded::New<UnzipTask>();
    task->name = name;
    task->sourceStream = stream;
    task->targetFolder = targetFolder;
    task->onSuccess = onSuccess;
    task->onError = onError;
    // Every field must be set before this call, since the pool thread may begin Run before Add
    // returns.
    Add(task);
    return task;
}

UnzipTask* UnzipTask::StartFromFile(System::String* archive, System::String* targetFolder,
                                    UnzipSuccessCallback* onSuccess, UnzipErrorCallback* onError)
{
    // The null stream tells Run to open the file that the name gives; the same name labels the log
    // lines.
    return Start(archive, targetFolder, nullptr, onSuccess, onError);
}

UnzipTask* UnzipTask::StartFromStream(System::String* label, System::String* targetFolder, System::IO::Stream* stream,
                                      UnzipSuccessCallback* onSuccess, UnzipErrorCallback* onError)
{
    // The label is only for the log as long as a stream is given; with a null stream, Run would
    // open it as a path. Run closes the stream when it ends, so the caller must not expect to go
    // on using it.
    return Start(label, targetFolder, stream, onSuccess, onError);
}

void UnzipTask::Run(System::Object* state)
{
    // The state must be a task: another object is an invalid cast, none a
    // null reference.
    auto* task = ro2ded::NullCheck(ro2ded::Cast<UnzipTask>(state));
    // Every failure, opening the archive and reading its directory
    // included, ends the task: the poll must see it done.
    System::IO::Stream* input = task->sourceStream;
    try
    {
        // The unpacker would quietly skip every entry without a target, and
        // the task would be delivered as a success with nothing written.
        if (task->targetFolder == nullptr)
            ro2ded::RaiseArgumentNullException("targetFolder");
        if (task->targetFolder->get_Length() == 0)
            ro2ded::RaiseArgumentException("An unzip task needs a target folder; it is empty.", "targetFolder");
        // Opened inside the try block, so a missing archive becomes a failed task. The input then
        // stays null and the close below is skipped.
        if (input == nullptr)
            input = ro2ded::New<System::IO::FileStream>(task->name, System::IO::FileMode::Open,
                                                        System::IO::FileAccess::Read);
        zip_utility::EntryProgress progress(task);
        FileCompression::UnzipStream(input, task->targetFolder, nullptr, true, &progress);
    }
    catch (const ro2ded::ManagedException& e)
    {
        zip_utility::Fail(task, e.GetException());
    }
    catch (const std::exception& e)
    {
        try
        {
            // The error callback takes a managed object, so the native message is raised as an
            // IOException and caught at once to obtain one.
            System::IO::RaiseIOException(e.what());
        }
        catch (const ro2ded::ManagedException& managed)
        {
            zip_utility::Fail(task, managed.GetException());
        }
    }
    if (input != nullptr)
    {
        // A failing close changes nothing about the result, but it must not escape, or done would
        // never be set and the task would stay listed.
        try
        {
            input->Close();
        }
        catch (const ro2ded::ManagedException&)
        {
        }
    }
    // The release store pairs with the acquire load in IsDone and makes failed, error and the
    // extracted files visible to the poll. The worker must not touch the task after it.
    __atomic_store_n(&task->done, true, __ATOMIC_RELEASE);
}

float UnzipTask::PollAll()
{
    // Held for the whole poll, callbacks included, so another thread that starts a task waits
    // until they have returned.
    std::lock_guard<std::recursive_mutex> guard(TasksLock());
    // An empty list gives 0, not 1: a lone task that finishes is reported as 1 once, and the next
    // poll falls back to 0.
    if (tasks == nullptr || tasks->get_Count() == 0)
        return 0.0f;
    std::vector<UnzipTask*> finished;
    float sum = 0.0f;
    // The length is read anew: a callback may start a task, visited too.
    for (int32_t i = 0; i < tasks->get_Count(); ++i)
    {
        UnzipTask* task = tasks->get_Item(i);
        if (!task->IsDone())
        {
            const float part = task->GetProgress();
            LogLine(
                zip_utility::S("UnzipTask: " + ro2ded::ToUtf8(task->name) + " at " + zip_utility::FixedNumber(part)));
            sum += part;
            continue;
        }
        try
        {
            // The callback runs before the files are marked for backup below, so the marking uses
            // the paths as they were at unpacking, even if the callback moved a file.
            if (!task->failed)
            {
                if (task->onSuccess != nullptr)
                    task->onSuccess->Invoke(task);
            }
            else if (task->onError != nullptr)
                task->onError->Invoke(task->error);
        }
        catch (const ro2ded::ManagedException& e)
        {
            // The task still leaves the list: its callback ran once.
            GameLog::LogException(e.GetException());
        }
        // Failed tasks pass here as well, so files written before the failure are marked too.
        for (int32_t j = 0; j < task->extractedFiles->get_Count(); ++j)
        {
            // Unpacked files stay out of device backups, marked on this thread.
            DeviceServices::SetNoBackupFlag(task->extractedFiles->get_Item(j));
            LogLine(task->extractedFiles->get_Item(j));
        }
        // Removal waits until after the loop; taking the task out now would shift the next one
        // into index i and skip it.
        finished.push_back(task);
        LogLine(zip_utility::S("UnzipTask: finished " + ro2ded::ToUtf8(task->name)));
        sum += 1.0f;
    }
    // Divided before the removal, so finished tasks count as 1: one finished and one at 0.5 give
    // 0.75. After it, a lone finished task would leave a count of zero.
    const float average = sum / static_cast<float>(tasks->get_Count());
    LogLine(zip_utility::S("UnzipTask: progress " + zip_utility::FixedNumber(average)));
    for (UnzipTask* task : finished)
        tasks->Remove(task);
    FlushLog();
    return average;
}

// Lines gather in one buffer that PollAll flushes at its end, so a poll makes a single log record.
void UnzipTask::LogLine(System::String* line)
{
    if (!logEnabled)
        return;
    logBuffer += ro2ded::ToUtf8(line);
    logBuffer += '\n';
}

void UnzipTask::FlushLog()
{
    if (!logEnabled)
        return;
    GameLog::Log(zip_utility::S(logBuffer));
    logBuffer.clear();
}

void UnzipTask::DefineClass(ro2ded::ClassBuilder<UnzipTask>& c)
{
    c.Name("Assembly-CSharp.dll", "", "UnzipTask")
        .Constructor<>()
        .Field("name", &UnzipTask::name)
        .Field("sourceStream", &UnzipTask::sourceStream)
        .Field("extractedFiles", &UnzipTask::extractedFiles)
        .Field("targetFolder", &UnzipTask::targetFolder)
        .Field("done", &UnzipTask::done)
        .Field("failed", &UnzipTask::failed)
        .Field("totalEntries", &UnzipTask::totalEntries)
        .Field("processedEntries", &UnzipTask::processedEntries)
        .Field("onSuccess", &UnzipTask::onSuccess)
        .Field("onError", &UnzipTask::onError)
        .Field("error", &UnzipTask::error)
        .StaticField("logEnabled", &UnzipTask::logEnabled)
        .Method("GetName", &UnzipTask::GetName)
        .Method("IsDone", &UnzipTask::IsDone)
        .Method("IsFailed", &UnzipTask::IsFailed)
        .Method("GetProgress", &UnzipTask::GetProgress)
        .Method("StartFromFile", &UnzipTask::StartFromFile)
        .Method("StartFromStream", &UnzipTask::StartFromStream)
        .Method("Run", &UnzipTask::Run)
        .Method("PollAll", &UnzipTask::PollAll)
        .Method("LogLine", &UnzipTask::LogLine)
        .Method("FlushLog", &UnzipTask::FlushLog);
}

// ---- The progress coroutine ----

bool UnzipProgressRoutine::MoveNextImpl()
{
    // Dispose only sets the flag; the routine ends at the next step, without another poll.
    if (disposed)
        return false;
    // The first step only waits, so the first poll comes with the second step, about 0.2 seconds
    // later.
    if (state == 1)
    {
        const float progress = UnzipTask::PollAll();
        if (target != nullptr)
        {
            ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::GetObjectClass(target), "progress");
            // The value is written straight into the object's memory at the field's offset, so the
            // exact type check matters: a float stored over a field of another type would corrupt
            // it. Without a match the figure is dropped, though the poll has already run.
            if (field != nullptr && field->offset >= 0 && field->type() == ro2ded::ClassOf<float>())
                *reinterpret_cast<float*>(reinterpret_cast<char*>(target) + field->offset) = progress;
        }
    }
    state = 1;
    current = ro2ded::New<DazazEngine::WaitForSeconds>(0.2f);
    return true;
}

void UnzipProgressRoutine::ResetImpl()
{
    ro2ded::RaiseNotSupportedException("The unzip progress routine cannot restart.");
}

void UnzipProgressRoutine::DefineClass(ro2ded::ClassBuilder<UnzipProgressRoutine>& c)
{
    // The dispose slot is what lets a holder of the enumerator end it; MoveNextImpl otherwise
    // returns true at every step.
    DefineEnumeratorClass(c, "UnzipProgressRoutine")
        .Implements<System::IDisposable>()
        .Override(System::IDisposable::DisposeSlot, &UnzipProgressRoutine::DisposeImpl);
}
