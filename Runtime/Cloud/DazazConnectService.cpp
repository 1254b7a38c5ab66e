#include "Runtime/Cloud/DazazConnectService.h"

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "Runtime/Input/StartupClock.h"
#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
const char* const kSessionIdKey = "dazaz.player_sessionid";
const char* const kElapsedKey = "dazaz.player_session_elapsed_time";
const char* const kBackgroundKey = "dazaz.player_session_background_time";
const char* const kCloudUserIdKey = "dazaz.cloud_userid";

DazazConnectService* gService = nullptr;

void CreateService(void*)
{
    if (gService == nullptr)
        gService = new DazazConnectService();
}

void DestroyService(void*)
{
    delete gService;
    gService = nullptr;
}

InitCleanupRegistration gServiceRegistration(&CreateService, &DestroyService, 0);

core::string Key(const char* key)
{
    return core::string(key, kMemString);
}
} // namespace

UInt64 GetCurrentTimeMs()
{
    const double seconds = GetWallClockSeconds();
    return seconds > 0.0 ? static_cast<UInt64>(std::llround(seconds * 1000.0)) : 0;
}

UInt64 NewPlayerSessionId()
{
    const UInt64 ns = static_cast<UInt64>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    const UInt32 t = static_cast<UInt32>(ns);
    const UInt32 a = t * 1790253981u + 1900727103u;
    const UInt32 b = t ^ (t << 11);
    const UInt32 r = a ^ b ^ (b >> 8) ^ (a >> 19);
    return (static_cast<UInt64>(r & 0x7FFFFFFFu) << 32) | r;
}

void PlayerPrefsSetUInt64(const core::string& key, UInt64 value)
{
    PlayerPrefsSetString(key, FormatString("%llu", static_cast<unsigned long long>(value)));
}

UInt64 PlayerPrefsGetUInt64(const core::string& key, UInt64 defaultValue)
{
    if (!PlayerPrefsHasKey(key))
        return defaultValue;
    const core::string text = PlayerPrefsGetString(key, core::string(kMemString));
    return static_cast<UInt64>(std::strtoull(text.c_str(), nullptr, 10));
}

PlayerSessionCallbacks& GetPlayerSessionCallbacks()
{
    static PlayerSessionCallbacks callbacks;
    return callbacks;
}

void NotifySessionListeners(int state, UInt64 sessionId, UInt64 elapsedMs)
{
    GetPlayerSessionCallbacks().Invoke(state, sessionId, elapsedMs);
}

void PreserveSessionPrefs(int step)
{
    static core::string userId(kMemString);
    static UInt64 sessionId = 0;
    static UInt64 elapsed = 0;
    static UInt64 background = 0;
    if (step == 0)
    {
        userId = PlayerPrefsGetString(Key(kCloudUserIdKey), core::string(kMemString));
        sessionId = PlayerPrefsGetUInt64(Key(kSessionIdKey), 0);
        elapsed = PlayerPrefsGetUInt64(Key(kElapsedKey), 0);
        background = PlayerPrefsGetUInt64(Key(kBackgroundKey), 0);
        return;
    }
    if (!userId.empty())
        PlayerPrefsSetString(Key(kCloudUserIdKey), userId);
    if (sessionId != 0)
        PlayerPrefsSetUInt64(Key(kSessionIdKey), sessionId);
    if (elapsed != 0)
        PlayerPrefsSetUInt64(Key(kElapsedKey), elapsed);
    if (background != 0)
        PlayerPrefsSetUInt64(Key(kBackgroundKey), background);
}

DazazConnectService::DazazConnectService()
{
    RegisterHooks();
}

DazazConnectService::~DazazConnectService()
{
    UnregisterHooks();
}

