#pragma once

// Graphics-device events announced to the registered listeners.
enum GfxDeviceEventType
{
    kGfxDeviceEventInitialize = 0,
    kGfxDeviceEventShutdown = 1,
};

// Called by a graphics back end when it created its device (0) or is about to
// destroy it (1). Runs the graphics-device-event array of the global
// callbacks in registration order with the event; the renderer is not passed
// on, but an initialize event records it as the renderer plug-ins read.
void DispatchGfxDeviceEvent(int renderer, int event);
