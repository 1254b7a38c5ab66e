#include "Runtime/PlayerLoop/PlayerLoop.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"

namespace
{
// The order is the frame order of the whole engine; a few slots run out of
// numeric order (3 before 2, 46 first in the fixed step, 55 after 50, ...).
const UInt8 kPreFrameSlots[34] = {0,  1,  3,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16,
                                  17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33};
const UInt8 kFixedStepSlots[13] = {34, 46, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45};
const UInt8 kFrameSlots[62] = {47, 48, 49, 50,  55, 51, 52, 53,  54,  56,  57,  58,  59,  60, 61, 62,
                               63, 64, 65, 66,  67, 68, 69, 74,  75,  108, 76,  70,  71,  72, 77, 78,
                               79, 80, 81, 82,  83, 84, 85, 86,  73,  87,  88,  89,  109, 90, 91, 92,
                               93, 94, 95, 107, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106};

bool gPlayerLoopRunning = false;
bool gWorldPlayingThisFrame = false;
bool gFrameRenderingEnabled = true;
bool gFramePresentPending = true;
bool gPresentForced = true;
SInt32 gTargetFrameRate = -1;
SInt32 gPlayerState = kPlayerRunning;

// Clears the running flag however the frame ends, also when a hook throws.
struct RunningScope
{
    RunningScope() { gPlayerLoopRunning = true; }
    ~RunningScope() { gPlayerLoopRunning = false; }
    RunningScope(const RunningScope&) = delete;
    RunningScope& operator=(const RunningScope&) = delete;
};

template <int Count> inline void CallSlots(const UInt8 (&slots)[Count])
{
    for (int i = 0; i < Count; ++i)
        CallPlayerLoopHook(slots[i]);
}

bool StepFixedFrame()
{
    // Asked afresh each pass: a hook may create or remove the manager.
    TimeManager* time = GetTimeManager();
    return time != nullptr && time->StepFixedFrame();
}
} // namespace

void PlayerLoop()
{
    if (gPlayerLoopRunning)
    {
        LogMessage("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                   "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                   "troubleshoot it.",
                   0, "", 51, kLogModeError, 0);
        return;
    }
    RunningScope running;
    gWorldPlayingThisFrame = IsWorldPlaying();

    CallSlots(kPreFrameSlots);
    while (StepFixedFrame())
        CallSlots(kFixedStepSlots);
    CallSlots(kFrameSlots);
}

bool IsWorldPlayingThisFrame()
{
    return gWorldPlayingThisFrame;
}

bool IsFrameRenderingEnabled()
{
    return gFrameRenderingEnabled;
}
void SetFrameRenderingEnabled(bool enabled)
{
    gFrameRenderingEnabled = enabled;
}
bool IsFramePresentPending()
{
    return gFramePresentPending;
}
void SetFramePresentPending(bool pending)
{
    gFramePresentPending = pending;
}
bool IsPresentForced()
{
    return gPresentForced;
}
void SetPresentForced(bool forced)
{
    gPresentForced = forced;
}
SInt32 GetTargetFrameRateValue()
{
    return gTargetFrameRate;
}
void SetTargetFrameRateValue(SInt32 fps)
{
    gTargetFrameRate = fps;
}
SInt32 GetPlayerState()
{
    return gPlayerState;
}
void SetPlayerStateValue(SInt32 state)
{
    gPlayerState = state;
}
