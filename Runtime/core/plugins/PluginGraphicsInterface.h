#pragma once

#include "Runtime/core/plugins/PluginInterfaceRegistry.h"

// Called with the graphics-device event type (0 initialize, 1 shutdown, ...).
typedef void (*PluginGraphicsDeviceEventCallback)(int eventType);

// The graphics interface native plug-ins look up by kPluginGraphicsInterfaceGUID.
struct PluginGraphicsInterface
{
    int (*GetRenderer)();
    void (*RegisterDeviceEventCallback)(PluginGraphicsDeviceEventCallback callback);
    void (*UnregisterDeviceEventCallback)(PluginGraphicsDeviceEventCallback callback);
};

constexpr PluginInterfaceGUID kPluginGraphicsInterfaceGUID = {0x7CBA0A9CA4DDB544ULL, 0x8C5AD4926EB17B11ULL};

// Init entry (order 0): fills the interface and registers it under its GUID.
void RegisterPluginGraphicsInterface(void* userData);

// The renderer value plug-ins read; the device-event dispatch records it on
// every initialize event. 4 until then.
void SetPluginGraphicsRenderer(int renderer);
