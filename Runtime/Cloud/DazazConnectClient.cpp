#include "Runtime/Cloud/DazazConnectClient.h"

#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/Cloud/CloudServiceHandler.h"
#include "Runtime/Cloud/ConnectEvents.h"
#include "Runtime/Cloud/DazazConnectService.h"
#include "Runtime/Cloud/DazazConnectSettings.h"
#include "Runtime/Cloud/DeviceInfoEvent.h"
#include "Runtime/CoreBindings/ApplicationBindings.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "Runtime/core/utilities/EngineVersion.h"
#include "Runtime/core/utilities/GUID.h"

using DazazEngine::Connect::DeviceInfoEvent;

namespace
{
DazazConnectClient* gClient = nullptr;

void DestroyClient(void*)
{
    DestroyDazazConnectClient();
}

// Cleanup only: the client is made on first use.
InitCleanupRegistration gClientRegistration(nullptr, &DestroyClient, 0);

bool IsUnattendedRun()
{
    return HasCommandLineOption("batchmode") || HasCommandLineOption("runTests") ||
           HasCommandLineOption("runEditorTests") || HasCommandLineOption("automated");
}
} // namespace

DazazConnectClient* GetDazazConnectClient()
{
    if (gClient == nullptr)
        gClient = new DazazConnectClient();
    return gClient;
}

void DestroyDazazConnectClient()
{
    DazazConnectClient* client = gClient;
    gClient = nullptr;
    delete client;
}

DazazConnectClient::DazazConnectClient() : BaseDazazConnectClient(&m_Values)
{
    m_ServiceName = "analytics";
    if (!m_HooksRegistered)
    {
        m_HooksRegistered = true;
        GetPlayerSessionCallbacks().Register(nullptr, &OnSessionStateChanged, this);
        m_RemoteSettings.RegisterListener(*m_ConfigCallbacks);
    }
}

DazazConnectClient::~DazazConnectClient()
{
    if (m_HooksRegistered)
    {
        GetPlayerSessionCallbacks().Unregister(&OnSessionStateChanged, this);
        m_RemoteSettings.UnregisterListener();
        m_HooksRegistered = false;
    }
    Shutdown();
}

void DazazConnectClient::OnSessionStateChanged(void* client, int state, UInt64 sessionId, UInt64)
{
    static_cast<DazazConnectClient*>(client)->HandleSessionState(state, sessionId);
}

void DazazConnectClient::HandleSessionState(int state, UInt64 sessionId)
{
    m_NewSession = sessionId != m_CommonValues.sessionid;
    m_CommonValues.sessionid = sessionId;
    if (state == kPlayerSessionPaused)
    {
        RequestState(kStatePaused);
        return;
    }
    if (state == kPlayerSessionStopped)
    {
        Shutdown();
        return;
    }
    const int current = GetState();
    if ((current == kStateNone || current == kStateStopped) && !InitializeFromSettings())
        return;
    if (state == kPlayerSessionResumed && !m_NewSession)
    {
        RequestState(kStateRunning);
        return;
    }
    if (RequestState(kStateRunning))
        RequestAdvertisingId();
}

bool DazazConnectClient::InitializeFromSettings()
{
    DazazConnectSettings* settings = GetDazazConnectSettings();
    if (settings == nullptr)
        return false;
    SInt32 folderFlags = 0;
    if (settings->m_TestMode)
    {
        if (!settings->m_TestConfigUrl.empty())
            m_ConfigUrlOverride = settings->m_TestConfigUrl;
        if (!settings->m_TestEventUrl.empty())
            m_EventUrlOverride = m_NewEventUrlOverride = settings->m_TestEventUrl;
        folderFlags = settings->m_TestInitMode >= 0 && settings->m_TestInitMode <= 2 ? settings->m_TestInitMode : 0;
    }
    else if (IsUnattendedRun())
        return false;
    SetLoopbackEndpointsAllowed(settings->m_TestMode);
    core::string cloudProjectId(kMemString);
    core::string localProjectId(kMemString);
    if (PlayerSettings* player = GetPlayerSettingsPointer())
    {
        cloudProjectId = player->GetCloudProjectId();
        localProjectId = GuidToString(player->GetProductGUID());
    }
    SetProjectIds(cloudProjectId, localProjectId, folderFlags);
    return true;
}

