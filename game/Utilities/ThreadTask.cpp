/*
 * Runs work on background threads and its callbacks from a timer poll. AddTask only lists a task;
 * Poll starts it, later finds it finished, runs its callback and drops it on a further pass. The
 * worker and the poll communicate through the atomic state, which goes from created to running to
 * finished and, once a callback is due, to completed.
 */
#include "game/Utilities/ThreadTask.h"

#include "game/TimerManager/TimerManager.h"
#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/Thread.h"

// Null work is replaced by one that just calls Finish, so Run needs no check and the callback
// still comes.
ThreadTask::ThreadTask(ThreadTaskWork* work_, ThreadTaskCallback* onComplete_)
    : work(work_ != nullptr ? work_ : ThreadTaskWork::Create(&ThreadTask::FinishOnly)), onComplete(onComplete_)
{
}

void ThreadTask::Start()
{
    // The exchange lets only one caller move the task from created to running, so a second Start
    // makes no second thread.
    int32_t expected = kCreated;
    if (!state.compare_exchange_strong(expected, kRunning))
        return;
    auto* thread =
        ro2ded::New<System::Threading::Thread>(System::Threading::ThreadStart::Create(this, &ThreadTask::Run));
    // A background thread does not keep the process alive at exit.
    thread->set_IsBackground(true);
    thread->Start();
}

void ThreadTask::Run()
{
    // A failing work still ends its task, so that the runner's list does not
    // keep it polled for good.
    try
    {
        // The work must call Finish itself: if it returns without that, the state stays running
        // and Poll keeps the task listed.
        work->Invoke(this);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
        Finish();
    }
}

void ThreadTask::CheckComplete()
{
    if (state.load() != kFinished || onComplete == nullptr)
        return;
    // Stored before the call, so a callback that raises or calls CheckComplete again is not run
    // twice.
    state.store(kCompleted);
    onComplete->Invoke();
}

ThreadTaskRunner* ThreadTaskRunner::get_instance()
{
    if (instance == nullptr)
        instance = ro2ded::New<ThreadTaskRunner>();
    return instance;
}

void ThreadTaskRunner::AddTask(ThreadTask* task)
{
    // The timer service may have been made anew since the poll was armed
    // (its object destroyed): the poll is armed again there, else the tasks
    // would never be polled.
    TimerManager* timers = ro2ded::NullCheck(TimerManager::get_Instance());
    System::String* name = System::String::New(kTimerName);
    if (!polling || !timers->HasRepeatingTimer(name))
    {
        polling = true;
        timers->AddRepeatingTimer(name, TimerCallback::Create(this, &ThreadTaskRunner::Poll), false, kPollInterval);
    }
    // Not started here: the next Poll does that.
    tasks->Add(task);
}

void ThreadTaskRunner::Poll()
{
    // Going backwards, RemoveAt shifts only entries already visited, and a task added by a
    // callback lands behind i and waits for the next poll.
    for (int32_t i = tasks->get_Count() - 1; i >= 0; --i)
    {
        ThreadTask* task = tasks->get_Item(i);
        switch (task->get_state())
        {
        // With polls every 0.1 s, work started at 0.1 and done at 0.35 gets its callback at 0.4
        // and leaves the list here at 0.5.
        case ThreadTask::kCompleted:
            tasks->RemoveAt(i);
            break;
        case ThreadTask::kFinished:
            // Without a callback there is nothing left to do for it.
            if (task->onComplete == nullptr)
                tasks->RemoveAt(i);
            else
                task->CheckComplete();
            break;
        case ThreadTask::kCreated:
            task->Start();
            break;
        default:
            break;
        }
    }
}

void ThreadTaskWork::DefineClass(ro2ded::ClassBuilder<ThreadTaskWork>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "ThreadTaskWork");
}

void ThreadTaskCallback::DefineClass(ro2ded::ClassBuilder<ThreadTaskCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "ThreadTaskCallback");
}

void ThreadTask::DefineClass(ro2ded::ClassBuilder<ThreadTask>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ThreadTask")
        .Field("work", &ThreadTask::work, ro2ded::kFieldPrivate)
        .Field("onComplete", &ThreadTask::onComplete, ro2ded::kFieldPrivate)
        .Constructor<ThreadTaskWork*, ThreadTaskCallback*>()
        .Method("get_state", &ThreadTask::get_state)
        .Method("Start", &ThreadTask::Start)
        .Method("Run", &ThreadTask::Run)
        .Method("Finish", &ThreadTask::Finish)
        .Method("CheckComplete", &ThreadTask::CheckComplete);
}

void ThreadTaskRunner::DefineClass(ro2ded::ClassBuilder<ThreadTaskRunner>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ThreadTaskRunner")
        .Field("tasks", &ThreadTaskRunner::tasks, ro2ded::kFieldPrivate)
        .Field("polling", &ThreadTaskRunner::polling, ro2ded::kFieldPrivate)
        .StaticField("instance", &ThreadTaskRunner::instance, ro2ded::kFieldPrivate)
        .Method("get_instance", &ThreadTaskRunner::get_instance)
        .Method("AddTask", &ThreadTaskRunner::AddTask)
        .Method("Poll", &ThreadTaskRunner::Poll);
}
