/*
 * Forwards a device event to the global callback array, recording the renderer first so that
 * listeners can read it.
 */
#include "Runtime/core/callbacks/GfxDeviceEvents.h"

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/plugins/PluginGraphicsInterface.h"

void DispatchGfxDeviceEvent(int renderer, int event)
{
    if (event == kGfxDeviceEventInitialize)
        SetPluginGraphicsRenderer(renderer);
    GetGlobalCallbacks().gfxDeviceEvent.Invoke(event);
}
