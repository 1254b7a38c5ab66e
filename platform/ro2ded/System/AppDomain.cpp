#include "platform/ro2ded/System/AppDomain.h"

#include "Runtime/core/log/LogMessage.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/Threading/Monitor.h"

namespace System
{
namespace AppDomainDetail
{
// Kept alive by a strong handle: the domain lives as long as the runtime.
AppDomain* MakeDomain()
{
    AppDomain* domain = ro2ded::New<AppDomain>();
    ro2ded::GCHandleNew(domain, false);
    return domain;
}
} // namespace AppDomainDetail

AppDomain* AppDomain::get_CurrentDomain()
{
    static AppDomain* const s_Domain = AppDomainDetail::MakeDomain();
    return s_Domain;
}

void AppDomain::add_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    // Threads raise the event while the main thread subscribes.
    ro2ded::Lock lock(this);
    m_UnhandledException = ro2ded::Combine(m_UnhandledException, handler);
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    ro2ded::Lock lock(this);
    m_UnhandledException =
        static_cast<UnhandledExceptionEventHandler*>(Delegate::Remove(m_UnhandledException, handler));
}

void AppDomain::RaiseUnhandledException(Object* exception, bool isTerminating)
{
    UnhandledExceptionEventHandler* handlers = nullptr;
    {
        ro2ded::Lock lock(this);
        handlers = m_UnhandledException;
    }
    if (handlers != nullptr)
        handlers->Invoke(this, ro2ded::New<UnhandledExceptionEventArgs>(exception, isTerminating));
}

void AppDomain::ReportEscapedException(const ro2ded::ManagedException& escaped)
{
    AppDomain* domain = get_CurrentDomain();
    bool subscribed = false;
    {
        ro2ded::Lock lock(domain);
        subscribed = domain->m_UnhandledException != nullptr;
    }
    if (!subscribed)
    {
        LogMessage(escaped.what(), 0, "", 0, kLogModeScriptingException, 0);
        return;
    }
    try
    {
        domain->RaiseUnhandledException(escaped.GetException(), false);
    }
    catch (const ro2ded::ManagedException& e)
    {
        LogMessage(e.what(), 0, "", 0, kLogModeScriptingException, 0);
    }
}

void UnhandledExceptionEventArgs::DefineClass(ro2ded::ClassBuilder<UnhandledExceptionEventArgs>& c)
{
    c.Name("mscorlib.dll", "System", "UnhandledExceptionEventArgs")
        .Field("exception", &UnhandledExceptionEventArgs::m_Exception, ro2ded::kFieldPrivate)
        .Field("m_isTerminating", &UnhandledExceptionEventArgs::m_IsTerminating, ro2ded::kFieldPrivate)
        .Constructor<Object*, bool>()
        .Method("get_ExceptionObject", &UnhandledExceptionEventArgs::get_ExceptionObject)
        .Method("get_IsTerminating", &UnhandledExceptionEventArgs::get_IsTerminating);
}

void UnhandledExceptionEventHandler::DefineClass(ro2ded::ClassBuilder<UnhandledExceptionEventHandler>& c)
{
    DefineDelegate(c, "mscorlib.dll", "System", "UnhandledExceptionEventHandler");
}

void AppDomain::DefineClass(ro2ded::ClassBuilder<AppDomain>& c)
{
    c.Name("mscorlib.dll", "System", "AppDomain")
        .Field("UnhandledException", &AppDomain::m_UnhandledException, ro2ded::kFieldPrivate)
        .Method("get_CurrentDomain", &AppDomain::get_CurrentDomain)
        .Method("add_UnhandledException", &AppDomain::add_UnhandledException)
        .Method("remove_UnhandledException", &AppDomain::remove_UnhandledException);
}
} // namespace System
