#pragma once

// The rendering callbacks of native plug-ins that scripts may have run on
// the rendering thread. A script passes a bare pointer; only a registered
// one is ever called (no plug-in registers one on this platform).
using RenderingPluginEventCallback = void (*)(int eventID);

void RegisterRenderingPluginEventCallback(RenderingPluginEventCallback callback);
void UnregisterRenderingPluginEventCallback(RenderingPluginEventCallback callback);
bool IsRegisteredRenderingPluginEventCallback(const void* callback);
// Queues the callback on the device when registered; logs and does nothing
// otherwise.
void IssueRenderingPluginEvent(const void* callback, int eventID);
