#pragma once

// What the generated member callbacks and registration functions need; no
// script-engine header, so the generated translation units stay cheap.

#include <cstdint>
#include <iterator>

#include "Runtime/core/log/ValueContract.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/JsScriptDelegates.h"
#include "game/JsRuntime/JsValueIO.h"
#include "platform/ro2ded/ClassOf.h"
#include <limits>

namespace js_bind_support
{
[[noreturn]] void WrongArgumentCount(const char* member, int32_t argc);
[[noreturn]] void WrongArgument(const char* member, const char* argument, int32_t fault);
// Raises when reading the argument just read went wrong: a string or an
// object where a number was expected, or script code that threw.
inline void CheckArgument(const char* member, const char* argument)
{
    if (const int32_t fault = JsNativeApi::TakeArgumentFault())
        WrongArgument(member, argument, fault);
}
// False, with a warning naming the field, when a script gives a float or
// vector field a NaN or an infinity.
bool IsFiniteField(const char* member, float value);
bool IsFiniteField(const char* member, double value);
bool IsFiniteField(const char* member, const DazazEngine::Vector2& value);
bool IsFiniteField(const char* member, const DazazEngine::Vector3& value);
// A bound struct of floats (a vector, a colour, a rectangle) against a
// member's contract, each component.
template <typename T> bool KeepsComponents(const char* where, const T& value, const ValueContract& contract)
{
    static_assert(sizeof(T) % sizeof(float) == 0, "a contract's components are floats");
    return KeepsContract(where, reinterpret_cast<const float*>(&value), int(sizeof(T) / sizeof(float)), contract);
}
// Logs an error when classes are registered already; registration goes on.
void WarnIfRegistered();
} // namespace js_bind_support

// Registers every bound class in slot order (generated).
void RegisterAllBindings();

namespace js_bind_support
{
// The getter of a bound C++ type's class record, which builds the record on
// its first call; null for a type without a record yet.
template <typename T> ro2ded::ClassGetter TypeOf()
{
    if constexpr (requires { &T::DefineClass; })
        return &ro2ded::ClassOf<T>;
    else
        return nullptr;
}
} // namespace js_bind_support
