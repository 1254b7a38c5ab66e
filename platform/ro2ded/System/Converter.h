/*
 * Defines a delegate type that turns one TInput into a TOutput, and registers it under its
 * mscorlib name with both type parameters as generic arguments.
 */
#pragma once

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Delegate.h"

namespace System
{
// System.Converter<TInput, TOutput>.
template <typename TInput, typename TOutput>
struct Converter : ro2ded::DelegateType<Converter<TInput, TOutput>, TOutput(TInput)>
{
    static void DefineClass(ro2ded::ClassBuilder<Converter>& c)
    {
        Converter::DefineDelegate(c, "mscorlib.dll", "System", "Converter`2");
        c.template GenericArguments<TInput, TOutput>();
    }
};
} // namespace System
