/*
 * Passes pause, focus, low-memory and frame-rate changes on to scripts, global callbacks and
 * optional service functions. Pause and focus changes are dropped until build settings exist,
 * while low memory and frame rate have no such gate. Service pointers may be null, so each is
 * tested before its call.
 */
#include "Runtime/Player/PlayerApplicationEvents.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/SendMessageToAllGameObjects.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Player/PlayerServices.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/MessageIdentifier.h"
#include "Runtime/core/object/Object.h"

MessageIdentifier kOnApplicationPause("OnApplicationPause", MessageIdentifier::kSendToScripts,
                                      MessageParameterTypeOf<bool>());
MessageIdentifier kOnApplicationFocus("OnApplicationFocus", MessageIdentifier::kSendToScripts,
                                      MessageParameterTypeOf<bool>());
MessageIdentifier kOnApplicationQuit("OnApplicationQuit", MessageIdentifier::kSendToScripts);

namespace
{
bool gApplicationFocus = false;
PlayerFrameStats gPlayerFrameStats = {};
} // namespace

void ChangePlayerPause(int state, bool notify)
{
    const int current = GetPlayerState();
    // State 1 cannot replace 2: with current 2, a request for 1 returns here before touching audio
    // or frame time, while 1 to 2 goes through.
    if (state == current || (state == 1 && current == kPlayerPaused) || GetBuildSettingsPointer() == nullptr)
        return;

    // State 1 pauses audio too, since the test is against running and not for state 2.
    if (void (*setAudioPaused)(bool) = GetPlayerModuleServices().setAudioPaused)
        setAudioPaused(state != kPlayerRunning);
    // Whatever the state: the time spent paused must not become one long frame.
    if (TimeManager* time = GetTimeManager())
        time->SetDefaultDeltaNextFrame();
    if (state == kPlayerPaused)
        ReleaseCursor();
    SetPlayerStateValue(state);
    // State 1 is stored without callbacks; 2 passes true and 0 passes false, after the new state
    // is set.
    if (notify && (state == kPlayerRunning || state == kPlayerPaused))
        GetGlobalCallbacks().pauseChanged.Invoke(state == kPlayerPaused);
}

void BroadcastApplicationFocus(bool focused)
{
    if (GetBuildSettingsPointer() == nullptr)
        return;
    // Stored before the broadcast, so a handler that calls GetApplicationFocus gets the new value.
    gApplicationFocus = focused;
    MessageData data;
    data.SetData(focused, MessageParameterTypeOf<bool>());
    SendMessageToAllGameObjects(kOnApplicationFocus, data);
}

bool GetApplicationFocus()
{
    return gApplicationFocus;
}

void HandleLowMemory()
{
    GetGlobalCallbacks().lowMemory.Invoke();
    const PlayerModuleServices& modules = GetPlayerModuleServices();
    // Scripts are told after the global callbacks, and only when both entries are set and
    // scripting reports itself available.
    if (modules.isScriptingAvailable != nullptr && modules.isScriptingAvailable() &&
        modules.invokeLowMemoryCallback != nullptr)
        modules.invokeLowMemoryCallback();
}

bool GetRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->GetRunInBackground();
}

void SetRunInBackground(bool run)
{
    (void)run;
}

void SetTargetFrameRate(int framesPerSecond)
{
    SetTargetFrameRateValue(framesPerSecond);
    if (void (*changed)(int) = GetPlayerShellServices().framerateChanged)
        changed(framesPerSecond);
}

PlayerFrameStats* GetPlayerFrameStats()
{
    return &gPlayerFrameStats;
}
