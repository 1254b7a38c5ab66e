#pragma once

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// The request entry points of the other mobile platform. This build has no
// such platform, so each only checks its arguments: "" never comes back,
// every answer is an error text for the request bridge.
struct AndroidRequestStub : System::Object
{
    static constexpr const char* kMissingArgument = "Request refused: an argument is empty.";
    static constexpr const char* kUnsupported = "Request refused: not supported on this platform.";

    static System::String* RequestFirst(System::String* objectName, System::String* methodName,
                                        System::String* request);
    static System::String* RequestSecond(System::String* objectName, System::String* methodName,
                                         System::String* request);
    static System::String* RequestThird(System::String* objectName, System::String* methodName,
                                        System::String* request);

    static void DefineClass(ro2ded::ClassBuilder<AndroidRequestStub>& c);
};

// Marks a static method that native code calls back through a delegate of
// the given type. The class is registered but no method carries it: the
// script engine's callbacks (error, call, require, finalize, print) are
// handed to it as C++ functions, so nothing looks the marker up.
struct NativeCallbackAttribute : System::Attribute
{
    System::Type* delegateType = nullptr;

    NativeCallbackAttribute() = default;
    explicit NativeCallbackAttribute(System::Type* type) : delegateType(type) {}

    static void DefineClass(ro2ded::ClassBuilder<NativeCallbackAttribute>& c);
};
