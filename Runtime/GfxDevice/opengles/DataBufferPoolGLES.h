#pragma once

#include <deque>
#include <map>
#include <vector>

#include "Runtime/GfxDevice/opengles/DataBufferGLES.h"

typedef struct __GLsync* GLsync;

// Process-wide pool of GL buffers, tied to the thread that drives the device.
// Released buffers wait until a fence shows the frame that last used them has
// completed, then serve later requests of a similar size; idle ones are
// deleted, big ones sooner than small ones.
class DataBufferPoolGLES
{
public:
    static DataBufferPoolGLES& Get();
    static void Destroy();

    DataBufferGLES* Acquire(UInt64 size, int usage, bool clear);
    void Release(DataBufferGLES* buffer);
    void OnFrameEnd();
    void Clear();

    UInt32 GetCurrentFrame() const { return m_CurrentFrame; }
    UInt32 GetCompletedFrame() const { return m_CompletedFrame; }
    size_t GetPendingCount() const { return m_Pending.size(); }
    size_t GetFreeCount(int usage) const;

    DataBufferPoolGLES() = default;
    ~DataBufferPoolGLES();

private:
    DataBufferPoolGLES(const DataBufferPoolGLES&) = delete;
    DataBufferPoolGLES& operator=(const DataBufferPoolGLES&) = delete;

    struct Fence
    {
        GLsync sync;
        UInt32 frame;
    };
    void ToFreeList(DataBufferGLES* buffer);
    void DestroyBuffer(DataBufferGLES* buffer);
    void Trim();

    UInt32 m_CurrentFrame = 4;
    UInt32 m_CompletedFrame = 0;
    std::vector<DataBufferGLES*> m_Pending;
    std::multimap<UInt64, DataBufferGLES*> m_Free[kDataBufferUsageCount];
    std::deque<Fence> m_Fences;
};
