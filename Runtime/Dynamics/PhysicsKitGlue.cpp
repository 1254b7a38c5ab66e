/*
 * Connects the physics kit to the engine: its memory, errors and tasks go through engine services,
 * and the process-wide kit objects live here. A simulation step submits tasks to the dispatcher,
 * which schedules them as jobs; when they are done the completion task runs and its release sets
 * the flag that the waiting caller polls. The kit objects are made foundation first and released
 * in reverse, while the scene pointer is only stored here and belongs to whoever sets it.
 */
#include "Runtime/Dynamics/PhysicsKitGlue.h"

#include <cstdio>
#include <thread>

#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace PhysicsKitGlueDetail
{
// Codes 2 (debug warnings) and 128 (performance warnings) are not wanted.
constexpr physx::PxU32 kKitErrorLevel = 0xFFFFFF7Du;
constexpr int kFatalLogMode = 0x8011;
constexpr size_t kErrorTextSize = 10240;

physx::PxFoundation* gFoundation = nullptr;
physx::PxPhysics* gPhysics = nullptr;
physx::PxScene* gScene = nullptr;
physx::PxCooking* gCooking = nullptr;
bool gExtensions = false;

void RunKitTask(void* userData)
{
    physx::PxBaseTask* task = static_cast<physx::PxBaseTask*>(userData);
    // The release must come after run: it lets go of the task's continuation, which may start at
    // once and rely on the finished work.
    task->run();
    task->release();
}
} // namespace PhysicsKitGlueDetail

void ErrorStream::reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line)
{
    if (code == physx::PxErrorCode::eDEBUG_WARNING || code == physx::PxErrorCode::ePERF_WARNING)
        return;
    char text[PhysicsKitGlueDetail::kErrorTextSize];
    snprintf(text, sizeof(text), "[Physics.PhysX] %s", message != nullptr ? message : "");
    if (code == physx::PxErrorCode::eDEBUG_INFO)
        LogMessage(text, 0, __FILE__, __LINE__, kLogModeLog, 0);
    LogMessage(text, 0, file != nullptr ? file : "", line, kLogModeError, 0);
}

// The kit needs its blocks on 16-byte boundaries, hence the fixed alignment.
void* NovodexAllocator::allocate(size_t size, const char*, const char*, int)
{
    // The physics kit does not check its blocks.
    return RequireAllocation(AllocateWithLabel(size, 16, kMemPhysics), "the physics kit");
}

void NovodexAllocator::deallocate(void* ptr)
{
    FreeWithLabel(ptr, kMemPhysics);
}

void PhysxJobDispatcher::submitTask(physx::PxBaseTask& task)
{
    // Nobody waits on the job itself: the task's continuation tells the end.
    JobFence fence;
    ScheduleJob(fence, &PhysicsKitGlueDetail::RunKitTask, &task, kJobScheduleImmediate);
    fence.Clear();
}

physx::PxU32 PhysxJobDispatcher::getWorkerCount() const
{
    // Counts the thread that waits for the step as well, since Wait makes it run jobs too: 7
    // workers are reported as 8.
    return static_cast<physx::PxU32>(GetJobWorkerThreadCount() + 1);
}

void CompletionTask::Prepare(physx::PxScene& scene)
{
    // Clears the flag of an earlier step before the task is armed. setContinuation gives the task
    // one reference, so it can't run until the caller drops it.
    m_Scene = &scene;
    m_Done.store(false, std::memory_order_relaxed);
    setContinuation(*scene.getTaskManager(), nullptr);
}

void CompletionTask::release()
{
    physx::PxLightCpuTask::release();
    // The last touch of the task: the waiting caller may return at once.
    m_Done.store(true, std::memory_order_release);
}

void CompletionTask::Wait()
{
    while (!IsDone())
    {
        // Helping keeps the step going even when all workers are busy; the yield is for moments
        // with no job to take.
        if (!HelpExecuteOneJob())
            std::this_thread::yield();
    }
}

PhysxJobDispatcher& GetPhysxJobDispatcher()
{
    static PhysxJobDispatcher dispatcher;
    return dispatcher;
}

ErrorStream& GetPhysicsErrorStream()
{
    static ErrorStream stream;
    return stream;
}

namespace PhysicsKitGlueDetail
{
NovodexAllocator& GetAllocator()
{
    static NovodexAllocator allocator;
    return allocator;
}
} // namespace PhysicsKitGlueDetail

physx::PxPhysics* GetPhysicsSDK()
{
    return PhysicsKitGlueDetail::gPhysics;
}

physx::PxCooking* GetCooking()
{
    return PhysicsKitGlueDetail::gCooking;
}

physx::PxScene* GetDynamicsScene()
{
    return PhysicsKitGlueDetail::gScene;
}

void SetDynamicsScene(physx::PxScene* scene)
{
    PhysicsKitGlueDetail::gScene = scene;
}

void CreatePhysicsKitObjects()
{
    using namespace PhysicsKitGlueDetail;
    // The foundation marks the whole set as made. After a failure further down, another attempt
    // needs ReleasePhysicsKitObjects first.
    if (gFoundation != nullptr)
        return;
    gFoundation = physx::PxCreateFoundation(physx::PX_PHYSICS_VERSION, GetAllocator(), GetPhysicsErrorStream());
    if (gFoundation == nullptr)
    {
        LogMessage("Couldn't load physics", 0, __FILE__, __LINE__, kFatalLogMode, 0);
        return;
    }
    gFoundation->setErrorLevel(kKitErrorLevel);
    physx::PxTolerancesScale scale;
    scale.length = 1.0f;
    scale.mass = 1000.0f;
    scale.speed = 10.0f;
    gPhysics = physx::PxCreatePhysics(physx::PX_PHYSICS_VERSION, *gFoundation, scale, false, nullptr);
    if (gPhysics == nullptr)
    {
        LogMessage("Couldn't load physics", 0, __FILE__, __LINE__, kFatalLogMode, 0);
        return;
    }
    physx::PxRegisterHeightFields(*gPhysics);
    gExtensions = physx::PxInitExtensions(*gPhysics);
    if (!gExtensions)
        LogMessage("PxInitExtensions failed!", 0, __FILE__, __LINE__, kFatalLogMode, 0);
    gCooking = physx::PxCreateCooking(physx::PX_PHYSICS_VERSION, *gFoundation, physx::PxCookingParams(scale));
}

// Each pointer is tested and then cleared, so this also works on a partly made set, and a second
// call does nothing.
void ReleasePhysicsKitObjects()
{
    using namespace PhysicsKitGlueDetail;
    if (gCooking != nullptr)
        gCooking->release();
    gCooking = nullptr;
    if (gExtensions)
        physx::PxCloseExtensions();
    gExtensions = false;
    if (gPhysics != nullptr)
        gPhysics->release();
    gPhysics = nullptr;
    if (gFoundation != nullptr)
        gFoundation->release();
    gFoundation = nullptr;
}
