#pragma once

#include <atomic>
#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace System::Threading
{
struct AutoResetEvent;
struct ManualResetEvent;
struct Thread;
} // namespace System::Threading

namespace Pathfinding
{
struct AvoidanceSimulation;
struct VelocityScratch;

// One background thread of a simulation that runs a task over a contiguous
// range of its agents. The hand-over is only through the two events: the
// task is written before runEvent is set, the results before doneEvent.
struct AvoidanceWorker : System::Object
{
    enum Task : int32_t
    {
        kNeighboursAndVelocity = 0,
        kIntegrateAndCommit = 1,
        kBuildQuadtree = 2,
    };

    System::Threading::Thread* thread = nullptr;
    int32_t rangeStart = 0;
    int32_t rangeEnd = 0;
    int32_t task = 0;
    System::Threading::AutoResetEvent* runEvent = nullptr;
    // Signalled while idle.
    System::Threading::ManualResetEvent* doneEvent = nullptr;
    AvoidanceSimulation* simulation = nullptr;
    std::atomic<bool> terminate = false;
    VelocityScratch* scratch = nullptr;

    explicit AvoidanceWorker(AvoidanceSimulation* simulation);

    // Raises InvalidOperationException once terminated.
    void Execute(int32_t task);
    void WaitDone();
    // Ends the thread and waits for it, so no worker outlives its simulation.
    void Terminate();

    static void DefineClass(ro2ded::ClassBuilder<AvoidanceWorker>& c);

private:
    static void Run(System::Object* self);
    void Perform();
};
} // namespace Pathfinding
