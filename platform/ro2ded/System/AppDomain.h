#pragma once

#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

namespace ro2ded
{
class ManagedException;
}

namespace System
{
struct Exception;

// What an unhandled-exception handler receives: the exception object (any
// managed object may be thrown) and whether the runtime ends.
struct UnhandledExceptionEventArgs : Object
{
    Object* m_Exception = nullptr;
    bool m_IsTerminating = false;

    UnhandledExceptionEventArgs(Object* exception, bool isTerminating)
        : m_Exception(exception), m_IsTerminating(isTerminating)
    {
    }
    Object* get_ExceptionObject() { return m_Exception; }
    bool get_IsTerminating() { return m_IsTerminating; }

    static void DefineClass(ro2ded::ClassBuilder<UnhandledExceptionEventArgs>& c);
};

struct UnhandledExceptionEventHandler
    : ro2ded::DelegateType<UnhandledExceptionEventHandler, void(Object*, UnhandledExceptionEventArgs*)>
{
    static void DefineClass(ro2ded::ClassBuilder<UnhandledExceptionEventHandler>& c);
};

// The one application domain of the runtime: only its unhandled-exception
// event is stood in.
struct AppDomain : Object
{
    UnhandledExceptionEventHandler* m_UnhandledException = nullptr;

    static AppDomain* get_CurrentDomain();
    void add_UnhandledException(UnhandledExceptionEventHandler* handler);
    void remove_UnhandledException(UnhandledExceptionEventHandler* handler);
    // Hands an exception that no managed code caught to every handler, in
    // the order they were added.
    void RaiseUnhandledException(Object* exception, bool isTerminating);
    // What the runtime does with an exception that escaped a managed thread's
    // body or a pool item, on that thread: the event's handlers receive it
    // (the thread still ends, the process goes on); with none subscribed it
    // is logged. An exception a handler raises is logged, never rethrown.
    static void ReportEscapedException(const ro2ded::ManagedException& escaped);

    static void DefineClass(ro2ded::ClassBuilder<AppDomain>& c);
};
} // namespace System
