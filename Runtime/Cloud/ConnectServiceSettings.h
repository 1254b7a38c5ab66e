#pragma once

#include "Runtime/Cloud/BaseConnectSettings.h"
#include "Runtime/core/Types.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/serialize/SerializeTraits.h"

// The per-service records the connect settings manager carries. Reset
// restores the flags only; the texts keep what was loaded.

class CrashReportingSettings : public BaseConnectSettings
{
public:
    DECLARE_SERIALIZE(CrashReportingSettings)
    void Reset() override { m_Enabled = false; }

    core::string m_EventUrl{kMemString};
};

class DazazPurchasingSettings : public BaseConnectSettings
{
public:
    DECLARE_SERIALIZE(DazazPurchasingSettings)
    void Reset() override
    {
        m_Enabled = false;
        m_TestMode = false;
    }

    bool m_TestMode = false;
};

class DazazAnalyticsSettings : public BaseConnectSettings
{
public:
    DECLARE_SERIALIZE(DazazAnalyticsSettings)
    // The user id an older analytics values file holds; empty when none.
    static core::string GetLegacyUserId();
    void Reset() override
    {
        m_Enabled = false;
        m_InitializeOnStartup = true;
        m_TestMode = false;
    }

    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_TestEventUrl{kMemString};
    core::string m_TestConfigUrl{kMemString};
};

class DazazAdsSettings : public BaseConnectSettings
{
public:
    DECLARE_SERIALIZE(DazazAdsSettings)
    void Reset() override
    {
        m_Enabled = false;
        m_EnabledPlatforms = 0xFFFFFFFFu;
        m_InitializeOnStartup = true;
        m_TestMode = false;
    }

    UInt32 m_EnabledPlatforms = 0xFFFFFFFFu;
    bool m_InitializeOnStartup = true;
    bool m_TestMode = false;
    core::string m_IosGameId{kMemString};
    core::string m_AndroidGameId{kMemString};
};

class PerformanceReportingSettings : public BaseConnectSettings
{
public:
    DECLARE_SERIALIZE(PerformanceReportingSettings)
    void Reset() override { m_Enabled = false; }
};

template <class TransferFunction> void CrashReportingSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_EventUrl);
    transfer.Align();
    TRANSFER(m_Enabled);
    transfer.Align();
}

template <class TransferFunction> void DazazPurchasingSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_TestMode);
    transfer.Align();
}

template <class TransferFunction> void DazazAnalyticsSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_InitializeOnStartup);
    TRANSFER(m_TestMode);
    transfer.Align();
    TRANSFER(m_TestEventUrl);
    transfer.Align();
    TRANSFER(m_TestConfigUrl);
    transfer.Align();
}

template <class TransferFunction> void DazazAdsSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_InitializeOnStartup);
    TRANSFER(m_TestMode);
    transfer.Align();
    TRANSFER(m_EnabledPlatforms);
    TRANSFER(m_IosGameId);
    transfer.Align();
    TRANSFER(m_AndroidGameId);
    transfer.Align();
}

template <class TransferFunction> void PerformanceReportingSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    transfer.Align();
}
