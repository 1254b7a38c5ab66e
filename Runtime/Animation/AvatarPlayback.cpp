/*
 * Keeps copies of evaluation state in one frame array that works as a ring or as a growing list.
 * Init has to run before the first recording, since it picks the mode and resets the indices.
 * Recording copies the state, advances the cursor and stores the frame there; playback moves that
 * same cursor and hands out pointers to the stored copies, which stay valid until their frame is
 * freed.
 */
#include "Runtime/Animation/AvatarPlayback.h"

#include "Runtime/Animation/ossira/AvatarMemory.h"
#include "Runtime/Animation/ossira/animation/ControllerConstant.h"
#include "Runtime/Animation/ossira/animation/StateMachineRuntime.h"
#include "Runtime/core/log/LogMessage.h"

AvatarPlayback::AvatarPlayback(MemoryLabel label) : m_Frames(label), m_Allocator(label) {}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::FreeFrame(RecordedFrame& frame)
{
    if (frame.avatarMemory != nullptr)
        m_Allocator.Deallocate(frame.avatarMemory);
    if (frame.controllerMemory != nullptr)
        m_Allocator.Deallocate(frame.controllerMemory);
    frame.avatarMemory = nullptr;
    frame.controllerMemory = nullptr;
}

void AvatarPlayback::Clear()
{
    for (RecordedFrame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.clear();
}

void AvatarPlayback::Init(int frameCount)
{
    Clear();
    if (frameCount <= 0)
        m_FrameCount = 0;
    else
    {
        if (frameCount > kMaxFrameCount)
        {
            WarningString(
                "Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.");
            frameCount = kMaxFrameCount;
        }
        // Null pointers let RecordFrame free a slot that was never filled, with no special case.
        m_Frames.resize_initialized(size_t(frameCount), RecordedFrame{nullptr, nullptr, 0.0f});
        m_FrameCount = int(m_Frames.size());
    }
    m_StartIndex = -1;
    m_StopIndex = -1;
    m_CursorIndex = -1;
}

void AvatarPlayback::RecordFrame(ossira::AvatarMemory& avatarMemory, ossira::ControllerMemory* controllerMemory,
                                 float deltaTime)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    // Appending after a playback continues from the newest frame, so that the
    // indices keep describing the array.
    if (m_FrameCount == 0 && m_StopIndex != -1)
        m_CursorIndex = m_StopIndex;
    RecordedFrame frame;
    // The first frame gets time 0 whatever deltaTime is; later ones add to the frame at the
    // cursor, so this must run before the cursor moves.
    frame.time = m_StartIndex == -1 ? 0.0f : m_Frames[m_CursorIndex].time + deltaTime;
    UInt32 size = 0;
    // Copied before the old slot is freed below, as the source may be a memory that PlayFrame
    // handed out from that slot.
    frame.avatarMemory = ossira::CopyAvatarMemory(avatarMemory, m_Allocator, size);
    frame.controllerMemory =
        controllerMemory != nullptr ? ossira::CopyControllerMemory(*controllerMemory, m_Allocator, size) : nullptr;

    m_CursorIndex = Next(m_CursorIndex);
    // In a ring of 3 the fourth recording wraps the cursor to 0, meets the start there and pushes
    // it to 1, dropping the oldest frame.
    if (m_StartIndex == m_CursorIndex || m_StartIndex == -1)
        m_StartIndex = Next(m_StartIndex);
    m_StopIndex = m_CursorIndex;
    if (m_FrameCount > 0)
    {
        FreeFrame(m_Frames[m_CursorIndex]);
        m_Frames[m_CursorIndex] = frame;
    }
    else
        m_Frames.push_back(frame);
}

float AvatarPlayback::PlayFrame(float time, ossira::AvatarMemory*& avatarMemory,
                                ossira::ControllerMemory*& controllerMemory)
{
    if (m_StartIndex == -1)
        return 0.0f;
    int chosen = m_StopIndex;
    int previous = -1;
    const int end = Next(m_StopIndex);
    for (int index = m_StartIndex;; index = Next(index))
    {
        // With times 0, 0.5 and 1.0, a time of 0.7 stops at 1.0 and picks 0.5; a time before the
        // first frame picks the first.
        if (m_Frames[index].time > time)
        {
            chosen = previous == -1 ? m_StartIndex : previous;
            break;
        }
        previous = index;
        // Tested after the visit: in a full ring the start equals end, so a test up front would
        // visit nothing.
        if (Next(index) == end)
            break;
    }
    m_CursorIndex = chosen;
    RecordedFrame& frame = m_Frames[chosen];
    avatarMemory = frame.avatarMemory;
    controllerMemory = frame.controllerMemory;
    if (ossira::ControllerMemory* memory = frame.controllerMemory)
        for (UInt32 i = 0; i < memory->m_StateMachineCount; ++i)
            if (ossira::StateMachineMemory* machine = memory->m_StateMachineMemory.Get()[i].Get())
                machine->m_ResetPlayableGraph = true;
    return frame.time;
}

float AvatarPlayback::CursorTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[m_CursorIndex].time;
}

float AvatarPlayback::StartTime() const
{
    // The first recording sets all three indices, so a cursor of -1 also means there is no start.
    return m_CursorIndex == -1 ? -1.0f : m_Frames[m_StartIndex].time;
}

float AvatarPlayback::StopTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[m_StopIndex].time;
}
