/*
 * Answers plug-in requests with nothing or zero, ignoring their arguments.
 */
#include "Runtime/PlayerLoop/PluginCallbacks.h"

void InvokePluginRenderEvent(int) {}

int GetPluginCount()
{
    return 0;
}

int InvokePluginCallback(int, void*)
{
    return 0;
}
