/*
 * Holds the one process-wide foundation, routes Bullet's memory and the kit's error reports
 * through the host's callbacks, and runs reference-counted tasks. The foundation pointer is set
 * before Bullet's hooks go in and cleared after they come out, because the hooks dereference it
 * unchecked. A task is submitted when its last reference drops, and releasing it drops a reference
 * on its continuation.
 */
#include "platform/physics/PxFoundation.h"

#include <cstdarg>
#include <cstdio>

#include <LinearMath/btAlignedAllocator.h>

#include "platform/physics/PxTask.h"

namespace physx
{
namespace
{
PxFoundation* gFoundation = nullptr;

// Bullet's memory goes through the host's allocator while a foundation lives.
void* BulletAllocate(size_t size)
{
    return gFoundation->getAllocatorCallback().allocate(size, "bullet", __FILE__, __LINE__);
}
void BulletFree(void* ptr)
{
    if (ptr != nullptr)
        gFoundation->getAllocatorCallback().deallocate(ptr);
}
} // namespace

PxFoundation* PxCreateFoundation(PxU32 version, PxAllocatorCallback& allocator, PxErrorCallback& errorCallback)
{
    if (version != PX_PHYSICS_VERSION)
    {
        errorCallback.reportError(PxErrorCode::eINVALID_PARAMETER, "Wrong version: foundation version is 0x03030300",
                                  __FILE__, __LINE__);
        return nullptr;
    }
    if (gFoundation != nullptr)
    {
        errorCallback.reportError(PxErrorCode::eINVALID_OPERATION,
                                  "Foundation object exists already. Only one "
                                  "instance per process can be created.",
                                  __FILE__, __LINE__);
        return nullptr;
    }
    gFoundation = new PxFoundation(allocator, errorCallback);
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    return gFoundation;
}

PxFoundation* PxGetFoundation()
{
    return gFoundation;
}

void PxFoundation::release()
{
    if (gFoundation == this)
    {
        // Null hooks restore Bullet's default functions, so a block freed after this no longer
        // reaches the host's deallocate.
        btAlignedAllocSetCustom(nullptr, nullptr);
        gFoundation = nullptr;
    }
    delete this;
}

void PxFoundation::error(PxErrorCode::Enum code, const char* file, int line, const char* format, ...)
{
    // With mask 12, code 4 passes (4 & 12 = 4) and code 2 is dropped; code 0 never passes.
    if ((static_cast<PxU32>(code) & m_ErrorMask) == 0)
        return;
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_ErrorCallback->reportError(code, text, file, line);
}

void PxBaseTask::release() {}

void PxTaskManager::submit(PxBaseTask& task)
{
    task.mTm = this;
    if (m_Dispatcher != nullptr)
    {
        m_Dispatcher->submitTask(task);
        return;
    }
    // Without a dispatcher the task runs inside this call, and its release may submit a
    // continuation, nested, before the call returns.
    task.run();
    task.release();
}

void PxLightCpuTask::setContinuation(PxTaskManager& tm, PxBaseTask* continuation)
{
    mTm = &tm;
    // This 1 is the creator's own reference. The store overwrites the count, so call this on a
    // continuation before other tasks name it as theirs.
    mRefCount.store(1, std::memory_order_relaxed);
    mCont = continuation;
    if (PxLightCpuTask* light = dynamic_cast<PxLightCpuTask*>(continuation))
        light->addReference();
}

void PxLightCpuTask::removeReference()
{
    // fetch_sub returns the count before the drop, so 1 means this was the last reference.
    if (mRefCount.fetch_sub(1, std::memory_order_acq_rel) == 1 && mTm != nullptr)
        mTm->submit(*this);
}

void PxLightCpuTask::release()
{
    if (PxLightCpuTask* light = dynamic_cast<PxLightCpuTask*>(mCont))
        light->removeReference();
    mCont = nullptr;
}
} // namespace physx
