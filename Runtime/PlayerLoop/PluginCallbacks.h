#pragma once

// The answers about native plug-ins that the graphics device and the audio
// module ask for. This player loads no native plug-ins, so there is never one
// to call.

// Behind the graphics device's plug-in event request; does nothing.
void InvokePluginRenderEvent(int eventID);
// Always 0.
int GetPluginCount();
// Always 0, whatever the index.
int InvokePluginCallback(int index, void* argument);
