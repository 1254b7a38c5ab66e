#pragma once

#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/core/containers/dynamic_array.h"

namespace ossira
{
struct AvatarMemory;
struct ControllerMemory;
} // namespace ossira

// Records an animator's evaluation state frame by frame (private copies of
// its avatar and controller memories, stamped with an accumulated time) and
// plays it back: in a ring of a fixed number of frames or growing without
// bound.
class AvatarPlayback
{
public:
    static const int kMaxFrameCount = 10000;

    struct RecordedFrame
    {
        ossira::AvatarMemory* avatarMemory;
        ossira::ControllerMemory* controllerMemory;
        float time;
    };

    explicit AvatarPlayback(MemoryLabel label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // frameCount <= 0: unbounded; otherwise a ring of at most kMaxFrameCount.
    void Init(int frameCount);
    void RecordFrame(ossira::AvatarMemory& avatarMemory, ossira::ControllerMemory* controllerMemory, float deltaTime);
    // The frame in effect at time; its copies stay owned by the recorder.
    float PlayFrame(float time, ossira::AvatarMemory*& avatarMemory, ossira::ControllerMemory*& controllerMemory);
    float CursorTime() const;
    float StartTime() const;
    float StopTime() const;

    int GetFrameCount() const { return m_FrameCount; }
    int GetStartIndex() const { return m_StartIndex; }
    int GetStopIndex() const { return m_StopIndex; }
    int GetCursorIndex() const { return m_CursorIndex; }
    const dynamic_array<RecordedFrame>& GetFrames() const { return m_Frames; }

private:
    void Clear();
    void FreeFrame(RecordedFrame& frame);
    int Next(int index) const { return m_FrameCount > 0 ? (index + 1) % m_FrameCount : index + 1; }

    dynamic_array<RecordedFrame> m_Frames;
    int m_FrameCount = -1;
    int m_StartIndex = -1;
    int m_StopIndex = -1;
    int m_CursorIndex = -1;
    ossira::memory::OssiraAllocator m_Allocator;
};
