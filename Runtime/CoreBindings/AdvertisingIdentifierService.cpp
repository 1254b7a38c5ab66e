/*
 * Fetches the advertising identifier through a replaceable platform query and hands it to managed
 * delegates and native listeners. A request first queues its callback, then runs the query unless
 * one is pending, and last delivers to the whole queue, emptying it. Both kinds of callback share
 * the stored tracking flag and error text, but each has its own list, and only the native one is
 * guarded by the mutex.
 */
#include "Runtime/CoreBindings/AdvertisingIdentifierService.h"

#include "Runtime/Shell/DeviceState.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/scripting/ManagedInvocation.h"

namespace
{
AdvertisingIdentifierService::PlatformQuery gPlatformQuery = &GetAdvertisingIdentifier;
constexpr float kPendingSeconds = 120.0f;

float SecondsSinceStartup()
{
    TimeManager* time = GetTimeManager();
    return time != nullptr ? float(time->GetRealtimeSinceStartup()) : 0.0f;
}
} // namespace

AdvertisingIdentifierService& AdvertisingIdentifierService::Get()
{
    static AdvertisingIdentifierService service;
    return service;
}

void AdvertisingIdentifierService::SetPlatformQuery(PlatformQuery query)
{
    // Null brings the default query back, so the pointer can be called without a check.
    gPlatformQuery = query != nullptr ? query : &GetAdvertisingIdentifier;
}

bool AdvertisingIdentifierService::IsRequestPending()
{
    if (m_RequestPending != 0 && SecondsSinceStartup() - m_RequestTime >= kPendingSeconds)
        m_RequestPending = 0;
    return m_RequestPending != 0;
}

void AdvertisingIdentifierService::QueryPlatform()
{
    std::string identifier;
    bool tracking = false;
    if (gPlatformQuery(identifier, tracking))
    {
        m_AdvertisingId = core::string(identifier.c_str(), identifier.size());
        m_TrackingEnabled = tracking ? 1 : 0;
        m_ErrorMessage.clear();
    }
}

bool AdvertisingIdentifierService::RequestManaged(ScriptingObjectPtr callback)
{
    if (callback != nullptr)
    {
        // The strong handle is made in its place in the list and keeps the delegate alive until
        // delivery releases it.
        m_ManagedCallbacks.emplace_back();
        m_ManagedCallbacks.back().AcquireStrong(callback);
    }
    if (!IsRequestPending())
        QueryPlatform();
    DeliverManaged();
    return m_State != 1;
}

bool AdvertisingIdentifierService::RequestNative(Listener* listener)
{
    if (listener != nullptr)
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_NativeCallbacks.push_back(listener);
        ++m_NativeCallbackCount;
    }
    if (!IsRequestPending())
        QueryPlatform();
    DeliverNative();
    return m_State != 1;
}

void AdvertisingIdentifierService::DeliverManaged()
{
    // A delegate may request again from its Invoke: take the list first.
    std::list<ScriptingGCHandle> callbacks;
    callbacks.splice(callbacks.end(), m_ManagedCallbacks);
    for (ScriptingGCHandle& handle : callbacks)
    {
        if (ScriptingObjectPtr target = handle.Resolve())
        {
            ManagedInvocation invocation;
            invocation.InitByName(target, "Invoke");
            invocation.AddString(m_AdvertisingId.c_str());
            invocation.AddBool(m_TrackingEnabled != 0);
            invocation.AddString(m_ErrorMessage.c_str());
            invocation.Invoke(nullptr);
        }
        // Released even when the target did not resolve: the handle has left the member list, so
        // this is its last use.
        handle.Release();
    }
}

void AdvertisingIdentifierService::DeliverNative()
{
    std::list<Listener*> listeners;
    {
        // The lock covers only the move of the list. A listener may therefore make a new native
        // request from its callback without blocking on the mutex, and that listener goes into the
        // emptied member list.
        std::lock_guard<std::mutex> lock(m_Lock);
        listeners.splice(listeners.end(), m_NativeCallbacks);
        m_NativeCallbackCount = 0;
    }
    for (Listener* listener : listeners)
        listener->OnAdvertisingIdentifier(*this, m_TrackingEnabled != 0, m_ErrorMessage);
}