CloudServiceHandler* DazazConnectClient::CreateCloudServiceHandler()
{
    CloudWebServicesManager* manager = GetCloudWebServicesManager();
    return manager != nullptr ? manager->GetCloudServiceHandler(kCloudServiceAnalytics) : nullptr;
}

void DazazConnectClient::OnEnterStarted()
{
    const char* vendorId = DeviceVendorIdentifier();
    m_CommonValues.deviceid = vendorId != nullptr ? vendorId : "";
    BuildSettings* build = GetBuildSettingsPointer();
    m_CommonValues.buildGuid = build != nullptr ? GuidToString(build->buildGUID) : core::string(kMemString);
    m_CommonValues.debugDevice = build != nullptr && build->isDebugBuild;
    BaseDazazConnectClient::OnEnterStarted();
}

void DazazConnectClient::PostAppRunningEvent()
{
    const UInt64 elapsed = GetOrCreateDazazConnectService().GetElapsedMs();
    DazazEngine::Connect::AppRunningEvent event(
        static_cast<UInt32>(elapsed / 1000), static_cast<UInt32>(m_FocusTime / 1000),
        static_cast<UInt32>(m_PlayTime / 1000), static_cast<UInt32>(m_UserTime / 1000));
    event.localTimeOffsetMs = DazazEngine::Connect::GetLocalTimeOffsetMs();
    PostEvent(event, 0);
}

core::string DazazConnectClient::GetApplicationVersion() const
{
    return GetBundleVersion();
}

void DazazConnectClient::CheckDeviceInfo(bool installed)
{
    DeviceInfoEvent event(GetApplicationVersion());
    const UInt32 stored = m_Values.appInfoHash;
    DeviceInfoSnapshot& last = m_LastDeviceInfo;
    const bool same = last.osVersion == event.osVersion && last.appVersion == event.appVersion &&
                      last.engineVersion == event.engineVersion && last.rootedJailbroken == event.rootedJailbroken &&
                      last.debugBuild == event.debugBuild;
    UInt32 result = stored;
    if (!same && event.deviceInfoHash != stored)
    {
        event.FillDetails();
        result = event.deviceInfoHash;
    }
    last.osVersion = event.osVersion;
    last.appVersion = event.appVersion;
    last.engineVersion = event.engineVersion;
    last.rootedJailbroken = event.rootedJailbroken;
    last.debugBuild = event.debugBuild;
    if (result == stored)
        return;
    m_Values.appInfoHash = result;
    bool updated = false;
    if (installed)
    {
        DazazEngine::Connect::AppUpdateEvent update;
        const bool engineChanged = !(m_Values.engineVersion == kEngineVersionText);
        const bool appChanged = !(m_Values.appVersion == event.appVersion);
        if (engineChanged)
            update.engineVersion = kEngineVersionText;
        if (appChanged)
            update.appVersion = event.appVersion;
        if (engineChanged || appChanged)
        {
            PostEvent(update, kPostSendNow);
            updated = true;
        }
    }
    PostEvent(event, kPostSendNow);
    if (updated || !installed)
    {
        m_Values.engineVersion = kEngineVersionText;
        m_Values.appVersion = event.appVersion;
    }
}

void DazazConnectClient::RequestAdvertisingId()
{
    DazazConnectSettings* settings = GetDazazConnectSettings();
    if (settings == nullptr || !settings->m_DazazAdsSettings.m_Enabled || IsUnattendedRun())
        return;
    const char* id = DeviceAdvertisingIdentifier();
    OnAdsIdReady(core::string(id != nullptr ? id : "", kMemString), DeviceAdvertisingTrackingEnabled(),
                 core::string(kMemString));
}

void DazazConnectClient::OnAdsIdReady(const core::string& advertisingId, bool trackingEnabled,
                                      const core::string& error)
{
    if (!error.empty() || advertisingId.empty())
        return;
    DeviceInfoEvent event(advertisingId, trackingEnabled);
    PostEvent(event, 0);
}
