/*
 * Supplies the clock for load timings, the initial state of an operation and a shortcut to the
 * finished state.
 */
#include "Runtime/SceneManager/PreloadManagerOperation.h"

#include <chrono>

UInt64 GetPreloadTicks()
{
    return static_cast<UInt64>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

// For example, 2500000 ticks give 2.5 ms.
double PreloadTicksToMilliseconds(UInt64 ticks)
{
    // One tick is one nanosecond on this clock.
    return static_cast<double>(ticks) * 1e-9 * 1000.0;
}

PreloadManagerOperation::PreloadManagerOperation()
    : m_State(kQueued), m_StartTime(0), m_IntegrationTime(0), m_PerformTime(0), m_Priority(0), m_Progress(0.0f)
{
}

PreloadManagerOperation::~PreloadManagerOperation() {}

void PreloadManagerOperation::MarkDoneImmediately()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    // Progress is stored before the states, so a reader that sees kDone also reads progress 1.
    m_Progress.store(1.0f);
    SetState(kPerformed);
    SetState(kDone);
}
