#pragma once

// Events the shell raises outside the frame and the engine sees inside it:
// raising sets a flag, and the player-loop hook delivers and clears it on the
// main thread. Raising is one atomic store, so any thread may raise.

void RaiseDisplayListChanged();
void RaiseCameraAuthorizationFinished();
void RaiseApplicationPaused();
void RaiseApplicationResumed();

bool IsApplicationPausePending();
bool IsApplicationResumePending();

// Delivers each raised event once, in this order: display list changed,
// camera authorization finished, application paused ("OnApplicationPause"
// with true to every active game object), application resumed (the same with
// false). Run once per frame by DeliverDeferredShellEventsHook.
void ProcessDeferredShellEvents();
// The player-loop hook that runs ProcessDeferredShellEvents.
void DeliverDeferredShellEventsHook();
