#pragma once

#include <cstddef>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;

// Marks a member that is kept for old callers: the message says what to use
// instead. Reflection finds it on the member's record; C++ callers get the
// same text from the [[deprecated]] mark of the member's C++ declaration.
struct ObsoleteAttribute : Attribute
{
    String* _message = nullptr;
    bool _error = false;

    ObsoleteAttribute() = default;
    explicit ObsoleteAttribute(String* message) : _message(message) {}
    ObsoleteAttribute(String* message, bool error) : _message(message), _error(error) {}

    String* get_Message() { return _message; }
    bool get_IsError() { return _error; }

    static void DefineClass(ro2ded::ClassBuilder<ObsoleteAttribute>& c);
};

Ro2DedObject* NewObsoleteAttribute(const char* message);

// The message as a template argument, so that one registration line marks a
// member:
//   .MemberAttribute<System::ObsoleteAttribute>(&System::ObsoleteNotice<"Use X instead">)
template <size_t N> struct ObsoleteText
{
    char text[N];
    constexpr ObsoleteText(const char (&message)[N])
    {
        for (size_t i = 0; i < N; ++i)
            text[i] = message[i];
    }
};
template <ObsoleteText Message> Ro2DedObject* ObsoleteNotice()
{
    return NewObsoleteAttribute(Message.text);
}
} // namespace System

// Registration lines name the deprecated members they mark; the compiler's
// deprecation warning is for the members' callers, not for these lines.
#define RO2DED_DEPRECATED_USE_BEGIN                                                                                    \
    _Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Wdeprecated-declarations\"")
#define RO2DED_DEPRECATED_USE_END _Pragma("GCC diagnostic pop")
