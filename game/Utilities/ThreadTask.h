#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

struct ThreadTask;

// A task's work, run on its own thread; it calls Finish when done.
struct ThreadTaskWork : ro2ded::DelegateType<ThreadTaskWork, void(ThreadTask*)>
{
    static void DefineClass(ro2ded::ClassBuilder<ThreadTaskWork>& c);
};

// A task's completion, run on the main thread.
struct ThreadTaskCallback : ro2ded::DelegateType<ThreadTaskCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<ThreadTaskCallback>& c);
};

// A piece of work for a background thread with a callback for the main
// thread. The worker stores only the finished state; the main thread reads it.
struct ThreadTask : System::Object
{
    static constexpr int32_t kCreated = 0;
    static constexpr int32_t kRunning = 1;
    static constexpr int32_t kFinished = 2;
    static constexpr int32_t kCompleted = 3;

    std::atomic<int32_t> state{kCreated};
    ThreadTaskWork* work = nullptr;
    ThreadTaskCallback* onComplete = nullptr;

    ThreadTask(ThreadTaskWork* work, ThreadTaskCallback* onComplete);

    int32_t get_state() { return state.load(); }
    void Start();
    void Run();
    void Finish() { state.store(kFinished); }
    void CheckComplete();

    static void DefineClass(ro2ded::ClassBuilder<ThreadTask>& c);

private:
    static void FinishOnly(ThreadTask* task) { task->Finish(); }
};

// Starts the added tasks on their threads and runs their callbacks on the
// main thread, polled by the game's timers every tenth of a second.
struct ThreadTaskRunner : System::Object
{
    static constexpr const char* kTimerName = "ThreadTaskRunner";
    static constexpr float kPollInterval = 0.1f;

    System::Collections::Generic::List<ThreadTask*>* tasks =
        ro2ded::New<System::Collections::Generic::List<ThreadTask*>>();
    bool polling = false;

    static inline ThreadTaskRunner* instance = nullptr;

    static ThreadTaskRunner* get_instance();
    void AddTask(ThreadTask* task);
    void Poll();

    static void DefineClass(ro2ded::ClassBuilder<ThreadTaskRunner>& c);
};
