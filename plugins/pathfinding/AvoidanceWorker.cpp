/*
 * Runs a simulation's per-agent work on a background thread that sleeps between tasks. Execute
 * stores a task code and wakes the thread, Run calls Perform for it, and doneEvent then releases
 * whoever is in WaitDone. The agent range is set by the simulation before Execute and must not
 * change until the worker is done. Terminate ends the loop for good.
 */
#include "plugins/pathfinding/AvoidanceWorker.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/EventWaitHandle.h"
#include "platform/ro2ded/System/Threading/Thread.h"
#include "plugins/pathfinding/AvoidanceAgent.h"
#include "plugins/pathfinding/AvoidanceSimulation.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/VelocityScratch.h"

namespace Pathfinding
{
// runEvent starts unset, so the thread sleeps at first; doneEvent starts set, so a wait before the
// first task returns at once.
AvoidanceWorker::AvoidanceWorker(AvoidanceSimulation* simulation)
    : runEvent(ro2ded::New<System::Threading::AutoResetEvent>(false)),
      doneEvent(ro2ded::New<System::Threading::ManualResetEvent>(true)), simulation(simulation),
      scratch(ro2ded::New<VelocityScratch>())
{
    thread = ro2ded::New<System::Threading::Thread>(
        System::Threading::ParameterizedThreadStart::FromLambda(&AvoidanceWorker::Run));
    thread->set_Name(System::String::New("Local avoidance worker"));
    thread->set_IsBackground(true);
    // Comes last, because Run uses the events as soon as the thread is alive.
    thread->StartWith(this);
}

void AvoidanceWorker::Execute(int32_t code)
{
    // An ended thread would never signal doneEvent: the next wait would
    // block the caller for good.
    if (thread == nullptr)
        ro2ded::RaiseInvalidOperationException(
            "The local avoidance worker has been terminated: its simulation was destroyed and cannot step");
    task = code;
    // Reset has to precede Set. The other way round, a quick worker could signal done before the
    // reset wiped it out, and the next WaitDone would block forever.
    doneEvent->Reset();
    runEvent->Set();
}

void AvoidanceWorker::WaitDone()
{
    doneEvent->WaitOne();
}

void AvoidanceWorker::Terminate()
{
    if (thread == nullptr)
        return;
    // The flag is set before the wake-up, so the woken thread sees it. A task in progress is
    // finished first, and Join waits for that; the null thread then marks the worker as ended.
    terminate = true;
    runEvent->Set();
    thread->Join();
    thread = nullptr;
}

void AvoidanceWorker::Run(System::Object* self)
{
    auto* worker = ro2ded::As<AvoidanceWorker>(self);
    if (worker == nullptr)
        return;
    worker->runEvent->WaitOne();
    while (!worker->terminate)
    {
        try
        {
            worker->Perform();
        }
        catch (const ro2ded::ManagedException& e)
        {
            // A failing task skips the rest of its range, but the thread survives and still
            // signals done, so the simulation's wait ends.
            GameLog::LogError(System::String::New(e.what()));
        }
        worker->doneEvent->Set();
        worker->runEvent->WaitOne();
    }
    // A task handed over as the worker was told to end is never run: the
    // worker is idle, and nobody may wait for it for good.
    worker->doneEvent->Set();
}

void AvoidanceWorker::Perform()
{
    // The list is read without a lock; the simulation keeps it unchanged while a task runs by
    // waiting first.
    auto* agents = simulation->agents;
    switch (task)
    {
    case kNeighboursAndVelocity:
        for (int32_t i = rangeStart; i < rangeEnd; i++)
        {
            agents->At(i)->CalculateNeighbours();
            // Each worker has its own scratch, so the velocity calculations of several threads do
            // not share one.
            agents->At(i)->CalculateVelocity(scratch);
        }
        break;
    case kIntegrateAndCommit:
        for (int32_t i = rangeStart; i < rangeEnd; i++)
        {
            agents->At(i)->Integrate();
            agents->At(i)->CommitParameters();
        }
        break;
    case kBuildQuadtree:
        simulation->BuildQuadtree();
        break;
    default:
    {
        const std::string message = "Invalid local avoidance worker task " + std::to_string(task);
        GameLog::LogError(System::String::New(message));
        ro2ded::RaiseInvalidOperationException(message.c_str());
    }
    }
}

void AvoidanceWorker::DefineClass(ro2ded::ClassBuilder<AvoidanceWorker>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "AvoidanceWorker")
        .Field("thread", &AvoidanceWorker::thread, ro2ded::kFieldPrivate)
        .Field("rangeStart", &AvoidanceWorker::rangeStart)
        .Field("rangeEnd", &AvoidanceWorker::rangeEnd)
        .Field("task", &AvoidanceWorker::task, ro2ded::kFieldPrivate)
        .Field("runEvent", &AvoidanceWorker::runEvent, ro2ded::kFieldPrivate)
        .Field("doneEvent", &AvoidanceWorker::doneEvent, ro2ded::kFieldPrivate)
        .Field("simulation", &AvoidanceWorker::simulation, ro2ded::kFieldPrivate)
        .Field("scratch", &AvoidanceWorker::scratch, ro2ded::kFieldPrivate)
        .Constructor<AvoidanceSimulation*>()
        .Method("Execute", &AvoidanceWorker::Execute)
        .Method("WaitDone", &AvoidanceWorker::WaitDone)
        .Method("Terminate", &AvoidanceWorker::Terminate);
}
} // namespace Pathfinding
