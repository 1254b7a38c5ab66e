#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/GameCallbacks.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/String.h"

// Callback types of the game's scripts that the path-finding library does
// not declare itself (its path and graph callbacks are its own), and the
// page callback of the paged scroll view. Each is built from a target and a
// method in the forms GameCallbacks::MakeCallback knows.

// What a progress callback receives: a number and a text.
struct ProgressRecord
{
    int32_t value = 0;
    System::String* text = nullptr;

    ProgressRecord() = default;
    ProgressRecord(int32_t value_, System::String* text_) : value(value_), text(text_) {}

    static void DefineClass(ro2ded::ClassBuilder<ProgressRecord>& c);
};

// The record as native code takes it: the text a UTF-8 copy that lives
// until the native call returns.
struct NativeProgressRecord
{
    int32_t value;
    const char* text;
};

namespace ro2ded::detail
{
template <> struct NativeArgument<ProgressRecord>
{
    typedef NativeProgressRecord Type;
    NativeArgument<System::String*> text;
    int32_t value;
    explicit NativeArgument(ProgressRecord record) : text(record.text), value(record.value) {}
    NativeProgressRecord Get() const { return NativeProgressRecord{value, text.Get()}; }
};
} // namespace ro2ded::detail

struct PathObjectCallback : ro2ded::DelegateType<PathObjectCallback, void(System::Object*)>
{
    static PathObjectCallback* New(System::Object* target, const ro2ded::MethodInfo* method)
    {
        return GameCallbacks::MakeCallback<PathObjectCallback, void, System::Object*>(target, method);
    }
    static void DefineClass(ro2ded::ClassBuilder<PathObjectCallback>& c);
};

struct ProgressCallback : ro2ded::DelegateType<ProgressCallback, void(ProgressRecord)>
{
    static ProgressCallback* New(System::Object* target, const ro2ded::MethodInfo* method)
    {
        return GameCallbacks::MakeCallback<ProgressCallback, void, ProgressRecord>(target, method);
    }
    static void DefineClass(ro2ded::ClassBuilder<ProgressCallback>& c);
};

struct PageChangedCallback : ro2ded::DelegateType<PageChangedCallback, void(int32_t)>
{
    static PageChangedCallback* New(System::Object* target, const ro2ded::MethodInfo* method)
    {
        return GameCallbacks::MakeCallback<PageChangedCallback, void, int32_t>(target, method);
    }
    static void DefineClass(ro2ded::ClassBuilder<PageChangedCallback>& c);
};
