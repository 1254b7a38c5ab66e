#include "Runtime/Cloud/BaseDazazConnectClient.h"

#include <new>

#include "Classes/Shell/PlayerPrefs.h"
#include "Runtime/Cloud/CloudServiceHandler.h"
#include "Runtime/Cloud/PersistentValues.h"
#include "Runtime/core/memory/MemorySystem.h"

const char* const kAnalyticsEventsEndPoint = "https://analytics.dazaz.invalid/v1/events";
const char* const kAnalyticsEventsNewEndPoint = "https://analytics.dazaz.invalid/v2/events";
const char* const kAnalyticsConfigUrl = "https://config.analytics.dazaz.invalid/config";

SessionConfig::SessionConfig()
{
    for (SInt32 v : {1, 2, 30, 60, 120, 300})
        dispatchRetryInSec.push_back(v);
}

ConfigValue::ConfigValue()
    : eventsEndPoint(kAnalyticsEventsEndPoint, kMemString), eventsNewEndPoint(kAnalyticsEventsNewEndPoint, kMemString),
      configUrl(kAnalyticsConfigUrl, kMemString)
{
    for (SInt32 v : {60, 120, 120, 300, 600, 900})
        appRunningTimeoutInSec.push_back(v);
}

ConfigCallbackMap* ConfigCallbackMap::Create()
{
    void* memory =
        RequireAllocation(AllocateWithLabel(sizeof(ConfigCallbackMap), 16, kMemDefault), "the config callbacks");
    return new (memory) ConfigCallbackMap();
}

void ConfigCallbackMap::Release()
{
    if (m_RefCount.fetch_sub(1, std::memory_order_seq_cst) != 1)
        return;
    this->~ConfigCallbackMap();
    FreeWithLabel(this, kMemDefault);
}

BaseDazazConnectClient::BaseDazazConnectClient(DazazEngine::Connect::PersistentValues* persistentValues)
    : m_PersistentValues(persistentValues)
{
    ResetDefaults();
}

BaseDazazConnectClient::~BaseDazazConnectClient()
{
    if (m_ConfigCallbacks != nullptr)
        m_ConfigCallbacks->Release();
    m_ConfigCallbacks = nullptr;
    for (CloudEventRecord* record : m_PendingEvents)
        ThreadSharedObject::Release(record);
    m_PendingEvents.clear_dealloc();
}

void BaseDazazConnectClient::ResetDefaults()
{
    m_State.store(kStateNotInitialized, std::memory_order_relaxed);
    m_FocusTime = m_PlayTime = m_UserTime = 0;
    m_LastRunningReport = 0;
    m_RunningIntervalIndex = 0;
    m_RunningInterval = 3600;
    m_NewSession = m_ValuesInServiceFolder = m_ConfigApplied = m_ConfigReceived = false;
    m_RunningReportsOn = m_TransitionBusy = false;
    m_ConfigEnabled = true;
    m_InitMode = 0;
    m_ConfigCallbacks = ConfigCallbackMap::Create();
}

void BaseDazazConnectClient::QueueEvent(CloudEventRecord* record, bool sendNow)
{
    if (record == nullptr)
        return;
    if (m_ServiceHandler != nullptr && (sendNow || m_State.fetch_add(0) == kStateRunning))
    {
        DispatchToHandler(record);
        return;
    }
    ScopedMutexLock lock(m_PendingLock);
    m_PendingEvents.push_back(record);
}

namespace
{
const char* const kValuesFileName = "values";
const char* const kValuesPrefsKey = "dazaz.analytics_values";
} // namespace

void BaseDazazConnectClient::SavePersistentValues()
{
    if (m_PersistentValues == nullptr)
        return;
    const core::string text = DazazEngine::Connect::PersistentValuesToJsonText(*m_PersistentValues);
    if (m_ValuesInServiceFolder)
    {
        if (m_ServiceHandler != nullptr)
            m_ServiceHandler->SaveFile(core::string(kValuesFileName, kMemString), text);
        return;
    }
    PlayerPrefsSetString(core::string(kValuesPrefsKey, kMemString), text);
}

void BaseDazazConnectClient::RestorePersistentValues()
{
    if (m_PersistentValues == nullptr)
        return;
    core::string text(kMemString);
    if (m_ValuesInServiceFolder)
    {
        if (m_ServiceHandler != nullptr && m_ServiceHandler->ReadFile(core::string(kValuesFileName, kMemString), text))
            DazazEngine::Connect::PersistentValuesFromJsonText(*m_PersistentValues, text);
        return;
    }
    text = PlayerPrefsGetString(core::string(kValuesPrefsKey, kMemString), core::string(kMemString));
    if (!text.empty())
        DazazEngine::Connect::PersistentValuesFromJsonText(*m_PersistentValues, text);
}
