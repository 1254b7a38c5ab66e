#pragma once

#include <list>
#include <mutex>
#include <string>

#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"

// Answers requests for the advertising identifier: managed delegates
// (Application.RequestAdvertisingIdentifierAsync) and native listeners (the
// analytics client). The platform answers synchronously here, so every
// request is delivered before it returns.
class AdvertisingIdentifierService
{
public:
    class Listener
    {
    public:
        virtual ~Listener() {}
        virtual void OnAdvertisingIdentifier(AdvertisingIdentifierService& service, bool trackingEnabled,
                                             const core::string& errorMessage) = 0;
    };
    typedef bool (*PlatformQuery)(std::string& identifier, bool& trackingEnabled);

    static AdvertisingIdentifierService& Get();

    // Stores the delegate, asks the platform unless a request is pending,
    // then calls every stored delegate's Invoke with (identifier, tracking,
    // error). False only while the service is refused (state 1).
    bool RequestManaged(ScriptingObjectPtr callback);
    bool RequestNative(Listener* listener);

    const core::string& GetAdvertisingId() const { return m_AdvertisingId; }

    // The platform's answer comes from here (tests put their own).
    static void SetPlatformQuery(PlatformQuery query);

private:
    bool IsRequestPending();
    void QueryPlatform();
    void DeliverManaged();
    void DeliverNative();

    core::string m_AdvertisingId{kMemString};
    SInt32 m_TrackingEnabled = 0;
    core::string m_ErrorMessage{kMemString};
    float m_RequestTime = 0.0f;
    UInt8 m_RequestPending = 0;
    SInt32 m_State = 0;
    std::list<ScriptingGCHandle> m_ManagedCallbacks;
    std::list<Listener*> m_NativeCallbacks;
    int m_NativeCallbackCount = 0;
    std::mutex m_Lock;
};
