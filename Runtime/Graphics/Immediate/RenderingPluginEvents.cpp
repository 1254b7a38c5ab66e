/*
 * Keeps a locked list of plug-in callbacks and passes an event to the device only when its
 * callback is on that list.
 */
#include "Runtime/Graphics/Immediate/RenderingPluginEvents.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/core/log/LogMessage.h"

namespace RenderingPluginEvents_cpp
{
// Guards the list; the three functions that use Callbacks() take it first.
std::mutex gLock;
// A function-local static is built on first use, so registering works even from another file's
// static initialiser.
std::vector<RenderingPluginEventCallback>& Callbacks()
{
    static std::vector<RenderingPluginEventCallback> callbacks;
    return callbacks;
}
} // namespace RenderingPluginEvents_cpp

void RegisterRenderingPluginEventCallback(RenderingPluginEventCallback callback)
{
    using namespace RenderingPluginEvents_cpp;
    std::lock_guard<std::mutex> hold(gLock);
    // Null and duplicates are dropped, so one unregister call is enough however often a callback
    // was registered.
    if (callback != nullptr && std::find(Callbacks().begin(), Callbacks().end(), callback) == Callbacks().end())
        Callbacks().push_back(callback);
}

void UnregisterRenderingPluginEventCallback(RenderingPluginEventCallback callback)
{
    using namespace RenderingPluginEvents_cpp;
    std::lock_guard<std::mutex> hold(gLock);
    // Removing a callback that is not in the list changes nothing.
    Callbacks().erase(std::remove(Callbacks().begin(), Callbacks().end(), callback), Callbacks().end());
}

bool IsRegisteredRenderingPluginEventCallback(const void* callback)
{
    using namespace RenderingPluginEvents_cpp;
    // The lock is not recursive, so this must not be called while holding gLock.
    std::lock_guard<std::mutex> hold(gLock);
    for (RenderingPluginEventCallback known : Callbacks())
        if (reinterpret_cast<const void*>(known) == callback)
            return true;
    // Null ends here too, since it is never stored.
    return false;
}

void IssueRenderingPluginEvent(const void* callback, int eventID)
{
    // Scripts are downloaded code: an arbitrary address must never be called.
    if (!IsRegisteredRenderingPluginEventCallback(callback))
    {
        ErrorString("GL.IssuePluginEvent: the callback is not one that a native plug-in registered; ignored.");
        return;
    }
    GetGfxDevice().IssuePluginEvent(reinterpret_cast<RenderingPluginEventCallback>(const_cast<void*>(callback)),
                                    eventID);
}
