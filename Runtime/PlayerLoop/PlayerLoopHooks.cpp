#include "Runtime/PlayerLoop/PlayerLoopHooks.h"

#include "Runtime/core/log/LogMessage.h"

PlayerLoopHooks gPlayerLoopHooks = {};

namespace PlayerLoopHooks_cpp
{
int gHookDisplay = -1;
} // namespace PlayerLoopHooks_cpp

int GetPlayerLoopHookDisplay()
{
    return PlayerLoopHooks_cpp::gHookDisplay;
}

void SetPlayerLoopHookDisplay(int display)
{
    PlayerLoopHooks_cpp::gHookDisplay = display;
}

void SetPlayerLoopHook(int slot, PlayerLoopHook hook)
{
    if (slot < 0 || slot >= kPlayerLoopHookCount)
    {
        ErrorString("Player loop hook slot out of range");
        return;
    }
    gPlayerLoopHooks.slots[slot] = hook;
}
