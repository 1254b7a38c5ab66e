#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

struct UnzipTask;
struct UnzipProgressRoutine;

struct UnzipSuccessCallback : ro2ded::DelegateType<UnzipSuccessCallback, void(UnzipTask*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UnzipSuccessCallback>& c);
};

struct UnzipErrorCallback : ro2ded::DelegateType<UnzipErrorCallback, void(System::Object*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UnzipErrorCallback>& c);
};

// Writes zip archives at once, on the calling thread, through the game's
// archive writer. Entry names use forward slashes.
struct ZipUtility : System::Object
{
    // One entry per file, named by the file's name without its folder. No
    // file list: NullReferenceException after the archive was created.
    static void ZipFiles(System::String* zipPath, System::ArrayOf<System::String*>* files, int32_t level,
                         System::String* password);
    static void ZipFile(System::String* source, System::String* zipPath, int32_t level, System::String* password);
    // Every file below folder whose name matches pattern, named by its path
    // relative to folder; a trailing '/' or '\' on folder changes nothing.
    static void ZipFolder(System::String* zipPath, System::String* folder, System::String* pattern, int32_t level,
                          System::String* password);
    // A coroutine writing the unzip poll's result into target's float field
    // "progress" every 0.2 seconds.
    static UnzipProgressRoutine* WatchProgress(System::Object* target);

    static void DefineClass(ro2ded::ClassBuilder<ZipUtility>& c);
};

// One archive unpacked into a folder on a thread-pool thread, counted in
// entries. The worker writes the counters and sets done last (release); the
// main thread's poll reads done (acquire) before the other results.
struct UnzipTask : System::Object
{
    using Tasks = System::Collections::Generic::List<UnzipTask*>;

    System::String* name = nullptr;
    System::IO::Stream* sourceStream = nullptr;
    System::Collections::Generic::List<System::String*>* extractedFiles = nullptr;
    System::String* targetFolder = nullptr;
    bool done = false;
    bool failed = false;
    int64_t totalEntries = 0;
    int64_t processedEntries = 0;
    UnzipSuccessCallback* onSuccess = nullptr;
    UnzipErrorCallback* onError = nullptr;
    System::Object* error = nullptr;

    static inline bool logEnabled = false;
    static inline Tasks* tasks = nullptr;

    UnzipTask();

    System::String* GetName() { return name; }
    bool IsDone() { return __atomic_load_n(&done, __ATOMIC_ACQUIRE); }
    bool IsFailed() { return failed; }
    float GetProgress();

    static UnzipTask* StartFromFile(System::String* archive, System::String* targetFolder,
                                    UnzipSuccessCallback* onSuccess, UnzipErrorCallback* onError);
    static UnzipTask* StartFromStream(System::String* label, System::String* targetFolder, System::IO::Stream* stream,
                                      UnzipSuccessCallback* onSuccess, UnzipErrorCallback* onError);
    // The worker body; state is the task.
    static void Run(System::Object* state);
    // Main thread: the average progress of every listed task (0 without
    // tasks); finished tasks get their callback and leave the list.
    static float PollAll();
    static void LogLine(System::String* line);
    static void FlushLog();

    // Guards tasks; callbacks run under it and may start tasks.
    static std::recursive_mutex& TasksLock();

    static void DefineClass(ro2ded::ClassBuilder<UnzipTask>& c);

private:
    static inline std::string logBuffer;
    static void Add(UnzipTask* task);
    // A task unpacking the archive stream holds or, without a stream, the
    // archive file that name names.
    static UnzipTask* Start(System::String* name, System::String* targetFolder, System::IO::Stream* stream,
                            UnzipSuccessCallback* onSuccess, UnzipErrorCallback* onError);
};

// Polls the unzip tasks every 0.2 seconds into its target's progress.
struct UnzipProgressRoutine : System::Object
{
    System::Object* target = nullptr;
    System::Object* current = nullptr;
    bool disposed = false;
    int32_t state = 0;

    bool MoveNextImpl();
    System::Object* get_CurrentImpl() { return current; }
    void ResetImpl();
    void DisposeImpl() { disposed = true; }

    static void DefineClass(ro2ded::ClassBuilder<UnzipProgressRoutine>& c);
};
