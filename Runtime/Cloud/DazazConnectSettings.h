#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Cloud/ConnectServiceSettings.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

// The build's settings for the connected services (manager slot 22): a test
// mode with its own analytics endpoints, and one record per service.
class DazazConnectSettings : public GlobalGameManager
{
    REGISTER_CLASS(DazazConnectSettings, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    DazazConnectSettings(MemoryLabel label, ObjectCreationMode mode);
    ~DazazConnectSettings() override;

    // Restores the flags; the test endpoints and the records' texts stay.
    void Reset() override;

    // The installation's cloud user id, made and stored on first use.
    const core::string& GetCloudUserId();

    const dynamic_array<BaseConnectSettings*>& GetServiceSettings() const { return m_ServiceSettings; }

    bool m_Enabled = false;
    bool m_TestMode = false;
    core::string m_TestEventUrl{kMemString};
    core::string m_TestConfigUrl{kMemString};
    SInt32 m_TestInitMode = 0;
    CrashReportingSettings m_CrashReportingSettings;
    DazazPurchasingSettings m_DazazPurchasingSettings;
    DazazAnalyticsSettings m_DazazAnalyticsSettings;
    DazazAdsSettings m_DazazAdsSettings;
    PerformanceReportingSettings m_PerformanceReportingSettings;

private:
    // In the order crash reporting, purchasing, analytics, ads, performance.
    dynamic_array<BaseConnectSettings*> m_ServiceSettings{kMemDynamicArray};
    core::string m_CloudUserId{kMemString};
};

// Null while the global managers are not loaded.
DazazConnectSettings* GetDazazConnectSettings();
