#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/System/Object.h"

// The base of every managed engine object. Its first field is the native
// engine object's address (0 when it has none or when it was destroyed); the
// engine fills it when it binds the wrapper. A reference whose native
// pointer is 0 compares equal to null.
namespace DazazEngine
{
struct Object : System::Object
{
    System::IntPtr m_CachedPtr;

    // Where the native object keeps its instance id; -1 until first asked.
    static inline int32_t OffsetOfInstanceIDInCPlusPlusObject = -1;
    static inline ro2ded::ClassConstructorState s_ClassConstructor;
    static void ClassConstructor();
    static void EnsureClassConstructed() { ro2ded::EnsureClassConstructed(s_ClassConstructor, &ClassConstructor); }

    Object() { EnsureClassConstructed(); }

    void* GetCachedPtr() const { return m_CachedPtr.m_value; }
    int32_t GetInstanceID() { return ObjectGetInstanceID(this); }

    static bool ObjectCompare(Object* x, Object* y);
    static bool ObjectEqual(Object* a, Object* b) { return ObjectCompare(a, b); }
    static bool ObjectNotEqual(Object* x, Object* y) { return !ObjectCompare(x, y); }
    static bool ObjectToBool(Object* x) { return !ObjectCompare(x, nullptr); }
    // 0 for a destroyed object; NullReferenceException for null.
    static int32_t ObjectGetInstanceID(Object* x);

    static void DefineClass(ro2ded::ClassBuilder<Object>& c);
};

// Records that hold a native record that is not an engine object (animation
// states): the record's address in the same first field.
struct TrackedReference : System::Object
{
    System::IntPtr m_Ptr;
    static void DefineClass(ro2ded::ClassBuilder<TrackedReference>& c);
};
} // namespace DazazEngine
