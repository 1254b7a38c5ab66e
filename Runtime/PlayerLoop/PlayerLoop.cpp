/*
 * Runs one frame by calling the hook of each slot in three phases: the pre-frame slots once, the
 * fixed-step slots as often as the time manager asks, then the frame slots once. The order comes
 * from a single list that is included several times with different macros, and a compile-time
 * check guards it. The file also holds the frame-wide state that hooks and other code read and set
 * through the small accessors at the end.
 */
#include "Runtime/PlayerLoop/PlayerLoop.h"

#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"

namespace
{
// The frame order of the whole engine, read from the one list that also
// numbers the slots (PlayerLoopSlotOrder.inc; a few run out of numeric order).
#define PRE_FRAME_SLOT(name, number) PlayerLoopSlot::name,
#define FIXED_STEP_SLOT(name, number)
#define FRAME_SLOT(name, number)
#define NESTED_SLOT(name, number)
// Only the macro with a body produces entries, so each include of the list picks out one phase in
// list order. The entries are stored as UInt8, which limits slot numbers to 255.
const UInt8 kPreFrameSlots[] = {
#include "Runtime/PlayerLoop/PlayerLoopSlotOrder.inc"
};
#undef PRE_FRAME_SLOT
#undef FIXED_STEP_SLOT
#define PRE_FRAME_SLOT(name, number)
#define FIXED_STEP_SLOT(name, number) PlayerLoopSlot::name,
const UInt8 kFixedStepSlots[] = {
#include "Runtime/PlayerLoop/PlayerLoopSlotOrder.inc"
};
#undef FIXED_STEP_SLOT
#undef FRAME_SLOT
#define FIXED_STEP_SLOT(name, number)
#define FRAME_SLOT(name, number) PlayerLoopSlot::name,
const UInt8 kFrameSlots[] = {
#include "Runtime/PlayerLoop/PlayerLoopSlotOrder.inc"
};
#undef PRE_FRAME_SLOT
#undef FIXED_STEP_SLOT
#undef FRAME_SLOT
#undef NESTED_SLOT

// Every slot stands in the list once: the phases and the nested slots
// together number 0 to Count - 1 with none twice.
#define PRE_FRAME_SLOT(name, number) number,
#define FIXED_STEP_SLOT(name, number) number,
#define FRAME_SLOT(name, number) number,
#define NESTED_SLOT(name, number) number,
constexpr int kAllSlots[] = {
#include "Runtime/PlayerLoop/PlayerLoopSlotOrder.inc"
};
#undef PRE_FRAME_SLOT
#undef FIXED_STEP_SLOT
#undef FRAME_SLOT
#undef NESTED_SLOT
// With a Count of 3, {0, 2, 1} passes, {0, 1, 1} fails at the repeated 1, and {0, 1} gets through
// the loop but fails the length test.
constexpr bool EachSlotOnce()
{
    bool seen[PlayerLoopSlot::Count] = {};
    for (int slot : kAllSlots)
    {
        if (slot < 0 || slot >= PlayerLoopSlot::Count || seen[slot])
            return false;
        seen[slot] = true;
    }
    return sizeof(kAllSlots) / sizeof(kAllSlots[0]) == PlayerLoopSlot::Count;
}
static_assert(EachSlotOnce(), "PlayerLoopSlotOrder.inc must name each slot once");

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

// Count is deduced from the array, so a list that grows needs no change here.
template <int Count> inline void CallSlots(const UInt8 (&slots)[Count])
{
    for (int i = 0; i < Count; ++i)
        CallPlayerLoopHook(slots[i]);
}

bool StepFixedFrame()
{
    // Asked afresh each pass: a hook may create or remove the manager.
    TimeManager* time = GetTimeManager();
    // Without a time manager the answer is false, which ends the fixed steps for this frame.
    return time != nullptr && time->StepFixedFrame();
}
} // namespace

void PlayerLoop()
{
    // Must come before RunningScope: a nested scope would clear the flag on leaving while the
    // outer frame is still running.
    if (gPlayerLoopRunning)
    {
        LogMessage("An abnormal situation has occurred: the PlayerLoop internal function has been called recursively. "
                   "Please contact Customer Support with a sample project so that we can reproduce the problem and "
                   "troubleshoot it.",
                   0, "", 51, kLogModeError, 0);
        return;
    }
    RunningScope running;
    // Taken once, so that all hooks of the frame get the same answer even if one of them starts or
    // stops the world.
    gWorldPlayingThisFrame = IsWorldPlaying();

    CallSlots(kPreFrameSlots);
    // The body may run zero times or many; for instance, two true answers followed by a false one
    // run the whole fixed-step list twice.
    while (StepFixedFrame())
        CallSlots(kFixedStepSlots);
    CallSlots(kFrameSlots);
}

// Between frames this still gives the last frame's answer, and false before the first frame.
bool IsWorldPlayingThisFrame()
{
    return gWorldPlayingThisFrame;
}

// PlayerLoop itself does not look at this or the values below; disabling rendering leaves the
// slots running, and each hook has to ask.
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
