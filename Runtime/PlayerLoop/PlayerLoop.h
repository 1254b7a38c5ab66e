#pragma once

#include "Runtime/core/Types.h"

// The engine's frame: runs the hook slots of PlayerLoopHooks in the fixed
// frame order: the pre-frame slots, the fixed-step slots once per fixed step
// the time manager grants, then the frame slots. Main thread only. A call
// made while a frame runs is refused with an error.
void PlayerLoop();

// Whether the world plays, taken once at the start of the running (or last)
// frame. Hooks ask this, never the engine-wide flag.
bool IsWorldPlayingThisFrame();

// Per-frame values the hooks share. The setters only store: the side effects
// of a change belong to their callers.
bool IsFrameRenderingEnabled();
void SetFrameRenderingEnabled(bool enabled);
bool IsFramePresentPending();
void SetFramePresentPending(bool pending);
bool IsPresentForced();
void SetPresentForced(bool forced);
// -1 is the platform default.
SInt32 GetTargetFrameRateValue();
void SetTargetFrameRateValue(SInt32 fps);

// 0 running, 2 paused.
enum PlayerState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2,
};
SInt32 GetPlayerState();
void SetPlayerStateValue(SInt32 state);
inline bool IsPlayerPaused()
{
    return GetPlayerState() == kPlayerPaused;
}
