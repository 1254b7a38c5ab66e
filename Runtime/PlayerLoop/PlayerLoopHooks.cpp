/*
 * Keeps the process-wide hook table with an owner name beside each slot, and lets
 * SetPlayerLoopHook write only to a slot that is free or already held under the same name. Code
 * that writes the table directly bypasses that check.
 */
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"

#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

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

bool SetPlayerLoopHook(int slot, PlayerLoopHook hook, const char* owner)
{
    if (slot < 0 || slot >= kPlayerLoopHookCount)
    {
        ErrorString("Player loop hook slot out of range");
        return false;
    }
    if (owner == nullptr)
        owner = "an unnamed module";
    const char* current = gPlayerLoopHooks.owners[slot];
    // Owners match by text, not by address. Only the pointer is stored, so the name must outlive
    // the installation; callers that pass null all share one name.
    if (current != nullptr && strcmp(current, owner) != 0)
    {
        ErrorString(FormatString("Player loop slot %d belongs to %s; %s cannot %s it", slot, current, owner,
                                 hook != nullptr ? "install a hook into" : "clear")
                        .c_str());
        return false;
    }
    gPlayerLoopHooks.slots[slot] = hook;
    gPlayerLoopHooks.owners[slot] = hook != nullptr ? owner : nullptr;
    return true;
}

const char* GetPlayerLoopHookOwner(int slot)
{
    return slot >= 0 && slot < kPlayerLoopHookCount ? gPlayerLoopHooks.owners[slot] : nullptr;
}
