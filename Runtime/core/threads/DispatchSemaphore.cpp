#include "Runtime/core/threads/DispatchSemaphore.h"

#include <cerrno>

DispatchSemaphore::DispatchSemaphore() : m_Created(false)
{
    Create();
}

DispatchSemaphore::~DispatchSemaphore()
{
    Release();
}

void DispatchSemaphore::Create()
{
    Release();
    m_Created = sem_init(&m_Semaphore, 0, 0) == 0;
}

void DispatchSemaphore::Release()
{
    if (m_Created)
        sem_destroy(&m_Semaphore);
    m_Created = false;
}

void DispatchSemaphore::Wait()
{
    // A signal delivered to the thread interrupts the wait; the wait itself
    // has no time-out, so go on waiting.
    while (sem_wait(&m_Semaphore) != 0 && errno == EINTR)
    {
    }
}

void DispatchSemaphore::Signal()
{
    sem_post(&m_Semaphore);
}
