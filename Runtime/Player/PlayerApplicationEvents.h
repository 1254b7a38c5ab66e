#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"

class MessageIdentifier;

// The application messages scripts receive.
extern MessageIdentifier kOnApplicationPause; // bool paused
extern MessageIdentifier kOnApplicationFocus; // bool focused
extern MessageIdentifier kOnApplicationQuit;

// Pause states: 0 running, 2 paused, 1 a paused state that never replaces 2.
// Without build settings nothing changes. States 0 and 2 with notify run the
// pause-changed callbacks.
void ChangePlayerPause(int state, bool notify);
// Stores the focus and sends "OnApplicationFocus" to every active game
// object; without build settings nothing happens.
void BroadcastApplicationFocus(bool focused);
bool GetApplicationFocus();
void HandleLowMemory();

// The player settings' flag, false without player settings.
bool GetRunInBackground();
// Does nothing on this platform.
void SetRunInBackground(bool run);

// Stores the rate and tells the shell.
void SetTargetFrameRate(int framesPerSecond);
// SleepTenMilliseconds lives with the threads (Runtime/core/threads/Thread.h).

// The frame report's counters; nothing in the engine changes them.
struct PlayerFrameStats
{
    SInt64 counters[7];
    SInt32 frameCounter;
};
PlayerFrameStats* GetPlayerFrameStats();
