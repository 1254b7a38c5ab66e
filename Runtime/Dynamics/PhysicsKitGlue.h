#pragma once

#include <atomic>

#include "platform/physics/PxCooking.h"
#include "platform/physics/PxPhysics.h"

// The host side of the physics kit: its allocator, its error stream, the CPU
// dispatcher over the job system, the task that marks the end of a step, and
// the process-wide kit objects (null until created and after release).

// Kit error reports as engine log entries.
class ErrorStream : public physx::PxErrorCallback
{
public:
    void reportError(physx::PxErrorCode::Enum code, const char* message, const char* file, int line) override;
};

// All kit memory, under the "Physics" label.
class NovodexAllocator : public physx::PxAllocatorCallback
{
public:
    void* allocate(size_t size, const char* typeName, const char* filename, int line) override;
    void deallocate(void* ptr) override;
};

// Runs kit tasks as jobs of the engine's job system.
class PhysxJobDispatcher : public physx::PxCpuDispatcher
{
public:
    void submitTask(physx::PxBaseTask& task) override;
    physx::PxU32 getWorkerCount() const override;
};

// Marks the end of one simulation step. The done flag is set by whichever
// thread runs the task and polled by the main thread. It is set as the
// thread lets go of the task (release follows run), never before: the task
// lives on the waiting caller's stack, which the caller leaves once it sees
// the flag.
class CompletionTask : public physx::PxLightCpuTask
{
public:
    void Prepare(physx::PxScene& scene);
    void run() override {}
    void release() override;
    const char* getName() const override { return "Completion Task"; }
    bool IsDone() const { return m_Done.load(std::memory_order_acquire); }
    // Runs queued jobs on this thread until the task has run.
    void Wait();

private:
    std::atomic<bool> m_Done{false};
    physx::PxScene* m_Scene = nullptr;
};

PhysxJobDispatcher& GetPhysxJobDispatcher();
ErrorStream& GetPhysicsErrorStream();

physx::PxPhysics* GetPhysicsSDK();
// The mesh cooking, made with the physics object.
physx::PxCooking* GetCooking();
physx::PxScene* GetDynamicsScene();
void SetDynamicsScene(physx::PxScene* scene);

// Foundation, physics object, height fields, extensions and cooking, in that
// order;
// failures log "Couldn't load physics" or "PxInitExtensions failed!" and
// leave the kit pointers null.
void CreatePhysicsKitObjects();
// The reverse, once the scene is gone.
void ReleasePhysicsKitObjects();
