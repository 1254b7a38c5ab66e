#pragma once

#include "Runtime/PlayerLoop/PlayerLoopSlots.h"

// A player-loop hook: no arguments, no result. (The graphics device declares
// the same type for the slot it fills.)
typedef void (*PlayerLoopHook)();

// Slots 0-109 are run by PlayerLoop, except 96; 96 and 110-119 are run from
// inside other hooks (PlayerLoopSlots.h names them all).
enum
{
    kPlayerLoopHookCount = PlayerLoopSlot::Count,
    kPlayerLoopFirstNestedSlot = PlayerLoopSlot::FirstNested,
};

// The process-wide hook record, zero at program start. Each slot has one
// owner: the module that owns the work installs its function at start-up
// under its name and clears the slot at shut-down. Main thread only, no lock.
struct PlayerLoopHooks
{
    PlayerLoopHook slots[kPlayerLoopHookCount];
    // The name of the module that installed each slot; null while free.
    const char* owners[kPlayerLoopHookCount];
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

// Installs a hook into a slot for its owner, or clears it (null hook). A slot
// that another owner holds is refused with an error naming both, as are slots
// outside 0-119: two modules writing one slot would silently drop one's work.
// Answers whether the slot now holds what was asked.
bool SetPlayerLoopHook(int slot, PlayerLoopHook hook, const char* owner);
// The owner of a slot, or null while it is free.
const char* GetPlayerLoopHookOwner(int slot);

// The display that a per-display nested hook (the screen-space overlays and
// the GUI) runs for; -1 outside them. The player's frame sets it around the
// call, since hooks take no arguments.
int GetPlayerLoopHookDisplay();
void SetPlayerLoopHookDisplay(int display);
