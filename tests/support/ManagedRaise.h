#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

// What a managed call raised: the exception class's full name and its
// message; both empty when nothing was raised. Needs the managed runtime
// (link ro2ded).
struct ManagedRaise
{
    std::string className;
    std::string message;
    // The parameter an ArgumentException (or a subclass) names, else empty.
    std::string parameter;
};

template <typename F> ManagedRaise ManagedRaiseOf(F&& call)
{
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        System::Exception* exception = e.GetException();
        System::String* message = exception->m_message;
        auto* argument = ro2ded::As<System::ArgumentException>(exception);
        System::String* parameter = argument != nullptr ? argument->m_paramName : nullptr;
        return {ro2ded::GetClassFullName(ro2ded::GetObjectClass(exception)),
                message != nullptr ? message->ToUtf8() : std::string(),
                parameter != nullptr ? parameter->ToUtf8() : std::string()};
    }
    return {};
}

// Runs body expecting it to raise the managed exception class E; a test
// failure when it raises nothing or another class. The exception's what(),
// empty when nothing was raised.
template <typename E, typename F> std::string ExpectManagedRaise(F&& body)
{
    try
    {
        body();
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<E>())) << e.what();
        return e.what();
    }
    return {};
}

// The parameter name of the ArgumentNullException a call raised; "other: "
// and the text for another exception, "nothing raised" for none.
template <typename F> std::string NullArgumentOf(F&& call)
{
    try
    {
        call();
    }
    catch (const ro2ded::ManagedException& e)
    {
        if (!e.Is(ro2ded::ClassOf<System::ArgumentNullException>()))
            return std::string("other: ") + e.what();
        auto* exception = static_cast<System::ArgumentNullException*>(e.GetException());
        return exception->m_paramName != nullptr ? exception->m_paramName->ToUtf8() : std::string();
    }
    return "nothing raised";
}
