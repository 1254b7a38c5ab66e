#pragma once

#include <cstdint>
#include <mutex>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/IO/Stream.h"

namespace System
{
struct String;
}

struct ZipTask;

struct ZipTaskDoneCallback : ro2ded::DelegateType<ZipTaskDoneCallback, void(ZipTask*)>
{
    static void DefineClass(ro2ded::ClassBuilder<ZipTaskDoneCallback>& c);
};

struct ZipTaskFailedCallback : ro2ded::DelegateType<ZipTaskFailedCallback, void(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<ZipTaskFailedCallback>& c);
};

// One archive to unpack on a thread-pool thread. The pool thread writes the
// progress fields and sets done last; the poll on the main thread reads them.
struct ZipTask : System::Object
{
    System::String* source = nullptr;
    System::IO::Stream* data = nullptr;
    // The paths of the files written.
    System::Collections::Generic::List<System::String*>* extracted = nullptr;
    System::String* destination = nullptr;
    bool done = false;
    bool taskFailed = false;
    int64_t totalBytes = 0;
    int64_t processedBytes = 0;
    ZipTaskDoneCallback* onDone = nullptr;
    ZipTaskFailedCallback* onFailed = nullptr;
    System::String* error = nullptr;

    ZipTask();
    bool IsDone() const { return __atomic_load_n(&done, __ATOMIC_ACQUIRE); }

    static void DefineClass(ro2ded::ClassBuilder<ZipTask>& c);
};

// Unpacks archives off the main thread and reports back on it: a poll
// coroutine delivers the callbacks of finished tasks five times a second.
struct ZipWorker : DazazEngine::MonoBehaviour
{
    using Tasks = System::Collections::Generic::List<ZipTask*>;

    static inline ZipWorker* instance = nullptr;
    static inline bool quitting = false;
    static inline Tasks* tasks = nullptr;

    float progress = 0.0f;
    DazazEngine::Coroutine* pollRoutine = nullptr;
    // The poll whose first step runs inside StartWorker, before its handle
    // exists: callbacks of that step see the worker as polling.
    System::Object* startingPoll = nullptr;

    static ZipWorker* get_Instance();
    static bool HasTasks();
    void StartWorker();
    // Refused (logged) while tasks are pending.
    void StopWorker();
    float get_progress() { return progress; }
    void OnApplicationQuit() { quitting = true; }

    static ZipTask* QueueUnzipFile(System::String* archive, System::String* destination, ZipTaskDoneCallback* onDone,
                                   ZipTaskFailedCallback* onFailed);
    static ZipTask* QueueUnzipStream(System::String* label, System::String* destination, System::IO::Stream* data,
                                     ZipTaskDoneCallback* onDone, ZipTaskFailedCallback* onFailed);
    static void CompressFile(System::String* source, System::String* archive, int32_t level, System::String* password);
    static void CompressFiles(System::String* archive, System::Collections::Generic::List<System::String*>* sources,
                              int32_t level, System::String* password);
    // The files below the folder whose names match pattern ("*" and "?").
    static void CompressFolder(System::String* archive, System::String* folder, System::String* pattern, int32_t level,
                               System::String* password);
    static void SetEntryNameCodePage() {}

    // Delivers finished tasks; the overall progress (0 without tasks).
    static float Poll();

    static void DefineClass(ro2ded::ClassBuilder<ZipWorker>& c);

    static std::mutex& TasksLock();
    // Adds a task to the list Poll delivers from (made on first use).
    static void AddTask(ZipTask* task);
};

// The poll coroutine: polls, then waits 0.2 s, forever.
struct ZipWorkerPoll : System::Object
{
    ZipWorker* worker = nullptr;
    System::Object* current = nullptr;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl() {}
    static void DefineClass(ro2ded::ClassBuilder<ZipWorkerPoll>& c);
};
