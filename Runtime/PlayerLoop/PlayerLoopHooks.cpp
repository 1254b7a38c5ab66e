#include "Runtime/PlayerLoop/PlayerLoopHooks.h"

#include "Runtime/core/log/LogMessage.h"

PlayerLoopHooks gPlayerLoopHooks = {};

void SetPlayerLoopHook(int slot, PlayerLoopHook hook)
{
    if (slot < 0 || slot >= kPlayerLoopHookCount)
    {
        ErrorString("Player loop hook slot out of range");
        return;
    }
    gPlayerLoopHooks.slots[slot] = hook;
}
