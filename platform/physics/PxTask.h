#pragma once

#include <atomic>

#include "platform/physics/PxFoundation.h"

// The kit's tasks and the host's CPU dispatcher. A task whose references all
// went is handed to the dispatcher of its task manager; the dispatcher runs
// it and then releases it.
namespace physx
{
class PxTaskManager;

class PxBaseTask
{
public:
    virtual ~PxBaseTask() {}
    virtual void run() = 0;
    virtual const char* getName() const = 0;
    // Called by the dispatcher after run: a continuation loses one reference.
    virtual void release();

protected:
    PxTaskManager* mTm = nullptr;
    friend class PxTaskManager;
};

class PxCpuDispatcher
{
public:
    virtual ~PxCpuDispatcher() {}
    virtual void submitTask(PxBaseTask& task) = 0;
    virtual PxU32 getWorkerCount() const = 0;
};

// Hands ready tasks to its dispatcher; without one they run at once on the
// calling thread.
class PxTaskManager
{
public:
    explicit PxTaskManager(PxCpuDispatcher* dispatcher) : m_Dispatcher(dispatcher) {}
    void submit(PxBaseTask& task);
    PxCpuDispatcher* getCpuDispatcher() const { return m_Dispatcher; }

private:
    PxCpuDispatcher* m_Dispatcher;
};

// A task with a reference count and an optional continuation, which keeps a
// reference until this task has run.
class PxLightCpuTask : public PxBaseTask
{
public:
    // Sets the reference count to 1 and takes a reference on the continuation.
    void setContinuation(PxTaskManager& tm, PxBaseTask* continuation);
    void addReference() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    // The last reference submits the task.
    void removeReference();
    void release() override;

protected:
    PxBaseTask* mCont = nullptr;
    std::atomic<PxI32> mRefCount{0};
};
} // namespace physx