void DazazConnectService::RegisterHooks()
{
    if (m_HooksRegistered)
        return;
    m_HooksRegistered = true;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.pauseChanged.Register(nullptr, &OnPauseChanged, this);
    callbacks.playerQuitting.Register(nullptr, &OnPlayerQuitting, this);
    callbacks.afterSceneAwake.Register(nullptr, &OnSceneAwake, this);
    GetPlayerPrefsDeleteAllCallbacks().Register(&PreserveSessionPrefs);
}

void DazazConnectService::UnregisterHooks()
{
    if (!m_HooksRegistered)
        return;
    GlobalCallbacks& callbacks = GetGlobalCallbacks();
    callbacks.pauseChanged.Unregister(&OnPauseChanged, this);
    callbacks.playerQuitting.Unregister(&OnPlayerQuitting, this);
    callbacks.afterSceneAwake.Unregister(&OnSceneAwake, this);
    GetPlayerPrefsDeleteAllCallbacks().Unregister(&PreserveSessionPrefs);
    m_HooksRegistered = false;
}

void DazazConnectService::OnPauseChanged(void* self, bool paused)
{
    static_cast<DazazConnectService*>(self)->SetSessionState(paused ? kPlayerSessionPaused : kPlayerSessionResumed);
}

void DazazConnectService::OnPlayerQuitting(void* self)
{
    static_cast<DazazConnectService*>(self)->SetSessionState(kPlayerSessionStopped);
}

void DazazConnectService::OnSceneAwake(void* self, int, AwakeFromLoadQueue&, int mode)
{
    // Only the player's first scene starts a session, not script loads.
    if (mode == 2)
        static_cast<DazazConnectService*>(self)->SetSessionState(kPlayerSessionStarted);
}

UInt64 DazazConnectService::GetElapsedMs() const
{
    UInt64 elapsed = m_Elapsed;
    if ((m_State == kPlayerSessionStarted || m_State == kPlayerSessionResumed) && m_ForegroundStart != 0)
    {
        const UInt64 now = GetCurrentTimeMs();
        if (now > m_ForegroundStart)
            elapsed += now - m_ForegroundStart;
    }
    return elapsed;
}

void DazazConnectService::SetSessionState(int state)
{
    if (state == m_State || (m_State == kPlayerSessionStopped && state != kPlayerSessionStarted))
        return;
    const UInt64 now = GetCurrentTimeMs();
    m_State = state;
    if (state == kPlayerSessionStarted || state == kPlayerSessionResumed)
    {
        if (state == kPlayerSessionStarted)
        {
            m_SessionId = PlayerPrefsGetUInt64(Key(kSessionIdKey), 0);
            m_Elapsed = PlayerPrefsGetUInt64(Key(kElapsedKey), 0);
            m_BackgroundTime = PlayerPrefsGetUInt64(Key(kBackgroundKey), 0);
        }
        m_ForegroundStart = now;
        // Signed: a clock that moved backwards continues the session.
        const SInt64 away = static_cast<SInt64>(now - m_BackgroundTime);
        if (m_SessionId == 0 || away > kSessionTimeoutMs || m_Elapsed == 0)
        {
            m_Elapsed = 0;
            m_SessionId = NewPlayerSessionId();
            PlayerPrefsSetUInt64(Key(kSessionIdKey), m_SessionId);
            PlayerPrefsSetUInt64(Key(kElapsedKey), m_Elapsed);
        }
    }
    else
    {
        // A clock set back adds nothing (the difference would wrap).
        if (m_ForegroundStart != 0 && now > m_ForegroundStart)
            m_Elapsed += now - m_ForegroundStart;
        m_BackgroundTime = now;
        PlayerPrefsSetUInt64(Key(kElapsedKey), m_Elapsed);
        PlayerPrefsSetUInt64(Key(kBackgroundKey), m_BackgroundTime);
    }
    NotifySessionListeners(m_State, m_SessionId, m_Elapsed);
}

DazazConnectService* GetDazazConnectService()
{
    return gService;
}

DazazConnectService& GetOrCreateDazazConnectService()
{
    CreateService(nullptr);
    return *gService;
}
