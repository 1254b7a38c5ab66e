#include "platform/ro2ded/System/AppDomain.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GCHandle.h"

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
    m_UnhandledException = ro2ded::Combine(m_UnhandledException, handler);
}

void AppDomain::remove_UnhandledException(UnhandledExceptionEventHandler* handler)
{
    m_UnhandledException =
        static_cast<UnhandledExceptionEventHandler*>(Delegate::Remove(m_UnhandledException, handler));
}

void AppDomain::RaiseUnhandledException(Object* exception, bool isTerminating)
{
    UnhandledExceptionEventHandler* handlers = m_UnhandledException;
    if (handlers != nullptr)
        handlers->Invoke(this, ro2ded::New<UnhandledExceptionEventArgs>(exception, isTerminating));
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
