#pragma once

#include <semaphore.h>

// A counting semaphore that starts at 0: Wait blocks until a Signal is
// available. A Signal given before the Wait is not lost.
class DispatchSemaphore
{
public:
    DispatchSemaphore();
    ~DispatchSemaphore();
    DispatchSemaphore(const DispatchSemaphore&) = delete;
    DispatchSemaphore& operator=(const DispatchSemaphore&) = delete;

    // (Re)creates the semaphore with count 0.
    void Create();
    // Waits without a time-out.
    void Wait();
    void Signal();

private:
    void Release();

    sem_t m_Semaphore;
    bool m_Created;
};
