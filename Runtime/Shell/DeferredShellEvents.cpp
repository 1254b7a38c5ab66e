/*
 * Keeps one atomic flag per shell event and turns raised flags into calls on the script message
 * services. A flag does not count, so several raises before the next ProcessDeferredShellEvents
 * give one delivery.
 */
#include "Runtime/Shell/DeferredShellEvents.h"

#include <atomic>

#include "Runtime/Shell/ScriptMessageQueue.h"

namespace
{
std::atomic<unsigned char> s_DisplayListChanged{0};
std::atomic<unsigned char> s_CameraAuthorizationFinished{0};
std::atomic<unsigned char> s_ApplicationPaused{0};
std::atomic<unsigned char> s_ApplicationResumed{0};

// Clears the flag and answers whether it was raised, so a raise that comes
// while the event is being delivered is kept for the next frame.
bool TakeFlag(std::atomic<unsigned char>& flag)
{
    return flag.exchange(0) != 0;
}
} // namespace

void RaiseDisplayListChanged()
{
    s_DisplayListChanged.store(1);
}

void RaiseCameraAuthorizationFinished()
{
    s_CameraAuthorizationFinished.store(1);
}

void RaiseApplicationPaused()
{
    s_ApplicationPaused.store(1);
}

void RaiseApplicationResumed()
{
    s_ApplicationResumed.store(1);
}

bool IsApplicationPausePending()
{
    // Only looks at the flag, so asking does not use up the delivery.
    return s_ApplicationPaused.load() != 0;
}

bool IsApplicationResumePending()
{
    return s_ApplicationResumed.load() != 0;
}

void ProcessDeferredShellEvents()
{
    const ScriptMessageServices& services = GetScriptMessageServices();
    // The flag is taken before the callback is tested, so an event without a callback is dropped,
    // not kept.
    if (TakeFlag(s_DisplayListChanged) && services.notifyDisplayListChanged)
        services.notifyDisplayListChanged();
    if (TakeFlag(s_CameraAuthorizationFinished) && services.completeCameraAuthorization)
        services.completeCameraAuthorization();
    // With pause and resume both waiting, pause goes out first, whichever was raised first.
    if (TakeFlag(s_ApplicationPaused) && services.sendApplicationPauseToAll)
        services.sendApplicationPauseToAll(true);
    if (TakeFlag(s_ApplicationResumed) && services.sendApplicationPauseToAll)
        services.sendApplicationPauseToAll(false);
}

void DeliverDeferredShellEventsHook()
{
    ProcessDeferredShellEvents();
}
