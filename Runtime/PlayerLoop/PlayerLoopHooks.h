#pragma once

// A player-loop hook: no arguments, no result. (The graphics device declares
// the same type for the slot it fills.)
typedef void (*PlayerLoopHook)();

enum
{
    kPlayerLoopHookCount = 120,
    // Slots 0-109 are run by PlayerLoop, except 96; 96 and 110-119 are run
    // from inside other hooks.
    kPlayerLoopFirstNestedSlot = 110,
};

// The process-wide hook record, zero at program start. Each slot has one
// installer: the module that owns the work writes its function at start-up
// and null at shut-down. Main thread only, no lock.
struct PlayerLoopHooks
{
    PlayerLoopHook slots[kPlayerLoopHookCount];
};

extern PlayerLoopHooks gPlayerLoopHooks;

inline PlayerLoopHooks& GetPlayerLoopHooks()
{
    return gPlayerLoopHooks;
}

// Reads the slot at the moment of the call and runs it when it is filled.
inline void CallPlayerLoopHook(int slot)
{
    if (PlayerLoopHook hook = gPlayerLoopHooks.slots[slot])
        hook();
}

// Writes a slot; slots outside 0-119 are refused with an error. This is the
// installer handed to modules below the loop that cannot name the record.
void SetPlayerLoopHook(int slot, PlayerLoopHook hook);

// The display that a per-display nested hook (the screen-space overlays and
// the GUI) runs for; -1 outside them. The player's frame sets it around the
// call, since hooks take no arguments.
int GetPlayerLoopHookDisplay();
void SetPlayerLoopHookDisplay(int display);
