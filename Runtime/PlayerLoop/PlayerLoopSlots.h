#pragma once

// The player loop's slots, one name each, numbered from
// PlayerLoopSlotOrder.inc: the only place their numbers and the frame order
// are written. PlayerLoop (PlayerLoop.cpp) calls slots 0-109 in the order of
// that list (not quite numeric); the nested slots (96, 110-119) are called from
// inside other hooks. A module installs its hook under the slot's name
// (SetPlayerLoopHook, PlayerLoopHooks.h); the slots named Unused are left
// empty by every module, and those marked "no work" hold a hook that does
// nothing.
namespace PlayerLoopSlot
{
enum : int
{
#define PRE_FRAME_SLOT(name, number) name = number,
#define FIXED_STEP_SLOT(name, number) name = number,
#define FRAME_SLOT(name, number) name = number,
#define NESTED_SLOT(name, number) name = number,
#include "Runtime/PlayerLoop/PlayerLoopSlotOrder.inc"
#undef PRE_FRAME_SLOT
#undef FIXED_STEP_SLOT
#undef FRAME_SLOT
#undef NESTED_SLOT

    Count = 120,
    FirstNested = 110,
};
} // namespace PlayerLoopSlot
