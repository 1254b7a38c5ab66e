#pragma once

// The 128 KiB blocks that answer the platform's requests for a clip's bytes.
// Blocks given back wait in a process-wide pool for reuse; a timer ticking
// once a second while blocks wait frees those left idle too long: one idle
// block survives 9 ticks, ten survive one, more than ten are all freed at
// the next tick. Any thread.
#include <cstddef>

class VideoBufferPool
{
public:
    enum
    {
        kBlockSize = 131072,
    };

    // The block given back last, or a new one (16-byte aligned, "Video").
    static void* Acquire();
    // Starts the timer when the block is the only one waiting.
    static void Release(void* block);

    // One timer tick.
    static void Tick();
    static size_t GetIdleBlockCount();
    static bool IsTimerRunning();
};
