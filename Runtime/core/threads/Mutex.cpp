#include "Runtime/core/threads/Mutex.h"

#include "Runtime/core/threads/SpinLock.h"

Mutex::Mutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex()
{
    pthread_mutex_destroy(&m_Mutex);
}

void Mutex::Lock()
{
    // Engine locks guard short sections (allocator tables, counters): a few
    // tries before sleeping in the kernel keep a contended lock cheap.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        if (pthread_mutex_trylock(&m_Mutex) == 0)
            return;
        CpuYield();
    }
    pthread_mutex_lock(&m_Mutex);
}

void Mutex::Unlock()
{
    pthread_mutex_unlock(&m_Mutex);
}

bool Mutex::TryLock()
{
    return pthread_mutex_trylock(&m_Mutex) == 0;
}

void Mutex::BlockUntilUnlocked()
{
    Lock();
    Unlock();
}
