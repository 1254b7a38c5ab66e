#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/callbacks/CallbackArray.h"
#include "Runtime/core/strings/CoreString.h"

enum PlayerSessionState
{
    kPlayerSessionStopped = 0,
    kPlayerSessionStarted = 1,
    kPlayerSessionPaused = 2,
    kPlayerSessionResumed = 3
};

// (state, session id, elapsed foreground milliseconds).
typedef CallbackArray3<int, UInt64, UInt64> PlayerSessionCallbacks;

// Decides what a player session is: follows start, pause, resume and quit,
// and keeps the id, the foreground time spent and the last background
// moment in PlayerPrefs so that a session survives a short pause or a
// restart. One per process; main thread.
class DazazConnectService
{
public:
    // A new session begins after longer than this in the background.
    static constexpr SInt64 kSessionTimeoutMs = 1800000;

    DazazConnectService();
    ~DazazConnectService();
    DazazConnectService(const DazazConnectService&) = delete;
    DazazConnectService& operator=(const DazazConnectService&) = delete;

    // The only writer of the session fields.
    void SetSessionState(int state);
    UInt64 GetElapsedMs() const;

    int GetState() const { return m_State; }
    UInt64 GetSessionId() const { return m_SessionId; }

    void RegisterHooks();
    void UnregisterHooks();

private:
    static void OnPauseChanged(void* self, bool paused);
    static void OnPlayerQuitting(void* self);
    static void OnSceneAwake(void* self, int handle, class AwakeFromLoadQueue& queue, int mode);

    bool m_HooksRegistered = false;
    int m_State = kPlayerSessionStopped;
    UInt64 m_SessionId = 0;
    UInt64 m_Elapsed = 0;
    UInt64 m_ForegroundStart = 0;
    UInt64 m_BackgroundTime = 0;
};

// Null before the process initialisers ran and after the clean-ups.
DazazConnectService* GetDazazConnectService();
// Made when missing (the initialisers may not have run).
DazazConnectService& GetOrCreateDazazConnectService();

// The session listeners, called in registration order.
PlayerSessionCallbacks& GetPlayerSessionCallbacks();
void NotifySessionListeners(int state, UInt64 sessionId, UInt64 elapsedMs);

// Wall-clock milliseconds since 1970.
UInt64 GetCurrentTimeMs();
UInt64 NewPlayerSessionId();

// Unsigned 64-bit numbers stored as decimal text; missing or unparsable
// values read as the default (0 for an unparsable one).
void PlayerPrefsSetUInt64(const core::string& key, UInt64 value);
UInt64 PlayerPrefsGetUInt64(const core::string& key, UInt64 defaultValue);

// The PlayerPrefs delete-all guard: step 0 copies the session keys and the
// cloud user id, step 1 writes back those that held something.
void PreserveSessionPrefs(int step);
