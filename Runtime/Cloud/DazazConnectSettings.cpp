/*
 * Keeps the service records as direct members and also lists pointers to them, so construction,
 * reset and destruction walk them in one loop while serialization names each one. The cloud user
 * id is not part of the serialized data: it lives in PlayerPrefs and is cached in the object on
 * first request. The accessor at the end fetches the object from the manager table.
 */
#include "Runtime/Cloud/DazazConnectSettings.h"

#include "Runtime/Shell/PlayerPrefs.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Cloud/DazazConnectClient.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/utilities/GUID.h"

IMPLEMENT_REGISTER_CLASS(DazazConnectSettings, 310, kClassFlagNone);

DazazConnectSettings::DazazConnectSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // These point at members of this object, so the list owns nothing and no record is ever freed
    // through it.
    BaseConnectSettings* const records[] = {&m_CrashReportingSettings, &m_DazazPurchasingSettings,
                                            &m_DazazAnalyticsSettings, &m_DazazAdsSettings,
                                            &m_PerformanceReportingSettings};
    for (BaseConnectSettings* record : records)
    {
        m_ServiceSettings.push_back(record);
        record->SetOwner(this);
    }
    // The client follows the sessions from the first scene load on.
    GetDazazConnectClient();
}

DazazConnectSettings::~DazazConnectSettings()
{
    // The members are still alive while the destructor body runs, so each record can be told
    // before its own destructor follows.
    for (BaseConnectSettings* record : m_ServiceSettings)
        record->OnOwnerDestroyed();
    m_ServiceSettings.clear();
}

void DazazConnectSettings::Reset()
{
    Super::Reset();
    m_Enabled = false;
    m_TestMode = false;
    m_TestInitMode = 0;
    for (BaseConnectSettings* record : m_ServiceSettings)
        record->Reset();
}

const core::string& DazazConnectSettings::GetCloudUserId()
{
    static const char* const kKey = "dazaz.cloud_userid";
    if (!m_CloudUserId.empty())
        return m_CloudUserId;
    // Sources are tried in order: cached member, stored preference, legacy analytics id, new GUID.
    // The last two are written back under the same key, so later runs stop at the stored one.
    m_CloudUserId = PlayerPrefsGetString(kKey, core::string(kMemString));
    // An id of zeros was written by a failed id source: make a new one.
    if (!m_CloudUserId.empty() && m_CloudUserId != "00000000000000000000000000000000")
        return m_CloudUserId;
    m_CloudUserId = DazazAnalyticsSettings::GetLegacyUserId();
    if (!m_CloudUserId.empty())
    {
        PlayerPrefsSetString(kKey, m_CloudUserId);
        return m_CloudUserId;
    }
    m_CloudUserId = GuidToString(NewGuid());
    PlayerPrefsSetString(kKey, m_CloudUserId);
    PlayerPrefsSave();
    return m_CloudUserId;
}

template <class TransferFunction> void DazazConnectSettings::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Enabled);
    TRANSFER(m_TestMode);
    // The bools before this leave the stream at an odd offset; the order of transfers and
    // alignments is the serialized layout, so both must stay in step with existing data.
    transfer.Align();
    TRANSFER(m_TestEventUrl);
    transfer.Align();
    TRANSFER(m_TestConfigUrl);
    transfer.Align();
    TRANSFER(m_TestInitMode);
    transfer.Transfer(m_CrashReportingSettings, "CrashReportingSettings");
    transfer.Transfer(m_DazazPurchasingSettings, "DazazPurchasingSettings");
    transfer.Transfer(m_DazazAnalyticsSettings, "DazazAnalyticsSettings");
    transfer.Transfer(m_DazazAdsSettings, "DazazAdsSettings");
    transfer.Transfer(m_PerformanceReportingSettings, "PerformanceReportingSettings");
}

IMPLEMENT_OBJECT_SERIALIZE(DazazConnectSettings)

DazazConnectSettings* GetDazazConnectSettings()
{
    GameManager* manager = GetManagerFromTable(kDazazConnectSettings);
    // The type check makes the static_cast below valid; an empty slot gives null as well.
    if (manager == nullptr || !manager->Is<DazazConnectSettings>())
        return nullptr;
    return static_cast<DazazConnectSettings*>(manager);
}
