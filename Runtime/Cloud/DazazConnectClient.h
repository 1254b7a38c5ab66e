#pragma once

#include "Runtime/Cloud/BaseDazazConnectClient.h"
#include "Runtime/Cloud/PersistentValues.h"
#include "Runtime/Cloud/RemoteSettingsStore.h"

// Told the device's advertising identifier.
class IAdsIdListener
{
public:
    virtual void OnAdsIdReady(const core::string& advertisingId, bool trackingEnabled, const core::string& error) = 0;

protected:
    ~IAdsIdListener() = default;
};

// The process's analytics client: follows the player session, takes its
// identifiers from the connect settings and player settings, and posts the
// lifecycle and device events through the Analytics service handler.
class DazazConnectClient : public BaseDazazConnectClient, public IAdsIdListener
{
public:
    DazazConnectClient();
    ~DazazConnectClient() override;

    // The session listener (state as PlayerSessionState).
    static void OnSessionStateChanged(void* client, int state, UInt64 sessionId, UInt64 elapsedMs);
    void HandleSessionState(int state, UInt64 sessionId);
    bool InitializeFromSettings();
    void RequestAdvertisingId();
    void OnAdsIdReady(const core::string& advertisingId, bool trackingEnabled, const core::string& error) override;

    RemoteSettingsStore& GetRemoteSettings() { return m_RemoteSettings; }
    DazazEngine::Connect::PersistentValues& GetPersistentValues() { return m_Values; }

protected:
    CloudServiceHandler* CreateCloudServiceHandler() override;
    void OnEnterStarted() override;
    void PostAppRunningEvent() override;
    void CheckDeviceInfo(bool installed) override;
    core::string GetApplicationVersion() const override;

private:
    DazazEngine::Connect::PersistentValues m_Values;
    RemoteSettingsStore m_RemoteSettings;
    bool m_HooksRegistered = false;
};

// The one client, made on first use; never null.
DazazConnectClient* GetDazazConnectClient();
// The runtime's clean-up (also used by tests to start afresh).
void DestroyDazazConnectClient();
